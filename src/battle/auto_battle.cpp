#include "battle/auto_battle.h"

#include <array>
#include <vector>

#include "battle/action_intake.h"
#include "battle/battle_manager.h"
#include "battle/round_timer.h"
#include "battle/watchers.h"
#include "character/document.h"
#include "character/document_views.h"
#include "character/pet_store.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "pets/auto_battle.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::string_view k自动开关字段 = "013301";
// The background mode of a client that runs unattended: the server acts for it in battle.
constexpr std::int32_t k后台自动 = 3;

core::计时键 个人计时键(std::int32_t 角色ID) { return {core::计时类别::自动战斗, 角色ID}; }

void 发送自动开关(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 开关) {
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, k自动开关字段, 开关);
  服务_Send_快速(连接, 缓冲);
}

// The timer carries the connection; the character it was armed for is kept with the
// callback. A session that no longer plays that character, or a player out of battle,
// has nothing to submit: the timer goes.
void 个人计时到期(std::int32_t 角色ID, net::ConnectionId 连接) {
  if (客户表().取ID(连接) != 角色ID || 战斗表().取索引(连接) == 0) {
    删除计时(个人计时键(角色ID));
    return;
  }
  个人自动出手(连接);
}

// The sender's character, or a pet in its pet store.
bool 是本人或其宠物(net::ConnectionId 连接, std::int32_t id) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return false;
  if (id == 角色ID) return true;
  宠物仓库类 宠物;
  return 宠物.打开宠物(角色ID) && 宠物.有宠物(id);
}

}  // namespace

std::string 自动方法键(std::int32_t id) { return std::to_string(id) + "自动"; }

void ID置自动方法(std::int32_t id, std::int32_t 方式, std::int32_t 技能, std::int32_t) {
  TRACE_ROUTINE("ID置自动方法");
  if (方式 == 0) {
    方式 = 2;
    技能 = 2;
  }
  配置表 方法;
  方法.set_int("方式", 方式);
  方法.set_int("技能", 技能);
  写自动方法(id, 方法.dump(), k自动方法有效秒);
}

void 设置_自动开关(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_自动开关");
  if (客户表().取状态(连接).观战索引 != 0) {
    离开观战(连接);
    return;
  }
  const std::string 文本 = 读取.读文本();
  if (读取.取剩余长度() < 0) return;
  const std::int32_t 开关 = core::text_to_int32(文本);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  客户表().置自动开关(连接, 开关);
  const std::array<整数成员, 1> 记下{{{"自动战斗开关", 开关}}};
  置角色整数(*看角色(角色ID), 记下);
  发送自动开关(连接, 角色ID, 开关);
  if (战斗表().取索引(连接) == 0) return;
  if (开关 == 1) {
    加入个人计时(连接);
  } else if (开关 == 0) {
    删除计时(个人计时键(角色ID));
  }
}

void 加入个人计时(net::ConnectionId 连接) {
  TRACE_ROUTINE("加入个人计时");
  std::int32_t 开关 = 0;
  std::int32_t 角色ID = 0;
  客户表().取自动开关(连接, 开关, 角色ID);
  if (角色ID == 0) return;
  发送自动开关(连接, 角色ID, 开关);
  // Every character gets its timer, whatever its id: personal timers are keyed by their
  // kind and cannot meet a battle's round timer.
  if (开关 == 1) {
    加入战斗计时(k个人计时毫秒, 个人计时键(角色ID),
              [角色ID](std::int32_t 参数) { 个人计时到期(角色ID, static_cast<net::ConnectionId>(参数)); },
              static_cast<std::int32_t>(连接));
  }
  // A team plays on for its members who run in the background (mode 3), whatever their
  // switch: each gets a personal timer of its own.
  if (客户表().取状态(连接).在队伍 == 0) return;
  std::int32_t 队伍索引 = 0;
  队伍记录 在场;
  队伍表().取队伍(连接, 队伍索引, 在场, false);
  if (在场.队员.size() < 2) return;
  for (const 队员记录& 员 : 在场.队员) {
    if (员.连接 == 0 || 客户表().取后台(员.连接) != k后台自动) continue;
    加入战斗计时(k个人计时毫秒, 个人计时键(员.角色ID),
              [角色ID = 员.角色ID](std::int32_t 参数) { 个人计时到期(角色ID, static_cast<net::ConnectionId>(参数)); },
              static_cast<std::int32_t>(员.连接));
  }
}

void 个人自动出手(net::ConnectionId 连接) {
  TRACE_ROUTINE("个人自动出手");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // The player first, then its fighting pet; both methods come in one cache request.
  std::vector<std::int32_t> 出手者{角色ID};
  if (const std::int32_t 宠物ID = 看角色(角色ID)->integer("参战"); 宠物ID != 0) 出手者.push_back(宠物ID);
  const std::vector<自动方法> 方法 = ID取自动方法(出手者);
  for (std::size_t i = 0; i < 出手者.size() && i < 方法.size(); ++i) {
    出手数据 数据;
    数据.出手ID = 出手者[i];
    数据.动作 = 方法[i].方式;
    数据.技能 = 方法[i].技能;
    出手(连接, 数据);
  }
}

void 设置_自动战斗(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_自动战斗");
  const std::int32_t id = 读取.读整数();
  if (!读取.跳过(1)) return;
  const std::int32_t 方式 = 读取.读短整数();
  const std::int32_t 技能 = 读取.读整数();
  if (读取.取剩余长度() < 0) return;
  // Nobody chooses for another player's fighters.
  if (!是本人或其宠物(连接, id)) return;
  ID置自动方法(id, 方式, 技能, 0);
  发送缓冲 缓冲;
  宠物_取自动战斗(缓冲, id, 0);
  服务_Send_快速(连接, 缓冲);
}
