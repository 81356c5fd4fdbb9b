// Cutting texts at marks, the text form of a position, and hexadecimal conversions.
// Texts are UTF-8; positions that callers pass in are 1-based byte positions of the
// text's GBK form, as everywhere in the game. A search tries only positions where a
// character begins, and the case-insensitive search folds the ASCII letters only.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/position.h"

namespace core {

// The number at the front of a text: blanks skipped, an optional sign, then decimal
// digits up to the first other character, wrapped into 32 bits. No digits give 0.
std::int32_t text_to_int32(std::string_view text);

// The whole text as a decimal int32: an optional minus sign and digits, nothing else (no
// blanks, no plus sign). nullopt for anything else and for a number outside int32.
std::optional<std::int32_t> exact_int32(std::string_view text);

// The pieces between the marks, empty ones included: "a||b" gives "a", "", "b" and the
// empty text one empty piece. The pieces view the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char mark);
// A string about to be destroyed would leave every piece dangling: refused at compile time.
template <class T>
  requires std::same_as<T, std::string>
std::vector<std::string_view> split(T&& text, char mark) = delete;

// A ratio shown to players: rounded to two decimals, printed without trailing zeros
// ("2", "1.5", "33.33").
std::string two_decimals(double value);

}  // namespace core

// The text between the first start mark (searched from 起始位置, a GBK byte position; 0 =
// from the beginning) and the next end mark after it; with 保留标记 the marks are kept.
// When a mark is missing: the whole text with 失败返回全文, else the empty text.
std::string 文本_取中间(std::string_view 文本, std::string_view 开始标记, std::string_view 结束标记,
                   std::int32_t 起始位置 = 0, bool 保留标记 = false, bool 失败返回全文 = false,
                   bool 不区分大小写 = false);
// Every text between a start mark and the next end mark after it, in order; the scan
// goes on right after each end mark and stops at a start mark without an end mark. With
// 跳过 a found text that holds 跳过文本 is not kept, and the scan goes on right after its
// start mark instead. Returns the number of texts put into 输出 (which it empties first).
std::int32_t 文本_取中间数组(std::string_view 文本, std::string_view 开始标记, std::string_view 结束标记,
                       std::vector<std::string>& 输出, std::string_view 跳过文本 = {}, bool 跳过 = false,
                       bool 不区分大小写 = false);
// The text before the first separator. A separator found only at the very start counts
// as not found.
std::string 文本_取左边(std::string_view 文本, std::string_view 分隔符, bool 包含分隔符 = false,
                   bool 失败返回全文 = false, bool 不区分大小写 = false);
// The text after the last separator.
std::string 文本_取右边(std::string_view 文本, std::string_view 分隔符, bool 包含分隔符 = false,
                   bool 失败返回全文 = false, bool 不区分大小写 = false);
// The text put behind "0"s until it is 宽度 GBK bytes long; longer texts stay as they are.
std::string 文本_左补零(std::string_view 文本, std::int32_t 宽度);
// Whether 片段 occurs in 文本 (in UTF-8 a whole text is found only where a character
// begins).
inline bool 文本_包含(std::string_view 文本, std::string_view 片段) { return 文本.find(片段) != std::string_view::npos; }

// "天墉城(109,75)" <-> x 109, y 75, the id of the map named 天墉城; the direction is
// neither written nor read (it reads as 0).
坐标记录 文本到坐标(std::string_view 文本);
std::string 坐标到文本(const 坐标记录& 坐标);

// Eight upper-case hex digits of the 32-bit pattern (-1 gives FFFFFFFF).
std::string 整数到十六进制文本(std::int32_t 值);
std::string 八位十六进制(std::uint32_t 值);
// The high half's eight digits (only when it is not 0) and the low half's; without 补零
// the leading zeros go (0 gives the empty text).
std::string 长整数到十六进制(std::int32_t 低位, std::int32_t 高位, bool 补零);
// Reads every character as a hex digit, either case; other characters add meaningless
// digits (no check), and the value wraps into 32 bits.
std::int32_t 十六进制到整数(std::string_view 文本);
// The last 16 hex digits of the text, everything else skipped: "4D 5A" gives 0x4D5A.
std::int64_t 十六进制到长整数(std::string_view 文本);
