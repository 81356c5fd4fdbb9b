// Resonance (operation 24) and evolution (operation 14): a reformed piece gets a
// resonance attribute (group "27") whose value follows its reform level; a green-refined
// piece rises one level at a time (field 881) up to its owner's level and 135, its white
// attributes following, and becomes the template of ten levels higher at the tenth step.
#pragma once

#include <cstdint>
#include <string>

#include "character/bag_store.h"
#include "net/connection_id.h"

class 封包读取类;

// "n|bind": n 装备共鸣石 on a piece (bag or worn) of level 70 or more and reform level 4
// or more; three or more always succeed, else n x 30 percent. Short of the fee
// "金钱不足"; other refusals say nothing and change nothing. The bonus panel follows.
void 装备共鸣(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// Sets group "27" to one attribute: the given id, or (0) one of the 30 candidates drawn
// (the draw is made either way), valued by entry (reform level - 3) of "共鸣" at
// "//<level>.<id>" (the last entry when the list is shorter). No entry: unchanged.
void 取共鸣属性(物品文档& 物品, std::int32_t 等级, std::int32_t 改造等级, std::int32_t 编号 = 0);

// One step for N x 10000 游戏币 and 取消耗天星石数量(N) 天星石, N the evolved level
// (205 + 881). Refused with a tip when N reaches the character's level, "金币不足" or
// "天星石不足"; silently for a piece not green-refined (268 = 0) or at 135.
void 装备进化(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// 天星石 for the step from evolved level N: 1 below 90, then one more per ten levels up
// to 5 from 120.
std::int32_t 取消耗天星石数量(std::int32_t 进化等级);

// The first template of 装备配置 in file order of that level, sex, school and position;
// empty when none.
std::string 取进化装备名(std::int32_t 等级, std::int32_t 门派, std::int32_t 性别, std::int32_t 位置);

// The white group of a weapon, hat, clothes or shoes at evolved level N: each stat the
// value at N's tens plus the tenth of the way to the next tens row, times N's last
// digit, truncated toward zero. Other positions: unchanged.
void 取进化属性(物品文档& 物品, std::int32_t 进化等级, std::int32_t 位置);
