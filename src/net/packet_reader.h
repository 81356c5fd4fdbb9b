// 封包读取类: the cursor over one received packet, handed to every command handler
// positioned on the first field behind the command.
//
// Reads never fail. A read past the end yields what is there (fewer bytes, a shorter
// text, the number of the bytes found, zero when none) and still moves the position by
// the full count, so remaining turns negative; handlers rely on that instead of checking
// lengths, and a handler must therefore check every id, slot and amount it reads against
// what its session owns. 跳过 alone refuses to move past the end.
//
// Numbers are big-endian (a short read counts the missing high bytes as zero), except
// 读短整数_本机序. Texts are GBK on the wire and come back as UTF-8; a text ends at its
// first zero byte even when its length says more. The position is 1-based.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "net/hex_bytes.h"

class 封包读取类 {
 public:
  封包读取类() = default;
  explicit 封包读取类(std::span<const std::uint8_t> 字节) { 置数据(字节); }

  void 置数据(std::span<const std::uint8_t> 字节);
  void 清空();
  // total - position + 1; negative after a read past the end.
  std::int32_t 取剩余长度() const;
  std::int32_t 取总长度() const { return static_cast<std::int32_t>(数据_.size()); }
  // No check, in either direction.
  void 移动位置(std::int32_t 数量) { 位置_ += 数量; }

  字节集 读字节集(std::int32_t 数量);
  std::int32_t 读字节();
  std::int32_t 读整数();
  // Without a length, the length is read first (读短整数, so up to 65535).
  字节集 读字节集_短长度();
  字节集 读字节集_短长度(std::int16_t 长度);
  // Upper-case hex, two digits a byte: "10B2".
  std::string 读十六进制(std::int16_t 数量);
  // Upper-case hex with one space between bytes: "0A 1B 2C".
  std::string 读十六进制_空格(std::int16_t 数量);
  字节集 读字节集_字节长度();
  字节集 读字节集_字节长度(std::uint8_t 长度);
  std::string 读文本_短长度();
  std::string 读文本_短长度(std::int16_t 长度);
  std::string 读文本();
  std::string 读文本(std::uint8_t 长度);
  // 0..65535, never negative: commands, F908 sub-commands, map ids, two-byte lengths.
  std::int32_t 读短整数();
  std::int32_t 读短整数_本机序();
  // Moves on only when at least count bytes remain; a negative count is refused too.
  bool 跳过(std::int32_t 数量);
  字节集 读剩余();

 private:
  // The bytes a read of count finds (at most count, only those that exist); the
  // position moves by the whole count. A negative count reads and moves nothing.
  std::span<const std::uint8_t> 取(std::int64_t 数量);
  std::uint32_t 读大端(std::int64_t 数量);

  字节集 数据_;
  // 64-bit so that any run of past-the-end moves cannot overflow.
  std::int64_t 位置_ = 1;
};
