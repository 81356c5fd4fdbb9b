// The guardian gods: statues in runs of consecutive NPC ids that show the players who
// took them. A full team of five challenges one; when it wins, its members take the five
// statues around it (n, n − 1, n − 2, n + 1, n + 2, in team order) with their characters,
// pets and the statues' titles.
#pragma once

#include <cstdint>
#include <span>

#include "net/connection_id.h"

// The option "挑战守护神" of guardian NPC 守护神: a team of five present members on the
// challenger's map whose challenger's level lies in the NPC's band starts the fight; the
// challenged id is kept in the challenger's "npcid" for the settlement. An NPC of no band
// starts nothing, and one that does not stand on the challenger's map nothing at all.
void 挑战守护神(net::ConnectionId 连接, std::int32_t 守护神);
void 进入战斗_守护神(net::ConnectionId 连接, std::int32_t 守护神, std::int32_t 角色ID);

// The won fight (标志 1; 0 does nothing), for the team of the reporting connection: its
// members present who fought to the end (胜方ID, character ids) take the statues, in team
// order. The statue rows are read and written on the worker pool; settlements run one
// after the other, so a later winner takes a title from an earlier one.
void 战斗结算_挑战守护神(net::ConnectionId 连接, std::int32_t 值, std::int32_t 标志,
                   std::span<const std::int32_t> 胜方ID);
