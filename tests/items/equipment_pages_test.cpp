// Swapping the worn and the stored equipment page (00 0E) over a real socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equipment_fixture.h"

namespace {

using namespace items_test;

// Each test stores a character and a bag, sends the swap request, and checks the packets in order
// as well as the two documents left behind. Slots 1 to 10 are worn and 11 to 20 stored.
class EquipmentPages : public EquipmentTest {
 protected:
  // Works on its own copy and changes the name the packets show, so that two items of one template
  // can be told apart after the swap.
  static 物品文档 named(物品文档 it, const char* name) {
    it.set_text("//0.1", name);
    return it;
  }
  static constexpr const char* kSwap = "00 0E";
  static constexpr const char* kPlayer = R"("等级":80,"门派":1,"性别":1,"map":1000)";
};

// The pairs are not all ten apart: 1-11, 2-12, 3-13, 4-16, 5-15, 6-17, 7-18, 8-20, 9-19 and 10-14.
// The layout has a pair filled on both sides, pairs filled on one side and pairs left empty. Slot
// 41 belongs to no pair and must stay as it is.
TEST_F(EquipmentPages, FlipsThePageAndSwapsTheTenPairsInOrder) {
  物品文档 necklace = item("碧水项链");
  necklace.set_int("//1.7", 100);  // worn after the swap: 附加气血 100
  const std::string layout = bag_of({
      {1, named(item("青岚剑"), "甲剑")},
      {11, named(item("青岚剑"), "乙剑")},
      {2, item("青岚冠")},
      {9, item("紫金葫芦")},
      {16, necklace},
      {14, item("青岚靴")},
      {20, item("噬魂刃")},
      {41, item("踏云驹")},
  });
  // Each pair in the client's order: the two emptied slots, then each slot with what it
  // holds now.
  const std::vector<std::string> pairs = {
      "FFF5 1 -",  "FFF5 11 -", "FFF5 1 乙剑",     "FFF5 11 甲剑",   "FFF5 2 -",  "FFF5 12 -", "FFF5 2 -",
      "FFF5 12 青岚冠", "FFF5 3 -",  "FFF5 13 -", "FFF5 3 -",        "FFF5 13 -",      "FFF5 4 -",  "FFF5 16 -",
      "FFF5 4 碧水项链", "FFF5 16 -", "FFF5 5 -", "FFF5 15 -",       "FFF5 5 -",       "FFF5 15 -", "FFF5 6 -",
      "FFF5 17 -", "FFF5 6 -",  "FFF5 17 -", "FFF5 7 -",        "FFF5 18 -",      "FFF5 7 -",  "FFF5 18 -",
      "FFF5 8 -",  "FFF5 20 -", "FFF5 8 噬魂刃",   "FFF5 20 -",      "FFF5 9 -",  "FFF5 19 -", "FFF5 9 -",
      "FFF5 19 紫金葫芦", "FFF5 10 -", "FFF5 14 -", "FFF5 10 青岚靴", "FFF5 14 -",
  };
  // A missing page counts as 0 and turns to 1. Page 1 turns to 0, and so does the out-of-range 7.
  const struct {
    const char* page;  // "" : the document has none
    int after;
  } pages[] = {{R"(,"装备页":0)", 1}, {R"(,"装备页":1)", 0}, {R"(,"装备页":7)", 0}, {"", 1}};
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    // Character and bag are both written again for each page value, since the swap before changed
    // them.
    player_with_skills(id(0), std::string(kPlayer) + p.page);
    cache(id(0), "背包", layout);
    std::vector<std::string> expected = {"FFF7 panel", "7FEB", "7FEB"};
    expected.insert(expected.end(), pairs.begin(), pairs.end());
    expected.push_back("F0DD");  // the weapon the map sees changed
    expected.push_back("FFE7");
    EXPECT_EQ(send(client, kSwap), expected);

    const 配置表 after = bag(id(0));
    const struct {
      int slot;
      const char* name;  // "" : empty
    } slots[] = {{1, "乙剑"},  {11, "甲剑"},     {2, ""},       {12, "青岚冠"}, {4, "碧水项链"}, {16, ""},
                 {8, "噬魂刃"}, {20, ""},        {9, ""},       {19, "紫金葫芦"}, {10, "青岚靴"}, {14, ""},
                 {41, "踏云驹"}, {3, ""},         {13, ""}};
    for (const auto& s : slots) {
      EXPECT_EQ(after.text("//" + std::to_string(s.slot) + ".0.1"), s.name) << s.slot;
      // An emptied slot must be gone from the document, not left behind as an empty item.
      EXPECT_EQ(after.has("//" + std::to_string(s.slot)), *s.name != '\0') << s.slot;
    }
    const 配置表 d = document(id(0));
    EXPECT_EQ(d.integer("装备页"), p.after);
    EXPECT_EQ(d.integer("附加气血"), 100);
    EXPECT_EQ(d.integer("武器"), 2110);  // the icon of the weapon now worn
  }
}

TEST_F(EquipmentPages, ASuitOnTheStoredPageResonatesWhenWorn) {
  物品文档 weapon = item("青岚剑");
  // Group 27 of the weapon holds 50 in field 7. Once the suit is worn, the same value must turn up
  // in group 29.
  weapon.set_int("//27.7", 50);
  test_support::ProtocolClient& client = online(id(0));
  player_with_skills(id(0), kPlayer);
  // Stored slots 11, 12, 13 and 14 go to worn slots 1, 2, 3 and 10, which is why 10 appears in the
  // checks below.
  cache(id(0), "背包", bag_of({{11, weapon}, {12, item("青岚冠")}, {13, item("青岚袍")}, {14, item("青岚靴")}}));
  const std::vector<std::string> got = send(client, kSwap);
  // The four pieces after the ten pairs, then the look update and the bonus panel.
  ASSERT_EQ(got.size(), 3u + 40u + 4u + 2u);
  EXPECT_EQ(std::vector<std::string>(got.begin() + 43, got.end()),
            (std::vector<std::string>{"FFF5 1 青岚剑", "FFF5 2 青岚冠", "FFF5 3 青岚袍", "FFF5 10 青岚靴", "F0DD", "FFE7"}));
  const 配置表 d = document(id(0));
  EXPECT_EQ(d.integer("底座"), 7002);
  EXPECT_EQ(d.integer("套装"), 860701);
  EXPECT_EQ(d.integer("武器"), 2110);
  const 配置表 after = bag(id(0));
  EXPECT_EQ(after.object("//1.29").dump(), R"({"7":50,"208":3})");
  // The other three pieces carry no bonus of their own, so their group 29 holds just field 208,
  // equal to the item's own 208.
  for (const char* slot : {"2", "3", "10"}) {
    EXPECT_EQ(after.integer(std::string("//") + slot + ".0.269"), 1) << slot;
    EXPECT_EQ(after.object(std::string("//") + slot + ".29").dump(),
              R"({"208":)" + std::to_string(after.integer(std::string("//") + slot + ".0.208")) + "}")
        << slot;
  }

  // Swapping back leaves no suit, no weapon and no look.
  send(client, kSwap);
  const 配置表 back = document(id(0));
  EXPECT_EQ(back.integer("底座"), 0);
  EXPECT_EQ(back.integer("套装"), 0);
  EXPECT_EQ(back.integer("武器"), 0);
}

TEST_F(EquipmentPages, TheSuitLookFollowsTheWeaponsLevelWithoutItsBonus) {
  // 65 + 5 matches the other pieces' 70, but the look is drawn at 65: "060".
  test_support::ProtocolClient& client = online(id(0));
  player_with_skills(id(0), kPlayer);
  // Field 205 is the level and 881 the bonus; item() sets them after copying the template, so they
  // override it.
  cache(id(0), "背包", bag_of({{11, item("青岚剑", {{"205", 65}, {"881", 5}})}, {12, item("青岚冠")},
                              {13, item("青岚袍")}, {14, item("青岚靴")}}));
  send(client, kSwap);
  const 配置表 d = document(id(0));
  EXPECT_EQ(d.integer("底座"), 7002);
  // The look is 860701 for the unchanged weapon in the test above. Here 65 is taken down to 60,
  // giving 860601.
  EXPECT_EQ(d.integer("套装"), 860601);
}

TEST_F(EquipmentPages, ABagThatCannotBeReadChangesNothing) {
  test_support::ProtocolClient& client = online(id(0));
  // The bag text is not JSON. The document claims 附加气血 100 with no item behind it, so recounting
  // the bonuses from an empty bag would show up as a change.
  EXPECT_TRUE(send_changing_nothing(client, std::string(kPlayer) + R"(,"装备页":0,"附加气血":100)", "oops", kSwap).empty());
}

}  // namespace
