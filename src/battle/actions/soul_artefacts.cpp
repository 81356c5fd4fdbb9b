/*
 * Maps an artefact's name and level to its bonuses; round end recomputes them to undo what round
 * start added, so equal inputs must give equal values.
 */
#include "battle/actions/soul_artefacts.h"

#include "character/formula.h"

namespace {

// L × k + L − 1, computed as the game computes it: in double, truncated.
std::int32_t 魂器档值(std::int32_t 等级, double 系数) {
  const double L = 等级;
  return 饱和取值(L * 系数 + L - 1);
}

}  // namespace

魂器附加值 魂器附加属性(std::string_view 魂器名, std::int32_t 等级) {
  魂器附加值 结果;
  // Indexes run one below the numbers 取 takes: 薄暮 at level 2 puts 1165 in v[5], read as 取(6).
  auto& v = 结果.值;
  if (魂器名 == "魂器·魂灯") {
    v[0] = 魂器档值(等级, 1873);
  } else if (魂器名 == "魂器·伏虎") {
    v[1] = 魂器档值(等级, 1873);
  } else if (魂器名 == "魂器·鬼步") {
    v[5] = 魂器档值(等级, 68);
  } else if (魂器名 == "魂器·薄暮") {
    v[5] = 魂器档值(等级, 582);
  } else if (魂器名 == "魂器·锋芒") {
    v[6] = 饱和取值(static_cast<double>(等级) * 4);
  } else if (魂器名 == "魂器·润泽") {
    v[0] = 魂器档值(等级, 1249);
  } else if (魂器名 == "魂器·轮回") {
    v[0] = 魂器档值(等级, 2498);
  } else if (魂器名 == "魂器·双极") {
    v[4] = 魂器档值(等级, 312);
    v[1] = 魂器档值(等级, 1249);
    // Copies v[1], so it must follow that assignment.
    v[3] = v[1];
  } else if (魂器名 == "魂器·灵咒") {
    v[1] = 魂器档值(等级, 936);
    v[0] = 魂器档值(等级, 312);
    v[3] = v[1];
  }
  return 结果;
}
