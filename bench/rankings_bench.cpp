// The ranking rebuild over 100,000 characters in the test MariaDB, 2000 of them online
// with their documents held in memory (sessions bound in the client table on connections
// that go nowhere). One iteration is one whole rebuild: every page of table 角色, the
// online values, bags and pets taken in one logic task, the eight lists, their sorts and
// every board file (into a scratch run directory), then one pass over table 数据 (a bag of
// twelve items and three pets a row) for the 28 equipment and five pet boards.
//
// BM_在线快照 times that logic task alone, inside the executor.
//
// Counters: peak_rss_mib = the process's peak resident memory after the rebuilds (the
// 100,000 rows are never held at once; the lists are); longest_logic_wait_ms = the
// longest a probe posted to the logic executor every 200 µs waited while rebuilds ran:
// the longest logic task the rebuild causes, as the players' requests would feel it, beside
// idle_longest_logic_wait_ms, the same probe for 5 s without a rebuild (the machine's own
// delays).
// Needs the test MariaDB and Memcached (GAME_DB_*, GAME_CACHE_PORT).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "logic_probe.h"
#include "service_bench.h"
#include "character/document.h"
#include "core/config.h"
#include "core/executor.h"
#include "rankings/board_file.h"
#include "rankings/rebuild.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/paths.h"

namespace {

constexpr int kCharacters = 100000;
constexpr int kOnline = 2000;
constexpr int kFirstId = 2'000'000'000 - kCharacters - 10;

// A character of a played size: the ranked fields among a few hundred others.
角色文档 character(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "榜" + std::to_string(id));
  d.set_int("等级", 20 + id % 120);
  d.set_int("道行", (id * 7919) % 1000000);
  for (const char* stat : {"物伤", "法伤", "防御", "速度"}) {
    d.set_int(stat, 100 + id % 5000);
    d.set_int(std::string("附加") + stat, id % 300);
    d.set_int(std::string("悟道") + stat, id % 50);
  }
  d.set_int("元婴等级", id % 3 == 0 ? id % 40 : 0);
  d.set_int("累计", id % 11 == 0 ? id % 9000 : 0);
  d.set_text("帮派名称", id % 4 == 0 ? "青云" : "");
  d.set_int("门派", id % 5 + 1);
  d.set_int("头像", 6001 + id % 10);
  for (int i = 0; i < 150; ++i) d.set_int("计数" + std::to_string(i), i * 37 + id % 13);
  return d;
}

// A bag of twelve items, four of them equipment of the bands with three attribute groups,
// and a store of three pets of level 60 or more.
core::JsonTable bag(int id) {
  core::JsonTable b;
  for (int slot = 41; slot < 53; ++slot) {
    const std::string s = "//" + std::to_string(slot);
    b.set_text(s + ".0.1", "物" + std::to_string(slot));
    b.set_int(s + ".0.202", slot < 45 ? slot - 40 : 0);
    b.set_int(s + ".0.205", 70 + (id + slot) % 70);
    b.set_int(s + ".0.208", (id * slot) % 13);
    b.set_int(s + ".0.306", id * 100 + slot);
    b.set_text(s + ".0.209", "绿色");
    for (const char* group : {"1", "2", "3"}) {
      for (int a = 1; a <= 4; ++a) b.set_int(s + "." + group + "." + std::to_string(a), (id + a) % 20);
    }
  }
  return b;
}
core::JsonTable pets(int id) {
  core::JsonTable p;
  for (int n = 1; n <= 3; ++n) {
    const std::string s = "//" + std::to_string(n);
    p.set_int(s + ".ID", n);
    p.set_int(s + ".主人ID", id);
    p.set_text(s + ".原名", "虎");
    p.set_int(s + ".等级", 60 + (id + n) % 60);
    for (const char* stat : {"武学", "物伤", "法伤", "防御", "速度"}) p.set_int(s + "." + stat, (id * n) % 9000);
  }
  return p;
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The services, a scratch run directory and 2000 characters online with their documents
// held; false when the services are missing.
bool 准备(benchmark::State& state, test_support::TempDir& dir) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port) || !游戏库连接池().open(test_support::game_db_settings(*s))) {
    state.SkipWithError("MariaDB and Memcached not configured");
    return false;
  }
  core::set_run_directory(dir.path());
  rankings::载入排行榜文件();
  core::start_executor();
  core::run_on_logic([] {
    test_support::fresh_client_table(kOnline + 10);
    for (int i = 0; i < kOnline; ++i) {
      const int id = kFirstId + i * (kCharacters / kOnline);
      账号记录 account{.sid = "b", .账号 = "b" + std::to_string(id), .权限 = 0, .代理 = ""};
      客户表().客户上线(static_cast<net::ConnectionId>(i + 1), account);
      客户表().置ID(static_cast<net::ConnectionId>(i + 1), id);
      std::array<std::shared_ptr<const core::JsonTable>, 8> documents;
      for (auto& d : documents) d = std::make_shared<const core::JsonTable>();
      documents[0] = std::make_shared<const core::JsonTable>(character(id));
      documents[1] = std::make_shared<const core::JsonTable>(pets(id));
      documents[2] = std::make_shared<const core::JsonTable>(bag(id));
      文档缓存().hold_snapshots(id, documents);
    }
  });
  return true;
}

void 收拾() {
  core::run_on_logic([] {
    for (int i = 0; i < kOnline; ++i) 文档缓存().release(kFirstId + i * (kCharacters / kOnline));
    test_support::fresh_client_table();
  });
  core::stop_executor();
}

using bench_support::探测;

void BM_刷新排行榜(benchmark::State& state) {
  test_support::TempDir dir;
  if (!准备(state, dir)) return;
  // The same probe without a rebuild first: what the machine alone makes a logic task wait.
  double idle_ms = 0;
  {
    探测 idle;
    std::this_thread::sleep_for(std::chrono::seconds(5));
    idle_ms = idle.stop();
  }
  探测 probe;
  for (auto _ : state) benchmark::DoNotOptimize(rankings::刷新排行榜());
  state.counters["longest_logic_wait_ms"] = probe.stop();
  state.counters["idle_longest_logic_wait_ms"] = idle_ms;
  state.counters["peak_rss_mib"] = static_cast<double>(peak_rss_kib()) / 1024.0;
  state.counters["hall_of_fame_dao"] = static_cast<double>(rankings::名人堂榜单()->道行.size());
  收拾();
}

// The rebuild's one logic task alone, timed inside the executor: the held snapshots of
// the 2000 online characters.
void BM_在线快照(benchmark::State& state) {
  test_support::TempDir dir;
  if (!准备(state, dir)) return;
  for (auto _ : state) {
    std::chrono::steady_clock::duration took{};
    core::run_on_logic([&] {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(rankings::取在线快照());
      took = std::chrono::steady_clock::now() - start;
    });
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  收拾();
}
BENCHMARK(BM_在线快照)->Unit(benchmark::kMicrosecond)->UseManualTime();

BENCHMARK(BM_刷新排行榜)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::string populate(const test_support::ServiceSettings&, test_support::SqlFixture& sql) {
  if (!sql.exec("DELETE FROM `角色` WHERE `id` >= " + std::to_string(kFirstId))) return sql.error();
  if (!sql.exec("DELETE FROM `数据` WHERE `id` >= " + std::to_string(kFirstId))) return sql.error();
  constexpr int kBatch = 500;
  for (int first = 0; first < kCharacters; first += kBatch) {
    std::string values;
    for (int i = first; i < first + kBatch; ++i) {
      const int id = kFirstId + i;
      if (i > first) values += ',';
      values += "(" + std::to_string(id) + ",'榜" + std::to_string(id) + "','" + character(id).dump() + "')";
    }
    if (!sql.exec("INSERT INTO `角色` (`id`, `name`, `角色`) VALUES " + values)) return sql.error();
    std::string stores;
    for (int i = first; i < first + kBatch; ++i) {
      const int id = kFirstId + i;
      if (i > first) stores += ',';
      stores += "(" + std::to_string(id) + ",'" + bag(id).dump() + "','" + pets(id).dump() + "')";
    }
    if (!sql.exec("INSERT INTO `数据` (`id`, `背包json`, `宠物json`) VALUES " + stores)) return sql.error();
  }
  return "";
}

void remove_rows(test_support::SqlFixture& sql) {
  sql.exec("DELETE FROM `角色` WHERE `id` >= " + std::to_string(kFirstId));
  sql.exec("DELETE FROM `数据` WHERE `id` >= " + std::to_string(kFirstId));
}

}  // namespace

int main(int argc, char** argv) { return bench_support::run_on_services(argc, argv, populate, remove_rows); }
