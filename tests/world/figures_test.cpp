// The standing figures of a map against the test MariaDB and Memcached: statues and town
// figures, world monsters, guardian gods. The sample run directory supplies 假人.json and
// 九层妖塔.json.
#include "world/figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "character/appearance.h"
#include "character/service_fixture.h"
#include "core/config.h"
#include "frames.h"
#include "sample_world.h"
#include "net/bytes_text.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/monster_registry.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "world/appearance_packets.h"
#include "world/figure_table.h"

namespace {

using net_test::hex;
using world_test::commands;
using world_test::frames;

// Each test puts figures where the server looks for them (database rows, the monster registry, the
// sample files), asks 取地图boss, 取地图怪物 or 取守护神 to fill a buffer, and then cuts that buffer into
// frames. The frames are compared by command and by the id they carry, so the expected lists
// repeat an id once for each packet a figure sends. Rows become visible only after 人物表().刷新(),
// which the insert helpers call themselves. Tests that depend on the player first bind a character
// to kConnection and cache its document.
constexpr std::int32_t kHall = 29002;
constexpr std::int32_t kTower = 40000;
constexpr std::int32_t kTown = 5000;     // 天墉城: two figures in the sample
constexpr std::int32_t kValley = 7000;   // 风月谷: one figure
constexpr std::int32_t kPlain = 1000;    // 揽仙镇: none
constexpr net::ConnectionId kConnection = 41;

// The id of each frame, as the four bytes after the command.
std::vector<std::int64_t> ids(const 发送缓冲& buffer) {
  // The four bytes are read with the highest first: 00 00 42 05 gives 0x4205, which is 16901. A
  // frame that ends before byte 16 yields a number from the bytes it has.
  std::vector<std::int64_t> out;
  for (const 字节集& f : frames(buffer.取内容())) {
    std::int64_t v = 0;
    for (std::size_t i = 12; i < 16 && i < f.size(); ++i) v = v << 8 | f[i];
    out.push_back(v);
  }
  return out;
}

std::string element(const char* name) {
  // Only the name varies, so a name found in a packet tells which column was shown. The ID of 1
  // never reaches the expected lists, because a statue goes out under the id of its row.
  return std::string(R"({"ID":1,"名字":")") + name + R"(","头像":6001,"等级":100})";
}

class MapFigures : public CharacterServiceTest {
 protected:
  static constexpr int kFirst = -1'350'000'000;
  MapFigures() : CharacterServiceTest(kFirst) {}

  void SetUp() override {
    CharacterServiceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // This comes after the base SetUp and its skip check, since it needs the settings with the
    // port of the monster cache.
    ASSERT_NO_FATAL_FAILURE(world_.enter(settings_.monster_cache_port));
    test_support::fresh_client_table();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp returned early, so leave() can run without a
    // completed enter().
    world_.leave();
    CharacterServiceTest::TearDown();
  }
  void clear() override {
    for (const char* table : {"雕像", "守护神"}) {
      // The list spells out the values of the five map constants. A test that adds rows on another
      // map has to extend it, or its rows stay in the database for the next run.
      sql_->exec(std::string("DELETE FROM `") + table + "` WHERE 地图 IN (29002, 5000, 7000, 1000, 40000)");
    }
    // The rows are gone from the database, but the table in memory still holds what it read last
    // until it is refreshed.
    人物表().刷新();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(std::to_string(id(i)) + "角色");
  }

  // The connection's session bound to character n, whose cached document has these
  // members besides its id.
  void player(int n, const std::string& members, const std::string& hall = "") {
    // The session has to be online before an id and a hall can be set on it. Every call uses the
    // same kConnection, so the loops over several players empty the client table before each one.
    账号记录 a;
    a.账号 = "g" + std::to_string(n);
    ASSERT_TRUE(客户表().客户上线(kConnection, a));
    ASSERT_TRUE(客户表().置ID(kConnection, id(n)));
    客户表().置正道殿ID(kConnection, hall);
    // The comma is added only when there are members, so an empty string still gives a valid
    // object with the ID alone.
    ASSERT_TRUE(文档缓存().set(std::to_string(id(n)) + "角色",
                             "{\"ID\":" + std::to_string(id(n)) + (members.empty() ? "" : ",") + members + "}"));
  }

  void statue(int id, int map, const std::string& position, const std::string& column, const std::string& json) {
    // column chooses which JSON field of the row is filled: 角色 for an ordinary statue, or one of
    // the five element columns for a hall.
    ASSERT_TRUE(sql_->exec("INSERT INTO `雕像` (id, 地图, 坐标, 称谓, `" + column + "`) VALUES (" +
                           std::to_string(id) + ", " + std::to_string(map) + ", '" + position + "', '魁首', '" +
                           json + "')"))
        << sql_->error();
    ASSERT_TRUE(人物表().刷新());
  }
  void hall_statue(int id, const std::string& position, const std::string& water) {
    statue(id, kHall, position, "水", water);
    // The other four columns always hold readable champions with names of their own, so a case can
    // spoil the 水 column alone, and a wrong choice of column shows up as a wrong name.
    ASSERT_TRUE(sql_->exec("UPDATE `雕像` SET 金 = '" + element("金者") + "', 木 = '" + element("木者") + "', 火 = '" +
                           element("火者") + "', 土 = '" + element("土者") + "' WHERE id = " + std::to_string(id)));
    // statue() refreshed the table while these four columns were still unset, so it has to be read
    // again.
    ASSERT_TRUE(人物表().刷新());
  }
  void guardian(int id, int map, const std::string& position, const std::string& json) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `守护神` (id, 地图, 坐标, 称谓, 角色) VALUES (" + std::to_string(id) + ", " +
                           std::to_string(map) + ", '" + position + "', '守护', '" + json + "')"))
        << sql_->error();
    ASSERT_TRUE(人物表().刷新());
  }

  world_test::SampleWorldScope world_;
};

TEST_F(MapFigures, StatuePlacedAndTitledByItsRow) {
  statue(16901, kPlain, "120,85,6", "角色", R"({"ID":1,"名字":"云中客","头像":6003,"武器":9001,"称谓":"旧"})");
  发送缓冲 shown;
  取地图boss(shown, kPlain, 0);

  // The document starts with the row's own JSON, then position, title and id are overwritten from
  // the row: the title 旧 becomes 魁首 and the ID 1 becomes 16901.
  角色文档 expected = core::JsonTable::from_text(R"({"ID":1,"名字":"云中客","头像":6003,"武器":9001,"称谓":"旧"})");
  expected.set_int("x", 120);
  expected.set_int("y", 85);
  expected.set_int("z", 6);
  expected.set_text("称谓", "魁首");
  expected.set_int("ID", 16901);
  发送缓冲 want;
  加载雕像外观(want, expected);
  取加载状态(want, 16901, 状态记录{});
  EXPECT_EQ(hex(shown.取内容()), hex(want.取内容()));
  // x 120, y 85, facing 6.
  const auto f = frames(shown.取内容()).at(0);
  // The expected buffer comes from the same packet builders, so this pins the bytes independently:
  // 120 is 00 78, 85 is 00 55 and 6 is 00 06, two bytes each.
  EXPECT_EQ(hex(std::span(f).subspan(16, 6)), "00 78 00 55 00 06");
}

TEST_F(MapFigures, HallStatueShowsTheChampionOfThePlayersHall) {
  hall_statue(16951, "10,20,3", element("水者"));
  hall_statue(16952, "11,21,3", "{not json");  // its 水 column does not read
  hall_statue(16953, "12,22", element("水二"));  // two parts only
  struct Case {
    const char* label;
    const char* hall;
    const char* document;
    std::vector<std::int64_t> shown;
  };
  // A named hall decides by itself: the unknown one shows nothing, although school 3 alone leads
  // to the 水 champion. Statue 16951 is listed twice for its two packets, while 16952 and 16953
  // never appear.
  const Case cases[] = {
      {"the hall the player came through", "水系证道殿", R"("门派":1)", {16951, 16951}},
      {"no hall: the player's school", "", R"("门派":3)", {16951, 16951}},
      {"no hall, school 0", "", R"("门派":0)", {}},
      {"a hall the statues do not know", "天系证道殿", R"("门派":3)", {}},
  };
  for (const auto& c : cases) {
    test_support::fresh_client_table();
    player(0, c.document, c.hall);
    发送缓冲 shown;
    取地图boss(shown, kHall, kConnection);
    EXPECT_EQ(ids(shown), c.shown) << c.label;
    if (!c.shown.empty()) {
      EXPECT_NE(hex(shown.取内容()).find(world_test::text8("水者")), std::string::npos) << c.label;
    }
  }
}

TEST_F(MapFigures, TownShowsItsFiguresOnlyInCompany) {
  struct Case {
    const char* label;
    std::int32_t map;
    std::vector<std::int64_t> shown;
  };
  const Case cases[] = {
      {"two figures: both, in the file's order", kTown, {900101, 900102}},
      {"a single figure: none", kValley, {}},
      {"a town without figures", kPlain, {}},
  };
  for (const auto& c : cases) {
    发送缓冲 shown;
    取地图boss(shown, c.map, 0);
    EXPECT_EQ(ids(shown), c.shown) << c.label;
    // A town figure sends a single FFF9, unlike a statue, which sends two packets; hence the
    // doubled 16901 and the single figure ids in the last check.
    EXPECT_EQ(commands(shown.取内容()), c.shown.empty() ? "" : "FFF9 FFF9") << c.label;
  }
  // The figures follow the statues of the town.
  statue(16901, kTown, "1,2,3", "角色", R"({"名字":"魁首"})");
  发送缓冲 shown;
  取地图boss(shown, kTown, 0);
  EXPECT_EQ(ids(shown), (std::vector<std::int64_t>{16901, 16901, 900101, 900102}));
}

TEST_F(MapFigures, MonstersOfTheMapOnly) {
  // Monster 100003 gives its map as the text "1000" and still counts as being on map 1000. Entry
  // 100004 has no map and 100005 is not an object; both are passed over without spoiling the rest.
  test_support::lay_monsters(R"({"100001":{"地图":1000,"ID":100001,"名字":"甲"},)"
                              R"("100002":{"地图":5000,"ID":100002,"名字":"乙"},)"
                              R"("100003":{"地图":"1000","ID":100003,"名字":"丙"},)"
                              R"("100004":{"ID":100004},"100005":7})");
  struct Case {
    std::int32_t map;
    const char* commands;
    std::vector<std::int64_t> ids;
  };
  const Case cases[] = {
      {kPlain, "F0E7 FFF9 F0E7 FFF9", {100001, 100001, 100003, 100003}},
      {kTown, "F0E7 FFF9", {100002, 100002}},
      {kValley, "", {}},
  };
  for (const auto& c : cases) {
    发送缓冲 shown;
    取地图怪物(shown, c.map);
    EXPECT_EQ(commands(shown.取内容()), c.commands) << c.map;
    EXPECT_EQ(ids(shown), c.ids) << c.map;
  }
  for (const char* registry : {"", "{broken", "[1,2]"}) {
    // The first entry is handed over as std::nullopt rather than as text. The other two are a
    // registry that does not parse and one that is an array instead of an object.
    test_support::lay_monsters(*registry == '\0' ? std::nullopt : std::optional<std::string>(registry));
    发送缓冲 shown;
    取地图怪物(shown, kPlain);
    EXPECT_EQ(shown.取长度(), 0) << registry;
  }
}

TEST_F(MapFigures, TowerGuardsOfThePlayersFloor) {
  struct Case {
    const char* floor;
    std::vector<std::int64_t> guards;
  };
  // The floor is matched as written in the player's document, so "1" does not stand for 一. Each
  // guard sends three packets: two guards on floor 一 make six ids, one on floor 二 makes three.
  const Case cases[] = {
      {"一", {800086, 800086, 800086, 800087, 800087, 800087}},
      {"二", {800091, 800091, 800091}},
      {"九", {}},
      {"1", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    test_support::fresh_client_table();
    player(0, std::string(R"("当前妖塔":")") + c.floor + "\"");
    发送缓冲 shown;
    取守护神(shown, kTower, kConnection);
    EXPECT_EQ(ids(shown), c.guards) << c.floor;
    if (!c.guards.empty()) {
      // Three commands of four digits with two spaces between them take 14 characters, so this
      // compares the packets of the first guard only.
      EXPECT_EQ(commands(shown.取内容()).substr(0, 14), "FFF9 F0E7 F0DD") << c.floor;
    }
  }
}

TEST_F(MapFigures, GuardianGodsOfTheirRows) {
  // Of these rows only 800001 is shown. The others fail one condition each: unreadable JSON, a
  // coordinate that is not a number, four parts instead of three, and a different map.
  guardian(800001, kTown, "130,80,2", R"({"名字":"石敢当","头像":6005,"时装":21015})");
  guardian(800002, kTown, "131,80,2", "not json");
  guardian(800003, kTown, "132,x,2", R"({"名字":"坏坐标"})");
  guardian(800004, kTown, "133,80,2,9", R"({"名字":"四段"})");
  guardian(800005, kPlain, "1,1,1", R"({"名字":"别处"})");
  发送缓冲 shown;
  取守护神(shown, kTown, 0);
  EXPECT_EQ(commands(shown.取内容()), "FFF9 F0E7 F0DD");
  EXPECT_EQ(ids(shown), (std::vector<std::int64_t>{800001, 800001, 800001}));
  // The look update draws the guardian at its place, under its name.
  const auto update = frames(shown.取内容()).at(2);
  // The position 130,80,2 becomes 00 82, 00 50 and 00 02. Frame 2 is the F0DD packet, the last of
  // the three.
  EXPECT_EQ(hex(std::span(update).subspan(16, 6)), "00 82 00 50 00 02");
  EXPECT_NE(hex(update).find(world_test::text8("石敢当")), std::string::npos);
}

TEST_F(MapFigures, PlayersDocumentOfItsConnection) {
  player(2, R"("等级":57)");
  EXPECT_EQ(客户取角色(kConnection).integer("等级"), 57);
  EXPECT_EQ(客户取角色(kConnection).integer("ID"), id(2));
  EXPECT_TRUE(客户取角色(kConnection + 1).empty()) << "a connection without a character";
}

}  // namespace
