// The actions the server chooses: for the fighters no client controls, and for the players
// and pets that let the round timer run out.
#include <algorithm>

#include "battle/battle_manager.h"
#include "core/random.h"

std::int32_t 战斗类::随机目标(const 阵容列表& 阵营) {
  if (阵营.empty()) return 0;
  const auto 数 = static_cast<std::int32_t>(阵营.size());
  const std::int32_t 抽 = std::clamp(外部_取随机数(1, 数), 1, 数);
  return 阵营[static_cast<std::size_t>(抽 - 1)].成员ID;
}
