// Item grant and the bag list with the largest bag a player carries: ten worn pieces and
// all 125 bag slots taken by equipment of about twenty base fields and three attribute
// groups each (some 45 KB of JSON), one slot a stack with room. Needs the test Memcached
// (GAME_CACHE_PORT); the sends go to a connection no server holds, so they cost nothing.
//
// BM_GrantIntoFullBag   one 获得道具 of a stackable unit: open, place, packets, save.
// BM_BagListOfFullBag   one 初始化背包: open and the FF F5 list of 135 entries.
// BM_ItemBody           the body of one such equipment piece, without the cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "character/document.h"
#include "core/capacity.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/packet_writer.h"
#include "service_bench.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace {

constexpr net::ConnectionId kConnection = 4242;

int character_id() { return -1'300'000'000 - static_cast<int>(getpid() % 100000); }

std::string full_bag() {
  配置表 bag;
  for (int slot = 1; slot <= 10; ++slot) bag.set_object(std::to_string(slot), bench_support::equipment(slot));
  配置表 stack;
  for (const auto& [field, value] : {std::pair{"40", 1201}, {"74", 2}, {"205", 1}, {"206", 1}, {"203", 500},
                                     {"270", 0}, {"207", 500}, {"306", 1}, {"84", 1}}) {
    stack.set_int("//0." + std::string(field), value);
  }
  stack.set_text("//0.1", "回春散");
  bag.set_object("41", stack);
  for (int slot = 42; slot <= 165; ++slot) bag.set_object(std::to_string(slot), bench_support::equipment(slot));
  return bag.dump();
}

// The cache open, the item tables and a session bound to the character; false when the
// services are not configured.
bool prepare(benchmark::State& state) {
  auto s = test_support::services();
  if (!s) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return false;
  }
  文档缓存().open("127.0.0.1", s->cache_port);
  if (!test_support::load_sample_table("道具配置") || !test_support::load_sample_table("叠加配置")) {
    state.SkipWithError("sample/data/道具 does not load");
    return false;
  }
  最大玩家数 = 2000;
  索引表() = 索引类{};
  客户表() = 客户类{};
  客户表().创建();
  账号记录 account{.sid = "b", .账号 = "bench", .权限 = 0, .代理 = ""};
  if (!客户表().客户上线(kConnection, account) || !客户表().置ID(kConnection, character_id())) {
    state.SkipWithError("no session for the character");
    return false;
  }
  return true;
}

std::string bag_key() { return std::to_string(character_id()) + "背包"; }

void BM_GrantIntoFullBag(benchmark::State& state) {
  if (!prepare(state)) {
    for (auto _ : state) {
    }
    return;
  }
  const std::string bag = full_bag();
  for (auto _ : state) {
    state.PauseTiming();
    文档缓存().set(bag_key(), bag);
    state.ResumeTiming();
    if (!获得道具(kConnection, "回春散", 1)) state.SkipWithError("the grant placed nothing");
  }
  state.counters["bag_bytes"] = static_cast<double>(bag.size());
  文档缓存().remove(bag_key());
}
BENCHMARK(BM_GrantIntoFullBag)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BagListOfFullBag(benchmark::State& state) {
  if (!prepare(state)) {
    for (auto _ : state) {
    }
    return;
  }
  文档缓存().set(bag_key(), full_bag());
  for (auto _ : state) 初始化背包(kConnection, character_id());
  文档缓存().remove(bag_key());
}
BENCHMARK(BM_BagListOfFullBag)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ItemBody(benchmark::State& state) {
  const 配置表 item = bench_support::equipment(50);
  封包写入类 writer;
  for (auto _ : state) {
    writer.清空();
    写物品体(writer, item);
    benchmark::DoNotOptimize(writer.取长度());
  }
}
BENCHMARK(BM_ItemBody);

}  // namespace

BENCHMARK_MAIN();
