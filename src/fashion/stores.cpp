/*
 * Working copies of a character's appearance stores, each opened from the held state, changed in
 * memory and put back by a save. Changes made without a save are lost with the object. Positions
 * are keys in decimal text, and one table of labels gives each store its range. 时装类 serves both
 * the fashion store and the custom pieces through the same 仓库_, so the last open decides which
 * save takes effect.
 */
#include "fashion/stores.h"

#include <array>

#include "core/text_helpers.h"

namespace fashion {
namespace {

// Positions run from 基 + 1 to 基 + 数: 4000 and 25 give 4001 to 4025, and 4000 itself is not used.
struct 标签行 {
  std::string_view 标签;
  std::int32_t 基;
  std::int32_t 数;
};
// In the order of the bits of 已知.
constexpr std::array<标签行, 5> k标签表 = {{
    {k时装仓库, 4000, 25},
    {k自定义仓库, 5000, 200},
    {k特效仓库, 4500, 25},
    {k跟宠仓库, 5200, 25},
    {k队标仓库, 5400, 25},
}};
// Bit n stands for row n of k标签表, so the two must be reordered together.
constexpr unsigned k知时装 = 1u << 0;
constexpr unsigned k知自定义 = 1u << 1;
constexpr unsigned k知特效 = 1u << 2;
constexpr unsigned k知跟宠 = 1u << 3;
constexpr unsigned k知队标 = 1u << 4;

std::string 键(std::int32_t 位置) { return std::to_string(位置); }

}  // namespace

位置范围 取位置范围(std::string_view 标签) {
  for (const 标签行& 行 : k标签表) {
    if (行.标签 == 标签) return {行.基 + 1, 行.基 + 行.数};
  }
  return {};
}

void 名字仓库类::打开(std::int32_t 角色ID) {
  角色ID_ = 角色ID;
  // Emptied first, so that an object opened again keeps nothing of the previous character when the
  // stores are not held.
  仓库_ = core::JsonTable();
  穿戴_.clear();
  const 角色外观* 外观 = 取外观(角色ID);
  已开_ = 外观 != nullptr;
  if (!已开_) return;
  const 名字仓库& 已存 = 外观->名字[static_cast<int>(种类_)];
  仓库_ = 已存.数据;
  穿戴_ = 已存.穿戴;
}

void 名字仓库类::保存() {
  if (!已开_) return;
  // The save replaces the whole store: of two copies open at once, the later save undoes the
  // other's changes.
  存名字仓库(角色ID_, 种类_, 名字仓库{仓库_, 穿戴_});
}

void 名字仓库类::置时装(std::int32_t 位置, std::string_view 名字) { 仓库_.set_text(键(位置), 名字); }

std::int32_t 名字仓库类::搜寻空位(std::string_view 标签) const {
  for (std::size_t 号 = 0; 号 < k标签表.size(); ++号) {
    const 标签行& 行 = k标签表[号];
    if (行.标签 != 标签) continue;
    // A label outside the class's mask counts as full. 特效类 knows 1 | 2 | 4 = 7, so the follow-pet
    // label, row 3 with bit 8, gives 0.
    if ((已知_ & (1u << 号)) == 0) return 0;
    for (std::int32_t 位置 = 行.基 + 1; 位置 <= 行.基 + 行.数; ++位置) {
      if (!仓库_.has(键(位置))) return 位置;
    }
    return 0;
  }
  return 0;
}

// Returns 1 and the position of the first member with this name, else 0 with 位置 left as it was.
std::int32_t 名字仓库类::取时装(std::string_view 名字, std::int32_t& 位置) const {
  const auto* 对象 = 仓库_.root().if_object();
  if (对象 == nullptr) return 0;
  for (const auto& 成员 : *对象) {
    if (core::JsonTable::value_text(成员.value()) != 名字) continue;
    位置 = core::text_to_int32(成员.key());
    return 1;
  }
  return 0;
}

std::string 名字仓库类::取位置时装(std::string_view 位置) const {
  // A member by its key as given: a client's text never becomes a path.
  const auto* 对象 = 仓库_.root().if_object();
  const auto* 值 = 对象 == nullptr ? nullptr : 对象->if_contains(位置);
  return 值 == nullptr ? std::string() : core::JsonTable::value_text(*值);
}

std::string 名字仓库类::置穿戴(std::string_view 名字) {
  穿戴_ = std::string(名字);
  return 穿戴_;
}

void 名字仓库类::删时装(std::int32_t 位置) { 仓库_.remove(键(位置)); }

特效类::特效类() : 名字仓库类(名字仓库种类::特效, k知时装 | k知自定义 | k知特效) {}
跟宠类::跟宠类() : 名字仓库类(名字仓库种类::跟宠, k知时装 | k知自定义 | k知跟宠) {}
队标类::队标类() : 名字仓库类(名字仓库种类::队标, k知时装 | k知自定义 | k知特效 | k知队标) {}
时装类::时装类() : 名字仓库类(名字仓库种类::时装, k知时装 | k知自定义 | k知特效) {}

void 时装类::打开(std::int32_t 角色ID) {
  名字仓库类::打开(角色ID);
  自定义_ = false;
}

void 时装类::打开_自定义(std::int32_t 角色ID) {
  角色ID_ = 角色ID;
  仓库_ = core::JsonTable();
  自定义穿戴_ = core::JsonTable();
  自定义_ = true;
  const 角色外观* 外观 = 取外观(角色ID);
  已开自定义_ = 外观 != nullptr;
  if (!已开自定义_) return;
  仓库_ = 外观->自定义.仓库;
  自定义穿戴_ = 外观->自定义.穿戴;
}

void 时装类::保存() {
  // After 打开_自定义 仓库_ holds custom pieces, which must not be written to the fashion row.
  if (!自定义_) 名字仓库类::保存();
}

core::JsonTable 时装类::取穿戴部件(std::int32_t 装备位置) const { return 自定义穿戴_.object(键(装备位置)); }

void 时装类::删穿戴部件(std::int32_t 装备位置) { 自定义穿戴_.remove(键(装备位置)); }

void 时装类::置自定义时装(std::int32_t 位置, const core::JsonTable& 部件) { 仓库_.set_object(键(位置), 部件); }

void 时装类::置穿戴部件(std::int32_t 装备位置, const core::JsonTable& 部件) {
  自定义穿戴_.set_object(键(装备位置), 部件);
}

void 时装类::保存自定义() {
  if (已开自定义_ && 自定义_) 存自定义仓库(角色ID_, 仓库_);
}

void 时装类::保存自定义穿戴() {
  if (已开自定义_) 存自定义穿戴(角色ID_, 自定义穿戴_);
}

// Unlike 取时装, this sets 位置 to 0 when nothing matches; members that are not objects or have no 名称
// are passed over.
core::JsonTable 时装类::查找自定义时装(std::string_view 名称, std::int32_t& 位置) const {
  位置 = 0;
  const auto* 对象 = 仓库_.root().if_object();
  if (对象 == nullptr) return {};
  for (const auto& 成员 : *对象) {
    const auto* 部件 = 成员.value().if_object();
    if (部件 == nullptr) continue;
    const auto* 名 = 部件->if_contains("名称");
    if (名 == nullptr || core::JsonTable::value_text(*名) != 名称) continue;
    位置 = core::text_to_int32(成员.key());
    return core::JsonTable(成员.value());
  }
  return {};
}

}  // namespace fashion
