/*
 * Takes a team onto the tournament field and keeps its 元魔 scores, around one shared record of who
 * signed up in which bracket. 世道投票信息 opens the vote and 世道_进入地图 carries out an agreed one: it
 * checks the whole team first, then records, moves and resets each member present. 试道元魔奖励 later
 * changes the scores set there and, when a loss uses them up, strikes the members present from the
 * record. The scores live in the character documents, and the client learns of a change by a stage
 * packet.
 */
#include "arena/entry.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "arena/schedule.h"
#include "arena/stage_packet.h"
#include "arena/tournament.h"
#include "battle/battle_manager.h"
#include "character/cultivation.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/send_buffer.h"
#include "net/tips.h"
#include "quests/activities/team_vote.h"
#include "quests/task_tracking.h"
#include "session/client_table.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/map_cache.h"
#include "world/map_entry.h"

namespace {

constexpr const char* k未开启 = "#R试道大会#n还未开启，开启后再来吧！";
constexpr const char* k报名已过 = "#R试道大会#n报名时间已过，下次试道开启后再来吧！";
constexpr const char* k单人 = "单人无法参加#Y试道大会#n，组队且满足#R3人#n后再来吧！";
constexpr const char* k投票类型 = "进入世道";

// The seven fields: their names and x; every one stands at y 54, facing 6.
struct 场地 {
  std::string_view 名;
  std::int32_t x;
};
constexpr std::array<场地, 7> k场地{{{"70试道场", 36},
                                    {"80试道场", 36},
                                    {"90试道场", 37},
                                    {"100试道场", 38},
                                    {"110试道场", 39},
                                    {"120试道场", 40},
                                    {"130试道场", 41}}};
constexpr std::int32_t k场地y = 54;
constexpr std::int32_t k场地朝向 = 6;

// The field a bracket enters; the 70 bracket shares the 80 field. Empty for no bracket.
std::string 赛区场地(std::int32_t 赛区) {
  if (取试道赛区(赛区) == 0) return {};
  // The parentheses are needed: 取NPC传送世道 cuts the name out from between them. Bracket 110 gives
  // "(110试道场)", bracket 70 gives "(80试道场)".
  return "(" + std::to_string(赛区 == 70 ? 80 : 赛区) + "试道场)";
}

std::int32_t 文档赛区(std::int32_t 角色ID) { return 外部_取绝对整(看角色(角色ID)->integer("等级")); }

void 团队提示(const 队伍记录& 名单, std::string_view 文本) {
  发送缓冲 批;
  取文本提示(批, 文本);
  群发_队伍(名单, 批);
}

void 送出阶段包(net::ConnectionId 连接, const 角色文档& 文档) {
  试道_阶段封包(连接, 文档.integer("元魔值"), 文档.integer("对决值"), 文档.integer("世道总积分"));
}

// By character id: the bracket its team signed up in.
std::unordered_map<std::int32_t, std::int32_t>& 报名角色() {
  // Held in memory only, so no sign-up outlasts the server process.
  static std::unordered_map<std::int32_t, std::int32_t> 角色;
  return 角色;
}

}  // namespace

void 世道投票信息(net::ConnectionId 连接) {
  TRACE_ROUTINE("世道投票信息");
  std::int32_t 队伍索引 = 0;
  队伍记录 名单;
  队伍表().取队伍(连接, 队伍索引, 名单, false);
  const bool 未开启 = 试道日程().报名标志 == 0;
  const bool 已过 = 试道阶段().阶段 >= k元魔阶段;
  // A player without a team is told alone, a team as a whole further down. The closed sign-up is
  // tested first, so a lone player hears of the missing team only while registration is open.
  if (队伍索引 == 0 || 名单.队员.empty()) {
    文本提示(连接, 未开启 ? k未开启 : 已过 ? k报名已过 : k单人);
    return;
  }
  if (未开启 || 已过) {
    团队提示(名单, 未开启 ? k未开启 : k报名已过);
    return;
  }
  // The leader agrees at once: a team of one present member is moved at once.
  开启投票(队伍表().取队长客户(队伍索引), 名单, k投票类型, "试道", "试道进场投票");
}

void 世道_进入地图(net::ConnectionId 队长) {
  TRACE_ROUTINE("世道_进入地图");
  std::int32_t 队伍索引 = 0;
  队伍记录 名单;
  队伍表().取队伍(队长, 队伍索引, 名单, false);
  if (队伍索引 == 0) return;
  // The vote may end while the team fights: the field takes nobody out of a fight.
  if (std::ranges::any_of(名单.队员, [](const 队员记录& 员) { return 战斗中(员.连接); })) return;
  std::int32_t 队长赛区 = 0;
  for (const 队员记录& 员 : 名单.队员) {
    if (员.队长 != 0) {
      队长赛区 = 文档赛区(员.角色ID);
      break;
    }
  }
  // Absent members are checked too, and before anyone is moved, so one member of another bracket
  // leaves the whole team where it stands.
  for (const 队员记录& 员 : 名单.队员) {
    if (员.队长 != 0 || 文档赛区(员.角色ID) == 队长赛区) continue;
    团队提示(名单, "#Y" + 看角色(员.角色ID)->text("名字") + "#n的等级不是一个阶段，#R无法进入#n该阶段试道");
    return;
  }
  const std::string 场地 = 赛区场地(队长赛区);
  for (const 队员记录& 员 : 名单.队员) {
    if (员.连接 == 0) continue;
    if (!场地.empty()) {
      // The leader's bracket is recorded, not the number of the field: a team of bracket 70 stands
      // on the 80 field but still counts as 70.
      记下试道报名(员.角色ID, 队长赛区);
      地图_NPC传送世道(员.连接, 场地);
    }
    角色文档 文档 = 取角色(员.角色ID);
    文档.set_int("元魔值", 0);
    文档.set_int("对决值", 0);
    文档.set_int("世道总积分", 0);
    置角色(文档);
    试道_阶段封包(员.连接, 0, 0, 0);
  }
}

bool 试道已报名(std::int32_t 角色ID) { return 报名角色().contains(角色ID); }
std::int32_t 试道报名赛区(std::int32_t 角色ID) {
  const auto 项 = 报名角色().find(角色ID);
  return 项 == 报名角色().end() ? 0 : 项->second;
}
void 记下试道报名(std::int32_t 角色ID, std::int32_t 赛区) { 报名角色()[角色ID] = 赛区; }
bool 试道场可进(std::int32_t 角色ID, std::int32_t 地图) { return 地图 != k试道场地图 || 试道已报名(角色ID); }
void 取消试道报名(std::int32_t 角色ID) { 报名角色().erase(角色ID); }
void 清空试道报名() { 报名角色().clear(); }

// Needs a "(" with a ")" after it; 坐标 stays as it was when the answer is false. "(90试道场)" gives x
// 37, y 54, facing 6.
bool 取NPC传送世道(std::string_view 文本, 坐标记录& 坐标) {
  const std::size_t 开 = 文本.find('(');
  const std::size_t 合 = 开 == std::string_view::npos ? 开 : 文本.find(')', 开 + 1);
  if (合 == std::string_view::npos) return false;
  const std::string_view 名 = 文本.substr(开 + 1, 合 - 开 - 1);
  for (const 场地& 地 : k场地) {
    if (地.名 != 名) continue;
    坐标 = 坐标记录{地.x, k场地y, k场地朝向, 地图缓存().名取ID(名)};
    return true;
  }
  return false;
}

void 地图_NPC传送世道(net::ConnectionId 连接, std::string_view 文本) {
  TRACE_ROUTINE("地图_NPC传送世道");
  坐标记录 目标;
  if (!取NPC传送世道(文本, 目标)) return;
  // Read before 置坐标 puts the new position in, as the map load below needs the map being left.
  const 坐标记录 原坐标 = 客户表().取坐标(连接);
  坐标记录 寻路点;
  if (客户表().置坐标(连接, 目标, 寻路点, true)) 任务_检测寻路(连接, 客户表().取ID(连接), 坐标到文本(寻路点));
  加载地图玩家源(连接, 原坐标.地图, 目标);
}

void 试道元魔奖励(net::ConnectionId 队长, std::int32_t 胜, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("试道元魔奖励");
  if (胜 != 0) {
    for (std::int32_t 角色ID : 胜方ID) {
      const net::ConnectionId 连接 = 客户表().ID取客户(角色ID);
      if (连接 == 0) continue;
      角色文档 文档 = 取角色(角色ID);
      文档.set_int("元魔值", 文档.integer64("元魔值") + 1);
      文档.set_int("世道总积分", 文档.integer64("世道总积分") + 1);
      文本提示(连接, "获得元魔积分1分");
      // Stored before the grants, which get only the connection: storing this document after them
      // could write over what they added. The stage packet below therefore reads the character
      // again.
      置角色(文档);
      获得道行(连接, 外部_取随机数(300, 1000), true);
      获得经验(连接, 外部_取随机数(10000, 40000), "试道", {.显示提示 = true});
      获得潜能(连接, 外部_取随机数(100000, 200000), true);
      送出阶段包(连接, 取角色(角色ID));
    }
    return;
  }
  std::int32_t 队伍索引 = 0;
  队伍记录 名单;
  队伍表().取队伍(队长, 队伍索引, 名单, false);
  if (队伍索引 == 0) return;
  bool 出局 = false;
  for (const 队员记录& 员 : 名单.队员) {
    if (员.连接 == 0) continue;
    角色文档 文档 = 取角色(员.角色ID);
    文档.set_int("元魔值", 文档.integer64("元魔值") - 1);
    文档.set_int("世道总积分", 文档.integer64("世道总积分") - 1);
    置角色(文档);
    送出阶段包(员.连接, 文档);
    // Either score at 0 or below is enough. Both start at 0 on entry, so a loss before any win
    // gives -1 and sends the team off. The walk stops at the first such member; those after it
    // keep their points, which a new sign-up sets to 0 anyway.
    if (文档.integer("元魔值") <= 0 || 文档.integer("世道总积分") <= 0) {
      出局 = true;
      break;
    }
  }
  if (!出局) return;
  for (const 队员记录& 员 : 名单.队员) {
    if (员.连接 == 0) continue;
    取消试道报名(员.角色ID);
    送离试道场(员.连接);
  }
}
