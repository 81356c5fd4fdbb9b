#include "core/executor.h"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/asio_context.h"
#include "core/random.h"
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

// Runs `body` on one of the executor's network threads and waits for it.
void on_network_thread(const std::function<void()>& body) {
  std::promise<void> done;
  boost::asio::post(core::io_context(), [&] {
    body();
    done.set_value();
  });
  done.get_future().wait();
}

int g_batch_ends = 0;  // logic executor only
void count_batch_end() { ++g_batch_ends; }

// A request met at rest is answered by the network thread that read it, as a batch of
// its own (its sends leave at the batch end, before the thread goes on). The logic thread
// may still be leaving its last task when the request comes: then it is queued, so the
// test asks a few times.
TEST_F(Executor, ANetworkThreadRunsATaskItselfWhenTheLogicExecutorIsIdle) {
  core::set_logic_batch_end(count_batch_end);
  bool inline_seen = false;
  for (int attempt = 0; attempt < 50 && !inline_seen; ++attempt) {
    on_network_thread([&] {
      const auto caller = std::this_thread::get_id();
      bool ran_here = false;
      int ends_before = -1;
      ASSERT_TRUE(core::run_or_post_logic([&] {
        ran_here = core::on_logic_executor() && std::this_thread::get_id() == caller;
        ends_before = g_batch_ends;
      }));
      if (ran_here) {
        EXPECT_FALSE(core::on_logic_executor());
        EXPECT_EQ(g_batch_ends, ends_before + 1);
        inline_seen = true;
      }
    });
    if (!inline_seen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  core::set_logic_batch_end(nullptr);
  EXPECT_TRUE(inline_seen);
  // Off the network threads the task is always queued.
  std::promise<std::thread::id> ran_on;
  ASSERT_TRUE(core::run_or_post_logic([&] { ran_on.set_value(std::this_thread::get_id()); }));
  EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
}

// Network threads answering inline while other threads queue tasks and the logic thread
// runs them: still one task at a time, and each poster's tasks in its order.
TEST_F(Executor, TasksRunInlineOrQueuedStayOneAtATimeInEachPostersOrder) {
  constexpr int kNetworkPosters = 4;
  constexpr int kThreadPosters = 2;
  constexpr int kTasks = 3000;
  constexpr int kPosters = kNetworkPosters + kThreadPosters;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<int> ran_inline{0};
  std::vector<std::vector<int>> seen(kPosters);  // logic executor only
  auto task = [&](int p, int i) {
    return [&, p, i] {
      if (inside.fetch_add(1) != 0) overlapped = true;
      seen[p].push_back(i);
      inside.fetch_sub(1);
    };
  };
  // A loaded machine may keep the executor busy through the whole run: the network posters
  // then go on until one of their tasks has met it at rest (each counts what it posted).
  std::vector<int> posted(kPosters, kTasks);
  std::vector<std::promise<void>> done(kNetworkPosters);
  for (int p = 0; p < kNetworkPosters; ++p) {
    boost::asio::post(core::io_context(), [&, p] {
      const auto here = std::this_thread::get_id();
      int i = 0;
      for (; i < kTasks || (ran_inline == 0 && i < 100 * kTasks); ++i) {
        core::run_or_post_logic([&, p, i, here, run = task(p, i)] {
          if (std::this_thread::get_id() == here) ++ran_inline;
          run();
        });
        // Leaves the executor idle now and then, as requests at rest do.
        if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      posted[p] = i;
      done[p].set_value();
    });
  }
  std::vector<std::thread> posters;
  for (int p = kNetworkPosters; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kTasks; ++i) core::post_logic(task(p, i));
    });
  }
  for (auto& t : posters) t.join();
  for (auto& d : done) d.get_future().wait();
  ASSERT_TRUE(core::run_on_logic([] {}));
  EXPECT_FALSE(overlapped);
  EXPECT_GT(ran_inline, 0);
  for (int p = 0; p < kPosters; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(posted[p])) << p;
    for (int i = 0; i < posted[p]; ++i) ASSERT_EQ(seen[p][i], i) << p;
  }
}

// The logic executor draws from one generator, whichever thread runs its task.
TEST_F(Executor, LogicTasksShareOneGeneratorOnEveryThread) {
  std::vector<std::int32_t> expected;
  置基本随机种子(77);
  for (int i = 0; i < 3; ++i) expected.push_back(取基本随机数(0, 1000));
  置基本随机种子(5);
  const std::int32_t own_first = 取基本随机数(0, 1000);
  置基本随机种子(5);

  ASSERT_TRUE(core::run_on_logic([] { 置基本随机种子(77); }));
  std::vector<std::int32_t> drawn;  // logic executor only
  for (int i = 0; i < 3; ++i) {
    // Some on the logic thread, some on a network thread.
    if (i == 1) {
      on_network_thread([&] { core::run_or_post_logic([&] { drawn.push_back(取基本随机数(0, 1000)); }); });
    } else {
      ASSERT_TRUE(core::run_on_logic([&] { drawn.push_back(取基本随机数(0, 1000)); }));
    }
  }
  ASSERT_TRUE(core::run_on_logic([] {}));
  EXPECT_EQ(drawn, expected);
  // Other threads keep their own.
  EXPECT_EQ(取基本随机数(0, 1000), own_first);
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

// Works of one kind and key (changes of one row) run one at a time, in posting order,
// and take one lane between them: a work of another key runs while the first waits.
TEST_F(Executor, WorksOfOneKeyRunOneAtATimeInPostingOrderWhileAnotherKeysRun) {
  ASSERT_TRUE(core::线程池().创建(8, 8));
  struct Stop {
    ~Stop() { core::线程池().停止(); }
  } stop;
  test_support::Gate gate;
  std::mutex mutex;
  std::vector<int> order;  // under the mutex
  std::atomic<int> inside{0}, most{0}, steps{0};
  std::atomic<bool> other_ran{false};
  const core::WorkLane held{core::WorkKind::gang, 7};
  for (int i = 0; i < 3; ++i) {
    core::post_worker_then_logic(
        [&, i] {
          const int now = inside.fetch_add(1) + 1;
          for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
          }
          {
            std::lock_guard lock(mutex);
            order.push_back(i);
          }
          if (i == 0) gate.pass();
          inside.fetch_sub(1);
        },
        [&] { ++steps; }, held);
  }
  core::post_worker_then_logic([&] { other_ran = true; }, [&] { ++steps; }, {core::WorkKind::gang, 8});
  ASSERT_TRUE(gate.wait_for_waiters(1));
  EXPECT_TRUE(test_support::eventually([&] { return other_ran.load(); }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, std::vector<int>{0}) << "the others of its key wait behind the first";
  }
  gate.open();
  ASSERT_TRUE(test_support::eventually([&] { return steps == 4; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(most, 1);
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

// The logic executor's state (the client table, the save table) is touched only by its
// tasks while it runs; without it, by the thread that drives the code, never by worker
// work, not even work run inline for want of a pool.
TEST_F(Executor, OnlyLogicTasksMayTouchTheLogicState) {
  ASSERT_TRUE(core::线程池().创建(1, 1));
  struct Stop {
    ~Stop() { core::线程池().停止(); }
  } stop;
  // Where the question is asked, and the answer there.
  const auto asked_on_logic = [] {
    bool may = false;
    EXPECT_TRUE(core::run_on_logic([&] { may = core::may_touch_logic_state(); }));
    return may;
  };
  const auto asked_by = [](const std::function<void(std::function<void()>)>& run) {
    std::promise<bool> may;
    run([&] { may.set_value(core::may_touch_logic_state()); });
    return may.get_future().get();
  };
  const struct {
    const char* where;
    std::function<bool()> ask;
    bool may;
  } cases[] = {
      {"a logic task", asked_on_logic, true},
      {"the test's own thread", [] { return core::may_touch_logic_state(); }, false},
      {"a worker of the pool", [&] { return asked_by([](auto task) { core::post_worker(task); }); }, false},
      {"a network thread outside a logic task",
       [&] { return asked_by([](auto task) { boost::asio::post(core::io_context(), task); }); }, false},
      {"worker work run inline on the logic executor",
       [&] {
         return asked_by([](auto task) {
           core::线程池().停止();
           core::run_on_logic([task] { core::post_worker_then_logic(task, [] {}); });
         });
       },
       false},
      {"a worker scope inside a logic task",
       [] {
         bool may = true;
         EXPECT_TRUE(core::run_on_logic([&] {
           core::WorkerScope worker;
           may = core::may_touch_logic_state();
         }));
         return may;
       },
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ask(), c.may) << c.where;

  core::stop_executor();
  EXPECT_TRUE(core::may_touch_logic_state()) << "no executor: the driving thread";
  {
    core::WorkerScope worker;
    EXPECT_FALSE(core::may_touch_logic_state()) << "no executor: worker work";
  }
  EXPECT_TRUE(core::may_touch_logic_state()) << "the scope ended";
  ASSERT_TRUE(core::start_executor(4));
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
