// The item body and the item packets, byte for byte.
#include "items/item_packet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/store_fixture.h"
#include "net/bytes_text.h"
#include "net/packet_writer.h"

namespace {

using net_test::hex;

// Items parsed from short JSON texts are written out and compared as hex strings with bytes given
// by hand. body_of serves the bag form of an item and detail_of the detail record; both put a
// group count first and sort groups by key text, but they differ in the byte order of some fields.
// The packet tests then add the frame, the command and the slot around a body. The final test
// looks an item up by its unique id in a cached bag and expects the detail record.
std::string body_of(const char* json) {
  封包写入类 w;
  写物品体(w, 物品文档::from_text(json));
  return hex(w.取字节集());
}

TEST(ItemBody, Bytes) {
  struct Case {
    const char* what;
    const char* item;
    const char* body;
  };
  // In the first row 00 01 is the group count, 00 01 opens group 0 and 00 02 counts its fields.
  // Field 00 01 follows with type 04, length 1 and "A", then 00 CB, which is 203, with type 02 and
  // an int16 of 5. Types 03 and 06 carry an int32 and a byte. Counts precede the entries, so an
  // unknown field or group must be left out of the count as well, or the reader loses its place.
  // Field 205 is sent as 70 + 5 = 4B, while 881 still goes out as 5.
  const Case cases[] = {
      {"name and amount", R"({"0":{"1":"A","203":5}})", "00 01 00 01 00 02 00 01 04 01 41 00 CB 02 00 05"},
      {"fields keep the document's order", R"({"0":{"203":5,"1":"A"}})",
       "00 01 00 01 00 02 00 CB 02 00 05 00 01 04 01 41"},
      {"groups by key text: 0, 10, 2", R"({"2":{"7":1},"0":{},"10":{"8":2}})",
       "00 03 00 01 00 00 "
       "0A 02 00 01 00 08 03 00 00 00 02 "
       "02 02 00 01 00 07 03 00 00 00 01"},
      {"every attribute group header", R"({"0":{},"1":{},"3":{},"4":{},"8":{},"12":{},"13":{},"14":{},"15":{},"27":{},"29":{}})",
       "00 0B 00 01 00 00 01 02 00 00 0C 02 00 00 0D 02 00 00 0E 02 00 00 0F 02 00 00 1B 02 00 00 "
       "1D 02 00 00 03 02 00 00 04 02 00 00 08 02 00 00"},
      {"法宝 white attribute", R"({"0":{},"1":{"202":47}})", "00 02 00 01 00 00 01 02 00 01 00 CA 03 00 00 00 2F"},
      {"an attribute key goes out as its leading digits", R"j({"0":{},"2":{"169)":20,"13)":32,"x":1,"-5":2}})j",
       "00 02 00 01 00 00 02 02 00 04 00 A9 03 00 00 00 14 00 0D 03 00 00 00 20 00 00 03 00 00 00 01 "
       "00 00 03 00 00 00 02"},
      {"205 goes out as 205 + 881", R"({"0":{"205":70,"881":5}})", "00 01 00 01 00 02 00 CD 06 4B 03 71 01 05"},
      {"205 without 881", R"({"0":{"205":70}})", "00 01 00 01 00 01 00 CD 06 46"},
      {"366 under 00 6E", R"({"0":{"366":7}})", "00 01 00 01 00 01 00 6E 02 00 07"},
      {"306 as decimal text", R"({"0":{"306":1234567890}})",
       "00 01 00 01 00 01 01 32 04 0A 31 32 33 34 35 36 37 38 39 30"},
      {"306 wrapped below zero keeps its sign", R"({"0":{"306":-5}})", "00 01 00 01 00 01 01 32 04 02 2D 35"},
      {"widths: byte, int16, int32, text", R"({"0":{"202":9,"40":2101,"206":8192,"209":"药"}})",
       "00 01 00 01 00 04 00 CA 06 09 00 28 07 08 35 00 CE 03 00 00 20 00 00 D1 04 02 D2 A9"},
      {"a number kept as text reads as its digits", R"({"0":{"203":"7"}})", "00 01 00 01 00 01 00 CB 02 00 07"},
      {"soul weapon entries", R"({"0":{},"99":{"a":{"chaos_value":3,"yang_percent":40,"yang_prop":"",)"
                              R"("yang_prop_value":12,"ying_prop":"力","ying_prop_value":-1}}})",
       "00 02 00 01 00 00 01 04 01 03 28 00 00 0C 02 C1 A6 FF FF"},
      {"an unknown field is neither counted nor written", R"({"0":{"1":"A","777":5}})",
       "00 01 00 01 00 01 00 01 04 01 41"},
      {"an unknown group is neither counted nor written", R"({"0":{"1":"A"},"5":{"1":2}})",
       "00 01 00 01 00 01 00 01 04 01 41"},
      {"460 big-endian in the bag", R"({"0":{"460":1}})", "00 01 00 01 00 01 01 CC 03 00 00 00 01"},
      {"no group 0 is an empty slot", R"({"1":{"3":4}})", "00 00"},
      {"empty item", "{}", "00 00"},
  };
  // The case name is printed on failure, and EXPECT lets the remaining rows run.
  for (const Case& c : cases) EXPECT_EQ(body_of(c.item), c.body) << c.what;
}

// Every field of the table goes out under its code with a value of the code's width.
TEST(ItemBody, FieldTableCodesAndWidths) {
  for (const 物品字段码& row : 物品字段码表()) {
    SCOPED_TRACE(row.字段);
    // 366 is the one field whose code differs from its number; it goes out as 6E, which is 110.
    if (row.字段 == 366) {
      EXPECT_EQ(row.代码, 0x006E);
    } else {
      EXPECT_EQ(row.代码, row.字段);
    }
    // Comparing addresses shows that the lookup returns the table's own row, and that no earlier
    // row has the same field.
    ASSERT_EQ(查物品字段码(std::to_string(row.字段)), &row);
  }
  // Adding or removing a row changes this number, so the table cannot grow unnoticed.
  EXPECT_EQ(物品字段码表().size(), 55u);
  // A key has to match as a whole: a sign, a trailing space or an empty text finds nothing,
  // although a lenient number parser would accept some of these.
  for (const char* key : {"0", "2", "777", "", "+1", "1 ", "abc"}) EXPECT_EQ(查物品字段码(key), nullptr) << key;
}

TEST(ItemPackets, Bytes) {
  const 物品文档 a = 物品文档::from_text(R"({"0":{"1":"A","203":5}})");
  // These 16 bytes serve both one-slot rows, so those differ only in what stands before the body.
  const std::string a_body = "00 01 00 01 00 02 00 01 04 01 41 00 CB 02 00 05";
  struct Case {
    const char* what;
    std::function<void(发送缓冲&)> build;
    std::string packet;
  };
  // The last two of the ten header bytes give the length of what follows. For slot 45 that is 2
  // for the command, 2 for the count, 1 for the slot and 16 for the body: 21, or 15 in hex. Slot 0
  // has no slot byte and gives 14. The effect ends with its slot as an int16, so 300 becomes 01
  // 2C.
  const Case cases[] = {
      {"one slot", [&](发送缓冲& b) { 快速_道具包_单(b, 45, a); },
       "4D 5A 00 00 00 00 00 00 00 15 FF F5 00 01 2D " + a_body},
      {"slot 0 carries no slot byte", [&](发送缓冲& b) { 快速_道具包_单(b, 0, a); },
       "4D 5A 00 00 00 00 00 00 00 14 FF F5 00 01 " + a_body},
      {"emptied slot", [](发送缓冲& b) { 快速_置空背包_单(b, 45); }, "4D 5A 00 00 00 00 00 00 00 07 FF F5 00 01 2D 00 00"},
      {"one slot of an item without group 0 is the same",
       [](发送缓冲& b) { 快速_道具包_单(b, 45, 物品文档::from_text(R"({"1":{}})")); },
       "4D 5A 00 00 00 00 00 00 00 07 FF F5 00 01 2D 00 00"},
      {"list", [](发送缓冲& b) { 快速_组合背包(b, 2, std::vector<std::uint8_t>{0x29, 0x00, 0x00, 0x2A, 0x00, 0x00}); },
       "4D 5A 00 00 00 00 00 00 00 0A FF F5 00 02 29 00 00 2A 00 00"},
      {"effect", [](发送缓冲& b) { 快速_物品特效(b, "回春散", "12366", 300); },
       "4D 5A 00 00 00 00 00 00 00 13 A0 04 00 01 06 BB D8 B4 BA C9 A2 05 31 32 33 36 36 01 2C"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh buffer, as packets are appended to it.
    发送缓冲 buffer;
    c.build(buffer);
    EXPECT_EQ(hex(buffer.取内容()), c.packet) << c.what;
  }
}

TEST(ItemPackets, EntryHeaderIsTheFirstRuleThatApplies) {
  // An empty item adds just 00 00, so whatever stands before that in an entry is its header.
  const 物品文档 empty;
  struct Case {
    const char* what;
    std::int32_t slot;
    bool list;
    std::int32_t first;
    std::int32_t second;
    bool bare;
    const char* entry;
  };
  // The rows are in order of precedence: bare, list, slot, then the two bytes. The first four keep
  // 7 and 8 set, which shows that a higher rule ignores them. In a list the slot takes two bytes,
  // so 2002 fits as 07 D2.
  const Case cases[] = {
      {"bare wins over everything", 45, true, 7, 8, true, "00 00"},
      {"list: 01 and the slot as int16", 2002, true, 7, 8, false, "01 07 D2 00 00"},
      {"bag slot as one byte", 45, false, 7, 8, false, "2D 00 00"},
      {"no slot: first and second byte", 0, false, 7, 8, false, "07 08 00 00"},
      {"no slot: a second byte of 0 is left out", 0, false, 7, 0, false, "07 00 00"},
  };
  for (const Case& c : cases) {
    封包写入类 entry;
    快速_道具包(entry, c.slot, empty, c.list, c.first, c.second, c.bare);
    EXPECT_EQ(hex(entry.取字节集()), c.entry) << c.what;
  }
}

// The record is appended to the batch without a frame: the expected bytes start directly with the
// group count.
std::string detail_of(const char* json) {
  发送缓冲 batch;
  快速_道具包A(batch, 物品文档::from_text(json));
  return hex(batch.取内容());
}

// The fields 460, 461, 20, 62 and 80 are little-endian here, so 460 with value 1 is 01 00 00 00,
// while the bag body writes 00 00 00 01. The two writers therefore cannot share one number routine
// for these fields. The sum 120 + 10 = 130 is above 127 and goes out as the single byte 82. A soul
// weapon entry without values still takes its full 8 bytes, all zero, so the count of 2 stays
// right.
TEST(ItemDetailRecord, Bytes) {
  const struct {
    const char* what;
    const char* item;
    const char* record;
  } cases[] = {
      {"groups by key text: 0, 10, 2", R"({"2":{"7":1},"0":{"1":"A"},"10":{"8":2}})",
       "00 03 00 01 00 01 00 01 04 01 41 "
       "0A 02 00 01 00 08 03 00 00 00 02 "
       "02 02 00 01 00 07 03 00 00 00 01"},
      {"205 as 205 + 881 in one byte", R"({"0":{"205":120,"881":10}})", "00 01 00 01 00 02 00 CD 06 82 03 71 01 0A"},
      {"the little-endian fields", R"({"0":{"460":1,"461":1,"20":1,"62":2,"80":3}})",
       "00 01 00 01 00 05 01 CC 03 01 00 00 00 01 CD 02 01 00 00 14 02 01 00 00 3E 02 02 00 00 50 03 03 00 00 00"},
      {"the other numbers big-endian", R"({"0":{"203":5,"206":8192}})", "00 01 00 01 00 02 00 CB 02 00 05 00 CE 03 00 00 20 00"},
      {"366 under 00 6E", R"({"0":{"366":7}})", "00 01 00 01 00 01 00 6E 02 00 07"},
      {"soul weapon entries behind a one-byte count",
       R"({"0":{},"99":{"a":{"chaos_value":3,"yang_percent":40,"yang_prop":"","yang_prop_value":12,)"
       R"("ying_prop":"力","ying_prop_value":-1},"b":{}}})",
       "00 02 00 01 00 00 01 04 02 03 28 00 00 0C 02 C1 A6 FF FF 00 00 00 00 00 00 00 00"},
      {"no group 0", R"({"2":{"7":1}})", "00 00"},
      // 283 is a bag field the detail record does not know.
      {"unlisted keys are neither counted nor written", R"({"0":{"1":"A","283":5,"777":1},"5":{"1":2},"2":{"7":1}})",
       "00 02 00 01 00 01 00 01 04 01 41 02 02 00 01 00 07 03 00 00 00 01"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail_of(c.item), c.record) << c.what;
}

class ItemCard : public StoreTest {};

TEST_F(ItemCard, TheRecordOfTheItemWithThatUniqueId) {
  const struct {
    const char* what;
    // A null pointer keeps "no bag cached" apart from a bag that lacks the item; the first gives
    // no bytes at all, the second an empty record of 00 00.
    const char* bag;  // the cached bag; nullptr: none cached
    int unique_id;
    std::string body;
  } cases[] = {
      {"the item of that unique id", R"({"41":{"0":{"1":"B","306":98}},"45":{"0":{"1":"A","306":99}}})", 99,
       "00 01 00 01 00 02 00 01 04 01 41 01 32 04 02 39 39"},
      {"no such item: an empty record", R"({"41":{"0":{"1":"A","306":99}}})", 98, "00 00"},
      {"no bag in the cache: nothing", nullptr, 99, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one character, so the bag of the case before has to go; otherwise the last
    // row would still find it.
    文档缓存().remove(key(id(0), "背包"));
    if (c.bag) cache(id(0), "背包", c.bag);
    // The id is matched against field 306 and not the slot: 99 finds the item in slot 45, and the
    // id itself is written as the text "99", 39 39.
    EXPECT_EQ(hex(组合_查看道具(id(0), c.unique_id)), c.body);
  }
}

}  // namespace
