/*
 * Looks a team up by its number and checks members with a nonzero connection until one is found
 * fighting.
 */
#include "social/teams/join_rules.h"

#include <algorithm>

#include "battle/battle_manager.h"
#include "social/teams/team_table.h"

bool 队伍战斗中(std::int32_t 队伍索引) {
  队伍记录 队伍;
  队伍表().取队伍_索引(队伍索引, 队伍);
  return std::ranges::any_of(队伍.队员, [](const 队员记录& 员) { return 员.连接 != 0 && 战斗中(员.连接); });
}
