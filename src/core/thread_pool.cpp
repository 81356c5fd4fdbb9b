#include "core/thread_pool.h"

#include "core/random.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "core/executor.h"

namespace core {
namespace {

using std::chrono::milliseconds;

// An event in the sense the pool's algorithms use: auto-reset events release one waiter
// and clear themselves; a manual-reset event stays set until reset (the run gate).
class Event {
 public:
  explicit Event(bool manual_reset, bool initially_set = false)
      : manual_(manual_reset), set_(initially_set) {}

  void set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    if (manual_) {
      cv_.notify_all();
    } else {
      cv_.notify_one();
    }
  }

  void reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
  }

  // A negative timeout waits without limit. False when the time ran out.
  bool wait(std::int64_t timeout_ms = -1) {
    std::unique_lock lock(mutex_);
    if (timeout_ms < 0) {
      cv_.wait(lock, [&] { return set_; });
    } else if (!cv_.wait_for(lock, milliseconds(timeout_ms), [&] { return set_; })) {
      return false;
    }
    if (!manual_) set_ = false;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  const bool manual_;
  bool set_;
};

// The queue the workers take their tasks from, in posting order. An empty task is the
// quit mark.
class TaskQueue {
 public:
  void push(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    cv_.notify_one();
  }

  // A negative timeout waits without limit. False when the time ran out.
  bool take(std::function<void()>& task, std::int64_t timeout_ms) {
    std::unique_lock lock(mutex_);
    auto ready = [&] { return !tasks_.empty(); };
    if (timeout_ms < 0) {
      cv_.wait(lock, ready);
    } else if (!cv_.wait_for(lock, milliseconds(timeout_ms), ready)) {
      return false;
    }
    task = std::move(tasks_.front());
    tasks_.pop_front();
    return true;
  }

  void clear() {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(tasks_);
    }
    // The dropped tasks' captures are released here, outside the lock.
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

// Worker stacks of the sizes the pool computes (8 KiB and up) are too small for game
// code; a set stack size never gives a worker less than this.
constexpr std::size_t kMinWorkerStack = 1 << 20;

// The platform's thread timers never fired more often than every 10 ms.
constexpr std::int32_t kMinTimerInterval = 10;

}  // namespace

// One armed timer. The timer table and every task of an expiry share it, so it outlives
// both its removal and the last run of its callback.
struct 计时请求记录 {
  计时回调 回调;
  std::int32_t 参数 = 0;
  计时键 键;
  执行处 处 = 执行处::逻辑执行器;
  TimerClock::duration 间隔{};
  TimerClock::time_point 到期{};
  std::atomic<bool> 运行中{false};
  std::atomic<bool> 已移除{false};
};

namespace {

// Clears the record's running mark when the last copy of an expiry task goes, whether
// the task ran or was dropped unrun (pool stopped, executor stopped).
class RunMark {
 public:
  RunMark(std::shared_ptr<计时请求记录> record, std::shared_ptr<Sleeper> timer_sleeper)
      : record_(std::move(record)), sleeper_(std::move(timer_sleeper)) {
    sleeper_->hold();
  }
  ~RunMark() {
    record_->运行中 = false;
    sleeper_->release();
  }
  RunMark(const RunMark&) = delete;
  RunMark& operator=(const RunMark&) = delete;
  const 计时请求记录& record() const { return *record_; }

 private:
  std::shared_ptr<计时请求记录> record_;
  std::shared_ptr<Sleeper> sleeper_;
};

}  // namespace

struct 线程池类::内部 {
  explicit 内部(TimerClock& c) : clock(c), timer_sleeper(std::make_shared<Sleeper>(c)) {}

  // The pool.
  std::atomic<std::int32_t> state{已停止};
  TaskQueue queue;
  std::atomic<std::int32_t> run_flag{0};
  Event manager_wake{false};
  Event start_event{false};
  Event task_done{false};
  Event run_gate{true, true};
  std::atomic<std::int32_t> live{0};
  std::atomic<std::int32_t> busy{0};
  std::atomic<std::int32_t> queued{0};
  std::thread manager;
  std::atomic<std::int32_t> max_threads{0};
  std::atomic<std::int32_t> idle_timeout{0};
  std::atomic<std::int32_t> stack_size{0};

  // Workers that have left their loop, waiting to be joined.
  std::mutex ended_mutex;
  std::vector<pthread_t> ended;

  // The timer thread. The table is changed by the callers under timer_mutex, in call
  // order; the thread only reads it to hand on what is due.
  TimerClock& clock;
  // Shared with the expiry tasks, which may outlive a pool destroyed before the executor.
  std::shared_ptr<Sleeper> timer_sleeper;
  std::mutex timer_life_mutex;  // start and stop of the timer thread, one at a time
  std::thread timer_thread;
  std::mutex timer_mutex;
  bool timer_running = false;
  bool timer_quit = false;
  std::map<计时键, std::shared_ptr<计时请求记录>> timers;
  std::set<std::pair<TimerClock::time_point, 计时键>> schedule;
  // What the thread sleeps until (or will, once it has handed on what was due): an
  // arming that falls due later needs no wake. Most timers are armed again and again far
  // ahead of the soonest (a round's 24 s beside the others'), and a wake for each cost the
  // thread a round of sleeping and waking per arming.
  TimerClock::time_point sleeps_until = TimerClock::time_point::min();

  bool worker_needed() const {
    return live < max_threads && busy + queued > live;
  }

  void reap_ended() {
    std::vector<pthread_t> done;
    {
      std::lock_guard lock(ended_mutex);
      done.swap(ended);
    }
    for (pthread_t t : done) {
      if (pthread_equal(t, pthread_self())) {
        pthread_detach(t);
      } else {
        pthread_join(t, nullptr);
      }
    }
  }

  struct WorkerStart {
    内部* pool;
    bool added;
  };
  static void* worker_entry(void* arg);
  bool start_worker(bool added);
  void worker_loop(bool added);
  void manager_loop();
  bool post(std::function<void()> task);

  void timer_loop();
  void fire(const std::shared_ptr<计时请求记录>& record);
  void arm(计时请求记录& record, TimerClock::duration interval);
  // Under timer_mutex, after an arming: wakes the thread when the timer falls due before
  // what it sleeps until.
  void wake_for(const 计时请求记录& record);
  void drop_all_timers();
};

void* 线程池类::内部::worker_entry(void* arg) {
  WorkerStart start = *static_cast<WorkerStart*>(arg);
  delete static_cast<WorkerStart*>(arg);
  start.pool->worker_loop(start.added);
  return nullptr;
}

bool 线程池类::内部::start_worker(bool added) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  std::int32_t stack = stack_size;
  if (stack > 0) {
    pthread_attr_setstacksize(&attr, std::max(static_cast<std::size_t>(stack), kMinWorkerStack));
  }
  auto* start = new WorkerStart{this, added};
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, &worker_entry, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    return false;
  }
  return true;
}

void 线程池类::内部::worker_loop(bool added) {
  // Whatever a worker runs, it runs beside the logic executor.
  WorkerScope worker;
  ++live;
  if (state != 停止中) start_event.set();
  for (;;) {
    // The first workers wait without limit; those the manager added leave when idle.
    std::int64_t wait = added ? idle_timeout.load() : -1;
    std::function<void()> task;
    bool taken = queue.take(task, wait);
    run_gate.wait();
    if (run_flag != 1 || !taken || !task) break;
    ++busy;
    --queued;
    run_task(task);
    task = nullptr;
    --busy;
    task_done.set();
  }
  {
    std::lock_guard lock(ended_mutex);
    ended.push_back(pthread_self());
  }
  if (--live == 0) {
    // The last worker closes the pool: what is still queued is dropped unrun.
    queue.clear();
    run_flag = 0;
    busy = 0;
    queued = 0;
    state = 已停止;
    // After the state: a stop waiting for the pool to end checks the state on waking.
    start_event.set();
  }
}

void 线程池类::内部::manager_loop() {
  bool first_pass = true;
  int failures = 0;
  for (;;) {
    if (first_pass) {
      manager_wake.wait();
      first_pass = false;
    } else {
      run_gate.wait();
    }
    if (state != 运行中) break;
    reap_ended();
    if (!worker_needed()) {
      manager_wake.wait();
      continue;
    }
    const std::int32_t before = live;
    if (start_worker(true)) {
      failures = 0;
      // A start event left over from an earlier worker must not count for this one, or
      // the next pass sees the old count and starts one worker too many.
      const auto limit = milliseconds(2 * static_cast<std::int64_t>(before) + 1000);
      const auto deadline = std::chrono::steady_clock::now() + limit;
      while (live <= before && state == 运行中) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !start_event.wait(left.count())) break;
      }
    } else if (++failures > 4) {
      max_threads = live.load();
      failures = 0;
    }
  }
}

bool 线程池类::内部::post(std::function<void()> task) {
  if (state != 运行中 || !task) return false;
  ++queued;
  queue.push(std::move(task));
  if (worker_needed()) manager_wake.set();
  return true;
}

线程池类::线程池类(TimerClock& clock) : d_(std::make_unique<内部>(clock)) {}

线程池类::~线程池类() {
  停止计时线程();
  停止(2);
  // Whatever stop was under way, wait for the last worker to close the pool.
  while (d_->state != 已停止) d_->start_event.wait(20);
  if (d_->manager.joinable()) d_->manager.join();
  d_->reap_ended();
}

bool 线程池类::创建(std::optional<std::int32_t> 最小线程数, std::optional<std::int32_t> 最大线程数,
                    std::optional<std::int32_t> 空闲超时毫秒, bool, std::optional<std::int32_t> 栈大小) {
  内部& d = *d_;
  std::int32_t expected = 已停止;
  if (!d.state.compare_exchange_strong(expected, 启动中)) return false;
  // Threads of an earlier run have left their loops; join them before starting anew.
  d.reap_ended();
  if (d.manager.joinable()) d.manager.join();

  std::int32_t minimum = 最小线程数 ? std::max<std::int32_t>(1, *最小线程数) : 5;
  std::int32_t maximum = 最大线程数.value_or(20);
  d.max_threads = std::max(maximum, minimum);
  d.idle_timeout = 空闲超时毫秒 ? std::max<std::int32_t>(100, *空闲超时毫秒) : 10000;
  std::int32_t stack = 栈大小.value_or(0);
  d.stack_size = stack == 0 ? 0 : stack < 8192 ? 8192 : stack / 4096 * 4096;

  d.queue.clear();
  d.manager_wake.reset();
  d.start_event.reset();
  d.task_done.reset();
  d.run_gate.set();
  d.run_flag = 1;
  d.live = 0;
  d.busy = 0;
  d.queued = 0;
  try {
    d.manager = std::thread([&d] { d.manager_loop(); });
  } catch (const std::system_error&) {
    d.run_flag = 0;
    d.state = 已停止;
    return false;
  }

  int started = 0;
  int failures = 0;
  for (int i = 0; i < minimum && failures < 5; ++i) {
    if (d.start_worker(false)) {
      ++started;
      failures = 0;
    } else {
      ++failures;
    }
  }
  if (started > 0) {
    while (d.live < started && d.start_event.wait(2 * static_cast<std::int64_t>(started) + 1000)) {
    }
  }
  if (d.live > 0) {
    d.state = 运行中;
    return true;
  }
  d.manager_wake.set();
  d.manager.join();
  d.queue.clear();
  d.run_flag = 0;
  d.state = 已停止;
  return false;
}

bool 线程池类::停止(std::int32_t 模式, std::int32_t 超时毫秒, bool) {
  内部& d = *d_;
  std::int32_t expected = 运行中;
  if (!d.state.compare_exchange_strong(expected, 停止中)) return expected == 已停止;
  if (模式 < 0 || 模式 > 3) 模式 = 0;
  if (模式 == 0 || 模式 == 2) d.run_flag = 0;

  // Nobody may stay blocked on the pool's events.
  d.task_done.set();
  d.start_event.set();
  d.manager_wake.set();
  d.run_gate.set();
  if (d.manager.joinable() && d.manager.get_id() != std::this_thread::get_id()) d.manager.join();
  d.start_event.reset();

  // One quit mark for every worker, and one for a worker that is starting right now.
  // In modes 1 and 3 the workers reach them after the tasks queued before.
  const std::int32_t marks = d.live + 1;
  for (std::int32_t i = 0; i < marks; ++i) d.queue.push(nullptr);
  if (模式 >= 2) return true;

  const auto deadline = std::chrono::steady_clock::now() + milliseconds(超时毫秒);
  while (d.state == 停止中) {
    if (超时毫秒 < 1) {
      d.start_event.wait();
      continue;
    }
    auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !d.start_event.wait(left.count())) return d.state != 停止中;
  }
  d.reap_ended();
  return true;
}

bool 线程池类::暂停() {
  if (d_->state != 运行中) return false;
  d_->run_gate.reset();
  return true;
}

bool 线程池类::继续() {
  if (d_->state != 运行中) return false;
  d_->run_gate.set();
  return true;
}

bool 线程池类::等待继续(std::int32_t 超时毫秒) {
  if (d_->state != 运行中) return false;
  return d_->run_gate.wait(超时毫秒 > 0 ? 超时毫秒 : -1);
}

bool 线程池类::投递任务(std::function<void()> 任务) { return d_->post(std::move(任务)); }

bool 线程池类::投递任务(void (*例程)(std::int32_t, std::int32_t), std::int32_t 参数1, std::int32_t 参数2) {
  if (例程 == nullptr) return false;
  return d_->post([例程, 参数1, 参数2] { 例程(参数1, 参数2); });
}

bool 线程池类::等待任务完成(std::int32_t 超时毫秒, bool) {
  if (d_->state != 运行中) return false;
  return d_->task_done.wait(超时毫秒 > 0 ? 超时毫秒 : -1);
}

bool 线程池类::置任务完成() {
  if (d_->state != 运行中) return false;
  d_->task_done.set();
  return true;
}

std::int32_t 线程池类::取空闲线程数() const { return d_->live - d_->busy; }
std::int32_t 线程池类::取忙碌线程数() const { return d_->busy; }
std::int32_t 线程池类::取排队任务数() const { return d_->queued; }
std::int32_t 线程池类::取线程数() const { return d_->live; }
std::int32_t 线程池类::取最大线程数() const { return d_->max_threads; }
std::int32_t 线程池类::取空闲超时() const { return d_->idle_timeout; }
std::int32_t 线程池类::取栈大小() const { return d_->stack_size; }
bool 线程池类::是否空闲() const { return d_->queued == 0 && d_->busy == 0; }
std::int32_t 线程池类::取状态() const { return d_->state; }

void 线程池类::置最大线程数(std::int32_t 数量) {
  if (d_->state != 运行中) return;
  d_->max_threads = std::max<std::int32_t>(1, 数量);
  if (d_->worker_needed()) d_->manager_wake.set();
}

void 线程池类::置空闲超时(std::int32_t 毫秒) {
  if (d_->state != 运行中) return;
  d_->idle_timeout = std::max<std::int32_t>(100, 毫秒);
}

void 线程池类::置栈大小(std::int32_t 字节) {
  if (d_->state != 运行中) return;
  d_->stack_size = 字节 == 0 ? 0 : 字节 < 8192 ? 8192 : 字节 / 8192 * 8192;
}

// ---- Timer thread ----

void 线程池类::内部::wake_for(const 计时请求记录& record) {
  if (record.到期 < sleeps_until) timer_sleeper->wake();
}

void 线程池类::内部::arm(计时请求记录& record, TimerClock::duration interval) {
  schedule.erase({record.到期, record.键});
  record.间隔 = interval;
  record.到期 = clock.now() + interval;
  schedule.insert({record.到期, record.键});
}

void 线程池类::内部::drop_all_timers() {
  for (auto& [key, record] : timers) record->已移除 = true;
  timers.clear();
  schedule.clear();
}

void 线程池类::内部::fire(const std::shared_ptr<计时请求记录>& record) {
  // An expiry while the pool is not running is lost, like a task posted then.
  if (state != 运行中 || !record->回调) return;
  // The previous run is still queued or running: this tick is skipped rather than run
  // twice at once.
  if (record->运行中.exchange(true)) return;
  auto mark = std::make_shared<RunMark>(record, timer_sleeper);
  std::function<void()> task = [mark] {
    const 计时请求记录& r = mark->record();
    if (!r.已移除) r.回调(r.参数);
  };
  if (record->处 == 执行处::逻辑执行器) {
    post_logic(std::move(task));
  } else {
    post(std::move(task));
  }
}

void 线程池类::内部::timer_loop() {
  std::vector<std::shared_ptr<计时请求记录>> due;
  std::unique_lock lock(timer_mutex);
  while (!timer_quit) {
    const auto now = clock.now();
    while (!schedule.empty() && schedule.begin()->first <= now) {
      auto [when, key] = *schedule.begin();
      schedule.erase(schedule.begin());
      std::shared_ptr<计时请求记录>& record = timers[key];
      due.push_back(record);
      // A late thread fires once and keeps the timer's rhythm; missed ticks are not
      // made up, as the platform timer never queued a second expiry.
      auto missed = (now - when) / record->间隔;
      record->到期 = when + (missed + 1) * record->间隔;
      schedule.insert({record->到期, key});
    }
    const auto deadline = schedule.empty() ? TimerClock::time_point::max() : schedule.begin()->first;
    sleeps_until = deadline;
    lock.unlock();
    for (auto& record : due) fire(record);
    due.clear();
    timer_sleeper->sleep_until(deadline);
    lock.lock();
  }
  drop_all_timers();
  sleeps_until = TimerClock::time_point::min();
  lock.unlock();
  timer_sleeper->set_active(false);
}

bool 线程池类::启动计时线程() {
  内部& d = *d_;
  std::lock_guard life(d.timer_life_mutex);
  {
    std::lock_guard lock(d.timer_mutex);
    if (d.timer_running) return false;
    d.timer_quit = false;
    d.timer_running = true;
  }
  d.timer_sleeper->clear_wake();
  d.timer_sleeper->set_active(true);
  try {
    d.timer_thread = std::thread([&d] { d.timer_loop(); });
  } catch (const std::system_error&) {
    d.timer_sleeper->set_active(false);
    std::lock_guard lock(d.timer_mutex);
    d.timer_running = false;
    return false;
  }
  return true;
}

bool 线程池类::停止计时线程() {
  内部& d = *d_;
  std::lock_guard life(d.timer_life_mutex);
  {
    std::lock_guard lock(d.timer_mutex);
    if (!d.timer_running) return false;
    // From here on no timer can be armed; the thread drops the table as it ends.
    d.timer_running = false;
    d.timer_quit = true;
  }
  d.timer_sleeper->wake();
  if (d.timer_thread.joinable()) d.timer_thread.join();
  return true;
}

bool 线程池类::加入计时(std::int32_t 间隔毫秒, 计时键 键, 计时回调 回调, std::int32_t 参数, 执行处 处) {
  内部& d = *d_;
  std::lock_guard lock(d.timer_mutex);
  if (!d.timer_running) return false;
  if (键.编号 == 0) {
    置基本随机种子();
    do {
      std::int32_t high = 取基本随机数(100, 999);
      std::int32_t low = 取基本随机数(1000, 9999);
      键.编号 = high * 10000 + low;
    } while (d.timers.count(键) != 0);
  }
  const auto interval = milliseconds(std::max(kMinTimerInterval, 间隔毫秒));
  auto found = d.timers.find(键);
  if (found != d.timers.end()) {
    d.arm(*found->second, interval);
  } else {
    auto record = std::make_shared<计时请求记录>();
    record->回调 = std::move(回调);
    record->参数 = 参数;
    record->键 = 键;
    record->处 = 处;
    d.arm(*record, interval);
    found = d.timers.emplace(键, std::move(record)).first;
  }
  d.wake_for(*found->second);
  return true;
}

bool 线程池类::移除计时(计时键 键) {
  if (键.编号 <= 0) return false;
  内部& d = *d_;
  std::lock_guard lock(d.timer_mutex);
  if (!d.timer_running) return false;
  auto found = d.timers.find(键);
  if (found == d.timers.end()) return true;
  found->second->已移除 = true;
  d.schedule.erase({found->second->到期, 键});
  d.timers.erase(found);
  return true;
}

bool 线程池类::有计时(计时键 键) const {
  内部& d = *d_;
  std::lock_guard lock(d.timer_mutex);
  return d.timers.contains(键);
}

bool 线程池类::清空计时() {
  内部& d = *d_;
  std::lock_guard lock(d.timer_mutex);
  if (!d.timer_running) return false;
  d.drop_all_timers();
  return true;
}

bool 线程池类::置计时间隔(计时键 键, std::int32_t 间隔毫秒) {
  if (间隔毫秒 <= 0) return false;
  内部& d = *d_;
  std::lock_guard lock(d.timer_mutex);
  if (!d.timer_running) return false;
  auto found = d.timers.find(键);
  if (found != d.timers.end()) {
    d.arm(*found->second, milliseconds(std::max(kMinTimerInterval, 间隔毫秒)));
    d.wake_for(*found->second);
  }
  return true;
}

线程池类& 线程池() {
  // Never destroyed: workers may still be finishing when static destructors run, and
  // the shutdown sequence stops the pool before the process ends.
  static 线程池类* pool = new 线程池类();
  return *pool;
}

}  // namespace core
