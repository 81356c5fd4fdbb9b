// A small table of team numbers to values that keeps the order in which keys came in: a
// key written again keeps its place, a removed key leaves the others in theirs. The
// brackets walk their teams in this order, and a bracket holds at most a few hundred
// teams, so a list searched from the front serves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class 有序表 {
 public:
  std::optional<std::int32_t> 取(std::int32_t 键) const {
    auto 项 = 查找(键);
    if (项 == 项_.end()) return std::nullopt;
    return 项->second;
  }
  // Absent keys read 0.
  std::int32_t 取值(std::int32_t 键) const { return 取(键).value_or(0); }
  bool 有(std::int32_t 键) const { return 查找(键) != 项_.end(); }
  void 置(std::int32_t 键, std::int32_t 值) {
    auto 项 = std::find_if(项_.begin(), 项_.end(), [&](const auto& p) { return p.first == 键; });
    if (项 == 项_.end()) {
      项_.emplace_back(键, 值);
    } else {
      项->second = 值;
    }
  }
  bool 删(std::int32_t 键) {
    auto 项 = 查找(键);
    if (项 == 项_.end()) return false;
    项_.erase(项);
    return true;
  }
  // A copy of the keys in their order: what a walk that changes the table goes by.
  std::vector<std::int32_t> 键表() const {
    std::vector<std::int32_t> 键;
    键.reserve(项_.size());
    for (const auto& p : 项_) 键.push_back(p.first);
    return 键;
  }
  std::size_t 数量() const { return 项_.size(); }
  void 清空() { 项_.clear(); }
  const std::vector<std::pair<std::int32_t, std::int32_t>>& 项() const { return 项_; }

 private:
  std::vector<std::pair<std::int32_t, std::int32_t>>::const_iterator 查找(std::int32_t 键) const {
    return std::find_if(项_.begin(), 项_.end(), [&](const auto& p) { return p.first == 键; });
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> 项_;
};
