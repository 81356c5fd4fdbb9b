// 发送缓冲: the caller's collection of finished, framed packets that leave together in
// one send; the client splits them again by their frames. Sending does not clear it, so
// one buffer can go to several connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class 发送缓冲 {
 public:
  void 追加(std::span<const std::uint8_t> 字节) { 内容_.insert(内容_.end(), 字节.begin(), 字节.end()); }
  // Null when the buffer holds nothing; the send routines test both address and length.
  const std::uint8_t* 取地址() const { return 内容_.empty() ? nullptr : 内容_.data(); }
  std::int32_t 取长度() const { return static_cast<std::int32_t>(内容_.size()); }
  std::span<const std::uint8_t> 取内容() const { return 内容_; }
  void 清空() { 内容_.clear(); }
  // Takes the bytes out, leaving the buffer empty: a large buffer is sent without a copy.
  std::vector<std::uint8_t> 取出() { return std::exchange(内容_, {}); }
  void 预留(std::size_t 字节数) { 内容_.reserve(字节数); }
  // Overwrites a big-endian 16-bit number at a place already written (a field of a
  // ready-made packet that differs for this send, such as a position).
  void 改写短整数(std::size_t 位置, std::int32_t 值) {
    内容_.at(位置 + 1) = static_cast<std::uint8_t>(值 & 0xFF);
    内容_[位置] = static_cast<std::uint8_t>((值 >> 8) & 0xFF);
  }

 private:
  std::vector<std::uint8_t> 内容_;
};
