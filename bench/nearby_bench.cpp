// The team window's nearby lists (F908 20012, 队伍_查询周围) with 2000 characters in the
// game on one map, against the real Memcached. The sessions are bound in the client
// table; the answer goes nowhere (no TCP server runs). Needs the test Memcached
// (GAME_CACHE_PORT).
//
// Argument: how many of the 2000 stand within reach of the asker (the rest stand beyond
// 100 on the same map); the players list ("around_player") is asked.
//
// Counters: cache_keys_read is what one request asks of Memcached (documents read, from
// the server's statistics around one call); items_per_second = requests per second on
// one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "character/document.h"
#include "core/log.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "social/teams/nearby.h"
#include "support/client_table_reset.h"
#include "support/services.h"

#include "cache_stats.h"

namespace {

constexpr int kOnline = 2000;
constexpr std::int32_t kMap = 5000;

int character_id(int n) { return -1'400'000'000 - static_cast<int>(getpid() % 10000) * kOnline - n; }
net::ConnectionId connection(int n) { return static_cast<net::ConnectionId>(31 + n); }

void BM_队伍_查询周围(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  core::set_standard_output_echo(false);
  test_support::fresh_client_table();
  const auto within = static_cast<int>(state.range(0));
  for (int n = 0; n < kOnline; ++n) {
    角色文档 d;
    d.set_int("ID", character_id(n));
    d.set_text("名字", "近" + std::to_string(n));
    d.set_int("等级", 60);
    d.set_int("头像", 6001);
    for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
    if (!文档缓存().set(角色文档键(character_id(n)), d.dump())) {
      state.SkipWithError("the documents could not be cached");
      return;
    }
    账号记录 account{.sid = "b", .账号 = "near" + std::to_string(n), .权限 = 0, .代理 = ""};
    客户表().客户上线(connection(n), account);
    客户表().置ID(connection(n), character_id(n));
    坐标记录 ignored;
    const 坐标记录 at{n == 0 || n <= within ? 100 : 400, 100 + n % 50, 0, kMap};
    客户表().置坐标(connection(n), at, ignored, false);
  }
  封包写入类 request;
  request.写文本("around_player");
  const 字节集 bytes = request.取字节集();
  auto ask = [&] {
    封包读取类 reader(bytes);
    队伍_查询周围(connection(0), reader);
  };
  const int port = std::stoi(std::string(s->cache_port));
  if (const auto keys = bench_support::keys_read(port, ask)) {
    state.counters["cache_keys_read"] = static_cast<double>(*keys);
  }
  for (auto _ : state) ask();
  for (int n = 0; n < kOnline; ++n) 文档缓存().remove(角色文档键(character_id(n)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_队伍_查询周围)->Arg(0)->Arg(20)->Arg(1999)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
