/*
 * Starts a team's nine-heavens battle: the leader's request is checked against the team state,
 * then against each connected member's level and challenge count, which also picks the opponent.
 * The counts are only read here, so a refusal leaves nothing to undo.
 */
#include "quests/activities/nine_heavens.h"

#include <array>
#include <string>

#include "battle/pve_entry.h"
#include "character/document.h"
#include "core/trace.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::array<std::string_view, 9> k天君阶梯{"昊天君", "阳天君", "赤天君", "朱天君", "成天君",
                                                  "幽天君", "玄天君", "变天君", "钧天君"};
// The refusal text below spells out 80 itself, so the two must change together.
constexpr std::int32_t k最低等级 = 80;

}  // namespace

std::string_view 九天君名(std::int32_t 挑战次数) {
  if (挑战次数 <= 0) return k天君阶梯.front();
  // Count 8 still gives 钧天君; 9 would index past the array, and the empty name tells the challenge
  // the ladder is finished.
  if (挑战次数 >= static_cast<std::int32_t>(k天君阶梯.size())) return {};
  return k天君阶梯[static_cast<std::size_t>(挑战次数)];
}

void 九天真君_挑战(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("九天真君_挑战");
  坐标记录 坐标;
  状态记录 状态;
  客户表().取坐标_ID_状态(连接, 坐标, 状态);
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  if (状态.在队伍 == 0) {
    文本提示(连接, "你还未组队，单人无法挑战九天真君");
    return;
  }
  if (状态.是队长 == 0) {
    文本提示(连接, "你不是队长，无法挑战九天真君");
    return;
  }
  if (队伍.队员.empty()) {
    文本提示(连接, "人数不足1人，请组好队伍人数后再来");
    return;
  }

  // The first member who cannot fight is named to the whole team; the last one checked
  // decides the 天君.
  std::int32_t 末位次数 = 0;
  for (const 队员记录& 员 : 队伍.队员) {
    // Entries without a connection are neither tested nor able to set the opponent.
    if (员.连接 == 0) continue;
    const 角色文档 文档 = 取角色(员.角色ID);
    const std::int32_t 次数 = 文档.integer("九天真君挑战次数");
    std::string 拒绝;
    if (文档.integer("等级") < k最低等级) {
      拒绝 = "#R" + 文档.text("名字") + "#n等级不足#R80级#n，无法挑战九天，请重新整理队伍再来吧";
    } else if (九天君名(次数).empty()) {
      拒绝 = "#R" + 文档.text("名字") + "#n本周以全部通关九天真君，无法再次挑战，请重新整理队伍再来吧";
    }
    if (!拒绝.empty()) {
      发送缓冲 批;
      取文本提示(批, 拒绝);
      群发_队伍(队伍, 批);
      return;
    }
    // Counts of 2, then 5, lead to index 5, 幽天君.
    末位次数 = 次数;
  }
  进入战斗PVE(连接, 九天君名(末位次数), 0);
}
