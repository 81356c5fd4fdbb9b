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
// dropped harmlessly. disconnect() stops taking packets at once, lets what is already
// queued leave (for a few seconds at most), then closes.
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

struct RemoteAddress {
  std::string address;
  std::uint16_t port = 0;
};

class TcpServer {
 public:
  struct Events {
    std::function<void(ConnectionId)> accepted;
    // True keeps the connection; false closes it at once (its close event follows).
    std::function<bool(ConnectionId, ReceiveBuffer&)> received;
    std::function<void(ConnectionId)> closed;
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
  bool disconnect(ConnectionId id);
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
  // Milliseconds since the connection was accepted.
  std::optional<std::chrono::milliseconds> connect_period(ConnectionId id) const;
  std::optional<RemoteAddress> remote_address(ConnectionId id) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// The one server the game listens with.
TcpServer& tcp_server();

}  // namespace net
