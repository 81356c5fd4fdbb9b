// The line-up helpers: the weapon look from the equipment table, the school numbers, the
// rates of a pet by intimacy, and one pet of a cached pet store.
#include <gtest/gtest.h>

#include <string>

#include "battle/lineups/lineup_helpers.h"
#include "character/document.h"
#include "character/service_fixture.h"
#include "support/sample_data.h"

namespace {

TEST(SchoolNumber, NamesTheFiveAndNothingElse) {
  struct Case {
    const char* name;
    std::int32_t number;
  };
  const Case cases[] = {{"金", 1}, {"木", 2}, {"水", 3}, {"火", 4}, {"土", 5},
                        {"", 0},   {"金 ", 0}, {" 金", 0}, {"金木", 0}, {"1", 0}};
  for (const Case& c : cases) EXPECT_EQ(取门派ID(c.name), c.number) << '"' << c.name << '"';
}

class WeaponLook : public testing::Test {
 protected:
  void TearDown() override { test_support::unload_table("装备配置"); }
};

TEST_F(WeaponLook, OnlyAWeaponOfThatExactLevelAndSchool) {
  ASSERT_TRUE(test_support::load_sample_table("装备配置"));
  struct Case {
    std::int32_t level;
    std::int32_t school;
    std::int32_t look;
  };
  const Case cases[] = {
      {30, 1, 1101}, {60, 1, 1102}, {30, 3, 1301}, {60, 5, 1502},
      {45, 1, 0},     // between the listed levels
      {31, 2, 0},     // one past
      {70, 1, 1107},  // the one weapon of 70, after its hats and clothes
      {70, 2, 1270},  // the 木 weapon of 70, not the hats and clothes before it
      {80, 3, 1308},  // a level's first fitting row, whatever else the level holds
      {30, 6, 0},     // no such school
      {30, 0, 0},     // every weapon names its school
  };
  for (const Case& c : cases) EXPECT_EQ(取武器外观(c.level, c.school), c.look) << c.level << " " << c.school;
}

TEST_F(WeaponLook, TheFirstFittingEntryInTableOrderWins) {
  ASSERT_TRUE(test_support::set_table("装备配置", R"({
    "旧刃": {"level": 30, "icon": 9001, "phase": "金", "index": "帽子"},
    "甲刃": {"level": "30", "icon": 9002, "phase": "金", "index": "武器"},
    "乙刃": {"level": 30, "icon": 9003, "phase": "金", "index": "武器"},
    "无系刃": {"level": 40, "icon": 9004, "index": "武器"}
  })"));
  EXPECT_EQ(取武器外观(30, 1), 9002);
  // An entry without a school counts as school 0.
  EXPECT_EQ(取武器外观(40, 0), 9004);
  EXPECT_EQ(取武器外观(40, 1), 0);
}

TEST(PetRates, FollowTheIntimacyBands) {
  struct Case {
    std::int32_t intimacy;
    std::int32_t type;
    战斗几率记录 expected;  // critical, combo, combo count, revive chance, revives
  };
  auto rates = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e) {
    战斗几率记录 r;
    r.物理必杀率 = a, r.物理连击率 = b, r.物理连击次 = c, r.复活几率 = d, r.复活次数 = e;
    r.出法宝 = 7.5f;  // the rates the band does not write stay
    r.反震率 = 9;
    return r;
  };
  const Case cases[] = {
      {-5, 3, rates(5, 5, 2, 1, 1)},
      {99'999, 3, rates(5, 5, 2, 1, 1)},
      {100'000, 3, rates(10, 10, 2, 10, 1)},
      {299'999, 4, rates(10, 10, 2, 10, 1)},
      {300'000, 4, rates(15, 15, 2, 15, 1)},
      {500'000, 4, rates(20, 20, 3, 20, 1)},
      {1'000'000, 4, rates(25, 25, 3, 30, 2)},
      {2'000'000, 4, rates(30, 30, 4, 40, 3)},
      {2'999'999, 3, rates(30, 30, 4, 40, 3)},
      {3'000'000, 3, rates(30, 30, 4, 50, 4)},
      {4'999'999, 4, rates(30, 30, 4, 50, 4)},
      {5'000'000, 4, rates(30, 30, 4, 70, 5)},
      {9'000'000, 3, rates(30, 30, 4, 50, 4)},  // type 3 stops at the 3,000,000 band
      {9'000'000, 4, rates(30, 30, 4, 70, 5)},
      {2'147'483'647, 9, rates(30, 30, 4, 70, 5)},
  };
  for (const Case& c : cases) {
    战斗几率记录 r;
    r.出法宝 = 7.5f;
    r.反震率 = 9;
    亲密取宠物几率(r, c.intimacy, c.type);
    EXPECT_EQ(r, c.expected) << c.intimacy << " type " << c.type;
  }
  for (const std::int32_t type : {-1, 0, 1, 2}) {
    战斗几率记录 r;
    r.物理必杀率 = 3, r.复活次数 = 8;
    const 战斗几率记录 before = r;
    亲密取宠物几率(r, 9'000'000, type);
    EXPECT_EQ(r, before) << "type " << type;
  }
}

class PetLookup : public CharacterServiceTest {
 protected:
  PetLookup() : CharacterServiceTest(-1'250'000'000) {}
  void clear() override {
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(std::to_string(id(i)) + "宠物");
  }
};

TEST_F(PetLookup, CopiesOnePetOfTheCachedStore) {
  ASSERT_TRUE(文档缓存().set(std::to_string(id(0)) + "宠物",
                          R"({"501":{"ID":501,"名字":"青蛙","亲密":120000},"502":"not a pet","503":{}})"));
  配置表 pet = 配置表::from_text(R"({"old":1})");
  ASSERT_TRUE(取宠物(id(0), 501, pet));
  EXPECT_EQ(pet.dump(), R"({"ID":501,"名字":"青蛙","亲密":120000})");
  // An empty record is a pet all the same.
  EXPECT_TRUE(取宠物(id(0), 503, pet));
  EXPECT_TRUE(pet.empty());

  struct Case {
    const char* what;
    std::int32_t owner;
    std::int32_t pet;
  };
  const Case misses[] = {
      {"no such pet", id(0), 999},
      {"an entry that is no object", id(0), 502},
      {"no store in the cache", id(1), 501},
  };
  for (const Case& c : misses) {
    pet = 配置表::from_text(R"({"old":1})");
    EXPECT_FALSE(取宠物(c.owner, c.pet, pet)) << c.what;
    EXPECT_TRUE(pet.empty()) << c.what;
  }
  // The store is only read.
  EXPECT_FALSE(文档缓存().get(std::to_string(id(1)) + "宠物").has_value());
}

}  // namespace
