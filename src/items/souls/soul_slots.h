// Soul-slot items (魂窍, all named "太阴之气"): bound items with one to three random
// attributes (group "2") that a character keeps in a store of its own inside the bag
// document (keys 5401 to 5500, the "tyzq_store" list) and wears in slots 21 to 25, whose
// attributes count as equipment bonuses. Field 202 of such an item is its own position,
// kept up to date whenever it moves. The soul-leading board (今日引魂) of the character
// document says which places of the day's board still hold a draw.
#pragma once

#include <cstdint>
#include <span>

#include "character/bag_store.h"
#include "character/document.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

inline constexpr std::int32_t k魂窍仓库首格 = 5401;
inline constexpr std::int32_t k魂窍仓库末格 = 5500;
inline constexpr std::int32_t k魂窍穿戴首格 = 21;
inline constexpr std::int32_t k魂窍穿戴末格 = 25;

inline bool 是魂窍仓库格(std::int32_t 格) { return 格 >= k魂窍仓库首格 && 格 <= k魂窍仓库末格; }
inline bool 是魂窍穿戴格(std::int32_t 格) { return 格 >= k魂窍穿戴首格 && 格 <= k魂窍穿戴末格; }
// A soul-slot item: field 74 is 31.
bool 是魂窍(const 物品文档& 物品);

// Sends the soul-slot store as one "tyzq_store" list (items/store_list.h): every bag key
// above 5400 whose item has a name, in the bag document's order. Nothing when the bag
// cannot be opened; an empty store goes out as an empty list.
void 初始化魂窍道具(net::ConnectionId 连接);
// The same list from a bag view, appended to the batch.
void 快速_魂窍仓库(发送缓冲& 批, const 背包类& 背包);

// The one-entry store packet that shows one item in the soul store (an entry as
// 快速_道具包 writes it in its list form), and the one that empties a store position.
void 快速_魂窍仓库_单(发送缓冲& 批, std::span<const std::uint8_t> 条目);
void 快速_置空魂窍_单(发送缓冲& 批, std::int32_t 格);

// The empty-slot packet (FF F5) of every worn soul slot 21 to 25 the bag view lacks.
void 刷新魂窍界面(发送缓冲& 批, const 背包类& 背包);

// Attribute id (decimal text) -> its sum over the items worn in 21 to 25, in the order
// the ids are first met.
配置表 计算魂窍属性(const 背包类& 背包);

// The day's new board: each place "2" to "79", independently with a 30 % chance, gets a
// draw of 1 to 16; 今日引魂 is replaced by that object, 引魂位置 goes back to 0 and
// 引魂蟠次数 to 30. Changes only the document given: the caller writes it.
void 重置今日引魂(角色文档& 文档);
