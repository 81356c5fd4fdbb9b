/*
 * Runs 封顶相加 over a table of old values, amounts and caps, and checks the int32 total it returns at
 * both ends of the range.
 */
#include "core/number_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CappedSum, HoldsAtTheCapAndTheFloorWithoutWrapping) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* what;
    // 64 bits wide, so that a row can start from 3'000'000'000, which no int32 holds.
    std::int64_t old;
    double amount;
    std::int32_t cap;
    std::int32_t want;
  } cases[] = {
      {"plain", 100, 50, k余额上限, 150},
      {"just under the cap", 1'999'999'000, 999, k余额上限, 1'999'999'999},
      {"onto the cap", 1'999'999'000, 5'000, k余额上限, 2'000'000'000},
      {"two caps together do not wrap", 2'000'000'000, 2'000'000'000, k余额上限, 2'000'000'000},
      {"below zero keeps its sign", 100, -500, k余额上限, -400},
      {"far below zero stops at the int32 floor", -2'000'000'000, -2'000'000'000, k余额上限, kMin},
      {"a fraction is cut toward zero", 10, 2.9, k余额上限, 12},
      {"a negative fraction too", 10, -12.9, k余额上限, -2},
      {"an old value past the cap comes down to it", 3'000'000'000, 0, k余额上限, 2'000'000'000},
      {"another cap", 90, 20, 100, 100},
      {"NaN adds nothing", 7, std::nan(""), k余额上限, 7},
  };
  // The fraction rows tell cutting from rounding down: 10 - 12.9 = -2.9 must give -2, not -3.
  for (const auto& c : cases) EXPECT_EQ(封顶相加(c.old, c.amount, c.cap), c.want) << c.what;
}

}  // namespace
