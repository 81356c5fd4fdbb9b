// The target's shields and counters on records built here, with scripted draws: which
// hits a shield swallows, what a counter returns to the attacker and what the attacker
// becomes when it falls.
#include "battle/actions/shields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/damage_rules.h"
#include "battle/fighter_packets.h"
#include "core/random.h"

namespace {

using battle_test::gbk_text;
using battle_test::payloads;
using Packets = std::vector<std::string>;

// The expected packets below spell these out in bytes: 1001 is 03 E9 and 10001 is 27 11. Changing
// either id means changing those literals too.
constexpr std::int32_t kAttacker = 1001, kTarget = 10001;
constexpr std::int32_t kSure = 1;     // a draw every chance above 0 passes
constexpr std::int32_t kNever = 10000;  // a draw only a chance of 100 passes

// Starts at 500 of 1000 气血 and 100 of 400 法力, so a loss, a capped heal and a full revival each
// leave a different number. The expected values and packet bytes below are worked out from these
// four figures.
阵容成员记录 fighter(std::int32_t id, std::int32_t kind) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.存活 = 1;
  m.属性 = {.气血 = 500, .最大气血 = 1000, .法力 = 100, .最大法力 = 400};
  return m;
}

// Builds the expected status packet from the member as it is now, so it has to be called after the
// shield code has changed the state. Called earlier, it would show the old counters.
std::string status_of(const 阵容成员记录& m) {
  发送缓冲 b;
  附加战斗状态(b, m.成员ID, m.状态, m.魂器);
  return payloads(b).at(0);
}

class Shields : public testing::Test {
 protected:
  // The scripted draws are shared by the whole process. Without the reset, draws a test left over
  // would feed the next one.
  void TearDown() override { core::random::reset(); }
};

// Each blocked hit takes one off the counter, 5 to 1 over four hits. The fifth takes it to 0 and
// lands, and that is when the single status packet goes out. A sixth hit finds the counter at 0
// and neither blocks nor sends.
TEST_F(Shields, AShieldOfFiveBlocksFourHitsAndLetsTheFifthThrough) {
  阵容成员记录 target = fighter(kTarget, k类别怪物);
  target.状态.神龙罩 = 5;
  for (int hit = 1; hit <= 4; ++hit) {
    发送缓冲 b;
    EXPECT_TRUE(目标免伤天技(b, target, 1, k物理伤害)) << hit;
    EXPECT_EQ(b.取长度(), 0) << hit;
  }
  发送缓冲 b;
  EXPECT_FALSE(目标免伤天技(b, target, 1, k物理伤害));
  EXPECT_EQ(target.状态.神龙罩, 0);
  EXPECT_EQ(payloads(b), Packets{status_of(target)});
  发送缓冲 after;
  EXPECT_FALSE(目标免伤天技(after, target, 1, k物理伤害));
  EXPECT_EQ(after.取长度(), 0);
}

// The code argument decides between wearing a shield down and breaking it: with 1 the counter
// drops by one and the hit is blocked unless that was the last, with 33 the counter goes straight
// to 0 and the hit lands. The damage kind decides which counter is looked at, and the other
// counters must come out unchanged.
TEST_F(Shields, WhichShieldAHitMeets) {
  struct Case {
    const char* what;
    std::int32_t dragon, ruyi, vajra;
    std::int32_t code;
    std::string_view kind;
    bool blocked;
    std::int32_t dragon_after, ruyi_after, vajra_after;
    bool status_packet;
  };
  const Case cases[] = {
      {"a critical hit breaks 神龙罩 at once and lands", 3, 0, 0, 33, k物理伤害, false, 0, 0, 0, true},
      {"a physical hit ignores the spell shields", 0, 3, 3, 1, k物理伤害, false, 0, 3, 3, false},
      {"any kind text but 法术 is physical", 3, 0, 0, 1, "技能", true, 2, 0, 0, false},
      {"a spell meets 如意圈 first", 3, 3, 3, 1, k法术伤害, true, 3, 2, 3, false},
      {"a spell meets 金刚圈 when 如意圈 is down", 3, 0, 2, 1, k法术伤害, true, 3, 0, 1, false},
      {"a critical spell breaks 如意圈 only", 0, 2, 2, 33, k法术伤害, false, 0, 0, 2, true},
      {"nothing up: nothing blocked, nothing shown", 0, 0, 0, 33, k法术伤害, false, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    阵容成员记录 target = fighter(kTarget, k类别怪物);
    // The status packet is built with the member's 魂器 as well as its state, so a name is set here
    // to bring that argument into the comparison.
    target.魂器 = "魂器·锋芒";
    target.状态.神龙罩 = c.dragon;
    target.状态.如意圈 = c.ruyi;
    target.状态.金刚圈 = c.vajra;
    发送缓冲 b;
    EXPECT_EQ(目标免伤天技(b, target, c.code, c.kind), c.blocked) << c.what;
    EXPECT_EQ(target.状态.神龙罩, c.dragon_after) << c.what;
    EXPECT_EQ(target.状态.如意圈, c.ruyi_after) << c.what;
    EXPECT_EQ(target.状态.金刚圈, c.vajra_after) << c.what;
    EXPECT_EQ(payloads(b), c.status_packet ? Packets{status_of(target)} : Packets{}) << c.what;
  }
}

// What comes back to the attacker of a 200 hit, by the target's first source that applies.
TEST_F(Shields, CounterSources) {
  // The draws column lists exactly the draws a row should consume. A physical hit draws for the
  // recoil first, even at a rate of 0, and 阴阳镜 draws only if no recoil came. A spell skips the
  // recoil draw, so the 五色光环 row, with no 法宝, takes none.
  struct Case {
    const char* what;
    std::string_view kind;
    std::int32_t recoil_rate, recoil_degree, damage, hit;
    const char* weapon;
    std::int32_t counter_shield, colour_shield;
    std::vector<std::int32_t> draws;
    bool countered;
    std::int32_t attacker_hp;
    std::int32_t counter_after, colour_after;
  };
  // Recoil is 200 × 50 / 150 = 66 after truncation, the same on hit 1 and hit 3. For a hit of 2
  // the quotient truncates to 0 and is raised to 1. The other sources follow the hit number: 200
  // comes back whole on hit 1, as 100 on hit 2 and as 50 on hit 3.
  const Case cases[] = {
      {"recoil: 反震度 / 150 of the hit", k物理伤害, 100, 50, 200, 1, "", 0, 0, {kNever}, true, 500 - 66, 0, 0},
      {"recoil of at least 1", k物理伤害, 100, 50, 2, 1, "", 0, 0, {kNever}, true, 499, 0, 0},
      {"recoil keeps 阴阳镜 and 乾坤罩 out of that hit", k物理伤害, 100, 50, 200, 3, "阴阳镜", 3, 0, {kNever}, true,
       500 - 66, 3, 0},
      {"no recoil: 阴阳镜 returns the hit decayed once more", k物理伤害, 0, 50, 200, 3, "阴阳镜", 3, 0,
       {kNever, kSure}, true, 500 - 50, 3, 0},
      {"then 乾坤罩, used up", k物理伤害, 0, 50, 200, 2, "", 3, 3, {kNever}, true, 500 - 100, 0, 3},
      {"a spell has no recoil; 五色光环", k法术伤害, 100, 50, 200, 1, "", 3, 2, {}, true, 500 - 200, 3, 0},
      {"nothing applies", k法术伤害, 100, 50, 200, 1, "阴阳镜", 3, 0, {kNever}, false, 500, 3, 0},
  };
  for (const Case& c : cases) {
    阵容成员记录 attacker = fighter(kAttacker, k类别玩家);
    阵容成员记录 target = fighter(kTarget, k类别怪物);
    target.几率.反震率 = c.recoil_rate;
    target.几率.反震度 = c.recoil_degree;
    // At 50 the scripted draw settles the matter: kSure brings 阴阳镜 out and kNever keeps it in.
    target.几率.出法宝 = 50.0f;
    target.法宝 = c.weapon;
    target.状态.乾坤罩 = c.counter_shield;
    target.状态.五色光环 = c.colour_shield;
    core::random::script(c.draws);
    发送缓冲 b;
    std::int32_t fallen_pet = 0;
    阵容成员记录 copy;
    EXPECT_EQ(目标反伤天技(b, attacker, target, c.damage, c.hit, fallen_pet, copy, c.kind), c.countered) << c.what;
    EXPECT_EQ(attacker.属性.气血, c.attacker_hp) << c.what;
    EXPECT_EQ(target.状态.乾坤罩, c.counter_after) << c.what;
    EXPECT_EQ(target.状态.五色光环, c.colour_after) << c.what;
    EXPECT_EQ(core::random::script_left(), 0u) << c.what;
    EXPECT_EQ(copy.成员ID, 0) << c.what;  // not felled: no copy
  }
}

TEST_F(Shields, CounterPacketsInOrder) {
  // 阴阳镜: its effect, then the attacker's bar and loss.
  阵容成员记录 attacker = fighter(kAttacker, k类别玩家);
  阵容成员记录 target = fighter(kTarget, k类别怪物);
  target.法宝 = "阴阳镜";
  target.几率.出法宝 = 100.0f;
  // The first draw fails the recoil, for which this target has no rate. The second still brings
  // 阴阳镜 out, because a chance of 100 passes even 10000.
  core::random::script({kNever, kNever});
  发送缓冲 b;
  std::int32_t fallen_pet = 0;
  阵容成员记录 copy;
  ASSERT_TRUE(目标反伤天技(b, attacker, target, 120, 1, fallen_pet, copy, k物理伤害));
  // The bar shows 500 − 120 = 380, which is 01 7C, and the loss is written as a negative number,
  // FF FF FF 88 for −120.
  EXPECT_EQ(payloads(b), (Packets{"2E FC 00 00 27 11 1F 4E 00 00 00 00", "FD D5 00 00 03 E9 00 01 00 06 03 00 00 01 7C",
                                  "3D F1 00 00 03 E9 00 00 03 E9 FF FF FF 88 00 00 00 00 00 10 02"}));

  // Recoil of a target carrying 魂器·轮回: the heal up to its full 气血 comes first.
  阵容成员记录 wheel = fighter(kTarget, k类别怪物);
  wheel.魂器 = "魂器·轮回";
  wheel.魂器等级 = 1;  // heals 2498
  wheel.几率.反震率 = 100;
  // At 150 the whole hit comes back, so the attacker drops from 500 to 470 (01 D6).
  wheel.几率.反震度 = 150;
  // The first half took 120 from the attacker, so it is built anew to start from 500 again.
  attacker = fighter(kAttacker, k类别玩家);
  core::random::script({kNever});
  发送缓冲 w;
  ASSERT_TRUE(目标反伤天技(w, attacker, wheel, 30, 1, fallen_pet, copy, k物理伤害));
  EXPECT_EQ(wheel.属性.气血, 1000);
  // The heal packet carries the full 2498 (09 C2), while the bar after it carries the capped 1000
  // (03 E8).
  EXPECT_EQ(payloads(w), (Packets{"2E FC 00 00 27 11 05 A5 00 00 00 04 " + gbk_text("轮回"),
                                  "3D F1 00 00 27 11 00 00 27 11 00 00 09 C2 00 00 27 15 00 00 00 00",
                                  "FD D5 00 00 27 11 00 01 00 06 03 00 00 03 E8",
                                  "FD D5 00 00 03 E9 00 01 00 06 03 00 00 01 D6",
                                  "3D F1 00 00 03 E9 00 00 03 E9 FF FF FF E2 00 00 00 00 00 10 02"}));
  // A fallen target does not recoil.
  wheel.存活 = 0;
  // The target still has 1000 气血 and a recoil rate of 100 here, so 存活 alone is what stops the
  // recoil.
  core::random::script({kNever});
  发送缓冲 none;
  EXPECT_FALSE(目标反伤天技(none, attacker, wheel, 30, 1, fallen_pet, copy, k物理伤害));
  EXPECT_EQ(none.取长度(), 0);
}

// A counter that fells the attacker: it stands up again on its revive chance, else a
// vanishing fighter leaves (a pet sets the flag), else it stays down.
TEST_F(Shields, AttackerFelledByACounter) {
  struct Case {
    const char* what;
    std::int32_t kind, vanishes, revive_chance, revives;
    std::int32_t alive, left, hp, mp, revives_after, fallen_pet;
    Packets tail;  // after the bar at 0, the loss of 500 and the fall
  };
  // In this revival the new bar comes first and the shout last. The poison revival at round start
  // sends the shout first and the bar last, so the two sequences cannot share one expectation.
  const std::string shout = "FD B3 00 00 03 E9 00 01 00 " + gbk_text(std::string(k复活喊话)) + " 05 01";
  const Case cases[] = {
      {"revives", k类别宠物, 1, 100, 1, 1, 0, 1000, 400, 0, 0,
       {"FD D5 00 00 03 E9 00 02 00 06 03 00 00 03 E8 00 0B 03 00 00 01 90", "1D F3 00 00 03 E9", shout}},
      {"no revives left: a pet vanishes", k类别宠物, 1, 100, 0, 0, 1, 0, 100, 0, 1, {"1D E5 00 00 03 E9"}},
      {"a monster vanishes without the flag", k类别怪物, 1, 0, 3, 0, 1, 0, 100, 3, 0, {"1D E5 00 00 03 E9"}},
      {"a player stays down", k类别玩家, 0, 0, 0, 0, 0, 0, 100, 0, 0, {}},
  };
  for (const Case& c : cases) {
    阵容成员记录 attacker = fighter(kAttacker, c.kind);
    attacker.倒地消失 = c.vanishes;
    attacker.几率.复活几率 = c.revive_chance;
    attacker.几率.复活次数 = c.revives;
    attacker.名字 = "攻";
    阵容成员记录 target = fighter(kTarget, k类别怪物);
    // One layer of 乾坤罩 returns the first physical hit whole, here 1000 against an attacker with
    // 500. That fells it without a 法宝 or a recoil rate.
    target.状态.乾坤罩 = 1;
    // 10000 fails the recoil but passes a revive chance of 100, so the rows differ only by their
    // own chance and revive count.
    core::random::script({kNever, kNever});
    发送缓冲 b;
    std::int32_t fallen_pet = 0;
    阵容成员记录 copy;
    ASSERT_TRUE(目标反伤天技(b, attacker, target, 1000, 1, fallen_pet, copy, k物理伤害)) << c.what;
    EXPECT_EQ(attacker.存活, c.alive) << c.what;
    EXPECT_EQ(attacker.离场, c.left) << c.what;
    EXPECT_EQ(attacker.属性.气血, c.hp) << c.what;
    EXPECT_EQ(attacker.属性.法力, c.mp) << c.what;
    EXPECT_EQ(attacker.几率.复活次数, c.revives_after) << c.what;
    EXPECT_EQ(fallen_pet, c.fallen_pet) << c.what;
    // The copy is filled in once the attacker falls, and it holds the outcome: a revived pet is
    // copied alive with 1000 气血, not as it lay at 0.
    EXPECT_EQ(copy.成员ID, kAttacker) << c.what;
    EXPECT_EQ(copy.名字, "攻") << c.what;
    EXPECT_EQ(copy.存活, c.alive) << c.what;
    EXPECT_EQ(copy.属性.气血, c.hp) << c.what;
    // The loss shown is the 500 the attacker had (FF FF FE 0C is −500), not the 1000 returned. The
    // target's status comes first because 乾坤罩 was just used up.
    Packets expected{status_of(target), "FD D5 00 00 03 E9 00 01 00 06 03 00 00 00 00",
                     "3D F1 00 00 03 E9 00 00 03 E9 FF FF FE 0C 00 00 00 00 00 10 02", "1D F5 00 00 03 E9 00 00 10 02"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(payloads(b), expected) << c.what;
  }
}

}  // namespace
