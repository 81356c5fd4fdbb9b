// The operator's world events on the sample world: the DIY boss threads on a clock the
// test moves, the ancient demons, the star lords, clearing the monsters, the notices a
// player in the game receives and the 渡劫 notice.
#include "console/world_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/monster_world.h"
#include "console/config_window.h"
#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "net/send_buffer.h"
#include "social/chat/chat_packet.h"
#include "core/timer_clock.h"
#include "support/concurrency.h"
#include "support/sample_data.h"
#include "support/system_log.h"

namespace {

using namespace battle_test;
using console::Effect;
using console::Outcome;
using test_support::system_log_count;

// Drives the operator windows the way a click does: each test sends an event through run_event on
// the logic thread, then checks what the handlers left behind in the monster registry, the console
// model, the system log or a client's packets. The fixture lends the console its own DIY spawner,
// which runs on a hand-moved clock, so intervals of minutes pass without waiting. Several handlers
// finish their work in later logic tasks, so a test must let those run before it counts anything.
constexpr const char* kEventsMonitor = "启动窗口";
constexpr const char* kEventsTwin = "json配置窗口";

class WorldEvents : public MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
    // here. ready_ then stays false and TearDown undoes only the base part.
    if (IsSkipped() || HasFatalFailure()) return;
    console::使用DIY刷怪(&diy_);
    logic([] {
      console::clear_handlers();
      console::创建启动窗口({});
      console::创建配置窗口();
    });
    model.set_window_open(kEventsTwin, true);
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      diy_.关闭();
      // The console was given the address of a fixture member, so it is taken back before the
      // fixture is destroyed.
      console::使用DIY刷怪(nullptr);
      logic([] { console::clear_handlers(); });
      test_support::unload_table("DIYboss");
      model.reset();
    }
    MonsterWorld::TearDown();
  }

  // The status check is non-fatal, so the outcome is returned even when the event was refused.
  Outcome click(const std::string& window, const std::string& control) {
    Outcome out;
    logic([&] { out = console::run_event({window, control, "click", {}}); });
    EXPECT_EQ(out.status, 200) << window << "." << control << " " << out.error;
    return out;
  }
  // The empty logic call is a barrier: tasks queued by the clock's move have run before the caller
  // reads any result.
  void advance(std::chrono::milliseconds d) {
    clock_.advance(d);
    logic([] {});
  }
  // Returns copies of the records, so a test can read them outside the logic thread.
  static std::vector<怪物记录> named(const std::string& name) {
    std::vector<怪物记录> found;
    logic([&] {
      registry().遍历([&](const 怪物记录& m) {
        if (m.text("名字") == name) found.push_back(m);
      });
    });
    return found;
  }
  static std::size_t monsters() {
    std::size_t n = 0;
    logic([&] { registry().遍历([&](const 怪物记录&) { ++n; }); });
    return n;
  }

  core::ConsoleModel& model = core::ConsoleModel::instance();
  // Declared before diy_, which is built on it: members are destroyed in reverse order, so the
  // clock outlives the spawner.
  core::ManualTimerClock clock_;
  console::DIY刷怪类 diy_{clock_};
  bool ready_ = false;
};

// The hover hints the operators know, on both windows; the configuration window's star
// button has none.
TEST_F(WorldEvents, TheButtonsCarryTheirHoverHints) {
  const struct {
    const char* control;
    const char* hint;
  } cases[] = {
      {"超级按钮9", "刷新超级\\上古\\万年"},
      {"超级按钮10", "刷新天地星"},
      {"超级按钮5", "游戏公告"},
      {"超级按钮12", "重置所有在线玩家任务"},
      {"json配置窗口.超级按钮9", "刷新超级\\上古\\万年"},
      {"json配置窗口.超级按钮10", ""},
      {"json配置窗口.超级按钮5", "游戏公告"},
      {"json配置窗口.超级按钮12", "重置所有在线玩家任务"},
      {"超级按钮7", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(model.hint(c.control), c.hint) << c.control;
}

TEST_F(WorldEvents, TheEnabledDIYBossComesAtOnceAndEveryIntervalUntilStopped) {
  ASSERT_TRUE(test_support::set_table(
      "DIYboss", R"({"boss2":{"主怪名字":"玄冰蛟","开启状态":2,"刷新间隔":5,"刷新数量":1},)"
                 R"("boss3":{"主怪名字":"青木尊者","怪物级别":"精英","主怪图标":6124,"等级":80,)"
                 R"("开启状态":1,"刷新间隔":5,"刷新数量":3},)"
                 R"("boss4":{"主怪名字":"空转","开启状态":1,"刷新间隔":0,"刷新数量":1}})"));
  // Taken as a baseline, because the log may already hold such lines; the checks below count from
  // it.
  const std::size_t lines = system_log_count("刷新青木尊者3只");
  click(kEventsTwin, "按钮68");
  EXPECT_EQ(model.edit("json配置窗口.编辑框10"), "已开启");
  EXPECT_TRUE(diy_.是否运行(3));
  EXPECT_FALSE(diy_.是否运行(2)) << "开启状态 2 never starts";
  EXPECT_FALSE(diy_.是否运行(4));
  EXPECT_EQ(system_log_count("DIY怪物boss4刷新间隔无效:0,未开启"), 1u);
  ASSERT_TRUE(test_support::eventually([&] { return system_log_count("刷新青木尊者3只") == lines + 1; }));
  // The log line alone does not show that the monsters are in the registry, so one more pass
  // through the logic thread comes before counting.
  logic([] {});
  EXPECT_EQ(named("青木尊者").size(), 3u);

  click(kEventsTwin, "按钮68");  // the running thread is left as it is
  // The interval of 5 is in minutes: 299999 ms brings nothing and one more makes 300000 ms, the
  // second wave, 3 + 3 = 6 monsters. A restart by the second click would have logged a wave at
  // once.
  advance(std::chrono::milliseconds(299999));
  EXPECT_EQ(system_log_count("刷新青木尊者3只"), lines + 1);
  advance(std::chrono::milliseconds(1));
  EXPECT_EQ(system_log_count("刷新青木尊者3只"), lines + 2);
  EXPECT_EQ(named("青木尊者").size(), 6u);
  EXPECT_EQ(named("玄冰蛟").size(), 0u);

  click(kEventsTwin, "按钮69");
  EXPECT_EQ(model.edit("json配置窗口.编辑框10"), "未开启");
  EXPECT_FALSE(diy_.是否运行(3));
  // Two full intervals, enough for two more waves if the thread were still running.
  advance(std::chrono::milliseconds(600000));
  EXPECT_EQ(system_log_count("刷新青木尊者3只"), lines + 2);
}

TEST_F(WorldEvents, MonsterButtonsSpawnAndClearTheWorld) {
  for (const char* window : {kEventsMonitor, kEventsTwin}) {
    SCOPED_TRACE(window);
    // Lays the monsters afresh for each window; otherwise the second round would find two of each
    // demon instead of one.
    test_support::lay_monsters(std::nullopt);
    click(window, "超级按钮9");
    const auto demons = named("万年老妖");
    const auto kings = named("上古妖王");
    ASSERT_EQ(demons.size(), 1u);
    ASSERT_EQ(kings.size(), 1u);
    for (const 怪物记录& m : {demons[0], kings[0]}) {
      EXPECT_GE(m.integer("等级"), 70);
      EXPECT_LE(m.integer("等级"), 139);
    }
    const std::size_t before = monsters();
    click(window, "超级按钮10");
    // Twelve of each kind, a logic task each: the wave ends before the next window's turn.
    EXPECT_TRUE(test_support::eventually([&] { return monsters() == before + 24; })) << monsters() << " after " << before;
  }
  click(kEventsTwin, "超级按钮8");
  EXPECT_EQ(monsters(), 0u);
}

TEST_F(WorldEvents, TheNoticeButtonsShoutTheirBoxOnChannel19EvenWhenEmpty) {
  test_support::ProtocolClient& client = player(0, {40, 50, 0, kTown});
  // Empties what the client has received so far, so that the single packet expected after each
  // click is the notice.
  drain(client);
  struct Case {
    const char* window;
    const char* box;
    const char* text;
  };
  const Case cases[] = {{kEventsMonitor, "编辑框2", "今晚维护"}, {kEventsTwin, "json配置窗口.编辑框6", "明日活动"}, {kEventsTwin, "json配置窗口.编辑框6", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " \"" + c.text + "\"");
    model.set_edit(c.box, c.text);
    click(c.window, "超级按钮5");
    const std::vector<字节集> packets = drain(client);
    // The system's notice on channel 19, as 系统_喊话 builds it (the clock is fixed).
    发送缓冲 expected;
    logic([&] { 组合喊话(expected, 19, 0, {}, 0, c.text, 0); });
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], 字节集(expected.取内容().begin(), expected.取内容().end()));
  }
}

TEST_F(WorldEvents, TheTribulationButtonShowsItsNoticeWithLineBreaks) {
  const Outcome out = click(kEventsTwin, "按钮59");
  // Fatal on purpose, since the next lines index the first effect.
  ASSERT_EQ(out.effects.size(), 1u);
  EXPECT_EQ(out.effects[0].kind, Effect::Kind::message);
  EXPECT_EQ(out.effects[0].text,
            "渡劫系统开发中\r\n设置1：4-6个渡劫任务需要挑战怪物\r\n设置2：任务开启条件自定义，挑战怪物所需转生等级自定义\r\n"
            "设置3：奖励十万年，五十万年，百万年，千万年系列属性称谓，可自定义属性,名称");
}

}  // namespace
