// B001 over the real socket on the sample script "【主线】初来乍到" of NPC 16024 (three
// lines, the last reporting step 1 of "主线—浮生若梦"): the lines shown, the action run
// once per opening, and the options a shown line offers.
#include "quests/story_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quest_fixture.h"
#include "world/dialog_packets.h"
#include "world/story_dialogs.h"

namespace {

using quest_test::hex;
using quest_test::QuestTest;
using test_support::ProtocolClient;

constexpr const char* kKey = "【主线】初来乍到";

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
  EXPECT_EQ(received(client), std::vector<std::string>{line(1, "驿站车夫", 6003,
                                                            "往东是天墉城，往西是官道。[打听天墉城][多谢指点]", "")});
  // The options of the line shown are the NPC's offer now.
  bool offered = false;
  const net::ConnectionId c = connection(0);
  logic([&] { offered = 客户表().是对话选项(c, 16024, "打听天墉城"); });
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

}  // namespace
