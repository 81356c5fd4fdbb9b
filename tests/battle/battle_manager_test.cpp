// The battle manager: registration and its index rotation, the connection tables, the
// round's lease of a record, the copies, the clean-up and the end check.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle_fixture.h"

namespace {

using namespace battle_test;

class BattleRegistration : public BattleTest {};

// Indexes go round 1, 2, …, 10000, 1, …; an index whose battle still has a mapped
// connection is passed over, and with every one of them live the registration fails.
TEST_F(BattleRegistration, IndexesGoRoundPassingLiveBattles) {
  EXPECT_EQ(register_battle(side({player(11, 3001)}), side({monster(1)})), 1);
  EXPECT_EQ(register_battle(side({player(12, 3002)}), side({monster(1)})), 2);
  EXPECT_EQ(register_battle(side({member(k类别守护, 4001)}), side({monster(1)})), -1);  // index 3, nobody mapped
  EXPECT_TRUE(战斗表().清理战斗(11));
  for (std::int32_t i = 4; i <= 战斗类::k记录数; ++i) {
    ASSERT_EQ(register_battle(side({player(100 + i, 5000 + i)}), side({monster(1)})), i);
  }
  // Round again: 1 and 3 have nobody left, 2 is still fought.
  EXPECT_EQ(register_battle(side({player(21, 3021)}), side({monster(1)}), "第二轮"), 1);
  EXPECT_EQ(register_battle(side({player(23, 3023)}), side({monster(1)})), 3);

  // Every index live: refused, nothing mapped.
  EXPECT_FALSE(战斗表().加入战斗(side({player(30, 3030)}), side({monster(1)}), 30, 0, "巡逻", 0));
  EXPECT_EQ(战斗表().取索引(30), 0);

  // A battle whose last player went is the next one taken.
  EXPECT_TRUE(战斗表().清理战斗(107));
  EXPECT_EQ(register_battle(side({player(31, 3031)}), side({monster(1)})), 7);
}

// A battle's fighters stay while a player still fights it, and go with its last player:
// 10,000 finished battles must not hold their line-ups until their indexes come round.
TEST_F(BattleRegistration, FightersGoWithTheLastPlayer) {
  ASSERT_EQ(register_battle(side({player(11, 3001), player(12, 3002)}), side({monster(1), monster(2)})), 1);
  战斗记录 r;
  ASSERT_TRUE(战斗表().清理战斗(11));
  ASSERT_TRUE(战斗表().取成员(1, r));
  EXPECT_EQ(r.阵营1.size(), 2u);
  EXPECT_EQ(r.阵营2.size(), 2u);
  ASSERT_TRUE(战斗表().清理战斗(12));
  ASSERT_TRUE(战斗表().取成员(1, r));
  EXPECT_TRUE(r.阵营1.empty());
  EXPECT_TRUE(r.阵营2.empty());
}

TEST_F(BattleRegistration, ReusedRecordIsTheNewBattleOnly) {
  ASSERT_EQ(register_battle(side({player(11, 3001), member(k类别宠物, 7001)}), side({monster(1), monster(2)}),
                            "旧战斗", 55),
            1);
  // The old battle has a watcher and has run some rounds.
  战斗记录 lease;
  战斗表().取出成员组(1, lease);
  lease.观战1.insert(90);
  lease.观战2.insert(91);
  lease.回合 = 7;
  战斗表().取出成员组(1, lease);
  ASSERT_TRUE(战斗表().清理战斗(11));

  for (std::int32_t i = 2; i <= 战斗类::k记录数; ++i) ASSERT_TRUE(战斗表().加入战斗({}, {}, 0, 0, "空", 0));
  ASSERT_EQ(register_battle(side({player(12, 3002)}), side({monster(3)}), "新战斗", 66), 1);
  战斗记录 now;
  ASSERT_TRUE(战斗表().取成员(1, now));
  EXPECT_EQ(now.类型, "新战斗");
  EXPECT_EQ(now.战斗值, 66);
  EXPECT_EQ(now.回合, 1);
  EXPECT_EQ(now.队长1, 12u);
  EXPECT_EQ(now.队长2, 0u);
  ASSERT_EQ(now.阵营1.size(), 1u);
  EXPECT_EQ(now.阵营1[0].成员ID, 3002);
  ASSERT_EQ(now.阵营2.size(), 1u);
  EXPECT_EQ(now.阵营2[0].成员ID, 10003);
  EXPECT_TRUE(now.观战1.empty());
  EXPECT_TRUE(now.观战2.empty());
}

// Only players (kind 1) with a connection are mapped; every member is copied.
TEST_F(BattleRegistration, MapsThePlayersWithAConnection) {
  阵容成员记录 stray_pet = member(k类别宠物, 7001);
  stray_pet.连接ID = 23;
  const 阵容列表 own = side({player(21, 3001), stray_pet, member(k类别守护, 4001), player(0, 3002)});
  const 阵容列表 enemy = side({player(22, 3003), monster(1)});
  ASSERT_TRUE(战斗表().加入战斗(own, enemy, 21, 22, "切磋", 0));

  struct Case {
    net::ConnectionId connection;
    std::int32_t index, side;
  };
  for (const Case& c : {Case{21, 1, 1}, Case{22, 1, 2}, Case{23, 0, 0}, Case{0, 0, 0}, Case{24, 0, 0}}) {
    EXPECT_EQ(战斗表().取索引(c.connection), c.index) << c.connection;
    EXPECT_EQ(战斗表().取阵营(c.connection), c.side) << c.connection;
  }
  战斗记录 copy;
  ASSERT_TRUE(战斗表().取成员(1, copy));
  std::vector<std::int32_t> ids;
  for (std::int32_t s : {1, 2}) {
    for (const 阵容成员记录& m : copy.阵营(s)) ids.push_back(m.成员ID);
  }
  EXPECT_EQ(ids, (std::vector<std::int32_t>{3001, 7001, 4001, 3002, 3003, 10001}));
  EXPECT_EQ(copy.队长2, 22u);
}

TEST_F(BattleRegistration, AConnectionRegisteredAgainFightsInTheSecondBattleOnly) {
  ASSERT_EQ(register_battle(side({player(31, 3001)}), side({monster(1)})), 1);
  ASSERT_TRUE(战斗表().加入战斗(side({monster(2)}), side({player(31, 3001)}), 0, 31, "第二", 0));
  EXPECT_EQ(战斗表().取索引(31), 2);
  EXPECT_EQ(战斗表().取阵营(31), 2);
  // The first battle has no player left: its fighters are gone with it.
  战斗记录 first;
  ASSERT_TRUE(战斗表().取成员(1, first));
  EXPECT_TRUE(first.阵营1.empty());
  EXPECT_TRUE(first.阵营2.empty());

  // Cleaned once: out of its battle, which (its last player gone) keeps no fighters.
  EXPECT_TRUE(战斗表().清理战斗(31));
  EXPECT_FALSE(战斗表().清理战斗(31));
  EXPECT_EQ(战斗表().取索引(31), 0);
  EXPECT_EQ(战斗表().取阵营(31), 0);
  战斗记录 second;
  ASSERT_TRUE(战斗表().取成员(2, second));
  EXPECT_TRUE(second.阵营2.empty());
  EXPECT_FALSE(战斗表().清理战斗(77));
}

TEST_F(BattleRegistration, NothingBeforeTheManagerIsCreated) {
  战斗表() = 战斗类{};
  EXPECT_FALSE(战斗表().加入战斗(side({player(11, 3001)}), side({monster(1)}), 11, 0, "巡逻", 0));
  EXPECT_EQ(战斗表().取索引(11), 0);
}

// The round holds the record alone between 取出战斗 and 放回战斗; 取成员 hands out a copy of
// its own; a bad index changes nothing.
TEST_F(BattleRegistration, LeaseCopyAndBadIndexes) {
  ASSERT_EQ(register_battle(side({player(11, 3001)}), side({monster(1)}), "租借", 9), 1);
  战斗记录 round;
  战斗表().取出战斗(1, round);
  EXPECT_EQ(round.类型, "租借");
  战斗记录 during;
  ASSERT_TRUE(战斗表().取成员(1, during));
  EXPECT_EQ(during.类型, "");
  EXPECT_TRUE(during.阵营1.empty());
  round.回合 = 2;
  战斗表().放回战斗(1, round, {}, {});
  EXPECT_EQ(round.类型, "");

  战斗记录 copy;
  ASSERT_TRUE(战斗表().取成员(1, copy));
  EXPECT_EQ(copy.回合, 2);
  copy.阵营1[0].名字 = "改";
  copy.阵营1[0].天书.set_int("//云体.灵气", 1);
  战斗记录 again;
  ASSERT_TRUE(战斗表().取成员(1, again));
  EXPECT_EQ(again.阵营1[0].名字, "玩家3001");
  EXPECT_TRUE(again.阵营1[0].天书.empty());

  for (std::int32_t bad : {0, 10001, -1}) {
    战斗记录 mine;
    mine.类型 = "我的";
    战斗表().取出战斗(bad, mine);
    战斗表().放回战斗(bad, mine, {}, {});
    战斗表().取出成员组(bad, mine);
    EXPECT_FALSE(战斗表().取成员(bad, mine));
    EXPECT_EQ(mine.类型, "我的") << bad;
    战斗表().战斗Send(bad, 1, {});
  }
  EXPECT_EQ(战斗表().取索引(11), 1);
  ASSERT_TRUE(战斗表().取成员(1, copy));
  EXPECT_EQ(copy.类型, "租借");
}

// ---- the end check

struct EndCase {
  const char* what;
  bool side1_down, side2_down, own_left, other_left;
  bool decided;
  net::ConnectionId winner, loser;  // the caller's 777 when not written
};

class EndCheck : public BattleTest {};

TEST_F(EndCheck, DecidesForTheConnection) {
  const EndCase cases[] = {
      {"side 2 down", false, true, false, false, true, 41, 0},
      {"side 1 down", true, false, false, false, true, 0, 41},
      {"both down: side 1 counts first", true, true, false, false, true, 0, 41},
      {"own player fled", false, false, true, false, true, 777, 41},
      {"a team mate fled", false, false, false, true, false, 777, 777},
      {"going on", false, false, false, false, false, 777, 777},
  };
  for (const EndCase& c : cases) {
    战斗表() = 战斗类{};
    战斗表().创建();
    阵容成员记录 own = player(41, 3001);
    阵容成员记录 mate = player(42, 3002);
    阵容成员记录 pet = member(k类别宠物, 7001);
    阵容成员记录 enemy = monster(1);
    if (c.side1_down) own.存活 = mate.存活 = pet.存活 = 0;
    if (c.side2_down) enemy.存活 = 0;
    if (c.own_left) own.离场 = 1;
    if (c.other_left) mate.离场 = 1;
    pet.离场 = 1;  // fallen and vanished long ago: listed, but no say
    pet.存活 = 0;
    ASSERT_TRUE(战斗表().加入战斗(side({own, mate, pet}), side({enemy, monster(2)}), 41, 0, "【抓鬼】为民除害", 88))
        << c.what;
    if (c.side2_down) {
      战斗记录 lease;
      战斗表().取出成员组(1, lease);
      lease.阵营2[1].存活 = 0;
      lease.阵营2[1].离场 = 1;
      lease.回合 = 5;
      战斗表().取出成员组(1, lease);
    }

    std::int32_t index = -1, value = -1, round = -1;
    net::ConnectionId winner = 777, loser = 777;
    std::string kind = "旧";
    std::vector<std::int32_t> left{99};
    EXPECT_EQ(战斗表().检测战斗(41, index, winner, loser, kind, value, round, left), c.decided) << c.what;
    EXPECT_EQ(index, 1) << c.what;
    EXPECT_EQ(winner, c.winner) << c.what;
    EXPECT_EQ(loser, c.loser) << c.what;
    EXPECT_EQ(kind, "【抓鬼】为民除害") << c.what;
    EXPECT_EQ(value, 88) << c.what;
    EXPECT_EQ(round, c.side2_down ? 5 : 1) << c.what;
    std::vector<std::int32_t> expected_left;
    if (c.own_left) expected_left.push_back(3001);
    if (c.other_left) expected_left.push_back(3002);
    expected_left.push_back(7001);
    if (c.side2_down) expected_left.push_back(10002);
    EXPECT_EQ(left, expected_left) << c.what;
  }
}

TEST_F(EndCheck, NoBattleIsDecidedWithNothingWritten) {
  ASSERT_EQ(register_battle(side({player(41, 3001)}), side({monster(1)})), 1);
  ASSERT_TRUE(战斗表().清理战斗(41));
  for (net::ConnectionId c : {41u, 0u, 55u}) {
    std::int32_t index = -1, value = -1, round = -1;
    net::ConnectionId winner = 777, loser = 777;
    std::string kind = "旧";
    std::vector<std::int32_t> left{99};
    EXPECT_TRUE(战斗表().检测战斗(c, index, winner, loser, kind, value, round, left));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(winner, 777u);
    EXPECT_EQ(loser, 777u);
    EXPECT_EQ(kind, "旧");
    EXPECT_EQ(value, -1);
    EXPECT_EQ(round, -1);
  }
}

}  // namespace
