// 获得道具 against the real Memcached and a real client: what lands in the cached bag and
// what the player receives. Templates come from sample/data/道具/.
#include "items/item_grant.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <utility>

#include "character/game_data.h"
#include "core/clock.h"
#include "core/time_helpers.h"
#include "item_fixture.h"
#include "items/item_packet.h"

namespace {

using namespace items_test;

// The int16 slot at the end of an A0 04 effect packet.
int effect_slot(const 字节集& packet) { return packet[packet.size() - 2] << 8 | packet[packet.size() - 1]; }

// What a grant may change about a stack. The defaulted comparison lets whole maps of stacks be
// compared in one expectation.
struct Stack {
  int amount;
  int bound;
  bool operator==(const Stack&) const = default;
};

// Picks the slots holding one item name. The map sorts them by slot number, so the order in which
// a grant added them to the document does not matter. Slot keys must be numeric, because std::stoi
// throws on others.
std::map<int, Stack> stacks_of(const 配置表& bag, const std::string& name) {
  std::map<int, Stack> out;
  for (const std::string& slot : bag.member_names()) {
    const 配置表 item = bag.object(slot);
    if (item.text("//0.1") == name) out[std::stoi(slot)] = {item.integer("//0.203"), item.integer("//0.270")};
  }
  return out;
}

// Builds the bag as text in the order given, without checking for repeated slots. A list without
// items gives "{}".
std::string bag_with(const std::vector<std::pair<int, std::string>>& items) {
  std::string text = "{";
  for (const auto& [slot, item] : items) {
    // The text is longer than its opening brace once an item has been written, so the comma goes
    // between items and not before the first.
    if (text.size() > 1) text += ",";
    text += "\"" + std::to_string(slot) + "\":" + item;
  }
  return text + "}";
}

// Slots from..to holding one unit of another item each.
std::vector<std::pair<int, std::string>> filled(int from, int to) {
  std::vector<std::pair<int, std::string>> items;
  // Both ends are included: 41 to 164 gives 124 items and leaves 165 as the one free slot.
  for (int slot = from; slot <= to; ++slot) items.push_back({slot, stack_json("石子", 1)});
  return items;
}

class ItemGrant : public ItemTest {};

TEST_F(ItemGrant, StackableUnitsFillMatchingStacksThenFreeSlots) {
  // Slots 41 to 140 are taken by another item, so slot 141 is free and lies ahead of the matching
  // stack in 150. A walk that took the first usable slot would open a new stack there.
  auto with_stack_at_150 = filled(41, 140);
  with_stack_at_150.push_back({150, stack_json("回春散", 10)});
  const struct {
    const char* what;
    std::vector<std::pair<int, std::string>> bag;
    int count;
    int bound;
    // A stack holds 1000 units here. 2500 over a stack of 800 puts 200 into slot 41 and leaves
    // 2300, which become 1000, 1000 and 300 in the next free slots.
    std::map<int, Stack> after;
    // Just the slots that changed, in the order they are sent; a full stack that was passed over
    // gets no packet.
    std::vector<int> packet_slots;
  } cases[] = {
      {"2500 over a stack of 800",
       {{41, stack_json("回春散", 800)}},
       2500,
       0,
       {{41, {1000, 0}}, {42, {1000, 0}}, {43, {1000, 0}}, {44, {300, 0}}},
       {41, 42, 43, 44}},
      {"taken slots are passed over",
       {{41, stack_json("回春散", 800)}, {42, stack_json("石子", 1)}},
       1500,
       0,
       {{41, {1000, 0}}, {43, {1000, 0}}, {44, {300, 0}}},
       {41, 43, 44}},
      {"another binding opens a slot", {{41, stack_json("回春散", 5)}}, 5, 1, {{41, {5, 0}}, {42, {5, 1}}}, {42}},
      {"a full stack is passed over",
       {{41, stack_json("回春散", 1000)}, {42, stack_json("回春散", 998)}},
       5,
       0,
       {{41, {1000, 0}}, {42, {1000, 0}}, {43, {3, 0}}},
       {42, 43}},
      {"a stack of another kind (31) is not joined",
       {{41, stack_json("回春散", 5, 0, 2)}},
       5,
       0,
       {{41, {5, 0}}, {42, {5, 0}}},
       {42}},
      {"a stack in the second range beats a free slot", with_stack_at_150, 5, 0, {{150, {15, 0}}}, {150}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a player of its own, so no bag or packet carries over to the next.
    const Player p = player(n++, bag_with(c.bag));
    EXPECT_TRUE(grant(p, "回春散", c.count, c.bound));
    EXPECT_EQ(stacks_of(bag(p), "回春散"), c.after);
    const auto packets = received(p);
    // After the slot packets come one effect and one tip. This has to be an ASSERT, since the
    // indexing below relies on the size.
    ASSERT_EQ(packets.size(), c.packet_slots.size() + 2);
    for (std::size_t i = 0; i < c.packet_slots.size(); ++i) {
      EXPECT_EQ(command_code(packets[i]), 0xFFF5);
      EXPECT_EQ(slot_of(packets[i]), c.packet_slots[i]);
    }
    EXPECT_EQ(command_code(packets[packets.size() - 2]), 0xA004);
    // However many slots changed, the one effect names the last of them.
    EXPECT_EQ(effect_slot(packets[packets.size() - 2]), c.packet_slots.back());
    // The tip gives the count asked for, not the amount that went into the last slot.
    EXPECT_EQ(tip_text(packets.back()), "你获得了#R" + std::to_string(c.count) + "#n包#R回春散");
  }
}

TEST_F(ItemGrant, NonStackableUnitsTakeASlotEachAndShareOneIdentity) {
  // The identity is made of a time value and a random draw, so both are pinned to make it
  // predictable.
  core::clock::fix(std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123)));
  core::random::script({7});
  // Taken after the clock is fixed, otherwise it would not be the time value the grant sees; 7 is
  // the scripted draw.
  const std::int32_t identity = 外部_取时间戳ID() + 7;
  // Slot 42 is taken, so the three swords must land in 41, 43 and 44.
  const Player p = player(0, bag_with({{42, stack_json("石子", 1)}}));
  EXPECT_TRUE(grant(p, "青锋剑", 3));
  const 配置表 after = bag(p);
  const std::string expected = R"({"0":{"40":2101,"74":1,"202":1,"205":10,"206":1,"209":"蓝色","881":0,"1":"青锋剑",)"
                               R"("270":0,"207":500,"306":)" +
                               std::to_string(identity) + R"(,"84":)" + std::to_string(identity) + R"(,"203":1}})";
  // The full text is compared, so the three pieces are alike in every field, with one identity in
  // both 306 and 84.
  for (int slot : {41, 43, 44}) EXPECT_EQ(after.object(std::to_string(slot)).dump(), expected) << slot;
  // Three swords and the stone already there.
  EXPECT_EQ(after.size(), 4u);
  EXPECT_EQ(commands_of(received(p)), "FFF5 FFF5 FFF5 A004 5001");
}

TEST_F(ItemGrant, IdentityWrappedBelowZeroTravelsWithItsSign) {
  // Digits 3 to 12 of this millisecond time are above 2^31.
  core::clock::fix(std::chrono::system_clock::time_point(std::chrono::milliseconds(1765432109876)));
  // Digits 3 to 12 are 6543210987. Cut to a signed 32-bit number that is -2046723605, and the draw
  // of 5 makes it -2046723600.
  core::random::script({5});
  const Player p = player(0);
  EXPECT_TRUE(grant(p, "布衣", 1));
  const std::int32_t identity = bag(p).integer("//41.0.306");
  EXPECT_LT(identity, 0);
  // The sum is formed unsigned because signed overflow is undefined in C++; the cast back then
  // gives the negative value.
  EXPECT_EQ(identity, static_cast<std::int32_t>(static_cast<std::uint32_t>(外部_取时间戳ID()) + 5u));
  const auto packets = received(p);
  ASSERT_FALSE(packets.empty());
  // Field 306 as its decimal text: code 01 32 04, the length, the characters.
  const std::string text = std::to_string(identity);
  // The length byte counts the minus sign as a character, so an identity of ten digits below zero
  // has length 11.
  字节集 field{0x01, 0x32, 0x04, static_cast<std::uint8_t>(text.size())};
  field.insert(field.end(), text.begin(), text.end());
  EXPECT_NE(hex(packets[0]).find(hex(field)), std::string::npos) << hex(packets[0]);
}

TEST_F(ItemGrant, MagicTreasureGetsItsStartingFieldsAndPolarity) {
  const Player p = player(0);
  // Level 5 and polarity 3 are passed in; they come back in fields 31 and 899.
  EXPECT_TRUE(grant(p, "镇岳印", 1, 0, 5, false, 0, 3));
  const 配置表 item = bag(p).object("41");
  // Field 55 is 1830, the value 等级取道法 gives for level 1, although the level asked for is 5.
  const std::pair<const char*, int> fields[] = {{"205", 0}, {"202", 9},  {"63", 0},  {"25", 0},
                                                {"55", 1830}, {"31", 5}, {"899", 3}, {"34", 0},
                                                {"928", 0},   {"271", 0}, {"206", 8192}, {"203", 1}};
  for (const auto& [field, value] : fields) {
    // Several of these fields start at 0, so their presence is checked apart from their value.
    EXPECT_TRUE(item.has("//0." + std::string(field))) << field;
    EXPECT_EQ(item.integer("//0." + std::string(field)), value) << field;
  }
  // The white attribute is 44 plus the polarity: 44 + 3 = 47.
  EXPECT_EQ(item.object("1").dump(), R"({"202":47})");

  // Without a polarity one is drawn, and the white attribute follows it.
  const Player q = player(1);
  // The helper's default polarity is 0, which asks for a draw from 1 to 5.
  EXPECT_TRUE(grant(q, "镇岳印", 1));
  const 配置表 drawn = bag(q).object("41");
  const int polarity = drawn.integer("//0.899");
  EXPECT_GE(polarity, 1);
  EXPECT_LE(polarity, 5);
  // The draw is not scripted, so the attribute is checked against the polarity that was stored.
  EXPECT_EQ(drawn.integer("//1.202"), 44 + polarity);
  EXPECT_EQ(drawn.integer("//0.31"), 1);
}

TEST_F(ItemGrant, InsightBooksCarryLevelAndValue) {
  const struct {
    const char* name;
    int level;
    int value;
    std::vector<std::pair<const char*, int>> fields;
    // The value goes into 25 for one kind of book and into 20 and 62 for the other, and the fields
    // of the other kind must not appear. Level 0 is stored as 1.
    std::vector<const char*> absent;
  } cases[] = {
      {"经验心得", 3, 5000, {{"74", 6}, {"31", 3}, {"25", 5000}}, {"20", "62"}},
      {"道武心得", 2, 300, {{"74", 6}, {"31", 2}, {"20", 300}, {"62", 300}}, {"25"}},
      {"经验心得", 0, 10, {{"31", 1}, {"25", 10}}, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(c.level));
    const Player p = player(n++);
    EXPECT_TRUE(grant(p, c.name, 1, 0, c.level, false, c.value));
    const 配置表 item = bag(p).object("41");
    for (const auto& [field, value] : c.fields) EXPECT_EQ(item.integer("//0." + std::string(field)), value) << field;
    for (const char* field : c.absent) EXPECT_FALSE(item.has("//0." + std::string(field))) << field;
  }
}

TEST_F(ItemGrant, NamesWithRulesOfTheirOwn) {
  character_test::set_table("道具配置", R"({"彩凤之魂":{"单位":"缕","40":1,"205":1,"206":1,"209":"金色"},)"
                                        R"("九曲玲珑笔":{"单位":"支","40":2,"205":1,"206":1,"209":"金色"},)"
                                        R"("人气烟花·盛世繁花":{"单位":"个","40":3,"205":1,"206":1,"209":"金色"}})");
  // Just this one name is stackable now, so the other two take a slot each. The fixture's TearDown
  // unloads both tables, which keeps the replacements out of later tests.
  character_test::set_table("叠加配置", R"({"彩凤之魂":1})");
  const Player p = player(0);
  // Always bound 2, whatever the caller asks, and its stacks join as such.
  EXPECT_TRUE(grant(p, "彩凤之魂", 3, 0));
  EXPECT_TRUE(grant(p, "彩凤之魂", 4, 1));
  // The two grants ask for binding 0 and 1. If the rule were applied after the search for a
  // matching stack, the second would not find the first and 4 units would open slot 42.
  EXPECT_EQ(stacks_of(bag(p), "彩凤之魂"), (std::map<int, Stack>{{41, {7, 2}}}));
  EXPECT_TRUE(grant(p, "九曲玲珑笔", 1));
  // Slot 42 of the bag, and inside the item the fields 42 and 43.
  EXPECT_EQ(bag(p).integer("//42.0.42"), 10);
  EXPECT_EQ(bag(p).integer("//42.0.43"), 10);
  EXPECT_TRUE(grant(p, "人气烟花·盛世繁花", 1));
  EXPECT_EQ(bag(p).integer("//43.0.74"), 26);
}

TEST_F(ItemGrant, PlayerSeesEachSlotTheEffectAndTheTipUnlessSilent) {
  const Player p = player(0);
  EXPECT_TRUE(grant(p, "青锋剑", 2));
  auto packets = received(p);
  ASSERT_EQ(commands_of(packets), "FFF5 FFF5 A004 5001");
  EXPECT_EQ(slot_of(packets[0]), 41);
  EXPECT_EQ(slot_of(packets[1]), 42);
  // A0 04 00 01, the name, "12366", the last slot.
  EXPECT_EQ(hex(std::span(packets[2]).subspan(10)), "A0 04 00 01 06 C7 E0 B7 E6 BD A3 05 31 32 33 36 36 00 2A");
  EXPECT_EQ(tip_text(packets[3]), "你获得了#R2#n把#R青锋剑");
  // The slot packet holds the item as stored.
  发送缓冲 expected;
  // Building the expected packet from the cached bag shows that the client and the store hold the
  // same item.
  快速_道具包_单(expected, 41, bag(p).object("41"));
  EXPECT_EQ(hex(packets[0]), hex(expected.取内容()));

  EXPECT_TRUE(grant(p, "青锋剑", 1, 0, 1, true));
  // Silent drops the tip alone; the slot packet and the effect still go out. The packets read
  // earlier are not returned again.
  EXPECT_EQ(commands_of(received(p)), "FFF5 A004");
}

TEST_F(ItemGrant, RefusedGrantLeavesTheBagAsItWas) {
  // Slot 165 is the one left free, enough for a single sword but not for two.
  auto nearly_full = filled(41, 164);
  auto stacks_with_ten_left = filled(41, 164);
  // The remaining slot holds 990 of a possible 1000, which is room for exactly 10 units.
  stacks_with_ten_left.push_back({165, stack_json("回春散", 990)});
  const struct {
    const char* what;
    std::string bag;
    const char* name;
    int count;
    // Whether a refusal speaks depends on the cause: a missing template or lack of room sends a
    // tip, while a bad count or an unreadable bag stays silent.
    const char* tip;  // nullptr: nothing is sent
  } cases[] = {
      {"count 0", "{}", "回春散", 0, nullptr},
      {"negative count", "{}", "回春散", -3, nullptr},
      {"no template", "{}", "无名之物", 1, "没有道具配置:无名之物"},
      {"one free slot for two pieces", bag_with(nearly_full), "青锋剑", 2, "背包不足"},
      {"room for 10 units, 11 asked", bag_with(stacks_with_ten_left), "回春散", 11, "背包不足"},
      {"a huge count is never walked", "{}", "回春散", std::numeric_limits<std::int32_t>::max(), "背包不足"},
      {"a bag that cannot be opened", "oops", "回春散", 1, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = player(n++, c.bag);
    // The raw text is kept rather than the parsed document, so even a bag that cannot be parsed is
    // compared.
    const std::string before = bag_text(p);
    // The check ahead of a grant refuses alike, with the same tip, and changes nothing.
    for (bool check_only : {true, false}) {
      SCOPED_TRACE(check_only ? "可获得道具" : "获得道具");
      EXPECT_FALSE(check_only ? can_grant(p, c.name, c.count) : grant(p, c.name, c.count));
      EXPECT_EQ(bag_text(p), before);
      if (c.tip) {
        const auto packets = received(p);
        ASSERT_EQ(commands_of(packets), "1FE5");
        EXPECT_EQ(tip_text(packets[0]), c.tip);
      } else {
        EXPECT_TRUE(sent_nothing(*p.client));
      }
    }
  }
}

TEST_F(ItemGrant, ExactRoomIsEnough) {
  auto stacks_with_ten_left = filled(41, 164);
  stacks_with_ten_left.push_back({165, stack_json("回春散", 990)});
  const Player p = player(0, bag_with(stacks_with_ten_left));
  EXPECT_TRUE(can_grant(p, "回春散", 10));
  // When the answer is yes the check sends nothing, so a caller can ask first without the player
  // noticing.
  EXPECT_TRUE(sent_nothing(*p.client));
  EXPECT_TRUE(grant(p, "回春散", 10));
  // 990 + 10 fills the stack to its limit of 1000 and needs no further slot.
  EXPECT_EQ(stacks_of(bag(p), "回春散"), (std::map<int, Stack>{{165, {1000, 0}}}));

  const Player q = player(1, bag_with(filled(41, 164)));
  EXPECT_TRUE(can_grant(q, "青锋剑", 1));
  EXPECT_TRUE(grant(q, "青锋剑", 1));
  // The last slot of the range is usable, so the walk over the slots has to include 165.
  EXPECT_EQ(bag(q).text("//165.0.1"), "青锋剑");
}

TEST(DaoFaTable, LevelsOneToTwentyFourElseZero) {
  const std::pair<int, int> cases[] = {{1, 1830},        {2, 4860},        {3, 16890},       {4, 51420},
                                       {5, 132750},      {6, 299580},      {7, 608610},      {8, 1138140},
                                       {9, 1191670},     {10, 3301500},    {11, 5232330},    {12, 7984860},
                                       {13, 11799390},   {14, 16959420},   {15, 23795250},   {16, 32687580},
                                       {17, 44071110},   {18, 58438140},   {19, 76342170},   {20, 98401500},
                                       {21, 125302830},  {22, 157804860},  {23, 157804860},  {24, 296741890},
                                       {0, 0},           {25, 0},          {-1, 0}};
  // The rows 0, 25 and -1 lie just outside the valid levels and give 0 instead of reading past the
  // values.
  for (const auto& [level, dao] : cases) EXPECT_EQ(等级取道法(level), dao) << level;
}

}  // namespace
