/*
 * Checks byte for byte the packets that carry titles to the client, and the character figures
 * recomputed on the way. A text panel update is built from plain arguments, while the title list
 * works on a document parsed from JSON and takes its bonuses from table 称号附加. Packets are compared
 * as spaced hex text. The document is changed in place, so its figures are read after the call.
 */
#include <gtest/gtest.h>

#include "character/computation.h"
#include "character/title_packet.h"
#include "game_data.h"
#include "net/bytes_text.h"
#include "panel_reader.h"

namespace {

using character_test::GameData;
using character_test::read_panel;
using character_test::set_table;
using net_test::hex;

// The length field counts what follows it: 威震天下 takes 8 bytes, so command 2, owner 4, count 2,
// code 3, length byte 1 and text 8 make 20, or 00 14. An empty text still sends its length byte,
// giving 00 0C. The code may be written with or without spaces.
TEST(TextPanelUpdate, Bytes) {
  struct Case {
    std::int32_t id;
    const char* code;
    const char* text;
    const char* packet;
  };
  const Case cases[] = {
      {1, "002404", "威震天下",
       "4D 5A 00 00 00 00 00 00 00 14 FF F7 00 00 00 01 00 01 00 24 04 08 CD FE D5 F0 CC EC CF C2"},
      {1, "00 24 04", "威震天下",
       "4D 5A 00 00 00 00 00 00 00 14 FF F7 00 00 00 01 00 01 00 24 04 08 CD FE D5 F0 CC EC CF C2"},
      {1, "002404", "", "4D 5A 00 00 00 00 00 00 00 0C FF F7 00 00 00 01 00 01 00 24 04 00"},
      {-2, "000104", "张三", "4D 5A 00 00 00 00 00 00 00 10 FF F7 FF FF FF FE 00 01 00 01 04 04 D5 C5 C8 FD"},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    更新角色面板包_文本型(buffer, c.id, c.code, c.text);
    EXPECT_EQ(hex(buffer.取内容()), c.packet) << c.code << " " << c.text;
  }
}

using TitleList = GameData;

TEST_F(TitleList, Bytes) {
  struct Case {
    const char* label;
    const char* document;
    const char* packet;
  };
  // Missing titles and titles of the wrong type both give a count of 0. Otherwise an entry is the
  // key, the title and four zero bytes, both texts led by a length byte: 14 and 18 bytes here,
  // plus command and count, make 36, or 00 24.
  const Case cases[] = {
      {"no titles", R"({"ID":1})", "4D 5A 00 00 00 00 00 00 00 04 F3 01 00 00"},
      {"titles not an object", R"({"ID":1,"所有称谓":[1]})", "4D 5A 00 00 00 00 00 00 00 04 F3 01 00 00"},
      {"two titles in stored order", R"({"ID":1,"所有称谓":{"帮派":"帮主","位列仙班":"会员"}})",
       "4D 5A 00 00 00 00 00 00 00 24 F3 01 00 02 "
       "04 B0 EF C5 C9 04 B0 EF D6 F7 00 00 00 00 "
       "08 CE BB C1 D0 CF C9 B0 E0 04 BB E1 D4 B1 00 00 00 00"},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    角色文档 d = core::JsonTable::from_text(c.document);
    角色_取称号包(buffer, d);
    EXPECT_EQ(hex(buffer.取内容()), c.packet) << c.label;
  }
}

TEST_F(TitleList, RecomputesTheTitleBonusesOfTheCallersDocument) {
  set_table("称号附加", R"({"帮派":{"所相":2,"所属":1}})");
  发送缓冲 buffer;
  角色文档 d = core::JsonTable::from_text(R"({"ID":1,"等级":1,"所有称谓":{"帮派":"帮主"}})");
  角色_取称号包(buffer, d);
  EXPECT_EQ(d.integer("附加称号金"), 2);
  EXPECT_EQ(d.integer("附加体质"), 1);
  EXPECT_EQ(d.integer("物伤"), 61);
}

TEST_F(TitleList, OwnerGetsTheBonusPanelThenTheCharacterPanel) {
  角色文档 d = core::JsonTable::from_text(R"({"ID":9,"等级":1})");
  const 发送缓冲 sent = 角色称号属性计算(d);
  // Has to stop the test on failure, because the second packet is found by cutting the buffer at
  // byte 203.
  ASSERT_EQ(sent.取长度(), 203 + 952);
  const auto bonus = read_panel(sent.取内容());
  const auto panel = read_panel(sent.取内容().subspan(203));
  EXPECT_EQ(bonus.command, 0xFFE7);
  EXPECT_EQ(bonus.owner, 9);
  EXPECT_EQ(panel.command, 0xFFF7);
  EXPECT_EQ(panel.owner, 9);
  EXPECT_EQ(panel.entry(7).number, 104);  // 最大气血 as just computed
}

}  // namespace
