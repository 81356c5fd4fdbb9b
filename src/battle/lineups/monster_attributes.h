// A monster's battle attributes from nothing but its level and its kind text. Kinds that
// the monster configuration (怪物配置.json) lists, and "特殊", take the configured set: one
// and a half times the level, plus the kind's extras. Every other kind takes the ordinary
// set. Values past the int32 range are held at its bounds.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"

// The extras a configured kind (or a DIY boss) adds to the configured set.
struct 怪物附加属性 {
  std::int32_t 附加物攻 = 0;
  std::int32_t 附加法攻 = 0;
  std::int32_t 附加速度 = 0;
  std::int32_t 附加防御 = 0;
  std::int32_t 附加气血 = 0;
};

// The extras of an entry ("附加物攻" … "附加气血"); what it lacks counts as 0, and so does
// everything of an entry that is no object (or nullptr).
怪物附加属性 取怪物附加属性(const boost::json::value* 条目);

// 最大法力 stays 0 in both sets, and so does every word beyond 法伤.
战斗属性记录 计算配置怪物属性(std::int32_t 等级, const 怪物附加属性& 附加);
战斗属性记录 计算普通怪物属性(std::int32_t 等级);
战斗属性记录 计算怪物属性(std::int32_t 等级, std::string_view 类型);
