// Equipment generation for a character in the game, against the test Memcached: the bag
// opens from the cache, the piece is made from 装备配置, the white table and the blue
// ranges, and the bag is saved and the batch sent (to a connection no server holds).
//
// BM_获得装备/<rows>     one whole grant of a random level-80 piece: open, place, save, send.
// BM_百件一次/<rows>     100 pieces placed on one bag view in one request, saved and sent
//                       once; items_per_second counts pieces.
// <rows> is the size of 装备配置: the sample's own rows, or the sample padded with
// thousands of pieces of other levels. A grant that walked the table or parsed a file
// would slow with the padding; the white tables are read through the file's stamp.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/capacity.h"
#include "core/config.h"
#include "core/log.h"
#include "items/generation/equipment.h"
#include "items/generation/equipment_templates.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace {

constexpr net::ConnectionId kConnection = 4343;

int character_id() { return -1'300'500'000 - static_cast<int>(getpid() % 100000); }
std::string bag_key() { return std::to_string(character_id()) + "背包"; }

// The sample's templates and ranges, 装备配置 padded to the row count asked.
bool load_tables(benchmark::State& state, int rows) {
  for (const char* table : {"装备配置", "武器", "帽子", "衣服", "鞋子"}) {
    if (!test_support::load_sample_table(table)) {
      state.SkipWithError("sample/data/装备 does not load");
      return false;
    }
  }
  配置表 templates = *core::取数据表("装备配置");
  for (int i = static_cast<int>(templates.size()); i < rows; ++i) {
    配置表 row;
    row.set_int("level", 200 + i % 50);
    row.set_int("icon", 9000 + i);
    row.set_text("phase", "金");
    row.set_text("index", "武器");
    row.set_text("unit", "把");
    templates.set_object("填充" + std::to_string(i), row);
  }
  test_support::set_table("装备配置", templates.dump());
  // The index of the new snapshot is built here, once, as the first grant after a load
  // would build it.
  取装备模板();
  return true;
}

bool prepare(benchmark::State& state) {
  auto s = test_support::services();
  if (!s) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return false;
  }
  文档缓存().open("127.0.0.1", s->cache_port);
  core::set_standard_output_echo(false);
  core::set_run_directory(test_support::source_dir() + "/sample");
  if (!load_tables(state, static_cast<int>(state.range(0)))) return false;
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

void BM_获得装备(benchmark::State& state) {
  if (!prepare(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    文档缓存().set(bag_key(), "{}");
    state.ResumeTiming();
    if (!获得装备(kConnection, "", 80)) state.SkipWithError("the grant placed nothing");
  }
  state.SetItemsProcessed(state.iterations());
  文档缓存().remove(bag_key());
}
BENCHMARK(BM_获得装备)->Arg(33)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_百件一次(benchmark::State& state) {
  if (!prepare(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    文档缓存().set(bag_key(), "{}");
    state.ResumeTiming();
    背包类 背包;
    if (!背包.打开背包(character_id())) state.SkipWithError("no bag");
    发送缓冲 批;
    for (int i = 0; i < 100; ++i) {
      std::string 名字;
      if (!放置装备(背包, 批, 名字, 80)) state.SkipWithError("a piece was not placed");
    }
    背包.保存();
    服务_Send_快速(kConnection, 批);
  }
  state.SetItemsProcessed(state.iterations() * 100);
  文档缓存().remove(bag_key());
}
BENCHMARK(BM_百件一次)->Arg(33)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
