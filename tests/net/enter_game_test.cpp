// Entering the game over the real socket: a session logged in with 3002 sends 1060 with a
// character's name, against the test MariaDB and Memcached.
#include "net/enter_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bytes_text.h"
#include "character/document.h"
#include "character/game_data.h"
#include "character/save_cycle.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/executor.h"
#include "core/time_helpers.h"
#include "net/client_table.h"
#include "net/enter_game_packets.h"
#include "net/packet_writer.h"
#include "net/tcp_server.h"
#include "session_fixture.h"
#include "support/concurrency.h"
#include "support/outages.h"
#include "support/protocol_client.h"
#include "support/system_log.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;
using test_support::ProtocolClient;

constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};

std::uint16_t command_of(const 字节集& packet) {
  return packet.size() < 12 ? 0 : static_cast<std::uint16_t>(packet[10] << 8 | packet[11]);
}

std::string commands_of(const std::vector<字节集>& packets) {
  std::string text;
  for (const auto& p : packets) {
    char four[6];
    std::snprintf(four, sizeof four, "%04X ", command_of(p));
    text += four;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::optional<字节集> first_with(const std::vector<字节集>& packets, std::uint16_t command) {
  for (const auto& p : packets) {
    if (command_of(p) == command) return p;
  }
  return std::nullopt;
}

字节集 request_1060(const std::string& character_name) {
  封包写入类 w;
  w.写短整数(0x1060, true);
  w.写文本(character_name);
  return w.取字节集();
}

// A connected client and the connection id the server gave it.
struct Player {
  std::unique_ptr<ProtocolClient> client;
  net::ConnectionId id = 0;
};

class EnterGame : public net_test::SessionTest {
 protected:
  static constexpr int kCount = 16;

  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    first_ = -1'400'000'000 + static_cast<int>(getpid() % 100000) * kCount;
    clear();
    core::clock::fix(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
    now_ = 取时间戳();
    character_test::set_table("新人上线道具称谓", R"({"新人上线物品称谓":{"称谓":"初出茅庐"},
        "新人上线等级道行":{"默认等级":5,"默认道行":120}})");
    ready_ = true;
  }

  void TearDown() override {
    if (ready_) {
      for (auto& p : players_) p.client->close();
      // The logouts save and drop the characters; wait for them before removing the rows.
      EXPECT_TRUE(test_support::eventually([] {
        std::int32_t members = -1;
        core::run_on_logic([&] { members = 客户表().取_成员(); });
        return members == 0;
      }));
      EXPECT_TRUE(等待存档完成(10s));
      character_test::set_table("新人上线道具称谓", "{}");
      clear();
    }
    SessionTest::TearDown();
  }

  void clear() {
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : kSuffixes) 文档缓存().remove(std::to_string(id(i)) + suffix);
    }
    const std::string range = "id BETWEEN " + std::to_string(first_) + " AND " + std::to_string(first_ + kCount - 1);
    game_sql_->exec("DELETE FROM `角色` WHERE " + range);
    game_sql_->exec("DELETE FROM `数据` WHERE " + range);
  }

  static void logic(const std::function<void()>& task) { ASSERT_TRUE(core::run_on_logic(task)); }

  int id(int n) const { return first_ + n; }
  std::string name(int n) const { return "进" + std::to_string(id(n)); }
  static int sid(int account) { return 900000 + account; }

  // A character of an account with a minimal document; extra sets the rest.
  void character(int n, int account, const std::function<void(角色文档&)>& extra = {}) {
    角色文档 d;
    d.set_int("ID", id(n));
    d.set_text("名字", name(n));
    d.set_int("等级", 10);
    d.set_int("新手", 1);
    d.set_int("头像", 6001);
    d.set_int("map", 1000);
    d.set_int("x", 10);
    d.set_int("y", 20);
    d.set_int("z", 3);
    d.set_int("统计登录时间", now_ - 60);
    // Renewed today already, so the daily reset leaves the fixture's counters alone.
    const std::chrono::year_month_day today{
        std::chrono::floor<std::chrono::days>(core::local_datetime_of(core::clock::now()))};
    d.set_int("刷新时间", static_cast<int>(today.year()) * 10000 + static_cast<int>(unsigned(today.month())) * 100 +
                              static_cast<int>(unsigned(today.day())));
    if (extra) extra(d);
    ASSERT_TRUE(game_sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(id(n)) + ", '" +
                                name(n) + "', '" + std::to_string(sid(account)) + "')"))
        << game_sql_->error();
    ASSERT_TRUE(游戏库连接池().run(core::GameSql::update_character_document, {d.dump(), id(n)}).ok);
  }

  Player& connect() {
    players_.push_back(Player{std::make_unique<ProtocolClient>(server_.port()), 0});
    Player& p = players_.back();
    EXPECT_TRUE(test_support::eventually([&] {
      for (net::ConnectionId c : net::tcp_server().connection_ids()) {
        if (known_.insert(c).second) p.id = c;
      }
      return p.id != 0;
    }));
    return p;
  }

  // A connection logged in for the account with the login (3002), its role list read.
  Player& login_player(int account) {
    Player& p = connect();
    login_ok(*p.client, sid(account), "acc" + std::to_string(sid(account)));
    return p;
  }

  // Sends 1060 with the name and collects what arrives until the line is quiet.
  static std::vector<字节集> enter(Player& p, const std::string& character_name) {
    EXPECT_TRUE(p.client->send_packet(request_1060(character_name)));
    return quiet(p);
  }
  static std::vector<字节集> quiet(Player& p, std::chrono::milliseconds gap = 400ms) {
    std::vector<字节集> packets;
    while (auto packet = p.client->read_packet(gap)) packets.push_back(*packet);
    return packets;
  }

  std::int32_t bound(net::ConnectionId c) {
    std::int32_t character_id = 0;
    logic([&] { character_id = 客户表().取ID(c); });
    return character_id;
  }
  net::ConnectionId playing(int n) {
    net::ConnectionId c = 0;
    logic([&, n] { c = 客户表().ID取客户(id(n)); });
    return c;
  }
  角色文档 cached(int n) { return 角色文档::from_text(文档缓存().get_text(std::to_string(id(n)) + "角色")); }

  // Closes the player's connection and waits until its logout has been saved.
  void leave(Player& p, int n) {
    p.client->close();
    EXPECT_TRUE(test_support::eventually([&] { return playing(n) == 0; }));
    EXPECT_TRUE(等待存档完成(10s));
  }
  // A column of the character's rows as the database holds it: UTF-8 through the test's
  // connection, or its bytes in hex.
  std::string row_text(int n, const std::string& sql_column, const std::string& table = "角色") {
    auto rows = game_sql_->query("SELECT " + sql_column + " FROM `" + table + "` WHERE id = " + std::to_string(id(n)));
    return rows.empty() ? "<no row>" : rows[0][0];
  }

  bool ready_ = false;
  std::deque<Player> players_;  // references stay valid as players join
  std::set<net::ConnectionId> known_;
  int first_ = 0;
  std::int32_t now_ = 0;
};

// Everything up to the mail goes out in this order; gang members get the panel once more
// after A031. Subsystems not built yet add their packets in between.
TEST_F(EnterGame, OwnCharacterGetsThePacketsInOrder) {
  const struct {
    const char* what;
    int gang;
    int underworld;
    const char* commands;
  } cases[] = {
      {"plain", 0, 0,
       "1FC3 D111 FFF7 FFE7 23A9 "
       "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 "
       "8039 FFE7 FFF7 FFF7 "
       "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 10E1 C007 23A9 D009 811F F301 FFE7 23A9 A03F D0A9 8057 "
       "FFF9 F0E7 A031"},
      {"gang member, underworld done", 7, 1,
       "1FC3 D111 FFF7 FFE7 23A9 "
       "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 "
       "8039 FFE7 FFF7 FFF7 "
       "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 10E1 C007 23A9 D009 811F F301 FFE7 23A9 A03F D0A9 8057 B2E5 "
       "FFF9 F0E7 A031 FFF7"},
  };
  int n = 0;
  for (const auto& c : cases) {
    character(n, 1, [&](角色文档& d) {
      d.set_int("帮派ID", c.gang);
      d.set_int("地府历练完成", c.underworld);
    });
    Player& p = login_player(1);
    const auto packets = enter(p, name(n));
    EXPECT_EQ(commands_of(packets), c.commands) << c.what;
    ASSERT_GE(packets.size(), 5u);
    EXPECT_EQ(hex(packets[0]), 进入游戏包::服务器校验);
    EXPECT_EQ(hex(packets[1]), 进入游戏包::D111);
    EXPECT_EQ(hex(packets[4]), 进入游戏包::窗口39);
    EXPECT_EQ(bound(p.id), id(n)) << c.what;
    EXPECT_EQ(playing(n), p.id) << c.what;
    ++n;
  }
}

TEST_F(EnterGame, PositionComesFromTheSavedMapExceptWhereNobodyMayEnter) {
  const struct {
    int map;
    坐标记录 expected;
  } cases[] = {
      {1000, {10, 20, 3, 1000}}, {0, {96, 64, 5, 5000}},     {37000, {95, 64, 6, 5000}},
      {38004, {95, 64, 6, 5000}}, {29002, {95, 64, 6, 5000}}, {40000, {95, 64, 6, 5000}},
  };
  int n = 0;
  for (const auto& c : cases) {
    character(n, 1, [&](角色文档& d) { d.set_int("map", c.map); });
    Player& p = login_player(1);
    enter(p, name(n));
    坐标记录 where;
    logic([&] { where = 客户表().取坐标(p.id); });
    EXPECT_EQ(where, c.expected) << "map " << c.map;
    ++n;
  }
}

TEST_F(EnterGame, FirstEntryGivesTheNewcomerTitleLevelAndDaoOnce) {
  character(0, 1, [](角色文档& d) {
    d.remove("新手");
    d.remove("刷新时间");
    d.set_int("等级", 1);
    d.set_text("称谓", "旧");
  });
  Player& p = login_player(1);
  enter(p, name(0));
  角色文档 d = cached(0);
  EXPECT_EQ(d.integer("新手"), 1);
  EXPECT_EQ(d.text("称谓"), "初出茅庐");
  EXPECT_EQ(d.integer("等级"), 5);
  EXPECT_EQ(d.integer("道行"), 120);
  EXPECT_TRUE(d.has("//所有称谓.无显示"));
  EXPECT_EQ(d.integer("统计登录时间"), now_);
  // The daily counters were renewed on the way in.
  EXPECT_EQ(d.integer("竞技场剩余次数"), 5);

  // The same character entered again keeps what it has since become.
  d.set_int("等级", 7);
  d.set_text("称谓", "后来");
  ASSERT_TRUE(文档缓存().set(std::to_string(id(0)) + "角色", d.dump()));
  core::clock::advance(30s);
  enter(p, name(0));
  d = cached(0);
  EXPECT_EQ(d.integer("等级"), 7);
  EXPECT_EQ(d.text("称谓"), "后来");
  EXPECT_EQ(d.integer("统计登录时间"), now_ + 30);
}

TEST_F(EnterGame, NewcomerTableWithoutALevelLeavesTheLevel) {
  character_test::set_table("新人上线道具称谓", R"({"新人上线物品称谓":{"称谓":"初出茅庐"}})");
  character(0, 1, [](角色文档& d) {
    d.remove("新手");
    d.set_int("等级", 1);
  });
  Player& p = login_player(1);
  enter(p, name(0));
  // Level 0 would read as an unreadable document at every later entry.
  EXPECT_EQ(cached(0).integer("等级"), 1);
}

TEST_F(EnterGame, OfflineRewardOpensAfterTenMinutesAway) {
  const struct {
    int away;
    int claimed;
    bool opens;
  } cases[] = {{600, 0, true}, {599, 0, false}, {86400, 0, true}, {600, 1, false}};
  int n = 0;
  for (const auto& c : cases) {
    character(n, 1, [&](角色文档& d) {
      d.set_int("统计登录时间", now_ - c.away);
      d.set_int("离线领取", c.claimed);
      d.set_int("下线时间", 42);
      d.set_int("离线开关", 1);
    });
    Player& p = login_player(1);
    enter(p, name(n));
    const 角色文档 d = cached(n);
    EXPECT_EQ(d.integer("离线领取"), c.opens ? 1 : c.claimed) << c.away;
    EXPECT_EQ(d.integer("下线时间"), c.opens ? c.away : 42) << c.away;
    EXPECT_EQ(d.integer("离线开关"), c.opens ? 0 : 1) << c.away;
    EXPECT_EQ(d.integer("统计登录时间"), now_);
    ++n;
  }
}

TEST_F(EnterGame, AnotherAccountsCharacterIsRefusedAndNothingLoaded) {
  character(0, 2);
  Player& p = login_player(1);
  ASSERT_TRUE(p.client->send_packet(request_1060(name(0))));
  EXPECT_TRUE(p.client->closed_within(3s));
  EXPECT_EQ(playing(0), 0);
  EXPECT_FALSE(文档缓存().exists(std::to_string(id(0)) + "角色"));
}

TEST_F(EnterGame, UnknownNameAndNoSessionDisconnect) {
  character(0, 1);
  Player& stranger = login_player(1);
  ASSERT_TRUE(stranger.client->send_packet(request_1060("无此人" + std::to_string(getpid()))));
  EXPECT_TRUE(stranger.client->closed_within(3s));

  // Without a session the gate drops 1060 before the handler; called directly, the
  // handler closes the connection itself.
  Player& anonymous = connect();
  logic([&] {
    封包写入类 name_only;
    name_only.写文本(name(0));
    封包读取类 r(name_only.取字节集());
    角色_进入游戏(anonymous.id, r);
  });
  EXPECT_TRUE(anonymous.client->closed_within(3s));
  EXPECT_EQ(playing(0), 0);
}

TEST_F(EnterGame, RefusedCharacterStaysUnboundUnloadedAndUnannounced) {
  const struct {
    const char* what;
    std::function<void(角色文档&)> set;
    const char* notice;
  } cases[] = {
      {"locked", [](角色文档& d) { d.set_int("封闭角色", 1); }, "#n角色已被GM封闭! "},
      {"unreadable", [](角色文档& d) { d.set_int("等级", 0); }, "数据库繁忙 "},
  };
  // In the game on the same map, so it would see both the welcome and the arrival.
  character(kCount - 1, 2);
  Player& watcher = login_player(2);
  enter(watcher, name(kCount - 1));
  int n = 0;
  for (const auto& c : cases) {
    character(n, 1, [&](角色文档& d) {
      c.set(d);
      d.set_int("累计", 999999);
    });
    core::replace_main_config(core::JsonTable::from_text(
        R"({"xs":{"土豪上线播报":"真","土豪上线播报起步金额":1,"横幅播报":"真"}})"));
    Player& p = login_player(1);
    const auto packets = enter(p, name(n));
    ASSERT_EQ(packets.size(), 1u) << c.what;
    EXPECT_EQ(notice_text(packets[0]), c.notice);
    EXPECT_FALSE(p.client->closed_within(100ms)) << c.what;
    EXPECT_EQ(bound(p.id), 0) << c.what;
    EXPECT_EQ(playing(n), 0) << c.what;
    EXPECT_FALSE(文档缓存().exists(std::to_string(id(n)) + "角色")) << c.what;
    EXPECT_TRUE(watcher.client->no_reply_within(100ms)) << c.what;
    ++n;
  }
}

TEST_F(EnterGame, OthersOnTheMapSeeTheArrival) {
  character(0, 2);
  character(1, 1);
  Player& watcher = login_player(2);
  enter(watcher, name(0));
  Player& p = login_player(1);
  enter(p, name(1));
  const auto seen = quiet(watcher, 200ms);
  EXPECT_EQ(commands_of(seen), "FFF9 F0E7");
  ASSERT_FALSE(seen.empty());
  封包读取类 r(seen[0]);
  r.跳过(12);
  EXPECT_EQ(r.读整数(), id(1));
}

TEST_F(EnterGame, ASessionInTheGameCannotEnterASecondCharacter) {
  character(0, 1);
  character(1, 1);
  Player& p = login_player(1);
  enter(p, name(0));
  ASSERT_EQ(bound(p.id), id(0));
  EXPECT_TRUE(enter(p, name(1)).empty());
  EXPECT_EQ(bound(p.id), id(0));
  EXPECT_EQ(playing(0), p.id);
  EXPECT_EQ(playing(1), 0);
}

TEST_F(EnterGame, MembershipPacketFollowsTheExpiry) {
  const std::int32_t later = now_ + 3600;
  character(0, 1, [&](角色文档& d) {
    d.set_int("会员", later);
    d.set_int("会员类型", 2);
    d.set_int("会员福利", 1);
  });
  character(1, 1, [&](角色文档& d) {
    d.set_int("会员", now_ - 1);
    d.set_int("会员类型", 2);
    d.set_int("会员福利", 1);
  });
  Player& member = login_player(1);
  auto d009 = first_with(enter(member, name(0)), 0xD009);
  ASSERT_TRUE(d009.has_value());
  const auto t = static_cast<std::uint32_t>(later);
  const std::uint8_t expiry[] = {static_cast<std::uint8_t>(t >> 24), static_cast<std::uint8_t>(t >> 16),
                                 static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)};
  EXPECT_EQ(hex(std::span(*d009).subspan(10)), "D0 09 02 " + hex(expiry) + " 00 00 00 00 01 00");

  Player& lapsed = login_player(1);
  d009 = first_with(enter(lapsed, name(1)), 0xD009);
  ASSERT_TRUE(d009.has_value());
  EXPECT_EQ(hex(*d009), 进入游戏包::非会员);
}

TEST_F(EnterGame, RichPlayerIsWelcomedByEveryoneFromTheThreshold) {
  const struct {
    int total;
    bool welcomed;
  } cases[] = {{5000, true}, {4999, false}};
  core::replace_main_config(core::JsonTable::from_text(
      R"({"xs":{"土豪上线播报":"真","土豪上线播报起步金额":5000,"横幅播报":"真","撒花播报":"真","音乐播报":"真"}})"));
  Player& watcher = connect();
  int n = 0;
  for (const auto& c : cases) {
    character(n, 1, [&](角色文档& d) { d.set_int("累计", c.total); });
    Player& p = login_player(1);
    const auto packets = enter(p, name(n));
    const auto seen = quiet(watcher, 200ms);
    if (c.welcomed) {
      发送缓冲 banner;
      横幅包(土豪上线文本(c.total, name(n)), 8, banner);
      ASSERT_EQ(seen.size(), 3u);
      EXPECT_EQ(hex(seen[0]), hex(banner.取内容()));
      EXPECT_EQ(hex(seen[1]), 进入游戏包::玫瑰花撒花);
      EXPECT_EQ(hex(seen[2]), "4D 5A 00 00 00 00 00 00 00 04 B0 6F 01 01");
      EXPECT_TRUE(first_with(packets, 0xB075).has_value());
    } else {
      EXPECT_TRUE(seen.empty());
      EXPECT_FALSE(first_with(packets, 0xB075).has_value());
    }
    ++n;
  }
}

TEST_F(EnterGame, StartTimeAnswersA031EvenBeforeLogin) {
  Player& p = connect();
  ASSERT_TRUE(p.client->send_packet_hex("A0 30"));
  auto packet = p.client->read_packet();
  ASSERT_TRUE(packet.has_value());
  const auto t = static_cast<std::uint32_t>(now_);
  const std::uint8_t time_bytes[] = {static_cast<std::uint8_t>(t >> 24), static_cast<std::uint8_t>(t >> 16),
                                     static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)};
  EXPECT_EQ(hex(*packet), "4D 5A 00 00 00 00 00 00 00 08 A0 31 " + hex(time_bytes) + " 08 08");
}

// A store column that holds text but no JSON object (cut, or misread) refuses the entry
// with a notice and stays as it is: loaded as the empty store, it would be saved as "{}".
TEST_F(EnterGame, UnreadableStoreColumnRefusesTheEntryAndIsLeftAlone) {
  character(0, 1);
  const std::string cut = R"({"1":{"ID":1,"名字":"小)";
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `宠物json`) VALUES (" + std::to_string(id(0)) + ", '" + cut + "')"));
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(notice_text(packets[0]), "数据读取失败，请重新连接 ");
  EXPECT_TRUE(p.client->closed_within(3s));
  EXPECT_EQ(playing(0), 0);
  for (const char* suffix : kSuffixes) EXPECT_FALSE(文档缓存().exists(std::to_string(id(0)) + suffix)) << suffix;
  EXPECT_EQ(row_text(0, "`宠物json`", "数据"), cut);
  EXPECT_EQ(test_support::system_log_count("数据读取失败:" + std::to_string(id(0)) + " 宠物"), 1u);
}

// Texts that MariaDB's gbk cannot take or that GBK maps to nothing: a title with the euro
// sign from a client, a pet named with a user-defined pair whose second byte is a
// backslash. The character still saves: the euro sign and the pair come back as "?",
// and nothing else of the documents is lost.
TEST_F(EnterGame, TextsGbkCannotCarrySaveAsQuestionMarksAndLoseNothing) {
  character(0, 1);
  // {"1":{"ID":1,"名字":"小龙" A1 5C "}} in GBK, put in as bytes.
  const std::string pets = core::utf8_to_gbk(R"({"1":{"ID":1,"名字":"小龙)") + "\xA1\x5C" + R"("}})";
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `宠物json`) VALUES (" + std::to_string(id(0)) +
                              ", CAST(UNHEX('" + test_support::hex_of(pets) + "') AS CHAR CHARACTER SET gbk))"))
      << game_sql_->error();
  Player& p = login_player(1);
  enter(p, name(0));
  ASSERT_EQ(playing(0), p.id);
  EXPECT_EQ(文档缓存().get_text(std::to_string(id(0)) + "宠物"), R"({"1":{"ID":1,"名字":"小龙?"}})");
  角色文档 played = cached(0);
  played.set_text("称谓", "欧元€");
  played.set_int("等级", 12);
  ASSERT_TRUE(文档缓存().set(std::to_string(id(0)) + "角色", played.dump()));
  leave(p, 0);

  角色文档 row = 角色文档::from_text(row_text(0, "`角色`"));
  EXPECT_EQ(row.integer("等级"), 12);
  EXPECT_EQ(row.text("称谓"), "欧元?");
  EXPECT_EQ(row_text(0, "HEX(`宠物json`)", "数据"), test_support::hex_of(core::utf8_to_gbk(R"({"1":{"ID":1,"名字":"小龙?"}})")));
  EXPECT_EQ(test_support::system_log_count("存档失败:" + std::to_string(id(0))), 0u);
}

// The cache stops while a player is in the game: what needs it fails with a line in the
// log, and nothing older than the cached documents reaches the 角色 row (the save writes
// nothing it could not read; a handler that reads the character gets nothing to write
// back). The cache comes back empty: the player who reconnects plays on the last save.
TEST_F(EnterGame, CacheStoppedWhilePlayersAreInTheGame) {
  test_support::PrivateMemcached cache;
  ASSERT_TRUE(cache.start());
  ASSERT_TRUE(文档缓存().open("127.0.0.1", cache.port()));
  character(0, 1);
  Player& p = login_player(1);
  enter(p, name(0));
  ASSERT_EQ(playing(0), p.id);
  角色文档 played = cached(0);
  played.set_int("等级", 11);
  ASSERT_TRUE(文档缓存().set(std::to_string(id(0)) + "角色", played.dump()));
  const std::string saved = row_text(0, "`角色`");

  cache.stop();
  const std::size_t failures = test_support::system_log_count("缓存读取失败:");
  logic([] { _定时存档_周期事件(); });
  ASSERT_TRUE(等待存档完成(10s));
  logic([&] {
    // A handler: read, change, write back.
    角色文档 d = 取角色(id(0));
    EXPECT_EQ(d.integer("等级"), 0);
    d.set_int("好心值", 5);
    置角色(d);
  });
  EXPECT_EQ(row_text(0, "`角色`"), saved);
  EXPECT_GT(test_support::system_log_count("缓存读取失败:"), failures);
  EXPECT_GE(test_support::system_log_count("存档失败:" + std::to_string(id(0)) + " 缓存读取失败"), 1u);
  EXPECT_EQ(playing(0), p.id);  // not thrown out by the save
  leave(p, 0);
  EXPECT_EQ(row_text(0, "`角色`"), saved);

  ASSERT_TRUE(cache.start());
  logic([] { _定时存档_周期事件(); });
  ASSERT_TRUE(等待存档完成(10s));
  std::vector<std::int32_t> unsaved;
  logic([&] { unsaved = 未存档角色(); });
  EXPECT_TRUE(unsaved.empty());
  Player& again = login_player(1);
  enter(again, name(0));
  ASSERT_EQ(playing(0), again.id);
  EXPECT_EQ(cached(0).integer("等级"), 10);
  leave(again, 0);
  ASSERT_TRUE(文档缓存().open("127.0.0.1", services_->cache_port));
}

}  // namespace
