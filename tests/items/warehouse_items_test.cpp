// Storing items into the warehouse and the card store (40 78) and taking them out
// (40 76), over a real socket with the bag in the test Memcached.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "warehouse_fixture.h"

namespace {

using namespace items_test;

// Expected for a source slot outside the accepted ranges in either direction: storing from slot 1
// or 166 gets this text too, not just taking out.
constexpr const char* kSlotError = "1FE5 取出物品错误，请联系管理人员";
constexpr const char* kNoItem = "1FE5 物品不存在";
constexpr const char* kNoRoom = "1FE5 背包不足!";

// Each case follows one pattern: bag_is lays out the bag in the cache, one request goes over the
// socket, then the described replies and the cached bag are compared.
class WarehouseItems : public WarehouseTest {
 protected:
  // The request: int32 ignored, the slot, int32 ignored, the store name (ASCII here).
  static std::string transfer(const char* command, int slot, std::string_view store) {
    // The name's length travels as a single byte: be16 gives two hex bytes and substr(3) drops the
    // first with its space, so the 12 characters of normal_store become 0C. A name must therefore
    // stay under 256 characters.
    std::string name = be16(static_cast<int>(store.size())).substr(3);
    // The cast keeps a char above 7F from turning negative before it is written as hex.
    for (char ch : store) name += " " + be16(static_cast<unsigned char>(ch)).substr(3);
    return std::string(command) + " 00 00 00 00 " + be16(slot) + " 00 00 00 00 " + name;
  }
  static std::string store(int slot, std::string_view name = "normal_store") { return transfer("40 78", slot, name); }
  // Always sends normal_store, even for card slots. The replies expected below still say
  // card_store for 2001 to 2500, so the store must follow from the slot when taking out.
  static std::string take(int slot) { return transfer("40 76", slot, "normal_store"); }

  // Replaces the whole bag, so cases sharing one connection don't inherit each other's items.
  void bag_is(const std::string& layout) {
    character(id(0));
    cache(id(0), "背包", layout);
  }
};

// Matching stacks are topped up to 1000 first and only the rest goes to the lowest free slot. With
// 300 units and 900 in slot 205, 100 go to 205 and 200 to 204, and the reply lists 205 first
// because it was filled first.
TEST_F(WarehouseItems, StackableItemsFillStacksOfTheSameKindThenFreeSlots) {
  const struct {
    const char* what;
    std::string bag;
    std::vector<std::string> reply;
    std::map<int, int> after;
  } cases[] = {
      {"1500 units into an empty warehouse", bag_of({{41, pills(1500)}}),
       {"FFF5 41 -", "F0ED normal_store 2 201"}, {{201, 1000}, {202, 500}}},
      {"300 onto the only matching stack of 900: another binding or kind does not match",
       bag_of({{41, pills(300)}, {201, pills(900, 1)}, {202, pills(900, 0, 5)}, {203, item("青锋剑")},
               {205, pills(900)}}),
       {"FFF5 41 -", "F0ED normal_store 2 205"}, {{201, 900}, {202, 900}, {203, 1}, {204, 200}, {205, 1000}}},
      {"100 exactly fill the room of a stack of 900", bag_of({{41, pills(100)}, {205, pills(900)}}),
       {"FFF5 41 -", "F0ED normal_store 1 205"}, {{205, 1000}}},
      {"a full stack is passed over", bag_of({{41, pills(10)}, {201, pills(1000)}}),
       {"FFF5 41 -", "F0ED normal_store 1 202"}, {{201, 1000}, {202, 10}}},
      {"an item that does not stack takes a slot of its own", bag_of({{41, item("青锋剑")}, {201, item("青锋剑")}}),
       {"FFF5 41 -", "F0ED normal_store 1 202"}, {{201, 1}, {202, 1}}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bag_is(c.bag);
    EXPECT_EQ(ask(client, store(41)), c.reply);
    // The whole map is compared, so a unit left behind in slot 41 or put in a wrong slot fails the
    // case as well.
    EXPECT_EQ(amounts(id(0)), c.after);
  }
}

// A name that is neither store still lands in the warehouse, at 201, and comes back unchanged in
// the reply.
TEST_F(WarehouseItems, TheReplyCarriesTheStoreNameTheClientSent) {
  test_support::ProtocolClient& client = online(id(0));
  bag_is(bag_of({{45, item("青锋剑")}}));
  EXPECT_EQ(ask(client, store(45, "xyz")), (std::vector<std::string>{"FFF5 45 -", "F0ED xyz 1 201"}));
  EXPECT_EQ(bag(id(0)).text("//201.0.1"), "青锋剑");
}

// The search for a free card slot starts at 2002: 2001 is empty here, yet the card goes to 2003.
// The first F0ED carries just the new entry, the second both cards, starting at 2002.
TEST_F(WarehouseItems, ACardGoesToTheFirstFreeCardSlotAndTheCardStoreIsSentAgain) {
  test_support::ProtocolClient& client = online(id(0));
  bag_is(bag_of({{41, card()}, {2002, card("超级蛇卡")}}));
  EXPECT_EQ(ask(client, store(41, "card_store")),
            (std::vector<std::string>{"FFF5 41 -", "F0ED card_store 1 2003", "F0ED card_store 2 2002"}));
  EXPECT_EQ(bag(id(0)).text("//2003.0.1"), "超级青蛙卡");
  EXPECT_FALSE(bag(id(0)).has("41"));
}

// The emptied store slot is reported before the bag slots that were filled. The A004 effect and
// the repeated card list depend on the item being a card, not on the slot: pills from 2003 cause
// neither. That repeated list has no entries left here, so its description stops after the count
// field, which reads 1 even then. In the last case 600 of 900 units fill slot 41 to 1000 and 300
// go to slot 42.
TEST_F(WarehouseItems, TakingOut) {
  const struct {
    const char* what;
    std::string bag;
    int slot;
    std::vector<std::string> reply;
    std::map<int, int> after;
  } cases[] = {
      {"a card from 2500 plays its effect and the whole card store follows", bag_of({{2500, card()}}), 2500,
       {"F0ED card_store 1 2500 -", "FFF5 41 超级青蛙卡", "A004", "F0ED card_store 1"}, {{41, 1}}},
      {"a card from 2001", bag_of({{41, item("青锋剑")}, {2001, card()}}), 2001,
       {"F0ED card_store 1 2001 -", "FFF5 42 超级青蛙卡", "A004", "F0ED card_store 1"}, {{41, 1}, {42, 1}}},
      {"a stackable item from the card store merges and the store is not sent again",
       bag_of({{41, pills(990)}, {2003, pills(20)}}), 2003,
       {"F0ED card_store 1 2003 -", "FFF5 41 回春散", "FFF5 42 回春散"}, {{41, 1000}, {42, 10}}},
      {"from the warehouse", bag_of({{41, item("青锋剑")}, {300, item("青锋剑")}}), 300,
       {"F0ED normal_store 1 300 -", "FFF5 42 青锋剑"}, {{41, 1}, {42, 1}}},
      {"a stack from the warehouse spreads over the bag", bag_of({{41, pills(400)}, {201, pills(900)}}), 201,
       {"F0ED normal_store 1 201 -", "FFF5 41 回春散", "FFF5 42 回春散"}, {{41, 1000}, {42, 300}}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bag_is(c.bag);
    EXPECT_EQ(ask(client, take(c.slot)), c.reply);
    EXPECT_EQ(amounts(id(0)), c.after);
  }
}

// The cases sit on the edges of the ranges: 201 to 300 for the warehouse, up to 2500 for the card
// store, 41 to 165 for the bag. A move is all or nothing: 101 units against room for 100 in slot
// 165 leave both stacks as they were.
TEST_F(WarehouseItems, RefusalsTipAndChangeNothing) {
  // Keeps every member but the name, so the slot is occupied in the document and must still be
  // answered like an empty one.
  const 物品文档 nameless = [] {
    物品文档 it = item("青锋剑");
    it.remove("//0.1");
    return it;
  }();
  // Has a name and an amount but no other member, and must stay in the warehouse instead of being
  // lost on the way to the bag.
  const 物品文档 bare = 物品文档::from_text(R"({"0":{"1":"青锋剑","203":1}})");
  const struct {
    const char* what;
    std::string bag;
    std::string payload;
    std::vector<std::string> reply;
  } cases[] = {
      {"take from 200", bag_of({{200, item("青锋剑")}}), take(200), {kSlotError}},
      {"take from 301", bag_of({{301, item("青锋剑")}}), take(301), {kSlotError}},
      {"take from 2501, which the card store's free slot search can reach", bag_of({{2501, card()}}), take(2501),
       {kSlotError}},
      {"take from an empty warehouse slot", "{}", take(205), {kNoItem}},
      {"an item without a name is none", bag_of({{205, nameless}}), take(205), {kNoItem}},
      {"an item the bag could not put down again stays", bag_of({{205, bare}}), take(205), {kNoItem}},
      {"store from a worn slot", bag_of({{1, item("青锋剑")}}), store(1), {kSlotError}},
      {"store from 166", bag_of({{166, item("青锋剑")}}), store(166), {kSlotError}},
      {"store from an empty bag slot", "{}", store(41), {kNoItem}},
      {"a full warehouse", full_bag(201, 300, {{41, item("青锋剑")}}), store(41), {kNoRoom}},
      {"a full warehouse takes no stackable item either", full_bag(201, 300, {{41, pills(1)}}), store(41), {kNoRoom}},
      {"a stack with too little room and no free slot", full_bag(201, 299, {{41, pills(200)}, {300, pills(900)}}),
       store(41), {kNoRoom}},
      {"a full card store: 2501 and 2502 count as none", full_bag(2002, 2500, {{41, card()}}),
       store(41, "card_store"), {kNoRoom}},
      {"a full bag takes no card", full_bag(41, 165, {{2002, card()}}), take(2002), {kNoRoom}},
      {"a bag without room for every unit", full_bag(41, 164, {{165, pills(900)}, {201, pills(101)}}), take(201),
       {kNoRoom}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bag_is(c.bag);
    // Read after bag_is and compared as text, so even a rewrite that keeps the amounts but alters
    // another member would show.
    const std::string before = stored(id(0), "背包");
    EXPECT_EQ(ask(client, c.payload), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), before);
  }
}

// The character document is present, so the absent bag alone decides the outcome: neither request
// gets even an error tip.
TEST_F(WarehouseItems, AConnectionWithoutABagGetsNothing) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  文档缓存().remove(key(id(0), "背包"));
  EXPECT_TRUE(ask(client, store(41)).empty());
  EXPECT_TRUE(ask(client, take(201)).empty());
}

}  // namespace
