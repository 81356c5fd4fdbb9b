/*
 * Supplies the small steps enemy builders repeat for their members: common fields, bounded draws
 * and arguments read by index and type. Nothing here keeps state between calls.
 */
#include "battle/lineups/enemy_steps.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <variant>

#include "character/formula.h"
#include "core/random.h"

// A recipe sets its own rates after this call, which overwrites them; fields not written here keep
// what a reused record held.
void 怪物成员(阵容成员记录& 成员, std::int32_t i, std::int32_t 站位) {
  成员.成员ID = 10000 + i;
  成员.站位 = 站位;
  成员.类别 = k类别怪物;
  成员.存活 = 1;
  成员.倒地消失 = 1;
  成员.几率.物理必杀率 = 20;
  成员.几率.物理连击率 = 20;
  成员.几率.物理连击次 = 3;
}

std::int32_t 外部随机(std::int32_t a, std::int32_t b) { return std::clamp(外部_取随机数(a, b), a, b); }
std::int32_t 快速随机(std::int32_t a, std::int32_t b) { return std::clamp(取快速随机数(a, b), a, b); }

std::string 四法宝(std::int32_t n) {
  static constexpr std::array<std::string_view, 4> 法宝{"混元金斗", "番天印", "定海珠", "阴阳镜"};
  return std::string(法宝[static_cast<std::size_t>(std::clamp(n, 1, 4) - 1)]);
}

std::int32_t 立方道行(std::int32_t L) {
  // An int32 cube would overflow from L = 1291; in double, L = 100 gives 1000000 / 3.48, so
  // 287356.
  const double l = L;
  return 饱和取值(l * l * l / 3.48);
}

std::int32_t 整参(std::span<const 敌方实参> 实参, std::size_t i) {
  // The index is tested first because a span's [] does no bounds check.
  const std::int32_t* v = i < 实参.size() ? std::get_if<std::int32_t>(&实参[i]) : nullptr;
  return v != nullptr ? *v : 0;
}

std::string 文参(std::span<const 敌方实参> 实参, std::size_t i) {
  const std::string* v = i < 实参.size() ? std::get_if<std::string>(&实参[i]) : nullptr;
  return v != nullptr ? *v : std::string();
}
