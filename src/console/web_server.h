// The operator's web console: an HTTP and WebSocket server on the loopback interface that
// serves the page (the run directory's console/ folder) and the console model behind it.
//
// Every request carries the access token in its path, /c/<token>/...; events and answers
// (the requests that change something) carry it in the X-Console-Token header as well,
// so a page of another site that only knows the address can change nothing. No
// cross-origin access is granted. Requests are size-limited; a request that cannot be
// read or applied gets 400 and changes nothing.
//
// Nobody without the token can lock the operator out: a connection gets a few seconds for
// its first request line and headers, and those that have not shown the token yet are
// held apart, a few of them at most (a new one closes the oldest), from the connections
// that have.
//
//   GET  /c/<token>/            the page; other files of console/ by name
//   GET  /c/<token>/api/state   every window and control, the job list
//   POST /c/<token>/api/event   {window, control, event, value} -> effects and changes
//   POST /c/<token>/api/answer  {id, answer} -> effects and changes
//   GET  /c/<token>/ws          WebSocket: state, then log lines, changes and effects live
//
// The server has one thread of its own; handlers run on the logic executor
// (console/windows.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace console {

struct WebOptions {
  std::uint16_t port = 0;  // 0: any free port
  std::string token;
  std::string document_root;  // the folder of the page's files
  // How long a connection that has not shown the token may take over its request line and
  // headers.
  std::chrono::milliseconds head_time = std::chrono::seconds(5);
};

class WebServer {
 public:
  WebServer();
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds 127.0.0.1 and starts serving; false when the port cannot be bound or the server
  // already runs. The token must not be empty.
  bool start(const WebOptions& options);
  // Closes every connection and joins the thread. Handlers still queued on the logic
  // executor run, but their replies are dropped.
  void stop();
  bool running() const;
  // The address and port it listens on (the port the system chose for port 0).
  std::string address() const;
  std::uint16_t port() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// The server's one console.
WebServer& web_server();

// Start-up: reads "//console.port" (default 8180) and "//console.token" (when empty, one is
// made) from the main configuration, starts the console on the run directory's console/
// folder, and logs its address (with the token when it was made here). Logs the failure
// and carries on when the port cannot be bound.
void start_console();
void stop_console();

// The address a page opens: http://127.0.0.1:<port>/c/<token>/
std::string console_url(std::uint16_t port, const std::string& token);

}  // namespace console
