// The member operations of 战斗动作类: every action reads and writes the round's fighters
// through these, by copy.
#include <algorithm>

#include "battle/actions/action_class.h"

阵容成员记录 战斗动作类::取成员(std::int32_t 成员ID, std::int32_t 阵营) const {
  if (阵营 == 1 || 阵营 == 2) {
    for (const 阵容成员记录& 成员 : 记录_.阵营(阵营)) {
      if (成员.成员ID == 成员ID) return 成员;
    }
  }
  return {};
}

std::int32_t 战斗动作类::取成员躲避(std::int32_t 成员ID, std::int32_t 阵营) const {
  if (阵营 == 1 || 阵营 == 2) {
    for (const 阵容成员记录& 成员 : 记录_.阵营(阵营)) {
      if (成员.成员ID == 成员ID) return 成员.几率.躲避率;
    }
  }
  return 0;
}

bool 战斗动作类::取存活(std::int32_t 阵营, std::vector<std::int32_t>& 列表) const {
  列表.clear();
  if (阵营 != 1 && 阵营 != 2) return false;
  for (const 阵容成员记录& 成员 : 记录_.阵营(阵营)) {
    if (成员.存活 != 0) 列表.push_back(成员.成员ID);
  }
  return !列表.empty();
}

std::int32_t 战斗动作类::置成员(const 阵容成员记录& 成员) {
  const std::int32_t 阵营 = 取阵营(成员.成员ID);
  阵容列表* 列表 = 阵营列表(阵营);
  if (列表 == nullptr) return 阵营;
  // Read before the walk: 成员 may be one of the elements it rewrites.
  const std::int32_t 成员ID = 成员.成员ID;
  const bool 已离场 = 成员.离场 != 0;
  for (阵容成员记录& 元素 : *列表) {
    if (元素.成员ID == 成员ID && &元素 != &成员) 元素 = 成员;
    if (已离场 && 元素.关联ID == 成员ID) 元素.关联ID = 0;
  }
  return 阵营;
}

bool 战斗动作类::位置取成员(std::int32_t 站位, std::int32_t 阵营, 阵容成员记录& 成员) const {
  成员 = 阵容成员记录{};
  if (阵营 != 1 && 阵营 != 2) return false;
  const 阵容列表& 列表 = 记录_.阵营(阵营);
  const auto 项 = std::find_if(列表.begin(), 列表.end(), [&](const 阵容成员记录& m) { return m.站位 == 站位; });
  if (项 == 列表.end() || 项->存活 == 0) return false;
  成员 = *项;
  return true;
}
