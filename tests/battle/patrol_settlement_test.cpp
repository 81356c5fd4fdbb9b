// The pay of a won walking encounter on the sample world. The sighting table is the
// test's: 揽仙镇 lists 野狼 (30) first, 天墉城 a fairy, 东海渔村 a fairy before a turtle,
// 无名小镇 one monster only; 试道场 is not listed.
#include "battle/settlement/patrol_settlement.h"

#include <algorithm>
#include <string>
#include <vector>

#include "character/misc_tip.h"
#include "core/random.h"
#include "team_settlements.h"
#include "world/frames.h"

namespace {

using battle_test::be32;
using battle_test::kArena;
using battle_test::kCity;
using battle_test::kHamlet;
using battle_test::kTown;
using battle_test::kVillage;
using battle_test::Packets;
using battle_test::tip;

constexpr const char* kLower = "由于角色等级低于怪物等级#R15级#n，经验#R消减一半";

std::string misc_tip(const std::string& text) {
  发送缓冲 b;
  取杂项提示(b, text);
  return battle_test::payloads(b).at(0);
}

class PatrolSettlement : public battle_test::TeamSettlements {
 protected:
  void SetUp() override {
    TeamSettlements::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("出没信息", R"({"揽仙镇":{"野狼":30,"青蛙":2},"天墉城":{"粉衣仙子":30,"青蛙":2},)"
                                                  R"("东海渔村":{"粉衣仙子":30,"海龟":2},"无名小镇":{"青蛙":30}})"));
  }
  void TearDown() override {
    test_support::unload_table("出没信息");
    TeamSettlements::TearDown();
  }
  static std::int32_t experience(int character) { return cached(character, "角色").integer("经验"); }

  // An encounter of the characters against a beaten monster, as the battle records it.
  void encounter(const std::vector<int>& fighters) {
    阵容成员记录 fallen = battle_test::monster(1);
    fallen.存活 = 0;
    阵容列表 own;
    for (int n : fighters) own.加入(battle_test::player(connection(n), id(n)));
    logic([&] { ASSERT_GT(battle_test::register_battle(own, battle_test::side({fallen}), "巡逻"), 0); });
  }
  // The client sends the payload; what it was sent back.
  Packets send(test_support::ProtocolClient& client, const std::string& payload) {
    received(client);
    EXPECT_TRUE(client.send_packet_hex(payload));
    return received(client);
  }
};

// Half of (map level × level + r), a quarter more than 15 levels below the monsters;
// double points double it. Maps without two monsters and escorts pay nothing.
TEST_F(PatrolSettlement, ALoneWalkerIsPaidByTheMapsFirstMonster) {
  const struct {
    const char* name;
    std::int32_t map;
    std::string members;
    bool escort;
    std::int32_t paid;
    bool lower;
  } rows[] = {
      {"level 40", kTown, R"("等级":40)", false, (1200 + 500) / 2, false},
      {"level 15 is not below", kTown, R"("等级":15)", false, (450 + 500) / 2, false},
      {"level 10 is below", kTown, R"("等级":10)", false, (300 + 500) / 2 / 2, true},
      {"two double points", kTown, R"("等级":40,"双倍开关":1,"双倍点":2)", false, (1200 + 500) / 2 * 2, false},
      {"one double point", kTown, R"("等级":40,"双倍开关":1,"双倍点":1)", false, (1200 + 500) / 2, false},
      {"one monster", kHamlet, R"("等级":40)", false, 0, false},
      {"unlisted map", kArena, R"("等级":40)", false, 0, false},
      {"escort", kTown, R"("等级":40)", true, 0, false},
  };
  auto& client = *team(1, kTown, {R"("等级":40)"})[0];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    character(id(0), r.members);
    move(0, r.map);
    cache(id(0), "任务", r.escort ? R"({"押送镖银":{"名字":"押送镖银"}})" : "{}");
    received(client);
    core::random::script({500});
    logic([&] { 战斗结算_巡逻(connection(0), std::vector{id(0)}); });
    EXPECT_EQ(experience(id(0)), r.paid);
    const Packets seen = received(client);
    EXPECT_EQ(has(seen, tip(kLower)), r.lower);
    EXPECT_EQ(has(seen, misc_tip(kLower)), r.lower);
    EXPECT_EQ(count_of(seen, full_panel(id(0))), r.paid > 0 ? 2u : 0u) << "the settlement's panel, then the experience's";
    if (std::string(r.members).find("双倍点") != std::string::npos) {
      EXPECT_EQ(cached(id(0), "角色").integer("双倍点"), 1);
    }
  }
}

// The leader's report pays each member present its own share and the map's drop, one
// unit per member of the list; the turtle row wins over the fairy row. A member who is
// neither leader nor away is paid nothing for his report.
TEST_F(PatrolSettlement, ALeaderPaysHisTeamTheMapsDrop) {
  team(3, kCity, {R"("等级":40)", R"("等级":30)", R"("等级":20)"});
  for (const auto& [map, item] : {std::pair{kCity, "仙子信物"}, {kVillage, "龟甲"}}) {
    SCOPED_TRACE(item);
    for (int n = 0; n < 3; ++n) {
      move(n, map);
      character(id(n), std::string(R"("等级":)") + std::to_string(40 - 10 * n));
      cache(id(n), "背包", "{}");
    }
    // The leader's r; the grants may draw between the members, so theirs is any.
    core::random::script({1});
    logic([&] { 战斗结算_巡逻(connection(0), std::vector{id(0), id(1), id(2)}); });
    EXPECT_EQ(experience(id(0)), (30 * 40 + 1) / 2);
    for (int n = 0; n < 3; ++n) {
      const std::int32_t level = 40 - 10 * n;
      EXPECT_EQ(bag_units(id(n), item), 3) << n;
      EXPECT_GE(experience(id(n)), (30 * level + 1) / 2) << n;
      EXPECT_LE(experience(id(n)), (30 * level + 2000) / 2) << n;
    }
    logic([&] { 战斗结算_巡逻(connection(1), std::vector{id(0), id(1), id(2)}); });
    EXPECT_EQ(bag_units(id(1), item), 3);
  }
}

// 神木鼎 points buy a card of one of the map's first two monsters; a full card store keeps
// the points.
TEST_F(PatrolSettlement, TheCardIsPaidForOnlyWhenGiven) {
  team(1, kTown, {R"("等级":40,"神木鼎":12,"神木鼎开关":1)"});
  // r, the 30 % chance, then the first name on the even chance.
  core::random::script({500, 3000, 5000});
  logic([&] { 战斗结算_巡逻(connection(0), std::vector{id(0)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("神木鼎"), 2);
  EXPECT_TRUE(cached(id(0), "背包").dump().find("超级野狼卡") != std::string::npos);

  std::string full = "{";
  for (int slot = 2001; slot <= 2500; ++slot) {
    full += (slot == 2001 ? "\"" : ",\"") + std::to_string(slot) + "\":" + battle_test::item_stack("超级青蛙卡", 1);
  }
  cache(id(0), "背包", full + "}");
  character(id(0), R"("等级":40,"神木鼎":12,"神木鼎开关":1)");
  core::random::script({500, 3000, 5001});
  logic([&] { 战斗结算_巡逻(connection(0), std::vector{id(0)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("神木鼎"), 12);
}

// Over the socket: a walker alone reports his won encounter and is paid in the range of
// the map's first monster.
TEST_F(PatrolSettlement, AWonEncounterPaysTheWalker) {
  auto& client = *team(1, kTown, {R"("等级":40)"})[0];
  阵容成员记录 fallen = battle_test::monster(1);
  fallen.存活 = 0;
  logic([&] {
    ASSERT_GT(battle_test::register_battle(battle_test::side({battle_test::player(connection(0), id(0))}),
                                           battle_test::side({fallen}), "巡逻"),
              0);
  });
  received(client);
  ASSERT_TRUE(client.send_packet_hex("22 04"));
  received(client);
  EXPECT_GE(experience(id(0)), (1200 + 1) / 2);
  EXPECT_LE(experience(id(0)), (1200 + 2000) / 2);
}

// Over the socket: the report pays the players the battle names as its fighters, the drop
// one unit for each of them. A member present who did not fight it gets nothing; a leader
// away from his team who fought his own encounter is paid alone, not the members he left.
TEST_F(PatrolSettlement, OnlyTheFightersArePaid) {
  const struct {
    const char* name;
    std::vector<int> away;
    std::vector<int> fighters;  // the first one reports
  } rows[] = {
      {"a member present who did not fight", {}, {0, 1}},
      {"a leader away fighting alone", {0}, {0}},
      {"a member away fighting alone", {2}, {2}},
  };
  const std::vector<test_support::ProtocolClient*> clients =
      team(3, kCity, {R"("等级":40)", R"("等级":40)", R"("等级":40)"});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    for (int n = 0; n < 3; ++n) {
      character(id(n), R"("等级":40)");
      cache(id(n), "背包", "{}");
    }
    logic([&] {
      for (int n = 0; n < 3; ++n) 队伍表().归队处理(connection(n));
      for (int n : r.away) 队伍表().暂离队伍(connection(n));
    });
    encounter(r.fighters);
    send(*clients[static_cast<std::size_t>(r.fighters.front())], "22 04");
    for (int n = 0; n < 3; ++n) {
      const bool fought = std::ranges::find(r.fighters, n) != r.fighters.end();
      EXPECT_EQ(experience(id(n)) > 0, fought) << n;
      EXPECT_EQ(bag_units(id(n), "仙子信物"), fought ? static_cast<int>(r.fighters.size()) : 0) << n;
    }
  }
}

// As a player tries it over the socket: while the team fights its encounter, a member
// standing away invites the player, who accepts; the fighters report the end; the player
// leaves and comes again at the next fight. It never joins a team in a fight, and neither
// gains anything nor swells the fighters' drop.
TEST_F(PatrolSettlement, APlayerJoiningATeamInAFightGainsNothing) {
  const std::vector<test_support::ProtocolClient*> clients =
      team(3, kCity, {R"("等级":40)", R"("等级":40)", R"("等级":40)"});
  test_support::ProtocolClient& stranger = player(3, {23, 30, 0, kCity}, R"("等级":1)");
  cache(id(3), "背包", "{}");
  logic([&] { 队伍表().暂离队伍(connection(2)); });
  const auto name = [&](int n) { return world_test::text16("检" + std::to_string(id(n))); };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    encounter({0, 1});
    send(*clients[2], "10 3C " + name(3) + " " + be32(id(3)) + " " + world_test::text16("invite_join"));
    const Packets answer = send(stranger, "10 24 " + name(2) + " " + world_test::text16("invite_join"));
    EXPECT_TRUE(has(answer, tip("队伍正在战斗中!")));
    for (int n : {0, 1}) send(*clients[static_cast<std::size_t>(n)], "22 04");
    send(stranger, "00 1A");
  }
  EXPECT_EQ(experience(id(3)), 0);
  EXPECT_EQ(cached(id(3), "角色").integer("等级"), 1);
  EXPECT_EQ(bag_units(id(3), "仙子信物"), 0);
  EXPECT_EQ(bag_units(id(0), "仙子信物"), 3 * 2) << "two fighters, three fights";
}

}  // namespace
