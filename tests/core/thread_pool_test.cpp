#include "core/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/executor.h"
#include "core/timer_clock.h"
#include "support/concurrency.h"

namespace {

using namespace std::chrono_literals;
using core::线程池类;
using core::计时类别;
using core::计时键;
using core::执行处;
using test_support::eventually;
using test_support::Gate;

// ---- Creation and the worker pool ----

// Creates a pool of one worker and keeps that worker in a task until the gate opens.
bool create_with_held_worker(线程池类& pool, Gate& gate) {
  return pool.创建(1, 1) && pool.投递任务([&gate] { gate.pass(); }) && gate.wait_for_waiters(1);
}

struct CreateCase {
  std::optional<std::int32_t> minimum, maximum, idle, stack;
  std::int32_t want_threads, want_maximum, want_idle, want_stack;
};

TEST(ThreadPoolCreate, ClampsItsLimits) {
  const CreateCase cases[] = {
      {5, 500, 3700000, {}, 5, 500, 3700000, 0},  // the game's own pool
      {2, {}, {}, {}, 2, 20, 10000, 0},           // nothing given: maximum 20, idle 10 s
      {5, 3, {}, {}, 5, 5, 10000, 0},             // maximum below minimum
      {0, 2, 50, {}, 1, 2, 100, 0},               // minimum at least 1, idle at least 100
      {1, 1, {}, 5000, 1, 1, 10000, 8192},        // small stacks become 8,192
      {1, 1, {}, 10000, 1, 1, 10000, 8192},       // rounded down to a multiple of 4,096
      {1, 1, {}, 0, 1, 1, 10000, 0},              // 0 is the default stack
  };
  for (const auto& c : cases) {
    线程池类 pool;
    ASSERT_TRUE(pool.创建(c.minimum, c.maximum, c.idle, false, c.stack));
    EXPECT_EQ(pool.取状态(), 线程池类::运行中);
    EXPECT_EQ(pool.取线程数(), c.want_threads);
    EXPECT_EQ(pool.取最大线程数(), c.want_maximum);
    EXPECT_EQ(pool.取空闲超时(), c.want_idle);
    EXPECT_EQ(pool.取栈大小(), c.want_stack);
    EXPECT_TRUE(pool.停止(0));
    EXPECT_EQ(pool.取状态(), 线程池类::已停止);
    EXPECT_EQ(pool.取线程数(), 0);
  }
}

TEST(ThreadPoolCreate, OnlyAStoppedPoolIsCreated) {
  线程池类 pool;
  ASSERT_TRUE(pool.创建(1, 2));
  EXPECT_FALSE(pool.创建(1, 2));
  pool.置栈大小(20000);
  EXPECT_EQ(pool.取栈大小(), 16384);
  // A worker started with a set stack size must be able to run ordinary code.
  pool.置最大线程数(3);
  Gate gate;
  for (int i = 0; i < 2; ++i) pool.投递任务([&] { gate.pass(); });
  ASSERT_TRUE(gate.wait_for_waiters(2));
  gate.open();
  EXPECT_TRUE(pool.停止(1));
  EXPECT_TRUE(pool.停止(0));  // already stopped
  ASSERT_TRUE(pool.创建(1, 2));
  std::atomic<bool> ran{false};
  pool.投递任务([&] { ran = true; });
  EXPECT_TRUE(pool.停止(1));
  EXPECT_TRUE(ran);
}

TEST(ThreadPool, StopOneRunsEveryQueuedTaskAndStopZeroDropsThem) {
  for (std::int32_t mode : {0, 1}) {
    线程池类 pool;
    Gate gate;
    ASSERT_TRUE(create_with_held_worker(pool, gate));
    std::atomic<int> ran{0};
    auto capture = std::make_shared<int>(0);
    for (int i = 0; i < 10; ++i) pool.投递任务([&ran, capture] { ++ran; });
    EXPECT_EQ(pool.取排队任务数(), 10);

    std::atomic<bool> stopped{false};
    std::thread stopper([&] { stopped = pool.停止(mode); });
    // The running task is never cut: the stop waits for it.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(stopped);
    gate.open();
    stopper.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(ran, mode == 1 ? 10 : 0) << "mode " << mode;
    EXPECT_EQ(capture.use_count(), 1) << "dropped tasks release what they hold";
    EXPECT_FALSE(pool.投递任务([] {}));
  }
}

TEST(ThreadPool, StopWithATimeoutGivesUpButThePoolStillEnds) {
  线程池类 pool;
  Gate gate;
  ASSERT_TRUE(create_with_held_worker(pool, gate));
  EXPECT_FALSE(pool.停止(0, 30));
  EXPECT_EQ(pool.取状态(), 线程池类::停止中);
  EXPECT_FALSE(pool.停止(0));  // already stopping
  gate.open();
  EXPECT_TRUE(eventually([&] { return pool.取状态() == 线程池类::已停止; }));
}

TEST(ThreadPool, StopTwoAndThreeReturnAtOnce) {
  for (std::int32_t mode : {2, 3}) {
    线程池类 pool;
    Gate gate;
    ASSERT_TRUE(create_with_held_worker(pool, gate));
    std::atomic<int> ran{0};
    pool.投递任务([&] { ++ran; });
    EXPECT_TRUE(pool.停止(mode));
    gate.open();
    EXPECT_TRUE(eventually([&] { return pool.取状态() == 线程池类::已停止; }));
    EXPECT_EQ(ran, mode == 3 ? 1 : 0) << "mode " << mode;
  }
}

TEST(ThreadPool, GrowsWhileMoreTasksWaitThanThreadsAndShrinksBackWhenIdle) {
  线程池类 pool;
  ASSERT_TRUE(pool.创建(2, 5, 100));
  Gate gate;
  // Three blocking tasks: 2 busy + 1 queued > 2 live, so a third worker comes; then
  // 3 busy + 0 queued is not above 3, so no fourth.
  for (int i = 0; i < 3; ++i) pool.投递任务([&] { gate.pass(); });
  ASSERT_TRUE(gate.wait_for_waiters(3));
  EXPECT_EQ(pool.取线程数(), 3);
  EXPECT_EQ(pool.取忙碌线程数(), 3);
  EXPECT_EQ(pool.取排队任务数(), 0);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(pool.取线程数(), 3);
  gate.open();
  // The added worker leaves after 100 ms without a task; the first two stay.
  EXPECT_TRUE(eventually([&] { return pool.取线程数() == 2; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(pool.取线程数(), 2);
  EXPECT_TRUE(pool.是否空闲());
  EXPECT_TRUE(pool.停止(0));
}

TEST(ThreadPool, NeverGrowsPastItsMaximum) {
  线程池类 pool;
  ASSERT_TRUE(pool.创建(1, 2));
  Gate gate;
  for (int i = 0; i < 4; ++i) pool.投递任务([&] { gate.pass(); });
  ASSERT_TRUE(gate.wait_for_waiters(2));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(pool.取线程数(), 2);
  EXPECT_EQ(pool.取排队任务数(), 2);
  gate.open();
  EXPECT_TRUE(pool.停止(1));
}

TEST(ThreadPool, APausedPoolHoldsItsTasksUntilResumed) {
  线程池类 pool;
  ASSERT_TRUE(pool.创建(1, 1));
  ASSERT_TRUE(pool.暂停());
  EXPECT_FALSE(pool.等待继续(20));
  std::atomic<bool> ran{false};
  pool.投递任务([&] { ran = true; });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(ran);
  ASSERT_TRUE(pool.继续());
  EXPECT_TRUE(pool.等待继续(20));
  EXPECT_TRUE(pool.等待任务完成(5000));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(pool.停止(0));
}

TEST(ThreadPool, NothingIsQueuedOnAStoppedPool) {
  线程池类 pool;
  EXPECT_FALSE(pool.投递任务([] {}));
  EXPECT_FALSE(pool.投递任务(nullptr, 1, 2));
  EXPECT_FALSE(pool.暂停());
  EXPECT_TRUE(pool.停止(0));
}

// ---- Timers, on a clock the test moves ----

class PoolTimers : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core::start_executor(2));
    ASSERT_TRUE(pool.启动计时线程());
    ASSERT_TRUE(pool.创建(2, 4));
  }
  void TearDown() override {
    pool.清空计时();
    pool.停止计时线程();
    pool.停止(0);
    core::stop_executor();
  }
  // Moves the clock and waits until what became due on the logic executor has run.
  void advance(std::chrono::milliseconds d) {
    clock.advance(d);
    ASSERT_TRUE(core::run_on_logic([] {}));
  }

  core::ManualTimerClock clock;
  线程池类 pool{clock};
  // Written on the logic executor only; the test reads it after a run_on_logic barrier.
  std::vector<std::int32_t> calls;
  core::计时回调 record = [this](std::int32_t parameter) { calls.push_back(parameter); };
};

TEST_F(PoolTimers, ARoundTimerFiresEveryTwentyFourSecondsOnTheLogicExecutor) {
  bool on_logic = false;
  ASSERT_TRUE(pool.加入计时(24000, {计时类别::战斗回合, 5}, [&](std::int32_t p) {
    on_logic = core::on_logic_executor();
    calls.push_back(p);
  }, 5));
  advance(23999ms);
  EXPECT_TRUE(calls.empty());
  advance(1ms);
  EXPECT_EQ(calls, std::vector<std::int32_t>{5});
  EXPECT_TRUE(on_logic);
  advance(24s);
  advance(24s);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(PoolTimers, AWorkerTimerRunsOnAPoolWorker) {
  std::atomic<int> runs{0};
  std::atomic<bool> on_logic{true};
  ASSERT_TRUE(pool.加入计时(800, {计时类别::自动战斗, 70001}, [&](std::int32_t) {
    on_logic = core::on_logic_executor();
    ++runs;
  }, 0, 执行处::工作线程));
  clock.advance(800ms);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(on_logic);
  clock.advance(1600ms);
  EXPECT_EQ(runs, 3);
}

TEST_F(PoolTimers, ReAddingAKeyKeepsTheFirstCallbackWithTheNewInterval) {
  bool second_called = false;
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::定时任务, 7}, record, 70));
  ASSERT_TRUE(pool.加入计时(5000, {计时类别::定时任务, 7}, [&](std::int32_t) { second_called = true; }, 99));
  advance(4999ms);
  EXPECT_TRUE(calls.empty());
  advance(1ms);
  advance(5000ms);
  EXPECT_EQ(calls, (std::vector<std::int32_t>{70, 70}));
  EXPECT_FALSE(second_called);
}

TEST_F(PoolTimers, TimersOfDifferentKindsWithOneIdAreApart) {
  ASSERT_TRUE(pool.加入计时(24000, {计时类别::战斗回合, 5}, record, 1));
  ASSERT_TRUE(pool.加入计时(800, {计时类别::自动战斗, 5}, record, 2));
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::活动, 5}, record, 3));
  advance(800ms);
  EXPECT_EQ(calls, std::vector<std::int32_t>{2});
  // Removing the battle's timer leaves the others armed.
  ASSERT_TRUE(pool.移除计时({计时类别::战斗回合, 5}));
  calls.clear();
  advance(24s);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 2), 30);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 3), 24);
}

TEST_F(PoolTimers, RemoveAndClearTakeEffectInCallOrder) {
  // An add followed at once by a remove leaves no timer.
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::定时任务, 20001}, record, 1));
  ASSERT_TRUE(pool.移除计时({计时类别::定时任务, 20001}));
  // A remove, then an add of the same key, leaves the new timer.
  ASSERT_TRUE(pool.移除计时({计时类别::定时任务, 20002}));
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::定时任务, 20002}, record, 2));
  advance(1s);
  EXPECT_EQ(calls, std::vector<std::int32_t>{2});

  ASSERT_TRUE(pool.加入计时(1000, {计时类别::活动, 20003}, record, 3));
  ASSERT_TRUE(pool.清空计时());
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::活动, 20004}, record, 4));
  calls.clear();
  advance(1s);
  EXPECT_EQ(calls, std::vector<std::int32_t>{4});
}

TEST_F(PoolTimers, AnExpiryQueuedBeforeTheRemoveDoesNotRun) {
  const 计时键 round{计时类别::战斗回合, 9};
  ASSERT_TRUE(pool.加入计时(24000, round, record, 9));
  // The logic executor is busy when the timer fires; the task that holds it ends the
  // battle, removing its timer, before the queued expiry would run.
  Gate gate;
  bool removed = false;
  core::post_logic([&] {
    gate.pass();
    removed = pool.移除计时(round);
  });
  ASSERT_TRUE(gate.wait_for_waiters(1));
  const auto fires_at = clock.now() + 24s;
  // advance() returns only once the expiry is done with, so it runs beside the test.
  std::thread mover([&] { clock.advance(24s); });
  ASSERT_TRUE(eventually([&] { return clock.now() == fires_at; }));
  std::this_thread::sleep_for(20ms);
  gate.open();
  mover.join();
  ASSERT_TRUE(core::run_on_logic([] {}));
  EXPECT_TRUE(removed);
  EXPECT_TRUE(calls.empty());
}

// The thread is woken only for a timer due before what it sleeps until: one due sooner
// fires at its own time, one due later at its own as well.
TEST_F(PoolTimers, ATimerArmedWhileTheThreadSleepsFiresAtItsOwnTime) {
  ASSERT_TRUE(pool.加入计时(24000, {计时类别::战斗回合, 3}, record, 3));
  advance(1s);
  ASSERT_TRUE(pool.加入计时(800, {计时类别::自动战斗, 4}, record, 4));
  ASSERT_TRUE(pool.加入计时(30000, {计时类别::战斗回合, 5}, record, 5));
  advance(799ms);
  EXPECT_TRUE(calls.empty());
  advance(1ms);
  EXPECT_EQ(calls, std::vector<std::int32_t>{4});
  ASSERT_TRUE(pool.移除计时({计时类别::自动战斗, 4}));
  calls.clear();
  advance(22199ms);
  EXPECT_TRUE(calls.empty());
  advance(1ms);
  EXPECT_EQ(calls, std::vector<std::int32_t>{3});
  advance(6999ms);
  EXPECT_EQ(calls, std::vector<std::int32_t>{3});
  advance(1ms);
  EXPECT_EQ(calls, (std::vector<std::int32_t>{3, 5}));
}

TEST_F(PoolTimers, RejectsIdsAndIntervalsOutOfRange) {
  EXPECT_FALSE(pool.移除计时({计时类别::定时任务, 0}));
  EXPECT_FALSE(pool.移除计时({计时类别::定时任务, -5}));
  EXPECT_TRUE(pool.移除计时({计时类别::定时任务, 12345}));  // not armed: ignored
  EXPECT_FALSE(pool.置计时间隔({计时类别::定时任务, 7}, 0));
}

TEST_F(PoolTimers, SetIntervalRestartsTheCountdown) {
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::定时任务, 8}, record, 8));
  advance(500ms);
  ASSERT_TRUE(pool.置计时间隔({计时类别::定时任务, 8}, 3000));
  advance(2999ms);
  EXPECT_TRUE(calls.empty());
  advance(1ms);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PoolTimers, TimersWithoutAnIdGetOneOfTheirOwn) {
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::活动, 0}, record, 1));
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::活动, 0}, record, 2));
  advance(1s);
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(PoolTimers, ExpiriesAreLostWhileThePoolIsStoppedAndTimersEndWithTheirThread) {
  ASSERT_TRUE(pool.加入计时(1000, {计时类别::定时任务, 1}, record, 1));
  ASSERT_TRUE(pool.停止(0));
  advance(1s);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(pool.创建(1, 1));
  advance(1s);
  EXPECT_EQ(calls.size(), 1u);

  ASSERT_TRUE(pool.停止计时线程());
  EXPECT_FALSE(pool.停止计时线程());
  EXPECT_FALSE(pool.加入计时(1000, {计时类别::定时任务, 2}, record, 2));
  EXPECT_FALSE(pool.清空计时());
  ASSERT_TRUE(pool.启动计时线程());
  advance(5s);
  EXPECT_EQ(calls.size(), 1u) << "the timers went with the old timer thread";
}

// A manual clock waits for each run before it moves on, so this one runs in real time.
TEST(PoolTimersRealTime, ATickIsSkippedWhileThePreviousRunIsStillGoing) {
  线程池类 pool;
  ASSERT_TRUE(pool.启动计时线程());
  ASSERT_TRUE(pool.创建(3, 3));
  Gate gate;
  std::atomic<int> started{0};
  ASSERT_TRUE(pool.加入计时(10, {计时类别::定时任务, 10000003}, [&](std::int32_t) {
    if (++started == 1) gate.pass();
  }, 0, 执行处::工作线程));
  ASSERT_TRUE(gate.wait_for_waiters(1));
  // Ten more intervals pass while the first run holds its worker; free workers are there.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(started, 1);
  gate.open();
  EXPECT_TRUE(eventually([&] { return started >= 2; }));
  pool.停止计时线程();
  pool.停止(0);
}

}  // namespace
