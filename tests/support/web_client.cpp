/*
 * Blocking HTTP exchanges over a fresh loopback socket per call, and a WebSocket reader with a
 * deadline. http_request and raw_http differ in how the request bytes are made and meet in
 * read_reply; a refused connection or a reply without a complete header comes back with status 0.
 * PageSocket connects and shakes hands in its constructor, and next() then runs the socket's own
 * io_context on the calling thread. Once a read has timed out or failed, the socket stays
 * unconnected and further calls return at once. The HTTP calls set no time limit of their own.
 */
#include "support/web_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>

#include <algorithm>
#include <cctype>

namespace test_support {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

tcp::endpoint loopback(std::uint16_t port) { return {asio::ip::address_v4::loopback(), port}; }

HttpReply read_reply(tcp::socket& socket) {
  HttpReply reply;
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(64 * 1024 * 1024);
  beast::error_code ec;
  http::read(socket, buffer, parser, ec);
  // An error after the header is complete still yields the status, the headers and what arrived of
  // the body.
  if (ec && !parser.is_header_done()) return reply;
  const auto& res = parser.get();
  reply.status = static_cast<int>(res.result_int());
  for (const auto& field : res) {
    std::string name(field.name_string());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    reply.headers[name] = std::string(field.value());
  }
  reply.body = res.body();
  return reply;
}

}  // namespace

std::uint16_t logged_console_port(const std::string& output) {
  const std::string mark = "控制台:http://127.0.0.1:";
  const std::size_t at = output.find(mark);
  if (at == std::string::npos) return 0;
  const std::size_t from = at + mark.size();
  const std::size_t slash = output.find('/', from);
  if (slash == std::string::npos || slash == from) return 0;
  return static_cast<std::uint16_t>(std::stoi(output.substr(from, slash - from)));
}

boost::json::value HttpReply::json() const {
  boost::system::error_code ec;
  boost::json::value v = boost::json::parse(body, ec);
  return ec ? boost::json::value() : v;
}

HttpReply http_request(std::uint16_t port, const std::string& method, const std::string& target,
                       const Headers& headers, const std::string& body) {
  asio::io_context io;
  tcp::socket socket(io);
  beast::error_code ec;
  socket.connect(loopback(port), ec);
  if (ec) return {};
  http::request<http::string_body> req{http::string_to_verb(method), target, 11};
  req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  req.keep_alive(false);
  // set() replaces a field of the same name, so a caller's Host or Connection wins over the
  // defaults above.
  for (const auto& [name, value] : headers) req.set(name, value);
  // An empty POST passes through here too, so that it carries Content-Length: 0.
  if (!body.empty() || method == "POST") {
    req.body() = body;
    req.prepare_payload();
  }
  http::write(socket, req, ec);
  // A server that refuses early may stop reading; its reply is still there to read.
  return read_reply(socket);
}

HttpReply raw_http(std::uint16_t port, const std::string& bytes) {
  asio::io_context io;
  tcp::socket socket(io);
  beast::error_code ec;
  socket.connect(loopback(port), ec);
  if (ec) return {};
  asio::write(socket, asio::buffer(bytes), ec);
  return read_reply(socket);
}

// ws is built on io, so io must stay declared first: it is then destroyed last.
struct PageSocket::Impl {
  asio::io_context io;
  websocket::stream<tcp::socket> ws{io};
  bool connected = false;
};

PageSocket::PageSocket(std::uint16_t port, const std::string& target) : impl_(std::make_unique<Impl>()) {
  beast::error_code ec;
  impl_->ws.next_layer().connect(loopback(port), ec);
  if (ec) return;
  impl_->ws.handshake("127.0.0.1:" + std::to_string(port), target, ec);
  impl_->connected = !ec;
}

PageSocket::~PageSocket() {
  beast::error_code ec;
  impl_->ws.next_layer().close(ec);
}

bool PageSocket::connected() const { return impl_->connected; }

std::optional<boost::json::value> PageSocket::next(std::chrono::milliseconds limit) {
  if (!impl_->connected) return std::nullopt;
  beast::flat_buffer buffer;
  bool done = false;
  beast::error_code result;
  // The handler writes to locals of this call, so next() must not return while the read is
  // pending.
  impl_->ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
    done = true;
    result = ec;
  });
  // An io_context that ran out of work stays stopped; without restart() the second call would
  // return before reading anything.
  impl_->io.restart();
  impl_->io.run_for(limit);
  if (!done) {
    // Nothing came: give up on this read and on the socket (a read cannot be resumed).
    beast::error_code ec;
    // Cancelling completes the read with an error, and run() lets the handler finish while its
    // locals still exist.
    impl_->ws.next_layer().cancel(ec);
    impl_->io.restart();
    impl_->io.run();
    impl_->connected = false;
    return std::nullopt;
  }
  if (result) {
    impl_->connected = false;
    return std::nullopt;
  }
  boost::system::error_code ec;
  boost::json::value v = boost::json::parse(beast::buffers_to_string(buffer.data()), ec);
  // A message that is not JSON also gives nullopt, but the socket stays connected and the next
  // message can be read.
  if (ec) return std::nullopt;
  return v;
}

}  // namespace test_support
