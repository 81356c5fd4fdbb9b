// A monster's attributes from its level and kind, with the kinds of the sample's monster
// configuration (天地星 lists no extras, 灵狐法师 only 附加法攻 500).
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <cstdint>
#include <limits>
#include <string>

#include "battle/lineups/monster_attributes.h"
#include "support/sample_data.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class MonsterAttributes : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test_support::load_sample_table("怪物配置")); }
  void TearDown() override { test_support::unload_table("怪物配置"); }
};

struct Case {
  const char* what;
  std::int32_t level;
  const char* kind;
  std::int32_t 气血, 法力, 速度, 防御, 物伤, 法伤;
};

TEST_F(MonsterAttributes, OrdinaryAndConfiguredSets) {
  const Case cases[] = {
      {"ordinary at 1 (L = 6)", 1, "", 966, 498, 160, 18, 624, 624},
      {"ordinary at 100", 100, "", 86506, 37190, 1234, 5512, 9404, 9404},
      {"unlisted kind is ordinary", 100, "无名小妖", 86506, 37190, 1234, 5512, 9404, 9404},
      {"listed without extras at 139 (L = 208)", 139, "天地星", 136152, 68262, 1175, 24337, 9270, 9270},
      {"特殊 without an object (L = 1)", 1, "特殊", 111, 87, 53, 30, 90, 90},
      {"only 附加法攻 500", 1, "灵狐法师", 111, 87, 53, 30, 90, 590},
      {"every extra", 139, "海盗头目", 156152, 68262, 1235, 24737, 10070, 9270},
      // The products pass int32: held at its bounds, never wrapped.
      {"configured past the top", kMax, "天地星", kMax, kMax, kMax, kMax, kMax, kMax},
      {"ordinary past both ends", kMin, "", kMax, kMax, kMin, kMax, kMin, kMin},
  };
  for (const Case& c : cases) {
    const 战斗属性记录 a = 计算怪物属性(c.level, c.kind);
    EXPECT_EQ(a.气血, c.气血) << c.what;
    EXPECT_EQ(a.最大气血, c.气血) << c.what;
    EXPECT_EQ(a.法力, c.法力) << c.what;
    EXPECT_EQ(a.最大法力, 0) << c.what;
    EXPECT_EQ(a.速度, c.速度) << c.what;
    EXPECT_EQ(a.防御, c.防御) << c.what;
    EXPECT_EQ(a.物伤, c.物伤) << c.what;
    EXPECT_EQ(a.法伤, c.法伤) << c.what;
    EXPECT_EQ(a.怒气, 0) << c.what;
    EXPECT_EQ(a.回复量, 0) << c.what;
  }
}

// "特殊" counts as configured even when listed, with its own extras; an empty kind is
// configured only when the configuration has an empty key.
TEST_F(MonsterAttributes, KindsTheConfigurationNames) {
  ASSERT_TRUE(test_support::set_table("怪物配置", R"({"特殊":{"附加气血":"100"},"":{}})"));
  EXPECT_EQ(计算怪物属性(1, "特殊").气血, 211);
  EXPECT_EQ(计算怪物属性(1, "").气血, 111);
}

// The DIY bosses pass extras of their own entries; what an entry lacks, or an entry that
// is no object, adds nothing, and extras that pass int32 saturate.
TEST_F(MonsterAttributes, ExtrasFromAnEntry) {
  const boost::json::value boss = boost::json::parse(R"({"附加物攻":10,"附加气血":2147483647,"名字":"甲"})");
  const 战斗属性记录 a = 计算配置怪物属性(1, 取怪物附加属性(&boss));
  EXPECT_EQ(a.物伤, 100);
  EXPECT_EQ(a.法伤, 90);
  EXPECT_EQ(a.气血, kMax);
  EXPECT_EQ(a.最大气血, kMax);
  const boost::json::value not_object = boost::json::parse("[1]");
  EXPECT_EQ(计算配置怪物属性(1, 取怪物附加属性(&not_object)).物伤, 90);
  EXPECT_EQ(计算配置怪物属性(1, 取怪物附加属性(nullptr)).气血, 111);
}

}  // namespace
