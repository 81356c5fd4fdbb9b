// B001 over the real socket on the sample script "【主线】初来乍到" of NPC 16024 (three
// lines, the last reporting step 1 of "主线—浮生若梦"): the lines shown, the action run
// once per opening, and the options a shown line offers.
#include "quests/story_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "quest_fixture.h"
#include "world/battle_frames.h"
#include "world/dialog_packets.h"
#include "world/story_dialogs.h"

namespace {

using quest_test::hex;
using quest_test::QuestTest;
using test_support::ProtocolClient;

constexpr const char* kKey = "【主线】初来乍到";
constexpr const char* kTrialHeld = R"({"【星神】星神试炼":{"名字":"【星神】星神试炼","进度":3}})";

class StorySteps : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 3, 5, 15, 0, 0);
  }

  // Player 0 at step 1 of the dream, the script opened; what the opening sent is read.
  ProtocolClient& opened() {
    tasks(id(0), R"j({"主线—浮生若梦":{"名字":"主线—浮生若梦","进度":1}})j");
    ProtocolClient& client = player(0, {100, 24, 0, k揽仙镇});
    open_again(client);
    return client;
  }
  void open_again(ProtocolClient& client) {
    const net::ConnectionId c = connection(0);
    logic([&] { 打开剧情对话(c, 16024, kKey); });
    received(client);
  }
  static void b001(ProtocolClient& client, int mode) {
    ASSERT_TRUE(client.send_packet_hex("B0 01 00 00 00 07 " + net_test::be16(mode)));
  }
  static std::string line(int step, const std::string& name, int portrait, const std::string& text,
                          const std::string& key) {
    const 字节集 frame = 组对话包(step, name, portrait, text, key);
    return hex(std::span(frame).subspan(10));
  }
  static std::string empty_line(int step) { return line(step, "", 0, "", ""); }
  int progress() { return stored_tasks(id(0)).integer("//主线—浮生若梦.进度"); }
};

TEST_F(StorySteps, NextShowsEachLineAndRunsTheLastActionOnce) {
  ProtocolClient& client = opened();
  b001(client, 2);
  EXPECT_EQ(received(client),
            std::vector<std::string>{line(1, "驿站车夫", 6003,
                                          "往东是天墉城，往西是官道。要去天墉城，我的车随时能走。[【传送】(天墉城)][离开]", "")});
  // The options of the line shown are the NPC's offer now.
  bool offered = false;
  const net::ConnectionId c = connection(0);
  logic([&] { offered = 客户表().是对话选项(c, 16024, "【传送】(天墉城)"); });
  EXPECT_TRUE(offered);
  EXPECT_EQ(progress(), 1);

  b001(client, 2);
  const std::vector<std::string> got = received(client);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], line(2, "玩家", 0, "多谢指点，我这就去准备。", "主线—浮生若梦"));
  EXPECT_EQ(progress(), 2);

  // Past the end: an empty line with its number, no action.
  b001(client, 2);
  EXPECT_EQ(received(client), std::vector<std::string>{empty_line(3)});
  // A skip now finds the last action already run.
  b001(client, 1);
  EXPECT_EQ(received(client), std::vector<std::string>{empty_line(0)});
  EXPECT_EQ(progress(), 2);
}

TEST_F(StorySteps, SkipRunsTheLastActionOnceAndNextDoesNotRepeatIt) {
  ProtocolClient& client = opened();
  b001(client, 1);
  const std::vector<std::string> got = received(client);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], empty_line(0));
  EXPECT_EQ(progress(), 2);

  b001(client, 1);
  EXPECT_EQ(received(client), std::vector<std::string>{empty_line(0)});
  b001(client, 2);
  b001(client, 2);
  const std::vector<std::string> lines = received(client);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], line(2, "玩家", 0, "多谢指点，我这就去准备。", "主线—浮生若梦"));
  EXPECT_EQ(progress(), 2);

  // A new opening runs it again: the task is at step 2 now, so the report finds nothing.
  open_again(client);
  b001(client, 1);
  EXPECT_EQ(received(client), std::vector<std::string>{empty_line(0)});
  EXPECT_EQ(progress(), 2);
}

TEST_F(StorySteps, CloseEndsTheDialogAndOtherModesDoNothing) {
  ProtocolClient& client = opened();
  for (int mode : {0, 4, 0x0102}) {
    b001(client, mode);
    EXPECT_TRUE(received(client).empty()) << mode;
  }
  b001(client, 3);
  EXPECT_TRUE(received(client).empty());
  EXPECT_FALSE(文档缓存().exists(key(id(0), "对话")));
  b001(client, 2);
  b001(client, 1);
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(progress(), 1);
}

// The sample's scripts that end in a quest step: a skip over the real socket runs it.
struct ScriptCase {
  int npc;
  const char* key;
  const char* tasks;
  const char* members;
  std::function<void(const 配置表& tasks, const 配置表& character, const std::vector<std::string>& got)> check;
};

// How many of the payloads begin with those bytes: "B0 55" is the round flag a battle's
// start sends.
std::ptrdiff_t count_starting(const std::vector<std::string>& got, std::string_view bytes) {
  return std::ranges::count_if(got, [&](const std::string& p) { return p.starts_with(bytes); });
}

TEST_F(StorySteps, SampleScriptsRunTheirQuestSteps) {
  // The one-step last stage of the dream ends at once and counts the stage.
  const auto last_stage_over = [](const 配置表& t, const 配置表& d, const auto&) {
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(d.integer("八仙关卡"), 1);
  };
  const ScriptCase cases[] = {
      // The ascension's visits: 天机老人 and 逍遥仙 each send the player on.
      {16164, "了解飞升", R"({"飞升—引路人":{"名字":"飞升—引路人"}})", R"("等级":115)",
       [](const 配置表& t, const 配置表&, const auto&) { EXPECT_EQ(t.integer("//飞升—引路人.对话"), 16284); }},
      {16284, "了解飞升", R"({"飞升—引路人":{"名字":"飞升—引路人"}})", R"("等级":115)",
       [](const 配置表& t, const 配置表&, const auto&) { EXPECT_EQ(t.integer("//飞升—引路人.对话"), 15830); }},
      {15832, "【主线】我已准备妥当", R"({"主线—拜入师门":{"名字":"主线—拜入师门","进度":1}})", R"("等级":30)",
       [](const 配置表& t, const 配置表&, const std::vector<std::string>& got) {
         EXPECT_EQ(count_starting(got, "B0 B8 00 0B"), 1);
         EXPECT_EQ(t.integer("//主线—拜入师门.进度"), 3);
       }},
      {888888, "提交1", R"({"【星神】星神试炼":{"名字":"【星神】星神试炼","进度":3}})", R"("等级":60,"星神战斗":3)",
       [](const 配置表& t, const 配置表&, const auto&) {
         EXPECT_EQ(t.text("//【星神】星神试炼.按钮"), "【星神】挑战下一位星神(#B天毒星神#n)");
       }},
      {888888, "【星神】我已挑战完成", R"({"【星神】星神试炼":{"名字":"【星神】星神试炼","进度":3}})",
       R"("等级":60,"星神战斗":13)",
       [](const 配置表& t, const 配置表& d, const auto&) {
         EXPECT_EQ(t.size(), 0u);
         EXPECT_EQ(d.integer("星神战斗"), 0);
         EXPECT_EQ(d.integer("星神所属"), 10);
       }},
      {16364, "【八仙】八仙过海", R"({"八仙梦境-八仙过海":{"名字":"八仙梦境-八仙过海","进度":1}})", R"("等级":60)",
       last_stage_over},
      {19005, "【副本】黑风洞", R"({"黑风洞":{"名字":"黑风洞","进度":1}})", R"("等级":60)",
       [](const 配置表& t, const 配置表&, const auto&) { EXPECT_EQ(t.integer("//黑风洞.进度"), 2); }},
      // The star trial: the offer sends the player to 太上老君; a won fight and a lost one
      // each put the next step's option there.
      {888888, "【星神】星神试炼", "{}", R"("等级":60)",
       [](const 配置表& t, const 配置表&, const auto&) {
         EXPECT_EQ(t.integer("//【星神】星神试炼.对话"), 14887);
         EXPECT_EQ(t.text("//【星神】星神试炼.按钮"), "【星神】拜访太上老君");
       }},
      {888888, "1", kTrialHeld, R"("等级":60,"星神战斗":3)",
       [](const 配置表& t, const 配置表&, const auto&) {
         EXPECT_EQ(t.text("//【星神】星神试炼.按钮"), "【星神】挑战下一位星神(#B天毒星神#n)");
       }},
      {888888, "【星神】战斗失败", kTrialHeld, R"("等级":60,"星神战斗":3)",
       [](const 配置表& t, const 配置表&, const auto&) {
         EXPECT_EQ(t.text("//【星神】星神试炼.按钮"), "【星神】我已寻得罗盘");
       }},
      // Dream stages: the first step of a stage, and the one-step last stage.
      {15860, "【八仙】张果老的苦恼", R"({"八仙梦境-张果老":{"名字":"八仙梦境-张果老","进度":1}})", R"("等级":60)",
       [](const 配置表& t, const 配置表&, const auto&) {
         EXPECT_EQ(t.integer("//八仙梦境-张果老.进度"), 2);
         EXPECT_EQ(t.integer("//八仙梦境-张果老.对话"), 15861);
       }},
      {20185, "【八仙】龙女之事", R"({"八仙梦境-八仙过海":{"名字":"八仙梦境-八仙过海","进度":1}})", R"("等级":60)",
       last_stage_over},
      // The three that end in a fight: the seven-kill section a won 七杀剑阵 opens, the
      // visit to 太上老君 that starts the first star-god fight, and 南华真人's test of the
      // 元婴 (元婴1), whose win sends the ascension on to 昆仑云海.
      {15830, "了解飞升", R"({"飞升—引路人":{"名字":"飞升—引路人","对话":15830}})", R"("等级":115)",
       [](const 配置表& t, const 配置表&, const std::vector<std::string>& got) {
         EXPECT_EQ(count_starting(got, "B0 55"), 1);
         EXPECT_EQ(t.integer("//飞升—引路人.对话"), 15830);
       }},
      {20063, "【七杀】七杀星君", "{}", R"("等级":60)",
       [](const 配置表&, const 配置表&, const std::vector<std::string>& got) {
         EXPECT_EQ(count_starting(got, "B0 55"), 1);
       }},
      {888888, "【星神】拜访太上老君", kTrialHeld, R"("等级":60)",
       [](const 配置表& t, const 配置表& d, const std::vector<std::string>& got) {
         EXPECT_EQ(d.integer("星神战斗"), 1);
         EXPECT_EQ(t.integer("//【星神】星神试炼.进度"), 3);
         EXPECT_EQ(count_starting(got, "B0 55"), 1);
       }},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.key);
    tasks(id(0), c.tasks);
    ProtocolClient& client = player(0, {100, 24, 0, k揽仙镇}, c.members);
    const net::ConnectionId connection_id = connection(0);
    logic([&] { 打开剧情对话(connection_id, c.npc, c.key); });
    ASSERT_FALSE(received(client).empty());
    b001(client, 1);
    const std::vector<std::string> got = received(client);
    c.check(stored_tasks(id(0)), cached(id(0), "角色"), got);
    logic([] {
      world_test::fresh_battles();
      test_support::fresh_client_table();
    });
  }
}

// The dream's and the dungeon's story steps move the player: read through in a battle
// (the dialog opened before it), the step leaves the player where its battle runs and
// the task as it was; out of a battle the same step moves.
TEST_F(StorySteps, AStepReadInABattleMovesNobody) {
  constexpr 坐标记录 kFrom{100, 24, 0, k揽仙镇};
  const struct {
    int npc;
    const char* key;
    const char* tasks;
    坐标记录 to;
  } cases[] = {
      {20185, "【八仙】龙女之事", R"({"八仙梦境-八仙过海":{"名字":"八仙梦境-八仙过海","进度":1}})", {50, 59, 7, 17000}},
      {19005, "【副本】黑风洞", R"({"黑风洞":{"名字":"黑风洞","进度":2}})", {24, 46, 3, 31200}},
  };
  for (const auto& c : cases) {
    for (const bool fighting : {true, false}) {
      SCOPED_TRACE(std::string(c.key) + (fighting ? " in a battle" : ""));
      tasks(id(0), c.tasks);
      ProtocolClient& client = player(0, kFrom, R"("等级":60)");
      const net::ConnectionId connection_id = connection(0);
      logic([&] { 打开剧情对话(connection_id, c.npc, c.key); });
      ASSERT_FALSE(received(client).empty());
      if (fighting) logic([&] { 客户表().置状态(connection_id, 状态记录{.在战斗 = 1}); });
      b001(client, 1);
      received(client);
      EXPECT_EQ(position(0), fighting ? kFrom : c.to);
      if (fighting) {
        EXPECT_EQ(stored_tasks(id(0)).dump(), 配置表::from_text(c.tasks).dump());
      }
      logic([] { test_support::fresh_client_table(); });
    }
  }
}

}  // namespace
