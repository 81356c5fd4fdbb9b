// The web console over real loopback sockets: where it listens, who gets in, what a bad
// request gets, an event's reply, and the page's WebSocket.
#include "console/web_server.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "console/windows.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "support/concurrency.h"
#include "support/local_server.h"
#include "support/outages.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/services.h"
#include "support/wait_limits.h"
#include "support/web_client.h"

namespace {

using namespace std::chrono_literals;
using core::ControlKind;
using test_support::Headers;
using test_support::HttpReply;
using test_support::http_request;
using test_support::raw_http;

constexpr const char* kPageToken = "good-token_1";

class WebConsole : public testing::Test {
 protected:
  void SetUp() override {
    model.reset();
    console::clear_handlers();
    ASSERT_TRUE(core::start_executor(2));
    model.define("按钮问候", ControlKind::button, "问候");
    model.define("编辑框2", ControlKind::edit);
    console::on(core::kMainWindow, "按钮问候", "click", [this](const console::Event&) {
      ++clicks;
      model.set_edit("编辑框结果", "问候过了");
      console::message_box("你好，操作员", "提示");
    });
    ASSERT_TRUE(server.start({0, kPageToken, test_support::source_dir() + "/sample/console"}));
    port = server.port();
  }
  void TearDown() override {
    server.stop();
    console::clear_handlers();
    core::stop_executor();
    model.reset();
  }

  static std::string at(const std::string& rest) { return std::string("/c/") + kPageToken + "/" + rest; }
  HttpReply post_event(const std::string& body, const std::string& token = kPageToken) {
    return http_request(port, "POST", at("api/event"), {{"X-Console-Token", token}, {"Content-Type", "application/json"}},
                        body);
  }
  // Reads page messages until one satisfies the condition; false after the limit.
  static bool wait_for(test_support::PageSocket& page, const std::function<bool(const boost::json::object&)>& found,
                       std::chrono::milliseconds limit = test_support::kWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      auto message = page.next(std::max(left, 1ms));
      if (!message) return false;
      if (message->is_object() && found(message->as_object())) return true;
    }
    return false;
  }

  core::ConsoleModel& model = core::ConsoleModel::instance();
  console::WebServer server;
  std::uint16_t port = 0;
  std::atomic<int> clicks{0};
};

TEST_F(WebConsole, ListensOnTheLoopbackInterfaceOnly) {
  EXPECT_EQ(server.address(), "127.0.0.1");
  EXPECT_EQ(http_request(port, "GET", at("api/state")).status, 200);
  // From any other address of this machine the port is closed.
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(a->ifa_addr);
    if ((ntohl(addr.sin_addr.s_addr) >> 24) == 127) continue;
    addr.sin_port = htons(port);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << a->ifa_name;
    close(fd);
  }
  freeifaddrs(list);
}

TEST_F(WebConsole, EveryRequestNeedsTheTokenAndChangesNeedItInTheHeader) {
  struct Case {
    const char* method;
    std::string target;
    Headers headers;
    int want;
  };
  const std::string good_header = kPageToken;
  const Case cases[] = {
      {"GET", "/", {}, 401},
      {"GET", "/c/", {}, 401},
      {"GET", "/c/wrong-token/", {}, 401},
      {"GET", "/c/good-token_/api/state", {}, 401},
      {"GET", at(""), {}, 200},
      {"GET", at("console.js"), {}, 200},
      {"GET", at("api/state"), {}, 200},
      {"GET", std::string("/c/") + kPageToken, {}, 302},
      {"GET", at("..%2F..%2F配置.json"), {}, 404},
      {"GET", at("api/event"), {}, 405},
      {"POST", at("api/event"), {}, 401},
      {"POST", at("api/event"), {{"X-Console-Token", "wrong"}}, 401},
      {"POST", "/c/wrong/api/event", {{"X-Console-Token", good_header}}, 401},
      {"POST", at("api/state"), {{"X-Console-Token", good_header}}, 405},
      // A cross-origin preflight is not granted.
      {"OPTIONS", at("api/event"),
       {{"Origin", "http://example.test"}, {"Access-Control-Request-Method", "POST"}}, 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    const HttpReply reply = http_request(port, c.method, c.target, c.headers,
                                         std::string(c.method) == "POST" ? R"({"window":"启动窗口","control":"按钮问候","event":"click"})" : "");
    EXPECT_EQ(reply.status, c.want);
    EXPECT_EQ(reply.headers.count("access-control-allow-origin"), 0u);
  }
  EXPECT_EQ(clicks.load(), 0);

  const HttpReply page = http_request(port, "GET", at(""));
  EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_NE(page.headers.at("content-security-policy").find("default-src 'self'"), std::string::npos);
  EXPECT_NE(page.body.find("console.js"), std::string::npos);
}

TEST_F(WebConsole, ABadRequestGets400AndChangesNothing) {
  struct Case {
    const char* name;
    std::string bytes;  // sent as they are
  };
  // A request with its body; the length is given unless the body is sent in chunks.
  auto post = [](const std::string& extra_headers, const std::string& body) {
    std::string head = "POST " + at("api/event") + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Console-Token: " + kPageToken +
                       "\r\nConnection: close\r\n" + extra_headers;
    if (extra_headers.find("chunked") == std::string::npos) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "\r\n" + body;
  };
  std::string chunked;
  for (int i = 0; i < 160; ++i) chunked += "10000\r\n" + std::string(0x10000, 'y') + "\r\n";
  chunked += "0\r\n\r\n";
  const std::string click = R"({"window":"启动窗口","control":"按钮问候","event":"click"})";
  const Case cases[] = {
      {"broken JSON", post("", R"({"window":"启动窗口",)")},
      {"not an object", post("", "[1]")},
      {"no control", post("", R"({"window":"启动窗口","event":"click"})")},
      {"a fraction", post("", R"({"window":"启动窗口","control":"按钮问候","event":"click","value":1.5})")},
      {"10 MB body", post("", click + std::string(10 * 1024 * 1024, ' '))},
      {"10 MB in chunks", post("Transfer-Encoding: chunked\r\n", chunked)},
      {"8 KiB head", post("X-Filler: " + std::string(9000, 'f') + "\r\n", click)},
      {"not HTTP", "HELLO THERE\r\n\r\n"},
  };
  const std::uint64_t version = model.version();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply reply = raw_http(port, c.bytes);
    EXPECT_EQ(reply.status, 400);
  }
  EXPECT_EQ(clicks.load(), 0);
  EXPECT_EQ(model.version(), version);
  // The same click, sent as it should be, is served.
  EXPECT_EQ(post_event(click).status, 200);
  EXPECT_EQ(clicks.load(), 1);
}

TEST_F(WebConsole, AnEventRunsItsHandlerAndTheReplyCarriesItsEffects) {
  const HttpReply reply = post_event(R"({"window":"启动窗口","control":"按钮问候","event":"click"})");
  ASSERT_EQ(reply.status, 200) << reply.body;
  const boost::json::object body = reply.json().as_object();
  EXPECT_TRUE(body.at("ok").as_bool());
  const boost::json::array& effects = body.at("effects").as_array();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].at("kind").as_string(), "message");
  EXPECT_EQ(effects[0].at("text").as_string(), "你好，操作员");
  bool changed = false;
  for (const auto& c : body.at("controls").as_array()) {
    changed = changed || (c.at("name").as_string() == "编辑框结果" && c.at("text").as_string() == "问候过了");
  }
  EXPECT_TRUE(changed) << reply.body;

  // The operator's text becomes the live setting that game code reads.
  EXPECT_EQ(post_event(R"({"window":"启动窗口","control":"编辑框2","event":"change","value":"新公告"})").status, 200);
  EXPECT_EQ(model.edit("编辑框2"), "新公告");

  const HttpReply refused = post_event(R"({"window":"启动窗口","control":"无此控件","event":"click"})");
  EXPECT_EQ(refused.status, 404);
  EXPECT_FALSE(refused.json().at("ok").as_bool());

  // With the logic executor gone there is nobody to run the handler.
  core::stop_executor();
  EXPECT_EQ(post_event(R"({"window":"启动窗口","control":"按钮问候","event":"click"})").status, 503);
}

TEST_F(WebConsole, ThePageSocketSendsTheStateThenLinesAndChangesAsTheyHappen) {
  model.set_caption("墨川-日志监控:测试服");
  输出系统日志("启动之前");
  test_support::PageSocket page(port, at("ws"));
  ASSERT_TRUE(page.connected());
  auto state = page.next();
  ASSERT_TRUE(state && state->is_object());
  EXPECT_EQ(state->at("type").as_string(), "state");
  EXPECT_EQ(state->at("windows").at(0).at("caption").as_string(), "墨川-日志监控:测试服");
  ASSERT_TRUE(wait_for(page, [](const boost::json::object& m) {
    return m.at("type").as_string() == "log" &&
           m.at("lines").as_array().back().at("text").as_string().subview().ends_with("启动之前");
  }));

  // Written after the page connected: it arrives within a second.
  输出系统日志("探针");
  EXPECT_TRUE(wait_for(page, [](const boost::json::object& m) {
    if (m.at("type").as_string() != "log") return false;
    for (const auto& line : m.at("lines").as_array()) {
      if (line.at("channel").as_string() == "系统日志" && line.at("text").as_string().subview().ends_with("探针")) {
        return true;
      }
    }
    return false;
  }));
  model.set_status("状态条1", 0, "握手连接数：3");
  EXPECT_TRUE(wait_for(page, [](const boost::json::object& m) {
    if (m.at("type").as_string() != "changes") return false;
    for (const auto& c : m.at("controls").as_array()) {
      if (c.at("name").as_string() == "状态条1") return c.at("parts").at(0).as_string() == "握手连接数：3";
    }
    return false;
  }));
  console::message_box("全体注意");
  EXPECT_TRUE(wait_for(page, [](const boost::json::object& m) {
    return m.at("type").as_string() == "effects" && m.at("effects").at(0).at("text").as_string() == "全体注意";
  }));

  test_support::PageSocket stranger(port, "/c/wrong/ws");
  EXPECT_FALSE(stranger.connected());
}

// A raw loopback connection to the console that sends what it is given, if anything.
class RawSocket {
 public:
  explicit RawSocket(std::uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawSocket() {
    if (fd_ >= 0) close(fd_);
  }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool connected() const { return connected_; }
  bool send_text(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // True once the server has closed the connection, within the limit.
  bool closed_within(std::chrono::milliseconds limit = test_support::kWaitLimit) {
    pollfd p{fd_, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 1))) <= 0) continue;
      char bytes[4096];
      const ssize_t n = recv(fd_, bytes, sizeof bytes, 0);
      if (n <= 0) return true;
    }
    return false;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// Anybody on the machine can open sockets to the console: however many never show the
// token, the operator's open page keeps its place and the operator's next request is
// answered.
TEST_F(WebConsole, SocketsWithoutTheTokenNeverTakeTheOperatorsPlace) {
  test_support::PageSocket page(port, at("ws"));
  ASSERT_TRUE(page.connected());
  std::vector<std::unique_ptr<RawSocket>> strangers;
  for (int i = 0; i < 80; ++i) {
    strangers.push_back(std::make_unique<RawSocket>(port));
    ASSERT_TRUE(strangers.back()->connected());
    // Some begin a request and never finish its head.
    if (i % 2 == 1) {
      EXPECT_TRUE(strangers.back()->send_text("GET /c/"));
    }
  }
  EXPECT_EQ(http_request(port, "GET", at("api/state")).status, 200);
  console::message_box("仍在");
  EXPECT_TRUE(wait_for(page, [](const boost::json::object& m) {
    return m.at("type").as_string() == "effects" && m.at("effects").at(0).at("text").as_string() == "仍在";
  }));
  // The oldest strangers made room for the newer ones.
  EXPECT_TRUE(strangers.front()->closed_within());
}

// A connection that has not shown the token gets its head time for the request line and
// headers, silent or slow alike; the operator's own connection waits for its next
// request as long as before.
TEST_F(WebConsole, AConnectionWithoutTheTokenHasAFewSecondsForItsRequestsHead) {
  server.stop();
  ASSERT_TRUE(server.start({0, kPageToken, test_support::source_dir() + "/sample/console", 300ms}));
  port = server.port();
  RawSocket silent(port);
  RawSocket slow(port);
  ASSERT_TRUE(silent.connected() && slow.connected());
  EXPECT_TRUE(slow.send_text("GET " + at("api/state") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  EXPECT_TRUE(silent.closed_within());
  EXPECT_TRUE(slow.closed_within());

  RawSocket own(port);
  const std::string request = "GET " + at("api/state") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_TRUE(own.send_text(request));
  EXPECT_FALSE(own.closed_within(900ms));
}

// Handlers that read MariaDB on the worker pool: the message of the read comes back in
// the reply of the click, and of the menu answer; while the database does not answer,
// the game goes on (a heartbeat is answered at once) and the reply waits.
TEST(WebConsoleDatabase, AReadsMessageComesInItsReplyWhileTheGameGoesOn) {
  SKIP_WITHOUT_SERVICES(s);
  auto& model = core::ConsoleModel::instance();
  model.reset();
  console::clear_handlers();
  test_support::LocalServer game;
  ASSERT_TRUE(game.ok());
  ASSERT_TRUE(core::线程池().创建(2, 2));
  test_support::TcpRelay database(s.db_port);
  test_support::ServiceSettings relayed = s;
  relayed.db_port = database.port();
  ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(relayed)));
  struct Restore {
    test_support::TcpRelay& relay;
    const test_support::ServiceSettings& settings;
    ~Restore() {
      relay.resume();
      游戏库连接池().open(test_support::game_db_settings(settings));
      core::线程池().停止(0);
      console::clear_handlers();
    }
  } restore{database, s};

  // "查到<n>行": the rows of a name nobody has.
  auto read_then_tell = [] {
    auto rows = std::make_shared<int>(-1);
    console::run_on_worker(
        [rows] { *rows = 游戏库连接池().run(core::GameSql::select_character_id_by_name, {"无此角色名"}).row_count(); },
        [rows] { console::message_box("查到" + std::to_string(*rows) + "行", "查询"); });
  };
  model.define("按钮查询", ControlKind::button, "查询");
  model.define("按钮菜单", ControlKind::button, "菜单");
  console::on(core::kMainWindow, "按钮查询", "click", [read_then_tell](const console::Event&) { read_then_tell(); });
  console::on(core::kMainWindow, "按钮菜单", "click", [read_then_tell](const console::Event&) {
    console::popup_menu({{"查询"}}, [read_then_tell](int chosen) {
      if (chosen == 1) read_then_tell();
    });
  });
  console::WebServer server;
  ASSERT_TRUE(server.start({0, kPageToken, test_support::source_dir() + "/sample/console"}));
  const test_support::Headers headers = {{"X-Console-Token", kPageToken}, {"Content-Type", "application/json"}};
  auto post = [&](const std::string& route, const std::string& body) {
    return std::async(std::launch::async, [&, route, body] {
      return test_support::http_request(server.port(), "POST", std::string("/c/") + kPageToken + "/" + route, headers,
                                        body);
    });
  };
  auto click = [&](const std::string& control) {
    return post("api/event", R"({"window":"启动窗口","control":")" + control + R"(","event":"click"})");
  };
  auto message = [](const test_support::HttpReply& reply) -> std::string {
    const boost::json::value body = reply.json();
    if (!body.is_object() || !body.as_object().contains("effects")) return reply.body;
    for (const auto& e : body.at("effects").as_array()) {
      if (e.at("kind").as_string() == "message") return std::string(e.at("text").as_string());
    }
    return reply.body;
  };
  test_support::ProtocolClient player(game.port());
  ASSERT_TRUE(player.connected());
  // Once the read is on a worker the stall lasts until the test ends it: the heartbeat is
  // read with the usual limit, and the request still unanswered after it shows that the
  // game did not wait for the read. Until then a heartbeat could pass before the click
  // even reached the game.
  auto read_waiting = [] {
    return test_support::eventually([] { return core::线程池().取忙碌线程数() > 0; });
  };
  auto heartbeat_answered = [&] {
    if (!player.send_packet_hex("10 B2 00 00 00 00 00 00 00 01")) return false;
    const std::optional<字节集> reply = player.read_packet();
    return reply && reply->size() >= 12 && (*reply)[10] == 0x10 && (*reply)[11] == 0xB3;
  };

  EXPECT_EQ(message(click("按钮查询").get()), "查到0行");

  database.stall();
  std::future<test_support::HttpReply> clicked = click("按钮查询");
  EXPECT_TRUE(read_waiting()) << "the read never reached a worker";
  EXPECT_TRUE(heartbeat_answered()) << "the logic executor waited on the database";
  EXPECT_EQ(clicked.wait_for(300ms), std::future_status::timeout);
  database.resume();
  EXPECT_EQ(message(clicked.get()), "查到0行");

  const test_support::HttpReply menu = click("按钮菜单").get();
  const boost::json::value menu_body = menu.json();
  ASSERT_TRUE(menu_body.is_object()) << menu.body;
  const std::int64_t id = menu_body.at("effects").at(0).at("id").to_number<std::int64_t>();
  database.stall();
  std::future<test_support::HttpReply> answered = post("api/answer", R"({"id":)" + std::to_string(id) + R"(,"answer":1})");
  EXPECT_TRUE(read_waiting()) << "the read never reached a worker";
  EXPECT_TRUE(heartbeat_answered()) << "the logic executor waited on the database";
  EXPECT_EQ(answered.wait_for(300ms), std::future_status::timeout);
  database.resume();
  EXPECT_EQ(message(answered.get()), "查到0行");
  server.stop();
}

}  // namespace
