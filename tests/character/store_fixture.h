// A fixture for the per-character stores against the test MariaDB and Memcached: a
// range of character ids of its own, whose cache keys and 数据 rows are removed around
// each test, and small tools to look at what a store wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "character/document.h"
#include "console/console_model.h"
#include "core/clock.h"
#include "core/db_pool.h"
#include "core/random.h"
#include "support/services.h"

class StoreTest : public testing::Test {
 protected:
  // Positive, since the mailbox takes no id of 0 or below, and far above the numbering
  // of table 角色; apart per process, so two runs on one cache do not meet.
  static constexpr int kFirst = 1'700'000'000;
  static constexpr int kCount = 8;
  static constexpr const char* kSuffixes[] = {"宠物", "背包", "任务", "技能", "守护", "邮件", "hy"};

  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
    settings_ = *s;
    first_ = kFirst + static_cast<int>(getpid() % 100000) * kCount;
    sql_ = std::make_unique<test_support::SqlFixture>(settings_, settings_.game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    ASSERT_TRUE(文档缓存().open("127.0.0.1", settings_.cache_port));
    ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(settings_)));
    console::ConsoleModel::instance().reset();
    clear();
  }
  void TearDown() override {
    core::clock::release();
    core::random::reset();
    if (sql_) clear();
  }
  void clear() {
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : kSuffixes) 文档缓存().remove(key(first_ + i, suffix));
    }
    sql_->exec("DELETE FROM `数据` WHERE id BETWEEN " + std::to_string(first_) + " AND " +
               std::to_string(first_ + kCount - 1));
  }

  int id(int n) const { return first_ + n; }
  static std::string key(int id, const std::string& suffix) { return std::to_string(id) + suffix; }
  std::optional<std::string> cached(int id, const std::string& suffix) { return 文档缓存().get(key(id, suffix)); }
  void cache(int id, const std::string& suffix, const std::string& text) {
    ASSERT_TRUE(文档缓存().set(key(id, suffix), text));
  }

  // A 数据 row with one column filled (nullptr: the row holds the id alone). Fixture
  // texts hold no quote.
  void store_row(int id, const std::string& column, const char* text) {
    std::string sql = "INSERT INTO `数据` (id" + (text ? ", `" + column + "`" : std::string()) + ") VALUES (" +
                      std::to_string(id) + (text ? ", '" + std::string(text) + "'" : std::string()) + ")";
    ASSERT_TRUE(sql_->exec(sql)) << sql_->error();
  }
  std::string column(int id, const std::string& column) {
    auto rows = sql_->query("SELECT `" + column + "` FROM `数据` WHERE id = " + std::to_string(id));
    return rows.empty() ? "<no row>" : rows[0][0];
  }

  static bool logged(const std::string& part) {
    auto lines = console::ConsoleModel::instance().log_lines("系统日志");
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }

  test_support::ServiceSettings settings_;
  std::unique_ptr<test_support::SqlFixture> sql_;
  int first_ = kFirst;
};
