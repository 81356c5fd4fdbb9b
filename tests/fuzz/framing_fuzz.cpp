// Fuzz target: a connection's byte stream, arriving in chunks, through the framing and
// the command dispatch. The first input byte picks the session state, the second how the
// stream is cut into arrivals; the rest is the stream.
//
// Checked on every input: each packet handed on is one whole, well-framed packet of at
// most 3333 bytes; every byte is accounted for (taken, dropped or still waiting); what
// waits is less than one packet; and no handler crashes on whatever follows its command.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/log.h"
#include "fuzz_target.h"
#include "life/commands.h"
#include "server/startup.h"
#include "net/commands.h"
#include "net/f908.h"
#include "net/network_events.h"
#include "net/session_gate.h"

namespace {

#define FUZZ_CHECK(condition)                                                    \
  do {                                                                           \
    if (!(condition)) {                                                          \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                              \
    }                                                                            \
  } while (0)

会话阶段 g_stage = 会话阶段::未登录;
bool g_gm = false;

void set_up_once() {
  static bool done = [] {
    // Handlers log for the operator; thousands of inputs a second would bury the
    // fuzzer's own lines.
    core::set_standard_output_echo(false);
    最大玩家数 = 2000;
    封包命令表().清空();
    二级封包命令表().清空();
    net::register_commands();
    life::register_commands();
    net::set_session_provider([](net::ConnectionId) { return g_stage; }, [](net::ConnectionId) { return g_gm; },
                              [](net::ConnectionId) { return std::string("fuzz"); });
    return true;
  }();
  (void)done;
}

FuzzBytes packet(std::initializer_list<std::uint8_t> payload, std::size_t extra = 0) {
  std::size_t n = payload.size() + extra;
  FuzzBytes b(10 + n, 0x41);
  b[0] = 0x4D;
  b[1] = 0x5A;
  std::fill(b.begin() + 2, b.begin() + 8, 0);
  b[8] = static_cast<std::uint8_t>(n >> 8);
  b[9] = static_cast<std::uint8_t>(n);
  std::copy(payload.begin(), payload.end(), b.begin() + 10);
  return b;
}

std::vector<FuzzBytes> framing_streams() {
  // The commands and sub-commands that have handlers, the session commands, the GM
  // commands, and the shapes the framing must survive.
  std::vector<FuzzBytes> streams;
  for (std::uint16_t c : {0xD386, 0x7078, 0x530B, 0xB17D, 0xA03E, 0xB102, 0xA214, 0xA0A5, 0xD0A8, 0x3002, 0x00DE,
                          0x10B2, 0x205C, 0x1060, 0xD07C, 0x1AEC, 0xFFFF}) {
    streams.push_back(packet({static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)}));
  }
  for (std::uint16_t s : {20008, 20009, 40015, 40024, 50020, 7, 16, 30005}) {
    streams.push_back(packet({0xF9, 0x08, static_cast<std::uint8_t>(s >> 8), static_cast<std::uint8_t>(s)}));
  }
  streams.push_back(packet({0xF9, 0x08}));
  streams.push_back(packet({0xD3}));
  streams.push_back(packet({}));
  streams.push_back(packet({0xB1, 0x02}, 3321));
  FuzzBytes get{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '0', '\r', '\n', '\r', '\n'};
  streams.push_back(get);
  FuzzBytes two = packet({0xA2, 0x14, 0, 0});
  FuzzBytes twelve = packet({0xB1, 0x02});
  two.insert(two.end(), twelve.begin(), twelve.end());
  streams.push_back(two);
  return streams;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  if (size < 2) return 0;
  g_stage = static_cast<会话阶段>(data[0] % 3);
  g_gm = (data[0] & 0x80) != 0;
  const std::size_t chunk = 1 + data[1] % 64 * (data[1] & 0x80 ? 64 : 1);
  data += 2;
  size -= 2;

  net::ReceiveBuffer buffer;
  std::size_t appended = 0, taken = 0;
  bool open = true;
  for (std::size_t at = 0; at < size && open; at += chunk) {
    std::size_t n = std::min(chunk, size - at);
    buffer.append({data + at, n});
    appended += n;
    std::size_t before = buffer.waiting();
    std::size_t taken_now = 0;
    open = net::cut_packets(buffer, [&](字节集&& packet) {
      FUZZ_CHECK(packet.size() >= net::kFrameSize && packet.size() <= net::kMaxPacket);
      FUZZ_CHECK(packet[0] == 0x4D && packet[1] == 0x5A);
      FUZZ_CHECK(packet.size() == net::kFrameSize + (std::size_t{packet[8]} << 8 | packet[9]));
      taken_now += packet.size();
      数据事件_处理(1, packet);
    });
    taken += taken_now;
    FUZZ_CHECK(taken_now + buffer.waiting() <= before);
    if (open) FUZZ_CHECK(buffer.waiting() < net::kMaxPacket);
  }
  FUZZ_CHECK(taken <= appended);
  return 0;
}

std::vector<FuzzBytes> fuzz_seeds() {
  // Each stream behind the two control bytes, under a few session states and arrival sizes.
  std::vector<FuzzBytes> seeds;
  for (const FuzzBytes& stream : framing_streams()) {
    for (std::uint8_t control : {0x00, 0x01, 0x82}) {
      FuzzBytes input{control, static_cast<std::uint8_t>(control * 37 + 5)};
      input.insert(input.end(), stream.begin(), stream.end());
      seeds.push_back(std::move(input));
    }
  }
  return seeds;
}

int fuzz_finish() { return 0; }
