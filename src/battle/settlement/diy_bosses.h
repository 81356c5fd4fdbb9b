// The operator's own bosses 1 to 10 ("diy1" … "diy10"): the challenge from a boss's
// dialog and the pay of a won fight, both for the players of a team. Limits, names,
// rewards come from DIYboss.json and DIYboss奖励.json, read at every use.
#pragma once

#include <cstdint>
#include <span>

#include "net/connection_id.h"

// The team leader challenges boss 序号 (NPC: the world monster). Each member present may
// fight it 挑战次数 times a day; the first one at his limit is named and nobody fights.
// The day's counters rise only for a battle that started.
void 战斗_diyboss(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 序号);
// Pays each member present of the reporter's team who fought to the end (胜方ID, character
// ids) the boss's points and three item grants. A reporter outside a team is told he gets
// nothing.
void 战斗diy结算(net::ConnectionId 连接, std::int32_t 序号, std::span<const std::int32_t> 胜方ID);
