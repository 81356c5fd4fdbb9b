/*
 * Admits characters to two towers and hands out the task lines that go with them. 置妖塔任务 checks
 * everyone who would enter before it changes anybody, then runs 进入妖塔 for each. 增加_通天塔任务 builds the
 * climb's record, stores it and passes that same record to 通天塔_进塔, which fills the state packet
 * from it. Both ways in move the character through 移入塔中, which may leave it where it stands while
 * the task is kept.
 */
#include "quests/tower_tasks.h"

#include <array>
#include <string>
#include <string_view>

#include "battle/battle_manager.h"
#include "character/document.h"
#include "core/position.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/star_lords.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/map_entry.h"

namespace {

constexpr std::array<std::string_view, 9> k妖塔层数{"一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr 坐标记录 k妖塔入口{31, 27, 7, 40000};
constexpr 坐标记录 k通天塔入口{31, 24, 2, 37000};
constexpr std::int32_t k通天塔等级 = 60;
constexpr std::int32_t k通天塔起始差 = 12;

// 层 must be 1 to 9, since the index is not checked here; 置妖塔任务 turns other floors away first.
std::string 妖塔任务名(std::int32_t 层) { return std::string(k妖塔层数[static_cast<std::size_t>(层 - 1)]) + "层妖塔"; }

// Floor 3 asks for 900000 道行 and a count of at least 110 (80 + 10 * 3) under "二层妖塔". Floor 1 has
// no floor below, so the test for it must come first: otherwise the name lookup would index before
// the table.
bool 满足妖塔条件(const 角色文档& 文档, std::int32_t 层) {
  if (文档.integer("道行") < 300000 * 层) return false;
  return 层 == 1 || 文档.integer(妖塔任务名(层 - 1)) >= 80 + 10 * 层;
}

// The character goes from the map it is on to the position: a map change like any other,
// one a second, none for a fighter (its battle runs where it stands), and none for a
// character already standing on that map. The task stays for a later way in.
void 移入塔中(net::ConnectionId 连接, const 坐标记录& 位置) {
  const std::int32_t 旧地图 = 客户表().取坐标(连接).地图;
  if (旧地图 == 位置.地图 || 战斗中(连接) || 换图过快(连接)) return;
  坐标记录 目标;
  客户表().置坐标(连接, 位置, 目标, false);
  加载地图玩家源(连接, 旧地图, 位置);
}

// One admitted character: the floor it is on, its task line unless it holds it, and the
// way in for the one who leads (or goes alone).
void 进入妖塔(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 层, bool 移动) {
  任务类 任务;
  任务.打开(角色ID);
  角色文档 文档 = 取角色(角色ID);
  const std::string_view 层名 = k妖塔层数[static_cast<std::size_t>(层 - 1)];
  文档.set_text("当前妖塔", 层名);
  置角色(文档);
  // The task's name is also the document field with the floor's kill count, the one 满足妖塔条件 reads
  // for the next floor up.
  const std::string 任务名 = 妖塔任务名(层);
  if (!任务.是否存在(任务名)) {
    const std::string 说明 = "当前角色攻略塔层：#R" + std::string(层名) + "#n层\r\n当前层数击杀怪物：#R" +
                           std::to_string(文档.integer(任务名));
    任务记录 记录;
    记录.set_text("名字", 任务名);
    记录.set_text("介绍", 说明);
    记录.set_text("窗口", 说明);
    给任务(连接, 任务, 记录);
  }
  if (移动) 移入塔中(连接, k妖塔入口);
}

}  // namespace

void 置妖塔任务(net::ConnectionId 连接, std::int32_t 层) {
  TRACE_ROUTINE("置妖塔任务");
  if (层 < 1 || 层 > 9) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 状态记录 状态 = 客户表().取状态(连接);
  if (状态.在队伍 != 0 && 状态.是队长 == 0) return 文本提示(连接, "你已经暂离，无法进入妖塔哦");
  if (状态.在队伍 != 0) {
    std::int32_t 索引 = 0;
    队伍记录 队伍;
    队伍表().取队伍(连接, 索引, 队伍, true);
    // A team record without members falls through to the check for a single player below.
    if (!队伍.队员.empty()) {
      // This pass only checks. The first member who falls short is named to the whole team and
      // ends the request, before any member's floor or task has changed.
      for (const 队员记录& 员 : 队伍.队员) {
        const 角色文档 文档 = 取角色(员.角色ID);
        if (满足妖塔条件(文档, 层)) continue;
        发送缓冲 批;
        取文本提示(批, "#R" + 文档.text("名字") + "#n未满足进入#R" + std::string(k妖塔层数[static_cast<std::size_t>(层 - 1)]) +
                           "层#n的条件");
        群发_队伍(队伍, 批);
        return;
      }
      for (const 队员记录& 员 : 队伍.队员) 进入妖塔(员.连接, 员.角色ID, 层, 员.队长 == 1);
      return;
    }
  }
  if (!满足妖塔条件(取角色(角色ID), 层)) return 文本提示(连接, "您的条件未满足进入条件");
  进入妖塔(连接, 角色ID, 层, true);
}

std::string 通天塔介绍(std::int32_t 目标层, std::int32_t 层, std::string_view 星君) {
  return "凡诚心向道者，皆可在通天塔内潜心修炼，领悟天道。当前正在进行的是#R通天塔修炼挑战阶段#n。挑战目标：在通天塔内完成#R第" +
         std::to_string(目标层) + "层#n的挑战。当前挑战情况：在#R通天塔" + std::to_string(层) + "层#n挑战#P" +
         std::string(星君) + "#P。";
}

std::string 通天塔窗口(std::string_view 星君) {
  return "挑战#P" + std::string(星君) + "|M=烦请星君多多指教@P北斗星使|M=【进塔】进入通天塔#P";
}

void 增加_通天塔任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("增加_通天塔任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (客户表().取状态(连接).在队伍 != 0) return 文本提示(连接, "不可组队领取任务");
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 等级 = 文档.integer("等级");
  if (等级 < k通天塔等级) return 文本提示(连接, "进入通天塔需要#R60#n级");
  std::string 星君;
  std::int32_t 星君NPC = 0;
  取随机星君(星君, 星君NPC);
  任务类 任务;
  任务.打开(角色ID);
  if (任务.是否存在("通天塔")) return 文本提示(连接, "#Y你身上已有任务");

  // A level 60 character starts on floor 48 with floor 60 as its goal; the two go into the record
  // as min and max.
  const std::int32_t 起始层 = 等级 - k通天塔起始差;
  任务记录 记录;
  记录.set_text("名字", "通天塔");
  记录.set_text("介绍", 通天塔介绍(等级, 起始层, 星君));
  记录.set_text("窗口", 通天塔窗口(星君));
  记录.set_text("奖励", "#I变身卡|BOSS变身卡=F#I#I物品|通天令牌#I#C以下奖励选一#C#I经验|人物经验宠物经验#I#I道武|人物道行宠物武学#I");
  记录.set_int("min", 起始层);
  记录.set_int("max", 等级);
  记录.set_text("类型", 文档.text("通天塔奖励类型"));
  记录.set_int("对话", 星君NPC);
  记录.set_text("星君", 星君);
  // When the task is not given, the character is neither moved nor marked as a climber.
  if (!给任务(连接, 任务, 记录)) return;
  通天塔_进塔(连接, 记录, 1, false);
  // The document is read again because the copy above is older than the task and the move; storing
  // that copy could undo what they wrote.
  文档 = 取角色(角色ID);
  文档.set_int("通天塔", 1);
  文档.set_int("通天塔活跃度", 1);
  置角色(文档);
}

void 通天塔_进塔(net::ConnectionId 连接, const 任务记录& 记录, std::int32_t 状态, bool 留在原地) {
  TRACE_ROUTINE("通天塔_进塔");
  if (!留在原地) 移入塔中(连接, k通天塔入口);
  封包写入类 写入;
  写入.写十六进制("C0 03");
  // The floors come from the record, so a climb just begun at level 60 sends 48 and 60.
  写入.写短整数(记录.integer("min"), true);
  写入.写短整数(记录.integer("max"), true);
  写入.写字节(状态);
  写入.写整数(201, true);
  写入.写文本(记录.text("星君"));
  写入.写字节(3);
  写入.写文本(记录.text("类型"));
  写入.写字节(0);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}
