#include "life/leave.h"

#include <string>

#include "battle/auto_battle.h"
#include "fashion/store_memory.h"
#include "battle/battle_manager.h"
#include "battle/round_timer.h"
#include "battle/settlement/battle_return.h"
#include "character/document.h"
#include "character/save_cycle.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_reader.h"
#include "session/client_table.h"
#include "social/teams/team_leaving.h"
#include "social/teams/team_table.h"

namespace {

// Adds the time since the last entry to the character's online time, for the daily
// activity rewards. A session that never entered the game has nothing to add.
void 记入在线时长(std::int32_t 角色ID) {
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 现在 = 取时间戳();
  文档.set_int("在线时长", std::int64_t{文档.integer("在线时长")} + 现在 - 文档.integer("统计登录时间"));
  文档.set_int("统计登录时间", 现在);
  置角色(文档);
}

}  // namespace

void 离开游戏(net::ConnectionId 连接, bool 完整) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  const 状态记录 状态 = 客户表().取状态(连接);

  // Every logout leaves the spectator tables: a table never keeps a session that went.
  if (状态.观战索引 > 0) 战斗表().删观战(连接, 状态.观战索引);
  if (完整) 记入在线时长(角色ID);

  if (状态.在战斗 != 0) {
    // The leaver flees, and the battle fights on with whoever is left in it. The world
    // monster it fights stays locked while any player is: the battle gives the lock back
    // when its last player leaves it (清理战斗 below, or a later one's).
    // The leaver's round still gets its actions: its automatic ones now, before the
    // battle lets go of it.
    个人自动出手(连接);
    封包读取类 空读取;
    战斗_战斗逃跑(连接, 空读取);
  }
  删除计时({core::计时类别::自动战斗, 角色ID});
  // The infusion's wait ends with the session: its fight would start for nobody.
  删除计时({core::计时类别::法宝注灵, 角色ID});
  // A leader hands the lead to the first member present (a player, not a figure of the
  // server's own) before it goes; with nobody present its team ends.
  if (状态.是队长 != 0) 队伍_交出队长(连接);
  队伍_离开队伍(连接);

  战斗表().清理战斗(连接);
  // The documents go back to the database and leave the cache; the departure is announced
  // to the map.
  MySQL存档(std::to_string(角色ID), 客户表().取坐标(连接), true);
  if (角色ID != 0) fashion::外观下线(角色ID);
}
