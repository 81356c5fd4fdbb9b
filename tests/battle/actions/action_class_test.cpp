// The round's action loop and its member operations, on sides built in the test: which
// fighter acts next and what its action plays, the side map, the skill look-up, and the
// copies through which every action reads and writes the fighters.
#include "battle/actions/action_class.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/lineups/member_record.h"

namespace {

using battle_test::be32;
using battle_test::payloads;
using Packets = std::vector<std::string>;

// Only the fields that decide turn order and action are set; the rest keep their defaults, so
// health starts at 0 and the fighter has not departed. The name ends in the id, which lets a test
// tell whose record it received. Passing 0 for pending builds a fighter that is present but has no
// turn.
阵容成员记录 fighter(std::int32_t id, std::int32_t kind, std::int32_t speed, std::int32_t action,
                   std::int32_t pending = 1) {
  阵容成员记录 m;
  m.成员ID = id;
  m.名字 = "斗" + std::to_string(id);
  m.类别 = kind;
  m.存活 = 1;
  m.属性.速度 = speed;
  m.动作类型 = action;
  m.目标ID = id + 1;
  m.待出手 = pending;
  return m;
}

// List order matters: it becomes the index within the side and breaks ties between equal speeds.
// Round 3 is the number the defence frames are expected to carry.
战斗记录 battle(std::initializer_list<阵容成员记录> one, std::initializer_list<阵容成员记录> two) {
  战斗记录 r;
  r.回合 = 3;
  for (const 阵容成员记录& m : one) r.阵营1.加入(m);
  for (const 阵容成员记录& m : two) r.阵营2.加入(m);
  return r;
}

// The loop with every action replaced by a note of what was played.
class PlayedActions : public 战斗动作类 {
 public:
  using 战斗动作类::战斗动作类;
  // Action name plus fighter id, appended as each action is played, so comparing the whole vector
  // checks the choice of action and the turn order together.
  std::vector<std::string> played;
  // These two are the answers given by the summon and recall overrides; false stands for a
  // refusal. The note is taken before the answer, so a refused attempt still shows up in the list.
  bool summons = true;
  bool recalls = true;

 protected:
  void note(const char* what, const 阵容成员记录& actor) { played.push_back(what + std::to_string(actor.成员ID)); }
  // The overrides leave the buffers alone, so whatever bytes a test sees were written by the loop
  // itself.
  void 物理动作(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& a) override { note("物理", a); }
  void 法术动作(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& a) override { note("法术", a); }
  void 道具动作(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& a) override { note("道具", a); }
  void 逃跑动作(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& a) override { note("逃跑", a); }
  bool 召唤动画(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& a) override {
    note("召唤", a);
    return summons;
  }
  bool 召回动作(发送缓冲&, 发送缓冲&, 发送缓冲&, 阵容成员记录& a) override {
    note("召回", a);
    return recalls;
  }
  void 捕捉动作(发送缓冲&, 阵容成员记录& a) override { note("捕捉", a); }
};

// Runs the loop as the round does; the common part of every step, in order.
Packets run(PlayedActions& actions) {
  Packets common;
  // The bound turns a loop that fails to clear a pending flag into a test failure instead of a
  // hang. The largest case has seven fighters with one turn each, so 50 steps is ample.
  for (int guard = 0; guard < 50; ++guard) {
    // Fresh buffers for each step keep one step's frames from being collected again in the next.
    发送缓冲 both, one, two;
    // False means nobody is left to act. The buffers of that last step are not looked at.
    if (!actions.正在出手(both, one, two)) return common;
    // With the actions stubbed, a step may write to the shared buffer only, never to a buffer
    // meant for a single side.
    EXPECT_EQ(one.取长度(), 0);
    EXPECT_EQ(two.取长度(), 0);
    for (const std::string& p : payloads(both)) common.push_back(p);
  }
  ADD_FAILURE() << "the loop does not end";
  return common;
}

// The round is glued to a literal 0 digit, so this builds a valid byte only for rounds 0 to 9;
// round 3 gives "00 03". The fighter's id appears twice because an empty frame names the same
// fighter in both places.
std::string empty_frame(std::int32_t round, std::int32_t id) {
  return "4D F7 00 0" + std::to_string(round) + " " + be32(id) + " 00 00 " + be32(id) + " 00 00 00 00";
}

TEST(ActionLoop, FastestPendingFighterActsFirst) {
  struct Case {
    const char* what;
    战斗记录 record;
    std::vector<std::string> played;
  };
  auto with_bonus = [](阵容成员记录 m, std::int32_t bonus) {
    m.附加属性.速度 = bonus;
    return m;
  };
  auto with_skill = [](阵容成员记录 m, std::int32_t skill) {
    m.动作参数 = skill;
    return m;
  };
  // The pending flag stays set, which is the point: the loop selects by that flag and speed, not
  // by whether the fighter still stands.
  auto down = [](阵容成员记录 m) {
    m.存活 = 0;
    m.离场 = 1;
    return m;
  };
  // The speed arithmetic behind the cases: 60 + 41 = 101 beats 100; skill 258 turns 1 into 10,000,
  // just above 9,999; skill 265 turns 100 into 1,000,000, still below 2,000,000. In the wrapping
  // case 1,000,000 times 10,000 exceeds 32 bits and is held at 2,147,483,647, one more than the
  // rival's speed.
  Case cases[] = {
      {"equal speeds: side 1 first", battle({fighter(1, 1, 100, 2)}, {fighter(2, 32768, 100, 2)}), {"物理1", "物理2"}},
      {"equal speeds on one side: the earlier first",
       battle({fighter(1, 1, 100, 2), fighter(3, 1, 100, 2)}, {fighter(2, 32768, 100, 2)}),
       {"物理1", "物理3", "物理2"}},
      {"the bonus speed counts", battle({fighter(1, 1, 100, 2)}, {with_bonus(fighter(2, 32768, 60, 2), 41)}),
       {"物理2", "物理1"}},
      {"258 acts ten thousand times as fast",
       battle({fighter(1, 1, 9999, 2)}, {with_skill(fighter(2, 32768, 1, 3), 258)}), {"法术2", "物理1"}},
      {"265 as well, unless the other is more than ten thousand times faster",
       battle({fighter(1, 1, 2'000'000, 2)}, {with_skill(fighter(2, 32768, 100, 3), 265)}), {"物理1", "法术2"}},
      {"the multiplied speed holds at the top instead of wrapping",
       battle({fighter(1, 1, 2'147'483'646, 2)}, {with_skill(fighter(2, 32768, 1'000'000, 3), 258)}),
       {"法术2", "物理1"}},
      {"no speed: never acts, and the loop ends with it pending",
       battle({fighter(1, 1, 0, 2), fighter(3, 1, -5, 2)}, {fighter(2, 32768, 50, 2)}), {"物理2"}},
      {"not pending: does not act", battle({fighter(1, 1, 100, 2, 0)}, {fighter(2, 32768, 50, 2)}), {"物理2"}},
      {"a fallen, departed fighter still pending is chosen",
       battle({down(fighter(1, 2, 100, 2))}, {fighter(2, 32768, 50, 2)}), {"物理1", "物理2"}},
      {"an empty side plays nothing", battle({fighter(1, 1, 100, 2)}, {}), {}},
      {"every kind to its action",
       battle({fighter(1, 1, 90, 3), fighter(3, 1, 80, 4), fighter(5, 1, 70, 7), fighter(7, 1, 60, 8)},
              {fighter(2, 2, 50, 14), fighter(4, 2, 40, 15), fighter(6, 2, 30, 16)}),
       {"法术1", "道具3", "逃跑5", "召唤7", "召回2", "捕捉4", "法术6"}},
      {"9 and unknown kinds play nothing and the loop goes on",
       battle({fighter(1, 1, 90, 9), fighter(3, 1, 80, 99)}, {fighter(2, 32768, 50, 2)}), {"物理2"}},
  };
  for (Case& c : cases) {
    PlayedActions actions(c.record);
    // The returned frames are ignored here, but the checks inside on the two side buffers still
    // apply to every case.
    run(actions);
    EXPECT_EQ(actions.played, c.played) << c.what;
  }
}

TEST(ActionLoop, PendingFlagIsClearedInTheRecordOnlyForTheActors) {
  PlayedActions actions(battle({fighter(1, 1, 0, 2), fighter(3, 1, 10, 2)}, {fighter(2, 32768, 50, 2)}));
  run(actions);
  EXPECT_EQ(actions.记录().阵营1[0].待出手, 1);  // no speed: still pending
  EXPECT_EQ(actions.记录().阵营1[1].待出手, 0);
  EXPECT_EQ(actions.记录().阵营2[0].待出手, 0);
}

// A defence is an empty frame of the defender in the round's number, unless 遗忘 or 混乱
// holds it for more than this round: then it attacks.
TEST(ActionLoop, DefenceIsAnEmptyFrameUnlessAnObstacleTurnsItIntoAnAttack) {
  struct Case {
    std::int32_t forget, confusion;
    std::vector<std::string> played;
    Packets common;
  };
  // The boundary lies between 1 and 2: a value of 1 still defends and yields two payloads, while 2
  // in either state gives a physical attack. The attack rows expect no payloads because the stub
  // writes none.
  const Case cases[] = {
      {0, 0, {}, {empty_frame(3, 1), "1D E7 " + be32(1)}},
      {1, 1, {}, {empty_frame(3, 1), "1D E7 " + be32(1)}},
      {2, 0, {"物理1"}, {}},
      {0, 2, {"物理1"}, {}},
  };
  for (const Case& c : cases) {
    阵容成员记录 defender = fighter(1, 1, 100, 1);
    defender.状态.遗忘 = c.forget;
    defender.状态.混乱 = c.confusion;
    // The opponent has no turn of its own, but it must be there, since the loop plays nothing when
    // a side is empty.
    PlayedActions actions(battle({defender}, {fighter(2, 32768, 50, 0, 0)}));
    EXPECT_EQ(run(actions), c.common) << c.forget << " " << c.confusion;
    EXPECT_EQ(actions.played, c.played) << c.forget << " " << c.confusion;
  }
}

// A refused recall or summon ends its fighter's turn only: the others still act.
TEST(ActionLoop, RefusedRecallOrSummonLetsTheOthersAct) {
  // Kind 8 is the summon and 14 the recall. Both answers are set to false, though each round
  // consults only the one that matches.
  for (const std::int32_t kind : {8, 14}) {
    PlayedActions actions(battle({fighter(1, 1, 100, kind), fighter(3, 1, 80, 2)}, {fighter(2, 32768, 50, 2)}));
    actions.summons = false;
    actions.recalls = false;
    run(actions);
    EXPECT_EQ(actions.played, (std::vector<std::string>{kind == 8 ? "召唤1" : "召回1", "物理3", "物理2"})) << kind;
  }
}

TEST(ActionLoop, SideMapAnswersForEveryFighterOfTheRecord) {
  const 战斗动作类 actions(battle({fighter(1, 1, 1, 2), fighter(3, 2, 1, 2)}, {fighter(10001, 32768, 1, 2)}));
  struct Case {
    std::int32_t id;
    bool other;
    std::int32_t side;
  };
  // With the flag set, side 1 answers 2 and everything else answers 1, including the unknown id
  // 77. Only the plain query, which gives 0, reveals that a fighter is on neither side.
  const Case cases[] = {{1, false, 1}, {3, false, 1}, {10001, false, 2}, {1, true, 2},
                        {10001, true, 1}, {77, false, 0}, {77, true, 1}};
  for (const Case& c : cases) EXPECT_EQ(actions.取阵营(c.id, c.other), c.side) << c.id << " " << c.other;
}

TEST(ActionLoop, SkillLookUpInBasicThenHeavenSkills) {
  const 配置表 skills = 配置表::from_text(R"({"基础技能":{"15":{"等级":3}},"天技技能":{"601":{"等级":9}}})");
  struct Case {
    std::int32_t skill;
    const 配置表* document;
    bool known;
    const char* entry;
  };
  const 配置表 none;
  const Case cases[] = {
      {15, &skills, true, R"({"等级":3})"},
      {601, &skills, true, R"({"等级":9})"},
      {16, &skills, false, R"({"old":1})"},
      {471, &none, true, R"({"old":1})"},  // known to all, the entry left as it was
  };
  for (const Case& c : cases) {
    // The entry starts with recognisable content, so a failed look-up that cleared or overwrote it
    // would be noticed.
    配置表 entry = 配置表::from_text(R"({"old":1})");
    EXPECT_EQ(战斗动作类::技能判断(c.skill, entry, *c.document), c.known) << c.skill;
    EXPECT_EQ(entry.dump(), c.entry) << c.skill;
  }
}

// ---- member operations

class MemberAccess : public testing::Test {
 protected:
  static constexpr std::int32_t kPlayer = 1001, kPet = 1002, kMate = 1003, kMonster = 10001, kMonster2 = 10002,
                               kStranger = 555;

  // Player and pet are linked to each other, while the mate's link points at an id on neither
  // side. Both monsters share position 3 with the fallen one first, and their dodge rates differ
  // so that a mix-up shows. The object is rebuilt for each test, so tests may change it freely.
  void SetUp() override {
    阵容成员记录 player = fighter(kPlayer, 1, 100, 2);
    player.站位 = 3;
    player.关联ID = kPet;
    阵容成员记录 pet = fighter(kPet, 2, 90, 2);
    pet.站位 = 8;
    pet.关联ID = kPlayer;
    阵容成员记录 mate = fighter(kMate, 1, 80, 2);
    mate.站位 = 2;
    mate.关联ID = kStranger;  // linked to a fighter of no side
    阵容成员记录 monster = fighter(kMonster, 32768, 70, 2);
    monster.站位 = 3;
    monster.几率.躲避率 = 9;
    monster.存活 = 0;  // fallen: it holds position 3 of side 2
    阵容成员记录 monster2 = fighter(kMonster2, 32768, 60, 2);
    monster2.站位 = 3;
    monster2.几率.躲避率 = 4;
    actions_ = std::make_unique<战斗动作类>(battle({player, pet, mate}, {monster, monster2}));
  }

  战斗动作类& a() { return *actions_; }
  // Reads the stored fighter directly instead of through a fetched copy, so a test can see what a
  // write really changed. Indexes follow the order in SetUp: player, pet, mate on side 1, then the
  // two monsters on side 2.
  const 阵容成员记录& element(int side, int i) { return a().记录().阵营(side)[static_cast<std::size_t>(i)]; }

  std::unique_ptr<战斗动作类> actions_;
};

TEST_F(MemberAccess, FetchesAreCopiesOfTheFirstMatchOnThatSideOnly) {
  struct Case {
    std::int32_t id, side, found, dodge;
  };
  // A miss, whether from a wrong side, a side other than 1 or 2, or an unknown id, gives a blank
  // fighter with id 0 and dodge 0. The fallen monster is still found, since a fetch by id does not
  // ask whether it stands.
  const Case cases[] = {
      {kPlayer, 1, kPlayer, 0}, {kMonster, 2, kMonster, 9}, {kMonster2, 2, kMonster2, 4},
      {kPlayer, 2, 0, 0},       {kMonster, 1, 0, 0},        {kPlayer, 0, 0, 0},
      {kPlayer, 3, 0, 0},       {77, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const 阵容成员记录 m = a().取成员(c.id, c.side);
    EXPECT_EQ(m.成员ID, c.found) << c.id << " on " << c.side;
    if (c.found == 0) {
      EXPECT_EQ(m.名字, "") << c.id;
      EXPECT_EQ(m.存活, 0) << c.id;
    }
    EXPECT_EQ(a().取成员躲避(c.id, c.side), c.dodge) << c.id << " on " << c.side;
  }
  阵容成员记录 copy = a().取成员(kPlayer, 1);
  copy.属性.气血 = 5;
  copy.名字 = "改";
  EXPECT_EQ(element(1, 0).属性.气血, 0);
  EXPECT_EQ(element(1, 0).名字, "斗1001");
}

TEST_F(MemberAccess, StandingListsEmptyTheListFirst) {
  // Stale ids are placed in the list beforehand; if it were appended to, 5 and 6 would survive.
  std::vector<std::int32_t> list{5, 6};
  EXPECT_TRUE(a().取存活(1, list));
  EXPECT_EQ(list, (std::vector<std::int32_t>{kPlayer, kPet, kMate}));
  EXPECT_TRUE(a().取存活(2, list));
  EXPECT_EQ(list, std::vector<std::int32_t>{kMonster2});
  阵容成员记录 last = a().取成员(kMonster2, 2);
  last.存活 = 0;
  // The fetched fighter is a copy, so its fall counts only once it is written back.
  a().置成员(last);
  list = {5, 6};
  EXPECT_FALSE(a().取存活(2, list));
  EXPECT_TRUE(list.empty());
  list = {5};
  EXPECT_FALSE(a().取存活(0, list));
  EXPECT_TRUE(list.empty());
}

TEST_F(MemberAccess, WritingBackReplacesByIdAndALeaverTakesItsPartnersLink) {
  // Still on the field: the links stay.
  阵容成员记录 pet = a().取成员(kPet, 1);
  pet.属性.气血 = 0;
  pet.存活 = 0;
  // The return value is the side on which the fighter was replaced; 0 means it was found on
  // neither.
  EXPECT_EQ(a().置成员(pet), 1);
  EXPECT_EQ(element(1, 1).存活, 0);
  EXPECT_EQ(element(1, 0).关联ID, kPet);
  // Gone: the player it belonged to is no longer linked to it; its own link stays.
  pet.离场 = 1;
  EXPECT_EQ(a().置成员(pet), 1);
  EXPECT_EQ(element(1, 0).关联ID, 0);
  EXPECT_EQ(element(1, 1).离场, 1);
  EXPECT_EQ(element(1, 1).关联ID, kPlayer);
  // On the other side.
  阵容成员记录 monster = a().取成员(kMonster2, 2);
  monster.属性.气血 = 77;
  EXPECT_EQ(a().置成员(monster), 2);
  EXPECT_EQ(element(2, 1).属性.气血, 77);
}

TEST_F(MemberAccess, WritingBackAnIdOnNoSideChangesNothing) {
  阵容成员记录 stranger = fighter(kStranger, 1, 1, 2);
  // Marked as departed on purpose: if links were cleared before the side was known, the mate's
  // link to this id would be lost.
  stranger.离场 = 1;
  stranger.名字 = "外";
  EXPECT_EQ(a().置成员(stranger), 0);
  EXPECT_EQ(element(1, 2).关联ID, kStranger);  // its link partner keeps the link
  // An object whose side map is empty finds no side for anybody.
  战斗动作类 fresh;
  EXPECT_EQ(fresh.置成员(a().取成员(kPlayer, 1)), 0);
  EXPECT_TRUE(fresh.记录().阵营1.empty());
}

// The element itself may be written back: it stays whole.
TEST_F(MemberAccess, WritingBackTheElementItself) {
  // The argument is a reference into the very record being written, so source and destination are
  // the same object, and its id and name must survive the assignment.
  EXPECT_EQ(a().置成员(element(1, 2)), 1);
  EXPECT_EQ(element(1, 2).成员ID, kMate);
  EXPECT_EQ(element(1, 2).名字, "斗1003");
}

TEST_F(MemberAccess, PositionFetchStopsAtTheFirstFighterThere) {
  struct Case {
    std::int32_t position, side;
    bool found;
    std::int32_t id;
  };
  const Case cases[] = {
      {3, 1, true, kPlayer}, {8, 1, true, kPet}, {2, 1, true, kMate},
      {3, 2, false, 0},  // the fallen monster stands first at 3; the live one behind it is not looked at
      {5, 1, false, 0},      {3, 0, false, 0},   {3, 3, false, 0},
  };
  for (const Case& c : cases) {
    // The output starts as a real fighter, 999, so the checks show that a miss blanks it rather
    // than leaving the caller's old data behind.
    阵容成员记录 out = fighter(999, 1, 1, 1);
    EXPECT_EQ(a().位置取成员(c.position, c.side, out), c.found) << c.position << " on " << c.side;
    EXPECT_EQ(out.成员ID, c.id) << c.position << " on " << c.side;
    if (!c.found) {
      EXPECT_EQ(out.名字, "") << c.position << " on " << c.side;
    }
  }
}

// A copy owns all it holds: the original may go first.
TEST_F(MemberAccess, ACopyOutlivesItsOriginal) {
  阵容成员记录 pet = a().取成员(kPet, 1);
  // A document, a list and a string are filled in because these hold their contents outside the
  // record itself, where a shallow copy would show.
  pet.天书 = 配置表::from_text(R"({"修罗术":{"灵气":5}})");
  pet.喊话表.emplace_back(boost::json::object{{"msg", "喝"}});
  pet.魂器 = "魂器·薄暮";
  a().置成员(pet);
  auto copy = std::make_unique<战斗动作类>(a());
  // The original is destroyed before the copy is read. From here on a() must not be called, as it
  // would dereference an empty pointer.
  actions_.reset();
  const 阵容成员记录 kept = copy->取成员(kPet, 1);
  EXPECT_EQ(kept.天书.integer("//修罗术.灵气"), 5);
  EXPECT_EQ(kept.喊话表.size(), 1u);
  EXPECT_EQ(kept.魂器, "魂器·薄暮");
  // The side map has to come along with the record, otherwise fetched fighters could not be
  // written back through the copy.
  EXPECT_EQ(copy->取阵营(kMonster), 2);
  战斗动作类 assigned;
  // Assignment onto an existing object is checked separately from copy construction, again with
  // the source destroyed before the read.
  assigned = *copy;
  copy.reset();
  EXPECT_EQ(assigned.取成员(kPet, 1).天书.integer("//修罗术.灵气"), 5);
}

}  // namespace
