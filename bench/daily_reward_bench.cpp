// One daily reward on the sample's "刷道" row against the real Memcached, as a grinding
// round pays every member of the team through it: experience, 道行 (with the double
// path), potential, coins, points, ingots, draws, a random demon stone and an item, each
// through its grant routine, so about a dozen document round trips and two bag writes.
// Each iteration starts from the same stored character and empty bag (restored with the
// timer paused); every chance is 100 % or 50 % as the sample sets them. The session is
// bound in the client table; its packets go nowhere (no TCP server runs). Needs the test
// Memcached (GAME_CACHE_PORT).
//
// items_per_second = reader calls per second on one thread (the logic executor runs
// them one at a time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "character/daily_reward.h"
#include "character/document.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/log.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace {

using test_support::sample_file;

constexpr net::ConnectionId kConnection = 7;

int character_id() { return -1'320'000'000 - static_cast<int>(getpid() % 100000); }

std::string character_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "日" + std::to_string(id));
  d.set_int("等级", 90);
  d.set_int("双倍开关", 1);
  d.set_int("双倍点", 50);
  for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  return d.dump();
}

bool restore() {
  return 文档缓存().set(角色文档键(character_id()), character_document(character_id())) &&
         文档缓存().set(std::to_string(character_id()) + "背包", "{}");
}

void BM_读给日常奖励_刷道(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  // The stone table is read from the run directory; ingot anomalies would be written
  // there too, so it is a scratch folder.
  test_support::TempDir run_dir;
  run_dir.write("data/道具/妖石属性.json", sample_file("data/道具/妖石属性.json"));
  core::set_run_directory(run_dir.path());
  for (const char* table : {"道具配置", "叠加配置", "日常怪物奖励"}) {
    if (!test_support::load_sample_table(table)) {
      state.SkipWithError("a sample table did not load");
      return;
    }
  }
  core::set_standard_output_echo(false);
  test_support::fresh_client_table();
  账号记录 account{.sid = "b", .账号 = "bench", .权限 = 0, .代理 = ""};
  客户表().客户上线(kConnection, account);
  客户表().置ID(kConnection, character_id());
  if (!restore()) {
    state.SkipWithError("the documents could not be cached");
    return;
  }
  const core::TableSnapshot table = core::取数据表("日常怪物奖励");
  // Calls 3 s apart: ingot grants closer together would each append an anomaly record,
  // which a round paying a team does not.
  core::clock::fix(core::clock::now());
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    core::clock::advance(std::chrono::seconds(3));
    state.ResumeTiming();
    读给日常奖励(kConnection, *table, "刷道", 2, true);
  }
  core::clock::release();
  文档缓存().remove(角色文档键(character_id()));
  文档缓存().remove(std::to_string(character_id()) + "背包");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_读给日常奖励_刷道)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
