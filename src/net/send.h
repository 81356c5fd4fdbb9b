// The routines every packet leaves through. They may be called from any thread; bytes
// given to one connection leave in call order. A send to connection 0, to a closed
// connection or of nothing is dropped without a trace: no result, no log, no retry.
// A broadcast makes one copy of its bytes, which every recipient's queue shares (a small
// one is copied into each queue's own buffer instead, see net/tcp_server.h).
#pragma once

#include <cstdint>
#include <span>

#include "net/connection_id.h"
#include "net/send_buffer.h"

// The buffer's whole content to one connection. The buffer is left as it is, so the
// caller may send it again elsewhere or append more.
void 服务_Send_快速(net::ConnectionId 连接, const 发送缓冲& 缓冲);
// The same, handing the buffer's bytes over instead of copying them (it is left empty).
void 服务_Send_快速(net::ConnectionId 连接, 发送缓冲&& 缓冲);
// Finished bytes (one or more framed packets) to one connection.
void 服务_Send(net::ConnectionId 连接, std::span<const std::uint8_t> 字节);
// The buffer to each of the connections; they share one copy of the bytes.
void 服务_Send_多(std::span<const net::ConnectionId> 连接表, const 发送缓冲& 缓冲);
// The buffer to every open connection, logged in or not. (To every session of a map:
// 群发_地图, session/client_table.h.)
void 服务_群发_HP(const 发送缓冲& 缓冲);
// Closes the connection; its close event then logs the session out.
void 服务_断开(net::ConnectionId 连接);
