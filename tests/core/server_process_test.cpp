// The whole server process: starts on a run directory, logs its start-up, stops cleanly.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/paths.h"
#include "support/server_process.h"

namespace {

struct StopCase {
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
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerProcessTest, testing::Values(StopCase{SIGTERM}, StopCase{SIGINT}));

TEST(ServerProcess, MissingConfigStillRuns) {
  test_support::TempDir dir;
  test_support::ServerProcess server(dir.path());
  ASSERT_TRUE(server.wait_for_output("初始化配置:假")) << server.output();
  ASSERT_TRUE(server.wait_for_output("载入怪物出手配置失败!")) << server.output();
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

}  // namespace
