// Memcached's own counters around a call, for the benchmarks that count what one
// operation asks of the cache.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace bench_support {

// Memcached's own counters, read over its text protocol on a socket of our own.
inline std::optional<std::map<std::string, std::int64_t>> cache_stats(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && write(fd, "stats\r\n", 7) == 7) {
    char buffer[4096];
    while (reply.find("END\r\n") == std::string::npos) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  if (reply.find("END\r\n") == std::string::npos) return std::nullopt;
  std::map<std::string, std::int64_t> stats;
  std::istringstream lines(reply);
  std::string word, name, value;
  while (lines >> word && word == "STAT" && lines >> name >> value) {
    try {
      stats[name] = std::stoll(value);
    } catch (...) {
    }
  }
  return stats;
}

// One counter, 0 when the server does not report it.
inline std::int64_t stat_of(const std::map<std::string, std::int64_t>& s, const char* name) {
  const auto it = s.find(name);
  return it == s.end() ? 0 : it->second;
}

inline std::int64_t round_trips(const std::map<std::string, std::int64_t>& s) {
  auto at = [&](const char* k) { return s.count(k) ? s.at(k) : 0; };
  return at("cmd_get") + at("cmd_set") + at("delete_hits") + at("delete_misses") + at("cmd_touch");
}

// The keys Memcached was asked for while `call` ran (Memcached counts each key of a
// multi-get); nothing when its counters could not be read.
template <typename Call>
std::optional<std::int64_t> keys_read(int port, Call&& call) {
  const auto before = cache_stats(port);
  call();
  const auto after = cache_stats(port);
  if (!before || !after) return std::nullopt;
  return stat_of(*after, "cmd_get") - stat_of(*before, "cmd_get");
}

}  // namespace bench_support
