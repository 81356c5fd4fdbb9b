// The enemy line-ups of the story, errand and daily fights. World monster 100001 is the
// villain "黑风寨主" (icon 6290), 100002 the wanted "悬赏大盗" (icon 6300); 100009 is not in
// the registry.
#include "battle/lineups/story_lineups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/lineups/monster_attributes.h"
#include "lineup_builders.h"

namespace {

using battle_test::kEnemyPlaces;
using battle_test::kFrontPlaces;
using battle_test::lead;
using battle_test::times;
using Strings = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;

class StoryLineups : public battle_test::LineupBuilders {
 protected:
  std::string monsters() const override {
    return R"({"100001":{"ID":100001,"名字":"黑风寨主","头像":6290,"等级":40,"地图":1000},)"
           R"("100002":{"ID":100002,"名字":"悬赏大盗","头像":6300,"等级":40,"地图":1000}})";
  }
};

TEST_F(StoryLineups, TheBeginnersRabbitIsOneWeakMemberInTheMiddle) {
  const 阵容列表 side = build("新手战斗", 90);
  ASSERT_EQ(side.size(), 1u);
  const 阵容成员记录& m = side[0];
  EXPECT_EQ(m.成员ID, 10000);
  EXPECT_EQ(m.站位, 3);
  EXPECT_EQ(m.名字, "兔子");
  EXPECT_EQ(m.头像, 6165);
  EXPECT_EQ(m.等级, 3);
  EXPECT_EQ(m.道行, 0);
  EXPECT_EQ(m.门派, 0);
  EXPECT_EQ(m.类别, k类别怪物);
  EXPECT_EQ(m.存活, 1);
  EXPECT_EQ(m.属性, (战斗属性记录{.气血 = 300, .最大气血 = 300, .速度 = 10, .防御 = 10, .物伤 = 100, .法伤 = 100}));
  EXPECT_EQ(m.几率, 战斗几率记录{});
  EXPECT_EQ(m.法宝, "");
}

// The story foes show a fixed or shifted level while fighting with level L's values (the
// robbers with the rabbit's set); schools from 0 to 5 and, without a face of their own,
// one of the robbers' two faces on an even chance.
TEST_F(StoryLineups, StoryFoesShowTheirLevelAndFightWithTheSidesValues) {
  const 战斗属性记录 rabbit{.气血 = 300, .最大气血 = 300, .速度 = 10, .防御 = 10, .物伤 = 100, .法伤 = 100};
  const struct {
    const char* kind;
    std::int32_t L;
    Strings names;
    Ints icons;
    std::int32_t shown;
    战斗属性记录 values;
  } rows[] = {
      {"教训强盗", 50, times<std::string>(3, "强盗"), {6201, 6202, 6201}, 6, rabbit},
      {"主线打劫", 50, times<std::string>(3, "强盗"), {6201, 6202, 6201}, 6, rabbit},
      {"助人为乐", 50, times<std::string>(3, "酗酒的暴徒"), {6201, 6202, 6201}, 6, 计算怪物属性(50, "白帮忙")},
      {"比试过招", 50, times<std::string>(5, "无名剑客"), times(5, 6231), 6, 计算怪物属性(50, "白帮忙2")},
      {"扫除妖魔A", 30, times<std::string>(5, "冤魂"), times(5, 6140), 10, 计算怪物属性(30, "白帮忙1")},
      {"扫除妖魔B", 30, times<std::string>(5, "愤怒的屈魂"), times(5, 6140), 40, 计算怪物属性(30, "")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    // Per member its school, then (robbers' faces) the even chance: 5000 is the first face.
    std::vector<std::int32_t> draws;
    for (std::size_t i = 0; i < r.names.size(); ++i) {
      draws.push_back(static_cast<std::int32_t>(5 - i));
      if (r.icons[0] == 6201) draws.push_back(i % 2 == 0 ? 5000 : 5001);
    }
    core::random::script(draws);
    const 阵容列表 side = build(r.kind, r.L);
    ASSERT_EQ(side.size(), r.names.size());
    EXPECT_EQ(names(side), r.names);
    EXPECT_EQ(icons(side), r.icons);
    EXPECT_EQ(places(side), Ints(kEnemyPlaces.begin(), kEnemyPlaces.begin() + static_cast<long>(side.size())));
    EXPECT_EQ(levels(side), times(side.size(), r.shown));
    for (std::size_t i = 0; i < side.size(); ++i) {
      EXPECT_EQ(side[i].成员ID, 10001 + static_cast<std::int32_t>(i));
      EXPECT_EQ(side[i].门派, 5 - static_cast<std::int32_t>(i));
      EXPECT_EQ(side[i].属性, r.values);
      EXPECT_EQ(side[i].道行, 0);
      EXPECT_EQ(side[i].几率, (战斗几率记录{.物理必杀率 = 30, .物理连击率 = 30, .物理连击次 = 0}));
      EXPECT_EQ(side[i].倒地消失, 1);
    }
  }
  阵容列表 none;
  生成阵容_扫除妖魔(30, none, "C");
  EXPECT_TRUE(none.empty());
}

// 除暴: the villain at L + 10 leads four followers, or seven to ten against a team of
// three or more; with the world monster gone he is "老大".
TEST_F(StoryLineups, TheVillainsGangGrowsWithTheTeam) {
  const struct {
    std::int32_t monster;
    std::int32_t team;
    std::vector<std::int32_t> draws;  // [count,] then per follower its name
    Strings names;
  } rows[] = {
      {100001, 2, {1, 2, 3, 4}, {"黑风寨主", "喽啰", "帮手", "小弟", "打手"}},
      {100001, 3, {8, 4, 4, 3, 3, 2, 2, 1}, {"黑风寨主", "打手", "打手", "小弟", "小弟", "帮手", "帮手", "喽啰"}},
      {100001, 5, {10, 1, 1, 1, 1, 1, 1, 1, 1, 1}, lead<std::string>("黑风寨主", 10, "喽啰")},
      {100009, 1, {1, 1, 1, 1}, lead<std::string>("老大", 5, "喽啰")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.monster) + " team " + std::to_string(r.team));
    // The count first, then per member: its name (followers), its school, its face.
    std::vector<std::int32_t> script;
    std::size_t next = 0;
    if (r.team > 2) script.push_back(r.draws[next++]);
    for (std::size_t i = 0; i < r.names.size(); ++i) {
      if (i > 0) script.push_back(r.draws[next++]);
      script.push_back(0);
      script.push_back(i == 0 ? 1 : 10000);
    }
    core::random::script(script);
    const 阵容列表 side = build("【除暴】为民除害", 40, r.monster, r.team);
    EXPECT_EQ(names(side), r.names);
    ASSERT_EQ(side.size(), r.names.size());
    EXPECT_EQ(levels(side), lead(50, side.size(), 40));
    EXPECT_EQ(icons(side), lead(6201, side.size(), 6202));
    EXPECT_EQ(places(side), Ints(kEnemyPlaces.begin(), kEnemyPlaces.begin() + static_cast<long>(side.size())));
    for (const 阵容成员记录& m : side) {
      EXPECT_EQ(m.道行, 38800);
      EXPECT_EQ(m.属性, 计算怪物属性(m.等级, "除暴"));
      EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3}));
    }
  }
}

// 修行: the god of the number at L + 20 with his school; four spirits whose name and face
// always come from one row. A number outside 1 to 5 brings nobody, so no fight starts.
TEST_F(StoryLineups, TheTrainingGodLeadsFourSpirits) {
  core::random::script({1, 2, 2, 3, 3, 4, 4, 5});  // per spirit: its row, its school
  const 阵容列表 side = build("【修行】3", 60);
  EXPECT_EQ(names(side), (Strings{"龙神", "震灵", "艮灵", "离灵", "爆灵"}));
  EXPECT_EQ(icons(side), (Ints{6234, 6215, 6215, 6215, 6214}));
  EXPECT_EQ(schools(side), (Ints{3, 2, 3, 4, 5}));
  EXPECT_EQ(levels(side), (Ints{80, 60, 60, 60, 60}));
  EXPECT_EQ(places(side), kFrontPlaces);
  for (const 阵容成员记录& m : side) {
    EXPECT_EQ(m.道行, 77600);
    EXPECT_EQ(m.属性, 计算怪物属性(60, "修行"));
  }
  for (const char* kind : {"【修行】0", "【修行】6", "【修行】"}) {
    EXPECT_TRUE(build(kind, 60).empty()) << kind;
  }
  core::random::script({1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(names(build("【修行】5", 60))[0], "山神");
}

// 悬赏: five copies of the wanted monster, the first at 3L, all with level L's values.
TEST_F(StoryLineups, TheWantedMonsterComesFiveTimes) {
  const 阵容列表 side = build("【悬赏】悬赏任务", 30, 100002);
  EXPECT_EQ(names(side), times<std::string>(5, "悬赏大盗"));
  EXPECT_EQ(icons(side), times(5, 6300));
  EXPECT_EQ(levels(side), lead(90, 5, 60));
  EXPECT_EQ(places(side), kFrontPlaces);
  for (const 阵容成员记录& m : side) {
    EXPECT_EQ(m.道行, 1'104'000);
    EXPECT_EQ(m.属性, 计算怪物属性(30, "特殊"));
    EXPECT_GE(m.门派, 1);
  }
  const 阵容列表 gone = build("【悬赏】悬赏任务", 30, 100009);
  EXPECT_EQ(names(gone), times<std::string>(5, ""));
  EXPECT_EQ(icons(gone), times(5, 0));
}

}  // namespace
