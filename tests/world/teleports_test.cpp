// Teleports on the sample world: the NPC teleport table, the world-map flight 80 00, the
// exit request 10 30 and the fixed place 82 70 over the real socket, none of which moves a
// fighter.
#include "world/teleports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle_frames.h"
#include "frames.h"
#include "movement_fixture.h"
#include "option_requests.h"
#include "world/map_entry.h"

namespace {

using world_test::MovementTest;

// A move a client asks for from 揽仙镇 (10, 20), and where it lands.
struct Move {
  const char* name;
  std::string payload;
  坐标记录 to;
};

class Teleports : public MovementTest {
 protected:
  static inline const Move kFlight{"a world-map flight", "80 00 00 00 13 88 00 00 00 1E 00 00 00 28 03",
                                   {30, 40, 3, k天墉城}};
  static inline const Move kExit{"an exit", "10 30 " + world_test::text8("天墉城"), {20, 100, 0, k天墉城}};

  // The map switch a client is sent for landing there.
  static std::vector<std::string> switch_to(const 坐标记录& at) {
    发送缓冲 frame;
    取角色过图(frame, at);
    return {net_test::hex(frame.取内容())};
  }
  // What a request that lands at 'to' shows the traveller: its map switch to there; one
  // that moves nobody shows nothing at all.
  void expect_landing(test_support::ProtocolClient& client, const 坐标记录& from, const 坐标记录& to) {
    if (to == from) {
      EXPECT_TRUE(sent_nothing(client));
    } else {
      EXPECT_EQ(frames_of(client, 0xFFE1), switch_to(to));
    }
    EXPECT_EQ(position(0), to);
  }

  // Places the player there as if it had arrived long ago.
  void stand(int n, 坐标记录 at) {
    const net::ConnectionId c = connection(n);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(c, at, target, false);
      客户表().置入图时间(c, {});
    });
  }
};

struct TableCase {
  const char* text;
  bool found;
  坐标记录 at;  // x, y untouched (-1) when not found
  const char* hall;
};

const TableCase kTable[] = {
    {"【传送】(天墉城)", true, {95, 64, 6, 5000}, ""},
    {"(天墉城)", true, {95, 64, 6, 5000}, ""},
    {"【传送】(灵霄宝殿)", true, {10, 47, 6, 50003}, ""},
    {"【传送】(东海渔村)", true, {64, 77, 6, 11000}, ""},
    {"【传送】(金系证道殿)", true, {59, 38, 6, 29002}, "金系证道殿"},
    {"【传送】(土系证道殿)", true, {59, 38, 6, 29002}, "土系证道殿"},
    // A town the cache knows but the table does not.
    {"【传送】(揽仙镇)", false, {-1, -1, 6, 1000}, ""},
    {"【传送】(西昆仑)", true, {31, 27, 6, 28001}, ""},
    {"【传送】(方丈岛)", true, {68, 59, 6, 17002}, ""},
    {"【传送】(鬼门关)", true, {32, 36, 6, 60010}, ""},
    // In the table, but no map of the sample world: no place to land.
    {"【传送】(玉露仙池)", false, {-1, -1, 6, 0}, ""},
    {"【传送】天墉城", false, {-1, -1, 6, 0}, ""},
    {"【传送】(天墉城", false, {-1, -1, 6, 0}, ""},
};

TEST_F(Teleports, TheNpcTableGivesArrivalsOfKnownMapsFacingSix) {
  player(0, {10, 20, 0, k揽仙镇});
  const net::ConnectionId c = connection(0);
  for (const TableCase& k : kTable) {
    SCOPED_TRACE(k.text);
    坐标记录 at{-1, -1, -1, -1};
    bool found = false;
    std::string hall;
    logic([&] {
      客户表().置正道殿ID(c, "");
      found = 取NPC传送坐标(k.text, at, c);
      hall = 客户表().取正道殿ID(c);
    });
    EXPECT_EQ(found, k.found);
    EXPECT_EQ(at, k.at);
    EXPECT_EQ(hall, k.hall);
  }
}

TEST_F(Teleports, NpcTeleportMovesOnlyToATableArrival) {
  test_support::ProtocolClient& client = player(0, {10, 20, 0, k揽仙镇});
  const net::ConnectionId c = connection(0);
  const struct {
    const char* text;
    坐标记录 to;
  } cases[] = {
      {"【传送】(天墉城)", {95, 64, 6, k天墉城}},
      {"【传送】(金系证道殿)", {59, 38, 6, 29002}},
      // The tower's exit belongs to the tower: no table arrival.
      {"传送出塔", {10, 20, 0, k揽仙镇}},
      {"【传送】(玉露仙池)", {10, 20, 0, k揽仙镇}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    stand(0, {10, 20, 0, k揽仙镇});
    logic([&] { 地图_NPC传送(c, k.text); });
    expect_landing(client, {10, 20, 0, k揽仙镇}, k.to);
  }
}

TEST_F(Teleports, WorldMapFlightLandsOnKnownMapsOnly) {
  test_support::ProtocolClient& client = player(0, {10, 20, 0, k揽仙镇});
  const struct {
    const char* name;
    const char* payload;
    坐标记录 to;
  } cases[] = {
      // 50003 is the palace's NPC teleport; the rest of the packet is not read.
      {"the palace", "80 00 00 00 C3 53 00 00 00 01 00 00 00 02 03", {10, 47, 6, 50003}},
      {"another map at the packet's point", "80 00 00 00 13 88 00 00 00 1E 00 00 00 28 03", {30, 40, 3, k天墉城}},
      {"a map the cache does not know", "80 00 00 00 10 92 00 00 00 1E 00 00 00 28 03", {10, 20, 0, k揽仙镇}},
      {"no facing", "80 00 00 00 13 88 00 00 00 1E 00 00 00 28", {10, 20, 0, k揽仙镇}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand(0, {10, 20, 0, k揽仙镇});
    ASSERT_TRUE(client.send_packet_hex(k.payload));
    expect_landing(client, {10, 20, 0, k揽仙镇}, k.to);
  }
}

// The old map sees the traveller vanish.
TEST_F(Teleports, ExitsOfTheCurrentMapOnlyLeadAnywhere) {
  test_support::ProtocolClient& client = player(0, {10, 20, 0, k揽仙镇});
  test_support::ProtocolClient& bystander = player(1, {40, 40, 0, k揽仙镇});
  const struct {
    const char* name;
    坐标记录 from;
    const char* exit;
    坐标记录 to;
  } cases[] = {
      // The arrival faces 0 whatever the exit file's third number says.
      {"揽仙镇 to 天墉城", {10, 20, 0, k揽仙镇}, "天墉城", {20, 100, 0, k天墉城}},
      {"天墉城 to 揽仙镇", {10, 20, 0, k天墉城}, "揽仙镇", {110, 28, 0, k揽仙镇}},
      {"an exit of another map", {10, 20, 0, k揽仙镇}, "揽仙镇", {10, 20, 0, k揽仙镇}},
      {"no such exit", {10, 20, 0, k揽仙镇}, "东海渔村", {10, 20, 0, k揽仙镇}},
      {"a map without an exit file", {10, 20, 0, 11000}, "天墉城", {10, 20, 0, 11000}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    stand(0, k.from);
    drain(bystander);
    ASSERT_TRUE(client.send_packet_hex("10 30 " + world_test::text8(k.exit)));
    expect_landing(client, k.from, k.to);
    const bool left_the_town = k.from.地图 == k揽仙镇 && k.to != k.from;
    EXPECT_EQ(frames_of(bystander, 0x2FFD).size(), left_the_town ? 1u : 0u);
  }
}

// A fighter stays on the map its battle runs on: a flight, the palace's flight, an exit,
// the fixed place and an NPC's teleport option (its dialog shown before the fight) asked
// for in a battle move nobody; the same requests out of it move. A fighter is one marked
// so, and one still in its battle's roster after leaving its team cleared the mark.
TEST_F(Teleports, NoMoveAskedForTakesAFighterAway) {
  test_support::ProtocolClient& client = player(0, {10, 20, 0, k揽仙镇});
  constexpr std::int32_t kCoachman = 16024;  // at (112, 24) of 揽仙镇: "【传送】(天墉城)"
  constexpr 坐标记录 kBesideCoachman{112, 26, 0, k揽仙镇};
  const struct {
    Move move;
    std::int32_t npc = 0;  // the NPC whose dialog is shown first, for an option
    坐标记录 from{10, 20, 0, k揽仙镇};
  } cases[] = {
      {kFlight},
      {{"the palace", "80 00 00 00 C3 53", {10, 47, 6, 50003}}},
      {kExit},
      {{"the fixed place", "82 70", {51, 21, 0, 60001}}},
      {{"an NPC's teleport", net_test::hex(world_test::option_request(kCoachman, "【传送】(天墉城)")), {95, 64, 6, k天墉城}},
       kCoachman,
       kBesideCoachman},
  };
  enum class Fight { none, marked, rostered };
  const auto fight = [&](Fight f) {
    logic([&] {
      const net::ConnectionId c = connection(0);
      客户表().置状态(c, 状态记录{.在战斗 = f == Fight::marked ? 1 : 0});
      world_test::fresh_battles();
      if (f != Fight::rostered) return;
      阵容成员记录 fighter;
      fighter.连接ID = c;
      fighter.成员ID = id(0);
      fighter.类别 = k类别玩家;
      阵容列表 own;
      own.加入(fighter);
      ASSERT_TRUE(战斗表().加入战斗(阵容列表{}, 阵容列表{}, 0, 0, "巡逻", 0));
      ASSERT_TRUE(战斗表().加入战斗(own, 阵容列表{}, c, 0, "巡逻", 0));
    });
  };
  for (const auto& k : cases) {
    for (const Fight f : {Fight::marked, Fight::rostered, Fight::none}) {
      SCOPED_TRACE(std::string(k.move.name) + (f == Fight::marked ? " marked in a battle"
                                              : f == Fight::rostered ? " in a battle's roster" : ""));
      stand(0, k.from);
      fight(Fight::none);
      if (k.npc != 0) {
        ASSERT_TRUE(client.send_packet(world_test::click_request(k.npc)));
        ASSERT_FALSE(frames_of(client, 0x2037).empty());
      }
      fight(f);
      ASSERT_TRUE(client.send_packet_hex(k.move.payload));
      if (k.npc != 0 || f == Fight::rostered) {
        // The option closes the dialog whatever follows; the battle may send its rounds.
        EXPECT_EQ(frames_of(client, 0xFFE1), f == Fight::none ? switch_to(k.move.to) : std::vector<std::string>{});
        EXPECT_EQ(position(0), f == Fight::none ? k.move.to : k.from);
      } else {
        expect_landing(client, k.from, f == Fight::none ? k.move.to : k.from);
      }
    }
  }
  logic([] { 战斗表() = 战斗类{}; });
}

// Each entry tells two maps and shows the entrant the new one: a client keeping requests
// in flight gets one entry a second, the rest are dropped.
TEST_F(Teleports, MapChangesOnDemandComeAtMostOnceASecond) {
  test_support::ProtocolClient& client = player(0, {10, 20, 0, k揽仙镇});
  test_support::ProtocolClient& bystander = player(1, {40, 40, 0, k揽仙镇});
  const Move cases[] = {{"the fixed place", "82 70", {51, 21, 0, 60001}}, kFlight, kExit};
  core::clock::fix(core::clock::now());
  for (const Move& k : cases) {
    SCOPED_TRACE(k.name);
    stand(0, {10, 20, 0, k揽仙镇});
    drain(bystander);
    std::vector<std::uint8_t> flood;
    for (int i = 0; i < 64; ++i) {
      const 字节集 one = test_support::ProtocolClient::frame(十六进制到字节集(k.payload));
      flood.insert(flood.end(), one.begin(), one.end());
    }
    ASSERT_TRUE(client.send_raw(flood));
    EXPECT_EQ(frames_of(client, 0xFFE1), switch_to(k.to));
    EXPECT_EQ(frames_of(bystander, 0x2FFD).size(), 1u);
    EXPECT_EQ(position(0), k.to);

    // Less than a second after the entry: dropped; a second after it: taken.
    stand(0, {10, 20, 0, k揽仙镇});
    logic([&] { 客户表().置入图时间(connection(0), core::clock::now() - std::chrono::milliseconds(999)); });
    ASSERT_TRUE(client.send_packet_hex(k.payload));
    EXPECT_TRUE(sent_nothing(client));
    core::clock::advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(client.send_packet_hex(k.payload));
    EXPECT_EQ(frames_of(client, 0xFFE1), switch_to(k.to));
  }
}

}  // namespace
