// Blind boxes and the gold voucher, used over the real socket with a fixed random source.
#include "items/blind_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/random.h"
#include "net/packet_reader.h"
#include "item_use_fixture.h"

namespace {

using namespace items_test;

// The tip for a broken box or voucher setting. ConfigurationFaultsKeepTheBoxAndGrantNothing
// expects it as the sole reply.
constexpr const char* kFault = "盲盒配置出错，请联系GM处理";
// These tables are loaded before and unloaded after every BlindBoxes test. The voucher's table is
// named apart from its item: the item is 打金券, the table 打金券配置.
constexpr const char* kBoxTables[] = {"宠物盲盒", "道具盲盒", "积分盲盒", "经验盲盒", "阴德盲盒", "道行盲盒", "打金券配置"};

// Opens boxes the way a client does. A test puts a character and a bag into the cache, open()
// scripts the random draws and sends the use request, and the test then compares the packets
// received with the documents left in the cache. Draws are list positions counted from 1. Sample
// tables are loaded afresh for each test, so one that replaces a table or the main configuration
// does not disturb the next.
class BlindBoxes : public ItemUse {
 protected:
  void SetUp() override {
    ItemUse::SetUp();
    // A skip or fatal failure in the base returns from the base function alone, so it has to be
    // checked here before any table is loaded.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kBoxTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    // Taken last: if a table fails to load, the ASSERT above leaves SetUp early and old_main_
    // stays null, which TearDown checks for.
    old_main_ = core::主配置();
  }
  void TearDown() override {
    for (const char* table : kBoxTables) test_support::unload_table(table);
    // Puts back the main configuration for the tests that follow, since the voucher test replaces
    // it whole. The pointer is null when SetUp ended early.
    if (old_main_) core::replace_main_config(*old_main_);
    ItemUse::TearDown();
  }

  // Uses the box in slot 41 with the draws scripted.
  std::vector<字节集> open(const Player& p, std::vector<std::int32_t> draws, int slot = 41) {
    // The script must be in place before the request goes out, and the reset waits until the
    // replies are in. Some tests script more draws than the box takes, and the reset keeps the
    // rest from the next opening.
    core::random::script(std::move(draws));
    auto packets = use(p, slot, 1);
    core::random::reset();
    return packets;
  }

  // The main configuration as it stood before the test, null if SetUp did not get that far.
  core::TableSnapshot old_main_;
};

TEST_F(BlindBoxes, EveryPositionIsOneDrawSoATwiceListedEntryComesTwice) {
  // The entry 100 is listed at positions 1 and 3, so it should answer two draws of three. The
  // running total of 积分 goes 100, 120, 220.
  ASSERT_TRUE(test_support::set_table("积分盲盒", R"({"积分盲盒":{"积分列表":"100|20|100"}})"));
  const Player p = player(0);
  character(p.id);
  // A stack of three boxes for three openings: each takes one, and the slot must be gone after the
  // last.
  cache(p.id, "背包", bag_of(slot(41, stack_json("积分盲盒", 3))));
  const int expected[] = {100, 20, 100};
  int total = 0;
  for (int position = 1; position <= 3; ++position) {
    SCOPED_TRACE(position);
    const auto packets = open(p, {position});
    total += expected[position - 1];
    EXPECT_EQ(tips_of(packets), std::vector<std::string>{"你获得了#R" + std::to_string(expected[position - 1]) + "积分"});
    EXPECT_EQ(cached(p.id, "角色").integer("积分"), total);
    // The world hears of it on channel 6, the player too.
    const auto shout = std::find_if(packets.begin(), packets.end(), [](const 字节集& q) { return command_code(q) == 0x3FFF; });
    // Fatal, because the reader below dereferences the iterator.
    ASSERT_NE(shout, packets.end());
    封包读取类 r(*shout);
    // Passes over the twelve bytes ahead of the channel number.
    r.跳过(12);
    EXPECT_EQ(r.读短整数(), 6);
    // This number and the text after it are read just to move the reader on to the news line;
    // their values are not checked.
    r.读整数();
    r.读文本();
    const std::string line = r.读文本_短长度();
    // The start and the end are compared separately, which leaves the player's name between them
    // out of the check.
    EXPECT_TRUE(line.starts_with("【盲盒系统】恭喜玩家#Y")) << line;
    EXPECT_TRUE(line.ends_with("#n打开了#Y积分盲盒#33#n获得了#R" + std::to_string(expected[position - 1]) +
                               "#n积分,运气真的是太好了!!"))
        << line;
  }
  EXPECT_FALSE(bag(p).has("41"));
}

TEST_F(BlindBoxes, TheUnboundBoxGoesFirstWhicheverSlotWasUsed) {
  const Player p = player(0);
  character(p.id);
  // Slot 41 holds a bound box (field 270 is 1) and slot 42 an unbound one. The request names slot
  // 41, yet slot 42 must be the one emptied.
  cache(p.id, "背包", bag_of(slot(41, stack_json("积分盲盒", 1, 1)) + "," + slot(42, stack_json("积分盲盒", 1))));
  const auto packets = open(p, {3});
  EXPECT_EQ(command_code(packets.at(0)), 0xFFF5);
  EXPECT_EQ(bag(p).integer("//41.0.270"), 1);
  EXPECT_FALSE(bag(p).has("42"));
  // Position 3 of the sample list is worth 500. Position 1, drawn next, adds 100 and makes 600.
  EXPECT_EQ(cached(p.id, "角色").integer("积分"), 500);

  // The bound one after it.
  open(p, {1});
  EXPECT_FALSE(bag(p).has("41"));
  EXPECT_EQ(cached(p.id, "角色").integer("积分"), 600);
}

TEST_F(BlindBoxes, ItemBoxDrawsNameAndAmountApartAndGrantsBound) {
  // Two lists of two entries, each with its own draw. Draws {1, 2} pair the first name with the
  // second amount, 回春散 and 5, which could not happen if one position served both lists.
  ASSERT_TRUE(test_support::set_table("道具盲盒", R"({"道具盲盒":{"道具列表":"回春散|拘首环","道具数量":"1|5"}})"));
  const struct {
    const char* what;
    std::vector<std::int32_t> draws;  // item position, amount position
    const char* item;
    int units;
    int slots;  // 回春散 stacks, 拘首环 takes a slot a unit
  } cases[] = {
      {"the first name with the second amount", {1, 2}, "回春散", 5, 1},
      {"the second name with the second amount", {2, 2}, "拘首环", 5, 5},
      {"the second name with the first amount", {2, 1}, "拘首环", 1, 1},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(p.id);
    cache(p.id, "背包", bag_of(slot(41, stack_json("道具盲盒", 1))));
    const auto packets = open(p, c.draws);
    int units = 0;
    int slots = 0;
    // Counts what the grant left in slots 41 to 50. The box was a single one, so its own slot 41
    // is free again and may hold part of the grant. Field 1 is the name, 203 the amount and 270
    // the bound mark.
    for (int n = 41; n <= 50; ++n) {
      const std::string at = "//" + std::to_string(n) + ".0.";
      if (bag(p).text(at + "1") != c.item) continue;
      ++slots;
      units += bag(p).integer(at + "203");
      EXPECT_EQ(bag(p).integer(at + "270"), 1);
    }
    EXPECT_EQ(units, c.units);
    EXPECT_EQ(slots, c.slots);
    // One tip covers the whole grant, even when five units land in five slots.
    EXPECT_EQ(tips_of(packets).size(), 1u);
  }
}

TEST_F(BlindBoxes, BalanceBoxesGrantTheDrawnEntry) {
  const struct {
    const char* box;
    const char* field;
    int granted;
  } cases[] = {
      // Levels spend experience; the day's statistic keeps the grant.
      {"经验盲盒", "统计经验", 50000},
      {"阴德盲盒", "悟道灵气", 100},
      // An entry of 2 years is 732 days, whole at level 0 with no 道行 yet.
      {"道行盲盒", "道行", 732},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    character(p.id, R"("等级":1)");
    // Writes the character again at level 0 for this box, replacing the level 1 document from the
    // line above.
    if (std::string(c.box) == "道行盲盒") character(p.id, R"("等级":0)");
    cache(p.id, "背包", bag_of(slot(41, stack_json(c.box, 1))));
    const auto packets = open(p, {2});
    EXPECT_EQ(command_code(packets.at(0)), 0xFFF5);
    EXPECT_FALSE(bag(p).has("41"));
    EXPECT_EQ(cached(p.id, "角色").integer(c.field), c.granted);
  }
}

TEST_F(BlindBoxes, ConfigurationFaultsKeepTheBoxAndGrantNothing) {
  // Each row breaks one table. The limits are tested from just outside or well past: 3000000000
  // does not fit a signed 32-bit number, and 2000000001 is one above the cap of 2000000000. A box
  // entry over the cap is refused, whereas a voucher's product over it is cut down to the cap.
  const struct {
    const char* what;
    const char* box;
    const char* table;
    const char* json;
  } cases[] = {
      {"an empty list", "积分盲盒", "积分盲盒", R"({"积分盲盒":{"积分列表":""}})"},
      {"no list at all", "阴德盲盒", "阴德盲盒", "{}"},
      {"an entry that is no number", "经验盲盒", "经验盲盒", R"({"经验盲盒":{"经验列表":"abc"}})"},
      {"an entry of 0", "积分盲盒", "积分盲盒", R"({"积分盲盒":{"积分列表":"0"}})"},
      {"a negative entry", "道行盲盒", "道行盲盒", R"({"道行盲盒":{"道行列表":"-3"}})"},
      {"an entry past 32 bits", "积分盲盒", "积分盲盒", R"({"积分盲盒":{"积分列表":"3000000000"}})"},
      {"阴德 past the balance cap", "阴德盲盒", "阴德盲盒", R"({"阴德盲盒":{"阴德列表":"2000000001"}})"},
      {"an empty amount list", "道具盲盒", "道具盲盒", R"({"道具盲盒":{"道具列表":"回春散","道具数量":""}})"},
      {"an amount of 0", "道具盲盒", "道具盲盒", R"({"道具盲盒":{"道具列表":"回春散","道具数量":"0"}})"},
      {"an item without a template", "道具盲盒", "道具盲盒", R"({"道具盲盒":{"道具列表":"无名之物","道具数量":"1"}})"},
      {"a pet missing from the pet table", "宠物盲盒", "宠物盲盒", R"({"盲盒宠物":{"宠物列表":"无名兽"}})"},
      {"a voucher of face value 0", "打金券", "打金券配置", R"({"打金券配置":{"面值":0}})"},
      {"a voucher without a face value", "打金券", "打金券配置", "{}"},
  };
  const Player p = player(0);
  // With no pets carried, the pet row cannot be refused for lack of room, so the missing template
  // is what stops it.
  cache(p.id, "宠物", "{}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(test_support::set_table(c.table, c.json));
    const std::string doc = character(p.id).dump();
    cache(p.id, "背包", bag_of(slot(41, stack_json(c.box, 1))));
    const std::string before = bag_text(p);
    // Two draws cover the item box, which picks a name and an amount. Position 1 is the sole entry
    // in the rows that have one.
    const auto packets = open(p, {1, 1});
    // Exactly one packet: no bag update and no world news may go out beside the tip.
    ASSERT_EQ(packets.size(), 1u) << commands_of(packets);
    EXPECT_EQ(tip_text(packets[0]), kFault);
    EXPECT_EQ(bag_text(p), before);
    EXPECT_EQ(cached(p.id, "角色").dump(), doc);
    // Restores the sample table, so the next row starts with a single broken table again.
    ASSERT_TRUE(test_support::load_sample_table(c.table));
  }
}

TEST_F(BlindBoxes, NoRoomKeepsTheBoxWithTheGrantsTip) {
  // Builds the members of a pet document with places 1 to 8 taken, the number at which a further
  // pet is refused.
  std::string eight_pets;
  for (int place = 1; place <= 8; ++place) {
    eight_pets += std::string(place > 1 ? "," : "") + "\"" + std::to_string(place) + "\":{\"ID\":" + std::to_string(place) +
                  ",\"名字\":\"狐\",\"位置\":" + std::to_string(place) + "}";
  }
  // The stack size decides how much room opening makes. A single box frees its slot, one slot
  // against the five that 拘首环 needs. With a stack of two, one box stays behind and nothing is
  // freed, so even one item finds no room.
  const struct {
    const char* what;
    std::string bag;
    std::string pets;
    std::vector<std::int32_t> draws;
    const char* tip;  // empty: nothing is sent
  } cases[] = {
      // The box's own slot is freed, and five 拘首环 need five.
      {"five 拘首环 for one free slot", full_bag(stack_json("道具盲盒", 1)), "{}", {2, 2}, "背包不足"},
      {"an item into a full bag", full_bag(stack_json("道具盲盒", 2)), "{}", {3, 1}, "背包不足"},
      {"a pet with eight carried", bag_of(slot(41, stack_json("宠物盲盒", 1))), "{" + eight_pets + "}", {1},
       "#n宠物携带上限"},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(p.id);
    cache(p.id, "宠物", c.pets);
    cache(p.id, "背包", c.bag);
    const std::string before = bag_text(p);
    const auto packets = open(p, c.draws);
    if (*c.tip) {
      EXPECT_EQ(tips_of(packets), std::vector<std::string>{c.tip});
    } else {
      EXPECT_EQ(commands_of(packets), "");
    }
    // A refused grant must not cost the box, so the bag text has to be identical to the one
    // before.
    EXPECT_EQ(bag_text(p), before);
  }
}

TEST_F(BlindBoxes, PetBoxGivesTheDrawnPetInItsMode) {
  const Player p = player(0);
  character(p.id);
  cache(p.id, "宠物", "{}");
  cache(p.id, "背包", bag_of(slot(41, stack_json("宠物盲盒", 1))));
  // Entry 2 of "青岚灵狐|白矖|青岚灵狐", with every skill aimed at ten ("是否秒10" 1).
  const std::string packets = commands_of(open(p, {2}));
  EXPECT_NE(packets.find("A004"), std::string::npos) << packets;
  EXPECT_FALSE(cached(p.id, "背包").has("41"));
  const 配置表 pets = cached(p.id, "宠物");
  // Fatal, because the next line takes the first member name.
  ASSERT_EQ(pets.size(), 1u);
  const 配置表 pet = pets.object(pets.member_names()[0]);
  EXPECT_EQ(pet.text("原名"), "白矖");
  for (const std::string& skill : pet.object("基础技能").member_names()) {
    EXPECT_EQ(pet.integer("//基础技能." + skill + ".目标"), 10) << skill;
  }
}

TEST_F(BlindBoxes, NoBoxInTheBagEndsSilently) {
  const Player p = player(0);
  character(p.id);
  // The used slot names a box, but the only box lies outside the bag's slots.
  cache(p.id, "背包", bag_of(slot(201, stack_json("积分盲盒", 1))));
  // No packet at all, not even a tip, unlike the configuration faults, which do answer.
  EXPECT_EQ(commands_of(open(p, {1})), "");
  EXPECT_EQ(cached(p.id, "角色").integer("积分"), 0);
}

TEST_F(BlindBoxes, AReplayedRequestFindsTheBoxGone) {
  const Player p = player(0, bag_of(slot(41, stack_json("积分盲盒", 1))));
  character(p.id);
  // The frame is written out by hand so that two copies can go in one send. The second is then
  // handled after the first has used up the single box.
  const std::string frame = "4D 5A 00 00 00 00 00 00 00 05 " + request(41, 1);
  // Two draws are scripted on purpose: if the second request did open a box, it would have a draw
  // ready and the total would be 200 instead of 100.
  core::random::script({1, 1});
  ASSERT_TRUE(p.client->send_raw_hex(frame + " " + frame));
  const auto packets = until_marker(p);
  core::random::reset();
  EXPECT_EQ(tips_of(packets), std::vector<std::string>{"你获得了#R100积分"});
  EXPECT_EQ(cached(p.id, "角色").integer("积分"), 100);
}

TEST_F(BlindBoxes, VoucherGrantsItsThreeProductsInOrder) {
  // Each product is face value times ratio, cut to a whole number: 3 * 2.5 = 7.5 gives 7, 3 * 0.3
  // = 0.9 gives 0, 3 * 1.9 = 5.7 gives 5. Products are held between 0 and 2000000000, so
  // 1000000000 * 10 gives 2000000000. A product of 0 still has its tip.
  const struct {
    const char* what;
    std::string face;
    std::string ratios;
    int points, draws, ingots;
    std::vector<std::string> tips;
  } cases[] = {
      {"face 100, ratios 10, 1 and 5", "100", R"("积分比例":10,"抽奖比例":1,"元宝比例":5)", 1000, 100, 500,
       {"你获得了#R1000积分", "你获得了#R100抽奖次数", "你获得了#R500金元宝"}},
      {"fractions truncated", "3", R"("积分比例":2.5,"抽奖比例":0.3,"元宝比例":1.9)", 7, 0, 5,
       {"你获得了#R7积分", "你获得了#R0抽奖次数", "你获得了#R5金元宝"}},
      {"products past the cap saturate", "1000000000", R"("积分比例":10,"抽奖比例":1,"元宝比例":3)", 2'000'000'000,
       1'000'000'000, 2'000'000'000,
       {"你获得了#R2000000000积分", "你获得了#R1000000000抽奖次数", "你获得了#R2000000000金元宝"}},
      // A negative ratio would take from the player: it gives nothing.
      {"a negative ratio gives 0", "10", R"("积分比例":-4,"抽奖比例":1,"元宝比例":1)", 0, 10, 10,
       {"你获得了#R0积分", "你获得了#R10抽奖次数", "你获得了#R10金元宝"}},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(test_support::set_table("打金券配置", R"({"打金券配置":{"面值":)" + c.face + "}}"));
    // This replaces the whole main configuration, leaving nothing but the three ratios; TearDown
    // brings the saved one back.
    core::replace_main_config(core::JsonTable::from_text(R"({"cs":{)" + c.ratios + "}}"));
    // All three balances start at 0, so each must equal its product afterwards.
    character(p.id, R"("积分":0,"抽奖":0,"金元宝":0)");
    // Two vouchers, so that one must remain: a use takes one from the stack.
    cache(p.id, "背包", bag_of(slot(41, stack_json("打金券", 2))));
    const auto packets = open(p, {});
    EXPECT_EQ(tips_of(packets), c.tips);
    EXPECT_EQ(bag(p).integer("//41.0.203"), 1);
    const 配置表 doc = cached(p.id, "角色");
    EXPECT_EQ(doc.integer("积分"), c.points);
    EXPECT_EQ(doc.integer("抽奖"), c.draws);
    EXPECT_EQ(doc.integer("金元宝"), c.ingots);
  }
}

// Needs no fixture: the news texts are built from the arguments alone, without socket, cache or
// tables.
TEST(BlindBoxShout, TextsOfTheWorldNews) {
  const struct {
    std::string box, entry, text;
  } cases[] = {
      {"宠物盲盒", "青岚灵狐", "【盲盒系统】恭喜玩家#Y小明#n打开了#Y宠物盲盒#33#n获得了#R青岚灵狐#n一只,运气真的是太好了!!"},
      {"道具盲盒", "回春散5", "【盲盒系统】恭喜玩家#Y小明#n打开了#Y道具盲盒#33#n获得了#R回春散5#n个,运气真的是太好了!!"},
      {"积分盲盒", "100", "【盲盒系统】恭喜玩家#Y小明#n打开了#Y积分盲盒#33#n获得了#R100#n积分,运气真的是太好了!!"},
      {"经验盲盒", "9", "【盲盒系统】恭喜玩家#Y小明#n打开了#Y经验盲盒#33#n获得了#R9#n点经验,运气真的是太好了!!"},
      {"阴德盲盒", "50", "【盲盒系统】恭喜玩家#Y小明#n打开了#Y阴德盲盒#33#n获得了#R50#n点阴德,运气真的是太好了!!"},
      {"道行盲盒", "2", "【盲盒系统】恭喜玩家#Y小明#n打开了#Y道行盲盒#33#n获得了#R2#n年道行,运气真的是太好了!!"},
      {"打金券", "1", ""},
  };
  // The item box passes name and amount as one entry, 回春散5. The voucher yields an empty text here
  // because its news has a function of its own, checked below.
  for (const auto& c : cases) EXPECT_EQ(盲盒喊话(c.box, "小明", c.entry), c.text) << c.box;
  EXPECT_EQ(打金券喊话("小明", 100),
            "【打金换充值】恭喜玩家#Y小明#n使用了#Y打金券#33#n获得了#R100#Y充值#n,运气真的是太好了！！！");
}

}  // namespace
