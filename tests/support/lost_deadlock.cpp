#include "support/lost_deadlock.h"

#include "support/concurrency.h"

namespace test_support {
namespace {

// Rows the test's transaction writes before it holds anything: a transaction of the
// server's changes a few dozen rows at most.
constexpr int kWeight = 200;

}  // namespace

LostDeadlock::LostDeadlock(const ServiceSettings& settings, const std::string& database, const std::string& lock_sql)
    : holder_(settings, database), watcher_(settings, database), user_(settings.db_user) {
  std::string weight = "INSERT INTO `deadlock_weight` (n) VALUES (0)";
  for (int n = 1; n < kWeight; ++n) weight += ",(" + std::to_string(n) + ")";
  if (!holder_.exec("CREATE TEMPORARY TABLE IF NOT EXISTS `deadlock_weight` (n INT) ENGINE=InnoDB") ||
      !holder_.exec("START TRANSACTION") || !holder_.exec(weight)) {
    error_ = "no weighted transaction: " + holder_.error();
    return;
  }
  holding_ = true;
  if (holder_.query(lock_sql).empty()) error_ = "nothing held by " + lock_sql + ": " + holder_.error();
}

LostDeadlock::~LostDeadlock() { release(); }

void LostDeadlock::release() {
  if (holding_) holder_.exec("ROLLBACK");
  holding_ = false;
}

bool LostDeadlock::spring(const std::string& statement, const std::string& lock_sql) {
  if (!ok()) return false;
  // The process list shows a user its own statements; one of a row that runs freely is
  // over within a millisecond, one that waits on a lock stays.
  const auto waiting = [&] {
    return !watcher_
                .query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + user_ +
                       "' AND ID <> CONNECTION_ID() AND TIME_MS >= 100 AND INFO LIKE '" + statement + "'")
                .empty();
  };
  if (!eventually(waiting)) {
    error_ = "no statement ever waited on the held rows";
    return false;
  }
  if (holder_.query(lock_sql).empty()) {
    error_ = "the test's connection did not get " + lock_sql + ": " + holder_.error();
    return false;
  }
  return true;
}

}  // namespace test_support
