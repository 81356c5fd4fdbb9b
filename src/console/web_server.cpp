#include "console/web_server.h"

#include <sys/random.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/serialize.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "console/page_json.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/log.h"

namespace console {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

constexpr std::int64_t kDefaultPort = 8180;
constexpr std::string_view kTokenHeader = "X-Console-Token";
constexpr std::size_t kHeaderLimit = 8 * 1024;
// An event carries the whole text of an edit box: the configuration editor's box holds a
// whole data file.
constexpr std::size_t kBodyLimit = 4 * 1024 * 1024;
// A refused request's body is read and dropped, up to this much, before the connection
// closes: closing on unread bytes resets the connection, and the client would lose the
// reply.
constexpr std::size_t kDrainLimit = 16 * 1024 * 1024;
constexpr auto kDrainTime = 5s;
constexpr auto kIdleTime = 60s;
// How long a request waits for its handler on the logic executor (and the worker work the
// handler waits for, which windows.h bounds at kReplySeconds).
constexpr auto kReplyTime = 30s;
static_assert(std::chrono::seconds(kReplySeconds) < kReplyTime);
// Connections that have shown the token: only the operator's own pages and requests.
constexpr std::size_t kMaxConnections = 64;
// Connections that have not shown it yet (a request on its way, or a stranger). A new one
// beyond these closes the oldest: anybody on the machine can open sockets, and were they
// to wait their turn the operator's own connection would wait behind them.
constexpr std::size_t kMaxStrangers = 16;
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kPageMessageMax = 4 * 1024;
// Lines of each channel a page gets when it connects, and at most per message after.
constexpr std::size_t kTailLines = 1000;
constexpr std::size_t kLogBatch = 2000;
// Changes are gathered this long before they go to the pages.
constexpr auto kPushDelay = 50ms;
constexpr std::size_t kMaxQueuedEffects = 256;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Lets other threads post into the server's io_context until the server stops.
struct Hub {
  std::mutex mutex;
  asio::io_context* io = nullptr;

  template <class F>
  void post(F&& f) {
    std::lock_guard lock(mutex);
    if (io != nullptr) asio::post(*io, std::forward<F>(f));
  }
};

// A page connected over the WebSocket.
struct Page {
  explicit Page(beast::tcp_stream&& stream) : ws(std::move(stream)), wake(ws.get_executor()) {}
  websocket::stream<beast::tcp_stream> ws;
  asio::steady_timer wake;
  std::vector<Effect> effects;
  bool closed = false;
};

// A connection that has not shown the token yet, as the list of them holds it.
struct Stranger {
  beast::tcp_stream* stream = nullptr;
  bool listed = false;
  std::list<Stranger*>::iterator at{};
};

// The connections that have not shown the token yet, oldest first.
class Strangers {
 public:
  // Lists the connection; when the list is full, the oldest is closed to make room.
  void add(Stranger& s) {
    if (list_.size() >= kMaxStrangers) {
      Stranger* oldest = list_.front();
      remove(*oldest);
      beast::error_code ec;
      oldest->stream->socket().close(ec);
    }
    s.at = list_.insert(list_.end(), &s);
    s.listed = true;
  }
  void remove(Stranger& s) {
    if (!s.listed) return;
    list_.erase(s.at);
    s.listed = false;
  }

 private:
  std::list<Stranger*> list_;
};

// A request that waits for its handler on the logic executor.
struct Waiter {
  explicit Waiter(const asio::any_io_executor& ex) : timer(ex) {}
  asio::steady_timer timer;
  std::optional<Outcome> result;
};

bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex_digit(text[i + 1]);
    const int lo = hex_digit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string make_token() {
  std::array<unsigned char, 16> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

// Where a request goes once its token is checked.
struct Route {
  std::string rest{};      // the path after /c/<token>/
  bool add_slash = false;  // "/c/<token>" alone: the page's relative addresses need the slash
};

// nullopt when the path holds no right token.
std::optional<Route> route_of(std::string_view target, const std::string& token) {
  const std::size_t query = target.find('?');
  std::string_view path = target.substr(0, query);
  if (!path.starts_with("/c/")) return std::nullopt;
  path.remove_prefix(3);
  const std::size_t slash = path.find('/');
  const std::optional<std::string> given = percent_decode(path.substr(0, slash));
  if (!given || !same_secret(*given, token)) return std::nullopt;
  if (slash == std::string_view::npos) return Route{.add_slash = true};
  return Route{.rest = std::string(path.substr(slash + 1))};
}

std::string_view content_type_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (ext == "html") return "text/html; charset=utf-8";
  if (ext == "js") return "text/javascript; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "ico") return "image/x-icon";
  return {};
}

// A file of the page: a plain name in the page's folder, of a kind the page uses.
bool page_file_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return !content_type_of(name).empty();
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  std::array<char, 8192> chunk{};
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes) return std::nullopt;
  }
  return bytes;
}

Response make_response(unsigned version, bool keep_alive, http::status status, std::string body,
                       std::string_view content_type) {
  Response res{status, version};
  res.set(http::field::content_type, content_type);
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.set("X-Frame-Options", "DENY");
  res.set("Referrer-Policy", "no-referrer");
  if (content_type.starts_with("text/html")) {
    res.set("Content-Security-Policy",
            "default-src 'self'; connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'; "
            "base-uri 'none'; form-action 'none'");
  }
  res.keep_alive(keep_alive);
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

Response json_response(const Request& req, http::status status, const json::object& body) {
  return make_response(req.version(), req.keep_alive(), status, json::serialize(body), "application/json");
}

Response error_response(unsigned version, http::status status, std::string_view error) {
  json::object body{{"ok", false}, {"error", error}};
  return make_response(version, false, status, json::serialize(body), "application/json");
}

}  // namespace

struct WebServer::Impl {
  WebOptions options;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer push_timer{io};
  std::atomic<bool> push_asked{false};
  std::shared_ptr<Hub> hub = std::make_shared<Hub>();
  std::list<std::weak_ptr<Page>> pages;
  // Connections that have shown the token. Shared with the connections' frames, which may
  // outlive the other members at the end.
  std::shared_ptr<std::size_t> connections = std::make_shared<std::size_t>(0);
  // Those that have not, shared with their frames likewise.
  std::shared_ptr<Strangers> strangers = std::make_shared<Strangers>();
  std::thread thread;
  std::string address;
  std::uint16_t port = 0;

  asio::awaitable<void> accept_loop();
  asio::awaitable<void> serve(tcp::socket socket);
  asio::awaitable<void> refuse(beast::tcp_stream& stream, beast::flat_buffer& buffer, Response res);
  asio::awaitable<Response> answer(const Request& req, const Route& route);
  asio::awaitable<std::optional<Outcome>> on_logic(std::function<void(Reply)> work);
  asio::awaitable<void> serve_page(beast::tcp_stream stream, Request req);
  asio::awaitable<void> read_page(std::shared_ptr<Page> page);
  asio::awaitable<bool> send(Page& page, const json::object& message);

  // The model changed: the pages hear of it after kPushDelay. Any thread.
  void model_changed() {
    if (push_asked.exchange(true)) return;
    hub->post([this] {
      push_timer.expires_after(kPushDelay);
      push_timer.async_wait([this](const boost::system::error_code& ec) {
        if (ec) return;
        push_asked = false;
        wake_pages();
      });
    });
  }

  void wake_pages() {
    for (auto it = pages.begin(); it != pages.end();) {
      if (auto page = it->lock()) {
        page->wake.cancel();
        ++it;
      } else {
        it = pages.erase(it);
      }
    }
  }

  void broadcast(std::vector<Effect> effects) {
    for (const std::weak_ptr<Page>& weak : pages) {
      auto page = weak.lock();
      if (!page) continue;
      page->effects.insert(page->effects.end(), effects.begin(), effects.end());
      if (page->effects.size() > kMaxQueuedEffects) {
        page->effects.erase(page->effects.begin(),
                            page->effects.begin() + static_cast<std::ptrdiff_t>(page->effects.size() - kMaxQueuedEffects));
      }
      page->wake.cancel();
    }
  }
};

asio::awaitable<void> WebServer::Impl::accept_loop() {
  asio::steady_timer pause(io);
  for (;;) {
    auto [ec, socket] = co_await acceptor.async_accept(use_tuple);
    if (ec) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
      // Out of descriptors or the like: try again a little later rather than spin.
      pause.expires_after(100ms);
      co_await pause.async_wait(use_tuple);
      continue;
    }
    asio::co_spawn(io, serve(std::move(socket)), asio::detached);
  }
}

asio::awaitable<void> WebServer::Impl::refuse(beast::tcp_stream& stream, beast::flat_buffer& buffer, Response res) {
  res.keep_alive(false);
  stream.expires_after(kDrainTime);
  auto [write_ec, written] = co_await http::async_write(stream, res, use_tuple);
  if (write_ec) co_return;
  beast::error_code ec;
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  std::size_t drained = buffer.size();
  buffer.clear();
  std::array<char, 16384> chunk{};
  while (drained < kDrainLimit) {
    auto [read_ec, n] = co_await stream.async_read_some(asio::buffer(chunk), use_tuple);
    if (read_ec) break;
    drained += n;
  }
  stream.socket().close(ec);
}

asio::awaitable<void> WebServer::Impl::serve(tcp::socket socket) {
  // A stranger until its first request shows the token; then one of the operator's
  // connections, counted against kMaxConnections until it ends.
  struct Standing {
    Standing(std::shared_ptr<Strangers> strangers, std::shared_ptr<std::size_t> count, beast::tcp_stream& stream)
        : strangers(std::move(strangers)), count(std::move(count)) {
      stranger.stream = &stream;
      this->strangers->add(stranger);
    }
    ~Standing() {
      strangers->remove(stranger);
      if (known) --*count;
    }
    // False when the operator's connections are all taken.
    bool show_token() {
      if (known) return true;
      if (*count >= kMaxConnections) return false;
      strangers->remove(stranger);
      ++*count;
      known = true;
      return true;
    }
    std::shared_ptr<Strangers> strangers;
    std::shared_ptr<std::size_t> count;
    Stranger stranger;
    bool known = false;
  };

  beast::tcp_stream stream(std::move(socket));
  Standing standing(strangers, connections, stream);
  beast::flat_buffer buffer;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(kHeaderLimit);
    parser.body_limit(kBodyLimit);
    // A stranger's request line and headers come at once or not at all; the operator's
    // own connection may wait for its next request.
    stream.expires_after(standing.known ? std::chrono::steady_clock::duration(kIdleTime) : options.head_time);
    auto [ec, n] = co_await http::async_read_header(stream, buffer, parser, use_tuple);
    if (ec) {
      // A request that is not HTTP, or whose head is too long, gets its 400; a peer that
      // went away or fell silent gets nothing.
      if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
          ec != http::error::end_of_stream) {
        co_await refuse(stream, buffer, error_response(11, http::status::bad_request, "请求无效"));
      }
      co_return;
    }
    const Request& head = parser.get();
    const std::optional<Route> route = route_of(head.target(), options.token);
    const bool post = head.method() == http::verb::post;
    if (!route || (post && !same_secret(head[kTokenHeader], options.token))) {
      co_await refuse(stream, buffer, error_response(head.version(), http::status::unauthorized, "需要令牌"));
      co_return;
    }
    if (!standing.show_token()) {
      co_await refuse(stream, buffer, error_response(head.version(), http::status::service_unavailable, "连接过多"));
      co_return;
    }
    stream.expires_after(kIdleTime);
    if (parser.content_length() && *parser.content_length() > kBodyLimit) {
      co_await refuse(stream, buffer, error_response(head.version(), http::status::bad_request, "请求过大"));
      co_return;
    }
    const bool upgrade = route->rest == "ws" && head.method() == http::verb::get && websocket::is_upgrade(head);
    auto [body_ec, body_n] = co_await http::async_read(stream, buffer, parser, use_tuple);
    if (body_ec) {
      if (body_ec.category() == http::make_error_code(http::error::body_limit).category()) {
        co_await refuse(stream, buffer, error_response(head.version(), http::status::bad_request, "请求无效"));
      }
      co_return;
    }
    if (upgrade) {
      co_await serve_page(std::move(stream), parser.release());
      co_return;
    }
    Response res = co_await answer(parser.get(), *route);
    const bool keep_alive = res.keep_alive();
    stream.expires_after(kIdleTime);
    auto [write_ec, written] = co_await http::async_write(stream, res, use_tuple);
    if (write_ec || !keep_alive) break;
  }
  beast::error_code ec;
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
}

asio::awaitable<std::optional<Outcome>> WebServer::Impl::on_logic(std::function<void(Reply)> work) {
  auto waiter = std::make_shared<Waiter>(co_await asio::this_coro::executor);
  std::weak_ptr<Waiter> weak = waiter;
  // The task holds no socket: when the server has stopped meanwhile, the reply is dropped
  // without touching anything of the server. A reply that comes after the request gave
  // up waiting still shows its effects, on every open page.
  const bool posted = core::post_logic([hub = hub, weak, this, work = std::move(work)] {
    work([hub, weak, this](Outcome out) {
      hub->post([weak, this, out = std::move(out)]() mutable {
        if (auto w = weak.lock()) {
          w->result = std::move(out);
          w->timer.cancel();
        } else {
          broadcast(std::move(out.effects));
        }
      });
    });
  });
  if (!posted) co_return std::nullopt;
  waiter->timer.expires_after(kReplyTime);
  co_await waiter->timer.async_wait(use_tuple);
  co_return std::move(waiter->result);
}

asio::awaitable<Response> WebServer::Impl::answer(const Request& req, const Route& to) {
  const std::string& route = to.rest;
  const bool get = req.method() == http::verb::get;
  const bool post = req.method() == http::verb::post;
  const unsigned version = req.version();
  if (to.add_slash) {
    Response res = make_response(version, req.keep_alive(), http::status::found, {}, "text/plain; charset=utf-8");
    res.set(http::field::location, console_url(port, options.token));
    co_return res;
  }
  if (route == "api/event" || route == "api/answer") {
    if (!post) co_return error_response(version, http::status::method_not_allowed, "请用POST");
    std::function<void(Reply)> work;
    if (route == "api/event") {
      std::optional<PageEvent> event = parse_page_event(req.body());
      if (!event) co_return error_response(version, http::status::bad_request, "请求无效");
      work = [event = std::move(*event)](Reply reply) { run_event(event, std::move(reply)); };
    } else {
      std::optional<PageAnswer> a = parse_page_answer(req.body());
      if (!a) co_return error_response(version, http::status::bad_request, "请求无效");
      work = [a = std::move(*a)](Reply reply) { run_answer(a.id, a.answer, std::move(reply)); };
    }
    std::optional<Outcome> outcome = co_await on_logic(std::move(work));
    if (!outcome) co_return error_response(version, http::status::service_unavailable, "服务器忙");
    co_return json_response(req, static_cast<http::status>(outcome->status), outcome_json(*outcome));
  }
  if (!get) co_return error_response(version, http::status::method_not_allowed, "请用GET");
  if (route == "api/state") co_return json_response(req, http::status::ok, state_json());
  const std::string name = route.empty() ? "index.html" : route;
  if (!page_file_name(name)) co_return error_response(version, http::status::not_found, "没有这个文件");
  std::optional<std::string> bytes = read_file(options.document_root + "/" + name);
  if (!bytes) co_return error_response(version, http::status::not_found, "没有这个文件");
  co_return make_response(version, req.keep_alive(), http::status::ok, std::move(*bytes), content_type_of(name));
}

asio::awaitable<bool> WebServer::Impl::send(Page& page, const json::object& message) {
  const std::string text = json::serialize(message);
  page.ws.text(true);
  auto [ec, n] = co_await page.ws.async_write(asio::buffer(text), use_tuple);
  if (ec) page.closed = true;
  co_return !ec;
}

asio::awaitable<void> WebServer::Impl::read_page(std::shared_ptr<Page> page) {
  // The page sends nothing we act on; reading answers pings and notices the close.
  beast::flat_buffer buffer;
  for (;;) {
    auto [ec, n] = co_await page->ws.async_read(buffer, use_tuple);
    if (ec) break;
    buffer.consume(buffer.size());
  }
  page->closed = true;
  page->wake.cancel();
}

asio::awaitable<void> WebServer::Impl::serve_page(beast::tcp_stream stream, Request req) {
  auto page = std::make_shared<Page>(std::move(stream));
  beast::get_lowest_layer(page->ws).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = 30s;
  timeouts.idle_timeout = kIdleTime;
  timeouts.keep_alive_pings = true;
  page->ws.set_option(timeouts);
  page->ws.read_message_max(kPageMessageMax);
  auto [ec] = co_await page->ws.async_accept(req, use_tuple);
  if (ec) co_return;
  pages.push_back(page);
  asio::co_spawn(io, read_page(page), asio::detached);

  auto& model = core::ConsoleModel::instance();
  std::uint64_t version = model.version();
  if (!co_await send(*page, state_json())) co_return;
  std::uint64_t seq = model.log_seq();
  const std::vector<core::LogEntry> tail = model.log_tail(kTailLines);
  if (!tail.empty()) {
    seq = tail.back().seq;
    if (!co_await send(*page, log_json(tail))) co_return;
  }
  while (!page->closed) {
    if (!page->effects.empty()) {
      json::object message{{"type", "effects"}, {"effects", effects_json(page->effects)}};
      page->effects.clear();
      co_await send(*page, message);
      continue;
    }
    const std::vector<core::LogEntry> lines = model.log_since(seq, kLogBatch);
    if (!lines.empty()) {
      seq = lines.back().seq;
      co_await send(*page, log_json(lines));
      continue;
    }
    const core::ModelChanges changes = model.changes_since(version);
    if (!changes.windows.empty() || !changes.controls.empty() || changes.jobs) {
      version = changes.version;
      co_await send(*page, changes_json(changes));
      continue;
    }
    page->wake.expires_at(asio::steady_timer::time_point::max());
    co_await page->wake.async_wait(use_tuple);
  }
  beast::error_code close_ec;
  beast::get_lowest_layer(page->ws).socket().close(close_ec);
}

WebServer::WebServer() = default;

WebServer::~WebServer() { stop(); }

bool WebServer::start(const WebOptions& options) {
  if (impl_ || options.token.empty()) return false;
  auto impl = std::make_shared<Impl>();
  impl->options = options;
  boost::system::error_code ec;
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), options.port);
  impl->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) impl->acceptor.bind(endpoint, ec);
  if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return false;
  const tcp::endpoint local = impl->acceptor.local_endpoint(ec);
  if (ec) return false;
  impl->address = local.address().to_string();
  impl->port = local.port();
  impl->hub->io = &impl->io;
  asio::co_spawn(impl->io, impl->accept_loop(), asio::detached);

  Impl* raw = impl.get();
  core::ConsoleModel::instance().set_change_listener([raw] { raw->model_changed(); });
  set_effect_sink([raw, hub = impl->hub](std::vector<Effect> effects) {
    hub->post([raw, effects = std::move(effects)]() mutable { raw->broadcast(std::move(effects)); });
  });
  impl->thread = std::thread([raw] { raw->io.run(); });
  impl_ = std::move(impl);
  return true;
}

void WebServer::stop() {
  if (!impl_) return;
  // After these two return, nothing outside posts into the server any more.
  core::ConsoleModel::instance().set_change_listener({});
  set_effect_sink({});
  {
    std::lock_guard lock(impl_->hub->mutex);
    impl_->hub->io = nullptr;
  }
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  // The connections' frames go with the io_context, closing their sockets.
  impl_.reset();
}

bool WebServer::running() const { return impl_ != nullptr; }

std::string WebServer::address() const { return impl_ ? impl_->address : std::string(); }

std::uint16_t WebServer::port() const { return impl_ ? impl_->port : 0; }

WebServer& web_server() {
  // Never destroyed: the shutdown stops it.
  static auto* server = new WebServer;
  return *server;
}

std::string console_url(std::uint16_t port, const std::string& token) {
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/c/";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : token) {
    if (unreserved(c)) {
      url += c;
    } else {
      url += '%';
      url += kHex[static_cast<unsigned char>(c) >> 4];
      url += kHex[static_cast<unsigned char>(c) & 15];
    }
  }
  url += '/';
  return url;
}

void start_console() {
  const core::TableSnapshot cfg = core::主配置();
  const std::int64_t port = cfg->has("//console.port") ? cfg->integer64("//console.port") : kDefaultPort;
  if (port < 0 || port > 65535) {
    输出系统日志("控制台端口无效:" + std::to_string(port));
    return;
  }
  std::string token = cfg->text("//console.token");
  const bool made_here = token.empty();
  if (made_here) token = make_token();
  WebOptions options{static_cast<std::uint16_t>(port), token, core::run_path("/console")};
  if (!web_server().start(options)) {
    输出系统日志("控制台启动失败:127.0.0.1:" + std::to_string(port));
    return;
  }
  // A token from the configuration is the operator's own and stays out of the log.
  输出系统日志("控制台:" + (made_here ? console_url(web_server().port(), token)
                                     : "http://127.0.0.1:" + std::to_string(web_server().port()) +
                                           "/c/<console.token>/"));
}

void stop_console() { web_server().stop(); }

}  // namespace console
