// The two ways a formula's double becomes a stored int32: 截断取值 wraps past the range as
// the values stored with it always did; 饱和取值, for battle values, holds at the bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "character/formula.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(StoredValue, TruncatesAndEitherWrapsOrSaturates) {
  struct Case {
    double value;
    std::int32_t wrapped, saturated;
  };
  const Case cases[] = {
      {1234.99, 1234, 1234},
      {-1234.99, -1234, -1234},
      {-0.9, 0, 0},
      {2147483647.9, kMax, kMax},
      {2147483648.0, kMin, kMax},
      {4294967301.0, 5, kMax},
      {-2147483648.7, kMin, kMin},
      {-2147483649.0, kMax, kMin},
      {1e300, 0, kMax},
      {-1e300, 0, kMin},
      {INFINITY, 0, kMax},
      {-INFINITY, 0, kMin},
      {NAN, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(截断取值(c.value), c.wrapped) << c.value;
    EXPECT_EQ(饱和取值(c.value), c.saturated) << c.value;
  }
}

}  // namespace
