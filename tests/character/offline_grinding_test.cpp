// The grinding settings panel and the offline grinding over a character in the game:
// the panels byte for byte, the set-up, the purchase of offline time and the settlement
// of a pending claim with its grants. The settlement's arithmetic is also checked on a
// document alone.
#include "character/offline_grinding.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/random.h"
#include "net/packet_writer.h"
#include "request_fixture.h"

namespace {

using character_test::RequestTest;

// Every key the panels show, each with a value of its own.
constexpr const char* kShown =
    R"("急急如律令开关":1,"宠物双倍开关":2,"紫气鸿蒙开关":3,"刷道积分":600,"刷道积分1":1,"离线领取":1,)"
    R"("降妖效率":600,"伏魔效率":700,"飞仙效率":800,"离线时间":7200,"离线购买次数":2,"离线开关":1,"离线轮次":50,)"
    R"("离线任务":"降妖","离线双倍数":4,"离线急急数":5,"离线宠双数":6,"离线紫气数":7,)"
    R"("离线双倍状态":1,"离线急急状态":0,"离线宠风状态":1,"离线紫气状态":2)";

// This form and kPanelForm share the command B004 and already differ in the two bytes after it, 00
// 00 here and 00 01 there.
constexpr const char* kSettingsForm =
    "B0 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 84 44 00 32 01 5E 00 00 00 04 00 00 02 38 "
    "04 BD B5 D1 FD 08 E0 01 90 00 01 00 00 00 03 00 00 00 01 00 63 00 02 08 E0 00 03 00 00 06 "
    "04 BD B5 D1 FD 00 08 04 B7 FC C4 A7 00 01 08 B7 C9 CF C9 B6 C9 D0 B0 00 01 "
    "08 B6 FE BD D7 BD B5 D1 FD 00 01 08 B6 FE BD D7 B7 FC C4 A7 00 01 "
    "0C B6 FE BD D7 B7 C9 CF C9 B6 C9 D0 B0 00 00 01";
// With kShown, 00 00 02 58 is 刷道积分 600 and the next four bytes are 刷道积分1.
constexpr const char* kPointsPanel = "B0 A1 00 00 02 58 00 00 00 01 00 00 00 00";
// Built from kShown: 02 58, 02 BC and 03 20 are the efficiencies 600, 700 and 800, 00 00 1C 20 is
// 离线时间 7200, and 00 02 00 0C stands for 2 purchases out of 12. Changing a value in kShown means
// changing these bytes too.
constexpr const char* kPanelForm =
    "B0 04 00 01 02 58 02 BC 03 20 02 58 02 BC 03 20 00 00 1C 20 27 0F 27 0F 00 02 00 0C 00 01 00 32 "
    "04 BD B5 D1 FD 00 04 00 05 00 01 00 01 00 01 00 01 00 01 00 06 00 02 00 07 00 03 01 00 01 00 00 01 01";

class OfflineGrinding : public RequestTest {
 protected:
  void TearDown() override {
    // Drops a scripted draw so that it cannot reach the next test. TearDown also runs after a
    // failed ASSERT, which a reset at the end of a test body would miss.
    core::random::reset();
    RequestTest::TearDown();
  }
};

TEST_F(OfflineGrinding, TheSettingsPanelIsBothB004FormsThePointsAndTheSwitches) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0), kShown);
  const auto packets = replies(client, f908(30002));
  // Fatal on a mismatch, because the lines below index the four packets.
  ASSERT_EQ(net_test::commands_of(packets), "B004 B0A1 B004 B0A3");
  EXPECT_EQ(payload(packets[0]), kSettingsForm);
  EXPECT_EQ(payload(packets[1]), kPointsPanel);
  EXPECT_EQ(payload(packets[2]), kPanelForm);
  // The bytes are 离线双倍状态, 离线急急状态, 离线宠风状态 and 离线紫气状态. The 2 is sent as stored and not reduced to on
  // or off.
  EXPECT_EQ(payload(packets[3]), "B0 A3 01 00 01 02");
}

// The byte is stored as it came, without being limited to 0 or 1: 05 is kept as 5, and FF as 255
// and not as -1.
TEST_F(OfflineGrinding, ConsumptionSwitchesStoreTheByteWithoutAReply) {
  const struct {
    const char* request;
    const char* key;
  } cases[] = {{"B0 A0 05", "离线双倍状态"}, {"B0 A2 00", "离线急急状态"}, {"B0 A4 01", "离线宠风状态"}, {"50 25 FF", "离线紫气状态"}};
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    // Each key starts at 9, a value that no request sends, so a switch that was not stored is
    // noticed.
    character(id(0), R"("离线双倍状态":9,"离线急急状态":9,"离线宠风状态":9,"离线紫气状态":9)");
    EXPECT_TRUE(replies(client, c.request).empty()) << c.key;
    // Skips the six characters of the command, for example "B0 A0 ", and leaves the hex text of
    // the value byte.
    const std::string value = std::string(c.request).substr(6);
    EXPECT_EQ(cached(id(0), "角色").integer(c.key), std::stoi(value, nullptr, 16)) << c.key;
  }
}

// The text needs eight fields, a switch of 0 or 1, no negative number and a final 0; otherwise the
// stored set-up stays as it was. Switching off clears the rounds and the four counts but keeps the
// stored kind, so 降妖 remains although the text names 伏魔.
TEST_F(OfflineGrinding, TheSetUpIsStoredOnlyWhenWellFormedAndThePanelAlwaysFollows) {
  // The nines appear in no request, so a rejected text reads back as 1;9;降妖;9;9;9;9.
  const char* kBefore = R"("离线开关":1,"离线轮次":9,"离线任务":"降妖","离线双倍数":9,"离线急急数":9,"离线宠双数":9,"离线紫气数":9)";
  const struct {
    const char* what;
    const char* text;
    const char* stored;  // 开关;轮次;任务;four counts after the request
  } cases[] = {
      {"switched on", "1;50;伏魔;1;2;3;4;0", "1;50;伏魔;1;2;3;4"},
      {"a field that is no number counts 0", "1;x;伏魔;1;2;3;4;0", "1;0;伏魔;1;2;3;4"},
      {"switched off keeps the kind", "0;50;伏魔;1;2;3;4;0", "0;0;降妖;0;0;0;0"},
      {"seven fields", "1;50;伏魔;1;2;3;4", "1;9;降妖;9;9;9;9"},
      {"a negative round limit", "1;-5;伏魔;1;2;3;4;0", "1;9;降妖;9;9;9;9"},
      {"a negative count", "1;50;伏魔;1;2;-3;4;0", "1;9;降妖;9;9;9;9"},
      {"on neither 0 nor 1", "2;50;伏魔;1;2;3;4;0", "1;9;降妖;9;9;9;9"},
      {"last field not 0", "1;50;伏魔;1;2;3;4;1", "1;9;降妖;9;9;9;9"},
      {"nothing at all", "", "1;9;降妖;9;9;9;9"},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    character(id(0), kBefore);
    const auto packets = replies(client, f908(30003, {c.text}));
    const 角色文档 d = cached(id(0), "角色");
    std::string stored = d.text("离线开关") + ";" + d.text("离线轮次") + ";" + d.text("离线任务");
    // Joined in the order of the request fields, so the result can be compared with the text that
    // was sent.
    for (const char* key : {"离线双倍数", "离线急急数", "离线宠双数", "离线紫气数"}) stored += ";" + d.text(key);
    EXPECT_EQ(stored, c.stored) << c.what;
    ASSERT_EQ(net_test::commands_of(packets), "B004") << c.what;
    发送缓冲 panel;
    // The expected panel is built from the document after the request, so the reply must show what
    // is really stored, also after a rejected text. The byte layout itself is checked by the
    // settings panel test.
    取刷道面板包(panel, d);
    EXPECT_EQ(payload(packets[0]), payload(panel.取内容())) << c.what;
  }
}

// One purchase costs 9999 in a single currency. With 9998 silver the gold pays the whole price,
// 20000 - 9999 = 10001, and the silver is untouched; 9998 of each is refused although together
// they would be enough.
TEST_F(OfflineGrinding, OfflineTimeIsBoughtWithSilverElseGoldTwelveTimesADay) {
  const struct {
    const char* what;
    const char* text;
    int silver, gold, bought;
    std::vector<std::string> shown;  // the packets before the panel, or the refusal
    int silver_after, gold_after;
  } cases[] = {
      {"silver covers it", "1", 9999, 0, 0, {"FFF7 007803=0", "FFF7 007703=0"}, 0, 0},
      {"silver one short, gold pays", "1", 9998, 20000, 11, {"FFF7 007803=10001", "FFF7 007703=9998"}, 9998, 10001},
      {"the 13th of the day", "1", 99999, 99999, 12, {"1FE5 今日限购#R已上限#n，明天再来哦"}, 99999, 99999},
      {"neither covers it", "1", 9998, 9998, 0, {"1FE5 您身上的#R金银元宝#n不足支付本次#R消耗"}, 9998, 9998},
      {"any text but 1", "2", 99999, 99999, 0, {}, 99999, 99999},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    character(id(0), R"("银元宝":)" + std::to_string(c.silver) + R"(,"金元宝":)" + std::to_string(c.gold) +
                         R"(,"离线购买次数":)" + std::to_string(c.bought) + R"(,"离线时间":100)");
    const auto packets = replies(client, f908(30004, {c.text}));
    const 角色文档 d = cached(id(0), "角色");
    // A row counts as paid when the two purses together have changed; the panel, the added time
    // and the counter are then expected from that.
    const bool paid = c.silver_after + c.gold_after != c.silver + c.gold;
    std::vector<std::string> expected = c.shown;
    if (paid) expected.push_back("B004");
    EXPECT_EQ(described(packets), expected) << c.what;
    EXPECT_EQ(d.integer("银元宝"), c.silver_after) << c.what;
    EXPECT_EQ(d.integer("金元宝"), c.gold_after) << c.what;
    // A purchase adds 3600 seconds: 100 becomes 3700.
    EXPECT_EQ(d.integer("离线时间"), paid ? 3700 : 100) << c.what;
    EXPECT_EQ(d.integer("离线购买次数"), c.bought + (paid ? 1 : 0)) << c.what;
    if (paid) {
      发送缓冲 panel;
      取刷道面板包(panel, d);
      EXPECT_EQ(payload(packets.back()), payload(panel.取内容())) << c.what;
    }
  }
}

// 降妖 at 600 seconds for ten rounds, 10,000 seconds away on a budget of 7,200, at most 50
// rounds: 7,200 seconds buy 120 rounds, of which 50 are paid.
TEST_F(OfflineGrinding, AClaimSettlesOnceAndGrantsInOrder) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0), R"("等级":100,"离线领取":1,"离线开关":1,"下线时间":10000,"离线时间":7200,"离线任务":"降妖",)"
                   R"("降妖效率":600,"离线轮次":50,"紫气鸿蒙开关":1,"紫气鸿蒙":5)");
  // The item in slot 9 receives the 道法 grant under key 25, which starts at 0.
  cache(id(0), "背包", R"({"9":{"0":{"1":"镇岳印","31":3,"25":0,"203":1}}})");
  // Makes the 道法 grant exact: 50 rounds × 80 = 4000, plus the drawn 100, gives 4100. The B005
  // packet still shows 4000, since the extra is added only when granting.
  core::random::script({100});  // the 道法 grant's extra: 1 to 300
  const auto packets = replies(client, f908(30005));
  // The full list fixes the order: the B005 summary first, then 道行, 潜能, 道法 and money, and the
  // panel last. The amounts are 50 × 108 = 5400, 50 × 3000 = 150000 and 50 × 60000 = 3000000.
  EXPECT_EQ(described(packets),
            (std::vector<std::string>{"B005", "FFF7 001403=5400", "5001 你获得了#R18年#Y0天#n道行",
                                      "FFF7 001A03=150000", "5001 你获得了#R150000#n点潜能", "FFF7 038403=4",
                                      "5001 你的#R镇岳印#n获得了#R4100#n点道法!", "FFF5",
                                      "FFF7 001B03=3000000", "1FE5 #R#cBA55DC3000000#n#n文钱#n。", "B004"}));
  ASSERT_FALSE(packets.empty());
  // T 7200, no boost consumed, R 50; o6 o1 0 o3 o4 o5; no switch on; o1 … o6.
  EXPECT_EQ(payload(packets[0]),
            "B0 05 00 00 1C 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "01 00 01 00 01 00 32 "
            "00 2D C6 C0 00 00 15 18 00 00 00 00 00 00 29 04 00 02 49 F0 00 00 0F A0 "
            "00 00 00 00 "
            "00 00 15 18 00 00 29 04 00 00 29 04 00 02 49 F0 00 00 0F A0 00 2D C6 C0");
  const 角色文档 d = cached(id(0), "角色");
  // Clearing 离线领取 is what makes the claim a single one.
  EXPECT_EQ(d.integer("离线领取"), 0);
  EXPECT_EQ(d.integer("离线开关"), 0);
  // The budget drops by the 7200 seconds counted, not by the time of the 50 paid rounds, so
  // nothing is left over.
  EXPECT_EQ(d.integer("离线时间"), 0);
  EXPECT_EQ(d.integer("道行"), 5400);
  EXPECT_EQ(d.integer("潜能"), 150000);
  EXPECT_EQ(d.integer("游戏币"), 3000000);
  EXPECT_EQ(cached(id(0), "背包").integer("//9.0.25"), 4100);

  // The repeated request gets no reply at all, and 道行 shows that nothing was granted again.
  EXPECT_TRUE(replies(client, f908(30005)).empty());
  EXPECT_EQ(cached(id(0), "角色").integer("道行"), 5400);
}

// The expected values hold for consumption switched on. With it off, the consumption fields are
// expected as 0 and the stocks at their starting values.
struct Settlement {
  const char* what;
  // A fragment without its first and last quote; the test adds both when it puts the document
  // together.
  const char* document;
  long long away;
  // B005's seconds, double rounds, the four consumptions, pet double rounds, rounds.
  int seconds, doubled, pet_doubled, rounds;
  int used[4];  // 双倍点, 急急如律令, 宠物双倍, 紫气鸿蒙
  int left[4];
  int coins;    // o6
  int budget_left;
};

// Plain document arithmetic: no services needed.
TEST(OfflineSettlement, RoundsStocksAndAmounts) {
  // Each round asks for 4 units of a stock. 120 rounds would take 480, but 100 双倍点 cover only 25
  // doubled rounds, and a smaller stock is used up to 0.
  constexpr const char* kStocks = R"("双倍点":100,"急急如律令":1000,"宠物双倍":2000,"紫气鸿蒙":50,)";
  constexpr const char* kAllOn = R"("离线双倍状态":1,"离线急急状态":1,"离线宠风状态":1,"离线紫气状态":1,)";
  const std::string on = std::string(kStocks) + kAllOn;
  // 离线急急状态 is 2 to show that only 1 switches consumption on. The packet still carries the 2 back
  // unchanged.
  const std::string off = std::string(kStocks) + R"("离线双倍状态":0,"离线急急状态":2,"离线宠风状态":0,"离线紫气状态":0,)";
  const Settlement cases[] = {
      {"120 rounds consume up to 480 of each stock", "降妖效率\":600,\"离线轮次\":200,\"离线任务\":\"降妖", 10000, 7200,
       25, 120, 120, {100, 480, 480, 50}, {0, 520, 1520, 0}, 7200000, 0},
      {"the away time is less than the budget", "伏魔效率\":600,\"离线轮次\":200,\"离线任务\":\"伏魔", 3000, 3000, 25, 50,
       50, {100, 200, 200, 50}, {0, 800, 1800, 0}, 3000000, 4200},
      {"飞仙渡邪 reads 飞仙效率", "飞仙效率\":600,\"离线轮次\":10,\"离线任务\":\"飞仙渡邪", 600, 600, 10, 10, 10,
       {40, 40, 40, 40}, {60, 960, 1960, 10}, 600000, 6600},
      {"二阶飞仙渡邪 reads 二阶飞仙效率", "二阶飞仙效率\":300,\"离线轮次\":10,\"离线任务\":\"二阶飞仙渡邪", 600, 600, 10,
       10, 10, {40, 40, 40, 40}, {60, 960, 1960, 10}, 600000, 6600},
      {"no efficiency recorded", "离线轮次\":200,\"离线任务\":\"降妖", 10000, 7200, 0, 0, 0, {0, 0, 0, 0},
       {100, 1000, 2000, 50}, 0, 0},
      {"switched off: no round limit", "降妖效率\":600,\"离线轮次\":0,\"离线任务\":\"降妖", 10000, 7200, 0, 0, 0,
       {0, 0, 0, 0}, {100, 1000, 2000, 50}, 0, 0},
  };
  // Rounds, amounts and the remaining budget are expected to be the same in both passes; only the
  // stocks and the fields about them differ.
  for (bool switches_on : {true, false}) {
    for (const Settlement& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (switches_on ? ", consumption on" : ", consumption off"));
      // Rounds are seconds × 10 / efficiency, cut to 离线轮次: 7200 × 10 / 600 = 120, and 600 × 10 /
      // 300 = 20 is cut to 10. A missing efficiency or a limit of 0 gives no rounds, yet the
      // seconds are still taken from the budget.
      角色文档 d = 角色文档::from_text("{" + (switches_on ? on : off) + R"("离线时间":7200,")" + c.document + "\"}");
      发送缓冲 b;
      const 离线奖励 o = 刷道加载离线奖励(b, d, c.away);
      封包读取类 r(b.取内容());
      // The reads follow the packet layout and must stay in this order: eight 32-bit fields, five
      // bytes, the 16-bit rounds, 24 bytes for the six amounts, then the four switch bytes.
      r.跳过(12);
      EXPECT_EQ(r.读整数(), c.seconds);
      EXPECT_EQ(r.读整数(), switches_on ? c.doubled : 0);
      EXPECT_EQ(r.读整数(), switches_on ? c.used[0] : 0);
      EXPECT_EQ(r.读整数(), switches_on ? c.used[1] : 0);
      EXPECT_EQ(r.读整数(), switches_on ? c.pet_doubled : 0);
      EXPECT_EQ(r.读整数(), switches_on ? c.used[2] : 0);
      EXPECT_EQ(r.读整数(), 0);
      EXPECT_EQ(r.读整数(), switches_on ? c.used[3] : 0);
      r.跳过(5);
      EXPECT_EQ(r.读短整数(), c.rounds);
      r.跳过(24);
      EXPECT_EQ(net_test::hex(r.读字节集(4)), switches_on ? "01 01 01 01" : "00 02 00 00");
      EXPECT_EQ(o.o6, c.coins);
      // The amounts depend on the rounds alone, so these factors hold whether or not stocks were
      // consumed.
      EXPECT_EQ(o.o1, c.rounds * 108);
      EXPECT_EQ(o.o4, c.rounds * 3000);
      EXPECT_EQ(o.o5, c.rounds * 80);
      EXPECT_EQ(d.integer("离线时间"), c.budget_left);
      const char* keys[] = {"双倍点", "急急如律令", "宠物双倍", "紫气鸿蒙"};
      const int initial[] = {100, 1000, 2000, 50};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(d.integer(keys[i]), switches_on ? c.left[i] : initial[i]) << keys[i];
    }
  }
}

TEST(OfflineSettlement, AmountsStopAtTheCapInsteadOfWrapping) {
  // 40,000 rounds: R × 60,000 is 2,400,000,000, past 32 bits signed.
  角色文档 d = 角色文档::from_text(
      R"({"离线时间":40000,"离线任务":"降妖","降妖效率":10,"离线轮次":40000})");
  发送缓冲 b;
  const 离线奖励 o = 刷道加载离线奖励(b, d, 40000);
  // o6 stops at the cap of 2,000,000,000. The other amounts checked here stay below it and keep
  // their exact product, such as 40,000 × 3,000 = 120,000,000.
  EXPECT_EQ(o.o6, 2'000'000'000);
  EXPECT_EQ(o.o4, 120'000'000);
  EXPECT_EQ(o.o1, 4'320'000);
  封包读取类 r(b.取内容());
  // Passes the twelve leading bytes, the eight 32-bit fields, the five bytes and the round count,
  // which leads to the first amount, o6. The packet must carry the capped value too, not only the
  // returned struct.
  r.跳过(12 + 32 + 5 + 2);
  EXPECT_EQ(r.读整数(), 2'000'000'000);
}

}  // namespace
