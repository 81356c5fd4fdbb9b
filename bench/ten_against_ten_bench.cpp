// One round of a practice battle of ten players against ten players, as the logic
// executor runs it once every fighter's client has sent its action: the twenty actions
// through the intake (each acknowledged, kept as the actor's automatic action, and the
// side told the player is done), the last of them completing the round, which the
// server's own round actions then resolve (twenty physical attacks: targets, rolls,
// damage, the animations) and whose script is sent to each side. The sessions are bound
// in the client table and their packets go nowhere (no TCP server runs). Needs the test
// Memcached (GAME_CACHE_PORT). The worker pool runs, as in the server: the automatic
// actions are written behind by it. BM_十对十回合_写入在内 runs without it, so each of
// the twenty writes is made inside the round, as the intake made them before.
//
// BM_十对十回合/N: with N other players online on the fighters' map beside the twenty: a
// round must cost the same whatever the number of players online.
// Counters: cache_round_trips is what one round makes Memcached do, in the round or behind
// it (from its statistics around one round); items_per_second = rounds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "battle/action_intake.h"
#include "battle/auto_battle.h"
#include "battle/battle_manager.h"
#include "cache_stats.h"
#include "character/document.h"
#include "core/thread_pool.h"
#include "core/log.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "pets/auto_battle.h"
#include "support/services.h"

namespace {

constexpr std::int32_t kMap = 1000;

int first_id() { return -1'340'000'000 - static_cast<int>(getpid() % 100000) * 40; }

bool services_up(benchmark::State& state, int& port) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return false;
  }
  port = std::stoi(std::string(s->cache_port));
  core::set_standard_output_echo(false);
  return true;
}

// A player online on the map, on connection `connection` with character `id`.
void online(net::ConnectionId connection, std::int32_t id) {
  账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(connection), .权限 = 0, .代理 = ""};
  客户表().客户上线(connection, account);
  客户表().置ID(connection, id);
  坐标记录 place{kMap, 50, 50, 1};
  坐标记录 target;
  客户表().置坐标(connection, place, target, false);
}

// Ten players on connections first.., sturdy enough that nobody falls in the run.
阵容列表 side(net::ConnectionId first, std::int32_t first_character) {
  阵容列表 players;
  for (int i = 0; i < 10; ++i) {
    const auto connection = static_cast<net::ConnectionId>(first + i);
    online(connection, first_character + i);
    阵容成员记录 m;
    m.连接ID = connection;
    m.成员ID = first_character + i;
    m.名字 = "剑侠客" + std::to_string(first + i);
    m.类别 = k类别玩家;
    m.存活 = 1;
    m.站位 = 1 + i;
    m.属性.气血 = m.属性.最大气血 = 2'000'000'000;
    m.属性.法力 = m.属性.最大法力 = 30000;
    m.属性.物伤 = 300;
    m.属性.防御 = 100;
    m.属性.速度 = 100 + i;
    players.加入(m);
  }
  return players;
}

void run_rounds(benchmark::State& state, bool pool) {
  int port = 0;
  if (!services_up(state, port)) return;
  if (pool && !core::线程池().创建(2, 2)) {
    state.SkipWithError("no worker pool");
    return;
  }
  const auto others = static_cast<int>(state.range(0));
  test_support::fresh_client_table(20 + others + 1);
  战斗表() = 战斗类{};
  战斗表().创建();
  const 阵容列表 one = side(1, first_id());
  const 阵容列表 two = side(11, first_id() + 10);
  for (int i = 0; i < others; ++i) online(static_cast<net::ConnectionId>(21 + i), first_id() + 20 + i);
  if (!战斗表().加入战斗(one, two, 1, 11, "切磋", 0)) {
    state.SkipWithError("no battle");
    return;
  }
  // Each player attacks the one facing it on the other side.
  auto round = [&] {
    for (int i = 0; i < 20; ++i) {
      出手数据 action;
      action.出手ID = first_id() + i;
      action.目标ID = first_id() + (i + 10) % 20;
      action.动作 = k动作物理;
      出手(static_cast<net::ConnectionId>(i + 1), action);
    }
    // The playback reported: the next round is open.
    战斗表().置待回放(战斗表().取索引(1), false);
  };
  round();
  等待自动方法写完();
  const auto before = bench_support::cache_stats(port);
  round();
  等待自动方法写完();
  const auto after = bench_support::cache_stats(port);
  if (before && after) {
    state.counters["cache_round_trips"] =
        static_cast<double>(bench_support::round_trips(*after) - bench_support::round_trips(*before));
  }
  for (auto _ : state) round();
  等待自动方法写完();
  if (pool) core::线程池().停止(1);
  for (int i = 0; i < 20; ++i) 文档缓存().remove(自动方法键(first_id() + i));
  state.SetItemsProcessed(state.iterations());
}

void BM_十对十回合(benchmark::State& state) { run_rounds(state, true); }
BENCHMARK(BM_十对十回合)->Arg(0)->Arg(2000)->UseRealTime();

void BM_十对十回合_写入在内(benchmark::State& state) { run_rounds(state, false); }
BENCHMARK(BM_十对十回合_写入在内)->Arg(0)->Arg(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
