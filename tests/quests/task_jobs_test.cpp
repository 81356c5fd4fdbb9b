// The periodic task jobs over characters in the game: the offers of the 6-second
// per-client job (the underworld chain, the rebirth task; the activities' records have
// tests of their own) and the 5-second job's check of the client table.
#include "quests/task_jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "life/online_check.h"
#include "quest_fixture.h"
#include "support/sample_data.h"

namespace {

using quest_test::dropped;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::tip;
using test_support::ProtocolClient;

// The one-time activities are behind these characters: their records stay out of the way.
constexpr const char* kToday = R"j("刷新时间":20240305,"升级奖励":4,"猎杀者":4)j";
// Past the underworld chain: only the rebirth task is offered.
constexpr const char* kUnderworldDone = R"j("探寻地府":1,"地府历练完成":1)j";

class TaskJobs : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("转生配置"));
    at(2024, 3, 5, 15, 0, 0);
  }
  void TearDown() override {
    test_support::unload_table("转生配置");
    QuestTest::TearDown();
  }

  // Player 0 in the game with its document members and task list.
  ProtocolClient& online_with(const std::string& members, const std::string& task_list = "{}") {
    tasks(id(0), task_list);
    return player(0, {60, 50, 0, k天墉城}, std::string(kToday) + "," + members);
  }
  void set_members(const std::string& members) {
    character(id(0), std::string(kToday) + "," + members);
  }
  static void sweep() {
    ASSERT_TRUE(core::run_on_logic([] { _在线检查_周期事件(); }));
  }

  // The rebirth task's goal line for a count and points, with the sample's 5 %.
  static std::string rebirth_goal(int rebirths, int points) {
    return "前往#P天机老人|天墉城(194,52)|M=【天墉城】#P进行转生\r\n当前攻击加成：#Y%" + std::to_string(rebirths * 5) +
           "\r\n#n当前积分：#Y" + std::to_string(points);
  }
};

TEST_F(TaskJobs, ANewCharacterIsGivenTheUnderworldTrialOnce) {
  ProtocolClient& client = online_with(R"j("等级":1)j");
  sweep();
  const 配置表 task = stored_tasks(id(0)).object("地府—探寻地府");
  EXPECT_EQ(task.text("名字"), "地府—探寻地府");
  EXPECT_EQ(task.text("介绍"), "地府—探寻地府,通过牛头马面的考验，深入地府内部，寻找线索");
  EXPECT_EQ(task.text("窗口"), "通过#P牛头|鬼门关(51,21)|M=【地府】说明目的#P#Y马面#n的考验");
  EXPECT_EQ(task.integer("对话"), 26001);
  EXPECT_EQ(task.text("按钮"), "【地府】说明目的");
  EXPECT_FALSE(task.has("任务时间"));
  EXPECT_EQ(received(client), std::vector<std::string>{line_of(task)});

  // Held: the next runs send and write nothing.
  const std::string before = 文档缓存().get(key(id(0), "任务")).value_or("");
  sweep();
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(文档缓存().get(key(id(0), "任务")).value_or(""), before);

  // Lost again, it comes back.
  tasks(id(0), "{}");
  sweep();
  EXPECT_EQ(received(client), std::vector<std::string>{line_of(task)});
}

TEST_F(TaskJobs, AfterTheFirstTrialTheDeeperOneFollows) {
  struct Case {
    const char* members;
    const char* expected;  // the task given, or empty
  };
  const Case cases[] = {
      {R"j("探寻地府":1,"地府历练完成":0)j", "地府—深入地府"},
      {R"j("探寻地府":1,"地府历练完成":1)j", ""},
      {R"j("探寻地府":2,"地府历练完成":0)j", ""},
  };
  for (const Case& c : cases) {
    ProtocolClient& client = online_with(std::string(R"j("等级":1,)j") + c.members);
    sweep();
    const 配置表 list = stored_tasks(id(0));
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(list.size(), 0u) << c.members;
      EXPECT_TRUE(received(client).empty()) << c.members;
    } else {
      ASSERT_EQ(list.member_names(), std::vector<std::string>{c.expected}) << c.members;
      const 配置表 task = list.object(c.expected);
      EXPECT_EQ(task.text("窗口"), "通过#P地府守卫|地府主城(87,65)|M=【地府】深入考验#P的考验");
      EXPECT_EQ(task.integer("对话"), 18011);
      EXPECT_EQ(task.text("按钮"), "【地府】深入考验");
      EXPECT_EQ(received(client), std::vector<std::string>{line_of(task)});
    }
    logic([] { test_support::fresh_client_table(); });
  }
}

TEST_F(TaskJobs, TheRebirthTaskFollowsLevelRebirthsAndPoints) {
  ProtocolClient& client = online_with(std::string(kUnderworldDone) + R"j(,"等级":129,"转生":2,"积分":700)j");
  sweep();
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
  EXPECT_TRUE(received(client).empty());

  set_members(std::string(kUnderworldDone) + R"j(,"等级":130,"转生":2,"积分":700)j");
  sweep();
  const 配置表 task = stored_tasks(id(0)).object("转生之路");
  EXPECT_EQ(task.text("介绍"),
            "前往#Y天机老人#n完成转生任务，完成可获得法术攻击，物理攻击#y百分之5#n加成#r\r\n（注意转生加成#b只计算角色基础面板"
            "#n.不加成称谓附加攻击，附灵附加攻击，悟道附加攻击，装备附加攻击，变身卡附加攻击,内丹仙魔点附加击,坐骑附加攻击，"
            "以上方式获得的属性点加成都不计算在内）");
  EXPECT_EQ(task.text("窗口"), rebirth_goal(2, 700));
  EXPECT_EQ(task.text("奖励"), "#I经验|人物经验#I#I物品|轮回石#I");
  EXPECT_EQ(task.integer("对话"), 16164);
  EXPECT_EQ(task.text("按钮"), "轮回转生");
  EXPECT_EQ(received(client), std::vector<std::string>{line_of(task)});

  // Unchanged: nothing sent, nothing written.
  const std::string before = 文档缓存().get(key(id(0), "任务")).value_or("");
  sweep();
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(文档缓存().get(key(id(0), "任务")).value_or(""), before);

  // New points: the line is replaced.
  set_members(std::string(kUnderworldDone) + R"j(,"等级":130,"转生":2,"积分":950)j");
  sweep();
  EXPECT_EQ(stored_tasks(id(0)).text("//转生之路.窗口"), rebirth_goal(2, 950));
  EXPECT_EQ(received(client).size(), 1u);

  // The last rebirth: withdrawn once.
  set_members(std::string(kUnderworldDone) + R"j(,"等级":130,"转生":3,"积分":950)j");
  sweep();
  EXPECT_FALSE(stored_tasks(id(0)).has("转生之路"));
  EXPECT_EQ(received(client), std::vector<std::string>{dropped("转生之路")});
  sweep();
  EXPECT_TRUE(received(client).empty());
}

// A task list the cache does not hold takes no offer: it would be written holding it
// alone, over what the database keeps.
TEST_F(TaskJobs, NoListInTheCacheNoOffer) {
  ProtocolClient& client = online_with(R"j("等级":140)j");
  文档缓存().remove(key(id(0), "任务"));
  sweep();
  EXPECT_FALSE(文档缓存().exists(key(id(0), "任务")));
  EXPECT_TRUE(received(client).empty());
}

// The offers also run on the run that renews the day, on the renewed document.
TEST_F(TaskJobs, TheRenewingRunOffersToo) {
  tasks(id(0), "{}");
  ProtocolClient& client = player(0, {60, 50, 0, k天墉城}, R"j("刷新时间":20240304,"等级":1,"升级奖励":4,"猎杀者":4)j");
  sweep();
  EXPECT_EQ(cached(id(0), "角色").integer("刷新时间"), 20240305);
  EXPECT_TRUE(stored_tasks(id(0)).has("地府—探寻地府"));
  EXPECT_EQ(received(client).size(), 1u);
}

TEST_F(TaskJobs, ASessionBoundToNoCharacterIsPutOut) {
  ProtocolClient& fine = online_with(kUnderworldDone);
  clients_.push_back(std::make_unique<ProtocolClient>(server_.port()));
  ProtocolClient& broken = *clients_.back();
  net::ConnectionId c = 0;
  ASSERT_TRUE(test_support::eventually([&] {
    for (net::ConnectionId id : net::tcp_server().connection_ids()) {
      if (id != connection(0)) c = id;
    }
    return c != 0;
  }));
  logic([&] {
    账号记录 account{.sid = "s", .账号 = "坏", .权限 = 0, .代理 = ""};
    ASSERT_TRUE(客户表().客户上线(c, account));
    ASSERT_TRUE(客户表().置ID(c, 0));
  });
  logic([] { _自动组队_周期事件(); });
  EXPECT_EQ(received(broken), std::vector<std::string>{tip("客户索引异常，强制下线")});
  EXPECT_TRUE(broken.closed_within());
  EXPECT_TRUE(received(fine).empty());
  EXPECT_NE(connection(0), 0u);
}

}  // namespace
