// Making soul-slot items (items/souls/soul_slots.h): one at a time for other features
// (获得魂窍, the single draw of an item use) and ten at once for ten 冥海霞光 (D3 3A).
#pragma once

#include <cstdint>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

// The largest value a soul-slot item draws for the attribute: 0 for an id it never has.
std::int32_t 魂窍属性max(std::int32_t 属性);

// One item of the grade (1 blue, 2 pink, 3 gold: also the number of attribute draws) in
// the first free store position of the bag view, with the unique id given (0: a new one
// the view does not hold yet). Appends the item's effect and its one-entry store packet.
// The position, or 0 when the store is full (nothing placed, nothing said).
std::int32_t 放置魂窍(背包类& 背包, std::int32_t 品级, std::int32_t 唯一ID, 发送缓冲& 批);
// After items were placed on a view and it was saved: the whole store and the empty worn
// slots.
void 追加魂窍界面(发送缓冲& 批, const 背包类& 背包);

// The whole grant for the character on the connection: opens the bag, places, saves and
// sends the packets of both routines above. A full store is told "背包不足!"; 0 then.
std::int32_t 获得魂窍(net::ConnectionId 连接, std::int32_t 品级, std::int32_t 唯一ID);

// D3 3A: ten 冥海霞光 (bound ones count) for ten items, a fifth of them gold, the rest
// blue or pink alike; then D3 45 with their ten positions. Fewer than ten: no answer; a
// store without ten free positions: "背包不足!". Either way nothing is taken.
void 批量引魂(net::ConnectionId 连接, 封包读取类& 读取);
