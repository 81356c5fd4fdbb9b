/*
 * Converts hex text to bytes and little-endian bytes to numbers. The text conversion takes two
 * passes, one to size the result and one to fill it.
 */
#include "net/hex_bytes.h"

#include <algorithm>

namespace {

std::uint8_t nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return 0;
}

}  // namespace

namespace net {

std::size_t hex_byte_count(std::string_view hex) {
  std::size_t digits = 0;
  // Must skip exactly what decode_hex_into skips: a character counted here but not there leaves
  // trailing zeros, the reverse writes past the buffer.
  for (char c : hex) digits += c != ' ';
  return digits / 2;
}

std::size_t decode_hex_into(std::string_view hex, std::uint8_t* out) {
  std::size_t written = 0;
  bool have_high = false;
  std::uint8_t high = 0;
  for (char c : hex) {
    if (c == ' ') continue;
    if (!have_high) {
      high = nibble(c);
      have_high = true;
    } else {
      out[written++] = static_cast<std::uint8_t>(high << 4 | nibble(c));
      have_high = false;
    }
  }
  return written;
}

}  // namespace net

字节集 十六进制到字节集(std::string_view 十六进制) {
  字节集 结果(net::hex_byte_count(十六进制));
  net::decode_hex_into(十六进制, 结果.data());
  return 结果;
}

字节集 字节集_反转(std::span<const std::uint8_t> 字节) {
  return 字节集(字节.rbegin(), 字节.rend());
}

// Example: 34 12 gives 0x1234, 4660, and FF FF FF FF gives -1. Empty input gives 0.
std::int32_t 字节集到整数(std::span<const std::uint8_t> 字节) {
  std::uint32_t 值 = 0;
  const std::size_t 数量 = std::min<std::size_t>(字节.size(), 4);
  for (std::size_t i = 0; i < 数量; ++i) 值 |= static_cast<std::uint32_t>(字节[i]) << (8 * i);
  return static_cast<std::int32_t>(值);
}
