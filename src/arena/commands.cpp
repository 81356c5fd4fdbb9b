#include "arena/commands.h"

#include "arena/stage_packet.h"
#include "net/f908.h"

namespace arena {

void register_commands() {
  命令表类& 二级 = 二级封包命令表();

  // The client asks for the tournament's stage and its own scores (C0 19).
  二级.注册(20017, 试道_查询数据);
}

}  // namespace arena
