/*
 * Filters out empty sends, then passes the bytes to the one TCP server, shared between recipients
 * when there may be several.
 */
#include "net/send.h"

#include <memory>
#include <vector>

#include "core/trace.h"
#include "net/tcp_server.h"

void 服务_Send_快速(net::ConnectionId 连接, const 发送缓冲& 缓冲) {
  if (连接 == 0 || 缓冲.取地址() == nullptr || 缓冲.取长度() == 0) return;
  net::tcp_server().send(连接, 缓冲.取内容());
}

void 服务_Send_快速(net::ConnectionId 连接, 发送缓冲&& 缓冲) {
  if (连接 == 0 || 缓冲.取长度() == 0) return;
  // 取出 runs only past the checks: a send to connection 0 leaves the buffer full, while one to a
  // closed connection still empties it.
  net::tcp_server().send(连接, std::make_shared<const std::vector<std::uint8_t>>(缓冲.取出()));
}

void 服务_Send(net::ConnectionId 连接, std::span<const std::uint8_t> 字节) {
  if (连接 == 0 || 字节.empty()) return;
  net::tcp_server().send(连接, 字节);
}

void 服务_Send_多(std::span<const net::ConnectionId> 连接表, const 发送缓冲& 缓冲) {
  if (连接表.empty() || 缓冲.取长度() == 0) return;
  net::tcp_server().send_to_each(连接表, net::share_bytes(缓冲.取内容()));
}

void 服务_群发_HP(const 发送缓冲& 缓冲) {
  TRACE_ROUTINE("服务_群发_HP");
  if (缓冲.取长度() == 0) return;
  net::tcp_server().send_to_all(net::share_bytes(缓冲.取内容()));
}

void 服务_断开(net::ConnectionId 连接) {
  if (连接 == 0) return;
  net::tcp_server().disconnect(连接);
}
