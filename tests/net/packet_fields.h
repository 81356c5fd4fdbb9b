// Reading a packet field by field, for tests that name the fields of a long layout by
// their numbers and compare the rest as hex.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/bytes_text.h"

namespace net_test {

// A number as it stands in a packet, big-endian, as hex.
inline std::string be32(std::int64_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return hex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                                       static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)});
}
inline std::string be16(std::int32_t v) {
  return hex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

struct PacketFields {
  std::map<int, std::int64_t> number;
  std::map<int, std::string> text;  // a text's bytes as hex
  std::string tail;                  // what follows the last field, as hex
};

// The fields from a byte offset on, in layout order: {field number, width}, the width n
// > 0 for an n-byte big-endian number, 0 for a text behind a one-byte length, -2 for one
// behind a two-byte length. A field number given twice keeps its last value.
inline PacketFields read_fields(std::span<const std::uint8_t> packet, std::size_t at,
                                const std::vector<std::pair<int, int>>& layout) {
  PacketFields f;
  auto be = [&](std::size_t width) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | packet[at + i];
    at += width;
    return static_cast<std::int64_t>(v);
  };
  for (auto [field, width] : layout) {
    if (width <= 0) {
      const auto length = static_cast<std::size_t>(be(width == 0 ? 1 : 2));
      f.text[field] = hex(packet.subspan(at, length));
      at += length;
    } else {
      f.number[field] = be(static_cast<std::size_t>(width));
    }
  }
  f.tail = hex(packet.subspan(at));
  return f;
}

}  // namespace net_test
