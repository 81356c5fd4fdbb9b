// What every player gets back at the end of its battle, in this order: the health and
// mana the battle cost, paid from its reserves, and its fighting pet's loyalty worn down
// (蓝血忠诚消减); its true panels, undoing what an attribute exchange showed in battle
// (战斗结束返还颠倒属性); and the fighting and reserve pets from before a replacement or as
// a summon left them (战斗_还原参战宠物). Each sends its packets to the connection.
#pragma once

#include "net/connection_id.h"

void 蓝血忠诚消减(net::ConnectionId 连接);
void 战斗结束返还颠倒属性(net::ConnectionId 连接);
void 战斗_还原参战宠物(net::ConnectionId 连接);
