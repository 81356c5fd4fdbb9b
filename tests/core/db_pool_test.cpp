// The database pool against the test MariaDB: bound values reach the table and come back
// unchanged, a database that is down fails every statement without stopping anything,
// and connections the server dropped are replaced.
#include "core/db_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/executor.h"
#include "core/text.h"
#include "support/concurrency.h"
#include "support/lost_deadlock.h"
#include "support/services.h"
#include "support/system_log.h"

namespace {

using core::GameSql;

// Rows of this file live at ids kBase to kBase + 200 and are removed before and after
// each test. Negative ids never meet the table's own numbering and leave its counter
// where it is.
constexpr int kBase = -1'900'000'000;

class DbPoolTest : public testing::Test {
 protected:
  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "MariaDB not configured";
    settings_ = *s;
    sql_ = std::make_unique<test_support::SqlFixture>(settings_, settings_.game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    clear();
    ASSERT_TRUE(pool_.open(test_support::game_db_settings(settings_))) << pool_.last_connect_error();
  }
  void TearDown() override {
    if (sql_) clear();
  }
  void clear() {
    for (const char* table : {"角色", "数据"}) {
      sql_->exec(std::string("DELETE FROM `") + table + "` WHERE id BETWEEN " + std::to_string(kBase) + " AND " +
                 std::to_string(kBase + 200));
    }
  }
  void insert_row(int id) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(id) + ", 'p" +
                           std::to_string(id) + "', '1')"))
        << sql_->error();
  }
  // Ends every connection of the test user except the fixture's own, as a server
  // restart or an idle time-out would.
  void kill_pool_connections() {
    auto ids = sql_->query("SELECT id FROM information_schema.PROCESSLIST WHERE user = '" + settings_.db_user +
                           "' AND id <> CONNECTION_ID()");
    ASSERT_FALSE(ids.empty());
    for (const auto& row : ids) sql_->exec("KILL " + row[0]);
    // A killed thread ends at its next look at the flag: gone from the list, it is gone.
    ASSERT_TRUE(test_support::eventually([&] {
      for (const auto& row : ids) {
        if (!sql_->query("SELECT id FROM information_schema.PROCESSLIST WHERE id = " + row[0]).empty()) return false;
      }
      return true;
    }));
  }

  test_support::ServiceSettings settings_;
  std::unique_ptr<test_support::SqlFixture> sql_;
  core::DbPool pool_{core::DbKind::game};
};

struct SqlTextCase {
  const char* name;
  std::string text;
};

// What concatenated SQL would break on, and GBK characters whose second byte is 0x5C.
const SqlTextCase kSqlTexts[] = {
    {"single quote", "it's"},
    {"injection", "x' WHERE 1=1; DELETE FROM `角色`; -- "},
    {"backslashes", R"(\'\\\)"},
    {"json", R"({"名字":"a\"b","说明":"等等…"})"},
    {"second byte 5C", "乗淺璡\\"},
    {"empty", ""},
};

TEST_F(DbPoolTest, BoundTextsAreStoredAsGbkAndReadBackUnchanged) {
  int id = kBase;
  for (const SqlTextCase& c : kSqlTexts) {
    SCOPED_TRACE(c.name);
    insert_row(++id);
    insert_row(id + 100);  // a neighbour the injection text must not touch
    core::DbResult update = pool_.run(GameSql::update_character_document, {c.text, id});
    ASSERT_TRUE(update.ok) << update.error;
    EXPECT_EQ(update.affected_rows, 1u);

    core::DbResult read = pool_.run(GameSql::select_character_document, {id});
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.row_count(), 1);
    EXPECT_EQ(read.text(0, std::size_t{0}), c.text);
    // The column holds the GBK bytes themselves, as every other reader of the table
    // expects.
    auto hex = sql_->query("SELECT HEX(`角色`) FROM `角色` WHERE id = " + std::to_string(id));
    ASSERT_EQ(hex.size(), 1u);
    EXPECT_EQ(hex[0][0], test_support::hex_of(core::utf8_to_gbk(c.text)));
    EXPECT_EQ(sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id + 100))[0][0], "<null>");
  }
}

TEST_F(DbPoolTest, RowsAreReadByColumnName) {
  insert_row(kBase + 1);
  sql_->exec("UPDATE `角色` SET `角色` = '{\"名字\":\"甲\"}', `新手` = NULL WHERE id = " + std::to_string(kBase + 1));
  core::DbResult row = pool_.run(GameSql::select_character_row, {kBase + 1});
  ASSERT_TRUE(row.ok) << row.error;
  ASSERT_EQ(row.row_count(), 1);
  EXPECT_EQ(row.text(0, "id"), std::to_string(kBase + 1));
  EXPECT_EQ(row.text(0, "name"), "p" + std::to_string(kBase + 1));
  EXPECT_EQ(row.text(0, "角色"), R"({"名字":"甲"})");
  EXPECT_EQ(row.text(0, "新手"), "");         // NULL
  EXPECT_EQ(row.text(0, "no such"), "");    // absent column
  EXPECT_EQ(row.text(5, "id"), "");          // absent row
}

TEST_F(DbPoolTest, LongValuesAreReadWhole) {
  insert_row(kBase + 1);
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "乗";  // 80000 GBK bytes, past any first fetch
  ASSERT_TRUE(pool_.run(GameSql::update_character_document, {big, kBase + 1}).ok);
  EXPECT_EQ(pool_.run(GameSql::select_character_document, {kBase + 1}).text(0, std::size_t{0}), big);
}

TEST_F(DbPoolTest, MissingRowIsNoRowAndNoError) {
  core::DbResult read = pool_.run(GameSql::select_character_document, {kBase + 7});
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.row_count(), 0);
  EXPECT_FALSE(read.has_row());
  core::DbResult update = pool_.run(GameSql::update_character_document, {"{}", kBase + 7});
  EXPECT_TRUE(update.ok);
  EXPECT_EQ(update.affected_rows, 0u);
}

TEST_F(DbPoolTest, WrongNumberOfValuesFailsWithoutRunning) {
  insert_row(kBase + 1);
  core::DbResult r = pool_.run(GameSql::update_character_document, {"x"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.row_count(), -1);
  EXPECT_EQ(pool_.run(GameSql::select_character_document, {kBase + 1}).text(0, std::size_t{0}), "");
  // The connection is still good afterwards.
  EXPECT_TRUE(pool_.run(GameSql::update_character_document, {"y", kBase + 1}).ok);
}

TEST_F(DbPoolTest, StatementOfAnotherDatabaseIsRefused) {
  core::DbPool account(core::DbKind::account);
  ASSERT_TRUE(account.open(test_support::account_db_settings(settings_)));
  core::DbLease lease = account.acquire();
  ASSERT_TRUE(lease.valid());
  EXPECT_FALSE(lease.run(GameSql::select_character_document, {1}).ok);
}

TEST_F(DbPoolTest, DroppedConnectionsAreReplaced) {
  insert_row(kBase + 1);
  ASSERT_TRUE(pool_.run(GameSql::select_character_document, {kBase + 1}).ok);
  kill_pool_connections();
  // A write must not be lost to a connection the server closed while it sat idle.
  core::DbResult update = pool_.run(GameSql::update_character_document, {"after", kBase + 1});
  EXPECT_TRUE(update.ok) << update.error;
  EXPECT_EQ(update.affected_rows, 1u);

  // A connection lost while held: a read runs again on a new connection.
  core::DbLease lease = pool_.acquire();
  ASSERT_TRUE(lease.valid());
  kill_pool_connections();
  core::DbResult read = lease.run(GameSql::select_character_document, {kBase + 1});
  EXPECT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.text(0, std::size_t{0}), "after");
}

TEST_F(DbPoolTest, TransactionsCommitTogetherOrNotAtAll) {
  insert_row(kBase + 1);
  insert_row(kBase + 2);
  auto read = [&](int id) { return pool_.run(GameSql::select_character_document, {id}).text(0, std::size_t{0}); };
  {
    // A lease that ends without commit takes nothing with it.
    core::DbLease lease = pool_.acquire();
    ASSERT_TRUE(lease.begin());
    ASSERT_TRUE(lease.run(GameSql::update_character_document, {"first", kBase + 1}).ok);
  }
  EXPECT_NE(read(kBase + 1), "first");
  {
    core::DbLease lease = pool_.acquire();
    ASSERT_TRUE(lease.begin());
    lease.run(GameSql::update_character_document, {"both", kBase + 1});
    lease.run(GameSql::update_character_document, {"both", kBase + 2});
    EXPECT_EQ(lease.commit(), core::DbLease::Commit::committed);
    // Back to single statements on the same connection.
    lease.run(GameSql::update_character_document, {"alone", kBase + 2});
  }
  EXPECT_EQ(read(kBase + 1), "both");
  EXPECT_EQ(read(kBase + 2), "alone");
  {
    // A connection lost inside a transaction is not replaced under it: the first write
    // went with the connection, so the second must not land on a new one.
    core::DbLease lease = pool_.acquire();
    ASSERT_TRUE(lease.begin());
    lease.run(GameSql::update_character_document, {"lost", kBase + 1});
    kill_pool_connections();
    EXPECT_FALSE(lease.run(GameSql::update_character_document, {"lost", kBase + 2}).ok);
    EXPECT_NE(lease.commit(), core::DbLease::Commit::committed);
  }
  EXPECT_EQ(read(kBase + 1), "both");
  EXPECT_EQ(read(kBase + 2), "alone");
}

// A transaction the server ended is over. A deadlock's victim is rolled back whole: what
// would run after it would start a new transaction and commit alone, so every later
// statement and the commit fail. An error the server undoes alone (a duplicate name)
// leaves the transaction open, and what ran before and after it commits.
TEST_F(DbPoolTest, ATransactionTheServerEndedRefusesEveryLaterStatementAndTheCommit) {
  for (int n = 1; n <= 3; ++n) insert_row(kBase + n);
  const auto read = [&](int id) { return pool_.run(GameSql::select_character_document, {id}).text(0, std::size_t{0}); };
  const auto lock = [](int id) { return "SELECT id FROM `角色` WHERE id = " + std::to_string(id) + " FOR UPDATE"; };
  {
    test_support::LostDeadlock deadlock(settings_, settings_.game_database, lock(kBase + 2));
    ASSERT_TRUE(deadlock.ok()) << deadlock.why();
    core::DbLease lease = pool_.acquire();
    ASSERT_TRUE(lease.begin());
    ASSERT_TRUE(lease.run(GameSql::update_character_document, {"first", kBase + 1}).ok);
    bool sprung = false;
    std::thread other([&] { sprung = deadlock.spring("UPDATE %", lock(kBase + 1)); });
    const core::DbResult lost = lease.run(GameSql::update_character_document, {"second", kBase + 2});
    other.join();
    ASSERT_TRUE(sprung) << deadlock.why();
    EXPECT_EQ(lost.error_number, 1213u) << lost.error;
    EXPECT_FALSE(lease.run(GameSql::update_character_document, {"third", kBase + 3}).ok);
    EXPECT_FALSE(lease.run(GameSql::select_character_document, {kBase + 3}).ok);
    EXPECT_EQ(lease.commit(), core::DbLease::Commit::failed);
    // Back to single statements on the same connection.
    EXPECT_TRUE(lease.run(GameSql::select_character_document, {kBase + 3}).ok);
  }
  EXPECT_EQ(read(kBase + 1), "");
  EXPECT_EQ(read(kBase + 3), "") << "nothing after the deadlock committed";
  {
    core::DbLease lease = pool_.acquire();
    ASSERT_TRUE(lease.begin());
    ASSERT_TRUE(lease.run(GameSql::update_character_document, {"kept", kBase + 1}).ok);
    ASSERT_TRUE(lease.run(GameSql::insert_store_row, {kBase + 1}).ok);
    const core::DbResult taken = lease.run(GameSql::insert_store_row, {kBase + 1});
    EXPECT_EQ(taken.error_number, 1062u) << taken.error;
    EXPECT_TRUE(lease.run(GameSql::update_character_document, {"kept", kBase + 3}).ok);
    EXPECT_EQ(lease.commit(), core::DbLease::Commit::committed);
  }
  EXPECT_EQ(read(kBase + 1), "kept");
  EXPECT_EQ(read(kBase + 3), "kept");
  EXPECT_TRUE(pool_.run(GameSql::store_row_exists, {kBase + 1}).has_row());
}

TEST_F(DbPoolTest, ManyThreadsShareOnePool) {
  insert_row(kBase + 1);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        std::string mine = std::to_string(t) + ":" + std::to_string(i);
        core::DbLease lease = pool_.acquire();
        // Two statements on one lease see each other: nobody else uses the connection.
        if (!lease.run(GameSql::update_character_document, {mine, kBase + 1}).ok) ++failures;
        if (!lease.run(GameSql::select_character_document, {kBase + 1}).ok) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

// Once the game port listens, the logic executor never runs a statement itself: a request
// a client repeats would have everyone wait on the database. The start-up, the pool's work
// (also when it runs on the executor for want of a pool) and the named exceptions run
// theirs; a statement run by the executor otherwise is caught, and in the build types the
// tests run the process ends there.
TEST_F(DbPoolTest, AStatementTheLogicExecutorRunsWhileServingIsCaught) {
  const auto read = [this] { return pool_.run(GameSql::select_character_name, {kBase}).ok; };
  struct Executor {
    Executor() { EXPECT_TRUE(core::start_executor(1)); }
    ~Executor() {
      core::serving_stopped();
      core::stop_executor();
    }
  } executor;
  const auto on_logic = [](const std::function<bool()>& step) {
    bool ok = false;
    EXPECT_TRUE(core::run_on_logic([&] { ok = step(); }));
    return ok;
  };
  // Every statement the executor runs itself is counted, a repeat as well, where the
  // breach's line names it once.
  const std::uint64_t counted = core::statements_on_logic();
  EXPECT_TRUE(on_logic(read)) << "at start-up";
  EXPECT_TRUE(on_logic(read)) << "at start-up, again";
  EXPECT_EQ(core::statements_on_logic() - counted, 2u);
  core::serving_started();
  EXPECT_TRUE(read()) << "off the executor";
  EXPECT_TRUE(on_logic([&] {
    bool ok = false;
    core::post_worker_then_logic([&] { ok = read(); }, [] {});
    return ok;
  })) << "the pool's work, run on the executor";
  EXPECT_EQ(core::statements_on_logic() - counted, 2u) << "neither is the executor's own";
  EXPECT_TRUE(on_logic([&] {
    const core::AllowSqlOnLogic allowed(core::SqlOnLogic::reload_after_lost_keys);
    return read();
  })) << "a named exception";
  // A transaction's control is a round trip as a statement is: begun there, or ended there
  // for one a worker began.
  core::DbLease begun = pool_.acquire();
  ASSERT_TRUE(begun.begin());
  const struct {
    const char* breach;
    std::function<bool()> step;
  } breaches[] = {
      {"逻辑执行器SQL:select_character_name", read},
      {"逻辑执行器SQL:BEGIN", [this] { return pool_.acquire().begin(); }},
      {"逻辑执行器SQL:COMMIT", [&] { return begun.commit() == core::DbLease::Commit::committed; }},
      {"逻辑执行器SQL:ROLLBACK",
       [&] {
         begun.rollback();
         return true;
       }},
  };
  for (const auto& b : breaches) {
    SCOPED_TRACE(b.breach);
    if (core::logic_breach_ends_process()) {
      GTEST_FLAG_SET(death_test_style, "threadsafe");
      EXPECT_DEATH(on_logic(b.step), b.breach);
    } else {
      on_logic(b.step);
      EXPECT_GT(test_support::system_log_count(b.breach), 0u);
      if (!begun.in_transaction()) {
        ASSERT_TRUE(begun.begin());
      }
    }
  }
  core::serving_stopped();
  EXPECT_TRUE(on_logic(read)) << "once the port is closed";
}

TEST(DbPoolDown, EveryStatementFailsAndTheSecretStaysSecret) {
  auto s = test_support::services();
  if (!s) GTEST_SKIP() << "MariaDB not configured";
  struct Case {
    const char* name;
    std::string port;
    std::string password;
  };
  const Case cases[] = {
      {"closed port", test_support::closed_port(), "pw-closed-7f3a"},
      {"wrong password", s->db_port, "pw-wrong-91c2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::DbPool pool(core::DbKind::game);
    core::DbSettings settings = test_support::game_db_settings(*s);
    settings.port = c.port;
    settings.password = c.password;
    EXPECT_FALSE(pool.open(settings));
    EXPECT_FALSE(pool.last_connect_error().empty());
    EXPECT_EQ(pool.last_connect_error().find(c.password), std::string::npos);
    core::DbResult r = pool.run(GameSql::select_character_document, {1});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.row_count(), -1);
    EXPECT_EQ(r.error.find(c.password), std::string::npos);
    EXPECT_FALSE(pool.acquire().valid());
  }
}

TEST(DbPoolDown, ComesUpWhenTheDatabaseDoes) {
  auto s = test_support::services();
  if (!s) GTEST_SKIP() << "MariaDB not configured";
  core::DbPool pool(core::DbKind::game);
  core::DbSettings settings = test_support::game_db_settings(*s);
  settings.port = test_support::closed_port();
  ASSERT_FALSE(pool.open(settings));
  ASSERT_TRUE(pool.open(test_support::game_db_settings(*s)));
  EXPECT_TRUE(pool.run(GameSql::select_character_document, {1}).ok);
  pool.close();
  EXPECT_FALSE(pool.run(GameSql::select_character_document, {1}).ok);
}

}  // namespace
