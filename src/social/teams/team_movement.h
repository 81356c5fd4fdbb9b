// A team walks as one: the leader's client reports each following member's steps (40 AE)
// and, after a map change, asks the server to bring the member over (10 98). The leader
// can call a member back with a box (40 CE); a yes returns it to the team. The client
// asks for its lists of pending team requests to be emptied through F908 30011 and 30012.
//
// Each acts only for the leader of a team and on a member of that team: 40 AE and 10 98
// on one present (not away), 40 AE only on the map both stand on. 10 98 leaves a member
// who fights where its battle runs, and brings nobody onto the tournament field who did
// not sign up for it: such a member, left on another map, steps away from the team.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 40 AE: int32 member id, int32 map, u16 x, u16 y, u16 facing. The member is put there
// and its step (40 2F) shown to that map.
void 队伍_队伍移动(net::ConnectionId 连接, 封包读取类& 读取);
// 10 98: int32 member id. The member enters the leader's map at the leader's position, or
// steps away (队伍_暂离队伍) when it may not come.
void 队伍_队伍切图(net::ConnectionId 连接, 封包读取类& 读取);
// 40 CE: int32 member id (0: a tower fly-up confirmation instead), int32 and text8 unused.
// The member is asked "召唤归队" in a 30-second box; not again while that box is up.
void 队伍_召唤队友(net::ConnectionId 连接, 封包读取类& 读取);

// F908 30011 / 30012: the client's invitation list / request list is emptied (F0 99), and
// the requests it held are dropped: their senders may send them again.
void 队伍_清空邀请列表(net::ConnectionId 连接, 封包读取类& 读取);
void 队伍_清空申请列表(net::ConnectionId 连接, 封包读取类& 读取);
