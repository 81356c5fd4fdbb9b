// The bag as the client receives it: the whole list at entering and after a reset of
// the bag, against the real Memcached and a real client.
#include <gtest/gtest.h>

#include <string>

#include "item_fixture.h"
#include "items/item_packet.h"

namespace {

using namespace items_test;

// Each test gives a player a bag as raw document text, triggers the code under test through logic,
// then compares the bytes that player's client received.
class BagPackets : public ItemTest {
 protected:
  static void send_bag(const Player& p) { logic([&] { 初始化背包(p.connection, p.id); }); }
};

// One item as the bag stores it; the next constant is what must follow its slot byte in a packet.
constexpr const char* kA = R"({"0":{"1":"A"}})";
constexpr const char* kABody = "00 01 00 01 00 01 00 01 04 01 41";

// After FF F5 come a 16-bit count and, per item, a slot byte and its body: slots 1, 41 and 201
// give count 2, then 01 and 29 (41), with 201 left out.
TEST_F(BagPackets, BagListHoldsTheSlotsUpTo166InDocumentOrder) {
  const struct {
    const char* what;
    std::string bag;
    std::string payload;  // "" : nothing is sent
  } cases[] = {
      {"worn and bag slots, not warehouse", std::string(R"({"1":)") + kA + R"(,"41":)" + kA + R"(,"201":)" + kA + "}",
       std::string("FF F5 00 02 01 ") + kABody + " 29 " + kABody},
      {"document order, 166 in, 167 and the card bag out",
       std::string(R"({"166":)") + kA + R"(,"2002":)" + kA + R"(,"167":)" + kA + R"(,"41":)" + kA + "}",
       std::string("FF F5 00 02 A6 ") + kABody + " 29 " + kABody},
      {"a key that is no slot is left out", std::string(R"({"abc":)") + kA + R"(,"0":)" + kA + R"(,"41":)" + kA + "}",
       std::string("FF F5 00 01 29 ") + kABody},
      {"an empty bag still gets its list", "{}", "FF F5 00 00"},
      {"a bag that cannot be opened gets nothing", "oops", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new player per case, so no packet of an earlier case is counted here.
    const Player p = player(n++, c.bag);
    send_bag(p);
    const auto packets = received(p);
    if (c.payload.empty()) {
      EXPECT_TRUE(packets.empty());
      continue;
    }
    ASSERT_EQ(packets.size(), 1u);
    // The first 10 bytes are the frame header; the expected text starts at the command.
    EXPECT_EQ(hex(std::span(packets[0]).subspan(10)), c.payload);
  }
}

TEST_F(BagPackets, EmptyingTheBagClearsEachSlotThenSaysSo) {
  const Player p = player(0, std::string(R"({"30":)") + kA + R"(,"41":)" + kA + R"(,"165":)" + kA + R"(,"201":)" +
                                 kA + "}");
  logic([&] {
    背包类 bag;
    // A failed ASSERT leaves only this lambda; the count below then fails the test.
    ASSERT_TRUE(bag.打开背包(p.id));
    bag.清空(p.connection);
  });
  const auto packets = received(p);
  // Slots 41 to 165 give 125 packets, held or not, and the closing tip makes 126; slots 30 and 201
  // get none.
  ASSERT_EQ(packets.size(), 126u);
  for (int slot = 41; slot <= 165; ++slot) {
    const std::uint8_t payload[] = {0xFF, 0xF5, 0x00, 0x01, static_cast<std::uint8_t>(slot), 0x00, 0x00};
    EXPECT_EQ(hex(std::span(packets[slot - 41]).subspan(10)), hex(payload)) << slot;
  }
  EXPECT_EQ(tip_text(packets.back()), "背包已清理!");
}

}  // namespace
