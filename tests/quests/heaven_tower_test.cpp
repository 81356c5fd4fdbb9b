// The tower of heaven over the real socket: the NPC 北斗星使 (16294 in 天墉城) and its
// options "通天塔" and "天星石", the next floor (F908 40006), the fly-over quote (40002)
// and its confirmation (40 CE with member id 0), and leaving the tower (40007).
#include "quests/activities/heaven_tower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/text.h"
#include "net/packet_fields.h"
#include "quest_fixture.h"

namespace heaven_tower_test {

using net_test::be16;
using net_test::be32;
using quest_test::dropped;
using quest_test::QuestTest;
using quest_test::tip;
using quest_test::text8;
using test_support::ProtocolClient;

constexpr std::int32_t kNpc = 16294;
constexpr 坐标记录 kAtNpc{97, 24, 0, 5000};
constexpr 坐标记录 kInside{31, 24, 2, 37000};
constexpr 坐标记录 kOutside{99, 21, 6, 5000};
const std::string kNextFloor = "F9 08 9C 46";
const std::string kLeave = "F9 08 9C 47";
std::string fly(const std::string& floors) { return "F9 08 9C 42 " + text8(floors); }
std::string confirm(int last) { return "40 CE 00 00 00 00 01 " + be16(last).substr(3); }

std::string climb(int min, int max, const std::string& more = "") {
  return R"({"通天塔":{"名字":"通天塔","min":)" + std::to_string(min) + R"(,"max":)" + std::to_string(max) +
         R"(,"类型":"tao","星君":"天枢星君","对话":18798)" + more + "}}";
}

bool has(const std::vector<std::string>& got, const std::string& payload) {
  return std::ranges::find(got, payload) != got.end();
}
bool has_command(const std::vector<std::string>& got, const std::string& command) {
  return std::ranges::any_of(got, [&](const std::string& p) { return p.starts_with(command); });
}
// A world notice on channel 6 carrying the text.
bool announced(const std::vector<std::string>& got, const std::string& text) {
  const std::string gbk = core::utf8_to_gbk(text);
  const std::string hex = net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
  return std::ranges::any_of(
      got, [&](const std::string& p) { return p.starts_with("3F FF 00 06") && p.find(hex) != std::string::npos; });
}
// The tower state: floor, target, state, 201, the lord, 3, the reward kind, 0.
std::string tower_state(int min, int max, int state, const std::string& lord) {
  return "C0 03 " + be16(min) + " " + be16(max) + " " + be16(state).substr(3) + " 00 00 00 C9 " + text8(lord) +
         " 03 " + text8("tao") + " 00";
}

class HeavenTower : public QuestTest {
 protected:
  // The option's answer after the dialog's close (10 3B) that every option sends first.
  std::vector<std::string> option(ProtocolClient& client, const std::string& text) {
    std::vector<std::string> got = choose_option(client, 0, kNpc, text);
    if (!got.empty() && got.front() == "10 3B") got.erase(got.begin());
    return got;
  }
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 3, 5, 15, 0, 0);
  }
  // Player 0 at the place with the document members and the task list; a later call
  // starts the same player afresh.
  ProtocolClient& climber(坐标记录 at, const std::string& members, const std::string& task_list) {
    tasks(id(0), task_list);
    const std::string document = R"("等级":60)" + (members.empty() ? "" : "," + members);
    if (client_ == nullptr) client_ = &player(0, at, document);
    character(id(0), document);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(connection(0), at, target, false);
      客户表().置状态(connection(0), 状态记录{});
      客户表().置入图时间(connection(0), {});
    });
    received(*client_);
    return *client_;
  }
  std::vector<std::string> send(const std::string& hex) {
    EXPECT_TRUE(client_->send_packet_hex(hex));
    return received(*client_);
  }
  void set_state(const 状态记录& state) {
    logic([&] { 客户表().置状态(connection(0), state); });
  }
  配置表 doc() { return cached(id(0), "角色"); }
  配置表 task() { return stored_tasks(id(0)).object("通天塔"); }
  std::string name() { return "检" + std::to_string(id(0)); }

  ProtocolClient* client_ = nullptr;
};

TEST_F(HeavenTower, TheNpcOffersContinuesOrRefusesTodaysClimb) {
  auto& client = climber(kAtNpc, "", "{}");
  const std::vector<std::string> offer = option(client, "通天塔");
  EXPECT_EQ(offer, (std::vector<std::string>{
                       "B1 72 06 CD A8 CC EC CB FE 01 00 00 00 3C 0E CD A8 CC EC CB FE BD B1 C0 F8 D1 A1 D4 F1"}));

  climber(kAtNpc, R"("通天塔":1)", "{}");
  EXPECT_EQ(option(client, "通天塔"), (std::vector<std::string>{tip("今天已经完成通天塔挑战了")}));

  // Done today and the climb still held (left with 40007): back onto its floor.
  climber(kAtNpc, R"("通天塔":1,"通天塔状态类型":2)", climb(75, 60));
  const std::vector<std::string> back = option(client, "通天塔");
  EXPECT_TRUE(has(back, tower_state(75, 60, 2, "天枢星君")));
  EXPECT_EQ(position(0), kInside);
}

TEST_F(HeavenTower, TheExchangeWindowShowsTheExchangesAllowed) {
  for (int allowed : {0, 1, 2}) {
    auto& client = climber(kAtNpc, R"("通天兑换":)" + std::to_string(allowed), "{}");
    EXPECT_EQ(option(client, "天星石"), (std::vector<std::string>{"A0 35 C3 50 " + be16(allowed)}));
  }
}

// Past a beaten lord the next floor is drawn (draw 4: 天玑星君, 18832); before it nothing
// moves.
TEST_F(HeavenTower, TheNextFloorOnlyPastABeatenLord) {
  climber(kInside, R"("通天塔状态类型":1)", climb(80, 60));
  core::random::script({4});
  EXPECT_TRUE(send(kNextFloor).empty());
  EXPECT_EQ(stored_tasks(id(0)).dump(), 配置表::from_text(climb(80, 60)).dump());

  climber(kInside, R"("通天塔状态类型":2)", climb(80, 60));
  core::random::script({4});
  const std::vector<std::string> got = send(kNextFloor);
  const 配置表 t = task();
  EXPECT_EQ(t.integer("min"), 81);
  EXPECT_EQ(t.integer("对话"), 18832);
  EXPECT_EQ(t.text("星君"), "天玑星君");
  EXPECT_EQ(t.text("窗口"), "挑战#P天玑星君|M=烦请星君多多指教@P北斗星使|M=【进塔】进入通天塔#P");
  EXPECT_NE(t.text("介绍").find("在#R通天塔81层#n挑战#P天玑星君#P"), std::string::npos);
  EXPECT_EQ(doc().integer("通天塔状态类型"), 1);
  EXPECT_TRUE(has(got, tower_state(81, 60, 1, "天玑星君")));
  EXPECT_TRUE(has(got, quest_test::line_of(t))) << "the task line";
  EXPECT_TRUE(has_command(got, "B0 07")) << "the walk to the lord";
  EXPECT_EQ(position(0), kInside);
}

// The closes of a climb: above the top floor, or with the three defeats spent, whatever
// the floor's state; far past the target the second is announced and earns the exchange.
TEST_F(HeavenTower, TheNextFloorClosesTheClimb) {
  const struct {
    int min, max, state;
    const char* more;
    bool top, far;
  } cases[] = {
      {200, 150, 2, "", true, false},
      {81, 60, 1, R"(,"sun":3)", false, true},
      {80, 60, 2, R"(,"sun":3)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.min);
    climber(kInside, R"("通天塔状态类型":)" + std::to_string(c.state), climb(c.min, c.max, c.more));
    const std::vector<std::string> got = send(kNextFloor);
    EXPECT_TRUE(has(got, dropped("通天塔")));
    EXPECT_FALSE(stored_tasks(id(0)).has("通天塔"));
    EXPECT_EQ(position(0), kOutside);
    EXPECT_EQ(doc().integer("通天塔"), 1);
    EXPECT_EQ(doc().integer("通天塔活跃度"), c.top ? 0 : 1);
    EXPECT_EQ(doc().integer("通天兑换"), c.far ? 1 : 0);
    EXPECT_EQ(announced(got, "听闻#Y" + name() + "#n在通天塔中大展雄风,成功登上塔顶,真是实力超群啊！"), c.top);
    EXPECT_EQ(announced(got, "听闻#Y" + name() + "#n在通天塔中大展雄风,成功额外挑战了#R21层#n的星君,真是实力超群啊！"),
              c.far);
    EXPECT_FALSE(announced(got, "额外挑战了#R20层"));
  }
}

TEST_F(HeavenTower, AFlyOverIsQuotedWithinTheTop) {
  climber(kInside, R"("通天塔状态类型":2)", climb(196, 150));
  EXPECT_EQ(send(fly("4")), (std::vector<std::string>{"FD 0A 00 06 " + text8("是否消耗#R432#n元宝,飞升至#R200#n层?") +
                                                       " " + be32(id(0))}));
  EXPECT_EQ(send(fly("5")), (std::vector<std::string>{tip("#Y飞跃层数超过通天层数，无法飞跃，请更换飞跃层数")}));
  for (const char* bad : {"0", "-3", "x", "2147483647"}) {
    SCOPED_TRACE(bad);
    const std::vector<std::string> got = send(fly(bad));
    EXPECT_FALSE(has_command(got, "FD 0A"));
  }
}

// The quote is paid and flown once, from the floor it was made on, and the next win pays
// once for each floor flown.
TEST_F(HeavenTower, AConfirmedFlyOverIsPaidOnce) {
  climber(kInside, R"("通天塔状态类型":2,"金元宝":1000)", climb(196, 150));
  EXPECT_TRUE(send(confirm(6)).empty()) << "nothing quoted";
  send(fly("4"));
  EXPECT_TRUE(send(confirm(5)).empty()) << "not the confirmation byte";
  EXPECT_EQ(task().integer("min"), 196);
  core::random::script({4});
  const std::vector<std::string> got = send(confirm(6));
  EXPECT_EQ(doc().integer("金元宝"), 568);
  EXPECT_EQ(task().integer("min"), 200);
  EXPECT_EQ(task().text("星君"), "天玑星君");
  EXPECT_EQ(doc().integer("通天塔状态类型"), 1);
  EXPECT_EQ(doc().integer("通天塔飞跃层数"), 4);
  EXPECT_TRUE(has(got, tower_state(200, 150, 1, "天玑星君")));
  EXPECT_TRUE(has_command(got, "FF F7")) << "the new balance";

  EXPECT_TRUE(send(confirm(6)).empty()) << "the same quote again";
  EXPECT_EQ(doc().integer("金元宝"), 568);
  EXPECT_EQ(task().integer("min"), 200);
}

TEST_F(HeavenTower, AFlyOverFailsShortOfGoldOrOffItsFloor) {
  climber(kInside, R"("通天塔状态类型":2,"金元宝":431)", climb(196, 150));
  send(fly("4"));
  EXPECT_EQ(send(confirm(6)), (std::vector<std::string>{tip("#R金元宝不足，无法飞跃")}));
  EXPECT_EQ(doc().integer("金元宝"), 431);
  EXPECT_EQ(stored_tasks(id(0)).dump(), 配置表::from_text(climb(196, 150)).dump());
  EXPECT_FALSE(doc().has("通天塔飞跃层数"));

  // Quoted on 190, confirmed after the climb moved on to 196: 196 + 10 would pass the top.
  climber(kInside, R"("通天塔状态类型":2,"金元宝":5000)", climb(190, 150));
  send(fly("10"));
  tasks(id(0), climb(196, 150));
  EXPECT_TRUE(send(confirm(6)).empty());
  EXPECT_EQ(doc().integer("金元宝"), 5000);
  EXPECT_EQ(task().integer("min"), 196);
}

TEST_F(HeavenTower, ATeamIsOnlyTold) {
  climber(kInside, R"("通天塔状态类型":2,"金元宝":1000)", climb(196, 150));
  send(fly("4"));
  set_state(状态记录{.在队伍 = 1, .是队长 = 1});
  for (const std::string& request : {kNextFloor, fly("2"), confirm(6)}) {
    SCOPED_TRACE(request);
    EXPECT_EQ(send(request), (std::vector<std::string>{tip("组队挑战不可获得任何奖励")}));
  }
  EXPECT_EQ(stored_tasks(id(0)).dump(), 配置表::from_text(climb(196, 150)).dump());
  EXPECT_EQ(doc().integer("金元宝"), 1000);
}

// Every way into the tower or out of it moves the climber: in a battle each is dropped
// whole (the climb, the quote and the gold as they were, the climber where its battle
// runs); out of it the same request moves. The NPC's way in is picked from the dialog the
// NPC shows before the fight.
TEST_F(HeavenTower, NoRequestMovesAClimberInABattle) {
  const struct {
    const char* what;
    坐标记录 at;
    std::string climb;
    std::function<void()> ask;
    坐标记录 to;
  } cases[] = {
      {"the NPC's way in", kAtNpc, climb(80, 60),
       [&] { EXPECT_TRUE(client_->send_packet_hex("30 38 " + be32(kNpc) + " " + text8("通天塔"))); }, kInside},
      {"the next floor", kAtNpc, climb(80, 60), [&] { send(kNextFloor); }, kInside},
      {"the climb's close", kInside, climb(200, 150), [&] { send(kNextFloor); }, kOutside},
      {"a confirmed fly-over", kAtNpc, climb(196, 150),
       [&] {
         send(fly("4"));
         send(confirm(6));
       },
       kInside},
  };
  for (const auto& k : cases) {
    for (const bool fighting : {true, false}) {
      SCOPED_TRACE(std::string(k.what) + (fighting ? " in a battle" : ""));
      climber(k.at, R"("通天塔状态类型":2,"金元宝":1000)", k.climb);
      if (k.at == kAtNpc) {
        EXPECT_TRUE(client_->send_packet_hex("10 36 " + be32(kNpc) + " 00"));
        received(*client_);  // the NPC's dialog
      }
      if (fighting) set_state(状态记录{.在战斗 = 1});
      core::random::script({4});
      k.ask();
      received(*client_);
      EXPECT_EQ(position(0), fighting ? k.at : k.to);
      if (fighting) {
        EXPECT_EQ(stored_tasks(id(0)).dump(), 配置表::from_text(k.climb).dump());
        EXPECT_EQ(doc().integer("金元宝"), 1000);
      }
    }
  }
}

// Back into the tower from outside by the climb's task line: its link's option
// "【进塔】进入通天塔" follows "@P北斗星使", so it is the envoy's, and the link that walked
// the player to him opens his dialog, whose "通天塔" goes back onto the floor. The star lord
// the link names first stands in the tower alone: his dialog is no answer out here.
TEST_F(HeavenTower, TheTaskLinksWayInOpensTheEnvoysDialog) {
  climber(kAtNpc, "", "{}");
  const std::string envoy_dialog = "20 37 " + be32(kNpc);
  const auto offers = [](const std::vector<std::string>& got, const std::string& dialog, const std::string& option) {
    const std::string gbk = core::utf8_to_gbk("[" + option + "]");
    const std::string text = net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
    return std::ranges::any_of(
        got, [&](const std::string& p) { return p.starts_with(dialog) && p.find(text) != std::string::npos; });
  };
  // Today's climb as a player takes it: the envoy's dialog, his option, the reward kind.
  ASSERT_TRUE(offers(send("10 36 " + be32(kNpc) + " 00"), envoy_dialog, "通天塔"));
  send("30 38 " + be32(kNpc) + " " + text8("通天塔"));
  send("B1 73 " + text8("通天塔") + " " + text8("tao"));
  ASSERT_TRUE(task().has("窗口"));
  ASSERT_EQ(position(0), kInside);
  const std::string lord = task().text("星君");
  at(2024, 3, 5, 15, 0, 2);
  send(kLeave);
  ASSERT_EQ(position(0), kOutside);

  const std::vector<std::string> opened = send("30 38 " + be32(0) + " " + text8("【进塔】进入通天塔"));
  EXPECT_TRUE(offers(opened, envoy_dialog, "通天塔")) << lord;
  at(2024, 3, 5, 15, 0, 4);
  send("30 38 " + be32(kNpc) + " " + text8("通天塔"));
  EXPECT_EQ(position(0), kInside);
}

// Leaving keeps the climb; only from inside the tower and out of battle.
TEST_F(HeavenTower, LeavingTheTower) {
  const struct {
    坐标记录 at;
    bool in_battle;
    bool leaves;
  } cases[] = {{kInside, false, true}, {kInside, true, false}, {kAtNpc, false, false}};
  for (const auto& c : cases) {
    climber(c.at, R"("通天塔状态类型":1)", climb(80, 60));
    if (c.in_battle) set_state(状态记录{.在战斗 = 1});
    send(kLeave);
    EXPECT_EQ(position(0), c.leaves ? kOutside : c.at);
    EXPECT_TRUE(stored_tasks(id(0)).has("通天塔"));
  }
  // The way out is a map change: none within a second of the last one.
  climber(kInside, R"("通天塔状态类型":1)", climb(80, 60));
  logic([&] { 客户表().置入图时间(connection(0), core::clock::now()); });
  send(kLeave);
  EXPECT_EQ(position(0), kInside);
  at(2024, 3, 5, 15, 0, 1);
  send(kLeave);
  EXPECT_EQ(position(0), kOutside);
}

}  // namespace heaven_tower_test
