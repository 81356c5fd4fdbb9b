// The ranking sort: highest first, keys within 1e-7 equal, and the order of ties that
// its gaps leave, which the boards show.
#include "rankings/sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sort_test {

using rankings::排行列表;

std::string order(const 排行列表& list) {
  std::string names;
  for (const auto& e : list) names += *e.文本;
  return names;
}

TEST(RankingSort, OrdersHighestFirstWithTheTiesItsStepsLeave) {
  const struct {
    const char* name;
    std::vector<double> keys;  // entries A, B, C, … in input order
    std::string sorted;
  } rows[] = {
      {"empty", {}, ""},
      {"one", {7}, "A"},
      {"all equal keep their order", {4, 4, 4, 4, 4, 4}, "ABCDEF"},
      {"the gap of 4 puts E before B", {3, 5, 1, 2, 5}, "EBADC"},
      {"keys within 1e-7 are equal", {1.00000001, 1.0, 2}, "CAB"},
      {"a difference above 1e-7 counts", {1.0, 1.0000002}, "BA"},
      {"ascending turns round", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "NMLKJIHGFEDCBA"},
      {"negative keys", {-3, 0, -1}, "BCA"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    排行列表 list;
    for (std::size_t i = 0; i < r.keys.size(); ++i) list.push_back({r.keys[i], std::string(1, static_cast<char>('A' + i))});
    rankings::希尔排序_希尔排序数据(list);
    EXPECT_EQ(order(list), r.sorted);
  }
}

TEST(RankingSort, GapsStartAboveTheCount) {
  const struct {
    std::int32_t count;
    std::vector<std::int32_t> gaps;
  } rows[] = {
      {0, {}}, {1, {4, 1}}, {10, {13, 4, 1}}, {13, {40, 13, 4, 1}}, {40, {121, 40, 13, 4, 1}},
  };
  for (const auto& r : rows) EXPECT_EQ(rankings::希尔排序间隔(r.count), r.gaps) << r.count;
}

}  // namespace sort_test
