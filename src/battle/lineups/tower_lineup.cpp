/*
 * Builds a tower floor's enemies in two passes, all the lords first and then their beasts. Both
 * passes refill one record through 塔怪物 and append it to 敌方. Members show the floor as their level,
 * while their attributes come from the level 通天塔属性等级 derives.
 */
#include "battle/lineups/tower_lineup.h"

#include <algorithm>

#include "battle/lineups/enemy_steps.h"
#include "battle/lineups/lineup_helpers.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/portrait.h"
#include "character/formula.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/suit.h"

namespace {

constexpr std::int32_t k着装层 = 70;
constexpr std::int32_t k最高外观 = 120;

// A lord and a beast share the tower's rates and differ in what the caller sets.
void 塔怪物(阵容成员记录& 成员, std::int32_t 成员ID, std::int32_t 站位, std::int32_t 层, const 战斗属性记录& 属性) {
  // Starting from an empty record keeps a lord's suit and weapon off the beasts.
  成员 = 阵容成员记录{};
  成员.成员ID = 成员ID;
  成员.站位 = 站位;
  成员.类别 = k类别怪物;
  成员.存活 = 1;
  成员.等级 = 层;
  成员.属性 = 属性;
  成员.几率 = 战斗几率记录{.物理必杀率 = 30, .物理连击率 = 30};
}

std::int32_t 塔道行(std::int32_t 层, double 倍数) {
  // The cube is taken in double: at floor 1000, 3 × 层³ is 3,000,000,000, too big for int32.
  const double f = 层;
  return 饱和取值(倍数 * f * f * f);
}

}  // namespace

std::int32_t 通天塔属性等级(std::int32_t 层, std::int32_t 最高等级) {
  // Floor 50 against level 45 gives d = 5, doubled to 10, so 60; against level 55, d stays -5 and
  // gives 45.
  std::int64_t d = static_cast<std::int64_t>(层) - 最高等级;
  if (d > 1) d *= 2;
  return 饱和取值(static_cast<double>(层 + d));
}

void 生成阵容_塔(std::span<const std::string> 星君, std::int32_t 层, std::int32_t 最高等级, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_塔");
  // Names beyond the places in 人物站位表 are ignored.
  const std::size_t 人数 = std::min(星君.size(), 人物站位表.size());
  const std::int32_t L = 通天塔属性等级(层, 最高等级);
  // 0 marks a floor too low for a suit.
  const std::int32_t 外观等级 = 层 < k着装层 ? 0 : std::min(外部_取绝对整(层), k最高外观);
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 人数; ++i) {
    const auto n = static_cast<std::int32_t>(i) + 1;
    塔怪物(成员, 10000 + n, 人物站位表[i], 层, 计算怪物属性(L, 星君[i]));
    const std::int32_t 性别 = 外部随机(1, 2);
    const std::int32_t 门派 = 外部随机(1, 5);
    成员.名字 = 星君[i];
    成员.头像 = 取头像(门派, 性别);
    成员.门派 = 门派;
    成员.套装 = 外观等级 == 0 ? 0 : 取套装外观(外观等级, 性别, 门派);
    成员.武器外观 = 取武器外观(外观等级, 门派);
    成员.道行 = 塔道行(层, 3);
    敌方.加入(成员);
  }
  const core::TableSnapshot 宠物配置 = core::取数据表("宠物配置");
  for (std::size_t i = 0; i < 人数; ++i) {
    const auto n = static_cast<std::int32_t>(i) + 1;
    // The beast fights with its lord's attributes, not those of its own name.
    塔怪物(成员, 10010 + n, 宠物站位表[i], 层, 计算怪物属性(L, 星君[i]));
    成员.名字 = std::string(k通天塔宠物[static_cast<std::size_t>(外部随机(1, 5) - 1)]);
    成员.头像 = 宠物配置->integer("//" + 成员.名字 + ".icon");
    成员.门派 = 宠物配置->integer("//" + 成员.名字 + ".phase");
    成员.倒地消失 = 1;
    成员.道行 = 塔道行(层, 2);
    敌方.加入(成员);
  }
}
