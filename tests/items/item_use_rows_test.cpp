// The item-use rows with tables of their own, over the real socket: selection dialogs,
// frames, reserves, draws and equipment boxes.
#include "items/item_use_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "item_use_fixture.h"
#include "net/packet_fields.h"
#include "world/frames.h"

namespace {

using namespace items_test;
using net_test::be32;
using world_test::text16;

// Drives items over the socket and checks both sides of each use: the packets that come back and
// the documents left in the cache. The class adds nothing to ItemUse; it gives these tests a suite
// name of their own on the same setup. The socket tests share one pattern: one player serves every
// row of a case table, each row rewrites the documents it depends on, and use() returns once the
// marker reply has come, so the documents can be read straight after. The level test at
// EquipmentBox calls its function directly and needs no client.
class ItemUseRows : public ItemUse {};

TEST_F(ItemUseRows, DialogsShowTheirTextsByteForByteAndKeepTheItem) {
  const struct {
    const char* item;
    const char* title;  // empty: the character's 名字
    int icon;           // 0: the character's 头像
    std::string text;
  } cases[] = {
      {"烟花筒·盛世繁花", "年兽", 6162, "嘿嘿，这次一定要大闹一番!#n[经验奖励/年兽_经验][道行奖励/年兽_道行]"},
      {"18级自选法宝礼包", "", 0,
       "#Y18级自选法宝礼包#n\\n上面出现了3个按钮，该怎么办?[混元金斗/18级自选法宝礼包_混][番天印/18级自选法宝礼包_番]"
       "[定海珠/18级自选法宝礼包_珠][让我想想/离开]"},
      {"自选仙元礼包", "", 0,
       "#Y自选元灵礼包#n\\n要在四只仙元系列神兽系列中选一个哦，我该怎么办?[净瓶][无名][斗战胜佛][苍穹][让我想想/离开]"},
      {"70级套装礼包", "", 0,
       "#Y70级套装礼包哇#n#3m出现了5种套装，我该怎么选?[70级金系套装][70级木系套装][70级水系套装][70级火系套装]"
       "[70级土系套装]"},
      {"130级套装礼包", "", 0,
       "#Y130级套装礼包哇#n#3m出现了5种套装，我该怎么选?[130级金系套装][130级木系套装][130级水系套装][130级火系套装]"
       "[130级土系套装]"},
  };
  const Player p = player(0);
  character(p.id, R"("头像":6019)");
  // Has to equal the name character() stores, because rows with an empty title expect it as the
  // dialog's title.
  const std::string name = "检" + std::to_string(p.id);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    cache(p.id, "背包", bag_of(slot(41, stack_json(c.item, 10))));
    // Taken after the seeding and compared as whole text, so a change to any slot or field shows,
    // not just to the amount.
    const std::string before = bag_text(p);
    // The whole stack asked: a dialog spends nothing.
    const auto packets = use(p, 41, 10);
    ASSERT_EQ(packets.size(), 1u) << commands_of(packets);
    const std::string title = *c.title ? c.title : name;
    // The icon travels as four bytes, high byte first: 6162 is expected as 00 00 18 12, and the
    // character's own 6019 as 00 00 17 83.
    EXPECT_EQ(payload(packets[0]), "20 37 00 00 00 00 " + be32(c.icon ? c.icon : 6019) + " 00 00 " + text16(c.text) +
                                       " " + text16(title) + " 01");
    EXPECT_EQ(bag_text(p), before);
  }
}

// Three units are asked of a stack of five and four must remain, so the amount in the request does
// not multiply the cost. The slot update is the sole packet: no tip confirms the new frame.
TEST_F(ItemUseRows, FramesSetTheirFieldAndSpendOneSilently) {
  const struct {
    const char* item;
    const char* field;
  } cases[] = {{"名人聊天底框", "聊天底框"}, {"四周年头像框", "头像框"}, {"星月空间头像框", "头像框"}};
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // Both fields start with a value, so a handler that wrote the wrong one, or rewrote the
    // document without the other, would be caught.
    character(p.id, R"("头像框":"旧框","聊天底框":"旧框")");
    cache(p.id, "背包", bag_of(slot(41, stack_json(c.item, 5))));
    const auto packets = use(p, 41, 3);
    ASSERT_EQ(packets.size(), 1u) << commands_of(packets);
    EXPECT_EQ(command_code(packets[0]), 0xFFF5);
    EXPECT_EQ(bag(p).integer("//41.0.203"), 4);
    const 配置表 doc = cached(p.id, "角色");
    EXPECT_EQ(doc.text(c.field), c.item);
    // Looks at the field the item must leave alone: after 名人聊天底框 sets 聊天底框, 头像框 still reads 旧框.
    EXPECT_EQ(doc.text(std::string(c.field) == "头像框" ? "聊天底框" : "头像框"), "旧框");
  }
}

// The stack holds two on purpose. Using one would still leave slot 41 occupied, so no room can
// come from the item itself and the refusal has to come before anything is spent.
TEST_F(ItemUseRows, AFullBagRefusesFramesAndBoxesAndKeepsThem) {
  const struct {
    const char* item;
    const char* tip;
  } cases[] = {
      {"星星头像框", "#n背包不足!"},
      {"完美装备盒子", "背包不足!"},
      {"70级装备打造礼包", "背包不足!"},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    character(p.id, R"("等级":85)");
    cache(p.id, "背包", full_bag(stack_json(c.item, 2)));
    const std::string before = bag_text(p);
    const auto packets = use(p, 41, 1);
    ASSERT_EQ(packets.size(), 1u) << commands_of(packets);
    EXPECT_EQ(command_code(packets[0]), 0x1FE5);
    EXPECT_EQ(tip_text(packets[0]), c.tip);
    EXPECT_EQ(bag_text(p), before);
    // The character was seeded without a frame, so an empty text proves that the refused frame
    // item did not set the field either.
    EXPECT_EQ(cached(p.id, "角色").text("头像框"), "");
  }
}

// The level is rounded down to a multiple of ten and then held between 70 and 130: 85 gives 80, 69
// would give 60 but is raised to 70, and 150 is lowered to 130. The pairs sit on both sides of the
// steps, such as 79 and 80.
TEST(EquipmentBox, LevelFollowsTheCharactersTens) {
  const struct {
    int level, equipment;
  } cases[] = {{1, 70},   {69, 70},   {70, 70},   {79, 70},   {80, 80},   {85, 80},  {99, 90},
               {100, 100}, {119, 110}, {120, 120}, {129, 120}, {130, 130}, {150, 130}};
  for (const auto& c : cases) EXPECT_EQ(装备盒子等级(c.level), c.equipment) << c.level;
}

// One reserve item with all that is needed to predict its use: the character field it fills, the
// points per unit, the cap, and the pieces of its two packets.
struct Reserve {
  const char* item;
  const char* field;
  std::int64_t per_unit;
  std::int64_t cap;
  const char* code;  // the panel's field code as hex, with its type byte
  // The part of the tip between the amount used and the points gained; the tests put the numbers
  // on either side of it.
  const char* middle;
};

// Items of different strength can fill the same field and then share its cap and code, as the
// three 血池 rows do. The rows with type byte 02 have caps of 16,000 and 8,000, so their values fit
// the two bytes that panel() leaves them.
const Reserve kReserves[] = {
    {"超级仙风散", "双倍点", 200, 16'000, "00 BF 02", "#n包#R超级仙风散#n双倍增加了#R"},
    {"驯兽诀", "忠诚储备", 300, 3'000'000, "00 B2 03", "#n本#R驯兽诀#n忠诚储备增加了#R"},
    {"高级驯兽诀", "忠诚储备", 2'500, 3'000'000, "00 B2 03", "#n本#R高级驯兽诀#n忠诚储备增加了#R"},
    {"血池", "气血储备", 300'000, 90'000'000, "00 79 03", "#n个#R血池#n气血储备增加了#R"},
    {"中级血池", "气血储备", 1'500'000, 90'000'000, "00 79 03", "#n个#R中级血池#n气血储备增加了#R"},
    {"高级血池", "气血储备", 7'500'000, 90'000'000, "00 79 03", "#n个#R高级血池#n气血储备增加了#R"},
    {"灵池", "法力储备", 300'000, 90'000'000, "00 7A 03", "#n个#R灵池#n法力储备增加了#R"},
    {"中级灵池", "法力储备", 1'500'000, 90'000'000, "00 7A 03", "#n个#R中级灵池#n法力储备增加了#R"},
    {"高级灵池", "法力储备", 7'500'000, 90'000'000, "00 7A 03", "#n个#R高级灵池#n法力储备增加了#R"},
    {"宠风散", "宠物双倍", 200, 16'000, "0B BA 03", "#n包#R宠风散#n宠物双倍增加了#R"},
    {"神木鼎", "神木鼎", 1'000, 8'000, "03 6B 02", "#n个#R神木鼎#n神木鼎增加了#R"},
    {"急急如律令", "急急如律令", 200, 4'000, "01 38 03", "#n个#R急急如律令#n急急如律令增加了#R"},
    {"紫气鸿蒙", "紫气鸿蒙", 200, 16'000, "03 84 03", "#n个#R紫气鸿蒙#n紫气鸿蒙增加了#R"},
};

// The panel update FF F7 of one field: id, count 1, the code, the value in its width.
std::string panel(int id, const Reserve& r, std::int64_t value) {
  // For 16,000 this is "00 00 3E 80"; dropping the first six characters leaves the low two bytes,
  // "3E 80".
  const std::string h = be32(value);
  // The type byte at the end of the code sets the width: 03 takes four bytes, the others two.
  const bool wide = std::string(r.code).ends_with("03");
  return "FF F7 " + be32(id) + " 00 01 " + r.code + " " + (wide ? h : h.substr(6));
}

TEST_F(ItemUseRows, ReservesAddPerUnitUpToTheCap) {
  const Player p = player(0);
  for (const Reserve& r : kReserves) {
    SCOPED_TRACE(r.item);
    // Below the cap: amount × per unit, the rest of the stack stays.
    character(p.id);
    // Seeded once for both halves of the loop: the first use takes two of the five, the second
    // takes the remaining three.
    cache(p.id, "背包", bag_of(slot(41, stack_json(r.item, 5))));
    auto packets = use(p, 41, 2);
    // The order is part of the check: panel update, tip, then the slot.
    ASSERT_EQ(packets.size(), 3u) << commands_of(packets);
    EXPECT_EQ(payload(packets[0]), panel(p.id, r, 2 * r.per_unit));
    EXPECT_EQ(tip_text(packets[1]), "你使用了#R2" + std::string(r.middle) + std::to_string(2 * r.per_unit) + "#n点");
    EXPECT_EQ(command_code(packets[2]), 0xFFF5);
    EXPECT_EQ(bag(p).integer("//41.0.203"), 3);
    EXPECT_EQ(cached(p.id, "角色").integer64(r.field), 2 * r.per_unit);

    // One short of the cap: the cap, and the tip names the one point that went in.
    character(p.id, "\"" + std::string(r.field) + "\":" + std::to_string(r.cap - 1));
    packets = use(p, 41, 3);
    ASSERT_EQ(packets.size(), 3u) << commands_of(packets);
    EXPECT_EQ(payload(packets[0]), panel(p.id, r, r.cap));
    EXPECT_EQ(tip_text(packets[1]), "你使用了#R3" + std::string(r.middle) + "1#n点");
    // Hex 29 is slot 41, sent with no item after it because the stack is used up.
    EXPECT_EQ(payload(packets[2]), "FF F5 00 01 29 00 00");
    EXPECT_EQ(cached(p.id, "角色").integer64(r.field), r.cap);
  }
}

// The tip must name the points that really went in, not amount times per unit: 15,800 plus 3 × 200
// would be 16,400, so the tip says 200. For the full stack, 7,500,000,000 points are on offer and
// 1,000,000 fit.
TEST_F(ItemUseRows, ReserveEdgesOfTheCap) {
  const struct {
    const char* what;
    const char* item;
    int stack, amount;
    const char* field;
    std::int64_t before, after;
    const char* tip;
  } cases[] = {
      // 300 × 7,500,000 passes 32 bits before the cap.
      {"300 高级血池 at once", "高级血池", 1000, 300, "气血储备", 0, 90'000'000,
       "你使用了#R300#n个#R高级血池#n气血储备增加了#R90000000#n点"},
      {"a full stack", "高级血池", 1000, 1000, "气血储备", 89'000'000, 90'000'000,
       "你使用了#R1000#n个#R高级血池#n气血储备增加了#R1000000#n点"},
      {"3 超级仙风散 at 15,800", "超级仙风散", 5, 3, "双倍点", 15'800, 16'000,
       "你使用了#R3#n包#R超级仙风散#n双倍增加了#R200#n点"},
      {"1 高级驯兽诀 at 2,999,000", "高级驯兽诀", 5, 1, "忠诚储备", 2'999'000, 3'000'000,
       "你使用了#R1#n本#R高级驯兽诀#n忠诚储备增加了#R1000#n点"},
      // Set above the cap by hand: a use does not cut it down, and still spends.
      {"already above the cap", "神木鼎", 5, 1, "神木鼎", 9'000, 9'000, "你使用了#R1#n个#R神木鼎#n神木鼎增加了#R0#n点"},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(p.id, "\"" + std::string(c.field) + "\":" + std::to_string(c.before));
    cache(p.id, "背包", bag_of(slot(41, stack_json(c.item, c.stack))));
    const auto packets = use(p, 41, c.amount);
    ASSERT_EQ(tips_of(packets), std::vector<std::string>{c.tip});
    EXPECT_EQ(cached(p.id, "角色").integer64(c.field), c.after);
    const int left = c.stack - c.amount;
    // A used-up stack must lose its slot entry altogether; an entry with amount 0 would fail here.
    if (left == 0) {
      EXPECT_FALSE(bag(p).has("41"));
    } else {
      EXPECT_EQ(bag(p).integer("//41.0.203"), left);
    }
  }
}

// Each unit draws for itself, and equal results are not stacked: the two 驱力刺 land in slots 44 and
// 45. A missed test on 钥匙串 still gives an item, 水晶钥匙, and takes no second number, which is why
// 9001 stands alone.
TEST_F(ItemUseRows, DrawsGrantOneDrawnItemPerUnit) {
  const struct {
    const char* what;
    const char* item;
    int amount;
    std::vector<std::int32_t> draws;
    std::vector<std::string> granted;  // in slots 42 on
  } cases[] = {
      {"four separate 灵物囊 draws", "灵物囊", 4, {1, 5, 2, 2}, {"拘首环", "定鞍石", "驱力刺", "驱力刺"}},
      // 钥匙串: the 90 % test (9,000 of 10,000 passes), then one of two.
      {"钥匙串: pass, second; miss", "钥匙串", 2, {9000, 2, 9001}, {"金钥匙", "水晶钥匙"}},
      {"钥匙串: pass, first", "钥匙串", 1, {1, 1}, {"银钥匙"}},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(p.id, "背包", bag_of(slot(41, stack_json(c.item, 5))));
    // Set before the request, since the handler uses up the numbers in this order, and reset right
    // after so that no leftover reaches the next case.
    core::random::script(c.draws);
    const auto packets = use(p, 41, c.amount);
    core::random::reset();
    EXPECT_EQ(command_code(packets.at(0)), 0xFFF5);
    EXPECT_EQ(bag(p).integer("//41.0.203"), 5 - c.amount);
    std::vector<std::string> tips;
    for (std::size_t i = 0; i < c.granted.size(); ++i) {
      const std::string at = "//" + std::to_string(42 + i) + ".0.";
      EXPECT_EQ(bag(p).text(at + "1"), c.granted[i]);
      EXPECT_EQ(bag(p).integer(at + "270"), 0);
      tips.push_back("你获得了#R1#n" + std::string(c.granted[i].ends_with("钥匙") ? "把" : "") + "#R" + c.granted[i]);
    }
    // The slot after the last expected item must be free, which rules out an extra grant.
    EXPECT_FALSE(bag(p).has(std::to_string(42 + c.granted.size())));
    if (std::string(c.item) == "钥匙串") {
      EXPECT_EQ(tips_of(packets), tips);
    }
  }
}

// All units are settled before the bag changes. With one free slot, two keys are refused outright
// instead of giving one, and in the 天书 row the one name without a template holds back both units.
TEST_F(ItemUseRows, DrawsSpendNothingUnlessEveryUnitCanBeGiven) {
  // Slot 42 is left out, so it is the single free place.
  std::string one_free = slot(41, stack_json("钥匙串", 5));
  for (int n = 43; n <= 165; ++n) one_free += "," + slot(n, stack_json("布衣", 1));
  const struct {
    const char* what;
    std::string bag;
    int amount;
    std::vector<std::int32_t> draws;
    std::string tip;  // empty: granted
  } cases[] = {
      {"two keys, one free slot", bag_of(one_free), 2, {1, 1, 1, 1}, "背包不足"},
      {"one key, one free slot", bag_of(one_free), 1, {1, 1}, ""},
      // The last unit leaves its slot free for what it gives.
      {"the last key of a full bag", full_bag(stack_json("钥匙串", 1)), 1, {1, 1}, ""},
      {"a full bag", full_bag(stack_json("钥匙串", 2)), 1, {1, 1}, "背包不足"},
      {"a drawn name without a template", bag_of(slot(41, stack_json("天书", 3))), 2, {1, 2}, "没有道具配置:魔引"},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(p.id, "背包", c.bag);
    const std::string before = bag_text(p);
    core::random::script(c.draws);
    const auto packets = use(p, 41, c.amount);
    core::random::reset();
    if (c.tip.empty()) {
      EXPECT_EQ(tips_of(packets), std::vector<std::string>{"你获得了#R1#n把#R银钥匙"});
      EXPECT_NE(bag_text(p), before);
    } else {
      ASSERT_EQ(packets.size(), 1u) << commands_of(packets);
      EXPECT_EQ(tip_text(packets[0]), c.tip);
      EXPECT_EQ(bag_text(p), before);
    }
  }
}

}  // namespace
