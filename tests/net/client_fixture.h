// A fresh client table of a chosen capacity with empty indexes, for the tests of the
// session table. The document cache and the game database are opened when the test
// services are configured; cache-dependent tests ask for them with need_services().
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "character/document.h"
#include "core/clock.h"
#include "core/db_pool.h"
#include "server/startup.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "support/client_table_reset.h"
#include "support/services.h"

namespace net_test {

class ClientTableTest : public testing::Test {
 protected:
  void SetUp() override { reset(2000); }
  void TearDown() override {
    core::clock::release();
    最大玩家数 = 2000;
  }

  void reset(std::int32_t capacity) { test_support::fresh_client_table(capacity); }

  // Opens the document cache and the game database; false (the test should return after
  // GTEST_SKIP) when the services are not configured.
  bool need_services() {
    services_ = test_support::services();
    if (!services_) return false;
    EXPECT_TRUE(文档缓存().open("127.0.0.1", services_->cache_port));
    EXPECT_TRUE(游戏库连接池().open(test_support::game_db_settings(*services_)));
    return true;
  }

  static 账号记录 account(const std::string& name, std::int32_t rights = 0) {
    return 账号记录{.sid = "s" + name, .账号 = name, .权限 = rights, .代理 = "a" + name};
  }

  // Logs a connection in with a fresh account; fails the test when refused.
  static void login(net::ConnectionId c, const std::string& name, std::int32_t rights = 0) {
    账号记录 a = account(name, rights);
    ASSERT_TRUE(客户表().客户上线(c, a)) << "connection " << c;
  }

  static std::int32_t slot_of(net::ConnectionId c) {
    std::int32_t slot = 0;
    索引表().取客户索引(c, slot);
    return slot;
  }

  static net::ConnectionId account_online(const std::string& name) {
    net::ConnectionId c = 0;
    索引表().取账号在线(name, c);
    return c;
  }

  // Character ids apart per process, so two runs on one cache do not meet.
  static std::int32_t character(int n) {
    return -1'700'000'000 + static_cast<std::int32_t>(getpid() % 100000) * 16 + n;
  }

  std::optional<test_support::ServiceSettings> services_;
};

}  // namespace net_test
