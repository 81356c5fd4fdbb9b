// The map click (1036) as the handler runs it, for one player on 天墉城 (5000) of the
// sample run directory whose documents are in the test Memcached. Needs the test
// services (GAME_DB_*, GAME_CACHE_PORT, GAME_MONSTER_CACHE_PORT). No TCP server runs: the
// answer is built and handed to a connection that is not there.
//
// BM_点击地图NPC clicks the sample's 天机老人 (16164): before the map cache is asked, the
// statue test looks in the statues and guardian gods held in memory; the character
// has five tasks to scan for options. BM_点击白帮忙 is 16286, which also reads the document
// for his 助人为乐 menu (the character has done it today: no menu). BM_点击雕像 is a statue
// of the map, found in memory; BM_点击怪物 a monster of a registry of 200 monsters (20 on the map),
// loaded from the monster cache once, as start-up does, and read in memory; BM_点击妖塔守卫 a guard of the
// tower file held in memory. BM_人物表刷新 reads both tables whole, as the worker pool does
// every minute (the one SELECT by id per click before); BM_打开任务 the task store's cache read alone.
#include <benchmark/benchmark.h>

#include <string>

#include "battle/monsters/registry.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "service_bench.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "support/client_table_reset.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "world/figure_table.h"
#include "world/map_cache.h"
#include "world/npc_click.h"

namespace {

constexpr std::int32_t kMap = 5000;
constexpr int kMonsters = 200;
constexpr int kStatue = 1'690'901;
constexpr int kCharacter = 1'690'900;
constexpr net::ConnectionId kConnection = 41;

std::string tasks() {
  配置表 t;
  for (int i = 0; i < 5; ++i) {
    配置表 task;
    task.set_text("名字", "任务" + std::to_string(i));
    task.set_int("对话", 16000 + i);
    task.set_text("按钮", "【主线】第" + std::to_string(i) + "步");
    t.set_object("任务" + std::to_string(i), task);
  }
  return t.dump();
}

void remove_rows(test_support::SqlFixture& sql) {
  sql.exec("DELETE FROM `雕像` WHERE id = " + std::to_string(kStatue));
  for (const char* suffix : {"角色", "任务"}) 文档缓存().remove(std::to_string(kCharacter) + suffix);
}

std::string populate(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) {
  if (!游戏库连接池().open(test_support::game_db_settings(s))) return "game database";
  if (!文档缓存().open("127.0.0.1", s.cache_port) || !怪物缓存().open("127.0.0.1", s.monster_cache_port)) {
    return "cache";
  }
  core::set_run_directory(test_support::source_dir() + "/sample");
  if (!test_support::load_sample_table("九层妖塔")) return "九层妖塔.json";
  地图缓存().创建();
  remove_rows(sql);
  if (!sql.exec("INSERT INTO `雕像` (id, 地图, 坐标, 称谓, 角色, 对话) VALUES (" + std::to_string(kStatue) +
                ", 5000, '88,58,4', '魁首', '{\"名字\":\"云中客\",\"头像\":6003}', '魁首在此。[离开]')")) {
    return sql.error();
  }
  if (!人物表().刷新()) return "statues and guardian gods";
  if (!怪物缓存().set("怪物", bench_support::monster_registry(kMonsters, kMap))) return "monster registry";
  怪物注册表().创建(0);
  if (!文档缓存().set(std::to_string(kCharacter) + "角色",
                     "{\"ID\":" + std::to_string(kCharacter) + ",\"名字\":\"点击者\",\"助人为乐\":1}") ||
      !文档缓存().set(std::to_string(kCharacter) + "任务", tasks())) {
    return "documents";
  }
  test_support::fresh_client_table(16);
  账号记录 account{.sid = "s", .账号 = "点击者", .权限 = 0, .代理 = ""};
  if (!客户表().客户上线(kConnection, account) || !客户表().置ID(kConnection, kCharacter)) return "session";
  坐标记录 target;
  客户表().置坐标(kConnection, 坐标记录{80, 50, 2, kMap}, target, false);
  return "";
}

void click(benchmark::State& state, std::int32_t id) {
  const std::uint8_t bytes[] = {static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16),
                                static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), 0};
  for (auto _ : state) {
    封包读取类 reader{bytes};
    NPC_触发对话(kConnection, reader);
  }
}

void BM_点击地图NPC(benchmark::State& state) { click(state, 16164); }
BENCHMARK(BM_点击地图NPC)->Unit(benchmark::kMicrosecond);

void BM_点击白帮忙(benchmark::State& state) { click(state, 16286); }
BENCHMARK(BM_点击白帮忙)->Unit(benchmark::kMicrosecond);

void BM_点击雕像(benchmark::State& state) { click(state, kStatue); }
BENCHMARK(BM_点击雕像)->Unit(benchmark::kMicrosecond);

void BM_点击怪物(benchmark::State& state) { click(state, 100010); }
BENCHMARK(BM_点击怪物)->Unit(benchmark::kMicrosecond);

void BM_点击妖塔守卫(benchmark::State& state) { click(state, 800086); }
BENCHMARK(BM_点击妖塔守卫)->Unit(benchmark::kMicrosecond);

void BM_人物表刷新(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(人物表().刷新());
}
BENCHMARK(BM_人物表刷新)->Unit(benchmark::kMicrosecond);

// The task store's read from the document cache alone, as the map NPC's options need it.
void BM_打开任务(benchmark::State& state) {
  for (auto _ : state) {
    任务类 tasks;
    tasks.打开(kCharacter);
    benchmark::DoNotOptimize(tasks.是否存在("任务0"));
  }
}
BENCHMARK(BM_打开任务)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_on_services(argc, argv, populate, [](test_support::SqlFixture& sql) {
    remove_rows(sql);
    怪物缓存().remove("怪物");
  });
}
