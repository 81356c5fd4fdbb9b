// The enemy line-ups of the common member step, reached as the PVE entry reaches them: the
// kind text picks the row, the row passes its arguments (level 50, the attacked monster),
// and the builder registered under the row's name fills the enemy side. Monster 100001 of
// the registry is "赤焰魔君" (icon 6105); 100009 is not there. Schools and weapons follow a
// scripted draw.
#include "battle/lineups/enemy_family.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/lineups/monster_attributes.h"
#include "battle/pve_entry.h"
#include "character/document.h"
#include "core/random.h"
#include "support/monster_registry.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace enemy_family_tests {

constexpr std::int32_t kLevel = 50;
constexpr std::int32_t kSeeded = 100001;
constexpr std::int32_t kAbsent = 100009;
const std::vector<std::string> kWeapons{"混元金斗", "番天印", "定海珠", "阴阳镜"};

class EnemyFamily : public testing::Test {
 protected:
  void SetUp() override {
    settings_ = test_support::services();
    if (!settings_) GTEST_SKIP() << "MariaDB and Memcached not configured";
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_->monster_cache_port));
    scope_.emplace();
    test_support::lay_monsters(R"({"100001":{"ID":100001,"名字":"赤焰魔君","头像":6105,"地图":1000}})");
    ASSERT_TRUE(test_support::load_sample_table("怪物配置"));
    注册敌方阵容();
  }
  void TearDown() override {
    core::random::reset();
    test_support::unload_table("怪物配置");
    scope_.reset();
  }

  // The enemy side the kind's row builds for level 50 and monster A.
  static 阵容列表 build(const char* kind, std::int32_t monster = 0) {
    阵容列表 side;
    const std::optional<PVE分派> row = 分派PVE(kind, PVE实参{.等级 = kLevel, .值 = monster, .数 = 1});
    EXPECT_TRUE(row.has_value()) << kind;
    if (row) {
      EXPECT_TRUE(生成敌方(row->敌方, side)) << kind;
    }
    return side;
  }

  std::optional<test_support::ServiceSettings> settings_;
  std::optional<test_support::MonsterRegistryScope> scope_;
};

// What a row gives its members; one value for all, or one per member.
struct Row {
  const char* kind;
  std::int32_t monster;
  std::vector<std::int32_t> places;
  std::vector<std::string> names;
  std::vector<std::int32_t> icons;
  std::vector<std::int32_t> levels;
  std::int32_t tao;
  const char* attribute_kind;  // nullptr: the member's name
  bool weapon;                 // one of the four, drawn after the school
  std::int32_t school_low;     // schools drawn from here to 5
  std::int32_t armour_break;   // 破防率 (破防度 100 with it)
};

template <class T>
T at(const std::vector<T>& values, std::size_t i) {
  return values.size() == 1 ? values[0] : values.at(i);
}

const std::vector<std::int32_t> kOneToTen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<std::int32_t> kEnemyOrder{3, 2, 4, 1, 5, 8, 7, 9, 6, 10};
const std::vector<std::int32_t> kFrontRow{3, 2, 4, 1, 5};

TEST_F(EnemyFamily, EachRowFillsItsMembers) {
  const Row rows[] = {
      {"【抓鬼】为民除害", kSeeded, kOneToTen, {"赤焰魔君"}, {6105}, {50}, 70, "抓鬼", true, 1, 0},
      {"【抓鬼】为民除害", kAbsent, kOneToTen, {""}, {0}, {50}, 70, "抓鬼", true, 1, 0},
      {"元魔", kSeeded, kOneToTen, {"赤焰魔君"}, {6105}, {50}, 70, "世道元魔", true, 1, 0},
      {"元魔", kAbsent, kOneToTen, {""}, {0}, {50}, 70, "世道元魔", true, 1, 0},
      {"引魂恶鬼", kSeeded, kOneToTen, {"恶鬼"}, {6140}, {50}, 70, "", true, 1, 0},
      // trunc(2L) = 100; trunc(50³ / 3.48) = 35919.
      {"年兽_经验", 0, kFrontRow, {"年兽"}, {6162}, {100}, 35919, "", false, 1, 0},
      {"年兽_道行", 0, kFrontRow, {"年兽"}, {6162}, {100}, 35919, "", false, 1, 0},
      {"【地府】深入考验", 0, kEnemyOrder, {"地府守卫"}, {20053}, {100, 100, 100, 100, 100, 75, 75, 75, 75, 75}, 2500,
       nullptr, false, 0, 30},
      {"【地府】探寻地府", 0, kEnemyOrder, {"牛头", "牛头", "牛头", "牛头", "牛头", "马面", "马面", "马面", "马面", "马面"},
       {20056, 20056, 20056, 20056, 20056, 20057, 20057, 20057, 20057, 20057},
       {100, 100, 100, 100, 100, 75, 75, 75, 75, 75}, 2500, nullptr, false, 0, 30},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.kind) + " " + std::to_string(r.monster));
    // Per member its school, then its weapon; schools run through the whole range.
    std::vector<std::int32_t> draws;
    for (std::int32_t i = 0; i < 10; ++i) {
      draws.push_back(r.school_low + i % (6 - r.school_low));
      if (r.weapon) draws.push_back(i % 4 + 1);
    }
    core::random::script(draws);
    const 阵容列表 side = build(r.kind, r.monster);
    ASSERT_EQ(side.size(), r.places.size());
    for (std::size_t i = 0; i < side.size(); ++i) {
      SCOPED_TRACE(i);
      const 阵容成员记录& m = side[i];
      const auto n = static_cast<std::int32_t>(i);
      EXPECT_EQ(m.成员ID, 10001 + n);
      EXPECT_EQ(m.站位, r.places[i]);
      EXPECT_EQ(m.名字, at(r.names, i));
      EXPECT_EQ(m.头像, at(r.icons, i));
      EXPECT_EQ(m.等级, at(r.levels, i));
      EXPECT_EQ(m.道行, r.tao);
      EXPECT_EQ(m.属性, 计算怪物属性(m.等级, r.attribute_kind != nullptr ? r.attribute_kind : m.名字));
      EXPECT_EQ(m.门派, r.school_low + n % (6 - r.school_low));
      EXPECT_EQ(m.法宝, r.weapon ? kWeapons[i % 4] : "");
      EXPECT_EQ(m.类别, k类别怪物);
      EXPECT_EQ(m.存活, 1);
      EXPECT_EQ(m.倒地消失, 1);
      EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3,
                                     .破防率 = r.armour_break, .破防度 = r.armour_break != 0 ? 100 : 0}));
      EXPECT_EQ(m.连接ID, 0);
      EXPECT_EQ(m.关联ID, 0);
    }
  }
}

// The gang's challengers draw with the quick draw: a counter that gives school 0 shows the
// range reaches 0, and the weapon comes from the same counter.
TEST_F(EnemyFamily, GangChallengersWearTheirIcons) {
  std::uint32_t counter = 0;
  for (;; ++counter) {
    core::random::fix_counter(counter);
    if (取快速随机数(0, 5) == 0) break;
  }
  const std::string weapon = kWeapons.at(static_cast<std::size_t>(取快速随机数(1, 4) - 1));
  const 阵容列表 side = build("帮派挑战");
  ASSERT_EQ(side.size(), 5u);
  for (std::size_t i = 0; i < side.size(); ++i) {
    SCOPED_TRACE(i);
    const 阵容成员记录& m = side[i];
    EXPECT_EQ(m.成员ID, 10001 + static_cast<std::int32_t>(i));
    EXPECT_EQ(m.站位, kFrontRow[i]);
    EXPECT_EQ(m.名字, "帮派挑战");
    EXPECT_EQ(m.头像, i == 0 ? 6223 : 6224);
    EXPECT_EQ(m.等级, kLevel);
    EXPECT_EQ(m.道行, 2000);
    EXPECT_EQ(m.属性, 计算怪物属性(kLevel, ""));
    EXPECT_EQ(m.门派, 0);
    EXPECT_EQ(m.法宝, weapon);
    EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3, .出法宝 = 10.0f}));
  }
}

// Nine swords, whatever the own side: the first is skipped, so ids start at 10002 and the
// middle front place (3) stays empty.
TEST_F(EnemyFamily, SevenKillerFormationLeavesTheMiddleEmpty) {
  const 阵容列表 side = build("七杀剑阵");
  ASSERT_EQ(side.size(), 9u);
  for (std::size_t i = 0; i < side.size(); ++i) {
    SCOPED_TRACE(i);
    const 阵容成员记录& m = side[i];
    EXPECT_EQ(m.成员ID, 10002 + static_cast<std::int32_t>(i));
    EXPECT_EQ(m.站位, kEnemyOrder[i + 1]);
    EXPECT_EQ(m.名字, "七杀剑阵");
    EXPECT_EQ(m.头像, 30010);
    EXPECT_EQ(m.等级, 400);
    EXPECT_EQ(m.道行, 36'800'000);
    EXPECT_EQ(m.属性, 计算怪物属性(400, "七杀剑阵"));
    EXPECT_EQ(m.门派, 5);
    EXPECT_EQ(m.法宝, "定海珠");
    EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 50, .物理连击率 = 20, .物理连击次 = 3, .出法宝 = 10.0f,
                                   .破防率 = 30, .破防度 = 100}));
  }
}

}  // namespace enemy_family_tests
