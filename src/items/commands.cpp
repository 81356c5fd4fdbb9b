#include "items/commands.h"

#include "items/equipment_pages.h"
#include "items/wear.h"
#include "net/commands.h"

namespace items {

void register_commands() {
  [[maybe_unused]] 命令表类& 表 = 封包命令表();

  // Equipment pages, wearing and removing equipment.
  表.注册(0x000E, 背包_切换装备页);
  表.注册(0x1028, 背包_穿戴装备);
  表.注册(0x202A, 背包_卸下装备);
}

}  // namespace items
