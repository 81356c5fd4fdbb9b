// 10 3C, the one packet with which a player asks something of another about teams or
// gangs: to join the other's team or found a team of its own ("request_join"), to invite a
// player or a fake player ("invite_join"), to lead its team ("request_team_leader"), or to
// join a gang by name ("party_remote"). A request only notifies the other side (a card in
// its list of pending requests, recorded in social/teams/pending_requests.h); the answer
// comes back as 10 24 or 10 26. Founding a team and inviting a fake player act at once.
//
// One card at a time from a player to another: a request, invitation or leadership request
// repeated while the other still holds the first unanswered sends nothing at all (its
// receiver's box or list is there, the sender was told when it went), and an application
// to a gang that lists it already tells the leader nothing again. Once answered, emptied or
// expired, the next one goes.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// text16 the other's name (for "party_remote" the gang's), int32 its character id (0 when
// the client knows only the name), text16 the kind. Another kind gets no reply. A lookup
// by name and an invitation of a fake player each read the database on a worker; every
// request, of any kind, is one of a session's five at once, then two a second
// (配额类::发给他人), and the ones beyond get no reply.
void 队伍_加入队伍(net::ConnectionId 连接, 封包读取类& 读取);
