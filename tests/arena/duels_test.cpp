// Life-and-death duel paperwork: the packets from fixture documents, then the requests
// over the real socket (a challenge by name, the answers, the checks, the time choices
// and the two NPC options of the sample's 生死判官 16382 on 天墉城).
#include "arena/duels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle/packets.h"
#include "core/clock.h"
#include "core/time_helpers.h"
#include "support/concurrency.h"
#include "support/local_time.h"
#include "support/services.h"
#include "world/frames.h"
#include "world/option_requests.h"

namespace {

using namespace std::chrono_literals;
using battle_test::be32;
using net_test::commands_of;
using net_test::hex;
using world_test::text8;

// Does double duty: the tip a refused challenge brings, and the message of a failed
// check_def_basic.
constexpr const char* kBadName = "应战方名字#R不合法#n或应战方#R不在线";

// Drops the ten bytes in front of the payload, so the hex starts at the command code, as the
// expected strings do. The packet must hold at least ten bytes.
std::string body(const 字节集& packet) { return hex(std::span(packet).subspan(10)); }
std::vector<std::string> bodies(const 发送缓冲& b) { return battle_test::payloads(b); }

// Fixture documents: the challenger 1234567 (0012D687) and the challenged 89 (00000059).
const 角色文档 kChallenger =
    角色文档::from_text(R"({"ID":1234567,"头像":6002,"名字":"甲","等级":80,"门派":2})");
const 角色文档 kChallenged = 角色文档::from_text(R"({"ID":89,"头像":6004,"名字":"乙","等级":70})");
// The same values every challenge of these tests carries: 1700000000 is 65 53 F1 00 on the wire,
// and the stake of 5000 is 00 00 13 88.
const 生死状记录 kRecord{1700000000, "3V3", "cash", 5000, 89};

// The expected form, spelled out byte by byte so that the layout is checked independently of the
// writer. The challenger's id leads as decimal text. Then each player follows as the id in eight
// hex digits, the portrait (6002 is 17 72), the name and the level (80 is 00 50). The state and
// the record's time, type, stake kind and stake close it.
std::string form(const char* state) {
  return "B1 E4 " + text8("1234567") + " " + text8("0012D687") + " 00 00 17 72 " + text8("甲") + " 00 50 " +
         text8("00000059") + " 00 00 17 74 " + text8("乙") + " 00 46 " + text8(state) + " 00 65 53 F1 00 " +
         text8("3V3") + " " + text8("cash") + " 00 00 13 88";
}

// Builds packets straight into a send buffer, with no socket or player involved. The byte layouts
// pinned here are what let the socket tests below build some of their expected packets with the
// same functions.
class DuelPackets : public testing::Test {
 protected:
  // Several packets carry times derived from the current one. With the clock fixed, the packet and
  // now_plus read the same second; TearDown must release it, or later tests would inherit the
  // stopped clock.
  void SetUp() override { core::clock::fix(test_support::local_time(2026, 12, 16, 10, 0, 0)); }
  void TearDown() override { core::clock::release(); }
  static std::string now_plus(int seconds) { return be32(取时间戳() + seconds); }
};

TEST_F(DuelPackets, TheFormGoesOnceAndThenTwiceUnderOneFrame) {
  // One writer serves both calls on purpose: appending its packet to a buffer does not clear it,
  // so the second form is written behind the first. This is how the challenged player comes to
  // receive two forms in one frame while the challenger receives one.
  封包写入类 w;
  发送缓冲 first, second;
  写生死状表单(w, kChallenger, kChallenged, "atk_raise", kRecord);
  w.追加封包到(first);
  写生死状表单(w, kChallenger, kChallenged, "def_accept", kRecord);
  w.追加封包到(second);
  EXPECT_EQ(bodies(first), std::vector<std::string>{form("atk_raise")});
  // One frame: its payload both bodies, its length covering both.
  EXPECT_EQ(bodies(second), std::vector<std::string>{form("atk_raise") + " " + form("def_accept")});
  // The exact text matters, key order included: the cache entry of a challenge is compared with
  // this same layout below.
  EXPECT_EQ(生死状记录文本(kRecord),
            R"({"对决时间":1700000000,"对决类型":"3V3","赌注类型":"cash","对决赌注":5000,"应战ID":89})");
}

TEST_F(DuelPackets, TheSmallPacketsCarryTheirFields) {
  // Gives each builder a fresh buffer, so that the result holds that builder's packets alone.
  const auto one = [](auto build) {
    发送缓冲 b;
    build(b);
    return bodies(b);
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(one([](发送缓冲& b) { 取生死状状态包(b, 1234567, 1700000000); }),
            V{"B1 DC " + text8("1234567") + " 65 53 F1 00 01"});
  // 0E 10 is 3600 and 00 02 is followed by two entries. Both entries hold the time 3700 seconds
  // ahead of the fixed clock, each with a zero byte after it.
  EXPECT_EQ(one([](发送缓冲& b) { 取对决时间包(b); }),
            V{"B1 DE 00 00 0E 10 00 02 " + now_plus(3700) + " 00 " + now_plus(3700) + " 00"});
  EXPECT_EQ(one([](发送缓冲& b) { 取校验结果包(b, "check_combat_info", true, "配置正确"); }),
            V{"B1 DA " + text8("check_combat_info") + " 01 " + text8("配置正确")});
  EXPECT_EQ(one([](发送缓冲& b) { 取应战方信息包(b, kChallenged); }), V{"B1 DF 00 00 17 74 " + text8("乙") + " 00 46"});
  // An empty document still makes a packet: portrait 0, an empty name and level 0. The name check
  // sends this one for a name nobody has.
  EXPECT_EQ(one([](发送缓冲& b) { 取应战方信息包(b, 角色文档()); }), V{"B1 DF 00 00 00 00 00 00 00"});
  // The packet carries a tenth of the stake, truncated toward zero: 1005 gives 100 (64), 9 gives
  // 0, and -25 gives -2 (FF FF FF FE), not -3.
  for (const auto& [stake, tenth] : std::vector<std::pair<int, const char*>>{
           {1005, "00 00 00 64"}, {-25, "FF FF FF FE"}, {9, "00 00 00 00"}, {0, "00 00 00 00"}}) {
    EXPECT_EQ(one([&](发送缓冲& b) { 取赌注确认包(b, stake); }), V{std::string("B1 E1 ") + tenth}) << stake;
  }
  // The id appears twice in different forms, first as the text 0012D687 and later as the four-byte
  // number 00 12 D6 87.
  EXPECT_EQ(one([](发送缓冲& b) { 取个人对决卡(b, kChallenger); }),
            V{"B1 EB " + text8("0012D687") + " 00 00 17 72 " + text8("甲") +
              " 00 00 00 01 00 12 D6 87 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00"});
  // The start shared by the four player entries of the packet. The call gets only an id, so the
  // names and levels expected after it are constants; the id and the clock are what vary.
  const std::string card = text8("0012D687") + " 00 00 1B 59 ";
  const std::string now = now_plus(0);
  EXPECT_EQ(one([](发送缓冲& b) { 取生死状记录包(b, 1234567); }),
            V{"B1 E9 02 " + now + " 01 " + text8("1234567") + " " + card + text8("哈哈哈") + " 00 8B " + card +
              text8("哈哈哈1") + " 00 8B " + text8("draw") + " " + now + " " + text8("1V1") + " " + text8("cash") +
              " 35 A4 E9 00 01 " + card + text8("哈哈哈") + " 00 8B 01 " + card + text8("哈哈哈1") + " 00 8B"});
}

// Players on the sample world whose names the table 角色 knows, as a client sends the
// duel requests.
class Duels : public world_test::DialogTest {
 protected:
  // The base may skip the test or fail, in which case nothing below may touch its services.
  // Clearing the duels first keeps a challenge of an earlier test from counting as still
  // unanswered, which would silence a new one by the same player.
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    logic([] { 清空生死状(); });
    at(2026, 12, 16, 10, 0, 0);
  }
  void TearDown() override {
    // Without a database connection there is nothing to undo. Otherwise a challenge has left
    // traces in three places: the duels in memory, the rows of the test's id range, and one cache
    // entry per challenger under its id followed by 生死状. All go before the base takes its services
    // down.
    if (sql_) {
      logic([] { 清空生死状(); });
      sql_->exec("DELETE FROM `角色` WHERE " + id_range_sql());
      for (int i = 0; i < kCount; ++i) 文档缓存().remove(std::to_string(id(i)) + "生死状");
    }
    DialogTest::TearDown();
  }

  // Takes a character id, not a player number, so callers write name(id(1)).
  static std::string name(int id) { return "检" + std::to_string(id); }
  // Character n stored (its row names it) with those members, and online unless told.
  Player stored(int n, const std::string& members, bool online = true) {
    const std::string doc = R"({"ID":)" + std::to_string(id(n)) + R"(,"名字":")" + name(id(n)) + "\"," + members + "}";
    EXPECT_TRUE(sql_->exec("INSERT INTO `角色` (`id`, `sid`, `name`, `角色`) VALUES (" + std::to_string(id(n)) + ", 's', '" +
                           name(id(n)) + "', '" + doc + "')"));
    // An offline character exists only as its row. The returned player has no connection, so
    // callers must not send or read through it.
    if (!online) return Player{};
    Player p = player(n);
    character(id(n), members);
    return p;
  }
  // What the player has been sent so far (replies_to; the name look-ups on the worker
  // pool hold the session, so their replies are in).
  std::vector<字节集> got(const Player& p) { return replies_to(*p.client); }
  // A challenge request for kRecord's time, type and stake; only the name of the challenged
  // varies.
  static std::string challenge(const std::string& target) {
    return "B1 DB " + text8(target) + " 65 53 F1 00 " + text8("3V3") + " " + text8("cash") + " 00 00 13 88";
  }
  // Builds the expected form from the documents as they stand at the time of the call, using the
  // server's own writer; DuelPackets checks that writer against literal bytes. Call it while both
  // players are online if the form is to show their live data.
  std::string form_of(int challenger, int challenged, const char* state) {
    角色文档 a, b;
    logic([&] {
      a = 取角色(id(challenger));
      b = 取角色(id(challenged));
    });
    封包写入类 w;
    写生死状表单(w, a, b, state, 生死状记录{1700000000, "3V3", "cash", 5000, id(challenged)});
    return hex(w.取字节集());
  }
  // Reads the entry directly from the cache server, where key and value are GBK, so comparisons
  // must convert their UTF-8 text first. Empty when no such entry exists.
  std::optional<std::string> cached_record(int challenger) {
    return test_support::raw_cache_get(settings_.cache_port, core::utf8_to_gbk(std::to_string(id(challenger)) + "生死状"));
  }
};

TEST_F(Duels, AChallengeOfAnUnknownOrOfflineNameIsRefusedAndNotStored) {
  Player a = stored(0, R"("头像":6002,"等级":80)");
  stored(1, R"("头像":6004,"等级":70)", false);
  // A name with no row, a name whose character is offline, and an empty name: all get the same
  // tip.
  for (const std::string& target : {std::string("无此人"), name(id(1)), std::string()}) {
    // Challenges of one player less than a second apart are dropped without a reply, so each
    // target needs its own moment to be answered.
    core::clock::advance(2s);
    ASSERT_TRUE(a.client->send_packet_hex(challenge(target)));
    const std::vector<字节集> seen = got(a);
    ASSERT_EQ(seen.size(), 1u) << target;
    EXPECT_EQ(items_test::tip_text(seen[0]), kBadName) << target;
  }
  // A refusal must leave no trace either in the cache or in memory.
  EXPECT_FALSE(cached_record(0).has_value());
  logic([&] { EXPECT_FALSE(取生死状(id(0)).has_value()); });
}

TEST_F(Duels, AChallengeShowsTheFormToBothAndIsWrittenBehind) {
  Player a = stored(0, R"("头像":6002,"等级":80)");
  Player b = stored(1, R"("头像":6004,"等级":70)");
  ASSERT_TRUE(a.client->send_packet_hex(challenge(name(id(1)))));
  const std::vector<字节集> to_a = got(a);
  const std::vector<字节集> to_b = got(b);
  ASSERT_EQ(to_a.size(), 1u);
  ASSERT_EQ(to_b.size(), 1u);
  EXPECT_EQ(body(to_a[0]), form_of(0, 1, "atk_raise"));
  // The challenged player's single frame holds the challenger's view followed by its own, for the
  // reason shown in DuelPackets.
  EXPECT_EQ(body(to_b[0]), form_of(0, 1, "atk_raise") + " " + form_of(0, 1, "def_accept"));
  const std::string expected = R"({"对决时间":1700000000,"对决类型":"3V3","赌注类型":"cash","对决赌注":5000,"应战ID":)" +
                               std::to_string(id(1)) + "}";
  // The cache is written after the form has been sent, so the entry may not be there yet when both
  // replies have arrived; hence the polling.
  EXPECT_TRUE(test_support::eventually([&] { return cached_record(0) == core::utf8_to_gbk(expected); }))
      << cached_record(0).value_or("<absent>");

  // A second challenge within the second reaches nobody; after it, nor does one of the
  // same player while the first waits for its answer. Once answered, a new one replaces
  // the first.
  ASSERT_TRUE(a.client->send_packet_hex(challenge(name(id(1)))));
  EXPECT_TRUE(sent_nothing(*b.client));
  core::clock::advance(1s);
  ASSERT_TRUE(a.client->send_packet_hex(challenge(name(id(1)))));
  EXPECT_TRUE(sent_nothing(*b.client));
  ASSERT_TRUE(b.client->send_packet_hex("B1 E6 " + text8(std::to_string(id(0)))));
  // Takes the answer's packets off both sockets, so that the count at the end sees the new
  // challenge alone.
  got(a);
  got(b);
  core::clock::advance(1s);
  ASSERT_TRUE(a.client->send_packet_hex(challenge(name(id(1)))));
  EXPECT_EQ(got(b).size(), 1u);
}

TEST_F(Duels, OnlyTheChallengedPlayerAnswers) {
  Player a = stored(0, R"("头像":6002,"等级":80)");
  Player b = stored(1, R"("头像":6004,"等级":70)");
  Player c = stored(2, R"("头像":6006,"等级":60)");
  ASSERT_TRUE(a.client->send_packet_hex(challenge(name(id(1)))));
  got(a);
  got(b);
  const std::string from_a = text8(std::to_string(id(0)));
  // A third player, the challenger itself, a challenger without a challenge, no id.
  for (const std::string& request : {"B1 E5 " + from_a, "B1 E6 " + from_a}) {
    ASSERT_TRUE(c.client->send_packet_hex(request));
    ASSERT_TRUE(a.client->send_packet_hex(request));
  }
  // The sender is a valid player, but character 2 has challenged nobody; the next two requests
  // carry an empty id and one that is no number.
  ASSERT_TRUE(b.client->send_packet_hex("B1 E5 " + text8(std::to_string(id(2)))));
  ASSERT_TRUE(b.client->send_packet_hex("B1 E5 " + text8("")));
  ASSERT_TRUE(b.client->send_packet_hex("B1 E5 " + text8("abc")));
  // None of the seven requests may reach anyone, and none may use up the challenge: the real
  // answer below still has to work.
  EXPECT_TRUE(sent_nothing(*a.client));
  EXPECT_TRUE(sent_nothing(*b.client));
  EXPECT_TRUE(sent_nothing(*c.client));

  const std::string status = "B1 DC " + from_a + " 65 53 F1 00 01";
  ASSERT_TRUE(b.client->send_packet_hex("B1 E5 " + from_a));
  std::vector<字节集> to_a = got(a), to_b = got(b);
  ASSERT_EQ(to_a.size(), 2u);
  ASSERT_EQ(to_b.size(), 2u);
  EXPECT_EQ(body(to_a[0]), status);
  EXPECT_EQ(body(to_a[1]), form_of(0, 1, "def_accept"));
  EXPECT_EQ(body(to_b[0]), status);
  // The challenged player gets the answered form twice in one frame, the challenger once.
  EXPECT_EQ(body(to_b[1]), form_of(0, 1, "def_accept") + " " + form_of(0, 1, "def_accept"));

  // Answered once: a later answer to it shows nothing. The refusal of the next one: the
  // same without the status; the challenge stays.
  ASSERT_TRUE(b.client->send_packet_hex("B1 E6 " + from_a));
  EXPECT_TRUE(sent_nothing(*a.client));
  EXPECT_TRUE(sent_nothing(*b.client));
  // Moves past the one-second gap between challenges; the first one has been answered, so it no
  // longer blocks this one.
  core::clock::advance(1s);
  ASSERT_TRUE(a.client->send_packet_hex(challenge(name(id(1)))));
  got(a);
  got(b);
  ASSERT_TRUE(b.client->send_packet_hex("B1 E6 " + from_a));
  to_a = got(a);
  to_b = got(b);
  ASSERT_EQ(to_a.size(), 1u);
  ASSERT_EQ(to_b.size(), 1u);
  EXPECT_EQ(body(to_a[0]), form_of(0, 1, "def_refuse"));
  EXPECT_EQ(body(to_b[0]), form_of(0, 1, "def_refuse") + " " + form_of(0, 1, "def_refuse"));
  // Refusing closes the question but does not delete the record, so it can still be looked up
  // under the challenger's id.
  logic([&] { EXPECT_TRUE(取生死状(id(0)).has_value()); });
}

// Answers repeated at will put the form on the challenger's screen each time: the first
// answer of a challenge is shown, the rest nothing.
TEST_F(Duels, ABurstOfAnswersReachesTheChallengerOnce) {
  Player a = stored(0, R"("头像":6002,"等级":80)");
  Player b = stored(1, R"("头像":6004,"等级":70)");
  ASSERT_TRUE(a.client->send_packet_hex(challenge(name(id(1)))));
  got(a);
  got(b);
  字节集 burst;
  // Even turns accept and odd turns refuse, so the first packet is an acceptance. The expected
  // B1DC belongs to acceptances only, which shows that the first answer won and not a later one.
  for (int i = 0; i < 100; ++i) {
    const 字节集 packet =
        test_support::ProtocolClient::frame(十六进制到字节集((i % 2 ? "B1 E6 " : "B1 E5 ") + text8(std::to_string(id(0)))));
    burst.insert(burst.end(), packet.begin(), packet.end());
  }
  ASSERT_TRUE(b.client->send_raw(burst));
  ASSERT_TRUE(b.client->settle());
  EXPECT_EQ(commands_of(got(a)), "B1DC B1E4");
}

TEST_F(Duels, AnAnswerWhileTheChallengerIsOfflineShowsItsCard) {
  Player a = stored(0, R"("头像":6002,"等级":80)");
  Player b = stored(1, R"("头像":6004,"等级":70)");
  ASSERT_TRUE(a.client->send_packet_hex(challenge(name(id(1)))));
  got(a);
  got(b);
  // Taken before the challenger leaves, while its live document is still there. The stored row has
  // the same name, portrait and level, so the form shown afterwards must be identical.
  const std::string expected = form_of(0, 1, "def_refuse");
  logic([&] { 客户表().客户下线(a.connection); });
  got(b);  // what the map tells of the one leaving
  ASSERT_TRUE(b.client->send_packet_hex("B1 E6 " + text8(std::to_string(id(0)))));
  const std::vector<字节集> to_b = got(b);
  ASSERT_EQ(to_b.size(), 1u);
  EXPECT_EQ(body(to_b[0]), expected + " " + expected);
}

TEST_F(Duels, TheChecksAnswerByTheirName) {
  Player a = stored(0, R"("头像":6002,"等级":80)");
  stored(1, R"("头像":6004,"等级":70)");
  stored(2, R"("头像":6006,"等级":60)", false);
  // Each check reads its own argument: the combat type and the name come first, the stake comes
  // second as text.
  const auto check = [](const std::string& name, const std::string& first, const std::string& second) {
    return "B1 E2 " + text8(name) + " " + text8(first) + " " + text8(second);
  };
  const auto result = [](const char* name, bool ok, const char* message) {
    return "B1 DA " + text8(name) + (ok ? " 01 " : " 00 ") + text8(message);
  };
  // The combat type is matched exactly: 3V3 and 5V5 pass, while 1v1 and 2V2 do not. A name check
  // sends a card even when it fails: the offline character 2 shows its portrait 6006 (17 76) and
  // level 60 (3C), an unknown name shows zeros. The replies are listed in sending order, the
  // verdict first.
  const struct {
    std::string request;
    std::vector<std::string> replies;
  } cases[] = {
      {check("check_combat_info", "3V3", ""), {result("check_combat_info", true, "配置正确")}},
      {check("check_combat_info", "5V5", "x"), {result("check_combat_info", true, "配置正确")}},
      {check("check_combat_info", "1v1", ""), {result("check_combat_info", false, "#R配置不正确")}},
      {check("check_combat_info", "2V2", ""), {result("check_combat_info", false, "#R配置不正确")}},
      {check("check_ld_bet", "", "-25"), {result("check_ld_bet", true, "生死状正确"), "B1 E1 FF FF FF FE"}},
      {check("check_ld_bet", "", "1005"), {result("check_ld_bet", true, "生死状正确"), "B1 E1 00 00 00 64"}},
      {check("check_def_basic", name(id(1)), ""),
       {result("check_def_basic", true, "名字正确"), "B1 DF 00 00 17 74 " + text8(name(id(1))) + " 00 46"}},
      {check("check_def_basic", name(id(2)), ""),
       {result("check_def_basic", false, kBadName), "B1 DF 00 00 17 76 " + text8(name(id(2))) + " 00 3C"}},
      {check("check_def_basic", "无此人", ""), {result("check_def_basic", false, kBadName), "B1 DF 00 00 00 00 00 00 00"}},
      {check("check_other", "3V3", "5"), {}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(a.client->send_packet_hex(c.request));
    std::vector<std::string> seen;
    // An unknown check name is ignored, so silence is what has to be proved here.
    if (c.replies.empty()) {
      EXPECT_TRUE(sent_nothing(*a.client)) << c.request;
      continue;
    }
    for (const 字节集& p : got(a)) seen.push_back(body(p));
    EXPECT_EQ(seen, c.replies) << c.request;
  }
}

// A check of the challenged name looks it up among every stored character on a worker (and
// reads the row of one out of the game): a session ran as many as it sent. Fifty run at
// once now (then ten a second), the checks of the form's other fields with them.
TEST_F(Duels, NameChecksRunFiftyAtOnce) {
  Player a = stored(0, R"("等级":80)");
  // The counter runs on across tests, so only the difference counts.
  const std::uint64_t before = 游戏库连接池().runs(core::GameSql::select_character_id_by_name);
  // Five more than the allowance. The clock is not advanced during the burst, so the allowance
  // gets no time to refill and exactly 50 look-ups run.
  const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集("B1 E2 " + text8("check_def_basic") + " " + text8("无此人") + " " + text8("")), 55);
  ASSERT_TRUE(a.client->send_raw(burst));
  ASSERT_TRUE(a.client->settle());
  EXPECT_EQ(游戏库连接池().runs(core::GameSql::select_character_id_by_name) - before, 50u);
}

TEST_F(Duels, TheTimeChoicesAndTheNpcsOptions) {
  Player a = stored(0, R"("头像":6002,"等级":80)");
  ASSERT_TRUE(a.client->send_packet_hex("B1 DD"));
  const std::string later = be32(取时间戳() + 3700);
  std::vector<字节集> seen = got(a);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(body(seen[0]), "B1 DE 00 00 0E 10 00 02 " + later + " 00 " + later + " 00");

  // Puts the player on map 5000 close to the NPC before its dialog is opened.
  logic([&] {
    坐标记录 target;
    客户表().置坐标(a.connection, 坐标记录{100, 64, 0, 5000}, target, false);
  });
  click(a, 16382);
  seen = ask(a, 16382, "开启生死状");
  ASSERT_EQ(commands_of(seen), "103B 23A9");
  EXPECT_EQ(body(seen[1]), "23 A9 00 61 " + text8("ShengSiSetDlg"));
  click(a, 16382);
  seen = ask(a, 16382, "查看个人信息");
  ASSERT_EQ(commands_of(seen), "103B B1E9 B1EB");
  // The record packet and the card are built by the functions that DuelPackets checks byte by
  // byte. What this test adds is that the option sends both, in this order, for the player who
  // asked.
  发送缓冲 expected;
  logic([&] {
    取生死状记录包(expected, id(0));
    取个人对决卡(expected, 取角色(id(0)));
  });
  EXPECT_EQ(body(seen[1]) + " " + body(seen[2]),
            bodies(expected).at(0) + " " + bodies(expected).at(1));
}

}  // namespace
