// The parts of the load tool that decide what it reports and where it may send: the
// loopback check, the latency summary, the login token text, the frame cutter that
// dates each reply by its first byte, and the readings of a process's CPU time and
// resident memory. Header-only, so the tool's tests compile them without the tool.
#pragma once

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace loadbot {

// The only addresses the tool talks to: 127.0.0.0/8 and ::1 (also written as an
// IPv4-mapped ::ffff:127.x.y.z), and the word "localhost" read as 127.0.0.1. Names are
// never resolved, so no resolver answer can send the load to another machine.
inline std::optional<boost::asio::ip::address> loopback_address(std::string_view text) {
  if (text == "localhost") return boost::asio::ip::make_address_v4("127.0.0.1");
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(text, ec);
  if (ec) return std::nullopt;
  if (address.is_v4()) {
    if (address.to_v4().is_loopback()) return address;
    return std::nullopt;
  }
  const auto v6 = address.to_v6();
  if (v6.scope_id() != 0) return std::nullopt;
  if (v6.is_loopback()) return address;
  if (v6.is_v4_mapped() && boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).is_loopback())
    return boost::asio::ip::address(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6));
  return std::nullopt;
}

struct LatencySummary {
  std::size_t count = 0;
  std::int64_t p50_us = 0;
  std::int64_t p99_us = 0;
  std::int64_t max_us = 0;
};

// Nearest rank: the smallest sample that at least p percent of the samples do not
// exceed. Never interpolated, so every figure reported is a latency that happened, and
// with 100 samples p99 is the second slowest one. Empty input gives 0.
inline std::int64_t percentile(std::span<const std::int64_t> sorted, double p) {
  if (sorted.empty()) return 0;
  auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
  rank = std::clamp<std::size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

inline LatencySummary summarize(std::vector<std::int64_t> samples) {
  LatencySummary s;
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  s.count = samples.size();
  s.p50_us = percentile(samples, 50);
  s.p99_us = percentile(samples, 99);
  s.max_us = samples.back();
  return s;
}

// The token text a client presents in its login request: the sid in hexadecimal behind
// the marker "110001", which the server drops again (令牌取SID). A sid whose digits hold
// the marker does not read back as itself, and the tool does not issue it.
inline constexpr std::string_view token_marker = "110001";

inline std::string token_text(std::uint32_t sid) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, sid, 16).ptr;
  std::string text(token_marker);
  for (char* c = digits; c != end; ++c) text += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
  return text;
}

// The name of the character the tool creates for a sid: "bot" and the sid's hex digits
// written as letters, at least five of them. Role creation takes 6 to 12 bytes and
// refuses a run of seven digits as a contact number, and words such as "jun", "qun" or
// "jia": no digits, and none of the letters j, q and w.
inline std::string role_name_of(std::uint32_t sid) {
  static constexpr char letters[] = "abcdefghkmnprstv";
  std::string digits;
  for (std::uint32_t rest = sid; rest != 0 || digits.size() < 5; rest >>= 4) digits.insert(digits.begin(), letters[rest & 0xF]);
  return "bot" + digits;
}

// Cuts the server's stream into packets (length in header bytes 8-9, as the client
// reads it) and dates each packet by the read that brought its first byte: a reply's
// latency runs from the request's send to that moment, not to the read that completed
// a long reply.
class FrameCutter {
 public:
  using clock = std::chrono::steady_clock;

  // Appends one read's bytes, received at `at`, and calls on_packet(frame, first_byte)
  // for every packet made whole. False when a packet does not start with 4D 5A: the
  // stream cannot be cut any further.
  template <class OnPacket>
  bool feed(std::span<const std::uint8_t> chunk, clock::time_point at, OnPacket&& on_packet) {
    const std::size_t old_size = pending_.size();
    if (old_size == 0) pending_since_ = at;
    pending_.insert(pending_.end(), chunk.begin(), chunk.end());
    std::size_t offset = 0;
    bool good = true;
    while (pending_.size() - offset >= 10) {
      const std::uint8_t* p = pending_.data() + offset;
      if (p[0] != 0x4D || p[1] != 0x5A) {
        good = false;
        break;
      }
      const std::size_t whole = 10 + (static_cast<std::size_t>(p[8]) << 8 | p[9]);
      if (pending_.size() - offset < whole) break;
      on_packet(std::span<const std::uint8_t>(p, whole), offset < old_size ? pending_since_ : at);
      offset += whole;
    }
    if (offset > 0) {
      if (offset >= old_size) pending_since_ = at;
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return good;
  }

  std::size_t waiting() const { return pending_.size(); }

 private:
  std::vector<std::uint8_t> pending_;
  clock::time_point pending_since_{};
};

// CPU time (user + system) in seconds from the text of /proc/<pid>/stat. The command
// name in parentheses may itself hold blanks and ')', so fields are counted from the
// last ')': utime and stime are the 12th and 13th fields after it.
inline std::optional<double> cpu_seconds_of_stat(std::string_view stat, long ticks_per_second) {
  auto close = stat.rfind(')');
  if (close == std::string_view::npos || ticks_per_second <= 0) return std::nullopt;
  std::string_view rest = stat.substr(close + 1);
  std::uint64_t ticks = 0;
  int field = 0;
  while (!rest.empty()) {
    auto start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    auto stop = std::min(rest.find(' '), rest.size());
    ++field;
    if (field == 12 || field == 13) {
      std::uint64_t value = 0;
      auto [end, ec] = std::from_chars(rest.data(), rest.data() + stop, value);
      if (ec != std::errc() || end != rest.data() + stop) return std::nullopt;
      ticks += value;
      if (field == 13) return static_cast<double>(ticks) / static_cast<double>(ticks_per_second);
    }
    rest.remove_prefix(stop);
  }
  return std::nullopt;
}

// Resident memory in KiB: the "VmRSS:" line of /proc/<pid>/status.
inline std::optional<std::int64_t> rss_kib_of_status(std::string_view status) {
  auto at = status.find("\nVmRSS:");
  if (at == std::string_view::npos) {
    if (!status.starts_with("VmRSS:")) return std::nullopt;
    at = 0;
  } else {
    at += 1;
  }
  std::string_view line = status.substr(at + 6);
  line = line.substr(0, line.find('\n'));
  auto start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  std::int64_t kib = 0;
  auto [end, ec] = std::from_chars(line.data() + start, line.data() + line.size(), kib);
  if (ec != std::errc() || end == line.data() + start) return std::nullopt;
  return kib;
}

}  // namespace loadbot
