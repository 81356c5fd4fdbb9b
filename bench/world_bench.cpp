// The map cache on the sample run directory: the map-entry append of a town's prebuilt
// packets (取缓存), an NPC dialog lookup (取NPC对话) as a click makes it, a name lookup
// through the position directory, and a whole rebuild from the files (创建).
#include <benchmark/benchmark.h>

#include "core/config.h"
#include "core/text_helpers.h"
#include "support/paths.h"
#include "world/map_cache.h"

namespace {

地图缓存类& sample_cache() {
  static 地图缓存类* cache = [] {
    core::set_run_directory(test_support::source_dir() + "/sample");
    auto* c = new 地图缓存类;
    c->创建();
    return c;
  }();
  return *cache;
}

void BM_取缓存(benchmark::State& state) {
  地图缓存类& cache = sample_cache();
  发送缓冲 buffer;
  for (auto _ : state) {
    buffer.清空();
    cache.取缓存(buffer, 5000);
    benchmark::DoNotOptimize(buffer.取地址());
  }
  state.counters["bytes"] = buffer.取长度();
}
BENCHMARK(BM_取缓存);

void BM_取NPC对话(benchmark::State& state) {
  地图缓存类& cache = sample_cache();
  std::int32_t figure = 0;
  std::string name, text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.取NPC对话(5000, 16286, figure, name, text));
  }
}
BENCHMARK(BM_取NPC对话);

void BM_坐标到文本(benchmark::State& state) {
  sample_cache();
  for (auto _ : state) benchmark::DoNotOptimize(坐标到文本({82, 54, 0, 5000}));
}
BENCHMARK(BM_坐标到文本);

void BM_创建(benchmark::State& state) {
  地图缓存类& cache = sample_cache();
  for (auto _ : state) cache.创建();
}
BENCHMARK(BM_创建)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
