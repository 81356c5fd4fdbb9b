// Guardians without a server: the catalogue, the values of a recruited and of a
// previewed guardian, the battle values, the guardian block and the skill lists.
#include "pets/guardians/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/bytes_text.h"
#include "net/packet_reader.h"
#include "pets/guardians/guardian_packets.h"

namespace {

using net_test::hex;

// High byte first, as in the packets: 6020 becomes "17 84". Bits above the lower 16 are cut off.
std::string be16(int v) {
  const std::uint8_t b[] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  return hex(b);
}
std::string be32(std::int64_t v) {
  // Turned unsigned before shifting, so a negative value would give its two's complement bytes.
  // 90000 becomes "00 01 5F 90".
  const auto u = static_cast<std::uint32_t>(v);
  const std::uint8_t b[] = {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                            static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
  return hex(b);
}

// The expected rows of the table test are matched to these keys by position, so a key moved or
// added here needs the same change in each row.
const char* const kValueKeys[] = {"金",   "木",   "水",   "火",   "土",   "力量",     "敏捷", "体质",
                                  "灵力", "物伤", "法伤", "速度", "防御", "最大气血", "气血"};

// The catalogue answers a name that differs by so much as a blank with a null pointer. In the rows
// found here one of the two prices is 0, so a guardian is sold for a single currency.
TEST(GuardianCatalogue, NamesAreMatchedExactly) {
  const struct {
    const char* name;
    bool found;
    int portrait, factor, tier, school, coins, gold;
  } cases[] = {
      {"云霄童子", true, 6020, 3, 1, 1, 100000, 0},
      {"彩云童子", true, 6024, 3, 1, 5, 250000, 0},
      {"白骨长老", true, 20037, 4, 2, 5, 9800000, 0},
      {"雷神", true, 6232, 5, 3, 1, 0, 2980},
      {"山神", true, 6236, 5, 3, 5, 0, 2980},
      {"云霄童子 ", false, 0, 0, 0, 0, 0, 0},
      {" 雷神", false, 0, 0, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0, 0, 0},
      {"童子", false, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pets::守护条目* entry = 守护名取守护信息(c.name);
    ASSERT_EQ(entry != nullptr, c.found);
    // An entry that is rightly missing has nothing further to compare, and the pointer must not be
    // read.
    if (!entry) continue;
    EXPECT_EQ(entry->头像, c.portrait);
    EXPECT_EQ(entry->系数, c.factor);
    EXPECT_EQ(entry->类型, c.tier);
    EXPECT_EQ(entry->门派, c.school);
    EXPECT_EQ(entry->游戏币价, c.coins);
    EXPECT_EQ(entry->金元宝价, c.gold);
  }
}

// The level 1 row without attributes is the base the element rows are measured against: 木 10
// raises the life from 104 to 113 and leaves the other four values as they were. The level 100 row
// takes the attributes of a recruited 云霄童子.
TEST(GuardianValues, BattleValuesFollowLevelAttributesAndElements) {
  const struct {
    const char* what;
    const char* record;
    int max_life, phy, mag, speed, def;
  } cases[] = {
      {"level 1, nothing else", R"({"等级":1})", 104, 90, 90, 50, 25},
      {"云霄童子 of level 100",
       R"({"等级":100,"金":81,"木":41,"水":10,"火":49,"土":10,"力量":210,"敏捷":470,"体质":263,"灵力":638})", 33119,
       6130, 27378, 1849, 2767},
      // Each element raises one value only.
      {"木 raises the life only", R"({"等级":1,"木":10})", 113, 90, 90, 50, 25},
      {"土 the physical damage", R"({"等级":1,"土":10})", 104, 98, 90, 50, 25},
      {"金 the magic damage", R"({"等级":1,"金":10})", 104, 90, 92, 50, 25},
      {"火 the speed", R"({"等级":1,"火":100})", 104, 90, 90, 52, 25},
      {"水 the defence", R"({"等级":1,"水":10})", 104, 90, 90, 50, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    守护记录 guardian = 守护记录::from_text(c.record);
    // The results are written into the same record the attributes were read from.
    计算守护(guardian);
    EXPECT_EQ(guardian.integer("最大气血"), c.max_life);
    // The current life is set to the maximum, so a freshly computed guardian is at full life.
    EXPECT_EQ(guardian.integer("气血"), c.max_life);
    EXPECT_EQ(guardian.integer("物伤"), c.phy);
    EXPECT_EQ(guardian.integer("法伤"), c.mag);
    EXPECT_EQ(guardian.integer("速度"), c.speed);
    EXPECT_EQ(guardian.integer("防御"), c.def);
    // Guardians have no mana, and the calculation must not add the keys.
    EXPECT_FALSE(guardian.has("法力"));
    EXPECT_FALSE(guardian.has("最大法力"));
  }
}

// Recruiting and previewing use two tables: one guardian of each school at level 100
// shows where they part.
TEST(GuardianValues, RecruitedAndPreviewedGuardiansUseTheirOwnTables) {
  // The rows come in pairs, recruited and then previewed, and a pair shares what the tables have
  // in common. For 云霄童子 just 金 and the 法伤 that follows from it differ: 81 with 27378 against 54
  // with 20738.
  const struct {
    const char* name;
    pets::守护公式 table;
    std::vector<int> values;  // in the order of kValueKeys
  } cases[] = {
      {"云霄童子", pets::守护公式::召唤, {81, 41, 10, 49, 10, 210, 470, 263, 638, 6130, 27378, 1849, 2767, 33119, 33119}},
      {"云霄童子", pets::守护公式::预览, {54, 41, 10, 49, 10, 210, 470, 263, 638, 6130, 20738, 1849, 2767, 33119, 33119}},
      // 金 × 3 after 1.3; 土 by 1.3.
      {"碧玉童子", pets::守护公式::召唤, {48, 54, 41, 49, 16, 210, 470, 638, 263, 7902, 9514, 1849, 11486, 69735, 69735}},
      {"碧玉童子", pets::守护公式::预览, {10, 54, 41, 49, 10, 210, 470, 638, 263, 6130, 4918, 1849, 11486, 69735, 69735}},
      // The preview's 体质 and 灵力 of school 3 are school 1's.
      {"水灵童子", pets::守护公式::召唤, {123, 10, 54, 49, 10, 210, 470, 638, 263, 6130, 18586, 1849, 13951, 38208, 38208}},
      {"水灵童子", pets::守护公式::预览, {41, 10, 54, 49, 10, 210, 470, 263, 638, 6130, 17540, 1849, 6872, 22193, 22193}},
      // 力量 divided by 3 and 土 × 1.5 for school 4.
      {"金光长老", pets::守护公式::召唤, {55, 13, 13, 73, 99, 234, 851, 280, 626, 34902, 20644, 3593, 3189, 24026, 24026}},
      {"金光长老", pets::守护公式::预览, {55, 13, 13, 73, 66, 351, 851, 280, 626, 32930, 20644, 3593, 3189, 24026, 24026}},
      // 水 and 火 of school 5 are swapped in the preview.
      {"山神", pets::守护公式::召唤, {17, 82, 69, 17, 91, 531, 783, 439, 350, 61062, 7128, 2169, 12273, 67387, 67387}},
      {"山神", pets::守护公式::预览, {17, 82, 17, 69, 91, 1063, 783, 439, 350, 112478, 7128, 3256, 5069, 67387, 67387}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.table == pets::守护公式::召唤 ? " recruited" : " previewed"));
    const pets::守护条目* entry = 守护名取守护信息(c.name);
    // Stops the test on a misspelt name, since the entry is dereferenced next.
    ASSERT_NE(entry, nullptr);
    const 守护记录 guardian = 新守护记录(*entry, 100, c.table);
    // The key is added to the message because the index alone would not tell which value is wrong.
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(guardian.integer(kValueKeys[i]), c.values[i]) << kValueKeys[i];
  }
}

TEST(GuardianValues, ANewRecordKeepsItsKeysInOrder) {
  // The ID is the caller's to choose and is stored as given. Left out, as for a preview, the
  // record has no ID member at all.
  const 守护记录 recruited = 新守护记录(*守护名取守护信息("雷神"), 30, pets::守护公式::召唤, 123456789);
  EXPECT_EQ(recruited.member_names(),
            (std::vector<std::string>{"亲密", "ID", "名字", "原名", "门派", "等级", "头像", "类型", "金", "木", "水",
                                      "火", "土", "力量", "敏捷", "体质", "灵力", "最大气血", "气血", "物伤", "法伤",
                                      "速度", "防御"}));
  EXPECT_EQ(recruited.integer("ID"), 123456789);
  EXPECT_EQ(recruited.text("名字"), "雷神");
  // A new guardian starts with both names equal to the catalogue's.
  EXPECT_EQ(recruited.text("原名"), "雷神");
  EXPECT_EQ(recruited.integer("类型"), 3);
  EXPECT_EQ(recruited.integer("头像"), 6232);
  EXPECT_EQ(recruited.integer("等级"), 30);
  const 守护记录 previewed = 新守护记录(*守护名取守护信息("雷神"), 30, pets::守护公式::预览);
  EXPECT_FALSE(previewed.has("ID"));
}

// Every field its own value, so a field out of place shows.
TEST(GuardianPackets, TheBlockWithAndWithoutItsID) {
  // The members stand in another order than the fields of the packet, so the block has to fetch
  // them by name. 305419896 is 12 34 56 78 in hex, which makes the ID easy to see.
  const 守护记录 guardian = 守护记录::from_text(
      R"({"ID":305419896,"名字":"云霄童子","原名":"云霄","金":1,"木":2,"水":3,"火":4,"土":5,"等级":6,"头像":6020,)"
      R"("亲密":7,"参战":1,"类型":2,"门派":3,"攻辅":1,"灵力":8,"法伤":90000,"力量":9,"物伤":80000,"体质":10,)"
      R"("速度":11,"最大气血":70000,"防御":60000,"气血":50000,"敏捷":12})");
  封包写入类 name;
  name.写文本("云霄童子");
  封包写入类 original;
  original.写文本("云霄");
  // After four fixed bytes comes the number of fields, 00 1C for 28. A field is its two-byte
  // number, a byte for the kind of value and the value itself: 01 for one byte, 02 for two, 03 for
  // four and 04 for a text. So 00 1F 02 00 06 is the level 6.
  const std::string fields = "00 01 00 01 00 1C 00 01 04 " + hex(name.取字节集()) +
                             " 00 2D 02 00 01 00 2E 02 00 02 00 2F 02 00 03 00 30 02 00 04 00 31 02 00 05"
                             " 00 1F 02 00 06 00 28 07 17 84 00 3F 03 00 00 00 07 01 18 03 00 00 00 01"
                             " 00 6D 01 02 00 2C 02 00 03 00 B3 01 01 00 D0 03 00 00 00 01 00 18 02 00 00"
                             " 00 C6 03 00 00 00 00 03 55 01 01 00 09 02 00 08 00 0A 03 " +
                             be32(90000) + " 00 02 02 00 09 00 03 03 " + be32(80000) + " 01 0B 04 " +
                             hex(original.取字节集()) + " 00 05 02 00 0A 00 0E 02 00 0B 00 07 03 " + be32(70000) +
                             " 00 08 03 " + be32(60000) + " 00 06 03 " + be32(50000) + " 00 0D 02 00 0C";
  封包写入类 with_id;
  取守护包(with_id, guardian);
  // The ID stands in front of the block and is not one of the counted fields, so leaving it out
  // changes nothing else.
  EXPECT_EQ(hex(with_id.取字节集()), "12 34 56 78 " + fields);
  封包写入类 without_id;
  取守护包(without_id, guardian, true);
  EXPECT_EQ(hex(without_id.取字节集()), fields);

  发送缓冲 list;
  // The caller passes the finished blocks and their number; the function puts the command and the
  // count in front.
  组守护包(list, with_id.取字节集(), 1);
  // The first 10 bytes are the packet's header and are left out of the comparison.
  EXPECT_EQ(hex(list.取内容().subspan(10)), "2E F0 00 00 00 01 12 34 56 78 " + fields);
  发送缓冲 detail;
  // The detail has no count and no ID, so it needs the block written without one.
  查守护包(detail, without_id.取字节集());
  EXPECT_EQ(hex(detail.取内容().subspan(10)), "B0 48 " + fields);
}

// The entries of a skill packet: (ID, shown level, 目标) of each.
struct SkillEntry {
  int id, level, target;
  bool operator==(const SkillEntry&) const = default;
};
// The count the packet claims is handed out apart from the entries really found, so a test can
// hold one against the other.
std::vector<SkillEntry> skill_entries(std::span<const std::uint8_t> packet, int& owner, int& count) {
  封包读取类 r(packet);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0x7FEB);
  owner = r.读整数();
  count = r.读短整数();
  std::vector<SkillEntry> out;
  // Reads to the end of the packet and not up to the count; entries beyond the announced number
  // would therefore show.
  while (r.取剩余长度() > 0) {
    SkillEntry e{};
    e.id = r.读短整数();
    EXPECT_EQ(r.读短整数(), 146);
    e.level = r.读短整数();
    r.跳过(2 + 2 + 4 + 1);  // bonus flag, 耗蓝, 6000, 00
    e.target = r.读短整数();
    r.跳过(2 + 2);
    // The text has no fixed length and must be read, not skipped, for the next entry to start at
    // the right byte.
    r.读文本();
    r.跳过(4 + 1);
    out.push_back(e);
  }
  return out;
}

// The shown level is cut, not rounded: 51 × 1.6 = 81.6 gives 81, and 9 × 1.6 = 14.4 gives 14.
// Schools 1 to 3 have two groups of five skills; schools 4 and 5 have the single skill 501 and one
// group of five.
TEST(GuardianPackets, SkillsBySchoolAtTheLevelTimesOnePointSix) {
  const struct {
    int school, level;
    int count;
    std::vector<int> ids;
    int shown_level;
    int first_target, last_target;
  } cases[] = {
      {1, 50, 10, {11, 12, 13, 14, 15, 31, 32, 33, 34, 35}, 80, 1, 7},
      {2, 51, 10, {61, 62, 63, 64, 65, 81, 82, 83, 84, 85}, 81, 1, 7},
      {3, 100, 10, {110, 111, 112, 113, 114, 131, 132, 133, 134, 135}, 160, 1, 7},
      {4, 1, 6, {501, 181, 182, 183, 184, 185}, 1, 4, 7},
      {5, 9, 6, {501, 231, 232, 233, 234, 235}, 14, 4, 7},
      // Outside the table: an empty list that says so.
      {0, 50, 0, {}, 0, 0, 0},
      {6, 50, 0, {}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("school " + std::to_string(c.school));
    // The skill packet needs just the ID and the school from the record. The level is passed
    // separately, so the caller can show another one than the stored.
    守护记录 guardian;
    guardian.set_int("ID", 4242);
    guardian.set_int("门派", c.school);
    发送缓冲 batch;
    守护技能包(batch, guardian, c.level);
    int owner = 0, count = 0;
    const auto entries = skill_entries(batch.取内容(), owner, count);
    EXPECT_EQ(owner, 4242);
    EXPECT_EQ(count, c.count);
    // Must hold before the loop, which reads c.ids by the index of the entries.
    ASSERT_EQ(entries.size(), c.ids.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].id, c.ids[i]);
      EXPECT_EQ(entries[i].level, c.shown_level);
    }
    // Schools outside the table give no entries, and front() and back() must not be called on an
    // empty vector.
    if (!entries.empty()) {
      EXPECT_EQ(entries.front().target, c.first_target);
      EXPECT_EQ(entries.back().target, c.last_target);
    }
  }
}

TEST(GuardianPackets, TheListShowsEveryGuardianInDocumentOrder) {
  // ID 30 stands before 10 and the stored levels are 10 and 12, so neither sorting by ID nor using
  // the stored level would pass.
  const 守护文档 document = 守护文档::from_text(
      R"({"30":{"ID":30,"名字":"甲","门派":4,"等级":10},"10":{"ID":10,"名字":"乙","门派":1,"等级":12}})");
  发送缓冲 batch;
  取守护列表(batch, document, 51);
  // The list, then one skill packet per guardian in the same order.
  std::vector<std::vector<std::uint8_t>> packets;
  const auto bytes = batch.取内容();
  for (std::size_t at = 0; at < bytes.size();) {
    // The packets lie in the buffer one behind the other. Bytes 8 and 9 of a header hold the
    // length of what follows it, high byte first, so the whole packet is that plus 10.
    const std::size_t length = 10 + (bytes[at + 8] << 8 | bytes[at + 9]);
    packets.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  // One list and two skill packets; the indices below rely on it.
  ASSERT_EQ(packets.size(), 3u);
  封包读取类 list(packets[0]);
  list.跳过(10);
  EXPECT_EQ(list.读短整数(), 0x2EF0);
  EXPECT_EQ(list.读整数(), 2);
  EXPECT_EQ(list.读整数(), 30);
  int owner = 0, count = 0;
  // The first guardian is of school 4 and has 6 skills, the second of school 1 with 10.
  skill_entries(packets[1], owner, count);
  EXPECT_EQ(owner, 30);
  EXPECT_EQ(count, 6);
  const auto entries = skill_entries(packets[2], owner, count);
  EXPECT_EQ(owner, 10);
  EXPECT_EQ(count, 10);
  // Follows the level 51 passed in, not the stored 12: 51 × 1.6 = 81.6, cut to 81.
  EXPECT_EQ(entries.front().level, 81);
  // Both shown at level 51.
  const std::string level_51 = "00 1F 02 " + be16(51);
  // The first and the last place found differ only if the level field occurs at least twice. If it
  // were absent, both searches would return npos and the check would fail as well.
  EXPECT_NE(hex(packets[0]).find(level_51), hex(packets[0]).rfind(level_51));

  // Without guardians the buffer stays empty; not even a list with the count 0 is written.
  发送缓冲 none;
  取守护列表(none, 守护文档{}, 51);
  EXPECT_EQ(none.取长度(), 0);
}

}  // namespace
