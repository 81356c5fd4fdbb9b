// The base of the character tests that run against the test MariaDB and Memcached: the
// services opened, an SQL connection of the test's own, and a range of character ids
// whose entries the test removes (clear()) before and after it runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "character/document.h"
#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "support/services.h"

class CharacterServiceTest : public testing::Test {
 protected:
  static constexpr int kCount = 8;

  // Each test file takes ids from a base of its own; within it, apart per process, so
  // two runs on one cache do not meet.
  explicit CharacterServiceTest(int base) : first_(base + static_cast<int>(getpid() % 100000) * kCount) {}

  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
    settings_ = *s;
    sql_ = std::make_unique<test_support::SqlFixture>(settings_, settings_.game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    ASSERT_TRUE(文档缓存().open("127.0.0.1", settings_.cache_port));
    ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(settings_)));
    // Writes another test left waiting, or copies its stores noted, are not this test's.
    重置存档状态();
    clear();
  }
  void TearDown() override {
    if (sql_) clear();
  }
  // Removes the cache entries and rows of the test's ids.
  virtual void clear() = 0;

  int id(int n) const { return first_ + n; }
  std::string id_range_sql() const {
    return "id BETWEEN " + std::to_string(first_) + " AND " + std::to_string(first_ + kCount - 1);
  }

  test_support::ServiceSettings settings_;
  std::unique_ptr<test_support::SqlFixture> sql_;
  int first_;
};
