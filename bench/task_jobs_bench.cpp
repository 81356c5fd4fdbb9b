// The two periodic task jobs with a full server: 2000 characters in the game, each with
// a character document of a realistic size and a task list of eight tasks, two of them
// timed (not yet due), and past the underworld chain, so a run
// finds the steady state: nothing to give, refresh or end. One iteration is one whole
// run of the job, all its chunks. Meanwhile a probe stands in for a heartbeat: every
// millisecond it posts a task to the logic executor and measures how long it waited.
// Needs the test Memcached (GAME_CACHE_PORT); the characters live in the cache only.
//
// BM_OnlineCheckAllFourOffers* put every offer of the 6-second job to work: each character
// is still in the underworld chain, at the rebirth level, on its second level goal and
// its second hunter stage, with a bag of forty stacks (two of them the stage's item), so
// every offer reads its inputs and compares what it would give with what is stored. The
// first run gives the tasks; the runs measured find them current. "Held" keeps the
// documents in memory as entering the game does; without it they live in Memcached only.
//
// Counters: run_ms = the run's wall time from the first chunk to the last; chunk_ms =
// run_ms per chunk of 64 players (an upper bound of one chunk's logic time);
// probe_max_ms / probe_p99_ms = the longest and the 99th-percentile wait of a probe.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "character/document.h"
#include "character/document_cache.h"
#include "core/capacity.h"
#include "core/executor.h"
#include "core/time_helpers.h"
#include "session/client_table.h"
#include "life/daily_reset.h"
#include "session/index_tables.h"
#include "life/online_check.h"
#include "quests/task_tracking.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 2000;
constexpr int kChunk = 64;

int first_id() { return 1'400'000'000 + static_cast<int>(getpid() % 10000) * kCharacters; }

// A document of about a hundred members, renewed today, with the members given.
std::string document_of(int id, std::initializer_list<std::pair<const char*, int>> members) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "任" + std::to_string(id));
  d.set_int("刷新时间", 今日刷新值());
  for (const auto& [name, value] : members) d.set_int(name, value);
  for (int i = 0; i < 100; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  return d.dump();
}

std::string character_document(int id) {
  return document_of(id, {{"探寻地府", 1}, {"地府历练完成", 1}, {"等级", 60}});
}

// A character that every offer of the 6-second job concerns.
std::string busy_document(int id) {
  return document_of(id, {{"探寻地府", 0}, {"等级", 130}, {"转生", 1}, {"积分", 4000}, {"升级奖励", 1}, {"猎杀者", 1}});
}

// Forty stacks in the bag, the second stage's item in two of them.
std::string bag_document() {
  配置表 bag;
  for (int slot = 41; slot < 81; ++slot) {
    配置表 item;
    const bool wanted = slot == 60 || slot == 75;
    item.set_text("//0.1", wanted ? "仙子信物" : "回春散" + std::to_string(slot));
    item.set_int("//0.40", 1201);
    item.set_int("//0.74", 6);
    item.set_int("//0.203", wanted ? 2 : 50);
    item.set_int("//0.205", 1);
    item.set_int("//0.206", 2);
    item.set_int("//0.270", 0);
    item.set_int("//0.306", 1000000 + slot);
    bag.set_object(std::to_string(slot), item);
  }
  return bag.dump();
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

struct Fixture {
  std::string (*document)(int id) = character_document;
  bool bag = false;         // a bag of forty stacks
  bool held = false;        // documents held in memory
  bool warm_up = false;     // one run before the measured ones
};

void run_job(benchmark::State& state, void (*job)(), bool (*busy)(), Fixture fixture = {}) {
  auto s = test_support::services();
  if (!s) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    for (auto _ : state) {
    }
    return;
  }
  文档缓存().open("127.0.0.1", s->cache_port);
  for (const char* table : {"转生配置", "升级转生奖励配置", "猎杀者配置"}) test_support::load_sample_table(table);
  最大玩家数 = kCharacters;
  core::start_executor(4);
  const std::string tasks = task_list(取时间戳());
  const std::string bag = fixture.bag ? bag_document() : std::string();
  core::run_on_logic([&] {
    索引表() = 索引类{};
    客户表() = 客户类{};
    客户表().创建();
    for (int i = 0; i < kCharacters; ++i) {
      const int id = first_id() + i;
      const std::string document = fixture.document(id);
      文档缓存().set(std::to_string(id) + "角色", document);
      文档缓存().set(std::to_string(id) + "任务", tasks);
      if (fixture.bag) 文档缓存().set(std::to_string(id) + "背包", bag);
      if (fixture.held) {
        // As entering the game holds them (order of character::kDocumentSuffixes).
        std::array<character::LoadedDocument, 8> loaded{};
        loaded[0] = {document, true};
        if (fixture.bag) loaded[2] = {bag, true};
        loaded[4] = {tasks, true};
        文档缓存().hold(id, loaded);
      }
      const net::ConnectionId c = static_cast<net::ConnectionId>(1000 + i);
      账号记录 account{.sid = "t", .账号 = "t" + std::to_string(i), .权限 = 0, .代理 = ""};
      客户表().客户上线(c, account);
      客户表().置ID(c, id);
    }
  });

  auto whole_run = [&] {
    core::post_logic(job);
    bool going = true;
    while (going) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      core::run_on_logic([&] { going = busy(); });
    }
  };
  if (fixture.warm_up) whole_run();

  Probe probe;
  std::vector<double> runs_ms;
  for (auto _ : state) {
    probe.start();
    const auto started = Clock::now();
    whole_run();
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
      if (fixture.held) 文档缓存().release(id);
      for (const char* suffix : {"角色", "任务", "背包"}) 文档缓存().remove(std::to_string(id) + suffix);
    }
    索引表() = 索引类{};
    客户表() = 客户类{};
  });
  for (const char* table : {"转生配置", "升级转生奖励配置", "猎杀者配置"}) test_support::unload_table(table);
  core::stop_executor();
}

// The 6-second per-client job with its offers.
void BM_OnlineCheckWithOffers(benchmark::State& state) {
  run_job(state, [] { _在线检查_周期事件(); }, [] { return 在线检查进行中(); });
}
BENCHMARK(BM_OnlineCheckWithOffers)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every offer concerns every player; the tasks are current.
void BM_OnlineCheckAllFourOffers(benchmark::State& state) {
  run_job(state, [] { _在线检查_周期事件(); }, [] { return 在线检查进行中(); },
          {.document = busy_document, .bag = true, .held = false, .warm_up = true});
}
BENCHMARK(BM_OnlineCheckAllFourOffers)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnlineCheckAllFourOffersHeld(benchmark::State& state) {
  run_job(state, [] { _在线检查_周期事件(); }, [] { return 在线检查进行中(); },
          {.document = busy_document, .bag = true, .held = true, .warm_up = true});
}
BENCHMARK(BM_OnlineCheckAllFourOffersHeld)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 5-second expiry of timed tasks.
void BM_TaskExpiry(benchmark::State& state) {
  run_job(state, [] { 任务_效验时间(); }, [] { return 任务效验进行中(); });
}
BENCHMARK(BM_TaskExpiry)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
