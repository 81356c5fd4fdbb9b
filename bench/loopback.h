// A plain client socket to a server of this process on loopback, for the benchmarks that
// talk to the real TCP server (-1 when it cannot connect); many of them drained by one
// thread; and that server started with such clients logged in.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/capacity.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "core/position.h"
#include "session/client_table.h"
#include "net/tcp_server.h"
#include "server/startup.h"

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

// Writes every byte, however many sends it takes; false once the connection fails.
inline bool send_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// The game's server in this process for clients of the benchmark: the logic executor,
// the command tables, the TCP server on a free loopback port (every client from
// 127.0.0.1 admitted), the client table and the worker pool. The empty text when all
// run, else what failed. stop_game_server stops them again, the pool first.
inline std::string start_game_server() {
  最大玩家数 = 2000;
  if (!core::start_executor(4)) return "executor";
  server::初始化通讯();
  net::tcp_server().set_unadmitted_limit(0);
  if (!net::tcp_server().start("127.0.0.1", 0)) return "server";
  core::run_on_logic([] { 客户表().创建(); });
  if (!core::线程池().创建()) return "worker pool";
  return "";
}
inline void stop_game_server() {
  core::线程池().停止();
  net::tcp_server().stop();
  core::stop_executor();
}

// One more client of the running server, its session logged in as the character (the
// account the prefix and the id, with the rights given: 1000 is a GM) and standing at `at`:
// -1 when it cannot connect or log in.
inline int connect_session(std::int32_t id, const 坐标记录& at, std::string_view account_prefix = "e",
                           std::int32_t rights = 0) {
  const std::vector<net::ConnectionId> before = net::tcp_server().connection_ids();
  const int fd = connect_loopback(net::tcp_server().local_port());
  if (fd < 0) return -1;
  net::ConnectionId c = 0;
  for (int tries = 0; tries < 500 && c == 0; ++tries) {
    for (net::ConnectionId now : net::tcp_server().connection_ids()) {
      if (std::find(before.begin(), before.end(), now) == before.end()) c = now;
    }
    if (c == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  bool in = false;
  core::run_on_logic([&] {
    账号记录 account{.sid = std::string(account_prefix),
                     .账号 = std::string(account_prefix) + std::to_string(id),
                     .权限 = rights,
                     .代理 = ""};
    坐标记录 target;
    in = c != 0 && 客户表().客户上线(c, account) && 客户表().置ID(c, id);
    客户表().置坐标(c, at, target, false);
  });
  if (!in) {
    ::close(fd);
    return -1;
  }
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

// The logic executor and the real TCP server of this process on loopback, with `count`
// clients of its own drained by one thread. Each session is logged in (account prefix +
// character id) as the characters first_id, first_id + 1, … in the order of the server's
// connections, and stands where place(n, connection) puts the n-th; its account has the
// rights rights(n) gives (0 without it; 1000 is a GM). The client table has room for spare
// sessions more, for clients a benchmark connects itself.
class LoopbackServer {
 public:
  ~LoopbackServer() { close_all(); }
  // False when the executor, the server, a client or a login fails.
  bool open(int count, std::string_view account_prefix, std::int32_t first_id,
            const std::function<坐标记录(int, net::ConnectionId)>& place, int spare = 0,
            const std::function<std::int32_t(int)>& rights = {}) {
    最大玩家数 = count + spare;
    if (!core::start_executor(4)) return false;
    running_ = true;
    server::初始化通讯();
    // The clients all come from 127.0.0.1 and are logged in only once all are connected.
    net::tcp_server().set_unadmitted_limit(0);
    if (!net::tcp_server().start("127.0.0.1", 0)) return false;
    core::run_on_logic([] { 客户表().创建(); });
    if (!clients_.connect(net::tcp_server().local_port(), count)) return false;
    while (net::tcp_server().connection_count() < static_cast<std::size_t>(count)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool all = true;
    core::run_on_logic([&] {
      int n = 0;
      for (net::ConnectionId c : net::tcp_server().connection_ids()) {
        const std::int32_t id = first_id + n;
        账号记录 account{.sid = std::string(account_prefix),
                         .账号 = std::string(account_prefix) + std::to_string(id),
                         .权限 = rights ? rights(n) : 0,
                         .代理 = ""};
        坐标记录 target;
        all = 客户表().客户上线(c, account) && 客户表().置ID(c, id) && all;
        客户表().置坐标(c, place(n, c), target, false);
        ++n;
      }
    });
    clients_.start_reading();
    return all;
  }
  // The clients, the server and the executor, in this order; again does nothing.
  void close_all() {
    if (!running_) return;
    running_ = false;
    clients_.close_all();
    net::tcp_server().stop();
    core::stop_executor();
  }
  // Bytes the clients have received so far.
  std::int64_t received() const { return clients_.received(); }

 private:
  LoopbackClients clients_;
  bool running_ = false;
};

// The calling thread's processor time in milliseconds: what a timed call cost the logic
// executor, which the machine's other load does not inflate.
inline double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// What the server's clients have received once it stops growing.
inline std::int64_t settled(const LoopbackServer& server) {
  std::int64_t last = -1;
  while (server.received() != last) {
    last = server.received();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return last;
}
