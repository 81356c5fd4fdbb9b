// The champions the statues show: the hero hall's (官府, "英雄会"), the five school
// masters' (掌门) and the five element halls' (证道殿, map 29002, one column of the row per
// element). Picking a statue's option to look at its champion sends the stored
// character's looks and a few panel fields, so the client can draw him. The rows are the
// in-memory statue table (world/figure_table.h): a look never waits on the database.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// The element-hall map.
inline constexpr std::int32_t k证道殿地图 = 29002;

// The hall the player was sent to ("金系证道殿" … "土系证道殿") as 1 … 5; 0 for any other text.
std::int32_t 证道殿序号(std::string_view 殿);
// The element column of a school's champion on the element-hall map: 1 "金" … 5 "土";
// empty for any other school.
std::string_view 门派雕像列(std::int32_t 门派);

// "一睹风采A": 50 D3 with the hero-hall champion (column 角色).
void 读官府信息(net::ConnectionId 连接, std::int32_t NPC);
// "一睹风采": 50 D1 with the champion of the hall the player stands in, only on the
// element-hall map.
void 读证道信息(net::ConnectionId 连接, std::int32_t NPC);
// "掌门信息": F0 AD with the school master (column 角色).
void 读掌门信息(net::ConnectionId 连接, std::int32_t NPC);
