// Won demon-hunting rounds for teams in the game on the sample world. The sample's
// "日常怪物奖励" pays "刷道" 4 coins per level² and multiplier (monsters × tier), so the
// coins show the multiplier; every character is level 10.
#include "battle/settlement/demon_hunting.h"

#include <string>
#include <vector>

#include "core/random.h"
#include "core/time_helpers.h"
#include "daily_pay.h"
#include "world/dialog_packets.h"

namespace {

using battle_test::kTown;
using battle_test::Packets;
using battle_test::payloads;
using battle_test::tip;

constexpr const char* kFumoWindow = "将情况报告给#P陆压真人|轩辕庙(62,44)|M=【刷道】一阶伏魔|$0#P";

std::string auto_path(const std::string& window, const std::string& task) {
  发送缓冲 b;
  取自动寻路(b, window, task);
  return payloads(b).at(0);
}

// The leader's task of the kind at round `round`, as the giver left it.
std::string leader_task(const std::string& kind, int round) {
  return R"({")" + kind + R"(":{"名字":")" + kind + R"(","类型":")" + kind + R"(","min":)" + std::to_string(round) +
         R"(,"max":10,"对话":16990,"按钮":"【刷道】降服","任务时间":1}})";
}

class DemonHunting : public battle_test::DailyPay {
 protected:
  void set_monsters(int n, std::int32_t count) {
    logic([&] { 客户表().置怪物数量(connection(n), count); });
  }
  std::vector<std::int32_t> ids(int n) {
    std::vector<std::int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(id(i));
    return v;
  }
};

TEST(DemonHuntingGivers, TheAutomaticTableDiffersOnlyInTheLastKindsOption) {
  for (const char* kind : {"降妖", "伏魔", "飞仙", "二阶降妖", "二阶伏魔", "二阶飞仙"}) {
    SCOPED_TRACE(kind);
    const auto hand = 取刷道信息(kind);
    const auto automatic = 取刷道信息1(kind);
    ASSERT_TRUE(hand && automatic);
    EXPECT_EQ(automatic->按钮, std::string(kind) == "二阶飞仙" ? "自动刷道" : hand->按钮);
    EXPECT_EQ(automatic->NPC, hand->NPC);
    EXPECT_EQ(automatic->系数, hand->系数);
  }
  EXPECT_FALSE(取刷道信息("三阶降妖"));
  EXPECT_FALSE(取刷道信息1(""));
}

// Every member present is given the leader's task pointed back at the giver (round kept,
// time now, the fight's option gone); only the leader is walked there. Each is paid: 2
// points, the activity, and the reward scaled by monsters × tier (伏魔: 2); a count of 0
// pays as one monster. A member who did not fight keeps his task and is paid nothing.
TEST_F(DemonHunting, AWonRoundSendsTheTeamBackAndPaysEachMember) {
  const struct {
    std::int32_t monsters;
    std::int32_t multiplier;
  } rows[] = {{7, 14}, {0, 2}};
  auto clients = team(4, kTown, {R"("等级":10)", R"("等级":10)", R"("等级":10)", R"("等级":10)"});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.monsters);
    for (int n = 0; n < 4; ++n) {
      character(id(n), R"("等级":10,"刷道积分":3,"刷道活跃度":1)");
      cache(id(n), "任务", n == 0 ? leader_task("伏魔", 4) : R"({"伏魔":{"名字":"伏魔","min":3}})");
      cache(id(n), "背包", "{}");
    }
    set_monsters(0, r.monsters);
    for (auto* c : clients) received(*c);
    logic([&] { 刷道任务_更新刷道(connection(0), "伏魔", 0, ids(3)); });

    for (int n = 0; n < 3; ++n) {
      SCOPED_TRACE(n);
      const 配置表 task = cached(id(n), "任务").object("伏魔");
      EXPECT_EQ(task.integer("min"), 4);
      EXPECT_EQ(task.text("类型"), "伏魔");
      EXPECT_EQ(task.integer("对话"), 16468);
      EXPECT_EQ(task.integer("任务时间"), 取时间戳());
      EXPECT_FALSE(task.has("按钮"));
      EXPECT_EQ(task.text("窗口"), kFumoWindow);
      EXPECT_EQ(task.text("介绍"),
                "任务完成：回去找#P 陆压真人|轩辕庙(62,44)|M=禀报情况|$0#P。领取任务15分钟后未完成将会失败，当前剩余#R15分钟#"
                "n。本任务队员离队、暂离、换线、下线或转移队长时会消失，任务轮次不会清除。");
      EXPECT_EQ(field(id(n), "刷道积分"), 5);
      EXPECT_EQ(field(id(n), "刷道活跃度"), 2);
      EXPECT_EQ(field(id(n), "游戏币"), 100 * 4 * r.multiplier);
      EXPECT_EQ(has(received(*clients[static_cast<std::size_t>(n)]), auto_path(kFumoWindow, "伏魔")), n == 0);
    }
    EXPECT_EQ(cached(id(3), "任务").object("伏魔").integer("min"), 3);
    EXPECT_EQ(field(id(3), "刷道积分"), 3);
    EXPECT_EQ(field(id(3), "游戏币"), 0);
  }
}

// 道法 of level × 3 goes to the treasure in slot 9 for a 紫气鸿蒙 point; the points and
// counters stored afterwards keep the point spent.
TEST_F(DemonHunting, TheTreasureGainsThreeDaoPerLevel) {
  team(2, kTown, {R"("等级":10,"紫气鸿蒙开关":1,"紫气鸿蒙":5)", R"("等级":10)"});
  cache(id(0), "任务", leader_task("降妖", 2));
  cache(id(0), "背包", R"({"9":{"0":{"1":"镇岳印","31":3,"25":0,"55":100000,"203":1,"206":8192}}})");
  core::random::script({1});
  logic([&] { 刷道任务_更新刷道(connection(0), "降妖", 0, ids(2)); });
  EXPECT_EQ(cached(id(0), "背包").integer("//9.0.25"), 10 * 3 + 1);
  EXPECT_EQ(field(id(0), "紫气鸿蒙"), 4);
  EXPECT_EQ(field(id(0), "刷道积分"), 2);
}

// On round 10 the run's time (now − 初始效率) becomes the kind's best when it is better
// or none is held; other rounds leave it.
TEST_F(DemonHunting, TheTenthRoundKeepsTheBestTime) {
  const struct {
    std::int32_t round;
    std::int32_t held;
    std::int32_t kept;
  } rows[] = {{10, 700, 600}, {10, 500, 500}, {10, 0, 600}, {9, 700, 700}, {9, 0, 0}};
  team(2, kTown, {R"("等级":10)", R"("等级":10)"});
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.round) + "/" + std::to_string(r.held));
    for (int n = 0; n < 2; ++n) {
      character(id(n), R"("等级":10,"初始效率":)" + std::to_string(取时间戳() - 600) + R"(,"降妖效率":)" +
                           std::to_string(r.held));
    }
    cache(id(0), "任务", leader_task("降妖", r.round));
    logic([&] { 刷道任务_更新刷道(connection(0), "降妖", 0, ids(2)); });
    EXPECT_EQ(field(id(0), "降妖效率"), r.kept);
    EXPECT_EQ(field(id(1), "降妖效率"), r.kept);
  }
}

// Only the leader's report settles: a member's changes nothing (and is told off when he
// is away), a player in no team is told so, and a kind no giver has settles nothing.
TEST_F(DemonHunting, ReportsThatSettleNothing) {
  auto clients = team(2, kTown, {R"("等级":10)", R"("等级":10)"});
  cache(id(0), "任务", leader_task("降妖", 3));
  const std::string tasks = cached(id(0), "任务").dump();
  for (auto* c : clients) received(*c);

  logic([&] { 刷道任务_更新刷道(connection(1), "降妖", 0, ids(2)); });
  EXPECT_TRUE(received(*clients[1]).empty());
  logic([&] { 队伍表().暂离队伍(connection(1)); });
  received(*clients[0]);
  received(*clients[1]);
  logic([&] { 刷道任务_更新刷道(connection(1), "降妖", 0, ids(2)); });
  EXPECT_TRUE(has(received(*clients[1]), tip("组队暂离做什么任务！")));

  cache(id(0), "任务", leader_task("三阶降妖", 3));
  logic([&] { 刷道任务_更新刷道(connection(0), "三阶降妖", 0, ids(1)); });
  EXPECT_EQ(cached(id(0), "任务").object("三阶降妖").integer("对话"), 16990);
  EXPECT_EQ(field(id(0), "刷道积分"), 0);

  logic([&] {
    队伍表().解散队伍(队伍表().角色取队伍(id(0)));
    客户表().置状态(connection(0), 状态记录{});
  });
  received(*clients[0]);
  logic([&] { 刷道任务_更新刷道(connection(0), "降妖", 0, ids(1)); });
  EXPECT_TRUE(has(received(*clients[0]), tip("未组队")));
  EXPECT_EQ(field(id(0), "刷道积分"), 0);
  EXPECT_EQ(field(id(1), "刷道积分"), 0);
}

// The automatic round rewrites and pays as the walked one does, but walks no one: the
// leader goes straight on to the next fight.
TEST_F(DemonHunting, TheAutomaticRoundWalksNoOne) {
  auto clients = team(2, kTown, {R"("等级":10,"自道":1)", R"("等级":10)"});
  cache(id(0), "任务", leader_task("二阶飞仙", 5));
  cache(id(1), "任务", "{}");
  set_monsters(0, 3);
  for (auto* c : clients) received(*c);
  logic([&] { 刷道任务_更新刷道1(connection(0), "二阶飞仙", 0, ids(2)); });
  const std::string window = "将情况报告给#P清微真人|无名小镇(88,74)|M=【刷道】二阶飞仙|$0#P";
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(cached(id(n), "任务").object("二阶飞仙").text("窗口"), window);
    EXPECT_EQ(cached(id(n), "任务").object("二阶飞仙").integer("对话"), 15828);
    EXPECT_EQ(field(id(n), "游戏币"), 100 * 4 * 3 * 4);
    EXPECT_FALSE(has(received(*clients[static_cast<std::size_t>(n)]), auto_path(window, "二阶飞仙")));
  }
}

}  // namespace
