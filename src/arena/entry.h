// The way onto the tournament field: a team signs up at the tournament NPC during
// registration by a team vote, and when every present member agreed it is moved onto the
// field of its leader's bracket with its tournament scores at 0. On the field, in the
// 元魔 stage, teams fight the 元魔: a win raises each member's 元魔值 and 世道总积分 and
// pays, a loss lowers them and, when a member runs out, sends the team to town.
//
// Logic executor only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/position.h"
#include "net/connection_id.h"

// The NPC option "参加试道大会".
void 世道投票信息(net::ConnectionId 连接);
// The team of the leader, after an agreed vote of kind "进入世道".
void 世道_进入地图(net::ConnectionId 队长);
// Moves one connection to the field named between "(" and ")" of the text.
void 地图_NPC传送世道(net::ConnectionId 连接, std::string_view 文本);

// Who signed up: the characters the sign-up moved onto the field in this tournament,
// less those the tournament sent off it since. Nobody else may fly onto the field (80 00):
// a team the sign-up refused (a leader of another bracket than its members, a sign-up
// after registration) would otherwise stand there and be registered at the duels.
// Emptied when registration opens and when the tournament ends.
bool 试道已报名(std::int32_t 角色ID);
// The bracket of the team the character signed up with (0 for none, or no sign-up).
std::int32_t 试道报名赛区(std::int32_t 角色ID);
// Records the character as signed up with its team's bracket: done for each member the
// sign-up moves onto the field.
void 记下试道报名(std::int32_t 角色ID, std::int32_t 赛区);
// Whether a move may put the character onto the map: every map but the field, and the
// field to who signed up. Every move onto it that a client can set off asks (a flight, an
// exit, an NPC teleport, joining or coming back to a team there, a leader bringing a
// member over); only the sign-up itself moves anyone there unasked.
bool 试道场可进(std::int32_t 角色ID, std::int32_t 地图);
void 取消试道报名(std::int32_t 角色ID);
void 清空试道报名();
// The position of a field name ("(110试道场)"): false for any name but the seven fields.
bool 取NPC传送世道(std::string_view 文本, 坐标记录& 坐标);
// A 元魔 fight of the leader's side is over. A win pays the players the battle hands over
// (those of the side still standing, character ids in side order); a loss walks the
// members present of the leader's team.
void 试道元魔奖励(net::ConnectionId 队长, std::int32_t 胜, std::span<const std::int32_t> 胜方ID);
