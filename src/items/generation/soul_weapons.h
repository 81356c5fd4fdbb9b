// New soul weapons (position 8) made from 魂器配置: base fields and the five empty
// yin/yang stages of group "99" that the soul-weapon workshop fills later. Treasure
// digging, boss rewards and exchanges give them through 获得魂器.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"

// The soul weapons a random draw picks from, in the draw's order (外部_取随机数(1, 9)).
inline constexpr std::array<std::string_view, 9> k魂器名单{"魂器·锋芒", "魂器·魂灯", "魂器·鬼步",
                                                        "魂器·润泽", "魂器·薄暮", "魂器·轮回",
                                                        "魂器·伏虎", "魂器·双极", "魂器·灵咒"};

// One of the nine, drawn.
std::string_view 抽取魂器名();

// Grants the named soul weapon (groups "0" and "99" only) to the character playing on the
// connection: opens the bag, places, saves and sends the tip (always; its counting word
// is the name's "unit" in 装备配置), the slot's FF F5 and the effect A0 04. A full bag gets
// "背包不足!"; a name 魂器配置 lacks makes nothing and is logged.
bool 获得魂器(net::ConnectionId 连接, std::string_view 名字, std::int32_t 绑定 = 0);

// Writes the five stages "1" to "5" of a new soul weapon into the group: chaos_value,
// yang_percent, yang_prop, yang_prop_value, ying_prop, ying_prop_value, zeros and empty
// texts.
void 置入魂器空属性(配置表& 组);
