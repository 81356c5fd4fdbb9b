// The actions the server chooses: the skill choice of monsters and fake players, the
// guardians', the monsters' and the fake players' choices, and the completion test that
// calls them. Random draws are scripted; the battles are registered in a fresh manager.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/action_intake.h"
#include "battle_fixture.h"
#include "core/random.h"
#include "support/sample_data.h"

namespace {

using namespace battle_test;

struct Choice {
  std::int32_t kind;
  std::int32_t skill;
  std::int32_t own_side;
};

Choice choose(std::int32_t school, std::int32_t level, std::int32_t mode, std::vector<std::int32_t> draws,
              Choice before = {0, 0, 0}, std::string_view name = "") {
  core::random::script(std::move(draws));
  Choice c = before;
  战斗类::怪物随机技能(school, level, mode, c.own_side, c.kind, c.skill, name);
  EXPECT_EQ(core::random::script_left(), 0u) << "draws left for " << name << " school " << school;
  core::random::reset();
  return c;
}

bool operator==(const Choice& a, const Choice& b) {
  return a.kind == b.kind && a.skill == b.skill && a.own_side == b.own_side;
}
std::ostream& operator<<(std::ostream& os, const Choice& c) {
  return os << "{kind " << c.kind << ", skill " << c.skill << ", own side " << c.own_side << "}";
}

TEST(MonsterSkillChoice, EachSchoolsLists) {
  struct Case {
    std::int32_t school;
    std::int32_t mode;
    std::vector<std::int32_t> draws;  // mode 3: the list draw first; then the position
    std::int32_t skill;
  };
  const Case cases[] = {
      {1, 0, {2}, 11},        {1, 0, {5}, 14},        {2, 0, {3}, 62},        {3, 0, {5}, 113},
      {4, 0, {4}, 163},       {5, 0, {4}, 213},       {5, 0, {5}, 210},       // school 5 ends 213, 210
      {1, 3, {250, 2}, 21},   {2, 3, {201, 5}, 74},   {3, 3, {300, 3}, 122},  {4, 3, {222, 4}, 173},
      {5, 3, {250, 5}, 224},  {1, 3, {1, 3}, 12},     {4, 3, {99, 2}, 161},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose(c.school, 60, c.mode, c.draws), (Choice{3, c.skill, 0})) << c.school << " " << c.skill;
  }
  // The support list sets the own-side target.
  const Case support[] = {{1, 3, {100, 2}, 31}, {2, 3, {150, 5}, 84}, {3, 3, {199, 4}, 133},
                          {4, 3, {120, 3}, 182}, {5, 3, {180, 2}, 231}};
  for (const Case& c : support) {
    EXPECT_EQ(choose(c.school, 60, c.mode, c.draws), (Choice{3, c.skill, 1})) << c.school << " " << c.skill;
  }
}

TEST(MonsterSkillChoice, PhysicalAttacksAndKeptWords) {
  struct Case {
    const char* what;
    std::int32_t school;
    std::int32_t level;
    std::int32_t mode;
    std::vector<std::int32_t> draws;
    Choice before;
    Choice after;
  };
  const Case cases[] = {
      {"entry 1 attacks physically and clears the flag", 1, 60, 0, {1}, {3, 77, 1}, {2, 0, 0}},
      {"a spell leaves the flag as it was", 1, 60, 0, {2}, {2, 0, 1}, {3, 11, 1}},
      {"a support draw then entry 1", 3, 60, 3, {150, 1}, {3, 77, 0}, {2, 0, 0}},
      {"the draw 200 keeps the skill word", 2, 60, 3, {200}, {3, 77, 1}, {3, 77, 1}},
      {"the draw 200 over a kept 0 attacks", 2, 60, 3, {200}, {3, 0, 1}, {2, 0, 0}},
      {"school 0", 0, 60, 0, {}, {3, 77, 1}, {2, 2, 0}},
      {"school 6", 6, 60, 3, {}, {3, 77, 1}, {2, 2, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(choose(c.school, c.level, c.mode, c.draws, c.before), c.after) << c.what;
}

// A boss's list replaces its school's first list; a position past it keeps the skill.
TEST(MonsterSkillChoice, BossListsReplaceTheFirstList) {
  struct Case {
    const char* name;
    std::int32_t position;
    Choice after;
  };
  const Choice kept{3, 77, 0};
  const Case cases[] = {
      {"黑熊妖皇", 3, {3, 900, 0}}, {"黑熊妖皇", 4, kept},         {"黑熊妖皇", 5, kept},
      {"魅影蝎后", 3, {3, 704, 0}}, {"血炼魔猪", 3, {3, 703, 0}}, {"赤血鬼猿", 3, {3, 702, 0}},
      {"七杀星君", 2, {3, 501, 0}}, {"七杀星君", 3, {3, 710, 0}}, {"九幽冥雀", 5, {3, 915, 0}},
      {"真武魔帝", 4, {3, 918, 0}}, {"真武魔帝", 5, kept},         {"东山邪灵", 3, {3, 919, 0}},
      {"杀戮魔皇", 4, {3, 920, 0}}, {"成天君", 1, {3, 501, 0}},   {"成天君", 3, {2, 0, 0}},
      {"钧天君", 2, {3, 907, 0}},   {"玄天君", 4, {3, 910, 0}},   {"变天君", 2, {3, 911, 0}},
      {"冥炎巨兽", 5, {3, 164, 0}}, {"冥炎巨兽 ", 5, {3, 14, 0}},  // a padded name is no boss
  };
  for (const Case& c : cases) EXPECT_EQ(choose(1, 60, 0, {c.position}, kept, c.name), c.after) << c.name;
  // The second and support lists stay the school's.
  EXPECT_EQ(choose(1, 60, 3, {250, 2}, kept, "黑熊妖皇"), (Choice{3, 21, 0}));
}

// Below level 60 the position is drawn from 1 to 4: the fifth entry never comes.
TEST(MonsterSkillChoice, LevelSixtyReachesTheFifthEntry) {
  core::random::reset();
  for (const std::int32_t level : {59, 60}) {
    std::set<std::int32_t> skills;
    for (int i = 0; i < 400; ++i) {
      std::int32_t own = 0, kind = 0, skill = 0;
      战斗类::怪物随机技能(1, level, 0, own, kind, skill, "");
      skills.insert(skill);
    }
    const std::set<std::int32_t> expected = level == 59 ? std::set<std::int32_t>{0, 11, 12, 13}
                                                          : std::set<std::int32_t>{0, 11, 12, 13, 14};
    EXPECT_EQ(skills, expected) << level;
  }
}

class ServerChoices : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ASSERT_TRUE(test_support::set_table("怪物出手配置", R"({"配置":{"总开关":0}})"));
  }
  void TearDown() override {
    core::random::reset();
    test_support::unload_table("怪物出手配置");
    BattleTest::TearDown();
  }

  static 阵容成员记录 guardian(std::int32_t id, std::int32_t school, std::int32_t level, std::int32_t support) {
    阵容成员记录 m = member(k类别守护, id);
    m.门派 = school;
    m.等级 = level;
    m.攻辅 = support;
    return m;
  }
  static 阵容成员记录 school_monster(std::int32_t i, std::int32_t position, std::int32_t school = 1) {
    阵容成员记录 m = monster(i);
    m.站位 = position;
    m.门派 = school;
    m.等级 = 60;
    return m;
  }
  // Registers the sides (no connection: nobody is mapped) and answers the index.
  static std::int32_t fight(const 阵容列表& own, const 阵容列表& enemy, std::string_view kind = "巡逻") {
    EXPECT_TRUE(战斗表().加入战斗(own, enemy, 0, 0, kind, 0));
    return 1;
  }
  static void set_round(std::int32_t index, std::int32_t round) {
    战斗记录 r;
    战斗表().取出成员组(index, r);
    r.回合 = round;
    战斗表().取出成员组(index, r);
  }
  static 阵容成员记录 at(std::int32_t index, int side, std::size_t i) {
    战斗记录 r;
    战斗表().取成员(index, r);
    return r.阵营(side)[i];
  }
  static std::string action(const 阵容成员记录& m) {
    return std::to_string(m.待出手) + " " + std::to_string(m.动作类型) + " " + std::to_string(m.动作参数) + " -> " +
           std::to_string(m.目标ID);
  }
};

// Round 1: every support guardian casts its support spell on its own side, no chance
// drawn. Levels 99 and 100 take the lower and the higher spells; a school outside 1..5
// keeps its skill word.
TEST_F(ServerChoices, GuardiansSupportInTheFirstRound) {
  阵容成员记录 keeps = guardian(4004, 0, 50, 1);
  keeps.动作参数 = 77;
  const 阵容列表 own = side({player(0, 3001), guardian(4001, 1, 99, 1), guardian(4002, 2, 100, 1),
                              guardian(4003, 3, 100, 0), keeps});
  fight(own, side({monster(1), monster(2)}));
  core::random::script({1, 2, 2, 5});  // the four targets
  战斗表().守护出手(1);
  EXPECT_EQ(core::random::script_left(), 0u);
  EXPECT_EQ(action(at(1, 1, 0)), "0 0 0 -> 0");  // the player is not the server's
  EXPECT_EQ(action(at(1, 1, 1)), "1 3 33 -> 3001");
  EXPECT_EQ(action(at(1, 1, 2)), "1 3 85 -> 4001");
  EXPECT_EQ(action(at(1, 1, 3)), "1 3 114 -> 10002");
  EXPECT_EQ(action(at(1, 1, 4)), "1 3 77 -> 4004");
}

// From round 2 a 50 % draw per member; once one succeeds it holds for the rest of the call.
TEST_F(ServerChoices, LaterRoundsDrawTheSupportRound) {
  const 阵容列表 own = side({guardian(4001, 1, 99, 1), guardian(4002, 4, 120, 1), guardian(4003, 5, 10, 0),
                              guardian(4004, 3, 99, 1)});
  fight(own, side({monster(1), monster(2)}));
  set_round(1, 2);
  // Each member: its chance draw (5000 and below succeed), then its target.
  core::random::script({5001, 2, 4999, 3, 10000, 1, 10000, 4});
  战斗表().守护出手(1);
  EXPECT_EQ(core::random::script_left(), 0u);
  EXPECT_EQ(action(at(1, 1, 0)), "1 3 13 -> 10002");  // failed: attacks
  EXPECT_EQ(action(at(1, 1, 1)), "1 3 185 -> 4003");  // succeeded
  EXPECT_EQ(action(at(1, 1, 2)), "1 3 501 -> 10001"); // an attacker attacks
  EXPECT_EQ(action(at(1, 1, 3)), "1 3 133 -> 4004");  // failed, but the round holds
}

// With the master switch off only positions 1 to 5 choose (twice, the second time from
// the first list); positions 6 to 10 keep kind and skill and only draw a target.
TEST_F(ServerChoices, MonstersBehindKeepTheirSkillWithTheSwitchOff) {
  阵容成员记录 behind = school_monster(2, 6);
  behind.动作类型 = 3;
  behind.动作参数 = 77;
  fight(side({player(0, 3001), player(0, 3002)}), side({school_monster(1, 3), behind}));
  for (const std::int32_t round : {1, 2}) {
    core::random::script({2, 3, 1, 2});  // front: two positions and a target; behind: a target
    战斗表().怪物出手(1);
    EXPECT_EQ(core::random::script_left(), 0u);
    EXPECT_EQ(action(at(1, 2, 0)), "1 3 12 -> 3001") << round;
    EXPECT_EQ(action(at(1, 2, 1)), "1 3 77 -> 3002") << round;
  }
}

// With the switch on every member chooses once, by the battle kind: a boss's name as the
// kind gives everyone its list, positions 6 to 10 included.
TEST_F(ServerChoices, MonstersChooseByTheBattleKindWithTheSwitchOn) {
  ASSERT_TRUE(test_support::set_table("怪物出手配置", R"({"配置":{"总开关":1}})"));
  fight(side({player(0, 3001)}), side({school_monster(1, 3), school_monster(2, 8)}), "黑熊妖皇");
  core::random::script({2, 1, 3, 1});
  战斗表().怪物出手(1);
  EXPECT_EQ(core::random::script_left(), 0u);
  EXPECT_EQ(action(at(1, 2, 0)), "1 3 501 -> 3001");
  EXPECT_EQ(action(at(1, 2, 1)), "1 3 900 -> 3001");
}

// In choice mode 3 the own-side target carries over: after a support draw the next
// monster, casting from its first list, also targets its own side; a physical attack
// clears it.
TEST_F(ServerChoices, TheOwnSideTargetCarriesToTheNextMonster) {
  ASSERT_TRUE(test_support::set_table("怪物出手配置", R"({"配置":{"总开关":1}})"));
  fight(side({player(0, 3001), player(0, 3002)}),
        side({school_monster(1, 1), school_monster(2, 2), school_monster(3, 3)}), "通天塔");
  core::random::script({150, 2, 3,    // support entry 2 on its own side, monster 3
                        50, 3, 1,     // first list entry 3, still its own side: monster 1
                        250, 1, 2});  // entry 1 attacks physically: the other side
  战斗表().怪物出手(1);
  EXPECT_EQ(core::random::script_left(), 0u);
  EXPECT_EQ(action(at(1, 2, 0)), "1 3 31 -> 10003");
  EXPECT_EQ(action(at(1, 2, 1)), "1 3 12 -> 10001");
  EXPECT_EQ(action(at(1, 2, 2)), "1 2 0 -> 3002");
}

// The fake players and their pets choose like monsters (mode 3 in front, mode 0 behind);
// the players and pets of the side keep what their clients gave.
TEST_F(ServerChoices, FakePlayersChooseAndPlayersKeepTheirActions) {
  阵容成员记录 acted = player(0, 3001);
  acted.待出手 = 1;
  acted.动作类型 = 2;
  acted.目标ID = 10001;
  阵容成员记录 fake = member(k类别守护, 1'500'000);
  fake.是否假人 = 1;
  fake.站位 = 2;
  fake.门派 = 2;
  fake.等级 = 80;
  阵容成员记录 fake_pet = fake;
  fake_pet.成员ID = 1'500'123;
  fake_pet.站位 = 7;
  fake_pet.倒地消失 = 1;
  fight(side({acted, fake, fake_pet}), side({monster(1), monster(2)}));
  core::random::script({250, 3, 2,  // the fake player: second list, entry 3, a target
                        4, 1});      // its pet behind: first list, entry 4, a target
  EXPECT_EQ(战斗表().假人出手(1), 3);
  EXPECT_EQ(core::random::script_left(), 0u);
  EXPECT_EQ(action(at(1, 1, 0)), "1 2 0 -> 10001");
  EXPECT_EQ(action(at(1, 1, 1)), "1 3 72 -> 10002");
  EXPECT_EQ(action(at(1, 1, 2)), "1 3 63 -> 10001");
}

// The completion test chooses the server's actions on the way, but a player who has not
// acted still keeps the round open; once it has, the monsters choose too.
TEST_F(ServerChoices, TheCompletionTestChoosesForTheServer) {
  fight(side({guardian(4001, 1, 99, 0), player(7, 3001)}), side({school_monster(1, 3)}));
  EXPECT_FALSE(战斗表().检测出手(1));
  EXPECT_EQ(at(1, 1, 0).待出手, 1);
  EXPECT_EQ(at(1, 2, 0).待出手, 0);
  战斗记录 r;
  战斗表().取出成员组(1, r);
  r.阵营1[1].待出手 = 1;
  战斗表().取出成员组(1, r);
  EXPECT_TRUE(战斗表().检测出手(1));
  EXPECT_EQ(at(1, 2, 0).待出手, 1);
  EXPECT_NE(at(1, 2, 0).目标ID, 0);
}

// The timer's forced round between two sides that each hold players beside server-acted
// members (a fake player on side 1, a guardian on side 2, as in a fight between teams):
// the players and the pet take the automatic action on the other side, the server's
// members choose, and the choices of the fake player and the guardian do not overwrite
// the players'. A bad index forces nothing.
TEST_F(ServerChoices, TheForcedRoundLeavesThePlayersTheirAutomaticAction) {
  阵容成员记录 fake = member(k类别守护, 1'500'000);
  fake.是否假人 = 1;
  fake.站位 = 2;
  fake.门派 = 3;
  fake.等级 = 70;
  阵容成员记录 pet = member(k类别宠物, 5001);
  pet.关联ID = 3001;
  pet.站位 = 6;
  阵容成员记录 acted = player(0, 3003);
  acted.待出手 = 1;
  acted.动作类型 = 3;
  acted.动作参数 = 15;
  acted.目标ID = 3001;
  // School and position would give the players a list entry if the server's choices
  // reached them: their automatic action (2 and 2) shows they did not.
  阵容成员记录 p1 = player(0, 3001), p2 = player(0, 3002);
  p1.门派 = p2.门派 = 1;
  p1.站位 = p2.站位 = 1;
  p1.等级 = p2.等级 = 60;
  const 阵容列表 own = side({p1, fake, pet});
  阵容成员记录 front = guardian(4001, 2, 100, 0);
  front.站位 = 2;
  const 阵容列表 other = side({p2, front, acted});
  fight(own, other);
  for (const std::int32_t bad : {0, -1, 战斗类::k记录数 + 1}) EXPECT_FALSE(战斗表().强制出手(bad)) << bad;
  EXPECT_EQ(at(1, 1, 0).待出手, 0);

  ASSERT_TRUE(战斗表().强制出手(1));
  const std::set<std::int32_t> side1{3001, 1'500'000, 5001}, side2{3002, 4001, 3003};
  for (std::size_t i : {0u, 2u}) {
    const 阵容成员记录 m = at(1, 1, i);
    EXPECT_EQ(action(m).substr(0, 6), "1 2 2 ") << m.成员ID;
    EXPECT_TRUE(side2.count(m.目标ID)) << m.成员ID;
  }
  const 阵容成员记录 opponent = at(1, 2, 0);
  EXPECT_EQ(action(opponent).substr(0, 6), "1 2 2 ");
  EXPECT_TRUE(side1.count(opponent.目标ID));
  EXPECT_EQ(action(at(1, 2, 2)), "1 3 15 -> 3001");  // acted before the timer: kept
  const 阵容成员记录 f = at(1, 1, 1);
  EXPECT_EQ(f.待出手, 1);
  EXPECT_TRUE(f.动作类型 == 2 || f.动作类型 == 3);
  EXPECT_TRUE(side2.count(f.目标ID));
  // The guardian of side 2 chooses as a monster does: a school-2 list entry, or a
  // physical attack.
  const 阵容成员记录 g = at(1, 2, 1);
  EXPECT_EQ(g.待出手, 1);
  EXPECT_TRUE(g.动作参数 == 0 || (g.动作参数 >= 61 && g.动作参数 <= 64)) << g.动作参数;
  EXPECT_TRUE(side1.count(g.目标ID) || side2.count(g.目标ID));
}

}  // namespace
