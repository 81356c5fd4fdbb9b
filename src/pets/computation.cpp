#include "pets/computation.h"

#include <cmath>
#include <string_view>

#include "character/document.h"
#include "character/formula.h"
#include "core/trace.h"

namespace {

constexpr std::string_view k属性键[] = {"体质", "灵力", "力量", "敏捷"};
constexpr std::string_view k抗性键[] = {"抗金",   "抗木",   "抗水",   "抗火",   "抗土",
                                        "抗遗忘", "抗中毒", "抗冰冻", "抗昏睡", "抗混乱"};

// Kinds 3 and 4 are the stronger pets; every other kind counts once.
double 种类倍数(std::int32_t 类型) {
  switch (类型) {
    case 3:
      return 1.3;
    case 4:
      return 1.6;
    default:
      return 1.0;
  }
}

}  // namespace

namespace pets {

std::int32_t 成长和(const 宠物记录& 宠物, const 成长键组& 键) {
  double 和 = 0;
  for (std::string_view k : 键) {
    if (k.empty()) break;
    和 += 宠物.number(k);
  }
  return 截断取值(和);
}

宠物记录 携带宠物(宠物仓库类& 仓库, std::int32_t 角色ID, std::int32_t 位置) {
  if (角色ID == 0 || !是携带位置(位置) || !仓库.打开宠物(角色ID)) return {};
  宠物记录 宠物 = 仓库.位置取宠物(位置);
  return 宠物.has("ID") ? 宠物 : 宠物记录{};
}

宠物记录 出战宠物(宠物仓库类& 仓库, std::int32_t 角色ID) {
  if (角色ID == 0 || !仓库.打开宠物(角色ID)) return {};
  const std::int32_t 宠物ID = 取角色(角色ID).integer("参战");
  if (宠物ID == 0) return {};
  return 仓库.取宠物(宠物ID);
}

}  // namespace pets

void 计算宠物(宠物记录& 宠物, bool 回满) {
  TRACE_ROUTINE("计算宠物");
  const double L = 宠物.number("等级");
  const double M = 种类倍数(宠物.integer("类型"));
  const double HPg = pets::成长和(宠物, pets::k气血成长键);
  const double MPg = pets::成长和(宠物, pets::k法力成长键);
  const double SPg = pets::成长和(宠物, pets::k速度成长键);
  const double ADg = pets::成长和(宠物, pets::k物攻成长键);
  const double APg = pets::成长和(宠物, pets::k法攻成长键);

  double 体质 = 宠物.number("体质"), 灵力 = 宠物.number("灵力"), 力量 = 宠物.number("力量"), 敏捷 = 宠物.number("敏捷");
  std::int32_t 剩余属性 = 截断取值((L - 1) * 4 - 体质 - 灵力 - 力量 - 敏捷);
  // A pet that holds more points than its level gives (a level lost, an old record) gets
  // every point back to assign again.
  if (剩余属性 < 0) {
    for (std::string_view 键 : k属性键) 宠物.set_int(键, 0);
    体质 = 灵力 = 力量 = 敏捷 = 0;
    剩余属性 = 截断取值((L - 1) * 4);
  }
  double 抗性和 = 0;
  for (std::string_view 键 : k抗性键) 抗性和 += 宠物.number(键);
  // Over-assigned resistances are shown as a negative rest and left as they are.
  const std::int32_t 剩余抗性 = 截断取值((L - 1) - 抗性和);

  const double 气血 = std::floor((L * std::round(1.285 * L + 59.148) * 3.997 + std::round(L / 3.5 + 8) * 体质 * 8) *
                                 (0.00525 * HPg + 0.355) * M * 0.58);
  const double 法力 = std::floor(((0.1876 * L + 56.6079) * L + std::round(L / 5.3 + 4) * 灵力 * 1.6) *
                                 (0.02625 * MPg + 0.285) * M * 0.6);
  const double 速度 = std::floor(((敏捷 + L) * 4.8 + 77) * (0.00625 * SPg + 0.375) * M);
  const double 防御 = std::floor(((L + 体质) * 8 + (L + 体质) * HPg * 0.257) * M);
  const double 物伤 = std::floor((5.789 * L + 0.986 * L * L + 40 * 力量 + 45.255) * (0.02625 * ADg + 0.475) * M * 0.3);
  const double 法伤 = std::floor((5.789 * L + 0.986 * L * L + 40 * 灵力 + 45.255) * (0.02625 * APg + 0.475) * M * 0.3);

  // 培元 raises every maximum but the mana.
  宠物.set_int("最大气血", 截断取值(气血 + 宠物.number("//培元.max_life")));
  宠物.set_int("最大法力", 截断取值(法力));
  宠物.set_int("物伤", 截断取值(物伤 + 宠物.number("//培元.phy_power")));
  宠物.set_int("法伤", 截断取值(法伤 + 宠物.number("//培元.mag_power")));
  宠物.set_int("速度", 截断取值(速度 + 宠物.number("//培元.speed")));
  宠物.set_int("防御", 截断取值(防御 + 宠物.number("//培元.def")));
  宠物.set_int("剩余属性", 剩余属性);
  宠物.set_int("剩余抗性", 剩余抗性);

  // The refill stops at the base values: the 培元 health is not filled.
  if (回满) {
    宠物.set_int("气血", 截断取值(气血));
    宠物.set_int("法力", 截断取值(法力));
  }
  if (宠物.integer("气血") <= 0) 宠物.set_int("气血", 截断取值(气血));
  if (宠物.integer("法力") <= 0) 宠物.set_int("法力", 截断取值(法力));
}
