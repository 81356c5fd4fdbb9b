#include "support/held_update.h"

#include <algorithm>

#include "support/concurrency.h"

namespace test_support {

HeldUpdate::HeldUpdate(const ServiceSettings& settings, const std::string& lock_sql)
    : holder_(settings, settings.game_database), watcher_(settings, settings.game_database), user_(settings.db_user) {
  if (!holder_.exec("START TRANSACTION")) {
    error_ = "no transaction: " + holder_.error();
  } else if (holder_.query(lock_sql).empty()) {
    error_ = "nothing held by " + lock_sql + ": " + holder_.error();
  }
}

std::vector<std::string> HeldUpdate::waiting_updates() {
  std::vector<std::string> ids;
  for (const auto& row : watcher_.query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + user_ +
                                        "' AND TIME_MS >= 100 AND INFO LIKE 'UPDATE %'")) {
    ids.push_back(row[0]);
  }
  return ids;
}

bool HeldUpdate::lose_answer(StalledDatabase& database, LostAnswer how, const std::function<bool()>& landed) {
  if (!eventually([&] { return !waiting_updates().empty(); })) {
    error_ = "the write never waited on the row";
    return false;
  }
  if (how == LostAnswer::killed) {
    const std::string killed = waiting_updates()[0];
    if (!watcher_.exec("KILL " + killed)) {
      error_ = "KILL: " + watcher_.error();
      return false;
    }
    // A write made again waits on the row in its turn, and lands once the row goes.
    const auto again = [&] {
      return std::ranges::any_of(waiting_updates(), [&](const std::string& id) { return id != killed; });
    };
    if (!eventually(again)) {
      error_ = "no write again after the kill";
      return false;
    }
    if (!holder_.exec("COMMIT")) error_ = "COMMIT: " + holder_.error();
    return ok();
  }
  // The answer stays in the relay; the row let go, the write lands; then the relay loses
  // the connection, and the answer with it.
  database.stall();
  if (!holder_.exec("COMMIT")) {
    error_ = "COMMIT: " + holder_.error();
    return false;
  }
  if (!eventually(landed)) {
    error_ = "the write never landed";
    return false;
  }
  if (how == LostAnswer::dropped) {
    database.drop();
  } else {
    database.cut();
  }
  return true;
}

}  // namespace test_support
