// The monitor window of the real server process, driven over the console's HTTP API as
// the page drives it: the packet test reaches a game client only with the operator's
// token and after Yes, and "stop server" with Yes saves the player in the game to
// MariaDB, stops the process and exits 0, while No changes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <boost/json/serialize.hpp>

#include <memory>
#include <string>

#include "character/document.h"
#include "console/console_http.h"
#include "core/text.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/server_process.h"
#include "support/services.h"
#include "support/web_client.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProtocolClient;

using console_test::Console;
using console_test::console_port;
using console_test::PlainServer;
using console_test::with_ports;

TEST(MonitorBinary, ThePacketTestNeedsTheTokenAndAYes) {
  PlainServer plain;
  plain.start();
  test_support::ServerProcess& server = *plain.process;
  const Console& console = *plain.console;
  const std::string& game_port = plain.game_port;
  ASSERT_TRUE(plain.listening()) << server.output();
  ProtocolClient client(static_cast<std::uint16_t>(std::stoi(game_port)));
  ASSERT_TRUE(client.connected());

  // Without the token in the header the button is never reached.
  console.click("测试按钮1", false);
  EXPECT_EQ(console.last_status(), 401);
  const auto reply = console.click("测试按钮1");
  EXPECT_EQ(console.last_status(), 200);
  const std::uint64_t id = Console::question(reply);
  ASSERT_NE(id, 0u) << boost::json::serialize(reply);
  EXPECT_TRUE(client.unanswered());
  console.answer(id, "yes");
  EXPECT_EQ(client.read_packet(), 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 05 0D FF 01 00 01"));
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

// Every window action leaves its line on the GM audit channel, on standard output too; a
// window without a close handler closes on its close button, the monitor has none.
TEST(MonitorBinary, WindowActionsAreAuditedAndWindowsClose) {
  PlainServer plain;
  plain.start();
  test_support::ServerProcess& server = *plain.process;
  const Console& console = *plain.console;
  ASSERT_TRUE(plain.listening()) << server.output();

  console.click("弹出高级配置按钮");
  console.click("隐藏高级配置按钮");
  EXPECT_EQ(console.last_status(), 200);
  EXPECT_TRUE(server.wait_for_output("[GM日志] ")) << server.output();
  EXPECT_TRUE(server.wait_for_output("控制台 启动窗口.隐藏高级配置按钮 click")) << server.output();
  console.click("隐藏高级配置按钮");  // hidden now: refused
  EXPECT_EQ(console.last_status(), 409);
  console.event("启动窗口", "编辑框2", "change", '"' + std::string(300, 'w') + '"');
  EXPECT_EQ(console.last_status(), 200);
  EXPECT_TRUE(server.wait_for_output("控制台 启动窗口.编辑框2 change \"" + std::string(200, 'w') + "\" 长度:300"))
      << server.output();

  // The monitor has no close button; another window closes on its own.
  console.event("启动窗口", "", "close");
  EXPECT_EQ(console.last_status(), 400);
  console.click("超级按钮14");
  console.event("json配置窗口", "超级按钮14", "click");  // 在线管理
  const auto closed = console.event("在线监控", "", "close");
  EXPECT_EQ(console.last_status(), 200);
  ASSERT_TRUE(closed.is_object()) << boost::json::serialize(closed);
  EXPECT_EQ(closed.at("effects").at(0).at("kind").as_string(), "close");
  console.event("在线监控", "", "close");
  EXPECT_EQ(console.last_status(), 409) << "closed already";
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
  const std::string out = server.output();
  const std::string line = "控制台 启动窗口.隐藏高级配置按钮 click";
  std::size_t count = 0;
  for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << "the refused click left a line";
}

// With the documents held in memory (the default) the stop saves what the server holds,
// whatever was written into the cache behind its back; without, it saves the cache's text.
TEST(MonitorBinary, StopServerWithYesSavesThePlayerAndExitsZero) {
  SKIP_WITHOUT_SERVICES(s);
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "documents held in memory" : "documents read from the cache");
    test_support::SqlFixture sql(s, s.game_database);
    ASSERT_TRUE(sql.ok()) << sql.error();
    const int id = -1'650'000'000 + static_cast<int>(getpid() % 100000);
    const int sid = 700000 + static_cast<int>(getpid() % 100000);
    const std::string name = "停" + std::to_string(getpid() % 100000);
    core::CacheClient cache;
    ASSERT_TRUE(cache.open("127.0.0.1", s.cache_port));
    const auto clear = [&] {
      for (const char* suffix : {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"}) {
        cache.remove(std::to_string(id) + suffix);
      }
      sql.exec("DELETE FROM `角色` WHERE id = " + std::to_string(id));
      sql.exec("DELETE FROM `数据` WHERE id = " + std::to_string(id));
    };
    clear();
    角色文档 d;
    d.set_int("ID", id);
    d.set_text("名字", name);
    d.set_int("等级", 10);
    d.set_int("新手", 1);
    d.set_int("map", 1000);
    d.set_int("x", 10);
    d.set_int("y", 20);
    ASSERT_TRUE(sql.exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(id) + ", '" + name +
                         "', '" + std::to_string(sid) + "', '" + d.dump() + "')"))
        << sql.error();

    const std::string game_port = test_support::closed_port();
    test_support::TempDir dir;
    test_support::write_console_run_dir(
        dir, with_ports(test_support::with_documents_in_memory(test_support::config_json(s, s.db_port), held), game_port));
    test_support::ServerProcess server(dir.path());
    const Console console(console_port(server));
    ASSERT_TRUE(server.wait_for_output("启动服务器:" + game_port + ":真")) << server.output();

    // The player logs in with the front end's entry and enters the game.
    ASSERT_TRUE(cache.set(std::to_string(sid) + "账号", R"({"account":"stopper","quanxian":0,"yaoqingma":""})"));
    ProtocolClient client(static_cast<std::uint16_t>(std::stoi(game_port)));
    char token[32];
    std::snprintf(token, sizeof token, "110001%X", sid);
    封包写入类 login;
    login.写短整数(0x3002, true);
    login.写文本(token);
    ASSERT_TRUE(client.send_packet(login.取字节集()));
    封包写入类 enter;
    enter.写短整数(0x1060, true);
    enter.写文本(name);
    ASSERT_TRUE(client.send_packet(enter.取字节集()));
    // The entry has sent A031 and everything after it: only then is the cached document
    // the player's alone.
    bool entered = false;
    while (!entered) {
      const std::optional<字节集> packet = client.read_packet();
      ASSERT_TRUE(packet) << server.output();
      entered = packet->size() >= 12 && (*packet)[10] == 0xA0 && (*packet)[11] == 0x31;
    }
    ASSERT_TRUE(client.settle()) << server.output();
    client.arrived();
    const std::string key = std::to_string(id) + "角色";
    ASSERT_TRUE(test_support::eventually([&] { return cache.exists(key); }));
    // Changed in the cache: the server takes it only when it reads the cache.
    角色文档 played = 角色文档::from_text(cache.get_text(key));
    played.set_int("等级", 33);
    ASSERT_TRUE(cache.set(key, played.dump()));

    // No: nothing happens.
    console.answer(Console::question(console.click("停止服务按钮")), "no");
    EXPECT_EQ(console.last_status(), 200);
    // The game goes on for the player: a request made after the answer is answered.
    ASSERT_TRUE(client.send_packet_hex("A0 30"));
    const std::optional<字节集> time = client.read_packet();
    ASSERT_TRUE(time) << server.output();
    EXPECT_EQ(((*time)[10] << 8) | (*time)[11], 0xA031);
    EXPECT_EQ(server.output().find("停服时战斗表"), std::string::npos) << server.output();
    EXPECT_TRUE(cache.exists(key));

    // Yes: the orderly stop.
    console.answer(Console::question(console.click("停止服务按钮")), "yes");
    EXPECT_EQ(server.wait(60s), 0) << server.output();
    EXPECT_NE(server.output().find("服务器停止"), std::string::npos) << server.output();
    const auto rows = sql.query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(角色文档::from_text(rows[0][0]).integer("等级"), held ? 10 : 33);
    EXPECT_FALSE(cache.exists(key));
    clear();
  }
}

}  // namespace
