// Cultivation, bandit and bounty wins for players in the game on the sample world. The
// sample's "日常怪物奖励" pays 修行 3 and 除暴 2 coins per level² and multiplier, so the
// coins show the multiplier a round was paid with (every character is level 10).
#include "battle/settlement/daily_rounds.h"

#include <string>
#include <vector>

#include "net/panel_update.h"
#include "daily_pay.h"

namespace {

using battle_test::kTown;
using battle_test::Packets;
using battle_test::payloads;
using battle_test::tip;

constexpr const char* kBandit = R"({"100001":{"地图":1000,"ID":100001,"名字":"山贼"}})";
constexpr const char* kBanditTask = R"({"为民除暴":{"名字":"为民除暴","对话":100001,"min":1,"max":10}})";

std::string double_points_field(std::int32_t character, std::int32_t points) {
  发送缓冲 b;
  更新角色面板包_整数型(b, character, "00BF02", points);
  return payloads(b).at(0);
}

class DailyRounds : public battle_test::DailyPay {
 protected:
  static bool holds(int character, const char* task) { return cached(character, "任务").has(task); }
};

// A member with 30 rounds today is told and loses the task; the others count the round
// and are paid the rounds done before it (the day's first pays nothing that scales). A
// team member who did not stand on the winning side is not touched. The next round is
// handed out after the pay: each title names the round after the one just counted.
TEST_F(DailyRounds, CultivationCountsThePaidMembersUpToThirty) {
  auto clients = team(4, kTown,
                      {R"("等级":10,"修行任务":2)", R"("等级":10,"修行任务":30)", R"("等级":10)",
                       R"("等级":10,"修行任务":5)"});
  for (int n = 0; n < 4; ++n) cache(id(n), "任务", R"({"修行":{"名字":"修行","min":1}})");
  logic([&] { 战斗结算_修行任务(connection(0), std::vector<std::int32_t>{id(0), id(1), id(2)}); });

  EXPECT_EQ(field(id(0), "修行任务"), 3);
  EXPECT_EQ(field(id(0), "修行活跃度"), 3);
  EXPECT_EQ(field(id(0), "游戏币"), 100 * 3 * 2);
  EXPECT_EQ(cached(id(0), "任务").object("修行").integer("min"), 4);

  EXPECT_EQ(field(id(1), "修行任务"), 30);
  EXPECT_EQ(field(id(1), "游戏币"), 0);
  EXPECT_FALSE(holds(id(1), "修行"));
  EXPECT_TRUE(has(received(*clients[1]), tip("#Y你今日已经完成修行任务")));

  // The day's first win: counted once.
  EXPECT_EQ(field(id(2), "修行任务"), 1);
  EXPECT_EQ(field(id(2), "修行活跃度"), 1);
  EXPECT_EQ(field(id(2), "游戏币"), 0);
  EXPECT_EQ(cached(id(2), "任务").object("修行").integer("min"), 2);

  EXPECT_EQ(field(id(3), "修行任务"), 5);
  EXPECT_EQ(field(id(3), "修行活跃度"), 0);
}

// The double point doubles the multiplier n: it is spent (and the rest shown) only when
// the switch is on, more than one is left and there is something to double.
TEST_F(DailyRounds, ABanditRoundCountsAndWeighsTheDoublePoint) {
  const struct {
    const char* name;
    std::int32_t done;
    std::int32_t on;
    std::int32_t points;
    std::int32_t left;
    std::int32_t multiplier;
  } rows[] = {
      {"first round", 0, 1, 5, 5, 0},
      {"third round, double", 2, 1, 5, 4, 4},
      {"third round, one point", 2, 1, 1, 1, 2},
      {"third round, switch off", 2, 0, 5, 5, 2},
      {"tenth round, two points", 9, 1, 2, 1, 18},
  };
  auto& client = *team(1, kTown, {R"("等级":10)"})[0];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    character(id(0), R"("等级":10,"除暴任务":)" + std::to_string(r.done) + R"(,"双倍开关":)" + std::to_string(r.on) +
                         R"(,"双倍点":)" + std::to_string(r.points));
    cache(id(0), "任务", kBanditTask);
    test_support::lay_monsters(kBandit);
    received(client);
    logic([&] { 战斗结算_为民除暴(connection(0), std::vector<std::int32_t>{id(0)}); });
    EXPECT_EQ(field(id(0), "除暴任务"), r.done + 1);
    EXPECT_EQ(field(id(0), "除暴活跃度"), r.done + 1);
    EXPECT_EQ(field(id(0), "双倍点"), r.left);
    EXPECT_EQ(field(id(0), "游戏币"), 100 * 2 * r.multiplier);
    EXPECT_EQ(has(received(client), double_points_field(id(0), r.left)), r.left != r.points);
    EXPECT_FALSE(monster(100001));
  }
}

// At ten rounds the bandit still leaves the world, the task goes and nothing is paid.
TEST_F(DailyRounds, ABanditAtTheCapIsRemovedWithTheTask) {
  auto& client = *team(1, kTown, {R"("等级":10,"除暴任务":10)"})[0];
  cache(id(0), "任务", kBanditTask);
  test_support::lay_monsters(kBandit);
  received(client);
  logic([&] { 战斗结算_为民除暴(connection(0), std::vector<std::int32_t>{id(0)}); });
  EXPECT_FALSE(monster(100001));
  EXPECT_FALSE(holds(id(0), "为民除暴"));
  EXPECT_EQ(field(id(0), "除暴任务"), 10);
  EXPECT_EQ(field(id(0), "游戏币"), 0);
  EXPECT_TRUE(has(received(client), "F0 71 00 01 " + battle_test::gbk_text("为民除暴")));
}

// A team: each paid member's round counts on its own count; the member at the cap loses
// the task, and the bandit they fought is gone.
TEST_F(DailyRounds, ABanditTeamCountsEachPaidMember) {
  team(3, kTown, {R"("等级":10,"除暴任务":1)", R"("等级":10,"除暴任务":10)", R"("等级":10,"除暴任务":4)"});
  for (int n = 0; n < 3; ++n) cache(id(n), "任务", kBanditTask);
  test_support::lay_monsters(kBandit);
  logic([&] { 战斗结算_为民除暴(connection(0), std::vector<std::int32_t>{id(0), id(1), id(2)}); });
  EXPECT_FALSE(monster(100001));
  EXPECT_EQ(field(id(0), "除暴任务"), 2);
  EXPECT_EQ(field(id(0), "游戏币"), 100 * 2 * 1);
  EXPECT_TRUE(holds(id(0), "为民除暴"));
  EXPECT_EQ(field(id(1), "除暴任务"), 10);
  EXPECT_FALSE(holds(id(1), "为民除暴"));
  EXPECT_EQ(field(id(2), "除暴任务"), 5);
  EXPECT_EQ(field(id(2), "游戏币"), 100 * 2 * 4);
}

// The won bounty points the held task at 仙界神捕; a player who no longer holds it is not
// given one.
TEST_F(DailyRounds, ABountyWinSendsThePlayerBackForTheReward) {
  auto& client = *team(1, kTown, {R"("等级":10)"})[0];
  cache(id(0), "任务", R"({"悬赏任务":{"名字":"悬赏任务","对话":100002,"按钮":"【悬赏】铲除叛逆","min":1}})");
  received(client);
  logic([&] { 更新_悬赏任务(connection(0)); });
  const 配置表 task = cached(id(0), "任务").object("悬赏任务");
  EXPECT_EQ(task.text("介绍"), "已铲除#R无名小镇#n逃离的叛逆，回去找#P仙界神捕#P领取犒赏吧。");
  EXPECT_EQ(task.text("窗口"), "找#P仙界神捕|无名小镇(76,54)|M=【悬赏】领取奖励#P领赏");
  EXPECT_EQ(task.integer("对话"), 15829);
  EXPECT_EQ(task.text("按钮"), "【悬赏】领取奖励");
  EXPECT_EQ(task.integer("min"), 1);
  EXPECT_EQ(index_of(received(client), "F0 71 00 01 " + battle_test::gbk_text("悬赏任务")), 0u);

  cache(id(0), "任务", "{}");
  logic([&] { 更新_悬赏任务(connection(0)); });
  EXPECT_FALSE(holds(id(0), "悬赏任务"));
  EXPECT_TRUE(received(client).empty());
}

// Over the socket: the leader reports a won cultivation round; the members who fought
// are counted, the one who stayed out of the fight is not.
TEST_F(DailyRounds, AWonCultivationFightCountsItsFighters) {
  auto clients = team(3, kTown, {R"("等级":10,"修行任务":1)", R"("等级":10,"修行任务":1)", R"("等级":10,"修行任务":1)"});
  阵容成员记录 fallen = battle_test::monster(1);
  fallen.存活 = 0;
  logic([&] {
    ASSERT_GT(battle_test::register_battle(battle_test::side({battle_test::player(connection(0), id(0)),
                                                              battle_test::player(connection(1), id(1))}),
                                           battle_test::side({fallen}), "【修行】青龙"),
              0);
  });
  for (auto* c : clients) received(*c);
  ASSERT_TRUE(clients[0]->send_packet_hex("22 04"));
  received(*clients[0]);
  EXPECT_EQ(field(id(0), "修行任务"), 2);
  EXPECT_EQ(field(id(1), "修行任务"), 2);
  EXPECT_EQ(field(id(2), "修行任务"), 1);
}

}  // namespace
