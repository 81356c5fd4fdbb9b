#include "net/network_events.h"

#include "core/executor.h"
#include "core/trace.h"
#include "net/client_table.h"
#include "net/commands.h"
#include "net/login_guard.h"
#include "net/tcp_server.h"

namespace net {

bool cut_packets(ReceiveBuffer& buffer, const std::function<void(字节集&& packet)>& deliver) {
  // Unlike a loop that stops behind a packet longer than what is left, every packet that
  // has fully arrived is taken now: a short one behind a long one does not wait for the
  // peer to send more.
  while (buffer.waiting() >= kFrameSize) {
    std::span<const std::uint8_t> frame = buffer.peek(kFrameSize);
    if (frame[0] != 0x4D || frame[1] != 0x5A) {
      buffer.consume(buffer.waiting());
      return true;
    }
    std::size_t need = kFrameSize + ((static_cast<std::size_t>(frame[8]) << 8) | frame[9]);
    if (need > kMaxPacket) return false;
    if (need > buffer.waiting()) return true;
    std::span<const std::uint8_t> whole = buffer.peek(need);
    字节集 packet(whole.begin(), whole.end());
    buffer.consume(need);
    deliver(std::move(packet));
  }
  return true;
}

void attach_network_events(TcpServer& server) {
  server.set_events(TcpServer::Events{
      .accepted = 数据事件_接受,
      .received = 数据事件_数据,
      .closed =
          [](ConnectionId id) {
            if (!core::post_logic([id] { 数据事件_断开(id); })) tcp_server().release_id(id);
          },
  });
}

}  // namespace net

void 数据事件_接受(net::ConnectionId 连接) {
  // Posted before any packet of the connection, so the login's clock starts first.
  core::post_logic([连接] { net::note_accepted(连接); });
}

bool 数据事件_数据(net::ConnectionId 连接, net::ReceiveBuffer& 缓冲) {
  return net::cut_packets(缓冲, [连接](字节集&& 封包) {
    core::post_logic([连接, 封包 = std::move(封包)] { 数据事件_处理(连接, 封包); });
  });
}

void 数据事件_断开(net::ConnectionId 连接) {
  TRACE_ROUTINE("数据事件_断开");
  客户表().客户下线(连接);
  net::forget_connection(连接);
  // The id may be handed out again only now that nothing of the session refers to it.
  net::tcp_server().release_id(连接);
}
