// Giving a player items made from the item templates ("/data/道具/道具配置.json": item
// name -> base fields of group "0" and the measure word "单位"). Rewards, shops, quests,
// gifts and GM tools all give items through 获得道具.
//
// Runs on the logic executor only (a caller on the worker pool posts it): the grant
// opens the bag document, changes its copy and writes it back whole, so two grants of
// one character, or a grant and a bag handler, must never interleave.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net/connection_id.h"

class 背包类;

// Gives 数量 units of the named item to the character playing on the connection and
// tells the player. Names that are keys of "/data/道具/叠加配置.json" fill the stacks of the
// same name and binding first, up to 1000 a slot; other items take a slot a unit, all
// units of one call sharing one identity number. The player gets an FF F5 packet per
// changed slot, the effect A0 04 "12366" over the last slot and, unless 静默, the tip
// "你获得了#R<数量>#n<单位>#R<名字>".
//
// All or nothing: the units go in only when the bag has room for every one of them.
// Returns true when they were placed. False, with the bag unchanged, when the count is
// 0 or less (nothing is sent), the name has no template (tip "没有道具配置:<名字>"), the
// bag cannot be opened (nothing is sent), or the bag lacks room (tip "背包不足" only). A
// caller that charged the player first refunds on false.
//
// 等级 (0 counts as 1) is the level of a 法宝 or a 心得 item; 值 the experience or 道行
// a 心得 item gives; 相性 the polarity 1-5 of a 法宝, drawn when 0.
bool 获得道具(net::ConnectionId 连接, std::string_view 名字, std::int32_t 数量, std::int32_t 绑定 = 0,
          std::int32_t 等级 = 1, bool 静默 = false, std::int32_t 值 = 0, std::int32_t 相性 = 0);

// Whether the name has a template in "道具配置": 获得道具 refuses any other name.
bool 有道具模板(std::string_view 名字);

// One grant still to come: 数量 units of the name with that binding.
struct 待放道具 {
  std::string_view 名字;
  std::int32_t 数量 = 1;
  std::int32_t 绑定 = 0;
};

// Whether the bag takes every unit of the list when 获得道具 grants its entries one after
// another: a stackable name fills the stacks of its name and binding, then takes a new
// stack a slot; any other name takes a slot a unit. For callers that must know before
// they take the price that no grant of theirs will be refused for room.
bool 背包容得下(const 背包类& 背包, std::span<const 待放道具> 清单);

// Whether units of the named item share stacks: the name is a key of the stacking table.
bool 可叠加(std::string_view 名字);

// What 获得道具 checks before the bag changes, with the same tips on a refusal: true when
// the grant of these units would succeed now. For a caller that records something of its
// own first and then grants in the same logic task.
bool 可获得道具(net::ConnectionId 连接, std::string_view 名字, std::int32_t 数量, std::int32_t 绑定 = 0);

// The identity number (field 306, copied to 84) of the units one grant creates: the time
// number plus a draw of 1 to 999, wrapped into 32 bits as the time number is.
std::int32_t 新物品编号();

// The 道法 a 法宝 needs to pass the level (1 to 24); 0 for any other level.
std::int32_t 等级取道法(std::int32_t 等级);
