// What a hand-off to the logic executor costs: the round trip a network or worker
// thread pays to have game state touched, and the throughput of a burst of posts.
#include <benchmark/benchmark.h>

#include "core/executor.h"

namespace {

void BM_RoundTripToLogicExecutor(benchmark::State& state) {
  core::start_executor(4);
  for (auto _ : state) core::run_on_logic([] {});
  core::stop_executor();
}
BENCHMARK(BM_RoundTripToLogicExecutor)->UseRealTime();

void BM_BurstOfPostsToLogicExecutor(benchmark::State& state) {
  core::start_executor(4);
  const auto burst = state.range(0);
  std::int64_t done = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < burst; ++i) core::post_logic([&done] { ++done; });
    core::run_on_logic([] {});
  }
  core::stop_executor();
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_BurstOfPostsToLogicExecutor)->Arg(1000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
