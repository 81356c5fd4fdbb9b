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
#include "frames.h"
#include "net/client_table.h"
#include "net/packet_writer.h"
#include "net/session_fixture.h"
#include "support/concurrency.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;
using test_support::ProtocolClient;
using world_test::text16;

constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};

class WorldCommands : public net_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    id_ = -1'300'000'000 + static_cast<int>(getpid() % 100000);
    clear();
    character();
    ready_ = true;
  }

  void TearDown() override {
    if (ready_) {
      client_.reset();
      // The logout saves and drops the character; wait for it before removing the row.
      EXPECT_TRUE(test_support::eventually([] {
        std::int32_t members = -1;
        core::run_on_logic([&] { members = 客户表().取_成员(); });
        return members == 0;
      }));
      EXPECT_TRUE(等待存档完成(10s));
      clear();
    }
    SessionTest::TearDown();
  }

  void clear() {
    for (const char* suffix : kSuffixes) 文档缓存().remove(std::to_string(id_) + suffix);
    game_sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(id_));
    game_sql_->exec("DELETE FROM `数据` WHERE id = " + std::to_string(id_));
  }

  std::string name() const { return "世" + std::to_string(id_); }
  static constexpr int kSid = 920001;

  void character() { store_character(id_, name(), kSid, 取时间戳()); }

  void enter() {
    封包写入类 w;
    w.写短整数(0x1060, true);
    w.写文本(name());
    ASSERT_TRUE(client_->send_packet(w.取字节集()));
    // The entry sequence ends when the line goes quiet.
    int packets = 0;
    while (client_->read_packet(400ms)) ++packets;
    ASSERT_GT(packets, 0);
  }

  std::unique_ptr<ProtocolClient> client_;
  int id_ = 0;
  bool ready_ = false;
};

TEST_F(WorldCommands, StewardMenusAnswerOnlyInTheGame) {
  const struct {
    const char* request;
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
    EXPECT_TRUE(client_->no_reply_within()) << "before login: " << c.request;
  }
  login_ok(*client_, kSid, "world" + std::to_string(kSid));
  for (const auto& c : cases) {
    ASSERT_TRUE(client_->send_packet_hex(c.request));
    EXPECT_TRUE(client_->no_reply_within()) << "logged in, not entered: " << c.request;
  }
  enter();
  for (const auto& c : cases) {
    ASSERT_TRUE(client_->send_packet_hex(c.request));
    auto reply = client_->read_packet();
    EXPECT_EQ(reply ? hex(*reply) : "<none>", c.reply) << c.request;
    // Whatever follows the command changes nothing.
    ASSERT_TRUE(client_->send_packet_hex(std::string(c.request) + " 01 02 03"));
    reply = client_->read_packet();
    EXPECT_EQ(reply ? hex(*reply) : "<none>", c.reply) << c.request;
  }
  EXPECT_TRUE(client_->no_reply_within());
}

}  // namespace
