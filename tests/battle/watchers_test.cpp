// Watching a battle over real sockets: the watch request and its refusals, what the
// watcher is shown and then hears of the battle, and every way a watcher leaves.
#include "battle/watchers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "battle/battle_end.h"
#include "battle/start_packets.h"
#include "net/send_buffer.h"
#include "net/tips.h"
#include "online_battle.h"
#include "social/teams/team_table.h"

namespace spectators_test {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::Packets;

using battle_test::kEnd;
using battle_test::tip;

// What follows the watcher's own position broadcast: from the spectator entry packet on.
Packets from_entry(const Packets& seen) {
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] == "09 FF 01 01") return Packets(seen.begin() + static_cast<std::ptrdiff_t>(i), seen.end());
  }
  return {};
}

bool has_state_broadcast(const Packets& seen) {
  for (const std::string& p : seen) {
    if (p.rfind("F0 E7", 0) == 0) return true;
  }
  return false;
}

class Spectators : public battle_test::OnlineBattle {
 protected:
  static void ask(test_support::ProtocolClient& client, std::int32_t target) {
    ASSERT_TRUE(client.send_packet_hex("10 90 " + be32(target)));
  }
  static void leave(test_support::ProtocolClient& client) { ASSERT_TRUE(client.send_packet_hex("00 92")); }
  // A physical attack of the actor on a drawn target.
  static void act(test_support::ProtocolClient& client, std::int32_t actor) {
    ASSERT_TRUE(client.send_packet_hex("32 02 " + be32(actor) + " 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00"));
  }
};

class WatchedSide : public Spectators, public testing::WithParamInterface<int> {};

// The watcher sees the battle from the watched player's side, whichever side that is:
// side 1's section first, the watched side as its own (FD FB), live members only, then
// the current round; and from then on what that side hears, not what the other hears.
TEST_P(WatchedSide, AWatcherSeesTheBattleFromTheWatchedSide) {
  const int watched = GetParam();  // 0 fights on side 1, 1 on side 2
  auto& a = join(0);
  auto& b = join(1);
  auto& watcher = join(2);
  阵容成员记录 fallen = battle_test::monster(9);
  fallen.存活 = 0;
  const 阵容列表 one = battle_test::side({fighter(0)});
  const 阵容列表 two = battle_test::side({fighter(1), fallen});
  const std::int32_t index = fight(one, two);
  logic([&] {
    战斗记录 record;
    战斗表().取出成员组(index, record);
    record.回合 = 3;
    战斗表().取出成员组(index, record);
  });
  received(a);
  received(b);

  ask(watcher, id(watched));
  const Packets seen = received(watcher);
  EXPECT_TRUE(has_state_broadcast(seen));
  发送缓冲 expected;
  快速_进入战斗(expected, true);
  快速_组合阵容(expected, one, watched == 0 ? 0 : 1, true);
  快速_组合阵容(expected, two, watched == 0 ? 1 : 0, true);
  快速_回合标志(expected, 3);
  const Packets shown = from_entry(seen);
  EXPECT_EQ(shown, battle_test::payloads(expected));
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.back(), "B0 55 00 03 01");
  std::vector<std::string> sections;
  for (const std::string& p : shown) {
    if (p.rfind("FD F", 0) == 0) sections.push_back(p.substr(0, 8));
    EXPECT_EQ(p.find(be32(10009)), std::string::npos) << "the fallen monster is shown: " << p;
  }
  EXPECT_EQ(sections, watched == 0 ? (std::vector<std::string>{"FD FB 01", "FD F9 01"})
                                   : (std::vector<std::string>{"FD F9 01", "FD FB 01"}));
  EXPECT_EQ(state(2).观战索引, index);
  EXPECT_EQ(state(2).观战中, 1);

  // The other side's notice does not reach the watcher; the watched side's notice and
  // its round script do.
  auto& mine = watched == 0 ? a : b;
  auto& theirs = watched == 0 ? b : a;
  act(theirs, id(1 - watched));
  EXPECT_TRUE(sent_nothing(watcher));
  act(mine, id(watched));
  const Packets round = received(watcher);
  ASSERT_FALSE(round.empty());
  EXPECT_EQ(round.front(), "2D C1 " + be32(id(watched)) + " 00 00");
  auto has = [&](const std::string& packet) { return std::find(round.begin(), round.end(), packet) != round.end(); };
  EXPECT_TRUE(has("AA 21 " + be32(id(watched))));
  EXPECT_FALSE(has("AA 21 " + be32(id(1 - watched))));
}

INSTANTIATE_TEST_SUITE_P(BothSides, WatchedSide, testing::Values(0, 1));

TEST_F(Spectators, RefusedRequestsChangeNothing) {
  auto& a = join(0);
  auto& b = join(1);
  auto& idle = join(2);
  auto& arena = join(3);
  auto& watcher = join(4);
  auto& busy_watcher = join(5);
  join(6);
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({fighter(1)}));
  fight(battle_test::side({fighter(3)}), battle_test::side({battle_test::monster(1)}));
  place(3, k试道场地图);
  ask(busy_watcher, id(0));
  for (auto* c : {&a, &b, &idle, &arena, &watcher, &busy_watcher}) received(*c);

  struct Case {
    const char* name;
    test_support::ProtocolClient* from;
    std::int32_t target;
    const char* reply;  // nullptr: nothing at all
  };
  const Case cases[] = {
      {"target offline", &watcher, id(9), "对方以下线"},
      {"target on the tournament ground, fighting", &watcher, id(3), "#R试道场无法观战"},
      {"target in no battle", &watcher, id(6), "对方未在战斗中"},
      {"requester fights", &a, id(1), nullptr},
      {"requester already watches", &busy_watcher, id(1), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ask(*c.from, c.target);
    if (c.reply != nullptr) {
      EXPECT_EQ(received(*c.from), Packets{tip(c.reply)});
    } else {
      EXPECT_TRUE(sent_nothing(*c.from));
    }
  }
  EXPECT_EQ(state(4).观战索引, 0);
  EXPECT_EQ(state(0).观战索引, 0);
  EXPECT_EQ(state(5).观战索引, index);
  const auto [one, two] = watchers(index);
  EXPECT_EQ(one, std::set<net::ConnectionId>{connection(5)});
  EXPECT_TRUE(two.empty());
}

// 0092 closes the view: the watcher leaves the table, its state words are cleared, it
// gets the end packet and is shown on its map again, and hears no more of the battle. A
// client that watches nothing gets the same end packet and broadcast.
TEST_F(Spectators, LeavingByCommandEndsTheView) {
  auto& a = join(0);
  join(1);
  auto& watcher = join(2);
  auto& nobody = join(3);
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({fighter(1)}));
  ask(watcher, id(0));
  received(watcher);
  received(a);

  for (auto* client : {&watcher, &nobody}) {
    leave(*client);
    const Packets seen = received(*client);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), kEnd);
    EXPECT_TRUE(has_state_broadcast(seen));
  }
  EXPECT_EQ(state(2), 状态记录{});
  EXPECT_EQ(watchers(index).first, std::set<net::ConnectionId>{});
  act(a, id(0));
  EXPECT_FALSE(received(a).empty());
  EXPECT_TRUE(sent_nothing(watcher));
}

// The other leaving paths: the auto switch of a watcher, the end of every fighter's part
// in the battle, and a logout, which leaves no table holding the session.
TEST_F(Spectators, EveryLeavingPathClearsTheWatcher) {
  auto& w1 = join(2);
  auto& w2 = join(3);
  auto& w3 = join(4);
  join(0);
  join(1);
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({fighter(1)}));
  ask(w1, id(0));
  ask(w2, id(1));
  ask(w3, id(1));
  for (auto* c : {&w1, &w2, &w3}) received(*c);

  // The switch packet of a watcher ends its watching and switches nothing.
  ASSERT_TRUE(w1.send_packet_hex("F9 08 00 25 " + battle_test::gbk_text("1")));
  Packets seen = received(w1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), kEnd);
  EXPECT_EQ(state(2), 状态记录{});
  EXPECT_EQ(cached(id(2), "角色").integer("自动战斗开关"), 0);

  // A logout leaves the tables.
  const net::ConnectionId gone = connection(4);
  logic([&] { 客户表().客户下线(gone); });
  EXPECT_EQ(watchers(index).second, std::set<net::ConnectionId>{connection(3)});

  // Once no fighter is left in the battle, its watchers are let go.
  logic([&] {
    战斗表().清理战斗(connection(0));
    战斗表().清理战斗(connection(1));
  });
  seen = received(w2);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), kEnd);
  EXPECT_EQ(state(3), 状态记录{});
  EXPECT_EQ(watchers(index), (std::pair<std::set<net::ConnectionId>, std::set<net::ConnectionId>>{}));
}

}  // namespace spectators_test
