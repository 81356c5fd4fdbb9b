// Characters in the game that send requests of their own: a request followed by a fixed
// request (B102, always answered B103) whose answer ends the reading, so a test sees
// every packet the request caused, and an unanswered request yields none, without
// waiting for silence.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grant_fixture.h"
#include "net/packet_writer.h"

namespace character_test {

class RequestTest : public GrantTest {
 protected:
  static std::vector<字节集> replies(test_support::ProtocolClient& client, std::string_view payload_hex) {
    EXPECT_TRUE(client.send_packet_hex(payload_hex));
    EXPECT_TRUE(client.send_packet_hex("B1 02"));
    std::vector<字节集> packets;
    while (auto p = client.read_packet()) {
      if (net_test::hex(*p) == kMarkerReply) return packets;
      packets.push_back(*p);
    }
    ADD_FAILURE() << "the marker reply never came after " << payload_hex;
    return packets;
  }
  static std::vector<std::string> replies_described(test_support::ProtocolClient& client,
                                                    std::string_view payload_hex) {
    return described(replies(client, payload_hex));
  }

  // A 32-bit number as big-endian hex, as a payload carries it.
  static std::string be32(std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                  static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    return net_test::hex(bytes);
  }
  static std::string be16(std::int32_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    return net_test::hex(bytes);
  }

  // A text8 field (its GBK length, then its GBK bytes), as payload hex.
  static std::string text8(std::string_view utf8) {
    封包写入类 w;
    w.写文本(utf8);
    return net_test::hex(w.取字节集());
  }
  // F908 with its sub-command and text8 fields, as payload hex.
  static std::string f908(int sub, const std::vector<std::string>& texts = {}) {
    封包写入类 w;
    w.写短整数(0xF908, true);
    w.写短整数(sub, true);
    for (const std::string& t : texts) w.写文本(t);
    return net_test::hex(w.取字节集());
  }
  // The payload of a framed packet, without its 10-byte frame.
  static std::string payload(std::span<const std::uint8_t> packet) { return net_test::hex(packet.subspan(10)); }

  static constexpr const char* kMarkerReply = "4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00";
};

}  // namespace character_test
