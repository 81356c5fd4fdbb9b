// The configuration window of the real server process over the console's HTTP API: the
// monitor opens it, a save from it rewrites a data file and the server answers from the
// new table, and its close question closes it, keeps it or stops the server in order.
#include <gtest/gtest.h>
#include <signal.h>

#include <boost/json/serialize.hpp>

#include <string>

#include "console/console_http.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/server_process.h"

namespace {

using console_test::Console;
using console_test::PlainServer;

constexpr const char* kConfigWindow = "json配置窗口";

bool window_open(const boost::json::value& reply, const std::string& name, bool& open) {
  if (!reply.is_object() || !reply.as_object().contains("windows")) return false;
  for (const auto& w : reply.at("windows").as_array()) {
    if (w.at("name").as_string() == name) {
      open = w.at("open").as_bool();
      return true;
    }
  }
  return false;
}

TEST(ConfigWindowBinary, TheMonitorOpensItAndASaveReachesTheFile) {
  PlainServer plain;
  plain.dir.write("/data/称号附加.json", test_support::sample_file("data/称号附加.json"));
  plain.start();
  const Console& console = *plain.console;
  ASSERT_TRUE(plain.listening()) << plain.process->output();

  // Closed until the monitor's 超级按钮14 opens it.
  console.event(kConfigWindow, "按钮80", "click");
  EXPECT_EQ(console.last_status(), 409);
  bool open = false;
  ASSERT_TRUE(window_open(console.click("超级按钮14"), kConfigWindow, open));
  EXPECT_TRUE(open);

  console.event(kConfigWindow, "按钮80", "click");
  EXPECT_EQ(console.last_status(), 200);
  const std::string text = R"({"踏雪行者":{"所相":7,"所属":7}})";
  console.event(kConfigWindow, "编辑框1", "change", boost::json::serialize(boost::json::value(text)));
  EXPECT_EQ(Console::message(console.event(kConfigWindow, "按钮6", "click")), "修改成功,服务端同步生效!");
  EXPECT_EQ(plain.dir.read("/data/称号附加.json"), text);
  EXPECT_TRUE(plain.process->wait_for_output("控制台 json配置窗口.按钮6 click")) << plain.process->output();
  EXPECT_EQ(plain.process->stop(SIGTERM), 0) << plain.process->output();
}

TEST(ConfigWindowBinary, ClosingAsksAndYesStopsTheServerInOrder) {
  PlainServer plain;
  plain.start();
  const Console& console = *plain.console;
  ASSERT_TRUE(plain.listening()) << plain.process->output();
  console.click("超级按钮14");

  struct Step {
    const char* answer;
    bool open_after;
  };
  for (const Step& step : {Step{"cancel", true}, Step{"no", false}}) {
    SCOPED_TRACE(step.answer);
    const boost::json::value asked = console.event(kConfigWindow, "", "close");
    const std::uint64_t id = Console::question(asked);
    ASSERT_NE(id, 0u) << boost::json::serialize(asked);
    const auto& question = asked.at("effects").at(0);
    EXPECT_EQ(question.at("text").as_string(), "是否关闭服务端？");
    EXPECT_EQ(question.at("title").as_string(), "墨川!!!");
    EXPECT_EQ(question.at("buttons").as_string(), "yes_no_cancel");
    const boost::json::value answered = console.answer(id, step.answer);
    bool open = true;
    if (window_open(answered, kConfigWindow, open)) {
      EXPECT_EQ(open, step.open_after);
    } else {
      EXPECT_TRUE(step.open_after) << "the window changed nothing";
    }
  }
  // 超级按钮14 opens it again; Yes stops the server as the monitor's stop does.
  bool open = false;
  ASSERT_TRUE(window_open(console.click("超级按钮14"), kConfigWindow, open));
  EXPECT_TRUE(open);
  console.answer(Console::question(console.event(kConfigWindow, "", "close")), "yes");
  EXPECT_EQ(plain.process->wait(std::chrono::seconds(60)), 0) << plain.process->output();
  EXPECT_NE(plain.process->output().find("服务器停止"), std::string::npos) << plain.process->output();
}

}  // namespace
