// One balance grant against the real Memcached, as battle settlement pays every member of
// a team through them: read the character document, change one balance, write it back,
// build the packets. The session is bound in the client table; its packets go nowhere
// (no TCP server runs), so what is measured is the document round trip and the packet
// building. Needs the test Memcached (GAME_CACHE_PORT).
//
// items_per_second = grants per second on one thread (the logic executor runs them one
// at a time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "character/document.h"
#include "character/grants.h"
#include "core/clock.h"
#include "core/log.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/services.h"

namespace {

constexpr net::ConnectionId kConnection = 7;

int character_id() { return -1'300'000'000 + static_cast<int>(getpid() % 100000); }

// About the size of a played character: a few hundred numbers, a name, titles.
std::string character_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "奖" + std::to_string(id));
  d.set_int("等级", 90);
  for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  配置表 titles;
  titles.set_text("无显示", "");
  titles.set_text("帮派", "某帮帮众");
  d.set_object("所有称谓", titles);
  return d.dump();
}

bool set_up(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return false;
  }
  core::set_standard_output_echo(false);
  test_support::fresh_client_table();
  账号记录 account{.sid = "b", .账号 = "bench", .权限 = 0, .代理 = ""};
  客户表().客户上线(kConnection, account);
  客户表().置ID(kConnection, character_id());
  if (!文档缓存().set(角色文档键(character_id()), character_document(character_id()))) {
    state.SkipWithError("the document could not be cached");
    return false;
  }
  return true;
}

void tear_down(benchmark::State& state) {
  文档缓存().remove(角色文档键(character_id()));
  state.SetItemsProcessed(state.iterations());
}

// A single-field panel update.
void BM_获得游戏币(benchmark::State& state) {
  if (!set_up(state)) return;
  for (auto _ : state) 获得游戏币(kConnection, 1);
  tear_down(state);
}
BENCHMARK(BM_获得游戏币)->UseRealTime();

// The whole panel and the ingot time stamp. The clock moves 3 s a grant: grants closer
// together would each append an anomaly record, which a settlement paying a team does not.
void BM_获得金元宝(benchmark::State& state) {
  if (!set_up(state)) return;
  core::clock::fix(core::clock::now());
  for (auto _ : state) {
    core::clock::advance(std::chrono::seconds(3));
    获得金元宝(kConnection, 1, "bench");
  }
  core::clock::release();
  tear_down(state);
}
BENCHMARK(BM_获得金元宝)->UseRealTime();

// The whole panel and a points log line.
void BM_获得积分(benchmark::State& state) {
  if (!set_up(state)) return;
  for (auto _ : state) 获得积分(kConnection, 1, "bench");
  tear_down(state);
}
BENCHMARK(BM_获得积分)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
