// The real server process on a run directory of its own, driven over the console's HTTP
// API as the page drives it: events and answers with the operator's token.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/paths.h"
#include "support/server_process.h"
#include "support/services.h"
#include "support/web_client.h"

namespace console_test {

inline constexpr const char* kConsoleToken = "monitor-token";

// An environment variable, or the fallback when it is unset or empty.
inline std::string env_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// The configuration with the game port and the console's token set: it must hold
// "port":0 for the game and "console":{"port":0}.
inline std::string with_ports(std::string config, const std::string& game_port) {
  config.replace(config.find(R"("port":0)"), 8, R"("port":)" + game_port);
  config.replace(config.find(R"("console":{"port":0})"), 20,
                 R"("console":{"port":0,"token":")" + std::string(kConsoleToken) + R"("})");
  return config;
}

// The console's port, once the server has logged its address.
inline std::uint16_t console_port(test_support::ServerProcess& server) {
  if (!server.wait_for_output("/c/<console.token>/")) return 0;
  return test_support::logged_console_port(server.output());
}

class Console {
 public:
  explicit Console(std::uint16_t port) : port_(port) {}
  // A click of a control of the monitor window; the reply's JSON.
  boost::json::value click(const std::string& control, bool with_token = true) const {
    return post("api/event", R"({"window":"启动窗口","control":")" + control + R"(","event":"click"})", with_token);
  }
  // Any event, as the page posts it.
  boost::json::value event(const std::string& window, const std::string& control, const std::string& name,
                           const std::string& value_json = "") const {
    std::string body = R"({"window":")" + window + R"(","control":")" + control + R"(","event":")" + name + '"';
    if (!value_json.empty()) body += R"(,"value":)" + value_json;
    return post("api/event", body + "}", true);
  }
  boost::json::value answer(std::uint64_t id, const std::string& reply) const {
    return post("api/answer", R"({"id":)" + std::to_string(id) + R"(,"answer":")" + reply + R"("})", true);
  }
  int last_status() const { return status_; }

  // The question an event's reply carries; 0 when none.
  static std::uint64_t question(const boost::json::value& reply) {
    return effect_number(reply, "question", "id");
  }
  // The text of the first message box a reply carries; empty when none.
  static std::string message(const boost::json::value& reply) {
    if (!reply.is_object() || !reply.as_object().contains("effects")) return {};
    for (const auto& e : reply.at("effects").as_array()) {
      if (e.at("kind").as_string() == "message") return std::string(e.at("text").as_string());
    }
    return {};
  }

 private:
  static std::uint64_t effect_number(const boost::json::value& reply, const char* kind, const char* key) {
    if (!reply.is_object() || !reply.as_object().contains("effects")) return 0;
    for (const auto& e : reply.at("effects").as_array()) {
      if (e.at("kind").as_string() == kind) return static_cast<std::uint64_t>(e.at(key).to_number<double>());
    }
    return 0;
  }
  boost::json::value post(const std::string& route, const std::string& body, bool with_token) const {
    test_support::Headers headers = {{"Content-Type", "application/json"}};
    if (with_token) headers.emplace_back("X-Console-Token", kConsoleToken);
    const test_support::HttpReply reply =
        test_support::http_request(port_, "POST", std::string("/c/") + kConsoleToken + "/" + route, headers, body);
    status_ = reply.status;
    return reply.json();
  }
  std::uint16_t port_;
  mutable int status_ = 0;
};

// The server on a run directory of its own, with a configuration that needs no services
// (or the one given, which must hold the two ports as with_ports() wants them), listening
// for players. Files a test lays into dir before start() are there when it starts.
class PlainServer {
 public:
  explicit PlainServer(std::string config = R"({"aaa":{"name":"t"},"gs":{"port":0},"console":{"port":0}})")
      : game_port(test_support::closed_port()), config_(std::move(config)) {}
  void start() {
    test_support::write_console_run_dir(dir, with_ports(config_, game_port));
    process = std::make_unique<test_support::ServerProcess>(dir.path());
    web_port = console_port(*process);
    console = std::make_unique<Console>(web_port);
  }
  bool listening() { return process->wait_for_output("启动服务器:" + game_port + ":真"); }

  std::string game_port;
  std::uint16_t web_port = 0;  // the console's
  test_support::TempDir dir;
  std::unique_ptr<test_support::ServerProcess> process;
  std::unique_ptr<Console> console;

 private:
  std::string config_;
};

}  // namespace console_test
