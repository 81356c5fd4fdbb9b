// The end of a round as each client reports it (22 04), and the flight a player asks for
// (02 06). A client that has played a round back reports it: while its battle goes on it
// is sent the next round's marker and control packet, the timers armed again; once its
// battle is decided for it, it is taken out of the battle, shown on its map again, settled
// by the battle kind's row (settlement_rows.h) when it is the reported winner or loser,
// and given its after-battle restores. A tournament fight ("试道") is settled by side
// instead: each side once, for its team, at the first report of any of its players, and a
// side with nobody left in the battle as a loss at the other side's report. A world
// monster beaten under its lock pays once, at the first report of a winning player who
// did not flee, whoever led the team in.
#pragma once

#include <cstdint>
#include <vector>

#include "net/connection_id.h"

class 封包读取类;

// Rounds a battle may last: a report of round 100 or later ends it undecided.
inline constexpr std::int32_t k最大回合 = 100;

// 22 04; the payload is not read.
void 战斗_返回检测(net::ConnectionId 连接, 封包读取类& 读取);
// Nobody reported the playback of the battle's resolved round within a round's time (the
// round timer's expiry while it waits): every player still in the battle, side 1's first,
// reports it now as its client would have. The first report opens the next round, where
// the silent act automatically at the round timer's end; a decided battle ends for each
// of them, settled by its row, and lets its monster go. A client that reports later finds
// its round open or its battle over, as after a team mate's report.
void 回放超时(std::int32_t 索引);
// 02 06: the sender's character flees (action 7, its own id as target). Also the logout
// of a player in battle. The payload is not read.
void 战斗_战斗逃跑(net::ConnectionId 连接, 封包读取类& 读取);
// The winner of the arena battles "竞技场48" (flag 0) and "竞技场49" (flag 1).
void 竞技场_战斗结算(net::ConnectionId 连接, std::int32_t 标志);
