// Packets per second through the receive path: framing and dispatch with the handlers'
// replies built (in process, no socket), and the whole way over a loopback socket
// (client -> framing -> logic executor -> handler -> send queue -> client).
//
// BM_Accept: connections per second through the accept path, a batch of 64 at a time,
// each batch connected, accepted by the server, then closed and seen closed. Arguments:
// the limit of connections waiting to log in per address (0: none) and the addresses the
// batch comes from (16: four each, below the limit; 1: one address, most of the batch
// refused at accept).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/executor.h"
#include "loopback.h"
#include "net/allowance.h"
#include "server/startup.h"
#include "net/commands.h"
#include "net/network_events.h"
#include "net/session_gate.h"
#include "net/tcp_server.h"

namespace {

字节集 framed(std::initializer_list<std::uint8_t> payload) {
  字节集 b(10 + payload.size(), 0);
  b[0] = 0x4D;
  b[1] = 0x5A;
  b[9] = static_cast<std::uint8_t>(payload.size());
  std::copy(payload.begin(), payload.end(), b.begin() + 10);
  return b;
}

// A mix of what the network layer answers itself: literals, a combined tip, an F908
// sub-command with two packets, an ignored and an unknown command.
字节集 mixed_stream(int rounds) {
  const 字节集 kinds[] = {framed({0xB1, 0x02}), framed({0xA2, 0x14}), framed({0xD3, 0x86}),
                         framed({0xF9, 0x08, 0x4E, 0x28}), framed({0xA0, 0xA5}), framed({0xFF, 0xFF})};
  字节集 stream;
  for (int i = 0; i < rounds; ++i) {
    for (const auto& k : kinds) stream.insert(stream.end(), k.begin(), k.end());
  }
  return stream;
}

void in_game_sessions() {
  net::set_session_provider([](net::ConnectionId) { return 会话阶段::游戏中; }, {}, {});
}

void BM_FramingAndDispatch(benchmark::State& state) {
  最大玩家数 = 2000;
  server::初始化通讯();
  in_game_sessions();
  const 字节集 stream = mixed_stream(100);
  std::int64_t packets = 0;
  // The book as the receive path hands it to the dispatch.
  net::配额账& book = net::会话配额账(1);
  for (auto _ : state) {
    // A round's worth of each allowance given back: every request of the stream is
    // answered, none refused.
    core::clock::advance(std::chrono::hours(1));
    net::ReceiveBuffer buffer;
    buffer.append(stream);
    // Connection 1 is not open, so the replies are built and then dropped at the queue.
    net::cut_packets(buffer, [&](字节集&& p) {
      数据事件_处理(1, book, p);
      ++packets;
    });
  }
  state.SetItemsProcessed(packets);
  core::clock::release();
  net::set_session_provider({}, {}, {});
}
BENCHMARK(BM_FramingAndDispatch);

// The charge alone: each of 2000 sessions asks twenty commands in turn, the dispatch
// holding the session's book as the receive path hands it over (no allowance is ever
// spent: every charge lets its request through).
void BM_AllowanceCharge(benchmark::State& state) {
  constexpr 配额 kFree{1e12, 1e12};
  std::vector<net::配额账> books(2000);
  std::vector<std::uint32_t> places;
  for (int k = 0; k < 20; ++k) places.push_back(net::新配额位());
  std::int64_t charges = 0;
  std::size_t session = 0;
  for (auto _ : state) {
    net::配额账& book = books[session];
    for (std::uint32_t k = 0; k < 20; ++k) {
      benchmark::DoNotOptimize(book.放行(static_cast<net::ConnectionId>(session + 1), places[k], k, kFree, true));
    }
    session = (session + 1) % books.size();
    charges += 20;
  }
  state.SetItemsProcessed(charges);
}
BENCHMARK(BM_AllowanceCharge);

// Batches of B102 requests; every reply is 16 bytes, so the client reads 16 per packet.
void BM_LoopbackRoundTrip(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  最大玩家数 = 2000;
  if (!core::start_executor(4)) {
    state.SkipWithError("executor");
    return;
  }
  server::初始化通讯();
  core::run_on_logic(in_game_sessions);
  net::tcp_server().start("127.0.0.1", 0);
  int fd = connect_loopback(net::tcp_server().local_port());
  if (fd < 0) state.SkipWithError("connect");
  字节集 requests;
  const 字节集 one = framed({0xB1, 0x02});
  for (int i = 0; i < batch; ++i) requests.insert(requests.end(), one.begin(), one.end());
  std::vector<std::uint8_t> replies(static_cast<std::size_t>(batch) * 16);
  for (auto _ : state) {
    if (fd < 0) break;
    // The allowances given back: a batch past them would wait for replies that never come.
    core::clock::advance(std::chrono::hours(1));
    if (send(fd, requests.data(), requests.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(requests.size())) break;
    std::size_t got = 0;
    while (got < replies.size()) {
      ssize_t n = recv(fd, replies.data() + got, replies.size() - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got < replies.size()) {
      state.SkipWithError("short reply");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * batch);
  if (fd >= 0) close(fd);
  net::tcp_server().stop();
  core::stop_executor();
  core::clock::release();
  net::set_session_provider({}, {}, {});
}
BENCHMARK(BM_LoopbackRoundTrip)->Arg(1)->Arg(100)->UseRealTime();

// A loopback client from 127.0.1.<host>; -1 when it cannot connect.
int connect_from(std::uint16_t port, int host) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl((127u << 24) | (1u << 8) | static_cast<std::uint32_t>(host));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  // The port is picked at connect, by the whole address pair: bound alone, tens of
  // thousands of connections from one address would have the kernel search for a port.
  int one = 1;
  setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void BM_Accept(benchmark::State& state) {
  const auto limit = static_cast<std::size_t>(state.range(0));
  const int hosts = static_cast<int>(state.range(1));
  constexpr int kBatch = 64;
  最大玩家数 = 2000;
  if (!core::start_executor(4)) {
    state.SkipWithError("executor");
    return;
  }
  server::初始化通讯();
  net::tcp_server().set_unadmitted_limit(limit);
  net::tcp_server().start("127.0.0.1", 0);
  const std::uint16_t port = net::tcp_server().local_port();
  // Accepted ones per batch: all of them below the limit, the limit's worth from one address.
  const std::size_t expected = limit == 0 || hosts * limit >= kBatch ? kBatch : hosts * limit;
  std::int64_t connections = 0;
  std::vector<int> fds;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) fds.push_back(connect_from(port, 1 + i % hosts));
    while (net::tcp_server().connection_count() < expected) std::this_thread::yield();
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
    fds.clear();
    while (net::tcp_server().connection_count() != 0) std::this_thread::yield();
    connections += kBatch;
  }
  state.SetItemsProcessed(connections);
  net::tcp_server().stop();
  core::stop_executor();
}
BENCHMARK(BM_Accept)->Args({0, 16})->Args({8, 16})->Args({8, 1})->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
