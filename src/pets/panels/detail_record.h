// The pet detail record: everything a detail window shows of one pet, for viewers other
// than its owner's pet window (the chat pet card, another player's pet, the advancement
// reply, goods on sale).
//
//   90 17            only in the framed form;
//   group count      int16: the number of stone groups + 3;
//   group 0          00 01 00 86, then 134 fields: 附灵 and a fixed 50, then the fields
//                    the store window shows (items/stored_pet.h), with a colour change
//                    (变色 other than 0) shown in place of the portrait in 00 28;
//   stones           one group per 妖石, as 取妖石包 writes them;
//   group 23         17 02 00 07, the 介数 and 等级 multiples and the double flight;
//   closing          1A 02 and 27 zero bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "net/send_buffer.h"
#include "pets/record.h"

// Appends the record to the batch: framed with 90 17 (载荷 false), or the bare payload
// from the group count on (载荷 true) for packets that embed it.
void 快速_查看宠物(发送缓冲& 缓冲, const 宠物记录& 宠物, bool 载荷);

// The chat pet card's body: the payload form of the pet 宠物ID of the character, taken
// from its pet document in the cache. Empty when that document is not cached, the pet
// is not in it, or the pet has no 原名.
std::vector<std::uint8_t> 组合_查看宠物(std::int32_t 角色ID, std::int32_t 宠物ID);
