// The game switches and maintenance of the real server process over the console's HTTP
// API: a switch reaches 配置.json and the next start shows it on the monitor's button;
// maintenance closes the game connections and refuses logins until it is released.
#include <gtest/gtest.h>
#include <signal.h>

#include <boost/json/serialize.hpp>

#include <string>

#include "console/console_http.h"
#include "core/json_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "support/concurrency.h"
#include "support/protocol_client.h"

namespace {

using namespace std::chrono_literals;
using console_test::Console;
using console_test::PlainServer;
using test_support::ProtocolClient;

constexpr const char* kSwitchesConfig =
    R"({"aaa":{"name":"t"},"gs":{"port":0,"世界":1,"口令":0,"交易":1,"付费":0},"console":{"port":0}})";

// A control's state in the console's state of every window.
boost::json::object control_state(std::uint16_t port, const std::string& window, const std::string& name) {
  const auto reply = test_support::http_request(port, "GET", std::string("/c/") + console_test::kConsoleToken + "/api/state");
  const boost::json::value state = reply.json();
  for (const auto& w : state.at("windows").as_array()) {
    if (w.at("name").as_string() != window) continue;
    for (const auto& c : w.at("controls").as_array()) {
      if (c.at("name").as_string() == name) return c.as_object();
    }
  }
  ADD_FAILURE() << window << "." << name << " not in " << reply.body.substr(0, 200);
  return {};
}

// The game connections the server has taken, as the monitor's status bar counts them
// (its job writes the bar every four seconds).
std::string handshakes(std::uint16_t port) {
  const auto bar = control_state(port, "启动窗口", "状态条1");
  if (!bar.contains("parts") || bar.at("parts").as_array().empty()) return "";
  return std::string(bar.at("parts").as_array().at(0).as_string());
}

// The B054 notice a login with any token gets; empty when another reply or none came.
std::string login_notice(std::uint16_t port) {
  ProtocolClient client(port);
  封包写入类 login;
  login.写短整数(0x3002, true);
  login.写文本("1100011A");
  if (!client.send_packet(login.取字节集())) return "";
  const auto reply = client.read_packet();
  if (!reply || reply->size() < 16) return "";
  封包读取类 r(*reply);
  r.跳过(10);
  if (r.读短整数() != 0xB054) return "";
  r.读整数();
  return r.读文本();
}

TEST(SwitchesBinary, ASwitchReachesTheFileAndTheNextStartShowsIt) {
  PlainServer plain(kSwitchesConfig);
  plain.start();
  ASSERT_TRUE(plain.listening()) << plain.process->output();
  plain.console->event("启动窗口", "超级按钮3", "click", "true");  // 禁止交易
  EXPECT_EQ(plain.console->last_status(), 200);
  plain.console->event("启动窗口", "超级按钮1", "click", "true");  // 禁止世界
  EXPECT_TRUE(test_support::eventually([&] {
    const 配置表 file = 配置表::from_text(plain.dir.read("/配置.json"));
    return file.has("//gs.交易") && file.integer("//gs.交易") == 0 && file.integer("//gs.世界") == 0;
  })) << plain.dir.read("/配置.json");
  EXPECT_TRUE(plain.process->wait_for_output("控制台 启动窗口.超级按钮3 click \"true\"")) << plain.process->output();
  EXPECT_EQ(plain.process->stop(SIGTERM), 0) << plain.process->output();

  test_support::ServerProcess again(plain.dir.path());
  const std::uint16_t port = console_test::console_port(again);
  ASSERT_NE(port, 0) << again.output();
  EXPECT_TRUE(control_state(port, "启动窗口", "超级按钮3")["checked"].as_bool());
  EXPECT_TRUE(control_state(port, "启动窗口", "超级按钮1")["checked"].as_bool());
  EXPECT_FALSE(control_state(port, "启动窗口", "超级按钮2")["checked"].as_bool());
  // The twins are not set from the file.
  EXPECT_FALSE(control_state(port, "json配置窗口", "超级按钮3")["checked"].as_bool());
  EXPECT_EQ(again.stop(SIGTERM), 0) << again.output();
}

TEST(SwitchesBinary, MaintenanceClosesTheGameConnectionsAndRefusesLoginsUntilReleased) {
  PlainServer plain(kSwitchesConfig);
  plain.start();
  ASSERT_TRUE(plain.listening()) << plain.process->output();
  const auto game_port = static_cast<std::uint16_t>(std::stoi(plain.game_port));
  ProtocolClient first(game_port);
  ProtocolClient second(game_port);
  ASSERT_TRUE(first.connected() && second.connected());
  // A connect returns once the kernel holds the connection; maintenance closes those the
  // server has taken, so the press waits until both are.
  ASSERT_TRUE(test_support::eventually([&] { return handshakes(plain.web_port) == "握手连接数：2"; }))
      << handshakes(plain.web_port);

  const auto pressed = plain.console->event("启动窗口", "超级按钮6", "click", "true");
  EXPECT_EQ(plain.console->last_status(), 200) << boost::json::serialize(pressed);
  EXPECT_TRUE(first.closed_within());
  EXPECT_TRUE(second.closed_within());
  EXPECT_EQ(control_state(plain.web_port, "启动窗口", "超级按钮6")["text"].as_string(), "维护中..");
  EXPECT_FALSE(control_state(plain.web_port, "启动窗口", "图片框1").contains("visible")) << "shown";
  EXPECT_EQ(login_notice(game_port), "服务器维护中! ");

  plain.console->event("启动窗口", "超级按钮6", "click", "false");
  EXPECT_EQ(control_state(plain.web_port, "启动窗口", "超级按钮6")["text"].as_string(), "维护");
  EXPECT_TRUE(control_state(plain.web_port, "启动窗口", "图片框1").contains("visible")) << "hidden again";
  EXPECT_NE(login_notice(game_port), "服务器维护中! ");
  // Maintenance is never written.
  EXPECT_EQ(配置表::from_text(plain.dir.read("/配置.json")).has("//gs.维护"), false);
  EXPECT_EQ(plain.process->stop(SIGTERM), 0) << plain.process->output();
}

}  // namespace
