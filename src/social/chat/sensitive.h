// Whether a player's text may be shown to others: chat lines, the battle lines a
// character saves, and new names. Three tests on the text without its blanks: a run of
// seven or more digits (a phone or an account number), the spelling of the text holding
// one of the syllables advertisers write ("qun", "jia", "jun", "wuxian"; in hanzi, in
// full-width or in plain letters alike), and the operators' word list (/data/敏感.txt).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 1 when the text may not be shown, else 0.
std::int32_t 是否敏感(std::string_view 文本);
// The spelling: each hanzi of GB2312 by its syllable (followed by a blank with 空格), any
// other character as itself in half width (full-width letters, digits and signs become
// their ASCII forms).
std::string 文本_转拼音(std::string_view 文本, bool 空格);
// 1 when the text begins with a hanzi of GB2312, else 0.
std::int32_t 文本_是否为汉字(std::string_view 文本);
