#include "items/commands.h"

#include "items/item_use.h"
#include "items/store_list.h"
#include "items/transformation.h"
#include "net/commands.h"
#include "net/f908.h"

namespace items {

void register_commands() {
  命令表类& 表 = 封包命令表();
  表.注册(0x202C, 背包_使用道具);

  命令表类& 二级 = 二级封包命令表();
  二级.注册(10002, 背包_加载仓库);

  // Transformation cards.
  表.注册(0x00FA, 取背包变身卡);
}

}  // namespace items
