// A character with 100 friends, 50 of them in the game, comes online and leaves: each
// friend list holding it gets the new flag and each friend online its notice. The friend
// lists live in the real Memcached; the sessions are bound in the client table and their
// packets go nowhere (no TCP server runs). Needs the test Memcached (GAME_CACHE_PORT).
//
// Counters: cache_round_trips is what one arrival and one leaving ask of Memcached
// (Memcached counts every key of a multi-get as one get); items_per_second = arrivals
// and leavings (as pairs) per second on one thread, the logic executor's time for them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "character/document.h"
#include "core/log.h"
#include "session/client_table.h"
#include "social/friends/friend_list.h"
#include "support/client_table_reset.h"
#include "support/services.h"

#include "cache_stats.h"

namespace {

constexpr int kFriends = 100;
constexpr int kOnline = 50;

int character_id() { return -1'400'000'000 + static_cast<int>(getpid() % 100000) * (kFriends + 1); }
int friend_id(int n) { return character_id() + 1 + n; }

std::string entry(int id, int owner) {
  return "\"" + std::to_string(id) + R"(":{"HY_id":)" + std::to_string(id) + R"(,"HY_mc":"友)" + std::to_string(id) +
         R"(","HY_mp":"凤凰山斗阙宫","HY_bp":"","HY_wg":6,"HY_dg":90,"ssid":)" + std::to_string(owner) +
         R"(,"fzid":305,"HY_yhd":0,"HY_zx":0})";
}

void BM_好友上下线(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  core::set_standard_output_echo(false);
  test_support::fresh_client_table();
  std::string own;
  for (int n = 0; n < kFriends; ++n) {
    own += (n ? "," : "") + entry(friend_id(n), character_id());
    // Each friend's list holds the character and a few others.
    std::string list = entry(character_id(), friend_id(n));
    for (int k = 1; k <= 5; ++k) list += "," + entry(friend_id((n + k) % kFriends), friend_id(n));
    文档缓存().set(std::to_string(friend_id(n)) + "hy", "{" + list + "}");
    if (n < kOnline) {
      账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(n), .权限 = 0, .代理 = ""};
      客户表().客户上线(static_cast<net::ConnectionId>(100 + n), account);
      客户表().置ID(static_cast<net::ConnectionId>(100 + n), friend_id(n));
    }
  }
  文档缓存().set(std::to_string(character_id()) + "hy", "{" + own + "}");

  const int port = std::stoi(std::string(s->cache_port));
  const auto before = bench_support::cache_stats(port);
  上下线更新所有好友(character_id(), 1);
  上下线更新所有好友(character_id(), 0);
  const auto after = bench_support::cache_stats(port);
  if (before && after) {
    state.counters["cache_round_trips"] =
        static_cast<double>(bench_support::round_trips(*after) - bench_support::round_trips(*before));
  }
  for (auto _ : state) {
    上下线更新所有好友(character_id(), 1);
    上下线更新所有好友(character_id(), 0);
  }
  for (int n = 0; n < kFriends; ++n) 文档缓存().remove(std::to_string(friend_id(n)) + "hy");
  文档缓存().remove(std::to_string(character_id()) + "hy");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_好友上下线)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
