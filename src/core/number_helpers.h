// Small number helpers shared by the whole server.
#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// The most any balance of a character holds: currencies, points, potential, draws.
inline constexpr std::int32_t k余额上限 = 2'000'000'000;

// A balance plus an amount, as every grant stores it: the sum is formed wide (an amount
// computed in double keeps its fraction until the sum is truncated toward zero), then
// held at the cap above and at the int32 floor below, so it never wraps. The lower rules
// of the balances (a sum of 0 or less keeps the old value, ...) are the callers'; the
// result has the sign of the true sum, so they can test it. NaN adds nothing.
inline std::int32_t 封顶相加(std::int64_t 旧值, double 数额, std::int32_t 上限 = k余额上限) {
  const double 和 = static_cast<double>(旧值) + (std::isnan(数额) ? 0.0 : 数额);
  if (和 >= 上限) return 上限;
  if (和 <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::trunc(和));
}

// Towards zero to a multiple of 10 (47 -> 40, -47 -> -40): brings a level to the tens of
// the level tables.
inline std::int32_t 外部_取绝对整(std::int32_t a) { return a - a % 10; }

// The new value; wraps past the top like every 32-bit counter of the game.
inline std::int32_t 原子_递增(std::atomic<std::int32_t>& 计数) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(计数.fetch_add(1)) + 1u);
}

// Not atomic: for variables of one thread.
inline std::int32_t& 整数_自减(std::int32_t& 变量) {
  变量 = static_cast<std::int32_t>(static_cast<std::uint32_t>(变量) - 1u);
  return 变量;
}

template <class T>
T* 取变量地址(T& 变量) {
  return &变量;
}

inline void 内存_复制(void* 目标, const void* 源, std::size_t 字节数) {
  if (字节数 != 0) std::memcpy(目标, 源, 字节数);
}
