// Browsing the stall market and buying from it: the paged search of a category (F908
// 40018, C01F, followed by the searcher's own stall) and the purchase of an offer with
// 游戏币 (30CA), which is one trade: the price is held from the buyer, the row is marked
// sold only while it is still on sale at that price, and the item arrives through the
// trade step's settle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

void 集市_搜寻商品(net::ConnectionId 连接, 封包读取类& 读取);
void 集市_购买商品(net::ConnectionId 连接, 封包读取类& 读取);
// The window of amounts named after an item of a category (B028, 23A9).
void 集市_查看在售(net::ConnectionId 连接, 封包读取类& 读取);
// The full view of one offer (10CD, B030).
void 集市_查看商品(net::ConnectionId 连接, 封包读取类& 读取);

// The first key of 装备配置 (in file order) of that .index and .level; empty when none.
std::string 取首饰名称(std::string_view 种类, std::int32_t 等级);

}  // namespace economy
