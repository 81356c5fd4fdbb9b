// The fight lock of a world monster: set while a team fights it, so that no second team
// can challenge it; a battle lost against it frees the lock for the next challenger.
#pragma once

#include <string_view>

#include "net/connection_id.h"

// Whether the battle's value names a world monster that a lost battle of this kind gives
// back to the map (the monster stays; only its lock goes).
bool 败北释放怪物(std::string_view 类型);
// The connection leaves its battle for good (it logged out as the last of its side): the
// world monster its battle fights is free again. Nothing for a connection in no battle or
// a kind whose value names no monster.
void 释放战斗怪物(net::ConnectionId 连接);
