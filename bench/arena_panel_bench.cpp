// An arena panel open with 100,000 characters in table 角色, in its two halves: the draw
// of the three opponents on the worker pool (a count and three places in the account
// index, each fetching one document) and the logic executor's part, the panel built
// from the documents drawn. Needs the test MariaDB (GAME_DB_*); the rows are the
// benchmark's own and are removed at the end.
//
// Counters: items_per_second = draws (database time) or panels (executor time) per
// second on one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arena/arena_panel.h"
#include "core/db_pool.h"
#include "core/log.h"
#include "support/services.h"

namespace {

constexpr int kRows = 100'000;
constexpr int kPerInsert = 1000;

int first_id() { return 1'900'000'000 - static_cast<int>(getpid() % 1000) * kRows; }

std::string document(int id) {
  return R"({"ID":)" + std::to_string(id) + R"(,"名字":"竞)" + std::to_string(id) +
         R"(","等级":90,"头像":6002,"门派":3,"帮派":"青云帮","竞技场排名":)" + std::to_string(id % 300) +
         R"(,"道行":123456,"经验":987654321,"所有称谓":{},"x":95,"y":64,"map":5000,)"
         R"("说明":"一段把文档撑到常见大小的文字一段把文档撑到常见大小的文字一段把文档撑到常见大小的文字"})";
}

// The benchmark's rows in the test database, for as long as it lives.
class Rows {
 public:
  explicit Rows(const test_support::ServiceSettings& s) : sql_(s, s.game_database) {
    if (!sql_.ok()) return;
    remove();
    for (int at = 0; at < kRows; at += kPerInsert) {
      std::string insert = "INSERT INTO `角色` (`id`, `sid`, `name`, `角色`) VALUES ";
      for (int n = at; n < at + kPerInsert; ++n) {
        const int id = first_id() + n;
        insert += (n == at ? "(" : ",(") + std::to_string(id) + ",'b" + std::to_string(id) + "','竞" +
                  std::to_string(id) + "','" + document(id) + "')";
      }
      if (!sql_.exec(insert)) return;
    }
    ok_ = true;
  }
  ~Rows() { remove(); }
  bool ok() const { return ok_; }

 private:
  void remove() {
    sql_.exec("DELETE FROM `角色` WHERE `id` BETWEEN " + std::to_string(first_id()) + " AND " +
              std::to_string(first_id() + kRows - 1));
  }
  test_support::SqlFixture sql_;
  bool ok_ = false;
};

std::unique_ptr<Rows>& rows() {
  static std::unique_ptr<Rows> r;
  return r;
}

bool ready(benchmark::State& state) {
  auto s = test_support::services();
  if (!s) {
    state.SkipWithError("MariaDB not configured (GAME_DB_*)");
    return false;
  }
  core::set_standard_output_echo(false);
  if (!rows()) {
    rows() = std::make_unique<Rows>(*s);
    if (!游戏库连接池().open(test_support::game_db_settings(*s))) {
      state.SkipWithError("the game database does not open");
      return false;
    }
  }
  if (!rows()->ok()) state.SkipWithError("the rows could not be stored");
  return rows()->ok();
}

void BM_竞技场抽取对手(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    const std::vector<角色文档> drawn = 抽取竞技场对手();
    if (drawn.size() != k竞技场对手数) state.SkipWithError("a draw found no row");
    benchmark::DoNotOptimize(drawn.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_竞技场抽取对手)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_竞技场面板组包(benchmark::State& state) {
  if (!ready(state)) return;
  const std::vector<角色文档> drawn = 抽取竞技场对手();
  const 角色文档 self = 角色文档::from_text(document(first_id()));
  for (auto _ : state) {
    发送缓冲 batch;
    取竞技场排名包(batch, self.integer("竞技场排名"), 10);
    取竞技场挑战列表(batch, self, drawn, 3);
    竞技场_战报刷新(batch);
    benchmark::DoNotOptimize(batch.取内容().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_竞技场面板组包)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
