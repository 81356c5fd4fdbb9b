// Login, the role list and the line list, end to end over TCP against the real cache
// and game database.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "core/console_model.h"
#include "core/thread_pool.h"
#include "net/tcp_server.h"
#include "net/session_fixture.h"
#include "support/concurrency.h"
#include "support/local_time.h"
#include "support/system_log.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;
using net_test::SessionTest;
using test_support::ProtocolClient;

class Login : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Timestamp 946684800: 38 6D 43 80.
    core::clock::fix(test_support::local_time(2000, 1, 1, 8, 0, 0));
  }

  // The connection an account is logged in on, 0 for none.
  static net::ConnectionId online_on(const std::string& account) {
    net::ConnectionId c = 0;
    core::run_on_logic([&] { 索引表().取账号在线(account, c); });
    return c;
  }

  static 账号记录 account_of(net::ConnectionId c) {
    账号记录 a;
    core::run_on_logic([&] { 客户表().取账号(c, a); });
    return a;
  }
};

TEST(LoginToken, NamesItsSidInHexBehindTheMarks) {
  struct Case {
    const char* token;
    const char* sid;
  };
  const Case cases[] = {
      {"1100011A", "26"},
      {"1100011a", "26"},
      {"1A", "26"},
      {"AB110001CD", "43981"},     // the run is taken out wherever it stands: ABCD
      {"110001110001FF", "255"},   // every run
      {"111000101", "257"},        // one pass from the left: "1" "110001" "01"
      {"110001", "0"},
      {"", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(令牌取SID(c.token), c.sid) << c.token;
}

TEST_F(Login, EntryIsConsumedAndTheSidsCharactersAreListed) {
  clear_characters(26);
  clear_characters(27);
  ASSERT_TRUE(game_sql_->exec("DELETE FROM 角色 WHERE id IN (1900000261, 1900000262, 1900000271)"));
  ASSERT_TRUE(game_sql_->exec(
      "INSERT INTO 角色 (id, sid, name, 角色) VALUES "
      "(1900000261, '26', '甲乙丙', '{\"名字\":\"甲乙丙\",\"等级\":5,\"门派\":2,\"头像\":7002}'),"
      "(1900000262, '26', 'ab', '{\"名字\":\"ab\",\"等级\":\"7\"}'),"
      "(1900000271, '27', 'other', '{\"名字\":\"other\"}')"));
  put_entry(26, "acc26", 1000, "inv");
  const std::int64_t online_before = online_count();

  ProtocolClient client(server_.port());
  auto reply = login(client, "1100011A");
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(hex(std::span(*reply).first(10)), "4D 5A 00 00 00 00 00 00 01 0B");
  EXPECT_EQ(hex(std::span(*reply).subspan(10)),
            "F0 61 00 01 00 02 "
            // 甲乙丙, level 5, school 2, portrait 7002
            "00 11 01 07 03 00 00 00 00 01 B3 03 00 00 00 00 01 AC 04 00 00 56 03 00 00 1B 5A "
            "01 AD 03 00 00 00 00 01 B5 04 00 01 AE 03 00 00 00 00 00 1F 03 00 00 00 05 "
            "00 2C 03 00 00 00 02 00 28 03 00 00 1B 5A 01 B0 03 00 00 00 00 00 01 04 06 BC D7 D2 D2 B1 FB "
            "01 31 04 0A 31 39 30 30 30 30 30 32 36 31 "
            "01 B6 03 00 00 00 00 01 B2 03 00 00 00 00 01 AF 03 00 00 00 00 01 B4 03 00 00 00 00 00 00 00 01 00 "
            // ab: level stored as text, no school, no portrait
            "00 11 01 07 03 00 00 00 00 01 B3 03 00 00 00 00 01 AC 04 00 00 56 03 00 00 00 00 "
            "01 AD 03 00 00 00 00 01 B5 04 00 01 AE 03 00 00 00 00 00 1F 03 00 00 00 07 "
            "00 2C 03 00 00 00 00 00 28 03 00 00 00 00 01 B0 03 00 00 00 00 00 01 04 02 61 62 "
            "01 31 04 0A 31 39 30 30 30 30 30 32 36 32 "
            "01 B6 03 00 00 00 00 01 B2 03 00 00 00 00 01 AF 03 00 00 00 00 01 B4 03 00 00 00 00 00 00 00 01 00 "
            "38 6D 43 80 00");

  EXPECT_FALSE(entry_exists(26));
  EXPECT_EQ(online_count(), online_before + 1);
  const net::ConnectionId c = online_on("acc26");
  ASSERT_NE(c, 0u);
  EXPECT_EQ(account_of(c), (账号记录{.sid = "26", .账号 = "acc26", .权限 = 1000, .代理 = "inv"}));

  // The entry is gone: presenting it again is refused, and the connection closed.
  ProtocolClient replay(server_.port());
  auto refused = login(replay, "1100011A");
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(hex(*refused), "4D 5A 00 00 00 00 00 00 00 1A B0 54 00 00 00 00 13 "
                           "C1 AC BD D3 CA A7 B0 DC 2C D4 AD D2 F2 3A 31 30 30 31 20");
  EXPECT_TRUE(replay.closed_within());
}

// Work of every other kind waiting on a row another writer holds, each kind as much as it
// may take of the worker lanes, still leaves one for a login, an entry and a trade: each
// gets through while the row is held.
TEST_F(Login, EveryOtherKindWaitingOnAHeldRowLeavesALaneForALoginAnEntryAndATrade) {
  ASSERT_TRUE(core::线程池().创建(2 * core::kWorkerLanes, 2 * core::kWorkerLanes));
  struct Stop {
    ~Stop() { core::线程池().停止(); }
  } stop;
  ASSERT_TRUE(game_sql_->exec("DELETE FROM `帮派` WHERE `name` = '车道'"));
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `帮派` SET `name` = '车道'")) << game_sql_->error();
  const std::string gang = game_sql_->query("SELECT id FROM `帮派` WHERE `name` = '车道'")[0][0];
  clear_characters(29);
  using core::WorkKind;
  // A read that no held row stops, on a lane of that kind.
  const auto through_a_work_of = [](WorkKind kind) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    core::post_worker_then_logic([] { 游戏库连接池().run(core::GameSql::count_gangs); }, [done] { *done = true; },
                                 {kind});
    return test_support::eventually([&] { return done->load(); });
  };
  const struct {
    const char* what;
    WorkKind kind;
    std::function<bool()> through;
  } cases[] = {
      {"a login", WorkKind::login,
       [&] {
         put_entry(29, "acc29", 0, "");
         ProtocolClient client(server_.port());
         const auto reply = login(client, token_of(29));
         return reply && hex(std::span(*reply).subspan(10, 2)) == "F0 61";
       }},
      {"an entry", WorkKind::entry, [&] { return through_a_work_of(WorkKind::entry); }},
      {"a trade", WorkKind::trade, [&] { return through_a_work_of(WorkKind::trade); }},
  };
  constexpr WorkKind kKinds[] = {WorkKind::other, WorkKind::login, WorkKind::entry,
                                 WorkKind::trade, WorkKind::gang,  WorkKind::market};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::SqlFixture holder(*services_, services_->game_database);
    ASSERT_TRUE(holder.exec("START TRANSACTION")) << holder.error();
    ASSERT_EQ(holder.query("SELECT id FROM `帮派` WHERE id = " + gang + " FOR UPDATE").size(), 1u);
    // Shared with the works: a case cut short leaves them running past it.
    auto waiting = std::make_shared<std::atomic<int>>(0);
    auto done = std::make_shared<std::atomic<int>>(0);
    int posted = 0;
    for (WorkKind kind : kKinds) {
      if (kind == c.kind) continue;
      for (int i = 0; i < core::kWorkerLanes; ++i, ++posted) {
        core::post_worker_then_logic(
            [waiting, gang] {
              ++*waiting;
              游戏库连接池().run(core::GameSql::update_gang_notice, {"车道", gang});
            },
            [done] { ++*done; }, {kind});
      }
    }
    // Every lane that may be taken is: all but the one its kind keeps.
    ASSERT_TRUE(test_support::eventually([&] { return *waiting >= core::kWorkerLanes - 1; }));
    EXPECT_TRUE(c.through());
    ASSERT_TRUE(holder.exec("ROLLBACK")) << holder.error();
    ASSERT_TRUE(test_support::eventually([&] { return *done == posted; }));
  }
  game_sql_->exec("DELETE FROM `帮派` WHERE `name` = '车道'");
  wait_for_logouts();
}

TEST_F(Login, AccountWithoutCharactersGetsAnEmptyList) {
  clear_characters(28);
  put_entry(28, "acc28", 0, "");
  ProtocolClient client(server_.port());
  auto reply = login(client, token_of(28));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(hex(*reply), "4D 5A 00 00 00 00 00 00 00 0B F0 61 00 01 00 00 38 6D 43 80 00");
}

struct Refusal {
  const char* name;
  std::function<void()> arrange;  // run before the login of sid 29
  const char* notice;
  bool entry_left;  // the entry is still in the cache afterwards
  bool closes;      // refused for the entry: the connection is closed
};

TEST_F(Login, RefusalsAreNoticesAndThoseForTheEntryClose) {
  const Refusal cases[] = {
      {"maintenance", [] { put_entry(29, "acc29", 0, ""); 维护开关 = true; }, "服务器维护中! ", true, false},
      {"no entry", [] { 文档缓存().remove("29账号"); }, "连接失败,原因:1001 ", false, true},
      {"empty account", [] { put_entry(29, "", 0, ""); }, "连接失败,原因:1002 ", false, true},
      {"no account member", [] { put_entry(29, R"({"quanxian":1000})"); }, "连接失败,原因:1002 ", false, true},
      {"entry is no JSON", [] { put_entry(29, "not json"); }, "连接失败,原因:1002 ", false, true},
      {"table full",
       [] {
         put_entry(29, "acc29", 0, "");
         reset_sessions(1);
         core::run_on_logic([] {
           账号记录 other{.sid = "1", .账号 = "someone", .权限 = 0, .代理 = ""};
           客户表().客户上线(999999, other);
         });
       },
       "服务器爆满,请稍后再试! ", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    维护开关 = false;
    reset_sessions();
    c.arrange();
    const std::int64_t online_before = online_count();
    ProtocolClient client(server_.port());
    auto reply = login(client, token_of(29));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(notice_text(*reply), c.notice);
    EXPECT_EQ(entry_exists(29), c.entry_left);
    EXPECT_EQ(online_count(), online_before);
    EXPECT_EQ(online_on("acc29"), 0u);
    if (c.closes) {
      EXPECT_TRUE(client.closed_within());
    } else {
      // Its answer comes next: nothing was sent in between.
      维护开关 = false;
      EXPECT_TRUE(still_served(client));
    }
  }
}

TEST_F(Login, TwoConnectionsPresentingOneEntryGetInOnce) {
  clear_characters(30);
  put_entry(30, "acc30", 0, "");
  ProtocolClient first(server_.port());
  ProtocolClient second(server_.port());
  ASSERT_TRUE(first.send_packet(login_payload(token_of(30))));
  ASSERT_TRUE(second.send_packet(login_payload(token_of(30))));
  auto a = first.read_packet();
  auto b = second.read_packet();
  ASSERT_TRUE(a && b);
  const std::string commands = command_of(*a) + "|" + command_of(*b);
  EXPECT_TRUE(commands == "F0 61|B0 54" || commands == "B0 54|F0 61") << commands;
  const 字节集& refused = command_of(*a) == "B0 54" ? *a : *b;
  EXPECT_EQ(notice_text(refused), "连接失败,原因:1001 ");
}

TEST_F(Login, SecondLoginOfAnOnlineAccountTellsAndClosesTheFirst) {
  clear_characters(31);
  clear_characters(32);
  const std::int64_t online_before = online_count();
  ProtocolClient first(server_.port());
  login_ok(first, 31, "shared");
  const net::ConnectionId first_id = online_on("shared");

  ProtocolClient second(server_.port());
  login_ok(second, 32, "shared");

  auto notice = first.read_packet();
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(hex(*notice), "4D 5A 00 00 00 00 00 00 00 27 B0 54 00 00 00 00 20 "
                          "B8 C3 D5 CB BA C5 D4 DA B1 F0 B5 C4 C9 E8 B1 B8 B5 C7 C2 BD C4 E3 D2 D1 B1 BB C6 C8 CF C2 CF DF");
  EXPECT_TRUE(first.closed_within());
  // The older session is logged out as at any close; the newer one holds the account.
  EXPECT_FALSE(logged_in(first_id));
  const net::ConnectionId second_id = online_on("shared");
  EXPECT_NE(second_id, first_id);
  EXPECT_TRUE(logged_in(second_id));
  EXPECT_EQ(account_of(second_id).sid, "32");
  EXPECT_EQ(online_count(), online_before + 1);
  EXPECT_TRUE(still_served(second)) << "the newer session was sent something";
}

TEST_F(Login, FurtherEntryOnALoggedInConnectionIsLeftAlone) {
  clear_characters(33);
  clear_characters(34);
  ProtocolClient client(server_.port());
  login_ok(client, 33, "acc33");
  put_entry(34, "acc34", 0, "");
  ASSERT_TRUE(client.send_packet(login_payload(token_of(34))));
  // Logged in, not playing (nobody enters here): the marker's answer shows the second
  // login was handled.
  EXPECT_TRUE(client.unanswered());
  EXPECT_TRUE(entry_exists(34));
  EXPECT_NE(online_on("acc33"), 0u);
  EXPECT_EQ(online_on("acc34"), 0u);
}

TEST_F(Login, LineListHasOneEntryPerLineInFileOrder) {
  struct Case {
    const char* config;
    const char* payload;
  };
  const Case cases[] = {
      {R"({"aaa":{"name":"N","host":"H"},"线路":{"A":9,"B":"x"}})",
       "F0 DF 00 02 00 01 02 4E 41 01 48 00 02 00 02 02 4E 42 01 48 00 02"},
      {R"({"aaa":{"name":"服","host":"10.0.0.1"},"线路":{"二线":1,"一线":1}})",
       "F0 DF 00 02 "
       "00 01 06 B7 FE B6 FE CF DF 08 31 30 2E 30 2E 30 2E 31 00 02 "
       "00 02 06 B7 FE D2 BB CF DF 08 31 30 2E 30 2E 30 2E 31 00 02"},
      {R"({"aaa":{"name":"N","host":"H"}})", "F0 DF 00 00"},
  };
  ProtocolClient client(server_.port());
  for (const auto& c : cases) {
    core::replace_main_config(配置表::from_text(c.config));
    ASSERT_TRUE(client.send_packet_hex("00 DE"));
    auto reply = client.read_packet();
    ASSERT_TRUE(reply.has_value()) << c.config;
    EXPECT_EQ(hex(std::span(*reply).subspan(10)), c.payload) << c.config;
  }
}

TEST_F(Login, ToolWritesAnEntryTheServerAccepts) {
  clear_characters(26);
  // The tool stamps its entries with the real time.
  core::clock::release();
  const std::string tool = test_support::binary_dir() + "/tools/login-token";
  auto run = [&](const std::string& arguments) {
    FILE* out = popen((tool + " --port " + services_->cache_port + " " + arguments).c_str(), "r");
    char line[64] = {};
    const bool read = out != nullptr && std::fgets(line, sizeof line, out) != nullptr;
    const int status = out != nullptr ? pclose(out) : -1;
    return status == 0 && read ? std::string(line) : std::string("<failed>");
  };
  EXPECT_EQ(run("--sid 26 --account 'tool acc' --permission 1000 --invite code7"), "1100011A\n");
  const 配置表 entry = 配置表::from_text(文档缓存().get("26账号").value_or(""));
  EXPECT_EQ(entry.text("ip"), "127.0.0.1");
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  EXPECT_LE(std::abs(now.count() - entry.integer64("time")), 5);

  ProtocolClient client(server_.port());
  auto reply = login(client, "1100011A");
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(command_of(*reply), "F0 61");
  EXPECT_EQ(account_of(online_on("tool acc")), (账号记录{.sid = "26", .账号 = "tool acc", .权限 = 1000, .代理 = "code7"}));

  // An entry for another address is no good from here, and stays for its owner.
  EXPECT_EQ(run("--sid 27 --account other --ip 10.0.0.1"), "1100011B\n");
  ProtocolClient elsewhere(server_.port());
  EXPECT_EQ(refused_and_closed(elsewhere, "1100011B"), "连接失败,原因:1001 ");
  EXPECT_TRUE(entry_exists(27));

  // A sid whose hex holds the mark cannot be written as a token: 1114113 is 110001.
  EXPECT_NE(std::system((tool + " --port " + services_->cache_port + " --sid 1114113 --account x 2>/dev/null").c_str()),
            0);
  EXPECT_FALSE(entry_exists(1114113));
}

// The clock stands at Unix second 946684800 (see SetUp).
TEST_F(Login, EntryIsGoodOnlyFromItsAddressAndWhileFresh) {
  const struct {
    const char* name;
    const char* members;   // beside "account"
    const char* config;    // the main configuration, when set
    bool logs_in;
    bool entry_left;       // when refused
  } cases[] = {
      {"neither", "", nullptr, true, false},
      {"this address", R"(,"ip":"127.0.0.1")", nullptr, true, false},
      {"no address given", R"(,"ip":"")", nullptr, true, false},
      {"another address", R"(,"ip":"10.0.0.1")", nullptr, false, true},
      {"written just now", R"(,"time":946684800)", nullptr, true, false},
      {"120 s old", R"(,"time":946684680)", nullptr, true, false},
      {"121 s old", R"(,"time":946684679)", nullptr, false, false},
      {"300 s old", R"(,"time":946684500)", nullptr, false, false},
      {"300 s old, validity 400 s", R"(,"time":946684500)", R"({"gs":{"令牌有效期":400}})", true, false},
      {"time as text", R"(,"time":"946684790")", nullptr, true, false},
      {"written 300 s ahead", R"(,"time":946685100)", nullptr, false, false},
      {"both, fitting", R"(,"ip":"127.0.0.1","time":946684790)", nullptr, true, false},
      {"both, wrong address", R"(,"ip":"10.0.0.1","time":946684790)", nullptr, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_sessions();
    core::replace_main_config(配置表::from_text(c.config ? c.config : kConfig));
    put_entry(35, std::string(R"({"account":"acc35")") + c.members + "}");
    ProtocolClient client(server_.port());
    if (c.logs_in) {
      auto reply = login(client, token_of(35));
      ASSERT_TRUE(reply.has_value());
      EXPECT_EQ(command_of(*reply), "F0 61");
      EXPECT_NE(online_on("acc35"), 0u);
    } else {
      EXPECT_EQ(refused_and_closed(client, token_of(35)), "连接失败,原因:1001 ");
      EXPECT_EQ(online_on("acc35"), 0u);
      EXPECT_EQ(entry_exists(35), c.entry_left);
    }
    文档缓存().remove("35账号");
  }
}

// A blocked address is slowed, not shut: players behind one address (a café, a carrier's
// gateway) still get in, one attempt every 3 s, and at once with an entry the front end
// bound to that address.
TEST_F(Login, RefusedLoginsSlowTheirAddressDownForAMinute) {
  const struct {
    const char* name;
    int refused;       // logins naming no entry
    int pause;         // seconds then
    int refused_more;  // and more of them
    int wait;          // seconds before the good login
    const char* ip;    // the good entry's "ip", when it has one
    bool logs_in;
  } cases[] = {
      {"19 refusals", 19, 0, 0, 0, nullptr, true},
      {"20 refusals", 20, 0, 0, 0, nullptr, false},
      {"25 refusals", 25, 0, 0, 0, nullptr, false},
      {"20 refusals over more than a minute", 10, 60, 10, 0, nullptr, true},
      {"20 refusals, 2 s later", 20, 0, 0, 2, nullptr, false},
      {"20 refusals, 3 s later", 20, 0, 0, 3, nullptr, true},
      {"20 refusals, 59 s later", 20, 0, 0, 59, nullptr, true},
      {"20 refusals, an entry for this address", 20, 0, 0, 0, "127.0.0.1", true},
      {"20 refusals, an entry for another address", 20, 0, 0, 0, "10.0.0.1", false},
      {"20 refusals, a minute later", 20, 0, 0, 60, nullptr, true},
  };
  auto blocks_logged = [] {
    int n = 0;
    for (const auto& line : core::ConsoleModel::instance().log_lines("系统日志")) {
      n += line.find("登录失败过多") != std::string::npos && line.find("127.0.0.1") != std::string::npos;
    }
    return n;
  };
  const auto start = core::clock::now();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::run_on_logic([] { net::reset_login_guard(); });
    core::clock::fix(start);
    reset_sessions();
    文档缓存().remove("36账号");
    const int logged_before = blocks_logged();
    auto refuse = [&](int n) {
      for (int i = 0; i < n; ++i) {
        ProtocolClient guess(server_.port());
        ASSERT_EQ(refused_and_closed(guess, token_of(36)), "连接失败,原因:1001 ") << i;
      }
    };
    refuse(c.refused);
    core::clock::advance(std::chrono::seconds(c.pause));
    refuse(c.refused_more);
    core::clock::advance(std::chrono::seconds(c.wait));

    put_entry(37, std::string(R"({"account":"acc37")") + (c.ip ? std::string(R"(,"ip":")") + c.ip + "\"" : "") + "}");
    ProtocolClient client(server_.port());
    if (c.logs_in) {
      auto reply = login(client, token_of(37));
      ASSERT_TRUE(reply.has_value());
      EXPECT_EQ(command_of(*reply), "F0 61");
    } else {
      EXPECT_EQ(refused_and_closed(client, token_of(37)), "连接失败,原因:1001 ");
      // A shut-out request does not touch the entry.
      EXPECT_TRUE(entry_exists(37));
    }
    const bool blocked = c.refused + c.refused_more >= 20 && c.pause == 0;
    EXPECT_EQ(blocks_logged() - logged_before, blocked ? 1 : 0);
    文档缓存().remove("37账号");
  }
}

// One attempt through the block every 3 s, whoever makes it: the one after it waits.
TEST_F(Login, ABlockedAddressLetsOneAttemptThroughEvery3Seconds) {
  for (int i = 0; i < 20; ++i) {
    ProtocolClient guess(server_.port());
    ASSERT_EQ(refused_and_closed(guess, token_of(36)), "连接失败,原因:1001 ") << i;
  }
  const struct {
    int wait;  // seconds before the two logins
    bool first;
    bool second;
  } steps[] = {{3, true, false}, {1, false, false}, {2, true, false}, {5, true, false}};
  int sid = 40;
  for (const auto& s : steps) {
    SCOPED_TRACE(sid);
    core::clock::advance(std::chrono::seconds(s.wait));
    for (const bool in : {s.first, s.second}) {
      put_entry(sid, "acc" + std::to_string(sid), 0, "");
      ProtocolClient client(server_.port());
      if (in) {
        login_ok(client, sid, "acc" + std::to_string(sid));
      } else {
        EXPECT_EQ(refused_and_closed(client, token_of(sid)), "连接失败,原因:1001 ");
        文档缓存().remove(std::to_string(sid) + "账号");
      }
      ++sid;
    }
  }
}

TEST_F(Login, SuccessfulLoginsNeverCount) {
  for (int i = 0; i < 25; ++i) {
    ProtocolClient client(server_.port());
    login_ok(client, 38, "acc38");
  }
  ProtocolClient client(server_.port());
  login_ok(client, 38, "acc38");
}

// Connections are checked by the sweep that start-up runs every second; here it is run by
// hand after the clock has moved.
TEST_F(Login, ConnectionThatDoesNotLogInInTimeIsClosed) {
  const struct {
    const char* config;
    int seconds;
  } cases[] = {{nullptr, 30}, {R"({"gs":{"登录超时":5}})", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    reset_sessions();
    core::replace_main_config(配置表::from_text(c.config ? c.config : kConfig));
    // Each has been served, so its accept has been seen: the login time runs from there.
    ProtocolClient idle(server_.port());
    ASSERT_TRUE(still_served(idle));
    ProtocolClient player(server_.port());
    login_ok(player, 39, "acc39");
    ProtocolClient during_maintenance(server_.port());
    put_entry(39, "acc39b", 0, "");
    维护开关 = true;
    auto notice = login(during_maintenance, token_of(39));
    维护开关 = false;
    ASSERT_TRUE(notice.has_value());

    auto sweep = [] { core::run_on_logic([] { net::close_idle_logins(); }); };
    core::clock::advance(std::chrono::seconds(c.seconds - 1));
    sweep();
    EXPECT_TRUE(still_served(idle));
    EXPECT_TRUE(still_served(during_maintenance));
    core::clock::advance(1s);
    sweep();
    EXPECT_TRUE(idle.closed_within());
    EXPECT_TRUE(during_maintenance.closed_within());
    // A player logged in but idle stays, however long.
    core::clock::advance(3600s);
    sweep();
    EXPECT_TRUE(still_served(player));
  }
}

// One address holds at most 8 connections that have not logged in; the ones beyond are
// closed at once, and the operator is told once. However many it opens, the server
// keeps room for everyone else.
TEST_F(Login, OneAddressHoldsAtMost8ConnectionsWaitingToLogIn) {
  auto refusals_logged = [] { return test_support::system_log_count("未登录连接过多,拒绝地址 127.0.0.2 上限:8"); };
  const std::size_t logged_before = refusals_logged();
  // A server smaller than the flood: without the cap these sockets would take it all.
  net::tcp_server().set_max_connections(40);
  std::vector<std::unique_ptr<ProtocolClient>> silent;
  for (int i = 0; i < 60; ++i) silent.push_back(std::make_unique<ProtocolClient>(server_.port(), test_support::kWaitLimit, 0, "127.0.0.2"));
  // Waited for until all but the eight have gone, not for a while each.
  int open = 0;
  EXPECT_TRUE(test_support::eventually([&] {
    open = 0;
    for (auto& s : silent) open += s->closed_within(0ms) ? 0 : 1;
    return open <= 8;
  }));
  EXPECT_EQ(open, 8);
  EXPECT_EQ(refusals_logged() - logged_before, 1u);

  ProtocolClient player(server_.port());
  login_ok(player, 41, "acc41");

  // A connection of the address that logs in frees its place for another.
  auto waiting = std::find_if(silent.begin(), silent.end(), [](auto& s) { return still_served(*s); });
  ASSERT_NE(waiting, silent.end());
  login_ok(**waiting, 42, "acc42");
  ProtocolClient next(server_.port(), test_support::kWaitLimit, 0, "127.0.0.2");
  EXPECT_TRUE(still_served(next));
  ProtocolClient beyond(server_.port(), test_support::kWaitLimit, 0, "127.0.0.2");
  EXPECT_TRUE(beyond.closed_within());
  net::tcp_server().set_max_connections(2048);
}

// A connection the login time closes counts against its address like a refused login:
// an address that keeps silent sockets coming is blocked, and nobody else is.
TEST_F(Login, ConnectionsClosedForTheirLoginTimeCountAsRefusals) {
  core::replace_main_config(配置表::from_text(R"({"gs":{"登录超时":5}})"));
  auto blocks_logged = [] { return test_support::system_log_count("登录失败过多,封锁地址 127.0.0.2 "); };
  const std::size_t logged_before = blocks_logged();
  auto sweep = [] { core::run_on_logic([] { net::close_idle_logins(); }); };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<ProtocolClient>> silent;
    for (int i = 0; i < 7; ++i) {
      silent.push_back(std::make_unique<ProtocolClient>(server_.port(), test_support::kWaitLimit, 0, "127.0.0.2"));
      ASSERT_TRUE(still_served(*silent.back()));
    }
    core::clock::advance(5s);
    sweep();
    for (auto& s : silent) EXPECT_TRUE(s->closed_within());
  }
  EXPECT_EQ(blocks_logged() - logged_before, 1u);
  ProtocolClient player(server_.port());
  login_ok(player, 43, "acc43");
  ProtocolClient neighbour(server_.port(), test_support::kWaitLimit, 0, "127.0.0.2");
  put_entry(44, "acc44", 0, "");
  EXPECT_EQ(refused_and_closed(neighbour, token_of(44)), "连接失败,原因:1001 ");
}

}  // namespace
