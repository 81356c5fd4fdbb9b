#include "net/network_events.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/executor.h"
#include "core/log.h"
#include "core/trace.h"
#include "net/allowance.h"
#include "net/commands.h"
#include "net/session_gate.h"
#include "net/tcp_server.h"

namespace net {
namespace {

// Each connection's record on the logic executor, from its first packet to its close:
// its allowances and, while a handler holds the session, what arrived for it meanwhile.
// A packet finds its record once, here, and the dispatch charges the book it is handed.
struct SessionRecord {
  bool held = false;
  bool closed = false;
  std::deque<std::function<void(配额账&)>> waiting;
  配额账 book;
};
ConnectionHooks& connection_hooks() {
  static auto* hooks = new ConnectionHooks;
  return *hooks;
}

std::unordered_map<ConnectionId, SessionRecord>& session_records() {
  static auto* records = new std::unordered_map<ConnectionId, SessionRecord>;
  return *records;
}

// Runs a packet or the close of a connection now, or behind what waits for its session.
// A record is erased by the close alone, the last step of its connection, so a step may
// keep the book it is handed for as long as it runs.
void run_in_order(ConnectionId id, std::function<void(配额账&)> step, bool is_close) {
  SessionRecord& record = session_records()[id];
  if (record.held) {
    record.closed = record.closed || is_close;
    record.waiting.push_back(std::move(step));
    return;
  }
  step(record.book);
}

// The operator learns which player was cut off, while its session still says.
void 发送超限(ConnectionId id, std::size_t unsent) {
  记录日志("发送超限断开:" + std::to_string(id) + " 账号:" + session_account(id) + " 未发送:" + std::to_string(unsent));
}

}  // namespace

bool cut_packets(ReceiveBuffer& buffer, const std::function<void(字节集&& packet)>& deliver, std::size_t most) {
  // Unlike a loop that stops behind a packet longer than what is left, every packet that
  // has fully arrived is taken now: a short one behind a long one does not wait for the
  // peer to send more.
  for (std::size_t taken = 0; taken < most && buffer.waiting() >= kFrameSize; ++taken) {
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

void set_connection_hooks(ConnectionHooks hooks) { connection_hooks() = std::move(hooks); }

void attach_network_events(TcpServer& server) {
  server.set_input_limit(kInputBacklog);
  server.set_events(TcpServer::Events{
      .accepted = 数据事件_接受,
      .received = 数据事件_数据,
      .closed =
          [](ConnectionId id) {
            if (!core::post_logic([id] { run_in_order(id, [id](配额账&) { 数据事件_断开(id); }, true); })) {
              tcp_server().release_id(id);
            }
          },
      .overflowed =
          [](ConnectionId id, std::size_t unsent) {
            if (core::on_logic_executor()) {
              发送超限(id, unsent);
            } else {
              core::post_logic([id, unsent] { 发送超限(id, unsent); });
            }
          },
      .address_full =
          [](const std::string& address, std::size_t limit) {
            记录日志("未登录连接过多,拒绝地址 " + address + " 上限:" + std::to_string(limit));
          },
  });
}

void hold_session(ConnectionId id) { session_records()[id].held = true; }

void resume_session(ConnectionId id) {
  auto& records = session_records();
  for (;;) {
    // A step may hold the session again, or end it with its close.
    auto it = records.find(id);
    if (it == records.end()) return;
    SessionRecord& record = it->second;
    record.held = false;
    if (record.waiting.empty()) {
      record.closed = false;
      return;
    }
    std::function<void(配额账&)> step = std::move(record.waiting.front());
    record.waiting.pop_front();
    core::run_task([&] { step(record.book); });
    if (auto again = records.find(id); again != records.end() && again->second.held) return;
  }
}

void close_in_order(ConnectionId id, std::function<void()> close) {
  run_in_order(id, [close = std::move(close)](配额账&) { close(); }, true);
}

bool session_closed(ConnectionId id) {
  auto it = session_records().find(id);
  return it != session_records().end() && it->second.closed;
}

配额账& 会话配额账(ConnectionId id) { return session_records()[id].book; }

std::size_t 配额会话数() {
  return static_cast<std::size_t>(std::ranges::count_if(session_records(), [](const auto& r) { return r.second.book.在用(); }));
}

void 清空配额() {
  for (auto& [id, record] : session_records()) record.book.清空();
}

}  // namespace net

void 数据事件_接受(net::ConnectionId 连接) {
  // Posted before any packet of the connection, so the login's clock starts first.
  core::post_logic([连接] {
    if (const auto& 接受 = net::connection_hooks().accepted) 接受(连接);
  });
}

std::optional<std::size_t> 数据事件_数据(net::ConnectionId 连接, net::ReceiveBuffer& 缓冲, std::size_t 空位) {
  std::size_t 个数 = 0;
  const bool 可留 = net::cut_packets(缓冲, [连接, &个数](字节集&& 封包) {
    auto 处理 = [连接, 封包 = std::move(封包)](net::配额账& 账) {
      {
        const net::ReplyScope 回复(连接);
        数据事件_处理(连接, 账, 封包);
      }
      net::tcp_server().handled(连接);
    };
    // At rest the network thread that read the packet answers it itself.
    if (core::run_or_post_logic([连接, 处理 = std::move(处理)]() mutable { net::run_in_order(连接, std::move(处理), false); })) {
      ++个数;
    }
  }, 空位);
  if (!可留) return std::nullopt;
  return 个数;
}

void 数据事件_断开(net::ConnectionId 连接) {
  TRACE_ROUTINE("数据事件_断开");
  if (const auto& 关闭 = net::connection_hooks().closed) 关闭(连接);
  // Its allowances and its place in the order go with it.
  net::session_records().erase(连接);
  // The id may be handed out again only now that nothing of the session refers to it.
  net::tcp_server().release_id(连接);
}
