// The challenge line-ups reached as the PVE entry reaches them: the kind text picks the
// row, the row passes its arguments (level 50 unless a case says otherwise), and the
// builder registered under the row's name fills the enemy side. Wild bosses come from the
// world monster registry (2000xx, level 61); the quick draw follows a fixed counter and
// the other draws a script.
#include "battle/lineups/challenge_lineups.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/lineups/enemy_family.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/pve_entry.h"
#include "character/document.h"
#include "core/random.h"
#include "support/monster_registry.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace challenge_lineups_tests {

constexpr std::int32_t kLevel = 50;
const std::vector<std::int32_t> kEnemyOrder{3, 2, 4, 1, 5, 8, 7, 9, 6, 10};
const std::vector<std::string> kFourWeapons{"混元金斗", "番天印", "定海珠", "阴阳镜"};
const std::vector<std::string> kSevenWeapons{"混元金斗", "番天印", "九龙神火罩", "定海珠", "金蛟剪", "阴阳镜", "卸甲金葫"};

// The first fixed counter at which the quick draw of a to b gives n.
std::uint32_t counter_for(std::int32_t a, std::int32_t b, std::int32_t n) {
  for (std::uint32_t c = 0;; ++c) {
    core::random::fix_counter(c);
    if (取快速随机数(a, b) == n) return c;
  }
}

class ChallengeLineups : public testing::Test {
 protected:
  void SetUp() override {
    settings_ = test_support::services();
    if (!settings_) GTEST_SKIP() << "MariaDB and Memcached not configured";
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_->monster_cache_port));
    scope_.emplace();
    std::string monsters = "{";
    const char* names[] = {"羊头怪", "牛头怪", "黑熊精", "狂狮怪", "刺猬精", "猪妖",   "象精",
                           "百花羞", "牛魔王", "夜叉王", "罗刹王", "白骨精", "九头蛇"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      const std::string id = std::to_string(200001 + i);
      monsters += (i == 0 ? "\"" : ",\"") + id + R"(":{"ID":)" + id + R"(,"名字":")" + names[i] +
                  R"(","头像":9999,"等级":61,"地图":1000})";
    }
    test_support::lay_monsters(monsters + "}");
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table));
    注册敌方阵容();
  }
  void TearDown() override {
    core::random::reset();
    for (const char* table : kTables) test_support::unload_table(table);
    scope_.reset();
  }

  static 阵容列表 build(const char* kind, PVE实参 a = {.等级 = kLevel}) {
    阵容列表 side;
    const std::optional<PVE分派> row = 分派PVE(kind, a);
    EXPECT_TRUE(row.has_value()) << kind;
    if (row) {
      EXPECT_TRUE(生成敌方(row->敌方, side)) << kind;
    }
    return side;
  }

  static constexpr const char* kTables[] = {"怪物配置", "宠物配置", "装备配置"};
  std::optional<test_support::ServiceSettings> settings_;
  std::optional<test_support::MonsterRegistryScope> scope_;
};

// The master stands in the middle of the front row, the spirits the counter picks fill
// the other nine places, and all fight with the attributes of the side's level.
TEST_F(ChallengeLineups, FormationMasterLeadsNineSpirits) {
  const struct {
    const char* name;
    std::int32_t icon;
  } spirits[] = {{"震灵", 6215}, {"艮灵", 6215}, {"离灵", 6215}, {"爆灵", 6214},
                 {"镜灵", 6214}, {"疯灵", 6215}, {"坎灵", 6214}};
  const struct {
    const char* kind;
    const char* master;
    std::int32_t icon;
  } masters[] = {{"十绝阵风吼阵主", "风吼阵主", 6245}, {"十绝阵红砂阵主", "红砂阵主", 6252},
                 {"十绝阵无名阵主", "无名阵主", 0}};
  for (const auto& m : masters) {
    for (std::int32_t n = 1; n <= 7; ++n) {
      SCOPED_TRACE(std::string(m.kind) + " spirit " + std::to_string(n));
      core::random::fix_counter(counter_for(1, 7, n));
      const std::int32_t school = 取快速随机数(1, 5);
      const 阵容列表 side = build(m.kind);
      ASSERT_EQ(side.size(), 10u);
      for (std::size_t i = 0; i < side.size(); ++i) {
        const 阵容成员记录& s = side[i];
        EXPECT_EQ(s.成员ID, 10001 + static_cast<std::int32_t>(i));
        EXPECT_EQ(s.站位, kEnemyOrder[i]);
        EXPECT_EQ(s.名字, i == 0 ? m.master : spirits[n - 1].name);
        EXPECT_EQ(s.头像, i == 0 ? m.icon : spirits[n - 1].icon);
        EXPECT_EQ(s.等级, i == 0 ? 110 : 90);
        EXPECT_EQ(s.属性, 计算怪物属性(kLevel, "十绝"));
        EXPECT_EQ(s.道行, 107758);  // trunc(50³ / 3.48 × 3)
        EXPECT_EQ(s.门派, school);
        EXPECT_EQ(s.法宝, "");
        EXPECT_EQ(s.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3}));
      }
    }
  }
}

// Arena 48 at own level 10: six of level 139 with 道行 trunc(1000 / 3.48); the sixth is the
// beast the counter picks, its icon from the pet table. Arena 49 has nobody.
TEST_F(ChallengeLineups, ArenaFortyEightFieldsSixAndFortyNineNone) {
  const struct {
    const char* name;
    std::int32_t icon;
  } beasts[] = {{"疆良", 6121}, {"东山神灵", 6122}, {"玄武", 6123}, {"朱雀", 6124},
                {"九尾狐", 6125}, {"白矖", 6102},    {"精卫", 6126}, {"勾陈", 6127}};
  const std::vector<std::int32_t> places{3, 2, 4, 1, 5, 8};
  const std::vector<std::string> names{"试炼童子", "山神", "雷神", "花神", "炎神"};
  const std::vector<std::int32_t> icons{6021, 6236, 6232, 6233, 6235};
  for (std::int32_t n = 1; n <= 8; ++n) {
    SCOPED_TRACE(beasts[n - 1].name);
    core::random::fix_counter(counter_for(1, 8, n));
    core::random::script({1, 2, 3, 4, 5, 1});
    const 阵容列表 side = build("竞技场48", {.等级 = 10, .第四 = 48});
    ASSERT_EQ(side.size(), 6u);
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& s = side[i];
      EXPECT_EQ(s.成员ID, 10001 + static_cast<std::int32_t>(i));
      EXPECT_EQ(s.站位, places[i]);
      EXPECT_EQ(s.名字, i < 5 ? names[i] : beasts[n - 1].name);
      EXPECT_EQ(s.头像, i < 5 ? icons[i] : beasts[n - 1].icon);
      EXPECT_EQ(s.等级, 139);
      EXPECT_EQ(s.道行, 287);
      EXPECT_EQ(s.属性, 计算怪物属性(139, ""));
      EXPECT_EQ(s.门派, i % 5 + 1);
    }
  }
  EXPECT_TRUE(build("竞技场49", {.等级 = 10, .第四 = 49}).empty());
}

// Each floor's guardian, ten times, at the side's level with a drawn magic weapon; a kind
// that names no floor builds ten nameless ones all the same.
TEST_F(ChallengeLineups, TowerFloorsAndAFloorOfNoGuardian) {
  const struct {
    const char* kind;
    const char* name;
    std::int32_t icon;
  } floors[] = {{"战妖塔1", "一层守护者", 6245}, {"战妖塔2", "二层守护者", 6246}, {"战妖塔3", "三层守护者", 6247},
                {"战妖塔4", "四层守护者", 6248}, {"战妖塔5", "五层守护者", 6249}, {"战妖塔6", "六层守护者", 6250},
                {"战妖塔7", "七层守护者", 6251}, {"战妖塔8", "八层守护者", 6252}, {"战妖塔9", "九层守护者", 6244},
                {"战妖塔10", "", 0}};
  const std::uint32_t counter = counter_for(1, 5, 4);
  for (const auto& f : floors) {
    SCOPED_TRACE(f.kind);
    core::random::fix_counter(counter);
    core::random::script({1, 2, 3, 4, 5, 6, 7, 1, 2, 3});
    const 阵容列表 side = build(f.kind);
    ASSERT_EQ(side.size(), 10u);
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& s = side[i];
      EXPECT_EQ(s.成员ID, 10001 + static_cast<std::int32_t>(i));
      EXPECT_EQ(s.站位, kEnemyOrder[i]);
      EXPECT_EQ(s.名字, f.name);
      EXPECT_EQ(s.头像, f.icon);
      EXPECT_EQ(s.等级, kLevel);
      EXPECT_EQ(s.道行, 0);
      EXPECT_EQ(s.属性, 计算怪物属性(kLevel, f.name));
      EXPECT_EQ(s.门派, 4);
      EXPECT_EQ(s.法宝, kSevenWeapons[i % 7]);
      EXPECT_EQ(s.几率, (战斗几率记录{.物理必杀率 = 10, .物理连击率 = 10, .物理连击次 = 3, .出法宝 = 20.0f}));
    }
  }
}

// The god first; the mouse and the dragon at the two places drawn, the second drawn again
// while it falls on the first; pigs everywhere else.
TEST_F(ChallengeLineups, WealthGodHasOneMouseAndOneDragonBehindIt) {
  const struct {
    std::vector<std::int32_t> draws;
    std::int32_t mouse, dragon;
  } cases[] = {
      {{2, 10}, 2, 10}, {{10, 2}, 10, 2}, {{5, 5, 6}, 5, 6}, {{3, 3, 3, 9}, 3, 9}, {{7, 8}, 7, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mouse) + " " + std::to_string(c.dragon));
    std::vector<std::int32_t> draws = c.draws;
    for (std::int32_t i = 0; i < 10; ++i) draws.push_back(i % 5 + 1);
    core::random::script(draws);
    const 阵容列表 side = build("挑战财神");
    EXPECT_EQ(core::random::script_left(), 0u);
    ASSERT_EQ(side.size(), 10u);
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& s = side[i];
      const auto member = static_cast<std::int32_t>(i) + 1;
      const bool god = member == 1;
      const bool mouse = member == c.mouse;
      const bool dragon = member == c.dragon;
      EXPECT_EQ(s.成员ID, 10000 + member);
      EXPECT_EQ(s.站位, kEnemyOrder[i]);
      EXPECT_EQ(s.名字, god ? "财神" : mouse ? "伶俐鼠" : dragon ? "酷酷龙" : "招财猪");
      EXPECT_EQ(s.头像, god ? 6236 : mouse ? 6179 : dragon ? 6183 : 6178);
      EXPECT_EQ(s.等级, god ? 300 : mouse || dragon ? 150 : 1);
      EXPECT_EQ(s.道行, 35919);  // trunc(50³ / 3.48)
      EXPECT_EQ(s.属性, 计算怪物属性(s.等级, ""));
      EXPECT_EQ(s.门派, static_cast<std::int32_t>(i) % 5 + 1);
    }
  }
  // Unscripted, over many starts.
  for (int n = 0; n < 200; ++n) {
    const 阵容列表 side = build("挑战财神");
    ASSERT_EQ(side.size(), 10u);
    EXPECT_EQ(side[0].名字, "财神");
    int mice = 0;
    int dragons = 0;
    for (const 阵容成员记录& s : side) {
      mice += s.名字 == "伶俐鼠";
      dragons += s.名字 == "酷酷龙";
    }
    EXPECT_EQ(mice, 1);
    EXPECT_EQ(dragons, 1);
  }
}

// Each of the twelve bosses of the registry (level 61) leads two companions and seven 小妖:
// 122 and trunc(91.5) = 91; the four great kings with 1656000 道行, the others 1104000.
TEST_F(ChallengeLineups, WildBossesOfTheRegistry) {
  const struct {
    std::int32_t monster;
    const char* lead;
    std::int32_t icons[3];
    std::int32_t tao;
  } bosses[] = {
      {200001, "羊头怪", {6215, 6049, 6205}, 1104000},     {200002, "牛头怪", {6214, 6049, 6049}, 1104000},
      {200003, "百年黑熊精", {6203, 6049, 6049}, 1104000}, {200004, "百年狂狮怪", {6209, 6049, 6049}, 1104000},
      {200005, "百年刺猬精", {6210, 6049, 6049}, 1104000}, {200006, "百年猪精", {6208, 6049, 6049}, 1104000},
      {200007, "百年象精", {6207, 6049, 6049}, 1104000},   {200008, "百花羞", {6241, 6049, 6049}, 1104000},
      {200009, "牛魔王", {6259, 6049, 6049}, 1656000},     {200010, "夜叉王", {6277, 6049, 6049}, 1656000},
      {200011, "罗刹王", {6278, 6049, 6049}, 1656000},     {200012, "白骨精", {6280, 6049, 6049}, 1656000},
  };
  const std::int32_t small_icons[] = {6205, 6204, 6049, 6148};
  const std::int32_t kLeadSchools[] = {0, 5, 3};
  for (const auto& b : bosses) {
    SCOPED_TRACE(b.lead);
    // Schools of members 1 to 3, then icon and school of each 小妖.
    std::vector<std::int32_t> draws(std::begin(kLeadSchools), std::end(kLeadSchools));
    for (std::int32_t i = 0; i < 7; ++i) {
      draws.push_back(i % 4 + 1);
      draws.push_back(i % 6);
    }
    core::random::script(draws);
    const 阵容列表 side = build("【野生BOSS】任意", {.等级 = kLevel, .值 = b.monster});
    EXPECT_EQ(core::random::script_left(), 0u);
    ASSERT_EQ(side.size(), 10u);
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& s = side[i];
      EXPECT_EQ(s.成员ID, 10001 + static_cast<std::int32_t>(i));
      EXPECT_EQ(s.站位, kEnemyOrder[i]);
      EXPECT_EQ(s.名字, i == 0 ? b.lead : "小妖");
      EXPECT_EQ(s.头像, i < 3 ? b.icons[i] : small_icons[(i - 3) % 4]);
      EXPECT_EQ(s.等级, i < 3 ? 122 : 91);
      EXPECT_EQ(s.属性, 计算怪物属性(s.等级, s.名字));
      EXPECT_EQ(s.道行, b.tao);
      EXPECT_EQ(s.门派, i < 3 ? kLeadSchools[i] : static_cast<std::int32_t>(i - 3) % 6);
      EXPECT_EQ(s.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3, .破防率 = 30, .破防度 = 100}));
    }
  }
  // A registry monster of no boss row, and an id the registry does not hold.
  EXPECT_TRUE(build("【野生BOSS】九头蛇", {.等级 = kLevel, .值 = 200013}).empty());
  EXPECT_TRUE(build("【野生BOSS】白骨精", {.等级 = kLevel, .值 = 200099}).empty());
}

TEST_F(ChallengeLineups, SevenKillerLordAndItsGuards) {
  const struct {
    const char* name;
    std::int32_t place, level, icon, tao;
  } members[] = {{"七杀星君", 3, 500, 20063, 7340000},
                 {"四象镇邪", 1, 450, 6224, 3670000},
                 {"双龙守卫", 2, 450, 6190, 3670000},
                 {"双龙守卫", 4, 450, 6190, 3670000},
                 {"四象镇邪", 5, 450, 6224, 3670000}};
  // Per member: school, the 出法宝 chance, the weapon.
  std::vector<std::int32_t> draws;
  for (std::int32_t i = 0; i < 5; ++i) {
    draws.insert(draws.end(), {i + 1, 2 * i + 1, i % 4 + 1});
  }
  core::random::script(draws);
  const 阵容列表 side = build("七杀星君");
  EXPECT_EQ(core::random::script_left(), 0u);
  ASSERT_EQ(side.size(), 5u);
  for (std::size_t i = 0; i < side.size(); ++i) {
    const 阵容成员记录& s = side[i];
    const auto& m = members[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.成员ID, 10001 + static_cast<std::int32_t>(i));
    EXPECT_EQ(s.站位, m.place);
    EXPECT_EQ(s.名字, m.name);
    EXPECT_EQ(s.头像, m.icon);
    EXPECT_EQ(s.等级, m.level);
    EXPECT_EQ(s.道行, m.tao);
    EXPECT_EQ(s.属性, 计算怪物属性(m.level, m.name));
    EXPECT_EQ(s.门派, static_cast<std::int32_t>(i) + 1);
    EXPECT_EQ(s.法宝, kFourWeapons[i % 4]);
    EXPECT_EQ(s.几率, (战斗几率记录{.物理必杀率 = 30, .物理连击率 = 20, .物理连击次 = 3,
                                   .出法宝 = static_cast<float>(2 * i + 1), .躲避率 = 10, .破防率 = 40,
                                   .破防度 = 100}));
  }
}

// The god of the step wears a player's looks (portrait of its school and sex, the suit of
// level 130, a drawn stand and the level-130 weapon of its school) but fights as 木; four
// guards stand beside it. Step 0 and steps past 12 meet the twelfth god; 道行 saturates.
TEST_F(ChallengeLineups, StarGodOfTheStepAndItsGuards) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    std::int32_t step;
    const char* god;
    std::int32_t portrait, suit, weapon, god_tao, guard_tao;
  } steps[] = {
      {1, "天魁星神", 6005, 861305, 1513, 9000000, 8000000},      // 土, sex 1
      {3, "天毒星神", 6002, 861302, 1213, 27000000, 24000000},    // 木, sex 2
      {12, "天芒星神", 7004, 871304, 0, 108000000, 96000000},     // 火, sex 2: no 130 weapon
      {0, "天芒星神", 7004, 871304, 0, 0, 0},
      {300, "天芒星神", 7004, 871304, 0, kMax, kMax},
  };
  const 战斗几率记录 rates{.物理必杀率 = 70, .物理连击率 = 70, .物理连击次 = 3, .躲避率 = 100, .闪避率 = 50,
                          .法术必杀率 = 70, .破防率 = 100, .破防度 = 100};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.step);
    core::random::script({4});  // the stand
    const 阵容列表 side = build("十二星神", {.等级 = kLevel, .第四 = c.step});
    EXPECT_EQ(core::random::script_left(), 0u);
    ASSERT_EQ(side.size(), 5u);
    const std::vector<std::int32_t> places{3, 2, 4, 1, 5};
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& s = side[i];
      const bool god = i == 0;
      EXPECT_EQ(s.成员ID, 10001 + static_cast<std::int32_t>(i));
      EXPECT_EQ(s.站位, places[i]);
      EXPECT_EQ(s.名字, god ? c.god : "星神卫");
      EXPECT_EQ(s.头像, god ? c.portrait : i < 3 ? 6223 : 6224);
      EXPECT_EQ(s.套装, god ? c.suit : 0);
      EXPECT_EQ(s.底座, god ? 7004 : 0);
      EXPECT_EQ(s.武器外观, god ? c.weapon : 0);
      EXPECT_EQ(s.门派, god ? 2 : i < 3 ? 1 : 3);
      EXPECT_EQ(s.道行, god ? c.god_tao : c.guard_tao);
      EXPECT_EQ(s.等级, 185);
      EXPECT_EQ(s.怪物阶数, 2);
      EXPECT_EQ(s.属性, 计算怪物属性(185, "十二星神"));
      EXPECT_EQ(s.几率, rates);
      EXPECT_EQ(s.法宝, "");
    }
  }
}

}  // namespace challenge_lineups_tests
