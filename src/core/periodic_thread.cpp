#include "core/periodic_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/executor.h"

namespace core {
namespace {

using std::chrono::milliseconds;

std::atomic<std::uint64_t> g_next_handle{1};

// One run of the callback handed to the logic executor.
struct Run {
  std::mutex mutex;
  std::condition_variable cv;
  bool started = false;
  bool finished = false;
  bool cancelled = false;
};

// Marks the run finished when the last copy of its task goes, whether the task ran or
// the executor released it unrun; the thread waiting for the run is then let go.
class RunEnd {
 public:
  explicit RunEnd(std::shared_ptr<Run> run) : run_(std::move(run)) {}
  ~RunEnd() {
    std::lock_guard lock(run_->mutex);
    run_->finished = true;
    run_->cv.notify_all();
  }
  RunEnd(const RunEnd&) = delete;
  RunEnd& operator=(const RunEnd&) = delete;
  Run& run() const { return *run_; }

 private:
  std::shared_ptr<Run> run_;
};

}  // namespace

struct 周期线程类::内部 {
  explicit 内部(TimerClock& clock) : sleeper(clock) {}

  Sleeper sleeper;
  std::atomic<bool> stop_requested{false};
  std::atomic<std::int32_t> interval{0};

  mutable std::mutex mutex;
  std::condition_variable ended;
  std::thread thread;
  bool running = false;
  bool suspended = false;
  std::uint64_t handle = 0;
  std::shared_ptr<Run> current;

  // Sleeps until the clock reaches now + ms. False when a stop ended the sleep. Other
  // wakes (a 继续) do not shorten it.
  bool sleep_for(std::int32_t ms) {
    const auto deadline = sleeper.clock().now() + milliseconds(std::max<std::int32_t>(0, ms));
    for (;;) {
      bool woken = sleeper.sleep_until(deadline);
      if (stop_requested) return false;
      if (!woken) return true;
    }
  }

  bool wait_while_suspended() {
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (!suspended) return !stop_requested;
      }
      sleeper.sleep_until(TimerClock::time_point::max());
      if (stop_requested) return false;
    }
  }

  // Runs the callback on the logic executor and waits until it has run. False when a
  // stop came first and the run was dropped before it started.
  bool run_once(const 回调& callback, std::int32_t parameter) {
    auto run = std::make_shared<Run>();
    {
      std::lock_guard lock(mutex);
      current = run;
    }
    auto end = std::make_shared<RunEnd>(run);
    post_logic([end, callback, parameter] {
      Run& r = end->run();
      {
        std::lock_guard lock(r.mutex);
        if (r.cancelled) return;
        r.started = true;
      }
      callback(parameter);
    });
    end.reset();
    std::unique_lock lock(run->mutex);
    run->cv.wait(lock, [&] { return run->finished || stop_requested; });
    if (run->finished) return true;
    if (!run->started) {
      run->cancelled = true;
      return false;
    }
    run->cv.wait(lock, [&] { return run->finished; });
    return true;
  }

  void body(回调 callback, std::int32_t first_delay, std::int32_t parameter) {
    bool go = sleep_for(first_delay);
    while (go && wait_while_suspended() && run_once(callback, parameter)) {
      go = sleep_for(interval);
    }
    sleeper.set_active(false);
    std::lock_guard lock(mutex);
    running = false;
    current.reset();
    ended.notify_all();
  }

  void request_stop() {
    stop_requested = true;
    sleeper.wake();
    std::shared_ptr<Run> run;
    {
      std::lock_guard lock(mutex);
      run = current;
    }
    if (run) {
      std::lock_guard lock(run->mutex);
      run->cv.notify_all();
    }
  }
};

周期线程类::周期线程类(TimerClock& clock) : d_(std::make_unique<内部>(clock)) {}

周期线程类::~周期线程类() {
  d_->request_stop();
  if (d_->thread.joinable()) d_->thread.join();
}

std::uint64_t 周期线程类::启动(回调 callback, std::int32_t 间隔毫秒, std::int32_t 首次延迟毫秒, std::int32_t 参数) {
  内部& d = *d_;
  std::lock_guard lock(d.mutex);
  if (d.running) return d.handle;
  // The thread of an earlier run has left its loop; it is joined before a new one starts.
  if (d.thread.joinable()) d.thread.join();
  d.interval = 间隔毫秒;
  d.stop_requested = false;
  d.suspended = false;
  d.sleeper.clear_wake();
  d.sleeper.set_active(true);
  try {
    d.thread = std::thread(
        [&d, callback = std::move(callback), 首次延迟毫秒, 参数] { d.body(callback, 首次延迟毫秒, 参数); });
  } catch (const std::system_error&) {
    d.sleeper.set_active(false);
    return 0;
  }
  d.running = true;
  d.handle = g_next_handle++;
  return d.handle;
}

std::int32_t 周期线程类::停止(std::int32_t 超时毫秒, bool 不等待) {
  内部& d = *d_;
  {
    std::lock_guard lock(d.mutex);
    if (!d.running) return 未运行;
  }
  d.request_stop();
  if (不等待) return 0;
  std::unique_lock lock(d.mutex);
  const milliseconds limit(超时毫秒 > 0 ? 超时毫秒 : 1000);
  if (!d.ended.wait_for(lock, limit, [&] { return !d.running; })) return 等待超时;
  if (d.thread.joinable() && d.thread.get_id() != std::this_thread::get_id()) d.thread.join();
  return 0;
}

bool 周期线程类::暂停() {
  std::lock_guard lock(d_->mutex);
  if (!d_->running || d_->suspended) return false;
  d_->suspended = true;
  return true;
}

bool 周期线程类::继续() {
  {
    std::lock_guard lock(d_->mutex);
    if (!d_->running || !d_->suspended) return false;
    d_->suspended = false;
  }
  d_->sleeper.wake();
  return true;
}

void 周期线程类::置间隔(std::int32_t 间隔毫秒) { d_->interval = 间隔毫秒; }

bool 周期线程类::是否运行() const {
  std::lock_guard lock(d_->mutex);
  return d_->running;
}

}  // namespace core
