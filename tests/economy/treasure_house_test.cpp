// The treasure house over the real socket, with rows the tests insert (the server never
// lists any): the own page (8100), a category's page (8102), the offer view (8112), the
// closed listing (8104), and trading in 积分: price change (811C), withdrawal (8108),
// purchase (810A) and collection (810D).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/grants.h"
#include "character/request_fixture.h"
#include "core/config.h"
#include "core/db_statements.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "economy/trade_step.h"
#include "support/stalled_database.h"
#include "support/wait_limits.h"
#include "item_stacks.h"
#include "at_once.h"
#include "wire_text.h"

namespace {

using economy_test::squash;

using economy_test::item_stack;

// A stored item record as it goes into 属性. The item sits under key "0" with its name in field 1,
// so once the bag takes it into slot 42 the tests read the name at //42.0.1.
const std::string kTreasureSword = R"({"0":{"1":"青岚剑","31":1,"44":1,"74":1,"202":1,"203":1,"205":70,"270":0}})";
// A stored pet record. 原名 stays 玄武 while 名字 is the caller's, which lets the tests tell the pages
// apart: the own page prints 原名 and the search page prints 名字. 亲密 and 限制 are parameters because a
// withdrawal keeps them and a purchase replaces them.
std::string treasure_pet(int id, const std::string& given, int intimacy = 500, int limit = 0) {
  return R"({"ID":)" + std::to_string(id) + R"(,"原名":"玄武","名字":")" + given + R"(","头像":1201,"亲密":)" +
         std::to_string(intimacy) + R"(,"限制":)" + std::to_string(limit) + R"(,"位置":0,"等级":10})";
}
// A pets document holding pets 1 to n_pets, each with its number as key, ID and place. The tests
// pass 8, the count at which one more pet is refused with 携带上限; 0 would give an empty object.
std::string carried_pets(int n_pets) {
  std::string out = "{";
  for (int n = 1; n <= n_pets; ++n) {
    out += (n == 1 ? "\"" : ",\"") + std::to_string(n) + R"(":{"ID":)" + std::to_string(n) + R"(,"位置":)" +
           std::to_string(n) + "}";
  }
  return out + "}";
}

// Fixture for one online player, id(0), who starts with 100000 积分, one occupied bag slot and no
// pets. Tests insert offers with row(), talk through client_ and then check the cached documents
// and the `集市` rows.
class TreasureHouse : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before touching the database or going online.
    if (IsSkipped() || HasFatalFailure()) return;
    stored_row(id(0));
    stored_row(id(1));
    character(id(0), R"("积分":100000)");
    // Slot 41 is taken from the start, so the first item a test receives lands in slot 42.
    cache(id(0), "背包", R"({"41":)" + item_stack("喇叭", 5) + "}");
    cache(id(0), "宠物", "{}");
    client_ = &online(id(0));
  }
  void TearDown() override {
    // The switch is global and outlives the test that sets it, so it goes back to 0 for whichever
    // test runs next.
    交易开关 = 0;
    RequestTest::TearDown();
  }
  // Removes what these tests leave behind, in the tables and in the cache. The SQL ranges run from
  // id(0) to id(7), so a seller used by a test must lie within them or its rows stay for the next
  // test.
  void clear() override {
    RequestTest::clear();
    sql_->exec("DELETE FROM `集市` WHERE gid BETWEEN " + std::to_string(id(0)) + " AND " + std::to_string(id(7)));
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` BETWEEN " + std::to_string(id(0)) + " AND " +
               std::to_string(id(7)));
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
    // A pets document left in the cache would carry one test's pets into the next, so it is
    // dropped along with the rows.
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "宠物"));
  }
  // Sends a request and returns the described replies, but only after waiting for trades in
  // progress to finish. A test may therefore read points or rows right after the call. The check
  // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::vector<std::string> send(const std::string& payload) {
    auto out = replies_described(*client_, payload);
    EXPECT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
    return out;
  }
  // Inserts an offer directly. 类型 2 is an item and 3 a pet on sale, -2 and -3 are the same once
  // sold, and 1 is a market offer that the treasure house must leave alone. For sold rows the
  // tests set 获利 to the amount waiting for the seller. The values are joined into the SQL
  // unescaped, so a key or record must not contain a single quote.
  void row(const std::string& key, int gid, int type, int price, int profit, const std::string& record,
           const std::string& category = "珍宝_剑") {
    ASSERT_TRUE(sql_->exec("INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `获利`, `属性`) VALUES ('" + key +
                           "', '" + category + "', " + std::to_string(gid) + ", " + std::to_string(type) + ", " +
                           std::to_string(price) + ", " + std::to_string(profit) + ", '" + record + "')"))
        << sql_->error();
  }
  // Type, price and profit of one offer as strings; the result is empty when the row is gone.
  std::vector<std::vector<std::string>> state(const std::string& key) {
    return sql_->query("SELECT `类型`, `价格`, `获利` FROM `集市` WHERE `唯一` = '" + key + "'");
  }
  static std::int64_t points(int who) { return cached(who, "角色").integer64("积分"); }
  // A purchase request. The price is what the buyer believes the offer costs and must match the
  // row. Category and page name the search page the server sends back after a successful purchase.
  static std::string buy(const std::string& key, std::int64_t price, const std::string& category = "珍宝_剑",
                         const std::string& page = "1") {
    return "81 0A " + text8(key) + text8(category) + text8(page) + be32(price);
  }

  // Borrowed from online() and not deleted here; set as the last step of SetUp.
  test_support::ProtocolClient* client_ = nullptr;
};

// Of six rows only I1 and P1 are listed: S1 and S2 are sold, M1 is a market offer and O1 belongs
// to another player. The sold rows show up only as the uncollected total in the header, 50000 +
// 70000 = 120000.
TEST_F(TreasureHouse, OwnPageByteForByte) {
  row("I1", id(0), 2, 100000, 0, kTreasureSword);
  row("P1", id(0), 3, 200000, 0, treasure_pet(7, "小黑"), "珍宝_宠物");
  row("S1", id(0), -2, 50000, 50000, kTreasureSword);
  row("S2", id(0), -3, 70000, 70000, treasure_pet(8, "小白"));
  row("M1", id(0), 1, 30000, 0, kTreasureSword);
  row("O1", id(1), 2, 30000, 0, kTreasureSword);
  auto packets = replies(*client_, "81 00");
  ASSERT_EQ(packets.size(), 1u);
  // The expected bytes of one listed offer. Name, key and price vary, the price appears twice, and
  // the rest is the same for an item and a pet.
  auto entry = [&](const std::string& name, const std::string& key, int price) {
    return text8(name) + text8(key) + be32(price) + "00 00 00 01 5D 80 74 E3 5D 8F F2 83 00 00 00 00 00 02 7B 7D 00 02" +
           be32(price) + "00 00 00 00 02 00 00 00 00 00 00";
  };
  // Both sides go through squash because the pieces are joined with uneven spacing. The pet
  // appears as 玄武, its 原名, not as 小黑.
  EXPECT_EQ(squash(payload(packets[0])), squash("81 01 00 00 " + text8("120000") + "00 10 00 02 " +
                                                entry("青岚剑", "I1", 100000) + entry("玄武", "P1", 200000)));
}

TEST_F(TreasureHouse, SearchPagesKindsAndNames) {
  // Prices run from 10001 to 10008, so after subtracting 10000 each shown price is the row's own
  // number and the order of the page can be read off directly.
  for (int n = 1; n <= 8; ++n) row("K" + std::to_string(n), id(1), 2, 10000 + n, 0, kTreasureSword);
  // This row and the next two share the category but must not be shown: a record that does not
  // parse, a pet outside a 宠物 category, and a market offer. If one slipped in, its 0 would appear
  // among the prices.
  row("KX", id(1), 2, 10000, 0, "not json");
  row("KP", id(1), 3, 10000, 0, treasure_pet(9, "小黑"));
  row("KM", id(1), 1, 10000, 0, kTreasureSword);
  row("Q1", id(1), 3, 50000, 0, treasure_pet(9, "小黑"), "宠物_玄武");
  // The reverse case: an item filed under a pet category, which must stay hidden while the pet Q1
  // is shown.
  row("Q2", id(1), 2, 50000, 0, kTreasureSword, "宠物_玄武");
  // Requests a search page and reduces it to the page count, the page number and each price minus
  // 10000. No reply at all gives {-1}, which cannot be confused with an empty page.
  auto page = [&](const std::string& category, const std::string& text) {
    auto packets = replies(*client_, "81 02 " + text8(category) + text8(text));
    if (packets.empty()) return std::vector<std::int32_t>{-1};
    封包读取类 r(packets.at(0));
    // The reader starts at the front of the packet; these twelve bytes end with the command 81 03,
    // and the three short integers follow.
    r.跳过(12);
    // Elements of a braced list are evaluated left to right, so the page count is read before the
    // page number.
    std::vector<std::int32_t> out{r.读短整数(), r.读短整数()};
    const std::int32_t count = r.读短整数();
    for (int i = 0; i < count; ++i) {
      r.读文本();
      r.读文本_短长度();
      out.push_back(r.读整数() - 10000);
      // Skips the 25 bytes between an entry's price and the next entry. The sum mirrors the field
      // widths in the full packet checked below; if the layout changes, every later read shifts.
      r.跳过(2 + 4 + 4 + 4 + 1 + 3 + 7);
    }
    // The category follows the last entry, so a match also shows that the skips above added up.
    EXPECT_EQ(r.读文本(), category);
    return out;
  };
  struct Case {
    const char* what;
    std::string category, text;
    std::vector<std::int32_t> shown;  // pages, page, prices − 10000
  };
  const Case cases[] = {
      {"eight matches: two pages", "珍宝_剑", "1", {2, 1, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"page 2 is empty", "珍宝_剑", "2;x", {2, 2}},
      {"page 0 shows page 1", "珍宝_剑", "0", {2, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"pets only under 宠物", "宠物_玄武", "1", {1, 1, 40000}},
      {"nothing", "珍宝_无", "1", {1, 1}},
      {"an empty page text", "珍宝_剑", "", {-1}},
  };
  // Eight matches fill page 1 and still report two pages, the second empty; one match or none
  // reports one page. Page 0 shows the entries of page 1 but echoes 0, and an empty page text gets
  // no answer.
  for (const Case& c : cases) EXPECT_EQ(page(c.category, c.text), c.shown) << c.what;

  // One complete packet, to pin the bytes the reader above skips. Here the pet carries its given
  // name.
  auto packets = replies(*client_, "81 02 " + text8("宠物_玄武") + text8("1"));
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(squash(payload(packets[0])),
            squash("81 03 00 01 00 01 00 01 " + text8("小黑") + "00 02 51 31" + be32(50000) +
                   "00 02 5D 80 9E F1 5D 80 9E F1 00 00 00 00 00 02 7B 7D 00 00 00 00 00 00 00" + text8("宠物_玄武") +
                   "00 02"));
}

// An item offer answers with the item record B030 and a pet offer with 8113. A market offer, a
// sold one and an unknown key all stay silent.
TEST_F(TreasureHouse, OfferViewAndClosedListing) {
  row("V1", id(1), 2, 30000, 0, kTreasureSword);
  row("V2", id(1), 3, 30000, 0, treasure_pet(9, "小黑"));
  row("V3", id(1), 1, 30000, 0, kTreasureSword);
  row("V4", id(1), -2, 30000, 30000, kTreasureSword);
  auto view = [&](const std::string& key) { return replies_described(*client_, "81 12 " + text8(key)); };
  EXPECT_EQ(view("V1"), std::vector<std::string>{"B030"});
  EXPECT_EQ(view("V2"), std::vector<std::string>{"8113"});
  EXPECT_EQ(view("V3"), std::vector<std::string>{}) << "a market offer";
  EXPECT_EQ(view("V4"), std::vector<std::string>{}) << "sold";
  EXPECT_EQ(view("V9"), std::vector<std::string>{});
  // The item record: its key, 02, the time, then 00 and the item's fields.
  at(2026, 5, 1, 12, 0, 0);
  auto packets = replies(*client_, "81 12 " + text8("V1"));
  ASSERT_EQ(packets.size(), 1u);
  // 02 56 31 is the key V1 behind its length byte. The clock was set beforehand, so the timestamp
  // here equals the one the server writes.
  const std::string head = "B0 30 02 56 31 02 " + be32(取时间戳()) + " 00";
  // Only the front is compared; the item's fields after it are left open.
  EXPECT_EQ(payload(packets[0]).substr(0, head.size()), head);

  // Listing is refused with the switch on and off, only the tip differs. The count afterwards
  // confirms that neither request created a row.
  for (int on : {1, 0}) {
    交易开关 = on;
    EXPECT_EQ(send("81 04"), std::vector<std::string>{on ? "1FE5 #R珍宝临时关闭，开启时间等待公告" : "1FE5 GM没有开启珍宝!!"});
  }
  EXPECT_EQ(sql_->query("SELECT COUNT(*) FROM `集市` WHERE gid = " + std::to_string(id(0))),
            (std::vector<std::vector<std::string>>{{"0"}}));
}

// Both price limits are inclusive: 9999 and 20,000,001 are refused, 10000 and 20,000,000 pass.
// Setting the same price again also succeeds. Sold offers, market offers and another player's
// offers get no reply.
TEST_F(TreasureHouse, PriceChange) {
  row("P1", id(0), 2, 100000, 0, kTreasureSword);
  row("P2", id(0), -2, 30000, 30000, kTreasureSword);
  row("P3", id(0), 1, 30000, 0, kTreasureSword);
  row("O1", id(1), 2, 100000, 0, kTreasureSword);
  auto change = [](const std::string& key, std::int64_t price) { return "81 1C " + text8(key) + be32(price); };
  const char* kPriceTip = "1FE5 价格不能小于#R10000#n或者大于#R2000万#n";
  struct Case {
    std::string request;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {change("P1", 9999), {kPriceTip}},
      {change("P1", 20'000'001), {kPriceTip}},
      {change("P1", 10000), {"1FE5 改价成功", "8101"}},
      {change("P1", 20'000'000), {"1FE5 改价成功", "8101"}},
      {change("P1", 20'000'000), {"1FE5 改价成功", "8101"}},
      {change("P2", 10000), {}},
      {change("P3", 10000), {}},
      {change("O1", 10000), {}},
  };
  // The cases run in order on the same rows, so P1 ends at 20,000,000, which the total further
  // down depends on.
  for (const Case& c : cases) EXPECT_EQ(send(c.request), c.replies) << c.request;
  EXPECT_EQ(sql_->query("SELECT `价格` FROM `集市` WHERE `唯一` IN ('P1','P2','P3','O1') ORDER BY seq"),
            (std::vector<std::vector<std::string>>{{"20000000"}, {"30000"}, {"30000"}, {"100000"}}));

  // On sale and uncollected: 1,990,000,000 with the offer's own old price counted.
  row("BIG", id(0), -3, 1'969'970'000, 1'969'970'000, kTreasureSword);
  EXPECT_EQ(send(change("P1", 10'000'001)), std::vector<std::string>{"1FE5 摊位总价不能大于20亿"});
  EXPECT_EQ(send(change("P1", 10'000'000)), (std::vector<std::string>{"1FE5 改价成功", "8101"}));
}

TEST_F(TreasureHouse, WithdrawalGivesTheItemOrPetOnce) {
  row("W1", id(0), 2, 100000, 0, kTreasureSword);
  // Intimacy 321 and limit -123456 are unlike any default, so a withdrawal that reset them would
  // show.
  row("W2", id(0), 3, 100000, 0, treasure_pet(77, "小黑", 321, -123456));
  row("W3", id(0), -2, 100000, 100000, kTreasureSword);
  row("W4", id(1), 2, 100000, 0, kTreasureSword);
  row("W5", id(0), 1, 100000, 0, kTreasureSword);
  EXPECT_EQ(send("81 08 " + text8("W1")), (std::vector<std::string>{"FFF5", "8101"}));
  EXPECT_EQ(cached(id(0), "背包").text("//42.0.1"), "青岚剑");
  const auto withdrawn = send("81 08 " + text8("W2"));
  ASSERT_FALSE(withdrawn.empty());
  EXPECT_EQ(withdrawn.back(), "8101");
  // Only the closing 8101 has a fixed place; the pet packets are looked up wherever they occur.
  EXPECT_NE(std::find(withdrawn.begin(), withdrawn.end(), "FFE3"), withdrawn.end());
  EXPECT_NE(std::find(withdrawn.begin(), withdrawn.end(), "A004"), withdrawn.end());
  const 配置表 pets = cached(id(0), "宠物");
  EXPECT_EQ(pets.integer("//77.位置"), 1);
  EXPECT_EQ(pets.integer("//77.亲密"), 321) << "a withdrawn pet keeps its intimacy";
  EXPECT_EQ(pets.integer("//77.限制"), -123456);
  // Asks for every key, including the two already withdrawn. W1 and W2 are gone, W3 is sold, W4 is
  // another player's and W5 is a market offer, so all five stay silent and the last three rows
  // remain.
  for (const char* key : {"W1", "W2", "W3", "W4", "W5"}) {
    EXPECT_EQ(send("81 08 " + text8(key)), std::vector<std::string>{}) << key;
  }
  EXPECT_EQ(sql_->query("SELECT `唯一` FROM `集市` WHERE `唯一` LIKE 'W%' ORDER BY seq"),
            (std::vector<std::vector<std::string>>{{"W3"}, {"W4"}, {"W5"}}));
}

TEST_F(TreasureHouse, WithdrawalWithNoRoomKeepsTheOffer) {
  std::string bag = "{";
  // Fills slots 41 to 165, all 125 of them, so no slot is left for the sword.
  for (int slot = 41; slot <= 165; ++slot) bag += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + kTreasureSword;
  cache(id(0), "背包", bag + "}");
  cache(id(0), "宠物", carried_pets(8));
  row("W1", id(0), 2, 100000, 0, kTreasureSword);
  row("W2", id(0), 3, 100000, 0, treasure_pet(77, "小黑"));
  EXPECT_EQ(send("81 08 " + text8("W1")), std::vector<std::string>{"1FE5 背包不足!"});
  EXPECT_EQ(send("81 08 " + text8("W2")), std::vector<std::string>{"1FE5 携带上限!"});
  // A refused withdrawal must leave the offer in place, otherwise the item or pet would be lost.
  EXPECT_EQ(sql_->query("SELECT COUNT(*) FROM `集市` WHERE gid = " + std::to_string(id(0))),
            (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(TreasureHouse, PurchaseRefusalsChangeNothing) {
  row("B1", id(1), 2, 30000, 0, kTreasureSword);
  row("B2", id(1), -2, 30000, 30000, kTreasureSword);
  row("B3", id(1), 1, 30000, 0, kTreasureSword);
  row("B4", id(1), 2, 30000, 0, "not json");
  row("B5", id(1), 3, 30000, 0, treasure_pet(9, "小黑"), "宠物_玄武");
  struct Case {
    const char* what;
    // Extra setup for a case, run after the common reset; null when the reset state is enough.
    std::function<void()> prepare;
    std::string request;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {"price one below", nullptr, buy("B1", 29999), {}},
      {"price zero", nullptr, buy("B9", 0), {}},
      {"price negative", nullptr, buy("B1", -30000), {}},
      {"sold", nullptr, buy("B2", 30000), {}},
      {"too few points", [this] { character(id(0), R"("积分":29999)"); }, buy("B1", 30000), {"1FE5 积分不足"}},
      {"a market offer", nullptr, buy("B3", 30000), {"1FE5 该商品不可购买"}},
      {"a broken record", nullptr, buy("B4", 30000), {"1FE5 读取商品数据失败!"}},
      {"pets full", [this] { cache(id(0), "宠物", carried_pets(8)); }, buy("B5", 30000, "宠物_玄武"), {"1FE5 携带上限!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts again from 100000 积分 and no pets, so one case's setup cannot decide the
    // next one's result.
    character(id(0), R"("积分":100000)");
    cache(id(0), "宠物", "{}");
    if (c.prepare) c.prepare();
    // Taken after prepare, which may itself change the points: the poor buyer is compared with
    // 29999, not 100000.
    const std::int64_t before = points(id(0));
    EXPECT_EQ(send(c.request), c.replies);
    EXPECT_EQ(points(id(0)), before);
  }
  // The types in insertion order are those inserted above, so no refusal marked an offer as sold.
  EXPECT_EQ(sql_->query("SELECT `类型` FROM `集市` WHERE `唯一` LIKE 'B%' ORDER BY seq"),
            (std::vector<std::vector<std::string>>{{"2"}, {"-2"}, {"1"}, {"2"}, {"3"}}));
}

// The boundary of the points check: 30000 held against a price of 30000 is enough and leaves 0.
TEST_F(TreasureHouse, PurchaseOfAnItemWithExactlyThePrice) {
  character(id(0), R"("积分":30000)");
  row("B1", id(1), 2, 30000, 0, kTreasureSword);
  // One batch (the item's slot, the panel, the tip), then the search page, then the own page.
  EXPECT_EQ(send(buy("B1", 30000)),
            (std::vector<std::string>{"FFF5", "FFF7 panel", "5001 购买成功!", "8103", "8101"}));
  EXPECT_EQ(points(id(0)), 0);
  EXPECT_EQ(cached(id(0), "背包").text("//42.0.1"), "青岚剑");
  // A sold offer is not deleted. Its type turns negative and 获利 takes the price, which is what the
  // seller later collects.
  EXPECT_EQ(state("B1"), (std::vector<std::vector<std::string>>{{"-2", "30000", "30000"}}));
  // The points are refilled so that the silence comes from the offer being sold; a buyer short of
  // points would get the 积分不足 tip instead.
  character(id(0), R"("积分":100000)");
  EXPECT_EQ(send(buy("B1", 30000)), std::vector<std::string>{}) << "a replay changes nothing";
  EXPECT_EQ(points(id(0)), 100000);
}

// The page the buyer looks at goes out before its own page is read, even when the
// search has far more rows to read and the two reads could run side by side.
TEST_F(TreasureHouse, AfterAPurchaseTheSearchPageComesBeforeTheOwnPage) {
  // Without worker threads the two page reads could not overlap, and the order would not be put to
  // the test.
  ASSERT_TRUE(core::线程池().创建(2, 2));
  // Stops the pool on every way out of the test, including the early return of a failed ASSERT.
  struct PoolStop {
    ~PoolStop() { core::线程池().停止(0); }
  } pool_stop;
  character(id(0), R"("积分":30000)");
  row("B1", id(1), 2, 30000, 0, kTreasureSword, "珍宝_多");
  // MariaDB's sequence table seq_1_to_4000 yields 4000 rows in one statement, keyed Z1 to Z4000.
  // They make the search read much slower than the own page's, so a wrong order would have a
  // chance to appear.
  ASSERT_TRUE(sql_->exec("INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `获利`, `属性`) SELECT CONCAT('Z', seq), "
                         "'珍宝_多', " + std::to_string(id(1)) + ", 2, 10000, 0, '" + kTreasureSword +
                         "' FROM seq_1_to_4000"))
      << sql_->error();
  {
    // Two idle connections: neither read waits for one to open.
    core::DbLease first = 游戏库连接池().acquire();
    core::DbLease second = 游戏库连接池().acquire();
  }
  const auto replies = send(buy("B1", 30000, "珍宝_多"));
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(replies.end() - 2, replies.end()), (std::vector<std::string>{"8103", "8101"}));
}

TEST_F(TreasureHouse, PurchaseOfAPetTakesANewIdAndATimeLimit) {
  at(2026, 5, 1, 12, 0, 0);
  const std::int32_t now = 取时间戳();
  // The buyer's own pet 9 already: the bought one gets another ID, and the next place.
  cache(id(0), "宠物", R"({"9":{"ID":9,"位置":1}})");
  // The seller is id(0), the buyer itself, so the collection at the end pays the same account:
  // 100000 - 30000 = 70000, then back to 100000.
  row("B5", id(0), 3, 30000, 0, treasure_pet(9, "小黑"), "宠物_玄武");
  const auto replies = send(buy("B5", 30000, "宠物_玄武"));
  ASSERT_GE(replies.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(replies.end() - 4, replies.end()),
            (std::vector<std::string>{"FFF7 panel", "5001 购买成功!", "8103", "8101"}));
  EXPECT_NE(std::find(replies.begin(), replies.end(), "FFE3"), replies.end());
  EXPECT_EQ(std::count(replies.begin(), replies.end(), "A004"), 1) << "the new-pet effect plays once";
  const 配置表 pets = cached(id(0), "宠物");
  ASSERT_EQ(pets.size(), 2u);
  EXPECT_EQ(pets.integer("//9.位置"), 1) << "the held pet stays";
  // Pet 9 was in the document first, so the bought pet is the last member.
  const std::string bought = pets.member_names().back();
  EXPECT_NE(bought, "9");
  EXPECT_EQ(pets.integer("//" + bought + ".ID"), std::stoi(bought));
  EXPECT_EQ(pets.integer("//" + bought + ".位置"), 2);
  // The stored record had intimacy 500; unlike a withdrawal, a purchase starts it again at 0.
  EXPECT_EQ(pets.integer("//" + bought + ".亲密"), 0);
  // Ten days of 86400 seconds from the purchase, stored as a negative timestamp. The comparison is
  // exact only because the clock was set at the top of the test.
  EXPECT_EQ(pets.integer("//" + bought + ".限制"), -(now + 10 * 86400));
  EXPECT_EQ(points(id(0)), 70000);
  // One's own offer: the seller collects the price back.
  EXPECT_EQ(send("81 0D"), (std::vector<std::string>{"FFF7 panel", "5001 提款成功!", "8101"}));
  EXPECT_EQ(points(id(0)), 100000);
}

// Sold rows are taken in order until one does not fit under 2,000,000,000. C1 brings 1,950,000,000
// to 1,980,000,000 and C3 would make 2,010,000,000, so collection stops there. C4 would land
// exactly on the cap but comes after C3 and stays too. C2 is still on sale.
TEST_F(TreasureHouse, CollectionStopsBelowTheCap) {
  character(id(0), R"("积分":1950000000)");
  row("C1", id(0), -2, 30'000'000, 30'000'000, kTreasureSword);
  row("C2", id(0), 2, 30'000'000, 0, kTreasureSword);
  row("C3", id(0), -3, 30'000'000, 30'000'000, kTreasureSword);
  row("C4", id(0), -2, 20'000'000, 20'000'000, kTreasureSword);
  EXPECT_EQ(send("81 0D"), (std::vector<std::string>{"FFF7 panel", "5001 提款成功!", "8101"}));
  EXPECT_EQ(points(id(0)), 1'980'000'000);
  EXPECT_EQ(sql_->query("SELECT `唯一` FROM `集市` WHERE gid = " + std::to_string(id(0)) + " ORDER BY seq"),
            (std::vector<std::vector<std::string>>{{"C2"}, {"C3"}, {"C4"}}))
      << "what does not fit stays for later";
  // Leaves only the unsold C2, showing that an offer still on sale gives nothing to collect.
  sql_->exec("DELETE FROM `集市` WHERE `类型` < 0 AND gid = " + std::to_string(id(0)));
  EXPECT_EQ(send("81 0D"), std::vector<std::string>{}) << "nothing sold";
}

// 积分 granted while a collection is under way is counted at the settle: what no longer
// fits stays in the treasure house as a sold row, nothing is cut at the cap.
TEST_F(TreasureHouse, ACollectionSettlesAgainstTheRoomAtTheSettle) {
  using namespace std::chrono_literals;
  // Exactly 100 below the cap, so when the collection starts both rows, 60 + 40, still fit.
  character(id(0), R"("积分":1999999900)");
  row("C1", id(0), -2, 60, 60, kTreasureSword);
  row("C2", id(0), -3, 40, 40, kTreasureSword);
  const net::ConnectionId connection = connection_of(id(0));
  std::vector<std::string> got;
  {
    // Holds the game database back so the collection stays unfinished until resume(), leaving a
    // window for the grant.
    test_support::StalledGameDatabase database(settings_);
    ASSERT_TRUE(database.ok());
    ASSERT_TRUE(client_->send_packet_hex("81 0D"));
    // The grant must come after the collection has begun; granted earlier, it would simply reduce
    // the room seen at the start.
    ASSERT_TRUE(test_support::eventually([] { return economy::进行中交易数() == 1; }));
    logic([&] { 获得积分(connection, 30, "测试"); });
    database.resume();
    got = described(replies_to(*client_));
    ASSERT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  }
  // The grant's tip comes first because it happens while the collection is still held up. The tip
  // about the remainder precedes the usual success replies.
  EXPECT_EQ(got, (std::vector<std::string>{"5001 你获得了#R30积分", "FFF7 panel", "1FE5 积分已达上限，存不下的部分留在珍宝阁上",
                                           "FFF7 panel", "5001 提款成功!", "8101"}));
  // The grant makes 1,999,999,930, leaving room for 70 of the 100 collected. The other 30 return
  // as a single row of type -2, although one of the two sources was a sold pet.
  EXPECT_EQ(points(id(0)), 2'000'000'000);
  EXPECT_EQ(sql_->query("SELECT `类型`, `获利` FROM `集市` WHERE gid = " + std::to_string(id(0))),
            (std::vector<std::vector<std::string>>{{"-2", "30"}}))
      << "100 collected, 70 fitted";
  // The pending amount must be gone from the character document after the settle, or it could be
  // counted a second time.
  EXPECT_FALSE(cached(id(0), "角色").has("珍宝待收"));

  // With room again, a later collection takes what stayed.
  character(id(0), R"("积分":0)");
  EXPECT_EQ(send("81 0D"), (std::vector<std::string>{"FFF7 panel", "5001 提款成功!", "8101"}));
  EXPECT_EQ(points(id(0)), 30);
  EXPECT_TRUE(sql_->query("SELECT 1 FROM `集市` WHERE gid = " + std::to_string(id(0))).empty());
}

TEST_F(TreasureHouse, TwoBuyersOneOffer) {
  character(id(1), R"("积分":100000)");
  cache(id(1), "背包", "{}");
  cache(id(1), "宠物", "{}");
  test_support::ProtocolClient& other = online(id(1));
  // The seller is a third player, so neither buyer's balance mixes a payment with a sale.
  row("R1", id(2), 2, 30000, 0, kTreasureSword);
  const std::string request = buy("R1", 30000);
  economy_test::send_at_once(*client_, other, request, kMarkerReply);
  ASSERT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  // Either buyer may win the race, so the checks use sums over both: 170000 points must remain
  // whoever paid.
  EXPECT_EQ(points(id(0)) + points(id(1)), 200000 - 30000) << "one payment";
  // The first buyer's bag already held one stack and the second's was empty, so a total of two
  // entries means one sword was handed out.
  EXPECT_EQ(cached(id(0), "背包").size() + cached(id(1), "背包").size(), 1u + 1u) << "one sword";
  EXPECT_EQ(state("R1"), (std::vector<std::vector<std::string>>{{"-2", "30000", "30000"}}));
}

}  // namespace
