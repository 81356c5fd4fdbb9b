// Answers to team and gang requests over the real socket (10 24 accept, 10 26 refuse):
// joining a team on an invitation or a request, the refusals, the gang applicant accepted
// or refused by its gang's leader; and the team window's nearby lists (F908 20012).
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/db_pool.h"
#include "core/executor.h"
#include "core/json_table.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "social/team_fixture.h"
#include "support/concurrency.h"

namespace {

using social_test::kTown;
using social_test::TeamTest;

class TeamAnswers : public TeamTest {
 protected:
  static std::string answer(const std::string& command, const std::string& name, const std::string& kind) {
    return command + " " + text16(name) + " " + text16(kind);
  }
  std::vector<std::string> accept(int n, const std::string& name, const std::string& kind) {
    return described(send(n, answer("10 24", name, kind)));
  }
  std::vector<std::string> refuse(int n, const std::string& name, const std::string& kind) {
    return described(send(n, answer("10 26", name, kind)));
  }
  // The trim of one entry of the client's list of that kind.
  static std::string trim(const std::string& kind, const std::string& name) {
    return "F0 97 " + text8(kind) + " 00 01 " + text8(name);
  }
  // Members without sessions until the character's team has five.
  static void fill(std::int32_t leader) {
    const std::int32_t number = 队伍表().角色取队伍(leader);
    for (std::int32_t extra = 1'999'000; 队伍表().取人数(number) < 5; ++extra) 队伍表().增加队员(number, 0, extra);
  }
  // The lists' counts among packets, as "1017 2".
  static std::vector<std::string> lists(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      const std::uint16_t command = net_test::command_code(p);
      if (command != 0x1017 && command != 0x1019) continue;
      out.push_back(payload(p).substr(0, 11));
    }
    return out;
  }
};

// ---- team answers

TEST_F(TeamAnswers, AnInvitationAcceptedJoinsTheTeamOnce) {
  player(0);
  player(1);
  ask(0, name(1), id(1), "invite_join");
  received(1);
  const std::vector<字节集> got = send(1, answer("10 24", name(0), "invite_join"));
  ASSERT_GE(got.size(), 5u) << net_test::commands_of(got);
  EXPECT_EQ(payload(got[0]), state_packet(id(1), "02 02 05"));
  EXPECT_EQ(payload(got[1]), trim("invite_join", name(0)));
  EXPECT_EQ(describe(got[2]), "1FE5 你加入了一支队伍");
  EXPECT_EQ(lists(got), (std::vector<std::string>{"10 17 00 02", "10 19 00 02"}));
  EXPECT_EQ(lists(received(0)), (std::vector<std::string>{"10 17 00 02", "10 19 00 02"}));
  EXPECT_EQ(members_of(team_of(id(0))), (std::vector<std::int32_t>{id(0), id(1)}));
  EXPECT_EQ(state_of(1).是队员, 1);
  EXPECT_FALSE(pending(1, "invite_join", 0));

  // Replayed, or never sent: nothing changes, nothing is said.
  EXPECT_TRUE(accept(1, name(0), "invite_join").empty());
  EXPECT_TRUE(accept(0, name(1), "request_join").empty());
  EXPECT_TRUE(accept(0, name(1), "other").empty());
  EXPECT_TRUE(received(0).empty());
  EXPECT_EQ(members_of(team_of(id(0))).size(), 2u);
}

// The inviter follows a team elsewhere: the new member comes to it.
TEST_F(TeamAnswers, AnInviteeJoinsAFollowingInviterWhereItStands) {
  player(0, "", {50, 60, 2, 6000});
  player(1);
  player(2, "", {50, 60, 2, 6000});
  team({2, 0});
  ask(0, name(1), id(1), "invite_join");
  // Within a second of the invitee's last map change the answer is dropped whole, and the
  // invitation stays to be answered again.
  logic([&] { 客户表().置入图时间(客户表().ID取客户(id(1)), core::clock::now()); });
  EXPECT_TRUE(accept(1, name(0), "invite_join").empty());
  EXPECT_EQ(members_of(team_of(id(2))), (std::vector<std::int32_t>{id(2), id(0)}));
  at(2024, 5, 1, 12, 0, 1);
  accept(1, name(0), "invite_join");
  坐标记录 where;
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(1))); });
  EXPECT_EQ(where, (坐标记录{50, 60, 2, 6000}));
  EXPECT_EQ(members_of(team_of(id(2))), (std::vector<std::int32_t>{id(2), id(0), id(1)}));
}

TEST_F(TeamAnswers, ALeaderTakesAFifthMemberFromAnotherMap) {
  for (int n = 0; n < 6; ++n) player(n, n == 0 ? R"("起飞":1,"载具":1)" : "");
  place(4, {5, 5, 1, 6000});
  team({0, 1, 2, 3});
  ask(4, name(0), id(0), "request_join");
  const std::vector<字节集> leader = send(0, answer("10 24", name(4), "request_join"));
  EXPECT_EQ(first(leader, 0xF0E7), state_packet(id(0), "02 02 04"));
  EXPECT_EQ(lists(leader), (std::vector<std::string>{"10 17 00 05", "10 19 00 05"}));
  EXPECT_EQ(first(leader, 0xF097), trim("request_join", name(4)));
  EXPECT_EQ(state_of(0).队伍满, 1);
  // The map sees the full mark and every member's flight look.
  const std::vector<字节集> bystander = received(5);
  EXPECT_EQ(first(bystander, 0xF0E7), state_packet(id(0), "02 02 04"));
  int looks = 0;
  for (const 字节集& p : bystander) looks += net_test::command_code(p) == 0xF0DD;
  EXPECT_EQ(looks, 5);
  EXPECT_EQ(lists(received(3)), (std::vector<std::string>{"10 17 00 05", "10 19 00 05"}));
  坐标记录 where;
  logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(4))); });
  EXPECT_EQ(where, (坐标记录{20, 30, 4, kTown}));
  EXPECT_EQ(state_of(4).是队员, 1);
}

// Each case breaks one condition of an answer to a recorded request; the tip, or silence.
TEST_F(TeamAnswers, TeamAnswersAreRefusedInOrder) {
  struct Case {
    const char* what;
    const char* kind;
    std::function<void()> setup;  // after 1 asked to join 0's team / 0 invited 1
    std::string tip;             // "" for no reply
  };
  const std::vector<Case> cases{
      {"requester in a team since", "request_join", [this] { team({1}); }, "对方已经在队伍中了"},
      {"leader fighting", "request_join", [this] { set_state(0, [](状态记录& s) { s.在战斗 = 1; }); },
       "还是专心战斗吧"},
      {"requester fighting", "request_join", [this] { set_state(1, [](状态记录& s) { s.在战斗 = 1; }); }, "对方正忙"},
      {"another tower floor", "request_join",
       [this] {
         character(id(0), kLooks + R"(,"当前妖塔":"2")");
         place(0, {1, 1, 0, 40000});
       },
       "对方与你不在同一层的妖塔，无法组队"},
      {"team full", "request_join", [this] { logic([&] { fill(id(0)); }); }, "队伍已满"},
      {"no longer leading", "request_join",
       [this] { set_state(0, [](状态记录& s) { s.是队长 = 0; }); }, ""},
      {"inviter left its team", "invite_join", [this] { set_state(0, [](状态记录& s) { s.在队伍 = 0; }); },
       "对方不在队伍中"},
      {"invitee fighting", "invite_join", [this] { set_state(1, [](状态记录& s) { s.在战斗 = 1; }); },
       "还是专心战斗吧"},
      {"inviter fighting", "invite_join", [this] { set_state(0, [](状态记录& s) { s.在战斗 = 1; }); }, "对方正忙"},
      {"inviter's team full", "invite_join", [this] { logic([&] { fill(id(0)); }); }, "队伍已满"},
      // Joining on another map is the requester's map change: none within a second of its
      // last one.
      {"requester changed maps a moment ago", "request_join",
       [this] {
         place(1, {5, 5, 1, 6000});
         logic([&] { 客户表().置入图时间(客户表().ID取客户(id(1)), core::clock::now()); });
       },
       ""},
      {"requester gone", "request_join",
       [this] {
         logic([&] {
           // The request came from a session its character no longer plays on.
           组队申请 ghost = *组队申请表().查找(客户表().ID取客户(id(0)), "request_join", name(1));
           组队申请表().删除(ghost);
           ghost.申请者连接 += 100000;
           组队申请表().记下(ghost);
         });
       },
       "对方已下线!"},
  };
  for (int n = 0; n < 3; ++n) player(n);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(3);
    const bool join = std::string(k.kind) == "request_join";
    team({0});
    ask(join ? 1 : 0, join ? name(0) : name(1), join ? id(0) : id(1), k.kind);
    k.setup();
    const int answerer = join ? 0 : 1;
    const std::vector<std::string> got = accept(answerer, name(join ? 1 : 0), k.kind);
    EXPECT_EQ(got, k.tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{"1FE5 " + k.tip});
    EXPECT_EQ(members_of(team_of(id(0))).size(), k.what == std::string("team full") ||
                                                         k.what == std::string("inviter's team full")
                                                     ? 5u
                                                     : 1u);
  }
}

// Nobody joins a team while anyone of it fights, whichever way in: the leader's yes to a
// request, a yes to an invitation of a member standing away (who may invite while the
// others fight), a fake player invited. Player 2 stands away from the team in each case;
// an away member's own encounter makes its team one in a fight too. The one answering (or
// inviting) is told, and the team stays as it was.
TEST_F(TeamAnswers, NobodyJoinsATeamInAFight) {
  const struct {
    const char* what;
    int fighter;
    std::function<std::vector<std::string>()> join;
  } cases[] = {
      {"the leader's yes to a request", 2,
       [this] {
         ask(1, name(0), id(0), "request_join");
         return accept(0, name(1), "request_join");
       }},
      {"a yes to an away member's invitation", 0,
       [this] {
         ask(2, name(1), id(1), "invite_join");
         return accept(1, name(2), "invite_join");
       }},
      {"a fake player invited", 2, [this] { return ask(0, "假", fake_, "invite_join"); }},
  };
  for (int n = 0; n < 3; ++n) player(n);
  fake_row(fake_);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset_players(3);
    const std::int32_t number = team({0, 2}, {2});
    set_state(k.fighter, [](状态记录& s) { s.在战斗 = 1; });
    const std::vector<std::string> got = k.join();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "1FE5 队伍正在战斗中!");
    EXPECT_EQ(members_of(number), (std::vector<std::int32_t>{id(0), id(2)}));
  }
}

// A new member comes to where its team stands, its leader's place, whoever invited it: the
// leader from another map, or a member standing away elsewhere. Coming over is its map
// change: onto the tournament field unsigned, or within a second of its last, the answer
// is dropped whole and the invitation stays to be answered again.
TEST_F(TeamAnswers, AnInviteeComesToItsLeader) {
  static constexpr 坐标记录 kThere{50, 60, 2, 6000};
  const struct {
    const char* what;
    坐标记录 leader;
    int inviter;  // 2 stands away from the team, at home
    bool just_moved;
    bool joins;
  } cases[] = {
      {"the leader's invitation", kThere, 0, false, true},
      {"an away member's invitation", kThere, 2, false, true},
      {"onto the field unsigned", {30, 30, 0, k试道场地图}, 0, false, false},
      {"within a second of its last map change", kThere, 0, true, false},
  };
  for (int n = 0; n < 3; ++n) player(n);
  int second = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    at(2024, 5, 1, 12, 0, ++second);
    reset_players(3);
    place(0, k.leader);
    team({0, 2}, {2});
    ask(k.inviter, name(1), id(1), "invite_join");
    if (k.just_moved) logic([&] { 客户表().置入图时间(客户表().ID取客户(id(1)), core::clock::now()); });
    accept(1, name(k.inviter), "invite_join");
    坐标记录 where;
    logic([&] { where = 客户表().取坐标(客户表().ID取客户(id(1))); });
    EXPECT_EQ(where, k.joins ? k.leader : kHome);
    EXPECT_EQ(team_of(id(1)) != 0, k.joins);
    EXPECT_EQ(pending(1, "invite_join", k.inviter), !k.joins);
  }
}

TEST_F(TeamAnswers, ARefusalTrimsTheListAndTellsTheOtherSideOnlyOfARecordedRequest) {
  player(0);
  player(1);
  team({0});
  ask(1, name(0), id(0), "request_join");
  received(0);
  const std::vector<字节集> refuser = send(0, answer("10 26", name(1), "request_join"));
  ASSERT_EQ(refuser.size(), 2u);
  EXPECT_EQ(payload(refuser[0]), trim("request_join", name(1)));
  EXPECT_EQ(describe(refuser[1]), "1FE5 你拒绝了#R" + name(1) + "#n的组队申请");
  EXPECT_EQ(described(received(1)), std::vector<std::string>{"1FE5 对方拒绝了你的组队申请"});
  EXPECT_FALSE(pending(0, "request_join", 1));

  ask(0, name(1), id(1), "invite_join");
  received(1);
  EXPECT_EQ(refuse(1, name(0), "invite_join").back(), "1FE5 你拒绝了#R" + name(0) + "#n的组队邀请");
  EXPECT_EQ(described(received(0)), std::vector<std::string>{"1FE5 对方拒绝了你的组队邀请"});

  // Nothing recorded: only the refuser's own trim and tip.
  EXPECT_EQ(refuse(1, name(0), "invite_join").size(), 2u);
  EXPECT_TRUE(received(0).empty());
  EXPECT_TRUE(refuse(1, name(0), "other").empty());
}

// ---- gang applicants

class GangAnswers : public TeamAnswers {
 protected:
  void SetUp() override {
    TeamAnswers::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gang_ = gang("青云门", "`帮主` = '" + name(0) + "', `帮派图标` = 'g.png', `帮派申请列表` = '{" + entry(1) + "," +
                              entry(2) + "," + entry(3) + R"(,"42":{"name":"旧"}})" + "'");
    player(0, R"("帮派ID":)" + std::to_string(gang_) + R"(,"帮派职位":"帮主")");
    player(1);
    player(2, R"("帮派ID":9)");
    player(3);
    player(4, R"("帮派ID":)" + std::to_string(gang_) + R"(,"帮派职位":"帮众")");
    stored_row(id(1));
  }
  std::string entry(int n) {
    return "\"" + std::to_string(id(n)) + R"(":{"name":")" + name(n) + R"(","道行":1,"门派":1,"等级":30,"性别":1})";
  }
  // What an accepted applicant's document holds of the gang.
  void expect_member(const core::JsonTable& document) const {
    EXPECT_EQ(document.integer("帮派ID"), gang_);
    EXPECT_EQ(document.text("帮派名称"), "青云门");
    EXPECT_EQ(document.text("帮派职位"), "帮众");
    EXPECT_EQ(document.integer("入帮时间"), 取时间戳());
    EXPECT_EQ(document.integer("帮派活力值"), 100);
    EXPECT_EQ(document.text("称谓"), "青云门帮众");
    EXPECT_EQ(document.text("//所有称谓.帮派"), "青云门帮众");
  }
  std::vector<std::string> listed() {
    return core::JsonTable::from_text(gang_column(gang_, "帮派申请列表")).member_names();
  }
  int gang_ = 0;
};

TEST_F(GangAnswers, TheLeaderAcceptsAnApplicantWhoBecomesAMember) {
  EXPECT_EQ(send(0, answer("10 24", name(1), "party")).size(), 1u);
  expect_member(cached(id(1), "角色"));
  const std::vector<字节集> applicant = received(1);
  const std::vector<std::string> words = described(applicant);
  ASSERT_GE(words.size(), 6u) << net_test::commands_of(applicant);
  EXPECT_EQ(words[0], "5001 你成功加入了帮派#R青云门");
  EXPECT_EQ(words[1], "5000 你成功加入了帮派#R青云门");
  EXPECT_EQ(payload(applicant[2]).substr(0, 2), "FF");
  EXPECT_EQ(net_test::command_code(applicant[3]), 0x5039);
  EXPECT_EQ(net_test::command_code(applicant[applicant.size() - 2]), 0xF301);
  EXPECT_EQ(payload(applicant.back()), "FF F7 " + be32(id(1)) + " 00 01 00 24 04 " + text8("青云门帮众"));
  EXPECT_EQ(listed(), (std::vector<std::string>{std::to_string(id(2)), std::to_string(id(3)), "42"}));
}

TEST_F(GangAnswers, AnApplicantInAnotherGangOrRefusedLeavesTheList) {
  std::vector<字节集> leader = send(0, answer("10 24", name(2), "party"));
  ASSERT_EQ(leader.size(), 2u);
  EXPECT_EQ(payload(leader[0]), trim("party", name(2)));
  EXPECT_EQ(describe(leader[1]), "5001 对方已经在一个帮派中了!");
  EXPECT_EQ(cached(id(2), "角色").integer("帮派ID"), 9);

  leader = send(0, answer("10 26", name(3), "party"));
  ASSERT_EQ(leader.size(), 1u);
  EXPECT_EQ(payload(leader[0]), trim("party", name(3)));
  EXPECT_EQ(described(received(3)), (std::vector<std::string>{"5001 #R青云门#n拒绝你加入帮派!",
                                                              "5000 #R青云门#n拒绝你加入帮派!"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{std::to_string(id(1)), "42"}));
}

TEST_F(GangAnswers, OnlyTheLeaderOrDeputyAnswersAndOnlyAListedApplicant) {
  EXPECT_TRUE(accept(4, name(1), "party").empty());  // a plain member
  EXPECT_TRUE(refuse(4, name(1), "party").empty());
  EXPECT_TRUE(accept(0, name(5), "party").empty());  // never applied
  EXPECT_EQ(cached(id(1), "角色").integer("帮派ID"), 0);
  EXPECT_EQ(listed().size(), 4u);
  // A deputy may.
  ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `副帮主` = '" + name(4) + "' WHERE id = " + std::to_string(gang_)));
  EXPECT_EQ(refuse(4, name(1), "party").size(), 1u);
  EXPECT_EQ(listed().size(), 3u);
}

// An applicant out of the game is read and written on a worker, the leader's session held:
// with its row held by another connection the leader's accept waits for it, while everyone
// else is answered meanwhile.
TEST_F(GangAnswers, AnApplicantOutOfTheGameIsAcceptedWhileOthersAreAnswered) {
  using namespace std::chrono_literals;
  stored(id(6), R"("等级":30)");
  ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `帮派申请列表` = '{" + entry(6) + "}' WHERE id = " + std::to_string(gang_)));
  ASSERT_TRUE(core::线程池().创建(2, 2));
  struct PoolStop {
    ~PoolStop() { core::线程池().停止(0); }
  } pool_stop;
  received(0);
  {
    test_support::SqlFixture holder(settings_, settings_.game_database);
    ASSERT_TRUE(holder.exec("START TRANSACTION"));
    ASSERT_EQ(holder.query("SELECT id FROM `角色` WHERE id = " + std::to_string(id(6)) + " FOR UPDATE").size(), 1u);
    ASSERT_TRUE(client(0).send_packet_hex(answer("10 24", name(6), "party")));
    ASSERT_TRUE(test_support::eventually(
        [&] {
          return !holder
                      .query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + settings_.db_user +
                             "' AND ID <> CONNECTION_ID() AND TIME_MS >= 100 AND INFO LIKE 'UPDATE %'")
                      .empty();
        }))
        << "the applicant's write never waited on its row";
    EXPECT_TRUE(client(3).settle()) << "another player is answered while the row is held";
    ASSERT_TRUE(holder.exec("COMMIT"));
  }
  ASSERT_TRUE(client(0).settle());
  EXPECT_EQ(described(received(0)), std::vector<std::string>{"F097"});
  const core::JsonTable document =
      core::JsonTable::from_text(sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(6)))[0][0]);
  expect_member(document);
  EXPECT_EQ(document.integer("等级"), 30) << "the rest of the document as it was";
  EXPECT_TRUE(listed().empty());
}

// An applicant deleted since it applied leaves the list at the first accept; a second
// accept finds nothing to read, and neither ran a statement on the logic executor.
TEST_F(GangAnswers, AnApplicantThatNoLongerExistsLeavesTheListAtOnce) {
  ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `帮派申请列表` = '{" + entry(6) + "," + entry(1) + "}' WHERE id = " +
                         std::to_string(gang_)));
  const std::uint64_t on_logic = core::statements_on_logic();
  const std::vector<字节集> leader = send(0, answer("10 24", name(6), "party"));
  EXPECT_EQ(leader.size(), 1u);
  for (const 字节集& p : leader) EXPECT_EQ(payload(p), trim("party", name(6)));
  EXPECT_EQ(listed(), std::vector<std::string>{std::to_string(id(1))});
  const std::uint64_t reads = 游戏库连接池().runs(core::GameSql::select_character_document);
  EXPECT_TRUE(accept(0, name(6), "party").empty());
  EXPECT_EQ(游戏库连接池().runs(core::GameSql::select_character_document), reads);
  EXPECT_EQ(core::statements_on_logic(), on_logic);
  EXPECT_EQ(listed(), std::vector<std::string>{std::to_string(id(1))});
}

// ---- nearby lists

class Nearby : public TeamAnswers {
 protected:
  std::vector<字节集> search(int n, const std::string& kind) { return send(n, f908(20012, {kind})); }
  // The entries' character ids in the answer, in order.
  static std::vector<std::string> ids_listed(const std::vector<字节集>& got) {
    std::vector<std::string> out;
    for (const 字节集& p : got) {
      if (net_test::command_code(p) != 0x4FF3) continue;
      const std::string hex = payload(p);
      for (std::size_t at = hex.find("01 31 04 08 "); at != std::string::npos; at = hex.find("01 31 04 08 ", at + 1)) {
        out.push_back(hex.substr(at + 12, 23));
      }
    }
    return out;
  }
  static std::string hex_text(int character_id) { return text8(hex_id(character_id)).substr(3); }
};

TEST_F(Nearby, PlayersInNoTeamWithinAHundred) {
  player(0, R"("帮派":"青云门")", {100, 100, 0, kTown});
  player(1, R"("帮派":"青云门")", {200, 114, 0, kTown});  // 100.98, cut to 100
  player(2, "", {201, 100, 0, kTown});                    // 101
  player(3, "", {100, 101, 0, kTown});                    // in a team
  player(4, "", {100, 100, 0, 6000});                     // another map
  team({3});
  const std::vector<字节集> got = search(0, "around_player");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(payload(got[0]), "4F F3 00 00 00 " + text8("around_player") + " 00 01 00 00 17 71 00 08 01 31 04 " +
                                 text8(hex_id(id(1))) + " 00 1F 02 00 50 00 01 04 " + text8(name(1)) +
                                 " 00 1D 01 01 00 2C 02 00 02 00 51 04 0C C7 AC D4 AA C9 BD BD F0 B9 E2 B6 B4"
                                 " 00 56 07 1B 5C 00 21 04 " +
                                 text8("青云门") + " 01 00");
  // Nobody: no answer; another kind: none either.
  EXPECT_TRUE(search(4, "around_player").empty());
  EXPECT_TRUE(search(0, "around_other").empty());
}

TEST_F(Nearby, TeamsByTheirLeadersWithinEighty) {
  player(0, "", {100, 100, 0, kTown});
  player(1, "", {180, 100, 0, kTown});  // 80
  player(2, "", {100, 181, 0, kTown});  // 81
  player(3, "", {100, 100, 0, kTown});
  player(4, "", {101, 100, 0, kTown});
  team({1, 3, 4}, {4});
  team({2});
  const std::vector<字节集> got = search(0, "around_team");
  ASSERT_EQ(got.size(), 1u);
  const std::string hex = payload(got[0]);
  const std::string head = "4F F3 00 00 00 " + text8("around_team") + " 00 01";
  EXPECT_EQ(hex.substr(0, head.size()), head);
  EXPECT_EQ(ids_listed(got), std::vector<std::string>{hex_text(id(1))});
  // Leader's fields, the fixed ones, then the count with the away member.
  const std::string tail = "00 2C 02 00 02 00 51 04 0C D6 D5 C4 CF C9 BD D3 F1 D6 F9 B6 B4 00 56 07 1B 5A 03 00";
  ASSERT_GE(hex.size(), tail.size());
  EXPECT_EQ(hex.substr(hex.size() - tail.size()), tail);
}

// Forty players in range: 31 listed. Sessions without clients stand for most of them.
TEST_F(Nearby, AtMostThirtyOnePlayers) {
  player(0, "", {100, 100, 0, kTown});
  const int base = 2'000'000'000 + static_cast<int>(getpid() % 1000) * 50;
  logic([&] {
    for (int i = 0; i < 40; ++i) {
      const net::ConnectionId c = 800000 + static_cast<net::ConnectionId>(i);
      账号记录 account{.sid = "s", .账号 = "附" + std::to_string(i), .权限 = 0, .代理 = ""};
      ASSERT_TRUE(客户表().客户上线(c, account));
      ASSERT_TRUE(客户表().置ID(c, base + i));
      坐标记录 ignored;
      客户表().置坐标(c, {100 + i, 100, 0, kTown}, ignored, false);
    }
  });
  for (int i = 0; i < 40; ++i) cache(base + i, "角色", R"({"ID":)" + std::to_string(base + i) + R"(,"等级":9})");
  EXPECT_EQ(ids_listed(search(0, "around_player")).size(), 31u);
  for (int i = 0; i < 40; ++i) 文档缓存().remove(std::to_string(base + i) + "角色");
}

// The list reads up to 31 other players' documents: a session asks it five times at once,
// then twice a second, and the requests beyond are dropped unanswered; the answers it
// gets are the list as it stands.
TEST_F(Nearby, ABurstOfSearchesIsAnsweredWithinTheAllowance) {
  at(2024, 5, 1, 12, 0, 1);
  player(0, "", {100, 100, 0, kTown});
  player(1, "", {120, 100, 0, kTown});
  const std::vector<字节集> alone = search(0, "around_player");
  ASSERT_EQ(alone.size(), 1u);
  const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集(f908(20012, {"around_player"})), 1000);
  const auto answers = [&] {
    EXPECT_TRUE(client(0).send_raw(burst));
    std::size_t lists = 0;
    for (const 字节集& p : replies(client(0), "A0 30")) {
      if (net_test::command_code(p) != 0x4FF3) continue;
      EXPECT_EQ(p, alone.at(0));
      ++lists;
    }
    return lists;
  };
  core::clock::advance(std::chrono::seconds(10));  // a full allowance
  EXPECT_EQ(answers(), 5u);
  core::clock::advance(std::chrono::seconds(1));
  EXPECT_EQ(answers(), 2u);
}

}  // namespace
