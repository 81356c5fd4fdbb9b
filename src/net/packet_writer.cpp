/*
 * Collects a payload in one growing heap buffer and wraps it in a frame on request. The write
 * methods all end in 预留, which makes room and advances the length before the bytes are filled in.
 * The prefixed forms cut the content to what the prefix can count, then write the count, then the
 * content. Finishing only reads the buffer, so it can be repeated.
 */
#include "net/packet_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "core/text.h"

namespace {

constexpr std::size_t kFrameSize = 10;
constexpr std::size_t kSpareAfterGrowth = 10240;

// A width other than 1 counts as two bytes, the same choice 写长度前缀 makes.
std::size_t prefix_limit(std::size_t prefix_bytes) { return prefix_bytes == 1 ? 0xFF : 0xFFFF; }

// The length fills bytes 6 to 9: a payload of 300 bytes (0x012C) gives 4D 5A 00 00 00 00 00 00 01
// 2C.
std::array<std::uint8_t, kFrameSize> frame_header(std::size_t payload_length) {
  const auto n = static_cast<std::uint32_t>(payload_length);
  return {0x4D, 0x5A, 0, 0, 0, 0, static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
          static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

封包写入类::封包写入类()
    : 缓冲_(std::make_unique_for_overwrite<std::uint8_t[]>(初始容量)), 容量_(初始容量) {}

封包写入类::封包写入类(const 封包写入类& other)
    : 缓冲_(std::make_unique_for_overwrite<std::uint8_t[]>(other.容量_)),
      容量_(other.容量_),
      长度_(other.长度_) {
  if (长度_ > 0) std::memcpy(缓冲_.get(), other.缓冲_.get(), 长度_);
}

封包写入类& 封包写入类::operator=(const 封包写入类& other) {
  // The copy is complete before it is moved in, so a failed allocation leaves this writer as it
  // was.
  if (this != &other) *this = 封包写入类(other);
  return *this;
}

封包写入类::封包写入类(封包写入类&& other) noexcept
    : 缓冲_(std::move(other.缓冲_)), 容量_(std::exchange(other.容量_, 0)), 长度_(std::exchange(other.长度_, 0)) {}

封包写入类& 封包写入类::operator=(封包写入类&& other) noexcept {
  缓冲_ = std::move(other.缓冲_);
  容量_ = std::exchange(other.容量_, 0);
  长度_ = std::exchange(other.长度_, 0);
  return *this;
}

void 封包写入类::扩容(std::int32_t 所需) {
  // A negative request must stop here; cast to size_t it would become a huge size.
  if (所需 > 0) 增长到(static_cast<std::size_t>(所需));
}

void 封包写入类::增长到(std::size_t 所需) {
  if (所需 <= 容量_) return;
  const std::size_t 新容量 = 所需 + kSpareAfterGrowth;
  auto 新缓冲 = std::make_unique_for_overwrite<std::uint8_t[]>(新容量);
  if (长度_ > 0) std::memcpy(新缓冲.get(), 缓冲_.get(), 长度_);
  缓冲_ = std::move(新缓冲);
  容量_ = 新容量;
}

// Room for count more bytes at the end of the payload; length already counts them.
std::uint8_t* 封包写入类::预留(std::size_t 数量) {
  const std::size_t 新长度 = 长度_ + 数量;
  // Growth may replace the buffer and copies 长度_ old bytes, so it has to come before both the
  // address and the new length are taken.
  增长到(新长度);
  std::uint8_t* 位置 = 缓冲_.get() + 长度_;
  长度_ = 新长度;
  return 位置;
}

void 封包写入类::写字节集(std::span<const std::uint8_t> 字节, bool 反转) {
  if (字节.empty()) return;
  std::uint8_t* 位置 = 预留(字节.size());
  if (反转)
    std::reverse_copy(字节.begin(), 字节.end(), 位置);
  else
    std::memcpy(位置, 字节.data(), 字节.size());
}

void 封包写入类::写十六进制(std::string_view 十六进制) {
  const std::size_t 数量 = net::hex_byte_count(十六进制);
  if (数量 == 0) return;
  net::decode_hex_into(十六进制, 预留(数量));
}

void 封包写入类::写空白(std::int32_t 数量) {
  if (数量 <= 0) return;
  std::memset(预留(static_cast<std::size_t>(数量)), 0, static_cast<std::size_t>(数量));
}

void 封包写入类::写整数(std::int32_t 值, bool 大端) {
  const auto v = static_cast<std::uint32_t>(值);
  std::uint8_t* p = 预留(4);
  // The shifts yield the low byte first: 0x01020304 goes out as 01 02 03 04 with the flag, as 04
  // 03 02 01 without.
  for (int i = 0; i < 4; ++i) p[大端 ? 3 - i : i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void 封包写入类::写短整数(std::int32_t 值, bool 大端) {
  const auto v = static_cast<std::uint16_t>(值);
  std::uint8_t* p = 预留(2);
  p[大端 ? 1 : 0] = static_cast<std::uint8_t>(v);
  p[大端 ? 0 : 1] = static_cast<std::uint8_t>(v >> 8);
}

void 封包写入类::写字节(std::int32_t 值) { *预留(1) = static_cast<std::uint8_t>(值); }

void 封包写入类::写长度前缀(std::size_t 数量, std::size_t 前缀字节, bool 大端) {
  if (前缀字节 == 1)
    写字节(static_cast<std::int32_t>(数量));
  else
    写短整数(static_cast<std::int32_t>(数量), 大端);
}

void 封包写入类::写字节集_短长度(std::span<const std::uint8_t> 字节, bool 带长度) {
  if (带长度) {
    // Only a prefixed run is cut; without the prefix all bytes are written.
    字节 = 字节.first(std::min(字节.size(), prefix_limit(2)));
    写长度前缀(字节.size(), 2, false);
  }
  写字节集(字节);
}

void 封包写入类::写字节集_字节长度(std::span<const std::uint8_t> 字节, bool 带长度) {
  if (带长度) {
    字节 = 字节.first(std::min(字节.size(), prefix_limit(1)));
    写长度前缀(字节.size(), 1, false);
  }
  写字节集(字节);
}

void 封包写入类::写GBK文本(std::string_view 文本, bool 带长度, std::size_t 前缀字节, bool 大端) {
  std::string gbk = core::utf8_to_gbk(文本);
  if (带长度) {
    const std::size_t 上限 = prefix_limit(前缀字节);
    // The cut is made on the UTF-8 source, since cutting the GBK bytes could split a character: of
    // 200 two-byte characters, at most 127 (254 bytes) fit behind one byte.
    if (gbk.size() > 上限) gbk = core::utf8_to_gbk(core::gbk_prefix(文本, 上限));
    写长度前缀(gbk.size(), 前缀字节, 大端);
  }
  写字节集(as_bytes(gbk));
}

void 封包写入类::写文本_短长度(std::string_view 文本, bool 带长度, bool 大端) { 写GBK文本(文本, 带长度, 2, 大端); }

void 封包写入类::写文本(std::string_view 文本, bool 带长度) { 写GBK文本(文本, 带长度, 1, false); }

字节集 封包写入类::取字节集() const { return 字节集(缓冲_.get(), 缓冲_.get() + 长度_); }

void 封包写入类::置字节集(std::span<const std::uint8_t> 字节) {
  // 长度_ changes last because 增长到 still copies the old payload by it.
  增长到(字节.size());
  if (!字节.empty()) std::memcpy(缓冲_.get(), 字节.data(), 字节.size());
  长度_ = 字节.size();
}

字节集 封包写入类::取封包() const {
  字节集 封包(kFrameSize + 长度_);
  const auto 头 = frame_header(长度_);
  std::memcpy(封包.data(), 头.data(), kFrameSize);
  // A moved-from writer has a null buffer and length 0, which gives a bare frame.
  if (长度_ > 0) std::memcpy(封包.data() + kFrameSize, 缓冲_.get(), 长度_);
  return 封包;
}

void 封包写入类::追加封包到(发送缓冲& 缓冲) const {
  缓冲.追加(frame_header(长度_));
  缓冲.追加({缓冲_.get(), 长度_});
}
