#include "battle/settlement/monster_release.h"

#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/monsters/registry.h"
#include "battle/settlement/settlement_rows.h"
#include "core/trace.h"

bool 败北释放怪物(std::string_view 类型) { return 选择结算(类型, false).怪物 == 怪物处理::释放; }

void 释放战斗怪物(net::ConnectionId 连接) {
  TRACE_ROUTINE("释放战斗怪物");
  std::int32_t 索引 = 0, 战斗值 = 0, 回合 = 0;
  net::ConnectionId 胜者 = 0, 败者 = 0;
  std::string 类型;
  std::vector<std::int32_t> 离场表;
  战斗表().检测战斗(连接, 索引, 胜者, 败者, 类型, 战斗值, 回合, 离场表);
  // The value of any other kind is a level or a count: read as a monster id it would
  // free the lock of a monster another team is fighting.
  if (索引 == 0 || !败北释放怪物(类型)) return;
  怪物注册表().更新状态(战斗值, 0);
}
