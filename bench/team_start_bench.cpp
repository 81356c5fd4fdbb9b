// A team's PVE start as the entry runs it once the kind's row is chosen: the own side built
// from the documents in the test Memcached (and the dummy player's row in the test
// MariaDB), one monster as the enemy, then the start sequence: start packets, formation,
// registration in the battle manager, the batch to every member, the fighting marks. The
// calling thread plays the logic executor; packets go nowhere, no TCP server runs. Needs
// the test services (GAME_DB_*, GAME_CACHE_PORT).
//
// Argument 0: five players, each with a loyal fighting pet (ten fighters). Argument 1:
// two players with pets, a dummy player with its pet, and two of the leader's guardians in
// the free places (five members, eight fighters). Counters, for one start: cache_keys
// (keys asked of Memcached; each key of a multi-get counts), cache_ops (gets, sets,
// deletes and touches together), sql_selects (SELECTs run), fighters (own side).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/lineups/own_side.h"
#include "battle/pve_entry.h"
#include "battle_monster.h"
#include "cache_stats.h"
#include "character/document.h"
#include "core/config.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "session/client_table.h"
#include "service_bench.h"
#include "team_documents.h"
#include "support/client_table_reset.h"
#include "support/sample_data.h"

namespace {

constexpr int kDummy = 1'999'991;
constexpr int kPlayers = bench_support::TeamDocuments::kPlayers;
const bench_support::TeamDocuments kTeam{-1'350'000'000, kDummy, "队", 81, "乙"};
int first_id() { return kTeam.first_id(); }
test_support::SqlFixture* g_sql = nullptr;

void remove_all(test_support::SqlFixture& sql) { kTeam.remove(sql); }

std::string populate(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) {
  std::string failed = kTeam.populate(s, sql);
  if (failed.empty()) g_sql = &sql;
  return failed;
}

// No battle and nobody fighting: the players online on connections 1..5, out of battle.
void fresh_world() {
  test_support::fresh_client_table(16);
  战斗表() = 战斗类{};
  战斗表().创建();
  for (int i = 0; i < kPlayers; ++i) {
    const auto connection = static_cast<net::ConnectionId>(i + 1);
    账号记录 account{.sid = "b", .账号 = "team" + std::to_string(i), .权限 = 0, .代理 = ""};
    客户表().客户上线(connection, account);
    客户表().置ID(connection, first_id() + i);
  }
}

队伍记录 team(bool mixed) {
  队伍记录 t;
  const int players = mixed ? 2 : kPlayers;
  for (int i = 0; i < players; ++i) {
    t.队员.push_back({static_cast<net::ConnectionId>(i + 1), first_id() + i, i == 0 ? 1 : 0, 0, 0});
  }
  if (mixed) t.队员.push_back({0, kDummy, 0, 0, 0});
  return t;
}

// One start; the own side's size, 0 when the start was refused.
std::size_t start(const 队伍记录& members) {
  阵容列表 own;
  std::int32_t level = 0, count = 0;
  生成阵容_A(members.队员, 1, own, level, count);
  阵容列表 enemy;
  enemy.加入(bench_support::enemy_monster());
  if (!开始队伍战斗(members, own, enemy, "七杀星君", 0, 发送缓冲{})) return 0;
  return own.size();
}

void BM_队伍开战(benchmark::State& state) {
  const 队伍记录 members = team(state.range(0) != 0);
  const int port = std::stoi(test_support::services()->cache_port);
  {
    fresh_world();
    const auto before = bench_support::cache_stats(port);
    const std::int64_t selects_before = bench_support::sql_selects(*g_sql);
    const std::size_t fighters = start(members);
    const std::int64_t selects_after = bench_support::sql_selects(*g_sql);
    const auto after = bench_support::cache_stats(port);
    if (fighters == 0) {
      state.SkipWithError("the start was refused");
      return;
    }
    if (before && after) {
      state.counters["cache_keys"] = static_cast<double>(bench_support::stat_of(*after, "cmd_get") -
                                                         bench_support::stat_of(*before, "cmd_get"));
      state.counters["cache_ops"] =
          static_cast<double>(bench_support::round_trips(*after) - bench_support::round_trips(*before));
    }
    state.counters["sql_selects"] = static_cast<double>(selects_after - selects_before);
    state.counters["fighters"] = static_cast<double>(fighters);
  }
  for (auto _ : state) {
    state.PauseTiming();
    fresh_world();
    state.ResumeTiming();
    benchmark::DoNotOptimize(start(members));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_队伍开战)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench_support::run_on_services(argc, argv, populate, remove_all); }
