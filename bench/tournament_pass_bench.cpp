// The tournament's ten-second pass (timer 20009, 试道类::实时统计) as the logic executor
// runs it in the middle of the duel stage: 2000 characters online, 300 teams of five on
// the arena field (1500 players) and the other 500 elsewhere, every team registered in
// its bracket and in a fight, so the pass walks the online table, finds every player of
// the field in a team and pairs nobody, as most passes of a stage do. The sessions are
// bound in the client table and their packets go nowhere (no TCP server runs); no
// service is needed.
//
// Counters: items_per_second = passes per second on one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "arena/tournament.h"
#include "core/log.h"
#include "session/client_table.h"
#include "social/teams/team_table.h"
#include "support/client_table_reset.h"

namespace {

constexpr int kOnline = 2000;
constexpr int kTeams = 300;
constexpr int kMembers = 5;

std::int32_t character_id(int n) { return -1'360'000'000 - n; }

void online(net::ConnectionId connection, std::int32_t id, std::int32_t map) {
  账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(connection), .权限 = 0, .代理 = ""};
  客户表().客户上线(connection, account);
  客户表().置ID(connection, id);
  坐标记录 target;
  客户表().置坐标(connection, 坐标记录{50, 50, 1, map}, target, false);
}

void BM_试道实时统计(benchmark::State& state) {
  core::set_standard_output_echo(false);
  test_support::fresh_client_table(kOnline + 1);
  试道() = 试道类{};
  for (int n = 0; n < kOnline; ++n) {
    const auto connection = static_cast<net::ConnectionId>(1 + n);
    online(connection, character_id(n), n < kTeams * kMembers ? k试道场地图 : 1000);
  }
  for (int t = 0; t < kTeams; ++t) {
    std::int32_t number = 0;
    const auto leader = static_cast<net::ConnectionId>(1 + t * kMembers);
    if (!队伍表().创建队伍(leader, character_id(t * kMembers), number)) {
      state.SkipWithError("the team table is full");
      return;
    }
    for (int m = 1; m < kMembers; ++m) {
      队伍表().增加队员(number, static_cast<net::ConnectionId>(leader + m), character_id(t * kMembers + m));
    }
    队伍表().置队伍试道(number, 1);
    // Registered with a fresh score, spread over the brackets, and fighting.
    试道类::赛区表* bracket = 试道().取赛区表(k试道赛区[static_cast<std::size_t>(t) % k试道赛区.size()]);
    bracket->对决值表.置(number, 3);
    bracket->参赛队伍表.置(number, 0);
    bracket->待战表.置(number, 0);
  }
  for (auto _ : state) 试道统计(0);
  if (客户表().取坐标(1).地图 != k试道场地图) state.SkipWithError("a team member was sent off the field");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_试道实时统计)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
