// The page in a real browser: headless Chromium, driven by page_check.cjs over its
// DevTools protocol (playwright-core), against the web console running in this process
// with a window of test controls. scripts/test installs both and names them in
// GAME_PLAYWRIGHT_CORE and GAME_CHROMIUM; without them the test is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "console/web_server.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/log.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/server_process.h"

namespace {

using namespace std::chrono_literals;
using core::ControlKind;

std::string env_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

class ConsolePage : public testing::Test {
 protected:
  void SetUp() override {
    playwright = env_or("GAME_PLAYWRIGHT_CORE", "");
    chromium = env_or("GAME_CHROMIUM", "/usr/bin/chromium");
    if (playwright.empty() || access(chromium.c_str(), X_OK) != 0) {
      GTEST_SKIP() << "no browser: scripts/test installs chromium and playwright-core";
    }
    model.reset();
    console::clear_handlers();
    ASSERT_TRUE(core::start_executor(2));
    model.set_caption("墨川-日志监控:浏览器");
    model.add_job(20001, 180000, "系统公告");
    model.add_job(10000005, 4000, "_系统状态_周期事件");
    model.set_status("状态条1", 0, "握手连接数：0");
    model.define("按钮问候", ControlKind::button, "问候");
    model.define("按钮开启", ControlKind::button, "开启");
    model.define("编辑框结果", ControlKind::edit);
    model.define("编辑框2", ControlKind::edit);
    输出系统日志("页面测试开始");
    console::on(core::kMainWindow, "按钮问候", "click",
                [](const console::Event&) { console::message_box("你好，操作员", "提示"); });
    console::on(core::kMainWindow, "按钮开启", "click", [this](const console::Event&) {
      console::ask("确定要开启吗？", "", console::Buttons::yes_no, [this](console::Answer a) {
        model.set_edit("编辑框结果", a == console::Answer::yes ? "已开启" : "未开启");
      });
    });
    ASSERT_TRUE(server.start({0, "page-token", test_support::source_dir() + "/sample/console"}));
  }
  void TearDown() override {
    server.stop();
    console::clear_handlers();
    if (core::executor_running()) core::stop_executor();
    model.reset();
  }

  std::string playwright;
  std::string chromium;
  core::ConsoleModel& model = core::ConsoleModel::instance();
  console::WebServer server;
};

TEST_F(ConsolePage, ShowsTheWindowAnswersClicksAndQuestionsAndStreamsTheLog) {
  test_support::ServerProcess driver(
      {"node", test_support::source_dir() + "/tests/console/page_check.cjs", console::console_url(server.port(), "page-token")},
      {"GAME_PLAYWRIGHT_CORE=" + playwright, "GAME_CHROMIUM=" + chromium});
  ASSERT_TRUE(driver.wait_for_output("ready", 90s)) << driver.output();
  const auto written = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  输出系统日志("探针 " + std::to_string(written.count()));
  EXPECT_EQ(driver.wait(60s), 0) << driver.output();
  EXPECT_NE(driver.output().find("\nok"), std::string::npos) << driver.output();
  EXPECT_TRUE(test_support::eventually([&] { return model.edit("编辑框2") == "新公告"; }));
}

}  // namespace
