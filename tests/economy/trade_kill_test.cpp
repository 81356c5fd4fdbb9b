// A listing through a real server process that kills itself (kill -9) right after one
// write of the trade step; a server started again settles the trade at the character's
// entry. Whatever write the crash followed, the listing ends made or unmade, once: the
// fee and the unit taken exactly when the offer is there, and the trade's record gone
// after the next save.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/cache_client.h"
#include "core/json_table.h"
#include "item_stacks.h"
#include "net/packet_fields.h"
#include "support/concurrency.h"
#include "support/game_entry.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/server_process.h"
#include "support/services.h"

namespace {

using namespace std::chrono_literals;
using economy_test::item_stack;
using net_test::be16;
using net_test::be32;

constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};
constexpr std::int64_t kMoney = 100000;
constexpr std::int32_t kPrice = 20000;  // a fee of 2000
constexpr int kUnits = 3;

struct KillCase {
  const char* after;  // the write the process dies after
  bool listed;        // how the trade ends: made or given back
};

class TradeKill : public testing::TestWithParam<KillCase> {
 protected:
  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
    s_ = *s;
    sql_.emplace(s_, s_.game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    ASSERT_TRUE(cache_.open("127.0.0.1", s_.cache_port));
    id_ = -1'670'000'000 - static_cast<int>(getpid() % 100000);
    sid_ = 730000 + static_cast<int>(getpid() % 100000);
    name_ = "易" + std::to_string(getpid() % 100000);
    clear();
    const std::string role = R"({"ID":)" + std::to_string(id_) + R"(,"名字":")" + name_ +
                             R"(","等级":10,"新手":1,"map":1000,"游戏币":)" + std::to_string(kMoney) + "}";
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(id_) + ", '" + name_ +
                           "', '" + std::to_string(sid_) + "', '" + role + "')"))
        << sql_->error();
    ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id, `背包json`) VALUES (" + std::to_string(id_) + ", '{\"41\":" +
                           item_stack("喇叭", kUnits) + "}')"))
        << sql_->error();
  }
  void TearDown() override {
    if (sql_) clear();
  }
  void clear() {
    for (const char* suffix : kSuffixes) cache_.remove(std::to_string(id_) + suffix);
    const std::string id = std::to_string(id_);
    sql_->exec("DELETE FROM `角色` WHERE id = " + id);
    sql_->exec("DELETE FROM `数据` WHERE id = " + id);
    sql_->exec("DELETE FROM `集市` WHERE gid = " + id);
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` = " + id);
  }

  std::unique_ptr<test_support::ServerProcess> start_server(const std::vector<std::string>& env = {}) {
    port_ = test_support::closed_port();
    std::string config = test_support::config_json(s_, s_.db_port);
    config.replace(config.find(R"("port":0)"), 8, R"("port":)" + port_ + R"(,"交易":1)");
    dir_.write("/配置.json", config);
    dir_.write("/data/敏感.txt", "x\r\n");
    dir_.write("/data/道具/叠加配置.json", test_support::sample_file("data/道具/叠加配置.json"));
    auto server = std::make_unique<test_support::ServerProcess>(dir_.path(), env);
    EXPECT_TRUE(server->wait_for_output("启动服务器:" + port_ + ":真")) << server->output();
    return server;
  }
  std::unique_ptr<test_support::ProtocolClient> enter() {
    return test_support::enter_game(port_, cache_, sid_, "trade", name_);
  }

  int count(const std::string& sql) { return static_cast<int>(sql_->query(sql + std::to_string(id_)).size()); }
  int records() { return count("SELECT 1 FROM `交易记录` WHERE `角色ID` = "); }
  bool noted() {
    return core::JsonTable::from_text(cache_.get(std::to_string(id_) + "角色").value_or("{}")).has("交易");
  }

  test_support::ServiceSettings s_;
  std::optional<test_support::SqlFixture> sql_;
  core::CacheClient cache_;
  test_support::TempDir dir_;
  std::string port_;
  int id_ = 0;
  int sid_ = 0;
  std::string name_;
};

INSTANTIATE_TEST_SUITE_P(Trade, TradeKill,
                         testing::Values(KillCase{"note", false}, KillCase{"other", false}, KillCase{"commit", true},
                                         KillCase{"settle", true}),
                         [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.after); });

TEST_P(TradeKill, TheListingEndsMadeOrUnmadeOnceAfterTheRestart) {
  const KillCase& c = GetParam();
  {
    auto server = start_server({std::string("GAME_TRADE_KILL_AFTER=") + c.after});
    auto client = enter();
    ASSERT_TRUE(client) << server->output();
    ASSERT_TRUE(client->send_packet_hex("40 C6 " + be32(41) + be32(kPrice) + be32(1) + be16(1)));
    ASSERT_EQ(server->wait(30s), 128 + SIGKILL) << "the process did not die after " << c.after << "\n"
                                                 << server->output();
  }

  auto server = start_server();
  auto client = enter();
  ASSERT_TRUE(client) << server->output();
  // The entry settles the trade; its record goes once a save holds the settle, then the note.
  EXPECT_TRUE(test_support::eventually([&] { return records() == 0 && !noted(); }, 20s))
      << records() << " records\n" << server->output();
  client.reset();
  ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();

  const auto stored = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id_));
  ASSERT_EQ(stored.size(), 1u);
  const core::JsonTable role = core::JsonTable::from_text(stored[0][0]);
  const auto bag = sql_->query("SELECT `背包json` FROM `数据` WHERE id = " + std::to_string(id_));
  ASSERT_EQ(bag.size(), 1u);
  const int units = core::JsonTable::from_text(bag[0][0]).integer("//41.0.203");
  EXPECT_EQ(role.integer64("游戏币"), c.listed ? kMoney - kPrice / 10 : kMoney);
  EXPECT_EQ(units, c.listed ? kUnits - 1 : kUnits);
  EXPECT_EQ(count("SELECT 1 FROM `集市` WHERE gid = "), c.listed ? 1 : 0);
  EXPECT_FALSE(role.has("交易")) << role.dump();
  EXPECT_EQ(records(), 0);
}

}  // namespace
