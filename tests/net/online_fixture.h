// Characters in the game on a local server, for the routines that visit online
// characters: each test character has its documents in the test Memcached and a
// protocol client whose session is bound to it, so a test sees both what was stored and
// what the player's client received. The clock is the test's to fix.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/document.h"
#include "character/service_fixture.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/executor.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/tcp_server.h"
#include "support/client_table_reset.h"
#include "support/concurrency.h"
#include "support/local_server.h"
#include "support/local_time.h"
#include "support/protocol_client.h"

namespace net_test {

class OnlineTest : public CharacterServiceTest {
 protected:
  static constexpr int kFirst = 1'750'000'000;
  static constexpr const char* kSuffixes[] = {"角色", "宠物", "任务", "邮件"};

  // A test whose ids must be short (character ids of at most seven digits) gives a base
  // of its own.
  explicit OnlineTest(int base = kFirst) : CharacterServiceTest(base) {}

  void SetUp() override {
    CharacterServiceTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(server_.ok());
    logic([] { test_support::fresh_client_table(); });
    set_daily_challenges(R"({"战神":{"次数":3}})");
  }
  void TearDown() override {
    if (sql_) {
      // Without their sessions the clients leave without a logout, which would save the
      // test characters to the database.
      logic([] {
        索引表() = 索引类{};
        客户表() = 客户类{};
      });
      clients_.clear();
      set_daily_challenges("{}");
    }
    core::clock::release();
    CharacterServiceTest::TearDown();
  }
  void clear() override {
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : kSuffixes) 文档缓存().remove(key(id(i), suffix));
    }
  }

  static void set_daily_challenges(const char* json) {
    for (const auto& info : core::data_table_list()) {
      if (info.name == "每日挑战次数") core::replace_data_table(info.number, core::JsonTable::from_text(json));
    }
  }

  static void logic(const std::function<void()>& task) { ASSERT_TRUE(core::run_on_logic(task)); }
  static void at(int year, int month, int day, int hour, int minute, int second) {
    core::clock::fix(test_support::local_time(year, month, day, hour, minute, second));
  }

  static std::string key(int id, const std::string& suffix) { return std::to_string(id) + suffix; }
  static void cache(int id, const std::string& suffix, const std::string& json) {
    ASSERT_TRUE(文档缓存().set(key(id, suffix), json));
  }
  static 配置表 cached(int id, const std::string& suffix) {
    return 配置表::from_text(文档缓存().get(key(id, suffix)).value_or(""));
  }

  // A document of the character in the cache, with what the test adds to it.
  static 角色文档 character(int id, const std::string& extra_members = "") {
    角色文档 d = 角色文档::from_text("{" + extra_members + "}");
    d.set_int("ID", id);
    d.set_text("名字", "检" + std::to_string(id));
    cache(id, "角色", d.dump());
    return d;
  }

  // Connects a client and binds its session to the character, its account belonging to
  // the agent given and holding the rights given (1000: a GM). Answers the client.
  test_support::ProtocolClient& online(int character_id, const std::string& agent = "", std::int32_t rights = 0) {
    std::vector<net::ConnectionId> before = net::tcp_server().connection_ids();
    clients_.push_back(std::make_unique<test_support::ProtocolClient>(server_.port()));
    // The new id, not a count: a connection the server is still closing may go meanwhile
    // (ids are not handed out again soon).
    net::ConnectionId connection = 0;
    EXPECT_TRUE(test_support::eventually([&] {
      for (net::ConnectionId c : net::tcp_server().connection_ids()) {
        if (std::find(before.begin(), before.end(), c) == before.end()) connection = c;
      }
      return connection != 0;
    }));
    logic([&] {
      账号记录 account{.sid = "s", .账号 = "检" + std::to_string(character_id), .权限 = rights, .代理 = agent};
      ASSERT_TRUE(客户表().客户上线(connection, account));
      ASSERT_TRUE(客户表().置ID(connection, character_id));
    });
    return *clients_.back();
  }

  // What the client has been sent because of every packet the test's clients sent so far,
  // known by a reply rather than a quiet while: each client that sent anything since it
  // last settled is settled first (ProtocolClient::settle), then this one, whose marker
  // then runs after all their packets; on its own it could run before a packet just sent
  // on another connection.
  std::vector<字节集> replies_to(test_support::ProtocolClient& client) {
    for (const auto& other : clients_) {
      if (other.get() != &client && other->unsettled()) other->settle();
    }
    EXPECT_TRUE(client.settle()) << "the marker's answer never came";
    return client.arrived();
  }
  // Whether the client has been sent nothing so far (replies_to): what a request did not
  // send is shown by the answer to a later one, not by a quiet while.
  bool sent_nothing(test_support::ProtocolClient& client) { return replies_to(client).empty(); }

  // Waits until no look of the session's requests waits for its second (session/map_looks.h):
  // what they showed the map has been queued for every neighbour before anything sent after.
  static void until_looks_sent(net::ConnectionId c) {
    EXPECT_TRUE(test_support::eventually(
        [&] {
          bool waiting = true;
          logic([&] { waiting = 客户表().地图外观().有待发(c); });
          return !waiting;
        }));
  }

  // The same for the steps a walker showed its map (session/map_steps.h).
  static void until_steps_sent(net::ConnectionId c) {
    EXPECT_TRUE(test_support::eventually(
        [&] {
          bool waiting = true;
          logic([&] { waiting = 客户表().地图步伐().有待发(c); });
          return !waiting;
        }));
  }

  test_support::LocalServer server_;
  std::vector<std::unique_ptr<test_support::ProtocolClient>> clients_;
};

}  // namespace net_test
