// The duel stage of the tournament over real sockets: the stage packet, the registration
// of the teams on the field, the clear-out of team-less players, the pairing into fights
// and what becomes of a pair whose team has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "arena/entry.h"
#include "arena/stage_packet.h"
#include "arena/tournament.h"
#include "social/teams/team_leaving.h"
#include "tournament_fixture.h"

namespace arena_test {

using namespace std::chrono_literals;

constexpr const char* kSentOff = "队伍人数不足,你被请离试道场!";

// ---- the stage packet

struct StageCase {
  const char* name;
  试道阶段值 stage;
  const char* members;  // of the requester's document
  const char* reply;
};

class StagePacket : public TournamentTest, public testing::WithParamInterface<StageCase> {};

TEST_P(StagePacket, AnswersTheRequesterFromItsDocument) {
  auto& client = enter(0, GetParam().members);
  logic([&] { 试道阶段() = GetParam().stage; });
  drain();
  ASSERT_TRUE(client.send_packet_hex("F9 08 4E 31"));
  EXPECT_EQ(received(client), Packets{GetParam().reply});
}

INSTANTIATE_TEST_SUITE_P(
    Tournament, StagePacket,
    testing::Values(
        StageCase{"Registration", {0, 0x11223344, 0x01020304}, R"("元魔值":2,"对决值":5,"世道总积分":9)",
                  "C0 19 00 00 00 02 00 05 00 09 11 22 33 44 00 00 07 08 00 00 0E 10 01 00"},
        StageCase{"Invasion", {1, 0x11223344, 0x01020304}, R"("元魔值":2)",
                  "C0 19 00 01 00 02 00 00 00 00 11 22 33 44 00 00 07 08 00 00 0E 10 01 00"},
        // The preparation counts its own two minutes.
        StageCase{"Preparation", {2, 0x11223344, 0x01020304}, R"("对决值":-1)",
                  "C0 19 00 02 00 00 FF FF 00 00 01 02 03 04 00 00 00 78 00 00 0E 10 01 00"},
        StageCase{"Duels", {3, 0x11223344, 0x01020304}, "",
                  "C0 19 00 03 00 00 00 00 00 00 11 22 33 44 00 00 07 08 00 00 0E 88 01 00"},
        // A score keeps its low 16 bits: 70000 is 0x11170.
        StageCase{"LowBits", {0, 0, 0}, R"("世道总积分":70000)",
                  "C0 19 00 00 00 00 00 00 11 70 00 00 00 00 00 00 07 08 00 00 0E 10 01 00"}),
    [](const testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// ---- registration and the clear-out

TEST(TournamentBrackets, ALeaderLevelPutsTheTeamInItsTen) {
  const std::pair<int, int> cases[] = {{69, 0}, {70, 70}, {87, 80}, {130, 130}, {139, 130}, {140, 0}, {-75, 0}};
  for (auto [level, bracket] : cases) EXPECT_EQ(取试道赛区(level), bracket) << level;
}

TEST_F(TournamentTest, ATeamlessPlayerOnTheFieldIsSentOffAndOthersAreLeftAlone) {
  auto& alone = fielded(0, 80);
  auto& elsewhere = enter(1, R"("等级":80)");
  drain();
  start_duels();
  const Packets seen = received(alone);
  EXPECT_NE(std::find(seen.begin(), seen.end(), tip(kSentOff)), seen.end());
  EXPECT_EQ(where(0), kExit);
  EXPECT_TRUE(sent_nothing(elsewhere));
  EXPECT_EQ(where(1).地图, battle_test::kSparringMap);
}

TEST_F(TournamentTest, ATeamIsRegisteredOnceWhateverItsMembersOnTheField) {
  // Two teams of one enter first and fight each other; the team of three, met three
  // times, stays registered once and waits.
  for (int i : {0, 1}) fielded(i, 75);
  for (int i : {2, 3, 4}) fielded(i, 71);
  const std::int32_t one = team({0});
  const std::int32_t two = team({1});
  const std::int32_t three = team({2, 3, 4});
  start_duels();
  EXPECT_EQ(keys(70), (std::vector<std::int32_t>{one, two, three}));
  EXPECT_EQ(entry(70, three), (Entry{3, 0, 1}));
  EXPECT_EQ(entry(70, one), (Entry{3, 0, 0}));
  EXPECT_EQ(flag(three), 1);
}

// Only a team as the sign-up let it in is registered: its leader signed up, and so did
// every player who follows it, in the leader's bracket. A team led by one who never signed
// up, or holding a player of another bracket, stands on the field but takes no part; an
// away member, who does not fight, is not asked.
TEST_F(TournamentTest, OnlyATeamAsItSignedUpIsRegistered) {
  for (int i = 0; i < 7; ++i) fielded(i, 75);
  const std::int32_t alone = team({0});
  const std::int32_t with_away = team({1, 2});
  const std::int32_t unsigned_leader = team({3, 4});
  const std::int32_t mixed = team({5, 6});
  logic([&] {
    队伍表().暂离队伍(connection(2));
    for (int i : {2, 3}) 取消试道报名(id(i));
    记下试道报名(id(6), 130);
  });
  start_duels();
  EXPECT_EQ(keys(70), (std::vector<std::int32_t>{alone, with_away}));
  EXPECT_EQ(entry(70, with_away), (Entry{3, 0, 0}));
  for (const std::int32_t left_out : {unsigned_leader, mixed}) {
    EXPECT_EQ(entry(70, left_out), Entry{}) << left_out;
    EXPECT_EQ(entry(130, left_out), Entry{}) << left_out;
  }
  EXPECT_EQ(where(3).地图, k试道场地图);
}

TEST_F(TournamentTest, ALeaderOutsideTheBracketsFlagsItsTeamButEntersNoTable) {
  fielded(0, 69);
  fielded(1, 140);
  fielded(2, 100);
  const std::int32_t low = team({0});
  const std::int32_t high = team({1});
  const std::int32_t alone = team({2});
  start_duels();
  EXPECT_EQ(flag(low), 1);
  EXPECT_EQ(flag(high), 1);
  for (std::int32_t bracket : k试道赛区) EXPECT_TRUE(keys(bracket).empty()) << bracket;
  // A bracket of one team is ended at once: its team is crowned and leaves the field.
  EXPECT_EQ(flag(alone), 0);
  EXPECT_EQ(team_of(2), 0);
  EXPECT_EQ(where(2), kExit);
}

TEST_F(TournamentTest, TheTenSecondPassSendsOffWhoeverWalksOnLaterAndPairsAgain) {
  fielded(0, 75);
  fielded(1, 75);
  auto& late = enter(2, R"("等级":75)");
  team({0});
  team({1});
  start_duels();
  place(2, k试道场地图);
  drain();
  timers_pool_.advance(9s);
  EXPECT_TRUE(sent_nothing(late));
  EXPECT_EQ(where(2).地图, k试道场地图);
  timers_pool_.advance(1s);
  const Packets seen = received(late);
  EXPECT_NE(std::find(seen.begin(), seen.end(), tip(kSentOff)), seen.end());
  EXPECT_EQ(where(2), kExit);
  // Nobody registers after the start.
  EXPECT_EQ(keys(70).size(), 2u);
}

// ---- pairing and the fight start

TEST_F(TournamentTest, FiveWaitingTeamsMakeTwoFightsInTableOrder) {
  for (int i = 0; i < 5; ++i) fielded(i, 75);
  std::vector<std::int32_t> teams;
  for (int i = 0; i < 5; ++i) teams.push_back(team({i}));
  drain();
  start_duels();
  for (auto [a, b] : {std::pair{0, 1}, std::pair{2, 3}}) {
    const std::int32_t index = battle_of(a);
    ASSERT_NE(index, 0);
    EXPECT_EQ(battle_of(b), index);
    EXPECT_EQ(side_of(a), 1);
    EXPECT_EQ(side_of(b), 2);
    const 战斗记录 r = record(index);
    EXPECT_EQ(r.类型, "试道");
    EXPECT_EQ(r.战斗值, 0);
    EXPECT_EQ(r.队长1, connection(a));
    EXPECT_EQ(r.队长2, connection(b));
  }
  EXPECT_EQ(battle_of(4), 0);
  EXPECT_EQ(entry(70, teams[4]), (Entry{3, 0, 1}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entry(70, teams[i]).waiting, 0);
}

// The order of the start packets a client got: the own side comes as FD FB, the other as
// FD F9, then the round marker and the control.
std::vector<std::string> start_order(const Packets& seen) {
  std::vector<std::string> order;
  for (const std::string& p : seen) {
    for (const char* head : {"FD FB", "FD F9", "B0 55", "1D EB"}) {
      if (p.starts_with(head)) order.push_back(head);
    }
  }
  return order;
}

TEST_F(TournamentTest, EachTeamSeesItsOwnSideAsItsOwn) {
  auto& a = fielded(0, 75);
  auto& b = fielded(1, 75);
  team({0});
  team({1});
  drain();
  start_duels();
  // Side A's team gets its own side first, side B's team the other side first.
  EXPECT_EQ(start_order(received(a)), (std::vector<std::string>{"FD FB", "FD F9", "B0 55", "1D EB"}));
  EXPECT_EQ(start_order(received(b)), (std::vector<std::string>{"FD F9", "FD FB", "B0 55", "1D EB"}));
  EXPECT_EQ(state(0).在战斗, 1);
  EXPECT_EQ(state(1).在战斗, 1);
}

// Three teams: the first two fight, the third waits; then the waiting team is dissolved
// and a pair is tried with it on either side.
class GoneOpponent : public TournamentTest, public testing::WithParamInterface<bool> {};

TEST_P(GoneOpponent, LeavesTheTablesAndTheOtherWaitsAgain) {
  for (int i = 0; i < 3; ++i) fielded(i, 75);
  const std::int32_t first = team({0});
  team({1});
  const std::int32_t gone = team({2});
  start_duels();
  logic([&] { 队伍_离开队伍(connection(2)); });
  const bool gone_first = GetParam();
  logic([&] {
    if (gone_first) {
      试道().尝试进入战斗(gone, first);
    } else {
      试道().尝试进入战斗(first, gone);
    }
  });
  EXPECT_EQ(entry(70, gone), Entry{});
  EXPECT_EQ(entry(70, first).waiting, 1);
}

INSTANTIATE_TEST_SUITE_P(Tournament, GoneOpponent, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "First" : "Second"; });

TEST_F(TournamentTest, ANewTeamOnAReusedNumberKeepsItsMembersAndItsFlag) {
  for (int i = 0; i < 4; ++i) fielded(i, 75);
  const std::int32_t first = team({0});
  team({1});
  const std::int32_t gone = team({2});
  start_duels();
  logic([&] { 队伍_离开队伍(connection(2)); });
  // Both were sent off the field (team-less, and by the leaving): a team made there again
  // carries the arena flag.
  place(2, k试道场地图);
  place(3, k试道场地图);
  // Every other free number is taken, so the next team gets the freed one.
  logic([&] {
    const std::int32_t others = 队伍表().取_数量() - 1;
    for (std::int32_t n = 0; n < others; ++n) {
      std::int32_t index = 0;
      ASSERT_TRUE(队伍表().创建队伍(900000 + n, 0, index));
    }
  });
  const std::int32_t reused = team({3, 2});
  ASSERT_EQ(reused, gone);
  ASSERT_EQ(flag(reused), 1);  // made on the field
  const 坐标记录 before = where(3);
  logic([&] { 试道().尝试进入战斗(first, reused); });
  EXPECT_EQ(entry(70, reused), Entry{});
  EXPECT_EQ(entry(70, first).waiting, 1);
  EXPECT_EQ(team_of(3), reused);
  EXPECT_EQ(team_of(2), reused);
  EXPECT_EQ(flag(reused), 1);
  EXPECT_EQ(where(3), before);
}

// Neither team of a pair whose leaders now stand in two brackets waits again: both keep
// 待战表 0 in the bracket they registered in, and the other bracket gets no entry.
TEST_F(TournamentTest, APairWhoseLeadersNowDifferStaysOutOfThePairing) {
  for (int i = 0; i < 3; ++i) fielded(i, 75);
  team({0});
  const std::int32_t second = team({1});
  const std::int32_t waiting = team({2});
  start_duels();
  logic([&] {
    角色文档 d = 取角色(id(1));
    d.set_int("等级", 85);
    置角色(d);
    试道().取赛区表(70)->待战表.置(second, 0);
    试道().取赛区表(70)->待战表.置(waiting, 0);
    试道().尝试进入战斗(waiting, second);
  });
  EXPECT_EQ(entry(70, waiting), (Entry{3, 0, 0}));
  EXPECT_EQ(entry(70, second), (Entry{3, 0, 0}));
  EXPECT_EQ(battle_of(2), 0);
  EXPECT_TRUE(keys(80).empty());
}

// Over the sockets: the leader of a waiting team hands the lead to its member of level 85;
// the fight beside it ends (its first side's player logs out), and the ten-second pass
// pairs the waiting team with the winner. Their leaders stand in two brackets now: no
// fight, neither waits again, and the team is not crowned in bracket 80, which it never
// joined.
TEST_F(TournamentTest, ALeaderHandedAcrossATenIsCrownedInNoOtherBracket) {
  auto& gone = fielded(0, 75, kFit);
  auto& winner = fielded(1, 75, kFit);
  auto& leader = fielded(2, 75, kFit);
  fielded(3, 85, kFit);
  formed({0});
  const std::int32_t second = formed({1});
  const std::int32_t waiting = formed({2, 3});
  start_duels();
  const std::int32_t index = battle_of(1);
  ASSERT_NE(index, 0);
  ASSERT_EQ(entry(70, waiting), (Entry{3, 0, 1}));

  ASSERT_TRUE(leader.send_packet_hex("00 1E " + battle_test::gbk_text(std::to_string(id(3)))));
  ASSERT_TRUE(test_support::eventually([&] { return leader_of(waiting) == connection(3); }));
  gone.close();
  ASSERT_TRUE(test_support::eventually([&] { return connection(0) == 0; }));
  idle(winner, id(1), id(0));
  ASSERT_TRUE(round_played(index));
  report(winner);
  ASSERT_TRUE(test_support::eventually([&] { return entry(70, second).waiting == 1; }));

  timers_pool_.advance(10s);
  EXPECT_EQ(entry(70, second), (Entry{1, 0, 0}));
  EXPECT_EQ(entry(70, waiting), (Entry{3, 0, 0}));
  EXPECT_TRUE(keys(80).empty());
  EXPECT_EQ(battle_of(2), 0);
  EXPECT_EQ(team_of(2), waiting);
  for (int i : {2, 3}) {
    std::string title;
    logic([&] { title = 取角色(id(i)).text("//所有称谓.试道王者"); });
    EXPECT_EQ(title, "") << i;
  }
}

TEST_F(TournamentTest, AClearOutDissolvesTheTeamAndMovesEveryMemberOnce) {
  for (int i = 0; i < 3; ++i) fielded(i, 75);
  place(2, battle_test::kSparringMap);  // a member standing away elsewhere
  team({0, 1, 2});
  logic([&] { 队伍表().暂离队伍(connection(2)); });
  fielded(3, 75);
  team({3});
  start_duels();
  const std::int32_t index = team_of(0);
  ASSERT_NE(index, 0);
  logic([&] { 试道().清出试道场(index, 70); });
  EXPECT_EQ(flag(index), 0);
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(team_of(i), 0) << i;
    EXPECT_EQ(where(i), kExit) << i;
  }
  EXPECT_EQ(entry(70, index), Entry{});
}

// A registered team that took on, since, a player the sign-up did not let in no longer
// stands as it signed up: paired, it is taken out as a team that has left, the other team
// waits again, and the stranger fights no duel (and so is crowned with no team).
struct Stranger {
  const char* name;
  const char* members;  // of the stranger's document
  bool on_field;
  std::int32_t signed_up;  // its bracket, 0 for none
};

class Strangers : public TournamentTest, public testing::WithParamInterface<Stranger> {};

TEST_P(Strangers, ATeamThatTookOneOnFightsNoDuel) {
  for (int i = 0; i < 3; ++i) fielded(i, 75);
  enter(3, GetParam().members);
  if (GetParam().on_field) place(3, k试道场地图);
  team({0});
  const std::int32_t second = team({1});
  const std::int32_t joined = team({2});
  start_duels();
  ASSERT_EQ(entry(70, joined), (Entry{3, 0, 1}));
  logic([&] {
    if (GetParam().signed_up != 0) 记下试道报名(id(3), GetParam().signed_up);
    ASSERT_TRUE(队伍表().增加队员(joined, connection(3), id(3)));
    试道().取赛区表(70)->待战表.置(second, 0);
    试道().取赛区表(70)->待战表.置(joined, 0);
    试道().尝试进入战斗(joined, second);
  });
  EXPECT_EQ(battle_of(3), 0);
  EXPECT_EQ(battle_of(2), 0);
  EXPECT_EQ(entry(70, joined), Entry{});
  EXPECT_EQ(entry(70, second).waiting, 1);
  EXPECT_EQ(team_of(3), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tournament, Strangers,
    testing::Values(Stranger{"NeverSignedUpElsewhere", R"("等级":135)", false, 0},
                    Stranger{"SignedUpInAnotherBracket", R"("等级":85)", true, 80},
                    Stranger{"SignedUpButOffTheField", R"("等级":75)", false, 70}),
    [](const testing::TestParamInfo<Stranger>& info) { return std::string(info.param.name); });

// A duel is fought by the members following each team: one standing away (on the field)
// gets neither the battle nor a fight state, and with the leader away the side is led, and
// reported, by its first member present, so that the duel is settled for both teams.
class AwayFromADuel : public TournamentTest, public testing::WithParamInterface<bool> {};

TEST_P(AwayFromADuel, OnlyThePresentFightAndTheDuelIsSettled) {
  const bool leader_away = GetParam();
  const int away = leader_away ? 0 : 1;
  const int present = leader_away ? 1 : 0;
  std::vector<test_support::ProtocolClient*> c;
  for (int i = 0; i < 3; ++i) c.push_back(&fielded(i, 75, kFit));
  const std::int32_t with_away = formed({0, 1});
  const std::int32_t other = formed({2});
  logic([&] { 队伍表().暂离队伍(connection(away)); });
  drain();
  start_duels();
  const std::int32_t index = battle_of(present);
  ASSERT_NE(index, 0);
  EXPECT_EQ(battle_of(2), index);
  EXPECT_EQ(record(index).队长1, connection(present));
  EXPECT_EQ(battle_of(away), 0);
  EXPECT_EQ(state(away).在战斗, 0);
  EXPECT_TRUE(start_order(received(*c[static_cast<std::size_t>(away)])).empty());

  flee(*c[2]);
  idle(*c[static_cast<std::size_t>(present)], id(present), id(2));
  ASSERT_TRUE(round_played(index));
  for (int i : {present, 2}) report(*c[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(test_support::eventually(
      [&] { return entry(70, with_away).waiting == 1 && entry(70, other).waiting == 1; }));
  EXPECT_EQ(entry(70, with_away).score, 1) << "its first win";
}

// With the leader away, a figure of the server's own listed next (it has no session) does
// not lead the side: its first player present does, so the duel is keyed under its battle
// and settled for both teams.
TEST_F(TournamentTest, AFigureListedFirstLeadsNoDuel) {
  constexpr std::int32_t kFigure = 1000001;
  std::vector<test_support::ProtocolClient*> c;
  for (int i = 0; i < 3; ++i) c.push_back(&fielded(i, 75, kFit));
  const std::int32_t with_figure = formed({0});
  logic([&] {
    ASSERT_TRUE(队伍表().增加队员(with_figure, 0, kFigure));
    ASSERT_TRUE(队伍表().增加队员(with_figure, connection(1), id(1)));
    记下试道报名(id(1), 70);
    状态记录 s = 客户表().取状态(connection(1));
    s.在队伍 = 1;
    s.是队员 = 1;
    客户表().置状态(connection(1), s);
    队伍表().暂离队伍(connection(0));
  });
  const std::int32_t other = formed({2});
  drain();
  start_duels();
  const std::int32_t index = battle_of(1);
  ASSERT_NE(index, 0);
  EXPECT_EQ(record(index).队长1, connection(1));

  flee(*c[2]);
  idle(*c[1], id(1), id(2));
  ASSERT_TRUE(round_played(index));
  for (int i : {1, 2}) report(*c[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(test_support::eventually(
      [&] { return entry(70, with_figure).waiting == 1 && entry(70, other).waiting == 1; }));
  EXPECT_EQ(entry(70, with_figure).score, 1) << "its first win";
}

INSTANTIATE_TEST_SUITE_P(Tournament, AwayFromADuel, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "LeaderAway" : "MemberAway";
                         });

}  // namespace arena_test
