// The settlement of a decided battle is chosen by its kind text, one table for the winner
// and one for the loser: the first row whose test matches names the routine and its
// arguments, and what becomes of the world monster the battle's value names. The choice
// is a plain value, so the two tables can be read (and tested) apart from the routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class 结算例程 {
  无,
  // winner rows
  竞技场_战斗结算,      // 数: the arena flag
  队伍结算_十二星神,
  增加_十绝阵任务,
  剧情战斗处理,
  日常战斗处理,
  八仙战斗处理,
  副本战斗处理,
  地劫结算,             // 数: the stage
  法宝战斗处理,
  战斗结算_挑战掌门,    // 数: 1 won, 0 lost
  战斗结算_巡逻,
  试道结算,             // 数: 1 won, 0 lost
  更新飞升任务,         // 数: the ascension step
  BOSS_结算,
  战斗结算_整体,        // 文本: the boss name
  战斗结算_上古万年,
  战斗结算_天星地星,    // 数: the star flag, 0 for a heaven star, 1 for an earth star
  打开剧情对话,         // 数: the dialog, 文本: its button
  试道元魔奖励,         // 数: 1 won, 0 lost
  战斗_海盗结算,
  战斗_战神结算,
  帮派日常结算,
  战斗结算_挑战守护神,
  妖塔奖励,
  战斗结算_探寻地府,
  战斗结算_深入地府,
  战斗结算_引魂恶鬼,
  战斗结算_地府抓鬼,
  战斗diy结算,          // 数: n of "diyn"
  // both tables
  提示,                 // 文本: the tip
  // loser rows
  更新_通天塔,
  战斗结算死亡,
};

// What a settled battle does with the world monster its value names.
enum class 怪物处理 {
  无,
  删除,  // beaten: it leaves the map
  释放,  // not beaten: its fight lock goes, another team may challenge it
};

struct 结算行 {
  std::int32_t 行号 = 0;  // the row of its table; 0 when no row matches
  结算例程 例程 = 结算例程::无;
  std::int32_t 数 = 0;
  std::string 文本;
  怪物处理 怪物 = 怪物处理::无;

  bool operator==(const 结算行&) const = default;
};

// The row of the winner's table (胜方) or of the loser's for the battle kind. A kind no row
// names gives row 0 with no routine.
结算行 选择结算(std::string_view 类型, bool 胜方);

// Whether the kind's battle is fought under its world monster's fight lock: the kinds
// whose lost battle gives the monster back (怪物处理::释放). Their value names the monster.
bool 锁定怪物类型(std::string_view 类型);
