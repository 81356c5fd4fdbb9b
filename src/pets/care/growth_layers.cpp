#include "pets/care/growth_layers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "character/formula.h"
#include "core/config.h"
#include "core/trace.h"

namespace {

// One growth: its maximum in "宠物配置" and the two layer keys it sets. The attack
// maxima may be stored negative and count by their size.
struct 成长层行 {
  std::string_view 上限键;
  std::string_view 点化键;
  std::string_view 羽化键;
  bool 取绝对值;
};
constexpr std::array<成长层行, 5> k成长层表 = {{
    {"maxHpGrow", "点化气血", "羽化气血", false},
    {"maxMpGrow", "点化法力", "羽化法力", false},
    {"maxSpGrow", "点化速度", "羽化速度", false},
    {"maxAdGrow", "点化物攻", "羽化物攻", true},
    {"maxApGrow", "点化法攻", "羽化法攻", true},
}};

double 点化系数(std::int32_t 类型) {
  switch (类型) {
    case 2: return 0.2;
    case 3: return 0.3;
    case 4: return 0.4;
    case 9: return 0.5;
    default: return 0;
  }
}

double 羽化系数(std::int32_t 类型) {
  switch (类型) {
    case 2: return 0.225;
    case 3: return 0.261;
    case 4: return 0.292;
    case 9: return 0.321;
    default: return 0;
  }
}

// Every layer of the track set to its maximum × 比例, rounded half up.
void 写成长层(宠物记录& 宠物, double 比例, std::string_view 成长层行::*键) {
  const auto 表 = core::取数据表("宠物配置");
  const std::string 前缀 = "//" + 宠物.text("原名") + ".";
  for (const 成长层行& 行 : k成长层表) {
    double 上限 = 表->number(前缀 + std::string(行.上限键));
    if (行.取绝对值) 上限 = std::fabs(上限);
    宠物.set_int(行.*键, 截断取值(std::floor(上限 * 比例 + 0.5)));
  }
}

}  // namespace

namespace pets {

void 计算点化成长(宠物记录& 宠物, std::int32_t 类型) {
  TRACE_ROUTINE("计算点化成长");
  const double 最大 = 宠物.number("最大点化");
  const double 当前 = std::min(宠物.number("当前点化"), 最大);
  const double 比例 = 最大 > 0 ? 当前 / 最大 * 点化系数(类型) : 0;
  写成长层(宠物, 比例, &成长层行::点化键);
}

void 计算羽化成长(宠物记录& 宠物, std::int32_t 类型, std::int32_t 已完成阶段) {
  TRACE_ROUTINE("计算羽化成长");
  const double 最大 = 宠物.number("最大羽化");
  const double 比例 = 最大 > 0 ? 宠物.number("当前羽化") / 最大 * (已完成阶段 + 1) * 羽化系数(类型) : 0;
  写成长层(宠物, 比例, &成长层行::羽化键);
}

}  // namespace pets
