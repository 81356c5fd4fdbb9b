#include "net/f908.h"

#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/client_table.h"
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

namespace {

// With the incense on, walking in training areas meets no monsters. The reply is a tip
// ("成功开启驱魔香，在练功区走动时将无法遇怪。" or "成功关闭驱魔香，在练功区走动时将会遇怪。")
// and the window packet 23A9 (window 20010, text "1" or "0") that sets the client's switch.
void 置驱魔香(net::ConnectionId 连接, bool 开启) {
  static const 字节集 开启回复 = 十六进制到字节集(
      "4D 5A 00 00 00 00 00 00 00 30 1F E5 00 2A B3 C9 B9 A6 BF AA C6 F4 C7 FD C4 A7 CF E3 A3 AC D4 DA C1 B7 B9 A6 "
      "C7 F8 D7 DF B6 AF CA B1 BD AB CE DE B7 A8 D3 F6 B9 D6 A1 A3 00 00 "
      "4D 5A 00 00 00 00 00 00 00 06 23 A9 4E 2A 01 31");
  static const 字节集 关闭回复 = 十六进制到字节集(
      "4D 5A 00 00 00 00 00 00 00 2E 1F E5 00 28 B3 C9 B9 A6 B9 D8 B1 D5 C7 FD C4 A7 CF E3 A3 AC D4 DA C1 B7 B9 A6 "
      "C7 F8 D7 DF B6 AF CA B1 BD AB BB E1 D3 F6 B9 D6 A1 A3 00 00 "
      "4D 5A 00 00 00 00 00 00 00 06 23 A9 4E 2A 01 30");
  客户表().置驱魔(连接, 开启 ? 1 : 0);
  服务_Send(连接, 开启 ? 开启回复 : 关闭回复);
}

}  // namespace

void 驱魔香_开启(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("驱魔香_开启");
  置驱魔香(连接, true);
}

void 驱魔香_关闭(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("驱魔香_关闭");
  置驱魔香(连接, false);
}

void 置后台(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("置后台");
  客户表().置后台(连接, core::text_to_int32(读取.读文本()));
}
