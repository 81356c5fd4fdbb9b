// The send and broadcast routines, seen from connected clients.
#include "net/send.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bytes_text.h"
#include "net/tcp_server.h"
#include "net/tips.h"
#include "support/concurrency.h"
#include "support/local_server.h"
#include "support/protocol_client.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;
using test_support::ProtocolClient;

// Complete frames with payloads of 3 and 6 bytes, 13 and 16 bytes in all. The different sizes make
// a misplaced frame boundary show.
const char* const kOne = "4D 5A 00 00 00 00 00 00 00 03 A2 15 00";
const char* const kTwo = "4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00";

发送缓冲 buffer_of(std::initializer_list<const char*> packets) {
  发送缓冲 buffer;
  for (const char* p : packets) buffer.追加(十六进制到字节集(p));
  return buffer;
}

// Each test gets its own server and clients. The clients are declared after the server, so they
// are destroyed before it.
class Send : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.ok()); }

  // Connects n clients and waits until the server holds them all.
  void connect(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) clients_.push_back(std::make_unique<ProtocolClient>(server_.port()));
    // A client can be connected before the server has listed it, so tests that ask for ids or
    // broadcast must wait for the count.
    ASSERT_TRUE(test_support::eventually([&] { return net::tcp_server().connection_count() == n; }));
  }
  // Needs a connected client: on an empty list, at(0) throws.
  net::ConnectionId only_id() { return net::tcp_server().connection_ids().at(0); }

  test_support::LocalServer server_;
  std::vector<std::unique_ptr<ProtocolClient>> clients_;
};

TEST_F(Send, ABufferOfThreePacketsArrivesAsThreeFramesBackToBack) {
  connect(1);
  发送缓冲 buffer = buffer_of({kOne, kTwo, kOne});
  服务_Send_快速(only_id(), buffer);
  for (const char* expected : {kOne, kTwo, kOne}) {
    auto p = clients_[0]->read_packet();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(hex(*p), expected);
  }
  // The buffer is left as it was, for the caller to send again.
  EXPECT_EQ(buffer.取长度(), 13 + 16 + 13);
}

// Each call lacks either a connection or bytes, so the one connected client must receive nothing
// from any of them.
TEST_F(Send, NothingLeavesForIdZeroOrNoBytes) {
  connect(1);
  net::ConnectionId id = only_id();
  服务_Send_快速(0, buffer_of({kOne}));
  服务_Send_快速(id, 发送缓冲{});
  服务_Send(id, 字节集{});
  服务_Send(0, 十六进制到字节集(kOne));
  EXPECT_TRUE(clients_[0]->unanswered());
}

// None of the clients sends a login, so being connected is enough to receive both packets in
// order.
TEST_F(Send, BroadcastReachesEveryOpenConnectionLoggedInOrNot) {
  connect(3);
  服务_群发_HP(buffer_of({kOne, kTwo}));
  for (auto& client : clients_) {
    auto first = client->read_packet();
    auto second = client->read_packet();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(hex(*first), kOne);
    EXPECT_EQ(hex(*second), kTwo);
  }
}

TEST_F(Send, DisconnectClosesTheConnectionAndItLeavesTheServer) {
  connect(2);
  net::ConnectionId id = net::tcp_server().connection_ids().at(0);
  服务_断开(id);
  ASSERT_TRUE(test_support::eventually([&] { return net::tcp_server().connection_count() == 1; }));
  EXPECT_NE(net::tcp_server().connection_ids().at(0), id);
  int closed = 0;
  EXPECT_TRUE(test_support::eventually([&] {
    // Starts again at zero on each poll; otherwise a client already seen closed would be counted
    // twice.
    closed = 0;
    for (auto& client : clients_) closed += client->closed_within(0ms) ? 1 : 0;
    return closed >= 1;
  }));
  // The poll accepts one or more, so this is what shows that the other client stayed open.
  EXPECT_EQ(closed, 1);
}

TEST_F(Send, TipsGoToTheirConnection) {
  connect(1);
  文本提示(only_id(), "abc");
  auto p = clients_[0]->read_packet();
  ASSERT_TRUE(p.has_value());
  // The payload length of 9 is made of the command (2), the text length (2), "abc" (3) and two
  // closing zeros.
  EXPECT_EQ(hex(*p), "4D 5A 00 00 00 00 00 00 00 09 1F E5 00 03 61 62 63 00 00");
  组合提示(only_id(), "");
  p = clients_[0]->read_packet();
  ASSERT_TRUE(p.has_value());
  // Compares the header and the first four payload bytes only; the other four of the 8 are left
  // unchecked.
  EXPECT_EQ(hex(std::span(*p).first(14)), "4D 5A 00 00 00 00 00 00 00 08 50 01 00 00");
}

}  // namespace
