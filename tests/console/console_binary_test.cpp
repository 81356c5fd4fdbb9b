// The web console of the real server process: the address it logs, whose token stays out
// of the log, the monitor window's caption, job list, log lines and status bar as a page
// sees them, and a server that runs on when the console's port is taken.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "support/concurrency.h"
#include "support/paths.h"
#include "support/server_process.h"
#include "support/wait_limits.h"
#include "support/web_client.h"

namespace {

using namespace std::chrono_literals;

// A run directory with the page's files.
void write_run_dir(const test_support::TempDir& dir, const std::string& console_section) {
  // The section is pasted in as raw JSON, so it must be one complete value: {"port":0} becomes the
  // console member, and the last brace closes the document.
  test_support::write_console_run_dir(dir, R"({"aaa":{"name":"t"},"gs":{"port":0},"console":)" + console_section + "}");
}

// "控制台:http://127.0.0.1:<port>/c/<token>/" from the output: {port, token}; {0, ""} until
// the whole address is there.
std::pair<std::uint16_t, std::string> logged_address(const std::string& output) {
  const std::string mark = "控制台:http://127.0.0.1:";
  const std::size_t at = output.find(mark);
  if (at == std::string::npos) return {0, ""};
  const std::size_t port_at = at + mark.size();
  // The port counts only once the slash after it has arrived. Output cut off in the middle of 8080
  // could otherwise be read as port 80.
  const std::size_t slash = output.find('/', port_at);
  if (slash == std::string::npos) return {0, ""};
  // In :8080/c/ab12/ the slash found is the one before c, and three characters further on the
  // token ab12 begins. It ends at the next slash, and without that slash the address is still
  // incomplete.
  const std::size_t token_at = slash + 3;  // after "/c/"
  const std::size_t end = output.find('/', token_at);
  if (end == std::string::npos) return {0, ""};
  return {static_cast<std::uint16_t>(std::stoi(output.substr(port_at, slash - port_at))),
          output.substr(token_at, end - token_at)};
}

TEST(ConsoleBinary, LogsItsAddressAndShowsTheMonitorWindowLive) {
  test_support::TempDir dir;
  write_run_dir(dir, R"({"port":0})");
  test_support::ServerProcess server(dir.path());
  ASSERT_TRUE(server.wait_for_output("控制台:http://127.0.0.1:")) << server.output();
  // The address's line may come in pieces: read on until it is whole.
  test_support::eventually([&] {
    // The text waited for is not expected in the output, so the call simply reads on for up to 50
    // ms and its result is ignored.
    server.wait_for_output("\x01", 50ms);
    return logged_address(server.output()).first != 0;
  });
  const auto [port, token] = logged_address(server.output());
  ASSERT_NE(port, 0) << server.output();
  // No token is configured in this run, so the server makes one of 32 characters.
  ASSERT_EQ(token.size(), 32u) << server.output();
  const std::string base = "/c/" + token + "/";

  const test_support::HttpReply page = test_support::http_request(port, "GET", base);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(test_support::http_request(port, "GET", "/c/" + std::string(32, '0') + "/").status, 401);

  test_support::PageSocket socket(port, base + "ws");
  ASSERT_TRUE(socket.connected());
  // The socket's first message is the whole state and the second the log tail; the reads below
  // depend on that order.
  auto state = socket.next();
  ASSERT_TRUE(state && state->is_object());
  const boost::json::object& main = state->at("windows").at(0).as_object();
  EXPECT_EQ(main.at("name").as_string(), "启动窗口");
  EXPECT_EQ(main.at("caption").as_string(), "墨川-日志监控:t");
  EXPECT_EQ(state->at("jobs").as_array().size(), 10u);
  auto tail = socket.next();
  ASSERT_TRUE(tail && tail->is_object());
  // This line was logged before the page connected, so the tail has to carry earlier lines. Only
  // its end is compared, which leaves room for a prefix.
  bool welcome = false;
  for (const auto& line : tail->at("lines").as_array()) {
    welcome = welcome || line.at("text").as_string().subview().ends_with("初始化配置:真");
  }
  EXPECT_TRUE(welcome);

  // The status job writes its bars every 4 s.
  bool status = false;
  // Other messages may arrive between two status updates, so the loop skips whatever is not a
  // change and gives up at the deadline or when the socket has nothing more.
  const auto deadline = std::chrono::steady_clock::now() + test_support::kWaitLimit;
  while (!status && std::chrono::steady_clock::now() < deadline) {
    auto message = socket.next();
    if (!message) break;
    if (message->at("type").as_string() != "changes") continue;
    for (const auto& c : message->at("controls").as_array()) {
      // The name is tested first because only then are the parts read; at() would throw for a
      // control without them.
      status = status || (c.at("name").as_string() == "状态条2" &&
                          c.at("parts").as_array().back().as_string() == "效验通讯组件：真/状态:1");
    }
  }
  EXPECT_TRUE(status);
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

TEST(ConsoleBinary, AConfiguredTokenStaysOutOfTheLog) {
  test_support::TempDir dir;
  write_run_dir(dir, R"({"port":0,"token":"operator-secret"})");
  test_support::ServerProcess server(dir.path());
  ASSERT_TRUE(server.wait_for_output("/c/<console.token>/")) << server.output();
  // Only the port is used here: the token part of the logged address is the placeholder, and the
  // request carries the configured token instead.
  const auto [port, token] = logged_address(server.output());
  EXPECT_EQ(test_support::http_request(port, "GET", "/c/operator-secret/api/state").status, 200);
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
  // Searched after the stop, so the lines logged during shutdown are covered too.
  EXPECT_EQ(server.output().find("operator-secret"), std::string::npos) << server.output();
}

TEST(ConsoleBinary, ATakenPortLeavesTheServerRunningWithoutConsole) {
  // This socket keeps a port occupied for the whole test. Its address leaves the port at 0, so the
  // system picks a free one at bind and getsockname reads back which it was.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string port = std::to_string(ntohs(addr.sin_port));

  test_support::TempDir dir;
  write_run_dir(dir, R"({"port":)" + port + "}");
  test_support::ServerProcess server(dir.path());
  EXPECT_TRUE(server.wait_for_output("控制台启动失败:127.0.0.1:" + port)) << server.output();
  // Looked up without a wait: by the time the console's failure shows, the game server's start
  // must be in the output already.
  EXPECT_NE(server.output().find("启动服务器:0:真"), std::string::npos) << server.output();
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
  // Closed only after the server has ended, so the port stayed taken throughout its run.
  close(holder);
}

}  // namespace
