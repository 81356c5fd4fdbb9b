// Command dispatch and the session gate, end to end over a real socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "bytes_text.h"
#include "core/clock.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "net/allowance.h"
#include "net/commands.h"
#include "net/hex_bytes.h"
#include "net/send.h"
#include "net/session_gate.h"
#include "support/local_server.h"
#include "support/local_time.h"
#include "support/concurrency.h"
#include "support/protocol_client.h"
#include "support/system_log.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;
using test_support::ProtocolClient;

void set_sessions(会话阶段 stage, bool gm = false, std::string account = "") {
  core::run_on_logic([=] {
    net::set_session_provider([stage](net::ConnectionId) { return stage; }, [gm](net::ConnectionId) { return gm; },
                              [account](net::ConnectionId) { return account; });
  });
}

// Registers a handler that answers with a packet carrying its command, so a test sees
// whether the gate let the command through.
void register_marker(std::uint16_t command) {
  core::run_on_logic([command] {
    封包命令表().注册(command, [command](net::ConnectionId id, 封包读取类&) {
      服务_Send(id, ProtocolClient::frame(字节集{0xEE, static_cast<std::uint8_t>(command >> 8),
                                                static_cast<std::uint8_t>(command)}));
    });
  });
}

class Dispatch : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    // Timestamp 946684800: 38 6D 43 80.
    core::clock::fix(test_support::local_time(2000, 1, 1, 8, 0, 0));
    set_sessions(会话阶段::游戏中);
  }
  void TearDown() override { core::clock::release(); }

  std::string reply_to(ProtocolClient& client, std::string_view payload_hex) {
    EXPECT_TRUE(client.send_packet_hex(payload_hex));
    auto p = client.read_packet();
    return p ? hex(*p) : "<no reply>";
  }

  test_support::LocalServer server_;
};

struct FixedReply {
  const char* request;  // payload
  std::vector<const char*> replies;
};

TEST_F(Dispatch, FixedRepliesByteForByte) {
  const FixedReply cases[] = {
      {"D3 86", {"4D 5A 00 00 00 00 00 00 00 14 50 01 00 0C D4 DD CA B1 CE B4 BF AA B7 C5 A3 A1 38 6D 43 80"}},
      {"D3 86 01 02 03", {"4D 5A 00 00 00 00 00 00 00 14 50 01 00 0C D4 DD CA B1 CE B4 BF AA B7 C5 A3 A1 38 6D 43 80"}},
      {"70 78", {"4D 5A 00 00 00 00 00 00 00 14 50 01 00 0C D4 DD CA B1 CE B4 BF AA B7 C5 A3 A1 38 6D 43 80"}},
      {"53 0B",
       {"4D 5A 00 00 00 00 00 00 00 1E 50 01 00 16 D4 DD CE B4 BF AA B7 C5 B5 DA B6 FE CC D7 BB EA C7 CF D7 B0 B1 B8 "
        "38 6D 43 80"}},
      {"B1 7D", {"4D 5A 00 00 00 00 00 00 00 11 23 A9 00 61 0C 48 6F 72 6E 44 6C 67 3D C0 AE B0 C8"}},
      {"A0 3E", {"4D 5A 00 00 00 00 00 00 00 0C A0 3F 08 B0 DD CA A6 C8 CE CE F1 01"}},
      {"B1 02", {"4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00"}},
      {"A2 14 FF", {"4D 5A 00 00 00 00 00 00 00 03 A2 15 00"}},
      {"F9 08 4E 28",
       {"4D 5A 00 00 00 00 00 00 00 30 1F E5 00 2A B3 C9 B9 A6 BF AA C6 F4 C7 FD C4 A7 CF E3 A3 AC D4 DA C1 B7 B9 A6 "
        "C7 F8 D7 DF B6 AF CA B1 BD AB CE DE B7 A8 D3 F6 B9 D6 A1 A3 00 00",
        "4D 5A 00 00 00 00 00 00 00 06 23 A9 4E 2A 01 31"}},
      {"F9 08 4E 29",
       {"4D 5A 00 00 00 00 00 00 00 2E 1F E5 00 28 B3 C9 B9 A6 B9 D8 B1 D5 C7 FD C4 A7 CF E3 A3 AC D4 DA C1 B7 B9 A6 "
        "C7 F8 D7 DF B6 AF CA B1 BD AB BB E1 D3 F6 B9 D6 A1 A3 00 00",
        "4D 5A 00 00 00 00 00 00 00 06 23 A9 4E 2A 01 30"}},
      {"F9 08 9C 4F",
       {"4D 5A 00 00 00 00 00 00 00 1E 80 2B 01 F4 01 F4 00 01 FF FF FF FF 00 04 FF FF FF FF FF FF FF FF FF FF FF FF "
        "FF FF FF FF"}},
  };
  ProtocolClient client(server_.port());
  for (const auto& c : cases) {
    ASSERT_TRUE(client.send_packet_hex(c.request));
    for (const char* expected : c.replies) {
      auto p = client.read_packet();
      ASSERT_TRUE(p.has_value()) << c.request;
      EXPECT_EQ(hex(*p), expected) << c.request;
    }
    // Nothing more: the marker's answer is all that follows.
    ASSERT_TRUE(client.settle()) << c.request;
    EXPECT_TRUE(client.arrived().empty()) << c.request;
  }
}

TEST_F(Dispatch, IgnoredInputGetsNoReplyAndLeavesTheConnectionOpen) {
  const std::string framed_ignored[] = {
      "4D 5A 00 00 00 00 00 00 00 02 FF FF",           // unknown command
      "4D 5A 00 00 00 00 00 00 00 01 D3",              // one payload byte: no command
      "4D 5A 00 00 00 00 00 00 00 00",                 // no payload at all
      "4D 5A 00 00 00 00 00 00 00 02 A0 A5",           // recognised and ignored
      "4D 5A 00 00 00 00 00 00 00 02 D0 A8",           // reads the document, shows nothing
      "4D 5A 00 00 00 00 00 00 00 04 F9 08 C3 64",     // sub-command 50020: ignored
      "4D 5A 00 00 00 00 00 00 00 04 F9 08 00 07",     // sub-command 7: not in the table
      "4D 5A 00 00 00 00 00 00 00 02 F9 08",           // no sub-command
      "47 45 54 20 2F 20 48 54 54 50 2F 31 2E 30 0D 0A 0D 0A",  // "GET / HTTP/1.0"
  };
  ProtocolClient client(server_.port());
  for (const auto& bytes : framed_ignored) {
    ASSERT_TRUE(client.send_raw_hex(bytes));
    // A read that does not start with a frame is dropped whole: the quiet while lets the
    // input arrive in a read of its own, apart from the marker behind it, whose answer
    // then comes first.
    EXPECT_TRUE(client.no_reply_within(200ms)) << bytes;
    EXPECT_EQ(reply_to(client, "B1 02"), "4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00") << "after " << bytes;
  }
}

TEST_F(Dispatch, NineBytesThenThreeMoreAreOnePacket) {
  ProtocolClient client(server_.port());
  字节集 packet = ProtocolClient::frame(字节集{0xB1, 0x02});
  ASSERT_TRUE(client.send_raw(std::span(packet).first(9)));
  EXPECT_TRUE(client.no_reply_within(200ms));
  ASSERT_TRUE(client.send_raw(std::span(packet).subspan(9)));
  auto p = client.read_packet();
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(hex(*p), "4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00");
}

TEST_F(Dispatch, FourteenThenTwelveSentTogetherAreBothAnsweredInOrder) {
  ProtocolClient client(server_.port());
  ASSERT_TRUE(client.send_raw_hex("4D 5A 00 00 00 00 00 00 00 04 A2 14 00 00 "
                                  "4D 5A 00 00 00 00 00 00 00 02 B1 02"));
  auto first = client.read_packet();
  auto second = client.read_packet();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(hex(*first), "4D 5A 00 00 00 00 00 00 00 03 A2 15 00");
  EXPECT_EQ(hex(*second), "4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00");
}

TEST_F(Dispatch, FrameAnnouncingMoreThanTheLargestPacketClosesTheConnection) {
  ProtocolClient client(server_.port());
  ASSERT_TRUE(client.send_raw_hex("4D 5A 00 00 00 00 00 00 0C FC B1 02"));  // 3324 payload bytes
  EXPECT_TRUE(client.closed_within());
}

struct GateCase {
  会话阶段 stage;
  std::uint16_t command;
  bool runs;
};

TEST_F(Dispatch, SessionStageGatesCommands) {
  const GateCase cases[] = {
      {会话阶段::未登录, 0x3002, true},  {会话阶段::未登录, 0x00DE, true},  {会话阶段::未登录, 0x10B2, true},
      {会话阶段::未登录, 0xA030, true},  {会话阶段::未登录, 0x205C, false}, {会话阶段::未登录, 0x1060, false},
      {会话阶段::未登录, 0xB102, false}, {会话阶段::未登录, 0xF908, false}, {会话阶段::已登录, 0x3002, true},
      {会话阶段::已登录, 0x205C, true},  {会话阶段::已登录, 0xB011, true},  {会话阶段::已登录, 0x1060, true},
      {会话阶段::已登录, 0xB102, false}, {会话阶段::已登录, 0xF908, false}, {会话阶段::游戏中, 0x10B2, true},
      {会话阶段::游戏中, 0x205C, true},  {会话阶段::游戏中, 0xB102, true},  {会话阶段::游戏中, 0x1060, false},
  };
  // Markers in place of the real handlers, which would answer differently per stage.
  core::run_on_logic([] { 封包命令表().清空(); });
  for (std::uint16_t c : {0x3002, 0x00DE, 0x10B2, 0xA030, 0x205C, 0xB011, 0x1060, 0xB102, 0xF908}) register_marker(c);
  ProtocolClient client(server_.port());
  for (const auto& c : cases) {
    set_sessions(c.stage);
    // F908 with the "incense on" sub-command stands for any in-game request.
    字节集 payload = c.command == 0xF908 ? 字节集{0xF9, 0x08, 0x4E, 0x28}
                                         : 字节集{static_cast<std::uint8_t>(c.command >> 8),
                                                  static_cast<std::uint8_t>(c.command)};
    ASSERT_TRUE(client.send_packet(payload));
    std::string what = net_test::hex(payload) + " at stage " + std::to_string(static_cast<int>(c.stage));
    if (c.runs) {
      EXPECT_TRUE(client.read_packet().has_value()) << what;
    } else {
      // A030 runs at every stage: its marker next shows the refused packet was handled,
      // before the next case changes the stage, and answered nothing.
      ASSERT_TRUE(client.send_packet_hex("A0 30"));
      const auto next = client.read_packet();
      EXPECT_EQ(next ? hex(*next) : "<none>", "4D 5A 00 00 00 00 00 00 00 03 EE A0 30") << what;
    }
  }
}

// D07C is the GM's map query, registered with the server's commands: a GM in the game
// gets its list, anyone else nothing.
TEST_F(Dispatch, GmCommandRunsOnlyForAGmAndEachUseIsLoggedWithTheAccount) {
  ProtocolClient client(server_.port());
  auto gm_lines = [] {
    int n = 0;
    for (const auto& line : core::ConsoleModel::instance().log_lines("系统日志")) {
      if (line.find("GM命令 D07C 账号:gm01") != std::string::npos) ++n;
    }
    return n;
  };
  int before = gm_lines();
  // A030 is answered at every stage: its answer next shows D07C was handled, before the
  // stage changes, and answered nothing.
  auto refused = [&] {
    EXPECT_TRUE(client.send_packet_hex("A0 30"));
    return net_test::command_code(client.read_packet().value_or(字节集{})) == 0xA031;
  };

  set_sessions(会话阶段::游戏中, false, "gm01");
  ASSERT_TRUE(client.send_packet_hex("D0 7C"));
  EXPECT_TRUE(refused());
  EXPECT_EQ(gm_lines(), before);

  set_sessions(会话阶段::已登录, true, "gm01");
  ASSERT_TRUE(client.send_packet_hex("D0 7C"));
  EXPECT_TRUE(refused());

  set_sessions(会话阶段::游戏中, true, "gm01");
  ASSERT_TRUE(client.send_packet_hex("D0 7C"));
  EXPECT_EQ(net_test::command_code(client.read_packet().value_or(字节集{})), 0xFA07);
  EXPECT_EQ(gm_lines(), before + 1);
}

// An account comes from outside (the login front end): a line break in it stays inside
// the GM line, and no line of the log starts with the words behind it.
TEST_F(Dispatch, AnAccountWithALineBreakCannotStartALogLineOfItsOwn) {
  ProtocolClient client(server_.port());
  set_sessions(会话阶段::游戏中, true, "gm02\n未能存档:7");
  ASSERT_TRUE(client.send_packet_hex("D0 7C"));
  ASSERT_TRUE(client.read_packet().has_value());
  std::size_t logged = 0;
  for (const auto& line : core::ConsoleModel::instance().log_lines("系统日志")) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    logged += line.ends_with(" GM命令 D07C 账号:gm02\\n未能存档:7");
  }
  EXPECT_EQ(logged, 1u);
}

TEST_F(Dispatch, WithoutAProviderEveryConnectionIsBeforeLogin) {
  core::run_on_logic([] { net::set_session_provider({}, {}, {}); });
  register_marker(0x3002);
  ProtocolClient client(server_.port());
  // B102 gets nothing: the answer to the login comes first.
  ASSERT_TRUE(client.send_packet_hex("B1 02"));
  ASSERT_TRUE(client.send_packet_hex("30 02"));
  const auto next = client.read_packet();
  ASSERT_TRUE(next.has_value());
  EXPECT_NE(hex(std::span(*next).subspan(10, 2)), "B1 03") << "answered before login";
}

// ---- the allowance every command carries

// Sends a time request and counts the answers with one of the commands up to its answer:
// what the dispatch let through of what was sent before. A030 has an allowance of its
// own, which a test's few never spend.
int answered_before_time(ProtocolClient& client, std::initializer_list<std::uint16_t> answers) {
  EXPECT_TRUE(client.send_packet_hex("A0 30"));
  int answered = 0;
  while (auto p = client.read_packet()) {
    const std::uint16_t command = net_test::command_code(*p);
    if (command == 0xA031) return answered;
    answered += std::find(answers.begin(), answers.end(), command) != answers.end();
  }
  ADD_FAILURE() << "the time request's answer never came";
  return answered;
}

// Writes `times` copies of the request in one go and counts their answers: what the
// dispatch let through of the burst.
int answered_of_burst(ProtocolClient& client, std::string_view request, int times, std::uint16_t answer) {
  const 字节集 burst = ProtocolClient::frame_times(十六进制到字节集(request), times);
  EXPECT_TRUE(client.send_raw(burst));
  return answered_before_time(client, {answer});
}

// A burst of one request is cut at its allowance before the handler runs (the handler's
// answer counts its runs); each second of the clock gives back the allowance's rate. A
// tip has the default; an F908 sub-command pays for itself, not the envelope; an avatar
// click reads another player's documents and has a tighter one.
TEST_F(Dispatch, ABurstPastACommandsAllowanceIsDroppedBeforeItsHandler) {
  const struct {
    const char* what;
    const char* request;
    std::uint16_t answer;
    int at_once;
    int a_second;
  } cases[] = {
      {"a tip", "D3 86", 0x5001, 200, 100},
      {"F908 20008, the incense", "F9 08 4E 28", 0x23A9, 200, 100},
      {"an avatar click", "82 07 08 30 30 30 30 30 30 30 30", 0x9007, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProtocolClient client(server_.port());
    EXPECT_EQ(answered_of_burst(client, c.request, 1000, c.answer), c.at_once);
    core::clock::advance(1s);
    EXPECT_EQ(answered_of_burst(client, c.request, 1000, c.answer), c.a_second);
    // A second connection has an allowance of its own.
    ProtocolClient other(server_.port());
    EXPECT_EQ(answered_of_burst(other, c.request, 3, c.answer), 3);
  }
}

// Twenty commands each within its own allowance still cost the server twenty times one:
// beside each command's price the session pays for the sum of what it asks. Twenty
// different requests, twenty of each in one write, are cut at the session's allowance
// (each command's own would take all 400); a second of the clock gives back the session's
// rate. An F908 sub-command pays it once, the envelope nothing; the answers to the
// server's own packets (A030 that ends each count, B102) pay nothing of it and are still
// answered once it is spent.
TEST_F(Dispatch, TwentyDifferentRequestsEachWithinItsOwnAllowanceAreCutAtTheSessions) {
  std::vector<字节集> kinds;
  for (std::uint16_t command = 0xE100; command < 0xE113; ++command) {
    register_marker(command);
    kinds.push_back(字节集{static_cast<std::uint8_t>(command >> 8), static_cast<std::uint8_t>(command)});
  }
  kinds.push_back(十六进制到字节集("F9 08 4E 28"));  // the incense: 1F E5, then 23 A9
  字节集 burst;
  for (int round = 0; round < 20; ++round) {
    for (const 字节集& kind : kinds) {
      const 字节集 packet = ProtocolClient::frame(kind);
      burst.insert(burst.end(), packet.begin(), packet.end());
    }
  }
  ASSERT_EQ(burst.size(), 400u * 12u + 20u * 2u);
  const int at_once = static_cast<int>(net::k会话配额.突发);
  const int a_second = static_cast<int>(net::k会话配额.每秒);
  ASSERT_LT(at_once, 400);
  ProtocolClient client(server_.port());
  ASSERT_TRUE(client.send_raw(burst));
  EXPECT_EQ(answered_before_time(client, {0xEEE1, 0x23A9}), at_once);
  EXPECT_EQ(reply_to(client, "B1 02"), "4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00");
  core::clock::advance(1s);
  ASSERT_TRUE(client.send_raw(burst));
  EXPECT_EQ(answered_before_time(client, {0xEEE1, 0x23A9}), a_second);
  // The incense alone, within its own allowance, finds the session's spent.
  EXPECT_EQ(answered_of_burst(client, "F9 08 4E 28", 10, 0x23A9), 0);
  // Another session has the whole allowance.
  ProtocolClient other(server_.port());
  ASSERT_TRUE(other.send_raw(burst));
  EXPECT_EQ(answered_before_time(other, {0xEEE1, 0x23A9}), at_once);
}

// What a player sends while playing (a step or a click ten times a second, a switch
// five times, a look at another's card once) never meets an allowance, however long it
// goes on. Each second's requests are answered before the clock moves on.
TEST_F(Dispatch, PlayAtAPlayersPaceIsNeverRefused) {
  ProtocolClient client(server_.port());
  for (int second = 0; second < 60; ++second) {
    std::string requests;
    int asked = 0;
    for (int tenth = 0; tenth < 10; ++tenth) {
      requests += "4D 5A 00 00 00 00 00 00 00 02 D3 86 ";
      ++asked;
      if (tenth % 2 == 0) {
        requests += "4D 5A 00 00 00 00 00 00 00 04 F9 08 4E 28 ";
        ++asked;
      }
      if (tenth == 0) {
        requests += "4D 5A 00 00 00 00 00 00 00 0B 82 07 08 30 30 30 30 30 30 30 30 ";
        ++asked;
      }
    }
    ASSERT_TRUE(client.send_raw_hex(requests));
    ASSERT_EQ(answered_before_time(client, {0x5001, 0x23A9, 0x9007}), asked) << "second " << second;
    core::clock::advance(1s);
  }
}

// A flooder is named to the operator once, however long it goes on, and what its flood
// would have run is not: a GM's list past its allowance writes no audit line either.
TEST_F(Dispatch, ASessionFarOverItsAllowanceIsLoggedOnceAndItsRefusalsNotAtAll) {
  set_sessions(会话阶段::游戏中, true, "gm03");
  const std::size_t audits = test_support::system_log_count("GM命令 D07A 账号:gm03");
  ProtocolClient client(server_.port());
  answered_of_burst(client, "D0 7A", 3000, 0xFA07);
  answered_of_burst(client, "D0 7A", 3000, 0xFA07);
  EXPECT_EQ(test_support::system_log_count("GM命令 D07A 账号:gm03"), audits + 3);
  const std::vector<std::string> told = test_support::system_log_lines_with("账号:gm03 命令:D07A");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("会话超出配额:"), std::string::npos) << told[0];
}

// The allowances live as long as the session: a closed connection leaves nothing behind,
// whatever it spent.
TEST_F(Dispatch, ClosedSessionsLeaveNoAllowanceBehind) {
  // What earlier tests' connections may still hold, gone.
  ASSERT_TRUE(core::run_on_logic([] { net::清空配额(); }));
  const std::size_t before = 0;
  {
    ProtocolClient a(server_.port()), b(server_.port());
    EXPECT_EQ(answered_of_burst(a, "D3 86", 300, 0x5001), 200);
    EXPECT_EQ(answered_of_burst(b, "82 07 08 30 30 30 30 30 30 30 30", 10, 0x9007), 5);
    std::size_t during = 0;
    ASSERT_TRUE(core::run_on_logic([&] { during = net::配额会话数(); }));
    EXPECT_EQ(during, before + 2);
  }
  EXPECT_TRUE(test_support::eventually([&] {
    std::size_t now = 0;
    core::run_on_logic([&] { now = net::配额会话数(); });
    return now == before;
  }));
}

}  // namespace
