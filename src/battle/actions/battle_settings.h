// The operator's global damage settings that the battle actions read at the moment of
// use: the console loads them from 全局伤害控制 at start-up and an operator may change
// them while the server runs, so every read takes the current value. An absent setting
// counts as 0.
#pragma once

#include <cstdint>

// 番天印: the hits of its spell strike, a whole number.
std::int32_t 番天印连击次数();
// 混元金斗: the bonus multiplier of its strike, a whole number (5.5 counts as 5).
std::int32_t 混元金斗加成系数();
// A critical spell strike multiplies by 1 + the first; a critical physical or 力魄 strike
// by 1 + the second.
double 法术必杀伤害系数();
double 物理必杀伤害系数();
// The school supports: metal's factor (a whole number), wood's heal factor, and the
// water and fire bases per skill level (whole numbers).
std::int32_t 金系拉刀加成系数();
double 木系拉心加成系数();
std::int32_t 水系拉防加成基数();
std::int32_t 火系拉速加成基数();
