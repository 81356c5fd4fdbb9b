// Two routines of the tournament's schedule on a played server:
//
// BM_报名称谓清除: the title purge with which registration opens (清除试道称谓), over
// 100,000 rows of about 400 bytes in table 角色 of which 20 hold a tournament title: 16
// out of the game, 4 among the 2000 characters in it (their documents held in memory, as
// the entry holds them). One iteration runs from the call until the 16 rows are written
// (wall time: the bound query on the worker pool and the writes); the logic executor's
// CPU time over the same run, the second walk over the players included, is the counter
// executor_ms. The holders get their titles back between iterations.
//
// BM_世道刷新: the field refresh (_世道刷新_周期事件), with the same 2000 characters in the
// game and 200 of them on the field (38004): each of those gets its stage packet from its
// memory copy. Timed inside the logic task.
//
// Sessions are bound in the client table on connections that go nowhere (no TCP server
// runs). Needs the test MariaDB and Memcached (GAME_DB_*, GAME_CACHE_PORT); the rows and
// cache entries are the benchmark's own and are removed at the end.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "arena/schedule.h"
#include "arena/title_purge.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "held_documents.h"
#include "session/client_table.h"
#include "social/teams/team_table.h"
#include "support/client_table_reset.h"
#include "support/services.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 100'000;
constexpr int kPerInsert = 1000;
constexpr int kOnline = 2000;
constexpr int kOnField = 200;
constexpr int kOnlineHolders = 4;
constexpr int kOfflineHolders = 16;
constexpr const char* kTitles[] = {"试道王者", "试道强者", "试道勇者"};

// Apart from the ids of the tests, and per process. The first kOnline rows are the
// characters in the game.
int first_id() { return -1'100'000'000 - static_cast<int>(getpid() % 100) * kRows; }
int online_holder(int n) { return first_id() + n * (kOnline / kOnlineHolders); }
int offline_holder(int n) { return first_id() + kOnline + n * 5000; }

bool holds(int id) {
  for (int n = 0; n < kOnlineHolders; ++n) {
    if (id == online_holder(n)) return true;
  }
  for (int n = 0; n < kOfflineHolders; ++n) {
    if (id == offline_holder(n)) return true;
  }
  return false;
}

std::string document(int id) {
  const std::string title = kTitles[static_cast<unsigned>(id) % 3];
  const std::string titles = holds(id) ? R"({")" + title + R"(":")" + title + R"(","门派":"弟子"})" : R"({"门派":"弟子"})";
  return R"({"ID":)" + std::to_string(id) + R"(,"名字":"试)" + std::to_string(id) +
         R"(","等级":90,"头像":6002,"门派":3,"帮派":"青云帮","称谓":")" + (holds(id) ? title : "弟子") +
         R"(","所有称谓":)" + titles + R"(,"道行":123456,"经验":987654321,"x":95,"y":64,"map":5000,)"
         R"("说明":"一段把文档撑到常见大小的文字一段把文档撑到常见大小的文字一段把文档撑到常见大小的文字"})";
}

class World {
 public:
  explicit World(const test_support::ServiceSettings& s) : sql_(s, s.game_database) {
    if (!sql_.ok()) return;
    remove();
    for (int at = 0; at < kRows; at += kPerInsert) {
      std::string insert = "INSERT INTO `角色` (`id`, `sid`, `name`, `角色`) VALUES ";
      for (int n = at; n < at + kPerInsert; ++n) {
        const int id = first_id() + n;
        insert += (n == at ? "(" : ",(") + std::to_string(id) + ",'b" + std::to_string(id) + "','试" +
                  std::to_string(id) + "','" + document(id) + "')";
      }
      if (!sql_.exec(insert)) return;
    }
    if (!游戏库连接池().open(test_support::game_db_settings(s)) || !文档缓存().open("127.0.0.1", s.cache_port)) return;
    if (!bench_support::hold_documents(first_id(), kOnline, document).empty()) return;
    core::set_standard_output_echo(false);
    core::start_executor(2);
    core::线程池().创建(4, 500);
    core::run_on_logic([] {
      test_support::fresh_client_table(kOnline + 1);
      for (int n = 0; n < kOnline; ++n) {
        const auto connection = static_cast<net::ConnectionId>(1 + n);
        账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(n), .权限 = 0, .代理 = ""};
        客户表().客户上线(connection, account);
        客户表().置ID(connection, first_id() + n);
        坐标记录 target;
        客户表().置坐标(connection, 坐标记录{50, 50, 1, n % (kOnline / kOnField) == 0 ? k试道场地图 : 1000}, target,
                       false);
      }
    });
    ok_ = true;
  }
  ~World() {
    if (ok_) {
      core::线程池().停止(0);
      core::stop_executor();
      bench_support::release_documents(first_id(), kOnline);
    }
    remove();
  }
  bool ok() const { return ok_; }

  // The titles back where they were: the offline holders' rows, the online ones' copies.
  bool restore() {
    for (int n = 0; n < kOfflineHolders; ++n) {
      const int id = offline_holder(n);
      if (!sql_.exec("UPDATE `角色` SET `角色` = '" + document(id) + "' WHERE id = " + std::to_string(id))) return false;
    }
    core::run_on_logic([] {
      for (int n = 0; n < kOnlineHolders; ++n) 置角色(角色文档::from_text(document(online_holder(n))));
    });
    return true;
  }
  // How many of the offline holders' rows still hold a title.
  int offline_left() {
    std::string ids;
    for (int n = 0; n < kOfflineHolders; ++n) ids += (n == 0 ? "" : ",") + std::to_string(offline_holder(n));
    const auto rows = sql_.query("SELECT COUNT(*) FROM `角色` WHERE id IN (" + ids + ") AND `角色` LIKE '%试道%者%'");
    return rows.empty() ? -1 : std::stoi(rows[0][0]);
  }

 private:
  void remove() {
    sql_.exec("DELETE FROM `角色` WHERE `id` BETWEEN " + std::to_string(first_id()) + " AND " +
              std::to_string(first_id() + kRows - 1));
  }
  test_support::SqlFixture sql_;
  bool ok_ = false;
};

std::unique_ptr<World>& world() {
  static std::unique_ptr<World> w;
  return w;
}

bool ready(benchmark::State& state) {
  auto s = test_support::services();
  if (!s) {
    state.SkipWithError("MariaDB and Memcached not configured (GAME_DB_*, GAME_CACHE_PORT)");
    return false;
  }
  if (!world()) world() = std::make_unique<World>(*s);
  if (!world()->ok()) state.SkipWithError("the rows or the players could not be set up");
  return world()->ok();
}

double logic_cpu_ms(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_报名称谓清除(benchmark::State& state) {
  if (!ready(state)) return;
  clockid_t logic_clock{};
  core::run_on_logic([&] { pthread_getcpuclockid(pthread_self(), &logic_clock); });
  double executor_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!world()->restore()) state.SkipWithError("the holders could not be restored");
    const double cpu_before = logic_cpu_ms(logic_clock);
    state.ResumeTiming();
    core::run_on_logic([] { 清除试道称谓(); });
    const auto limit = Clock::now() + std::chrono::minutes(2);
    while (world()->offline_left() != 0 && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.PauseTiming();
    // The second walk is posted right after the last write.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    core::run_on_logic([] {});
    executor_ms += logic_cpu_ms(logic_clock) - cpu_before;
    if (world()->offline_left() != 0) state.SkipWithError("the rows were not written");
    state.ResumeTiming();
  }
  state.counters["executor_ms"] = benchmark::Counter(executor_ms, benchmark::Counter::kAvgIterations);
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_报名称谓清除)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_世道刷新(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    double seconds = 0;
    core::run_on_logic([&] {
      const auto start = Clock::now();
      _世道刷新_周期事件();
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
  }
  state.counters["on_field"] = kOnField;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_世道刷新)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world().reset();
  return 0;
}
