// The heartbeat and its pace watch, end to end over TCP.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "net/client_fixture.h"
#include "life/heartbeat.h"
#include "net/packet_reader.h"
#include "net/session_fixture.h"
#include "support/local_time.h"
#include "support/stalled_database.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;
using net_test::SessionTest;
using test_support::ProtocolClient;

constexpr const char* kCaughtNotice = "#R系统认为你使用了加速器！ \r\n#Y请关闭加速器！ ";

class Heartbeat : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::clock::fix(test_support::local_time(2024, 5, 6, 7, 8, 9));
  }

  // 10B2 with the client time T.
  static 字节集 beat(std::int32_t t) {
    const auto u = static_cast<std::uint32_t>(t);
    return 字节集{0x10, 0xB2, 0, 0, 0, 7, static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                  static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
  }

  // A heartbeat for each letter: E early (8 s behind), F from the future, S slow (9 s
  // behind), Z without a time, N with a negative time.
  static 字节集 beat_of(char kind) {
    const std::int32_t now = 取时间戳();
    switch (kind) {
      case 'E': return beat(now - 8);
      case 'F': return beat(now + 5);
      case 'S': return beat(now - 9);
      case 'Z': return beat(0);
      default: return beat(-5);
    }
  }

  std::string reply_hex() const { return "4D 5A 00 00 00 00 00 00 00 06 10 B3 " + time_hex(); }

  std::string detection_file() const { return core::gbk_to_utf8(run_dir_.read("检测加速")); }

  // Six early heartbeats: five answered, the sixth with the notice that the client is caught.
  static void get_caught(ProtocolClient& client) {
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(client.send_packet(beat_of('E')));
      ASSERT_TRUE(client.read_packet().has_value());
    }
    ASSERT_TRUE(client.send_packet(beat_of('E')));
    auto notice = client.read_packet();
    ASSERT_TRUE(notice.has_value());
    ASSERT_EQ(notice_text(*notice), kCaughtNotice);
  }

  // Sends the heartbeats, expecting 10B3 for each; a caught one is answered with the
  // notice alone, and the connection then goes after the notice time.
  void expect_pace(ProtocolClient& client, std::string_view kinds, int caught_at) {
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
      SCOPED_TRACE(std::string(kinds) + " at " + std::to_string(i));
      ASSERT_TRUE(client.send_packet(beat_of(kinds[static_cast<std::size_t>(i)])));
      auto reply = client.read_packet();
      ASSERT_TRUE(reply.has_value());
      if (i == caught_at) {
        EXPECT_EQ(notice_text(*reply), kCaughtNotice);
        // Heartbeats meanwhile go unanswered, up to the close after the notice time: what
        // came before the close is all there is.
        ASSERT_TRUE(client.send_packet(beat_of('E')));
        EXPECT_TRUE(client.closed_within());
        EXPECT_TRUE(client.arrived().empty());
        return;
      }
      EXPECT_EQ(hex(*reply), reply_hex());
    }
    EXPECT_EQ(caught_at, -1) << "not caught";
  }
};

TEST_F(Heartbeat, PaceOfTheHeartbeats) {
  struct Case {
    const char* kinds;
    int caught_at;  // -1: never
  };
  const Case cases[] = {
      {"SSSSSSSSSSSS", -1},
      {"ZZZZZZZZ", -1},
      {"EEEEEE", 5},
      {"FFFFFF", 5},              // a time ahead of the server counts as early
      {"EEEEESEEEEEE", 11},       // one slow heartbeat starts the count again
      {"EEEEEZNE", 7},            // no time: the count stays where it was
  };
  int sid = 60;
  for (const auto& c : cases) {
    ProtocolClient client(server_.port());
    login_ok(client, sid, "acc" + std::to_string(sid));
    ++sid;
    expect_pace(client, c.kinds, c.caught_at);
  }
}

TEST_F(Heartbeat, OthersAreServedWhileACaughtClientWaitsForItsClose) {
  ProtocolClient caught(server_.port());
  login_ok(caught, 72, "acc72");
  ProtocolClient other(server_.port());
  ASSERT_NO_FATAL_FAILURE(get_caught(caught));
  // The caught client, still open after the reply, shows that the reply did not wait for
  // its close. A time limit shows nothing here: the notice itself may leave only once the
  // executor is free again, after a wait on it.
  ASSERT_TRUE(other.send_packet(beat_of('S')));
  auto reply = other.read_packet();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(hex(*reply), reply_hex());
  EXPECT_FALSE(caught.closed_within(0ms)) << "the other client was answered after the close";
  EXPECT_TRUE(caught.closed_within());
}

// The detection asks the account database for the address and writes the file on the
// worker pool, the caught session held: with that database stalled another client is
// answered at once, and the caught one keeps its connection until the database answers.
TEST_F(Heartbeat, ADetectionWaitsForTheAccountDatabaseOffTheExecutor) {
  test_support::StalledAccountDatabase database(*services_);
  ASSERT_TRUE(database.ok());
  ProtocolClient caught(server_.port());
  login_ok(caught, 73, "acc73");
  ProtocolClient other(server_.port());
  ASSERT_NO_FATAL_FAILURE(get_caught(caught));
  // Past the notice time the detection waits on the database, on a worker: once it is
  // there, the stall lasts until the test ends it, so the usual limit serves and the
  // caught client, still open after the reply, shows that nothing waited for it.
  ASSERT_TRUE(test_support::eventually([] { return core::线程池().取忙碌线程数() > 0; }))
      << "the detection never reached a worker";
  ASSERT_TRUE(other.send_packet(beat_of('S')));
  auto reply = other.read_packet();
  ASSERT_TRUE(reply.has_value()) << "another client waited on the account database";
  EXPECT_EQ(hex(*reply), reply_hex());
  EXPECT_FALSE(caught.closed_within(0ms)) << "the caught client went before the database answered";

  database.resume();
  EXPECT_TRUE(caught.closed_within());
  EXPECT_NE(detection_file().find("开加速时间：2024-05-06 07:08:09"), std::string::npos) << detection_file();
}

TEST_F(Heartbeat, ConnectionWithoutSessionIsAnsweredAndNeverCaught) {
  ProtocolClient client(server_.port());
  expect_pace(client, "EEEEEEEEEE", -1);
  EXPECT_TRUE(run_dir_.read("检测加速").empty());
}

TEST_F(Heartbeat, DetectionWritesOneOwnerOnlyLineAndTheNextReplacesIt) {
  // A file left with wider rights is put back to the owner alone.
  run_dir_.write("检测加速", "old line\r\n");
  ASSERT_EQ(chmod((run_dir_.path() + "/检测加速").c_str(), 0644), 0);
  clear_characters(70);
  ASSERT_TRUE(game_sql_->exec("DELETE FROM 角色 WHERE name = '加速者'"));
  ASSERT_TRUE(game_sql_->exec("INSERT INTO 角色 (sid, name, 角色) VALUES ('70', '加速者', '{}')"));
  const auto rows = game_sql_->query("SELECT id FROM 角色 WHERE name = '加速者'");
  ASSERT_EQ(rows.size(), 1u);
  const std::int32_t id = std::stoi(rows[0][0]);
  ASSERT_TRUE(文档缓存().set(rows[0][0] + "角色", R"({"ID":)" + rows[0][0] + R"(,"名字":"加速者"})"));
  ASSERT_TRUE(account_sql_->exec("DELETE FROM accounts WHERE account IN ('acc70', 'acc71')"));
  ASSERT_TRUE(account_sql_->exec("INSERT INTO accounts (account, mac) VALUES ('acc70', 'AA-BB-CC')"));

  ProtocolClient first(server_.port());
  login_ok(first, 70, "acc70");
  core::run_on_logic([id] {
    net::ConnectionId c = 0;
    索引表().取账号在线("acc70", c);
    客户表().置ID(c, id);
  });
  expect_pace(first, "EEEEEE", 5);
  EXPECT_EQ(detection_file(), "角色名：加速者  开加速时间：2024-05-06 07:08:09mac地址：AA-BB-CC\r\n");
  struct stat st {};
  ASSERT_EQ(stat((run_dir_.path() + "/检测加速").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // No character and no account row: the name and the address stay empty.
  core::clock::advance(61s);
  ProtocolClient second(server_.port());
  login_ok(second, 71, "acc71");
  expect_pace(second, "EEEEEE", 5);
  EXPECT_EQ(detection_file(), "角色名：  开加速时间：2024-05-06 07:09:10mac地址：\r\n");
}

}  // namespace

// The handler driven by hand with no executor running, as the command fuzz target drives
// it: a caught client gets the notice, and no timer is armed (none could run).
class HeartbeatByHand : public net_test::ClientTableTest {};

TEST_F(HeartbeatByHand, CaughtWithoutAnExecutorArmsNoTimer) {
  ASSERT_FALSE(core::executor_running());
  login(1, "pace");
  for (int i = 0; i < 8; ++i) {
    const auto t = static_cast<std::uint32_t>(取时间戳() - 8);
    const 字节集 body{0, 0, 0, 7, static_cast<std::uint8_t>(t >> 24), static_cast<std::uint8_t>(t >> 16),
                      static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)};
    封包读取类 r(body);
    角色_心跳处理(1, r);
  }
  // Nothing closed the session.
  EXPECT_NE(slot_of(1), 0);
}
