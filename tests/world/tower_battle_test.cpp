// The star lord's battle of a tower-of-heaven floor over the real socket: the option
// "挑战星君" starts it against the lord of the climber's task and one beast, and a flight
// from it is settled as the climb's defeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/packets.h"
#include "battle/portrait.h"
#include "battle/test_teams.h"
#include "battle_frames.h"
#include "core/random.h"
#include "option_requests.h"

namespace tower_battle_tests {

using namespace std::chrono_literals;
using world_test::Shown;

std::string climb(int min, int max, int sun = 0) {
  return R"({"通天塔":{"名字":"通天塔","min":)" + std::to_string(min) + R"(,"max":)" + std::to_string(max) +
         R"(,"sun":)" + std::to_string(sun) + R"(,"类型":"tao","星君":"开阳星君","对话":18796}})";
}

class TowerBattle : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table));
    logic(world_test::fresh_battles);
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      logic([] { 战斗表() = 战斗类{}; });
      for (const char* table : kTables) test_support::unload_table(table);
    }
    core::random::reset();
    DialogTest::TearDown();
  }

  std::int32_t battle(const Player& p) {
    std::int32_t index = 0;
    logic([&] { index = 战斗表().取索引(p.connection); });
    return index;
  }
  // The player flees the battle it fights alone and reports the round played: its side
  // is down, and the battle is settled for it as the loser.
  std::vector<std::string> flee_and_report(const Player& p) {
    const std::int32_t index = battle(p);
    logic([&] {
      战斗记录 record;
      战斗表().取出成员组(index, record);
      for (阵容成员记录& m : record.阵营1) m.存活 = 0, m.离场 = 1;
      战斗表().取出成员组(index, record);
    });
    received(p);
    EXPECT_TRUE(p.client->send_packet_hex("22 04"));
    std::vector<std::string> seen;
    for (const 字节集& f : received(p)) {
      for (const std::string& payload : battle_test::payloads(f)) seen.push_back(payload);
    }
    return seen;
  }
  static bool has(const std::vector<std::string>& seen, const std::string& payload) {
    return std::ranges::find(seen, payload) != seen.end();
  }
  // The player stands at the position: in the tower unless another is given.
  void stand(const Player& p, const 坐标记录& at = kInside) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, at, target, false);
    });
  }
  static constexpr 坐标记录 kInside{31, 24, 2, 37000};

  static constexpr const char* kTables[] = {"宠物配置", "装备配置", "日常怪物奖励"};
  bool started_ = false;
};

TEST_F(TowerBattle, ABeatenFloorIsNotFoughtAgain) {
  Player p = player(0);
  character(p.id, R"("等级":40,"通天塔状态类型":2)");
  cache(p.id, "任务", climb(30, 40));
  std::vector<std::string> seen;
  offer(p, 0, "[挑战星君]");
  for (const 字节集& f : ask(p, 0, "挑战星君")) {
    for (const std::string& payload : battle_test::payloads(f)) seen.push_back(payload);
  }
  EXPECT_TRUE(has(seen, battle_test::tip("本层天君你#R已经挑战#n，无法再次挑战，请#R前往下一层")));
  EXPECT_FALSE(std::ranges::any_of(seen, [](const std::string& s) { return s.starts_with("FD F9"); }));
  EXPECT_EQ(battle(p), 0);
}

// Alone below the target: the lord of the task (sex 1, school 2 drawn) and the drawn
// beast 东山神灵; fleeing is a plain defeat that changes nothing.
TEST_F(TowerBattle, AloneTheClimberFightsTheLordOfTheFloor) {
  Player p = player(0);
  stand(p);
  character(p.id, R"("等级":40,"通天塔状态类型":1)");
  cache(p.id, "任务", climb(30, 40));
  core::random::script({1, 2, 3});
  offer(p, 0, "[挑战星君]");
  const std::vector<Shown> lineup = world_test::enemy_lineup(ask(p, 0, "挑战星君"));
  EXPECT_EQ(lineup, (std::vector<Shown>{{10001, 3, "开阳星君", 取头像(2, 1)}, {10011, 8, "东山神灵", 6122}}));
  ASSERT_NE(battle(p), 0);
  战斗记录 record;
  logic([&] { 战斗表().取成员(battle(p), record); });
  EXPECT_EQ(record.类型, "通天塔");

  const std::vector<std::string> seen = flee_and_report(p);
  EXPECT_TRUE(has(seen, battle_test::tip("挑战失败")));
  EXPECT_EQ(battle(p), 0);
  EXPECT_EQ(cached(p.id, "任务").dump(), 配置表::from_text(climb(30, 40)).dump());
}

// Above the target the flight spends one of the chances, and the task keeps the count.
TEST_F(TowerBattle, AFlightAboveTheTargetSpendsAChance) {
  Player p = player(0);
  stand(p);
  character(p.id, R"("等级":40,"通天塔状态类型":1)");
  cache(p.id, "任务", climb(45, 40, 1));
  offer(p, 0, "[挑战星君]");
  ASSERT_EQ(world_test::enemy_lineup(ask(p, 0, "挑战星君")).size(), 2u);
  const std::vector<std::string> seen = flee_and_report(p);
  EXPECT_TRUE(has(seen, battle_test::tip("你的挑战失败了!将无法继续挑战下层!本层还剩#R1#n次挑战机会!")));
  EXPECT_EQ(cached(p.id, "任务").integer("//通天塔.sun"), 2);
}

// The lords are fought in the tower: a climber who clicks the floor's lord there and
// picks the fight outside, or clicks and picks it in town (the lord's dialog answers
// anywhere), fights nothing. The climb goes on after leaving the tower.
TEST_F(TowerBattle, ALordIsFoughtOnlyInTheTower) {
  constexpr std::int32_t kLord = 18832;  // 天玑星君 on 37000
  const 坐标记录 outside{99, 21, 6, 5000};
  const struct {
    const char* what;
    坐标记录 click, pick;
    bool fights;
  } rows[] = {
      {"clicked in the tower, picked outside", kInside, outside, false},
      {"clicked and picked outside", outside, outside, false},
      {"in the tower", kInside, kInside, true},
  };
  Player p = player(0);
  character(p.id, R"("等级":40,"通天塔状态类型":1)");
  cache(p.id, "任务", R"({"通天塔":{"名字":"通天塔","min":30,"max":40,"类型":"tao","星君":"天玑星君","对话":18832}})");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    stand(p, r.click);
    click(p, kLord);
    stand(p, r.pick);
    ask(p, kLord, "挑战星君");
    EXPECT_EQ(battle(p) != 0, r.fights);
  }
}

// A team's fight is fought by those who follow it, where they stand: a member away from
// the team sends the others into none, and a member who follows it from another map (its
// leader went on without it) is not drawn in.
TEST_F(TowerBattle, ATeamsLordIsFoughtByThoseWhoFollowItOnItsMap) {
  const struct {
    const char* what;
    bool asker_away;
    std::int32_t other_map;
    bool asker_fights, other_fights;
  } cases[] = {{"an away member asks", true, kInside.地图, false, false},
               {"the leader asks, its member elsewhere", false, 5000, true, false}};
  int n = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Player leader = player(n++);
    Player member = player(n++);
    for (const Player* p : {&leader, &member}) {
      character(p->id, R"("等级":40,"通天塔状态类型":1)");
      cache(p->id, "任务", climb(30, 40));
    }
    const Player& asker = k.asker_away ? member : leader;
    const Player& other = k.asker_away ? leader : member;
    logic([&] {
      坐标记录 target;
      客户表().置坐标(leader.connection, kInside, target, false);
      客户表().置坐标(member.connection, 坐标记录{10, 20, 0, k.other_map}, target, false);
      std::int32_t number = 0;
      ASSERT_TRUE(队伍表().创建队伍(leader.connection, leader.id, number));
      ASSERT_TRUE(队伍表().增加队员(number, member.connection, member.id));
      if (k.asker_away) 队伍表().暂离队伍(member.connection);
    });
    received(other);
    offer(asker, 0, "[挑战星君]");
    ask(asker, 0, "挑战星君");
    EXPECT_EQ(battle(asker) != 0, k.asker_fights);
    EXPECT_EQ(battle(other) != 0, k.other_fights);
    for (const 字节集& f : received(other)) {
      for (const std::string& payload : battle_test::payloads(f)) EXPECT_FALSE(payload.starts_with("FD F9"));
    }
  }
}

// The lord's dialog stays offered, and a team whose members hold different floors is told
// so, every member, at each challenge: a leader sending it back to back streamed the tip
// to the team. The challenge pays the allowance of what reaches another player: five at
// once, the rest only close the dialog.
TEST_F(TowerBattle, RepeatedChallengesOfATeamOnTwoFloorsReachItFiveTimes) {
  constexpr std::int32_t kLord = 18832;  // 天玑星君 on 37000
  const Player leader = player(0);
  const Player member = player(1);
  for (const auto& [p, floor] : {std::pair{leader, 30}, std::pair{member, 31}}) {
    character(p.id, R"("等级":40,"通天塔状态类型":1)");
    cache(p.id, "任务", R"({"通天塔":{"名字":"通天塔","min":)" + std::to_string(floor) +
                            R"(,"max":40,"类型":"tao","星君":"天玑星君","对话":18832}})");
  }
  const 坐标记录 at = world_test::sample_place(kLord);
  logic([&] {
    for (const Player& p : {leader, member}) {
      坐标记录 t;
      客户表().置坐标(p.connection, 坐标记录{at.x + 1, at.y + 1, 0, at.地图}, t, false);
    }
    battle_test::make_team({leader.id, member.id});
  });
  received(member);
  click(leader, kLord);
  const 字节集 burst = test_support::ProtocolClient::frame_times(world_test::option_request(kLord, "挑战星君"), 20);
  ASSERT_TRUE(leader.client->send_raw(burst));
  std::vector<std::string> seen;
  for (const 字节集& f : received(member)) {
    for (const std::string& payload : battle_test::payloads(f)) seen.push_back(payload);
  }
  EXPECT_EQ(std::ranges::count(seen, battle_test::tip("队伍中有任务不在本层")), 5);
  EXPECT_EQ(battle(leader), 0);
}

}  // namespace tower_battle_tests
