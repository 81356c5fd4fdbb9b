/*
 * Runs 周期线程类 jobs in two ways. The fixture tests step a ManualTimerClock by hand and compare the
 * recorded run times exactly; the PeriodicThreadStop tests give the job no clock and use a Gate to
 * hold a callback or the logic executor at a known point. Callbacks run on the logic executor, so
 * each test needs it started before its job.
 */
#include "core/periodic_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "core/executor.h"
#include "core/timer_clock.h"
#include "support/concurrency.h"

namespace {

using namespace std::chrono_literals;
using core::周期线程类;
using test_support::eventually;
using test_support::Gate;

class PeriodicThread : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core::start_executor(2));
    start = clock.now();
  }
  void TearDown() override { core::stop_executor(); }

  // Seconds of the test clock at each run, recorded on the logic executor.
  std::vector<double> seconds() {
    std::vector<double> copy;
    // The copy is made on the logic executor, where record appends, so reading cannot overlap a
    // run and the vector needs no lock.
    core::run_on_logic([&] { copy = at; });
    return copy;
  }

  core::ManualTimerClock clock;
  core::TimerClock::time_point start;
  std::vector<double> at;
  周期线程类::回调 record = [this](std::int32_t) {
    at.push_back(std::chrono::duration<double>(clock.now() - start).count());
  };
};

TEST_F(PeriodicThread, FirstDelayTenIntervalThirtyRunsAtTenFortySeventy) {
  周期线程类 job(clock);
  ASSERT_NE(job.启动(record, 30000, 10000), 0u);
  clock.advance(9999ms);
  EXPECT_TRUE(seconds().empty());
  clock.advance(1ms);
  // One step spans two intervals, and each run must still see its own time: 10 + 30 = 40, then 40
  // + 30 = 70.
  clock.advance(60s);
  EXPECT_EQ(seconds(), (std::vector<double>{10, 40, 70}));
  EXPECT_EQ(job.停止(), 0);
  EXPECT_FALSE(job.是否运行());
}

TEST_F(PeriodicThread, AStopDuringTheFirstDelayNeverCallsAndTheJobStartsAgain) {
  周期线程类 job(clock);
  ASSERT_NE(job.启动(record, 30000, 10000), 0u);
  clock.advance(5s);
  EXPECT_EQ(job.停止(), 0);
  clock.advance(60s);
  EXPECT_TRUE(seconds().empty());

  ASSERT_NE(job.启动(record, 30000, 10000), 0u);
  clock.advance(10s);
  // 5 s and 60 s had passed before the second start; its first delay of 10 s makes 75.
  EXPECT_EQ(seconds(), std::vector<double>{75});
}

TEST_F(PeriodicThread, StartingARunningJobKeepsItsFirstCallback) {
  周期线程类 job(clock);
  bool other_called = false;
  std::uint64_t handle = job.启动(record, 1000, 1000);
  ASSERT_NE(handle, 0u);
  // A second start returns the running job's handle and ignores its own arguments: 2 s later there
  // are two runs, as an interval of 1000 ms gives, not 5 ms.
  EXPECT_EQ(job.启动([&](std::int32_t) { other_called = true; }, 5, 5), handle);
  clock.advance(2s);
  EXPECT_EQ(seconds().size(), 2u);
  EXPECT_FALSE(other_called);
}

TEST_F(PeriodicThread, StopOfAJobThatNeverStartedSaysNotRunning) {
  周期线程类 job(clock);
  EXPECT_EQ(job.停止(), 周期线程类::未运行);
  EXPECT_FALSE(job.暂停());
  EXPECT_FALSE(job.继续());
}

TEST_F(PeriodicThread, ASuspendedJobStartsNoRunUntilResumed) {
  周期线程类 job(clock);
  ASSERT_NE(job.启动(record, 10000, 10000), 0u);
  EXPECT_TRUE(job.暂停());
  EXPECT_FALSE(job.暂停());
  clock.advance(30s);
  EXPECT_TRUE(seconds().empty());
  EXPECT_TRUE(job.继续());
  ASSERT_TRUE(clock.settle());
  // The runs due while suspended are not made up one by one: a single run follows the resume, at
  // 30 s.
  EXPECT_EQ(seconds(), std::vector<double>{30});
  EXPECT_TRUE(job.暂停());
  EXPECT_TRUE(job.继续());
  clock.advance(10s);
  EXPECT_EQ(seconds().size(), 2u);
}

TEST_F(PeriodicThread, ANewIntervalCountsFromTheNextSleep) {
  周期线程类 job(clock);
  ASSERT_NE(job.启动(record, 10000, 0), 0u);
  // Lets the first run finish and the 10 s sleep begin; otherwise the new interval could already
  // apply to that sleep.
  ASSERT_TRUE(clock.settle());
  job.置间隔(2000);
  clock.advance(10s);  // the sleep under way keeps its 10 s
  clock.advance(2s);
  EXPECT_EQ(seconds(), (std::vector<double>{0, 10, 12}));
}

// The runs themselves go through the logic executor, so these use the real clock.

// Keeps the logic executor in a task until the gate opens.
bool hold_logic_executor(Gate& gate) {
  return core::post_logic([&gate] { gate.pass(); }) && gate.wait_for_waiters(1);
}

TEST(PeriodicThreadStop, LetsARunningCallbackFinishAndReportsTheTimeout) {
  ASSERT_TRUE(core::start_executor(2));
  Gate gate;
  std::atomic<int> runs{0};
  周期线程类 job;
  ASSERT_NE(job.启动([&](std::int32_t) {
    ++runs;
    gate.pass();
  }, 10, 0), 0u);
  ASSERT_TRUE(gate.wait_for_waiters(1));
  // The callback sits at the gate, so 50 ms run out. The stop request stays in force: once the
  // gate opens, the job ends without a second call.
  EXPECT_EQ(job.停止(50), 周期线程类::等待超时);
  EXPECT_TRUE(job.是否运行());
  gate.open();
  EXPECT_TRUE(eventually([&] { return !job.是否运行(); }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(runs, 1);
  core::stop_executor();
}

TEST(PeriodicThreadStop, DropsARunStillQueuedOnTheLogicExecutor) {
  ASSERT_TRUE(core::start_executor(2));
  Gate gate;
  ASSERT_TRUE(hold_logic_executor(gate));
  std::atomic<int> runs{0};
  周期线程类 job;
  ASSERT_NE(job.启动([&](std::int32_t) { ++runs; }, 10, 0), 0u);
  // Gives the job time to queue its first run behind the held task.
  std::this_thread::sleep_for(20ms);
  // The logic executor is busy; the stop must not wait for it.
  EXPECT_EQ(job.停止(2000), 0);
  gate.open();
  ASSERT_TRUE(core::run_on_logic([] {}));
  EXPECT_EQ(runs, 0);
  core::stop_executor();
}

TEST(PeriodicThreadStop, TheExecutorStoppingUnderAQueuedRunDoesNotHangTheJob) {
  ASSERT_TRUE(core::start_executor(1));
  Gate gate;
  ASSERT_TRUE(hold_logic_executor(gate));
  std::atomic<int> runs{0};
  周期线程类 job;
  ASSERT_NE(job.启动([&](std::int32_t) { ++runs; }, 60000, 0), 0u);
  std::thread stopper([] { core::stop_executor(); });
  // The gate may open only after the stop has begun, so that the queued run meets an executor
  // already stopping.
  ASSERT_TRUE(eventually([] { return !core::executor_running(); }));
  gate.open();
  stopper.join();
  EXPECT_EQ(job.停止(2000), 0);
  EXPECT_EQ(runs, 0);
}

}  // namespace
