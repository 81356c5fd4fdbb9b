// Wearing (A212) and taking off (A21D) an appearance item on a map of 2000 players, over
// real loopback connections: every character stands on one map and is cached in the test
// Memcached with a document of a played size, held in memory as the entry into the game
// holds them. The wearer's fashion store holds one item, 龙吟水; each iteration wears it
// and takes it off again, so the stores come back to where they started. Wearing answers
// the wearer alone; taking off ends with the wearer entering its map again where it
// stands, which tells the 1999 others and shows them to the wearer. One reader thread
// drains every client. Needs the test services (GAME_DB_*, GAME_CACHE_PORT,
// GAME_MONSTER_CACHE_PORT).
//
// Counters, per request: logic_us (wall) and logic_cpu_us (the executor thread's own
// processor time, which the machine's other load does not inflate) on the logic
// executor, and bytes, what every client received from it (the store's row writes run
// behind on the worker pool and are not in the figure).
//
//   build/bench/bench_appearance_wear_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "character/document.h"
#include "character/document_cache.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "fashion/store_memory.h"
#include "fashion/wear.h"
#include "held_documents.h"
#include "loopback.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "service_bench.h"
#include "session/client_table.h"
#include "support/paths.h"
#include "support/services.h"
#include "world/map_cache.h"

namespace {

constexpr int kPlayers = 2000;
constexpr std::int32_t kMap = 5000;
constexpr int kFirstId = 1'890'000'000;
// The fashion's bag position, where A21D takes it off.
constexpr std::int32_t kFashionPosition = 31;

std::string played_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "衣" + std::to_string(id));
  d.set_int("等级", 60 + id % 40);
  d.set_int("头像", 6003);
  d.set_int("门派", 3);
  d.set_int("map", kMap);
  for (int i = 0; i < 120; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  return d.dump();
}

class World {
 public:
  std::string open(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) {
    if (std::string failed = bench_support::open_sample_world(s); !failed.empty()) return failed;
    remove_rows(sql);
    if (!sql.exec("INSERT INTO `时装` (id, data, `穿戴`) VALUES (" + std::to_string(kFirstId) +
                  R"(, '{"4001":"龙吟水"}', ''))")) {
      return "fashion row: " + sql.error();
    }
    const bool online = server_.open(kPlayers, "w", kFirstId, [&](int n, net::ConnectionId c) {
      if (n == 0) wearer_ = c;
      return 坐标记录{10 + n % 50, 10 + n / 50, 1, kMap};
    });
    if (!online) return "server and sessions";
    // The stores are read and written on the worker pool, as in the server.
    if (!core::线程池().创建()) return "worker pool";
    if (std::string failed = bench_support::hold_documents(kFirstId, kPlayers, played_document); !failed.empty()) {
      return failed;
    }
    return "";
  }

  void close_all(test_support::SqlFixture& sql) {
    fashion::等待外观写完(std::chrono::seconds(10));
    core::线程池().停止();
    server_.close_all();
    bench_support::release_documents(kFirstId, kPlayers);
    remove_rows(sql);
  }

  net::ConnectionId wearer() const { return wearer_; }
  std::int64_t received() const { return server_.received(); }
  // Until the clients have read what was sent: nothing new for 50 ms, as the server's
  // writes to 2000 connections come in bursts and a shorter pause cuts an arrival short.
  std::int64_t drain() const {
    std::int64_t last = -1;
    while (server_.received() != last) {
      last = server_.received();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return last;
  }

 private:
  static void remove_rows(test_support::SqlFixture& sql) {
    sql.exec("DELETE FROM `时装` WHERE id = " + std::to_string(kFirstId));
  }

  LoopbackServer server_;
  net::ConnectionId wearer_ = 0;
};

World* g_world = nullptr;

// One request's cost: the logic executor's wall and processor time, and the bytes the
// clients received from it.
struct Cost {
  double wall_ms = 0;
  double cpu_ms = 0;
  std::int64_t bytes = 0;
  std::int64_t requests = 0;

  void run(const std::function<void(封包读取类&)>& handler, const std::vector<std::uint8_t>& payload) {
    const std::int64_t before = g_world->drain();
    core::run_on_logic([&] {
      封包读取类 reader(payload);
      const double cpu_start = thread_cpu_ms();
      const auto start = std::chrono::steady_clock::now();
      handler(reader);
      wall_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      cpu_ms += thread_cpu_ms() - cpu_start;
    });
    bytes += g_world->drain() - before;
    ++requests;
  }
  void report(benchmark::State& state, const std::string& name) const {
    if (requests == 0) return;
    const auto n = static_cast<double>(requests);
    state.counters["logic_us/" + name] = wall_ms * 1000 / n;
    state.counters["logic_cpu_us/" + name] = cpu_ms * 1000 / n;
    state.counters["bytes/" + name] = static_cast<double>(bytes) / n;
  }
};

void BM_穿戴与卸下时装(benchmark::State& state) {
  core::set_standard_output_echo(false);
  封包写入类 name;
  name.写文本("龙吟水");
  const std::vector<std::uint8_t> wear_payload = name.取字节集();
  封包写入类 position;
  position.写短整数(kFashionPosition, true);
  const std::vector<std::uint8_t> take_off_payload = position.取字节集();
  const net::ConnectionId wearer = g_world->wearer();
  auto wear = [wearer](封包读取类& r) { fashion::时装_穿戴时装(wearer, r); };
  auto take_off = [wearer](封包读取类& r) { fashion::时装_卸下时装(wearer, r); };

  // The first request reads the stores from the database on the worker pool.
  Cost warm_up;
  warm_up.run(wear, wear_payload);
  bool loaded = false;
  for (int wait = 0; wait < 1000 && !loaded; ++wait) {
    core::run_on_logic([&] { loaded = fashion::外观已载入(kFirstId); });
    if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  g_world->drain();
  if (!loaded) {
    state.SkipWithError("the fashion stores were not loaded");
    return;
  }
  warm_up.run(take_off, take_off_payload);

  Cost worn;
  Cost taken_off;
  for (auto _ : state) {
    worn.run(wear, wear_payload);
    taken_off.run(take_off, take_off_payload);
  }
  std::string now_worn;
  core::run_on_logic([&] { now_worn = fashion::取外观(kFirstId)->名字[0].穿戴; });
  if (!now_worn.empty() || worn.bytes == 0) state.SkipWithError("the item did not go on and off");
  worn.report(state, "wear");
  taken_off.report(state, "take_off");
}
BENCHMARK(BM_穿戴与卸下时装)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench_support::run_world_on_services(argc, argv, g_world); }
