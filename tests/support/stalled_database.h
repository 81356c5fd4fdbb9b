// A database stalled for one test: its pool goes through a relay in front of the shared
// MariaDB, the worker pool runs (without it, worker tasks run inline on the logic
// executor), and the relay carries nothing until resume(). At the end the relay answers
// again, the worker pool stops and the pool points at MariaDB directly. Built with
// stalled_now false, the relay carries on until the test calls stall() (from any thread:
// a worker's task may stall the database in the middle of its statements).
#pragma once

#include "core/db_statements.h"
#include "core/thread_pool.h"
#include "support/outages.h"
#include "support/services.h"

namespace test_support {

class StalledDatabase {
 public:
  using Settings = core::DbSettings (*)(const ServiceSettings&);

  StalledDatabase(core::DbPool& pool, Settings settings, const ServiceSettings& direct, bool stalled_now)
      : relay_(direct.db_port), pool_(pool), settings_(settings), direct_(direct) {
    ServiceSettings relayed = direct;
    relayed.db_port = relay_.port();
    ok_ = pool_.open(settings_(relayed)) && core::线程池().创建(2, 2);
    if (ok_ && stalled_now) relay_.stall();
  }
  ~StalledDatabase() {
    relay_.resume();
    core::线程池().停止(1);
    pool_.open(settings_(direct_));
  }
  StalledDatabase(const StalledDatabase&) = delete;
  StalledDatabase& operator=(const StalledDatabase&) = delete;

  // False when the pool could not be pointed at the relay or the workers not started:
  // nothing is stalled then.
  bool ok() const { return ok_; }
  void stall() { relay_.stall(); }
  void resume() { relay_.resume(); }
  // The database gone (every connection closed, new ones refused) and back.
  void cut() { relay_.cut(); }
  // Every connection lost, what a stall held with it; new ones are carried at once.
  void drop() { relay_.drop(); }
  bool restore() { return relay_.restore(); }

 private:
  TcpRelay relay_;
  core::DbPool& pool_;
  Settings settings_;
  const ServiceSettings& direct_;
  bool ok_ = false;
};

// The game database (游戏库连接池).
class StalledGameDatabase : public StalledDatabase {
 public:
  explicit StalledGameDatabase(const ServiceSettings& direct, bool stalled_now = true)
      : StalledDatabase(游戏库连接池(), game_db_settings, direct, stalled_now) {}
};

// The account database (账号库连接池).
class StalledAccountDatabase : public StalledDatabase {
 public:
  explicit StalledAccountDatabase(const ServiceSettings& direct, bool stalled_now = true)
      : StalledDatabase(账号库连接池(), account_db_settings, direct, stalled_now) {}
};

}  // namespace test_support
