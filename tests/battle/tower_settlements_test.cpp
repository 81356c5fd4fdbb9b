// The tower of heaven's settlement and the demon tower's start and reward, for characters
// in the game, alone or in teams of the test's making. Rewards come from the sample's
// 日常怪物奖励: "通天塔道行" pays 潜能 level² and "妖塔3" 2 × level² besides its other
// parts, so the 潜能 a character holds counts the rewards paid.
#include "daily_pay.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "battle/settlement/demon_tower.h"
#include "battle/settlement/heaven_tower.h"
#include "core/random.h"
#include "test_teams.h"

namespace {

using battle_test::kTown;
using battle_test::Packets;
using battle_test::tip;

// A world notice on channel 6 carrying the text.
bool announced(const Packets& seen, const std::string& text) {
  const std::string gbk = core::utf8_to_gbk(text);
  const std::string hex = net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
  return std::ranges::any_of(seen, [&](const std::string& p) {
    return p.starts_with("3F FF 00 06") && p.find(hex) != std::string::npos;
  });
}

std::string climb(int min, int max, const std::string& more = "") {
  return R"({"通天塔":{"名字":"通天塔","min":)" + std::to_string(min) + R"(,"max":)" + std::to_string(max) +
         R"(,"类型":"tao","星君":"天枢星君","对话":18798)" + more + "}}";
}

class HeavenTower : public battle_test::DailyPay {
 protected:
  // Player 0 alone, level 60, with the document members and the climb given; a later
  // call starts the same player afresh.
  test_support::ProtocolClient& climber(const std::string& members, const std::string& tasks) {
    if (client_ == nullptr) client_ = team(1, kTown, {"\"等级\":60"}).front();
    character(id(0), R"("等级":60)" + members);
    cache(id(0), "任务", tasks);
    received(*client_);
    return *client_;
  }
  void settle(std::int32_t won) {
    logic([&] { 更新_通天塔(connection(0), won); });
  }
  配置表 doc() { return cached(id(0), "角色"); }
  配置表 task() { return cached(id(0), "任务").object("通天塔"); }

  test_support::ProtocolClient* client_ = nullptr;
};

// Below the target a win goes straight on to the next floor and the lord drawn for it
// (draw 4: 天玑星君, 18832), the task naming that lord; nothing is paid.
TEST_F(HeavenTower, AWinBelowTheTargetMovesToTheNextFloor) {
  const struct {
    int min, next;
  } cases[] = {{50, 51}, {59, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.min);
    auto& client = climber(R"(,"通天塔状态类型":1,"通天塔飞跃层数":3)", climb(c.min, 60));
    core::random::script({4});
    settle(1);
    const 配置表 t = task();
    EXPECT_EQ(t.integer("min"), c.next);
    EXPECT_EQ(t.integer("max"), 60);
    EXPECT_EQ(t.text("星君"), "天玑星君");
    EXPECT_EQ(t.integer("对话"), 18832);
    EXPECT_EQ(t.text("窗口"), "挑战#P天玑星君|M=烦请星君多多指教@P北斗星使|M=【进塔】进入通天塔#P");
    EXPECT_EQ(t.text("介绍"),
              "凡诚心向道者，皆可在通天塔内潜心修炼，领悟天道。当前正在进行的是#R通天塔修炼挑战阶段#n。挑战目标：在通天塔内完成#R第"
              "60层#n的挑战。当前挑战情况：在#R通天塔" + std::to_string(c.next) + "层#n挑战#P天玑星君#P。");
    EXPECT_EQ(t.text("类型"), "tao");
    EXPECT_EQ(doc().integer("通天塔状态类型"), 1);
    EXPECT_EQ(doc().integer("通天塔飞跃层数"), 1);
    EXPECT_EQ(doc().integer("潜能"), 0);
    const Packets seen = received(client);
    EXPECT_LT(index_of(seen, "F0 71"), seen.size()) << "the new task line";
  }
}

// From the target on a win pays as often as the last fly-up leapt (once without one),
// the floor stays and is marked beaten; a kind that names no reward pays nothing.
TEST_F(HeavenTower, AWinFromTheTargetOnPaysForEveryFloorLeapt) {
  const struct {
    const char* members;
    int min;
    const char* kind;
    int paid;
  } cases[] = {
      {R"(,"通天塔飞跃层数":3)", 60, "tao", 3},
      {R"(,"通天塔飞跃层数":1)", 75, "exp", 1},
      {"", 60, "tao", 1},
      {R"(,"通天塔飞跃层数":2)", 60, "gold", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members + std::string(c.kind));
    climber(std::string(R"(,"通天塔状态类型":1)") + c.members,
            R"({"通天塔":{"名字":"通天塔","min":)" + std::to_string(c.min) + R"(,"max":60,"类型":")" + c.kind +
                R"(","星君":"天枢星君","对话":18798}})");
    settle(1);
    EXPECT_EQ(task().integer("min"), c.min);
    EXPECT_EQ(task().text("星君"), "天枢星君");
    EXPECT_EQ(doc().integer("通天塔状态类型"), 2);
    EXPECT_EQ(doc().integer("通天塔飞跃层数"), 1);
    EXPECT_EQ(doc().integer("潜能"), c.paid * 3600);
  }
}

// At or below the target a defeat only tells; above it each of three chances goes, and
// once they are spent the next battle, won or lost, closes the climb.
TEST_F(HeavenTower, DefeatsAboveTheTargetCountDown) {
  auto& below = climber(R"(,"通天塔状态类型":1)", climb(60, 60));
  settle(0);
  EXPECT_EQ(received(below), (Packets{tip("挑战失败")}));
  EXPECT_EQ(cached(id(0), "任务").dump(), 配置表::from_text(climb(60, 60)).dump());
  EXPECT_EQ(doc().integer("通天塔"), 0);

  auto& client = climber(R"(,"通天塔状态类型":1)", climb(70, 60));
  for (int left : {2, 1, 0}) {
    settle(0);
    EXPECT_EQ(received(client), (Packets{tip("你的挑战失败了!将无法继续挑战下层!本层还剩#R" + std::to_string(left) +
                                             "#n次挑战机会!")}));
    EXPECT_EQ(task().integer("sun"), 3 - left);
  }
  settle(0);
  EXPECT_FALSE(cached(id(0), "任务").has("通天塔"));
  EXPECT_EQ(doc().integer("通天塔"), 1);
  EXPECT_EQ(doc().integer("通天塔活跃度"), 1);
  EXPECT_EQ(doc().integer("通天兑换"), 0) << "ten floors above the target";
  const Packets seen = received(client);
  EXPECT_LT(index_of(seen, "F0 71"), seen.size()) << "the task line is dropped";
  EXPECT_FALSE(announced(seen, "额外挑战"));
}

// A win with the chances spent is paid, then closes the climb; more than 20 floors above
// the target it is announced and earns the exchange.
TEST_F(HeavenTower, AWinWithTheChancesSpentClosesTheClimb) {
  const struct {
    int min;
    bool far;
  } cases[] = {{81, true}, {80, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.min);
    auto& client = climber(R"(,"通天塔状态类型":1)", climb(c.min, 60, R"(,"sun":3)"));
    settle(1);
    EXPECT_EQ(doc().integer("潜能"), 3600);
    EXPECT_FALSE(cached(id(0), "任务").has("通天塔"));
    EXPECT_EQ(doc().integer("通天塔"), 1);
    EXPECT_EQ(doc().integer("通天塔活跃度"), 1);
    EXPECT_EQ(doc().integer("通天兑换"), c.far ? 1 : 0);
    EXPECT_EQ(announced(received(client), "听闻#Y检" + std::to_string(id(0)) +
                                              "#n在通天塔中大展雄风,成功额外挑战了#R21层#n的星君,真是实力超群啊!"),
              c.far);
  }
}

TEST_F(HeavenTower, WinningTheTopFloorEndsTheClimbAtTheTop) {
  auto& client = climber(R"(,"通天塔状态类型":1)", climb(200, 150));
  settle(1);
  EXPECT_FALSE(cached(id(0), "任务").has("通天塔"));
  EXPECT_EQ(doc().integer("通天塔"), 1);
  EXPECT_EQ(doc().integer("通天兑换"), 2);
  EXPECT_FALSE(doc().has("通天塔活跃度"));
  EXPECT_TRUE(announced(received(client), "听闻#Y检" + std::to_string(id(0)) +
                                              "#n在通天塔中大展雄风,成功登上塔顶,真是实力超群啊！"));
}

// A team's climb never pays, advances nor counts a defeat.
TEST_F(HeavenTower, ATeamIsOnlyTold) {
  auto clients = team(2, kTown, {R"("等级":60,"通天塔状态类型":1)", R"("等级":60,"通天塔状态类型":1)"});
  cache(id(0), "任务", climb(60, 60));
  for (std::int32_t won : {1, 0}) {
    settle(won);
    EXPECT_EQ(received(*clients[0]), (Packets{tip("组队挑战不可获得任何奖励")}));
  }
  EXPECT_EQ(cached(id(0), "任务").dump(), 配置表::from_text(climb(60, 60)).dump());
  EXPECT_EQ(doc().integer("通天塔状态类型"), 1);
  EXPECT_EQ(doc().integer("潜能"), 0);
}

class DemonTower : public battle_test::DailyPay {
 protected:
  void SetUp() override {
    DailyPay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    set_daily_challenges(R"({"妖塔":{"次数":3}})");
    // The guard keeps the third floor.
    ASSERT_TRUE(test_support::set_table(
        "九层妖塔", R"({"妖塔三层":{"800090":{"X":30,"Y":30,"Z":4,"图标":6075,"名称":"三层守卫","对话":"[战妖塔3][离开]"}}})"));
  }
  void TearDown() override {
    test_support::unload_table("九层妖塔");
    DailyPay::TearDown();
  }
  static constexpr const char* kFloorTask = R"({"三层妖塔":{"名字":"三层妖塔","介绍":"旧","窗口":"旧","对话":800090}})";
  static constexpr std::int32_t kGuard = 800090;
  static constexpr std::int32_t kTower = 40000;
  // A climber of the third floor.
  static constexpr const char* kClimber = R"("等级":50,"当前妖塔":"三")";
};

// Every member counts the try and the kill, is paid "妖塔3" (潜能 2 × 50²), and a member
// holding the floor's task sees the new count in it.
TEST_F(DemonTower, AWinOnTheThirdFloorPaysAndCountsEveryMember) {
  auto clients = team(2, kTown, {R"("等级":50,"三层妖塔":4,"今日挑战妖塔":1)", R"("等级":50)"});
  cache(id(0), "任务", kFloorTask);
  logic([&] { 妖塔奖励(connection(0), "战妖塔3", std::vector{id(0), id(1)}); });
  const 配置表 floor_task = cached(id(0), "任务").object("三层妖塔");
  const std::string text = "当前角色攻略塔层：#R三#n层\r\n当前层数击杀怪物：#R5";
  EXPECT_EQ(floor_task.member_names(), (std::vector<std::string>{"名字", "介绍", "窗口"}));
  EXPECT_EQ(floor_task.text("名字"), "三层妖塔");
  EXPECT_EQ(floor_task.text("介绍"), text);
  EXPECT_EQ(floor_task.text("窗口"), text);
  const struct {
    int n, kills, today;
  } members[] = {{0, 5, 2}, {1, 1, 1}};
  for (const auto& m : members) {
    SCOPED_TRACE(m.n);
    const 配置表 d = cached(id(m.n), "角色");
    EXPECT_EQ(d.integer("三层妖塔"), m.kills);
    EXPECT_EQ(d.integer("今日挑战妖塔"), m.today);
    EXPECT_EQ(d.integer("潜能"), 5000);
  }
  EXPECT_FALSE(cached(id(1), "任务").has("三层妖塔"));
  const Packets seen = received(*clients[0]);
  EXPECT_LT(index_of(seen, "F0 71"), seen.size()) << "the floor task's line";
}

// A member at the day's cap gets the tip and nothing else, the others are paid; a lone
// player's win counts as a member's; a kind that names no floor pays nobody.
TEST_F(DemonTower, TheCapStopsTheRewardOfTheMemberAtIt) {
  auto clients = team(2, kTown, {R"("等级":50)", R"("等级":50,"今日挑战妖塔":3)"});
  logic([&] { 妖塔奖励(connection(0), "战妖塔3", std::vector{id(0), id(1)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("今日挑战妖塔"), 1);
  EXPECT_EQ(cached(id(1), "角色").integer("今日挑战妖塔"), 3);
  EXPECT_EQ(cached(id(1), "角色").integer("三层妖塔"), 0);
  EXPECT_EQ(cached(id(1), "角色").integer("潜能"), 0);
  EXPECT_EQ(received(*clients[1]), (Packets{tip("你今日挑战已满#R1000次，无法再次获得奖励哦，任务重置后再来吧")}));

  logic([&] { 妖塔奖励(connection(0), "战妖塔", std::vector{id(0), id(1)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("今日挑战妖塔"), 1);
  EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 5000);

  // Player 0 alone, one try short of the cap.
  logic([&] { battle_test::end_teams({id(0), id(1)}); });
  character(id(0), R"("等级":50,"今日挑战妖塔":2)");
  received(*clients[0]);
  logic([&] { 妖塔奖励(connection(0), "战妖塔3", std::vector{id(0), id(1)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("今日挑战妖塔"), 3);
  EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 5000);
  received(*clients[0]);
  logic([&] { 妖塔奖励(connection(0), "战妖塔3", std::vector{id(0), id(1)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("今日挑战妖塔"), 3);
  EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 5000);
  EXPECT_EQ(received(*clients[0]), (Packets{tip("你今日挑战已满#R1000次，无法再次获得奖励哦，任务重置后再来吧")}));
}

// Any member at the cap stops the start, whoever asks, and the whole team is told who.
TEST_F(DemonTower, AMemberAtTheCapStopsTheStart) {
  auto clients = team(2, kTower, {kClimber, R"("等级":50,"当前妖塔":"三","今日挑战妖塔":3)"});
  const Packets refused{tip("#R检" + std::to_string(id(1)) + "#n今日挑战已经满#R1000次，无法再次挑战")};
  for (int starter : {0, 1}) {
    SCOPED_TRACE(starter);
    logic([&] { 挑战妖塔(connection(starter), "战妖塔3", kGuard); });
    EXPECT_EQ(battle_index(0), 0);
    EXPECT_EQ(received(*clients[0]), refused);
    EXPECT_EQ(received(*clients[1]), refused);
  }

  character(id(1), R"("等级":50,"当前妖塔":"三","今日挑战妖塔":2)");
  logic([&] { 挑战妖塔(connection(0), "战妖塔3", kGuard); });
  ASSERT_NE(battle_index(0), 0);
  EXPECT_EQ(battle_index(1), battle_index(0));
  战斗记录 record;
  logic([&] { 战斗表().取成员(battle_index(0), record); });
  EXPECT_EQ(record.类型, "战妖塔3");
  EXPECT_EQ(record.战斗值, kGuard);
  EXPECT_EQ(record.阵营2[0].名字, "三层守护者");
  EXPECT_EQ(cached(id(1), "角色").integer("今日挑战妖塔"), 2) << "a try counts when it is paid";
}

TEST_F(DemonTower, ALonePlayerAtTheCapCannotStart) {
  auto clients = team(1, kTower, {R"("等级":50,"当前妖塔":"三","今日挑战妖塔":3)"});
  logic([&] { 挑战妖塔(connection(0), "战妖塔3", kGuard); });
  EXPECT_EQ(battle_index(0), 0);
  EXPECT_EQ(received(*clients[0]), (Packets{tip("#R检" + std::to_string(id(0)) + "#n今日挑战已经满#R1000次，无法再次挑战")}));
}

}  // namespace
