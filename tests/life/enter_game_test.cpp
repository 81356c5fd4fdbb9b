// Entering the game over the real socket: a session logged in with 3002 sends 1060 with a
// character's name, against the test MariaDB and Memcached.
#include "life/enter_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/bytes_text.h"
#include "character/document.h"
#include "character/game_data.h"
#include "character/save_cycle.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/text.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "session/client_table.h"
#include "net/enter_game_packets.h"
#include "net/network_events.h"
#include "net/packet_writer.h"
#include "net/tcp_server.h"
#include "net/session_fixture.h"
#include "social/mail/mailbox2.h"
#include "support/concurrency.h"
#include "support/outages.h"
#include "support/protocol_client.h"
#include "support/sample_data.h"
#include "support/system_log.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using net_test::commands_of;
using net_test::hex;
using test_support::ProtocolClient;

constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};

std::optional<字节集> first_with(const std::vector<字节集>& packets, std::uint16_t command) {
  for (const auto& p : packets) {
    if (net_test::command_code(p) == command) return p;
  }
  return std::nullopt;
}

// The text of a 50 01 timed tip.
std::string timed_tip_text(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(10);
  if (r.读短整数() != 0x5001) return "<not a timed tip>";
  return r.读文本_短长度(static_cast<std::int16_t>(r.读短整数()));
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

// Each test runs with the documents of the characters in the game held in memory (the
// default) and without ("//gs.文档常驻" 0: every read goes to the cache).
class EnterGame : public net_test::SessionTest, public testing::WithParamInterface<bool> {
 protected:
  static constexpr int kCount = 16;

  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    文档缓存().set_holding(GetParam());
    first_ = -1'400'000'000 + static_cast<int>(getpid() % 100000) * kCount;
    clear();
    core::clock::fix(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
    now_ = 取时间戳();
    character_test::set_table("新人上线道具称谓", R"({"新人上线物品称谓":{"称谓":"初出茅庐"},
        "新人上线等级道行":{"默认等级":5,"默认道行":120}})");
    // The entry reads the database on the worker pool, as in the server.
    ASSERT_TRUE(core::线程池().创建());
    ready_ = true;
  }

  void TearDown() override {
    if (ready_) {
      for (auto& p : players_) p.client->close();
      // The logouts save and drop the characters; wait for them before removing the rows.
      wait_for_logouts();
      core::线程池().停止();
      character_test::set_table("新人上线道具称谓", "{}");
      test_support::unload_table("道具配置");
      test_support::unload_table("叠加配置");
      clear();
    }
    文档缓存().set_holding(true);
    SessionTest::TearDown();
  }

  void clear() { remove_characters(first_, kCount); }

  static void logic(const std::function<void()>& task) { ASSERT_TRUE(core::run_on_logic(task)); }

  int id(int n) const { return first_ + n; }
  std::string name(int n) const { return "进" + std::to_string(id(n)); }
  static int sid(int account) { return 900000 + account; }

  // A character of an account with a minimal document; extra sets the rest.
  void character(int n, int account, const std::function<void(角色文档&)>& extra = {}) {
    store_character(id(n), name(n), sid(account), now_, extra);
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

  // Sends 1060 with the name and collects what the entry sent.
  std::vector<字节集> enter(Player& p, const std::string& character_name) {
    EXPECT_TRUE(p.client->send_packet(request_1060(character_name)));
    return received(p);
  }
  // Runs the entry again for the session's own character, as the sex change does: by
  // calling the handler, not through the dispatch.
  std::vector<字节集> reenter(Player& p, const std::string& character_name) {
    logic([&] {
      封包写入类 name_only;
      name_only.写文本(character_name);
      封包读取类 r(name_only.取字节集());
      角色_进入游戏(p.id, r);
    });
    return received(p);
  }
  // What the client has been sent up to now, in the game or not (settle_any_stage).
  std::vector<字节集> received(Player& p) {
    EXPECT_TRUE(p.client->settle_any_stage([&] { return bound(p.id) != 0; })) << "the marker's answer never came";
    return p.client->arrived();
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
    EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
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

INSTANTIATE_TEST_SUITE_P(Documents, EnterGame, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Held" : "FromCache"; });

// Everything up to the mail goes out in this order; gang members get their gang's icon
// (once as one on the map, once as themselves) and the panel once more after A031. Subsystems not built yet add their packets in between.
TEST_P(EnterGame, OwnCharacterGetsThePacketsInOrder) {
  const struct {
    const char* what;
    int gang;
    int underworld;
    const char* commands;
  } cases[] = {
      {"plain", 0, 0,
       "1FC3 D111 FFF7 FFE7 23A9 B065 FFE1 FFF9 F0E7 FFF9 F0E7 FFF5 9019 F0ED B015 "
       "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 "
       "8039 F095 F095 F095 FFE7 FFF7 B089 F067 FFF7 "
       "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 FFF7 10E1 C007 23A9 D009 811F 5000 F301 FFE7 23A9 A03F D0A9 8057 "
       "FFF9 F0E7 A031"},
      {"gang member, underworld done", 7, 1,
       "1FC3 D111 FFF7 FFE7 23A9 B065 FFE1 FFF9 F0E7 FFF9 F0E7 5039 FFF5 9019 F0ED B015 "
       "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 "
       "8039 F095 F095 F095 FFE7 FFF7 B089 F067 FFF7 "
       "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 FFF7 10E1 C007 23A9 D009 811F 5000 F301 FFE7 23A9 A03F D0A9 8057 B2E5 "
       "FFF9 F0E7 5039 5039 A031 FFF7"},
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

// The gang fields every character gets, and the icon a member's gang row holds (a member
// that joined has none in its document).
TEST_P(EnterGame, TheGangFieldsAndTheIconOfTheGangsRow) {
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `帮派` SET `name` = '进入测试帮', `帮派图标` = 'bp7.png'"));
  const int gang = std::stoi(game_sql_->query("SELECT id FROM `帮派` WHERE `name` = '进入测试帮'")[0][0]);
  char wire[9];
  std::snprintf(wire, sizeof wire, "%08X", 20000000 + gang);
  const struct {
    const char* what;
    int gang;
    std::string wire_id;
    const char* post;
  } cases[] = {
      {"in no gang", 0, "00000000", ""},
      {"a member", gang, wire, "帮众"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(n, 1, [&](角色文档& d) {
      d.set_int("帮派ID", c.gang);
      d.set_text("帮派名称", c.gang != 0 ? "进入测试帮" : "");
      d.set_text("帮派职位", c.post);
    });
    Player& p = login_player(1);
    const auto packets = enter(p, name(n));
    封包写入类 fields;
    fields.写十六进制("FF F7");
    fields.写整数(id(n), true);
    fields.写十六进制("00 04 00 21 04");
    fields.写文本(c.gang != 0 ? "进入测试帮" : "");
    fields.写十六进制("03 AB 04");
    fields.写文本(c.wire_id);
    fields.写十六进制("00 61 04");
    fields.写文本(c.post);
    fields.写十六进制("00 22 03 00 00 01 E9");
    const std::string expected = hex(fields.取封包());
    EXPECT_EQ(std::count_if(packets.begin(), packets.end(), [&](const 字节集& q) { return hex(q) == expected; }), 1);
    std::vector<std::string> icons;
    for (const 字节集& q : packets) {
      if (net_test::command_code(q) == 0x5039) icons.push_back(hex(std::span(q).subspan(16)));
    }
    if (c.gang == 0) {
      EXPECT_TRUE(icons.empty());
    } else {
      // The map entry's, from the document (none), then the gang's own, twice.
      EXPECT_EQ(icons, (std::vector<std::string>{"00", "07 62 70 37 2E 70 6E 67", "07 62 70 37 2E 70 6E 67"}));
    }
    ++n;
  }
  game_sql_->exec("DELETE FROM `帮派` WHERE id = " + std::to_string(gang));
}

// The skill lists go out at once, after the bag and ahead of the packets gathered for the
// school and service windows: the character's own, then the fighting pet's (empty without one).
TEST_P(EnterGame, ACharacterWithSkillsGetsItsTwoSkillLists) {
  character(0, 1);
  ASSERT_TRUE(文档缓存().set(std::to_string(id(0)) + "技能",
                             R"({"15":{"ID":15,"类型":1,"等级":3,"耗蓝":108,"目标":2,"材料":"pot"}})"));
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  EXPECT_EQ(commands_of(packets),
            "1FC3 D111 FFF7 FFE7 23A9 B065 FFE1 FFF9 F0E7 FFF9 F0E7 FFF5 9019 7FEB 7FEB F0ED B015 "
            "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 "
            "8039 F095 F095 F095 FFE7 FFF7 B089 F067 FFF7 "
            "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 FFF7 10E1 C007 23A9 D009 811F 5000 F301 FFE7 23A9 A03F D0A9 8057 "
            "FFF9 F0E7 A031");
  ASSERT_GE(packets.size(), 15u);
  // Both under the character: its own with one skill, the pet's with none.
  封包写入类 owner;
  owner.写整数(id(0), true);
  const std::string own = hex(owner.取字节集());
  EXPECT_EQ(hex(std::span(packets[13]).subspan(12, 6)), own + " 00 01");
  EXPECT_EQ(hex(std::span(packets[14]).subspan(12)), own + " 00 00");
}

TEST_P(EnterGame, PositionComesFromTheSavedMapExceptWhereNobodyMayEnter) {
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

TEST_P(EnterGame, FirstEntryGivesTheNewcomerTitleLevelAndDaoOnce) {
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
  // The daily counters were renewed on the way in, and the day's soul-leading board drawn.
  EXPECT_EQ(d.integer("竞技场剩余次数"), 5);
  EXPECT_TRUE(d.is_object("今日引魂"));
  EXPECT_EQ(d.integer("引魂蟠次数"), 30);

  // The same character entered again keeps what it has since become.
  d.set_int("等级", 7);
  d.set_text("称谓", "后来");
  ASSERT_TRUE(文档缓存().set(std::to_string(id(0)) + "角色", d.dump()));
  core::clock::advance(30s);
  reenter(p, name(0));
  d = cached(0);
  EXPECT_EQ(d.integer("等级"), 7);
  EXPECT_EQ(d.text("称谓"), "后来");
  EXPECT_EQ(d.integer("统计登录时间"), now_ + 30);
}

TEST_P(EnterGame, FirstEntryGivesTheNewcomerItemsBeforeTheServerCheck) {
  ASSERT_TRUE(test_support::load_sample_table("新人上线道具称谓"));
  ASSERT_TRUE(test_support::load_sample_table("道具配置"));
  ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
  character(0, 1, [](角色文档& d) { d.remove("新手"); });
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  const struct {
    const char* name;
    const char* unit;
  } items[] = {{"回春散", "包"}, {"青锋剑", "把"}, {"布衣", "件"}, {"镇岳印", "件"}};
  // The main quest's first step comes first, then the items.
  ASSERT_GE(packets.size(), 14u);
  EXPECT_EQ(commands_of(std::vector(packets.begin(), packets.begin() + 14)),
            "F071 FFF5 A004 5001 FFF5 A004 5001 FFF5 A004 5001 FFF5 A004 5001 1FC3");
  const 配置表 bag = 配置表::from_text(文档缓存().get_text(std::to_string(id(0)) + "背包"));
  EXPECT_EQ(bag.member_names(), (std::vector<std::string>{"41", "42", "43", "44"}));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(items[i].name);
    const 配置表 item = bag.object(std::to_string(41 + i));
    EXPECT_EQ(item.text("//0.1"), items[i].name);
    EXPECT_EQ(item.integer("//0.207"), 500);
    EXPECT_EQ(item.integer("//0.84"), item.integer("//0.306"));
    EXPECT_TRUE(item.has("//0.270"));
    EXPECT_EQ(item.integer("//0.270"), 0);
    EXPECT_EQ(item.integer("//0.203"), 1);
    EXPECT_FALSE(item.has("//0.单位"));
    const 字节集& slot = packets[3 * i + 1];
    EXPECT_EQ(slot[14], 41 + i);
    const 字节集& effect = packets[3 * i + 2];
    封包读取类 r(effect);
    r.跳过(14);
    EXPECT_EQ(r.读文本(), items[i].name);
    EXPECT_EQ(r.读文本(), "12366");
    EXPECT_EQ(r.读短整数(), 41 + i);
    EXPECT_EQ(timed_tip_text(packets[3 * i + 3]), std::string("你获得了#R1#n") + items[i].unit + "#R" + items[i].name);
  }
  // The bag list of the entry holds them too.
  const auto list = std::find_if(packets.begin() + 14, packets.end(),
                                 [](const 字节集& packet) { return command_of(packet) == "FF F5"; });
  ASSERT_NE(list, packets.end());
  EXPECT_EQ((*list)[12] << 8 | (*list)[13], 4);

  // The next visit gives nothing more: logged out (saved, dropped from the cache) and in
  // again.
  p.client->close();
  ASSERT_TRUE(test_support::eventually([&] { return playing(0) == 0; }));
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  core::clock::advance(30s);
  Player& back = login_player(1);
  const auto again = enter(back, name(0));
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(command_of(again[0]), "1F C3");
  EXPECT_EQ(配置表::from_text(文档缓存().get_text(std::to_string(id(0)) + "背包")).size(), 4u);
}

TEST_P(EnterGame, NewcomerItemWithoutATemplateGivesOnlyTheTip) {
  character_test::set_table("新人上线道具称谓", R"({"新人上线物品称谓":{"称谓":"初出茅庐","道具1":"无名之物"}})");
  ASSERT_TRUE(test_support::load_sample_table("道具配置"));
  character(0, 1, [](角色文档& d) { d.remove("新手"); });
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  ASSERT_GE(packets.size(), 3u);
  EXPECT_EQ(command_of(packets[0]), "F0 71");
  EXPECT_EQ(command_of(packets[1]), "1F E5");
  EXPECT_EQ(tip_text(packets[1]), "没有道具配置:无名之物");
  EXPECT_EQ(command_of(packets[2]), "1F C3");
  EXPECT_EQ(文档缓存().get_text(std::to_string(id(0)) + "背包"), "{}");
}

TEST_P(EnterGame, EveryEntrySendsTheBagListUpTo166InDocumentOrder) {
  // Slot keys as the bag stores them, not in slot order; 201 is the warehouse.
  const std::string a = R"({"0":{"1":"A"}})";
  character(0, 1);
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `背包json`) VALUES (" + std::to_string(id(0)) + ", '{\"41\":" +
                              a + ",\"201\":" + a + ",\"1\":" + a + ",\"166\":" + a + "}')"))
      << game_sql_->error();
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  const auto list = first_with(packets, 0xFFF5);
  ASSERT_TRUE(list.has_value());
  const std::string body = "00 01 00 01 00 01 00 01 04 01 41";
  EXPECT_EQ(hex(std::span(*list).subspan(10)), "FF F5 00 03 29 " + body + " 01 " + body + " A6 " + body);
}

// The carried pets follow the bag: each pet's panel, bonus, state, books and two skill
// lists, then the auto-battle methods; a pet in the pet store is brought up to date (full
// health) but not sent.
TEST_P(EnterGame, EveryEntrySendsTheCarriedPetsAfterTheBag) {
  character(0, 1, [](角色文档& d) { d.set_int("参战", 201); });
  const std::string growths = R"("等级":10,"气血成长":30,"法力成长":30,"速度成长":30,"物攻成长":30,"法攻成长":30,"气血":1)";
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `宠物json`) VALUES (" + std::to_string(id(0)) +
                              ", '{\"201\":{\"ID\":201,\"位置\":1," + growths + "},\"202\":{\"ID\":202,\"位置\":352," +
                              growths + "}}')"))
      << game_sql_->error();
  Player& p = login_player(1);
  const std::string commands = commands_of(enter(p, name(0)));
  EXPECT_NE(commands.find("FFF5 FFE3 FFE3 FFE7 1043 2EF7 7FEB 7FEB 9019 F0ED "), std::string::npos) << commands;
  const 配置表 pets = 配置表::from_text(文档缓存().get_text(std::to_string(id(0)) + "宠物"));
  for (const char* pet : {"201", "202"}) {
    EXPECT_GT(pets.integer(std::string("//") + pet + ".最大气血"), 1) << pet;
    EXPECT_EQ(pets.integer(std::string("//") + pet + ".气血"), pets.integer(std::string("//") + pet + ".最大气血")) << pet;
  }
}

// The guardians follow the skill lists: the list with every guardian in document order,
// then each one's skill packet in the same order (10 skills for schools 1 to 3, 6 for 4
// and 5).
TEST_P(EnterGame, EveryEntrySendsTheGuardiansWithTheirSkills) {
  character(0, 1);
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `守护json`) VALUES (" + std::to_string(id(0)) +
                              ", '{\"52\":{\"ID\":52,\"名字\":\"乙\",\"门派\":4,\"等级\":30},"
                              "\"51\":{\"ID\":51,\"名字\":\"甲\",\"门派\":1,\"等级\":31}}')"))
      << game_sql_->error();
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  const std::string commands = commands_of(packets);
  EXPECT_NE(commands.find("FFF5 9019 2EF0 7FEB 7FEB F0ED "), std::string::npos) << commands;
  const auto list = first_with(packets, 0x2EF0);
  ASSERT_TRUE(list.has_value());
  封包读取类 r(*list);
  r.跳过(12);
  EXPECT_EQ(r.读整数(), 2);
  EXPECT_EQ(r.读整数(), 52) << "document order";
  std::vector<std::pair<int, int>> skills;  // owner, count
  for (const auto& packet : packets) {
    封包读取类 s(packet);
    s.跳过(10);
    if (s.读短整数() != 0x7FEB) continue;
    const int owner = s.读整数();
    skills.emplace_back(owner, s.读短整数());
  }
  EXPECT_EQ(skills, (std::vector<std::pair<int, int>>{{52, 6}, {51, 10}}));
}

// A brand-new character gets the configured newcomer's pet before the server check, and
// sees it among its pets when they are sent.
TEST_P(EnterGame, FirstEntryGivesTheNewcomerPet) {
  const test_support::SamplePetTables tables;
  ASSERT_TRUE(tables.all_loaded());
  core::replace_main_config(配置表::from_text(R"({"aaa":{"name":"N","host":"H"},"cs":{"新手宠物":"青蛙"},"线路":{"A":1}})"));
  character(0, 1, [](角色文档& d) { d.remove("新手"); });
  Player& p = login_player(1);
  const std::string commands = commands_of(enter(p, name(0)));
  EXPECT_TRUE(commands.starts_with("F071 FFE3 FFE3 A004 5001 1FC3 ")) << commands;
  EXPECT_NE(commands.find("FFF5 FFE3 FFE3 FFE7 2EF7 7FEB 7FEB 9019 F071 F0ED "), std::string::npos) << commands;
  const 配置表 pets = 配置表::from_text(文档缓存().get_text(std::to_string(id(0)) + "宠物"));
  ASSERT_EQ(pets.size(), 1u);
  const 配置表 pet = pets.object(pets.member_names()[0]);
  EXPECT_EQ(pet.text("名字"), "青蛙");
  EXPECT_EQ(pet.integer("位置"), 1);
  EXPECT_EQ(pet.integer("主人ID"), id(0));
  EXPECT_EQ(cached(0).integer("参战"), 0) << "the newcomer's pet does not fight";
}

// The card store follows the bag and the skill lists: the card bag's slots alone.
TEST_P(EnterGame, EveryEntrySendsTheCardStore) {
  const std::string a = R"({"0":{"1":"A"}})";
  character(0, 1);
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `背包json`) VALUES (" + std::to_string(id(0)) + ", '{\"41\":" +
                              a + ",\"2002\":" + a + ",\"201\":" + a + "}')"))
      << game_sql_->error();
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  const auto list = first_with(packets, 0xF0ED);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(hex(std::span(*list).subspan(10)),
            "F0 ED 0A 63 61 72 64 5F 73 74 6F 72 65 00 00 00 00 00 01 01 07 D2 00 01 00 01 00 01 00 01 04 01 41");
}

TEST_P(EnterGame, NewcomerTableWithoutALevelLeavesTheLevel) {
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

TEST_P(EnterGame, OfflineRewardOpensAfterTenMinutesAway) {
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
    // The claim settles what is pending, whether opened now or left from before.
    EXPECT_TRUE(p.client->send_packet_hex("F9 08 75 35"));
    EXPECT_EQ(first_with(received(p), 0xB005).has_value(), c.opens || c.claimed == 1) << c.away;
    ++n;
  }
}

// The system panel's three switches come as stored, in this order, whatever else the
// document holds.
TEST_P(EnterGame, TheSystemPanelSwitchesGoOutAsStored) {
  character(0, 1, [](角色文档& d) {
    d.set_int("切磋", 1);
    d.set_int("共通", 2);
  });
  Player& p = login_player(1);
  std::vector<std::string> echoes;
  for (const 字节集& packet : enter(p, name(0))) {
    if (net_test::command_code(packet) == 0xF095) echoes.push_back(hex(std::span(packet).subspan(10)));
  }
  EXPECT_EQ(echoes, (std::vector<std::string>{
                        "F0 95 00 01 0C 72 65 66 75 73 65 5F 66 69 67 68 74 00 01",
                        "F0 95 00 01 10 61 77 61 72 64 5F 73 75 70 70 6C 79 5F 70 65 74 00 02",
                        "F0 95 00 01 0C 72 65 66 75 73 65 5F 73 68 6F 63 6B 00 00",
                    }));
}

TEST_P(EnterGame, AnotherAccountsCharacterIsRefusedAndNothingLoaded) {
  character(0, 2);
  Player& p = login_player(1);
  ASSERT_TRUE(p.client->send_packet(request_1060(name(0))));
  EXPECT_TRUE(p.client->closed_within());
  EXPECT_EQ(playing(0), 0);
  EXPECT_FALSE(文档缓存().exists(std::to_string(id(0)) + "角色"));
}

TEST_P(EnterGame, UnknownNameAndNoSessionDisconnect) {
  character(0, 1);
  Player& stranger = login_player(1);
  ASSERT_TRUE(stranger.client->send_packet(request_1060("无此人" + std::to_string(getpid()))));
  EXPECT_TRUE(stranger.client->closed_within());

  // Without a session the gate drops 1060 before the handler; called directly, the
  // handler closes the connection itself.
  Player& anonymous = connect();
  logic([&] {
    封包写入类 name_only;
    name_only.写文本(name(0));
    封包读取类 r(name_only.取字节集());
    角色_进入游戏(anonymous.id, r);
  });
  EXPECT_TRUE(anonymous.client->closed_within());
  EXPECT_EQ(playing(0), 0);
}

TEST_P(EnterGame, RefusedCharacterStaysUnboundUnloadedAndUnannounced) {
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
    EXPECT_TRUE(p.client->served()) << c.what;
    EXPECT_EQ(bound(p.id), 0) << c.what;
    EXPECT_EQ(playing(n), 0) << c.what;
    EXPECT_FALSE(文档缓存().exists(std::to_string(id(n)) + "角色")) << c.what;
    EXPECT_TRUE(received(watcher).empty()) << c.what;
    ++n;
  }
}

TEST_P(EnterGame, OthersOnTheMapSeeTheArrival) {
  character(0, 2);
  character(1, 1);
  Player& watcher = login_player(2);
  enter(watcher, name(0));
  Player& p = login_player(1);
  enter(p, name(1));
  // Once from the map entry, once more when the entry ends.
  const auto seen = received(watcher);
  EXPECT_EQ(commands_of(seen), "FFF9 F0E7 FFF9 F0E7");
  ASSERT_FALSE(seen.empty());
  封包读取类 r(seen[0]);
  r.跳过(12);
  EXPECT_EQ(r.读整数(), id(1));
}

TEST_P(EnterGame, ASessionInTheGameCannotEnterASecondCharacter) {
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

// The character is read on the worker pool; what the client sends meanwhile is handled
// after the entry, in the order it came.
TEST_P(EnterGame, PacketsSentDuringTheEntryWaitForItToEnd) {
  character(0, 1);
  Player& p = login_player(1);
  字节集 both = ProtocolClient::frame(request_1060(name(0)));
  const 字节集 time_request = ProtocolClient::frame(十六进制到字节集("A0 30"));
  both.insert(both.end(), time_request.begin(), time_request.end());
  ASSERT_TRUE(p.client->send_raw(both));
  EXPECT_EQ(commands_of(received(p)),
            "1FC3 D111 FFF7 FFE7 23A9 B065 FFE1 FFF9 F0E7 FFF9 F0E7 FFF5 9019 F0ED B015 "
            "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 "
            "8039 F095 F095 F095 FFE7 FFF7 B089 F067 FFF7 "
            "D374 5291 FFF7 5291 10E1 C007 D0A9 5201 FFF7 10E1 C007 23A9 D009 811F 5000 F301 FFE7 23A9 A03F D0A9 8057 "
            "FFF9 F0E7 A031 A031");
}

// The close of a client that left while its character was being read waits for the
// entry, which then loads nothing: no binding, no documents, nothing to save.
TEST_P(EnterGame, AClientLeavingWhileItsCharacterIsReadEndsTheEntryCleanly) {
  character(0, 1);
  Player& p = login_player(1);
  // One worker, kept busy: the entry's database read waits behind it.
  core::线程池().停止();
  ASSERT_TRUE(core::线程池().创建(1, 1));
  test_support::Gate gate;
  // A failed check must not leave the worker waiting on a gate that is gone.
  struct OpenAtEnd {
    test_support::Gate& gate;
    ~OpenAtEnd() { gate.open(); }
  } open_at_end{gate};
  ASSERT_TRUE(core::post_worker([&] { gate.pass(); }));
  ASSERT_TRUE(gate.wait_for_waiters(1));

  ASSERT_TRUE(p.client->send_packet(request_1060(name(0))));
  // The entry has begun, and its read waits for the worker, before the client leaves.
  ASSERT_TRUE(test_support::eventually([] { return core::线程池().取排队任务数() > 0; }));
  p.client->close();
  ASSERT_TRUE(test_support::eventually([&] {
    bool closed = false;
    core::run_on_logic([&] { closed = net::session_closed(p.id); });
    return closed;
  }));
  // Still logged in: the logout waits for the entry.
  EXPECT_TRUE(logged_in(p.id));

  gate.open();
  EXPECT_TRUE(test_support::eventually([&] { return !logged_in(p.id); }));
  EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(playing(0), 0);
  for (const char* suffix : kSuffixes) EXPECT_FALSE(文档缓存().exists(std::to_string(id(0)) + suffix)) << suffix;
}

// 1060 once more from a player in the game would put the character back at its saved
// place, count the time online as time away and welcome it to everyone again.
TEST_P(EnterGame, EnteringAgainFromTheGameIsDroppedButTheSexChangeReEnters) {
  core::replace_main_config(core::JsonTable::from_text(
      R"({"xs":{"土豪上线播报":"真","土豪上线播报起步金额":1,"横幅播报":"真"}})"));
  character(0, 1, [](角色文档& d) { d.set_int("累计", 5000); });
  Player& watcher = connect();
  Player& p = login_player(1);
  ASSERT_FALSE(enter(p, name(0)).empty());
  ASSERT_EQ(received(watcher).size(), 1u);
  const 坐标记录 walked{30, 40, 2, 38004};
  logic([&] {
    坐标记录 target;
    客户表().置坐标(p.id, walked, target, false);
  });
  const 角色文档 before = cached(0);
  core::clock::advance(700s);

  ASSERT_TRUE(p.client->send_packet(request_1060(name(0))));
  EXPECT_TRUE(received(p).empty());
  EXPECT_TRUE(received(watcher).empty());
  坐标记录 where;
  logic([&] { where = 客户表().取坐标(p.id); });
  EXPECT_EQ(where, walked);
  const 角色文档 after = cached(0);
  for (const char* key : {"统计登录时间", "离线领取", "下线时间", "离线开关"}) {
    EXPECT_EQ(after.integer(key), before.integer(key)) << key;
  }

  EXPECT_FALSE(reenter(p, name(0)).empty());
  logic([&] { where = 客户表().取坐标(p.id); });
  EXPECT_EQ(where, (坐标记录{10, 20, 3, 1000}));
  EXPECT_EQ(cached(0).integer("统计登录时间"), now_ + 700);
  EXPECT_EQ(received(watcher).size(), 1u);
}

TEST_P(EnterGame, MembershipPacketFollowsTheExpiry) {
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

TEST_P(EnterGame, RichPlayerIsWelcomedByEveryoneFromTheThreshold) {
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
    const auto seen = received(watcher);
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

TEST_P(EnterGame, TheLineGreetingIsAMiscTipStampedWithTheTime) {
  character(0, 1);
  Player& p = login_player(1);
  const auto greeting = first_with(enter(p, name(0)), 0x5000);
  ASSERT_TRUE(greeting.has_value());
  const std::string text = core::utf8_to_gbk("你在#R1线#n上线了");
  const std::uint8_t length[] = {0, static_cast<std::uint8_t>(text.size())};
  EXPECT_EQ(hex(std::span(*greeting).subspan(10)),
            "50 00 " + hex(length) + " " + hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) +
                " " + time_hex());
}

TEST_P(EnterGame, FirstRechargeGiftOnTheFirstEntryOnlyWhileSwitchedOn) {
  // What start-up fills from "//cs.送首冲" "真", "//cs.元宝比例" 100 and "//cs.抽奖比例" 2.
  auto& console = core::ConsoleModel::instance();
  console.set_check("选择框2", true);
  console.set_edit("编辑框31", "100");
  console.set_edit("编辑框30", "2");
  struct Reset {
    ~Reset() { core::ConsoleModel::instance().set_check("选择框2", false); }
  } reset;
  const auto tips_after_start_time = [](const std::vector<字节集>& packets) {
    std::string seen;
    bool after = false;
    for (const auto& p : packets) {
      if (command_of(p) == "A0 31") after = true;
      if (!after || command_of(p) == "A0 31") continue;
      封包读取类 r(p);
      r.跳过(10);
      const auto command = r.读短整数();
      seen += command == 0xFFF7 ? std::string("[panel]") : r.读文本_短长度() + "|";
    }
    return seen;
  };
  character(0, 1, [](角色文档& d) {
    d.remove("新手");
    d.set_int("金元宝", 7);
  });
  Player& p = login_player(1);
  EXPECT_EQ(tips_after_start_time(enter(p, name(0))),
            "你获得了#R3000金元宝|[panel]你获得了#R60抽奖次数|[panel]恭喜你充值了#R30元|");
  EXPECT_EQ(cached(0).integer("金元宝"), 3007);
  EXPECT_EQ(cached(0).integer("抽奖"), 60);

  core::clock::advance(30s);
  EXPECT_EQ(tips_after_start_time(enter(p, name(0))), "");
  EXPECT_EQ(cached(0).integer("金元宝"), 3007);

  // Switched off, a first entry gets nothing.
  console.set_check("选择框2", false);
  character(1, 1, [](角色文档& d) { d.remove("新手"); });
  Player& q = login_player(1);
  EXPECT_EQ(tips_after_start_time(enter(q, name(1))), "");
  EXPECT_EQ(cached(1).integer("金元宝"), 0);
}

// The mail records of an A0 01, one "id kind sender title msg attachment expiry status"
// a record.
std::vector<std::string> mail_records(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(12);
  std::vector<std::string> records;
  for (std::int32_t n = r.读短整数(); n > 0; --n) {
    std::string record = r.读文本();
    record += " " + std::to_string(r.读短整数());
    for (int t = 0; t < 2; ++t) record += " " + r.读文本();
    for (int t = 0; t < 2; ++t) record += " " + r.读文本_短长度();
    r.读整数();
    record += " " + std::to_string(r.读整数());
    record += " " + std::to_string(r.读短整数());
    records.push_back(record);
  }
  return records;
}

// Characters with ids above 0: a mailbox takes no other.
class EnterGameWithMail : public EnterGame {
 protected:
  void SetUp() override {
    EnterGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    first_ = 1'550'000'000 + static_cast<int>(getpid() % 100000) * kCount;
    clear();
  }
};

INSTANTIATE_TEST_SUITE_P(Documents, EnterGameWithMail, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Held" : "FromCache"; });

// Mail sent while the character was offline (a compensation mail through the second
// mailbox class, titled by the operator's window) is listed at the next entry, with the
// stored mails, in the mailbox's order; mails lapsing within the minute are left out.
// The client gets the list twice; an empty mailbox sends none.
TEST_P(EnterGameWithMail, TheMailListComesTwiceWithMailSentWhileOffline) {
  auto& console = core::ConsoleModel::instance();
  console.set_edit("邮件系统.编辑框_邮件标题", "维护补偿");
  console.set_edit("邮件系统.编辑框_邮件内容", "感谢耐心等待");
  struct Reset {
    ~Reset() {
      core::ConsoleModel::instance().set_edit("邮件系统.编辑框_邮件标题", "");
      core::ConsoleModel::instance().set_edit("邮件系统.编辑框_邮件内容", "");
    }
  } reset;
  const auto stored = [&](int mail_id, int status, int expires_in) {
    return "\"" + std::to_string(mail_id) + R"(":{"id":)" + std::to_string(mail_id) +
           R"(,"sender":"GM","title":"旧","msg":"","attachment":"","create_time":1,"expired_time":)" +
           std::to_string(now_ + expires_in) + R"(,"status":)" + std::to_string(status) + "}";
  };
  character(0, 1);
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + std::to_string(id(0)) + ", '{" +
                              stored(11, 2, 86400) + "," + stored(12, 0, 30) + "," + stored(13, 0, 86400) + "}')"));
  character(1, 1);
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + std::to_string(id(1)) + ", '{}')"));

  // The mailbox is written on the logic executor, as every sender of mail does.
  std::int32_t sent_id = 0;
  logic([&] {
    邮件类2 mailbox;
    core::DbLease lease = 游戏库连接池().acquire();
    ASSERT_TRUE(mailbox.打开_离线(id(0), lease));
    邮件记录 sent;
    sent_id = mailbox.快速添加补偿邮件("#I金币|#r100#I", 3, sent);
    ASSERT_TRUE(mailbox.保存_mysql(lease));
  });

  Player& p = login_player(1);
  std::vector<std::vector<std::string>> lists;
  for (const auto& packet : enter(p, name(0))) {
    if (net_test::command_code(packet) == 0xA001) lists.push_back(mail_records(packet));
  }
  const std::vector<std::string> expected{
      "11 0 GM 旧   " + std::to_string(now_ + 86400) + " 2",
      "13 0 GM 旧   " + std::to_string(now_ + 86400) + " 0",
      std::to_string(sent_id) + " 0 GM 维护补偿 感谢耐心等待 #I金币|#r100#I " + std::to_string(now_ + 3 * 86400) + " 0",
  };
  EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{expected, expected}));

  Player& q = login_player(1);
  EXPECT_FALSE(first_with(enter(q, name(1)), 0xA001).has_value());
}

// The friend list comes with the entry; a friend in the game hears of the arrival and of
// the leaving, and the stored list of a friend out of the game stays as it was.
TEST_P(EnterGame, FriendsSeeTheCharacterComeAndGo) {
  const auto entry = [&](int n, int owner) {
    return "\"" + std::to_string(id(n)) + R"(":{"HY_id":)" + std::to_string(id(n)) + R"(,"HY_mc":")" + name(n) +
           R"(","HY_mp":"","HY_bp":"","HY_wg":1,"HY_dg":1,"ssid":)" + std::to_string(id(owner)) +
           R"(,"fzid":305,"HY_yhd":0,"HY_zx":0})";
  };
  character(0, 1);
  character(1, 2);
  character(2, 3);
  for (const auto& [owner, members] : {std::pair{0, std::vector{1, 2}}, std::pair{1, std::vector{0}},
                                       std::pair{2, std::vector{0}}}) {
    std::string list;
    for (int n : members) list += (list.empty() ? "" : ",") + entry(n, owner);
    ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `好友json`) VALUES (" + std::to_string(id(owner)) + ", '{" +
                                list + "}')"))
        << game_sql_->error();
  }
  const std::string stored_2 = row_text(2, "`好友json`", "数据");

  Player& friend_1 = login_player(2);
  const auto first = enter(friend_1, name(1));
  const auto list = first_with(first, 0xF067);
  ASSERT_TRUE(list.has_value());
  封包读取类 r(*list);
  r.跳过(16);
  EXPECT_EQ(r.读短整数(), 1);
  EXPECT_EQ(r.读文本(), name(0));
  EXPECT_EQ(r.读短整数(), 0);  // not in the game

  Player& me = login_player(1);
  enter(me, name(0));
  std::vector<std::string> heard;
  for (const auto& p : received(friend_1)) {
    if (net_test::command_code(p) == 0x206D) heard.push_back("206D");
    if (net_test::command_code(p) == 0x1FE5) heard.push_back(tip_text(p));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"206D", "你的好友#R" + name(0) + "#n已上线!"}));

  leave(me, 0);
  heard.clear();
  for (const auto& p : received(friend_1)) {
    if (net_test::command_code(p) == 0x206D) heard.push_back("206D");
    if (net_test::command_code(p) == 0x1FE5) heard.push_back(tip_text(p));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"206D", "你的好友#R" + name(0) + "#n已下线!"}));
  EXPECT_EQ(row_text(2, "`好友json`", "数据"), stored_2);
}

// Without friends: the group and an empty list, and an empty list cached.
TEST_P(EnterGame, NoFriendsStillGetTheGroupAndAnEmptyList) {
  character(0, 1);
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  const auto groups = first_with(packets, 0xB089);
  const auto list = first_with(packets, 0xF067);
  ASSERT_TRUE(groups && list);
  EXPECT_EQ(hex(*list).substr(30), "F0 67 00 01 01 31 00 00");
  EXPECT_EQ(文档缓存().get_text(std::to_string(id(0)) + "hy"), "{}");
}

TEST_P(EnterGame, StartTimeAnswersA031EvenBeforeLogin) {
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
TEST_P(EnterGame, UnreadableStoreColumnRefusesTheEntryAndIsLeftAlone) {
  character(0, 1);
  const std::string cut = R"({"1":{"ID":1,"名字":"小)";
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `宠物json`) VALUES (" + std::to_string(id(0)) + ", '" + cut + "')"));
  const std::string logged = "数据读取失败:" + std::to_string(id(0)) + " 宠物";
  const std::size_t before = test_support::system_log_count(logged);
  Player& p = login_player(1);
  const auto packets = enter(p, name(0));
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(notice_text(packets[0]), "数据读取失败，请重新连接 ");
  EXPECT_TRUE(p.client->closed_within());
  EXPECT_EQ(playing(0), 0);
  for (const char* suffix : kSuffixes) EXPECT_FALSE(文档缓存().exists(std::to_string(id(0)) + suffix)) << suffix;
  EXPECT_EQ(row_text(0, "`宠物json`", "数据"), cut);
  EXPECT_EQ(test_support::system_log_count(logged), before + 1);
}

// Texts that MariaDB's gbk cannot take or that GBK maps to nothing: a title with the euro
// sign from a client, a pet named with a user-defined pair whose second byte is a
// backslash. The character still saves: the euro sign and the pair come back as "?",
// and nothing else of the documents is lost.
TEST_P(EnterGame, TextsGbkCannotCarrySaveAsQuestionMarksAndLoseNothing) {
  character(0, 1);
  // {"1":{"ID":1,"名字":"小龙" A1 5C "}} in GBK, put in as bytes.
  const std::string pets = core::utf8_to_gbk(R"({"1":{"ID":1,"名字":"小龙)") + "\xA1\x5C" + R"("}})";
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `宠物json`) VALUES (" + std::to_string(id(0)) +
                              ", CAST(UNHEX('" + test_support::hex_of(pets) + "') AS CHAR CHARACTER SET gbk))"))
      << game_sql_->error();
  Player& p = login_player(1);
  enter(p, name(0));
  ASSERT_EQ(playing(0), p.id);
  // Entering recomputes the pet, so it holds its derived values beside the name. What the
  // cache holds, as the login front end and the tools see it.
  EXPECT_TRUE(文档缓存().wait_written(test_support::kWaitLimit));
  const std::string cached_pets = 文档缓存().client().get_text(std::to_string(id(0)) + "宠物");
  EXPECT_EQ(配置表::from_text(cached_pets).text("//1.名字"), "小龙?");
  角色文档 played = cached(0);
  played.set_text("称谓", "欧元€");
  played.set_int("等级", 12);
  ASSERT_TRUE(文档缓存().set(std::to_string(id(0)) + "角色", played.dump()));
  leave(p, 0);

  角色文档 row = 角色文档::from_text(row_text(0, "`角色`"));
  EXPECT_EQ(row.integer("等级"), 12);
  EXPECT_EQ(row.text("称谓"), "欧元?");
  EXPECT_EQ(row_text(0, "HEX(`宠物json`)", "数据"), test_support::hex_of(core::utf8_to_gbk(cached_pets)));
  EXPECT_EQ(test_support::system_log_count("存档失败:" + std::to_string(id(0))), 0u);
}

// Without the documents held: the cache stops while a player is in the game: what needs
// it fails with a line in the log, and nothing older than the cached documents reaches the
// 角色 row (the save writes nothing it could not read; a handler that reads the character
// gets nothing to write back). The cache comes back empty: the player who reconnects
// plays on the last save.
TEST_P(EnterGame, CacheStoppedWhilePlayersAreInTheGame) {
  if (GetParam()) GTEST_SKIP() << "held documents do not need the cache: see the next test";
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
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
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
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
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

// Held in memory: the cache stops while a player is in the game. The game and the saves
// go on from memory and the changes wait in the writer. The cache comes back empty (a
// restarted Memcached) and gets every document again, the changes included. A logout
// during a second outage saves to the database at once; the removal of its keys waits
// for the cache, and the stop would name the character until then.
TEST_P(EnterGame, CacheStoppedWhileHeldPlayersAreInTheGameLosesNothing) {
  if (!GetParam()) GTEST_SKIP() << "the documents are read from the cache: see the test before";
  test_support::PrivateMemcached cache;
  ASSERT_TRUE(cache.start());
  ASSERT_TRUE(文档缓存().open("127.0.0.1", cache.port()));
  character(0, 1);
  Player& p = login_player(1);
  enter(p, name(0));
  ASSERT_EQ(playing(0), p.id);
  const std::string key = std::to_string(id(0)) + "角色";
  // A handler: read, change, write back.
  const auto change = [&](const char* field, int value) {
    logic([&] {
      角色文档 d = 取角色(id(0));
      d.set_int(field, value);
      EXPECT_TRUE(置角色(d));
    });
  };
  const auto unwritten = [] {
    std::vector<std::int32_t> ids = 文档缓存().unwritten();
    return std::set<std::int32_t>(ids.begin(), ids.end());
  };

  cache.stop();
  const std::size_t failures = test_support::system_log_count("缓存写入失败:");
  change("等级", 11);
  EXPECT_TRUE(test_support::eventually([&] { return test_support::system_log_count("缓存写入失败:") > failures; }));
  EXPECT_TRUE(unwritten().contains(id(0)));
  logic([] { _定时存档_周期事件(); });
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(角色文档::from_text(row_text(0, "`角色`")).integer("等级"), 11);
  EXPECT_EQ(playing(0), p.id);

  ASSERT_TRUE(cache.start());
  EXPECT_TRUE(文档缓存().wait_written(test_support::kWaitLimit));
  for (const char* suffix : kSuffixes) {
    EXPECT_TRUE(文档缓存().client().exists(std::to_string(id(0)) + suffix)) << suffix;
  }
  EXPECT_EQ(角色文档::from_text(文档缓存().client().get_text(key)).integer("等级"), 11);

  cache.stop();
  change("好心值", 5);
  leave(p, 0);
  角色文档 row = 角色文档::from_text(row_text(0, "`角色`"));
  EXPECT_EQ(row.integer("等级"), 11);
  EXPECT_EQ(row.integer("好心值"), 5);
  std::vector<std::int32_t> unsaved;
  logic([&] { unsaved = 未存档角色(); });
  EXPECT_TRUE(unsaved.empty());
  EXPECT_TRUE(unwritten().contains(id(0)));

  ASSERT_TRUE(cache.start());
  EXPECT_TRUE(文档缓存().wait_written(test_support::kWaitLimit));
  EXPECT_FALSE(文档缓存().client().exists(key));
  Player& again = login_player(1);
  enter(again, name(0));
  ASSERT_EQ(playing(0), again.id);
  EXPECT_EQ(cached(0).integer("好心值"), 5);
  leave(again, 0);
  ASSERT_TRUE(文档缓存().open("127.0.0.1", services_->cache_port));
}

}  // namespace
