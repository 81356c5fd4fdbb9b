// Plain client sockets to a server of this process on loopback, for the benchmarks that
// talk to the real TCP server.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "net/tcp_server.h"

// One connected socket; -1 when it cannot connect.
inline int connect_loopback(std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Many clients of the running net::tcp_server(), whose replies one thread reads and
// only counts.
class LoopbackCrowd {
 public:
  ~LoopbackCrowd() { close_all(); }

  // Connects the clients and waits until the server has accepted them all.
  bool connect(int count) {
    poll_ = epoll_create1(0);
    for (int i = 0; i < count; ++i) {
      int fd = connect_loopback(net::tcp_server().local_port());
      if (fd < 0) return false;
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.fd = fd;
      epoll_ctl(poll_, EPOLL_CTL_ADD, fd, &e);
      clients_.push_back(fd);
    }
    while (net::tcp_server().connection_count() < static_cast<std::size_t>(count)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  void start_reading() {
    reader_ = std::thread([this] { drain(); });
  }
  void close_all() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    for (int fd : clients_) ::close(fd);
    clients_.clear();
    if (poll_ >= 0) ::close(poll_);
    poll_ = -1;
  }
  // Bytes read so far, over every client.
  std::int64_t received() const { return received_.load(); }

 private:
  void drain() {
    std::vector<epoll_event> ready(256);
    std::vector<char> chunk(1 << 16);
    while (!stop_) {
      int n = epoll_wait(poll_, ready.data(), static_cast<int>(ready.size()), 10);
      for (int i = 0; i < n; ++i) {
        ssize_t got = recv(ready[static_cast<std::size_t>(i)].data.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got > 0) received_.fetch_add(got);
      }
    }
  }

  int poll_ = -1;
  std::vector<int> clients_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> received_{0};
};
