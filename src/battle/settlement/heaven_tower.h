// The battles of the tower of heaven (通天塔), a daily climb of 200 floors each held by a
// star lord. The climber's task "通天塔" carries the floor (min), the target floor (max:
// the level at hand-out), the reward kind (类型), the lord (星君, 对话) and the defeats
// above the target (sun); the character's "通天塔状态类型" says whether the floor's lord
// is beaten (2) or still to fight (1).
//
// Below the target a win moves the climber straight to the next floor; from the target
// on every win pays (as often as the last fly-up leapt floors) and the climber asks for
// the next floor himself, and every defeat spends one of three chances. The climb closes
// after the third, or at the top. Only a climber alone is settled: a team fights for
// nothing.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

// The option "挑战星君": the connection's team (its members present on the connection's
// map), or the player alone, fights the lords of its floor. Refused with a tip when the
// floor's lord is beaten already, or when the members stand on different floors; nothing
// happens when the player stands away from its team or outside the tower (map 37000),
// when a member holds no climb, or when no battle can start.
void 检测_通天塔战斗(net::ConnectionId 连接);

// The settlement of a "通天塔" battle for the connection: 胜 1 won, 0 lost.
void 更新_通天塔(net::ConnectionId 连接, std::int32_t 胜);
