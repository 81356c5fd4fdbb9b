// The console model: controls by window, what counts as a change, log lines by number.
#include "core/console_model.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using core::ConsoleModel;
using core::ControlKind;

class ConsoleModelTest : public testing::Test {
 protected:
  void SetUp() override { model.reset(); }
  void TearDown() override {
    // The listener and the capacity are put back by hand, apart from the reset. A listener that
    // outlived its test would hold a reference to a local counter that no longer exists, so it
    // goes first, before the calls that might notify it.
    model.set_change_listener({});
    model.set_log_capacity(5000);
    model.reset();
  }
  ConsoleModel& model = ConsoleModel::instance();
};

TEST_F(ConsoleModelTest, NamesWithoutAWindowBelongToTheMainWindow) {
  model.set_edit("编辑框2", "公告");
  model.set_edit("json配置窗口.编辑框2", "另一个");
  // The part before the dot names the window. The bare name written above and 启动窗口.编辑框2 are one
  // control, while the same name under json配置窗口 is another with its own text.
  EXPECT_EQ(model.edit("启动窗口.编辑框2"), "公告");
  EXPECT_EQ(model.edit("json配置窗口.编辑框2"), "另一个");
  ASSERT_EQ(model.controls("json配置窗口").size(), 1u);
  EXPECT_EQ(model.controls("json配置窗口")[0].name, "编辑框2");
  // A window made by a write is not open; the main window always is.
  for (const core::WindowState& w : model.windows()) EXPECT_EQ(w.open, w.name == core::kMainWindow) << w.name;
}

TEST_F(ConsoleModelTest, DefineKeepsWhatWasWrittenAndTakesItsPlaceInTheWindow) {
  // Written before it is defined, so the control has a text but no place yet. The later define()
  // puts it second, after 分组框1, and its empty text does not replace 未开启.
  model.set_edit("窗.编辑框10", "未开启");
  model.define("窗.分组框1", ControlKind::group, "组");
  model.define("窗.编辑框10", ControlKind::edit, "", "分组框1");
  model.define("窗.按钮1", ControlKind::button, "开启", "分组框1");
  const auto controls = model.controls("窗");
  ASSERT_EQ(controls.size(), 3u);
  EXPECT_EQ(controls[0].name, "分组框1");
  EXPECT_EQ(controls[1].name, "编辑框10");
  EXPECT_EQ(controls[1].text, "未开启");
  EXPECT_EQ(controls[1].parent, "分组框1");
  EXPECT_EQ(controls[2].text, "开启");
}

TEST_F(ConsoleModelTest, TickingARadioButtonClearsTheOthersOfItsParentOnly) {
  model.define("窗.单选框1", ControlKind::radio, "整套", "组1");
  model.define("窗.单选框2", ControlKind::radio, "单件", "组1");
  model.define("窗.单选框3", ControlKind::radio, "别组", "组2");
  model.set_check("窗.单选框1", true);
  model.set_check("窗.单选框3", true);
  // Ticked last on purpose: it must clear 单选框1, which shares 组1, and leave 单选框3 in 组2 ticked.
  model.set_check("窗.单选框2", true);
  EXPECT_FALSE(model.check("窗.单选框1"));
  EXPECT_TRUE(model.check("窗.单选框2"));
  EXPECT_TRUE(model.check("窗.单选框3"));
}

TEST_F(ConsoleModelTest, ChangesSinceAVersionHoldOnlyWhatReallyChanged) {
  model.set_status("状态条1", 0, "握手连接数：0");
  model.set_check("选择框1", true);
  model.add_job(20001, 180000, "系统公告");
  // Everything above lies before this version, so 选择框1 and the job must stay out of the later
  // answers unless they change again.
  const std::uint64_t v = model.version();

  // Writing the same values again is no change.
  model.set_status("状态条1", 0, "握手连接数：0");
  model.set_check("选择框1", true);
  EXPECT_EQ(model.version(), v);
  core::ModelChanges none = model.changes_since(v);
  EXPECT_TRUE(none.controls.empty());
  EXPECT_FALSE(none.jobs);

  model.set_status("状态条1", 0, "握手连接数：1");
  model.set_window_caption(core::kMainWindow, "新标题");
  core::ModelChanges some = model.changes_since(v);
  ASSERT_EQ(some.controls.size(), 1u);
  EXPECT_EQ(some.controls[0].name, "状态条1");
  EXPECT_EQ(some.controls[0].parts, std::vector<std::string>{"握手连接数：1"});
  ASSERT_EQ(some.windows.size(), 1u);
  EXPECT_EQ(some.windows[0].caption, "新标题");
  EXPECT_FALSE(some.jobs);
  EXPECT_GT(some.version, v);

  // A hint is part of the control: setting it is a change, setting it again is none.
  const std::uint64_t w = model.version();
  model.set_hint("选择框1", "提示");
  core::ModelChanges hinted = model.changes_since(w);
  ASSERT_EQ(hinted.controls.size(), 1u);
  EXPECT_EQ(hinted.controls[0].hint, "提示");
  const std::uint64_t x = model.version();
  model.set_hint("选择框1", "提示");
  EXPECT_EQ(model.version(), x);
  EXPECT_TRUE(model.check("选择框1")) << "the hint leaves the state alone";
}

TEST_F(ConsoleModelTest, SelectionsOutOfRangeSelectNothing) {
  model.combo_add("组合框1", "一线", 1);
  model.combo_add("组合框1", "二线", 2);
  model.list_add_row("窗.超级列表框1", {"a", "b"});
  struct Case {
    const char* name;
    int index;
    int want;
  };
  // The combo box has two items, so index 1 is its last and 2 is already outside; the list has one
  // row, so only 0 is valid. The second case follows a valid selection of 1, which shows that a
  // bad index clears the selection instead of keeping the old one.
  const Case cases[] = {{"组合框1", 1, 1}, {"组合框1", 2, -1}, {"组合框1", -5, -1},
                        {"窗.超级列表框1", 0, 0}, {"窗.超级列表框1", 1, -1}};
  for (const Case& c : cases) {
    model.set_selected(c.name, c.index);
    EXPECT_EQ(model.selected(c.name), c.want) << c.name << " " << c.index;
  }
}

TEST_F(ConsoleModelTest, LogLinesAreNumberedAcrossChannelsAndBoundedPerChannel) {
  // The limit counts per channel: the third system line pushes out s1, while p1 stays because its
  // channel holds one line.
  model.set_log_capacity(2);
  const std::uint64_t start = model.log_seq();
  model.append_log("系统日志", "s1");
  model.append_log("积分日志", "p1");
  model.append_log("系统日志", "s2");
  model.append_log("系统日志", "s3");  // drops s1

  const std::vector<core::LogEntry> all = model.log_since(start, 100);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].text, "p1");
  EXPECT_EQ(all[1].text, "s2");
  EXPECT_EQ(all[2].text, "s3");
  // The four appends took the numbers start + 1 to start + 4. Dropping s1 does not renumber the
  // rest, so s3 keeps start + 4 although three entries remain.
  EXPECT_EQ(all[2].seq, start + 4);

  const std::vector<core::LogEntry> first = model.log_since(start, 2);
  ASSERT_EQ(first.size(), 2u);
  // The number passed in is exclusive. The first page ended with s2, so continuing from its number
  // returns s3 alone.
  EXPECT_EQ(model.log_since(first.back().seq, 100).size(), 1u);

  // The tail length also counts per channel: 1 gives the last line of each of the two channels,
  // merged in number order.
  const std::vector<core::LogEntry> tail = model.log_tail(1);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0].text, "p1");
  EXPECT_EQ(tail[1].text, "s3");

  // Every channel has its log box in the main window.
  auto box = model.control("积分日志");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->kind, ControlKind::log);
}

TEST_F(ConsoleModelTest, TheListenerHearsChangesAndLinesUntilItIsRemoved) {
  std::atomic<int> heard{0};
  model.set_change_listener([&] { ++heard; });
  model.set_edit("编辑框1", "a");
  model.set_edit("编辑框1", "a");  // no change
  model.append_log("系统日志", "x");
  // One for the first edit and one for the log line; the repeated edit adds nothing.
  EXPECT_EQ(heard.load(), 2);
  model.set_change_listener({});
  model.set_edit("编辑框1", "b");
  EXPECT_EQ(heard.load(), 2);
}

}  // namespace
