// Soul-slot items (魂窍): bound items that a character keeps in a store of its own inside
// the bag document (keys 5401 to 5500) and wears in slots 21 to 25. The soul-leading board
// (今日引魂) of the character document says which places of the day's board still hold a
// draw.
#pragma once

#include "character/document.h"
#include "net/connection_id.h"

// Sends the soul-slot store as one "tyzq_store" list (items/store_list.h): every bag key
// above 5400 whose item has a name, in the bag document's order. Nothing when the bag
// cannot be opened; an empty store goes out as an empty list.
void 初始化魂窍道具(net::ConnectionId 连接);

// The day's new board: each place "2" to "79", independently with a 30 % chance, gets a
// draw of 1 to 16; 今日引魂 is replaced by that object, 引魂位置 goes back to 0 and
// 引魂蟠次数 to 30. Changes only the document given: the caller writes it.
void 重置今日引魂(角色文档& 文档);
