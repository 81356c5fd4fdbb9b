// The white (base) and blue (random) attributes of generated equipment. Groups are
// written as {attribute id as decimal text: value}, ids of the attribute vocabulary.
//
// White tables: "/data/装备/白色/<kind>.json", {level: {"伤害", "气血", "防御", "法力",
// "速度"}}, read where they are used so an operator's edit counts at the next piece.
// Blue ranges: the refining tables "武器", "帽子", "衣服", "鞋子" (loaded at start-up),
// {table level: {attribute id: "min,max"}}.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/json_table.h"

// One attribute chosen by the operator (the quick-delivery window): id and value.
struct 蓝属性对 {
  std::int32_t 编号 = 0;
  std::int32_t 数值 = 0;
};
using 指定蓝属性 = std::array<蓝属性对, 3>;

// Writes the white stats of the position's table under the level (not lowered to tens)
// into the group: weapon 伤害 as 3; hat and clothes 气血 7, 防御 8, 法力 12; necklace 法力
// 12; jade 气血 7; bracelet 伤害 3; shoes 防御 8, 速度 14. A missing file, level or stat
// writes 0; any other position writes nothing.
void 置入白属性(配置表& 组, std::int32_t 位置, std::int32_t 等级);

// Source 0 or below: one to three (one at its range's maximum with 满属性) distinct
// candidates of the position drawn with their values from the position's range table,
// at the table level (the level in tens, 135 as itself). A range that is not two numbers
// joined by "," writes nothing, and its draw still counts. Positions without candidates
// (jewellery, soul weapons) get nothing.
// Source 1: the three chosen pairs, those whose id is in the vocabulary. Any other
// source writes nothing.
void 随机蓝属性(配置表& 组, std::int32_t 位置, std::int32_t 等级, bool 满属性, std::int32_t 来源 = 0,
           const 指定蓝属性& 指定 = {});

// The name of a position's range table ("武器", "帽子", "衣服", "鞋子"); empty for any other
// position. The refining tables and the green table's groups take the same names.
std::string_view 范围表名(std::int32_t 位置);

// The blue candidates of a position in the order draws index them: weapon, hat, clothes,
// shoes; empty for any other position.
std::span<const std::int32_t> 蓝属性候选(std::int32_t 位置);

// The range "min,max" of an attribute under a level of a range table (a refining table,
// a jewellery table): false when the text is not exactly two parts around one ",".
bool 取属性范围(const 配置表& 表, std::int32_t 等级, std::int32_t 编号, std::int32_t& 最小, std::int32_t& 最大);
