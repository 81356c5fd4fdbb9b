// 战斗结算_巡逻: a won walking encounter ("巡逻"). Experience from the level of the map's
// first listed monster and the character's level (halved again more than 15 levels below
// the monsters), a chance of a transformation card for 神木鼎 points, double points and
// the map's item drop. Only the players who fought to the end are paid (胜方ID, character
// ids): a team leader's report pays the members present among them, the drop one unit for
// each; a member away from his team, or a player alone, is paid alone; an escort holder
// and a map of fewer than two monsters pay nothing.
#pragma once

#include <cstdint>
#include <span>

#include "net/connection_id.h"

void 战斗结算_巡逻(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID);
