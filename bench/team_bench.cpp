// The team lists of a team of five against the real Memcached, as every level gain and
// every change of equipment of a member sends them: 队伍_更新队伍 reads the five members'
// documents (of a played size), builds both lists and sends them to each member. The
// sessions are bound in the client table; their packets go nowhere (no TCP server runs).
// Needs the test Memcached (GAME_CACHE_PORT).
//
// Argument 2 is the routine as it is; argument 1 only its read of the five documents (one
// multi-get, 取多个角色); argument 0 the same read one 取角色 each, for what the single
// request saves.
//
// Counters: cache_keys_read is what one update asks of Memcached (keys read, from the
// server's statistics around one call; a multi-get of five counts five); items_per_second
// = updates per second on one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/document.h"
#include "core/log.h"
#include "session/client_table.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "support/client_table_reset.h"
#include "support/services.h"

#include "cache_stats.h"

namespace {

constexpr int kMembers = 5;

int character_id(int n) { return -1'320'000'000 - static_cast<int>(getpid() % 100000) * 8 - n; }
net::ConnectionId connection(int n) { return static_cast<net::ConnectionId>(21 + n); }

std::string character_document(int n) {
  角色文档 d;
  d.set_int("ID", character_id(n));
  d.set_text("名字", "队" + std::to_string(n));
  d.set_int("等级", 80 + n);
  d.set_int("门派", 1 + n);
  d.set_int("头像", 6001);
  d.set_int("套装", 777);
  d.set_int("武器", 88);
  d.set_text("帮派名称", "青云");
  for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  return d.dump();
}

void BM_队伍_更新队伍(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  core::set_standard_output_echo(false);
  test_support::fresh_client_table();
  std::int32_t number = 0;
  for (int n = 0; n < kMembers; ++n) {
    if (!文档缓存().set(角色文档键(character_id(n)), character_document(n))) {
      state.SkipWithError("the documents could not be cached");
      return;
    }
    账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(n), .权限 = 0, .代理 = ""};
    客户表().客户上线(connection(n), account);
    客户表().置ID(connection(n), character_id(n));
    if (n == 0) {
      队伍表().创建队伍(connection(n), character_id(n), number);
    } else {
      队伍表().增加队员(number, connection(n), character_id(n));
    }
  }
  const std::int64_t variant = state.range(0);
  std::vector<std::int32_t> ids;
  for (int n = 0; n < kMembers; ++n) ids.push_back(character_id(n));
  auto update = [&] {
    if (variant == 2) {
      队伍_更新队伍(connection(0));
    } else if (variant == 1) {
      benchmark::DoNotOptimize(取多个角色(ids));
    } else {
      for (std::int32_t id : ids) benchmark::DoNotOptimize(取角色(id));
    }
  };
  const int port = std::stoi(std::string(s->cache_port));
  if (const auto keys = bench_support::keys_read(port, update)) {
    state.counters["cache_keys_read"] = static_cast<double>(*keys);
  }
  for (auto _ : state) update();
  for (int n = 0; n < kMembers; ++n) 文档缓存().remove(角色文档键(character_id(n)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_队伍_更新队伍)->Arg(2)->Arg(1)->Arg(0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
