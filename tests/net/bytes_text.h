// Bytes as "4D 5A 00" text, so a failing comparison shows the packet readably.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace net_test {

inline std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 0x0F];
  }
  return text;
}

// The command of a framed packet (its bytes 10 and 11); 0 when it is too short.
inline std::uint16_t command_code(std::span<const std::uint8_t> packet) {
  return packet.size() < 12 ? 0 : static_cast<std::uint16_t>(packet[10] << 8 | packet[11]);
}

// The commands of packets in order, as "FFF5 A004 5001".
inline std::string commands_of(const std::vector<std::vector<std::uint8_t>>& packets) {
  std::string text;
  for (const auto& p : packets) {
    char four[6];
    std::snprintf(four, sizeof four, "%04X ", command_code(p));
    text += four;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

inline std::string repeat(std::string_view unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

}  // namespace net_test
