// Soul-slot items over a real socket: the batch draw (D3 3A) and the single draw of an
// item use, wearing (53 06), decomposing (53 05), the dust shop (53 07, 53 09) and the
// enlightenment panel (53 01). The tests read the replies, described in a few words, and
// the bag and document the handlers left in the cache.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "items/equipment_fixture.h"
#include "items/souls/dust_shop.h"
#include "items/souls/soul_draw.h"
#include "support/sample_data.h"

namespace {

using namespace std::chrono_literals;

// A soul-slot item as the draw makes it, at its position, with one attribute.
std::string soul_item(int position, int uid, const char* colour = "金色", int attribute = 3, int value = 100) {
  // The uid is written to both 306 and 84, the same pairing expect_drawn checks on drawn items.
  // Field 40 stays 2138 whatever the colour, so where the tests see a difference by colour, as in
  // the dust for decomposing, it comes from 209.
  return R"({"0":{"1":"太阴之气","74":31,"202":)" + std::to_string(position) + R"(,"40":2138,"209":")" + colour +
         R"(","306":)" + std::to_string(uid) + R"(,"84":)" + std::to_string(uid) + R"(,"203":1,"270":1},"2":{")" +
         std::to_string(attribute) + R"(":)" + std::to_string(value) + "}}";
}
// bound goes into field 270, with 0 for an unbound stack. The 306 value is 5 for every stack built
// here, so stacks in these bags are told apart by slot and not by id.
std::string material_stack(const char* name, int amount, int bound = 0) {
  return R"({"0":{"1":")" + std::string(name) + R"(","74":6,"203":)" + std::to_string(amount) + R"(,"270":)" +
         std::to_string(bound) + R"(,"306":5,"40":1}})";
}
// The key says where the item lies, while the item's own field 202 says where it believes it lies.
// Nothing here keeps the two equal, and the wearing refusals use that to build bags in which they
// disagree.
std::string at_slot(int slot, const std::string& item) { return "\"" + std::to_string(slot) + "\":" + item; }
// Members keep the order given, and an empty list yields "{}". The refusal tests compare this text
// with the cached bag character by character, so spacing or reordering introduced here would have
// to match what the cache holds.
std::string bag_layout(const std::vector<std::string>& members) {
  std::string out = "{";
  for (std::size_t i = 0; i < members.size(); ++i) out += (i ? "," : "") + members[i];
  return out + "}";
}

// One connection serves all the cases of a test. player() replaces the cached character and bag
// beneath it, ask() sends a request and turns the replies into words, and the test then reads what
// the handler left in the cache.
class SoulStore : public items_test::EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so this one has
    // to check for it before it goes on to the tables and the clock.
    if (IsSkipped() || HasFatalFailure()) return;
    // ASSERT_TRUE leaves SetUp at the first table that does not load, and gtest then does not run
    // the test body.
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    at(2024, 5, 1, 12, 0, 0);
  }
  void TearDown() override {
    // Scripted draws and loaded tables live outside the fixture object, so whatever stays behind
    // would reach the next test. They are cleared before the base takes down its own part.
    core::random::reset();
    for (const char* table : kTables) test_support::unload_table(table);
    EquipmentTest::TearDown();
  }
  void clear() override {
    EquipmentTest::clear();
    // The bag is a document of its own beside the character, so it needs removing under its own
    // key for each of the kCount test characters.
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "背包"));
  }

  // The store packets F0 ED: "F0ED -<pos>" empties a position, "F0ED 1 <pos>" carries one
  // entry, "F0ED list <n>" more; D3 45 with its positions; 53 04 with its text and
  // position; the rest as the equipment tests describe them.
  static std::string shown(const 字节集& packet) {
    const int command = net_test::command_code(packet);
    封包读取类 r(packet);
    // The body begins after the first 12 bytes; the command code was already taken from the packet
    // above.
    r.跳过(12);
    if (command == 0xF0ED) {
      if (r.读文本() != "tyzq_store") return "F0ED other store";
      r.跳过(4);
      const int count = r.读短整数();
      // Larger lists are reduced to their count. Only a count of 1 is read further, because the
      // one-entry list, the single entry and the emptied position all carry that count and differ
      // just in what follows.
      if (count != 1) return "F0ED list " + std::to_string(count);
      // A count of 1 with nothing behind it is how the list of an empty store reads: the wearing
      // test receives it after the one stored item has moved to a worn slot.
      if (r.取剩余长度() == 0) return "F0ED list 1";
      r.读字节();
      const int pos = r.读短整数();
      // The position comes first in both forms. If the packet ends there, the position is being
      // emptied; if item data follows, the position is being filled.
      return r.取剩余长度() == 0 ? "F0ED -" + std::to_string(pos) : "F0ED 1 " + std::to_string(pos);
    }
    if (command == 0xD345) {
      std::string out = "D345 " + net_test::hex(r.读字节集(2));
      // Ten positions are read whatever the two bytes before them say, which suits the batch draw
      // because it makes exactly ten items.
      for (int i = 0; i < 10; ++i) out += " " + std::to_string(r.读整数());
      return out;
    }
    if (command == 0x5304) {
      const std::string text = r.读文本();
      return "5304 " + text + " " + std::to_string(r.读短整数());
    }
    return describe_item(packet);
  }
  std::vector<std::string> ask(test_support::ProtocolClient& client, const std::string& payload) {
    // The test clock stands still between calls, so this step puts each request a second after the
    // previous ask().
    core::clock::advance(1s);
    std::vector<std::string> out;
    for (const 字节集& p : replies(client, payload)) out.push_back(shown(p));
    return out;
  }

  // Replaces the whole character and bag, so nothing carries over from the case before. The
  // documents are cached before the first login, and later calls return the same client; a test
  // may therefore ignore the result and go on using the reference it already has.
  test_support::ProtocolClient& player(const std::string& bag_json, const std::string& members = "") {
    character(id(0), members);
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
    return *client_;
  }

  // The worn-slot empties the draws end with when nothing is worn.
  static std::vector<std::string> worn_empties() {
    return {"FFF5 21 -", "FFF5 22 -", "FFF5 23 -", "FFF5 24 -", "FFF5 25 -"};
  }

  // Null until the first player() call, then the address of the client online() returned. The
  // fixture does not delete it.
  test_support::ProtocolClient* client_ = nullptr;
  // SetUp and TearDown both walk this list, so a table added here is loaded and unloaded together
  // with the others.
  static constexpr const char* kTables[] = {"叠加配置", "阴尘商店", "悟道"};
};

// Every drawn item: the soul-slot fields, its own position, an icon and colour of one
// grade, one to three attributes of the candidates within their maxima.
void expect_drawn(const 配置表& bag, int position) {
  SCOPED_TRACE(position);
  const std::string at = "//" + std::to_string(position) + ".";
  EXPECT_EQ(bag.text(at + "0.1"), "太阴之气");
  EXPECT_EQ(bag.integer(at + "0.74"), 31);
  EXPECT_EQ(bag.integer(at + "0.202"), position);
  EXPECT_EQ(bag.integer(at + "0.203"), 1);
  EXPECT_EQ(bag.integer(at + "0.270"), 1);
  EXPECT_NE(bag.integer(at + "0.306"), 0);
  EXPECT_EQ(bag.integer(at + "0.84"), bag.integer(at + "0.306"));
  const int icon = bag.integer(at + "0.40");
  const std::string colour = bag.text(at + "0.209");
  // This has to be an ASSERT, since the next line uses icon - 2136 as a vector index. On failure
  // it returns from this helper alone, and the caller continues with its next position.
  ASSERT_TRUE(icon >= 2136 && icon <= 2138) << icon;
  EXPECT_EQ(colour, (std::vector<std::string>{"蓝色", "粉色", "金色"}[icon - 2136]));
  const std::vector<std::string> attributes = bag.member_names(at + "2");
  EXPECT_GE(attributes.size(), 1u);
  // Icon 2137, for example, allows 2137 - 2135 = 2 attributes. Fewer are valid too, because
  // attributes are keyed by id and a second draw of the same id adds no member.
  EXPECT_LE(static_cast<int>(attributes.size()), icon - 2135) << "no more attributes than draws";
  for (const std::string& a : attributes) {
    const int value = bag.integer(at + "2." + a);
    EXPECT_GE(value, 1) << a;
    EXPECT_LE(value, 魂窍属性max(std::stoi(a))) << a;
    // An attribute outside the candidates has the maximum 0, so the bound above fails for it as
    // well; this line adds the reason to the output.
    EXPECT_GT(魂窍属性max(std::stoi(a)), 0) << a << " is no candidate";
  }
}

// The maxima need neither the socket nor the sample tables, hence a plain TEST. The last rows
// expect 0 for ids that are no candidates, among them close neighbours of valid ones: 55 lies
// between 54 and 56, and 487 follows 486.
TEST(SoulMaxima, ByAttribute) {
  const struct {
    int attribute, max;
  } cases[] = {{3, 1124}, {7, 1124}, {10, 1036}, {8, 3289}, {14, 282}, {13, 31}, {220, 18}, {69, 10},  {225, 10},
               {67, 12},  {85, 30},  {222, 20},  {169, 20}, {56, 30},  {60, 30}, {131, 30}, {130, 30}, {50, 30},
               {54, 30},  {474, 10}, {486, 10},  {55, 0},   {61, 0},   {487, 0}, {1, 0}};
  for (const auto& c : cases) EXPECT_EQ(魂窍属性max(c.attribute), c.max) << c.attribute;
}

TEST_F(SoulStore, BatchDrawMakesTenItemsForTenMingHai) {
  // Seven unbound and three bound: the bound ones count.
  test_support::ProtocolClient& client =
      player(bag_layout({at_slot(41, material_stack("冥海霞光", 7)), at_slot(42, material_stack("冥海霞光", 5, 1)),
                         at_slot(5403, soul_item(5403, 1))}));
  std::vector<std::string> want = {"FFF5 list 2"};
  // 5403 is taken by the item placed above, so the ten results fill the free positions around it
  // and end at 5411 instead of 5410.
  const int positions[] = {5401, 5402, 5404, 5405, 5406, 5407, 5408, 5409, 5410, 5411};
  for (int p : positions) want.insert(want.end(), {"A004", "F0ED 1 " + std::to_string(p)});
  // The list that closes the draw covers the whole store: ten new items and the old one at 5403
  // make 11.
  want.push_back("F0ED list 11");
  for (const std::string& e : worn_empties()) want.push_back(e);
  want.push_back("D345 0A 00 5401 5402 5404 5405 5406 5407 5408 5409 5410 5411");
  EXPECT_EQ(ask(client, "D3 3A"), want);

  const 配置表 b = bag(id(0));
  // The price of ten takes all 7 from slot 41 and 3 of the 5 in slot 42. The emptied stack
  // disappears as a member instead of staying with amount 0, and the other keeps 2.
  EXPECT_FALSE(b.has("41"));
  EXPECT_EQ(b.integer("//42.0.203"), 2);
  std::set<int> ids;
  for (int p : positions) {
    // The draws are not scripted here, so the items are held to their ranges and not to exact
    // values.
    expect_drawn(b, p);
    ids.insert(b.integer("//" + std::to_string(p) + ".0.306"));
  }
  EXPECT_EQ(ids.size(), 10u) << "one draw, ten ids";
}

TEST_F(SoulStore, BatchDrawRefusalsTakeNothing) {
  // Positions 5401 to 5491 hold 91 items. The store ends at 5500, so 9 of its 100 positions are
  // free, one short of a batch, while the ten 冥海霞光 would cover the price.
  std::vector<std::string> crowded = {at_slot(41, material_stack("冥海霞光", 10))};
  for (int p = 5401; p <= 5491; ++p) crowded.push_back(at_slot(p, soul_item(p, p)));
  // The first case has 6 + 3 = 9, one too few even with the bound ones counted. In the second, ten
  // lie in slot 201, which the price does not draw on. Both go unanswered; lack of space is the
  // one refusal with a tip.
  const struct {
    const char* what;
    std::string bag;
    std::vector<std::string> reply;
  } cases[] = {
      {"nine",
       bag_layout({at_slot(41, material_stack("冥海霞光", 6)), at_slot(43, material_stack("冥海霞光", 3, 1))}),
       {}},
      {"ten in the warehouse", bag_layout({at_slot(201, material_stack("冥海霞光", 10))}), {}},
      {"nine free store positions", bag_layout(crowded), {"1FE5 背包不足!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProtocolClient& client = player(c.bag);
    EXPECT_EQ(ask(client, "D3 3A"), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
  }
}

TEST_F(SoulStore, AGradeThreeDrawHittingOneIdThriceHasOneAttribute) {
  test_support::ProtocolClient& client = player("{}");
  (void)client;
  net::ConnectionId c = 0;
  // 获得魂窍 works on a connection id, so the character has to be online before this lookup. That is
  // what the player() call is for, though its client sends nothing.
  logic([&] { c = 客户表().ID取客户(id(0)); });
  // Position 11 of the candidates is 69, and so is position 15.
  core::random::script({11, 7, 15, 9, 11, 3});
  int position = 0;
  logic([&] { position = 获得魂窍(c, 3, 4242); });
  EXPECT_EQ(position, 5401);
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.member_names("//5401.2"), std::vector<std::string>{"69"});
  // The script holds pairs of candidate position and value, so 69 receives 7, then 9, then 3. The
  // last one stands: adding them would give 19, keeping the largest would give 9.
  EXPECT_EQ(b.integer("//5401.2.69"), 3);
  EXPECT_EQ(b.integer("//5401.0.306"), 4242);
  EXPECT_EQ(b.text("//5401.0.209"), "金色");
}

TEST_F(SoulStore, UsingAMingHaiPlacesOneItem) {
  test_support::ProtocolClient& client = player(bag_layout({at_slot(41, material_stack("冥海霞光", 2))}));
  // The store list of one item reads like the one-entry packet before it.
  std::vector<std::string> want = {"FFF5 41 冥海霞光", "A004", "F0ED 1 5401", "F0ED 1 5401"};
  for (const std::string& e : worn_empties()) want.push_back(e);
  want.push_back("5304 phy_power 5401");
  // 29 00 is slot 41, low byte first. One of the two units is spent, so the slot is sent again
  // with its remaining stack instead of being emptied.
  EXPECT_EQ(ask(client, "20 2C 29 00 01"), want);
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//41.0.203"), 1);
  expect_drawn(b, 5401);
  EXPECT_LE(b.integer("//5401.0.40"), 2137) << "the single draw is never gold";

  // A full store keeps the 冥海霞光.
  std::vector<std::string> full = {at_slot(41, material_stack("冥海霞光", 2))};
  // All 100 positions from 5401 to 5500 are filled, so the draw finds no place.
  for (int p = 5401; p <= 5500; ++p) full.push_back(at_slot(p, soul_item(p, p)));
  player(bag_layout(full));
  const std::string before = stored(id(0), "背包");
  EXPECT_EQ(ask(client, "20 2C 29 00 01"), std::vector<std::string>{"1FE5 背包不足!"});
  // The stack still holds 2, which means that a use refused for lack of space costs nothing.
  EXPECT_EQ(stored(id(0), "背包"), before);
}

TEST_F(SoulStore, WearingAndTakingOff) {
  test_support::ProtocolClient& client = player(bag_layout(
      {at_slot(5401, soul_item(5401, 777, "金色", 3, 100)), at_slot(22, soul_item(22, 778, "蓝色", 3, 20))}));
  // The byte 15 is hexadecimal for worn slot 21, followed by the item id. 5401 held the only
  // stored item, so the store list sent afterwards has no entry.
  EXPECT_EQ(ask(client, "53 06 15 " + be32(777)),
            (std::vector<std::string>{"FFF5 21 太阴之气", "F0ED -5401", "F0ED list 1", "FFE7", "5301"}));
  配置表 b = bag(id(0));
  EXPECT_FALSE(b.has("5401"));
  // Moving an item also rewrites its field 202. The next request relies on it, because items are
  // looked up by id and then expected at the position they record.
  EXPECT_EQ(b.integer("//21.0.202"), 21);
  EXPECT_EQ(b.integer("//21.0.306"), 777);
  EXPECT_EQ(document(id(0)).integer("附加物伤"), 120) << "the bonuses of both worn items are stored";

  // A target of 00 takes the item off. 778 goes to 5401, which the first request had just freed.
  EXPECT_EQ(ask(client, "53 06 00 " + be32(778)),
            (std::vector<std::string>{"FFF5 22 -", "F0ED 1 5401", "FFE7", "5301"}));
  b = bag(id(0));
  EXPECT_FALSE(b.has("22"));
  EXPECT_EQ(b.integer("//5401.0.202"), 5401);
  EXPECT_EQ(b.integer("//5401.0.306"), 778);
  // The 20 of the item taken off is gone from the earlier 120, and the 100 of the item still worn
  // remains.
  EXPECT_EQ(document(id(0)).integer("附加物伤"), 100);
}

TEST_F(SoulStore, WearingRefusals) {
  const std::string equipment = R"({"0":{"1":"青锋剑","74":1,"202":1,"203":1,"306":900,"270":0}})";
  // The first three cases answer with a tip, the rest stay silent. "Nothing at the recorded
  // position" has 777 lying at 5402 while its field 202 says 23; in the last case 777 records
  // 5401, where 778 lies. The byte 1A is 26, one past the last worn slot 25.
  const struct {
    const char* what;
    std::string bag;
    std::string request;
    std::vector<std::string> reply;
  } cases[] = {
      {"an occupied worn position",
       bag_layout({at_slot(5401, soul_item(5401, 777)), at_slot(21, soul_item(21, 778))}),
       "53 06 15 " + be32(777),
       {"1FE5 魂窍已存在穿戴，请脱下后在穿戴新魂窍"}},
      {"nothing at the recorded position",
       bag_layout({at_slot(5402, soul_item(23, 777))}),
       "53 06 00 " + be32(777),
       {"1FE5 #Y魂窍不存在，如还显示魂窍图标，请联系GM"}},
      {"taking off into a full store",
       [] {
         // Slot 21 is worn and all 100 store positions are taken, so the item has nowhere to go
         // and stays on.
         std::vector<std::string> full = {at_slot(21, soul_item(21, 1))};
         for (int p = 5401; p <= 5500; ++p) full.push_back(at_slot(p, soul_item(p, p)));
         return bag_layout(full);
       }(),
       "53 06 00 " + be32(1),
       {"1FE5 背包不足!"}},
      // Field 202 of equipment is its kind: the worn sword would go for a soul slot.
      {"an equipment's id", bag_layout({at_slot(1, equipment)}), "53 06 00 " + be32(900), {}},
      {"an equipment's id, worn into 21", bag_layout({at_slot(1, equipment)}), "53 06 15 " + be32(900), {}},
      {"a position past the worn slots",
       bag_layout({at_slot(5401, soul_item(5401, 777))}),
       "53 06 1A " + be32(777),
       {}},
      {"a position of equipment", bag_layout({at_slot(5401, soul_item(5401, 777))}), "53 06 01 " + be32(777), {}},
      {"wearing a worn item again", bag_layout({at_slot(22, soul_item(22, 777))}), "53 06 15 " + be32(777), {}},
      {"taking off a stored item", bag_layout({at_slot(5401, soul_item(5401, 777))}), "53 06 00 " + be32(777), {}},
      {"an unknown id", bag_layout({at_slot(5401, soul_item(5401, 777))}), "53 06 15 " + be32(779), {}},
      {"another item at the recorded position",
       bag_layout({at_slot(5402, soul_item(5401, 777)), at_slot(5401, soul_item(5401, 778))}),
       "53 06 15 " + be32(777),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProtocolClient& client = player(c.bag);
    // Read after player(), which has just replaced the character. Worn bonuses are stored in this
    // document, so it is compared along with the bag to show that a refusal changes neither.
    const std::string before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, c.request), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), before);
  }
}

TEST_F(SoulStore, DecomposingGivesDustByColour) {
  test_support::ProtocolClient& client =
      player(bag_layout({at_slot(5401, soul_item(5401, 11, "金色")), at_slot(5402, soul_item(5402, 12, "蓝色")),
                         at_slot(5403, soul_item(5403, 13, "金色")), at_slot(21, soul_item(21, 14, "粉色")),
                         at_slot(41, R"({"0":{"1":"青锋剑","74":1,"202":1,"203":1,"306":15,"209":"金色"}})")}),
             R"("太阴之尘":5)");
  // 13 twice counts once; the worn 14 and the sword 15 stay; "x" names nothing.
  EXPECT_EQ(ask(client, "53 05 " + text8("") + " " + text8("13|11|13|14|15|x|")),
            (std::vector<std::string>{"F0ED -5401", "F0ED -5403", "FFF7 01D903=245"}));
  const 配置表 b = bag(id(0));
  EXPECT_FALSE(b.has("5401"));
  EXPECT_FALSE(b.has("5403"));
  EXPECT_TRUE(b.has("5402"));
  EXPECT_TRUE(b.has("21"));
  EXPECT_TRUE(b.has("41"));
  // Two gold items at 120 each are added to the 5 already there: 5 + 240 = 245. The packet carries
  // this new total, not the gain.
  EXPECT_EQ(document(id(0)).integer("太阴之尘"), 245);
}

TEST_F(SoulStore, DecompositionListsOutOfBoundsAreRefused) {
  // Empty pieces count as elements: 198 marks make 199.
  const std::string bag_json = bag_layout({at_slot(5401, soul_item(5401, 11, "粉色"))});
  // The limit lies between 198 and 199 elements. In the accepted list 197 marks follow "11", so
  // 197 of its 198 pieces are empty; they count towards the limit but match no item, and the one
  // pink item gives 40.
  const struct {
    const char* what;
    std::string list;
    std::vector<std::string> reply;
  } cases[] = {
      {"199 elements", std::string(198, '|'), {"5001 数据出错，请重新打开仓库进行分解"}},
      {"no element", "", {"5001 数据出错，请重新打开仓库进行分解"}},
      {"198 elements", "11" + std::string(197, '|'), {"F0ED -5401", "FFF7 01D903=40"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProtocolClient& client = player(bag_json);
    EXPECT_EQ(ask(client, "53 05 " + text8("") + " " + text8(c.list)), c.reply);
  }
}

TEST_F(SoulStore, ShopListsTheOffersInFileOrder) {
  test_support::ProtocolClient& client = player("{}");
  const std::vector<字节集> reply = replies(client, "53 07");
  ASSERT_EQ(reply.size(), 1u);
  // After 00 04, the number of offers, each offer is a name, one byte and a four-byte price, high
  // byte first. 回春散 appears twice, at 0A = 10 and at 0F = 15, so the list does not merge offers of
  // the same name.
  EXPECT_EQ(payload(reply[0]), "53 08 01 00 04 " + text8("回春散") + " 63 00 00 00 0A " + text8("铸灵石") +
                                   " 14 00 00 00 32 " + text8("回春散") + " 32 00 00 00 0F " + text8("小白") +
                                   " 01 00 00 01 F4");
}

TEST_F(SoulStore, BuyingWithDust) {
  test_support::ProtocolClient& client = player("{}", R"("太阴之尘":100)");
  // The last offer of the name counts: 15 a unit.
  EXPECT_EQ(ask(client, "53 09 " + text8("回春散") + " 04"),
            (std::vector<std::string>{"FFF5 41 ?", "A004", "5001 你获得了#R4#n包#R回春散", "FFF7 01D903=40"}));
  // 4 x 15 = 60 leaves 40 of the 100. At the first offer's price of 10 there would be 60 left.
  EXPECT_EQ(document(id(0)).integer("太阴之尘"), 40);
  EXPECT_EQ(bag(id(0)).integer("//41.0.203"), 4);

  // Slots 41 to 165 make up the bag. They are filled with another material, so the bought item
  // cannot join an existing stack.
  std::vector<std::string> full;
  for (int p = 41; p <= 165; ++p) full.push_back(at_slot(p, material_stack("布衣", 1)));
  const struct {
    const char* what;
    std::string bag;
    std::string request;
    std::vector<std::string> reply;
  } cases[] = {
      {"short of dust", "{}", "53 09 " + text8("铸灵石") + " 03", {}},
      {"an offer that is no item", "{}", "53 09 " + text8("小白") + " 01", {}},
      {"a name the shop lacks", "{}", "53 09 " + text8("布衣") + " 01", {}},
      {"count 0", "{}", "53 09 " + text8("铸灵石") + " 00", {}},
      {"a full bag", bag_layout(full), "53 09 " + text8("铸灵石") + " 01", {"1FE5 背包不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 140 dust is just short for three 铸灵石 at 50 each, 150, yet enough for the single one in the
    // full-bag case, where space alone is lacking.
    player(c.bag, R"("太阴之尘":140,"小白":1)");
    const std::string before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, c.request), c.reply);
    EXPECT_EQ(stored(id(0), "角色"), before);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
  }
}

TEST_F(SoulStore, EnlightenmentPanelSumsTheWornSlots) {
  // Layer 3: each stage's value times 3 (12 x 3 = 36 ...); two worn items share 伤害.
  const std::string worn =
      bag_layout({at_slot(21, soul_item(21, 1, "金色", 3, 100)), at_slot(23, soul_item(23, 2, "粉色", 3, 25)),
                  at_slot(24, soul_item(24, 3, "蓝色", 50, 7)), at_slot(5401, soul_item(5401, 4, "金色", 8, 999))});
  // With three worn, 00 02 announces two attributes. Attribute 00 03 has 00 00 00 7D = 125, the
  // 100 and 25 of slots 21 and 23; 00 32 is attribute 50 with 7. The item at 5401 is stored, not
  // worn, so its 999 stays out, and with nothing worn the count is 00 00.
  const struct {
    const char* what;
    std::string bag;
    std::string members;
    std::string sums;
    int layer;
  } cases[] = {
      {"nothing worn", bag_layout({at_slot(5401, soul_item(5401, 4, "金色", 8, 999))}), R"("悟道物伤":9)", "00 00", 1},
      {"three worn", worn, R"("悟道物伤":9,"悟道层数":3)", "00 02 00 03 03 00 00 00 7D 00 32 03 00 00 00 07", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProtocolClient& client = player(c.bag, c.members);
    // replies() is called directly because the raw payload is compared, so the clock step that
    // ask() would make is done by hand.
    core::clock::advance(1s);
    std::vector<字节集> reply = replies(client, "53 00");
    // The panel is the second packet, and the index below needs at least two to exist.
    ASSERT_GE(reply.size(), 2u);
    封包写入类 rows;
    const int values[] = {12, 12, 40, 10, 4, 15, 15, 50, 12, 5};
    const char* names[] = {"phy_power", "mag_power", "max_life", "def", "speed",
                           "phy_power", "mag_power", "max_life", "def", "speed"};
    // Two groups of five rows share the same names. At layer 3 the first group starts with 12 x 3
    // = 36 and the second with 15 x 3 = 45.
    for (int i = 0; i < 10; ++i) {
      rows.写文本(names[i]);
      rows.写整数(values[i] * c.layer, true);
    }
    // The 09 is the stored 悟道物伤, high byte first. It is 9 at layer 1 and at layer 3 alike, so the
    // layer multiplies the stage rows but not this value.
    EXPECT_EQ(payload(reply[1]), "53 01 00 00 00 09 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 " + c.sums +
                                     " 00 01 02 " + net_test::hex(rows.取字节集()) + " 00");
  }
}

}  // namespace
