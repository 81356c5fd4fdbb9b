#include "core/executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/thread_pool.h"
#include "support/concurrency.h"

namespace {

class Executor : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(core::start_executor(4)); }
  void TearDown() override { core::stop_executor(); }
};

TEST_F(Executor, TasksFromManyThreadsRunOneAtATimeInEachPostersOrder) {
  constexpr int kPosters = 4;
  constexpr int kTasks = 2000;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  // Only the logic executor touches these, as game state would be touched.
  std::vector<std::vector<int>> seen(kPosters);
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kTasks; ++i) {
        core::post_logic([&, p, i] {
          if (inside.fetch_add(1) != 0) overlapped = true;
          seen[p].push_back(i);
          inside.fetch_sub(1);
        });
      }
    });
  }
  for (auto& t : posters) t.join();
  ASSERT_TRUE(core::run_on_logic([] {}));
  EXPECT_FALSE(overlapped);
  for (int p = 0; p < kPosters; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(seen[p][i], i);
  }
}

// A task that a logic task posts is queued at once: a task another thread posts while
// the first is still running comes after it.
TEST_F(Executor, ATaskPostedByALogicTaskRunsBeforeTasksPostedLater) {
  std::vector<char> order;  // logic executor only
  std::promise<void> posted;
  ASSERT_TRUE(core::post_logic([&] {
    core::post_logic([&] { order.push_back('X'); });
    posted.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }));
  posted.get_future().wait();
  ASSERT_TRUE(core::post_logic([&] { order.push_back('Y'); }));
  std::vector<char> seen;
  ASSERT_TRUE(core::run_on_logic([&] { seen = order; }));
  EXPECT_EQ(seen, (std::vector<char>{'X', 'Y'}));
}

TEST_F(Executor, RunOnLogicWaitsAndRunsInlineWhenAlreadyThere) {
  EXPECT_FALSE(core::on_logic_executor());
  bool outer = false;
  bool inner = false;
  ASSERT_TRUE(core::run_on_logic([&] {
    outer = core::on_logic_executor();
    // A nested call must not wait on the executor it is running on.
    core::run_on_logic([&] { inner = core::on_logic_executor(); });
  }));
  EXPECT_TRUE(outer);
  EXPECT_TRUE(inner);
}

TEST_F(Executor, ATaskThatThrowsDoesNotStopTheExecutor) {
  core::post_logic([] { throw std::runtime_error("boom"); });
  bool ran = false;
  ASSERT_TRUE(core::run_on_logic([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

// Database work of logic tasks: a few at once on the pool, each followed by its logic step.
TEST_F(Executor, WorkRunsAFewAtATimeOnThePoolAndEachThenStepOnTheLogicExecutor) {
  // More workers than lanes: the lanes, not the pool, bound the works at once.
  ASSERT_TRUE(core::线程池().创建(core::kWorkerLanes + 4, core::kWorkerLanes + 4));
  constexpr int kWorks = 3 * core::kWorkerLanes;
  std::atomic<int> inside{0}, most{0};
  std::vector<int> steps;  // logic executor only
  std::atomic<int> off_logic{0};
  for (int i = 0; i < kWorks; ++i) {
    core::post_worker_then_logic(
        [&] {
          const int now = inside.fetch_add(1) + 1;
          for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          inside.fetch_sub(1);
        },
        [&, i] {
          if (!core::on_logic_executor()) ++off_logic;
          steps.push_back(i);
        });
  }
  ASSERT_TRUE(test_support::eventually([&] {
    std::size_t done = 0;
    core::run_on_logic([&] { done = steps.size(); });
    return done == kWorks;
  }));
  core::线程池().停止();
  EXPECT_LE(most, core::kWorkerLanes);
  EXPECT_GT(most, 1);
  EXPECT_EQ(off_logic, 0);
}

// A pool stopped with work still queued drops it unrun; the work posted afterwards, and
// what waited, still runs once a pool is back.
TEST_F(Executor, WorkQueuedWhenThePoolStoppedDoesNotBlockLaterWork) {
  ASSERT_TRUE(core::线程池().创建(1, 1));
  test_support::Gate gate;
  ASSERT_TRUE(core::post_worker([&] { gate.pass(); }));
  ASSERT_TRUE(gate.wait_for_waiters(1));
  std::atomic<int> steps{0};
  for (int i = 0; i < 5; ++i) core::post_worker_then_logic([] {}, [&] { ++steps; });
  // Mode 2 drops the queued tasks and returns while the gate still holds the worker.
  EXPECT_TRUE(core::线程池().停止(2));
  gate.open();
  ASSERT_TRUE(test_support::eventually([] { return core::线程池().取状态() == core::线程池类::已停止; }));
  ASSERT_TRUE(core::线程池().创建(2, 2));
  core::post_worker_then_logic([] {}, [&] { ++steps; });
  EXPECT_TRUE(test_support::eventually([&] { return steps == 6; }));
  core::线程池().停止();
}

TEST(ExecutorStop, LetsTheRunningTaskFinishAndReleasesTheQueuedOnes) {
  ASSERT_TRUE(core::start_executor(2));
  test_support::Gate gate;
  std::atomic<bool> first_done{false};
  core::post_logic([&] {
    gate.pass();
    first_done = true;
  });
  ASSERT_TRUE(gate.wait_for_waiters(1));
  auto capture = std::make_shared<int>(0);
  std::atomic<bool> queued_ran{false};
  core::post_logic([&queued_ran, capture] { queued_ran = true; });
  std::atomic<int> waiter_result{-1};
  std::thread waiter([&] { waiter_result = core::run_on_logic([] {}) ? 1 : 0; });

  std::thread stopper([] { core::stop_executor(); });
  // The stop waits for the running task; the test then lets it end.
  ASSERT_TRUE(test_support::eventually([] { return !core::executor_running(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(first_done);
  gate.open();
  stopper.join();
  waiter.join();

  EXPECT_TRUE(first_done);
  EXPECT_FALSE(queued_ran);
  EXPECT_EQ(capture.use_count(), 1);
  EXPECT_EQ(waiter_result, 0);
  EXPECT_FALSE(core::executor_running());
  EXPECT_FALSE(core::post_logic([] {}));
  EXPECT_FALSE(core::run_on_logic([] {}));
}

TEST(ExecutorStop, StartsAgainAfterAStop) {
  ASSERT_TRUE(core::start_executor(1));
  EXPECT_FALSE(core::start_executor(1));
  core::stop_executor();
  core::stop_executor();
  ASSERT_TRUE(core::start_executor(1));
  bool ran = false;
  EXPECT_TRUE(core::run_on_logic([&] { ran = true; }));
  EXPECT_TRUE(ran);
  core::stop_executor();
}

}  // namespace
