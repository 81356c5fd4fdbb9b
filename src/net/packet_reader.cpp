/*
 * Reads a packet's fields from the reader's own copy of the bytes, front to back. Every read goes
 * through one routine that hands out the next bytes and moves the position; the others turn those
 * bytes into numbers, text, hex or byte sets. Reading past the end raises no error: the result is
 * short, empty or 0, and the remaining length turns negative, which is how a caller can tell.
 */
#include "net/packet_reader.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "core/text.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string hex_text(std::span<const std::uint8_t> bytes, bool spaced) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    if (spaced && !text.empty()) text += ' ';
    text += kHexDigits[b >> 4];
    text += kHexDigits[b & 0x0F];
  }
  return text;
}

// Wire text: GBK up to the first zero byte.
std::string wire_text(std::span<const std::uint8_t> bytes) {
  // Without a zero byte the whole span is the text.
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return core::gbk_to_utf8(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(end - bytes.begin())));
}

}  // namespace

void 封包读取类::置数据(std::span<const std::uint8_t> 字节) {
  数据_.assign(字节.begin(), 字节.end());
  位置_ = 1;
}

// Position 1 rather than 0, so that an emptied reader has 0 bytes remaining, not 1.
void 封包读取类::清空() {
  数据_.clear();
  位置_ = 1;
}

std::int32_t 封包读取类::取剩余长度() const {
  const std::int64_t 剩余 = static_cast<std::int64_t>(数据_.size()) - 位置_ + 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(剩余, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The position moves by the amount asked for, not the amount found. With 3 bytes loaded, asking
// for 4 at the start gives 3 and leaves the remaining length at -1; later reads then give nothing.
// The span points into the reader's data, so it must be used before new data is set.
std::span<const std::uint8_t> 封包读取类::取(std::int64_t 数量) {
  if (数量 <= 0) return {};
  const auto 总数 = static_cast<std::int64_t>(数据_.size());
  const std::int64_t 起点 = std::clamp<std::int64_t>(位置_ - 1, 0, 总数);
  const std::int64_t 实有 = std::min(数量, 总数 - 起点);
  位置_ += 数量;
  return std::span<const std::uint8_t>(数据_).subspan(static_cast<std::size_t>(起点), static_cast<std::size_t>(实有));
}

// A short read yields the number made of the bytes present: with only 01 02 left, a 4-byte read
// gives 258.
std::uint32_t 封包读取类::读大端(std::int64_t 数量) {
  std::uint32_t 值 = 0;
  for (std::uint8_t b : 取(数量)) 值 = 值 << 8 | b;
  return 值;
}

字节集 封包读取类::读字节集(std::int32_t 数量) {
  const auto 字节 = 取(数量);
  return 字节集(字节.begin(), 字节.end());
}

std::int32_t 封包读取类::读字节() { return static_cast<std::int32_t>(读大端(1)); }

std::int32_t 封包读取类::读整数() { return static_cast<std::int32_t>(读大端(4)); }

std::int32_t 封包读取类::读短整数() { return static_cast<std::int32_t>(读大端(2)); }

std::int32_t 封包读取类::读短整数_本机序() {
  std::uint32_t 值 = 0;
  int 移位 = 0;
  for (std::uint8_t b : 取(2)) {
    值 |= static_cast<std::uint32_t>(b) << 移位;
    移位 += 8;
  }
  return static_cast<std::int32_t>(值);
}

// The length read here is 0 to 65535, so it stays an int32; the overload below takes an int16,
// where a negative length gives an empty result.
字节集 封包读取类::读字节集_短长度() { return 读字节集(读短整数()); }

字节集 封包读取类::读字节集_短长度(std::int16_t 长度) { return 读字节集(长度); }

字节集 封包读取类::读字节集_字节长度() { return 读字节集(读字节()); }

字节集 封包读取类::读字节集_字节长度(std::uint8_t 长度) { return 读字节集(长度); }

std::string 封包读取类::读十六进制(std::int16_t 数量) { return hex_text(取(数量), false); }

std::string 封包读取类::读十六进制_空格(std::int16_t 数量) { return hex_text(取(数量), true); }

std::string 封包读取类::读文本_短长度() { return wire_text(取(读短整数())); }

std::string 封包读取类::读文本_短长度(std::int16_t 长度) { return wire_text(取(长度)); }

// The position passes the whole announced length even when a zero byte ends the text sooner, so
// the next field is still found.
std::string 封包读取类::读文本() { return wire_text(取(读字节())); }

std::string 封包读取类::读文本(std::uint8_t 长度) { return wire_text(取(长度)); }

bool 封包读取类::跳过(std::int32_t 数量) {
  // Unlike a read, a skip that does not fit leaves the position alone. After an overrun even a
  // skip of 0 fails.
  if (数量 < 0 || 取剩余长度() < 数量) return false;
  位置_ += 数量;
  return true;
}

字节集 封包读取类::读剩余() { return 读字节集(取剩余长度()); }
