#include "social/commands.h"

#include "net/commands.h"
#include "social/chat/auto_shout.h"

namespace social {

void register_commands() {
  命令表类& 表 = 封包命令表();
  // The team table and its lists answer no command of their own: the team requests
  // reach them through the handlers that come with the requests.

  // Battle auto-shout texts: read and save.
  表.注册(0x8090, 请求对象的自动喊话信息);
  表.注册(0x8092, 请求保存自动喊话信息);
}

}  // namespace social
