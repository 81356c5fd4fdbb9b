// A plain client socket to a server of this process on loopback, for the benchmarks that
// talk to the real TCP server. -1 when it cannot connect.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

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

// Many such clients, read by one thread that counts and drops what arrives, so that the
// server's queues never fill.
class LoopbackClients {
 public:
  ~LoopbackClients() { close_all(); }
  // False when a client cannot connect; the ones connected stay until close_all.
  bool connect(std::uint16_t port, int count) {
    if (poll_ < 0) poll_ = epoll_create1(0);
    for (int i = 0; i < count; ++i) {
      const int fd = connect_loopback(port);
      if (fd < 0) return false;
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.fd = fd;
      epoll_ctl(poll_, EPOLL_CTL_ADD, fd, &e);
      clients_.push_back(fd);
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
  std::int64_t received() const { return received_.load(); }

 private:
  void drain() {
    std::vector<epoll_event> ready(256);
    std::vector<char> chunk(1 << 16);
    while (!stop_) {
      const int n = epoll_wait(poll_, ready.data(), static_cast<int>(ready.size()), 10);
      for (int i = 0; i < n; ++i) {
        const ssize_t got = recv(ready[static_cast<std::size_t>(i)].data.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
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
