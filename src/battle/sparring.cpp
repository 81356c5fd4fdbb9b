#include "battle/sparring.h"

#include <algorithm>
#include <cstdint>

#include "battle/battle_manager.h"
#include "battle/formations.h"
#include "battle/lineups/own_side.h"
#include "battle/pve_entry.h"
#include "battle/start_packets.h"
#include "battle/start_side_actions.h"
#include "character/document.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send_buffer.h"
#include "net/tips.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"

namespace {

constexpr const char* k对方忙 = "对方正在战斗中或者对方在世道地图!";

// A player who is in a battle, watches one, or stands on the arena field cannot be pulled
// into a practice fight. A watcher would get the rounds of two battles on one screen.
bool 不可切磋(const 坐标记录& 坐标, const 状态记录& 状态, net::ConnectionId 连接) {
  return 坐标.地图 == k试道场地图 || 状态.在战斗 != 0 || 状态.观战索引 != 0 || 战斗表().取索引(连接) != 0;
}

// Whether a member of the list fights or watches: the fight would map it to two battles.
bool 名单中有忙人(const 队伍记录& 名单) {
  if (队伍在战斗(名单)) return true;
  return std::any_of(名单.队员.begin(), 名单.队员.end(), [](const 队员记录& 员) {
    return 员.连接 != 0 && 客户表().取状态(员.连接).观战索引 != 0;
  });
}

// The side a player brings: the members of its team who are present on its map, leader
// first, or the player alone when it has no team. A player away from its team (暂离)
// fights alone too: otherwise its challenge would send its team into a fight it is not
// part of.
队伍记录 切磋名单(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t& 队伍索引) {
  队伍记录 名单;
  队伍表().取队伍(连接, 队伍索引, 名单, false);
  const bool 在场 = std::any_of(名单.队员.begin(), 名单.队员.end(), [&](const 队员记录& 员) { return 员.连接 == 连接; });
  if (队伍索引 == 0 || !在场) 名单.队员 = {队员记录{连接, 角色ID, 1, 0, 0}};
  留下同图队员(名单, 客户表().取坐标(连接).地图);
  return 名单;
}

}  // namespace

void 战斗_请求切磋(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("战斗_请求切磋");
  const std::int32_t 目标ID = 读取.读整数();
  if (读取.取剩余长度() < 0) return;
  // The two bytes and the text behind the id mean nothing to the fight.

  坐标记录 我方坐标;
  状态记录 我方状态;
  const std::int32_t 我方ID = 客户表().取坐标_ID_状态(连接, 我方坐标, 我方状态);
  // One character on both sides would be mapped to the battle twice.
  if (我方ID == 0 || 目标ID == 我方ID) return;

  const net::ConnectionId 目标 = 客户表().ID取客户(目标ID);
  if (目标 == 0) {
    文本提示(连接, "对方正忙");
    return;
  }
  坐标记录 对方坐标;
  状态记录 对方状态;
  客户表().取坐标_ID_状态(目标, 对方坐标, 对方状态);
  if (不可切磋(对方坐标, 对方状态, 目标)) {
    文本提示(连接, k对方忙);
    return;
  }
  if (不可切磋(我方坐标, 我方状态, 连接)) return;
  // Anywhere on the same map is near enough.
  if (对方坐标.地图 != 我方坐标.地图) {
    文本提示(连接, "对方不在附近!");
    return;
  }

  std::int32_t 对方队伍 = 0;
  std::int32_t 我方队伍 = 0;
  const 队伍记录 对方 = 切磋名单(目标, 目标ID, 对方队伍);
  const 队伍记录 我方 = 切磋名单(连接, 我方ID, 我方队伍);
  if (对方队伍 != 0 && 对方队伍 == 我方队伍) {
    文本提示(连接, "离队后再干他吧!");
    return;
  }
  if (名单中有忙人(对方)) {
    文本提示(连接, k对方忙);
    return;
  }
  if (名单中有忙人(我方)) return;
  // The leader answers for its team: a member who accepts is still refused.
  if (看角色(对方.队员.front().角色ID)->integer("切磋") == 1) {
    文本提示(连接, "对方没有开启切磋!");
    return;
  }

  // Practice is between the players and their pets: no guardian joins.
  阵容列表 阵营1;
  阵容列表 阵营2;
  std::int32_t 等级 = 0;
  std::int32_t 人数 = 0;
  生成阵容_A(我方.队员, 0, 阵营1, 等级, 人数);
  生成阵容_A(对方.队员, 0, 阵营2, 等级, 人数);
  if (阵营1.empty() || 阵营2.empty()) return;

  发送缓冲 我方包;
  快速_开战(我方包, 阵营1, 阵营2);
  发送缓冲 对方包;
  快速_开战(对方包, 阵营2, 阵营1);

  std::int32_t 元素1 = 0;
  std::int32_t 元素2 = 0;
  std::int32_t 克制1 = 0;
  std::int32_t 克制2 = 0;
  const bool 有阵法 = 阵法克制(我方.队员, 对方.队员, 元素1, 元素2, 克制1, 克制2);
  阵法加成(我方.队员, 阵营1, 有阵法, 元素1, 克制1);
  阵法加成(对方.队员, 阵营2, 有阵法, 元素2, 克制2);

  if (!战斗表().加入战斗(阵营1, 阵营2, 我方.队员.front().连接, 对方.队员.front().连接, "切磋", 0)) return;
  群发_队伍(我方, 我方包);
  群发_队伍(对方, 对方包);
  宠物是否参战(阵营1);
  宠物是否参战(阵营2);
  置队伍战斗状态(我方.队员, 阵营1, 有阵法, 元素1, 克制1);
  置队伍战斗状态(对方.队员, 阵营2, 有阵法, 元素2, 克制2);
  阵法特效(我方.队员, 元素1, 元素2, 有阵法, 克制1);
  阵法特效(对方.队员, 元素2, 元素1, 有阵法, 克制2);
}
