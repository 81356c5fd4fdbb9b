// 生成阵容_A, a team turned into its battle side, with the documents in the test Memcached
// and the dummy player's row in the test MariaDB. Needs the test services (GAME_DB_*,
// GAME_CACHE_PORT).
//
// Argument 0: five players, each with a loyal fighting pet (ten fighters). Argument 1:
// two players with pets, a dummy player with its pet, and two of the leader's guardians
// in the free places (five members, eight fighters). Counters: cache_keys is the number
// of keys one build asks of Memcached (characters not held in memory; the players'
// documents come in one multi-get, then per player its pet store, and the leader's
// guardians); sql_selects the SELECTs one build runs (one per dummy player).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "battle/lineups/own_side.h"
#include "cache_stats.h"
#include "character/document.h"
#include "core/config.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "service_bench.h"
#include "team_documents.h"
#include "support/sample_data.h"

namespace {

constexpr int kDummy = 1'999'990;
const bench_support::TeamDocuments kTeam{-1'330'000'000, kDummy, "阵", 71, "甲"};
int first_id() { return kTeam.first_id(); }
test_support::SqlFixture* g_sql = nullptr;

void remove_all(test_support::SqlFixture& sql) { kTeam.remove(sql); }

std::string populate(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) {
  std::string failed = kTeam.populate(s, sql);
  if (failed.empty()) g_sql = &sql;
  return failed;
}

std::vector<队员记录> team(bool mixed) {
  std::vector<队员记录> t;
  const int players = mixed ? 2 : 5;
  for (int i = 0; i < players; ++i) t.push_back({0, first_id() + i, i == 0 ? 1 : 0, 0, 0});
  if (mixed) t.push_back({0, kDummy, 0, 0, 0});
  return t;
}

void BM_生成阵容_A(benchmark::State& state) {
  const bool mixed = state.range(0) != 0;
  const std::vector<队员记录> members = team(mixed);
  const int port = std::stoi(test_support::services()->cache_port);
  {
    阵容列表 side;
    std::int32_t level = 0, count = 0;
    const auto before = bench_support::cache_stats(port);
    const std::int64_t selects_before = bench_support::sql_selects(*g_sql);
    生成阵容_A(members, 1, side, level, count);
    const std::int64_t selects_after = bench_support::sql_selects(*g_sql);
    const auto after = bench_support::cache_stats(port);
    if (before && after) {
      state.counters["cache_keys"] = static_cast<double>(bench_support::stat_of(*after, "cmd_get") -
                                                         bench_support::stat_of(*before, "cmd_get"));
    }
    state.counters["sql_selects"] = static_cast<double>(selects_after - selects_before);
    state.counters["fighters"] = static_cast<double>(side.size());
  }
  for (auto _ : state) {
    阵容列表 side;
    std::int32_t level = 0, count = 0;
    生成阵容_A(members, 1, side, level, count);
    benchmark::DoNotOptimize(side);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_生成阵容_A)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench_support::run_on_services(argc, argv, populate, remove_all); }
