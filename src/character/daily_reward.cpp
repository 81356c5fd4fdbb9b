/*
 * Pays out one source's entry of a reward table by passing each of its groups in turn to 给共有类.
 */
#include "character/daily_reward.h"

#include <string>

#include "character/document.h"
#include "character/reward_groups.h"
#include "character/store.h"
#include "core/trace.h"
#include "session/client_table.h"

void 读给日常奖励(net::ConnectionId 连接, const 配置表& 奖励表, std::string_view 来源, std::int32_t 倍数, bool 双倍) {
  TRACE_ROUTINE("读给日常奖励");
  const 配置表 奖励 = character::member_of(奖励表, 来源);
  if (奖励.empty()) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  // Built once before the loop, so every group sees the level and switch as they stood before the
  // first payout. A switch holding 2 does not double.
  const character::奖励对象 对象{.连接 = 连接,
                              .角色ID = 角色ID,
                              .等级 = static_cast<double>(文档.integer("等级")),
                              .倍数 = static_cast<double>(倍数),
                              .双倍路径 = 双倍 && 文档.integer("双倍开关") == 1};
  for (const std::string& 组名 : 奖励.member_names()) {
    character::给共有类(对象, 组名, character::member_of(奖励, 组名));
  }
}
