// A session of the test server that logged in with 3002 and entered the game with 1060,
// against the test MariaDB and Memcached: the character is stored fresh for each test
// and removed once its logout has been saved.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "character/document.h"
#include "character/save_cycle.h"
#include "core/time_helpers.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/session_fixture.h"
#include "support/concurrency.h"
#include "support/wait_limits.h"

namespace world_test {

using namespace std::chrono_literals;
using test_support::ProtocolClient;

inline constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};

class EnteredSession : public net_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    id_ = -1'300'000'000 + static_cast<int>(getpid() % 100000);
    clear();
    character();
    ready_ = true;
  }

  void TearDown() override {
    if (ready_) {
      client_.reset();
      // The logout saves and drops the character; wait for it before removing the row.
      EXPECT_TRUE(test_support::eventually([] {
        std::int32_t members = -1;
        core::run_on_logic([&] { members = 客户表().取_成员(); });
        return members == 0;
      }));
      EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
      clear();
    }
    SessionTest::TearDown();
  }

  void clear() {
    for (const char* suffix : kSuffixes) 文档缓存().remove(std::to_string(id_) + suffix);
    game_sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(id_));
    game_sql_->exec("DELETE FROM `数据` WHERE id = " + std::to_string(id_));
  }

  std::string name() const { return "世" + std::to_string(id_); }
  static constexpr int kSid = 920001;

  void character() { store_character(id_, name(), kSid, 取时间戳()); }

  void enter() {
    封包写入类 w;
    w.写短整数(0x1060, true);
    w.写文本(name());
    ASSERT_TRUE(client_->send_packet(w.取字节集()));
    ASSERT_FALSE(arrived().empty());
  }
  // Everything the client has been sent up to now: the entry holds the session's later
  // packets until it ends, so its whole sequence is in (ProtocolClient::settle).
  std::vector<字节集> arrived() {
    EXPECT_TRUE(client_->settle()) << "the marker's answer never came";
    return client_->arrived();
  }
  // Whether a session not yet in the game was sent nothing (ProtocolClient::unanswered).
  bool unanswered() { return client_->unanswered(); }

  std::unique_ptr<ProtocolClient> client_;
  int id_ = 0;
  bool ready_ = false;
};

}  // namespace world_test
