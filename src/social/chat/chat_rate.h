// How fast one session may talk. Every chat line a player types (the channels of 40 62,
// team lines included, and private lines) draws on one allowance per session: a few
// lines at once, then a steady few a second. A line over the allowance is dropped
// without a word and without a log line: pipelined lines otherwise reached every
// listener (a private line's target was cut off by its send limit within seconds) and
// filled the monitor logs at the speed of the sender's link.
#pragma once

#include "net/connection_id.h"

// Lines a session may send at once, and lines a second after that.
inline constexpr double k聊天突发行数 = 5;
inline constexpr double k聊天每秒行数 = 2;

// Takes one line from the session's allowance: false (nothing taken) when it is spent.
// Logic executor only.
bool 聊天放行(net::ConnectionId 连接);
