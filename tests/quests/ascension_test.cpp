// The ascension task and the star-god trial for a player in the game on the sample world:
// what each step stores, which walk targets the session holds, and what the client
// receives; the close of the trial and its forged claim.
#include "quests/ascension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "character/experience.h"
#include "quest_fixture.h"
#include "support/sample_data.h"
#include "world/battle_frames.h"
#include "world/dialog_packets.h"

namespace ascension_test {

using quest_test::dropped;
using quest_test::hex;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::text16;
using test_support::ProtocolClient;

// Puts a player in the game with a chosen task list and character, runs the ascension or star-god
// functions on the server's logic, then compares the stored record with the packets the client
// got. Task lists are stored before the player enters, and expected lines are built from the
// record as stored, so a record and its packet cannot drift apart unnoticed. The ascension record
// moves by numbered steps. The trial also follows the counter 星神战斗, which names the god to fight
// next and reaches 13 after twelve wins.
constexpr const char* kTrial = "【星神】星神试炼";
constexpr const char* kSync = "。该试炼所有战斗阶段，队员进度相同时，可同步完成！";

// Holds one-line ways to run a step and read its result; the step helpers act on the connection
// that in_logic hands them.
class Ascension : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    // A base setup that skipped or failed leaves no world to work on, so the clock is not set
    // either.
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 3, 5, 15, 0, 0);
  }

  // Stores the list first and then brings player 0 in, so the session starts with the records
  // already there. Members default to level 115, the cap at which the ascension task is given.
  ProtocolClient& holding(const std::string& task_list, const std::string& members = R"("等级":115)") {
    tasks(id(0), task_list);
    return player(0, {60, 50, 0, k天墉城}, members);
  }
  void step(int n) {
    in_logic([&](net::ConnectionId c) { 更新飞升任务(c, n); });
  }
  void trial(const std::string& task, int n) {
    in_logic([&](net::ConnectionId c) { 星神试炼任务更新(c, task, n); });
  }
  // Reads the stored list anew on each call, so a record fetched before a step does not show what
  // the step changed.
  配置表 task(const std::string& name) { return stored_tasks(id(0)).object(name); }
  int value(const char* key) { return cached(id(0), "角色").integer(key); }
};

TEST_F(Ascension, TheLevelCapGivesTheTaskOnce) {
  // Level 115 with 7 experience: the next gain meets the level cap, which is what gives the task.
  ProtocolClient& client = holding("{}", R"("等级":115,"经验":7)");
  in_logic([](net::ConnectionId c) { 获得经验(c, 1000, "测试"); });
  const 配置表 given = task("飞升—引路人");
  EXPECT_EQ(given.text("名字"), "飞升—引路人");
  EXPECT_EQ(given.text("介绍"), "人物飞升可解锁115级等级上限。寻找#B天机老人#n了解飞升。");
  EXPECT_EQ(given.text("窗口"), "寻找#P天机老人|M=天墉城(194.52)|E=了解飞升|$0#P了解飞升");
  EXPECT_EQ(given.text("奖励"), "#I经验|人物经验宠物经验#I");
  EXPECT_EQ(given.integer("对话"), 16164);
  EXPECT_EQ(given.text("按钮"), "了解飞升");
  std::vector<std::string> got = received(client);
  // The line is counted, not compared with the whole list, because gaining experience may send
  // packets of its own.
  EXPECT_EQ(std::ranges::count(got, line_of(given)), 1);
  // This mark on the character is what remains after the gift, apart from the record itself.
  EXPECT_EQ(value("飞升任务"), 1);

  // Given once: a record moved on since stays as it is.
  tasks(id(0), R"({"飞升—引路人":{"名字":"飞升—引路人","对话":15830}})");
  // The mark 飞升任务 is still 1 from the first gain, so the second gain must neither reset 对话 from
  // 15830 to 16164 nor send a task line.
  in_logic([](net::ConnectionId c) { 获得经验(c, 1000, "测试"); });
  EXPECT_EQ(task("飞升—引路人").integer("对话"), 15830);
  got = received(client);
  EXPECT_TRUE(std::ranges::none_of(got, [](const std::string& p) { return p.starts_with("F0 71"); }));
}

// One step and the whole record expected after it. The two flags tell whether the session then
// holds the walk target of the first fight, 昆仑云海(33,12), and of the second, 雪域冰原(43,23).
struct AscensionStep {
  int step;
  int npc;
  const char* button;
  const char* window;
  const char* path;
  bool first_target, second_target;
};

// One record walked through the chain: each step keeps what the step does not set, and
// the walk targets follow the fights.
TEST_F(Ascension, StepsMoveTheRecordAndTheWalkTargets) {
  // The order matters, since each row starts from the record the row before left. Step 101 sets
  // the first target, 102 replaces it with the second, and 103 clears both while the text in 寻路
  // stays at 雪域冰原(43,23).
  const AscensionStep steps[] = {
      {1, 16284, "了解飞升", "寻找#P逍遥仙|M=天墉城(44.136)|E=了解飞升|$0#P了解飞升", "", false, false},
      {2, 15830, "了解飞升", "寻找#P南华真人|M=无名小镇(9.21)|E=了解飞升|$0#P了解飞升", "", false, false},
      {101, 0, "", "去#Z昆仑云海|昆仑云海(33,12)|$1#Z挑战#Y冰晶龙鳞兽王", "昆仑云海(33,12)", true, false},
      {102, 0, "", "去#Z雪域冰原|雪域冰原(43,23)|$1#Z挑战#Y雪狐之王", "雪域冰原(43,23)", false, true},
      {103, 15830, "", "寻找#P南华真人|M=无名小镇(9.21)|E=了解飞升|$0#P选择元婴", "雪域冰原(43,23)", false, false},
      // Only the description and rewards: the rest stays as 103 left it.
      {150, 15830, "", "寻找#P南华真人|M=无名小镇(9.21)|E=了解飞升|$0#P选择元婴", "雪域冰原(43,23)", false, false},
  };
  // The old description and rewards must be overwritten by the first step, while 任务时间 77 is set by
  // no step and has to survive them all.
  ProtocolClient& client = holding(R"({"飞升—引路人":{"名字":"飞升—引路人","介绍":"旧","奖励":"旧","任务时间":77}})");
  for (const AscensionStep& s : steps) {
    SCOPED_TRACE(s.step);
    // Step 103 already left the same description that 150 writes. Putting an old text back first
    // makes the check below prove that 150 wrote it.
    if (s.step == 150) {
      配置表 old = task("飞升—引路人");
      old.set_text("介绍", "旧");
      tasks(id(0), R"({"飞升—引路人":)" + old.dump() + "}");
    }
    step(s.step);
    const 配置表 record = task("飞升—引路人");
    EXPECT_EQ(record.text("介绍"), "人物飞升可解锁115级等级上限。");
    EXPECT_EQ(record.text("奖励"), "#I经验|人物经验宠物经验#I");
    EXPECT_EQ(record.integer("对话"), s.npc);
    EXPECT_EQ(record.text("按钮"), s.button);
    EXPECT_EQ(record.text("窗口"), s.window);
    EXPECT_EQ(record.text("寻路"), s.path);
    EXPECT_EQ(record.integer("任务时间"), 77);
    // Exactly one packet per step, and it shows the record as stored after the step.
    EXPECT_EQ(received(client), std::vector<std::string>{line_of(record)});
    EXPECT_EQ(has_target(0, "昆仑云海(33,12)"), s.first_target);
    EXPECT_EQ(has_target(0, "雪域冰原(43,23)"), s.second_target);
  }
}

TEST_F(Ascension, StepsBeyondTheChainOrWithoutTheRecordChangeNothing) {
  const std::string held = R"({"飞升—引路人":{"名字":"飞升—引路人","对话":16164}})";
  ProtocolClient& client = holding(held);
  // 201 is past the steps of the chain, so the record is neither changed nor sent again.
  step(201);
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(task("飞升—引路人").integer("对话"), 16164);

  tasks(id(0), R"({"主线—拜入师门":{"名字":"主线—拜入师门"}})");
  // Step 101 would set a walk target for a holder of the record. Without the record it must not
  // create one, nor leave a target behind.
  step(101);
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(stored_tasks(id(0)).member_names(), std::vector<std::string>{"主线—拜入师门"});
  EXPECT_FALSE(has_target(0, "昆仑云海(33,12)"));
}

// ---- the star-god trial

TEST_F(Ascension, TrialOfferAndCompassPhases) {
  ProtocolClient& client = holding("{}");
  trial(kTrial, 1);
  配置表 record = task(kTrial);
  // The description ends at the link and adds the note on shared progress; the window text instead
  // goes on with 询问变强之道.
  EXPECT_EQ(record.text("介绍"), std::string("拜访#P太上老君|大罗宫(12,18)|M=【星神】拜访太上老君|$0#P") + kSync);
  EXPECT_EQ(record.text("窗口"), "拜访#P太上老君|大罗宫(12,18)|M=【星神】拜访太上老君|$0#P询问变强之道");
  EXPECT_EQ(record.text("按钮"), "【星神】拜访太上老君");
  EXPECT_EQ(record.text("奖励"), "#I所有相性|所有相性5点#I#I所有属性|所有属性10点#I");
  EXPECT_EQ(record.integer("对话"), 14887);
  // The offer stores progress 2, not 1, and step 3 below moves it to 3.
  EXPECT_EQ(record.integer("进度"), 2);
  EXPECT_EQ(received(client), std::vector<std::string>{line_of(record)});

  trial(kTrial, 3);
  record = task(kTrial);
  const std::string link = "寻得#R1#n块#B星神罗盘#n交给#P太上老君|大罗宫(12,18)|M=【星神】我已寻得罗盘|$0#P";
  EXPECT_EQ(record.text("介绍"), link + kSync);
  EXPECT_EQ(record.text("窗口"), link);
  EXPECT_EQ(record.text("按钮"), "【星神】我已寻得罗盘");
  EXPECT_EQ(record.integer("进度"), 3);
  EXPECT_EQ(received(client), std::vector<std::string>{line_of(record)});

  // A line naming a task the character does not hold, at a step that only re-sends it.
  trial("【星神】别的", 7);
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(stored_tasks(id(0)).member_names(), std::vector<std::string>{kTrial});
}

// The counter 星神战斗 names the god to fight next, not the wins so far: 5 means the fifth god is
// next, and 13 means twelve wins.
struct NextGodCase {
  int fights;
  const char* god;  // nullptr: all twelve beaten
};

TEST_F(Ascension, ReportNamesTheNextGodOrSendsThePlayerToReport) {
  const NextGodCase cases[] = {{1, "天魁星神"}, {5, "天妖星神"}, {12, "天芒星神"}, {13, nullptr}};
  for (const NextGodCase& c : cases) {
    SCOPED_TRACE(c.fights);
    ProtocolClient& client = holding("{}", R"("等级":115,"星神战斗":)" + std::to_string(c.fights));
    // The line given is not the trial's name, yet the record is stored under 【星神】星神试炼.
    trial("【星神】提交成功", 4);
    const 配置表 record = task(kTrial);
    if (c.god != nullptr) {
      const std::string option = std::string("【星神】挑战下一位星神(#B") + c.god + "#n)";
      const std::string link = "找#P太上老君|大罗宫(12,18)|M=" + option + "|$0#P";
      EXPECT_EQ(record.text("介绍"), link + kSync);
      // The window alone carries the count, for example 5/12 when 天妖星神 is next.
      EXPECT_EQ(record.text("窗口"),
                link + "挑战下一位#R星神#n(#B" + c.god + "#n)" + std::to_string(c.fights) + "/12");
      EXPECT_EQ(record.text("按钮"), option);
    } else {
      const std::string link = "挑战完毕,找#P太上老君|大罗宫(12,18)|M=【星神】我已挑战完成|$0#P询问究竟如何变强";
      EXPECT_EQ(record.text("介绍"), link + kSync);
      EXPECT_EQ(record.text("窗口"), link);
      EXPECT_EQ(record.text("按钮"), "【星神】我已挑战完成");
    }
    EXPECT_EQ(record.integer("对话"), 14887);
    EXPECT_EQ(record.integer("进度"), 3);
    EXPECT_EQ(received(client), std::vector<std::string>{line_of(record)});
    // Clears the client table so that player 0 can enter again with the next counter.
    logic([] { test_support::fresh_client_table(); });
  }
}

TEST_F(Ascension, CloseAfterTheTwelfthWinPaysAndEndsTheTrial) {
  // With an empty title table the bonuses checked below equal the star-god totals alone.
  ASSERT_TRUE(test_support::set_table("称号附加", "{}"));
  const std::string held = R"({"【星神】星神试炼":{"名字":"【星神】星神试炼","进度":3}})";
  ProtocolClient& client = holding(held, R"("等级":115,"星神战斗":13,"星神所属":3,"星神所相":2)");
  // 13 stands for twelve wins. The close adds 10 to 星神所属 (3 to 13) and 5 to 星神所相 (2 to 7), as the
  // reward text promises, and sets the counter back to 0.
  trial("【星神】我已挑战完成", 4);
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
  EXPECT_EQ(value("星神战斗"), 0);
  EXPECT_EQ(value("星神所属"), 13);
  EXPECT_EQ(value("星神所相"), 7);
  // The bonuses were computed again from the new totals.
  EXPECT_EQ(value("附加力量"), 13);
  EXPECT_EQ(value("附加称号金"), 7);
  const std::vector<std::string> got = received(client);
  // The bytes 3A 27 are 14887, the same NPC that the trial's record holds in 对话.
  const std::string dialog =
      "20 37 00 00 3A 27 00 00 17 B1 00 01 " +
      text16("本轮星神试炼已结束！道友如有信心，可继续前往#Y星神界主#n处继续领取#R星神试炼#n任务，不限制任务次数哦！"
             "[你个糟老头子坏得很/离开]") +
      " " + text16("太乙真人") + " 01";
  ASSERT_FALSE(got.empty());
  // Order is part of the check: the dropped task line comes first and the closing dialog last,
  // with the other updates between them.
  EXPECT_EQ(got.front(), dropped(kTrial));
  EXPECT_EQ(got.back(), dialog);
  EXPECT_EQ(std::ranges::count_if(got, [](const std::string& p) { return p.starts_with("F0 71"); }), 1);

  // The trial can be taken again at once.
  trial(kTrial, 1);
  EXPECT_EQ(task(kTrial).integer("进度"), 2);
  test_support::unload_table("称号附加");
}

TEST_F(Ascension, CloseClaimedBeforeTheTwelfthWinCutsTheConnection) {
  const std::string held = R"({"【星神】星神试炼":{"名字":"【星神】星神试炼","进度":3}})";
  // One player per claim: each cut logs its player out.
  for (int n : {0, 1}) {
    // Counters 11 and 12, both short of 13; 12 is the nearest miss, with the twelfth god still to
    // be beaten.
    const int fights = 11 + n;
    SCOPED_TRACE(fights);
    tasks(id(n), held);
    ProtocolClient& client =
        player(n, {60, 50, 0, k天墉城}, R"("等级":115,"星神所属":3,"星神战斗":)" + std::to_string(fights));
    // Taken after the player has entered, so that changes made on entering do not count as changes
    // made by the claim.
    const std::string before = 文档缓存().get(key(id(n), "角色")).value_or("");
    // Read in the same task: the logout that follows the cut may take the documents away.
    std::string after, list;
    const net::ConnectionId c = connection(n);
    logic([&] {
      星神试炼任务更新(c, "【星神】我已挑战完成", 4);
      after = 文档缓存().get(key(id(n), "角色")).value_or("");
      list = 文档缓存().get(key(id(n), "任务")).value_or("");
    });
    EXPECT_TRUE(client.closed_within());
    // The server lets go of the cut session before the next player connects: a session
    // still listed then would be counted among those the next connection waits beside.
    EXPECT_TRUE(test_support::eventually([&] {
      const auto ids = net::tcp_server().connection_ids();
      return std::ranges::find(ids, c) == ids.end();
    }));
    // Whole texts are compared, so a change to any member of the character or to the list would
    // show.
    EXPECT_EQ(after, before);
    EXPECT_EQ(list, held);
  }
}

TEST_F(Ascension, SecondStepStartsTheFirstFight) {
  ASSERT_TRUE(test_support::load_sample_table("装备配置"));
  logic(world_test::fresh_battles);
  // The button B is a text no step writes, so finding it again proves that step 2 left the record
  // alone.
  const std::string held = R"({"【星神】星神试炼":{"名字":"【星神】星神试炼","进度":2,"按钮":"B"}})";
  ProtocolClient& client = holding(held, R"("等级":40)");
  trial(kTrial, 2);
  EXPECT_EQ(value("星神战斗"), 1);
  std::int32_t index = 0;
  const net::ConnectionId c = connection(0);
  // The battle table belongs to the logic, so it is read there; an index above 0 means the player
  // is in a battle.
  logic([&] { index = 战斗表().取索引(c); });
  EXPECT_GT(index, 0);
  const std::vector<std::string> got = received(client);
  // The first ten bytes are cut off the expected packet because received packets are compared from
  // their command on.
  const 字节集 story = 组对话包(0, "社区管家", 6052, "第一位星神已在阵前，小心应战！", "【星神】进战斗装逼");
  EXPECT_EQ(std::ranges::count(got, hex(std::span(story).subspan(10))), 1);
  // The record is shown and kept as it was.
  const 配置表 record = task(kTrial);
  EXPECT_EQ(record.integer("进度"), 2);
  EXPECT_EQ(record.text("按钮"), "B");
  EXPECT_EQ(std::ranges::count(got, line_of(record)), 1);
  // The fight is still running here; a new table keeps it from reaching later tests.
  logic([] { 战斗表() = 战斗类{}; });
  test_support::unload_table("装备配置");
}

}  // namespace ascension_test
