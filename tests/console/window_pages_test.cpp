// Operator windows of the real server process in headless Chromium, with a player in the
// game over TCP: the online monitor's row menu and the attribute editor, the compensation
// mail window and the quick delivery window. Each node script drives the page; the test
// then checks what the server did (the stored value, the mail, the packets the player
// got). scripts/test names the browser in GAME_PLAYWRIGHT_CORE and GAME_CHROMIUM; without
// them, or without MariaDB and Memcached, the tests are skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/document.h"
#include "console/console_http.h"
#include "console/web_server.h"
#include "core/cache_client.h"
#include "core/json_table.h"
#include "core/text.h"
#include "support/concurrency.h"
#include "support/game_entry.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/sample_data.h"
#include "support/server_process.h"
#include "support/services.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using console_test::console_port;
using console_test::env_or;
using console_test::kConsoleToken;
using console_test::with_ports;
using test_support::ProtocolClient;

std::uint16_t command_of(const 字节集& packet) {
  return packet.size() >= 12 ? static_cast<std::uint16_t>(packet[10] << 8 | packet[11]) : 0;
}

// The server with its console, the sample tables the windows read, and one character in
// the game through a real client. Its documents are held in memory, as operators run the
// server, and written behind into the cache, where the test reads what the windows
// changed.
class WindowPage : public testing::Test {
 protected:
  void SetUp() override {
    playwright_ = env_or("GAME_PLAYWRIGHT_CORE", "");
    chromium_ = env_or("GAME_CHROMIUM", "/usr/bin/chromium");
    if (playwright_.empty() || access(chromium_.c_str(), X_OK) != 0) {
      GTEST_SKIP() << "no browser: scripts/test installs chromium and playwright-core";
    }
    auto found = test_support::services();
    if (!found) GTEST_SKIP() << "MariaDB and Memcached not configured";
    services_ = *found;
    sql_ = std::make_unique<test_support::SqlFixture>(*services_, services_->game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    const int tag = static_cast<int>(getpid() % 100000);
    // A positive id, as the table's own are: the server takes a session bound to an id of
    // 0 or less for a broken binding and closes it at its next team job (5 s), and the
    // online list leaves such rows out.
    id_ = 1'640'000'000 + tag;
    sid_ = 720000 + tag;
    name_ = "窗" + std::to_string(tag) + "甲";
    ASSERT_TRUE(cache_.open("127.0.0.1", services_->cache_port));
    clear();
    角色文档 d;
    d.set_int("ID", id_);
    d.set_text("名字", name_);
    d.set_int("等级", 10);
    d.set_int("潜能", 7);
    d.set_int("新手", 1);
    d.set_int("map", 1000);
    d.set_int("x", 10);
    d.set_int("y", 20);
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(id_) + ", '" + name_ +
                           "', '" + std::to_string(sid_) + "', '" + d.dump() + "')"))
        << sql_->error();

    const std::string game_port = test_support::closed_port();
    test_support::write_console_run_dir(
        dir_, with_ports(test_support::with_documents_in_memory(test_support::config_json(*services_, services_->db_port), true),
                         game_port));
    for (const char* table : {"data/装备/装备配置.json", "data/宠物/宠物配置.json", "data/宠物/宠物类型.json"}) {
      dir_.write(std::string("/") + table, test_support::sample_file(table));
    }
    server_ = std::make_unique<test_support::ServerProcess>(dir_.path());
    web_port_ = console_port(*server_);
    ASSERT_NE(web_port_, 0) << server_->output();
    ASSERT_TRUE(server_->wait_for_output("启动服务器:" + game_port + ":真")) << server_->output();

    // The player logs in with the front end's entry and enters the game.
    client_ = test_support::enter_game(game_port, cache_, sid_, "pager", name_);
    ASSERT_TRUE(client_) << server_->output();
    ASSERT_TRUE(test_support::eventually([&] { return cache_.exists(std::to_string(id_) + "角色"); }));
  }
  void TearDown() override {
    if (server_) {
      EXPECT_EQ(server_->stop(SIGTERM), 0) << server_->output();
    }
    if (sql_ && sql_->ok()) clear();
  }

  void clear() {
    for (const char* suffix : {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"}) {
      cache_.remove(std::to_string(id_) + suffix);
    }
    cache_.remove(std::to_string(sid_) + "账号");
    sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(id_));
    sql_->exec("DELETE FROM `数据` WHERE id = " + std::to_string(id_));
  }
  // The packets the player has been sent so far (ProtocolClient::settle).
  std::vector<字节集> drain() {
    EXPECT_TRUE(client_->settle()) << "the marker's answer never came";
    return client_->arrived();
  }
  // Runs the script against the page with the character's id and name; it prints "ok"
  // and exits 0 when every check of the page passed.
  void run_script(const std::string& script) {
    test_support::ServerProcess driver(
        {"node", test_support::source_dir() + "/tests/console/" + script, console::console_url(web_port_, kConsoleToken),
         std::to_string(id_), name_},
        {"GAME_PLAYWRIGHT_CORE=" + playwright_, "GAME_CHROMIUM=" + chromium_, test_support::wait_limit_environment()});
    EXPECT_EQ(driver.wait(test_support::kProgramLimit), 0) << driver.output() << server_->output();
    EXPECT_NE(driver.output().find("\nok"), std::string::npos) << driver.output();
  }
  // The cached text of one of the character's documents, once the writer has put in what
  // the server holds; empty when it never held it.
  std::string cached(const std::string& suffix, const std::function<bool(const std::string&)>& holds) {
    std::string text;
    test_support::eventually(
        [&] {
          text = cache_.get_text(std::to_string(id_) + suffix);
          return holds(text);
        });
    return text;
  }

  std::string playwright_, chromium_;
  std::optional<test_support::ServiceSettings> services_;
  std::unique_ptr<test_support::SqlFixture> sql_;
  core::CacheClient cache_;
  int id_ = 0, sid_ = 0;
  std::string name_;
  test_support::TempDir dir_;
  std::unique_ptr<test_support::ServerProcess> server_;
  std::uint16_t web_port_ = 0;
  std::unique_ptr<ProtocolClient> client_;
};

// Where the first packet of a command is, from; got.size() when none.
std::size_t find_command(const std::vector<字节集>& got, std::uint16_t command, std::size_t from = 0) {
  for (std::size_t i = from; i < got.size(); ++i) {
    if (command_of(got[i]) == command) return i;
  }
  return got.size();
}

// The configuration window opens the online monitor; its refresh lists the player, the
// row menu opens the attribute editor on him and its 潜能 row stores the typed value and
// tells him: the notice, then his panel.
TEST_F(WindowPage, OnlineMonitorRowMenuEditsThePotentialOfThePlayer) {
  run_script("online_monitor_page_check.cjs");
  const std::string document =
      cached("角色", [](const std::string& t) { return 角色文档::from_text(t).integer("潜能") == 4321; });
  EXPECT_EQ(角色文档::from_text(document).integer("潜能"), 4321) << document;
  const std::vector<字节集> got = drain();
  const std::size_t notice = find_command(got, 0x5001);
  ASSERT_LT(notice, got.size()) << "the notice";
  const std::string typed = "4321";
  EXPECT_NE(std::search(got[notice].begin(), got[notice].end(), typed.begin(), typed.end()), got[notice].end())
      << "the notice quotes the value";
  EXPECT_LT(find_command(got, 0xFFF7, notice), got.size()) << "then the panel";
}

// The compensation mail window adds one entry and mails it to the player in the game,
// who is told at once.
TEST_F(WindowPage, CompensationMailAddsAnEntryAndSendsOneMail) {
  run_script("compensation_mail_page_check.cjs");
  const std::vector<字节集> got = drain();
  EXPECT_LT(find_command(got, 0xA001), got.size()) << "the new-mail notice";
  const std::string text = cached("邮件", [](const std::string& t) { return 配置表::from_text(t).member_names().size() == 1; });
  const 配置表 mailbox = 配置表::from_text(text);
  ASSERT_EQ(mailbox.member_names().size(), 1u) << text;
  const std::string mail = "//" + mailbox.member_names()[0];
  EXPECT_EQ(mailbox.text(mail + ".title"), "维护补偿");
  EXPECT_EQ(mailbox.text(mail + ".msg"), "感谢耐心");
  EXPECT_EQ(mailbox.text(mail + ".attachment"), "#I金元宝|金元宝#r100#I");
}

// The online monitor's menu opens the quick delivery window on the player's row; typing
// a reading into the template box lists the templates whose name starts with it, and
// choosing one fills the name box.
TEST_F(WindowPage, QuickDeliveryOpensFromTheMonitorAndFiltersTemplatesByTyping) {
  run_script("quick_delivery_page_check.cjs");
}

}  // namespace
