// The detail records that chat cards, other players' pet views and goods lists carry:
// one written per card served, so a busy world channel writes many.
//
// BM_PetDetailRecord    快速_查看宠物 of a full pet record (every shown key set) with
//                       three stones, payload form.
// BM_ItemDetailRecord   快速_道具包A of an equipment piece of twenty base fields and three
//                       attribute groups of five.
#include <benchmark/benchmark.h>

#include <string>

#include "items/item_packet.h"
#include "pets/panels/detail_record.h"
#include "service_bench.h"

namespace {

宠物记录 full_pet() {
  宠物记录 pet;
  pet.set_int("ID", 1234567);
  pet.set_text("名字", "小青龙");
  pet.set_text("原名", "青龙");
  pet.set_text("主人名字", "测试角色");
  int value = 1;
  for (const char* key : {"气血", "最大气血", "法力", "最大法力", "等级", "类型", "剩余属性", "门派", "头像", "力量",
                          "灵力", "体质", "敏捷", "物伤", "法伤", "速度", "防御", "亲密", "经验", "剩余抗性", "抗金",
                          "抗木", "抗水", "抗火", "抗土", "寿命", "武学", "忠诚", "气血成长", "法力成长", "速度成长",
                          "物攻成长", "法攻成长", "点化气血", "羽化物攻", "强化物攻", "强化法攻", "洗气血", "限制",
                          "携带等级", "当前点化", "最大点化", "风灵丸", "介数", "附灵", "双飞"}) {
    pet.set_int(key, ++value);
  }
  pet.set_int("等级", 90);
  for (const char* slot : {"12", "13", "14"}) {
    pet.set_text("//妖石." + std::string(slot) + ".名字", "凝香幻彩");
    pet.set_int("//妖石." + std::string(slot) + ".等级", 3);
    pet.set_int("//妖石." + std::string(slot) + ".灵气", 5000);
    pet.set_int("//妖石." + std::string(slot) + ".属性ID", 7);
    pet.set_int("//妖石." + std::string(slot) + ".属性值", 300);
  }
  return pet;
}

void BM_PetDetailRecord(benchmark::State& state) {
  const 宠物记录 pet = full_pet();
  发送缓冲 batch;
  for (auto _ : state) {
    batch.清空();
    快速_查看宠物(batch, pet, true);
    benchmark::DoNotOptimize(batch.取长度());
  }
  state.counters["bytes"] = batch.取长度();
}
BENCHMARK(BM_PetDetailRecord);

void BM_ItemDetailRecord(benchmark::State& state) {
  const 配置表 item = bench_support::equipment(50);
  发送缓冲 batch;
  for (auto _ : state) {
    batch.清空();
    快速_道具包A(batch, item);
    benchmark::DoNotOptimize(batch.取长度());
  }
  state.counters["bytes"] = batch.取长度();
}
BENCHMARK(BM_ItemDetailRecord);

}  // namespace

BENCHMARK_MAIN();
