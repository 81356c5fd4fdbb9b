/*
 * Turns a template table into lookup maps by name, by level, by icon, and by level, sex and
 * position together, and draws random names from them. 索引of compares the current table snapshot
 * with the one the stored index was built from and builds anew when they differ. The maps hold
 * pointers and views into 模板_, so a caller must keep the shared index while it uses a template.
 */
#include "items/generation/equipment_templates.h"

#include <array>
#include <atomic>
#include <utility>

#include "battle/lineups/lineup_helpers.h"
#include "core/random.h"

namespace {

namespace json = boost::json;

bool 是首饰位置(std::int32_t 位置) { return 位置 == 4 || 位置 == 5 || 位置 == 6; }

// Packs three numbers into one key: the level from bit 32 up, the sex from bit 8, the position in
// the low byte. Level 70, sex 1, position 3 gives 70 * 2^32 + 259. The position fits, being at
// most 10; a sex outside 0 to 2^24 - 1 would run into the level's bits.
std::int64_t 换装键(std::int32_t 等级, std::int32_t 性别, std::int32_t 位置) {
  return (static_cast<std::int64_t>(等级) << 32) ^ (static_cast<std::int64_t>(性别) << 8) ^ 位置;
}

装备模板 读模板(std::string_view 名字, const json::object& 行) {
  auto 整数 = [&](std::string_view 键) {
    const json::value* v = 行.if_contains(键);
    return v == nullptr ? 0 : 配置表::value_integer(*v);
  };
  auto 文本 = [&](std::string_view 键) {
    const json::value* v = 行.if_contains(键);
    return v == nullptr ? std::string() : 配置表::value_text(*v);
  };
  装备模板 模板;
  模板.名字 = std::string(名字);
  模板.等级 = 整数("level");
  模板.种类 = 文本("index");
  // An unknown kind word gives 0, which is not a jewellery position, so such a row is filed and
  // drawn among the equipment.
  模板.位置 = 取装备位置(模板.种类);
  模板.图标 = 整数("icon");
  模板.性别 = 整数("sex");
  模板.门派 = 取门派ID(文本("phase"));
  模板.单位 = 文本("unit");
  return 模板;
}

std::string 抽取(std::span<const 装备模板* const> 候选) {
  if (候选.empty()) return {};
  const std::int32_t k = 外部_取随机数(1, static_cast<std::int32_t>(候选.size()));
  // A scripted or out-of-range draw names no template.
  if (k < 1 || k > static_cast<std::int32_t>(候选.size())) return {};
  return 候选[static_cast<std::size_t>(k - 1)]->名字;
}

// The index of a table, rebuilt when the table's snapshot is another than the one it was
// built from (a reload swaps the snapshot, never changes it).
std::shared_ptr<const 装备模板索引> 索引of(std::atomic<std::shared_ptr<const 装备模板索引>>& 槽,
                                      std::string_view 表名) {
  core::TableSnapshot 表 = core::取数据表(表名);
  std::shared_ptr<const 装备模板索引> 当前 = 槽.load();
  if (当前 && 当前->表() == 表) return 当前;
  auto 新 = std::make_shared<const 装备模板索引>(std::move(表));
  // Two callers may both build after a reload; each returns a complete index, and the last one
  // stored serves later calls.
  槽.store(新);
  return 新;
}

}  // namespace

装备模板索引::装备模板索引(core::TableSnapshot 表) : 表_(std::move(表)) {
  const json::object* 行表 = 表_ ? 表_->root().if_object() : nullptr;
  // A missing table or a root that is no object leaves the index empty, and the lookups then find
  // nothing.
  if (行表 == nullptr) return;
  模板_.reserve(行表->size());
  for (const auto& 成员 : *行表) {
    if (const json::object* 行 = 成员.value().if_object()) 模板_.push_back(读模板(成员.key(), *行));
  }
  // Pointers into 模板_ from here on: it no longer grows.
  for (const 装备模板& 模板 : 模板_) {
    按名_.emplace(模板.名字, &模板);
    (是首饰位置(模板.位置) ? 首饰_ : 装备_)[模板.等级].push_back(&模板);
    // emplace keeps the first template of an icon; the assignment below lets the last one of a key
    // win.
    按图标_.emplace(模板.图标, &模板);
    末个_[换装键(模板.等级, 模板.性别, 模板.位置)] = &模板;
  }
}

const 装备模板* 装备模板索引::查(std::string_view 名字) const {
  auto it = 按名_.find(名字);
  return it == 按名_.end() ? nullptr : it->second;
}

std::span<const 装备模板* const> 装备模板索引::装备(std::int32_t 等级) const {
  auto it = 装备_.find(等级);
  return it == 装备_.end() ? std::span<const 装备模板* const>() : std::span(it->second);
}

std::span<const 装备模板* const> 装备模板索引::首饰(std::int32_t 等级) const {
  auto it = 首饰_.find(等级);
  return it == 首饰_.end() ? std::span<const 装备模板* const>() : std::span(it->second);
}

const 装备模板* 装备模板索引::图标取(std::int32_t 图标) const {
  auto it = 按图标_.find(图标);
  return it == 按图标_.end() ? nullptr : it->second;
}

const 装备模板* 装备模板索引::末个(std::int32_t 等级, std::int32_t 性别, std::int32_t 位置) const {
  auto it = 末个_.find(换装键(等级, 性别, 位置));
  return it == 末个_.end() ? nullptr : it->second;
}

std::shared_ptr<const 装备模板索引> 取装备模板() {
  static std::atomic<std::shared_ptr<const 装备模板索引>> 槽;
  return 索引of(槽, "装备配置");
}

std::shared_ptr<const 装备模板索引> 取魂器模板() {
  static std::atomic<std::shared_ptr<const 装备模板索引>> 槽;
  return 索引of(槽, "魂器配置");
}

std::int32_t 取装备位置(std::string_view 种类) {
  static constexpr std::array<std::pair<std::string_view, std::int32_t>, 8> 位置表{{
      {"武器", 1}, {"帽子", 2}, {"衣服", 3}, {"项链", 4}, {"玉佩", 5}, {"手镯", 6}, {"魂器", 8}, {"鞋子", 10},
  }};
  for (const auto& [词, 位置] : 位置表) {
    if (词 == 种类) return 位置;
  }
  return 0;
}

// The temporary index lives until 抽取 has returned its copy of the name.
std::string 取随机装备名(std::int32_t 等级) { return 抽取(取装备模板()->装备(等级)); }

std::string 取随机首饰名(std::int32_t 等级) { return 抽取(取装备模板()->首饰(等级)); }

std::string 图标取装备名(std::int32_t 图标) {
  const 装备模板* 模板 = 取装备模板()->图标取(图标);
  return 模板 == nullptr ? std::string() : 模板->名字;
}
