// The item records of appearance items, the one-entry store updates, the bag packet and
// the add operations, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "core/time_helpers.h"
#include "fashion/item_records.h"
#include "fashion/store_updates.h"
#include "fashion/stores.h"
#include "fashion_fixture.h"
#include "net/bytes_text.h"

namespace fashion_test {
namespace {

// Checks appearance-item records and the packets that carry them by comparing their hex text with
// one reference record. fashion_record() builds that reference, with() derives other kinds from it
// by swapping single fields, and the tests compare the results with what the builders in fashion
// return. The last two tests load a stored row first, run the add inside logic(), and call
// settle() before reading the row back.
class RecordsTest : public FashionTest {
 protected:
  static std::string hex(const 字节集& bytes) { return net_test::hex(bytes); }
  static std::string hex(const 发送缓冲& buffer) { return net_test::hex(buffer.取内容()); }
  // Field 306 as built now: the last nine digits of the time, as text.
  static std::string unique_id() { return text8(std::to_string(取时间戳ID())); }
  // The fashion record of 千秋梦 (icon 3201, sex 1) without a position byte.
  static std::string fashion_record() {
    // The text is rebuilt on each call and takes unique_id() from the current time, so a
    // comparison holds only while the clock gives the same value to the builder and to this call.
    // Icon 3201 is 0x0C81 and shows up as "0C 81".
    return "00 01 00 01 00 18 "
           "00 59 04 00 "
           "00 CD 06 00 "
           "01 05 02 00 00 "
           "00 CE 03 00 20 03 04 "
           "00 4A 07 00 19 "
           "00 22 03 00 00 00 00 "
           "00 2C 02 00 00 "
           "00 CA 06 10 "
           "00 28 07 0C 81 "
           "00 D7 06 00 "
           "01 5C 03 00 4F 1A 00 "
           "00 CF 03 00 00 01 F4 "
           "01 08 04 00 "
           "00 01 04 06 C7 A7 C7 EF C3 CE "
           "01 32 04 " +
           unique_id() +
           " 00 26 03 00 00 00 00 "
           "00 D1 04 04 BD F0 C9 AB "
           "00 54 03 00 02 85 D4 "
           "01 5D 01 02 "
           "01 0E 03 00 00 00 00 "
           "00 CB 02 00 01 "
           "00 29 07 00 08 "
           "00 1D 01 01 "
           "01 1A 02 00 00";
  }
  // The fashion record with some fields set to other values: (field code and value as in
  // the fashion record, replacement).
  static std::string with(std::string record, const std::vector<std::pair<std::string, std::string>>& fields) {
    // Replacements run in order on the record already changed, each at its first match only. The
    // search text therefore includes the field code, since a bare value such as "00 00" would
    // match earlier.
    for (const auto& [from, to] : fields) {
      const auto at = record.find(from);
      // EXPECT_NE does not stop the function, so the check below is still needed: replace() at
      // npos would throw.
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) record.replace(at, from.size(), to);
    }
    return record;
  }
};

TEST_F(RecordsTest, FashionRecordWithAndWithoutItsBagPosition) {
  EXPECT_EQ(hex(fashion::取时装包("千秋梦")), fashion_record());
  // A position goes in front as one byte, 31 being 0x1F; the rest of the record is unchanged.
  EXPECT_EQ(hex(fashion::取时装包("千秋梦", 31)), "1F " + fashion_record());
}

TEST_F(RecordsTest, OtherKindsDifferInTheirOwnFields) {
  // Named by 千秋梦 too, so only the kind's own fields (and the sex) change.
  const std::string team_icon = with(fashion_record(), {{"00 CE 03 00 20 03 04", "00 CE 03 00 00 00 00"},
                                                        {"00 4A 07 00 19", "00 4A 07 00 1D"},
                                                        {"00 CA 06 10", "00 CA 06 14"},
                                                        {"01 5D 01 02", "01 5D 01 00"},
                                                        {"00 29 07 00 08", "00 29 07 00 00"},
                                                        {"00 1D 01 01", "00 1D 01 00"}});
  // Starts from team_icon, so the values searched for are the ones already replaced there (1D and
  // 14), not those of the fashion record.
  const std::string effect = with(team_icon, {{"00 4A 07 00 1D", "00 4A 07 00 17"}, {"00 CA 06 14", "00 CA 06 11"}});
  const std::string follow_pet = with(fashion_record(), {{"00 CA 06 10", "00 CA 06 00"}, {"00 1D 01 01", "00 1D 01 00"}});
  EXPECT_EQ(hex(fashion::取队标包("千秋梦", 39)), "27 " + team_icon);
  EXPECT_EQ(hex(fashion::取特效包("千秋梦")), effect);
  EXPECT_EQ(hex(fashion::取跟宠包("千秋梦", 37)), "25 " + follow_pet);
}

TEST_F(RecordsTest, CustomPieceFromItsRecord) {
  const core::JsonTable piece =
      core::JsonTable::from_text(R"({"名称":"千秋梦","装备位置":33,"性别":1,"图标":3201})");
  EXPECT_EQ(hex(fashion::取时装包2(piece, false)), fashion_record());
  EXPECT_EQ(hex(fashion::取时装包2(piece, true)), "21 " + fashion_record());
  // With the third argument true the record is dropped and just the position byte is left, 33
  // being 0x21.
  EXPECT_EQ(hex(fashion::取时装包2(piece, true, true)), "21");
  // A name the table does not have: icon and sex 0.
  const std::string unknown = hex(fashion::取时装包("无名"));
  // The match runs from the field before the icon into the one after it, which pins the two zero
  // bytes to the icon's place.
  EXPECT_NE(unknown.find("00 CA 06 10 00 28 07 00 00 00 D7"), std::string::npos);
  EXPECT_NE(unknown.find("00 1D 01 00 01 1A"), std::string::npos);
}

TEST_F(RecordsTest, OneEntryUpdatesAndTheBagPacket) {
  发送缓冲 empty;
  // An empty name ends the update right after the position, 5403 being 0x151B; the 0F ahead of the
  // label is its length, 15.
  fashion::快速_组合队标(empty, "team_icon_store", 5403, "");
  EXPECT_EQ(payload(empty.取内容()), "F0 ED 0F 74 65 61 6D 5F 69 63 6F 6E 5F 73 74 6F 72 65 00 00 00 00 01 00 00 15 1B");
  发送缓冲 bag;
  fashion::快速_组合背包1(bag, 1, {}, 34);
  EXPECT_EQ(payload(bag.取内容()), "FF F5 00 01 22");
  发送缓冲 worn;
  const 字节集 record = fashion::取时装包("千秋梦", 31);
  // The record already starts with its own position, 1F, and the 0 passed last does not appear in
  // the packet. With an empty record, as above, the position passed is what gets written.
  fashion::快速_组合背包1(worn, 1, record, 0);
  EXPECT_EQ(payload(worn.取内容()), "FF F5 00 01 1F " + fashion_record());
}

TEST_F(RecordsTest, AddingFilesTheNameAtTheFirstFreePositionAndAppendsItsUpdate) {
  // 5402 stands before 5401 on purpose: the free position is 5403, and the new member goes to the
  // end without reordering the others.
  row("队标", id(0), R"({"5402":"吉祥结","5401":"吉祥结"})");
  load(id(0));
  发送缓冲 added;
  logic([&] { EXPECT_TRUE(fashion::增加队标(added, id(0), "吉祥结", "team_icon_store")); });
  // Compared with the update for an empty name, the byte before the position is 01 instead of 00,
  // and the record follows without a position byte of its own.
  EXPECT_EQ(payload(added.取内容()), "F0 ED 0F 74 65 61 6D 5F 69 63 6F 6E 5F 73 74 6F 72 65 00 00 00 00 01 00 01 15 1B " +
                                         hex(fashion::取队标包("吉祥结")));
  settle();
  EXPECT_EQ(stored("队标", id(0)).at(0), R"({"5402":"吉祥结","5401":"吉祥结","5403":"吉祥结"})");
}

TEST_F(RecordsTest, AFullStoreAddsNothing) {
  std::string full = "{";
  // Fills 4501 to 4525, all 25 positions, so the search finds none free.
  for (int p = 4501; p <= 4525; ++p) full += (p == 4501 ? "\"" : ",\"") + std::to_string(p) + R"(":"浪漫玫瑰")";
  row("特效", id(0), full + "}");
  load(id(0));
  发送缓冲 added;
  logic([&] { EXPECT_FALSE(fashion::增加特效(added, id(0), "浪漫玫瑰", "effect_store")); });
  EXPECT_EQ(added.取长度(), 0);
  settle();
  EXPECT_EQ(stored("特效", id(0)).at(0), full + "}");
}

}  // namespace
}  // namespace fashion_test
