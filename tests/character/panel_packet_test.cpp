/*
 * Builds 角色面板 (FF F7) and 角色增益 (FF E7) packets from small JSON documents and checks them byte by
 * byte and entry by entry. The usual path is JSON text to 角色文档, then one of the two builders into
 * a 发送缓冲, then read_panel, which splits the bytes back into numbered entries. Entry numbers are
 * 1-based positions in the packet, so inserting or moving an entry shifts the expectations behind
 * it. Keys left out of a document stand for missing fields, which the builders must still turn
 * into an entry.
 */
#include <gtest/gtest.h>

#include "character/bonus_packet.h"
#include "character/panel_packet.h"
#include "net/bytes_text.h"
#include "panel_reader.h"

namespace {

using character_test::read_panel;
using net_test::hex;

角色文档 panel_doc(std::string_view json) { return core::JsonTable::from_text(json); }

// The returned packet holds its own entries and text copies, so it stays valid after the local
// buffer is gone.
character_test::PanelPacket panel_of(std::string_view json) {
  发送缓冲 buffer;
  快速_角色面板(buffer, panel_doc(json), 0);
  return read_panel(buffer.取内容());
}

TEST(CharacterPanel, EmptyTextsGiveTheFixedSize) {
  发送缓冲 buffer;
  快速_角色面板(buffer, panel_doc(R"({"ID":258,"等级":1})"), 0);
  // 952 is the 10-byte frame plus the 942-byte payload; the payload starts with 2 bytes of
  // command, 4 of owner and 2 of entry count, and the entries follow.
  ASSERT_EQ(buffer.取长度(), 952);
  // Frame (942 = 03 AE), FF F7, the owner, 165 entries, then entry 1 and entry 2 (empty 名字).
  EXPECT_EQ(hex(buffer.取内容().first(24)),
            "4D 5A 00 00 00 00 00 00 03 AE FF F7 00 00 01 02 00 A5 01 C0 01 01 00 01");
  const auto panel = read_panel(buffer.取内容());
  EXPECT_EQ(panel.count, 165);
  // This holds only if the entry sizes add up to the payload length and the number of entries read
  // equals the announced count.
  EXPECT_TRUE(panel.consumed_exactly);
}

TEST(CharacterPanel, TextsAddTheirGbkBytes) {
  const auto panel = panel_of(R"({"名字":"张三","帮派名称":"帮派","帮派职位":"帮主","称谓":"位列仙班"})");
  // Each Chinese character takes two GBK bytes, so 张三 adds 4 and 位列仙班 adds 8. The length byte of
  // each text is already part of the 942, because an empty text sends it too.
  EXPECT_EQ(panel.payload_size, 942u + 4 + 4 + 4 + 8);
  EXPECT_TRUE(panel.consumed_exactly);
  EXPECT_EQ(panel.entry(2).text, "\xD5\xC5\xC8\xFD");
  EXPECT_EQ(panel.entry(48).text, "\xB0\xEF\xC5\xC9");
  EXPECT_EQ(panel.entry(51).text, "\xB0\xEF\xD6\xF7");
  EXPECT_EQ(panel.entry(53).text, "\xCE\xBB\xC1\xD0\xCF\xC9\xB0\xE0");
}

TEST(CharacterPanel, EntryValues) {
  struct Case {
    const char* label;
    const char* document;
    std::size_t entry;
    std::int64_t number;
  };
  // Numbers are read back unsigned after the cut to the entry's width: 70000 - 65536 = 4464 in two
  // bytes, and 257 leaves 1 in one byte. The cut comes after the sum, so 65535 + 1 gives 0. 气血 and
  // 法力 show their real value only with a reserve above zero; a zero or missing reserve shows 1.
  const Case cases[] = {
      {"attributes include the level", R"({"等级":10,"力量":25})", 3, 35},
      {"体质 + level", R"({"等级":10,"体质":5})", 5, 15},
      {"灵力 + level", R"({"等级":10,"灵力":1})", 9, 11},
      {"敏捷 + level", R"({"等级":10})", 13, 10},
      {"no 气血 reserve shows 1", R"({"气血":500,"气血储备":0})", 6, 1},
      {"missing reserve shows 1", R"({"气血":500})", 6, 1},
      {"a reserve shows 气血", R"({"气血":500,"气血储备":1})", 6, 500},
      {"no 法力 reserve shows 1", R"({"法力":300})", 11, 1},
      {"a reserve shows 法力", R"({"法力":300,"法力储备":9})", 11, 300},
      {"type 02 keeps the low 16 bits", R"({"速度":70000})", 14, 4464},
      {"sums are cut after adding", R"({"等级":1,"力量":65535})", 3, 0},
      {"type 01 keeps the low 8 bits", R"({"性别":257})", 45, 1},
      {"experience to fill the level", R"({"等级":1})", 58, 120},
      {"level 0 fills nothing", R"({})", 58, 0},
      {"level above 197 fills nothing", R"({"等级":198})", 58, 0},
      {"元婴 experience bar", R"({"元婴等级":197})", 120, 1999999999},
      {"no enlightenment layer costs 0", R"({"悟道阶段":3})", 157, 0},
      {"stage 0 is priced as stage 2", R"({"悟道层数":1})", 157, 1200},
      {"enlightenment price", R"({"悟道层数":3,"悟道阶段":10})", 157, 7360},
      {"lottery draws", R"({"抽奖":12})", 90, 12},
      {"fixed timestamp", R"({})", 95, 1570106225},
      {"portrait as type 07", R"({"头像":6001})", 57, 6001},
      {"small portrait", R"({"头像":6001})", 61, 6001},
      {"currency", R"({"游戏币":123456789})", 41, 123456789},
  };
  for (const auto& c : cases) {
    const auto panel = panel_of(c.document);
    // Stops the test before entry(), whose at() throws when the number lies beyond the entries
    // read.
    ASSERT_EQ(panel.entries.size(), 165u) << c.label;
    EXPECT_EQ(panel.entry(c.entry).number, c.number) << c.label;
  }
}

// The ID travels as text of fixed width: upper-case hex padded with zeros, and a negative ID as
// its 32-bit two's complement. 2748 is ABC, so it is sent as 00000ABC. A missing ID still takes
// eight characters, which keeps the size of an otherwise empty panel constant.
TEST(CharacterPanel, GangIdAsEightHexDigits) {
  struct Case {
    const char* document;
    const char* text;
  };
  const Case cases[] = {{R"({})", "00000000"}, {R"({"帮派ID":305419896})", "12345678"}, {R"({"帮派ID":2748})", "00000ABC"},
                        {R"({"帮派ID":-1})", "FFFFFFFF"}};
  for (const auto& c : cases) {
    const auto panel = panel_of(c.document);
    EXPECT_EQ(panel.entry(49).id, 0x03AB);
    EXPECT_EQ(panel.entry(49).text, c.text) << c.document;
  }
}

// Two field IDs occur twice, so an ID alone does not identify an entry. In both pairs the first
// occurrence stays 0 and the later one carries the document's value; swapping them would change
// what is sent under the same ID.
TEST(CharacterPanel, RepeatedFieldIdsInOrder) {
  const auto panel = panel_of(R"({"好心值":77,"附灵":1})");
  std::vector<std::size_t> at_0025, at_03ED;
  for (std::size_t i = 0; i < panel.entries.size(); ++i) {
    if (panel.entries[i].id == 0x0025) at_0025.push_back(i + 1);
    if (panel.entries[i].id == 0x03ED) at_03ED.push_back(i + 1);
  }
  EXPECT_EQ(at_0025, (std::vector<std::size_t>{54, 88}));
  EXPECT_EQ(at_03ED, (std::vector<std::size_t>{163, 164}));
  EXPECT_EQ(panel.entry(54).number, 0);
  EXPECT_EQ(panel.entry(88).number, 77);
  EXPECT_EQ(panel.entry(163).number, 0);
  EXPECT_EQ(panel.entry(164).number, 1);
}

TEST(CharacterPanel, AppendsBehindWhatTheBufferHolds) {
  发送缓冲 buffer;
  快速_角色增益(buffer, panel_doc("{}"), false);
  快速_角色面板(buffer, panel_doc("{}"), 0);
  // Each builder adds a complete frame of its own: 203 bytes of bonus panel, then 952 of character
  // panel. The second frame therefore starts at offset 203.
  ASSERT_EQ(buffer.取长度(), 203 + 952);
  EXPECT_EQ(read_panel(buffer.取内容().subspan(203)).command, 0xFFF7);
}

TEST(BonusPanel, WithoutBonusKeys) {
  发送缓冲 buffer;
  快速_角色增益(buffer, panel_doc(R"({"ID":1})"), false);
  // 10 bytes of frame plus a payload of 193 (00 C1); the count 00 23 is 35 entries.
  ASSERT_EQ(buffer.取长度(), 203);
  EXPECT_EQ(hex(buffer.取内容().first(21)),
            "4D 5A 00 00 00 00 00 00 00 C1 FF E7 00 00 00 01 00 23 00 07 03");
  const auto panel = read_panel(buffer.取内容());
  EXPECT_TRUE(panel.consumed_exactly);
  for (const auto& e : panel.entries) EXPECT_EQ(e.number, 0) << e.id;
  // Where the character panel sends fixed zeros, the bonus panel sends the resistances.
  for (std::size_t n = 16; n <= 20; ++n) EXPECT_EQ(panel.entry(n).id, 0x0032 + (n - 16));
}

TEST(BonusPanel, EachEntryAddsItsOwnSources) {
  struct Case {
    const char* label;
    const char* document;
    std::size_t entry;
    std::int64_t number;
  };
  // Most sources are distinct powers of two, so a sum shows exactly which keys were added: 31 for
  // 气血 is 1+2+4+8+16 and proves that the 32 from 附灵附加气血 was left out.
  const Case cases[] = {
      {"气血: equipment, 悟道, card, skill, mount; no spirit",
       R"({"附加气血":1,"悟道气血":2,"附加气血1":4,"神体术加成":8,"坐骑附加气血":16,"附灵":1,"附灵附加气血":32})", 1, 31},
      {"法力: no 悟道",
       R"({"附加法力":1,"附加法力1":2,"修道术加成":4,"坐骑附加法力":8,"悟道法力":16})", 2, 15},
      {"物伤 without spirit", R"({"附加物伤":100,"附灵附加物伤":50,"真灵附加物伤":20})", 3, 100},
      {"物伤 with spirit", R"({"附加物伤":100,"附灵附加物伤":50,"真灵附加物伤":20,"附灵":1})", 3, 170},
      {"法伤 with spirit", R"({"附加法伤":1,"附加法伤1":2,"悟道法伤":4,"坐骑附加法伤":8,"附灵附加法伤":16,"真灵附加法伤":32,"附灵":2})",
       4, 63},
      {"防御 with spirit", R"({"附加防御":1,"附灵附加防御":2,"真灵附加防御":4,"附灵":1})", 5, 7},
      {"速度 with spirit", R"({"附加速度":1,"悟道速度":2,"附灵附加速度":4,"附灵":1})", 6, 7},
      {"elements: titles, no mount", R"({"附加金":1,"附加金1":2,"附加称号金":4,"坐骑附加金":8})", 7, 7},
      {"土", R"({"附加土":3,"附加称号土":4})", 11, 7},
      {"attributes: mount, no title", R"({"附加力量":1,"附加力量1":2,"坐骑附加力量":4,"附加称号力量":8})", 12, 7},
      {"灵力", R"({"附加灵力":1,"坐骑附加灵力":2})", 15, 3},
      {"resistance", R"({"抗木":1,"抗木1":2})", 17, 3},
      {"status resistance 遗忘 comes first", R"({"抗遗忘":5})", 21, 5},
      {"resistance-ignore", R"({"忽视混乱":1,"忽视混乱1":2})", 35, 3},
      {"above 65535 keeps the low 16 bits", R"({"抗金":65536,"抗金1":5})", 16, 5},
      {"negative as two's complement", R"({"抗金":-1})", 16, 0xFFFF},
      {"a 32-bit entry sums over whole numbers", R"({"附加气血":2147483647,"悟道气血":1})", 1, 0x80000000},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    快速_角色增益(buffer, panel_doc(c.document), false);
    const auto panel = read_panel(buffer.取内容());
    ASSERT_EQ(panel.entries.size(), 35u) << c.label;
    EXPECT_EQ(panel.entry(c.entry).number, c.number) << c.label;
  }
  // Spirit attachment leaves 气血 and 法力 as they are.
  发送缓冲 off, on;
  快速_角色增益(off, panel_doc(R"({"附加气血":5,"附加法力":6,"附灵附加物伤":1})"), false);
  快速_角色增益(on, panel_doc(R"({"附加气血":5,"附加法力":6,"附灵附加物伤":1,"附灵":1})"), false);
  EXPECT_EQ(read_panel(off.取内容()).entry(1).number, read_panel(on.取内容()).entry(1).number);
  EXPECT_EQ(read_panel(off.取内容()).entry(2).number, read_panel(on.取内容()).entry(2).number);
}

}  // namespace
