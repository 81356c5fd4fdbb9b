#include "core/word_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WordMatcher, FindsAnyWordAnywhere) {
  // Words that share beginnings and endings make the automaton fall back along its
  // failure links: "abcx" fails after "abc" and must still see "bcd" and "cd".
  const core::WordMatcher m({"abcx", "bcd", "外挂", "代练", "挂机", "", "ab"});
  struct Case {
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {"", false},
      {"a", false},
      {"xxab", true},
      {"abcd", true},       // "bcd" after the failed "abcx"
      {"zzbcz", false},
      {"卖外挂了", true},
      {"外代练", true},
      {"外挂机", true},
      {"外", false},
      {"外代", false},
      {"挂", false},
  };
  for (const Case& k : cases) EXPECT_EQ(m.contains_any(k.text), k.found) << k.text;
  EXPECT_EQ(m.word_count(), 6u);
  EXPECT_FALSE(core::WordMatcher().contains_any("anything"));
}

TEST(WordMatcher, MatchesOnlyWholeCharactersOfUtf8) {
  // In GBK, 浣嗯 is E4 BD E0 C5 and 洁 BD E0: a search over GBK bytes would find 洁 across
  // the two characters. Over UTF-8 no word starts inside a character.
  const core::WordMatcher chinese({"洁", "山"});
  EXPECT_FALSE(chinese.contains_any("浣嗯"));
  EXPECT_TRUE(chinese.contains_any("高山"));
}

TEST(DigitRun, SevenAsciiDigitsInARow) {
  struct Case {
    const char* text;
    bool found;
  };
  const Case cases[] = {{"1234567", true},   {"加我12345678", true}, {"123456", false}, {"123 4567", false},
                        {"１２３４５６７", false},  // full-width digits are no ASCII digits
                        {"a1234567b", true}, {"12345612345", true}};
  for (const Case& k : cases) EXPECT_EQ(core::has_digit_run(k.text, 7), k.found) << k.text;
}

}  // namespace
