// The windows' behaviour: events change their control and run its handler on the logic
// executor, refused events change nothing, effects come back in order, questions wait
// for their answer or time out as Cancel, window timers tick with the test's clock.
#include "console/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/gm_request.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "core/timer_clock.h"
#include "console/manual_timers.h"
#include "support/concurrency.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using console::Answer;
using console::Effect;
using console::Outcome;
using console::PageEvent;
using console::PageValue;
using core::ControlKind;

// Runs each test against the real window code. Events and answers go to the logic executor through
// run_on_logic, and what a handler shows comes back by one of two ways: in the Outcome of the
// event or answer that caused it, or, when no reply carries it, through the effect sink into sunk.
// Tests check both, since an effect on the wrong side is a failure too. The model is one shared
// instance, so SetUp and TearDown both reset it and nothing leaks into the next test.
class Windows : public testing::Test {
 protected:
  void SetUp() override {
    model.reset();
    console::clear_handlers();
    ASSERT_TRUE(core::start_executor(2));
    // The sink captures this fixture, so TearDown has to replace it before the object goes. It
    // appends, so sunk keeps the effects in the order they were sent over the whole test.
    console::set_effect_sink([this](std::vector<Effect> effects) {
      std::lock_guard lock(mutex);
      for (Effect& e : effects) sunk.push_back(std::move(e));
    });
    model.define_window("窗", "测试窗");
    model.set_window_open("窗", true);
  }
  // Handlers go first: many capture locals of the test body by reference, and those are already
  // destroyed when TearDown runs. The model is reset last, once the executor that changes it has
  // stopped.
  void TearDown() override {
    console::clear_handlers();
    console::set_effect_sink({});
    console::use_timer_pool(nullptr);
    core::stop_executor();
    model.reset();
  }

  // Capturing out by reference works because run_on_logic comes back only after the lambda has
  // run. This form takes the Outcome that run_event returns directly, so a handler that hands work
  // to the workers needs event_reply instead. If the executor refuses the job, the test is marked
  // failed and a default Outcome is returned.
  Outcome event(const std::string& control, const std::string& name, PageValue value = {},
                const std::string& window = "窗") {
    Outcome out;
    EXPECT_TRUE(core::run_on_logic([&] { out = console::run_event(PageEvent{window, control, name, value}); }));
    return out;
  }
  // The value's type follows what was asked: a string such as "yes" for a question, a std::int64_t
  // item number for a menu.
  Outcome answer(std::uint64_t id, PageValue value) {
    Outcome out;
    EXPECT_TRUE(core::run_on_logic([&] { out = console::run_answer(id, value); }));
    return out;
  }
  // An event whose reply may wait for worker work: the future of its reply.
  std::future<Outcome> event_reply(const std::string& control, const std::string& name, PageValue value = {}) {
    // The callback may run long after this function has returned, so it shares ownership of the
    // promise. A promise takes one value only and a second set_value throws, so the reply must be
    // given once.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> reply = promise->get_future();
    EXPECT_TRUE(core::run_on_logic([&] {
      console::run_event(PageEvent{"窗", control, name, value}, [promise](Outcome out) { promise->set_value(std::move(out)); });
    }));
    return reply;
  }
  // The audit lines, without their time.
  std::vector<std::string> audit_lines() {
    // Cuts off whatever stands before "控制台 ", which changes from run to run, so that tests can
    // compare whole lines. A line without that word is kept as it is and so shows up in a failed
    // comparison.
    std::vector<std::string> lines;
    for (const std::string& line : model.log_lines(console::kGmAuditChannel)) {
      const std::size_t at = line.find("控制台 ");
      lines.push_back(at == std::string::npos ? line : line.substr(at));
    }
    return lines;
  }
  // Keeps one entry for every effect, whatever its kind, so comparing the result with a list also
  // catches an effect too many or in the wrong place.
  static std::vector<std::string> texts(const std::vector<Effect>& effects) {
    std::vector<std::string> out;
    for (const Effect& e : effects) out.push_back(e.text);
    return out;
  }
  // Returns a copy made under the lock, so a test can look through it while the sink may still be
  // adding effects from another thread.
  std::vector<Effect> sunk_effects() {
    std::lock_guard lock(mutex);
    return sunk;
  }
  // The question or menu an outcome carries.
  static std::uint64_t asked(const Outcome& out) {
    // Takes the first question or menu and gives 0 when there is none. Tests therefore compare the
    // id with 0 before they answer.
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::question || e.kind == Effect::Kind::menu) return e.id;
    }
    return 0;
  }

  core::ConsoleModel& model = core::ConsoleModel::instance();
  std::mutex mutex;
  // Effects that no reply carried; guarded by mutex.
  std::vector<Effect> sunk;
};

// A window with one control of each kind, every event of each recorded.
class WindowEvents : public Windows {
 protected:
  // Besides the usable controls it sets up the ones that must refuse a click: 按钮2 is disabled, 按钮3
  // is hidden, and 关窗.按钮1 belongs to a window that is never opened. The sizes matter to the index
  // cases: the combo and the list have two rows, so 1 is the last valid index, and the tree has
  // three items, so 2 is.
  void SetUp() override {
    Windows::SetUp();
    model.define("窗.按钮1", ControlKind::button, "开启");
    model.define("窗.按钮2", ControlKind::button, "停用");
    model.set_enabled("窗.按钮2", false);
    model.define("窗.按钮3", ControlKind::button, "隐藏");
    model.set_visible("窗.按钮3", false);
    model.define("窗.编辑框1", ControlKind::edit);
    model.define("窗.选择框1", ControlKind::check, "送首冲开关");
    model.define("窗.单选框1", ControlKind::radio, "完整一套");
    model.define("窗.组合框1", ControlKind::combo);
    model.combo_add("窗.组合框1", "一线", 1);
    model.combo_add("窗.组合框1", "二线", 2);
    model.define("窗.超级列表框1", ControlKind::list);
    model.list_add_row("窗.超级列表框1", {"甲"});
    model.list_add_row("窗.超级列表框1", {"乙"});
    model.define("窗.树型框1", ControlKind::tree);
    // The last number of an item is its picture: item 1, "a", has picture 1, which the expand test
    // reads back to see that it was left alone.
    model.tree_set("窗.树型框1", {{"Json", 1, 3}, {"a", 2, 1}, {"b = 2", 3, 2}});
    model.define("关窗.按钮1", ControlKind::button, "关着");
    for (const char* control :
         {"按钮1", "按钮2", "按钮3", "编辑框1", "选择框1", "单选框1", "组合框1", "超级列表框1", "树型框1"}) {
      for (const char* name : {"click", "change", "select", "rclick", "key", "expand", "collapse"}) {
        // Every event name is registered on every control, even pairs that make no sense, such as
        // "expand" on a button. An event that should have been refused but reached a handler is
        // then recorded in seen instead of passing unnoticed.
        console::on("窗", control, name, [this](const console::Event& e) { seen.push_back(e); });
      }
    }
    console::on("关窗", "按钮1", "click", [this](const console::Event& e) { seen.push_back(e); });
  }
  // Written on the logic executor; read after run_on_logic returned.
  std::vector<console::Event> seen;
};

TEST_F(WindowEvents, AnEventChangesItsControlThenRunsItsHandler) {
  struct Case {
    const char* control;
    const char* event;
    PageValue value;
    const char* want_text;  // what the handler sees
    int want_index;
    bool want_checked;
  };
  // An event that carries no row reaches its handler with index -1, and one that carries no text
  // with an empty text. The typed value decides which field is filled: a string the text, true the
  // checked flag, an integer the index.
  const Case cases[] = {
      {"按钮1", "click", {}, "", -1, false},
      {"编辑框1", "change", std::string("新公告"), "新公告", -1, false},
      {"选择框1", "click", true, "", -1, true},
      {"单选框1", "click", true, "", -1, true},
      {"组合框1", "select", std::int64_t{1}, "", 1, false},
      {"超级列表框1", "rclick", std::int64_t{1}, "", 1, false},
      {"编辑框1", "key", std::string("Enter"), "Enter", -1, false},
      {"树型框1", "expand", std::int64_t{1}, "", 1, false},
      {"树型框1", "collapse", std::int64_t{1}, "", 1, false},
      {"树型框1", "select", std::int64_t{2}, "", 2, false},
  };
  // The cases share one model and run in order, so the checks after the loop see their combined
  // result: the "Enter" key comes after the change to 新公告 and must not replace it, and the tree
  // ends on 2, its last select.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.event);
    seen.clear();
    const Outcome out = event(c.control, c.event, c.value);
    EXPECT_EQ(out.status, 200) << out.error;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].control, c.control);
    EXPECT_EQ(seen[0].name, c.event);
    EXPECT_EQ(seen[0].text, c.want_text);
    EXPECT_EQ(seen[0].index, c.want_index);
    EXPECT_EQ(seen[0].checked, c.want_checked);
  }
  // The model holds what the page did; a key press changes no text.
  EXPECT_EQ(model.edit("窗.编辑框1"), "新公告");
  EXPECT_TRUE(model.check("窗.选择框1"));
  EXPECT_TRUE(model.check("窗.单选框1"));
  EXPECT_EQ(model.selected("窗.组合框1"), 1);
  EXPECT_EQ(model.selected("窗.超级列表框1"), 1);
  EXPECT_EQ(model.selected("窗.树型框1"), 2);
  // Expanding is the handler's business: the items stay as they were.
  EXPECT_EQ(model.tree_items("窗.树型框1")[1].picture, 1);
}

TEST_F(WindowEvents, ARefusedEventChangesNothingAndRunsNoHandler) {
  struct Case {
    const char* window;
    const char* control;
    const char* event;
    PageValue value;
    int want_status;
  };
  // The status tells the reasons apart: 404 for a window or control that does not exist, 409 for
  // one that exists but cannot be used now, 400 for an event or value that does not fit the
  // control. Values are not converted, so the string "1" is no index. Indexes count from 0, so 2
  // is past the end of the two combo rows and 3 past the three tree items.
  const Case cases[] = {
      {"无此窗", "按钮1", "click", {}, 404},
      {"窗", "无此控件", "click", {}, 404},
      {"窗", "按钮2", "click", {}, 409},  // disabled
      {"窗", "按钮3", "click", {}, 409},  // hidden
      {"关窗", "按钮1", "click", {}, 409},  // its window is not open
      {"窗", "按钮1", "click", std::string("x"), 400},
      {"窗", "按钮1", "drag", {}, 400},
      {"窗", "编辑框1", "change", std::int64_t{5}, 400},
      {"窗", "选择框1", "click", {}, 400},
      {"窗", "单选框1", "click", false, 400},
      {"窗", "组合框1", "select", std::int64_t{2}, 400},
      {"窗", "组合框1", "select", std::string("1"), 400},
      {"窗", "超级列表框1", "rclick", std::int64_t{-2}, 400},
      {"窗", "编辑框1", "key", std::string(40, 'k'), 400},
      {"窗", "编辑框1", "select", std::int64_t{0}, 400},
      {"窗", "树型框1", "select", std::int64_t{3}, 400},
      {"窗", "树型框1", "expand", std::int64_t{-1}, 400},
      {"窗", "树型框1", "collapse", std::int64_t{3}, 400},
      {"窗", "超级列表框1", "expand", std::int64_t{0}, 400},
  };
  // Taken after SetUp has made its own changes. Comparing the version at the end covers the whole
  // model, including controls that no case names.
  const std::uint64_t version = model.version();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.control + " " + c.event);
    const Outcome out = event(c.control, c.event, c.value, c.window);
    EXPECT_EQ(out.status, c.want_status);
    EXPECT_FALSE(out.error.empty());
  }
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(model.version(), version);
  EXPECT_TRUE(audit_lines().empty()) << "a refused event leaves no audit line";
}

TEST_F(WindowEvents, EveryAcceptedEventAndAnswerLeavesOneAuditLine) {
  // This click asks a question whose answer does nothing, so the click and the answer can each be
  // checked for their own audit line.
  console::on("窗", "按钮1", "click", [](const console::Event&) {
    console::ask("确定？", "", console::Buttons::yes_no, [](Answer) {});
  });
  const std::string long_text(300, 'x');
  // 199 bytes, then a character of three: the cut falls before it.
  const std::string cut_inside = std::string(199, 'y') + "中文";
  struct Case {
    const char* control;
    const char* event;
    PageValue value;
    std::string line;
  };
  // Quotes are escaped and the newline is written as \x0A, which keeps an entry on one line. A
  // value over 200 bytes is cut and followed by its full length in bytes: 300 x's leave 200 and
  // 长度:300, while 199 y's and two characters of three bytes make 205, and only the 199 stay
  // because a cut at 200 would split a character.
  const Case cases[] = {
      {"编辑框1", "change", std::string("新\"公告\"\n"), R"(控制台 窗.编辑框1 change "新\"公告\"\x0A")"},
      {"选择框1", "click", true, R"(控制台 窗.选择框1 click "true")"},
      {"组合框1", "select", std::int64_t{1}, R"(控制台 窗.组合框1 select "1")"},
      {"编辑框1", "change", long_text, "控制台 窗.编辑框1 change \"" + std::string(200, 'x') + "\" 长度:300"},
      {"编辑框1", "change", cut_inside, "控制台 窗.编辑框1 change \"" + std::string(199, 'y') + "\" 长度:205"},
      {"按钮2", "click", {}, ""},  // refused: disabled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.event);
    // The lines pile up over the cases, so each case is measured against the count before it; an
    // empty expected line means the count must not move.
    const std::size_t before = audit_lines().size();
    event(c.control, c.event, c.value);
    const std::vector<std::string> lines = audit_lines();
    if (c.line.empty()) {
      EXPECT_EQ(lines.size(), before);
    } else {
      ASSERT_EQ(lines.size(), before + 1);
      EXPECT_EQ(lines.back(), c.line);
    }
  }
  // The answer names the control whose handler asked.
  const std::uint64_t id = asked(event("按钮1", "click"));
  ASSERT_NE(id, 0u);
  EXPECT_EQ(audit_lines().back(), "控制台 窗.按钮1 click");
  EXPECT_EQ(answer(id, std::string("maybe")).status, 400);
  answer(id, std::string("yes"));
  EXPECT_EQ(audit_lines().back(), R"(控制台 窗.按钮1 answer "yes")");
  // Five accepted cases, the click and the answer "yes" make 7. The disabled button and the
  // refused answer "maybe" add nothing.
  EXPECT_EQ(audit_lines().size(), 7u);
}

TEST_F(Windows, AHandlersEffectsComeBackInOrder) {
  model.define_window("邮件系统", "邮件系统");
  model.define("窗.超级按钮13", ControlKind::button, "发送邮件");
  console::on("窗", "超级按钮13", "click", [](const console::Event&) {
    console::message_box("保存成功", "提示");
    EXPECT_TRUE(console::open_window("邮件系统"));
    EXPECT_FALSE(console::open_window("没有的窗口"));
    console::copy_to_clipboard("名字");
    throw std::runtime_error("坏了");  // logged; what it did so far stands
  });
  const Outcome out = event("超级按钮13", "click");
  EXPECT_EQ(out.status, 200);
  // Four calls leave three effects, because opening an unknown window returns false and adds none.
  // The exception comes after them and neither drops them nor changes the status 200.
  ASSERT_EQ(out.effects.size(), 3u);
  EXPECT_EQ(out.effects[0].kind, Effect::Kind::message);
  EXPECT_EQ(out.effects[0].text, "保存成功");
  EXPECT_EQ(out.effects[0].title, "提示");
  EXPECT_EQ(out.effects[1].kind, Effect::Kind::open);
  EXPECT_EQ(out.effects[1].window, "邮件系统");
  EXPECT_EQ(out.effects[2].kind, Effect::Kind::clipboard);
  EXPECT_EQ(model.changes_since(out.version_before).windows.size(), 1u);  // 邮件系统 now open
  EXPECT_TRUE(sunk_effects().empty());

  // Called outside any handler, an effect goes to every page.
  console::message_box("维护中");
  // Read at once without waiting, so the sink has to have run by the time message_box returns.
  ASSERT_EQ(sunk_effects().size(), 1u);
  EXPECT_EQ(sunk_effects()[0].text, "维护中");
}

TEST_F(Windows, AQuestionWaitsForItsAnswerWithoutHoldingTheExecutor) {
  model.define("窗.按钮1", ControlKind::button, "全服发送");
  std::vector<Answer> answers;
  console::on("窗", "按钮1", "click", [&](const console::Event&) {
    console::ask("你确定要给所有玩家发送补偿吗？", "", console::Buttons::yes_no, [&](Answer a) {
      answers.push_back(a);
      if (a == Answer::yes) model.set_edit("窗.编辑框1", "已发送");
      console::message_box("发送完毕");
    });
  });
  const Outcome asked_out = event("按钮1", "click");
  const std::uint64_t id = asked(asked_out);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(asked_out.effects[0].buttons, console::Buttons::yes_no);
  // The executor is free meanwhile.
  EXPECT_TRUE(core::run_on_logic([] {}));
  EXPECT_TRUE(answers.empty());

  // A refused answer must leave the question open: after this 400 and the 404 for an id not handed
  // out, the same id still takes "yes".
  EXPECT_EQ(answer(id, std::string("ok")).status, 400);  // not a button of this question
  EXPECT_EQ(answer(id + 1, std::string("yes")).status, 404);
  const Outcome yes = answer(id, std::string("yes"));
  EXPECT_EQ(yes.status, 200);
  EXPECT_EQ(answers, std::vector<Answer>{Answer::yes});
  EXPECT_EQ(model.edit("窗.编辑框1"), "已发送");
  // The continuation's message travels in the reply to the answer, not to the sink. The sink gets
  // only the dismissal, which carries the question's id so that pages know what to close.
  ASSERT_EQ(yes.effects.size(), 1u);
  EXPECT_EQ(yes.effects[0].text, "发送完毕");
  // Other pages close the question.
  ASSERT_EQ(sunk_effects().size(), 1u);
  EXPECT_EQ(sunk_effects()[0].kind, Effect::Kind::dismiss);
  EXPECT_EQ(sunk_effects()[0].id, id);
  EXPECT_EQ(answer(id, std::string("no")).status, 404);  // answered once only
}

TEST_F(Windows, TheCloseButtonRunsItsHandlerOrClosesTheWindow) {
  model.define_window("问窗", "问窗");
  model.set_window_open("问窗", true);
  model.define_window("关着的窗", "关着的窗");
  std::vector<Answer> answers;
  // A close event belongs to the window itself, so its control name is empty, both here and in the
  // events sent below.
  console::on("问窗", "", "close", [&](const console::Event& e) {
    EXPECT_EQ(e.name, "close");
    console::ask("是否关闭？", "问窗", console::Buttons::yes_no_cancel, [&](Answer a) {
      answers.push_back(a);
      if (a == Answer::yes) console::close_window("问窗");
    });
  });
  struct Case {
    const char* window;
    PageValue value;
    int want_status;
  };
  const Case refused[] = {
      {core::kMainWindow.data(), {}, 400},  // the main window has no close button
      {"窗", std::string("x"), 400},
      {"关着的窗", {}, 409},
      {"无此窗", {}, 404},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.window);
    Outcome out;
    ASSERT_TRUE(core::run_on_logic([&] { out = console::run_event(PageEvent{c.window, "", "close", c.value}); }));
    EXPECT_EQ(out.status, c.want_status);
  }

  // Without a handler the window closes.
  const Outcome closed = event("", "close");
  EXPECT_EQ(closed.status, 200);
  ASSERT_EQ(closed.effects.size(), 1u);
  EXPECT_EQ(closed.effects[0].kind, Effect::Kind::close);
  EXPECT_EQ(closed.effects[0].window, "窗");
  // Windows are read by position: 1 is 窗 from SetUp and 2 is 问窗. Defining another window before
  // them would shift these checks.
  EXPECT_FALSE(model.windows()[1].open);

  // With one, the handler decides.
  const Outcome question = event("", "close", {}, "问窗");
  const std::uint64_t id = asked(question);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(question.effects[0].buttons, console::Buttons::yes_no_cancel);
  answer(id, std::string("cancel"));
  EXPECT_TRUE(model.windows()[2].open);
  // The cancelled question is used up, so a second close event asks anew under its own id.
  // Answering "yes" runs close_window in the continuation, and its close effect comes back in the
  // reply to that answer.
  EXPECT_EQ(answer(asked(event("", "close", {}, "问窗")), std::string("yes")).effects[0].kind, Effect::Kind::close);
  EXPECT_FALSE(model.windows()[2].open);
  EXPECT_EQ(answers, (std::vector<Answer>{Answer::cancel, Answer::yes}));
  // The refused closes before it left no line, so the first one is the accepted close of 窗. With
  // no control to name, the line holds the window alone.
  EXPECT_EQ(audit_lines().front(), "控制台 窗 close");
}

// Worker work a handler starts: the reply waits for it, the executor does not.
TEST_F(Windows, AReplyWaitsForTheWorkItsHandlerHandsToTheWorkers) {
  ASSERT_TRUE(core::线程池().创建(2, 2));
  model.define("窗.按钮1", ControlKind::button, "读库");
  // The gate stands in for a slow database: the worker blocks in pass() until the test calls
  // open(), which fixes the order of events without relying on sleeps.
  test_support::Gate database;
  // Atomic because a worker thread writes it and the test's thread reads it.
  std::atomic<bool> worked_on_logic{false};
  console::on("窗", "按钮1", "click", [&](const console::Event&) {
    console::message_box("开始");
    console::run_on_worker(
        [&] {
          worked_on_logic = core::on_logic_executor();
          database.pass();
        },
        [] {
          console::message_box("读完");
          // A second step of the same chain.
          console::run_on_worker([] {}, [] { console::message_box("再读完"); });
        });
  });
  std::future<Outcome> reply = event_reply("按钮1", "click");
  // Waiting until the worker stands at the gate proves that the work has begun, so the time-out
  // checked next means the reply is held back by it.
  ASSERT_TRUE(database.wait_for_waiters(1));
  EXPECT_EQ(reply.wait_for(100ms), std::future_status::timeout);
  EXPECT_TRUE(core::run_on_logic([] {})) << "the executor is free while the work waits";
  database.open();
  ASSERT_EQ(reply.wait_for(test_support::kWaitLimit), std::future_status::ready);
  const Outcome out = reply.get();
  EXPECT_EQ(texts(out.effects), (std::vector<std::string>{"开始", "读完", "再读完"}));
  EXPECT_FALSE(worked_on_logic.load());
  EXPECT_TRUE(sunk_effects().empty());

  // A menu's answer waits in the same way.
  console::on("窗", "按钮1", "click", [](const console::Event&) {
    // The continuation gets the item's number counted from 1, so answering 1 picks 查询 and gives
    // the text "查询1".
    console::popup_menu({{"查询"}}, [](int chosen) {
      console::run_on_worker([] {}, [chosen] { console::message_box("查询" + std::to_string(chosen)); });
    });
  });
  const std::uint64_t id = asked(event("按钮1", "click"));
  auto promise = std::make_shared<std::promise<Outcome>>();
  std::future<Outcome> answered = promise->get_future();
  // The answer is sent in the form with a callback because its continuation starts worker work.
  // The click before it only opens the menu, so event() was enough there.
  ASSERT_TRUE(core::run_on_logic([&] {
    console::run_answer(id, std::int64_t{1}, [promise](Outcome o) { promise->set_value(std::move(o)); });
  }));
  ASSERT_EQ(answered.wait_for(test_support::kWaitLimit), std::future_status::ready);
  EXPECT_EQ(texts(answered.get().effects), std::vector<std::string>{"查询1"});
  // The pool is stopped while the gate and the flag, which the work holds by reference, still
  // exist.
  core::线程池().停止(0);
}

TEST_F(Windows, AMenuTakesOnlyItsEnabledItemsOrNone) {
  model.define("窗.超级列表框1", ControlKind::list);
  std::vector<int> chosen;
  console::on("窗", "超级列表框1", "rclick", [&](const console::Event&) {
    console::popup_menu({{"详细信息", true}, {"封禁账号", false}, {"取消", true}}, [&](int c) { chosen.push_back(c); });
  });
  // Index -1 is a right click on no row, which the list accepts; -2 is refused in the refusal test
  // above.
  const std::uint64_t first = asked(event("超级列表框1", "rclick", std::int64_t{-1}));
  // Items count from 1, so 2 is the disabled 封禁账号 and 4 lies past the end of three. These refusals
  // leave the menu open, and the same id then takes 3.
  EXPECT_EQ(answer(first, std::int64_t{2}).status, 400);
  EXPECT_EQ(answer(first, std::int64_t{4}).status, 400);
  EXPECT_EQ(answer(first, std::string("ok")).status, 400);
  EXPECT_EQ(answer(first, std::int64_t{3}).status, 200);
  const std::uint64_t second = asked(event("超级列表框1", "rclick", std::int64_t{-1}));
  // 0 closes the menu without a choice. The continuation still runs and gets the 0, so it has to
  // handle that value.
  EXPECT_EQ(answer(second, std::int64_t{0}).status, 200);
  EXPECT_EQ(chosen, (std::vector<int>{3, 0}));
}

// Timers and time-outs on a clock the test moves.
class WindowTimers : public Windows {
 protected:
  // The manual clock is made once the executor runs and is destroyed in TearDown before the
  // executor stops; the optional is what allows this order inside the fixture's longer life.
  void SetUp() override {
    Windows::SetUp();
    timers.emplace();
  }
  void TearDown() override {
    timers.reset();
    Windows::TearDown();
  }
  void advance(std::chrono::milliseconds d) { timers->advance(d); }
  std::optional<console_test::ManualTimers> timers;
};

TEST_F(WindowTimers, AnUnansweredQuestionTimesOutAsCancel) {
  model.define("窗.按钮1", ControlKind::button, "停止服务器");
  std::vector<Answer> answers;
  console::on("窗", "按钮1", "click", [&](const console::Event&) {
    console::ask("确定停止？", "", console::Buttons::yes_no, [&](Answer a) {
      answers.push_back(a);
      console::message_box("已取消");
    });
  });
  const std::uint64_t id = asked(event("按钮1", "click"));
  ASSERT_NE(id, 0u);
  // Stopping one second short and then adding that second pins the limit from both sides: not
  // earlier than kQuestionSeconds and not later. The answers are read straight after advance, so
  // the continuation must have run when it returns.
  advance(std::chrono::seconds(console::kQuestionSeconds - 1));
  EXPECT_TRUE(answers.empty());
  advance(1s);
  EXPECT_EQ(answers, std::vector<Answer>{Answer::cancel});
  // Nobody waits for a reply: the pages get the dismissal and the continuation's effects.
  const std::vector<Effect> effects = sunk_effects();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].kind, Effect::Kind::dismiss);
  EXPECT_EQ(effects[1].text, "已取消");
  EXPECT_EQ(answer(id, std::string("yes")).status, 404);
}

TEST_F(WindowTimers, AReplyGoesWithWhatItHasOnceItsWorkTakesTooLong) {
  ASSERT_TRUE(core::线程池().创建(1, 1));
  model.define("窗.按钮1", ControlKind::button, "读库");
  test_support::Gate database;
  console::on("窗", "按钮1", "click", [&](const console::Event&) {
    console::message_box("开始");
    console::run_on_worker([&] { database.pass(); }, [] { console::message_box("读完"); });
  });
  std::future<Outcome> reply = event_reply("按钮1", "click");
  ASSERT_TRUE(database.wait_for_waiters(1));
  advance(std::chrono::seconds(console::kReplySeconds - 1));
  // The 50 ms are real time, unlike the clock moved by advance; they give a reply sent too early
  // the chance to show up.
  EXPECT_EQ(reply.wait_for(50ms), std::future_status::timeout);
  advance(1s);
  ASSERT_EQ(reply.wait_for(test_support::kWaitLimit), std::future_status::ready);
  // The reply leaves with 开始 alone while the worker is still blocked. Later effects cannot join
  // it, since its promise is already fulfilled.
  EXPECT_EQ(texts(reply.get().effects), std::vector<std::string>{"开始"});
  database.open();
  // The rest of the chain goes to every page.
  EXPECT_TRUE(test_support::eventually([&] { return texts(sunk_effects()) == std::vector<std::string>{"读完"}; }));
  core::线程池().停止(0);
}

TEST_F(WindowTimers, AWindowTimerTicksOnTheLogicExecutorUntilItsPeriodIsZero) {
  int ticks = 0;
  bool on_logic = true;
  // The counters are plain variables, read by the test after advance, so the ticks due must have
  // run before advance returns.
  console::on("窗", "运行时间时钟", "tick", [&](const console::Event& e) {
    EXPECT_EQ(e.name, "tick");
    on_logic = on_logic && core::on_logic_executor();
    if (++ticks == 2) console::message_box("两秒");
  });
  ASSERT_TRUE(console::set_timer("窗", "运行时间时钟", 1000));
  advance(999ms);
  EXPECT_EQ(ticks, 0);
  // 999 ms and 2001 ms make 3000 ms, so ticks fall due at 1000, 2000 and 3000. One advance over
  // several periods must run each of them, not merge them into one. The second tick's message has
  // no reply to travel in and reaches the sink.
  advance(2001ms);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(on_logic);
  ASSERT_EQ(sunk_effects().size(), 1u);
  EXPECT_EQ(sunk_effects()[0].text, "两秒");

  // A period of 0 stops the timer; at the old period the next 5 s would bring five more ticks.
  ASSERT_TRUE(console::set_timer("窗", "运行时间时钟", 0));
  advance(5s);
  EXPECT_EQ(ticks, 3);
}

}  // namespace
