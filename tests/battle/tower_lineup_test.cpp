// The enemies of a tower-of-heaven floor: a lord per climber and a beast behind each,
// their level from the floor against the side's best level, and the lords' looks from
// the floor's tens. Draws are scripted: sex then school per lord, then one beast each.
#include "battle/lineups/tower_lineup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/lineups/monster_attributes.h"
#include "battle/portrait.h"
#include "core/random.h"
#include "items/suit.h"
#include "support/sample_data.h"

namespace tower_lineup_tests {

// Weapons of 金 at look levels 0, 60 and 120, so the look level a lord wears shows.
constexpr const char* kWeapons = R"({"零":{"index":"武器","level":0,"phase":"金","icon":1000},)"
                                 R"("六十":{"index":"武器","level":60,"phase":"金","icon":1060},)"
                                 R"("一百二":{"index":"武器","level":120,"phase":"金","icon":1120}})";

// A lord and a beast with configured extras: a beast fighting with its own name's
// attributes would show them.
constexpr const char* kMonsters = R"({"摇光星君":{"附加气血":5000},"玄武":{"附加气血":9000}})";

class TowerLineup : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
    ASSERT_TRUE(test_support::set_table("怪物配置", kMonsters));
    ASSERT_TRUE(test_support::set_table("装备配置", kWeapons));
  }
  void TearDown() override {
    core::random::reset();
    for (const char* table : {"宠物配置", "怪物配置", "装备配置"}) test_support::unload_table(table);
  }

  static 阵容列表 build(const std::vector<std::string>& lords, std::int32_t floor, std::int32_t best) {
    阵容列表 side;
    生成阵容_塔(lords, floor, best, side);
    return side;
  }
};

TEST_F(TowerLineup, AttributeLevelGrowsTwiceAsFastAboveTheSide) {
  const struct {
    std::int32_t floor, best, level;
  } cases[] = {{50, 60, 40}, {60, 60, 60}, {61, 60, 62}, {62, 60, 66}, {100, 60, 180}};
  for (const auto& c : cases) {
    EXPECT_EQ(通天塔属性等级(c.floor, c.best), c.level) << c.floor << " against " << c.best;
  }
}

// Three climbers: lords 10001 to 10003 at 3, 2, 4, beasts 10011 to 10013 at 8, 7, 9, all
// at the floor's level and with the attributes of the lord's name at the attribute level.
TEST_F(TowerLineup, ATeamOfThreeMeetsThreeLordsAndThreeBeasts) {
  core::random::script({1, 1, 2, 3, 1, 5, 1, 4, 5});
  const std::vector<std::string> lords{"天枢星君", "摇光星君", "开阳星君"};
  const 阵容列表 side = build(lords, 62, 60);
  ASSERT_EQ(side.size(), 6u);
  const struct {
    std::int32_t id, place, school, icon;
    const char* name;
  } expected[] = {
      {10001, 3, 1, 取头像(1, 1), "天枢星君"}, {10002, 2, 3, 取头像(3, 2), "摇光星君"},
      {10003, 4, 5, 取头像(5, 1), "开阳星君"}, {10011, 8, 4, 6124, "朱雀"},
      {10012, 7, 3, 6123, "玄武"},             {10013, 9, 2, 6125, "九尾狐"},
  };
  for (std::size_t i = 0; i < side.size(); ++i) {
    SCOPED_TRACE(i);
    const 阵容成员记录& m = side[i];
    EXPECT_EQ(m.成员ID, expected[i].id);
    EXPECT_EQ(m.站位, expected[i].place);
    EXPECT_EQ(m.名字, expected[i].name);
    EXPECT_EQ(m.头像, expected[i].icon);
    EXPECT_EQ(m.门派, expected[i].school);
    EXPECT_EQ(m.等级, 62);
    EXPECT_EQ(m.类别, k类别怪物);
    EXPECT_EQ(m.存活, 1);
    EXPECT_EQ(m.属性, 计算怪物属性(66, lords[i % 3]));
    EXPECT_EQ(m.道行, (i < 3 ? 3 : 2) * 62 * 62 * 62);
    EXPECT_EQ(m.倒地消失, i < 3 ? 0 : 1);
    EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 30, .物理连击率 = 30}));
  }
  for (std::size_t i = 3; i < side.size(); ++i) EXPECT_EQ(side[i].套装 + side[i].武器外观, 0) << i;
  // 玄武 stands behind 摇光星君 and fights as it, not with its own extras.
  EXPECT_NE(side[4].属性, 计算怪物属性(66, "玄武"));
}

// Below floor 70 a lord wears no suit and the weapon of look level 0; from it on the
// floor's tens, at most 120.
TEST_F(TowerLineup, LooksFollowTheFloorsTens) {
  const struct {
    std::int32_t floor, look;
  } cases[] = {{69, 0}, {70, 70}, {125, 120}, {200, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.floor);
    core::random::script({2, 1, 1});
    const 阵容列表 side = build({"天权星君"}, c.floor, c.floor);
    ASSERT_EQ(side.size(), 2u);
    EXPECT_EQ(side[0].套装, c.look == 0 ? 0 : 取套装外观(c.look, 2, 1));
    EXPECT_EQ(side[0].武器外观, c.look == 0 ? 1000 : c.look == 120 ? 1120 : 0);
  }
}

}  // namespace tower_lineup_tests
