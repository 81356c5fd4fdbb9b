#include "battle/commands.h"

#include "battle/action_intake.h"
#include "battle/auto_battle.h"
#include "battle/lineups/enemy_family.h"
#include "battle/settlement/battle_return.h"
#include "battle/sparring.h"
#include "battle/status_view.h"
#include "battle/watchers.h"
#include "net/commands.h"
#include "net/f908.h"

namespace battle {

void register_commands() {
  // The enemy line-ups the battle starters reach by name.
  注册敌方阵容();

  命令表类& 表 = 封包命令表();
  命令表类& 二级表 = 二级封包命令表();

  // The round's actions: a fighter's action and a capture.
  表.注册(0x3202, 战斗_出手数据);
  表.注册(0x1208, 战斗_捕捉出手);
  // The end of a round's playback, and the flight a player asks for.
  表.注册(0x2204, 战斗_返回检测);
  表.注册(0x0206, 战斗_战斗逃跑);

  // Auto battle: the switch and the stored method.
  二级表.注册(37, 设置_自动开关);
  表.注册(0x80D8, 设置_自动战斗);

  // Watching another player's battle, and closing the battle view.
  表.注册(0x1090, 申请观战);
  表.注册(0x0092, 结束观战);

  // A practice fight against another player, and a look at a fighter's statuses.
  表.注册(0x1012, 战斗_请求切磋, 配额类::发给他人);
  二级表.注册(20007, 战斗查看状态);
}

}  // namespace battle
