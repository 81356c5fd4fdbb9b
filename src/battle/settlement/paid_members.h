// Who a won team fight pays: the members of the reporter's team who are present (not
// away) and fought on the winning side to its end. A member who fled, or who joined the
// team after the battle began, is in the team but not among the winners, and gets
// nothing: no reward, no counter, no mark.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/connection_id.h"
#include "social/teams/team_table.h"

// The members in the team's order, the leader first. 队伍索引 gets the reporter's team
// (0, and an empty list, when it is in none).
std::vector<队员记录> 领奖队员(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID, std::int32_t& 队伍索引);
