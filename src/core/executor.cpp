#include "core/executor.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/asio_context.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "core/trace.h"

namespace core {
namespace {

namespace asio = boost::asio;

struct ExecutorState {
  // The network's sockets and timers, run by `threads`.
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running{io.get_executor()};
  // The logic executor: its own queue and its own thread, so that a burst of network
  // completions (thousands of writes at a broadcast) never stands between two logic
  // tasks. Declared after `io`: destroyed first, so the tasks it drops unrun release
  // what they hold of the network while the network is still there. Not told that one
  // thread runs it: that hint keeps what a task posts in a queue of the thread's own
  // until the task has returned, behind tasks other threads post meanwhile.
  asio::io_context logic;
  asio::executor_work_guard<asio::io_context::executor_type> keep_logic{logic.get_executor()};
  std::vector<std::thread> threads;
  std::thread logic_thread;
  // Held by whichever thread runs a logic task: the logic thread, or a network thread that
  // found the logic executor idle (run_or_post_logic).
  std::mutex running;
  // Set when the stop begins. The logic queue may hold tasks behind the one running,
  // so each task looks here before it starts.
  std::atomic<bool> stopping{false};
  // Logic tasks posted and not started yet.
  std::atomic<std::size_t> waiting{0};
  // Logic executor only: when the batch now running began (its first task started).
  std::optional<std::chrono::steady_clock::time_point> batch_start;
};

// The longest a batch runs before its sends leave: under a steady stream of tasks the
// queue never runs empty, and a reply must not wait for it to.
constexpr std::chrono::microseconds kLogicBatchTime{1000};

std::atomic<void (*)()> g_batch_end{nullptr};

// Shared by posters, exclusive while start or stop swaps the state. Nobody holds it while
// a task runs, so a task may post while stop waits for it to finish.
std::shared_mutex g_state_mutex;
std::unique_ptr<ExecutorState> g_state;
// Start and stop one at a time, without holding g_state_mutex across thread joins.
std::mutex g_start_stop_mutex;

thread_local bool t_on_logic = false;
thread_local bool t_executor_thread = false;
thread_local bool t_network_thread = false;
// Doing work of the worker pool (WorkerScope).
thread_local bool t_worker = false;
// Counted by the logic tasks, one at a time: no lock needed beyond `running`.
std::uint64_t g_task_number = 0;
// Whether a logic executor runs: then only its tasks own the logic state. Set once its
// threads run, cleared once they are joined.
std::atomic<bool> g_logic_running{false};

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
        pthread_setname_np(pthread_self(), "network");
        t_executor_thread = true;
        t_network_thread = true;
        io->run();
      });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (state->threads.empty()) return false;
  try {
    state->logic_thread = std::thread([io = &state->logic] {
      pthread_setname_np(pthread_self(), "logic");
      t_executor_thread = true;
      io->run();
    });
  } catch (const std::system_error&) {
    state->io.stop();
    for (std::thread& t : state->threads) t.join();
    return false;
  }
  std::unique_lock lock(g_state_mutex);
  g_state = std::move(state);
  g_logic_running.store(true);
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
  state->logic.stop();
  for (std::thread& t : state->threads) t.join();
  state->logic_thread.join();
  g_logic_running.store(false);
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

namespace {

// After each logic task: ends the batch when nothing waits behind it or it ran long enough.
void end_of_task(ExecutorState& state) {
  if (state.waiting.load() != 0 && !state.stopping &&
      std::chrono::steady_clock::now() - *state.batch_start < kLogicBatchTime) {
    return;
  }
  state.batch_start.reset();
  if (auto hook = g_batch_end.load()) run_task(hook);
}

// Runs one logic task as part of the batch, under the `running` lock.
void run_logic_task(ExecutorState& state, const std::function<void()>& task) {
  if (!state.batch_start) state.batch_start = std::chrono::steady_clock::now();
  ++g_task_number;
  t_on_logic = true;
  run_task(task);
  end_of_task(state);
  t_on_logic = false;
}

}  // namespace

void set_logic_batch_end(void (*hook)()) { g_batch_end = hook; }

bool post_logic(std::function<void()> task) {
  if (!task) return false;
  std::shared_lock lock(g_state_mutex);
  if (!g_state) return false;
  g_state->waiting.fetch_add(1);
  asio::post(g_state->logic, [state = g_state.get(), task = std::move(task)]() mutable {
    // Taken before the task stops counting as waiting: a network thread that sees none
    // waiting and the lock free runs its task inline only after this one.
    std::lock_guard running(state->running);
    state->waiting.fetch_sub(1);
    if (state->stopping) return;
    run_logic_task(*state, task);
  });
  return true;
}

bool post_logic_after(std::chrono::milliseconds delay, std::function<void()> task) {
  if (!task) return false;
  std::shared_lock lock(g_state_mutex);
  if (!g_state) return false;
  auto timer = std::make_shared<asio::steady_timer>(g_state->io, delay);
  timer->async_wait([timer, task = std::move(task)](const boost::system::error_code& error) mutable {
    if (!error) post_logic(std::move(task));
  });
  return true;
}

bool run_or_post_logic(std::function<void()> task) {
  if (!task) return false;
  if (t_network_thread && !t_on_logic) {
    ExecutorState* state = nullptr;
    {
      std::shared_lock lock(g_state_mutex);
      state = g_state.get();
    }
    // A network thread is joined before the state it runs on is destroyed.
    if (state && state->waiting.load() == 0 && state->running.try_lock()) {
      std::lock_guard running(state->running, std::adopt_lock);
      // Nothing was posted before it (a task posted meanwhile came from another thread,
      // in no order with this one), so it runs now, as the logic thread would run it.
      if (state->waiting.load() == 0 && !state->stopping) {
        run_logic_task(*state, task);
        return true;
      }
    }
  }
  return post_logic(std::move(task));
}

bool on_logic_executor() { return t_on_logic; }

std::uint64_t logic_task_number() { return g_task_number; }

bool may_touch_logic_state() {
  if (t_worker) return false;
  return t_on_logic || (!t_network_thread && !g_logic_running.load(std::memory_order_relaxed));
}

namespace {

// Logs the breach once per kind and place; built with GAME_LOGIC_CHECKS, ends the process.
void breach(const char* kind, const char* place) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  const std::string line = std::string(kind) + place;
  bool first = false;
  {
    std::lock_guard lock(mutex);
    first = reported.insert(line).second;
  }
  if (first) 输出系统日志(line);
#ifdef GAME_LOGIC_CHECKS
  // The log's writer may never get to the line: standard error has it at once, with the
  // routines and the calls that led here (addr2line -f -e <executable> turns them into
  // names).
  std::fprintf(stderr, "%s\n%s", line.c_str(), trace::active_routines().c_str());
  void* calls[32];
  backtrace_symbols_fd(calls, backtrace(calls, 32), 2);
  std::abort();
#endif
}

}  // namespace

void logic_state_breach(const char* place) { breach("逻辑状态越界:", place); }

bool logic_breach_ends_process() {
#ifdef GAME_LOGIC_CHECKS
  return true;
#else
  return false;
#endif
}

namespace {

std::atomic<bool> g_serving{false};
std::atomic<std::uint64_t> g_statements_on_logic{0};
// The exception open on this thread (AllowSqlOnLogic), -1 when none.
thread_local int t_sql_allowed = -1;

}  // namespace

void serving_started() { g_serving.store(true); }
void serving_stopped() { g_serving.store(false); }

AllowSqlOnLogic::AllowSqlOnLogic(SqlOnLogic why) : outer_(t_sql_allowed) { t_sql_allowed = static_cast<int>(why); }
AllowSqlOnLogic::~AllowSqlOnLogic() { t_sql_allowed = outer_; }

void check_sql_off_logic(const char* statement) {
  if (!t_on_logic || t_worker) return;
  g_statements_on_logic.fetch_add(1, std::memory_order_relaxed);
  if (t_sql_allowed >= 0 || !g_serving.load(std::memory_order_relaxed)) return;
  breach("逻辑执行器SQL:", statement);
}

std::uint64_t statements_on_logic() { return g_statements_on_logic.load(std::memory_order_relaxed); }

WorkerScope::WorkerScope() : outer_(t_worker) { t_worker = true; }
WorkerScope::~WorkerScope() { t_worker = outer_; }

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

namespace {

struct LogicSteps {
  std::size_t count;
  std::size_t next = 0;
  std::function<void(std::size_t)> step;
  std::function<void()> done;
};

void run_logic_step(const std::shared_ptr<LogicSteps>& steps) {
  if (steps->next < steps->count) {
    const std::size_t i = steps->next++;
    run_task([&] { steps->step(i); });
  }
  if (steps->next < steps->count) {
    post_logic([steps] { run_logic_step(steps); });
  } else if (steps->done) {
    run_task(steps->done);
  }
}

}  // namespace

void post_logic_steps(std::size_t count, std::function<void(std::size_t)> step, std::function<void()> done) {
  auto steps = std::make_shared<LogicSteps>(LogicSteps{count, 0, std::move(step), std::move(done)});
  post_logic([steps] { run_logic_step(steps); });
}

bool post_worker(std::function<void()> task) { return 线程池().投递任务(std::move(task)); }

void post_worker_or_run(std::function<void()> task) {
  // A refused task is handed back unrun only through this copy.
  auto shared = std::make_shared<std::function<void()>>(std::move(task));
  if (post_worker([shared] { (*shared)(); })) return;
  WorkerScope worker;
  run_task(*shared);
}

namespace {

// The database work of logic tasks, kWorkerLanes works at once: a burst of entries must
// take a few pooled connections, not a worker thread and a fresh database connection each.
// A work is taken from the queue of its kind and key when a lane starts it, not when it is
// posted: a lane the pool drops unrun (it stopped) leaves its work waiting, and the next
// post starts a lane for it.

struct LaneWork {
  std::uint64_t order = 0;
  WorkLane lane;
  std::function<void()> run;
};

using LaneQueue = std::pair<WorkKind, std::int64_t>;

struct WorkLanes {
  std::mutex mutex;
  std::uint64_t posted = 0;
  // What waits, by kind and key, each queue in posting order.
  std::map<LaneQueue, std::deque<LaneWork>> waiting;
  // The keys with a work running.
  std::set<LaneQueue> busy_keys;
  std::array<int, kWorkKinds> running_of{};
  int running = 0;
};

WorkLanes& worker_lanes() {
  static auto* lanes = new WorkLanes;
  return *lanes;
}

constexpr WorkKind kKeptLanes[] = {WorkKind::login, WorkKind::entry, WorkKind::trade};

int& running_of(WorkLanes& lanes, WorkKind kind) { return lanes.running_of[static_cast<std::size_t>(kind)]; }

// Whether a work of that queue may start now: a lane is free, its kind is under its share,
// its key runs nothing, and the lanes left stay enough for a login, an entry and a trade
// that run nothing.
bool may_start(WorkLanes& lanes, const LaneQueue& queue) {
  if (lanes.running >= kWorkerLanes || running_of(lanes, queue.first) >= kLanesPerKind) return false;
  if (queue.second != 0 && lanes.busy_keys.contains(queue)) return false;
  int kept = 0;
  for (WorkKind kind : kKeptLanes) kept += kind != queue.first && running_of(lanes, kind) == 0 ? 1 : 0;
  return kWorkerLanes - lanes.running - 1 >= kept;
}

void mark_running(WorkLanes& lanes, const WorkLane& lane, int step) {
  lanes.running += step;
  running_of(lanes, lane.kind) += step;
  if (lane.key == 0) return;
  if (step > 0) {
    lanes.busy_keys.insert({lane.kind, lane.key});
  } else {
    lanes.busy_keys.erase({lane.kind, lane.key});
  }
}

// Takes the first work in posting order that may start, counted as running. Under the mutex.
std::optional<LaneWork> take_startable(WorkLanes& lanes) {
  auto first = lanes.waiting.end();
  for (auto queue = lanes.waiting.begin(); queue != lanes.waiting.end(); ++queue) {
    if (first != lanes.waiting.end() && queue->second.front().order > first->second.front().order) continue;
    if (may_start(lanes, queue->first)) first = queue;
  }
  if (first == lanes.waiting.end()) return std::nullopt;
  LaneWork work = std::move(first->second.front());
  first->second.pop_front();
  if (first->second.empty()) lanes.waiting.erase(first);
  mark_running(lanes, work.lane, 1);
  return work;
}

// A work a lane has taken. Dropped unrun (its pool stopped), it goes back to the front of
// its queue, where it stood.
class TakenWork {
 public:
  explicit TakenWork(LaneWork taken) : work_(std::move(taken)) {}
  TakenWork(const TakenWork&) = delete;
  TakenWork& operator=(const TakenWork&) = delete;
  ~TakenWork() {
    if (done_) return;
    WorkLanes& lanes = worker_lanes();
    std::lock_guard lock(lanes.mutex);
    mark_running(lanes, work_.lane, -1);
    lanes.waiting[{work_.lane.kind, work_.lane.key}].push_front(std::move(work_));
  }
  void run() {
    run_task(work_.run);
    WorkLanes& lanes = worker_lanes();
    std::lock_guard lock(lanes.mutex);
    mark_running(lanes, work_.lane, -1);
    done_ = true;
  }

 private:
  LaneWork work_;
  bool done_ = false;
};

std::shared_ptr<TakenWork> start_lanes(bool keep);

// A lane: runs its work, then, while there is one, the first that may start next.
void run_lane(std::shared_ptr<TakenWork> work) {
  while (work) {
    work->run();
    work = start_lanes(true);
  }
}

// Takes every work that may start now and starts each on a lane of the pool; with keep,
// the first is handed back, for the calling lane to run next. Without a running pool the
// caller runs them, and then what they let start, until nothing waits.
std::shared_ptr<TakenWork> start_lanes(bool keep) {
  WorkLanes& lanes = worker_lanes();
  for (;;) {
    std::vector<std::shared_ptr<TakenWork>> taken;
    {
      std::lock_guard lock(lanes.mutex);
      while (std::optional<LaneWork> work = take_startable(lanes)) {
        taken.push_back(std::make_shared<TakenWork>(std::move(*work)));
      }
    }
    if (taken.empty()) return nullptr;
    std::shared_ptr<TakenWork> kept;
    if (keep) kept = std::exchange(taken.front(), nullptr);
    bool ran_here = false;
    for (const std::shared_ptr<TakenWork>& work : taken) {
      if (work == nullptr || post_worker([work] { run_lane(work); })) continue;
      work->run();
      ran_here = true;
    }
    if (kept || !ran_here) return kept;
  }
}

}  // namespace

void post_worker_then_logic(std::function<void()> work, std::function<void()> then, WorkLane lane) {
  WorkLanes& lanes = worker_lanes();
  {
    std::lock_guard lock(lanes.mutex);
    lanes.waiting[{lane.kind, lane.key}].push_back(
        {++lanes.posted, lane, [work = std::move(work), then = std::move(then)]() mutable {
           {
             // Without a pool the work runs on the caller, often the logic executor: it is
             // still the pool's work and must not touch the executor's state.
             WorkerScope worker;
             run_task(work);
           }
           post_logic(std::move(then));
         }});
  }
  start_lanes(false);
}

boost::asio::io_context& io_context() {
  std::shared_lock lock(g_state_mutex);
  return g_state->io;
}

}  // namespace core
