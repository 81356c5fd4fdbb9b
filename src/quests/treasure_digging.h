// Treasure digging. A treasure map gives a dig task, "超级宝藏" or "特级宝藏", whose 寻路 is
// a random place; reaching it starts a two-second dig (the client's bar A0 15), and the
// client's report of the dig's end (F908 20023) pays money and, by chance, items, world
// bosses and rare summons, the rare ones announced to the whole server. The same report
// opens the treasure chest of 天墉城 (5000) that the player clicked.
#pragma once

#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

inline constexpr std::string_view k超级宝藏 = "超级宝藏";
inline constexpr std::string_view k特级宝藏 = "特级宝藏";

// The player reached the place of its dig task 名字: that task's dig starts (its "sun"
// becomes 1) and the client shows the bar. A dig already started is not started again;
// any other name does nothing.
void 任务_处理挖宝(net::ConnectionId 连接, std::string_view 名字);

// F908 20023: a text that reads as 1. On 5000 with a chest clicked, the chest opens (once,
// while it still stands there). Otherwise the started dig ends: the task goes and the
// player is paid.
void 任务_完成挖宝(net::ConnectionId 连接, 封包读取类& 读取);
