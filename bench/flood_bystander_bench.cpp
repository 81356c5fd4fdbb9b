// What two floods cost everybody else, on the real TCP server of this process with the
// worker pool running: a player elsewhere times its time request (A030 to A031) every
// 2 ms while the flood goes on, each iteration one round trip; the counters give its p50, p99 and
// max, the requests a second the flooders got written and the statements a second the
// game database ran (the pool's own count).
//
// BM_周围洪水: 32 players in no team stand within reach of each other on 天墉城, each
// with a played character's document held in memory; `flooders` of them (the argument:
// 0, 1 or 4) ask for the nearby players' list (F908 20012 "around_player") without pause,
// 64 requests at a time, each answer naming the 31 others.
//
// BM_雇佣兵点击洪水: one player on 揽仙镇 writes 284,000 clicks (10 36) at the mercenary
// 1000001 as fast as the server takes them, 64 at a time, while the bystander times its
// time requests (1000 at least, one every 2 ms); then one login (a fresh connection, its
// login entry, 3002 to the role list F061) is timed: login_ms (60 s at most: past that
// it counts as 60 s). statements_per_s is over the flood and the login. Argument 0:
// nobody clicks; 1: the town's mercenaries switched off, so the map shows none; 2:
// switched on, the mercenary shown.
//
// BM_二十种请求洪水: `flooders` players (the argument: 0 or 3) on 揽仙镇, their documents
// in Memcached and not held in memory (each use reads them there, as "//gs.文档常驻" 0
// has it), each writing one each of twenty requests of the default class every 10 ms, a
// hundred a second of each, within every command's own allowance: pet follow 10 84, F908
// 20029, 32, 30002, 40008, 40009, 26, 50009 and 50010, 53 00, D3 68, 00 92, B0 A6, B3 5C,
// B1 48, D0 A4, 5E 13, D3 04, an option under NPC 0 (30 38) and the bag's tidy 20 36.
// The bystander times 2500 time requests, one every 2 ms; then one login is timed
// (login_ms). requests_per_s counts what the flooders wrote.
//
//   build/bench/bench_flood_bystander_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "character/document.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "loopback.h"
#include "net/packet_writer.h"
#include "net/tcp_server.h"
#include "server/startup.h"
#include "service_bench.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "support/paths.h"
#include "world/mercenary_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNearby = 32;
constexpr std::int32_t kFirstId = 1'880'000'000;
constexpr std::int32_t kClicker = kFirstId + kNearby;
constexpr std::int32_t kBystander = kClicker + 1;
constexpr std::int32_t kMercenary = 1'000'001;
// The players asking twenty things at once, beside the others.
constexpr int kAskers = 3;
constexpr std::int32_t kFirstAsker = kBystander + 1;
constexpr int kFirstLoginSid = 9'880'000;
constexpr const char* kSwitch = "json配置窗口.揽仙镇刷新假人";
// As many clicks as one client wrote in the reproduction's 1.6 seconds.
constexpr std::int64_t kClicks = 284'000;

字节集 framed(封包写入类 w) { return w.取封包(); }

字节集 around_player() {
  封包写入类 w;
  w.写短整数(0xF908, true);
  w.写短整数(20012, true);
  w.写文本("around_player");
  return framed(w);
}

字节集 click(std::int32_t id) {
  封包写入类 w;
  w.写短整数(0x1036, true);
  w.写整数(id, true);
  w.写字节(0);
  return framed(w);
}

const 字节集 kPing{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, 0, 2, 0xA0, 0x30};

// The player's eight documents in Memcached and held in memory, the character one of a
// played size.
bool hold(std::int32_t id) {
  std::array<character::LoadedDocument, 8> loaded{};
  for (std::size_t kind = 0; kind < loaded.size(); ++kind) {
    const std::string text = kind == 0 ? bench_support::played_character(id, "洪", 600).dump() : "{}";
    if (!文档缓存().set(std::to_string(id) + std::string(character::kDocumentSuffixes[kind]), text)) return false;
    loaded[kind] = {text, true};
  }
  return 文档缓存().hold(id, loaded);
}

// Reads one whole packet; its command in `command` when asked for. False when the
// connection fails or nothing comes within the limit.
bool read_packet(int fd, std::uint16_t* command = nullptr, int limit_ms = 60'000) {
  unsigned char frame[10];
  const auto read_exactly = [&](unsigned char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, limit_ms) <= 0) return false;
      const ssize_t n = ::recv(fd, into + got, size - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  if (!read_exactly(frame, sizeof frame)) return false;
  std::vector<unsigned char> payload((static_cast<std::size_t>(frame[8]) << 8) | frame[9]);
  if (!read_exactly(payload.data(), payload.size())) return false;
  if (command) *command = payload.size() >= 2 ? static_cast<std::uint16_t>((payload[0] << 8) | payload[1]) : 0;
  return true;
}

// Flooders writing their burst without pause, each with a thread that drops what it gets.
class Flood {
 public:
  void start(const std::vector<int>& fds, const 字节集& one) {
    for (int i = 0; i < 64; ++i) burst_.insert(burst_.end(), one.begin(), one.end());
    for (const int fd : fds) {
      threads_.emplace_back([this, fd] {
        while (!stop_ && send_all(fd, burst_)) written_ += 64;
      });
      threads_.emplace_back([this, fd] {
        std::vector<char> chunk(1 << 16);
        while (!stop_) {
          pollfd p{fd, POLLIN, 0};
          if (poll(&p, 1, 20) > 0 && ::recv(fd, chunk.data(), chunk.size(), 0) <= 0) break;
        }
      });
    }
  }
  std::int64_t written() const { return written_.load(); }
  // After the sessions have gone: their connections are shut down, so every thread ends.
  void stop(const std::vector<int>& fds) {
    stop_ = true;
    for (const int fd : fds) ::shutdown(fd, SHUT_RDWR);
    for (std::thread& t : threads_) t.join();
  }

 private:
  字节集 burst_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> written_{0};
  std::vector<std::thread> threads_;
};

// One time request of the bystander, timed from its send to its answer, sent no sooner
// than `next`, which moves on by 2 ms: a player's client asks now and then, not in a
// tight loop (which would spend the request's own allowance).
double ping(int bystander, Clock::time_point& next) {
  std::this_thread::sleep_until(next);
  next += std::chrono::milliseconds(2);
  const auto start = Clock::now();
  send_all(bystander, kPing);
  read_packet(bystander);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The bystander's session on a map of its own; -1, the benchmark skipped, when it cannot
// log in.
int bystander_session(benchmark::State& state) {
  const int fd = connect_session(kBystander, 坐标记录{10, 10, 1, 23000});
  if (fd < 0) state.SkipWithError("bystander");
  return fd;
}

struct Measured {
  std::vector<double> pings;
  double seconds = 0;
  std::uint64_t statements = 0;
  std::int64_t requests = 0;
};

// The bystander's round trips, one an iteration, while the flood goes on.
Measured measure(benchmark::State& state, int bystander, const Flood& flood) {
  Measured m;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the flood under way
  const std::uint64_t statements_before = 游戏库连接池().statements_run();
  const std::int64_t written_before = flood.written();
  const auto from = Clock::now();
  auto next = Clock::now();
  for (auto _ : state) m.pings.push_back(ping(bystander, next));
  m.seconds = std::chrono::duration<double>(Clock::now() - from).count();
  m.statements = 游戏库连接池().statements_run() - statements_before;
  m.requests = flood.written() - written_before;
  return m;
}

void report(benchmark::State& state, Measured& m) {
  if (m.pings.empty()) return;
  std::sort(m.pings.begin(), m.pings.end());
  const auto at = [&](double q) { return m.pings[static_cast<std::size_t>(q * static_cast<double>(m.pings.size() - 1))]; };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = m.pings.back();
  state.counters["requests_per_s"] = static_cast<double>(m.requests) / m.seconds;
  state.counters["statements_per_s"] = static_cast<double>(m.statements) / m.seconds;
}

// Every session goes before its connection, so a close logs nobody out; then the work
// the flood left on the worker pool runs out before the next measurement.
void end_sessions() {
  core::run_on_logic([] {
    索引表() = 索引类{};
    客户表() = 客户类{};
    客户表().创建();
  });
  for (std::uint64_t last = 0;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::uint64_t now = 游戏库连接池().statements_run();
    if (now == last) break;
    last = now;
  }
}

void BM_周围洪水(benchmark::State& state) {
  const int flooders = static_cast<int>(state.range(0));
  std::vector<int> nearby, flooding;
  for (int i = 0; i < kNearby; ++i) {
    const int fd = connect_session(kFirstId + i, 坐标记录{100 + i, 100, 0, 5000}, "near");
    if (fd < 0) {
      state.SkipWithError("sessions");
      return;
    }
    nearby.push_back(fd);
    if (i < flooders) flooding.push_back(fd);
  }
  const int bystander = bystander_session(state);
  if (bystander < 0) return;
  Flood flood;
  flood.start(flooding, around_player());
  Measured m = measure(state, bystander, flood);
  end_sessions();
  flood.stop(flooding);
  for (const int fd : nearby) ::close(fd);
  ::close(bystander);
  report(state, m);
}
BENCHMARK(BM_周围洪水)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// One login on a fresh connection: its entry in the cache, 3002, the role list. The time
// from the send to F061, 60 s when it does not come by then.
double timed_login(int sid) {
  文档缓存().set(std::to_string(sid) + "账号", R"({"account":"flood)" + std::to_string(sid) +
                                                   R"(","quanxian":0,"yaoqingma":""})");
  const int fd = connect_loopback(net::tcp_server().local_port());
  if (fd < 0) return 60'000;
  封包写入类 w;
  w.写短整数(0x3002, true);
  char token[32];
  std::snprintf(token, sizeof token, "110001%X", sid);
  w.写文本(token);
  const auto start = Clock::now();
  double ms = 60'000;
  if (send_all(fd, framed(w))) {
    std::uint16_t command = 0;
    while (read_packet(fd, &command, 60'000)) {
      if (command != 0xF061) continue;
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
  }
  ::close(fd);
  return ms;
}

// One each of the twenty requests, as a client writes them at once.
字节集 twenty_requests() {
  const char* const payloads[] = {
      "10 84 00 00 00 00", "F9 08 4E 3D 00", "F9 08 00 20", "F9 08 75 32", "F9 08 9C 48", "F9 08 9C 49",
      "F9 08 00 1A 01 30", "F9 08 C3 59", "F9 08 C3 5A", "53 00", "D3 68", "00 92", "B0 A6 00 00", "B3 5C 00",
      "B1 48", "D0 A4 00 00 00 00 00", "5E 13", "D3 04", "30 38 00 00 00 00 01 30", "20 36 00 00 00 00 00 00"};
  字节集 all;
  for (const char* payload : payloads) {
    封包写入类 w;
    w.写十六进制(payload);
    const 字节集 one = framed(w);
    all.insert(all.end(), one.begin(), one.end());
  }
  return all;
}

void BM_二十种请求洪水(benchmark::State& state) {
  const int askers = static_cast<int>(state.range(0));
  std::vector<int> fds;
  for (int i = 0; i < askers; ++i) {
    const int fd = connect_session(kFirstAsker + i, 坐标记录{20 + i, 30, 2, 1000}, "ask");
    if (fd < 0) {
      state.SkipWithError("askers");
      return;
    }
    fds.push_back(fd);
  }
  const int bystander = bystander_session(state);
  if (bystander < 0) return;
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> written{0};
  std::vector<std::thread> threads;
  const 字节集 twenty = twenty_requests();
  for (const int fd : fds) {
    threads.emplace_back([&, fd] {
      auto next = Clock::now();
      while (!stop && send_all(fd, twenty)) {
        written += 20;
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
      }
    });
    threads.emplace_back([&, fd] {
      std::vector<char> chunk(1 << 16);
      while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && ::recv(fd, chunk.data(), chunk.size(), 0) <= 0) break;
      }
    });
  }
  Measured m;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the flood under way
  const std::uint64_t statements_before = 游戏库连接池().statements_run();
  const std::int64_t written_before = written.load();
  const auto from = Clock::now();
  for (auto _ : state) {
    auto next = Clock::now();
    for (int n = 0; n < 2500; ++n) m.pings.push_back(ping(bystander, next));
  }
  m.seconds = std::chrono::duration<double>(Clock::now() - from).count();
  m.requests = written.load() - written_before;
  static int next_sid = kFirstLoginSid + 1000;
  const double login = timed_login(next_sid++);
  m.statements = 游戏库连接池().statements_run() - statements_before;
  end_sessions();
  stop = true;
  for (const int fd : fds) ::shutdown(fd, SHUT_RDWR);
  for (std::thread& t : threads) t.join();
  for (const int fd : fds) ::close(fd);
  ::close(bystander);
  report(state, m);
  state.counters["login_ms"] = login;
}
BENCHMARK(BM_二十种请求洪水)->Arg(0)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_雇佣兵点击洪水(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  core::ConsoleModel::instance().set_edit(kSwitch, kind == 2 ? "已刷新揽仙镇假人" : "揽仙镇刷新假人");
  core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇假人", "1");
  int clicker = -1;
  if (kind != 0) {
    clicker = connect_session(kClicker, 坐标记录{20, 30, 2, 1000}, "click");
    if (clicker < 0) {
      state.SkipWithError("clicker");
      return;
    }
  }
  const int bystander = bystander_session(state);
  if (bystander < 0) return;
  // The flood is a number of clicks written as fast as the server takes them (the time
  // requests of the bystander go on meanwhile), then one login, started as the last
  // click is written.
  std::atomic<bool> flooding{clicker >= 0};
  std::atomic<std::int64_t> written{0};
  std::thread flood;
  std::thread drain;
  if (clicker >= 0) {
    字节集 burst;
    const 字节集 one = click(kMercenary);
    for (int i = 0; i < 64; ++i) burst.insert(burst.end(), one.begin(), one.end());
    flood = std::thread([&, burst] {
      while (written < kClicks && send_all(clicker, burst)) written += 64;
      flooding = false;
    });
    drain = std::thread([&] {
      std::vector<char> chunk(1 << 16);
      for (;;) {
        pollfd p{clicker, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && ::recv(clicker, chunk.data(), chunk.size(), 0) <= 0) break;
      }
    });
  }
  Measured m;
  const std::uint64_t statements_before = 游戏库连接池().statements_run();
  const auto from = Clock::now();
  for (auto _ : state) {
    auto next = Clock::now();
    for (int n = 0; n < 20'000 && (flooding || n < 1000); ++n) m.pings.push_back(ping(bystander, next));
  }
  m.seconds = std::chrono::duration<double>(Clock::now() - from).count();
  m.requests = written.load();
  static int next_sid = kFirstLoginSid;
  const double login = timed_login(next_sid++);
  m.statements = 游戏库连接池().statements_run() - statements_before;
  end_sessions();
  if (clicker >= 0) {
    ::shutdown(clicker, SHUT_RDWR);
    flood.join();
    drain.join();
    ::close(clicker);
  }
  ::close(bystander);
  report(state, m);
  state.counters["login_ms"] = login;
}
BENCHMARK(BM_雇佣兵点击洪水)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string populate(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) {
  if (const std::string failed = bench_support::open_game_services(s); !failed.empty()) return failed;
  for (std::int32_t id = kFirstId; id <= kBystander; ++id) {
    if (!hold(id)) return "documents";
  }
  // In the cache only: read there at every use.
  for (std::int32_t id = kFirstAsker; id < kFirstAsker + kAskers; ++id) {
    for (std::size_t kind = 0; kind < character::kDocumentSuffixes.size(); ++kind) {
      const std::string text = kind == 0 ? bench_support::played_character(id, "问", 600).dump() : "{}";
      if (!文档缓存().set(std::to_string(id) + std::string(character::kDocumentSuffixes[kind]), text)) return "documents";
    }
  }
  sql.exec("DELETE FROM `假人` WHERE id = " + std::to_string(kMercenary));
  if (!sql.exec("INSERT INTO `假人` (id, `角色`, `对话`) VALUES (" + std::to_string(kMercenary) +
                ", '{\"名字\":\"铁血假人青岚\",\"头像\":6001}', '少侠组队带上我吧。[离开]')")) {
    return sql.error();
  }
  if (!假人表().刷新()) return "mercenary rows";
  return start_game_server();
}

void remove_rows(test_support::SqlFixture& sql) {
  stop_game_server();
  bench_support::release_characters(kFirstId, kFirstAsker + kAskers - 1);
  sql.exec("DELETE FROM `假人` WHERE id = " + std::to_string(kMercenary));
}

}  // namespace

int main(int argc, char** argv) { return bench_support::run_on_services(argc, argv, populate, remove_rows); }
