// The Eight Immortals dream stages for a player in the game on the sample world: one step
// per call, the moves inside the dream, the way out with the week's count and reward, and
// the calls that find nothing to do. The reward is set to 潜能 alone (level² × multiplier).
#include "quests/dream_stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quest_fixture.h"
#include "support/sample_data.h"

namespace dream_test {

using quest_test::dropped;
using quest_test::held_at;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::task_lines;
using quest_test::tip;
using test_support::ProtocolClient;

constexpr const char* kIntro = "在八仙的梦境之中，你将紧随八仙的脚步，体验属于八仙的传奇故事。";
constexpr const char* kReward = "#I道行|道行#I#I武学|武学#I#I物品|超级女娲石#I";
constexpr 坐标记录 kStart{30, 30, 0, 1000};
constexpr 坐标记录 kExit{50, 59, 7, 17000};

class DreamStages : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("日常怪物奖励", R"({"八仙":{"基础类":{"潜能":1}}})"));
    at(2024, 3, 5, 15, 0, 0);
  }
  void TearDown() override {
    test_support::unload_table("日常怪物奖励");
    QuestTest::TearDown();
  }

  ProtocolClient& dreamer(int n, const std::string& task_list, const std::string& extra = "") {
    tasks(id(n), task_list);
    return player(n, kStart, R"("等级":50,"潜能":0)" + extra);
  }
  bool step(const std::string& stage, int n = 0) {
    bool known = false;
    const net::ConnectionId c = connection(n);
    logic([&] { known = 八仙_更新(c, stage); });
    return known;
  }
  int value(const char* key, int n = 0) { return cached(id(n), "角色").integer(key); }
};

// 吕洞宾's stage from the entry's step 1: seven lines, moves after steps 2, 6 and 7, then
// out of the dream, counted and paid.
TEST_F(DreamStages, TheFirstStageWalksToTheExit) {
  const 坐标记录 after[] = {kStart,         {24, 46, 3, 15002}, {24, 46, 3, 15002}, {24, 46, 3, 15002},
                            {24, 46, 3, 15002}, {47, 25, 3, 16003}, {19, 42, 3, 15002}};
  ProtocolClient& client = dreamer(0, held_at("八仙梦境", 1));
  for (int v = 1; v <= 7; ++v) {
    SCOPED_TRACE(v);
    step("吕洞宾");
    const 配置表 record = stored_tasks(id(0)).object("八仙梦境");
    EXPECT_EQ(record.integer("进度"), v + 1);
    EXPECT_EQ(record.text("名字"), "八仙梦境");
    EXPECT_EQ(record.text("介绍"), kIntro);
    EXPECT_EQ(record.text("奖励"), kReward);
    EXPECT_EQ(task_lines(received(client)), std::vector<std::string>{line_of(record)});
    EXPECT_EQ(position(0), after[v - 1]);
  }
  EXPECT_EQ(stored_tasks(id(0)).integer("//八仙梦境.对话"), 15006);
  EXPECT_EQ(stored_tasks(id(0)).text("//八仙梦境.按钮"), "【八仙】万事具备");

  step("吕洞宾");
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
  const std::vector<std::string> got = received(client);
  EXPECT_EQ(task_lines(got), std::vector<std::string>{dropped("八仙梦境")});
  EXPECT_EQ(std::ranges::count(got, tip("#Y恭喜你，完成了一轮八仙梦境。")), 1);
  EXPECT_EQ(position(0), kExit);
  EXPECT_EQ(value("map"), 17000);
  EXPECT_EQ(value("【周】八仙梦境"), 1);
  EXPECT_EQ(value("八仙关卡"), 1);
  EXPECT_EQ(value("潜能"), 50 * 50 * 4);

  // Nothing is left to step.
  step("吕洞宾");
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(value("八仙关卡"), 1);
}

struct EndCase {
  const char* stage;
  const char* record;
  int last;
  int week_before;
  const char* tip;
  int paid;
};

TEST_F(DreamStages, TheLastStepCountsTheStageAndPaysWhileTheWeekAllows) {
  const EndCase cases[] = {
      {"韩湘子", "八仙梦境-韩湘子", 3, 0, "#Y一股强大的力量,将你送出了梦境", 50 * 50 * 4},
      {"八仙过海", "八仙梦境-八仙过海", 1, 7, "#Y一股强大的力量,将你送出了梦境", 50 * 50 * 4},
      // The week's ninth stage: counted, not paid.
      {"八仙过海", "八仙梦境-八仙过海", 1, 8, "封包？？？", 0},
  };
  int n = 0;
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.stage + std::to_string(c.week_before));
    const std::string week = std::to_string(c.week_before);
    ProtocolClient& client = dreamer(n, held_at(c.record, c.last), R"(,"【周】八仙梦境":)" + week + R"(,"八仙关卡":)" + week);
    step(c.stage, n);
    EXPECT_EQ(stored_tasks(id(n)).size(), 0u);
    EXPECT_EQ(std::ranges::count(received(client), tip(c.tip)), 1);
    EXPECT_EQ(position(n), kExit);
    EXPECT_EQ(value("【周】八仙梦境", n), c.week_before + 1);
    EXPECT_EQ(value("八仙关卡", n), c.week_before + 1);
    EXPECT_EQ(value("潜能", n), c.paid);
    ++n;
  }
}

TEST_F(DreamStages, CallsWithNothingToStepChangeNothing) {
  const struct {
    const char* stage;
    std::string tasks;
  } cases[] = {
      {"张果老", held_at("八仙梦境-韩湘子", 1)},  // another stage's record
      {"韩湘子", held_at("八仙梦境-韩湘子", 4)},  // past its last step
      {"韩湘子", held_at("八仙梦境-韩湘子", 0)},
  };
  ProtocolClient& client = dreamer(0, "{}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage + c.tasks);
    tasks(id(0), c.tasks);
    EXPECT_TRUE(step(c.stage));
    EXPECT_TRUE(received(client).empty());
    EXPECT_EQ(文档缓存().get(key(id(0), "任务")).value_or(""), c.tasks);
    EXPECT_EQ(position(0), kStart);
    EXPECT_EQ(value("八仙关卡"), 0);
  }
  EXPECT_FALSE(step("何仙姑过海"));
}

// The map a move leaves is the one the player stood on: its players see the player go.
TEST_F(DreamStages, MovesLeaveTheMapThePlayerStoodOn) {
  for (int v : {2, 8}) {
    SCOPED_TRACE(v);
    dreamer(0, held_at("八仙梦境", v));
    ProtocolClient& watcher = dreamer(1, "{}");
    received(watcher);
    step("吕洞宾");
    EXPECT_EQ(std::ranges::count(received(watcher), "2F FD " + net_test::be32(id(0)) + " 00 40"), 1);
    logic([] { test_support::fresh_client_table(); });
  }
}

}  // namespace dream_test
