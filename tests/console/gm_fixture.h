// The GM client and players of the GM command tests: a GM logged in with an entry from
// the login-token tool (--permission 1000) and players logged in as 权限 0, all in the game,
// against the test MariaDB and Memcached.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle_manager.h"
#include "character/bag_store.h"
#include "character/save_cycle.h"
#include "console/gm_queries.h"
#include "console/gm_request.h"
#include "console/gm_services.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "net/bytes_text.h"
#include "net/packet_fields.h"
#include "net/packet_writer.h"
#include "net/session_fixture.h"
#include "net/tcp_server.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/sample_data.h"
#include "support/wait_limits.h"

namespace gm_test {

using namespace std::chrono_literals;
using net_test::hex;
using test_support::ProtocolClient;

struct Fa07Entry {
  std::string line, account, name, id;
  int level = 0, school = 0;
  std::string mac, address;
  bool operator==(const Fa07Entry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Fa07Entry& e) {
  return out << "{" << e.line << "," << e.account << "," << e.name << "," << e.id << "," << e.level << ","
             << e.school << ",mac=" << e.mac << "," << e.address << "}";
}

// The entries of an FA07 reply; a reply of another command, or a count that does not
// match the entries, fails the test.
inline std::vector<Fa07Entry> fa07_entries(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0xFA07);
  EXPECT_EQ(r.读字节(), 1);
  const std::int32_t count = r.读整数();
  std::vector<Fa07Entry> entries;
  for (std::int32_t i = 0; i < count && r.取剩余长度() > 0; ++i) {
    Fa07Entry e;
    e.line = r.读文本();
    e.account = r.读文本();
    e.name = r.读文本();
    e.id = r.读文本();
    e.level = r.读短整数();
    e.school = r.读字节();
    e.mac = r.读文本();
    e.address = r.读文本();
    entries.push_back(e);
  }
  EXPECT_EQ(static_cast<std::int32_t>(entries.size()), count);
  EXPECT_EQ(r.取剩余长度(), 0);
  return entries;
}

struct Fa2bEntry {
  std::string account, name, address;
  bool operator==(const Fa2bEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Fa2bEntry& e) {
  return out << "{" << e.account << "," << e.name << "," << e.address << "}";
}

inline std::vector<Fa2bEntry> fa2b_entries(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0xFA2B);
  const std::int32_t count = r.读整数();
  std::vector<Fa2bEntry> entries;
  for (std::int32_t i = 0; i < count && r.取剩余长度() > 0; ++i) {
    Fa2bEntry e;
    e.account = r.读文本();
    e.name = r.读文本();
    e.address = r.读文本();
    entries.push_back(e);
  }
  EXPECT_EQ(static_cast<std::int32_t>(entries.size()), count);
  EXPECT_EQ(r.取剩余长度(), 0);
  return entries;
}

// A request payload built field by field as the GM client writes it.
class Request {
 public:
  explicit Request(std::uint16_t command) { w_.写短整数(command, true); }
  Request& text(std::string_view t) {
    w_.写文本(t);
    return *this;
  }
  Request& byte(int b) {
    w_.写字节(b);
    return *this;
  }
  Request& int32(std::int32_t v) {
    w_.写整数(v, true);
    return *this;
  }
  字节集 bytes() const { return w_.取字节集(); }

 private:
  封包写入类 w_;
};

// The reply of a window event or answer, once every chain it started has ended.
inline console::Outcome window_reply(const std::function<void(console::Reply)>& start) {
  using namespace std::chrono_literals;
  auto done = std::make_shared<std::promise<console::Outcome>>();
  std::future<console::Outcome> reply = done->get_future();
  core::run_on_logic([&] { start([done](console::Outcome out) { done->set_value(std::move(out)); }); });
  if (reply.wait_for(test_support::kWaitLimit) != std::future_status::ready) {
    ADD_FAILURE() << "the reply never came";
    return {};
  }
  console::Outcome out = reply.get();
  EXPECT_EQ(out.status, 200) << out.error;
  return out;
}
inline console::Outcome window_event(std::string_view window, const std::string& control, const std::string& name,
                                     console::PageValue value = {}) {
  return window_reply([&](console::Reply r) {
    console::run_event({std::string(window), control, name, std::move(value)}, std::move(r));
  });
}

inline std::string hex_id(int id) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(id));
  return text;
}

struct Player {
  std::unique_ptr<ProtocolClient> client;
  net::ConnectionId connection = 0;
  int id = 0;
  std::string name;
  std::string account;
};

class GmCommands : public net_test::SessionTest {
 protected:
  static constexpr int kCount = 16;

  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const int slot = static_cast<int>(getpid() % 100000);
    first_ = 1'650'000'000 + slot * kCount;
    tag_ = std::to_string(slot);
    clear();
    // The login-token tool stamps its entries with the real time.
    core::clock::release();
    ready_ = true;
  }

  void TearDown() override {
    if (ready_) {
      for (auto& p : players_) p.client->close();
      wait_for_logouts();
      test_support::unload_table("道具配置");
      test_support::unload_table("叠加配置");
      clear();
    }
    SessionTest::TearDown();
  }

  void clear() {
    remove_characters(first_, kCount);
    account_sql_->exec("DELETE FROM accounts WHERE sid BETWEEN " + std::to_string(sid(0)) + " AND " +
                       std::to_string(sid(kCount - 1)));
  }

  int id(int n) const { return first_ + n; }
  // Account n's sid: one account per character unless a test shares one.
  int sid(int n) const { return 700'000'000 + (first_ - 1'650'000'000) + n; }
  std::string account(int n) const { return "acc" + tag_ + "_" + std::to_string(n); }

  // The account's row in table accounts.
  void account_row(int n, const std::string& name) {
    ASSERT_TRUE(account_sql_->exec("INSERT INTO accounts (account, sid) VALUES (" + sql_quoted(name) + ", '" +
                                   std::to_string(sid(n)) + "')"))
        << account_sql_->error();
  }

  // Character n of account n (or of the account given), stored with school 3 on the map.
  void character(int n, const std::string& name, int map = 1000, int of_account = -1) {
    store_character(id(n), name, sid(of_account < 0 ? n : of_account), 取时间戳(), [&](角色文档& d) {
      d.set_int("门派", 3);
      d.set_int("map", map);
    });
  }

  Player& connect() {
    players_.push_back(Player{std::make_unique<ProtocolClient>(server_.port()), 0, 0, {}, {}});
    Player& p = players_.back();
    EXPECT_TRUE(test_support::eventually([&] {
      for (net::ConnectionId c : net::tcp_server().connection_ids()) {
        if (known_.insert(c).second) p.connection = c;
      }
      return p.connection != 0;
    }));
    return p;
  }

  // A token from the login-token tool, as an operator makes one for a GM.
  std::string tool_token(int n, int permission, const std::string& invite = "") {
    const std::string tool = test_support::binary_dir() + "/tools/login-token";
    const std::string command = tool + " --port " + services_->cache_port + " --sid " + std::to_string(sid(n)) +
                                " --account " + account(n) + " --permission " + std::to_string(permission) +
                                (invite.empty() ? "" : " --invite " + invite);
    FILE* out = popen(command.c_str(), "r");
    char line[64] = {};
    const bool read = out != nullptr && std::fgets(line, sizeof line, out) != nullptr;
    const int status = out != nullptr ? pclose(out) : -1;
    EXPECT_TRUE(read && status == 0) << command;
    std::string token(line);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    return token;
  }

  // Character n in the game on account n: its account row, its login (a GM with 权限
  // 1000) and its entry.
  Player& in_game(int n, const std::string& name, bool gm = false, int map = 1000, const std::string& invite = "") {
    account_row(n, account(n));
    character(n, name, map);
    Player& p = connect();
    p.id = id(n);
    p.name = name;
    p.account = account(n);
    auto reply = login(*p.client, tool_token(n, gm ? 1000 : 0, invite));
    EXPECT_TRUE(reply && command_of(*reply) == "F0 61");
    封包写入类 enter;
    enter.写短整数(0x1060, true);
    enter.写文本(name);
    EXPECT_TRUE(p.client->send_packet(enter.取字节集()));
    // The entry holds the entrant's later packets until it has ended, so once its marker
    // is answered the others on the map have been sent the arrival too; a test starts
    // from quiet clients.
    drain(p);
    for (Player& other : players_) {
      if (&other != &p) drain(other);
    }
    EXPECT_EQ(playing(n), p.connection);
    return p;
  }

  // Everything the client has been sent up to now: a request answered B103 (B102) ends
  // the reading, so nothing waits for silence.
  static std::vector<字节集> drain(Player& p) {
    EXPECT_TRUE(p.client->send_packet_hex("B1 02"));
    std::vector<字节集> packets;
    while (auto packet = p.client->read_packet()) {
      if (hex(*packet) == kMarkerReply) return packets;
      packets.push_back(*packet);
    }
    ADD_FAILURE() << "the marker reply never came";
    return packets;
  }
  static std::vector<字节集> send(Player& p, const 字节集& payload) {
    EXPECT_TRUE(p.client->send_packet(payload));
    return drain(p);
  }
  // The one reply a request got; an empty packet when it got none or more.
  static 字节集 only_reply(Player& p, const 字节集& payload) {
    std::vector<字节集> packets = send(p, payload);
    EXPECT_EQ(packets.size(), 1u) << net_test::commands_of(packets);
    return packets.size() == 1 ? packets[0] : 字节集{};
  }

  net::ConnectionId playing(int n) {
    net::ConnectionId c = 0;
    core::run_on_logic([&] { c = 客户表().ID取客户(id(n)); });
    return c;
  }
  角色文档 cached(int n) { return 角色文档::from_text(文档缓存().get_text(std::to_string(id(n)) + "角色")); }
  角色文档 stored(int n) {
    auto rows = game_sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(n)));
    return 角色文档::from_text(rows.empty() ? "" : rows[0][0]);
  }
  配置表 stored_mailbox(int n) {
    auto rows = game_sql_->query("SELECT `邮件json` FROM `数据` WHERE id = " + std::to_string(id(n)));
    return 配置表::from_text(rows.empty() ? "" : rows[0][0]);
  }
  // Titles of the mails in a mailbox, in its order.
  static std::vector<std::string> titles(const 配置表& mailbox) {
    std::vector<std::string> out;
    for (const std::string& mail : mailbox.member_names()) out.push_back(mailbox.text("//" + mail + ".title"));
    return out;
  }

  // Character n's bag as its cache key holds it (the memory copy while it plays).
  配置表 bag(int n) { return 配置表::from_text(文档缓存().get_text(std::to_string(id(n)) + "背包")); }
  // The item in a slot of character n's bag that `before` did not use.
  配置表 new_item(int n, const 配置表& before) {
    const 配置表 now = bag(n);
    for (const std::string& slot : now.member_names()) {
      if (!before.has(slot)) return now.object(slot);
    }
    ADD_FAILURE() << "no new item";
    return {};
  }
  // Every free bag slot of character n taken by a plain stone.
  void fill_bag(int n) {
    core::run_on_logic([&] {
      背包类 full;
      ASSERT_TRUE(full.打开背包(id(n)));
      for (std::int32_t slot = 41; slot <= 165; ++slot) {
        if (!full.取物品(slot).empty()) continue;
        物品文档 stone;
        for (const char* field : {"1", "202", "203", "205", "306"}) stone.set_int(std::string("//0.") + field, 1);
        full.置物品(slot, stone);
      }
      ASSERT_TRUE(full.保存());
    });
  }
  // The text of a 5001 or 1FE5 tip.
  static std::string tip_of(const 字节集& packet) {
    封包读取类 r(packet);
    r.跳过(10);
    const std::int32_t command = r.读短整数();
    if (command != 0x5001 && command != 0x1FE5) return "<not a tip>";
    return r.读文本_短长度(static_cast<std::int16_t>(r.读短整数()));
  }

  static std::vector<std::string> audit_lines() {
    return core::ConsoleModel::instance().log_lines(console::kGmAuditChannel);
  }
  // The audit lines that name the account, past the first `skip` lines of the channel.
  static std::vector<std::string> audit_lines_of(const std::string& account, std::size_t skip) {
    std::vector<std::string> all = audit_lines(), out;
    for (std::size_t i = skip; i < all.size(); ++i) {
      if (all[i].find("账号:\"" + account + "\"") != std::string::npos) out.push_back(all[i]);
    }
    return out;
  }

  // "1线" entry of a player in the game, as FA07 lists it.
  Fa07Entry online_entry(const Player& p) const {
    return {"1线", p.account, p.name, std::to_string(p.id), 10, 3, "", "127.0.0.1"};
  }

  static constexpr const char* kMarkerReply = "4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00";
  bool ready_ = false;
  int first_ = 0;
  std::string tag_;
  std::deque<Player> players_;
  std::set<net::ConnectionId> known_;
};


}  // namespace gm_test
