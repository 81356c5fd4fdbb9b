// The recharge claim over real MariaDB (the account database's recharge tables, the game
// database's 交易记录) and a character in the game: each unclaimed row is paid once, also
// when an earlier claim stopped between the two databases.
#include "economy/welfare/recharge_claim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/console_model.h"
#include "core/db_statements.h"
#include "core/thread_pool.h"
#include "economy/trade_step.h"
#include "support/lost_deadlock.h"
#include "support/wait_limits.h"

namespace {

class RechargeClaim : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(账号库连接池().open(test_support::account_db_settings(settings_)));
    account_sql_ = std::make_unique<test_support::SqlFixture>(settings_, settings_.account_database);
    ASSERT_TRUE(account_sql_->ok()) << account_sql_->error();
    core::ConsoleModel::instance().set_edit("编辑框22", "1");
    core::ConsoleModel::instance().set_edit("编辑框30", "10");
    clear_rows();
    stored_row(id(0));
    character(id(0), R"("累计":5)");
  }
  void TearDown() override {
    if (account_sql_) clear_rows();
    for (const char* box : {"编辑框22", "编辑框30"}) core::ConsoleModel::instance().set_edit(box, "");
    RequestTest::TearDown();
  }
  void clear_rows() {
    for (const char* table : {"A7", "yuanbao"}) {
      account_sql_->exec(std::string("DELETE FROM `") + table + "` WHERE zhanghao = '" + account() + "'");
    }
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` = 0 AND `收到` LIKE '%\"角色ID\":" + std::to_string(id(0)) + "%'");
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` = 0 AND `收到` LIKE '%\"角色ID\":" + std::to_string(id(1)) + "%'");
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` = " + std::to_string(id(0)));
  }
  std::string account() const { return "检" + std::to_string(id(0)); }
  // A recharge row; its id.
  std::string row(const char* table, const char* rmb, int claimed = 0) {
    EXPECT_TRUE(account_sql_->exec(std::string("INSERT INTO `") + table + "` (zhanghao, rmb, shifoulingqu) VALUES ('" +
                                   account() + "', " + rmb + ", " + std::to_string(claimed) + ")"));
    return account_sql_->query("SELECT MAX(id) FROM `" + std::string(table) + "`")[0][0];
  }
  std::vector<std::string> states(const char* table) {
    std::vector<std::string> out;
    for (const auto& r : account_sql_->query(std::string("SELECT shifoulingqu FROM `") + table + "` WHERE zhanghao = '" +
                                             account() + "' ORDER BY id")) {
      out.push_back(r[0]);
    }
    return out;
  }
  // The claim as the recharge NPC's option runs it; every packet it caused.
  std::vector<std::string> claim(test_support::ProtocolClient& client) {
    const net::ConnectionId c = connection_of(id(0));
    logic([c] { economy::领取充值奖励(c); });
    EXPECT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
    std::vector<std::string> shown;
    for (const auto& p : packets_of(client, c, [] {})) {
      const std::string d = describe(p);
      shown.push_back(d.starts_with("FFF7 panel") ? "panel" : d);
    }
    return shown;
  }
  static bool has_dialog(const std::vector<std::string>& shown) {
    return std::find(shown.begin(), shown.end(), "2037") != shown.end();
  }
  配置表 role() { return cached(id(0), "角色"); }

  std::unique_ptr<test_support::SqlFixture> account_sql_;
};

TEST_F(RechargeClaim, TheAgentCodeNamesTheTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"A7", "A7"}, {"A1", "A1"}, {"A20", "A20"}, {"A21", "yuanbao"}, {"a7", "yuanbao"}, {"", "yuanbao"}, {"A", "yuanbao"},
  };
  for (const auto& [agent, table] : cases) EXPECT_EQ(economy::充值表名(agent), table) << agent;

  auto& client = online(id(0), "A7");
  row("A7", "30");
  row("yuanbao", "68");
  const auto shown = claim(client);
  EXPECT_FALSE(has_dialog(shown));
  EXPECT_EQ(role().integer("累计"), 35);
  EXPECT_EQ(states("A7"), std::vector<std::string>{"1"});
  EXPECT_EQ(states("yuanbao"), std::vector<std::string>{"0"}) << "another agent's table";
}

TEST_F(RechargeClaim, UnclaimedRowsArePaidOnceWithTheBoxRatios) {
  auto& client = online(id(0));
  row("yuanbao", "30");
  row("yuanbao", "50", 1);
  row("yuanbao", "68.00");
  EXPECT_EQ(claim(client), (std::vector<std::string>{"5001 你获得了#R98积分", "panel", "5001 你获得了#R980抽奖次数",
                                                     "FFF7 036403=980"}));
  EXPECT_EQ(role().integer("累计"), 103);
  EXPECT_EQ(role().integer("积分"), 98);
  EXPECT_EQ(role().integer("抽奖"), 980);
  EXPECT_EQ(states("yuanbao"), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(sql_->query("SELECT `状态` FROM `交易记录` WHERE `角色ID` = 0 AND `收到` LIKE '%\"角色ID\":" +
                        std::to_string(id(0)) + "%'")
                .size(),
            2u)
      << "each row's record stays, confirmed";

  // Nothing left: the recharge NPC says so, and nothing changes.
  const auto again = claim(client);
  EXPECT_EQ(again, std::vector<std::string>{"2037"});
  EXPECT_EQ(role().integer("累计"), 103);
}

// The steward's menu (B3 45) is anyone's, a fixed reply: its claim option, each a whole
// trade step (the character saved, a transaction on the recharge tables), ran as often
// as a client sent the menu and the option in turn. The option pays the database's
// allowance now, fifty at once (then ten a second); the ones beyond only close the dialog.
TEST_F(RechargeClaim, ClaimsByTheStewardsOptionRunFiftyAtOnce) {
  at(2026, 5, 1, 12, 0, 0);
  auto& client = online(id(0), "A7");
  字节集 burst;
  for (const std::string& payload : {std::string("B3 45"), "30 38 " + be32(16359) + " " + text8("领取充值奖励")}) {
    const 字节集 one = test_support::ProtocolClient::frame(十六进制到字节集(payload));
    burst.insert(burst.end(), one.begin(), one.end());
  }
  字节集 pairs;
  for (int i = 0; i < 55; ++i) pairs.insert(pairs.end(), burst.begin(), burst.end());
  ASSERT_TRUE(client.send_raw(pairs));
  ASSERT_TRUE(client.send_packet_hex("B1 02"));
  int dialogs = 0;
  while (auto p = client.read_packet()) {
    if (net_test::hex(*p) == kMarkerReply) break;
    dialogs += describe(*p) == "2037";
  }
  // The 55 menus, then each claim run, with no recharge to pay, answers with a dialog.
  EXPECT_EQ(dialogs - 55, 50);
  EXPECT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
}

TEST_F(RechargeClaim, TheTotalIsHeldAtTheCap) {
  character(id(0), R"("累计":1999999990)");
  auto& client = online(id(0));
  row("yuanbao", "30");
  claim(client);
  EXPECT_EQ(role().integer("累计"), 2000000000);
}

// A claim that stopped between the databases left its record unconfirmed; another line of
// the account may hold a record of its own for a row it is claiming.
TEST_F(RechargeClaim, UnconfirmedRecordsAreSettledByTheRowsState) {
  auto& client = online(id(0));
  const std::string claimed = row("yuanbao", "30", 1);  // claimed, the payment not recorded
  const std::string open = row("yuanbao", "40");        // recorded, never claimed
  const std::string others = row("yuanbao", "50");      // another line's claim in flight
  const auto record = [&](const std::string& row_id, int character, int rmb) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES ('yuanbao:" + row_id +
                           "', 0, '{\"角色ID\":" + std::to_string(character) + ",\"rmb\":" + std::to_string(rmb) +
                           "}', 0)"));
  };
  record(claimed, id(0), 30);
  record(open, id(0), 40);
  record(others, id(1), 50);
  claim(client);
  EXPECT_EQ(role().integer("累计"), 5 + 30 + 40) << "the claimed row paid now, the open one once";
  EXPECT_EQ(states("yuanbao"), (std::vector<std::string>{"1", "1", "0"}));
  const auto left = sql_->query("SELECT `交易键`, `状态` FROM `交易记录` WHERE `角色ID` = 0 AND `交易键` IN ('yuanbao:" +
                                claimed + "', 'yuanbao:" + open + "', 'yuanbao:" + others + "') ORDER BY `交易键`");
  ASSERT_EQ(left.size(), 3u);
  int confirmed = 0;
  for (const auto& r : left) confirmed += r[1] == "1" ? 1 : 0;
  EXPECT_EQ(confirmed, 2);

  // The next claim pays nothing twice.
  EXPECT_EQ(claim(client), std::vector<std::string>{"2037"});
  EXPECT_EQ(role().integer("累计"), 75);
}

// A claim whose second confirmation loses a deadlock to another writer of the records (it
// holds the second record, then asks for the first, which the claim has confirmed):
// MariaDB rolls the claim's transaction back whole, the first confirmation with it. The
// claim pays nothing then; the next one pays each row once.
TEST_F(RechargeClaim, AClaimWhoseConfirmationLosesADeadlockPaysEachRowOnce) {
  using namespace std::chrono_literals;
  auto& client = online(id(0));
  // Claimed by an earlier claim that stopped between the databases: the records are there,
  // unconfirmed, and this claim confirms both in its transaction.
  std::string keys[2];
  for (int i = 0; i < 2; ++i) {
    const char* rmb = i == 0 ? "10" : "20";
    keys[i] = "yuanbao:" + row("yuanbao", rmb, 1);
    ASSERT_TRUE(sql_->exec("INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES ('" + keys[i] +
                           "', 0, '{\"角色ID\":" + std::to_string(id(0)) + ",\"rmb\":" + rmb + "}', 0)"))
        << sql_->error();
  }
  const auto lock = [](const std::string& key) {
    return "SELECT `seq` FROM `交易记录` WHERE `交易键` = '" + key + "' AND `角色ID` = 0 FOR UPDATE";
  };
  // The claim's transaction runs on a worker while the test's connection holds its rows.
  ASSERT_TRUE(core::线程池().创建(2, 2));
  struct PoolStop {
    ~PoolStop() { core::线程池().停止(0); }
  } pool_stop;
  {
    test_support::LostDeadlock deadlock(settings_, settings_.game_database, lock(keys[1]));
    ASSERT_TRUE(deadlock.ok()) << deadlock.why();
    const net::ConnectionId c = connection_of(id(0));
    logic([c] { economy::领取充值奖励(c); });
    ASSERT_TRUE(deadlock.spring("UPDATE %", lock(keys[0]))) << deadlock.why();
  }
  ASSERT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
  EXPECT_EQ(role().integer("累计"), 5) << "the first confirmation went back with the second";

  claim(client);
  EXPECT_EQ(role().integer("累计"), 5 + 30);
  EXPECT_EQ(role().integer("积分"), 30);
  EXPECT_EQ(role().integer("抽奖"), 300);
  EXPECT_EQ(claim(client), std::vector<std::string>{"2037"});
  EXPECT_EQ(role().integer("累计"), 5 + 30);
}

}  // namespace
