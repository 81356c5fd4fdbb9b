// What a hand-off to the logic executor costs: the round trip a network or worker
// thread pays to have game state touched, the throughput of a burst of posts, and the
// check that state is touched only there.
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

// What the owner check adds to each access to the client table or the save table, asked
// where every such access is made: in a logic task.
void BM_LogicStateCheckInALogicTask(benchmark::State& state) {
  core::start_executor(1);
  core::run_on_logic([&] {
    for (auto _ : state) core::check_logic_state("bench");
  });
  core::stop_executor();
}
BENCHMARK(BM_LogicStateCheckInALogicTask);

}  // namespace

BENCHMARK_MAIN();
