#include "quests/team_rounds.h"

#include <array>
#include <string>
#include <vector>

#include "battle/monsters/registry.h"
#include "battle/pve_entry.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/position.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/dialog_packets.h"
#include "world/map_cache.h"

namespace {

constexpr std::string_view k抓鬼 = "地府抓鬼";
constexpr std::string_view k除暴 = "为民除暴";
constexpr std::string_view k修行 = "修行";
constexpr std::string_view k抓鬼战斗 = "【抓鬼】为民除害";
constexpr std::string_view k除暴战斗 = "【除暴】为民除害";
constexpr std::int32_t k除暴上限 = 10;
constexpr std::int32_t k修行上限 = 30;
constexpr std::string_view k怪物众多 = "#Y当前怪物众多，等待一会再领取任务吧,#R如果频繁点击领取会被强制下线的哦";
constexpr std::string_view k暂离 = "修复了老铁~!";
constexpr std::string_view k日常奖励文本 =
    "#I经验|人物经验宠物经验#I#I道行|道行#I#I潜能|潜能#I#I武学|武学#I#I金钱|金钱#I";

constexpr std::int32_t k柳如尘 = 15973;
constexpr std::int32_t k柳如尘头像 = 6042;

constexpr std::array<修行神仙, 5> k修行神仙{{
    {15834, "雷神", "五龙山", "五龙山(51,18)", "【修行】1"},
    {15849, "花神", "终南山", "终南山(6,26)", "【修行】2"},
    {14940, "龙神", "凤凰山", "凤凰山(20,17)", "【修行】3"},
    {14804, "炎神", "乾元山", "乾元山(13,16)", "【修行】4"},
    {14891, "山神", "骷髅山", "骷髅山(37,9)", "【修行】5"},
}};

// The members of the connection's team who are present, in team order; empty in no team.
队伍记录 轮次在场队员(net::ConnectionId 连接) {
  std::int32_t 索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 索引, 队伍, false);
  return 队伍;
}

void 轮次告知队伍(const 队伍记录& 队伍, std::string_view 文本) {
  发送缓冲 批;
  取文本提示(批, 文本);
  群发_队伍(队伍, 批);
}

void 轮次加名(std::string& 名单, std::string_view 名字) {
  if (!名单.empty()) 名单 += "、";
  名单 += 名字;
}

// The leader's walk hint to the target of the task he holds under that name.
void 队长寻路(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 名字) {
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.是否存在(名字)) return;
  发送缓冲 批;
  取自动寻路(批, 任务.取任务(名字).text("窗口"), 名字);
  服务_Send_快速(连接, 批);
}

// Stores the record in the member's list and sends the member its line.
void 交给队员(net::ConnectionId 连接, std::int32_t 角色ID, const 任务记录& 记录) {
  任务类 任务;
  任务.打开(角色ID);
  给任务(连接, 任务, 记录);
}

任务记录 抓鬼记录(std::int32_t 怪物ID, std::string_view 鬼名, std::string_view 坐标) {
  const std::string 地图 = 文本_取左边(坐标, "(");
  任务记录 记录;
  记录.set_text("名字", k抓鬼);
  记录.set_text("介绍", "前往#R" + 地图 + "#n附近度化#Y#P" + std::string(鬼名) + "|" + std::string(坐标) +
                            "|M=就是来抓你的|$0#P#n等人。领取任务15分钟后未完成将会失败#n。（领取任务15分钟后会消失，"
                            "任务轮次不会清除）");
  记录.set_text("窗口", "度化#P" + std::string(鬼名) + "|" + std::string(坐标) + "|M=【抓鬼】为民除害|$0#P");
  记录.set_text("奖励", "#I鬼气|鬼气#I#I物品|凝神草#I#I物品|冥海霞光#I#I物品|灵海残卷#I");
  记录.set_int("min", 1);
  记录.set_int("max", 1);
  记录.set_int("对话", 怪物ID);
  记录.set_text("按钮", k抓鬼战斗);
  记录.set_int("任务时间", 取时间戳());
  return 记录;
}

// 轮 is the round the 介绍 names, 本轮 the member's own round (the title).
任务记录 除暴记录(std::int32_t 怪物ID, std::string_view 名字, std::string_view 坐标, std::int32_t 轮,
                  std::int32_t 本轮, bool 单人) {
  const std::string 地图 = 文本_取左边(坐标, "(");
  const std::string_view 尾 =
      单人 ? "|M=就是来抓你的|$0#P#n等人。领取任务15分钟后未完成将会失败，当前剩余#R15分钟#n。（本任务队员离队、暂离、"
             "换线、下线或转移队长时会消失，任务轮次不会清除，每天只可获得10次奖励）"
           : "|M=就是来抓你的|$0#P#n等人。领取任务15分钟后未完成将会失败#n。（领取任务15分钟后会消失，任务轮次不会清除，"
             "每天只可获得10次奖励）";
  任务记录 记录;
  记录.set_text("名字", k除暴);
  记录.set_text("介绍", "当前第" + std::to_string(轮) + "轮任务：前往#R" + 地图 + "#n附近捉拿#Y#P" +
                            std::string(名字) + "|" + std::string(坐标) + std::string(尾));
  记录.set_text("窗口", "捉拿#P" + std::string(名字) + "|" + std::string(坐标) + "|M=【除暴】为民除害|$0#P");
  记录.set_text("奖励", k日常奖励文本);
  记录.set_int("min", 本轮);
  记录.set_int("max", k除暴上限);
  记录.set_int("对话", 怪物ID);
  记录.set_text("按钮", k除暴战斗);
  记录.set_int("任务时间", 取时间戳());
  return 记录;
}

// The god's link names his mountain and point: no map holds every god, and a link
// without a place sent its option wherever the player stood, where no god answers it.
任务记录 修行记录(const 修行神仙& 神, std::int32_t 本轮) {
  任务记录 记录;
  记录.set_text("名字", k修行);
  记录.set_text("介绍", "拜访#B" + std::string(神.名字) + "#n进行修行");
  记录.set_text("窗口",
                "请求#P" + std::string(神.名字) + "|" + std::string(神.坐标) + "|M=【修行】仙人指教|$0#P指点");
  记录.set_text("奖励", k日常奖励文本);
  记录.set_int("min", 本轮);
  记录.set_int("max", k修行上限);
  记录.set_int("对话", 神.NPC);
  记录.set_text("按钮", "【修行】仙人指教");
  return 记录;
}

void 置队伍除暴任务(std::int32_t 队长ID, net::ConnectionId 队长, const 队伍记录& 队伍, std::int32_t 轮,
                 const 角色文档& 队长文档) {
  if (轮 > k除暴上限) return;
  std::int32_t 怪物ID = 0;
  std::string 名字, 坐标;
  if (!怪物注册表().增加除暴怪物(怪物ID, 名字, 坐标, 队长文档)) return 文本提示(队长, k怪物众多);
  // Each member's title names the round it plays: the rounds won today, plus one. Only
  // the won fight counts (a count of 1 written at the giving made the first round count
  // twice, and a team's day end after nine).
  for (const 队员记录& 员 : 队伍.队员) {
    const 角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    const std::int32_t 次数 = 文档.integer("除暴任务");
    if (次数 >= k除暴上限) continue;
    交给队员(员.连接, 员.角色ID, 除暴记录(怪物ID, 名字, 坐标, 轮, 次数 + 1, false));
  }
  队长寻路(队长, 队长ID, k除暴);
}

void 置单人除暴任务(net::ConnectionId 连接, std::int32_t 角色ID) {
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 轮 = 文档.integer("除暴任务") + 1;
  if (轮 > k除暴上限) return;
  std::int32_t 怪物ID = 0;
  std::string 名字, 坐标;
  if (!怪物注册表().增加除暴怪物(怪物ID, 名字, 坐标, 文档)) return 文本提示(连接, k怪物众多);
  const 任务记录 记录 = 除暴记录(怪物ID, 名字, 坐标, 轮, 轮, true);
  任务类 任务;
  任务.打开(角色ID);
  发送缓冲 批;
  存入任务(任务, 记录, 批);
  取自动寻路(批, 记录.text("窗口"), k除暴);
  服务_Send_快速(连接, 批);
}

void 置队伍修行任务(std::int32_t 队长ID, net::ConnectionId 队长, const 队伍记录& 队伍) {
  任务类 队长任务;
  队长任务.打开(队长ID);
  const 修行神仙& 神 = 取修行信息(队长任务.取任务(k修行).integer("对话"));
  // As the bandit's: the title names the round the member plays, which only its won
  // fight counts.
  for (const 队员记录& 员 : 队伍.队员) {
    const 角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    const std::int32_t 次数 = 文档.integer("修行任务");
    if (次数 >= k修行上限) continue;
    交给队员(员.连接, 员.角色ID, 修行记录(神, 次数 + 1));
  }
  队长寻路(队长, 队长ID, k修行);
}

// The ghost and bandit fights: a member away from his team is turned back; the task the
// player holds must be bound to the clicked monster.
void 进入任务怪战斗(net::ConnectionId 连接, std::int32_t 怪物ID, std::string_view 任务名, std::string_view 类型,
                 std::string_view 不对) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  std::int32_t 队伍索引 = 0;
  if (索引表().取队伍索引(连接, 队伍索引) && 队伍索引 != 0 && 队伍表().是否暂离(队伍索引, 角色ID) == 1) {
    return 文本提示(连接, k暂离);
  }
  任务类 任务;
  任务.打开(角色ID);
  const std::int32_t 目标 = 任务.取任务(任务名).integer("对话");
  if (目标 != 0 && 目标 == 怪物ID) {
    进入战斗PVE(连接, 类型, 怪物ID, 0);
    return;
  }
  文本提示(连接, 不对);
}

}  // namespace

const 修行神仙& 取修行信息(std::int32_t 当前NPC) {
  for (std::size_t i = 0; i + 1 < k修行神仙.size(); ++i) {
    if (k修行神仙[i].NPC == 当前NPC) return k修行神仙[i + 1];
  }
  return k修行神仙.front();
}

std::optional<修行神仙> 查修行神仙(std::int32_t NPC) {
  for (const 修行神仙& 神 : k修行神仙) {
    if (神.NPC == NPC) return 神;
  }
  return std::nullopt;
}

void 置队伍抓鬼任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("置队伍抓鬼任务");
  const 状态记录 状态 = 客户表().取状态(连接);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (状态.在队伍 == 0 || 状态.是队长 == 0 || 角色ID == 0) {
    return 文本提示(连接, "你还未组队或者你不是队长，无法领取抓鬼任务");
  }
  const 角色文档 队长文档 = 取角色(角色ID);
  std::int32_t 怪物ID = 0;
  std::string 名字, 坐标;
  if (!怪物注册表().增加抓鬼怪物(怪物ID, 名字, 坐标, 队长文档)) return 文本提示(连接, k怪物众多);
  const 任务记录 记录 = 抓鬼记录(怪物ID, 名字, 坐标);
  for (const 队员记录& 员 : 轮次在场队员(连接).队员) 交给队员(员.连接, 员.角色ID, 记录);
  队长寻路(连接, 角色ID, k抓鬼);
}

void 战斗进入_抓鬼任务(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗进入_抓鬼任务");
  进入任务怪战斗(连接, 怪物ID, k抓鬼, k抓鬼战斗, "等老子吃完这个再来吃你!");
}

void 添加_除暴任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("添加_除暴任务");
  const 状态记录 状态 = 客户表().取状态(连接);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (状态.在队伍 != 0) {
    if (状态.是队长 == 0) return;
    const 队伍记录 队伍 = 轮次在场队员(连接);
    std::int32_t 队长ID = 0;
    net::ConnectionId 队长 = 0;
    角色文档 队长文档;
    std::int32_t 轮 = 0;
    std::string 名单;
    for (const 队员记录& 员 : 队伍.队员) {
      const 角色文档 文档 = 取角色(员.角色ID);
      if (员.队长 == 1) {
        队长ID = 员.角色ID;
        队长 = 员.连接;
        队长文档 = 文档;
        轮 = 文档.integer("除暴任务") + 1;
      }
      if (文档.integer("除暴任务") >= k除暴上限) {
        轮次加名(名单, 文档.text("名字"));
        任务类 任务;
        任务.打开(员.角色ID);
        删除任务(员.连接, 任务, k除暴);
      }
    }
    if (!名单.empty()) 轮次告知队伍(队伍, "#Y" + 名单 + "今天已经完成除暴任务了!");
    if (队长ID == 0) return;
    置队伍除暴任务(队长ID, 队长, 队伍, 轮, 队长文档);
    return;
  }
  if (取角色(角色ID).integer("除暴任务") < k除暴上限) return 置单人除暴任务(连接, 角色ID);
  文本提示(连接, "#Y你今天已经完成除暴任务了!");
  任务类 任务;
  任务.打开(角色ID);
  删除任务(连接, 任务, k除暴);
}

void 战斗进入_除暴任务(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗进入_除暴任务");
  进入任务怪战斗(连接, 怪物ID, k除暴, k除暴战斗, "等老子抢完这个再来抢你!");
}

void 添加_修行任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("添加_修行任务");
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (角色ID == 0) return;
  const 队伍记录 队伍 = 轮次在场队员(连接);
  if (状态.在队伍 == 0 || 队伍.队员.empty()) {
    return 组合npc对话框(连接, k柳如尘, "柳如尘", k柳如尘头像, "#R需要1人组队才可进行修行。[离开]");
  }
  if (状态.是队长 == 0) {
    return 组合npc对话框(连接, k柳如尘, "柳如尘", k柳如尘头像, "#R你不是队长，无法领取任务。[离开]");
  }
  std::string 名单;
  for (const 队员记录& 员 : 队伍.队员) {
    const 角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("修行任务") < k修行上限) continue;
    轮次加名(名单, 文档.text("名字"));
    任务类 任务;
    任务.打开(员.角色ID);
    删除任务(员.连接, 任务, k修行);
  }
  if (!名单.empty()) 轮次告知队伍(队伍, "#Y " + 名单 + "今天已经完成修行任务了!");
  置队伍修行任务(角色ID, 连接, 队伍);
}

void 战斗进入_修行历练(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("战斗进入_修行历练");
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (角色ID == 0) return;
  if (状态.是队长 == 0) return 文本提示(连接, "#Y您不是队长，无法挑战修行任务");
  if (轮次在场队员(连接).队员.empty()) return 文本提示(连接, "#Y修行历练队伍人数需要大于1人才可历练!");
  任务类 任务;
  任务.打开(角色ID);
  const std::int32_t 目标 = 任务.取任务(k修行).integer("对话");
  // Only the god the team's task names, standing on the leader's map, can be fought.
  const std::optional<修行神仙> 神 = 查修行神仙(NPC);
  if (!神 || 目标 != NPC) return;
  坐标记录 NPC坐标;
  if (!地图缓存().取NPC坐标(坐标.地图, 目标, NPC坐标)) return;
  进入战斗PVE(连接, 神->战斗类型, 0, 0);
}
