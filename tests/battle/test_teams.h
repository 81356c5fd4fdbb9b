// Teams of characters in the game made straight in the team table, as the team handlers
// leave them, for the tests of what a team fights and wins. Logic executor only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "session/client_table.h"
#include "social/teams/team_table.h"

namespace battle_test {

// A team of the characters, the first one leading; those in `away` are away.
inline void make_team(const std::vector<std::int32_t>& members, const std::vector<std::int32_t>& away = {}) {
  std::int32_t number = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const net::ConnectionId c = 客户表().ID取客户(members[i]);
    if (i == 0) {
      ASSERT_TRUE(队伍表().创建队伍(c, members[i], number));
    } else {
      ASSERT_TRUE(队伍表().增加队员(number, c, members[i]));
    }
    状态记录 state = 客户表().取状态(c);
    state.在队伍 = 1;
    (i == 0 ? state.是队长 : state.是队员) = 1;
    客户表().置状态(c, state);
  }
  for (std::int32_t member : away) 队伍表().暂离队伍(客户表().ID取客户(member));
}

// No team left, and the characters' states as players in no team have them.
inline void end_teams(const std::vector<std::int32_t>& characters) {
  for (std::int32_t number = 1; number <= 2000; ++number) 队伍表().解散队伍(number);
  for (std::int32_t member : characters) 客户表().置状态(客户表().ID取客户(member), 状态记录{});
}

}  // namespace battle_test
