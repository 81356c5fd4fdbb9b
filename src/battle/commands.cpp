#include "battle/commands.h"

#include "battle/action_intake.h"
#include "net/commands.h"

namespace battle {

void register_commands() {
  命令表类& 表 = 封包命令表();

  // The round's actions: a fighter's action and a capture.
  表.注册(0x3202, 战斗_出手数据);
  表.注册(0x1208, 战斗_捕捉出手);
}

}  // namespace battle
