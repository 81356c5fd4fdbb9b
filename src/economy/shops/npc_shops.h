// The NPC shops: the drug store (NPC 16298) and the grocery (the NPC of the dialog) with
// their window FF DF and the purchase 3044 in 游戏币, the wild-pet shop's list A0 07
// (buying is A006, character/wild_pet_shop.h), the school task's offer to buy what it
// needs right after those windows, and the pet-exchange panels D0 01 of NPC 16275.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

inline constexpr std::int32_t k药店NPC = 16298;
inline constexpr std::int32_t k杂货NPC = 16172;

void 商店_打开药店(net::ConnectionId 连接);
void 商店_打开杂货(net::ConnectionId 连接, std::int32_t NPC);
void 商店_打开野生(net::ConnectionId 连接);
void 商店_打开变异(net::ConnectionId 连接);
void 商店_打开神兽(net::ConnectionId 连接);
void 神兽兑换(net::ConnectionId 连接, std::string_view 文本);

// 3044: int32 shop NPC, int16 goods number + 1, int16 count.
void 商店_购买物品(net::ConnectionId 连接, 封包读取类& 读取);
// One unit of the drug store's goods numbered 物品位置, as the school task's offer buys it.
void 商店_购买药店物品(net::ConnectionId 连接, std::int32_t 物品位置);

}  // namespace economy
