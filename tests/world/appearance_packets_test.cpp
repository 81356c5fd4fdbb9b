// The look update F0DD, the statue and monster appearances, the gang icon and the 引魂
// board, byte by byte.
#include "world/appearance_packets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "character/service_fixture.h"
#include "core/clock.h"
#include "frames.h"
#include "net/bytes_text.h"
#include "session/client_table.h"
#include "net/online_fixture.h"
#include "net/packet_fields.h"
#include "support/client_table_reset.h"
#include "support/local_time.h"

namespace {

using net_test::be16;
using net_test::be32;
using net_test::hex;
using net_test::repeat;
using world_test::text8;

// The framed packet whose payload is the hex text (bytes separated by blanks).
std::string framed(const std::string& payload) {
  // Each byte takes three characters except the last, which has no blank behind it, hence the +1:
  // "82 65" has 5 characters, (5 + 1) / 3 = 2 bytes. The payload must not end in a blank, or the
  // text would differ from that of hex().
  return "4D 5A 00 00 00 00 00 00 " + be16(static_cast<int>((payload.size() + 1) / 3)) + " " + payload;
}

// The whole packet, header included, as hex text for comparison with framed().
std::string 更新外观(const char* json, const 飞行队伍* team = nullptr) {
  发送缓冲 buffer;
  取更新外观(buffer, core::JsonTable::from_text(json), team);
  return hex(buffer.取内容());
}

// F0DD by the packet's field numbers (a repeated field keeps its last value; texts as
// their bytes' hex), and the bytes from the look block (field 27) to the end.
using Update = net_test::PacketFields;

// The pairs are field number and size in packet order, read from byte 12, behind the 10 header
// bytes and the 2 of F0DD. Size 0 stands at the texts with a one-byte length, and -2 at the one
// with a two-byte length (the ID as text). A size changed here shifts the fields behind it, the
// tail included. Since a repeated field keeps its last value, number.at(2) is the facing, not x or
// y.
Update read_update(std::span<const std::uint8_t> packet) {
  return net_test::read_fields(
      packet, 12,
      {{1, 4},  {2, 2},  {2, 2},  {2, 2},  {3, 4},  {4, 4},  {5, 2},  {6, 4},  {6, 4},  {6, 4},  {7, 0},
       {8, 2},  {9, 0},  {10, 0}, {11, 0}, {12, 4}, {13, 4}, {14, 4}, {15, 4}, {16, 4}, {17, 4}, {18, 4},
       {19, 4}, {19, 4}, {20, 4}, {21, -2}, {22, 2}, {23, 2}, {24, 4}, {24, 4}, {25, 2}, {26, 1}, {26, 1}});
}

Update update_of(const std::string& json, const 飞行队伍* team = nullptr) {
  发送缓冲 buffer;
  取更新外观(buffer, core::JsonTable::from_text(json), team);
  return read_update(buffer.取内容());
}

// 2000-01-01 08:00:00 in the zone of the tests.
constexpr std::int32_t kNow = 946684800;

// The clock stands still because the membership field depends on the current second. The client
// table starts fresh because a session left under one of these IDs could change the costume or the
// flight block.
class LookUpdate : public testing::Test {
 protected:
  void SetUp() override {
    core::clock::fix(test_support::local_time(2000, 1, 1, 8, 0, 0));
    test_support::fresh_client_table();
  }
  // The fixed time is set for the whole process, not for this fixture, so it has to be released
  // before other tests run.
  void TearDown() override { core::clock::release(); }
};

// Pins the order and width of the fields that the other tests of this fixture reach through
// read_update(); a change to the packet's layout has to be made in both places. The document's
// weapon 9 must not appear, since fashion 5 is worn.
TEST_F(LookUpdate, CharacterByteForByte) {
  const std::string payload =
      "F0 DD "
      "00 01 86 A1 "                                      // ID
      "00 78 00 55 00 03 "                                // x, y, facing
      "00 00 17 71 "                                      // portrait
      "00 00 00 00 "                                      // weapon hidden under the fashion
      "00 01 " + repeat("00 ", 12) +
      text8("李白") + " 00 2F " + text8("侠客") + " " + text8("终南山玉柱洞") + " " + text8("青云") + " "
      "00 00 00 00 "
      "00 00 00 05 "                                      // fashion
      "00 00 17 71 00 00 00 0B 00 00 00 0C 00 00 00 00 "  // portrait, suit, pedestal
      "00 00 79 19 "                                      // mount 31001
      "00 00 00 00 00 00 00 00 "
      "00 0B BF F0 "                                      // riding pose 770032
      "00 08 30 30 30 31 38 36 41 31 "                    // "000186A1"
      "00 00 00 03 "                                      // no membership, speed 3
      "00 00 00 00 00 00 00 00 00 00 00 00 "              // ..., infant state, infant type twice
      "00 01 00 00 00 00 " + repeat("00 ", 16) +          // no effect
      "00 00 17 71 00 00 04 00 00 00 00 00 00 00 00 "     // portrait, no costume text, team icon 4
      "01 03 00 01 00 01 86 A1";                          // flying alone on a large vehicle
  const std::string json =
      R"({"ID":100001,"x":120,"y":85,"z":3,"头像":6001,"武器":9,"时装":5,"名字":"李白","等级":47,)"
      R"("称谓":"侠客","门派":2,"帮派":"青云","套装":11,"底座":12,"坐骑":31001,"性别":1,"移速":3,)"
      R"("队标模型":4,"起飞":1,"载具":3})";
  EXPECT_EQ(更新外观(json.c_str()), framed(payload));
}

// Each case checks just the fields it names, so a document can leave out whatever does not bear on
// its rule.
TEST_F(LookUpdate, DocumentFieldsChooseWhatIsShown) {
  struct Case {
    const char* label;
    std::string document;
    std::map<int, std::int64_t> fields;
  };
  // The pose depends on school and sex: school 2 with sex 1 gives 770032, and hiding the mount
  // clears mount and pose together. Membership has to end strictly later than the clock's second:
  // an end at kNow gives 0, kNow + 1 gives 1.
  const Case cases[] = {
      {"fashion covers the weapon", R"({"时装":8001,"武器":9001})", {{4, 0}, {13, 8001}}},
      {"no fashion shows the weapon", R"({"武器":9001})", {{4, 9001}, {13, 0}}},
      {"shown mount and its pose", R"({"坐骑":31001,"门派":2,"性别":1})", {{18, 31001}, {20, 770032}}},
      {"hidden mount", R"({"坐骑":31001,"坐骑隐藏":1,"门派":2,"性别":1})", {{18, 0}, {20, 0}}},
      {"the level, even in the infant form", R"({"等级":90,"元婴等级":30,"元婴状态":1,"元婴类型":2})",
       {{8, 90}, {25, 1}, {26, 2}}},
      {"membership ending now is over", "{\"会员\":" + std::to_string(kNow) + "}", {{22, 0}}},
      {"membership a second longer", "{\"会员\":" + std::to_string(kNow + 1) + "}", {{22, 1}}},
  };
  for (const auto& c : cases) {
    const Update u = update_of(c.document);
    for (auto [field, value] : c.fields) EXPECT_EQ(u.number.at(field), value) << c.label << ": field " << field;
  }
}

// From the look block to the end: effect, portrait, custom costume, team icon, two zeros
// and the flight block. ID 1 and portrait 0 keep the expectations short.
TEST_F(LookUpdate, LookAndFlightBlocks) {
  // An effect block is a two-byte count, that many four-byte values and sixteen more bytes. No
  // effect is count 1 with the value 0; the case with effect 8 and infant type 3 has count 2 with
  // 8 and 0x1F6B. Two riders keep count 1 but fill part of the sixteen bytes. In after_costume the
  // team icon takes two bytes and the two zeros four bytes each.
  const std::string no_effect = "00 01 00 00 00 00 " + repeat("00 ", 16);
  const std::string double_ride = "00 01 00 00 1B 63 00 00 7B 0D 00 00 00 01 00 00 00 00 00 00 00 00 ";
  const std::string portrait = "00 00 00 00 ";
  const std::string after_costume = "00 00 00 00 00 00 00 00 00 00 ";  // team icon, two zeros
  // Team: member order 11, leader 10, 12 away, 13.
  const 飞行队伍 team{.队长ID = 10, .队长起飞 = 1, .队长载具 = 3,
                   .队员 = {{11, false}, {10, false}, {12, true}, {13, false}}};
  struct Case {
    const char* label;
    const char* document;
    const 飞行队伍* team;
    std::string tail;
  };
  // With two riders, a shown mount brings the riding block and drops the costume text "ab"; a
  // hidden mount does the reverse. Flight needs 起飞 to be exactly 1. Alone, vehicle 2 lists no
  // riders, while vehicle 3 lists one, the character itself. In the team the vehicle is the
  // leader's: the member's document says 1, the packet 3. The riders are then the leader 10 first,
  // followed by 11 and 13 in member order, with 12 left out as away. A character whose own 起飞 is 0
  // stays grounded even though its leader flies.
  const Case cases[] = {
      {"grounded", R"({"ID":1})", nullptr, no_effect + portrait + "00 " + after_costume + "00 00 00 00"},
      {"two riders on a shown mount", R"({"ID":1,"双飞":1,"zdy时装":"ab"})", nullptr,
       double_ride + portrait + "00 " + after_costume + "00 00 00 00"},
      {"two riders with the mount hidden", R"({"ID":1,"双飞":1,"坐骑隐藏":1,"zdy时装":"ab"})", nullptr,
       no_effect + portrait + "02 61 62 " + after_costume + "00 00 00 00"},
      {"effect, infant type 3", R"({"ID":1,"特效":8,"元婴类型":3})", nullptr,
       "00 02 00 00 00 08 00 00 1F 6B " + repeat("00 ", 16) + portrait + "00 " + after_costume + "00 00 00 00"},
      {"flying alone on vehicle 2", R"({"ID":1,"起飞":1,"载具":2})", nullptr,
       no_effect + portrait + "00 " + after_costume + "01 02 00 00"},
      {"flying alone on vehicle 3", R"({"ID":1,"起飞":1,"载具":3})", nullptr,
       no_effect + portrait + "00 " + after_costume + "01 03 00 01 00 00 00 01"},
      {"grounded on vehicle 3", R"({"ID":1,"载具":3})", nullptr,
       no_effect + portrait + "00 " + after_costume + "00 00 00 00"},
      {"other flying state", R"({"ID":1,"起飞":2,"载具":3})", nullptr,
       no_effect + portrait + "00 " + after_costume + "00 00 00 00"},
      {"flying with a team of four, one away", R"({"ID":11,"起飞":1,"载具":1})", &team,
       no_effect + portrait + "00 " + after_costume + "01 03 00 03 00 00 00 0A 00 00 00 0B 00 00 00 0D"},
      {"grounded in a team", R"({"ID":11,"起飞":0})", &team,
       no_effect + portrait + "00 " + after_costume + "00 00 00 00"},
  };
  for (const auto& c : cases) {
    std::string tail = c.tail;
    // A tail that ends with a repeat() piece would carry a blank that the packet's hex text does
    // not have.
    if (!tail.empty() && tail.back() == ' ') tail.pop_back();
    EXPECT_EQ(update_of(c.document, c.team).tail, tail) << c.label;
  }
}

// A character without a session flies alone.
TEST_F(LookUpdate, CharacterWithoutSessionFliesAlone) {
  发送缓冲 buffer;
  取更新外观(buffer, core::JsonTable::from_text(R"({"ID":5,"起飞":1,"载具":4})"));
  const std::string tail = read_update(buffer.取内容()).tail;
  // The flight block with one rider is 8 bytes, which is 8 * 3 - 1 = 23 characters of hex text:
  // flying, vehicle 4, one rider, ID 5.
  EXPECT_EQ(tail.substr(tail.size() - 23), "01 04 00 01 00 00 00 05");
}

// The title 魁首 is sent twice, first where a monster's packet has its name and then as the title;
// the character's own name follows behind the riding pose. Unlike in F0DD, weapon 9001 is sent
// although a costume is worn.
TEST(StatueAppearance, ByteForByte) {
  const std::string document =
      R"({"ID":16901,"x":88,"y":58,"z":4,"头像":6003,"武器":9001,"称谓":"魁首","等级":120,"门派":3,)"
      R"("帮派":"听雪","时装":21012,"时装zdy":"21015","套装":7,"底座":8,"坐骑":31001,"性别":1,"名字":"云中客"})";
  // The two-byte 4 behind the weapon is the kind; a monster's packet has 2 there. The custom
  // costume is the text "21015" in the document and a four-byte number in the packet. School 3
  // with sex 1 gives pose 770033, one above the 770032 of school 2.
  const std::string payload = "FF F9 " + be32(16901) + " " + be16(88) + " " + be16(58) + " " + be16(4) + " " +
                              be32(6003) + " " + be32(9001) + " 00 04 " + repeat("00 ", 12) + text8("魁首") + " " +
                              be16(120) + " " + text8("魁首") + " " + text8("凤凰山兜率宫") + " " + text8("听雪") +
                              " 00 00 00 00 " + be32(21015) + " " +  // the custom costume before the fashion
                              be32(6003) + " " + be32(7) + " " + be32(8) + " 00 00 00 00 " + be32(31001) + " " +
                              repeat("00 ", 8) + be32(770033) + " " +  // seated, school 3, male
                              text8("云中客") + " " + repeat("00 ", 35) + be32(6003) + " 00 00 00";
  发送缓冲 buffer;
  加载雕像外观(buffer, core::JsonTable::from_text(document));
  EXPECT_EQ(hex(buffer.取内容()), framed(payload));
}

TEST(StatueAppearance, CostumeField) {
  struct Case {
    const char* label;
    const char* document;
    std::int64_t costume;
  };
  // A custom costume wins over the fashion whether it is stored as text or as a number; an empty
  // text counts as none and leaves the fashion 21012.
  const Case cases[] = {
      {"neither", R"({})", 0},
      {"fashion only", R"({"时装":21012})", 21012},
      {"empty custom costume", R"({"时装":21012,"时装zdy":""})", 21012},
      {"custom costume as a number", R"({"时装":21012,"时装zdy":21015})", 21015},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    加载雕像外观(buffer, core::JsonTable::from_text(c.document));
    // Id, position, portrait, weapon, kind, three zeros, two empty titles, level, home
    // of school 1 (12 bytes), empty gang, a zero word: the costume follows.
    const std::size_t at = 12 + 4 + 6 + 4 + 4 + 2 + 12 + 1 + 2 + 1 + 13 + 1 + 4;
    // The sum above comes to 66 and holds only for documents without titles, gang or school: an
    // empty document gets the home of school 1, and a longer text in front would move the costume.
    const auto bytes = buffer.取内容();
    std::int64_t costume = 0;
    // Numbers are sent with the high byte first: 00 00 52 17 adds up to 0x5217 = 21015.
    for (std::size_t i = 0; i < 4; ++i) costume = costume << 8 | bytes[at + i];
    EXPECT_EQ(costume, c.costume) << c.label;
  }
}

// The document's map 1000 and its 对话 text have no place in the packet. The name, level, title,
// home and gang follow each other as in the statue's packet, but the costume and the mount stay
// zero.
TEST(MonsterAppearance, ByteForByte) {
  const std::string document =
      R"({"地图":1000,"ID":100001,"x":50,"y":60,"z":2,"头像":6101,"武器":3,"名字":"山魈","等级":35,)"
      R"("称谓":"百年","门派":4,"帮派":"妖","套装":5,"底座":6,"怪物类型":"怪物","对话":"吼"})";
  const std::string payload = "FF F9 " + be32(100001) + " " + be16(50) + " " + be16(60) + " " + be16(2) + " " +
                              be32(6101) + " " + be32(3) + " 00 02 " + repeat("00 ", 12) + text8("山魈") + " " +
                              be16(35) + " " + text8("百年") + " " + text8("乾元山金光洞") + " " + text8("妖") + " " +
                              repeat("00 ", 8) + be32(6101) + " " + be32(5) + " " + be32(6) + " " +
                              repeat("00 ", 20) + "00 00 " +  // five zero words, the empty text16
                              repeat("00 ", 34) + be32(6101) + " 00 00 00 00 00 00 00";
  发送缓冲 buffer;
  加载怪物外观(buffer, core::JsonTable::from_text(document));
  EXPECT_EQ(hex(buffer.取内容()), framed(payload));
}

// The length in the header counts the two bytes 50 39, the four-byte number 7, the length byte and
// the icon: "AB" gives 2 + 4 + 1 + 2 = 9, and the default icon's 14 characters give 21 = 0x15.
TEST(GangIcon, PacketCarriesTheIconBehindItsLength) {
  struct Case {
    const char* label;
    const char* icon;
    const char* packet;
  };
  // The icon's length byte is taken after the conversion to GBK: 帮 is three bytes in UTF-8 but is
  // sent as 02 B0 EF. An empty icon still sends its length byte 0, and control bytes pass
  // unchanged.
  const Case cases[] = {
      {"two letters", "AB", "4D 5A 00 00 00 00 00 00 00 09 50 39 00 00 00 07 02 41 42"},
      {"no icon", "", "4D 5A 00 00 00 00 00 00 00 07 50 39 00 00 00 07 00"},
      {"a control byte", "\x05", "4D 5A 00 00 00 00 00 00 00 08 50 39 00 00 00 07 01 05"},
      {"a hanzi counts its GBK bytes", "帮", "4D 5A 00 00 00 00 00 00 00 09 50 39 00 00 00 07 02 B0 EF"},
      {"the default icon", "default006.png",
       "4D 5A 00 00 00 00 00 00 00 15 50 39 00 00 00 07 0E 64 65 66 61 75 6C 74 30 30 36 2E 70 6E 67"},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    帮派图标包(7, buffer, c.icon);
    EXPECT_EQ(hex(buffer.取内容()), c.packet) << c.label;
  }
}

// The blank also follows the last byte, unlike in the text of hex(), so the two results cannot be
// compared directly. Text is converted to GBK first: 中 gives D6 D0.
TEST(TextToHex, TwoDigitsAndABlankPerByte) {
  const std::pair<const char*, const char*> cases[] = {
      {"ab", "61 62 "}, {"\x05", "05 "}, {"", ""}, {"\x7F\x0A", "7F 0A "}, {"中", "D6 D0 "},
  };
  for (auto [text, hex_text] : cases) EXPECT_EQ(文本到十六进制(text), hex_text) << text;
}

TEST(SoulBoard, CellsFromTodaysBoard) {
  struct Case {
    const char* label;
    const char* document;
    std::string head;  // banner uses, 1, cell
    std::string cells;
  };
  // All 80 cells, with 2 holding 1 and 79 holding 4: two bytes, 76 zeros, two bytes. Cells 1 and
  // 80 are absent from the document and must be sent as 0, or the cells behind them would move.
  std::string missing_ends = "00 01 " + repeat("00 ", 76) + "04 00";
  std::string full;
  std::string full_json = "{";
  // Builds the expected bytes and the document side by side, with cell n holding n % 5: cell 1 is
  // 1, cell 4 is 4, cell 80 is 0. A cell sent in its neighbour's place therefore shows up.
  for (int cell = 1; cell <= 80; ++cell) {
    full += (cell == 1 ? "" : " ") + hex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(cell % 5)});
    full_json += (cell == 1 ? "\"" : ",\"") + std::to_string(cell) + "\":" + std::to_string(cell % 5);
  }
  full_json += "}";
  // The last case keeps a bare pointer into this string, so it needs a name that outlives the
  // cases.
  const std::string full_document = R"({"引魂蟠次数":260,"引魂位置":80,"今日引魂":)" + full_json + "}";
  // The banner uses go out as one byte: 260 is sent as 260 - 256 = 4, and a negative count as 0.
  // Position 80 is 0x50, and a document without a position sends 0.
  const Case cases[] = {
      {"first and last cell missing", R"({"引魂蟠次数":3,"引魂位置":7,"今日引魂":{"2":1,"79":4}})", "03 01 07",
       missing_ends},
      {"banner uses below 0 count as none", R"({"引魂蟠次数":-2})", "00 01 00", repeat("00 ", 79) + "00"},
      {"every cell", full_document.c_str(), "04 01 50", full},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    取引魂数据(buffer, core::JsonTable::from_text(c.document));
    // The 00 50 in front of the cells is 80, the number of cells that follow.
    EXPECT_EQ(hex(buffer.取内容()), framed("82 65 " + c.head + " 00 05 00 00 00 00 00 00 50 " + c.cells + " 00 00 00"))
        << c.label;
  }
}

// The board is the player's own business: it goes to its connection and nowhere else.
class SoulBoardSend : public net_test::OnlineTest {};

// The check of the other client comes after the owner's packet has been read, so the send is known
// to have happened by then.
TEST_F(SoulBoardSend, GoesToTheCharactersOwnConnectionOnly) {
  character(id(0), R"("引魂蟠次数":2,"引魂位置":5)");
  character(id(1));
  test_support::ProtocolClient& owner = online(id(0));
  test_support::ProtocolClient& other = online(id(1));
  logic([&] { 引魂数据(客户表().ID取客户(id(0))); });
  const auto packet = owner.read_packet();
  ASSERT_TRUE(packet.has_value());
  // The first 10 bytes are the frame's header; behind them stand 82 65, the banner uses 2, the
  // fixed 1 and the position 5.
  EXPECT_EQ(hex(std::span(*packet).subspan(10, 5)), "82 65 02 01 05");
  EXPECT_TRUE(sent_nothing(other));
}

// The escort costume of F0DD needs the task in the character's cached task store and the
// leader mark on its session.
class EscortLookUpdate : public CharacterServiceTest {
 protected:
  static constexpr int kFirst = -1'400'000'000;
  EscortLookUpdate() : CharacterServiceTest(kFirst) {}
  void SetUp() override {
    CharacterServiceTest::SetUp();
    // A skip in the base class's SetUp returns from that function alone, so it has to be asked for
    // here before going on.
    if (IsSkipped()) return;
    test_support::fresh_client_table();
  }
  // The task documents live in the cache, outside the process, and would outlast a test; a
  // leftover 押送镖银 task could dress a later character in the escort costume.
  void clear() override {
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(std::to_string(id(i)) + "任务");
  }
  // Brings character n online on connection c, in a team and with the escort task in its cached
  // store. The session must exist before the ID and the state are set on its connection. A failed
  // ASSERT leaves just this helper, and the calling test goes on.
  void escorting(int n, net::ConnectionId c, bool leader) {
    账号记录 a;
    a.账号 = "f" + std::to_string(n);
    ASSERT_TRUE(客户表().客户上线(c, a));
    ASSERT_TRUE(客户表().置ID(c, id(n)));
    // Exactly one of the leader and member marks is set, and both kinds of character are in a
    // team.
    客户表().置状态(c, 状态记录{.在队伍 = 1, .是队长 = leader ? 1 : 0, .是队员 = leader ? 0 : 1});
    ASSERT_TRUE(文档缓存().set(std::to_string(id(n)) + "任务", R"({"押送镖银":{"名字":"押送镖银"}})"));
  }
  // The document offers both costumes, the fashion 5 and the escort costume 9500; field 13 tells
  // which one was sent. The ID in it is what ties the document to the session and to the cached
  // task.
  std::int64_t shown_costume(int n) {
    return update_of("{\"ID\":" + std::to_string(id(n)) + ",\"时装\":5,\"押镖时装\":9500}").number.at(13);
  }
};

// Both characters hold the same task and the same two costumes, so the leader mark is what makes
// the difference: 9500 for the leader, 5 for the member.
TEST_F(EscortLookUpdate, LeaderShowsTheEscortCostumeAndAMemberItsOwn) {
  escorting(0, 10, true);
  escorting(1, 11, false);
  EXPECT_EQ(shown_costume(0), 9500);
  EXPECT_EQ(shown_costume(1), 5);
}

}  // namespace
