// The random-encounter decision: whether a battle starts, who is on the walker's side,
// whom they meet; and the situation it is taken from, as the session and the data give it.
#include "world/encounter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "movement_fixture.h"

namespace {

// The first test feeds hand-built situations to 决定遇怪 and compares each decision field by field
// with an expected one, an empty optional meaning no battle. The builders start from one lone
// walker and change only what a case is about. The second test fills the client table, the
// document cache and the battle table, lets 取遇怪情形 read situations back from them, and passes two
// of the results on to 决定遇怪. Its work on the client and battle tables runs inside logic().
constexpr net::ConnectionId kWalker = 11;
constexpr net::ConnectionId kLeader = 12;
constexpr net::ConnectionId kOther = 13;

遇怪情形 walker_alone() {
  遇怪情形 s;
  s.连接 = kWalker;
  s.角色ID = 101;
  s.等级 = 40;
  s.地图名 = "揽仙镇";
  s.有野怪 = true;
  return s;
}

// The walker in a team of three led by kLeader (level 60); kOther is level 50.
遇怪情形 walker_in_team(bool away) {
  // Away, the list keeps the leader and kOther but not the walker. Present, the walker goes in
  // second, so the leader stays first and a case can tell the first listed connection from the
  // walker's own.
  遇怪情形 s = walker_alone();
  s.状态.在队伍 = 1;
  s.状态.是队员 = 1;
  s.队伍索引 = 5;
  s.暂离 = away;
  s.队员 = {{kLeader, 102, 1, 0, 60}, {kOther, 103, 0, 0, 50}};
  if (!away) s.队员.insert(s.队员.begin() + 1, 遇怪队员{kWalker, 101, 0, 0, 40});
  return s;
}

// The walker leads a team of two with kOther (level 50); away, its list holds kOther alone.
遇怪情形 walker_leading(bool away) {
  遇怪情形 s = walker_alone();
  s.状态.在队伍 = 1;
  s.状态.是队长 = 1;
  s.队伍索引 = 5;
  s.暂离 = away;
  s.队员 = {{kOther, 103, 0, 0, 50}};
  if (!away) s.队员.insert(s.队员.begin(), 遇怪队员{kWalker, 101, 1, 0, 40});
  return s;
}

template <class F>
遇怪情形 with(遇怪情形 s, F change) {
  // s arrives by value, so the change touches a copy made for one row.
  change(s);
  return s;
}

遇怪决定 battle(bool alone, std::vector<遇怪队员> side, net::ConnectionId registered, 遇怪敌方 enemy, std::int32_t level) {
  遇怪决定 d;
  d.单人 = alone;
  d.成员 = std::move(side);
  d.登记连接 = registered;
  d.敌方 = enemy;
  d.地图名 = "揽仙镇";
  d.最高等级 = level;
  // side has been moved from by now, so the count has to come from d.成员.
  d.玩家数 = static_cast<std::int32_t>(d.成员.size());
  return d;
}

struct DecisionCase {
  const char* name;
  遇怪情形 situation;
  std::optional<遇怪决定> decision;
};

// A lone walker carries 1 in the third field, as a leader does. The rows for a walker away from
// its team expect 0 there and 1 in the fourth field instead.
const 遇怪队员 kWalkerAlone{kWalker, 101, 1, 0, 40};

// The highest level is taken over the side that fights, not over the whole team: 60 for the walker
// (40) beside kLeader (60) and kOther (50), but 40 once the walker is away. In the level 0 row
// only 最高等级 rises to 1; the member entry keeps its 0.
const DecisionCase kDecisions[] = {
    {"a map without wild monsters", with(walker_alone(), [](遇怪情形& s) { s.有野怪 = false; }), std::nullopt},
    {"already in a battle", with(walker_alone(), [](遇怪情形& s) { s.战斗索引 = 7; }), std::nullopt},
    {"marked as fighting", with(walker_alone(), [](遇怪情形& s) { s.状态.在战斗 = 1; }), std::nullopt},
    {"alone: wild monsters of the map for one player", walker_alone(),
     battle(false, {kWalkerAlone}, kWalker, 遇怪敌方::巡逻, 40)},
    {"a member away from its team fights alone", walker_in_team(true),
     battle(true, {{kWalker, 101, 0, 1, 40}}, kWalker, 遇怪敌方::巡逻, 40)},
    {"a following member brings the present team, registered with the first listed", walker_in_team(false),
     battle(false, walker_in_team(false).队员, kLeader, 遇怪敌方::巡逻, 60)},
    {"the leader walking leads its team", walker_leading(false),
     battle(false, walker_leading(false).队员, kWalker, 遇怪敌方::巡逻, 50)},
    // Its members follow the team, not it: they are not brought in where they stand.
    {"a leader away from its team fights alone", walker_leading(true),
     battle(true, {{kWalker, 101, 0, 1, 40}}, kWalker, 遇怪敌方::巡逻, 40)},
    {"an escort alone meets robbers at its level", with(walker_alone(), [](遇怪情形& s) { s.押镖 = true; }),
     battle(false, {kWalkerAlone}, kWalker, 遇怪敌方::押镖, 40)},
    {"an escorting team meets robbers at its highest level",
     with(walker_in_team(false), [](遇怪情形& s) { s.押镖 = true; }),
     battle(false, walker_in_team(false).队员, kLeader, 遇怪敌方::押镖, 60)},
    {"a level below 1 counts as 1", with(walker_alone(), [](遇怪情形& s) { s.等级 = 0; }),
     battle(false, {{kWalker, 101, 1, 0, 0}}, kWalker, 遇怪敌方::巡逻, 1)},
    {"a team with nobody present", with(walker_in_team(false), [](遇怪情形& s) { s.队员.clear(); }), std::nullopt},
};

TEST(EncounterDecision, TakesItsSideAndEnemyFromTheSituation) {
  for (const DecisionCase& k : kDecisions) {
    SCOPED_TRACE(k.name);
    const std::optional<遇怪决定> decision = 决定遇怪(k.situation);
    ASSERT_EQ(decision.has_value(), k.decision.has_value());
    // The assertion above has matched the two, so here both are empty and there is nothing left to
    // compare.
    if (!decision) continue;
    EXPECT_EQ(decision->单人, k.decision->单人);
    EXPECT_EQ(decision->成员, k.decision->成员);
    EXPECT_EQ(decision->登记连接, k.decision->登记连接);
    EXPECT_EQ(decision->敌方, k.decision->敌方);
    EXPECT_EQ(decision->地图名, "揽仙镇");
    EXPECT_EQ(decision->最高等级, k.decision->最高等级);
    EXPECT_EQ(decision->玩家数, k.decision->玩家数);
    // Escort rows expect this same type; what sets robbers apart is 敌方 alone.
    EXPECT_EQ(decision->战斗类型, "巡逻");
  }
}

// ---- the situation of a session on the sample world

using world_test::MovementTest;

class EncounterSituation : public MovementTest {};

TEST_F(EncounterSituation, ComesFromTheSessionTheDocumentsAndTheSightings) {
  player(0, {10, 20, 0, k揽仙镇}, R"("等级":35)");
  cache(id(0), "任务", R"({"押送镖银":{"名字":"押送镖银"}})");
  player(1, {10, 20, 0, k揽仙镇}, R"("等级":70)");
  状态记录 fighting;
  fighting.在战斗 = 1;
  logic([&] {
    客户表().置状态(connection(1), fighting);
    战斗表() = 战斗类{};
    战斗表().创建();
    阵容成员记录 fighter;
    fighter.连接ID = connection(1);
    fighter.成员ID = id(1);
    fighter.类别 = k类别玩家;
    // A battle with empty sides takes the first place, so the fighter's own battle lands at index
    // 2, as checked on plain below. That keeps it distinct from the 0 of a session without a
    // battle.
    ASSERT_TRUE(战斗表().加入战斗(阵容列表{}, 阵容列表{}, 0, 0, "巡逻", 0));
    阵容列表 own;
    own.加入(fighter);
    ASSERT_TRUE(战斗表().加入战斗(own, 阵容列表{}, connection(1), 0, "巡逻", 0));
  });

  遇怪情形 escort, plain, town;
  logic([&] {
    escort = 取遇怪情形(connection(0), k揽仙镇);
    plain = 取遇怪情形(connection(1), k揽仙镇);
    town = 取遇怪情形(connection(0), k天墉城);
  });
  EXPECT_TRUE(escort.有野怪);
  EXPECT_EQ(escort.地图名, "揽仙镇");
  EXPECT_EQ(escort.角色ID, id(0));
  EXPECT_EQ(escort.等级, 35);
  EXPECT_TRUE(escort.押镖);
  EXPECT_EQ(escort.队伍索引, 0);

  EXPECT_FALSE(plain.押镖);
  EXPECT_EQ(plain.等级, 70);
  EXPECT_EQ(plain.状态.在战斗, 1);
  EXPECT_EQ(plain.战斗索引, 2);
  EXPECT_EQ(escort.战斗索引, 0);
  EXPECT_FALSE(决定遇怪(plain).has_value());

  // 天墉城 has no wild monsters: no battle, whatever else holds.
  EXPECT_EQ(town.地图名, "天墉城");
  EXPECT_FALSE(town.有野怪);
  EXPECT_FALSE(决定遇怪(town).has_value());
  // The table outlives this test, so the battles made here are dropped before another test can
  // meet them.
  logic([] { 战斗表() = 战斗类{}; });
}

}  // namespace
