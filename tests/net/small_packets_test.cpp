/*
 * Checks the exact bytes that small packet builders append to a 发送缓冲, comparing hex dumps with
 * literal expectations. The packets checked here share a ten-byte header starting 4D 5A and ending
 * in the length of what follows. Tip, panel and mail cases build into fresh buffers; the
 * timestamped tip runs against a fixed clock so its last four bytes can be predicted.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "bytes_text.h"
#include "core/clock.h"
#include "core/time_helpers.h"
#include "net/mail_packet.h"
#include "net/panel_update.h"
#include "net/tips.h"

namespace {

using net_test::hex;

TEST(TextTip, Bytes) {
  struct Case {
    const char* text;
    const char* packet;
  };
  // The inner length counts encoded bytes, not characters: "中" becomes the two GBK bytes D6 D0, so
  // it is 2 and the header length is 2 + 2 + 2 + 2 = 8.
  const Case cases[] = {
      {"abc", "4D 5A 00 00 00 00 00 00 00 09 1F E5 00 03 61 62 63 00 00"},
      {"", "4D 5A 00 00 00 00 00 00 00 06 1F E5 00 00 00 00"},
      {"中", "4D 5A 00 00 00 00 00 00 00 08 1F E5 00 02 D6 D0 00 00"},
      {"#Ra#n", "4D 5A 00 00 00 00 00 00 00 0B 1F E5 00 05 23 52 61 23 6E 00 00"},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    取文本提示(buffer, c.text);
    EXPECT_EQ(hex(buffer.取内容()), c.packet) << c.text;
  }
}

TEST(TextTip, AppendsBehindWhatTheBufferHolds) {
  发送缓冲 buffer;
  取文本提示(buffer, "a");
  取文本提示(buffer, "b");
  EXPECT_EQ(hex(buffer.取内容()),
            "4D 5A 00 00 00 00 00 00 00 07 1F E5 00 01 61 00 00 "
            "4D 5A 00 00 00 00 00 00 00 07 1F E5 00 01 62 00 00");
}

class CombinedTip : public testing::Test {
 protected:
  void SetUp() override {
    // Starting 100 ms into a second leaves room to advance by 800 ms without crossing into the
    // next one.
    core::clock::fix(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)) +
                     std::chrono::milliseconds(100));
  }
  // The clock is shared by the process, so a fixed time left behind would reach later tests.
  void TearDown() override { core::clock::release(); }

  static std::string time_bytes() {
    const auto t = static_cast<std::uint32_t>(取时间戳());
    // Shifting gives big-endian order whatever the host's byte order.
    const std::uint8_t be[] = {static_cast<std::uint8_t>(t >> 24), static_cast<std::uint8_t>(t >> 16),
                               static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)};
    return hex(be);
  }
};

TEST_F(CombinedTip, CarriesTheCurrentTimestamp) {
  发送缓冲 buffer;
  取组合提示(buffer, "ab");
  EXPECT_EQ(hex(buffer.取内容()), "4D 5A 00 00 00 00 00 00 00 0A 50 01 00 02 61 62 " + time_bytes());
}

TEST_F(CombinedTip, SameSecondSameTimeNextSecondNext) {
  发送缓冲 first, second, third;
  取组合提示(first, "x");
  core::clock::advance(std::chrono::milliseconds(800));
  取组合提示(second, "x");
  EXPECT_EQ(hex(first.取内容()), hex(second.取内容()));
  // 100 + 800 + 200 ms is 1100 ms, so this step crosses the second boundary.
  core::clock::advance(std::chrono::milliseconds(200));
  取组合提示(third, "x");
  const auto last = third.取内容().back();
  // The cast back to eight bits keeps the difference 1 even if the last byte wraps from FF to 00.
  EXPECT_EQ(static_cast<std::uint8_t>(last - first.取内容().back()), 1);
}

TEST(PanelUpdate, WritesTheValueInTheTypesWidth) {
  struct Case {
    const char* code;
    std::int32_t value;
    const char* payload;  // empty: nothing appended at all
  };
  // The code's last byte selects the width: 03 writes four bytes, 02 and 07 two, 01 and 06 one. A
  // value too wide keeps its low bytes, so 300 (0x012C) under 013301 ends in 2C.
  const Case cases[] = {
      {"001B03", 5000, "FF F7 00 00 03 E9 00 01 00 1B 03 00 00 13 88"},
      {"013301", 300, "FF F7 00 00 03 E9 00 01 01 33 01 2C"},
      {"013306", 7, "FF F7 00 00 03 E9 00 01 01 33 06 07"},
      {"000502", -1, "FF F7 00 00 03 E9 00 01 00 05 02 FF FF"},
      {"000507", 0x1234, "FF F7 00 00 03 E9 00 01 00 05 07 12 34"},
      {"001B03", -2, "FF F7 00 00 03 E9 00 01 00 1B 03 FF FF FF FE"},
      {"002404", 5, ""},  // the text type has its own packet
      {"002405", 5, ""},
      {"0024", 5, ""},
      {"", 5, ""},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    更新角色面板包_整数型(buffer, 1001, c.code, c.value);
    const auto bytes = buffer.取内容();
    if (std::string_view(c.payload).empty()) {
      EXPECT_EQ(buffer.取长度(), 0) << c.code;
      continue;
    }
    // Stops the test before subspan(10) could reach past a short buffer.
    ASSERT_GE(bytes.size(), 10u) << c.code;
    EXPECT_EQ(hex(bytes.subspan(10)), c.payload) << c.code;
    // Comparing the low length byte alone suffices because these payloads stay below 256 bytes.
    EXPECT_EQ(bytes[9], bytes.size() - 10) << c.code;
  }
}

TEST(MailPacket, Bytes) {
  const auto mail = 配置表::from_text(
      R"({"id":12,"sender":"系统","title":"t","msg":"hi","attachment":"","create_time":"100",)"
      R"("expired_time":200,"status":1})");
  发送缓冲 buffer;
  // Numbers and text convert both ways: the numeric id 12 is written as "12", and the text
  // create_time "100" as 00 00 00 64.
  邮件包_单一_快速_Vey(buffer, mail);
  EXPECT_EQ(hex(buffer.取内容()),
            "4D 5A 00 00 00 00 00 00 00 20 "
            "A0 01 00 01 "
            "02 31 32 00 00 "        // id, read as text
            "04 CF B5 CD B3 "        // sender
            "01 74 "                 // title
            "00 02 68 69 "           // msg
            "00 00 "                 // attachment
            "00 00 00 64 00 00 00 C8 00 01");
}

TEST(MailPacket, MissingFieldsReadAsNotSet) {
  发送缓冲 buffer;
  // Absent texts keep their zero length fields and absent numbers their full width, leaving 0x17 =
  // 23 bytes after the header.
  邮件包_单一_快速_Vey(buffer, 配置表());
  EXPECT_EQ(hex(buffer.取内容()),
            "4D 5A 00 00 00 00 00 00 00 17 A0 01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

}  // namespace
