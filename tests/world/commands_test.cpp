// The world's fixed menus over the real socket: a session logged in with 3002 and entered
// with 1060, against the test MariaDB and Memcached.
#include "world/commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "character/document.h"
#include "character/save_cycle.h"
#include "core/time_helpers.h"
#include "entered_session.h"
#include "frames.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/session_fixture.h"
#include "support/concurrency.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;
using test_support::ProtocolClient;
using world_test::text16;

using WorldCommands = world_test::EnteredSession;

// Each request goes out in three session states on one connection: before login, logged in, and in
// the game. The first two must stay silent, so the replies of the third depend on the session's
// state and not on the request bytes.
TEST_F(WorldCommands, StewardMenusAnswerOnlyInTheGame) {
  const struct {
    const char* request;
    // The whole frame in hex. Its ninth and tenth bytes count what follows them: for 5E 15, 12
    // bytes up to the content, 2 + 53 of content, 2 + 11 of title and the closing 01 make 81, hex
    // 51. A changed text changes that count too.
    std::string reply;
  } cases[] = {
      {"5E 15", "4D 5A 00 00 00 00 00 00 00 51 20 37 00 0D 90 37 00 00 17 AB 00 00 " +
                    text16("累计充值100元，自选魂器法宝功能。[我要累计自选][离开]") + " " + text16("累计100自选") +
                    " 01"},
      {"D1 4C", "4D 5A 00 00 00 00 00 00 00 96 20 37 00 0D 90 38 00 00 17 A4 00 00 " +
                    text16("我是社区管家，我可以帮你处理简单的功能。[查询积分][VIP系统[开启站街刷道][关闭站街刷道]"
                           "[清理背包][销毁贵重宠物][VIP系统][离开]") +
                    " " + text16("社区管家") + " 01"},
      {"B3 45", "4D 5A 00 00 00 00 00 00 00 8E 20 37 00 00 3F E7 00 00 52 23 00 00 " +
                    text16("十年墟海疑是梦,恍若隔世情却长!2021此端与你相伴,承诺稳定一年以上![领取充值奖励]"
                           "[领取累计礼包][查看累计奖励][离开/离开]") +
                    " " + text16("充值管家") + " 01"},
  };
  client_ = std::make_unique<ProtocolClient>(server_.port());
  for (const auto& c : cases) {
    ASSERT_TRUE(client_->send_packet_hex(c.request));
    EXPECT_TRUE(unanswered()) << "before login: " << c.request;
  }
  login_ok(*client_, kSid, "world" + std::to_string(kSid));
  // Login alone must not open the menus.
  for (const auto& c : cases) {
    ASSERT_TRUE(client_->send_packet_hex(c.request));
    EXPECT_TRUE(unanswered()) << "logged in, not entered: " << c.request;
  }
  enter();
  for (const auto& c : cases) {
    ASSERT_TRUE(client_->send_packet_hex(c.request));
    auto reply = client_->read_packet();
    EXPECT_EQ(reply ? hex(*reply) : "<none>", c.reply) << c.request;
    // Whatever follows the command changes nothing.
    ASSERT_TRUE(client_->send_packet_hex(std::string(c.request) + " 01 02 03"));
    // Read before the next request goes out, or this reply would be taken for the next case's.
    reply = client_->read_packet();
    EXPECT_EQ(reply ? hex(*reply) : "<none>", c.reply) << c.request;
  }
  // Two replies per case were read above; a request answered twice would leave a packet over.
  EXPECT_TRUE(arrived().empty());
}

}  // namespace
