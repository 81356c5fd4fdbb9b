// Fights of the story, hunt and boss line-ups started for a player in the game on the
// sample world: the Tao hunt's talisman, spent only for a battle that is registered and
// shown before the battle opens; a DIY boss from the sample's DIYboss.json; and the
// pirates, started over the socket by the option of a pirate's dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/lineups/boss_lineups.h"
#include "battle/lineups/enemy_family.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/pve_entry.h"
#include "battle_fixture.h"
#include "monster_world.h"
#include "packets.h"
#include "social/teams/team_table.h"
#include "support/sample_data.h"
#include "world/frames.h"

namespace {

using battle_test::be32;
using battle_test::gbk_text;
using battle_test::kTown;
using battle_test::payloads;
using Packets = std::vector<std::string>;
using namespace std::chrono_literals;

constexpr std::int32_t kEnemyOrder[] = {3, 2, 4, 1, 5, 8, 7, 9, 6, 10};
const std::vector<std::string> kWeapons{"混元金斗", "番天印", "定海珠", "阴阳镜"};

// The panel field of the talisman's charges: field 0138, a 32-bit value.
std::string charges_field(std::int32_t character, std::int32_t charges) {
  return "FF F7 " + be32(character) + " 00 01 01 38 03 " + be32(charges);
}

class StoryBattles : public battle_test::MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("怪物配置"));
    ASSERT_TRUE(test_support::load_sample_table("DIYboss"));
    logic([] {
      战斗表() = 战斗类{};
      战斗表().创建();
      注册敌方阵容();
    });
  }
  void TearDown() override {
    logic([] {
      丢弃开战提交();
      战斗表() = 战斗类{};
    });
    test_support::unload_table("怪物配置");
    test_support::unload_table("DIYboss");
    MonsterWorld::TearDown();
  }

  // Everything the client has been sent so far (replies_to), as payloads.
  Packets received(test_support::ProtocolClient& client) {
    Packets seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) seen.push_back(payload);
    }
    return seen;
  }
  static std::size_t index_of(const Packets& seen, const std::string& head) {
    return static_cast<std::size_t>(
        std::find_if(seen.begin(), seen.end(), [&](const std::string& p) { return p.starts_with(head); }) - seen.begin());
  }
  std::int32_t count_of(int n) {
    std::int32_t count = 0;
    logic([&] { count = 客户表().取怪物数量(connection(n)); });
    return count;
  }
  战斗记录 battle_of(int n) {
    战斗记录 record;
    logic([&] { 战斗表().取成员(战斗表().取索引(connection(n)), record); });
    return record;
  }

  battle_test::RoundTimers timers_;
};

// The hunt builds its side at once, but the charges and the count the hunt's settlement
// reads wait for the battle's registration; an unlisted hunt text touches neither.
TEST_F(StoryBattles, TheTalismanBuysAFullSideOnlyWhenTheBattleIsRegistered) {
  const struct {
    const char* hunt;
    std::int32_t on;  // 急急如律令开关
    std::int32_t charges;
    std::size_t side;
    std::int32_t left;
    std::int32_t count;  // in the slot afterwards (99 before)
  } rows[] = {
      {"伏魔", 1, 4, 10, 0, 10},
      {"伏魔", 1, 9, 10, 5, 10},
      {"伏魔", 1, 3, 7, 3, 7},
      {"伏魔", 2, 9, 7, 9, 7},
      {"狐狸精", 1, 8, 0, 8, 99},
  };
  auto& client = player(0, {20, 30, 0, kTown}, R"("等级":41)");
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.hunt) + " " + std::to_string(r.on) + "/" + std::to_string(r.charges));
    character(id(0), R"("等级":41,"急急如律令开关":)" + std::to_string(r.on) + R"(,"急急如律令":)" +
                         std::to_string(r.charges));
    logic([&] { 客户表().置怪物数量(connection(0), 99); });
    received(client);
    // The leader's name and face, then the count.
    core::random::script({2, 4, 7});
    阵容列表 side;
    logic([&] {
      const auto row = 分派PVE(std::string("【刷道】") + r.hunt, PVE实参{.等级 = 41, .连接 = connection(0)});
      ASSERT_TRUE(row.has_value());
      ASSERT_TRUE(生成敌方(row->敌方, side));
    });
    ASSERT_EQ(side.size(), r.side);
    if (r.side > 0) {
      EXPECT_EQ(side[0].名字, "灰骨刺猬孤煞");
      EXPECT_EQ(side[0].头像, 6207);
    }
    EXPECT_EQ(cached(id(0), "角色").integer("急急如律令"), r.charges) << "nothing spent before the registration";
    EXPECT_EQ(count_of(0), 99);

    logic([] { 执行开战提交(); });
    EXPECT_EQ(cached(id(0), "角色").integer("急急如律令"), r.left);
    EXPECT_EQ(count_of(0), r.count);
    const Packets seen = received(client);
    if (r.left != r.charges) {
      EXPECT_EQ(seen, (Packets{charges_field(id(0), r.left)}));
    } else {
      EXPECT_TRUE(seen.empty()) << testing::PrintToString(seen);
    }
  }
}

// The 二阶 hunts show their level and fight with one and a half times it, in the
// second-tier look; 降妖's leader is always "老大".
TEST_F(StoryBattles, SecondTierHuntsFightAboveTheirShownLevel) {
  player(0, {20, 30, 0, kTown}, R"("等级":41)");
  const struct {
    const char* kind;
    std::int32_t leader_values, follower_values;
    std::int32_t tao, tier;
  } rows[] = {
      {"【刷道】二阶伏魔", 91, 61, 1'104'000, 2},
      {"【刷道】伏魔", 61, 41, 736'000, 0},
      {"【刷道】二阶降妖", 91, 61, 736'000, 2},
      {"【刷道】降妖", 61, 41, 368'000, 0},
      {"【刷道1】任意", 91, 61, 1'472'000, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    阵容列表 side;
    logic([&] {
      const auto row = 分派PVE(r.kind, PVE实参{.等级 = 41, .连接 = connection(0)});
      ASSERT_TRUE(row.has_value());
      ASSERT_TRUE(生成敌方(row->敌方, side));
      丢弃开战提交();
    });
    ASSERT_GE(side.size(), 5u);
    ASSERT_LE(side.size(), 10u);
    for (std::size_t i = 0; i < side.size(); ++i) {
      const 阵容成员记录& m = side[i];
      EXPECT_EQ(m.等级, i == 0 ? 61 : 41);
      EXPECT_EQ(m.属性, 计算怪物属性(i == 0 ? r.leader_values : r.follower_values, "特殊"));
      EXPECT_EQ(m.道行, r.tao);
      EXPECT_EQ(m.怪物阶数, r.tier);
      EXPECT_EQ(m.站位, kEnemyOrder[i]);
      EXPECT_GE(m.门派, 1);
      EXPECT_EQ(m.法宝, "");
      EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3, .破防率 = 20, .破防度 = 100}));
    }
    if (std::string(r.kind).ends_with("降妖")) {
      EXPECT_EQ(side[0].名字, "老大");
      EXPECT_EQ(side[0].头像, 6215);
    }
  }
}

// Started through the PVE entry: the client learns the charges left before the battle
// opens; with no battle index free nothing is spent and no count stored.
TEST_F(StoryBattles, TheHuntsChargesShowBeforeTheStartAndStayWhenNoBattleStarts) {
  auto& client = player(0, {20, 30, 0, kTown}, R"("等级":41,"急急如律令开关":1,"急急如律令":4)");
  received(client);
  logic([&] { 进入战斗PVE(connection(0), "【刷道】飞仙", 0); });
  const Packets seen = received(client);
  const std::size_t charges = index_of(seen, charges_field(id(0), 0));
  ASSERT_LT(charges, seen.size()) << testing::PrintToString(seen);
  EXPECT_LT(charges, index_of(seen, "FD FB"));
  EXPECT_LT(index_of(seen, "FD F9"), seen.size());
  EXPECT_EQ(cached(id(0), "角色").integer("急急如律令"), 0);
  EXPECT_EQ(count_of(0), 10);
  EXPECT_EQ(battle_of(0).阵营2.size(), 10u);

  logic([&] {
    战斗表() = 战斗类{};
    战斗表().创建();
    客户表().置状态(connection(0), 状态记录{});
    客户表().置怪物数量(connection(0), 0);
    for (std::int32_t i = 0; i < 战斗类::k记录数; ++i) {
      const 阵容列表 own = battle_test::side({battle_test::player(static_cast<net::ConnectionId>(900'000 + i), 7)});
      ASSERT_TRUE(战斗表().加入战斗(own, battle_test::side({battle_test::monster(1)}), 900'000 + i, 0, "巡逻", 0));
    }
  });
  character(id(0), R"("等级":41,"急急如律令开关":1,"急急如律令":4)");
  logic([&] { 进入战斗PVE(connection(0), "【刷道】飞仙", 0); });
  EXPECT_TRUE(received(client).empty());
  EXPECT_EQ(cached(id(0), "角色").integer("急急如律令"), 4);
  EXPECT_EQ(count_of(0), 0);
  // Dropped, not kept for whichever battle registers next.
  logic([] { 执行开战提交(); });
  EXPECT_EQ(cached(id(0), "角色").integer("急急如律令"), 4);
  EXPECT_EQ(count_of(0), 0);
}

// The operator's boss 1 of the sample: its names and faces, its 道行, and the configured
// values of each member's level with the entry's extras.
TEST_F(StoryBattles, TheOperatorsBossFightsWithItsEntrysExtras) {
  player(0, {20, 30, 0, kTown}, R"("等级":50)");
  logic([&] { 进入战斗PVE(connection(0), "diy1", 0); });
  const 阵容列表 enemy = battle_of(0).阵营2;
  ASSERT_EQ(enemy.size(), 10u);
  for (std::size_t i = 0; i < enemy.size(); ++i) {
    SCOPED_TRACE(i);
    const 阵容成员记录& m = enemy[i];
    EXPECT_EQ(m.名字, i == 0 ? "赤炎魔" : "炎魔卫");
    EXPECT_EQ(m.头像, i == 0 ? 6300 : 6301);
    EXPECT_EQ(m.等级, i == 0 ? 100 : 75);
    EXPECT_EQ(m.道行, 2'000'000);
    EXPECT_EQ(m.站位, kEnemyOrder[i]);
    EXPECT_EQ(m.属性, 计算配置怪物属性(m.等级, {.附加物攻 = 500, .附加法攻 = 400, .附加速度 = 50, .附加防御 = 300,
                                                .附加气血 = 10000}));
    EXPECT_EQ(m.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3, .破防率 = 30, .破防度 = 100}));
  }
  for (const 阵容成员记录& m : enemy) {
    EXPECT_NE(std::find(kWeapons.begin(), kWeapons.end(), m.法宝), kWeapons.end()) << m.法宝;
  }
}

// A pirate on the town's map offers the fight; the player picks it from the pirate's
// dialog and meets the captain and nine pirates of the side's level.
TEST_F(StoryBattles, SlayingThePiratesStartsTheirTenOverTheSocket) {
  test_support::lay_monsters(
      R"({"100001":{"ID":100001,"地图":1000,"x":22,"y":31,"名字":"海盗","头像":6230,"等级":55,"是否海盗":"真",)"
      R"("对话":"[为民除害（海盗等级55级）/斩杀海盗] [饶了我吧/离开]"}})");
  auto& client = player(0, {20, 30, 0, kTown}, R"("等级":45)");
  received(client);
  ASSERT_TRUE(client.send_packet_hex("10 36 " + be32(100001) + " 00"));
  EXPECT_EQ(index_of(received(client), "20 37"), 0u);
  ASSERT_TRUE(client.send_packet_hex("30 38 " + be32(100001) + " " + world_test::text8("斩杀海盗")));
  const Packets seen = received(client);
  const std::size_t at = index_of(seen, "FD F9");
  ASSERT_LT(at, seen.size()) << testing::PrintToString(seen);
  const std::string& enemy = seen[at];
  EXPECT_TRUE(enemy.starts_with("FD F9 0A"));
  // Each member's id, then its weapon look (none) and its place; the captain first.
  std::size_t last = 0;
  for (std::int32_t i = 0; i < 10; ++i) {
    const std::int32_t place = kEnemyOrder[static_cast<std::size_t>(i)];
    const std::size_t found = enemy.find(be32(10001 + i) + " 00 03 00 00 00 " + (place < 10 ? "0" : "0A") +
                                         (place < 10 ? std::to_string(place) : ""));
    ASSERT_NE(found, std::string::npos) << i;
    EXPECT_GT(found, last);
    last = found;
  }
  EXPECT_LT(enemy.find(gbk_text("海盗头目")), enemy.find(be32(10002)));

  const 战斗记录 record = battle_of(0);
  EXPECT_EQ(record.类型, "海盗");
  EXPECT_EQ(record.战斗值, 100001);
  ASSERT_EQ(record.阵营2.size(), 10u);
  for (std::size_t i = 0; i < record.阵营2.size(); ++i) {
    const 阵容成员记录& m = record.阵营2[i];
    EXPECT_EQ(m.名字, i == 0 ? "海盗头目" : "海盗");
    EXPECT_EQ(m.等级, i == 0 ? 90 : 67);
    // Full bars of their level: the captain's with his configured extras.
    EXPECT_EQ(m.属性.气血, 计算怪物属性(m.等级, m.名字).气血);
    EXPECT_EQ(m.属性.气血, m.属性.最大气血);
  }
  EXPECT_EQ(record.阵营2[0].属性.气血, 计算配置怪物属性(90, {.附加物攻 = 800, .附加速度 = 60, .附加防御 = 400,
                                                           .附加气血 = 20000}).气血);
}

// Teams of the players' own making, over the socket; the team table fresh.
class PirateTeams : public StoryBattles {
 protected:
  void SetUp() override {
    StoryBattles::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    logic([] {
      队伍表() = 队伍类{};
      队伍表().创建();
    });
  }
  void TearDown() override {
    logic([] { 队伍表() = 队伍类{}; });
    StoryBattles::TearDown();
  }
  // A pirate on 无名小镇 whose dialog offers the fight.
  static void lay_pirate() {
    test_support::lay_monsters(
        R"({"100001":{"ID":100001,"地图":23000,"x":22,"y":31,"名字":"海盗","头像":6230,"等级":55,"是否海盗":"真",)"
        R"("对话":"[为民除害（海盗等级55级）/斩杀海盗] [饶了我吧/离开]"}})");
  }
  // The leader (player 0) clicks the pirate and picks the fight: the battle it is in then.
  战斗记录 slay_pirate(test_support::ProtocolClient& leader) {
    EXPECT_TRUE(leader.send_packet_hex("10 36 " + be32(100001) + " 00"));
    received(leader);
    EXPECT_TRUE(leader.send_packet_hex("30 38 " + be32(100001) + " " + world_test::text8("斩杀海盗")));
    received(leader);
    return battle_of(0);
  }
};

// A leader on 无名小镇 invites a player standing in 揽仙镇, who accepts: it comes over to
// its leader, or is refused, and the leader's pirate fight picked from the pirate's dialog
// holds no player off the fight's map.
TEST_F(PirateTeams, ALeadersFightTakesNobodyFromAnotherMap) {
  lay_pirate();
  auto& leader = player(0, {20, 30, 0, battle_test::kHamlet}, R"("等级":45)");
  auto& invited = player(1, {20, 30, 0, kTown}, R"("等级":45)");
  const auto name = [&](int n) { return world_test::text16("检" + std::to_string(id(n))); };
  received(leader);
  ASSERT_TRUE(leader.send_packet_hex("10 3C " + name(1) + " " + be32(id(1)) + " " + world_test::text16("invite_join")));
  received(leader);
  ASSERT_TRUE(invited.send_packet_hex("10 24 " + name(0) + " " + world_test::text16("invite_join")));
  received(invited);
  const 战斗记录 record = slay_pirate(leader);
  ASSERT_EQ(record.类型, "海盗");
  for (const 阵容成员记录& m : record.阵营1) {
    if (m.类别 != k类别玩家) continue;
    坐标记录 at;
    logic([&] { at = 客户表().取坐标(m.连接ID); });
    EXPECT_EQ(at.地图, battle_test::kHamlet) << m.成员ID;
  }
}

// A member following the team from another map (as no move of the team's should leave
// one) is not taken into the leader's fight: the pirates fight those who stand there.
TEST_F(PirateTeams, AFollowerOnAnotherMapStaysOutOfTheFight) {
  lay_pirate();
  auto& leader = player(0, {20, 30, 0, battle_test::kHamlet}, R"("等级":45)");
  player(1, {21, 30, 0, battle_test::kHamlet}, R"("等级":45)");
  player(2, {20, 30, 0, kTown}, R"("等级":45)");
  logic([&] {
    std::int32_t number = 0;
    ASSERT_TRUE(队伍表().创建队伍(connection(0), id(0), number));
    for (int n : {1, 2}) ASSERT_TRUE(队伍表().增加队员(number, connection(n), id(n)));
    for (int n : {0, 1, 2}) 客户表().置状态(connection(n), 状态记录{.在队伍 = 1, .是队长 = n == 0, .是队员 = n != 0});
  });
  received(leader);
  const 战斗记录 record = slay_pirate(leader);
  ASSERT_EQ(record.类型, "海盗");
  std::vector<std::int32_t> fighters;
  for (const 阵容成员记录& m : record.阵营1) {
    if (m.类别 == k类别玩家) fighters.push_back(m.成员ID);
  }
  EXPECT_EQ(fighters, (std::vector<std::int32_t>{id(0), id(1)}));
}

}  // namespace
