// Pink, yellow and green refining (operations 7, 8 and 5) over a real socket: the drawn
// attribute and its table level, the colours, binding, the chances, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// A level-75 weapon of school 2 (fee 105000; table level 70, suit level 75).
std::string sword(const char* colour = "蓝色", const std::string& groups = R"("2":{"221":3})") {
  // The groups text is spliced in right after group "0", so it must be one or more complete
  // members with no outer brace and no trailing comma. The 4242 in "306" comes back in the 23A9
  // packet of a successful refining, which ties that packet to this piece.
  return R"({"0":{"1":"赤霄剑","205":75,"74":1,"202":1,"44":2,"40":1308,"306":4242,"203":1,"270":0,"209":")" +
         std::string(colour) + R"("},)" + groups + "}";
}

class Refining : public WorkshopTest {};

// Each case starts with exactly the fee and one crystal, so a success leaves 0 coins and an empty
// slot 42. Group "3" is replaced as a whole: {"5":1,"9":2} with draws 1 and 3 ends as {"221":3},
// with nothing of the old pair left.
TEST_F(Refining, PinkReplacesGroupThreeAtTheTableLevel) {
  const struct {
    const char* what;
    std::string piece;
    const char* argument;
    // With two draws, the first picks the candidate and the second its value. The case that has
    // 221 in both blue and yellow needs a third draw and ends on 224 with value 2.
    std::vector<std::int32_t> draws;
    const char* pink;
    const char* colour;
    int bound;
  } cases[] = {
      {"the first candidate, a blue piece bound", sword(), "1|x", {1, 2}, R"({"221":2})", "粉色", 2},
      {"two pink attributes become one; gold stays gold", sword("金色", R"("2":{"221":3},"3":{"5":1,"9":2})"), "0|x",
       {1, 3}, R"({"221":3})", "金色", 0},
      {"a range of 0,0 gives 1", sword(), "0|x", {15, 0}, R"({"78":1})", "粉色", 0},
      {"an id of both blue and yellow is not drawn", sword("蓝色", R"("2":{"221":3},"4":{"221":5})"), "0|x",
       {1, 1, 2}, R"({"224":2})", "粉色", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(105000, layout({in(41, c.piece), in(42, stack("超级粉水晶", 1))}));
    core::random::script(c.draws);
    EXPECT_EQ(ask(client, op(41, 7, c.argument)),
              (std::vector<std::string>{"FFF7 001B03=0", "FFF5 41 赤霄剑", "A0E7 1 pink_refine", "23A9 50 4242",
                                        "FFF5 42 -"}));
    const 配置表 b = bag(id(0));
    EXPECT_EQ(b.object("//41.3").dump(), c.pink);
    EXPECT_EQ(b.text("//41.0.209"), c.colour);
    // The first field of the argument decides the binding: "1|x" turns the flag to 2, while "0|x"
    // leaves the 0 the piece came with.
    EXPECT_EQ(b.integer("//41.0.270"), c.bound);
    EXPECT_FALSE(b.has("42"));
    // A draw left over would mean that fewer numbers were asked for than the case describes, even
    // if the resulting piece happened to match.
    EXPECT_EQ(core::random::script_left(), 0u);
  }
}

// One crystal wins on a draw of 1666 and loses on 1667, about a sixth of 10000, and six crystals
// win even on 10000. A lost draw ends the refining, so the last case scripts a single number.
TEST_F(Refining, YellowChanceGrowsWithTheCrystals) {
  const struct {
    const char* what;
    int crystals;
    std::vector<std::int32_t> draws;
    const char* colour;
    bool success;
  } cases[] = {
      {"six always succeed", 6, {10000, 1, 1, 2}, "粉色", true},
      {"one at 1666", 1, {1666, 1, 1, 2}, "粉色", true},
      {"one at 1667", 1, {1667}, "粉色", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string piece = sword(c.colour, R"("2":{"221":3},"3":{"221":1})");
    // Seven crystals are one more than the largest case uses, so slot 42 is never emptied and the
    // last packet still names the stack.
    auto& client = at_workshop(105000, layout({in(41, piece), in(42, stack("黄水晶", 7))}));
    core::random::script(c.draws);
    const std::string argument = "0|" + std::to_string(c.crystals) + "|x";
    const std::vector<std::string> reply = ask(client, op(41, 8, argument.c_str()));
    EXPECT_EQ(reply.back(), "FFF5 42 黄水晶");
    EXPECT_EQ(std::count(reply.begin(), reply.end(), std::string(c.success ? "A0E7 1 pink_refine" : "A0E7 0 pink_refine")),
              1);
    const 配置表 b = bag(id(0));
    // Crystals and fee are spent on a win and on a loss alike: 7 - 6 = 1 is left in the first case
    // and 7 - 1 = 6 in the other two.
    EXPECT_EQ(b.integer("//42.0.203"), 7 - c.crystals);
    EXPECT_EQ(money(), 0);
    if (c.success) {
      // 221 is in both blue and pink: the first draw falls on 224.
      EXPECT_EQ(b.object("//41.4").dump(), R"({"224":2})");
      EXPECT_EQ(b.text("//41.0.209"), "金色");
    } else {
      // Both sides go through the same parser and dump, so the check is on the content of the
      // piece and not on how its text was written.
      EXPECT_EQ(b.object("41").dump(), 配置表::from_text(piece).dump());
    }
  }
}

TEST_F(Refining, GreenOnAWornWeaponWritesElementGreenAndDark) {
  // Green refining is accepted on a worn piece, here in slot 1, where pink and yellow are refused.
  // The second argument field, 3, is the element and ends up in "268".
  auto& client = at_workshop(105000, layout({in(1, sword()), in(42, stack("超级绿水晶", 1))}));
  // School 2's first id (150, "20,40"), its value, the element's dark value ("40,80").
  core::random::script({1, 30, 50});
  EXPECT_EQ(ask(client, op(1, 5, "0|3|x")),
            (std::vector<std::string>{"FFF7 001B03=0", "FFF5 1 赤霄剑", "A0E7 1 suit_refin", "23A9 50 4242", "FFF5 42 -",
                                      "FFE7"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//1.0.268"), 3);
  EXPECT_EQ(b.object("//1.12").dump(), R"({"150":30})");
  EXPECT_EQ(b.object("//1.8").dump(), R"({"8":50})");
  EXPECT_EQ(b.text("//1.0.209"), "绿色");
}

TEST_F(Refining, RefusalsChangeNothing) {
  // Level 69 is one below the lowest level accepted, so the case using it fails on the level
  // alone.
  const std::string low = R"({"0":{"1":"赤霄剑","205":69,"74":1,"202":1,"306":1,"203":1,"270":0,"209":"蓝色"}})";
  const struct {
    const char* what;
    long long money;
    std::string bag;
    int slot, operation;
    const char* argument;
    // An empty list means that the server answers nothing at all; only some refusals come with a
    // message.
    std::vector<std::string> reply;
  } cases[] = {
      {"pink outside the bag", 200000, layout({in(41, sword()), in(42, stack("超级粉水晶", 1))}), 166, 7, "0|x",
       {"1FE5 请将装备放在包裹内打造!直接打造功能后续开放"}},
      {"yellow on a worn piece", 200000, layout({in(1, sword()), in(42, stack("黄水晶", 1))}), 1, 8, "0|1|x",
       {"1FE5 请将装备放在包裹内打造!直接打造功能后续开放"}},
      {"pink below level 70", 200000, layout({in(41, low), in(42, stack("超级粉水晶", 1))}), 41, 7, "0|x", {}},
      {"pink short of the fee", 104999, layout({in(41, sword()), in(42, stack("超级粉水晶", 1))}), 41, 7, "0|x",
       {"1FE5 金币不足"}},
      {"pink without its crystal", 200000, layout({in(41, sword()), in(42, stack("黄水晶", 1))}), 41, 7, "0|x", {}},
      {"pink with one field", 200000, layout({in(41, sword()), in(42, stack("超级粉水晶", 1))}), 41, 7, "0", {}},
      {"yellow with no crystal asked", 200000, layout({in(41, sword()), in(42, stack("黄水晶", 1))}), 41, 8, "0|0|x", {}},
      {"yellow short of crystals", 200000, layout({in(41, sword()), in(42, stack("黄水晶", 1))}), 41, 8, "0|2|x", {}},
      {"green element 0", 200000, layout({in(41, sword()), in(42, stack("超级绿水晶", 1))}), 41, 5, "0|0|x", {}},
      {"green element 6", 200000, layout({in(41, sword()), in(42, stack("超级绿水晶", 1))}), 41, 5, "0|6|x", {}},
      {"green on the warehouse", 200000, layout({in(201, sword()), in(42, stack("超级绿水晶", 1))}), 201, 5, "0|1|x",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(c.money, c.bag);
    // Taken after the set-up, so it already holds the starting money, and a fee charged by a
    // refused request would show as a difference.
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, op(c.slot, c.operation, c.argument)), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

}  // namespace
