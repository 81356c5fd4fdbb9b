// A statement of the server's made to lose a deadlock to a connection of the test's own,
// as another writer of the same rows would: the test's connection holds row B, the
// server's transaction takes row A and waits on B, and the test's connection then asks
// for A. MariaDB rolls back the lighter of the two transactions, so the test's first
// writes rows of a temporary table of its own, more than any transaction of the server's
// changes: the server's is the one rolled back.
#pragma once

#include <string>

#include "support/services.h"

namespace test_support {

class LostDeadlock {
 public:
  // Holds the rows `lock_sql` (a SELECT … FOR UPDATE) selects.
  LostDeadlock(const ServiceSettings& settings, const std::string& database, const std::string& lock_sql);
  ~LostDeadlock();
  LostDeadlock(const LostDeadlock&) = delete;
  LostDeadlock& operator=(const LostDeadlock&) = delete;

  // False with why() when the rows could not be held, or the deadlock did not come as
  // it should.
  bool ok() const { return error_.empty(); }
  const std::string& why() const { return error_; }

  // Waits until a statement of the test's database user that starts as `statement` (a
  // LIKE pattern: "DELETE %") waits on a lock, then asks for the rows of `lock_sql`,
  // which that statement's transaction holds: the circle closes and that transaction is
  // rolled back. Returns once the rows are had (the server's transaction gone), still
  // holding every row until release().
  bool spring(const std::string& statement, const std::string& lock_sql);
  // Lets every held row go (the destructor does it too).
  void release();

 private:
  SqlFixture holder_;
  SqlFixture watcher_;
  std::string user_;
  std::string error_;
  bool holding_ = false;
};

}  // namespace test_support
