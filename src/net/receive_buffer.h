// The bytes one connection has received and the framing has not taken yet. The TCP
// server appends what the socket delivers; the framing looks at the front (peek) and
// takes whole packets off it (consume). Only the connection's own network events touch
// it, one at a time, so it has no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net {

class ReceiveBuffer {
 public:
  std::size_t waiting() const { return data_.size() - start_; }
  // The first n waiting bytes (fewer when fewer wait), left in place.
  std::span<const std::uint8_t> peek(std::size_t n) const {
    std::size_t count = n < waiting() ? n : waiting();
    return {data_.data() + start_, count};
  }
  // Removes the first n waiting bytes (all of them when fewer wait).
  void consume(std::size_t n) {
    start_ += n < waiting() ? n : waiting();
    if (start_ == data_.size()) {
      data_.clear();
      start_ = 0;
    }
  }
  void append(std::span<const std::uint8_t> bytes) {
    // Taken bytes are dropped from the front only when they are the larger part, so a
    // stream of small packets costs no copying per packet.
    if (start_ > 0 && start_ >= data_.size() / 2) {
      data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(start_));
      start_ = 0;
    }
    data_.insert(data_.end(), bytes.begin(), bytes.end());
  }

 private:
  std::vector<std::uint8_t> data_;
  std::size_t start_ = 0;
};

}  // namespace net
