// Team dungeons on the sample world, over the real socket: the panel at 赤灵尊神 (16349 in
// 天墉城), the choice (F908 30000), the team's vote (30030 agree, 30031 refuse), the entry
// and leaving a dungeon (60 02). Teams are laid straight into the team table.
#include "quests/activities/team_dungeons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/time_helpers.h"
#include "quest_fixture.h"
#include "social/teams/team_table.h"

namespace team_dungeon_test {

using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::task_lines;
using quest_test::tip;
using quest_test::text8;
using test_support::ProtocolClient;

constexpr std::int32_t kNpc = 16349;
constexpr 坐标记录 kAtNpc{138, 24, 0, 5000};
constexpr 坐标记录 kBlackWindEntry{47, 21, 3, 31100};
const std::string kClose = "A0 05 00 28";
const std::string kPanel = "23 A9 00 61 0F 44 75 67 65 6F 6E 43 72 65 61 74 65 44 6C 67";
const std::string kList =
    "B0 02 00 01 0C BB C3 BE B3 A1 AA C0 BC C8 F4 CB C2 00 04 00 1E 06 D6 D5 C4 CF C9 BD 00 4B 06 C0 BC C8 F4 CB "
    "C2 00 5A 06 C1 D2 BB F0 BD A7 00 6E 08 C6 AE C3 EC CF C9 B8 AE";

std::string choice(const std::string& dungeon) { return "F9 08 75 30 " + text8(dungeon); }
const std::string kAgree = "F9 08 75 4E";
const std::string kRefuse = "F9 08 75 4F";

bool has(const std::vector<std::string>& got, const std::string& payload) {
  return std::ranges::find(got, payload) != got.end();
}

class TeamDungeons : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 3, 5, 15, 0, 0);
  }

  // Characters 0 … levels.size() − 1 beside the NPC with those levels, today's mark off.
  std::vector<ProtocolClient*> players(const std::vector<int>& levels, const std::string& extra = "") {
    std::vector<ProtocolClient*> out;
    for (std::size_t n = 0; n < levels.size(); ++n) {
      tasks(id(static_cast<int>(n)), "{}");
      out.push_back(&player(static_cast<int>(n), kAtNpc,
                            R"("等级":)" + std::to_string(levels[n]) + R"(,"副本":0)" + extra));
    }
    return out;
  }
  // A team led by the first, as the team handlers leave one; those in `away` are away.
  void team(const std::vector<int>& members, const std::vector<int>& away = {}) {
    logic([&] {
      std::int32_t number = 0;
      for (std::size_t i = 0; i < members.size(); ++i) {
        const net::ConnectionId c = 客户表().ID取客户(id(members[i]));
        if (i == 0) {
          ASSERT_TRUE(队伍表().创建队伍(c, id(members[i]), number));
        } else {
          ASSERT_TRUE(队伍表().增加队员(number, c, id(members[i])));
        }
        状态记录 state = 客户表().取状态(c);
        state.在队伍 = 1;
        (i == 0 ? state.是队长 : state.是队员) = 1;
        客户表().置状态(c, state);
      }
      for (int n : away) 队伍表().暂离队伍(客户表().ID取客户(id(n)));
    });
  }
  void drain(const std::vector<ProtocolClient*>& clients) {
    for (ProtocolClient* c : clients) received(*c);
  }
  // Player n's request; what its own client got back is left for the caller to read.
  void send(std::vector<ProtocolClient*>& clients, int n, const std::string& payload) {
    ASSERT_TRUE(clients[static_cast<std::size_t>(n)]->send_packet_hex(payload));
  }
  // Player n clicks the NPC and picks "【副本】进入副本".
  void click(std::vector<ProtocolClient*>& clients, int n) {
    ProtocolClient& c = *clients[static_cast<std::size_t>(n)];
    ASSERT_TRUE(c.send_packet_hex("10 36 " + net_test::be32(kNpc) + " 00"));
    received(c);
    ASSERT_TRUE(c.send_packet_hex("30 38 " + net_test::be32(kNpc) + " " + text8("【副本】进入副本")));
  }
  std::string window(const std::string& dungeon) {
    std::int32_t now = 0;
    logic([&] { now = 取时间戳(); });
    return "B0 37 01 00 " + text8(dungeon) + " " + net_test::be32(now + 14400) + " " + text8(dungeon + "副本投票") +
           " 00 00";
  }
  // B0 47 with one entry (name, state) per character given.
  std::string panel(const std::vector<std::pair<int, int>>& entries) {
    char count[4];
    std::snprintf(count, sizeof count, "%02X", static_cast<unsigned>(entries.size()));
    std::string out = std::string("B0 47 FF FF ") + count;
    for (const auto& [n, state] : entries) out += " " + text8("检" + std::to_string(id(n))) + " " + net_test::be16(state);
    return out;
  }
  std::vector<int> votes(const std::vector<int>& members) {
    std::vector<int> out;
    logic([&] {
      std::int32_t number = 0;
      队伍记录 record;
      队伍表().取队伍(客户表().ID取客户(id(members[0])), number, record, true);
      for (const 队员记录& m : record.队员) out.push_back(m.投票);
    });
    return out;
  }
  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  int value(const char* key, int n) { return cached(id(n), "角色").integer(key); }
};

// The panel's refusals and its frames, which go to the leader whoever clicked.
TEST_F(TeamDungeons, ThePanelGoesToTheLeaderOfThreePresentWithoutTodaysMark) {
  auto c = players({50, 50, 50, 50});
  click(c, 0);
  EXPECT_TRUE(has(received(*c[0]), tip("#n请组队后再来")));

  team({0, 1, 2}, {2});
  drain(c);
  click(c, 1);
  EXPECT_TRUE(has(received(*c[0]), tip("#n队伍人数不足3人,无法挑战!")));
  EXPECT_FALSE(has(received(*c[1]), tip("#n队伍人数不足3人,无法挑战!")));

  logic([&] { 队伍表().增加队员(队伍表().角色取队伍(id(0)), 客户表().ID取客户(id(3)), id(3)); });
  character(id(3), R"("等级":50,"副本":1)");
  drain(c);
  click(c, 1);
  const std::string done = tip("#Y" + name(3) + "#n今天已经完成副本任务了!");
  for (int n : {0, 1, 3}) EXPECT_TRUE(has(received(*c[static_cast<std::size_t>(n)]), done)) << n;
  EXPECT_FALSE(has(received(*c[2]), done));

  character(id(3), R"("等级":50,"副本":0)");
  drain(c);
  click(c, 1);
  const std::vector<std::string> leader = received(*c[0]);
  const auto first = std::ranges::find(leader, kPanel);
  ASSERT_NE(first, leader.end());
  ASSERT_NE(first + 1, leader.end());
  EXPECT_EQ(first[1], kList);
  EXPECT_FALSE(has(received(*c[1]), kPanel));
}

// 赤灵尊神's dialog stays offered, and any member's pick of the way in tells the whole team
// who is done for the day: a member sending it back to back streamed the tip to every
// member. The NPC's options pay the allowance of what reaches another player: five at once.
TEST_F(TeamDungeons, ARepeatedWayInReachesTheTeamFiveTimes) {
  auto c = players({50, 50, 50});
  team({0, 1, 2});
  character(id(2), R"("等级":50,"副本":1)");
  drain(c);
  ProtocolClient& member = *c[1];
  ASSERT_TRUE(member.send_packet_hex("10 36 " + net_test::be32(kNpc) + " 00"));
  received(member);
  const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集("30 38 " + net_test::be32(kNpc) + " " + text8("【副本】进入副本")), 20);
  ASSERT_TRUE(member.send_raw(burst));
  const std::vector<std::string> got = received(*c[0]);
  EXPECT_EQ(std::ranges::count(got, tip("#Y" + name(2) + "#n今天已经完成副本任务了!")), 5);
}

// The choice's checks, each refusing before any vote opens.
TEST_F(TeamDungeons, TheChoiceChecksLevelsMarksAndThePresentCount) {
  const struct {
    const char* what;
    std::vector<int> levels;
    int marked;  // the member with 副本 1, -1 none
    std::vector<int> away;
    std::string dungeon;
    std::vector<int> told;
    std::string text;
  } cases[] = {
      {"level above the band", {50, 76, 50}, -1, {}, "黑风洞", {0, 1, 2},
       "队伍中#Y" + name(1) + "#n等级小于#R30级#n或大于#R75级#n，无法挑战#Y黑风洞副本"},
      {"level below the band, away member too", {50, 50, 50, 29}, -1, {3}, "黑风洞", {0, 1, 2, 3},
       "队伍中#Y" + name(3) + "#n等级小于#R30级#n或大于#R75级#n，无法挑战#Y黑风洞副本"},
      {"done today", {75, 75, 75}, 2, {}, "兰若寺", {0, 1, 2},
       "队伍中#Y" + name(2) + "#n已经完成副本任务，无法挑战#Y兰若寺副本"},
      {"two present", {50, 50, 50}, -1, {2}, "黑风洞", {0}, "#n队伍人数不足3人,无法挑战!"},
      {"unknown dungeon", {50, 50, 50}, -1, {}, "终南山", {}, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = players(k.levels);
    if (k.marked >= 0) character(id(k.marked), R"("等级":75,"副本":1)");
    std::vector<int> all;
    for (std::size_t n = 0; n < k.levels.size(); ++n) all.push_back(static_cast<int>(n));
    team(all, k.away);
    drain(c);
    send(c, 0, choice(k.dungeon));
    for (std::size_t n = 0; n < c.size(); ++n) {
      const std::vector<std::string> got = received(*c[n]);
      EXPECT_FALSE(std::ranges::any_of(got, [](const std::string& p) { return p.starts_with("B0 37"); }));
      const bool hears = std::ranges::find(k.told, static_cast<int>(n)) != k.told.end();
      EXPECT_EQ(has(got, tip(k.text)), hears) << n;
      if (!hears) {
        EXPECT_TRUE(got.empty()) << n;
      }
    }
    EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
    logic([] {
      for (std::int32_t number = 1; number <= 2000; ++number) 队伍表().解散队伍(number);
    });
  }
}

// Only the leader picks: a member's choice opens no vote in the leader's name.
TEST_F(TeamDungeons, AMembersChoiceOpensNoVote) {
  auto c = players({50, 50, 50});
  team({0, 1, 2});
  drain(c);
  send(c, 1, choice("黑风洞"));
  for (ProtocolClient* p : c) EXPECT_TRUE(received(*p).empty());
  EXPECT_EQ(votes({0, 1, 2}), (std::vector<int>{0, 0, 0}));
}

// The team is checked again when the vote passes: a member who left the level band
// meanwhile keeps everyone out.
TEST_F(TeamDungeons, TheEntryChecksTheTeamAgain) {
  auto c = players({50, 50, 50});
  team({0, 1, 2});
  send(c, 0, choice("黑风洞"));
  drain(c);
  character(id(2), R"("等级":20)");
  send(c, 1, kAgree);
  send(c, 2, kAgree);
  for (ProtocolClient* p : c) {
    EXPECT_TRUE(has(received(*p), tip("队伍中#Y" + name(2) + "#n等级小于#R30级#n或大于#R75级#n，无法挑战#Y黑风洞副本")));
  }
  EXPECT_EQ(position(0), kAtNpc);
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
}

// The leader's choice shows every member the vote, and each answer shows every member
// the count again, as often as they are sent: a leader repeating its choice or a member
// its answer while another has not answered streamed them to the whole team. Each goes
// five times at once now, then twice a second.
TEST_F(TeamDungeons, ARepeatedChoiceOrAnswerReachesTheTeamAFewTimesASecond) {
  const struct {
    const char* what;
    int sender;
    std::string request;
    int hearer;
    std::string shown;  // the start of what the hearer is shown each time
  } cases[] = {
      {"the leader's choice", 0, choice("黑风洞"), 1, "B0 37"},
      {"a member's agreement", 1, kAgree, 0, "B0 47"},
  };
  auto c = players({50, 50, 50});
  team({0, 1, 2});
  int second = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    at(2024, 3, 5, 15, 1, second += 10);  // every allowance whole again
    if (k.sender != 0) send(c, 0, choice("黑风洞"));  // the vote open, none answered
    drain(c);
    const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集(k.request), 60);
    ASSERT_TRUE(c[static_cast<std::size_t>(k.sender)]->send_raw(burst));
    ASSERT_TRUE(c[static_cast<std::size_t>(k.sender)]->settle());
    const std::vector<std::string> got = received(*c[static_cast<std::size_t>(k.hearer)]);
    EXPECT_EQ(std::ranges::count_if(got, [&](const std::string& p) { return p.starts_with(k.shown); }), 5);
  }
}

// A refusal, then the last agreement: refused for everyone, nobody moves, values back to 0.
TEST_F(TeamDungeons, ARefusalEndsTheVoteWhenTheLastMemberAnswers) {
  auto c = players({75, 60, 40});
  team({0, 1, 2});
  drain(c);
  send(c, 0, choice("黑风洞"));
  const std::string opened = panel({{0, 1}, {1, 0}, {2, 0}});
  for (ProtocolClient* p : c) {
    const std::vector<std::string> got = received(*p);
    EXPECT_TRUE(has(got, window("黑风洞")));
    EXPECT_TRUE(has(got, opened));
  }
  send(c, 1, kRefuse);
  for (ProtocolClient* p : c) EXPECT_TRUE(has(received(*p), panel({{0, 1}, {1, 2}, {2, 0}})));
  EXPECT_EQ(votes({0, 1, 2}), (std::vector<int>{1, 2, 0}));

  send(c, 2, kAgree);
  for (ProtocolClient* p : c) {
    const std::vector<std::string> got = received(*p);
    EXPECT_TRUE(has(got, panel({{0, 1}, {1, 2}, {2, 1}})));
    const auto refused = std::ranges::find(got, tip("#n队伍中有玩家拒绝投票"));
    ASSERT_NE(refused, got.end());
    EXPECT_NE(std::find(refused, got.end(), kClose), got.end());
  }
  EXPECT_EQ(votes({0, 1, 2}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(position(0), kAtNpc);
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);

  // Answers after the outcome find no open vote.
  send(c, 1, kAgree);
  for (ProtocolClient* p : c) EXPECT_TRUE(received(*p).empty());
}

// Everybody agrees: the leader holds the task and today's mark and stands at the entry;
// every member sees the task twice, then the closing frame; a replay does nothing.
TEST_F(TeamDungeons, TheLastAgreementTakesTheLeaderIn) {
  auto c = players({50, 50, 50, 50});
  team({0, 1, 2});
  ProtocolClient& watcher = *c[3];
  drain(c);
  send(c, 0, choice("黑风洞"));
  // The vote is open before anyone answers it: the answers come on other connections.
  drain(c);
  send(c, 1, kAgree);
  drain(c);
  send(c, 2, kAgree);

  // What each client got, read first: the handlers have run by then.
  std::vector<std::vector<std::string>> got_by;
  for (int n : {0, 1, 2}) got_by.push_back(received(*c[static_cast<std::size_t>(n)]));
  const 配置表 record = stored_tasks(id(0)).object("黑风洞");
  EXPECT_EQ(record.text("介绍"), "在黑风洞中，你将步步为营，体验属于黑风洞的传奇故事。");
  EXPECT_EQ(record.text("窗口"), "去找#P杨校尉|黑风洞一层(38,9)::杨校尉@P杨校尉|M=【副本】杨校尉的苦恼#P打听情况");
  EXPECT_EQ(record.text("奖励"), "#I道行|道行#I#I武学|武学#I#I物品|超级女娲石#I");
  EXPECT_EQ(record.integer("对话"), 201612);
  EXPECT_EQ(record.text("按钮"), "【副本】杨校尉的苦恼");
  EXPECT_EQ(record.integer("进度"), 1);
  EXPECT_EQ(value("副本", 0), 1);
  EXPECT_EQ(position(0), kBlackWindEntry);
  EXPECT_EQ(position(1), kAtNpc);
  for (int n : {1, 2}) EXPECT_EQ(stored_tasks(id(n)).size(), 0u);
  for (int n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    const std::vector<std::string>& got = got_by[static_cast<std::size_t>(n)];
    EXPECT_EQ(task_lines(got), std::vector<std::string>(2, line_of(record)));
    const auto second = std::find(got.rbegin(), got.rend(), line_of(record)).base();
    EXPECT_NE(std::find(second, got.end(), kClose), got.end());
  }
  // The map the leader left sees it go.
  EXPECT_TRUE(std::ranges::any_of(received(watcher), [&](const std::string& p) {
    return p.starts_with("2F FD " + net_test::be32(id(0)));
  }));

  send(c, 2, kAgree);
  for (int n : {0, 1, 2}) EXPECT_TRUE(received(*c[static_cast<std::size_t>(n)]).empty()) << n;
}

// A vote that ends while the leader fights takes nobody in: the leader stays where its
// battle runs, without the task or today's mark.
TEST_F(TeamDungeons, AVoteEndingInAFightTakesNobodyIn) {
  auto c = players({50, 50, 50});
  team({0, 1, 2});
  drain(c);
  send(c, 0, choice("黑风洞"));
  drain(c);
  send(c, 1, kAgree);
  drain(c);
  logic([&] { 客户表().置状态(connection(0), 状态记录{.在队伍 = 1, .是队长 = 1, .在战斗 = 1}); });
  send(c, 2, kAgree);
  drain(c);
  EXPECT_EQ(position(0), kAtNpc);
  EXPECT_FALSE(stored_tasks(id(0)).has("黑风洞"));
  EXPECT_EQ(value("副本", 0), 0);
}

TEST_F(TeamDungeons, ALeaderAlreadyMarkedIsNotLetIn) {
  auto c = players({50, 50, 50});
  team({0, 1, 2});
  send(c, 0, choice("黑风洞"));
  // The vote is open before anyone answers it: the answers come on other connections.
  drain(c);
  send(c, 1, kAgree);
  drain(c);
  character(id(0), R"("等级":50,"副本":1)");
  send(c, 2, kAgree);
  EXPECT_TRUE(has(received(*c[0]), tip("封包？？")));
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
  EXPECT_EQ(position(0), kAtNpc);
}

// Values left by an unfinished vote count for nothing in the next one.
TEST_F(TeamDungeons, OpeningAVoteClearsTheAnswersOfTheLastOne) {
  auto c = players({50, 50, 50});
  team({0, 1, 2});
  send(c, 0, choice("黑风洞"));
  // The vote is open before anyone answers it: the answers come on other connections.
  drain(c);
  send(c, 1, kRefuse);
  drain(c);
  send(c, 0, choice("黑风洞"));
  drain(c);
  EXPECT_EQ(votes({0, 1, 2}), (std::vector<int>{1, 0, 0}));
  send(c, 2, kAgree);
  for (ProtocolClient* p : c) {
    const std::vector<std::string> got = received(*p);
    EXPECT_FALSE(has(got, tip("#n队伍中有玩家拒绝投票")));
    EXPECT_FALSE(has(got, kClose));
  }
  send(c, 1, kAgree);
  drain(c);
  EXPECT_EQ(position(0), kBlackWindEntry);
}

// Each team's outcome acts on the dungeon that team chose.
TEST_F(TeamDungeons, TwoTeamsVotingAtOnceEachEnterTheirOwn) {
  auto c = players({75, 75, 75, 75, 75, 75});
  team({0, 1, 2});
  team({3, 4, 5});
  send(c, 0, choice("黑风洞"));
  send(c, 3, choice("兰若寺"));
  drain(c);
  for (int n : {1, 2, 4, 5}) send(c, n, kAgree);
  drain(c);
  EXPECT_EQ(position(0), kBlackWindEntry);
  EXPECT_EQ(position(3), (坐标记录{51, 22, 7, 32000}));
  EXPECT_EQ(stored_tasks(id(0)).object("黑风洞").integer("对话"), 201612);
  EXPECT_EQ(stored_tasks(id(3)).object("兰若寺").integer("对话"), 201617);
}

// 60 02: the leader or an away member leaves a dungeon map for town; others are refused;
// off a dungeon map, or in battle, nothing happens.
TEST_F(TeamDungeons, LeavingADungeonForTown) {
  auto c = players({50, 50, 50, 50});
  team({0, 1, 2}, {2});
  const 坐标记录 floor2{24, 46, 3, 31200};
  logic([&] {
    坐标记录 t;
    for (int n : {0, 1, 2}) 客户表().置坐标(客户表().ID取客户(id(n)), floor2, t, false);
  });
  drain(c);
  send(c, 1, "60 02");
  EXPECT_TRUE(has(received(*c[1]), tip("你不是队长或未暂离，无法传送回城")));
  EXPECT_EQ(position(1), floor2);

  const 坐标记录 town{142, 18, 0, 5000};
  for (int n : {0, 2}) {
    send(c, n, "60 02");
    received(*c[static_cast<std::size_t>(n)]);
    EXPECT_EQ(position(n), town) << n;
  }

  send(c, 3, "60 02");
  received(*c[3]);
  EXPECT_EQ(position(3), kAtNpc);

  logic([&] {
    坐标记录 t;
    const net::ConnectionId leader = 客户表().ID取客户(id(0));
    客户表().置坐标(leader, floor2, t, false);
    状态记录 state = 客户表().取状态(leader);
    state.在战斗 = 1;
    客户表().置状态(leader, state);
  });
  send(c, 0, "60 02");
  received(*c[0]);
  EXPECT_EQ(position(0), floor2);

  // Out of battle, but within a second of its way out above: a map change like any other,
  // dropped; a second later it is taken.
  logic([&] { 客户表().置状态(客户表().ID取客户(id(0)), 状态记录{.在队伍 = 1, .是队长 = 1}); });
  send(c, 0, "60 02");
  received(*c[0]);
  EXPECT_EQ(position(0), floor2);
  at(2024, 3, 5, 15, 0, 1);
  send(c, 0, "60 02");
  received(*c[0]);
  EXPECT_EQ(position(0), town);
}

}  // namespace team_dungeon_test
