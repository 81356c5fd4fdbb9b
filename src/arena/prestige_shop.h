// The prestige shop (声望商店): items sold for 声望, the currency won arena battles pay.
// The catalogue is "/data/道具/声望商店.json": one entry per member, in member order, each
// with 名称 (an item name as 获得道具 knows it, and the key of a purchase), 价格 (声望 a
// unit) and 类型 ("道具" can be bought; any other type is listed only).
//
// Logic executor only.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// 90 11: the catalogue's entries in member order (名称 twice, 价格), at most 255.
void 取声望商店包(发送缓冲& 批);
// The NPC option "声望商店" and F908 25: the list alone.
void 竞技场_声望商店(net::ConnectionId 连接);

// F908 31: a text "<名称>_<count>" and two bytes not read. The entry of that 名称 (the
// last of several) prices the count; a buyer short of 声望 gets no answer. An entry of
// type "道具" sells when the bag takes the whole count: the units go in, 声望 goes down.
// Every purchase that was not refused ends with the full panel, also when nothing was
// sold (a name no entry has, an entry of another type). A count other than 1 to 10000,
// or no count, is refused without an answer.
void 竞技场_声望商店购买道具(net::ConnectionId 连接, 封包读取类& 读取);
