// The workshop's reply packets 23 A9 and A0 E7, byte for byte.
#include "items/workshop_packets.h"

#include <gtest/gtest.h>

#include "net/bytes_text.h"

namespace {

using net_test::hex;

// The length before the command counts everything from the command on: for "DeadRemindDlg" 2 + 2 +
// 1 + 13 = 18, hex 12. Text goes out in GBK behind a one-byte length, so 界 takes two bytes.
TEST(WindowPacket, Bytes) {
  struct Case {
    const char* what;
    const char* text;
    // Sent as two bytes, high byte first: 20010 becomes 4E 2A. Zero is replaced by 50, hex 32.
    std::int32_t code;
    const char* packet;
  };
  const Case cases[] = {
      {"a client dialog by name", "DeadRemindDlg", 97,
       "4D 5A 00 00 00 00 00 00 00 12 23 A9 00 61 0D 44 65 61 64 52 65 6D 69 6E 64 44 6C 67"},
      {"code 0 goes out as 50", "123", 0, "4D 5A 00 00 00 00 00 00 00 08 23 A9 00 32 03 31 32 33"},
      {"a code above 255, a GBK text", "界", 20010, "4D 5A 00 00 00 00 00 00 00 07 23 A9 4E 2A 02 BD E7"},
      {"an empty text", "", 20031, "4D 5A 00 00 00 00 00 00 00 05 23 A9 4E 3F 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    发送缓冲 batch;
    batch.追加(std::vector<std::uint8_t>{0xAA});  // appended behind what the batch holds
    取刷新打造(batch, c.text, c.code);
    EXPECT_EQ(hex(batch.取内容()), std::string("AA ") + c.packet);
  }
}

// The outcome is a single byte, 01 or 00, ahead of the effect name with its one-byte length. For
// "equip_split" the packet length is 2 + 1 + 1 + 11 = 15, hex 0F.
TEST(ResultEffect, Bytes) {
  const struct {
    const char* what;
    bool success;
    const char* effect;
    const char* packet;
  } cases[] = {
      {"a split", true, "equip_split",
       "4D 5A 00 00 00 00 00 00 00 0F A0 E7 01 0B 65 71 75 69 70 5F 73 70 6C 69 74"},
      {"a failure", false, "suit_refin", "4D 5A 00 00 00 00 00 00 00 0E A0 E7 00 0A 73 75 69 74 5F 72 65 66 69 6E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    发送缓冲 batch;
    batch.追加(std::vector<std::uint8_t>{0xAA});
    组打造特效(batch, c.success, c.effect);
    EXPECT_EQ(hex(batch.取内容()), std::string("AA ") + c.packet);
  }
}

}  // namespace
