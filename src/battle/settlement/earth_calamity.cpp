#include "battle/settlement/earth_calamity.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "character/bonus_packet.h"
#include "character/document.h"
#include "character/panel_packet.h"
#include "character/task_store.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::string_view k地劫任务 = "飞升--地劫任务";
constexpr std::int32_t k末阶段 = 11;
// Stages 2 to 11; the first trial gives none.
constexpr std::array<std::string_view, 10> k地劫称号{"一劫散仙", "二劫散仙", "三劫散仙", "四劫散仙", "五劫散仙",
                                                 "六劫散仙", "七劫散仙", "八劫散仙", "九劫散仙", "十劫散仙"};
constexpr std::string_view k阶段完成 = "你已完成本次地劫任务，等级上限已重新调整";
constexpr std::string_view k地劫完成 = "你已完成地劫挑战，可寻找南华真人遁入仙魔";

// The leader settles for his team; a player alone, or a team without a leader, for himself.
// So does a winner whose leader did not fight the trial: one that left its team in the
// fight and was taken into another would hand its stage to that team's leader.
net::ConnectionId 结算对象(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID) {
  if (客户表().取状态(连接).在队伍 == 0) return 连接;
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  const net::ConnectionId 队长 = 队伍表().取队长客户(队伍索引);
  if (队长 == 0 || std::ranges::find(胜方ID, 客户表().取ID(队长)) == 胜方ID.end()) return 连接;
  return 队长;
}

}  // namespace

void 地劫结算(net::ConnectionId 连接, std::int32_t 阶段, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("地劫结算");
  const net::ConnectionId 对象 = 结算对象(连接, 胜方ID);
  const std::int32_t 角色ID = 客户表().取ID(对象);
  角色文档 角色 = 取角色(角色ID);
  if (角色.integer("ID") == 0) return;

  // The task line tells the player the stage is behind him until the next hand-out.
  // A character without the task keeps his list as it is: no task is made up for him.
  任务类 任务;
  任务.打开(角色ID);
  if (任务.是否存在(k地劫任务)) {
    任务记录 记录 = 任务.取任务(k地劫任务);
    记录.set_text("窗口", "你已完成当前等级的地劫任务，等级已经刷新，请努力升级元婴吧");
    记录.set_int("对话", 0);
    记录.set_text("按钮", "");
    给任务(对象, 任务, 记录);
  }

  if (阶段 >= 1 && 阶段 <= k末阶段) {
    角色.set_int("地劫", 阶段 * 2);
    if (阶段 == k末阶段) {
      文本提示(对象, k地劫完成);
      任务类 结束任务;
      结束任务.打开(角色ID);
      删除任务(对象, 结束任务, k地劫任务);
    }
    文本提示(对象, k阶段完成);
  }
  if (阶段 >= 2 && 阶段 <= k末阶段) {
    const std::string_view 称号 = k地劫称号[static_cast<std::size_t>(阶段 - 2)];
    角色_增加称谓(角色, 称号, 称号);
  }

  置角色(角色);
  发送缓冲 缓冲;
  角色_取称号包(缓冲, 角色);
  快速_角色面板(缓冲, 角色, 0);
  快速_角色增益(缓冲, 角色, false);
  服务_Send_快速(对象, 缓冲);
}
