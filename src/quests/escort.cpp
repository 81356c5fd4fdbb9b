#include "quests/escort.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "character/document.h"
#include "character/grants.h"
#include "character/task_store.h"
#include "core/clock.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/appearance_packets.h"

namespace {

constexpr std::string_view k押镖 = "押送镖银";
constexpr std::int32_t k开始小时 = 20;
constexpr std::int32_t k开始分钟 = 3;
constexpr std::int32_t k押金 = 100;
constexpr std::int32_t k每周次数 = 3;
constexpr std::int32_t k风月谷 = 7000;
constexpr std::int32_t k退还积分 = 200;
constexpr std::int32_t k押镖时装 = 51001;
constexpr std::string_view k次数已满 = "您本周已经完成#R3次#n押镖任务，无法再次完成提交押镖任务";

bool 押镖时段() {
  using namespace std::chrono;
  const core::local_datetime 现在 = core::local_datetime_of(core::clock::now());
  const hh_mm_ss 时分{现在 - floor<days>(现在)};
  return 时分.hours().count() == k开始小时 && 时分.minutes().count() >= k开始分钟;
}

任务记录 押镖记录() {
  任务记录 记录;
  记录.set_text("名字", k押镖);
  记录.set_text("介绍", "将护镖银送至#Y月老");
  记录.set_text("窗口", "护送至#P月老|风月谷(50,15)|M=护送镖银|$0#P");
  记录.set_text("奖励", "#I金元宝|金元宝#I");
  记录.set_int("对话", 16364);
  记录.set_text("按钮", "护送镖银");
  return 记录;
}

void 加名(std::string& 名单, std::string_view 名字) {
  名单 += 名单.empty() ? "#Y" : "#n、#Y";
  名单 += 名字;
}

void 告知队伍(const 队伍记录& 队伍, std::string_view 文本) {
  发送缓冲 批;
  取文本提示(批, 文本);
  群发_队伍(队伍, 批);
}

// The leader's look changes for everyone on its map.
void 更新外观(const 角色文档& 文档, net::ConnectionId 连接) {
  发送缓冲 批;
  取更新外观(批, 文档);
  群发_地图(客户表().取坐标(连接).地图, 批);
}

// One member's delivery, counted and paid only to a member who holds the escort: a
// member who joined after the taking paid no deposit and escorted nothing. Within the
// week's limit (the taking's own bound): one escort and one activity more, 200 积分, the
// task goes. Past it: the tip, and the task goes unless 保留任务 (a player alone keeps
// it). The leader's costume comes off either way.
void 交付(net::ConnectionId 连接, std::int32_t 角色ID, bool 队长, bool 保留任务) {
  任务类 任务;
  任务.打开(角色ID);
  const bool 押着 = 任务.是否存在(k押镖);
  if (!押着 && !队长) return;
  角色文档 文档 = 取角色(角色ID);
  const bool 未满 = 文档.integer("押镖任务") < k每周次数;
  if (押着 && 未满) {
    文档.set_int("押镖任务", 文档.integer("押镖任务") + 1);
    文档.set_int("镖行万里活跃度", 文档.integer("镖行万里活跃度") + 1);
  } else if (押着) {
    文本提示(连接, k次数已满);
  }
  if (队长) 文档.set_int("押镖时装", 0);
  置角色(文档);
  if (队长) 更新外观(文档, 连接);
  if (!押着 || (!未满 && 保留任务)) return;
  if (未满) 获得积分(连接, k退还积分, k押镖);
  删除任务(连接, 任务, k押镖);
}

}  // namespace

void 领取押镖任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("领取押镖任务");
  std::int32_t 索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 索引, 队伍, false);
  if (客户表().取状态(连接).在队伍 == 0 || 队伍.队员.empty()) {
    return 文本提示(连接, "押镖需要#R组队模式#n，请组队后再来吧");
  }
  if (!押镖时段()) return 告知队伍(队伍, "押镖活动#R还未开始#n或#R已经结束#n,请注意观察押镖活动时间哦");

  // A member who holds the escort already paid its deposit with it: asked again, the team
  // takes the line anew and only the others pay.
  std::vector<bool> 已押;
  std::string 次数不足, 积分不足;
  for (const 队员记录& 员 : 队伍.队员) {
    任务类 任务;
    任务.打开(员.角色ID);
    已押.push_back(任务.是否存在(k押镖));
    const 角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("押镖任务") >= k每周次数) 加名(次数不足, 文档.text("名字"));
    if (!已押.back() && 文档.integer("积分") < k押金) 加名(积分不足, 文档.text("名字"));
  }
  if (!次数不足.empty()) return 告知队伍(队伍, 次数不足 + "#R押镖次数#n不足，无法领取任务");
  if (!积分不足.empty()) return 告知队伍(队伍, 积分不足 + "#R积分不足#n，无法支付#R押镖押金");

  const 任务记录 记录 = 押镖记录();
  发送缓冲 批;
  快速_任务包(批, 记录);
  群发_队伍(队伍, 批);
  for (std::size_t i = 0; i < 队伍.队员.size(); ++i) {
    const 队员记录& 员 = 队伍.队员[i];
    任务类 任务;
    任务.打开(员.角色ID);
    任务.置任务(记录);
    任务.保存();
    角色文档 文档 = 取角色(员.角色ID);
    if (!已押[i]) 文档.set_int("积分", 文档.integer("积分") - k押金);
    if (员.队长 == 1) 文档.set_int("押镖时装", k押镖时装);
    置角色(文档);
    if (员.队长 == 1) 更新外观(文档, 员.连接);
  }
}

void 送达镖银(net::ConnectionId 连接) {
  TRACE_ROUTINE("送达镖银");
  if (客户表().取坐标(连接).地图 != k风月谷) {
    return 文本提示(连接, "提交任务地图ID,不对，请前往风月谷找月老提交任务");
  }
  std::int32_t 索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 索引, 队伍, false);
  if (客户表().取状态(连接).在队伍 != 0 && !队伍.队员.empty()) {
    for (const 队员记录& 员 : 队伍.队员) 交付(员.连接, 员.角色ID, 员.队长 == 1, false);
    return;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID != 0) 交付(连接, 角色ID, true, true);
}
