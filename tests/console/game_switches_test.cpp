// The game switches, maintenance and the reloads of both operator windows in this
// process: each switch in memory, in the main table and in 配置.json; the twins that never
// touch each other; the maintenance captions; the reloads with a broken 配置.json, the
// data reloads and the map reloads.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "console/config_window.h"
#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/json_table.h"
#include "core/thread_pool.h"
#include "life/login.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/system_log.h"
#include "support/wait_limits.h"
#include "world/map_cache.h"

namespace {

using namespace std::chrono_literals;
using console::Outcome;
using console::PageEvent;
using console::PageValue;

constexpr const char* kMonitor = "启动窗口";
constexpr const char* kTwin = "json配置窗口";
constexpr const char* kConfig =
    R"({"aaa":{"name":"开关服"},"gs":{"port":0,"世界":1,"口令":0,"交易":1,"付费":0},"cs":{"元宝比例":100}})";

class GameSwitches : public testing::Test {
 protected:
  void SetUp() override {
    old_run_dir_ = core::run_directory();
    dir.write("/配置.json", kConfig);
    for (const char* file : {"data/地图/MapID.json", "data/地图/Map名.json", "data/地图/NPC/5000.json"}) {
      dir.write(std::string("/") + file, test_support::sample_file(file));
    }
    core::set_run_directory(dir.path());
    model.reset();
    console::clear_handlers();
    ASSERT_TRUE(core::start_executor(2));
    ASSERT_TRUE(core::线程池().创建(2, 2));
    ASSERT_TRUE(core::run_on_logic([] {
      console::创建启动窗口({});
      console::创建配置窗口();
      core::初始化配置();
      core::超级按钮状态();
    }));
    model.set_window_open(kTwin, true);
    // The monitor's map and data buttons stand in the right-hand area.
    click(kMonitor, "显示高级配置按钮2");
    维护开关 = false;
  }
  void TearDown() override {
    core::线程池().停止(0);
    core::stop_executor();
    console::clear_handlers();
    model.reset();
    core::replace_main_config(配置表{});
    维护开关 = false;
    core::set_run_directory(old_run_dir_);
  }

  // An event and its reply, however long the worker work it started takes.
  Outcome event(const std::string& window, const std::string& control, const std::string& name, PageValue value = {}) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> reply = promise->get_future();
    EXPECT_TRUE(core::run_on_logic([&] {
      console::run_event(PageEvent{window, control, name, value},
                         [promise](Outcome out) { promise->set_value(std::move(out)); });
    }));
    EXPECT_EQ(reply.wait_for(test_support::kWaitLimit), std::future_status::ready);
    Outcome out = reply.get();
    EXPECT_EQ(out.status, 200) << window << "." << control << " " << out.error;
    return out;
  }
  Outcome press(const std::string& window, const std::string& button, bool pressed) {
    return event(window, button, "click", pressed);
  }
  Outcome click(const std::string& window, const std::string& button) { return event(window, button, "click"); }
  std::string control(const std::string& window, const std::string& name) const {
    return window == kMonitor ? name : window + "." + name;
  }
  // 配置.json once its last write has landed: the write runs on the worker pool.
  配置表 file_when(const std::string& path, std::int64_t value) {
    配置表 table;
    EXPECT_TRUE(test_support::eventually([&] {
      table = 配置表::from_text(dir.read("/配置.json"));
      return table.has(path) && table.integer(path) == value;
    })) << path << " " << dir.read("/配置.json");
    return table;
  }

  core::ConsoleModel& model = core::ConsoleModel::instance();
  test_support::TempDir dir;
  std::string old_run_dir_;
};

TEST_F(GameSwitches, EachSwitchTakesItsButtonsStateIntoMemoryTheTableAndTheFile) {
  struct Case {
    const char* window;
    const char* button;
    bool pressed;
    std::atomic<std::int32_t>* flag;
    int want_flag;
    const char* key;
    int want_key;
  };
  const Case cases[] = {
      {kMonitor, "超级按钮1", true, &禁止世界, 1, "//gs.世界", 0},
      {kMonitor, "超级按钮1", false, &禁止世界, 0, "//gs.世界", 1},
      {kTwin, "超级按钮1", true, &禁止世界, 1, "//gs.世界", 0},
      {kMonitor, "超级按钮2", true, &口令开关, 1, "//gs.口令", 1},
      {kTwin, "超级按钮2", false, &口令开关, 0, "//gs.口令", 0},
      // Pressed forbids trading: the switch and its key are 0.
      {kMonitor, "超级按钮3", true, &交易开关, 0, "//gs.交易", 0},
      {kMonitor, "超级按钮3", false, &交易开关, 1, "//gs.交易", 1},
      {kTwin, "超级按钮3", true, &交易开关, 0, "//gs.交易", 0},
      {kTwin, "超级按钮3", false, &交易开关, 1, "//gs.交易", 1},
      {kMonitor, "超级按钮4", true, &付费说话, 1, "//gs.付费", 1},
      {kTwin, "超级按钮4", true, &付费说话, 1, "//gs.付费", 1},
      {kTwin, "超级按钮4", false, &付费说话, 0, "//gs.付费", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + "." + c.button + (c.pressed ? " pressed" : " released"));
    c.flag->store(c.want_flag == 0 ? 1 : 0);
    press(c.window, c.button, c.pressed);
    EXPECT_EQ(c.flag->load(), c.want_flag);
    EXPECT_EQ(core::主配置()->integer(c.key), c.want_key);
    const 配置表 file = file_when(c.key, c.want_key);
    // The rest of the file is as it was.
    EXPECT_EQ(file.text("//aaa.name"), "开关服");
    EXPECT_EQ(file.integer("//cs.元宝比例"), 100);
  }
}

TEST_F(GameSwitches, AClickLeavesTheTwinAloneAndTheNextStartShowsTheSavedTrade) {
  // Start-up pressed nothing: 世界 1 and 交易 1 in the file; the twins start released.
  EXPECT_FALSE(model.check("超级按钮1"));
  EXPECT_FALSE(model.check("超级按钮3"));
  press(kMonitor, "超级按钮1", true);
  EXPECT_EQ(禁止世界.load(), 1);
  EXPECT_FALSE(model.check(control(kTwin, "超级按钮1")));
  // The twin pressed and released: the switch follows the twin, the monitor's stays.
  press(kTwin, "超级按钮1", true);
  press(kTwin, "超级按钮1", false);
  EXPECT_EQ(禁止世界.load(), 0);
  EXPECT_TRUE(model.check("超级按钮1"));

  press(kTwin, "超级按钮3", true);
  EXPECT_FALSE(model.check("超级按钮3"));
  file_when("//gs.交易", 0);
  // A restart reads the file: the monitor's trade button pressed, trading forbidden.
  ASSERT_TRUE(core::run_on_logic([] { core::超级按钮状态(); }));
  EXPECT_TRUE(model.check("超级按钮3"));
  EXPECT_EQ(交易开关.load(), 0);
  EXPECT_TRUE(model.check(control(kTwin, "超级按钮3")));  // the twin kept its own state
}

TEST_F(GameSwitches, MaintenanceChangesTheSwitchAndTheCaptionsAndOnlyTheMonitorHasThePicture) {
  EXPECT_EQ(model.edit("超级按钮6"), "维护");
  EXPECT_EQ(model.edit(control(kTwin, "超级按钮6")), "开启维护");
  EXPECT_FALSE(model.visible("图片框1"));
  struct Step {
    const char* window;
    bool pressed;
    const char* caption;
    bool picture;
  };
  const Step steps[] = {
      {kMonitor, true, "维护中..", true},
      {kMonitor, false, "维护", false},
      {kTwin, true, "维护中..", false},
      {kTwin, false, "维护", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.window) + (s.pressed ? " pressed" : " released"));
    press(s.window, "超级按钮6", s.pressed);
    EXPECT_EQ(维护开关.load(), s.pressed);
    EXPECT_EQ(model.edit(control(s.window, "超级按钮6")), s.caption);
    EXPECT_EQ(model.visible("图片框1"), s.picture);
  }
  // Maintenance is never written.
  EXPECT_EQ(dir.read("/配置.json"), kConfig);
}

TEST_F(GameSwitches, TheFullReloadKeepsTheTableOfABrokenFileAndRunsItsOtherSteps) {
  dir.write("/配置.json", "{ broken");
  dir.write("/data/道具/道具配置.json", R"({"1":{"名称":"新药"}})");
  dir.write("/data/敏感.txt", "新禁词\r\n");
  click(kMonitor, "超级按钮7");
  EXPECT_EQ(core::主配置()->text("//aaa.name"), "开关服");
  EXPECT_EQ(test_support::system_log_count("刷新配置:配置.json 无法载入，沿用原配置"), 1u);
  EXPECT_EQ(core::取数据表("道具配置")->text("//1.名称"), "新药");
  EXPECT_GE(test_support::system_log_count("载入声望商店配置失败!"), 1u);  // the data loader's own lines
  EXPECT_TRUE(core::含敏感词("说新禁词了"));
  // A switch then writes the whole table it kept.
  press(kMonitor, "超级按钮2", true);
  const 配置表 file = file_when("//gs.口令", 1);
  EXPECT_EQ(file.text("//aaa.name"), "开关服");
  EXPECT_EQ(file.integer("//cs.元宝比例"), 100);

  // A file that parses replaces the table.
  dir.write("/配置.json", R"({"aaa":{"name":"新名"}})");
  click(kMonitor, "超级按钮7");
  EXPECT_EQ(core::主配置()->text("//aaa.name"), "新名");
}

TEST_F(GameSwitches, TheDataReloadsReadTheTablesAlone) {
  for (const auto& [window, button] : std::vector<std::pair<const char*, const char*>>{
           {kMonitor, "超级按钮11"}, {kTwin, "超级按钮7"}}) {
    SCOPED_TRACE(std::string(window) + "." + button);
    const std::string item = std::string("药") + button;
    dir.write("/data/道具/道具配置.json", R"({"1":{"名称":")" + item + R"("}})");
    dir.write("/配置.json", R"({"aaa":{"name":"不读"}})");
    dir.write("/data/敏感.txt", std::string("不读词") + button + "\r\n");
    click(window, button);
    EXPECT_EQ(core::取数据表("道具配置")->text("//1.名称"), item);
    EXPECT_EQ(core::主配置()->text("//aaa.name"), "开关服");
    EXPECT_FALSE(core::含敏感词(std::string("不读词") + button));
  }
}

TEST_F(GameSwitches, BothMapButtonsRebuildTheMapCache) {
  地图缓存().创建();
  坐标记录 at{};
  int npc = 19990;
  for (const auto& [window, button] : std::vector<std::pair<const char*, const char*>>{
           {kMonitor, "超级按钮8"}, {kTwin, "超级按钮11"}}) {
    SCOPED_TRACE(std::string(window) + "." + button);
    ++npc;
    core::JsonTable city = core::JsonTable::from_text(test_support::sample_file("data/地图/NPC/5000.json"));
    city.set_text("//" + std::to_string(npc) + ".名称", "新来的人");
    city.set_int("//" + std::to_string(npc) + ".X", 12);
    city.set_int("//" + std::to_string(npc) + ".Y", 34);
    dir.write("/data/地图/NPC/5000.json", city.dump());
    EXPECT_FALSE(地图缓存().取NPC坐标(5000, npc, at));
    click(window, button);
    ASSERT_TRUE(地图缓存().取NPC坐标(5000, npc, at));
    EXPECT_EQ(at.x, 12);
  }
}

}  // namespace
