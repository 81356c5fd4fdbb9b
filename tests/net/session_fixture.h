// End-to-end tests of the session flows (login, role list, role creation, heartbeat):
// the network layer in this process with a fresh client table, the real document cache
// and both databases, a run directory of its own and a configuration the test writes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bytes_text.h"
#include "character/document.h"
#include "character/save_cycle.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/json_table.h"
#include "server/startup.h"
#include "core/time_helpers.h"
#include "core/text.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "session/index_tables.h"
#include "life/login.h"
#include "session/login_guard.h"
#include "net/packet_reader.h"
#include "support/client_table_reset.h"
#include "support/local_server.h"
#include "support/paths.h"
#include "support/concurrency.h"
#include "support/protocol_client.h"
#include "support/services.h"
#include "support/wait_limits.h"

namespace net_test {

class SessionTest : public testing::Test {
 protected:
  static constexpr const char* kConfig = R"({"aaa":{"name":"N","host":"H"},)"
                                         R"("cs":{"金元宝":11,"银元宝":22,"游戏币":33,"抽奖":44,"积分":55},)"
                                         R"("线路":{"A":1,"B":0}})";

  void SetUp() override {
    services_ = test_support::services();
    if (!services_) GTEST_SKIP() << "MariaDB and Memcached not configured";
    ASSERT_TRUE(server_.ok());
    ASSERT_TRUE(文档缓存().open("127.0.0.1", services_->cache_port));
    ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(*services_)));
    ASSERT_TRUE(账号库连接池().open(test_support::account_db_settings(*services_)));
    game_sql_.emplace(*services_, services_->game_database);
    account_sql_.emplace(*services_, services_->account_database);
    ASSERT_TRUE(game_sql_->ok() && account_sql_->ok());

    old_run_dir_ = core::run_directory();
    core::set_run_directory(run_dir_.path());
    run_dir_.write("data/敏感.txt", core::utf8_to_gbk("外挂\r\n代练"));
    core::初始化敏感();
    core::replace_main_config(配置表::from_text(kConfig));
    维护开关 = false;
    重置存档状态();
    reset_sessions();
    // Every test logs in from 127.0.0.1: one test's refusals must not shut out the next.
    core::run_on_logic([] { net::reset_login_guard(); });
  }

  void TearDown() override {
    维护开关 = false;
    core::clock::release();
    if (!old_run_dir_.empty()) core::set_run_directory(old_run_dir_);
  }

  // An empty client table of that capacity, with empty indexes.
  static void reset_sessions(std::int32_t capacity = 2000) {
    core::run_on_logic([capacity] { test_support::fresh_client_table(capacity); });
  }

  // ---- fixtures in the cache and the databases

  static std::string token_of(int sid) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", sid);
    return std::string("110001") + hex;
  }

  // The login entry the front end leaves for a sid.
  static void put_entry(int sid, std::string_view json) {
    ASSERT_TRUE(文档缓存().set(std::to_string(sid) + "账号", json));
  }
  static void put_entry(int sid, const std::string& account, int rights, const std::string& invite) {
    put_entry(sid, R"({"account":")" + account + R"(","quanxian":)" + std::to_string(rights) + R"(,"yaoqingma":")" +
                       invite + R"("})");
  }
  static bool entry_exists(int sid) { return 文档缓存().exists(std::to_string(sid) + "账号"); }

  // Waits until every session has logged out and the saves of their characters have
  // reached the database, so that the test may remove the rows.
  static void wait_for_logouts() {
    EXPECT_TRUE(test_support::eventually([] {
      std::int32_t members = -1;
      core::run_on_logic([&] { members = 客户表().取_成员(); });
      return members == 0;
    }));
    EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
  }

  // Characters first … first + count - 1: their documents in the cache and their rows.
  void remove_characters(int first, int count) {
    for (int id = first; id < first + count; ++id) {
      for (const char* suffix : {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"}) {
        文档缓存().remove(std::to_string(id) + suffix);
      }
    }
    const std::string range = "id BETWEEN " + std::to_string(first) + " AND " + std::to_string(first + count - 1);
    game_sql_->exec("DELETE FROM `角色` WHERE " + range);
    game_sql_->exec("DELETE FROM `数据` WHERE " + range);
  }

  void clear_characters(int sid) { ASSERT_TRUE(game_sql_->exec("DELETE FROM 角色 WHERE sid = '" + std::to_string(sid) + "'")); }

  // A character row of the account with a minimal document, last seen a minute before
  // now and renewed today already (so the daily reset leaves its counters alone); extra
  // sets the rest.
  void store_character(int id, const std::string& name, int sid, std::int32_t now,
                       const std::function<void(角色文档&)>& extra = {}) {
    角色文档 d;
    d.set_int("ID", id);
    d.set_text("名字", name);
    d.set_int("等级", 10);
    d.set_int("新手", 1);
    d.set_int("头像", 6001);
    d.set_int("map", 1000);
    d.set_int("x", 10);
    d.set_int("y", 20);
    d.set_int("z", 3);
    d.set_int("统计登录时间", now - 60);
    const std::chrono::year_month_day today{
        std::chrono::floor<std::chrono::days>(core::local_datetime_of(core::clock::now()))};
    d.set_int("刷新时间", static_cast<int>(today.year()) * 10000 + static_cast<int>(unsigned(today.month())) * 100 +
                              static_cast<int>(unsigned(today.day())));
    if (extra) extra(d);
    ASSERT_TRUE(game_sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(id) + ", " +
                                sql_quoted(name) + ", '" + std::to_string(sid) + "')"))
        << game_sql_->error();
    ASSERT_TRUE(游戏库连接池().run(core::GameSql::update_character_document, {d.dump(), id}).ok);
  }

  // A text as an SQL literal, for fixture statements: quotes doubled, backslashes too.
  static std::string sql_quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
      if (c == '\'' || c == '\\') out += c;
      out += c;
    }
    return out + "'";
  }

  // ---- packets

  static 字节集 text_field(std::string_view utf8) {
    std::string gbk = core::utf8_to_gbk(utf8);
    字节集 bytes{static_cast<std::uint8_t>(gbk.size())};
    bytes.insert(bytes.end(), gbk.begin(), gbk.end());
    return bytes;
  }

  static 字节集 login_payload(std::string_view token) {
    字节集 p{0x30, 0x02};
    字节集 t = text_field(token);
    p.insert(p.end(), t.begin(), t.end());
    return p;
  }

  // Sends 3002 and returns the first reply (nullopt when none came).
  static std::optional<字节集> login(test_support::ProtocolClient& client, std::string_view token) {
    if (!client.send_packet(login_payload(token))) return std::nullopt;
    return client.read_packet();
  }

  // The notice of a refused login, read before the server closes the connection; the
  // text "<closed without notice>" or "<left open>" tells what happened instead.
  static std::string refused_and_closed(test_support::ProtocolClient& client, std::string_view token) {
    auto reply = login(client, token);
    if (!reply) return "<closed without notice>";
    const std::string text = notice_text(*reply);
    return client.closed_within() ? text : "<left open>";
  }

  // Logs a fresh connection in with a new entry; fails the test unless F061 comes back.
  void login_ok(test_support::ProtocolClient& client, int sid, const std::string& account) {
    put_entry(sid, account, 0, "");
    auto reply = login(client, token_of(sid));
    ASSERT_TRUE(reply.has_value());
    ASSERT_GE(reply->size(), 12u);
    ASSERT_EQ(hex(std::span(*reply).subspan(10, 2)), "F0 61");
  }

  // The connection is still served: a line-list request is answered.
  static bool still_served(test_support::ProtocolClient& client) {
    if (!client.send_packet_hex("00 DE")) return false;
    auto reply = client.read_packet();
    return reply && command_of(*reply) == "F0 DF";
  }

  // The command of a packet, as "F0 61".
  static std::string command_of(const 字节集& packet) {
    return packet.size() < 12 ? "" : hex(std::span(packet).subspan(10, 2));
  }

  // The text of a B054 notice.
  static std::string notice_text(const 字节集& packet) {
    封包读取类 r(packet);
    r.跳过(10);
    if (r.读短整数() != 0xB054 || r.读整数() != 0) return "<not a notice>";
    return r.读文本();
  }

  // The text of a 1F E5 tip.
  static std::string tip_text(const 字节集& packet) {
    封包读取类 r(packet);
    r.跳过(10);
    if (r.读短整数() != 0x1FE5) return "<not a tip>";
    return r.读文本_短长度(static_cast<std::int16_t>(r.读短整数()));
  }

  // The current timestamp as the four big-endian bytes packets carry.
  static std::string time_hex() {
    const auto t = static_cast<std::uint32_t>(取时间戳());
    const std::uint8_t be[] = {static_cast<std::uint8_t>(t >> 24), static_cast<std::uint8_t>(t >> 16),
                               static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)};
    return hex(be);
  }

  static std::int64_t online_count() { return std::stoll(文档缓存().get("在线").value_or("0")); }

  static bool logged_in(net::ConnectionId c) {
    bool in = false;
    core::run_on_logic([&] { in = 已登录(c); });
    return in;
  }

  std::optional<test_support::ServiceSettings> services_;
  test_support::LocalServer server_;
  test_support::TempDir run_dir_;
  std::string old_run_dir_;
  std::optional<test_support::SqlFixture> game_sql_;
  std::optional<test_support::SqlFixture> account_sql_;
};

}  // namespace net_test
