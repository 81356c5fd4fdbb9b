/*
 * Fills the white and blue attribute groups of a piece. White values are read by level from one
 * file per position; blue ones are drawn from a fixed candidate list per position, then given a
 * value within a "min,max" range from that position's table. 蓝属性候选 and 范围表名 must cover the same
 * positions, since 随机蓝属性 takes the list first and then opens the table by name.
 */
#include "items/generation/equipment_attributes.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/live_table.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "items/generation/attribute_names.h"

namespace {

constexpr std::int32_t k武器候选[] = {221, 224, 169, 168, 45, 46, 47, 48, 49, 4, 5, 9, 2, 13, 78, 79, 77, 808};
constexpr std::int32_t k帽子候选[] = {7, 12, 8, 220, 5, 9, 2, 13, 67, 80, 69};
constexpr std::int32_t k衣服候选[] = {7, 12, 8, 220, 5, 9, 2, 13, 80, 50, 51, 52, 53, 54, 59, 56, 57, 58, 60, 223, 222};
constexpr std::int32_t k鞋子候选[] = {8, 14, 2, 5, 9, 13, 220, 67, 69, 80};

// 名 is the stat's key in the white file, 编号 the id it is written under: "伤害" is read and 3 is
// written.
struct 白属性 {
  std::string_view 名;
  std::int32_t 编号;
};

constexpr 白属性 k伤害[] = {{"伤害", 3}};
constexpr 白属性 k护甲[] = {{"气血", 7}, {"防御", 8}, {"法力", 12}};
constexpr 白属性 k法力[] = {{"法力", 12}};
constexpr 白属性 k气血[] = {{"气血", 7}};
constexpr 白属性 k鞋子[] = {{"防御", 8}, {"速度", 14}};

struct 白表 {
  std::int32_t 位置;
  std::span<const 白属性> 属性;
  core::LiveTable 文件;
};

// The white table of a position, or nullptr.
白表* 取白表(std::int32_t 位置) {
  static 白表 表们[] = {
      {1, k伤害, core::LiveTable("/data/装备/白色/武器.json")},  {2, k护甲, core::LiveTable("/data/装备/白色/帽子.json")},
      {3, k护甲, core::LiveTable("/data/装备/白色/衣服.json")},  {4, k法力, core::LiveTable("/data/装备/白色/项链.json")},
      {5, k气血, core::LiveTable("/data/装备/白色/玉佩.json")},  {6, k伤害, core::LiveTable("/data/装备/白色/手镯.json")},
      {10, k鞋子, core::LiveTable("/data/装备/白色/鞋子.json")},
  };
  for (白表& 表 : 表们) {
    if (表.位置 == 位置) return &表;
  }
  return nullptr;
}

}  // namespace

std::string_view 范围表名(std::int32_t 位置) {
  switch (位置) {
    case 1: return "武器";
    case 2: return "帽子";
    case 3: return "衣服";
    case 10: return "鞋子";
    default: return {};
  }
}

std::span<const std::int32_t> 蓝属性候选(std::int32_t 位置) {
  switch (位置) {
    case 1: return k武器候选;
    case 2: return k帽子候选;
    case 3: return k衣服候选;
    case 10: return k鞋子候选;
    default: return {};
  }
}

bool 取属性范围(const 配置表& 表, std::int32_t 等级, std::int32_t 编号, std::int32_t& 最小, std::int32_t& 最大) {
  // Level 70 and id 7 read "//70.7"; a text such as "100,200" gives 100 and 200, and on false both
  // outputs keep their old values.
  const std::string 文本 = 表.text("//" + std::to_string(等级) + "." + std::to_string(编号));
  const std::vector<std::string_view> 段 = core::split(文本, ',');
  if (段.size() != 2) return false;
  最小 = core::text_to_int32(段[0]);
  最大 = core::text_to_int32(段[1]);
  return true;
}

void 置入白属性(配置表& 组, std::int32_t 位置, std::int32_t 等级) {
  白表* 表 = 取白表(位置);
  if (表 == nullptr) return;
  const core::TableSnapshot 数据 = 表->文件.get();
  const std::string 级 = "//" + std::to_string(等级) + ".";
  for (const 白属性& 项 : 表->属性) 组.set_int(std::to_string(项.编号), 数据->integer(级 + std::string(项.名)));
}

void 随机蓝属性(配置表& 组, std::int32_t 位置, std::int32_t 等级, bool 满属性, std::int32_t 来源,
           const 指定蓝属性& 指定) {
  if (来源 == 1) {
    for (const 蓝属性对& 对 : 指定) {
      // A pair left at its default id 0 fails this test, so fewer than three can be chosen.
      if (是属性编号(对.编号)) 组.set_int(std::to_string(对.编号), 对.数值);
    }
    return;
  }
  if (来源 > 1) return;
  const std::span<const std::int32_t> 全部 = 蓝属性候选(位置);
  if (全部.empty()) return;
  std::vector<std::int32_t> 候选(全部.begin(), 全部.end());
  const std::int32_t 条数 = 满属性 ? 1 : 外部_取随机数(1, 3);
  // Without the exception 135 would be lowered to 130 and read another level's ranges.
  const std::int32_t 表级 = 等级 == 135 ? 135 : 外部_取绝对整(等级);
  const core::TableSnapshot 范围 = core::取数据表(范围表名(位置));
  for (std::int32_t 次 = 0; 次 < 条数 && !候选.empty(); ++次) {
    const std::int32_t k = 外部_取随机数(1, static_cast<std::int32_t>(候选.size()));
    // A scripted draw can fall outside the list; it takes the nearest end.
    const std::size_t 下标 = static_cast<std::size_t>(std::clamp<std::int32_t>(k, 1, static_cast<std::int32_t>(候选.size())) - 1);
    const std::int32_t 编号 = 候选[下标];
    // Removing the id keeps the draws distinct; a repeat would write a second value under the same
    // key.
    候选.erase(候选.begin() + static_cast<std::ptrdiff_t>(下标));
    std::int32_t 最小 = 0, 最大 = 0;
    // The attempt is spent: three draws with one unreadable range leave two attributes.
    if (!取属性范围(*范围, 表级, 编号, 最小, 最大)) continue;
    组.set_int(std::to_string(编号), 满属性 ? 最大 : 外部_取随机数(最小, 最大));
  }
}
