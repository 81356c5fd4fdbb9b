// A batch of framed packets as the payloads a client splits it into, each as "FD FB 01"
// hex text, so a failing comparison shows which packet differs and how.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"
#include "net/bytes_text.h"
#include "net/send_buffer.h"
#include "net/tips.h"

namespace battle_test {

inline std::vector<std::string> payloads(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 10 || bytes[at] != 0x4D || bytes[at + 1] != 0x5A) {
      ADD_FAILURE() << "no frame at byte " << at;
      break;
    }
    const std::size_t length = std::size_t{bytes[at + 8]} << 8 | bytes[at + 9];
    if (bytes.size() - at - 10 < length) {
      ADD_FAILURE() << "frame at byte " << at << " runs past the end";
      break;
    }
    out.push_back(net_test::hex(bytes.subspan(at + 10, length)));
    at += 10 + length;
  }
  return out;
}

inline std::vector<std::string> payloads(const 发送缓冲& buffer) { return payloads(buffer.取内容()); }

// The payload of the tip packet (1F E5) of the text.
inline std::string tip(const std::string& text) {
  发送缓冲 b;
  取文本提示(b, text);
  return payloads(b).at(0);
}

// A big-endian int32 as hex text: ids that tests take from their own id range.
inline std::string be32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const std::uint8_t b[] = {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                            static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
  return net_test::hex(b);
}

// A text as the packets carry it: its GBK length in one byte, then its GBK bytes.
inline std::string gbk_text(const std::string& utf8) {
  const std::string gbk = core::utf8_to_gbk(utf8);
  const std::uint8_t length[] = {static_cast<std::uint8_t>(gbk.size())};
  std::string hex = net_test::hex(length);
  if (!gbk.empty()) hex += " " + net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
  return hex;
}

}  // namespace battle_test
