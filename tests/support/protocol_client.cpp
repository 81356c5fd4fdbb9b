/*
 * Speaks the game's framed protocol over a blocking loopback socket. Sends go straight out, while
 * everything received is appended to pending_, from which whole packets are cut by the length in
 * their header. The waiting methods share receive_until, which adds one chunk at a time until a
 * deadline and records in peer_closed_ that the other side is gone. The settling methods send
 * requests whose answers show how far the server has got, and remove those answers while leaving
 * other packets for the test to read.
 */
#include "support/protocol_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace test_support {

using std::chrono::steady_clock;

ProtocolClient::ProtocolClient(std::uint16_t port, std::chrono::milliseconds limit, int receive_buffer,
                               const char* from) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  // A server that is still starting refuses for a moment; try again until the limit.
  const auto deadline = steady_clock::now() + limit;
  // The body runs before the deadline is tested, so even a zero limit makes one attempt. Each
  // attempt takes a new socket, and fd_ is set on success alone.
  do {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    // Set before connect, because the TCP window scale is agreed during the handshake.
    if (receive_buffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    if (from != nullptr) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      if (inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
          bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return;
      }
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      int one = 1;
      // Small packets go out at once and are not held back to be merged.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      fd_ = fd;
      return;
    }
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (steady_clock::now() < deadline);
}

ProtocolClient::~ProtocolClient() { close(); }

void ProtocolClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The header is 10 bytes, with the payload length big-endian in bytes 6 to 9: a payload of 300
// bytes gives 00 00 01 2C and a frame of 310 bytes.
字节集 ProtocolClient::frame(std::span<const std::uint8_t> payload) {
  auto n = static_cast<std::uint32_t>(payload.size());
  字节集 bytes(10 + payload.size());
  bytes[0] = 0x4D;
  bytes[1] = 0x5A;
  for (int i = 0; i < 4; ++i) bytes[6 + i] = static_cast<std::uint8_t>(n >> (24 - 8 * i));
  std::copy(payload.begin(), payload.end(), bytes.begin() + 10);
  return bytes;
}

字节集 ProtocolClient::frame_times(std::span<const std::uint8_t> payload, int times) {
  const 字节集 one = frame(payload);
  字节集 bytes;
  bytes.reserve(one.size() * static_cast<std::size_t>(std::max(times, 0)));
  for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
  return bytes;
}

bool ProtocolClient::send_raw(std::span<const std::uint8_t> bytes) {
  unsettled_ = true;
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE would
    // end the test process.
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return fd_ >= 0;
}

bool ProtocolClient::send_raw_hex(std::string_view hex) { return send_raw(十六进制到字节集(hex)); }

bool ProtocolClient::send_packet(std::span<const std::uint8_t> payload) { return send_raw(frame(payload)); }

bool ProtocolClient::send_packet_hex(std::string_view payload_hex) {
  return send_packet(十六进制到字节集(payload_hex));
}

// False means timeout, error or closure; callers tell them apart by peer_closed_. Success means
// some bytes came, not a whole packet.
bool ProtocolClient::receive_until(steady_clock::time_point deadline) {
  if (fd_ < 0 || peer_closed_) return false;
  // The cast truncates towards zero, so a deadline passed by less than a millisecond still gets
  // one poll without waiting. arrived() relies on this with its zero limit.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
  if (left.count() < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  int ready = poll(&p, 1, static_cast<int>(left.count()));
  if (ready <= 0) return false;
  std::uint8_t chunk[4096];
  ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) {
    peer_closed_ = true;
    return false;
  }
  pending_.insert(pending_.end(), chunk, chunk + n);
  return true;
}

// The packet is returned with its header. An incomplete one stays in pending_ for a later call.
std::optional<字节集> ProtocolClient::read_packet(std::chrono::milliseconds limit) {
  const auto deadline = steady_clock::now() + limit;
  for (;;) {
    if (pending_.size() >= 10) {
      const std::size_t need = packet_size(0);
      if (pending_.size() >= need) {
        字节集 packet(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(need));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(need));
        return packet;
      }
    }
    if (!receive_until(deadline)) return std::nullopt;
  }
}

// Bytes already pending count as a reply, and a closed connection is no silence either: both give
// false.
bool ProtocolClient::no_reply_within(std::chrono::milliseconds time) {
  if (!pending_.empty() || fd_ < 0 || peer_closed_) return false;
  const auto deadline = steady_clock::now() + time;
  // receive_until rounds the time left down to whole milliseconds and can return early, so it is
  // called until the full time has passed.
  while (steady_clock::now() < deadline) {
    if (receive_until(deadline)) return false;
    if (peer_closed_) return false;
  }
  return true;
}

std::size_t ProtocolClient::packet_size(std::size_t at) const {
  // Like the real client, only bytes 8-9 count: some fixed packets carry a time in 4-7.
  return 10 + (static_cast<std::size_t>(pending_[at + 8]) << 8 | pending_[at + 9]);
}

std::uint16_t ProtocolClient::command_at(std::size_t at) const {
  // Below 12 bytes there is no room for the two command bytes after the header, so 0 is returned.
  return packet_size(at) < 12 ? 0 : static_cast<std::uint16_t>(pending_[at + 10] << 8 | pending_[at + 11]);
}

// Returns an offset into pending_ and removes nothing. `from` must be the start of a packet; the
// offset holds while bytes are only appended, and erasing an earlier packet shifts it.
std::optional<std::size_t> ProtocolClient::find_packet(std::initializer_list<std::uint16_t> commands, std::size_t from,
                                                       steady_clock::time_point deadline) {
  for (std::size_t at = from;;) {
    while (pending_.size() >= at + 10 && pending_.size() >= at + packet_size(at)) {
      if (std::ranges::find(commands, command_at(at)) != commands.end()) return at;
      at += packet_size(at);
    }
    if (!receive_until(deadline)) return std::nullopt;
  }
}

void ProtocolClient::erase_packet(std::size_t at) {
  const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(at);
  pending_.erase(first, first + static_cast<std::ptrdiff_t>(packet_size(at)));
}

// A connection the server closed counts as settled, since nothing more can come from it; a mere
// timeout gives false.
bool ProtocolClient::settle(std::chrono::milliseconds limit) {
  const auto deadline = steady_clock::now() + limit;
  if (!send_packet_hex("B1 02")) return closed_within(limit);
  // Cleared after the send, because send_raw sets it.
  unsettled_ = false;
  const std::optional<std::size_t> answer = find_packet({0xB103}, 0, deadline);
  if (!answer) return peer_closed_;
  erase_packet(*answer);
  return true;
}

// Sends both requests in one go and judges by which answer comes first. A time answer first, with
// in_game() false, means B102 got no answer before it, so that alone settles. With in_game() true,
// that packet is left in place and both answers are looked for after it.
bool ProtocolClient::settle_any_stage(const std::function<bool()>& in_game, std::chrono::milliseconds limit) {
  const auto deadline = steady_clock::now() + limit;
  字节集 both = frame(十六进制到字节集("B1 02"));
  const 字节集 time = frame(十六进制到字节集("A0 30"));
  both.insert(both.end(), time.begin(), time.end());
  if (!send_raw(both)) return closed_within(limit);
  unsettled_ = false;
  std::optional<std::size_t> first = find_packet({0xB103, 0xA031}, 0, deadline);
  if (!first) return peer_closed_;
  if (command_at(*first) == 0xA031) {
    if (!in_game()) {
      erase_packet(*first);
      return true;
    }
    // The entry's own: the session plays, so B102 was answered after it.
    first = find_packet({0xB103}, *first + packet_size(*first), deadline);
    if (!first) return peer_closed_;
  }
  erase_packet(*first);
  // The erase moved the next packet to *first, so the search goes on behind the removed answer and
  // passes over any earlier A031.
  const std::optional<std::size_t> time_answer = find_packet({0xA031}, *first, deadline);
  if (!time_answer) return peer_closed_;
  erase_packet(*time_answer);
  return true;
}

// Unlike settle(), a closed connection gives false: the request has to be answered.
bool ProtocolClient::served(std::chrono::milliseconds limit) {
  const auto deadline = steady_clock::now() + limit;
  // Only an answer that arrives after the whole packets already here is this request's.
  std::size_t from = 0;
  while (pending_.size() >= from + 10 && pending_.size() >= from + packet_size(from)) from += packet_size(from);
  if (!send_packet_hex("A0 30")) return false;
  const std::optional<std::size_t> answer = find_packet({0xA031}, from, deadline);
  if (!answer) return false;
  erase_packet(*answer);
  return true;
}

std::vector<字节集> ProtocolClient::arrived() {
  std::vector<字节集> out;
  while (auto p = read_packet(std::chrono::milliseconds(0))) out.push_back(std::move(*p));
  return out;
}

// Data that arrives before the close is kept in pending_ and can still be read as packets.
bool ProtocolClient::closed_within(std::chrono::milliseconds limit) {
  const auto deadline = steady_clock::now() + limit;
  while (!peer_closed_ && receive_until(deadline)) {
  }
  return peer_closed_;
}

}  // namespace test_support
