// A seller's collection whose statement loses a deadlock, over the real server process:
// another writer holds the second sold row and then asks for the first, which the
// collection's transaction has deleted, so MariaDB rolls that transaction back. The
// collection then pays nothing (the first row came back with the rollback); the next one
// pays both rows once, and a restart pays nothing again.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "net/packet_fields.h"
#include "support/lost_deadlock.h"
#include "trade_process.h"

namespace {

using namespace std::chrono_literals;
using net_test::be16;

struct CollectionCase {
  const char* what;
  const char* request;  // payload hex
  int sold_type;        // 类型 of a sold row
  const char* purse;    // the 角色 field its proceeds reach
};

const CollectionCase kCollections[] = {
    {"Stall", "F9 08 9C 56", 0, "游戏币"},  // F908 40022
    {"TreasureHouse", "81 0D", -2, "积分"},
};

class CollectionDeadlock : public economy_test::TradeProcess, public testing::WithParamInterface<CollectionCase> {
 protected:
  static constexpr int kFirst = 10000;
  static constexpr int kSecond = 20000;

  void sold(const std::string& key, int profit) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `获利`, `属性`) VALUES ('" + key +
                           "', '其他道具_喇叭', " + std::to_string(id(0)) + ", " + std::to_string(GetParam().sold_type) +
                           ", " + std::to_string(profit) + ", " + std::to_string(profit) + ", '" +
                           economy_test::item_stack("喇叭", 1) + "')"))
        << sql_->error();
  }
  static std::string lock(const std::string& key) {
    return "SELECT `唯一` FROM `集市` WHERE `唯一` = '" + key + "' FOR UPDATE";
  }
  int rows_left() {
    return static_cast<int>(sql_->query("SELECT 1 FROM `集市` WHERE gid = " + std::to_string(id(0))).size());
  }
  // The purse once the trade is over: its note gone from the document Memcached holds (a
  // trade writes it there before its transaction), so the copy read is the settle's.
  std::int64_t purse() {
    EXPECT_TRUE(test_support::eventually([&] { return settled(0); })) << records(0) << " records";
    return cached(0, "角色").integer64(GetParam().purse);
  }
};

INSTANTIATE_TEST_SUITE_P(Collections, CollectionDeadlock, testing::ValuesIn(kCollections),
                         [](const testing::TestParamInfo<CollectionCase>& info) { return info.param.what; });

TEST_P(CollectionDeadlock, EachRowIsPaidOnceAlsoAfterTheNextCollectionAndARestart) {
  stored_character(0);
  sold("D1", kFirst);
  sold("D2", kSecond);
  {
    auto server = start_server();
    auto client = enter(0);
    ASSERT_TRUE(client) << server->output();
    {
      test_support::LostDeadlock deadlock(s_, s_.game_database, lock("D2"));
      ASSERT_TRUE(deadlock.ok()) << deadlock.why();
      ASSERT_TRUE(client->send_packet_hex(GetParam().request));
      ASSERT_TRUE(deadlock.spring("DELETE %", lock("D1"))) << deadlock.why() << "\n" << server->output();
    }
    ASSERT_TRUE(client->settle());
    EXPECT_EQ(purse(), kMoney) << "the first row came back with the rollback: nothing is paid";
    EXPECT_EQ(rows_left(), 2);

    ASSERT_TRUE(client->send_packet_hex(GetParam().request));
    ASSERT_TRUE(client->settle());
    EXPECT_EQ(purse(), kMoney + kFirst + kSecond);
    EXPECT_EQ(rows_left(), 0);
    client.reset();
    ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();
  }
  EXPECT_EQ(stored(0, "角色").integer64(GetParam().purse), kMoney + kFirst + kSecond);

  auto server = start_server();
  auto client = enter(0);
  ASSERT_TRUE(client) << server->output();
  ASSERT_TRUE(client->send_packet_hex(GetParam().request));
  ASSERT_TRUE(client->settle());
  EXPECT_EQ(purse(), kMoney + kFirst + kSecond) << "nothing is paid again";
  client.reset();
  ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();
  EXPECT_EQ(stored(0, "角色").integer64(GetParam().purse), kMoney + kFirst + kSecond);
  EXPECT_EQ(records(0), 0);
}

}  // namespace
