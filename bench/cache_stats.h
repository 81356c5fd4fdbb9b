// Memcached's own request counters, read over its text protocol on a socket of our own:
// what a benchmark asks of the cache in one call is the difference around it.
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

inline std::int64_t stat_of(const std::map<std::string, std::int64_t>& s, const char* name) {
  const auto it = s.find(name);
  return it == s.end() ? 0 : it->second;
}

// Gets, stores and deletes: one request each.
inline std::int64_t round_trips(const std::map<std::string, std::int64_t>& s) {
  return stat_of(s, "cmd_get") + stat_of(s, "cmd_set") + stat_of(s, "delete_hits") + stat_of(s, "delete_misses") +
         stat_of(s, "cmd_touch");
}

}  // namespace bench_support
