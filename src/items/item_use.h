// Using the item in a bag slot (command 202C). What happens is chosen by the item's name:
// a fixed list of names, then the names the operator configured for custom pet packs and
// boost items ("自定义宠物礼包", "自定义增益道具"), then a few more fixed names; the first
// that matches decides, and a name that matches nothing gets no answer.
//
// A row that spends the used item does so in one step: the slot keeps what is left (its
// one-entry FF F5) or is emptied (the empty-slot packet), whatever the row added to the
// reply goes out in the same send, and the bag is saved before the row's effect (a save
// the cache refuses ends the request there, with nothing sent). An effect
// that happens once spends one unit whatever the amount asked; an effect per unit spends
// the amount.
//
// Replays: reading, checks, spending and saving run in one task on the logic executor, so
// a request repeated behind the first finds the units gone and ends without an answer.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

// Payload after the command: the bag slot (one byte), the amount (uint16, big-endian).
// Ends silently for an amount of 0, a slot outside 41 to 165, or fewer units than asked.
void 背包_使用道具(net::ConnectionId 连接, 封包读取类& 读取);
