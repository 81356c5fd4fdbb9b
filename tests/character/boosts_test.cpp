// The boost switches and purchases over a character in the game, sent as the client
// sends them (F908 with text fields), with the stored document and the replies.
#include "character/boosts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/offline_grinding.h"
#include "core/text_helpers.h"
#include "net/packet_writer.h"
#include "request_fixture.h"

namespace {

using character_test::RequestTest;

class Boosts : public RequestTest {};

TEST_F(Boosts, SwitchesStoreTheRawValueAndAnswerWithTheirTextAndPanel) {
  // The last text in shown is the panel update, and for the 300xx switches it is only the marker
  // B004, whose bytes are checked separately in the loop. The two older panels differ when off: 双倍
  // sends the 2 it was given, while 神木鼎 sends 0.
  const struct {
    int sub;
    const char* value;
    const char* key;
    std::vector<std::string> shown;  // "B004" stands for the grinding switches with B0A1
  } cases[] = {
      {52, "1", "双倍开关", {"1FE5 成功开启双倍点数，部分活动将消耗双倍点数获得双倍奖励。", "FFF7 00C001=1"}},
      {52, "2", "双倍开关", {"1FE5 成功关闭双倍点数，双倍点数将不再消耗。", "FFF7 00C001=2"}},
      {10009, "1", "神木鼎开关", {"1FE5 成功开启神木鼎，在练功区战斗可获得怪物变身卡。", "FFF7 036C01=1"}},
      {10009, "x", "神木鼎开关", {"1FE5 成功关闭神木鼎，神木鼎点数将不再消耗。", "FFF7 036C01=0"}},
      {30029, "1", "急急如律令开关", {"1FE5 成功开启急急如律令。", "B004"}},
      {30029, "0", "急急如律令开关", {"1FE5 成功关闭急急如律令，急急如律令点数将不再消耗。", "B004"}},
      {30046, "2", "宠物双倍开关", {"1FE5 成功关闭宠物双倍，宠物双倍点数将不再消耗。", "B004"}},
      {30048, "1", "紫气鸿蒙开关", {"1FE5 成功开启紫气鸿蒙。", "B004"}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sub) + " " + c.value);
    // Writing the character again in every round gives a case a document without the switch, so a
    // value left by the case before cannot pass for a stored one.
    character(id(0), R"("刷道积分":300)");
    const auto packets = replies(client, f908(c.sub, {c.value}));
    const 角色文档 d = cached(id(0), "角色");
    // The switch is stored as the number its text converts to, not as a plain on or off: "2" stays
    // 2, and "x" is stored as 0.
    EXPECT_EQ(d.text(c.key), std::to_string(core::text_to_int32(c.value)));
    std::vector<std::string> expected = c.shown;
    if (expected.back() == "B004") {
      // The switches as stored now, then the points panel.
      发送缓冲 grinding;
      // The expected bytes are built from the document read after the switch, so a reply assembled
      // before the new value was stored would differ.
      取刷道开关包(grinding, d);
      // The count must hold before packets[1] and packets[2] are indexed. The sender's buffer
      // holds both panels in one run, so the two received packets are joined before the
      // comparison.
      ASSERT_EQ(packets.size(), 3u);
      字节集 both(packets[1]);
      both.insert(both.end(), packets[2].begin(), packets[2].end());
      EXPECT_EQ(net_test::hex(both), net_test::hex(grinding.取内容()));
      expected.push_back("B0A1");
    }
    EXPECT_EQ(described(packets), expected);
  }
}

TEST_F(Boosts, PointsAreBoughtInWholeUnitsUnderTheCapWithOneKindOfIngot) {
  // An empty shown means the request gets no reply at all, and the after columns then repeat the
  // starting amounts. Prices follow from the rows: 216 for 200 双倍 points, so 80 units cost 17280
  // and fill the cap of 16000. A unit that would only partly fit is refused: 15900 + 200 is past
  // 16000. Silver and gold are not added up, as 215 of both cannot pay 216.
  const struct {
    const char* what;
    int sub;
    // The two commands with a currency take it as the first text and the number of units as the
    // second; the others take the units alone.
    std::vector<std::string> texts;
    const char* key;
    int silver, gold, stock;
    std::vector<std::string> shown;
    int silver_after, gold_after, stock_after;
  } cases[] = {
      {"silver 215 cannot pay 216: gold does", 19, {"1"}, "双倍点", 215, 216, 0,
       {"FFF7 007803=0", "5001 你花费了#R216#n金元宝,购买了#R200#n点双倍", "FFF7 00BF02=200"}, 215, 0, 200},
      {"100 units: the 80 that fit", 19, {"100"}, "双倍点", 100000, 0, 0,
       {"FFF7 007703=82720", "5001 你花费了#R17280#n银元宝,购买了#R16000#n点双倍", "FFF7 00BF02=16000"}, 82720, 0,
       16000},
      {"a unit past the cap", 19, {"1"}, "双倍点", 100000, 0, 15900, {}, 100000, 0, 15900},
      {"a stock above the cap is kept", 19, {"1"}, "双倍点", 100000, 0, 16100, {}, 100000, 0, 16100},
      {"no unit", 19, {"0"}, "双倍点", 100000, 0, 0, {}, 100000, 0, 0},
      {"101 units", 19, {"101"}, "双倍点", 100000, 100000, 0, {}, 100000, 100000, 0},
      {"neither ingot covers it", 19, {"1"}, "双倍点", 215, 215, 0, {"1FE5 元宝不足"}, 215, 215, 0},
      {"神木鼎 takes gold even with silver", 10010, {"2"}, "神木鼎", 100000, 656, 0,
       {"FFF7 007803=0", "5001 你花费了#R656#n金元宝,购买了#R2000#n点神木鼎", "FFF7 036B02=2000"}, 100000, 0,
       2000},
      {"神木鼎 without gold", 10010, {"1"}, "神木鼎", 100000, 327, 0, {"1FE5 元宝不足"}, 100000, 327, 0},
      {"急急如律令", 30045, {"1"}, "急急如律令", 328, 0, 3800,
       {"FFF7 007703=0", "5001 你花费了#R328#n银元宝,购买了#R200#n点急急如律令", "FFF7 013803=4000"}, 0, 0, 4000},
      {"宠物双倍 for coins", 30047, {"1", "1"}, "宠物双倍", 1000, 1000, 0, {"1FE5 暂时不支持游戏币购买"}, 1000, 1000,
       0},
      {"宠物双倍 for ingots", 30047, {"2", "1"}, "宠物双倍", 1000, 0, 0,
       {"FFF7 007703=784", "5001 你花费了#R216#n银元宝,购买了#R200#n点宠物双倍", "FFF7 0BBA03=200"}, 784, 0, 200},
      {"紫气鸿蒙 currency 0 is ingots", 30049, {"0", "1"}, "紫气鸿蒙", 418, 0, 0,
       {"FFF7 007703=0", "5001 你花费了#R418#n银元宝,购买了#R200#n点紫气鸿蒙", "FFF7 038403=200"}, 0, 0, 200},
      {"紫气鸿蒙 short", 30049, {"0", "1"}, "紫气鸿蒙", 417, 417, 0, {"1FE5 银元宝不足"}, 417, 417, 0},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stock goes under the key of the case, so one loop covers all five kinds of points.
    character(id(0), R"("银元宝":)" + std::to_string(c.silver) + R"(,"金元宝":)" + std::to_string(c.gold) + R"(,")" +
                         c.key + R"(":)" + std::to_string(c.stock));
    EXPECT_EQ(described(replies(client, f908(c.sub, c.texts))), c.shown);
    const 角色文档 d = cached(id(0), "角色");
    EXPECT_EQ(d.integer("银元宝"), c.silver_after);
    EXPECT_EQ(d.integer("金元宝"), c.gold_after);
    EXPECT_EQ(d.integer(c.key), c.stock_after);
  }
}

TEST_F(Boosts, ReservesAreBoughtWithCoinsUpToTheirCap) {
  // Unlike the points above, a reserve purchase that only partly fits goes through at the full
  // price: from 29999900 the 忠诚 reserve rises by 100 to 30000000, yet 1800000 coins are taken and
  // the text still names 300. At the cap nothing is sold and nothing is sent.
  const struct {
    const char* what;
    const char* kind;
    // For the unknown kind this is merely a reserve to watch, which has to stay at 0.
    const char* key;
    int coins, reserve;
    std::vector<std::string> shown;
    int coins_after, reserve_after;
  } cases[] = {
      {"气血", "1", "气血储备", 120000, 0,
       {"FFF7 001B03=0", "FFF7 007903=300000", "5001 你花费了#c40FF40120000#n文钱,购买了#R300000#n点气血储备"}, 0,
       300000},
      {"法力 one coin short", "2", "法力储备", 359999, 0, {"1FE5 游戏币不足"}, 359999, 0},
      {"忠诚 cut to the cap", "3", "忠诚储备", 2000000, 29999900,
       {"FFF7 001B03=200000", "FFF7 00B203=30000000",
        "5001 你花费了#cBA55DC1800000#n文钱,购买了#R300#n点忠诚储备"},
       200000, 30000000},
      {"气血 at the cap", "1", "气血储备", 120000, 90000000, {}, 120000, 90000000},
      {"an unknown kind", "4", "气血储备", 120000, 0, {}, 120000, 0},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("游戏币":)" + std::to_string(c.coins) + R"(,")" + c.key + R"(":)" + std::to_string(c.reserve));
    EXPECT_EQ(described(replies(client, f908(10007, {c.kind}))), c.shown);
    const 角色文档 d = cached(id(0), "角色");
    // Balance and reserve are read back from the cached document, since the replies alone would
    // not show that a refused purchase left both untouched.
    EXPECT_EQ(d.integer("游戏币"), c.coins_after);
    EXPECT_EQ(d.integer(c.key), c.reserve_after);
  }
}

}  // namespace
