// Services that a test can take down and bring back without touching the ones that
// scripts/test starts for every test: a Memcached of the test's own, and a relay in
// front of the shared MariaDB whose cut stands for the database going down.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace test_support {

// A Memcached on a free loopback port, started as the scripts start theirs, with the
// test's own flags (-m 8 -M ...). Stopped with the object.
class PrivateMemcached {
 public:
  explicit PrivateMemcached(std::vector<std::string> flags = {});
  ~PrivateMemcached();
  PrivateMemcached(const PrivateMemcached&) = delete;
  PrivateMemcached& operator=(const PrivateMemcached&) = delete;

  // Starts (again, on the same port, empty); false when it did not come up.
  bool start();
  // Ends the process and waits for it.
  void stop();
  const std::string& port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  std::vector<std::string> flags_;
  std::string port_;
  pid_t pid_ = -1;
};

// Listens on a free loopback port and carries every connection to the target port.
// cut() closes every connection, and each new one as it comes, until restore(); the port
// stays the relay's meanwhile. stall() keeps every connection open but carries nothing either way until
// resume(): to its clients, a database that has stopped answering (a process stopped
// with SIGSTOP, a lock that never comes free), without stopping the shared one. drop()
// closes every connection, dropping what a stall held, and carries new ones at once: a
// connection lost with an answer on its way while the database stays up.
class TcpRelay {
 public:
  explicit TcpRelay(const std::string& target_port);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  const std::string& port() const { return port_; }
  void cut();
  // False when the port could not be listened on again.
  bool restore();
  void stall();
  void resume();
  void drop();

  struct Impl;

 private:
  std::string port_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace test_support
