#include "battle/settlement/daily_rounds.h"

#include <string_view>
#include <vector>

#include "battle/monsters/registry.h"
#include "battle/settlement/paid_members.h"
#include "character/document.h"
#include "character/daily_reward.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "quests/team_rounds.h"
#include "quests/ten_arrays.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::string_view k日常修行任务 = "修行";
constexpr std::string_view k修行来源 = "修行";
constexpr std::int32_t k修行上限 = 30;
constexpr std::string_view k修行完成 = "#Y你今日已经完成修行任务";

constexpr std::string_view k日常除暴任务 = "为民除暴";
constexpr std::string_view k除暴来源 = "除暴";
constexpr std::int32_t k除暴上限 = 10;

constexpr std::string_view k日常悬赏任务 = "悬赏任务";
constexpr std::int32_t k仙界神捕 = 15829;

// The factor a double point gives the round, the point taken from the document (which
// the caller stores). A first round (n = 0) has nothing to double: the point stays.
std::int32_t 日常双倍系数(角色文档& 文档, std::int32_t 轮) {
  if (轮 == 0) return 1;
  const std::int32_t 点数 = 文档.integer("双倍点");
  if (文档.integer("双倍开关") != 1 || 点数 <= 1) return 1;
  文档.set_int("双倍点", 点数 - 1);
  return 2;
}

// One counted round of a family: the day's count and its activity counter become n + 1,
// the double point is weighed, and the round is paid n × k.
void 计轮付酬(net::ConnectionId 连接, 角色文档& 文档, std::string_view 计数键, std::string_view 活跃键,
          std::string_view 来源) {
  const std::int32_t n = 文档.integer(计数键);
  文档.set_int(计数键, 封顶相加(n, 1));
  文档.set_int(活跃键, 封顶相加(n, 1));
  const std::int32_t k = 日常双倍系数(文档, n);
  置角色(文档);
  if (k == 2) {
    发送缓冲 缓冲;
    更新角色面板包_整数型(缓冲, 文档.integer("ID"), "00BF02", 文档.integer("双倍点"));
    服务_Send_快速(连接, 缓冲);
  }
  读给日常奖励(连接, *core::取数据表("日常怪物奖励"), 来源, 封顶相加(0, static_cast<double>(n) * k));
  获得精气点(连接, 10);
}

// One member's bandit round: its bandit leaves the world, then the round counts unless
// today's ten are done, which ends the task instead. True when the round was counted.
bool 除暴一人(net::ConnectionId 连接, std::int32_t 角色ID) {
  任务类 任务;
  任务.打开(角色ID);
  if (const std::int32_t 怪物 = 任务.取任务(k日常除暴任务).integer("对话"); 怪物 > 0) 怪物注册表().删除怪物(怪物);
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return false;
  if (文档.integer("除暴任务") >= k除暴上限) {
    删除任务(连接, 任务, k日常除暴任务);
    return false;
  }
  计轮付酬(连接, 文档, "除暴任务", "除暴活跃度", k除暴来源);
  return true;
}

}  // namespace

void 战斗结算_修行任务(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗结算_修行任务");
  // The round is counted and paid before the next is handed out, whose title then names
  // the round after it, and which a member who has just won its thirtieth no longer gets
  // (handed out first, the next round showed the won one's number again, and the
  // thirtieth win found the count at thirty and paid nothing).
  std::int32_t 队伍索引 = 0;
  for (const 队员记录& 员 : 领奖队员(连接, 胜方ID, 队伍索引)) {
    角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    if (文档.integer("修行任务") >= k修行上限) {
      文本提示(员.连接, k修行完成);
      任务类 任务;
      任务.打开(员.角色ID);
      删除任务(员.连接, 任务, k日常修行任务);
      continue;
    }
    计轮付酬(员.连接, 文档, "修行任务", "修行活跃度", k修行来源);
  }
  添加_修行任务(连接);  // the team's next round
}

void 战斗结算_为民除暴(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗结算_为民除暴");
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (角色ID == 0) return;
  if (状态.在队伍 == 0) {
    if (除暴一人(连接, 角色ID)) 添加_除暴任务(连接);  // the lone winner's next round
    return;
  }
  std::int32_t 队伍索引 = 0;
  net::ConnectionId 队长 = 0;
  for (const 队员记录& 员 : 领奖队员(连接, 胜方ID, 队伍索引)) {
    if (客户表().取状态(员.连接).是队长 != 0) 队长 = 员.连接;
    除暴一人(员.连接, 员.角色ID);
  }
  if (队长 != 0) 添加_除暴任务(队长);  // the team's next round
}

void 更新_悬赏任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("更新_悬赏任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  // A win without the task (it ran out during the fight) makes up no claim.
  if (!任务.是否存在(k日常悬赏任务)) return;
  任务记录 记录 = 任务.取任务(k日常悬赏任务);
  记录.set_text("名字", k日常悬赏任务);
  记录.set_text("介绍", "已铲除#R无名小镇#n逃离的叛逆，回去找#P仙界神捕#P领取犒赏吧。");
  记录.set_text("窗口", "找#P仙界神捕|无名小镇(76,54)|M=【悬赏】领取奖励#P领赏");
  记录.set_int("对话", k仙界神捕);
  记录.set_text("按钮", "【悬赏】领取奖励");
  给任务(连接, 任务, 记录);
}
