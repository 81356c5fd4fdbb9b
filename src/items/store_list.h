// The store-list packet 仓库列表包 (F0 ED) and the warehouse view. The client draws every
// store window of a character (warehouse, pet store, card store, soul-slot store, the
// appearance stores) from this one packet, so every builder of a store list goes through
// the writers here:
//
//   F0 ED, the store name (text behind one byte), 00 00 00 00, the entry count (int16),
//   the entries back to back.
//
// Store names: "normal_store" (warehouse items), "pet_store" (stored pets), "card_store"
// (transformation cards), "tyzq_store" (soul-slot items).
//
// Item entry: 01, the slot (int16), the item body (快速_道具包 with its list flag). An
// emptied slot is 01 and the slot with no body after it, always alone in its packet:
// the missing group count is what tells the client the slot is now empty.
// Pet entry: 01, the position (int16), the stored-pet body (items/stored_pet.h); an
// emptied position is 00 and the position.
//
// The count is never 0 on the wire: a list without entries goes out with the count 1
// and no entry bytes, and the client draws an empty store from that.
//
// Builders append framed packets to the caller's batch and send nothing; the
// 初始化 routines and the view handler send. All run on the logic executor and only read
// the character's documents.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

class 封包写入类;

// F0 ED, the store name, the reserved 00 00 00 00 and the count as written (0 stays 0):
// the head for builders that add their entries after it.
void 写仓库列表头(封包写入类& 写入, std::string_view 店名, std::int32_t 数量);

// One store list: the head with 数量 (1 when 数量 is 0), then 条目 unchanged. With the
// count 1 and one entry it is also the one-entry packet that shows a single new item in
// a store (a card or soul-slot item just granted or moved).
void 快速_组合仓库(发送缓冲& 缓冲, std::int32_t 数量, std::string_view 店名, std::span<const std::uint8_t> 条目);
// The packet that empties one item slot of a store: the head with the count 1, 01, the
// slot (int16). The card and soul-slot stores empty their slots with their own names.
void 快速_置空仓库格(发送缓冲& 缓冲, std::string_view 店名, std::int32_t 格);
// 快速_置空仓库格 of the warehouse ("normal_store").
void 快速_置空仓库_单(发送缓冲& 缓冲, std::int32_t 格);
// Empties one pet-store position: the "pet_store" head with the count 1, 00, the
// position (int16).
void 快速_宠物仓库_置空(发送缓冲& 缓冲, std::int32_t 位置);

// Sends one store list of the character on the connection: every key of the bag
// document above 下限 and not above 上限 whose item has a name (group "0" field "1"), as
// item entries in the document's key order. Nothing when the connection plays no
// character or its bag cannot be opened; an empty store is sent as an empty list.
void 发送仓库列表(net::ConnectionId 连接, std::string_view 店名, std::int32_t 下限, std::int32_t 上限);

// The warehouse items: every bag key above 200, with no upper bound, so the card slots
// (2001 and up) and the soul-slot items (5401 and up) show in the warehouse list too.
void 初始化仓库道具(net::ConnectionId 连接);
// The stored pets: a "pet_store" packet per pet whose "位置" lies in 351 to 364, in
// position order, pets sharing a position in the order of the pet document; all in one
// send. Nothing when no pet is stored.
void 初始化仓库宠物(net::ConnectionId 连接);

// F908 sub-command 10002: the client opens a store window. One text (one-byte length)
// holds the view number in decimal: 1 the warehouse (its items, the card store and the
// soul-slot store, each list a send of its own, in that order), 2 the stored pets, 9 the
// soul-slot store alone. Any other number, or a text that is no number, gets no answer.
void 背包_加载仓库(net::ConnectionId 连接, 封包读取类& 读取);
