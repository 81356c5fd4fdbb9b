// The one sort of the ranking boards, and the entry every board is built from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rankings {

// One entry of a ranking list: the value it is ranked by, and the character (or item, or
// pet) as compact JSON text that the board writers read again.
struct 希尔排序数据 {
  double 键 = 0;
  std::string 文本;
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
