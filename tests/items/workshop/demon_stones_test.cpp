// The demon-stone merge (70 A8) over a real socket, and the stone codes.
#include "items/workshop/demon_stones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// The kinds start 20 apart and the level is the distance from the start: 153 is 140 + 13, 212 is
// 200 + 12. The ranges differ in length and have gaps, as 173 is unknown between 172 and 174, and
// 213 is past the last level of its kind.
TEST(StoneCodes, KindAndLevel) {
  const struct {
    int code;
    const char* kind;
    int level;
  } cases[] = {
      {101, "凝香幻彩", 1}, {115, "凝香幻彩", 15}, {121, "炫影霜星", 1}, {153, "风寂云清", 13},
      {172, "枯月流魂", 12}, {174, "枯月流魂", 14}, {175, "枯月流魂", 15}, {193, "雷极弧光", 13},
      {212, "冰落残阳", 12},
      // Outside the table: the record stays as it was.
      {173, "前", 7}, {0, "前", 7}, {116, "前", 7}, {213, "前", 7}, {100, "前", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Filled with values no code yields as a pair, so a record left alone can be told from one
    // that was written.
    妖石编码 record{"前", 7};
    背包_编码取妖石(c.code, record);
    EXPECT_EQ(record.种类, c.kind);
    EXPECT_EQ(record.等级, c.level);
  }
}

// One stone stack as JSON: level in 31, amount in 203 and the item's own number in 306, which
// tests set apart to recognise a stack in the reply.
std::string stone(const char* kind, int level, int amount, int uid = 77) {
  return R"({"0":{"1":")" + std::string(kind) + R"(","31":)" + std::to_string(level) + R"(,"270":0,"203":)" +
         std::to_string(amount) + R"(,"306":)" + std::to_string(uid) + "}}";
}

class StoneMerge : public WorkshopTest {
 protected:
  // The mode is cut to one byte and printed as two digits. Mode 2 merges once and mode 4 as often
  // as the stack allows.
  static std::string merge(int code, int mode) {
    char mode_hex[4];
    std::snprintf(mode_hex, sizeof mode_hex, "%02X", mode & 0xFF);
    return "70 A8 " + be32(code) + " " + mode_hex;
  }
};

TEST_F(StoneMerge, AWholeStackMergesAndTheRestStays) {
  // Code 142 is level 2 of 风寂云清. Ten stones allow three merges of 3, so 9 are used, 1 remains in
  // slot 41 and 3 stones of level 3 go to slot 42.
  auto& client = at_workshop(0, layout({in(41, stone("风寂云清", 2, 10, 555))}));
  const std::string text = "你消耗了9块#R2#n级#R风寂云清#n合成了3块高等#R风寂云清";
  EXPECT_EQ(ask(client, merge(142, 4)),
            (std::vector<std::string>{"5001 你获得了#R3#n颗#R风寂云清", "A004", "FFF5 42 ?", "1FE5 " + text,
                                      "5000 " + text, "FFF5 41 风寂云清", "23A9 46 555", "FFF5 list 2"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//41.0.203"), 1);
  EXPECT_EQ(b.integer("//41.0.31"), 2);
  EXPECT_EQ(b.integer("//42.0.203"), 3);
  EXPECT_EQ(b.integer("//42.0.31"), 3);
}

TEST_F(StoneMerge, OnceFromTheFirstStackOfThreeEmptyingIt) {
  // The stack of two is passed over; the warehouse's stack is not the bag's.
  auto& client = at_workshop(0, layout({in(201, stone("凝香幻彩", 1, 9, 1)), in(41, stone("凝香幻彩", 1, 2, 2)),
                                     in(42, stone("凝香幻彩", 1, 3, 3))}));
  // Code 101 is level 1 of 凝香幻彩, the level of all three stacks, so the choice rests on place and
  // amount alone.
  const std::vector<std::string> reply = ask(client, merge(101, 2));
  ASSERT_FALSE(reply.empty());
  EXPECT_EQ(reply[3], "1FE5 你消耗了3块#R1#n级#R凝香幻彩#n合成了1块高等#R凝香幻彩");
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//201.0.203"), 9);
  EXPECT_EQ(b.integer("//41.0.203"), 2);
  EXPECT_EQ(b.text("//42.0.1"), "凝香幻彩");
  EXPECT_EQ(b.integer("//42.0.31"), 2) << "the emptied slot takes the new stone";
  EXPECT_EQ(b.integer("//42.0.203"), 1);
}

TEST_F(StoneMerge, RefusalsChangeNothing) {
  std::vector<std::string> crowded = {in(41, stone("雷极弧光", 1, 7))};
  // Fills every bag slot from 42 to 165, so that with the stones in 41 none is free.
  for (int slot = 42; slot <= 165; ++slot) crowded.push_back(in(slot, stack("回春散", 1)));
  const struct {
    const char* what;
    std::string bag;
    int code, mode;
    // Just two of the refusals give a tip; a wrong mode, an unknown code or too few stones of the
    // coded level are met with silence. Five stones of level 2 do not help code 181, which asks
    // for level 1.
    std::vector<std::string> reply;
  } cases[] = {
      {"the top level", layout({in(41, stone("冰落残阳", 12, 9))}), 212, 4, {"1FE5 妖石已达巅峰"}},
      {"a mode other than 2 and 4", layout({in(41, stone("雷极弧光", 1, 9))}), 181, 3, {}},
      {"a code outside the table", layout({in(41, stone("雷极弧光", 1, 9))}), 173, 2, {}},
      {"no stack of three", layout({in(41, stone("雷极弧光", 1, 2)), in(42, stone("雷极弧光", 2, 5))}), 181, 2, {}},
      // Two new stones need a slot; the stack of seven keeps one stone and its slot.
      {"no room for the new stones", layout(crowded), 181, 4, {"1FE5 背包不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(0, c.bag);
    EXPECT_EQ(ask(client, merge(c.code, c.mode)), c.reply);
    // The bag is compared as text with what was put in, so no stone may be used up before the
    // refusal.
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
  }
}

}  // namespace
