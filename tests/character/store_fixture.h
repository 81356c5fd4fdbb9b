// The fixture of the per-character store tests: the ids' cache keys of every store and
// their 数据 rows are removed around each test, and small tools look at what a store
// wrote.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/console_model.h"
#include "core/random.h"
#include "service_fixture.h"

class StoreTest : public CharacterServiceTest {
 protected:
  // Positive, since the mailbox takes no id of 0 or below, and far above the numbering
  // of table 角色.
  static constexpr int kFirst = 1'700'000'000;
  static constexpr const char* kSuffixes[] = {"宠物", "背包", "任务", "技能", "守护", "邮件", "hy"};

  StoreTest() : CharacterServiceTest(kFirst) {}

  void SetUp() override {
    core::ConsoleModel::instance().reset();
    CharacterServiceTest::SetUp();
  }
  void TearDown() override {
    core::clock::release();
    core::random::reset();
    CharacterServiceTest::TearDown();
  }
  void clear() override {
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : kSuffixes) 文档缓存().remove(key(id(i), suffix));
    }
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }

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
    auto lines = core::ConsoleModel::instance().log_lines("系统日志");
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }
};
