#include "net/f908.h"

#include "core/trace.h"

命令表类& 二级封包命令表() {
  static 命令表类 表(0x10000);
  return 表;
}

void 数据_二次包头(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("数据_二次包头");
  std::int32_t 子命令 = 读取.读短整数();
  const 命令项* 项 = 二级封包命令表().取项(static_cast<std::uint16_t>(子命令));
  // The envelope paid nothing: the sub-command pays for the request, the session's share
  // too.
  if (项 == nullptr || !net::配额放行(连接, 项->配额位, 项->命令键, 项->价, true)) return;
  项->处理(连接, 读取);
}
