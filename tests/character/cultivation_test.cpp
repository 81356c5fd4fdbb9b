// 道行 and 道法 over a character in the game: the scaling by the norm of the level, what
// the grant stores and tells, the 道行 bonus task, the sharing pet with its double
// points, and the magic treasure's 道法 and level.
#include "character/cultivation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "grant_fixture.h"
#include "items/item_grant.h"
#include "support/sample_data.h"

namespace {

// The norm is level³ / 3.48, truncated: 287,356 at level 100. Up to it the amount passes whole;
// above it the amount is divided by 道行 / norm and truncated, so 574,712 is a ratio of exactly 2
// and leaves 500, while one day more gives just under 500 and so 499. At level 0 the norm is 0: 5
// / 0 is infinite and leaves nothing, and 0 / 0 needs its own rule because NaN has no usable
// integer value.
TEST(TaoScaling, FullUpToTheNormOfTheLevelThenInverseToTheRatio) {
  const struct {
    const char* what;
    int level, tao, amount, scaled;
  } cases[] = {
      {"no 道行 yet", 100, 0, 1000, 1000},
      {"at the norm 100³ / 3.48, truncated to a day", 100, 287'356, 1000, 1000},
      {"twice the norm truncated to a day", 100, 574'712, 1000, 500},
      {"one day more", 100, 574'713, 1000, 499},
      {"a negative amount is scaled alike", 100, 574'712, -1000, -500},
      {"a debt of 道行 counts as below the norm", 100, -5000, 1000, 1000},
      {"level 0 with some 道行: an infinite ratio", 0, 5, 1000, 0},
      {"level 0 with none: the ratio counts as 1", 0, 0, 1000, 1000},
  };
  for (const auto& k : cases) EXPECT_EQ(道行削减(k.level, k.tao, k.amount), k.scaled) << k.what;
}

class Cultivation : public character_test::GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    // A skip or fatal failure in the base set-up only returns from that function, so without this
    // check the rest would run on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
    client_ = &online(id(0));
    c_ = connection_of(id(0));
  }
  void TearDown() override {
    // Scripted draws a test leaves over must not decide the rolls of the next one.
    core::random::reset();
    test_support::unload_table("道具配置");
    test_support::unload_table("叠加配置");
    GrantTest::TearDown();
  }

  // Runs the call and returns the packets this client got from it, as text and in order. The tests
  // compare whole lists, so an extra, missing or reordered packet fails them.
  std::vector<std::string> sent(const std::function<void()>& call) {
    return described(packets_of(*client_, c_, call));
  }
  // Reads the document back from the cache after a call; without a suffix it is the character
  // itself.
  配置表 stored(const std::string& suffix = "角色") { return cached(id(0), suffix); }

  test_support::ProtocolClient* client_ = nullptr;
  net::ConnectionId c_ = 0;
};

TEST_F(Cultivation, TaoGrantStoresCapsCountsAndTells) {
  // The tip counts 300 days to a year: 650 is 2 × 300 + 50, and -300 is -1 year and 0 days. The
  // same scaled gain goes to 道行 and both statistics, but only 道行 stops at 2,000,000,000; the
  // reported gain is the one before that cap. Level 2000 puts the norm above 1,999,999,000, so the
  // cap case is not scaled as well.
  const struct {
    const char* what;
    std::string character;
    int amount;
    bool tip;
    int gain, tao, day, month;
    std::vector<std::string> packets;
  } cases[] = {
      {"650 days are 2 years and 50 days", R"("等级":100)", 650, true, 650, 650, 650, 650,
       {"FFF7 001403=650", "5001 你获得了#R2年#Y50天#n道行"}},
      {"scaled above the norm, no tip asked", R"("等级":100,"道行":574712,"统计道天":7)", 1000, false, 500, 575'212,
       507, 500, {"FFF7 001403=575212"}},
      {"the cap holds 道行, not the statistics",
       R"("等级":2000,"道行":1999999000,"统计道天":1999999000,"统计月天":10)", 5000, false, 5000, 2'000'000'000,
       2'000'004'000, 5010, {"FFF7 001403=2000000000"}},
      {"a negative amount lowers all three", R"("等级":100,"道行":1000,"统计道天":100,"统计月天":100)", -300, true,
       -300, 700, -200, -200, {"FFF7 001403=700", "5001 你获得了#R-1年#Y0天#n道行"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.character);
    // Starts at a value no case expects, so a grant that never writes its out parameter is
    // noticed.
    std::int32_t gain = 12345;
    EXPECT_EQ(sent([&] { 获得道行(c_, k.amount, k.tip, &gain); }), k.packets);
    EXPECT_EQ(gain, k.gain);
    const 角色文档 after = stored();
    EXPECT_EQ(after.integer("道行"), k.tao);
    EXPECT_EQ(after.integer("统计道天"), k.day);
    EXPECT_EQ(after.integer("统计月天"), k.month);
  }
}

// A session without a character must be dropped before anything is read or told, in both grants.
TEST_F(Cultivation, NoCharacterNothingAtAll) {
  std::unique_ptr<test_support::ProtocolClient> stranger;
  const net::ConnectionId nobody = anonymous(stranger);
  EXPECT_TRUE(packets_of(*stranger, nobody, [&] { 获得道行(nobody, 1000, true); }).empty());
  EXPECT_TRUE(packets_of(*stranger, nobody, [&] { 获得道法(nobody, 1000); }).empty());
}

TEST_F(Cultivation, BonusTaskTurnsIntoTheBookAtItsTarget) {
  // Level 40 has a norm of 18,390 days, so the grants of 99 and 1 count in full: the task goes
  // from 900 to 999, one short of its 1000, and then reaches it exactly.
  character(id(0), R"("等级":40,"每日tao心得数":3)");
  cache(id(0), "背包", "{}");
  cache(id(0), "任务", R"({"道武心得":{"名字":"道武心得","当前道行":900,"总和道行":1000}})");

  // The task's line shows the new count.
  EXPECT_EQ(sent([&] { 获得道行(c_, 99); }), (std::vector<std::string>{"F071", "FFF7 001403=99"}));
  const 配置表 task = stored("任务").object("道武心得");
  EXPECT_EQ(task.integer("当前道行"), 999);
  EXPECT_EQ(task.text("介绍"), "今日还可使用：#Y道武心得#R/#G3次\r\n#n当前道行：#Y999#R/#Y1000");
  EXPECT_EQ(task.text("窗口"), "当前道行：#Y999#R/#Y1000");

  // Reaching the target is enough, it need not be passed. The book's packets come first, then the
  // task's, and the character's new 道行 last.
  EXPECT_EQ(sent([&] { 获得道行(c_, 1); }),
            (std::vector<std::string>{"FFF5", "A004", "5001 你获得了#R1#n本#R道武心得", "F071", "FFF7 001403=100"}));
  EXPECT_FALSE(stored("任务").has("道武心得"));
  // The bag was empty, so the book lands in its first slot, 41. It carries the task's total of
  // 1000 twice and the level 40 of the character.
  const 配置表 book = stored("背包").object("41");
  EXPECT_EQ(book.text("//0.1"), "道武心得");
  EXPECT_EQ(book.integer("//0.20"), 1000);
  EXPECT_EQ(book.integer("//0.62"), 1000);
  EXPECT_EQ(book.integer("//0.31"), 40);
  EXPECT_EQ(book.integer("//0.270"), 1);
}

TEST_F(Cultivation, SharingPetGainsScaledHalvedOrDoubledPlusOneToAHundred) {
  // The share is worked out in fractions and truncated once: 999 / 2 + 37 = 536.5 gives 536. A
  // double point doubles the half but not the draw: 499.5 × 2 + 37 = 1036. The 共通 cases put the
  // absent pet 9 in 参战, so picking the wrong member would leave the share at 0.
  const struct {
    const char* what;
    std::string character;
    bool pet_exists;
    int amount;
    int share;
    int points_after;
    std::vector<std::string> packets;
  } cases[] = {
      {"the fighting pet: half of 999, plus the draw, truncated after the sum", R"("参战":7001)", true, 999, 536, 0,
       {"FFF7 001403=999", "FFE3", "FFE3", "FFE7", "5001 你的#R小青#n获得了#R536点武学"}},
      {"one double point left: spent, the half doubled before the draw",
       R"("参战":7001,"宠物双倍开关":1,"宠物双倍":1)", true, 999, 1036, 0,
       {"FFF7 001403=999", "FFF7 0BBA03=0", "FFE3", "FFE3", "FFE7", "5001 你的#R小青#n获得了#R1036点武学"}},
      {"points without the switch stay", R"("参战":7001,"宠物双倍":4)", true, 1000, 537, 4,
       {"FFF7 001403=1000", "FFE3", "FFE3", "FFE7", "5001 你的#R小青#n获得了#R537点武学"}},
      {"共通 1 shares with the one in 掠阵", R"("共通":1,"掠阵":7001,"参战":9)", true, 1000, 537, 0,
       {"FFF7 001403=1000", "FFE3", "FFE3", "FFE7", "5001 你的#R小青#n获得了#R537点武学"}},
      {"共通 2 shares with the mount", R"("共通":2,"乘骑":7001,"参战":9)", true, 1000, 537, 0,
       {"FFF7 001403=1000", "FFE3", "FFE3", "FFE7", "5001 你的#R小青#n获得了#R537点武学"}},
      {"a pet the store lacks keeps the double point", R"("参战":7001,"宠物双倍开关":1,"宠物双倍":3)", false, 1000, 0,
       3, {"FFF7 001403=1000"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), R"("等级":100,)" + k.character);
    // The pet is level 100 with no 武学, far below its norm, so its share is not scaled down here.
    // The other store holds only pet 9, and reading 7001 from it gives 0.
    cache(id(0), "宠物",
          k.pet_exists ? R"({"7001":{"ID":7001,"名字":"小青","等级":100,"武学":0}})" : R"({"9":{"ID":9,"名字":"x"}})");
    core::random::script({37});
    EXPECT_EQ(sent([&] { 获得道行(c_, k.amount); }), k.packets);
    EXPECT_EQ(stored().integer("宠物双倍"), k.points_after);
    EXPECT_EQ(stored().integer("道行"), k.amount);
    EXPECT_EQ(stored("宠物").integer("//7001.武学"), k.share);
  }
}

TEST_F(Cultivation, PetShareIsScaledByThePetsOwnLevelAndCapped) {
  character(id(0), R"("等级":100,"参战":7001)");
  // Twice its norm: the raw 1000 becomes 500 for the pet, halved to 250.
  cache(id(0), "宠物", R"({"7001":{"ID":7001,"名字":"小青","等级":100,"武学":574712}})");
  core::random::script({1});
  sent([&] { 获得道行(c_, 1000); });
  EXPECT_EQ(stored("宠物").integer("//7001.武学"), 574'712 + 251);

  // At level 3000 the norm is far above 1,999,999,990, so the pet would gain 500 + 100 = 600 in
  // full; only the cap stops it at 2,000,000,000.
  cache(id(0), "宠物", R"({"7001":{"ID":7001,"名字":"小青","等级":3000,"武学":1999999990}})");
  core::random::script({100});
  sent([&] { 获得道行(c_, 1000); });
  EXPECT_EQ(stored("宠物").integer("//7001.武学"), 2'000'000'000);
}

// A bag with the treasure in slot 9: field 31 is its level, 25 the 道法 gathered so far and 55 the
// need of that level, taken from 等级取道法 so that the three agree.
std::string treasure(int level, int dao) {
  return R"({"9":{"0":{"1":"镇岳印","31":)" + std::to_string(level) + R"(,"25":)" + std::to_string(dao) +
         R"(,"55":)" + std::to_string(等级取道法(level)) + R"(,"203":1,"206":8192}}})";
}

TEST_F(Cultivation, DaoRaisesTheTreasureOneLevelAtMost) {
  // The gain is the amount plus a draw of 1 to 300, and the level rises only when the total is
  // more than the need, which is then taken off. At level 3 the need is 16,890: 16,000 + 1000 + 1
  // leaves 111. At level 1 it is 1830: a total of exactly 1830 stays, and 10,001 rises once and
  // keeps 8171.
  const struct {
    const char* what;
    int level, dao, amount, draw;
    int level_after, dao_after;
    std::vector<std::string> tips;
  } cases[] = {
      {"3 with 16,000 and 1,000, the lowest draw", 3, 16'000, 1000, 1, 4, 111,
       {"5001 你的#R镇岳印#n获得了#R1001#n点道法!", "5001 你的#R镇岳印#n升到了#R4#n级!"}},
      {"3 with 16,000 and 1,000, the highest draw", 3, 16'000, 1000, 300, 4, 410,
       {"5001 你的#R镇岳印#n获得了#R1300#n点道法!", "5001 你的#R镇岳印#n升到了#R4#n级!"}},
      {"exactly the need does not rise", 1, 1'829, 0, 1, 1, 1'830, {"5001 你的#R镇岳印#n获得了#R1#n点道法!"}},
      {"one level a grant, the rest kept beyond the next need", 1, 0, 10'000, 1, 2, 8'171,
       {"5001 你的#R镇岳印#n获得了#R10001#n点道法!", "5001 你的#R镇岳印#n升到了#R2#n级!"}},
      {"23 to 24", 23, 等级取道法(23), 0, 1, 24, 1,
       {"5001 你的#R镇岳印#n获得了#R1#n点道法!", "5001 你的#R镇岳印#n升到了#R24#n级!"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), R"("紫气鸿蒙开关":1,"紫气鸿蒙":5)");
    cache(id(0), "背包", treasure(k.level, k.dao));
    core::random::script({k.draw});
    // The spent 紫气鸿蒙 point is told before the treasure's tips, and the bag is refreshed after
    // them. An amount of 0 costs a point too, as the draw still pays.
    std::vector<std::string> expected{"FFF7 038403=4"};
    expected.insert(expected.end(), k.tips.begin(), k.tips.end());
    expected.push_back("FFF5");
    EXPECT_EQ(sent([&] { 获得道法(c_, k.amount); }), expected);
    EXPECT_EQ(stored().integer("紫气鸿蒙"), 4);
    const 配置表 after = stored("背包").object("9");
    EXPECT_EQ(after.integer("//0.31"), k.level_after);
    EXPECT_EQ(after.integer("//0.25"), k.dao_after);
    EXPECT_EQ(after.integer("//0.55"), 等级取道法(k.level_after));
  }
  // The checks of field 55 compare with 等级取道法 itself, so this literal fixes one of its values
  // independently.
  EXPECT_EQ(等级取道法(24), 296'741'890);
}

// Each case breaks one condition: the switch, a point left, a treasure in slot 9, and a level
// below 24. The check has to come before the point is spent, or the player would pay for nothing.
TEST_F(Cultivation, DaoTakesNoPointAndSendsNothingWithoutATreasureThatCanGrow) {
  const struct {
    const char* what;
    std::string character;
    std::string bag;
  } cases[] = {
      {"the switch off", R"("紫气鸿蒙":5)", treasure(3, 0)},
      {"no points", R"("紫气鸿蒙开关":1,"紫气鸿蒙":0)", treasure(3, 0)},
      {"nothing in slot 9", R"("紫气鸿蒙开关":1,"紫气鸿蒙":5)", R"({"41":{"0":{"1":"回春散","203":1}}})"},
      {"a treasure at 24", R"("紫气鸿蒙开关":1,"紫气鸿蒙":5)", treasure(24, 7)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.character);
    cache(id(0), "背包", k.bag);
    // The raw cached text is compared, so a change to any member of the character shows, not just
    // one to the points.
    const std::string before = 文档缓存().get(key(id(0), "角色")).value_or("");
    EXPECT_TRUE(sent([&] { 获得道法(c_, 1000); }).empty());
    EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), before);
    // The given bag is parsed and dumped again, so that only content counts and not the way the
    // literal was written.
    EXPECT_EQ(stored("背包").dump(), 配置表::from_text(k.bag).dump());
  }
}

}  // namespace
