// The whole server process: starts on a run directory, logs its start-up, stops cleanly
// on every stop signal, and never waits for whoever reads its output.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/server_process.h"
#include "support/services.h"

namespace {

using namespace std::chrono_literals;

struct StopCase {
  const char* name;
  int sig;
};

class ServerProcessTest : public testing::TestWithParam<StopCase> {};

TEST_P(ServerProcessTest, StartsLogsAndStopsCleanly) {
  test_support::TempDir dir;
  dir.write("/配置.json", R"({"aaa":{"name":"t"},"gs":{"port":0},"console":{"port":0}})");
  dir.write("/data/敏感.txt", "x\r\n");
  test_support::ServerProcess server(dir.path());
  ASSERT_TRUE(server.wait_for_output("初始化配置:真")) << server.output();
  ASSERT_TRUE(server.wait_for_output("载入商城配置失败!")) << server.output();
  EXPECT_NE(server.output().find(" 欢迎使用墨川1.8"), std::string::npos);
  EXPECT_EQ(server.stop(GetParam().sig), 0) << server.output();
  const std::string out = server.output();
  EXPECT_EQ(out.rfind("服务器停止\n"), out.size() - std::string("服务器停止\n").size()) << out;
}

// A hangup is the operator's session dropping: the same orderly stop as the others.
INSTANTIATE_TEST_SUITE_P(Signals, ServerProcessTest,
                         testing::Values(StopCase{"Term", SIGTERM}, StopCase{"Interrupt", SIGINT},
                                         StopCase{"Hangup", SIGHUP}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST(ServerProcess, StartedWithTheHangupIgnoredKeepsRunningThroughIt) {
  test_support::TempDir dir;
  dir.write("/配置.json", R"({"gs":{"port":0},"console":{"port":0}})");
  test_support::ServerProcessOptions options;
  options.hangup_ignored = true;
  test_support::ServerProcess server(dir.path(), options);
  ASSERT_TRUE(server.wait_for_output("启动服务器:0:真")) << server.output();
  kill(server.pid(), SIGHUP);
  EXPECT_FALSE(server.wait_for_output("服务器停止", 500ms)) << server.output();
  ASSERT_TRUE(server.running());
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

TEST(ServerProcess, MissingConfigStillRuns) {
  test_support::TempDir dir;
  test_support::ServerProcess server(dir.path());
  ASSERT_TRUE(server.wait_for_output("初始化配置:假")) << server.output();
  ASSERT_TRUE(server.wait_for_output("载入怪物出手配置失败!")) << server.output();
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

// Standard output into a pipe that nobody reads (a terminal paused with Ctrl-S, a pager
// gone to sleep): the server still starts, listens, answers its clients and ends on
// SIGTERM, all without one byte of its output being read.
TEST(ServerProcess, OutputNobodyReadsHoldsUpNeitherClientsNorTheStop) {
  const std::string port = test_support::closed_port();
  test_support::TempDir dir;
  dir.write("/配置.json", R"({"gs":{"port":)" + port + R"(},"console":{"port":0}})");
  constexpr std::size_t kPipe = 4096;
  test_support::ServerProcessOptions options;
  options.output_pipe_bytes = kPipe;
  options.output_pipe_full = true;
  test_support::ServerProcess server(dir.path(), options);

  test_support::ProtocolClient client(static_cast<std::uint16_t>(std::stoi(port)), 20s);
  ASSERT_TRUE(client.connected());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(client.send_packet_hex("00 DE"));  // the line list
    auto reply = client.read_packet();
    ASSERT_TRUE(reply && reply->size() >= 12);
    EXPECT_EQ((*reply)[10] << 8 | (*reply)[11], 0xF0DF);
  }
  ASSERT_EQ(server.unread_output(), kPipe);

  EXPECT_EQ(server.stop(SIGTERM, 30s, /*read_output=*/false), 0);
}

}  // namespace
