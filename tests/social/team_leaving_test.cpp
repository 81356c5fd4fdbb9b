// Leaving a team, stepping away and coming back, the leader's kick and the change of
// leader over the real socket (00 1A, 10 20, 00 1C, 10 18, 00 1E), the confirm boxes that
// lead to them, a leader's logout and a flight from battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "battle/actions/action_class.h"
#include "character/appearance.h"
#include "character/save_cycle.h"
#include "core/time_helpers.h"
#include "social/team_fixture.h"
#include "social/teams/team_lists.h"
#include "world/map_entry.h"
#include "support/wait_limits.h"

namespace {

using social_test::kTown;

constexpr const char* kClearedLists =
    "4D 5A 00 00 00 00 00 00 00 04 10 17 00 00 4D 5A 00 00 00 00 00 00 00 04 10 19 00 00";
constexpr const char* kClearedListsAndPanel =
    "4D 5A 00 00 5D 4F 89 CC 00 04 10 17 00 00 4D 5A 00 00 5D 4F 89 CC 00 04 10 19 00 00 4D 5A 00 00 5D 4F 89 CC 00 "
    "03 B0 12 00";
constexpr const char* kClearedPresent = "4D 5A 00 00 00 00 00 53 00 04 10 17 00 00";
constexpr const char* kLeaderChanged =
    "4D 5A 00 00 00 00 00 00 00 03 50 58 00 4D 5A 00 00 00 00 00 00 00 03 B0 12 00";

class TeamLeaving : public social_test::TeamTest {
 protected:
  void clear() override {
    TeamTest::clear();
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }

  // The frames of packets run together, as the literal writes them.
  static std::string frames(const std::vector<字节集>& packets, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < from + count && i < packets.size(); ++i) out += (out.empty() ? "" : " ") + net_test::hex(packets[i]);
    return out;
  }
  // The lists' counts among packets, as "10 17 00 02".
  static std::vector<std::string> lists(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      const std::uint16_t command = net_test::command_code(p);
      if (command == 0x1017 || command == 0x1019) out.push_back(payload(p).substr(0, 11));
    }
    return out;
  }
  static bool has(const std::vector<std::string>& described, const std::string& line) {
    return std::find(described.begin(), described.end(), line) != described.end();
  }
  static std::vector<std::string> states(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      if (net_test::command_code(p) == 0xF0E7) out.push_back(payload(p));
    }
    return out;
  }
  坐标记录 where(int n) {
    坐标记录 at;
    logic([&] { at = 客户表().取坐标(客户表().ID取客户(id(n))); });
    return at;
  }
  std::int32_t away_flag(int n) {
    std::int32_t flag = 0;
    logic([&] { flag = 队伍表().是否暂离(队伍表().角色取队伍(id(n)), id(n)); });
    return flag;
  }
  std::string leader_change(int to) { return "00 1E " + text8(std::to_string(id(to))); }
  std::string kick(int who) { return "10 18 " + text8(name(who)); }
  static std::string zero_state(int character_id) { return state_packet(character_id, "00"); }
  std::string tip_with_time(const char* command, const std::string& text) {
    std::int32_t now = 0;
    logic([&] { now = 取时间戳(); });
    return std::string(command) + " " + text16(text) + " " + be32(now);
  }
};

// ---- leaving

TEST_F(TeamLeaving, ALoneLeaderLeavingEndsTheTeam) {
  player(0);
  player(1);
  const std::int32_t free = free_numbers();
  team({0});
  const std::vector<字节集> got = send(0, "00 1A");
  ASSERT_EQ(got.size(), 8u) << net_test::commands_of(got);
  // Its cleared mark to the map, then its own batch, then its look to the map.
  EXPECT_EQ(payload(got[0]), zero_state(id(0)));
  EXPECT_EQ(payload(got[1]), zero_state(id(0)));
  EXPECT_EQ(payload(got[2]), "F0 99 " + text8("request_join"));
  EXPECT_EQ(payload(got[3]), "F0 99 " + text8("request_team_leader"));
  EXPECT_EQ(frames(got, 4, 2), kClearedLists);
  EXPECT_EQ(payload(got[6]), tip_with_time("50 00", "你的队伍解散了"));
  EXPECT_EQ(net_test::command_code(got[7]), 0xF0DD);
  EXPECT_EQ(free_numbers(), free);
  EXPECT_EQ(team_of(id(0)), 0);
  EXPECT_EQ(state_of(0), 状态记录{});
  const std::vector<字节集> bystander = received(1);
  EXPECT_EQ(states(bystander), std::vector<std::string>{zero_state(id(0))});
  EXPECT_EQ(net_test::command_code(bystander.back()), 0xF0DD);
  // Out of any team, a second 00 1A does nothing.
  EXPECT_TRUE(send(0, "00 1A").empty());
}

TEST_F(TeamLeaving, ALeaderLeavingTheArenaTakesEveryMemberToTownFirst) {
  for (int n = 0; n < 3; ++n) player(n, "", {30, 40, 2, 38004});
  team({0, 1, 2}, {2});
  send(0, "00 1A");
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(where(n), (坐标记录{95, 64, 6, 5000}));
    EXPECT_EQ(state_of(n), 状态记录{});
    EXPECT_EQ(team_of(id(n)), 0);
    if (n > 0) {
      EXPECT_TRUE(has(described(received(n)), "5000 你的队伍解散了"));
    }
  }
}

// Out of a team on the arena field is off the field: a member's leave, the leader's end of
// the team and its kick would move a member who fights off its battle's map. Each is
// dropped whole while that member fights, and moves it to town once it does not.
TEST_F(TeamLeaving, NoLeavingTakesAFighterOffTheArenaField) {
  constexpr 坐标记录 kField{30, 40, 2, 38004};
  const struct {
    const char* what;
    int sender;
    std::string payload;
  } cases[] = {
      {"a member leaves", 1, "00 1A"},
      {"the leader ends the team", 0, "00 1A"},
      {"the leader sends the member away", 0, kick(1)},
  };
  for (int n = 0; n < 3; ++n) player(n);
  for (const auto& k : cases) {
    for (const int fighting : {1, 0}) {
      SCOPED_TRACE(std::string(k.what) + (fighting ? " while it fights" : ""));
      reset_players(3);
      for (int n = 0; n < 3; ++n) place(n, kField);
      const std::int32_t number = team({0, 1, 2});
      set_state(1, [&](状态记录& s) { s.在战斗 = fighting; });
      send(k.sender, k.payload);
      EXPECT_EQ(where(1), fighting ? kField : (坐标记录{95, 64, 6, 5000}));
      EXPECT_EQ(team_of(id(1)), fighting ? number : 0);
    }
  }
}

TEST_F(TeamLeaving, AMemberLeavingAFullTeamLeavesItsLeaderNotFull) {
  for (int n = 0; n < 6; ++n) player(n);
  team({0, 1, 2, 3, 4});
  set_state(0, [](状态记录& s) { s.队伍满 = 1; });
  const std::vector<字节集> got = send(2, "00 1A");
  ASSERT_GE(got.size(), 5u) << net_test::commands_of(got);
  EXPECT_EQ(payload(got[0]), zero_state(id(2)));
  EXPECT_EQ(frames(got, 1, 3), kClearedListsAndPanel);
  EXPECT_EQ(describe(got[4]), "1FE5 你离开了队伍！");
  EXPECT_EQ(state_of(2), 状态记录{});

  for (int n : {0, 1, 4}) {
    SCOPED_TRACE(n);
    const std::vector<字节集> member = received(n);
    EXPECT_EQ(lists(member), (std::vector<std::string>{"10 17 00 04", "10 19 00 04"}));
    EXPECT_TRUE(has(described(member), "1FE5 #Y" + name(2) + "#n离开了队伍"));
  }
  EXPECT_EQ(first(received(5), 0xF0E7), state_packet(id(0), "02 02 03"));
  EXPECT_EQ(state_of(0).队伍满, 0);
  EXPECT_EQ(members_of(team_of(id(0))), (std::vector<std::int32_t>{id(0), id(1), id(3), id(4)}));
}

// ---- away and back

TEST_F(TeamLeaving, AnAwayMemberStaysListedButNoLongerFollows) {
  for (int n = 0; n < 3; ++n) player(n);
  team({0, 1, 2});
  const std::vector<字节集> got = send(1, "10 20");
  // Both lists, then its own emptied list of the members present.
  EXPECT_EQ(lists(got), (std::vector<std::string>{"10 17 00 02", "10 19 00 03", "10 17 00 00"}));
  ASSERT_GE(got.size(), 5u) << net_test::commands_of(got);
  EXPECT_EQ(payload(got[2]), state_packet(id(1), "00"));
  EXPECT_EQ(net_test::hex(got[3]), kClearedPresent);
  EXPECT_EQ(describe(got[4]), "1FE5 你暂离了队伍");
  EXPECT_EQ(lists(received(2)), (std::vector<std::string>{"10 17 00 02", "10 19 00 03"}));
  EXPECT_EQ(away_flag(1), 1);
  EXPECT_EQ(state_of(1).是队员, 0);
  EXPECT_EQ(state_of(1).在队伍, 1);

  // The leader's client no longer walks it.
  send(0, "40 AE " + be32(id(1)) + " " + be32(kTown) + " 00 07 00 08 00 01");
  EXPECT_EQ(where(1), kHome);
}

// Stepping away and coming back send every other member both lists each time, asked for
// or not: a member repeating the pair without end streamed them to its whole team (a
// hundred pairs, two hundred of each list to the leader). Each request now reaches the
// team five times at once, then twice a second.
TEST_F(TeamLeaving, AMemberSteppingAwayAndBackWithoutEndReachesItsTeamAFewTimesASecond) {
  for (int n = 0; n < 2; ++n) player(n);
  team({0, 1});
  at(2024, 5, 1, 12, 0, 0);
  const auto lists_to_the_leader = [&](int pairs) {
    字节集 burst;
    for (int i = 0; i < pairs; ++i) {
      for (const char* request : {"10 20", "00 1C"}) {
        const 字节集 packet = test_support::ProtocolClient::frame(十六进制到字节集(request));
        burst.insert(burst.end(), packet.begin(), packet.end());
      }
    }
    EXPECT_TRUE(client(1).send_raw(burst));
    EXPECT_TRUE(client(1).settle());
    return std::ranges::count(lists(received(0)), std::string("10 19 00 02"));
  };
  EXPECT_EQ(lists_to_the_leader(100), 10);
  at(2024, 5, 1, 12, 0, 1);
  EXPECT_EQ(lists_to_the_leader(100), 4);
  EXPECT_EQ(away_flag(1), 0);
}

// Each case breaks one condition of coming back: the tip, or silence.
TEST_F(TeamLeaving, ComingBackIsRefusedInOrder) {
  struct Case {
    const char* what;
    std::function<void()> setup;  // after 0 leads, 1 away
    std::string tip;
  };
  const std::vector<Case> cases{
      {"a figure leads, the team fights too",
       [this] {
         logic([&] {
           const std::int32_t number = 队伍表().角色取队伍(id(0));
           队伍记录 record{{{0, fake_, 1, 0, 0}, {客户表().ID取客户(id(1)), id(1), 0, 1, 0}}, 0};
           队伍表().置队伍(number, record);
         });
         set_state(0, [](状态记录& s) { s.在战斗 = 1; });
       },
       "不能归队！！"},
      {"the team fights, and so does the member",
       [this] {
         set_state(0, [](状态记录& s) { s.在战斗 = 1; });
         set_state(1, [](状态记录& s) { s.在战斗 = 1; });
       },
       "队伍正在战斗中!"},
      {"the member fights", [this] { set_state(1, [](状态记录& s) { s.在战斗 = 1; }); }, ""},
  };
  for (int n = 0; n < 2; ++n) player(n);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(2);
    team({0, 1}, {1});
    k.setup();
    EXPECT_EQ(described(send(1, "00 1C")),
              k.tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{"1FE5 " + k.tip});
    EXPECT_TRUE(received(0).empty());
    EXPECT_EQ(away_flag(1), 1);
  }
  reset_players(2);
  EXPECT_TRUE(send(1, "00 1C").empty());
}

TEST_F(TeamLeaving, AMemberComingBackJoinsItsLeaderOnlyFromAnotherMap) {
  const struct {
    const char* what;
    坐标记录 leader;
    坐标记录 member_after;
  } cases[] = {
      {"another map", {40, 50, 2, 6000}, {40, 50, 2, 6000}},
      {"the same map", {40, 50, 2, kTown}, kHome},
  };
  for (int n = 0; n < 2; ++n) player(n);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(2);
    place(0, k.leader);
    team({0, 1}, {1});
    const std::vector<std::string> got = described(send(1, "00 1C"));
    EXPECT_TRUE(has(got, "1FE5 你回到了队伍"));
    EXPECT_EQ(where(1), k.member_after);
    EXPECT_EQ(away_flag(1), 0);
    EXPECT_EQ(state_of(1).是队员, 1);
    const std::vector<字节集> leader = received(0);
    EXPECT_TRUE(has(described(leader), "1FE5 #Y" + name(1) + "#n回到了队伍!"));
    EXPECT_EQ(lists(leader), (std::vector<std::string>{"10 17 00 02", "10 19 00 02"}));
  }
}

// Coming back from another map is a map change: within a second of the member's last one
// the request is dropped whole; a second later it is taken.
TEST_F(TeamLeaving, ComingBackFromAnotherMapIsOneMapChangeASecond) {
  for (int n = 0; n < 2; ++n) player(n);
  place(0, {40, 50, 2, 6000});
  team({0, 1}, {1});
  logic([&] { 客户表().置入图时间(客户表().ID取客户(id(1)), core::clock::now()); });
  EXPECT_TRUE(send(1, "00 1C").empty());
  EXPECT_EQ(away_flag(1), 1);
  EXPECT_EQ(where(1), kHome);
  at(2024, 5, 1, 12, 0, 1);
  EXPECT_TRUE(has(described(send(1, "00 1C")), "1FE5 你回到了队伍"));
  EXPECT_EQ(where(1), (坐标记录{40, 50, 2, 6000}));
}

TEST_F(TeamLeaving, AYesToTheRecallBoxBringsTheMemberBack) {
  for (int n = 0; n < 2; ++n) player(n);
  place(0, {40, 50, 2, 6000});
  team({0, 1}, {1});
  send(0, "40 CE " + be32(id(1)) + " 00 00 00 00 00");
  send(1, "51 00 " + text8("1"));
  EXPECT_EQ(away_flag(1), 0);
  EXPECT_EQ(where(1), (坐标记录{40, 50, 2, 6000}));
}

// ---- the kick

TEST_F(TeamLeaving, TheLeaderSendsAMemberAwayAndLeadsATeamNoLongerFull) {
  for (int n = 0; n < 6; ++n) player(n);
  team({0, 1, 2, 3, 4});
  set_state(0, [](状态记录& s) { s.队伍满 = 1; });
  send(0, kick(2));
  const std::vector<字节集> target = received(2);
  ASSERT_GE(target.size(), 5u) << net_test::commands_of(target);
  EXPECT_EQ(payload(target[0]), zero_state(id(2)));
  EXPECT_EQ(frames(target, 1, 3), kClearedListsAndPanel);
  EXPECT_EQ(describe(target[4]), "1FE5 你被请离了队伍");
  EXPECT_EQ(state_of(2), 状态记录{});
  EXPECT_EQ(lists(received(1)), (std::vector<std::string>{"10 17 00 04", "10 19 00 04"}));
  EXPECT_EQ(first(received(5), 0xF0E7), state_packet(id(0), "02 02 03"));
  EXPECT_EQ(state_of(0).队伍满, 0);
  EXPECT_EQ(members_of(team_of(id(0))), (std::vector<std::int32_t>{id(0), id(1), id(3), id(4)}));

  // From a team of four the map hears nothing of the leader.
  send(0, kick(3));
  EXPECT_EQ(first(received(5), 0xF0E7), "");
  EXPECT_EQ(members_of(team_of(id(0))), (std::vector<std::int32_t>{id(0), id(1), id(4)}));
}

TEST_F(TeamLeaving, OnlyTheLeaderKicksAndOnlyItsOwnMembers) {
  const struct {
    const char* what;
    int sender;
    int target;
  } cases[] = {
      {"a member kicks", 1, 2},
      {"a player of another team", 0, 4},
      {"a player in no team", 0, 5},
      {"the leader itself", 0, 0},
  };
  for (int n = 0; n < 6; ++n) player(n);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(6);
    team({0, 1, 2});
    team({3, 4});
    EXPECT_TRUE(send(k.sender, kick(k.target)).empty());
    EXPECT_TRUE(received(k.target).empty());
    EXPECT_EQ(members_of(team_of(id(0))), (std::vector<std::int32_t>{id(0), id(1), id(2)}));
    EXPECT_EQ(members_of(team_of(id(3))), (std::vector<std::int32_t>{id(3), id(4)}));
  }
}

// ---- the leader change

TEST_F(TeamLeaving, TheLeadGoesToAPresentMemberNamedByTheLeader) {
  for (int n = 0; n < 4; ++n) player(n);
  team({0, 1, 2});
  set_state(0, [](状态记录& s) { s.队伍满 = 1; });
  const std::vector<字节集> old_leader = send(0, leader_change(2));
  const std::vector<字节集> got = received(2);
  EXPECT_EQ(first(got, 0x5001), tip_with_time("50 01", "你成为了新的队长"));
  for (int n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    const std::vector<字节集> member = n == 0 ? old_leader : n == 2 ? got : received(n);
    EXPECT_EQ(lists(member), (std::vector<std::string>{"10 17 00 03", "10 19 00 03"}));
    EXPECT_EQ(frame_of_first(member, 0x5058) + " " + frame_of_first(member, 0xB012), kLeaderChanged);
    EXPECT_TRUE(has(described(member), "1FE5 #Y" + name(2) + "#n成为了队长"));
  }
  EXPECT_EQ(members_of(team_of(id(0))), (std::vector<std::int32_t>{id(2), id(0), id(1)}));
  EXPECT_EQ(states(received(3)), (std::vector<std::string>{state_packet(id(0), "02 02 05"),
                                                          state_packet(id(2), "02 02 03")}));
  EXPECT_EQ(state_of(0).是队长, 0);
  EXPECT_EQ(state_of(0).是队员, 1);
  EXPECT_EQ(state_of(2).是队长, 1);
  EXPECT_EQ(state_of(2).是队员, 0);
}

// Each change of leader sends every member both lists, the leader's marks and a tip: two
// members handing the lead back and forth without pause streamed them to the rest of the
// team (a hundred sets a second). A leader's 00 1E now reaches the team five times at
// once, then twice a second, as the other requests that send another player what it did
// not ask for.
TEST_F(TeamLeaving, TwoMembersHandingTheLeadBackAndForthReachTheTeamAFewTimesASecond) {
  for (int n = 0; n < 3; ++n) player(n);
  const std::int32_t number = team({0, 1, 2});
  at(2024, 5, 1, 12, 0, 0);
  const auto hand_over = [&](int tries) {
    for (int i = 0; i < tries; ++i) {
      const int leader = members_of(number).front() == id(0) ? 0 : 1;
      send(leader, leader_change(1 - leader));
    }
    return std::ranges::count(lists(received(2)), std::string("10 17 00 03"));
  };
  EXPECT_EQ(hand_over(30), 10);
  at(2024, 5, 1, 12, 0, 1);
  EXPECT_EQ(hand_over(30), 4);
  EXPECT_EQ(members_of(number), (std::vector<std::int32_t>{id(0), id(1), id(2)}));
}

TEST_F(TeamLeaving, TheLeadIsRefusedForAnyoneButAPresentPlayerOfTheTeam) {
  const struct {
    const char* what;
    int sender;
    std::string text;  // the 00 1E text; "fake" for the figure in the team
    std::string tip;
  } cases[] = {
      {"an away member", 0, "2", "暂离队员无法升为队长"},
      {"a player of no team", 0, "4", "暂离队员无法升为队长"},
      {"a figure", 0, "fake", "无法升为队长！！"},
      {"not a number", 0, "abc", ""},
      {"asked by a member", 1, "1", ""},
  };
  for (int n = 0; n < 5; ++n) player(n);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(5);
    const std::int32_t number = team({0, 1, 2}, {2});
    logic([&] { 队伍表().增加队员(number, 0, fake_); });
    const std::string text = k.text == "fake"  ? std::to_string(fake_)
                             : k.text == "abc" ? k.text
                                               : std::to_string(id(std::stoi(k.text)));
    EXPECT_EQ(described(send(k.sender, "00 1E " + text8(text))),
              k.tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{"1FE5 " + k.tip});
    EXPECT_EQ(members_of(number), (std::vector<std::int32_t>{id(0), id(1), id(2), fake_}));
  }
}

TEST_F(TeamLeaving, AYesToARequestForTheLeadHandsItOnWhileTheRequesterStays) {
  for (int n = 0; n < 3; ++n) player(n);
  const std::string ask_lead = request(name(0), id(0), "request_team_leader");
  team({0, 1, 2});
  send(1, ask_lead);
  send(0, "51 00 " + text8("1"));
  EXPECT_EQ(members_of(team_of(id(0))), (std::vector<std::int32_t>{id(1), id(0), id(2)}));

  // The requester stepped away before the answer: nothing changes.
  reset_players(3);
  team({0, 1, 2});
  send(2, ask_lead);
  send(2, "10 20");
  send(0, "51 00 " + text8("1"));
  EXPECT_EQ(members_of(team_of(id(0))), (std::vector<std::int32_t>{id(0), id(1), id(2)}));
}

// ---- logout

TEST_F(TeamLeaving, ALeaderLoggingOutHandsTheLeadToTheFirstPresentMember) {
  for (int n = 0; n < 4; ++n) player(n);
  team({0, 1, 2, 3}, {1});
  const std::int32_t number = team_of(id(0));
  logic([&] { 客户表().掉线下线(客户表().ID取客户(id(0))); });
  EXPECT_EQ(members_of(number), (std::vector<std::int32_t>{id(2), id(1), id(3)}));
  EXPECT_EQ(state_of(2).是队长, 1);
  EXPECT_TRUE(has(described(received(3)), "1FE5 #Y" + name(0) + "#n离开了队伍"));
  EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
}

TEST_F(TeamLeaving, ALeaderWhoseOthersAreAllAwayEndsTheTeamAtLogout) {
  for (int n = 0; n < 3; ++n) player(n);
  team({0, 1, 2}, {1, 2});
  logic([&] { 客户表().掉线下线(客户表().ID取客户(id(0))); });
  for (int n : {1, 2}) {
    EXPECT_EQ(team_of(id(n)), 0);
    EXPECT_TRUE(has(described(received(n)), "5000 你的队伍解散了"));
  }
  EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
}

// ---- the flight from battle

class Flight : public 战斗动作类 {
 public:
  using 战斗动作类::战斗动作类;
  using 战斗动作类::逃跑动作;
};

// A member who flees steps away from its team; a leader first hands the lead to the first
// present player, and stays as it is when nobody present can take it (figures cannot). The
// map (player 3 stands there) sees the new states.
TEST_F(TeamLeaving, AFleeingMemberStepsAwayFromItsTeam) {
  const struct {
    const char* what;
    int actor;
    std::vector<int> away;
    bool figure;                     // a figure of the server's own joins after the players
    std::vector<int> members_after;  // -1: the figure
    int leader_after;
    bool steps_away;
    int in_battle_after;                  // the actor's state word
    std::vector<std::string> map_states;  // "<n> <codes>"
  } cases[] = {
      {"a member", 1, {}, false, {0, 1, 2}, 0, true, 0, {"1 00"}},
      {"the leader", 0, {}, false, {1, 0, 2}, 1, true, 1,
       {"0 03 01 02 05", "1 03 02 03 01", "0 01 01", "1 03 02 03 01"}},
      {"the leader with every other member away", 0, {1, 2}, false, {0, 1, 2}, 0, false, 1, {}},
      {"the leader with a figure and an away member", 0, {1}, true, {0, 1, -1}, 0, false, 1, {}},
  };
  for (int n = 0; n < 4; ++n) player(n);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(4);
    const std::int32_t number = k.figure ? team({0, 1}, k.away) : team({0, 1, 2}, k.away);
    if (k.figure) logic([&] { 队伍表().增加队员(number, 0, fake_); });
    for (int n = 0; n < 3; ++n) set_state(n, [](状态记录& s) { s.在战斗 = 1; });
    const 状态记录 before = state_of(k.actor);
    for (int n = 0; n < 4; ++n) received(n);

    战斗记录 record;
    record.回合 = 2;
    for (int n = 0; n < 2; ++n) {
      阵容成员记录 m;
      m.成员ID = id(n);
      m.类别 = k类别玩家;
      m.存活 = 1;
      m.站位 = n == 0 ? 3 : 2;
      logic([&] { m.连接ID = 客户表().ID取客户(id(n)); });
      record.阵营1.加入(m);
    }
    Flight flight(record);
    阵容成员记录 actor = flight.取成员(id(k.actor), 1);
    发送缓冲 both, one, two;
    logic([&] { flight.逃跑动作(both, one, two, actor); });

    std::vector<std::int32_t> members;
    for (int n : k.members_after) members.push_back(n < 0 ? fake_ : id(n));
    EXPECT_EQ(members_of(number), members);
    std::int32_t leader = 0;
    logic([&] { leader = 队伍表().取队长ID(number); });
    EXPECT_EQ(leader, id(k.leader_after));
    std::vector<std::string> map_states;
    for (const std::string& n_codes : k.map_states) map_states.push_back(state_packet(id(n_codes[0] - '0'), n_codes.substr(2)));
    // The flight's marks follow the leader change's at the fleeing player's pace of looks.
    until_looks_sent(connection_of(id(k.actor)));
    EXPECT_EQ(states(received(3)), map_states);

    const 状态记录 after = state_of(k.actor);
    EXPECT_EQ(after.在战斗, k.in_battle_after);
    if (!k.steps_away) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(away_flag(k.actor), 0);
      continue;
    }
    EXPECT_EQ(away_flag(k.actor), 1);
    EXPECT_EQ(after.在队伍, 1);
    EXPECT_EQ(after.是队长, 0);
    EXPECT_EQ(after.是队员, 0);
    EXPECT_TRUE(has(described(received(k.actor)), "1FE5 你暂离了队伍"));
    if (k.leader_after != k.actor && k.actor == 0) {
      EXPECT_EQ(state_of(k.leader_after).是队长, 1);
      EXPECT_EQ(first(received(k.leader_after), 0x5001), tip_with_time("50 01", "你成为了新的队长"));
    }
  }
}

// ---- the leader's vehicle

TEST_F(TeamLeaving, ALeadersVehicleIsAsItWasAfterEveryChange) {
  const struct {
    const char* what;
    const char* vehicle;
    int sender;
    std::string payload;
  } cases[] = {
      {"a member leaves a large vehicle", R"("载具":3,"起飞":1)", 1, "00 1A"},
      {"a member steps away", R"("载具":1,"起飞":1)", 2, "10 20"},
      {"a kick", R"("载具":4,"起飞":1)", 0, "kick"},
      {"the team ends, not flying", R"("载具":2,"起飞":0)", 0, "00 1A"},
  };
  for (int n = 0; n < 3; ++n) player(n);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(3);
    character(id(0), kLooks + "," + k.vehicle);
    team({0, 1, 2});
    send(k.sender, k.payload == "kick" ? kick(1) : k.payload);
    const 角色文档 leader = 角色文档::from_text(文档缓存().get(key(id(0), "角色")).value_or(""));
    const 角色文档 expected = 角色文档::from_text(std::string("{") + k.vehicle + "}");
    EXPECT_EQ(leader.integer("载具"), expected.integer("载具"));
    EXPECT_EQ(leader.integer("起飞"), expected.integer("起飞"));
  }
}

// The leader drawn anew on its map after a member left its large vehicle is an entry that
// members joining and leaving can set off at will: within a second of the leader's last
// map entry it is left out, the vehicle is as it was all the same and the map sees it
// through the team's flight looks.
TEST_F(TeamLeaving, ALeaderIsDrawnAnewAfterAMemberLeftAtMostOnceASecond) {
  for (int n = 0; n < 3; ++n) player(n);
  const auto drawn_anew = [&](bool entered_just_now) {
    reset_players(3);
    character(id(0), kLooks + R"(,"载具":3,"起飞":1)");
    team({0, 1, 2});
    logic([&] {
      客户表().置入图时间(客户表().ID取客户(id(0)), entered_just_now ? core::clock::now() : core::clock::time_point{});
    });
    received(0);
    send(1, "00 1A");
    const std::vector<字节集> got = received(0);
    EXPECT_EQ(角色文档::from_text(文档缓存().get(key(id(0), "角色")).value_or("")).integer("载具"), 3);
    if (entered_just_now) {
      // Not entered again: the map's last word on the leader is still the vehicle 3 with
      // the two left in it (the flight byte, the vehicle, the count and the ids).
      const auto flight = std::ranges::find_if(got.rbegin(), got.rend(),
                                               [](const 字节集& p) { return net_test::command_code(p) == 0xF0DD; });
      EXPECT_TRUE(flight != got.rend() && flight->size() >= 11 &&
                  net_test::hex(std::span(*flight).last(11)) == "03 00 02 " + be32(id(0)) + " " + be32(id(2)))
          << net_test::commands_of(got);
    }
    return std::ranges::any_of(got, [](const 字节集& p) { return net_test::command_code(p) == 0xFFE1; });
  };
  EXPECT_TRUE(drawn_anew(false));
  EXPECT_FALSE(drawn_anew(true));
}

// ---- the map's pace

class MapPace : public TeamLeaving {
 protected:
  // The look frames of the character (F0 DD, FF F9) among the packets, in order.
  static std::vector<字节集> looks_of(const std::vector<字节集>& packets, int character_id) {
    std::vector<字节集> out;
    for (const 字节集& p : packets) {
      const std::uint16_t command = net_test::command_code(p);
      if ((command == 0xF0DD || command == 0xFFF9) && p.size() >= 16 &&
          net_test::hex(std::span(p).subspan(12, 4)) == be32(character_id)) {
        out.push_back(p);
      }
    }
    return out;
  }
};

// A client that steps away and back without end reached everybody on its map with every
// look (thousands of frames a neighbour, everyone's replies slowed): each neighbour now
// gets the looks at most once a second, and the last it gets is the look of the last
// request. The member's own client still gets each of its own at once.
TEST_F(MapPace, AwayAndBackInABurstReachTheMapOnceASecondEndingWithTheLatestLook) {
  for (int n = 0; n < 3; ++n) player(n);
  character(id(0), kLooks + R"(,"载具":1,"起飞":1)");
  team({0, 1});
  // Five of each, as many as the session's allowances take at once.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(client(1).send_packet_hex("10 20"));
    ASSERT_TRUE(client(1).send_packet_hex("00 1C"));
  }
  ASSERT_TRUE(client(1).send_packet_hex("10 20"));
  const std::vector<字节集> own = replies(client(1), "00 1C");
  until_looks_sent(connection_of(id(1)));
  const std::vector<字节集> neighbour = received(2);

  const std::vector<字节集> seen = looks_of(neighbour, id(1));
  // Ten requests, each with a look of the member's own: fewer reach the neighbour.
  EXPECT_LE(seen.size(), 5u);
  EXPECT_LE(looks_of(neighbour, id(0)).size(), 5u);
  // Back in the team: its flight look beneath the leader's vehicle.
  发送缓冲 latest;
  logic([&] { 取更新队员飞行外观(latest, 取角色(id(1)), 取角色(id(0)), 客户表().ID取客户(id(0))); });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(net_test::hex(seen.back()), net_test::hex(latest.取内容()));
  EXPECT_EQ(away_flag(1), 0);
  EXPECT_GE(looks_of(own, id(1)).size(), 10u);
  // Its place beneath the leader's vehicle too, with each return: the team's flight looks
  // wait under the leader, but the member that asked sees them at once.
  const auto beneath = [&](const 字节集& p) { return net_test::hex(p) == net_test::hex(latest.取内容()); };
  EXPECT_GE(std::ranges::count_if(looks_of(own, id(1)), beneath), 5);
}

// A client that founds a team of one and ends it without end (10 3C naming itself, 00 1A)
// showed its map its team marks each time: 5,000 pairs gave a neighbour 10,000 frames in
// 3 s. A neighbour now gets its state at most once a second besides the first, the last one
// as the server holds it; the founder's own client still gets each of its own at once.
TEST_F(MapPace, AFoundAndLeaveLoopReachesTheMapOnceASecondEndingWithTheTrueState) {
  for (int n = 0; n < 2; ++n) player(n);
  // 10 3C, even naming oneself, goes five at once: the loop's whole burst within it.
  constexpr int kPairs = 4;
  字节集 burst;
  const auto add = [&](const std::string& payload_hex) {
    const 字节集 packet = test_support::ProtocolClient::frame(十六进制到字节集(payload_hex));
    burst.insert(burst.end(), packet.begin(), packet.end());
  };
  for (int i = 0; i < kPairs; ++i) {
    add(request(name(0), id(0), "request_join"));
    add("00 1A");
  }
  add(request(name(0), id(0), "request_join"));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(client(0).send_raw(burst));
  ASSERT_TRUE(client(0).settle());
  until_looks_sent(connection_of(id(0)));
  const auto elapsed = std::chrono::steady_clock::now() - start;

  const auto states_of_founder = [&](const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const std::string& state : states(packets)) {
      if (state.starts_with("F0 E7 " + be32(id(0)))) out.push_back(state);
    }
    return out;
  };
  std::string now;
  logic([&] {
    发送缓冲 state;
    取加载状态(state, id(0), 客户表().取状态(客户表().ID取客户(id(0))));
    now = payload(state.取内容());
  });
  EXPECT_EQ(state_of(0).是队长, 1);
  EXPECT_GE(states_of_founder(client(0).arrived()).size(), static_cast<std::size_t>(2 * kPairs + 1));
  const std::vector<std::string> seen = states_of_founder(received(1));
  EXPECT_LE(seen.size(), 2 + static_cast<std::size_t>(std::chrono::ceil<std::chrono::seconds>(elapsed).count()));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), now);
}

// A look that waits for its second is dropped when its character has gone from the map
// by then: after its vanishing the neighbours there get no look of it.
TEST_F(MapPace, AWaitingLookOfACharacterNoLongerThereIsNeverSent) {
  const struct {
    const char* what;
    std::function<void(net::ConnectionId)> leave;
  } cases[] = {
      {"to another map",
       [](net::ConnectionId c) { logic([&] { 加载地图玩家(c, kTown, 坐标记录{40, 50, 2, 6000}); }); }},
      {"out of the game", [](net::ConnectionId c) { logic([&] { 客户表().掉线下线(c); }); }},
  };
  for (int n = 0; n < 3; ++n) player(n);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(3);
    team({0, 1});
    const net::ConnectionId member = connection_of(id(1));
    send(1, "10 20");
    send(1, "00 1C");
    bool waiting = false;
    logic([&] { waiting = 客户表().地图外观().有待发(member); });
    EXPECT_TRUE(waiting);
    k.leave(member);
    until_looks_sent(member);
    const std::vector<字节集> neighbour = received(2);
    const auto gone = std::ranges::find_if(neighbour, [&](const 字节集& p) {
      return net_test::command_code(p) == 0x2FFD && net_test::hex(std::span(p).subspan(12, 4)) == be32(id(1));
    });
    ASSERT_NE(gone, neighbour.end()) << net_test::commands_of(neighbour);
    EXPECT_TRUE(looks_of(std::vector<字节集>(gone, neighbour.end()), id(1)).empty()) << net_test::commands_of(neighbour);
  }
  EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
}

// The end of a team draws each member out of it for the leader's map. Within the leader's
// second that waits, and each member's look stays its own: neither a look of the leader's
// own that follows (as a member of another team) nor the leader's going takes it away.
TEST_F(MapPace, TheMembersLooksAtTheEndOfATeamReachTheMapWhateverTheLeaderDoesNext) {
  const struct {
    const char* what;
    std::function<void()> then;
  } cases[] = {
      {"the leader steps away in another team",
       [this] {
         team({1, 0});
         send(0, "10 20");
       }},
      {"the leader leaves the game", [this] { logic([&] { 客户表().掉线下线(connection_of(id(0))); }); }},
  };
  for (int n = 0; n < 3; ++n) player(n);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(3);
    team({0, 1});
    send(0, "00 1A");  // the first look of the leader's second goes at once
    team({0, 1});
    send(0, "00 1A");
    received(2);
    const net::ConnectionId leader = connection_of(id(0));
    k.then();
    until_looks_sent(leader);
    const std::vector<字节集> seen = received(2);
    EXPECT_EQ(looks_of(seen, id(1)).size(), 1u) << net_test::commands_of(seen);
  }
  EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
}

}  // namespace
