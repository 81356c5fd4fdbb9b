// Identification in the workshop: an unidentified gem becomes one 芙蓉石 or 蓝松石, and
// an unidentified piece of equipment (field 197 not 0) gets its white and blue
// attributes drawn anew.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

// Operation 16: takes one unit of the item in the bag slot and grants one gem of the two,
// drawn 1 to 2. Only an item that is no equipment, jewellery, crystal, soul weapon or
// soul slot counts, and only when the gem can be granted (else the grant's own tip, and
// the unit stays).
void 鉴定宝石(net::ConnectionId 连接, std::int32_t 格);

// Operations 1 and 12: an unidentified piece in the bag slot gets new groups "1" and "2"
// for its position and level and 197 = 0; the player sees the slot, then A0 E7
// "pink_refine" with 23 A9 (20022, its unique id). Anything else: no reply.
void 装备鉴定(net::ConnectionId 连接, std::int32_t 格);
