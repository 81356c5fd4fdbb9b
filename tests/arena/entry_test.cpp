// The way onto the tournament field and the 元魔 fights over real sockets: the sign-up's
// refusals and its vote, the move of an agreed team onto its bracket's field, the field
// positions, and what a won or lost 元魔 fight does to the members' scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arena/entry.h"
#include "arena/schedule.h"
#include "arena/stage_packet.h"
#include "tournament_fixture.h"
#include "world/option_requests.h"

namespace arena_test {

constexpr const char* kClosed = "#R试道大会#n还未开启，开启后再来吧！";
constexpr const char* kLate = "#R试道大会#n报名时间已过，下次试道开启后再来吧！";
constexpr const char* kAlone = "单人无法参加#Y试道大会#n，组队且满足#R3人#n后再来吧！";

// Calls the tournament functions directly on the logic side for most cases, on players and teams
// set up by the base. In the teams built here the first number given is the leader.
class FieldEntry : public TournamentTest {
 protected:
  void SetUp() override {
    TournamentTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Resets the tournament state, which all tests share, so that a flag or stage set by open does
    // not leak into the next test; TearDown does the same.
    logic([] { 试道初始化(); });
  }
  void TearDown() override {
    if (sql_) logic([] { 试道初始化(); });
    TournamentTest::TearDown();
  }
  // Sets the registration flag and the stage by hand, so no test has to wait for the schedule to
  // reach them.
  void open(int flag, int stage) {
    logic([&] {
      试道日程().报名标志 = flag;
      试道阶段().阶段 = stage;
    });
  }
  角色文档 doc(int i) {
    角色文档 d;
    logic([&] { d = 取角色(id(i)); });
    return d;
  }
  // The expected stage packet for these three scores, made by the server's own builder.
  static std::string stage0(int demon, int duel, int total) {
    发送缓冲 b;
    取试道阶段包(b, demon, duel, total);
    return battle_test::payloads(b).at(0);
  }
  // For players who may receive other packets as well: the one asked for has to be among them, in
  // any position.
  static bool has(const Packets& seen, const std::string& p) {
    return std::find(seen.begin(), seen.end(), p) != seen.end();
  }
};

struct SignUpCase {
  const char* name;
  int flag;
  int stage;
  bool in_team;
  const char* tip;
};

class SignUp : public FieldEntry, public testing::WithParamInterface<SignUpCase> {};

TEST_P(SignUp, RefusesOutsideRegistrationAndAlone) {
  const SignUpCase& c = GetParam();
  auto& asker = enter(0, R"("等级":75)");
  auto& mate = enter(1, R"("等级":75)");
  // Player 1 leads, so the asker is an ordinary member and the tip still has to reach the leader.
  if (c.in_team) team({1, 0});
  open(c.flag, c.stage);
  drain();
  logic([&] { 世道投票信息(connection(0)); });
  EXPECT_EQ(received(asker), Packets{tip(c.tip)});
  if (c.in_team) {
    EXPECT_EQ(received(mate), Packets{tip(c.tip)});
  } else {
    EXPECT_TRUE(sent_nothing(mate));
  }
}

// The order of the refusals shows in the cases: a lone player hears that registration is closed
// (flag 0) or over (flag 1, stage 1 or 2) before being told to find a team. That last tip needs
// flag 1 and stage 0. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Tournament, SignUp,
                         testing::Values(SignUpCase{"ClosedAlone", 0, 0, false, kClosed},
                                         SignUpCase{"ClosedTeam", 0, 0, true, kClosed},
                                         SignUpCase{"LateAlone", 1, 2, false, kLate},
                                         SignUpCase{"LateTeam", 1, 1, true, kLate},
                                         SignUpCase{"Alone", 1, 0, false, kAlone}),
                         [](const testing::TestParamInfo<SignUpCase>& info) { return std::string(info.param.name); });

// The envoy's dialog stays offered, and outside registration a member's sign-up tells
// the whole team why not: a member sending the option back to back streamed the tip to
// every member. It pays the allowance of what reaches another player: five at once, the
// rest only close the dialog.
TEST_F(FieldEntry, RepeatedSignUpsOutsideRegistrationReachTheTeamFiveTimes) {
  constexpr std::int32_t kEnvoy = 16380;  // 试道使者 on 天墉城 (96,60)
  auto& asker = enter(0, R"("等级":75)");
  auto& mate = enter(1, R"("等级":75)");
  team({1, 0});
  open(0, 0);
  // One step from the envoy, so that its dialog can be opened.
  logic([&] {
    坐标记录 t;
    客户表().置坐标(connection(0), 坐标记录{97, 61, 0, 5000}, t, false);
  });
  drain();
  ASSERT_TRUE(asker.send_packet(world_test::click_request(kEnvoy)));
  received(asker);
  const 字节集 burst = test_support::ProtocolClient::frame_times(world_test::option_request(kEnvoy, "参加试道大会"), 20);
  ASSERT_TRUE(asker.send_raw(burst));
  const Packets seen = received(mate);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), tip(kClosed)), 5);
}

TEST_F(FieldEntry, ATeamAtRegistrationVotesWithItsLeaderAgreed) {
  enter(0, R"("等级":75)");
  auto& member = enter(1, R"("等级":75)");
  const std::int32_t index = team({0, 1});
  open(1, 0);
  drain();
  // The member asks, not the leader, yet it is the leader's vote that counts as given.
  logic([&] { 世道投票信息(connection(1)); });
  std::string kind;
  队伍记录 record;
  logic([&] {
    kind = 队伍表().取投票类型(index);
    队伍表().取队伍_索引(index, record);
  });
  EXPECT_EQ(kind, "进入世道");
  EXPECT_EQ(record.队员.at(0).投票, 1);
  const Packets seen = received(member);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& p) { return p.starts_with("B0 37"); }));
  // Signing up only starts the vote; nobody is moved until the team has agreed.
  EXPECT_NE(where(1).地图, k试道场地图);
}

// Levels 113 and 118 share the 110 bracket, whose field position has x 39. Scores left from
// earlier are cleared for both members, not just the leader.
TEST_F(FieldEntry, AnAgreedTeamStandsOnItsBracketsFieldWithItsScoresAtZero) {
  auto& leader = enter(0, R"("等级":113,"元魔值":3,"对决值":2,"世道总积分":7)");
  enter(1, R"("等级":118,"元魔值":3)");
  team({0, 1});
  drain();
  logic([&] { 世道_进入地图(connection(0)); });
  for (int i : {0, 1}) {
    EXPECT_EQ(where(i), (坐标记录{39, 54, 6, k试道场地图})) << i;
    const 角色文档 d = doc(i);
    EXPECT_EQ(d.integer("元魔值"), 0) << i;
    EXPECT_EQ(d.integer("对决值"), 0) << i;
    EXPECT_EQ(d.integer("世道总积分"), 0) << i;
  }
  EXPECT_TRUE(has(received(leader), stage0(0, 0, 0)));
}

// Level 85 belongs to the 80 bracket and 91 to the 90 bracket. The refusal names the member who
// does not fit and comes before any change, so the leader keeps both its place and its score of 3.
TEST_F(FieldEntry, AMemberOfAnotherBracketKeepsTheTeamOff) {
  auto& leader = enter(0, R"("等级":85,"元魔值":3)");
  enter(1, R"("等级":91)");
  team({0, 1});
  drain();
  const 坐标记录 before = where(0);
  logic([&] { 世道_进入地图(connection(0)); });
  EXPECT_EQ(received(leader), Packets{tip("#Y检" + std::to_string(id(1)) + "#n的等级不是一个阶段，#R无法进入#n该阶段试道")});
  EXPECT_EQ(where(0), before);
  EXPECT_EQ(doc(0).integer("元魔值"), 3);
}

// Level 140 lies beyond the last bracket, 130. There is no field to go to, but the scores are
// still zeroed and the stage packet is still sent.
TEST_F(FieldEntry, ALeaderOutsideTheBracketsMovesNobodyButZeroesTheScores) {
  auto& leader = enter(0, R"("等级":140,"元魔值":3)");
  team({0});
  drain();
  const 坐标记录 before = where(0);
  logic([&] { 世道_进入地图(connection(0)); });
  EXPECT_EQ(where(0), before);
  EXPECT_EQ(doc(0).integer("元魔值"), 0);
  EXPECT_TRUE(has(received(leader), stage0(0, 0, 0)));
}

// The text must match whole, brackets and final 场 included: (80试道) finds nothing. The 70 and 80
// fields share x 36; from there x grows by one per bracket, up to 41 for 130.
TEST_F(FieldEntry, TheSevenFieldsHaveTheirPlaces) {
  const struct {
    const char* text;
    bool found;
    std::int32_t x;
  } cases[] = {{"(70试道场)", true, 36},  {"(80试道场)", true, 36},  {"(90试道场)", true, 37},
               {"(100试道场)", true, 38}, {"(110试道场)", true, 39}, {"(120试道场)", true, 40},
               {"(130试道场)", true, 41}, {"(天墉城)", false, 0},     {"(80试道)", false, 0}};
  for (const auto& c : cases) {
    坐标记录 p;
    bool found = false;
    logic([&] { found = 取NPC传送世道(c.text, p); });
    EXPECT_EQ(found, c.found) << c.text;
    if (!found) continue;
    EXPECT_EQ(p, (坐标记录{c.x, 54, 6, k试道场地图})) << c.text;
  }
}

TEST_F(FieldEntry, AWonFightPaysThePlayersStillStanding) {
  auto& standing = enter(0, R"("等级":75,"元魔值":4,"世道总积分":10)");
  enter(1, R"("等级":75,"元魔值":4,"世道总积分":10)");
  team({0, 1});
  drain();
  // Only ids in this list are paid. Player 1 is in the team but not in the list, so its score
  // stays at 4.
  const std::vector<std::int32_t> paid{id(0)};
  logic([&] { 试道元魔奖励(connection(0), 1, paid); });
  EXPECT_EQ(doc(0).integer("元魔值"), 5);
  EXPECT_EQ(doc(0).integer("世道总积分"), 11);
  const std::int32_t tao = doc(0).integer("道行");
  // The 道行 gained is checked as a range, 300 to 1000, since no fixed amount can be expected.
  EXPECT_GE(tao, 300);
  EXPECT_LE(tao, 1000);
  EXPECT_EQ(doc(1).integer("元魔值"), 4);
  const Packets seen = received(standing);
  EXPECT_TRUE(has(seen, tip("获得元魔积分1分")));
  EXPECT_TRUE(has(seen, stage0(5, 0, 11)));
}

// Members lose one point each in team order until one reaches 0. Player 0 goes from 2 to 1 and
// player 1 from 1 to 0, which ends the deductions, so player 2 keeps 3 and 4. Being sent to map
// 5000 still applies to all three.
TEST_F(FieldEntry, ALostFightStopsAtTheFirstMemberOutAndSendsTheTeamToTown) {
  fielded(0, 75, R"(,"元魔值":2,"世道总积分":4)");
  fielded(1, 75, R"(,"元魔值":1,"世道总积分":4)");
  fielded(2, 75, R"(,"元魔值":3,"世道总积分":4)");
  team({0, 1, 2});
  logic([&] { 试道元魔奖励(connection(0), 0, {}); });
  EXPECT_EQ(doc(0).integer("元魔值"), 1);
  EXPECT_EQ(doc(0).integer("世道总积分"), 3);
  EXPECT_EQ(doc(1).integer("元魔值"), 0);
  EXPECT_EQ(doc(1).integer("世道总积分"), 3);
  EXPECT_EQ(doc(2).integer("元魔值"), 3);
  EXPECT_EQ(doc(2).integer("世道总积分"), 4);
  for (int i : {0, 1, 2}) EXPECT_EQ(where(i).地图, 5000) << i;
}

// The player is level 75 and has no team: this way in checks neither the bracket nor the team.
TEST_F(FieldEntry, AGmIsMovedOntoTheEightyField) {
  enter(0, R"("等级":75)");
  logic([&] { 地图_NPC传送世道(connection(0), "(80试道场)"); });
  EXPECT_EQ(where(0), (坐标记录{36, 54, 6, k试道场地图}));
}

}  // namespace arena_test
