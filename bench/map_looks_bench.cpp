// One client's burst of requests that show its looks to its whole map, and what the map
// and a bystander elsewhere pay for it, over real loopback connections. 200 players stand
// on one map (drained by one reader thread), one more beside them is read frame by frame
// (the neighbour), and a probe stands on another map. Every document is held in memory at
// a played size.
//
// BM_暂离归队 is 1000 pairs of 10 20 (step away) and 00 1C (come back) written at once by
// a member of a team of two whose leader flies on vehicle 1; BM_部件穿卸 is 1000 pairs of
// 8226 mode 0 (two custom pieces put on) and A21D 33 (every piece taken off) written at
// once by a player whose custom store holds the two pieces (a row in the test MariaDB);
// BM_走路 is 2000 steps (F0 C2) written at once by that player, BM_组队离队 1000 pairs of
// 10 3C naming itself (a team of one founded) and 00 1A (left) by the same player.
// Each iteration is one burst: the probe times B102 round trips from the burst's write
// until the burst's own last answer, and the neighbour counts, until a second and a half
// after that answer (the map's last look is due within a second), the frames it received
// with looks (F0 DD, FF F9), with steps (40 2F), with states (F0 E7), all its frames and
// all its bytes.
//
// Counters: burst_ms (the write to the last answer), look_frames, step_frames,
// state_frames, frames and bytes per neighbour per burst, the probe's p50_ms, p99_ms and
// max_ms during the bursts. Argument 0 is the probe alone, without a burst.
//
//   build/bench/bench_map_looks_bench --benchmark_repetitions=3
// Needs the test services (GAME_DB_*, GAME_CACHE_PORT, GAME_MONSTER_CACHE_PORT).
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "character/document.h"
#include "character/document_cache.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "fashion/store_memory.h"
#include "held_documents.h"
#include "loopback.h"
#include "net/packet_writer.h"
#include "service_bench.h"
#include "session/client_table.h"
#include "social/teams/team_table.h"
#include "support/paths.h"
#include "support/services.h"
#include "world/map_cache.h"

namespace {

constexpr int kCrowd = 200;
constexpr std::int32_t kMap = 5000;
constexpr std::int32_t kElsewhere = 23000;
constexpr int kFirstId = 1'870'000'000;
// Beyond the crowd: the leader, the member that bursts, the wearer, the neighbour read
// frame by frame, the probe.
constexpr int kLeader = kFirstId + kCrowd;
constexpr int kMember = kLeader + 1;
constexpr int kWearer = kLeader + 2;
constexpr int kNeighbour = kLeader + 3;
constexpr int kProbe = kLeader + 4;
constexpr int kPairs = 1000;

std::string played_document(int id) {
  角色文档 d = bench_support::played_character(id, "貌", 120);
  d.set_int("头像", 6003);
  d.set_int("性别", 2);
  d.set_int("map", id == kProbe ? kElsewhere : kMap);
  if (id == kLeader) {
    d.set_int("载具", 1);
    d.set_int("起飞", 1);
  }
  return d.dump();
}

std::vector<std::uint8_t> frame(const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> f{0x4D, 0x5A, 0, 0, 0, 0};
  const auto n = static_cast<std::uint32_t>(payload.size());
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<std::uint8_t>(n >> shift));
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Reads a client's frames on a thread of its own: counts them, the look frames among them
// (F0 DD, FF F9) and every byte, and notes each B1 03 (the answer to B1 02).
class FrameReader {
 public:
  explicit FrameReader(int fd) : fd_(fd) {
    thread_ = std::thread([this] { run(); });
  }
  ~FrameReader() {
    stop_ = true;
    thread_.join();
  }
  std::int64_t bytes() const { return bytes_.load(); }
  std::int64_t frames() const { return frames_.load(); }
  std::int64_t looks() const { return looks_.load(); }
  std::int64_t steps() const { return steps_.load(); }
  std::int64_t states() const { return states_.load(); }
  std::int64_t markers() const { return markers_.load(); }

 private:
  void run() {
    std::vector<std::uint8_t> pending;
    std::vector<std::uint8_t> chunk(1 << 16);
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      const ssize_t got = ::recv(fd_, chunk.data(), chunk.size(), 0);
      if (got <= 0) break;
      bytes_ += got;
      pending.insert(pending.end(), chunk.begin(), chunk.begin() + got);
      std::size_t at = 0;
      while (pending.size() - at >= 12) {
        const std::size_t length = (std::size_t{pending[at + 8]} << 8) | pending[at + 9];
        if (pending.size() - at < 10 + length) break;
        const std::uint16_t command = static_cast<std::uint16_t>((pending[at + 10] << 8) | pending[at + 11]);
        ++frames_;
        if (command == 0xB103) ++markers_;
        if (command == 0xF0DD || command == 0xFFF9) ++looks_;
        if (command == 0x402F) ++steps_;
        if (command == 0xF0E7) ++states_;
        at += 10 + length;
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }

  int fd_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> bytes_{0};
  std::atomic<std::int64_t> frames_{0};
  std::atomic<std::int64_t> looks_{0};
  std::atomic<std::int64_t> steps_{0};
  std::atomic<std::int64_t> states_{0};
  std::atomic<std::int64_t> markers_{0};
};

class World {
 public:
  std::string open(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) {
    if (std::string failed = bench_support::open_sample_world(s); !failed.empty()) return failed;
    remove_rows(sql);
    if (!sql.exec("INSERT INTO `自定义时装` (id, zidingyi, chuandai) VALUES (" + std::to_string(kWearer) +
                  R"(, '{"5001":{"装备位置":33,"名称":"云容丝·红","性别":2,"图标":7101},)"
                  R"("5002":{"装备位置":34,"名称":"云容衣·白","性别":2,"图标":7102}}', '{}'))")) {
      return "custom row: " + sql.error();
    }
    if (!server_.open(kCrowd, "m", kFirstId,
                      [](int n, net::ConnectionId) { return 坐标记录{10 + n % 50, 10 + n / 50, 1, kMap}; }, 8)) {
      return "server and sessions";
    }
    if (!core::线程池().创建()) return "worker pool";
    if (std::string failed = bench_support::hold_documents(kFirstId, kCrowd + 5, played_document); !failed.empty()) {
      return failed;
    }
    leader_ = connect_session(kLeader, 坐标记录{40, 40, 1, kMap}, "m");
    member_ = connect_session(kMember, 坐标记录{41, 40, 1, kMap}, "m");
    wearer_ = connect_session(kWearer, 坐标记录{42, 40, 1, kMap}, "m");
    neighbour_ = connect_session(kNeighbour, 坐标记录{43, 40, 1, kMap}, "m");
    probe_ = connect_session(kProbe, 坐标记录{10, 10, 1, kElsewhere}, "m");
    if (leader_ < 0 || member_ < 0 || wearer_ < 0 || neighbour_ < 0 || probe_ < 0) return "sessions";
    bool teamed = false;
    core::run_on_logic([&] {
      队伍表().创建();
      std::int32_t number = 0;
      const net::ConnectionId leader = 客户表().ID取客户(kLeader);
      const net::ConnectionId member = 客户表().ID取客户(kMember);
      teamed = 队伍表().创建队伍(leader, kLeader, number) && 队伍表().增加队员(number, member, kMember);
      状态记录 lead = 客户表().取状态(leader);
      lead.在队伍 = 1;
      lead.是队长 = 1;
      客户表().置状态(leader, lead);
      状态记录 follow = 客户表().取状态(member);
      follow.在队伍 = 1;
      follow.是队员 = 1;
      客户表().置状态(member, follow);
    });
    return teamed ? "" : "team";
  }

  void close_all(test_support::SqlFixture& sql) {
    for (int fd : {leader_, member_, wearer_, neighbour_, probe_}) {
      if (fd >= 0) ::close(fd);
    }
    fashion::等待外观写完(std::chrono::seconds(10));
    core::线程池().停止();
    server_.close_all();
    bench_support::release_documents(kFirstId, kCrowd + 5);
    remove_rows(sql);
  }

  int leader() const { return leader_; }
  int member() const { return member_; }
  int wearer() const { return wearer_; }
  int neighbour() const { return neighbour_; }
  int probe() const { return probe_; }
  std::int64_t crowd_received() const { return server_.received(); }

 private:
  static void remove_rows(test_support::SqlFixture& sql) {
    sql.exec("DELETE FROM `自定义时装` WHERE id = " + std::to_string(kWearer));
  }

  LoopbackServer server_;
  int leader_ = -1;
  int member_ = -1;
  int wearer_ = -1;
  int neighbour_ = -1;
  int probe_ = -1;
};

World* g_world = nullptr;

// Drains a client's socket on a thread of its own until stopped.
class Drain {
 public:
  explicit Drain(int fd) : thread_([this, fd] {
    std::vector<char> chunk(1 << 16);
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10) > 0 && ::recv(fd, chunk.data(), chunk.size(), 0) <= 0) break;
    }
  }) {}
  ~Drain() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Bursts of pairs from one client (argument 1), or none (argument 0): see the header.
void burst_cost(benchmark::State& state, int burster, const std::vector<std::uint8_t>& first,
                const std::vector<std::uint8_t>& second) {
  core::set_standard_output_echo(false);
  const bool flood = state.range(0) != 0;
  Drain leader(g_world->leader());
  FrameReader neighbour(g_world->neighbour());
  FrameReader own(burster);
  std::vector<std::uint8_t> burst;
  for (int i = 0; i < kPairs; ++i) {
    burst.insert(burst.end(), first.begin(), first.end());
    burst.insert(burst.end(), second.begin(), second.end());
  }
  const std::vector<std::uint8_t> marker = frame({0xB1, 0x02});
  burst.insert(burst.end(), marker.begin(), marker.end());

  std::vector<double> latencies;
  double burst_ms = 0;
  std::int64_t looks = 0;
  std::int64_t steps = 0;
  std::int64_t states = 0;
  std::int64_t frames = 0;
  std::int64_t bytes = 0;
  std::int64_t bursts = 0;
  for (auto _ : state) {
    const std::int64_t looks_before = neighbour.looks();
    const std::int64_t steps_before = neighbour.steps();
    const std::int64_t states_before = neighbour.states();
    const std::int64_t frames_before = neighbour.frames();
    const std::int64_t bytes_before = neighbour.bytes();
    const std::int64_t answered = own.markers();
    const auto start = std::chrono::steady_clock::now();
    std::thread writer([&] {
      if (flood) send_all(burster, burst);
    });
    // The probe's round trips while the burst is being answered (or for a second alone).
    while (flood ? own.markers() == answered : ms_since(start) < 1000) {
      const auto sent = std::chrono::steady_clock::now();
      send_all(g_world->probe(), marker);
      std::size_t got = 0;
      char reply[16];
      while (got < sizeof reply) {
        const ssize_t n = ::recv(g_world->probe(), reply + got, sizeof reply - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      latencies.push_back(ms_since(sent));
    }
    writer.join();
    burst_ms += ms_since(start);
    // The map's last look is due within a second of the burst's end.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    looks += neighbour.looks() - looks_before;
    steps += neighbour.steps() - steps_before;
    states += neighbour.states() - states_before;
    frames += neighbour.frames() - frames_before;
    bytes += neighbour.bytes() - bytes_before;
    ++bursts;
  }
  std::sort(latencies.begin(), latencies.end());
  if (latencies.empty() || bursts == 0) return;
  auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))]; };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = latencies.back();
  const auto n = static_cast<double>(bursts);
  state.counters["burst_ms"] = burst_ms / n;
  state.counters["look_frames"] = static_cast<double>(looks) / n;
  state.counters["step_frames"] = static_cast<double>(steps) / n;
  state.counters["state_frames"] = static_cast<double>(states) / n;
  state.counters["frames"] = static_cast<double>(frames) / n;
  state.counters["bytes"] = static_cast<double>(bytes) / n;
}

void BM_暂离归队(benchmark::State& state) {
  burst_cost(state, g_world->member(), frame({0x10, 0x20}), frame({0x00, 0x1C}));
}
BENCHMARK(BM_暂离归队)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_部件穿卸(benchmark::State& state) {
  封包写入类 on;
  on.写短整数(0x8226, true);
  on.写字节(0);
  on.写文本("云容丝·红|云容衣·白");
  burst_cost(state, g_world->wearer(), frame(on.取字节集()), frame({0xA2, 0x1D, 0x00, 0x21}));
}
BENCHMARK(BM_部件穿卸)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// F0 C2 of the walker to (x, 40) on the map, a two-point path.
std::vector<std::uint8_t> walk(std::int32_t mover, std::int16_t x) {
  封包写入类 w;
  w.写短整数(0xF0C2, true);
  w.写整数(mover, true);
  w.写整数(kMap, true);
  w.写整数(0, true);
  w.写短整数(2, true);
  w.写短整数(static_cast<std::int16_t>(x - 1), true);
  w.写短整数(40, true);
  w.写短整数(x, true);
  w.写短整数(40, true);
  w.写短整数(4, true);
  return frame(w.取字节集());
}

void BM_走路(benchmark::State& state) {
  burst_cost(state, g_world->wearer(), walk(kWearer, 44), walk(kWearer, 45));
}
BENCHMARK(BM_走路)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_组队离队(benchmark::State& state) {
  封包写入类 found;
  found.写短整数(0x103C, true);
  found.写文本_短长度("貌", true, true);
  found.写整数(kWearer, true);
  found.写文本_短长度("request_join", true, true);
  burst_cost(state, g_world->wearer(), frame(found.取字节集()), frame({0x00, 0x1A}));
}
BENCHMARK(BM_组队离队)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench_support::run_world_on_services(argc, argv, g_world); }
