#include "quests/star_lords.h"

#include <algorithm>

#include "core/random.h"

void 取随机星君(std::string& 名字, std::int32_t& NPC) {
  // A scripted draw may name any number; the table has seven rows.
  const std::int32_t 序号 = std::clamp(外部_取随机数(1, 7), 1, static_cast<std::int32_t>(k星君表.size()));
  const 星君记录& 星君 = k星君表[static_cast<std::size_t>(序号 - 1)];
  名字 = std::string(星君.名字);
  NPC = 星君.NPC;
}

bool 是星君NPC(std::int32_t NPC) {
  return std::ranges::any_of(k星君表, [NPC](const 星君记录& 星君) { return 星君.NPC == NPC; });
}
