#include "social/chat/sensitive.h"

#include <array>

#include "core/config.h"
#include "core/trace.h"
#include "social/chat/pinyin_table.h"

namespace {

// The syllables of advertisers' texts ("add our group", "join", ...), searched over the
// whole spelling: a syllable that holds one (jiang) or two neighbours that make one
// (ju + n...) count as well.
constexpr std::array<std::string_view, 4> k广告拼音{"qun", "jia", "jun", "wuxian"};

constexpr char32_t k全角空格 = 0x3000;

// One character of a UTF-8 text at pos, moving pos past it. A byte that starts no valid
// sequence is taken alone (the texts come from GBK and are valid).
char32_t 下一个字(std::string_view 文本, std::size_t& 位置) {
  const auto 首 = static_cast<unsigned char>(文本[位置]);
  std::size_t 长度 = 首 < 0x80 ? 1 : (首 >> 5) == 0x6 ? 2 : (首 >> 4) == 0xE ? 3 : (首 >> 3) == 0x1E ? 4 : 0;
  if (长度 == 0 || 位置 + 长度 > 文本.size()) {
    ++位置;
    return 0xFFFD;
  }
  char32_t 字 = 长度 == 1 ? 首 : 首 & (0x7F >> 长度);
  for (std::size_t i = 1; i < 长度; ++i) 字 = 字 << 6 | (static_cast<unsigned char>(文本[位置 + i]) & 0x3F);
  位置 += 长度;
  return 字;
}

// The half-width form of a full-width character; others unchanged.
char32_t 半角(char32_t 字) {
  if (字 >= 0xFF01 && 字 <= 0xFF5E) return 字 - 0xFEE0;
  if (字 == k全角空格) return U' ';
  return 字;
}

void 追加(std::string& 输出, char32_t 字) {
  if (字 < 0x80) {
    输出 += static_cast<char>(字);
  } else if (字 < 0x800) {
    输出 += static_cast<char>(0xC0 | 字 >> 6);
    输出 += static_cast<char>(0x80 | (字 & 0x3F));
  } else if (字 < 0x10000) {
    输出 += static_cast<char>(0xE0 | 字 >> 12);
    输出 += static_cast<char>(0x80 | (字 >> 6 & 0x3F));
    输出 += static_cast<char>(0x80 | (字 & 0x3F));
  } else {
    输出 += static_cast<char>(0xF0 | 字 >> 18);
    输出 += static_cast<char>(0x80 | (字 >> 12 & 0x3F));
    输出 += static_cast<char>(0x80 | (字 >> 6 & 0x3F));
    输出 += static_cast<char>(0x80 | (字 & 0x3F));
  }
}

// The text without its blanks, half-width and full-width: blanks between digits or
// letters must not break a run.
std::string 删全部空(std::string_view 文本) {
  std::string 输出;
  输出.reserve(文本.size());
  for (std::size_t 位置 = 0; 位置 < 文本.size();) {
    const std::size_t 起 = 位置;
    const char32_t 字 = 下一个字(文本, 位置);
    if (字 != U' ' && 字 != k全角空格) 输出.append(文本.substr(起, 位置 - 起));
  }
  return 输出;
}

}  // namespace

std::string 文本_转拼音(std::string_view 文本, bool 空格) {
  std::string 拼音;
  拼音.reserve(文本.size() * 2);
  for (std::size_t 位置 = 0; 位置 < 文本.size();) {
    const char32_t 字 = 下一个字(文本, 位置);
    if (const std::string_view 音 = 汉字拼音(字); !音.empty()) {
      拼音 += 音;
      if (空格) 拼音 += ' ';
    } else {
      追加(拼音, 半角(字));
    }
  }
  return 拼音;
}

std::int32_t 文本_是否为汉字(std::string_view 文本) {
  if (文本.empty()) return 0;
  std::size_t 位置 = 0;
  return 汉字拼音(下一个字(文本, 位置)).empty() ? 0 : 1;
}

std::int32_t 是否敏感(std::string_view 文本) {
  TRACE_ROUTINE("是否敏感");
  const std::string 无空 = 删全部空(文本);
  if (core::含敏感数字(无空)) return 1;
  const std::string 拼音 = 文本_转拼音(无空, false);
  for (std::string_view 音 : k广告拼音) {
    if (拼音.find(音) != std::string::npos) return 1;
  }
  return core::含敏感词(无空) ? 1 : 0;
}
