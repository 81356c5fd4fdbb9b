// The TCP server that game clients connect to.
//
// Each connection gets an id (unsigned 32-bit, never 0) that is not handed out again
// while the connection is open or while its close has not been released (release_id),
// so a late packet or a late close of an old connection can never reach a new client.
//
// Three events per connection, always on the network threads, never two of one
// connection at the same time: accepted, bytes received (the handler takes whole
// packets off the connection's ReceiveBuffer and says whether the connection may stay
// open), and closed, which comes exactly once, whoever ended the connection.
//
// send() may be called from any thread. Bytes given to one connection leave in the order
// of the calls (a queue per connection); a send to a closed or unknown connection is
// dropped harmlessly. What a connection has queued leaves in one gathered write, small
// sends copied behind each other into one buffer of the connection. On the logic
// executor a send only queues: everything a batch of logic tasks sent to a connection
// leaves together when the batch ends (core::set_logic_batch_end), so a handler's dozen
// packets, or a burst of broadcasts, cost one system call, not one each. A batch that
// wrote to a few connections only (a handler's replies) writes them itself, as much as
// their sockets take at once, without waiting; a larger one, and whatever a socket did
// not take, is written by the network threads.
//
// A map's traffic (its players' steps, arrivals and changes of looks, sent by
// send_to_each_at_tick) is what most connections get most often and what nobody waits
// for: on the logic executor it does not start a write of its own but waits in the
// recipient's queue for the broadcast tick, which writes each waiting connection once per
// period, whatever the number of steps on its map. Anything else that writes the
// connection sooner (a reply at the batch end, the connection whose packet is being
// answered, see ReplyScope) takes it along. Each connection still gets the same bytes in
// the same order; 2000 walkers on one map cost each connection a write per tick instead
// of one per step.
//
// Map traffic to every connection of a map goes through the map's group (set_group): the
// bytes are appended once to the group's own buffer, and each member takes a reference to
// what it has not taken yet whenever it is written (at the tick, with a reply, before a
// direct send is queued behind it, when it leaves the group). A step on a map of 2000
// costs one copy of its bytes, not 2000 queue entries; each member still gets every byte
// sent to the group while it was in it, in order with everything else it is sent.
//
// disconnect() stops taking packets at once, lets what is already queued leave (for a
// few seconds at most), then closes.
//
// One address holds at most a few connections the game has not admitted (a client that
// has not logged in): more are closed as soon as they are accepted, without events, so
// silent sockets from one address cannot take every connection the server has.
//
// Two limits keep a connection's memory bounded. Output: a connection whose unsent bytes
// (queued or being written) would pass the send limit is closed at once, its queue
// dropped; a client that does not read cannot grow the server. The kernel's send buffer
// of a connection is fixed (64 KiB), so what it holds stays small beside the limit. Input: at most the input
// limit of a connection's packets are taken and not yet handled (handled() counts them
// back); meanwhile the connection is not read, so a flood waits in the client's socket,
// not in the server, and other connections' packets are not queued behind it. It is read
// again once half the limit is handled, so a flood is taken in batches, not one packet
// for each one handled. Nothing is dropped or reordered.
//
// Runs on the executor's io_context: start() only between core::start_executor() and
// core::stop_executor(), and stop() before the executor stops.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/connection_id.h"
#include "net/receive_buffer.h"

namespace net {

// Finished bytes that may go to many connections: each queue holds the one copy.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
SharedBytes share_bytes(std::span<const std::uint8_t> bytes);

struct RemoteAddress {
  std::string address;
  std::uint16_t port = 0;
};

class TcpServer {
 public:
  struct Events {
    std::function<void(ConnectionId)> accepted;
    // Takes whole packets off the buffer and hands them on, at most `room` of them (the
    // rest stay in the buffer). Answers how many it handed on (each to be counted back
    // with handled() once dealt with), or nullopt to close the connection at once (its
    // close event follows).
    std::function<std::optional<std::size_t>(ConnectionId, ReceiveBuffer&, std::size_t room)> received;
    std::function<void(ConnectionId)> closed;
    // A send would have passed the send limit: the connection is closing at once (its
    // close event follows this). Called once per connection, on the sending thread, with
    // the unsent bytes the refused send would have made.
    std::function<void(ConnectionId, std::size_t unsent)> overflowed;
    // A connection from the address was refused for its limit of connections not
    // admitted. Called on a network thread, once until every such connection of the
    // address has gone.
    std::function<void(const std::string& address, std::size_t limit)> address_full;
  };

  TcpServer();
  // The server must have been stopped: sockets cannot outlive the executor.
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  // Set before start().
  void set_events(Events events);
  // Connections beyond the limit are closed as soon as they are accepted, without events.
  void set_max_connections(std::size_t count);
  // Connections of one address not admitted yet (0: no limit, the default).
  void set_unadmitted_limit(std::size_t per_address);
  // Unsent bytes a connection may hold (0: no limit, the default).
  void set_send_limit(std::size_t bytes);
  // Packets a connection may have taken and not handled (0: no limit, the default).
  void set_input_limit(std::size_t packets);
  // The period of the broadcast tick (kBroadcastTick unless set).
  void set_broadcast_tick(std::chrono::milliseconds period);

  // Binds and listens ("0.0.0.0" when the address is empty; port 0 picks a free port).
  // False when already listening or when the address cannot be bound.
  bool start(std::string_view address, std::uint16_t port);
  // Stops listening, closes every connection and waits (a few seconds at most) until
  // their close events have run. Not from a network thread.
  void stop();
  bool started() const;
  // The port actually listened on; 0 when not listening.
  std::uint16_t local_port() const;

  // False when the connection is not open (the bytes are dropped).
  bool send(ConnectionId id, std::span<const std::uint8_t> bytes);
  bool send(ConnectionId id, SharedBytes bytes);
  // The same bytes to each of the connections (those not open are skipped), or to every
  // open connection: the broadcasts, which look their recipients up once.
  void send_to_each(std::span<const ConnectionId> ids, const SharedBytes& bytes);
  void send_to_all(const SharedBytes& bytes);
  // send_to_each for a map's traffic: from the logic executor the bytes leave at the
  // broadcast tick at the latest (see above); from any other thread at once.
  void send_to_each_at_tick(std::span<const ConnectionId> ids, const SharedBytes& bytes);
  // The connection is now a member of the group (one group at a time), or of none: it
  // gets what is sent to the group from now on. What was sent to its group before stays
  // its own, in order. Unknown or closing connections are left alone.
  void set_group(ConnectionId id, std::int32_t group);
  void leave_group(ConnectionId id);
  // Every connection leaves its group, taking along what the group sent it.
  void leave_all_groups();
  // send_to_each_at_tick to every member of the group (nothing when it has none), but
  // those listed in `except` (who were sent the bytes on their own already).
  void send_to_group_at_tick(std::int32_t group, std::span<const std::uint8_t> bytes,
                             std::span<const ConnectionId> except = {});
  bool disconnect(ConnectionId id);
  // The connection no longer counts against its address's limit (its client logged in).
  void admit(ConnectionId id);
  // One packet that the receive event handed on has been dealt with.
  void handled(ConnectionId id);
  // Lets the id be handed out again, once whatever the game keeps under it is gone.
  void release_id(ConnectionId id);

  // Every open connection, in no particular order.
  std::vector<ConnectionId> connection_ids() const;
  std::size_t connection_count() const;
  // The status line's two figures of the server itself. Every connection holds its own
  // receive and send buffers, so the buffers still free are the connections the server
  // may still take (the limit less those open); its worker threads are the executor's.
  std::size_t free_connection_count() const;
  int worker_thread_count() const;
  // Milliseconds since the connection was accepted, on the game's clock (core/clock.h).
  std::optional<std::chrono::milliseconds> connect_period(ConnectionId id) const;
  std::optional<RemoteAddress> remote_address(ConnectionId id) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// How long a map's traffic may wait for its connection's next write.
inline constexpr std::chrono::milliseconds kBroadcastTick{50};

// While it lives, the logic task on this thread is answering the connection's packet:
// what the task broadcasts reaches that connection with the reply, at the batch end, not
// at the tick (a walker sees its own step as soon as it is taken).
class ReplyScope {
 public:
  explicit ReplyScope(ConnectionId id);
  ~ReplyScope();
  ReplyScope(const ReplyScope&) = delete;
  ReplyScope& operator=(const ReplyScope&) = delete;

 private:
  ConnectionId previous_;
};

// The one server the game listens with.
TcpServer& tcp_server();

}  // namespace net
