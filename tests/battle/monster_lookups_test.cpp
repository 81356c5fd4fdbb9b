// The look-ups of the enemy line-ups: the attacked monster from the world monster registry
// as it loads from the real monster cache, the magic-weapon draw, the star gods and the portraits.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "battle/lineups/monster_lookups.h"
#include "battle/portrait.h"
#include "character/document.h"
#include "core/random.h"
#include "support/monster_registry.h"
#include "support/services.h"

namespace {

// Gives each look-up test its own registry scope on the real monster cache, and skips the test
// when the services are not configured.
class MonsterRegistryLookup : public testing::Test {
 protected:
  void SetUp() override {
    settings_ = test_support::services();
    if (!settings_) GTEST_SKIP() << "MariaDB and Memcached not configured";
    // The cache has to be connected before the scope is made and before a test lays its monsters.
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_->monster_cache_port));
    scope_.emplace();
  }
  // This also runs after a skipped or failed SetUp, when the scope is still empty; reset() then
  // does nothing.
  void TearDown() override { scope_.reset(); }

  std::optional<test_support::ServiceSettings> settings_;
  // Optional so that it can be created after the skip check instead of together with the fixture.
  std::optional<test_support::MonsterRegistryScope> scope_;
};

TEST_F(MonsterRegistryLookup, ReadsTheStoredMonster) {
  // The level is stored as the text "85" and must come out as the number 85. The second monster
  // has neither portrait, level nor kind.
  test_support::lay_monsters(R"({"100001":{"ID":100001,"名字":"赤焰魔君","头像":6105,"等级":"85",)"
                             R"("类型":"世道元魔","地图":1000},"100002":{"ID":100002,"名字":"无名"}})");
  std::string name = "旧";
  std::string kind = "旧";
  std::int32_t icon = -1;
  std::int32_t level = -1;
  缓存_取怪物(100001, &name, &icon, &level, &kind);
  EXPECT_EQ(name, "赤焰魔君");
  EXPECT_EQ(icon, 6105);
  EXPECT_EQ(level, 85);
  EXPECT_EQ(kind, "世道元魔");

  // Only the outputs asked for, and only the keys the monster has.
  name = "旧";
  icon = -1;
  // Level and kind are not asked for here. The portrait is, but the monster has no such key, so -1
  // stays.
  缓存_取怪物(100002, &name, &icon);
  EXPECT_EQ(name, "无名");
  EXPECT_EQ(icon, -1);
}

// No kind of miss may write to the caller's variables, whether the id, the key or a readable
// object is lacking.
TEST_F(MonsterRegistryLookup, MissingMonsterLeavesTheCallersValues) {
  struct Case {
    const char* what;
    std::optional<std::string> registry;  // nullopt: no "怪物" key
    std::int32_t id;
  };
  // The list is asked for id 1, which would be a valid position in it: an id is a key and does not
  // count as an index.
  const Case cases[] = {
      {"absent id", R"({"100001":{"名字":"赤焰魔君","头像":6105}})", 100009},
      {"entry is no object", R"({"100001":7})", 100001},
      {"absent key", std::nullopt, 100001},
      {"unparsable text", "{broken", 100001},
      {"a list", "[1,2]", 1},
  };
  for (const Case& c : cases) {
    test_support::lay_monsters(c.registry);
    std::string name;
    std::string kind = "原";
    std::int32_t icon = 7;
    std::int32_t level = 8;
    缓存_取怪物(c.id, &name, &icon, &level, &kind);
    EXPECT_EQ(name, "") << c.what;
    EXPECT_EQ(icon, 7) << c.what;
    EXPECT_EQ(level, 8) << c.what;
    EXPECT_EQ(kind, "原") << c.what;
  }
}

TEST(MagicWeapons, EachRowOfTheDraw) {
  const char* const weapons[] = {"混元金斗", "番天印", "九龙神火罩", "定海珠", "金蛟剪", "阴阳镜", "卸甲金葫"};
  // One scripted number per weapon, in table order; none left at the end means that the seven
  // calls used all seven draws.
  core::random::script({1, 2, 3, 4, 5, 6, 7});
  for (const char* weapon : weapons) EXPECT_EQ(取随机法宝(), weapon);
  EXPECT_EQ(core::random::script_left(), 0u);
  core::random::reset();
}

TEST(StarGods, ByProgressStep) {
  struct Case {
    std::int32_t step;
    const char* name;
    std::int32_t gender, school;
  };
  // Step 12 and the steps outside the range, 0, 13 and -1, share one god.
  const Case cases[] = {
      {1, "天魁星神", 1, 5}, {3, "天毒星神", 2, 2},  {6, "天杀星神", 2, 1}, {11, "天劫星神", 1, 5},
      {12, "天芒星神", 2, 4}, {0, "天芒星神", 2, 4}, {13, "天芒星神", 2, 4}, {-1, "天芒星神", 2, 4},
  };
  for (const Case& c : cases) {
    // No row expects 0 or an empty name, so an output left unwritten fails.
    std::int32_t gender = 0;
    std::int32_t school = 0;
    std::string name;
    进度取星神信息(c.step, gender, school, name);
    EXPECT_EQ(name, c.name) << c.step;
    EXPECT_EQ(gender, c.gender) << c.step;
    EXPECT_EQ(school, c.school) << c.step;
  }
}

TEST(Portrait, BySchoolAndSex) {
  struct Case {
    int school, sex, portrait;
  };
  // The last digit is the school and the thousands depend on school and sex together: school 2
  // gives 7002 for sex 1 and 6002 for sex 2, while school 1 has it the other way round, 6001 and
  // 7001.
  const Case cases[] = {
      {1, 1, 6001}, {2, 1, 7002}, {3, 1, 7003}, {4, 1, 6004}, {5, 1, 6005}, {1, 2, 7001}, {2, 2, 6002},
      {3, 2, 6003}, {4, 2, 7004}, {5, 2, 7005},
      // Another school gives the sex's base; another sex gives nothing.
      {7, 1, 6001}, {0, 1, 6001}, {6, 2, 7001}, {-3, 2, 7001}, {1, 0, 0}, {3, 3, 0}, {0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(取头像(c.school, c.sex), c.portrait) << c.school << "/" << c.sex;
}

}  // namespace
