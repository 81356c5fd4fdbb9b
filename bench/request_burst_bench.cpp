// What a burst of one request, sent by clients as fast as their links take it, costs the
// database and another player: twelve sessions keep writing one request 64 at a time (the
// server holds 64 of a connection's packets at a time), and each iteration is one time
// request (A030) of a player elsewhere, timed from its send to its reply. The counters
// give that player's p50, p99 and max, the requests a second the flooders got written
// (the server reads a connection's next ones once it has handled those it holds), and the
// statements a second the game database ran (the pool's own count), and how many
// statements the logic executor ran itself (core::statements_on_logic).
//
// Argument: 0 nobody floods; 1 a rename (F908 1) without a card; 2 a click on the avatar
// (82 07) of a stored character that is not in the game; 3 a request to join (10 3C
// "request_join") a character that is not in the game, on the tower's map 40000; 4 a GM's
// list of everyone online (D0 7A).
//
// BM_一次突发 is the other shape: one client writes 1,000 of the request at once, then a
// time request whose answer ends the burst, while the player elsewhere times its own
// without pause; a burst each iteration, three seconds apart. Its arguments 1-4 as above,
// and two floors to hold them against: 5 a command the server does not know (dropped
// unread), 6 one it answers with a fixed tip (D3 86).
//
//   build/bench/bench_request_burst_bench --benchmark_min_time=3s
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "character/document.h"
#include "core/config.h"
#include "core/log.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "loopback.h"
#include "net/packet_writer.h"
#include "net/tcp_server.h"
#include "server/startup.h"
#include "service_bench.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "support/paths.h"

namespace {

constexpr int kFlooders = 12;
constexpr std::int32_t kFirstId = 1'870'000'000;
constexpr std::int32_t kBystander = kFirstId + kFlooders;
constexpr std::int32_t kStored = kFirstId + kFlooders + 1;  // a row, never in the game
constexpr std::int32_t kTower = 40000;

std::string document(std::int32_t id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "洪" + std::to_string(id));
  d.set_int("等级", 80);
  d.set_text("当前妖塔", "3");
  for (int i = 0; i < 120; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  return d.dump();
}

字节集 framed(const 封包写入类& w) {
  封包写入类 copy = w;
  return copy.取封包();
}

字节集 request_of(int kind) {
  封包写入类 w;
  switch (kind) {
    case 1:
      w.写短整数(0xF908, true);
      w.写短整数(1, true);
      w.写文本("庚辛壬癸");
      break;
    case 2: {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(kStored));
      w.写短整数(0x8207, true);
      w.写文本(hex);
      break;
    }
    case 3:
      w.写短整数(0x103C, true);
      w.写文本_短长度("某人", true, true);
      w.写整数(kStored, true);
      w.写文本_短长度("request_join", true, true);
      break;
    case 4:
      w.写短整数(0xD07A, true);
      break;
    case 5:
      w.写短整数(0x7777, true);
      break;
    default:
      w.写短整数(0xD386, true);
      break;
  }
  return framed(w);
}

// The players' eight documents in Memcached and held in memory, as their entry into the
// game leaves them (an empty bag: no card).
bool lay_documents() {
  for (std::int32_t id = kFirstId; id <= kBystander; ++id) {
    std::array<character::LoadedDocument, 8> loaded{};
    for (std::size_t kind = 0; kind < loaded.size(); ++kind) {
      const std::string text = kind == 0 ? document(id) : "{}";
      if (!文档缓存().set(std::to_string(id) + std::string(character::kDocumentSuffixes[kind]), text)) return false;
      loaded[kind] = {text, true};
    }
    if (!文档缓存().hold(id, loaded)) return false;
  }
  return true;
}

// Reads one whole packet: its frame, then the payload the frame announces; its command
// in `command` when asked for.
bool read_packet(int fd, std::uint16_t* command = nullptr) {
  unsigned char frame[10];
  std::size_t got = 0;
  while (got < sizeof frame) {
    const ssize_t n = ::recv(fd, frame + got, sizeof frame - got, 0);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  std::size_t rest = (static_cast<std::size_t>(frame[8]) << 8) | frame[9];
  std::vector<unsigned char> payload(rest);
  got = 0;
  while (got < rest) {
    const ssize_t n = ::recv(fd, payload.data() + got, rest - got, 0);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  if (command) *command = rest >= 2 ? static_cast<std::uint16_t>((payload[0] << 8) | payload[1]) : 0;
  return true;
}

void BM_请求洪水(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  if (!lay_documents()) {
    state.SkipWithError("documents");
    return;
  }
  std::vector<int> flooders;
  for (int i = 0; i < kFlooders && kind != 0; ++i) {
    const std::int32_t id = kFirstId + i;
    const 坐标记录 at = kind == 3 ? 坐标记录{1, 1, 0, kTower} : 坐标记录{10, 10, 1, 5000};
    const int fd = connect_session(id, at, "e", kind == 4 ? 1000 : 0);
    if (fd < 0) {
      state.SkipWithError("sessions");
      return;
    }
    flooders.push_back(fd);
  }
  const int bystander = connect_session(kBystander, 坐标记录{10, 10, 1, 23000});
  if (bystander < 0) {
    state.SkipWithError("bystander");
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> written{0};
  const 字节集 one = request_of(kind);
  字节集 burst;
  for (int i = 0; i < 64; ++i) burst.insert(burst.end(), one.begin(), one.end());
  std::vector<std::thread> threads;
  for (const int fd : flooders) {
    threads.emplace_back([&, fd] {
      while (!stop && send_all(fd, burst)) written += 64;
    });
    threads.emplace_back([&, fd] {
      std::vector<char> chunk(1 << 16);
      while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && ::recv(fd, chunk.data(), chunk.size(), 0) <= 0) break;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the flood under way
  const std::uint64_t statements_before = 游戏库连接池().statements_run();
  const std::uint64_t on_logic_before = core::statements_on_logic();
  const std::int64_t written_before = written.load();
  const auto measured_from = std::chrono::steady_clock::now();

  const 字节集 ping{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, 0, 2, 0xA0, 0x30};
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    send_all(bystander, ping);
    read_packet(bystander);
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const double statements = static_cast<double>(游戏库连接池().statements_run() - statements_before);
  const double on_logic = static_cast<double>(core::statements_on_logic() - on_logic_before);
  const double requests = static_cast<double>(written.load() - written_before);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - measured_from).count();
  stop = true;
  // The sessions go before their connections: a close then logs nobody out, and no save
  // of these players (who have no rows) runs into the next measurement.
  core::run_on_logic([] {
    索引表() = 索引类{};
    客户表() = 客户类{};
    客户表().创建();
  });
  for (const int fd : flooders) ::shutdown(fd, SHUT_RDWR);
  for (std::thread& t : threads) t.join();
  for (const int fd : flooders) ::close(fd);
  ::close(bystander);

  std::sort(latencies.begin(), latencies.end());
  if (latencies.empty()) return;
  const auto at = [&](double q) {
    return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = latencies.back();
  state.counters["requests_per_s"] = requests / seconds;
  state.counters["statements_per_s"] = statements / seconds;
  state.counters["logic_statements"] = on_logic;
}
BENCHMARK(BM_请求洪水)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads packets until one whose command is `command`; false when the connection fails.
bool read_until(int fd, std::uint16_t command) {
  for (std::uint16_t got = 0;;) {
    if (!read_packet(fd, &got)) return false;
    if (got == command) return true;
  }
}

// One client writes 1000 of the request at once, then a time request whose answer ends
// the burst; meanwhile the player elsewhere times its time requests without pause. Each
// iteration is one burst: `burst_ms` from its write to the end, the bystander's p50, p99
// and max over every burst, and the statements a burst cost the game pool.
void BM_一次突发(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  if (!lay_documents()) {
    state.SkipWithError("documents");
    return;
  }
  const 坐标记录 at = kind == 3 ? 坐标记录{1, 1, 0, kTower} : 坐标记录{10, 10, 1, 5000};
  const int flooder = connect_session(kFirstId, at, "e", kind == 4 ? 1000 : 0);
  const int bystander = connect_session(kBystander, 坐标记录{10, 10, 1, 23000});
  if (flooder < 0 || bystander < 0) {
    state.SkipWithError("sessions");
    return;
  }
  const 字节集 ping{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, 0, 2, 0xA0, 0x30};
  const 字节集 one = request_of(kind);
  字节集 burst;
  for (int i = 0; i < 1000; ++i) burst.insert(burst.end(), one.begin(), one.end());
  burst.insert(burst.end(), ping.begin(), ping.end());

  std::atomic<bool> during{false}, stop{false};
  std::vector<double> latencies;
  std::thread probe([&] {
    while (!stop) {
      const bool counted = during.load();
      const auto start = std::chrono::steady_clock::now();
      if (!send_all(bystander, ping) || !read_packet(bystander)) return;
      if (counted) {
        latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
    }
  });
  double burst_ms = 0;
  std::uint64_t statements = 0;
  const std::uint64_t on_logic_before = core::statements_on_logic();
  for (auto _ : state) {
    const std::uint64_t before = 游戏库连接池().statements_run();
    during = true;
    const auto start = std::chrono::steady_clock::now();
    if (!send_all(flooder, burst) || !read_until(flooder, 0xA031)) {
      state.SkipWithError("burst");
      break;
    }
    burst_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    during = false;
    statements += 游戏库连接池().statements_run() - before;
    // The allowances fill up again between bursts, as after a quiet while.
    std::this_thread::sleep_for(std::chrono::seconds(3));
  }
  stop = true;
  probe.join();
  core::run_on_logic([] {
    索引表() = 索引类{};
    客户表() = 客户类{};
    客户表().创建();
  });
  ::close(flooder);
  ::close(bystander);
  std::sort(latencies.begin(), latencies.end());
  if (latencies.empty() || state.iterations() == 0) return;
  const auto q = [&](double f) {
    return latencies[static_cast<std::size_t>(f * static_cast<double>(latencies.size() - 1))];
  };
  const double n = static_cast<double>(state.iterations());
  state.counters["burst_ms"] = burst_ms / n;
  state.counters["p50_ms"] = q(0.5);
  state.counters["p99_ms"] = q(0.99);
  state.counters["max_ms"] = latencies.back();
  state.counters["statements"] = static_cast<double>(statements) / n;
  state.counters["logic_statements"] = static_cast<double>(core::statements_on_logic() - on_logic_before) / n;
}
BENCHMARK(BM_一次突发)->Arg(5)->Arg(6)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string populate(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) {
  if (const std::string failed = bench_support::open_game_services(s); !failed.empty()) return failed;
  if (!lay_documents()) return "documents";
  sql.exec("DELETE FROM `角色` WHERE id = " + std::to_string(kStored));
  if (!sql.exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(kStored) + ", '洪存', 'b', '" +
                document(kStored) + "')")) {
    return sql.error();
  }
  return start_game_server();
}

void remove_rows(test_support::SqlFixture& sql) {
  stop_game_server();
  bench_support::release_characters(kFirstId, kStored);
  sql.exec("DELETE FROM `角色` WHERE id = " + std::to_string(kStored));
}

}  // namespace

int main(int argc, char** argv) { return bench_support::run_on_services(argc, argv, populate, remove_rows); }
