// Challenging a statue to take its place: the master of one's own school (掌门), the
// champion of one's element hall (证道殿) or the champion of the hero hall (官府). The
// challenger fights alone with his fighting pet against the character and pet the statue
// holds; the battle kind is "挑战掌门", "挑战证道殿" or "挑战官府" with the statue's NPC id as
// its value, and its settlement (battle/settlement/statue_settlement.h) hands the statue
// to a winner. The statue rows are the in-memory table (world/figure_table.h). Logic
// executor only.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "net/connection_id.h"

// A dialog option "挑战<目标>" of a statue: 目标 "掌门", "证道殿" or "官府" (any other does
// nothing). A refusal is one tip; a challenger of no statue of the family gets nothing.
// The day's attempt ("挑战掌门", "证道殿", "英雄会" of the character) is spent only when
// the battle starts.
void 挑战进入战斗(net::ConnectionId 连接, std::int32_t NPC, std::string_view 目标);

// Builds both sides and starts the battle of kind 类型 against statue NPC: the start
// packets to the challenger, his fighting mark to his map. False, with nothing sent, when
// the challenger fights already, the statue holds no character he can fight, or no
// battle is free.
bool 进入战斗_挑战npc(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 角色ID, std::string_view 类型);

// Side 1: the challenger (position 3, the connection's) after his fighting pet (8). Side 2:
// the statue's character (3, id NPC) and its pet (8, id NPC + 1). On the element-hall
// map the statue shows the column of the challenger's school, elsewhere 角色. False when
// the statue does not stand on the challenger's map, or that column holds no character
// (side 2 stays empty).
bool 生成双方阵容(阵容列表& 阵营1, 阵容列表& 阵营2, std::int32_t 角色ID, std::int32_t NPC, net::ConnectionId 连接);
