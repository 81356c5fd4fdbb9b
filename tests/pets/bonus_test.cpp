// The pet bonus packet (FF E7) with the intimacy bonus it stores, and the new-pet
// effect (A0 04 00 02).
#include "pets/panels/bonus.h"

#include <gtest/gtest.h>

#include <string>

#include "net/bytes_text.h"

namespace {

using net_test::hex;

TEST(PetBonus, RatesByKindAndEffectiveIntimacy) {
  const struct {
    std::int32_t kind;
    std::int64_t intimacy;
    double attack;  // 物伤, 法伤, 速度
    double defence;
  } cases[] = {
      {1, 3'000'000, 0.03, 0.05},  // below kind 2 every intimacy counts 0
      {0, 9'000'000, 0.03, 0.05}, {2, 50'000, 0.03, 0.05},   {2, 99'999, 0.03, 0.05},
      {2, 100'000, 0.06, 0.1},    {4, 299'999, 0.06, 0.1},   {4, 300'000, 0.1, 0.15},
      {4, 500'000, 0.15, 0.2},    {2, 4'000'000, 0.2, 0.25},  // kind 2 counts 1,000,000 at most
      {3, 1'999'999, 0.2, 0.25},  {3, 2'500'000, 0.25, 0.3},  // kind 3 counts 2,000,000 at most
      {4, 4'999'999, 0.25, 0.3},  {4, 6'000'000, 0.3, 0.35},  // larger kinds keep every point
      {7, 5'000'000, 0.3, 0.35},  {4, -5, 0.03, 0.05},
  };
  for (const auto& c : cases) {
    const pets::亲密加成 got = pets::取亲密加成(c.kind, c.intimacy);
    EXPECT_EQ(got.攻速, c.attack) << c.kind << " " << c.intimacy;
    EXPECT_EQ(got.防御, c.defence) << c.kind << " " << c.intimacy;
  }
}

TEST(PetBonus, StoresTheBonusAndAddsTheStonesInThePacket) {
  宠物记录 pet = 宠物记录::from_text(
      R"({"ID":905,"类型":1,"亲密":3000000,"物伤":1000,"法伤":2001,"防御":999,"速度":70000,
          "附加物伤":7,"妖石物伤":11,"妖石法伤":12,"妖石防御":13,"妖石速度":14,"妖石气血":15,"妖石法力":16})");
  发送缓冲 batch;
  快速_宠物增益(batch, pet);
  EXPECT_EQ(pet.integer("附加物伤"), 30);    // 1000 × 0.03
  EXPECT_EQ(pet.integer("附加法伤"), 60);    // 60.03
  EXPECT_EQ(pet.integer("附加防御"), 49);    // 49.95
  EXPECT_EQ(pet.integer("附加速度"), 2100);  // the packet's 16 bits hold it with the stones
  EXPECT_EQ(hex(batch.取内容()),
            "4D 5A 00 00 00 00 00 00 00 30 FF E7 00 00 03 89 00 06 "
            "00 0A 03 00 00 00 48 "   // 60 + 12
            "00 08 03 00 00 00 3E "   // 49 + 13
            "00 0E 02 08 42 "         // 2100 + 14
            "00 03 03 00 00 00 29 "   // 30 + 11
            "00 07 03 00 00 00 0F "   // the stones' health
            "00 0C 03 00 00 00 10");  // the stones' mana

  // Without stones the bonuses alone, and zeros for health and mana.
  宠物记录 plain = 宠物记录::from_text(R"({"ID":1,"类型":4,"亲密":6000000,"物伤":100,"速度":80000})");
  发送缓冲 alone;
  快速_宠物增益(alone, plain);
  EXPECT_EQ(hex(alone.取内容().subspan(10)),
            "FF E7 00 00 00 01 00 06 00 0A 03 00 00 00 00 00 08 03 00 00 00 00 "
            "00 0E 02 5D C0 "  // 24000: 80000 × 0.3
            "00 03 03 00 00 00 1E 00 07 03 00 00 00 00 00 0C 03 00 00 00 00");
}

TEST(PetEffect, NameAndPortraitAsText) {
  发送缓冲 batch;
  快速_宠物特效(batch, "青蛙", 2003);
  EXPECT_EQ(hex(batch.取内容()), "4D 5A 00 00 00 00 00 00 00 10 A0 04 00 02 04 C7 E0 CD DC 04 32 30 30 33 00 00");
}

}  // namespace
