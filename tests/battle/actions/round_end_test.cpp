// Round end on members built here: the countdown of every timed status with its packets,
// the bonuses taken away with it, 游说之舌's loyalty loss, the panel, the battle-over flag.
// The packets are made with the builders, whose bytes are checked on their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/round_upkeep.h"
#include "battle/fighter_packets.h"
#include "battle/round_resolution.h"
#include "battle/start_packets.h"

// Named: the battle tests are compiled in groups, and the helpers below have names
// other files use.
namespace round_end_test {

using battle_test::payloads;
using Packets = std::vector<std::string>;

Packets operator+(Packets a, const Packets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Packets built(const std::function<void(发送缓冲&)>& build) {
  发送缓冲 b;
  build(b);
  return payloads(b);
}

阵容成员记录 fighter(std::int32_t id, std::int32_t kind) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.存活 = 1;
  m.属性 = {.气血 = 500, .最大气血 = 1000, .法力 = 100, .最大法力 = 400, .速度 = 50, .防御 = 60, .物伤 = 70, .法伤 = 80};
  return m;
}

// The upkeep frame of a member in round R with what happens inside it.
Packets frame(std::int32_t id, std::int32_t round, const Packets& inside) {
  return built([&](发送缓冲& b) { 开始出手(b, id, id, 43, 0, round); }) + inside +
         built([&](发送缓冲& b) { 结束出手(b, id); });
}

// A status of one round ends at the first round end, with its packet; the bonus it gave
// goes, and the panel shows it for a player or a pet.
TEST(RoundEnd, StatusesOfOneRoundEndAtTheFirstRoundEnd) {
  struct Case {
    const char* what;
    std::function<std::int32_t&(战斗状态记录&)> word;
    bool panel;
    std::function<void(战斗属性记录&)> bonus_after;  // what the bonus set becomes
  };
  auto keep = [](战斗属性记录&) {};
  const Case cases[] = {
      {"遗忘", [](战斗状态记录& s) -> std::int32_t& { return s.遗忘; }, false, keep},
      {"中毒", [](战斗状态记录& s) -> std::int32_t& { return s.中毒; }, false, keep},
      {"冰冻", [](战斗状态记录& s) -> std::int32_t& { return s.冰冻; }, false, keep},
      {"昏睡", [](战斗状态记录& s) -> std::int32_t& { return s.昏睡; }, false, keep},
      {"混乱", [](战斗状态记录& s) -> std::int32_t& { return s.混乱; }, false, keep},
      {"金辅助: 物伤 and 法伤 go", [](战斗状态记录& s) -> std::int32_t& { return s.金辅助; }, true,
       [](战斗属性记录& a) { a.物伤 = a.法伤 = 0; }},
      {"木辅助", [](战斗状态记录& s) -> std::int32_t& { return s.木辅助; }, true, keep},
      {"水辅助: 防御 goes", [](战斗状态记录& s) -> std::int32_t& { return s.水辅助; }, true,
       [](战斗属性记录& a) { a.防御 = 0; }},
      {"火辅助: 速度 goes", [](战斗状态记录& s) -> std::int32_t& { return s.火辅助; }, true,
       [](战斗属性记录& a) { a.速度 = 0; }},
      {"土辅助", [](战斗状态记录& s) -> std::int32_t& { return s.土辅助; }, false, keep},
      {"神龙罩", [](战斗状态记录& s) -> std::int32_t& { return s.神龙罩; }, false, keep},
      {"乾坤罩", [](战斗状态记录& s) -> std::int32_t& { return s.乾坤罩; }, false, keep},
      {"如意圈", [](战斗状态记录& s) -> std::int32_t& { return s.如意圈; }, false, keep},
      {"五色光环", [](战斗状态记录& s) -> std::int32_t& { return s.五色光环; }, false, keep},
      {"养精蓄锐", [](战斗状态记录& s) -> std::int32_t& { return s.养精蓄锐; }, false, keep},
      {"金刚圈", [](战斗状态记录& s) -> std::int32_t& { return s.金刚圈; }, false, keep},
      {"嘲讽", [](战斗状态记录& s) -> std::int32_t& { return s.嘲讽; }, false, keep},
      {"魂灯", [](战斗状态记录& s) -> std::int32_t& { return s.魂灯; }, false, keep},
      {"伏虎", [](战斗状态记录& s) -> std::int32_t& { return s.伏虎; }, false, keep},
      {"杀戮", [](战斗状态记录& s) -> std::int32_t& { return s.杀戮; }, false, keep},
      {"薄暮 (level 2): 1165 防御 goes", [](战斗状态记录& s) -> std::int32_t& { return s.薄暮; }, true,
       [](战斗属性记录& a) { a.防御 -= 1165; }},
      {"鬼步 (level 2): 137 防御 goes", [](战斗状态记录& s) -> std::int32_t& { return s.鬼步; }, true,
       [](战斗属性记录& a) { a.防御 -= 137; }},
      {"锋芒 (level 2): 8 armour-break goes, no panel", [](战斗状态记录& s) -> std::int32_t& { return s.锋芒; },
       false, [](战斗属性记录& a) { a.破防加成 -= 8; }},
  };
  for (const Case& c : cases) {
    for (const std::int32_t kind : {k类别玩家, k类别宠物, k类别守护, k类别怪物}) {
      阵容成员记录 m = fighter(1001, kind);
      if (std::string(c.what).starts_with("薄暮")) m.魂器 = "魂器·薄暮";
      if (std::string(c.what).starts_with("鬼步")) m.魂器 = "魂器·鬼步";
      if (std::string(c.what).starts_with("锋芒")) m.魂器 = "魂器·锋芒";
      m.魂器等级 = 2;
      m.附加属性 = {.速度 = 5, .防御 = 2000, .物伤 = 7, .法伤 = 8, .破防加成 = 20};
      c.word(m.状态) = 1;
      发送缓冲 b;
      回合结束检测状态(b, m, 4);
      EXPECT_EQ(c.word(m.状态), 0) << c.what;
      战斗属性记录 bonus = {.速度 = 5, .防御 = 2000, .物伤 = 7, .法伤 = 8, .破防加成 = 20};
      c.bonus_after(bonus);
      EXPECT_EQ(m.附加属性, bonus) << c.what;
      Packets inside = built([&](发送缓冲& e) { 附加战斗状态(e, 1001, m.状态); });
      if (c.panel && kind < k类别守护) inside = inside + built([&](发送缓冲& e) { 附加战斗面板(e, 1001, bonus); });
      EXPECT_EQ(payloads(b), frame(1001, 4, inside)) << c.what << " of kind " << kind;
    }
  }
}

TEST(RoundEnd, CountersAboveOneOnlyCountDown) {
  阵容成员记录 m = fighter(1001, k类别玩家);
  m.状态.中毒 = 3;
  m.状态.金辅助 = 2;
  m.状态.防御中 = 1;   // cleared without a packet
  m.状态.火眼金睛 = 1;  // counts down without a packet
  m.状态.法力护盾 = 3;  // not the round end's to touch
  m.状态.翻转乾坤 = 2;
  m.状态.移花接木 = 4;
  m.附加属性.物伤 = 9;
  发送缓冲 b;
  回合结束检测状态(b, m, 2);
  战斗状态记录 expected;
  expected.中毒 = 2;
  expected.金辅助 = 1;
  expected.法力护盾 = 3;
  expected.翻转乾坤 = 2;
  expected.移花接木 = 4;
  EXPECT_EQ(m.状态, expected);
  EXPECT_EQ(m.附加属性.物伤, 9);
  EXPECT_EQ(payloads(b), frame(1001, 2, {}));
}

// Two panel statuses ending together show one panel, after both status packets.
TEST(RoundEnd, OnePanelForSeveralEndings) {
  阵容成员记录 m = fighter(1002, k类别宠物);
  m.状态.金辅助 = 1;
  m.状态.水辅助 = 1;
  m.附加属性 = {.防御 = 30, .物伤 = 10, .法伤 = 20};
  发送缓冲 b;
  回合结束检测状态(b, m, 3);
  战斗状态记录 mid;
  mid.水辅助 = 1;
  const Packets inside = built([&](发送缓冲& e) {
    附加战斗状态(e, 1002, mid);
    附加战斗状态(e, 1002, 战斗状态记录{});
    附加战斗面板(e, 1002, 战斗属性记录{});
  });
  EXPECT_EQ(payloads(b), frame(1002, 3, inside));
}

TEST(RoundEnd, PersuasionCostsAPetLoyaltyAndMayMakeItLeave) {
  struct Case {
    const char* what;
    std::int32_t kind, loyalty, left, rounds;
    std::int32_t loyalty_after, left_after;
    bool leaves, ends;
  };
  const Case cases[] = {
      {"a pet at 30 drops to 20 and leaves", k类别宠物, 30, 0, 2, 20, 1, true, false},
      {"a pet at 40 drops to 30 and stays", k类别宠物, 40, 0, 2, 30, 0, false, false},
      {"a pet that has left does not leave again", k类别宠物, 30, 1, 2, 20, 1, false, false},
      {"the status ends with its packet", k类别宠物, 40, 0, 1, 30, 0, false, true},
      {"a player keeps its loyalty", k类别玩家, 30, 0, 1, 30, 0, false, true},
      {"a monster as well", k类别怪物, 30, 0, 2, 30, 0, false, false},
  };
  for (const Case& c : cases) {
    阵容成员记录 m = fighter(1002, c.kind);
    m.忠诚 = c.loyalty;
    m.离场 = c.left;
    m.状态.游说之舌 = c.rounds;
    发送缓冲 b;
    回合结束检测状态(b, m, 5);
    EXPECT_EQ(m.忠诚, c.loyalty_after) << c.what;
    EXPECT_EQ(m.离场, c.left_after) << c.what;
    EXPECT_EQ(m.存活, c.leaves ? 0 : 1) << c.what;
    EXPECT_EQ(m.状态.游说之舌, c.rounds - 1) << c.what;
    Packets inside;
    if (c.leaves) {
      inside = built([](发送缓冲& e) {
        开始出手(e, 1002, 1002, 0, 0, 5);
        取消失动画(e, 1002);
        结束出手(e, 1002);
      });
    }
    if (c.ends) inside = inside + built([](发送缓冲& e) { 附加战斗状态(e, 1002, 战斗状态记录{}); });
    EXPECT_EQ(payloads(b), frame(1002, 5, inside)) << c.what;
  }
}

// 颠倒乾坤 ending on a member without a document: it keeps its values; the status goes.
TEST(RoundEnd, TurnaboutEndingOnAMonsterKeepsItsValues) {
  阵容成员记录 m = fighter(10001, k类别怪物);
  m.状态.颠倒乾坤 = 1;
  const 战斗属性记录 before = m.属性;
  发送缓冲 b;
  回合结束检测状态(b, m, 2);
  EXPECT_EQ(m.状态.颠倒乾坤, 0);
  EXPECT_EQ(m.属性, before);
  EXPECT_EQ(payloads(b), frame(10001, 2, built([](发送缓冲& e) { 附加战斗状态(e, 10001, 战斗状态记录{}); })));
}

TEST(RoundEnd, RoundMovesOnAndTheBattleIsOverWhenASideHasNobodyStanding) {
  struct Case {
    const char* what;
    std::vector<阵容成员记录> two;
    std::int32_t over;
  };
  阵容成员记录 down = fighter(10001, k类别怪物);
  down.存活 = 0;
  阵容成员记录 gone = fighter(10002, k类别宠物);
  gone.离场 = 1;
  // Leaves during its own upkeep: it stood when it was counted.
  阵容成员记录 persuaded = fighter(10003, k类别宠物);
  persuaded.忠诚 = 25;
  persuaded.状态.游说之舌 = 3;
  const Case cases[] = {
      {"a monster stands", {down, fighter(10004, k类别怪物)}, 0},
      {"all down or gone", {down, gone}, 1},
      {"the last one leaves during its upkeep", {down, persuaded}, 0},
  };
  for (const Case& c : cases) {
    战斗记录 r;
    r.回合 = 4;
    r.阵营1.加入(fighter(1001, k类别玩家));
    for (const 阵容成员记录& m : c.two) r.阵营2.加入(m);
    战斗动作类 actions;
    发送缓冲 main, a, b, d, e;
    actions.回合初始(r, main, a, b, d, e);
    std::int32_t over = 0;
    发送缓冲 end;
    actions.回合结束(over, end, r);
    EXPECT_EQ(over, c.over) << c.what;
    EXPECT_EQ(r.回合, 5) << c.what;
    EXPECT_EQ(r.阵营2.size(), c.two.size()) << c.what;
    // Every member's frame carries the new round, the fallen and departed too.
    Packets frames;
    for (const 阵容成员记录& m : r.阵营1) frames = frames + frame(m.成员ID, 5, {});
    for (const 阵容成员记录& m : c.two) {
      Packets inside;
      if (m.成员ID == 10003) {
        inside = built([](发送缓冲& x) {
          开始出手(x, 10003, 10003, 0, 0, 5);
          取消失动画(x, 10003);
          结束出手(x, 10003);
        });
      }
      frames = frames + frame(m.成员ID, 5, inside);
    }
    EXPECT_EQ(payloads(end), frames) << c.what;
  }
  // A side 1 with nobody standing ends it as well.
  战斗记录 r;
  r.回合 = 1;
  阵容成员记录 fled = fighter(1001, k类别玩家);
  fled.离场 = 1;
  r.阵营1.加入(fled);
  r.阵营2.加入(fighter(10001, k类别怪物));
  战斗动作类 actions;
  发送缓冲 main, a, b, d, e, end;
  actions.回合初始(r, main, a, b, d, e);
  std::int32_t over = 0;
  actions.回合结束(over, end, r);
  EXPECT_EQ(over, 1);
}

}  // namespace round_end_test
