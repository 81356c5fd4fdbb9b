#include "social/teams/team_table.h"

#include <gtest/gtest.h>

#include <string>

#include "console/monitor_window.h"
#include "core/console_model.h"
#include "net/client_fixture.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "support/system_log.h"

namespace {

// The client and team tables live on the test thread here: no executor runs.
class TeamTable : public net_test::ClientTableTest {
 protected:
  void SetUp() override {
    ClientTableTest::SetUp();
    core::ConsoleModel::instance().reset();
  }

  // A logged-in session standing at the position (no character: map entry leaves it).
  void session(net::ConnectionId c, const 坐标记录& at = {10, 10, 0, 5000}) {
    login(c, "t" + std::to_string(c));
    坐标记录 ignored;
    客户表().置坐标(c, at, ignored, false);
  }
  // A team led by connection c (character c * 10), with the other connections added.
  std::int32_t team(net::ConnectionId leader, std::initializer_list<net::ConnectionId> members = {}) {
    std::int32_t number = 0;
    EXPECT_TRUE(队伍表().创建队伍(leader, static_cast<std::int32_t>(leader) * 10, number));
    for (net::ConnectionId c : members) EXPECT_TRUE(队伍表().增加队员(number, c, static_cast<std::int32_t>(c) * 10));
    return number;
  }
  static std::int32_t team_of(net::ConnectionId c) {
    std::int32_t number = 0;
    return 索引表().取队伍索引(c, number) ? number : 0;
  }
  static std::vector<std::int32_t> ids(const 队伍记录& t) {
    std::vector<std::int32_t> out;
    for (const 队员记录& m : t.队员) out.push_back(m.角色ID);
    return out;
  }
};

TEST_F(TeamTable, FreeNumbersFollowCreationsAndDissolutions) {
  EXPECT_EQ(队伍表().取_数量(), 2000);
  const std::int32_t first = team(1);
  const std::int32_t second = team(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(队伍表().取_数量(), 1998);
  队伍表().解散队伍(first);
  EXPECT_EQ(队伍表().取_数量(), 1999);
  // A number ended twice, or one never handed out, is not queued again: the queue would
  // otherwise give one number to two teams.
  队伍表().解散队伍(first);
  队伍表().解散队伍(77);
  队伍表().解散队伍(0);
  EXPECT_EQ(队伍表().取_数量(), 1999);
  // Numbers come back at the end of the queue.
  EXPECT_EQ(team(3), 3);
}

TEST_F(TeamTable, CreationFailsAndLogsWhenEveryNumberIsInUse) {
  for (net::ConnectionId c = 1; c <= 2000; ++c) team(c);
  EXPECT_EQ(队伍表().取_数量(), 0);
  std::int32_t number = -5;
  EXPECT_FALSE(队伍表().创建队伍(5000, 50000, number));
  EXPECT_EQ(test_support::system_log_count("弹出队伍索引出错！"), 1u);
  EXPECT_EQ(team_of(5000), 0);
}

TEST_F(TeamTable, AddingAMember) {
  const std::int32_t four = team(1, {2, 3, 4});
  const std::int32_t five = team(11, {12, 13, 14, 15});
  const std::int32_t free_number = 1500;
  struct Case {
    const char* what;
    std::int32_t number;
    net::ConnectionId connection;
    std::int32_t character;
    bool added;
  };
  const Case cases[] = {
      {"the fifth member", four, 5, 50, true},
      {"a sixth member", five, 16, 160, false},
      {"a character already in the team, on another connection", four, 99, 20, false},
      {"team 0", 0, 21, 210, false},
      {"a number not in use", free_number, 22, 220, false},
      {"a number outside the table", 2001, 23, 230, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::int32_t before = 队伍表().取人数(k.number);
    EXPECT_EQ(队伍表().增加队员(k.number, k.connection, k.character), k.added);
    EXPECT_EQ(队伍表().取人数(k.number), before + (k.added ? 1 : 0));
    EXPECT_EQ(team_of(k.connection), k.added ? k.number : 0);
  }
  队伍记录 t;
  队伍表().取队伍_索引(four, t);
  EXPECT_EQ(t.队员.back(), (队员记录{5, 50, 0, 0, 0}));
  EXPECT_EQ(队伍表().取人数(free_number), 0);
}

// A fake player the server runs joins without a connection: the team holds it, the index
// (which knows connections) does not, and the table finds it by character.
TEST_F(TeamTable, AMemberWithoutAConnectionIsFoundByItsCharacter) {
  session(1);
  const std::int32_t number = team(1);
  const std::int32_t other = team(2);
  EXPECT_TRUE(队伍表().增加队员(number, 0, 1000001));
  EXPECT_EQ(team_of(0), 0);
  EXPECT_EQ(队伍表().取人数(number), 2);
  EXPECT_EQ(队伍表().角色取队伍(1000001), number);
  EXPECT_EQ(队伍表().角色取队伍(20), other);
  EXPECT_EQ(队伍表().角色取队伍(1000002), 0);
  // Once its team ends it is in none.
  队伍表().解散队伍(number);
  EXPECT_EQ(队伍表().角色取队伍(1000001), 0);
}

TEST_F(TeamTable, TakingATeamWithAndWithoutAwayMembers) {
  session(1, {1, 1, 0, 38004});  // an arena team
  const std::int32_t number = team(1, {2, 3});
  队伍表().暂离队伍(2);
  队伍表().索引_置投票(3, 2);

  std::int32_t got = -1;
  队伍记录 all;
  队伍表().取队伍(3, got, all, true);
  EXPECT_EQ(got, number);
  EXPECT_EQ(all.队员, (std::vector<队员记录>{{1, 10, 1, 0, 0}, {2, 20, 0, 1, 0}, {3, 30, 0, 0, 2}}));
  EXPECT_EQ(all.试道, 1);

  // Without the away members the arena flag is not copied: the caller's stays.
  队伍记录 present{.队员 = {{9, 9, 9, 9, 9}}, .试道 = 7};
  队伍表().取队伍(1, got, present, false);
  EXPECT_EQ(ids(present), (std::vector<std::int32_t>{10, 30}));
  EXPECT_EQ(present.试道, 7);

  // A connection in no team: number 0, the caller's record as it was.
  队伍记录 untouched{.队员 = {{9, 9, 9, 9, 9}}, .试道 = 7};
  const 队伍记录 copy = untouched;
  got = -1;
  队伍表().取队伍(40, got, untouched, true);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(untouched, copy);

  队伍表().归队处理(2);
  队伍表().取队伍(1, got, present, false);
  EXPECT_EQ(ids(present), (std::vector<std::int32_t>{10, 20, 30}));
}

TEST_F(TeamTable, AnswersForTeamZeroAndStrangers) {
  const std::int32_t number = team(1, {2});
  队伍表().暂离队伍(2);
  EXPECT_EQ(队伍表().是否暂离(number, 10), 0);
  EXPECT_EQ(队伍表().是否暂离(number, 20), 1);
  EXPECT_EQ(队伍表().是否暂离(number, 999), 1);  // not a member: not present
  EXPECT_EQ(队伍表().是否暂离(0, 999), 0);
  EXPECT_EQ(队伍表().取人数(0), 0);
  EXPECT_EQ(队伍表().取队长客户(0), 0u);
  EXPECT_EQ(队伍表().取队长ID(0), 0);
  队伍记录 t{.队员 = {{9, 9, 9, 9, 9}}, .试道 = 7};
  EXPECT_EQ(队伍表().取队伍_索引(0, t), 0);
  EXPECT_EQ(t.试道, 7);
  EXPECT_EQ(t.队员.size(), 1u);
  EXPECT_EQ(队伍表().取队长客户(number), 1u);
  EXPECT_EQ(队伍表().取队长ID(number), 10);

  // A team whose members all lost the leader flag has no leader.
  队伍记录 leaderless{.队员 = {{1, 10, 0, 0, 0}, {2, 20, 0, 1, 0}}};
  队伍表().置队伍(number, leaderless);
  EXPECT_EQ(队伍表().取队长客户(number), 0u);
  EXPECT_EQ(队伍表().取队长ID(number), 0);
}

TEST_F(TeamTable, StoringAListKeepsTheArenaFlagAndHandsBackTheOldOne) {
  session(1, {1, 1, 0, 38004});
  const std::int32_t number = team(1, {2, 3});
  // The leader moves to the end of the list.
  队伍记录 swapped{.队员 = {{2, 20, 1, 0, 0}, {3, 30, 0, 0, 0}, {1, 10, 0, 0, 0}}, .试道 = 0};
  队伍表().置队伍(number, swapped);
  EXPECT_EQ(ids(swapped), (std::vector<std::int32_t>{10, 20, 30}));
  EXPECT_EQ(swapped.试道, 1);
  队伍记录 now;
  EXPECT_EQ(队伍表().取队伍_索引(number, now), 1);
  EXPECT_EQ(ids(now), (std::vector<std::int32_t>{20, 30, 10}));
  EXPECT_EQ(队伍表().取队长客户(number), 2u);

  队伍表().置队伍试道(number, 0);
  EXPECT_EQ(队伍表().取队伍试道(number), 0);
  // A number not in use keeps no flag for the next team.
  队伍表().置队伍试道(1999, 1);
  EXPECT_EQ(队伍表().取队伍试道(1999), 0);
}

TEST_F(TeamTable, DissolvingClearsEveryMembersIndexEntry) {
  const std::int32_t number = team(1, {2, 3});
  队伍表().解散队伍(number);
  for (net::ConnectionId c : {1u, 2u, 3u}) {
    std::int32_t got = -1;
    EXPECT_FALSE(索引表().取队伍索引(c, got)) << c;
  }
  队伍记录 t;
  队伍表().取队伍_索引(number, t);
  EXPECT_TRUE(t.队员.empty());
  EXPECT_EQ(t.试道, 0);
}

TEST_F(TeamTable, RemovingAMember) {
  session(2, {30, 40, 2, 38004});
  session(3, {30, 40, 2, 5000});
  const std::int32_t number = team(1, {2, 3});
  struct Case {
    const char* what;
    net::ConnectionId connection;
    坐标记录 after;
    std::vector<std::int32_t> left;
  };
  const Case cases[] = {
      {"a member on the arena field is sent to 5000", 2, k试道离场坐标, {10, 30}},
      {"a member elsewhere stays where it is", 3, {30, 40, 2, 5000}, {10}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    队伍表().减少队员(number, k.connection);
    EXPECT_EQ(team_of(k.connection), 0);
    EXPECT_EQ(客户表().取坐标(k.connection), k.after);
    队伍记录 t;
    队伍表().取队伍_索引(number, t);
    EXPECT_EQ(ids(t), k.left);
  }
  // A connection that is not in the list still loses its team entry.
  索引表().置队伍索引(50, number);
  队伍表().减少队员(number, 50);
  EXPECT_EQ(team_of(50), 0);
  // The last member leaving does not end the team: the number stays in use.
  队伍表().减少队员(number, 1);
  EXPECT_EQ(队伍表().取人数(number), 0);
  EXPECT_EQ(队伍表().取_数量(), 1999);
}

TEST_F(TeamTable, TheOperatorsStatusBarShowsTheFreeNumbers) {
  team(1);
  console::写状态行(core::kMainWindow);
  EXPECT_EQ(core::ConsoleModel::instance().status("状态条1", 4), "队伍剩余数：1999");
}

}  // namespace
