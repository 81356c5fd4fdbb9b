// The map click 1036 over the real socket: the sample maps (揽仙镇 1000, 天墉城 5000, the
// tower 37000) in the map cache, the sample 九层妖塔.json, a monster registry in the
// test monster cache and figure rows in the test MariaDB.
#include "world/npc_click.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/time_helpers.h"
#include "net/hex_bytes.h"
#include "frames.h"
#include "sample_world.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"
#include "world/figure_table.h"
#include "world/map_cache.h"
#include "world/mercenary_rows.h"

namespace {

using net_test::hex;
using test_support::ProtocolClient;
using world_test::text16;
using world_test::text8;

constexpr std::int32_t kStart = 1000;  // 揽仙镇
constexpr std::int32_t k天墉城 = 5000;   // 天墉城
constexpr std::int32_t kClickTower = 37000;
constexpr std::int32_t kClickHall = 29002;
constexpr std::int32_t kElsewhere = 11000;
constexpr std::int32_t kDemonTower = 40000;

constexpr int kGuardian = 800500;
constexpr int kTowerStatue = 800100;  // in the guard range, listed on no floor
constexpr int kStatue = 16950;
constexpr int kHallStatue = 16951;
// 揽仙镇 shows two mercenaries (1000001 and 1000002) once switched on; 1000002 has no row.
constexpr int kFakePlayer = 1000001;
// SetUp inserts rows for the ids around this one but none for it, while the count of 2 does
// include it, so it isolates the case of a counted mercenary with no row.
constexpr int kFakeWithoutRow = 1000002;
constexpr int kRangeStart = 1000000;  // never a mercenary: the first is 1000000 + 1
// SetUp gives this id a row, so its silence can only come from the count of 2, which ends at
// 1000002.
constexpr int kPastTheCount = 1000003;
constexpr int kRangeEnd = 2000000;
// The caption of this control is the state itself: "已刷新揽仙镇假人" means the mercenaries are shown,
// "揽仙镇刷新假人" that they are not.
constexpr const char* kSwitch = "json配置窗口.揽仙镇刷新假人";

// Four bytes, high byte first, as the packets carry them: 16167 is 0x3F27 and gives "00 00 3F 27".
// The wide parameter takes ids and timestamps alike; only the low 32 bits are kept.
std::string int32(std::int64_t v) {
  const std::uint32_t u = static_cast<std::uint32_t>(v);
  const std::uint8_t b[] = {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                            static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
  return hex(b);
}

// What the click answers: 2037 with id, portrait, form 1, content, name and closing 00.
std::string click_dialog(std::int32_t id, std::int32_t portrait, const std::string& content, const std::string& name) {
  return "20 37 " + int32(id) + " " + int32(portrait) + " 00 01 " + text16(content) + " " + text16(name) + " 00";
}

// Skips the ten bytes of frame header that begin with 4D 5A, so the text starts at the command
// code. The packet must hold at least those ten bytes.
std::string payload(const 字节集& packet) { return hex(std::span(packet).subspan(10)); }

// One monster of the registry.
std::string monster(int id, int map, const char* kind, const char* name, int portrait) {
  // x is the last two digits of the id (99999 stands at 99, 100002 at 2) and y is fixed at 33;
  // MonsterPositionOnlyOnItsMap computes its expected place by the same rule.
  return "\"" + std::to_string(id) + "\":{\"地图\":" + std::to_string(map) + ",\"ID\":" + std::to_string(id) +
         ",\"x\":" + std::to_string(id % 100) + ",\"y\":33,\"z\":2,\"头像\":" + std::to_string(portrait) +
         ",\"名字\":\"" + name + "\",\"怪物类型\":\"" + kind + "\",\"对话\":\"" + name + "在此！[离开]\"}";
}

// The JSON is pasted into quoted SQL text by row() and by the UPDATE in SetUp, without escaping,
// so a name must hold neither kind of quote.
std::string figure(const char* name, int portrait) {
  return std::string("{\"ID\":1,\"名字\":\"") + name + "\",\"头像\":" + std::to_string(portrait) + "}";
}

// Puts one character online against sources that all hold something for nearly every id clicked:
// the monster registry, the figure tables and the sample maps. A click that stays silent is then
// refused by a rule and not for want of data. Tests call player() to place the character, then
// click() to read the answer.
class NpcClick : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here before the database and the monster cache are used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(world_.enter(settings_.monster_cache_port));
    地图缓存().创建();
    // 99999 and 129999 are answered as world monsters. 130000 stands on the same map and is
    // registered too, so that its silence shows the id range decides. 100002 and 100004 differ
    // from the answering entries by their map.
    test_support::lay_monsters("{" + monster(99999, kStart, "怪物", "山魈", 6101) + "," +
                               monster(129999, kStart, "怪物", "树精", 6102) + "," +
                               monster(130000, kStart, "怪物", "石怪", 6103) + "," +
                               monster(100002, kElsewhere, "怪物", "水鬼", 6104) + "," +
                               monster(100003, kStart, "宝箱", "宝箱", 6105) + "," +
                               monster(100004, kElsewhere, "宝箱", "宝箱", 6105) + "}");
    row("守护神", kGuardian, kStart, "角色", figure("石敢当", 6005), "有我在，妖邪不得入城。[离开]");
    row("雕像", kTowerStatue, kStart, "角色", figure("塔前石像", 6106), "石像默然无语。[离开]");
    row("雕像", kStatue, kStart, "角色", figure("云中客", 6003), "英雄会的魁首在此。[离开]");
    row("雕像", kHallStatue, kClickHall, "角色", figure("殿外客", 6007), "证道殿魁首在此。[离开]");
    // Each element column gets a figure named after it, such as 水魁首, so the name in an answer
    // tells which column was read. The row's own figure, 殿外客 with portrait 6007, must not appear
    // in the hall.
    for (const char* element : {"金", "木", "水", "火", "土"}) {
      ASSERT_TRUE(sql_->exec(std::string("UPDATE `雕像` SET `") + element + "` = '" +
                             figure((std::string(element) + "魁首").c_str(), 7000) + "' WHERE id = " +
                             std::to_string(kHallStatue)));
    }
    // 1000000, 1000003 and 2000000 have rows although no click on them may be answered; 1000002 is
    // left out on purpose. The -1 is there because this table has no map column.
    for (int fake : {kRangeStart, kFakePlayer, kPastTheCount, kRangeEnd}) {
      row("假人", fake, -1, "角色", figure("铁血假人青岚", 6001), "少侠组队带上我吧。[离开]");
    }
    // The rows were written by the test's own SQL, so the tables are refreshed after the last
    // insert to take them up.
    ASSERT_TRUE(人物表().刷新());
    ASSERT_TRUE(假人表().刷新());
    core::ConsoleModel::instance().set_edit(kSwitch, "已刷新揽仙镇假人");
    core::ConsoleModel::instance().set_edit("json配置窗口.揽仙镇假人", "2");
  }
  void TearDown() override {
    // The console model is one shared instance, so a caption left switched on would carry over
    // into later tests.
    core::ConsoleModel::instance().set_edit(kSwitch, "揽仙镇刷新假人");
    world_.leave();
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    sql_->exec("DELETE FROM `守护神` WHERE id = " + std::to_string(kGuardian));
    sql_->exec("DELETE FROM `雕像` WHERE id IN (" + std::to_string(kTowerStatue) + ", " + std::to_string(kStatue) +
               ", " + std::to_string(kHallStatue) + ")");
    // AND binds tighter than OR: this removes 1000000 to 1000003 and, separately, 2000000. Nothing
    // between 1000004 and 1999999 is touched.
    sql_->exec("DELETE FROM `假人` WHERE id BETWEEN " + std::to_string(kRangeStart) + " AND " +
               std::to_string(kPastTheCount) + " OR id = " + std::to_string(kRangeEnd));
    假人表().刷新();
  }

  // A figure row; map -1 for a table without one.
  void row(const char* table, int id, int map, const char* column, const std::string& json, const char* dialog) {
    // Column and value are left out together, so the column list and the VALUES list keep the same
    // length.
    const std::string map_column = map < 0 ? "" : ", `地图`";
    const std::string map_value = map < 0 ? "" : ", " + std::to_string(map);
    ASSERT_TRUE(sql_->exec(std::string("INSERT INTO `") + table + "` (id, `" + column + "`, `对话`" + map_column +
                           ") VALUES (" + std::to_string(id) + ", '" + json + "', '" + dialog + "'" + map_value + ")"))
        << sql_->error();
  }

  // Player 0 in the game on the map, with these document members and tasks, and the
  // element hall it was sent to.
  ProtocolClient& player(std::int32_t map, const std::string& members = "", const std::string& tasks = "{}",
                         const std::string& hall = "") {
    // The character document and the tasks are stored before the character goes online; the
    // position and the hall belong to the connection and can be set only once the id has one.
    character(id(0), members);
    cache(id(0), "任务", tasks);
    ProtocolClient& client = online(id(0));
    logic([&] {
      const net::ConnectionId c = 客户表().ID取客户(id(0));
      坐标记录 target;
      客户表().置坐标(c, 坐标记录{20, 30, 2, map}, target, false);
      客户表().置正道殿ID(c, hall);
    });
    return client;
  }

  std::vector<std::string> click(ProtocolClient& client, std::int32_t id) {
    // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(client.send_packet_hex("10 36 " + int32(id) + " 00"));
    std::vector<std::string> out;
    for (const 字节集& p : replies_to(client)) out.push_back(payload(p));
    return out;
  }

  // The id of the chest marked on player 0's connection, or 0 when the flag says there is none;
  // the value counts only when the flag is set.
  std::int32_t chest_marked() {
    std::int32_t flag = 0;
    std::int32_t value = 0;
    logic([&] { flag = 客户表().取是否宝箱(客户表().ID取客户(id(0)), value); });
    return flag == 0 ? 0 : value;
  }

  world_test::SampleWorldScope world_;
};

// Of the three tasks only the first adds an option: the second names the same NPC but has an empty
// button, the third belongs to NPC 16272. The option goes in brackets before the NPC's own text.
TEST_F(NpcClick, MapNpcShowsTheTaskOptionsBeforeItsDialog) {
  ProtocolClient& client = player(5000, "",
                                  R"({"帮忙":{"名字":"帮忙","对话":16167,"按钮":"【助人】帮助冯喜来"},)"
                                  R"("无钮":{"名字":"无钮","对话":16167,"按钮":""},)"
                                  R"("别处":{"名字":"别处","对话":16272,"按钮":"比试"}})");
  EXPECT_EQ(click(client, 16167),
            (std::vector<std::string>{click_dialog(
                16167, 6031, "[【助人】帮助冯喜来]城里的买卖都经我手。客官要买药，去找#Y杜卜思#n。[离开]", "冯喜来")}));
}

// Whatever reaches the map NPC without being on the player's map gets nothing, and so
// does a world monster or chest that stands elsewhere; the chest is not marked either.
TEST_F(NpcClick, ClicksWithoutAnAnswer) {
  struct Case {
    std::int32_t map;
    std::int32_t id;
    const char* what;
    const char* members = "";
  };
  // Most cases break one condition of a click that is answered elsewhere. Guard 800086, for
  // instance, answers on map 40000 to a player whose 当前妖塔 is 一; here it is clicked off that map,
  // then by a player without a floor, and 800091 is clicked from the wrong floor.
  const Case cases[] = {
      {kStart, 16286, "an NPC of 天墉城 clicked in 揽仙镇"},
      {kStart, 16999, "an id nobody has"},
      {kStart, 130000, "past the monster range: a map NPC, and 揽仙镇 has none such"},
      {kStart, 100002, "a monster of another map"},
      {kStart, 100004, "a chest of another map"},
      {kStart, 100005, "a monster the registry lacks"},
      {kStart, 800131, "past the guard range, no row: a map NPC"},
      {kStart, 800090, "an unlisted guard without rows: a map NPC"},
      {kStart, 800086, "a guard clicked off the tower", R"("当前妖塔":"一")"},
      {kDemonTower, 800091, "a guard of another floor", R"("当前妖塔":"一")"},
      {kDemonTower, 800086, "a guard clicked in the tower by one on no floor"},
      {k天墉城, kGuardian, "a guardian god of 揽仙镇 clicked in 天墉城"},
      {k天墉城, kStatue, "a statue of 揽仙镇 clicked in 天墉城"},
      {kClickHall, kStatue, "a statue of 揽仙镇 clicked in the element hall"},
      {k天墉城 + 1, kFakePlayer, "a fake player clicked off the towns that have them"},
      {k天墉城, kFakePlayer, "a fake player clicked in a town that shows none"},
      {kStart, kFakeWithoutRow, "a mercenary of the count without a row: never shown"},
      {kStart, kPastTheCount, "past the town's count"},
      {kStart, kRangeStart, "the range's first id, never a mercenary"},
      {kStart, kRangeEnd, "the range's last id"},
  };
  for (const Case& c : cases) {
    ProtocolClient& client = player(c.map, c.members);
    EXPECT_EQ(click(client, c.id), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(chest_marked(), 0) << c.what;
    // The next case brings the same character online again, so the session goes first, and with it
    // the position and any chest mark.
    logic([] { test_support::fresh_client_table(); });
  }
}

// An NPC without a figure is not drawn, and a click on its id gets no answer. The
// sample draws every NPC it holds: the map here is a run directory of its own.
TEST_F(NpcClick, AnNpcWithoutAFigureAnswersNothing) {
  test_support::TempDir dir;
  const auto write = [&](const std::string& file, const std::string& utf8) {
    dir.write("data/地图/" + file, core::utf8_to_gbk(utf8));
  };
  write("MapID.json", R"({"37000":"通天塔"})");
  write("Map名.json", R"({"通天塔":37000})");
  // The entry has a name, a dialog and a place on the player's map; only its 图标 of 0 is left to
  // explain the silence.
  write("NPC/37000.json", R"({"16990":{"X":50,"Y":50,"Z":0,"图标":0,"名称":"塔心机关","对话":"机关无声地转动着。[离开]"}})");
  // The map cache is built from the run directory, so the directory is switched first and the
  // cache created again after it.
  core::set_run_directory(dir.path());
  地图缓存().创建();
  ProtocolClient& client = player(kClickTower);
  EXPECT_EQ(click(client, 16990), std::vector<std::string>{});
  // Back to the sample maps for the tests that follow. The check above is an EXPECT so that this
  // is reached even when it fails.
  core::set_run_directory(test_support::source_dir() + "/sample");
  地图缓存().创建();
}

TEST_F(NpcClick, EachIdRangeAnswersFromItsSource) {
  struct Case {
    std::int32_t id;
    std::string expected;
  };
  // 800100 lies among the tower guards' ids, yet its answer comes from its 雕像 row: an id in that
  // range which no floor lists is looked up as a statue.
  const Case cases[] = {
      {kTowerStatue, click_dialog(kTowerStatue, 6106, "石像默然无语。[离开]", "塔前石像")},
      {kGuardian, click_dialog(kGuardian, 6005, "有我在，妖邪不得入城。[离开]", "石敢当")},
      {99999, click_dialog(99999, 6101, "山魈在此！[离开]", "山魈")},
      {129999, click_dialog(129999, 6102, "树精在此！[离开]", "树精")},
      {kStatue, click_dialog(kStatue, 6003, "英雄会的魁首在此。[离开]", "云中客")},
      {kFakePlayer, click_dialog(kFakePlayer, 6001, "少侠组队带上我吧。[离开]", "铁血假人青岚")},
  };
  ProtocolClient& client = player(kStart);
  for (const Case& c : cases) EXPECT_EQ(click(client, c.id), std::vector<std::string>{c.expected}) << c.id;
  // A tower guard answers a climber of its floor, in the tower.
  logic([] { test_support::fresh_client_table(); });
  ProtocolClient& climber = player(kDemonTower, R"("当前妖塔":"一")");
  EXPECT_EQ(click(climber, 800086), std::vector<std::string>{click_dialog(
                                        800086, 6073, "想上二层，先问过我手中的刀。[战妖塔1][离开]", "一层守卫·青面")});
}

// A mercenary the player's map does not show asks the database nothing, however often it
// is clicked: the town switched off, another town's mercenary, an id past the count or
// without a row.
TEST_F(NpcClick, AClickFloodAtAMercenaryTheMapDoesNotShowRunsNoStatement) {
  // The caption is set for 揽仙镇 alone. With it on, the other two towns must still show nothing,
  // since one town's switch does not count for another.
  const struct {
    const char* what;
    std::int32_t map;
    std::int32_t id;
    const char* caption;
  } cases[] = {
      {"揽仙镇 switched off", kStart, kFakePlayer, "揽仙镇刷新假人"},
      {"天墉城, which shows none", k天墉城, kFakePlayer, "已刷新揽仙镇假人"},
      {"东海渔村, switched off", kElsewhere, kFakePlayer, "已刷新揽仙镇假人"},
      {"past 揽仙镇's count", kStart, kPastTheCount, "已刷新揽仙镇假人"},
      {"no row", kStart, kFakeWithoutRow, "已刷新揽仙镇假人"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::ConsoleModel::instance().set_edit(kSwitch, c.caption);
    ProtocolClient& client = player(c.map);
    const 字节集 burst = ProtocolClient::frame_times(十六进制到字节集("10 36 " + int32(c.id) + " 00"), 300);
    // The counter is cumulative, so the cost is a difference. It is read again only after
    // replies_to has gathered the answers; read sooner, it could miss statements of clicks still
    // being handled.
    const std::uint64_t before = 游戏库连接池().statements_run();
    ASSERT_TRUE(client.send_raw(burst));
    EXPECT_TRUE(replies_to(client).empty());
    EXPECT_EQ(游戏库连接池().statements_run() - before, 0u);
    logic([] { test_support::fresh_client_table(); });
  }
}

// A shown mercenary answers the clicks of the allowance (two hundred at once, then a
// hundred a second), each read in turn with the session held: every answer comes before
// what the client sent after the burst, and each cost one statement.
TEST_F(NpcClick, AClickFloodAtAShownMercenaryIsAnsweredWithinTheAllowance) {
  // The allowance refills by this clock. Held still, it gives exactly 200 answers out of 250
  // clicks however slowly the test runs; moved on by one second, it gives 100 of the next 250.
  at(2026, 3, 4, 10, 20, 30);
  ProtocolClient& client = player(kStart);
  const std::string dialog = click_dialog(kFakePlayer, 6001, "少侠组队带上我吧。[离开]", "铁血假人青岚");
  const 字节集 burst = ProtocolClient::frame_times(十六进制到字节集("10 36 " + int32(kFakePlayer) + " 00"), 250);
  const auto dialogs = [&] {
    const std::uint64_t before = 游戏库连接池().statements_run();
    EXPECT_TRUE(client.send_raw(burst));
    const std::vector<字节集> got = replies_to(client);
    for (const 字节集& p : got) EXPECT_EQ(payload(p), dialog);
    // One statement for each answer and no more, so the clicks beyond the allowance cost the
    // database nothing.
    EXPECT_EQ(游戏库连接池().statements_run() - before, got.size());
    return got.size();
  };
  EXPECT_EQ(dialogs(), 200u);
  core::clock::advance(std::chrono::seconds(1));
  EXPECT_EQ(dialogs(), 100u);
}

TEST_F(NpcClick, ChestOpensItsBarAndIsMarkedOnTheClient) {
  // The bar carries its start and end times, so the clock is fixed for the server's timestamp to
  // equal the one read here; the end is the start plus 2.
  at(2026, 3, 4, 10, 20, 30);
  ProtocolClient& client = player(kStart);
  const std::int32_t now = 取时间戳();
  EXPECT_EQ(click(client, 100003), (std::vector<std::string>{"A0 15 " + int32(now) + " " + int32(now + 2) +
                                                             " 01 02 " + text8("开宝箱中…") + " " +
                                                             text8("default…")}));
  EXPECT_EQ(chest_marked(), 100003);
}

TEST_F(NpcClick, StarLordsSpeakByTheTowerState) {
  struct Case {
    const char* members;
    const char* tasks;
    const char* content;
  };
  // The same NPC, 18832, is clicked each time. State 2 says he has been challenged and state 1
  // offers the challenge. In the last case the task names 天枢星君, so the text sends the player to
  // him, although the dialog still bears the clicked NPC's name.
  const Case cases[] = {
      {R"("通天塔状态类型":2)", R"({"通天塔":{"名字":"通天塔","对话":18832,"星君":"天玑星君"}})",
       "本层星君你#R已经挑战#n，请前往#R下一层#n挑战吧！[离开]"},
      {R"("通天塔状态类型":1)", R"({"通天塔":{"名字":"通天塔","对话":18832,"星君":"天玑星君"}})",
       "吾奉天命，在此传教天道之根本，汝须用心参悟才是。[烦请星君多多指教/挑战星君][离开]"},
      {"", R"({"通天塔":{"名字":"通天塔","对话":18798,"星君":"天枢星君"}})",
       "本层由#R天枢星君#n负责把守,快快前往挑战吧![离开]"},
  };
  for (const Case& c : cases) {
    ProtocolClient& client = player(kClickTower, c.members, c.tasks);
    EXPECT_EQ(click(client, 18832), (std::vector<std::string>{click_dialog(18832, 6081, c.content, "天玑星君")}))
        << c.content;
    logic([] { test_support::fresh_client_table(); });
  }
}

TEST_F(NpcClick, HallStatueShowsTheHallOrTheSchool) {
  struct Case {
    std::int32_t map;
    const char* hall;
    const char* school;
    std::int32_t portrait;
    const char* name;
  };
  // A hall the player was sent to goes before the school: 水系证道殿 shows 水 despite school 1, and
  // school 2 shows 木 only when no hall is set. School 7 and the unknown hall 天外殿 give portrait 0
  // and an empty name but keep the dialog; the unknown hall does not fall back to the school.
  // Portrait -1 marks a click without an answer, its name being a mere note.
  const Case cases[] = {
      {kClickHall, "水系证道殿", R"("门派":1)", 7000, "水魁首"},
      {kClickHall, "", R"("门派":2)", 7000, "木魁首"},
      {kClickHall, "", R"("门派":7)", 0, ""},
      {kClickHall, "天外殿", R"("门派":1)", 0, ""},
      {kStart, "水系证道殿", R"("门派":1)", -1, "the hall's statue is not on 揽仙镇"},
  };
  for (const Case& c : cases) {
    ProtocolClient& client = player(c.map, c.school, "{}", c.hall);
    const std::vector<std::string> expected =
        c.portrait < 0 ? std::vector<std::string>{}
                       : std::vector<std::string>{click_dialog(kHallStatue, c.portrait, "证道殿魁首在此。[离开]", c.name)};
    EXPECT_EQ(click(client, kHallStatue), expected) << c.hall << " " << c.school << " on " << c.map;
    logic([] { test_support::fresh_client_table(); });
  }
}

// His menu follows his own dialog at each click, so that a day already helped or an
// errand held hears why his options refuse; only the report's options, which his own
// dialog carries while the report waits, keep it away.
TEST_F(NpcClick, WhiteHelperOffersHisMenuButWhileTheReportWaits) {
  const std::string own = click_dialog(16286, 6010, "城里谁家有难处，都来找我白邦芒。[离开]", "白邦芒");
  // Spelled out because click_dialog does not fit: the menu has form 00 and closing byte 01, and
  // its title is 白帮忙 where the map's NPC is 白邦芒.
  const std::string menu = "20 37 " + int32(16286) + " " + int32(6010) + " 00 00 " +
                           text16("天墉城里的百姓有了麻烦事都爱找我帮忙，忙不过来啊，你能来帮帮忙吗？"
                                  "[【领取】助人为乐][【扫荡】助人为乐][离开]") +
                           " " + text16("白帮忙") + " 01";
  struct Case {
    const char* members;
    const char* tasks;
    bool menu;
  };
  // Progress 3 of 助人为乐 still brings the menu and progress 4 does not: 4 is where the report waits.
  // The sub-tasks and the day's count do not hold the menu back.
  const Case cases[] = {
      {"", "{}", true},
      {"", R"({"助人为乐":{"名字":"助人为乐","进度":3},"助人为乐—打抱不平":{"名字":"助人为乐—打抱不平","进度":0}})",
       true},
      {R"("助人为乐":1)", "{}", true},
      {"", R"({"助人为乐—打抱不平":{"名字":"助人为乐—打抱不平","进度":1}})", true},
      {"", R"({"助人为乐—扫除妖魔":{"名字":"助人为乐—扫除妖魔","进度":6}})", true},
      {"", R"({"助人为乐":{"名字":"助人为乐","进度":4}})", false},
  };
  for (const Case& c : cases) {
    ProtocolClient& client = player(k天墉城, c.members, c.tasks);
    // The order is part of the check: his own dialog, then the close 10 3B, then the menu.
    const std::vector<std::string> expected =
        c.menu ? std::vector<std::string>{own, "10 3B", menu} : std::vector<std::string>{own};
    EXPECT_EQ(click(client, 16286), expected) << c.members << c.tasks;
    logic([] { test_support::fresh_client_table(); });
  }
}

TEST_F(NpcClick, MonsterPositionOnlyOnItsMap) {
  struct Case {
    std::int32_t map;
    std::int32_t id;
    bool found;
  };
  const Case cases[] = {
      {kStart, 99999, true}, {kElsewhere, 100002, true}, {kStart, 100002, false}, {kStart, 100005, false}};
  for (const Case& c : cases) {
    // Four different starting values show which fields are written. A hit sets x and y only: 99999
    // gives 99, 33, 3, 4, with z left at 3 although the registry says 2. A miss leaves the whole
    // record as it was.
    坐标记录 position{1, 2, 3, 4};
    EXPECT_EQ(取怪物坐标(c.map, c.id, position), c.found) << c.id;
    const 坐标记录 expected = c.found ? 坐标记录{c.id % 100, 33, 3, 4} : 坐标记录{1, 2, 3, 4};
    EXPECT_EQ(position, expected) << c.id;
  }
}

}  // namespace
