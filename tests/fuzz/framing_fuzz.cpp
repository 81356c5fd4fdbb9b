// Fuzz target: a connection's byte stream, arriving in chunks, through the framing and
// the command dispatch. The first input byte picks the session state, the second how the
// stream is cut into arrivals; the rest is the stream.
//
// Checked on every input: each packet handed on is one whole, well-framed packet of at
// most 3333 bytes; every byte is accounted for (taken, dropped or still waiting); what
// waits is less than one packet; and no handler crashes on whatever follows its command.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
    最大玩家数 = 2000;
    封包命令表().清空();
    二级封包命令表().清空();
    net::register_commands();
    net::set_session_provider([](net::ConnectionId) { return g_stage; }, [](net::ConnectionId) { return g_gm; },
                              [](net::ConnectionId) { return std::string("fuzz"); });
    return true;
  }();
  (void)done;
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
