/*
 * Takes units from one bag slot in two steps: 可扣除件数 tests the stack, then 扣除件数 changes it without
 * testing again.
 */
#include "items/bag_units.h"

#include "items/item_packet.h"

bool 可扣除件数(const 物品文档& 物品, std::int32_t 件数) {
  return 物品.integer("//0.203") <= 件数 || 背包类::可置物品(物品);
}

void 扣除件数(背包类& 背包, std::int32_t 格, 物品文档& 物品, std::int32_t 件数, 发送缓冲& 缓冲) {
  // A stack of 3 less 5 gives -2, which empties the slot just as 0 does.
  const std::int64_t 剩余 = 物品.integer64("//0.203") - 件数;
  if (剩余 > 0) {
    物品.set_int("//0.203", 剩余);
    背包.置物品(格, 物品);
    快速_道具包_单(缓冲, 格, 物品);
  } else {
    背包.删物品(格);
    快速_置空背包_单(缓冲, 格);
  }
}
