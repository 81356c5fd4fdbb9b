#include "net/f908.h"

#include "core/trace.h"
#include "net/hex_bytes.h"
#include "net/send.h"

命令表类& 二级封包命令表() {
  static 命令表类 表;
  return 表;
}

void 数据_二次包头(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("数据_二次包头");
  std::int32_t 子命令 = 读取.读短整数();
  if (const 封包处理* 处理 = 二级封包命令表().查找(static_cast<std::uint16_t>(子命令))) (*处理)(连接, 读取);
}

// The empty market page the client draws before the goods arrive.
void 集市_打开集市(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("集市_打开集市");
  static const 字节集 空页 = 十六进制到字节集(
      "4D 5A 00 00 00 00 00 00 00 1E 80 2B 01 F4 01 F4 00 01 FF FF FF FF 00 04 "
      "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
  服务_Send(连接, 空页);
  // TODO(economy): 初始化集市 (连接)
}
