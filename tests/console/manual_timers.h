// Window timers on a clock the test moves: a pool of its own whose timer thread runs on a
// manual clock, in place of the server's pool, for as long as the object lives.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "console/windows.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "core/timer_clock.h"

namespace console_test {

class ManualTimers {
 public:
  ManualTimers() {
    EXPECT_TRUE(pool.启动计时线程());
    EXPECT_TRUE(pool.创建(1, 2));
    console::use_timer_pool(&pool);
  }
  // The windows' timers go before the pool: nothing may tick on it any more.
  ~ManualTimers() {
    console::clear_handlers();
    console::use_timer_pool(nullptr);
    pool.清空计时();
    pool.停止计时线程();
    pool.停止(0);
  }
  ManualTimers(const ManualTimers&) = delete;
  ManualTimers& operator=(const ManualTimers&) = delete;

  // Moves the clock; returns once every tick that came due has run on the logic executor.
  void advance(std::chrono::milliseconds d) {
    clock.advance(d);
    EXPECT_TRUE(core::run_on_logic([] {}));
  }

  core::ManualTimerClock clock;
  core::线程池类 pool{clock};
};

}  // namespace console_test
