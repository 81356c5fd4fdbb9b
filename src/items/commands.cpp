#include "items/commands.h"

#include "items/bag_tidy.h"
#include "items/equipment_pages.h"
#include "items/item_use.h"
#include "items/souls/dust_shop.h"
#include "items/souls/soul_draw.h"
#include "items/souls/soul_wear.h"
#include "items/souls/spirit_array.h"
#include "items/souls/true_spirits.h"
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

  // Equipment pages, wearing and removing equipment: each sends every member of the
  // wearer's team the team's lists, read from every member's document.
  表.注册(0x000E, 背包_切换装备页, 配额类::发给他人);
  表.注册(0x1028, 背包_穿戴装备, 配额类::发给他人);
  表.注册(0x202A, 背包_卸下装备, 配额类::发给他人);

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

  // The spirit array: activation, its panel, feeding, the true spirits and attachments.
  表.注册(0xD374, 附灵激活);
  表.注册(0xD36C, 操作附灵);
  表.注册(0xD370, 附灵升级);
  表.注册(0xD372, 升级真灵);
  表.注册(0xD376, 附灵附身);
  表.注册(0xD378, 解除附灵);

  // Soul-slot items: the batch draw, wearing, decomposing into dust, the dust shop.
  表.注册(0xD33A, 批量引魂);
  表.注册(0x5306, 装备魂窍);
  表.注册(0x5305, 分解魂窍);
  表.注册(0x5307, 打开阴尘商店);
  表.注册(0x5309, 阴尘购买道具);
}

}  // namespace items
