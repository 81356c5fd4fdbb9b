// The identity number of a generated item (field 306, copied to 84). The workshop, the
// market and the chat item cards find an item by it, so a bag must never hold it twice.
#pragma once

#include <cstdint>

class 背包类;

// 新物品编号 (the time number, which changes every 10 ms, plus a draw of 1 to 999),
// drawn again while an item anywhere in the bag view carries it: several pieces made in
// one tick, or placed on one view before it is saved, each get their own.
std::int32_t 新物品编号(const 背包类& 背包);
