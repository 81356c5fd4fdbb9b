// The configuration window's editor on a run directory of its own: loads show the table
// the server holds, the check draws the tree, compact and indent reshape the text, and a
// save writes only what the loaders read, reloads the tables and runs the file's own
// further step before it answers.
#include "console/config_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "battle/actions/action_class.h"
#include "battle/actions/round_packets.h"
#include "battle/monsters/spawn_timers.h"
#include "console/config_window.h"
#include "console/json_script.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/system_log.h"
#include "support/wait_limits.h"
#include "world/map_cache.h"

namespace {

using namespace std::chrono_literals;
using console::Effect;
using console::Outcome;
using console::PageEvent;
using console::PageValue;
using core::TreeItem;

constexpr const char* kWindow = "json配置窗口";
// The files are copied into the temporary run directory, so a save rewrites the copy and never the
// sample. The paths carry no leading slash; SetUp adds it.
const char* const kSampleFiles[] = {"data/称号附加.json",         "data/地图/MapID.json",
                                    "data/地图/Map名.json",       "data/地图/NPC/5000.json",
                                    "data/地图/NPC/50003.json",   "墨川配置/怪物自动刷新时间.json",
                                    "墨川配置/奖池.json"};

// Runs the real window, executor and thread pool on a temporary run directory. Events go in on the
// logic thread, replies may come later from worker work, and the tests then look at the model, the
// files and the loaded tables. All of these but the directory are process-wide, so SetUp and
// TearDown have to put them back in order.
class ConfigEditor : public testing::Test {
 protected:
  void SetUp() override {
    old_run_dir_ = core::run_directory();
    // The file holds 世界 as 1, which lets the first test tell the table in memory from the file by
    // changing it to 0. The name 编辑服 is the one a later test replaces.
    dir_.write("/配置.json", R"({"aaa":{"name":"编辑服"},"gs":{"port":0,"世界":1}})");
    for (const char* file : kSampleFiles) dir_.write(std::string("/") + file, test_support::sample_file(file));
    // The order matters from here on: the directory must be set before the tables are loaded from
    // it, and the tables must be there before the map cache is built.
    core::set_run_directory(dir_.path());
    core::初始化配置();
    core::初始化存取();
    地图缓存().创建();
    model.reset();
    console::clear_handlers();
    ASSERT_TRUE(core::start_executor(2));
    ASSERT_TRUE(core::线程池().创建(2, 2));
    console::set_effect_sink([this](std::vector<Effect> effects) {
      std::lock_guard lock(mutex_);
      for (Effect& e : effects) sunk_.push_back(std::move(e));
    });
    ASSERT_TRUE(core::run_on_logic([] { console::创建配置窗口(); }));
    model.set_window_open(kWindow, true);
  }
  void TearDown() override {
    // A test may have started the spawn threads by saving their file, so they stop before the pool
    // and the executor do.
    刷怪计时().停止();
    core::线程池().停止(0);
    core::stop_executor();
    // The sink captures this fixture. It is taken out after the threads have stopped and before
    // the members it writes to are destroyed.
    console::set_effect_sink({});
    console::clear_handlers();
    model.reset();
    // Restored while dir_ still exists, so the process is not left pointing at a directory of a
    // finished test.
    core::set_run_directory(old_run_dir_);
  }

  // An event of the window and its reply, however long its worker work takes.
  Outcome event(const std::string& control, const std::string& name, PageValue value = {}) {
    // The promise is shared with the reply callback, because the reply can arrive after
    // run_on_logic has returned and the lambda's own frame is gone.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> reply = promise->get_future();
    EXPECT_TRUE(core::run_on_logic([&] {
      console::run_event(PageEvent{kWindow, control, name, value},
                         [promise](Outcome out) { promise->set_value(std::move(out)); });
    }));
    // The wait is on the test's thread, not inside the logic call, so the logic thread stays free
    // to finish the work being waited for.
    EXPECT_EQ(reply.wait_for(test_support::kWaitLimit), std::future_status::ready);
    return reply.get();
  }
  Outcome click(const std::string& control) { return event(control, "click"); }
  // Goes through a change event as the page's typing would, so the preview option reacts to it as
  // well.
  void type(const std::string& text) { EXPECT_EQ(event("编辑框1", "change", text).status, 200); }
  // Each entry is title and text joined by a colon, so one comparison checks both: successes come
  // under 墨川, unreadable text under 墨川1.0.
  static std::vector<std::string> messages(const Outcome& out) {
    std::vector<std::string> texts;
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::message) texts.push_back(e.title + ":" + e.text);
    }
    return texts;
  }
  std::string box(const std::string& control) const { return model.edit(std::string(kWindow) + "." + control); }
  // The items come parent first, each as text, level and picture. The tests below show picture 3
  // for the top item, 2 for a plain value, 1 for an open list or object and 0 for a collapsed one.
  std::vector<TreeItem> tree() const { return model.tree_items(std::string(kWindow) + ".树型框1"); }
  bool shown(const std::string& control) const { return model.visible(std::string(kWindow) + "." + control); }
  bool window_open() const {
    for (const core::WindowState& w : model.windows()) {
      if (w.name == kWindow) return w.open;
    }
    return false;
  }

  core::ConsoleModel& model = core::ConsoleModel::instance();
  test_support::TempDir dir_;
  std::string old_run_dir_;
  std::mutex mutex_;
  std::vector<Effect> sunk_;
};

TEST_F(ConfigEditor, ALoadShowsTheTableTheServerHoldsAndOpensThePanel) {
  // Walks the window's own table of files, so a row that names a button must have that button in
  // the model with the row's title. Rows without a button are passed over.
  for (const console::配置行& row : console::配置文件表()) {
    if (row.按钮.empty()) continue;
    SCOPED_TRACE(std::string(row.名));
    const std::optional<core::ControlState> button = model.control(std::string(kWindow) + "." + std::string(row.按钮));
    ASSERT_TRUE(button.has_value());
    EXPECT_EQ(button->text, row.标题);
    EXPECT_EQ(button->kind, core::ControlKind::button);
  }
  EXPECT_FALSE(shown("选择夹2"));

  // What memory holds, not the file.
  core::JsonTable changed = *core::主配置();
  changed.set_int("//gs.世界", 0);
  core::replace_main_config(changed);
  EXPECT_EQ(click("按钮10").status, 200);
  // The expected text is built from the changed table with the same writer and a four-space
  // indent, so the comparison covers layout as well as values.
  EXPECT_EQ(box("编辑框1"), console::write_json(changed.root(), "    "));
  EXPECT_NE(box("编辑框1").find("\"世界\": 0"), std::string::npos);
  EXPECT_EQ(box("编辑框4"), "系统配置");
  EXPECT_TRUE(shown("选择夹2"));
  EXPECT_FALSE(shown("显示高级配置按钮3"));
  EXPECT_TRUE(shown("隐藏高级配置按钮1"));

  click("按钮80");
  EXPECT_EQ(box("编辑框4"), "称号附加属性");
  // Compared as parsed values here, so only the content has to match the table, not the spacing.
  EXPECT_EQ(console::read_strict_json(box("编辑框1")).value(), core::取数据表("称号附加")->root());

  const std::string loaded = box("编辑框1");
  // These two buttons only answer with a message. The text and the file name from the load before
  // must stay, or a later save would go to another file than the one on screen.
  EXPECT_EQ(messages(click("按钮7")), std::vector<std::string>{"墨川:请手动打开宠物配置修改"});
  EXPECT_EQ(messages(click("按钮9")), std::vector<std::string>{"墨川:请手动打开道具配置修改"});
  EXPECT_EQ(box("编辑框1"), loaded) << "nothing loaded";
  EXPECT_EQ(box("编辑框4"), "称号附加属性");

  click("隐藏高级配置按钮1");
  EXPECT_FALSE(shown("选择夹2"));
  EXPECT_TRUE(shown("显示高级配置按钮3"));
}

TEST_F(ConfigEditor, TheCheckDrawsTheDocumentAsATree) {
  struct Case {
    const char* text;
    std::vector<TreeItem> items;
  };
  // The first text gives [0] = 1 and [1] = a at level 2, then [2] as a branch with b = 2 below it
  // at level 3. The second shows the relaxed reading: bare keys, single quotes, null as nothing
  // after the equals sign, and 1.50 drawn as 1.5. The third shows that empty lists and objects are
  // still branches, with picture 1.
  const Case cases[] = {
      {R"([1,"a",{"b":2}])",
       {{"Json", 1, 3}, {"[0] = 1", 2, 2}, {"[1] = a", 2, 2}, {"[2]", 2, 1}, {"b = 2", 3, 2}}},
      {"{n:null, t:true, x:1.50, 'it\\'s':'q'}",
       {{"Json", 1, 3}, {"n = ", 2, 2}, {"t = true", 2, 2}, {"x = 1.5", 2, 2}, {"it's = q", 2, 2}}},
      {R"({"o":{"l":[[]]},"e":{}})", {{"Json", 1, 3}, {"o", 2, 1}, {"l", 3, 1}, {"[0]", 4, 1}, {"e", 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    type(c.text);
    EXPECT_TRUE(click("按钮1").effects.empty());
    EXPECT_EQ(tree(), c.items);
  }
  // A text that does not read keeps the tree.
  type("{a:");
  EXPECT_EQ(messages(click("按钮1")), std::vector<std::string>{"墨川1.0:代码出错啦"});
  EXPECT_EQ(tree(), cases[2].items);

  // With 同步更新预览 ticked every change checks; without, none does.
  EXPECT_TRUE(event("编辑框1", "change", std::string("[7]")).effects.empty());
  // The tree is still that of the last case, which proves that the unticked change drew nothing.
  EXPECT_EQ(tree(), cases[2].items);
  event("选择框1", "click", true);
  // The same text is sent again and must be drawn this time, although the box already held it.
  EXPECT_TRUE(event("编辑框1", "change", std::string("[7]")).effects.empty());
  EXPECT_EQ(tree(), (std::vector<TreeItem>{{"Json", 1, 3}, {"[0] = 7", 2, 2}}));
  EXPECT_EQ(messages(event("编辑框1", "change", std::string("[7"))), std::vector<std::string>{"墨川1.0:代码出错啦"});
}

TEST_F(ConfigEditor, SelectingAnItemShowsItsNameAndValue) {
  type(R"({"a":"b = c","o":{"k":1},"l":[]})");
  click("按钮1");
  struct Case {
    std::int64_t item;
    const char* name;
    const char* value;
  };
  // The numbers are positions in the drawn order, counting nested items: 0 is Json, 1 is a, 2 is
  // o, 3 is k inside o, 4 is l. Item 1 reads a = b = c, so cutting at the last separator would
  // give the wrong name. Position -1 means no selection and empties both boxes.
  const Case cases[] = {
      {1, "a", "b = c"},  // split at the first " = "
      {2, "o", ""},       // an object's item
      {3, "k", "1"},
      {4, "l", ""},  // an empty list: no items below, no " = "
      {0, "Json", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(event("树型框1", "select", c.item).status, 200);
    EXPECT_EQ(box("编辑框2"), c.name);
    EXPECT_EQ(box("编辑框3"), c.value);
  }
  event("树型框1", "collapse", std::int64_t{2});
  EXPECT_EQ(tree()[2].picture, 0);
  event("树型框1", "expand", std::int64_t{2});
  EXPECT_EQ(tree()[2].picture, 1);
  event("树型框1", "collapse", std::int64_t{0});
  EXPECT_EQ(tree()[0].picture, 3) << "the top item keeps its picture";
}

TEST_F(ConfigEditor, CompactAndIndentReshapeTheText) {
  struct Case {
    const char* button;
    const char* text;
    const char* after;
    bool refused;
  };
  // Both buttons accept the relaxed syntax and write strict JSON, so {a:1,'b':'x'} gets double
  // quotes either way. An expression such as 1+1 is not evaluated: the text is refused and stays
  // in the box as typed.
  const Case cases[] = {
      {"按钮3", "{a:1,'b':'x'}", R"({"a":1,"b":"x"})", false},
      {"按钮2", "{a:1,'b':'x'}", "{\n    \"a\": 1,\n    \"b\": \"x\"\n}", false},
      {"按钮3", "", "{}", false},
      {"按钮2", "", "{}", false},
      {"按钮3", "{a:1+1}", "{a:1+1}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.text);
    type(c.text);
    const Outcome out = click(c.button);
    EXPECT_EQ(box("编辑框1"), c.after);
    EXPECT_EQ(messages(out), c.refused ? std::vector<std::string>{"墨川1.0:代码出错啦"} : std::vector<std::string>{});
  }
  type(R"({"a":1})");
  click("按钮4");
  EXPECT_EQ(box("编辑框1"), "");
  // Clearing the text also cuts the tree back to its top item.
  EXPECT_EQ(tree(), (std::vector<TreeItem>{{"Json", 1, 3}}));
}

TEST_F(ConfigEditor, ASaveWritesTheFileReloadsTheTablesAndSaysSo) {
  click("按钮80");
  const std::string text = R"({"云游散人":{"所相":2,"所属":3},"新题名":{"所相":9,"所属":1}})";
  type(text);
  EXPECT_EQ(messages(click("按钮6")), std::vector<std::string>{"墨川:修改成功,服务端同步生效!"});
  // The file must hold the typed text byte for byte, so a save does not reformat it.
  EXPECT_EQ(dir_.read("/data/称号附加.json"), text);
  // Read without a wait: the success message may come only after the table has been reloaded.
  EXPECT_EQ(core::取数据表("称号附加")->integer("//新题名.所相"), 9);
  // One top item plus two objects with two members each: 1 + 2 * (1 + 2) = 7.
  EXPECT_EQ(tree().size(), 7u) << "the save draws the tree";

  // After 清空 a new text goes to the file loaded last.
  click("按钮4");
  type(R"({"只此一个":{"所相":1}})");
  click("按钮6");
  // The names saved a moment ago are gone, so a reload replaces the table instead of merging into
  // it.
  EXPECT_EQ(core::取数据表("称号附加")->member_names(), std::vector<std::string>{"只此一个"});

  // Only strict JSON is written: the loaders read nothing else.
  type("{宽松:{所相:1}}");
  EXPECT_EQ(messages(click("按钮6")), std::vector<std::string>{"墨川1.0:代码出错啦"});
  // This text is strict JSON but has a list at the top, and it is refused like the relaxed one.
  type(R"([{"所相":1}])");
  EXPECT_EQ(messages(click("按钮6")), std::vector<std::string>{"墨川1.0:代码出错啦"});
  EXPECT_EQ(dir_.read("/data/称号附加.json"), R"({"只此一个":{"所相":1}})");

  // A file that cannot be replaced: the answer names it, the table stays.
  click("按钮54");
  std::filesystem::remove(dir_.path() + "/墨川配置/奖池.json");
  // A directory that is not empty takes the file's place, which makes the replacement fail
  // whatever rights the test runs with. The load came before this, so the window already has its
  // text and target.
  std::filesystem::create_directories(dir_.path() + "/墨川配置/奖池.json/占位");
  type(R"({"奖池":1})");
  EXPECT_EQ(messages(click("按钮6")), std::vector<std::string>{"墨川:修改失败,文件未写入:/墨川配置/奖池.json"});
}

TEST_F(ConfigEditor, NothingHappensWithoutATextOrALoad) {
  type(R"({"a":1})");
  const Outcome before_any_load = click("按钮6");
  EXPECT_TRUE(before_any_load.effects.empty());
  // The top item and a = 1 make two.
  EXPECT_EQ(tree().size(), 2u) << "the tree is drawn all the same";
  click("按钮80");
  type("");
  EXPECT_TRUE(click("按钮6").effects.empty());
  EXPECT_EQ(dir_.read("/data/称号附加.json"), test_support::sample_file("data/称号附加.json"));
}

TEST_F(ConfigEditor, EachFileRunsItsOwnStepAfterTheReload) {
  // 天墉城: the map cache is rebuilt, so the new NPC stands on map 5000.
  click("按钮57");
  // The loaded text is edited rather than a new one written, so the other NPCs of the city stay in
  // the file.
  core::JsonTable city = core::JsonTable::from_text(box("编辑框1"));
  city.set_text("//19999.名称", "新来的人");
  city.set_int("//19999.X", 10);
  city.set_int("//19999.Y", 20);
  city.set_int("//19999.图标", 6001);
  type(city.dump());
  EXPECT_EQ(messages(click("按钮6")), std::vector<std::string>{"墨川:修改成功,服务端同步生效!"});
  坐标记录 at{};
  // Asked right after the reply, so the map cache must have been rebuilt before the window
  // answered.
  EXPECT_TRUE(地图缓存().取NPC坐标(5000, 19999, at));
  EXPECT_EQ(at.x, 10);

  // 云霄宝殿NPC: the table is new, the map cache is not.
  click("按钮云霄宝殿NPC");
  core::JsonTable palace = core::JsonTable::from_text(box("编辑框1"));
  palace.set_text("//19998.名称", "不见的人");
  type(palace.dump());
  click("按钮6");
  EXPECT_EQ(core::取数据表("50003")->text("//19998.名称"), "不见的人");
  EXPECT_FALSE(地图缓存().取NPC坐标(50003, 19998, at));

  // 系统配置: the main configuration is read again, with its log lines and caption.
  click("按钮10");
  core::JsonTable main = core::JsonTable::from_text(box("编辑框1"));
  main.set_text("//aaa.name", "改名服");
  type(main.dump());
  click("按钮6");
  EXPECT_EQ(core::主配置()->text("//aaa.name"), "改名服");
  EXPECT_EQ(model.caption(), "墨川-日志监控:改名服");
  EXPECT_EQ(test_support::system_log_count("初始化配置:真"), 1u);

  // 怪物刷新: the spawn threads start again with the new intervals.
  ASSERT_FALSE(刷怪计时().是否运行(0));
  click("按钮64");
  // The text is saved just as it was loaded: the file's further step runs without any change in
  // it.
  click("按钮6");
  EXPECT_TRUE(刷怪计时().是否运行(0));
}

// 单选框1 is the live setting of the battle's first round: once clicked, the round start
// shows both sides' values.
TEST_F(ConfigEditor, TheFireEyeRadioButtonStaysSelectedAndTheFirstRoundShowsIt) {
  // Builds the same first round on each call, so between two calls only the radio button differs.
  // 火眼测试 writes the packet expected for side 2 into a buffer of its own, and the test asks whether
  // those bytes turn up in what 回合初始 wrote to main.
  auto first_round_shows = [] {
    战斗记录 record;
    record.回合 = 1;
    record.类型 = "切磋";
    阵容成员记录 m;
    m.成员ID = 10001;
    m.存活 = 1;
    m.属性 = {.气血 = 500, .最大气血 = 1000};
    record.阵营2.加入(m);
    m.成员ID = 1001;
    record.阵营1.加入(m);
    发送缓冲 reveal;
    火眼测试(reveal, record.阵营2);
    战斗动作类 actions;
    发送缓冲 main, pre1, pre2, post1, post2;
    bool shown = false;
    EXPECT_TRUE(core::run_on_logic([&] {
      actions.回合初始(record, main, pre1, pre2, post1, post2);
      const auto all = main.取内容();
      const auto part = reveal.取内容();
      // Looks for the expected bytes as one unbroken run, since main may hold other packets around
      // them.
      shown = std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
    }));
    return shown;
  };
  EXPECT_FALSE(model.check(std::string(kWindow) + ".单选框1"));
  EXPECT_FALSE(first_round_shows());
  EXPECT_EQ(event("单选框1", "click", true).status, 200);
  EXPECT_TRUE(model.check(std::string(kWindow) + ".单选框1"));
  // Clearing is answered with 400 and the button stays set, as the check after it confirms.
  EXPECT_EQ(event("单选框1", "click", false).status, 400) << "nothing clears it";
  EXPECT_TRUE(model.check(std::string(kWindow) + ".单选框1"));
  EXPECT_TRUE(first_round_shows());
}

TEST_F(ConfigEditor, ClosingAsksWhetherToStopTheServer) {
  // An empty control name addresses the window itself.
  const Outcome asked = event("", "close");
  ASSERT_EQ(asked.effects.size(), 1u);
  const Effect& question = asked.effects[0];
  EXPECT_EQ(question.kind, Effect::Kind::question);
  EXPECT_EQ(question.text, "是否关闭服务端？");
  EXPECT_EQ(question.title, "墨川!!!");
  EXPECT_EQ(question.buttons, console::Buttons::yes_no_cancel);
  Outcome cancelled;
  ASSERT_TRUE(core::run_on_logic([&] { cancelled = console::run_answer(question.id, std::string("cancel")); }));
  // Cancel leaves the window open, and closing must ask again under a new question before no can
  // close it. The yes answer stops the server, so it is tried in config_window_binary_test.cpp on
  // a separate process.
  EXPECT_TRUE(window_open());
  Outcome no;
  const std::uint64_t again = event("", "close").effects.at(0).id;
  ASSERT_TRUE(core::run_on_logic([&] { no = console::run_answer(again, std::string("no")); }));
  EXPECT_FALSE(window_open());
}

}  // namespace
