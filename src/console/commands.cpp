#include "console/commands.h"

#include "console/gm_queries.h"
#include "console/gm_rights.h"
#include "console/gm_services.h"
#include "net/commands.h"

namespace console {

void register_commands() {
  命令表类& 表 = 封包命令表();

  // Queries, answered with FA07 (D07A, 1A06, D07C) or FA2B (D036).
  表.注册(0xD07A, GM_查询在线, 配额类::全服);
  表.注册(0x1A06, GM_名字查询, 配额类::查库);
  表.注册(0xD07C, GM_地图查询, 配额类::全服);
  表.注册(0xD036, GM_账号查询, 配额类::查库);

  // Services.
  表.注册(0xD074, GM强制结算战斗);
  表.注册(0x1AEC, GM强踢下线, 配额类::查库);
  表.注册(0xD03C, GM警告邮件);
  表.注册(0xD0BC, GM设置属性);
  表.注册(0xD0C4, GM生成道具);

  // Punishments. 3AE4 and D0C2 are one command under two numbers.
  表.注册(0x4AF4, GM_角色禁言, 配额类::查库);
  表.注册(0xD03A, GM_封闭角色);
  表.注册(0x3AE4, [](net::ConnectionId 连接, 封包读取类& 读取) { GM_封闭账号(连接, 读取, 0x3AE4); });
  表.注册(0xD0C2, [](net::ConnectionId 连接, 封包读取类& 读取) { GM_封闭账号(连接, 读取, 0xD0C2); });
}

}  // namespace console
