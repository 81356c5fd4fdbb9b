// The treasure house's search (8102) over a category of 10,000 offers on sale. Needs the
// test MariaDB (GAME_DB_*). A search runs in two steps: on a worker the category's rows,
// walked whole for the count of pages (BM_珍宝搜寻_读库, page 1 and the last page), then
// on the logic executor the reply 8103 of the page's eight entries (BM_珍宝搜寻_回复). Only
// the second holds the logic executor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "core/db_pool.h"
#include "core/log.h"
#include "economy/treasure/house.h"
#include "support/services.h"

namespace {

constexpr int kOffers = 10000;

std::string category() { return "珍宝基准_" + std::to_string(getpid() % 100000); }

struct World {
  std::unique_ptr<test_support::SqlFixture> sql;
  std::string error;
};

World& world() {
  static World w = [] {
    World w;
    auto s = test_support::services();
    if (!s) {
      w.error = "MariaDB not configured (GAME_DB_*)";
      return w;
    }
    core::set_standard_output_echo(false);
    w.sql = std::make_unique<test_support::SqlFixture>(*s, s->game_database);
    if (!游戏库连接池().open(test_support::game_db_settings(*s))) {
      w.error = "the database could not be opened";
      return w;
    }
    w.sql->exec("DELETE FROM `集市` WHERE `索引` = '" + category() + "'");
    const std::string item = R"({"0":{"1":"青岚剑","31":1,"44":1,"74":1,"202":1,"203":1,"205":70,"270":0}})";
    for (int start = 0; start < kOffers; start += 500) {
      std::string rows = "INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `属性`) VALUES ";
      for (int i = start; i < start + 500; ++i) {
        rows += std::string(i == start ? "" : ",") + "('ZB" + std::to_string(getpid() % 100000) + "_" +
                std::to_string(i) + "','" + category() + "'," + std::to_string(900000000 + i % 50) + ",2," +
                std::to_string(10000 + i) + ",'" + item + "')";
      }
      if (!w.sql->exec(rows)) {
        w.error = w.sql->error();
        return w;
      }
    }
    return w;
  }();
  return w;
}

void BM_珍宝搜寻_读库(benchmark::State& state) {
  World& w = world();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  const auto page = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    economy::珍宝搜寻页 found = economy::读珍宝搜寻页(category(), page);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_珍宝搜寻_读库)->Arg(1)->Arg(kOffers / 8)->Unit(benchmark::kMillisecond);

void BM_珍宝搜寻_回复(benchmark::State& state) {
  World& w = world();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  const economy::珍宝搜寻页 found = economy::读珍宝搜寻页(category(), 1);
  for (auto _ : state) {
    字节集 packet = economy::组合珍宝搜寻(found, category(), 1);
    benchmark::DoNotOptimize(packet);
  }
}
BENCHMARK(BM_珍宝搜寻_回复)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (world().sql) world().sql->exec("DELETE FROM `集市` WHERE `索引` = '" + category() + "'");
  benchmark::Shutdown();
  return 0;
}
