// 计算宠物 on small records: the derived values of the known pets, the points handed
// back, the refill and its exceptions, and the kinds' multipliers.
#include "pets/computation.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

// Level 1, no points, every base growth 30.
constexpr const char* kLevelOne =
    R"({"ID":1,"等级":1,"类型":1,"气血成长":30,"法力成长":30,"速度成长":30,"物攻成长":30,"法攻成长":30})";

// Level 50 of kind 4, every point assigned, the growth sums (40, 35, 30, 45, 25) spread
// over the layers, the attack ones with their strengthening layer.
constexpr const char* kLevelFifty = R"({"ID":2,"等级":50,"类型":4,"体质":50,"灵力":40,"力量":60,"敏捷":46,
  "气血成长":30,"凝神气血":4,"共生气血":6,"法力成长":30,"点化法力":5,"速度成长":28,"飞升速度":2,
  "物攻成长":40,"强化物攻":5,"法攻成长":20,"幻化法攻":3,"羽化法攻":2})";

using Values = std::vector<std::pair<const char*, std::int64_t>>;

// One computation: a base record, the members changed on it, the refill flag and the values that
// must come out.
struct Case {
  const char* what;
  const char* record;
  // Values are JSON text, so one list can set plain numbers as well as an object such as 培元.
  std::vector<std::pair<const char*, const char*>> changes;  // key, JSON value
  bool refill;
  // Only the keys listed here are compared, so a case names just the values it is about.
  Values expected;
};

// A level gives 4 × (level − 1) attribute points: 36 at level 10, and 196 at level 50, exactly the
// 50 + 40 + 60 + 46 assigned there. At level 5 the limit is 16, so 10 + 6 stays while 10 + 7
// resets both to 0 and returns 16. Resistances get level − 1 points and may go below zero: 0 − 2 −
// 1 = −3 at level 1.
TEST(PetComputation, DerivedValuesPointsAndRefill) {
  // Kind 3 is checked against the kind 2 and kind 5 rows at the same level: 855 × 1.3 = 1111.5
  // gives 1112 and 376 × 1.3 = 488.8 gives 489. In the 培元 row the maximum is 71 + 500 = 571, while
  // the refill stops at 71.
  const Case cases[] = {
      {"level 1, growth 30",
       kLevelOne,
       {},
       true,
       {{"最大气血", 71},
        {"最大法力", 36},
        {"物伤", 19},
        {"法伤", 19},
        {"速度", 46},
        {"防御", 15},
        {"剩余属性", 0},
        {"剩余抗性", 0},
        {"气血", 71},
        {"法力", 36}}},
      {"level 50 of kind 4, layers summed",
       kLevelFifty,
       {},
       true,
       {{"最大气血", 17502},
        {"最大法力", 4774},
        {"物伤", 4133},
        {"法伤", 2389},
        {"速度", 484},
        {"防御", 2924},
        {"剩余属性", 0},
        {"剩余抗性", 49}}},
      {"kind 3 counts 1.3",
       kLevelOne,
       {{"等级", "10"}, {"类型", "3"}},
       true,
       {{"最大气血", 1112}, {"最大法力", 489}, {"物伤", 99}, {"速度", 91}, {"防御", 204}, {"剩余属性", 36}}},
      {"kind 2 counts like kind 1",
       kLevelOne,
       {{"等级", "10"}, {"类型", "2"}},
       true,
       {{"最大气血", 855}, {"最大法力", 376}, {"物伤", 76}, {"速度", 70}, {"防御", 157}}},
      {"kind 5 counts like kind 1",
       kLevelOne,
       {{"等级", "10"}, {"类型", "5"}},
       true,
       {{"最大气血", 855}, {"最大法力", 376}, {"物伤", 76}, {"速度", 70}, {"防御", 157}}},
      {"over-assigned points are all handed back",
       kLevelOne,
       {{"等级", "5"}, {"体质", "10"}, {"力量", "7"}},
       true,
       {{"体质", 0}, {"力量", 0}, {"剩余属性", 16}, {"最大气血", 392}, {"物伤", 37}}},
      {"exactly the points of the level stay",
       kLevelOne,
       {{"等级", "5"}, {"体质", "10"}, {"力量", "6"}},
       true,
       {{"体质", 10}, {"力量", 6}, {"剩余属性", 0}}},
      {"over-assigned resistances show as a negative rest",
       kLevelOne,
       {{"抗金", "2"}, {"抗混乱", "1"}},
       true,
       {{"剩余抗性", -3}}},
      {"without refill, no health becomes the base",
       kLevelOne,
       {{"气血", "0"}, {"法力", "-4"}},
       false,
       {{"气血", 71}, {"法力", 36}}},
      {"without refill, 1 stays 1", kLevelOne, {{"气血", "1"}, {"法力", "1"}}, false, {{"气血", 1}, {"法力", 1}}},
      {"without refill, above the maximum stays", kLevelOne, {{"气血", "900"}}, false, {{"气血", 900}}},
      {"培元 raises the maxima but its health is not filled",
       kLevelOne,
       {{"培元", R"({"max_life":500,"phy_power":10,"mag_power":20,"speed":3,"def":40})"}},
       true,
       {{"最大气血", 571},
        {"气血", 71},
        {"最大法力", 36},
        {"法力", 36},
        {"物伤", 29},
        {"法伤", 39},
        {"速度", 49},
        {"防御", 55}}},
  };
  for (const Case& c : cases) {
    宠物记录 pet = 宠物记录::from_text(c.record);
    // The changes go in before the computation and replace the record's own members, so 等级 10
    // takes the place of the 1 in kLevelOne.
    for (const auto& [key, json] : c.changes) pet.set_value(key, boost::json::parse(json));
    计算宠物(pet, c.refill);
    Values got;
    // Reads the results in the order of the expected list, so the two lists compare directly and a
    // failure prints both.
    for (const auto& [key, value] : c.expected) got.emplace_back(key, pet.integer64(key));
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

}  // namespace
