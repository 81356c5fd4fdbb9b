// The spell action up to its family, against the real cache with the casters' owners
// connected: who may cast, the skill a player, pet or monster casts with its cost, level
// and target count, what replaces a spell that cannot be paid, and the targets chosen.
// The physical attack, the item action and the family are recorded rather than played.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "battle/actions/round_packets.h"
#include "battle/round_resolution.h"
#include "core/random.h"
#include "net/online_fixture.h"
#include "support/sample_data.h"

namespace spell_action_test {

using battle_test::payloads;
using battle_test::tip;
using Packets = std::vector<std::string>;

class Spells : public 战斗动作类 {
 public:
  using 战斗动作类::战斗动作类;
  using 战斗动作类::法术动作;
  using 战斗动作类::法术家族;
  using 战斗动作类::法术记录;
  using 战斗动作类::法术选目标;

  // What the spell turned into: "physical", "item" or "cast".
  std::vector<std::string> played;
  阵容成员记录 actor;  // as the last of them got it
  std::optional<法术记录> cast;

 protected:
  void 物理动作(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& 出手者) override {
    played.push_back("physical");
    actor = 出手者;
  }
  void 道具动作(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& 出手者) override {
    played.push_back("item");
    actor = 出手者;
  }
  void 施放法术(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& 出手者, 法术记录& 法术) override {
    played.push_back("cast");
    actor = 出手者;
    cast = 法术;
  }
};
using Family = Spells::法术家族;

阵容成员记录 member(std::int32_t id, std::int32_t kind, std::int32_t position = 0) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.站位 = position;
  m.存活 = 1;
  m.属性 = {.气血 = 1000, .最大气血 = 1000, .法力 = 400, .最大法力 = 400};
  return m;
}

阵容成员记录 caster(std::int32_t id, std::int32_t kind, std::int32_t skill, std::int32_t target = 10001) {
  阵容成员记录 m = member(id, kind);
  m.动作类型 = 3;
  m.动作参数 = skill;
  m.目标ID = target;
  return m;
}

// Round 2: side 1 as given, three monsters on side 2 at positions 3, 2 and 4.
战斗记录 battle(std::initializer_list<阵容成员记录> one) {
  战斗记录 r;
  r.回合 = 2;
  for (const 阵容成员记录& m : one) r.阵营1.加入(m);
  r.阵营2.加入(member(10001, k类别怪物, 3));
  r.阵营2.加入(member(10002, k类别怪物, 2));
  r.阵营2.加入(member(10003, k类别怪物, 4));
  return r;
}

// A skill entry as stores and pet documents hold it.
std::string entry(std::int32_t id, std::int32_t type, std::int32_t level, std::int32_t cost, std::int32_t targets) {
  return "\"" + std::to_string(id) + R"(":{"ID":)" + std::to_string(id) + R"(,"类型":)" + std::to_string(type) +
         R"(,"等级":)" + std::to_string(level) + R"(,"耗蓝":)" + std::to_string(cost) + R"(,"目标":)" +
         std::to_string(targets) + "}";
}

// The empty frame of round 2 in which a support is paid for, before its targets.
Packets support_opening() {
  发送缓冲 b;
  开始出手(b, 0, 0, 0, 0, 2);
  结束出手(b, 0);
  return payloads(b);
}

std::string item(const std::string& name) {
  return R"({"0":{"1":")" + name + R"(","单位":"个","40":3001,"74":1,"205":1,"206":1,"209":"白色","264":"法力：500"}})";
}

class SpellAction : public net_test::OnlineTest {
 protected:
  static constexpr std::int32_t kPet = 601;

  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("技能配置"));
  }
  void TearDown() override {
    test_support::unload_table("技能配置");
    core::random::reset();
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : {"技能", "背包"}) 文档缓存().remove(key(id(i), suffix));
    }
  }

  // A player of the test with its client, the skills of its store, and its pet's.
  阵容成员记录 player(int i, std::int32_t skill, const std::string& skills = "", const std::string& pet_skills = "") {
    const std::int32_t who = id(i);
    character(who);
    if (!skills.empty()) cache(who, "技能", "{" + skills + "}");
    if (!pet_skills.empty()) {
      cache(who, "宠物", "{\"" + std::to_string(kPet) + R"(":{"ID":)" + std::to_string(kPet) + "," + pet_skills + "}}");
    }
    online(who);
    阵容成员记录 m = caster(who, k类别玩家, skill);
    logic([&] { m.连接ID = 客户表().ID取客户(who); });
    return m;
  }
  // The pet of player i, its owner online; its document holds the skills given.
  阵容成员记录 pet(int i, std::int32_t skill, const std::string& pet_skills) {
    const std::int32_t owner = id(i);
    character(owner);
    cache(owner, "宠物", "{\"" + std::to_string(kPet) + R"(":{"ID":)" + std::to_string(kPet) + "," + pet_skills + "}}");
    online(owner);
    阵容成员记录 m = caster(kPet, k类别宠物, skill);
    m.关联ID = owner;
    return m;
  }

  // Plays the spell as the round loop does, on the logic executor.
  static Packets play(Spells& spells, 阵容成员记录 actor) {
    发送缓冲 both, one, two;
    logic([&] { spells.法术动作(both, one, two, actor); });
    EXPECT_TRUE(payloads(one).empty());
    EXPECT_TRUE(payloads(two).empty());
    return payloads(both);
  }
  Packets heard(test_support::ProtocolClient& client) {
    Packets out;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) out.push_back(payload);
    }
    return out;
  }
};

// Who may cast: 冰冻 and 昏睡 stop the caster, 遗忘 and 混乱 make it swing, a poisoned one
// has no 力魄, and a fighter without 气血 does nothing. Nothing stopped shows anything.
TEST_F(SpellAction, Gates) {
  struct Case {
    const char* what;
    std::int32_t hp;
    std::int32_t 战斗状态记录::* status;
    std::int32_t skill;
    std::vector<std::string> played;
  };
  const Case cases[] = {
      {"no 气血", 0, nullptr, 12, {}},
      {"冰冻", 1000, &战斗状态记录::冰冻, 12, {}},
      {"昏睡", 1000, &战斗状态记录::昏睡, 12, {}},
      {"遗忘", 1000, &战斗状态记录::遗忘, 12, {"physical"}},
      {"混乱", 1000, &战斗状态记录::混乱, 12, {"physical"}},
      {"中毒 with 力魄", 1000, &战斗状态记录::中毒, 501, {}},
      {"中毒 with another skill", 1000, &战斗状态记录::中毒, 12, {"cast"}},
      {"nothing in the way", 1000, nullptr, 12, {"cast"}},
  };
  for (const Case& c : cases) {
    阵容成员记录 monster = caster(20, k类别怪物, c.skill);
    monster.等级 = 40;
    monster.属性.气血 = c.hp;
    if (c.status != nullptr) monster.状态.*c.status = 1;
    Spells spells(battle({monster}));
    EXPECT_TRUE(play(spells, monster).empty()) << c.what;
    EXPECT_EQ(spells.played, c.played) << c.what;
  }
}

// Guardians and monsters cast from the skill table at 1.6 times their level, for
// nothing; the family follows the skill's type, and a type of no family or a skill
// without targets casts nothing.
TEST_F(SpellAction, MonstersCastFromTheTable) {
  struct Case {
    const char* what;
    std::int32_t kind, level, skill;
    bool casts;
    std::int32_t type, targets, skill_level;
    Family family;
  };
  const Case cases[] = {
      {"level 50", k类别怪物, 50, 12, true, 146, 3, 80, Family::法术攻击},
      {"level 51: 81.6", k类别怪物, 51, 12, true, 146, 3, 81, Family::法术攻击},
      {"a fixed monster skill", k类别怪物, 51, 702, true, 146, 5, 81, Family::法术攻击},
      {"a guardian's obstacle", k类别守护, 10, 22, true, 147, 2, 16, Family::障碍},
      {"obstacle 530", k类别怪物, 10, 43, true, 530, 1, 16, Family::障碍},
      {"support 138", k类别怪物, 10, 34, true, 138, 2, 16, Family::辅助},
      {"support 522", k类别怪物, 10, 44, true, 522, 1, 16, Family::辅助},
      {"type 1: no family", k类别怪物, 10, 15, false, 0, 0, 0, Family::无},
      {"no 最大目标", k类别怪物, 10, 33, false, 0, 0, 0, Family::无},
      {"not in the table", k类别怪物, 10, 9999, false, 0, 0, 0, Family::无},
  };
  for (const Case& c : cases) {
    阵容成员记录 monster = caster(20, c.kind, c.skill);
    monster.等级 = c.level;
    monster.属性.法力 = 0;
    Spells spells(battle({monster}));
    EXPECT_EQ(play(spells, monster), c.family == Family::辅助 ? support_opening() : Packets{}) << c.what;
    ASSERT_EQ(spells.cast.has_value(), c.casts) << c.what;
    if (!c.casts) continue;
    EXPECT_EQ(spells.cast->类型, c.type) << c.what;
    EXPECT_EQ(spells.cast->目标数, c.targets) << c.what;
    EXPECT_EQ(spells.cast->等级, c.skill_level) << c.what;
    EXPECT_EQ(spells.cast->耗蓝, 0) << c.what;
    EXPECT_EQ(spells.cast->家族, c.family) << c.what;
  }
}

// A player's target count is its skill's own below 所有技能 1, and from 1 on the count of
// the skill's tier (3 for 金刃破空) at its level.
TEST_F(SpellAction, APlayersTargetCount) {
  struct Case {
    std::int32_t all_skills, level, targets;
  };
  const Case cases[] = {{0, 60, 1}, {1, 60, 3}, {1, 20, 2}, {5, 130, 4}};
  int i = 0;
  for (const Case& c : cases) {
    阵容成员记录 me = player(i++, 12, entry(12, 146, c.level, 30, 1));
    me.所有技能 = c.all_skills;
    Spells spells(battle({me}));
    EXPECT_TRUE(play(spells, me).empty());
    ASSERT_TRUE(spells.cast) << c.all_skills << " " << c.level;
    EXPECT_EQ(spells.cast->目标数, c.targets) << c.all_skills << " " << c.level;
    EXPECT_EQ(spells.cast->耗蓝, 30);
    EXPECT_EQ(spells.cast->等级, c.level);
  }
}

// A player without the skill casts its fighting pet's, shown by "亲密无间" first; only
// its own pet's document counts.
TEST_F(SpellAction, APlayerCastsItsPetsSkill) {
  阵容成员记录 me = player(0, 22, entry(12, 146, 60, 30, 1), R"("天技技能":{)" + entry(22, 147, 40, 20, 2) + "}");
  me.关联ID = kPet;
  me.所有技能 = 1;
  Spells spells(battle({me}));
  发送缓冲 shown;
  天书文本动画(shown, me.成员ID, "亲密无间");
  EXPECT_EQ(play(spells, me), payloads(shown));
  ASSERT_TRUE(spells.cast);
  EXPECT_EQ(spells.cast->类型, 147);
  EXPECT_EQ(spells.cast->等级, 40);
  EXPECT_EQ(spells.cast->耗蓝, 20);
  EXPECT_EQ(spells.cast->目标数, 2) << "the pet's own count, whatever 所有技能 says";

  // Linked to no pet, or to a pet the player does not keep: nothing.
  for (const std::int32_t link : {0, kPet + 1}) {
    me.关联ID = link;
    Spells again(battle({me}));
    EXPECT_TRUE(play(again, me).empty()) << link;
    EXPECT_TRUE(again.played.empty()) << link;
  }
}

// A skill of a type no family plays (here 1) casts nothing, with targets or without.
TEST_F(SpellAction, ATypeOfNoFamilyCastsNothing) {
  阵容成员记录 me = player(0, 15, entry(15, 1, 60, 30, 2));
  Spells spells(battle({me}));
  EXPECT_TRUE(play(spells, me).empty());
  EXPECT_TRUE(spells.played.empty());
}

// The magic-weapon skills cost 1 and take one target at level 1 whatever the entry says,
// but only for a caster that has the skill or, a player, carries a magic weapon.
TEST_F(SpellAction, MagicWeaponSkills) {
  struct Case {
    const char* what;
    bool is_pet;
    std::int32_t skill;
    bool listed;
    const char* weapon;
    std::int32_t type;  // 0: nothing happens
  };
  const Case cases[] = {
      {"474 with a magic weapon", false, 474, false, "番天印", 530},
      {"474 in the store", false, 474, true, "", 530},
      {"474 with neither", false, 474, false, "", 0},
      {"471 of a pet that has it", true, 471, true, "", 522},
      {"471 of a pet that lacks it", true, 471, false, "", 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string listed = c.listed ? entry(c.skill, 147, 90, 300, 3) : entry(12, 146, 60, 30, 1);
    阵容成员记录 actor = c.is_pet ? pet(i++, c.skill, R"("天技技能":{)" + listed + "}") : player(i++, c.skill, listed);
    actor.法宝 = c.weapon;
    actor.属性.法力 = 1;
    if (c.type == 522) actor.目标ID = actor.成员ID;
    Spells spells(battle({actor}));
    EXPECT_EQ(play(spells, actor), c.type == 522 ? support_opening() : Packets{}) << c.what;
    ASSERT_EQ(spells.cast.has_value(), c.type != 0) << c.what;
    if (!spells.cast) {
      EXPECT_TRUE(spells.played.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(spells.cast->类型, c.type) << c.what;
    EXPECT_EQ(spells.cast->耗蓝, 1) << c.what;
    EXPECT_EQ(spells.cast->目标数, 1) << c.what;
    EXPECT_EQ(spells.cast->等级, 1) << c.what;
  }
}

// A spell that cannot be paid: the first 法玲珑 of any grade the caster carries, in the
// bag's order, is used on itself; without one it swings. A pet pays from its owner's bag,
// its owner hears the tips, and 养精蓄锐 needs a full rage first.
TEST_F(SpellAction, WhatReplacesASpellThatCannotBePaid) {
  struct Case {
    const char* what;
    bool is_pet;
    std::int32_t skill, rage;
    const char* bag;
    std::vector<std::string> played;
    std::int32_t slot;  // the item action's 动作参数
    const char* tip;
  };
  const std::string bag = R"({"201":)" + item("法玲珑") + R"(,"50":)" + item("血玲珑") + R"(,"60":)" +
                          item("高级法玲珑") + R"(,"45":)" + item("中级法玲珑") + "}";
  const std::string none = R"({"45":)" + item("血玲珑") + R"(,"201":)" + item("法玲珑") + "}";
  const Case cases[] = {
      {"the first carried in the bag's order", false, 12, 0, bag.c_str(), {"item"}, 60,
       "#Y法力不足,无法释放技能,改为自动补篮"},
      {"none carried", false, 12, 0, none.c_str(), {"physical"}, 12, "#Y法力不足,无法释放技能,改为自动物理"},
      {"no bag", false, 12, 0, nullptr, {"physical"}, 12, "#Y法力不足,无法释放技能,改为自动物理"},
      {"a pet from its owner's bag", true, 12, 0, bag.c_str(), {"item"}, 60, "#Y宠物法力不足,无法释放技能,改为自动补篮"},
      {"a pet without", true, 12, 0, none.c_str(), {"physical"}, 12, "#Y宠物法力不足,无法释放技能,改为自动物理"},
      {"养精蓄锐 at rage 99", true, 805, 99, bag.c_str(), {"physical"}, 805,
       "#Y宠物怒气不足,无法释放养精蓄锐,改为普通攻击"},
      {"养精蓄锐 at rage 100", true, 805, 100, bag.c_str(), {"item"}, 60, "#Y宠物法力不足,无法释放技能,改为自动补篮"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string skills = entry(12, 146, 60, 30, 1) + "," + entry(805, 522, 60, 50, 1);
    阵容成员记录 actor = c.is_pet ? pet(i, c.skill, R"("天技技能":{)" + skills + "}") : player(i, c.skill, skills);
    if (c.bag != nullptr) cache(id(i), "背包", c.bag);
    test_support::ProtocolClient& client = *clients_.back();
    ++i;
    actor.属性.法力 = 29;
    actor.属性.怒气 = c.rage;
    Spells spells(battle({actor}));
    EXPECT_TRUE(play(spells, actor).empty()) << c.what;
    EXPECT_EQ(spells.played, c.played) << c.what;
    EXPECT_EQ(heard(client), Packets{tip(c.tip)}) << c.what;
    EXPECT_EQ(spells.actor.动作参数, c.slot) << c.what;
    if (c.played.front() == "item") {
      EXPECT_EQ(spells.actor.目标ID, actor.成员ID) << c.what << ": on itself";
      EXPECT_EQ(spells.取成员(actor.成员ID, 1).动作参数, c.slot) << c.what << ": written back";
    }
  }
}

// The targets, the main one first. Draws are scripted: each picks that entry (1 the
// first) of the standing fighters not taken yet.
TEST_F(SpellAction, Targets) {
  struct Case {
    const char* what;
    Family family;
    std::int32_t skill, count, chosen;
    std::int32_t taunting, fallen, gone;  // ids on either side; 0 none
    std::vector<std::int32_t> draws;
    std::vector<std::int32_t> targets;
  };
  // Side 1: the caster 20 and allies 21, 22; side 2: 10001 to 10003 at positions 3, 2, 4.
  const Case cases[] = {
      {"a taunting enemy first", Family::法术攻击, 12, 3, 10001, 10003, 0, 0, {2, 1}, {10003, 10002, 10001}},
      {"taunts do not draw an obstacle", Family::障碍, 22, 1, 10001, 10003, 0, 0, {}, {10001}},
      {"more targets than fighters: all", Family::法术攻击, 12, 5, 10002, 0, 10003, 0, {1}, {10002, 10001}},
      {"a fallen main target replaced", Family::法术攻击, 12, 1, 10001, 0, 10001, 0, {2}, {10003}},
      {"a fallen ally kept by a 木 support", Family::辅助, 34, 2, 21, 0, 21, 0, {1}, {21, 20}},
      {"and by 舍身取义", Family::辅助, 265, 1, 21, 0, 21, 0, {}, {21}},
      {"replaced for a 水 support", Family::辅助, 44, 1, 21, 0, 21, 0, {2}, {22}},
      {"one that left is not raised", Family::辅助, 34, 1, 21, 0, 21, 21, {1}, {20}},
      {"an enemy named for a support", Family::辅助, 34, 1, 10001, 0, 0, 0, {3}, {22}},
      {"力魄: around the main target", Family::力魄, 501, 3, 10001, 0, 10002, 0, {}, {10001, 10003}},
      {"力魄 alone", Family::力魄, 501, 1, 10002, 0, 0, 0, {}, {10002}},
  };
  for (const Case& c : cases) {
    战斗记录 r = battle({member(20, k类别怪物, 3), member(21, k类别怪物, 2), member(22, k类别怪物, 4)});
    for (const std::int32_t side : {1, 2}) {
      for (阵容成员记录& m : r.阵营(side)) {
        if (m.成员ID == c.taunting) m.状态.嘲讽 = 2;
        if (m.成员ID == c.fallen) m.存活 = 0;
        if (m.成员ID == c.gone) m.离场 = 1;
      }
    }
    Spells spells(r);
    Spells::法术记录 spell;
    spell.家族 = c.family;
    spell.技能 = c.skill;
    spell.目标数 = c.count;
    阵容成员记录 me = caster(20, k类别怪物, c.skill, c.chosen);
    core::random::script(c.draws);
    ASSERT_TRUE(spells.法术选目标(me, spell)) << c.what;
    EXPECT_EQ(core::random::script_left(), 0u) << c.what;
    EXPECT_EQ(spell.目标列表, c.targets) << c.what;
    ASSERT_EQ(spell.目标记录.size(), c.targets.size()) << c.what;
    for (std::size_t k = 0; k < c.targets.size(); ++k) EXPECT_EQ(spell.目标记录[k].成员ID, c.targets[k]) << c.what;
  }
}

// Nobody standing on the targeted side: no target, and nothing cast.
TEST_F(SpellAction, NobodyStanding) {
  战斗记录 r = battle({caster(20, k类别怪物, 12)});
  for (阵容成员记录& m : r.阵营2) m.存活 = 0;
  Spells spells(r);
  阵容成员记录 me = r.阵营1[0];
  me.等级 = 40;
  EXPECT_TRUE(play(spells, me).empty());
  EXPECT_TRUE(spells.played.empty());
}

}  // namespace spell_action_test
