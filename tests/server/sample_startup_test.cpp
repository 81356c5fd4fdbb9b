// The server started on sample/ as scripts/run starts it: a copy of the sample run
// directory with its configuration pointed at the test services. Neither its start-up nor
// the first round of its monster spawners logs a line that reports a table, a map, a
// story or a setting that did not load: whoever tries the server first gets a clean start.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "core/json_table.h"
#include "support/paths.h"
#include "support/server_process.h"
#include "support/services.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What a line carries when something did not load, whichever file, map or setting it
// names: the kinds of line the loaders, the start-up and the spawners log. A new loader's
// failure line belongs here.
const struct {
  std::string_view fragment;
  std::string_view example;
} kNotLoaded[] = {
    // A game-data table ("载入…失败", "载入宠物盲盒失败", "…载入代理充值连接配置失败…"),
    // a figure table, the web console.
    {"失败", "载入上古奖励配置失败!"},
    // The configuration, a database, the game port.
    {":假", "初始化配置:假"},
    {"无法", "刷新配置:配置.json 无法载入，沿用原配置"},
    // Spawn intervals, star-lord files, the monster cache's records.
    {"无效", "星官文件无效:/data/地图/天星.json"},
    // A map's walkable points, a star lord's maps, a monster with no place to stand, an
    // encounter map with no monsters.
    {"缺失", "点文件缺失:/data/地图/无障碍/1000.json"},
    {"无地图", "星官无地图:贪狼星君"},
    {"无坐标", "怪物无坐标:天星 1000"},
    {"无怪物", "出没信息无怪物:揽仙镇"},
    // A job that threw, the logic executor's state reached from elsewhere.
    {"异常", "任务异常"},
    {"越界", "逻辑状态越界:"},
};

// The first run of each of the seven spawners logs one of these (the hundred-year job its
// kinds in a row, this one last); a spawner's failures come before its own line.
const std::string_view kSpawned[] = {"级海盗：", "刷新天星：", "刷新地星：", "上古妖王：",
                                     "万年老妖：", "级战神：", "刷新百年白骨精:"};

// The run directory scripts/run makes: sample/ copied whole, 配置.json pointed at the
// services (the game port, both caches, the databases, any free console port).
std::string sample_run_directory(const test_support::TempDir& dir, const test_support::ServiceSettings& s,
                                 const std::string& port) {
  fs::copy(fs::path(test_support::source_dir()) / "sample", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  core::JsonTable config = core::JsonTable::from_text(dir.read("/配置.json"));
  config.set_int("//gs.port", std::stoi(port));
  config.set_text("//gs.缓存端口", s.cache_port);
  config.set_text("//gs.怪物缓存", s.monster_cache_port);
  config.set_text("//sql.host", s.db_host);
  config.set_text("//sql.port", s.db_port);
  config.set_text("//sql.adb", s.account_database);
  config.set_text("//sql.ddb", s.game_database);
  config.set_text("//sql.user", s.db_user);
  config.set_text("//sql.pwd", s.db_password);
  config.set_int("//console.port", 0);
  dir.write("/配置.json", config.dump_formatted());
  return dir.path();
}

// The lines of the output that report something not loaded, one a line.
std::string lines_not_loaded(const std::string& output) {
  std::string found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    for (const auto& kind : kNotLoaded) {
      if (line.find(kind.fragment) != std::string::npos) {
        found += line + "\n";
        break;
      }
    }
  }
  return found;
}

TEST(SampleStart, NothingFailsToLoadAtStartOrInTheSpawnersFirstRound) {
  SKIP_WITHOUT_SERVICES(s);
  // The kinds catch the lines they stand for.
  for (const auto& kind : kNotLoaded) {
    EXPECT_NE(lines_not_loaded("2026/01/01 00:00:00 " + std::string(kind.example)), "") << kind.example;
  }

  const std::string port = test_support::closed_port();
  test_support::TempDir dir;
  test_support::ServerProcess server(sample_run_directory(dir, s, port));
  ASSERT_TRUE(server.wait_for_output("启动服务器:" + port + ":")) << server.output();
  for (std::string_view spawned : kSpawned) {
    EXPECT_TRUE(server.wait_for_output(std::string(spawned))) << spawned << "\n" << server.output();
  }
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
  EXPECT_NE(server.output().find("启动服务器:" + port + ":真"), std::string::npos) << server.output();
  const std::string failures = lines_not_loaded(server.output());
  EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
