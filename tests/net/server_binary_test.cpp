// The real server process: it listens on "//gs.port", clears the online counter only when
// listening worked, takes connections, and closes them when it stops.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "core/cache_client.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/server_process.h"
#include "support/services.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProtocolClient;

// Holds a port so that the server cannot listen on it.
class PortBlocker {
 public:
  explicit PortBlocker(std::uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    ok_ = bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd_, 1) == 0;
  }
  ~PortBlocker() { close(fd_); }
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

struct ListenCase {
  const char* name;
  bool port_taken;
};

class ServerBinary : public testing::TestWithParam<ListenCase> {};

TEST_P(ServerBinary, ListensAndClearsTheOnlineCounterOnlyWhenListening) {
  SKIP_WITHOUT_SERVICES(s);
  const bool taken = GetParam().port_taken;
  const std::string port = test_support::closed_port();
  std::string config = test_support::config_json(s, s.db_port);
  config.replace(config.find(R"("port":0)"), 8, R"("port":)" + port);
  test_support::TempDir dir;
  dir.write("/配置.json", config);

  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", s.cache_port));
  ASSERT_TRUE(cache.set("在线", "7"));

  std::optional<PortBlocker> blocker;
  if (taken) {
    blocker.emplace(static_cast<std::uint16_t>(std::stoi(port)));
    ASSERT_TRUE(blocker->ok());
  }
  test_support::ServerProcess server(dir.path());
  ASSERT_TRUE(server.wait_for_output("启动服务器:" + port + ":" + (taken ? "假" : "真"))) << server.output();
  if (taken) {
    EXPECT_EQ(cache.get("在线"), "7");
    EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
    return;
  }
  // The counter is removed just after the line is logged.
  EXPECT_TRUE(test_support::eventually([&] { return !cache.exists("在线"); }));

  // Nobody has logged in, so an in-game request gets nothing, and the connection stays.
  ProtocolClient client(static_cast<std::uint16_t>(std::stoi(port)));
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send_packet_hex("B1 02"));
  EXPECT_TRUE(client.unanswered());
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
  EXPECT_TRUE(client.closed_within());
}

INSTANTIATE_TEST_SUITE_P(Ports, ServerBinary,
                         testing::Values(ListenCase{"FreePort", false}, ListenCase{"PortTaken", true}),
                         [](const testing::TestParamInfo<ListenCase>& info) { return std::string(info.param.name); });

TEST(ServerBinaryLogin, ConnectionThatDoesNotLogInInTimeIsClosed) {
  SKIP_WITHOUT_SERVICES(s);
  const std::string port = test_support::closed_port();
  // The login time is long enough for a busy machine to log the player in: a login that
  // took longer would be closed by the server, rightly.
  const auto limit = std::chrono::duration_cast<std::chrono::seconds>(test_support::patient(1s));
  std::string config = test_support::config_json(s, s.db_port);
  config.replace(config.find(R"("port":0)"), 8,
                 R"("port":)" + port + R"(,"登录超时":)" + std::to_string(limit.count()));
  test_support::TempDir dir;
  dir.write("/配置.json", config);
  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", s.cache_port));
  ASSERT_TRUE(cache.set("48001账号", R"({"account":"idle48001"})"));

  test_support::ServerProcess server(dir.path());
  ASSERT_TRUE(server.wait_for_output("启动服务器:" + port + ":真")) << server.output();
  const auto port_number = static_cast<std::uint16_t>(std::stoi(port));
  ProtocolClient silent(port_number);
  ProtocolClient player(port_number);
  ASSERT_TRUE(player.send_packet_hex("30 02 0A 31 31 30 30 30 31 42 42 38 31"));  // "110001BB81": sid 48001
  auto roles = player.read_packet();
  ASSERT_TRUE(roles.has_value() && roles->size() >= 12);
  EXPECT_EQ(((*roles)[10] << 8) | (*roles)[11], 0xF061);
  // Accepted after the player: the sweep that closes it has found the player past its
  // login time too, and left it, logged in, where it is.
  ProtocolClient later(port_number);
  EXPECT_TRUE(silent.closed_within());
  EXPECT_TRUE(later.closed_within());
  EXPECT_TRUE(player.unanswered()) << "the logged-in player was closed";
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

}  // namespace
