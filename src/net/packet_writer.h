// 封包写入类: one payload under construction, and the frame that finishes it.
//
// The frame (封包头) is 10 bytes: 4D 5A, four bytes 00, the payload length as an
// unsigned 32-bit big-endian number; the payload follows and starts with the 2-byte
// command (B054 is written B0 54). The receiver reads only bytes 0-1 and 8-9.
//
// Byte order is the trap of this class: numbers go out least significant byte first
// unless the big-endian flag is given, and the short length prefix of 写字节集_短长度 has
// no big-endian form at all. Payload numbers are big-endian, so builders pass the flag.
//
// Texts are UTF-8 here and GBK on the wire; a length prefix counts GBK bytes. A text or
// byte run longer than its prefix can count (255 behind one byte, 65535 behind two) is
// cut to what fits, at a character boundary for texts, so the prefix never lies.
//
// A new writer is already prepared (封包写入_初始化): capacity 10240, length 0. Growth
// leaves 10240 spare bytes, so building a packet allocates once in the common case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "net/hex_bytes.h"
#include "net/send_buffer.h"

class 封包写入类 {
 public:
  static constexpr std::int32_t 初始容量 = 10240;

  封包写入类();
  封包写入类(const 封包写入类& other);
  封包写入类& operator=(const 封包写入类& other);
  // A moved-from writer is empty with capacity 0 and grows on its next write.
  封包写入类(封包写入类&& other) noexcept;
  封包写入类& operator=(封包写入类&& other) noexcept;
  ~封包写入类() = default;

  void 写十六进制(std::string_view 十六进制);
  void 写空白(std::int32_t 数量);
  void 写整数(std::int32_t 值, bool 大端 = false);
  // The low 8 bits of the value.
  void 写字节(std::int32_t 值);
  // Prefix: the byte count's low 16 bits, always least significant first.
  void 写字节集_短长度(std::span<const std::uint8_t> 字节, bool 带长度 = true);
  void 写字节集_字节长度(std::span<const std::uint8_t> 字节, bool 带长度 = true);
  void 写文本_短长度(std::string_view 文本, bool 带长度 = true, bool 大端 = false);
  // One-byte length, then the text: the usual form of names and short texts.
  void 写文本(std::string_view 文本, bool 带长度 = true);
  // The low 16 bits, so 0..65535 and -32768..32767 both fit.
  void 写短整数(std::int32_t 值, bool 大端 = false);
  字节集 取字节集() const;
  void 置字节集(std::span<const std::uint8_t> 字节);
  std::int32_t 取长度() const { return static_cast<std::int32_t>(长度_); }
  std::int32_t 取容量() const { return static_cast<std::int32_t>(容量_); }
  // Keeps the buffer, so one writer can build several packets in turn.
  void 清空() { 长度_ = 0; }
  void 写字节集(std::span<const std::uint8_t> 字节, bool 反转 = false);
  void 扩容(std::int32_t 所需);

  // The finished packet: frame and payload. The writer is unchanged, so it can be
  // written further and finished again.
  字节集 取封包() const;
  // The same finished packet appended straight to a send buffer, without a copy between.
  void 追加封包到(发送缓冲& 缓冲) const;

 private:
  void 增长到(std::size_t 所需);
  std::uint8_t* 预留(std::size_t 数量);
  void 写长度前缀(std::size_t 数量, std::size_t 前缀字节, bool 大端);
  void 写GBK文本(std::string_view 文本, bool 带长度, std::size_t 前缀字节, bool 大端);

  std::unique_ptr<std::uint8_t[]> 缓冲_;
  std::size_t 容量_ = 0;
  std::size_t 长度_ = 0;
};
