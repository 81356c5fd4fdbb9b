// A system notice to 2000 players over real loopback connections: 系统_喊话 composes the
// chat packet once and hands one shared copy to every connection. Reports how long the
// composing takes, the bytes the heap holds for one notice (a copy per receiver
// would show here as 2000 times the packet), and the time from the notice until every
// client has received it. The bytes are what the heap holds more right after the call
// (glibc's count of bytes in use): the one shared copy and each connection's queue entry.
//
//   build/bench/bench_chat_bench --benchmark_min_time=3
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <thread>

#include "core/config.h"
#include "core/executor.h"
#include "loopback.h"
#include "net/send_buffer.h"
#include "social/chat/chat_packet.h"

namespace {

constexpr int kPlayers = 2000;
constexpr const char* kNotice = "听闻在#R测试服#n，#Y天星#R（120）#n将在#R三分钟后#n下凡到#R天墉城#n，请各位道友做好准备！";

void BM_SystemShout(benchmark::State& state) {
  core::replace_main_config(core::JsonTable::from_text(R"({"aaa":{"name":"测试服"}})"));
  LoopbackServer players;
  if (!players.open(kPlayers, "s", 1, [](int, net::ConnectionId) { return 坐标记录{10, 10, 1, 1000}; })) {
    state.SkipWithError("could not open 2000 sessions");
    return;
  }
  发送缓冲 sample;
  组合喊话(sample, 喊话频道::系统, 0, {}, 0, kNotice, 0);
  const std::int64_t packet = sample.取长度();

  std::int64_t shouts = 0;
  double build_ns = 0;
  double deliver_ns = 0;
  std::int64_t heap = 0;
  for (auto _ : state) {
    const std::int64_t target = players.received() + packet * kPlayers;
    const auto start = std::chrono::steady_clock::now();
    core::run_on_logic([&] {
      const auto b = std::chrono::steady_clock::now();
      发送缓冲 built;
      组合喊话(built, 喊话频道::系统, 0, {}, 0, kNotice, 0);
      build_ns += static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - b).count());
      const auto before = static_cast<std::int64_t>(mallinfo2().uordblks);
      系统_喊话(喊话频道::系统, kNotice);
      heap += static_cast<std::int64_t>(mallinfo2().uordblks) - before;
    });
    while (players.received() < target) std::this_thread::yield();
    deliver_ns += static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    ++shouts;
  }
  state.counters["packet_bytes"] = static_cast<double>(packet);
  state.counters["build_us"] = shouts > 0 ? build_ns / 1000 / static_cast<double>(shouts) : 0;
  state.counters["heap_held_bytes/shout"] = shouts > 0 ? static_cast<double>(heap) / static_cast<double>(shouts) : 0;
  state.counters["deliver_ms"] = shouts > 0 ? deliver_ns / 1e6 / static_cast<double>(shouts) : 0;
  players.close_all();
}
BENCHMARK(BM_SystemShout)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
