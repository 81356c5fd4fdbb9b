// The valuables lists (8093): what the player may destroy, pets by id or equipment by bag
// slot. The client answers a choice with 8094, whose handler destroys the pet or item and
// sends the refreshed list with the same routine. Logic executor.
#pragma once

#include "net/connection_id.h"

// Kind 1 with the ids of all the character's pets joined by "|"; with no pet, a tip.
void 销毁贵重宠物(net::ConnectionId 连接);
// Kind 2 with the carried equipment's bag slots (41 to 165), each followed by "|", in the
// bag's order; with none, a tip.
void 销毁贵重物品(net::ConnectionId 连接);
