// The balance grants over a character in the game: what each stores, what the player's
// client receives and in which order, the points log and the anomaly file.
#include "character/grants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "character/panel_reader.h"
#include "core/console_model.h"
#include "core/private_file.h"
#include "core/text.h"
#include "core/time_helpers.h"
#include "grant_fixture.h"

namespace {

using namespace std::chrono_literals;
using character_test::GrantTest;

using Grant = std::function<void(net::ConnectionId)>;

// One row of the balance table. `before` is written under `key` in the character's document,
// `grant` runs against the connection, and `after` is compared with the document read back, so
// what is stored and what is sent are checked separately.
struct BalanceCase {
  const char* what;
  const char* key;
  std::int32_t before;
  // Each row's lambda fixes the amount and the source text, so grants with different parameters
  // fit one signature.
  Grant grant;
  std::int32_t after;
  std::vector<std::string> packets;  // as GrantTest::describe writes them
  // At 0 the row has no such check. It is needed because `describe` reduces a whole panel to the
  // word "panel", which would hide a wrong number in it.
  std::uint16_t panel_field = 0;     // a field of the whole panel that must show `after`
};

class Grants : public GrantTest {};

// The packet lists pin the order too: 潜能 and 游戏币 send the panel update before the tip, while 积分,
// 抽奖 and the ingots send the tip first. Tips quote the amount asked, not the change made:
// 1999999990 积分 plus 100 stores 2000000000 and still says 100. The lower rules differ: 游戏币 goes
// from 100 to -400, 抽奖 reaches 0 from 5 but keeps 3 when asked for -5, and 积分 keeps 300 even when
// the sum is exactly 0.
TEST_F(Grants, EachBalanceKeepsItsCapAndLowerRuleAndTellsTheClientInOrder) {
  const BalanceCase cases[] = {
      {"潜能 plain add", "潜能", 100, [](auto c) { 获得潜能(c, 50); }, 150, {"FFF7 001A03=150"}},
      {"潜能 with its tip", "潜能", 100, [](auto c) { 获得潜能(c, 50, true); }, 150,
       {"FFF7 001A03=150", "5001 你获得了#R50#n点潜能"}},
      {"潜能 capped", "潜能", 1'999'999'000, [](auto c) { 获得潜能(c, 5'000); }, 2'000'000'000,
       {"FFF7 001A03=2000000000"}},
      {"潜能 may go below zero", "潜能", 10, [](auto c) { 获得潜能(c, -30); }, -20, {"FFF7 001A03=-20"}},
      {"游戏币 sum past int32 is capped, not wrapped", "游戏币", 1'999'999'999,
       [](auto c) { 获得游戏币(c, 2'000'000'000); }, 2'000'000'000, {"FFF7 001B03=2000000000"}},
      {"游戏币 below zero, tip after the panel", "游戏币", 100, [](auto c) { 获得游戏币(c, -500, true); }, -400,
       {"FFF7 001B03=-400", "1FE5 #R#c6D76B2-500#n#n文钱#n。"}},
      {"积分 plain add", "积分", 300, [](auto c) { 获得积分(c, 20, "测"); }, 320, {"5001 你获得了#R20积分", "FFF7 panel"}},
      {"积分 sum of 0 keeps the balance, tip shows the ask", "积分", 300, [](auto c) { 获得积分(c, -300, "测"); }, 300,
       {"5001 你获得了#R-300积分", "FFF7 panel"}},
      {"积分 capped", "积分", 1'999'999'990, [](auto c) { 获得积分(c, 100, "测"); }, 2'000'000'000,
       {"5001 你获得了#R100积分", "FFF7 panel"}},
      {"抽奖 down to 0", "抽奖", 5, [](auto c) { 获得抽奖(c, -5, "测"); }, 0,
       {"5001 你获得了#R-5抽奖次数", "FFF7 036403=0"}},
      {"抽奖 below 0 keeps, panel shows the kept count", "抽奖", 3, [](auto c) { 获得抽奖(c, -5, "测"); }, 3,
       {"5001 你获得了#R-5抽奖次数", "FFF7 036403=3"}},
      {"阴德 of 0 does nothing", "悟道灵气", 7, [](auto c) { 获得阴德(c, 0); }, 7, {}},
      {"阴德 above the cap does nothing", "悟道灵气", 7, [](auto c) { 获得阴德(c, 2'000'000'001); }, 7, {}},
      {"阴德 capped", "悟道灵气", 1'500'000'000, [](auto c) { 获得阴德(c, 1'000'000'000); }, 2'000'000'000,
       {"5001 你获得了#R1000000000#n点阴德!"}},
      {"金元宝 plain add", "金元宝", 10, [](auto c) { 获得金元宝(c, 5, "测"); }, 15,
       {"5001 你获得了#R5金元宝", "FFF7 panel"}, 0x0078},
      {"金元宝 on a full purse does nothing", "金元宝", 2'000'000'000, [](auto c) { 获得金元宝(c, 5, "测"); },
       2'000'000'000, {}},
      {"金元宝 on a full purse takes nothing either", "金元宝", 2'000'000'000,
       [](auto c) { 获得金元宝(c, -5, "测"); }, 2'000'000'000, {}},
      {"金元宝 below 0 keeps", "金元宝", 3, [](auto c) { 获得金元宝(c, -5, "测"); }, 3,
       {"5001 你获得了#R-5金元宝", "FFF7 panel"}, 0x0078},
      {"银元宝 capped", "银元宝", 1'999'999'999, [](auto c) { 获得银元宝(c, 5, "测"); }, 2'000'000'000,
       {"5001 你获得了#R5银元宝", "FFF7 panel"}, 0x0077},
      {"银元宝 below 0 keeps", "银元宝", 3, [](auto c) { 获得银元宝(c, -5, "测"); }, 3,
       {"5001 你获得了#R-5银元宝", "FFF7 panel"}, 0x0077},
  };
  at(2024, 3, 5, 10, 0, 0);
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const BalanceCase& k : cases) {
    // The same character and connection serve every row, so the document is set again before each
    // one. The rows that expect no ingot time stamp rely on none being left over from an earlier
    // row.
    character(id(0), "\"" + std::string(k.key) + "\":" + std::to_string(k.before));
    const auto packets = packets_of(client, c, [&] { k.grant(c); });
    const 角色文档 stored = cached(id(0), "角色");
    EXPECT_EQ(stored.integer(k.key), k.after) << k.what;
    EXPECT_EQ(described(packets), k.packets) << k.what;
    if (k.packets.empty()) {
      // Nothing at all: not even the ingot time stamp.
      EXPECT_FALSE(stored.has("上次元宝时间")) << k.what;
    }
    // The size test guards `packets[1]`, since a failed EXPECT above does not stop the row. In the
    // rows that name a field, the tip is packet 0 and the panel packet 1.
    if (k.panel_field != 0 && packets.size() == 2) {
      const auto panel = character_test::read_panel(packets[1]);
      const auto field = std::find_if(panel.entries.begin(), panel.entries.end(),
                                      [&](const auto& e) { return e.id == k.panel_field; });
      // An ASSERT, because `field` is dereferenced next and must not be the end iterator.
      ASSERT_NE(field, panel.entries.end()) << k.what;
      EXPECT_EQ(static_cast<std::int32_t>(field->number), k.after) << k.what;
    }
  }
}

// Checks the raw bytes, which `describe` leaves out. 1999999000 + 5000 would be 2000004000, so the
// cap of 2000000000 is sent, which is 77 35 94 00 in hex.
TEST_F(Grants, CappedPanelUpdateCarriesTheCharacterAndTheCap) {
  character(id(0), R"("潜能":1999999000)");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  const auto packets = packets_of(client, c, [&] { 获得潜能(c, 5'000); });
  ASSERT_EQ(packets.size(), 1u);
  // Made unsigned before the shifts; the bytes are then listed from the highest to the lowest, the
  // order they have in the packet.
  const auto me = static_cast<std::uint32_t>(id(0));
  const std::uint8_t id_bytes[] = {static_cast<std::uint8_t>(me >> 24), static_cast<std::uint8_t>(me >> 16),
                                   static_cast<std::uint8_t>(me >> 8), static_cast<std::uint8_t>(me)};
  // The 0F closing the ten leading bytes matches the 15 bytes that follow: command 2, character id
  // 4, 00 01 for one field, its code 3 and the value 4.
  EXPECT_EQ(net_test::hex(packets[0]),
            "4D 5A 00 00 00 00 00 00 00 0F FF F7 " + net_test::hex(id_bytes) + " 00 01 00 1A 03 77 35 94 00");
}

TEST_F(Grants, AConnectionWithoutACharacterStoresNothingButIsStillTold) {
  std::unique_ptr<test_support::ProtocolClient> client;
  const net::ConnectionId c = anonymous(client);
  const auto packets = packets_of(*client, c, [&] { 获得银元宝(c, 5, "测"); });
  EXPECT_EQ(described(packets), (std::vector<std::string>{"5001 你获得了#R5银元宝", "FFF7 panel"}));
  // "0角色" is the key that a character id of 0 would give, so a grant that stored without checking
  // for a character would leave a document here.
  EXPECT_FALSE(文档缓存().exists("0角色"));
}

// The sign counts towards the length: -10000 has five digits but six characters, so it shares its
// colour with 100000 and not with 99999. From nine characters on the colour stays #R, up to the
// eleven of the smallest int32.
TEST(CoinText, ColourFollowsTheLengthOfTheDigitsAndSign) {
  const struct {
    std::int32_t amount;
    const char* text;
  } cases[] = {
      {0, "#c6D76B20#n"},          {99999, "#c6D76B299999#n"},   {-10000, "#c40FF40-10000#n"},
      {100000, "#c40FF40100000#n"}, {1234567, "#cBA55DC1234567#n"}, {12345678, "#Y12345678#n"},
      {100000000, "#R100000000#n"}, {-2147483647 - 1, "#R-2147483648#n"},
  };
  for (const auto& c : cases) EXPECT_EQ(外部_金币到文本(c.amount), c.text) << c.amount;
}

TEST_F(Grants, EveryPointsGrantIsLoggedWithTheAmountAsked) {
  auto& console = core::ConsoleModel::instance();
  // The console model is a single shared instance and the log is compared as a whole, so it has to
  // start empty.
  console.reset();
  character(id(0), R"("积分":300)");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  at(2024, 3, 5, 9, 7, 3);
  // 300 - 300 gives 0, which leaves the balance at 300, yet the log line must still say -300.
  packets_of(client, c, [&] { 获得积分(c, -300, "自定义积分礼包"); });
  // A two-digit month and day next to 3/5 above show that the date is not zero-padded, while the
  // time is.
  at(2024, 11, 25, 21, 30, 0);
  packets_of(client, c, [&] { 获得积分(c, 5, "充值"); });
  const std::string name = "检" + std::to_string(id(0));
  EXPECT_EQ(console.log_lines("积分日志"),
            (std::vector<std::string>{"2024/3/5 09:07:03 " + name + "：获得积分-300|积分来源：(自定义积分礼包)",
                                      "2024/11/25 21:30:00 " + name + "：获得积分5|积分来源：(充值)"}));
}

// The gaps are two seconds, then three. Only the grant at 14:05:05 is recorded, because it comes
// two seconds after the one at 14:05:03; the one at 14:05:08 is already outside the window. All
// three pay: 10 + 20 + 40 = 70.
TEST_F(Grants, IngotGrantsWithinTwoSecondsAppendOneAnomalyRecordEachAndStillPay) {
  character(id(0), R"("金元宝":0)");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  const std::string name = "检" + std::to_string(id(0));
  at(2024, 3, 5, 14, 5, 3);
  packets_of(client, c, [&] { 获得金元宝(c, 10, "首次"); });
  at(2024, 3, 5, 14, 5, 5);
  packets_of(client, c, [&] { 获得金元宝(c, 20, "两秒后"); });
  at(2024, 3, 5, 14, 5, 8);
  packets_of(client, c, [&] { 获得金元宝(c, 40, "三秒后"); });
  // The records are appended apart from the grant call, so reading the file before the appends are
  // done could find it absent or incomplete.
  ASSERT_TRUE(core::wait_private_file_appends(5s));

  EXPECT_EQ(cached(id(0), "角色").integer("金元宝"), 70);
  // The clock still stands at the third grant, so this shows that a grant outside the window
  // renews the stamp as well.
  EXPECT_EQ(cached(id(0), "角色").integer("上次元宝时间"), 取时间戳());
  // The file holds GBK text and is converted before comparing. An exact match also proves that the
  // first and third grants wrote nothing.
  EXPECT_EQ(core::gbk_to_utf8(run_dir_.read("错误目录/数据异常.txt")),
            "-----------完美的分割线----2024年3月5日14时5分5秒---------------\r\n异常名字：" + name +
                "\r\n异常位置：两秒后");
}

TEST_F(Grants, AnomalyRecordsFollowOneAnotherWithTheTimeShortenedAtZeros) {
  const struct {
    int hour, minute, second;
    const char* time;
  } cases[] = {
      {14, 5, 3, "2024年3月5日14时5分3秒"},
      {14, 5, 0, "2024年3月5日14时5分"},
      {14, 0, 0, "2024年3月5日14时"},
      {0, 0, 0, "2024年3月5日"},
  };
  std::string expected;
  for (const auto& k : cases) {
    at(2024, 3, 5, k.hour, k.minute, k.second);
    logic([&] { 数据异常("某人", "某处"); });
    // A record has no line break at its end, so the dashes of the next one follow 某处 directly, and
    // the expected text is joined without a separator.
    expected += std::string("-----------完美的分割线----") + k.time + "---------------\r\n异常名字：某人\r\n异常位置：某处";
  }
  ASSERT_TRUE(core::wait_private_file_appends(5s));
  EXPECT_EQ(core::gbk_to_utf8(run_dir_.read("错误目录/数据异常.txt")), expected);
}

}  // namespace
