// The steps the enemy line-up builders share: the values every monster member takes, the
// draws held inside their range, the four-weapon draw, the cube-of-the-level 道行, and the
// arguments as the battle starters pass them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/member_record.h"

// What every member of the family gets unless its recipe says otherwise: the id of the
// i-th member (from 1), its place, a monster that vanishes as it falls, and the common
// critical and combo rates.
void 怪物成员(阵容成员记录& 成员, std::int32_t i, std::int32_t 站位);

// Draws held inside their range: a scripted draw may name any number.
std::int32_t 外部随机(std::int32_t a, std::int32_t b);
std::int32_t 快速随机(std::int32_t a, std::int32_t b);

// One of the four magic weapons the common step hands out, by a draw of 1 to 4.
std::string 四法宝(std::int32_t n);

// trunc(L³ / 3.48), held at the int32 bounds.
std::int32_t 立方道行(std::int32_t L);

// The arguments as the battle starters pass them; a missing or differently typed one
// reads 0 or empty.
std::int32_t 整参(std::span<const 敌方实参> 实参, std::size_t i);
std::string 文参(std::span<const 敌方实参> 实参, std::size_t i);
