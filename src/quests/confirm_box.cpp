#include "quests/confirm_box.h"

#include "core/trace.h"
#include "net/send.h"
#include "world/dialog_packets.h"

void 确定提示(net::ConnectionId 连接, std::string_view 问题, std::string_view 键, std::int32_t 秒数) {
  TRACE_ROUTINE("确定提示");
  发送缓冲 缓冲;
  取确定提示(缓冲, 问题, 键, 秒数);
  服务_Send_快速(连接, 缓冲);
}
