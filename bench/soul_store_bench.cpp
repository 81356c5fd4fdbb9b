// Decomposing soul-slot items (53 05) with the fullest bag a player carries: ten worn
// pieces and all 125 bag slots taken by equipment of a played size, the hundred store
// positions by soul-slot items. The request names as many ids as its one-byte text holds,
// then empty elements up to the 198 the handler takes. Needs the test Memcached
// (GAME_CACHE_PORT); the sends go to a connection no server holds, so they cost nothing.
//
// BM_DecomposeFromFullBag   one 分解魂窍: the list, one walk of the store, save, dust.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "character/document.h"
#include "items/souls/dust_shop.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "service_bench.h"

namespace {

constexpr net::ConnectionId kConnection = 4243;

int character_id() { return -1'310'000'000 - static_cast<int>(getpid() % 100000); }

配置表 soul(int position) {
  配置表 item;
  item.set_text("//0.1", "太阴之气");
  for (const auto& [field, value] : {std::pair{"74", 31},
                                     {"202", position},
                                     {"40", 2138},
                                     {"306", position - 5400},
                                     {"84", position - 5400},
                                     {"203", 1},
                                     {"270", 1}}) {
    item.set_int("//0." + std::string(field), value);
  }
  item.set_text("//0.209", "金色");
  item.set_int("//2.3", 100);
  item.set_int("//2.8", 300);
  return item;
}

std::string full_bag() {
  配置表 bag;
  for (int slot = 1; slot <= 10; ++slot) bag.set_object(std::to_string(slot), bench_support::equipment(slot));
  for (int slot = 41; slot <= 165; ++slot) bag.set_object(std::to_string(slot), bench_support::equipment(slot));
  for (int slot = 5401; slot <= 5500; ++slot) bag.set_object(std::to_string(slot), soul(slot));
  return bag.dump();
}

// The ids 1, 2, ... while they fit a one-byte text, then empty elements up to 198.
std::string id_list() {
  std::string list;
  int elements = 0;
  for (int id = 1; elements < 198; ++id) {
    const std::string next = (elements ? "|" : "") + std::to_string(id);
    if (list.size() + next.size() + static_cast<std::size_t>(198 - elements - 1) > 255) break;
    list += next;
    ++elements;
  }
  for (; elements < 198; ++elements) list += "|";
  return list;
}

// The session and the character's document, which the dust is added to.
bool prepare(benchmark::State& state) {
  if (!bench_support::open_session(state, kConnection, character_id())) return false;
  角色文档 document;
  document.set_int("ID", character_id());
  document.set_text("名字", "bench");
  文档缓存().set(std::to_string(character_id()) + "角色", document.dump());
  return true;
}

void BM_DecomposeFromFullBag(benchmark::State& state) {
  if (!prepare(state)) {
    for (auto _ : state) {
    }
    return;
  }
  const std::string bag = full_bag();
  const std::string bag_key = std::to_string(character_id()) + "背包";
  封包写入类 request;
  request.写文本("");
  request.写文本(id_list());
  const 字节集 body = request.取字节集();
  for (auto _ : state) {
    state.PauseTiming();
    文档缓存().set(bag_key, bag);
    封包读取类 reader(body);
    state.ResumeTiming();
    分解魂窍(kConnection, reader);
  }
  state.counters["bag_bytes"] = static_cast<double>(bag.size());
  文档缓存().remove(bag_key);
  文档缓存().remove(std::to_string(character_id()) + "角色");
}
BENCHMARK(BM_DecomposeFromFullBag)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
