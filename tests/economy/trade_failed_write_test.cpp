// A trade's settle over the real server process when a database write of it fails the way
// MariaDB makes writes fail: the statement waits on a row another connection holds, and
// is ended by the server (KILL QUERY here, a lock wait time-out in the field). And a
// settle of a character that a friend's offline notice marked while it was out of the
// game. Whatever failed, each good moves once: a purchase, a refund, a prize and a row of
// money each pay once, however often the player logs in again and whatever it did with
// them in between (sold the item, claimed and deleted the mail), also after a restart
// with Memcached emptied.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text_helpers.h"
#include "net/packet_fields.h"
#include "trade_process.h"

namespace {

using namespace std::chrono_literals;
using net_test::be16;
using net_test::be32;

constexpr int kPrice = 10000;    // 游戏币 of a horn on sale
constexpr int kSale = 100;       // 游戏币 the shop pays a horn
constexpr int kRefund = 100;     // 积分: the outbid leader's bid
constexpr int kPrize = 300;      // 金元宝 of a prize mail
constexpr int kMoneyRow = 1000;  // 游戏币 of a receiver row

class TradeFailedWrite : public economy_test::TradeProcess {
 protected:
  static constexpr int kSeller = kCharacters - 1;  // a seller with no character of its own

  // The statements a test makes fail, by their shape as the process list shows it (the
  // names of the game's tables and columns do not come through its character set).
  static constexpr const char* kSave = "UPDATE `%` SET `%` = ? WHERE `id` = ?";  // a save's first write, 角色
  static constexpr const char* kSold =  // an offer marked sold
      "UPDATE `%` SET `%` = ?, `%` = ? WHERE `%` = ? AND `%` = ? AND `%` = 0";
  static constexpr const char* kDelete = "DELETE FROM `%` WHERE `%` = ? AND `%` = ?";  // a trade's row

  // The server's statement of that shape that waits on a row the test holds, by its
  // connection's id. Waiting: a statement of one row that runs freely is over within a
  // millisecond, one that waits on a lock stays.
  std::optional<std::string> waiting(const std::string& statement) {
    const auto rows = sql_->query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + s_.db_user +
                                  "' AND ID <> CONNECTION_ID() AND TIME_MS >= 100 AND INFO LIKE '" + statement + "'");
    if (rows.empty()) return std::nullopt;
    return rows[0][0];
  }
  bool wait_for(const std::string& statement) {
    return test_support::eventually([&] { return waiting(statement).has_value(); });
  }
  // The statement fails, as a lock wait that timed out does.
  void refuse(const std::string& statement) {
    ASSERT_TRUE(wait_for(statement)) << statement << " never waited";
    const std::string connection = *waiting(statement);
    ASSERT_TRUE(sql_->exec("KILL QUERY " + connection)) << sql_->error();
  }
  // A row held FOR UPDATE by a connection of the test's own.
  std::unique_ptr<test_support::SqlFixture> hold(const std::string& select) {
    auto lock = std::make_unique<test_support::SqlFixture>(s_, s_.game_database);
    EXPECT_TRUE(lock->exec("START TRANSACTION")) << lock->error();
    EXPECT_EQ(lock->query(select + " FOR UPDATE").size(), 1u) << select;
    return lock;
  }
  std::unique_ptr<test_support::SqlFixture> hold_character(int n) {
    return hold("SELECT id FROM `角色` WHERE id = " + std::to_string(id(n)));
  }

  void offer(int n) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `获利`, `属性`) VALUES ('" +
                           offer_key(n) + "', '其他道具_喇叭', " + std::to_string(id(kSeller)) + ", 1, " +
                           std::to_string(kPrice) + ", 0, '" + economy_test::item_stack("喇叭", 1) + "')"))
        << sql_->error();
  }
  static std::string offer_key(int n) { return "K" + std::to_string(n); }
  static std::string buy(int n) {
    return "30 CA " + text8(offer_key(n)) + text8("其他道具_喇叭") + text8("1;0") + be32(kPrice);
  }
  // The bought horn went into the stack of slot 41; one horn of it goes to the shop.
  static std::string sell_a_horn() { return "F9 08 " + be16(30006) + text8("41") + text8("1"); }

  // A row recorded for a character out of the game, as a trade of another (a refund) or
  // the auction's end (a prize) records it: what the character receives.
  void receiver_row(int n, const std::string& key, const std::string& receipt) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES ('" + key + "', " +
                           std::to_string(id(n)) + ", '" + receipt + "', 1)"))
        << sql_->error();
  }
  static std::string money_receipt() { return R"({"货币":{"游戏币":)" + std::to_string(kMoneyRow) + "}}"; }
  static std::string prize_receipt() {
    return R"({"邮件":{"0":{"标题":"竞拍物品到账","内容":"奖品","附件":"#I金元宝|金元宝#r)" + std::to_string(kPrize) +
           R"(#I","天数":3}}})";
  }

  // A0 00 on every mail of the cached mailbox: claimed (1), then deleted (2).
  void claim_and_delete_mail(test_support::ProtocolClient& client, int n) {
    const core::JsonTable mailbox = cached(n, "邮件");
    for (const std::string& mail : mailbox.member_names()) {
      for (int action : {1, 2}) ASSERT_TRUE(client.send_packet_hex("A0 00 00 00 00 " + text8(mail) + be16(action)));
    }
    ASSERT_TRUE(answered(client));
  }

  // Every packet sent before has been handled, the trades it started among them: B1 02 is
  // answered (B1 03) only after what the session holds.
  static bool answered(test_support::ProtocolClient& client) {
    if (!client.send_packet_hex("B1 02")) return false;
    while (auto packet = client.read_packet()) {
      if (packet->size() >= 12 && (*packet)[10] == 0xB1 && (*packet)[11] == 0x03) return true;
    }
    return false;
  }
  // Reads until a packet carries the text (as the client gets it, in GBK).
  static bool told(test_support::ProtocolClient& client, const std::string& text) {
    封包写入类 w;
    w.写文本(text, false);
    const 字节集 gbk = w.取字节集();
    const std::string wanted(gbk.begin(), gbk.end());
    while (auto packet = client.read_packet()) {
      if (std::string(packet->begin(), packet->end()).find(wanted) != std::string::npos) return true;
    }
    return false;
  }
  // Logged out and saved: the logout's save has let every key go.
  void leave(std::unique_ptr<test_support::ProtocolClient>& client, int n) {
    client.reset();
    ASSERT_TRUE(test_support::eventually([&] { return !any_cached(n); })) << "the logout's save did not end";
  }

  struct Goods {
    std::int64_t money = kMoney;  // 游戏币
    std::int64_t points = kMoney;  // 积分
    std::int64_t gold = 0;        // 金元宝
    int horns = kHorns;
  };
  static void expect_goods(const Goods& want, const core::JsonTable& role, const core::JsonTable& bag) {
    EXPECT_EQ(role.integer64("游戏币"), want.money) << role.dump();
    EXPECT_EQ(role.integer64("积分"), want.points) << role.dump();
    EXPECT_EQ(role.integer64("金元宝"), want.gold) << role.dump();
    EXPECT_EQ(units(bag, "喇叭"), want.horns) << bag.dump();
    EXPECT_FALSE(role.has("交易")) << role.dump();
  }
  // Settled in Memcached while in the game, and so in MariaDB once logged out.
  void expect_settled(std::unique_ptr<test_support::ProtocolClient>& client, int n, const Goods& want) {
    EXPECT_TRUE(test_support::eventually([&] { return settled(n); }))
        << records(n) << " records, notes " << cached(n, "角色").object("交易").dump();
    expect_goods(want, cached(n, "角色"), cached(n, "背包"));
    EXPECT_EQ(cached(n, "邮件").member_names().size(), 0u) << cached(n, "邮件").dump();
    leave(client, n);
    expect_goods(want, stored(n, "角色"), stored(n, "背包json"));
    EXPECT_EQ(records(n), 0);
  }
};

// X is out of the game while its logout save waits on its row; its friend Y logs out
// meanwhile, and Y's offline notice saves X's cached friend list, which marks X as a
// character with a copy only the cache holds until the next 60-s save walk. While X is
// away it is outbid (a refund by mail), wins a prize (a mail) and is paid a row of money;
// back in the game it buys a horn. Each settle is judged by its own save, not by the mark:
// over three such logouts and entries each good arrives once (the refund mail came back
// at every entry once, and a purchase was refused without a word).
TEST_F(TradeFailedWrite, AFriendsOfflineNoticeMakesNoSettleRunAgain) {
  constexpr int x = 0, y = 1, z = 2;
  constexpr int kAuctionItem = 900'000;
  for (int n : {x, y, z}) stored_character(n);
  // X and Y are friends, each online in the other's list.
  for (auto [owner, friend_] : {std::pair{x, y}, std::pair{y, x}}) {
    const std::string list = R"({")" + std::to_string(id(friend_)) + R"(":{"HY_id":)" + std::to_string(id(friend_)) +
                             R"(,"HY_mc":")" + name(friend_) + R"(","HY_zx":1}})";
    ASSERT_TRUE(sql_->exec("UPDATE `数据` SET `好友json` = '" + list + "' WHERE id = " + std::to_string(id(owner))))
        << sql_->error();
  }
  ASSERT_TRUE(sql_->exec("INSERT INTO `拍卖` (id, name, type, price, win, win_id, record) VALUES (" +
                         std::to_string(kAuctionItem) + ", '番天印', '1', " + std::to_string(kRefund) + ", '" + name(x) +
                         "', " + std::to_string(id(x)) + ", '" + std::to_string(id(x)) + "|')"))
      << sql_->error();
  offer(x);
  auto server = start_server();
  auto bidder = enter(z);
  auto second = enter(y);
  auto first = enter(x);
  ASSERT_TRUE(bidder && second && first) << server->output();

  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const std::string y_in_x = "//" + std::to_string(id(y)) + ".HY_zx";
    ASSERT_TRUE(test_support::eventually([&] { return cached(x, "hy").integer(y_in_x) == 1; }))
        << "Y's online notice did not reach X's list " << cached(x, "hy").dump();
    {
      // X's save holds its documents in the cache while it waits on the row.
      auto lock = hold_character(x);
      first.reset();
      ASSERT_TRUE(told(*second, "已下线")) << "Y was not told that X went";
      second.reset();
      ASSERT_TRUE(test_support::eventually([&] { return cached(x, "hy").integer(y_in_x) == 0; }))
          << "Y's offline notice did not reach X's list " << cached(x, "hy").dump();
      ASSERT_TRUE(lock->exec("ROLLBACK"));
    }
    ASSERT_TRUE(test_support::eventually([&] { return !any_cached(x); })) << "X's logout save did not end";
    // Y enters again below too: its own logout first ends, as a player's next login waits.
    ASSERT_TRUE(test_support::eventually([&] { return !any_cached(y); })) << "Y's logout save did not end";
    if (cycle == 0) {
      const std::string bid = "80 26 " + text8(长整数到十六进制(kAuctionItem, 0, false)) + be32(kRefund * 2);
      ASSERT_TRUE(bidder->send_packet_hex(bid));
      ASSERT_TRUE(answered(*bidder));
      receiver_row(x, "PRIZE", prize_receipt());
      receiver_row(x, "MONEY", money_receipt());
    }
    first = enter(x);
    second = enter(y);
    ASSERT_TRUE(first && second) << server->output();
    EXPECT_TRUE(test_support::eventually([&] { return settled(x); }))
        << records(x) << " records, notes " << cached(x, "角色").object("交易").dump();
    if (cycle == 0) {
      ASSERT_EQ(cached(x, "邮件").member_names().size(), 2u) << cached(x, "邮件").dump();
      // Marked as it is, X is answered: the purchase goes through.
      ASSERT_TRUE(first->send_packet_hex(buy(x)));
      ASSERT_TRUE(answered(*first));
      EXPECT_EQ(sql_->query("SELECT 1 FROM `集市` WHERE `唯一` = '" + offer_key(x) + "' AND `类型` = 0").size(), 1u)
          << "the purchase was refused";
      ASSERT_TRUE(first->send_packet_hex(sell_a_horn()));
    }
    claim_and_delete_mail(*first, x);
  }
  const bool bought = sql_->query("SELECT 1 FROM `集市` WHERE `唯一` = '" + offer_key(x) + "' AND `类型` = 0").size() == 1;
  const Goods want{.money = kMoney + kMoneyRow - (bought ? kPrice - kSale : 0),
                   .points = kMoney + kRefund,
                   .gold = kPrize,
                   .horns = kHorns};
  expect_settled(first, x, want);
  ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();
}

// One write of a settle refused: the save that carries it, or the DELETE of its row. The
// player then does what a player may (sells the bought horn, claims and deletes the mail),
// logs out and in again; then the server restarts with Memcached emptied and the player
// enters once more. Each good is there once. A refused save once ended the trade with
// its note, which the next entry made again (the horn sold came back); a refused DELETE
// once dropped the note and kept the row, which the next entry paid again.
TEST_F(TradeFailedWrite, ARefusedSaveOrDeleteOfASettleLeavesEachGoodOnce) {
  enum class Kind { purchase, money_row, prize_row };
  struct Case {
    const char* what;
    Kind kind;
    const char* refused;  // the statement that fails
    Goods after;
  };
  const Case cases[] = {
      {"30CA purchase, its settle's save refused", Kind::purchase, kSave,
       {.money = kMoney - kPrice + kSale}},
      {"30CA purchase, its row's DELETE refused", Kind::purchase, kDelete,
       {.money = kMoney - kPrice + kSale}},
      {"a row of 1000 游戏币, its DELETE refused", Kind::money_row, kDelete,
       {.money = kMoney + kMoneyRow}},
      {"a prize mail's row, its DELETE refused", Kind::prize_row, kDelete, {.gold = kPrize}},
  };
  auto server = start_server();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stored_character(n);
    std::unique_ptr<test_support::ProtocolClient> client;
    if (c.kind == Kind::purchase) {
      offer(n);
      client = enter(n);
      ASSERT_TRUE(client) << server->output();
      // The offer's row held, the transaction waits after the take's save; the character's
      // row held then, the settle's save waits after the commit.
      auto offer_lock = hold("SELECT 1 FROM `集市` WHERE `唯一` = '" + offer_key(n) + "'");
      ASSERT_TRUE(client->send_packet_hex(buy(n)));
      ASSERT_TRUE(wait_for(kSold)) << server->output();
      auto character_lock = hold_character(n);
      ASSERT_TRUE(offer_lock->exec("ROLLBACK"));
      ASSERT_TRUE(wait_for(kSave)) << server->output();
      if (std::string_view(c.refused) == kSave) {
        refuse(c.refused);
        ASSERT_TRUE(character_lock->exec("ROLLBACK"));
      } else {
        auto row_lock = hold("SELECT 1 FROM `交易记录` WHERE `角色ID` = " + std::to_string(id(n)));
        ASSERT_TRUE(character_lock->exec("ROLLBACK"));
        refuse(c.refused);
        ASSERT_TRUE(row_lock->exec("ROLLBACK"));
      }
      // The session answers again only once the settle has landed and its row is gone.
      ASSERT_TRUE(answered(*client));
      EXPECT_EQ(records(n), 0) << "the purchase ended before its settle landed";
      ASSERT_TRUE(client->send_packet_hex(sell_a_horn()));
      ASSERT_TRUE(answered(*client));
    } else {
      const bool prize = c.kind == Kind::prize_row;
      receiver_row(n, "R" + std::to_string(n), prize ? prize_receipt() : money_receipt());
      auto row_lock = hold("SELECT 1 FROM `交易记录` WHERE `角色ID` = " + std::to_string(id(n)));
      client = enter(n);
      ASSERT_TRUE(client) << server->output();
      refuse(c.refused);
      ASSERT_TRUE(row_lock->exec("ROLLBACK"));
      ASSERT_TRUE(test_support::eventually([&] { return settled(n); }))
          << records(n) << " records, notes " << cached(n, "角色").object("交易").dump();
      if (prize) claim_and_delete_mail(*client, n);
    }
    leave(client, n);
    // The next entry makes nothing again.
    client = enter(n);
    ASSERT_TRUE(client) << server->output();
    expect_settled(client, n, c.after);
    ++n;
  }

  // A purchase whose settle's save is refused at the stores (the character's row was
  // written first), and the process dies while the save waits to be tried again; Memcached
  // loses its keys too. The save lands whole or not at all: a purse and a settled note
  // that landed without the bag once lost the horn bought, the row going with the note.
  const int crashed = n;
  {
    SCOPED_TRACE("30CA purchase, its settle's save refused at the stores, then a crash");
    stored_character(crashed);
    offer(crashed);
    auto client = enter(crashed);
    ASSERT_TRUE(client) << server->output();
    auto offer_lock = hold("SELECT 1 FROM `集市` WHERE `唯一` = '" + offer_key(crashed) + "'");
    ASSERT_TRUE(client->send_packet_hex(buy(crashed)));
    ASSERT_TRUE(wait_for(kSold)) << server->output();
    auto stores_lock = hold("SELECT id FROM `数据` WHERE id = " + std::to_string(id(crashed)));
    ASSERT_TRUE(offer_lock->exec("ROLLBACK"));
    refuse(kSave);
    // Tried again, the save waits on the stores' row once more.
    ASSERT_TRUE(wait_for(kSave)) << server->output();
    server->stop(SIGKILL);
    // The dead process's statement that still waits ends with its connection, as it would
    // once the database saw the connection gone.
    while (const std::optional<std::string> connection = waiting(kSave)) sql_->exec("KILL " + *connection);
    ASSERT_TRUE(stores_lock->exec("ROLLBACK"));
  }

  for (int m = 0; m <= crashed; ++m) forget_cached(m);
  server = start_server();
  for (int m = 0; m < n; ++m) {
    SCOPED_TRACE(std::string(cases[m].what) + ", after the restart");
    auto client = enter(m);
    ASSERT_TRUE(client) << server->output();
    expect_settled(client, m, cases[m].after);
  }
  {
    SCOPED_TRACE("the purchase of the crash, after the restart");
    auto client = enter(crashed);
    ASSERT_TRUE(client) << server->output();
    expect_settled(client, crashed, {.money = kMoney - kPrice, .horns = kHorns + 1});
  }
  ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();
}

}  // namespace
