/*
 * Charges chat lines to one static allowance table, built on first use.
 */
#include "social/chat/chat_rate.h"

#include "session/allowance.h"

bool 聊天放行(net::ConnectionId 连接) {
  static 会话配额表 配额(k聊天突发行数, k聊天每秒行数);
  return 配额.放行(连接);
}
