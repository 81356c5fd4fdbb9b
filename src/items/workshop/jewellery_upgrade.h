// The jewellery upgrade (operation 32): 24,000,000 经验 and 1,000,000 游戏币 for one
// attempt on a piece of jewellery, which succeeds at 40 percent and always after 40
// failures in a row (461). A success counts itself (459), adds 10 to the white damage
// ("//1.3") and raises one drawn blue or pink attribute towards the maximum of its
// jewellery range; the result packet B2 25 says whether an attribute rose.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

// The piece lies in a bag slot, is jewellery (202 4, 5 or 6) and has a blue or pink
// attribute; anything else is refused silently before the costs
// ("#Y您的经验或者游戏币不足，请满足需求后在来把"). The player sees the panel, the item and,
// on a failure, A0 E7 (0, "equip_upgrade"); then B2 25.
void 首饰升级(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// A new value for an attribute of a piece of that level (in tens) and position, drawn
// from current + 1 to the maximum of its range: true then. False, 新值 untouched, when
// the range is not two numbers or the value is already at or above the maximum.
bool 强化首饰随机值(std::int32_t 等级, std::int32_t 位置, std::string_view 编号, std::int32_t 当前, std::int32_t& 新值);

// Whether the attribute can rise no more: at or above its maximum, or without a usable
// range.
bool 首饰是否满值(std::int32_t 等级, std::int32_t 位置, std::string_view 编号, std::int32_t 数值);

// Sends B2 25: the unique id (32 bits), then 1 when an attribute rose, else 0.
void 首饰强化刷新(net::ConnectionId 连接, std::int32_t 唯一ID, bool 结果);
