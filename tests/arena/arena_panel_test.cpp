// The arena panel and the prestige shop over the real socket, on the sample world (the
// 竞技使者 16381 of 天墉城 offers "[打开竞技场][声望商店]"; the sample catalogue sells
// 超级女娲石 twice, at 50 and then at 40, 天星石 at 30, and lists a 称号 entry that cannot
// be bought). The opponents are drawn from the test's own table 角色.
#include "arena/arena_panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "arena/prestige_shop.h"
#include "core/time_helpers.h"
#include "net/packet_reader.h"
#include "support/sample_data.h"
#include "world/frames.h"
#include "world/option_requests.h"

namespace {

using namespace std::chrono_literals;
using net_test::commands_of;
using net_test::hex;
using world_test::text8;

constexpr std::int32_t kArenaNpc = 16381;

// One entry of the opponent list.
struct Opponent {
  int kind = -1;
  std::string name;
  int portrait = 0;
  int school = 0;
  int level = 0;
  std::string gang;
  int rank = 0;
  int dao = 0;
  bool operator==(const Opponent&) const = default;
};

std::vector<Opponent> opponents(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(12);
  std::vector<Opponent> list(static_cast<std::size_t>(r.读字节()));
  for (Opponent& o : list) {
    o.kind = r.读字节();
    o.name = r.读文本();
    o.portrait = r.读短整数();
    o.school = r.读字节();
    o.level = r.读短整数();
    o.gang = r.读文本();
    o.rank = r.读整数();
    o.dao = r.读整数();
  }
  EXPECT_EQ(r.取剩余长度(), 0);
  return list;
}

class ArenaPanel : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The draw counts every row of the table: the test's rows alone.
    ASSERT_TRUE(sql_->exec("DELETE FROM `角色`"));
    ASSERT_TRUE(test_support::load_sample_table("声望商店"));
  }
  void TearDown() override {
    if (sql_) sql_->exec("DELETE FROM `角色`");
    test_support::unload_table("声望商店");
    DialogTest::TearDown();
  }

  // Player 0 beside the arena NPC, its document holding the members given.
  Player beside_npc(const std::string& members) {
    Player p = player(0);
    character(id(0), members);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{92, 62, 0, 5000}, target, false);
    });
    return p;
  }
  // A stored character of the table.
  void row(int n, const std::string& name, const std::string& members) {
    const std::string doc = R"({"ID":)" + std::to_string(id(n)) + R"(,"名字":")" + name + "\"," + members + "}";
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (`id`, `sid`, `name`, `角色`) VALUES (" + std::to_string(id(n)) +
                           ", 's" + std::to_string(n) + "', '" + name + "', '" + doc + "')"));
  }
  // What the player receives until a packet of that command has come (the panel waits on
  // the draw).
  static std::vector<字节集> until(const Player& p, std::uint16_t command) {
    std::vector<字节集> packets;
    while (auto packet = p.client->read_packet()) {
      packets.push_back(*packet);
      if (net_test::command_code(*packet) == command) break;
    }
    return packets;
  }
  角色文档 doc(int n) {
    角色文档 d;
    logic([&] { d = 取角色(id(n)); });
    return d;
  }
  static std::string report() {
    封包写入类 w;
    w.写整数(取时间戳ID(), true);
    return "90 15 " + hex(w.取字节集()) + " 01 " + text8("123") + " " + text8("123") + " 01 00 04 00 05";
  }
  static std::string body(const 字节集& packet) { return hex(std::span(packet).subspan(10)); }
};

TEST(ArenaRanks, TheRankIsWorthItsBandsPrestige) {
  const struct {
    std::int32_t rank;
    std::int32_t prestige;
  } cases[] = {{1, 20},  {2, 15},  {3, 10},  {4, 9},    {7, 9},   {10, 9},  {11, 8},  {20, 8},  {21, 7},
               {50, 7},  {51, 6},  {100, 6}, {101, 5},  {150, 5}, {151, 4}, {200, 4}, {201, 3}, {250, 3},
               {251, 1}, {0, 1},   {-3, 1},  {1000000, 1}};
  for (const auto& c : cases) EXPECT_EQ(竞技场_名次取声望奖励(c.rank), c.prestige) << c.rank;
}

TEST_F(ArenaPanel, OpeningShowsTheWindowRankListAndReportWithTheRequesterStandingInForTwoRows) {
  at(2026, 12, 16, 10, 0, 0);
  row(1, "甲一", R"("等级":50)");
  row(2, "乙二", R"("等级":60)");
  const std::string self = R"("等级":80,"头像":6002,"门派":3,"帮派":"青云帮","竞技场排名":12,"道行":3000,)"
                           R"("竞技场剩余次数":0)";
  Player p = beside_npc(self);
  click(p, kArenaNpc);
  const std::vector<字节集> seen = [&] {
    EXPECT_TRUE(p.client->send_packet(world_test::option_request(kArenaNpc, "打开竞技场")));
    return until(p, 0x9015);
  }();
  ASSERT_EQ(commands_of(seen), "103B 23A9 900B 900D 9015");
  EXPECT_EQ(body(seen[1]), "23 A9 00 61 " + text8("ArenaDlg"));
  EXPECT_EQ(body(seen[2]), "90 0B 00 00 00 0C 00 00 00 08 00 00 00 01 00 0A 00 01");
  const std::vector<Opponent> list = opponents(seen[3]);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].kind, 0);
  EXPECT_EQ(list[0].name, "试炼童子");
  EXPECT_EQ(list[0].portrait, 6021);
  EXPECT_GE(list[0].school, 1);
  EXPECT_LE(list[0].school, 5);
  EXPECT_EQ((Opponent{0, "试炼童子", 6021, list[0].school, 80, "", 12, 3000}), list[0]);
  const Opponent me{1, "检" + std::to_string(id(0)), 6002, 3, 80, "青云帮", 12, 3000};
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(list[i], me) << i;
  EXPECT_EQ(body(seen[4]), report());
  EXPECT_EQ(doc(0).integer("竞技场剩余次数"), 10);
}

TEST_F(ArenaPanel, TheRefreshDrawsStoredCharactersAndOpensNoWindow) {
  row(1, "甲一", R"("等级":50,"头像":6001,"门派":1,"帮派":"","竞技场排名":7,"道行":11)");
  row(2, "乙二", R"("等级":60,"头像":6003,"门派":2,"帮派":"丙帮","竞技场排名":251,"道行":22)");
  row(3, "丙三", R"("等级":70,"头像":6005,"门派":4,"帮派":"","竞技场排名":0,"道行":33)");
  // Stored at creation as 1.0.
  Player p = beside_npc(R"("等级":80,"竞技场排名":1.0,"竞技场剩余次数":3)");
  ASSERT_TRUE(p.client->send_packet_hex("F9 08 00 1C"));
  const std::vector<字节集> seen = until(p, 0x9015);
  ASSERT_EQ(commands_of(seen), "900B 900D 9015");
  EXPECT_EQ(body(seen[0]), "90 0B 00 00 00 01 00 00 00 14 00 00 00 01 00 0A 00 01");
  const std::vector<Opponent> drawn = {{1, "甲一", 6001, 1, 50, "", 7, 11},
                                       {1, "乙二", 6003, 2, 60, "丙帮", 251, 22},
                                       {1, "丙三", 6005, 4, 70, "", 0, 33}};
  const std::vector<Opponent> list = opponents(seen[1]);
  ASSERT_EQ(list.size(), 4u);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), list[i]), drawn.end()) << i << " " << list[i].name;
  }
  EXPECT_EQ(doc(0).integer("竞技场剩余次数"), 10);
}

// Each refresh counts the table of every character and reads stored documents whole at
// random offsets of it, on a worker: a session ran as many refreshes as it sent. Five run
// at once now (then two a second), as any look at other players' documents.
TEST_F(ArenaPanel, RefreshesRunFiveAtOnce) {
  for (int n = 1; n <= 3; ++n) row(n, "甲" + std::to_string(n), R"("等级":50)");
  Player p = beside_npc(R"("等级":80)");
  at(2026, 5, 1, 12, 0, 0);
  const std::uint64_t before = 游戏库连接池().runs(core::GameSql::count_characters);
  const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集("F9 08 00 1C"), 20);
  ASSERT_TRUE(p.client->send_raw(burst));
  ASSERT_TRUE(p.client->settle());
  EXPECT_EQ(游戏库连接池().runs(core::GameSql::count_characters) - before, 5u);
}

// The NPC's option opens the panel with the same draw, and its dialog stays offered: the
// option pays the refresh's allowance.
TEST_F(ArenaPanel, OpeningsByTheNpcsOptionRunFiveAtOnce) {
  for (int n = 1; n <= 3; ++n) row(n, "甲" + std::to_string(n), R"("等级":50)");
  Player p = beside_npc(R"("等级":80)");
  at(2026, 5, 1, 12, 0, 0);
  click(p, kArenaNpc);
  const std::uint64_t before = 游戏库连接池().runs(core::GameSql::count_characters);
  const 字节集 burst = test_support::ProtocolClient::frame_times(world_test::option_request(kArenaNpc, "打开竞技场"), 20);
  ASSERT_TRUE(p.client->send_raw(burst));
  ASSERT_TRUE(p.client->settle());
  EXPECT_EQ(游戏库连接池().runs(core::GameSql::count_characters) - before, 5u);
}

TEST_F(ArenaPanel, TheShopListsTheCatalogueInMemberOrder) {
  Player p = beside_npc("\"声望\":0");
  click(p, kArenaNpc);
  const std::vector<字节集> seen = ask(p, kArenaNpc, "声望商店");
  ASSERT_EQ(commands_of(seen), "103B 9011");
  auto entry = [](const char* name, const char* price) {
    return " " + text8(name) + " " + text8(name) + " " + price;
  };
  EXPECT_EQ(body(seen[1]), "90 11 04" + entry("超级女娲石", "00 00 00 32") + entry("天星石", "00 00 00 1E") +
                               entry("超级女娲石", "00 00 00 28") + entry("竞技称号", "00 00 01 F4"));
  // The same from the shop window; an empty catalogue lists nothing.
  ASSERT_TRUE(p.client->send_packet_hex("F9 08 00 19"));
  EXPECT_EQ(body(until(p, 0x9011).at(0)), body(seen[1]));
  test_support::unload_table("声望商店");
  ASSERT_TRUE(p.client->send_packet_hex("F9 08 00 19"));
  EXPECT_EQ(body(until(p, 0x9011).at(0)), "90 11 00");
}

// The purchase request: the text "<name>_<count>" and two bytes the server does not read.
std::string purchase(const std::string& text) { return "F9 08 00 1F " + text8(text) + " 00 00"; }

TEST_F(ArenaPanel, APurchasePaysThePriceOfTheWholeCount) {
  Player p = beside_npc("\"声望\":100");
  ASSERT_TRUE(p.client->send_packet_hex(purchase("天星石_3")));
  const std::vector<字节集> seen = until(p, 0xFFF7);
  EXPECT_EQ(doc(0).integer("声望"), 10);
  EXPECT_EQ(bag(p).text("//41.0.1"), "天星石");
  EXPECT_EQ(bag(p).integer("//41.0.203"), 3);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(net_test::command_code(seen.back()), 0xFFF7);
  EXPECT_GT(seen.back().size(), 200u) << "the full panel";
  // 4 × 30 is more than 100: no answer, nothing changes.
  character(id(0), "\"声望\":100");
  const std::string bag_before = bag_text(p);
  ASSERT_TRUE(p.client->send_packet_hex(purchase("天星石_4")));
  EXPECT_TRUE(sent_nothing(*p.client));
  EXPECT_EQ(doc(0).integer("声望"), 100);
  EXPECT_EQ(bag_text(p), bag_before);
}

TEST_F(ArenaPanel, ANameOfTwoEntriesTakesTheLatersPrice) {
  Player p = beside_npc("\"声望\":100");
  ASSERT_TRUE(p.client->send_packet_hex(purchase("超级女娲石_2")));
  EXPECT_EQ(net_test::command_code(until(p, 0xFFF7).back()), 0xFFF7);
  EXPECT_EQ(doc(0).integer("声望"), 20);
  EXPECT_EQ(bag(p).text("//41.0.1"), "超级女娲石");
  EXPECT_EQ(bag(p).integer("//41.0.203"), 2);
}

TEST_F(ArenaPanel, EntriesThatSellNothingStillShowThePanel) {
  Player p = beside_npc("\"声望\":1000");
  for (const char* request : {"竞技称号_1", "无此物_2"}) {
    ASSERT_TRUE(p.client->send_packet_hex(purchase(request)));
    EXPECT_EQ(commands_of(until(p, 0xFFF7)), "FFF7") << request;
    EXPECT_EQ(doc(0).integer("声望"), 1000) << request;
    EXPECT_EQ(bag(p).size(), 0u) << request;
  }
}

TEST_F(ArenaPanel, CountsOutsideTheRangeAndAFullBagBuyNothing) {
  Player p = beside_npc("\"声望\":2000000000");
  for (const char* request : {"天星石_0", "天星石_-1", "天星石_x", "天星石", "天星石_", "天星石_10001",
                              "天星石_2147483647", "天星石_99999999999"}) {
    ASSERT_TRUE(p.client->send_packet_hex(purchase(request)));
    EXPECT_TRUE(sent_nothing(*p.client)) << request;
  }
  EXPECT_EQ(doc(0).integer("声望"), 2000000000);
  EXPECT_EQ(bag(p).size(), 0u);

  // Every bag slot taken by an item that stacks with nothing.
  std::string full = "{";
  for (int slot = 41; slot <= 165; ++slot) {
    if (slot > 41) full += ",";
    full += "\"" + std::to_string(slot) + "\":" + items_test::stack_json("布衣", 1);
  }
  cache(id(0), "背包", full + "}");
  ASSERT_TRUE(p.client->send_packet_hex(purchase("天星石_1")));
  const std::vector<字节集> seen = received(p);
  EXPECT_EQ(commands_of(seen), "1FE5");
  EXPECT_EQ(doc(0).integer("声望"), 2000000000);
}

}  // namespace
