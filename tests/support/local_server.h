// The game's network layer running inside the test process: the logic executor, the
// TCP server with the game's events and command tables (server::初始化通讯), listening on
// a free loopback port. For end-to-end tests that talk to it with ProtocolClient and
// still reach into the process (fixed clock, session provider, extra handlers).
#pragma once

#include <cstdint>

namespace test_support {

class LocalServer {
 public:
  LocalServer();
  // Stops the server, then the executor; clears the session provider.
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool ok() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }

 private:
  std::uint16_t port_ = 0;
};

}  // namespace test_support
