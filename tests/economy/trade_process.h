// The real server process around the trade step: a run directory with the market open,
// characters laid into MariaDB as the database holds them offline, logins and entries
// over the socket as the client makes them, and what MariaDB and Memcached hold of a
// character afterwards. For the tests of what a crash, a stop or a second login does to a
// trade in flight.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cache_client.h"
#include "core/json_table.h"
#include "item_stacks.h"
#include "net/bytes_text.h"
#include "net/packet_writer.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/sample_data.h"
#include "support/server_process.h"
#include "support/services.h"

namespace economy_test {

class TradeProcess : public testing::Test {
 protected:
  static constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};
  static constexpr int kCharacters = 41;
  static constexpr std::int64_t kMoney = 100000;  // 游戏币 and 积分 alike
  static constexpr int kHorns = 3;                // in slot 41

  // What a trade must never lose: the worn weapon and the stored stone stay where they
  // are whatever the trade moves in the bag.
  static std::string worn_sword() {
    return R"({"0":{"1":"青岚剑","31":1,"44":1,"74":1,"202":1,"203":1,"205":70,"270":0,"306":7001}})";
  }
  static std::string stored_stone() { return item_stack("灵石", 7); }

  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
    s_ = *s;
    sql_.emplace(s_, s_.game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    ASSERT_TRUE(cache_.open("127.0.0.1", s_.cache_port));
    clear();
  }
  void TearDown() override {
    if (sql_) clear();
  }
  void clear() {
    for (int n = 0; n < kCharacters; ++n) forget_cached(n);
    const std::string range = "BETWEEN " + std::to_string(id(0)) + " AND " + std::to_string(id(kCharacters - 1));
    sql_->exec("DELETE FROM `角色` WHERE id " + range);
    sql_->exec("DELETE FROM `数据` WHERE id " + range);
    sql_->exec("DELETE FROM `集市` WHERE gid " + range);
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` " + range);
    sql_->exec("DELETE FROM `拍卖`");
  }
  // As Memcached loses keys (a restart, a flush: every key at once; it never evicts one),
  // seen by a save that reads 角色 first and the stores after it: 角色 goes last, so no
  // save finds the stores of a character whose 角色 is gone, a state no real loss shows.
  void forget_cached(int n) {
    for (auto suffix = std::rbegin(kSuffixes); suffix != std::rend(kSuffixes); ++suffix) {
      cache_.remove(std::to_string(id(n)) + *suffix);
    }
  }

  static int id(int n) { return 1'770'000'000 + n; }
  static int sid(int n) { return 770'000 + n; }
  static std::string name(int n) { return "易" + std::to_string(n); }

  // The character as the database holds it offline: 游戏币 and 积分, three horns in the
  // bag beside the worn weapon and the stored stone, no pet, an empty mailbox.
  void stored_character(int n) {
    const std::string role = R"({"ID":)" + std::to_string(id(n)) + R"(,"名字":")" + name(n) +
                             R"(","等级":10,"新手":1,"map":1000,"游戏币":)" + std::to_string(kMoney) +
                             R"(,"积分":)" + std::to_string(kMoney) + "}";
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(id(n)) + ", '" +
                           name(n) + "', '" + std::to_string(sid(n)) + "', '" + role + "')"))
        << sql_->error();
    const std::string bag = R"({"1":)" + worn_sword() + R"(,"41":)" + item_stack("喇叭", kHorns) + R"(,"201":)" +
                            stored_stone() + "}";
    ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id, `背包json`, `宠物json`, `邮件json`) VALUES (" +
                           std::to_string(id(n)) + ", '" + bag + "', '{}', '{}')"))
        << sql_->error();
  }

  // The server on the test's run directory, the market open; env as ServerProcess takes
  // it. held: "//gs.文档常驻" (0 reads the documents from Memcached at every use).
  std::unique_ptr<test_support::ServerProcess> start_server(const std::vector<std::string>& env = {},
                                                            bool held = true) {
    port_ = test_support::closed_port();
    std::string config = test_support::with_documents_in_memory(test_support::config_json(s_, s_.db_port), held);
    config.replace(config.find(R"("port":0)"), 8, R"("port":)" + port_ + R"(,"交易":1)");
    dir_.write("/配置.json", config);
    dir_.write("/data/敏感.txt", "x\r\n");
    dir_.write("/data/道具/叠加配置.json", test_support::sample_file("data/道具/叠加配置.json"));
    auto server = std::make_unique<test_support::ServerProcess>(dir_.path(), env);
    EXPECT_TRUE(server->wait_for_output("启动服务器:" + port_ + ":真")) << server->output();
    return server;
  }

  std::unique_ptr<test_support::ProtocolClient> connect() {
    return std::make_unique<test_support::ProtocolClient>(static_cast<std::uint16_t>(std::stoi(port_)));
  }
  // The front end's login entry for the character's account.
  bool put_token(int n) {
    return cache_.set(std::to_string(sid(n)) + "账号",
                      R"({"account":"易账号)" + std::to_string(n) + R"(","quanxian":0,"yaoqingma":""})")
        .stored();
  }
  // The login (3002) with the account's token, the role list it answers (F061), and the
  // entry (1060) into the character, as the client sends and reads them.
  static bool send_login(test_support::ProtocolClient& client, int n) {
    char token[32];
    std::snprintf(token, sizeof token, "110001%X", sid(n));
    封包写入类 login;
    login.写短整数(0x3002, true);
    login.写文本(token);
    return client.send_packet(login.取字节集());
  }
  static bool role_list(test_support::ProtocolClient& client) { return read_until(client, 0xF061); }
  static bool send_entry(test_support::ProtocolClient& client, int n) {
    封包写入类 entry;
    entry.写短整数(0x1060, true);
    entry.写文本(name(n));
    return client.send_packet(entry.取字节集());
  }
  // Reads until the entry has ended (A031).
  static bool entered(test_support::ProtocolClient& client) { return read_until(client, 0xA031); }
  static bool read_until(test_support::ProtocolClient& client, std::uint16_t command) {
    while (auto packet = client.read_packet()) {
      if (packet->size() >= 12 && (((*packet)[10] << 8) | (*packet)[11]) == command) return true;
    }
    return false;
  }
  // Logged in and in the game, the login and the entry sent back to back.
  std::unique_ptr<test_support::ProtocolClient> enter(int n) {
    auto client = connect();
    if (!put_token(n) || !send_login(*client, n) || !send_entry(*client, n) || !entered(*client)) return nullptr;
    return client;
  }

  // A text8 field (its GBK length, then its GBK bytes) as payload hex.
  static std::string text8(const std::string& utf8) {
    封包写入类 w;
    w.写文本(utf8);
    return net_test::hex(w.取字节集());
  }

  // What Memcached holds of the character (an empty object for a key it does not hold).
  core::JsonTable cached(int n, const char* suffix) {
    return core::JsonTable::from_text(cache_.get(std::to_string(id(n)) + suffix).value_or("{}"));
  }
  bool any_cached(int n) {
    for (const char* suffix : kSuffixes) {
      if (cache_.exists(std::to_string(id(n)) + suffix)) return true;
    }
    return false;
  }
  // What MariaDB holds of the character: its 角色 document, or a store column of 数据.
  core::JsonTable stored(int n, const std::string& column) {
    const std::string sql = column == "角色" ? "SELECT `角色` FROM `角色` WHERE id = " : "SELECT `" + column + "` FROM `数据` WHERE id = ";
    const auto rows = sql_->query(sql + std::to_string(id(n)));
    return rows.size() == 1 ? core::JsonTable::from_text(rows[0][0]) : core::JsonTable();
  }
  int records(int n) {
    return static_cast<int>(sql_->query("SELECT 1 FROM `交易记录` WHERE `角色ID` = " + std::to_string(id(n))).size());
  }
  // The trade is over: the documents are in Memcached (an entry writes them there behind
  // its answer), without a note, and no record is left.
  bool settled(int n) {
    for (const char* suffix : {"角色", "背包", "邮件"}) {
      if (!cache_.exists(std::to_string(id(n)) + suffix)) return false;
    }
    return records(n) == 0 && !cached(n, "角色").has("交易");
  }

  // Units of the named item over every slot of a bag document.
  static int units(const core::JsonTable& bag, const std::string& item) {
    int total = 0;
    for (const std::string& slot : bag.member_names()) {
      if (bag.text("//" + slot + ".0.1") == item) total += bag.integer("//" + slot + ".0.203");
    }
    return total;
  }
  // The character is whole: its document names it, and the trade left the worn weapon
  // and the stored stone as they were.
  static void expect_whole(int n, const core::JsonTable& role, const core::JsonTable& bag) {
    EXPECT_EQ(role.integer("ID"), id(n)) << role.dump();
    EXPECT_EQ(role.text("名字"), name(n)) << role.dump();
    EXPECT_EQ(role.integer("等级"), 10) << role.dump();
    EXPECT_EQ(bag.object("1").dump(), core::JsonTable::from_text(worn_sword()).dump()) << bag.dump();
    EXPECT_EQ(bag.object("201").dump(), core::JsonTable::from_text(stored_stone()).dump()) << bag.dump();
  }

  test_support::ServiceSettings s_;
  std::optional<test_support::SqlFixture> sql_;
  core::CacheClient cache_;
  test_support::TempDir dir_;
  std::string port_;
};

}  // namespace economy_test
