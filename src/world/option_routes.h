// Where a chosen dialog option (packet 3038) goes: the route as a value, computed from
// the NPC id and the button text alone, before anything is run. The option dispatch
// (world/option_dispatch.cpp) runs the route; keeping the decision apart lets every row
// of the three routing tables be checked without a session.
//
// Order: a fixed list of NPC ids with a menu of their own, then the first text chain,
// then the second. After the first chain's action the second chain is tried too, except
// after the rows that end the request; this matters only for texts that begin with
// "挑战" ("挑战财神" fights the 财神 battle and then the 挑战 challenge "财神").
//
// Texts are the reader's UTF-8. Equality, "contains" and "begins with" give what the
// same tests give on the GBK bytes the client sent; the rows that cut a number of bytes
// ("the last 4 bytes") cut the GBK form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every routine an option can reach, in one list that gives both the enum and the names.
// The names are the routines' own, except the dispatch's own steps: 交星神罗盘,
// 挑战下一位星神 and 星神试炼完成 (the star trial), 竞技场固定帧 (the fixed A4A4 frame),
// 清理背包确认 (the bag-clearing question) and 套装礼包 (a suit pack of a level and element).
// The per-NPC menus come first; the steward receives the text, the others the text and
// the NPC id.
#define 按钮动作表(X)                                                                                        \
  X(理财VIP管家) X(钧天君按钮) X(天机老人按钮) X(屠娇娇按钮) X(无名剑客按钮) X(冯喜来按钮) X(白帮忙按钮)     \
  X(北斗星使按钮) X(赤灵尊神按钮) X(南华真人按钮) X(玉真子按钮) X(妙手道人按钮) X(活动大使按钮)             \
  X(茅山道士按钮) X(帮派使者按钮) X(帮派总管按钮) X(猎杀者按钮) X(升级按钮)                                 \
  X(开启星神试炼) X(交星神罗盘) X(挑战下一位星神) X(星神试炼完成) X(打开剧情对话)                           \
  X(镇魔录_返还界面) X(镇魔录_状态界面) X(生死状_发起包) X(生死状_打开设置) X(置队伍抓鬼任务)               \
  X(读官府信息) X(读证道信息) X(读掌门信息) X(自选顶级宠物礼包) X(打开自选法宝礼包18级)                     \
  X(打开自选法宝礼包24级) X(挑战妖塔) X(打开130自选首饰礼包) X(查询打金值) X(打开130自选套装礼包)           \
  X(领取首杀奖励) X(周年献花轮播) X(周年献花) X(挑战守护神) X(进入战斗PVE) X(送达镖银) X(领取押镖任务)      \
  X(累计充值邮件) X(领取充值奖励) X(帮派日常跑腿) X(战斗_海盗战斗) X(战斗_战神战斗) X(战斗_元魔战斗) X(文曲星_问题信息)  \
  X(冥海引魂) X(竞技场固定帧) X(战斗挑战_BOSS) X(法宝_更新领取任务) X(提交首饰封包) X(法宝注灵封包)         \
  X(地图_NPC传送) X(乐善施捐助) X(师门提交收集) X(更新_师门任务) X(战斗挑战_四大BOSS)                       \
  X(战斗挑战_天星地星) X(战斗挑战_上古万年) X(战斗进入_抓鬼任务) X(添加_除暴任务) X(战斗进入_除暴任务)       \
  X(添加_修行任务) X(战斗进入_修行历练) X(添加_悬赏任务) X(战斗结算_悬赏) X(战斗进入_悬赏)                  \
  X(刷道任务_领取任务) X(刷道任务_二阶任务) X(战斗进入_刷道) X(自选神兽礼包) X(十二生肖礼包)                \
  X(自选魔化礼包) X(自选元灵礼包) X(自选仙元礼包) X(自选8阶坐骑礼包) X(查看排行榜活动) X(首杀玩法说明)      \
  X(查看累计奖励) X(道具互换) X(道具合宠) X(道具招募三国) X(增加_十绝阵任务) X(战斗_diyboss)                 \
  X(任务进入战斗) X(打年兽_经验) X(打年兽_道行) X(取刷新打造) X(积分碎片兑换) X(置妖塔任务) X(领取补偿)      \
  X(帮派_捐献资金) X(检测_通天塔战斗) X(挑战进入战斗) X(打开五行竞猜) X(商店_打开药店) X(商店_打开杂货)      \
  X(商店_打开野生) X(清理背包确认) X(宠物_宠物飞升) X(组八仙界面包) X(世道投票信息) X(套装礼包) X(宠物兑换)  \
  X(关闭对话) X(修炼心法) X(竞技场_打开) X(竞技场_声望商店)

#define 按钮动作_枚举(名) 名,
enum class 按钮动作 : std::uint8_t { 按钮动作表(按钮动作_枚举) };
#undef 按钮动作_枚举

// The routine's name, for logs and test output.
std::string_view 动作名(按钮动作 动作);

// One call of a route with the arguments the routine takes besides the connection.
// Unused arguments stay 0 or empty.
struct 路由动作 {
  按钮动作 动作{};
  std::int32_t NPC = 0;  // the NPC id argument, when the routine takes one
  std::string 文本;      // the text argument
  std::int32_t 数 = 0;   // numeric arguments in the routine's order
  std::int32_t 数2 = 0;
  // The day's 十绝阵 count is checked first; a full count gives a tip instead.
  bool 查十绝阵次数 = false;

  bool operator==(const 路由动作&) const = default;
};

struct 按钮路由 {
  std::vector<路由动作> 动作;  // run in this order; empty: the text reaches nothing
  // The first chain took the text and the second chain was tried after it. False when a
  // per-NPC menu took the request, when no first-chain row held, or when the row ends.
  bool 续第二链 = false;

  bool operator==(const 按钮路由&) const = default;
};

按钮路由 取按钮路由(std::int32_t NPC, std::string_view 文本);

// Whether the option of a task's walk-to link leads somewhere by itself at the task's NPC
// (its record's 对话 and 按钮). The task's own button does, and so does a text the chains
// route by what it says. A text that only the NPC's own menu takes (which has no button
// for it), or only the "挑战" prefix of the statue challenges, or nothing at all, names
// the place rather than a step: the link then opens the NPC's dialog, which offers the
// task's button.
bool 链接自有路由(std::int32_t NPC, std::string_view 按钮, std::string_view 文本);

// Whether a path-training round may send its team to the NPC: the round's button
// ("【刷道】击杀" + its name) must be offered by a click on it and lead to the fight there.
// Every NPC does but those whose own menu takes every option and has no row for the round
// (the nine-heavens envoy, the gang steward, the hunter, the level envoy, the steward),
// and 白帮忙, whose click ends in his day's menu in place of the dialog with the button.
bool 可作刷道目标(std::int32_t NPC);

// The GBK byte cuts the text rows use, returned as UTF-8: the last 数量 bytes, and the
// text without its first 数量 bytes. A cut through a character reads the bytes left as GBK does.
std::string GBK尾部(std::string_view 文本, std::size_t 数量);
std::string GBK去头(std::string_view 文本, std::size_t 数量);
