// The fake-player and damage panels of the configuration window in this process: filled
// from their files at start-up, saved back keeping the files' other keys, and the damage
// boxes as live settings.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "console/config_window.h"
#include "console/damage_settings.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/json_table.h"
#include "support/paths.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using console::Effect;
using console::Outcome;
using console::PageEvent;
using console::PageValue;

// Both the window events are sent to and the first part of each control's key in the model.
constexpr const char* kPanelWindow = "json配置窗口";

// All the numbers differ, so a box filled from the wrong key shows up. 备注 and 其他 have no box: one
// lies inside a section, the other at the top, to see that a save keeps both.
constexpr const char* kPanelMercenaries = R"({"假人配置":{"名字前缀":"铁血","假人气血":5000,"假人防御":300,"假人法伤":200,)"
                                     R"("假人物伤":400,"假人速度":90,"假人法力":800,"备注":"留着"},)"
                                     R"("宠物配置":{"宠物名字":"小狗","宠物外观":6001,"宠物气血1":1000,"宠物防御1":30,)"
                                     R"("宠物法伤1":20,"宠物物伤1":40,"宠物速度1":9,"宠物法力1":80},"其他":1})";
// 人物法攻系数 is a text here on purpose, to be shown like a number and saved as one. 其他 has no box and
// must survive the save.
constexpr const char* kDamage = R"({"全局伤害控制":{"人物物攻系数":0.5,"人物法攻系数":"0.25","木系障碍减血系数":0.476075,)"
                                R"("金系拉刀加成系数":5.5,"木系拉心加成系数":0.7,"水系拉防加成基数":111,)"
                                R"("火系拉速加成基数":10,"番天印连击次数":2,"混元金斗加成系数":1.5,)"
                                R"("法术必杀伤害系数":0.5,"物理必杀伤害系数":0.5,"其他":"留着"}})";

// Runs without database or network: a temporary run directory with the two files, an executor of
// its own, and the window created and filled as at start-up. The model and the run directory
// belong to the process, so each test resets the one and puts back the other.
class Panels : public testing::Test {
 protected:
  void SetUp() override {
    old_run_dir_ = core::run_directory();
    // The files must be in place before the window is filled, which reads them from the run
    // directory.
    dir.write("/墨川配置/假人配置.json", kPanelMercenaries);
    dir.write("/墨川配置/全局伤害控制.json", kDamage);
    core::set_run_directory(dir.path());
    // Model and handlers are cleared from the test thread directly, which works because the
    // executor is not running yet.
    model.reset();
    console::clear_handlers();
    ASSERT_TRUE(core::start_executor(2));
    ASSERT_TRUE(core::run_on_logic([] {
      console::创建配置窗口();
      // Filling follows creation, since the boxes have to exist before they can take the files'
      // values.
      console::填充配置窗口();
    }));
    model.set_window_open(kPanelWindow, true);
  }
  void TearDown() override {
    // Stopped first, so that no work on the logic thread still uses the handlers and the model
    // while they are cleared.
    core::stop_executor();
    console::clear_handlers();
    model.reset();
    core::set_run_directory(old_run_dir_);
  }

  Outcome event(const std::string& control, const std::string& name, PageValue value = {}) {
    // Shared with the callback, because the reply may come after run_event has returned and the
    // promise has to live until then.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> reply = promise->get_future();
    EXPECT_TRUE(core::run_on_logic([&] {
      console::run_event(PageEvent{kPanelWindow, control, name, value},
                         [promise](Outcome out) { promise->set_value(std::move(out)); });
    }));
    EXPECT_EQ(reply.wait_for(test_support::kWaitLimit), std::future_status::ready);
    Outcome out = reply.get();
    EXPECT_EQ(out.status, 200) << control << " " << out.error;
    return out;
  }
  // The first message's text, or an empty string if the event showed none.
  static std::string message(const Outcome& out) {
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::message) return e.text;
    }
    return "";
  }
  std::string box(const std::string& name) const { return model.edit(std::string(kPanelWindow) + "." + name); }

  core::ConsoleModel& model = core::ConsoleModel::instance();
  test_support::TempDir dir;
  std::string old_run_dir_;
};

// The pet section has boxes named like those of the fake player with a 1 added: 宠物气血1, 1000 in the
// file, shows in 假人气血1. Only 宠物名字 and 宠物外观 keep their own names.
TEST_F(Panels, StartUpShowsTheFilesTheCountsAndTheTownButtons) {
  const std::vector<std::pair<const char*, const char*>> boxes = {
      {"编辑框13", "铁血"}, {"假人气血", "5000"}, {"假人防御", "300"}, {"假人法伤", "200"}, {"假人物伤", "400"},
      {"假人速度", "90"},   {"假人法力", "800"},  {"宠物名字", "小狗"}, {"宠物外观", "6001"}, {"假人气血1", "1000"},
      {"假人防御1", "30"},  {"假人法伤1", "20"},  {"假人物伤1", "40"},  {"假人速度1", "9"},    {"假人法力1", "80"},
      {"编辑框17", "0.5"},  {"编辑框18", "0.25"}, {"编辑框19", "0.476075"}, {"编辑框20", "5.5"}, {"编辑框21", "0.7"},
      {"编辑框22", "111"},  {"编辑框23", "10"},   {"编辑框24", "2"},    {"编辑框25", "1.5"},  {"编辑框26", "0.5"},
      {"编辑框27", "0.5"},
  };
  for (const auto& [name, text] : boxes) EXPECT_EQ(box(name), text) << name;
  for (const char* town : {"揽仙镇", "东海渔村", "无名小镇"}) {
    // Neither file holds these; the count of 30 and the button's caption are the window's own
    // presets.
    EXPECT_EQ(box(std::string(town) + "假人"), "30") << town;
    EXPECT_EQ(box(std::string(town) + "刷新假人"), "开启雇佣兵假人") << town;
  }
}

TEST_F(Panels, TheFakePlayerSaveWritesTheFifteenKeysAndKeepsTheRest) {
  event("编辑框13", "change", std::string("钢铁"));
  // Not a number on purpose: the save must write 0 and not keep the file's 5000.
  event("假人气血", "change", std::string("abc"));
  event("假人速度1", "change", std::string("123"));
  EXPECT_EQ(message(event("按钮73", "click")), "保存成功");
  const 配置表 file = 配置表::from_text(dir.read("/墨川配置/假人配置.json"));
  EXPECT_EQ(file.text("//假人配置.名字前缀"), "钢铁");
  EXPECT_EQ(file.integer("//假人配置.假人气血"), 0);
  // Tells a stored 0 from a key that the save dropped.
  EXPECT_TRUE(file.has("//假人配置.假人气血"));
  EXPECT_EQ(file.integer("//宠物配置.宠物速度1"), 123);
  // A box nobody touched is written back with the value it was filled with at start-up.
  EXPECT_EQ(file.integer("//假人配置.假人防御"), 300);
  EXPECT_EQ(file.text("//假人配置.备注"), "留着");
  EXPECT_EQ(file.integer("//其他"), 1);
}

TEST_F(Panels, TheDamageSaveStoresNumbersAndANonNumberAsZero) {
  event("编辑框24", "change", std::string("abc"));
  event("编辑框25", "change", std::string("2.75"));
  EXPECT_EQ(message(event("按钮83", "click")), "保存成功");
  const 配置表 file = 配置表::from_text(dir.read("/墨川配置/全局伤害控制.json"));
  EXPECT_EQ(file.integer("//全局伤害控制.番天印连击次数"), 0);
  EXPECT_TRUE(file.has("//全局伤害控制.番天印连击次数"));
  EXPECT_DOUBLE_EQ(file.number("//全局伤害控制.混元金斗加成系数"), 2.75);
  // Six decimals must survive the way from file to box to file.
  EXPECT_DOUBLE_EQ(file.number("//全局伤害控制.木系障碍减血系数"), 0.476075);
  EXPECT_DOUBLE_EQ(file.number("//全局伤害控制.人物法攻系数"), 0.25);  // a text in the file, a number now
  EXPECT_EQ(file.integer("//全局伤害控制.水系拉防加成基数"), 111);
  EXPECT_EQ(file.text("//全局伤害控制.其他"), "留着");
}

TEST_F(Panels, EachDamageBoxIsItsLiveSettingWithoutASave) {
  struct Case {
    const char* box;
    const char* setting;
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"编辑框17", "人物物攻系数", "0.8", 0.8},  {"编辑框18", "人物法攻系数", "abc", 0},
      {"编辑框19", "木系障碍减血系数", "0.3", 0.3}, {"编辑框24", "番天印连击次数", "3", 3},
      {"编辑框22", "水系拉防加成基数", "150", 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    event(c.box, "change", std::string(c.text));
    // The fallback of -1 matters for the "abc" case, which expects 0: a setting nobody registered
    // would come back as -1 and fail.
    EXPECT_NEAR(model.setting(c.setting, -1), c.want, 1e-6);
  }
  // Compared with the constant as text, so even a rewrite with the same values would show.
  EXPECT_EQ(dir.read("/墨川配置/全局伤害控制.json"), kDamage) << "nothing saved";
}

}  // namespace
