// The one sort of the ranking boards, and the entry every board is built from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rankings {

// One entry of a ranking list: the value it is ranked by, and the character (or item, or
// pet) as compact JSON text that the board writers read again. The text never changes
// once made, so the lists of one character share it instead of holding a copy each.
struct 希尔排序数据 {
  希尔排序数据() = default;
  希尔排序数据(double 键值, std::shared_ptr<const std::string> 条目) : 键(键值), 文本(std::move(条目)) {}
  希尔排序数据(double 键值, std::string 条目)
      : 键(键值), 文本(std::make_shared<const std::string>(std::move(条目))) {}

  double 键 = 0;
  std::shared_ptr<const std::string> 文本 = std::make_shared<const std::string>();
};
using 排行列表 = std::vector<希尔排序数据>;

// Highest key first, in place. A Shell sort with Knuth's gaps (1, 4, 13, 40, …), the
// first gap the first one above the count: an entry passes an earlier one of its chain
// only when that key is smaller by more than 1e-7, so keys that close count as equal and
// keep their order within a chain. Not stable across chains: the order of ties is the
// one these steps leave, and the boards show it.
void 希尔排序_希尔排序数据(排行列表& 列表);

// The gaps the sort uses for a list of n entries, in the order it uses them.
std::vector<std::int32_t> 希尔排序间隔(std::int32_t 数量);

}  // namespace rankings
