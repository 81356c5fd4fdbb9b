// Team and gang requests over the real socket (10 3C): founding a team, asking to join,
// inviting players and fake players, asking for the lead and applying to a gang by name;
// then the team's movement (40 AE, 10 98), the recall box (40 CE) and the emptied request
// lists (F908 30011, 30012).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/executor.h"
#include "core/json_table.h"
#include "core/text.h"
#include "core/thread_pool.h"
#include "social/team_fixture.h"
#include "support/concurrency.h"
#include "support/system_log.h"

namespace {

using social_test::kTown;

// The map's literal for the emptied invitation list, as the client expects it.
constexpr const char* kClearedInvitations =
    "4D 5A 00 00 00 00 00 00 00 0E F0 99 0B 69 6E 76 69 74 65 5F 6A 6F 69 6E";
constexpr const char* kMonthGift =
    "4D 5A 00 00 00 00 00 00 00 1F A0 5B 01 11 6D 6F 6E 74 68 5F 63 68 61 72 67 65 5F 67 69 66 74 00 00 5C 2A 83 "
    "50 5E 0B B6 CF";

class TeamRequests : public social_test::TeamTest {
 protected:
  static void later(std::chrono::seconds time) { core::clock::fix(core::clock::now() + time); }
  void on_tower_floor(int n, const std::string& floor) {
    character(id(n), kLooks + R"(,"当前妖塔":")" + floor + "\"");
    place(n, {1, 1, 0, 40000});
  }
};

// ---- founding and asking to join

TEST_F(TeamRequests, AskingToJoinOneselfFoundsATeamShownToTheMap) {
  player(0);
  player(1);  // on the same map
  const std::int32_t free = free_numbers();
  const std::vector<字节集> got = replies(client(0), request(name(0), id(0), "request_join"));

  ASSERT_EQ(got.size(), 6u) << net_test::commands_of(got);
  // The own state to the map comes first, then one batch.
  EXPECT_EQ(payload(got[0]), state_packet(id(0), "02 02 03"));
  EXPECT_EQ(net_test::command_code(got[1]), 0x1017);
  EXPECT_EQ(payload(got[1]).substr(0, 11), "10 17 00 01");
  EXPECT_EQ(net_test::command_code(got[2]), 0x1019);
  EXPECT_EQ(payload(got[2]).substr(0, 11), "10 19 00 01");
  EXPECT_EQ(payload(got[3]), "50 58 " + text8(hex_id(id(0))));
  EXPECT_EQ(net_test::hex(got[4]), kClearedInvitations);
  EXPECT_EQ(describe(got[5]), "1FE5 你创建了一支队伍");

  EXPECT_EQ(first(received(1), 0xF0E7), state_packet(id(0), "02 02 03"));
  const 状态记录 state = state_of(0);
  EXPECT_EQ(state.在队伍, 1);
  EXPECT_EQ(state.是队长, 1);
  EXPECT_EQ(free_numbers(), free - 1);
  EXPECT_EQ(members_of(team_of(id(0))), std::vector<std::int32_t>{id(0)});
}

TEST_F(TeamRequests, AFoundingWithNoTeamNumberFreeIsLoggedAndSendsNothing) {
  player(0);
  player(1);
  logic([] {
    std::int32_t number = 0;
    for (net::ConnectionId c = 900000; 队伍表().取_数量() > 0; ++c) 队伍表().创建队伍(c, 1, number);
  });
  const std::size_t before = test_support::system_log_count("这里组队出错！！！");
  EXPECT_TRUE(ask(0, name(0), id(0), "request_join").empty());
  EXPECT_EQ(test_support::system_log_count("这里组队出错！！！"), before + 1);
  EXPECT_TRUE(received(1).empty());
  EXPECT_EQ(state_of(0), 状态记录{});
}

// The request card a leader gets, field by field.
TEST_F(TeamRequests, AskingToJoinSendsTheLeaderTheCardAndRecordsTheRequest) {
  player(0, R"("帮派":"青云门")");
  player(1);
  player(2);
  team({1, 2});
  // The member's name reaches its leader.
  EXPECT_EQ(ask(0, name(2), id(2), "request_join"),
            std::vector<std::string>{"1FE5 你向#Y" + name(2) + "#n发起了组队申请"});

  const std::vector<字节集> leader = received(1);
  ASSERT_EQ(leader.size(), 3u) << net_test::commands_of(leader);
  EXPECT_EQ(payload(leader[0]), "4F F3 00 00 " + text8(name(0)) + " " + text8("request_join") +
                                    " 00 01 00 00 17 71 00 08 01 31 04 " + text8(hex_id(id(0))) +
                                    " 00 1F 02 00 50 00 01 04 " + text8(name(0)) +
                                    " 00 1D 01 01 00 2C 02 00 02 00 51 04 " + text8("终南山玉柱洞") +
                                    " 00 56 07 17 71 00 21 04 " + text8("青云门") + " 01 00");
  EXPECT_EQ(net_test::hex(leader[1]), kMonthGift);
  EXPECT_EQ(describe(leader[2]), "1FE5 #Y" + name(0) + "#n向你发起了组队申请");
  EXPECT_TRUE(received(2).empty());
  EXPECT_TRUE(pending(1, "request_join", 0));
  EXPECT_FALSE(pending(1, "invite_join", 0));
}

// The refusals in their order: each case sets up the first condition that fails and the
// ones after it, so a test out of order shows.
TEST_F(TeamRequests, AskingToJoinIsRefusedInOrder) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    int target;  // character index; -1: an id nobody plays
    std::string tip;
  };
  const std::vector<Case> cases{
      {"in a team, also fighting",
       [this] {
         team({0});
         set_state(0, [](状态记录& s) { s.在战斗 = 1; });
       },
       1, "存在队伍索引!"},
      {"marked in a team without one, also fighting",
       [this] { set_state(0, [](状态记录& s) { s.在队伍 = 1, s.在战斗 = 1; }); }, 1, "无法组队"},
      {"fighting", [this] { set_state(0, [](状态记录& s) { s.在战斗 = 1; }); }, 1,
       "战斗中无法组队!"},
      // Online before the floors: only a character in the game has its document at hand.
      {"target offline, also on another tower floor", [this] { on_tower_floor(0, "3"); }, -1, "对方已下线!"},
      {"another tower floor, target in no team", [this] { on_tower_floor(0, "3"); }, 1,
       "对方与你不在同一层的妖塔，无法组队"},
      {"target in no team", [] {}, 1, "对方不在队伍中!"},
      {"five present", [this] { team({1, 2, 3, 4, 5}); }, 3, "队伍已满!"},
  };
  for (int n = 0; n < 6; ++n) player(n);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(6);
    k.setup();
    // A request a few seconds after the last, as a player asks: within the allowance.
    core::clock::advance(std::chrono::seconds(3));
    const std::int64_t target = k.target < 0 ? id(7) : id(k.target);
    EXPECT_EQ(ask(0, "某人", target, "request_join"), std::vector<std::string>{"1FE5 " + k.tip});
    EXPECT_TRUE(received(1).empty());
  }
}

// A request to join names any id, or any name: one for a character not in the game reads
// nothing of it (on the tower's map neither, where the floors are compared), and one by
// name looks the name up on a worker. So does an invitation of a fake player, whose row
// is read. Of any kind, a session sends five at once, then two a second.
TEST_F(TeamRequests, ABurstOfRequestsToJoinSomeoneOfflineCostsTheDatabaseAFewLookupsAtMost) {
  at(2026, 12, 15, 10, 0, 0);
  player(0);
  on_tower_floor(0, "3");
  stored_row(id(7));
  const struct {
    const char* what;
    std::string request;
    int answered;
    std::uint64_t statements;
  } cases[] = {
      {"by id", request("某人", id(7), "request_join"), 5, 0},
      {"by name", request(name(7), 0, "request_join"), 5, 5},
      {"a fake player without a row", request("假", fake_ + 9, "invite_join"), 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::clock::advance(std::chrono::seconds(10));  // a full allowance each
    const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集(c.request), 1000);
    const std::uint64_t before = 游戏库连接池().statements_run();
    ASSERT_TRUE(client(0).send_raw(burst));
    int offline = 0;
    for (const std::string& p : described(replies(client(0), "A0 30"))) offline += p == "1FE5 对方已下线!";
    EXPECT_EQ(offline, c.answered);
    EXPECT_EQ(游戏库连接池().statements_run() - before, c.statements);
  }
}

TEST_F(TeamRequests, AFullTeamWithOneAwayAndATargetNamedOnlyTakeTheRequest) {
  for (int n = 0; n < 6; ++n) player(n);
  team({1, 2, 3, 4, 5}, {4});
  // A tower floor shared is no obstacle either.
  stored_row(id(3));
  EXPECT_EQ(ask(0, name(3), 0, "request_join"),
            std::vector<std::string>{"1FE5 你向#Y" + name(3) + "#n发起了组队申请"});
  EXPECT_EQ(net_test::commands_of(received(1)), "4FF3 A05B 1FE5");
  EXPECT_TRUE(pending(1, "request_join", 0));
}

// ---- inviting

TEST_F(TeamRequests, InvitingAPlayerFoundsTheInvitersTeamAndSendsTheCard) {
  player(0);
  player(1);
  const std::vector<std::string> inviter = ask(0, name(1), id(1), "invite_join");
  EXPECT_EQ(inviter, (std::vector<std::string>{"F0E7", "1017", "1019", "5058", "F099", "1FE5 你创建了一支队伍!",
                                               "1FE5 你邀请#Y" + name(1) + "#n加入队伍"}));
  const std::vector<字节集> invited = received(1);
  // The map (the invited stands on it) sees the new leader; then the card, the tip, the
  // fixed packet.
  EXPECT_EQ(net_test::commands_of(invited), "F0E7 4FF3 1FE5 A05B");
  EXPECT_EQ(first(invited, 0x4FF3).rfind("4F F3 00 00 " + text8(name(0)) + " " + text8("invite_join") + " ", 0), 0u);
  EXPECT_EQ(described(invited)[2], "1FE5 #Y" + name(0) + "#n邀请你加入他的队伍!");
  EXPECT_EQ(frame_of_first(invited, 0xA05B), kMonthGift);
  EXPECT_TRUE(pending(1, "invite_join", 0));
  EXPECT_NE(team_of(id(0)), 0);
  EXPECT_EQ(team_of(id(1)), 0);
}

TEST_F(TeamRequests, InvitationsAreRefusedInOrder) {
  for (int n = 0; n < 5; ++n) player(n);
  // Offline: the team it founded stays.
  EXPECT_EQ(ask(0, "某人", id(7), "invite_join").back(), "1FE5 对方已下线!");
  const std::int32_t founded = team_of(id(0));
  EXPECT_NE(founded, 0);
  // Any member may invite; a target in a team is refused.
  team({1, 2});
  EXPECT_EQ(ask(0, name(1), id(1), "invite_join"), std::vector<std::string>{"1FE5 对方已在队伍中了!"});
  // Not marked in a team yet holding an entry, or marked full: refused before any team.
  logic([&] { 索引表().置队伍索引(客户表().ID取客户(id(3)), founded); });
  set_state(4, [](状态记录& s) { s.队伍满 = 1; });
  EXPECT_EQ(ask(3, name(0), id(0), "invite_join"), std::vector<std::string>{"1FE5 存在队伍索引!"});
  EXPECT_EQ(ask(4, name(0), id(0), "invite_join"), std::vector<std::string>{"1FE5 你的队伍已满!"});
  EXPECT_EQ(team_of(id(4)), 0);
  EXPECT_FALSE(pending(1, "invite_join", 0));
  EXPECT_FALSE(pending(0, "invite_join", 3));
}

TEST_F(TeamRequests, AFakePlayerJoinsAtOnceAndAFifthMarksTheLeaderFull) {
  for (int n = 0; n < 4; ++n) player(n);
  fake_row(fake_);
  fake_row(fake_ + 1);
  const std::int32_t number = team({0, 1, 2});
  EXPECT_EQ(ask(0, "假", fake_, "invite_join"),
            (std::vector<std::string>{"1FE5 你邀请#Y假#n加入队伍", "1017", "1019"}));
  EXPECT_EQ(members_of(number), (std::vector<std::int32_t>{id(0), id(1), id(2), fake_}));
  // Every member with a session hears both lists, the fake player among them.
  const std::vector<字节集> member = received(1);
  EXPECT_EQ(net_test::commands_of(member), "1017 1019");
  EXPECT_EQ(payload(member[1]).substr(0, 11), "10 19 00 04");
  EXPECT_NE(payload(member[1]).find(text8("假" + std::to_string(fake_))), std::string::npos);
  EXPECT_EQ(state_of(0).队伍满, 0);
  EXPECT_EQ(net_test::commands_of(received(2)), "1017 1019");

  // The fifth member: the leader's full mark goes to its map.
  EXPECT_EQ(ask(0, "假", fake_ + 1, "invite_join"),
            (std::vector<std::string>{"1FE5 你邀请#Y假#n加入队伍", "F0E7", "1017", "1019"}));
  EXPECT_EQ(state_of(0).队伍满, 1);
  EXPECT_EQ(first(received(3), 0xF0E7), state_packet(id(0), "02 02 04"));
  EXPECT_EQ(net_test::commands_of(received(2)), "F0E7 1017 1019");

  // A fake player already in a team, one without a row, a team of five.
  EXPECT_EQ(ask(3, "假", fake_, "invite_join").back(), "1FE5 #G【提示】#n对方已经有队伍了");
  EXPECT_EQ(ask(3, "假", fake_ + 7, "invite_join"), std::vector<std::string>{"1FE5 对方已下线!"});
  fake_row(fake_ + 7);
  EXPECT_EQ(ask(0, "假", fake_ + 7, "invite_join").back(), "1FE5 #G【提示】#n队伍已满");
  EXPECT_EQ(members_of(number).size(), 5u);
}

// ---- asking for the lead

TEST_F(TeamRequests, AMemberAsksTheLeaderInABoxOnlyFromATeam) {
  player(0);
  player(1);
  player(2);
  team({0, 1});
  EXPECT_TRUE(ask(1, "", 0, "request_team_leader").empty());
  const std::vector<字节集> leader = received(0);
  ASSERT_EQ(leader.size(), 1u);
  封包读取类 box(leader[0]);
  box.跳过(12);
  EXPECT_EQ(box.读文本_短长度(), "#Y" + name(1) + "#n申请成为队长，是否同意？");
  EXPECT_EQ(box.读整数(), 30);
  box.读字节();
  EXPECT_EQ(box.读文本(), "reject_count_down");
  确定记录 asked;
  logic([&] { asked = 客户表().看确定(客户表().ID取客户(id(0))); });
  EXPECT_EQ(asked, (确定记录{0, id(1), static_cast<std::int32_t>(connection_of(id(0))), "request_team_leader"}));

  EXPECT_TRUE(ask(2, "", 0, "request_team_leader").empty());
  EXPECT_TRUE(received(0).empty());
  // Another kind, or none, gets no reply.
  EXPECT_TRUE(ask(1, name(0), id(0), "party").empty());
  EXPECT_TRUE(ask(1, name(0), id(0), "").empty());
  EXPECT_TRUE(received(0).empty());
}

// ---- one card at a time

// A request a client repeats at will used to reach the other player each time: 8 s of
// invitations naming two players closed one reading at 128 KB/s. A player now holds one
// card of a request from one sender: the same request repeated meanwhile sends it nothing,
// and once the card is answered, its list emptied or its time over, the next one goes.
TEST_F(TeamRequests, ARepeatedRequestSendsItsReceiverOneCardUntilItIsAnsweredOrOver) {
  const std::string recall = "40 CE " + be32(id(1)) + " 00 00 00 07 " + text8("x");
  const std::string refuse_box = "51 00 " + text8("0");
  const struct {
    const char* what;
    std::function<void()> set_up;
    int sender;
    std::string request;
    int receiver;
    std::uint16_t card;
    std::function<void()> answer;
  } cases[] = {
      {"an invitation, refused", [] {}, 0, request(name(1), id(1), "invite_join"), 1, 0x4FF3,
       [&] { send(1, "10 26 " + text16(name(0)) + " " + text16("invite_join")); }},
      {"an invitation, the list emptied", [] {}, 0, request(name(1), id(1), "invite_join"), 1, 0x4FF3,
       [&] { send(1, f908(30011)); }},
      {"an invitation, ten minutes over", [] {}, 0, request(name(1), id(1), "invite_join"), 1, 0x4FF3,
       [] { later(std::chrono::minutes(11)); }},
      // The server empties the list itself: a player founding a team gets its invitations
      // list emptied, a leader ending its team its requests list.
      {"an invitation, its receiver founding a team and ending it", [] {}, 0,
       request(name(1), id(1), "invite_join"), 1, 0x4FF3,
       [&] {
         send(1, request(name(1), id(1), "request_join"));
         send(1, "00 1A");
       }},
      {"a request to join, refused", [&] { team({0, 2}); }, 1, request(name(2), id(2), "request_join"), 0, 0x4FF3,
       [&] { send(0, "10 26 " + text16(name(1)) + " " + text16("request_join")); }},
      {"a request to join, the leader ending its team and leading another", [&] { team({0, 2}); }, 1,
       request(name(2), id(2), "request_join"), 0, 0x4FF3,
       [&] {
         send(0, "00 1A");
         team({0, 2});
       }},
      {"a request to lead, refused", [&] { team({0, 1}); }, 1, request("", 0, "request_team_leader"), 0, 0xB0B8,
       [&] { send(0, refuse_box); }},
      {"a request to lead, its box closed", [&] { team({0, 1}); }, 1, request("", 0, "request_team_leader"), 0,
       0xB0B8, [] { later(std::chrono::minutes(1)); }},
      {"a recall, refused", [&] { team({0, 1}, {1}); }, 0, recall, 1, 0xB0B8, [&] { send(1, refuse_box); }},
  };
  for (int n = 0; n < 3; ++n) player(n);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    logic([] { 组队申请表() = 组队申请表类{}; });
    reset_players(3);
    k.set_up();
    for (int round = 0; round < 2; ++round) {
      字节集 burst;
      for (int i = 0; i < 100; ++i) {
        const 字节集 packet = test_support::ProtocolClient::frame(十六进制到字节集(k.request));
        burst.insert(burst.end(), packet.begin(), packet.end());
      }
      ASSERT_TRUE(client(k.sender).send_raw(burst));
      ASSERT_TRUE(client(k.sender).settle());
      const std::vector<字节集> got = received(k.receiver);
      EXPECT_EQ(std::ranges::count_if(got, [&](const 字节集& p) { return net_test::command_code(p) == k.card; }), 1)
          << "round " << round << ": " << net_test::commands_of(got);
      k.answer();
      later(std::chrono::minutes(1));
    }
  }
}

// ---- gang applications

TEST_F(TeamRequests, AGangApplicationJoinsTheListAndTellsTheLeader) {
  player(0, R"("道行":1200,"等级":45,"性别":2,"门派":3)");
  player(1);  // the leader
  player(2);
  const int gang_id = gang("青云门", "`帮主` = '" + name(1) + "', `帮派申请列表` = '{\"42\":{\"name\":\"旧\"}}'");
  stored_row(id(1));

  EXPECT_TRUE(ask(0, "青云门", 0, "party_remote").empty());
  const core::JsonTable list = core::JsonTable::from_text(gang_column(gang_id, "帮派申请列表"));
  EXPECT_EQ(list.member_names(), (std::vector<std::string>{"42", std::to_string(id(0))}));
  EXPECT_EQ(list.object(std::to_string(id(0))).dump(),
            R"({"name":")" + name(0) + R"(","道行":1200,"门派":3,"等级":45,"性别":2})");
  const std::vector<字节集> leader = received(1);
  ASSERT_EQ(leader.size(), 2u);
  EXPECT_EQ(net_test::hex(leader[0]), "4D 5A 00 00 00 00 00 00 00 04 10 13 00 02");
  EXPECT_EQ(describe(leader[1]), "5001 #Y" + name(0) + "#n申请#Y加入帮派！#n");

  // Applying again updates the entry in place; another applicant is added behind. The
  // leader hears only of the new one: the first waits in its list.
  character(id(0), R"("道行":1300,"等级":46,"性别":2,"门派":3)");
  EXPECT_TRUE(ask(0, "青云门", 0, "party_remote").empty());
  EXPECT_TRUE(ask(2, "青云门", 0, "party_remote").empty());
  const core::JsonTable after = core::JsonTable::from_text(gang_column(gang_id, "帮派申请列表"));
  EXPECT_EQ(after.member_names(), (std::vector<std::string>{"42", std::to_string(id(0)), std::to_string(id(2))}));
  EXPECT_EQ(after.integer("//" + std::to_string(id(0)) + ".道行"), 1300);
  EXPECT_EQ(described(received(1)), (std::vector<std::string>{"1013", "5001 #Y" + name(2) + "#n申请#Y加入帮派！#n"}));
  // Once refused, a new application is news again.
  character(id(1), kLooks + R"(,"帮派ID":)" + std::to_string(gang_id));
  send(1, "10 26 " + text16(name(0)) + " " + text16("party"));
  received(1);
  EXPECT_TRUE(ask(0, "青云门", 0, "party_remote").empty());
  EXPECT_EQ(described(received(1)), (std::vector<std::string>{"1013", "5001 #Y" + name(0) + "#n申请#Y加入帮派！#n"}));
}

TEST_F(TeamRequests, AGangApplicationIsRefusedToAMemberAndIgnoredForAnUnknownGang) {
  player(0, R"("帮派ID":3)");
  player(1);
  const int gang_id = gang("青云门", "`帮主` = '" + name(1) + "'");
  stored_row(id(1));
  EXPECT_EQ(ask(0, "青云门", 0, "party_remote"),
            std::vector<std::string>{"5001 你已经加入了一个帮派。可在帮派使者清理当前角色帮派数据，重新加入帮派"});
  character(id(0));
  EXPECT_TRUE(ask(0, "白云门", 0, "party_remote").empty());
  // A quote in the name is a name like any other.
  EXPECT_TRUE(ask(0, "青云门' OR '1'='1", 0, "party_remote").empty());
  EXPECT_EQ(gang_column(gang_id, "帮派申请列表"), "");
  EXPECT_TRUE(received(1).empty());
}

// A gang lists at most 100 applicants: a new one takes the place of the oldest, even on a
// list grown as long as its column holds, and the leader hears of it.
TEST_F(TeamRequests, AGangApplicationToAFullListTakesThePlaceOfTheOldest) {
  player(0);
  player(1);  // the leader
  stored_row(id(1));
  // Short entries under small ids, up to the column's 65535 bytes less room for one more.
  std::string list = "{";
  int entries = 0;
  for (;;) {
    const std::string n = std::to_string(entries + 1);
    const std::string entry = (entries == 0 ? "" : ",") + ("\"" + n + "\":{\"name\":\"a" + n) +
                              R"(","道行":0,"门派":1,"等级":1,"性别":1})";
    if (core::utf8_to_gbk(list + entry + "}").size() > 65535 - 40) break;
    list += entry;
    ++entries;
  }
  list += "}";
  ASSERT_GT(entries, 100);
  const int gang_id = gang("青云门", "`帮主` = '" + name(1) + "', `帮派申请列表` = '" + list + "'");
  ASSERT_EQ(core::JsonTable::from_text(gang_column(gang_id, "帮派申请列表")).member_names().size(),
            static_cast<std::size_t>(entries));

  EXPECT_TRUE(ask(0, "青云门", 0, "party_remote").empty());
  const std::vector<std::string> names =
      core::JsonTable::from_text(gang_column(gang_id, "帮派申请列表")).member_names();
  ASSERT_EQ(names.size(), 100u);
  EXPECT_EQ(names.front(), std::to_string(entries - 98));
  EXPECT_EQ(names.back(), std::to_string(id(0)));
  EXPECT_EQ(described(received(1)), (std::vector<std::string>{"1013", "5001 #Y" + name(0) + "#n申请#Y加入帮派！#n"}));
}

// An application the database does not store is told to its applicant, never lost
// without a word; its leader hears nothing.
TEST_F(TeamRequests, AGangApplicationThatIsNotStoredIsToldToTheApplicant) {
  player(0);
  player(1);  // the leader
  stored_row(id(1));
  const int gang_id = gang("青云门", "`帮主` = '" + name(1) + "'");
  sql_->exec("DROP TRIGGER IF EXISTS `申请失败`");
  if (!sql_->exec("CREATE TRIGGER `申请失败` BEFORE UPDATE ON `帮派` FOR EACH ROW "
                  "IF NOT (NEW.`帮派申请列表` <=> OLD.`帮派申请列表`) THEN SIGNAL SQLSTATE '45000'; END IF")) {
    GTEST_SKIP() << "no trigger: " << sql_->error();
  }
  const std::vector<std::string> got = ask(0, "青云门", 0, "party_remote");
  sql_->exec("DROP TRIGGER `申请失败`");
  EXPECT_EQ(got, std::vector<std::string>{"1FE5 #R数据库繁忙!"});
  EXPECT_EQ(gang_column(gang_id, "帮派申请列表"), "");
  EXPECT_TRUE(received(1).empty());
}

// Another writer holds one gang's row: an application to that gang waits for it, and
// nothing else does. Applications to another gang land while the row is still held, their
// leader hearing of each, and a bystander's request that reads the database is answered.
TEST_F(TeamRequests, AnApplicationWaitingOnItsGangsHeldRowHoldsUpNoOtherGangNorABystander) {
  ASSERT_TRUE(core::线程池().创建(core::kWorkerLanes + 4, core::kWorkerLanes + 4));
  struct Stop {
    ~Stop() { core::线程池().停止(); }
  } stop;
  for (int n = 0; n < 7; ++n) player(n);
  stored_row(id(1));
  stored_row(id(2));
  const int held = gang("青云门", "`帮主` = '" + name(1) + "'");
  const int other = gang("白云门", "`帮主` = '" + name(2) + "'");
  const auto applicants = [&](int gang_id) {
    return core::JsonTable::from_text(gang_column(gang_id, "帮派申请列表")).member_names();
  };
  const auto told = [&](const std::vector<int>& who) {
    std::vector<std::string> tips;
    for (int n : who) {
      tips.push_back("1013");
      tips.push_back("5001 #Y" + name(n) + "#n申请#Y加入帮派！#n");
    }
    return tips;
  };

  for (int n = 0; n < 7; ++n) received(n);

  test_support::SqlFixture holder(settings_, settings_.game_database);
  ASSERT_TRUE(holder.exec("START TRANSACTION")) << holder.error();
  ASSERT_EQ(holder.query("SELECT id FROM `帮派` WHERE id = " + std::to_string(held) + " FOR UPDATE").size(), 1u);
  ASSERT_TRUE(client(0).send_packet_hex(request("青云门", 0, "party_remote")));
  ASSERT_TRUE(test_support::eventually([&] {
    return !sql_->query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + settings_.db_user +
                        "' AND ID <> CONNECTION_ID() AND TIME_MS >= 100 AND "
                        "(INFO LIKE 'UPDATE %' OR INFO LIKE '% FOR UPDATE')")
                .empty();
  })) << "the application never waited on the row";

  for (int n : {3, 4, 5}) EXPECT_TRUE(ask(n, "白云门", 0, "party_remote").empty()) << n;
  EXPECT_EQ(applicants(other), (std::vector<std::string>{std::to_string(id(3)), std::to_string(id(4)),
                                                         std::to_string(id(5))}));
  EXPECT_EQ(described(received(2)), told({3, 4, 5}));
  EXPECT_EQ(net_test::commands_of(replies(client(6), "80 24")), "8025");
  EXPECT_TRUE(applicants(held).empty()) << "the row is still held";

  ASSERT_TRUE(holder.exec("COMMIT")) << holder.error();
  EXPECT_TRUE(replies_to(client(0)).empty());
  EXPECT_EQ(applicants(held), std::vector<std::string>{std::to_string(id(0))});
  EXPECT_EQ(described(received(1)), told({0}));
}

// ---- movement and recall

TEST_F(TeamRequests, TheLeaderMovesAPresentMemberOnItsOwnMap) {
  player(0);
  player(1);
  player(2);
  player(3, "", {5, 5, 0, 6000});
  team({0, 1, 2}, {2});
  const std::string step = "40 AE " + be32(id(1)) + " " + be32(kTown) + " 00 2A 00 2B 00 03";
  EXPECT_EQ(first(replies(client(0), step), 0x402F), "40 2F 00 2A 00 2B " + be32(id(1)) + " 03");
  坐标记录 where;
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(1))); });
  EXPECT_EQ(where, (坐标记录{42, 43, 3, kTown}));

  const struct {
    const char* what;
    int sender;
    int member;
    std::int32_t map;
  } ignored[] = {
      {"an away member", 0, 2, kTown},
      {"sent by a member", 1, 0, kTown},
      {"another map", 0, 1, 6000},
      {"not in the team", 0, 3, kTown},
  };
  for (const auto& k : ignored) {
    SCOPED_TRACE(k.what);
    EXPECT_TRUE(send(k.sender, "40 AE " + be32(id(k.member)) + " " + be32(k.map) + " 00 01 00 01 00 01").empty());
  }
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(2))); });
  EXPECT_EQ(where, (坐标记录{20, 30, 4, kTown}));
}

// A leader's client that reports its member's steps without pause reached everybody on
// the map with each one, the member among them: the member and a neighbour now see the
// member step at most four times a second, last where it was put last, while the leader's
// client gets each at once.
TEST_F(TeamRequests, ALeadersFloodOfStepsReachesTheMemberAndANeighbourFourTimesASecondEndingWhereTheMemberStands) {
  for (int n = 0; n < 3; ++n) player(n);
  team({0, 1});
  constexpr int kSteps = 150;  // within the moves a session may send at once
  字节集 burst;
  for (int x = 1; x <= kSteps; ++x) {
    const 字节集 packet = test_support::ProtocolClient::frame(
        十六进制到字节集("40 AE " + be32(id(1)) + " " + be32(kTown) + " " + be16(x) + " 00 07 00 03"));
    burst.insert(burst.end(), packet.begin(), packet.end());
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(client(0).send_raw(burst));
  ASSERT_TRUE(client(0).settle());
  until_steps_sent(connection_of(id(1)));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto steps = [&](const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      if (net_test::command_code(p) == 0x402F) out.push_back(payload(p));
    }
    return out;
  };
  const std::string last = "40 2F " + be16(kSteps) + " 00 07 " + be32(id(1)) + " 03";
  const std::vector<std::string> own = steps(client(0).arrived());
  ASSERT_EQ(own.size(), static_cast<std::size_t>(kSteps));
  EXPECT_EQ(own.back(), last);
  for (const int n : {1, 2}) {
    SCOPED_TRACE(n == 1 ? "the member" : "a neighbour");
    const std::vector<std::string> seen = steps(received(n));
    EXPECT_LE(seen.size(), 2 + static_cast<std::size_t>(elapsed / k地图步伐间隔));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), last);
  }
  坐标记录 where;
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(1))); });
  EXPECT_EQ(where, (坐标记录{kSteps, 7, 3, kTown}));
}

TEST_F(TeamRequests, TheLeaderBringsAMemberToItsExactPlace) {
  player(0, "", {77, 66, 5, 6000});
  player(1);
  player(2);
  team({0, 1, 2}, {2});
  replies(client(0), "10 98 " + be32(id(1)));
  坐标记录 where;
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(1))); });
  EXPECT_EQ(where, (坐标记录{77, 66, 5, 6000}));
  // Not an away member, and not at a member's word.
  replies(client(0), "10 98 " + be32(id(2)));
  replies(client(1), "10 98 " + be32(id(0)));
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(2))); });
  EXPECT_EQ(where, (坐标记录{20, 30, 4, kTown}));
}

// The leader brings its members one by one: a member who fights stays on its battle's map
// while the other comes, and steps away from the team rather than stay behind as one the
// leader leads; once its fight is over its 00 1C brings it to the leader. A step the
// leader reports names the leader's map: it walks no member who stands on another,
// fighting or not.
TEST_F(TeamRequests, TheLeaderBringsNoFighterOffItsBattlesMap) {
  player(0, "", {77, 66, 5, 6000});
  player(1);
  player(2);
  const std::int32_t number = team({0, 1, 2});
  const auto where = [&](int n) {
    坐标记录 at;
    logic([&] { at = 客户表().取坐标(客户表().ID取客户(id(n))); });
    return at;
  };
  for (const int fighting : {1, 0}) {
    SCOPED_TRACE(fighting ? "a step in a battle" : "a step out of battle");
    set_state(1, [&](状态记录& s) { s.在战斗 = fighting; });
    EXPECT_TRUE(send(0, "40 AE " + be32(id(1)) + " " + be32(6000) + " 00 01 00 01 00 01").empty());
    EXPECT_EQ(where(1), kHome);
  }

  set_state(1, [](状态记录& s) { s.在战斗 = 1; });
  received(1);
  send(0, "10 98 " + be32(id(1)));
  send(0, "10 98 " + be32(id(2)));
  EXPECT_EQ(where(1), kHome);
  EXPECT_EQ(where(2), (坐标记录{77, 66, 5, 6000}));
  const std::vector<std::string> told = described(received(1));
  EXPECT_NE(std::ranges::find(told, "1FE5 你暂离了队伍"), told.end());
  std::int32_t away = 0;
  logic([&] { away = 队伍表().是否暂离(number, id(1)); });
  EXPECT_NE(away, 0);
  EXPECT_EQ(state_of(1).是队员, 0);

  set_state(1, [](状态记录& s) { s.在战斗 = 0; });
  send(1, "00 1C");
  EXPECT_EQ(where(1), (坐标记录{77, 66, 5, 6000}));
  EXPECT_EQ(state_of(1).是队员, 1);
}

// Each 10 98 is a whole entry of the member, and the leader may send it without end: the
// member comes once a second, counted from its own last map entry.
TEST_F(TeamRequests, TheLeaderBringsAMemberOnceASecond) {
  player(0, "", {77, 66, 5, 6000});
  player(1);
  team({0, 1});
  const auto bring = [&] {
    received(1);
    send(0, "10 98 " + be32(id(1)));
    const std::vector<字节集> got = received(1);
    return std::ranges::any_of(got, [](const 字节集& p) { return net_test::command_code(p) == 0xFFE1; });
  };
  EXPECT_TRUE(bring());
  place(1, kHome);
  EXPECT_FALSE(bring());
  坐标记录 where;
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(1))); });
  EXPECT_EQ(where, kHome);
  at(2024, 5, 1, 12, 0, 1);
  EXPECT_TRUE(bring());
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(1))); });
  EXPECT_EQ(where, (坐标记录{77, 66, 5, 6000}));
}

TEST_F(TeamRequests, TheLeaderRecallsAMemberWithABox) {
  player(0);
  player(1);
  player(2);
  player(3);
  team({0, 1, 2}, {1});
  EXPECT_TRUE(replies(client(0), "40 CE " + be32(id(1)) + " 00 00 00 07 " + text8("x")).empty());
  const std::vector<字节集> member = received(1);
  ASSERT_EQ(member.size(), 1u);
  封包读取类 box(member[0]);
  box.跳过(12);
  EXPECT_EQ(box.读文本_短长度(), "队长召集您归队，是否同意归队");
  EXPECT_EQ(box.读整数(), 30);
  box.读字节();
  EXPECT_EQ(box.读文本(), "召唤归队");
  确定记录 asked;
  logic([&] { asked = 客户表().看确定(客户表().ID取客户(id(1))); });
  EXPECT_EQ(asked, (确定记录{id(1), 0, static_cast<std::int32_t>(connection_of(id(1))), "召唤归队"}));

  // Not by a member, not of a stranger, and a first number 0 is no recall.
  received(0);
  replies(client(2), "40 CE " + be32(id(1)) + " 00 00 00 07 " + text8("x"));
  replies(client(0), "40 CE " + be32(id(3)) + " 00 00 00 07 " + text8("x"));
  replies(client(0), "40 CE 00 00 00 00 00 00 00 07 " + text8("x"));
  EXPECT_TRUE(received(1).empty());
  EXPECT_TRUE(received(3).empty());
  EXPECT_TRUE(received(0).empty());
}

TEST_F(TeamRequests, TheClientsRequestListsAreEmptiedOnDemand) {
  player(0);
  EXPECT_EQ(net_test::hex(replies(client(0), f908(30011)).at(0)), kClearedInvitations);
  const std::vector<字节集> requests = replies(client(0), f908(30012));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(payload(requests[0]), "F0 99 " + text8("request_join"));
}

}  // namespace
