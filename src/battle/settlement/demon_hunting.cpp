#include "battle/settlement/demon_hunting.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "battle/settlement/paid_members.h"
#include "character/cultivation.h"
#include "character/daily_reward.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/demon_hunt_rounds.h"
#include "quests/task_line.h"
#include "quests/ten_arrays.h"
#include "social/teams/team_table.h"
#include "world/dialog_packets.h"

namespace {

struct 刷道行 {
  std::string_view 类型;
  刷道信息 信息;
};

constexpr std::array<刷道行, 6> k刷道给者{{
    {"降妖", {"天墉城(22,136)", "通灵道人", 16296, "【刷道】一阶降妖", 1}},
    {"伏魔", {"轩辕庙(62,44)", "陆压真人", 16468, "【刷道】一阶伏魔", 2}},
    {"飞仙", {"无名小镇(88,74)", "清微真人", 15828, "【刷道】一阶飞仙", 3}},
    {"二阶降妖", {"天墉城(22,136)", "通灵道人", 16296, "【刷道】二阶降妖", 2}},
    {"二阶伏魔", {"轩辕庙(62,44)", "陆压真人", 16468, "【刷道】二阶伏魔", 3}},
    {"二阶飞仙", {"无名小镇(88,74)", "清微真人", 15828, "【刷道】二阶飞仙", 4}},
}};

constexpr std::string_view k刷道来源 = "刷道";
// The round whose win may set the run's best time.
constexpr std::int32_t k计时轮 = 10;

// The task every member is given: the leader's, pointed back at the giver. The window's
// report option is the giver's own (never the automatic one), so a member who walks back
// reports by hand.
任务记录 回报任务(任务记录 记录, std::string_view 类型, const 刷道信息& 给者, std::int32_t 轮) {
  const std::string 位置 = std::string(给者.NPC名) + "|" + std::string(给者.地点);
  记录.set_text("名字", 类型);
  记录.set_text("介绍", "任务完成：回去找#P " + 位置 +
                          "|M=禀报情况|$0#P。领取任务15分钟后未完成将会失败，当前剩余#R15分钟#n。本任务队员离队、暂离、"
                          "换线、下线或转移队长时会消失，任务轮次不会清除。");
  记录.set_text("窗口", "将情况报告给#P" + 位置 + "|M=" + std::string(取刷道信息(类型)->按钮) + "|$0#P");
  记录.set_text("奖励", k刷道奖励文本);
  记录.set_int("min", 轮);
  记录.set_int("任务时间", 取时间戳());
  记录.remove("按钮");
  记录.set_int("对话", 给者.NPC);
  return 记录;
}

void 刷道付酬(const 队员记录& 员, std::string_view 类型, std::int32_t 轮, std::int32_t 怪物数, std::int32_t 倍数) {
  获得道法(员.连接, 封顶相加(0, 看角色(员.角色ID)->integer("等级") * 3.0));
  // The grant may have spent a 紫气鸿蒙 point: the rest works on the document it left.
  角色文档 文档 = 取角色(员.角色ID);
  if (文档.integer("ID") != 员.角色ID) return;
  if (轮 == k计时轮) {
    const std::string 键 = std::string(类型) + "效率";
    const std::int32_t 用时 = 封顶相加(取时间戳(), -static_cast<double>(文档.integer("初始效率")));
    if (const std::int32_t 最好 = 文档.integer(键); 最好 == 0 || 用时 < 最好) 文档.set_int(键, 用时);
  }
  文档.set_int("刷道活跃度", 封顶相加(文档.integer("刷道活跃度"), 1));
  文档.set_int("刷道积分", 封顶相加(文档.integer("刷道积分"), 2));
  置角色(文档);
  读给日常奖励(员.连接, *core::取数据表("日常怪物奖励"), k刷道来源, 倍数, true);
  获得精气点(员.连接, 怪物数);
}

void 刷道结算(net::ConnectionId 连接, std::string_view 类型, std::span<const std::int32_t> 胜方ID, bool 自动) {
  const 状态记录 状态 = 客户表().取状态(连接);
  // A line-up that recorded no count pays as one monster.
  const std::int32_t 怪物数 = std::max(客户表().取怪物数量(连接), 1);
  if (状态.在队伍 == 0) {
    文本提示(连接, "未组队");
    return;
  }
  std::int32_t 队伍索引 = 0;
  const std::vector<队员记录> 队员 = 领奖队员(连接, 胜方ID, 队伍索引);
  const net::ConnectionId 队长 = 队伍表().取队长客户(队伍索引);
  if (连接 != 队长) {
    if (队伍表().是否暂离(队伍索引, 客户表().取ID(连接)) != 0) 文本提示(连接, "组队暂离做什么任务！");
    return;
  }
  const std::optional<刷道信息> 给者 = 自动 ? 取刷道信息1(类型) : 取刷道信息(类型);
  if (!给者) return;
  任务类 队长任务;
  队长任务.打开(客户表().取ID(队长));
  const 任务记录 原任务 = 队长任务.取任务(类型);
  const std::int32_t 轮 = 原任务.integer("min");
  const 任务记录 记录 = 回报任务(原任务, 类型, *给者, 轮);

  for (const 队员记录& 员 : 队员) {
    任务类 任务;
    任务.打开(员.角色ID);
    发送缓冲 缓冲;
    存入任务(任务, 记录, 缓冲);
    if (员.队长 != 0 && !自动) 取自动寻路(缓冲, 记录.text("窗口"), 类型);
    服务_Send_快速(员.连接, 缓冲);
    // The next fight starts at once, before the others' tasks and the pay.
    if (员.队长 != 0 && 自动) 战斗进入_刷道1(连接, 给者->NPC);
  }
  for (const 队员记录& 员 : 队员) 刷道付酬(员, 类型, 轮, 怪物数, 怪物数 * 给者->系数);
}

}  // namespace

std::optional<刷道信息> 取刷道信息(std::string_view 类型) {
  const auto 行 = std::find_if(k刷道给者.begin(), k刷道给者.end(), [&](const 刷道行& r) { return r.类型 == 类型; });
  if (行 == k刷道给者.end()) return std::nullopt;
  return 行->信息;
}

std::optional<刷道信息> 取刷道信息1(std::string_view 类型) {
  std::optional<刷道信息> 信息 = 取刷道信息(类型);
  if (信息 && 类型 == "二阶飞仙") 信息->按钮 = "自动刷道";
  return 信息;
}

void 刷道任务_更新刷道(net::ConnectionId 连接, std::string_view 类型, std::int32_t,
               std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("刷道任务_更新刷道");
  刷道结算(连接, 类型, 胜方ID, false);
}

void 刷道任务_更新刷道1(net::ConnectionId 连接, std::string_view 类型, std::int32_t,
                std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("刷道任务_更新刷道1");
  刷道结算(连接, 类型, 胜方ID, true);
}
