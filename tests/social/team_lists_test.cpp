#include "social/teams/team_lists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/clock.h"
#include "core/time_helpers.h"
#include "net/bytes_text.h"
#include "net/client_fixture.h"
#include "net/packet_reader.h"

namespace {

using net_test::hex;

// The card time of a member without a card: the last nine digits of now, plus 66666.
std::string no_card_time() {
  const auto t = static_cast<std::uint32_t>(取时间戳() % 1000000000 + 66666);
  const std::uint8_t b[] = {static_cast<std::uint8_t>(t >> 24), static_cast<std::uint8_t>(t >> 16),
                            static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)};
  return hex(b);
}

class TeamEntries : public testing::Test {
 protected:
  void SetUp() override { core::clock::fix(std::chrono::system_clock::time_point{std::chrono::seconds{1'712'345'678}}); }
  void TearDown() override { core::clock::release(); }
};

// In the 元婴 form (2), a sect outside 1-5, no card, away.
const char* const k元婴 = R"({"ID":16909060,"元婴状态":2,"元婴等级":55,"等级":90,"套装":777,"武器":88,"头像":6001,
  "名字":"甲","性别":1,"门派":9,"帮派名称":"青","元婴类型":3,"x":100,"y":200,"map":5000,"底座":12})";
const char* const k元婴开头 =
    "01 02 03 04 "                                     // id
    "08 30 31 30 32 30 33 30 34 "                      // "01020304"
    "00 00 00 00 00 00 1B 61 "                         // no suit, no weapon, look 7009
    "00 0A "                                           // ten fields
    "00 1F 02 00 37 "                                  // level: 元婴等级 55
    "00 01 04 02 BC D7 "                               // 甲
    "00 1D 01 01 00 2C 02 00 09 00 56 07 17 71 "       // sex 1, sect 9, portrait 6001
    "00 4B 03 00 00 00 00 "                            //
    "00 51 04 0C CE E5 C1 FA C9 BD D4 C6 CF F6 B6 B4 "  // 五龙山云霄洞
    "00 29 07 00 01 00 21 04 02 C7 E0 01 55 01 03";    // gang 青, 元婴类型 3

// Plain looks, sect 2, the card 飞天, present.
const char* const k常规 = R"({"ID":16909061,"等级":90,"套装":777,"武器":88,"头像":6001,"名字":"乙","性别":0,
  "门派":2,"x":1,"y":2,"map":5000,"变身卡名字":"飞天","变身卡时间戳":305419896})";
const char* const k常规开头 =
    "01 02 03 05 08 30 31 30 32 30 33 30 35 "
    "00 00 03 09 00 58 17 71 "                         // suit 777, weapon 88, portrait 6001
    "00 0A 00 1F 02 00 5A "                            // level 90
    "00 01 04 02 D2 D2 "                               // 乙
    "00 1D 01 00 00 2C 02 00 02 00 56 07 17 71 00 4B 03 00 00 00 00 "
    "00 51 04 0C D6 D5 C4 CF C9 BD D3 F1 D6 F9 B6 B4 "  // 终南山玉柱洞
    "00 29 07 00 01 00 21 04 00 01 55 01 00";          // no gang

TEST_F(TeamEntries, GoldenEntriesOfBothLists) {
  struct Case {
    const char* what;
    const char* document;
    bool with_position;
    std::int32_t away;
    std::string expected;
  };
  const std::string card = "06 B3 AC BC B6 BF A8 " + no_card_time();  // 超级卡
  const Case cases[] = {
      {"元婴 form, present list", k元婴, false, 0, std::string(k元婴开头) + " " + card + " 00 00 00 00 00 00 00 00 00"},
      {"元婴 form, full list, away", k元婴, true, 1,
       std::string(k元婴开头) + " 00 64 00 C8 00 00 13 88 02 " + card + " 00 00 01 00 00 00 00 00 00 00 0C"},
      {"plain, present list", k常规, false, 0,
       std::string(k常规开头) + " 04 B7 C9 CC EC 12 34 56 78 00 00 00 00 00 00 00 00 00"},
      {"plain, full list, present", k常规, true, 0,
       std::string(k常规开头) + " 00 01 00 02 00 00 13 88 01 04 B7 C9 CC EC 12 34 56 78 00 00 01 00 00 00 00 00 00 00 00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(hex(取队员包(角色文档::from_text(k.document), k.with_position, k.away)), k.expected);
  }
}

TEST_F(TeamEntries, TheFirstFormShowsLook7008AndAnyFormTheLevelOf元婴) {
  struct Case {
    std::int32_t form;
    const char* looks;  // suit, weapon, portrait
    const char* level;
  };
  const Case cases[] = {{1, "00 00 00 00 00 00 1B 60", "00 37"},
                        {3, "00 00 03 09 00 58 17 71", "00 37"},
                        {0, "00 00 03 09 00 58 17 71", "00 5A"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.form);
    角色文档 d = 角色文档::from_text(k元婴);
    d.set_int("元婴状态", k.form);
    const std::string entry = hex(取队员包(d, false, 0));
    EXPECT_EQ(entry.substr(39, 23), k.looks);
    EXPECT_EQ(entry.substr(78, 5), k.level);
  }
}

TEST_F(TeamEntries, AListPacketCountsItsEntries) {
  const 字节集 entries = 十六进制到字节集("AA BB CC");
  EXPECT_EQ(hex(组队伍包("1019", 2, entries)), "4D 5A 00 00 00 00 00 00 00 07 10 19 00 02 AA BB CC");
  EXPECT_EQ(hex(组队伍包("1017", 0, {})), "4D 5A 00 00 00 00 00 00 00 04 10 17 00 00");
}

// The flight look of members, on the team table of the test thread.
class FlightLook : public net_test::ClientTableTest {};

TEST_F(FlightLook, PassengersAreThePresentMembersOnALargeVehicle) {
  std::int32_t number = 0;
  ASSERT_TRUE(队伍表().创建队伍(1, 100, number));
  ASSERT_TRUE(队伍表().增加队员(number, 2, 200));
  ASSERT_TRUE(队伍表().增加队员(number, 3, 300));
  队伍表().暂离队伍(2);
  const 角色文档 member = 角色文档::from_text(R"({"ID":300,"名字":"丙","等级":40,"头像":6002})");
  struct Case {
    std::int32_t vehicle;
    const char* tail;  // flying, vehicle, passengers
  };
  const Case cases[] = {
      {3, "01 03 00 02 00 00 00 64 00 00 01 2C"},  // the leader and the member itself, 200 is away
      {5, "01 05 00 02 00 00 00 64 00 00 01 2C"},
      {2, "01 02 00 00 00 00 01 2C"},              // count 0, then the member's id
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.vehicle);
    角色文档 leader = 角色文档::from_text(R"({"ID":100,"起飞":1})");
    leader.set_int("载具", k.vehicle);
    发送缓冲 batch;
    取更新队员飞行外观(batch, member, leader, 3);
    const std::string packet = hex(batch.取内容());
    EXPECT_EQ(packet.substr(30, 5), "F0 DD");
    EXPECT_TRUE(packet.ends_with(k.tail)) << packet;
    // The effect block (1, no effect, four zero words) is followed by 0 where a look
    // update carries the portrait (6002), then the empty custom costume, team icon 0 and
    // two zero words: 35 zero bytes in all before the flight bytes.
    std::string zeros;
    for (int i = 0; i < 35; ++i) zeros += " 00";
    const std::string before_tail = packet.substr(0, packet.size() - std::string(k.tail).size() - 1);
    EXPECT_TRUE(before_tail.ends_with("00 01" + zeros)) << before_tail;
  }
}

}  // namespace
