// What a player or Memcached does to a trade in flight, on the real server process.
//
// A second login of the account a few milliseconds after a trade's request: the older
// session is thrown out only once its trade has ended, and the new one enters the
// character as the trade left it. Memcached losing the character's documents while its
// trade waits for the database: the trade writes nothing built from what is gone, and the
// next entry settles it from what MariaDB holds.
//
// Either way the character stays whole (its document, the worn weapon, the stored stone)
// and each good is there once: in the bag or on the offer, the price paid exactly when
// the goods moved. So it is in Memcached while the new session plays, in MariaDB after
// its logout, and again after a clean stop, with Memcached emptied, and a new start.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/text_helpers.h"
#include "net/packet_fields.h"
#include "trade_process.h"

namespace {

using namespace std::chrono_literals;
using net_test::be16;
using net_test::be32;

enum class Trade { list, buy, withdraw, treasure, bid, outbid };
constexpr int kReloginDelays[] = {0, 5, 10, 20, 40};  // ms from the request to the second login
constexpr int kReloginPrice = 10000;                  // a listing's fee is 1000
constexpr int kBid = 200;
constexpr int kLastBid = 100;

const char* trade_name(Trade t) {
  switch (t) {
    case Trade::list: return "40C6 listing";
    case Trade::buy: return "30CA purchase";
    case Trade::withdraw: return "F908 40016 withdrawal";
    case Trade::treasure: return "810A treasure purchase";
    case Trade::bid: return "8026 bid";
    case Trade::outbid: return "8026 bid, the outbid leader logs in again";
  }
  return "";
}

class TradeInFlight : public economy_test::TradeProcess {
 protected:
  static constexpr int kSeller = kCharacters - 1;  // a seller with no character of its own

  struct Case {
    Trade trade;
    int delay;
    int n;        // the character that logs in again
    int partner;  // the auction's other side (-1: none)
  };

  static std::vector<Case> cases() {
    std::vector<Case> out;
    int n = 0;
    int partner = 30;
    for (Trade t : {Trade::list, Trade::buy, Trade::withdraw, Trade::treasure, Trade::bid, Trade::outbid}) {
      for (int delay : kReloginDelays) {
        const bool auction = t == Trade::bid || t == Trade::outbid;
        out.push_back({t, delay, n++, auction ? partner++ : -1});
      }
    }
    return out;
  }
  static std::string key(const Case& c) { return "K" + std::to_string(c.n); }
  static int auction_item(const Case& c) { return 900'000 + c.n; }
  // The bidder and the leader it outbids.
  static int bidder(const Case& c) { return c.trade == Trade::bid ? c.n : c.partner; }
  static int leader(const Case& c) { return c.trade == Trade::bid ? c.partner : c.n; }

  void offer(const std::string& key, int gid, int type, const std::string& category, const std::string& item) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `获利`, `属性`) VALUES ('" + key +
                           "', '" + category + "', " + std::to_string(gid) + ", " + std::to_string(type) + ", " +
                           std::to_string(kReloginPrice) + ", 0, '" + item + "')"))
        << sql_->error();
  }
  // The offer's 类型, or nothing when the row is gone.
  std::vector<int> offer_types(const std::string& where) {
    std::vector<int> out;
    for (const auto& row : sql_->query("SELECT `类型` FROM `集市` WHERE " + where)) out.push_back(std::stoi(row[0]));
    return out;
  }

  void prepare(const Case& c) {
    stored_character(c.n);
    if (c.partner >= 0) stored_character(c.partner);
    switch (c.trade) {
      case Trade::list: break;
      case Trade::buy: offer(key(c), id(kSeller), 1, "其他道具_喇叭", economy_test::item_stack("喇叭", 1)); break;
      case Trade::withdraw: offer(key(c), id(c.n), 1, "其他道具_碳粉", economy_test::item_stack("碳粉", 1)); break;
      case Trade::treasure: offer(key(c), id(kSeller), 2, "珍宝_剑", economy_test::item_stack("龟甲", 1)); break;
      case Trade::bid:
      case Trade::outbid:
        ASSERT_TRUE(sql_->exec("INSERT INTO `拍卖` (id, name, type, price, win, win_id, record) VALUES (" +
                               std::to_string(auction_item(c)) + ", '番天印', '1', " + std::to_string(kLastBid) + ", '" +
                               name(leader(c)) + "', " + std::to_string(id(leader(c))) + ", '" +
                               std::to_string(id(leader(c))) + "|')"))
            << sql_->error();
        break;
    }
  }

  static std::string request(const Case& c) {
    switch (c.trade) {
      case Trade::list: return "40 C6 " + be32(41) + be32(kReloginPrice) + be32(1) + be16(1);
      case Trade::buy: return "30 CA " + text8(key(c)) + text8("其他道具_喇叭") + text8("1;0") + be32(kReloginPrice);
      case Trade::withdraw: return "F9 08 " + be16(40016) + text8(key(c));
      case Trade::treasure: return "81 0A " + text8(key(c)) + text8("珍宝_剑") + text8("1") + be32(kReloginPrice);
      case Trade::bid:
      case Trade::outbid: return "80 26 " + text8(长整数到十六进制(auction_item(c), 0, false)) + be32(kBid);
    }
    return "";
  }

  // A request that any session in the game has answered (B1 02, always B1 03) comes back
  // only after what its session holds, a trade among it.
  static bool answered_after_trade(test_support::ProtocolClient& client) {
    if (!client.send_packet_hex("B1 02")) return false;
    while (auto packet = client.read_packet()) {
      if (packet->size() >= 12 && (*packet)[10] == 0xB1 && (*packet)[11] == 0x03) return true;
    }
    return false;
  }

  // The refunds of the outbid leader in a mailbox.
  static int refunds(const core::JsonTable& mailbox) {
    int count = 0;
    for (const std::string& mail : mailbox.member_names()) count += mailbox.text("//" + mail + ".title") == "竞价被超越";
    return count;
  }

  // Each good once and paid exactly when it moved, in the documents given (as Memcached
  // or MariaDB holds them) and the rows.
  void expect_goods_once(const Case& c, const core::JsonTable& role, const core::JsonTable& bag,
                         const core::JsonTable& mailbox) {
    const std::string own = "gid = " + std::to_string(id(c.n));
    const std::string by_key = "`唯一` = '" + key(c) + "'";
    switch (c.trade) {
      case Trade::list: {
        const int listed = static_cast<int>(offer_types(own + " AND `类型` = 1").size());
        EXPECT_LE(listed, 1);
        EXPECT_EQ(units(bag, "喇叭") + listed, kHorns) << bag.dump();
        EXPECT_EQ(role.integer64("游戏币"), kMoney - kReloginPrice / 10 * listed) << role.dump();
        break;
      }
      case Trade::buy: {
        const std::vector<int> types = offer_types(by_key);
        ASSERT_EQ(types.size(), 1u) << "the sold offer stays for its seller";
        // Bought into the stack of horns the bag holds.
        const int sold = types[0] == 0 ? 1 : 0;
        EXPECT_EQ(units(bag, "喇叭"), kHorns + sold) << bag.dump();
        EXPECT_EQ(role.integer64("游戏币"), kMoney - kReloginPrice * sold) << role.dump();
        break;
      }
      case Trade::withdraw: {
        const int on_sale = static_cast<int>(offer_types(by_key).size());
        EXPECT_EQ(units(bag, "碳粉") + on_sale, 1) << bag.dump();
        break;
      }
      case Trade::treasure: {
        const std::vector<int> types = offer_types(by_key);
        ASSERT_EQ(types.size(), 1u);
        const int sold = types[0] == -2 ? 1 : 0;
        EXPECT_EQ(units(bag, "龟甲"), sold) << bag.dump();
        EXPECT_EQ(role.integer64("积分"), kMoney - kReloginPrice * sold) << role.dump();
        break;
      }
      case Trade::bid:
      case Trade::outbid: {
        const auto item = sql_->query("SELECT price, win_id FROM `拍卖` WHERE id = " + std::to_string(auction_item(c)));
        ASSERT_EQ(item.size(), 1u);
        const bool won = item[0][1] == std::to_string(id(bidder(c)));
        EXPECT_EQ(item[0][0], std::to_string(won ? kBid : kLastBid));
        if (c.trade == Trade::bid) {
          EXPECT_EQ(role.integer64("积分"), kMoney - (won ? kBid : 0)) << role.dump();
        } else {
          // The leader's refund comes by mail, its 积分 untouched.
          EXPECT_EQ(refunds(mailbox), won ? 1 : 0) << mailbox.dump();
          EXPECT_EQ(role.integer64("积分"), kMoney) << role.dump();
        }
        break;
      }
    }
  }

  void expect_cached(const Case& c) {
    SCOPED_TRACE("in Memcached");
    ASSERT_TRUE(test_support::eventually([&] { return settled(c.n); })) << cached(c.n, "角色").dump();
    const core::JsonTable role = cached(c.n, "角色");
    const core::JsonTable bag = cached(c.n, "背包");
    expect_whole(c.n, role, bag);
    expect_goods_once(c, role, bag, cached(c.n, "邮件"));
  }
  // After the logout: the save has reached MariaDB once Memcached has let the keys go.
  void expect_stored(const Case& c) {
    SCOPED_TRACE("in MariaDB");
    ASSERT_TRUE(test_support::eventually([&] { return !any_cached(c.n); })) << "the logout's save did not end";
    const core::JsonTable role = stored(c.n, "角色");
    const core::JsonTable bag = stored(c.n, "背包json");
    expect_whole(c.n, role, bag);
    EXPECT_FALSE(role.has("交易")) << role.dump();
    expect_goods_once(c, role, bag, stored(c.n, "邮件json"));
  }
  // One case of the second login: the trade's request, then after the case's delay the
  // login on a new connection, and the entry once the older session is gone.
  void log_in_again(const Case& c, test_support::ServerProcess& server) {
    prepare(c);
    if (HasFatalFailure()) return;
    auto first = enter(c.n);
    ASSERT_TRUE(first) << server.output();
    std::unique_ptr<test_support::ProtocolClient> other;
    if (c.trade == Trade::outbid) {
      other = enter(bidder(c));
      ASSERT_TRUE(other) << server.output();
    }
    auto again = connect();
    ASSERT_TRUE(put_token(c.n));
    ASSERT_TRUE((other ? other : first)->send_packet_hex(request(c)));
    std::this_thread::sleep_for(std::chrono::milliseconds(c.delay));
    // As a player does: the role list, then the character picked a moment later, once the
    // older session has been saved and has let its documents go (the skills, which no
    // trade writes, have left Memcached).
    ASSERT_TRUE(send_login(*again, c.n));
    ASSERT_TRUE(role_list(*again)) << server.output();
    EXPECT_TRUE(first->closed_within()) << "the first session stayed";
    ASSERT_TRUE(test_support::eventually([&] { return !cache_.exists(std::to_string(id(c.n)) + "技能"); }));
    ASSERT_TRUE(send_entry(*again, c.n));
    ASSERT_TRUE(entered(*again)) << "the second entry did not end\n" << server.output();
    // The bidder's own session answers its next request once its trade has ended.
    if (other) {
      ASSERT_TRUE(answered_after_trade(*other));
    }
    expect_cached(c);
    again.reset();
    expect_stored(c);
  }

  // The entry after the restart settles what the case left.
  void enter_after_restart(const Case& c, test_support::ServerProcess& server) {
    auto client = enter(c.n);
    ASSERT_TRUE(client) << server.output();
    expect_cached(c);
    client.reset();
    expect_stored(c);
    if (c.trade != Trade::bid) return;
    // The outbid leader was out of the game: its refund waited for its entry.
    auto outbid = enter(c.partner);
    ASSERT_TRUE(outbid) << server.output();
    ASSERT_TRUE(test_support::eventually([&] { return settled(c.partner); }));
    const bool won = sql_->query("SELECT 1 FROM `拍卖` WHERE win_id = " + std::to_string(id(c.n))).size() == 1;
    EXPECT_EQ(refunds(cached(c.partner, "邮件")), won ? 1 : 0) << cached(c.partner, "邮件").dump();
    expect_whole(c.partner, cached(c.partner, "角色"), cached(c.partner, "背包"));
  }

  // A clean stop, then Memcached loses every key, as a restart of it does: the new start
  // reads MariaDB alone, and each entry settles what was left.
  void restart_with_memcached_emptied(std::unique_ptr<test_support::ServerProcess>& server, bool held) {
    ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();
    for (int n = 0; n < kCharacters; ++n) forget_cached(n);
    server = start_server({}, held);
  }
};

TEST_F(TradeInFlight, ASecondLoginAfterEachTradeLeavesTheCharacterWholeAndEachGoodOnce) {
  const std::vector<Case> all = cases();
  auto server = start_server();
  for (const Case& c : all) {
    SCOPED_TRACE(std::string(trade_name(c.trade)) + ", again after " + std::to_string(c.delay) + " ms");
    log_in_again(c, *server);
  }
  restart_with_memcached_emptied(server, true);
  for (const Case& c : all) {
    SCOPED_TRACE(std::string(trade_name(c.trade)) + " " + std::to_string(c.delay) + " ms, after the restart");
    enter_after_restart(c, *server);
  }
  ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();
}

// The documents read from Memcached at every use ("//gs.文档常驻" 0): while the take's save
// waits for a row lock, Memcached loses the character's keys. The trade stops there; what
// is gone stays gone (never a document made of the note alone, never a bag of one slot),
// and the entry after a second login settles the trade from MariaDB: made or given back,
// once. A purchase of a stackable item the bag already stacks ended in an endless re-plan
// once (the bag gone, each pass with a query and a log line).
TEST_F(TradeInFlight, DocumentsLostMidTradeAreNeverWrittenBackFromWhatIsLeft) {
  auto server = start_server({}, false);
  int n = 0;
  for (Trade t : {Trade::list, Trade::buy}) {
    const Case c{t, 0, n++, -1};
    SCOPED_TRACE(trade_name(t));
    prepare(c);
    auto first = enter(c.n);
    ASSERT_TRUE(first) << server->output();
    test_support::SqlFixture lock(s_, s_.game_database);
    ASSERT_TRUE(lock.exec("START TRANSACTION"));
    ASSERT_EQ(lock.query("SELECT id FROM `角色` WHERE id = " + std::to_string(id(c.n)) + " FOR UPDATE").size(), 1u);
    ASSERT_TRUE(first->send_packet_hex(request(c)));
    ASSERT_TRUE(test_support::eventually([&] { return cached(c.n, "角色").has("交易"); })) << server->output();
    forget_cached(c.n);
    ASSERT_TRUE(lock.exec("ROLLBACK"));
    ASSERT_TRUE(answered_after_trade(*first)) << "the trade did not end\n" << server->output();
    // Gone, or read again whole from the row by the save that found it gone.
    const std::string key = std::to_string(id(c.n));
    EXPECT_TRUE(!cache_.exists(key + "角色") || cached(c.n, "角色").text("名字") == name(c.n))
        << cached(c.n, "角色").dump();
    EXPECT_TRUE(!cache_.exists(key + "背包") || cached(c.n, "背包").has("201")) << cached(c.n, "背包").dump();
    auto again = enter(c.n);
    ASSERT_TRUE(again) << server->output();
    EXPECT_TRUE(first->closed_within());
    expect_cached(c);
    again.reset();
    expect_stored(c);
  }
  restart_with_memcached_emptied(server, false);
  for (int m = 0; m < n; ++m) {
    const Case c{m == 0 ? Trade::list : Trade::buy, 0, m, -1};
    SCOPED_TRACE(std::string(trade_name(c.trade)) + ", after the restart");
    enter_after_restart(c, *server);
  }
  ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();
}

}  // namespace
