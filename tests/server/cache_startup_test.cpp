// The start-up step that opens the caches and the database pools: its status-bar parts
// and log lines, with the database up and down, in process and in the real server.
#include <gtest/gtest.h>
#include <signal.h>

#include "character/document.h"
#include "core/config.h"
#include "core/console_model.h"
#include "server/startup.h"
#include "support/paths.h"
#include "support/server_process.h"
#include "support/services.h"

namespace {

struct StartCase {
  const char* name;
  bool database_up;
  const char* adb;
  const char* ddb;
};

const StartCase kStarts[] = {
    {"database up", true, "连接_adb:真", "连接_ddb:真"},
    {"database down", false, "连接_adb:假", "连接_ddb:假"},
};

bool log_has(const std::string& text) {
  for (const std::string& line : core::ConsoleModel::instance().log_lines("系统日志")) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(OpenCachesAndPools, ShowsBothPoolResultsSideBySide) {
  auto s = test_support::services();
  if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
  for (const StartCase& c : kStarts) {
    SCOPED_TRACE(c.name);
    auto& model = core::ConsoleModel::instance();
    model.reset();
    std::string port = c.database_up ? s->db_port : test_support::closed_port();
    core::replace_main_config(core::JsonTable::from_text(test_support::config_json(*s, port)));
    server::初始化缓存();
    EXPECT_EQ(model.status("状态条2", 0), c.adb);
    EXPECT_EQ(model.status("状态条2", 1), c.ddb);
    EXPECT_TRUE(log_has(c.adb));
    EXPECT_TRUE(log_has(c.ddb));
    // The caches are open whatever the database does.
    EXPECT_TRUE(文档缓存().set("启动测试", "1"));
    EXPECT_TRUE(文档缓存().remove("启动测试"));
    EXPECT_TRUE(怪物缓存().set("启动测试", "1"));
    EXPECT_TRUE(怪物缓存().remove("启动测试"));
    for (const std::string& line : model.log_lines("系统日志")) {
      EXPECT_EQ(line.find(s->db_password), std::string::npos) << line;
    }
  }
  core::replace_main_config(core::JsonTable());
}

TEST(OpenCachesAndPools, ServerStartsAndKeepsRunning) {
  auto s = test_support::services();
  if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
  for (const StartCase& c : kStarts) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    dir.write("/配置.json", test_support::config_json(*s, c.database_up ? s->db_port : test_support::closed_port()));
    dir.write("/data/敏感.txt", "x\r\n");
    test_support::ServerProcess server(dir.path());
    ASSERT_TRUE(server.wait_for_output(c.adb)) << server.output();
    ASSERT_TRUE(server.wait_for_output(c.ddb)) << server.output();
    // The steps after it still run, and the server stays up until told to stop.
    ASSERT_TRUE(server.wait_for_output("载入商城配置失败!")) << server.output();
    EXPECT_LT(server.output().find(c.adb), server.output().find(c.ddb));
    EXPECT_EQ(server.output().find(s->db_password), std::string::npos);
    EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
  }
}

}  // namespace
