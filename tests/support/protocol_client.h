// A game client for end-to-end tests: connects to 127.0.0.1:port (from another loopback
// address when given, so the server sees another player's address), sends framed packets
// or raw bytes, and reads the server's framed replies with a time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "net/hex_bytes.h"

namespace test_support {

class ProtocolClient {
 public:
  // receive_buffer: the socket's receive buffer in bytes (0: the system's), set before
  // connecting; a small one makes a client that does not read fill up soon. from: the
  // address to connect from ("127.0.0.2"; nullptr: the system's choice, 127.0.0.1).
  explicit ProtocolClient(std::uint16_t port, std::chrono::milliseconds limit = std::chrono::seconds(5),
                          int receive_buffer = 0, const char* from = nullptr);
  ~ProtocolClient();
  ProtocolClient(const ProtocolClient&) = delete;
  ProtocolClient& operator=(const ProtocolClient&) = delete;

  bool connected() const { return fd_ >= 0; }

  // The frame the client puts in front of a payload: 4D 5A, four zero bytes, the length.
  static 字节集 frame(std::span<const std::uint8_t> payload);

  bool send_raw(std::span<const std::uint8_t> bytes);
  // Hex text ("4D 5A 00 ...") sent as the bytes it names.
  bool send_raw_hex(std::string_view hex);
  bool send_packet(std::span<const std::uint8_t> payload);
  bool send_packet_hex(std::string_view payload_hex);

  // The next whole packet the server sent, frame included (its length read from bytes
  // 8-9 only); nullopt when none has fully arrived within the limit or the server
  // closed first.
  std::optional<字节集> read_packet(std::chrono::milliseconds limit = std::chrono::seconds(3));
  // True when not one byte arrives within the time and the connection stays open.
  bool no_reply_within(std::chrono::milliseconds time = std::chrono::milliseconds(300));
  // True when the server closes the connection within the limit (bytes still arriving
  // before the close are kept for read_packet).
  bool closed_within(std::chrono::milliseconds limit = std::chrono::seconds(3));
  void close();

 private:
  // Reads what arrives before the deadline into pending_; false at the deadline or on
  // close.
  bool receive_until(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  bool peer_closed_ = false;
  字节集 pending_;
};

}  // namespace test_support
