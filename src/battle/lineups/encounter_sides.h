// The monsters a walk meets (the battle kind "巡逻"): the map's patrol drawn from the
// sightings table ("出没信息"), or ten robbers for a character carrying the escort; and the
// fighting mark of a lone member, shown to its map.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "net/connection_id.h"

// Ten robbers for an own side whose strongest player is at 等级: each at trunc(2 × 等级 /
// 1.5), with 道行 600000 and places in the enemy order. Appended to 敌方.
void 生成阵容_押镖(阵容列表& 敌方, std::int32_t 等级);

// The patrol of the map named 地图名 for an own side of 人数 people (held within 1 to 5):
// n to 2n monsters drawn from the map's sightings, each at the level the map gives it and
// with the attributes of that level (of level 1 below it). A map without a sightings entry,
// or whose entry names nobody, gets no patrol. Appended to 敌方.
void 生成阵容_巡逻(阵容列表& 敌方, std::string_view 地图名, std::int32_t 人数);

// Marks the connection's player as fighting and shows its new state (F0 E7) to everyone on
// its map, at its pace of map looks (the player sees it at once). Nothing for connection 0.
void 置单人战斗状态(net::ConnectionId 连接);
