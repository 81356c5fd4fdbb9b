#include "battle/battle_end.h"

#include <cstdint>

#include "net/send_buffer.h"

void 结束战斗(发送缓冲& 缓冲) {
  // The frame (4D 5A, four zero bytes, payload length 4) and the payload 0D FD 00 02.
  static constexpr std::uint8_t k结束战斗包[] = {0x4D, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x04, 0x0D, 0xFD, 0x00, 0x02};
  缓冲.追加(k结束战斗包);
}
