// The pet panel (FF E3) and its partial panels, byte for byte. Every key of the fixture
// has a value of its own, so a field read from the wrong key, in the wrong place or in
// the wrong width shows in the comparison.
#include "pets/panels/panel.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <string>
#include <utility>
#include <vector>

#include "character/store_fixture.h"
#include "net/bytes_text.h"
#include "pets/panels/partial_panels.h"

namespace {

using net_test::hex;

// Level 10, 介数 2, 位置 3; 类型 511 (wider than its byte, and no ghost pet); a base
// health growth of 35 (the −40 field goes negative); every growth layer of health and
// of the attacks present, the mana layers absent.
constexpr const char* kPet = R"({
  "ID":905,"位置":3,"附灵":2,"名字":"甲","原名":"Frog","主人名字":"Owner","主人ID":0,
  "气血":1001,"最大气血":1002,"法力":1003,"最大法力":1004,"等级":10,"类型":511,"剩余属性":7,"门派":3,
  "头像":6001,"力量":25,"灵力":26,"体质":27,"敏捷":28,"物伤":2001,"法伤":2002,"速度":300,"防御":2003,
  "亲密":4001,"经验":5001,"剩余抗性":11,"抗金":12,"抗木":13,"抗水":14,"抗火":15,"抗土":16,"抗中毒":17,
  "抗冰冻":18,"抗昏睡":19,"抗遗忘":20,"抗混乱":21,"寿命":9001,"武学":6002,"忠诚":99,
  "气血成长":35,"点化气血":1,"羽化气血":2,"幻化气血":3,"飞升气血":4,"凝神气血":5,"共生气血":6,
  "法力成长":42,
  "速度成长":50,"点化速度":5,"共生速度":7,
  "物攻成长":60,"点化物攻":1,"羽化物攻":2,"幻化物攻":3,"强化物攻":4,"飞升物攻":5,"凝神物攻":6,"共生物攻":7,
  "法攻成长":70,"点化法攻":10,"羽化法攻":20,"幻化法攻":30,"强化法攻":40,"飞升法攻":50,"凝神法攻":60,"共生法攻":70,
  "强化物攻次数":6,"强化法攻次数":7,"是否坐骑":1,"强化物攻进度":8,"强化法攻进度":9,
  "洗气血":31,"洗法力":32,"洗速度":33,"洗物攻":34,"洗法攻":35,"限制":77,"携带等级":45,
  "点化进度":3,"当前点化":1234,"最大点化":5000,"羽化进度":4,"当前羽化":2345,"最大羽化":6000,"羽化阶段":2,
  "幻化气血次数":1,"幻化法力次数":2,"幻化速度次数":3,"幻化物攻次数":4,"幻化法攻次数":5,
  "幻化气血进度":6,"幻化法力进度":7,"幻化速度进度":8,"幻化物攻进度":9,"幻化法攻进度":10,
  "风灵丸":123,"介数":2,"坐骑隐藏":1,"飞升":1,"亲密":4001,"变色":13,"培元级":3,"培元介":4,
  "共生ID":"77","双飞":1
})";

// Group 0 of kPet, one field a line, in the order the client reads them.
const std::vector<std::string> kGroup0 = {
    "03 ED 01 02",                 // 1 附灵
    "03 EE 03 00 00 00 0A",        // 10
    "00 01 04 02 BC D7",           // 名字 "甲" in GBK
    "00 06 03 00 00 03 E9",        // 气血
    "00 07 03 00 00 03 EA",        // 5 最大气血
    "00 0B 03 00 00 03 EB",        // 法力
    "00 0C 03 00 00 03 EC",        // 最大法力
    "00 1F 02 00 0A",              // 等级
    "00 6D 01 FF",                 // 类型 511: its low byte
    "00 10 02 00 07",              // 10 剩余属性
    "00 2C 02 00 03",              // 门派
    "00 11 02 00 00",              //
    "00 28 07 17 71",              // 头像
    "00 29 07 80 00",              // 32768
    "00 02 02 00 23",              // 15 力量 25 + 等级 10
    "00 09 02 00 24",              // 灵力 + 等级
    "00 05 02 00 25",              // 体质 + 等级
    "00 0D 02 00 26",              // 敏捷 + 等级
    "00 03 03 00 00 07 D1",        // 物伤
    "00 0A 03 00 00 07 D2",        // 20 法伤
    "00 0E 02 01 2C",              // 速度
    "00 08 03 00 00 07 D3",        // 防御
    "00 3F 03 00 00 0F A1",        // 亲密
    "00 19 03 00 00 13 89",        // 经验
    "00 41 02 00 0B",              // 25 剩余抗性
    "00 32 02 00 0C",              // 抗金
    "00 33 02 00 0D",              // 抗木
    "00 34 02 00 0E",              // 抗水
    "00 35 02 00 0F",              // 抗火
    "00 36 02 00 10",              // 30 抗土
    "00 38 02 00 11",              // 抗中毒
    "00 39 02 00 12",              // 抗冰冻
    "00 3A 02 00 13",              // 抗昏睡
    "00 3B 02 00 14",              // 抗遗忘
    "00 3C 02 00 15",              // 35 抗混乱
    "00 3D 03 00 00 23 29",        // 寿命
    "00 40 03 00 00 00 00",        //
    "00 3E 03 00 00 17 72",        // 武学, its own (no ghost pet)
    "01 D2 03 00 00 00 00",        //
    "01 D3 03 00 00 00 00",        // 40
    "00 42 03 00 00 00 63",        // 忠诚
    "00 37 03 00 00 03 C0",        // half of 1920, the full experience of level 10
    "00 56 07 17 71",              // 头像
    "00 68 02 00 38",              // 35 + 1 + 2 + 3 + 4 + 5 + 6
    "00 69 02 00 2A",              // 45 42 and six absent layers
    "00 6A 02 00 3E",              // 50 + 5 + 7
    "00 6B 02 00 58",              // 60 + 1 + 2 + 3 + 4 + 5 + 6 + 7
    "00 6C 02 01 5E",              // 70 + 10 + 20 + 30 + 40 + 50 + 60 + 70
    "00 6E 02 00 00",              //
    "01 05 02 00 00",              // 50
    "01 0F 02 00 00",              //
    "01 06 02 00 00",              //
    "00 79 03 00 00 00 00",        //
    "00 7A 03 00 00 00 00",        //
    "01 09 03 00 00 00 06",        // 55 强化物攻次数
    "01 0A 03 00 00 00 07",        // 强化法攻次数
    "01 26 01 01",                 // 是否坐骑
    "02 CF 03 00 00 00 08",        // 强化物攻进度
    "02 D0 03 00 00 00 09",        // 强化法攻进度
    "03 20 03 00 00 00 04",        // 60 强化物攻
    "03 21 03 00 00 00 28",        // 强化法攻
    "03 22 02 00 1F",              // 洗气血
    "03 23 02 00 20",              // 洗法力
    "03 24 02 00 21",              // 洗速度
    "03 25 02 00 22",              // 65 洗物攻
    "03 26 02 00 23",              // 洗法攻
    "02 D1 02 00 00",              //
    "02 D2 02 00 00",              //
    "02 D5 02 00 00",              //
    "02 D3 02 00 00",              // 70
    "02 D4 02 00 00",              //
    "02 D6 02 00 00",              //
    "01 37 01 00",                 //
    "01 0E 03 00 00 00 4D",        // 限制
    "00 CD 06 2D",                 // 75 携带等级
    "03 66 01 03",                 // 点化进度
    "03 67 03 00 00 04 D2",        // 当前点化
    "03 68 03 00 00 13 88",        // 最大点化
    "03 A3 01 04",                 // 羽化进度
    "03 A4 03 00 00 09 29",        // 80 当前羽化
    "03 A5 03 00 00 17 70",        // 最大羽化
    "03 A7 01 02",                 // 羽化阶段
    "03 6F 04 00",                 // the empty text
    "00 E8 02 FF FB",              // 气血成长 35 − 40
    "00 E9 02 00 02",              // 85 法力成长 − 40
    "00 EB 02 00 0A",              // 速度成长 − 40
    "00 EC 02 00 14",              // 物攻成长 − 40
    "00 ED 02 00 1E",              // 法攻成长 − 40
    "01 3B 02 00 00",              //
    "01 3C 02 00 00",              // 90
    "01 3D 02 00 00",              //
    "01 3E 02 00 00",              //
    "01 3F 02 00 00",              //
    "01 40 02 00 01",              // 幻化气血次数
    "01 41 02 00 02",              // 95 幻化法力次数
    "01 42 02 00 03",              // 幻化速度次数
    "01 43 02 00 04",              // 幻化物攻次数
    "01 44 02 00 05",              // 幻化法攻次数
    "01 45 02 00 06",              // 幻化气血进度
    "01 46 02 00 07",              // 100 幻化法力进度
    "01 47 02 00 08",              // 幻化速度进度
    "01 48 02 00 09",              // 幻化物攻进度
    "01 49 02 00 0A",              // 幻化法攻进度
    "03 73 03 00 00 00 7B",        // 风灵丸
    "03 74 03 00 00 00 0A",        // 105 介数 × 5
    "03 75 01 02",                 // 介数
    "03 78 03 00 00 00 00",        //
    "03 76 01 01",                 // 坐骑隐藏
    "03 77 03 00 00 00 00",        //
    "03 7A 02 00 00",              // 110
    "03 7B 02 00 00",              //
    "03 7C 01 00",                 //
    "0B C8 03 00 00 00 00",        //
    "0B C9 03 00 00 00 00",        //
    "0B CA 03 00 00 00 00",        // 115
    "0B CB 03 00 00 00 00",        //
    "0B CC 03 00 00 00 00",        //
    "0B CD 03 00 00 00 00",        //
    "01 5B 01 01",                 // 飞升
    "03 98 03 00 00 00 00",        // 120
    "03 99 03 00 00 00 00",        //
    "03 9A 03 00 00 00 00",        //
    "03 9B 03 00 00 0F A1",        // 亲密
    "03 B8 03 00 00 00 0D",        // 变色
    "03 B9 03 00 00 00 00",        // 125
    "03 BA 03 00 00 00 00",        //
    "03 C1 01 03",                 // 培元级
    "03 C2 01 04",                 // 培元介
    "03 C4 01 01",                 //
    "03 C3 01 01",                 // 130
    "03 CF 04 02 37 37",           // 共生ID "77"
    "01 32 04 03 39 30 35",        // "ID" 905 as decimal text
    "01 0B 04 04 46 72 6F 67",     // 原名
    "00 B0 04 05 4F 77 6E 65 72",  // 主人名字
};

// Puts one space between the parts and none at the ends, the form hex() gives, so that field lists
// can be compared with whole payloads.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : " ") + p;
  return text;
}

// The packets of one batch, each checked against its frame and given without it.
std::vector<std::string> payloads(const 发送缓冲& batch) {
  std::vector<std::string> out;
  auto bytes = batch.取内容();
  // A frame is a header of ten bytes, 4D 5A, six zeros and a two-byte length, followed by that
  // many bytes of payload. Fewer than ten bytes cannot hold another header; the check after the
  // loop reports them.
  while (bytes.size() >= 10) {
    // High byte first and without the header: 01 02 means 258 bytes of payload follow.
    const std::size_t length = static_cast<std::size_t>(bytes[8]) << 8 | bytes[9];
    EXPECT_EQ(hex(bytes.first(8)), "4D 5A 00 00 00 00 00 00");
    // Taking a subspan past the end is undefined behaviour, so a length that is too large has to
    // end the loop before the payload is cut out.
    if (bytes.size() < 10 + length) {
      ADD_FAILURE() << "a frame runs past the batch";
      break;
    }
    out.push_back(hex(bytes.subspan(10, length)));
    // Steps over the header and the payload to the next frame. The bytes are only a view into the
    // batch, which must stay alive until the loop is done.
    bytes = bytes.subspan(10 + length);
  }
  EXPECT_TRUE(bytes.empty()) << "bytes after the last frame";
  return out;
}

// Builds the panel into a batch of its own and returns its payloads as text, so nothing returned
// refers to the batch once it is gone. The tests expect two payloads: the mount block, then the
// full panel.
std::vector<std::string> panel_of(const 宠物记录& pet) {
  发送缓冲 batch;
  快速_宠物面板(batch, pet);
  return payloads(batch);
}

// The 134 fields of group 0 of an FF E3 payload, one a string, read by their types.
std::vector<std::string> group0_of(const std::string& payload_hex) {
  std::vector<std::uint8_t> b;
  // Each byte takes three characters, two digits and a space. The last byte has no space after it,
  // which is why the condition asks only for its second digit.
  for (std::size_t i = 0; i + 1 < payload_hex.size(); i += 3) {
    b.push_back(static_cast<std::uint8_t>(std::stoi(payload_hex.substr(i, 2), nullptr, 16)));
  }
  std::vector<std::string> fields;
  // 2 bytes of command, 2 for 00 01, 1 of position, 4 of ID, 2 of group count and 4 of group
  // header make 15. The 00 86 that ends the group header is 134, the number of fields.
  std::size_t at = 15;  // command, 00 01, position, ID, group count, 00 01 00 86
  // Stops after 134 fields because stones may follow group 0. If the bytes run out sooner the
  // result is shorter, so callers check its size before they index it.
  for (int n = 0; n < 134 && at + 3 <= b.size(); ++n) {
    // A field is a two-byte key, a type byte and then the value.
    const std::uint8_t type = b[at + 2];
    // The type sets the width of the value: one byte for 01 and 06, two for 02 and 07, four for
    // 03. Any other type counts as width 0, so an unexpected one puts the following fields out of
    // step and the comparison fails.
    std::size_t width = type == 0x01 || type == 0x06 ? 1 : type == 0x02 || type == 0x07 ? 2 : type == 0x03 ? 4 : 0;
    // Text carries its own length byte. In 00 01 04 02 BC D7 the length is 2, the width 3 and the
    // whole field six bytes.
    if (type == 0x04) width = 1u + b[at + 3];
    // A value that runs past the payload is cut to what is there, which keeps the subspan within
    // its bounds and shows up as a field that is too short.
    fields.push_back(hex(std::span(b).subspan(at, std::min(3 + width, b.size() - at))));
    at += 3 + width;
  }
  return fields;
}

// Gives the kPet record with some members replaced or removed, so that a row has to name only what
// differs from the full fixture.
宠物记录 changed(std::vector<std::pair<const char*, const char*>> changes) {
  宠物记录 pet = 宠物记录::from_text(kPet);
  for (const auto& [key, json] : changes) {
    if (json) {
      // The text is parsed as JSON, so its type is part of the case: 77 is stored as a number,
      // while a text needs quotes of its own inside the C++ string.
      pet.set_value(key, boost::json::parse(json));
    } else {
      // A null pointer takes the key out altogether, which is a different case from 0 or an empty
      // text.
      pet.remove(key);
    }
  }
  return pet;
}

TEST(PetPanel, TheMountBlockThenTheFullPanelByteForByte) {
  // The expected payload below has the count 00 86 written out, so the table must really hold 134
  // lines; a line lost from it would otherwise look like a fault of the panel.
  ASSERT_EQ(kGroup0.size(), 134u);
  const auto packets = panel_of(宠物记录::from_text(kPet));
  ASSERT_EQ(packets.size(), 2u);
  // Both packets begin with the position 03 and the ID 00 00 03 89, which is 905. The mount block
  // is one group, number 17 in hex, with 00 07 for its seven fields.
  EXPECT_EQ(packets[0],
            "FF E3 00 01 03 00 00 03 89 00 01 17 02 00 07 "
            "00 0A 03 00 00 00 3C "  // 介数 2 × 等级 10 × 3
            "00 03 03 00 00 00 50 "  // × 4
            "03 9D 03 00 00 00 00 03 9E 03 00 00 00 00 "
            "00 08 03 00 00 00 3C "  // × 3
            "01 C0 01 01 "           // 双飞
            "00 DC 02 00 04");       // 介数 × 2
  // No stones: the group count is 3.
  EXPECT_EQ(packets[1], "FF E3 00 01 03 00 00 03 89 00 03 00 01 00 86 " + joined(kGroup0));
}

// The stones follow group 0, one group each in the object's order, and count in the
// group count.
TEST(PetPanel, StonesAfterGroupZero) {
  // Stone 14 stands before stone 12 to show that the object's order is kept and not sorted. The
  // second stone lacks its level, 灵气 and value, which must be sent as zeros and not left out.
  const auto packets = panel_of(changed(
      {{"妖石", R"({"14":{"名字":"雷极弧光","等级":3,"灵气":10,"属性ID":14,"属性值":33},"12":{"名字":"","属性ID":8}})"}}));
  ASSERT_EQ(packets.size(), 2u);
  // Two stones raise the group count from 3 to 5. Each stone's key is its group number (0E, 0C),
  // followed by four fields: name, level, 灵气 and the attribute. The last one uses the 属性ID as its
  // field key, so the stone under key 12 with 属性ID 8 sends 00 08 and not 00 0C.
  EXPECT_EQ(packets[1], "FF E3 00 01 03 00 00 03 89 00 05 00 01 00 86 " + joined(kGroup0) +
                            " 0E 02 00 04 00 01 04 08 C0 D7 BC AB BB A1 B9 E2 00 1F 02 00 03 00 76 03 00 00 00 0A"
                            " 00 0E 03 00 00 00 21"
                            " 0C 02 00 04 00 01 04 00 00 1F 02 00 00 00 76 03 00 00 00 00 00 08 03 00 00 00 00");
}

// Each row changes a few members and checks the one field that depends on them. The ghost pets
// here have no partner; a partner is looked up among cached pets, which SymbiosisPanel below sets
// up.
TEST(PetPanel, FieldsThatDependOnTheRecord) {
  const struct {
    const char* what;
    // Growths are shown less 40 as signed 16-bit numbers: the fixture's 35 gives −5, FF FB; 40
    // gives 0; and an absent one counts as 0 and gives −40, FF D8.
    std::vector<std::pair<const char*, const char*>> changes;  // JSON; nullptr removes
    // Counted from 1 to match the numbers in the comments of kGroup0: field 42 is the line with
    // half of the full experience. The comparison below takes 1 off for the index.
    std::size_t field;                                         // 1-based
    const char* bytes;
  } cases[] = {
      {"力量 10 at level 15 shows 25", {{"力量", "10"}, {"等级", "15"}}, 15, "00 02 02 00 19"},
      {"a level past the experience table shows 0", {{"等级", "300"}}, 42, "00 37 03 00 00 00 00"},
      {"level 0 shows 0", {{"等级", "0"}}, 42, "00 37 03 00 00 00 00"},
      {"an odd requirement drops its half", {{"等级", "1"}}, 42, "00 37 03 00 00 00 3C"},
      {"a base growth of 40 shows 0", {{"气血成长", "40"}}, 84, "00 E8 02 00 00"},
      {"an absent base growth shows −40", {{"法攻成长", nullptr}}, 88, "00 ED 02 FF D8"},
      {"a ghost pet without a partner shows its own 武学",
       {{"类型", "7"}, {"共生ID", "0"}},
       38,
       "00 3E 03 00 00 17 72"},
      {"… nor with an empty partner", {{"类型", "7"}, {"共生ID", R"("")"}}, 38, "00 3E 03 00 00 17 72"},
      {"… nor with none at all", {{"类型", "8"}, {"共生ID", nullptr}}, 38, "00 3E 03 00 00 17 72"},
      {"a cancelled symbiosis shows its number 0 as text", {{"共生ID", "0"}}, 131, "03 CF 04 01 30"},
      {"no 共生ID at all: the empty text", {{"共生ID", nullptr}}, 131, "03 CF 04 00"},
      {"an ID stored as text is still its decimal digits", {{"ID", R"("89")"}}, 132, "01 32 04 02 38 39"},
      {"no 主人名字", {{"主人名字", nullptr}}, 134, "00 B0 04 00"},
  };
  for (const auto& c : cases) {
    const auto packets = panel_of(changed(c.changes));
    ASSERT_EQ(packets.size(), 2u) << c.what;
    const auto fields = group0_of(packets[1]);
    // Has to come before the indexing, as a payload that could not be split fully gives a shorter
    // list. A failed ASSERT also ends the whole test, so the rows after it do not run.
    ASSERT_EQ(fields.size(), 134u) << c.what;
    EXPECT_EQ(fields[c.field - 1], c.bytes) << c.what;
  }
}

// A name longer than the one-byte length can count is cut at a character boundary,
// so the frame and every field after it stay readable.
TEST(PetPanel, ALongNameKeepsThePanelFramed) {
  // The string that owns these characters is a temporary. It lives until the end of the full
  // expression, past both changed() and panel_of(), so the pointer in the pair is valid for as
  // long as it is read.
  const auto packets = panel_of(changed({{"名字", (R"(")" + std::string(300, 'x') + R"(")").c_str()}}));
  ASSERT_EQ(packets.size(), 2u);
  const auto fields = group0_of(packets[1]);
  ASSERT_EQ(fields.size(), 134u);
  // 300 characters are cut to 255, the FF in the length byte. Only the low byte of 300, 44, would
  // fit there, and a reader would then take the rest of the name for fields.
  EXPECT_EQ(fields[2], "00 01 04 FF" + net_test::repeat(" 78", 255));
  // The last field arriving unchanged shows that everything between the name and the end was still
  // split at the right places.
  EXPECT_EQ(fields[133], kGroup0[133]);
  // With no stones in the record, nothing may follow the last field.
  EXPECT_TRUE(packets[1].ends_with(kGroup0[133]));
}

// All partial panels share the same head: command, position 3, ID 905 and a group count of 1. Only
// the group itself differs, so the rows below spell out just that part.
TEST(PartialPetPanels, MountSymbiosisConcentrationAndCultivation) {
  const std::string head = "FF E3 00 01 03 00 00 03 89 00 01 ";
  {
    const 宠物记录 pet = 宠物记录::from_text(R"({"ID":905,"位置":3,"介数":2,"等级":30})");
    // This builder returns the framed packet itself instead of filling a batch, so it is tested
    // apart from the table below, and the ten header bytes are dropped by hand.
    const 字节集 mount = 快速坐骑界面(pet);
    // 介数 2 × 等级 30 × 3 is 180, B4, and × 4 is 240, F0. The record has no 双飞, which is sent as 0,
    // and the last field is 介数 × 2.
    EXPECT_EQ(hex(std::span(mount).subspan(10)),
              head +
                  "17 02 00 07 00 0A 03 00 00 00 B4 00 03 03 00 00 00 F0 03 9D 03 00 00 00 00 "
                  "03 9E 03 00 00 00 00 00 08 03 00 00 00 B4 01 C0 01 00 00 DC 02 00 04");
  }
  {
    // Without a 介数 every product is 0 whatever the level. 双飞 is 2 here to show that the number
    // itself is sent and not just a yes or no.
    const 宠物记录 pet = 宠物记录::from_text(R"({"ID":905,"位置":3,"等级":30,"双飞":2})");
    const 字节集 mount = 快速坐骑界面(pet);
    EXPECT_EQ(hex(std::span(mount).subspan(10)),
              head +
                  "17 02 00 07 00 0A 03 00 00 00 00 00 03 03 00 00 00 00 03 9D 03 00 00 00 00 "
                  "03 9E 03 00 00 00 00 00 08 03 00 00 00 00 01 C0 01 02 00 DC 02 00 00")
        << "without a rank only 双飞 shows";
  }

  const struct {
    const char* what;
    const char* record;
    // The four panels of this table have one signature, so a single loop can run them all through
    // a pointer.
    void (*builder)(发送缓冲&, const 宠物记录&);
    // What follows the head. In the concentration rows the layers always run from 1 to 5, though
    // the record lists 3 before 1, and an absent layer has the count 0. The level 300 is sent as
    // 2C, its low byte. Cultivation values keep their full width, 260 being 00 00 01 04, and
    // follow the fixed order of the names and not that of the record.
    std::string body;
  } cases[] = {
      {"symbiosis with a partner", R"({"ID":905,"位置":3,"共生名":"乙"})", 快速共生界面,
       "1A 02 02 D2 D2" + net_test::repeat(" 00", 22)},
      {"symbiosis without 共生名", R"({"ID":905,"位置":3})", 快速共生界面, "1A 02 00" + net_test::repeat(" 00", 22)},
      {"concentration without any layer", R"({"ID":905,"位置":3,"类型":7})", 快速凝神界面,
       "19 02 05 01 00 02 00 03 00 04 00 05 00"},
      {"concentration: layers 1 and 3, members in their order, levels as their low byte",
       R"({"ID":905,"位置":3,"凝神":{"3":{"mag_effect":300},"1":{"speed_effect":2,"life_effect":5}}})", 快速凝神界面,
       "19 02 05 01 02 0C 73 70 65 65 64 5F 65 66 66 65 63 74 00 00 00 02 00 00 00 05 "
       "0B 6C 69 66 65 5F 65 66 66 65 63 74 00 00 00 05 00 00 00 05 02 00 "
       "03 01 0A 6D 61 67 5F 65 66 66 65 63 74 00 00 00 2C 00 00 00 05 04 00 05 00"},
      {"cultivation without 培元: zeros, the maxima and 1000 all the same", R"({"ID":905,"位置":3})", 快速培元界面,
       "18 02 05 08 6D 61 78 5F 6C 69 66 65 05 73 70 65 65 64 09 6D 61 67 5F 70 6F 77 65 72 "
       "09 70 68 79 5F 70 6F 77 65 72 03 64 65 66 "
       "05 08 6D 61 78 5F 6C 69 66 65 00 00 00 00 05 73 70 65 65 64 00 00 00 00 "
       "09 6D 61 67 5F 70 6F 77 65 72 00 00 00 00 09 70 68 79 5F 70 6F 77 65 72 00 00 00 00 "
       "03 64 65 66 00 00 00 00 "
       "05 08 6D 61 78 5F 6C 69 66 65 00 00 01 F4 05 73 70 65 65 64 00 00 00 0A "
       "09 6D 61 67 5F 70 6F 77 65 72 00 00 00 32 09 70 68 79 5F 70 6F 77 65 72 00 00 00 50 "
       "03 64 65 66 00 00 00 C8 00 00 03 E8"},
      {"cultivation values under their names", R"({"ID":905,"位置":3,"培元":{"def":7,"max_life":260,"speed":1}})",
       快速培元界面,
       "18 02 05 08 6D 61 78 5F 6C 69 66 65 05 73 70 65 65 64 09 6D 61 67 5F 70 6F 77 65 72 "
       "09 70 68 79 5F 70 6F 77 65 72 03 64 65 66 "
       "05 08 6D 61 78 5F 6C 69 66 65 00 00 01 04 05 73 70 65 65 64 00 00 00 01 "
       "09 6D 61 67 5F 70 6F 77 65 72 00 00 00 00 09 70 68 79 5F 70 6F 77 65 72 00 00 00 00 "
       "03 64 65 66 00 00 00 07 "
       "05 08 6D 61 78 5F 6C 69 66 65 00 00 01 F4 05 73 70 65 65 64 00 00 00 0A "
       "09 6D 61 67 5F 70 6F 77 65 72 00 00 00 32 09 70 68 79 5F 70 6F 77 65 72 00 00 00 50 "
       "03 64 65 66 00 00 00 C8 00 00 03 E8"},
  };
  for (const auto& c : cases) {
    发送缓冲 batch;
    c.builder(batch, 宠物记录::from_text(c.record));
    const auto packets = payloads(batch);
    // Each builder must add exactly one frame to the batch, and payloads() has already checked
    // that no bytes are left over behind it.
    ASSERT_EQ(packets.size(), 1u) << c.what;
    EXPECT_EQ(packets[0], head + c.body) << c.what;
  }
}

// The symbiosis partner is looked up among the owner's cached pets.
class SymbiosisPanel : public StoreTest {};

// A ghost pet (类型 6, 7 or 8) shows the 武学 of its partner, here 4242 or 00 00 10 92, in place of
// its own 6002. If the partner cannot be found the field is 0 and does not fall back to the pet's
// own value.
TEST_F(SymbiosisPanel, AGhostPetShowsItsPartnersMartialLearning) {
  // Only the character id(0) gets cached pets. The panel is built from a record of its own, so the
  // cached pet 905 is not the one shown; pet 77 is there to be found as the partner.
  cache(id(0), "宠物", R"({"77":{"ID":77,"位置":2,"武学":4242},"905":{"ID":905,"位置":3,"武学":6002}})");
  const struct {
    const char* what;
    // The fixture's 共生ID is the text "77", and one row stores it as a number instead; both have to
    // find the same pet.
    std::vector<std::pair<const char*, const char*>> changes;
    // Choosing 1 names a character with no pet document, so the search fails although a pet 77
    // exists under id(0).
    int owner;  // whose pets the record names as its owner's
    const char* bytes;
  } cases[] = {
      {"a ghost pet with its partner", {{"类型", "6"}}, 0, "00 3E 03 00 00 10 92"},
      {"the partner's ID stored as a number", {{"类型", "8"}, {"共生ID", "77"}}, 0, "00 3E 03 00 00 10 92"},
      {"a partner that is gone shows 0", {{"类型", "7"}, {"共生ID", R"("78")"}}, 0, "00 3E 03 00 00 00 00"},
      {"not a ghost pet: its own", {{"类型", "5"}}, 0, "00 3E 03 00 00 17 72"},
      {"an owner without cached pets holds no partner", {{"类型", "7"}}, 1, "00 3E 03 00 00 00 00"},
  };
  for (const auto& c : cases) {
    宠物记录 pet = changed(c.changes);
    // The fixture has 0 as its 主人ID, which is no one's here, so the owner must be set before the
    // panel is built. It decides whose cached pets are searched.
    pet.set_int("主人ID", id(c.owner));
    const auto packets = panel_of(pet);
    ASSERT_EQ(packets.size(), 2u) << c.what;
    // Index 37 is field 38, 武学, in the numbering of kGroup0.
    EXPECT_EQ(group0_of(packets[1])[37], c.bytes) << c.what;
  }
}

}  // namespace
