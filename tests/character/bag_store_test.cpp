// The bag store: its free-slot and stacking searches, removal by name, and where it
// opens from and saves to.
#include "character/bag_store.h"

#include <map>
#include <vector>

#include "net/bytes_text.h"
#include "session/client_table.h"
#include "store_fixture.h"
#include "support/client_table_reset.h"

namespace {

// Sets all five base fields even when they are 0, because the bag refuses an item that lacks one
// of them.
物品文档 item(const std::string& name, int amount, int bound = 0, int kind = 0, int unique = 0) {
  物品文档 d;
  d.set_text("//0.1", name);
  d.set_int("//0.203", amount);
  d.set_int("//0.270", bound);
  d.set_int("//0.31", kind);
  d.set_int("//0.306", unique);
  return d;
}

// Both ends are included. Each slot gets its own item, so a range can be filled with full stacks
// by passing an amount of 1000.
void fill(背包类& bag, int from, int to, const std::string& name = "石头", int amount = 1) {
  for (int slot = from; slot <= to; ++slot) bag.置物品(slot, item(name, amount));
}

// Amount per slot, 0 for an empty slot.
std::map<int, int> amounts(const 背包类& bag, const std::vector<int>& slots) {
  std::map<int, int> out;
  // An empty slot has no amount field and reads as 0, so an emptied slot is expected as 0 in the
  // maps below.
  for (int slot : slots) out[slot] = bag.取物品(slot).integer("//0.203");
  return out;
}

class BagStoreTest : public StoreTest {
 protected:
  // A bag opened from an empty cached document (so with the sizes of an opened bag),
  // then filled.
  背包类 opened_bag(const std::vector<std::pair<int, 物品文档>>& items = {}) {
    // An empty object is enough to open a bag, whereas an absent document is not. Writing it anew
    // also wipes what an earlier call stored for the same character.
    cache(id(0), "背包", "{}");
    背包类 bag;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(bag.打开背包(id(0)));
    for (const auto& [slot, it] : items) bag.置物品(slot, it);
    return bag;
  }
};

enum class Search { bag, warehouse, card, soul };

// With opened false the bag keeps the sizes it was constructed with, which are smaller than those
// of an opened one. An expected slot of 0 means that none is free.
struct FreeSlotCase {
  const char* name;
  bool opened;
  std::vector<std::pair<int, int>> filled;  // inclusive slot ranges
  Search search;
  int expected;
};

// The searches take the lowest free slot of their own range. An opened bag has 41 to 140 and then
// 141 to 165, and its warehouse runs from 201 to 300. Unopened, the bag stops at 90 and the
// warehouse at 250. The full cases fill a range to its last slot, so a limit that is one too high
// would show up as a slot instead of 0.
const FreeSlotCase kFreeSlots[] = {
    {"empty bag", true, {}, Search::bag, 41},
    {"worn slots are not the bag", true, {{1, 40}}, Search::bag, 41},
    {"a hole", true, {{41, 76}, {78, 140}}, Search::bag, 77},
    {"bag 41-140 full gives the second range", true, {{41, 140}}, Search::bag, 141},
    {"both ranges full", true, {{41, 165}}, Search::bag, 0},
    {"unopened: bag ends at 90, no second range", false, {{41, 90}}, Search::bag, 0},
    {"warehouse half full", true, {{201, 250}}, Search::warehouse, 251},
    {"warehouse full", true, {{201, 300}}, Search::warehouse, 0},
    {"unopened: warehouse ends at 250", false, {{201, 250}}, Search::warehouse, 0},
    {"card bag", true, {{2002, 2010}}, Search::card, 2011},
    {"card bag full", true, {{2002, 2502}}, Search::card, 0},
    {"soul items", true, {{5401, 5402}}, Search::soul, 5403},
    {"soul items full", true, {{5401, 5500}}, Search::soul, 0},
};

TEST_F(BagStoreTest, FreeSlotSearches) {
  for (const FreeSlotCase& c : kFreeSlots) {
    SCOPED_TRACE(c.name);
    背包类 bag = c.opened ? opened_bag() : 背包类();
    for (auto [from, to] : c.filled) fill(bag, from, to);
    int slot = 0;
    switch (c.search) {
      case Search::bag: slot = bag.取背包空位(); break;
      case Search::warehouse: slot = bag.取仓库空位(); break;
      case Search::card: slot = bag.取卡包空位(); break;
      case Search::soul: slot = bag.取魂窍空位(); break;
    }
    EXPECT_EQ(slot, c.expected);
  }
}

// The bound flag and kind are those of the item to be placed, not of a stack in the bag; the name
// searched for is the same throughout.
struct StackCase {
  const char* name;
  std::vector<std::pair<int, 物品文档>> items;
  bool warehouse;
  int bound;
  int kind;
  int expected_slot;
  int expected_amount;  // -1: not looked at (no slot found)
};

const std::vector<StackCase>& stack_cases() {
  // A stack takes part only if name, bound flag and kind all match and it holds less than 1000, so
  // 999 still has room. Otherwise the answer is the lowest empty slot: with an unmatched stack in
  // 41, that is slot 42 with amount 0.
  static const std::vector<StackCase> cases = {
      {"a full stack is skipped for the next one with room",
       {{41, item("药", 1000)}, {43, item("药", 999)}}, false, 0, 0, 43, 999},
      {"a stack with room beats a lower empty slot", {{42, item("药", 10)}}, false, 0, 0, 42, 10},
      {"no stack with room: the lowest empty slot", {{41, item("药", 1000)}}, false, 0, 0, 42, 0},
      {"other bound flag", {{41, item("药", 5, 1)}}, false, 0, 0, 42, 0},
      {"other kind", {{41, item("药", 5, 0, 3)}}, false, 0, 0, 42, 0},
      {"same bound flag and kind", {{41, item("药", 5, 1, 3)}}, false, 1, 3, 41, 5},
      {"a stack in the second range", {{150, item("药", 5)}}, false, 0, 0, 150, 5},
      {"warehouse ignores the bag", {{41, item("药", 5)}}, true, 0, 0, 201, 0},
      {"warehouse stack", {{205, item("药", 7)}}, true, 0, 0, 205, 7},
  };
  return cases;
}

TEST_F(BagStoreTest, StackSearchPrefersAStackWithRoom) {
  for (const StackCase& c : stack_cases()) {
    SCOPED_TRACE(c.name);
    背包类 bag = opened_bag(c.items);
    // The search reports the amount of the chosen slot through this variable. Starting at -1 tells
    // an amount of 0 that was written for an empty slot from one that was not written.
    int amount = -1;
    int slot = c.warehouse ? bag.取仓库空位叠加("药", c.bound, amount, c.kind)
                           : bag.取背包空位叠加("药", c.bound, amount, c.kind);
    EXPECT_EQ(slot, c.expected_slot);
    EXPECT_EQ(amount, c.expected_amount);
  }
}

TEST_F(BagStoreTest, StackSearchOfAFullBagFindsNothing) {
  背包类 bag = opened_bag();
  // Both ranges hold stacks of 1000, so there is neither a stack with room nor an empty slot to
  // fall back on.
  fill(bag, 41, 165, "药", 1000);
  int amount = -1;
  EXPECT_EQ(bag.取背包空位叠加("药", 0, amount, 0), 0);
}

TEST_F(BagStoreTest, ItemNeedsFiveBaseFields) {
  背包类 bag;
  物品文档 four = item("药", 1);
  // One missing field makes 置物品 leave the slot empty; the item is not stored in part.
  four.remove("//0.306");
  bag.置物品(41, four);
  EXPECT_TRUE(bag.取物品(41).empty());
  bag.置物品(41, item("药", 1));
  EXPECT_EQ(bag.取物品(41).text("//0.1"), "药");
}

TEST_F(BagStoreTest, SlotGatedReads) {
  struct Case {
    int slot;
    bool first;   // 取物品1 gives the item
    bool second;  // 取物品2 gives the item
  };
  // Every slot listed holds an item, so an empty answer comes from the slot number alone. The
  // values sit around the limits: 取物品1 gives 10 but not 11, and 25 but not 26, while 取物品2 refuses
  // 5 and gives the others.
  const Case cases[] = {{5, true, false}, {10, true, true},  {11, false, true},
                        {21, true, true}, {25, true, true}, {26, false, true}};
  背包类 bag;
  for (const Case& c : cases) bag.置物品(c.slot, item("装备", 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(!bag.取物品1(c.slot).empty(), c.first);
    EXPECT_EQ(!bag.取物品2(c.slot).empty(), c.second);
  }
}

TEST_F(BagStoreTest, UniqueIdFindsTheFirstItemInDocumentOrder) {
  背包类 bag;
  // Slot 60 is filled before slot 45 and both items have the unique id 9. The one placed first is
  // found, not the one in the lower slot.
  bag.置物品(60, item("甲", 1, 0, 0, 9));
  bag.置物品(45, item("乙", 1, 0, 0, 9));
  EXPECT_EQ(bag.ID取物品(9).text("//0.1"), "甲");
  EXPECT_TRUE(bag.ID取物品(8).empty());
}

// The map lists the slots to compare after the call, so a slot left out of it is not checked.
struct RemoveCase {
  const char* name;
  std::vector<std::pair<int, 物品文档>> items;
  int amount;
  bool all;
  bool result;
  std::map<int, int> after;  // slot -> amount, 0 = empty
};

const std::vector<RemoveCase>& remove_cases() {
  // Taking 5 from stacks of 3 and 4 empties slot 41 and leaves 2 in slot 42. Asking for 10 fails
  // with both stacks intact, so the total has to be known before the first unit is taken. Bound
  // stacks neither count nor shrink unless all is set. The units come from both bag ranges, up to
  // slot 165, but not from worn or warehouse slots.
  static const std::vector<RemoveCase> cases = {
      {"5 of 3 and 4", {{41, item("药", 3)}, {42, item("药", 4)}}, 5, false, true, {{41, 0}, {42, 2}}},
      {"10 of 3 and 4 fails and keeps both", {{41, item("药", 3)}, {42, item("药", 4)}}, 10, false, false,
       {{41, 3}, {42, 4}}},
      {"exactly the first stack", {{41, item("药", 3)}, {42, item("药", 4)}}, 3, false, true, {{41, 0}, {42, 4}}},
      {"both stacks whole", {{41, item("药", 3)}, {42, item("药", 4)}}, 7, false, true, {{41, 0}, {42, 0}}},
      {"bound stack skipped", {{41, item("药", 3, 1)}, {42, item("药", 4)}}, 4, false, true, {{41, 3}, {42, 0}}},
      {"bound stack taken with all", {{41, item("药", 3, 1)}, {42, item("药", 4)}}, 5, true, true,
       {{41, 0}, {42, 2}}},
      {"bound units do not count without all", {{41, item("药", 3, 1)}, {42, item("药", 1)}}, 2, false, false,
       {{41, 3}, {42, 1}}},
      {"worn and warehouse slots untouched", {{30, item("药", 5)}, {201, item("药", 5)}, {50, item("药", 1)}}, 3,
       false, false, {{30, 5}, {201, 5}, {50, 1}}},
      {"other names untouched", {{41, item("符", 9)}, {165, item("药", 2)}}, 2, false, true, {{41, 9}, {165, 0}}},
      {"a negative amount adds nothing", {{41, item("药", 3)}}, -2, false, false, {{41, 3}}},
  };
  return cases;
}

TEST_F(BagStoreTest, RemoveByNameTakesUnitsLowestSlotFirst) {
  for (const RemoveCase& c : remove_cases()) {
    SCOPED_TRACE(c.name);
    背包类 bag = opened_bag(c.items);
    std::vector<int> slots;
    for (const auto& [slot, amount] : c.after) slots.push_back(slot);
    发送缓冲 buffer;
    EXPECT_EQ(bag.名字删除物品("药", c.amount, c.all, buffer), c.result);
    EXPECT_EQ(amounts(bag, slots), c.after);
  }
}

TEST_F(BagStoreTest, RemoveByNameListsTheChangedSlots) {
  背包类 bag = opened_bag({{41, item("药", 3)}, {42, item("药", 4)}, {43, item("药", 4)}});
  发送缓冲 buffer;
  ASSERT_TRUE(bag.名字删除物品("药", 5, false, buffer));
  // One list of two entries: 41 emptied (its slot byte and the empty body), 42 left with 2.
  EXPECT_EQ(net_test::hex(buffer.取内容()),
            "4D 5A 00 00 00 00 00 00 00 2A FF F5 00 02 "
            "29 00 00 "
            "2A 00 01 00 01 00 05 00 01 04 02 D2 A9 00 CB 02 00 02 01 0E 03 00 00 00 00 00 1F 02 00 00 "
            "01 32 04 01 30");

  // A removal that fails tells nothing.
  发送缓冲 none;
  EXPECT_FALSE(bag.名字删除物品("药", 100, false, none));
  EXPECT_EQ(none.取长度(), 0);
}

TEST_F(BagStoreTest, EmptyingClearsTheBagRangesOnly) {
  背包类 bag = opened_bag();
  // 140 and 165 are the last slots of the two bag ranges; 30 is worn and 201 the first of the
  // warehouse, and these two have to survive.
  for (int slot : {30, 41, 140, 165, 201}) bag.置物品(slot, item("药", 1));
  bag.清空(0);
  EXPECT_EQ(amounts(bag, {30, 41, 140, 165, 201}), (std::map<int, int>{{30, 1}, {41, 0}, {140, 0}, {165, 0}, {201, 1}}));
}

struct OpenCase {
  const char* name;
  const char* cached;  // nullptr: not cached
  bool row;
  const char* column;  // nullptr: the row holds the id alone
  bool opened;
  const char* item_at_41;
};

// The cache is asked first and the row only when the key is absent. A cached text that cannot be
// parsed ends the attempt, although the row would have been readable. A row whose column is empty
// does not count as an empty bag either.
const OpenCase kOpens[] = {
    {"the cache wins over the row", R"({"41":{"0":{"1":"缓存"}}})", true, R"({"41":{"0":{"1":"库"}}})", true,
     "缓存"},
    {"an uncached bag is read from its 数据 column", nullptr, true, R"({"41":{"0":{"1":"库"}}})", true, "库"},
    {"no row", nullptr, false, nullptr, false, ""},
    {"a row with an empty column", nullptr, true, nullptr, false, ""},
    {"a cached text that is no JSON does not fall back", "oops", true, R"({"41":{"0":{"1":"库"}}})", false, ""},
};

TEST_F(BagStoreTest, OpensFromTheCacheElseTheRow) {
  int n = 0;
  for (const OpenCase& c : kOpens) {
    SCOPED_TRACE(c.name);
    // A new character for each case, so that a document or row left by one case cannot open the
    // bag of the next.
    int character = id(n++);
    if (c.cached) cache(character, "背包", c.cached);
    if (c.row) store_row(character, "背包json", c.column);
    背包类 bag;
    EXPECT_EQ(bag.打开背包(character), c.opened);
    EXPECT_EQ(bag.取物品(41).text("//0.1"), c.item_at_41);
    // Only an opened bag has the second range.
    fill(bag, 41, 140);
    EXPECT_EQ(bag.取背包空位(), c.opened ? 141 : 0);
  }
}

TEST_F(BagStoreTest, SavesOnlyWhenOpened) {
  背包类 unopened;
  EXPECT_FALSE(unopened.打开背包(id(0)));
  unopened.置物品(41, item("药", 1));
  // Items can be put into a bag that failed to open, but saving it must write nothing, or a nearly
  // empty bag would replace the character's real one.
  unopened.保存();
  EXPECT_FALSE(cached(id(0), "背包"));

  // A character that is offline: the bag comes from the row and is saved to the cache.
  store_row(id(1), "背包json", "{}");
  背包类 offline;
  ASSERT_TRUE(offline.打开背包(id(1)));
  offline.置物品(41, item("药", 1));
  offline.保存();
  EXPECT_EQ(cached(id(1), "背包"), offline.取背包().dump());
  // Saving goes to the cache alone and leaves the row as it was. The next open still gets the new
  // bag, because the cache is asked before the row.
  EXPECT_EQ(column(id(1), "背包json"), "{}");
}

TEST_F(BagStoreTest, AFailedReadOpensNothingAndSaysSo) {
  store_row(id(0), "背包json", R"({"41":{"0":{"1":"库"}}})");
  // Closing the pool makes the row read fail, which differs from a row that is not there: the
  // failure is logged.
  游戏库连接池().close();
  背包类 bag;
  bool opened = bag.打开背包(id(0));
  // The pool is opened again before anything is checked, so that a failed expectation does not
  // leave later tests without a database.
  ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(settings_)));
  EXPECT_FALSE(opened);
  EXPECT_TRUE(logged("背包读取失败:" + std::to_string(id(0))));
  // If this wrote the empty bag to the cache, that copy would win over the intact row at the next
  // open.
  bag.保存();
  EXPECT_FALSE(cached(id(0), "背包"));
}

TEST_F(BagStoreTest, AReusedStoreForgetsTheLastCharacter) {
  cache(id(0), "背包", R"({"41":{"0":{"1":"甲"}}})");
  背包类 bag;
  ASSERT_TRUE(bag.打开背包(id(0)));
  // The second character has neither document nor row. The failed open has to drop the first
  // character's items and the opened mark as well, or the save below would store them under the
  // wrong character.
  EXPECT_FALSE(bag.打开背包(id(1)));
  bag.保存();
  EXPECT_FALSE(cached(id(1), "背包"));
  EXPECT_TRUE(bag.取物品(41).empty());
}


// The bag falls back to its row for an absent key, but not for a cache that does not
// answer while the character is in the game: the cached bag may be newer than the row.
TEST_F(BagStoreTest, CacheThatDoesNotAnswerOpensNoBagOfACharacterInTheGame) {
  test_support::fresh_client_table();
  store_row(id(0), "背包json", R"({"41":{"0":{"1":"库"}}})");
  store_row(id(1), "背包json", R"({"41":{"0":{"1":"库"}}})");
  账号记录 account{.sid = "s", .账号 = "包", .权限 = 0, .代理 = ""};
  ASSERT_TRUE(客户表().客户上线(701, account));
  // Putting the ID on the connection is what makes this character count as in the game; id(0) has
  // the same row but no session.
  ASSERT_TRUE(客户表().置ID(701, id(1)));
  // Nothing listens on this port, so a lookup fails instead of reporting an absent key.
  文档缓存().open("127.0.0.1", test_support::closed_port());
  背包类 offline, in_game;
  EXPECT_TRUE(offline.打开背包(id(0)));
  EXPECT_EQ(offline.取物品(41).text("//0.1"), "库");
  EXPECT_FALSE(in_game.打开背包(id(1)));
  EXPECT_FALSE(in_game.保存());
  // The real cache has to be back before the last check, which reads from it to show that the
  // refused save left nothing behind.
  ASSERT_TRUE(文档缓存().open("127.0.0.1", settings_.cache_port));
  EXPECT_FALSE(cached(id(1), "背包"));
  test_support::fresh_client_table();
}

}  // namespace
