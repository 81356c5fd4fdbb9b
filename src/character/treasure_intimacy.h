// Intimacy of the worn magic treasure (equipment slot 9), raised with "法宝亲密丹" pills of
// 1,000 each up to 5,000,000. The treasure's battle strength "出法宝" is its level plus
// intimacy / 50,000, at least 1.
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// "出法宝" of a treasure of that level and intimacy: the level plus intimacy / 50,000 (the
// intimacy held to 0..5,000,000), at least 1. Kept in single precision, as the document
// has always stored it.
float 法宝出战值(std::int32_t 等级, std::int32_t 亲密);

// 70 08: int16 slot (only 9), int16 pill count. Every request that cannot be served (other
// slot, no count, no treasure, too few pills) is dropped without a reply.
void 法宝_喂养亲密(net::ConnectionId 连接, 封包读取类& 读取);
