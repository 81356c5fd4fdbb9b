// Suits: the weapon, hat, clothes and shoes (slots 1, 2, 3 and 10) of one suit kind
// (field 268) and one level (205 + 881) resonate. While they do, each piece carries its
// resonance bonus, group "29", and the character shows a suit look and a pedestal on
// the map. Wearing, removing and the page swap re-check the suit; the battle line-up
// dresses players and fake players with the same look helpers.
#pragma once

#include <cstdint>
#include <string>

#include "character/bag_store.h"
#include "net/send_buffer.h"

// Slots 1, 2, 3 and 10.
bool 是套装格(std::int32_t 格);

// The level an item is worn at, required to wear it and matched within a suit: its
// level (205) plus its level bonus (881).
std::int32_t 穿戴等级(const 物品文档& 物品);

// Counts into 数量 the worn suit pieces of the reference item's kind and level (a piece
// of kind 0 never counts) and sets 外观 to the icon of the weapon in slot 1 when there
// is one. With four pieces each gets 269 = 1 and a group "29" made of its group "27"
// and "208" = its field 208; otherwise each piece that has a field 269 gets 269 = 0 and
// loses "29". Every piece it rewrites is stored in the bag (the caller saves) and its
// slot packet appended to 缓冲.
void 检测套装共鸣(背包类& 背包, const 物品文档& 参照, std::int32_t& 数量, std::int32_t& 外观, 发送缓冲& 缓冲);

// The pedestal of suit kinds 1 to 5 (7001 to 7005); 0 for any other kind.
std::int32_t 取套装底座(std::int32_t 套装种类);

// The suit look of a level, 性别 and 门派: "86" or "87" by school and sex, the level
// as 生成三位等级 writes it, the school digit, read as one number. 0 for a school
// outside 1 to 5, and for a level whose look is no 32-bit number.
std::int32_t 取套装外观(std::int32_t 等级, std::int32_t 性别, std::int32_t 门派);

// The level cut to its tens, in three digits when it has two: 85 "080", 120 "120",
// 10 "010"; below 10 it is "0".
std::string 生成三位等级(std::int32_t 等级);
