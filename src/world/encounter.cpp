#include "world/encounter.h"

#include <algorithm>

#include "battle/battle_manager.h"
#include "battle/lineups/encounter_sides.h"
#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/lone_side.h"
#include "battle/lineups/own_side.h"
#include "battle/pve_entry.h"
#include "battle/start_packets.h"
#include "battle/start_side_actions.h"
#include "character/document.h"
#include "character/document_views.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "social/teams/team_table.h"
#include "world/map_cache.h"

std::optional<遇怪决定> 决定遇怪(const 遇怪情形& 情形) {
  if (!情形.有野怪 || 情形.战斗索引 != 0 || 情形.状态.在战斗 != 0) return std::nullopt;

  遇怪决定 决定;
  决定.地图名 = 情形.地图名;
  决定.敌方 = 情形.押镖 ? 遇怪敌方::押镖 : 遇怪敌方::巡逻;
  // A walker away from its team meets the monsters alone, a leader as well as a member:
  // those who follow the team are not with it, and a fight it started for them would
  // take them in where they stand, without it. A member following the leader brings the
  // whole present team in, and so does the leader with its team.
  决定.单人 = 情形.状态.在队伍 != 0 && 情形.队伍索引 != 0 && 情形.暂离;
  if (决定.单人) {
    决定.成员 = {遇怪队员{情形.连接, 情形.角色ID, 0, 1, 情形.等级}};
    决定.登记连接 = 情形.连接;
  } else {
    决定.成员 = 情形.队伍索引 != 0 ? 情形.队员 : std::vector<遇怪队员>{{情形.连接, 情形.角色ID, 1, 0, 情形.等级}};
    if (决定.成员.empty()) return std::nullopt;
    决定.登记连接 = 决定.成员.front().连接;
  }
  决定.玩家数 = static_cast<std::int32_t>(决定.成员.size());
  for (const 遇怪队员& 队员 : 决定.成员) 决定.最高等级 = std::max(决定.最高等级, 队员.等级);
  return 决定;
}

遇怪情形 取遇怪情形(net::ConnectionId 连接, std::int32_t 地图) {
  遇怪情形 情形;
  情形.连接 = 连接;
  情形.角色ID = 客户表().取ID(连接);
  情形.地图名 = 地图缓存().ID取名(地图);
  情形.有野怪 = !情形.地图名.empty() && core::取数据表("出没信息")->has(情形.地图名);
  if (!情形.有野怪) return 情形;  // nothing else is looked at: no cache round trip
  情形.战斗索引 = 战斗表().取索引(连接);
  情形.状态 = 客户表().取状态(连接);
  情形.等级 = 看角色(情形.角色ID)->integer("等级");
  if (索引表().取队伍索引(连接, 情形.队伍索引)) {
    队伍记录 在场;
    队伍表().取队伍(连接, 情形.队伍索引, 在场, false);
    留下同图队员(在场, 地图);
    std::vector<std::int32_t> 角色ID;
    for (const 队员记录& 员 : 在场.队员) 角色ID.push_back(员.角色ID);
    const std::vector<std::shared_ptr<const 角色文档>> 文档 = 看多个角色(角色ID);
    for (std::size_t i = 0; i < 在场.队员.size(); ++i) {
      const 队员记录& 员 = 在场.队员[i];
      情形.队员.push_back(遇怪队员{员.连接, 员.角色ID, 员.队长, 员.暂离, 文档[i]->integer("等级")});
    }
    情形.暂离 = 队伍表().是否暂离(情形.队伍索引, 情形.角色ID) != 0;
  }
  任务类 任务;
  任务.打开(情形.角色ID);
  情形.押镖 = 任务.是否存在(k押镖任务);
  return 情形;
}

namespace {

// The enemy builder's call for the decision: robbers at the side's highest level, or the
// map's patrol for the side's number of people.
敌方调用 遇怪敌方调用(const 遇怪决定& 决定, std::int32_t 等级, std::int32_t 人数) {
  if (决定.敌方 == 遇怪敌方::押镖) return {"生成阵容_押镖", {等级}};
  return {"生成阵容_巡逻", {决定.地图名, 人数}};
}

// A walker away from its team fights alone: its side, the monsters, the start packets to
// it alone, and its fighting mark shown to its map.
void 单人遇怪(const 遇怪决定& 决定) {
  const net::ConnectionId 连接 = 决定.登记连接;
  if (!有敌方生成(遇怪敌方调用(决定, 0, 0).生成)) return;
  阵容列表 己方;
  std::int32_t 等级 = 1;
  std::int32_t 人数 = 1;
  生成阵容_A_单人(连接, 1, 己方, 等级, 人数);
  阵容列表 敌方;
  if (!生成敌方(遇怪敌方调用(决定, 等级, 人数), 敌方) || 敌方.empty()) return;
  发送缓冲 缓冲;
  快速_进入战斗(缓冲);
  快速_组合阵容(缓冲, 己方, 0);
  快速_组合阵容(缓冲, 敌方, 1);
  快速_回合标志(缓冲, 1);
  快速_战斗控制(缓冲, 1);
  if (!战斗表().加入战斗(己方, 敌方, 连接, 0, 决定.战斗类型, 0)) return;
  服务_Send_快速(连接, 缓冲);
  宠物是否参战(己方);
  置单人战斗状态(连接);
}

}  // namespace

void 地图_检测遇怪(net::ConnectionId 连接, std::int32_t 地图) {
  TRACE_ROUTINE("地图_检测遇怪");
  const std::optional<遇怪决定> 决定 = 决定遇怪(取遇怪情形(连接, 地图));
  if (!决定) return;
  if (决定->单人) {
    单人遇怪(*决定);
    return;
  }
  队伍记录 队伍;
  for (const 遇怪队员& 员 : 决定->成员) 队伍.队员.push_back(队员记录{员.连接, 员.角色ID, 员.队长, 员.暂离, 0});
  if (队伍在战斗(队伍)) return;
  // Without its enemy builder no side is built: a pet's loyalty tip would tell of a fight
  // that does not come.
  if (!有敌方生成(遇怪敌方调用(*决定, 0, 0).生成)) return;
  阵容列表 己方;
  std::int32_t 等级 = 1;
  std::int32_t 人数 = 0;
  生成阵容_A(队伍.队员, 1, 己方, 等级, 人数);
  阵容列表 敌方;
  if (!生成敌方(遇怪敌方调用(*决定, 等级, 人数), 敌方) || 己方.empty() || 敌方.empty()) return;
  开始队伍战斗(队伍, 己方, 敌方, 决定->战斗类型, 0, 发送缓冲{});
}
