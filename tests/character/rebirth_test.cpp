// Rebirth at the NPC and by the item, and the school change, over a character in the
// game with the sample rebirth configuration (轮回石 ×2, 5,000 积分, 3,660 道行, at most
// 3 rebirths from level 130, back to level 80 and 元婴 level 60).
#include "character/rebirth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle/portrait.h"
#include "character/computation.h"
#include "character/save_cycle.h"
#include "character/school_change.h"
#include "grant_fixture.h"
#include "support/sample_data.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using character_test::GrantTest;
using character_test::item_stack;

// Loads the configuration tables anew for each test and adds helpers to read the announcements and
// check the stored character.
class Rebirth : public GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    // A fatal failure or a skip in the base SetUp returns only from that function, so it has to be
    // checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("转生配置"));
    ASSERT_TRUE(test_support::load_sample_table("自定义增益道具"));
  }
  // gtest calls this even when SetUp failed or skipped, so it can run for tables that were not
  // loaded. The tables go before the base fixture is taken down.
  void TearDown() override {
    test_support::unload_table("转生配置");
    test_support::unload_table("自定义增益道具");
    GrantTest::TearDown();
  }

  // The channels of the chat packets (3F FF) among the packets, each with its text.
  static std::vector<std::string> shouts(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      if (net_test::command_code(p) != 0x3FFF) continue;
      封包读取类 r(p);
      // Skips the 10-byte frame and the 2-byte command. The integer and the text behind the
      // channel are read only to move on to the message, which has a short length.
      r.跳过(12);
      const int channel = r.读短整数();
      r.读整数();
      r.读文本();
      out.push_back(std::to_string(channel) + " " + r.读文本_短长度());
    }
    return out;
  }
  // The announcement on its four channels, in their order.
  static std::vector<std::string> announced(const std::string& text) {
    return {"6 " + text, "30 " + text, "7 " + text, "19 " + text};
  }

  // Stored recomputed: computing the stored document again changes nothing.
  static void expect_recomputed(const 配置表& stored) {
    // Goes through the dumped text, so the comparison covers exactly what was stored; a value left
    // stale would change on the second computation.
    角色文档 again = 角色文档::from_text(stored.dump());
    计算角色(again, true);
    EXPECT_EQ(again.dump(), stored.dump());
  }
};

TEST_F(Rebirth, RefusalsInOrderChangeNothing) {
  const struct {
    const char* what;
    const char* members;
    std::string bag;
    const char* tip;
  } cases[] = {
      {"at the most rebirths nothing else is checked", R"("转生":3,"等级":1,"积分":0,"道行":0)", "{}",
       "5001 #Y【提示】#n道友的转生次数已达3转#n，无法继续转生"},
      {"the level", R"("转生":2,"等级":129,"积分":0,"道行":0)", "{}", "5001 #Y【提示】#n等级不足#R130级，转生失败"},
      {"积分 equal to the price", R"("等级":130,"积分":5000,"道行":0)", "{}",
       "5001 #Y【提示】#n你的积分不足5000#n，转生失败"},
      {"道行 equal to the price, shown in years of 366 days", R"("等级":130,"积分":5001,"道行":3660)", "{}",
       "5001 #Y【提示】#n你的道行不足#Y10年#n转生失败"},
      {"the material", R"("等级":130,"积分":5001,"道行":3661)", "{\"41\":" + item_stack("轮回石", 1, 0) + "}",
       "5001 #Y【提示】#n轮回石不足#Y2个#n转生失败"},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const 角色文档 before = character(id(0), k.members);
    cache(id(0), "背包", k.bag);
    EXPECT_EQ(described(packets_of(client, c, [&] { 转生轮回(c); })), std::vector<std::string>{k.tip});
    // Both documents are compared as whole text, so a refusal may not take even part of the price.
    EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), before.dump());
    EXPECT_EQ(文档缓存().get(key(id(0), "背包")).value_or(""), k.bag);
  }
}

TEST_F(Rebirth, AtTheNpcWithBoundMaterial) {
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  character(id(0), R"("等级":135,"经验":900,"元婴等级":120,"积分":6000,"道行":4000,"转生":1,"门派":2)");
  // The price of 2 轮回石 is gathered from two stacks of one, and both places in the bag are empty
  // afterwards.
  cache(id(0), "背包", "{\"41\":" + item_stack("轮回石", 1, 1) + ",\"42\":" + item_stack("轮回石", 1, 1) + "}");
  const auto packets = packets_of(client, c, [&] { 转生轮回(c); });
  EXPECT_EQ(described(packets), (std::vector<std::string>{"FFF5", "FFE7", "FFF7 panel", "3FFF", "3FFF", "3FFF", "3FFF"}));
  EXPECT_EQ(shouts(packets), announced("#Y【轮回转世】#n恭喜玩家#R检" + std::to_string(id(0)) +
                                       "#n竟然完成了第#Y2次转生#n真是可喜可贺，称霸九州指日可待#n！"));
  EXPECT_EQ(cached(id(0), "背包").member_names(), std::vector<std::string>{});
  const 配置表 after = cached(id(0), "角色");
  // 6000 - 5000 = 1000 积分 and 4000 - 3660 = 340 道行. The level falls from 135 to 80 and 元婴等级 from
  // 120 to 60, while 经验 is kept.
  EXPECT_EQ(after.integer("积分"), 1000);
  EXPECT_EQ(after.integer("道行"), 340);
  EXPECT_EQ(after.integer("转生"), 2);
  EXPECT_EQ(after.integer("等级"), 80);
  EXPECT_EQ(after.integer("元婴等级"), 60);
  EXPECT_EQ(after.integer("经验"), 900);
  expect_recomputed(after);
}

TEST_F(Rebirth, ByTheItem) {
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  // Level 100 is below the 130 asked at the NPC and there is neither 积分 nor 道行 to pay with, yet
  // the item works: it adds 2 to 转生, keeps the level and sends no FFF5.
  character(id(0), R"("等级":100,"转生":1,"门派":3)");
  const auto packets = packets_of(client, c, [&] { 获得转生(c, 2); });
  EXPECT_EQ(described(packets), (std::vector<std::string>{"FFE7", "FFF7 panel", "3FFF", "3FFF", "3FFF", "3FFF"}));
  EXPECT_EQ(shouts(packets).size(), 4u);
  EXPECT_TRUE(shouts(packets).front().starts_with("6 #Y【轮回转世】#n恭喜玩家#R检"));
  const 配置表 after = cached(id(0), "角色");
  EXPECT_EQ(after.integer("转生"), 3);
  EXPECT_EQ(after.integer("等级"), 100);
  expect_recomputed(after);
}

class SchoolChange : public GrantTest {};

TEST_F(SchoolChange, RefusalsKeepTheCharacter) {
  const struct {
    const char* what;
    const char* bag;
    int points;
    std::vector<std::string> packets;
  } cases[] = {
      {"a worn weapon", R"({"1":{"0":{"1":"青锋剑","31":1,"203":1}}})", 5000,
       {"1FE5 #R请把身上的装备拖掉再来转换门派", "103B"}},
      {"the equipment comes before the points", R"({"10":{"0":{"1":"玉带","31":1,"203":1}}})", 0,
       {"1FE5 #R请把身上的装备拖掉再来转换门派", "103B"}},
      {"999 积分", R"({"22":{"0":{"1":"玉佩","31":1,"203":1}}})", 999, {"1FE5 #Y积分不足无法转换门派"}},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The text ends at the 积分 key, and the number appended here completes it.
    const 角色文档 before = character(id(0), R"("门派":1,"性别":1,"积分":)" + std::to_string(k.points));
    cache(id(0), "背包", k.bag);
    EXPECT_EQ(described(packets_of(client, c, [&] { 门派转换(c, "火"); })), k.packets);
    EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), before.dump());
  }
}

TEST_F(SchoolChange, MovesSchoolClearsSkillsAndLogsOut) {
  stored_row(id(0));
  const std::string row = "`数据` WHERE id = " + std::to_string(id(0));
  // Removes a row left by an earlier run, so the insert cannot collide and the column read at the
  // end comes from this run.
  sql_->exec("DELETE FROM " + row);
  ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id) VALUES (" + std::to_string(id(0)) + ")")) << sql_->error();
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  character(id(0), R"("门派":1,"性别":2,"头像":1,"积分":1500)");
  // Jewellery may stay on.
  cache(id(0), "背包", R"({"22":{"0":{"1":"玉佩","31":1,"203":1}}})");
  cache(id(0), "技能", R"({"35":{"ID":35,"等级":80}})");
  logic([&] { 门派转换(c, "火"); });

  // Everything reaches the client before the connection closes.
  std::vector<std::string> packets;
  // Reads until no further packet comes, so the list also proves that nothing is sent after the
  // farewell message.
  while (auto p = client.read_packet()) {
    // Packet 5293 is kept as full hex so that its data bytes are compared too.
    packets.push_back(net_test::command_code(*p) == 0x5293 ? net_test::hex(*p) : describe(*p));
  }
  EXPECT_EQ(packets, (std::vector<std::string>{"103B", "4D 5A 00 00 00 00 00 00 00 04 52 93 01 04",
                                               "1FE5 转换门派成功，3秒后将#R重新登陆#n角色"}));
  EXPECT_TRUE(client.closed_within());

  // The close logged the character out: its session is gone and its new state saved.
  EXPECT_TRUE(test_support::eventually([&] {
    // Starts at -1 so that the wait cannot end on a value that was never looked up; 0 means that
    // the connection has no character any more.
    std::int32_t bound = -1;
    logic([&] { bound = 客户表().取ID(c); });
    return bound == 0;
  }));
  // The save has to be finished before the rows are read, otherwise the query could still see the
  // old character.
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(0)));
  ASSERT_EQ(rows.size(), 1u);
  const 配置表 saved = 配置表::from_text(rows[0][0]);
  // 火 is school 4, and 1500 - 1000 leaves 500 积分. The portrait is the one for school 4 and the
  // unchanged 性别 2.
  EXPECT_EQ(saved.integer("门派"), 4);
  EXPECT_EQ(saved.integer("积分"), 500);
  EXPECT_EQ(saved.integer("头像"), 取头像(4, 2));
  // Without this, a lookup that found no portrait and gave 0 would make the line above pass.
  EXPECT_NE(saved.integer("头像"), 0);
  rows = sql_->query("SELECT `技能json` FROM " + row);
  ASSERT_EQ(rows.size(), 1u);
  // The cache held skill 35 at level 80 before the change, so the empty object shows that the
  // skills were cleared and that this was saved.
  EXPECT_EQ(rows[0][0], "{}");
  sql_->exec("DELETE FROM " + row);
}

}  // namespace
