// The equipment boards: every weapon, hat, set of clothes and green shoes of every
// character, ranked by reform count within seven level bands (70-79 … 130-139), each with
// its perfection score. The weapon and clothes boards record each band's first owner.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "net/hex_bytes.h"
#include "rankings/sort.h"

namespace rankings {

struct 装备种类 {
  std::int32_t 位置;        // item field 202
  std::string_view 名;      // the board's file name and refining table
  std::string_view 头;      // command, code and stamp
  std::string_view 第一键;  // the member of 排行第一.json; empty: none
};
inline constexpr std::array<装备种类, 4> k装备种类{{
    {1, "武器", "F0 D5 00 C9 03 FE 40 DA", "201"},
    {2, "帽子", "F0 D5 00 CA 03 FE 40 DA", ""},
    {3, "衣服", "F0 D5 00 CB 03 FE 40 DA", "203"},
    {10, "鞋子", "F0 D5 00 CC 03 FE 40 DA", ""},
}};

// One list per kind, in the order of k装备种类.
using 装备排行列表 = std::array<排行列表, k装备种类.size()>;

// The perfection score of an item, 0 to 10000: two thirds of a thousand per attribute
// group, 888 for each attribute at the maximum its refining table gives for the level
// tens (a value of 0 that the table lacks counts as at its maximum).
std::int32_t 计算装备属性完美度(const boost::json::value& 物品, std::int32_t 等级十位, std::int32_t 位置);

// Puts every qualifying item of a bag document on its kind's list: weapons, hats and
// clothes always, shoes of level 70 or more in green with at least five reforms; the key
// is the reform count.
void 收入装备(装备排行列表& 列表, const boost::json::value& 背包, std::int32_t 角色ID, std::string_view 主人);

// Sorts each kind's list and writes its seven band boards (weapon, hat, shoes, clothes).
void 组装备排行(装备排行列表& 列表);
// One band's board "<kind><low>-<high>.ph"; nothing for an empty band.
void 组装备排行_分段(const 装备种类& 种类, std::span<const std::string* const> 文本们, std::int32_t 低, std::int32_t 高);
// An entry: the unique id in decimal, the score, name, reform count, the key
// "<owner id>|<unique id>" that F908 30019 opens, the position and the owner's name.
字节集 子装备排行(const std::string& 文本);

}  // namespace rankings
