// Following tasks on the sample world over the real socket: the lines and walk targets
// a session gets from its stored tasks, the events of task places, the walk to the
// bounty target, abandoning, and the end of tasks with a time.
#include "quests/task_tracking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/monsters/registry.h"
#include "core/time_helpers.h"
#include "net/packet_fields.h"
#include "support/monster_registry.h"
#include "quest_fixture.h"
#include "world/dialog_packets.h"

namespace {

using quest_test::dropped;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::tip;
using quest_test::text16;
using quest_test::text8;
using test_support::ProtocolClient;

constexpr std::int32_t k五龙山 = 2100;

// Player 0 stands on a map with a stored task list, and each test drives it by packets or by calls
// on the logic thread, then compares what the client received with what the cache holds. Task
// times are written relative to now_.
class TaskTracking : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from it, so it has to be tested here
    // before the fixture goes on.
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 3, 5, 15, 0, 0);
    // Read after at() has set the clock; taken earlier, the offsets of 899 and 900 seconds in the
    // expiry tests would count from another moment.
    now_ = 取时间戳();
  }

  // Player 0 at the position with its tasks, their lines and targets sent as at entering
  // the game (and read off the line).
  ProtocolClient& with_tasks(坐标记录 at, const std::string& json, const std::string& members = R"j("等级":30)j") {
    // The list is stored first because 初始化任务 gets only the connection and the id and has to find
    // the tasks itself.
    tasks(id(0), json);
    ProtocolClient& client = player(0, at, members);
    const net::ConnectionId c = connection(0);
    logic([&] { 初始化任务(c, id(0)); });
    // Reading the entry lines here also keeps them out of the next received(), so tests can
    // compare later replies exactly.
    lines_ = received(client);
    return client;
  }
  // A walk of player 0 to (x, y) on the map; what arrives beside the step itself.
  std::vector<std::string> walk_to(ProtocolClient& client, std::int32_t map, int x, int y) {
    // The walk has two steps, the left neighbour and then the goal: a goal of (81,54) sends
    // (80,54) and (81,54).
    EXPECT_TRUE(client.send_packet_hex(walk(id(0), map, {{x - 1, y}, {x, y}}, 4)));
    std::vector<std::string> out = received(client);
    std::erase_if(out, [](const std::string& p) { return p.starts_with("40 2F"); });
    return out;
  }
  // F908 2 with the name.
  void abandon(ProtocolClient& client, const std::string& name) {
    ASSERT_TRUE(client.send_packet_hex("F9 08 00 02 " + text8(name)));
  }

  std::vector<std::string> lines_;
  std::int32_t now_ = 0;
};

TEST_F(TaskTracking, EveryStoredTaskGoesOutInStoredOrderAndItsPlaceBecomesATarget) {
  // The j delimiter is needed because a place such as 天墉城(82,54) ends in a bracket followed by a
  // quote, which would close a plain raw string.
  const 配置表 list = 配置表::from_text(
      R"j({"主线—浮生若梦":{"名字":"主线—浮生若梦","窗口":"前往天墉城","进度":5,"寻路":"天墉城(82,54)"},)j"
      R"j("悬赏任务":{"名字":"悬赏任务","min":2,"max":10}})j");
  with_tasks({60, 50, 0, k天墉城}, list.dump());
  EXPECT_EQ(lines_, (std::vector<std::string>{line_of(list.object("主线—浮生若梦")), line_of(list.object("悬赏任务"))}));
  EXPECT_TRUE(has_target(0, "天墉城(82,54)"));
}

// The empty list expects no line and the list of one task exactly one; neither may leave a target
// at the map's origin.
TEST_F(TaskTracking, NoTaskNoLineAndNoTarget) {
  for (const char* json : {"{}", R"j({"悬赏任务":{"名字":"悬赏任务","寻路":""}})j"}) {
    tasks(id(0), json);
    ProtocolClient& client = player(0, {60, 50, 0, k天墉城});
    logic([&] { 初始化任务(connection(0), id(0)); });
    const std::vector<std::string> got = received(client);
    EXPECT_EQ(got.size(), std::string(json) == "{}" ? 0u : 1u) << json;
    EXPECT_FALSE(has_target(0, "天墉城(0,0)")) << json;
    // Player 0 enters once per list, so the client table is emptied before the next round.
    logic([] { test_support::fresh_client_table(); });
  }
}

// The walk ends at (81,54), one tile short of the target (82,54), and still counts as reaching it.
// The single payload is a dialog frame that ends with the key of the story it opens.
TEST_F(TaskTracking, ReachingATaskPlaceOpensItsStoryOnce) {
  ProtocolClient& client = with_tasks(
      {60, 50, 0, k天墉城},
      R"j({"主线—浮生若梦":{"名字":"主线—浮生若梦","寻路":"天墉城(82,54)"},)j"
      R"j("另一个":{"名字":"另一个","寻路":"天墉城(82,54)"}})j",
      R"j("等级":30,"门派":3,"名字":"行者","头像":6003)j");
  // Two tasks lead there: one event.
  const std::vector<std::string> got = walk_to(client, k天墉城, 81, 54);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].starts_with("B0 00 00 00 00 00")) << got[0];
  EXPECT_TRUE(got[0].ends_with(text8("【主线】到达天墉城"))) << got[0];
  // The place stays a target: the story's own step moves the task on.
  EXPECT_TRUE(has_target(0, "天墉城(82,54)"));
  // Far from it, nothing.
  EXPECT_TRUE(walk_to(client, k天墉城, 70, 54).empty());
}

// Unlike the main story's place, this target is removed by the first visit, so walking away to
// (30,24) and back opens nothing. The task itself stays stored: the visit uses up only the target.
TEST_F(TaskTracking, ThePatrolPlaceIsWalkedOnce) {
  ProtocolClient& client =
      with_tasks({30, 24, 0, k五龙山}, R"j({"师门任务":{"名字":"师门任务","寻路":"五龙山(41,24)"}})j");
  const std::vector<std::string> first = walk_to(client, k五龙山, 41, 24);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].ends_with(text8("【师门】日常巡逻"))) << first[0];
  EXPECT_FALSE(has_target(0, "五龙山(41,24)"));
  EXPECT_TRUE(walk_to(client, k五龙山, 30, 24).empty());
  EXPECT_TRUE(walk_to(client, k五龙山, 41, 24).empty());
  EXPECT_EQ(stored_tasks(id(0)).size(), 1u);
}

// A target with no task behind it any more, or a place without an event, starts nothing.
TEST_F(TaskTracking, PlacesWithoutAnEventOrATaskStartNothing) {
  ProtocolClient& client = with_tasks({60, 50, 0, k天墉城}, R"j({"寻物":{"名字":"寻物","寻路":"天墉城(70,50)"}})j");
  EXPECT_TRUE(walk_to(client, k天墉城, 70, 50).empty());
  const net::ConnectionId c = connection(0);
  // Starts at -1, which neither check expects, so a call that never ran cannot pass for a result
  // of 0.
  std::int32_t matched = -1;
  // The result tells whether a stored task leads to the place, not whether an event started: 寻物
  // holds (70,50) and gives 1 though nothing is sent, while no task holds (82,54) and the result
  // is 0.
  logic([&] { matched = 任务_检测寻路(c, id(0), "天墉城(70,50)"); });
  EXPECT_EQ(matched, 1);
  logic([&] { matched = 任务_检测寻路(c, id(0), "天墉城(82,54)"); });
  EXPECT_EQ(matched, 0);
  EXPECT_TRUE(received(client).empty());
}

TEST_F(TaskTracking, TheBountyWalkAnswersOnlyWhileTheBountyIsHeld) {
  ProtocolClient& client = with_tasks(
      {60, 50, 0, k天墉城}, R"j({"悬赏任务":{"名字":"悬赏任务","窗口":"找#P仙界神捕|无名小镇(76,54)|M=【悬赏】领取奖励#P领赏"}})j");
  // The request is answered although two more bytes follow the command.
  ASSERT_TRUE(client.send_packet_hex("D2 A0 01 02"));
  发送缓冲 expected;
  // The expected packet comes from the same writer the server code has, so this checks which goal
  // text and task name go into it, not the byte layout.
  取自动寻路(expected, "找#P仙界神捕|无名小镇(76,54)|M=【悬赏】领取奖励#P领赏", "悬赏任务");
  EXPECT_EQ(received(client), std::vector<std::string>{quest_test::hex(expected.取内容().subspan(10))});

  // The name 悬赏 is only the beginning of 悬赏任务, so a lookup that matched part of a name would
  // answer here.
  tasks(id(0), R"j({"悬赏":{"名字":"悬赏","窗口":"x"}})j");
  ASSERT_TRUE(client.send_packet_hex("D2 A0"));
  EXPECT_TRUE(received(client).empty());
}

TEST_F(TaskTracking, ProtectedTasksAreRefusedWithTheirName) {
  const char* kList = R"j({"主线—浮生若梦":{"名字":"主线—浮生若梦","寻路":"天墉城(82,54)"},)j"
                      R"j("地府—探寻地府":{"名字":"地府—探寻地府"}})j";
  ProtocolClient& client = with_tasks({60, 50, 0, k天墉城}, kList);
  // Only the first two names are in the stored list. The other four are refused as well, so the
  // refusal goes by the name and does not depend on holding the task.
  for (const char* name : {"主线—浮生若梦", "地府—探寻地府", "飞升—引路人", "真飞升之路", "130级奖励", "怪物猎杀者三"}) {
    abandon(client, name);
    EXPECT_EQ(received(client), std::vector<std::string>{tip(std::string("#Y【") + name + "】#G--【无法放弃此任务】")})
        << name;
  }
  EXPECT_EQ(stored_tasks(id(0)).dump(), 配置表::from_text(kList).dump());
  EXPECT_TRUE(has_target(0, "天墉城(82,54)"));
}

// Each of the two tasks has its own place, which shows that dropping one removes just its own
// target and leaves the other task's in force.
TEST_F(TaskTracking, AnOrdinaryTaskIsDroppedWithItsTarget) {
  ProtocolClient& client = with_tasks(
      {60, 50, 0, k天墉城},
      R"j({"寻物":{"名字":"寻物","寻路":"天墉城(70,50)"},"悬赏任务":{"名字":"悬赏任务","寻路":"天墉城(82,54)"}})j");
  abandon(client, "寻物");
  EXPECT_EQ(received(client), std::vector<std::string>{dropped("寻物")});
  EXPECT_EQ(stored_tasks(id(0)).member_names(), std::vector<std::string>{"悬赏任务"});
  EXPECT_FALSE(has_target(0, "天墉城(70,50)"));
  EXPECT_TRUE(has_target(0, "天墉城(82,54)"));

  // A name that is not stored still drops the client's line.
  abandon(client, "不存在");
  EXPECT_EQ(received(client), std::vector<std::string>{dropped("不存在")});
  EXPECT_EQ(stored_tasks(id(0)).member_names(), std::vector<std::string>{"悬赏任务"});
}

// The reply is the one tip and nothing else, so no drop line goes out: the client's panel and the
// stored list keep the task alike.
TEST_F(TaskTracking, DroppingTheTransformationEndsItAndKeepsItsRecord) {
  ProtocolClient& client = with_tasks({60, 50, 0, k天墉城}, R"j({"千变万化":{"名字":"千变万化","min":600}})j");
  abandon(client, "千变万化");
  // Nothing was transformed: the ending reports its failure, and the record stays.
  EXPECT_EQ(received(client), std::vector<std::string>{tip("#R千变万化清除失败")});
  EXPECT_TRUE(stored_tasks(id(0)).has("千变万化"));
}

// The battle count lives in the character document, not in the task, so removing the task alone
// would leave it at 7.
TEST_F(TaskTracking, DroppingTheStarTrialResetsItsBattles) {
  ProtocolClient& client =
      with_tasks({60, 50, 0, k天墉城}, R"j({"【星神】星神试炼":{"名字":"【星神】星神试炼"}})j", R"j("等级":30,"星神战斗":7)j");
  abandon(client, "【星神】星神试炼");
  EXPECT_EQ(received(client), std::vector<std::string>{dropped("【星神】星神试炼")});
  EXPECT_EQ(cached(id(0), "角色").integer("星神战斗"), 0);
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
}

TEST_F(TaskTracking, ATimedTaskEndsNineHundredSecondsAfterItsTime) {
  // The limit is inclusive: a time 900 seconds back ends on the first check, one 899 seconds back
  // stays until the clock moves one second. 主线 has no 任务时间, and that must not be read as time 0,
  // which would be long over.
  const std::string list = R"j({"悬赏任务":{"名字":"悬赏任务","任务时间":)j" + std::to_string(now_ - 900) +
                           R"j(},"为民除暴":{"名字":"为民除暴","任务时间":)j" + std::to_string(now_ - 899) +
                           R"j(},"主线":{"名字":"主线"}})j";
  ProtocolClient& client = with_tasks({60, 50, 0, k天墉城}, list);
  logic([] { 任务_效验时间(); });
  EXPECT_EQ(received(client), std::vector<std::string>{dropped("悬赏任务")});
  EXPECT_EQ(stored_tasks(id(0)).member_names(), (std::vector<std::string>{"为民除暴", "主线"}));

  // A second later the other one goes; the untimed one never does.
  logic([] { core::clock::advance(std::chrono::seconds(1)); });
  logic([] { 任务_效验时间(); });
  EXPECT_EQ(received(client), std::vector<std::string>{dropped("为民除暴")});
  logic([] { core::clock::advance(std::chrono::hours(48)); });
  logic([] { 任务_效验时间(); });
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(stored_tasks(id(0)).member_names(), std::vector<std::string>{"主线"});
}

// Only players whose task list holds something to end are written to.
TEST_F(TaskTracking, ExpiryWritesOnlyTheListsItChanged) {
  // Spaced as no save writes it: a rewrite would show.
  const std::string untimed = R"j({ "主线": { "名字": "主线", "窗口": "任务时间未到" } })j";
  // The goal text contains the word 任务时间 as a value, so a plain search of the list finds it
  // although no task here has a time. The list must still be left as it is.
  tasks(id(1), untimed);
  ProtocolClient& other = player(1, {60, 50, 0, k天墉城});
  ProtocolClient& client =
      with_tasks({60, 50, 0, k天墉城}, R"j({"悬赏任务":{"名字":"悬赏任务","任务时间":1}})j");
  logic([] { 任务_效验时间(); });
  EXPECT_EQ(received(client), std::vector<std::string>{dropped("悬赏任务")});
  EXPECT_TRUE(received(other).empty());
  EXPECT_EQ(文档缓存().get(key(id(1), "任务")).value_or(""), untimed);
}

// The task's own monster: held while a team fights it, gone with the task afterwards.
TEST_F(TaskTracking, ATaskWhoseMonsterIsFoughtWaitsForTheFight) {
  ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_.monster_cache_port));
  test_support::MonsterRegistryScope registry_scope;
  // Task and monster point at each other: 对话 holds the monster's ID and 归属ID the player's. The
  // task time is already 900 seconds back, so only the fight can hold the task.
  test_support::lay_monsters(R"j({"100001":{"名字":"强盗","x":30,"y":40,"z":6,"ID":100001,"头像":6215,"地图":5000,"消失":)j" +
                             std::to_string(now_) + R"j(,"归属ID":)j" + std::to_string(id(0)) + "}}");
  ProtocolClient& client = with_tasks({60, 50, 0, k天墉城}, R"j({"为民除暴":{"名字":"为民除暴","对话":100001,"任务时间":)j" +
                                                               std::to_string(now_ - 900) + "}}");
  // State 1 marks the monster as being fought. Once it is back at 0, the same check at the same
  // clock time ends the task.
  logic([] { 怪物注册表().更新状态(100001, 1); });
  logic([] { 任务_效验时间(); });
  EXPECT_TRUE(received(client).empty());
  EXPECT_TRUE(stored_tasks(id(0)).has("为民除暴"));

  logic([] { 怪物注册表().更新状态(100001, 0); });
  logic([] { 任务_效验时间(); });
  const std::vector<std::string> got = received(client);
  // The drop line is looked for among the payloads instead of being compared with the whole list,
  // so other frames may arrive with it.
  EXPECT_NE(std::find(got.begin(), got.end(), dropped("为民除暴")), got.end());
  EXPECT_FALSE(stored_tasks(id(0)).has("为民除暴"));
  // Starts as true so that the test fails if the lookup never runs. The pointer is compared inside
  // the call, on the logic thread, and does not leave it.
  bool monster = true;
  logic([&] { monster = 怪物注册表().取怪物(100001) != nullptr; });
  EXPECT_FALSE(monster);
}

// Both tasks name a monster in 对话 and both are dropped, but 100002 belongs to player 1 by its 归属ID
// and has to survive. Naming a monster is not enough to remove it.
TEST_F(TaskTracking, DroppingATaskTakesItsOwnMonsterOnly) {
  ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_.monster_cache_port));
  test_support::MonsterRegistryScope registry_scope;
  // Builds one member of the registry's JSON object, keyed by the ID; the caller adds the outer
  // braces and the comma.
  const auto monster = [](int id, int owner) {
    return "\"" + std::to_string(id) + R"j(":{"名字":"鬼","x":30,"y":40,"z":6,"ID":)j" + std::to_string(id) +
           R"j(,"头像":6215,"地图":5000,"消失":1,"归属ID":)j" + std::to_string(owner) + "}";
  };
  test_support::lay_monsters("{" + monster(100001, id(0)) + "," + monster(100002, id(1)) + "}");
  ProtocolClient& client = with_tasks({60, 50, 0, k天墉城}, R"j({"抓鬼任务":{"名字":"抓鬼任务","对话":100001},)j"
                                                           R"j("别人的":{"名字":"别人的","对话":100002}})j");
  abandon(client, "抓鬼任务");
  abandon(client, "别人的");
  // Both requests are sent before anything is read, so this one list has to contain both drop
  // lines.
  const std::vector<std::string> got = received(client);
  EXPECT_NE(std::find(got.begin(), got.end(), dropped("抓鬼任务")), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), dropped("别人的")), got.end());
  // Each flag starts as the opposite of what is expected, so a lookup that did not run cannot
  // pass.
  bool own = true, other = false;
  logic([&] {
    own = 怪物注册表().取怪物(100001) != nullptr;
    other = 怪物注册表().取怪物(100002) != nullptr;
  });
  EXPECT_FALSE(own);
  EXPECT_TRUE(other);
}

}  // namespace
