#include "rankings/sort.h"

#include <utility>

namespace rankings {
namespace {

// Keys closer than this count as equal.
constexpr double k等值容差 = 1e-7;

std::int32_t 首个间隔(std::int32_t 数量) {
  std::int32_t 间隔 = 0;
  while (间隔 <= 数量) 间隔 = 间隔 * 3 + 1;
  return 间隔;
}

// (h - 1) / 3 without sign: 13 → 4 → 1 → 0.
std::int32_t 下一间隔(std::int32_t 间隔) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(间隔 - 1) / 3u);
}

}  // namespace

std::vector<std::int32_t> 希尔排序间隔(std::int32_t 数量) {
  std::vector<std::int32_t> 间隔们;
  if (数量 <= 0) return 间隔们;
  for (std::int32_t h = 首个间隔(数量); h > 0; h = 下一间隔(h)) 间隔们.push_back(h);
  return 间隔们;
}

void 希尔排序_希尔排序数据(排行列表& 列表) {
  const auto 数量 = static_cast<std::int32_t>(列表.size());
  if (数量 == 0) return;
  // Positions 1..n as the boards count them; 列表[p - 1] stands at position p.
  auto 键 = [&](std::int32_t 位置) { return 列表[static_cast<std::size_t>(位置 - 1)].键; };
  for (std::int32_t h = 首个间隔(数量); h > 0; h = 下一间隔(h)) {
    for (std::int32_t i = h; i <= 数量; ++i) {
      const double k = 键(i);
      // The moving entry stands at q + h; it passes q only when q's key is clearly smaller.
      for (std::int32_t q = i - h; q >= 1 && 键(q) - k < -k等值容差; q -= h) {
        std::swap(列表[static_cast<std::size_t>(q + h - 1)], 列表[static_cast<std::size_t>(q - 1)]);
      }
    }
  }
}

}  // namespace rankings
