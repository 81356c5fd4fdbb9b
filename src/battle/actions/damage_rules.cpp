/*
 * Calculations on fighter records that never change a fighter: results leave as return values or
 * through an out parameter, which keeps its old value when the rule does not apply. 道行计算 hands
 * over to 战斗强力异常 when the caster's 道行 is not the higher one, so one call makes at most one chance
 * roll.
 */
#include "battle/actions/damage_rules.h"

#include "character/formula.h"
#include "core/random.h"

namespace {

constexpr std::int32_t k道行障碍回合 = 5;

std::int32_t 门派强力(const 强力记录& 强力, std::int32_t 门派) {
  switch (门派) {
    case 1:
      return 强力.强金法伤;
    case 2:
      return 强力.强木法伤;
    case 3:
      return 强力.强水法伤;
    case 4:
      return 强力.强火法伤;
    case 5:
      return 强力.强土法伤;
    default:
      return 0;
  }
}

}  // namespace

std::int32_t 战斗强力伤害(const 阵容成员记录& 成员, std::int32_t 伤害, bool 物理) {
  const std::int32_t 百分比 = 物理 && 成员.强力.强物理 != 0 ? 成员.强力.强物理 : 门派强力(成员.强力, 成员.门派);
  if (百分比 == 0) return 0;
  // As a float, 0.7 is slightly below 0.7, so 1000 times it stays just under 700 and ends as 699.
  // Keeping the ratio in double would change such results.
  const float 比例 = static_cast<float>(百分比 / 100.0);
  return 饱和取值(static_cast<double>(伤害) * 比例);
}

std::int32_t 连击伤害递减(std::int32_t 伤害, std::int32_t 连击) {
  double 比例 = 1;
  switch (连击) {
    case 2:
      比例 = 0.5;
      break;
    case 3:
      比例 = 0.25;
      break;
    case 4:
      比例 = 0.125;
      break;
    case 5:
      比例 = 0.0625;
      break;
    default:
      return 伤害;
  }
  return 饱和取值(伤害 * 比例);
}

bool 道行计算(const 阵容成员记录& 出手者, const 阵容成员记录& 目标, std::int32_t& 回合, std::int32_t 门派) {
  if (出手者.道行 <= 目标.道行) return 战斗强力异常(出手者, 门派, 回合);
  // A target without 道行 is as far below as can be.
  const bool 远超 = 目标.道行 == 0 ||
                  (static_cast<double>(出手者.道行) - 目标.道行) / 目标.道行 - 0.05 > k战斗计算误差;
  if (!远超 && !取几率(50.0f)) return false;
  回合 = k道行障碍回合;
  return true;
}

bool 战斗强力异常(const 阵容成员记录& 出手者, std::int32_t 种类, std::int32_t& 回合) {
  // The words do not follow the schools' order: 遗忘 (1) and 中毒 (2) are swapped.
  static constexpr std::array<std::size_t, 5> k字{1, 0, 2, 3, 4};
  // This check has to precede the lookup, because 种类 - 1 indexes k字. Kind 1 then reads 强制障碍[1] and
  // kind 2 reads 强制障碍[0].
  if (种类 < 1 || 种类 > 5) return false;
  if (!取几率(static_cast<float>(出手者.强力.强制障碍[k字[static_cast<std::size_t>(种类 - 1)]]))) return false;
  回合 = 1;
  return true;
}

std::int32_t 检测障碍状态(const 阵容成员记录& 成员) {
  const 战斗状态记录& s = 成员.状态;
  const std::array<std::int32_t, 5> 障碍{s.遗忘, s.中毒, s.冰冻, s.昏睡, s.混乱};
  std::int32_t 结果 = 0;
  for (std::size_t i = 0; i < 障碍.size(); ++i) {
    // There is no early exit, so a later obstacle overwrites an earlier one: 遗忘 and 冰冻 together
    // give 3.
    if (障碍[i] > 0) 结果 = static_cast<std::int32_t>(i) + 1;
  }
  return 结果;
}

void 取力魄目标站位(std::int32_t 站位, std::int32_t 剩余, std::vector<std::int32_t>& 站位表) {
  // Per main position: the order for one more target, then for two or three more.
  static constexpr std::array<std::array<std::array<std::int32_t, 5>, 2>, 10> k表{{
      {{{2, 3, 4, 5, 6}, {2, 3, 6, 4, 5}}},
      {{{1, 3, 4, 5, 7}, {1, 3, 7, 4, 5}}},
      {{{2, 4, 1, 5, 8}, {2, 4, 8, 1, 5}}},
      {{{3, 5, 2, 1, 9}, {3, 5, 9, 2, 1}}},
      {{{4, 3, 2, 1, 10}, {4, 3, 10, 2, 1}}},
      {{{7, 8, 9, 10, 1}, {7, 8, 1, 9, 10}}},
      {{{6, 8, 9, 10, 2}, {6, 8, 2, 9, 10}}},
      {{{7, 9, 6, 10, 3}, {7, 9, 3, 6, 10}}},
      {{{8, 10, 7, 6, 4}, {8, 10, 4, 7, 6}}},
      {{{9, 8, 7, 6, 5}, {9, 8, 5, 7, 6}}},
  }};
  if (站位 < 1 || 站位 > 10 || 剩余 < 1 || 剩余 > 3) return;
  // Position 3 with one target left gives 2, 4, 1, 5, 8; with two or three left, 8 moves up to
  // third place.
  const auto& 行 = k表[static_cast<std::size_t>(站位 - 1)][剩余 == 1 ? 0 : 1];
  站位表.assign(行.begin(), 行.end());
}
