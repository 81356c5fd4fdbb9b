// 太阴之尘, the currency of soul-slot items: decomposing items from the soul store gives
// it by colour (金色 120, 粉色 40, 蓝色 10), and the dust shop ("阴尘商店": offers of 名称,
// 类型, 价格 per unit and 数量 shown) sells items for it. The character's amount is the
// document key 太阴之尘, panel field 01D903.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

// The dust one decomposed item of that colour (field 209) gives.
std::int32_t 获得太阴之尘(std::string_view 颜色);

// 53 05: a text the client fills but nobody reads, then the unique ids joined by "|".
// Every soul-slot item of the soul store whose id the list names goes, each id once; no
// element, or more than 198 (empty ones count), is refused with
// "数据出错，请重新打开仓库进行分解".
void 分解魂窍(net::ConnectionId 连接, 封包读取类& 读取);
// 53 07: the offers as 53 08, in the file's order.
void 打开阴尘商店(net::ConnectionId 连接, 封包读取类& 读取);
// 53 09: an item name (text) and a count (byte). The last offer of that name sells, when
// its 类型 is "道具", the dust covers 价格 x count and the bag takes the items; otherwise
// nothing happens (the bag's own refusal tips).
void 阴尘购买道具(net::ConnectionId 连接, 封包读取类& 读取);
