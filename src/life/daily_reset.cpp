#include "life/daily_reset.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "character/pet_store.h"
#include "character/task_store.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/welfare/mystery_eggs.h"
#include "items/souls/soul_slots.h"
#include "session/client_table.h"
#include "quests/task_line.h"

namespace {

using std::chrono::days;
using std::chrono::local_days;
using std::chrono::year_month_day;

// The daily tower run is a one-day task: it goes with the day it was taken on.
constexpr std::string_view k通天塔 = "通天塔";

struct 新值 {
  std::string_view 键;
  std::int32_t 值;
};

constexpr 新值 k每日定值[] = {
    {"竞技场剩余次数", 5},
    {"理财领取", 1},
    {"VIP领取", 1},
    {"今日签到", 1},
    {"每日exp心得数", 4},
    {"每日tao心得数", 4},
};

constexpr std::string_view k每日清零[] = {
    "帮派任务",     "今日挑战妖塔",   "今日内丹精气点", "修法任务",     "超级",         "英雄会",
    "悬赏任务",     "挑战掌门",       "挑战官府",       "刷道积分",     "刷道积分1",    "刷道积分2",
    "刷道积分3",    "刷道积分4",      "刷道积分5",      "刷道积分6",    "刷道积分7",    "刷道积分8",
    "刷道积分9",    "刷道积分10",     "离线购买次数",   "砸蛋次数",     "会员福利",     "镇魔次数",
    "活跃抽奖",     "阎罗是否签到",   "八仙通关",       "师门任务",     "证道殿",       "副本",
    "修行任务",     "除暴任务",       "助人为乐",       "通天塔",       "帮派挑战",     "帮派日常",
    "使用钥匙",     "统计经验",       "统计道天",       "统计道点",     "统计潜能",     "统计阵亡",
    "统计道次",     "统计耗双",       "统计耗宠双",     "统计耗急急",   "统计耗鸿蒙",   "经验心经用量",
    "道武心经用量", "九天真君挑战次数", "冥炎",         "七杀阵次数",   "八仙次数",     "上古次数",
    "万年次数",     "天地星次数",     "海盗次数",       "超级BOSS次数", "魔化BOSS次数", "地星",
    "天星",         "diy1",           "diy2",           "diy3",         "diy4",         "diy5",
    "diy6",         "diy7",           "diy8",           "diy9",         "diy10",        "上古万年",
    "十绝阵",       "地图守护神",     "百年BOSS",       "在线时长",     "年兽次数",
};

// 活跃度计数: the points each activity adds to the day's activity total.
constexpr std::string_view k活跃度计数[] = {
    "师门活跃度",       "助人为乐活跃度",   "除暴活跃度",       "帮派任务活跃度",   "副本活跃度",
    "修行活跃度",       "十绝阵活跃度",     "九天真君活跃度",   "超级BOSS活跃度",   "竞技场活跃度",
    "帮派日常挑战活跃度", "刷道活跃度",     "武学历练活跃度",   "通天塔活跃度",     "斗宠大会活跃度",
    "八仙梦境活跃度",   "修法任务活跃度",   "镖行万里活跃度",   "悬赏任务活跃度",   "海盗入侵活跃度",
    "试道大会活跃度",   "大乱斗活跃度",     "材料收集活跃度",   "宠物探索活跃度",   "地狱深渊活跃度",
    "名人膜拜活跃度",   "探案任务活跃度",   "强帮之道活跃度",   "天罡星活跃度",     "地煞星活跃度",
    "文曲星活跃度",     "上古妖王活跃度",   "同甘共苦活跃度",   "夫妻任务活跃度",   "挑战掌门活跃度",
    "证道殿活跃度",     "英雄会活跃度",     "地图守护神活跃度", "擂台争霸活跃度",   "法宝任务活跃度",
    "铲除妖王活跃度",   "灵宠幻境活跃度",   "世界BOSS活跃度",
};

constexpr std::string_view k每周清零[] = {
    "【周】八仙梦境", "八仙关卡",      "押镖任务",      "C0000001限购", "C0000002限购",
    "C0000003限购",   "C0000004限购", "C0000005限购", "C0000006限购",
};

std::int32_t 日期值(const year_month_day& 日期) {
  return static_cast<int>(日期.year()) * 10000 + static_cast<int>(static_cast<unsigned>(日期.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(日期.day()));
}

// The date a stored value names, or none for a value that is no real yyyymmdd date.
std::optional<local_days> 值的日期(std::int32_t 值) {
  if (值 <= 0) return std::nullopt;
  year_month_day 日期{std::chrono::year{值 / 10000}, std::chrono::month{static_cast<unsigned>(值 / 100 % 100)},
                      std::chrono::day{static_cast<unsigned>(值 % 100)}};
  if (!日期.ok()) return std::nullopt;
  return local_days{日期};
}

// ISO weeks run Monday to Sunday, so two dates share a week exactly when they share
// its Monday; this holds across the turn of the year as well.
local_days 周一(local_days 日) { return 日 - (std::chrono::weekday{日} - std::chrono::Monday); }

void 重置宠物心经(std::int32_t 角色ID) {
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  std::vector<std::int32_t> 宠物们;
  仓库.取所有ID(宠物们);
  for (std::int32_t 宠物ID : 宠物们) {
    宠物记录 宠物 = 仓库.取宠物(宠物ID);
    宠物.set_int("经验心经用量", 0);
    宠物.set_int("道武心经用量", 0);
    仓库.置宠物(宠物);
  }
  仓库.保存();
}

}  // namespace

std::int32_t 今日刷新值() {
  return 日期值(year_month_day{std::chrono::floor<days>(core::local_datetime_of(core::clock::now()))});
}

void 验证时间戳(角色文档& 文档, bool 保存) {
  TRACE_ROUTINE("验证时间戳");
  const local_days 今天 = std::chrono::floor<days>(core::local_datetime_of(core::clock::now()));
  const std::int32_t 今天值 = 日期值(year_month_day{今天});
  const std::int32_t 上次值 = 文档.integer("刷新时间");
  if (上次值 == 今天值) return;

  // A stamp from before the whole date was kept says nothing of its week; it keeps the
  // older rule that only a renewal on a Monday renews the week.
  const std::optional<local_days> 上次 = 值的日期(上次值);
  const bool 新的一周 = 上次 ? 周一(*上次) != 周一(今天) : std::chrono::weekday{今天} == std::chrono::Monday;
  const std::int32_t 角色ID = 文档.integer("ID");

  文档.set_int("刷新时间", 今天值);
  文档.set_int("帮派任务", 0);

  任务类 任务;
  任务.打开(角色ID);
  if (任务.是否存在(k通天塔)) {
    任务.删任务(k通天塔);
    清除任务(客户表().ID取客户(角色ID), k通天塔);
    任务.保存();
  }

  if (新的一周) {
    for (std::string_view 键 : k每周清零) 文档.set_int(键, 0);
  }

  重置今日引魂(文档);

  文档.set_int("战神挑战", core::取数据表("每日挑战次数")->integer("//战神.次数"));
  for (const 新值& 项 : k每日定值) 文档.set_int(项.键, 项.值);

  重置宠物心经(角色ID);

  for (std::string_view 键 : k每日清零) 文档.set_int(键, 0);
  for (std::string_view 键 : k活跃度计数) 文档.set_int(键, 0);
  文档.set_text("活跃奖励", "0|0|0|0|0");
  文档.set_object("刷道积分组", 配置表());

  economy::ID刷新砸蛋(角色ID);

  if (保存) 置角色(文档);
}
