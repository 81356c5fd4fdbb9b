// The spell families on sides built in the test, with scripted draws where a chance
// matters: the spell strike's damage, hits and rolls, the obstacles and supports with
// their exclusions, revival and 舍身取义, and the reserve pet that takes a poisoned pet's
// place.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "battle/actions/attack_packets.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/soul_artefacts.h"
#include "battle/actions/summons.h"
#include "battle/fighter_packets.h"
#include "battle/round_resolution.h"
#include "battle/start_packets.h"
#include "core/console_model.h"
#include "core/random.h"
#include "net/online_fixture.h"
#include "support/sample_data.h"

namespace spell_families_test {

using battle_test::payloads;
using battle_test::tip;
using Packets = std::vector<std::string>;

constexpr std::int32_t kRound = 3;

class Spells : public 战斗动作类 {
 public:
  using 战斗动作类::战斗动作类;
  using 战斗动作类::法术动作;
  using 战斗动作类::法术家族;
  using 战斗动作类::法术记录;
  using 战斗动作类::法术选目标;
  using 战斗动作类::施放法术;
};
using Family = Spells::法术家族;

// The skills of these tests: strikes of each tier, an obstacle and a support of each
// school, and the named ones.
constexpr const char* kSkills = R"({
  "61": {"名称": "一阶", "界面": 146, "介数": 1, "技能门派": 1},
  "63": {"名称": "三阶", "界面": 146, "介数": 3, "技能门派": 1},
  "64": {"名称": "四阶", "界面": 146, "介数": 4, "技能门派": 1},
  "65": {"名称": "五阶", "界面": 146, "介数": 5, "技能门派": 1},
  "71": {"名称": "金障", "界面": 147, "技能门派": 1}, "72": {"名称": "木障", "界面": 147, "技能门派": 2},
  "73": {"名称": "水障", "界面": 147, "技能门派": 3}, "74": {"名称": "火障", "界面": 147, "技能门派": 4},
  "75": {"名称": "土障", "界面": 147, "技能门派": 5},
  "81": {"名称": "金辅", "界面": 138, "技能门派": 1}, "82": {"名称": "木辅", "界面": 138, "技能门派": 2},
  "83": {"名称": "水辅", "界面": 138, "技能门派": 3}, "84": {"名称": "火辅", "界面": 138, "技能门派": 4},
  "85": {"名称": "土辅", "界面": 138, "技能门派": 5},
  "265": {"名称": "舍身取义", "界面": 522, "技能门派": 0},
  "805": {"名称": "养精蓄锐", "界面": 522, "技能门派": 0}
})";

阵容成员记录 member(std::int32_t id, std::int32_t kind = k类别怪物, std::int32_t hp = 100000) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.存活 = 1;
  m.属性 = {.气血 = hp, .最大气血 = hp, .法力 = 400, .最大法力 = 400};
  return m;
}

// A caster of 法伤 1000 aiming at 10001.
阵容成员记录 caster(std::int32_t id, std::int32_t kind = k类别怪物) {
  阵容成员记录 m = member(id, kind);
  m.属性.法伤 = 1000;
  m.目标ID = 10001;
  m.动作类型 = 3;
  return m;
}

战斗记录 battle(std::initializer_list<阵容成员记录> one, std::initializer_list<阵容成员记录> two) {
  战斗记录 r;
  r.回合 = kRound;
  for (const 阵容成员记录& m : one) r.阵营1.加入(m);
  for (const 阵容成员记录& m : two) r.阵营2.加入(m);
  return r;
}

class SpellFamilies : public net_test::OnlineTest {
 protected:
  // Reserve pets need owners of at most seven digits.
  SpellFamilies() : OnlineTest(3'200'000) {}

  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("技能配置", kSkills));
    auto& console = core::ConsoleModel::instance();
    console.set_setting("番天印连击次数", 2);
    console.set_setting("木系拉心加成系数", 1);
  }
  void TearDown() override {
    test_support::unload_table("技能配置");
    core::random::reset();
    for (const char* name : {"番天印连击次数", "木系拉心加成系数", "法术必杀伤害系数"}) {
      core::ConsoleModel::instance().set_setting(name, 0);
    }
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "宠物"));
  }

  // Casts the family's skill as the spell action does once it is paid for: targets
  // chosen, then the family, on the logic executor. Answers what both sides saw.
  static Packets cast(Spells& spells, 阵容成员记录& actor, Family family, std::int32_t skill, std::int32_t count = 1,
                      std::int32_t level = 100, std::int32_t cost = 0, const char* shout = nullptr) {
    Spells::法术记录 spell;
    spell.有喊话 = shout != nullptr;
    spell.喊话 = shout != nullptr ? shout : "";
    spell.技能 = skill;
    spell.家族 = family;
    spell.目标数 = count;
    spell.等级 = level;
    spell.耗蓝 = cost;
    发送缓冲 both, one, two;
    logic([&] {
      if (spells.法术选目标(actor, spell)) spells.施放法术(both, one, two, actor, spell);
    });
    return payloads(both);
  }
  static std::int32_t hp(const Spells& spells, std::int32_t id) { return spells.取成员(id, spells.取阵营(id)).属性.气血; }
  static 阵容成员记录 get(const Spells& spells, std::int32_t id) { return spells.取成员(id, spells.取阵营(id)); }
  static std::size_t count(const Packets& seen, const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(seen.begin(), seen.end(), [&](const std::string& p) { return p.starts_with(prefix); }));
  }
  Packets heard(test_support::ProtocolClient& client) {
    Packets out;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) out.push_back(payload);
    }
    return out;
  }
};

// ---- the spell strike

// 法伤 1000 against 防御 1200: the defence above the strike counts half, 400 get through,
// and each further hit of 番天印 deals its share of that, the sixth all of it again. The
// tier multiplies a player's and a pet's strike; others strike at 1.
TEST_F(SpellFamilies, StrikeDamage) {
  struct Case {
    const char* what;
    std::int32_t kind, skill, defence, hits;
    std::int32_t dealt;
  };
  const Case cases[] = {
      {"one hit", k类别怪物, 63, 1200, 1, 400},
      {"two hits", k类别怪物, 63, 1200, 2, 600},
      {"three", k类别怪物, 63, 1200, 3, 700},
      {"four", k类别怪物, 63, 1200, 4, 750},
      {"five", k类别怪物, 63, 1200, 5, 775},
      {"six: the last in full", k类别怪物, 63, 1200, 6, 1175},
      {"a player's tier 4", k类别玩家, 64, 0, 1, 1600},
      {"a player's tier 5", k类别玩家, 65, 0, 1, 1500},
      {"a pet's tier 3", k类别宠物, 63, 0, 1, 1000},
      // The multiplier is a float: 1.4f × 1000 falls just short of 1400.
      {"a pet's tier 1", k类别宠物, 61, 0, 1, 1399},
  };
  for (const Case& c : cases) {
    core::ConsoleModel::instance().set_setting("番天印连击次数", c.hits);
    阵容成员记录 a = caster(1, c.kind);
    if (c.hits > 1) {
      a.法宝 = "番天印";
      a.几率.出法宝 = 100;
    }
    阵容成员记录 t = member(10001);
    t.属性.防御 = c.defence;
    Spells spells(battle({a}, {t}));
    const Packets seen = cast(spells, a, Family::法术攻击, c.skill, 1, 100, 30);
    EXPECT_EQ(hp(spells, 10001), 100000 - c.dealt) << c.what;
    EXPECT_EQ(count(seen, "4D F7"), static_cast<std::size_t>(c.hits)) << c.what << ": a frame a hit";
    const bool pays = c.kind != k类别怪物;
    EXPECT_EQ(get(spells, 1).属性.法力, pays ? 370 : 400) << c.what;
  }
}

// The frame of one hit: action start, the cost on the caster's bar, the swing, the skill
// animation, the target's bar and number, the end.
TEST_F(SpellFamilies, OneHitsFrame) {
  阵容成员记录 a = caster(1, k类别玩家);
  const 阵容成员记录 t = member(10001);
  Spells spells(battle({a}, {t}));
  const Packets seen = cast(spells, a, Family::法术攻击, 63, 1, 100, 30, "着");
  阵容成员记录 paid = a;
  paid.属性.法力 = 370;
  阵容成员记录 struck = t;
  发送缓冲 expected;
  开始出手(expected, 1, 10001, 3, 63, kRound);
  更新血蓝条(expected, paid, paid.属性.气血, 370);
  取攻击动画(expected, 1, 10001, 0, false, 2, false);
  std::vector<std::int32_t> none;
  logic([&] { spells.取技能动画(expected, 1, {10001}, true, 0, true, none); });
  // 1000 × 1.4f, truncated.
  更新血蓝条(expected, struck, 100000 - 1399);
  取掉血动画(expected, 10001, 10001, 1399);
  战斗喊话(expected, 1, "着");
  结束出手(expected, 1);
  EXPECT_EQ(seen, payloads(expected));
}

// The heavenly books of a pet (drawn on 30 %, then the first book): 修罗术 strikes level /
// 20 times, at most 4, and below level 20 not at all; 怒击 adds 0.5 to the multiplier, and
// 养精蓄锐 2.0 more with a tip to the owner.
TEST_F(SpellFamilies, BooksAndRage) {
  struct Case {
    const char* what;
    const char* book;
    std::int32_t level;
    bool rage;
    std::int32_t dealt;
    std::size_t frames;
  };
  const Case cases[] = {
      {"修罗术 at 100: four hits", "修罗术", 100, false, 1000 + 500 + 250 + 125, 4},
      {"修罗术 at 39: one", "修罗术", 39, false, 1000, 1},
      {"修罗术 at 19: none, nothing paid", "修罗术", 19, false, 0, 0},
      {"怒击 with 养精蓄锐", "怒击", 50, true, 3500, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::int32_t owner = id(i++);
    character(owner);
    cache(owner, "宠物", R"({"601":{"ID":601,"天书":{")" + std::string(c.book) + R"(":{"灵气":5}}}})");
    test_support::ProtocolClient& client = online(owner);
    阵容成员记录 a = caster(601, k类别宠物);
    a.关联ID = owner;
    a.等级 = c.level;
    a.天书 = 配置表::from_text(R"({")" + std::string(c.book) + R"(":{"灵气":5}})");
    if (c.rage) a.状态.养精蓄锐 = 5;
    Spells spells(battle({a}, {member(10001)}));
    core::random::script({1, 1});
    const Packets seen = cast(spells, a, Family::法术攻击, 63, 1, 100, 30);
    EXPECT_EQ(hp(spells, 10001), 100000 - c.dealt) << c.what;
    EXPECT_EQ(count(seen, "4D F7"), c.frames) << c.what;
    EXPECT_EQ(get(spells, 601).属性.法力, c.frames == 0 ? 400 : 370) << c.what;
    if (c.frames == 0) {
      EXPECT_TRUE(seen.empty()) << c.what;
    }
    const Packets told = heard(client);
    if (c.rage) {
      EXPECT_NE(std::find(told.begin(), told.end(), tip("#Y养精蓄锐!宠物伤害加成2倍")), told.end()) << c.what;
      EXPECT_EQ(get(spells, 601).状态.养精蓄锐, 0) << c.what;
    }
  }
}

// 定海珠 takes one hit of a strike a round; the defence counts 1.2 times for a defender
// under no obstacle; 破天 halves the defence of the first break only.
TEST_F(SpellFamilies, DefencesOfTheTarget) {
  struct Case {
    const char* what;
    std::int32_t hits, damage, defence;
    bool pearl, defending, obstacle, break_book;
    std::int32_t dealt;
  };
  const Case cases[] = {
      {"定海珠 against three hits", 3, 1000, 0, true, false, false, false, 500 + 250},
      {"defending", 1, 2000, 1000, false, true, false, false, 800},
      {"defending under 遗忘", 1, 2000, 1000, false, true, true, false, 1000},
      {"破天 at the first break", 3, 1000, 1000, false, false, false, true, 500 + 1 + 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    core::ConsoleModel::instance().set_setting("番天印连击次数", c.hits);
    const std::int32_t owner = id(i++);
    character(owner);
    cache(owner, "宠物", R"({"601":{"ID":601,"天书":{"破天":{"灵气":5}}}})");
    阵容成员记录 a = caster(601, k类别宠物);
    a.关联ID = owner;
    a.属性.法伤 = c.damage;
    if (c.hits > 1) {
      a.法宝 = "番天印";
      a.几率.出法宝 = 100;
    }
    if (c.break_book) a.天书 = 配置表::from_text(R"({"破天":{"灵气":5}})");
    阵容成员记录 t = member(10001);
    t.属性.防御 = c.defence;
    t.状态.防御中 = c.defending ? 1 : 0;
    t.状态.遗忘 = c.obstacle ? 2 : 0;
    if (c.pearl) {
      t.法宝 = "定海珠";
      t.几率.出法宝 = 100;
    }
    Spells spells(battle({a}, {t}));
    // 番天印's roll, then the book's 30 % and its pick.
    core::random::script({1, 1, 1});
    const Packets seen = cast(spells, a, Family::法术攻击, 63);
    EXPECT_EQ(hp(spells, 10001), 100000 - c.dealt) << c.what;
    if (c.break_book) {
      发送缓冲 text;
      天书文本动画(text, 10001, "破防");
      EXPECT_EQ(count(seen, payloads(text).at(0)), 1u) << c.what;
    }
  }
}

// A felling hit with 魂器·双极's extra merged: two numbers that add up to the 气血 it had.
TEST_F(SpellFamilies, AFellingHitWithAMergedSoulExtra) {
  阵容成员记录 a = caster(1);
  a.魂器 = "魂器·双极";
  a.魂器等级 = 1;  // extra 1249, paid with 312 of the caster's 气血
  阵容成员记录 t = member(10001, k类别怪物, 1500);
  Spells spells(battle({a}, {t}));
  const Packets seen = cast(spells, a, Family::法术攻击, 63);
  EXPECT_EQ(get(spells, 10001).存活, 0);
  EXPECT_EQ(hp(spells, 1), 100000 - 312);
  发送缓冲 numbers;
  取掉血动画(numbers, 10001, 10001, 1500 - 1249);
  取掉血动画(numbers, 10001, 10001, 1249);
  const Packets expected = payloads(numbers);
  const auto at = std::search(seen.begin(), seen.end(), expected.begin(), expected.end());
  EXPECT_NE(at, seen.end()) << testing::PrintToString(seen);
}

// The soul artefacts of level 1 in a strike of 1000 on the chosen target: the striker's
// 魂灯 charge heals it, its 伏虎 charge, 双极 (at a price) and 灵咒 (with a heal) add their
// extra apart from the strike; the target's 润泽 heals it and its 魂灯 charges.
TEST_F(SpellFamilies, SoulArtefacts) {
  struct Case {
    const char* what;
    const char* soul;
    std::int32_t 战斗状态记录::*charge;  // the striker's, when set
    const char* target_soul;
    std::int32_t hp_after, target_after;
    std::int32_t effect;  // head effect shown; 0 none
  };
  const Case cases[] = {
      {"魂灯 heals 1873", "魂器·魂灯", &战斗状态记录::魂灯, "", 51873, 49000, 0},
      {"伏虎 adds 1873", "魂器·伏虎", &战斗状态记录::伏虎, "", 50000, 49000 - 1873, 0},
      {"双极 adds 1249 for 312", "魂器·双极", nullptr, "", 50000 - 312, 49000 - 1249, 1447},
      {"灵咒 adds 936 and heals 312", "魂器·灵咒", nullptr, "", 50312, 49000 - 936, 1448},
      {"the target's 润泽 heals 1249", "", nullptr, "魂器·润泽", 50000, 49000 + 1249, 1443},
      {"the target's 魂灯 charges", "", nullptr, "魂器·魂灯", 50000, 49000, 0},
  };
  for (const Case& c : cases) {
    阵容成员记录 a = caster(1);
    a.属性.气血 = 50000;
    a.魂器 = c.soul;
    a.魂器等级 = 1;
    a.几率.出魂器 = 100;
    if (c.charge != nullptr) a.状态.*c.charge = 5;
    阵容成员记录 t = member(10001);
    t.属性.气血 = 50000;
    t.魂器 = c.target_soul;
    t.魂器等级 = 1;
    t.几率.出魂器 = 100;
    Spells spells(battle({a}, {t}));
    const Packets seen = cast(spells, a, Family::法术攻击, 63);
    EXPECT_EQ(hp(spells, 1), c.hp_after) << c.what;
    EXPECT_EQ(hp(spells, 10001), c.target_after) << c.what;
    if (c.charge != nullptr) {
      EXPECT_EQ(get(spells, 1).状态.*c.charge, 0) << c.what << ": the charge is spent";
    }
    if (std::string_view(c.target_soul) == "魂器·魂灯") {
      EXPECT_EQ(get(spells, 10001).状态.魂灯, 5) << c.what;
    }
    if (c.effect != 0) {
      发送缓冲 effect;
      战斗头顶特效(effect, c.effect == 1443 ? 10001 : 1, c.effect,
                   c.effect == 1443 ? "润泽" : c.effect == 1447 ? "双极" : "灵咒");
      EXPECT_EQ(count(seen, payloads(effect).at(0)), 1u) << c.what;
    }
  }
}

// A player who dodges takes nothing; 魂器·鬼步 then adds its defence for eight rounds,
// and only when it is not running already.
TEST_F(SpellFamilies, ADodgeAndTheGhostStep) {
  struct Case {
    const char* what;
    const char* soul;
    std::int32_t running;  // rounds of 鬼步 left before the strike
    std::int32_t rounds_after;
    bool defence_added;
  };
  const Case cases[] = {
      {"a plain dodge", "", 0, 0, false},
      {"鬼步 starts", "魂器·鬼步", 0, 8, true},
      {"鬼步 already running", "魂器·鬼步", 3, 3, false},
  };
  const std::int32_t added = 魂器附加属性("魂器·鬼步", 1).取(6);
  ASSERT_GT(added, 0);
  for (const Case& c : cases) {
    character(id(0), R"("躲避率": 200)");  // 200 × 0.8: every strike is dodged
    阵容成员记录 a = caster(1);
    a.目标ID = id(0);
    阵容成员记录 t = member(id(0), k类别玩家);
    t.魂器 = c.soul;
    t.魂器等级 = 1;
    t.状态.鬼步 = c.running;
    Spells spells(battle({a}, {t}));
    const Packets seen = cast(spells, a, Family::法术攻击, 63);
    EXPECT_EQ(hp(spells, id(0)), 100000) << c.what;
    EXPECT_EQ(get(spells, id(0)).状态.鬼步, c.rounds_after) << c.what;
    EXPECT_EQ(get(spells, id(0)).附加属性.防御, c.defence_added ? added : 0) << c.what;
  }
}

// After a target falls the strike chooses again; a fallen taunting player hands its mark
// to its pet.
TEST_F(SpellFamilies, ChoosingAgainAfterAFall) {
  core::ConsoleModel::instance().set_setting("番天印连击次数", 2);
  阵容成员记录 a = caster(1);
  a.法宝 = "番天印";
  a.几率.出法宝 = 100;
  阵容成员记录 player = member(id(0), k类别玩家, 500);
  player.状态.嘲讽 = 3;
  player.关联ID = 601;
  阵容成员记录 pet = member(601, k类别宠物);
  pet.关联ID = id(0);
  character(id(0));
  Spells spells(battle({a}, {player, pet, member(10002)}));
  // 番天印; the first hit's critical, the player's dodge, the armour break and the
  // revival, all missed; then the second hit's choice: the second of the two standing.
  core::random::script({1, 9999, 9999, 9999, 9999, 2});
  cast(spells, a, Family::法术攻击, 63);
  EXPECT_EQ(get(spells, id(0)).存活, 0);
  EXPECT_EQ(get(spells, id(0)).状态.嘲讽, 0);
  EXPECT_EQ(get(spells, 601).状态.嘲讽, 3);
  EXPECT_EQ(hp(spells, 10002), 100000 - 500) << "the second hit, at half";
  EXPECT_EQ(hp(spells, 601), 100000);
}

// ---- obstacles

// 道行 decides: 5 % above the target lands for 5 rounds without a roll, a smaller lead on
// an even roll; behind, only the strong chance lands it, for 1 round. 水 renews on one
// already frozen and never shortens it; the other schools pass over a frozen target.
TEST_F(SpellFamilies, ObstaclesLand) {
  struct Case {
    const char* what;
    std::int32_t skill, tao, target_tao, frozen;
    std::vector<std::int32_t> draws;
    std::int32_t 战斗状态记录::*word;
    std::int32_t rounds;
    bool shown;
    std::size_t draws_left;
  };
  const Case cases[] = {
      {"水 with 5 on one frozen for 2", 73, 1000, 900, 2, {}, &战斗状态记录::冰冻, 5, true, 0},
      {"水 with 1 leaves the 2", 73, 0, 100, 2, {1}, &战斗状态记录::冰冻, 2, true, 0},
      {"1000 against 950: no roll", 71, 1000, 950, 0, {10000}, &战斗状态记录::遗忘, 5, true, 1},
      {"1000 against 960: the even roll won", 71, 1000, 960, 0, {5000}, &战斗状态记录::遗忘, 5, true, 0},
      {"the even roll lost", 71, 1000, 960, 0, {5001}, &战斗状态记录::遗忘, 0, false, 0},
      {"金 passes over the frozen", 71, 1000, 900, 2, {}, &战斗状态记录::遗忘, 0, false, 0},
      {"火 clears 遗忘", 74, 1000, 900, 0, {}, &战斗状态记录::昏睡, 5, true, 0},
  };
  for (const Case& c : cases) {
    阵容成员记录 a = caster(1);
    a.道行 = c.tao;
    a.强力.强制障碍[2] = 100;
    阵容成员记录 t = member(10001);
    t.道行 = c.target_tao;
    t.状态.冰冻 = c.frozen;
    t.状态.遗忘 = c.skill == 74 ? 3 : 0;
    t.状态.防御中 = 1;
    Spells spells(battle({a}, {t}));
    core::random::script(c.draws);
    const Packets seen = cast(spells, a, Family::障碍, c.skill);
    const 阵容成员记录 after = get(spells, 10001);
    EXPECT_EQ(after.状态.*c.word, c.rounds) << c.what;
    EXPECT_EQ(core::random::script_left(), c.draws_left) << c.what;
    EXPECT_EQ(count(seen, "2D ED"), c.shown ? 1u : 0u) << c.what;
    EXPECT_EQ(after.状态.防御中, c.shown ? 0 : 1) << c.what << ": a landed obstacle ends the defence";
    if (c.skill == 74) {
      EXPECT_EQ(after.状态.遗忘, 0) << c.what;
    }
    ASSERT_FALSE(seen.empty()) << c.what;
    EXPECT_EQ(seen.front(), "4D F7 00 03 00 00 00 01 00 03 00 00 27 11 00 00 00 " +
                                std::string(c.skill == 73 ? "49" : c.skill == 74 ? "4A" : "47"))
        << c.what;
  }
}

// 木 poisons at once for 最大气血 / 5 × level / 200 of the caster, keeps that as the pool
// and ends the 金, 水, 火 and 土 supports, the panel shown once.
TEST_F(SpellFamilies, Poison) {
  阵容成员记录 a = caster(1);
  a.道行 = 1000;
  a.属性.最大气血 = 10000;
  阵容成员记录 t = member(10001, k类别怪物, 5000);
  t.状态 = {.金辅助 = 3, .水辅助 = 2, .火辅助 = 2, .土辅助 = 2};
  t.附加属性 = {.速度 = 10, .防御 = 40, .物伤 = 50, .法伤 = 50};
  Spells spells(battle({a}, {t}));
  const Packets seen = cast(spells, a, Family::障碍, 72, 1, 120);
  const 阵容成员记录 after = get(spells, 10001);
  EXPECT_EQ(after.属性.气血, 3800);
  EXPECT_EQ(after.属性.中毒量, 1200);
  EXPECT_EQ(after.状态, (战斗状态记录{.中毒 = 5}));
  EXPECT_EQ(after.附加属性, 战斗属性记录{});
  EXPECT_EQ(count(seen, "FD DF"), 1u);
  EXPECT_EQ(count(seen, "2D ED"), 1u);
  发送缓冲 number;
  取掉血动画(number, 10001, 10001, 1200);
  EXPECT_EQ(count(seen, payloads(number).at(0)), 1u);
}

// A pet the poison fells leaves, and its reserve comes in with no status of its own.
TEST_F(SpellFamilies, APoisonedPetIsReplacedByItsReserve) {
  const std::int32_t owner = id(0);
  character(owner, R"("参战":601,"掠阵":602)");
  cache(owner, "宠物", R"({"601":{"ID":601,"名字":"旧宠","原名":"灵狐"},"602":{"ID":602,"名字":"小狐","原名":"灵狐",)"
                      R"("等级":30,"最大气血":1000,"最大法力":300,"速度":60}})");
  online(owner);
  阵容成员记录 a = caster(1);
  a.道行 = 1000;
  a.属性.最大气血 = 10000;
  阵容成员记录 pet = member(601, k类别宠物, 1000);
  pet.关联ID = owner;
  pet.倒地消失 = 1;
  pet.站位 = 8;
  Spells spells(battle({a}, {pet}));
  发送缓冲 both, one, two;
  Spells::法术记录 spell;
  spell.技能 = 72;
  spell.家族 = Family::障碍;
  spell.目标数 = 1;
  spell.等级 = 120;
  a.目标ID = 601;
  logic([&] {
    ASSERT_TRUE(spells.法术选目标(a, spell));
    spells.施放法术(both, one, two, a, spell);
  });
  const 阵容成员记录 reserve = get(spells, 602);
  EXPECT_EQ(reserve.成员ID, 602);
  EXPECT_EQ(reserve.存活, 1);
  EXPECT_EQ(reserve.状态, 战斗状态记录{});
  EXPECT_EQ(spells.取阵营(601), 0) << "the fallen pet is off the side";
  EXPECT_EQ(count(payloads(two), "FD E3"), 1u) << "its own side sees the reserve enter";
  EXPECT_EQ(count(payloads(one), "FD E1"), 1u);
}

// A pet whose strike comes back at it through 五色光环 falls and vanishes; its reserve
// comes in and the owner is told.
TEST_F(SpellFamilies, APetFelledByItsReflectedStrikeIsReplacedByItsReserve) {
  const std::int32_t owner = id(0);
  character(owner, R"("参战":601,"掠阵":602)");
  cache(owner, "宠物", R"({"601":{"ID":601,"名字":"旧宠","原名":"灵狐"},"602":{"ID":602,"名字":"小狐","原名":"灵狐",)"
                      R"("等级":30,"最大气血":1000,"最大法力":300,"速度":60}})");
  test_support::ProtocolClient& client = online(owner);
  阵容成员记录 a = caster(601, k类别宠物);
  a.关联ID = owner;
  a.倒地消失 = 1;
  a.站位 = 8;
  a.属性.气血 = 10;
  阵容成员记录 t = member(10001);
  t.状态.五色光环 = 1;
  Spells spells(battle({a}, {t}));
  cast(spells, a, Family::法术攻击, 63);
  EXPECT_EQ(get(spells, 10001).状态.五色光环, 0) << "the shield is spent";
  EXPECT_EQ(spells.取阵营(601), 0) << "the fallen pet is off the side";
  const 阵容成员记录 reserve = get(spells, 602);
  EXPECT_EQ(reserve.存活, 1);
  EXPECT_EQ(reserve.站位, 8);
  发送缓冲 notice;
  掠阵(notice, 602);
  EXPECT_EQ(count(heard(client), payloads(notice).at(0)), 1u) << "the owner hears of the reserve";
}

// ---- supports

// Supports last by level; 金 and 火 end each other, 水 and 土 too; a poisoned or frozen
// ally takes none; 木 heals and raises a fallen ally.
TEST_F(SpellFamilies, Supports) {
  struct Case {
    const char* what;
    std::int32_t skill, level;
    void (*prepare)(阵容成员记录&);
    void (*check)(const 阵容成员记录&);
  };
  const Case cases[] = {
      {"金 at 79: 3 rounds", 81, 79, [](阵容成员记录&) {}, [](const 阵容成员记录& m) { EXPECT_EQ(m.状态.金辅助, 3); }},
      {"金 at 80: 4", 81, 80, [](阵容成员记录&) {}, [](const 阵容成员记录& m) { EXPECT_EQ(m.状态.金辅助, 4); }},
      {"金 at 101: 5", 81, 101, [](阵容成员记录&) {}, [](const 阵容成员记录& m) { EXPECT_EQ(m.状态.金辅助, 5); }},
      {"金 at 151: 6", 81, 151, [](阵容成员记录&) {}, [](const 阵容成员记录& m) { EXPECT_EQ(m.状态.金辅助, 6); }},
      {"金 never shortens", 81, 79, [](阵容成员记录& m) { m.状态.金辅助 = 5; },
       [](const 阵容成员记录& m) { EXPECT_EQ(m.状态.金辅助, 5); }},
      {"金 ends 火", 81, 100,
       [](阵容成员记录& m) {
         m.状态.火辅助 = 3;
         m.附加属性.速度 = 50;
       },
       [](const 阵容成员记录& m) {
         EXPECT_EQ(m.状态.火辅助, 0);
         EXPECT_EQ(m.附加属性.速度, 0);
         EXPECT_EQ(m.状态.金辅助, 4);
       }},
      {"火 ends 金", 84, 100,
       [](阵容成员记录& m) {
         m.状态.金辅助 = 3;
         m.附加属性.物伤 = m.附加属性.法伤 = 60;
       },
       [](const 阵容成员记录& m) {
         EXPECT_EQ(m.状态.金辅助, 0);
         EXPECT_EQ(m.附加属性.物伤, 0);
         EXPECT_EQ(m.附加属性.法伤, 0);
         EXPECT_EQ(m.状态.火辅助, 4);
       }},
      {"土 ends 水", 85, 100,
       [](阵容成员记录& m) {
         m.状态.水辅助 = 3;
         m.附加属性.防御 = 70;
       },
       [](const 阵容成员记录& m) {
         EXPECT_EQ(m.状态.水辅助, 0);
         EXPECT_EQ(m.附加属性.防御, 0);
         EXPECT_EQ(m.状态.土辅助, 4);
       }},
      {"水 ends 土", 83, 100, [](阵容成员记录& m) { m.状态.土辅助 = 3; },
       [](const 阵容成员记录& m) {
         EXPECT_EQ(m.状态.土辅助, 0);
         EXPECT_EQ(m.状态.水辅助, 4);
       }},
      {"none on the poisoned", 81, 100, [](阵容成员记录& m) { m.状态.中毒 = 2; },
       [](const 阵容成员记录& m) { EXPECT_EQ(m.状态.金辅助, 0); }},
      {"木 raises the fallen", 82, 100,
       [](阵容成员记录& m) {
         m.存活 = 0;
         m.属性.气血 = 0;
         m.属性.最大气血 = 10000;
       },
       [](const 阵容成员记录& m) {
         EXPECT_EQ(m.存活, 1);
         EXPECT_EQ(m.属性.气血, 1000);
         EXPECT_EQ(m.状态.木辅助, 4);
       }},
  };
  for (const Case& c : cases) {
    阵容成员记录 a = caster(1);
    a.目标ID = 2;
    阵容成员记录 ally = member(2);
    c.prepare(ally);
    Spells spells(battle({a, ally}, {member(10001)}));
    const Packets seen = cast(spells, a, Family::辅助, c.skill, 1, c.level);
    SCOPED_TRACE(c.what);
    c.check(get(spells, 2));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "4D F7 00 03 00 00 00 01 00 03 00 00 00 02 00 00 00 " +
                                std::string(c.skill == 81 ? "51" : c.skill == 82 ? "52" : c.skill == 83 ? "53" : c.skill == 84 ? "54" : "55"));
    EXPECT_EQ(seen.back(), "1D E7 00 00 00 01");
  }
}

// 舍身取义 fells its caster and stands the fallen ally up at half its 最大气血.
TEST_F(SpellFamilies, GivingOnesLife) {
  阵容成员记录 a = caster(1);
  a.目标ID = 2;
  阵容成员记录 ally = member(2, k类别怪物, 3001);
  ally.存活 = 0;
  ally.属性.气血 = 0;
  Spells spells(battle({a, ally, member(3)}, {member(10001)}));
  const Packets seen = cast(spells, a, Family::辅助, 265);
  EXPECT_EQ(get(spells, 1).存活, 0);
  EXPECT_EQ(hp(spells, 1), 0);
  EXPECT_EQ(get(spells, 2).存活, 1);
  EXPECT_EQ(hp(spells, 2), 1500);
  EXPECT_EQ(count(seen, "1D F3 00 00 00 02"), 1u);
}

// 养精蓄锐 is a pet's own: aimed elsewhere it lands on the pet and the owner is told.
TEST_F(SpellFamilies, GatheringStrengthOnlyOnOneself) {
  const std::int32_t owner = id(0);
  character(owner);
  test_support::ProtocolClient& client = online(owner);
  阵容成员记录 p = caster(601, k类别宠物);
  p.关联ID = owner;
  p.目标ID = owner;
  p.属性.怒气 = 100;
  阵容成员记录 o = member(owner, k类别玩家);
  Spells spells(battle({o, p}, {member(10001)}));
  cast(spells, p, Family::辅助, 805);
  EXPECT_EQ(get(spells, 601).状态.养精蓄锐, 5);
  EXPECT_EQ(get(spells, 601).属性.怒气, 0);
  EXPECT_EQ(get(spells, owner).状态.养精蓄锐, 0);
  EXPECT_EQ(heard(client), Packets{tip("暂时只允许给自己使用该技能")});
}

}  // namespace spell_families_test
