#include "battle/settlement/heaven_tower.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/lineups/own_side.h"
#include "battle/lineups/tower_lineup.h"
#include "battle/pve_entry.h"
#include "character/daily_reward.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/activities/heaven_tower.h"
#include "quests/star_lords.h"
#include "quests/tower_tasks.h"
#include "social/chat/chat_packet.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::string_view k通天塔任务 = "通天塔";
constexpr std::string_view k战斗类型 = "通天塔";
constexpr std::int32_t k塔顶 = 200;
// Defeats above the target floor a climb survives.
constexpr std::int32_t k失败机会 = 3;
// A climb that ends this many floors above its target is announced.
constexpr std::int32_t k额外层数 = 20;
constexpr std::int32_t k通天塔频道 = 6;

constexpr std::int32_t k未挑战 = 1;
constexpr std::int32_t k已挑战 = 2;

// The reward source of the task's kind; empty for a kind that pays nothing.
std::string_view 通天塔奖励来源(std::string_view 类型) {
  if (类型 == "tao") return "通天塔道行";
  if (类型 == "exp") return "通天塔经验";
  return {};
}

void 置角色整数(std::int32_t 角色ID, std::initializer_list<std::pair<std::string_view, std::int32_t>> 值) {
  角色文档 文档 = 取角色(角色ID);
  for (const auto& [键, 数] : 值) 文档.set_int(键, 数);
  置角色(文档);
}

// After the third defeat above the target: the day's climb is done, announced when it
// went far past the target.
void 结束通天塔(net::ConnectionId 连接, std::int32_t 角色ID, 任务类& 任务, std::int32_t 层, std::int32_t 目标) {
  角色文档 文档 = 通天塔_结束(连接, 角色ID, 任务);
  文档.set_int("通天塔活跃度", 1);
  if (层 - 目标 > k额外层数) {
    系统_喊话(k通天塔频道, "听闻#Y" + 文档.text("名字") + "#n在通天塔中大展雄风,成功额外挑战了#R" +
                             std::to_string(层 - 目标) + "层#n的星君,真是实力超群啊!");
    文档.set_int("通天兑换", 1);
  }
  置角色(文档);
}

void 登顶通天塔(net::ConnectionId 连接, std::int32_t 角色ID, 任务类& 任务) {
  角色文档 文档 = 通天塔_结束(连接, 角色ID, 任务);
  文档.set_int("通天兑换", 2);
  置角色(文档);
  系统_喊话(k通天塔频道, "听闻#Y" + 文档.text("名字") + "#n在通天塔中大展雄风,成功登上塔顶,真是实力超群啊！");
}

void 通天塔胜利(net::ConnectionId 连接, std::int32_t 角色ID, 任务类& 任务, const 任务记录& 记录, 发送缓冲& 批) {
  const std::int32_t 层 = 记录.integer("min");
  const std::int32_t 目标 = 记录.integer("max");
  // The draw is taken whatever comes next, as the next floor would take it.
  std::string 星君;
  std::int32_t 星君NPC = 0;
  取随机星君(星君, 星君NPC);
  // A climb that never flew pays once.
  const std::int32_t 倍数 = std::max(取角色(角色ID).integer("通天塔飞跃层数"), 1);
  置角色整数(角色ID, {{"通天塔状态类型", k已挑战}, {"通天塔飞跃层数", 1}});
  if (层 >= 目标) {
    if (const std::string_view 来源 = 通天塔奖励来源(记录.text("类型")); !来源.empty()) {
      const core::TableSnapshot 奖励表 = core::取数据表("日常怪物奖励");
      for (std::int32_t i = 0; i < 倍数; ++i) 读给日常奖励(连接, *奖励表, 来源, 1);
    }
  }
  if (记录.integer("sun") >= k失败机会) {
    结束通天塔(连接, 角色ID, 任务, 层, 目标);
    return;
  }
  const std::int32_t 下层 = 层 + 1;
  if (下层 > k塔顶) {
    登顶通天塔(连接, 角色ID, 任务);
  } else if (下层 <= 目标) {
    // Below the target the climber goes straight on to the next floor and its drawn lord.
    if (通天塔_换层(连接, 任务, 记录, 下层, 星君, 星君NPC, 批)) 置角色整数(角色ID, {{"通天塔状态类型", k未挑战}});
  } else {
    // Above the target the climber asks for the next floor himself.
    // The tower state is sent again.
    if (const std::int32_t 状态 = 取角色(角色ID).integer("通天塔状态类型"); 状态 != 0) 通天塔_进塔(连接, 记录, 状态, true);
  }
}

void 通天塔失败(net::ConnectionId 连接, std::int32_t 角色ID, 任务类& 任务, 任务记录 记录, 发送缓冲& 批) {
  const std::int32_t 层 = 记录.integer("min");
  const std::int32_t 目标 = 记录.integer("max");
  if (层 <= 目标) {
    取文本提示(批, "挑战失败");
    return;
  }
  const std::int32_t 失败 = 记录.integer("sun");
  if (失败 >= k失败机会) {
    结束通天塔(连接, 角色ID, 任务, 层, 目标);
    return;
  }
  记录.set_int("sun", 失败 + 1);
  取文本提示(批, "你的挑战失败了!将无法继续挑战下层!本层还剩#R" + std::to_string(k失败机会 - 失败 - 1) +
                     "#n次挑战机会!");
  任务.置任务(记录);
  任务.保存();
}

}  // namespace

void 检测_通天塔战斗(net::ConnectionId 连接) {
  TRACE_ROUTINE("检测_通天塔战斗");
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (取角色(角色ID).integer("通天塔状态类型") == k已挑战) {
    文本提示(连接, "本层天君你#R已经挑战#n，无法再次挑战，请#R前往下一层");
    return;
  }
  if (队伍索引 == 0) 队伍.队员 = {队员记录{连接, 角色ID, 1, 0, 0}};
  // A member away from its team sends nobody into a fight: the list is those who follow
  // the leader, without it, and they would fight where they stand while it stands aside.
  if (std::ranges::none_of(队伍.队员, [&](const 队员记录& 员) { return 员.连接 == 连接; })) return;
  // The lords are fought in the tower: a climb goes on after its climber has left the
  // tower, and the lord's dialog, once offered, stays offered wherever he goes.
  const std::int32_t 地图 = 客户表().取坐标(连接).地图;
  if (地图 != k通天塔地图) return;
  留下同图队员(队伍, 地图);
  if (队伍.队员.empty() || 队伍在战斗(队伍)) return;

  std::vector<std::string> 星君;
  std::int32_t 层 = 0;
  for (std::size_t i = 0; i < 队伍.队员.size(); ++i) {
    任务类 任务;
    任务.打开(队伍.队员[i].角色ID);
    const 任务记录 记录 = 任务.取任务(k通天塔任务);
    if (i == 0) {
      层 = 记录.integer("min");
    } else if (记录.integer("min") != 层) {
      发送缓冲 批;
      取文本提示(批, "队伍中有任务不在本层");
      群发_队伍(队伍, 批);
      return;
    }
    if (记录.text("星君").empty()) return;
    星君.push_back(记录.text("星君"));
  }
  阵容列表 己方;
  std::int32_t 最高等级 = 0;
  std::int32_t 成员数 = 0;
  生成阵容_A(队伍.队员, 0, 己方, 最高等级, 成员数);
  阵容列表 敌方;
  生成阵容_塔(星君, 层, 最高等级, 敌方);
  if (己方.empty() || 敌方.empty()) return;
  开始队伍战斗(队伍, 己方, 敌方, k战斗类型, 0, 发送缓冲{});
}

void 更新_通天塔(net::ConnectionId 连接, std::int32_t 胜) {
  TRACE_ROUTINE("更新_通天塔");
  if (客户表().取状态(连接).在队伍 != 0) {
    文本提示(连接, "组队挑战不可获得任何奖励");
    return;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  const 任务记录 记录 = 任务.取任务(k通天塔任务);
  发送缓冲 批;
  if (胜 == 1) {
    通天塔胜利(连接, 角色ID, 任务, 记录, 批);
  } else {
    通天塔失败(连接, 角色ID, 任务, 记录, 批);
  }
  服务_Send_快速(连接, 批);
}
