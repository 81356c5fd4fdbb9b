// The auction over the real socket and the operator's buttons through the console model:
// the lists (8024: 8025, 8027), bids (8026) with refunds by mail, and the operator's
// add, start and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "console/config_window.h"
#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/text_helpers.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "economy/auction/bidding.h"
#include "economy/auction/operation.h"
#include "economy/trade_step.h"
#include "support/concurrency.h"
#include "support/sample_data.h"
#include "support/wait_limits.h"
#include "social/chat/chat_packet.h"
#include "at_once.h"
#include "wire_text.h"

namespace {

using economy_test::squash;

// The record holds bidder ids, each followed by "|", and an id counts only as a whole entry.
// "21001|" contains the text "1001|" and "10011|" starts with "1001", yet neither holds 1001,
// while "5|1001|" does because a separator stands before it. An empty record holds nobody.
TEST(AuctionRecord, WholeIdsOnly) {
  struct Case {
    const char* record;
    int id;
    bool holds;
  };
  const Case cases[] = {
      {"21001|", 1001, false}, {"1001|", 1001, true}, {"5|1001|", 1001, true},
      {"10011|", 1001, false}, {"", 1, false},         {"7|8|", 8, true},
  };
  for (const Case& c : cases) EXPECT_EQ(economy::拍卖记录含(c.record, c.id), c.holds) << c.record << " " << c.id;
  // A stored item name may carry a number after "|". The display name is the part before the bar
  // and the number the part after it, so "番天印|3" gives 番天印 and 3. Without a bar the whole text is
  // the name and the number is 1.
  EXPECT_EQ(economy::拍卖显示名("番天印|3"), "番天印");
  EXPECT_EQ(economy::拍卖数字("番天印|3"), 3);
  EXPECT_EQ(economy::拍卖显示名("九尾狐"), "九尾狐");
  EXPECT_EQ(economy::拍卖数字("九尾狐"), 1);
}

// Lays out three characters, id(0) to id(2), with 1000 points and an empty mailbox each, and
// brings only id(0) online as client_. Tests that need a second bidder call online(id(1))
// themselves. id(5) gets no character here, so the tests use it as a leader who is not in the
// game.
class Auction : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be checked here before the data is laid out.
    if (IsSkipped() || HasFatalFailure()) return;
    for (int n = 0; n < 3; ++n) {
      stored_row(id(n));
      character(id(n), R"("积分":1000)");
      // The mailbox starts as an empty document, so what mails() returns later was put there
      // during the test.
      cache(id(n), "邮件", "{}");
    }
    client_ = &online(id(0));
  }
  // Removes what these tests leave in the database and the document cache, after the base class
  // has cleared its own part. The auction table is emptied whole, because tests reuse the item ids
  // from 1001 on.
  void clear() override {
    RequestTest::clear();
    sql_->exec("DELETE FROM `拍卖`");
    // The range reaches id(7), beyond the three characters of SetUp, because refunds and prizes
    // for the offline id(5) are stored as rows here and would be counted by a later test.
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` BETWEEN " + std::to_string(id(0)) + " AND " +
               std::to_string(id(7)));
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "邮件"));
  }
  // Inserts an auction row directly, without any bid, so no points are charged for the leader it
  // names. Type "1" is an open item and "2" a settled one. A leader of 0 means no bid yet and
  // leaves the winner's name empty; otherwise the name is "检" followed by the id, which the
  // closing notice is expected to show.
  void item(int item_id, const std::string& name, int price, const std::string& type = "1", int leader = 0,
            const std::string& record = "") {
    ASSERT_TRUE(sql_->exec("INSERT INTO `拍卖` (id, name, type, price, win, win_id, record) VALUES (" +
                           std::to_string(item_id) + ", '" + name + "', '" + type + "', " + std::to_string(price) +
                           ", '" + (leader != 0 ? "检" + std::to_string(leader) : std::string()) + "', " +
                           std::to_string(leader) + ", '" + record + "')"))
        << sql_->error();
  }
  // Sends one request and returns its described replies, but only after the outstanding trades
  // have finished. Without that wait a check of points, mails or rows straight afterwards could
  // read the state before the bid has settled.
  std::vector<std::string> send(test_support::ProtocolClient& client, const std::string& payload) {
    auto out = replies_described(client, payload);
    EXPECT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
    return out;
  }
  // The item id travels as hexadecimal text and the amount as a 32-bit number: item 1001 is sent
  // as "3E9".
  static std::string bid(int item_id, std::int64_t amount) {
    return "80 26 " + text8(长整数到十六进制(item_id, 0, false)) + be32(amount);
  }
  // What the client got since its last request, read up to the marker's answer.
  static std::vector<字节集> pending(test_support::ProtocolClient& client) {
    // The marker request bounds the read: packets that come before its answer belong to what
    // happened earlier, and the loop can stop without waiting for a timeout.
    EXPECT_TRUE(client.send_packet_hex("B1 02"));
    std::vector<字节集> packets;
    while (auto p = client.read_packet()) {
      if (net_test::hex(*p) == kMarkerReply) return packets;
      packets.push_back(*p);
    }
    // Reached only when read_packet gives nothing more before the marker's answer. The packets
    // read so far are still returned, so the caller's comparison shows them.
    ADD_FAILURE() << "the marker reply never came";
    return packets;
  }
  static std::int64_t points(int who) { return cached(who, "角色").integer64("积分"); }
  // The mails of a mailbox as "title|attachment", in mailbox order.
  static std::vector<std::string> mails(int who) {
    std::vector<std::string> out;
    const 配置表 box = cached(who, "邮件");
    for (const std::string& k : box.member_names()) {
      out.push_back(box.text("//" + k + ".title") + "|" + box.text("//" + k + ".attachment"));
    }
    return out;
  }
  // What the character was given under a mail title: mails of its cached mailbox and rows
  // still waiting for its entry.
  int received(int who, const std::string& title) {
    int n = 0;
    // Comparing with the title and its "|" matches whole titles only, not a longer title that
    // begins the same way.
    for (const std::string& m : mails(who)) n += m.starts_with(title + "|") ? 1 : 0;
    for (const auto& row : sql_->query("SELECT `收到` FROM `交易记录` WHERE `角色ID` = " + std::to_string(who))) {
      // A row counts once, however often the title occurs in it.
      n += row[0].find(title) != std::string::npos ? 1 : 0;
    }
    return n;
  }
  // Ordered by id so that two snapshots can be compared directly. The columns are id, name, type,
  // price, leader id and record, at indexes 0 to 5.
  std::vector<std::vector<std::string>> rows() {
    return sql_->query("SELECT id, name, type, price, win_id, record FROM `拍卖` ORDER BY id");
  }

  test_support::ProtocolClient* client_ = nullptr;
};

// Checks the list packets down to their bytes, first with no item and then with five rows that
// differ in how the asking player stands to them.
TEST_F(Auction, ListsByteForByte) {
  auto empty = replies(*client_, "80 24");
  ASSERT_EQ(empty.size(), 1u) << "no 8027 without an open item";
  // The 00 08 before the payload is its length, and the final 00 00 is the number of items; the
  // filled list below has 00 04 in that place.
  EXPECT_EQ(net_test::hex(empty[0]), "4D 5A 00 00 00 00 00 00 00 08 80 25 00 01 00 01 00 00");

  // The clock is fixed first because each entry carries a time computed from it, and the expected
  // bytes are built from the same clock.
  at(2026, 5, 1, 12, 0, 0);
  const std::string me = std::to_string(id(0));
  // The five rows cover the player's possible standings. Nobody leads 1001 (00 00), the player
  // leads 1002 (00 01) and has been outbid on 1003 (00 02). Item 1004 is settled and must not be
  // listed. The record of 1005 holds the player's id only as the tail of a longer one, so it
  // counts as no bid (00 00).
  item(1001, "番天印|3", 10);
  item(1002, "九尾狐", 200, "1", id(0), std::to_string(id(1)) + "|" + me + "|");
  item(1003, "卧龙", 300, "1", id(1), me + "|" + std::to_string(id(1)) + "|");
  item(1004, "金蛟剪|2", 400, "2", id(0), me + "|");
  item(1005, "定海珠|1", 500, "1", id(1), "1" + me + "|");
  const std::string time = be32(取时间戳ID() + 88'948'888);
  // Builds the part that 8025 and 8027 share: id as hex text, display name, price, time, number
  // and position. The position counts listed items, so 1005 (3ED) is number 4 because the settled
  // 1004 is left out.
  auto entry = [&](const std::string& hex, const std::string& name, int price, int number, int index) {
    return text8(hex) + text8(name) + be32(price) + time + be32(number) + be32(index);
  };
  auto packets = replies(*client_, "80 24");
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(squash(payload(packets[0])),
            squash("80 25 00 01 00 01 00 04 " + entry("3E9", "番天印", 10, 3, 1) + " 00 00 " +
                   entry("3EA", "九尾狐", 200, 1, 2) + " 00 01 " + entry("3EB", "卧龙", 300, 1, 3) + " 00 02 " +
                   entry("3ED", "定海珠", 500, 1, 4) + " 00 00"));
  // An 8027 follows only for the items the player has bid on. Its byte after the entry tells the
  // standing: 01 while leading 1002, 02 after being outbid on 1003.
  EXPECT_EQ(squash(payload(packets[1])), squash("80 27 " + entry("3EA", "九尾狐", 200, 1, 2) + " 01 01"));
  EXPECT_EQ(squash(payload(packets[2])), squash("80 27 " + entry("3EB", "卧龙", 300, 1, 3) + " 02 01"));
  EXPECT_EQ(send(*client_, "B0 4A " + text8("x")), std::vector<std::string>{});
}

// Each refused bid must give exactly one tip and leave the points, and in the end all auction
// rows, as they were.
TEST_F(Auction, BidRefusalsChangeNothing) {
  item(1001, "九尾狐", 100);
  item(1002, "卧龙", 100, "2");
  struct Case {
    const char* what;
    std::string request;
    std::string tip;
  };
  // Two cases sit right on a limit: 1001 is one more than the 1000 points held, and 100 equals the
  // current price, which a bid has to exceed. A settled item, an unknown id and an id that is not
  // hexadecimal all get the same tip.
  const Case cases[] = {
      {"more than the points", bid(1001, 1001), "5001 积分不足,竞拍失败！"},
      {"a settled item", bid(1002, 200), "5001 日你妈敢刷wpe？"},
      {"no such item", bid(1009, 200), "5001 日你妈敢刷wpe？"},
      {"not hexadecimal", "80 26 " + text8("xyz") + be32(200), "5001 日你妈敢刷wpe？"},
      {"the price itself", bid(1001, 100), "5001 出价必须高过现有价格哦！"},
  };
  const auto before = rows();
  for (const Case& c : cases) {
    EXPECT_EQ(send(*client_, c.request), std::vector<std::string>{c.tip}) << c.what;
    EXPECT_EQ(points(id(0)), 1000) << c.what;
  }
  // Compared once after all cases, this covers the price, type, leader and record of both items.
  EXPECT_EQ(rows(), before);
}

// Follows one item through three bids: 11 by the first player, then 150 and 200 by the second. A
// bid is charged in full when it is taken, and the bid it replaces comes back as a mail
// attachment, not straight into the points.
TEST_F(Auction, OutbidLeadersAreRefundedByMail) {
  test_support::ProtocolClient& other = online(id(1));
  item(1001, "九尾狐", 10);
  EXPECT_EQ(send(*client_, bid(1001, 11)),
            (std::vector<std::string>{"5001 出价成功！每晚#R8#n点准时结束拍卖,请留意时间！", "8025", "8027"}));
  EXPECT_EQ(mails(id(0)), std::vector<std::string>{}) << "a first bid refunds nobody";
  // 1000 less the bid of 11.
  EXPECT_EQ(points(id(0)), 989);

  EXPECT_EQ(send(other, bid(1001, 150)).back(), "8027");
  const std::string refund = "竞价被超越|#I积分|积分#r11#I";
  // The attachment carries the replaced bid, 11, not the new price of 150.
  EXPECT_EQ(mails(id(0)), std::vector<std::string>{refund});
  EXPECT_EQ(described(pending(*client_)),
            (std::vector<std::string>{"A001",
                                      "5001 您在拍卖场竞拍的#R九尾狐#n,价格已被其他玩家超越,竞拍消耗积分已发送至您的邮箱！请注意查收！"}))
      << "the outbid leader in the game hears of it";
  // Outbidding oneself refunds one's own bid; the record names each bidder once.
  EXPECT_EQ(send(other, bid(1001, 200)).front(), "A001");
  EXPECT_EQ(mails(id(1)), std::vector<std::string>{"竞价被超越|#I积分|积分#r150#I"});
  // Both bids stay charged, leaving 650, because the refund of 150 is still an unclaimed mail.
  // Adding it to the points as well would pay it twice.
  EXPECT_EQ(points(id(1)), 1000 - 150 - 200);
  // The second player bid twice but stands in the record once, behind the first player, so the
  // record keeps the order of the first bids.
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{
                        {"1001", "九尾狐", "1", "200", std::to_string(id(1)),
                         std::to_string(id(0)) + "|" + std::to_string(id(1)) + "|"}}));
  auto packets = replies(*client_, "80 24");
  ASSERT_EQ(packets.size(), 2u);
  // The last five characters are the packet's last two bytes, 02 01; 02 is the standing of a
  // player who has bid but no longer leads.
  EXPECT_EQ(payload(packets[1]).substr(payload(packets[1]).size() - 5), "02 01") << "outbid";
}

// The record names every bidder, however many bid before: an item whose record leaves no
// room for one more id under the 4000 characters it once had takes the bid all the same.
TEST_F(Auction, ABidIsTakenWhateverTheNumberOfBiddersBefore) {
  // Five-digit ids of earlier bidders, each with its "|".
  const auto bidders = [](int count) {
    std::string record;
    for (int n = 0; n < count; ++n) record += std::to_string(10000 + n) + "|";
    return record;
  };
  // An earlier bidder takes six characters, five digits and the bar. So 600 bidders make 3600
  // characters, 666 make 3996, which leaves only 4 for the next entry, and 5000 make 30000. The
  // largest id, 14999, still has five digits.
  const struct {
    const char* what;
    int earlier;
  } cases[] = {
      {"room for one more id", 600},
      {"no room under 4000 characters", 666},
      {"thousands of bidders", 5000},
  };
  const std::string me = std::to_string(id(0)) + "|";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share item id 1001, so the row of the previous case has to go first, and the
    // points are set back to 10000 to cover the next bid of 5000.
    ASSERT_TRUE(sql_->exec("DELETE FROM `拍卖`"));
    character(id(0), R"("积分":10000)");
    const std::string earlier = bidders(c.earlier);
    item(1001, "九尾狐", 100, "1", 0, earlier);
    EXPECT_EQ(send(*client_, bid(1001, 5000)),
              (std::vector<std::string>{"5001 出价成功！每晚#R8#n点准时结束拍卖,请留意时间！", "8025", "8027"}));
    EXPECT_EQ(points(id(0)), 5000);
    const auto after = rows();
    // Stops the test if the row is missing, since the lines below index into it.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0][3], "5000");
    EXPECT_EQ(after[0][4], std::to_string(id(0)));
    // Compared inside EXPECT_TRUE so that a failure prints the record's length and not up to 30000
    // characters of ids.
    EXPECT_TRUE(after[0][5] == earlier + me) << after[0][5].size() << " characters";
  }
}

// The leader id(5) is not in the game, so its refund is expected as a row of 交易记录 that holds the
// mail, in state 1, and not in a cached mailbox.
TEST_F(Auction, AnOfflineLeadersRefundWaitsForItsEntry) {
  item(1001, "九尾狐", 100, "1", id(5), std::to_string(id(5)) + "|");
  EXPECT_EQ(send(*client_, bid(1001, 101)).back(), "8027");
  const auto recorded = sql_->query("SELECT `收到`, `状态` FROM `交易记录` WHERE `角色ID` = " + std::to_string(id(5)));
  ASSERT_EQ(recorded.size(), 1u);
  // The refund is 100, the price at which the offline leader stood, not the new bid of 101.
  EXPECT_NE(recorded[0][0].find("#I积分|积分#r100#I"), std::string::npos);
  EXPECT_EQ(recorded[0][1], "1");
}

// Both clients bid 50 before either is answered. Whichever bid comes second then equals the price
// and is refused, so exactly one is charged. The test does not care which one.
TEST_F(Auction, TwoEqualBidsAtOnceOneLeads) {
  test_support::ProtocolClient& other = online(id(1));
  item(1001, "九尾狐", 10);
  economy_test::send_at_once(*client_, other, bid(1001, 50), kMarkerReply);
  // send_at_once does not wait for trades as send does, so the wait is made here before the points
  // are read.
  ASSERT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  // One bid charged leaves 1950 between the two. The mailboxes stay empty because the refused
  // bidder never led; had both bids been taken, the first would have been refunded by mail.
  EXPECT_EQ(points(id(0)) + points(id(1)), 2000 - 50);
  EXPECT_EQ(mails(id(0)).size() + mails(id(1)).size(), 0u);
}

// Adds the operator's side: the item table, the console windows and helpers that fill in the form
// and click its buttons. The buttons work through the console model, while client_ shows what a
// player in the game gets to hear.
class AuctionOperator : public Auction {
 protected:
  void SetUp() override {
    Auction::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    logic([] {
      // Handlers are cleared before the windows are created, so that only those the two windows
      // register now answer the clicks.
      console::clear_handlers();
      console::创建启动窗口({});
      console::创建配置窗口();
    });
    core::ConsoleModel::instance().set_window_open("json配置窗口", true);
    // Set last, so TearDown undoes the console and table setup only when all of it was done.
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      test_support::unload_table("道具配置");
      logic([] { console::clear_handlers(); });
      core::ConsoleModel::instance().reset();
    }
    Auction::TearDown();
  }
  // The click's reply, when its worker chain has ended.
  std::future<console::Outcome> press(const std::string& control) {
    // The promise is shared because the callback may run after press has returned; its own copy of
    // the pointer keeps the promise alive until then.
    auto promise = std::make_shared<std::promise<console::Outcome>>();
    auto reply = promise->get_future();
    logic([&] {
      console::run_event({"json配置窗口", control, "click", {}},
                         [promise](console::Outcome out) { promise->set_value(std::move(out)); });
    });
    return reply;
  }
  // The messages of a click's reply, once its worker chain has ended.
  std::vector<std::string> click(const std::string& control) { return messages(press(control)); }
  // Waits for the click's outcome and keeps only the texts of its message effects. It takes the
  // future by value because get() can be called on it only once.
  std::vector<std::string> messages(std::future<console::Outcome> reply) {
    std::vector<std::string> out;
    for (const console::Effect& e : reply.get().effects) {
      if (e.kind == console::Effect::Kind::message) out.push_back(e.text);
    }
    // The reply alone does not show that the trades the click started are over, so tests that read
    // mails or rows next need this wait.
    EXPECT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
    return out;
  }
  // Fills in the form as an operator would and clicks the button that appends a line to the list.
  // The kind is selected by its text; a kind the combo box lacks is added first.
  void add(const std::string& kind, const std::string& name, const std::string& price, const std::string& content = "") {
    auto& m = core::ConsoleModel::instance();
    const auto kinds = m.combo_items(economy::k拍卖种类框);
    bool found = false;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i].text == kind) {
        m.combo_select(economy::k拍卖种类框, static_cast<int>(i));
        found = true;
      }
    }
    if (!found) {
      m.combo_add(economy::k拍卖种类框, kind, 0);
      // kinds was read before the addition, so its size is the index of the entry just added.
      m.combo_select(economy::k拍卖种类框, static_cast<int>(kinds.size()));
    }
    m.set_edit(economy::k拍卖名称框, name);
    m.set_edit(economy::k拍卖价格框, price);
    m.set_edit(economy::k拍卖内容框, content);
    click("拍卖_添加补偿");
  }

  // What the client got since its last request: the system's notices as "<channel> <text>"
  // (compared with the packet 系统_喊话 builds under the fixed clock), the rest described.
  std::vector<std::string> heard(const std::vector<std::pair<int, std::string>>& notices = {}) {
    std::vector<std::string> out;
    for (const 字节集& p : pending(*client_)) {
      std::string seen = describe(p);
      for (const auto& [channel, text] : notices) {
        // Each notice is built as a packet and compared byte for byte. A packet that matches none
        // keeps its general description, so an unexpected one still shows up in the result.
        发送缓冲 expected;
        logic([&] { 组合喊话(expected, channel, 0, {}, 0, text, 0); });
        if (p == 字节集(expected.取内容().begin(), expected.取内容().end())) seen = std::to_string(channel) + " " + text;
      }
      out.push_back(seen);
    }
    return out;
  }

  bool ready_ = false;
};

// Enters four lines, one with an unreadable price, and starts the auction. The good lines become
// open items, the bad one is reported, and a second start is refused while items are open.
TEST_F(AuctionOperator, StartPutsTheLinesUpAboveEveryIdGiven) {
  auto& m = core::ConsoleModel::instance();
  EXPECT_EQ(m.edit(economy::k拍卖价格框), "10");
  EXPECT_EQ(m.edit(economy::k拍卖名称框), "九尾狐");
  add("物品", "九尾狐", "10");
  add("法宝", "番天印", "500", "3");
  add("物品", "坏价", "abc");
  add("宠物", "卧龙", "20");
  // A line reads kind, name, price. Content, when given, goes between name and price, so the
  // treasure with content 3 and price 500 becomes 法宝|番天印|3|500.
  EXPECT_EQ(m.edit(economy::k拍卖日志), "物品|九尾狐|10\r\n法宝|番天印|3|500\r\n物品|坏价|abc\r\n宠物|卧龙|20\r\n");
  // Two settled items already hold 1001 and 1002, so the new ids have to begin at 1003.
  item(1001, "旧一", 10, "2");
  item(1002, "旧二", 10, "2");
  at(2026, 5, 1, 12, 0, 0);
  const auto boxes = click("拍卖_添加补偿1");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "开启成功！");
  EXPECT_NE(boxes[1].find("物品|坏价|abc"), std::string::npos);
  const std::string notice = "拍卖场商品已更新!道友可点击屏幕左侧交易界面,打开拍卖场查看是否有心仪之物哦!本场拍卖为积分竞价,请注意!";
  EXPECT_EQ(heard({{7, notice}}), std::vector<std::string>{"7 " + notice});
  // The line with price abc makes no row but still uses up 1005, so 卧龙 gets 1006. The treasure's
  // content is stored with its name as "番天印|3", the form that the display name and number are read
  // from.
  EXPECT_EQ(sql_->query("SELECT id, name, type, price FROM `拍卖` WHERE type = '1' ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"1003", "九尾狐", "1", "10"},
                                                   {"1004", "番天印|3", "1", "500"},
                                                   {"1006", "卧龙", "1", "20"}}));
  // The refused start must add nothing: the rows stay at five, two old and three new, and no
  // second notice goes out.
  EXPECT_EQ(click("拍卖_添加补偿1"), std::vector<std::string>{"上一场拍卖还未结束！无法继续增加物品"});
  EXPECT_EQ(rows().size(), 5u);
  EXPECT_EQ(heard(), std::vector<std::string>{});
}

// Ends an auction of three items: one won by a player in the game, one by an offline player and
// one without a bid. An end with nothing open comes first and must stay silent.
TEST_F(AuctionOperator, EndMailsEachWinnerItsPrize) {
  at(2026, 5, 1, 12, 0, 0);
  EXPECT_EQ(click("拍卖_按钮1"), std::vector<std::string>{});
  EXPECT_EQ(heard(), std::vector<std::string>{}) << "nothing open: no notice";

  const std::string prize_item = "回春散";
  item(1001, "番天印|3", 600, "1", id(0), std::to_string(id(0)) + "|");
  item(1002, prize_item, 50, "1", id(5), std::to_string(id(5)) + "|");
  item(1003, "无名之物", 50, "1");
  EXPECT_EQ(click("拍卖_按钮1"), std::vector<std::string>{});
  // The mail spells out what the row holds only as "番天印|3": the attachment names the treasure, its
  // polarity and level 3.
  EXPECT_EQ(mails(id(0)), std::vector<std::string>{"竞拍物品到账|#I法宝|番天印·金相性·3级#r1#I"});
  const std::string notice = "本次#R拍卖已结束#n！恭喜#Y检" + std::to_string(id(0)) + "#n,#Y检" + std::to_string(id(5)) +
                             "#n,成功拍到了心仪的物品,奖励已通过邮箱发放完毕！";
  auto got = heard({{30, notice}});
  // Sorted because the test does not fix the order in which the notice, the tip and the mail's
  // A001 arrive.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"30 " + notice, "5001 您在拍卖场竞拍的#R番天印#n,已发送至您的邮箱！请注意查收！",
                                           "A001"}));
  const auto offline = sql_->query("SELECT `收到` FROM `交易记录` WHERE `角色ID` = " + std::to_string(id(5)));
  ASSERT_EQ(offline.size(), 1u) << "the offline winner's prize waits for its entry";
  EXPECT_NE(offline[0][0].find("#I物品|" + prize_item + "#r1#I"), std::string::npos);
  // The item nobody bid on is settled too; no open row remains.
  EXPECT_EQ(sql_->query("SELECT COUNT(*) FROM `拍卖` WHERE type = '1'"), (std::vector<std::vector<std::string>>{{"0"}}));
  EXPECT_EQ(send(*client_, bid(1001, 700)), std::vector<std::string>{"5001 日你妈敢刷wpe？"}) << "settled";
  // Still 1000: item() wrote the leader without charging anyone, and the refused bid of 700 costs
  // nothing.
  EXPECT_EQ(points(id(0)), 1000);
}

// The end settles an item as its row stands once locked: a bid that commits while the end
// runs makes its bidder the winner, and the leader it outbid gets its refund, not the
// prize as well.
TEST_F(AuctionOperator, ABidCommittedWhileTheEndRunsWinsAndTheOutbidLeaderIsOnlyRefunded) {
  // The end's database work on a worker, so that it can wait on the row this test holds.
  ASSERT_TRUE(core::线程池().创建(2, 2));
  // Stops the pool whichever way the test is left, including a return from a failed ASSERT, so
  // later tests do not inherit its workers.
  struct PoolStop {
    ~PoolStop() { core::线程池().停止(0); }
  } pool_stop;
  at(2026, 5, 1, 12, 0, 0);
  const int leader = id(0), bidder = id(1);
  item(1001, "回春散", 10);
  // A real bid of 100 makes id(0) the leader, so 100 is the amount the refund below has to carry.
  EXPECT_EQ(send(*client_, bid(1001, 100)).back(), "8027");

  // The other player's bid in its transaction: the row locked, the leader changed and the
  // outbid leader's refund recorded, committed only once the end waits on the row.
  test_support::SqlFixture other(settings_, settings_.game_database);
  ASSERT_TRUE(other.exec("START TRANSACTION")) << other.error();
  // FOR UPDATE locks the row until this connection commits, so the end has to wait when it reaches
  // the item.
  ASSERT_EQ(other.query("SELECT id FROM `拍卖` WHERE id = 1001 FOR UPDATE").size(), 1u) << other.error();
  // press returns at once with a future. click would wait here for the reply, while the end waits
  // for a row that only this test can release.
  auto reply = press("拍卖_按钮1");
  // A statement of the server that runs this long waits on the row: one that runs freely
  // is over within a millisecond.
  const std::string waiting = "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + settings_.db_user +
                              "' AND ID <> CONNECTION_ID() AND INFO IS NOT NULL AND TIME_MS >= 100";
  // Committing before the end waits on the row would only test a bid that came before the end, so
  // the test first makes sure of the wait.
  EXPECT_TRUE(test_support::eventually([&] { return !sql_->query(waiting).empty(); }))
      << "the end never waited on the held row";
  EXPECT_TRUE(other.exec("UPDATE `拍卖` SET win = '检" + std::to_string(bidder) + "', win_id = " + std::to_string(bidder) +
                         ", price = 200, record = CONCAT(record, '" + std::to_string(bidder) + "|') WHERE id = 1001"))
      << other.error();
  // Stands in for what a taken bid records for the leader it replaces: a mail with the 100 points,
  // waiting in state 1.
  EXPECT_TRUE(other.exec("INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES ('退款1001', " +
                         std::to_string(leader) +
                         R"(, '{"邮件":{"0":{"标题":"竞价被超越","内容":"退款","附件":"#I积分|积分#r100#I","天数":3}}}', 1))"))
      << other.error();
  ASSERT_TRUE(other.exec("COMMIT")) << other.error();
  EXPECT_EQ(messages(std::move(reply)), std::vector<std::string>{});

  EXPECT_EQ(received(leader, "竞拍物品到账"), 0) << "the outbid leader is paid its refund and the prize both";
  EXPECT_EQ(received(leader, "竞价被超越"), 1);
  EXPECT_EQ(received(bidder, "竞拍物品到账"), 1) << "the winning bid paid for nothing";
  // The row is settled (type 2) and keeps the late bid's price of 200 and its leader, with both
  // bidders in the record.
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"1001", "回春散", "2", "200", std::to_string(bidder),
                                                            std::to_string(leader) + "|" + std::to_string(bidder) + "|"}}));
  const std::string notice = "本次#R拍卖已结束#n！恭喜#Y检" + std::to_string(bidder) +
                             "#n,成功拍到了心仪的物品,奖励已通过邮箱发放完毕！";
  // The notice names only the new winner, and the outbid leader, who is in the game, gets nothing
  // else: no tip about a prize and no A001.
  EXPECT_EQ(heard({{30, notice}}), std::vector<std::string>{"30 " + notice});
}

// A won treasure is paid when its mail is claimed (A000 action 1), at the level and with
// the polarity its mail names; a prize no table knows is refused by the claim and stays in
// its mail, never claimed for nothing.
TEST_F(AuctionOperator, AClaimedPrizeMailGivesTheTreasureOrStaysUnclaimed) {
  // Claims put their items into these documents, so they start empty and whatever the bag holds at
  // the end came from a mail.
  cache(id(0), "背包", "{}");
  cache(id(0), "宠物", "{}");
  const std::string me = std::to_string(id(0)) + "|";
  item(1001, "番天印|3", 600, "1", id(0), me);
  item(1002, "定海珠|2", 500, "1", id(0), me);
  item(1003, "无名之物", 50, "1", id(0), me);
  EXPECT_EQ(click("拍卖_按钮1"), std::vector<std::string>{});
  // Drops the packets the end sent, so that the replies read below belong to the claims.
  pending(*client_);

  struct Case {
    const char* attachment;
    std::vector<std::string> reply;
    int status;
  };
  // Status 2 marks a claimed mail and 0 one still unclaimed. The unknown item is answered with a
  // message that names it and keeps status 0.
  const Case cases[] = {
      {"#I法宝|番天印·金相性·3级#r1#I", {"A001"}, 2},
      {"#I法宝|定海珠·火相性·2级#r1#I", {"A001"}, 2},
      {"#I物品|无名之物#r1#I", {"1FE5 没有道具配置:无名之物"}, 0},
  };
  const 配置表 box = cached(id(0), "邮件");
  ASSERT_EQ(box.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attachment);
    std::string mail;
    // The mail's key is looked up by its attachment, since the test does not rely on the order in
    // which the prizes were mailed.
    for (const std::string& k : box.member_names()) {
      if (box.text("//" + k + ".attachment") == c.attachment) mail = k;
    }
    if (mail.empty()) {
      ADD_FAILURE() << "no prize mail of this attachment";
      // Goes on with the next case, so one missing mail does not hide the results of the others.
      continue;
    }
    std::vector<std::string> got = replies_described(*client_, "A0 00 00 00 00 " + text8(mail) + be16(1));
    // The item grant's own effect and the bag's packets come before the mail's.
    if (!got.empty() && got.back() == "A001") got = {"A001"};
    EXPECT_EQ(got, c.reply);
    EXPECT_EQ(cached(id(0), "邮件").integer("//" + mail + ".status"), c.status);
  }
  // Each treasure at its level with the polarity its mail named (定海珠's 火, not the 水
  // an item entry of it gets).
  const 配置表 bag = cached(id(0), "背包");
  // Two entries for three mails: the refused prize left nothing in the bag.
  EXPECT_EQ(bag.size(), 2u);
  std::vector<std::string> treasures;
  for (const std::string& slot : bag.member_names()) {
    const std::string base = "//" + slot + ".0.";
    // Field 1 is the name, 31 the level and 899 the polarity. 定海珠 at level 2 with 火 reads "定海珠 2
    // 4" and 番天印 at level 3 with 金 reads "番天印 3 1".
    treasures.push_back(bag.text(base + "1") + " " + std::to_string(bag.integer(base + "31")) + " " +
                        std::to_string(bag.integer(base + "899")));
  }
  std::sort(treasures.begin(), treasures.end());
  EXPECT_EQ(treasures, (std::vector<std::string>{"定海珠 2 4", "番天印 3 1"}));
}

}  // namespace
