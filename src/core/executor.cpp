#include "core/executor.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/asio_context.h"
#include "core/log.h"
#include "core/thread_pool.h"

namespace core {
namespace {

namespace asio = boost::asio;

struct ExecutorState {
  asio::io_context io;
  asio::strand<asio::io_context::executor_type> strand{io.get_executor()};
  asio::executor_work_guard<asio::io_context::executor_type> keep_running{io.get_executor()};
  std::vector<std::thread> threads;
  // Set when the stop begins. The strand runs its queued tasks in batches without
  // looking at the io_context, so each task looks here before it starts.
  std::atomic<bool> stopping{false};
};

// Shared by posters, exclusive while start or stop swaps the state. Nobody holds it while
// a task runs, so a task may post while stop waits for it to finish.
std::shared_mutex g_state_mutex;
std::unique_ptr<ExecutorState> g_state;
// Start and stop one at a time, without holding g_state_mutex across thread joins.
std::mutex g_start_stop_mutex;

thread_local bool t_on_logic = false;
thread_local bool t_executor_thread = false;

}  // namespace

void run_task(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    输出系统日志(std::string("任务异常：") + e.what());
  } catch (...) {
    输出系统日志("任务异常");
  }
}

bool start_executor(int threads) {
  std::lock_guard start_stop(g_start_stop_mutex);
  {
    std::shared_lock lock(g_state_mutex);
    if (g_state) return false;
  }
  auto state = std::make_unique<ExecutorState>();
  for (int i = 0; i < std::max(1, threads); ++i) {
    try {
      state->threads.emplace_back([io = &state->io] {
        t_executor_thread = true;
        io->run();
      });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (state->threads.empty()) return false;
  std::unique_lock lock(g_state_mutex);
  g_state = std::move(state);
  return true;
}

void stop_executor() {
  if (t_executor_thread) return;
  std::lock_guard start_stop(g_start_stop_mutex);
  std::unique_ptr<ExecutorState> state;
  {
    std::unique_lock lock(g_state_mutex);
    if (g_state) g_state->stopping = true;
    state = std::move(g_state);
  }
  if (!state) return;
  // stop() ends the idle waits at once; a handler that is running returns first.
  state->io.stop();
  for (std::thread& t : state->threads) t.join();
  // Destroying the io_context releases the tasks that never ran.
  state.reset();
}

bool executor_running() {
  std::shared_lock lock(g_state_mutex);
  return g_state != nullptr;
}

int executor_thread_count() {
  std::shared_lock lock(g_state_mutex);
  return g_state ? static_cast<int>(g_state->threads.size()) : 0;
}

bool post_logic(std::function<void()> task) {
  if (!task) return false;
  std::shared_lock lock(g_state_mutex);
  if (!g_state) return false;
  asio::post(g_state->strand, [state = g_state.get(), task = std::move(task)]() mutable {
    if (state->stopping) return;
    t_on_logic = true;
    run_task(task);
    t_on_logic = false;
  });
  return true;
}

bool on_logic_executor() { return t_on_logic; }

bool run_on_logic(std::function<void()> task) {
  if (!task) return false;
  if (on_logic_executor()) {
    run_task(task);
    return true;
  }
  // The promise is kept outside the task: when the executor drops the task unrun, the
  // promise is destroyed unset and the wait below ends with broken_promise.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  bool posted = post_logic([task = std::move(task), done = std::move(done)]() mutable {
    task();
    done->set_value();
  });
  if (!posted) return false;
  try {
    finished.get();
    return true;
  } catch (const std::future_error&) {
    return false;
  }
}

bool post_worker(std::function<void()> task) { return 线程池().投递任务(std::move(task)); }

boost::asio::io_context& io_context() {
  std::shared_lock lock(g_state_mutex);
  return g_state->io;
}

}  // namespace core
