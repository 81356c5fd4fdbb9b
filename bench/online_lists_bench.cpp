// The lists of everyone online and a look into one player's bag, with 2000 characters in
// the game (sessions bound in the client table on connections that go nowhere), their
// documents held in memory at a played size (some 150 members) and a bag of 60 pieces of
// equipment each.
//
// BM_GM查询在线 is one GM's D07A: the list of all 2000. BM_刷新角色 is the operator's
// refresh of the online monitor: 2000 rows of 15 columns. Both are timed from the request
// until the last of their logic tasks has run (ms/list), and a probe posted to the logic
// executor every 200 µs meanwhile gives the longest any other task waited
// (longest_logic_wait_ms), beside idle_longest_logic_wait_ms, the same probe for 3 s
// without them (the machine's own delays). BM_查看排行榜装备 is one F908 30019 for an item
// of a held bag, timed on the logic executor.
// Needs the test Memcached (GAME_CACHE_PORT).
//
//   build/bench/bench_online_lists_bench
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "character/document.h"
#include "console/gm_queries.h"
#include "console/monitor_window.h"
#include "console/online_monitor.h"
#include "console/windows.h"
#include "core/clock.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "logic_probe.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "rankings/requests.h"
#include "service_bench.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"

namespace {

constexpr int kOnline = 2000;
constexpr int kFirstId = 1'870'000'000;
constexpr int kBagItems = 60;

角色文档 character(int id) {
  角色文档 d = bench_support::played_character(id, "列", 150);
  for (const char* stat : {"物伤", "法伤", "防御", "速度"}) {
    d.set_int(stat, 100 + id % 5000);
    d.set_int(std::string("附加") + stat, id % 300);
  }
  return d;
}

core::JsonTable bag() {
  core::JsonTable b;
  for (int slot = 0; slot < kBagItems; ++slot) b.set_object(std::to_string(41 + slot), bench_support::equipment(slot));
  return b;
}

// The unique id (306) of the bag's last piece: the look walks the whole bag to it.
std::int32_t last_piece() { return bench_support::equipment(kBagItems - 1).integer("//0.306"); }

net::ConnectionId connection_of(int n) { return static_cast<net::ConnectionId>(n + 1); }

bool 准备(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return false;
  }
  core::start_executor();
  const auto held_bag = std::make_shared<const core::JsonTable>(bag());
  core::run_on_logic([&] {
    test_support::fresh_client_table(kOnline + 10);
    console::clear_handlers();
    console::创建在线监控窗口();
    for (int n = 0; n < kOnline; ++n) {
      const int id = kFirstId + n;
      账号记录 account{.sid = "b", .账号 = "b" + std::to_string(id), .权限 = 1000, .代理 = ""};
      客户表().客户上线(connection_of(n), account);
      客户表().置ID(connection_of(n), id);
      std::array<std::shared_ptr<const core::JsonTable>, 8> documents;
      for (auto& d : documents) d = std::make_shared<const core::JsonTable>();
      documents[0] = std::make_shared<const core::JsonTable>(character(id));
      documents[2] = held_bag;
      文档缓存().hold_snapshots(id, documents);
    }
  });
  return true;
}

void 收拾() {
  core::run_on_logic([] {
    for (int n = 0; n < kOnline; ++n) 文档缓存().release(kFirstId + n);
    test_support::fresh_client_table();
    console::clear_handlers();
  });
  core::stop_executor();
}

double idle_wait_ms() {
  bench_support::探测 idle;
  std::this_thread::sleep_for(std::chrono::seconds(3));
  return idle.stop();
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs the request on the logic executor once an iteration and times it to its last logic
// task: a list built in groups posts each next group behind whatever waits, so as many
// empty tasks as it can have groups, each posted behind the last, run after its last one.
void 计时名单(benchmark::State& state, const std::function<void()>& request) {
  const double idle_ms = idle_wait_ms();
  double total_ms = 0;
  bench_support::探测 probe;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    core::run_on_logic(request);
    for (int i = 0; i <= kOnline / 64; ++i) core::run_on_logic([] {});
    total_ms += ms_since(start);
  }
  state.counters["longest_logic_wait_ms"] = probe.stop();
  state.counters["idle_longest_logic_wait_ms"] = idle_ms;
  state.counters["ms/list"] = total_ms / static_cast<double>(state.iterations());
}

void BM_GM查询在线(benchmark::State& state) {
  if (!准备(state)) return;
  core::clock::fix(core::clock::now());
  计时名单(state, [] {
    // A second later each time: the session's allowance never stops a list.
    core::clock::advance(std::chrono::seconds(1));
    封包读取类 nothing;
    console::GM_查询在线(connection_of(0), nothing);
  });
  core::clock::release();
  收拾();
}
BENCHMARK(BM_GM查询在线)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_刷新角色(benchmark::State& state) {
  if (!准备(state)) return;
  计时名单(state, 刷新角色);
  state.counters["rows"] = static_cast<double>(
      core::ConsoleModel::instance().list_rows(std::string(console::k在线监控窗口) + ".超级列表框1").size());
  收拾();
}
BENCHMARK(BM_刷新角色)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_查看排行榜装备(benchmark::State& state) {
  if (!准备(state)) return;
  封包写入类 w;
  w.写文本(std::to_string(kFirstId + 7) + "|" + std::to_string(last_piece()));
  w.写文本("");
  const 字节集 request = w.取字节集();
  core::clock::fix(core::clock::now());
  double total_ms = 0;
  for (auto _ : state) {
    // A second later each time: the session's allowance never stops a look.
    core::clock::advance(std::chrono::seconds(1));
    core::run_on_logic([&] {
      const auto start = std::chrono::steady_clock::now();
      封包读取类 reader(request);
      rankings::查看排行榜装备(connection_of(1), reader);
      total_ms += ms_since(start);
    });
  }
  core::clock::release();
  state.counters["logic_ms/look"] = total_ms / static_cast<double>(state.iterations());
  收拾();
}
BENCHMARK(BM_查看排行榜装备)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
