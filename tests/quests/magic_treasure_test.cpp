// The magic-treasure chain for a player in the game on the sample world: the stepper's
// one-step rule and the day's refusal, the jewellery list and hand-in (F908 20024), the
// whole chain over options, stories and fights, and the timed start of the last fight.
#include "quests/magic_treasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/round_timer.h"
#include "battle/settlement/quest_handoffs.h"
#include "items/item_packet.h"
#include "net/packet_writer.h"
#include "quest_fixture.h"
#include "support/manual_pool.h"
#include "world/battle_frames.h"
#include "world/dialog_packets.h"

namespace magic_treasure_test {

using namespace std::chrono_literals;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::task_lines;
using quest_test::tip;
using test_support::ProtocolClient;
using world_test::text8;

constexpr const char* kTask = "【法宝任务】";
constexpr const char* kDone = "您本日的法宝任务已经完成，等待明天更新任务再来吧";
constexpr const char* kLevel = "#Y提交的等级不是我需要的";

// Each step's NPC and the option it offers there.
struct Step {
  int npc;
  const char* option;
};
constexpr Step kSteps[] = {{16415, "【法宝任务】求取法宝"},  {15977, "【法宝任务】-宝物化形"},
                           {15975, "【法宝任务】-注灵之法"}, {14809, "【法宝任务】-玄武注灵"},
                           {16022, "【法宝任务】-白虎注灵"}, {15836, "【法宝任务】-青龙注灵"},
                           {16363, "【法宝任务】-朱雀注灵"}, {16415, "【法宝任务】-助人灵气"}};

// The task list holding the record of step n (none for 0), as the stepper leaves it.
std::string held(int step) {
  if (step == 0) return "{}";
  const Step& s = kSteps[step - 1];
  return std::string(R"({"【法宝任务】":{"名字":"【法宝任务】","奖励":"#I法宝|随机法宝#I","对话":)") +
         std::to_string(s.npc) + R"(,"按钮":")" + s.option + R"("}})";
}
// An item of the bag: name, kind (202), level (205), unique id (306), amount (203).
std::string item(const char* name, int kind, int level, int unique, int amount = 1) {
  return std::string(R"({"0":{"1":")") + name + R"(","40":2570,"74":1,"202":)" + std::to_string(kind) +
         R"(,"203":)" + std::to_string(amount) + R"(,"205":)" + std::to_string(level) + R"(,"270":0,"306":)" +
         std::to_string(unique) + "}}";
}
std::string slot(int n, const std::string& it) { return "\"" + std::to_string(n) + "\":" + it; }

class MagicTreasure : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 3, 5, 15, 0, 0);
    battle::use_timer_pool(&timers_.pool);
  }
  void TearDown() override {
    battle::use_timer_pool(nullptr);
    for (int n = 0; n < kCount; ++n) 文档缓存().remove(key(id(n), "背包"));
    QuestTest::TearDown();
  }

  ProtocolClient& walker(int n, int step, const std::string& bag = "{}", const std::string& members = R"("等级":80)") {
    tasks(id(n), held(step));
    cache(id(n), "背包", bag);
    ProtocolClient& client = player(n, {30, 30, 0, k天墉城}, members);
    received(client);
    return client;
  }
  void stepper(int n, int step) {
    const net::ConnectionId c = connection(n);
    logic([&] { 法宝_更新领取任务(c, step); });
  }
  int step_of(int n) {
    int step = 0;
    const net::ConnectionId c = connection(n);
    logic([&] { step = 法宝任务步(c); });
    return step;
  }
  配置表 record(int n) { return stored_tasks(id(n)).object(kTask); }
  // Skips the story shown to its end, which runs its last line's action.
  std::vector<std::string> skip_story(ProtocolClient& client) {
    EXPECT_TRUE(client.send_packet_hex("B0 01 00 00 00 07 00 01"));
    return received(client);
  }
  std::vector<std::string> hand_in(ProtocolClient& client, int unique) {
    EXPECT_TRUE(client.send_packet_hex("F9 08 4E 38 " + text8(std::to_string(unique))));
    return received(client);
  }
  std::string battle_kind(int n) {
    std::string kind;
    const net::ConnectionId c = connection(n);
    logic([&] {
      战斗记录 r;
      if (战斗表().取成员(战斗表().取索引(c), r)) kind = r.类型;
    });
    return kind;
  }
  bool timer_armed(int n) {
    bool armed = false;
    const int character = id(n);
    logic([&] { armed = 有战斗计时({core::计时类别::法宝注灵, character}); });
    return armed;
  }

  test_support::ManualPool timers_;
};

// A step is written only over the step before it; the record carries the step's option at
// the step's NPC, the first one exactly as the player reads it.
TEST_F(MagicTreasure, TheChainMovesOneStepAtATime) {
  struct Case {
    int held, call, after;
  };
  const Case cases[] = {
      {0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 4, 4}, {4, 5, 5}, {5, 6, 6}, {6, 7, 7}, {7, 8, 8},
      // Refused: skipping ahead, going back, taking the task again, a number of no step.
      {0, 2, 0}, {3, 8, 3}, {5, 4, 5}, {1, 1, 1}, {8, 1, 8}, {7, 9, 7}, {0, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " -> " + std::to_string(c.call));
    ProtocolClient& client = walker(n % kCount, c.held);
    stepper(n % kCount, c.call);
    EXPECT_EQ(step_of(n % kCount), c.after);
    const std::vector<std::string> lines = task_lines(received(client));
    if (c.after != c.held) {
      const 配置表 r = record(n % kCount);
      EXPECT_EQ(r.integer("对话"), kSteps[c.after - 1].npc);
      EXPECT_EQ(lines, std::vector<std::string>{line_of(r)});
    } else {
      EXPECT_TRUE(lines.empty());
    }
    ++n;
  }
  ProtocolClient& client = walker(7, 0);
  stepper(7, 1);
  received(client);
  EXPECT_EQ(record(7).dump(),
            R"({"名字":"【法宝任务】","介绍":"前往#R【龙宫大殿】#n的龙王求取法宝#Y#P龙王|龙宫大殿(13,7)|M=【法宝任务】求取法宝|$0#P#n",)"
            R"("窗口":"前往【龙宫大殿】的#P龙王|龙宫大殿(13,7)|M=【法宝任务】求取法宝#P求取法宝","奖励":"#I法宝|随机法宝#I",)"
            R"("对话":16415,"按钮":"【法宝任务】求取法宝"})");
}

// A chain done today is refused at every step with the tip, the record left as held.
TEST_F(MagicTreasure, ADayDoneRefusesEveryStep) {
  for (int step = 1; step <= k法宝末步; ++step) {
    SCOPED_TRACE(step);
    const int n = step - 1;
    ProtocolClient& client = walker(n, step - 1, "{}", R"("等级":80,"法宝任务活跃度":1)");
    const std::string before = 文档缓存().get(key(id(n), "任务")).value_or("");
    stepper(n, step);
    EXPECT_EQ(received(client), std::vector<std::string>{tip(kDone)});
    EXPECT_EQ(文档缓存().get(key(id(n), "任务")).value_or(""), before);
  }
}

// A025 lists the unique ids of the jewellery carried in slots 41 to 165, in the bag's
// order; an empty bag and a bag without such jewellery get their tips.
TEST_F(MagicTreasure, TheJewelleryListShowsWhatIsCarried) {
  struct Case {
    const char* name;
    std::string bag;
    std::string answer;
  };
  const Case cases[] = {
      {"empty bag", "{}", tip("道友没有装备可以提交了!")},
      {"worn only", "{" + slot(5, item("玄冰项链", 4, 70, 11)) + "," + slot(41, item("青锋剑", 1, 70, 12)) + "}",
       tip("道友没有首饰可以提交了!")},
      {"three kinds",
       "{" + slot(60, item("烈焰手镯", 6, 70, 21)) + "," + slot(5, item("玄冰项链", 4, 70, 22)) + "," +
           slot(41, item("碧水项链", 4, 30, 23)) + "," + slot(42, item("青锋剑", 1, 70, 24)) + "," +
           slot(165, item("玉佩", 5, 90, 25)) + "," + slot(201, item("烈焰手镯", 6, 70, 26)) + "}",
       "A0 25 " + text8("首饰提交") + " 00 03 00 00 00 15 00 00 00 17 00 00 00 19"},
  };
  for (int n = 0; n < std::ssize(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    ProtocolClient& client = walker(n, 2, c.bag);
    const net::ConnectionId conn = connection(n);
    logic([&] { 提交首饰封包(conn); });
    EXPECT_EQ(received(client), std::vector<std::string>{c.answer});
  }
}

// The hand-in acts at step 2 for jewellery of level 70 or more carried in the bag: that
// slot loses the unit, the count moves and the window says so; the second piece gives
// step 3 in the same request. Anything else changes nothing.
TEST_F(MagicTreasure, HandingInTwoPiecesGivesStepThree) {
  const std::string bag = "{" + slot(41, item("玄冰项链", 4, 70, 111)) + "," + slot(42, item("碧水项链", 4, 69, 222)) +
                          "," + slot(43, item("青锋剑", 1, 80, 333)) + "," + slot(5, item("玄冰项链", 4, 80, 444)) +
                          "," + slot(44, item("玉佩", 5, 75, 555, 2)) + "}";
  struct Refusal {
    const char* name;
    int step, unique;
    std::vector<std::string> answer;
  };
  const Refusal refusals[] = {
      {"level 69", 2, 222, {tip(kLevel)}},
      {"no such item", 2, 999, {tip(kLevel)}},
      {"worn", 2, 444, {}},
      {"not jewellery", 2, 333, {}},
      {"step 3", 3, 111, {}},
      {"no task", 0, 111, {}},
  };
  for (int n = 0; n < std::ssize(refusals); ++n) {
    const Refusal& r = refusals[n];
    SCOPED_TRACE(r.name);
    ProtocolClient& client = walker(n, r.step, bag);
    const std::string tasks_before = 文档缓存().get(key(id(n), "任务")).value_or("");
    EXPECT_EQ(hand_in(client, r.unique), r.answer);
    EXPECT_EQ(文档缓存().get(key(id(n), "任务")).value_or(""), tasks_before);
    EXPECT_EQ(文档缓存().get(key(id(n), "背包")).value_or(""), bag);
  }

  const int n = 7;
  ProtocolClient& client = walker(n, 2, bag);
  std::vector<std::string> got = hand_in(client, 111);
  配置表 first = record(n);
  EXPECT_EQ(first.integer("提交"), 1);
  EXPECT_EQ(first.text("窗口"), "#R 【已提交首饰】2/1");
  EXPECT_EQ(first.text("按钮"), kSteps[1].option);
  发送缓冲 emptied;
  快速_置空背包_单(emptied, 41);
  EXPECT_EQ(got, (std::vector<std::string>{quest_test::hex(emptied.取内容().subspan(10)), line_of(first)}));
  EXPECT_FALSE(cached(id(n), "背包").is_object("41"));

  // One of the stack of two: the stack keeps one.
  got = hand_in(client, 555);
  EXPECT_EQ(cached(id(n), "背包").integer("//44.0.203"), 1);
  const 配置表 third = record(n);
  EXPECT_EQ(third.text("按钮"), kSteps[2].option);
  EXPECT_FALSE(third.is_object("提交"));
  const std::vector<std::string> lines = task_lines(got);
  ASSERT_EQ(lines.size(), 2u);
  配置表 second = first;
  second.set_int("提交", 2);
  second.set_text("窗口", "#R 【已提交首饰】2/2");
  EXPECT_EQ(lines[0], line_of(second));
  EXPECT_EQ(lines[1], line_of(third));
}

// From the first option to the infusion: options at the NPCs, the two stories of the
// sample, the hand-ins and the four guardians' fights; the infusion's bar, then after 3 s
// the last fight.
TEST_F(MagicTreasure, TheWholeChainReachesTheLastFight) {
  ASSERT_TRUE(test_support::load_sample_table("装备配置"));
  logic(world_test::fresh_battles);
  const std::string bag = "{" + slot(41, item("玄冰项链", 4, 70, 111)) + "," + slot(42, item("烈焰手镯", 6, 70, 112)) + "}";
  ProtocolClient& client = walker(0, 0, bag);
  choose_option(client, 0, 16415, "【法宝任务】领取任务");
  EXPECT_EQ(step_of(0), 1);
  choose_option(client, 0, 16415, kSteps[0].option);
  skip_story(client);
  EXPECT_EQ(step_of(0), 2);
  const std::vector<std::string> list = choose_option(client, 0, 15977, kSteps[1].option);
  EXPECT_EQ(std::ranges::count(list, "A0 25 " + text8("首饰提交") + " 00 02 00 00 00 6F 00 00 00 70"), 1);
  hand_in(client, 111);
  hand_in(client, 112);
  EXPECT_EQ(step_of(0), 3);
  choose_option(client, 0, 15975, kSteps[2].option);
  skip_story(client);
  EXPECT_EQ(step_of(0), 4);
  // Each guardian's story ends in its fight; the fight's end is settled as won.
  for (int step = 4; step <= 7; ++step) {
    const std::string guardian = std::string(kSteps[step - 1].option).substr(std::string(kTask).size() + 1, 6);
    choose_option(client, 0, kSteps[step - 1].npc, kSteps[step - 1].option);
    skip_story(client);
    const std::string kind = battle_kind(0);
    EXPECT_EQ(kind, std::string(kTask) + "-" + guardian);
    const net::ConnectionId c = connection(0);
    logic([&] {
      战斗表().清理战斗(c);
      客户表().清除队伍战斗状态(c);
      法宝战斗处理XXXX(c, kind);
    });
    received(client);
    EXPECT_EQ(step_of(0), step + 1);
  }
  EXPECT_EQ(step_of(0), 8);
  received(client);

  const std::vector<std::string> bar = choose_option(client, 0, 16415, kSteps[7].option);
  const 字节集 expected = 组进度条包(3, 1, "注灵中…");
  EXPECT_EQ(std::ranges::count(bar, quest_test::hex(std::span(expected).subspan(10))), 1);
  EXPECT_EQ(quest_test::hex(std::span(expected).subspan(10, 2)), "A0 15");
  EXPECT_EQ(quest_test::hex(std::span(expected).subspan(20, 2)), "01 01");
  timers_.advance(2999ms);
  EXPECT_EQ(battle_kind(0), "");
  timers_.advance(1ms);
  EXPECT_EQ(battle_kind(0), "【法宝任务】-仙魄");
  EXPECT_FALSE(timer_armed(0));
  logic([] { 战斗表() = 战斗类{}; });
  test_support::unload_table("装备配置");
}

// The infusion acts only at step 8 of an open day, once while its timer waits; a session
// that goes within the 3 s takes the timer with it and no fight starts.
TEST_F(MagicTreasure, TheInfusionStartsOnlyOnceAndNotAfterALogout) {
  ASSERT_TRUE(test_support::load_sample_table("装备配置"));
  logic(world_test::fresh_battles);
  struct Case {
    const char* name;
    int step;
    const char* members;
    bool bar;
  };
  const Case cases[] = {
      {"step 7", 7, R"("等级":80)", false},
      {"day done", 8, R"("等级":80,"法宝任务活跃度":1)", false},
      {"step 8", 8, R"("等级":80)", true},
  };
  std::vector<ProtocolClient*> clients;
  for (int n = 0; n < std::ssize(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    ProtocolClient& client = walker(n, c.step, "{}", c.members);
    clients.push_back(&client);
    const net::ConnectionId conn = connection(n);
    logic([&] { 法宝注灵封包(conn); });
    EXPECT_EQ(std::ranges::count_if(received(client), [](const std::string& p) { return p.starts_with("A0 15"); }),
              c.bar ? 1 : 0);
    EXPECT_EQ(timer_armed(n), c.bar);
  }
  // Pressed again while armed: no second bar, and the wait is not restarted.
  const net::ConnectionId armed = connection(2);
  timers_.advance(2000ms);
  logic([&] { 法宝注灵封包(armed); });
  EXPECT_TRUE(received(*clients[2]).empty());
  timers_.advance(1000ms);
  EXPECT_EQ(battle_kind(2), "【法宝任务】-仙魄");
  EXPECT_EQ(battle_kind(0), "");

  walker(3, 8);
  const net::ConnectionId gone = connection(3);
  logic([&] { 法宝注灵封包(gone); });
  EXPECT_TRUE(timer_armed(3));
  logic([&] { 客户表().掉线下线(gone); });
  EXPECT_FALSE(timer_armed(3));
  timers_.advance(3000ms);
  std::int32_t index = 0;
  logic([&] { index = 战斗表().取索引(gone); });
  EXPECT_EQ(index, 0);
  logic([] { 战斗表() = 战斗类{}; });
  test_support::unload_table("装备配置");
}

}  // namespace magic_treasure_test
