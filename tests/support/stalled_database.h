// The game database stalled for one test: the game pool goes through a relay in front of
// the shared MariaDB, the worker pool runs (without it, worker tasks run inline on the
// logic executor), and the relay carries nothing until resume(). At the end the relay
// answers again, the worker pool stops and the game pool points at MariaDB directly.
// Built with stalled_now false, the relay carries on until the test calls stall() (from
// any thread: a worker's task may stall the database in the middle of its statements).
#pragma once

#include "core/db_statements.h"
#include "core/thread_pool.h"
#include "support/outages.h"
#include "support/services.h"

namespace test_support {

class StalledGameDatabase {
 public:
  explicit StalledGameDatabase(const ServiceSettings& direct, bool stalled_now = true)
      : relay_(direct.db_port), direct_(direct) {
    ServiceSettings relayed = direct;
    relayed.db_port = relay_.port();
    ok_ = 游戏库连接池().open(game_db_settings(relayed)) && core::线程池().创建(2, 2);
    if (ok_ && stalled_now) relay_.stall();
  }
  ~StalledGameDatabase() {
    relay_.resume();
    core::线程池().停止(1);
    游戏库连接池().open(game_db_settings(direct_));
  }
  StalledGameDatabase(const StalledGameDatabase&) = delete;
  StalledGameDatabase& operator=(const StalledGameDatabase&) = delete;

  // False when the pool could not be pointed at the relay or the workers not started:
  // nothing is stalled then.
  bool ok() const { return ok_; }
  void stall() { relay_.stall(); }
  void resume() { relay_.resume(); }
  // The database gone (every connection closed, new ones refused) and back.
  void cut() { relay_.cut(); }
  bool restore() { return relay_.restore(); }

 private:
  TcpRelay relay_;
  const ServiceSettings& direct_;
  bool ok_ = false;
};

}  // namespace test_support
