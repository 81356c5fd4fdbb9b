// The enemy line-ups of the world-monster and boss fights. The registry holds the star
// lords 100003 "天星" (level 69) and 100004 "地星" (level 70), and the ancient demons
// 100005 "上古妖王" (90), 100006 "万年老妖" (110) and 100007 "树妖" (50).
#include "battle/lineups/boss_lineups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/lineups/lineup_helpers.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/portrait.h"
#include "lineup_builders.h"

namespace {

using battle_test::kEnemyPlaces;
using battle_test::lead;
using battle_test::times;
using Strings = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;

const Strings kWeapons{"混元金斗", "番天印", "定海珠", "阴阳镜"};

class BossLineups : public battle_test::LineupBuilders {
 protected:
  std::string monsters() const override {
    return R"({"100003":{"ID":100003,"名字":"天星","等级":69,"地图":1000},)"
           R"("100004":{"ID":100004,"名字":"地星","等级":70,"地图":1000},)"
           R"("100005":{"ID":100005,"名字":"上古妖王","等级":90,"地图":1000},)"
           R"("100006":{"ID":100006,"名字":"万年老妖","等级":110,"地图":1000},)"
           R"("100007":{"ID":100007,"名字":"树妖","等级":50,"地图":1000}})";
  }
  void TearDown() override {
    test_support::unload_table("DIYboss");
    LineupBuilders::TearDown();
  }
};

// Pirates and war gods: the leader at 2L, nine at 1.5L, each with the values of its own
// level and name, so the configured "海盗头目" adds its extras.
TEST_F(BossLineups, PiratesAndWarGodsFollowTheSidesLevel) {
  const struct {
    const char* kind;
    std::int32_t L;
    Strings names;
    Ints icons;
    Ints levels;
    std::int32_t tao;
  } rows[] = {
      {"海盗", 45, lead<std::string>("海盗头目", 10, "海盗"), times(10, 6230), lead(90, 10, 67), 2500},
      {"战神", 100, lead<std::string>("战神", 10, "战将"), lead(6171, 10, 6223), lead(200, 10, 150), 1'000'000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    const 阵容列表 side = build(r.kind, r.L);
    EXPECT_EQ(names(side), r.names);
    EXPECT_EQ(icons(side), r.icons);
    EXPECT_EQ(levels(side), r.levels);
    EXPECT_EQ(places(side), kEnemyPlaces);
    for (const 阵容成员记录& m : side) {
      EXPECT_EQ(m.道行, r.tao);
      EXPECT_EQ(m.属性, 计算怪物属性(m.等级, m.名字));
      EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3, .破防率 = 30, .破防度 = 100}));
      EXPECT_LE(m.门派, 5);
    }
  }
  EXPECT_EQ(build("海盗", 45)[0].属性.气血, 计算配置怪物属性(90, {.附加气血 = 20000}).气血);
}

// A 天君 with his generals on the wings: no member 3 or 4, so places 2 and 4 stay empty.
TEST_F(BossLineups, TheHeavenlyLordLeavesAGapInHisLine) {
  for (const auto& [kind, icon] : {std::pair{"昊天君", 6410}, {"钧天君", 6418}, {"无名天君", 0}}) {
    SCOPED_TRACE(kind);
    std::vector<std::int32_t> draws;  // per member: school, weapon, weapon chance
    for (std::int32_t i = 0; i < 8; ++i) draws.insert(draws.end(), {i % 5 + 1, i % 4 + 1, i + 1});
    core::random::script(draws);
    const 阵容列表 side = build(kind, 100);
    EXPECT_EQ(ids(side), (Ints{10001, 10002, 10005, 10006, 10007, 10008, 10009, 10010}));
    EXPECT_EQ(places(side), (Ints{3, 1, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(names(side), (Strings{kind, "琼阵天将", "琼阵天将", "御阵天兵", "御阵天兵", "御阵天兵", "御阵天兵", "御阵天兵"}));
    EXPECT_EQ(levels(side), (Ints{600, 580, 580, 370, 370, 370, 370, 370}));
    EXPECT_EQ(icons(side), (Ints{icon, 6224, 6224, 6223, 6223, 6223, 6223, 6223}));
    ASSERT_EQ(side.size(), 8u);
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& m = side[i];
      EXPECT_EQ(m.道行, i == 0 ? 110'400'000 : 55'200'000);
      EXPECT_EQ(m.门派, static_cast<std::int32_t>(i % 5) + 1);
      EXPECT_EQ(m.法宝, kWeapons[i % 4]);
      EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3,
                                     .出法宝 = static_cast<float>(i + 1), .躲避率 = 10, .破防率 = 40, .破防度 = 100}));
      EXPECT_EQ(m.属性, 计算怪物属性(m.等级, m.名字));
    }
  }
}

TEST_F(BossLineups, SuperBossesBringTheirCompanions) {
  const 战斗几率记录 rates{.物理必杀率 = 30, .物理连击率 = 20, .物理连击次 = 3, .出法宝 = 10.0F, .破防率 = 30, .破防度 = 100};
  const struct {
    const char* kind;
    Strings names;
    Ints icons;
  } rows[] = {
      {"【超级】黑熊妖皇", {"黑熊妖皇", "黑熊元神", "黑熊元神", "黑熊元神"}, {6600, 6660, 6660, 6660}},
      {"【超级】东山邪灵", {"东山邪灵", "邪灵元神", "邪灵元神", "邪灵元神"}, {6612, 6674, 6674, 6674}},
      // A boss outside the table keeps its name; its companions have neither name nor face.
      {"【超级】无名妖", {"无名妖", "", "", ""}, {0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    const 阵容列表 side = build(r.kind, 100);
    EXPECT_EQ(names(side), r.names);
    EXPECT_EQ(icons(side), r.icons);
    EXPECT_EQ(places(side), (Ints{3, 8, 7, 9}));
    EXPECT_EQ(levels(side), (Ints{700, 680, 680, 680}));
    EXPECT_EQ(schools(side), times(4, 1));
    for (std::size_t i = 0; i < side.size(); ++i) {
      EXPECT_EQ(side[i].道行, i == 0 ? 73'400'000 : 36'700'000);
      EXPECT_EQ(side[i].法宝, "定海珠");
      EXPECT_EQ(side[i].几率, rates);
      EXPECT_EQ(side[i].倒地消失, 1);
    }
  }

  core::random::script({5, 4, 3, 2, 1});
  const 阵容列表 demon = build("【超级】杀戮魔皇", 100);
  EXPECT_EQ(names(demon), (Strings{"杀戮魔皇", "魔将·血祀", "魔将·血罚", "魔将·血屠", "魔将·血障"}));
  EXPECT_EQ(places(demon), (Ints{3, 1, 5, 7, 9}));
  EXPECT_EQ(levels(demon), (Ints{600, 580, 580, 580, 580}));
  EXPECT_EQ(icons(demon), (Ints{6613, 6675, 6675, 6675, 6675}));
  EXPECT_EQ(schools(demon), (Ints{5, 4, 3, 2, 1}));
  for (std::size_t i = 0; i < demon.size(); ++i) {
    战斗几率记录 want = rates;
    want.躲避率 = 10;
    want.破防率 = i == 0 ? 40 : 30;
    EXPECT_EQ(demon[i].几率, want);
    EXPECT_EQ(demon[i].倒地消失, 0) << "the demon's host stays on the field";
  }
}

// Star lords look like players of drawn sex and school, at twice their registry level;
// suit and stand only from registry level 70, the weapon of the level's tens.
TEST_F(BossLineups, StarLordsDressFromLevelSeventy) {
  for (const auto& [monster, G] : {std::pair{100003, 69}, {100004, 70}}) {
    SCOPED_TRACE(G);
    std::vector<std::int32_t> draws;  // per member: sex 1, school, stand kind
    for (std::int32_t i = 0; i < 10; ++i) draws.insert(draws.end(), {1, i % 5 + 1, i % 5 + 1});
    core::random::script(draws);
    const 阵容列表 side = build("【天地】星君", 50, monster);
    ASSERT_EQ(side.size(), 10u);
    // Sex 1: schools 1, 4, 5 wear "86", 2 and 3 "87"; the level's tens as three digits.
    const Ints suits{860701, 870702, 870703, 860704, 860705};
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& m = side[i];
      const auto school = static_cast<std::int32_t>(i % 5) + 1;
      EXPECT_EQ(m.名字, G == 69 ? "天星" : "地星");
      EXPECT_EQ(m.等级, 2 * G);
      EXPECT_EQ(m.门派, school);
      EXPECT_EQ(m.头像, 取头像(school, 1));
      EXPECT_EQ(m.套装, G == 69 ? 0 : suits[i % 5]);
      EXPECT_EQ(m.底座, G == 69 ? 0 : 7000 + school);
      // Level 69 wears the sample's weapons of 60; at 70 each school's first weapon of 70.
      const Ints weapons_of_70{1107, 1270, 1370, 1470, 1570};
      EXPECT_EQ(m.武器外观, G == 69 ? 1002 + school * 100 : weapons_of_70[i % 5]);
      EXPECT_EQ(m.属性, 计算怪物属性(2 * G, "天地星"));
      EXPECT_EQ(m.道行, 1'104'000);
      EXPECT_EQ(m.倒地消失, 0);
      EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3, .破防率 = 30, .破防度 = 100}));
    }
  }
}

TEST_F(BossLineups, AncientDemonsBringTheirAidesAndSevenImps) {
  const struct {
    std::int32_t monster;
    Strings first;
    Ints icons;
    std::int32_t high, low, tao;
  } rows[] = {
      {100005, {"上古妖王", "小妖", "小妖"}, {6239, 6049, 6205}, 180, 135, 736'000},
      {100006, {"万年老妖", "狗头军师", "狗头军师"}, {6258, 6151, 6151}, 220, 165, 920'000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.first[0]);
    // The three first draw their school only; each imp its face, then its school.
    core::random::script({0, 1, 2, 1, 3, 2, 4, 3, 5, 4, 0, 1, 1, 1, 2, 2, 3});
    const 阵容列表 side = build("【上古万年】" + r.first[0], 50, r.monster);
    Strings want = r.first;
    want.resize(10, "小妖");
    EXPECT_EQ(names(side), want);
    EXPECT_EQ(icons(side), (Ints{r.icons[0], r.icons[1], r.icons[2], 6205, 6204, 6049, 6148, 6205, 6205, 6204}));
    EXPECT_EQ(levels(side), (Ints{r.high, r.high, r.high, r.low, r.low, r.low, r.low, r.low, r.low, r.low}));
    EXPECT_EQ(schools(side), (Ints{0, 1, 2, 3, 4, 5, 0, 1, 2, 3}));
    for (const 阵容成员记录& m : side) {
      EXPECT_EQ(m.道行, r.tao);
      EXPECT_EQ(m.属性, 计算怪物属性(m.等级, m.名字));
    }
  }
  EXPECT_TRUE(build("【上古万年】树妖", 50, 100007).empty());
  EXPECT_TRUE(build("【上古万年】上古妖王", 50, 100009).empty()) << "a monster gone builds nobody";
}

// The configured set of one and a half times the level, plus the boss entry's extras.
TEST_F(BossLineups, DiyAttributesTakeTheBossEntrysExtras) {
  ASSERT_TRUE(test_support::set_table(
      "DIYboss", R"({"boss1":{},"boss2":{"附加物攻":10,"附加法攻":20,"附加速度":3,"附加防御":4,"附加气血":1000}})"));
  EXPECT_EQ(计算diy怪物属性(10, "boss1"), (战斗属性记录{.气血 = 1254, .最大气血 = 1254, .法力 = 726, .速度 = 129,
                                                      .防御 = 285, .物伤 = 711, .法伤 = 711}));
  EXPECT_EQ(计算diy怪物属性(1, "boss1"),
            (战斗属性记录{.气血 = 111, .最大气血 = 111, .法力 = 87, .速度 = 53, .防御 = 30, .物伤 = 90, .法伤 = 90}));
  EXPECT_EQ(计算diy怪物属性(10, "boss2"), (战斗属性记录{.气血 = 2254, .最大气血 = 2254, .法力 = 726, .速度 = 132,
                                                      .防御 = 289, .物伤 = 721, .法伤 = 731}));
  EXPECT_EQ(计算diy怪物属性(10, "boss7"), 计算diy怪物属性(10, "boss1")) << "an entry not there adds nothing";

  // A boss with fields missing: nameless members of icon 0 and 道行 0, still ten.
  const 阵容列表 bare = build("diy1", 10);
  EXPECT_EQ(names(bare), times<std::string>(10, ""));
  EXPECT_EQ(icons(bare), times(10, 0));
  EXPECT_EQ(levels(bare), lead(20, 10, 15));
  EXPECT_EQ(bare[0].道行, 0);
  EXPECT_EQ(bare[1].属性, 计算diy怪物属性(15, "boss1"));
}

}  // namespace
