// Window timers on a clock the test moves: a pool of its own whose timer thread runs on a
// manual clock, in place of the server's pool, for as long as the object lives.
#pragma once

#include <chrono>

#include "console/windows.h"
#include "support/manual_pool.h"

namespace console_test {

class ManualTimers {
 public:
  ManualTimers() { console::use_timer_pool(&manual_.pool); }
  // The windows' timers go before the pool: nothing may tick on it any more.
  ~ManualTimers() {
    console::clear_handlers();
    console::use_timer_pool(nullptr);
  }
  ManualTimers(const ManualTimers&) = delete;
  ManualTimers& operator=(const ManualTimers&) = delete;

  // Moves the clock; returns once every tick that came due has run on the logic executor.
  void advance(std::chrono::milliseconds d) { manual_.advance(d); }

 private:
  test_support::ManualPool manual_;
};

}  // namespace console_test
