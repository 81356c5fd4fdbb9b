// The skill helpers of a strike with scripted draws: which heavenly book comes out and
// what a pet pays for it (in its cached record, shown to its connected owner), the fixed
// magic-weapon and monster skills, and the skill animation with its dodge flags.
#include "battle/actions/skill_helpers.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "core/random.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"
#include "pets/panels/skill_lists.h"
#include "support/sample_data.h"

namespace {

using battle_test::be32;
using battle_test::payloads;
using Packets = std::vector<std::string>;

// The link is stored as 关联ID. For a pet it holds the owner's id, through which the cached pet
// record is found; the other fighters here leave it at 0.
阵容成员记录 fighter(std::int32_t id, std::int32_t kind, std::int32_t link = 0) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.存活 = 1;
  m.关联ID = link;
  return m;
}

class ScriptedDraws : public ::testing::Test {
 protected:
  void TearDown() override { core::random::reset(); }
};

// With a single book in the table the draw can only name that one, so each row tests what the mode
// makes of it. In mode 2 a book of no use there, such as 降魔斩, clears the name and sets the effect
// to 0. In mode 3 烈炎 leaves both as the caller had them.
TEST_F(ScriptedDraws, BookEffectsByKindOfAction) {
  struct Case {
    const char* book;
    std::int32_t mode;
    const char* name;  // handed back
    std::int32_t effect;
  };
  const Case cases[] = {
      {"烈炎", 2, "烈炎", 2}, {"惊雷", 2, "惊雷", 3}, {"青木", 2, "青木", 4}, {"碎石", 2, "碎石", 5},
      {"寒冰", 2, "寒冰", 6}, {"破天", 2, "破天", 0}, {"降魔斩", 2, "", 0},   {"云体", 2, "", 0},
      {"破天", 3, "破天", 0}, {"降魔斩", 3, "降魔斩", 0}, {"修罗术", 3, "修罗术", 0}, {"怒击", 3, "怒击", 0},
      // A book without a spell effect leaves the caller's values.
      {"烈炎", 3, "原", 9},
  };
  const 阵容成员记录 monster = fighter(10001, k类别怪物);
  for (const Case& c : cases) {
    配置表 books;
    books.set_int(std::string("//") + c.book + ".灵气", 5);
    // Neither value is one the function hands back in these rows, so an untouched result can be
    // told from a cleared one.
    std::string name = "原";
    std::int32_t effect = 9;
    // 3000 is the highest draw that passes the 30 % chance, and 1 then picks the first book. Both
    // are consumed even when the book turns out to be of no use.
    core::random::script({3000, 1});
    几率出现天书(books, c.mode, name, effect, monster);
    EXPECT_EQ(name, c.name) << c.book << " mode " << c.mode;
    EXPECT_EQ(effect, c.effect) << c.book << " mode " << c.mode;
    EXPECT_EQ(core::random::script_left(), 0u) << c.book;
  }
}

TEST_F(ScriptedDraws, NoBookWithoutTheChanceOrWithEveryBookOff) {
  struct Case {
    const char* what;
    const char* books;
    std::vector<std::int32_t> draws;
    std::size_t left;  // draws not taken
  };
  // 3001 is the first draw past 30 % of 10000, so the book draw is never reached and one value
  // stays in the script. With no book to choose from the function returns before drawing, and both
  // values stay.
  const Case cases[] = {
      {"the 30 % chance fails", R"({"烈炎":{"灵气":5}})", {3001, 1}, 1},
      {"every book switched off: not even the chance is drawn", R"({"烈炎":{"不启用":1},"寒冰":{"不启用":1}})",
       {1, 1}, 2},
      {"no books", "{}", {1, 1}, 2},
  };
  for (const Case& c : cases) {
    std::string name = "原";
    std::int32_t effect = 9;
    core::random::script(c.draws);
    几率出现天书(配置表::from_text(c.books), 2, name, effect, fighter(10001, k类别怪物));
    EXPECT_EQ(name, "原") << c.what;
    EXPECT_EQ(effect, 9) << c.what;
    EXPECT_EQ(core::random::script_left(), c.left) << c.what;
  }
  core::random::reset();
}

// A switched-off book is left out of the draw: the second of two draws names the third
// book.
TEST_F(ScriptedDraws, SwitchedOffBooksAreLeftOutOfTheDraw) {
  const 配置表 books = 配置表::from_text(R"({"烈炎":{},"寒冰":{"不启用":1},"惊雷":{}})");
  std::string name;
  std::int32_t effect = 0;
  // The 1 passes the chance and the 2 picks among 烈炎 and 惊雷. If 寒冰 were still counted, 2 would
  // name it and the effect would be 6.
  core::random::script({1, 2});
  几率出现天书(books, 2, name, effect, fighter(10001, k类别怪物));
  EXPECT_EQ(name, "惊雷");
  EXPECT_EQ(effect, 3);
}

// A known skill fills in all four outputs. For an unknown one the function returns false and must
// not write to them, which the starting value of −1 shows, as no known skill yields it.
TEST(MagicWeaponSkills, FixedValues) {
  struct Case {
    std::int32_t skill;
    bool known;
    std::int32_t type;
  };
  const Case cases[] = {{471, true, 522}, {472, true, 522}, {474, true, 530}, {475, true, 522},
                        {473, false, 0},  {470, false, 0},  {0, false, 0}};
  for (const Case& c : cases) {
    阵容成员记录 actor = fighter(1, k类别玩家);
    actor.动作参数 = c.skill;
    std::int32_t cost = -1, type = -1, targets = -1, level = -1;
    EXPECT_EQ(出手法宝技能(actor, cost, type, targets, level), c.known) << c.skill;
    if (c.known) {
      EXPECT_EQ(std::vector<std::int32_t>({cost, type, targets, level}),
                std::vector<std::int32_t>({1, c.type, 1, 1}))
          << c.skill;
    } else {
      EXPECT_EQ(std::vector<std::int32_t>({cost, type, targets, level}), std::vector<std::int32_t>(4, -1)) << c.skill;
    }
  }
}

TEST(MonsterSkills, FixedOnesIgnoreTheSkillTable) {
  // The entry for 906 disagrees with the fixed values on purpose: if the table were read for it,
  // the result would be 138 and 1 instead of 146 and 5.
  ASSERT_TRUE(test_support::set_table(
      "技能配置", R"({"906":{"界面":138,"最大目标":1},"300":{"界面":138,"最大目标":3},"301":{"名称":"空"}})"));
  struct Case {
    std::int32_t skill;
    std::int32_t type, targets;
  };
  // 702 and 921 have no entry and still get 146 and 5. For 300 the table's 界面 becomes 类型 and its
  // 最大目标 becomes 目标. 912, which has no entry, and 301, whose entry lacks both fields, read as 0.
  const Case cases[] = {{906, 146, 5}, {702, 146, 5}, {921, 146, 5}, {912, 0, 0}, {300, 138, 3}, {301, 0, 0}};
  for (const Case& c : cases) {
    const 配置表 skill = 取怪物技能(c.skill);
    EXPECT_EQ(skill.integer("类型"), c.type) << c.skill;
    EXPECT_EQ(skill.integer("目标"), c.targets) << c.skill;
  }
  // The table is shared by the whole process, so it is unloaded to keep these entries away from
  // later tests.
  test_support::unload_table("技能配置");
}

class SkillHelpers : public net_test::OnlineTest {
 protected:
  SkillHelpers() : OnlineTest(3'200'000) {}
  void TearDown() override {
    core::random::reset();
    OnlineTest::TearDown();
  }
  // These tests also cache 宠物 documents, so they are removed for each of the fixture's ids;
  // otherwise one test could start from a pet another had already charged.
  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "宠物"));
  }
};

// A pet pays one 灵气 for each drawn book, useful or not, down to 0; its owner sees the
// books again.
TEST_F(SkillHelpers, APetPaysForTheDrawnBook) {
  const std::int32_t owner = id(0), petId = 601;
  character(owner);
  // The pet's books exist twice: in the owner's cached document under the pet's id, where the
  // payment is made, and in the battle member below, from which the draw is taken. Both start with
  // the same values.
  cache(owner, "宠物",
        R"({"601":{"ID":601,"主人ID":)" + std::to_string(owner) +
            R"(,"名字":"小狐","天书":{"烈炎":{"灵气":5},"降魔斩":{"灵气":0}}}})");
  test_support::ProtocolClient& client = online(owner);
  阵容成员记录 pet = fighter(petId, k类别宠物, owner);
  pet.天书 = 配置表::from_text(R"({"烈炎":{"灵气":5},"降魔斩":{"灵气":0}})");

  struct Step {
    std::int32_t draw;  // which book
    const char* name;
    std::int32_t effect;
    std::int32_t flame, demon;  // 灵气 stored afterwards
  };
  // The steps build on one another. 烈炎 goes from 5 to 4, then 降魔斩 is drawn at 0 and stays there
  // instead of turning negative, then 烈炎 goes from 4 to 3.
  const Step steps[] = {{1, "烈炎", 2, 4, 0}, {2, "", 0, 4, 0}, {1, "烈炎", 2, 3, 0}};
  for (const Step& s : steps) {
    std::string name = "原";
    std::int32_t effect = 9;
    core::random::script({3000, s.draw});
    logic([&] { 几率出现天书(pet.天书, 2, name, effect, pet); });
    EXPECT_EQ(name, s.name) << s.draw;
    EXPECT_EQ(effect, s.effect) << s.draw;
    const 配置表 stored = cached(owner, "宠物").object("601");
    EXPECT_EQ(stored.integer("//天书.烈炎.灵气"), s.flame) << s.draw;
    EXPECT_EQ(stored.integer("//天书.降魔斩.灵气"), s.demon) << s.draw;
    发送缓冲 expected;
    // The expected packet is built from the record read back after the payment, so a packet sent
    // with the old 灵气 would not match. One is due at every step, even when 降魔斩 had nothing left to
    // pay.
    取宠物天书包(expected, stored);
    const auto packet = client.read_packet();
    ASSERT_TRUE(packet.has_value()) << s.draw;
    EXPECT_EQ(payloads(std::span(*packet)), payloads(expected)) << s.draw;
  }
  // The battle's copy of the books is the one drawn from; it is not charged.
  EXPECT_EQ(pet.天书.integer("//烈炎.灵气"), 5);
}

TEST_F(SkillHelpers, SkillAnimationWithAndWithoutDodgeFlags) {
  const std::int32_t player = id(1);
  // The dodge values are put in the character's document; the battle member added below carries
  // none of its own.
  character(player, R"("躲避率":10,"躲避率1":5)");
  战斗记录 r;
  r.阵营1.加入(fighter(10001, k类别怪物));
  r.阵营2.加入(fighter(player, k类别玩家));
  r.阵营2.加入(fighter(10002, k类别怪物));
  const 战斗动作类 actions(r);
  const std::string head = "FD DD 00 00 27 11 00 00 00 ";

  struct Case {
    const char* what;
    std::vector<std::int32_t> targets;
    bool flags;
    std::int32_t style;
    bool allowed;
    std::vector<std::int32_t> draws;  // for the player target
    std::string packet;
    std::vector<std::int32_t> dodged;
  };
  const std::string p = be32(player);
  // After the head come one style byte, a two-byte count, four bytes for each target and, if flags
  // are asked for, two more for each target in the same order. 00 00 marks a dodge and 00 01 a
  // hit, so the monster's flag is 00 01. A style of 33 appears as 21. In the last row a draw of 1
  // would dodge, but dodging is off: the draw is still consumed and the flag says hit.
  const Case cases[] = {
      {"no targets", {}, true, 0, true, {}, head + "02 00 00", {}},
      {"no flags: style 2 for 0", {player, 10002}, false, 0, true, {}, head + "02 00 02 " + p + " 00 00 27 12", {}},
      {"the caller's style", {10002}, false, 33, true, {}, head + "21 00 01 00 00 27 12", {}},
      // 10 + 5 percent, four fifths of it: 12 %.
      {"12 %: 1200 dodges", {player, 10002}, true, 0, true, {1200}, head + "02 00 02 " + p + " 00 00 27 12 00 00 00 01",
       {player}},
      {"12 %: 1201 does not", {player, 10002}, true, 0, true, {1201}, head + "02 00 02 " + p + " 00 00 27 12 00 01 00 01",
       {}},
      {"dodging not allowed", {player}, true, 0, false, {1}, head + "02 00 01 " + p + " 00 01", {}},
  };
  for (const Case& c : cases) {
    core::random::script(c.draws);
    发送缓冲 both;
    // The stray 42 shows that the list is emptied on each call, also when there are no targets or
    // no flags are asked for.
    std::vector<std::int32_t> dodged{42};
    logic([&] { actions.取技能动画(both, 10001, c.targets, c.flags, c.style, c.allowed, dodged); });
    EXPECT_EQ(payloads(both), Packets{c.packet}) << c.what;
    EXPECT_EQ(dodged, c.dodged) << c.what;
    // Monsters have no dodge values: only the player's draw is taken.
    EXPECT_EQ(core::random::script_left(), 0u) << c.what;
  }
}

}  // namespace
