// The real server process on characters in MariaDB: the level board is in 排行 when the
// game port opens, from the rebuild at start-up.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

#include "net/hex_bytes.h"
#include "support/paths.h"
#include "support/server_process.h"
#include "support/services.h"

namespace rankings_binary_test {

TEST(RankingsBinary, TheLevelBoardIsWrittenBeforeTheGamePortOpens) {
  SKIP_WITHOUT_SERVICES(s);
  test_support::SqlFixture sql(s, s.game_database);
  ASSERT_TRUE(sql.ok()) << sql.error();
  // Characters left by another test would enter the board and change its bytes, so the table must
  // hold exactly the one row inserted next.
  ASSERT_TRUE(sql.exec("DELETE FROM `角色`"));
  ASSERT_TRUE(sql.exec(
      R"(INSERT INTO `角色` (`id`, `name`, `角色`) VALUES (10001, 'AB', '{"ID":10001,"名字":"AB","等级":80,"门派":1,"头像":6001}'))"))
      << sql.error();

  test_support::TempDir dir;
  std::string config = test_support::config_json(s, s.db_port);
  const std::string port = test_support::closed_port();
  // The eight replaced characters are the text "port":0, which must be present in the generated
  // configuration. The test picks the port itself so it can recognise the start message.
  config.replace(config.find(R"("port":0)"), 8, R"("port":)" + port);
  dir.write("/配置.json", config);
  dir.write("/data/敏感.txt", "x\r\n");
  test_support::ServerProcess server(dir.path());
  // This line reports the open game port. The board is read only after it, so a board written
  // later could be missed and fail the test.
  ASSERT_TRUE(server.wait_for_output("启动服务器:" + port + ":真")) << server.output();
  const 字节集 expected = 十六进制到字节集(
      "4D 5A 00 00 00 00 00 00 00 32 F0 D5 00 65 3A 57 5A 9B 00 01 01 00 06 01 31 04 08 30 30 30 30 32 37 31 31 03 57 "
      "04 00 00 01 04 02 41 42 00 1F 02 00 50 00 2C 02 00 01 00 28 07 17 71");
  EXPECT_EQ(dir.read("/排行/等级.ph"), std::string(expected.begin(), expected.end()));
  // The server must end with status 0 on SIGTERM, not be killed by the signal.
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
  sql.exec("DELETE FROM `角色`");
}

}  // namespace rankings_binary_test
