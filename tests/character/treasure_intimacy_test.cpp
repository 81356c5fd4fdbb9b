// Feeding intimacy pills to the worn magic treasure over a character in the game.
#include "character/treasure_intimacy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grant_fixture.h"
#include "items/item_packet.h"
#include "net/bytes_text.h"
#include "net/packet_writer.h"

namespace {

// One bag slot with the item under "0". Member 63 holds the intimacy, which the tests read back as
// //9.0.63.
std::string treasure(int intimacy) {
  return R"({"0":{"1":"镇岳印","31":10,"63":)" + std::to_string(intimacy) + R"(,"203":1,"207":500,"270":0}})";
}
// Member 203 holds the number of pills in the stack and is what feeding lowers. Member 270 tells
// bound pills from unbound ones.
std::string pills(int count, int bound) {
  return R"({"0":{"1":"法宝亲密丹","31":1,"203":)" + std::to_string(count) + R"(,"207":500,"270":)" +
         std::to_string(bound) + "}}";
}

class FeedTreasure : public character_test::GrantTest {
 protected:
  // The request is two short integers, first the slot of the treasure and then the number of
  // pills; where the pills lie is not part of it.
  std::vector<字节集> feed(test_support::ProtocolClient& client, net::ConnectionId c, int slot, int count) {
    return packets_of(client, c, [&] {
      封包写入类 w;
      w.写短整数(slot, true);
      w.写短整数(count, true);
      封包读取类 r(w.取字节集());
      法宝_喂养亲密(c, r);
    });
  }
};

TEST_F(FeedTreasure, PillsRaiseIntimacyToTheCapAndTheStrengthFollows) {
  // A pill gives 1000 points, up to 5,000,000 in all. The strength is 10 plus a bonus of intimacy
  // / 50,000, but at least 1: 3000 would give 0.06 and so counts as 1, 75,000 gives 1.5, and
  // 5,000,000 gives 100. At the cap the tip still names the full 1000, though just 500 were added.
  const struct {
    const char* what;
    int intimacy;
    int pills;
    int bound;
    int fed;
    int intimacy_after;
    double strength;
    int pills_left;
    const char* tip;
  } cases[] = {
      {"three pills at 0: bonus at least 1", 0, 5, 0, 3, 3000, 11, 2, "5001 你的#R镇岳印#n增加了#R3000#n点亲密!"},
      {"one pill past the cap", 4'999'500, 1, 0, 1, 5'000'000, 110, 0, "5001 你的#R镇岳印#n增加了#R1000#n点亲密!"},
      {"bound pills count too", 99'000, 4, 1, 1, 100'000, 12, 3, "5001 你的#R镇岳印#n增加了#R1000#n点亲密!"},
      {"a fractional bonus", 74'000, 1, 0, 1, 75'000, 11.5, 0, "5001 你的#R镇岳印#n增加了#R1000#n点亲密!"},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    character(id(0), R"("出法宝":10)");
    // The treasure is worn in slot 9 and the pills lie in slot 41. Both are restored for each
    // case, as feeding changes them.
    cache(id(0), "背包", R"({"9":)" + treasure(k.intimacy) + R"(,"41":)" + pills(k.pills, k.bound) + "}");
    const auto packets = feed(client, c, 9, k.fed);
    // The pills' slot, the treasure's slot, the tip.
    EXPECT_EQ(described(packets), (std::vector<std::string>{"FFF5", "FFF5", k.tip})) << k.what;
    const 配置表 bag = cached(id(0), "背包");
    // The check above does not end the test, so the size is tested again before packets[1] is
    // used.
    if (packets.size() == 3) {
      发送缓冲 treasure_slot;
      // Builds the expected packet from the bag as stored, which proves that the client was shown
      // the new state and not the one before feeding.
      快速_道具包_单(treasure_slot, 9, bag.object("9"));
      EXPECT_EQ(net_test::hex(packets[1]), net_test::hex(treasure_slot.取内容())) << k.what;
    }
    EXPECT_EQ(bag.integer("//9.0.63"), k.intimacy_after) << k.what;
    EXPECT_EQ(bag.integer("//41.0.203"), k.pills_left) << k.what;
    EXPECT_DOUBLE_EQ(cached(id(0), "角色").number("出法宝"), k.strength) << k.what;
  }
}

// A refused request must leave no trace: no packet, the same bag and the same strength. With 2
// pills and 3 asked for, none are eaten. The count 0xFFFF is read as a signed short, hence -1.
TEST_F(FeedTreasure, RequestsThatCannotBeServedAreDroppedSilently) {
  const struct {
    const char* what;
    std::string bag;
    int slot;
    int count;
  } cases[] = {
      {"slot 8", R"({"9":)" + treasure(0) + R"(,"41":)" + pills(5, 0) + "}", 8, 1},
      {"no treasure worn", R"({"41":)" + pills(5, 0) + "}", 9, 1},
      {"too few pills", R"({"9":)" + treasure(0) + R"(,"41":)" + pills(2, 0) + "}", 9, 3},
      {"no pills asked for", R"({"9":)" + treasure(0) + R"(,"41":)" + pills(5, 0) + "}", 9, 0},
      {"a negative count", R"({"9":)" + treasure(0) + R"(,"41":)" + pills(5, 0) + "}", 9, 0xFFFF},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    character(id(0), R"("出法宝":10)");
    cache(id(0), "背包", k.bag);
    EXPECT_TRUE(feed(client, c, k.slot, k.count).empty()) << k.what;
    // The expected text is parsed and dumped as well, so that both sides have the same formatting.
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(k.bag).dump()) << k.what;
    EXPECT_EQ(cached(id(0), "角色").number("出法宝"), 10) << k.what;
  }
}

}  // namespace
