// The figures step of a map entry: what the entrant is shown besides players, NPCs and
// exits. 天墉城 (5000) of the sample run directory with 20 statues and 20 guardian gods
// in the test MariaDB, each holding a character document of a played size (some 300
// members), its two town figures from 假人.json, and a monster registry of 200 monsters
// loaded from the monster cache as start-up does, 20 of them on the map. Needs the test
// services (GAME_DB_*, GAME_CACHE_PORT, GAME_MONSTER_CACHE_PORT).
//
// BM_地图人物 is the whole step (取地图boss, 取地图怪物, 取守护神), and the next three its
// parts: statues with the town figures, guardian gods, the 20 monsters' packets from the
// registry in memory; the statues and guardian gods come from their table in memory.
// BM_人物表刷新 reads that table anew, as a worker does every minute (rows fetched and
// their texts decoded from GBK); BM_取假人 one mercenary of a mercenary town (one
// SELECT, two UPDATEs on one connection, the document cache write), the step that the
// town entry repeats once per mercenary.
#include <benchmark/benchmark.h>

#include <string>

#include "battle/monsters/registry.h"
#include "character/document.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "service_bench.h"
#include "support/paths.h"
#include "world/figure_table.h"
#include "world/figures.h"
#include "world/mercenaries.h"

namespace {

constexpr std::int32_t kMap = 5000;
constexpr int kRows = 20;
constexpr int kMonsters = 200;
constexpr int kFirstStatue = 1'690'001;
constexpr int kFirstGuardian = 800'501;
constexpr int kMercenary = 1'999'999;

std::string played_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "像" + std::to_string(id));
  d.set_int("头像", 6003);
  d.set_int("门派", 3);
  d.set_int("等级", 120);
  for (int i = 0; i < 300; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  return d.dump();
}

void remove_rows(test_support::SqlFixture& sql) {
  sql.exec("DELETE FROM `雕像` WHERE id BETWEEN " + std::to_string(kFirstStatue) + " AND " +
           std::to_string(kFirstStatue + kRows - 1));
  sql.exec("DELETE FROM `守护神` WHERE id BETWEEN " + std::to_string(kFirstGuardian) + " AND " +
           std::to_string(kFirstGuardian + kRows - 1));
  sql.exec("DELETE FROM `假人` WHERE id = " + std::to_string(kMercenary));
  文档缓存().remove(std::to_string(kMercenary) + "角色");
}

// The empty text when everything is in place, else what failed.
std::string populate(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) {
  if (!游戏库连接池().open(test_support::game_db_settings(s))) return "game database";
  if (!文档缓存().open("127.0.0.1", s.cache_port) || !怪物缓存().open("127.0.0.1", s.monster_cache_port)) {
    return "cache";
  }
  core::set_run_directory(test_support::source_dir() + "/sample");
  remove_rows(sql);
  for (int i = 0; i < kRows; ++i) {
    const std::string position = std::to_string(80 + i) + ",60,4";
    if (!sql.exec("INSERT INTO `雕像` (id, 地图, 坐标, 称谓, 角色) VALUES (" + std::to_string(kFirstStatue + i) + ", " +
                  std::to_string(kMap) + ", '" + position + "', '魁首', '" + played_document(i) + "')") ||
        !sql.exec("INSERT INTO `守护神` (id, 地图, 坐标, 称谓, 角色) VALUES (" + std::to_string(kFirstGuardian + i) +
                  ", " + std::to_string(kMap) + ", '" + position + "', '守护', '" + played_document(i) + "')")) {
      return sql.error();
    }
  }
  if (!sql.exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(kMercenary) +
                ", '假人', '" + played_document(kMercenary) + "', '{\"名字\":\"灵狐\",\"天书\":{}}')")) {
    return sql.error();
  }
  if (!怪物缓存().set("怪物", bench_support::monster_registry(kMonsters, kMap))) return "monster registry";
  怪物注册表().创建(0);
  if (!人物表().刷新()) return "statues and guardian gods";
  return "";
}

void BM_地图人物(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    发送缓冲 buffer;
    取地图boss(buffer, kMap, 0);
    取地图怪物(buffer, kMap);
    取守护神(buffer, kMap, 0);
    bytes = buffer.取长度();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_地图人物)->Unit(benchmark::kMicrosecond);

void BM_取地图boss(benchmark::State& state) {
  for (auto _ : state) {
    发送缓冲 buffer;
    取地图boss(buffer, kMap, 0);
    benchmark::DoNotOptimize(buffer.取长度());
  }
}
BENCHMARK(BM_取地图boss)->Unit(benchmark::kMicrosecond);

void BM_取守护神(benchmark::State& state) {
  for (auto _ : state) {
    发送缓冲 buffer;
    取守护神(buffer, kMap, 0);
    benchmark::DoNotOptimize(buffer.取长度());
  }
}
BENCHMARK(BM_取守护神)->Unit(benchmark::kMicrosecond);

// Both tables read whole, as the worker pool does every minute.
void BM_人物表刷新(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(人物表().刷新());
}
BENCHMARK(BM_人物表刷新)->Unit(benchmark::kMicrosecond);

void BM_取地图怪物(benchmark::State& state) {
  for (auto _ : state) {
    发送缓冲 buffer;
    取地图怪物(buffer, kMap);
    benchmark::DoNotOptimize(buffer.取长度());
  }
}
BENCHMARK(BM_取地图怪物)->Unit(benchmark::kMicrosecond);

void BM_取假人(benchmark::State& state) {
  for (auto _ : state) {
    发送缓冲 buffer;
    取假人(buffer, 1000, 0, kMercenary);
    benchmark::DoNotOptimize(buffer.取长度());
  }
}
BENCHMARK(BM_取假人)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_on_services(argc, argv, populate, [](test_support::SqlFixture& sql) {
    remove_rows(sql);
    怪物缓存().remove("怪物");
  });
}
