// The end of a tournament fight, a bracket's end and its places, over real sockets: the
// scores and duel values each side takes, the places of teams knocked out with two or
// three teams left, the champion's title, shout, row and panel, and the forced end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "arena/places.h"
#include "arena/stage_packet.h"
#include "arena/tournament.h"
#include "battle/battle_manager.h"
#include "core/text.h"
#include "net/packet_writer.h"
#include "social/teams/team_leaving.h"
#include "support/sample_data.h"
#include "support/stalled_database.h"
#include "tournament_fixture.h"

namespace arena_test {

using namespace std::chrono_literals;

constexpr const char* kWin = "恭喜你的队伍,本次取得胜利,获得1点试道积分!";
constexpr const char* kLoss = "真遗憾,你的队伍战败了,失去1点对决值,当对决值为0时将被清出试道场!";

// The stage packet of stage 0 with the stage values at 0, for these scores.
std::string stage(int demon, int duel, int total) {
  发送缓冲 b;
  取试道阶段包(b, demon, duel, total);
  return battle_test::payloads(b).at(0);
}

bool has(const Packets& seen, const std::string& payload) {
  return std::find(seen.begin(), seen.end(), payload) != seen.end();
}

// Whether a world notice (3F FF) carrying the text was among the packets.
bool shouted(const Packets& seen, const std::string& text) {
  const std::string gbk = core::utf8_to_gbk(text);
  const std::string hex = net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
  return std::any_of(seen.begin(), seen.end(),
                     [&](const std::string& p) { return p.starts_with("3F FF") && p.find(hex) != std::string::npos; });
}

class Settlement : public TournamentTest {
 protected:
  void SetUp() override {
    TournamentTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("世道奖励"));
    ASSERT_TRUE(sql_->exec("DELETE FROM `试道`"));
  }
  void TearDown() override {
    if (sql_) sql_->exec("DELETE FROM `试道`");
    test_support::unload_table("世道奖励");
    TournamentTest::TearDown();
  }
  // The side character i fights on is settled, with the players of that side as those
  // who fought for it.
  void settle(int i, int won) {
    logic([&] {
      const net::ConnectionId c = connection(i);
      const std::int32_t index = 战斗表().取索引(c);
      const std::int32_t side = 战斗表().取阵营(c);
      战斗记录 r;
      ASSERT_TRUE(战斗表().取成员(index, r));
      std::vector<std::int32_t> fought;
      for (const 阵容成员记录& m : r.阵营(side)) {
        if (m.类别 == k类别玩家) fought.push_back(m.成员ID);
      }
      试道().试道结算(index, side, won, fought);
    });
  }
  void set_score(std::int32_t bracket, std::int32_t index, int score) {
    logic([&] { 试道().取赛区表(bracket)->对决值表.置(index, score); });
  }
  角色文档 doc(int i) {
    角色文档 d;
    logic([&] { d = 取角色(id(i)); });
    return d;
  }
  bool holds_title(int i, const std::string& title) {
    return doc(i).text("//所有称谓." + title) == title;
  }
  std::vector<std::vector<std::string>> champion_row(const std::string& bracket) {
    return sql_->query("SELECT `王者队ID`, `日期` FROM `试道` WHERE `id` = '" + bracket + "'");
  }
};

struct WinCase {
  const char* name;
  int demon;  // the leader's 元魔值 before
  int duel;   // and its 对决值
  int after;  // 对决值 and score after the win
};

class Wins : public Settlement, public testing::WithParamInterface<WinCase> {};

TEST_P(Wins, RaiseTheScoreToTheLeadersNewDuelValue) {
  const WinCase& c = GetParam();
  fielded(0, 75, ",\"元魔值\":" + std::to_string(c.demon) + ",\"对决值\":" + std::to_string(c.duel));
  auto& member = fielded(1, 75, R"(,"元魔值":2)");
  fielded(2, 75);
  const std::int32_t winner = team({0, 1});
  team({2});
  start_duels();
  drain();
  settle(0, 1);
  EXPECT_EQ(doc(0).integer("对决值"), c.after);
  EXPECT_EQ(doc(0).integer("元魔值"), 0);
  EXPECT_EQ(entry(70, winner), (Entry{c.after, 0, 1}));
  EXPECT_EQ(doc(1).integer("对决值"), c.after);
  EXPECT_EQ(doc(1).integer("元魔值"), 0);
  const Packets seen = received(member);
  EXPECT_TRUE(has(seen, tip(kWin)));
  EXPECT_TRUE(has(seen, stage(0, c.after, 0)));
}

INSTANTIATE_TEST_SUITE_P(Tournament, Wins,
                         testing::Values(WinCase{"DemonValueBecomesTheDuelValue", 4, 0, 5},
                                         WinCase{"CappedAtFive", 0, 5, 5},
                                         WinCase{"FirstWinFromNothing", 0, 0, 1}),
                         [](const testing::TestParamInfo<WinCase>& info) { return std::string(info.param.name); });

TEST_F(Settlement, ALossLowersScoreAndDuelValueApart) {
  auto& leader = fielded(0, 75);
  fielded(1, 75);
  const std::int32_t loser = team({0});
  team({1});
  start_duels();
  drain();
  settle(0, 0);
  EXPECT_EQ(entry(70, loser), (Entry{2, 0, 1}));
  EXPECT_EQ(doc(0).integer("对决值"), -1);
  const Packets seen = received(leader);
  EXPECT_TRUE(has(seen, tip(kLoss)));
  EXPECT_TRUE(has(seen, stage(0, -1, 0)));
  EXPECT_EQ(team_of(0), loser);
}

TEST_F(Settlement, KnockedOutWithThreeTeamsLeftTakesTheThirdPlace) {
  // Both members fight: a member following the team from elsewhere would keep it out of
  // the duels.
  for (int i : {0, 1, 2, 3}) fielded(i, 75);
  const std::int32_t loser = team({0, 1});
  team({2});
  const std::int32_t third = team({3});
  start_duels();
  set_score(70, loser, 1);
  settle(0, 0);
  for (int i : {0, 1}) {
    EXPECT_TRUE(holds_title(i, "试道勇者")) << i;
    EXPECT_EQ(doc(i).integer("积分"), 10) << i;
    EXPECT_EQ(team_of(i), 0) << i;
    EXPECT_EQ(where(i), kExit) << i;
  }
  EXPECT_EQ(flag(loser), 0);
  EXPECT_EQ(entry(70, loser), Entry{});
  EXPECT_EQ(entry(70, third).waiting, 1);
  EXPECT_FALSE(holds_title(2, "试道王者"));
}

TEST_F(Settlement, KnockedOutWithTwoTeamsLeftCrownsTheOtherAtOnce) {
  fielded(0, 115);
  auto& winner = fielded(1, 113);
  fielded(2, 118);
  const std::int32_t loser = team({0});
  team({1, 2});
  start_duels();
  set_score(110, loser, 1);
  drain();
  settle(0, 0);
  EXPECT_TRUE(holds_title(0, "试道强者"));
  for (int i : {1, 2}) {
    EXPECT_TRUE(holds_title(i, "试道王者")) << i;
    EXPECT_EQ(where(i), kExit) << i;
  }
  EXPECT_TRUE(keys(110).empty());
  const auto row = champion_row("110");
  ASSERT_EQ(row.size(), 1u);
  const std::string expected = std::to_string(id(1)) + ",检" + std::to_string(id(1)) + ",113,0,0|" +
                               std::to_string(id(2)) + ",检" + std::to_string(id(2)) + ",118,0,0";
  EXPECT_EQ(row[0][0], expected);
  const Packets seen = received(winner);
  EXPECT_TRUE(shouted(seen, "恭喜!#Y检" + std::to_string(id(0)) + "#n在本次试道大会中艺压群雄!获得本次试道大会#R110级#n的试道强者!"));
  EXPECT_TRUE(shouted(seen, "恭喜!#Y检" + std::to_string(id(1)) + "#n,#Y检" + std::to_string(id(2)) +
                                "#n在本次试道大会中艺压群雄!获得本次试道大会#R110级#n的试道王者!"));
  发送缓冲 panel;
  取试道界面(panel, expected);
  EXPECT_TRUE(has(seen, battle_test::payloads(panel).at(0)));
}

TEST_F(Settlement, OnlyTheLowestBracketDownToOneTeamEnds) {
  for (int i : {0, 1}) fielded(i, 75);
  for (int i : {2, 3}) fielded(i, 85);
  const std::int32_t low = team({0});
  const std::int32_t low_other = team({1});
  const std::int32_t high = team({2});
  const std::int32_t high_other = team({3});
  start_duels();
  logic([&] {
    试道().取赛区表(70)->待战表.删(low_other);
    试道().取赛区表(80)->待战表.删(high_other);
  });
  settle(0, 1);
  EXPECT_TRUE(holds_title(0, "试道王者"));
  EXPECT_TRUE(keys(70).empty());
  EXPECT_FALSE(holds_title(2, "试道王者"));
  EXPECT_EQ(keys(80), std::vector<std::int32_t>{high});
  EXPECT_EQ(flag(low), 0);
}

TEST_F(Settlement, ASideWhoseFirstMemberLeftIsSettledForItsTeam) {
  for (int i : {0, 1, 2}) fielded(i, 75);
  const std::int32_t side = team({0, 1});
  team({2});
  start_duels();
  logic([&] {
    队伍_变更队长(connection(0), id(1));
    队伍_离开队伍(connection(0));
  });
  settle(0, 1);
  EXPECT_EQ(entry(70, side), (Entry{1, 0, 1}));
  EXPECT_EQ(doc(1).integer("对决值"), 1);
}

TEST_F(Settlement, ASideWhoseTeamIsGoneLeavesTheTablesAndTheOtherIsCrowned) {
  for (int i : {0, 1}) fielded(i, 75);
  const std::int32_t gone = team({0});
  team({1});
  start_duels();
  logic([&] { 队伍_离开队伍(connection(0)); });
  settle(0, 0);
  EXPECT_EQ(entry(70, gone), Entry{});
  EXPECT_TRUE(holds_title(1, "试道王者"));
  EXPECT_EQ(doc(0).integer("对决值"), 0);
}

// ---- sides that change in their fight, over the sockets

// The leader of the side that wins hands the lead, in the fight, to its member of level
// 85. The settlement writes the team under bracket 80, where it is the only key: it is
// not crowned in a bracket it never joined.
TEST_F(Settlement, AWinnerWhoseLeaderNowStandsInAnotherBracketIsNotCrownedThere) {
  auto& leader = fielded(0, 75, kFit);
  auto& member = fielded(1, 85, kFit);
  auto& loser = fielded(2, 75, kFit);
  fielded(3, 75, kFit);
  const std::int32_t crossing = formed({0, 1});
  formed({2});
  formed({3});
  start_duels();
  const std::int32_t index = battle_of(0);
  ASSERT_NE(index, 0);
  ASSERT_EQ(battle_of(2), index);
  ASSERT_TRUE(leader.send_packet_hex("00 1E " + battle_test::gbk_text(std::to_string(id(1)))));
  ASSERT_TRUE(test_support::eventually([&] { return leader_of(crossing) == connection(1); }));
  flee(loser);
  idle(leader, id(0), id(2));
  idle(member, id(1), id(2));
  ASSERT_TRUE(round_played(index));
  for (auto* c : {&loser, &leader, &member}) report(*c);
  ASSERT_TRUE(test_support::eventually([&] { return battle_of(0) == 0 && battle_of(1) == 0 && battle_of(2) == 0; }));
  for (int i : {0, 1}) EXPECT_FALSE(holds_title(i, "试道王者")) << i;
  EXPECT_EQ(team_of(1), crossing);
  EXPECT_TRUE(keys(80).empty());
  EXPECT_EQ(entry(70, crossing), (Entry{3, 0, 0}));
}

// The player who led a side into its fight logs out; the member left fights on and wins.
// The side is its team: it is settled at the member's report.
TEST_F(Settlement, ASideWhoseLeaderLogsOutIsSettledAtItsMembersReport) {
  auto& gone = fielded(0, 75, kFit);
  auto& member = fielded(1, 75, kFit);
  auto& other = fielded(2, 75, kFit);
  const std::int32_t side = formed({0, 1});
  const std::int32_t fled = formed({2});
  start_duels();
  const std::int32_t index = battle_of(1);
  ASSERT_NE(index, 0);
  gone.close();
  ASSERT_TRUE(test_support::eventually([&] { return leader_of(side) == connection(1); }));
  idle(member, id(1), id(2));
  flee(other);
  ASSERT_TRUE(round_played(index));
  received(member);
  report(other);
  report(member);
  // Each side is settled at its own report, and two connections' reports come in either
  // order: both are waited for.
  ASSERT_TRUE(test_support::eventually([&] { return entry(70, side).waiting == 1 && entry(70, fled).waiting == 1; }));
  EXPECT_EQ(entry(70, side), (Entry{1, 0, 1}));
  EXPECT_EQ(entry(70, fled), (Entry{2, 0, 1}));
  EXPECT_EQ(doc(1).integer("对决值"), 1);
  const Packets seen = received(member);
  EXPECT_TRUE(has(seen, tip(kWin)));
  EXPECT_TRUE(has(seen, stage(0, 1, 0)));
}

// A side whose only player logs out in its fight has left it: nobody of it reports, so it
// is settled at the other side's report. Its team went with the player: it leaves the
// tables, and the bracket down to one team crowns the other.
TEST_F(Settlement, ASideThatLeftItsFightIsSettledAtTheOtherSidesReport) {
  auto& gone = fielded(0, 75, kFit);
  auto& stays = fielded(1, 75, kFit);
  const std::int32_t left = formed({0});
  formed({1});
  start_duels();
  const std::int32_t index = battle_of(1);
  ASSERT_NE(index, 0);
  gone.close();
  ASSERT_TRUE(test_support::eventually([&] { return connection(0) == 0; }));
  idle(stays, id(1), id(0));
  ASSERT_TRUE(round_played(index));
  report(stays);
  EXPECT_TRUE(test_support::eventually([&] { return holds_title(1, "试道王者"); }));
  EXPECT_EQ(entry(70, left), Entry{});
  EXPECT_TRUE(keys(70).empty());
}

// Every player of a side flees in one round: each steps away from the team as it flees,
// and each lost. All of them take the loss text, the stage packet and the leader's
// 对决值, not only the one left leading.
TEST_F(Settlement, ATeamThatFleesWholeLosesEveryMember) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i : {0, 1, 2}) c.push_back(&fielded(i, 75, kFit));
  const std::int32_t fled = formed({0, 1});
  formed({2});
  start_duels();
  const std::int32_t index = battle_of(0);
  ASSERT_NE(index, 0);
  drain();
  flee(*c[0]);
  flee(*c[1]);
  idle(*c[2], id(2), id(0));
  ASSERT_TRUE(round_played(index));
  for (auto* client : c) report(*client);
  ASSERT_TRUE(test_support::eventually([&] { return entry(70, fled).waiting == 1; }));
  EXPECT_EQ(entry(70, fled), (Entry{2, 0, 1}));
  for (int i : {0, 1}) {
    EXPECT_EQ(doc(i).integer("对决值"), -1) << i;
    const Packets seen = received(*c[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(has(seen, tip(kLoss))) << i;
    EXPECT_TRUE(has(seen, stage(0, -1, 0))) << i;
  }
}

// A team wins its fight; then its leader invites a player signed up in the bracket and
// standing on the field, who accepts, and the other team breaks up. The passes crown the
// team left in the bracket: the one who fought for it takes the title, the rewards and the
// row, the one who joined after takes nothing.
TEST_F(Settlement, AMemberWhoJoinedAfterTheFightsIsNotCrowned) {
  auto& leader = fielded(0, 75, kFit);
  auto& loser = fielded(1, 75, kFit);
  auto& late = enter(2, R"("等级":75)");
  const std::int32_t crowned = formed({0});
  const std::int32_t other = formed({1});
  start_duels();
  const std::int32_t index = battle_of(0);
  ASSERT_NE(index, 0);
  flee(loser);
  idle(leader, id(0), id(1));
  ASSERT_TRUE(round_played(index));
  for (auto* c : {&loser, &leader}) report(*c);
  ASSERT_TRUE(test_support::eventually([&] { return entry(70, crowned).waiting == 1 && entry(70, other).waiting == 1; }));
  place(2, k试道场地图);
  logic([&] { 记下试道报名(id(2), 70); });

  const auto text16 = [](const std::string& utf8) {
    封包写入类 w;
    w.写文本_短长度(utf8, true, true);
    return net_test::hex(w.取字节集());
  };
  ASSERT_TRUE(leader.send_packet_hex("10 3C " + text16("检" + std::to_string(id(2))) + " " + be32(id(2)) + " " +
                                     text16("invite_join")));
  received(late);  // the invitation
  ASSERT_TRUE(late.send_packet_hex("10 24 " + text16("检" + std::to_string(id(0))) + " " + text16("invite_join")));
  ASSERT_TRUE(test_support::eventually([&] { return team_of(2) == crowned; }));
  ASSERT_TRUE(loser.send_packet_hex("00 1A"));
  ASSERT_TRUE(test_support::eventually([&] { return team_of(1) == 0; }));

  timers_pool_.advance(10s);  // the broken team leaves the tables
  timers_pool_.advance(10s);  // the bracket holds one team
  EXPECT_TRUE(holds_title(0, "试道王者"));
  EXPECT_EQ(doc(0).integer("积分"), 30);
  EXPECT_FALSE(holds_title(2, "试道王者"));
  EXPECT_EQ(doc(2).integer("积分"), 0);
  ASSERT_TRUE(test_support::eventually([&] { return !champion_row("70").empty(); }));
  EXPECT_EQ(champion_row("70")[0][0], std::to_string(id(0)) + ",检" + std::to_string(id(0)) + ",75,0,0");
}

// A member away from its team when the sign-up moved the others onto the field stayed in
// town, signed up for nothing; when the duels register the team it plays no part in them.
// The team is crowned alone in its bracket: its players take the title, the rewards and
// the row, the away member nothing.
TEST_F(Settlement, AMemberAwayAtRegistrationIsNotCrowned) {
  fielded(0, 75, kFit);
  fielded(1, 75, kFit);
  enter(2, R"("等级":75)");
  logic([&] {
    std::int32_t index = 0;
    ASSERT_TRUE(队伍表().创建队伍(connection(0), id(0), index));
    for (int m : {1, 2}) ASSERT_TRUE(队伍表().增加队员(index, connection(m), id(m)));
    队伍表().暂离队伍(connection(2));
    for (int m : {0, 1}) 记下试道报名(id(m), 70);
  });
  start_duels();
  timers_pool_.advance(10s);
  ASSERT_TRUE(test_support::eventually([&] { return !champion_row("70").empty(); }));
  for (int i : {0, 1}) {
    EXPECT_TRUE(holds_title(i, "试道王者")) << i;
    EXPECT_EQ(doc(i).integer("积分"), 30) << i;
  }
  EXPECT_FALSE(holds_title(2, "试道王者"));
  EXPECT_EQ(doc(2).integer("积分"), 0);
  EXPECT_EQ(champion_row("70")[0][0], std::to_string(id(0)) + ",检" + std::to_string(id(0)) + ",75,0,0|" +
                                          std::to_string(id(1)) + ",检" + std::to_string(id(1)) + ",75,0,0");
}

TEST_F(Settlement, TheForcedEndCrownsTheFirstOfTheHighestScore) {
  for (int i : {0, 1, 2}) fielded(i, 75);
  const std::int32_t a = team({0});
  const std::int32_t b = team({1});
  const std::int32_t c = team({2});
  start_duels();
  set_score(70, a, 2);
  set_score(70, b, 4);
  set_score(70, c, 4);
  logic([] { 试道().强制结束试道(70); });
  EXPECT_TRUE(holds_title(1, "试道王者"));
  EXPECT_FALSE(holds_title(0, "试道王者"));
  EXPECT_FALSE(holds_title(2, "试道王者"));
  for (std::int32_t t : {a, b, c}) EXPECT_EQ(flag(t), 0) << t;
  EXPECT_TRUE(keys(70).empty());
}

// A team of three fights its first duel and loses it (2); the third team, paired with
// neither while both wait before it, never fights and keeps its starting 3. The clock's
// end crowns the first of the highest among the teams that fought, not the one that never
// met an opponent.
TEST_F(Settlement, TheForcedEndCrownsNoTeamThatNeverFought) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i : {0, 1, 2}) c.push_back(&fielded(i, 75, kFit));
  const std::int32_t lost = formed({0});
  const std::int32_t won = formed({1});
  const std::int32_t idle_team = formed({2});
  start_duels();
  const std::int32_t index = battle_of(0);
  ASSERT_NE(index, 0);
  ASSERT_EQ(battle_of(2), 0);
  flee(*c[0]);
  idle(*c[1], id(1), id(0));
  ASSERT_TRUE(round_played(index));
  for (int i : {0, 1}) report(*c[static_cast<std::size_t>(i)]);
  ASSERT_TRUE(test_support::eventually([&] { return entry(70, lost).waiting == 1 && entry(70, won).waiting == 1; }));
  ASSERT_EQ(entry(70, lost).score, 2);
  ASSERT_EQ(entry(70, won).score, 1);
  ASSERT_EQ(entry(70, idle_team), (Entry{3, 0, 1}));

  logic([] { 试道().强制结束试道(70); });
  EXPECT_FALSE(holds_title(2, "试道王者"));
  EXPECT_TRUE(holds_title(0, "试道王者"));
  EXPECT_FALSE(holds_title(1, "试道王者"));
  EXPECT_TRUE(keys(70).empty());
}

// Both players of a team step away (10 20, the leader first) before the duels begin.
// Paired, it has nobody to fight: it is taken out as a team that has left, and its
// partner, alone in the bracket now, is crowned at the next pass instead of waiting for a
// duel that never comes.
TEST_F(Settlement, ATeamWhosePlayersAllStepAwayIsOutAndItsPartnerCrowned) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i : {0, 1, 2}) c.push_back(&fielded(i, 135, kFit));
  const std::int32_t partner = formed({0});
  const std::int32_t away = formed({1, 2});
  for (int i : {1, 2}) ASSERT_TRUE(c[static_cast<std::size_t>(i)]->send_packet_hex("10 20"));
  ASSERT_TRUE(test_support::eventually([&] {
    队伍记录 t;
    logic([&] { 队伍表().取队伍_索引(away, t); });
    return std::ranges::all_of(t.队员, [](const 队员记录& m) { return m.暂离 != 0; });
  }));
  start_duels();
  EXPECT_EQ(battle_of(0), 0);
  EXPECT_EQ(entry(130, away), Entry{});
  EXPECT_EQ(flag(away), 0);
  for (int i : {1, 2}) {
    EXPECT_EQ(team_of(i), 0) << i;
    EXPECT_EQ(where(i), kExit) << i;
  }
  EXPECT_EQ(entry(130, partner), (Entry{3, 0, 1}));

  timers_pool_.advance(10s);
  EXPECT_TRUE(holds_title(0, "试道王者"));
  EXPECT_EQ(where(0), kExit);
  EXPECT_TRUE(keys(130).empty());
}

TEST_F(Settlement, TheForcedEndOfAnEmptyBracketShoutsNothing) {
  auto& watcher = enter(0, R"("等级":75)");
  drain();
  logic([] { 试道().强制结束试道(90); });
  EXPECT_TRUE(sent_nothing(watcher));
}

// A later champion replaces the row; a team with nobody left who fought for it (-1) is
// no champion, and the row stays.
TEST_F(Settlement, ALaterChampionReplacesTheRow) {
  for (int i : {0, 1}) fielded(i, 75);
  for (std::int32_t champion : {0, 1, -1}) {
    logic([&] {
      队伍记录 t;
      if (champion >= 0) t.队员 = {队员记录{connection(champion), id(champion), 1, 0, 0}};
      获得王者(t, 70);
    });
  }
  const auto row = champion_row("70");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], std::to_string(id(1)) + ",检" + std::to_string(id(1)) + ",75,0,0");
}

TEST_F(Settlement, AStalledDatabaseHoldsBackOnlyThePanel) {
  auto& champion = fielded(0, 75);
  drain();
  test_support::StalledGameDatabase stalled(settings_);
  ASSERT_TRUE(stalled.ok());
  logic([&] {
    队伍记录 t;
    t.队员 = {队员记录{connection(0), id(0), 1, 0, 0}};
    获得王者(t, 70);
  });
  EXPECT_TRUE(holds_title(0, "试道王者"));
  EXPECT_EQ(doc(0).integer("积分"), 30);
  const Packets seen = received(champion);
  EXPECT_TRUE(shouted(seen, "恭喜!#Y检" + std::to_string(id(0)) + "#n在本次试道大会中艺压群雄!获得本次试道大会#R70级#n的试道王者!"));
  EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), [](const std::string& p) { return p.starts_with("B0 60"); }));
  // Once the database answers, the panel follows.
  stalled.resume();
  bool panel = false;
  while (!panel) {
    const auto p = champion.read_packet();
    if (!p) break;
    for (const std::string& payload : battle_test::payloads(*p)) panel = panel || payload.starts_with("B0 60");
  }
  EXPECT_TRUE(panel);
}

// ---- the panel

TEST(TournamentPanel, EachEntryCarriesItsIdAsEightHexDigits) {
  发送缓冲 b;
  取试道界面(b, "255,A,113,3,6021|16,B,7,1,2");
  EXPECT_EQ(battle_test::payloads(b).at(0),
            "B0 60 02 08 30 30 30 30 30 30 46 46 01 41 00 71 03 17 85 08 30 30 30 30 30 30 31 30 01 42 00 07 01 00 02");
}

}  // namespace arena_test
