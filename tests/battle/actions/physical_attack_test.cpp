// The physical attack on sides built in the test, with scripted draws where a chance
// matters: the damage and the order of its animations, the rolls made once per attack,
// the choice of target, the shields and 定海珠, revival and the reserve pet.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <span>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "battle/actions/attack_packets.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/shields.h"
#include "battle/fighter_packets.h"
#include "battle/round_resolution.h"
#include "character/pet_store.h"
#include "core/console_model.h"
#include "core/random.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"

namespace physical_attack_test {

using battle_test::be32;
using battle_test::payloads;
using Packets = std::vector<std::string>;

constexpr std::int32_t kRound = 4;

class Attack : public 战斗动作类 {
 public:
  using 战斗动作类::战斗动作类;
  using 战斗动作类::物理动作;
};

阵容成员记录 fighter(std::int32_t id, std::int32_t kind = k类别怪物) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.存活 = 1;
  m.属性.气血 = m.属性.最大气血 = 4000;
  m.属性.法力 = m.属性.最大法力 = 500;
  return m;
}

阵容成员记录 attacker(std::int32_t id, std::int32_t target, std::int32_t damage = 1000) {
  阵容成员记录 m = fighter(id, k类别玩家);
  m.属性.物伤 = damage;
  m.目标ID = target;
  m.动作类型 = 2;
  return m;
}

战斗记录 battle(std::initializer_list<阵容成员记录> one, std::initializer_list<阵容成员记录> two) {
  战斗记录 r;
  r.回合 = kRound;
  for (const 阵容成员记录& m : one) r.阵营1.加入(m);
  for (const 阵容成员记录& m : two) r.阵营2.加入(m);
  return r;
}

struct Played {
  Packets both, one, two;
};

// Plays the attack of the fighter of that id as the round loop does: on a copy.
Played play(Attack& actions, std::int32_t id) {
  发送缓冲 both, one, two;
  阵容成员记录 actor = actions.取成员(id, actions.取阵营(id));
  actions.物理动作(both, one, two, actor);
  return {payloads(both), payloads(one), payloads(two)};
}

// The packets of a hit that lands without felling: the swing, the bar and the number.
void landed(发送缓冲& out, const 阵容成员记录& target, std::int32_t from, std::int32_t dealt, std::int32_t left,
            bool critical = false) {
  取攻击动画(out, from, target.成员ID, 0, critical, 1, false);
  更新血蓝条(out, target, left);
  取掉血动画(out, from, target.成员ID, dealt);
}

Packets commands(const Packets& packets) {
  Packets out;
  for (const std::string& p : packets) out.push_back(p.substr(0, 5));
  return out;
}

// The fast generator's counter that makes 取快速随机数(a, b) draw the value.
std::uint32_t counter_for(std::int32_t a, std::int32_t b, std::int32_t value) {
  for (std::uint32_t counter = 0;; ++counter) {
    core::random::fix_counter(counter);
    if (取快速随机数(a, b) == value) return counter;
  }
}

std::int32_t hp(const Attack& actions, std::int32_t id) { return actions.取成员(id, actions.取阵营(id)).属性.气血; }

class PhysicalAttack : public ::testing::Test {
 protected:
  void TearDown() override {
    core::random::reset();
    for (const char* name : {"物理必杀伤害系数", "混元金斗加成系数"}) core::ConsoleModel::instance().set_setting(name, 0);
  }
};

TEST_F(PhysicalAttack, DamageIsTheStrikeLessTheDefenceHalvedWhenAbove) {
  struct Case {
    std::int32_t defence, bonus_defence;
    std::int32_t dealt;
  };
  // 物伤 1000 + 200.
  // A defence equal to the strike is not halved: nothing is left, and a landed hit deals
  // at least 1.
  const Case cases[] = {{500, 100, 600}, {1500, 0, 450}, {1200, 0, 1}, {5000, 0, 1}};
  for (const Case& c : cases) {
    阵容成员记录 a = attacker(1, 10001);
    a.附加属性.物伤 = 200;
    阵容成员记录 t = fighter(10001);
    t.属性.防御 = c.defence;
    t.附加属性.防御 = c.bonus_defence;
    Attack actions(battle({a}, {t}));
    const Played p = play(actions, 1);
    EXPECT_EQ(hp(actions, 10001), 4000 - c.dealt) << c.defence;
    发送缓冲 expected;
    开始出手(expected, 1, 10001, 2, 2, kRound);
    landed(expected, t, 1, c.dealt, 4000 - c.dealt);
    结束出手(expected, 1);
    EXPECT_EQ(p.both, payloads(expected)) << c.defence;
    EXPECT_TRUE(p.one.empty());
    EXPECT_TRUE(p.two.empty());
  }
}

TEST_F(PhysicalAttack, ComboOfFourDecaysAndIsNeverCritical) {
  阵容成员记录 a = attacker(1, 10001);
  a.几率.物理连击率 = 100;
  a.几率.物理连击次 = 4;
  a.几率.物理必杀率 = 100;
  const 阵容成员记录 t = fighter(10001);
  Attack actions(battle({a}, {t}));
  core::random::fix_counter(counter_for(2, 4, 4));
  const Played p = play(actions, 1);
  发送缓冲 expected;
  开始出手(expected, 1, 10001, 2, 2, kRound);
  std::int32_t left = 4000;
  for (const std::int32_t dealt : {1000, 500, 250, 125}) {
    if (dealt != 1000) 天书文本动画(expected, 1, "连击");
    left -= dealt;
    landed(expected, t, 1, dealt, left);
  }
  结束出手(expected, 1);
  EXPECT_EQ(p.both, payloads(expected));
  EXPECT_EQ(hp(actions, 10001), 4000 - 1875);
}

// 混元金斗 before a combo before a critical strike: whichever fires first rules out the
// others. The factors are the console's, read at each attack.
TEST_F(PhysicalAttack, MagicWeaponComboAndCriticalExcludeEachOther) {
  auto& console = core::ConsoleModel::instance();
  console.set_setting("混元金斗加成系数", 2.7);  // counts 2
  struct Case {
    const char* what;
    bool weapon;
    std::int32_t combo_rate;
    double critical_factor;
    std::int32_t dealt;  // the first hit
    bool critical;
    std::size_t swings;
  };
  const Case cases[] = {
      {"混元金斗: three times, one swing", true, 100, 0.5, 3000, false, 1},
      {"critical at 1 + 0.5", false, 0, 0.5, 1500, true, 1},
      {"critical after the console's change to 1.25", false, 0, 1.25, 2250, true, 1},
  };
  for (const Case& c : cases) {
    console.set_setting("物理必杀伤害系数", c.critical_factor);
    阵容成员记录 a = attacker(1, 10001);
    if (c.weapon) {
      a.法宝 = "混元金斗";
      a.几率.出法宝 = 100;
    }
    a.几率.物理连击率 = c.combo_rate;
    a.几率.物理连击次 = 3;
    a.几率.物理必杀率 = 100;
    阵容成员记录 t = fighter(10001);
    t.属性.气血 = t.属性.最大气血 = 9000;
    Attack actions(battle({a}, {t}));
    const Played p = play(actions, 1);
    发送缓冲 expected;
    开始出手(expected, 1, 10001, 2, 2, kRound);
    if (c.weapon) {
      取法宝动画(expected, 1, "混元金斗");
      天书文本动画(expected, 1, "混元金斗");
    }
    landed(expected, t, 1, c.dealt, 9000 - c.dealt, c.critical);
    结束出手(expected, 1);
    EXPECT_EQ(p.both, payloads(expected)) << c.what;
  }
}

TEST_F(PhysicalAttack, TargetChoice) {
  // A taunter on the enemy side draws the attack, whatever was chosen.
  {
    阵容成员记录 taunter = fighter(10003);
    taunter.状态.嘲讽 = 2;
    阵容成员记录 second = fighter(10004);
    second.状态.嘲讽 = 2;
    Attack actions(battle({attacker(1, 10001)}, {fighter(10001), fighter(10002), taunter, second}));
    play(actions, 1);
    EXPECT_EQ(hp(actions, 10001), 4000);
    EXPECT_EQ(hp(actions, 10003), 3000);
    EXPECT_EQ(hp(actions, 10004), 4000);
  }
  // A fallen taunting player passes his taunt to his pet, which is then the only one
  // left to be drawn.
  {
    阵容成员记录 player = fighter(20, k类别玩家);
    player.存活 = 0;
    player.属性.气血 = 0;
    player.状态.嘲讽 = 3;
    player.关联ID = 21;
    阵容成员记录 pet = fighter(21, k类别宠物);
    pet.关联ID = 20;
    Attack actions(battle({attacker(1, 20)}, {player, pet}));
    const Played p = play(actions, 1);
    EXPECT_EQ(actions.取成员(20, 2).状态.嘲讽, 0);
    EXPECT_EQ(actions.取成员(21, 2).状态.嘲讽, 3);
    EXPECT_EQ(hp(actions, 21), 3000);
    ASSERT_GE(p.both.size(), 2u);
    EXPECT_TRUE(p.both[0].starts_with("2D ED " + be32(20))) << p.both[0];
    EXPECT_TRUE(p.both[1].starts_with("2D ED " + be32(21))) << p.both[1];
  }
  // A confused fighter that turns on its own side strikes a friend in full, never itself.
  for (const std::int32_t pick : {1, 2}) {
    阵容成员记录 a = attacker(1, 10001);
    a.状态.混乱 = 2;
    Attack actions(battle({a, fighter(2, k类别玩家)}, {fighter(10001)}));
    core::random::script({1});  // the 70 % of confusion
    core::random::fix_counter(counter_for(1, 1, 1));
    (void)pick;
    play(actions, 1);
    EXPECT_EQ(hp(actions, 2), 3000);
    EXPECT_EQ(hp(actions, 1), 4000);
    EXPECT_EQ(hp(actions, 10001), 4000);
  }
  // Confused and aimed at itself: nothing at all.
  {
    阵容成员记录 a = attacker(1, 1);
    a.状态.混乱 = 2;
    Attack actions(battle({a}, {fighter(10001)}));
    core::random::script({1});
    const Played p = play(actions, 1);
    EXPECT_TRUE(p.both.empty());
  }
  // A hit on a fighter the side map puts on the striker's own side, without confusion,
  // is a token 1: the target is listed on both sides, and the map holds the later one.
  {
    Attack actions(battle({fighter(10001)}, {attacker(1, 10001), fighter(10001)}));
    // The target side of a side-2 striker is side 1.
    play(actions, 1);
    // Written back where the side map puts it.
    EXPECT_EQ(actions.取成员(10001, 2).属性.气血, 3999);
  }
}

TEST_F(PhysicalAttack, ObstaclesStopOrTurnTheAttack) {
  struct Case {
    const char* what;
    战斗状态记录 status;
    std::vector<std::int32_t> draws;
    bool attacks;
  };
  const Case cases[] = {
      {"poisoned beyond this round", {.中毒 = 2}, {}, false},
      {"frozen", {.冰冻 = 2}, {}, false},
      {"asleep", {.昏睡 = 2}, {}, false},
      {"asleep for this round only", {.昏睡 = 1}, {}, true},
      {"forgetful, the 70 % fires", {.遗忘 = 2}, {7000}, false},
      {"forgetful, the 70 % fails", {.遗忘 = 2}, {7001}, true},
  };
  for (const Case& c : cases) {
    阵容成员记录 a = attacker(1, 10001);
    a.状态 = c.status;
    Attack actions(battle({a}, {fighter(10001)}));
    core::random::script(c.draws);
    const Played p = play(actions, 1);
    EXPECT_EQ(!p.both.empty(), c.attacks) << c.what;
    EXPECT_EQ(hp(actions, 10001), c.attacks ? 3000 : 4000) << c.what;
    core::random::reset();
  }
}

TEST_F(PhysicalAttack, AnActorWithoutHpWritesNothingNotEvenItsShout) {
  for (const std::int32_t life : {0, 4000}) {
    阵容成员记录 a = attacker(1, 10001);
    a.属性.气血 = life;
    a.喊话表 = boost::json::parse(R"([{"type":2,"msg":"甲"},{"type":1,"msg":"看招"}])").as_array();
    Attack actions(battle({a}, {fighter(10001)}));
    const Played p = play(actions, 1);
    if (life == 0) {
      EXPECT_TRUE(p.both.empty());
      continue;
    }
    // The shout's frame, with its chat line, comes before the attack.
    ASSERT_GE(p.both.size(), 4u);
    EXPECT_EQ(p.both[0], "4D F7 00 04 00 00 00 01 00 00 00 00 00 00 00 00 00 00");
    EXPECT_TRUE(p.both[1].starts_with("3F FF")) << p.both[1];
    EXPECT_EQ(p.both[2], "1D E7 00 00 00 01");
    EXPECT_TRUE(p.both[3].starts_with("4D F7 00 04 00 00 00 01 00 02"));
  }
}

// 定海珠 blocks once a round, however many attacks come; a dodge cannot save a shield
// charge, for the shield is asked first.
TEST_F(PhysicalAttack, DefensiveTreasuresAndShields) {
  阵容成员记录 t = fighter(10001);
  t.法宝 = "定海珠";
  t.几率.出法宝 = 100;
  Attack actions(battle({attacker(1, 10001), attacker(2, 10001)}, {t}));
  const Played first = play(actions, 1);
  EXPECT_EQ(hp(actions, 10001), 4000);
  EXPECT_EQ(commands(first.both), (Packets{"4D F7", "4D E9", "2E FC", "2E FC", "1D E7"}));
  play(actions, 2);
  EXPECT_EQ(hp(actions, 10001), 3000);

  阵容成员记录 shielded = fighter(10001);
  shielded.状态.神龙罩 = 3;
  shielded.几率.躲避率 = 125;  // four fifths of it: certain
  Attack dodging(battle({attacker(1, 10001)}, {shielded}));
  play(dodging, 1);
  EXPECT_EQ(dodging.取成员(10001, 2).状态.神龙罩, 2);
  EXPECT_EQ(hp(dodging, 10001), 4000);
}

TEST_F(PhysicalAttack, AFallenTargetWithARevivalStandsUp) {
  阵容成员记录 t = fighter(10001);
  t.属性.气血 = 300;
  t.几率.复活几率 = 100;
  t.几率.复活次数 = 1;
  Attack actions(battle({attacker(1, 10001)}, {t}));
  const Played p = play(actions, 1);
  发送缓冲 expected;
  开始出手(expected, 1, 10001, 2, 2, kRound);
  取攻击动画(expected, 1, 10001, 0, false, 1, false);
  更新血蓝条(expected, t, 0);
  取掉血动画(expected, 1, 10001, 300);
  取倒地动画(expected, 10001);
  更新血蓝条(expected, t, 4000, 500);
  取复活动画(expected, 10001);
  战斗喊话(expected, 10001, k复活喊话);
  结束出手(expected, 1);
  EXPECT_EQ(p.both, payloads(expected));
  const 阵容成员记录 after = actions.取成员(10001, 2);
  EXPECT_EQ(after.存活, 1);
  EXPECT_EQ(after.属性.气血, 4000);
  EXPECT_EQ(after.几率.复活次数, 0);
}

TEST_F(PhysicalAttack, AFallenVanishingMonsterLeaves) {
  阵容成员记录 t = fighter(10001);
  t.属性.气血 = 300;
  t.倒地消失 = 1;
  Attack actions(battle({attacker(1, 10001)}, {t, fighter(10002)}));
  const Played p = play(actions, 1);
  EXPECT_EQ(commands(p.both), (Packets{"4D F7", "4D E9", "FD D5", "3D F1", "1D F5", "1D E5", "1D E7"}));
  const 阵容成员记录 after = actions.取成员(10001, 2);
  EXPECT_EQ(after.存活, 0);
  EXPECT_EQ(after.离场, 1);
}

// Reserve pets need their owner's documents: against the real cache, with the owner's
// client connected.
class PhysicalAttackReserve : public net_test::OnlineTest {
 protected:
  PhysicalAttackReserve() : OnlineTest(3'300'000) {}
  static constexpr std::int32_t kPet = 601, kReserve = 602;
  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "宠物"));
  }
  void TearDown() override {
    core::random::reset();
    OnlineTest::TearDown();
  }
  void owner_with_reserve(std::int32_t owner) {
    character(owner, R"("参战":601,"掠阵":602)");
    cache(owner, "宠物",
          R"({"602":{"ID":602,"名字":"后援","原名":"灵狐","最大气血":800,"最大法力":100}})");
  }
  static 阵容成员记录 pet(std::int32_t owner) {
    阵容成员记录 m = fighter(kPet, k类别宠物);
    m.关联ID = owner;
    m.倒地消失 = 1;
    m.站位 = 8;
    return m;
  }
  static std::vector<std::string> heard(test_support::ProtocolClient& client, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      const auto packet = client.read_packet();
      if (!packet) break;
      out.push_back(net_test::hex(std::span(*packet).subspan(10)));
    }
    return out;
  }
};

// A pet felled by the hit vanishes and its owner's reserve comes in: each side is shown
// its entry.
TEST_F(PhysicalAttackReserve, AFelledPetIsReplacedByItsReserve) {
  const std::int32_t owner = id(0);
  owner_with_reserve(owner);
  阵容成员记录 target = pet(owner);
  target.属性.气血 = 300;
  阵容成员记录 master = fighter(owner, k类别玩家);
  master.关联ID = kPet;
  Attack actions(battle({attacker(1, kPet)}, {master, target}));
  Played p;
  logic([&] { p = play(actions, 1); });
  const 阵容成员记录 reserve = actions.取成员(kReserve, 2);
  EXPECT_EQ(reserve.存活, 1);
  EXPECT_EQ(reserve.站位, 8);
  EXPECT_EQ(actions.取阵营(kPet), 0);
  EXPECT_EQ(actions.取成员(owner, 2).关联ID, kReserve);
  ASSERT_EQ(p.one.size(), 1u);
  ASSERT_EQ(p.two.size(), 1u);
  EXPECT_TRUE(p.two[0].starts_with("FD E3"));
  EXPECT_TRUE(p.one[0].starts_with("FD E1"));
  EXPECT_EQ(cached(owner, "角色").integer("参战"), kReserve);
}

// A striking pet felled by a counter shield is replaced the same way, and its owner is
// told at once (FD CB).
TEST_F(PhysicalAttackReserve, AStrikerFelledByACounterIsReplacedByItsReserve) {
  const std::int32_t owner = id(1);
  owner_with_reserve(owner);
  test_support::ProtocolClient& client = online(owner);
  阵容成员记录 striker = pet(owner);
  striker.属性.物伤 = 1000;
  striker.属性.气血 = 50;
  striker.目标ID = 10001;
  阵容成员记录 master = fighter(owner, k类别玩家);
  master.关联ID = kPet;
  阵容成员记录 t = fighter(10001);
  t.状态.乾坤罩 = 1;
  Attack actions(battle({master, striker}, {t}));
  Played p;
  logic([&] { p = play(actions, kPet); });
  EXPECT_EQ(hp(actions, 10001), 3000);
  EXPECT_EQ(actions.取成员(kReserve, 1).存活, 1);
  EXPECT_EQ(actions.取成员(owner, 1).关联ID, kReserve);
  ASSERT_EQ(p.one.size(), 1u);
  EXPECT_TRUE(p.one[0].starts_with("FD E3"));
  EXPECT_TRUE(p.two[0].starts_with("FD E1"));
  const std::vector<std::string> packets = heard(client, 3);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[2], "FD CB " + be32(owner) + " 00 01");
}

}  // namespace physical_attack_test
