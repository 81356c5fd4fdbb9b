// Round start on sides built here, with scripted draws: each member's upkeep frames in the
// common part, the target previews and reserve entries in the side buffers, and what the
// upkeep leaves in the members. The packets are made with the builders, whose bytes
// round_packets_test checks one by one; here the order and the values count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/round_upkeep.h"
#include "battle/actions/shields.h"
#include "battle/fighter_packets.h"
#include "battle/round_resolution.h"
#include "battle/start_packets.h"
#include "console/damage_settings.h"
#include "core/console_model.h"
#include "core/random.h"
#include "support/sample_data.h"

// Named: the battle tests are compiled in groups, and the helpers below have names
// other files use.
namespace round_start_test {

using battle_test::payloads;
using Packets = std::vector<std::string>;

constexpr std::int32_t kSure = 1;       // a draw every chance above 0 passes
constexpr std::int32_t kNever = 10000;  // a draw only a chance of 100 passes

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
  m.名字 = "斗" + std::to_string(id);
  m.类别 = kind;
  m.存活 = 1;
  m.倒地消失 = kind == k类别玩家 ? 0 : 1;
  m.属性 = {.气血 = 500, .最大气血 = 1000, .法力 = 100, .最大法力 = 400};
  m.目标ID = 10001;
  m.动作类型 = 2;
  return m;
}

// A member's upkeep in the common part: what comes before its frame (the soul artefacts),
// the frame opened, what happens between the two openings (the star gods' shout,
// regeneration) and after them (poison, rage), the bar, the frame closed twice.
Packets upkeep(const 阵容成员记录& after, std::int32_t round, const Packets& before = {}, const Packets& between = {},
               const Packets& later = {}) {
  const std::int32_t id = after.成员ID;
  const Packets open = built([&](发送缓冲& b) { 开始出手(b, id, id, 0, 0, round); });
  const Packets close = built([&](发送缓冲& b) { 结束出手(b, id); });
  const Packets bar =
      built([&](发送缓冲& b) { 更新血蓝条(b, after, after.属性.气血, after.属性.法力, after.属性.怒气); });
  return before + open + between + open + later + bar + close + close;
}
Packets empty_frame(std::int32_t id, std::int32_t round) {
  return built([&](发送缓冲& b) {
    开始出手(b, id, id, 0, 0, round);
    结束出手(b, id);
  });
}

// One round start over the sides given.
struct Started {
  战斗动作类 actions;
  发送缓冲 main, pre1, pre2, post1, post2;

  Started(std::initializer_list<阵容成员记录> one, std::initializer_list<阵容成员记录> two, std::int32_t round = 1,
          const char* kind = "切磋") {
    战斗记录 r;
    r.回合 = round;
    r.类型 = kind;
    for (const 阵容成员记录& m : one) r.阵营1.加入(m);
    for (const 阵容成员记录& m : two) r.阵营2.加入(m);
    actions.回合初始(r, main, pre1, pre2, post1, post2);
  }
  // The record as round start left it, to start another round from.
  explicit Started(战斗记录 r) { actions.回合初始(r, main, pre1, pre2, post1, post2); }
  const 阵容成员记录& at(int side, std::size_t i) const { return actions.记录().阵营(side)[i]; }
};

class RoundStart : public testing::Test {
 protected:
  void TearDown() override {
    core::random::reset();
    core::ConsoleModel::instance().set_check(k开局火眼开关, false);
    core::ConsoleModel::instance().set_setting(k木系障碍减血系数, k木系障碍减血默认);
    test_support::unload_table("怪物出手配置");
  }
};

TEST_F(RoundStart, SoulArtefactsRollOnlyWhileTheirWordIsDown) {
  阵容成员记录 dusk = fighter(1001, k类别玩家);
  dusk.魂器 = "魂器·薄暮";
  dusk.魂器等级 = 2;
  dusk.几率.出魂器 = 30;
  dusk.附加属性.防御 = 10;
  阵容成员记录 edge = fighter(10001, k类别怪物);
  edge.魂器 = "魂器·锋芒";
  edge.魂器等级 = 3;
  edge.几率.出魂器 = 30;
  core::random::script({kSure, kSure});
  Started s({dusk}, {edge});
  EXPECT_EQ(core::random::script_left(), 0u);

  const 阵容成员记录& d = s.at(1, 0);
  EXPECT_EQ(d.状态.薄暮, 5);
  EXPECT_EQ(d.附加属性.防御, 10 + 1165);  // 583 × 2 − 1
  const 阵容成员记录& e = s.at(2, 0);
  EXPECT_EQ(e.状态.锋芒, 2);
  EXPECT_EQ(e.附加属性.破防加成, 12);  // 4 × 3, and no panel
  const Packets dusk_shown = built([&](发送缓冲& b) {
    天书文本动画(b, 1001, "薄暮");
    附加战斗状态(b, 1001, d.状态, "魂器·薄暮");
    附加战斗面板(b, 1001, d.附加属性);
  });
  const Packets edge_shown = built([&](发送缓冲& b) {
    天书文本动画(b, 10001, "锋芒");
    附加战斗状态(b, 10001, e.状态, "魂器·锋芒");
  });
  EXPECT_EQ(payloads(s.main), upkeep(d, 1, dusk_shown) + upkeep(e, 1, edge_shown));

  // A roll that fails shows nothing; while the word runs there is no roll at all.
  core::random::script({kNever});
  Started failed({dusk}, {});
  EXPECT_EQ(failed.at(1, 0).状态.薄暮, 0);
  core::random::script({kSure});
  Started running(s.actions.记录());
  EXPECT_EQ(core::random::script_left(), 1u);
  EXPECT_EQ(running.at(1, 0).附加属性.防御, 10 + 1165);
  EXPECT_EQ(running.at(2, 0).附加属性.破防加成, 12);
}

TEST_F(RoundStart, PreviewsDefenceMarksAndTheFramesOfTheFallen) {
  阵容成员记录 player = fighter(1001, k类别玩家);
  player.动作类型 = 15;  // a capture: shown and kept as 9
  阵容成员记录 pet = fighter(1002, k类别宠物);
  pet.动作类型 = 1;  // defends
  阵容成员记录 guardian = fighter(1003, k类别守护);
  阵容成员记录 fallen = fighter(10001, k类别怪物);
  fallen.存活 = 0;
  fallen.属性.气血 = 0;
  阵容成员记录 enemy_pet = fighter(10002, k类别宠物);
  Started s({player, pet, guardian}, {fallen, enemy_pet});

  EXPECT_EQ(s.at(1, 0).动作类型, 9);
  EXPECT_EQ(s.at(1, 1).状态.防御中, 1);
  阵容成员记录 shown_player = player, shown_pet = pet, shown_enemy = enemy_pet;
  EXPECT_EQ(payloads(s.pre1), built([&](发送缓冲& b) {
              选择目标动画(b, shown_player);
              选择目标动画(b, shown_pet);
            }));  // no guardian
  EXPECT_EQ(payloads(s.pre2), built([&](发送缓冲& b) { 选择目标动画(b, shown_enemy); }));
  // The frames of the defender and of the fallen monster close the common part.
  const Packets members = upkeep(s.at(1, 0), 1, {}) + upkeep(s.at(1, 1), 1, {}) + upkeep(s.at(1, 2), 1, {}) +
                          upkeep(s.at(2, 0), 1, {}) + upkeep(s.at(2, 1), 1, {});
  EXPECT_EQ(payloads(s.main), members + empty_frame(1002, 1) + empty_frame(10001, 1));
  EXPECT_TRUE(s.post1.取长度() == 0 && s.post2.取长度() == 0);
}

TEST_F(RoundStart, RageGrowsToAHundred) {
  struct Case {
    std::int32_t rage, after;
    bool shown;
  };
  const Case cases[] = {{60, 80, true}, {90, 100, false}, {80, 100, false}, {0, 0, false}};
  for (const Case& c : cases) {
    阵容成员记录 pet = fighter(1002, k类别宠物);
    pet.属性.怒气 = c.rage;
    Started s({pet}, {});
    const 阵容成员记录& after = s.at(1, 0);
    EXPECT_EQ(after.属性.怒气, c.after) << c.rage;
    const Packets text = c.shown ? built([](发送缓冲& b) { 天书文本动画(b, 1002, "怒气增加"); }) : Packets{};
    EXPECT_EQ(payloads(s.main), upkeep(after, 1, {}, {}, text)) << c.rage;
  }
}

TEST_F(RoundStart, Regeneration) {
  struct Case {
    const char* what;
    std::int32_t hp, alive, left, pool;
    std::int32_t hp_after, alive_after, pool_after, regen_after;
    std::int32_t healed;  // 0: nothing shown
    bool stands_up;
  };
  const Case cases[] = {
      {"at full 气血 nothing shows, the pool still shrinks", 1000, 1, 0, 100, 1000, 1, 70, 3, 0, false},
      {"capped at what is missing", 900, 1, 0, 1000, 1000, 1, 700, 3, 100, false},
      {"a fallen member is healed and stands up; the regeneration ends", 0, 0, 0, 1000, 700, 1, 700, 0, 700, true},
      {"a departed member is healed but stays out", 0, 0, 1, 1000, 700, 0, 700, 3, 700, false},
  };
  for (const Case& c : cases) {
    阵容成员记录 m = fighter(10001, k类别怪物);
    m.属性.气血 = c.hp;
    m.存活 = c.alive;
    m.离场 = c.left;
    m.属性.回复量 = c.pool;
    m.状态.木辅助 = 3;
    Started s({fighter(1001, k类别玩家)}, {m});
    const 阵容成员记录& after = s.at(2, 0);
    EXPECT_EQ(after.属性.气血, c.hp_after) << c.what;
    EXPECT_EQ(after.存活, c.alive_after) << c.what;
    EXPECT_EQ(after.属性.回复量, c.pool_after) << c.what;
    EXPECT_EQ(after.状态.木辅助, c.regen_after) << c.what;
    Packets between;
    if (c.healed != 0) {
      阵容成员记录 shown = after;
      between = built([&](发送缓冲& b) {
        取加血动画(b, 10001, 10001, c.healed);
        更新血蓝条(b, shown, c.hp_after);
        if (c.stands_up) {
          取复活动画(b, 10001);
          附加战斗状态(b, 10001, shown.状态);
        }
      });
    }
    const Packets deferred = c.alive == 0 ? empty_frame(10001, 1) : Packets{};
    const Packets main = payloads(s.main);
    const Packets own(main.begin() + 5, main.end());  // after the player's upkeep
    EXPECT_EQ(own, upkeep(after, 1, {}, between) + deferred) << c.what;
  }
}

TEST_F(RoundStart, PoisonFellsRevivesOnceAndVanishes) {
  // Side 1's poison keeps 70 % of its pool: 100 deals 70, exactly what is left.
  阵容成员记录 m = fighter(1002, k类别宠物);
  m.属性.气血 = 70;
  m.属性.中毒量 = 100;
  m.状态.中毒 = 3;
  m.几率.复活几率 = 100;
  m.几率.复活次数 = 1;
  core::random::script({kNever});
  Started first({m}, {});
  const 阵容成员记录& up = first.at(1, 0);
  EXPECT_EQ(up.存活, 1);
  EXPECT_EQ(up.属性.气血, 1000);
  EXPECT_EQ(up.属性.法力, 400);
  EXPECT_EQ(up.几率.复活次数, 0);
  EXPECT_EQ(up.属性.中毒量, 70);
  阵容成员记录 felled = up;
  felled.属性.气血 = 0;
  const Packets fall_and_rise = built([&](发送缓冲& b) {
    取掉血动画(b, 1002, 1002, 70);
    取倒地动画(b, 1002);
    更新血蓝条(b, felled, 0);
    战斗喊话(b, 1002, k复活喊话);
    取复活动画(b, 1002);
    更新血蓝条(b, felled, 1000, 400);
  });
  EXPECT_EQ(payloads(first.main), upkeep(up, 1, {}, {}, fall_and_rise));

  // The next time it falls it stays down and, a pet, leaves the field.
  战斗记录 again = first.actions.记录();
  again.阵营1[0].属性.气血 = 49;
  core::random::script({kNever});
  Started second(again);
  const 阵容成员记录& down = second.at(1, 0);
  EXPECT_EQ(down.存活, 0);
  EXPECT_EQ(down.离场, 1);
  EXPECT_EQ(down.属性.气血, 0);
  EXPECT_EQ(down.几率.复活次数, 0);
  const Packets fall_and_go = built([&](发送缓冲& b) {
    取掉血动画(b, 1002, 1002, 49);
    取倒地动画(b, 1002);
    更新血蓝条(b, down, 0);
    取消失动画(b, 1002);
  });
  EXPECT_EQ(payloads(second.main), upkeep(down, 1, {}, {}, fall_and_go));

  // A fallen member's pool still shrinks, and nothing shows.
  Started third(second.actions.记录());
  EXPECT_EQ(third.at(1, 0).属性.中毒量, 34);
  EXPECT_EQ(payloads(third.main), upkeep(third.at(1, 0), 1) + empty_frame(1002, 1));
}

// Side 2's poison follows the operator's factor, read at each round start.
TEST_F(RoundStart, SideTwoPoisonFollowsTheSetting) {
  struct Case {
    const char* text;
    std::int32_t hp, pool;  // 500 less the pool × the factor, truncated; the pool likewise
  };
  const Case cases[] = {{"0.5", 450, 50}, {"0.476075", 452, 47}, {"0.25abc", 475, 25}, {"abc", 500, 0}, {"", 500, 0}};
  for (const Case& c : cases) {
    core::ConsoleModel::instance().set_setting(k木系障碍减血系数, console::coefficient_from_text(c.text));
    阵容成员记录 m = fighter(10001, k类别怪物);
    m.属性.中毒量 = 100;
    m.状态.中毒 = 2;
    Started s({fighter(1001, k类别玩家)}, {m});
    EXPECT_EQ(s.at(2, 0).属性.气血, c.hp) << c.text;
    EXPECT_EQ(s.at(2, 0).属性.中毒量, c.pool) << c.text;
  }
}

TEST_F(RoundStart, StarGodsShoutByRound) {
  ASSERT_TRUE(test_support::load_sample_table("怪物出手配置"));  // rounds 1, 2 and 4 order 1, 2, 3
  struct Case {
    std::int32_t round;
    const char* name;
    std::int32_t tao;
    const char* shout;  // empty: none
  };
  const Case cases[] = {
      {1, "子鼠", 7200, "#Y子鼠#n:集火攻击！"},
      {2, "子鼠", 7200, "#Y子鼠#n:集火障碍！\r\n本神道行:#R20#n年！"},
      {2, "丑牛", 7300, "#Y丑牛#n:集火障碍！\r\n本神道行:#R20.27777777778#n年！"},
      {3, "子鼠", 7200, ""},
      {4, "子鼠", 7200, "#Y子鼠#n:集火拉状态！"},
      {1, "星神卫", 0, "得令！"},
      {2, "星神卫", 0, "得令！"},
      {3, "星神卫", 0, ""},
      {4, "星神卫", 0, "得令！"},
  };
  for (const Case& c : cases) {
    发送缓冲 b;
    星神战斗喊话(b, 10001, c.round, c.name, c.tao);
    const Packets expected = *c.shout ? built([&](发送缓冲& e) { 战斗喊话(e, 10001, c.shout); }) : Packets{};
    EXPECT_EQ(payloads(b), expected) << c.round << " " << c.name;
  }

  // In the round: side 2 only, right after the first opening of the frame; in a
  // "十二星神" battle only.
  阵容成员记录 god = fighter(10001, k类别怪物);
  god.名字 = "子鼠";
  for (const char* kind : {"十二星神", "切磋"}) {
    Started s({fighter(1001, k类别玩家)}, {god}, 1, kind);
    const Packets shout = kind == std::string("切磋") ? Packets{}
                                                      : built([](发送缓冲& b) { 战斗喊话(b, 10001, "#Y子鼠#n:集火攻击！"); });
    EXPECT_EQ(payloads(s.main), upkeep(s.at(1, 0), 1, {}) + upkeep(s.at(2, 0), 1, {}, shout)) << kind;
  }
}

// The operator's 火眼 shows both sides' 气血 once, in round 1, in side 2's first upkeep.
TEST_F(RoundStart, FireEyeOnceInTheFirstRound) {
  core::ConsoleModel::instance().set_check(k开局火眼开关, true);
  for (const std::int32_t round : {1, 2}) {
    Started s({fighter(1001, k类别玩家)}, {fighter(10001, k类别怪物), fighter(10002, k类别怪物)}, round);
    Packets reveal;
    if (round == 1) {
      reveal = built([&](发送缓冲& b) {
        火眼测试(b, s.actions.记录().阵营2);
        火眼测试(b, s.actions.记录().阵营1);
      });
    }
    const std::int32_t id = 10001;
    const Packets open = built([&](发送缓冲& b) { 开始出手(b, id, id, 0, 0, round); });
    const Packets close = built([&](发送缓冲& b) { 结束出手(b, id); });
    const 阵容成员记录& first = s.at(2, 0);
    const Packets bar = built([&](发送缓冲& b) { 更新血蓝条(b, first, first.属性.气血, first.属性.法力); });
    EXPECT_EQ(payloads(s.main),
              upkeep(s.at(1, 0), round, {}) + open + open + bar + reveal + close + close + upkeep(s.at(2, 1), round, {}))
        << round;
  }
}

}  // namespace round_start_test
