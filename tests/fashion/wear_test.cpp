// Wearing and taking off over a real session: what the wearer receives, where every item
// ends up, the document's looks, and nothing lost with full stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "character/appearance.h"
#include "core/clock.h"
#include "core/time_helpers.h"
#include "fashion/stores.h"
#include "fashion_fixture.h"

namespace fashion_test {
namespace {

class WearTest : public FashionTest {
 protected:
  void SetUp() override {
    FashionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    character(id(0), R"("map":1000,"等级":10,"跟宠ID":77)");
    client_ = &online(id(0));
    logic([&] {
      坐标记录 target;
      客户表().置坐标(connection_of(id(0)), 坐标记录{20, 20, 0, 1000}, target, false);
    });
  }
  std::vector<std::string> wear(const std::string& name) { return sent_to_self(*client_, "A2 12 " + text8(name)); }
  std::vector<std::string> take_off(int position) { return sent_to_self(*client_, "A2 1D " + be16(position)); }
  // The packets up to the last appearance packet: what follows is the map entry.
  static std::vector<std::string> before_entry(std::vector<std::string> packets, std::size_t count) {
    if (packets.size() > count) packets.resize(count);
    return packets;
  }
  配置表 doc() { return cached(id(0), "角色"); }
  // Whether the character entered its map at the current (fixed) time.
  bool entered_now() {
    bool now = false;
    logic([&] { now = 客户表().取入图时间(connection_of(id(0))) == core::clock::now(); });
    return now;
  }

  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(WearTest, WearingAFashionFilesTheOneWornBefore) {
  row("时装", id(0), R"({"4002":"龙吟水"})", "千秋梦");
  EXPECT_EQ(wear("龙吟水"), (std::vector<std::string>{"F0ED fasion_store 0100 4001:千秋梦", "A221 unequip_fasion",
                                                     "F0ED fasion_store 0100 4002:-", "FFF5 31:龙吟水", "F0DD",
                                                     "1FE5 穿戴成功！", "A221 equip_fasion"}));
  EXPECT_EQ(doc().integer("时装"), 52002);
  settle();
  EXPECT_EQ(stored("时装", id(0)), (std::vector<std::string>{R"({"4001":"千秋梦"})", "龙吟水"}));
  // A name no store holds: nothing.
  EXPECT_TRUE(wear("浪漫玫瑰").empty());
}

TEST_F(WearTest, WearingIntoAFullStoreSwapsTheTwo) {
  std::string full = "{";
  for (int p = 4001; p <= 4025; ++p) full += (p == 4001 ? "\"" : ",\"") + std::to_string(p) + R"(":"龙吟水")";
  row("时装", id(0), full + "}", "千秋梦");
  EXPECT_EQ(wear("龙吟水"), (std::vector<std::string>{"F0ED fasion_store 0100 4001:千秋梦", "A221 unequip_fasion",
                                                     "FFF5 31:龙吟水", "F0DD", "1FE5 穿戴成功！",
                                                     "A221 equip_fasion"}));
  settle();
  const auto rows = stored("时装", id(0));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], "龙吟水");
  EXPECT_NE(rows[0].find(R"("4001":"千秋梦")"), std::string::npos);
}

TEST_F(WearTest, WearingAFollowPetGivesItAFreshId) {
  row("跟宠", id(0), R"({"5202":"小绯"})", "水精");
  EXPECT_EQ(wear("小绯"), (std::vector<std::string>{"F0ED follow_pet_store 0100 5201:水精", "A221 unequip_fasion",
                                                   "F0ED follow_pet_store 0100 5202:-", "FFF5 37:小绯",
                                                   "1FE5 穿戴成功！", "A221 equip_fasion"}));
  EXPECT_EQ(doc().integer("跟宠ID"), 取时间戳ID());
  EXPECT_EQ(doc().text("跟宠名字"), "小绯");
  EXPECT_EQ(doc().integer("跟宠模型"), 54001);
}

TEST_F(WearTest, TakingOffOneKind) {
  row("队标", id(0), R"({"5401":"吉祥结"})", "吉祥结");
  row("跟宠", id(0), "{}", "小绯");
  character(id(0), R"("map":1000,"等级":10,"队标模型":55001,"跟宠ID":77,"跟宠名字":"小绯","跟宠模型":54001)");
  EXPECT_FALSE(entered_now());
  EXPECT_EQ(before_entry(take_off(39), 5),
            (std::vector<std::string>{"FFF5 empty 39", "F0ED team_icon_store 0100 5402:吉祥结", "1FE5 卸下成功！",
                                      "A221 unequip_fasion", "F0DD"}));
  EXPECT_TRUE(entered_now());
  EXPECT_EQ(doc().integer("队标模型"), 0);
  // Nothing worn any more: nothing at all, not even the map entry.
  at(2026, 3, 1, 12, 0, 5);
  EXPECT_TRUE(take_off(39).empty());
  EXPECT_FALSE(entered_now());
  EXPECT_EQ(before_entry(take_off(37), 5),
            (std::vector<std::string>{"FFF5 empty 37", "F0ED follow_pet_store 0100 5201:小绯", "1FE5 卸下成功！",
                                      "A221 unequip_fasion", "F0DD"}));
  EXPECT_EQ(doc().integer("跟宠ID"), 0);
  EXPECT_EQ(doc().text("跟宠名字"), "");
  EXPECT_EQ(doc().integer("跟宠模型"), 0);
  settle();
  EXPECT_EQ(stored("队标", id(0)), (std::vector<std::string>{R"({"5401":"吉祥结","5402":"吉祥结"})", ""}));
  EXPECT_EQ(stored("跟宠", id(0)), (std::vector<std::string>{R"({"5201":"小绯"})", ""}));
  // Another position takes nothing off: nothing at all, not even the map entry.
  at(2026, 3, 1, 12, 0, 9);
  EXPECT_TRUE(take_off(40).empty());
  EXPECT_FALSE(entered_now());
}

// A client can wear and take off without end: the map entry that shows the new look comes
// only after a take-off that took something off, and at most once a second.
TEST_F(WearTest, ATakeOffEntersTheMapAgainAtMostOnceASecond) {
  row("时装", id(0), "{}", "千秋梦");
  const std::vector<std::string> taken_off{"FFF5 empty 31", "F0ED fasion_store 0100 4001:千秋梦", "1FE5 卸下成功！",
                                           "A221 unequip_fasion", "F0DD"};
  auto entered = [](const std::vector<std::string>& got) { return std::ranges::count(got, "FFE1") == 1; };
  at(2026, 3, 1, 12, 0, 5);
  std::vector<std::string> got = take_off(31);
  EXPECT_EQ(before_entry(got, 5), taken_off);
  EXPECT_TRUE(entered(got));

  // Worn again and taken off within the same second: taken off, but no entry.
  wear("千秋梦");
  got = take_off(31);
  EXPECT_EQ(got, taken_off);
  EXPECT_EQ(doc().integer("时装"), 0);

  at(2026, 3, 1, 12, 0, 6);
  wear("千秋梦");
  EXPECT_TRUE(entered(take_off(31)));

  // The custom positions with nothing worn and no look to clear: the tip and the action.
  at(2026, 3, 1, 12, 0, 9);
  EXPECT_EQ(take_off(35), (std::vector<std::string>{"1FE5 你卸下了所有时装", "A221 equip_fasion"}));
  EXPECT_FALSE(entered_now());
}

TEST_F(WearTest, TakingOffAnyCustomPositionTakesOffEveryPiece) {
  character(id(0), R"("map":1000,"等级":10,"时装":61001,"zdy时装":"0301")");
  row("自定义时装", id(0), R"({"5001":)" + piece("莹雪翅·粉", 38, 7105) + "}",
      R"({"33":)" + piece("云容丝·红", 33, 7101) + R"(,"34":)" + piece("云容衣·白", 34, 7102) + R"(,"36":)" +
          piece("赤风剑·深蓝", 36, 7104) + "}");
  EXPECT_EQ(before_entry(take_off(36), 8),
            (std::vector<std::string>{"1FE5 你卸下了所有时装", "FFF5 empty 33", "FFF5 empty 34", "FFF5 empty 36",
                                      "F0ED custom_store 0100 5002:云容丝·红", "F0ED custom_store 0100 5003:云容衣·白",
                                      "F0ED custom_store 0100 5004:赤风剑·深蓝", "A221 equip_fasion"}));
  EXPECT_EQ(doc().integer("时装"), 0);
  EXPECT_EQ(doc().text("zdy时装"), "");
  settle();
  EXPECT_EQ(stored("自定义时装", id(0)).at(1), "{}");
  // With nothing worn the tip and the action still come.
  EXPECT_EQ(before_entry(take_off(33), 2), (std::vector<std::string>{"1FE5 你卸下了所有时装", "A221 equip_fasion"}));
}

TEST_F(WearTest, TakingOffPiecesIntoAFullCustomStoreChangesNothing) {
  std::string full = "{";
  for (int p = 5001; p <= 5200; ++p) full += (p == 5001 ? "\"" : ",\"") + std::to_string(p) + "\":" + piece("相思丝·黑", 33, 7106);
  full += "}";
  const std::string worn = R"({"34":)" + piece("云容衣·白", 34, 7102) + "}";
  row("自定义时装", id(0), full, worn);
  EXPECT_TRUE(take_off(34).empty());
  settle();
  EXPECT_EQ(stored("自定义时装", id(0)).at(1), worn);
}

// Seeded random purchases, wears and take-offs of fashions: after each step every item is
// in exactly one place, and the row says what memory says.
TEST_F(WearTest, ItemsAreNeverLostOrDoubled) {
  const std::vector<std::string> names = {"千秋梦", "龙吟水"};
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    clear();
    character(id(0), R"("map":1000,"等级":10,"金元宝":2000000000)");
    std::mt19937 draw(seed);
    int owned = 0;
    for (int step = 0; step < 40; ++step) {
      const int what = static_cast<int>(draw() % 3);
      const std::string& name = names[draw() % names.size()];
      if (what == 0) {
        if (!sent(*client_, "82 26 01 " + text8(name)).empty()) ++owned;
      } else if (what == 1) {
        wear(name);
      } else {
        take_off(31);
      }
      int counted = 0;
      logic([&] {
        fashion::时装类 store;
        store.打开(id(0));
        counted = static_cast<int>(store.取所有().size()) + (store.取穿戴().empty() ? 0 : 1);
      });
      ASSERT_EQ(counted, owned) << "step " << step;
    }
    settle();
    std::string memory;
    std::string worn;
    logic([&] {
      fashion::时装类 store;
      store.打开(id(0));
      memory = store.取所有().dump();
      worn = store.取穿戴();
    });
    EXPECT_EQ(stored("时装", id(0)), (std::vector<std::string>{memory, worn}));
  }
}

// Custom pieces put on (8226 mode 0) and taken off (A21D 33) without end: each reached
// everybody on the map with the wearer's appearance. A neighbour now gets it at most once
// a second, the last one as the wearer looks after the last request.
TEST_F(WearTest, PiecesOnAndOffInABurstReachTheMapOnceASecondEndingWithTheLatestLook) {
  row("自定义时装", id(0), R"({"5001":)" + piece("云容丝·红", 33, 7101) + R"(,"5002":)" + piece("云容衣·白", 34, 7102) + "}",
      "{}");
  character(id(1), R"("map":1000,"等级":10)");
  test_support::ProtocolClient& neighbour = online(id(1));
  logic([&] {
    坐标记录 target;
    客户表().置坐标(connection_of(id(1)), 坐标记录{30, 30, 0, 1000}, target, false);
  });
  const std::string on = "82 26 00 " + text8("云容丝·红|云容衣·白");
  for (int i = 0; i < 999; ++i) {
    ASSERT_TRUE(client_->send_packet_hex(on));
    ASSERT_TRUE(client_->send_packet_hex("A2 1D 00 21"));
  }
  ASSERT_TRUE(client_->send_packet_hex(on));
  replies(*client_, "A2 1D 00 21");
  const net::ConnectionId wearer = connection_of(id(0));
  until_looks_sent(wearer);

  std::vector<字节集> seen;
  for (const 字节集& p : packets_of(neighbour, connection_of(id(1)), [] {})) {
    const std::uint16_t command = net_test::command_code(p);
    if ((command == 0xFFF9 || command == 0xF0DD) && net_test::hex(std::span(p).subspan(12, 4)) == be32(id(0))) {
      seen.push_back(p);
    }
  }
  EXPECT_LE(seen.size(), 30u);
  EXPECT_EQ(doc().text("zdy时装"), "");
  发送缓冲 latest;
  logic([&] { 取加载外观(latest, 取角色(id(0)), 客户表().取坐标(wearer)); });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(net_test::hex(seen.back()), net_test::hex(latest.取内容()));
}

}  // namespace
}  // namespace fashion_test
