// What every enemy line-up builder shares: the fields each monster member gets unless its
// recipe says otherwise, the draws held inside their ranges, the four-weapon draw, and the
// reading of the arguments the battle starters pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/member_record.h"

// Draws held inside their range: a scripted draw may name any number.
std::int32_t 外部随机(std::int32_t a, std::int32_t b);
std::int32_t 快速随机(std::int32_t a, std::int32_t b);

// One of 混元金斗, 番天印, 定海珠, 阴阳镜 by a draw of 1 to 4.
std::string 四法宝(std::int32_t n);

// The id of the i-th member (from 1), its place, a monster that vanishes as it falls, and
// the common critical and combo rates (20, 20, 3).
void 怪物成员(阵容成员记录& 成员, std::int32_t i, std::int32_t 站位);

// The arguments as the battle starters pass them; a missing or differently typed one
// reads 0 or empty.
std::int32_t 整参(std::span<const 敌方实参> 实参, std::size_t i);
std::string 文参(std::span<const 敌方实参> 实参, std::size_t i);
