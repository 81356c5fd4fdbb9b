// Packets per second through the receive path: framing and dispatch with the handlers'
// replies built (in process, no socket), and the whole way over a loopback socket
// (client -> framing -> logic executor -> handler -> send queue -> client).
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "core/executor.h"
#include "loopback.h"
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
  for (auto _ : state) {
    net::ReceiveBuffer buffer;
    buffer.append(stream);
    // Connection 1 is not open, so the replies are built and then dropped at the queue.
    net::cut_packets(buffer, [&](字节集&& p) {
      数据事件_处理(1, p);
      ++packets;
    });
  }
  state.SetItemsProcessed(packets);
  net::set_session_provider({}, {}, {});
}
BENCHMARK(BM_FramingAndDispatch);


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
  net::set_session_provider({}, {}, {});
}
BENCHMARK(BM_LoopbackRoundTrip)->Arg(1)->Arg(100)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
