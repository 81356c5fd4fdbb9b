// A map broadcast to 2000 players, over real loopback connections: 2000 sessions stand
// on one map, each logic task sends one 250-byte packet to the whole map (as an arrival
// does), and one reader thread drains every client socket. Reports the packets delivered
// per second, the write system calls the server made per packet delivered (send,
// sendmsg, write and writev are counted in this process; the reader only receives), and
// how long the logic task that broadcasts takes.
//
//   build/bench/bench_broadcast_bench --benchmark_min_time=3
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/executor.h"
#include "loopback.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tcp_server.h"
#include "server/startup.h"

namespace {

std::atomic<std::int64_t> g_write_calls{0};

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The write calls of this process, counted and passed on to the C library.
extern "C" ssize_t send(int fd, const void* buf, size_t n, int flags) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, int)>("send");
  g_write_calls.fetch_add(1, std::memory_order_relaxed);
  return next(fd, buf, n, flags);
}
extern "C" ssize_t sendmsg(int fd, const msghdr* msg, int flags) {
  static auto next = real<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  g_write_calls.fetch_add(1, std::memory_order_relaxed);
  return next(fd, msg, flags);
}
extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  g_write_calls.fetch_add(1, std::memory_order_relaxed);
  return next(fd, buf, n);
}
extern "C" ssize_t writev(int fd, const iovec* iov, int count) {
  static auto next = real<ssize_t (*)(int, const iovec*, int)>("writev");
  g_write_calls.fetch_add(1, std::memory_order_relaxed);
  return next(fd, iov, count);
}

namespace {

constexpr int kPlayers = 2000;
constexpr std::int32_t kMap = 1000;
constexpr std::size_t kPacketSize = 250;
// Broadcasts per round, each its own logic task.
constexpr int kBroadcasts = 50;

void BM_MapBroadcast(benchmark::State& state) {
  // 2000 sessions on one map.
  LoopbackServer map;
  if (!map.open(kPlayers, "b", 1, [](int, net::ConnectionId) { return 坐标记录{10, 10, 1, kMap}; })) {
    state.SkipWithError("could not open 2000 sessions");
    map.close_all();
    return;
  }
  发送缓冲 packet;
  std::vector<std::uint8_t> bytes(kPacketSize, 0x5A);
  bytes[0] = 0x4D;
  bytes[8] = 0;
  bytes[9] = static_cast<std::uint8_t>(kPacketSize - 10);
  packet.追加(bytes);

  std::int64_t packets = 0;
  const std::int64_t calls_before = g_write_calls.load();
  std::atomic<std::int64_t> logic_ns{0};
  for (auto _ : state) {
    const std::int64_t target = map.received() + std::int64_t{kBroadcasts} * kPlayers * kPacketSize;
    for (int b = 0; b < kBroadcasts; ++b) {
      core::post_logic([&packet, &logic_ns] {
        const auto start = std::chrono::steady_clock::now();
        群发_地图(kMap, packet);
        logic_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
      });
    }
    while (map.received() < target) std::this_thread::yield();
    packets += std::int64_t{kBroadcasts} * kPlayers;
  }
  const std::int64_t calls = g_write_calls.load() - calls_before;
  state.SetItemsProcessed(packets);
  state.counters["packets/s"] = benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
  state.counters["writes/packet"] = packets > 0 ? static_cast<double>(calls) / static_cast<double>(packets) : 0;
  const double broadcasts = static_cast<double>(packets) / kPlayers;
  state.counters["logic_us/broadcast"] = broadcasts > 0 ? static_cast<double>(logic_ns.load()) / 1000 / broadcasts : 0;
  map.close_all();
}
BENCHMARK(BM_MapBroadcast)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
