// The TCP server on its own, with events that record what happens and echo packets.
#include "net/tcp_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "core/executor.h"
#include "net/network_events.h"
#include "support/concurrency.h"
#include "support/protocol_client.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using test_support::eventually;
using test_support::ProtocolClient;

// Nothing came beyond what was read: the fixture's server echoes a marker, which leaves
// behind whatever it had queued for the client, held map or group traffic included.
bool nothing_more(ProtocolClient& client) {
  const 字节集 marker = ProtocolClient::frame(字节集{0xEE, 0xEE});
  if (!client.send_raw(marker)) return false;
  const std::optional<字节集> p = client.read_packet();
  return p && *p == marker;
}

class TcpServerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core::start_executor(4));
    server_ = std::make_unique<net::TcpServer>();
    server_->set_events(net::TcpServer::Events{
        .accepted =
            [this](net::ConnectionId id) {
              std::lock_guard lock(mutex_);
              accepted_.push_back(id);
            },
        .received =
            [this](net::ConnectionId id, net::ReceiveBuffer& buffer, std::size_t) -> std::optional<std::size_t> {
              // Echoes every packet; a packet with payload FF asks to be dropped.
              const bool framed = net::cut_packets(buffer, [&](字节集&& p) {
                if (p.size() == 11 && p[10] == 0xFF) keep_ = false;
                server_->send(id, p);
              });
              if (!framed || !keep_.exchange(true)) return std::nullopt;
              return 0;
            },
        .closed =
            [this](net::ConnectionId id) {
              std::lock_guard lock(mutex_);
              closed_[id] += 1;
            },
        .overflowed =
            [this](net::ConnectionId id, std::size_t unsent) {
              std::lock_guard lock(mutex_);
              overflowed_.emplace_back(id, unsent);
            },
        .address_full =
            [this](const std::string& address, std::size_t limit) {
              std::lock_guard lock(mutex_);
              full_.emplace_back(address, limit);
            },
    });
    ASSERT_TRUE(server_->start("127.0.0.1", 0));
    port_ = server_->local_port();
  }
  void TearDown() override {
    server_->stop();
    core::stop_executor();
  }

  std::vector<net::ConnectionId> accepted() {
    std::lock_guard lock(mutex_);
    return accepted_;
  }
  int closes(net::ConnectionId id) {
    std::lock_guard lock(mutex_);
    return closed_[id];
  }
  std::vector<std::pair<net::ConnectionId, std::size_t>> overflows() {
    std::lock_guard lock(mutex_);
    return overflowed_;
  }
  // The id of the one connection accepted since the last call.
  net::ConnectionId newest(std::size_t count) {
    EXPECT_TRUE(eventually([&] { return accepted().size() == count; }));
    auto ids = accepted();
    return ids.empty() ? 0 : ids.back();
  }

  std::unique_ptr<net::TcpServer> server_;
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::vector<net::ConnectionId> accepted_;
  std::map<net::ConnectionId, int> closed_;
  std::vector<std::pair<net::ConnectionId, std::size_t>> overflowed_;
  std::vector<std::pair<std::string, std::size_t>> full_;
  std::atomic<bool> keep_{true};
};

// A packet of the given size whose payload starts with the sender and its count.
字节集 numbered(int sender, int i, std::size_t size) {
  字节集 payload(size, static_cast<std::uint8_t>(sender));
  payload[1] = static_cast<std::uint8_t>(i);
  return ProtocolClient::frame(payload);
}

// Reads n packets per sender and checks each one whole and in its sender's order.
void expect_in_senders_order(ProtocolClient& client, int senders, int per_sender,
                             std::size_t (*size_of)(int i)) {
  std::vector<int> next(static_cast<std::size_t>(senders), 0);
  for (int n = 0; n < senders * per_sender; ++n) {
    auto p = client.read_packet();
    ASSERT_TRUE(p.has_value()) << "after " << n << " packets";
    const int t = (*p)[10];
    ASSERT_LT(t, senders);
    const int i = next[static_cast<std::size_t>(t)]++;
    ASSERT_EQ(p->size(), 10 + size_of(i)) << "sender " << t << " packet " << i;
    EXPECT_EQ((*p)[11], static_cast<std::uint8_t>(i)) << "sender " << t;
    for (std::size_t k = 12; k < p->size(); ++k) ASSERT_EQ((*p)[k], t);
  }
  EXPECT_TRUE(nothing_more(client));
}

TEST_F(TcpServerTest, ConnectionsGetDistinctNonZeroIdsAndTheirPeerAddress) {
  ProtocolClient a(port_), b(port_), c(port_);
  ASSERT_TRUE(eventually([&] { return accepted().size() == 3; }));
  auto all = accepted();
  std::set<net::ConnectionId> ids(all.begin(), all.end());
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_FALSE(ids.contains(0));
  auto listed = server_->connection_ids();
  EXPECT_EQ(std::set<net::ConnectionId>(listed.begin(), listed.end()), ids);
  EXPECT_EQ(server_->connection_count(), 3u);

  net::ConnectionId id = *ids.begin();
  auto remote = server_->remote_address(id);
  ASSERT_TRUE(remote.has_value());
  EXPECT_EQ(remote->address, "127.0.0.1");
  EXPECT_NE(remote->port, 0);
  auto first = server_->connect_period(id);
  std::this_thread::sleep_for(30ms);
  auto later = server_->connect_period(id);
  ASSERT_TRUE(first && later);
  EXPECT_GE(*later - *first, 25ms);
  EXPECT_FALSE(server_->remote_address(0).has_value());
  EXPECT_FALSE(server_->connect_period(0).has_value());
}

enum class Closer { Client, Disconnect, ReceiveRefuses };

class TcpServerClose : public TcpServerTest, public testing::WithParamInterface<Closer> {};

TEST_P(TcpServerClose, CloseEventComesOnceAndTheIdLeavesTheList) {
  ProtocolClient client(port_);
  net::ConnectionId id = newest(1);
  switch (GetParam()) {
    case Closer::Client: client.close(); break;
    case Closer::Disconnect: EXPECT_TRUE(server_->disconnect(id)); break;
    case Closer::ReceiveRefuses: client.send_packet_hex("FF"); break;
  }
  if (GetParam() != Closer::Client) {
    EXPECT_TRUE(client.closed_within());
  }
  ASSERT_TRUE(eventually([&] { return closes(id) == 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(closes(id), 1);
  EXPECT_TRUE(server_->connection_ids().empty());
  EXPECT_FALSE(server_->send(id, 字节集{1, 2, 3}));
  EXPECT_FALSE(server_->disconnect(id));
}

INSTANTIATE_TEST_SUITE_P(Closers, TcpServerClose,
                         testing::Values(Closer::Client, Closer::Disconnect, Closer::ReceiveRefuses));

TEST_F(TcpServerTest, DisconnectLetsWhatIsQueuedLeaveFirst) {
  ProtocolClient client(port_);
  net::ConnectionId id = newest(1);
  for (std::uint8_t i = 1; i <= 3; ++i) server_->send(id, ProtocolClient::frame(字节集{i}));
  server_->disconnect(id);
  EXPECT_FALSE(server_->send(id, ProtocolClient::frame(字节集{4})));
  for (std::uint8_t i = 1; i <= 3; ++i) {
    auto p = client.read_packet();
    ASSERT_TRUE(p.has_value()) << int(i);
    EXPECT_EQ((*p)[10], i);
  }
  EXPECT_TRUE(client.closed_within());
  EXPECT_FALSE(client.read_packet(100ms).has_value());
}

TEST_F(TcpServerTest, SendsFromSeveralThreadsArriveWholeAndInEachSendersOrder) {
  ProtocolClient client(port_);
  net::ConnectionId id = newest(1);
  constexpr int kThreads = 4;
  constexpr int kPackets = 500;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kPackets; ++i) {
        // Sizes vary so that a torn write would show as a broken frame.
        字节集 payload(2 + static_cast<std::size_t>(i % 97), static_cast<std::uint8_t>(t));
        payload[1] = static_cast<std::uint8_t>(i);
        server_->send(id, ProtocolClient::frame(payload));
      }
    });
  }
  for (auto& s : senders) s.join();
  std::vector<int> next(kThreads, 0);
  for (int n = 0; n < kThreads * kPackets; ++n) {
    auto p = client.read_packet();
    ASSERT_TRUE(p.has_value()) << "after " << n << " packets";
    int t = (*p)[10];
    ASSERT_LT(t, kThreads);
    int i = next[t]++;
    EXPECT_EQ(p->size(), 10 + 2 + static_cast<std::size_t>(i % 97));
    EXPECT_EQ((*p)[11], static_cast<std::uint8_t>(i)) << "sender " << t;
    for (std::size_t k = 12; k < p->size(); ++k) ASSERT_EQ((*p)[k], t);
  }
  EXPECT_TRUE(nothing_more(client));
}

// Logic tasks only queue; their bytes leave when the batch ends. Threads that are not the
// logic executor write at once. Both may meet in one connection's queue.
TEST_F(TcpServerTest, SendsFromLogicTasksAndOtherThreadsArriveWholeAndInEachSendersOrder) {
  ProtocolClient client(port_);
  net::ConnectionId id = newest(1);
  constexpr int kThreads = 2;
  constexpr int kLogicSenders = 2;
  constexpr int kPackets = 600;
  auto size_of = [](int i) -> std::size_t { return 2 + static_cast<std::size_t>(i % 89); };
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kPackets; ++i) server_->send(id, numbered(t, i, size_of(i)));
    });
  }
  for (int t = kThreads; t < kThreads + kLogicSenders; ++t) {
    senders.emplace_back([&, t] {
      // Tasks of one to three packets; every other packet goes as a shared buffer.
      for (int i = 0; i < kPackets;) {
        const int count = std::min(1 + i % 3, kPackets - i);
        core::post_logic([&, t, i, count] {
          for (int k = i; k < i + count; ++k) {
            if (k % 2 == 0) {
              server_->send(id, net::share_bytes(numbered(t, k, size_of(k))));
            } else {
              server_->send(id, numbered(t, k, size_of(k)));
            }
          }
        });
        i += count;
      }
    });
  }
  for (auto& s : senders) s.join();
  expect_in_senders_order(client, kThreads + kLogicSenders, kPackets, size_of);
}

// A kick notice sent by the handler that kicks must arrive before the close.
TEST_F(TcpServerTest, ADisconnectInTheLogicTaskThatQueuedBytesLetsThemLeaveFirst) {
  ProtocolClient client(port_);
  net::ConnectionId id = newest(1);
  ASSERT_TRUE(core::run_on_logic([&] {
    for (std::uint8_t i = 1; i <= 3; ++i) server_->send(id, ProtocolClient::frame(字节集{i}));
    server_->disconnect(id);
  }));
  for (std::uint8_t i = 1; i <= 3; ++i) {
    auto p = client.read_packet();
    ASSERT_TRUE(p.has_value()) << int(i);
    EXPECT_EQ((*p)[10], i);
  }
  EXPECT_TRUE(client.closed_within());
}

// Inside one logic task nothing leaves, so each connection's unsent bytes are exactly
// what it was given: a buffer shared by two connections counts once for each of them.
TEST_F(TcpServerTest, AConnectionPassingTheSendLimitIsClosedOnceAndTheOthersGoOn) {
  ProtocolClient slow(port_);
  const net::ConnectionId slow_id = newest(1);
  ProtocolClient other(port_);
  const net::ConnectionId other_id = newest(2);
  const 字节集 packet = ProtocolClient::frame(字节集(990, 0x5A));
  server_->set_send_limit(3 * packet.size() + 10);
  const net::SharedBytes shared = net::share_bytes(packet);
  std::vector<bool> results;
  ASSERT_TRUE(core::run_on_logic([&] {
    for (int i = 0; i < 3; ++i) {
      results.push_back(server_->send(slow_id, shared));
      results.push_back(server_->send(other_id, shared));
    }
    results.push_back(server_->send(slow_id, shared));                // the fourth passes the limit
    results.push_back(server_->send(slow_id, ProtocolClient::frame(字节集{1})));  // closing by now
  }));
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, true, false, false}));
  EXPECT_EQ(overflows(), (std::vector<std::pair<net::ConnectionId, std::size_t>>{{slow_id, 4 * packet.size()}}));
  EXPECT_TRUE(slow.closed_within());
  EXPECT_TRUE(eventually([&] { return closes(slow_id) == 1; }));

  for (int i = 0; i < 3; ++i) {
    auto p = other.read_packet();
    ASSERT_TRUE(p.has_value()) << i;
    EXPECT_EQ(*p, packet);
  }
  // The three packets count as unsent until the network thread has seen their write
  // complete, which may come after the client read them: leave room for the reply.
  server_->set_send_limit(4 * packet.size());
  ASSERT_TRUE(other.send_packet_hex("01 02"));
  EXPECT_TRUE(other.read_packet().has_value());
  EXPECT_EQ(closes(other_id), 0);
  EXPECT_EQ(overflows().size(), 1u);
}

TEST_F(TcpServerTest, ConnectionsBeyondTheLimitAreClosedWithoutEvents) {
  server_->set_max_connections(2);
  ProtocolClient a(port_), b(port_);
  ASSERT_TRUE(eventually([&] { return accepted().size() == 2; }));
  ProtocolClient c(port_);
  EXPECT_TRUE(c.closed_within());
  EXPECT_EQ(accepted().size(), 2u);
  a.close();
  ASSERT_TRUE(eventually([&] { return server_->connection_count() == 1; }));
  ProtocolClient d(port_);
  EXPECT_NE(newest(3), 0u);
  ASSERT_TRUE(d.send_packet_hex("01 02"));
  EXPECT_TRUE(d.read_packet().has_value());
}

// Per address, only connections the game has not admitted count; the address is told
// once, and again only after all of its waiting connections went.
TEST_F(TcpServerTest, AnAddressHoldsAtMostItsLimitOfConnectionsNotAdmitted) {
  server_->set_unadmitted_limit(2);
  auto full = [&] {
    std::lock_guard lock(mutex_);
    return full_;
  };
  // One at a time: two connections made together are accepted in either order.
  ProtocolClient a(port_, test_support::kWaitLimit, 0, "127.0.0.2");
  const net::ConnectionId a_id = newest(1);
  ProtocolClient b(port_, test_support::kWaitLimit, 0, "127.0.0.2");
  ASSERT_NE(newest(2), 0u);
  ProtocolClient c(port_, test_support::kWaitLimit, 0, "127.0.0.2"), d(port_, test_support::kWaitLimit, 0, "127.0.0.2");
  EXPECT_TRUE(c.closed_within());
  EXPECT_TRUE(d.closed_within());
  using Told = std::vector<std::pair<std::string, std::size_t>>;
  // The refused client may see its close before the server has told of the full address.
  EXPECT_TRUE(eventually([&] { return !full().empty(); }));
  EXPECT_EQ(full(), (Told{{"127.0.0.2", 2}}));
  // Another address is not concerned.
  ProtocolClient other(port_, test_support::kWaitLimit, 0, "127.0.0.3");
  EXPECT_NE(newest(3), 0u);

  // Admitted, a connection leaves its place to the next one; so does a closed one.
  server_->admit(a_id);
  ProtocolClient e(port_, test_support::kWaitLimit, 0, "127.0.0.2");
  EXPECT_NE(newest(4), 0u);
  ProtocolClient f(port_, test_support::kWaitLimit, 0, "127.0.0.2");
  EXPECT_TRUE(f.closed_within());
  b.close();
  ASSERT_TRUE(eventually([&] { return server_->connection_count() == 3; }));
  ProtocolClient g(port_, test_support::kWaitLimit, 0, "127.0.0.2");
  EXPECT_NE(newest(5), 0u);
  EXPECT_EQ(full().size(), 1u);

  // Once none waits, the address is told again when it fills up.
  e.close();
  g.close();
  ASSERT_TRUE(eventually([&] { return server_->connection_count() == 2; }));
  ProtocolClient h(port_, test_support::kWaitLimit, 0, "127.0.0.2"), i(port_, test_support::kWaitLimit, 0, "127.0.0.2");
  ASSERT_TRUE(eventually([&] { return accepted().size() == 7; }));
  ProtocolClient j(port_, test_support::kWaitLimit, 0, "127.0.0.2");
  EXPECT_TRUE(j.closed_within());
  EXPECT_TRUE(eventually([&] { return full().size() == 2; }));
}

// The broadcasts queue through the same path as a single send: only the connections named
// and open get the bytes, and one that passes its limit is closed alone.
TEST_F(TcpServerTest, BroadcastsReachTheirConnectionsAndOneOverItsLimitIsClosedAlone) {
  ProtocolClient a(port_);
  const net::ConnectionId a_id = newest(1);
  ProtocolClient b(port_);
  const net::ConnectionId b_id = newest(2);
  ProtocolClient c(port_);
  const net::ConnectionId c_id = newest(3);
  const 字节集 small = ProtocolClient::frame(字节集{7});
  const 字节集 packet = ProtocolClient::frame(字节集(990, 0x5A));
  server_->set_send_limit(2 * packet.size() + 10);
  ASSERT_TRUE(core::run_on_logic([&] {
    const net::ConnectionId named[] = {0, a_id, c_id + 1000, c_id};
    server_->send_to_each(named, net::share_bytes(small));
    server_->send(b_id, packet);
    server_->send(b_id, packet);
    server_->send_to_all(net::share_bytes(packet));  // b's third passes its limit
  }));
  EXPECT_EQ(overflows(), (std::vector<std::pair<net::ConnectionId, std::size_t>>{{b_id, 3 * packet.size()}}));
  EXPECT_TRUE(b.closed_within());
  for (ProtocolClient* client : {&a, &c}) {
    for (const 字节集& expected : {small, packet}) {
      auto p = client->read_packet();
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(*p, expected);
    }
    EXPECT_TRUE(nothing_more(*client));
  }
  EXPECT_EQ(closes(a_id) + closes(c_id), 0);
}

// A map's traffic waits for the tick, but whatever writes its connection sooner takes it
// along in order: the reply of the connection being answered, a direct send, a disconnect.
TEST_F(TcpServerTest, MapTrafficWaitsForTheTickUnlessAnotherWriteTakesItAlongInOrder) {
  server_->set_broadcast_tick(1h);
  ProtocolClient walker(port_);
  const net::ConnectionId walker_id = newest(1);
  ProtocolClient watcher(port_);
  const net::ConnectionId watcher_id = newest(2);
  ProtocolClient leaver(port_);
  const net::ConnectionId leaver_id = newest(3);
  const 字节集 step = ProtocolClient::frame(字节集{0x40, 0x2F, 1, 2});
  const 字节集 arrival = ProtocolClient::frame(字节集(600, 0xF9));  // shared, not copied
  const 字节集 reply = ProtocolClient::frame(字节集{0x10, 0xB3});
  ASSERT_TRUE(core::run_on_logic([&] {
    const net::ReplyScope answering(walker_id);
    const net::ConnectionId map[] = {walker_id, watcher_id, leaver_id};
    server_->send_to_each_at_tick(map, net::share_bytes(step));
    server_->send_to_each_at_tick(map, net::share_bytes(arrival));
  }));
  for (const 字节集& expected : {step, arrival}) {
    auto p = walker.read_packet();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, expected);
  }
  EXPECT_TRUE(watcher.no_reply_within(200ms));

  ASSERT_TRUE(core::run_on_logic([&] {
    server_->send(watcher_id, reply);
    server_->disconnect(leaver_id);
  }));
  for (ProtocolClient* client : {&watcher, &leaver}) {
    for (const 字节集& expected : {step, arrival}) {
      auto p = client->read_packet();
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(*p, expected);
    }
  }
  auto p = watcher.read_packet();
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(*p, reply);
  EXPECT_TRUE(leaver.closed_within());
}

// The same through a group: the member being answered gets the group's traffic with its
// reply; the others at the tick, or sooner with a direct send or a disconnect; a member
// that moves on takes what was sent while it was in, and nothing sent after.
TEST_F(TcpServerTest, GroupTrafficWaitsForTheTickUnlessAnotherWriteTakesItAlongInOrder) {
  server_->set_broadcast_tick(1h);
  std::vector<std::unique_ptr<ProtocolClient>> clients;
  std::vector<net::ConnectionId> ids;
  for (std::size_t n = 1; n <= 4; ++n) {
    clients.push_back(std::make_unique<ProtocolClient>(port_));
    ids.push_back(newest(n));
  }
  ProtocolClient& walker = *clients[0];
  ProtocolClient& watcher = *clients[1];
  ProtocolClient& leaver = *clients[2];
  ProtocolClient& mover = *clients[3];
  const 字节集 step = ProtocolClient::frame(字节集{0x40, 0x2F, 1, 2});
  const 字节集 arrival = ProtocolClient::frame(字节集(600, 0xF9));
  const 字节集 later = ProtocolClient::frame(字节集{0x40, 0x2F, 3, 4});
  const 字节集 reply = ProtocolClient::frame(字节集{0x10, 0xB3});
  ASSERT_TRUE(core::run_on_logic([&] {
    for (net::ConnectionId id : ids) server_->set_group(id, 7);
    const net::ReplyScope answering(ids[0]);
    server_->send_to_group_at_tick(7, step);
    server_->send_to_group_at_tick(7, arrival);
    server_->set_group(ids[3], 8);
    server_->send_to_group_at_tick(7, later);
  }));
  for (const 字节集& expected : {step, arrival, later}) {
    auto p = walker.read_packet();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, expected);
  }
  for (ProtocolClient* client : {&watcher, &leaver, &mover}) EXPECT_TRUE(client->no_reply_within(200ms));

  ASSERT_TRUE(core::run_on_logic([&] {
    server_->send(ids[1], reply);
    server_->disconnect(ids[2]);
    server_->send(ids[3], reply);
  }));
  const std::vector<字节集> all = {step, arrival, later, reply};
  const std::vector<std::pair<ProtocolClient*, std::vector<字节集>>> expected = {
      {&watcher, all}, {&leaver, {step, arrival, later}}, {&mover, {step, arrival, reply}}};
  for (const auto& [client, packets] : expected) {
    for (const 字节集& packet : packets) {
      auto p = client->read_packet();
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(*p, packet);
    }
  }
  EXPECT_TRUE(leaver.closed_within());
  EXPECT_TRUE(nothing_more(mover));
}

// Group traffic, direct sends and moves between groups in a random order, over many
// batches with ticks between them, across the size of the groups' buffers: each
// connection gets exactly the group traffic sent while it was a member, but what it was
// left out of, and its own sends, once and in the order they were made.
TEST_F(TcpServerTest, GroupTrafficReachesTheMembersOfItsMomentInOrderWithTheirOwnSends) {
  server_->set_broadcast_tick(3ms);
  constexpr std::size_t kClients = 6;
  std::vector<std::unique_ptr<ProtocolClient>> clients;
  std::vector<net::ConnectionId> ids;
  for (std::size_t n = 1; n <= kClients; ++n) {
    clients.push_back(std::make_unique<ProtocolClient>(port_));
    ids.push_back(newest(n));
  }
  // A packet of the given size carrying its serial number.
  auto tagged = [](std::uint32_t serial, std::size_t size) {
    字节集 payload(size, static_cast<std::uint8_t>(serial));
    for (int b = 0; b < 4; ++b) payload[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(serial >> (8 * b));
    return ProtocolClient::frame(payload);
  };
  std::mt19937 random(20261215);
  std::vector<std::vector<字节集>> expected(kClients);
  std::vector<int> group_of(kClients, -1);  // -1: none
  std::uint32_t serial = 0;
  for (int batch = 0; batch < 60; ++batch) {
    ASSERT_TRUE(core::run_on_logic([&] {
      for (int op = 0; op < 12; ++op) {
        const unsigned kind = random() % 10;
        const std::size_t c = random() % kClients;
        if (kind < 5) {
          const int group = static_cast<int>(random() % 2);
          const unsigned roll = random() % 40;
          const std::size_t size = roll == 0 ? 40000 : roll < 8 ? 300 : 21;
          const 字节集 packet = tagged(++serial, size);
          // Now and then one or two connections were sent it on their own already and are
          // left out, members of that group or not.
          std::vector<net::ConnectionId> except;
          const unsigned skip = random() % 4;
          if (skip >= 2) except.push_back(ids[c]);
          if (skip == 3) except.push_back(ids[(c + 1) % kClients]);
          server_->send_to_group_at_tick(group, packet, except);
          for (std::size_t k = 0; k < kClients; ++k) {
            if (group_of[k] == group && std::ranges::find(except, ids[k]) == except.end()) expected[k].push_back(packet);
          }
        } else if (kind < 8) {
          const 字节集 packet = tagged(++serial, kind == 7 ? 600 : 17);
          server_->send(ids[c], packet);
          expected[c].push_back(packet);
        } else {
          const int group = static_cast<int>(random() % 3) - 1;
          if (group < 0) {
            server_->leave_group(ids[c]);
          } else {
            server_->set_group(ids[c], group);
          }
          group_of[c] = group;
        }
      }
    }));
    if (batch % 4 == 0) std::this_thread::sleep_for(4ms);
  }
  for (std::size_t c = 0; c < kClients; ++c) {
    SCOPED_TRACE(c);
    for (std::size_t n = 0; n < expected[c].size(); ++n) {
      auto p = clients[c]->read_packet();
      ASSERT_TRUE(p.has_value()) << "after " << n << " of " << expected[c].size() << " packets";
      ASSERT_EQ(*p, expected[c][n]) << "packet " << n;
    }
    EXPECT_TRUE(nothing_more(*clients[c]));
  }
}

// A member that does not read passes the send limit when it takes the group's traffic:
// it alone is closed, once; the other member gets every packet.
TEST_F(TcpServerTest, AGroupMemberPassingTheSendLimitIsClosedOnceAndTheOthersGoOn) {
  server_->set_broadcast_tick(5ms);
  ProtocolClient slow(port_);
  const net::ConnectionId slow_id = newest(1);
  ProtocolClient other(port_);
  const net::ConnectionId other_id = newest(2);
  const 字节集 packet = ProtocolClient::frame(字节集(990, 0x5A));
  server_->set_send_limit(4 * packet.size() + 10);
  ASSERT_TRUE(core::run_on_logic([&] {
    server_->set_group(slow_id, 3);
    server_->set_group(other_id, 3);
    server_->send(slow_id, packet);
    for (int i = 0; i < 4; ++i) server_->send_to_group_at_tick(3, packet);
  }));
  EXPECT_TRUE(slow.closed_within());
  EXPECT_TRUE(eventually([&] { return closes(slow_id) == 1; }));
  EXPECT_EQ(overflows(), (std::vector<std::pair<net::ConnectionId, std::size_t>>{{slow_id, 5 * packet.size()}}));
  for (int i = 0; i < 4; ++i) {
    auto p = other.read_packet();
    ASSERT_TRUE(p.has_value()) << i;
    EXPECT_EQ(*p, packet);
  }
  EXPECT_EQ(closes(other_id), 0);
}

// A tick of a crowded map starts its connections' writes a few at a time; each of them
// still gets every packet of the tick once, whole and in order, and one that is written
// sooner for a direct send gets its share of the tick with it.
TEST_F(TcpServerTest, ATickOfManyConnectionsReachesEachInOrderWithWhatIsSentMeanwhile) {
  server_->set_broadcast_tick(20ms);
  constexpr int kClients = 70;
  std::vector<std::unique_ptr<ProtocolClient>> clients;
  std::vector<net::ConnectionId> ids;
  for (int n = 1; n <= kClients; ++n) {
    clients.push_back(std::make_unique<ProtocolClient>(port_));
    ids.push_back(newest(static_cast<std::size_t>(n)));
  }
  auto size_of = [](int i) -> std::size_t { return i % 3 == 0 ? 300 : 21; };
  constexpr int kSteps = 30;
  for (int i = 0; i < kSteps; i += 3) {
    ASSERT_TRUE(core::run_on_logic([&, i] {
      for (int k = i; k < i + 3; ++k) server_->send_to_each_at_tick(ids, net::share_bytes(numbered(0, k, size_of(k))));
      // Every seventh connection is answered directly now and then, between ticks.
      for (std::size_t c = 0; c < ids.size(); c += 7) server_->send(ids[c], numbered(1, i / 3, size_of(i / 3)));
    }));
    std::this_thread::sleep_for(7ms);
  }
  for (std::size_t c = 0; c < clients.size(); ++c) {
    SCOPED_TRACE(c);
    const int answers = c % 7 == 0 ? kSteps / 3 : 0;
    std::vector<int> next(2, 0);
    for (int n = 0; n < kSteps + answers; ++n) {
      auto p = clients[c]->read_packet();
      ASSERT_TRUE(p.has_value()) << "after " << n << " packets";
      const int sender = (*p)[10];
      ASSERT_LT(sender, 2);
      const int i = next[static_cast<std::size_t>(sender)]++;
      ASSERT_EQ(p->size(), 10 + size_of(i)) << "sender " << sender << " packet " << i;
      EXPECT_EQ((*p)[11], static_cast<std::uint8_t>(i)) << "sender " << sender;
    }
    EXPECT_EQ(next, (std::vector<int>{kSteps, answers}));
    EXPECT_TRUE(nothing_more(*clients[c]));
  }
}

// Small sends are copied behind each other into one buffer of the connection, larger ones
// queued as they are; map traffic, direct sends from logic tasks and sends from other
// threads meet in one queue. Every packet arrives whole and in its sender's order, the map
// traffic of connections that are sent nothing else included.
TEST_F(TcpServerTest, SmallAndLargeSendsOfEveryKindArriveWholeAndInEachSendersOrder) {
  server_->set_broadcast_tick(5ms);
  ProtocolClient a(port_);
  const net::ConnectionId a_id = newest(1);
  ProtocolClient b(port_);
  const net::ConnectionId b_id = newest(2);
  constexpr int kPackets = 400;
  // Every fourth packet of a size from 150 to 449, across the size up to which sends are
  // copied; the others small.
  auto size_of = [](int i) -> std::size_t {
    return i % 4 == 0 ? 150 + static_cast<std::size_t>(i * 37 % 300) : 2 + static_cast<std::size_t>(i % 41);
  };
  const net::ConnectionId both[] = {a_id, b_id};
  std::vector<std::thread> senders;
  senders.emplace_back([&] {  // sender 0: another thread, to both
    for (int i = 0; i < kPackets; ++i) {
      for (net::ConnectionId id : both) server_->send(id, numbered(0, i, size_of(i)));
    }
  });
  senders.emplace_back([&] {  // sender 1: map traffic from logic tasks, a few per task
    for (int i = 0; i < kPackets; i += 4) {
      core::post_logic([&, i] {
        for (int k = i; k < i + 4; ++k) {
          server_->send_to_each_at_tick(both, net::share_bytes(numbered(1, k, size_of(k))));
        }
      });
    }
  });
  senders.emplace_back([&] {  // sender 2: direct sends from logic tasks, answering a
    for (int i = 0; i < kPackets; i += 2) {
      core::post_logic([&, i] {
        const net::ReplyScope answering(a_id);
        for (int k = i; k < i + 2; ++k) {
          for (net::ConnectionId id : both) server_->send(id, numbered(2, k, size_of(k)));
        }
      });
    }
  });
  for (auto& s : senders) s.join();
  expect_in_senders_order(a, 3, kPackets, size_of);
  expect_in_senders_order(b, 3, kPackets, size_of);
}

// A logic task's replies to one connection are written at the batch end without a
// network thread; what the socket does not take at once (here far more than its buffer)
// leaves later, and whatever comes after it still arrives behind it, in order.
TEST_F(TcpServerTest, RepliesLargerThanTheSocketTakesArriveWholeAndInOrder) {
  ProtocolClient client(port_);
  const net::ConnectionId id = newest(1);
  std::vector<字节集> sent;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(core::run_on_logic([&] {
      const net::ReplyScope answering(id);
      // Some 600 KB in all, in packets of a size the client takes, between small ones.
      std::vector<std::size_t> sizes(10, 60000);
      sizes.insert(sizes.begin(), 21);
      sizes.insert(sizes.begin() + 5, 300);
      sizes.push_back(5);
      for (std::size_t size : sizes) {
        sent.push_back(numbered(round, static_cast<int>(sent.size()), size));
        if (size > 1000) {
          server_->send(id, net::share_bytes(sent.back()));
        } else {
          server_->send(id, sent.back());
        }
      }
    }));
  }
  for (std::size_t n = 0; n < sent.size(); ++n) {
    auto p = client.read_packet();
    ASSERT_TRUE(p.has_value()) << n;
    ASSERT_EQ(*p, sent[n]) << n;
  }
  EXPECT_TRUE(nothing_more(client));
}

TEST_F(TcpServerTest, NothingIsSentForIdZeroUnknownIdsOrNoBytes) {
  ProtocolClient client(port_);
  net::ConnectionId id = newest(1);
  EXPECT_FALSE(server_->send(0, 字节集{1}));
  EXPECT_FALSE(server_->send(id + 1000, 字节集{1}));
  EXPECT_FALSE(server_->send(id, 字节集{}));
  EXPECT_TRUE(nothing_more(client));
}

TEST_F(TcpServerTest, StopClosesEveryConnectionAndStopsListening) {
  ProtocolClient a(port_), b(port_);
  ASSERT_TRUE(eventually([&] { return accepted().size() == 2; }));
  EXPECT_FALSE(server_->start("127.0.0.1", 0));
  server_->stop();
  EXPECT_FALSE(server_->started());
  EXPECT_EQ(server_->local_port(), 0);
  EXPECT_EQ(server_->connection_count(), 0u);
  EXPECT_TRUE(a.closed_within());
  EXPECT_TRUE(b.closed_within());
  for (net::ConnectionId id : accepted()) {
    EXPECT_EQ(closes(id), 1);
  }
  ProtocolClient late(port_, 200ms);
  EXPECT_FALSE(late.connected());
}

// A server whose game takes packets and lets the test say when each is handled.
class TcpServerInput : public testing::Test {
 protected:
  static constexpr std::size_t kLimit = 8;

  void SetUp() override {
    ASSERT_TRUE(core::start_executor(2));
    server_.set_input_limit(kLimit);
    server_.set_events(net::TcpServer::Events{
        .accepted = {},
        .received =
            [this](net::ConnectionId id, net::ReceiveBuffer& buffer, std::size_t room) -> std::optional<std::size_t> {
              std::size_t n = 0;
              net::cut_packets(
                  buffer,
                  [&](字节集&& p) {
                    std::lock_guard lock(mutex_);
                    taken_.push_back(std::move(p));
                    id_ = id;
                    ++n;
                  },
                  room);
              return n;
            },
        .closed = {},
        .overflowed = {},
        .address_full = {},
    });
    ASSERT_TRUE(server_.start("127.0.0.1", 0));
  }
  void TearDown() override {
    server_.stop();
    core::stop_executor();
  }
  std::size_t taken() {
    std::lock_guard lock(mutex_);
    return taken_.size();
  }

  net::TcpServer server_;
  std::mutex mutex_;
  std::vector<字节集> taken_;
  net::ConnectionId id_ = 0;
};

TEST_F(TcpServerInput, NoMoreThanTheLimitWaitsAndTheRestFollowsInOrderAsTheyAreHandled) {
  constexpr int kPackets = 20000;
  ProtocolClient client(server_.local_port());
  字节集 flood;
  for (int i = 0; i < kPackets; ++i) {
    字节集 p = ProtocolClient::frame(字节集{static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)});
    flood.insert(flood.end(), p.begin(), p.end());
  }
  // The flood waits in the sockets once the server stops reading; the sender blocks.
  std::thread sender([&] { EXPECT_TRUE(client.send_raw(flood)); });

  // Nothing is handled yet: the limit is all that is taken, however long the flood waits.
  ASSERT_TRUE(eventually([&] { return taken() == kLimit; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(taken(), kLimit);

  std::size_t handled = 0;
  const auto deadline = std::chrono::steady_clock::now() + test_support::kWaitLimit;
  while (handled < kPackets && std::chrono::steady_clock::now() < deadline) {
    for (const std::size_t now = taken(); handled < now; ++handled) server_.handled(id_);
    std::this_thread::yield();
  }
  ASSERT_EQ(handled, static_cast<std::size_t>(kPackets));
  sender.join();
  std::lock_guard lock(mutex_);
  for (int i = 0; i < kPackets; ++i) {
    ASSERT_EQ(taken_[static_cast<std::size_t>(i)],
              ProtocolClient::frame(字节集{static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)}))
        << i;
  }
}

// A connection paused at its limit was read again as soon as the game had handled one
// packet, for one more: a client writing without pause cost a hand-over between the
// threads for every packet, and everybody else's requests waited behind those. It is
// read again once half its limit is handled, for as many as that leaves room for.
TEST_F(TcpServerInput, APausedConnectionIsReadAgainOnceHalfItsLimitIsHandled) {
  constexpr int kPackets = 100;
  ProtocolClient client(server_.local_port());
  字节集 flood;
  for (int i = 0; i < kPackets; ++i) {
    const 字节集 p = ProtocolClient::frame(字节集{0x00, static_cast<std::uint8_t>(i)});
    flood.insert(flood.end(), p.begin(), p.end());
  }
  ASSERT_TRUE(client.send_raw(flood));
  ASSERT_TRUE(eventually([&] { return taken() == kLimit; }));

  for (std::size_t i = 0; i + 1 < kLimit / 2; ++i) server_.handled(id_);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(taken(), kLimit);
  server_.handled(id_);
  ASSERT_TRUE(eventually([&] { return taken() == kLimit + kLimit / 2; }));

  std::size_t handled = kLimit / 2;
  ASSERT_TRUE(eventually([&] {
    for (const std::size_t now = taken(); handled < now; ++handled) server_.handled(id_);
    return handled == static_cast<std::size_t>(kPackets);
  }));
}

TEST(TcpServerStart, RefusesWithoutTheExecutorOrAnAddressItCannotBind) {
  net::TcpServer early;
  EXPECT_FALSE(early.start("127.0.0.1", 0));
  early.stop();
  ASSERT_TRUE(core::start_executor(1));
  net::TcpServer first, second;
  ASSERT_TRUE(first.start("127.0.0.1", 0));
  EXPECT_FALSE(second.start("127.0.0.1", first.local_port()));
  EXPECT_FALSE(second.start("not an address", 0));
  first.stop();
  second.stop();
  core::stop_executor();
}

}  // namespace
