// The appearance, state, follow-pet and vanish packets, byte by byte.
#include "character/appearance.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "character/task_store.h"
#include "core/clock.h"
#include "server/startup.h"
#include "net/bytes_text.h"
#include "net/packet_fields.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "service_fixture.h"
#include "support/client_table_reset.h"
#include "support/local_time.h"

namespace {

using net_test::hex;

// Gives the whole framed packet as hex, ten-byte header included, so a comparison also pins the
// length in the header. Leaving team out passes null, which stands for a character without a team.
std::string packet_of(const 角色文档& d, const 飞行队伍* team = nullptr) {
  发送缓冲 buffer;
  取加载外观(buffer, d, team);
  return hex(buffer.取内容());
}

// Fields 1-34 of an appearance packet by number (texts as their GBK bytes' hex), and the
// bytes from the effect block (field 35) to the end as hex.
using Appearance = net_test::PacketFields;

// The walk starts at byte 10, just behind the frame header, so field 1 is the packet code FF F9
// and field 2 the ID. Widths must add up exactly: one wrong width shifts the fields after it and
// the start of the tail.
Appearance read_appearance(std::span<const std::uint8_t> framed) {
  // Width of each numbered field; 0 for a text behind a one-byte length, -2 behind two.
  return net_test::read_fields(
      framed, 10,
      {{1, 2},  {2, 4},  {3, 2},  {4, 2},  {5, 2},  {6, 4},  {7, 4},  {8, 2},  {9, 4},  {10, 4}, {11, 4}, {12, 0},
       {13, 2}, {14, 0}, {15, 0}, {16, 0}, {17, 4}, {18, 4}, {19, 4}, {20, 4}, {21, 4}, {22, 4}, {23, 4}, {24, 4},
       {25, 4}, {26, 4}, {27, -2}, {28, 2}, {29, 2}, {30, 4}, {31, 4}, {32, 2}, {33, 1}, {34, 1}});
}

// Runs a JSON text through the packet writer and decodes the result again, so a case can give a
// few document fields and look at a few packet fields. Keys the text leaves out take the writer's
// own defaults.
Appearance appearance_of(const char* json, const 飞行队伍* team = nullptr) {
  发送缓冲 buffer;
  取加载外观(buffer, core::JsonTable::from_text(json), team);
  return read_appearance(buffer.取内容());
}

// Timestamp 946684800.
constexpr std::int32_t kNow = 946684800;

// Holds the two things outside the document that the packet depends on: the current time, which
// decides membership, and the client table, which the escort costume consults.
class AppearancePacket : public testing::Test {
 protected:
  // The fixed time has to be the same instant as kNow. 946684800 is midnight UTC, which is eight
  // in the morning at UTC+8; moving one without the other breaks the two membership cases at the
  // edge.
  void SetUp() override {
    core::clock::fix(test_support::local_time(2000, 1, 1, 8, 0, 0));
    test_support::fresh_client_table();
  }
  // The fixed clock is global, so it is let go here, or tests that run later in the same process
  // would still see the frozen time.
  void TearDown() override { core::clock::release(); }
};

// One document with most fields set pins order, widths and length together. The last header byte,
// AB, is 171: the number of bytes behind the ten-byte header, packet code included. Adding or
// widening a field therefore changes the header as well as the body.
TEST_F(AppearancePacket, SampleCharacterByteForByte) {
  const 角色文档 d = core::JsonTable::from_text(
      R"({"ID":100001,"x":120,"y":85,"z":3,"头像":6001,"武器":9,"时装":5,"名字":"李白","等级":47,)"
      R"("称谓":"侠客","门派":2,"帮派":"青云","套装":11,"底座":12,"坐骑":31001,"性别":1,"移速":3,)"
      R"("队标模型":4,"起飞":2})");
  // Text lengths count GBK bytes, not characters: two characters give 04 and the six of the
  // school's home give 0C. The ID goes out twice, once as four bytes and once as text: 100001 is
  // 186A1 in hexadecimal, padded to eight digits behind a two-byte length.
  const std::string expected =
      "4D 5A 00 00 00 00 00 00 00 AB "
      "FF F9 "
      "00 01 86 A1 "                          // ID
      "00 78 00 55 00 03 "                    // x, y, facing
      "00 00 17 71 "                          // portrait
      "00 00 00 00 "                          // weapon hidden under the fashion
      "00 01 00 00 00 00 00 00 00 00 00 00 00 00 "
      "04 C0 EE B0 D7 "                       // 李白
      "00 2F "                                // level 47
      "04 CF C0 BF CD "                       // 侠客
      "0C D6 D5 C4 CF C9 BD D3 F1 D6 F9 B6 B4 "  // 终南山玉柱洞
      "04 C7 E0 D4 C6 "                       // 青云
      "00 00 00 00 "
      "00 00 00 05 "                          // fashion
      "00 00 17 71 00 00 00 0B 00 00 00 0C 00 00 00 00 "  // portrait, suit, base
      "00 00 79 19 "                          // mount 31001
      "00 00 00 00 00 00 00 00 "
      "00 0B BF F0 "                          // posture 770032
      "00 08 30 30 30 31 38 36 41 31 "        // "000186A1"
      "00 00 00 03 "                          // no membership, speed 3
      "00 00 00 00 00 00 00 00 00 00 00 00 "  // ..., infant state, infant type twice
      "00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // no effect
      "00 00 17 71 00 00 04 "                 // portrait, no costume text, team icon 4
      "00 00 00 00 00 00 00 00 "
      "00 00 00 00";                          // 起飞 2: no flight block, closing 0
  EXPECT_EQ(packet_of(d), expected);
}

// Each case lists just the fields it is about, keyed by the numbers read_appearance assigns, and
// leaves the others unchecked.
TEST_F(AppearancePacket, DocumentFieldsChooseWhatIsShown) {
  // The document is an owned string because the membership cases are put together at run time from
  // kNow; a bare pointer into such a temporary would dangle once the table is built.
  struct Case {
    const char* label;
    std::string document;
    std::map<int, std::int64_t> fields;
  };
  // Membership has to end strictly after now: an end at kNow shows 0, one second later shows 1. An
  // infant state of 1 swaps level 90 for the infant level 30 in field 13, while the infant level
  // alone leaves 90 there. Hiding the mount clears the posture in field 26 along with the mount in
  // field 23.
  const Case cases[] = {
      {"fashion covers the weapon", R"({"时装":5,"武器":9})", {{7, 0}, {18, 5}}},
      {"no fashion shows the weapon", R"({"武器":9})", {{7, 9}, {18, 0}}},
      {"deer mount, school 2, male", R"({"坐骑":31001,"门派":2,"性别":1})", {{23, 31001}, {26, 770032}}},
      {"hidden mount", R"({"坐骑":31001,"坐骑隐藏":1,"门派":2,"性别":1})", {{23, 0}, {26, 0}}},
      {"mount without a posture", R"({"坐骑":99999})", {{23, 99999}, {26, 0}}},
      {"infant form shows its level", R"({"等级":90,"元婴等级":30,"元婴状态":1,"元婴类型":2})",
       {{13, 30}, {32, 1}, {33, 2}, {34, 2}}},
      {"normal form shows the level", R"({"等级":90,"元婴等级":30})", {{13, 90}}},
      {"membership ending now is over", "{\"会员\":" + std::to_string(kNow) + "}", {{28, 0}}},
      {"membership a second longer", "{\"会员\":" + std::to_string(kNow + 1) + "}", {{28, 1}}},
  };
  for (const auto& c : cases) {
    const Appearance a = appearance_of(c.document.c_str());
    for (auto [field, value] : c.fields) EXPECT_EQ(a.number.at(field), value) << c.label << ", field " << field;
  }
}

TEST_F(AppearancePacket, UnknownSchoolShowsTheFirstHome) {
  // School 9 lies outside 1 to 5 and falls back to the home of school 1, the same name SchoolHome
  // expects for 0 and 6.
  EXPECT_EQ(appearance_of(R"({"门派":9})").text.at(15), "CE E5 C1 FA C9 BD D4 C6 CF F6 B6 B4");
  // A document without an ID reads as ID 0, which still fills all eight digits; 30 is the byte of
  // the character 0.
  EXPECT_EQ(appearance_of("{}").text.at(27), "30 30 30 30 30 30 30 30");
}

// From the effect block to the end; ID 1 and portrait 0 keep the expectations short.
TEST_F(AppearancePacket, EffectCostumeAndFlightTail) {
  // The block starts with a two-byte count of four-byte effect ids. Without an effect it still
  // counts one id, of value 0, followed by 16 zero bytes, 22 bytes in all.
  const std::string no_effect = "00 01 00 00 00 00 " + net_test::repeat("00 ", 16);
  const std::string middle = "00 00 00 00 ";  // portrait
  // Ten bytes: two for the team icon and four for each of the two zeros.
  const std::string after_costume = "00 00 00 00 00 00 00 00 00 00 ";  // team icon, two zeros
  struct Case {
    const char* label;
    const char* document;
    std::string tail;
  };
  // Infant types 3 and 4 add a second id behind effect 8, so the count becomes 2 and the block
  // grows by four bytes; type 5 drops even the effect itself. With two riders on a shown mount,
  // the rider block takes the place of the effect block at the same 22 bytes and the costume text
  // goes out with length 0. Hiding the mount reverses both: no effect, and the costume as 02 61
  // 62.
  const Case cases[] = {
      {"plain, grounded", R"({"ID":1})", no_effect + middle + "00 " + after_costume + "00 00 00 00 00 00 00 00"},
      {"two riders on a shown mount", R"({"ID":1,"双飞":1,"zdy时装":"ab"})",
       "00 01 00 00 1B 63 00 00 7B 0D 00 00 00 01 00 00 00 00 00 00 00 00 " + middle + "00 " + after_costume +
           "00 00 00 00 00 00 00 00"},
      {"two riders, mount hidden", R"({"ID":1,"双飞":1,"坐骑隐藏":1,"zdy时装":"ab"})",
       no_effect + middle + "02 61 62 " + after_costume + "00 00 00 00 00 00 00 00"},
      {"effect", R"({"ID":1,"特效":8,"元婴类型":2})",
       "00 01 00 00 00 08 " + net_test::repeat("00 ", 16) + middle + "00 " + after_costume + "00 00 00 00 00 00 00 00"},
      {"effect, infant type 3", R"({"ID":1,"特效":8,"元婴类型":3})",
       "00 02 00 00 00 08 00 00 1F 6B " + net_test::repeat("00 ", 16) + middle + "00 " + after_costume +
           "00 00 00 00 00 00 00 00"},
      {"effect, infant type 4", R"({"ID":1,"特效":8,"元婴类型":4})",
       "00 02 00 00 00 08 00 00 1F 6D " + net_test::repeat("00 ", 16) + middle + "00 " + after_costume +
           "00 00 00 00 00 00 00 00"},
      {"effect, infant type 5", R"({"ID":1,"特效":8,"元婴类型":5})",
       no_effect + middle + "00 " + after_costume + "00 00 00 00 00 00 00 00"},
      {"flying alone on a small vehicle", R"({"ID":1,"起飞":1,"载具":2})",
       no_effect + middle + "00 " + after_costume + "01 02 00 00"},
      {"flying alone on a large vehicle", R"({"ID":1,"起飞":1,"载具":3})",
       no_effect + middle + "00 " + after_costume + "01 03 00 02 00 00 00 01"},
      {"grounded on a large vehicle", R"({"ID":1,"载具":3})",
       no_effect + middle + "00 " + after_costume + "00 03 00 02 00 00 00 01 00 00 00 00"},
      {"other flying state", R"({"ID":1,"起飞":2,"载具":3})", no_effect + middle + "00 " + after_costume + "00 00 00 00"},
  };
  for (const auto& c : cases) {
    std::string tail = c.tail;
    // The pieces joined above carry a trailing space so that they can be chained, while the
    // decoded tail ends without one.
    if (!tail.empty() && tail.back() == ' ') tail.pop_back();
    EXPECT_EQ(appearance_of(c.document).tail, tail) << c.label;
  }
}

// The client reads as many ids as the count says; a member away from the team is left
// out of both.
TEST_F(AppearancePacket, TeamFlightBlockCountsTheIdsItWrites) {
  // Everything from the effect block up to the flight block, the same in each case: no effect,
  // portrait 0, an empty costume text, then the team icon and the two zeros.
  const std::string head = "00 01 00 00 00 00 " + net_test::repeat("00 ", 16) + "00 00 00 00 00 " +
                           "00 00 00 00 00 00 00 00 00 00 ";
  // Member order 11, leader 10, 12 away, 13.
  const 飞行队伍 team{.队长ID = 10,
                   .队长起飞 = 1,
                   .队长载具 = 3,
                   .队员 = {{11, false}, {10, false}, {12, true}, {13, false}}};
  // A copy that differs in the leader's vehicle alone, so a change in the packet can come from
  // nothing else.
  飞行队伍 small = team;
  small.队长载具 = 2;
  struct Case {
    const char* label;
    const char* document;
    const 飞行队伍* team;
    std::string flight;
  };
  // The first list is the leader and then the present members: from 11, 10, 12 away and 13 it
  // becomes 10, 11, 13 with a count of 3. On vehicle 3 a grounded character gets a second list in
  // member order, 11, 10, 13, and then a closing zero; on vehicle 2 the closing zero follows the
  // first list directly. The leading 01 and the vehicle come from the team, since the grounded
  // documents say 0 and name no vehicle.
  const Case cases[] = {
      {"flying: leader first, then present members", R"({"ID":11,"起飞":1})", &team,
       "01 03 00 03 00 00 00 0A 00 00 00 0B 00 00 00 0D"},
      {"grounded: passengers in member order", R"({"ID":11,"起飞":0})", &team,
       "01 03 00 03 00 00 00 0A 00 00 00 0B 00 00 00 0D 00 03 00 00 00 0B 00 00 00 0A 00 00 00 0D 00 00 00 00"},
      {"grounded, leader on a small vehicle", R"({"ID":11,"起飞":0})", &small,
       "01 02 00 03 00 00 00 0A 00 00 00 0B 00 00 00 0D 00 00 00 00"},
      {"other flying state", R"({"ID":11,"起飞":3})", &team, "00 00 00 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(appearance_of(c.document, c.team).tail, head + c.flight) << c.label;
}

TEST(StatePacket, CodesFollowTheStateFields) {
  struct Case {
    const char* label;
    状态记录 state;
    const char* packet;
  };
  // Behind the id stands a one-byte count and then that many codes. Being in a team as a member
  // gives the pair 02 05, leading gives 02 03, and leading a full team 02 04. The case with
  // everything set fixes the order: leader pair, 01 for fighting, member pair, 06 for watching,
  // six codes in all. The header length follows, 07 with no code and 0D with six.
  const Case cases[] = {
      {"nothing", {}, "4D 5A 00 00 00 00 00 00 00 07 F0 E7 00 00 00 07 00"},
      {"member", {.在队伍 = 1, .是队员 = 1}, "4D 5A 00 00 00 00 00 00 00 09 F0 E7 00 00 00 07 02 02 05"},
      {"leader", {.在队伍 = 1, .是队长 = 1}, "4D 5A 00 00 00 00 00 00 00 09 F0 E7 00 00 00 07 02 02 03"},
      {"leader of a full team", {.在队伍 = 1, .是队长 = 1, .队伍满 = 1},
       "4D 5A 00 00 00 00 00 00 00 09 F0 E7 00 00 00 07 02 02 04"},
      {"fighting member", {.在队伍 = 1, .在战斗 = 1, .是队员 = 1},
       "4D 5A 00 00 00 00 00 00 00 0A F0 E7 00 00 00 07 03 01 02 05"},
      {"everything", {1, 1, 1, 1, 1, 9, 1, 1, 1},
       "4D 5A 00 00 00 00 00 00 00 0D F0 E7 00 00 00 07 06 02 04 01 02 05 06"},
      {"watching only", {.观战索引 = 9, .观战中 = 1}, "4D 5A 00 00 00 00 00 00 00 08 F0 E7 00 00 00 07 01 06"},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    取加载状态(buffer, 7, c.state);
    EXPECT_EQ(hex(buffer.取内容()), c.packet) << c.label;
  }
  // Every byte of the id, most significant first, behind what the buffer held.
  发送缓冲 buffer;
  buffer.追加(std::vector<std::uint8_t>{0xAA});
  // The length stays 07 although a byte already stands in the buffer, so it has to be counted from
  // the start of the packet being appended and not from the start of the buffer.
  取加载状态(buffer, 0x12345678, 状态记录{});
  EXPECT_EQ(hex(buffer.取内容()), "AA 4D 5A 00 00 00 00 00 00 00 07 F0 E7 12 34 56 78 00");
}

// Two functions write the same packet from different keys of the owner's document. Each document
// also carries the other function's keys with the values 9 and x, so reading the wrong set changes
// the bytes.
TEST(FollowPetPacket, BothKindsDrawnAtTheOwner) {
  // The pet's ID 500 stands first, where a character's own ID would, followed by the owner's x, y
  // and z; the owner's ID 100001 comes further on. The body is 133 bytes, which with the two of
  // the packet code makes the 87 (135) of the header.
  const std::string body =
      "00 00 01 F4 00 78 00 55 00 03 00 00 1B 59 00 00 00 00 80 00 00 00 00 02 00 01 86 A1 00 00 00 00 "
      "04 D0 A1 B0 D7 00 00 00 00 00 " +
      net_test::repeat("00 ", 8) + "00 00 1B 59 " + net_test::repeat("00 ", 28) + "00 00 " +
      net_test::repeat("00 ", 4 + 8 + 2 + 2 + 2 + 28 + 2) + "00";
  const std::string expected = "4D 5A 00 00 00 00 00 00 00 87 FF F9 " + body;

  发送缓冲 follow;
  取跟宠外观(follow, core::JsonTable::from_text(
                      R"({"ID":100001,"x":120,"y":85,"z":3,"跟宠ID":500,"跟宠模型":7001,"跟宠名字":"小白",)"
                      R"("跟随宠物ID":9,"跟随宠物头像":9,"跟随宠物名字":"x"})"));
  EXPECT_EQ(hex(follow.取内容()), expected);

  发送缓冲 following;
  取宠物跟随外观(following, core::JsonTable::from_text(
                          R"({"ID":100001,"x":120,"y":85,"z":3,"跟随宠物ID":500,"跟随宠物头像":7001,)"
                          R"("跟随宠物名字":"小白","跟宠ID":9,"跟宠模型":9,"跟宠名字":"x"})"));
  EXPECT_EQ(hex(following.取内容()), expected);
}

TEST(VanishPacket, Bytes) {
  发送缓冲 buffer;
  取角色消失(buffer, 100001);
  // A second call on the same buffer appends a complete packet with its own header and length. The
  // ID -1 goes out as four FF bytes, so the sign bits survive.
  取角色消失(buffer, -1);
  EXPECT_EQ(hex(buffer.取内容()),
            "4D 5A 00 00 00 00 00 00 00 08 2F FD 00 01 86 A1 00 40 "
            "4D 5A 00 00 00 00 00 00 00 08 2F FD FF FF FF FF 00 40");
}

TEST(RidingPosture, ByMountKindSchoolSexAndInfantForm) {
  struct Case {
    std::int32_t mount, school, sex, infant, posture;
  };
  // The mount picks the posture group, then school and sex pick the model in it. Infant forms 1 to
  // 4 replace that model with one ending in 0, whatever the school: mount 30006 with school 1
  // gives 760011 normally and 760010 in form 1. A mount of no kind gives 0 before the infant form
  // matters, and form 5 leaves 760011 standing.
  const Case cases[] = {
      {30001, 2, 1, 0, 770032},  // deer: seated
      {30005, 1, 2, 0, 770021},  // seated, female: the side-seat model of the school
      {30003, 3, 2, 0, 760023},
      {30006, 1, 1, 0, 760011},  // sword: standing
      {30026, 4, 2, 0, 770014},
      {30011, 3, 1, 0, 760023},  // gourd: side-seated
      {30015, 3, 2, 0, 770023},
      {30016, 5, 1, 0, 760035},  // leopard
      {30029, 4, 1, 0, 760034},  // bear
      {30027, 1, 1, 0, 0},       // no kind
      {40025, 2, 1, 0, 770032},  // seated mounts outside the kinds
      {40028, 2, 1, 0, 0},
      {30001, 9, 1, 0, 0},       // unknown school
      {30006, 1, 1, 1, 760010},  // infant forms override the school's model
      {30001, 1, 1, 3, 760030},
      {30011, 1, 1, 1, 760020},
      {30016, 1, 1, 2, 770030},
      {30006, 1, 1, 4, 770010},
      {30011, 1, 1, 2, 770020},
      {40029, 1, 1, 1, 760030},
      {40026, 1, 1, 4, 770030},
      {30027, 1, 1, 1, 0},       // no kind stays 0
      {30006, 1, 1, 5, 760011},  // other infant states change nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(取坐姿(c.mount, c.school, c.sex, c.infant), c.posture)
        << c.mount << " school " << c.school << " sex " << c.sex << " infant " << c.infant;
  }
  // An unknown posture name or an unknown school gives 0, while a sex of 0 still gets a model.
  EXPECT_EQ(取正常姿势(2, 1, "躺姿"), 0);
  EXPECT_EQ(取正常姿势(0, 1, "站姿"), 0);
  EXPECT_EQ(取正常姿势(5, 0, "坐姿"), 770025);
}

TEST(SchoolHome, Names) {
  // The values just outside the range, 0 and 6, both fall back to the name of school 1, so the
  // function has an answer for them too.
  const std::pair<std::int32_t, const char*> cases[] = {
      {1, "五龙山云霄洞"}, {2, "终南山玉柱洞"}, {3, "凤凰山兜率宫"}, {4, "乾元山金光洞"},
      {5, "骷髅山白骨洞"}, {0, "五龙山云霄洞"}, {6, "五龙山云霄洞"}};
  for (auto [school, name] : cases) EXPECT_EQ(取门派名(school), name) << school;
}

// The escort costume needs the task in the character's cached task store and the leader
// mark on its session.
class EscortCostume : public CharacterServiceTest {
 protected:
  static constexpr int kFirst = -1'500'000'000;
  EscortCostume() : CharacterServiceTest(kFirst) {}
  // A skip inside the base SetUp returns from the base function alone, so the derived one has to
  // ask IsSkipped before it goes on.
  void SetUp() override {
    CharacterServiceTest::SetUp();
    if (IsSkipped()) return;
    test_support::fresh_client_table();
  }
  // Removes the task documents of ids 0 to kCount - 1. A test that uses a higher n would leave its
  // document in the cache.
  void clear() override {
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(std::to_string(id(i)) + "任务");
  }
  // The order matters: the connection must be in the table before an ID can be put on it, and the
  // state comes last. Each n needs its own connection and gets its own account name. The state
  // marks either the leader or a member, not both.
  void online(int n, net::ConnectionId c, bool leader) {
    账号记录 a;
    a.账号 = "e" + std::to_string(n);
    ASSERT_TRUE(客户表().客户上线(c, a));
    ASSERT_TRUE(客户表().置ID(c, id(n)));
    客户表().置状态(c, 状态记录{.在队伍 = 1, .是队长 = leader ? 1 : 0, .是队员 = leader ? 0 : 1});
  }
  // Writes the task store directly and needs no session, which is what allows an offline character
  // with a running escort.
  void escorting(int n) {
    ASSERT_TRUE(文档缓存().set(std::to_string(id(n)) + "任务", R"({"押送镖银":{"名字":"押送镖银"}})"));
  }
  // The ordinary fashion is 5 and the escort costume 77 by default, so the value in field 18 tells
  // which of the two was chosen. An escort costume of 0 stands for having none.
  std::int64_t shown_fashion(int n, int escort_costume = 77) {
    const std::string json = "{\"ID\":" + std::to_string(id(n)) + ",\"时装\":5,\"押镖时装\":" +
                             std::to_string(escort_costume) + "}";
    return appearance_of(json.c_str()).number.at(18);
  }
};

// Each refusal lacks one condition while the others hold: character 1 escorts but is a member, 2
// leads but has no task, 4 has the task but no session, and character 0 is asked again with no
// costume to wear.
TEST_F(EscortCostume, OnlyAnEscortingLeaderWearsIt) {
  online(0, 10, true);
  escorting(0);
  online(1, 11, false);
  escorting(1);
  online(2, 12, true);
  escorting(4);  // offline

  EXPECT_EQ(shown_fashion(0), 77);
  EXPECT_EQ(shown_fashion(0, 0), 5) << "no escort costume";
  EXPECT_EQ(shown_fashion(1), 5) << "a member";
  EXPECT_EQ(shown_fashion(2), 5) << "no escort task";
  EXPECT_EQ(shown_fashion(4), 5) << "offline";
}

}  // namespace
