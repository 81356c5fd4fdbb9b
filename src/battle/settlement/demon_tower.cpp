#include "battle/settlement/demon_tower.h"

#include <algorithm>
#include <array>
#include <string>

#include "battle/pve_entry.h"
#include "character/daily_reward.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/figures.h"

namespace {

constexpr std::string_view k今日次数 = "今日挑战妖塔";

struct 妖塔层 {
  std::string_view 类型;
  std::string_view 数字;
  std::string_view 层名;  // the kill count's key and the floor task's name
  std::string_view 奖励;
};
constexpr std::array<妖塔层, 9> k妖塔层表{{
    {"战妖塔1", "一", "一层妖塔", "妖塔1"},
    {"战妖塔2", "二", "二层妖塔", "妖塔2"},
    {"战妖塔3", "三", "三层妖塔", "妖塔3"},
    {"战妖塔4", "四", "四层妖塔", "妖塔4"},
    {"战妖塔5", "五", "五层妖塔", "妖塔5"},
    {"战妖塔6", "六", "六层妖塔", "妖塔6"},
    {"战妖塔7", "七", "七层妖塔", "妖塔7"},
    {"战妖塔8", "八", "八层妖塔", "妖塔8"},
    {"战妖塔9", "九", "九层妖塔", "妖塔9"},
}};

const 妖塔层* 查妖塔层(std::string_view 类型) {
  for (const 妖塔层& 层 : k妖塔层表) {
    if (层.类型 == 类型) return &层;
  }
  return nullptr;
}

std::int32_t 妖塔每日上限() { return core::取数据表("每日挑战次数")->integer("//妖塔.次数"); }

// Those who fight and are paid: the team's members present, or the player alone. Members
// the server plays (no connection) are neither counted nor paid.
队伍记录 妖塔队员(net::ConnectionId 连接) {
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  if (队伍索引 == 0) {
    const std::int32_t 角色ID = 客户表().取ID(连接);
    if (角色ID != 0) 队伍.队员 = {队员记录{连接, 角色ID, 1, 0, 0}};
  }
  return 队伍;
}

// One winner: the day's try, the floor's kill, the reward and the floor task's text.
void 妖塔奖励成员(const 队员记录& 员, const 妖塔层& 层, std::int32_t 上限) {
  角色文档 文档 = 取角色(员.角色ID);
  if (文档.integer(k今日次数) >= 上限) {
    文本提示(员.连接, "你今日挑战已满#R1000次，无法再次获得奖励哦，任务重置后再来吧");
    return;
  }
  const std::int32_t 击杀 = 文档.integer(层.层名) + 1;
  文档.set_int(k今日次数, 文档.integer(k今日次数) + 1);
  文档.set_int(层.层名, 击杀);
  置角色(文档);
  读给日常奖励(员.连接, *core::取数据表("日常怪物奖励"), 层.奖励, 1);
  任务类 任务;
  任务.打开(员.角色ID);
  if (!任务.是否存在(层.层名)) return;
  const std::string 说明 = "当前角色攻略塔层：#R" + std::string(层.数字) + "#n层\r\n当前层数击杀怪物：#R" + std::to_string(击杀);
  任务记录 记录;
  记录.set_text("名字", 层.层名);
  记录.set_text("介绍", 说明);
  记录.set_text("窗口", 说明);
  给任务(员.连接, 任务, 记录);
}

}  // namespace

void 挑战妖塔(net::ConnectionId 连接, std::string_view 类型, std::int32_t 守卫) {
  TRACE_ROUTINE("挑战妖塔");
  // A floor is fought on its floor: by a challenger standing in the tower on it, against
  // a guard of it, with the members who climb it (a floor's kills admit to the next one).
  const 妖塔层* 层 = 查妖塔层(类型);
  if (层 == nullptr || 客户表().取坐标(连接).地图 != k妖塔地图 ||
      客户取角色(连接).text("当前妖塔") != 层->数字 || !取本层守卫(守卫, 层->数字)) {
    return;
  }
  const 队伍记录 队伍 = 妖塔队员(连接);
  if (队伍.队员.empty()) return;
  const std::int32_t 上限 = 妖塔每日上限();
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 == 0) continue;
    const 角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer(k今日次数) >= 上限) {
      发送缓冲 批;
      取文本提示(批, "#R" + 文档.text("名字") + "#n今日挑战已经满#R1000次，无法再次挑战");
      群发_队伍(队伍, 批);
      return;
    }
  }
  进入战斗PVE(连接, 类型, 守卫, 0,
              [层](const 队员记录& 员) { return 取角色(员.角色ID).text("当前妖塔") == 层->数字; });
}

void 妖塔奖励(net::ConnectionId 连接, std::string_view 类型, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("妖塔奖励");
  const 妖塔层* 层 = 查妖塔层(类型);
  if (层 == nullptr) return;
  const std::int32_t 上限 = 妖塔每日上限();
  // A member who joined while the team fought, or fled, took no part in the win.
  for (const 队员记录& 员 : 妖塔队员(连接).队员) {
    if (员.连接 != 0 && std::ranges::find(胜方ID, 员.角色ID) != 胜方ID.end()) 妖塔奖励成员(员, *层, 上限);
  }
}
