// The line-up packet of a battle start (快速_组合阵容), as every starter writes it for both
// sides: ten monsters (the enemy side, no document read) and ten players (the own side,
// each player's document read from the real Memcached for its 元婴 look). Every fighter
// carries two heavenly books, so the marks are drawn too. Needs the test Memcached
// (GAME_CACHE_PORT).
//
// Argument 0: ten monsters; 1: ten players. Counters: documents_read is the number of
// documents one call asks of Memcached (its own get count around one call; the players'
// come in one request); items_per_second = line-ups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "battle/start_packets.h"
#include "cache_stats.h"
#include "character/document.h"
#include "core/log.h"
#include "support/services.h"

namespace {

int first_id() { return -1'320'000'000 - static_cast<int>(getpid() % 100000) * 10; }

std::string player_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "阵" + std::to_string(id));
  d.set_int("等级", 120);
  d.set_int("元婴状态", id % 2);
  for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  return d.dump();
}

阵容列表 side(bool players) {
  阵容列表 s;
  for (int i = 0; i < 10; ++i) {
    阵容成员记录 m;
    m.成员ID = players ? first_id() + i : 10001 + i;
    m.类别 = players ? k类别玩家 : k类别怪物;
    m.连接ID = players ? static_cast<net::ConnectionId>(i + 1) : 0;
    m.名字 = players ? "剑侠客" + std::to_string(i) : "山魈" + std::to_string(i);
    m.站位 = i + 1;
    m.头像 = 6001 + i % 5;
    m.存活 = 1;
    m.属性.气血 = m.属性.最大气血 = 90000;
    m.属性.法力 = m.属性.最大法力 = 30000;
    m.附灵 = players ? 2 : 0;
    m.zdy时装 = players ? "自定义时装文本" : "";
    m.天书 = 配置表::from_text(R"({"修罗术":{"灵气":300},"惊雷":{"灵气":200}})");
    s.加入(m);
  }
  return s;
}

void BM_组合阵容(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  core::set_standard_output_echo(false);
  const bool players = state.range(0) != 0;
  for (int i = 0; players && i < 10; ++i) 文档缓存().set(角色文档键(first_id() + i), player_document(first_id() + i));
  const 阵容列表 lineup = side(players);
  const int port = std::stoi(std::string(s->cache_port));
  {
    const auto before = bench_support::cache_stats(port);
    发送缓冲 buffer;
    快速_组合阵容(buffer, lineup, players ? 0 : 1);
    const auto after = bench_support::cache_stats(port);
    if (before && after) {
      state.counters["documents_read"] = static_cast<double>(bench_support::stat_of(*after, "cmd_get") -
                                                          bench_support::stat_of(*before, "cmd_get"));
    }
  }
  for (auto _ : state) {
    发送缓冲 buffer;
    快速_组合阵容(buffer, lineup, players ? 0 : 1);
    benchmark::DoNotOptimize(buffer);
  }
  for (int i = 0; players && i < 10; ++i) 文档缓存().remove(角色文档键(first_id() + i));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_组合阵容)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
