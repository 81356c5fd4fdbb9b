// The reward groups the daily reward table and the monsters' reward documents both use,
// each paid by its grant routine, which tells the player:
//   "基础类"  factors of experience, 道行, 潜能 and coins, scaled by the level and the
//            caller's multiplier;
//   "数值类"  entries of fixed 积分, draws, 阴德 and ingots, each entry behind its chance;
//   "道具类"  entries of items (name: count) and one random demon stone ("随机妖石":
//            "1-3"), each entry behind its chance.
// Logic executor only.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"

namespace character {

// Who is paid, and with what the formulas work.
struct 奖励对象 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  // The level read once before the first grant: experience paid first may raise it, and
  // every later formula still uses this one.
  double 等级 = 0;
  double 倍数 = 1;
  // Grinding's double path, with the character's "双倍开关" on: the 道行 is worth 1.3 from
  // 18:30:00 to 20:30:00 local time, and one "双倍点" more, spent when more than one is
  // left, adds 0.3.
  bool 双倍路径 = false;
};

// "经验" level² × factor, "道行" level × factor, "潜能" and "金币" level² × factor, each
// times the multiplier, truncated; a factor of 0 or absent pays nothing.
void 给基础类(const 奖励对象& 对象, const 配置表& 组);
// One entry's chance, its "几率掉落" in percent, drawn once: absent, 0 or negative never
// succeeds, 100 or more always.
bool 条目中签(const 配置表& 条目);
// The entry, when its chance succeeds: "积分", "抽奖", "阴德", "金元宝", "银元宝" in this
// order, each when not 0.
void 给数值类(const 奖励对象& 对象, const 配置表& 条目);
// The entry, when its chance succeeds: its members in order, "随机妖石" one stone of a
// level drawn within its range, any other name (but "几率掉落") that many of the item.
void 给道具类(const 奖励对象& 对象, const 配置表& 条目);

// Each entry of the group in the group's order, through 给.
void 逐条给(const 奖励对象& 对象, const 配置表& 组, void (*给)(const 奖励对象&, const 配置表&));
// The group when 类名 is "基础类", "数值类" or "道具类"; false, with nothing paid, for any
// other name.
bool 给共有类(const 奖励对象& 对象, std::string_view 类名, const 配置表& 组);

}  // namespace character
