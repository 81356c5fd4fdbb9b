// The TCP server's three events for a connection, and the framing that cuts its byte
// stream into packets.
//
// Every packet is the 10-byte 封包头 (4D 5A, four zero bytes, the payload length as a
// 32-bit big-endian number of which only the low two bytes, 8-9, are read) and its
// payload; bytes 2-7 are never looked at. The framing runs on the connection's network
// thread; each whole packet is handed to the logic executor, where 数据事件_处理
// dispatches it, in the order the packets arrived.
//
// A handler that must wait for the worker pool (entering the game loads the character
// from the database) holds its session meanwhile: the connection's later packets and its
// close wait, in their order, and run when it resumes. Nothing else of that session runs
// between the handler's steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "net/allowance.h"
#include "net/connection_id.h"
#include "net/hex_bytes.h"
#include "net/receive_buffer.h"

namespace net {

constexpr std::size_t kFrameSize = 10;
// The largest packet taken: frame and 3323 payload bytes.
constexpr std::size_t kMaxPacket = 3333;

// Takes every whole packet off the front of the buffer, in order, and hands each to
// deliver, at most `most` of them (the rest stay for the next call). Bytes that do not
// start with 4D 5A where a packet should start are dropped together with everything else
// waiting. A packet that has not fully arrived stays for the next call. False when a
// frame announces more than kMaxPacket bytes: the connection must then be closed.
bool cut_packets(ReceiveBuffer& buffer, const std::function<void(字节集&& packet)>& deliver,
                 std::size_t most = std::numeric_limits<std::size_t>::max());

// What the floors above do when a connection comes and goes, installed once at start-up
// (server/hooks.cpp). accepted runs on the logic executor before any packet of the
// connection; closed runs there after its last packet, whoever closed and whether or not
// it had logged in, and before the connection's id may be handed out again.
struct ConnectionHooks {
  std::function<void(ConnectionId)> accepted;
  std::function<void(ConnectionId)> closed;
};
void set_connection_hooks(ConnectionHooks hooks);

class TcpServer;
// Points the server's events at the routines below; the close is posted to the logic
// executor behind the connection's last packet. At most kInputBacklog packets of a
// connection wait for the logic executor; the rest wait unread.
void attach_network_events(TcpServer& server);
constexpr std::size_t kInputBacklog = 64;

// Logic executor only. hold_session makes the connection's packets and close wait from
// now on; resume_session runs what waited, in order, until one of them holds again.
// session_closed: the connection's close is among what waits.
void hold_session(ConnectionId id);
void resume_session(ConnectionId id);
bool session_closed(ConnectionId id);

// Logic executor only. The connection's allowances (net/allowance.h), kept with its
// session from its first packet to its close; a connection not seen yet gets a fresh
// book.
配额账& 会话配额账(ConnectionId id);

// Logic executor only. Ends a session the server throws out (a second login, a rename) the
// way its hangup would end it: close runs in the connection's order, now when nothing of
// the session waits, else behind what waits (a handler's database step, a trade in
// flight), and the session counts as closed from now on.
void close_in_order(ConnectionId id, std::function<void()> close);

}  // namespace net

// Every connection is accepted; it gets a place in the client table only at login, which
// it must reach within the login time (session/login_guard.h).
void 数据事件_接受(net::ConnectionId 连接);
// Frames what the connection has received and posts each packet to the logic executor,
// at most 空位 of them. Answers how many it posted; nullopt when the connection must be
// closed.
std::optional<std::size_t> 数据事件_数据(net::ConnectionId 连接, net::ReceiveBuffer& 缓冲, std::size_t 空位);
// Runs on the logic executor for every close, whoever closed and whether or not the
// connection had logged in, after every packet of the connection.
void 数据事件_断开(net::ConnectionId 连接);
