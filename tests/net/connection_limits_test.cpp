// The two limits that keep one client from growing the server or holding up the others,
// end to end on a local server against the test MariaDB and Memcached: a client that
// stops reading while its map is busy, and a client that floods requests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "character/save_cycle.h"
#include "core/console_model.h"
#include "core/thread_pool.h"
#include "net/packet_writer.h"
#include "net/tcp_server.h"
#include "server/startup.h"
#include "world/mercenary_rows.h"
#include "session_fixture.h"
#include "support/concurrency.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProtocolClient;

std::string command_of(const 字节集& packet) {
  return packet.size() < 12 ? "" : net_test::hex(std::span(packet).subspan(10, 2));
}

字节集 request_1060(const std::string& name) {
  封包写入类 w;
  w.写短整数(0x1060, true);
  w.写文本(name);
  return w.取字节集();
}

// The character id a vanish packet (2F FD) names.
std::int32_t 读id(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(12);
  return r.读整数();
}

// This process's resident memory.
long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Reads until the packet with that command; everything read, that one last. Empty when
// it does not come.
std::vector<字节集> read_until(ProtocolClient& client, std::string_view command) {
  std::vector<字节集> packets;
  while (auto p = client.read_packet()) {
    packets.push_back(*p);
    if (command_of(*p) == command) return packets;
  }
  return {};
}

class ConnectionLimits : public net_test::SessionTest {
 protected:
  static constexpr int kCount = 3;

  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    first_ = -1'300'000'000 + static_cast<int>(getpid() % 100000) * kCount;
    remove_characters(first_, kCount);
    ASSERT_TRUE(core::线程池().创建());
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      for (auto& c : clients_) c->close();
      wait_for_logouts();
      core::线程池().停止();
      remove_characters(first_, kCount);
      // The next test's server starts from the configuration as it is then.
      core::replace_main_config(配置表::from_text(kConfig));
      server::初始化通讯();
    }
    SessionTest::TearDown();
  }
  int id(int n) const { return first_ + n; }
  std::string name(int n) const { return "限" + std::to_string(id(n)); }
  static int sid(int n) { return 930000 + n; }
  static std::string account(int n) { return "lim" + std::to_string(sid(n)); }

  // Character n of account n, on map 1000 like the others.
  void character(int n) {
    角色文档 d;
    d.set_int("ID", id(n));
    d.set_text("名字", name(n));
    d.set_int("等级", 10);
    d.set_int("新手", 1);
    d.set_int("map", 1000);
    ASSERT_TRUE(game_sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(id(n)) + ", '" +
                                name(n) + "', '" + std::to_string(sid(n)) + "')"))
        << game_sql_->error();
    ASSERT_TRUE(游戏库连接池().run(core::GameSql::update_character_document, {d.dump(), id(n)}).ok);
  }

  // A new connection; its id is the one the server did not know before.
  ProtocolClient& connect(net::ConnectionId& id, int receive_buffer = 0) {
    const std::vector<net::ConnectionId> before = net::tcp_server().connection_ids();
    clients_.push_back(std::make_unique<ProtocolClient>(server_.port(), test_support::kWaitLimit, receive_buffer));
    EXPECT_TRUE(test_support::eventually([&] {
      for (net::ConnectionId c : net::tcp_server().connection_ids()) {
        if (std::find(before.begin(), before.end(), c) == before.end()) id = c;
      }
      return id != 0;
    }));
    return *clients_.back();
  }

  // Logs character n's account in on a new connection and enters it, reading everything.
  ProtocolClient& in_the_game(int n, net::ConnectionId& id, int receive_buffer = 0) {
    character(n);
    ProtocolClient& client = connect(id, receive_buffer);
    login_ok(client, sid(n), account(n));
    EXPECT_TRUE(client.send_packet(request_1060(name(n))));
    EXPECT_FALSE(read_until(client, "A0 31").empty()) << name(n);
    return client;
  }

  std::vector<std::unique_ptr<ProtocolClient>> clients_;
  bool ready_ = false;
  int first_ = 0;
};

TEST_F(ConnectionLimits, AClientThatStopsReadingIsCutOffAtTheSendLimitAndTheOthersGetEverything) {
  // The limit comes from the configuration, as at start-up; small, so that the test
  // passes it soon.
  core::replace_main_config(配置表::from_text(R"({"aaa":{"name":"N"},"gs":{"发送上限":16384}})"));
  server::初始化通讯();
  core::ConsoleModel::instance().reset();

  net::ConnectionId reader_id = 0, watcher_id = 0;
  // Logs in and enters, then never reads again.
  in_the_game(0, reader_id, 4096);
  ProtocolClient& watcher = in_the_game(1, watcher_id);
  character(2);

  // A player comes into the map and leaves it, again and again: everyone there sees it
  // arrive and vanish. Once the reader is gone, a few more show that the others go on.
  const std::string arrival = "FF F9", vanish = "2F FD";
  int visits = 0, after_cut = -1, reader_vanished = 0;
  std::vector<std::string> first_entry;
  while (visits < 3000 && after_cut < 20) {
    net::ConnectionId actor_id = 0;
    ProtocolClient& actor = connect(actor_id);
    login_ok(actor, sid(2), account(2));
    ASSERT_TRUE(actor.send_packet(request_1060(name(2))));
    // Every visit gets its whole entry, in the same order, whatever else happens.
    std::vector<std::string> entry;
    // The characters already on the map are part of it, the reader only until it is cut off.
    for (const 字节集& p : read_until(actor, "A0 31")) {
      const bool about_reader = (command_of(p) == arrival || command_of(p) == "F0 E7") && 读id(p) == id(0);
      if (command_of(p) != vanish && !about_reader) entry.push_back(command_of(p));
    }
    if (first_entry.empty()) first_entry = entry;
    ASSERT_EQ(entry, first_entry) << "visit " << visits;
    ASSERT_EQ(entry.front(), "1F C3");
    actor.close();
    clients_.pop_back();
    ++visits;

    // What the watcher sees of the visit, in order, with the reader's departure wherever
    // it fell: the arrival of the map entry, its redraw at the end of the entry, the
    // departure.
    std::vector<std::string> seen;
    while (seen.size() < 5) {
      auto p = watcher.read_packet();
      ASSERT_TRUE(p.has_value()) << "visit " << visits;
      if (command_of(*p) == vanish && 读id(*p) == id(0)) {
        ++reader_vanished;
        continue;
      }
      seen.push_back(command_of(*p));
    }
    ASSERT_EQ(seen, (std::vector<std::string>{arrival, "F0 E7", arrival, "F0 E7", vanish})) << "visit " << visits;
    if (after_cut >= 0) {
      ++after_cut;
    } else if (!logged_in(reader_id)) {
      after_cut = 0;
    }
  }
  EXPECT_GE(after_cut, 0) << "the reader was never cut off";
  EXPECT_EQ(reader_vanished, 1);
  EXPECT_TRUE(logged_in(watcher_id));

  const std::string line = "发送超限断开:" + std::to_string(reader_id) + " 账号:" + account(0);
  int lines = 0;
  for (const std::string& l : core::ConsoleModel::instance().log_lines("系统日志")) {
    if (l.find("发送超限断开:") != std::string::npos) {
      ++lines;
      EXPECT_NE(l.find(line), std::string::npos) << l;
    }
  }
  EXPECT_EQ(lines, 1);
}

// 100 000 heartbeats as fast as the socket takes them: the other players' heartbeats are
// still answered at once, and the flooder gets the replies of those its allowance lets
// through, in order, and nothing for the rest.
TEST_F(ConnectionLimits, AFloodOfHeartbeatsDoesNotHoldUpTheOthersAndIsCutAtItsAllowance) {
  constexpr int kHeartbeats = 100000;
  constexpr int kMarkEvery = 1000;
  net::ConnectionId flooder_id = 0;
  ProtocolClient& flooder = connect(flooder_id);
  std::vector<net::ConnectionId> other_ids(3);
  std::vector<ProtocolClient*> others;
  for (auto& other_id : other_ids) others.push_back(&connect(other_id));

  // A heartbeat without a time never counts as early. After every thousandth, a time
  // request: its reply marks where the flooder's replies must stand.
  const 字节集 heartbeat = ProtocolClient::frame(十六进制到字节集("10 B2 00 00 00 00 00 00 00 00"));
  const 字节集 time_request = ProtocolClient::frame(十六进制到字节集("A0 30"));
  字节集 flood;
  for (int i = 1; i <= kHeartbeats; ++i) {
    flood.insert(flood.end(), heartbeat.begin(), heartbeat.end());
    if (i % kMarkEvery == 0) flood.insert(flood.end(), time_request.begin(), time_request.end());
  }
  const long rss_before = resident_kib();
  std::atomic<long> rss_peak{rss_before};
  std::thread sender([&] { EXPECT_TRUE(flooder.send_raw(flood)); });

  // Meanwhile each of the others sends a heartbeat and waits for its reply, in turn.
  std::atomic<bool> flooding{true};
  std::vector<double> waits;
  std::thread others_thread([&] {
    while (flooding) {
      for (ProtocolClient* other : others) {
        const auto sent = std::chrono::steady_clock::now();
        EXPECT_TRUE(other->send_raw(heartbeat));
        auto reply = other->read_packet();
        EXPECT_TRUE(reply.has_value());
        if (!reply) return;
        EXPECT_EQ(command_of(*reply), "10 B3");
        waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
        rss_peak = std::max(rss_peak.load(), resident_kib());
      }
      std::this_thread::sleep_for(2ms);
    }
  });

  // Every mark comes (the time requests have an allowance of their own, which a hundred
  // do not pass); a heartbeat's reply never comes behind the mark of a later thousand.
  int replies = 0, marks = 0;
  while (marks < kHeartbeats / kMarkEvery) {
    auto reply = flooder.read_packet();
    ASSERT_TRUE(reply.has_value()) << replies << " replies, " << marks << " marks";
    if (command_of(*reply) == "A0 31") {
      ++marks;
      ASSERT_LE(replies, marks * kMarkEvery) << "a mark out of place";
    } else {
      ASSERT_EQ(command_of(*reply), "10 B3");
      ASSERT_EQ(reply->size(), 16u);
      ++replies;
    }
  }
  flooding = false;
  sender.join();
  others_thread.join();
  EXPECT_TRUE(flooder.no_reply_within(100ms));
  // Past its allowance the flood was dropped unanswered.
  EXPECT_LT(replies, kHeartbeats / 10);

  // How long the others waited is a figure, not a verdict (it depends on the machine's
  // load): shown here, measured in the benchmarks. That they were answered at all while
  // the flood went on, each within the read timeout, is checked above.
  ASSERT_GE(waits.size(), 10u);
  std::sort(waits.begin(), waits.end());
  std::printf("others' heartbeats: %zu, p99 %.1f ms, max %.1f ms\n", waits.size(),
              waits[waits.size() * 99 / 100], waits.back());
  // Measured here: 13.4 MiB with the flood taken in whole, 8.7-9.7 MiB with the few dozen
  // packets let in at a time (the rest is the replies queued while this test reads them
  // one by one, and its threads).
  EXPECT_LT(rss_peak - rss_before, 12 * 1024) << "KiB";
}

// A client clicking a mercenary its town shows, without pause: each click within its
// allowance reads the mercenary's row on a worker with the session held, one at a time,
// and the rest are dropped; the worker lanes every login goes through stay free. A login
// while the flood goes on gets its role list having waited for a few of the flood's
// reads at most (counted by the game pool), not for all those sent before it.
TEST_F(ConnectionLimits, ALoginGoesThroughWhileAClientFloodsClicksAtAMercenary) {
  net::ConnectionId flooder_id = 0;
  ProtocolClient& flooder = in_the_game(0, flooder_id);
  // The town's one mercenary, shown, with its row; the clock still, so the allowance
  // gives what it has at once and nothing more.
  game_sql_->exec("DELETE FROM `假人` WHERE id = 1000001");
  ASSERT_TRUE(game_sql_->exec(
      "INSERT INTO `假人` (id, `角色`, `对话`) VALUES (1000001, '{\"名字\":\"铁血假人青岚\",\"头像\":6001}', "
      "'少侠组队带上我吧。[离开]')"));
  ASSERT_TRUE(假人表().刷新());
  core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇刷新假人", "已刷新揽仙镇假人");
  core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇假人", "1");
  core::clock::fix(core::clock::now());

  // A round: a thousand clicks and a time request, whose answer tells that the server
  // has dispatched them all.
  const 字节集 click = ProtocolClient::frame(十六进制到字节集("10 36 00 0F 42 41 00"));
  字节集 round;
  for (int i = 0; i < 1000; ++i) round.insert(round.end(), click.begin(), click.end());
  const 字节集 time_request = ProtocolClient::frame(十六进制到字节集("A0 30"));
  round.insert(round.end(), time_request.begin(), time_request.end());

  const std::uint64_t before = 游戏库连接池().statements_run();
  ASSERT_TRUE(flooder.send_raw(round));
  int dialogs = 0;
  for (const 字节集& p : read_until(flooder, "A0 31")) dialogs += command_of(p) == "20 37";
  // Round after round until the login has its answer, however long the login takes on
  // a busy machine: one round at a time, each sent once the last is answered, so the
  // flood keeps the server busy without running ahead of it.
  std::atomic<bool> logged_in{false};
  std::atomic<bool> flood_broke{false};
  std::atomic<int> rounds_during_login{0};
  std::thread flood([&] {
    while (!logged_in) {
      if (!flooder.send_raw(round) || read_until(flooder, "A0 31").empty()) {
        flood_broke = true;
        return;
      }
      if (!logged_in) ++rounds_during_login;
    }
  });

  net::ConnectionId login_id = 0;
  ProtocolClient& late = connect(login_id);
  character(1);
  put_entry(sid(1), account(1), 0, "");
  const std::optional<字节集> roles = login(late, token_of(sid(1)));
  const std::uint64_t statements = 游戏库连接池().statements_run() - before;
  logged_in = true;
  flood.join();
  core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇刷新假人", "揽仙镇刷新假人");
  game_sql_->exec("DELETE FROM `假人` WHERE id = 1000001");
  假人表().刷新();

  ASSERT_TRUE(roles.has_value());
  EXPECT_EQ(net_test::hex(std::span(*roles).subspan(10, 2)), "F0 61");
  // The first round answered by the allowance's clicks, each behind its read.
  EXPECT_EQ(dialogs, 200);
  // The flood's reads that ran before the login's answer: the allowance's two hundred
  // and the login's own, not the thousand and more the rounds before it sent.
  EXPECT_LT(statements, 300u) << rounds_during_login << " rounds while the login waited";
  // And the flood went on all the while: rounds were answered during the login, and
  // none went unanswered.
  EXPECT_GT(rounds_during_login, 0);
  EXPECT_FALSE(flood_broke);
}

}  // namespace
