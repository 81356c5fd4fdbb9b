// The dialog packets byte for byte: the builders that append to a batch, and the three
// routines that send, over a real connection.
#include "world/dialog_packets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/executor.h"
#include "frames.h"
#include "net/tcp_server.h"
#include "net/tips.h"
#include "support/concurrency.h"
#include "support/local_server.h"
#include "support/protocol_client.h"

namespace {

using net_test::hex;
using test_support::ProtocolClient;
using world_test::text16;
using world_test::text8;

std::string hex_of(const 发送缓冲& buffer) { return hex(buffer.取内容()); }

TEST(DialogPackets, OfferedOptionsAreWhatTheClientSendsBack) {
  const struct {
    const char* content;
    std::vector<std::string> options;
  } cases[] = {
      {"车马已备好，客官去哪儿？[【传送】(天墉城)][离开]", {"【传送】(天墉城)", "离开"}},
      {"[烦请指教/挑战剑客][离开/离开]", {"挑战剑客", "离开"}},
      // An unclosed "[" gives way to the next one; an option never closed offers nothing.
      {"我是社区管家。[查询积分][VIP系统[开启站街刷道][离开]", {"查询积分", "开启站街刷道", "离开"}},
      {"[离开][未完", {"离开"}},
      {"#R没有选项#n]", {}},
      {"[]", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(取对话选项(c.content), c.options) << c.content;
}

// The forms of the links the task texts carry.
TEST(DialogPackets, WalkToLinksNameTheOptionTheirClickSends) {
  const struct {
    const char* content;
    std::vector<std::string> options;
  } cases[] = {
      {"将情况报告给#P阎罗王|地府主城(134,38)|M=抓鬼任务|$0#P", {"抓鬼任务"}},
      {"任务完成：回去找#P 阎罗王|地府主城(134,38)|M=禀报情况|$0#P。剩余#R15分钟#n。", {"禀报情况"}},
      // The place in M=, the option in E=.
      {"#y地劫任务#n:\r\n寻找#P南华真人|M=无名小镇(9.21)|E=开启地劫|$0#P完成地劫任务", {"开启地劫"}},
      // An "@P" ends the option of the NPC before it; another may follow.
      {"从#R守值天兵#n处离开#P瑶池|瑶池(13,44)::守值天兵|M=【八仙】禁止通行@P蓬莱使者|M=我要进入八仙梦境#P",
       {"【八仙】禁止通行", "我要进入八仙梦境"}},
      // Two links, each its own; text between them is no link.
      {"#P龙王|龙宫大殿(13,7)|M=【法宝任务】求取法宝|$0#P或|M=假的|#P小花仙|M=【法宝任务】注灵之法#P",
       {"【法宝任务】求取法宝", "【法宝任务】注灵之法"}},
      {"前往#P天机老人|天墉城(194,52)#P", {}},
      {"回复#P冯喜来|M=|$0#P", {}},
      {"没有链接|M=禀报情况|$0", {}},
      {"#P未完|M=禀报情况|$0", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(取链接选项(c.content), c.options) << c.content;
}

// The options before any "@P" are the link's own NPC's; those after one, the NPC it names.
TEST(DialogPackets, AnOptionAfterAnAtPBelongsToTheNpcItNames) {
  const struct {
    const char* content;
    std::vector<std::pair<std::string, std::string>> options;  // option, NPC name
  } cases[] = {
      {"挑战#P天枢星君|M=烦请星君多多指教@P北斗星使|M=【进塔】进入通天塔#P",
       {{"烦请星君多多指教", ""}, {"【进塔】进入通天塔", "北斗星使"}}},
      // After a place, a name or an option alike.
      {"收集#P回春散|天墉城(139,39)::杜卜思@P杜卜思|M=买卖#P", {{"买卖", "杜卜思"}}},
      {"去找#P太白金星|太白金星@P蓬莱使者|M=我要进入八仙梦境#P", {{"我要进入八仙梦境", "蓬莱使者"}}},
      // The name holds for the options after it, up to the next "@P".
      {"#P甲|M=一@P乙|M=二|M=三@P丙|M=四#P", {{"一", ""}, {"二", "乙"}, {"三", "乙"}, {"四", "丙"}}},
      // Each link starts with its own NPC again.
      {"#P甲|M=一@P乙|M=二#P又#P丁|M=五#P", {{"一", ""}, {"二", "乙"}, {"五", ""}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const 链接选项& o : 取链接选项及NPC(c.content)) got.emplace_back(o.选项, o.NPC名);
    EXPECT_EQ(got, c.options) << c.content;
  }
}

TEST(DialogPackets, AutoPathHintIsTwoText8s) {
  发送缓冲 buffer;
  取自动寻路(buffer, "前往#P天机老人|天墉城(194,52)#P", "转生");
  const std::string window = text8("前往#P天机老人|天墉城(194,52)#P");
  EXPECT_EQ(hex_of(buffer), "4D 5A 00 00 00 00 00 00 00 27 B0 07 " + window + " " + text8("转生"));
}

TEST(DialogPackets, ConfirmBoxCarriesNumberAndLabel) {
  发送缓冲 buffer;
  取确定提示(buffer, "队长召集您归队，是否同意归队", "召唤归队", 30);
  // 2 + (2 + 28) + 4 + 1 + (1 + 8) + 7 = 53 bytes.
  EXPECT_EQ(hex_of(buffer), "4D 5A 00 00 00 00 00 00 00 35 B0 B8 " + text16("队长召集您归队，是否同意归队") +
                                " 00 00 00 1E 00 " + text8("召唤归队") + " 00 00 03 00 00 00 00");
  // The 元婴 choice names a client panel, with number 0.
  buffer.清空();
  取确定提示(buffer, "CoagulationChildDlg", "元婴", 0);
  EXPECT_EQ(hex(buffer.取内容().subspan(10)), "B0 B8 " + text16("CoagulationChildDlg") + " 00 00 00 00 00 " +
                                                  text8("元婴") + " 00 00 03 00 00 00 00");
}

TEST(DialogPackets, StoryLineHasAFormForAnEmptyLine) {
  const struct {
    const char* line;
    std::string middle;
  } cases[] = {
      {"", "00 00 00 00 00 01 00 00 14"},
      {"你好", "00 01 00 04 C4 E3 BA C3 00 00 00 00 14"},
  };
  for (const auto& c : cases) {
    const 字节集 frame = 组对话包(2, "南华真人", 6030, c.line, "【地府】说明目的");
    EXPECT_EQ(hex(std::span(frame).subspan(10)), "B0 00 00 00 00 02 " + text8("南华真人") + " 17 8E " + c.middle + " " +
                                                     text8("【地府】说明目的"))
        << c.line;
    EXPECT_EQ(frame.size(), 10u + (frame[8] << 8 | frame[9]));
  }
}

TEST(DialogPackets, NpcClickFormClosesWithZero) {
  发送缓冲 buffer;
  取NPC对话包(0, buffer, 16286, 6010, 对话框形式::对话, "帮忙[离开]", "白帮忙", 0);
  EXPECT_EQ(hex_of(buffer), "4D 5A 00 00 00 00 00 00 00 21 20 37 00 00 3F 9E 00 00 17 7A 00 01 " +
                                text16("帮忙[离开]") + " " + text16("白帮忙") + " 00");
}

// The routines that send, to a client connected to the in-process server.
class DialogSends : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    client_ = std::make_unique<ProtocolClient>(server_.port());
    ASSERT_TRUE(test_support::eventually([&] {
      const auto ids = net::tcp_server().connection_ids();
      if (ids.size() == 1) connection_ = ids.front();
      return connection_ != 0;
    }));
  }

  std::string next() {
    auto packet = client_->read_packet();
    return packet ? hex(*packet) : "<none>";
  }

  test_support::LocalServer server_;
  std::unique_ptr<ProtocolClient> client_;
  net::ConnectionId connection_ = 0;
};

TEST_F(DialogSends, MenuIsForm0ContentBeforeTitleClosing01) {
  // Sending a dialog records its options in the session: a logic task's work.
  core::run_on_logic([&] { 组合npc对话框(connection_, 888888, "金币系统", 6052, "金币[离开]"); });
  EXPECT_EQ(next(), "4D 5A 00 00 00 00 00 00 00 23 20 37 00 0D 90 38 00 00 17 A4 00 00 " + text16("金币[离开]") +
                        " " + text16("金币系统") + " 01");
  EXPECT_TRUE(client_->unanswered());
}

TEST_F(DialogSends, DialogGoesOutBehindTheCallersPackets) {
  发送缓冲 batch;
  取文本提示(batch, "先到");
  const std::string tip = hex(batch.取内容());
  core::run_on_logic([&] { 组npc对话(connection_, "白帮忙", 16286, 6010, "帮忙[离开]", batch); });
  const std::string dialog = "4D 5A 00 00 00 00 00 00 00 21 20 37 00 00 3F 9E 00 00 17 7A 00 01 " +
                             text16("帮忙[离开]") + " " + text16("白帮忙") + " 01";
  EXPECT_EQ(next(), tip);
  EXPECT_EQ(next(), dialog);
  EXPECT_TRUE(client_->unanswered());
  // Both left in the one send of the caller's batch, which now holds both.
  EXPECT_EQ(hex(batch.取内容()), tip + " " + dialog);
}

TEST_F(DialogSends, CloseIsTwelveFixedBytes) {
  关闭对话(connection_);
  EXPECT_EQ(next(), "4D 5A 00 00 00 00 00 00 00 02 10 3B");
  EXPECT_TRUE(client_->unanswered());
}

}  // namespace
