/*
 * Cuts strings at marks and turns numbers, map positions and hexadecimal digits to and from text.
 * The cutting functions share one route: find_first or find_last yields a byte offset or
 * kNotFound, and the caller then takes a substring or falls back to the whole or the empty text.
 * Where a caller counts in GBK bytes, as for start positions and padding widths, gbk_prefix and
 * gbk_length translate the count. Reading a map position builds on these cuts and hands the pieces
 * to text_to_int32 and map_id_of. No state is kept between calls.
 */
#include "core/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text.h"

namespace core {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// The lead byte alone decides the length, and a stray continuation byte counts as one. The clamp
// keeps a character cut off at the end of the text from carrying the offset past it. Needs off <
// text.size().
std::size_t char_length(std::string_view text, std::size_t off) {
  unsigned char lead = static_cast<unsigned char>(text[off]);
  std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(len, text.size() - off);
}

unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

bool matches_at(std::string_view text, std::size_t off, std::string_view pattern, bool ignore_case) {
  // Comparing the bytes left avoids an overflowing sum, but needs off <= text.size(), or the
  // unsigned subtraction wraps.
  if (text.size() - off < pattern.size()) return false;
  if (!ignore_case) return text.compare(off, pattern.size(), pattern) == 0;
  // Only ASCII bytes fold: every byte of a UTF-8 multi-byte character is 0x80 or above.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (fold(static_cast<unsigned char>(text[off + i])) != fold(static_cast<unsigned char>(pattern[i]))) {
      return false;
    }
  }
  return true;
}

// Byte offsets into the UTF-8 text; a match is tried only where a character begins.
// An empty pattern is found at the very start of any non-empty text, wherever the
// search was asked to begin.
std::size_t find_first(std::string_view text, std::string_view pattern, std::size_t from, bool ignore_case) {
  if (pattern.empty()) return text.empty() ? kNotFound : 0;
  for (std::size_t off = from; off < text.size(); off += char_length(text, off)) {
    if (matches_at(text, off, pattern, ignore_case)) return off;
  }
  return kNotFound;
}

// Scans forward and remembers the latest hit, because character starts are found by stepping from
// the front. Matches may overlap: "aa" in "aaa" is found at 1.
std::size_t find_last(std::string_view text, std::string_view pattern, bool ignore_case) {
  if (pattern.empty()) return text.empty() ? kNotFound : 0;
  std::size_t last = kNotFound;
  for (std::size_t off = 0; off < text.size(); off += char_length(text, off)) {
    if (matches_at(text, off, pattern, ignore_case)) last = off;
  }
  return last;
}

// The UTF-8 offset of the first character that begins at or after a 1-based GBK byte
// position: a position inside a two-byte character skips that character.
std::size_t offset_of_gbk_position(std::string_view text, std::int32_t position) {
  if (position <= 1) return 0;
  std::size_t wanted = static_cast<std::size_t>(position) - 1;
  std::string prefix = gbk_prefix(text, wanted);
  std::size_t off = prefix.size();
  // A prefix shorter than wanted means the position fell inside a two-byte character. For "中a" and
  // position 2, wanted is 1, the prefix is empty, and the offset moves from 0 to 3, where "a"
  // begins.
  if (off < text.size() && gbk_length(prefix) < wanted) off += char_length(text, off);
  return off;
}

// Hex texts are ASCII in practice; other characters are read as the GBK bytes the
// arithmetic was defined on.
std::string gbk_bytes(std::string_view text) {
  for (char c : text) {
    // ASCII bytes are the same in both encodings, so conversion is needed only once a higher byte
    // turns up.
    if (static_cast<unsigned char>(c) >= 0x80) return utf8_to_gbk(text);
  }
  return std::string(text);
}

}  // namespace

std::int32_t text_to_int32(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Unsigned arithmetic makes the wrap well defined, where signed overflow would not be:
    // "4294967297" gives 1.
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::optional<std::int32_t> exact_int32(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars succeeds on "12a" with 12 and stops at the "a"; the check of end is what rejects
  // such a tail.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split(std::string_view text, char mark) {
  std::vector<std::string_view> pieces;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(mark, from);
    // The piece is stored before the end test, so a mark at the very end still yields a last empty
    // piece: "a|" gives "a" and "".
    pieces.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return pieces;
    from = at + 1;
  }
}

std::string two_decimals(double value) {
  char text[48];
  // Rounding first sends ties away from zero: 0.125 becomes 12.5, then 13, then "0.13". The two
  // printed decimals also shield the whole part from the zero stripping below: "100.00" shrinks to
  // "100." and then "100".
  std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A value that rounds to nothing is 0, not "-0".
  return out == "-0" ? "0" : out;
}

}  // namespace core

std::string 文本_取中间(std::string_view 文本, std::string_view 开始标记, std::string_view 结束标记,
                   std::int32_t 起始位置, bool 保留标记, bool 失败返回全文, bool 不区分大小写) {
  std::size_t from = core::offset_of_gbk_position(文本, 起始位置);
  std::size_t s = core::find_first(文本, 开始标记, from, 不区分大小写);
  if (s != core::kNotFound) {
    std::size_t inner = s + 开始标记.size();
    std::size_t e = core::find_first(文本, 结束标记, inner, 不区分大小写);
    // An empty end mark is reported at 0, which is never beyond s, so it counts as missing. An end
    // mark directly after a non-empty start mark passes and gives an empty text.
    if (e != core::kNotFound && e > s) {
      if (保留标记) return std::string(文本.substr(s, e + 结束标记.size() - s));
      return std::string(文本.substr(inner, e - inner));
    }
  }
  return 失败返回全文 ? std::string(文本) : std::string();
}

std::int32_t 文本_取中间数组(std::string_view 文本, std::string_view 开始标记, std::string_view 结束标记,
                       std::vector<std::string>& 输出, std::string_view 跳过文本, bool 跳过, bool 不区分大小写) {
  输出.clear();
  // Empty marks would find themselves forever.
  if (开始标记.empty() || 结束标记.empty()) return 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t s = core::find_first(文本, 开始标记, from, 不区分大小写);
    if (s == core::kNotFound) break;
    const std::size_t inner = s + 开始标记.size();
    const std::size_t e = core::find_first(文本, 结束标记, inner, 不区分大小写);
    if (e == core::kNotFound) break;
    const std::string_view 中间 = 文本.substr(inner, e - inner);
    if (跳过 && !跳过文本.empty() && core::find_first(中间, 跳过文本, 0, 不区分大小写) != core::kNotFound) {
      // Going on after the start mark, not the end mark, lets a nearer start mark pair with the
      // same end mark. With marks "[" and "]" and skip text "x", "[x[b]" first finds "x[b", drops
      // it, then keeps "b".
      from = inner;
      continue;
    }
    输出.emplace_back(中间);
    from = e + 结束标记.size();
  }
  return static_cast<std::int32_t>(输出.size());
}

std::string 文本_取左边(std::string_view 文本, std::string_view 分隔符, bool 包含分隔符, bool 失败返回全文,
                   bool 不区分大小写) {
  if (分隔符.empty()) return std::string(文本);
  std::size_t p = core::find_first(文本, 分隔符, 0, 不区分大小写);
  // Just the first match is looked at, so ",a,b" cut at "," takes the failure path despite its
  // second comma.
  if (p != core::kNotFound && p > 0) {
    return std::string(文本.substr(0, 包含分隔符 ? p + 分隔符.size() : p));
  }
  return 失败返回全文 ? std::string(文本) : std::string();
}

std::string 文本_取右边(std::string_view 文本, std::string_view 分隔符, bool 包含分隔符, bool 失败返回全文,
                   bool 不区分大小写) {
  if (文本.empty() || 分隔符.empty()) return std::string(文本);
  std::size_t p = core::find_last(文本, 分隔符, 不区分大小写);
  if (p != core::kNotFound) return std::string(文本.substr(包含分隔符 ? p : p + 分隔符.size()));
  return 失败返回全文 ? std::string(文本) : std::string();
}

std::string 文本_左补零(std::string_view 文本, std::int32_t 宽度) {
  std::size_t length = core::gbk_length(文本);
  // Returning early for widths of 0 or less keeps the cast from turning a negative into a huge
  // size, and the length test keeps the subtraction below from wrapping.
  if (宽度 <= 0 || length >= static_cast<std::size_t>(宽度)) return std::string(文本);
  return std::string(static_cast<std::size_t>(宽度) - length, '0') + std::string(文本);
}

// Each part is cut out on its own; a missing mark leaves an empty piece, which reads as 0 for x or
// y.
坐标记录 文本到坐标(std::string_view 文本) {
  坐标记录 坐标;
  坐标.x = core::text_to_int32(文本_取中间(文本, "(", ","));
  坐标.y = core::text_to_int32(文本_取中间(文本, ",", ")"));
  坐标.地图 = core::map_id_of(文本_取左边(文本, "("));
  return 坐标;
}

std::string 坐标到文本(const 坐标记录& 坐标) {
  return core::map_name_of(坐标.地图) + "(" + std::to_string(坐标.x) + "," + std::to_string(坐标.y) + ")";
}

std::string 八位十六进制(std::uint32_t 值) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Fills from the right, one digit per four bits, so small values keep their leading zeros.
  for (int i = 7; i >= 0; --i, 值 >>= 4) text[static_cast<std::size_t>(i)] = kDigits[值 & 0xF];
  return text;
}

std::string 整数到十六进制文本(std::int32_t 值) { return 八位十六进制(static_cast<std::uint32_t>(值)); }

std::string 长整数到十六进制(std::int32_t 低位, std::int32_t 高位, bool 补零) {
  std::string text = 八位十六进制(static_cast<std::uint32_t>(低位));
  if (高位 != 0) text = 八位十六进制(static_cast<std::uint32_t>(高位)) + text;
  // Trimming comes after joining, so the zeros inside the low half survive: high 1 and low 10 give
  // "10000000A". For all zeros the search returns npos, which min turns into the full length.
  if (!补零) text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
  return text;
}

std::int32_t 十六进制到整数(std::string_view 文本) {
  std::uint32_t value = 0;
  for (char ch : core::gbk_bytes(文本)) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Setting bit 0x20 folds "A" to "a", 97, and 97 - 87 is 10. Results are cut to eight bits, so
    // a blank, 32 - 48, adds 240.
    std::uint8_t digit = c < '9' + 1 ? static_cast<std::uint8_t>(c - 48) : static_cast<std::uint8_t>((c | 0x20) - 87);
    value = value * 16u + digit;
  }
  return static_cast<std::int32_t>(value);
}

std::int64_t 十六进制到长整数(std::string_view 文本) {
  std::uint64_t value = 0;
  int placed = 0;
  // Bytes of multi-byte characters are all 0x80 or above, so they are skipped like any
  // other character that is not a hex digit.
  for (std::size_t i = 文本.size(); i-- > 0 && placed < 16;) {
    unsigned char c = static_cast<unsigned char>(文本[i]);
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) continue;
    // Digits are placed from the lowest upward, and placed grows only for real hex digits, so
    // separators leave no gap. The limit of 16 keeps the shift at 60 or less.
    value |= static_cast<std::uint64_t>(digit) << (4 * placed++);
  }
  return static_cast<std::int64_t>(value);
}
