// The pets' part of entering the game (宠物_初始化宠物), as every entry pays it: a
// character with 8 carried pets and 14 in the pet store, each of a played size (level
// 80, every growth layer, three basic and two heaven skills, two heavenly books; two of
// the carried are ghost pets in a symbiosis with concentration and cultivation), its
// pet document in the test Memcached, its session on a real loopback connection drained
// by a reader thread. Each iteration starts from the same pet document and runs the
// resend on the logic executor: every pet recomputed and stored, the carried ones'
// packets sent in one batch, the document saved. The time is the executor's wall time
// for the call (manual time), which includes its waits for Memcached.
//
// Counters: bytes is what the client receives from one resend (measured once before the
// timing); executor_cpu_ms the executor thread's processor time per resend, which the
// machine's other load does not inflate.
// Needs the test Memcached (GAME_CACHE_PORT).
//
//   build/bench/bench_pet_resend_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "character/document.h"
#include "core/executor.h"
#include "core/log.h"
#include "loopback.h"
#include "pets/login_resend.h"
#include "support/services.h"

namespace {

constexpr std::int32_t kCharacter = 1'890'000'000;
constexpr int kCarried = 8;
constexpr int kStored = 14;
constexpr std::int32_t kFirstPet = 700'000'001;

配置表 played_pet(std::int32_t id, std::int32_t position, bool ghost) {
  配置表 pet = 配置表::from_text(R"({"名字":"小青","原名":"青蛙","主人名字":"行者","等级":80,"类型":1,"门派":3,
    "头像":6101,"介数":2,"携带等级":35,"亲密":320000,"武学":120000,"忠诚":100,"寿命":9000,"经验":123456,
    "体质":100,"灵力":80,"力量":90,"敏捷":46,"抗金":10,"抗水":20,"抗混乱":30,
    "气血成长":36,"点化气血":4,"羽化气血":3,"幻化气血":2,"飞升气血":1,
    "法力成长":30,"点化法力":4,"羽化法力":3,"幻化法力":2,"飞升法力":1,
    "速度成长":40,"点化速度":4,"羽化速度":3,"幻化速度":2,"飞升速度":1,
    "物攻成长":38,"点化物攻":4,"羽化物攻":3,"幻化物攻":2,"强化物攻":5,"飞升物攻":1,
    "法攻成长":33,"点化法攻":4,"羽化法攻":3,"幻化法攻":2,"强化法攻":5,"飞升法攻":1,
    "最大点化":36750,"最大羽化":300000,"限制":-1700000000,
    "基础技能":{"110":{"ID":110,"类型":146,"等级":128,"耗蓝":2322,"目标":1,"介数":1},
                "111":{"ID":111,"类型":146,"等级":128,"耗蓝":2340,"目标":2,"介数":2},
                "113":{"ID":113,"类型":146,"等级":128,"耗蓝":2376,"目标":1,"介数":4}},
    "天技技能":{"801":{"ID":801,"类型":522,"等级":30,"耗蓝":10,"目标":1,"介数":1},
                "264":{"ID":264,"类型":522,"等级":12,"耗蓝":10,"目标":1,"介数":1}},
    "天书":{"天书一":{"灵气":3000,"限制":0,"不启用":0},"天书二":{"灵气":1200,"限制":0,"不启用":1}}})");
  pet.set_int("ID", id);
  pet.set_int("位置", position);
  pet.set_int("主人ID", kCharacter);
  if (ghost) {
    pet.set_int("类型", 7);
    pet.set_text("共生ID", std::to_string(id == kFirstPet + 6 ? kFirstPet + 7 : kFirstPet + 6));
    pet.set_text("共生名", "幽影");
    pet.set_int("凝神气血", 6);
    pet.set_int("共生气血", 4);
    pet.set_object("凝神", 配置表::from_text(R"({"1":{"life_effect":5,"speed_effect":3},"2":{"phy_effect":4}})"));
    pet.set_object("培元", 配置表::from_text(R"({"max_life":260,"speed":4,"mag_power":20,"phy_power":30,"def":90})"));
  }
  return pet;
}

std::string pet_document() {
  配置表 pets;
  for (int i = 0; i < kCarried + kStored; ++i) {
    const std::int32_t id = kFirstPet + i;
    const std::int32_t position = i < kCarried ? i + 1 : 351 + (i - kCarried);
    pets.set_object(std::to_string(id), played_pet(id, position, i == 6 || i == 7));
  }
  return pets.dump();
}

角色文档 character_document() {
  角色文档 d;
  d.set_int("ID", kCharacter);
  d.set_text("名字", "行者");
  d.set_int("参战", kFirstPet);
  d.set_int("乘骑", kFirstPet + 1);
  d.set_int("掠阵", kFirstPet + 2);
  d.set_int("鬼宠参战", kFirstPet + 6);
  return d;
}

std::string pet_key() { return std::to_string(kCharacter) + "宠物"; }

void BM_宠物_初始化宠物(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return;
  }
  core::set_standard_output_echo(false);
  LoopbackServer server;
  net::ConnectionId connection = 0;
  if (!server.open(1, "p", kCharacter, [&](int, net::ConnectionId c) {
        connection = c;
        return 坐标记录{10, 10, 1, 5000};
      })) {
    state.SkipWithError("the server or its session did not come up");
    return;
  }
  const std::string pets = pet_document();
  const 角色文档 character = character_document();
  if (!文档缓存().set(pet_key(), pets)) {
    state.SkipWithError("the pet document could not be cached");
    return;
  }

  const std::int64_t before = settled(server);
  core::run_on_logic([&] { 宠物_初始化宠物(connection, character); });
  const std::int64_t bytes = settled(server) - before;
  if (文档缓存().get(pet_key()).value_or("") == pets) {
    state.SkipWithError("the resend did not store the pets");
    return;
  }

  double cpu_ms = 0;
  for (auto _ : state) {
    文档缓存().set(pet_key(), pets);
    double wall_ms = 0;
    core::run_on_logic([&] {
      const double cpu_start = thread_cpu_ms();
      const auto start = std::chrono::steady_clock::now();
      宠物_初始化宠物(connection, character);
      wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      cpu_ms += thread_cpu_ms() - cpu_start;
    });
    state.SetIterationTime(wall_ms / 1e3);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["executor_cpu_ms"] = cpu_ms / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  文档缓存().remove(pet_key());
  server.close_all();
}
BENCHMARK(BM_宠物_初始化宠物)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
