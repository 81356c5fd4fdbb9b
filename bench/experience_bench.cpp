// One experience grant against the real Memcached, as battle settlement pays every member
// of a team: a character of about a played size gains one level, with the automatic
// attribute and 相性 allocation on and a fighting pet that takes its share and has an
// allocation of its own. Each iteration starts from the same stored character and pet
// (restored with the timer paused). The session is bound in the client table; its
// packets go nowhere (no TCP server runs). Needs the test Memcached (GAME_CACHE_PORT).
//
// Argument 1 is that grant; argument 0 the same level-up with both allocations off and
// no pet, for what the allocations and the share add.
//
// Counters: cache_round_trips is what one grant asks of Memcached (gets plus stores,
// from the server's own statistics around one call); items_per_second = grants per
// second on one thread (the logic executor runs them one at a time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "character/document.h"
#include "character/experience.h"
#include "character/growth.h"
#include "core/log.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/services.h"

#include "cache_stats.h"

namespace {

constexpr net::ConnectionId kConnection = 7;
constexpr int kLevel = 60;
constexpr int kPet = 9001;

int character_id() { return -1'310'000'000 - static_cast<int>(getpid() % 100000); }

std::string character_document(int id, bool allocations) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "经" + std::to_string(id));
  d.set_int("等级", kLevel);
  for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  if (!allocations) return d.dump();
  d.set_int("参战", kPet);
  d.set_int("自动属性开关", 1);
  d.set_int("自动体质", 2);
  d.set_int("自动力量", 2);
  d.set_int("自动相性开关", 1);
  d.set_int("自动1", 1);
  d.set_int("自动2", 3);
  return d.dump();
}

std::string pet_document() {
  配置表 pet;
  pet.set_int("ID", kPet);
  pet.set_text("名字", "小青");
  pet.set_text("原名", "小青");
  pet.set_int("等级", kLevel - 2);
  pet.set_int("自动属性开关", 1);
  pet.set_int("自动敏捷", 4);
  pet.set_int("剩余属性", 8);
  for (int i = 0; i < 40; ++i) pet.set_int("成长" + std::to_string(i), i * 11);
  配置表 pets;
  pets.set_object(std::to_string(kPet), pet);
  return pets.dump();
}

bool restore(bool allocations) {
  return 文档缓存().set(角色文档键(character_id()), character_document(character_id(), allocations)) &&
         文档缓存().set(std::to_string(character_id()) + "宠物", pet_document()) &&
         文档缓存().set(std::to_string(character_id()) + "任务", R"({"师门任务":{"名字":"师门任务","对话":16001}})");
}

void grant() { 获得经验(kConnection, static_cast<std::int32_t>(取满经验(kLevel)), "bench", {.显示提示 = true}); }

void BM_获得经验_升级(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  core::set_standard_output_echo(false);
  test_support::fresh_client_table();
  账号记录 account{.sid = "b", .账号 = "bench", .权限 = 0, .代理 = ""};
  客户表().客户上线(kConnection, account);
  客户表().置ID(kConnection, character_id());
  const bool allocations = state.range(0) != 0;
  if (!restore(allocations)) {
    state.SkipWithError("the documents could not be cached");
    return;
  }
  const int port = std::stoi(std::string(s->cache_port));
  const auto before = bench_support::cache_stats(port);
  grant();
  const auto after = bench_support::cache_stats(port);
  if (before && after) {
    state.counters["cache_round_trips"] = static_cast<double>(bench_support::round_trips(*after) - bench_support::round_trips(*before));
  }
  if (角色文档::from_text(文档缓存().get(角色文档键(character_id())).value_or("")).integer("等级") != kLevel + 1) {
    state.SkipWithError("the grant did not level the character");
    return;
  }

  for (auto _ : state) {
    state.PauseTiming();
    restore(allocations);
    state.ResumeTiming();
    grant();
  }
  文档缓存().remove(角色文档键(character_id()));
  文档缓存().remove(std::to_string(character_id()) + "宠物");
  文档缓存().remove(std::to_string(character_id()) + "任务");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_获得经验_升级)->Arg(1)->Arg(0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
