// The helping chain of 白帮忙 and the earth-calamity task of 南华真人, for a player in the
// game on the sample world: what each call stores and what the client receives. The
// rewards are set to 潜能 alone (level² × multiplier), so a payment shows as a number.
#include "quests/helping_quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "net/packet_fields.h"
#include "quest_fixture.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"

namespace helping_test {

using quest_test::dropped;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::text8;
using quest_test::tip;
using test_support::ProtocolClient;

// The three multipliers differ so that the amount paid also shows which reward kind was used: at
// level 50, where level² is 2500, kind 1 pays 2500, kind 2 pays 5000 and kind 3 pays 7500, each
// before a bought multiplier.
constexpr const char* kRewards =
    R"({"白帮忙经验":{"基础类":{"潜能":1}},"白帮忙道行":{"基础类":{"潜能":2}},"白帮忙潜能":{"基础类":{"潜能":3}}})";
constexpr const char* kWayOne = "助人为乐—打抱不平";
constexpr const char* kWayTwo = "助人为乐—扫除妖魔";
constexpr const char* kCalamity = "飞升--地劫任务";
constexpr int kHelper = 16286;

// A task list holding one record whose window, NPC and button are the fillers W, 1 and B. A step
// that rewrites the record must replace them, and one that only shows it leaves them, so the tests
// can tell the two apart.
std::string held(const std::string& name, int step, const std::string& reward = "R") {
  return R"({")" + name + R"(":{"名字":")" + name + R"(","窗口":"W","奖励":")" + reward + R"(","对话":1,"按钮":"B","进度":)" +
         std::to_string(step) + "}}";
}

class HelpingQuest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    // The base set-up may have skipped or failed the test, and returning here does not leave the
    // test itself, so nothing more is prepared on top of it.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("日常怪物奖励", kRewards));
    at(2024, 3, 5, 15, 0, 0);
  }
  // GoogleTest runs this even when SetUp returned early. The scripted draws and the reward table
  // are put back before the base tears down, so neither reaches the next test.
  void TearDown() override {
    core::random::reset();
    test_support::unload_table("日常怪物奖励");
    QuestTest::TearDown();
  }

  // Player 0 beside 白帮忙 on 天墉城.
  ProtocolClient& member(const std::string& task_list = "{}", const std::string& extra = R"("等级":50)") {
    // The task list is stored before the character enters. A caller that passes its own extra
    // members replaces the default ones, so it has to repeat the level, on which the payments
    // depend.
    tasks(id(0), task_list);
    return player(0, {82, 54, 0, k天墉城}, extra);
  }
  配置表 task(const std::string& name) { return stored_tasks(id(0)).object(name); }
  int value(const char* key) { return cached(id(0), "角色").integer(key); }
  // Counts the world notices on channel 6 instead of looking for one, so a notice sent twice fails
  // as well.
  static int shouts(const std::vector<std::string>& got) {
    return static_cast<int>(std::ranges::count_if(got, [](const std::string& p) { return p.starts_with("3F FF 00 06"); }));
  }
};

struct GiveCase {
  int draw;
  const char* name;
  const char* window;
  int npc;
  const char* button;
};

TEST_F(HelpingQuest, GivingDrawsOneOfTheTwoWays) {
  const GiveCase cases[] = {
      {1, kWayOne, "帮助#P冯喜来|E=【助人】帮助冯喜来#P", 16167, "【助人】帮助冯喜来"},
      {2, kWayTwo, "帮助#P茅山道士|E=【助人】扫除妖魔#P", 16273, "【助人】扫除妖魔"},
  };
  ProtocolClient& client = member();
  for (const GiveCase& c : cases) {
    SCOPED_TRACE(c.draw);
    // The way given by the previous case has to go first, since a held task makes the next request
    // a refusal.
    tasks(id(0), "{}");
    core::random::script({c.draw});
    in_logic([](net::ConnectionId conn) { 增加_助人为乐任务(conn); });
    const 配置表 given = task(c.name);
    EXPECT_EQ(given.text("窗口"), c.window);
    EXPECT_EQ(given.integer("对话"), c.npc);
    EXPECT_EQ(given.text("按钮"), c.button);
    EXPECT_EQ(given.integer("进度"), 1);
    EXPECT_EQ(received(client), std::vector<std::string>{line_of(given)});
  }
}

TEST_F(HelpingQuest, GivingRefusesADoneDayAndAHeldTask) {
  ProtocolClient& client = member("{}", R"("等级":50,"助人为乐":1)");
  in_logic([](net::ConnectionId c) { 增加_助人为乐任务(c); });
  EXPECT_EQ(received(client), std::vector<std::string>{tip("你今天已经完成助人为乐任务了！")});
  for (const char* name : {kWayOne, kWayTwo, "助人为乐"}) {
    // Writes the character afresh without today's 助人为乐 mark. With the mark left in, the refusal
    // for a finished day would come and the held task would never be tested.
    cache(id(0), "角色", R"({"ID":)" + std::to_string(id(0)) + R"(,"等级":50})");
    tasks(id(0), held(name, 2));
    in_logic([](net::ConnectionId c) { 增加_助人为乐任务(c); });
    EXPECT_EQ(received(client), std::vector<std::string>{tip("你身上已领取任务了！")}) << name;
    EXPECT_EQ(stored_tasks(id(0)).size(), 1u);
  }
}

// The step is the argument of the call, and progress is what the record must hold afterwards.
// Every record starts at progress 2, so the argument alone picks the rewrite: step 6 on a record
// at 2 stores 7, while step 4 leaves the 2.
struct StepCase {
  int step;
  const char* held_name;
  const char* window;
  int npc;
  const char* button;
  int progress;
};

TEST_F(HelpingQuest, StepsRewriteTheHeldRecord) {
  const StepCase cases[] = {
      {1, kWayOne, "找#P无名剑客|E=【助人】比试过招#P比试", 16272, "【助人】比试过招", 2},
      {2, kWayOne, "回复#P冯喜来|M=【助人】回复冯喜来#P", 16167, "【助人】回复冯喜来", 3},
      {5, kWayTwo, "找#P帮派使者|E=【助人】询问帮派使者#P问问", 16297, "【助人】询问帮派使者", 6},
      {6, kWayTwo, "解救#P茅山道士|E=【助人】解救茅山道士#P", 16273, "【助人】解救茅山道士", 7},
      // Other steps show the held record again.
      {4, kWayOne, "W", 1, "B", 2},
      {8, kWayTwo, "W", 1, "B", 2},
  };
  ProtocolClient& client = member();
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.step);
    tasks(id(0), held(c.held_name, 2));
    in_logic([&](net::ConnectionId conn) { 更新_助人为乐(conn, c.step); });
    const 配置表 now = task(c.held_name);
    EXPECT_EQ(now.text("窗口"), c.window);
    EXPECT_EQ(now.integer("对话"), c.npc);
    EXPECT_EQ(now.text("按钮"), c.button);
    EXPECT_EQ(now.integer("进度"), c.progress);
    EXPECT_EQ(received(client), std::vector<std::string>{line_of(now)});
  }
}

TEST_F(HelpingQuest, TheLastStepOfEachWaySendsTheCharacterBackWithItsReward) {
  ProtocolClient& client = member();
  for (const auto& [step, name] : {std::pair{3, kWayOne}, std::pair{7, kWayTwo}}) {
    SCOPED_TRACE(step);
    // The reward text carries the name of the way, so finding it in the report shows that it was
    // copied from the finished record and is neither the filler nor the other way's.
    tasks(id(0), held(name, 3, std::string("奖") + name));
    in_logic([&](net::ConnectionId c) { 更新_助人为乐(c, step); });
    EXPECT_FALSE(stored_tasks(id(0)).has(name));
    const 配置表 report = task("助人为乐");
    // The link names where he stands on the sample's 天墉城, and an option that opens his
    // dialog there.
    EXPECT_EQ(report.text("窗口"), "找#P白邦芒|天墉城(82,54)|M=【助人】领取犒赏|$0#P领赏");
    EXPECT_EQ(report.integer("对话"), kHelper);
    // The inner brackets split this one field into two options; the socket test below picks the
    // first of them.
    EXPECT_EQ(report.text("按钮"), "捐助穷人领取额外奖励][我想领取原有奖励");
    EXPECT_EQ(report.integer("进度"), 4);
    EXPECT_EQ(report.text("奖励"), std::string("奖") + name);
    // The finished way is dropped before the report's line is sent, and the comparison is exact,
    // so the order matters.
    EXPECT_EQ(received(client), (std::vector<std::string>{dropped(name), line_of(report)}));
  }
}

TEST_F(HelpingQuest, AStepWithoutItsTaskStoresNothing) {
  ProtocolClient& client = member(held(kWayOne, 2));
  // Step 7 closes 助人为乐—扫除妖魔, but the player holds the other way, so no report may be made from it.
  in_logic([](net::ConnectionId c) { 更新_助人为乐(c, 7); });
  EXPECT_EQ(received(client), std::vector<std::string>{});
  EXPECT_EQ(stored_tasks(id(0)).size(), 1u);
}

// Multiplier 1 is the plain reward. Multiplier 10 is the bought one: it costs 1,000,000 coins, and
// the draw, not the 10, multiplies the payment.
struct PayCase {
  const char* name;
  int kind;
  int multiplier;  // as the option passes it
  int draw;        // the bought multiplier
  int coins;
  int coins_after;
  int potential;
  int shouts;
};

class HelpingPay : public HelpingQuest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(HelpingPay, PaysTheReportOnce) {
  const PayCase& c = GetParam();
  ProtocolClient& client =
      member(held("助人为乐", 4), R"("等级":50,"名字":"甲","游戏币":)" + std::to_string(c.coins));
  // The plain case scripts a 5 too; its payment staying at 2500 shows that the draw does not touch
  // an unbought reward.
  core::random::script({c.draw});
  in_logic([&](net::ConnectionId conn) { 完成_助人为乐(conn, c.kind, c.multiplier); });
  const std::vector<std::string> got = received(client);
  EXPECT_FALSE(stored_tasks(id(0)).has("助人为乐"));
  EXPECT_EQ(value("游戏币"), c.coins_after);
  EXPECT_EQ(value("潜能"), c.potential);
  EXPECT_EQ(value("助人为乐"), 1);
  EXPECT_EQ(value("助人为乐活跃度"), 1);
  EXPECT_EQ(shouts(got), c.shouts);
  // The balance packet is looked for only when coins were spent, and among the other packets,
  // because a payment sends more than this one.
  if (c.coins != c.coins_after) {
    const std::string panel = "FF F7 " + net_test::be32(id(0)) + " 00 01 00 1B 03 " + net_test::be32(c.coins_after);
    EXPECT_NE(std::ranges::find(got, panel), got.end());
  }

  // A second reward option the same day.
  in_logic([&](net::ConnectionId conn) { 完成_助人为乐(conn, c.kind, c.multiplier); });
  // This answer comes from the day's mark, not from the missing report: without the mark, a call
  // that finds no report is answered with nothing, as the next test shows.
  EXPECT_EQ(received(client), std::vector<std::string>{tip("封包？？？？")});
  EXPECT_EQ(value("潜能"), c.potential);
}

// BoughtTen traced: 1,200,000 coins less 1,000,000 leave 200,000, and 2500 × 1 × 10 pays 25,000.
// Draws 7 and 8 stand on either side of the point where the world notice starts.
INSTANTIATE_TEST_SUITE_P(
    Rewards, HelpingPay,
    ::testing::Values(PayCase{"Plain", 1, 1, 0, 5, 5, 2500, 0},
                      PayCase{"BoughtSeven", 3, 10, 7, 1'000'000, 0, 3 * 2500 * 7, 0},
                      PayCase{"BoughtEight", 2, 10, 8, 1'000'000, 0, 2 * 2500 * 8, 1},
                      PayCase{"BoughtTen", 1, 10, 10, 1'200'000, 200'000, 2500 * 10, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpingQuest, ABoughtRewardShortOfCoinsOrWithoutTheReportChangesNothing) {
  // One coin short of the price, so the comparison is tested at its edge.
  ProtocolClient& client = member(held("助人为乐", 4), R"("等级":50,"游戏币":999999)");
  in_logic([](net::ConnectionId c) { 完成_助人为乐(c, 2, 10); });
  EXPECT_EQ(received(client), std::vector<std::string>{tip("金币不足,本次需要消耗#cBA55DC1000000#n文钱")});
  EXPECT_TRUE(stored_tasks(id(0)).has("助人为乐"));
  EXPECT_EQ(value("游戏币"), 999999);

  // Now a way still being walked is held instead of the report, with no mark for the day.
  tasks(id(0), held(kWayOne, 2));
  in_logic([](net::ConnectionId c) { 完成_助人为乐(c, 1, 1); });
  EXPECT_EQ(received(client), std::vector<std::string>{});
  EXPECT_EQ(value("助人为乐"), 0);
  EXPECT_EQ(value("潜能"), 0);
}

TEST_F(HelpingQuest, TakenAndABoughtRewardPaidAtTheHelperOverTheSocket) {
  ProtocolClient& client = member("{}", R"("等级":50,"游戏币":1000000)");
  // Sends the choice of an option as the client does: the command 30 38, the NPC's id and the
  // option's text.
  auto choose = [&](const std::string& option) {
    封包写入类 w;
    w.写短整数(0x3038, true);
    w.写整数(kHelper, true);
    w.写文本(option);
    EXPECT_TRUE(client.send_packet(w.取字节集()));
    return received(client);
  };
  // The dialog is opened before an option is chosen from it, and its packets are read off so they
  // don't mix with later answers.
  ASSERT_TRUE(client.send_packet_hex("10 36 " + net_test::be32(kHelper) + " 00"));
  received(client);
  core::random::script({1});
  choose("【领取】助人为乐");
  ASSERT_TRUE(stored_tasks(id(0)).has(kWayOne));

  // The chain is walked; the report's options are offered when the player clicks again.
  in_logic([](net::ConnectionId c) { 更新_助人为乐(c, 3); });
  ASSERT_TRUE(client.send_packet_hex("10 36 " + net_test::be32(kHelper) + " 00"));
  received(client);
  choose("捐助穷人领取额外奖励");
  // Scripted just before the choice that pays, so the 9 is the bought multiplier: 2500 × 9, with
  // the whole 1,000,000 coins spent.
  core::random::script({9});
  choose("助人额外经验");
  EXPECT_EQ(value("游戏币"), 0);
  EXPECT_EQ(value("潜能"), 2500 * 9);
  EXPECT_FALSE(stored_tasks(id(0)).has("助人为乐"));
}

TEST_F(HelpingQuest, TheCalamityStageFollowsTheNascentSoulLevel) {
  ProtocolClient& client = member("{}", R"("等级":120,"元婴等级":19)");
  in_logic([](net::ConnectionId c) { 卡元婴任务(c); });
  EXPECT_EQ(received(client), std::vector<std::string>{tip("#R你还未结婴")});
  EXPECT_FALSE(cached(id(0), "角色").has("地劫"));

  // Replacing the character raises the nascent soul level to 35 but leaves the task list alone,
  // which is still empty here.
  cache(id(0), "角色", R"({"ID":)" + std::to_string(id(0)) + R"(,"等级":120,"元婴等级":35})");
  in_logic([](net::ConnectionId c) { 卡元婴任务(c); });
  EXPECT_EQ(value("地劫"), 3);
  // Without the task the first record comes, whatever the stage.
  const 配置表 first = task(kCalamity);
  EXPECT_EQ(first.text("按钮"), "开启地劫");
  EXPECT_EQ(first.integer("对话"), 15830);
  EXPECT_EQ(first.text("窗口"), "#y地劫任务#n:\r\n寻找#P南华真人|M=无名小镇(9.21)|E=开启地劫|$0#P完成地劫任务");
  EXPECT_EQ(received(client), std::vector<std::string>{line_of(first)});

  // The same level and stage as before; only the task now being held moves the record on from the
  // opening one to the first challenge.
  in_logic([](net::ConnectionId c) { 卡元婴任务(c); });
  const 配置表 second = task(kCalamity);
  EXPECT_EQ(second.text("按钮"), "挑战地劫一");
  EXPECT_EQ(second.text("窗口"), "#y地劫一#n:\r\n寻找#P南华真人|M=无名小镇(9.21)|E=挑战地劫一|$0#P完成地劫任务");
  received(client);

  // Stage 1 with the task held shows it again; 125 opens the last stage.
  in_logic([](net::ConnectionId c) { 增加地劫任务(c, 1); });
  EXPECT_EQ(received(client), std::vector<std::string>{line_of(second)});
  // The new document carries no stage, so the 21 below is worked out from level 125 alone. The
  // stage is not the number on the button: stage 21 shows 挑战地劫十, as stage 3 showed 挑战地劫一.
  cache(id(0), "角色", R"({"ID":)" + std::to_string(id(0)) + R"(,"等级":120,"元婴等级":125})");
  in_logic([](net::ConnectionId c) { 卡元婴任务(c); });
  EXPECT_EQ(value("地劫"), 21);
  EXPECT_EQ(task(kCalamity).text("按钮"), "挑战地劫十");
}

}  // namespace helping_test
