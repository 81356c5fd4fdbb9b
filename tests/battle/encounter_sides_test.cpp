// The monsters a walk meets: the robbers of an escort and the map's patrol, drawn from the
// sample's sightings (揽仙镇: 青蛙 2, 金翅鸢 4, 松鼠 0, and 草精 3, which the pet table
// lacks). The draws are scripted.
#include "battle/lineups/encounter_sides.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/lineups/monster_attributes.h"
#include "core/random.h"
#include "support/sample_data.h"

namespace encounter_sides_tests {

std::vector<std::int32_t> places_of(const 阵容列表& side) {
  std::vector<std::int32_t> out;
  for (const 阵容成员记录& m : side) out.push_back(m.站位);
  return out;
}

class EncounterSides : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* table : {"出没信息", "宠物配置", "怪物配置"}) ASSERT_TRUE(test_support::load_sample_table(table));
  }
  void TearDown() override {
    core::random::reset();
    for (const char* table : {"出没信息", "宠物配置", "怪物配置"}) test_support::unload_table(table);
  }
};

TEST_F(EncounterSides, RobbersFollowTheDrawsAndTheSidesLevel) {
  const struct {
    std::int32_t own_level;
    std::int32_t level;
  } levels[] = {{1, 1}, {30, 40}, {60, 80}, {61, 81}};
  // Per robber: the table entry (1 to 10), then the school.
  std::vector<std::int32_t> draws;
  for (std::int32_t i = 1; i <= 10; ++i) draws.insert(draws.end(), {i, i % 5 + 1});
  const char* names[] = {"东邪", "西毒", "清面财狼", "横江一窝蜂", "玉面罗刹"};
  const std::int32_t icons[] = {6201, 6202, 6231, 6230, 6205};
  for (const auto& c : levels) {
    SCOPED_TRACE(c.own_level);
    core::random::script(draws);
    阵容列表 side;
    生成阵容_押镖(side, c.own_level);
    ASSERT_EQ(side.size(), 10u);
    EXPECT_EQ(places_of(side), (std::vector<std::int32_t>{3, 2, 4, 1, 5, 8, 7, 9, 6, 10}));
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& m = side[i];
      EXPECT_EQ(m.成员ID, 10001 + static_cast<std::int32_t>(i));
      EXPECT_EQ(m.名字, names[i % 5]);
      EXPECT_EQ(m.头像, icons[i % 5]);
      EXPECT_EQ(m.门派, static_cast<std::int32_t>(i + 1) % 5 + 1);
      EXPECT_EQ(m.等级, c.level);
      EXPECT_EQ(m.道行, 600000);
      EXPECT_EQ(m.属性, 计算怪物属性(c.level, ""));
      EXPECT_EQ(m.类别, k类别怪物);
      EXPECT_EQ(m.存活, 1);
      EXPECT_EQ(m.倒地消失, 1);
      EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20}));
    }
  }
}

struct PatrolCase {
  const char* what;
  std::int32_t people;
  std::vector<std::int32_t> draws;  // the count, then one name (1 to 4) per monster
  std::vector<const char*> names;
};

// The count is held within n to 2n, and n within 1 to 5, whatever is drawn.
TEST_F(EncounterSides, PatrolCountFollowsTheSideWithinItsBounds) {
  const PatrolCase cases[] = {
      {"one person, two drawn", 1, {2, 1, 2}, {"青蛙", "金翅鸢"}},
      {"one person, one drawn", 1, {1, 4}, {"草精"}},
      {"five people, ten drawn: every place", 5, {10, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2},
       {"青蛙", "金翅鸢", "松鼠", "草精", "青蛙", "金翅鸢", "松鼠", "草精", "青蛙", "金翅鸢"}},
      {"a draw past 2n is cut to 2n", 2, {9, 1, 1, 1, 1}, {"青蛙", "青蛙", "青蛙", "青蛙"}},
      {"no people count as one", 0, {3, 3, 3}, {"松鼠", "松鼠"}},
      {"six people count as five", 6, {3, 1, 1, 1, 1, 1}, {"青蛙", "青蛙", "青蛙", "青蛙", "青蛙"}},
  };
  for (const PatrolCase& c : cases) {
    SCOPED_TRACE(c.what);
    core::random::script(c.draws);
    阵容列表 side;
    生成阵容_巡逻(side, "揽仙镇", c.people);
    ASSERT_EQ(side.size(), c.names.size());
    for (std::size_t i = 0; i < side.size(); ++i) {
      EXPECT_EQ(side[i].成员ID, 10001 + static_cast<std::int32_t>(i));
      EXPECT_EQ(side[i].站位, 敌方站位表[i]);
      EXPECT_EQ(side[i].名字, c.names[i]);
    }
  }
}

TEST_F(EncounterSides, PatrolMonstersTakeTheirLooksAndLevels) {
  const struct {
    const char* name;
    std::int32_t school, icon, level, attribute_level;
  } kinds[] = {
      {"青蛙", 3, 6101, 2, 2},
      {"金翅鸢", 4, 6103, 4, 4},
      // Level 0 shows 0 and fights with the attributes of level 1.
      {"松鼠", 2, 6104, 0, 1},
      // Not in the pet table: no school, no icon, and it fights all the same.
      {"草精", 0, 0, 3, 3},
  };
  ASSERT_NE(计算怪物属性(0, ""), 计算怪物属性(1, "")) << "level 0 must be told from level 1";
  core::random::script({4, 1, 2, 3, 4});
  阵容列表 side;
  生成阵容_巡逻(side, "揽仙镇", 2);
  ASSERT_EQ(side.size(), 4u);
  for (std::size_t i = 0; i < side.size(); ++i) {
    const 阵容成员记录& m = side[i];
    SCOPED_TRACE(kinds[i].name);
    EXPECT_EQ(m.名字, kinds[i].name);
    EXPECT_EQ(m.门派, kinds[i].school);
    EXPECT_EQ(m.头像, kinds[i].icon);
    EXPECT_EQ(m.等级, kinds[i].level);
    EXPECT_EQ(m.属性, 计算怪物属性(kinds[i].attribute_level, ""));
    EXPECT_EQ(m.道行, 0);
    EXPECT_EQ(m.类别, k类别怪物);
    EXPECT_EQ(m.存活, 1);
    EXPECT_EQ(m.倒地消失, 1);
    EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20}));
  }
}

TEST_F(EncounterSides, MapsWithoutNamesGetNoPatrol) {
  ASSERT_TRUE(test_support::set_table("出没信息", R"({"揽仙镇":{},"天墉城":{"青蛙":7},"荒原":5})"));
  for (const char* map : {"揽仙镇", "荒原", "无此地"}) {
    core::random::script({2, 1, 1});
    阵容列表 side;
    生成阵容_巡逻(side, map, 1);
    EXPECT_TRUE(side.empty()) << map;
  }
  // One name: every monster carries it and its level.
  core::random::script({2, 1, 1});
  阵容列表 side;
  生成阵容_巡逻(side, "天墉城", 1);
  ASSERT_EQ(side.size(), 2u);
  for (const 阵容成员记录& m : side) {
    EXPECT_EQ(m.名字, "青蛙");
    EXPECT_EQ(m.等级, 7);
  }
}

}  // namespace encounter_sides_tests
