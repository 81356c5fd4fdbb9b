// The page in a real browser: headless Chromium, driven over its DevTools protocol
// (playwright-core) by page_check.cjs against the web console running in this process
// with a window of test controls, and by monitor_page_check.cjs against the monitor
// window of the real server process. scripts/test installs both and names them in
// GAME_PLAYWRIGHT_CORE and GAME_CHROMIUM; without them the tests are skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "console/console_http.h"
#include "console/web_server.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/json_table.h"
#include "core/log.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/sample_data.h"
#include "support/server_process.h"
#include "support/services.h"
#include "support/wait_limits.h"
#include "support/web_client.h"

namespace {

using namespace std::chrono_literals;
using console_test::env_or;
using core::ControlKind;

// The web console runs inside the test process on top of the shared ConsoleModel, and the browser
// is driven by a separate node process. SetUp defines the controls and their handlers and starts
// the server last; the test starts the driver and then looks at what the page's actions left in
// the model.
class ConsolePage : public testing::Test {
 protected:
  void SetUp() override {
    playwright = env_or("GAME_PLAYWRIGHT_CORE", "");
    chromium = env_or("GAME_CHROMIUM", "/usr/bin/chromium");
    // Only GAME_PLAYWRIGHT_CORE has to be set, as chromium has a default path. The skip comes
    // before anything is started, but TearDown still runs after it.
    if (playwright.empty() || access(chromium.c_str(), X_OK) != 0) {
      GTEST_SKIP() << "no browser: scripts/test installs chromium and playwright-core";
    }
    // The model is one object for the whole process, so what earlier tests defined is removed
    // first.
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
    // Nothing in this process writes to this box; the test later expects the page to have put 新公告
    // into it.
    model.define("编辑框2", ControlKind::edit);
    model.set_hint("按钮问候", "向操作员问好");
    model.set_hint("编辑框2", "公告内容");
    // Logged before a page is connected, unlike the probe line in the test, which is written while
    // the page is running.
    输出系统日志("页面测试开始");
    console::on(core::kMainWindow, "按钮问候", "click",
                [](const console::Event&) { console::message_box("你好，操作员", "提示"); });
    console::on(core::kMainWindow, "按钮开启", "click", [this](const console::Event&) {
      // ask takes a callback that runs once the answer is there. Any answer other than yes counts
      // as 未开启. The callback holds this, which is one reason why TearDown clears the handlers
      // before the fixture goes.
      console::ask("确定要开启吗？", "", console::Buttons::yes_no, [this](console::Answer a) {
        model.set_edit("编辑框结果", a == console::Answer::yes ? "已开启" : "未开启");
      });
    });
    // A window with a tree: selecting an item shows its text, expanding and collapsing
    // set its picture to 1 and 0.
    model.define("按钮树窗", ControlKind::button, "树窗");
    model.define_window("树窗", "树窗");
    model.define("树窗.树型框1", ControlKind::tree);
    // The tree is a flat list in which the second value is the depth: "a" and "c = x" lie under
    // Json, and "b = 2" lies under "a". Events name an item by its place in this list, so "b = 2"
    // is index 2.
    model.tree_set("树窗.树型框1", {{"Json", 1, 3}, {"a", 2, 1}, {"b = 2", 3, 2}, {"c = x", 2, 2}});
    model.define("树窗.编辑框2", ControlKind::edit);
    console::on(core::kMainWindow, "按钮树窗", "click", [](const console::Event&) { console::open_window("树窗"); });
    console::on("树窗", "树型框1", "select", [this](const console::Event& e) {
      const auto items = model.tree_items("树窗.树型框1");
      // A negative index means that no item is selected; it empties the box and must not reach the
      // lookup.
      model.set_edit("树窗.编辑框2", e.index >= 0 ? items[static_cast<std::size_t>(e.index)].text : "");
    });
    console::on("树窗", "树型框1", "expand",
                [this](const console::Event& e) { model.tree_set_picture("树窗.树型框1", e.index, 1); });
    console::on("树窗", "树型框1", "collapse",
                [this](const console::Event& e) { model.tree_set_picture("树窗.树型框1", e.index, 0); });
    // Port 0 lets the system choose a free port, which the test asks for with server.port(). The
    // token must be the one the test puts into the page's address.
    ASSERT_TRUE(server.start({0, "page-token", test_support::source_dir() + "/sample/console"}));
  }
  void TearDown() override {
    // The server stops first, so no page request can arrive while the handlers, the executor and
    // the model are taken down.
    server.stop();
    console::clear_handlers();
    // After a skipped SetUp the executor was never started, hence the question.
    if (core::executor_running()) core::stop_executor();
    model.reset();
  }

  std::string playwright;
  std::string chromium;
  core::ConsoleModel& model = core::ConsoleModel::instance();
  console::WebServer server;
};

TEST_F(ConsolePage, ShowsTheWindowAnswersClicksAndQuestionsAndStreamsTheLog) {
  // The driver gets the address with the token as its argument, and the browser's location and the
  // wait limits through its environment.
  test_support::ServerProcess driver(
      {"node", test_support::source_dir() + "/tests/console/page_check.cjs", console::console_url(server.port(), "page-token")},
      {"GAME_PLAYWRIGHT_CORE=" + playwright, "GAME_CHROMIUM=" + chromium, test_support::wait_limit_environment()});
  // The probe is logged only after the driver has reported ready, so it tests the live stream and
  // not the log a page finds on loading. The time in milliseconds tells the line from others.
  ASSERT_TRUE(driver.wait_for_output("ready", test_support::kProgramLimit)) << driver.output();
  const auto written = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  输出系统日志("探针 " + std::to_string(written.count()));
  // Success needs both an exit code of 0 and an output line beginning with ok, so a driver that
  // ended early without its closing line fails too.
  EXPECT_EQ(driver.wait(test_support::kProgramLimit), 0) << driver.output();
  EXPECT_NE(driver.output().find("\nok"), std::string::npos) << driver.output();
  EXPECT_TRUE(test_support::eventually([&] { return model.edit("编辑框2") == "新公告"; }));
  // The tree window was defined last in SetUp, so it is the back of the list.
  EXPECT_FALSE(model.windows().back().open) << "the tree window was closed";
}

// The monitor window of the real server process, from the page.
TEST(MonitorPage, ShowsTheMonitorWindowAndRunsItsCommands) {
  const std::string playwright = env_or("GAME_PLAYWRIGHT_CORE", "");
  const std::string chromium = env_or("GAME_CHROMIUM", "/usr/bin/chromium");
  if (playwright.empty() || access(chromium.c_str(), X_OK) != 0) {
    GTEST_SKIP() << "no browser: scripts/test installs chromium and playwright-core";
  }
  // A port nobody listens on, chosen beforehand because the configuration, the log line waited for
  // and the game client all need the same number.
  const std::string game_port = test_support::closed_port();
  test_support::TempDir dir;
  // The game client below never logs in: it is kept past the 30 s a connection has to
  // log in, however long a loaded machine takes the page to the packet test.
  test_support::write_console_run_dir(
      dir, R"({"aaa":{"name":"t","msg":"公告"},"gs":{"port":)" + game_port +
               R"(,"世界":1,"登录超时":600},"cs":{"元宝比例":100,"送首冲":"真","累充轮播":"假"},"线路":{"一线":1,"二线":2},)"
               R"("console":{"port":0,"token":"monitor-page"}})");
  test_support::ServerProcess server(dir.path());
  // The log shows the address with a placeholder where the token stands, so the literal text is
  // waited for. The second wait makes sure the game port is open before the client connects.
  ASSERT_TRUE(server.wait_for_output("/c/<console.token>/")) << server.output();
  ASSERT_TRUE(server.wait_for_output("启动服务器:" + game_port + ":真")) << server.output();
  // The console port is configured as 0, so the real one is known only from the server's log.
  const std::uint16_t console_port = test_support::logged_console_port(server.output());
  test_support::ProtocolClient client(static_cast<std::uint16_t>(std::stoi(game_port)));
  ASSERT_TRUE(client.connected());

  test_support::ServerProcess driver({"node", test_support::source_dir() + "/tests/console/monitor_page_check.cjs",
                                      console::console_url(console_port, "monitor-page")},
                                     {"GAME_PLAYWRIGHT_CORE=" + playwright, "GAME_CHROMIUM=" + chromium,
                                      test_support::wait_limit_environment()});
  EXPECT_EQ(driver.wait(test_support::kProgramLimit), 0) << driver.output() << server.output();
  EXPECT_NE(driver.output().find("\nok"), std::string::npos) << driver.output();
  // The test sends no stop here: the server has to end by itself after what the page did, and with
  // code 0.
  EXPECT_EQ(server.wait(test_support::kWaitLimit), 0) << server.output();
  EXPECT_NE(server.output().find("服务器停止"), std::string::npos) << server.output();
  // What the page did: the packet test reached the game client, the panel and the
  // pressed world chat switch are in the file.
  EXPECT_EQ(client.read_packet(), 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 05 0D FF 01 00 01"));
  // The file is read after the server has ended. The ratio began at 100 and the world switch at 1,
  // so 250 and 0 can only come from the run.
  EXPECT_EQ(配置表::from_text(dir.read("/配置.json")).integer("//cs.元宝比例"), 250);
  EXPECT_EQ(配置表::from_text(dir.read("/配置.json")).integer("//gs.世界"), 0);
}

// The configuration window of the real server process, from the page.
TEST(ConfigPage, LoadsChecksShowsTheTreeAndClosesOnNo) {
  const std::string playwright = env_or("GAME_PLAYWRIGHT_CORE", "");
  const std::string chromium = env_or("GAME_CHROMIUM", "/usr/bin/chromium");
  if (playwright.empty() || access(chromium.c_str(), X_OK) != 0) {
    GTEST_SKIP() << "no browser: scripts/test installs chromium and playwright-core";
  }
  test_support::TempDir dir;
  // The game port is only a free number here, as this test never connects a game client; the page
  // talks to the console port alone.
  test_support::write_console_run_dir(
      dir, R"({"aaa":{"name":"t"},"gs":{"port":)" + test_support::closed_port() + R"(},"console":{"port":0,"token":"config-page"}})");
  // The new run directory gets a copy of this data file, so that the configuration window has it
  // to load.
  dir.write("/data/称号附加.json", test_support::sample_file("data/称号附加.json"));
  test_support::ServerProcess server(dir.path());
  ASSERT_TRUE(server.wait_for_output("/c/<console.token>/")) << server.output();
  const std::uint16_t console_port = test_support::logged_console_port(server.output());
  test_support::ServerProcess driver({"node", test_support::source_dir() + "/tests/console/config_page_check.cjs",
                                      console::console_url(console_port, "config-page")},
                                     {"GAME_PLAYWRIGHT_CORE=" + playwright, "GAME_CHROMIUM=" + chromium,
                                      test_support::wait_limit_environment()});
  EXPECT_EQ(driver.wait(test_support::kProgramLimit), 0) << driver.output() << server.output();
  EXPECT_NE(driver.output().find("\nok"), std::string::npos) << driver.output();
  // Unlike the monitor test, the page leaves the server running, so the test ends it with SIGTERM
  // and expects an orderly exit with code 0.
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

}  // namespace
