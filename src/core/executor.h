// The process's execution model. All game state (client table, indexes, documents,
// teams, battles, tables in use, console settings) belongs to ONE logic executor: packet
// handlers, timer expiries, scheduled jobs, periodic-thread callbacks and operator
// actions are posted to it and run one at a time, each to its end. Network threads frame
// and move bytes; a packet that finds the logic executor idle is run as its task by the
// network thread that read it (run_or_post_logic), under the same one-at-a-time rule, so
// that a request at rest does not wait for the logic thread to wake. The worker pool
// (线程池类, core/thread_pool.h) runs only work that touches no game state (database-only
// work, file writes) and posts results back here.
//
// Start and stop, in this order:
//   start_executor();  线程池().启动计时线程();  线程池().创建(...);  ...
//   ... periodic threads 停止;  线程池().清空计时();  线程池().停止计时线程();
//   线程池().停止(0);  stop_executor();
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace core {

// Starts `threads` threads for the network and one more, the logic executor's own: a
// burst of network work never stands between two queued logic tasks. False when already
// running or no thread could be started.
bool start_executor(int threads = 4);

// Ends at once every wait of the executor's threads, lets the logic task that is running
// finish, drops what is still queued (its captures are released unrun) and joins every
// executor thread. Must not be called from an executor thread.
void stop_executor();

bool executor_running();

// How many threads run the network (the logic executor has one more of its own); 0 when
// it is not running.
int executor_thread_count();

// Queues a task on the logic executor; tasks run in posting order, one at a time. False
// (and the task is released unrun) when the executor is not running.
bool post_logic(std::function<void()> task);

// Queues a task on the logic executor once the delay has passed. The wait is a timer of
// the network's io_context and holds no thread: a step that asks the database again a
// second later must not keep a worker (and a lane of post_worker_then_logic) asleep for
// that second, away from the logins and saves that need it. False (the task released
// unrun) when the executor is not running; dropped unrun when it stops meanwhile.
bool post_logic_after(std::chrono::milliseconds delay, std::function<void()> task);

// On a network thread: runs the task at once on this thread when the logic executor is
// idle (no task running, none waiting), as a batch of its own, so that a request met at
// rest is answered without waking the logic thread; otherwise, and on any other thread,
// queues it as post_logic does. Either way it runs one at a time with every logic task,
// in posting order with what this thread posted before.
bool run_or_post_logic(std::function<void()> task);

// True on the thread that is running a logic task right now.
bool on_logic_executor();

// A number of its own for each logic task run, counting up from 1 (0 before the first):
// what one task did can be told apart from what the next one did, whatever the clock
// says. Logic executor only.
std::uint64_t logic_task_number();

// Where state of the logic executor (the client table, the save table) may be touched:
// in a logic task, or, while no logic executor runs, on a thread that runs no work of
// the worker pool (start-up before the executor, the end of a stop, a test that drives
// code by hand). Work handed to the worker pool counts as the pool's also when it runs
// inline for want of a pool, on the logic executor itself. Two thread-local flags and
// one relaxed load: cheap enough for every access.
bool may_touch_logic_state();

// A touch from elsewhere races the logic executor. It is logged once per place
// ("逻辑状态越界:<place>"); built with GAME_LOGIC_CHECKS (the build types Debug and CI,
// where the tests run) the process then ends at once, so the test that reached it fails
// where it happened rather than later on what the race broke.
[[gnu::cold]] void logic_state_breach(const char* place);
// Whether this build ends the process at a breach (GAME_LOGIC_CHECKS).
bool logic_breach_ends_process();

inline void check_logic_state(const char* place) {
  if (!may_touch_logic_state()) logic_state_breach(place);
}

// The logic executor never waits on the database for anyone once clients can reach it:
// from serving_started() (the start-up sequence has the game port listening) until
// serving_stopped() (the stop has closed it), a statement
// that the logic executor runs itself is a breach ("逻辑执行器SQL:<statement>"), logged
// once per statement and, built with GAME_LOGIC_CHECKS, ending the process as a touch of
// the logic state from elsewhere does. Work of the worker pool that runs inline on the
// executor (no pool running) is the pool's, and runs what it likes.
void serving_started();
void serving_stopped();
// The few places that still run a statement on the logic executor while serving, each
// named here and opened by AllowSqlOnLogic around its statements; none is a request a
// client can repeat.
enum class SqlOnLogic {
  // A save that found a key of a character in the game gone from Memcached (lost by it,
  // or a broken document dropped) loads the character again at once, before the next
  // save of it may start. Only a cache that lost what it held gets there.
  reload_after_lost_keys,
  // A character in the game whose document Memcached does not hold (it lost the key, or
  // with documents not held in memory, "//gs.文档常驻" 0, it was never there) is read
  // from, or written to, its row where it is asked for. A client cannot make the cache
  // lose a key, and a character in the game held in memory never gets here.
  lost_document_in_game,
};
class AllowSqlOnLogic {
 public:
  explicit AllowSqlOnLogic(SqlOnLogic why);
  ~AllowSqlOnLogic();
  AllowSqlOnLogic(const AllowSqlOnLogic&) = delete;
  AllowSqlOnLogic& operator=(const AllowSqlOnLogic&) = delete;

 private:
  int outer_;
};
// Called by the database pool before each statement, and before a transaction's BEGIN,
// COMMIT and ROLLBACK.
void check_sql_off_logic(const char* statement);
// How many of those the logic executor has run itself since the process started, at
// start-up, under AllowSqlOnLogic and as breaches alike. The breach's line names a
// statement once only; this count shows every repeat, for a test or a benchmark to
// compare before and after a burst of requests.
std::uint64_t statements_on_logic();

// Marks the calling thread as doing worker-pool work until the scope ends. The pool's
// own threads hold one for their whole life.
class WorkerScope {
 public:
  WorkerScope();
  ~WorkerScope();
  WorkerScope(const WorkerScope&) = delete;
  WorkerScope& operator=(const WorkerScope&) = delete;

 private:
  bool outer_;
};

// Runs a task on the logic executor and waits until it has run; on the logic executor
// itself it runs at once. False when the task was not run (executor stopped).
bool run_on_logic(std::function<void()> task);

// Runs step(0) to step(count - 1) on the logic executor, each in a task of its own that
// is posted when the one before it has returned, then `done` (when set): a job of many
// broadcasts (a wave of spawns, each shown to a map and announced to everyone) lets what
// arrives meanwhile run between its steps instead of behind all of them. The first step
// is posted, not run here. When the executor stops, the steps not yet run are dropped
// with `done`.
void post_logic_steps(std::size_t count, std::function<void(std::size_t)> step, std::function<void()> done = {});

// Queues work on the worker pool. False when the pool is not running.
bool post_worker(std::function<void()> task);
// Queues work on the worker pool, or, when none runs (start-up, tests, the end of a stop),
// runs it here, still as the pool's work (WorkerScope): database or file work handed off
// by a logic task.
void post_worker_or_run(std::function<void()> task);

// How many works of post_worker_then_logic run at once, at most: enough that a burst of
// logins and entries (each a few cache and database round trips) keeps up with its
// players, few enough that they take a few pooled database connections.
inline constexpr int kWorkerLanes = 16;

// What a work of post_worker_then_logic is for. Works of one kind may wait together (a row
// another writer holds, a database that stopped answering), and waiting they keep their
// lanes: no kind runs more than kLanesPerKind works at once, and a login, an entry and a
// trade each keep a lane of their own while none of theirs runs, so that whatever else
// waits, a player still gets in, into the game and through a trade.
enum class WorkKind : std::uint8_t {
  other,
  login,   // the token and the role list, a new character
  entry,   // the entry into the game: its row and documents
  trade,   // the trade step's transaction, its notes and rows
  gang,    // a gang's row
  market,  // the lists of the market, the treasure house and the auction
};
inline constexpr int kWorkKinds = 6;
inline constexpr int kLanesPerKind = kWorkerLanes / 2;

// Where a work runs. Works of one kind with the same key (not 0) run one at a time, in
// posting order: changes of one row, which would only wait on each other's lock, take
// one lane between them rather than one each.
struct WorkLane {
  WorkKind kind = WorkKind::other;
  std::int64_t key = 0;
};

// Runs work on the worker pool, then posts `then` to the logic executor: database reads
// for a logic task that goes on with their result. At most kWorkerLanes such works run at
// once, as `lane` allows (above), each started in posting order among those it may start
// before. Without a running pool the work runs here (start-up, tests); `then` is still
// posted. It is dropped unrun when the logic executor has stopped.
void post_worker_then_logic(std::function<void()> work, std::function<void()> then, WorkLane lane = {});

// Runs a task on the calling thread. An exception that it lets out is a fault of that
// task alone: it is logged and swallowed, so the thread that runs tasks carries on.
void run_task(const std::function<void()>& task);

// Called on the logic executor when a batch of logic tasks ends: no task waits behind the
// one that just ended, or the batch has run for a millisecond. What the batch queued
// for the network goes out then, in one write per connection instead of one per packet.
// One hook for the process (the network layer's); nullptr removes it.
void set_logic_batch_end(void (*hook)());

}  // namespace core
