// Transformation cards as items. A card is an item named "超级" + a pet name + "卡" that
// lives in the card bag: the bag document's keys 2001 to 2500, which the client shows
// as the store "card_store" (items/store_list.h). Grants fill 2002 to 2500, so a full card
// bag holds 499 cards. What a card does when used is items/transformation.h.
//
// Logic executor only, like every routine that opens and writes back a bag.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

// Field 74, the item kind, of a transformation card.
inline constexpr std::int32_t k变身卡种类 = 12;
// The card bag's keys in the bag document.
inline constexpr std::int32_t k卡包首格 = 2001;
inline constexpr std::int32_t k卡包末格 = 2500;

// Gives the character on the connection one card of that name and tells the player: the
// tip "你获得了#R1#n 张#R<名字>" with the item effect, the new card's store entry, the
// whole card store, then the whole bag. True when the card was stored. False with
// nothing written when the connection plays no character or its bag cannot be opened
// (nothing is sent), when the card bag is full (tip "背包不足!"), or when the cache
// refuses the bag (logged, nothing sent): a caller that charged for the card refunds.
bool 获得变身卡(net::ConnectionId 连接, std::string_view 名字);

// The icon number the client draws a card with; 0 for a name that is no known card. The
// card keeps the name it was given either way.
std::int32_t 变身卡名字取ID(std::string_view 名字);

// The pet a card turns its target into: the name without the leading "超级" and the
// trailing "卡". Names are cut as GBK bytes (from the fifth, leaving out the last two), so
// a name of another shape gives whatever lies there; a name too short for both gives the
// empty text.
std::string 变身卡宠物名(std::string_view 卡名);

// Sends the whole card store of the character on the connection: every bag key above 2000
// and not above 2500 whose item has a name. Nothing when the bag cannot be opened.
void 初始化变身卡包(net::ConnectionId 连接);
// Appends the "card_store" list of one entry (快速_道具包 with its list flag); sends
// nothing.
void 快速_变身卡_单(发送缓冲& 缓冲, std::span<const std::uint8_t> 条目);
// Appends the "card_store" packet that empties the slot; sends nothing.
void 快速_置空卡包_单(发送缓冲& 缓冲, std::int32_t 格);
