// The level suits placed on a bag view the test holds: the pieces of a sex and school,
// their groups from the sample refining, green, set and resonance tables, and the fixed
// reform groups.
#include "items/generation/level_suits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation_fixture.h"

namespace {

using namespace generation_test;

// Suit pieces are placed on an in-memory bag view and the stored groups are compared as exact JSON
// text, so key order counts as well as values. The constructor adds three table names to the
// fixture's list, and suit_piece wraps one placement in on_view, which hands back the success
// flag, the resulting bag and the queued packets. Some tests overwrite a table first, to reach a
// missing list or a given number of values. The last one asks for a suit by character id instead
// and reads the text it returns.
class LevelSuits : public GenerationTest {
 protected:
  LevelSuits() {
    for (const char* table : {"绿装", "套装", "共鸣"}) tables_.push_back(table);
  }
  Placed suit_piece(const std::string& bag_json, int level, int element, int piece, int sex, int school) {
    return on_view(bag_json, [&](背包类& bag, 发送缓冲& batch) {
      return 放置套装件(bag, batch, level, element, piece, sex, school);
    });
  }
};

TEST_F(LevelSuits, A130WeaponOfMetal) {
  const Placed p = suit_piece("{}", 130, 1, 1, 1, 3);
  ASSERT_TRUE(p.ok);
  const 配置表 piece = p.bag.object("41");
  // The names come back in the order the groups were added, so this also fixes the order of the
  // building steps.
  EXPECT_EQ(piece.member_names(), (std::vector<std::string>{"0", "1", "27", "2", "3", "4", "12", "8", "10"}));
  EXPECT_EQ(piece.text("//0.1"), "九天玄冥剑");
  // For this weapon group 2 holds the attributes of groups 3 and 4 together with 45, which stands
  // in neither.
  EXPECT_EQ(piece.object("2").dump(), R"({"808":900,"45":10,"221":5})");
  EXPECT_EQ(piece.object("3").dump(), R"({"221":5})");
  EXPECT_EQ(piece.object("4").dump(), R"({"808":900})");
  EXPECT_EQ(piece.object("12").dump(), R"({"149":40})");
  EXPECT_EQ(piece.object("8").dump(), R"({"10":96})");
  // The ninth entry of resonance 10 at 130.
  EXPECT_EQ(piece.object("27").dump(), R"({"10":405})");
  // With 12 in base field 208, 12 x 127 x 13 = 19812 and (12 - 3)² = 81.
  EXPECT_EQ(piece.object("10").dump(), R"({"10":19812,"3":19812,"220":81})");
  const 配置表 base = piece.object("0");
  EXPECT_EQ(base.integer("208"), 12);
  EXPECT_EQ(base.integer("269"), 1);
  EXPECT_EQ(base.integer("270"), 2);
  EXPECT_EQ(base.integer("268"), 1);
  EXPECT_EQ(base.text("209"), "绿色");
  // Fields 84 and 306 carry the same identity; the number itself differs from run to run, so the
  // two are compared with each other.
  EXPECT_EQ(base.integer("84"), base.integer("306"));
}

TEST_F(LevelSuits, TheFourPiecesOfA90WaterSuitForSex2School2) {
  const std::vector<std::string> names{"拂兰指", "天蚕衣", "金霞冠", "天行履"};
  const Placed p = on_view("{}", [&](背包类& bag, 发送缓冲& batch) {
    for (int piece = 1; piece <= 4; ++piece) {
      // Stopping at the first refusal makes p.ok false, so the assertion below covers all four
      // placements.
      if (!放置套装件(bag, batch, 90, 3, piece, 2, 2)) return false;
    }
    return true;
  });
  ASSERT_TRUE(p.ok);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[static_cast<std::size_t>(i)]);
    // On an empty bag the pieces take slots 41 to 44 in the order they were placed.
    const 配置表 piece = p.bag.object(std::to_string(41 + i));
    EXPECT_EQ(piece.text("//0.1"), names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(piece.integer("//0.268"), 3);
    EXPECT_EQ(piece.object("8").dump(), R"({"8":96})");
    EXPECT_EQ(piece.object("27").dump(), R"({"8":189})");
  }
  // 6264 is 12 x 87 x 6 and 3132 is 12 x 87 x 3, where 87 is 90 - 3.
  EXPECT_EQ(p.bag.object("//42.10").dump(), R"({"7":6264,"8":3132})");
  EXPECT_EQ(p.bag.object("//43.2").dump(), R"({"220":7,"7":336,"13":23})");
  EXPECT_EQ(p.bag.object("//43.3").dump(), R"({"8":89})");
  // Four pieces make twelve packets, three for each, so index 11 is the effect of the fourth piece
  // and 2C is slot 44.
  EXPECT_EQ(p.packets.size(), 12u);
  // Each piece's effect names its own slot.
  EXPECT_EQ(net_test::hex(std::span(p.packets[11]).last(2)), "00 2C");
}

TEST_F(LevelSuits, The130ClothesKeepTheirOwnDefence) {
  const Placed p = suit_piece("{}", 130, 2, 2, 1, 3);
  ASSERT_TRUE(p.ok);
  // 9144 follows the pattern of level 90, 12 x 127 x 6, but 12 x 127 x 3 would be 4572. The
  // expected 4512 is a value of its own, so a general formula must not replace it.
  EXPECT_EQ(p.bag.object("//41.10").dump(), R"({"7":9144,"8":4512})");
}

TEST_F(LevelSuits, RefusalsLeaveTheViewAsItWas) {
  std::string full = "{";
  // Slots 41 to 165 are the whole range a piece can land in, so one item in each leaves no room.
  for (int slot = 41; slot <= 165; ++slot) {
    full += (slot > 41 ? "," : "") + ("\"" + std::to_string(slot) + "\":" + R"({"0":{"1":"回春散","203":1,"74":2,"306":)" +
                                      std::to_string(slot) + R"(,"270":0}})");
  }
  full += "}";
  const struct {
    const char* what;
    std::string bag;
    int level, element, piece, sex, school;
  } cases[] = {
      {"school 0", "{}", 90, 3, 1, 2, 0},
      {"school 6", "{}", 90, 3, 2, 2, 6},
      {"sex 0", "{}", 90, 3, 2, 0, 2},
      {"level 75", "{}", 75, 3, 2, 2, 2},
      {"piece 5", "{}", 90, 3, 5, 2, 2},
      {"element 6", "{}", 90, 6, 2, 2, 2},
      {"a full bag", full, 90, 3, 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Placed p = suit_piece(c.bag, c.level, c.element, c.piece, c.sex, c.school);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.packets.empty());
    // Parsing and dumping the input again gives both sides the same text form, so spacing cannot
    // cause a difference.
    EXPECT_EQ(p.bag.dump(), 配置表::from_text(c.bag).dump());
  }
}

TEST_F(LevelSuits, AMissingResonanceListLeavesNoGroup) {
  // The list is emptied after the fixture has set up its tables; the piece must still be placed,
  // just without group 27.
  ASSERT_TRUE(test_support::set_table("共鸣", "{}"));
  const Placed p = suit_piece("{}", 90, 3, 4, 2, 2);
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.bag.has("//41.27"));
}

TEST_F(LevelSuits, TopOfTheRangeAndTheSetBonus) {
  ASSERT_TRUE(test_support::set_table("武器", R"({"130":{"808":"120,150","5":"150"}})"));
  // The outer keys are matched by the element: 1 and 4 hold the same three numbers, so the
  // different results come from the element alone.
  ASSERT_TRUE(test_support::set_table("套装", R"({"1":{"130":"1,2,3"},"4":{"130":"1,2,3"},"5":{"130":"4,5"}})"));
  const struct {
    const char* what;
    // Source 1 looks the id up in the weapon table; source 3 goes by the element and is given id
    // 0.
    int id, source, element;
    const char* group;
  } cases[] = {
      {"a range gives its top", 808, 1, 1, R"({"808":150})"},
      {"one number gives nothing", 5, 1, 1, "{}"},
      {"three numbers for metal: the second", 0, 3, 1, R"({"10":2})"},
      {"three numbers for fire: nothing", 0, 3, 4, "{}"},
      {"two numbers for earth", 0, 3, 5, R"({"3":5})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    配置表 group;
    取三蓝属性(group, 1, 130, c.id, c.source, c.element);
    EXPECT_EQ(group.dump(), c.group);
  }
}

TEST_F(LevelSuits, AGrantToNoCharacterTellsTheOperator) {
  std::string answer;
  // The refusal comes back as the return value, so no client is needed to see it.
  logic([&] { answer = 获得套装(0, 90, 3, 1); });
  EXPECT_EQ(answer, "角色不存在或者不在线");
}

}  // namespace
