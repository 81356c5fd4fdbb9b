#include "items/commands.h"

#include "items/store_list.h"
#include "net/f908.h"

namespace items {

void register_commands() {
  命令表类& 二级 = 二级封包命令表();
  二级.注册(10002, 背包_加载仓库);
}

}  // namespace items
