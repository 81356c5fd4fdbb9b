// 道行 and 道法. 道行 is a character's cultivation in days, shown to the player as years of
// 300 days and days; battles, quests, grinding, the daily rewards and items grant it
// through 获得道行, which scales every amount down by how far the character already
// stands above the norm of its level. 道法 is the growth of the magic treasure worn in
// equipment slot 9; 获得道法 raises it, and the treasure's level with it, for one
// 紫气鸿蒙 point a grant. Both read and write the character, task, pet and bag documents
// without locks: logic executor only.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

// The amount scaled for a holder of that level and 道行: the full amount up to the norm
// level³ / 3.48, beyond it amount / (道行 / norm), truncated toward zero. Level 0 has the
// norm 0: any 道行 above 0 then scales every amount to 0, and 道行 0 keeps it whole.
std::int32_t 道行削减(std::int32_t 等级, std::int32_t 当前道行, std::int32_t 数额);

// Adds the scaled amount g to "道行" (at most 2,000,000,000; a negative amount lowers it
// without a floor) and to the day's and month's statistics, advances the "道武心得" bonus
// task by g, sends the panel field 001403 and, with 显示提示, the tip "你获得了#R<y>年#Y<d>
// 天#n道行". The sharing pet ("共通" chooses it, as for experience) gains 武学 from the raw
// amount, scaled by its own level and 武学, halved, doubled for one "宠物双倍" point
// while "宠物双倍开关" is 1, plus 1 to 100. 增加, when given, receives g. A connection
// without a character does nothing.
void 获得道行(net::ConnectionId 连接, std::int32_t 数额, bool 显示提示 = false, std::int32_t* 增加 = nullptr);

// One 紫气鸿蒙 point buys the treasure in slot 9 the amount plus 1 to 300 道法, while
// "紫气鸿蒙开关" is on. 道法 above the level's need (等级取道法) raises the treasure one
// level, keeping the rest, at most one level a grant; at 24 it takes nothing more. No
// point is taken, and nothing is sent, without a treasure below 24 in slot 9.
void 获得道法(net::ConnectionId 连接, std::int32_t 数额);
