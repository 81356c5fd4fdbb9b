// Spells in a practice battle between two players, over their sockets: a caster short of
// 法力 refills from its bag or swings instead, with the tip that says so, and a
// magic-weapon skill the caster has no right to plays nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/actions/round_packets.h"
#include "sparring_battle.h"

namespace battle_spells_test {

using battle_test::be32;
using battle_test::tip;
using Packets = std::vector<std::string>;

class BattleSpells : public battle_test::SparringBattle {
 protected:
  void SetUp() override {
    SparringBattle::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("技能配置"));
  }
  void TearDown() override {
    test_support::unload_table("技能配置");
    SparringBattle::TearDown();
  }
  static std::string item(const std::string& name) {
    return R"({"0":{"1":")" + name + R"(","单位":"个","40":3001,"74":1,"205":1,"206":1,"209":"白色","264":"法力：500"}})";
  }
  static void act(test_support::ProtocolClient& from, std::int32_t actor, std::int32_t target, std::int32_t kind,
                  std::int32_t argument = 0) {
    ASSERT_TRUE(from.send_packet_hex("32 02 " + be32(actor) + " " + be32(target) + " " + be32(kind) + " " +
                                     be32(argument) + " 00 00 00 00"));
  }
  static bool has(const Packets& seen, const std::string& prefix) {
    return std::any_of(seen.begin(), seen.end(), [&](const std::string& p) { return p.starts_with(prefix); });
  }
  // The action frame of round 1 of that actor and kind.
  static std::string frame(std::int32_t actor, std::int32_t kind) {
    return "4D F7 00 01 " + be32(actor) + " 00 0" + std::to_string(kind);
  }
};

// A level-50 player whose 法力 reserve is spent fights at 1 point: its skill of 30 turns
// into the 法玲珑 of its bag, used on itself, or into a swing; 474 without the skill and
// without a magic weapon plays nothing at all.
TEST_F(BattleSpells, ACasterShortOfManaOrRights) {
  struct Case {
    const char* what;
    std::int32_t skill;
    bool elixir;
    const char* tip;     // nullptr: none
    std::string played;  // the caster's frame in the round; empty: none
  };
  const Case cases[] = {
      {"a 法玲珑 in the bag", 12, true, "#Y法力不足,无法释放技能,改为自动补篮", "4"},
      {"none", 12, false, "#Y法力不足,无法释放技能,改为自动物理", "2"},
      {"474 without the skill or a weapon", 474, true, nullptr, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int me = n++ * 2;
    const std::int32_t user = id(me);
    const std::int32_t other = id(me + 1);
    cache(user, "技能", R"({"12":{"ID":12,"类型":146,"等级":60,"耗蓝":30,"目标":1}})");
    if (c.elixir) cache(user, "背包", R"({"45":)" + item("法玲珑") + "}");
    auto& a = enter(me, R"("等级":50,"最大气血":1000,"最大法力":100,"法力储备":0,"速度":10)");
    auto& b = enter(me + 1, R"("等级":30,"最大气血":5000,"最大法力":100,"速度":10)");
    const std::int32_t index = spar(me, me + 1);
    ASSERT_NE(index, 0) << c.what;
    ASSERT_EQ(record(index).阵营1[0].属性.法力, 1) << c.what;

    act(a, user, other, 3, c.skill);
    act(b, other, other, 1);
    ASSERT_TRUE(test_support::eventually([&] { return round_of(index) == 2; })) << c.what;
    const Packets seen = received(a);
    const Packets seen_by_other = received(b);

    EXPECT_EQ(has(seen, "1F E5"), c.tip != nullptr) << c.what << testing::PrintToString(seen);
    if (c.tip != nullptr) {
      EXPECT_TRUE(has(seen, tip(c.tip))) << c.what << testing::PrintToString(seen);
    }
    EXPECT_FALSE(has(seen_by_other, "1F E5")) << c.what;
    for (const Packets* script : {&seen, &seen_by_other}) {
      EXPECT_FALSE(has(*script, frame(user, 3))) << c.what << ": no spell frame";
      if (c.played.empty()) {
        // Round start frames every fighter (kind 0); no action of the caster follows.
        for (const std::int32_t kind : {2, 4}) {
          EXPECT_FALSE(has(*script, frame(user, kind))) << c.what << testing::PrintToString(*script);
        }
      } else {
        EXPECT_TRUE(has(*script, frame(user, std::stoi(c.played)))) << c.what << testing::PrintToString(*script);
      }
      EXPECT_TRUE(has(*script, frame(other, 0))) << c.what << ": the round was played";
    }
    if (c.elixir && c.tip != nullptr) {
      EXPECT_TRUE(has(seen, frame(user, 4) + " " + be32(user) + " 00 00 00 2D")) << c.what << ": on itself, slot 45";
      EXPECT_EQ(record(index).阵营1[0].属性.法力, 100) << c.what;
      EXPECT_EQ(cached(user, "背包").text("//45.0.264"), "法力：401") << c.what;
    }
  }
}

// A spell strike on a defending player: the frame in its order, the caster's bar showing
// the cost taken, the target's bar the 气血 its number took. Then an obstacle cast with
// far more 道行 lands and shows the target's statuses inside its frame.
TEST_F(BattleSpells, AStrikeThenAnObstacle) {
  const std::string caster = R"("等级":30,"最大气血":1000,"最大法力":100,"法伤":500,"速度":20,"道行":100000)";
  const std::string target = R"("等级":30,"最大气血":5000,"最大法力":100,"防御":100,"速度":10)";
  const std::string skills = R"({"12":{"ID":12,"类型":146,"等级":60,"耗蓝":30,"目标":1},)"
                             R"("43":{"ID":43,"类型":530,"等级":60,"耗蓝":30,"目标":1}})";
  for (const std::int32_t skill : {12, 43}) {
    const int me = skill == 12 ? 0 : 2;
    const std::int32_t user = id(me);
    const std::int32_t other = id(me + 1);
    cache(user, "技能", skills);
    auto& a = enter(me, caster);
    auto& b = enter(me + 1, target);
    const std::int32_t index = spar(me, me + 1);
    ASSERT_NE(index, 0);
    act(a, user, other, 3, skill);
    act(b, other, other, 1);
    ASSERT_TRUE(test_support::eventually([&] { return round_of(index) == 2; }));
    const Packets seen = received(a);
    received(b);
    const auto start = std::find_if(seen.begin(), seen.end(), [&](const std::string& p) {
      return p.starts_with(frame(user, 3) + " " + be32(other) + " " + be32(skill));
    });
    ASSERT_NE(start, seen.end()) << testing::PrintToString(seen);
    const auto end = std::find(start, seen.end(), "1D E7 " + be32(user));
    ASSERT_NE(end, seen.end());
    const Packets frame_seen(start, end + 1);
    const 战斗记录 after = record(index);
    const 阵容成员记录& me_after = after.阵营1[0];
    EXPECT_EQ(me_after.属性.法力, 70);
    if (skill == 12) {
      const 阵容成员记录& struck = after.阵营2[0];
      const std::int32_t dealt = 5000 - struck.属性.气血;
      EXPECT_GT(dealt, 0);
      发送缓冲 bar, number;
      更新血蓝条(bar, struck, struck.属性.气血);
      取掉血动画(number, other, other, dealt);
      const Packets expected_tail{payloads_of(bar).at(0), payloads_of(number).at(0), "1D E7 " + be32(user)};
      ASSERT_EQ(frame_seen.size(), 7u) << testing::PrintToString(frame_seen);
      EXPECT_TRUE(frame_seen[1].starts_with("FD D5 " + be32(user)) && frame_seen[1].ends_with(be32(70)))
          << frame_seen[1];
      EXPECT_TRUE(frame_seen[2].starts_with("4D E9"));
      EXPECT_TRUE(frame_seen[3].starts_with("FD DD"));
      EXPECT_EQ(Packets(frame_seen.begin() + 4, frame_seen.end()), expected_tail);
    } else {
      EXPECT_EQ(after.阵营2[0].状态.冰冻, 4) << "5 rounds, one counted down at the round end";
      EXPECT_TRUE(has(frame_seen, "2D ED " + be32(other))) << testing::PrintToString(frame_seen);
    }
  }
}

// Skills 258 and 265 put their caster first, but only a cast of the skill by a fighter
// that has it: an attack naming the number, or a cast of a skill the caster lacks, waits
// for its speed like any other action.
TEST_F(BattleSpells, OnlyAnOwnCastOfAFirstStrikeSkillGoesFirst) {
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int32_t skill;
    bool has_skill;
    bool slow_first;
  };
  const Case cases[] = {
      {"an attack naming 258", 2, 258, false, false},
      {"an attack naming 265, the skill known", 2, 265, true, false},
      {"a cast of 258 without the skill", 3, 258, false, false},
      {"a cast of 265 with the skill", 3, 265, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int me = n++ * 2;
    const std::int32_t slow = id(me);
    const std::int32_t fast = id(me + 1);
    if (c.has_skill) {
      cache(slow, "技能", R"({")" + std::to_string(c.skill) + R"(":{"ID":)" + std::to_string(c.skill) +
                              R"(,"类型":146,"等级":60,"耗蓝":0,"目标":1}})");
    }
    auto& a = enter(me, R"("等级":30,"最大气血":5000,"最大法力":100,"法伤":10,"物伤":10,"速度":10)");
    auto& b = enter(me + 1, R"("等级":30,"最大气血":5000,"最大法力":100,"物伤":10,"速度":100)");
    const std::int32_t index = spar(me, me + 1);
    ASSERT_NE(index, 0) << c.what;
    act(a, slow, fast, c.kind, c.skill);
    act(b, fast, slow, 2);
    ASSERT_TRUE(test_support::eventually([&] { return round_of(index) == 2; })) << c.what;
    const Packets seen = received(a);
    received(b);
    auto first = [&](std::int32_t actor) {
      for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].starts_with(frame(actor, 2)) || seen[i].starts_with(frame(actor, 3))) return i;
      }
      return seen.size();
    };
    ASSERT_LT(first(fast), seen.size()) << c.what << testing::PrintToString(seen);
    if (c.slow_first) {
      EXPECT_LT(first(slow), first(fast)) << c.what << testing::PrintToString(seen);
    } else {
      EXPECT_GT(first(slow), first(fast)) << c.what << testing::PrintToString(seen);
    }
  }
}

}  // namespace battle_spells_test
