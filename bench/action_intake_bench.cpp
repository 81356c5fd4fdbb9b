// The action intake and the round resolution, as the logic executor runs them; sessions
// are bound in the client table and their packets go nowhere (no TCP server runs). Needs
// the test Memcached (GAME_CACHE_PORT): every acknowledged action is kept there as the
// actor's automatic action.
//
// BM_出手: one action of a player of a team of two (acknowledged, stored as its automatic
// action; the round stays open, its mate has not acted). BM_回合: one round of ten
// players against ten monsters resolved with the test's stand-in for the round actions
// (every fighter has acted; the script goes to side 1 and nowhere else). BM_强制出手: the
// same battle when nobody has acted and the round timer runs out.
// Counters: cache_round_trips is what one call asks of Memcached (gets plus stores, from
// its own statistics around one call); items_per_second = calls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "battle/action_intake.h"
#include "battle/auto_battle.h"
#include "battle/battle_manager.h"
#include "battle/round_double.h"
#include "battle/round_resolution.h"
#include "battle/round_timer.h"
#include "cache_stats.h"
#include "character/document.h"
#include "core/log.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/services.h"

namespace {

int first_id() { return -1'330'000'000 - static_cast<int>(getpid() % 100000) * 20; }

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

// count players bound to connections 1.., against count monsters, registered as battle 1.
阵容列表 players(int count) {
  test_support::fresh_client_table();
  战斗表() = 战斗类{};
  战斗表().创建();
  阵容列表 side;
  for (int i = 0; i < count; ++i) {
    const auto connection = static_cast<net::ConnectionId>(i + 1);
    账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(i), .权限 = 0, .代理 = ""};
    客户表().客户上线(connection, account);
    客户表().置ID(connection, first_id() + i);
    阵容成员记录 m;
    m.连接ID = connection;
    m.成员ID = first_id() + i;
    m.名字 = "剑侠客" + std::to_string(i);
    m.类别 = k类别玩家;
    m.存活 = 1;
    m.属性.速度 = 100 + i;
    side.加入(m);
  }
  return side;
}

阵容列表 monsters(int count) {
  阵容列表 side;
  for (int i = 1; i <= count; ++i) {
    阵容成员记录 m;
    m.成员ID = 10000 + i;
    m.名字 = "山魈";
    m.类别 = k类别怪物;
    m.存活 = 1;
    m.属性.速度 = 50 + i;
    side.加入(m);
  }
  return side;
}

// Counts what one call asks of Memcached into the state's cache_round_trips.
template <typename F>
void count_round_trips(benchmark::State& state, int port, F&& call) {
  const auto before = bench_support::cache_stats(port);
  call();
  const auto after = bench_support::cache_stats(port);
  if (before && after) {
    state.counters["cache_round_trips"] =
        static_cast<double>(bench_support::round_trips(*after) - bench_support::round_trips(*before));
  }
}

void BM_出手(benchmark::State& state) {
  int port = 0;
  if (!services_up(state, port)) return;
  if (!战斗表().加入战斗(players(2), monsters(1), 1, 0, "巡逻", 0)) {
    state.SkipWithError("no battle");
    return;
  }
  出手数据 action;
  action.出手ID = first_id();
  action.目标ID = 10001;
  action.动作 = k动作法术;
  action.技能 = 15;
  count_round_trips(state, port, [&] { 出手(1, action); });
  for (auto _ : state) 出手(1, action);
  文档缓存().remove(自动方法键(first_id()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_出手)->UseRealTime();

void BM_回合(benchmark::State& state) {
  int port = 0;
  if (!services_up(state, port)) return;
  battle::set_round_actions([] { return std::make_unique<battle_test::ScriptedRound>(); });
  if (!战斗表().加入战斗(players(10), monsters(10), 1, 0, "巡逻", 0)) {
    state.SkipWithError("no battle");
    return;
  }
  auto all_acted = [] {
    战斗记录 record;
    战斗表().取出成员组(1, record);
    for (int s : {1, 2}) {
      for (阵容成员记录& m : record.阵营(s)) {
        m.动作类型 = k动作物理;
        m.目标ID = s == 1 ? 10001 : m.成员ID;
        m.待出手 = 1;
      }
    }
    战斗表().取出成员组(1, record);
  };
  all_acted();
  count_round_trips(state, port, [] { 组合出手动作(1); });
  for (auto _ : state) {
    state.PauseTiming();
    all_acted();
    state.ResumeTiming();
    组合出手动作(1);
  }
  battle::set_round_actions({});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_回合)->UseRealTime();

// BM_强制出手: the round timer runs out on ten players against ten monsters and nobody
// has acted: every player's auto battle switched on (its panel field sent), every
// fighter given its action (the players their automatic action, the monsters their
// choice), and the round resolved with the stand-in.
void BM_强制出手(benchmark::State& state) {
  int port = 0;
  if (!services_up(state, port)) return;
  battle::set_round_actions([] { return std::make_unique<battle_test::ScriptedRound>(); });
  阵容列表 enemy = monsters(10);
  for (阵容成员记录& m : enemy) {
    m.门派 = 1 + m.成员ID % 5;
    m.等级 = 60;
    m.站位 = 1 + (m.成员ID - 10001) % 5;
  }
  if (!战斗表().加入战斗(players(10), enemy, 1, 0, "巡逻", 0)) {
    state.SkipWithError("no battle");
    return;
  }
  count_round_trips(state, port, [] { 全体自动出手(1); });
  for (auto _ : state) {
    // The playback reported: the next expiry forces a new round.
    state.PauseTiming();
    战斗表().置待回放(1, false);
    state.ResumeTiming();
    全体自动出手(1);
  }
  battle::set_round_actions({});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_强制出手)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
