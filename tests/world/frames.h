// Cutting a run of framed packets apart, and writing the texts a packet carries as hex.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "net/bytes_text.h"
#include "net/hex_bytes.h"

namespace world_test {

// The frames of a byte run, each whole; a cut-off tail ends the list.
inline std::vector<字节集> frames(std::span<const std::uint8_t> bytes) {
  std::vector<字节集> out;
  std::size_t at = 0;
  while (at + 10 <= bytes.size()) {
    const std::size_t length = static_cast<std::size_t>(bytes[at + 8]) << 8 | bytes[at + 9];
    if (at + 10 + length > bytes.size()) break;
    out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 10 + length));
    at += 10 + length;
  }
  return out;
}

// The commands of the frames, as "FFF9 F0E7 FFFB".
inline std::string commands(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const 字节集& f : frames(bytes)) {
    if (!text.empty()) text += ' ';
    if (f.size() < 12) continue;
    const std::string command = net_test::hex(std::span(f).subspan(10, 2));
    text += command.substr(0, 2) + command.substr(3, 2);
  }
  return text;
}

// A text's GBK bytes as hex, behind a one-byte (text8) or big-endian two-byte (text16)
// length.
inline std::string text8(std::string_view utf8) {
  const std::string gbk = core::utf8_to_gbk(utf8);
  字节集 bytes{static_cast<std::uint8_t>(gbk.size())};
  bytes.insert(bytes.end(), gbk.begin(), gbk.end());
  return net_test::hex(bytes);
}
inline std::string text16(std::string_view utf8) {
  const std::string gbk = core::utf8_to_gbk(utf8);
  字节集 bytes{static_cast<std::uint8_t>(gbk.size() >> 8), static_cast<std::uint8_t>(gbk.size())};
  bytes.insert(bytes.end(), gbk.begin(), gbk.end());
  return net_test::hex(bytes);
}

// n zero bytes as hex.
inline std::string zeros(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += i == 0 ? "00" : " 00";
  return text;
}

}  // namespace world_test
