#include "core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, GbkConversionRoundTrips) {
  EXPECT_EQ(core::utf8_to_gbk("abc"), "abc");
  EXPECT_EQ(core::utf8_to_gbk("中"), "\xD6\xD0");
  EXPECT_EQ(core::gbk_to_utf8("\xD6\xD0\xCE\xC4"), "中文");
  // 0x5C as the second byte of a GBK character (e.g. "\xD5\x5C" is not valid, but
  // "\x95\x5C" is): the character must survive, not be cut at the backslash.
  std::string with_5c = "\x95\x5C";
  EXPECT_EQ(core::utf8_to_gbk(core::gbk_to_utf8(with_5c)), with_5c);
}

TEST(Text, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(core::utf8_to_gbk("a😀b"), "a?b");
  EXPECT_EQ(core::gbk_length("a😀b"), 3u);
}

struct PrefixCase {
  const char* text;
  std::size_t max;
  const char* expected;
};

class GbkPrefixTest : public testing::TestWithParam<PrefixCase> {};

TEST_P(GbkPrefixTest, CutsBetweenCharacters) {
  const auto& c = GetParam();
  EXPECT_EQ(core::gbk_prefix(c.text, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GbkPrefixTest,
                         testing::Values(PrefixCase{"中文字", 6, "中文字"}, PrefixCase{"中文字", 5, "中文"},
                                         PrefixCase{"中文字", 1, ""}, PrefixCase{"a中b", 2, "a"},
                                         PrefixCase{"a中b", 3, "a中"}, PrefixCase{"", 5, ""}));

TEST(Text, DataFilesAreUtf8OrGbk) {
  EXPECT_EQ(core::decode_data_file("\xEF\xBB\xBF{\"a\":1}"), "{\"a\":1}");
  EXPECT_EQ(core::decode_data_file("\xE4\xB8\xAD"), "中");       // UTF-8 kept
  EXPECT_EQ(core::decode_data_file("\xD6\xD0\xCE\xC4"), "中文");  // not UTF-8: GBK
  EXPECT_FALSE(core::is_valid_utf8("\xED\xA0\x80"));               // surrogate
  EXPECT_FALSE(core::is_valid_utf8("\xC0\x80"));                   // overlong
}

}  // namespace
