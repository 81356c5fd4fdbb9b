/*
 * Runs two kinds of service that a test can break on purpose. A Memcached is forked as a child
 * process and counts as up once its port takes a connection. The relay has one accepting thread,
 * which opens a socket to the target for each client, and one pump thread per pair, which copies
 * bytes both ways and closes the pair when it ends. The test's calls change flags under one mutex
 * and wake the threads through the condition variable, the pipe or a socket shutdown.
 */
#include "support/outages.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "support/services.h"
#include "support/wait_limits.h"

namespace test_support {
namespace {

// Port 0 lets the kernel pick a free port, which the caller reads back with getsockname. Returns
// -1 when the port cannot be bound.
int listen_on(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool can_connect(int port) {
  int fd = connect_to(port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

PrivateMemcached::PrivateMemcached(std::vector<std::string> flags) : flags_(std::move(flags)), port_(closed_port()) {}

PrivateMemcached::~PrivateMemcached() { stop(); }

bool PrivateMemcached::start() {
  stop();
  std::vector<std::string> args = {"memcached", "-l", "127.0.0.1", "-p", port_, "-U", "0"};
  // Memcached refuses to run as root unless told whom to run as.
  if (const passwd* user = getpwuid(getuid())) {
    args.push_back("-u");
    args.push_back(user->pw_name);
  }
  args.insert(args.end(), flags_.begin(), flags_.end());
  pid_ = fork();
  if (pid_ == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("memcached", argv.data());
    // _exit ends the child without running the exit handlers and stream flushes it inherited from
    // the test process.
    _exit(127);
  }
  if (pid_ < 0) return false;
  const int port = std::stoi(port_);
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (can_connect(port)) return true;
    // A child that ended early, for instance with 127 because execvp failed, is reaped here, so
    // the wait stops at once and stop() has no stale pid to signal.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // After a timeout the child may still run; pid_ is kept so that stop() can end it.
  return false;
}

void PrivateMemcached::stop() {
  // Also covers -1 from a failed fork: kill(-1, ...) would signal every process the user may
  // signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

struct TcpRelay::Impl {
  int target = 0;
  int port = 0;
  std::mutex mutex;
  std::condition_variable changed;
  int listener = -1;
  bool want_listen = true;
  bool stalled = false;
  bool ending = false;
  std::set<int> open;  // both ends of every carried connection
  std::set<int> dropped;  // ends whose connection drop() closed: nothing more is carried
  int wake[2] = {-1, -1};
  std::thread acceptor;
  std::vector<std::thread> pumps;

  // One thread serves both directions, so an end of stream or an error on either side ends the
  // whole pair.
  void pump(int a, int b) {
    pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buf[16384];
    for (bool go = true; go;) {
      if (poll(p, 2, -1) < 0) break;
      for (int i = 0; i < 2 && go; ++i) {
        // A hang-up or error also sets revents; the read below then reports it and ends the loop.
        if (p[i].revents == 0) continue;
        ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n <= 0) {
          go = false;
          break;
        }
        {
          // What came in while stalled is held until the relay resumes or ends. A cut drops
          // it: the connection closes without the peer ever seeing it (a statement held
          // back must not reach the database just because the relay is going away).
          std::unique_lock lock(mutex);
          // Testing one end is enough, since drop() marks both ends of a pair. While this thread
          // waits, the other direction stands still too.
          changed.wait(lock, [&] { return !stalled || ending || !want_listen || dropped.contains(a); });
          if (!want_listen || dropped.contains(a)) {
            go = false;
            break;
          }
        }
        // A write may take fewer bytes than asked: of 16384, if 10000 go out, the next pass starts
        // at buf + 10000 with 6384 left.
        for (ssize_t sent = 0; sent < n;) {
          ssize_t w = write(p[1 - i].fd, buf + sent, static_cast<std::size_t>(n - sent));
          if (w <= 0) {
            go = false;
            break;
          }
          sent += w;
        }
      }
    }
    // The ends leave the sets and are closed under the same lock, so cut() and drop() cannot shut
    // down a descriptor number that has been closed and reused.
    std::lock_guard lock(mutex);
    shutdown(a, SHUT_RDWR);
    shutdown(b, SHUT_RDWR);
    open.erase(a);
    open.erase(b);
    dropped.erase(a);
    dropped.erase(b);
    close(a);
    close(b);
  }

  void accept_loop() {
    for (;;) {
      int fd = -1;
      {
        std::unique_lock lock(mutex);
        if (ending) break;
        fd = listener;
      }
      pollfd p[2] = {{wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
      poll(p, fd >= 0 ? 2 : 1, 100);
      if (p[0].revents != 0) {
        char drain[16];
        [[maybe_unused]] ssize_t n = read(wake[0], drain, sizeof drain);
        // Back to the top, where ending and the listener are read again after a poke.
        continue;
      }
      if (fd < 0 || p[1].revents == 0) continue;
      int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // While cut, a connection is closed as it comes: the port stays the relay's, where a
      // closed one could go to another process's listener, or to the client's own socket.
      int server = carrying() ? connect_to(target) : -1;
      if (server < 0) {
        close(client);
        continue;
      }
      std::lock_guard lock(mutex);
      // cut() may have run while the target was being connected. Checking again under its lock
      // keeps a pair out of the open set that cut() has already gone through.
      if (!want_listen) {
        close(client);
        close(server);
        continue;
      }
      open.insert(client);
      open.insert(server);
      pumps.emplace_back([this, client, server] { pump(client, server); });
    }
  }

  bool carrying() {
    std::lock_guard lock(mutex);
    return want_listen;
  }

  void poke() { [[maybe_unused]] ssize_t n = write(wake[1], "x", 1); }
};

TcpRelay::TcpRelay(const std::string& target_port) : impl_(std::make_unique<Impl>()) {
  impl_->target = std::stoi(target_port);
  impl_->listener = listen_on(0);
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&addr), &len);
  impl_->port = ntohs(addr.sin_port);
  port_ = std::to_string(impl_->port);
  if (pipe2(impl_->wake, O_CLOEXEC) != 0) impl_->wake[0] = impl_->wake[1] = -1;
  impl_->acceptor = std::thread([this] { impl_->accept_loop(); });
}

// The acceptor is joined before the pump list is taken, because it is the thread that adds to that
// list. The pipe is closed last, once nothing polls it.
TcpRelay::~TcpRelay() {
  cut();
  {
    std::lock_guard lock(impl_->mutex);
    impl_->ending = true;
    impl_->changed.notify_all();
  }
  impl_->poke();
  impl_->acceptor.join();
  std::vector<std::thread> pumps;
  {
    std::lock_guard lock(impl_->mutex);
    // The threads are moved out so that the joins run without the mutex, which each pump needs to
    // finish.
    pumps.swap(impl_->pumps);
  }
  for (std::thread& t : pumps) t.join();
  if (impl_->listener >= 0) close(impl_->listener);
  close(impl_->wake[0]);
  close(impl_->wake[1]);
}

void TcpRelay::cut() {
  std::lock_guard lock(impl_->mutex);
  impl_->want_listen = false;
  impl_->changed.notify_all();
  // Shutdown wakes a pump blocked in poll but leaves the descriptor open; closing it is the pump's
  // job.
  for (int fd : impl_->open) shutdown(fd, SHUT_RDWR);
}

bool TcpRelay::restore() {
  std::lock_guard lock(impl_->mutex);
  impl_->want_listen = true;
  if (impl_->listener < 0) impl_->listener = listen_on(impl_->port);
  impl_->poke();
  return impl_->listener >= 0;
}

// Unlike cut(), this leaves want_listen alone, so later connections are carried. The ends are
// marked before the stall is lifted, all under one lock, so a woken pump finds its mark and
// discards what it held.
void TcpRelay::drop() {
  std::lock_guard lock(impl_->mutex);
  for (int fd : impl_->open) {
    shutdown(fd, SHUT_RDWR);
    impl_->dropped.insert(fd);
  }
  impl_->stalled = false;
  impl_->changed.notify_all();
}

// Needs no notify: a pump reads the flag after each read, before it passes the bytes on.
void TcpRelay::stall() {
  std::lock_guard lock(impl_->mutex);
  impl_->stalled = true;
}

void TcpRelay::resume() {
  std::lock_guard lock(impl_->mutex);
  impl_->stalled = false;
  impl_->changed.notify_all();
}

}  // namespace test_support
