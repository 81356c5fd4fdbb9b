// The dungeon steppers for a team in the game on the sample world: the caller's record
// moves one step a call and its line reaches the members present; the caller goes down
// the floors; the last step brings the caller back to town and ends the run for every
// member present. The reward is set to 潜能 alone (level² × multiplier).
#include "quests/dungeon_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quest_fixture.h"
#include "social/teams/team_table.h"
#include "support/sample_data.h"

namespace dungeon_test {

using quest_test::dropped;
using quest_test::held_at;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::task_lines;
using quest_test::tip;
using test_support::ProtocolClient;

constexpr 坐标记录 kStart{30, 30, 0, 1000};
constexpr 坐标记录 kTown{138, 13, 7, 5000};
constexpr int kPaid = 50 * 50;  // per multiplier

class DungeonSteps : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("日常怪物奖励", R"({"副本":{"基础类":{"潜能":1}}})"));
    at(2024, 3, 5, 15, 0, 0);
  }
  void TearDown() override {
    test_support::unload_table("日常怪物奖励");
    QuestTest::TearDown();
  }

  ProtocolClient& member(int n, const std::string& task_list, const std::string& extra = "") {
    tasks(id(n), task_list);
    return player(n, kStart, R"("等级":50,"潜能":0,"副本":1)" + extra);
  }
  // Players first … first + size − 1 as one team led by the first; 暂离 for those in away.
  void team(int first, int size, const std::vector<int>& away = {}) {
    logic([&] {
      std::int32_t number = 0;
      for (int n = first; n < first + size; ++n) {
        const net::ConnectionId c = 客户表().ID取客户(id(n));
        if (n == first) {
          ASSERT_TRUE(队伍表().创建队伍(c, id(n), number));
        } else {
          ASSERT_TRUE(队伍表().增加队员(number, c, id(n)));
        }
      }
      for (int n : away) 队伍表().暂离队伍(客户表().ID取客户(id(n)));
    });
  }
  bool step(const std::string& dungeon, int n = 0) {
    bool known = false;
    const net::ConnectionId c = connection(n);
    logic([&] { known = 副本_更新(c, dungeon); });
    return known;
  }
  配置表 record(const std::string& name, int n = 0) { return stored_tasks(id(n)).object(name); }
  int value(const char* key, int n) { return cached(id(n), "角色").integer(key); }
};

// 黑风洞 for a team of three, the third away: four lines to the two present, two floors,
// then town for the caller and the end of the run for both present.
TEST_F(DungeonSteps, BlackWindCaveFromTheEntryToTheEnd) {
  ProtocolClient& caller = member(0, held_at("黑风洞", 1));
  ProtocolClient& present = member(1, held_at("黑风洞", 1));
  ProtocolClient& away = member(2, held_at("黑风洞", 1));
  team(0, 3, {2});
  const 坐标记录 after[] = {kStart, {24, 46, 3, 31200}, {24, 46, 3, 31200}, {24, 46, 3, 31300}};
  for (int v = 1; v <= 4; ++v) {
    SCOPED_TRACE(v);
    step("黑风洞");
    const 配置表 own = record("黑风洞");
    EXPECT_EQ(own.integer("进度"), v + 1);
    EXPECT_EQ(own.text("介绍"), v % 2 == 1 ? "在黑风洞之中，你将紧步步为营，黑风洞。" : "在黑风洞之中，你将紧步步为营，黑风洞。。");
    EXPECT_EQ(own.text("奖励"), "#I道行|道行#I#I武学|武学#I#I物品|超级女娲石#I");
    const std::vector<std::string> line{line_of(own)};
    EXPECT_EQ(task_lines(received(caller)), line);
    EXPECT_EQ(task_lines(received(present)), line);
    EXPECT_TRUE(task_lines(received(away)).empty());
    // Each member's own record moves only on its own calls.
    EXPECT_EQ(record("黑风洞", 1).integer("进度"), 1);
    EXPECT_EQ(position(0), after[v - 1]);
    EXPECT_EQ(position(1), kStart);
  }
  EXPECT_EQ(record("黑风洞").integer("对话"), 201616);
  EXPECT_EQ(record("黑风洞").text("按钮"), "【副本】斩杀妖狼王");

  step("黑风洞");
  std::vector<std::string> got = received(caller);
  EXPECT_EQ(task_lines(got), std::vector<std::string>{dropped("黑风洞")});
  EXPECT_EQ(std::ranges::count(got, tip("#Y恭喜你，今日完成副本任务。")), 1);
  EXPECT_EQ(position(0), kTown);
  EXPECT_EQ(task_lines(received(present)), std::vector<std::string>{dropped("黑风洞")});
  EXPECT_TRUE(received(away).empty());
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(stored_tasks(id(n)).size(), 0u);
    EXPECT_EQ(value("副本", n), 1);
    EXPECT_EQ(value("副本活跃度", n), 1);
    EXPECT_EQ(value("潜能", n), kPaid);
  }
  EXPECT_EQ(record("黑风洞", 2).integer("进度"), 1);
  EXPECT_EQ(value("副本活跃度", 2), 0);
  EXPECT_EQ(value("潜能", 2), 0);

  // The run is over: a late call finds no record.
  step("黑风洞");
  EXPECT_TRUE(received(caller).empty());
  EXPECT_EQ(value("潜能", 0), kPaid);
}

TEST_F(DungeonSteps, TheRewardFollowsTheDungeon) {
  const struct {
    const char* dungeon;
    int last;
    int multiplier;
  } cases[] = {{"兰若寺", 4, 2}, {"烈火涧", 4, 3}, {"飘渺仙府", 4, 4}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dungeon);
    ProtocolClient& client = member(n, held_at(c.dungeon, c.last));
    team(n, 1);
    step(c.dungeon, n);
    EXPECT_EQ(std::ranges::count(received(client), tip("#Y恭喜你，完成了今日副本。")), 1);
    EXPECT_EQ(stored_tasks(id(n)).size(), 0u);
    EXPECT_EQ(position(n), kTown);
    EXPECT_EQ(value("潜能", n), kPaid * c.multiplier);
    ++n;
  }
}

// A member who already finished a dungeon today is marked again but not paid twice.
TEST_F(DungeonSteps, AMemberPaidTodayIsNotPaidAgain) {
  member(0, held_at("飘渺仙府", 4));
  member(1, held_at("飘渺仙府", 3), R"(,"副本活跃度":1)");
  team(0, 2);
  step("飘渺仙府");
  EXPECT_EQ(value("潜能", 0), kPaid * 4);
  EXPECT_EQ(value("潜能", 1), 0);
  EXPECT_EQ(stored_tasks(id(1)).size(), 0u);
  EXPECT_EQ(value("副本", 1), 1);
}

TEST_F(DungeonSteps, ACallerInNoTeamGoesOnAlone) {
  ProtocolClient& client = member(0, held_at("黑风洞", 1));
  step("黑风洞");
  EXPECT_EQ(record("黑风洞").integer("进度"), 2);
  EXPECT_TRUE(received(client).empty());

  tasks(id(0), held_at("黑风洞", 5));
  step("黑风洞");
  const std::vector<std::string> got = received(client);
  EXPECT_EQ(task_lines(got), std::vector<std::string>{dropped("黑风洞")});
  EXPECT_EQ(std::ranges::count(got, tip("#Y恭喜你，今日完成副本任务。")), 1);
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
  EXPECT_EQ(position(0), kTown);
  EXPECT_EQ(value("副本活跃度", 0), 0);
  EXPECT_EQ(value("潜能", 0), 0);
}

// 兰若寺's third step moves first, then shows its line; 黑风洞's second shows first. Both
// leave the map the caller stood on, whose players see it go.
TEST_F(DungeonSteps, FloorMovesLeaveTheCallersMapInTheirOrder) {
  const struct {
    const char* dungeon;
    int step;
    坐标记录 to;
    bool move_first;
  } cases[] = {{"兰若寺", 3, {5, 15, 7, 32000}, true}, {"黑风洞", 2, {24, 46, 3, 31200}, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dungeon);
    ProtocolClient& client = member(n, held_at(c.dungeon, c.step));
    ProtocolClient& watcher = member(n + 1, "{}");
    team(n, 1);
    received(watcher);
    step(c.dungeon, n);
    EXPECT_EQ(position(n), c.to);
    const std::vector<std::string> got = received(client);
    const auto line = std::ranges::find_if(got, [](const std::string& p) { return p.starts_with("F0 71"); });
    const auto move = std::ranges::find_if(got, [](const std::string& p) { return p.starts_with("FF E1"); });
    ASSERT_NE(line, got.end());
    ASSERT_NE(move, got.end());
    EXPECT_EQ(move < line, c.move_first);
    EXPECT_EQ(std::ranges::count(received(watcher), "2F FD " + net_test::be32(id(n)) + " 00 40"), 1);
    n += 2;
  }
}

TEST_F(DungeonSteps, CallsWithNothingToStepChangeNothing) {
  const struct {
    const char* dungeon;
    std::string tasks;
  } cases[] = {
      {"兰若寺", held_at("黑风洞", 1)},  // another dungeon's record
      {"兰若寺", held_at("兰若寺", 5)},  // past its last step
      {"兰若寺", held_at("兰若寺", 0)},
  };
  ProtocolClient& client = member(0, "{}");
  team(0, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tasks);
    tasks(id(0), c.tasks);
    EXPECT_TRUE(step(c.dungeon));
    EXPECT_TRUE(received(client).empty());
    EXPECT_EQ(文档缓存().get(key(id(0), "任务")).value_or(""), c.tasks);
    EXPECT_EQ(position(0), kStart);
  }
  EXPECT_FALSE(step("黑风"));
}

}  // namespace dungeon_test
