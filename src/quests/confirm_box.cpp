#include "quests/confirm_box.h"

#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "world/dialog_packets.h"

namespace {

void 发送确定框(net::ConnectionId 连接, std::string_view 问题, std::string_view 键, std::int32_t 秒数) {
  发送缓冲 缓冲;
  取确定提示(缓冲, 问题, 键, 秒数);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 确定提示(net::ConnectionId 连接, std::string_view 问题, std::string_view 键, std::int32_t 秒数) {
  TRACE_ROUTINE("确定提示");
  // The answer to this box would otherwise act on the question asked before it.
  客户表().取确定(连接);
  发送确定框(连接, 问题, 键, 秒数);
}

void 确定提问(net::ConnectionId 连接, std::string_view 问题, std::string_view 键, std::int32_t 秒数, 确定记录 确定) {
  TRACE_ROUTINE("确定提问");
  客户表().置确定(连接, 确定, 秒数);
  发送确定框(连接, 问题, 键, 秒数);
}
