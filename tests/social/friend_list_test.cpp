// The friend entry and the packets built from it, byte for byte.
#include "social/friends/friend_list.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "net/bytes_text.h"

namespace {

using net_test::hex;

// Packets carry the server's name from the main configuration, so each test runs with the name S,
// seen as 01 53 in the expected bytes. The former configuration is kept and put back, since it is
// shared by the whole process.
class FriendPackets : public testing::Test {
 protected:
  void SetUp() override {
    old_config_ = core::主配置();
    core::replace_main_config(core::JsonTable::from_text(R"({"gs":{"name":"S"}})"));
  }
  void TearDown() override {
    if (old_config_) core::replace_main_config(*old_config_);
  }
  // The id is chosen to show its form on the wire: 0x1234ABCD travels as the eight characters
  // 1234ABCD, not as four bytes.
  static 好友记录 entry() {
    好友记录 r;
    r.名称 = "ab";
    r.ssid = 9;
    r.fzid = 305;
    r.在线 = 1;
    r.门派 = "m";
    r.帮派 = "g";
    r.id = 0x1234ABCD;
    r.外观 = 6;
    r.等级 = 60;
    r.友好度 = 7;
    return r;
  }
  // The entry with the four values that tell its two forms apart.
  static std::string entry_hex(const char* after_server, const char* field_1b, const char* field_15,
                               const char* field_c2) {
    // The 00 13 counts the 19 fields after it, each a two-byte number, a type byte and a value. A
    // field added to the entry must raise this count.
    return std::string("02 61 62 00 01 01 53 ") + after_server + " 00 13 " +
           "00 1B 03 " + field_1b + " 01 4E 01 00 00 51 04 01 6D 00 15 03 " + field_15 +
           " 01 30 04 00 01 31 04 08 31 32 33 34 41 42 43 44 00 28 07 00 06 03 70 01 03 01 2D 08 00 00 00 00 "
           "00 1F 02 00 3C 00 C2 01 " +
           field_c2 +
           " 01 24 03 00 00 00 06 00 21 04 01 67 0B C4 04 01 53 00 5A 04 00 01 23 03 00 00 00 00 00 24 04 00 "
           "01 2E 01 00 01 22 03 00 00 00 00";
  }
  core::TableSnapshot old_config_;
};

TEST_F(FriendPackets, TheEntryAndItsSingleFriendForm) {
  封包写入类 list;
  封装好友(list, entry());
  // The writer holds the bare entry without a frame, so nothing is cut off. The 友好度 of 7 appears
  // only in the single form below.
  EXPECT_EQ(hex(list.取字节集()), entry_hex("03", "00 01 86 A0", "00 00 00 00", "00"));

  发送缓冲 single;
  单个好友包(entry(), single);
  // Cutting 30 characters drops the ten header bytes, each written as two digits and a blank.
  EXPECT_EQ(hex(single.取内容()).substr(30), "F0 69 00 01 01 31 " + entry_hex("00", "00 00 00 00", "00 00 00 07", "01"));
}

TEST_F(FriendPackets, TheStatusPacket) {
  // Only state 1 is sent as 01; both 0 and 2 become 02. The record itself says online throughout,
  // so the argument decides.
  for (int state : {1, 0, 2}) {
    发送缓冲 buffer;
    更新好友包(buffer, entry(), state);
    EXPECT_EQ(hex(buffer.取内容()).substr(30), std::string("20 6D 02 61 62 01 53 00 0") + (state == 1 ? "1" : "2") + " 01")
        << state;
  }
}

TEST(FriendSects, FullNames) {
  // The values 0 and 6 lie just outside the five sects and give an empty name.
  const std::pair<int, const char*> cases[] = {
      {1, "五龙山云霄洞"}, {2, "终南山玉柱洞"}, {3, "凤凰山斗阙宫"}, {4, "乾元山金光洞"},
      {5, "骷髅山白骨洞"}, {0, ""},             {6, ""},
  };
  for (const auto& [sect, name] : cases) EXPECT_EQ(门派取门派全名(sect), name) << sect;
}

}  // namespace
