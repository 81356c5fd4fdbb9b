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
void 取消试道报名(std::int32_t 角色ID);
void 清空试道报名();
// The position of a field name ("(110试道场)"): false for any name but the seven fields.
bool 取NPC传送世道(std::string_view 文本, 坐标记录& 坐标);
// A 元魔 fight of the leader's side is over. A win pays the players the battle hands over
// (those of the side still standing, character ids in side order); a loss walks the
// members present of the leader's team.
void 试道元魔奖励(net::ConnectionId 队长, std::int32_t 胜, std::span<const std::int32_t> 胜方ID);
