// Intimacy bought (D2DE) and fed (D1CA), experience pills (A09D) and releasing a pet
// (1086), over a real session.
#include "pets/mounts/intimacy_feeding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "character/growth.h"
#include "core/time_helpers.h"
#include "pet_fixture.h"

namespace {

// A bag with the pills in slot 41.
std::string pills(const char* name, int count, int bound = 0) {
  return pets_test::bag_with(pets_test::bag_item(name, count, 1, bound));
}

// Each test writes a character, one or more pets and a bag into the cache, sends a raw request
// over client_, then checks both the replies and what the cache holds afterwards.
class PetIntimacy : public pets_test::PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it has to be tested
    // here before a client is brought online.
    if (IsSkipped() || HasFatalFailure()) return;
    client_ = &online(id(0));
    // A set time matters to the feeding test, which compares stored limits to the exact second.
    at(2026, 3, 1, 12, 0, 0);
  }
  std::vector<std::string> sent(const std::string& request) { return pet_packets(replies(*client_, request)); }
  // Replaces the whole pet document with pet 7 at position 1. The members are raw JSON put after
  // the fixed ones; the comma is added only when there are some, so an empty string still gives
  // valid JSON.
  void pet(const std::string& members) {
    cache(id(0), "宠物", R"({"7":{"ID":7,"原名":"青蛙","名字":"小蛙","位置":1)" +
                             (members.empty() ? "" : "," + members) + "}}");
  }
  配置表 pet_now() { return cached(id(0), "宠物").object("7"); }

  test_support::ProtocolClient* client_ = nullptr;
};

// A pill costs 108 and gives 2000 intimacy: three cost 324, leaving 676 of 1000, and raise 10 to
// 6010. Intimacy stops at 2,000,000,000, so 1,999,999,000 gains only 1000 from its pill. Refused
// purchases answer nothing and change neither currency.
TEST_F(PetIntimacy, BuyingIntimacy) {
  const struct {
    const char* what;
    // Big-endian. 02 5E D0 98 is 39,768,216 pills, which cost 4,294,967,328: more than the gold
    // held and more than 32 bits can hold, so the price has to be worked out in a wider type for
    // the refusal to come.
    const char* count;     // int32 hex
    const char* currency;  // byte hex
    int gold, silver;
    std::int64_t intimacy_before;
    std::vector<std::string> replies;
    int gold_after, silver_after;
    std::int64_t intimacy_after;
  } cases[] = {
      {"three in gold", "00 00 00 03", "00", 1000, 1000, 10,
       {"FFF7 007803=676", "5001 你花费了#R324#n金元宝购买了#R3#n个超级神兽丹", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7",
        "5001 您的#R小蛙#n使用了#R3#n个#R超级神兽丹#n,当前亲密#R6010"},
       676, 1000, 6010},
      {"currency 2 pays silver", "00 00 00 01", "02", 1000, 1000, 1'999'999'000,
       {"FFF7 007703=892", "5001 你花费了#R108#n银元宝购买了#R1#n个超级神兽丹", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7",
        "5001 您的#R小蛙#n使用了#R1#n个#R超级神兽丹#n,当前亲密#R2000000000"},
       1000, 892, 2'000'000'000},
      {"one short", "00 00 00 03", "00", 323, 1000, 10, {}, 323, 1000, 10},
      // In 32 bits the price of this count wraps to 108.
      {"a count whose price wraps", "02 5E D0 98", "00", 2'000'000'000, 0, 10, {}, 2'000'000'000, 0, 10},
      {"a count of 0", "00 00 00 00", "00", 1000, 1000, 10, {}, 1000, 1000, 10},
      {"a negative count", "FF FF FF FF", "00", 1000, 1000, 10, {}, 1000, 1000, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), "\"金元宝\":" + std::to_string(c.gold) + ",\"银元宝\":" + std::to_string(c.silver));
    pet("\"亲密\":" + std::to_string(c.intimacy_before));
    EXPECT_EQ(sent("D2 DE 01 " + std::string(c.count) + " " + c.currency), c.replies);
    EXPECT_EQ(cached(id(0), "角色").integer("金元宝"), c.gold_after);
    EXPECT_EQ(cached(id(0), "角色").integer("银元宝"), c.silver_after);
    EXPECT_EQ(pet_now().integer64("亲密"), c.intimacy_after);
  }
  // No pet at the position.
  character(id(0), R"("金元宝":1000)");
  // The pet of the last row is still cached at position 1, so position 2 is empty. The gold would
  // cover one pill, which leaves the missing pet as the reason for the refusal.
  EXPECT_TRUE(sent("D2 DE 02 00 00 00 01 00").empty());
  EXPECT_EQ(cached(id(0), "角色").integer("金元宝"), 1000);
}

// With mode 1 each pill adds 10 days to the limit and 2000 intimacy. Seven pills would reach 70
// days and are held at 60, yet all seven are used and count in full for intimacy: 10 + 7 × 2000 =
// 14010. The limit is stored as a negative timestamp.
TEST_F(PetIntimacy, FeedingIntimacyPills) {
  const std::int32_t now = 取时间戳();
  constexpr std::int32_t day = 86400;
  const struct {
    const char* what;
    const char* request;
    int pills_before;
    std::int32_t limit_after;
    int pills_after;
    std::int64_t intimacy_after;
  } cases[] = {
      {"seven with the limit, capped 60 days ahead", "D1 CA 01 00 07 01", 9, -(now + 60 * day), 2, 14010},
      {"two with the limit", "D1 CA 01 00 02 01", 9, -(now + 20 * day), 7, 4010},
      {"mode 0 leaves the limit", "D1 CA 01 00 07 00", 7, 0, 0, 14010},
      {"too few", "D1 CA 01 00 07 01", 6, 0, 6, 10},
      {"a count of 0", "D1 CA 01 00 00 01", 6, 0, 6, 10},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are written again for each row, since a limit left by the row before would shift
    // the expected one.
    pet(R"("亲密":10,"限制":0)");
    cache(id(0), "背包", pills("超级神兽丹", c.pills_before, 1));
    const auto got = sent(c.request);
    // A feeding that uses pills must answer something, and one that uses none must stay silent.
    EXPECT_EQ(got.empty(), c.pills_after == c.pills_before);
    EXPECT_EQ(bag_units(id(0), "超级神兽丹"), c.pills_after);
    EXPECT_EQ(pet_now().integer("限制"), c.limit_after);
    EXPECT_EQ(pet_now().integer64("亲密"), c.intimacy_after);
  }
}

// What is left of the experience after rising `levels` levels from `from`, each taking
// half its table value (the fraction dropped after each step).
std::int64_t rest_after(std::int64_t experience, int from, int levels) {
  for (int l = from; l < from + levels; ++l) {
    // The cast drops the fraction toward zero at every level, so halving the sum of the table
    // values could give another result. With a table value of 121, 1000 becomes 939.5 and then
    // 939. Starting from 0 the result goes negative, and its size is the experience those levels
    // need.
    experience = static_cast<std::int64_t>(static_cast<double>(experience) - static_cast<double>(取满经验(l)) / 2);
  }
  return experience;
}

// The pills would pay for five levels, so it is the cap that stops each climb: 112 to 115, 132 to
// 135, and 73 to 75 for an owner of level 60. Only the owner's cap brings the tip about the level
// gap.
TEST_F(PetIntimacy, ExperiencePillsRaiseThePetWithinItsCaps) {
  const struct {
    const char* what;
    int owner, level, ascended;
    int level_after;
    bool gap_tip;
  } cases[] = {
      {"not ascended stops at 115", 139, 112, 0, 115, false},
      {"ascended stops at 135", 139, 132, 1, 135, false},
      {"never past the owner's level + 15", 60, 73, 0, 75, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), "\"等级\":" + std::to_string(c.owner));
    // Enough for five levels.
    const int count = static_cast<int>((std::int64_t{0} - rest_after(0, c.level, 5)) / 100'000 + 1);
    // Widened before multiplying, because an int overflows at 100,000 each once the count passes
    // 21,474.
    const std::int64_t gained = std::int64_t{count} * 100'000;
    pet("\"等级\":" + std::to_string(c.level) + ",\"飞升\":" + std::to_string(c.ascended) + ",\"经验\":0");
    cache(id(0), "背包", pills("宠物经验丹", count));
    char request[32];
    // The count travels as two bytes, high byte first: 300 pills would be 01 2C.
    std::snprintf(request, sizeof request, "A0 9D 01 %02X %02X 00 00", count >> 8, count & 0xFF);
    const auto got = sent(request);
    const 配置表 after = pet_now();
    EXPECT_EQ(after.integer("等级"), c.level_after);
    // The rest stays as experience.
    EXPECT_EQ(after.integer64("经验"), rest_after(gained, c.level, c.level_after - c.level));
    // Pills beyond the cap are used up as well; their experience stays on the pet.
    EXPECT_EQ(bag_units(id(0), "宠物经验丹"), 0);
    // This message names the pet by its 原名, 青蛙, while the intimacy message uses its 名字, 小蛙.
    const std::string levelled = "5001 您的#Y青蛙#n升到了#R" + std::to_string(c.level_after) + "#n级";
    EXPECT_EQ(std::count(got.begin(), got.end(), levelled), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "1FE5 宠物等级与角色等级相差过大"), c.gap_tip ? 1 : 0);
  }
}

TEST_F(PetIntimacy, ExperiencePillsWithoutALevel) {
  character(id(0), R"("等级":60,"乘骑":7)");
  pet(R"("等级":73,"经验":5,"是否坐骑":1,"介数":2)");
  cache(id(0), "背包", pills("宠物经验丹", 2));
  // The pill's slot, panel and bonus, then the rider's mount bonuses, whatever pet was fed.
  EXPECT_EQ(sent("A0 9D 01 00 01 00 00"), (std::vector<std::string>{"FFF5", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7",
                                                                    "FFE7 " + std::to_string(id(0)), "FFF7 panel"}));
  // 5 + 100,000. That does not pay for level 74, so the level stays at 73 although the owner's cap
  // of 75 would allow more.
  EXPECT_EQ(pet_now().integer("经验"), 100'005);
  EXPECT_EQ(pet_now().integer("等级"), 73);
  EXPECT_EQ(bag_units(id(0), "宠物经验丹"), 1);
  EXPECT_GT(cached(id(0), "角色").integer("坐骑附加物伤"), 0);

  // An unreadable pet uses no pill; neither do too few pills.
  pet(R"("原名":"","等级":30)");
  EXPECT_EQ(sent("A0 9D 01 00 01 00 00"), (std::vector<std::string>{"1FE5 取出宠物信息失败!!"}));
  EXPECT_EQ(bag_units(id(0), "宠物经验丹"), 1);
  pet(R"("等级":30)");
  // One pill is left from the first request, and 00 02 asks for two.
  EXPECT_TRUE(sent("A0 9D 01 00 02 00 00").empty());
  EXPECT_EQ(bag_units(id(0), "宠物经验丹"), 1);
}

// The fighting pet and the ridden mount stay. An assisting pet, or the fighting ghost
// pet, goes and its duty with it: the character names it no more.
TEST_F(PetIntimacy, ReleasingAPet) {
  const std::string pets =
      R"({"4":{"ID":4,"原名":"青蛙","位置":1},"5":{"ID":5,"原名":"青蛙","位置":2},"6":{"ID":6,"原名":"青蛙","位置":3},)"
      R"("7":{"ID":7,"原名":"青蛙","位置":4},"8":{"ID":8,"原名":"幽影","位置":5,"类型":6}})";
  const struct {
    const char* what;
    int pet;
    std::vector<std::string> replies;
    const char* duties;  // 参战, 掠阵, 乘骑, 鬼宠参战 afterwards
  } cases[] = {
      {"the fighting pet", 5, {}, "5 7 6 8"},
      {"the ridden mount", 6, {}, "5 7 6 8"},
      {"a pet of no one's", 9, {}, "5 7 6 8"},
      {"a pet without a duty", 4, {"2FED 4", "1FE5 成功丢弃宠物"}, "5 7 6 8"},
      {"the assisting pet", 7, {"2FED 7", "1FE5 成功丢弃宠物"}, "5 0 6 8"},
      {"the fighting ghost pet", 8, {"2FED 8", "1FE5 成功丢弃宠物"}, "5 7 6 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("参战":5,"乘骑":6,"掠阵":7,"鬼宠参战":8)");
    cache(id(0), "宠物", pets);
    // The pet is named by its ID in four bytes here, not by its position as in the requests above.
    EXPECT_EQ(sent("10 86 " + be32(c.pet)), c.replies);
    const bool released = !c.replies.empty();
    EXPECT_EQ(cached(id(0), "宠物").size(), released ? 4u : 5u);
    if (released) {
      // The size alone would not show that the right pet went.
      EXPECT_FALSE(cached(id(0), "宠物").has(std::to_string(c.pet)));
    }
    EXPECT_EQ(duties(), c.duties);
  }
}

}  // namespace
