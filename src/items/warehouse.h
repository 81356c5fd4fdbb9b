// The warehouse: items, money and pets moved between what a character carries and what
// it keeps in store. Items move between the bag (slots 41-165) and the warehouse
// (201-300) or the card store (2001-2500) of the one bag document; money between the
// character document's "游戏币" and "仓库币"; pets between the carried positions 1-8 and
// the pet store's 351-364.
//
// A move either happens whole or not at all: the target's room for every unit is found
// before the source is saved emptied, and a refused move changes nothing and tells the
// player why (or, where the client sent something no player can send, nothing).
// Logic executor only: each request reads, changes and writes back its documents in one
// task, so two requests never move the same units, coins or pet twice.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 4078 (方向 1, store) and 4076 (方向 0, take): int32 ignored, the source slot (int16),
// int32 ignored, the store name (text behind one byte; for 4078 "card_store" chooses the
// card store, any other text the warehouse, and the reply list carries that text).
//
// Stackable items (named in the stacking table) fill the target's stacks of the same
// name, binding and field "31" up to 1000 units, then free slots; others take the first
// free slot. Refusals: a slot outside the direction's range "取出物品错误，请联系管理人员",
// an empty source "物品不存在", a target short of room "背包不足!". The card store
// takes 2002-2500 only, so every card stored can be taken out again.
void 仓库_存取物品(net::ConnectionId 连接, 封包读取类& 读取, int 方向);
void 仓库_存入物品(net::ConnectionId 连接, 封包读取类& 读取);
void 仓库_取出物品(net::ConnectionId 连接, 封包读取类& 读取);

// 207E and 2080: int32 ignored, the amount (int32). Both balances stop at 2,000,000,000;
// what would pass it stays on the side it came from. The answer is the two panel fields
// 001B03 ("游戏币") and 001C03 ("仓库币") with their new values.
void 仓库_存入金钱(net::ConnectionId 连接, 封包读取类& 读取);
void 仓库_取出金钱(net::ConnectionId 连接, 封包读取类& 读取);

// 801A: the direction (byte: 1 store, 2 take out) and the "位置" of one of the sender's
// pets (int16). Storing puts the pet into the lowest free place of the pet store, takes
// it off the carried list (2F ED) and sends its store record; taking out puts it into
// the first free carried position, empties its store place and sends the carried pet's
// panel, bonus, books and basic skills. A pet the character fights with, has in 掠阵, rides or fights
// with as a ghost pet stays where it is, and a position that holds no pet of the sender's
// is ignored.
void 仓库_存取宠物(net::ConnectionId 连接, 封包读取类& 读取);
