// Personal auto-battle timers at scale: 2000 players on auto, two to a battle against one
// monster, each player's timer firing once a round into the intake, as the logic
// executor runs the expiries (the calling thread plays the executor; packets go nowhere,
// no TCP server runs). The round a pair completes is resolved with the test's stand-in
// for the round actions. Needs the test Memcached (GAME_CACHE_PORT): the acknowledgement
// stores the method again (written behind), and a submission reads the stored methods
// there only until this process has stored them itself.
//
// BM_个人自动出手: one round of all 2000 expiries. Counters: submissions_per_second;
// us_per_submission; executor_busy_share = the executor time of one round's expiries over
// the 800 ms between two expiries of a timer (above 1 the executor cannot keep up).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "battle/auto_battle.h"
#include "battle/battle_manager.h"
#include "battle/round_double.h"
#include "battle/round_resolution.h"
#include "battle_monster.h"
#include "character/document.h"
#include "core/log.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/services.h"

namespace {

constexpr int kPlayers = 2000;

int first_id() { return -1'340'000'000 - static_cast<int>(getpid() % 100000) * kPlayers; }

阵容成员记录 player(int i) {
  阵容成员记录 m;
  m.连接ID = static_cast<net::ConnectionId>(i + 1);
  m.成员ID = first_id() + i;
  m.名字 = "剑侠客" + std::to_string(i);
  m.类别 = k类别玩家;
  m.存活 = 1;
  m.属性.速度 = 100 + i % 10;
  return m;
}

void BM_个人自动出手(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  core::set_standard_output_echo(false);
  battle::set_round_actions([] { return std::make_unique<battle_test::ScriptedRound>(); });
  test_support::fresh_client_table(kPlayers);
  战斗表() = 战斗类{};
  战斗表().创建();
  for (int i = 0; i < kPlayers; ++i) {
    const auto connection = static_cast<net::ConnectionId>(i + 1);
    账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(i), .权限 = 0, .代理 = ""};
    客户表().客户上线(connection, account);
    客户表().置ID(connection, first_id() + i);
    客户表().置自动开关(connection, 1);
  }
  for (int i = 0; i < kPlayers; i += 2) {
    阵容列表 pair, enemy;
    pair.加入(player(i));
    pair.加入(player(i + 1));
    enemy.加入(bench_support::enemy_monster());
    if (!战斗表().加入战斗(pair, enemy, pair[0].连接ID, 0, "巡逻", 0)) {
      state.SkipWithError("no battle");
      return;
    }
  }
  double seconds = 0;
  for (auto _ : state) {
    // Every round is open again, as the players' playback reports open it.
    state.PauseTiming();
    for (int b = 1; b <= kPlayers / 2; ++b) 战斗表().置待回放(b, false);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPlayers; ++i) 个人自动出手(static_cast<net::ConnectionId>(i + 1));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  for (int i = 0; i < kPlayers; ++i) 文档缓存().remove(自动方法键(first_id() + i));
  battle::set_round_actions({});
  const double submissions = static_cast<double>(state.iterations()) * kPlayers;
  state.SetItemsProcessed(static_cast<std::int64_t>(submissions));
  state.counters["us_per_submission"] = seconds * 1e6 / submissions;
  state.counters["executor_busy_share"] = seconds / static_cast<double>(state.iterations()) / 0.8;
}
BENCHMARK(BM_个人自动出手)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
