/*
 * Fetches the reporter's team and strikes out non-winners in place; erase_if keeps the order of
 * those left.
 */
#include "battle/settlement/paid_members.h"

#include <algorithm>

std::vector<队员记录> 领奖队员(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID, std::int32_t& 队伍索引) {
  队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  std::erase_if(队伍.队员, [&](const 队员记录& 队员) {
    return std::find(胜方ID.begin(), 胜方ID.end(), 队员.角色ID) == 胜方ID.end();
  });
  return std::move(队伍.队员);
}
