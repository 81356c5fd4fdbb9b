// The two requests of the dialog flow as the client sends them: clicking an NPC (1036),
// which shows its dialog and records its options, and picking an option (3038).
#pragma once

#include <cstdint>
#include <string_view>

#include "net/hex_bytes.h"
#include "net/packet_writer.h"

namespace world_test {

inline 字节集 click_request(std::int32_t npc) {
  封包写入类 w;
  w.写短整数(0x1036, true);
  w.写整数(npc, true);
  w.写字节(0);
  return w.取字节集();
}

inline 字节集 option_request(std::int32_t npc, std::string_view text) {
  封包写入类 w;
  w.写短整数(0x3038, true);
  w.写整数(npc, true);
  w.写文本(text);
  return w.取字节集();
}

}  // namespace world_test
