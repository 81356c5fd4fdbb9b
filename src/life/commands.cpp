/*
 * Binds packet numbers to the handlers of a player's life in two tables, one for commands and one
 * for sub-commands.
 */
#include "life/commands.h"

#include "life/client_switches.h"
#include "life/enter_game.h"
#include "life/heartbeat.h"
#include "life/login.h"
#include "life/role_creation.h"
#include "net/commands.h"
#include "net/f908.h"
#include "social/gangs/gang_services.h"

namespace life {

void register_commands() {
  命令表类& 表 = 封包命令表();
  表.注册(0x1060, 角色_进入游戏);

  表.注册(0x3002, 角色_二次验证);
  // The line list, then the gang's hot-spring time, which sends nothing.
  表.注册(0x00DE, [](net::ConnectionId 连接, 封包读取类&) {
    返回线路封包(连接);
    帮派读温泉时间(连接);
  });
  表.注册(0x205C, 角色_创建角色, 配额类::查库);
  // The lambda drops the reader, since this handler takes the connection alone.
  表.注册(0xB011, [](net::ConnectionId 连接, 封包读取类&) { 角色_随机名字(连接); });
  表.注册(0x10B2, 角色_心跳处理);

  命令表类& 二级 = 二级封包命令表();
  二级.注册(16, 置后台);
  二级.注册(20008, 驱魔香_开启);
  二级.注册(20009, 驱魔香_关闭);
}

}  // namespace life
