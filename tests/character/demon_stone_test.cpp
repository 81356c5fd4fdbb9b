// The demon-stone grant over a character in the game, with the sample's stone table and
// item templates: how the stones stack into the bag, what the stacks hold, what the
// player is told, and the table followed as the operator edits it.
#include "character/demon_stone.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character/game_data.h"
#include "grant_fixture.h"
#include "support/sample_data.h"

namespace {

using test_support::sample_file;

// A bag member: a stack of stones, or any other item.
std::string stone(int slot, const char* name, int level, int bound, int amount) {
  // Yields one member without outer braces, so callers join several with commas and with_bag adds
  // the braces. stone(41, "凝香幻彩", 1, 0, 900) gives slot 41 with level 1 under "31", bound flag 0
  // under "270" and amount 900 under "203".
  return "\"" + std::to_string(slot) + R"(":{"0":{"1":")" + name + R"(","31":)" + std::to_string(level) +
         R"(,"270":)" + std::to_string(bound) + R"(,"203":)" + std::to_string(amount) + R"(,"306":1}})";
}
// Has neither "31" nor "270" and its name is no stone's, so it can only occupy a slot, not take
// stones.
std::string other(int slot) { return "\"" + std::to_string(slot) + R"(":{"0":{"1":"杂物","203":1}})"; }

// Gives each test the stone table as a file in the run directory, which a test can rewrite midway,
// and the item templates as a set table. A test then seeds a bag with with_bag and checks the
// packets from grant and the cached bag.
class DemonStone : public character_test::GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
    // checked before its run directory is used.
    if (IsSkipped() || HasFatalFailure()) return;
    run_dir_.write("data/道具/妖石属性.json", sample_file("data/道具/妖石属性.json"));
    character_test::set_table("道具配置", sample_file("data/道具/道具配置.json"));
  }
  void TearDown() override {
    // The table is not a member of the fixture, so it is emptied here rather than left to the next
    // test.
    character_test::set_table("道具配置", "{}");
    GrantTest::TearDown();
  }

  // The character in the game with that bag; its client.
  test_support::ProtocolClient& with_bag(int who, const std::string& members) {
    character(who);
    // The bag is cached before the character goes online, so it is already in place when the
    // client joins.
    cache(who, "背包", "{" + members + "}");
    return online(who);
  }

  // The name is passed by reference because a grant given an empty one writes the drawn kind back
  // into it.
  std::vector<std::string> grant(test_support::ProtocolClient& client, int who, std::string& name, int count,
                                 int bound, int level) {
    const net::ConnectionId c = connection_of(who);
    return described(packets_of(client, c, [&] { 获得妖石(c, name, count, bound, level); }));
  }
};

TEST_F(DemonStone, StonesFillStacksOfTheirKindLevelAndBindingThenFreeSlots) {
  const struct {
    const char* what;
    std::string bag;
    const char* name;
    int count, bound, level;
    // A stack holds up to 1000 and free slots are taken from 41 up. With 900 in slot 41 and slot
    // 42 occupied, 300 stones put 100 into 41 and the other 200 into 43.
    std::vector<std::pair<int, int>> stacks;  // slot, amount of the stones granted
    const char* attributes;                   // group "2" of each stack
    std::vector<int> untouched;               // slots that must keep what they held
  } cases[] = {
      {"1500 into an empty bag", "", "凝香幻彩", 1500, 0, 1, {{41, 1000}, {42, 500}}, R"({"7":90})", {}},
      {"300 onto 900, the rest past an occupied slot", stone(41, "凝香幻彩", 1, 0, 900) + "," + other(42),
       "凝香幻彩", 300, 0, 1, {{41, 1000}, {43, 200}}, R"({"7":90})", {42}},
      {"another bound flag is not merged", stone(41, "凝香幻彩", 1, 0, 900), "凝香幻彩", 300, 1, 1, {{42, 300}},
       R"({"7":90})", {41}},
      {"another level is not merged", stone(41, "风寂云清", 2, 0, 900), "风寂云清", 300, 0, 3, {{42, 300}},
       R"({"8":42})", {41}},
      {"a level the table lacks is worth 0", "", "雷极弧光", 5, 1, 9, {{41, 5}}, R"({"10":0})", {}},
      {"a stone of no attribute kind has none", "", "无名石", 5, 0, 1, {{41, 5}}, "{}", {}},
  };
  int n = 0;
  for (const auto& k : cases) {
    // Each case gets its own character, so no bag carries over from the case before.
    const int who = id(n++);
    test_support::ProtocolClient& client = with_bag(who, k.bag);
    const 配置表 before = cached(who, "背包");
    std::string name = k.name;
    const auto packets = grant(client, who, name, k.count, k.bound, k.level);

    // The stone with no unit word in its tip is also the one expected to lack the template field
    // "40" below.
    const std::string unit = std::string(k.name) == "无名石" ? "" : "颗";
    // The gain tip, the effect, then each stack written.
    std::vector<std::string> expected{"5001 你获得了#R" + std::to_string(k.count) + "#n" + unit + "#R" + k.name,
                                      "A004"};
    // One FFF5 per stack touched, whether it was topped up or newly made.
    expected.insert(expected.end(), k.stacks.size(), "FFF5");
    EXPECT_EQ(packets, expected) << k.what;
    const 配置表 bag = cached(who, "背包");
    // Takes the id of the first stack; the later ones must match it, including when the first was
    // an existing stack topped up.
    std::int64_t unique = -1;
    for (const auto& [slot, amount] : k.stacks) {
      const 配置表 item = bag.object(std::to_string(slot));
      SCOPED_TRACE(std::string(k.what) + ", slot " + std::to_string(slot));
      EXPECT_EQ(item.text("//0.1"), k.name);
      EXPECT_EQ(item.integer("//0.203"), amount);
      EXPECT_EQ(item.integer("//0.31"), k.level);
      EXPECT_EQ(item.integer("//0.270"), k.bound);
      EXPECT_EQ(item.integer("//0.207"), 500);
      EXPECT_EQ(item.integer("//0.84"), item.integer("//0.306"));
      EXPECT_FALSE(item.has("//0.单位"));
      EXPECT_EQ(item.has("//0.40"), !unit.empty()) << "the template's fields";
      EXPECT_EQ(item.object("2").dump(), k.attributes);
      if (unique == -1) unique = item.integer("//0.306");
      EXPECT_EQ(item.integer("//0.306"), unique) << "one unique id per call";
    }
    // A topped-up stack adds no member. In the 300 onto 900 case two stacks are written but only
    // slot 43 is new, so the bag grows from 2 to 3.
    std::size_t new_slots = 0;
    for (const auto& stack : k.stacks) new_slots += before.has(std::to_string(stack.first)) ? 0 : 1;
    EXPECT_EQ(bag.size(), before.size() + new_slots) << k.what;
    for (int slot : k.untouched) {
      EXPECT_EQ(bag.object(std::to_string(slot)).dump(), before.object(std::to_string(slot)).dump()) << k.what;
    }
  }
}

TEST_F(DemonStone, AFullBagKeepsWhatWasPlacedAndSaysSoAfterTheGainTip) {
  std::string bag;
  // Fills 124 slots and leaves 165 free. Of 1500 stones 1000 fit there and 500 are lost, yet the
  // tip still names 1500.
  for (int slot = 41; slot <= 164; ++slot) bag += (slot == 41 ? "" : ",") + other(slot);
  test_support::ProtocolClient& client = with_bag(id(0), bag);
  std::string name = "风寂云清";
  EXPECT_EQ(grant(client, id(0), name, 1500, 0, 1),
            (std::vector<std::string>{"5001 你获得了#R1500#n颗#R风寂云清", "A004", "FFF5", "1FE5 背包不足"}));
  const 配置表 stored = cached(id(0), "背包");
  EXPECT_EQ(stored.size(), 125u);
  EXPECT_EQ(stored.integer("//165.0.203"), 1000);
}

TEST_F(DemonStone, AnEmptyNameDrawsAKindOfTheTableAndHandsItBack) {
  test_support::ProtocolClient& client = with_bag(id(0), "");
  std::string name;
  grant(client, id(0), name, 3, 0, 2);
  const std::vector<std::string> kinds = 配置表::from_text(sample_file("data/道具/妖石属性.json")).member_names();
  // The drawn kind is not fixed, so the test only asks that it be one of the table's, and below
  // that the bag holds the same one.
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), name), kinds.end()) << name;
  const 配置表 bag = cached(id(0), "背包");
  EXPECT_EQ(bag.text("//41.0.1"), name);
  EXPECT_EQ(bag.integer("//41.0.203"), 3);
}

TEST_F(DemonStone, NothingHappensWithoutAnythingToGive) {
  const struct {
    const char* what;
    const char* name;
    int count;
    bool empty_table;
  } cases[] = {
      {"empty name, empty table", "", 5, true},
      {"no stones", "凝香幻彩", 0, false},
      {"fewer than none", "凝香幻彩", -5, false},
  };
  int n = 0;
  for (const auto& k : cases) {
    // Written anew for each case, since the first leaves an empty table behind.
    run_dir_.write("data/道具/妖石属性.json", k.empty_table ? "{}" : sample_file("data/道具/妖石属性.json"));
    const int who = id(n++);
    // This stack matches the grant's kind, level and binding, so stones given by mistake would
    // show as a changed amount or a second slot.
    test_support::ProtocolClient& client = with_bag(who, stone(41, "凝香幻彩", 1, 0, 900));
    std::string name = k.name;
    EXPECT_TRUE(grant(client, who, name, k.count, 0, 1).empty()) << k.what;
    EXPECT_EQ(name, k.name) << k.what;
    EXPECT_EQ(cached(who, "背包").integer("//41.0.203"), 900) << k.what;
    EXPECT_EQ(cached(who, "背包").size(), 1u) << k.what;
  }
}

TEST_F(DemonStone, AnOperatorsEditCountsFromTheNextGrant) {
  test_support::ProtocolClient& client = with_bag(id(0), "");
  std::string name = "凝香幻彩";
  grant(client, id(0), name, 1, 0, 1);
  run_dir_.write("data/道具/妖石属性.json", R"({"凝香幻彩":{"1":1234}})");
  // Bound this time, so the stone cannot merge into slot 41. The old value 90 and the edited 1234
  // then sit side by side in slots 41 and 42.
  grant(client, id(0), name, 1, 1, 1);
  const 配置表 bag = cached(id(0), "背包");
  EXPECT_EQ(bag.integer("//41.2.7"), 90);
  EXPECT_EQ(bag.integer("//42.2.7"), 1234);
}

}  // namespace
