// The demon tower's floors for a player alone and for a whole team: the 道行 and the kills
// on the floor below, the team checked whole before anyone changes, each admitted member's
// floor line, and only the leader walked into the tower.
#include "quests/tower_tasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/daily_pay.h"
#include "social/teams/team_table.h"
#include "support/sample_data.h"
#include "session/client_table.h"
#include "world/dialog_packets.h"
#include "world/option_requests.h"

namespace {

using battle_test::kTown;
using battle_test::Packets;
using battle_test::gbk_text;

const 坐标记录 kInside{31, 27, 7, 40000};

class DemonTowerFloors : public battle_test::DailyPay {
 protected:
  // Each entry comes long after the character's last map change.
  void enter(int n, int floor) {
    logic([&] {
      客户表().置入图时间(connection(n), {});
      置妖塔任务(connection(n), floor);
    });
  }
  static std::string line(const std::string& floor, int kills) {
    return "当前角色攻略塔层：#R" + floor + "#n层\r\n当前层数击杀怪物：#R" + std::to_string(kills);
  }
  // The guards' floors and the day's cap of tower fights, as the sample has them.
  struct SampleTables {
    SampleTables() { loaded = test_support::load_sample_table("九层妖塔") && test_support::load_sample_table("每日挑战次数"); }
    ~SampleTables() {
      test_support::unload_table("九层妖塔");
      test_support::unload_table("每日挑战次数");
    }
    bool loaded = false;
  };
  // Character n stands at the position.
  void stand(int n, const 坐标记录& at) {
    logic([&] {
      坐标记录 t;
      客户表().置坐标(connection(n), at, t, false);
    });
  }
};

TEST_F(DemonTowerFloors, AloneTheFloorsNeedsAreExact) {
  struct Case {
    const char* members;
    int floor;
    bool admitted;
  };
  const Case cases[] = {
      {R"("道行":300000)", 1, true},
      {R"("道行":299999)", 1, false},
      {R"("道行":600000,"一层妖塔":100,"二层妖塔":7)", 2, true},
      {R"("道行":600000,"一层妖塔":99)", 2, false},
      {R"("道行":599999,"一层妖塔":100)", 2, false},
  };
  auto& client = *team(1, kTown, {"\"等级\":10"})[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.members) + " floor " + std::to_string(c.floor));
    character(id(0), std::string(R"("等级":10,)") + c.members);
    cache(id(0), "任务", "{}");
    move(0, kTown);
    enter(0, c.floor);
    const Packets got = received(client);
    const std::string floor = c.floor == 1 ? "一" : "二";
    if (!c.admitted) {
      EXPECT_EQ(got, Packets{battle_test::tip("您的条件未满足进入条件")});
      EXPECT_EQ(position(0).地图, kTown);
      EXPECT_FALSE(cached(id(0), "角色").has("当前妖塔"));
      continue;
    }
    EXPECT_EQ(cached(id(0), "角色").text("当前妖塔"), floor);
    const 配置表 task = cached(id(0), "任务").object(floor + "层妖塔");
    EXPECT_EQ(task.member_names(), (std::vector<std::string>{"名字", "介绍", "窗口"}));
    EXPECT_EQ(task.text("介绍"), line(floor, c.floor == 1 ? 0 : 7));
    EXPECT_EQ(task.text("窗口"), task.text("介绍"));
    EXPECT_EQ(position(0), kInside);
    EXPECT_LT(index_of(got, "F0 71 00 01 " + gbk_text(floor + "层妖塔")), got.size());
  }
}

// Member 1 fails the kills, member 2 the 道行: the whole team hears member 1's name and
// nobody changes. Once both qualify, every member (the away one too) is admitted, a held
// line is left as it stands and unsent, and only the leader walks in.
TEST_F(DemonTowerFloors, ATeamIsCheckedWholeAndOnlyTheLeaderMoves) {
  const std::string ready = R"("等级":10,"道行":600000,"一层妖塔":100)";
  auto clients = team(3, kTown, {ready, R"("等级":10,"道行":600000,"一层妖塔":99)", R"("等级":10,"道行":1)"});
  for (int n = 0; n < 3; ++n) cache(id(n), "任务", "{}");
  cache(id(0), "任务", R"({"二层妖塔":{"名字":"二层妖塔","介绍":"旧"}})");
  logic([&] {
    std::int32_t index = 0;
    队伍记录 members;
    队伍表().取队伍(connection(0), index, members, true);
    members.队员[2].暂离 = 1;
    队伍表().置队伍(index, members);
  });

  enter(0, 2);
  for (auto* c : clients) {
    EXPECT_EQ(received(*c), Packets{battle_test::tip("#R检" + std::to_string(id(1)) + "#n未满足进入#R二层#n的条件")});
  }
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(cached(id(n), "角色").has("当前妖塔"));

  character(id(1), ready);
  character(id(2), ready);
  enter(0, 2);
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(cached(id(n), "角色").text("当前妖塔"), "二");
    const Packets got = received(*clients[static_cast<std::size_t>(n)]);
    const bool sent = index_of(got, "F0 71 00 01 " + gbk_text("二层妖塔")) < got.size();
    EXPECT_EQ(sent, n != 0);
  }
  EXPECT_EQ(cached(id(0), "任务").text("//二层妖塔.介绍"), "旧");
  EXPECT_EQ(cached(id(2), "任务").text("//二层妖塔.介绍"), line("二", 0));
  EXPECT_EQ(position(0), kInside);
  EXPECT_EQ(position(1).地图, kTown);
  EXPECT_EQ(position(2).地图, kTown);

  // A member cannot take the team in.
  enter(1, 1);
  EXPECT_EQ(received(*clients[1]), Packets{battle_test::tip("你已经暂离，无法进入妖塔哦")});
}

// The floor option over the socket, as a client sends it in a burst: the way in is a map
// change, one a second, and none at all for a character already inside.
TEST_F(DemonTowerFloors, TheWayInIsOneMapChangeASecond) {
  auto& client = *team(1, kTown, {R"("等级":10,"道行":300000)"})[0];
  cache(id(0), "任务", "{}");
  logic([&] { 组合npc对话框(connection(0), 0, "", 6000, "[妖塔一层][离开]"); });
  received(client);
  auto pick = [&] {
    EXPECT_TRUE(client.send_packet_hex("30 38 00 00 00 00 " + gbk_text("妖塔一层")));
    const Packets got = received(client);
    return index_of(got, "FF E1") < got.size();
  };
  at(2030, 3, 4, 10, 0, 0);
  EXPECT_TRUE(pick());
  EXPECT_EQ(position(0), kInside);

  move(0, kTown);
  EXPECT_FALSE(pick()) << "within the second";
  EXPECT_EQ(position(0).地图, kTown);

  at(2030, 3, 4, 10, 0, 1);
  EXPECT_TRUE(pick()) << "a second later";
  EXPECT_EQ(position(0), kInside);

  at(2030, 3, 4, 10, 0, 5);
  EXPECT_FALSE(pick()) << "already inside";
  EXPECT_EQ(position(0), kInside);
}

// The floor keeper's and the guards' dialogs stay offered, and a refusal of either tells
// the whole team: a leader sending the option back to back streamed the tip to every
// member. Each pays the allowance of what reaches another player: five at once, the rest
// only close the dialog.
TEST_F(DemonTowerFloors, RepeatedRefusalsReachTheTeamFiveTimes) {
  constexpr std::int32_t kKeeper = 16999;  // 镇塔使者 on 天墉城
  constexpr std::int32_t kGuard = 800086;  // the first floor's
  const std::string member = "检" + std::to_string(id(1));
  const struct {
    std::int32_t npc;
    const char* option;
    const char* member;
    std::string text;
  } rows[] = {
      {kKeeper, "妖塔一层", R"("等级":10,"道行":1)", "#R" + member + "#n未满足进入#R一层#n的条件"},
      {kGuard, "战妖塔1", R"("等级":10,"道行":300000,"今日挑战妖塔":1000)",
       "#R" + member + "#n今日挑战已经满#R1000次，无法再次挑战"},
  };
  const SampleTables tables;
  ASSERT_TRUE(tables.loaded);
  auto clients = team(2, kTown, {R"("等级":10,"道行":300000,"当前妖塔":"一")", R"("等级":10)"});
  auto& leader = *clients[0];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.option);
    character(id(1), r.member);
    const 坐标记录 npc = world_test::sample_place(r.npc);
    stand(0, 坐标记录{npc.x + 1, npc.y + 1, 0, npc.地图});
    ASSERT_TRUE(leader.send_packet(world_test::click_request(r.npc)));
    for (auto* c : clients) received(*c);
    const 字节集 burst = test_support::ProtocolClient::frame_times(world_test::option_request(r.npc, r.option), 20);
    ASSERT_TRUE(leader.send_raw(burst));
    const Packets seen = received(*clients[1]);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), battle_test::tip(r.text)), 5);
  }
}

// A guard talks to, and fights, only a climber of its floor standing in the tower: a
// fresh character in town, or a climber of another floor, clicks the second floor's guard
// in vain, and its fight, once offered on the floor, is refused to a challenger who has
// left the tower or climbs another floor since. Rows in order: only the last one fights.
TEST_F(DemonTowerFloors, AGuardAnswersAndFightsOnlyOnItsFloor) {
  constexpr std::int32_t kGuard = 800091;  // the second floor's
  const SampleTables tables;
  ASSERT_TRUE(tables.loaded);
  const 坐标记录 guard = world_test::sample_place(kGuard);
  ASSERT_EQ(guard.地图, kInside.地图);
  const 坐标记录 beside{guard.x + 1, guard.y + 1, 0, guard.地图};
  const 坐标记录 town{112, 30, 0, 1000};  // 揽仙镇
  struct Where {
    坐标记录 at;
    const char* floor;
  };
  const struct {
    const char* what;
    Where click, pick;
    bool offered, fights;
  } rows[] = {
      {"a fresh character in town", {town, ""}, {town, ""}, false, false},
      {"a climber of the floor in town", {town, "二"}, {town, "二"}, false, false},
      {"a climber of another floor", {beside, "一"}, {beside, "一"}, false, false},
      {"offered on the floor, picked in town", {beside, "二"}, {town, "二"}, true, false},
      {"offered on the floor, picked on another", {beside, "二"}, {beside, "一"}, true, false},
      {"on the floor", {beside, "二"}, {beside, "二"}, true, true},
  };
  auto& client = *team(1, kTown, {R"("等级":60)"})[0];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    character(id(0), std::string(R"("等级":60,"当前妖塔":")") + r.click.floor + "\"");
    stand(0, r.click.at);
    ASSERT_TRUE(client.send_packet(world_test::click_request(kGuard)));
    const Packets shown = received(client);
    EXPECT_EQ(index_of(shown, "20 37 " + battle_test::be32(kGuard)) < shown.size(), r.offered);
    character(id(0), std::string(R"("等级":60,"当前妖塔":")") + r.pick.floor + "\"");
    stand(0, r.pick.at);
    ASSERT_TRUE(client.send_packet(world_test::option_request(kGuard, "战妖塔2")));
    received(client);
    EXPECT_EQ(battle_index(0) != 0, r.fights);
  }
  战斗记录 record;
  logic([&] { 战斗表().取成员(battle_index(0), record); });
  EXPECT_EQ(record.类型, "战妖塔2");
}

// A team's fight of a floor takes the members who climb it: a member following the team
// in the tower while its floor is another is left out.
TEST_F(DemonTowerFloors, AFloorsFightLeavesOutAMemberOfAnotherFloor) {
  constexpr std::int32_t kGuard = 800091;
  const SampleTables tables;
  ASSERT_TRUE(tables.loaded);
  const 坐标记录 guard = world_test::sample_place(kGuard);
  const std::string floor2 = R"("等级":60,"当前妖塔":"二")";
  auto clients = team(3, guard.地图, {floor2, floor2, R"("等级":60,"当前妖塔":"一")"});
  auto& leader = *clients[0];
  ASSERT_TRUE(leader.send_packet(world_test::click_request(kGuard)));
  const Packets shown = received(leader);
  ASSERT_LT(index_of(shown, "20 37"), shown.size());
  ASSERT_TRUE(leader.send_packet(world_test::option_request(kGuard, "战妖塔2")));
  ASSERT_TRUE(test_support::eventually([&] { return battle_index(0) != 0; }));
  EXPECT_EQ(battle_index(1), battle_index(0));
  EXPECT_EQ(battle_index(2), 0);
}

}  // namespace
