// The earth-calamity settlement, the operator's bosses and the New-Year beast, for
// characters in the game in teams of the test's making.
#include "team_settlements.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/settlement/diy_bosses.h"
#include "battle/settlement/earth_calamity.h"
#include "battle/settlement/new_year_beast.h"
#include "character/misc_tip.h"
#include "net/send_buffer.h"
#include "session/index_tables.h"
#include "world/frames.h"

namespace {

using battle_test::be32;
using battle_test::item_stack;
using battle_test::kTown;
using battle_test::kVillage;
using battle_test::Packets;
using battle_test::tip;


using EarthCalamity = battle_test::TeamSettlements;
using namespace std::chrono_literals;

constexpr const char* kTask = R"({"飞升--地劫任务":{"名字":"飞升--地劫任务","窗口":"去挑战吧","对话":1,"按钮":"开始"}})";

// Only the leader's character is settled, whoever reports: his stage, his title (under
// its own key), then the title list, panel and bonus panel in one batch.
TEST_F(EarthCalamity, TheLeaderTakesTheStageAndItsTitle) {
  auto clients = team(2, kTown, {R"("等级":120,"地劫":7)", R"("等级":120,"地劫":7)"});
  cache(id(0), "任务", kTask);
  cache(id(1), "任务", kTask);
  logic([&] { 地劫结算(connection(1), 4, std::vector{id(0), id(1)}); });
  const 配置表 leader = cached(id(0), "角色");
  EXPECT_EQ(leader.integer("地劫"), 8);
  EXPECT_EQ(leader.text("//所有称谓.三劫散仙"), "三劫散仙");
  EXPECT_EQ(cached(id(0), "任务").text("//飞升--地劫任务.窗口"), "你已完成当前等级的地劫任务，等级已经刷新，请努力升级元婴吧");
  EXPECT_EQ(cached(id(0), "任务").integer("//飞升--地劫任务.对话"), 0);
  const Packets seen = received(*clients[0]);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(seen[seen.size() - 3].starts_with("F3 01"));
  EXPECT_TRUE(seen[seen.size() - 2].starts_with("FF F7 " + be32(id(0))));
  EXPECT_TRUE(seen[seen.size() - 1].starts_with("FF E7"));
  EXPECT_EQ(count_of(seen, "F3 01"), 1u) << "the batch goes out once";
  EXPECT_TRUE(has(seen, tip("你已完成本次地劫任务，等级上限已重新调整")));

  const 配置表 member = cached(id(1), "角色");
  EXPECT_EQ(member.integer("地劫"), 7);
  EXPECT_FALSE(member.has("所有称谓"));
  EXPECT_EQ(cached(id(1), "任务").text("//飞升--地劫任务.窗口"), "去挑战吧");
}

TEST_F(EarthCalamity, TheFirstAndTheLastTrials) {
  auto clients = team(1, kTown, {R"("等级":120,"地劫":1)"});
  cache(id(0), "任务", kTask);
  logic([&] { 地劫结算(connection(0), 1, std::vector{id(0)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("地劫"), 2);
  EXPECT_FALSE(cached(id(0), "角色").has("所有称谓")) << "the first trial gives no title";
  received(*clients[0]);

  logic([&] { 地劫结算(connection(0), 11, std::vector{id(0)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("地劫"), 22);
  EXPECT_EQ(cached(id(0), "角色").text("//所有称谓.十劫散仙"), "十劫散仙");
  EXPECT_FALSE(cached(id(0), "任务").has("飞升--地劫任务"));
  const Packets seen = received(*clients[0]);
  const std::size_t done = index_of(seen, tip("你已完成地劫挑战，可寻找南华真人遁入仙魔"));
  const std::size_t stage = index_of(seen, tip("你已完成本次地劫任务，等级上限已重新调整"));
  ASSERT_LT(stage, seen.size());
  EXPECT_LT(done, stage);
  EXPECT_LT(index_of(seen, "F0 71"), stage) << "the task line is dropped between the tips";

  // A stage past the last changes no stage.
  logic([&] { 地劫结算(connection(0), 12, std::vector{id(0)}); });
  EXPECT_EQ(cached(id(0), "角色").integer("地劫"), 22);
}

// Over the socket: the leader of a trial hands the lead, in the fight, to a member who
// follows the team from another map and so never fought it, then reports the win. The
// stage is the winner's own: a leader who fought nothing is not settled.
TEST_F(EarthCalamity, ALeaderWhoDidNotFightTheTrialIsNotSettled) {
  auto clients = team(3, kTown, {R"("等级":120,"地劫":7)", R"("等级":120,"地劫":7)", R"("等级":120,"地劫":1)"});
  for (int n = 0; n < 3; ++n) cache(id(n), "任务", kTask);
  move(2, kVillage);
  阵容成员记录 fallen = battle_test::monster(1);
  fallen.存活 = 0;
  const 阵容列表 own =
      battle_test::side({battle_test::player(connection(0), id(0)), battle_test::player(connection(1), id(1))});
  logic([&] { ASSERT_GT(battle_test::register_battle(own, battle_test::side({fallen}), "挑战地劫三"), 0); });
  const auto send = [&](test_support::ProtocolClient& client, const std::string& payload) {
    received(client);
    EXPECT_TRUE(client.send_packet_hex(payload));
    return received(client);
  };

  send(*clients[0], "00 1E " + world_test::text8(std::to_string(id(2))));
  net::ConnectionId leader = 0;
  logic([&] {
    std::int32_t index = 0;
    if (索引表().取队伍索引(connection(0), index)) leader = 队伍表().取队长客户(index);
  });
  ASSERT_EQ(leader, connection(2)) << "the member off the map leads the team";
  send(*clients[0], "22 04");

  EXPECT_EQ(cached(id(2), "角色").integer("地劫"), 1);
  EXPECT_FALSE(cached(id(2), "角色").has("所有称谓"));
  EXPECT_EQ(cached(id(2), "任务").text("//飞升--地劫任务.窗口"), "去挑战吧");
  EXPECT_EQ(cached(id(0), "角色").integer("地劫"), 8);
  EXPECT_EQ(cached(id(0), "角色").text("//所有称谓.三劫散仙"), "三劫散仙");
}

class DiyBosses : public battle_test::TeamSettlements {
 protected:
  void SetUp() override {
    TeamSettlements::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("DIYboss", R"({"boss4":{"主怪名字":"石魔","副怪名字":"石卫","挑战次数":2},)"
                                                   R"("boss5":{"主怪名字":"无限魔"}})"));
    ASSERT_TRUE(test_support::set_table(
        "DIYboss奖励", R"({"boss3":{"积分奖励":30,"道具奖励":"回春散","奖励数量":2,"道具奖励A":"天星石",)"
                       R"("奖励数量A":1,"道具奖励B":"银钥匙","奖励数量B":3}})"));
  }
  void TearDown() override {
    test_support::unload_table("DIYboss");
    test_support::unload_table("DIYboss奖励");
    TeamSettlements::TearDown();
  }
};

// Each member present may fight the boss 挑战次数 times a day: the first at his limit is
// named and nobody's count moves; otherwise every count rises as the battle starts.
TEST_F(DiyBosses, TheDaysLimitStopsTheWholeTeam) {
  auto clients = team(2, kTown, {R"("等级":60,"diy4":1)", R"("等级":60,"diy4":2)"});
  logic([&] { 战斗_diyboss(connection(0), 100001, 4); });
  EXPECT_EQ(received(*clients[0]), (Packets{tip("#R检" + std::to_string(id(1)) + "#n挑战次数已满，他已无法挑战")}));
  EXPECT_EQ(cached(id(0), "角色").integer("diy4"), 1);
  EXPECT_EQ(battle_index(0), 0);

  character(id(1), R"("等级":60,"diy4":1)");
  // A member does not start his leader's fight.
  logic([&] { 战斗_diyboss(connection(1), 100001, 4); });
  EXPECT_EQ(battle_index(0), 0);
  EXPECT_EQ(cached(id(1), "角色").integer("diy4"), 1);

  logic([&] { 战斗_diyboss(connection(0), 100001, 4); });
  ASSERT_NE(battle_index(0), 0);
  EXPECT_EQ(battle_index(1), battle_index(0));
  EXPECT_EQ(cached(id(0), "角色").integer("diy4"), 2);
  EXPECT_EQ(cached(id(1), "角色").integer("diy4"), 2);
  战斗记录 record;
  logic([&] { 战斗表().取成员(battle_index(0), record); });
  EXPECT_EQ(record.类型, "diy4");
  EXPECT_EQ(record.战斗值, 100001);
  EXPECT_EQ(record.阵营2[0].名字, "石魔");
}

TEST_F(DiyBosses, WithoutALimitNobodyFights) {
  auto clients = team(2, kTown, {R"("等级":60)", R"("等级":60)"});
  logic([&] { 战斗_diyboss(connection(0), 100001, 5); });
  EXPECT_EQ(received(*clients[0]), (Packets{tip("#R检" + std::to_string(id(0)) + "#n挑战次数已满，他已无法挑战")}));
  EXPECT_EQ(battle_index(0), 0);
  EXPECT_EQ(cached(id(0), "角色").integer("diy5"), 0);
}

// A refused battle (every index taken) spends nobody's try.
TEST_F(DiyBosses, ARefusedBattleCostsNoTry) {
  team(2, kTown, {R"("等级":60,"diy4":0)", R"("等级":60,"diy4":0)"});
  logic([] {
    for (std::int32_t i = 0; i < 战斗类::k记录数; ++i) {
      const 阵容列表 own = battle_test::side({battle_test::player(static_cast<net::ConnectionId>(900'000 + i), 7)});
      ASSERT_TRUE(战斗表().加入战斗(own, battle_test::side({battle_test::monster(1)}), 900'000 + i, 0, "巡逻", 0));
    }
  });
  logic([&] { 战斗_diyboss(connection(0), 100001, 4); });
  EXPECT_EQ(cached(id(0), "角色").integer("diy4"), 0);
  EXPECT_EQ(cached(id(1), "角色").integer("diy4"), 0);
}

TEST_F(DiyBosses, AWonBossPaysEachMemberItsRewards) {
  auto clients = team(2, kTown, {R"("等级":60,"积分":5)", R"("等级":60)"});
  logic([&] { 战斗diy结算(connection(1), 3, std::vector{id(0), id(1)}); });
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(cached(id(n), "角色").integer("积分"), n == 0 ? 35 : 30);
    EXPECT_EQ(bag_units(id(n), "回春散"), 2);
    EXPECT_EQ(bag_units(id(n), "天星石"), 1);
    EXPECT_EQ(bag_units(id(n), "银钥匙"), 3);
  }
  // Outside a team: told, not paid.
  auto& alone = player(2, {20, 30, 0, kTown}, R"("等级":60)");
  received(alone);
  logic([&] { 战斗diy结算(connection(2), 3, std::vector{id(2)}); });
  EXPECT_EQ(received(alone), (Packets{tip("你还未组队，无法获得奖励，道具等。。。")}));
  EXPECT_EQ(cached(id(2), "角色").integer("积分"), 0);
}

// Over the socket: a boss's dialog offers the challenge, and a player alone is told to
// bring a team.
TEST_F(DiyBosses, APlayerAloneIsToldToBringATeam) {
  test_support::lay_monsters(R"({"100001":{"ID":100001,"地图":1000,"x":22,"y":31,"名字":"石魔","头像":6300,)"
                             R"("对话":"[我要挑战/diy4][离开/离开]"}})");
  auto& client = player(0, {20, 30, 0, kTown}, R"("等级":60)");
  received(client);
  ASSERT_TRUE(client.send_packet_hex("10 36 " + be32(100001) + " 00"));
  received(client);
  ASSERT_TRUE(client.send_packet_hex("30 38 " + be32(100001) + " " + world_test::text8("diy4")));
  EXPECT_TRUE(has(received(client), tip("此BOSS需要队伍配合，组队后再来把")));
  EXPECT_EQ(battle_index(0), 0);
}

using NewYearBeast = battle_test::TeamSettlements;

TEST(NewYearBeastPacket, FireworkOverTheCaller) {
  发送缓冲 b;
  年兽_战斗信息包(b, 0x01020304, 1362, 坐标记录{0x31, 0x42, 3, 1000});
  EXPECT_EQ(battle_test::payloads(b), (std::vector<std::string>{
                                          "B2 5B 01 02 03 04 00 00 05 52 00 00 00 00 00 00 00 31 00 00 00 42 "
                                          "00 00 00 01 00 00 00 00 00 00 00 00"}));
  发送缓冲 c;
  年兽_战斗信息包(c, 7, 1361, 坐标记录{});
  EXPECT_EQ(battle_test::payloads(c).at(0).substr(0, 29), "B2 5B 00 00 00 07 00 00 05 51");
}

// The leader's own tube calls the beast: 满天星雨 first, a bound 盛世繁花 when that is all;
// the team fights, each member's day count rises and the map sees the firework, after the
// battle opens for the experience beast and before it for the 道行 beast.
class NewYearBeastCall : public battle_test::TeamSettlements {
 protected:
  void call(bool experience, const std::string& bag, std::int32_t effect, const char* left) {
    auto clients = team(2, kTown, {R"("等级":40,"年兽次数":29)", R"("等级":40)"});
    cache(id(0), "背包", bag);
    logic([&] {
      if (experience) {
        打年兽_经验(connection(0));
      } else {
        打年兽_道行(connection(0));
      }
    });
    ASSERT_NE(battle_index(0), 0);
    const Packets seen = received(*clients[0]);
    const std::string firework = "B2 5B " + be32(id(0)) + " " + be32(effect) + " 00 00 00 00 " + be32(20) + " " +
                                 be32(30) + " 00 00 00 01 00 00 00 00 00 00 00 00";
    const std::size_t shown = index_of(seen, firework);
    ASSERT_LT(shown, seen.size()) << testing::PrintToString(seen);
    if (experience) {
      EXPECT_GT(shown, index_of(seen, "FD F9"));
    } else {
      EXPECT_LT(shown, index_of(seen, "FD F9"));
    }
    EXPECT_LT(index_of(seen, "FF F5"), index_of(seen, "FD F9")) << "the tube's slot before the battle";
    EXPECT_TRUE(has(received(*clients[1]), firework)) << "the map sees it";
    EXPECT_EQ(bag_units(id(0), "烟花筒·满天星雨") + bag_units(id(0), "烟花筒·盛世繁花"), left != nullptr ? 1 : 0);
    if (left != nullptr) {
      EXPECT_EQ(bag_units(id(0), left), 1);
    }
    EXPECT_EQ(cached(id(0), "角色").integer("年兽次数"), 30);
    EXPECT_EQ(cached(id(1), "角色").integer("年兽次数"), 1);
  }
};

TEST_F(NewYearBeastCall, TheExperienceBeastTakesTheStarRainFirst) {
  call(true, R"({"41":)" + item_stack("烟花筒·盛世繁花", 1) + R"(,"42":)" + item_stack("烟花筒·满天星雨", 1) + "}", 1362,
       "烟花筒·盛世繁花");
}

TEST_F(NewYearBeastCall, TheTaoBeastTakesABoundBlossom) {
  call(false, R"({"41":)" + item_stack("烟花筒·盛世繁花", 1, 1) + "}", 1361, nullptr);
}

TEST_F(NewYearBeast, NothingIsUsedWhenTheTeamCannotFight) {
  auto clients = team(2, kTown, {R"("等级":40)", R"("等级":40,"年兽次数":30)"});
  const std::string bag = R"({"41":)" + item_stack("烟花筒·满天星雨", 1) + "}";
  cache(id(0), "背包", bag);
  logic([&] { 打年兽_经验(connection(0)); });
  EXPECT_EQ(received(*clients[0]), (Packets{tip("队伍中#Y检" + std::to_string(id(1)) + "#n今日已经挑战#R30次")}));
  EXPECT_EQ(bag_units(id(0), "烟花筒·满天星雨"), 1);
  EXPECT_EQ(battle_index(0), 0);

  // No tube in the leader's bag, though a member holds one.
  character(id(1), R"("等级":40)");
  cache(id(0), "背包", "{}");
  cache(id(1), "背包", bag);
  logic([&] { 打年兽_道行(connection(0)); });
  EXPECT_EQ(received(*clients[0]), (Packets{tip("#R烟花筒不足!")}));
  EXPECT_TRUE(sent_nothing(*clients[1])) << "no firework on the map";
  EXPECT_EQ(bag_units(id(1), "烟花筒·满天星雨"), 1);
  EXPECT_EQ(battle_index(0), 0);
}

// Over the socket: the sample's beast keeper on the start map offers both fights, and a
// player alone gets each twin's own tip.
TEST_F(NewYearBeast, APlayerAloneGetsEachTwinsTip) {
  auto& client = player(0, {50, 40, 0, kTown}, R"("等级":40)");
  received(client);
  for (const auto& [option, text] : {std::pair{"年兽_经验", "此去凶险,建议组队挑战"}, {"年兽_道行", "次去凶险,建议组队挑战"}}) {
    ASSERT_TRUE(client.send_packet_hex("10 36 " + be32(16401) + " 00"));
    EXPECT_EQ(index_of(received(client), "20 37"), 0u);
    ASSERT_TRUE(client.send_packet_hex("30 38 " + be32(16401) + " " + world_test::text8(option)));
    EXPECT_TRUE(has(received(client), tip(text))) << option;
  }
}

// Over the socket: a won team fight pays, and counts, only the players its battle names as
// fighters. Player 2 follows the team but did not fight (as one who joined while it
// fought would): the leader's report leaves its document as it was.
using TeamFights = battle_test::TeamSettlements;

TEST_F(TeamFights, AWonTeamFightPaysOnlyItsFighters) {
  ASSERT_TRUE(test_support::set_table("每日挑战次数", R"({"妖塔":{"次数":3}})"));
  ASSERT_TRUE(test_support::set_table("DIYboss奖励", R"({"boss3":{"积分奖励":30}})"));
  const struct {
    const char* kind;
    const char* counted;  // the key of the document the win raises
    const char* tasks = "{}";
  } rows[] = {
      {"【抓鬼】为民除害", "鬼气"},
      {"战妖塔3", "三层妖塔"},
      {"diy3", "积分"},
      {"十绝阵风吼阵主", "十绝阵"},
      // The dungeon's last fight ends the run: the leader goes back to town.
      {"【副本】黑风洞-妖狼王", "副本活跃度", R"({"黑风洞":{"名字":"黑风洞","进度":5}})"},
  };
  const std::vector<test_support::ProtocolClient*> clients = team(3, kTown, {R"("等级":60)", R"("等级":60)", R"("等级":60)"});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    for (int n = 0; n < 3; ++n) {
      character(id(n), R"("等级":60)");
      cache(id(n), "背包", "{}");
      cache(id(n), "任务", r.tasks);
    }
    阵容成员记录 fallen = battle_test::monster(1);
    fallen.存活 = 0;
    logic([&] {
      ASSERT_GT(battle_test::register_battle(
                    battle_test::side({battle_test::player(connection(0), id(0)), battle_test::player(connection(1), id(1))}),
                    battle_test::side({fallen}), r.kind),
                0);
    });
    received(*clients[0]);
    ASSERT_TRUE(clients[0]->send_packet_hex("22 04"));
    received(*clients[0]);
    for (int n : {0, 1}) EXPECT_GT(cached(id(n), "角色").integer(r.counted), 0) << n;
    EXPECT_EQ(cached(id(2), "角色").integer(r.counted), 0);
  }
  test_support::unload_table("每日挑战次数");
  test_support::unload_table("DIYboss奖励");
}

}  // namespace
