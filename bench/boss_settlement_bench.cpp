// One whole-team boss settlement against the real Memcached: a five-member team beats a
// 天君 whose reward document makes 20 grants a member (four fixed amounts, five currencies,
// eight items with a random demon stone, two magic weapons and a pet), each through its
// grant routine, and every member's ladder counter rises. That is about a hundred grants
// with their document and bag round trips. The members' documents (about a played size,
// some 300 members), empty bags and pet stores are restored with the timer paused before
// each settlement; every chance is 100 %. The sessions are bound in the client table and
// the team in the team table; their packets go nowhere (no TCP server runs). Needs the
// test Memcached (GAME_CACHE_PORT).
//
// items_per_second = settlements per second on one thread (the logic executor runs them
// one at a time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle/settlement/boss_settlement.h"
#include "character/document.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/log.h"
#include "session/client_table.h"
#include "social/teams/team_table.h"
#include "support/client_table_reset.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace {

using test_support::sample_file;

constexpr int kMembers = 5;

constexpr const char* kReward = R"({
  "基础类": {"经验": 10, "道行": 10, "潜能": 1, "金币": 2},
  "数值类": {"币": {"几率掉落": 100, "积分": 20, "抽奖": 1, "阴德": 5, "金元宝": 2, "银元宝": 50}},
  "道具类": {
    "药": {"几率掉落": 100, "回春散": 3, "天星石": 1, "银钥匙": 1, "金钥匙": 1, "随机妖石": "2-4"},
    "装": {"几率掉落": 100, "布衣": 1, "青锋剑": 1, "水晶钥匙": 1}
  },
  "法宝类": {
    "随": {"几率掉落": 100, "随机法宝": 1},
    "定": {"几率掉落": 100, "指定法宝": "定海珠", "指定等级": 2, "指定相性": 3}
  },
  "宠物类": {"几率掉落": 100, "松鼠": 1}
})";

int character_id(int n) { return -1'330'000'000 - static_cast<int>(getpid() % 100000) * 10 - n; }
net::ConnectionId connection(int n) { return static_cast<net::ConnectionId>(21 + n); }

std::string character_document(int n) {
  角色文档 d;
  d.set_int("ID", character_id(n));
  d.set_text("名字", "君" + std::to_string(n));
  d.set_int("等级", 90);
  d.set_int("头像", 6001);
  for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  return d.dump();
}

bool restore() {
  for (int n = 0; n < kMembers; ++n) {
    const std::string id = std::to_string(character_id(n));
    if (!文档缓存().set(角色文档键(character_id(n)), character_document(n)) || !文档缓存().set(id + "背包", "{}") ||
        !文档缓存().set(id + "宠物", "{}")) {
      return false;
    }
  }
  return true;
}

void BM_战斗结算_整体(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  // The stone table is read from the run directory; ingot anomalies would be written
  // there too, so it is a scratch folder.
  test_support::TempDir run_dir;
  run_dir.write("data/道具/妖石属性.json", sample_file("data/道具/妖石属性.json"));
  core::set_run_directory(run_dir.path());
  for (const char* table : {"道具配置", "叠加配置", "宠物配置", "宠物类型"}) {
    if (!test_support::load_sample_table(table)) {
      state.SkipWithError("a sample table did not load");
      return;
    }
  }
  if (!test_support::set_table("昊天奖励配置", kReward)) {
    state.SkipWithError("the reward document did not load");
    return;
  }
  core::set_standard_output_echo(false);
  test_support::fresh_client_table();
  std::int32_t number = 0;
  std::vector<std::int32_t> winners;
  for (int n = 0; n < kMembers; ++n) {
    账号记录 account{.sid = "b", .账号 = "bench" + std::to_string(n), .权限 = 0, .代理 = ""};
    客户表().客户上线(connection(n), account);
    客户表().置ID(connection(n), character_id(n));
    if (n == 0) {
      队伍表().创建队伍(connection(n), character_id(n), number);
    } else {
      队伍表().增加队员(number, connection(n), character_id(n));
    }
    winners.push_back(character_id(n));
  }
  状态记录 leader = 客户表().取状态(connection(0));
  leader.在队伍 = 1;
  leader.是队长 = 1;
  客户表().置状态(connection(0), leader);
  if (!restore()) {
    state.SkipWithError("the documents could not be cached");
    return;
  }
  // Settlements 3 s apart: ingot grants closer together would each append an anomaly
  // record, which a won fight does not.
  core::clock::fix(core::clock::now());
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    core::clock::advance(std::chrono::seconds(3));
    state.ResumeTiming();
    战斗结算_整体(connection(0), "昊天君", winners);
  }
  core::clock::release();
  for (int n = 0; n < kMembers; ++n) {
    const std::string id = std::to_string(character_id(n));
    for (const char* suffix : {"角色", "背包", "宠物"}) 文档缓存().remove(id + suffix);
  }
  for (const char* table : {"昊天奖励配置", "宠物配置", "宠物类型"}) test_support::unload_table(table);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_战斗结算_整体)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
