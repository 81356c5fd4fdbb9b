// A write of the server's held on its row and then its answer lost, the ways a connection
// to MariaDB loses one: killed while the write waited (it never ran), dropped after it ran
// (the database stays up), or cut with the whole database after it ran. The write goes
// through a StalledDatabase's relay; the row is held with SELECT … FOR UPDATE from a
// connection of the test's own until the write is in the state the case wants.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/services.h"
#include "support/stalled_database.h"

namespace test_support {

enum class LostAnswer {
  killed,   // its connection killed while it waited: it never ran, and may run once more
  dropped,  // it ran, then its connection went with the answer; new connections are carried
  cut,      // it ran, then the database went with the answer; nothing is carried any more
};

// Each way, and whether the database can still be asked what happened once it is lost
// (told): a test's cases.
struct LostAnswerCase {
  const char* what;
  LostAnswer how;
  bool told;
};
inline constexpr LostAnswerCase kLostAnswers[] = {
    {"killed while it waited", LostAnswer::killed, true},
    {"landed, its connection dropped", LostAnswer::dropped, true},
    {"landed, the database gone", LostAnswer::cut, false},
};

class HeldUpdate {
 public:
  // Holds the rows `lock_sql` (a SELECT … FOR UPDATE) selects.
  HeldUpdate(const ServiceSettings& settings, const std::string& lock_sql);
  HeldUpdate(const HeldUpdate&) = delete;
  HeldUpdate& operator=(const HeldUpdate&) = delete;

  // False with why() when the rows could not be held.
  bool ok() const { return error_.empty(); }
  const std::string& why() const { return error_; }

  // Waits for an UPDATE of the test's user to wait on the held rows, then loses its
  // answer as `how` says and lets the rows go; `landed` reads (directly, not through the
  // relay) whether the write is in its row. False with why() when a step never came.
  bool lose_answer(StalledDatabase& database, LostAnswer how, const std::function<bool()>& landed);

 private:
  std::vector<std::string> waiting_updates();

  SqlFixture holder_;
  SqlFixture watcher_;
  std::string user_;
  std::string error_;
};

}  // namespace test_support
