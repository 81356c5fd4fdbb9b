// The monitor window in this process: its controls filled from 配置.json, the panel saved
// back and read again, the uptime clock on a clock the test moves, the line start, the
// packet tests against real connections, the online list, the panels, the context menu
// and the confirmed stop.
#include "console/monitor_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/document.h"
#include "character/grants.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/json_table.h"
#include "core/log.h"
#include "core/text.h"
#include "core/thread_pool.h"
#include "console/manual_timers.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/tcp_server.h"
#include "support/client_table_reset.h"
#include "support/concurrency.h"
#include "support/local_server.h"
#include "support/local_time.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/services.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using console::Answer;
using console::Effect;
using console::Outcome;
using console::PageValue;
using test_support::ProtocolClient;

// The configuration the panel is filled from; members the panel does not own around the
// ones it does, so a save shows that it keeps them and their order.
constexpr const char* kMonitorConfig = R"({
  "aaa": {
    "name": "测试区",
    "msg": "第一条公告",
    "msg1": "第二条公告"
  },
  "gs": {
    "port": 0,
    "世界": 1
  },
  "cs": {
    "积分比例": 10,
    "抽奖比例": "20",
    "新手宠物": "",
    "元宝比例": 100,
    "烟花燃放": "2021年1月28日6时1分10秒",
    "燃放结束": "2021年1月28日7时1分10秒",
    "累充轮播": "假",
    "送首冲": "真",
    "游戏币": 10000
  },
  "线路": {
    "一线": 1,
    "维护线": 0,
    "二线": 2
  }
}
)";

// Console model, handlers, run directory and main configuration are process-wide, so SetUp
// redirects or clears them and TearDown puts them back; a test that leaves one changed would leak
// into the next. Derived fixtures extend SetUp after this one and TearDown before it.
class MonitorWindow : public testing::Test {
 protected:
  void SetUp() override {
    // State left by an earlier test has to go before the window is created, because creation fills
    // this same model and registers its handlers again.
    model.reset();
    console::clear_handlers();
    ASSERT_TRUE(server.ok());
    old_dir_ = core::run_directory();
    core::set_run_directory(dir.path());
    // The callbacks only count and return `start_result`, which is read at call time, so nothing
    // is really started or stopped here.
    console::创建启动窗口({.启动服务 =
                              [this] {
                                ++starts;
                                return start_result;
                              },
                          .请求停止 = [this] { ++stop_requests; }});
  }
  void TearDown() override {
    console::clear_handlers();
    console::use_timer_pool(nullptr);
    // An empty table takes the place of the loaded one; otherwise a later test that expects no
    // usable configuration would still find this test's values live.
    core::replace_main_config(配置表{});
    core::set_run_directory(old_dir_);
    model.reset();
  }

  // Writes 配置.json and starts up from it as the server does.
  void start_from(const std::string& bytes) {
    // The order matters: the file must exist before the load, and the load must succeed before the
    // window is filled from the live table. The ASSERT returns from this helper only, so the
    // calling test goes on after a failure.
    dir.write("/配置.json", bytes);
    ASSERT_TRUE(core::初始化配置());
    console::填充启动窗口();
  }

  // Plays one page event as the browser side would send it. The handler runs on the logic executor
  // and writes `out` through a reference, so the result is complete once run_on_logic has
  // returned.
  Outcome event(const std::string& control, const std::string& name, PageValue value = {}) {
    Outcome out;
    // EXPECT instead of ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(core::run_on_logic(
        [&] { out = console::run_event({std::string(core::kMainWindow), control, name, std::move(value)}); }));
    EXPECT_EQ(out.status, 200) << control << " " << name << " " << out.error;
    return out;
  }
  Outcome click(const std::string& control) { return event(control, "click"); }
  // Replies to the question or menu carried by an earlier outcome. The id ties the reply to that
  // one question, so each further reply needs a fresh click that asks again.
  void answer(const Outcome& asked, const std::string& reply) {
    const std::uint64_t id = question(asked);
    ASSERT_NE(id, 0u);
    Outcome out;
    ASSERT_TRUE(core::run_on_logic([&] { out = console::run_answer(id, reply); }));
    EXPECT_EQ(out.status, 200) << out.error;
  }
  // Gives the id of the first question or menu among the effects; 0 stands for none, which is why
  // answer() refuses 0 and the packet tests use it to show that nothing was asked.
  static std::uint64_t question(const Outcome& out) {
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::question || e.kind == Effect::Kind::menu) return e.id;
    }
    return 0;
  }
  // Text of the first message effect, or an empty string when there is none; tests compare with ""
  // to learn whether a message was shown.
  static std::string message(const Outcome& out) {
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::message) return e.text;
    }
    return "";
  }
  std::vector<std::string> system_log() const { return model.log_lines("系统日志"); }

  core::ConsoleModel& model = core::ConsoleModel::instance();
  test_support::LocalServer server;
  test_support::TempDir dir;
  bool start_result = true;
  // The counters carry no lock: callbacks raise them on the logic executor, and the test reads
  // them after event() or answer() has waited for that work.
  int starts = 0;         // logic executor
  int stop_requests = 0;  // logic executor

 private:
  std::string old_dir_;
};

TEST_F(MonitorWindow, StartUpFillsTheCaptionTheBoxesAndTheLines) {
  EXPECT_EQ(model.caption(), "青檀监控，请不要关闭此窗口！！");
  start_from(kMonitorConfig);
  EXPECT_EQ(model.caption(), "墨川-日志监控:测试区");
  // The box numbers do not follow the keys: `msg` goes to 编辑框2 and `msg1` to 编辑框1. A ratio shows
  // as plain text whether the file holds a number (10) or a string ("20").
  const std::vector<std::pair<const char*, const char*>> boxes = {
      {"编辑框2", "第一条公告"}, {"编辑框1", "第二条公告"},
      {"编辑框22", "10"},        {"编辑框30", "20"},
      {"编辑框31", "100"},       {"编辑框4", "2021年1月28日6时1分10秒"},
      {"编辑框7", "2021年1月28日7时1分10秒"},
  };
  for (const auto& [box, text] : boxes) EXPECT_EQ(model.edit(box), text) << box;
  // 选择框2 shows 送首冲, "真" in the file, and 选择框1 shows 累充轮播, "假"; swapping the two keys would fail
  // both checks.
  EXPECT_TRUE(model.check("选择框2"));
  EXPECT_FALSE(model.check("选择框1"));
  // The entries keep the order of the file, and a line with value 0 is listed like the others; the
  // value matters only when the line is started.
  const std::vector<core::ComboItem> lines = model.combo_items("组合框1");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "一线");
  EXPECT_EQ(lines[0].value, 1);
  EXPECT_EQ(lines[1].value, 0);
  EXPECT_EQ(lines[2].text, "二线");
  EXPECT_EQ(lines[2].value, 2);
  EXPECT_EQ(model.combo_selected("组合框1"), 0);
  // The six log boxes sit in the four tabs of the log group.
  for (const char* box : {"系统日志", "积分日志", "好友日志", "组队日志", "当前日志", "世界日志"}) {
    const auto c = model.control(box);
    ASSERT_TRUE(c) << box;
    EXPECT_EQ(c->kind, core::ControlKind::log) << box;
    EXPECT_EQ(c->parent, "选择夹1") << box;
  }
}

TEST_F(MonitorWindow, ACheckBoxIsTickedOnlyByExactlyTrue) {
  struct Case {
    const char* stored;
    bool ticked;
  };
  // `stored` is raw JSON, so the quotes belong to the first three values. A trailing space, the
  // number 1 and the boolean true all leave the box unticked.
  const Case cases[] = {{R"("真")", true}, {R"("假")", false}, {R"("真 ")", false}, {"1", false}, {"true", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Both keys get the same value and the window is filled anew on each pass, so the second case
    // also shows that a box ticked by the first is cleared again.
    start_from(std::string(R"({"cs":{"送首冲":)") + c.stored + R"(,"累充轮播":)" + c.stored + "}}");
    EXPECT_EQ(model.check("选择框2"), c.ticked);
    EXPECT_EQ(model.check("选择框1"), c.ticked);
  }
}

TEST_F(MonitorWindow, EachLogBoxShowsTheLinesOfItsChannelAndStandardOutputGetsThemToo) {
  struct Case {
    const char* box;
    void (*write)(std::string_view text);
  };
  const Case cases[] = {
      {"系统日志", 输出系统日志},
      {"系统日志", 记录日志},
      {"积分日志", 输出积分日志},
      // The writers of these four come with the social subsystem; they append to the
      // channel of the box's name.
      {"好友日志", [](std::string_view t) { core::log_line("好友日志", t); }},
      {"组队日志", [](std::string_view t) { core::log_line("组队日志", t); }},
      {"当前日志", [](std::string_view t) { core::log_line("当前日志", t); }},
      {"世界日志", [](std::string_view t) { core::log_line("世界日志", t); }},
  };
  // A fixed time makes the stamp predictable: month and day are written without padding, the time
  // of day with two digits, giving "2024/5/3 08:04:05".
  core::clock::fix(test_support::local_time(2024, 5, 3, 8, 4, 5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // Capturing starts before the echo is switched on, and the flush comes before the capture is
    // read, so the line cannot still be waiting to be written when it is looked for.
    testing::internal::CaptureStdout();
    core::set_standard_output_echo(true);
    c.write("一行");
    EXPECT_TRUE(core::flush_standard_output(5s));
    core::set_standard_output_echo(false);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Only the last line is compared, since 系统日志 is written by two of the cases and holds the
    // earlier line as well.
    EXPECT_EQ(model.log_lines(c.box).back(), "2024/5/3 08:04:05 一行");
    EXPECT_NE(printed.find("2024/5/3 08:04:05 一行"), std::string::npos) << printed;
    EXPECT_EQ(model.control(c.box)->parent, "选择夹1");
  }
  core::clock::release();
}

// 配置.json as the operator keeps it: UTF-8, UTF-8 with a byte-order mark, or GBK.
struct EncodingCase {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer; the lambdas in the table convert to it because they capture nothing.
  std::string (*encode)(const std::string& utf8);
  // The encoding the saved file must still have: a save keeps the one the file was loaded with.
  core::DataFileEncoding encoding;
};

const EncodingCase kEncodings[] = {
    {"utf8", [](const std::string& t) { return t; }, core::DataFileEncoding::utf8},
    {"utf8_bom", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }, core::DataFileEncoding::utf8_bom},
    {"gbk", [](const std::string& t) { return core::utf8_to_gbk(t); }, core::DataFileEncoding::gbk},
};

class PanelSave : public MonitorWindow, public testing::WithParamInterface<EncodingCase> {};

TEST_P(PanelSave, WritesTheNineKeysKeepsTheRestAndIsReadBackAtTheNextStart) {
  start_from(GetParam().encode(kMonitorConfig));
  // The events change the panel only; the file is written when 按钮1 is clicked below. Every control
  // is given a value different from the loaded one, so a key that is not saved shows up in the
  // comparison.
  event("编辑框2", "change", std::string("新公告"));
  event("编辑框1", "change", std::string(""));
  event("编辑框22", "change", std::string("abc"));  // not a number: saved as 0
  event("编辑框30", "change", std::string("7"));
  event("编辑框31", "change", std::string("250"));
  event("编辑框4", "change", std::string("2030年1月1日0时0分0秒"));
  event("编辑框7", "change", std::string("2030年1月2日0时0分0秒"));
  event("选择框2", "click", false);
  event("选择框1", "click", true);
  // A successful save is silent. The empty effects say nothing about the file itself, which is why
  // the test polls for it next.
  const Outcome saved = click("按钮1");
  EXPECT_TRUE(saved.effects.empty());

  std::string bytes;
  // The new notice is searched for as bytes in the file's own encoding, since the UTF-8 form would
  // never be found in a GBK file. It is absent from the original, so finding it means the new
  // content is in place.
  ASSERT_TRUE(test_support::eventually([&] {
    bytes = dir.read("/配置.json");
    return bytes.find(GetParam().encoding == core::DataFileEncoding::gbk ? core::utf8_to_gbk("新公告") : "新公告") !=
           std::string::npos;
  }));
  EXPECT_EQ(core::data_file_encoding(bytes), GetParam().encoding);

  // Everything else is as it was, in its order; the nine keys hold the panel.
  配置表 expected = 配置表::from_text(kMonitorConfig);
  // Built from the original text, so untouched members and their order come along. The types count
  // as well: 抽奖比例 was the string "20" and is saved as the number 7, while the dates and the
  // "真"/"假" marks stay text.
  expected.set_text("//aaa.msg", "新公告");
  expected.set_text("//aaa.msg1", "");
  expected.set_int("//cs.积分比例", 0);
  expected.set_int("//cs.抽奖比例", 7);
  expected.set_int("//cs.元宝比例", 250);
  expected.set_text("//cs.烟花燃放", "2030年1月1日0时0分0秒");
  expected.set_text("//cs.燃放结束", "2030年1月2日0时0分0秒");
  expected.set_text("//cs.送首冲", "假");
  expected.set_text("//cs.累充轮播", "真");
  // Comparing the whole decoded text catches a changed layout or key order, which a check of
  // single keys would miss.
  EXPECT_EQ(core::decode_data_file(bytes), expected.dump_formatted());
  // The live table has the panel too (the ratios are read from it elsewhere).
  EXPECT_EQ(core::主配置()->integer("//cs.元宝比例"), 250);
  // The write went through a temporary file that is gone again.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);

  // The next start reads the boxes back.
  model.reset();
  // The bytes just saved are the input here, so this is a round trip in the same encoding. The
  // model was reset first, so the values can only come from the file.
  start_from(bytes);
  EXPECT_EQ(model.edit("编辑框2"), "新公告");
  EXPECT_EQ(model.edit("编辑框22"), "0");
  EXPECT_EQ(model.edit("编辑框30"), "7");
  EXPECT_EQ(model.edit("编辑框31"), "250");
  EXPECT_EQ(model.edit("编辑框4"), "2030年1月1日0时0分0秒");
  EXPECT_FALSE(model.check("选择框2"));
  EXPECT_TRUE(model.check("选择框1"));
}

INSTANTIATE_TEST_SUITE_P(Encodings, PanelSave, testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorWindow, APanelSaveWithoutALoadedConfigurationLeavesTheFileAlone) {
  dir.write("/配置.json", "{ broken");
  // The broken text makes the load fail, and with the empty table left by the previous TearDown
  // there is no configuration to save.
  EXPECT_FALSE(core::初始化配置());
  const Outcome out = click("按钮1");
  EXPECT_NE(message(out), "");
  // A save is queued on a worker by the click: none is left once the pool is idle.
  ASSERT_TRUE(test_support::eventually([] { return core::线程池().是否空闲(); }));
  EXPECT_EQ(dir.read("/配置.json"), "{ broken");
}

// Window timers on a clock the test moves.
class UptimeClock : public MonitorWindow {
 protected:
  // The manual timers exist only between the base SetUp and the base TearDown, so the window is
  // there before them and they are gone before its handlers are cleared.
  void SetUp() override {
    MonitorWindow::SetUp();
    timers.emplace();
  }
  void TearDown() override {
    timers.reset();
    MonitorWindow::TearDown();
  }
  // Moves the clock and then reads the label, without any real waiting; the clock ticks once a
  // second, so 59s gives 59 ticks.
  std::string after(std::chrono::seconds d) {
    timers->advance(d);
    return model.edit("json配置窗口.运行时间");
  }
  // Optional, so that it can be built inside SetUp and destroyed at a chosen point of TearDown
  // instead of with the fixture object.
  std::optional<console_test::ManualTimers> timers;
};

TEST_F(UptimeClock, CountsItsTicksIntoTheConfigurationWindowsLabel) {
  EXPECT_EQ(model.edit("json配置窗口.运行时间"), "运行时间:0天0时0分0秒");
  ASSERT_TRUE(console::启动运行时间时钟());
  EXPECT_EQ(after(59s), "运行时间:0天0时0分59秒");
  EXPECT_EQ(after(1s), "运行时间:0天0时1分0秒");
  // Up to 86400 ticks without the timer, then on to 90061 with it.
  ASSERT_TRUE(core::run_on_logic([] {
    // Starts at 60 because the timer has already delivered 59 + 1 ticks. The remaining 86340 calls
    // bring the count to 86400, exactly one day, and show that the label depends on counted ticks
    // and not on the clock.
    for (int tick = 60; tick < 86400; ++tick) 启动窗口::_运行时间时钟_周期事件();
  }));
  EXPECT_EQ(model.edit("json配置窗口.运行时间"), "运行时间:1天0时0分0秒");
  // 3661 = 3600 + 60 + 1, one more hour, minute and second on top of the full day.
  EXPECT_EQ(after(3661s), "运行时间:1天1时1分1秒");
}

TEST_F(MonitorWindow, LineStartGatesOnTheLineValueAndLogsTheResult) {
  struct Case {
    const char* name;
    // Index into the list, not the line's value: 1 is 维护线 with value 0, 2 is 二线 with value 2, and
    // -1 is no selection.
    int selected;
    bool start_result;
    int want_starts;
    std::vector<std::string> want_log;  // the lines' texts after their time stamps
    // The line name is set even when the start fails, so the last case expects 二线 although its log
    // reports a failure.
    const char* want_line;
  };
  const Case cases[] = {
      {"value 0 does nothing", 1, true, 0, {}, ""},
      {"nothing selected", -1, true, 0, {}, ""},
      {"started", 0, true, 1, {"一线启动成功"}, "一线"},
      {"the start failed", 2, false, 1, {"二线启动失败"}, "二线"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed to load the configuration. The window is then reset, created again with this case's
    // callback and filled a second time, so that log lines of the previous case do not count.
    start_from(kMonitorConfig);
    model.reset();
    console::创建启动窗口({.启动服务 =
                              [this, &c] {
                                ++starts;
                                return c.start_result;
                              },
                          .请求停止 = {}});
    console::填充启动窗口();
    if (c.selected >= 0) event("组合框1", "select", std::int64_t{c.selected});
    // Set straight in the model instead of through a select event, to get the state in which no
    // entry is chosen.
    if (c.selected < 0) model.combo_select("组合框1", -1);
    // The fixture's counter runs on through the loop, so each case starts it from 0.
    starts = 0;
    click("按钮4");
    EXPECT_EQ(starts, c.want_starts);
    std::vector<std::string> texts;
    // Strips the stamp, which has one space inside and one behind it: in "2024/5/3 08:04:05
    // 一线启动成功" the inner find gives the space after the date, the outer one the space after the
    // time, and the text starts one further on.
    for (const std::string& line : system_log()) texts.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
    EXPECT_EQ(texts, c.want_log);
    std::string line;
    ASSERT_TRUE(core::run_on_logic([&] { line = console::当前线路名(); }));
    EXPECT_EQ(line, c.want_line);
  }
}

TEST_F(MonitorWindow, PanelButtonsShowOneAreaAndOneButtonOfEachPair) {
  struct Step {
    const char* button;
    bool lower;  // 高级配置区
    bool right;  // 右侧配置区
  };
  // The steps build on each other, so their order matters: the third shows the right area while
  // the lower one is still open, and the fourth closes the right one and must leave the lower one
  // alone.
  const Step steps[] = {
      {"隐藏高级配置按钮", false, false},
      {"弹出高级配置按钮", true, false},
      {"显示高级配置按钮2", true, true},
      {"隐藏高级配置按钮1", true, false},
  };
  EXPECT_TRUE(model.visible("高级配置区"));
  EXPECT_FALSE(model.visible("右侧配置区"));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    click(s.button);
    EXPECT_EQ(model.visible("高级配置区"), s.lower);
    // In each pair the button that hides an area is visible exactly while the area is, and its
    // counterpart exactly while it is not.
    EXPECT_EQ(model.visible("隐藏高级配置按钮"), s.lower);
    EXPECT_EQ(model.visible("弹出高级配置按钮"), !s.lower);
    EXPECT_EQ(model.visible("右侧配置区"), s.right);
    EXPECT_EQ(model.visible("隐藏高级配置按钮1"), s.right);
    EXPECT_EQ(model.visible("显示高级配置按钮2"), !s.right);
  }
}

TEST_F(MonitorWindow, TheOnlineListsContextMenuHasFourEntriesWithoutActions) {
  model.list_add_row("超级列表框1", {"甲"});
  const Outcome on_row = event("超级列表框1", "rclick", std::int64_t{0});
  ASSERT_EQ(on_row.effects.size(), 1u);
  ASSERT_EQ(on_row.effects[0].kind, Effect::Kind::menu);
  std::vector<std::string> entries;
  for (const console::MenuItem& item : on_row.effects[0].items) entries.push_back(item.text);
  EXPECT_EQ(entries, (std::vector<std::string>{"详细信息-未完成", "封禁账号-未完成", "设为GM-未完成", "取消"}));
  // Taken after the menu was opened and before the reply; an equal version afterwards shows that
  // the choice wrote nothing to the model.
  const std::uint64_t version = model.version();
  Outcome chosen;
  ASSERT_TRUE(core::run_on_logic([&] { chosen = console::run_answer(on_row.effects[0].id, std::int64_t{2}); }));
  EXPECT_TRUE(chosen.effects.empty());
  EXPECT_EQ(model.version(), version);
  // Beside the rows nothing is selected: no menu.
  EXPECT_TRUE(event("超级列表框1", "rclick", std::int64_t{-1}).effects.empty());
}

TEST_F(MonitorWindow, StoppingTheServerAsksFirstAndStopsOnlyOnYes) {
  const Outcome asked = click("停止服务按钮");
  ASSERT_NE(question(asked), 0u);
  EXPECT_EQ(stop_requests, 0);
  answer(asked, "no");
  EXPECT_EQ(stop_requests, 0);
  // A new click is needed because the first question was used up by the "no".
  answer(click("停止服务按钮"), "yes");
  EXPECT_EQ(stop_requests, 1);
}

// ---- the packet tests, against connections of the real TCP server

class PacketTests : public MonitorWindow {
 protected:
  void SetUp() override {
    MonitorWindow::SetUp();
    client.emplace(server.port());
    ASSERT_TRUE(client->connected());
    // A finished connect on the client's side does not mean the server has registered it yet;
    // without this wait a packet could be sent before there is a connection to receive it.
    ASSERT_TRUE(test_support::eventually([] { return net::tcp_server().connection_count() == 1; }));
  }
  std::optional<ProtocolClient> client;
};

TEST_F(PacketTests, TheDefaultTextGoesOutAsItStandsAfterYes) {
  // In this frame 4D 5A opens it and the tenth byte, 05, counts the five bytes behind it: 0D FF 01
  // 00 01.
  const 字节集 expected = 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 05 0D FF 01 00 01");
  const Outcome asked = click("测试按钮1");
  // Checked between the click and the reply, to show that the question alone sends nothing.
  EXPECT_TRUE(client->unanswered());
  answer(asked, "yes");
  EXPECT_EQ(client->read_packet(), expected);
  EXPECT_TRUE(client->unanswered());
}

TEST_F(PacketTests, NoSendsNothingAndTheSecondBoxHasItsOwnButton) {
  // The first frame has no spaces and the second has them: both spellings are accepted, even in
  // one text. Each is 12 bytes long, with a length of 02 for its last two.
  model.set_edit("编辑框5", "4D5A000000000000000205A7 4D 5A 00 00 00 00 00 00 00 02 05 A8");
  answer(click("测试按钮"), "no");
  EXPECT_TRUE(client->unanswered());
  // Two whole frames back to back are sent as they are.
  answer(click("测试按钮"), "yes");
  EXPECT_EQ(client->read_packet(), 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 02 05 A7"));
  EXPECT_EQ(client->read_packet(), 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 02 05 A8"));
}

TEST_F(PacketTests, TextsThatAreNotWholeFramesAreRefusedWithAMessage) {
  const char* refused[] = {
      "",
      "4",
      "4D 5A 00 00 00 00 00 00 00 05 0D FF 01 00 0",   // a digit without its pair
      "4D 5A 00 00 00 00 00 00 00 05 0D FF 01 00 0G",  // not hex
      "4D 5A 00 00 00 00 00 00 00 06 0D FF 01 00 01",  // the length promises one more byte
      "4D 5A 00 00 00 00 00 00 00 04 0D FF 01 00 01",  // one byte past the frame
      "4D 5B 00 00 00 00 00 00 00 05 0D FF 01 00 01",  // no 4D 5A
      "4D 5A 00 00 00 00 00 00 00 00",                 // no command
      "4D 5A 00 00 00 00 00 00 00 02 05 A7 4D 5A 00",  // a second frame cut short
  };
  // Refusal comes before the confirmation: the click gives a message and no question, so there is
  // nothing to answer with yes. The silence of the connection is checked once, after all the
  // texts.
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    model.set_edit("编辑框3", text);
    const Outcome out = click("测试按钮1");
    EXPECT_NE(message(out), "");
    EXPECT_EQ(question(out), 0u);
  }
  EXPECT_TRUE(client->unanswered());
}

TEST_F(PacketTests, TheClientWindowPacketCarriesTheWindowName) {
  model.set_edit("编辑框6", "GhostPetCallDlg");
  // Sent at once, without a question. The length byte is 0x14 = 20: two bytes of command, two of
  // window code (0x61 = 97), one for the name's length and 0x0F = 15 letters.
  click("按钮3");
  // 23 A9, window code 97, the name behind a one-byte length.
  EXPECT_EQ(client->read_packet(), 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 14 23 A9 00 61 0F 47 68 6F 73 74 50 65 74 "
                                                 "43 61 6C 6C 44 6C 67"));
  // The name travels as GBK: two characters make the four bytes B3 E8 CE EF, so its length byte is
  // 04 and the frame's is 09. UTF-8 would take six bytes.
  model.set_edit("编辑框6", "宠物");
  click("按钮3");
  EXPECT_EQ(client->read_packet(), 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 09 23 A9 00 61 04 B3 E8 CE EF"));
}

// ---- the status line and the online list

TEST_F(PacketTests, TheStatusLineShowsTheServersFigures) {
  // Opening a connection does not make a client; one is registered here for the fixture's single
  // connection, which is why the two counts in the status line come from different steps.
  ASSERT_TRUE(core::run_on_logic([] {
    test_support::fresh_client_table();
    账号记录 account{.sid = "s", .账号 = "状态", .权限 = 0, .代理 = ""};
    客户表().客户上线(net::tcp_server().connection_ids().front(), account);
  }));
  // The periodic handler is called directly on the logic executor, so the test need not wait for
  // its timer.
  ASSERT_TRUE(core::run_on_logic(_系统状态_周期事件));
  EXPECT_EQ(model.status("状态条1", 0), "握手连接数：1");
  EXPECT_EQ(model.status("状态条1", 1), "客户连接数：1");
  // The limit is 最大玩家数 + 48, one of which is taken.
  EXPECT_EQ(model.status("状态条1", 2), "缓存池大小：2047");
  EXPECT_EQ(model.status("状态条1", 3), "线程最大数：4");
  EXPECT_EQ(model.status("状态条2", 4), "效验通讯组件：真/状态:1");
}

class OnlineList : public PacketTests {
 protected:
  void SetUp() override {
    PacketTests::SetUp();
    services_ = test_support::services();
    // A skip in SetUp keeps the test body from running, but TearDown still runs, which is why it
    // looks at `services_` before it touches the cache.
    if (!services_) GTEST_SKIP() << "MariaDB and Memcached not configured";
    ASSERT_TRUE(文档缓存().open("127.0.0.1", services_->cache_port));
    // Positive: the list skips ids below 1.
    first_ = 1'600'000'000 + static_cast<int>(getpid() % 100000) * 4;
    // Clears documents left under these ids by an earlier run; one under the third id would fill
    // the row that is expected to be empty.
    for (int i = 0; i < 4; ++i) 文档缓存().remove(std::to_string(first_ + i) + "角色");
  }
  void TearDown() override {
    if (services_) {
      for (int i = 0; i < 4; ++i) 文档缓存().remove(std::to_string(first_ + i) + "角色");
    }
    PacketTests::TearDown();
  }
  std::optional<test_support::ServiceSettings> services_;
  // First of four neighbouring ids derived from the process id, so that test processes running
  // side by side use different documents. The highest possible value is 1,600,399,999, which still
  // fits an int.
  int first_ = 0;
};

TEST_F(OnlineList, OneRowPerCharacterInTheGameWithItsTotals) {
  // Three more connections: four sessions, three of them in the game, one of those
  // without a document anywhere.
  std::vector<std::unique_ptr<ProtocolClient>> more;
  for (int i = 0; i < 3; ++i) more.push_back(std::make_unique<ProtocolClient>(server.port()));
  ASSERT_TRUE(test_support::eventually([] { return net::tcp_server().connection_count() == 4; }));
  std::vector<net::ConnectionId> ids = net::tcp_server().connection_ids();
  // Sorted so that index i stands for a fixed connection; the accounts and ids assigned below rely
  // on it.
  std::sort(ids.begin(), ids.end());

  角色文档 spirit;  // 附灵 set: the spirit bonuses count
  spirit.set_int("ID", first_);
  spirit.set_text("名字", "附灵者");
  // With 附灵 set, all damage parts add up: 100 + 10 + 1 + 2 + 3 + 1000 + 2000 = 3116. For 法伤 the
  // fractions are added before the result becomes whole: 50.7 + 0.6 = 51.3 gives 51, while cutting
  // each part first would give 50.
  for (const auto& [field, value] : std::vector<std::pair<const char*, double>>{
           {"积分", 5}, {"金元宝", 60}, {"银元宝", 70}, {"累计", 8}, {"等级", 90}, {"附灵", 1},
           {"物伤", 100}, {"附加物伤", 10}, {"附加物伤1", 1}, {"悟道物伤", 2}, {"坐骑附加物伤", 3},
           {"附灵附加物伤", 1000}, {"真灵附加物伤", 2000}, {"法伤", 50.7}, {"附加法伤", 0.6},
           {"防御", 30}, {"真灵附加防御", 7}, {"速度", 40}, {"坐骑附加速度", 4},
           {"最大气血", 500}, {"附加气血", 1}, {"悟道气血", 2}, {"附加气血1", 3}, {"神体术加成", 4},
           {"坐骑附加气血", 5}}) {
    spirit.set_number(field, value);
  }
  // Has the same two bonuses of 1000 and 2000, but its damage stays at the base value of 100.
  角色文档 plain;  // 附灵 0: the same bonuses do not count
  plain.set_int("ID", first_ + 1);
  plain.set_text("名字", "凡人");
  plain.set_int("等级", 1);
  plain.set_int("物伤", 100);
  plain.set_int("附灵附加物伤", 1000);
  plain.set_int("真灵附加物伤", 2000);
  // Documents are stored under the id followed by 角色; the third id gets none.
  ASSERT_TRUE(文档缓存().set(std::to_string(first_) + "角色", spirit.dump()));
  ASSERT_TRUE(文档缓存().set(std::to_string(first_ + 1) + "角色", plain.dump()));

  ASSERT_TRUE(core::run_on_logic([&] {
    test_support::fresh_client_table();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      账号记录 account{.sid = "sid" + std::to_string(i), .账号 = "账号" + std::to_string(i), .权限 = 0, .代理 = ""};
      客户表().客户上线(ids[i], account);
    }
    // Three of the four clients get a character id. The fourth stays without one, so it is missing
    // from the rows but still counts in the figure of four clients.
    客户表().置ID(ids[0], first_);
    客户表().置ID(ids[1], first_ + 1);
    客户表().置ID(ids[2], first_ + 2);  // no document: a row of empty and 0 fields
  }));
  // A row from an earlier refresh, which must be gone afterwards: the list is replaced, not added
  // to.
  model.list_add_row("在线监控.超级列表框1", {"上次的行"});
  click("按钮10");

  const std::vector<std::vector<std::string>> rows = model.list_rows("在线监控.超级列表框1");
  // In the third row the ID column is 0 although the client has an id, because that column is
  // taken from the document; account and sid come from the client table and are filled.
  const std::vector<std::vector<std::string>> expected = {
      {"账号0", "sid0", "附灵者", "5", "60", "70", "8", "90", std::to_string(first_), "0", "3116", "51", "37", "44",
       "515"},
      {"账号1", "sid1", "凡人", "0", "0", "0", "0", "1", std::to_string(first_ + 1), "0", "100", "0", "0", "0", "0"},
      {"账号2", "sid2", "", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(model.control("在线监控.超级列表框1")->columns.size(), 15u);
  EXPECT_EQ(model.status("在线监控.状态条1", 0), "握手连接数：4");
  EXPECT_EQ(model.status("在线监控.状态条1", 1), "客户连接数：4");
  EXPECT_EQ(model.status("在线监控.状态条2", 4), "效验通讯组件：真/状态:1");

  // Nobody in the game: the list empties.
  ASSERT_TRUE(core::run_on_logic([] { test_support::fresh_client_table(); }));
  // The connections stay open here; only the client table was emptied, and that alone decides who
  // is listed.
  ASSERT_TRUE(core::run_on_logic(刷新角色));
  EXPECT_TRUE(model.list_rows("在线监控.超级列表框1").empty());
}

// More characters than a group of the list: each gets its row once, in the order of the
// ID index, and the click's reply comes once the last group is in; a refresh started
// while another still fills the list takes it over.
TEST_F(OnlineList, AListOfManyFillsInGroupsAndHoldsEachOnce) {
  constexpr int kMany = 300;
  // A block of 300 ids for each process id, at most 1,639,999,999, so it fits an int and lies
  // above the four ids of the fixture.
  const int many = 1'610'000'000 + static_cast<int>(getpid() % 100000) * kMany;
  // Removes the documents in its destructor, so they also go when an ASSERT leaves the test early.
  // It is declared before the first one is stored, and it runs while the fixture's cache is still
  // open.
  struct Documents {
    int first;
    ~Documents() {
      for (int i = 0; i < kMany; ++i) 文档缓存().remove(std::to_string(first + i) + "角色");
    }
  } documents{many};
  // The expected order: ids rise with i, so the list sorted by id must give the names in the order
  // they are added here.
  std::vector<std::string> names;
  for (int i = 0; i < kMany; ++i) {
    角色文档 d;
    d.set_int("ID", many + i);
    d.set_text("名字", "列" + std::to_string(i));
    ASSERT_TRUE(文档缓存().set(std::to_string(many + i) + "角色", d.dump()));
    names.push_back("列" + std::to_string(i));
  }
  ASSERT_TRUE(core::run_on_logic([&] {
    test_support::fresh_client_table(kMany + 10);
    for (int i = 0; i < kMany; ++i) {
      // Made-up connection ids with no socket behind them; the list needs only the entries in the
      // client table.
      const auto c = static_cast<net::ConnectionId>(100000 + i);
      账号记录 account{.sid = "s", .账号 = "账号" + std::to_string(i), .权限 = 0, .代理 = ""};
      客户表().客户上线(c, account);
      客户表().置ID(c, many + i);
    }
  }));
  const auto listed = [&] {
    std::vector<std::string> out;
    for (const auto& row : model.list_rows("在线监控.超级列表框1")) out.push_back(row.at(2));
    return out;
  };

  // Shared with the callback, because a late reply may still arrive after a timed-out wait has
  // ended the test; a promise on the stack would be gone by then.
  auto replied = std::make_shared<std::promise<void>>();
  ASSERT_TRUE(core::run_on_logic([&] {
    console::run_event({std::string(core::kMainWindow), "按钮10", "click", {}},
                       [replied](const Outcome&) { replied->set_value(); });
  }));
  // Waits on the test's own thread, outside the logic task, so the executor stays free for the
  // groups still to be filled.
  ASSERT_EQ(replied->get_future().wait_for(test_support::kWaitLimit), std::future_status::ready);
  EXPECT_EQ(listed(), names);

  // A promise can be fulfilled only once, so the second refresh needs its own.
  auto second = std::make_shared<std::promise<void>>();
  ASSERT_TRUE(core::run_on_logic([&] {
    刷新角色();
    刷新角色后([second] { second->set_value(); });
  }));
  ASSERT_EQ(second->get_future().wait_for(test_support::kWaitLimit), std::future_status::ready);
  // Still 300 names and not 600: the repeated refresh replaced the rows.
  EXPECT_EQ(listed(), names);
  // Drops the 300 invented clients, so that later tests do not find them in the shared table.
  ASSERT_TRUE(core::run_on_logic([] { test_support::fresh_client_table(); }));
}

}  // namespace
