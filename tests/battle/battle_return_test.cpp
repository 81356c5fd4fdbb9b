// The report of a played-back round (22 04) and the flight request (02 06) over real
// sockets: the next round while the battle goes on, the end of a decided battle for each
// player and its watchers, the settlement rows the sparring kind runs, and a battle that
// ends undecided at round 100.
#include "battle/settlement/battle_return.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <cstdio>
#include <string>
#include <tuple>

#include "battle/auto_battle.h"
#include "battle/monsters/registry.h"
#include "battle/start_packets.h"
#include "character/document.h"
#include "core/time_helpers.h"
#include "net/tips.h"
#include "online_battle.h"
#include "support/concurrency.h"
#include "support/monster_registry.h"
#include "support/services.h"
#include "test_teams.h"
#include "world/frames.h"

namespace battle_return_test {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::Packets;

using battle_test::kEnd;
using battle_test::tip;
bool starts(const std::string& packet, const std::string& prefix) { return packet.rfind(prefix, 0) == 0; }
std::size_t count(const Packets& seen, const std::string& prefix) {
  return static_cast<std::size_t>(std::count_if(seen.begin(), seen.end(), [&](const std::string& p) { return starts(p, prefix); }));
}

class BattleReturn : public battle_test::OnlineBattle {
 protected:
  static void report(test_support::ProtocolClient& client) { ASSERT_TRUE(client.send_packet_hex("22 04")); }

  // Changes the battle's record in place.
  void edit(std::int32_t index, const std::function<void(战斗记录&)>& change) {
    logic([&] {
      战斗记录 record;
      战斗表().取出成员组(index, record);
      change(record);
      战斗表().取出成员组(index, record);
    });
  }
  static void flee(战斗记录& record, std::int32_t member) {
    for (int s : {1, 2}) {
      for (阵容成员记录& m : record.阵营(s)) {
        if (m.成员ID == member) m.存活 = 0, m.离场 = 1;
      }
    }
  }
  阵容成员记录 member(std::int32_t index, std::int32_t member_id) {
    战斗记录 record;
    logic([&] { 战斗表().取成员(index, record); });
    for (int s : {1, 2}) {
      for (const 阵容成员记录& m : record.阵营(s)) {
        if (m.成员ID == member_id) return m;
      }
    }
    return {};
  }
};

// Undecided: the player is told its switch, then the round marker and the control packet
// with the round; the round is open again (the timer armed anew).
TEST_F(BattleReturn, AnUndecidedRoundOpensTheNext) {
  at(2026, 12, 14, 20, 0, 0);
  auto& a = join(0);
  auto& b = join(1);
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({fighter(1)}));
  edit(index, [](战斗记录& r) { r.回合 = 99; });
  logic([&] { 战斗表().置待回放(index, true); });
  received(a);
  received(b);

  report(a);
  发送缓冲 expected;
  快速_回合标志(expected, 99);
  快速_战斗控制(expected, 99);
  const Packets next = battle_test::payloads(expected);
  EXPECT_EQ(next.at(0), "B0 55 00 63 01");
  EXPECT_EQ(next.at(1), "1D EB 00 00 00 00 00 00 00 19 01 FA 78 F4 00 63 " + be32(取时间戳()));
  EXPECT_EQ(received(a), (Packets{"FF F7 " + be32(id(0)) + " 00 01 01 33 01 00", next.at(0), next.at(1)}));
  logic([&] { EXPECT_FALSE(战斗表().待回放(index)); });
  EXPECT_TRUE(sent_nothing(b));
}

// A report never pushes the round's end back: the timer armed at the start runs its 24 s
// whatever a client reports, and after a resolution only the first report opens the next
// round; a team mate's later report leaves its timer running.
TEST_F(BattleReturn, ReportsNeverPushTheRoundTimerBack) {
  auto& a = join(0);
  auto& b = join(1);
  const std::int32_t first = fight(battle_test::side({fighter(0)}), battle_test::side({fighter(1)}));
  received(a);
  received(b);
  timers_.advance(15000ms);
  report(a);
  received(a);
  timers_.advance(9000ms);
  EXPECT_TRUE(test_support::eventually([&] { return round_of(first) == 2; })) << "24 s after the start";

  // A round both players played (the timed-out ones above now play automatically).
  auto& c = join(2);
  auto& d = join(3);
  const std::int32_t second = fight(battle_test::side({fighter(2)}), battle_test::side({fighter(3)}));
  for (auto [client, me, other] : {std::tuple{&c, 2, 3}, std::tuple{&d, 3, 2}}) {
    ASSERT_TRUE(client->send_packet_hex("32 02 " + be32(id(me)) + " " + be32(id(other)) +
                                        " 00 00 00 02 00 00 00 00 00 00 00 00"));
  }
  ASSERT_TRUE(test_support::eventually([&] { return round_of(second) == 2; }));
  received(c);
  received(d);
  report(c);
  received(c);
  timers_.advance(6000ms);
  report(d);
  received(d);
  timers_.advance(17999ms);
  EXPECT_EQ(round_of(second), 2);
  timers_.advance(1ms);
  EXPECT_TRUE(test_support::eventually([&] { return round_of(second) == 3; })) << "24 s after the first report";
}

// A side down (here: the sparring partner fled): each player is taken out (its state to
// its map and to itself, then the end packet), settled by its row, and restored; a
// watcher is let go once; a report after that, or from a client in no battle, gets
// nothing.
TEST_F(BattleReturn, ADecidedBattleEndsOnceForEachPlayer) {
  auto& a = join(0);
  auto& b = join(1);
  auto& watcher = join(2);
  auto& neighbour = join(3);
  place(3, 1000);  // on a's map
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({fighter(1)}));
  ASSERT_TRUE(watcher.send_packet_hex("10 90 " + be32(id(0))));
  received(watcher);  // watching before the flight, not after it
  edit(index, [&](战斗记录& r) { flee(r, id(1)); });
  for (auto* c : {&a, &b, &watcher, &neighbour}) received(*c);

  // The player stands on its map: it gets its state as one of the map, then again with
  // the end packet.
  report(a);
  const Packets seen_a = received(a);
  ASSERT_GE(seen_a.size(), 4u);
  EXPECT_TRUE(starts(seen_a[0], "F0 E7 " + be32(id(0))));
  EXPECT_EQ(seen_a[1], seen_a[0]);
  EXPECT_EQ(seen_a[2], kEnd);
  EXPECT_EQ(seen_a[3], tip("你在本次切磋中取得胜利!"));
  EXPECT_EQ(count(seen_a, "FF F7 " + be32(id(0)) + " 00 01 00 79 03"), 1u);  // the restores follow
  EXPECT_EQ(count(seen_a, "FF E7"), 1u);
  const Packets seen_neighbour = received(neighbour);
  EXPECT_EQ(seen_neighbour, Packets{seen_a[0]});
  const Packets seen_watcher = received(watcher);
  EXPECT_EQ(count(seen_watcher, kEnd), 1u);
  EXPECT_EQ(state(2), 状态记录{});
  EXPECT_EQ(state(0).在战斗, 0);

  report(b);
  const Packets seen_b = received(b);
  ASSERT_GE(seen_b.size(), 4u);
  EXPECT_TRUE(starts(seen_b[0], "F0 E7 " + be32(id(1))));
  EXPECT_EQ(seen_b[1], seen_b[0]);
  EXPECT_EQ(seen_b[2], kEnd);
  EXPECT_EQ(seen_b[3], tip("你在本次切磋中败北了!"));
  EXPECT_TRUE(sent_nothing(watcher));

  for (auto* c : {&a, &neighbour}) {
    report(*c);
    EXPECT_TRUE(sent_nothing(*c));
  }
}

// Round 100 undecided ends the battle for the player without a settlement: taken out and
// restored, no tip.
TEST_F(BattleReturn, RoundOneHundredEndsUndecided) {
  auto& a = join(0);
  join(1);
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({fighter(1)}));
  edit(index, [](战斗记录& r) { r.回合 = 100; });
  received(a);
  report(a);
  const Packets seen = received(a);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(starts(seen[0], "F0 E7"));
  EXPECT_EQ(seen[2], kEnd);
  EXPECT_EQ(count(seen, "1F E5"), 0u);
  EXPECT_EQ(count(seen, "FF F7 " + be32(id(0)) + " 00 01 00 79 03"), 1u);
  logic([&] { EXPECT_EQ(战斗表().取索引(connection(0)), 0); });
}

// A team member who fled while both sides still stand is only taken out and restored: his
// team's watcher stays, no loser row runs, and the world monster stays locked. When the
// team then falls, the first report frees the monster once.
TEST_F(BattleReturn, AFledMemberLeavesAloneAndTheLostMonsterIsFreedOnce) {
  auto services = test_support::services();
  ASSERT_TRUE(services);
  ASSERT_TRUE(怪物缓存().open("127.0.0.1", services->monster_cache_port));
  test_support::MonsterRegistryScope scope;
  test_support::lay_monsters(R"({"100001":{"地图":1000,"ID":100001,"名字":"海盗头目"}})");
  auto& a = join(0);
  auto& mate = join(1);
  auto& watcher = join(2);
  const std::int32_t index =
      fight(battle_test::side({fighter(0), fighter(1)}), battle_test::side({battle_test::monster(1)}), "海盗", 100001);
  logic([&] {  // the team's challenge
    ASSERT_TRUE(怪物注册表().锁定挑战(100001));
    战斗表().置锁定怪物(index, 100001);
  });
  ASSERT_TRUE(watcher.send_packet_hex("10 90 " + be32(id(1))));
  received(watcher);  // watching before the flight, not after it
  edit(index, [&](战斗记录& r) { flee(r, id(0)); });
  for (auto* c : {&a, &mate, &watcher}) received(*c);

  report(a);
  const Packets seen = received(a);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(starts(seen[0], "F0 E7"));
  EXPECT_EQ(seen[2], kEnd);
  EXPECT_EQ(count(seen, "FF F7 " + be32(id(0)) + " 00 01 00 79 03"), 1u);
  EXPECT_TRUE(sent_nothing(watcher));
  EXPECT_EQ(state(2).观战索引, index);
  logic([] { EXPECT_EQ(怪物注册表().检查状态(100001), 1); });

  // The mate falls: the battle is lost; the mate's report frees the monster.
  edit(index, [&](战斗记录& r) { r.阵营1[1].存活 = 0; });
  report(mate);
  received(mate);
  EXPECT_EQ(count(received(watcher), kEnd), 1u);
  logic([] { EXPECT_EQ(怪物注册表().检查状态(100001), 0); });
}

// The world monster a battle locked at its start, on the monster cache of the services.
class LockedMonster : public BattleReturn {
 protected:
  void SetUp() override {
    BattleReturn::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    services_ = test_support::services();
    ASSERT_TRUE(services_);
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", services_->monster_cache_port));
    scope_.emplace();
  }
  void TearDown() override {
    scope_.reset();
    BattleReturn::TearDown();
  }
  // Player i alone against the world monster 100001 (a pirate unless the members say
  // otherwise), which the battle locked (or not).
  std::int32_t pirate_fight(int i, bool locked, const std::string& kind = "海盗",
                            const std::string& members = R"("名字":"海盗","是否海盗":"真")") {
    test_support::lay_monsters(R"({"100001":{"地图":1000,"ID":100001,"等级":80,)" + members + "}}");
    const std::int32_t index =
        fight(battle_test::side({fighter(i)}), battle_test::side({battle_test::monster(1)}), kind, 100001);
    if (locked) {
      logic([&] {
        ASSERT_TRUE(怪物注册表().锁定挑战(100001));
        战斗表().置锁定怪物(index, 100001);
      });
    }
    return index;
  }
  static std::int32_t lock() {
    std::int32_t v = -1;
    logic([&] { v = 怪物注册表().检查状态(100001); });
    return v;
  }
  static bool stands() {
    bool v = false;
    logic([&] { v = 怪物注册表().取怪物(100001) != nullptr; });
    return v;
  }

  // L leads M and N (characters l, m, n) against the star 100001, which the battle locked;
  // the battle's index.
  std::int32_t team_star_fight(int l, int m, int n) {
    logic([&] { battle_test::make_team({id(l), id(m), id(n)}); });
    test_support::lay_monsters(R"({"100001":{"地图":1000,"ID":100001,"等级":80,"名字":"天魁星"}})");
    const std::int32_t index = fight(battle_test::side({fighter(l), fighter(m), fighter(n)}),
                                     battle_test::side({battle_test::monster(1)}), "【天地】天魁星", 100001);
    logic([&] {
      ASSERT_TRUE(怪物注册表().锁定挑战(100001));
      战斗表().置锁定怪物(index, 100001);
    });
    return index;
  }
  // The stars character i has been paid.
  std::int32_t stars(int i) {
    std::int32_t v = -1;
    logic([&] { v = 取角色(id(i)).integer("天星"); });
    return v;
  }

  decltype(test_support::services()) services_;
  std::optional<test_support::MonsterRegistryScope> scope_;
};

// Every kind fought under a monster's lock pays, and takes the monster off the map, only
// for the battle that took its lock: a battle registered under the kind and the monster's
// id without it is settled with nothing, and the monster stays. The bosses and stars pay
// a team only: their winner leads a team of one.
TEST_F(LockedMonster, OnlyTheBattleThatLockedTheMonsterIsPaid) {
  const auto tipped = [](const std::string& text) {
    return [text](BattleReturn&, const Packets& seen, std::int32_t) { return count(seen, tip(text)) == 1; };
  };
  const auto counted = [](const char* key) {
    return [key](BattleReturn&, const Packets&, std::int32_t player) {
      std::int32_t v = 0;
      logic([&] { v = 取角色(player).integer(key); });
      return v == 1;
    };
  };
  const struct {
    const char* kind;
    const char* monster;  // the record's members besides its id, map and level
    bool team;
    std::function<bool(BattleReturn&, const Packets&, std::int32_t)> paid;
  } kinds[] = {
      {"海盗", R"("名字":"海盗","是否海盗":"真")", false, tipped("你还未组队，无法获得奖励，道具等。。。")},
      {"战神", R"("名字":"战神")", false, tipped("你还未组队，无法获得奖励，道具等。。。")},
      {"元魔", R"("名字":"元魔")", false, tipped("获得元魔积分1分")},
      {"【天地】天魁星", R"("名字":"天魁星")", true, counted("天星")},
      {"【天地】地煞星", R"("名字":"地煞星")", true, counted("地星")},
      {"【野生BOSS】牛头怪", R"("名字":"牛头怪")", true, counted("百年BOSS")},
      {"【上古万年】上古妖王", R"("名字":"上古妖王")", true, counted("上古万年")},
  };
  test_support::ProtocolClient* players[] = {&join(0), &join(1)};
  logic([&] { battle_test::make_team({id(1)}); });
  for (const auto& k : kinds) {
    const int i = k.team ? 1 : 0;
    for (const bool locked : {false, true}) {
      SCOPED_TRACE(std::string(k.kind) + (locked ? " locked" : " not locked"));
      auto& a = *players[i];
      const std::int32_t index = pirate_fight(i, locked, k.kind, k.monster);
      edit(index, [](战斗记录& r) {
        for (阵容成员记录& m : r.阵营2) m.存活 = 0;
      });
      received(a);
      report(a);
      EXPECT_EQ(k.paid(*this, received(a), id(i)), locked);
      EXPECT_EQ(stands(), !locked);
    }
  }
}

// L leads M and N against a star under its lock; L flees, or logs out (M then leads), and
// M and N beat the star. The first report of a winner still in the battle (M's) pays
// the two of them once and takes the star off the map; N's report, and the fled L's,
// pay nothing more.
TEST_F(LockedMonster, ATeamWhoseLeaderLeftIsPaidOnceByItsFirstReport) {
  const struct {
    const char* what;
    bool logs_out;
  } cases[] = {{"the leader fled", false}, {"the leader logged out", true}};
  int first = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const int l = first, m = first + 1, n = first + 2;
    first += 3;
    auto& leader = join(l);
    auto& mate = join(m);
    auto& other = join(n);
    const std::int32_t index = team_star_fight(l, m, n);
    if (k.logs_out) {
      const net::ConnectionId gone = connection(l);
      logic([&] {
        状态记录 fighting = 客户表().取状态(gone);
        fighting.在战斗 = 1;
        客户表().置状态(gone, fighting);
      });
      leader.close();
      ASSERT_TRUE(test_support::eventually([&] {
        std::int32_t left = -1;
        logic([&] { left = 战斗表().取索引(gone); });
        return left == 0;
      }));
    } else {
      edit(index, [&](战斗记录& r) { flee(r, id(l)); });
    }
    edit(index, [](战斗记录& r) { r.阵营2[0].存活 = 0; });
    for (auto* c : {&mate, &other}) received(*c);

    report(mate);
    received(mate);
    EXPECT_EQ(stars(m), 1);
    EXPECT_EQ(stars(n), 1);
    EXPECT_FALSE(stands());
    report(other);
    received(other);
    if (!k.logs_out) {
      report(leader);
      received(leader);
      EXPECT_EQ(stars(l), 0);
    }
    EXPECT_EQ(stars(m), 1);
    EXPECT_EQ(stars(n), 1);
  }
}

// L leads M and N against a star under its lock; M leaves the team in the fight (00 1A),
// and may be invited into a team on its map and accept, or invite a player itself, then
// reports the win first. A fighter joins or founds no team before its fight is over, and
// a winner in no team is paid nothing: its report does not spend the team's pay, and L
// and N, who fought and stayed, are paid once by theirs.
TEST_F(LockedMonster, AWinnerWhoLeftItsTeamLeavesThePayToThoseStillInIt) {
  const auto name = [&](int i) { return world_test::text16("检" + std::to_string(id(i))); };
  enum class Then { nothing, accepts, invites };
  const struct {
    const char* what;
    Then then;
  } cases[] = {{"it leaves", Then::nothing},
               {"it leaves and accepts an invitation on its map", Then::accepts},
               {"it leaves and invites a player, which would found a team of its own", Then::invites}};
  int first = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const int l = first, m = first + 1, n = first + 2, host = first + 3;
    first += 4;
    auto& leader = join(l);
    auto& mate = join(m);
    auto& other = join(n);
    auto& inviter = join(host);
    place(host, 1000 + m);
    const std::int32_t index = team_star_fight(l, m, n);
    edit(index, [](战斗记录& r) { r.阵营2[0].存活 = 0; });
    ASSERT_TRUE(mate.send_packet_hex("00 1A"));
    received(mate);
    if (k.then == Then::accepts) {
      ASSERT_TRUE(inviter.send_packet_hex("10 3C " + name(m) + " " + be32(id(m)) + " " +
                                          world_test::text16("invite_join")));
      received(inviter);
      ASSERT_TRUE(mate.send_packet_hex("10 24 " + name(host) + " " + world_test::text16("invite_join")));
      EXPECT_EQ(count(received(mate), tip("还是专心战斗吧")), 1);
    } else if (k.then == Then::invites) {
      ASSERT_TRUE(mate.send_packet_hex("10 3C " + name(host) + " " + be32(id(host)) + " " +
                                       world_test::text16("invite_join")));
      EXPECT_EQ(count(received(mate), tip("战斗中无法组队!")), 1);
    }
    for (auto* c : {&leader, &other}) received(*c);

    report(mate);
    received(mate);
    EXPECT_EQ(stars(m), 0);
    report(leader);
    received(leader);
    EXPECT_EQ(stars(l), 1);
    EXPECT_EQ(stars(n), 1);
    EXPECT_FALSE(stands());
    report(other);
    received(other);
    EXPECT_EQ(stars(l), 1);
    EXPECT_EQ(stars(m), 0);
    EXPECT_EQ(stars(n), 1);
  }
}

// A monster that still stands is free again when its battle ends with no winner: a draw
// at the round limit, the last player's connection gone, a GM's removal of the player.
TEST_F(LockedMonster, AStandingMonsterIsFreedWhenItsBattleEndsWithoutAWinner) {
  {
    SCOPED_TRACE("a draw at round 100");
    auto& a = join(0);
    const std::int32_t index = pirate_fight(0, true);
    edit(index, [](战斗记录& r) { r.回合 = 100; });
    received(a);
    ASSERT_EQ(lock(), 1);
    report(a);
    received(a);
    EXPECT_EQ(lock(), 0);
  }
  {
    SCOPED_TRACE("the connection closes");
    auto& b = join(1);
    pirate_fight(1, true);
    const net::ConnectionId leaver = connection(1);
    logic([&] { 客户表().置状态(leaver, 状态记录{.在战斗 = 1}); });
    received(b);
    ASSERT_EQ(lock(), 1);
    b.close();
    EXPECT_TRUE(test_support::eventually([] { return lock() == 0; }));
  }
  {
    SCOPED_TRACE("a GM takes the player out");
    join(2);
    pirate_fight(2, true);
    ASSERT_EQ(lock(), 1);
    character(id(3));
    auto& gm = online(id(3), "", 1000);
    char hex_id[16];
    std::snprintf(hex_id, sizeof hex_id, "%X", static_cast<unsigned>(id(2)));
    ASSERT_TRUE(gm.send_packet_hex("D0 74 " + battle_test::gbk_text(hex_id)));
    EXPECT_TRUE(test_support::eventually([] { return lock() == 0; }));
  }
}

// 02 06 is the sender's flight: action 7 on itself, taken by the intake like any action;
// a logout in battle flees the same way.
TEST_F(BattleReturn, AFlightRequestIsAnActionOfKindSeven) {
  auto& a = join(0);
  auto& mate = join(1);
  join(2);
  const std::int32_t index = fight(battle_test::side({fighter(0), fighter(1), fighter(2)}),
                                   battle_test::side({battle_test::monster(1)}), "巡逻");
  received(a);
  received(mate);
  ASSERT_TRUE(a.send_packet_hex("02 06"));
  EXPECT_EQ(received(mate), Packets{"2D C1 " + be32(id(0)) + " 00 00"});
  阵容成员记录 m = member(index, id(0));
  EXPECT_EQ(m.动作类型, 7);
  EXPECT_EQ(m.目标ID, id(0));
  EXPECT_EQ(m.待出手, 1);

  // A 3202 as short as the flight's fields is a client's broken packet: dropped.
  ASSERT_TRUE(mate.send_packet_hex("32 02 " + be32(id(1)) + " " + be32(id(1)) + " 00 00 00 07 00 00 00 00"));
  EXPECT_TRUE(sent_nothing(mate));
  EXPECT_EQ(member(index, id(1)).待出手, 0);

  // Both logouts of a player in battle end in its flight.
  for (int i : {1, 2}) {
    const net::ConnectionId leaver = connection(i);
    logic([&] {
      客户表().置状态(leaver, 状态记录{.在战斗 = 1});
      if (i == 1) {
        客户表().客户下线(leaver);
      } else {
        客户表().掉线下线(leaver);
      }
    });
    EXPECT_EQ(member(index, id(i)).动作类型, 7) << i;
  }
}

// A won "帮派挑战" pays the round of the challenge held, then gives the next challenge.
TEST_F(BattleReturn, AWonGangChallengePaysItsRoundAndGivesTheNext) {
  auto& a = join(0, R"("等级":50,"帮派挑战":2)");
  cache(id(0), "任务", R"({"【日常挑战】":{"名字":"【日常挑战】","min":3,"对话":20946}})");
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({battle_test::monster(1)}), "帮派挑战");
  edit(index, [](战斗记录& r) {
    for (阵容成员记录& m : r.阵营2) m.存活 = 0;
  });
  received(a);
  report(a);
  received(a);
  const 配置表 character = cached(id(0), "角色");
  EXPECT_EQ(character.integer("帮派挑战"), 3);
  EXPECT_EQ(character.integer("帮贡"), 20);
  EXPECT_EQ(character.integer("帮派任务活跃度"), 1);
  EXPECT_EQ(cached(id(0), "任务").integer("//【日常挑战】.min"), 4);
}

}  // namespace battle_return_test
