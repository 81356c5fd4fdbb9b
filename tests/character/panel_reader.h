// Splits framed FF F7 / FF E7 packets into their 类型字段码 entries, so tests can name an
// entry by its number and see that the entries consume the payload exactly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace character_test {

struct FieldEntry {
  std::uint16_t id = 0;
  std::uint8_t type = 0;
  std::int64_t number = 0;  // unsigned reading of the value's bytes
  std::string text;         // raw GBK bytes of a type 04 value
};

struct PanelPacket {
  std::uint16_t command = 0;
  std::int32_t owner = 0;
  std::uint16_t count = 0;
  std::size_t payload_size = 0;
  std::vector<FieldEntry> entries;  // entries[0] is entry 1
  bool consumed_exactly = false;

  const FieldEntry& entry(std::size_t number) const { return entries.at(number - 1); }
};

inline std::uint64_t read_be(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = (v << 8) | bytes[at + i];
  return v;
}

// Reads the first framed packet of the bytes.
inline PanelPacket read_panel(std::span<const std::uint8_t> framed) {
  PanelPacket out;
  if (framed.size() < 18) {
    ADD_FAILURE() << "too short for a panel";
    return out;
  }
  out.payload_size = read_be(framed, 6, 4);
  const auto payload = framed.subspan(10, std::min(out.payload_size, framed.size() - 10));
  out.command = static_cast<std::uint16_t>(read_be(payload, 0, 2));
  out.owner = static_cast<std::int32_t>(read_be(payload, 2, 4));
  out.count = static_cast<std::uint16_t>(read_be(payload, 6, 2));
  std::size_t at = 8;
  for (std::size_t n = 0; n < out.count && at + 3 <= payload.size(); ++n) {
    FieldEntry e;
    e.id = static_cast<std::uint16_t>(read_be(payload, at, 2));
    e.type = payload[at + 2];
    at += 3;
    std::size_t width = 0;
    switch (e.type) {
      case 0x01: case 0x06: width = 1; break;
      case 0x02: case 0x07: width = 2; break;
      case 0x03: width = 4; break;
      case 0x04: {
        const std::size_t length = payload[at];
        e.text.assign(reinterpret_cast<const char*>(payload.data() + at + 1), length);
        at += 1 + length;
        break;
      }
      default: ADD_FAILURE() << "unknown type " << int(e.type); return out;
    }
    if (width) {
      e.number = static_cast<std::int64_t>(read_be(payload, at, width));
      at += width;
    }
    out.entries.push_back(e);
  }
  out.consumed_exactly = at == payload.size() && out.entries.size() == out.count;
  return out;
}

}  // namespace character_test
