// Wearing (10 28) and taking off (20 2A) equipment over a real socket, with the bag and
// the character document in the test Memcached.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "character/skill_fixture.h"
#include "equipment_fixture.h"
#include "net/hex_bytes.h"
#include "session/client_table.h"
#include "social/teams/team_table.h"

namespace {

using namespace items_test;

// A player of level 80, school 1 and sex 1, against which the refusals below are set. It has no
// outer braces, so tests can append more members to it.
constexpr const char* kPlayer = R"("等级":80,"门派":1,"性别":1,"map":1000)";
// The tip for a replaced item that is destroyed instead of going back to the source slot. It comes
// ahead of everything else in the reply, the skill lists included.
constexpr const char* kAutoSale = "1FE5 替换装备等级小于70级，自动出售低级装备清除";

// A soul-slot item (kind 74 = 31) whose 202 records its own position, worn or in the bag.
std::string soul_at(int slot, int recorded) {
  // Returns a whole bag holding this one item. The slot it lies in and the position it records are
  // separate, so that an item lying in 41 can still claim 21.
  return "{\"" + std::to_string(slot) + R"(":{"0":{"1":"太阴之气","74":31,"202":)" + std::to_string(recorded) +
         R"(,"40":2136,"209":"蓝色","306":88001,"84":88001,"203":1,"270":1},"2":{"3":10}}})";
}

// Takes the item by value and changes just its name, so the old and the new item of one kind can
// be told apart in replies and in the bag.
物品文档 named(物品文档 it, const char* name) {
  it.set_text("//0.1", name);
  return it;
}

// Builds the two requests and wraps the slot updates a test cares about in the packets that
// surround every successful change, so that the tables list just the slots.
class Wear : public EquipmentTest {
 protected:
  static std::string wear(int from, int to) { return request("10 28", from, to); }
  static std::string take_off(int slot, int to) { return request("20 2A", slot, to); }
  // Each case of a table a second after the last: a client changes what is worn at a
  // player's pace, a few times a second (配额类::发给他人), and a case's refusal must be
  // the handler's own.
  static void next_second() { core::clock::advance(std::chrono::seconds(1)); }

  // The reply of a change with a skill list: the two lists, then the batch.
  static std::vector<std::string> changed(std::vector<std::string> batch) {
    // The lists go to the front and FFE7 to the end, so anything that must come before the lists
    // or after FFE7 has to be added to the result, not to the argument.
    batch.insert(batch.begin(), {"7FEB", "7FEB"});
    batch.push_back("FFE7");
    return batch;
  }
  // The same when the look the map sees changed: the look update ends the batch.
  static std::vector<std::string> changed_look(std::vector<std::string> batch) {
    // Added before changed() wraps the batch, which puts F0DD just ahead of the closing FFE7: a
    // batch of one slot becomes 7FEB, 7FEB, the slot, F0DD, FFE7.
    batch.push_back("F0DD");
    return changed(std::move(batch));
  }
};

TEST_F(Wear, RefusalsTipInTheirOrderOrSayNothingAndChangeNothing) {
  // Several rows break more than one rule at once to fix the order of the checks. The hat of
  // another school, sex and level 90 is answered for its school; with the school right, for its
  // sex. A kind that cannot be worn comes before all of these and stays silent.
  const struct {
    const char* what;
    std::string player;
    std::string bag;
    // The target is a worn slot: above 10 just 40 is accepted, so 11 and 41 are refused, 11 even
    // with an empty bag, where a valid target would bring the tip about a missing item.
    int from, to;
    std::vector<std::string> reply;
  } cases[] = {
      {"nothing in the source", kPlayer, "{}", 41, 4, {"1FE5 装备不存在"}},
      {"a target above 10 is refused before the source is read", kPlayer, "{}", 41, 11, {}},
      {"a bag slot is no target", kPlayer, bag_of({{41, item("碧水项链")}}), 41, 41, {}},
      {"another school", R"("等级":80,"门派":2,"性别":1)", bag_of({{41, item("青岚剑")}}), 41, 1, {"1FE5 门派不符"}},
      {"school before sex before level", kPlayer,
       bag_of({{41, item("青岚冠", {{"44", 2}, {"29", 2}, {"205", 90}})}}), 41, 2, {"1FE5 门派不符"}},
      {"sex before level", kPlayer, bag_of({{41, item("青岚冠", {{"29", 2}, {"205", 90}})}}), 41, 2,
       {"1FE5 性别不符"}},
      {"the level bonus counts: 30 + 5 over 34", R"("等级":34,"门派":1,"性别":1)",
       bag_of({{41, item("赤金手镯")}}), 41, 6, {"1FE5 装备等级过高"}},
      {"a kind outside 1-10 and 21 says nothing, even to another school", kPlayer,
       bag_of({{41, item("碧水项链", {{"202", 11}, {"44", 2}})}}), 41, 4, {}},
      {"an item without a kind", kPlayer, bag_of({{41, item("碧水项链", {{"202", 0}})}}), 41, 0, {}},
      {"a necklace does not fit the jade pendant's slot", kPlayer, bag_of({{41, item("碧水项链")}}), 41, 5, {}},
      {"slot 0 takes nothing", kPlayer, bag_of({{41, item("碧水项链")}}), 41, 0, {}},
      {"a vehicle only fits 40", kPlayer, bag_of({{41, item("踏云驹")}}), 41, 1, {}},
      {"40 takes only a vehicle", kPlayer, bag_of({{41, item("青岚剑")}}), 41, 40, {}},
      // Its 202 of 21 would fit the vehicle's slot: soul items move only through 53 06.
      {"a soul-slot item from its worn slot is no vehicle", kPlayer, soul_at(21, 21), 21, 40, {}},
      {"a soul-slot item in the bag is no vehicle", kPlayer, soul_at(41, 21), 41, 40, {}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    next_second();
    SCOPED_TRACE(c.what);
    // Sets up player and bag for the row before sending, so each row starts from its own state.
    EXPECT_EQ(send_changing_nothing(client, c.player, c.bag, wear(c.from, c.to)), c.reply);
  }
}

// The level rule depends on the slot. A weapon of 60, a soul weapon and a vehicle of level 0 are
// destroyed when replaced, a weapon of 70 goes back, but a necklace or bracelet of level 30 goes
// back as well, and so does a 法宝.
TEST_F(Wear, WhatTheTargetHeldGoesBackUnlessItIsBelow70) {
  // Carries the suit's mark in 269 and a group 29, which the old weapon must have lost by the time
  // it lies in the bag.
  物品文档 resonating = item("青岚剑", {{"269", 1}});
  resonating.set_int("//29.208", 3);
  const struct {
    const char* what;
    std::string bag;
    int from, to;
    std::vector<std::string> reply;
    const char* source_after;  // "" : the source slot is empty
  } cases[] = {
      {"into an empty slot", bag_of({{41, item("碧水项链")}}), 41, 4,
       changed({"FFF5 41 -", "FFF5 4 碧水项链"}), ""},
      {"a necklace over one of level 30", bag_of({{41, item("碧水项链")}, {4, named(item("碧水项链"), "旧链")}}), 41, 4,
       changed({"FFF5 41 旧链", "FFF5 4 碧水项链"}), "旧链"},
      {"a bracelet fits 6", bag_of({{41, item("赤金手镯")}}), 41, 6, changed({"FFF5 41 -", "FFF5 6 赤金手镯"}), ""},
      {"a bracelet fits 7, over one of level 30", bag_of({{41, item("赤金手镯")}, {7, named(item("赤金手镯"), "旧镯")}}),
       41, 7, changed({"FFF5 41 旧镯", "FFF5 7 赤金手镯"}), "旧镯"},
      {"a weapon of 50 over one of 60 destroys it",
       bag_of({{41, item("青岚剑", {{"205", 50}})}, {1, named(item("青岚剑", {{"205", 60}}), "旧剑")}}), 41, 1,
       [] {
         // Built in a lambda called on the spot, because the tip has to stand before the two skill
         // lists that changed_look() puts in front.
         std::vector<std::string> r = changed_look({"FFF5 41 -", "FFF5 1 青岚剑"});
         r.insert(r.begin(), kAutoSale);
         return r;
       }(),
       ""},
      {"a weapon of 70 goes back, without its resonance",
       bag_of({{41, item("青岚剑", {{"205", 50}})}, {1, named(resonating, "旧剑")}}), 41, 1,
       changed_look({"FFF5 41 旧剑", "FFF5 1 青岚剑"}), "旧剑"},
      {"a soul weapon of level 0 is destroyed", bag_of({{41, item("噬魂刃")}, {8, named(item("噬魂刃"), "旧刃")}}), 41, 8,
       [] {
         std::vector<std::string> r = changed({"FFF5 41 -", "FFF5 8 噬魂刃"});
         r.insert(r.begin(), kAutoSale);
         return r;
       }(),
       ""},
      {"a vehicle of level 0 is destroyed", bag_of({{41, item("踏云驹")}, {40, named(item("踏云驹"), "旧驹")}}), 41, 40,
       [] {
         std::vector<std::string> r = changed_look({"FFF5 41 -", "FFF5 40 踏云驹"});
         r.insert(r.begin(), kAutoSale);
         return r;
       }(),
       ""},
      {"a 法宝 always goes back", bag_of({{41, item("紫金葫芦")}, {9, named(item("紫金葫芦"), "旧葫芦")}}), 41, 9,
       changed({"FFF5 41 旧葫芦", "FFF5 9 紫金葫芦"}), "旧葫芦"},
      {"from the stored page", bag_of({{16, item("碧水项链")}}), 16, 4, changed({"FFF5 16 -", "FFF5 4 碧水项链"}), ""},
      {"a slot worn from itself keeps its item", bag_of({{4, item("碧水项链")}}), 4, 4,
       changed({"FFF5 4 碧水项链", "FFF5 4 碧水项链"}), "碧水项链"},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    next_second();
    SCOPED_TRACE(c.what);
    player_with_skills(id(0), kPlayer);
    cache(id(0), "背包", c.bag);
    // A copy taken before the request, since the source slot is emptied or refilled by it. It is
    // the yardstick for the worn item at the end.
    const 物品文档 worn = bag(id(0)).object("//" + std::to_string(c.from));
    EXPECT_EQ(send(client, wear(c.from, c.to)), c.reply);
    const 配置表 after = bag(id(0));
    const std::string source = "//" + std::to_string(c.from);
    // An empty slot reads as an empty name, which is what "" in the table stands for. In the row
    // that wears slot 4 from itself, source and target are one slot and the necklace must still be
    // there.
    EXPECT_EQ(after.text(source + ".0.1"), c.source_after);
    // Whatever came back to the source must have no group 29; the row with the resonating weapon
    // is the one that would show it.
    EXPECT_FALSE(after.has(source + ".29"));
    // The worn item is the one that lay in the source, unchanged.
    EXPECT_EQ(after.object("//" + std::to_string(c.to)).dump(), worn.dump());
  }
}

// The strength is the level plus intimacy / 50'000: 75'000 adds 1.5 to level 10. An intimacy of 0
// still adds 1, giving 11, and the addition stops at 100, so 5'000'000 and 6'000'000 both give
// 110.
TEST_F(Wear, TheTreasuresStrengthIsItsLevelPlusIntimacyInSinglePrecision) {
  // The last row is the one that tells single from double precision. 1 + 60'001 / 50'000 has no
  // exact binary form, so the expected value is rounded to float; 11, 11.5, 50 and 110 are exact
  // in both and would pass either way.
  const struct {
    int level, intimacy;
    double strength;
  } cases[] = {
      {10, 0, 11},         {10, 75'000, 11.5},        {10, 2'000'000, 50},
      {10, 5'000'000, 110}, {10, 6'000'000, 110},      {1, 60'001, static_cast<float>(1 + 60'001 / 50'000.0)},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    next_second();
    SCOPED_TRACE(c.intimacy);
    player_with_skills(id(0), kPlayer);
    cache(id(0), "背包", bag_of({{41, item("紫金葫芦", {{"31", c.level}, {"63", c.intimacy}})}}));
    send(client, wear(41, 9));
    const 配置表 d = document(id(0));
    // An exact comparison on purpose: a tolerance would hide whether the value was rounded to
    // single precision.
    EXPECT_EQ(d.number("出法宝"), c.strength);
    EXPECT_EQ(d.text("法宝"), "紫金葫芦");
  }
}

// The soul weapon writes its name and two numbers to the character document. A vehicle writes two
// fields that depend on its icon alone.
TEST_F(Wear, SoulWeaponAndVehiclesSetTheirFields) {
  test_support::ProtocolClient& client = online(id(0));
  player_with_skills(id(0), kPlayer);
  cache(id(0), "背包", bag_of({{41, item("噬魂刃")}}));
  send(client, wear(41, 8));
  配置表 d = document(id(0));
  EXPECT_EQ(d.text("魂器"), "噬魂刃");
  EXPECT_EQ(d.integer("出魂器"), 24);
  EXPECT_EQ(d.integer("魂器等级"), 3);

  // Icons 1454 to 1457 give vehicles 1 to 4, the icon less 1453, and set 起飞. 1453 and 1458 lie
  // just outside the range and leave both fields at 0.
  const struct {
    int icon, flying, vehicle;
  } vehicles[] = {{1454, 1, 1}, {1455, 1, 2}, {1456, 1, 3}, {1457, 1, 4}, {1453, 0, 0}, {1458, 0, 0}};
  for (const auto& v : vehicles) {
    next_second();
    SCOPED_TRACE(v.icon);
    // Both fields start at 0 again in each row, so a value other than 0 comes from this request
    // and not from the vehicle worn before.
    player_with_skills(id(0), std::string(kPlayer) + R"(,"起飞":0,"载具":0)");
    cache(id(0), "背包", bag_of({{41, item("踏云驹", {{"40", v.icon}})}}));
    send(client, wear(41, 40));
    d = document(id(0));
    EXPECT_EQ(d.integer("起飞"), v.flying);
    EXPECT_EQ(d.integer("载具"), v.vehicle);
    EXPECT_EQ(bag(id(0)).integer("//40.0.40"), v.icon);  // worn either way
  }
}

// Three pieces are worn and the boots in slot 41 are the fourth. The test then goes on from that
// state, so the second half relies on the first request having succeeded.
TEST_F(Wear, TheFourthPieceMakesTheSuitAndAnotherLevelBreaksIt) {
  物品文档 weapon = item("青岚剑");
  // A value in group 27 of the weapon, to see it carried over: once the suit is complete the
  // weapon's group 29 holds the same 50 under 7, next to 208.
  weapon.set_int("//27.7", 50);
  test_support::ProtocolClient& client = online(id(0));
  player_with_skills(id(0), kPlayer);
  cache(id(0), "背包", bag_of({{1, weapon}, {2, item("青岚冠")}, {3, item("青岚袍")}, {41, item("青岚靴")},
                              {42, named(item("青岚冠", {{"205", 80}}), "高冠")}}));
  // The boots appear twice: first as the item put on, then again among the four pieces, which are
  // all sent once more in slot order because completing the suit changes each of them.
  EXPECT_EQ(send(client, wear(41, 10)),
            changed_look({"FFF5 41 -", "FFF5 10 青岚靴", "FFF5 1 青岚剑", "FFF5 2 青岚冠", "FFF5 3 青岚袍", "FFF5 10 青岚靴"}));
  配置表 d = document(id(0));
  EXPECT_EQ(d.integer("底座"), 7002);
  EXPECT_EQ(d.integer("套装"), 860701);
  EXPECT_EQ(d.integer("武器"), 2110);
  配置表 after = bag(id(0));
  EXPECT_EQ(after.object("//1.29").dump(), R"({"7":50,"208":3})");
  // The mark is checked on all four slots, since the three pieces worn before must gain it too,
  // not just the one put on.
  for (const char* slot : {"1", "2", "3", "10"}) EXPECT_EQ(after.integer(std::string("//") + slot + ".0.269"), 1);

  // A hat of level 80 over the suit's hat: the old hat goes back, the rest lose it.
  EXPECT_EQ(send(client, wear(42, 2)),
            changed_look({"FFF5 42 青岚冠", "FFF5 2 高冠", "FFF5 1 青岚剑", "FFF5 3 青岚袍", "FFF5 10 青岚靴"}));
  d = document(id(0));
  EXPECT_EQ(d.integer("底座"), 0);
  EXPECT_EQ(d.integer("套装"), 0);
  // Breaking the suit clears 底座 and 套装 but not the weapon's look, as the weapon is still worn.
  EXPECT_EQ(d.integer("武器"), 2110);
  after = bag(id(0));
  for (const char* slot : {"1", "3", "10"}) {
    // The mark is expected to read 0 and group 29 to be gone from each remaining piece, the
    // weapon's included, although its group 29 had held the carried 50.
    EXPECT_EQ(after.integer(std::string("//") + slot + ".0.269"), 0) << slot;
    EXPECT_FALSE(after.has(std::string("//") + slot + ".29")) << slot;
  }
  // The replaced hat loses its group too, or it would lie in the bag still resonating.
  EXPECT_FALSE(after.has("//42.29"));
}

// Every row takes one item off the same fully dressed character. The fields of the slot taken off
// must be reset and those of the other slots kept.
TEST_F(Wear, TakingOffAnswersTheSlotsThenTheBagAndResetsWhatTheSlotShowed) {
  物品文档 weapon = item("青岚剑", {{"269", 1}});
  weapon.set_int("//29.208", 3);
  物品文档 hat = item("青岚冠", {{"269", 1}});
  hat.set_int("//29.208", 2);
  const 物品文档 clothes = item("青岚袍", {{"269", 1}});
  const 物品文档 shoes = item("青岚靴", {{"269", 1}});
  // Fields as they stand with everything worn, all different from 0 or empty, so a reset is
  // visible. They match the items in the bag below.
  const std::string worn = R"(,"武器":2110,"底座":7002,"套装":860701,"法宝":"紫金葫芦","出法宝":11,)"
                           R"("魂器":"噬魂刃","出魂器":24,"魂器等级":3,"起飞":1,"载具":2)";
  // Slots 1, 2, 3 and 10 hold the suit with its mark. Slot 19 holds a spare 法宝, because its
  // content is sent with every taking off, whichever slot was asked for. Slot 45 is left free for
  // the item.
  const std::string full = bag_of({{1, weapon}, {2, hat}, {3, clothes}, {10, shoes}, {4, item("碧水项链")},
                                   {8, item("噬魂刃")}, {9, item("紫金葫芦")}, {40, item("踏云驹")},
                                   {19, named(item("紫金葫芦"), "备用葫芦")}, {201, item("碧水项链")}});
  using Numbers = std::vector<std::pair<const char*, double>>;
  const struct {
    const char* what;
    int slot;
    std::vector<std::string> batch;  // after the emptied slot, slot 19 and the bag slot
    // Fields to check after the row, including ones that must not change: taking off the hat
    // breaks the suit, yet 武器 stays 2110.
    Numbers numbers;
    const char* treasure;
    const char* soul;
  } cases[] = {
      {"the necklace changes no look", 4, {}, {{"武器", 2110}, {"底座", 7002}, {"套装", 860701}}, "紫金葫芦", "噬魂刃"},
      {"the weapon: no weapon, no suit", 1, {"FFF5 2 青岚冠", "FFF5 3 青岚袍", "FFF5 10 青岚靴"},
       {{"武器", 0}, {"底座", 0}, {"套装", 0}}, "紫金葫芦", "噬魂刃"},
      {"the hat: the weapon stays", 2, {"FFF5 1 青岚剑", "FFF5 3 青岚袍", "FFF5 10 青岚靴"},
       {{"武器", 2110}, {"底座", 0}, {"套装", 0}}, "紫金葫芦", "噬魂刃"},
      {"the 法宝", 9, {}, {{"出法宝", 0}, {"底座", 7002}}, "", "噬魂刃"},
      {"the soul weapon", 8, {}, {{"出魂器", 0}, {"魂器等级", 0}}, "紫金葫芦", ""},
      {"the vehicle", 40, {}, {{"起飞", 0}, {"载具", 0}, {"武器", 2110}}, "紫金葫芦", "噬魂刃"},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    next_second();
    SCOPED_TRACE(c.what);
    player_with_skills(id(0), kPlayer + worn);
    cache(id(0), "背包", full);
    // Read before the request, which empties the slot; the same name must then turn up in slot 45.
    const std::string name = bag(id(0)).text("//" + std::to_string(c.slot) + ".0.1");
    // The order is fixed: the emptied slot, slot 19, the bag slot that received the item, and then
    // the suit pieces that changed with it.
    std::vector<std::string> expected = {"FFF5 " + std::to_string(c.slot) + " -", "FFF5 19 备用葫芦", "FFF5 45 " + name};
    expected.insert(expected.end(), c.batch.begin(), c.batch.end());
    // A suit piece or the vehicle changes the look the map sees.
    const bool look = c.slot == 1 || c.slot == 2 || c.slot == 40;
    expected = look ? changed_look(expected) : changed(expected);
    // Appended after the wrapping because the bag list follows the closing FFE7. It counts 9 in
    // every row: the bag has ten items, one of them in slot 201, and the move to 45 does not
    // change their number.
    expected.push_back("FFF5 list 9");  // every slot up to 166; the warehouse's 201 is not listed
    EXPECT_EQ(send(client, take_off(c.slot, 45)), expected);

    const 配置表 after = bag(id(0));
    EXPECT_FALSE(after.has("//" + std::to_string(c.slot)));
    EXPECT_EQ(after.text("//45.0.1"), name);
    // An item taken off gives up group 29 as well, which matters for the weapon and the hat rows.
    EXPECT_FALSE(after.has("//45.29"));
    const 配置表 d = document(id(0));
    for (const auto& [field, value] : c.numbers) EXPECT_EQ(d.number(field), value) << field;
    EXPECT_EQ(d.text("法宝"), c.treasure);
    EXPECT_EQ(d.text("魂器"), c.soul);
  }
}

TEST_F(Wear, TakingOffShowsAnEmptySlot19AsEmpty) {
  test_support::ProtocolClient& client = online(id(0));
  player_with_skills(id(0), kPlayer);
  cache(id(0), "背包", bag_of({{9, item("紫金葫芦")}}));
  std::vector<std::string> expected = changed({"FFF5 9 -", "FFF5 19 -", "FFF5 41 紫金葫芦"});
  expected.push_back("FFF5 41 紫金葫芦");  // the bag list, of one item
  EXPECT_EQ(send(client, take_off(9, 41)), expected);
  // Slot 19 is reported as empty, but reporting it must not create an entry for it in the bag.
  EXPECT_FALSE(bag(id(0)).has("//19"));
}

// The limits are a worn slot up to 40 and a bag slot from 41 to 165; 40 and 166 are the first
// values outside. None of these refusals gives a tip, unlike several of those for putting on.
TEST_F(Wear, TakingOffIsRefusedSilentlyAndNothingChanges) {
  // Slot 4 holds something to take off and 45 is occupied, so a row can pick a free target such as
  // 46 or the taken one.
  const std::string layout = bag_of({{4, item("碧水项链")}, {45, item("赤金手镯")}});
  const struct {
    const char* what;
    std::string player;
    std::string bag;
    int slot, to;
  } cases[] = {
      {"a worn slot above 40", kPlayer, layout, 41, 46},
      {"a bag slot below 41", kPlayer, layout, 4, 40},
      {"a bag slot above 165", kPlayer, layout, 4, 166},
      {"nothing worn there", kPlayer, layout, 5, 46},
      {"a bag that cannot be read", kPlayer, "oops", 4, 46},
      {"a document without 等级", R"("门派":1,"性别":1)", layout, 4, 46},
      {"an occupied bag slot keeps its item and the item stays worn", kPlayer, layout, 4, 45},
      {"a worn soul slot leaves only for the soul store", kPlayer, soul_at(21, 21), 21, 46},
      {"the last worn soul slot", kPlayer, soul_at(25, 25), 25, 46},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    next_second();
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(send_changing_nothing(client, c.player, c.bag, take_off(c.slot, c.to)).empty());
  }
}

TEST_F(Wear, TheSkillListShowsTheBonusOfWhatIsWornNow) {
  物品文档 necklace = item("碧水项链");
  // Stored on the item itself, so the bonus counts only while the necklace is worn; lying in the
  // bag it must add nothing.
  necklace.set_int("//1.224", 3);  // 所有技能 +3
  test_support::ProtocolClient& client = online(id(0));
  player_with_skills(id(0), kPlayer);
  cache(id(0), "背包", bag_of({{41, necklace}}));
  // The skill of level 10 is shown at its level plus the bonus.
  const auto level_shown = [&](const std::string& request) {
    const std::vector<字节集> packets = replies(client, request);
    for (const auto& p : packets) {
      if (net_test::command_code(p) == 0x7FEB) return character_test::read_skill_list(p).blocks.at(0).level;
    }
    // Records the failure without leaving the function: the fatal ASSERT macros cannot be used
    // where a value is returned. The -1 then fails the comparison at the call too.
    ADD_FAILURE() << "no skill list";
    return -1;
  };
  // 10 + 3 while the necklace is in slot 4, and 10 again once it is off. The second request needs
  // the first to have worked, as it takes off what that one put on.
  EXPECT_EQ(level_shown(wear(41, 4)), 13);
  EXPECT_EQ(level_shown(take_off(4, 41)), 10);
}

// Each change of what is worn (a page flipped, a piece put on or taken off) sends every
// member of the wearer's team the team's lists, read from every member's document: a
// member flipping its pages or swapping a piece without pause streamed them to its whole
// team. Each request now reaches the team five times at once, then twice a second, as the
// others that send another player what it did not ask for.
TEST_F(Wear, ChangingWhatIsWornWithoutPauseReachesTheTeamAFewTimesASecond) {
  at(2024, 5, 1, 12, 0, 0);
  test_support::ProtocolClient& wearer = online(id(0));
  test_support::ProtocolClient& mate = online(id(1));
  player_with_skills(id(0), kPlayer);
  character(id(1), kPlayer);
  cache(id(0), "背包", bag_of({{45, item("碧水项链")}}));
  // The team is made directly in the tables instead of by requests. The number filled in at
  // creation is needed to add the member, so the order is fixed. A failed ASSERT leaves just this
  // lambda, not the test.
  logic([&] {
    const net::ConnectionId leader = 客户表().ID取客户(id(0));
    const net::ConnectionId member = 客户表().ID取客户(id(1));
    std::int32_t number = 0;
    ASSERT_TRUE(队伍表().创建队伍(leader, id(0), number));
    ASSERT_TRUE(队伍表().增加队员(number, member, id(1)));
  });
  const struct {
    const char* what;
    std::vector<std::string> pair;
    // Lists the mate may get from 30 rounds sent at once. Each kind of request has its own
    // allowance: 5 for the page, but 5 + 5 = 10 for the necklace, since putting on and taking off
    // count separately. A second later it is 2 for each kind, so 2 and 4.
    int at_once;
    int a_second;
  } cases[] = {
      {"the page flipped", {"00 0E"}, 5, 2},
      {"a necklace put on and taken off", {wear(45, 4), take_off(4, 45)}, 10, 4},
  };
  const auto lists_to_the_mate = [&](const std::vector<std::string>& pair) {
    // All rounds are joined into one buffer and sent together, each request framed on its own, so
    // no pause between them lets the allowance refill.
    字节集 burst;
    for (int i = 0; i < 30; ++i) {
      for (const std::string& request : pair) {
        const 字节集 packet = test_support::ProtocolClient::frame(十六进制到字节集(request));
        burst.insert(burst.end(), packet.begin(), packet.end());
      }
    }
    EXPECT_TRUE(wearer.send_raw(burst));
    // The wearer is settled first and the mate after it, so that the requests are done before the
    // packets they caused are counted.
    EXPECT_TRUE(wearer.settle());
    EXPECT_TRUE(mate.settle());
    return std::ranges::count_if(mate.arrived(), [](const 字节集& p) { return net_test::command_code(p) == 0x1017; });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lists_to_the_mate(c.pair), c.at_once);
    core::clock::advance(std::chrono::seconds(1));
    // The clock moved on by one second, not by a real wait. The number is for this burst alone: 2
    // after the first 5, not 7.
    EXPECT_EQ(lists_to_the_mate(c.pair), c.a_second);
  }
  // Every round ends with the necklace taken off, so after both bursts it must lie in its old
  // slot, however many of the lists were held back.
  EXPECT_EQ(bag(id(0)).text("//45.0.1"), "碧水项链");
}

}  // namespace
