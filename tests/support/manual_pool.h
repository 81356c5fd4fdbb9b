// A pool of the test's own whose timer thread runs on a clock the test moves, for timers
// that a test puts in place of the server's pool: 24 s of round timers or window ticks
// pass without waiting.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "core/executor.h"
#include "core/thread_pool.h"
#include "core/timer_clock.h"

namespace test_support {

class ManualPool {
 public:
  ManualPool() {
    EXPECT_TRUE(pool.启动计时线程());
    EXPECT_TRUE(pool.创建(1, 2));
  }
  // Whoever armed timers here has let go of the pool before it stops.
  ~ManualPool() {
    pool.清空计时();
    pool.停止计时线程();
    pool.停止(0);
  }
  ManualPool(const ManualPool&) = delete;
  ManualPool& operator=(const ManualPool&) = delete;

  // Moves the clock; returns once every expiry that came due has run on the logic executor.
  void advance(std::chrono::milliseconds d) {
    clock.advance(d);
    EXPECT_TRUE(core::run_on_logic([] {}));
  }

  core::ManualTimerClock clock;
  core::线程池类 pool{clock};
};

}  // namespace test_support
