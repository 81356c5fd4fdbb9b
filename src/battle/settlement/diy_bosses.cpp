/*
 * Runs the team fights against numbered bosses in two separate steps. The challenge checks
 * leadership and each listed member's count, registers the count increase, then opens the battle.
 * The settlement takes the boss number and the winners' ids, and pays from a second table. Both
 * steps build their table paths from the same number.
 */
#include "battle/settlement/diy_bosses.h"

#include <string>

#include "battle/lineups/enemy_builders.h"
#include "battle/pve_entry.h"
#include "battle/settlement/paid_members.h"
#include "character/document.h"
#include "character/grants.h"
#include "core/config.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/tips.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::int32_t k首个 = 1;
constexpr std::int32_t k末个 = 10;

// Boss 3 gives "//boss3.", to which callers append a field name such as 挑战次数.
std::string 节(std::int32_t 序号) { return "//boss" + std::to_string(序号) + "."; }

// The members present of the connection's team; empty outside a team.
队伍记录 在场队员(net::ConnectionId 连接) {
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  return 队伍;
}

}  // namespace

void 战斗_diyboss(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 序号) {
  TRACE_ROUTINE("战斗_diyboss");
  if (序号 < k首个 || 序号 > k末个) return;
  const 状态记录 状态 = 客户表().取状态(连接);
  if (状态.在队伍 == 0) {
    文本提示(连接, "此BOSS需要队伍配合，组队后再来把");
    return;
  }
  // Only the leader starts his team's fight: a member must not spend the others' tries.
  if (状态.是队长 == 0) return;
  const 队伍记录 队伍 = 在场队员(连接);
  // One string serves as both the character's counter field and the battle kind.
  const std::string 键 = "diy" + std::to_string(序号);
  const std::int32_t 上限 = core::取数据表("DIYboss")->integer(节(序号) + "挑战次数");
  if (队伍.队员.empty()) {
    文本提示(连接, "#R#n挑战次数已满，他已无法挑战");
    return;
  }
  // Everyone is checked before anything is written, so a refusal leaves all counts unchanged. With
  // a limit of 3, a count of 2 passes and 3 refuses.
  for (const 队员记录& 员 : 队伍.队员) {
    const 角色文档 角色 = 取角色(员.角色ID);
    if (角色.integer(键) >= 上限) {
      文本提示(连接, "#R" + 角色.text("名字") + "#n挑战次数已满，他已无法挑战");
      return;
    }
  }
  // The tries count for a battle that starts, not for one the engine refuses.
  登记开战提交([队员 = 队伍.队员, 键] {
    for (const 队员记录& 员 : 队员) {
      // The document is read afresh, so the increase applies to its current contents.
      角色文档 角色 = 取角色(员.角色ID);
      角色.set_int(键, 角色.integer(键) + 1);
      置角色(角色);
    }
  });
  进入战斗PVE(连接, 键, NPC);
}

void 战斗diy结算(net::ConnectionId 连接, std::int32_t 序号, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗diy结算");
  if (客户表().取状态(连接).在队伍 == 0) {
    文本提示(连接, "你还未组队，无法获得奖励，道具等。。。");
    return;
  }
  if (序号 < k首个 || 序号 > k末个) return;
  // One snapshot serves the whole loop, so all winners are paid from the same table.
  const core::TableSnapshot 奖励 = core::取数据表("DIYboss奖励");
  const std::string 路径 = 节(序号);
  std::int32_t 队伍索引 = 0;
  for (const 队员记录& 员 : 领奖队员(连接, 胜方ID, 队伍索引)) {
    获得积分(员.连接, 奖励->integer(路径 + "积分奖励"), "自定义BOSS");
    获得道具(员.连接, 奖励->text(路径 + "道具奖励"), 奖励->integer(路径 + "奖励数量"));
    获得道具(员.连接, 奖励->text(路径 + "道具奖励A"), 奖励->integer(路径 + "奖励数量A"));
    获得道具(员.连接, 奖励->text(路径 + "道具奖励B"), 奖励->integer(路径 + "奖励数量B"));
  }
}
