// The battle manager's own work, on a pool of the benchmark's own (its timer thread runs
// on the steady clock; no round timer comes due within a run).
//
// BM_登记与清理: one team battle registered and ended: side 1 five players and their five
// pets, side 2 ten monsters, then the five players cleaned (the last one takes the round
// timer with it). Each registration takes the next index of the rotation, whose record
// still holds the sides of its previous battle (one round of the rotation runs first).
// BM_回合计时重置: with 10000 live battles, one re-arming of a round timer, as every
// client of a battle does when it reports the end of a round (five a round for a team).
// Counter bytes_per_battle: heap bytes the manager holds per live battle of that shape,
// from the allocator's count around registering 10000 of them (sides, connection table
// and round timers); idle_record_bytes: what each of the 10000 records costs unused.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>

#include "battle/battle_manager.h"
#include "battle/round_timer.h"
#include "core/thread_pool.h"

namespace {

阵容成员记录 fighter(std::int32_t kind, std::int32_t id, net::ConnectionId connection) {
  阵容成员记录 m;
  m.连接ID = connection;
  m.成员ID = id;
  m.名字 = "战斗成员" + std::to_string(id);
  m.类别 = kind;
  m.存活 = 1;
  m.属性.气血 = 50000;
  return m;
}

// Side 1 of five players (connections from `first`) with their pets, and ten monsters.
void team_battle(net::ConnectionId first, 阵容列表& own, 阵容列表& enemy) {
  own.清空();
  enemy.清空();
  for (std::int32_t i = 0; i < 5; ++i) {
    own.加入(fighter(k类别玩家, 3000 + i, first + static_cast<net::ConnectionId>(i)));
    own.加入(fighter(k类别宠物, 7000 + i, 0));
  }
  for (std::int32_t i = 1; i <= 10; ++i) enemy.加入(fighter(k类别怪物, 10000 + i, 0));
}

class OwnPool {
 public:
  OwnPool() {
    pool.启动计时线程();
    battle::use_timer_pool(&pool);
  }
  ~OwnPool() {
    battle::use_timer_pool(nullptr);
    pool.清空计时();
    pool.停止计时线程();
  }
  core::线程池类 pool;
};

void BM_登记与清理(benchmark::State& state) {
  OwnPool timers;
  战斗表() = 战斗类{};
  战斗表().创建();
  阵容列表 own, enemy;
  team_battle(1, own, enemy);
  // One round of the rotation first: what is measured is the steady state, every record
  // holding the sides of its previous battle.
  for (std::int32_t i = 0; i < 战斗类::k记录数; ++i) {
    战斗表().加入战斗(own, enemy, 1, 0, "巡逻", 50);
    for (net::ConnectionId c = 1; c <= 5; ++c) 战斗表().清理战斗(c);
  }
  for (auto _ : state) {
    战斗表().加入战斗(own, enemy, 1, 0, "巡逻", 50);
    for (net::ConnectionId c = 1; c <= 5; ++c) 战斗表().清理战斗(c);
  }
  state.SetItemsProcessed(state.iterations());
  战斗表() = 战斗类{};
}
BENCHMARK(BM_登记与清理);

void BM_回合计时重置(benchmark::State& state) {
  OwnPool timers;
  战斗表() = 战斗类{};
  战斗表().创建();
  阵容列表 own, enemy;
  const std::size_t before = mallinfo2().uordblks;
  for (std::int32_t i = 0; i < 战斗类::k记录数; ++i) {
    team_battle(1 + static_cast<net::ConnectionId>(i) * 5, own, enemy);
    战斗表().加入战斗(own, enemy, own[0].连接ID, 0, "巡逻", 50);
  }
  own.清空();
  enemy.清空();
  const std::size_t after = mallinfo2().uordblks;
  std::int32_t index = 0;
  for (auto _ : state) {
    加入全体计时(index % 战斗类::k记录数 + 1);
    ++index;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes_per_battle"] =
      static_cast<double>(after - before) / static_cast<double>(战斗类::k记录数);
  state.counters["idle_record_bytes"] = static_cast<double>(sizeof(战斗记录));
  战斗表() = 战斗类{};
}
BENCHMARK(BM_回合计时重置);

}  // namespace

BENCHMARK_MAIN();
