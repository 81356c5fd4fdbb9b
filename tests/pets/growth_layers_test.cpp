// The enchanting and eclosion layers on small records: the kinds' factors, the progress
// that counts, rounding, the attacks' negative maxima and the tracks that have no end set.
#include "pets/care/growth_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/sample_data.h"

namespace {

// The row's maxima: a negative attack maximum counts by its size, a negative mana maximum
// as it stands.
constexpr const char* kTable =
    R"({"灵鹤":{"maxHpGrow":1200,"maxMpGrow":-100,"maxSpGrow":1000,"maxAdGrow":-800,"maxApGrow":700}})";

using Layers = std::vector<std::pair<const char*, std::int64_t>>;

// A case checks the keys it lists and no others, so a layer value left out of expected may be
// anything.
struct LayerCase {
  const char* what;
  const char* record;  // members besides 原名
  int stages;          // eclosion only
  Layers expected;
};

// The row of 灵鹤 is the sole growth data in these tests. Both calculations look it up through the
// 原名 that record() puts into the pet.
class GrowthLayers : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no case runs against a missing row.
  void SetUp() override { ASSERT_TRUE(test_support::set_table("宠物配置", kTable)); }
  void TearDown() override { test_support::unload_table("宠物配置"); }

  // The members text follows a comma, so it must hold at least one member and must not start with
  // a comma.
  static 宠物记录 record(const std::string& members) {
    return 宠物记录::from_text(R"({"原名":"灵鹤",)" + members + "}");
  }
  static void expect(const 宠物记录& pet, const Layers& expected) {
    for (const auto& [key, value] : expected) EXPECT_EQ(pet.integer64(key), value) << key;
  }
};

// Each value is maximum × progress / end × the kind's factor, rounded, with progress held at the
// end. Kind 2 full gives 1200 × 1 × 0.2 = 240 and keeps the sign of the mana, -100 × 0.2 = -20.
// Kind 9 half-way gives 1200 × 0.5 × 0.5 = 300. With an end of 0 the values become 0 and the old
// 99 is overwritten.
TEST_F(GrowthLayers, Enchanting) {
  const LayerCase cases[] = {
      {"kind 2 full", R"("类型":2,"当前点化":300000,"最大点化":300000)", 0,
       {{"点化气血", 240}, {"点化法力", -20}, {"点化速度", 200}, {"点化物攻", 160}, {"点化法攻", 140}}},
      {"kind 9 half-way", R"("类型":9,"当前点化":250000,"最大点化":500000)", 0,
       {{"点化气血", 300}, {"点化速度", 250}, {"点化物攻", 200}, {"点化法攻", 175}}},
      {"progress above the end counts as the end", R"("类型":2,"当前点化":420000,"最大点化":300000)", 0,
       {{"点化气血", 240}, {"点化物攻", 160}}},
      // 800 × 1/3 × 0.4 = 106.67 and 700 × 1/3 × 0.4 = 93.33.
      {"rounded, not truncated", R"("类型":4,"当前点化":100000,"最大点化":300000)", 0,
       {{"点化物攻", 107}, {"点化法攻", 93}, {"点化气血", 160}}},
      {"a kind without growth clears older values",
       R"("类型":5,"当前点化":300000,"最大点化":300000,"点化气血":99,"点化物攻":7)", 0,
       {{"点化气血", 0}, {"点化法力", 0}, {"点化速度", 0}, {"点化物攻", 0}, {"点化法攻", 0}}},
      {"no end set", R"("类型":2,"当前点化":6000,"最大点化":0,"点化气血":99)", 0,
       {{"点化气血", 0}, {"点化法攻", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    宠物记录 pet = record(c.record);
    // The kind comes from the record itself, so the record and the argument cannot disagree.
    pets::计算点化成长(pet, pet.integer("类型"));
    expect(pet, c.expected);
  }
}

// Completed stages add to the progress before the factor applies. Kind 4 with two stages behind it
// and a full third gives 1000 × 3 × 0.292 = 876. Unlike enchanting, progress past the end keeps
// counting: 120000 of 60000 is 2, and 1200 × 2 × 0.225 = 540.
TEST_F(GrowthLayers, Eclosion) {
  const LayerCase cases[] = {
      // 800 × 1 × 0.261 = 208.8.
      {"kind 3, first stage complete", R"("类型":3,"当前羽化":300000,"最大羽化":300000)", 0,
       {{"羽化物攻", 209}, {"羽化气血", 313}}},
      {"kind 4, third stage complete", R"("类型":4,"当前羽化":300000,"最大羽化":300000)", 2,
       {{"羽化速度", 876}, {"羽化法力", -88}}},
      {"kind 2 half-way through the first stage", R"("类型":2,"当前羽化":30000,"最大羽化":60000)", 0,
       {{"羽化气血", 135}, {"羽化物攻", 90}}},
      {"progress above the end is not capped", R"("类型":2,"当前羽化":120000,"最大羽化":60000)", 0,
       {{"羽化气血", 540}}},
      {"kind 9, second stage complete", R"("类型":9,"当前羽化":500000,"最大羽化":500000)", 1,
       {{"羽化气血", 770}, {"羽化法攻", 449}}},
      {"a kind without growth clears older values",
       R"("类型":5,"当前羽化":300000,"最大羽化":300000,"羽化气血":99,"羽化法攻":3)", 2,
       {{"羽化气血", 0}, {"羽化法力", 0}, {"羽化速度", 0}, {"羽化物攻", 0}, {"羽化法攻", 0}}},
      {"no end set", R"("类型":2,"当前羽化":1,"最大羽化":0,"羽化速度":5)", 0, {{"羽化速度", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    宠物记录 pet = record(c.record);
    // The stages already complete are passed as an argument, not stored in the record: 0 means the
    // pet is still in its first stage.
    pets::计算羽化成长(pet, pet.integer("类型"), c.stages);
    expect(pet, c.expected);
  }
}

}  // namespace
