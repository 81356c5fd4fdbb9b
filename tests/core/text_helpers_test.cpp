/*
 * Checks the helpers that cut, read and write text, mostly through tables that pair an input with
 * its exact result. The first tests cut text between marks or beside a separator, the middle ones
 * turn "name(x,y)" into a position record and back, and the last ones cover decimal and hex
 * numbers and splitting. Positions need a map directory, which is global state: the PositionText
 * fixture installs one before each test and clears it afterwards, so that the test without maps
 * finds none.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct MiddleCase {
  const char* text;
  const char* start;
  const char* end;
  // Counted from 1, with 0 also meaning the beginning. In "中(a)(b)" the first "(" is byte 3, so a
  // search from 3 finds "a" and one from 4 finds "b".
  std::int32_t from;
  // keep leaves both marks around the result. whole returns the full text when either mark is
  // missing, where the result would otherwise be empty. ignore_case lets "ab" match "Ab".
  bool keep, whole, ignore_case;
  const char* expected;
};

class TextMiddle : public testing::TestWithParam<MiddleCase> {};

TEST_P(TextMiddle, Cuts) {
  const auto& c = GetParam();
  EXPECT_EQ(文本_取中间(c.text, c.start, c.end, c.from, c.keep, c.whole, c.ignore_case), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextMiddle,
    testing::Values(MiddleCase{"ab(12,34)", "(", ",", 0, false, false, false, "12"},
                    MiddleCase{"ab(12,34)", "(", ",", 0, true, false, false, "(12,"},
                    MiddleCase{"ab(12,34)", ",", ")", 0, false, false, false, "34"},
                    MiddleCase{"abc", "(", ",", 0, false, false, false, ""},
                    MiddleCase{"abc", "(", ",", 0, false, true, false, "abc"},
                    MiddleCase{"ab(12", "(", ",", 0, false, true, false, "ab(12"},  // no end mark
                    MiddleCase{"a(1)b(2)", "(", ")", 4, false, false, false, "2"},
                    MiddleCase{"a()", "(", ")", 0, false, false, false, ""},
                    // Start positions count GBK bytes: 中 takes two.
                    MiddleCase{"中(a)(b)", "(", ")", 3, false, false, false, "a"},
                    MiddleCase{"中(a)(b)", "(", ")", 4, false, false, false, "b"},
                    // A position inside a character starts at the next character.
                    MiddleCase{"中(a)(b)", "(", ")", 2, false, false, false, "a"},
                    MiddleCase{"xAbCy", "ab", "y", 0, false, false, true, "C"},
                    MiddleCase{"xAbCy", "ab", "y", 0, false, false, false, ""},
                    MiddleCase{"名字【甲乙】尾", "【", "】", 0, false, false, false, "甲乙"},
                    MiddleCase{"名字【甲乙】尾", "【", "】", 0, true, false, false, "【甲乙】"}));

// After a pair the scan goes on behind its end mark. In "#Ia#Ib#I" the second mark closes the
// first pair, so the third opens a pair that never closes, and "b" is not returned.
TEST(TextMiddles, EveryPairInTurn) {
  struct Case {
    const char* what;
    const char* text;
    const char* start;
    const char* end;
    const char* skip;
    // With skip_on, a piece that contains the skip text is dropped and the scan returns to just
    // behind its start mark. "(1(2)" first gives "1(2", which contains "(", and then "2".
    bool skip_on, ignore_case;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"one mark for both ends", "#Ia#I#Ib#I", "#I", "#I", "", false, false, {"a", "b"}},
      {"a shared mark starts no new pair", "#Ia#Ib#I", "#I", "#I", "", false, false, {"a"}},
      {"text between pairs is skipped", "x#Ia#Iy#Ib#Iz", "#I", "#I", "", false, false, {"a", "b"}},
      {"an empty pair is kept", "#I#I#Ia#I", "#I", "#I", "", false, false, {"", "a"}},
      {"an open pair ends the scan", "#Ia#I#Ib", "#I", "#I", "", false, false, {"a"}},
      {"different marks", "(1)(2)", "(", ")", "", false, false, {"1", "2"}},
      {"a skipped text resumes after its start mark", "(1(2)", "(", ")", "(", true, false, {"2"}},
      {"skipped", "(a)(b)", "(", ")", "a", true, false, {"b"}},
      {"an empty skip text skips nothing", "(a)", "(", ")", "", true, false, {"a"}},
      {"case-sensitive", "#ia#i#Ib#I", "#I", "#I", "", false, false, {"b"}},
      {"case-insensitive", "#ia#i#Ib#I", "#I", "#I", "", false, true, {"a", "b"}},
      {"GBK texts", "【甲】【乙丙】", "【", "】", "", false, false, {"甲", "乙丙"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with an old entry to show that the call replaces the contents instead of adding to
    // them.
    std::vector<std::string> out{"left over"};
    EXPECT_EQ(文本_取中间数组(c.text, c.start, c.end, out, c.skip, c.skip_on, c.ignore_case),
              static_cast<std::int32_t>(c.expected.size()));
    EXPECT_EQ(out, c.expected);
  }
}

// The left side ends at the first separator and the right side begins after the last: "ab|cd|ef"
// gives "ab" and "ef", and "cd" is in neither.
struct SideCase {
  const char* text;
  const char* separator;
  // include keeps the separator on the cut side. whole returns the full text when the separator is
  // not found, where the result would otherwise be empty; an empty separator gives the full text
  // even without it.
  bool include, whole, ignore_case;
  const char* left;
  const char* right;
};

class TextSides : public testing::TestWithParam<SideCase> {};

TEST_P(TextSides, Cut) {
  const auto& c = GetParam();
  EXPECT_EQ(文本_取左边(c.text, c.separator, c.include, c.whole, c.ignore_case), c.left);
  EXPECT_EQ(文本_取右边(c.text, c.separator, c.include, c.whole, c.ignore_case), c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSides,
    testing::Values(SideCase{"ab|cd|ef", "|", false, false, false, "ab", "ef"},
                    SideCase{"ab|cd|ef", "|", true, false, false, "ab|", "|ef"},
                    // A separator only at position 1 is "not found" on the left.
                    SideCase{"|cd", "|", false, false, false, "", "cd"},
                    SideCase{"|cd", "|", false, true, false, "|cd", "cd"},
                    SideCase{"abc", "|", false, false, false, "", ""},
                    SideCase{"abc", "|", false, true, false, "abc", "abc"},
                    SideCase{"abc", "", false, false, false, "abc", "abc"},
                    SideCase{"", "|", false, false, false, "", ""},
                    SideCase{"a::b::c", "::", true, false, false, "a::", "::c"},
                    SideCase{"aXbc", "x", false, false, true, "a", "bc"},
                    SideCase{"aXbc", "x", false, false, false, "", ""},
                    SideCase{"天墉城(109,75)", "(", false, false, false, "天墉城", "109,75)"},
                    SideCase{"甲，乙，丙", "，", false, false, false, "甲", "丙"}));

// A directory of two maps. An unknown id gives an empty name and an unknown name gives id 0, which
// the tests of missing parts rely on.
class FixedMaps : public core::MapNameDirectory {
 public:
  std::string name_of(std::int32_t id) const override {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? std::string() : it->second;
  }
  std::int32_t id_of(std::string_view name) const override {
    for (const auto& [id, n] : by_id_) {
      if (n == name) return id;
    }
    return 0;
  }

 private:
  std::map<std::int32_t, std::string> by_id_{{1001, "天墉城"}, {2, "东海渔村"}};
};

class PositionText : public testing::Test {
 protected:
  void SetUp() override { core::set_map_names(&maps_); }
  // The directory is installed by pointer, so it must be taken out before the fixture and its
  // maps_ are destroyed.
  void TearDown() override { core::set_map_names(nullptr); }
  FixedMaps maps_;
};

TEST_F(PositionText, ReadsAndWrites) {
  坐标记录 pos = 文本到坐标("天墉城(109,75)");
  // The fields are x, y, direction and map id. The text holds no direction, so it reads as 0.
  EXPECT_EQ(pos, (坐标记录{109, 75, 0, 1001}));
  EXPECT_EQ(坐标到文本(pos), "天墉城(109,75)");
  // The direction is not written.
  EXPECT_EQ(坐标到文本(坐标记录{109, 75, 3, 1001}), "天墉城(109,75)");
}

TEST_F(PositionText, RoundTrips) {
  // The direction is 0 in each row, since any other value would be lost in the text. The lowest
  // int32 is written as a subtraction because 2147483648 does not fit an int.
  for (const 坐标记录& pos : {坐标记录{0, 0, 0, 2}, 坐标记录{-5, 12, 0, 1001}, 坐标记录{2147483647, -2147483647 - 1, 0, 2}}) {
    EXPECT_EQ(文本到坐标(坐标到文本(pos)), pos) << 坐标到文本(pos);
  }
}

TEST_F(PositionText, MissingPartsReadAsZero) {
  EXPECT_EQ(文本到坐标("天墉城"), (坐标记录{0, 0, 0, 0}));  // no "(": the empty name
  EXPECT_EQ(文本到坐标("东海渔村(7"), (坐标记录{0, 0, 0, 2}));
  EXPECT_EQ(文本到坐标("未知(1,2)"), (坐标记录{1, 2, 0, 0}));
  EXPECT_EQ(坐标到文本(坐标记录{1, 2, 0, 999}), "(1,2)");
}

TEST(PositionTextWithoutMaps, EveryMapIsUnknown) {
  // Without a directory even id 1001 has no name; the coordinates are still written, and below
  // they are still read.
  EXPECT_EQ(坐标到文本(坐标记录{1, 2, 0, 1001}), "(1,2)");
  EXPECT_EQ(文本到坐标("天墉城(3,4)"), (坐标记录{3, 4, 0, 0}));
}

TEST(TextToNumber, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    std::int32_t expected;
  } cases[] = {{"12", 12},         {"  -34x", -34},         {"+7", 7},        {"", 0},
               {"abc", 0},         {"\t5", 5},              {"4294967297", 1}, {"2147483648", -2147483647 - 1},
               {"-2147483648", -2147483647 - 1}, {"1 2", 1}, {"- 3", 0}};
  // Values too large wrap to 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 gives the
  // lowest int32. Blanks may come before the sign but not after it, so "- 3" gives 0.
  for (const auto& c : cases) EXPECT_EQ(core::text_to_int32(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TwoDecimals, RoundsAndDropsTrailingZeros) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {{2, "2"},          {1.001, "1"},    {30.03, "30.03"}, {0.6676, "0.67"}, {14.5, "14.5"},
               {99.999, "100"}, {0.004, "0"},    {-0.004, "0"},    {-1.25, "-1.25"}, {0, "0"}};
  // Zeros are dropped after rounding: 99.999 becomes 100.00 and then "100". -0.004 rounds to zero
  // and must lose its sign too.
  for (const auto& c : cases) EXPECT_EQ(core::two_decimals(c.value), c.expected) << c.value;
}

TEST(Hex, Writing) {
  EXPECT_EQ(整数到十六进制文本(255), "000000FF");
  EXPECT_EQ(整数到十六进制文本(-1), "FFFFFFFF");
  EXPECT_EQ(整数到十六进制文本(0), "00000000");
  EXPECT_EQ(八位十六进制(0xDEADBEEFu), "DEADBEEF");
  struct Case {
    // The two 32-bit halves of one 64-bit number: low 1 and high 1 make 0x100000001.
    std::int32_t low, high;
    // Pads to 8 digits when high is 0 and to 16 otherwise. Without it leading zeros go, and the
    // number 0 becomes an empty text.
    bool pad;
    const char* expected;
  } cases[] = {
      {255, 0, false, "FF"},
      {0, 0, false, ""},
      {0, 0, true, "00000000"},
      {255, 0, true, "000000FF"},
      {-2, -1, true, "FFFFFFFFFFFFFFFE"},
      {-2, -1, false, "FFFFFFFFFFFFFFFE"},
      {1, 1, false, "100000001"},
      {1, 1, true, "0000000100000001"},
      {0, 16, false, "1000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(长整数到十六进制(c.low, c.high, c.pad), c.expected) << c.low << "," << c.high;
}

TEST(Hex, Reading) {
  struct Case {
    const char* text;
    std::int32_t expected;
  } to_int[] = {{"ff", 255}, {"FF", 255}, {"", 0}, {"FFFFFFFF", -1}, {"100000000", 0}, {"4D5A", 0x4D5A},
                {"7fffffff", 2147483647}};
  // Only the low 32 bits are kept: "100000000" is 2^32 and gives 0, while "FFFFFFFF" sets all 32
  // bits and gives -1.
  for (const auto& c : to_int) EXPECT_EQ(十六进制到整数(c.text), c.expected) << c.text;

  struct LongCase {
    const char* text;
    std::int64_t expected;
  } to_long[] = {
      {"4D 5A", 0x4D5A},
      {"123456789ABCDEF01234", 0x56789ABCDEF01234},  // only the last 16 digits
      {"FFFFFFFFFFFFFFFF", -1},
      {"100000000", 0x100000000},
      {"ab cd", 0xABCD},
      {"", 0},
      {"中1", 1},
      {"00 00 00 01 00 00 00 02", 0x0000000100000002},
  };
  // Characters that are not hex digits are passed over, so "4D 5A" reads as 4D5A and "中1" as 1. Of
  // the 20 digits in the second row, the leading 1234 falls away.
  for (const auto& c : to_long) EXPECT_EQ(十六进制到长整数(c.text), c.expected) << c.text;
}

TEST(Split, KeepsEveryPieceBetweenTheMarks) {
  const struct {
    const char* text;
    std::vector<std::string_view> pieces;
  } cases[] = {
      {"", {""}},
      {"41", {"41"}},
      {"41-42|43-44", {"41-42", "43-44"}},
      {"|a||", {"", "a", "", ""}},
      {"天墉城|中州", {"天墉城", "中州"}},
  };
  // n marks give n + 1 pieces, empty ones included: the three in "|a||" give four, and the empty
  // text gives one empty piece.
  for (const auto& c : cases) EXPECT_EQ(core::split(c.text, '|'), c.pieces) << c.text;
}

}  // namespace
