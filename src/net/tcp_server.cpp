#include "net/tcp_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <sys/socket.h>
#include <sys/uio.h>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/asio_context.h"
#include "core/clock.h"
#include "core/executor.h"

namespace net {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Strand = asio::strand<asio::io_context::executor_type>;

// How long a disconnected connection may take to hand its queued bytes to the peer.
constexpr std::chrono::seconds kFlushLimit{3};
// How long stop() waits for the connections' close events.
constexpr std::chrono::seconds kStopLimit{5};
// The kernel's send buffer of a connection. Left to itself the system grows it up to
// 4 MiB (on loopback at once), out of sight of the send limit; fixed, a client that does
// not read shows in the unsent count after this much.
constexpr int kSocketSendBuffer = 64 * 1024;
// After a failed accept (out of descriptors, say), the next try waits this long instead
// of spinning.
constexpr std::chrono::milliseconds kAcceptRetry{100};
// Sends up to this size are copied into the connection's own buffer, behind the small
// ones before them, instead of queued as a buffer of their own: a walk's 21 bytes cost
// less to copy than a shared reference, and a queue of thousands of steps leaves in a
// few large writes rather than one per 64 packets (the most buffers one write takes).
constexpr std::size_t kCopyLimit = 256;
// The first size of such a buffer.
constexpr std::size_t kTailReserve = 2048;
// A logic batch that wrote to at most this many connections (a handler's replies) writes
// them itself, sparing a network thread's wake-up on the way of every reply; a larger
// batch (a broadcast) leaves its writes to the network threads.
constexpr std::size_t kDirectWrites = 4;
// The most buffers one direct write takes.
constexpr std::size_t kDirectBuffers = 16;
// A tick, or the end of a logic batch, starts this many connections' writes, then queues the start
// of the next ones.
constexpr std::size_t kWritesAtOnce = 16;
// An emptied own buffer up to this size is kept for the connection's next small sends.
constexpr std::size_t kSpareLimit = 64 * 1024;
// The size of a group's buffers (a larger send gets one of its own size).
constexpr std::size_t kGroupChunk = 32 * 1024;

using OwnBytes = std::shared_ptr<std::vector<std::uint8_t>>;

// One of the buffers a group's traffic is appended to. Bytes below `used` are never
// written again, so members' writes read them while later bytes are appended.
struct GroupChunk {
  explicit GroupChunk(std::size_t size)
      : bytes(std::make_unique_for_overwrite<std::uint8_t[]>(size)), capacity(size) {}
  std::unique_ptr<std::uint8_t[]> bytes;
  const std::size_t capacity;
  // Under the group's mutex: the bytes appended so far, and the buffer after this one.
  std::size_t used = 0;
  std::shared_ptr<GroupChunk> next;
};
using ChunkPtr = std::shared_ptr<GroupChunk>;

// What a connection has queued: bytes of its own or shared, or a stretch of a group's
// buffer.
struct Piece {
  SharedBytes bytes;  // from `offset` on
  ChunkPtr chunk;     // `size` bytes from `offset` on
  std::size_t offset = 0;
  std::size_t size = 0;

  std::size_t length() const { return chunk ? size : bytes->size() - offset; }
  asio::const_buffer buffer() const {
    return chunk ? asio::const_buffer(chunk->bytes.get() + offset, size) : asio::buffer(*bytes) + offset;
  }
  // The first `count` bytes have left.
  void drop(std::size_t count) {
    offset += count;
    if (chunk) size -= count;
  }
};

struct Group;

struct Connection {
  Connection(tcp::socket s, ConnectionId connection, std::shared_ptr<TcpServer::Impl> owner)
      : socket(std::move(s)), close_timer(socket.get_executor()), id(connection), server(std::move(owner)) {}

  // The socket's executor is this connection's own strand: every handler below runs on
  // it, so the connection's events never overlap.
  tcp::socket socket;
  asio::steady_timer close_timer;
  const ConnectionId id;
  std::shared_ptr<TcpServer::Impl> server;
  // On the game's clock: players see how long they have been connected, and tests fix it.
  core::clock::time_point accepted_at = core::clock::now();
  RemoteAddress remote;
  bool admitted = false;  // under the server's mutex

  ReceiveBuffer received;
  std::array<std::uint8_t, 16384> chunk{};
  bool closed = false;  // strand only

  // Shared with the senders on other threads.
  std::mutex out_mutex;
  std::vector<Piece> queued;
  // The last of `queued` while small sends may still be appended to it: a buffer of this
  // connection alone that no write has taken yet.
  std::vector<std::uint8_t>* tail = nullptr;
  // This connection's own buffers among `queued`, and an emptied one to take next:
  // a map's broadcasts start a buffer on every connection of the map at each tick, and
  // one kept from the write before costs no allocation (nor a free on another thread).
  std::vector<OwnBytes> own_queued;
  OwnBytes spare;
  std::size_t unsent = 0;  // bytes queued or being written
  bool writing = false;    // a write is in flight or posted
  bool closing = false;    // no more packets taken, no more bytes accepted
  bool flush_due = false;  // on the logic executor's list of connections to write
  bool tick_due = false;   // on the broadcast tick's list
  // The group the connection is a member of, and how far it has taken the group's bytes.
  std::shared_ptr<Group> group;
  ChunkPtr group_chunk;
  std::size_t group_taken = 0;
  std::size_t group_slot = 0;  // its place among the members, under the group's mutex
  std::vector<Piece> sending;  // strand only: the batch in flight
  std::vector<OwnBytes> own_sending;  // strand only: the own buffers of that batch

  // Packets handed on and not handled yet; at the input limit the connection is not
  // read. The game may count a packet back before the receive event has counted it in,
  // so the count may dip below zero for a moment.
  std::mutex in_mutex;
  std::int64_t backlog = 0;
  bool read_paused = false;
};

using ConnectionPtr = std::shared_ptr<Connection>;

struct Group {
  std::mutex mutex;
  // Where sends are appended; each member holds the buffer it has taken up to.
  ChunkPtr last = std::make_shared<GroupChunk>(kGroupChunk);
  std::vector<ConnectionPtr> members;
  bool tick_due = false;  // on the broadcast tick's list
};
using GroupPtr = std::shared_ptr<Group>;

using Overflows = std::vector<std::pair<ConnectionPtr, std::size_t>>;

}  // namespace

struct TcpServer::Impl : std::enable_shared_from_this<TcpServer::Impl> {
  Events events;
  std::atomic<std::size_t> max_connections{std::numeric_limits<std::size_t>::max()};
  std::atomic<std::size_t> send_limit{0};
  std::atomic<std::size_t> input_limit{0};
  std::atomic<std::size_t> unadmitted_limit{0};
  std::atomic<std::int64_t> tick_period_ms{kBroadcastTick.count()};

  mutable std::mutex mutex;
  std::condition_variable all_closed;
  std::unordered_map<ConnectionId, ConnectionPtr> open;
  // Closed connections whose ids the game may still hold.
  std::unordered_set<ConnectionId> reserved;
  // Open connections not admitted yet, per address; an address leaves when it has none.
  struct Unadmitted {
    std::size_t count = 0;
    bool told = false;  // address_full was called since the count was last 0
  };
  std::unordered_map<std::string, Unadmitted> unadmitted;
  std::unordered_map<std::int32_t, GroupPtr> groups;
  ConnectionId next_id = 1;
  std::shared_ptr<tcp::acceptor> acceptor;
  std::uint16_t port = 0;

  // The connections waiting for the broadcast tick, and whether its timer is set.
  std::mutex tick_mutex;
  std::vector<ConnectionPtr> tick_list;
  std::vector<GroupPtr> tick_groups;
  bool tick_armed = false;

  // What queueing on connections leaves to do once the connections' locks are released.
  struct Fanout {
    bool on_logic = core::on_logic_executor();
    bool at_tick = false;  // send_to_each_at_tick
    std::vector<ConnectionPtr> for_tick;
    std::vector<ConnectionPtr> for_flush;
    std::vector<ConnectionPtr> to_start;
    Overflows overflowed;
  };
  // Queues the bytes on the connection (see TcpServer::send): `shared` when the caller
  // has them shared already, else they are copied. On the logic executor the write
  // waits for the end of the batch, or for the tick with `at_tick`. False when the
  // connection takes no more bytes.
  bool queue(const ConnectionPtr& c, std::span<const std::uint8_t> bytes, const SharedBytes& shared, Fanout& fanout);
  // Under the connection's lock, with something queued: when its write is to start.
  void plan_write(const ConnectionPtr& c, Fanout& fanout);
  // Tells of the overflows, and starts or lists the writes.
  void finish(Fanout& fanout);
  void send_to_each(std::span<const ConnectionId> ids, const SharedBytes& bytes, bool at_tick);
  // The connection's group becomes `group` (none when null), on the logic executor's
  // terms: what the old group sent it leaves at the tick.
  void move_to_group(const ConnectionPtr& c, const GroupPtr& group);
  // Lists the connections for the next tick, setting its timer when none is set.
  void wait_for_tick(std::vector<ConnectionPtr>& due);
  // Under tick_mutex.
  void arm_tick();
  void run_tick();

  ConnectionPtr find(ConnectionId id) const {
    std::lock_guard lock(mutex);
    auto it = open.find(id);
    return it == open.end() ? nullptr : it->second;
  }

  ConnectionId allocate_id() {
    for (;;) {
      ConnectionId id = next_id++;
      if (id != 0 && !open.contains(id) && !reserved.contains(id)) return id;
    }
  }

  void adopt(tcp::socket socket);
  void accept_next(std::shared_ptr<tcp::acceptor> acceptor);
  // Under the mutex.
  void count_admitted(Connection& c) {
    if (c.admitted) return;
    c.admitted = true;
    auto it = unadmitted.find(c.remote.address);
    if (it != unadmitted.end() && --it->second.count == 0) unadmitted.erase(it);
  }

  void forget(ConnectionId id) {
    std::lock_guard lock(mutex);
    if (auto it = open.find(id); it != open.end()) count_admitted(*it->second);
    open.erase(id);
    reserved.insert(id);
    if (open.empty()) all_closed.notify_all();
  }
};

namespace {

// The connection whose packet the logic task on this thread answers (ReplyScope).
thread_local ConnectionId t_replying_to = 0;

// Under the connection's lock: queues what the connection's group has sent since it last
// took. False when that would pass the send limit: the connection is then closing, and
// listed in `overflowed`.
bool take_from_group(const ConnectionPtr& c, Overflows& overflowed) {
  if (!c->group || c->closing) return true;
  const std::size_t before = c->queued.size();
  std::size_t added = 0;
  {
    std::lock_guard lock(c->group->mutex);
    for (;;) {
      GroupChunk& chunk = *c->group_chunk;
      if (chunk.used > c->group_taken) {
        const std::size_t size = chunk.used - c->group_taken;
        c->queued.push_back(Piece{nullptr, c->group_chunk, c->group_taken, size});
        added += size;
        c->group_taken = chunk.used;
      }
      if (!chunk.next) break;
      c->group_chunk = chunk.next;
      c->group_taken = 0;
    }
  }
  if (added == 0) return true;
  // Small sends after these go behind them, not into an own buffer before them.
  c->tail = nullptr;
  const std::size_t limit = c->server->send_limit.load();
  if (limit != 0 && c->unsent + added > limit) {
    c->queued.resize(before);
    c->closing = true;
    overflowed.emplace_back(c, c->unsent + added);
    return false;
  }
  c->unsent += added;
  return true;
}

// Under the connection's lock: it is no longer a member of its group.
void drop_group(Connection& c) {
  if (!c.group) return;
  {
    std::lock_guard lock(c.group->mutex);
    auto& members = c.group->members;
    if (c.group_slot + 1 != members.size()) {
      members[c.group_slot] = std::move(members.back());
      members[c.group_slot]->group_slot = c.group_slot;
    }
    members.pop_back();
  }
  c.group.reset();
  c.group_chunk.reset();
  c.group_taken = 0;
}

void close_now(const ConnectionPtr& c);

void report_overflows(Overflows& overflowed) {
  for (auto& [c, unsent] : overflowed) {
    if (c->server->events.overflowed) c->server->events.overflowed(c->id, unsent);
    asio::post(c->socket.get_executor(), [c = c] { close_now(c); });
  }
}

void close_now(const ConnectionPtr& c) {
  if (c->closed) return;
  c->closed = true;
  {
    std::lock_guard lock(c->out_mutex);
    c->closing = true;
    c->queued.clear();
    c->tail = nullptr;
    c->own_queued.clear();
    c->spare.reset();
    drop_group(*c);
  }
  boost::system::error_code ignored;
  c->socket.shutdown(tcp::socket::shutdown_both, ignored);
  c->socket.close(ignored);
  c->close_timer.cancel();
  if (c->server->events.closed) c->server->events.closed(c->id);
  c->server->forget(c->id);
}

void write_next(const ConnectionPtr& c);

void on_written(const ConnectionPtr& c, const boost::system::error_code& ec) {
  std::size_t written = 0;
  for (const Piece& piece : c->sending) written += piece.length();
  c->sending.clear();
  // An own buffer that nothing holds any more is emptied for the next small sends.
  OwnBytes reuse;
  for (OwnBytes& own : c->own_sending) {
    if (!reuse && own.use_count() == 1 && own->capacity() <= kSpareLimit) {
      own->clear();
      reuse = std::move(own);
    }
  }
  c->own_sending.clear();
  if (ec) {
    close_now(c);
    return;
  }
  if (c->closed) return;
  bool more = false;
  bool closing = false;
  {
    std::lock_guard lock(c->out_mutex);
    c->unsent -= std::min(written, c->unsent);
    if (reuse && !c->spare && !c->closing) c->spare = std::move(reuse);
    more = !c->queued.empty();
    if (!more) c->writing = false;
    closing = c->closing;
  }
  if (more) {
    write_next(c);
  } else if (closing) {
    close_now(c);
  }
}

void write_next(const ConnectionPtr& c) {
  if (c->closed) return;
  {
    std::lock_guard lock(c->out_mutex);
    c->sending.swap(c->queued);
    c->own_sending.swap(c->own_queued);
    c->tail = nullptr;
  }
  std::vector<asio::const_buffer> buffers;
  buffers.reserve(c->sending.size());
  for (const Piece& piece : c->sending) buffers.push_back(piece.buffer());
  asio::async_write(c->socket, buffers,
                    [c](const boost::system::error_code& ec, std::size_t) { on_written(c, ec); });
}

void take_packets(const ConnectionPtr& c);

void read_next(const ConnectionPtr& c) {
  c->socket.async_read_some(asio::buffer(c->chunk), [c](const boost::system::error_code& ec, std::size_t n) {
    if (c->closed) return;
    bool closing = false;
    {
      std::lock_guard lock(c->out_mutex);
      closing = c->closing;
    }
    // A connection being disconnected takes no more packets; its flush or its timer
    // closes it, unless the peer is already gone.
    if (closing) {
      if (ec) close_now(c);
      return;
    }
    if (ec) {
      close_now(c);
      return;
    }
    c->received.append(std::span<const std::uint8_t>(c->chunk.data(), n));
    take_packets(c);
  });
}

// Hands on the whole packets waiting, as many as the input limit leaves room for, and
// reads on only once none is left and there is room; handled() takes up the rest.
void take_packets(const ConnectionPtr& c) {
  const auto limit = static_cast<std::int64_t>(c->server->input_limit.load());
  for (;;) {
    std::size_t room = std::numeric_limits<std::size_t>::max();
    if (limit != 0) {
      std::lock_guard lock(c->in_mutex);
      room = static_cast<std::size_t>(std::max<std::int64_t>(limit - c->backlog, 0));
    }
    std::size_t taken = 0;
    if (const auto& received = c->server->events.received) {
      std::optional<std::size_t> handed_on = received(c->id, c->received, room);
      if (!handed_on) {
        close_now(c);
        return;
      }
      taken = *handed_on;
    }
    if (limit != 0) {
      std::lock_guard lock(c->in_mutex);
      c->backlog += static_cast<std::int64_t>(taken);
      if (c->backlog >= limit) {
        c->read_paused = true;
        return;
      }
    }
    // Fewer than there was room for: no whole packet is left, read on. Otherwise the game
    // has handled some meanwhile and more may be taken at once.
    if (taken < room) break;
  }
  read_next(c);
}

// The connection's queue, with what its group has sent it, goes out when it is not being
// written already (a write in flight takes it along when it ends).
void start_writing(const ConnectionPtr& c) {
  Overflows overflowed;
  bool start = false;
  {
    std::lock_guard lock(c->out_mutex);
    take_from_group(c, overflowed);
    if (!c->writing && !c->queued.empty()) c->writing = start = true;
  }
  report_overflows(overflowed);
  if (start) asio::post(c->socket.get_executor(), [c] { write_next(c); });
}

// Connections that logic tasks sent to while they were idle, to be written when the
// batch ends. Logic executor only.
std::vector<ConnectionPtr>& flush_list() {
  static auto* list = new std::vector<ConnectionPtr>;
  return *list;
}

// Starts the writes of the listed connections from `from` on, a few at a time, clearing
// the flag that listed them; the rest goes behind what was queued meanwhile: a reply
// waits for a few of a broadcast's writes, not for those of every connection online.
void write_due(std::shared_ptr<std::vector<ConnectionPtr>> due, std::size_t from, bool Connection::*listed) {
  const std::size_t end = std::min(due->size(), from + kWritesAtOnce);
  for (std::size_t i = from; i < end; ++i) {
    const ConnectionPtr& c = (*due)[i];
    {
      std::lock_guard lock(c->out_mutex);
      (*c).*listed = false;
    }
    start_writing(c);
  }
  if (end == due->size()) return;
  auto& io = static_cast<asio::io_context&>((*due)[end]->socket.get_executor().context());
  asio::post(io, [due = std::move(due), end, listed]() mutable { write_due(std::move(due), end, listed); });
}

// On the logic executor at a batch end: what the connection has queued goes straight to
// its socket when no write is in flight, as much as the socket takes at once (it never
// waits); the rest is left to a network thread's write. The connection's lock is held
// across the system call, so the socket cannot be closed meanwhile (close_now marks the
// connection closing under that lock before it closes).
void write_directly(const ConnectionPtr& c) {
  Overflows overflowed;
  bool post = false;
  {
    std::lock_guard lock(c->out_mutex);
    c->flush_due = false;
    take_from_group(c, overflowed);
    if (!c->writing && !c->queued.empty()) {
      std::size_t sent = 0;
      if (!c->closing) {
        std::array<iovec, kDirectBuffers> parts{};
        const std::size_t count = std::min(c->queued.size(), parts.size());
        for (std::size_t i = 0; i < count; ++i) {
          const asio::const_buffer b = c->queued[i].buffer();
          parts[i] = iovec{const_cast<void*>(b.data()), b.size()};
        }
        msghdr message{};
        message.msg_iov = parts.data();
        message.msg_iovlen = count;
        const ssize_t n = ::sendmsg(c->socket.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        // A full socket or an error is the network thread's to meet: its write waits, or
        // fails and closes.
        if (n > 0) sent = static_cast<std::size_t>(n);
      }
      c->unsent -= std::min(sent, c->unsent);
      std::size_t whole = 0;
      while (whole < c->queued.size() && sent >= c->queued[whole].length()) sent -= c->queued[whole++].length();
      c->queued.erase(c->queued.begin(), c->queued.begin() + static_cast<std::ptrdiff_t>(whole));
      if (c->queued.empty()) {
        c->tail = nullptr;
        for (OwnBytes& own : c->own_queued) {
          if (!c->spare && own.use_count() == 1 && own->capacity() <= kSpareLimit) {
            own->clear();
            c->spare = std::move(own);
          }
        }
        c->own_queued.clear();
      } else {
        c->queued.front().drop(sent);
        c->tail = nullptr;
        c->writing = post = true;
      }
    }
  }
  report_overflows(overflowed);
  if (post) asio::post(c->socket.get_executor(), [c] { write_next(c); });
}

// The batch end: a few connections are written here, more (a broadcast) from a network
// thread, whose wake-ups of the connections' strands cost a system call each, which the
// logic executor should not pay for a whole map.
void flush_logic_sends() {
  if (flush_list().empty()) return;
  if (flush_list().size() <= kDirectWrites) {
    for (const ConnectionPtr& c : flush_list()) write_directly(c);
    flush_list().clear();
    return;
  }
  auto due = std::make_shared<std::vector<ConnectionPtr>>();
  due->swap(flush_list());
  flush_list().reserve(due->size());
  auto& io = static_cast<asio::io_context&>(due->front()->socket.get_executor().context());
  asio::post(io, [due = std::move(due)]() mutable { write_due(std::move(due), 0, &Connection::flush_due); });
}

// Runs on the strand after disconnect() has marked the connection closing: closes at once
// when nothing is being written, else lets the write that drains the queue close it, with
// a timer for a peer that does not read.
void finish_close(const ConnectionPtr& c) {
  if (c->closed) return;
  bool idle = false;
  bool start = false;
  {
    std::lock_guard lock(c->out_mutex);
    // Bytes a logic batch queued wait for its end; they must leave before the close.
    if (!c->writing && !c->queued.empty()) c->writing = start = true;
    idle = !c->writing;
  }
  if (idle) {
    close_now(c);
    return;
  }
  if (start) write_next(c);
  c->close_timer.expires_after(kFlushLimit);
  c->close_timer.async_wait([c](const boost::system::error_code& ec) {
    if (!ec) close_now(c);
  });
}

}  // namespace

void TcpServer::Impl::adopt(tcp::socket socket) {
  boost::system::error_code ec;
  tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) return;  // gone before we looked
  ConnectionPtr c;
  std::string address = peer.address().to_string();
  std::size_t full_at = 0;  // the limit that refused the connection, to be told
  {
    std::lock_guard lock(mutex);
    if (open.size() >= max_connections.load()) {
      socket.close(ec);
      return;
    }
    Unadmitted& waiting = unadmitted[address];
    const std::size_t limit = unadmitted_limit.load();
    if (limit != 0 && waiting.count >= limit) {
      socket.close(ec);
      if (waiting.told) return;
      waiting.told = true;
      full_at = limit;
    } else {
      ++waiting.count;
      c = std::make_shared<Connection>(std::move(socket), allocate_id(), shared_from_this());
      c->remote = RemoteAddress{address, peer.port()};
      open.emplace(c->id, c);
    }
  }
  if (full_at != 0) {
    if (events.address_full) events.address_full(address, full_at);
    return;
  }
  // Packets are small and answered one by one; waiting to fill a segment only adds lag.
  c->socket.set_option(tcp::no_delay(true), ec);
  c->socket.set_option(asio::socket_base::send_buffer_size(kSocketSendBuffer), ec);
  asio::post(c->socket.get_executor(), [c] {
    if (c->closed) return;
    if (c->server->events.accepted) c->server->events.accepted(c->id);
    read_next(c);
  });
}

void TcpServer::Impl::accept_next(std::shared_ptr<tcp::acceptor> listener) {
  auto self = shared_from_this();
  listener->async_accept(asio::make_strand(core::io_context()), [self, listener](const boost::system::error_code& ec,
                                                                 tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !listener->is_open()) return;
    if (!ec) {
      self->adopt(std::move(socket));
      self->accept_next(listener);
      return;
    }
    auto timer = std::make_shared<asio::steady_timer>(listener->get_executor(), kAcceptRetry);
    timer->async_wait([self, listener, timer](const boost::system::error_code&) {
      if (listener->is_open()) self->accept_next(listener);
    });
  });
}

SharedBytes share_bytes(std::span<const std::uint8_t> bytes) {
  return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}

TcpServer::TcpServer() : impl_(std::make_shared<Impl>()) { core::set_logic_batch_end(&flush_logic_sends); }

TcpServer::~TcpServer() = default;

void TcpServer::set_events(Events events) { impl_->events = std::move(events); }

void TcpServer::set_max_connections(std::size_t count) { impl_->max_connections = count; }

void TcpServer::set_unadmitted_limit(std::size_t per_address) { impl_->unadmitted_limit = per_address; }

void TcpServer::set_send_limit(std::size_t bytes) { impl_->send_limit = bytes; }

void TcpServer::set_input_limit(std::size_t packets) { impl_->input_limit = packets; }

void TcpServer::set_broadcast_tick(std::chrono::milliseconds period) { impl_->tick_period_ms = period.count(); }

bool TcpServer::start(std::string_view address, std::uint16_t port) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->acceptor || !core::executor_running()) return false;
  boost::system::error_code ec;
  auto ip = asio::ip::make_address(address.empty() ? std::string("0.0.0.0") : std::string(address), ec);
  if (ec) return false;
  auto& io = core::io_context();
  auto listener = std::make_shared<tcp::acceptor>(asio::make_strand(io));
  tcp::endpoint endpoint(ip, port);
  listener->open(endpoint.protocol(), ec);
  if (!ec) listener->set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) listener->bind(endpoint, ec);
  if (!ec) listener->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return false;
  impl_->port = listener->local_endpoint(ec).port();
  impl_->acceptor = listener;
  asio::post(listener->get_executor(), [impl = impl_, listener] { impl->accept_next(listener); });
  return true;
}

void TcpServer::stop() {
  std::shared_ptr<tcp::acceptor> listener;
  {
    std::lock_guard lock(impl_->mutex);
    listener = std::move(impl_->acceptor);
    impl_->port = 0;
  }
  // Without the executor nothing runs the closes; start() refuses in that state, so only a
  // stop out of order gets here, and waiting would hang.
  if (!core::executor_running()) return;
  if (listener) {
    // The acceptor belongs to its strand; once this has run no connection is adopted.
    std::promise<void> done;
    asio::post(listener->get_executor(), [&] {
      boost::system::error_code ignored;
      listener->close(ignored);
      done.set_value();
    });
    done.get_future().wait();
  }
  std::vector<ConnectionPtr> connections;
  {
    std::lock_guard lock(impl_->mutex);
    for (auto& [id, c] : impl_->open) connections.push_back(c);
  }
  for (const auto& c : connections) asio::post(c->socket.get_executor(), [c] { close_now(c); });
  {
    // The connections are closing; a tick timer still set may not run once the executor
    // stops, and must not keep a later start from setting its own.
    std::lock_guard tick_lock(impl_->tick_mutex);
    impl_->tick_list.clear();
    impl_->tick_groups.clear();
    impl_->tick_armed = false;
  }
  std::unique_lock lock(impl_->mutex);
  impl_->all_closed.wait_for(lock, kStopLimit, [&] { return impl_->open.empty(); });
}

bool TcpServer::started() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->acceptor != nullptr;
}

std::uint16_t TcpServer::local_port() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->port;
}

bool TcpServer::send(ConnectionId id, std::span<const std::uint8_t> bytes) {
  if (id == 0 || bytes.empty()) return false;
  ConnectionPtr c = impl_->find(id);
  if (!c) return false;
  Impl::Fanout fanout;
  const bool queued = impl_->queue(c, bytes, nullptr, fanout);
  impl_->finish(fanout);
  return queued;
}

bool TcpServer::send(ConnectionId id, SharedBytes bytes) {
  if (id == 0 || !bytes || bytes->empty()) return false;
  ConnectionPtr c = impl_->find(id);
  if (!c) return false;
  Impl::Fanout fanout;
  const bool queued = impl_->queue(c, *bytes, bytes, fanout);
  impl_->finish(fanout);
  return queued;
}

void TcpServer::send_to_each(std::span<const ConnectionId> ids, const SharedBytes& bytes) {
  impl_->send_to_each(ids, bytes, false);
}

void TcpServer::send_to_all(const SharedBytes& bytes) {
  if (!bytes || bytes->empty()) return;
  Impl::Fanout fanout;
  {
    std::lock_guard lock(impl_->mutex);
    for (const auto& [id, c] : impl_->open) impl_->queue(c, *bytes, bytes, fanout);
  }
  impl_->finish(fanout);
}

void TcpServer::send_to_each_at_tick(std::span<const ConnectionId> ids, const SharedBytes& bytes) {
  impl_->send_to_each(ids, bytes, true);
}

void TcpServer::Impl::send_to_each(std::span<const ConnectionId> ids, const SharedBytes& bytes, bool at_tick) {
  if (ids.empty() || !bytes || bytes->empty()) return;
  Fanout fanout;
  fanout.at_tick = at_tick;
  {
    // The recipients are looked up and queued on under one lock, not one lock each.
    std::lock_guard lock(mutex);
    for (ConnectionId id : ids) {
      if (auto it = open.find(id); it != open.end()) queue(it->second, *bytes, bytes, fanout);
    }
  }
  finish(fanout);
}

void TcpServer::set_group(ConnectionId id, std::int32_t group) {
  ConnectionPtr c = impl_->find(id);
  if (!c) return;
  GroupPtr joined;
  {
    std::lock_guard lock(impl_->mutex);
    GroupPtr& g = impl_->groups[group];
    if (!g) g = std::make_shared<Group>();
    joined = g;
  }
  impl_->move_to_group(c, joined);
}

void TcpServer::leave_group(ConnectionId id) {
  if (ConnectionPtr c = impl_->find(id)) impl_->move_to_group(c, nullptr);
}

void TcpServer::leave_all_groups() {
  std::vector<GroupPtr> groups;
  {
    std::lock_guard lock(impl_->mutex);
    for (const auto& [key, g] : impl_->groups) groups.push_back(g);
  }
  for (const GroupPtr& g : groups) {
    std::vector<ConnectionPtr> members;
    {
      std::lock_guard lock(g->mutex);
      members = g->members;
    }
    for (const ConnectionPtr& c : members) impl_->move_to_group(c, nullptr);
  }
}

void TcpServer::Impl::move_to_group(const ConnectionPtr& c, const GroupPtr& group) {
  Fanout fanout;
  fanout.at_tick = true;
  {
    std::lock_guard lock(c->out_mutex);
    if (c->group == group || (group && c->closing)) return;
    // What the old group sent while the connection was in it is its own.
    take_from_group(c, fanout.overflowed);
    drop_group(*c);
    if (group) {
      std::lock_guard group_lock(group->mutex);
      c->group_slot = group->members.size();
      group->members.push_back(c);
      c->group_chunk = group->last;
      c->group_taken = group->last->used;
    }
    c->group = group;
    plan_write(c, fanout);
  }
  finish(fanout);
}

void TcpServer::send_to_group_at_tick(std::int32_t group, std::span<const std::uint8_t> bytes,
                                      std::span<const ConnectionId> except) {
  if (bytes.empty()) return;
  GroupPtr g;
  std::vector<ConnectionPtr> left_out;
  {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->groups.find(group);
    if (it == impl_->groups.end()) return;
    g = it->second;
    for (ConnectionId id : except) {
      if (auto c = impl_->open.find(id); c != impl_->open.end()) left_out.push_back(c->second);
    }
  }
  // The members left out are locked across the append, in one order (no other path holds
  // two connections' locks): each takes what the group sent before, then steps over these
  // bytes, so what it is sent stays in order and never holds them.
  std::sort(left_out.begin(), left_out.end());
  left_out.erase(std::unique(left_out.begin(), left_out.end()), left_out.end());
  std::vector<std::unique_lock<std::mutex>> held;
  held.reserve(left_out.size());
  Overflows overflowed;
  for (const ConnectionPtr& c : left_out) {
    held.emplace_back(c->out_mutex);
    if (c->group == g) take_from_group(c, overflowed);
  }
  const bool on_logic = core::on_logic_executor();
  bool newly_due = false;
  std::vector<ConnectionPtr> now;
  {
    std::lock_guard lock(g->mutex);
    if (g->members.empty()) return;
    if (g->last->capacity - g->last->used < bytes.size()) {
      auto chunk = std::make_shared<GroupChunk>(std::max(kGroupChunk, bytes.size()));
      g->last->next = chunk;
      g->last = std::move(chunk);
    }
    std::copy(bytes.begin(), bytes.end(), g->last->bytes.get() + g->last->used);
    g->last->used += bytes.size();
    for (const ConnectionPtr& c : left_out) {
      if (c->group != g) continue;
      c->group_chunk = g->last;
      c->group_taken = g->last->used;
    }
    if (!on_logic) {
      now = g->members;
    } else if (!g->tick_due) {
      g->tick_due = newly_due = true;
    }
  }
  held.clear();
  report_overflows(overflowed);
  // Off the logic executor the members are written at once.
  for (const ConnectionPtr& c : now) start_writing(c);
  if (newly_due) {
    std::lock_guard lock(impl_->tick_mutex);
    impl_->tick_groups.push_back(g);
    impl_->arm_tick();
  }
  // The connection being answered gets it with the reply.
  if (!on_logic || t_replying_to == 0) return;
  ConnectionPtr c = impl_->find(t_replying_to);
  if (!c) return;
  Impl::Fanout fanout;
  {
    std::lock_guard lock(c->out_mutex);
    if (c->group != g) return;
    take_from_group(c, fanout.overflowed);
    impl_->plan_write(c, fanout);
  }
  impl_->finish(fanout);
}

void TcpServer::Impl::finish(Fanout& fanout) {
  report_overflows(fanout.overflowed);
  if (!fanout.for_flush.empty()) {
    auto& list = flush_list();
    list.insert(list.end(), std::make_move_iterator(fanout.for_flush.begin()),
                std::make_move_iterator(fanout.for_flush.end()));
  }
  for (const ConnectionPtr& c : fanout.to_start) asio::post(c->socket.get_executor(), [c] { write_next(c); });
  if (!fanout.for_tick.empty()) wait_for_tick(fanout.for_tick);
}

void TcpServer::Impl::wait_for_tick(std::vector<ConnectionPtr>& due) {
  std::lock_guard lock(tick_mutex);
  tick_list.insert(tick_list.end(), std::make_move_iterator(due.begin()), std::make_move_iterator(due.end()));
  arm_tick();
}

void TcpServer::Impl::arm_tick() {
  if (tick_armed) return;
  tick_armed = true;
  auto timer = std::make_shared<asio::steady_timer>(core::io_context(), std::chrono::milliseconds(tick_period_ms.load()));
  timer->async_wait([self = shared_from_this(), timer](const boost::system::error_code&) { self->run_tick(); });
}

void TcpServer::Impl::run_tick() {
  auto due = std::make_shared<std::vector<ConnectionPtr>>();
  std::vector<GroupPtr> groups;
  {
    std::lock_guard lock(tick_mutex);
    due->swap(tick_list);
    groups.swap(tick_groups);
    tick_armed = false;
  }
  // Every member takes what its group sent since the last tick as its write starts.
  for (const GroupPtr& g : groups) {
    std::lock_guard lock(g->mutex);
    g->tick_due = false;
    due->insert(due->end(), g->members.begin(), g->members.end());
  }
  if (!due->empty()) write_due(std::move(due), 0, &Connection::tick_due);
}

bool TcpServer::Impl::queue(const ConnectionPtr& c, std::span<const std::uint8_t> bytes, const SharedBytes& shared,
                            Fanout& fanout) {
  const bool copy = bytes.size() <= kCopyLimit;
  // A large send the caller has not shared is copied before the lock is taken.
  SharedBytes own = !copy && !shared ? share_bytes(bytes) : nullptr;
  {
    std::lock_guard lock(c->out_mutex);
    if (c->closing) return false;
    // What the group sent before goes first.
    if (!take_from_group(c, fanout.overflowed)) return false;
    const std::size_t limit = send_limit.load();
    if (limit != 0 && c->unsent + bytes.size() > limit) {
      // The peer does not read: what is queued would never leave anyway.
      c->closing = true;
      fanout.overflowed.emplace_back(c, c->unsent + bytes.size());
      return false;
    }
    c->unsent += bytes.size();
    if (copy) {
      if (c->tail == nullptr) {
        OwnBytes tail = std::move(c->spare);
        if (!tail) {
          tail = std::make_shared<std::vector<std::uint8_t>>();
          tail->reserve(std::max(kTailReserve, bytes.size()));
        }
        c->tail = tail.get();
        c->own_queued.push_back(tail);
        c->queued.push_back(Piece{std::move(tail), nullptr});
      }
      c->tail->insert(c->tail->end(), bytes.begin(), bytes.end());
    } else {
      c->queued.push_back(Piece{own ? std::move(own) : shared, nullptr});
      c->tail = nullptr;
    }
    plan_write(c, fanout);
  }
  return true;
}

void TcpServer::Impl::plan_write(const ConnectionPtr& c, Fanout& fanout) {
  if (c->writing || c->queued.empty()) return;
  if (!fanout.on_logic) {
    c->writing = true;
    fanout.to_start.push_back(c);
  } else if (fanout.at_tick && c->id != t_replying_to) {
    // Already due at the batch end or at the tick: it leaves with that write.
    if (!c->flush_due && !c->tick_due) {
      c->tick_due = true;
      fanout.for_tick.push_back(c);
    }
  } else if (!c->flush_due) {
    c->flush_due = true;
    fanout.for_flush.push_back(c);
  }
}

bool TcpServer::disconnect(ConnectionId id) {
  ConnectionPtr c = impl_->find(id);
  if (!c) return false;
  Overflows overflowed;
  {
    // From here on sends are refused and no packet is taken; what the connection's group
    // sent it before leaves first.
    std::lock_guard lock(c->out_mutex);
    if (c->closing) return true;
    take_from_group(c, overflowed);
    c->closing = true;
  }
  report_overflows(overflowed);
  asio::post(c->socket.get_executor(), [c] { finish_close(c); });
  return true;
}

void TcpServer::admit(ConnectionId id) {
  std::lock_guard lock(impl_->mutex);
  if (auto it = impl_->open.find(id); it != impl_->open.end()) impl_->count_admitted(*it->second);
}

void TcpServer::handled(ConnectionId id) {
  ConnectionPtr c = impl_->find(id);
  if (!c) return;
  {
    std::lock_guard lock(c->in_mutex);
    --c->backlog;
    // A paused connection is read again once half its limit is handled, not at the first
    // one: a client that writes without pause is then read in batches, not a packet at a
    // time with a hand-over between the threads for each.
    if (!c->read_paused || c->backlog > static_cast<std::int64_t>(impl_->input_limit.load() / 2)) return;
    c->read_paused = false;
  }
  asio::post(c->socket.get_executor(), [c] {
    if (c->closed) return;
    bool closing = false;
    {
      std::lock_guard lock(c->out_mutex);
      closing = c->closing;
    }
    if (!closing) take_packets(c);
  });
}

void TcpServer::release_id(ConnectionId id) {
  std::lock_guard lock(impl_->mutex);
  impl_->reserved.erase(id);
}

std::vector<ConnectionId> TcpServer::connection_ids() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<ConnectionId> ids;
  ids.reserve(impl_->open.size());
  for (const auto& [id, c] : impl_->open) ids.push_back(id);
  return ids;
}

std::size_t TcpServer::connection_count() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open.size();
}

std::size_t TcpServer::free_connection_count() const {
  std::lock_guard lock(impl_->mutex);
  const std::size_t limit = impl_->max_connections;
  return limit > impl_->open.size() ? limit - impl_->open.size() : 0;
}

int TcpServer::worker_thread_count() const { return core::executor_thread_count(); }

std::optional<std::chrono::milliseconds> TcpServer::connect_period(ConnectionId id) const {
  ConnectionPtr c = impl_->find(id);
  if (!c) return std::nullopt;
  // The wall clock may be set back: a connection is never younger than accepted.
  return std::max(std::chrono::milliseconds::zero(),
                  std::chrono::duration_cast<std::chrono::milliseconds>(core::clock::now() - c->accepted_at));
}

std::optional<RemoteAddress> TcpServer::remote_address(ConnectionId id) const {
  ConnectionPtr c = impl_->find(id);
  if (!c) return std::nullopt;
  return c->remote;
}

ReplyScope::ReplyScope(ConnectionId id) : previous_(t_replying_to) { t_replying_to = id; }

ReplyScope::~ReplyScope() { t_replying_to = previous_; }

TcpServer& tcp_server() {
  static TcpServer server;
  return server;
}

}  // namespace net
