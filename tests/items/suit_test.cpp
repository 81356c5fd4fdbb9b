// Suit resonance over a bag in the test Memcached, and the suit look helpers the battle
// line-up shares.
#include "items/suit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equipment_fixture.h"

namespace {

using namespace items_test;

// The level is cut down to a multiple of ten and padded with zeros to three digits: 139 gives
// "130", 85 gives "080". Three digits are a minimum, so 1005 gives the four of "1000".
TEST(SuitLook, LevelInThreeDigits) {
  const struct {
    int level;
    const char* text;
  } cases[] = {{85, "080"}, {120, "120"}, {10, "010"}, {139, "130"}, {9, "0"}, {0, "0"}, {1005, "1000"}};
  for (const auto& c : cases) EXPECT_EQ(生成三位等级(c.level), c.text) << c.level;
}

TEST(SuitLook, LookBySchoolAndSexAndPedestalByKind) {
  // The look is joined as text and read as a number: 86 or 87, the level text, the school. Level
  // 85, sex 2, school 3 gives 86, 080 and 3, so 860803. Sex and school together choose between 86
  // and 87. School 0 or 6 gives 0.
  const struct {
    int level, sex, school, look;
  } looks[] = {
      {70, 1, 1, 860701}, {70, 2, 1, 870701}, {70, 1, 2, 870702}, {70, 2, 2, 860702},
      {70, 1, 3, 870703}, {85, 2, 3, 860803}, {79, 1, 4, 860704}, {100, 2, 5, 871005},
      {5, 1, 1, 8601},  // below 10 the level is the single "0"
      {70, 1, 0, 0},      {70, 1, 6, 0},      {2'000'000'000, 1, 1, 0},  // no 32-bit number
  };
  for (const auto& c : looks) {
    EXPECT_EQ(取套装外观(c.level, c.sex, c.school), c.look) << c.level << " " << c.sex << " " << c.school;
  }
  const int pedestals[][2] = {{0, 0}, {1, 7001}, {2, 7002}, {3, 7003}, {4, 7004}, {5, 7005}, {6, 0}, {-1, 0}};
  for (const auto& [kind, pedestal] : pedestals) EXPECT_EQ(取套装底座(kind), pedestal) << kind;
}

class SuitCheck : public EquipmentTest {
 protected:
  // The slots of the FF F5 packets in a batch, in order.
  static std::vector<int> slots_in(const 发送缓冲& batch) {
    std::vector<int> slots;
    const auto bytes = batch.取内容();
    // Walks the frames back to back: ten header bytes, then a payload whose length is read from
    // header bytes 8 and 9. The slot is the fifth payload byte, behind the command and two more
    // bytes, so a payload must hold at least five bytes.
    for (std::size_t at = 0; at + 10 <= bytes.size();) {
      const std::size_t length = bytes[at + 8] << 8 | bytes[at + 9];
      EXPECT_EQ(net_test::command_code(bytes.subspan(at)), 0xFFF5);
      slots.push_back(bytes[at + 14]);
      at += 10 + length;
    }
    return slots;
  }
};

TEST_F(SuitCheck, FourPiecesResonateAndABrokenSuitLosesItOnlyWhereItWas) {
  物品文档 weapon = item("青岚剑");
  weapon.set_int("//27.7", 50);
  weapon.set_int("//27.208", 9);  // the piece's own 208 wins
  const 物品文档 hat = item("青岚冠");
  const 物品文档 clothes = item("青岚袍");
  const 物品文档 shoes = item("青岚靴");  // 65 + 881 5: level 70 as well
  // The state a suit leaves behind on a piece: flag 269 at 1 and a bonus group "29". A broken suit
  // must set the flag to 0 and drop the group.
  物品文档 resonating_hat = hat;
  resonating_hat.set_int("//0.269", 1);
  resonating_hat.set_int("//29.208", 2);
  物品文档 stale_clothes = clothes;  // a "29" without 269 is not touched
  stale_clothes.set_int("//29.208", 4);
  物品文档 kindless = item("青岚剑", {{"268", 0}});

  const struct {
    const char* what;
    std::string bag;
    int reference;  // slot of the reference item, 0: an empty reference
    // The look does not depend on a complete suit: it stays 2110 with three matching pieces or
    // none, as long as slot 1 holds a weapon.
    int count, look;
    // Only pieces whose state changes are sent, so a broken suit without a flagged piece produces
    // no packet.
    std::vector<int> packets;
    // 269 of slots 1, 2, 3, 10 afterwards (-1: absent) and whether group "29" is there
    int flag[4];
    bool bonus[4];
  } cases[] = {
      {"four pieces of kind 2 at level 70", bag_of({{1, weapon}, {2, hat}, {3, clothes}, {10, shoes}}), 1, 4, 2110,
       {1, 2, 3, 10}, {1, 1, 1, 1}, {true, true, true, true}},
      {"a hat of level 80 breaks it", bag_of({{1, weapon}, {2, item("青岚冠", {{"205", 80}, {"269", 1}})},
                                              {3, stale_clothes}, {10, shoes}}),
       1, 3, 2110, {2}, {-1, 0, -1, -1}, {false, false, true, false}},
      {"shoes above the suit's level break it", bag_of({{1, weapon}, {2, resonating_hat}, {3, clothes},
                                                         {10, item("青岚靴", {{"205", 70}})}}),
       1, 3, 2110, {2}, {-1, 0, -1, -1}, {false, false, false, false}},
      {"kind 0 never counts, also against a reference of kind 0",
       bag_of({{1, kindless}, {2, item("青岚冠", {{"268", 0}})}, {3, item("青岚袍", {{"268", 0}})},
               {10, item("青岚靴", {{"268", 0}})}}),
       1, 0, 2110, {}, {-1, -1, -1, -1}, {false, false, false, false}},
      {"no weapon: no look and no count", bag_of({{2, resonating_hat}, {3, clothes}, {10, shoes}}), 0, 0, 0, {2},
       {-1, 0, -1, -1}, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same player's bag, so no flag or bonus from the case before
    // survives.
    cache(id(0), "背包", c.bag);
    std::int32_t count = 0;
    std::int32_t look = 0;
    发送缓冲 batch;
    logic([&] {
      背包类 b;
      // A failed ASSERT leaves only the lambda, not the test. The count then stays 0 and the
      // checks below still run.
      ASSERT_TRUE(b.打开背包(id(0)));
      const 物品文档 reference = c.reference == 0 ? 物品文档() : b.取物品(c.reference);
      检测套装共鸣(b, reference, count, look, batch);
      // The check changes the opened bag. Without this save the cached copy read below would still
      // show the old flags.
      b.保存();
    });
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(look, c.look);
    EXPECT_EQ(slots_in(batch), c.packets);
    const 配置表 after = bag(id(0));
    const int slots[] = {1, 2, 3, 10};
    for (int i = 0; i < 4; ++i) {
      const std::string at = "//" + std::to_string(slots[i]);
      // The presence test comes first so that a missing flag, -1, stays distinct from a flag reset
      // to 0.
      EXPECT_EQ(after.has(at + ".0.269") ? after.integer(at + ".0.269") : -1, c.flag[i]) << slots[i];
      EXPECT_EQ(after.has(at + ".29"), c.bonus[i]) << slots[i];
    }
  }
  // The resonance bonus is the piece's "27" with "208" set to its field 208.
  cache(id(0), "背包", bag_of({{1, weapon}, {2, hat}, {3, clothes}, {10, shoes}}));
  // This time the reference is the shoes in slot 10, not the weapon. The suit still resonates and
  // the weapon gets its bonus, so the reference need not be the piece in slot 1.
  logic([&] {
    背包类 b;
    ASSERT_TRUE(b.打开背包(id(0)));
    std::int32_t count = 0, look = 0;
    发送缓冲 batch;
    检测套装共鸣(b, b.取物品(10), count, look, batch);
    b.保存();
  });
  const 配置表 after = bag(id(0));
  EXPECT_EQ(after.object("//1.29").dump(), R"({"7":50,"208":3})");
  EXPECT_EQ(after.object("//2.29").dump(), R"({"208":2})");
  EXPECT_EQ(after.object("//10.29").dump(), R"({"208":1})");
}

}  // namespace
