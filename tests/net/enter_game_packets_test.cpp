// The packets of entering the game, byte for byte.
#include "net/enter_game_packets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bytes_text.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/time_helpers.h"
#include "net/hex_bytes.h"
#include "packet_fields.h"

namespace {

using net_test::be32;
using net_test::hex;

// Fixture for builders whose packets carry a time. The clock stands still for each test, so one
// timestamp, now_, serves for every expected byte string. Clock and main config are process-wide,
// so TearDown puts both back before another test runs.
class EnterGamePackets : public testing::Test {
 protected:
  void SetUp() override {
    core::clock::fix(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
    // Read only after the clock is fixed: the builders run later and must see this same second.
    now_ = 取时间戳();
  }
  void TearDown() override {
    core::clock::release();
    // The server packet test installs a config of its own; an empty table keeps it from reaching
    // later tests.
    core::replace_main_config(core::JsonTable());
  }

  // Runs the builder on a fresh buffer and returns all it wrote as spaced hex text, so a stray
  // extra byte fails the comparison as surely as a wrong one.
  template <class Build>
  static std::string built(Build build) {
    发送缓冲 buffer;
    build(buffer);
    return hex(buffer.取内容());
  }

  std::int32_t now_ = 0;
};

// Every literal is sent as it stands, so its length field must match what follows it.
TEST(EnterGameLiterals, FrameLengthMatchesPayload) {
  for (std::string_view literal :
       {进入游戏包::服务器校验, 进入游戏包::D111, 进入游戏包::窗口39, 进入游戏包::增益头, 进入游戏包::窗口20010,
        进入游戏包::拜师任务, 进入游戏包::掩码实名, 进入游戏包::地府历练完成, 进入游戏包::界面, 进入游戏包::非会员,
        进入游戏包::玫瑰花撒花}) {
    const 字节集 bytes = 十六进制到字节集(literal);
    // Ten header bytes and a two-byte command are the least a packet can have. The assertion also
    // stops the test before the indexing below could run past a short literal.
    ASSERT_GE(bytes.size(), 12u) << literal;
    EXPECT_EQ(bytes[0], 0x4D);
    EXPECT_EQ(bytes[1], 0x5A);
    // The length is big-endian and leaves out the ten header bytes: 00 0D in bytes 8 and 9 means
    // 23 bytes in all.
    EXPECT_EQ(bytes[8] * 256u + bytes[9], bytes.size() - 10) << literal;
  }
}

// The two packets differ only in their command. Byte order is mixed: the time is big-endian, while
// school 3 goes out little-endian as 03 00 00 00.
TEST_F(EnterGamePackets, SchoolPacketsCarryTimeAndSchool) {
  配置表 document;
  document.set_int("门派", 3);
  EXPECT_EQ(built([&](发送缓冲& b) { 取门派包一(b, document); }),
            "4D 5A 00 00 00 00 00 00 00 0A D3 74 " + be32(now_) + " 03 00 00 00");
  EXPECT_EQ(built([&](发送缓冲& b) { 取门派包二(b, document); }),
            "4D 5A 00 00 00 00 00 00 00 0A 52 91 " + be32(now_) + " 03 00 00 00");
}

TEST_F(EnterGamePackets, AvatarUpdateIsOnePortraitField) {
  EXPECT_EQ(built([](发送缓冲& b) { 更新人物小头像(b, 0x01020304, 0x1234); }),
            "4D 5A 00 00 00 00 00 00 00 0D FF F7 01 02 03 04 00 01 00 56 07 12 34");
}

TEST_F(EnterGamePackets, ServerPacketNamesServerAndLine) {
  // Must be in place before the packet is built. The name appears twice, each time behind a length
  // byte: 01 4E for "N", then 04 4E 31 CF DF for the line name made from it.
  core::replace_main_config(core::JsonTable::from_text(R"({"aaa":{"name":"N"}})"));
  EXPECT_EQ(built([](发送缓冲& b) { 取服务包(b); }), "4D 5A 00 00 00 00 00 00 00 18 10 E1 01 01 4E 04 4E 31 CF DF " +
                                                          be32(now_) + " 3C 00 01 18 " + be32(now_) + " 00 00");
}

TEST_F(EnterGamePackets, FixedLayouts) {
  struct Case {
    const char* name;
    // Both sides are computed at run time, so the case owns its strings; pointers into those
    // temporaries would dangle.
    std::string packet;
    std::string expected;
  };
  // The treasure house sum is widened to 64 bits first: about 1.7 billion plus 999999999 exceeds
  // 2147483647, the most an int32 holds. The web page's length byte 1A fixes the address at 26
  // bytes.
  const Case cases[] = {
      {"welfare", built([](发送缓冲& b) { 取福利包(b, 7, 1); }),
       "4D 5A 00 00 00 00 00 00 00 36 C0 07 00 00 00 00 "
       "00 00 00 00 00 00 FF FF FF 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF 01 FF FF 00 FF FF "
       "FF FF FF FF 00 00 00 01 FF FF FF FF"},
      {"real name", built([](发送缓冲& b) { 取实名包(b, 7); }),
       "4D 5A 00 00 00 00 00 00 00 2B D0 A9 01 01 08 CE D2 B0 AE D0 E6 BA A3 12 " + net_test::repeat("30 ", 18) +
           "0A " + net_test::repeat("30 ", 9) + "30"},
      {"window flags", built([](发送缓冲& b) { 取界面包(b, 99); }), std::string(进入游戏包::界面)},
      {"treasure house", built([](发送缓冲& b) { 角色_取珍宝包(b); }),
       "4D 5A 00 00 00 00 00 00 00 0C 81 1F 01 00 07 00 00 00 " + be32(std::int64_t{now_} + 999999999)},
      {"banner", built([](发送缓冲& b) { 横幅包("ab", 8, b); }),
       "4D 5A 00 00 00 00 00 00 00 15 B0 75 03 08 BD E1 BB E9 CA A2 B5 E4 02 61 62 00 00 00 08 00 01"},
      {"rose shower", built([](发送缓冲& b) { 玫瑰花撒花包(5, b); }), std::string(进入游戏包::玫瑰花撒花)},
      {"rose border on", built([](发送缓冲& b) { 玫瑰花边框包(true, b); }),
       "4D 5A 00 00 00 00 00 00 00 04 B0 6F 01 01"},
      {"rose border off", built([](发送缓冲& b) { 玫瑰花边框包(false, b); }),
       "4D 5A 00 00 00 00 00 00 00 04 B0 6F 00 00"},
      {"web page", built([](发送缓冲& b) { 取网页包(b); }),
       "4D 5A 00 00 00 00 00 00 00 24 80 57 00 1A " + hex(std::span(reinterpret_cast<const std::uint8_t*>(网页地址.data()),
                                                                    网页地址.size())) +
           " 07 01 00 1F 21 8A"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.packet, c.expected) << c.name;
}

TEST_F(EnterGamePackets, ClientSwitchesAreAppendedAndTheBufferKept) {
  发送缓冲 buffer;
  // Something already in the buffer shows that the call appends its frame behind earlier content
  // instead of clearing it.
  buffer.追加(十六进制到字节集(进入游戏包::D111));
  取5201包并发送(0, buffer);
  EXPECT_EQ(hex(buffer.取内容()), std::string(进入游戏包::D111) +
                                      " 4D 5A 00 00 00 00 00 00 00 1D 52 01 01 00 00 00 01 00 00 00 01 01 00 21 01 00 "
                                      "21 00 21 77 35 94 00 77 35 94 00 00 00");
}

TEST_F(EnterGamePackets, MembershipRunsUntilItsExpirySecond) {
  const std::string member = "D0 09 02 " + be32(now_) + " 00 00 00 00 01 00";
  const std::string later = "D0 09 02 " + be32(now_ + 86400) + " 00 00 00 00 01 00";
  // Ten header bytes at three characters each, "4D " and so on, make 30; what remains is the
  // payload alone.
  const std::string zero = std::string(进入游戏包::非会员).substr(30);
  const struct {
    std::int32_t expiry;
    // The expiry second itself still counts as membership; one second later the packet is the
    // non-member literal, as it is for expiry 0.
    std::string payload;
  } cases[] = {{now_ + 86400, later}, {now_, member}, {now_ - 1, zero}, {0, zero}};
  for (const auto& c : cases) {
    EXPECT_EQ(built([&](发送缓冲& b) { 取会员包(b, c.expiry, 2, 1); }), "4D 5A 00 00 00 00 00 00 00 0D " + c.payload)
        << c.expiry - now_;
  }
}

TEST_F(EnterGamePackets, NascentSoulFieldsAreOneByteEachAlsoFromTen) {
  // 12 and 10 must become the single bytes 0C and 0A. Written as decimal digits they would take
  // two bytes and break the fixed payload length of 0x10.
  const struct {
    std::int32_t state, type;
    const char* fields;
  } cases[] = {
      {3, 0, "01 54 01 03 01 55 01 00"},
      {9, 9, "01 54 01 09 01 55 01 09"},
      {12, 10, "01 54 01 0C 01 55 01 0A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(built([&](发送缓冲& b) { 取元婴状态包(b, c.state, c.type); }),
              std::string("4D 5A 00 00 00 00 00 00 00 10 FF F7 00 00 00 00 00 02 ") + c.fields)
        << c.state << "/" << c.type;
  }
}

TEST(EnterGameTexts, RichPlayerBanner) {
  EXPECT_EQ(土豪上线文本(5000, "甲"), "欢迎累计充值#Y5000#n元的大哥#Y甲#n进入游戏！#21");
}

}  // namespace
