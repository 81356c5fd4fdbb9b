// The evening escort for players in the game on the sample world, teams made straight
// in the team table: the event's minutes, the refusals naming members, the deposit and
// costume, and the delivery at 风月谷.
#include "quests/escort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/packet_fields.h"
#include "quest_fixture.h"
#include "world/dialog_packets.h"
#include "world/option_requests.h"
#include "social/teams/team_table.h"

namespace escort_test {

using quest_test::dropped;
using quest_test::QuestTest;
using quest_test::tip;
using test_support::ProtocolClient;

constexpr int kValley = 7000;
constexpr const char* kEscort = "押送镖银";

class Escort : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 3, 5, 20, 30, 0);
  }

  // Players 0 … n − 1 on 天墉城, each with the members given (积分 and 押镖任务).
  std::vector<ProtocolClient*> players(const std::vector<std::string>& members) {
    std::vector<ProtocolClient*> out;
    for (std::size_t n = 0; n < members.size(); ++n) {
      tasks(id(static_cast<int>(n)), "{}");
      out.push_back(&player(static_cast<int>(n), {60, 50, 0, k天墉城}, R"("等级":50,)" + members[n]));
    }
    return out;
  }
  // A team led by player 0, the others following.
  void team(int size) {
    logic([&] {
      std::int32_t number = 0;
      for (int n = 0; n < size; ++n) {
        const net::ConnectionId c = 客户表().ID取客户(id(n));
        if (n == 0) {
          ASSERT_TRUE(队伍表().创建队伍(c, id(n), number));
        } else {
          ASSERT_TRUE(队伍表().增加队员(number, c, id(n)));
        }
        状态记录 state = 客户表().取状态(c);
        state.在队伍 = 1;
        (n == 0 ? state.是队长 : state.是队员) = 1;
        客户表().置状态(c, state);
      }
    });
  }
  void move_to(int n, 坐标记录 at) {
    const net::ConnectionId c = connection(n);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(c, at, target, false);
    });
  }
  void take(int n) {
    const net::ConnectionId c = connection(n);
    logic([&] { 领取押镖任务(c); });
  }
  void deliver(int n) {
    const net::ConnectionId c = connection(n);
    logic([&] { 送达镖银(c); });
  }
  // The escort's option, offered in a dialog of NPC 0; the dialog is read away.
  void offer_escort(int n, ProtocolClient& client) {
    const net::ConnectionId c = connection(n);
    logic([&] { 组合npc对话框(c, 0, "", 6000, "[领取押镖][离开]"); });
    received(client);
  }
  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  int value(int n, const char* key) { return cached(id(n), "角色").integer(key); }
  static bool has_frame(const std::vector<std::string>& got, const std::string& start) {
    return std::ranges::any_of(got, [&](const std::string& p) { return p.starts_with(start); });
  }
};

TEST_F(Escort, OnlyTheEventsMinutesAreOpen) {
  struct Case {
    int hour, minute;
    bool open;
  };
  const Case cases[] = {{20, 2, false}, {20, 3, true}, {20, 59, true}, {21, 0, false}};
  std::vector<ProtocolClient*> clients = players({R"("积分":1000)", R"("积分":1000)"});
  team(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    for (int n : {0, 1}) tasks(id(n), "{}");
    at(2024, 3, 5, c.hour, c.minute, 0);
    take(1);  // any member may ask
    for (int n : {0, 1}) {
      const std::vector<std::string> got = received(*clients[static_cast<std::size_t>(n)]);
      EXPECT_EQ(stored_tasks(id(n)).has(kEscort), c.open);
      if (!c.open) {
        EXPECT_EQ(got, std::vector<std::string>{
                           tip("押镖活动#R还未开始#n或#R已经结束#n,请注意观察押镖活动时间哦")});
      }
    }
  }
}

TEST_F(Escort, RefusalsNameTheSpentBeforeThePoor) {
  std::vector<ProtocolClient*> clients =
      players({R"("积分":50,"押镖任务":3)", R"("积分":99,"押镖任务":0)", R"("积分":100,"押镖任务":3)"});
  team(3);
  take(0);
  EXPECT_EQ(received(*clients[1]),
            std::vector<std::string>{tip("#Y" + name(0) + "#n、#Y" + name(2) + "#R押镖次数#n不足，无法领取任务")});
  for (int n : {0, 2}) {
    EXPECT_EQ(received(*clients[static_cast<std::size_t>(n)]).size(), 1u);  // the whole team hears it
    cache(id(n), "角色",
          R"({"ID":)" + std::to_string(id(n)) + R"(,"名字":")" + name(n) + R"(","积分":)" + (n == 0 ? "50" : "100") + "}");
  }
  take(0);
  EXPECT_EQ(received(*clients[2]),
            std::vector<std::string>{tip("#Y" + name(0) + "#n、#Y" + name(1) + "#R积分不足#n，无法支付#R押镖押金")});
  for (int n : {0, 1, 2}) EXPECT_FALSE(stored_tasks(id(n)).has(kEscort));
}

TEST_F(Escort, AloneIsRefused) {
  std::vector<ProtocolClient*> clients = players({R"("积分":1000)"});
  offer_escort(0, *clients[0]);
  ASSERT_TRUE(clients[0]->send_packet_hex("30 38 00 00 00 00 " + quest_test::text8("领取押镖")));
  std::vector<std::string> got = received(*clients[0]);
  std::erase(got, "10 3B");
  EXPECT_EQ(got, std::vector<std::string>{tip("押镖需要#R组队模式#n，请组队后再来吧")});
  EXPECT_FALSE(stored_tasks(id(0)).has(kEscort));
}

// 杨镖头's dialog stays offered, and every taking hands each member the line again and
// shows the leader's costume to the whole map: a member sending the option back to back
// streamed the look to everyone there. It pays the allowance of what reaches another
// player: five at once, the rest only close the dialog.
TEST_F(Escort, RepeatedTakingsReachTheMapFiveTimes) {
  constexpr std::int32_t kMaster = 16330;  // 杨镖头
  std::vector<ProtocolClient*> clients = players({R"("积分":1000)", R"("积分":1000)", R"("积分":1000)"});
  team(2);
  const 坐标记录 npc = world_test::sample_place(kMaster);
  for (int n : {0, 1, 2}) move_to(n, {npc.x + 1, npc.y + 1, 0, npc.地图});
  for (auto* c : clients) received(*c);
  ASSERT_TRUE(clients[1]->send_packet(world_test::click_request(kMaster)));
  received(*clients[1]);
  const 字节集 burst = ProtocolClient::frame_times(world_test::option_request(kMaster, "领取押镖"), 20);
  ASSERT_TRUE(clients[1]->send_raw(burst));
  // Player 2, in no team, only stands there.
  const std::vector<std::string> got = received(*clients[2]);
  EXPECT_EQ(std::ranges::count_if(got, [](const std::string& p) { return p.starts_with("F0 DD"); }), 5);
}

// A player alone past the week's limit keeps the escort, and so its link: every delivery
// takes the costume off again and shows the look to the whole map. The delivery pays the
// allowance of what reaches another player: five at once.
TEST_F(Escort, RepeatedDeliveriesReachTheMapFiveTimes) {
  std::vector<ProtocolClient*> clients = players({R"("积分":0,"押镖任务":4)", ""});
  tasks(id(0), R"({"押送镖银":{"名字":"押送镖银","介绍":"将护镖银送至#Y月老",)"
               R"("窗口":"护送至#P月老|风月谷(50,15)|M=护送镖银|$0#P","对话":16364,"按钮":"护送镖银"}})");
  for (int n : {0, 1}) move_to(n, {51, 16, 0, kValley});
  for (auto* c : clients) received(*c);
  const 字节集 burst = ProtocolClient::frame_times(world_test::option_request(0, "护送镖银"), 20);
  ASSERT_TRUE(clients[0]->send_raw(burst));
  const std::vector<std::string> got = received(*clients[1]);
  EXPECT_EQ(std::ranges::count_if(got, [](const std::string& p) { return p.starts_with("F0 DD"); }), 5);
}

TEST_F(Escort, TakingAndDelivering) {
  std::vector<ProtocolClient*> clients = players({R"("积分":100,"押镖任务":2)", R"("积分":500,"押镖任务":0)"});
  team(2);
  take(0);
  EXPECT_EQ(value(0, "积分"), 0);
  EXPECT_EQ(value(1, "积分"), 400);
  EXPECT_EQ(value(0, "押镖时装"), 51001);
  EXPECT_FALSE(cached(id(1), "角色").has("押镖时装"));
  const std::vector<std::string> leader = received(*clients[0]);
  EXPECT_TRUE(has_frame(leader, "F0 71 00 01"));
  EXPECT_TRUE(has_frame(leader, "F0 DD"));
  EXPECT_TRUE(has_frame(received(*clients[1]), "F0 DD"));  // the leader's look, to the map
  for (int n : {0, 1}) EXPECT_TRUE(stored_tasks(id(n)).has(kEscort));

  // Off 风月谷: one tip to the requester, nothing else.
  deliver(1);
  EXPECT_EQ(received(*clients[1]), std::vector<std::string>{tip("提交任务地图ID,不对，请前往风月谷找月老提交任务")});
  EXPECT_TRUE(received(*clients[0]).empty());

  // Player 1 lost its task (a member who joined after taking holds none): it escorted
  // nothing, and is neither counted nor paid.
  tasks(id(1), "{}");
  for (int n : {0, 1}) move_to(n, {50, 15, 0, kValley});
  deliver(1);
  EXPECT_EQ(value(0, "押镖任务"), 3);
  EXPECT_EQ(value(1, "押镖任务"), 0);
  EXPECT_EQ(value(0, "镖行万里活跃度"), 1);
  EXPECT_EQ(value(1, "镖行万里活跃度"), 0);
  EXPECT_EQ(value(0, "积分"), 200);
  EXPECT_EQ(value(1, "积分"), 400);
  EXPECT_EQ(value(0, "押镖时装"), 0);
  EXPECT_FALSE(stored_tasks(id(0)).has(kEscort));
  const std::vector<std::string> got = received(*clients[0]);
  EXPECT_TRUE(has_frame(got, "F0 DD"));
  EXPECT_NE(std::ranges::find(got, dropped(kEscort)), got.end());
}

// The deposit goes with the escort record: a member who holds one already pays nothing
// when the team takes the line again, and is not refused for want of 积分.
TEST_F(Escort, OnlyMembersWithoutTheEscortPayTheDeposit) {
  std::vector<ProtocolClient*> clients = players({R"("积分":50,"押镖任务":1)", R"("积分":500,"押镖任务":0)"});
  tasks(id(0), R"({"押送镖银":{"名字":"押送镖银","介绍":"将护镖银送至#Y月老"}})");
  team(2);
  offer_escort(0, *clients[0]);
  for (int ask = 0; ask < 2; ++ask) {
    SCOPED_TRACE(ask);
    ASSERT_TRUE(clients[0]->send_packet_hex("30 38 00 00 00 00 " + quest_test::text8("领取押镖")));
    received(*clients[0]);
    received(*clients[1]);
    for (int n : {0, 1}) EXPECT_TRUE(stored_tasks(id(n)).has(kEscort));
    EXPECT_EQ(value(0, "积分"), 50);
    EXPECT_EQ(value(1, "积分"), 400);
  }
}

// The delivery as the escort's own link sends it (the task window's 护送镖银 at 月老): only
// the members who hold the escort count it, each within the week's limit the taking
// applies (3 escorts are the limit, not the last one allowed).
TEST_F(Escort, TheDeliveryCountsTheHoldersWithinTheWeeksLimit) {
  const struct {
    const char* what;
    const char* members;
    bool holds;
    int escorts, activity, points;  // afterwards
    bool told_full;
  } cases[] = {
      {"the leader, two escorts this week", R"("积分":0,"押镖任务":2)", true, 3, 1, 200, false},
      {"a member who joined after the taking", R"("积分":0,"押镖任务":0)", false, 0, 0, 0, false},
      {"a member with three escorts this week", R"("积分":0,"押镖任务":3)", true, 3, 0, 0, true},
  };
  std::vector<std::string> members;
  for (const auto& c : cases) members.push_back(c.members);
  std::vector<ProtocolClient*> clients = players(members);
  team(3);
  // The record the taking stores: its window's link is the option at 月老.
  const std::string escort =
      R"({"押送镖银":{"名字":"押送镖银","介绍":"将护镖银送至#Y月老","窗口":"护送至#P月老|风月谷(50,15)|M=护送镖银|$0#P",)"
      R"("奖励":"#I金元宝|金元宝#I","对话":16364,"按钮":"护送镖银"}})";
  for (int n = 0; n < 3; ++n) {
    if (cases[n].holds) tasks(id(n), escort);
    move_to(n, {50, 15, 0, kValley});
    received(*clients[static_cast<std::size_t>(n)]);
  }
  ASSERT_TRUE(clients[0]->send_packet_hex("30 38 00 00 00 00 " + quest_test::text8("护送镖银")));
  for (int n = 0; n < 3; ++n) {
    const auto& c = cases[n];
    SCOPED_TRACE(c.what);
    const std::vector<std::string> got = received(*clients[static_cast<std::size_t>(n)]);
    EXPECT_EQ(value(n, "押镖任务"), c.escorts);
    EXPECT_EQ(value(n, "镖行万里活跃度"), c.activity);
    EXPECT_EQ(value(n, "积分"), c.points);
    EXPECT_FALSE(stored_tasks(id(n)).has(kEscort));
    EXPECT_EQ(std::ranges::find(got, tip("您本周已经完成#R3次#n押镖任务，无法再次完成提交押镖任务")) != got.end(),
              c.told_full);
  }
}

TEST_F(Escort, AlonePastTheWeeksLimitKeepsTheTask) {
  std::vector<ProtocolClient*> clients = players({R"("积分":0,"押镖任务":4,"押镖时装":51001)"});
  tasks(id(0), R"({"押送镖银":{"名字":"押送镖银"}})");
  move_to(0, {50, 15, 0, kValley});
  deliver(0);
  const std::vector<std::string> got = received(*clients[0]);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], tip("您本周已经完成#R3次#n押镖任务，无法再次完成提交押镖任务"));
  EXPECT_TRUE(stored_tasks(id(0)).has(kEscort));
  EXPECT_EQ(value(0, "押镖任务"), 4);
  EXPECT_EQ(value(0, "积分"), 0);
  EXPECT_EQ(value(0, "押镖时装"), 0);
}

}  // namespace escort_test
