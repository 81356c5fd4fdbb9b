// Copies of fighter records, as the battle code makes them: a builder appends a copy per
// member, the manager copies both sides when it registers a battle, and the actions copy
// a member out and back at every step. A full side is ten pets of the heaviest kind:
// names and artefact texts, four heavenly books, three battle shouts and every
// sub-record filled.
//
// BM_复制阵容: one copy of the whole side (ten records); BM_复制成员: one record;
// BM_加入阵容: a builder's ten appends from one working record into a cleared side.
// items_per_second counts records copied.
#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>

#include <string>

#include "battle/lineups/member_record.h"

namespace {

阵容成员记录 heavy_member(int i) {
  阵容成员记录 m;
  m.成员ID = 5000 + i;
  m.名字 = "九尾灵狐" + std::to_string(i);
  m.类别 = k类别宠物;
  m.存活 = 1;
  m.属性.气血 = 90000;
  m.属性.最大气血 = 90000;
  m.几率.出法宝 = 30.0f;
  m.喊话表 = boost::json::parse(R"([{"para":501,"msg":"天雷滚滚，万物归寂"},)"
                                R"({"para":502,"msg":"寒冰封界，众生俱静"},)"
                                R"({"para":503,"msg":"烈焰焚天，片甲不留"}])")
                 .as_array();
  for (const char* book : {"修罗术", "云体", "惊雷", "降魔斩"}) {
    m.天书.set_int(std::string("//") + book + ".灵气", 300);
    m.天书.set_int(std::string("//") + book + ".等级", 3);
  }
  m.法宝 = "定海珠";
  m.魂器 = "魂器·锋芒";
  m.zdy时装 = "自定义时装文本";
  return m;
}

阵容列表 full_side() {
  阵容列表 side;
  for (int i = 1; i <= 10; ++i) side.加入(heavy_member(i));
  return side;
}

void BM_复制阵容(benchmark::State& state) {
  const 阵容列表 side = full_side();
  for (auto _ : state) {
    阵容列表 copy = side;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_复制阵容);

void BM_复制成员(benchmark::State& state) {
  const 阵容成员记录 member = heavy_member(1);
  for (auto _ : state) {
    阵容成员记录 copy = member;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_复制成员);

void BM_加入阵容(benchmark::State& state) {
  阵容成员记录 working = heavy_member(1);
  阵容列表 side;
  for (auto _ : state) {
    side.清空();
    for (int i = 1; i <= 10; ++i) {
      working.成员ID = 10000 + i;
      side.加入(working);
    }
    benchmark::DoNotOptimize(side);
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_加入阵容);

}  // namespace

BENCHMARK_MAIN();
