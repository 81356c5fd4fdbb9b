// The round actions on a battle of twenty fighters (ten players with full records against
// ten monsters), as 组合出手动作 runs them on the logic executor. Nothing is sent and no
// document is read: the animations go into the round's buffers.
//
// BM_出手循环: the action loop of one round, every fighter pending: the record copied into
// the object, then 正在出手 until it answers false (the choice by speed, a copy of each
// actor, its action: a defence frame for half of them, the others' actions as they stand).
// items_per_second counts actions.
//
// BM_物理回合: a round in which all twenty attack (physical), as every battle of the
// server shares the logic executor: targets, rolls, dodges, shields, damage and the
// animations of each strike. Nobody falls (the fighters' 气血 outlasts the loop).
// items_per_second counts rounds.
//
// BM_法术十目标: one spell strike of four hits (番天印) by a player on all ten monsters:
// the rolls, the skill animation of ten, and each target's defences, damage and bars.
// Nobody falls. items_per_second counts strikes.
#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>

#include <string>

#include "battle/actions/action_class.h"
#include "battle/battle_manager.h"
#include "core/console_model.h"
#include "core/log.h"

namespace {

阵容成员记录 heavy_fighter(std::int32_t id, std::int32_t kind, std::int32_t speed) {
  阵容成员记录 m;
  m.成员ID = id;
  m.名字 = "九尾灵狐" + std::to_string(id);
  m.类别 = kind;
  m.存活 = 1;
  m.属性.气血 = m.属性.最大气血 = 90000;
  m.属性.法力 = m.属性.最大法力 = 30000;
  m.属性.速度 = speed;
  m.喊话表 = boost::json::parse(R"([{"para":501,"msg":"天雷滚滚，万物归寂"},{"para":502,"msg":"寒冰封界"}])").as_array();
  for (const char* book : {"修罗术", "云体", "惊雷", "降魔斩"}) m.天书.set_int(std::string("//") + book + ".灵气", 300);
  m.法宝 = "定海珠";
  m.魂器 = "魂器·锋芒";
  m.动作类型 = id % 2 == 0 ? 1 : 2;
  m.目标ID = 10001;
  m.待出手 = 1;
  return m;
}

战斗记录 twenty() {
  战斗记录 r;
  r.回合 = 1;
  for (std::int32_t i = 1; i <= 10; ++i) r.阵营1.加入(heavy_fighter(1000 + i, k类别玩家, 100 + i));
  for (std::int32_t i = 1; i <= 10; ++i) r.阵营2.加入(heavy_fighter(10000 + i, k类别怪物, 95 + i));
  return r;
}

// One round's action loop on a copy of the record; the number of actions played.
std::int64_t play_round(const 战斗记录& record) {
  战斗动作类 round(record);
  std::int64_t actions = 0;
  for (;;) {
    发送缓冲 both, one, two;
    if (!round.正在出手(both, one, two)) return actions;
    benchmark::DoNotOptimize(both);
    ++actions;
  }
}

void BM_出手循环(benchmark::State& state) {
  core::set_standard_output_echo(false);
  const 战斗记录 record = twenty();
  std::int64_t actions = 0;
  for (auto _ : state) actions += play_round(record);
  state.SetItemsProcessed(actions);
}
BENCHMARK(BM_出手循环);

void BM_物理回合(benchmark::State& state) {
  core::set_standard_output_echo(false);
  战斗记录 record = twenty();
  for (const std::int32_t side : {1, 2}) {
    for (阵容成员记录& m : record.阵营(side)) {
      m.动作类型 = 2;
      m.属性.物伤 = 3000;
      m.属性.防御 = 1000;
      m.几率.物理连击率 = 20;
      m.几率.物理连击次 = 3;
      m.几率.物理必杀率 = 10;
      m.几率.躲避率 = 10;
      m.目标ID = side == 1 ? 10001 + m.成员ID % 10 : 1001 + m.成员ID % 10;
    }
  }
  std::int64_t rounds = 0;
  for (auto _ : state) {
    play_round(record);
    ++rounds;
  }
  state.SetItemsProcessed(rounds);
}
BENCHMARK(BM_物理回合);

class 法术回合 : public 战斗动作类 {
 public:
  using 战斗动作类::战斗动作类;
  using 战斗动作类::法术家族;
  using 战斗动作类::法术记录;
  using 战斗动作类::法术选目标;
  using 战斗动作类::施放法术;
};

void BM_法术十目标(benchmark::State& state) {
  core::set_standard_output_echo(false);
  core::ConsoleModel::instance().set_setting("番天印连击次数", 4);
  战斗记录 record = twenty();
  阵容成员记录& caster = record.阵营1[0];
  caster.天书 = 配置表();
  caster.法宝 = "番天印";
  caster.几率.出法宝 = 100;
  caster.属性.法伤 = 3000;
  caster.动作类型 = 3;
  for (阵容成员记录& m : record.阵营2) m.属性.防御 = 1000;
  std::int64_t strikes = 0;
  for (auto _ : state) {
    法术回合 round(record);
    阵容成员记录 actor = round.取成员(caster.成员ID, 1);
    法术回合::法术记录 spell;
    spell.技能 = 12;
    spell.家族 = 法术回合::法术家族::法术攻击;
    spell.目标数 = 10;
    spell.等级 = 120;
    spell.耗蓝 = 30;
    发送缓冲 both, one, two;
    if (round.法术选目标(actor, spell)) round.施放法术(both, one, two, actor, spell);
    benchmark::DoNotOptimize(both);
    ++strikes;
  }
  state.SetItemsProcessed(strikes);
}
BENCHMARK(BM_法术十目标);

}  // namespace

BENCHMARK_MAIN();
