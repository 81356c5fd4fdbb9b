// The task line F0 71 in its full form, as the client's task panel reads it.
#include "quests/task_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/clock.h"
#include "net/bytes_text.h"
#include "world/frames.h"

namespace {

using net_test::hex;
using world_test::text16;
using world_test::text8;

class TaskLine : public testing::Test {
 protected:
  // The packet carries the current time, so the clock is pinned to a value whose four bytes read
  // 12 34 56 78 in the expected texts.
  void SetUp() override { core::clock::fix(std::chrono::system_clock::time_point(std::chrono::seconds(0x12345678))); }
  void TearDown() override { core::clock::release(); }

  // Hex of the whole frame, header included. The header is ten bytes, three characters each with
  // the space, so tests that compare only the payload cut at 30.
  static std::string line(const std::string& json) {
    发送缓冲 buffer;
    快速_任务包(buffer, 任务记录::from_text(json));
    return hex(buffer.取内容());
  }
};

TEST_F(TaskLine, RoundsTitleTheTimeAndTheRewardsTwice) {
  // The last header byte, 30, is the payload length: 48 bytes from F0 71 on. The title is 0F long:
  // eight GBK bytes of name, a space and the six of (3/10).
  EXPECT_EQ(line(R"j({"名字":"为民除暴","min":3,"max":10})j"),
            "4D 5A 00 00 00 00 00 00 00 30 F0 71 00 01 08 CE AA C3 F1 B3 FD B1 A9 00 00 00 00 00 01 12 34 56 78 00 01 "
            "00 00 0F CE AA C3 F1 B3 FD B1 A9 20 28 33 2F 31 30 29 00 01 30 00 00");
}

// Fields 3 on: name, description, goal line, 00 01, the time, 00 01, rewards, title,
// step, rewards.
TEST_F(TaskLine, TitleAndStepFollowWhatTheRecordHolds) {
  struct Case {
    const char* record;
    const char* title;
    const char* step;
  };
  // The count needs min to be present, not above zero: 0/10 is shown, while max alone leaves the
  // bare name. Numbers may be stored as text, and a record without 进度 sends step 0.
  const Case cases[] = {
      {R"j({"名字":"为民除暴","min":0,"max":10})j", "为民除暴 (0/10)", "0"},
      {R"j({"名字":"为民除暴","max":10})j", "为民除暴", "0"},
      {R"j({"名字":"为民除暴","min":"4","max":"10"})j", "为民除暴 (4/10)", "0"},
      {R"j({"名字":"主线—浮生若梦","进度":7})j", "主线—浮生若梦", "7"},
      {R"j({"名字":"主线—浮生若梦","进度":"12"})j", "主线—浮生若梦", "12"},
  };
  for (const Case& c : cases) {
    const 任务记录 record = 任务记录::from_text(c.record);
    const std::string name = record.text("名字");
    const std::string expected_payload = "F0 71 00 01 " + text8(name) + " 00 00 00 00 00 01 12 34 56 78 00 01 00 00 " +
                                         text8(c.title) + " " + text16(c.step) + " 00 00";
    EXPECT_EQ(line(c.record).substr(30), expected_payload) << c.record;
  }
}

// 对话 is in the record but has no field in the line.
TEST_F(TaskLine, TextsOfTheRecordGoOutWithTheirLengths) {
  const std::string got =
      line(R"j({"名字":"悬赏任务","介绍":"铲除叛逆","窗口":"找#P仙界神捕#P","奖励":"#I金钱|金钱#I","对话":15829})j");
  EXPECT_EQ(got.substr(30), "F0 71 00 01 " + text8("悬赏任务") + " " + text16("铲除叛逆") + " " +
                                text16("找#P仙界神捕#P") + " 00 01 12 34 56 78 00 01 " + text16("#I金钱|金钱#I") + " " +
                                text8("悬赏任务") + " " + text16("0") + " " + text16("#I金钱|金钱#I"));
}

}  // namespace
