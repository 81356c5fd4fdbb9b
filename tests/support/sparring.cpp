#include "sparring.h"

#include <utility>
#include <vector>

#include "battle/battle_manager.h"
#include "concurrency.h"
#include "core/executor.h"
#include "core/position.h"
#include "net/packet_writer.h"
#include "session/client_table.h"

namespace test_support {

namespace {

// Any map but the arena field will do.
constexpr std::int32_t kSparringMap = 1501;

// The sessions the last sparring put in a battle, whose state marks its end clears.
std::vector<net::ConnectionId>& sparring_sessions() {
  static std::vector<net::ConnectionId> sessions;
  return sessions;
}

}  // namespace

bool start_sparring(ProtocolClient& from, net::ConnectionId from_connection, net::ConnectionId target_connection,
                    std::int32_t target_id) {
  const bool placed = core::run_on_logic([&] {
    战斗表() = 战斗类{};
    战斗表().创建();
    sparring_sessions() = {from_connection, target_connection};
    坐标记录 ignored;
    客户表().置坐标(from_connection, 坐标记录{20, 30, 0, kSparringMap}, ignored, false);
    客户表().置坐标(target_connection, 坐标记录{21, 30, 0, kSparringMap}, ignored, false);
  });
  // The target's id, the two bytes the client fills and an empty text.
  封包写入类 request;
  request.写短整数(0x1012, true);
  request.写整数(target_id, true);
  request.写十六进制("00 00 00");
  if (!placed || !from.send_packet(request.取字节集())) return false;
  return eventually([&] {
    std::int32_t index = 0;
    return core::run_on_logic([&] { index = 战斗表().取索引(from_connection); }) && index != 0;
  });
}

void end_battles() {
  core::run_on_logic([] {
    战斗表() = 战斗类{};
    // As a battle's end leaves them: out of it, and no longer marked as fighting.
    for (const net::ConnectionId c : std::exchange(sparring_sessions(), {})) {
      状态记录 state = 客户表().取状态(c);
      state.在战斗 = 0;
      客户表().置状态(c, state);
    }
  });
}

}  // namespace test_support
