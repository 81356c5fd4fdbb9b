#include "core/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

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

// What iconv itself makes of one two-byte sequence, or nothing when it is no character.
std::optional<std::string> iconv_pair(iconv_t cd, unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char out[8];
  char* src = in;
  std::size_t src_left = 2;
  char* dst = out;
  std::size_t dst_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(dst - out));
}

// The user-defined areas of GBK, which iconv maps to nothing.
bool user_defined(unsigned lead, unsigned trail) {
  return (lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0) ||
         (lead >= 0xAA && lead <= 0xAF && trail >= 0xA1) || (lead >= 0xF8 && trail >= 0xA1);
}

// Every lead and trail byte: a pair iconv reads is read the same; every other pair with a
// valid trail byte (the user-defined ones among them) is one U+FFFD, so the trail byte is
// never read on its own (A1 5C must not leave a backslash behind).
TEST(Text, EveryGbkPairReadsAsIconvReadsItOrAsOneReplacement) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int mapped = 0, unmapped = 0, user = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      std::optional<std::string> expected = iconv_pair(cd, lead, trail);
      if (expected) {
        ++mapped;
      } else {
        ++unmapped;
        expected = "\uFFFD";
      }
      if (user_defined(lead, trail)) {
        ++user;
        ASSERT_EQ(*expected, "\uFFFD") << std::hex << lead << " " << trail;
      }
      std::string gbk = {'"', static_cast<char>(lead), static_cast<char>(trail), '"'};
      ASSERT_EQ(core::gbk_to_utf8(gbk), "\"" + *expected + "\"") << std::hex << lead << " " << trail;
    }
  }
  iconv_close(cd);
  EXPECT_EQ(mapped, 21791);
  EXPECT_EQ(unmapped, 2149);
  EXPECT_EQ(user, 1894);
}

// What iconv makes of a whole UTF-8 text that it converts without a fault.
std::string iconv_to_gbk(iconv_t cd, const std::string& utf8) {
  std::string out(utf8.size() * 2 + 4, '\0');
  char* src = const_cast<char*>(utf8.data());
  std::size_t src_left = utf8.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return "<fault>";
  out.resize(out.size() - dst_left);
  return out;
}

// Every character a GBK pair reads as is written back as iconv writes it, in a text
// that mixes it with ASCII.
TEST(Text, EveryGbkCharacterWritesAsIconvWritesIt) {
  iconv_t from = iconv_open("UTF-8", "GBK");
  iconv_t to = iconv_open("GBK", "UTF-8");
  ASSERT_NE(from, reinterpret_cast<iconv_t>(-1));
  ASSERT_NE(to, reinterpret_cast<iconv_t>(-1));
  int written = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      std::optional<std::string> character = iconv_pair(from, lead, trail);
      if (!character) continue;
      const std::string text = "a" + *character + "b" + *character;
      ASSERT_EQ(core::utf8_to_gbk(text), iconv_to_gbk(to, text)) << std::hex << lead << " " << trail;
      ++written;
    }
  }
  iconv_close(from);
  iconv_close(to);
  EXPECT_GT(written, 20000);
}

TEST(Text, TextsWithoutAGbkFormAreMarkedWhereTheyFail) {
  const struct {
    const char* what;
    std::string utf8;
    std::string gbk;
  } cases[] = {
      {"a byte that starts no character", "中\xFF文", "\xD6\xD0?\xCE\xC4"},
      {"the euro sign, which GBK writes as the byte 0x80 that MariaDB's gbk refuses", "a€", "a?"},
      {"a character beyond the BMP among GBK ones", "中😀", "\xD6\xD0?"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::utf8_to_gbk(c.utf8), c.gbk) << c.what;
}

struct BadGbkCase {
  const char* name;
  std::string gbk;
  std::string utf8;
};

TEST(Text, BytesThatStartNoPairAreOneReplacementEach) {
  const BadGbkCase cases[] = {
      {"0x80, which MariaDB's gbk does not store (iconv reads the euro sign)", "a\x80" "b", "a\uFFFD" "b"},
      {"0xFF between characters", "\xD6\xD0\xFF\xCE\xC4", "中\uFFFD文"},
      {"a lead byte at the end", "\xD6\xD0\xD6", "中\uFFFD"},
      {"a lead byte before ASCII", "\x81" "0a", "\uFFFD" "0a"},
      {"a lead byte before a quote", "\x81\"}", "\uFFFD\"}"},
      {"a lead byte before 0x7F", std::string("\xD6\x7F", 2), std::string("\uFFFD\x7F")},
      {"a user-defined pair ending in 0x5C before a quote", "\xD0\xA1\xC1\xFA\xA1\x5C\"", "小龙\uFFFD\""},
  };
  for (const BadGbkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::gbk_to_utf8(c.gbk), c.utf8);
  }
}

// Only what MariaDB's gbk stores is written: iconv would write the euro sign as 0x80.
TEST(Text, TheEuroSignIsWrittenAsAQuestionMark) {
  const struct {
    const char* utf8;
    const char* gbk;
  } cases[] = {
      {"€", "?"},
      {"欧元€", "\xC5\xB7\xD4\xAA?"},
      {"€€a€", "??a?"},
      {"\uFFFD", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(core::utf8_to_gbk(c.utf8), c.gbk);
    EXPECT_EQ(core::gbk_length(c.utf8), std::string(c.gbk).size());
  }
  EXPECT_EQ(core::gbk_to_utf8(core::utf8_to_gbk("欧元€")), "欧元?");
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

TEST(Text, ADataFileIsWrittenBackInItsOwnEncoding) {
  struct Case {
    const char* bytes;
    core::DataFileEncoding encoding;
    const char* written;  // "中" written back
  };
  const Case cases[] = {
      {"{\"a\":1}", core::DataFileEncoding::utf8, "\xE4\xB8\xAD"},  // plain ASCII reads as UTF-8
      {"\xEF\xBB\xBF{}", core::DataFileEncoding::utf8_bom, "\xEF\xBB\xBF\xE4\xB8\xAD"},
      {"\xE4\xB8\xAD", core::DataFileEncoding::utf8, "\xE4\xB8\xAD"},
      {"\xD6\xD0\xCE\xC4", core::DataFileEncoding::gbk, "\xD6\xD0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(core::data_file_encoding(c.bytes), c.encoding);
    const std::string written = core::encode_data_file("中", c.encoding);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(core::decode_data_file(written), "中");
  }
}

}  // namespace
