#include "quests/ten_arrays.h"

#include <algorithm>
#include <array>
#include <string>

#include "battle/pve_entry.h"
#include "character/daily_reward.h"
#include "character/document.h"
#include "character/misc_tip.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/dialog_packets.h"

namespace {

constexpr std::string_view k十绝阵任务 = "十绝阵";
constexpr std::int32_t k十绝阵每日 = 30;
constexpr std::int32_t k精气等级 = 115;
constexpr std::int32_t k每日精气 = 1000;
constexpr std::int32_t k每轮精气 = 10;

constexpr std::array<十绝阵主, 10> k十绝阵主{{
    {16474, "风吼阵主", "西昆仑(30,8)", "十绝阵风吼阵主"},
    {16473, "金光阵主", "西昆仑(8,26)", "十绝阵金光阵主"},
    {16431, "落魄阵主", "七宝林(30,7)", "十绝阵落魄阵主"},
    {16464, "化血阵主", "七宝林(54,23)", "十绝阵化血阵主"},
    {16478, "寒冰阵主", "八德池(50,25)", "十绝阵寒冰阵主"},
    {16477, "红水阵主", "八德池(14,43)", "十绝阵红水阵主"},
    {14890, "烈焰阵主", "大罗宫(46,22)", "十绝阵烈焰阵主"},
    {14889, "地烈阵主", "大罗宫(15,38)", "十绝阵地烈阵主"},
    {16156, "天阙阵主", "碧游宫(43,25)", "十绝阵天阙阵主"},
    {16157, "红砂阵主", "碧游宫(10,42)", "十绝阵红砂阵主"},
}};

const 十绝阵主* 查十绝阵主(std::int32_t NPC) {
  for (const 十绝阵主& 主 : k十绝阵主) {
    if (主.NPC == NPC) return &主;
  }
  return nullptr;
}

void 十绝阵告知队伍(const 队伍记录& 队伍, std::string_view 文本) {
  发送缓冲 批;
  取文本提示(批, 文本);
  群发_队伍(队伍, 批);
}

// "#Y名字#n" of every present member whose day's count passes the test, joined by "、".
template <class 条件>
std::string 十绝阵名单(const 队伍记录& 队伍, 条件&& 超出) {
  std::string 名单;
  for (const 队员记录& 员 : 队伍.队员) {
    const 角色文档 文档 = 取角色(员.角色ID);
    if (!超出(文档.integer("十绝阵"))) continue;
    if (!名单.empty()) 名单 += "、";
    名单 += "#Y" + 文档.text("名字") + "#n";
  }
  return 名单;
}

void 撤下十绝阵(const 队伍记录& 队伍) {
  for (const 队员记录& 员 : 队伍.队员) {
    任务类 任务;
    任务.打开(员.角色ID);
    删除任务(员.连接, 任务, k十绝阵任务);
  }
}

// The member's record (its other keys kept) set to the round at the lord.
void 写十绝阵记录(任务记录& 记录, const 十绝阵主& 主, std::int32_t 轮) {
  记录.set_text("名字", k十绝阵任务);
  记录.set_text("介绍", "拜访#B" + std::string(主.名字) + "#n进行修行");
  记录.set_text("窗口", "请求#P" + std::string(主.名字) + "|" + std::string(主.坐标) + "|M=请高人指点|$0#P指点");
  记录.set_text("奖励", "#I经验|人物经验宠物经验#I#I道行|道行#I#I潜能|潜能#I#I武学|武学#I#I金钱|金钱#I");
  记录.set_int("min", 轮);
  记录.set_int("max", k十绝阵每日);
  记录.set_int("对话", 主.NPC);
  记录.set_text("按钮", "【十绝阵】挑战十绝阵" + std::string(主.名字));
}

// Every present member counts the won round and is paid it, with the count before it. A
// member whose thirty are done fought along without a round of its own: it is not paid
// a thirty-first.
void 十绝阵结算(const 队伍记录& 队伍) {
  for (const 队员记录& 员 : 队伍.队员) {
    角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    const std::int32_t 旧 = 文档.integer("十绝阵");
    if (旧 >= k十绝阵每日) continue;
    文档.set_int("十绝阵", 封顶相加(旧, 1));
    文档.set_int("十绝阵活跃度", 封顶相加(文档.integer("十绝阵活跃度"), 1));
    置角色(文档);
    读给日常奖励(员.连接, *core::取数据表("日常怪物奖励"), "修行", 旧);
    获得精气点(员.连接, k每轮精气);
  }
}

}  // namespace

const 十绝阵主& 取十绝阵信息(std::int32_t 当前NPC) {
  for (std::size_t i = 0; i + 1 < k十绝阵主.size(); ++i) {
    if (k十绝阵主[i].NPC == 当前NPC) return k十绝阵主[i + 1];
  }
  return k十绝阵主.front();
}

void 增加_十绝阵任务(net::ConnectionId 连接, std::int32_t 新, std::int32_t 结算,
                 std::span<const std::int32_t> 参战ID) {
  TRACE_ROUTINE("增加_十绝阵任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (客户表().取状态(连接).在队伍 == 0) return 文本提示(连接, "#G【提示】#n请先组队，再来领取修行任务");
  std::int32_t 索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 索引, 队伍, false);
  const net::ConnectionId 队长 = 队伍表().取队长客户(索引);
  if (连接 != 队长) {
    if (队伍表().是否暂离(索引, 角色ID) == 1) 文本提示(连接, "组队暂离还做什么任务");
    return;
  }
  // A won round is counted and paid before the next is given: the next title then names
  // the round after it, and the thirtieth win ends the task at once (given first, the
  // thirtieth win still handed out a round, which stayed on the line).
  if (结算 != 0) {
    std::erase_if(队伍.队员, [&](const 队员记录& 员) { return std::ranges::find(参战ID, 员.角色ID) == 参战ID.end(); });
    十绝阵结算(队伍);
  }

  if (const std::string 名单 = 十绝阵名单(队伍, [](std::int32_t 次数) { return 次数 + 1 > k十绝阵每日; });
      !名单.empty()) {
    十绝阵告知队伍(队伍, "队伍中" + 名单 + "挑战总次数已经到达上限，无法领取任务");
    撤下十绝阵(队伍);
  } else {
    const 十绝阵主* 主 = &取十绝阵信息(0);
    if (新 == 0) {
      任务类 队长任务;
      队长任务.打开(角色ID);
      主 = &取十绝阵信息(队长任务.取任务(k十绝阵任务).integer("对话"));
    }
    // Each member's title names the round it plays: its rounds won today, plus one (a
    // round taken from the leader's line started again at 1 after the 29th, so the day's
    // thirtieth read "1/30").
    for (const 队员记录& 员 : 队伍.队员) {
      const std::int32_t 轮 = 取角色(员.角色ID).integer("十绝阵") + 1;
      任务类 任务;
      任务.打开(员.角色ID);
      任务记录 记录 = 任务.取任务(k十绝阵任务);
      写十绝阵记录(记录, *主, 轮);
      给任务(员.连接, 任务, 记录);
      if (员.连接 == 队长) {
        发送缓冲 寻路;
        取自动寻路(寻路, 记录.text("窗口"), k十绝阵任务);
        服务_Send_快速(连接, 寻路);
      }
    }
  }
}

void 任务进入战斗(net::ConnectionId 连接, std::int32_t NPC, std::string_view 任务名) {
  TRACE_ROUTINE("任务进入战斗");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (客户表().取状态(连接).在队伍 == 0) return 组合提示(连接, "请组队后在来挑战");
  if (任务名 != k十绝阵任务) return;
  std::int32_t 索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 索引, 队伍, false);
  if (const std::string 名单 = 十绝阵名单(队伍, [](std::int32_t 次数) { return 次数 > k十绝阵每日; });
      !名单.empty()) {
    return 十绝阵告知队伍(队伍, "队伍中" + 名单 + "想浑水摸鱼");
  }
  任务类 任务;
  任务.打开(角色ID);
  const 十绝阵主* 主 = 查十绝阵主(NPC);
  if (主 == nullptr || 任务.取任务(k十绝阵任务).integer("对话") != NPC) {
    return 文本提示(连接, "等老子抢完这个再来抢你!");
  }
  进入战斗PVE(连接, 主->战斗类型, NPC, 0);
}

void 获得精气点(net::ConnectionId 连接, std::int32_t 数额) {
  TRACE_ROUTINE("获得精气点");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return;
  if (文档.integer("等级") < k精气等级 || 文档.integer("今日内丹精气点") >= k每日精气) return;
  const std::int32_t 总数 = 封顶相加(文档.integer("现有内丹精气点"), 数额);
  文档.set_int("今日内丹精气点", 封顶相加(文档.integer("今日内丹精气点"), 数额));
  文档.set_int("现有内丹精气点", 总数);
  置角色(文档);
  const std::string 文本 = "获得内丹精气点#R" + std::to_string(数额) + "#n，总存储精气点#R" + std::to_string(总数) +
                         "#n每日获得精气上限#R1000点";
  杂项提示(连接, 文本);
  文本提示(连接, 文本);
}
