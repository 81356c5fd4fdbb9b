// The methods of the client table that take a player out of its team's fight or back to
// the team and show the map the new state. They call the battle, the team and the world,
// so they live here, above the features; the deliveries to a map they use are the
// session table's own (session/map_broadcast.cpp).
#include <string>
#include <vector>

#include "battle/auto_battle.h"
#include "battle/battle_end.h"
#include "battle/battle_manager.h"
#include "character/appearance.h"
#include "character/document.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/teams/team_table.h"
#include "world/appearance_packets.h"
#include "world/map_cache.h"
#include "world/map_entry.h"

namespace {

// Whether the character is in the team and not temporarily away from it (是否暂离 answers
// 1 for a character outside the team).
bool 是在场队员(std::int32_t 队伍索引, std::int32_t 角色ID) { return 队伍表().是否暂离(队伍索引, 角色ID) == 0; }

// The connection of the leader of the connection's team; 0 when it is in none.
net::ConnectionId 取队长连接(net::ConnectionId 连接) {
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return 0;
  return 队伍表().取队长客户(队伍索引);
}

// Stores the session's new state and shows it, behind what the buffer already holds, to
// everyone on the map of the position, the player among them. The buffer stays for the
// player's own copy.
void 换状态告知地图(net::ConnectionId 连接, std::int32_t 角色ID, const 坐标记录& 坐标, const 状态记录& 状态,
                发送缓冲& 缓冲) {
  客户表().置状态(连接, 状态);
  取加载状态(缓冲, 角色ID, 状态);
  客户表().地图_send(坐标.地图, 缓冲, 坐标记录{}, false);
}

// The player leaves its fight; the rest of its side fights on.
void 结束个人战斗(net::ConnectionId 连接) {
  离开战斗画面(连接);
  // It leaves the battle too: the battle sends it no more rounds, and no round waits for
  // its action.
  战斗表().清理战斗(连接);
}

// Puts a member of the caller's team, named by the packet, beside the caller.
void 队伍_队伍切图A(net::ConnectionId 连接, 封包读取类& 读取) {
  const std::int32_t 角色ID = 读取.读整数();
  std::int32_t 队伍索引 = 0;
  // The id comes from the client: only a present member of the caller's own team moves.
  if (!索引表().取队伍索引(连接, 队伍索引) || !是在场队员(队伍索引, 角色ID)) return;
  const 坐标记录 坐标 = 客户表().取坐标(连接);
  const net::ConnectionId 队员连接 = 客户表().ID取客户(角色ID);
  加载地图玩家(队员连接, 客户表().取坐标(队员连接).地图, 坐标);
}

}  // namespace

void 客户类::置后台改(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("客户类.置后台改");
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  const 状态记录 状态 = 槽->状态;
  const net::ConnectionId 角色连接 = ID取客户(槽->角色ID);
  const std::int32_t 值 = core::text_to_int32(读取.读文本());
  槽->后台 = 值;
  if (状态.在队伍 == 0) return;

  const std::int32_t 战斗索引 = 战斗表().取索引(连接);
  const bool 在战斗中 = 战斗索引 != 0;
  if (值 == 1 && 在战斗中) {
    // Leader or member alike: the player leaves the fight; the others fight on.
    结束个人战斗(连接);
    文本提示(连接, "#Y玩家终止战斗成功。延迟5-30秒退出战斗");
  } else if (值 == 1 && 状态.是队长 == 0) {
    队伍_队伍切图A(连接, 读取);
    角色_更新当前(连接);
  } else if (值 == 3 && 在战斗中 && 状态.是队长 == 0) {
    // The member's client runs in the background: the server acts for it now.
    个人自动出手(角色连接);
  }
}

void 客户类::清除队伍战斗状态(net::ConnectionId 连接) {
  TRACE_ROUTINE("客户类.清除队伍战斗状态");
  坐标记录 坐标;
  状态记录 状态;
  if (取槽(连接) == nullptr) return;
  const std::int32_t 角色ID = 取坐标_ID_状态(连接, 坐标, 状态);
  状态.在战斗 = 0;
  状态.在队伍 = 0;
  状态.是队员 = 0;
  发送缓冲 缓冲;
  换状态告知地图(连接, 角色ID, 坐标, 状态, 缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 客户类::离队更新外观(net::ConnectionId 连接, std::int32_t /*队长ID*/) {
  TRACE_ROUTINE("客户类.离队更新外观");
  if (取槽(连接) == nullptr) return;
  const std::int32_t 角色ID = 取ID(连接);
  发送缓冲 缓冲;
  取更新外观(缓冲, 取角色(角色ID));
  置状态(连接, 状态记录{});
  取加载状态(缓冲, 角色ID, 状态记录{});
  服务_Send_快速(连接, 缓冲);
  // Its map gets the look from the leaving itself, and the state at the session's pace of
  // looks: a join and leave repeated without end reaches the map once a second.
  公布地图状态(连接, 连接, true);
}

bool 客户类::是否可回归队伍(net::ConnectionId 连接, std::int32_t 标志) {
  TRACE_ROUTINE("客户类.是否可回归队伍");
  if (取后台(连接) != 1 || 标志 == 0 || 取状态(连接).在队伍 == 0) return false;
  const net::ConnectionId 队长连接 = 取队长连接(连接);
  return 队长连接 != 0 && 取状态(队长连接).在战斗 == 0;
}

void 客户类::回归战斗sss(net::ConnectionId 连接) {
  TRACE_ROUTINE("客户类.回归战斗sss");
  if (取槽(连接) == nullptr) return;
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 取坐标_ID_状态(连接, 坐标, 状态);
  状态.在战斗 = 0;
  发送缓冲 缓冲;
  取加载状态(缓冲, 角色ID, 状态);
  置状态(连接, 状态);
  取角色过图(缓冲, 坐标);
  服务_Send_快速(连接, 缓冲);
}

void 客户类::无战斗回归队伍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("客户类.无战斗回归队伍");
  if (取槽(连接) == nullptr) return;
  const std::string 目的地 = 读取.读文本();
  const 坐标记录 坐标 = 取坐标(连接);
  // An all-zero exit would put the player on map 0.
  if (const 坐标记录 出口 = 地图缓存().取传送坐标(坐标.地图, 目的地); 出口.地图 != 0) {
    加载地图玩家源(连接, 坐标.地图, 出口);
  }
  文本提示(连接, "等待回归队伍");
}
