// The answers to team and gang requests: 10 24 accepts, 10 26 refuses. Both name the
// other party and the kind of the request: "request_join" (a leader answers a player who
// asked to join), "invite_join" (an invited player answers its inviter) or "party" (a
// gang's leader or deputy answers an applicant, social/gangs/gang_applications.h).
//
// A team answer acts only on a request recorded as sent to the answering session
// (social/teams/pending_requests.h) by the character of that name, and checks both sides
// afresh: a leader cannot pull in a player who never asked, nor a player join a team that
// never invited it. The record goes once the player has joined, and on a refusal.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// text16 the other party's name, text16 the kind. Another kind is ignored.
void 队伍_同意入队(net::ConnectionId 连接, 封包读取类& 读取);
// The refuser's client drops the entry (F0 97) and it is told; the other side, when the
// request was recorded and it is in the game, hears of it.
void 队伍_拒绝入队(net::ConnectionId 连接, 封包读取类& 读取);
