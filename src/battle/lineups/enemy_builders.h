// The enemy line-up builders as the battle starters reach them: by name, with their
// arguments in the builder's order (level, challenged value, texts cut from the battle
// kind, ...). A builder becomes reachable once its line-up code registers it; a start
// whose builder is not registered starts nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "battle/lineups/member_record.h"

using 敌方实参 = std::variant<std::int32_t, std::string>;

// One call of an enemy builder: its name ("生成阵容_抓鬼") and its arguments, the enemy
// side left out.
struct 敌方调用 {
  std::string 生成;
  std::vector<敌方实参> 实参;

  bool operator==(const 敌方调用&) const = default;
};

// A builder fills 敌方 (empty when it is called) from its arguments.
using 敌方生成函数 = std::function<void(std::span<const 敌方实参> 实参, 阵容列表& 敌方)>;

// Makes the builder reachable under its name, replacing an earlier one; an empty function
// takes it away. The builders register at start-up; tests put their own in.
void 注册敌方生成(std::string_view 名字, 敌方生成函数 生成);
bool 有敌方生成(std::string_view 名字);
// Runs the builder into 敌方 (emptied first). False when no builder has that name.
bool 生成敌方(const 敌方调用& 调用, 阵容列表& 敌方);

// What may be done only for a battle that starts (spend the charges or items a fight
// costs, count the day's tries, note the count its settlement reads), left by a builder or
// by the starter just before it calls 进入战斗PVE: the entry runs these, in order, right
// after the battle manager took the battle and before the start packets go out, and drops
// them when it ends without one.
void 登记开战提交(std::function<void()> 提交);
void 执行开战提交();
void 丢弃开战提交();
// Takes what is left out of the table, for a start that goes on later (it registers them
// again then).
std::vector<std::function<void()>> 取出开战提交();

// Builders whose fighters must not share an id with the own side see it (已方 is the side
// already built for the fight); the others are registered above and ignore it.
using 对阵生成函数 =
    std::function<void(std::span<const 敌方实参> 实参, const 阵容列表& 己方, 阵容列表& 敌方)>;
void 注册对阵生成(std::string_view 名字, 对阵生成函数 生成);
bool 生成敌方(const 敌方调用& 调用, const 阵容列表& 己方, 阵容列表& 敌方);

// Builders of stored characters read their rows from the game database first. The reader
// runs on a worker with the call's arguments and gives what the builder takes after them
// (the rows' texts); the starter appends that to the call and builds on the logic
// executor. An empty function takes the reader away.
using 敌方预读函数 = std::function<std::vector<敌方实参>(std::span<const 敌方实参> 实参)>;
void 注册敌方预读(std::string_view 名字, 敌方预读函数 预读);
// A copy of the builder's reader; empty when the builder reads nothing.
敌方预读函数 取敌方预读(std::string_view 名字);
