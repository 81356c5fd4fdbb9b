// The two periodic task jobs with a full server: 2000 characters in the game, each with
// a character document of a realistic size and a task list of eight tasks, two of them
// timed (not yet due), and past the underworld chain, so a run
// finds the steady state: nothing to give, refresh or end. One iteration is one whole
// run of the job, all its chunks. Meanwhile a probe stands in for a heartbeat: every
// millisecond it posts a task to the logic executor and measures how long it waited.
// Needs the test Memcached (GAME_CACHE_PORT); the characters live in the cache only.
//
// Counters: run_ms = the run's wall time from the first chunk to the last; chunk_ms =
// run_ms per chunk of 64 players (an upper bound of one chunk's logic time);
// probe_max_ms / probe_p99_ms = the longest and the 99th-percentile wait of a probe.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "character/document.h"
#include "core/capacity.h"
#include "core/executor.h"
#include "core/time_helpers.h"
#include "net/client_table.h"
#include "net/daily_reset.h"
#include "net/index_tables.h"
#include "net/online_check.h"
#include "quests/task_tracking.h"
#include "support/services.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 2000;
constexpr int kChunk = 64;

int first_id() { return 1'400'000'000 + static_cast<int>(getpid() % 10000) * kCharacters; }

std::string character_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "任" + std::to_string(id));
  d.set_int("刷新时间", 今日刷新值());
  d.set_int("探寻地府", 1);
  d.set_int("地府历练完成", 1);
  d.set_int("等级", 60);
  for (int i = 0; i < 100; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  return d.dump();
}

std::string task_list(std::int32_t now) {
  配置表 list;
  for (int t = 0; t < 8; ++t) {
    配置表 task;
    const std::string name = "任务" + std::to_string(t);
    task.set_text("名字", name);
    task.set_text("介绍", "前往#Y天墉城#n寻找线索，带回消息。" + std::to_string(t));
    task.set_text("窗口", "前往#P天机老人|天墉城(194,52)|M=【天墉城】#P进行转生");
    task.set_text("奖励", "#I经验|人物经验宠物经验#I#I金钱|金钱#I");
    task.set_int("对话", 16164);
    if (t < 2) task.set_int("任务时间", now);
    list.set_object(name, task);
  }
  return list.dump();
}

struct Probe {
  std::vector<double> waits_ms;  // logic executor only
  std::atomic<bool> running{false};
  std::thread thread;

  void start() {
    running = true;
    thread = std::thread([this] {
      while (running) {
        const auto sent = Clock::now();
        core::post_logic([this, sent] {
          waits_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void stop() {
    running = false;
    thread.join();
  }
};

void run_job(benchmark::State& state, void (*job)(), bool (*busy)()) {
  auto s = test_support::services();
  if (!s) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    for (auto _ : state) {
    }
    return;
  }
  文档缓存().open("127.0.0.1", s->cache_port);
  最大玩家数 = kCharacters;
  core::start_executor(4);
  const std::string tasks = task_list(取时间戳());
  core::run_on_logic([&] {
    索引表() = 索引类{};
    客户表() = 客户类{};
    客户表().创建();
    for (int i = 0; i < kCharacters; ++i) {
      const int id = first_id() + i;
      文档缓存().set(std::to_string(id) + "角色", character_document(id));
      文档缓存().set(std::to_string(id) + "任务", tasks);
      const net::ConnectionId c = static_cast<net::ConnectionId>(1000 + i);
      账号记录 account{.sid = "t", .账号 = "t" + std::to_string(i), .权限 = 0, .代理 = ""};
      客户表().客户上线(c, account);
      客户表().置ID(c, id);
    }
  });

  Probe probe;
  std::vector<double> runs_ms;
  for (auto _ : state) {
    probe.start();
    const auto started = Clock::now();
    core::post_logic(job);
    bool going = true;
    while (going) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      core::run_on_logic([&] { going = busy(); });
    }
    runs_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    probe.stop();
  }

  std::vector<double> waits;
  core::run_on_logic([&] { waits = probe.waits_ms; });
  std::sort(waits.begin(), waits.end());
  std::sort(runs_ms.begin(), runs_ms.end());
  if (!waits.empty()) {
    state.counters["probe_max_ms"] = waits.back();
    state.counters["probe_p99_ms"] = waits[waits.size() * 99 / 100];
  }
  if (!runs_ms.empty()) {
    state.counters["run_ms"] = runs_ms[runs_ms.size() / 2];
    state.counters["chunk_ms"] = runs_ms[runs_ms.size() / 2] / ((kCharacters + kChunk - 1) / kChunk);
  }
  core::run_on_logic([&] {
    for (int i = 0; i < kCharacters; ++i) {
      const int id = first_id() + i;
      文档缓存().remove(std::to_string(id) + "角色");
      文档缓存().remove(std::to_string(id) + "任务");
    }
    索引表() = 索引类{};
    客户表() = 客户类{};
  });
  core::stop_executor();
}

// The 6-second per-client job with its offers.
void BM_OnlineCheckWithOffers(benchmark::State& state) {
  run_job(state, [] { _在线检查_周期事件(); }, [] { return 在线检查进行中(); });
}
BENCHMARK(BM_OnlineCheckWithOffers)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 5-second expiry of timed tasks.
void BM_TaskExpiry(benchmark::State& state) {
  run_job(state, [] { 任务_效验时间(); }, [] { return 任务效验进行中(); });
}
BENCHMARK(BM_TaskExpiry)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
