/*
 * Builds the 0x5000 tip in one place: 杂项提示 fills its own buffer through 取杂项提示, then sends it.
 */
#include "character/misc_tip.h"

#include "core/trace.h"
#include "net/send.h"
#include "net/tips.h"

void 取杂项提示(发送缓冲& 缓冲, std::string_view 文本) {
  TRACE_ROUTINE("取杂项提示");
  取时间戳提示(缓冲, 0x5000, 文本);
}

void 杂项提示(net::ConnectionId 连接, std::string_view 文本) {
  TRACE_ROUTINE("杂项提示");
  发送缓冲 缓冲;
  取杂项提示(缓冲, 文本);
  服务_Send(连接, 缓冲.取内容());
}
