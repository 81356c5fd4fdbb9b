#include "quests/activities/team_dungeons.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/position.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/activities/team_vote.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/map_entry.h"

namespace {

constexpr std::string_view k副本奖励 = "#I道行|道行#I#I武学|武学#I#I物品|超级女娲石#I";
constexpr 坐标记录 k离开副本坐标{142, 18, 0, 5000};
constexpr std::size_t k最少在场人数 = 3;
constexpr std::string_view k人数不足 = "#n队伍人数不足3人,无法挑战!";

// The panel: the client's dungeon dialog (23 A9 97 "DugeonCreateDlg"), then its list (B0 02:
// "幻境—兰若寺" and four entries of level and name: 30 终南山, 75 兰若寺, 90 烈火涧,
// 110 飘渺仙府). Bytes 2 to 7 of the frames are not read by the client.
constexpr std::string_view k副本界面帧 =
    "4D 5A 00 00 60 C0 B9 C1 00 14 23 A9 00 61 0F 44 75 67 65 6F 6E 43 72 65 61 74 65 44 6C 67";
constexpr std::string_view k副本列表帧 =
    "4D 5A 00 00 60 C0 B9 C1 00 39 B0 02 00 01 0C BB C3 BE B3 A1 AA C0 BC C8 F4 CB C2 00 04 00 1E 06 D6 D5 "
    "C4 CF C9 BD 00 4B 06 C0 BC C8 F4 CB C2 00 5A 06 C1 D2 BB F0 BD A7 00 6E 08 C6 AE C3 EC CF C9 B8 AE";

struct 副本定义 {
  std::string_view 名字;
  std::int32_t 最低等级;
  std::int32_t 最高等级;
  std::string_view 等级不符;  // after "队伍中#Y" and the member's name
  坐标记录 入口;
  std::int32_t 对话;
  std::string_view 按钮;
  std::string_view 介绍;
  std::string_view 窗口;
};

const 副本定义 k副本定义[] = {
    {"黑风洞", 30, 75, "#n等级小于#R30级#n或大于#R75级#n，无法挑战#Y黑风洞副本", {47, 21, 3, 31100}, 201612,
     "【副本】杨校尉的苦恼", "在黑风洞中，你将步步为营，体验属于黑风洞的传奇故事。",
     "去找#P杨校尉|黑风洞一层(38,9)::杨校尉@P杨校尉|M=【副本】杨校尉的苦恼#P打听情况"},
    {"兰若寺", 75, 90, "#n等级小于#R75级#n或大于#R90级#n，无法挑战#Y兰若寺副本", {51, 22, 7, 32000}, 201617,
     "【副本】燕赤霞的苦恼", "在兰若寺之中，你将兰若寺中救出小倩，体验属于兰若寺的传奇故事。",
     "去找#P燕赤霞|兰若寺(68,16)::燕赤霞@P燕赤霞|M=我要进入八仙梦境#P打听情况"},
    {"烈火涧", 90, 110, "#n等级小于#R90级#n或大于#R110级#n，无法挑战#Y烈火涧副本", {23, 40, 7, 33000}, 201621,
     "【副本】土地公公的苦恼", "在烈火涧之中，你将紧随烈火涧体验烈火涧传奇故事。",
     "去找#P土地公公|烈火涧(23,40)|M=【副本】土地公公的苦恼#P打听情况"},
    {"飘渺仙府", 110, INT_MAX, "#n等级小于#R110级#n，无法挑战#Y飘渺仙府副本", {55, 41, 1, 25005}, 201626,
     "【副本】问路", "副本的故事里，迷失自我，体验副本。",
     "去找#P恶仆|飘渺仙府(37,30)::恶仆@恶仆|M=【副本】问路#P打听情况"},
};

// Every floor of the four dungeons: 60 02 leaves from these only.
constexpr std::int32_t k副本地图[] = {31100, 31200, 31300, 32000, 32100, 33000,
                                   33100, 33200, 33300, 25005, 25006, 27007};

// The panel checks a member's done-today mark against the dungeons in this order.
constexpr std::string_view k完成检查顺序[] = {"黑风洞", "兰若寺", "飘渺仙府", "烈火涧"};

const 副本定义* 查副本(std::string_view 名字) {
  for (const 副本定义& 副本 : k副本定义) {
    if (副本.名字 == 名字) return &副本;
  }
  return nullptr;
}

// A refusal that concerns the whole team: the tip to every member of the list.
void 提示队伍(const 队伍记录& 队伍, std::string_view 文本) {
  发送缓冲 批;
  取文本提示(批, 文本);
  群发_队伍(队伍, 批);
}

// A member who carries today's mark and is not inside one of the dungeons.
bool 今日已完成(const 角色文档& 文档, std::int32_t 角色ID) {
  if (文档.integer("副本") == 0) return false;
  任务类 任务;
  任务.打开(角色ID);
  return std::any_of(std::begin(k完成检查顺序), std::end(k完成检查顺序),
                     [&](std::string_view 名字) { return !任务.是否存在(名字); });
}

// The leader's tip when fewer than three members are present; false then.
bool 人数足够(std::int32_t 队伍索引, const 队伍记录& 在场) {
  if (在场.队员.size() >= k最少在场人数) return true;
  文本提示(队伍表().取队长客户(队伍索引), k人数不足);
  return false;
}

任务记录 副本任务(const 副本定义& 副本) {
  任务记录 记录;
  记录.set_text("名字", 副本.名字);
  记录.set_text("介绍", 副本.介绍);
  记录.set_text("窗口", 副本.窗口);
  记录.set_text("奖励", k副本奖励);
  记录.set_int("对话", 副本.对话);
  记录.set_text("按钮", 副本.按钮);
  记录.set_int("进度", 1);
  return 记录;
}

}  // namespace

void 组副本界面包(net::ConnectionId 连接) {
  TRACE_ROUTINE("组副本界面包");
  std::int32_t 队伍索引 = 0;
  队伍记录 在场;
  if (客户表().取状态(连接).在队伍 != 0) 队伍表().取队伍(连接, 队伍索引, 在场, false);
  if (队伍索引 == 0) return 文本提示(连接, "#n请组队后再来");
  if (!人数足够(队伍索引, 在场)) return;
  for (const 队员记录& 员 : 在场.队员) {
    const 角色文档 文档 = 取角色(员.角色ID);
    if (今日已完成(文档, 员.角色ID)) {
      return 提示队伍(在场, "#Y" + 文档.text("名字") + "#n今天已经完成副本任务了!");
    }
  }
  const net::ConnectionId 队长 = 队伍表().取队长客户(队伍索引);
  服务_Send(队长, 十六进制到字节集(k副本界面帧));
  服务_Send(队长, 十六进制到字节集(k副本列表帧));
}

namespace {

// The rules a team meets to take a dungeon: three present, every member in the level
// band and none marked for today. Told to the team when one fails.
bool 队伍可入(net::ConnectionId 连接, const 副本定义& 副本) {
  std::int32_t 队伍索引 = 0;
  队伍记录 全队;
  队伍表().取队伍(连接, 队伍索引, 全队, true);
  队伍记录 在场;
  队伍表().取队伍(连接, 队伍索引, 在场, false);
  if (队伍索引 == 0 || !人数足够(队伍索引, 在场)) return false;

  std::vector<角色文档> 文档;
  for (const 队员记录& 员 : 全队.队员) 文档.push_back(取角色(员.角色ID));
  for (const 角色文档& 员 : 文档) {
    const std::int32_t 等级 = 员.integer("等级");
    if (等级 < 副本.最低等级 || 等级 > 副本.最高等级) {
      提示队伍(全队, "队伍中#Y" + 员.text("名字") + std::string(副本.等级不符));
      return false;
    }
  }
  for (const 角色文档& 员 : 文档) {
    if (员.integer("副本") == 1) {
      提示队伍(全队, "队伍中#Y" + 员.text("名字") + "#n已经完成副本任务，无法挑战#Y" + std::string(副本.名字) + "副本");
      return false;
    }
  }
  return true;
}

}  // namespace

void 副本_选择副本(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("副本_选择副本");
  const std::string 名字 = 读取.读文本();
  std::int32_t 队伍索引 = 0;
  队伍记录 全队;
  队伍表().取队伍(连接, 队伍索引, 全队, true);
  const 副本定义* 副本 = 查副本(名字);
  // Only the leader is shown the panel, and the vote counts him as agreeing.
  if (队伍索引 == 0 || 副本 == nullptr || 队伍表().取队长客户(队伍索引) != 连接) return;
  // The panel's rule again: a client can send the choice without having been shown it.
  if (!队伍可入(连接, *副本)) return;
  开启投票(连接, 全队, 名字, 名字, 名字 + "副本投票");
}

void 副本投票进场(net::ConnectionId 连接, std::string_view 副本名) {
  TRACE_ROUTINE("副本投票进场");
  const 副本定义* 副本 = 查副本(副本名);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // The leader goes in first: not out of a fight (the vote may end while it fights).
  if (副本 == nullptr || 角色ID == 0 || 战斗中(连接)) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("副本") == 1) return 文本提示(连接, "封包？？");
  // The team may have changed while it voted.
  if (!队伍可入(连接, *副本)) return;
  std::int32_t 队伍索引 = 0;
  队伍记录 全队;
  队伍表().取队伍(连接, 队伍索引, 全队, true);

  任务类 任务;
  任务.打开(角色ID);
  发送缓冲 批;
  // No task, no entry: a record the cache did not take leaves the leader where it was.
  if (!存入任务(任务, 副本任务(*副本), 批)) return;
  // Stored before the move, which writes the new position into the document.
  文档.set_int("副本", 1);
  置角色(文档);
  群发_队伍(全队, 批);

  const std::int32_t 旧地图 = 客户表().取坐标(连接).地图;
  坐标记录 目标;
  客户表().置坐标(连接, 副本->入口, 目标, false);
  加载地图玩家源(连接, 旧地图, 副本->入口);
  批.追加(十六进制到字节集(k投票结束帧));
  群发_队伍(全队, 批);
}

void 副本按钮离开(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("副本按钮离开");
  坐标记录 坐标;
  状态记录 状态;
  客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (战斗中(连接) || std::find(std::begin(k副本地图), std::end(k副本地图), 坐标.地图) == std::end(k副本地图)) {
    return;
  }
  if (状态.在队伍 != 0 && 状态.是队长 == 0) {
    std::int32_t 队伍索引 = 0;
    队伍记录 全队;
    队伍表().取队伍(连接, 队伍索引, 全队, true);
    const auto 自己 = std::find_if(全队.队员.begin(), 全队.队员.end(),
                                 [&](const 队员记录& 员) { return 员.连接 == 连接; });
    if (自己 == 全队.队员.end() || 自己->暂离 == 0) return 文本提示(连接, "你不是队长或未暂离，无法传送回城");
  }
  if (换图过快(连接)) return;
  坐标记录 目标;
  客户表().置坐标(连接, k离开副本坐标, 目标, false);
  加载地图玩家源(连接, 坐标.地图, k离开副本坐标);
}
