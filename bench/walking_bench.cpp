// Walking with 2000 players online, over real loopback connections: 2000 sessions are in
// the game, W of them (50 or 500) stand on one map and walk, the others stand on
// another. Each walk is one F0 C2 put through the command dispatch as a logic task, as
// the network threads hand it over; it counts a step (客户类.置步伐, which opens the
// walker's task store in Memcached), stores the position and sends 40 2F to the W
// players of the map. One reader thread drains every client socket, and an iteration
// ends when every 40 2F has arrived, so the fan-out is in the figure.
//
// The map sees a walker's steps at its pace (session/map_steps.h): of a walker's four walks
// in a round the first reaches the map at once and the last when the quarter ends, the
// two between only the walker's own client; each round starts a quarter after the last
// one's waits ended, so that its first walks go at once, and ends when its own waits have
// ended and the frames have arrived.
//
// BM_Walk reports walks/s (the quarter's wait included), the logic executor's time per
// walk in the handlers, and the whole process's CPU time and context switches per walk
// (cpu_us/walk, switches/walk: the handlers, the end of each walker's wait, the network's
// writes and the reader's reads; the benchmark's own thread, waiting for the frames, left
// out); BM_置步伐 reports the step count alone on the same walkers, so its share of a walk
// is the ratio of the two logic_us/walk counters. Needs the test Memcached
// (GAME_CACHE_PORT).
//
//   build/bench/bench_walking_bench --benchmark_min_time=3
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "character/document.h"
#include "core/cache_client.h"
#include "core/capacity.h"
#include "core/executor.h"
#include "core/log.h"
#include "loopback.h"
#include "session/client_table.h"
#include "session/map_steps.h"
#include "net/commands.h"
#include "net/tcp_server.h"
#include "server/startup.h"
#include "support/services.h"

namespace {

constexpr int kOnline = 2000;
constexpr std::int32_t kWalkMap = 1000;
constexpr std::int32_t kOtherMap = 5000;
// A 40 2F frame: 10 bytes of frame, command, x, y, mover id, facing.
constexpr std::int64_t k402FBytes = 10 + 2 + 2 + 2 + 4 + 1;
constexpr int kWalksPerWalker = 4;

int first_id() { return 1'600'000'000 + static_cast<int>(getpid() % 100000) * 4; }

// F0 C2 of a walker on the walk map with a three-point path ending at (x, 20).
std::vector<std::uint8_t> walk_frame(std::int32_t mover, std::int32_t x) {
  std::vector<std::uint8_t> p{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xC2};
  auto i32 = [&](std::int32_t v) {
    for (int s = 24; s >= 0; s -= 8) p.push_back(static_cast<std::uint8_t>(v >> s));
  };
  auto i16 = [&](std::int32_t v) {
    p.push_back(static_cast<std::uint8_t>(v >> 8));
    p.push_back(static_cast<std::uint8_t>(v));
  };
  i32(mover);
  i32(kWalkMap);
  i32(0);
  i16(3);
  for (int k = 2; k >= 0; --k) {
    i16(x - k);
    i16(20);
  }
  i16(4);
  const std::size_t length = p.size() - 10;
  p[8] = static_cast<std::uint8_t>(length >> 8);
  p[9] = static_cast<std::uint8_t>(length);
  return p;
}

class Online {
 public:
  bool open(int walkers, std::string& error) {
    auto s = test_support::services();
    if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
      error = "Memcached not configured (GAME_CACHE_PORT)";
      return false;
    }
    core::set_standard_output_echo(false);
    bool all = server_.open(kOnline, "w", first_id(), [&](int n, net::ConnectionId c) {
      const bool walker = static_cast<int>(walkers_.size()) < walkers;
      if (walker) walkers_.push_back({c, first_id() + n});
      return 坐标记录{10, 20, 4, walker ? kWalkMap : kOtherMap};
    });
    // A walker's task store as a player's: a few tasks, none of them the escort.
    for (const Walker& w : walkers_) {
      all = 文档缓存().set(std::to_string(w.id) + "任务",
                          R"({"主线—拜入师门":{"名字":"主线—拜入师门","介绍":"拜师","窗口":"x"},)"
                          R"("师门任务":{"名字":"师门任务","介绍":"收集","窗口":"y"}})") &&
            all;
    }
    return all;
  }
  void close_all() {
    server_.close_all();
    for (const Walker& w : walkers_) 文档缓存().remove(std::to_string(w.id) + "任务");
  }
  std::int64_t received() const { return server_.received(); }

  struct Walker {
    net::ConnectionId connection;
    std::int32_t id;
  };
  const std::vector<Walker>& walkers() const { return walkers_; }

 private:
  LoopbackServer server_;
  std::vector<Walker> walkers_;
};

struct Usage {
  double cpu_us = 0;
  double switches = 0;
};

// The process's, less the calling thread's own (its waits for the frames).
Usage usage() {
  rusage all{}, own{};
  getrusage(RUSAGE_SELF, &all);
  getrusage(RUSAGE_THREAD, &own);
  const auto us = [](const rusage& u) {
    const auto of = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
    return of(u.ru_utime) + of(u.ru_stime);
  };
  const auto switches = [](const rusage& u) { return static_cast<double>(u.ru_nvcsw + u.ru_nivcsw); };
  return {us(all) - us(own), switches(all) - switches(own)};
}

// Whether a step of a walker waits for its quarter's end.
bool any_step_waiting(const Online& online) {
  bool waiting = false;
  core::run_on_logic([&] {
    for (const Online::Walker& w : online.walkers()) waiting = waiting || 客户表().地图步伐().有待发(w.connection);
  });
  return waiting;
}

template <class Step>
void run(benchmark::State& state, bool fan_out, Step step) {
  const int walkers = static_cast<int>(state.range(0));
  Online online;
  std::string error = "could not open 2000 sessions";
  if (!online.open(walkers, error)) {
    state.SkipWithError(error.c_str());
    online.close_all();
    return;
  }
  std::int64_t walks = 0;
  std::atomic<std::int64_t> logic_ns{0};
  Usage spent;
  std::int32_t x = 100;
  for (auto _ : state) {
    if (fan_out) {
      state.PauseTiming();
      while (any_step_waiting(online)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(k地图步伐间隔 + std::chrono::milliseconds(20));
      state.ResumeTiming();
    }
    const Usage start_usage = usage();
    const std::int64_t per_round = std::int64_t{walkers} * kWalksPerWalker;
    // Each walker: its first walk to the whole map, itself included, the two between to
    // itself, the last to the others when its quarter ends.
    const std::int64_t frames = std::int64_t{walkers} * (2 * walkers + kWalksPerWalker - 2);
    const std::int64_t target = online.received() + (fan_out ? frames * k402FBytes : 0);
    std::atomic<std::int64_t> done{0};
    for (int k = 0; k < kWalksPerWalker; ++k, ++x) {
      for (const Online::Walker& w : online.walkers()) {
        core::post_logic([&, w, x] {
          const auto start = std::chrono::steady_clock::now();
          step(w, x);
          logic_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                          .count();
          ++done;
        });
      }
    }
    // A machine slow enough to take a quarter over a walker's walks shows more of them at
    // once, never fewer: the frames reach the count, and the round ends with its waits. A
    // client the server cut off (its reader fell behind its send limit) never gets its
    // share: the run ends with an error rather than waiting for it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool complete = false;
    while (!(complete = done.load() >= per_round && online.received() >= target &&
                        !(fan_out && any_step_waiting(online))) &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!complete) {
      state.SkipWithError("a round's frames never all arrived");
      break;
    }
    const Usage end_usage = usage();
    spent.cpu_us += end_usage.cpu_us - start_usage.cpu_us;
    spent.switches += end_usage.switches - start_usage.switches;
    walks += per_round;
  }
  state.SetItemsProcessed(walks);
  const double n = static_cast<double>(walks);
  state.counters["walks/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["logic_us/walk"] = walks > 0 ? static_cast<double>(logic_ns.load()) / 1000 / n : 0;
  state.counters["cpu_us/walk"] = walks > 0 ? spent.cpu_us / n : 0;
  state.counters["switches/walk"] = walks > 0 ? spent.switches / n : 0;
  online.close_all();
}

void BM_Walk(benchmark::State& state) {
  run(state, true, [](const Online::Walker& w, std::int32_t x) {
    const std::vector<std::uint8_t> frame = walk_frame(w.id, x);
    数据事件_处理(w.connection, frame);
  });
}
BENCHMARK(BM_Walk)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_置步伐(benchmark::State& state) {
  run(state, false, [](const Online::Walker& w, std::int32_t) { benchmark::DoNotOptimize(客户表().置步伐(w.connection)); });
}
BENCHMARK(BM_置步伐)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
