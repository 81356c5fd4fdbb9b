// The heavenly obstruction and support skills on records built in the test, the support
// duration and the school supports with the console's factors; 颠倒乾坤 against the real
// cache, with the player's client connected.
#include "battle/actions/heavenly_skills.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/battle_settings.h"
#include "battle/actions/attack_packets.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/shields.h"
#include "battle/fighter_packets.h"
#include "battle/round_resolution.h"
#include "battle/start_packets.h"
#include "character/bonus_packet.h"
#include "character/computation.h"
#include "character/panel_packet.h"
#include "console/damage_settings.h"
#include "core/console_model.h"
#include "core/random.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"
#include "support/sample_data.h"

namespace heavenly_skills_test {

using battle_test::payloads;
using Packets = std::vector<std::string>;

// The tests' expected numbers are worked out from these values: 800 of 1000 气血, 300 of 400 法力, 速度
// 100, 防御 200, 物伤 1000 and 法伤 500. Changing one of them shifts results in several tests.
阵容成员记录 fighter(std::int32_t id, std::int32_t kind) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.存活 = 1;
  m.属性 = {.气血 = 800, .最大气血 = 1000, .法力 = 300, .最大法力 = 400, .速度 = 100, .防御 = 200, .物伤 = 1000, .法伤 = 500};
  return m;
}

// Keeps the first five characters of each payload's hex text, which are its two command bytes such
// as "FD DF", so a test can check which packets were sent and in what order without their
// contents.
Packets commands(const 发送缓冲& buffer) {
  Packets out;
  for (const std::string& p : payloads(buffer)) out.push_back(p.substr(0, 5));
  return out;
}

// What one cast produced besides its changes to the fighters: the packets for both sides, whether
// the target fell, and the copy of the fallen fighter that is handed back.
struct Obstructed {
  发送缓冲 both;
  std::int32_t fell = 0;
  阵容成员记录 fallen;
};

// Actor and target come in by reference because the skill changes them in place and the tests
// inspect them after the call.
Obstructed obstruct(std::string_view name, 阵容成员记录& actor, 阵容成员记录& target) {
  Obstructed o;
  出手障碍天技(o.both, name, actor, target, 3, o.fell, o.fallen);
  return o;
}

TEST(HeavenlyObstructions, PersuasionCutsAPersonOnce) {
  阵容成员记录 actor = fighter(1, k类别玩家);
  阵容成员记录 target = fighter(2, k类别玩家);
  // A bonus already present shows that the cut is subtracted from it: 40 % of 物伤 1000 is 400, and
  // 50 - 400 = -350. The other bonuses start at 0 and end at minus their own 40 %.
  target.附加属性.物伤 = 50;
  const Obstructed first = obstruct("游说之舌", actor, target);
  EXPECT_EQ(target.状态.游说之舌, 5);
  EXPECT_EQ(target.属性.游说物伤, 400);
  EXPECT_EQ(target.属性.游说法伤, 200);
  EXPECT_EQ(target.属性.游说防御, 80);
  EXPECT_EQ(target.属性.游说速度, 40);
  EXPECT_EQ(target.附加属性.物伤, -350);
  EXPECT_EQ(target.附加属性.法伤, -200);
  EXPECT_EQ(target.附加属性.防御, -80);
  EXPECT_EQ(target.附加属性.速度, -40);
  EXPECT_EQ(commands(first.both), (Packets{"FD DF", "2D ED"}));

  // With the counter still running, a second cast only sets it back to 5. The bonuses are not cut
  // again and the "FD DF" packet is not repeated; only the status goes out.
  target.状态.游说之舌 = 2;
  const Obstructed second = obstruct("游说之舌", actor, target);
  EXPECT_EQ(target.状态.游说之舌, 5);
  EXPECT_EQ(target.附加属性.物伤, -350);
  EXPECT_EQ(commands(second.both), Packets{"2D ED"});
}

TEST(HeavenlyObstructions, PersuasionDrivesAWavingPetAway) {
  struct Case {
    std::int32_t loyalty;
    bool leaves;
  };
  // The loss of 20 comes first and the remainder decides: 40 leaves 20 and the pet goes, 60 leaves
  // 40 and it stays, 21 leaves 1 and it goes.
  for (const Case c : {Case{40, true}, Case{60, false}, Case{21, true}}) {
    阵容成员记录 actor = fighter(1, k类别玩家);
    阵容成员记录 pet = fighter(601, k类别宠物);
    pet.忠诚 = c.loyalty;
    const Obstructed o = obstruct("游说之舌", actor, pet);
    EXPECT_EQ(pet.忠诚, c.loyalty - 20) << c.loyalty;
    EXPECT_EQ(pet.离场, c.leaves ? 1 : 0) << c.loyalty;
    EXPECT_EQ(pet.存活, c.leaves ? 0 : 1) << c.loyalty;
    // A pet driven away is out of the battle with 存活 0, yet it does not count as felled, so the
    // caller gets no fallen fighter.
    EXPECT_EQ(o.fell, 0) << c.loyalty;
    // The departure has a frame of its own, opened by 4D F7 and closed by 1D E7, ahead of the
    // status packet that is sent in either case.
    EXPECT_EQ(commands(o.both), c.leaves ? (Packets{"4D F7", "1D E5", "1D E7", "2D ED"}) : Packets{"2D ED"})
        << c.loyalty;
  }
}

TEST(HeavenlyObstructions, BloodDance) {
  // A fifth of 4 is nothing to heal, yet the target loses 1.
  {
    阵容成员记录 actor = fighter(1, k类别玩家);
    阵容成员记录 target = fighter(2, k类别怪物);
    target.属性.气血 = 4;
    const Obstructed o = obstruct("漫天血舞", actor, target);
    EXPECT_EQ(actor.属性.气血, 800);
    EXPECT_EQ(target.属性.气血, 3);
    发送缓冲 expected;
    // The order is fixed: the actor's bar and heal number, then the target's bar and loss, then
    // the target's status. The heal of 0 is still shown.
    更新血蓝条(expected, actor, 800);
    取加血动画(expected, 1, 1, 0);
    更新血蓝条(expected, target, 3);
    取掉血动画(expected, 2, 2, 1);
    附加战斗状态(expected, 2, target.状态);
    EXPECT_EQ(payloads(o.both), payloads(expected));
  }
  // The bar shows the heal before the cap.
  {
    阵容成员记录 actor = fighter(1, k类别玩家);
    // A fifth of the target's 100 is 20, so the actor's sum is 990 + 20 = 1010. The stored value
    // is held at 1000, but the bar packet carries 1010.
    actor.属性.气血 = 990;
    阵容成员记录 target = fighter(2, k类别怪物);
    target.属性.气血 = 100;
    const Obstructed o = obstruct("漫天血舞", actor, target);
    EXPECT_EQ(actor.属性.气血, 1000);
    EXPECT_EQ(target.属性.气血, 80);
    阵容成员记录 shown = actor;
    发送缓冲 bar;
    更新血蓝条(bar, shown, 1010);
    EXPECT_EQ(payloads(o.both)[0], payloads(bar)[0]);
  }
  // A pet felled without revives leaves and is handed back for its reserve.
  {
    阵容成员记录 actor = fighter(1, k类别玩家);
    阵容成员记录 pet = fighter(601, k类别宠物);
    // With 1 气血 the minimum loss of 1 is enough to fell the pet, and 倒地消失 makes it leave instead
    // of lying on the field.
    pet.属性.气血 = 1;
    pet.倒地消失 = 1;
    const Obstructed o = obstruct("漫天血舞", actor, pet);
    EXPECT_EQ(o.fell, 1);
    EXPECT_EQ(o.fallen.成员ID, 601);
    EXPECT_EQ(o.fallen.离场, 1);
    EXPECT_EQ(pet.存活, 0);
    EXPECT_EQ(pet.属性.气血, 0);
    // After the two bars and numbers come the fall (1D F5) and the departure (1D E5); the status
    // still closes the sequence.
    EXPECT_EQ(commands(o.both), (Packets{"FD D5", "3D F1", "FD D5", "3D F1", "1D F5", "1D E5", "2D ED"}));
  }
}

TEST(HeavenlyObstructions, OtherNames) {
  阵容成员记录 actor = fighter(1, k类别玩家);
  阵容成员记录 target = fighter(2, k类别怪物);
  // Every support and shield that 神圣之光 should strip is set, along with three states it must leave
  // alone. Comparing the whole record afterwards catches both a leftover and a state cleared by
  // mistake.
  target.状态 = {.中毒 = 3, .金辅助 = 2, .木辅助 = 2, .水辅助 = 2, .火辅助 = 2, .土辅助 = 2, .防御中 = 1, .神龙罩 = 2,
                 .乾坤罩 = 2, .如意圈 = 2, .五色光环 = 2, .游说之舌 = 2};
  obstruct("神圣之光", actor, target);
  EXPECT_EQ(target.状态, (战斗状态记录{.中毒 = 3, .防御中 = 1, .游说之舌 = 2}));

  obstruct("翻转乾坤", actor, target);
  EXPECT_EQ(target.状态.翻转乾坤, 5);

  // The actor is brought down to 1 气血 and the target to 1 法力, whatever they had before (here 800
  // and 300).
  const Obstructed o = obstruct("舍命一击", actor, target);
  EXPECT_EQ(actor.属性.气血, 1);
  EXPECT_EQ(target.属性.法力, 1);
  EXPECT_EQ(commands(o.both), (Packets{"3D F1", "3D EF", "FD D5", "FD D5", "2D ED"}));

  // The target still carries the effects of the earlier casts, so the unknown name is compared
  // with this snapshot and not with an empty record.
  const 阵容成员记录 before = target;
  const Obstructed unknown = obstruct("天外飞仙", actor, target);
  EXPECT_EQ(commands(unknown.both), Packets{"2D ED"});
  EXPECT_EQ(target.状态, before.状态);
}

TEST(HeavenlySupports, FiveRoundsUnlessAlreadyAsLong) {
  struct Case {
    const char* name;
    // A pointer to the counter lets one loop set and read a different status word in each case.
    std::int32_t 战斗状态记录::*word;
    std::int32_t duration, before, after;
  };
  // A counter below the given duration becomes 5, not the duration: 金刚圈 at 2 with duration 3 ends
  // at 5. One that has reached it stays, as 乾坤罩 at 3 does. 养精蓄锐 is the exception: 4 is already
  // above 3, yet it is set to 5.
  const Case cases[] = {
      {"如意圈", &战斗状态记录::如意圈, 6, 5, 5},   {"嘲讽", &战斗状态记录::嘲讽, 3, 4, 4},
      {"神龙罩", &战斗状态记录::神龙罩, 4, 0, 5},   {"金刚圈", &战斗状态记录::金刚圈, 3, 2, 5},
      {"乾坤罩", &战斗状态记录::乾坤罩, 3, 3, 3},   {"五色光环", &战斗状态记录::五色光环, 5, 1, 5},
      {"法力护盾", &战斗状态记录::法力护盾, 4, 0, 5}, {"移花接木", &战斗状态记录::移花接木, 4, 0, 5},
      {"养精蓄锐", &战斗状态记录::养精蓄锐, 3, 4, 5},
  };
  for (const Case& c : cases) {
    阵容成员记录 target = fighter(2, k类别宠物);
    target.状态.*c.word = c.before;
    发送缓冲 both;
    出手辅助天技(both, c.name, c.duration, target, fighter(1, k类别玩家), false);
    EXPECT_EQ(target.状态.*c.word, c.after) << c.name;
    EXPECT_EQ(commands(both), Packets{"2D ED"}) << c.name;
  }
  // An unknown name only shows the status.
  阵容成员记录 target = fighter(2, k类别宠物);
  发送缓冲 both;
  出手辅助天技(both, "天外飞仙", 6, target, fighter(1, k类别玩家), false);
  EXPECT_EQ(target.状态, 战斗状态记录{});
  EXPECT_EQ(commands(both), Packets{"2D ED"});
}

TEST(HeavenlySupports, RestLowersRageButNotBelowNothing) {
  // 怒气 drops by 80 and stops at 0: 100 leaves 20, while 30 would give -50 and leaves 0.
  for (const auto& [rage, left] : {std::pair{100, 20}, {30, 0}}) {
    阵容成员记录 pet = fighter(2, k类别宠物);
    pet.属性.怒气 = rage;
    发送缓冲 both;
    出手辅助天技(both, "养精蓄锐", 3, pet, fighter(1, k类别玩家), false);
    EXPECT_EQ(pet.属性.怒气, left) << rage;
  }
}

TEST(HeavenlySupports, Duration) {
  // The steps lie at 80, 101 and 151. Note the uneven edges: 80 already earns the fourth round,
  // but 100 and 150 still belong to the shorter duration. Negative levels get the minimum of 3.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{-5, 3}, {0, 3},   {79, 3},  {80, 4},
                                                         {100, 4}, {101, 5}, {150, 5}, {151, 6}};
  for (const auto& [level, rounds] : cases) EXPECT_EQ(取辅助持续回合数(level), rounds) << level;
}

class SchoolSupports : public ::testing::Test {
 protected:
  // The console model is one shared instance, so factors left set here would carry over into later
  // tests of the same process.
  void TearDown() override {
    for (const char* name : {"金系拉刀加成系数", "木系拉心加成系数", "水系拉防加成基数", "火系拉速加成基数"}) {
      core::ConsoleModel::instance().set_setting(name, 0);
    }
  }
};

TEST_F(SchoolSupports, ValuesFromTheConsolesFactors) {
  auto& console = core::ConsoleModel::instance();
  // The metal, water and fire cases count whole numbers only: 5.5 works as 5 and 3.9 as 3, which
  // is why water gives 300 and not 390.
  console.set_setting("金系拉刀加成系数", 5.5);
  console.set_setting("木系拉心加成系数", 1.0);
  console.set_setting("水系拉防加成基数", 3.9);
  console.set_setting("火系拉速加成基数", 2);
  struct Case {
    const char* what;
    std::int32_t school;
    std::int32_t hp;
    战斗属性记录 bonus;
    std::int32_t hp_after, heal;
  };
  const Case cases[] = {
      {"metal, from 物伤 1000 at 5 (5.5)", 1, 800, {.物伤 = 105, .法伤 = 61}, 800, 0},
      {"wood from 800", 2, 800, {}, 900, 100},
      {"wood from 850: capped", 2, 850, {}, 1000, 100},
      {"water at 3 (3.9)", 3, 800, {.防御 = 300}, 800, 0},
      {"fire", 4, 800, {.速度 = 200}, 800, 0},
      {"earth", 5, 800, {}, 800, 0},
  };
  for (const Case& c : cases) {
    阵容成员记录 target = fighter(2, k类别玩家);
    target.属性.气血 = c.hp;
    target.附加属性.物伤 = 7;  // set, not added
    // The whole bonus record is compared below, so the leftover 7 may stay only for metal, which
    // overwrites it with 105; the other schools do not touch 物伤.
    if (c.school != 1) target.附加属性.物伤 = 0;
    计算战斗辅助属性(target, 100, c.school);
    EXPECT_EQ(target.附加属性, c.bonus) << c.what;
    EXPECT_EQ(target.属性.气血, c.hp_after) << c.what;
    EXPECT_EQ(target.属性.回复量, c.heal) << c.what;
  }
  // A change in the console counts at the next support.
  console.set_setting("金系拉刀加成系数", 0);
  阵容成员记录 target = fighter(2, k类别玩家);
  // With the factor at 0 the bonus falls from 105 to 100, so the factor accounts for exactly the 5
  // it was set to.
  计算战斗辅助属性(target, 100, 1);
  EXPECT_EQ(target.附加属性.物伤, 100);
}

class Turnabout : public net_test::OnlineTest {
 protected:
  Turnabout() : OnlineTest(3'400'000) {}
};

// 颠倒乾坤 shows the player his values with two attributes exchanged, in a copy: the
// cached document stays as it was.
TEST_F(Turnabout, APlayerSeesTheExchangedCopyAndKeepsHisDocument) {
  const std::int32_t player = id(0);
  character(player, R"("等级":60,"门派":1,"附加物伤":300,"附加法伤":10,"气血储备":0,"法力储备":100)");
  const std::string stored = cached(player, "角色").dump();
  test_support::ProtocolClient& client = online(player);
  阵容成员记录 target = fighter(player, k类别玩家);
  logic([&] { target.连接ID = 客户表().ID取客户(player); });
  发送缓冲 both;
  阵容成员记录 caster = fighter(1, k类别玩家);
  // The names of the two attributes to exchange are read from the caster, not from the target
  // whose values are shown.
  caster.颠倒属性名A = "附加物伤";
  caster.颠倒属性名B = "附加法伤";
  logic([&] { 出手辅助天技(both, "颠倒乾坤", 3, target, caster, false); });
  EXPECT_EQ(target.状态.颠倒乾坤, 5);
  EXPECT_EQ(commands(both), Packets{"2D ED"});
  EXPECT_EQ(cached(player, "角色").dump(), stored);

  角色文档 copy = 角色文档::from_text(stored);
  copy.set_int("附加物伤", 10);
  copy.set_int("附加法伤", 300);
  // The derived values have to be computed again after the exchange, since the panel and the 物伤
  // checked at the end depend on them.
  计算角色(copy, true);
  发送缓冲 expected;
  // The panel comes before the bonuses; the client's packets are compared in this order.
  快速_角色面板(expected, copy, 0);
  快速_角色增益(expected, copy, false);
  Packets heard;
  for (std::size_t i = 0; i < payloads(expected).size(); ++i) {
    const auto packet = client.read_packet();
    ASSERT_TRUE(packet.has_value()) << i;
    // The first 10 bytes of a received packet are dropped so that the rest can be compared with
    // the payload text.
    heard.push_back(net_test::hex(std::span(*packet).subspan(10)));
  }
  EXPECT_EQ(heard, payloads(expected));
  // Level 60 with an empty 气血储备: 1 气血; full 法力.
  EXPECT_EQ(target.属性.气血, 1);
  EXPECT_EQ(target.属性.法力, target.属性.最大法力);
  // The fighter's 物伤 is the recomputed value plus 附加物伤, which is 10 after the exchange and no
  // longer 300.
  EXPECT_EQ(target.属性.物伤, copy.integer("物伤") + 10);
}

TEST_F(Turnabout, OnlyAPlayersCombatValuesAreExchanged) {
  struct Case {
    const char* what;
    std::int32_t kind;
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"a pet", k类别宠物, "附加物伤", "附加法伤"},
      {"a name outside the combat values", k类别玩家, "附加物伤", "游戏币"},
      {"no names", k类别玩家, "", ""},
  };
  int n = 1;
  for (const Case& c : cases) {
    const std::int32_t player = id(n++);
    character(player, R"("等级":60,"附加物伤":300,"游戏币":10)");
    阵容成员记录 caster = fighter(1, k类别玩家);
    caster.颠倒属性名A = c.a;
    caster.颠倒属性名B = c.b;
    // The client is connected in every case, so its silence means that no panel was sent, not that
    // nobody could receive it.
    test_support::ProtocolClient& client = online(player);
    阵容成员记录 target = fighter(player, c.kind);
    logic([&] { target.连接ID = 客户表().ID取客户(player); });
    const 战斗属性记录 before = target.属性;
    发送缓冲 both;
    logic([&] { 出手辅助天技(both, "颠倒乾坤", 3, target, caster, false); });
    // The status is set even when nothing is exchanged; only the values and the panel are
    // withheld.
    EXPECT_EQ(target.状态.颠倒乾坤, 5) << c.what;
    EXPECT_EQ(target.属性, before) << c.what;
    EXPECT_TRUE(sent_nothing(client)) << c.what;
  }
}

namespace settings_test {

// The console loads the battle's factors from the damage table: whole numbers truncated,
// decimals as the float the operator's field holds; an absent one is 0.
TEST(BattleSettings, LoadedFromTheDamageTable) {
  ASSERT_TRUE(test_support::load_sample_table("全局伤害控制"));
  console::load_character_attack_coefficients();
  // The sample holds the form's default texts.
  EXPECT_EQ(番天印连击次数(), 2);
  EXPECT_EQ(金系拉刀加成系数(), 5);
  EXPECT_EQ(混元金斗加成系数(), 1) << "1.5 adds 1";
  EXPECT_EQ(法术必杀伤害系数(), static_cast<double>(0.5f));
  EXPECT_EQ(物理必杀伤害系数(), static_cast<double>(0.5f));
  // 0.7 has no exact float form, so the expected value must take the same path through float; a
  // plain 0.7 would not compare equal.
  EXPECT_EQ(木系拉心加成系数(), static_cast<double>(0.7f));
  EXPECT_EQ(水系拉防加成基数(), 111);
  EXPECT_EQ(火系拉速加成基数(), 10);
  // An operator's text that is no number counts as 0.
  ASSERT_TRUE(test_support::set_table("全局伤害控制",
                                      R"({"全局伤害控制":{"番天印连击次数":"两次","法术必杀伤害系数":"0.75"}})"));
  // Changing the table alone does not alter the factors; they take the new texts when the loader
  // runs again.
  console::load_character_attack_coefficients();
  EXPECT_EQ(番天印连击次数(), 0);
  EXPECT_EQ(法术必杀伤害系数(), 0.75);
  test_support::unload_table("全局伤害控制");
  // Loading without the table sets the factors to 0, which also keeps the sample's values from
  // reaching later tests.
  console::load_character_attack_coefficients();
  EXPECT_EQ(番天印连击次数(), 0);
  EXPECT_EQ(法术必杀伤害系数(), 0);
  EXPECT_EQ(金系拉刀加成系数(), 0);
  EXPECT_EQ(木系拉心加成系数(), 0);
}

}  // namespace settings_test

}  // namespace heavenly_skills_test
