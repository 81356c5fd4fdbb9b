/*
 * Starts the logic executor, the network setup and the listener in that order, and stops the
 * listener before the executor; port_ stays 0 if a start fails.
 */
#include "support/local_server.h"

#include "core/executor.h"
#include "server/startup.h"
#include "net/session_gate.h"
#include "net/tcp_server.h"

namespace test_support {

LocalServer::LocalServer() {
  最大玩家数 = 2000;
  if (!core::start_executor(4)) return;
  server::初始化通讯();
  if (net::tcp_server().start("127.0.0.1", 0)) port_ = net::tcp_server().local_port();
}

LocalServer::~LocalServer() {
  net::tcp_server().stop();
  core::stop_executor();
  net::set_session_provider({}, {}, {});
}

}  // namespace test_support
