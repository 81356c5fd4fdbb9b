// The leave sequence: what a logout does beyond the session table, in its order. The
// session table runs it first thing when a session logs out (客户类::置下线步骤).
#pragma once

#include "net/connection_id.h"

// Leaves the spectator tables, adds the online time (完整 only), ends or leaves the
// battle, drops the session's timers, hands on the lead and leaves the team, lets the
// battles forget the session and saves the character, announcing its departure.
void 离开游戏(net::ConnectionId 连接, bool 完整);
