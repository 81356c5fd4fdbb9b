// A burst of fireworks: 200 players in the game set off 2000 fireworks (10 each, D3 62
// kind 1 through the handler) inside the burning window, against the real Memcached.
// Every firework raises the server counter, whose file is written behind on the worker
// pool; the benchmark shows what a burst costs the logic thread and how few writes of
// "/data/全福利.json" it causes. The sessions are bound in the client table; their
// packets go nowhere (no TCP server runs). Needs the test Memcached (GAME_CACHE_PORT).
//
// Counters, per burst:
//   logic_us_per_request  wall time of one request on the calling thread;
//   file_writes           writes of the file the burst caused, once the pool is idle.
//
//   build/bench/bench_fireworks_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "character/document.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "net/packet_reader.h"
#include "quests/activities/fireworks.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/local_time.h"
#include "support/paths.h"
#include "support/services.h"

namespace {

constexpr int kPlayers = 200;
constexpr int kEach = 10;

int first_id() { return -1'330'000'000 - static_cast<int>(getpid() % 100000) * kPlayers; }

std::string document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "烟" + std::to_string(id));
  d.set_int("等级", 90);
  d.set_int("人气烟花·盛世繁花", kEach);
  for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  return d.dump();
}

void BM_烟花燃放_2000(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  test_support::TempDir run_dir;
  run_dir.write("data/全福利.json", R"({"签到":{"1":"天星石"},"烟花大会":{"全服燃放":0,"全服收集":0}})");
  core::set_run_directory(run_dir.path());
  core::set_standard_output_echo(false);
  if (!core::线程池().创建(2, 2)) {
    state.SkipWithError("worker pool");
    return;
  }
  test_support::fresh_client_table();
  for (int n = 0; n < kPlayers; ++n) {
    账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(n), .权限 = 0, .代理 = ""};
    客户表().客户上线(static_cast<net::ConnectionId>(n + 1), account);
    客户表().置ID(static_cast<net::ConnectionId>(n + 1), first_id() + n);
  }
  core::clock::fix(test_support::local_time(2026, 1, 1, 20, 30, 0));
  置烟花燃放窗口("2026年1月1日20时0分0秒", "2026年1月1日21时0分0秒");
  const std::uint8_t request[] = {1, 0};
  double writes = 0;
  double requests = 0;
  double logic_us = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int n = 0; n < kPlayers; ++n) 文档缓存().set(角色文档键(first_id() + n), document(first_id() + n));
    const std::int64_t before = 烟花文件写入次数();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kEach; ++round) {
      for (int n = 0; n < kPlayers; ++n) {
        封包读取类 r(request);
        烟花燃放(static_cast<net::ConnectionId>(n + 1), r);
      }
    }
    logic_us += static_cast<double>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    // The writes behind: wait until the pool has done them all.
    std::int64_t last = -1;
    while (last != 烟花文件写入次数()) {
      last = 烟花文件写入次数();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    writes += static_cast<double>(烟花文件写入次数() - before);
    requests += kPlayers * kEach;
    state.ResumeTiming();
  }
  core::线程池().停止();
  core::clock::release();
  for (int n = 0; n < kPlayers; ++n) 文档缓存().remove(角色文档键(first_id() + n));
  state.counters["file_writes"] = benchmark::Counter(writes / static_cast<double>(state.iterations()));
  state.counters["logic_us_per_request"] = benchmark::Counter(requests > 0 ? logic_us / requests : 0);
  state.SetItemsProcessed(static_cast<std::int64_t>(requests));
}
BENCHMARK(BM_烟花燃放_2000)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
