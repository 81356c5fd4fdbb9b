// The team handlers that take members out of a team or change their standing in it:
// leaving (00 1A), stepping away (10 20), coming back (00 1C), the leader's kick (10 18)
// and handing the lead on (00 1E). Each changes the team table and the members' state
// marks, sends the team lists again and redraws the members on their maps.
//
// A flying leader lands while its team changes and takes off again afterwards, so its
// formation is drawn anew with the members it has then.
//
// Logout, the confirm boxes ("request_team_leader", "召唤归队") and the flight from battle
// call the same routines.
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 00 1A. A leader's leaving ends the team: every member is told and loses its marks (on
// the arena field all are first sent to 5000). A member's leaving tells it and the rest.
// Nothing for a connection in no team.
void 队伍_离开队伍(net::ConnectionId 连接);
// 00 1A as a client sends it: 队伍_离开队伍, but not on the arena field while the leave
// would move a fighter off it (the leader's takes every member, a member's takes itself).
// Dropped whole then, without a reply; the team is left as it is.
void 队伍_请求离队(net::ConnectionId 连接);
// 10 20: the member stays in the team but no longer follows it.
void 队伍_暂离队伍(net::ConnectionId 连接);
// 00 1C: an away member follows again, brought to its leader when they stand on different
// maps. Refused while the team fights; silent while the member itself fights.
void 队伍_归队处理(net::ConnectionId 连接);
// 10 18: text8 the member's name. Only the leader kicks, and only a member of its own team
// other than itself; not a member who fights on the arena field, whom the kick would move
// off it.
void 队伍_踢出队伍(net::ConnectionId 连接, 封包读取类& 读取);
// 00 1E: text8 the new leader's character id in decimal. Only the leader hands the lead on.
void 队伍_升为队长(net::ConnectionId 连接, 封包读取类& 读取);
// The lead of the team 连接 leads goes to the member 角色ID, who must be present (not away)
// and a player. Nothing when 连接 does not lead a team or already is that member.
void 队伍_变更队长(net::ConnectionId 连接, std::int32_t 角色ID);
// A leader that goes (logout, flight from battle) first hands the lead to the first member
// present other than itself that has a session: figures of the server's own cannot lead.
// Answers the new leader's connection; 0 when nobody qualifies and the lead stays.
net::ConnectionId 队伍_交出队长(net::ConnectionId 连接);
