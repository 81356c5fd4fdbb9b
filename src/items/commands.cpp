#include "items/commands.h"

#include "items/bag_tidy.h"
#include "items/equipment_pages.h"
#include "items/item_use.h"
#include "items/store_list.h"
#include "items/transformation.h"
#include "items/warehouse.h"
#include "items/wear.h"
#include "items/workshop/demon_stones.h"
#include "items/workshop/dispatch.h"
#include "items/workshop/reform.h"
#include "net/commands.h"
#include "net/f908.h"

namespace items {

void register_commands() {
  命令表类& 表 = 封包命令表();
  命令表类& 二级 = 二级封包命令表();

  // Using an item.
  表.注册(0x202C, 背包_使用道具);

  // Equipment pages, wearing and removing equipment.
  表.注册(0x000E, 背包_切换装备页);
  表.注册(0x1028, 背包_穿戴装备);
  表.注册(0x202A, 背包_卸下装备);

  // The bag tidy.
  表.注册(0x2036, 背包_整理背包);

  // The warehouse: its view, items, money and pets.
  二级.注册(10002, 背包_加载仓库);
  表.注册(0x4078, 仓库_存入物品);
  表.注册(0x4076, 仓库_取出物品);
  表.注册(0x207E, 仓库_存入金钱);
  表.注册(0x2080, 仓库_取出金钱);
  表.注册(0x801A, 仓库_存取宠物);

  // Transformation cards.
  表.注册(0x00FA, 取背包变身卡);

  // The equipment workshop (every operation of its window) and the demon-stone merge.
  表.注册(0x8008, 装备_打造装备);
  表.注册(0x8006, 装备改造预览);
  表.注册(0x70A8, 背包_合成妖石);
}

}  // namespace items
