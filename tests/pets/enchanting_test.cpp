// Enchanting and eclosion, the workshop's four sub-commands over a real session: what a
// pill or a payment moves on each track, the stage completions, the tips with their
// percentages, the literals the client waits for, and the requests that take nothing.
#include "pets/care/enchanting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/time_helpers.h"
#include "pet_fixture.h"
#include "support/sample_data.h"
#include "workshop_fixture.h"

namespace {

using pets_test::bag_item;
using Packets = std::vector<std::string>;

// Takes the place of the progress tip once the enchanting track is full, which is also when 点化进度
// becomes 2.
constexpr const char* kReady = "5001 当前宠物已达到羽化开启条件，可前往相关界面查看。";
// Takes the place of the progress tip when a pill completes an eclosion stage, the last one
// included.
constexpr const char* kStageDone = "5001 恭喜，您的宠物当前阶段已羽化完成。";
// What every step that changes the pet ends with: its panels and its bonus.
const Packets kPanels = {"FFE3 7 mount", "FFE3 7 panel", "FFE7 7"};

// Runs the four sub-commands against pet 7 at position 1. The tests vary its kind, its track ends
// and its progress, and the bag or the ingots that pay for a step.
class PetEnchanting : public pets_test::WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    // The base SetUp may have skipped or failed, and its return does not end this function.
    if (IsSkipped() || HasFatalFailure()) return;
    // The health layers follow from maxHpGrow 1200: a full enchanting track gives 1200 × 0.2 =
    // 240, and each eclosion stage of a kind 2 pet adds 270.
    ASSERT_TRUE(test_support::set_table(
        "宠物配置",
        R"({"灵鹤":{"maxHpGrow":1200,"maxMpGrow":900,"maxSpGrow":1000,"maxAdGrow":-800,"maxApGrow":700}})"));
  }

  // The members follow a comma that is already there, so they are passed without one in front.
  static std::string crane(const std::string& members) { return pet(7, 1, "灵鹤", R"("等级":50,)" + members); }
  // The slots of a bag, each "slot":item.
  static std::string bag(const std::vector<std::pair<int, std::string>>& slots) {
    std::string out = "{";
    // The text is longer than the opening brace from the second slot on, which is when a
    // separating comma is needed.
    for (const auto& [slot, item] : slots) out += (out.size() > 1 ? ",\"" : "\"") + std::to_string(slot) + "\":" + item;
    return out + "}";
  }
  // A pet_eclosion request with an empty slot list, which pays in ingots instead of pills; how
  // chooses the currency.
  static std::string pay(const std::string& how, int position = 1) {
    return workshop("pet_eclosion", position, "", text8("x") + " " + text8(how));
  }
  static Packets then(Packets head, const Packets& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
};

// One pill is worth 6000 points, 6000 / 300000 = 2%. Opening sets the progress to 6000 whatever it
// was, and even past the end of a 4320 track; the layer still stops at the full 240.
TEST_F(PetEnchanting, OpeningEnchantingStartsAtOnePill) {
  character(id(0));
  const struct {
    const char* what;
    std::string pet;
    std::string tip;
    int state;
    int hp_layer;
  } cases[] = {
      // 1200 × 6000 / 300000 × 0.2 = 4.8.
      {"a long track", crane(R"("类型":2,"最大点化":300000)"),
       "5001 恭喜，您的#Y灵鹤#n获得#R6000#n点灵气，当前点化进度#R2%。", 1, 5},
      {"a track one pill fills", crane(R"("类型":2,"最大点化":4320)"), kReady, 2, 240},
      {"an earlier progress is replaced", crane(R"("类型":2,"最大点化":300000,"当前点化":90000,"点化进度":2)"),
       "5001 恭喜，您的#Y灵鹤#n获得#R6000#n点灵气，当前点化进度#R2%。", 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets(c.pet);
    // Two pills in the stack, so the one unit left at the end shows that opening takes exactly
    // one.
    cache(id(0), "背包", pets_test::bag_with(bag_item("点化丹", 2)));
    const auto got = send(workshop("pet_open_enchant", 1, "41"));
    EXPECT_EQ(pet_packets(got), then({"FFF5", c.tip}, then(kPanels, {"B266"})));
    // back() needs a packet to exist, so an empty reply has to stop the test here.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(net_test::hex(got.back()), "4D 5A 00 00 00 00 00 00 00 02 B2 66");
    const 配置表 now = pet_now(7);
    EXPECT_EQ(now.integer("点化进度"), c.state);
    EXPECT_EQ(now.integer("当前点化"), 6000);
    EXPECT_EQ(now.integer("点化气血"), c.hp_layer);
    EXPECT_GT(now.integer("最大气血"), 0);
    EXPECT_EQ(units(), 1);
  }
}

TEST_F(PetEnchanting, FeedingEnchanting) {
  character(id(0));
  // A slot may be listed repeatedly, and each mention takes one unit from its stack.
  const std::string six = "41|41|41|41|41|41";
  const struct {
    const char* what;
    std::string pet;
    std::string bag;
    std::string slots;
    Packets replies;
    int state;
    int progress;
    int hp_layer;
  } cases[] = {
      // 1200 × 42000 / 300000 × 0.2 = 33.6.
      {"six pills", crane(R"("类型":2,"最大点化":300000,"当前点化":6000,"点化进度":1)"),
       pets_test::bag_with(bag_item("点化丹", 6)), six,
       then({"FFF5", "FFF5", "FFF5", "FFF5", "FFF5", "FFF5",
             "5001 恭喜，您的#Y灵鹤#n获得#R36000#n点灵气，当前点化进度#R14%。"},
            then(kPanels, {"B266"})),
       1, 42000, 34},
      {"another item is named and skipped",
       crane(R"("类型":2,"最大点化":300000,"当前点化":6000,"点化进度":1)"),
       bag({{41, bag_item("宠物强化丹", 2)}, {42, bag_item("点化丹", 1)}}), "41|42|43",
       then({"1FE5 不支持喂养#R宠物强化丹", "FFF5", "1FE5 不支持喂养#R",
             "5001 恭喜，您的#Y灵鹤#n获得#R6000#n点灵气，当前点化进度#R4%。"},
            then(kPanels, {"B266"})),
       1, 12000, 10},
      {"the end reached", crane(R"("类型":2,"最大点化":300000,"当前点化":295000,"点化进度":1)"),
       pets_test::bag_with(bag_item("点化丹", 2)), "41", then({"FFF5", kReady}, then(kPanels, {"B266"})), 2,
       300000, 240},
      // Feeding does not ask whether enchanting was opened.
      {"a track never opened", crane(R"("类型":2,"最大点化":300000)"), pets_test::bag_with(bag_item("点化丹", 1)),
       "41",
       then({"FFF5", "5001 恭喜，您的#Y灵鹤#n获得#R6000#n点灵气，当前点化进度#R2%。"}, then(kPanels, {"B266"})), 0,
       6000, 5},
  };
  // A slot that holds something else does not stop the feeding: it is named, an empty one with a
  // blank name, and the remaining slots still count. Unlike opening, feeding cuts the progress at
  // the end, 295000 + 6000 becoming 300000. Feeding an unopened track adds points but leaves 点化进度
  // at 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets(c.pet);
    cache(id(0), "背包", c.bag);
    EXPECT_EQ(sent(workshop("pet_enchant", 1, c.slots)), c.replies);
    EXPECT_EQ(pet_now(7).integer("点化进度"), c.state);
    EXPECT_EQ(pet_now(7).integer("当前点化"), c.progress);
    EXPECT_EQ(pet_now(7).integer("点化气血"), c.hp_layer);
  }
}

// A request takes six slots at most, and one slot too many refuses the whole list instead of
// feeding the first six. The opening commands accept only their own pill, from a slot inside the
// bag, and refuse without a message.
TEST_F(PetEnchanting, SevenSlotsOrAWrongPillTakeNothing) {
  character(id(0));
  const struct {
    const char* what;
    std::string command;
    std::string slots;
  } cases[] = {
      {"seven slots", "pet_enchant", "41|41|41|41|41|41|41"},
      {"opening enchanting with an eclosion pill", "pet_open_enchant", "42"},
      {"opening enchanting from an empty slot", "pet_open_enchant", "43"},
      {"opening eclosion with an enchanting pill", "pet_open_eclosion", "41"},
      {"opening eclosion outside the bag", "pet_open_eclosion", "5"},
  };
  // Slot 41 holds seven pills, so the seven-slot request fails on its length and not on supply.
  // Slot 5 holds the right pill in the wrong place.
  const std::string items =
      bag({{5, bag_item("羽化丹", 1)}, {41, bag_item("点化丹", 7)}, {42, bag_item("羽化丹", 1)}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets(crane(R"("类型":2,"最大点化":300000)"));
    cache(id(0), "背包", items);
    EXPECT_TRUE(sent(workshop(c.command, 1, c.slots)).empty());
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(items).dump());
    // The pet starts without either progress member, so their absence shows that no points were
    // written.
    EXPECT_FALSE(pet_now(7).has("当前点化"));
    EXPECT_FALSE(pet_now(7).has("当前羽化"));
  }
}

// Only position 1 has a pet. The bag has both pills and the ingots cover the price of 3018, so the
// missing pet is the one thing that can stop these requests.
TEST_F(PetEnchanting, NoPetAtThePositionTakesNothing) {
  character(id(0), R"("金元宝":5000,"银元宝":5000)");
  const std::string items = bag({{41, bag_item("点化丹", 2)}, {42, bag_item("羽化丹", 2)}});
  pets(crane(R"("类型":2,"最大点化":300000)"));
  cache(id(0), "背包", items);
  for (const std::string& request :
       {workshop("pet_open_enchant", 2, "41"), workshop("pet_enchant", 2, "41"), workshop("pet_open_eclosion", 2, "42"),
        workshop("pet_eclosion", 2, "42"), pay("gold_coin", 2), pay("silver", 2)}) {
    SCOPED_TRACE(request);
    EXPECT_TRUE(sent(request).empty());
  }
  // Checked once after the loop: nothing is restored between the requests, so a loss in any of
  // them would still show here.
  EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(items).dump());
  EXPECT_EQ(cached(id(0), "角色").integer("金元宝"), 5000);
  EXPECT_EQ(cached(id(0), "角色").integer("银元宝"), 5000);
}

TEST_F(PetEnchanting, OpeningEclosion) {
  // The limit is stored as a negative end time, so the test needs the time around the request to
  // compute it.
  const std::int32_t now = 取时间戳();
  character(id(0));
  // A bound pill binds the pet ten days; the enchanting state is not asked for.
  pets(crane(R"("类型":2,"最大羽化":60000,"当前羽化":30000)"));
  cache(id(0), "背包", pets_test::bag_with(bag_item("羽化丹", 1, 1, 2)));
  const auto got = send(workshop("pet_open_eclosion", 1, "41"));
  EXPECT_EQ(pet_packets(got), then({"FFF5", "5001 恭喜，您的#Y灵鹤#n开启羽化成功。"}, then(kPanels, {"D167"})));
  ASSERT_FALSE(got.empty());
  // Opening ends D1 67 with 00, while feeding and paying send 01.
  EXPECT_EQ(net_test::hex(got.back()), "4D 5A 00 00 5D 52 23 22 00 03 D1 67 00");
  // Opening starts the track at 1 and drops the earlier 30000.
  EXPECT_EQ(pet_now(7).integer("当前羽化"), 1);
  EXPECT_EQ(pet_now(7).integer("羽化进度"), 1);
  EXPECT_EQ(pet_now(7).integer("羽化阶段"), 0);
  EXPECT_EQ(pet_now(7).integer("限制"), -(now + 10 * 86400));
  EXPECT_FALSE(cached(id(0), "背包").has("41"));
}

// The price is 3018: 3017 is refused with the balance untouched, and 3018 leaves 0. It buys 18000
// points. Both "silver" and an empty choice charge 银元宝, and the other currency is kept high so
// that a charge to the wrong one would show.
TEST_F(PetEnchanting, EclosionPaidInIngots) {
  const std::int32_t now = 取时间戳();
  const struct {
    const char* what;
    std::string how;
    std::string members;
    Packets replies;
    const char* currency;
    int left;
    int limit;
  } cases[] = {
      {"one 金元宝 short", "gold_coin", R"("金元宝":3017,"银元宝":9000)", {"1FE5 金元宝不足"}, "金元宝", 3017, 0},
      {"one 银元宝 short", "silver", R"("金元宝":9000,"银元宝":3017)", {"1FE5 银元宝不足"}, "银元宝", 3017, 0},
      // 18000 / 60000 × 100.1 = 30.03.
      {"金元宝", "gold_coin", R"("金元宝":3018,"银元宝":9000)",
       then({"B266", "FFF7 007803=0", "D167", "5001 恭喜，您的#Y灵鹤#n获得#R18000#n点灵气，当前羽化进度#R30.03%。"},
            kPanels),
       "金元宝", 0, 0},
      {"银元宝 binds the pet", "", R"("金元宝":9000,"银元宝":3018)",
       then({"B266", "FFF7 007703=0", "D167", "5001 恭喜，您的#Y灵鹤#n获得#R18000#n点灵气，当前羽化进度#R30.03%。"},
            kPanels),
       "银元宝", 0, -(now + 10 * 86400)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), c.members);
    pets(crane(R"("类型":2,"最大羽化":60000,"羽化进度":1)"));
    const auto got = send(pay(c.how));
    EXPECT_EQ(pet_packets(got), c.replies);
    // A refusal is a single packet, so only a paid step has the D167 in third place.
    if (got.size() > 2) {
      EXPECT_EQ(net_test::hex(got[2]), "4D 5A 00 00 5D 52 23 22 00 03 D1 67 01");
    }
    EXPECT_EQ(cached(id(0), "角色").integer(c.currency), c.left);
    // A balance of 0 occurs only in the paid cases, so it also tells which cases must have gained
    // the points.
    EXPECT_EQ(pet_now(7).integer("当前羽化"), c.left == 0 ? 18000 : 0);
    EXPECT_EQ(pet_now(7).integer("限制"), c.limit);
  }
}

// A pill gives 3000 points here. Completing a stage resets the progress to 0 and, for kind 2,
// moves the end from 60000 to 90000 and then to 150000; reaching the end exactly is enough, as
// 87000 + 3000 does. Below the first completion the health layer stays 0. B266 comes first in
// these replies, while enchanting sends it last.
TEST_F(PetEnchanting, EclosionStagesComplete) {
  character(id(0));
  const struct {
    const char* what;
    std::string pet;
    std::string slots;
    int pills;
    Packets replies;
    int stage, progress, state, end, hp_layer;
  } cases[] = {
      // 50000 + 12000 passes 60000: the rest is lost, the layer is the full first stage.
      {"kind 2, first stage", crane(R"("类型":2,"最大羽化":60000,"当前羽化":50000,"羽化进度":1)"), "41|41|41|41", 4,
       then({"B266", "FFF5", "FFF5", "FFF5", "FFF5", "D167", kStageDone}, kPanels), 1, 0, 1, 90000, 270},
      {"kind 2, second stage",
       crane(R"("类型":2,"最大羽化":90000,"当前羽化":87000,"羽化进度":1,"羽化阶段":1)"), "41", 1,
       then({"B266", "FFF5", "D167", kStageDone}, kPanels), 2, 0, 1, 150000, 540},
      // The third completion keeps the stage at 2 and marks the track done.
      {"kind 2, third stage",
       crane(R"("类型":2,"最大羽化":150000,"当前羽化":149000,"羽化进度":1,"羽化阶段":2)"), "41", 1,
       then({"B266", "FFF5", "D167", kStageDone}, kPanels), 2, 0, 2, 150000, 810},
      // 3000 / 300000 × 100.1 = 1.001.
      {"kind 3 below the end", crane(R"("类型":3,"最大羽化":300000,"羽化进度":1)"), "41", 1,
       then({"B266", "FFF5", "D167", "5001 恭喜，您的#Y灵鹤#n获得#R3000#n点灵气，当前羽化进度#R1%。"}, kPanels),
       0, 3000, 1, 300000, 0},
      {"kind 9, a slot of another item", crane(R"("类型":9,"最大羽化":450000,"当前羽化":1,"羽化进度":1)"), "41|42",
       1,
       then({"B266", "FFF5", "1FE5 不支持喂养#R点化丹", "D167",
             "5001 恭喜，您的#Y灵鹤#n获得#R3000#n点灵气，当前羽化进度#R0.67%。"},
            kPanels),
       0, 3001, 1, 450000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets(c.pet);
    // The stack holds exactly the pills the request uses, so slot 41 must be gone afterwards. The
    // other item in slot 42 must stay, even when the request names it.
    cache(id(0), "背包", bag({{41, bag_item("羽化丹", c.pills)}, {42, bag_item("点化丹", 1)}}));
    EXPECT_EQ(sent(workshop("pet_eclosion", 1, c.slots)), c.replies);
    const 配置表 now = pet_now(7);
    EXPECT_EQ(now.integer("羽化阶段"), c.stage);
    // For kind 9 this is 1 + 3000 = 3001, and 3001 / 450000 × 100.1 = 0.6676 is shown as 0.67%.
    EXPECT_EQ(now.integer("当前羽化"), c.progress);
    EXPECT_EQ(now.integer("羽化进度"), c.state);
    EXPECT_EQ(now.integer("最大羽化"), c.end);
    EXPECT_EQ(now.integer("羽化气血"), c.hp_layer);
    EXPECT_FALSE(cached(id(0), "背包").has("41"));
    EXPECT_EQ(units(42), 1);
  }
}

}  // namespace
