// The own stall over the real socket: listing (40C6), the stall view (F908 40015, C01B),
// price change (811E), withdrawal (40016) and collection (40022), with real rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/grants.h"
#include "character/request_fixture.h"
#include "core/config.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "economy/trade_step.h"
#include "support/concurrency.h"
#include "support/sample_data.h"
#include "support/stalled_database.h"
#include "support/wait_limits.h"
#include "item_stacks.h"

namespace {

using economy_test::item_stack;

// A weapon of kind 1, level 70, as a bag slot holds it.
const std::string kSword = R"({"0":{"1":"青岚剑","31":1,"44":1,"74":1,"202":1,"203":1,"205":70,"270":0}})";

// The tests rest on this starting state: id(0) is online with 100000 in the purse, five horns in
// slot 41, a sword in 42 and one bound horn in 43. Horn counts therefore start from 6.
class MarketStall : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be checked here before the tables and rows are touched.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
    // The switch is a global that outlives the test, which is why TearDown puts it back to 0.
    交易开关 = 1;
    stored_row(id(0));
    stored_row(id(1));
    character(id(0), R"("游戏币":100000,"仓库币":0)");
    cache(id(0), "背包",
          R"({"41":)" + item_stack("喇叭", 5) + R"(,"42":)" + kSword + R"(,"43":)" + item_stack("喇叭", 1, 2) + "}");
    client_ = &online(id(0));
  }
  void TearDown() override {
    交易开关 = 0;
    RequestTest::TearDown();
  }
  // Runs in the middle of a test as well, between refusal cases, so it removes rows by id range
  // and not by key. An offer inserted for an id outside id(0) to id(7) would stay behind for later
  // tests.
  void clear() override {
    RequestTest::clear();
    sql_->exec("DELETE FROM `集市` WHERE gid BETWEEN " + std::to_string(id(0)) + " AND " + std::to_string(id(7)));
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` BETWEEN " + std::to_string(id(0)) + " AND " +
               std::to_string(id(7)));
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }
  // Waits for the trades to finish after reading the replies, so a test can look at the rows, the
  // purse and the bag straight away. On a timeout the expectation fails but the replies are still
  // returned.
  std::vector<std::string> send(const std::string& payload) {
    auto out = replies_described(*client_, payload);
    EXPECT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
    return out;
  }
  // The price is 64 bits wide here so that out-of-range and negative prices can be written
  // plainly. The defaults, kind 1 and one unit, are the only combination the listing tests see
  // accepted.
  static std::string listing(int slot, std::int64_t price, int kind = 1, int count = 1) {
    return "40 C6 " + be32(slot) + be32(price) + be32(kind) + be16(count);
  }
  // Puts an offer straight into the table, so no fee is charged and no item leaves a bag. In 类型, 1
  // is on sale and 0 is sold, with 获利 the money waiting for the seller. The item text goes into
  // the SQL unescaped and must hold no single quote. A failed insert ends only this helper, not
  // the calling test.
  void row(const std::string& key, int gid, int type, int price, int profit, const std::string& item, int formula = 0) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `获利`, `属性`, `公式`) VALUES ('" +
                           key + "', '其他道具_喇叭', " + std::to_string(gid) + ", " + std::to_string(type) + ", " +
                           std::to_string(price) + ", " + std::to_string(profit) + ", '" + item + "', " +
                           std::to_string(formula) + ")"))
        << sql_->error();
  }
  // Reads the offers of id(0) alone. Tests pick columns by position: 0 the key, 1 the 索引, 2 the
  // 类型, 3 the price, 4 the 获利, 5 the unit count inside the item, 6 the 公式. Adding a column in the
  // middle would shift them.
  std::vector<std::vector<std::string>> rows() {
    return sql_->query("SELECT `唯一`, `索引`, `类型`, `价格`, `获利`, JSON_VALUE(`属性`, '$.0.203'), `公式` FROM `集市` "
                       "WHERE gid = " + std::to_string(id(0)) + " ORDER BY seq");
  }
  // Reads the purse from the cached character, not from the database.
  static std::int64_t money(int who) { return cached(who, "角色").integer64("游戏币"); }

  // Not owned: it points at the client that online() hands out by reference in SetUp.
  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(MarketStall, ListingRefusalsChangeNothing) {
  // A null prepare means the default state is used as it is. An empty reply list is a check too:
  // the request must be refused without a word.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string request;
    std::vector<std::string> replies;
  };
  // The limits are tried one step outside. 9999 is one below the lowest price, 1999990001 + 10000
  // makes 2000000001, one over the stall's cap, and 999 is one short of the 1000 fee for a price
  // of 10000.
  const Case cases[] = {
      {"switch off", [] { 交易开关 = 0; }, listing(41, 10000), {"1FE5 GM没有开启集市!!"}},
      {"price too low", nullptr, listing(41, 9999), {"1FE5 价格只能10000-2000000000!"}},
      {"price negative", nullptr, listing(41, -10000), {"1FE5 价格只能10000-2000000000!"}},
      {"two units", nullptr, listing(41, 10000, 1, 2), {"1FE5 不可叠加上架!"}},
      {"stall total over the cap",
       [this] { row("BIG", id(0), 1, 1'999'990'001, 0, "{}"); }, listing(41, 10000),
       {"1FE5 摊位总价不能大于20亿"}},
      {"money below the fee", [this] { character(id(0), R"("游戏币":999)"); }, listing(41, 10000),
       {"1FE5 你的金币不够支付摆摊费用的!"}},
      {"kind not 1", nullptr, listing(41, 10000, 2), {}},
      {"empty slot", nullptr, listing(44, 10000), {}},
      {"bound item", nullptr, listing(43, 10000), {}},
      {"worn equipment", nullptr, listing(1, 10000), {}},
      {"warehouse", nullptr, listing(201, 10000), {}},
      {"sixteen on sale",
       [this] {
         // Sixteen offers of 10000 total only 160000, far below the cap on the sum, so it is the
         // number of offers that refuses the next one.
         for (int n = 0; n < 16; ++n) row("S" + std::to_string(n), id(0), 1, 10000, 0, "{}");
       },
       listing(41, 10000), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from scratch, since an earlier one may have left rows, an emptier purse or
    // the switch off.
    clear();
    character(id(0), R"("游戏币":100000)");
    cache(id(0), "背包", R"({"41":)" + item_stack("喇叭", 5) + R"(,"43":)" + item_stack("喇叭", 1, 2) + "}");
    交易开关 = 1;
    // Comes after the defaults so that it can override them, and before the snapshots so that its
    // own rows and purse count as the state that must not change.
    if (c.prepare) c.prepare();
    const auto before_rows = rows();
    const std::int64_t before_money = money(id(0));
    EXPECT_EQ(send(c.request), c.replies);
    EXPECT_EQ(money(id(0)), before_money);
    EXPECT_EQ(bag_units(id(0), "喇叭"), 6);
    EXPECT_EQ(rows(), before_rows);
  }
}

TEST_F(MarketStall, ListingTakesOneUnitAndTheFee) {
  // The clock is set to a known time so that the end of the sword's display period can be compared
  // exactly.
  at(2026, 5, 1, 12, 0, 0);
  const std::int32_t now = 取时间戳();
  // The fee is a tenth of the price: 10000 costs 1000, which leaves 99000.
  EXPECT_EQ(send(listing(41, 10000)),
            (std::vector<std::string>{"FFF7 001B03=99000", "FFF5", "5001 集市上架成功!", "C01B"}));
  EXPECT_EQ(bag_units(id(0), "喇叭"), 5) << "four left in the stack, plus the bound one";
  // The fee is held at 3000 from a price of 30000 up.
  EXPECT_EQ(send(listing(42, 50000)).back(), "C01B");
  // A tenth of 50000 would be 5000, but the fee stops at 3000, so 100000 - 1000 - 3000 = 96000.
  EXPECT_EQ(money(id(0)), 96000);
  // The sword was a single unit, so its slot disappears from the bag and is not kept with a count
  // of zero.
  EXPECT_FALSE(cached(id(0), "背包").has("42"));
  const auto listed = rows();
  ASSERT_EQ(listed.size(), 2u);
  // The comparison starts at the second column because the key is made when the offer is listed
  // and can't be known here.
  EXPECT_EQ(std::vector<std::string>(listed[0].begin() + 1, listed[0].end()),
            (std::vector<std::string>{"其他道具_喇叭", "1", "10000", "0", "1", "0"}));
  // Unlike the horn, whose 公式 is 0, a piece of equipment gets an end time 7200 after the moment of
  // listing.
  EXPECT_EQ(std::vector<std::string>(listed[1].begin() + 1, listed[1].end()),
            (std::vector<std::string>{"装备_枪_70", "1", "50000", "0", "1", std::to_string(now + 7200)}));
}

// A 超…卡 card leaves the card bag: the player gets the card list and the bag list again
// before the listing's batch.
TEST_F(MarketStall, ACardListingResendsTheCardAndBagListsFirst) {
  test_support::SamplePetTables pets;
  const std::string card = R"({"0":{"1":"超级玄武卡","40":5306,"31":1,"74":6,"202":2003,"203":1,"205":1,"270":0}})";
  cache(id(0), "背包", R"({"41":)" + item_stack("喇叭", 5) + R"(,"2002":)" + card + "}");
  // The card list (F0ED) and the bag list (one FFF5 for the horns), then the batch with the
  // emptied card slot (F0ED).
  EXPECT_EQ(send(listing(2002, 10000)), (std::vector<std::string>{"F0ED", "FFF5", "FFF7 001B03=99000", "F0ED",
                                                                   "5001 集市上架成功!", "C01B"}));
  EXPECT_FALSE(cached(id(0), "背包").has("2002"));
  const auto listed = rows();
  ASSERT_EQ(listed.size(), 1u);
  // The offer is filed under the card's group and element, not under the card's own name.
  EXPECT_EQ(listed[0][1], "变身卡_神兽变身卡_水相性");
  EXPECT_EQ(listed[0][6], "0") << "a card has no display period";
}

TEST_F(MarketStall, TwoListingsInOneBatchAreBothMade) {
  // Sent without reading its answer, so the second listing can arrive while the first is still
  // being worked on. The send that follows collects the replies to both.
  ASSERT_TRUE(client_->send_packet_hex(listing(41, 10000)));
  const auto replies = send(listing(41, 20000));
  EXPECT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  const auto listed = rows();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0][3], "10000");
  EXPECT_EQ(listed[1][3], "20000");
  EXPECT_EQ(money(id(0)), 100000 - 1000 - 2000);
  // One unit went with each listing: 6 - 2 = 4, with the bound horn among the four.
  EXPECT_EQ(bag_units(id(0), "喇叭"), 4);
}

TEST_F(MarketStall, StallViewByteForByte) {
  at(2026, 5, 1, 12, 0, 0);
  const std::int32_t now = 取时间戳();
  const std::string horn = item_stack("喇叭", 1);
  // Only A1 and A3 may appear in the view. A2 is sold and T1 has 类型 2, and both belong to the same
  // player, so the view has to choose by 类型 and not just by owner.
  row("A1", id(0), 1, 100000, 0, horn, now + 100);
  row("A2", id(0), 0, 30000, 50000, horn);
  row("A3", id(0), 1, 200000, 0, horn, 0);
  row("T1", id(0), 2, 700, 0, horn);
  auto packets = replies(*client_, f908(40015));
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(net_test::hex(packets[0]),
            "4D 5A 00 00 00 00 00 00 00 1E 80 2B 01 F4 01 F4 00 01 FF FF FF FF 00 04 FF FF FF FF FF FF FF FF FF FF FF FF "
            "FF FF FF FF");
  // Builds one offer as the view sends it. The flag follows the 公式: 00 01 for A1, whose time lies
  // 100 ahead, and 00 00 for A3, which has none.
  auto entry = [&](const std::string& key, int price, const char* flag, int formula) {
    return text8("喇叭") + text8(key) + be32(price) + flag + be32(now) + be32(formula) +
           "00 00 00 00 01 00 00 02 7B 7D 00 02 00 0D 90 38 00 00 00 00 ";
  };
  // The text 50000 in the head is the 获利 of the sold row A2, not its price of 30000. T1's 700
  // isn't added to it.
  std::string expected = "C0 1B 00 02 " + text8("50000") + "00 10 00 1E 00 02 " + entry("A1", 100000, "00 01 ", now + 100) +
                         entry("A3", 200000, "00 00 ", 0);
  // The helpers and the literals space their hex differently, so the spaces are dropped and only
  // the digits are compared.
  auto squash = [](std::string s) {
    std::string out;
    for (char ch : s) {
      if (ch != ' ') out += ch;
    }
    return out;
  };
  EXPECT_EQ(squash(payload(packets[1])), squash(expected));
}

TEST_F(MarketStall, PriceChange) {
  const std::string horn = item_stack("喇叭", 1);
  row("P1", id(0), 1, 100000, 0, horn);
  row("P2", id(0), 0, 30000, 30000, horn);
  row("O1", id(1), 1, 100000, 0, horn);
  row("T1", id(0), 2, 700, 0, horn);
  auto change = [](const std::string& key, std::int64_t price) { return "81 1E " + text8(key) + be32(price); };
  struct Case {
    std::string request;
    std::vector<std::string> replies;
  };
  // The cases share one set of rows and depend on their order: the last needs P1 to stand at 5000
  // from the first. There 1999965001 + 5000 + 30000 = 2000000001, one over the cap, and the 30000
  // is that of a sold row. A change may also go below the 10000 that a new listing requires.
  const Case cases[] = {
      {change("P1", 5000), {"1FE5 改价成功", "C01B"}},
      {change("P1", -1), {}},
      {change("P1", 2'000'000'001), {}},
      {change("P2", 5000), {}},
      {change("O1", 5000), {}},
      {change("T1", 5000), {}},
      // 5000 + 30000 already in the total: the old price still counts.
      {change("P1", 1'999'965'001), {"1FE5 摊位总价不能大于20亿"}},
  };
  for (const Case& c : cases) EXPECT_EQ(send(c.request), c.replies) << c.request;
  // Asks by key because rows() would leave out O1, which belongs to id(1). Only P1 has a new
  // price.
  EXPECT_EQ(sql_->query("SELECT `价格` FROM `集市` WHERE `唯一` IN ('P1','P2','O1','T1') ORDER BY seq"),
            (std::vector<std::vector<std::string>>{{"5000"}, {"30000"}, {"100000"}, {"700"}}));
}

TEST_F(MarketStall, WithdrawalGivesTheUnitBackOnce) {
  row("W1", id(0), 1, 100000, 0, item_stack("喇叭", 1));
  row("W2", id(0), 0, 100000, 100000, item_stack("喇叭", 1));
  row("W3", id(1), 1, 100000, 0, item_stack("喇叭", 1));
  // The unit must come back and the row must go together, or the second request for W1 would give
  // the horn again.
  EXPECT_EQ(send(f908(40016, {"W1"})), (std::vector<std::string>{"FFF5", "C01B"}));
  EXPECT_EQ(cached(id(0), "背包").integer("//41.0.203"), 6) << "stacked onto the five";
  EXPECT_EQ(send(f908(40016, {"W1"})), std::vector<std::string>{}) << "a replay gives nothing";
  EXPECT_EQ(send(f908(40016, {"W2"})), std::vector<std::string>{}) << "a sold row";
  EXPECT_EQ(send(f908(40016, {"W3"})), std::vector<std::string>{}) << "another's row";
  EXPECT_EQ(bag_units(id(0), "喇叭"), 7);
  // W1 is gone, while the sold row and the other player's row are still there.
  EXPECT_EQ(sql_->query("SELECT `唯一` FROM `集市` WHERE `唯一` IN ('W1','W2','W3') ORDER BY seq").size(), 2u);
}

TEST_F(MarketStall, WithdrawalWithAFullBagKeepsTheOffer) {
  std::string bag = "{";
  // Fills every bag slot from 41 to 165, 125 in all, with a sword, so another sword finds no
  // place.
  for (int slot = 41; slot <= 165; ++slot) bag += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + kSword;
  cache(id(0), "背包", bag + "}");
  row("W1", id(0), 1, 100000, 0, kSword);
  EXPECT_EQ(send(f908(40016, {"W1"})), std::vector<std::string>{});
  // The refusal is silent, and the row has to survive it, since it is the only place the sword
  // still exists.
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(MarketStall, CollectionOverTheCapGoesToTheWarehouse) {
  // The cap is 2000000000 for each store, so the purse has room for 100 and the warehouse for 50.
  character(id(0), R"("游戏币":1999999900,"仓库币":1999999950)");
  const std::string horn = item_stack("喇叭", 1);
  row("C1", id(0), 0, 100, 100, horn);
  row("C2", id(0), 1, 100, 0, horn);
  row("C3", id(0), 0, 40, 40, horn);
  row("C4", id(0), 0, 20, 20, horn);
  // 150 of room: C1 and C3 fit, C4 would pass it and stays.
  EXPECT_EQ(send(f908(40022)),
            (std::vector<std::string>{"1FE5 携带游戏币已达上限，多出部分已存入仓库", "FFF7 panel",
                                      "5001 提款成功!", "C01B"}));
  // C1 and C3 bring 140: 100 fills the purse and the other 40 takes the warehouse to 1999999990.
  // C4 is left whole although 10 would still fit.
  EXPECT_EQ(money(id(0)), 2'000'000'000);
  EXPECT_EQ(cached(id(0), "角色").integer64("仓库币"), 1'999'999'990);
  EXPECT_EQ(sql_->query("SELECT `唯一` FROM `集市` WHERE gid = " + std::to_string(id(0)) + " ORDER BY seq"),
            (std::vector<std::vector<std::string>>{{"C2"}, {"C4"}}));
  // With both stores empty the cap can't be the reason for silence. Only C2 remains, and it is
  // still on sale.
  character(id(0), R"("游戏币":0,"仓库币":0)");
  sql_->exec("DELETE FROM `集市` WHERE `唯一` = 'C4'");
  EXPECT_EQ(send(f908(40022)), std::vector<std::string>{}) << "nothing sold: no reply";
}

// 游戏币 paid while a collection is under way (a battle's, say) is counted at the settle:
// what no longer fits in the purse or the warehouse stays on the stall, nothing is cut.
TEST_F(MarketStall, ACollectionSettlesAgainstTheRoomAtTheSettle) {
  using namespace std::chrono_literals;
  character(id(0), R"("游戏币":1999999900,"仓库币":1999999950)");
  const std::string horn = item_stack("喇叭", 1);
  row("C1", id(0), 0, 100, 100, horn);
  row("C3", id(0), 0, 40, 40, horn);
  const net::ConnectionId connection = connection_of(id(0));
  std::vector<std::string> got;
  {
    // Holds the database so that the collection stays in flight until resume(), which gives the
    // payment below a sure place in the middle.
    test_support::StalledGameDatabase database(settings_);
    ASSERT_TRUE(database.ok());
    ASSERT_TRUE(client_->send_packet_hex(f908(40022)));
    // The payment must come after the collection has begun. Paid earlier, it would just be part of
    // the starting purse and the case would not arise.
    ASSERT_TRUE(test_support::eventually([] { return economy::进行中交易数() == 1; }));
    // This 100 takes all the room the purse had, so of the 140 being collected only the
    // warehouse's 50 can be placed.
    logic([&] { 获得游戏币(connection, 100); });
    database.resume();
    got = described(replies_to(*client_));
    ASSERT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"FFF7 001B03=2000000000", "1FE5 携带游戏币与仓库币已达上限，存不下的部分留在摊位上",
                                           "FFF7 panel", "5001 提款成功!", "C01B"}));
  EXPECT_EQ(money(id(0)), 2'000'000'000);
  EXPECT_EQ(cached(id(0), "角色").integer64("仓库币"), 2'000'000'000);
  // C1 and C3 are down to one sold row holding the 90 that found no room, ready for a later
  // collection.
  EXPECT_EQ(sql_->query("SELECT `类型`, `获利` FROM `集市` WHERE gid = " + std::to_string(id(0))),
            (std::vector<std::vector<std::string>>{{"0", "90"}}))
      << "140 collected, 50 fitted";
  // The field must not outlive the settle, or the character would still carry an amount already
  // dealt with.
  EXPECT_FALSE(cached(id(0), "角色").has("摊位待收"));

  // With room again, a later collection takes what stayed.
  character(id(0), R"("游戏币":0,"仓库币":0)");
  EXPECT_EQ(send(f908(40022)), (std::vector<std::string>{"FFF7 panel", "5001 提款成功!", "C01B"}));
  EXPECT_EQ(money(id(0)), 90);
  EXPECT_TRUE(rows().empty());
}

// A listing lists the copy its request made only while the slot still holds that very
// item. Here the listing waits behind another trade of the character still in flight;
// meanwhile the slot is emptied and filled with another sword of the same kind (the
// first withdrawn elsewhere, the second moved in): the slot counts as empty.
TEST_F(MarketStall, AListingTakesOnlyTheItemItsRequestSaw) {
  using namespace std::chrono_literals;
  // Two of these swords differ only in field 306, so a check on name, level or count could not
  // tell them apart.
  auto sword = [](int unique) {
    return R"({"0":{"1":"青岚剑","31":1,"44":1,"74":1,"202":1,"203":1,"205":70,"270":0,"306":)" +
           std::to_string(unique) + "}}";
  };
  cache(id(0), "背包", R"({"42":)" + sword(7001) + "}");
  test_support::Gate gate;
  // Created before the guard below, which stops it at the end of the test. The gate is declared
  // earlier still and so outlives the guard that opens it.
  ASSERT_TRUE(core::线程池().创建(2, 2));
  // The gate opens however the test ends, so the pool's worker is free before it stops.
  struct PoolStop {
    test_support::Gate& gate;
    ~PoolStop() {
      gate.open();
      core::线程池().停止(0);
    }
  } pool_stop{gate};
  // An empty trade for the same character that blocks inside its transaction. It changes nothing
  // and only keeps the character busy so that the listing has to queue.
  logic([&] {
    economy::交易请求 earlier;
    earlier.角色ID = id(0);
    earlier.事务 = [&gate](core::DbLease&) {
      gate.pass();
      return economy::交易结果{};
    };
    economy::交易(std::move(earlier));
  });
  // The first trade must be waiting at the gate before the listing is sent, or the listing could
  // overtake it.
  ASSERT_TRUE(gate.wait_for_waiters(1));
  ASSERT_TRUE(client_->send_packet_hex(listing(42, 50000)));
  // By now the listing has copied sword 7001 from slot 42 but has not run, which is the moment to
  // change the bag.
  ASSERT_TRUE(test_support::eventually([] { return economy::进行中交易数() == 2; })) << "the listing queued";
  // 7001 isn't lost, only moved to slot 44, while 42 now holds 7002. Listing either one would be
  // wrong, since the request named slot 42 and saw 7001.
  const std::string moved = R"({"42":)" + sword(7002) + R"(,"44":)" + sword(7001) + "}";
  logic([&] { cache(id(0), "背包", moved); });
  gate.open();
  EXPECT_EQ(described(replies_to(*client_)), std::vector<std::string>{}) << "refused as an empty slot is: no reply";
  ASSERT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  // Both sides go through the same parse and dump, so only the content counts and not how the text
  // was laid out.
  EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(moved).dump());
  EXPECT_EQ(money(id(0)), 100000) << "no fee";
  EXPECT_TRUE(rows().empty());
}

}  // namespace

namespace {

class MarketBrowsing : public MarketStall {};

// The second argument is the page and the mode, parted by a semicolon. Even with no offers in the
// category the player gets a page, followed by the own stall.
TEST_F(MarketBrowsing, EmptySearchByteForByteThenTheStall) {
  auto packets = replies(*client_, f908(40018, {"其他道具_喇叭", "1;0"}));
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(net_test::hex(packets[0]),
            "4D 5A 00 00 00 00 00 00 00 1F C0 1F 00 01 00 01 00 00 0D C6 E4 CB FB B5 C0 BE DF 5F C0 AE B0 C8 00 00 05 "
            "70 72 69 63 65 00");
  EXPECT_EQ(describe(packets[1]), "C01B");
}

TEST_F(MarketBrowsing, PagesCountEveryOnSaleRowAndTheModeDecidesWhatShows) {
  at(2026, 5, 1, 12, 0, 0);
  const std::int32_t now = 取时间戳();
  // 17 on sale: three pages. Rows 1..8 are skipped on page 2 whatever their 公式.
  for (int n = 1; n <= 17; ++n) {
    // The price carries the row's number, 10001 to 10017, so the page reader can name the rows.
    // Even rows have a 公式 in the future, odd rows have 0.
    row("K" + std::to_string(n), id(1), 1, 10000 + n, 0, item_stack("喇叭", 1), n % 2 == 0 ? now + 60 : 0);
  }
  row("KS", id(1), 0, 10000, 10000, item_stack("喇叭", 1));
  auto page = [&](const std::string& text) {
    auto packets = replies(*client_, f908(40018, {"其他道具_喇叭", text}));
    封包读取类 r(packets.at(0));
    r.跳过(12);
    // The two numbers are the count of pages and the page itself. A braced list is evaluated from
    // left to right, so the reads happen in packet order.
    std::vector<std::int32_t> out{r.读短整数(), r.读短整数()};
    const std::int32_t count = r.读短整数();
    for (int i = 0; i < count; ++i) {
      r.读文本();
      r.读文本_短长度();
      out.push_back(r.读整数() - 10000);
      // Steps over the 25 bytes left in the entry. The sum must match the entry's layout exactly,
      // or every later entry on the page is misread.
      r.跳过(2 + 4 + 4 + 4 + 1 + 2 + 3 + 5);
    }
    return out;
  };
  // Mode 0 shows the rows without a 公式, mode 1 the others, eight to a page. The page count comes
  // from all 17 rows, not from the nine odd ones.
  EXPECT_EQ(page("1;0"), (std::vector<std::int32_t>{3, 1, 1, 3, 5, 7, 9, 11, 13, 15}));
  // Page 2 skips the first eight rows of either sort and then picks the odd ones from row 9 on.
  // That is why 9 to 15 appear on page 1 as well.
  EXPECT_EQ(page("2;0"), (std::vector<std::int32_t>{3, 2, 9, 11, 13, 15, 17}));
  EXPECT_EQ(page("1;1"), (std::vector<std::int32_t>{3, 1, 2, 4, 6, 8, 10, 12, 14, 16}));
  EXPECT_EQ(page("0;1"), (std::vector<std::int32_t>{3, 0, 2, 4, 6, 8, 10, 12, 14, 16})) << "page 0 starts at the first row";
}

TEST_F(MarketBrowsing, PurchaseRefusalsThenOneBuyerTakesTheOffer) {
  character(id(0), R"("游戏币":50000)");
  row("B1", id(1), 1, 30000, 0, item_stack("喇叭", 1));
  row("B2", id(1), 0, 30000, 30000, item_stack("喇叭", 1));
  row("B3", id(0), 1, 30000, 0, item_stack("喇叭", 1));
  row("B4", id(1), 1, 30000, 0, "not json");
  // Besides the key and the price, the request carries the category and page the buyer was looking
  // at.
  auto buy = [](const std::string& key, std::int64_t price) {
    return "30 CA " + text8(key) + text8("其他道具_喇叭") + text8("1;0") + be32(price);
  };
  struct Case {
    std::string request;
    std::vector<std::string> replies;
  };
  // The price in the request is weighed against the purse first: 60000 is refused for lack of
  // money although B1 costs 30000. 29999 could be paid but isn't the offer's price, so it gets
  // silence. B2 is answered as sold although 0 isn't its price either.
  const Case refusals[] = {
      {buy("B1", 60000), {"1FE5 #R游戏币#n不足，无法购买此物品!"}},
      {buy("B1", 29999), {}},
      {buy("B9", 0), {"1FE5 该商品不存在"}},
      {buy("B2", 0), {"1FE5 该商品不可购买"}},
      {buy("B4", 30000), {"1FE5 读取商品数据失败!"}},
      {buy("B3", 30000), {"1FE5 自己的商品无法购买!"}},
  };
  for (const Case& c : refusals) EXPECT_EQ(send(c.request), c.replies) << c.request;
  EXPECT_EQ(money(id(0)), 50000);
  EXPECT_EQ(send(buy("B1", 30000)),
            (std::vector<std::string>{"FFF5", "FFF7 001B03=20000", "5001 购买成功!", "C01F", "C01B"}));
  EXPECT_EQ(bag_units(id(0), "喇叭"), 7);
  // The seller isn't paid here. The row turns to sold and keeps the 30000 as 获利 until it is
  // collected.
  EXPECT_EQ(sql_->query("SELECT `类型`, `获利` FROM `集市` WHERE `唯一` = 'B1'"),
            (std::vector<std::vector<std::string>>{{"0", "30000"}}));
  EXPECT_EQ(money(id(0)), 20000);
  // The purse is filled again so that the replay can't be refused merely for lack of money.
  character(id(0), R"("游戏币":50000)");
  EXPECT_EQ(send(buy("B1", 30000)), std::vector<std::string>{}) << "a replay changes nothing";
  EXPECT_EQ(money(id(0)), 50000);
  EXPECT_EQ(bag_units(id(0), "喇叭"), 7);
}

// Each of these waits on the database: a table read on a worker, or a whole trade step
// (the character saved, a transaction, the settle) for a purchase or a bid that finds
// nothing. A session ran as many as it sent, the next behind each; fifty run at once now
// (then ten a second), and the ones beyond get nothing.
TEST_F(MarketBrowsing, RequestsThatWaitOnTheDatabaseRunFiftyAtOnce) {
  at(2026, 5, 1, 12, 0, 0);
  character(id(0), R"("游戏币":100000,"积分":1000)");
  // The answer is the command code counted for each request. Other packets that come along, such
  // as the stall after a category's page, are left out of the count.
  const struct {
    const char* what;
    std::string request;
    std::uint16_t answer;
  } cases[] = {
      {"the own stall", f908(40015), 0xC01B},
      {"a category's page", f908(40018, {"其他道具_喇叭", "1;0"}), 0xC01F},
      {"a purchase of no offer", "30 CA " + text8("NONE") + text8("其他道具_喇叭") + text8("1;0") + be32(0), 0x1FE5},
      {"the own treasure page", "81 00", 0x8101},
      {"a treasure category's page", "81 02 " + text8("珍宝_剑") + text8("1"), 0x8103},
      {"the auction's lists", "80 24", 0x8025},
      {"a bid on no item", "80 26 " + text8("3F1") + be32(1), 0x5001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each burst on a session whose own allowance (for the sum of its requests) has had
    // the time to fill again since the last.
    core::clock::advance(std::chrono::seconds(5));
    // All 55 requests go out as one block, five more than may run at once.
    const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集(c.request), 55);
    ASSERT_TRUE(client_->send_raw(burst));
    // The marker's reply ends the reading, so the test needn't know how many packets the burst
    // produces.
    ASSERT_TRUE(client_->send_packet_hex("B1 02"));
    int answered = 0;
    while (auto p = client_->read_packet()) {
      if (net_test::hex(*p) == kMarkerReply) break;
      answered += net_test::command_code(*p) == c.answer;
    }
    EXPECT_EQ(answered, 50);
    EXPECT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  }
}

}  // namespace

namespace {

class SystemSale : public MarketStall {};

TEST_F(SystemSale, UnitsSoldAtAHundredEach) {
  // The money and units are what must be there after the case. The cases run on one purse and one
  // bag without a reset, so their order matters: 100000, then 100300, then 100400.
  struct Case {
    const char* what;
    std::string slot;
    std::string amount;
    std::vector<std::string> replies;
    std::int64_t money;
    int units;
  };
  // Slot 41 holds five horns, 43 one bound horn.
  const Case cases[] = {
      {"slot 40", "40", "1", {}, 100000, 6},
      {"slot 166", "166", "1", {}, 100000, 6},
      {"amount 0", "41", "0", {}, 100000, 6},
      {"more than held", "41", "6", {}, 100000, 6},
      {"empty slot", "44", "1", {}, 100000, 6},
      {"part of a stack", "41", "3", {"FFF5", "FFF7 001B03=100300", "5001 你获得了" + 外部_金币到文本(300) + "文钱"}, 100300, 3},
      {"the whole slot", "43", "1", {"FFF5", "FFF7 001B03=100400", "5001 你获得了" + 外部_金币到文本(100) + "文钱"}, 100400, 2},
  };
  // Slots 40 and 166 lie just outside the bag's 41 to 165. Three horns sold from five leave 2 + 1
  // = 3 units, and selling the bound one empties slot 43 and leaves 2.
  for (const Case& c : cases) {
    EXPECT_EQ(send(f908(30006, {c.slot, c.amount})), c.replies) << c.what;
    EXPECT_EQ(money(id(0)), c.money) << c.what;
    EXPECT_EQ(bag_units(id(0), "喇叭"), c.units) << c.what;
  }
  // One horn would make 2000000050. Slot 41 still holds two, so only the cap can stand in the way.
  character(id(0), R"("游戏币":1999999950)");
  EXPECT_EQ(send(f908(30006, {"41", "1"})), std::vector<std::string>{}) << "past the cap: refused";
}

}  // namespace

namespace {

class MarketViews : public MarketStall {};

TEST_F(MarketViews, OnSaleWindowNamesTheItem) {
  // The bracelet's name below isn't part of its path, so it has to come from this table.
  ASSERT_TRUE(test_support::load_sample_table("装备配置"));
  // Gives the item's name, or the word none when there isn't exactly one packet and empty when the
  // text has no length, so that these differ from an empty name.
  auto window = [&](const std::string& path, const std::string& extra) {
    auto packets = replies(*client_, "B0 28 " + text8(path) + "00 " + text8(extra));
    if (packets.size() != 1) return std::string("none");
    封包读取类 r(packets[0]);
    r.跳过(14);
    const std::string text = r.读文本();
    const auto at = text.find("\"name\":\"");
    // The search text is 8 characters long and two more close the text after the name, hence the
    // 10. This holds only while the name is the last field.
    return text.size() == 0 ? std::string("empty") : text.substr(at + 8, text.size() - at - 10);
  };
  EXPECT_EQ(window("低级首饰_手镯_60", ""), "玉环镯");
  EXPECT_EQ(window("其他道具_喇叭", ""), "喇叭");
  EXPECT_EQ(window("x_骑宠灵魄_火", ""), "火骑宠灵魄");
  EXPECT_EQ(window("变身卡_神兽变身卡_火相性", ""), "神兽变身卡");
  // The path says nothing useful here, so the name is taken from the extra text, after the colon.
  EXPECT_EQ(window("a_b_c", "1;2:名"), "名");
  EXPECT_EQ(window("a_b_c", "1"), "") << "an extra text without its parts names nothing";
  EXPECT_EQ(window("a_b_c_d", ""), "");
  EXPECT_EQ(window("", ""), "none");
  const auto packets = replies(*client_, "B0 28 " + text8("其他道具_喇叭") + "00 " + text8(""));
  ASSERT_EQ(packets.size(), 1u);
  // Eleven characters are the first four bytes with the spaces between them.
  EXPECT_EQ(payload(packets[0]).substr(0, 11), "23 A9 00 2D");
}

TEST_F(MarketViews, OfferViewShowsWhatIsOnSaleAndCardsAlways) {
  const std::string card = R"({"0":{"1":"超级云兽卡","40":5306,"31":1,"74":6,"203":1,"205":1,"270":0,"202":2003}})";
  row("V1", id(1), 1, 30000, 0, item_stack("喇叭", 1));
  row("V2", id(1), 0, 30000, 30000, item_stack("喇叭", 1));
  row("V3", id(1), 0, 30000, 30000, card);
  // The request text needs two parts around a semicolon. What the second one says plays no role in
  // these cases, but without it there is no view.
  auto view = [&](const std::string& text) { return replies_described(*client_, "10 CD " + text8(text)); };
  EXPECT_EQ(view("V1;x"), std::vector<std::string>{"B030"});
  EXPECT_EQ(view("V2;x"), std::vector<std::string>{}) << "a sold ordinary offer";
  EXPECT_EQ(view("V3;x"), std::vector<std::string>{"B030"}) << "a card, sold or not";
  EXPECT_EQ(view("V1"), std::vector<std::string>{}) << "one part";
  EXPECT_EQ(view("V9;x"), std::vector<std::string>{});
}

}  // namespace

namespace {

class MarketRace : public MarketStall {};

TEST_F(MarketRace, TwoBuyersInOneInstantOneItemOnePayment) {
  // Both buyers hold 100000 and can pay in full, so the loser is turned away because the offer is
  // gone and not for want of money.
  character(id(1), R"("游戏币":100000)");
  cache(id(1), "背包", "{}");
  test_support::ProtocolClient& other = online(id(1));
  // The seller is a third player, since a buyer who owned the offer would be refused for that
  // reason.
  row("R1", id(2), 1, 30000, 0, item_stack("喇叭", 1));
  const std::string buy = "30 CA " + text8("R1") + text8("其他道具_喇叭") + text8("1;0") + be32(30000);
  ASSERT_TRUE(client_->send_packet_hex(buy));
  // Both requests are out before either reply is read, so neither purchase waits for the other on
  // the test's side.
  ASSERT_TRUE(other.send_packet_hex(buy));
  // Each client's marker answers once its purchase has settled.
  for (test_support::ProtocolClient* c : {client_, &other}) {
    ASSERT_TRUE(c->send_packet_hex("B1 02"));
    bool marked = false;
    while (auto p = c->read_packet()) {
      if (net_test::hex(*p) == kMarkerReply) {
        marked = true;
        break;
      }
    }
    EXPECT_TRUE(marked);
  }
  ASSERT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  // Either buyer may win, so the test adds up both purses and both bags and never asks who did.
  EXPECT_EQ(money(id(0)) + money(id(1)), 200000 - 30000) << "one payment";
  EXPECT_EQ(bag_units(id(0), "喇叭") + bag_units(id(1), "喇叭"), 6 + 1) << "one item";
  EXPECT_EQ(sql_->query("SELECT `类型`, `获利` FROM `集市` WHERE `唯一` = 'R1'"),
            (std::vector<std::vector<std::string>>{{"0", "30000"}}));
}

}  // namespace
