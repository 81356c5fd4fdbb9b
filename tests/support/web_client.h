// A small HTTP and WebSocket client for the web console's tests, over real loopback
// sockets: one request per connection, or raw bytes for requests no library would send.
#pragma once

#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/wait_limits.h"

namespace test_support {

struct HttpReply {
  int status = 0;  // 0 when no reply came
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  // The body as JSON (null when it is not JSON).
  boost::json::value json() const;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

HttpReply http_request(std::uint16_t port, const std::string& method, const std::string& target,
                       const Headers& headers = {}, const std::string& body = {});
// Sends the bytes as they are and reads one reply.
HttpReply raw_http(std::uint16_t port, const std::string& bytes);

// The console's port in the line the server logs at start ("控制台:http://127.0.0.1:<port>/c/
// ..."); 0 while the output does not hold it yet.
std::uint16_t logged_console_port(const std::string& output);

// A page's WebSocket: the messages the console pushes, read one at a time.
class PageSocket {
 public:
  PageSocket(std::uint16_t port, const std::string& target);
  ~PageSocket();
  PageSocket(const PageSocket&) = delete;
  PageSocket& operator=(const PageSocket&) = delete;

  bool connected() const;
  // The next message, or nullopt when none came in time or the socket closed.
  std::optional<boost::json::value> next(std::chrono::milliseconds limit = kWaitLimit);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace test_support
