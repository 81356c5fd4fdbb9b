// The four team dungeons. The dungeon NPC (赤灵尊神) opens the dungeon panel for a team of
// at least three members present; a member picks a dungeon (F908 30000); every member's
// level band and today's dungeon mark (副本) are checked and the team votes; when every
// member present agreed, the leader gets the dungeon's task (shown on every member's
// client), today's mark, and stands at the dungeon's entry. The steppers of
// quests/dungeon_steps.h carry the task on from there. 60 02 takes a character out of a
// dungeon to 天墉城.
#pragma once

#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// The NPC's "【副本】进入副本" option: the panel goes to the leader, whoever clicked.
void 组副本界面包(net::ConnectionId 连接);
// F908 30000: text8 dungeon name. Any member may choose.
void 副本_选择副本(net::ConnectionId 连接, 封包读取类& 读取);
// The vote's outcome when every member present agreed; 连接 is the leader's.
void 副本投票进场(net::ConnectionId 连接, std::string_view 副本名);
// 60 02, no fields: the leader, or a member away from its team, leaves the dungeon map
// it stands on (out of battle) for 天墉城 (142,18).
void 副本按钮离开(net::ConnectionId 连接, 封包读取类& 读取);
