#include "arena/commands.h"

#include "arena/arena_panel.h"
#include "arena/duels.h"
#include "arena/prestige_shop.h"
#include "arena/stage_packet.h"
#include "net/commands.h"
#include "net/f908.h"

namespace arena {

void register_commands() {
  命令表类& 表 = 封包命令表();
  命令表类& 二级 = 二级封包命令表();

  // The client asks for the tournament's stage and its own scores (C0 19).
  二级.注册(20017, 试道_查询数据);

  // The arena: the panel again (stored characters drawn and read whole on a worker), a
  // challenge; the prestige shop's list and a purchase.
  二级.注册(28, 竞技场_刷新面板, 配额类::看他人);
  二级.注册(27, 竞技场_发起挑战);
  二级.注册(25, [](net::ConnectionId 连接, 封包读取类&) { 竞技场_声望商店(连接); });
  二级.注册(31, 竞技场_声望商店购买道具);

  // Life-and-death duels: a challenge, the time choices, a field check, the answers.
  表.注册(0xB1DB, 生死状_发起挑战, 配额类::挑战);
  表.注册(0xB1DD, 生死状_取对决时间);
  // The field checks; the name's looks it up among the stored characters on a worker.
  表.注册(0xB1E2, 生死状_校验, 配额类::查库);
  表.注册(0xB1E5, 生死状_接受挑战);
  表.注册(0xB1E6, 生死状_拒绝挑战);
}

}  // namespace arena
