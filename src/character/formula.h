// How a formula's result becomes a stored game value: computed in double, truncated toward
// zero to a 64-bit integer, and the low 32 bits of that kept. The low-32 step matters only
// for results past the int32 range, where it wraps rather than saturates, as the values
// stored so far did. A result past the int64 range (or NaN) converts to the int64 minimum,
// whose low 32 bits are 0.
#pragma once

#include <cmath>
#include <cstdint>

inline std::int32_t 截断取值(double 值) {
  if (!(std::fabs(值) < 9223372036854775808.0)) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(值)));
}

// How a battle value is stored: computed in double, truncated toward zero and held at the
// int32 bounds instead of wrapping (a monster's level cubed or a speed times 10000 passes
// them). NaN stores 0.
inline std::int32_t 饱和取值(double 值) {
  if (std::isnan(值)) return 0;
  if (值 >= 2147483647.0) return 2147483647;
  if (值 <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(值);
}
