// The 60-second save with a full server: 2000 characters in the game, each with a
// character document and seven stores of a realistic size. One iteration is one run of
// the save job until every character's rows are written. Meanwhile a probe stands in for
// the packets: every millisecond it posts a task to the logic executor and measures how
// long that task waited. Needs the test MariaDB and Memcached (GAME_DB_*, GAME_CACHE_PORT).
//
// Counters: probe_max_ms / probe_p99_ms = the longest and the 99th-percentile wait of a
// packet while the save ran; probes = how many were sent.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "character/document.h"
#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "server/startup.h"
#include "core/thread_pool.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "support/services.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 2000;
constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};

// Apart from the ids of the tests, and per process.
int first_id() { return -1'400'000'000 + static_cast<int>(getpid() % 10000) * kCharacters; }

std::string character_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "档" + std::to_string(id));
  for (int i = 0; i < 100; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  return d.dump();
}

// n records of a few dozen fields each: a full bag is some 20 KB of JSON.
std::string store_document(int records, int fields) {
  配置表 d;
  for (int r = 1; r <= records; ++r) {
    配置表 record;
    for (int f = 0; f < fields; ++f) record.set_int(std::to_string(200 + f), r * f);
    record.set_text("1", "物品" + std::to_string(r));
    d.set_object(std::to_string(40 + r), record);
  }
  return d.dump();
}

// Rows, sessions and cache entries of every character; the empty text when all is set.
std::string populate(test_support::SqlFixture& sql) {
  const int first = first_id();
  const std::string range =
      "id BETWEEN " + std::to_string(first) + " AND " + std::to_string(first + kCharacters - 1);
  sql.exec("DELETE FROM `角色` WHERE " + range);
  sql.exec("DELETE FROM `数据` WHERE " + range);
  const std::string bag = store_document(80, 12), pets = store_document(8, 40), small = store_document(10, 4);
  for (int start = 0; start < kCharacters; start += 100) {
    std::string roles = "INSERT INTO `角色` (id, name, sid, `角色`) VALUES ";
    std::string stores = "INSERT INTO `数据` VALUES ";
    for (int i = start; i < start + 100; ++i) {
      const int id = first + i;
      const std::string sep = i == start ? "" : ",";
      roles += sep + "(" + std::to_string(id) + ",'b" + std::to_string(id) + "','1','" + character_document(id) + "')";
      stores += sep + "(" + std::to_string(id) + ",'" + pets + "','" + bag + "','" + small + "','" + small + "','" +
                small + "','" + small + "','" + small + "')";
    }
    if (!sql.exec(roles) || !sql.exec(stores)) return sql.error();
  }
  for (int i = 0; i < kCharacters; ++i) {
    for (const char* suffix : kSuffixes) 文档缓存().remove(std::to_string(first + i) + suffix);
  }
  bool loaded = true;
  core::run_on_logic([&] {
    for (int i = 0; i < kCharacters; ++i) {
      const net::ConnectionId c = static_cast<net::ConnectionId>(1000 + i);
      账号记录 account{.sid = "b", .账号 = "b" + std::to_string(i), .权限 = 0, .代理 = ""};
      客户表().客户上线(c, account);
      客户表().置ID(c, first + i);
      坐标记录 target;
      客户表().置坐标(c, 坐标记录{.x = 10, .y = 20, .z = 3, .地图 = 1000}, target, false);
      loaded = ID创建缓存(std::to_string(first + i)) && loaded;
    }
  });
  return loaded ? std::string() : "loading the characters failed";
}

void BM_SaveOfTwoThousandCharacters(benchmark::State& state) {
  auto s = test_support::services();
  if (!s) {
    state.SkipWithError("MariaDB and Memcached not configured (GAME_DB_*, GAME_CACHE_PORT)");
    for (auto _ : state) {
    }
    return;
  }
  test_support::SqlFixture sql(*s, s->game_database);
  文档缓存().open("127.0.0.1", s->cache_port);
  游戏库连接池().open(test_support::game_db_settings(*s));
  最大玩家数 = kCharacters;
  索引表() = 索引类{};
  客户表() = 客户类{};
  客户表().创建();
  core::start_executor(4);
  core::线程池().创建(5, 500);

  const std::string error = populate(sql);
  if (!error.empty()) state.SkipWithError(error.c_str());

  std::vector<double> waits_ms;  // appended on the logic executor only
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every character changed something since the last save.
    ++round;
    core::run_on_logic([&] {
      for (int i = 0; i < kCharacters; ++i) {
        角色文档 d = 取角色(first_id() + i);
        d.set_int("回合", round);
        置角色(d);
      }
    });
    state.ResumeTiming();

    std::atomic<bool> saving{true};
    std::thread probe([&] {
      while (saving) {
        const auto sent = Clock::now();
        core::post_logic([&waits_ms, sent] {
          waits_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    core::post_logic([] { _定时存档_周期事件(); });
    // Let the job start before waiting for it to end.
    core::run_on_logic([] {});
    if (!等待存档完成(std::chrono::minutes(5))) state.SkipWithError("the save did not finish");
    saving = false;
    probe.join();
    core::run_on_logic([] {});
  }

  std::vector<double> sorted;
  core::run_on_logic([&] { sorted = waits_ms; });
  std::sort(sorted.begin(), sorted.end());
  if (!sorted.empty()) {
    state.counters["probe_max_ms"] = sorted.back();
    state.counters["probe_p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["probes"] = static_cast<double>(sorted.size());
  }
  state.counters["characters"] = kCharacters;

  if (error.empty()) 全部存档并下线(std::chrono::minutes(5));
  const int first = first_id();
  const std::string range =
      "id BETWEEN " + std::to_string(first) + " AND " + std::to_string(first + kCharacters - 1);
  sql.exec("DELETE FROM `角色` WHERE " + range);
  sql.exec("DELETE FROM `数据` WHERE " + range);
  core::线程池().停止();
  core::stop_executor();
}
BENCHMARK(BM_SaveOfTwoThousandCharacters)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
