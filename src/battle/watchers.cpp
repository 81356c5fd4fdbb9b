#include "battle/watchers.h"

#include <vector>

#include "battle/battle_end.h"
#include "battle/battle_manager.h"
#include "battle/start_packets.h"
#include "character/appearance.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/teams/team_table.h"

namespace {

// Whether the connection may start watching: one battle on the screen at a time, so
// neither a fighter nor a watcher can ask for a second.
bool 可以观战(net::ConnectionId 连接) {
  return 战斗表().取索引(连接) == 0 && 客户表().取状态(连接).观战索引 == 0;
}

}  // namespace

// ---- the spectator tables of the manager

void 战斗类::加观战(net::ConnectionId 连接, std::int32_t 索引, std::int32_t 阵营号) {
  if (!有效(索引)) return;
  战斗记录& 记录 = 记录_[索引 - 1];
  (阵营号 == 1 ? 记录.观战1 : 记录.观战2).insert(连接);
}

void 战斗类::删观战(net::ConnectionId 连接, std::int32_t 索引) {
  if (!有效(索引)) return;
  战斗记录& 记录 = 记录_[索引 - 1];
  记录.观战1.erase(连接);
  记录.观战2.erase(连接);
}

void 战斗类::观战结束(std::int32_t 索引) {
  TRACE_ROUTINE("战斗类.观战结束");
  if (!有效(索引)) return;
  战斗记录& 记录 = 记录_[索引 - 1];
  std::vector<net::ConnectionId> 观战(记录.观战1.begin(), 记录.观战1.end());
  观战.insert(观战.end(), 记录.观战2.begin(), 记录.观战2.end());
  记录.观战1.clear();
  记录.观战2.clear();
  for (const net::ConnectionId 连接 : 观战) {
    // A table only ever holds connections whose state names this battle; one that went
    // meanwhile has no slot and is skipped.
    if (客户表().取状态(连接).观战索引 == 索引) 离开观战(连接);
  }
}

// ---- requests

void 申请观战(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("申请观战");
  const std::int32_t 目标ID = 读取.读整数();
  if (读取.取剩余长度() < 0 || !可以观战(连接)) return;
  const net::ConnectionId 目标 = 客户表().ID取客户(目标ID);
  if (目标 == 0) {
    文本提示(连接, "对方以下线");
    return;
  }
  // The tournament ground is never shown, whether its fighter fights or not.
  if (客户表().取坐标(目标).地图 == k试道场地图) {
    文本提示(连接, "#R试道场无法观战");
    return;
  }
  const std::int32_t 索引 = 战斗表().取索引(目标);
  const std::int32_t 阵营号 = 战斗表().取阵营(目标);
  战斗记录 记录;
  if (索引 == 0 || 阵营号 == 0 || !战斗表().取成员(索引, 记录)) {
    文本提示(连接, "对方未在战斗中");
    return;
  }
  战斗表().加观战(连接, 索引, 阵营号);
  状态记录 状态 = 客户表().取状态(连接);
  状态.观战索引 = 索引;
  状态.观战中 = 1;
  客户表().置状态(连接, 状态);
  角色_更新当前(连接);

  // The watched player's side is the watcher's own side (FD FB), the other the enemy.
  发送缓冲 缓冲;
  快速_进入战斗(缓冲, true);
  快速_组合阵容(缓冲, 记录.阵营1, 阵营号 == 1 ? 0 : 1, true);
  快速_组合阵容(缓冲, 记录.阵营2, 阵营号 == 1 ? 1 : 0, true);
  快速_回合标志(缓冲, 记录.回合);
  服务_Send_快速(连接, 缓冲);
}

void 结束观战(net::ConnectionId 连接, 封包读取类&) { 离开观战(连接); }

void 离开观战(net::ConnectionId 连接) {
  TRACE_ROUTINE("离开观战");
  状态记录 状态 = 客户表().取状态(连接);
  战斗表().删观战(连接, 状态.观战索引);
  状态.观战索引 = 0;
  状态.观战中 = 0;
  客户表().置状态(连接, 状态);
  发送缓冲 缓冲;
  结束战斗(缓冲);
  服务_Send_快速(连接, 缓冲);
  角色_更新当前(连接);
}
