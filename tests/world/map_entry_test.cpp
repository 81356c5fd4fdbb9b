// Map entry seen from several players on a local server: characters in the test
// Memcached, sessions bound to them, the sample's maps, and what each client receives.
#include "world/map_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "frames.h"
#include "net/bytes_text.h"
#include "net/packet_fields.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "sample_world.h"
#include "support/outages.h"
#include "support/paths.h"
#include "support/services.h"
#include "world/figure_table.h"
#include "world/mercenary_rows.h"
#include "world/map_cache.h"

namespace {

using namespace std::chrono_literals;
using net_test::command_code;
using net_test::commands_of;
using net_test::hex;
using test_support::ProtocolClient;

constexpr std::int32_t kEntryTown = 1000;     // 揽仙镇: NPCs and exits in the sample, a mercenary town
constexpr std::int32_t kCity = 5000;     // 天墉城
constexpr std::int32_t kFixed = 60001;   // where 8270 sends a player
constexpr std::int32_t kBoard = 60003;   // the 引魂 map

// The object id right behind the command (appearance, state, vanish, gang icon).
std::int64_t object(const 字节集& f) {
  std::int64_t v = 0;
  for (std::size_t i = 12; i < 16 && i < f.size(); ++i) v = v << 8 | f[i];
  return v;
}
// The objects a client was shown (FF F9) or told to drop (2F FD).
std::set<std::int64_t> objects(const std::vector<字节集>& packets, std::uint16_t cmd) {
  std::set<std::int64_t> ids;
  for (const 字节集& f : packets) {
    if (command_code(f) == cmd) ids.insert(object(f));
  }
  return ids;
}

class MapEntry : public world_test::SampleMapsTest {
 protected:
  void SetUp() override {
    SampleMapsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    old_config_ = core::主配置();
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      core::replace_main_config(*old_config_);
      core::ConsoleModel::instance().reset();
      sql_->exec("DELETE FROM `假人` WHERE id BETWEEN 1000001 AND 1000002");
      假人表().刷新();
      for (int n : {1000001, 1000002}) 文档缓存().remove(std::to_string(n) + "角色");
    }
    SampleMapsTest::TearDown();
  }

  void enter(int n, std::int32_t old_map, const 坐标记录& to) {
    const net::ConnectionId c = connection(n);
    logic([&] { 加载地图玩家源(c, old_map, to); });
  }
  void fly(int n, std::int32_t old_map, const 坐标记录& to) {
    const net::ConnectionId c = connection(n);
    logic([&] { 加载地图玩家(c, old_map, to); });
  }

  // An empty table and no client left, for the next case.
  void everyone_leaves() {
    logic([] { test_support::fresh_client_table(); });
    clients_.clear();
    EXPECT_TRUE(test_support::eventually([] { return net::tcp_server().connection_count() == 0; }));
  }

  std::vector<字节集> drain(ProtocolClient& client) { return replies_to(client); }

  core::TableSnapshot old_config_;
  bool ready_ = false;
};

TEST(MapEntryPackets, ClearSwitchAndPetals) {
  const std::string old_dir = core::run_directory();
  core::set_run_directory(test_support::source_dir() + "/sample");
  地图缓存().创建();

  发送缓冲 clear;
  取清除角色(clear, 77, 1000);
  EXPECT_EQ(hex(clear.取内容()), "4D 5A 00 00 00 00 00 00 00 0A B0 65 00 00 00 4D 00 00 03 E8");

  // The map scrambled with x × 256 + y, x masked, x XOR y; the mask is one constant.
  const struct {
    坐标记录 at;
    std::int64_t scrambled;
    int xor16;
  } cases[] = {
      {{10, 20, 0, 1000}, 2556, 30},
      {{300, 7, 5, 5000}, 5000 ^ (300 * 256 + 7), 300 ^ 7},
      {{0, 0, 0, 60001}, 60001, 0},
  };
  std::set<int> masks;
  for (const auto& c : cases) {
    发送缓冲 b;
    取角色过图(b, c.at);
    const 字节集 f(b.取内容().begin(), b.取内容().end());
    const std::string name = 地图缓存().ID取名(c.at.地图);
    ASSERT_FALSE(name.empty());
    const std::string name8 = world_test::text8(name);
    const std::size_t after = 12 + (name8.size() + 1) / 3;
    ASSERT_EQ(f.size(), after + 1 + 4 + 1 + 1 + 2 + 1 + 11);
    EXPECT_EQ(hex(std::span(f).subspan(10, 2)), "FF E1");
    EXPECT_EQ(hex(std::span(f).subspan(12, after - 12)), name8);
    EXPECT_EQ(f[after], 0);
    std::int64_t scrambled = 0;
    for (std::size_t i = after + 1; i < after + 5; ++i) scrambled = scrambled << 8 | f[i];
    EXPECT_EQ(scrambled, c.scrambled) << c.at.地图;
    const int mask = f[after + 5];
    masks.insert(mask);
    EXPECT_EQ(f[after + 6] ^ mask, c.at.x & 0xFF);
    EXPECT_EQ(f[after + 7] << 8 | f[after + 8], c.xor16);
    EXPECT_EQ(hex(std::span(f).subspan(after + 9)), "00 00 00 00 B1 00 00 00 00 00 00 00");
  }
  EXPECT_EQ(masks.size(), 1u);

  发送缓冲 petals;
  取撒花瓣(petals);
  EXPECT_EQ(hex(petals.取内容()), "4D 5A 00 00 00 00 00 00 00 09 D2 A1 " + world_test::text8("棠雨霁"));
  core::set_run_directory(old_dir);
}

// The entrant switches maps and gets the map's NPCs and exits, then itself, then its own
// arrival from the map, then the map's figures and the characters already there; the
// others on the new map see it arrive, nobody elsewhere hears anything.
TEST_F(MapEntry, EntrantSwitchesMapsAndMeetsTheOthers) {
  ProtocolClient& entrant = player(0, {1, 1, 0, 0});
  ProtocolClient& there = player(1, {40, 50, 2, kEntryTown});
  ProtocolClient& elsewhere = player(2, {40, 50, 2, kCity});
  enter(0, 0, {10, 20, 3, kEntryTown});

  const auto got = drain(entrant);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(hex(got[0]), "4D 5A 00 00 00 00 00 00 00 0A B0 65 " + net_test::be32(id(0)) + " 00 00 03 E8");
  发送缓冲 expected_switch;
  取角色过图(expected_switch, {10, 20, 3, kEntryTown});
  EXPECT_EQ(hex(got[1]), hex(expected_switch.取内容()));
  发送缓冲 map_packets;
  地图缓存().取缓存(map_packets, kEntryTown);
  const auto cached_frames = world_test::frames(map_packets.取内容());
  ASSERT_FALSE(cached_frames.empty()) << "the sample's town has NPCs and exits";
  ASSERT_GE(got.size(), 2 + cached_frames.size() + 6);
  for (std::size_t i = 0; i < cached_frames.size(); ++i) EXPECT_EQ(got[2 + i], cached_frames[i]) << i;
  const std::vector<字节集> own(got.begin() + 2 + static_cast<std::ptrdiff_t>(cached_frames.size()),
                               got.begin() + 6 + static_cast<std::ptrdiff_t>(cached_frames.size()));
  EXPECT_EQ(commands_of(own), "FFF9 F0E7 FFF9 F0E7") << "its own batch, then the map's broadcast";
  for (const 字节集& f : own) EXPECT_EQ(object(f), id(0));
  const std::vector<字节集> last(got.end() - 2, got.end());
  EXPECT_EQ(commands_of(last), "FFF9 F0E7");
  EXPECT_EQ(object(last[0]), id(1));
  EXPECT_TRUE(objects(got, 0x2FFD).empty());

  const auto seen = drain(there);
  EXPECT_EQ(commands_of(seen), "FFF9 F0E7");
  EXPECT_EQ(objects(seen, 0xFFF9), std::set<std::int64_t>{id(0)});
  EXPECT_TRUE(sent_nothing(elsewhere));

  const 配置表 stored = cached(id(0), "角色");
  EXPECT_EQ(stored.integer("x"), 10);
  EXPECT_EQ(stored.integer("y"), 20);
  EXPECT_EQ(stored.integer("z"), 3);
  EXPECT_EQ(stored.integer("map"), kEntryTown);
  EXPECT_EQ(position(0), (坐标记录{10, 20, 3, kEntryTown})) << "the session stands where it entered";
}

// 8270 sends the requester to the fixed place; its old map sees it, its companion and its
// follow pet vanish, and nobody entering the old map later is shown it.
TEST_F(MapEntry, FixedPlaceRequestLeavesTheOldMapBehind) {
  ProtocolClient& mover = player(0, {10, 10, 0, kEntryTown}, R"("等级":30,"跟宠ID":700,"跟随宠物ID":800)");
  ProtocolClient& stayer = player(1, {12, 12, 0, kEntryTown});
  ASSERT_TRUE(mover.send_packet_hex("82 70"));

  const auto got = drain(mover);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(command_code(got[0]), 0x1065) << "the pet button before anything else";
  EXPECT_EQ(position(0), (坐标记录{51, 21, 0, kFixed}));
  EXPECT_EQ(cached(id(0), "角色").integer("map"), kFixed);
  std::size_t own = 0;
  for (const 字节集& f : got) own += command_code(f) == 0xFFF9 && object(f) == id(0);
  EXPECT_EQ(own, 2u) << "its own batch and the map's broadcast";
  EXPECT_TRUE(objects(got, 0x2FFD).empty()) << "it is no longer on the old map";

  const auto left = drain(stayer);
  EXPECT_EQ(commands_of(left), "2FFD 2FFD 2FFD");
  EXPECT_EQ(objects(left, 0x2FFD), (std::set<std::int64_t>{id(0), 700, 800}));

  ProtocolClient& late = player(2, {0, 0, 0, 0});
  enter(2, 0, {30, 30, 0, kEntryTown});
  const auto shown = objects(drain(late), 0xFFF9);
  EXPECT_TRUE(shown.count(id(1)));
  EXPECT_FALSE(shown.count(id(0)));
}

// A gang member's arrival carries its icon; the flight entry shows no follow pets and
// ends with the panel of a gang member.
TEST_F(MapEntry, GangIconAndTheFlightEntrysPanel) {
  const struct {
    const char* what;
    bool flight;
    int gang;
    const char* broadcast;
    bool panel_last;
  } cases[] = {
      {"full, gang", false, 7, "FFF9 F0E7 FFF9 5039", false},
      {"full, no gang", false, 0, "FFF9 F0E7 FFF9", false},
      {"flight, gang", true, 7, "FFF9 F0E7 5039", true},
      {"flight, no gang", true, 0, "FFF9 F0E7", false},
  };
  ProtocolClient& mover = player(0, {10, 10, 0, kCity});
  ProtocolClient& watcher = player(1, {12, 12, 0, kFixed});
  for (const auto& c : cases) {
    character(id(0), R"("等级":30,"跟随宠物ID":800,"帮派ID":)" + std::to_string(c.gang) + R"(,"帮派图标":"AB")");
    if (c.flight) {
      fly(0, kCity, {51, 21, 0, kFixed});
    } else {
      enter(0, kCity, {51, 21, 0, kFixed});
    }
    const auto got = drain(mover);
    const auto seen = drain(watcher);
    std::vector<字节集> arrival;
    for (const 字节集& f : seen) {
      if (command_code(f) != 0x2FFD) arrival.push_back(f);
    }
    EXPECT_EQ(commands_of(arrival), c.broadcast) << c.what;
    ASSERT_FALSE(got.empty()) << c.what;
    EXPECT_EQ(command_code(got.back()) == 0xFFF7, c.panel_last) << c.what;
    EXPECT_EQ(objects(got, 0xFFF9).count(800), c.flight ? 0u : 1u) << c.what << ": the follow pet";
    logic([&] {
      坐标记录 ignored;
      客户表().置坐标(connection(0), {10, 10, 0, kCity}, ignored, false);
    });
  }
}

// On the gang map, the level map and the tower map only characters alike see each other;
// the entrant is always shown its own arrival.
TEST_F(MapEntry, CrowdsApartOnTheirOwnMaps) {
  const struct {
    std::int32_t map;
    const char* entrant;
    const char* others[3];
    bool sees[3];
  } cases[] = {
      {26000, R"("等级":30,"帮派ID":7)", {R"("等级":30,"帮派ID":7)", R"("等级":30,"帮派ID":8)", R"("等级":30)"},
       {true, false, false}},
      {38004, R"("等级":65)", {R"("等级":60)", R"("等级":69)", R"("等级":70)"}, {true, true, false}},
      {40000, R"("等级":30,"当前妖塔":"1")", {R"("等级":30,"当前妖塔":"1")", R"("等级":30,"当前妖塔":"2")", R"("等级":30)"},
       {true, false, false}},
      {kCity, R"("等级":30,"帮派ID":7)", {R"("等级":30)", R"("等级":90)", R"("等级":1,"当前妖塔":"3")"},
       {true, true, true}},
  };
  for (const auto& c : cases) {
    ProtocolClient& entrant = player(0, {0, 0, 0, 0}, c.entrant);
    ProtocolClient* others[3];
    for (int k = 0; k < 3; ++k) others[k] = &player(1 + k, {20 + k, 20, 0, c.map}, c.others[k]);
    enter(0, 0, {30, 30, 0, c.map});

    const auto got = drain(entrant);
    const auto shown = objects(got, 0xFFF9);
    std::size_t own = 0;
    for (const 字节集& f : got) own += command_code(f) == 0xFFF9 && object(f) == id(0);
    EXPECT_EQ(own, 2u) << c.map;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(shown.count(id(1 + k)), c.sees[k] ? 1u : 0u) << c.map << " shown " << k;
      EXPECT_EQ(objects(drain(*others[k]), 0xFFF9).count(id(0)), c.sees[k] ? 1u : 0u) << c.map << " seen by " << k;
    }
    everyone_leaves();
  }
}

// With its town switched on and the entrant out of a team, the town's mercenaries stand on
// the map for everyone there and the entrant is invited to hire one; otherwise it is told
// to leave its team.
TEST_F(MapEntry, MercenaryTownsShowTheirMercenaries) {
  constexpr std::string_view kInvite = "#Y当前地图有免费雇佣兵使用，快邀请雇佣兵入队跟你一起战斗吧";
  constexpr std::string_view kLeaveTeam = "#Y当前地图有免费雇佣兵使用，解除组队即可邀请雇佣兵加入队伍";
  for (int n : {1000001, 1000002}) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(n) + ", '雇" +
                           std::to_string(n) + "', '{\"名字\":\"旧\"}', '{}')"))
        << sql_->error();
    ASSERT_TRUE(假人表().刷新());
  }
  const struct {
    const char* what;
    const char* caption;
    bool in_team;
    bool mercenaries;
    std::string_view notice;
  } cases[] = {
      {"switched on", "已刷新揽仙镇假人", false, true, kInvite},
      {"in a team", "已刷新揽仙镇假人", true, false, kLeaveTeam},
      {"switched off", "揽仙镇刷新假人", false, false, kLeaveTeam},
  };
  ProtocolClient& entrant = player(0, {10, 10, 0, kCity});
  ProtocolClient& there = player(1, {12, 12, 0, kEntryTown});
  core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇假人", "2");
  for (const auto& c : cases) {
    core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇刷新假人", c.caption);
    logic([&] { 客户表().置状态(connection(0), 状态记录{.在队伍 = c.in_team ? 1 : 0}); });
    fly(0, kCity, {30, 30, 0, kEntryTown});
    const auto got = drain(entrant);
    const auto seen = objects(drain(there), 0xFFF9);
    const std::set<std::int64_t> mercenaries{1000001, 1000002};
    for (std::int64_t m : mercenaries) {
      EXPECT_EQ(seen.count(m), c.mercenaries ? 1u : 0u) << c.what << " " << m;
      EXPECT_EQ(objects(got, 0xFFF9).count(m), c.mercenaries ? 1u : 0u) << c.what << " " << m;
    }
    std::vector<std::string> notices;
    for (const 字节集& f : got) {
      if (command_code(f) != 0x5001) continue;
      封包读取类 r(f);
      r.跳过(12);
      notices.push_back(r.读文本_短长度(static_cast<std::int16_t>(r.读短整数())));
    }
    EXPECT_EQ(notices, std::vector<std::string>{std::string(c.notice)}) << c.what;
    logic([&] {
      坐标记录 ignored;
      客户表().置坐标(connection(0), {10, 10, 0, kCity}, ignored, false);
    });
  }
}

// Petals fall only while the setting reads "真"; the 引魂 board goes to the entrant alone.
TEST_F(MapEntry, PetalsAndTheBoard) {
  const struct {
    const char* setting;
    std::int32_t map;
    bool petals;
    bool board;
  } cases[] = {
      {R"({"xs":{"切图撒花瓣":"真"}})", kFixed, true, false},
      {R"({"xs":{"切图撒花瓣":"假"}})", kFixed, false, false},
      {R"({})", kBoard, false, true},
  };
  for (const auto& c : cases) {
    ProtocolClient& entrant = player(0, {10, 10, 0, kCity});
    ProtocolClient& there = player(1, {12, 12, 0, c.map});
    core::replace_main_config(core::JsonTable::from_text(c.setting));
    enter(0, kCity, {30, 30, 0, c.map});
    const auto got = drain(entrant);
    std::size_t petals = 0;
    std::size_t boards = 0;
    for (const 字节集& f : got) {
      petals += command_code(f) == 0xD2A1 && f.size() == 19;
      boards += command_code(f) == 0x8265;
    }
    EXPECT_EQ(petals, c.petals ? 1u : 0u) << c.setting;
    EXPECT_EQ(boards, c.board ? 1u : 0u) << c.map;
    for (const 字节集& f : drain(there)) EXPECT_NE(command_code(f), 0x8265) << "the board is the entrant's alone";
    everyone_leaves();
  }
}

// A session without a character, or a character without a level, stays where it was:
// nobody is told anything and nothing is written.
TEST_F(MapEntry, NoLevelNoEntry) {
  ProtocolClient& entrant = player(0, {10, 10, 0, kCity}, R"("等级":0,"map":5000)");
  ProtocolClient& old_map = player(1, {12, 12, 0, kCity});
  ProtocolClient& new_map = player(2, {12, 12, 0, kEntryTown});
  enter(0, kCity, {30, 30, 0, kEntryTown});
  fly(0, kCity, {30, 30, 0, kEntryTown});
  for (ProtocolClient* c : {&entrant, &old_map, &new_map}) EXPECT_TRUE(sent_nothing(*c));
  EXPECT_EQ(position(0), (坐标记录{10, 10, 0, kCity}));
  EXPECT_EQ(cached(id(0), "角色").integer("map"), kCity);
  logic([] { 加载地图玩家源(0, 0, {30, 30, 0, kEntryTown}); });
  EXPECT_TRUE(sent_nothing(new_map));
}

}  // namespace

namespace {

// The database stops answering (its connections stay open, nothing comes back) while
// players change maps and click figures: the entry and the click answer from memory, and
// a player elsewhere is not held up. Nothing here may wait on MariaDB: the pool would
// wait out its read timeout (a minute) before the answer.
TEST_F(MapEntry, AnsweredWhileTheDatabaseStalls) {
  constexpr int kStatueId = 16960;
  // A run that failed halfway left its row.
  sql_->exec("DELETE FROM `雕像` WHERE id = " + std::to_string(kStatueId));
  ASSERT_TRUE(sql_->exec("INSERT INTO `雕像` (id, 地图, 坐标, 称谓, 角色, 对话) VALUES (" + std::to_string(kStatueId) +
                         ", " + std::to_string(kFixed) + ", '52,22,3', '魁首', '{\"名字\":\"云中客\",\"头像\":6003}', " +
                         "'魁首在此。[离开]')"))
      << sql_->error();
  ASSERT_TRUE(人物表().刷新());
  test_support::TcpRelay database(settings_.db_port);
  test_support::ServiceSettings relayed = settings_;
  relayed.db_port = database.port();
  ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(relayed)));

  ProtocolClient& mover = player(0, {10, 10, 0, kEntryTown});
  ProtocolClient& watcher = player(1, {12, 12, 0, kFixed});
  ProtocolClient& elsewhere = player(2, {20, 20, 0, kCity});
  drain(watcher);
  database.stall();
  struct Resume {
    test_support::TcpRelay& relay;
    ~Resume() { relay.resume(); }
  } resume{database};

  ASSERT_TRUE(mover.send_packet_hex("82 70"));
  const auto entered = drain(mover);
  EXPECT_EQ(commands_of(std::vector<字节集>(entered.begin(), entered.begin() + std::min<std::size_t>(2, entered.size()))),
            "B065 FFE1");
  EXPECT_TRUE(objects(entered, 0xFFF9).count(id(1))) << "shown the player already there";
  EXPECT_TRUE(objects(entered, 0xFFF9).count(kStatueId)) << "shown the statue";
  EXPECT_TRUE(objects(drain(watcher), 0xFFF9).count(id(0))) << "seen arriving";

  封包写入类 click;
  click.写短整数(0x1036, true);
  click.写整数(kStatueId, true);
  click.写字节(0);
  // The stall lasts until the test ends it, so the usual limit serves: a read on the pooled
  // connection waits out its minute. A fresh connection gives up after its three-second
  // connect limit, about the reply's own: that none failed shows nothing tried one.
  ASSERT_TRUE(mover.send_packet(click.取字节集()));
  const auto dialog = mover.read_packet();
  ASSERT_TRUE(dialog.has_value()) << "the click waited on the database";
  EXPECT_EQ(command_code(*dialog), 0x2037);

  ASSERT_TRUE(elsewhere.send_packet_hex("A0 30"));
  const auto time = elsewhere.read_packet();
  ASSERT_TRUE(time.has_value()) << "another player waited on the database";
  EXPECT_EQ(command_code(*time), 0xA031);
  EXPECT_EQ(游戏库连接池().last_connect_error(), "") << "something asked the stalled database and gave up";

  database.resume();
  ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(settings_)));
  sql_->exec("DELETE FROM `雕像` WHERE id = " + std::to_string(kStatueId));
  人物表().刷新();
}

}  // namespace
