// Battle starts as a client reads them, for the tests of fights that walks and options
// start: the enemies of the line-up frame (FD F9) and the HP bars of a round.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/packets.h"
#include "core/text.h"
#include "net/hex_bytes.h"
#include "support/protocol_client.h"

namespace world_test {

// One fighter of an enemy line-up (FD F9) as the client reads it.
struct Shown {
  std::int32_t id, place;
  std::string name;
  std::int32_t icon;
  bool operator==(const Shown&) const = default;
};
inline void PrintTo(const Shown& s, std::ostream* os) {
  *os << "{" << s.id << "," << s.place << "," << s.name << "," << s.icon << "}";
}

// The looks a fighter of the line-up frame wears besides its icon.
struct Worn {
  std::int32_t weapon, suit, stand;
  bool operator==(const Worn&) const = default;
};
inline void PrintTo(const Worn& w, std::ostream* os) {
  *os << "{" << w.weapon << "," << w.suit << "," << w.stand << "}";
}

inline std::int32_t be(const 字节集& b, std::size_t at, std::size_t bytes) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i) v = v << 8 | b.at(at + i);
  return static_cast<std::int32_t>(v);
}

// The enemies of a line-up frame: per fighter its id, 00 03, weapon, place, form, field
// count, "00 01 04" and its name, "00 28 02" and its icon, then 55 bytes of fixed fields
// and looks, of which the suit and the stand are the 4-byte numbers 45 and 49 bytes from
// the icon's first.
inline std::vector<Shown> enemies(const 字节集& frame, std::vector<Worn>* worn = nullptr) {
  std::vector<Shown> out;
  std::size_t at = 10 + 2;
  const std::size_t count = frame.at(at++);
  for (std::size_t n = 0; n < count; ++n) {
    Shown s;
    s.id = be(frame, at, 4);
    const std::int32_t weapon = be(frame, at + 6, 2);
    s.place = be(frame, at + 8, 2);
    at += 4 + 2 + 2 + 2 + 2 + 4 + 3;
    const std::size_t length = frame.at(at++);
    s.name = core::gbk_to_utf8(std::string(frame.begin() + static_cast<std::ptrdiff_t>(at),
                                           frame.begin() + static_cast<std::ptrdiff_t>(at + length)));
    at += length + 3;
    s.icon = be(frame, at, 2);
    if (worn != nullptr) worn->push_back({weapon, be(frame, at + 45, 4), be(frame, at + 49, 4)});
    at += 2 + 55;
    out.push_back(s);
  }
  return out;
}

inline std::uint16_t command(const 字节集& frame) { return static_cast<std::uint16_t>(be(frame, 10, 2)); }

inline std::vector<Shown> enemy_lineup(const std::vector<字节集>& seen, std::vector<Worn>* worn = nullptr) {
  for (const 字节集& f : seen) {
    if (command(f) == 0xFDF9) return enemies(f, worn);
  }
  ADD_FAILURE() << "no enemy line-up";
  return {};
}

// The first HP bar (FD D5) of each member among the frames, by member id.
inline std::map<std::int32_t, std::string> first_bars(const std::vector<字节集>& seen) {
  std::map<std::int32_t, std::string> bars;
  for (const 字节集& f : seen) {
    for (const std::string& payload : battle_test::payloads(f)) {
      if (!payload.starts_with("FD D5")) continue;
      // "FD D5 " then the member id's four bytes.
      std::string id_hex = payload.substr(6, 11);
      std::erase(id_hex, ' ');
      bars.try_emplace(static_cast<std::int32_t>(std::stoul(id_hex, nullptr, 16)), payload);
    }
  }
  return bars;
}

inline void fresh_battles() {
  战斗表() = 战斗类{};
  战斗表().创建();
}

}  // namespace world_test
