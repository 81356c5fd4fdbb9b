// The enemies of a tower-of-heaven floor (通天塔): one star lord for each member of the
// climbing side, dressed as a player, and behind each lord one of the tower's five beasts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "battle/lineups/member_record.h"

// The tower's beasts, each drawn for one lord; their looks come from the pet table.
inline constexpr std::array<std::string_view, 5> k通天塔宠物{"朱雀", "疆良", "东山神灵", "玄武", "九尾狐"};

// The level the floor's enemies fight at: with d = 层 − 最高等级 (the side's best level),
// doubled when above 1, it is 层 + d, so floors above the side grow twice as fast.
std::int32_t 通天塔属性等级(std::int32_t 层, std::int32_t 最高等级);

// Appends, for the i-th name of 星君 (i from 1), a lord of that name at place 3, 2, 4, 1,
// 5 (id 10000 + i), then one beast per name at place 8, 7, 9, 6, 10 (id 10010 + i). All
// stand at level 层 and fight with the attributes of 通天塔属性等级 and the i-th lord's
// name; a lord has 道行 3 × 层³, a beast 2 × 层³. From floor 70 a lord wears the suit and
// weapon of the floor's tens (at most 120); below it neither.
void 生成阵容_塔(std::span<const std::string> 星君, std::int32_t 层, std::int32_t 最高等级, 阵容列表& 敌方);
