// A game client for end-to-end tests: connects to 127.0.0.1:port (from another loopback
// address when given, so the server sees another player's address), sends framed packets
// or raw bytes, and reads the server's framed replies with a time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "net/hex_bytes.h"
#include "support/wait_limits.h"

namespace test_support {

class ProtocolClient {
 public:
  // receive_buffer: the socket's receive buffer in bytes (0: the system's), set before
  // connecting; a small one makes a client that does not read fill up soon. from: the
  // address to connect from ("127.0.0.2"; nullptr: the system's choice, 127.0.0.1).
  explicit ProtocolClient(std::uint16_t port, std::chrono::milliseconds limit = kWaitLimit,
                          int receive_buffer = 0, const char* from = nullptr);
  ~ProtocolClient();
  ProtocolClient(const ProtocolClient&) = delete;
  ProtocolClient& operator=(const ProtocolClient&) = delete;

  bool connected() const { return fd_ >= 0; }

  // The frame the client puts in front of a payload: 4D 5A, four zero bytes, the length.
  static 字节集 frame(std::span<const std::uint8_t> payload);
  // The payload framed `times` times over, back to back: a burst a client writes at once.
  static 字节集 frame_times(std::span<const std::uint8_t> payload, int times);

  bool send_raw(std::span<const std::uint8_t> bytes);
  // Hex text ("4D 5A 00 ...") sent as the bytes it names.
  bool send_raw_hex(std::string_view hex);
  bool send_packet(std::span<const std::uint8_t> payload);
  bool send_packet_hex(std::string_view payload_hex);

  // The next whole packet the server sent, frame included (its length read from bytes
  // 8-9 only); nullopt when none has fully arrived within the limit or the server
  // closed first.
  std::optional<字节集> read_packet(std::chrono::milliseconds limit = kWaitLimit);
  // True when not one byte arrives within the time and the connection stays open.
  bool no_reply_within(std::chrono::milliseconds time = std::chrono::milliseconds(300));
  // True when the server closes the connection within the limit (bytes still arriving
  // before the close are kept for read_packet).
  bool closed_within(std::chrono::milliseconds limit = kWaitLimit);
  void close();

  // Waits until the server has handled every packet sent on this connection so far, by a
  // reply instead of a quiet while: sends the marker request B102 (answered B103, and
  // only in the game; the server never sends B103 otherwise) and reads up to its answer.
  // A connection's packets run in order, those behind a handler's database work wait for
  // it, and what is sent to a connection leaves in order, map traffic included; so what
  // the earlier packets sent this client has arrived by then. It stays for read_packet;
  // the answer is dropped. A close by the server counts as the answer (everything it sent
  // is in): false only when neither comes within the limit.
  bool settle(std::chrono::milliseconds limit = kWaitLimit);
  // settle() for a connection that may not be in the game, where B102 is dropped: the
  // start-time request (A030, answered A031 in every stage) goes along behind it. An entry
  // that lets a character in sends an A031 of its own, so an A031 that comes before any
  // B103 is the marker's only when in_game() says the session does not play; otherwise
  // the B103 and the A031 behind it are waited for.
  bool settle_any_stage(const std::function<bool()>& in_game,
                        std::chrono::milliseconds limit = kWaitLimit);
  // Whether a connection that is not in the game has been sent nothing so far, a close
  // included: the marker's start-time answer is the first thing to come
  // (settle_any_stage).
  bool unanswered() { return settle_any_stage([] { return false; }) && !peer_closed_ && arrived().empty(); }
  // Whether the server still serves the connection, in any stage: the start-time request
  // (A030) gets its answer (A031). Unlike settle, a close is no answer. What arrives
  // before the answer stays for read_packet.
  bool served(std::chrono::milliseconds limit = kWaitLimit);
  // Whether anything was sent since the last settle began.
  bool unsettled() const { return unsettled_; }
  // The whole packets that have arrived, without waiting.
  std::vector<字节集> arrived();

 private:
  // Reads what arrives before the deadline into pending_; false at the deadline or on
  // close.
  bool receive_until(std::chrono::steady_clock::time_point deadline);
  // The offset in pending_ of the first whole packet of one of the commands at or after
  // `from` (a packet's start), read until the deadline; nullopt at the deadline or on
  // close.
  std::optional<std::size_t> find_packet(std::initializer_list<std::uint16_t> commands, std::size_t from,
                                         std::chrono::steady_clock::time_point deadline);
  // The size and the command of the whole packet at that offset of pending_.
  std::size_t packet_size(std::size_t at) const;
  std::uint16_t command_at(std::size_t at) const;
  void erase_packet(std::size_t at);

  int fd_ = -1;
  bool peer_closed_ = false;
  bool unsettled_ = false;
  字节集 pending_;
};

}  // namespace test_support
