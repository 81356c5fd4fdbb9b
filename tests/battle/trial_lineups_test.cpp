// The enemy line-ups of the Eight Immortals' trials, the dungeons, the 元婴 and 地劫
// trials and the artefact task's fights, as the kind texts of the PVE entry reach them.
#include "battle/lineups/trial_lineups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/lineups/lineup_helpers.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/lineups/monster_lookups.h"
#include "battle/portrait.h"
#include "items/suit.h"
#include "lineup_builders.h"

namespace {

using battle_test::kEnemyPlaces;
using battle_test::lead;
using battle_test::times;
using Strings = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;

using TrialLineups = battle_test::LineupBuilders;

// Each stage: its name, face and count; the leader at L + 20, the stage text (or the
// immortal's fixed monster) as attribute kind, schools 0 to 5.
TEST_F(TrialLineups, EachImmortalsStageBringsItsMonsters) {
  const struct {
    const char* kind;
    std::size_t count;
    const char* name;
    std::int32_t icon;
    const char* attributes;
  } rows[] = {
      {"【八仙】吕洞宾-瑶池仙子", 3, "瑶池仙子", 6137, "瑶池仙子"},
      {"【八仙】吕洞宾-穿山甲", 1, "穿山甲", 6260, "穿山甲"},
      {"【八仙】吕洞宾-无名", 0, "", 0, ""},
      {"【八仙】张果老-金灵龙", 3, "金灵龙", 6127, "金灵龙"},
      {"【八仙】张果老-邪冥妖王", 1, "邪冥妖王", 6227, "邪冥妖王"},
      {"【八仙】张果老-银灵龙", 0, "", 0, ""},
      // 何仙姑's armoured beast is the immortal 吕洞宾 himself.
      {"【八仙】何仙姑-穿山魔甲", 1, "吕洞宾", 20006, "穿山魔甲"},
      {"【八仙】何仙姑-家仆", 1, "上古穿山甲", 6249, "家仆"},
      {"【八仙】何仙姑-无名", 1, "", 0, "无名"},
      {"【八仙】曹国舅-蛟龙族长", 3, "蛟龙族长", 6190, "蛟龙族长"},
      {"【八仙】曹国舅-蛟龙", 3, "蛟龙", 6162, "蛟龙"},
      {"【八仙】曹国舅-无名", 3, "", 0, "无名"},
      {"【八仙】蓝采和-蓝采和", 2, "附体恶灵", 6228, "蓝采和"},
      {"【八仙】蓝采和-阎王爷", 2, "阎王爷", 20051, "阎王爷"},
      {"【八仙】蓝采和-无名", 2, "", 0, "无名"},
      {"【八仙】韩湘子-任意", 2, "心魔", 7008, "心魔"},
      {"【八仙】汉钟离-任意", 3, "噬魂魔", 6229, "噬魂魔"},
      {"【八仙】铁拐李-任意", 5, "兽妖大王", 6189, "兽妖大王"},
      {"【八仙】八仙过海-任意", 1, "东海龙王", 6079, "东海龙王"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    core::random::script({0, 5, 0, 5, 0});
    const 阵容列表 side = build(r.kind, 60);
    ASSERT_EQ(side.size(), r.count);
    EXPECT_EQ(names(side), times<std::string>(r.count, r.name));
    EXPECT_EQ(icons(side), times(r.count, r.icon));
    if (r.count == 0) continue;
    EXPECT_EQ(levels(side), lead(80, r.count, 60));
    EXPECT_EQ(places(side), Ints(kEnemyPlaces.begin(), kEnemyPlaces.begin() + static_cast<long>(r.count)));
    for (std::size_t i = 0; i < side.size(); ++i) {
      EXPECT_EQ(side[i].成员ID, 10001 + static_cast<std::int32_t>(i));
      EXPECT_EQ(side[i].门派, i % 2 == 0 ? 0 : 5);
      EXPECT_EQ(side[i].道行, 1'104'000);
      EXPECT_EQ(side[i].属性, 计算怪物属性(side[i].等级, r.attributes));
      EXPECT_EQ(side[i].法宝, "");
    }
  }
}

TEST_F(TrialLineups, DungeonStagesOfOneKind) {
  const struct {
    const char* kind;
    std::size_t count;
    const char* name;
    std::int32_t icon;
    Ints places;
    std::int32_t tao;
  } rows[] = {
      {"【副本】黑风洞-二当家", 10, "二当家", 6201, kEnemyPlaces, 552'000},
      // The wolf king and his mate stand one behind the other.
      {"【副本】黑风洞-妖狼王", 2, "妖狼王", 6257, {3, 8}, 552'000},
      {"【副本】黑风洞-三当家", 0, "", 0, {}, 0},
      {"【副本】兰若寺-姥姥", 10, "姥姥", 6241, kEnemyPlaces, 1'104'000},
      {"【副本】兰若寺-无名", 0, "", 0, {}, 0},
      {"【副本】烈火涧-上古云兽", 10, "上古云兽", 6174, kEnemyPlaces, 1'472'000},
      {"【副本】烈火涧-无名", 10, "", 0, kEnemyPlaces, 1'472'000},
      {"【副本】飘渺仙府-武痴", 10, "武痴", 20037, kEnemyPlaces, 1'472'000},
      {"【副本】飘渺仙府-无名", 0, "", 0, {}, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    const 阵容列表 side = build(r.kind, 40);
    ASSERT_EQ(side.size(), r.count);
    EXPECT_EQ(names(side), times<std::string>(r.count, r.name));
    EXPECT_EQ(icons(side), times(r.count, r.icon));
    EXPECT_EQ(places(side), r.places);
    if (r.count == 0) continue;
    EXPECT_EQ(levels(side), lead(60, r.count, 40));
    const std::string stage = r.kind + std::string(r.kind).rfind('-') + 1;
    for (const 阵容成员记录& m : side) {
      EXPECT_EQ(m.道行, r.tao);
      EXPECT_EQ(m.属性, 计算怪物属性(m.等级, stage));
    }
  }
}

// A boss trio at L + 30 with seven minions at L, each minion with one of four faces.
TEST_F(TrialLineups, BossTriosLeadSevenMinions) {
  const struct {
    const char* kind;
    Strings three;
    Ints faces;
    const char* minion;
    Ints minion_faces;
  } rows[] = {
      {"【副本】兰若寺-黑山老妖", {"黑山老妖", "黑山牛妖", "狗头军师"}, {6258, 6147, 6151}, "小妖", {6205, 6204, 6049, 6148}},
      {"【副本】烈火涧-赤焰兽", {"赤焰兽", "火蛇", "火蛇"}, {6260, 6102, 6102}, "小妖", {6102, 6102, 6102, 6102}},
      {"【副本】飘渺仙府-飘渺府主", {"飘渺府主", "飘渺府主", "飘渺府主"}, {20008, 20059, 20059}, "飘渺府主",
       {20036, 20063, 31060, 51521}},
      // 双面鬼's minions are the master's shades too.
      {"【副本】飘渺仙府-双面鬼", {"双面鬼", "双面鬼", "双面鬼"}, {20059, 20059, 20059}, "飘渺府主",
       {20059, 20058, 20058, 20058}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    // The three draw their school; each minion its face, then its school.
    core::random::script({1, 1, 1, 1, 1, 2, 1, 3, 1, 4, 1, 1, 1, 2, 1, 3, 1});
    const 阵容列表 side = build(r.kind, 50);
    Strings want = r.three;
    want.resize(10, r.minion);
    EXPECT_EQ(names(side), want);
    Ints faces = r.faces;
    for (std::size_t n : {0, 1, 2, 3, 0, 1, 2}) faces.push_back(r.minion_faces[n]);
    EXPECT_EQ(icons(side), faces);
    EXPECT_EQ(levels(side), (Ints{80, 80, 80, 50, 50, 50, 50, 50, 50, 50}));
    EXPECT_EQ(places(side), kEnemyPlaces);
    EXPECT_EQ(schools(side), times(10, 1));
  }
}

// 元婴 and 地劫: ten of the trial named by the whole kind, never below level 80; 地劫 is
// given level 0 and so always fights at 80.
TEST_F(TrialLineups, TrialsAreNeverBelowLevelEighty) {
  const struct {
    const char* kind;
    std::int32_t L;
    std::int32_t level;
    const char* leader;
    std::int32_t leader_icon;
    const char* follower;
    std::int32_t follower_icon;
  } rows[] = {
      {"元婴2", 50, 80, "冰晶龙鳞兽王", 6162, "冰晶龙鳞兽", 6162},
      {"元婴3", 95, 95, "雪狐之王", 6271, "雪狐", 6271},
      {"【仙】元婴9", 95, 95, "", 0, "", 0},
      {"开启地劫", 120, 80, "南华真人", 6063, "地劫妖王", 6227},
      {"挑战地劫三", 40, 80, "三劫鱻", 6247, "三劫鱻", 6247},
      {"挑战地劫十", 150, 80, "十劫赑", 6243, "十劫赑", 6243},
      {"挑战地劫零", 150, 80, "", 0, "", 0},
  };
  core::random::fix_counter(12345);
  const std::int32_t school = 取快速随机数(1, 5);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    std::vector<std::int32_t> weapons;
    for (std::int32_t i = 0; i < 10; ++i) weapons.push_back(i % 7 + 1);
    core::random::script(weapons);
    const 阵容列表 side = build(r.kind, r.L);
    EXPECT_EQ(names(side), lead<std::string>(r.leader, 10, r.follower));
    EXPECT_EQ(icons(side), lead(r.leader_icon, 10, r.follower_icon));
    EXPECT_EQ(levels(side), times(10, r.level));
    EXPECT_EQ(places(side), kEnemyPlaces);
    EXPECT_EQ(schools(side), times(10, school));
    const Strings seven{"混元金斗", "番天印", "九龙神火罩", "定海珠", "金蛟剪", "阴阳镜", "卸甲金葫"};
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& m = side[i];
      EXPECT_EQ(m.法宝, seven[i % 7]);
      EXPECT_EQ(m.道行, 0);
      EXPECT_EQ(m.属性, 计算怪物属性(r.level, ""));
      EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 10, .物理连击率 = 10, .物理连击次 = 2}));
      EXPECT_EQ(m.武器外观 + m.时装 + m.套装, 0);
    }
  }
}

TEST_F(TrialLineups, ArtefactBeastsAndTheEasternFive) {
  const 阵容列表 five = build("【法宝任务】-东海五怪", 60);
  EXPECT_EQ(names(five), (Strings{"龙宫侍女", "斩浪大将", "卷涛元帅", "冰鳞珍兽", "东海游龙"}));
  EXPECT_EQ(icons(five), (Ints{6173, 6164, 6163, 6162, 6119}));
  EXPECT_EQ(levels(five), lead(80, 5, 60));
  const 阵容列表 tortoise = build("【法宝任务】-玄武", 60);
  EXPECT_EQ(names(tortoise), lead<std::string>("玄武", 10, "灵龟"));
  EXPECT_EQ(icons(tortoise), lead(6191, 10, 6126));
  EXPECT_EQ(levels(tortoise), lead(80, 10, 60));
  for (const 阵容成员记录& m : tortoise) {
    EXPECT_EQ(m.道行, 1'472'000);
    EXPECT_EQ(m.属性, 计算怪物属性(m.等级, ""));
  }
  EXPECT_TRUE(build("【法宝任务】-麒麟", 60).empty());
}

// The 仙魄 leader looks like a player of a drawn sex and school, at the side's level held
// at 120 (no + 20), with the weapon of that level's tens; the nine after him show his
// weapon, suit and stand.
TEST_F(TrialLineups, TheSoulLeaderLooksLikeAPlayerAndLendsHisLooks) {
  // A weapon of school 3 at each level the fight may look up.
  ASSERT_TRUE(test_support::set_table("装备配置", R"({"a":{"index":"武器","level":40,"phase":"水","icon":3040},)"
                                                  R"("b":{"index":"武器","level":120,"phase":"水","icon":3120}})"));
  for (const auto& [L, level, weapon] : {std::tuple{135, 120, 3120}, {47, 47, 3040}}) {
    SCOPED_TRACE(L);
    // Sex 2, school 3, stand kind 4; then each follower's school.
    core::random::script({2, 3, 4, 0, 1, 2, 3, 4, 5, 0, 1, 2});
    const 阵容列表 side = build("【法宝任务】-仙魄", L);
    ASSERT_EQ(side.size(), 10u);
    EXPECT_EQ(names(side), times<std::string>(10, "仙魄"));
    EXPECT_EQ(icons(side), lead(取头像(3, 2), 10, 6227));
    EXPECT_EQ(levels(side), times(10, level));
    EXPECT_EQ(schools(side), (Ints{3, 0, 1, 2, 3, 4, 5, 0, 1, 2}));
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& m = side[i];
      EXPECT_EQ(m.武器外观, weapon);
      EXPECT_EQ(m.套装, 取套装外观(level, 2, 3));
      EXPECT_EQ(m.底座, 7004);
      EXPECT_EQ(m.属性, 计算怪物属性(level, i == 0 ? "天星" : ""));
      EXPECT_EQ(m.倒地消失, i == 0 ? 0 : 1);
      EXPECT_EQ(m.道行, 1'472'000);
    }
  }
}

}  // namespace
