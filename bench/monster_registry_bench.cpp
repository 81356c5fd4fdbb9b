// The world monster registry on the logic executor, with the cache writer on the worker
// pool and 2000 sessions in the client table (spread over the sample's maps; their
// connections are not there, so the map broadcasts walk the table and drop the bytes).
// Meanwhile a probe stands in for the packets: every millisecond it posts a task to the
// logic executor and measures how long that task waited. Needs the test services
// (GAME_DB_*, GAME_CACHE_PORT, GAME_MONSTER_CACHE_PORT).
//
// BM_出生40只: 40 ghosts of 40 owners in one logic task, over a table that already holds
// 0 or 9000 monsters; the table's text is made once behind them and handed to the writer.
// BM_三秒清理: the 3-second pass over 10000 monsters, none of them due (the usual run: the
// unchanged text is handed over again), or all of them due (10000 vanish packets, one
// broadcast per map, and the text made anew). The time is the logic executor's, from the
// start of the task to the end of what it queued behind itself; probe_max_ms the longest
// wait of a probe sent meanwhile. BM_文曲星: a quiz star with the 2000 sessions in the
// game, each with a cached document of some 120 members: none (0) or all (1) of them
// carrying the quiz-star mark that it clears.
//
//   build/bench/bench_monster_registry_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "battle/monsters/registry.h"
#include "character/document.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "server/startup.h"
#include "service_bench.h"
#include "support/paths.h"
#include "world/map_cache.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSessions = 2000;
constexpr std::int32_t kMaps[] = {1000, 5000, 11000, 23000, 60001, 60003};

// A table of count monsters spread over the sample's maps, spawned at the given time.
std::string registry_text(int count, std::int32_t spawned) {
  配置表 table;
  for (int i = 0; i < count; ++i) {
    配置表 m = 配置表::from_text(R"({"名字":"羊头怪","x":50,"y":60,"z":6,"头像":6215,"等级":70,)"
                                 R"("对话":"就看你们能不能挑战赢得这场胜利！#R战斗结束时死亡的角色会受到惩罚。#n)"
                                 R"([为民除害（羊头怪70级）/BOSS羊头怪] [隔岸观火/观战][饶了我吧/离开]"})");
    m.set_int("ID", 100000 + i);
    m.set_int("地图", kMaps[i % std::size(kMaps)]);
    m.set_int("消失", spawned);
    m.set_int("状态", 0);
    table.set_object(std::to_string(100000 + i), m);
  }
  return table.dump();
}

// Loads the table into the registry as start-up does.
void lay(const std::string& text) {
  怪物缓存().set("怪物", text);
  core::run_on_logic([] { 怪物注册表().创建(0); });
}

// Posts a task to the logic executor every millisecond and keeps how long each waited,
// counting only the probes sent while a measured task runs (not the set-up's).
class Probe {
 public:
  void start() {
    running_ = true;
    thread_ = std::thread([this] {
      while (running_) {
        const auto sent = Clock::now();
        if (measuring_) {
          core::post_logic([this, sent] {
            longest_ms_ = std::max(longest_ms_, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
          });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void measure(bool on) {
    measuring_ = on;
    // What was posted meanwhile (the probes, the table's hand-over) runs before this.
    if (!on) core::run_on_logic([] {});
  }
  void stop() {
    running_ = false;
    thread_.join();
    core::run_on_logic([] {});
  }
  double longest() {
    double most = 0;
    core::run_on_logic([&] { most = longest_ms_; });
    return most;
  }

 private:
  std::atomic<bool> running_{false};
  std::atomic<bool> measuring_{false};
  std::thread thread_;
  double longest_ms_ = 0;  // logic executor only
};

// Times one logic task and what it queued behind itself on the logic executor (the
// table's hand-over to the writer); the iteration's time is theirs.
void time_on_logic(benchmark::State& state, Probe& probe, const std::function<void()>& task) {
  probe.measure(true);
  Clock::time_point start;
  double seconds = 0;
  core::run_on_logic([&] {
    start = Clock::now();
    task();
  });
  core::run_on_logic([&] { seconds = std::chrono::duration<double>(Clock::now() - start).count(); });
  probe.measure(false);
  state.SetIterationTime(seconds);
}

void BM_出生40只(benchmark::State& state) {
  const int existing = static_cast<int>(state.range(0));
  const std::string base = registry_text(existing, 取时间戳());
  Probe probe;
  probe.start();
  for (auto _ : state) {
    state.PauseTiming();
    lay(base);
    state.ResumeTiming();
    time_on_logic(state, probe, [] {
      for (int i = 0; i < 40; ++i) {
        std::int32_t id = 0;
        std::string name, point;
        怪物注册表().增加抓鬼怪物(id, name, point, 角色文档::from_text("{\"ID\":" + std::to_string(1000 + i) + "}"));
      }
    });
  }
  probe.stop();
  state.counters["probe_max_ms"] = probe.longest();
}
BENCHMARK(BM_出生40只)->Arg(0)->Arg(9000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_三秒清理(benchmark::State& state) {
  const bool all_due = state.range(0) != 0;
  const std::string table = registry_text(10000, 取时间戳() - (all_due ? 900 : 10));
  Probe probe;
  probe.start();
  for (auto _ : state) {
    state.PauseTiming();
    lay(table);
    // The table's text as the last write left it: a pass over an unchanged table only
    // hands it over again.
    core::run_on_logic([] { 怪物注册表().保存(); });
    core::run_on_logic([] {});
    state.ResumeTiming();
    time_on_logic(state, probe, [] { 怪物注册表().删除可消失怪物({}); });
  }
  probe.stop();
  state.counters["probe_max_ms"] = probe.longest();
}
BENCHMARK(BM_三秒清理)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kFirstCharacter = 1'870'000'000;

// A character document of a played size (some 120 members), with or without a quiz-star
// mark.
std::string character_document(int id, bool marked) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "星" + std::to_string(id));
  for (int i = 0; i < 120; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  d.set_int("文曲星ID", marked ? 100123 : 0);
  return d.dump();
}

void BM_文曲星(benchmark::State& state) {
  const bool marked = state.range(0) != 0;
  Probe probe;
  probe.start();
  for (auto _ : state) {
    state.PauseTiming();
    lay("{}");
    for (int i = 0; i < kSessions; ++i) {
      文档缓存().set(角色文档键(kFirstCharacter + i), character_document(kFirstCharacter + i, marked));
    }
    state.ResumeTiming();
    time_on_logic(state, probe, [] { 怪物注册表().增加文曲星(); });
  }
  probe.stop();
  state.counters["probe_max_ms"] = probe.longest();
  state.counters["online"] = kSessions;
}
BENCHMARK(BM_文曲星)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

std::string populate(const test_support::ServiceSettings& s, test_support::SqlFixture&) {
  if (!文档缓存().open("127.0.0.1", s.cache_port) || !怪物缓存().open("127.0.0.1", s.monster_cache_port)) {
    return "cache";
  }
  core::set_run_directory(test_support::source_dir() + "/sample");
  地图缓存().创建();
  最大玩家数 = kSessions;
  索引表() = 索引类{};
  客户表() = 客户类{};
  客户表().创建();
  if (!core::start_executor(4)) return "executor";
  core::线程池().创建(5, 500);
  core::run_on_logic([] {
    for (int i = 0; i < kSessions; ++i) {
      const auto c = static_cast<net::ConnectionId>(1000 + i);
      账号记录 account{.sid = "m", .账号 = "m" + std::to_string(i), .权限 = 0, .代理 = ""};
      客户表().客户上线(c, account);
      客户表().置ID(c, kFirstCharacter + i);
      坐标记录 target;
      客户表().置坐标(c, 坐标记录{.x = 10, .y = 20, .z = 0, .地图 = kMaps[i % std::size(kMaps)]}, target, false);
    }
  });
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_on_services(argc, argv, populate, [](test_support::SqlFixture&) {
    core::线程池().停止();
    core::stop_executor();
    怪物缓存().remove("怪物");
    for (int i = 0; i < kSessions; ++i) 文档缓存().remove(角色文档键(kFirstCharacter + i));
  });
}
