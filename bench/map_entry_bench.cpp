// One map entry as the logic executor runs it, with 2000 players online over real
// loopback connections: 200 stand on each of two maps (天墉城 5000 and 逍遥仙境 60001),
// the rest elsewhere, every character cached in the test Memcached with a document of a
// played size (some 120 members). One entrant goes back and forth between the two
// crowded maps, so each entry tells 199 players of the old map it left and 199 of the
// new one it came, and is shown those 199. One reader thread drains every client.
// Needs the test services (GAME_DB_*, GAME_CACHE_PORT, GAME_MONSTER_CACHE_PORT).
//
// BM_加载地图玩家源 is the whole entry, timed on the logic executor. The next benchmarks
// are its parts, on the same data and the same executor: the document reads (the
// entrant's read and write, one multi-get of the others' documents with their parsing),
// the same reads one request per character as the entry did them before, and the SQL (the
// statue and guardian-god statements of the map), and building the packets of the others.
// What is left of the whole is mostly queueing the sends. BM_雇佣兵城镇 is the flight entry into a mercenary
// town switched on with 30 mercenaries.
//
// BM_回到固定点洪水 is what one client's flood of 8270 (the fixed place, on 逍遥仙境 among
// its 200) does to another player: the flooder keeps writing 8270s (the server holds 64
// of them at a time), and each iteration is one B102 of a player elsewhere, timed from its
// send to its 16-byte reply; the counters give that player's p50, p99 and max. Argument 0
// is the same player without the flood.
//
//   build/bench/bench_map_entry_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "character/appearance.h"
#include "character/document.h"
#include "character/document_cache.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/memory.h"
#include "core/thread_pool.h"
#include "held_documents.h"
#include "loopback.h"
#include "service_bench.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/tcp_server.h"
#include "server/startup.h"
#include "support/paths.h"
#include "support/services.h"
#include "world/appearance_packets.h"
#include "world/figure_table.h"
#include "world/map_cache.h"
#include "world/map_entry.h"

namespace {

constexpr int kPlayers = 2000;
constexpr int kOnMap = 200;
constexpr std::int32_t kMapA = 5000;
constexpr std::int32_t kMapB = 60001;
constexpr std::int32_t kElsewhere = 23000;
constexpr std::int32_t kTown = 1000;
constexpr int kFirstId = 1'880'000'000;
constexpr int kMercenaries = 30;
constexpr int kFirstMercenary = 1'000'001;

std::string played_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "行" + std::to_string(id));
  d.set_int("等级", 60 + id % 40);
  d.set_int("头像", 6003);
  d.set_int("门派", 3);
  d.set_int("帮派ID", id % 3 == 0 ? 12 : 0);
  d.set_text("帮派图标", "QX");
  for (int i = 0; i < 120; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  return d.dump();
}

std::int32_t map_of(int n) { return n < kOnMap ? kMapA : n < 2 * kOnMap ? kMapB : kElsewhere; }

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

class World {
 public:
  std::string open(const test_support::ServiceSettings& s) {
    if (!游戏库连接池().open(test_support::game_db_settings(s))) return "game database";
    if (!文档缓存().open("127.0.0.1", s.cache_port) || !怪物缓存().open("127.0.0.1", s.monster_cache_port)) {
      return "cache";
    }
    core::set_run_directory(test_support::source_dir() + "/sample");
    // The server's allocator settings: the entrant's large buffers stay in the heap.
    keep_large_blocks_in_heap();
    core::初始化配置();
    core::初始化存取();
    地图缓存().创建();
    const bool online = server_.open(
        kPlayers, "e", kFirstId,
        [&](int n, net::ConnectionId c) {
          if (n == 0) entrant_ = c;
          return 坐标记录{10 + n % 50, 10, 1, map_of(n)};
        },
        4);
    if (!online) return "server and sessions";
    // The worker pool takes the database work that does not answer the entry, as in the
    // server.
    if (!core::线程池().创建()) return "worker pool";
    if (std::string failed = bench_support::hold_documents(kFirstId, kPlayers, played_document); !failed.empty()) {
      return failed;
    }
    return "";
  }

  void close_all() {
    core::线程池().停止();
    server_.close_all();
    bench_support::release_documents(kFirstId, kPlayers);
  }

  net::ConnectionId entrant() const { return entrant_; }
  // Until the clients have read what was sent (nothing new for 2 ms): one reader thread
  // reads the whole crowd, slower than arrivals come, and the entrant would be cut off at
  // the send limit.
  void drain() const {
    std::int64_t last = -1;
    while (server_.received() != last) {
      last = server_.received();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Runs the task on the logic executor and adds how long it took there, in ms: wall
  // time, and the executor thread's own processor time (what the machine's other load
  // does not inflate).
  static void timed_on_logic(const std::function<void()>& task, double& wall, double& cpu) {
    core::run_on_logic([&] {
      const double cpu_start = thread_cpu_ms();
      const auto start = std::chrono::steady_clock::now();
      task();
      wall += ms_since(start);
      cpu += thread_cpu_ms() - cpu_start;
    });
  }

 private:
  LoopbackServer server_;
  net::ConnectionId entrant_ = 0;
};

World* g_world = nullptr;

// The logic executor's time per entry: wall and processor.
struct 计时 {
  double wall = 0;
  double cpu = 0;
  std::int64_t entries = 0;
  void run(const std::function<void()>& task) {
    World::timed_on_logic(task, wall, cpu);
    ++entries;
  }
  void report(benchmark::State& state) const {
    if (entries == 0) return;
    state.counters["logic_ms/entry"] = wall / static_cast<double>(entries);
    state.counters["logic_cpu_ms/entry"] = cpu / static_cast<double>(entries);
  }
};

void BM_加载地图玩家源(benchmark::State& state) {
  计时 t;
  std::int32_t from = kMapA;
  for (auto _ : state) {
    const std::int32_t to = from == kMapA ? kMapB : kMapA;
    t.run([&] { 加载地图玩家源(g_world->entrant(), from, 坐标记录{30, 30, 2, to}); });
    from = to;
  }
  t.report(state);
}
BENCHMARK(BM_加载地图玩家源)->Unit(benchmark::kMillisecond)->UseRealTime();

// One arrival on the crowded third map (1600 others) from a map of 200, timed alone: the
// way back is not timed.
void BM_到达拥挤地图(benchmark::State& state) {
  计时 t;
  for (auto _ : state) {
    core::run_on_logic([&] { 加载地图玩家源(g_world->entrant(), kElsewhere, 坐标记录{30, 30, 2, kMapB}); });
    t.run([&] { 加载地图玩家源(g_world->entrant(), kMapB, 坐标记录{30, 30, 2, kElsewhere}); });
    state.PauseTiming();
    g_world->drain();
    state.ResumeTiming();
  }
  t.report(state);
  state.counters["others"] = kPlayers - 2 * kOnMap;
}
BENCHMARK(BM_到达拥挤地图)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(500);

// The 199 others of a crowded map.
std::vector<std::string> other_keys() {
  std::vector<std::string> keys;
  for (int n = 1; n < kOnMap; ++n) keys.push_back(角色文档键(kFirstId + n));
  return keys;
}

void BM_文档读取_一次多取(benchmark::State& state) {
  const std::vector<std::string> keys = other_keys();
  计时 t;
  for (auto _ : state) {
    t.run([&] {
      置角色(取角色(kFirstId));
      for (const auto& text : 文档缓存().get_many(keys)) {
        角色文档 d;
        if (text) d.parse(*text);
        benchmark::DoNotOptimize(d.integer("等级"));
      }
    });
  }
  t.report(state);
}
BENCHMARK(BM_文档读取_一次多取)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_文档读取_逐个(benchmark::State& state) {
  计时 t;
  for (auto _ : state) {
    t.run([&] {
      置角色(取角色(kFirstId));
      for (int n = 1; n < kOnMap; ++n) benchmark::DoNotOptimize(取角色(kFirstId + n).integer("等级"));
    });
  }
  t.report(state);
}
BENCHMARK(BM_文档读取_逐个)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the packets of the 199 others from their documents already read: what the
// entrant is shown of them, with nothing sent.
void BM_组包(benchmark::State& state) {
  std::vector<角色文档> documents;
  for (const auto& text : 文档缓存().get_many(other_keys())) documents.push_back(角色文档::from_text(text.value_or("{}")));
  计时 t;
  for (auto _ : state) {
    t.run([&] {
      发送缓冲 others;
      for (const 角色文档& d : documents) {
        取加载外观(others, d);
        取加载状态(others, d.integer("ID"), 状态记录{});
        if (d.integer("帮派ID") != 0) 帮派图标包(d.integer("ID"), others, d.text("帮派图标"));
      }
      benchmark::DoNotOptimize(others.取长度());
    });
  }
  t.report(state);
}
BENCHMARK(BM_组包)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SQL(benchmark::State& state) {
  计时 t;
  for (auto _ : state) {
    t.run([&] {
      benchmark::DoNotOptimize(人物表().刷新());
    });
  }
  t.report(state);
}
BENCHMARK(BM_SQL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_雇佣兵城镇(benchmark::State& state) {
  core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇刷新假人", "已刷新揽仙镇假人");
  core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇假人", std::to_string(kMercenaries));
  计时 t;
  for (auto _ : state) {
    t.run([&] { 加载地图玩家(g_world->entrant(), kTown, 坐标记录{30, 30, 2, kTown}); });
  }
  t.report(state);
  core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇刷新假人", "揽仙镇刷新假人");
}
BENCHMARK(BM_雇佣兵城镇)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_回到固定点洪水(benchmark::State& state) {
  // Characters and client slots of their own for each run.
  const std::int32_t flooder_id = kFirstId + kPlayers + 2 * static_cast<std::int32_t>(state.range(0));
  const std::int32_t probe_id = flooder_id + 1;
  文档缓存().set(角色文档键(flooder_id), played_document(flooder_id));
  文档缓存().set(角色文档键(probe_id), played_document(probe_id));
  const int flooder = connect_session(flooder_id, 坐标记录{51, 21, 0, kMapB}, "e");
  const int probe = connect_session(probe_id, 坐标记录{10, 10, 1, kElsewhere}, "e");
  if (flooder < 0 || probe < 0) {
    state.SkipWithError("sessions");
    return;
  }
  std::atomic<bool> stop{false};
  const bool flood = state.range(0) != 0;
  std::thread writer([&] {
    if (!flood) return;
    字节集 burst;
    for (int i = 0; i < 64; ++i) {
      const 字节集 one{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, 0, 2, 0x82, 0x70};
      burst.insert(burst.end(), one.begin(), one.end());
    }
    while (!stop && send_all(flooder, burst)) {
    }
  });
  std::thread drainer([&] {
    std::vector<char> chunk(1 << 16);
    while (!stop) {
      pollfd p{flooder, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && ::recv(flooder, chunk.data(), chunk.size(), 0) <= 0) break;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the flood under way

  const 字节集 ping{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, 0, 2, 0xB1, 0x02};
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    send_all(probe, ping);
    std::size_t got = 0;
    char reply[16];
    while (got < sizeof reply) {
      const ssize_t n = ::recv(probe, reply + got, sizeof reply - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    latencies.push_back(ms_since(start));
  }
  stop = true;
  // The writer may wait in a full socket: closing the flooder's socket ends it.
  ::shutdown(flooder, SHUT_RDWR);
  writer.join();
  drainer.join();
  ::close(flooder);
  ::close(probe);
  std::sort(latencies.begin(), latencies.end());
  if (latencies.empty()) return;
  auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))]; };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = latencies.back();
  文档缓存().remove(角色文档键(flooder_id));
  文档缓存().remove(角色文档键(probe_id));
}
BENCHMARK(BM_回到固定点洪水)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);

void remove_mercenaries(test_support::SqlFixture& sql) {
  sql.exec("DELETE FROM `假人` WHERE id BETWEEN " + std::to_string(kFirstMercenary) + " AND " +
           std::to_string(kFirstMercenary + kMercenaries - 1));
  for (int n = 0; n < kMercenaries; ++n) 文档缓存().remove(角色文档键(kFirstMercenary + n));
}

}  // namespace

int main(int argc, char** argv) {
  World world;
  return bench_support::run_on_services(
      argc, argv,
      [&](const test_support::ServiceSettings& services, test_support::SqlFixture& sql) -> std::string {
        if (std::string failed = world.open(services); !failed.empty()) return failed;
        remove_mercenaries(sql);
        for (int n = 0; n < kMercenaries; ++n) {
          if (!sql.exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(kFirstMercenary + n) +
                        ", '雇" + std::to_string(n) + "', '" + played_document(kFirstMercenary + n) +
                        "', '{\"名字\":\"灵狐\",\"天书\":{}}')")) {
            return "mercenary rows: " + sql.error();
          }
        }
        g_world = &world;
        return "";
      },
      [&](test_support::SqlFixture& sql) {
        remove_mercenaries(sql);
        world.close_all();
      });
}
