// The rules every strike shares and the packets of a strike, on records built here; the
// draws of 取几率 are scripted.
#include "battle/actions/damage_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/attack_packets.h"
#include "battle/actions/soul_artefacts.h"
#include "core/random.h"

namespace {

using battle_test::payloads;
using Packets = std::vector<std::string>;

class StrikeRules : public testing::Test {
 protected:
  // Some rows deliberately leave a scripted draw unused, so the script is dropped after each test;
  // otherwise the leftover would be the first draw of the next one.
  void TearDown() override { core::random::reset(); }
};

// The bonus is a percentage of the damage, worked in floating point and cut to an integer. The
// float nearest 0.7 lies just below it, so 70 % of 1000 gives 699, while the float for 0.1 lies
// just above and gives the full 100. Replacing this with integer arithmetic would change the first
// row.
TEST_F(StrikeRules, StrongDamageOfThePhysicalWordElseOfTheSchool) {
  struct Case {
    const char* what;
    // The physical word wins only when the strike is physical and the word is not 0; otherwise the
    // school's word is used. The fourth row shows the fallback: word 0, school word 20, so 1000
    // yields 200.
    std::int32_t school, physical_word, school_word;
    bool physical;
    std::int32_t damage, bonus;
  };
  const Case cases[] = {
      {"70 % taken as a float", 1, 70, 0, true, 1000, 699},
      {"10 %", 1, 10, 0, true, 1000, 100},
      {"a spell ignores the physical word", 3, 70, 20, false, 1000, 200},
      {"physical without its word: the school's", 3, 0, 20, true, 1000, 200},
      {"no word at all", 3, 0, 0, true, 1000, 0},
      {"school 0", 0, 0, 50, false, 1000, 0},
      {"school 6", 6, 0, 50, false, 1000, 0},
      {"truncated toward zero", 2, 0, 33, false, -100, -33},
  };
  for (const Case& c : cases) {
    阵容成员记录 m;
    m.门派 = c.school;
    m.强力.强物理 = c.physical_word;
    // All five school words hold the same value, so a row shows whether the school gets a word at
    // all: 0 and 6 get none and leave the bonus at 0.
    m.强力.强金法伤 = m.强力.强木法伤 = m.强力.强水法伤 = m.强力.强火法伤 = m.强力.强土法伤 = c.school_word;
    EXPECT_EQ(战斗强力伤害(m, c.damage, c.physical), c.bonus) << c.what;
  }
}

TEST_F(StrikeRules, LaterHitsOfACombo) {
  // Hits 2 to 5 each halve the damage again, dropping the fraction: 125 becomes 62. Outside 1 to 5
  // nothing is taken off, so hit 6 is back at 1000, as is hit 0 below. Small damage can vanish: 15
  // on hit 5 is 15 / 16, which is 0.
  const std::array<std::int32_t, 6> expected{1000, 500, 250, 125, 62, 1000};
  for (std::int32_t hit = 1; hit <= 6; ++hit) EXPECT_EQ(连击伤害递减(1000, hit), expected[hit - 1]) << hit;
  EXPECT_EQ(连击伤害递减(15, 5), 0);
  EXPECT_EQ(连击伤害递减(1000, 0), 1000);
}

// Three bands of 道行 decide. More than 5 % above the target lands outright, above by up to 5 % gets
// an even chance, and equal or lower falls back on the caster's strong word. The edge belongs to
// the even chance: 1050 against 1000 still draws, 1051 does not.
TEST_F(StrikeRules, ObstacleLandsByTaoElseByTheStrongChance) {
  struct Case {
    const char* what;
    std::int32_t caster_tao, target_tao;
    std::vector<std::int32_t> draws;  // 1..10000; a chance of p passes up to p × 100
    bool lands;
    std::int32_t rounds;
    // A count of 1 proves that no draw was made. Those rows script 9999, which would fail the even
    // chance, so a needless draw would show up twice.
    std::size_t draws_left;
  };
  const Case cases[] = {
      {"5 % above: the even chance passes", 1050, 1000, {5000}, true, 5, 0},
      {"5 % above: the even chance fails", 1050, 1000, {5001}, false, -1, 0},
      {"more than 5 % above: no draw", 1051, 1000, {9999}, true, 5, 1},
      {"a target without 道行", 1, 0, {9999}, true, 5, 1},
      {"not above: the strong chance of school 1 (word 1) passes", 1000, 1000, {3000}, true, 1, 0},
      {"not above: the strong chance fails", 900, 1000, {3001}, false, -1, 0},
  };
  for (const Case& c : cases) {
    阵容成员记录 caster, target;
    caster.道行 = c.caster_tao;
    target.道行 = c.target_tao;
    caster.强力.强制障碍 = {0, 30, 0, 0, 0};
    core::random::script(c.draws);
    // A failed attempt must leave the caller's value alone, hence the −1 expected in the failing
    // rows. Success writes 5 rounds when 道行 decided it and 1 when the strong word did.
    std::int32_t rounds = -1;
    EXPECT_EQ(道行计算(caster, target, rounds, 1), c.lands) << c.what;
    EXPECT_EQ(rounds, c.rounds) << c.what;
    EXPECT_EQ(core::random::script_left(), c.draws_left) << c.what;
  }
}

// Kinds 1 to 5 test the words 1, 0, 2, 3, 4: only the kind's own word can fire.
TEST_F(StrikeRules, StrongObstacleWordOfEachKind) {
  const std::array<std::size_t, 5> word_of_kind{1, 0, 2, 3, 4};
  for (std::int32_t kind = 1; kind <= 5; ++kind) {
    for (std::size_t word = 0; word < 5; ++word) {
      阵容成员记录 caster;
      caster.强力.强制障碍[word] = 100;
      // The highest possible draw still passes a word of 100, since 100 × 100 is 10000, so the
      // kind's own word fires for certain and the four others, left at 0, cannot.
      core::random::script({10000});
      std::int32_t rounds = 0;
      const bool fires = word == word_of_kind[static_cast<std::size_t>(kind - 1)];
      EXPECT_EQ(战斗强力异常(caster, kind, rounds), fires) << kind << " " << word;
      EXPECT_EQ(rounds, fires ? 1 : 0) << kind << " " << word;
    }
  }
  阵容成员记录 sure;
  // With every word at 100, only the kind can cause the refusal: 0 and 6 lie outside 1 to 5 and
  // have no word.
  sure.强力.强制障碍 = {100, 100, 100, 100, 100};
  std::int32_t rounds = 0;
  EXPECT_FALSE(战斗强力异常(sure, 0, rounds));
  EXPECT_FALSE(战斗强力异常(sure, 6, rounds));
}

// The five fields are looked at in the order 遗忘, 中毒, 冰冻, 昏睡, 混乱, numbered 1 to 5, and a later one
// overrides an earlier one. With 中毒 at 2 and 昏睡 at 3 the answer is 4: the place counts, not the
// value. Only a positive value is on, so −1 reads as none.
TEST_F(StrikeRules, ObstacleSufferedIsTheLastOneOn) {
  struct Case {
    std::array<std::int32_t, 5> words;
    std::int32_t school;
  };
  const Case cases[] = {{{0, 0, 0, 0, 0}, 0}, {{1, 0, 0, 0, 0}, 1}, {{0, 2, 0, 3, 0}, 4}, {{1, 1, 1, 1, 1}, 5},
                        {{0, 0, -1, 0, 0}, 0}};
  for (const Case& c : cases) {
    阵容成员记录 m;
    m.状态.遗忘 = c.words[0];
    m.状态.中毒 = c.words[1];
    m.状态.冰冻 = c.words[2];
    m.状态.昏睡 = c.words[3];
    m.状态.混乱 = c.words[4];
    EXPECT_EQ(检测障碍状态(m), c.school);
  }
}

TEST_F(StrikeRules, FurtherTargetPositionsOfLiPo) {
  using Row = std::array<std::int32_t, 5>;
  // The first row of a pair is for one target left, the second for two or three. Both hold the
  // same positions: four from the chosen position's own half and the one five places away, which
  // moves from last to third. For position 1 that is 6, turning 2 3 4 5 6 into 2 3 6 4 5.
  const std::array<std::array<Row, 2>, 10> table{{
      {{{2, 3, 4, 5, 6}, {2, 3, 6, 4, 5}}},
      {{{1, 3, 4, 5, 7}, {1, 3, 7, 4, 5}}},
      {{{2, 4, 1, 5, 8}, {2, 4, 8, 1, 5}}},
      {{{3, 5, 2, 1, 9}, {3, 5, 9, 2, 1}}},
      {{{4, 3, 2, 1, 10}, {4, 3, 10, 2, 1}}},
      {{{7, 8, 9, 10, 1}, {7, 8, 1, 9, 10}}},
      {{{6, 8, 9, 10, 2}, {6, 8, 2, 9, 10}}},
      {{{7, 9, 6, 10, 3}, {7, 9, 3, 6, 10}}},
      {{{8, 10, 7, 6, 4}, {8, 10, 4, 7, 6}}},
      {{{9, 8, 7, 6, 5}, {9, 8, 5, 7, 6}}},
  }};
  for (std::int32_t position = 1; position <= 10; ++position) {
    for (std::int32_t left = 1; left <= 3; ++left) {
      // The 99 tells replacing from appending: a valid call must discard it, and the invalid calls
      // further down must leave it as the sole entry.
      std::vector<std::int32_t> out{99};
      取力魄目标站位(position, left, out);
      const Row& row = table[static_cast<std::size_t>(position - 1)][left == 1 ? 0 : 1];
      EXPECT_EQ(out, std::vector<std::int32_t>(row.begin(), row.end())) << position << " " << left;
    }
  }
  for (const auto& [position, left] : {std::pair{0, 1}, {11, 1}, {3, 0}, {3, 4}}) {
    std::vector<std::int32_t> out{99};
    取力魄目标站位(position, left, out);
    EXPECT_EQ(out, std::vector<std::int32_t>{99}) << position << " " << left;
  }
}

TEST_F(StrikeRules, SoulArtefactValues) {
  struct Case {
    const char* name;
    std::int32_t level;
    // Entry 0 here is 取(1), as the getter counts from 1 to 7. One artefact may fill several
    // places: 双极 writes the second, fourth and fifth. 魂器·无名 gives seven zeros even at level 9.
    std::array<std::int32_t, 7> values;
  };
  const Case cases[] = {
      {"魂器·魂灯", 2, {3747, 0, 0, 0, 0, 0, 0}},      {"魂器·伏虎", 1, {0, 1873, 0, 0, 0, 0, 0}},
      {"魂器·鬼步", 3, {0, 0, 0, 0, 0, 206, 0}},       {"魂器·薄暮", 2, {0, 0, 0, 0, 0, 1165, 0}},
      {"魂器·锋芒", 5, {0, 0, 0, 0, 0, 0, 20}},        {"魂器·润泽", 1, {1249, 0, 0, 0, 0, 0, 0}},
      {"魂器·轮回", 2, {4997, 0, 0, 0, 0, 0, 0}},      {"魂器·双极", 2, {0, 2499, 0, 2499, 625, 0, 0}},
      {"魂器·灵咒", 2, {625, 1873, 0, 1873, 0, 0, 0}}, {"魂器·无名", 9, {0, 0, 0, 0, 0, 0, 0}},
      // Level 0: −1 wherever the artefact writes, but 锋芒's 4L is 0.
      {"魂器·薄暮", 0, {0, 0, 0, 0, 0, -1, 0}},        {"魂器·双极", 0, {0, -1, 0, -1, -1, 0, 0}},
      {"魂器·锋芒", 0, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const 魂器附加值 v = 魂器附加属性(c.name, c.level);
    for (std::size_t n = 1; n <= 7; ++n) EXPECT_EQ(v.取(n), c.values[n - 1]) << c.name << " " << c.level << " " << n;
  }
}

TEST(AttackPackets, ByteForByte) {
  struct Case {
    const char* what;
    std::function<void(发送缓冲&)> build;
    std::string expected;
  };
  const std::int32_t targets[] = {7, 9, 3};
  // Numbers go out high byte first, and the swing names the struck member before the striker:
  // 10001 is 00 00 27 11, then 1001 is 00 00 03 E9. A dodge turns the following 00 01 into 00 00.
  // A critical swing ends in 21 only without an effect code; with code 5 both variants end in 02
  // 01. The MP loss travels as a negative number, 120 becoming FF FF FF 88.
  const Case cases[] = {
      {"a dodged critical swing", [](发送缓冲& b) { 取攻击动画(b, 1001, 10001, 0, true, 1, true); },
       "4D E9 00 00 27 11 00 00 03 E9 00 00 00 00 00 00 00 00 00 00 00 21"},
      {"a landed plain swing keeps the caller's code", [](发送缓冲& b) { 取攻击动画(b, 1001, 10001, 0, false, 1, false); },
       "4D E9 00 00 27 11 00 00 03 E9 00 00 00 00 00 01 00 00 00 00 00 01"},
      {"a book's effect: its code, critical", [](发送缓冲& b) { 取攻击动画(b, 1001, 10001, 5, true, 1, false); },
       "4D E9 00 00 27 11 00 00 03 E9 00 00 00 00 00 01 00 05 00 00 02 01"},
      {"a book's effect: its code, not critical", [](发送缓冲& b) { 取攻击动画(b, 1001, 10001, 5, false, 1, false); },
       "4D E9 00 00 27 11 00 00 03 E9 00 00 00 00 00 01 00 05 00 00 02 01"},
      {"over the head", [](发送缓冲& b) { 战斗头顶特效(b, 1001, 1443, "润泽"); },
       "2E FC 00 00 03 E9 05 A3 00 00 00 04 04 C8 F3 D4 F3"},
      {"MP loss", [](发送缓冲& b) { 取掉蓝动画(b, 1002, 1001, 120); },
       "3D EF 00 00 03 E9 00 00 03 EA FF FF FF 88 00 00 00 00 00 10 02"},
      {"the 力魄 combo", [&](发送缓冲& b) { 取力魄连击(b, 1001, targets); },
       "4D EB 00 00 03 E9 00 00 00 07 00 00 00 11 00 03 00 00 00 07 00 00 00 09 00 00 00 03 00 01 00 01 00 01"},
  };
  for (const Case& c : cases) {
    发送缓冲 buffer;
    c.build(buffer);
    EXPECT_EQ(payloads(buffer), Packets{c.expected}) << c.what;
  }
}

}  // namespace
