// Taking units out of one bag slot, as the item use and the pet feeding do: the stack is
// lowered in the caller's bag copy, or the slot emptied when nothing is left, and the
// slot's FF F5 goes into the caller's batch. Nothing is saved here: the caller saves the
// bag once the effect the units pay for is in place.
#pragma once

#include <cstdint>

#include "character/bag_store.h"
#include "net/send_buffer.h"

// Whether 件数 units can leave the stack: the whole stack, or a part when the rest can be
// stored back (背包类::可置物品). A stack the bag would refuse to store back would vanish
// whole for the units taken.
bool 可扣除件数(const 物品文档& 物品, std::int32_t 件数);

// Lowers "203" by 件数 and stores the item back, or removes it when nothing is left;
// appends the one-slot packet or the emptied-slot packet. 物品 is the slot's item and
// keeps the new amount.
void 扣除件数(背包类& 背包, std::int32_t 格, 物品文档& 物品, std::int32_t 件数, 发送缓冲& 缓冲);
