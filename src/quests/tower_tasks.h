// The two tower tasks. The demon tower (妖塔, map 40000) admits a player, or a whole team,
// to one of its nine floors when each has 300000 道行 a floor and, from floor 2, enough
// kills on the floor below; each admitted character gets the floor's task line. The
// tower of heaven (通天塔, map 37000) is climbed alone from level 60: its task names the
// floor's star lord, and entering it sends the tower state (C003).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/task_store.h"
#include "net/connection_id.h"

// Options "妖塔一层" … "妖塔九层", floor 1 to 9.
void 置妖塔任务(net::ConnectionId 连接, std::int32_t 层);
// After the sky tower's reward kind was chosen: the climb's task and the way in.
void 增加_通天塔任务(net::ConnectionId 连接);
// Puts the character into the tower unless 留在原地, then sends the tower state of the
// climb's record with 状态 (1: the floor's lord is still to be beaten, 2: beaten).
void 通天塔_进塔(net::ConnectionId 连接, const 任务记录& 记录, std::int32_t 状态, bool 留在原地);

// The climb's texts: its description names the target floor and the floor the climber
// stands on with the lord who holds it, as its goal line does (the first floor's too).
std::string 通天塔介绍(std::int32_t 目标层, std::int32_t 层, std::string_view 星君);
std::string 通天塔窗口(std::string_view 星君);
