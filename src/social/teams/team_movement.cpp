#include "social/teams/team_movement.h"

#include <algorithm>
#include <string>

#include "arena/entry.h"
#include "battle/battle_manager.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "quests/activities/heaven_tower.h"
#include "quests/confirm_box.h"
#include "social/teams/pending_requests.h"
#include "social/teams/request_packets.h"
#include "social/teams/team_leaving.h"
#include "social/teams/team_table.h"
#include "world/map_entry.h"
#include "world/walking.h"

namespace {

constexpr std::string_view k召唤归队 = "召唤归队";
constexpr std::int32_t k召唤秒数 = 30;

// The team the sender leads: its number, 0 when it leads none.
std::int32_t 所领队伍(net::ConnectionId 连接) {
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return 0;
  return 队伍表().取队长客户(队伍索引) == 连接 ? 队伍索引 : 0;
}

// Whether the character is a member of the team the sender leads and is not away.
bool 是所领在场队员(net::ConnectionId 连接, std::int32_t 角色ID) {
  const std::int32_t 队伍索引 = 所领队伍(连接);
  return 队伍索引 != 0 && 队伍表().是否暂离(队伍索引, 角色ID) == 0;
}

}  // namespace

void 队伍_队伍移动(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_队伍移动");
  const std::int32_t 角色ID = 读取.读整数();
  坐标记录 坐标;
  坐标.地图 = 读取.读整数();
  坐标.x = 读取.读短整数();
  坐标.y = 读取.读短整数();
  坐标.z = 读取.读短整数();
  if (!是所领在场队员(连接, 角色ID)) return;
  // A step on the map both stand on, never a way onto another: that is 10 98's whole
  // entry, which a fighter and the tournament field refuse.
  const net::ConnectionId 队员 = 客户表().ID取客户(角色ID);
  if (客户表().取坐标(连接).地图 != 坐标.地图 || 客户表().取坐标(队员).地图 != 坐标.地图) return;
  坐标记录 目标;
  客户表().置坐标(队员, 坐标, 目标, false);
  继续移动(连接, 0, 角色ID, 坐标);
}

void 队伍_队伍切图(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_队伍切图");
  const std::int32_t 角色ID = 读取.读整数();
  if (!是所领在场队员(连接, 角色ID)) return;
  const net::ConnectionId 队员 = 客户表().ID取客户(角色ID);
  if (队员 == 0) return;
  const 坐标记录 坐标 = 客户表().取坐标(连接);
  const std::int32_t 旧地图 = 客户表().取坐标(队员).地图;
  // The leader brings its members one by one: a member who fights stays on its battle's
  // map (the others come), and one the tournament did not sign up is not brought onto its
  // field. Left on another map as a follower, it would still be led: the leader's next
  // fight would take it in from there, and its client would wait for steps that never
  // come. It steps away instead, told so as by its own 10 20, and comes back with 00 1C
  // once it may.
  if (战斗中(队员) || !试道场可进(角色ID, 坐标.地图)) {
    if (旧地图 != 坐标.地图) 队伍_暂离队伍(队员);
    return;
  }
  // The leader may send it again and again, and each is a whole entry of the member: one
  // a second, as the member's own map changes.
  if (换图过快(队员)) return;
  加载地图玩家(队员, 旧地图, 坐标);
}

void 队伍_召唤队友(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_召唤队友");
  const std::int32_t 角色ID = 读取.读整数();
  if (角色ID == 0) return 确定飞跃(连接, 读取);
  const std::int32_t 队伍索引 = 所领队伍(连接);
  if (队伍索引 == 0 || 角色ID == 客户表().取ID(连接)) return;
  队伍记录 队伍;
  队伍表().取队伍_索引(队伍索引, 队伍);
  if (std::none_of(队伍.队员.begin(), 队伍.队员.end(), [&](const 队员记录& 员) { return 员.角色ID == 角色ID; })) {
    return;
  }
  const net::ConnectionId 队员 = 客户表().ID取客户(角色ID);
  if (队员 == 0) return;
  // One box at a time: a call repeated while the member's box is up asks nothing more.
  if (客户表().看确定(队员).类型 == k召唤归队) return;
  确定提问(队员, "队长召集您归队，是否同意归队", k召唤归队, k召唤秒数,
           确定记录{角色ID, 0, static_cast<std::int32_t>(队员), std::string(k召唤归队)});
}

void 队伍_清空邀请列表(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("队伍_清空邀请列表");
  组队申请表().清空(连接, k邀请入队);
  服务_Send(连接, 取清理列表包(k邀请入队, "", true));
}

void 队伍_清空申请列表(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("队伍_清空申请列表");
  组队申请表().清空(连接, k申请入队);
  服务_Send(连接, 取清理列表包(k申请入队, "", true));
}
