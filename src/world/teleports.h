// Carrying a player to another map: through an exit of its map (10 30), by the world
// map (80 00) and by the teleport options of NPC dialogs ("【传送】(" + map name + ")").
// A request that names no place the map cache knows moves nobody and sends nothing; nor
// does any of them (an exit, a flight, an NPC's teleport) asked for in a battle, or one
// onto the tournament field by anyone who did not sign up for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/position.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// 80 00: int32 target map; unless it is 50003, int32 x, int32 y, byte facing. 50003 is the
// NPC teleport to 灵霄宝殿; any other map known to the cache is entered at the packet's
// point.
void 地图_世界飞图源(net::ConnectionId 连接, 封包读取类& 读取);

// 10 30: text8, the destination map's name as the current map's exit file lists it. The
// player lands on the exit's "传送坐标" facing 0.
void 地图_传送切图(net::ConnectionId 连接, 封包读取类& 读取);

// An NPC teleport option: the map named between "(" and ")" of the text, at its arrival
// point of the teleport table, facing 6. "传送出塔" leaves the tower instead.
void 地图_NPC传送(net::ConnectionId 连接, std::string_view 文本);

// The arrival point of the map named between the text's first "(" and the next ")": its
// map id and facing 6 are put in 坐标 first, then x and y from the teleport table. A
// 证道殿 arrival also records the hall on the session (客户类.置正道殿ID). False, with x
// and y untouched and no hall recorded, for a name outside the table or a map the cache
// does not know.
bool 取NPC传送坐标(std::string_view 文本, 坐标记录& 坐标, net::ConnectionId 连接);
