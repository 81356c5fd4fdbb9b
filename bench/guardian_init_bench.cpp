// The guardians' part of entering the game (初始化守护), as every entry pays it: a
// character with 10 guardians (two of each school, level 100, all the keys a recruited
// guardian holds), its guardian document in the test Memcached, its session on a real
// loopback connection drained by a reader thread. Each iteration runs the call on the
// logic executor: the document opened, the list with its 10 blocks and the 10 skill
// packets built and sent in one batch. The time is the executor's wall time for the call
// (manual time), which includes its wait for Memcached.
//
// Counters: bytes is what the client receives from one call (measured once before the
// timing); executor_cpu_ms the executor thread's processor time per call.
// Needs the test Memcached (GAME_CACHE_PORT).
//
//   build/bench/bench_guardian_init_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "character/document.h"
#include "core/executor.h"
#include "core/log.h"
#include "loopback.h"
#include "pets/guardians/battle_setup.h"
#include "pets/guardians/catalogue.h"
#include "support/services.h"

namespace {

constexpr std::int32_t kCharacter = 1'890'000'100;
constexpr int kGuardians = 10;
constexpr std::int32_t kFirstGuardian = 800'000'001;
constexpr const char* kNames[] = {"云霄童子", "碧玉童子", "水灵童子", "赤霞童子", "彩云童子",
                                  "雷神",     "花神",     "龙神",     "炎神",     "山神"};

std::string guardian_document() {
  配置表 guardians;
  for (int i = 0; i < kGuardians; ++i) {
    守护记录 g = 新守护记录(*守护名取守护信息(kNames[i]), 100, pets::守护公式::召唤, kFirstGuardian + i);
    g.set_int("参战", i < 4 ? 1 : 0);
    g.set_int("站位", i < 4 ? i + 1 : 0);
    g.set_int("攻辅", i % 2);
    guardians.set_object(std::to_string(kFirstGuardian + i), g);
  }
  return guardians.dump();
}

std::string guardian_key() { return std::to_string(kCharacter) + "守护"; }

void BM_初始化守护(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  core::set_standard_output_echo(false);
  LoopbackServer server;
  net::ConnectionId connection = 0;
  if (!server.open(1, "g", kCharacter, [&](int, net::ConnectionId c) {
        connection = c;
        return 坐标记录{10, 10, 1, 5000};
      })) {
    state.SkipWithError("the server or its session did not come up");
    return;
  }
  if (!文档缓存().set(guardian_key(), guardian_document())) {
    state.SkipWithError("the guardian document could not be cached");
    return;
  }

  const std::int64_t before = settled(server);
  core::run_on_logic([&] { 初始化守护(connection, kCharacter); });
  const std::int64_t bytes = settled(server) - before;
  if (bytes == 0) {
    state.SkipWithError("nothing was sent");
    return;
  }

  double cpu_ms = 0;
  for (auto _ : state) {
    double wall_ms = 0;
    core::run_on_logic([&] {
      const double cpu_start = thread_cpu_ms();
      const auto start = std::chrono::steady_clock::now();
      初始化守护(connection, kCharacter);
      wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      cpu_ms += thread_cpu_ms() - cpu_start;
    });
    state.SetIterationTime(wall_ms / 1e3);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["executor_cpu_ms"] = cpu_ms / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  文档缓存().remove(guardian_key());
  server.close_all();
}
BENCHMARK(BM_初始化守护)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
