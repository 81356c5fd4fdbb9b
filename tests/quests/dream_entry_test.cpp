// The way into the eight-immortals dream over the real socket: the panel at 蓬莱使者
// (16310 in 天墉城, option "八仙副本"), the entry of the week's stage (F908 11002), the
// tries left (60 01) and leaving (60 00). The week's counter and the stage index are
// written into the document.
#include "quests/activities/dream_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "net/packet_fields.h"
#include "quest_fixture.h"
#include "quests/dream_stages.h"

namespace dream_entry_test {

using net_test::be16;
using quest_test::QuestTest;
using quest_test::tip;
using quest_test::text8;
using test_support::ProtocolClient;

constexpr std::int32_t kNpc = 16310;
constexpr 坐标记录 kAtNpc{115, 32, 0, 5000};
const std::string kEnter = "F9 08 2A FA";
const std::string kLeave = "60 00";
std::string tries(int left) { return "60 01 " + be16(left); }

std::string counters(int week, int stage) {
  return R"("【周】八仙梦境":)" + std::to_string(week) + R"(,"八仙关卡":)" + std::to_string(stage);
}
bool has(const std::vector<std::string>& got, const std::string& payload) {
  return std::ranges::find(got, payload) != got.end();
}
bool has_command(const std::vector<std::string>& got, const std::string& command) {
  return std::ranges::any_of(got, [&](const std::string& p) { return p.starts_with(command); });
}

class DreamEntry : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 3, 5, 15, 0, 0);
    bystander_ = &player(1, kAtNpc);
  }
  // Player 0 at the place with the members and the task list; a later call starts the
  // same player afresh.
  ProtocolClient& dreamer(坐标记录 at, const std::string& members, const std::string& task_list = "{}") {
    tasks(id(0), task_list);
    if (client_ == nullptr) client_ = &player(0, at, R"("等级":60,)" + members);
    character(id(0), R"("等级":60,)" + members);
    // Standing there since long ago: its last map entry limits no move of the test.
    logic([&] {
      坐标记录 target;
      客户表().置坐标(connection(0), at, target, false);
      客户表().置状态(connection(0), 状态记录{});
      客户表().置入图时间(connection(0), {});
    });
    logic([&] {
      坐标记录 target;
      客户表().置坐标(connection(1), at, target, false);
    });
    received(*client_);
    drain(*bystander_);
    return *client_;
  }
  std::vector<std::string> send(const std::string& hex) {
    EXPECT_TRUE(client_->send_packet_hex(hex));
    return received(*client_);
  }
  // The same, read up to the answer of a marker request (B1 02) sent behind it: a request
  // that is dropped yields nothing at once.
  std::vector<std::string> answered(const std::string& hex) {
    EXPECT_TRUE(client_->send_packet_hex(hex));
    EXPECT_TRUE(client_->send_packet_hex("B1 02"));
    std::vector<std::string> out;
    while (auto p = client_->read_packet()) {
      const std::string payload = quest_test::hex(std::span(*p).subspan(10));
      if (payload.starts_with("B1 03")) return out;
      out.push_back(payload);
    }
    ADD_FAILURE() << "the marker's answer never came";
    return out;
  }
  // The option's answer after the dialog's close (10 3B) that every option sends first.
  std::vector<std::string> panel() {
    std::vector<std::string> got = choose_option(*client_, 0, kNpc, "八仙副本");
    if (!got.empty() && got.front() == "10 3B") got.erase(got.begin());
    return got;
  }
  // Whether the bystander, left behind on the old map, saw the player go.
  bool seen_leaving() { return !frames_of(*bystander_, 0x2FFD).empty(); }

  ProtocolClient* client_ = nullptr;
  ProtocolClient* bystander_ = nullptr;
};

TEST_F(DreamEntry, ThePanelOffersTheWeeksNextStage) {
  auto& client = dreamer(kAtNpc, counters(3, 3));
  logic([&] { 组合npc对话框(connection(0), kNpc, "", 6000, "[八仙副本][离开]"); });
  received(client);
  封包写入类 w;
  w.写短整数(0x3038, true);
  w.写整数(kNpc, true);
  w.写文本("八仙副本");
  ASSERT_TRUE(client.send_packet(w.取字节集()));
  EXPECT_EQ(drain(client), (std::vector<std::string>{"4D 5A 00 00 00 00 00 00 00 02 10 3B",
                                                     "4D 5A 00 00 00 00 00 00 00 0A 80 23 00 05 00 03 00 04 00 01"}));

  const struct {
    std::string members;
    std::string said;
  } refusals[] = {
      {counters(8, 3), "今天已完成八仙梦境，明日再来。"},
      {counters(2, 9), "今天已通关八仙梦境，明日再来。"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.members);
    dreamer(kAtNpc, r.members);
    EXPECT_EQ(panel(), (std::vector<std::string>{tip(r.said)}));
  }

  dreamer(kAtNpc, counters(0, 0));
  logic([&] { 客户表().置状态(connection(0), 状态记录{.在队伍 = 1, .是队长 = 1}); });
  EXPECT_EQ(panel(), (std::vector<std::string>{tip("#Y八仙副本不可以组队，离开队伍后再来吧")}));
}

// A first stage in progress: the panel takes the player back to where its step is.
TEST_F(DreamEntry, ThePanelReturnsToAFirstStageInProgress) {
  const struct {
    int step;
    坐标记录 to;
  } cases[] = {{2, {47, 21, 3, 16003}}, {5, {24, 46, 3, 15002}}, {7, {5, 22, 5, 16003}}, {8, {24, 46, 3, 15002}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    dreamer(kAtNpc, counters(9, 0), quest_test::held_at("八仙梦境", c.step));
    const std::vector<std::string> got = panel();
    EXPECT_TRUE(has(got, tries(0)));
    EXPECT_FALSE(has_command(got, "80 23"));
    EXPECT_EQ(position(0), c.to);
    EXPECT_TRUE(seen_leaving());
  }
}

// Every other stage in the middle of its steps: the panel and the entry alike take the
// player back where the step is played (where the stage's last move put him, else its
// start), and the stage keeps its step.
TEST_F(DreamEntry, AnyStageInProgressIsTakenUpWhereItStands) {
  const struct {
    int stage;
    const char* name;
    int step;
    坐标记录 to;
  } cases[] = {
      {1, "八仙梦境-韩湘子", 2, {25, 12, 7, 9001}},  {2, "八仙梦境-张果老", 2, {47, 25, 3, 16102}},
      {2, "八仙梦境-张果老", 6, {47, 25, 3, 16102}}, {3, "八仙梦境-何仙姑", 2, {21, 43, 7, 17301}},
      {3, "八仙梦境-何仙姑", 3, {47, 25, 3, 24001}}, {4, "八仙梦境-曹国舅", 4, {18, 15, 3, 27004}},
      {5, "八仙梦境-汉钟离", 3, {43, 37, 3, 16103}}, {6, "八仙梦境-蓝采和", 3, {32, 17, 3, 16004}},
      {7, "八仙梦境-铁拐李", 2, {33, 77, 8, 11001}},
  };
  for (const auto& c : cases) {
    for (const bool by_panel : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.step) + (by_panel ? " panel" : " entry"));
      dreamer(kAtNpc, counters(c.stage, c.stage), quest_test::held_at(c.name, c.step));
      const std::vector<std::string> got = by_panel ? panel() : send(kEnter);
      EXPECT_FALSE(has_command(got, "80 23"));
      EXPECT_TRUE(has(got, tries(8 - c.stage)));
      EXPECT_EQ(position(0), c.to);
      EXPECT_EQ(stored_tasks(id(0)).object(c.name).integer("进度"), c.step);
      EXPECT_EQ(stored_tasks(id(0)).size(), 1u);
    }
  }
}

TEST_F(DreamEntry, EnteringGivesTheStagesFirstStep) {
  dreamer(kAtNpc, counters(2, 0));
  const std::vector<std::string> got = send(kEnter);
  const 配置表 record = stored_tasks(id(0)).object("八仙梦境");
  EXPECT_EQ(record.text("介绍"), "在八仙的梦境之中，你将紧随八仙的脚步，体验属于八仙的传奇故事。");
  EXPECT_EQ(record.text("奖励"), "#I道行|道行#I#I武学|武学#I#I物品|超级女娲石#I");
  EXPECT_EQ(record.text("窗口"), "去找#P吕洞宾|桐柏山(38,9)::吕洞宾1@P蓬莱使者|M=我要进入八仙梦境#P打听情况");
  EXPECT_EQ(record.integer("对话"), 15002);
  EXPECT_EQ(record.text("按钮"), "【八仙】吕洞宾的苦恼");
  EXPECT_EQ(record.integer("进度"), 1);
  EXPECT_TRUE(has(got, quest_test::line_of(record)));
  EXPECT_EQ(got.back(), tries(6));
  EXPECT_EQ(position(0), (坐标记录{47, 21, 3, 16003}));
  EXPECT_TRUE(seen_leaving());

  // The stage's own stepper takes it on from there.
  logic([&] { 八仙_更新(connection(0), "吕洞宾"); });
  EXPECT_EQ(stored_tasks(id(0)).integer("//八仙梦境.进度"), 2);
  EXPECT_EQ(stored_tasks(id(0)).text("//八仙梦境.按钮"), "【八仙】请求帮助");
}

TEST_F(DreamEntry, EachStageStartsOnItsOwnPlace) {
  const struct {
    int stage;
    const char* name;
    坐标记录 at;
    bool walk;
  } cases[] = {
      {1, "八仙梦境-韩湘子", {25, 12, 7, 9001}, false},
      {5, "八仙梦境-汉钟离", {14, 25, 7, 3002}, true},
      {8, "八仙梦境-八仙过海", {14, 25, 7, 27003}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    dreamer(kAtNpc, counters(8, c.stage));
    const std::vector<std::string> got = send(kEnter);
    EXPECT_EQ(stored_tasks(id(0)).object(c.name).integer("进度"), 1);
    EXPECT_EQ(position(0), c.at);
    EXPECT_EQ(has_command(got, "B0 07"), c.walk);
    EXPECT_EQ(got.back(), tries(0));
  }
}

TEST_F(DreamEntry, EnteringIsRefusedOrCreatesNothing) {
  const struct {
    std::string members;
    std::vector<std::string> said;
  } cases[] = {
      {counters(9, 3), {tip("#Y你的八仙挑战次数为#R0#n，无法继续挑战。")}},
      {counters(3, 9), {tip("#Y八仙副本你已全部通关，请重置关卡即可继续挑战！")}},
      {counters(3, -1), {tries(5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    dreamer(kAtNpc, c.members);
    EXPECT_EQ(send(kEnter), c.said);
    EXPECT_EQ(stored_tasks(id(0)).dump(), "{}");
    EXPECT_EQ(position(0), kAtNpc);
  }
  dreamer(kAtNpc, counters(0, 0));
  logic([&] { 客户表().置状态(connection(0), 状态记录{.在队伍 = 1}); });
  EXPECT_EQ(send(kEnter), (std::vector<std::string>{tip("#Y八仙副本不可以组队，离开队伍后再来吧")}));
}

// Leaving takes only a player in a stage, out of battle, to 17000.
TEST_F(DreamEntry, LeavingTheDream) {
  const 坐标记录 inside{25, 12, 7, 9001};
  const struct {
    const char* tasks;
    bool in_battle;
    bool leaves;
  } cases[] = {
      {R"({"八仙梦境-韩湘子":{"名字":"八仙梦境-韩湘子","进度":2}})", false, true},
      {R"({"八仙梦境":{"名字":"八仙梦境","进度":3}})", false, true},
      {R"({"八仙梦境-韩湘子":{"名字":"八仙梦境-韩湘子","进度":2}})", true, false},
      {R"({"八仙梦":{"名字":"八仙梦"}})", false, false},
      {"{}", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tasks);
    dreamer(inside, counters(0, 1), c.tasks);
    if (c.in_battle) logic([&] { 客户表().置状态(connection(0), 状态记录{.在战斗 = 1}); });
    send(kLeave);
    const 坐标记录 outside{53, 53, 0, 17000};
    EXPECT_EQ(position(0), c.leaves ? outside : inside);
    EXPECT_EQ(seen_leaving(), c.leaves);
  }
}

// Each way in and out can be asked for again and again: like an exit, one a second, and
// none at all for a fighter. (What the maps broadcast may still arrive after the marker:
// only the mover's own map switch, FF E1, and its tries left, 60 01, are looked at.)
TEST_F(DreamEntry, EachWayInOrOutIsOneMapChangeASecondAndNoneFromAFight) {
  dreamer(kAtNpc, counters(2, 0));
  const 坐标记录 first{47, 21, 3, 16003};
  const 坐标记录 out{53, 53, 0, 17000};
  const auto moved = [](const std::vector<std::string>& got) { return has_command(got, "FF E1"); };
  logic([&] { 客户表().置状态(connection(0), 状态记录{.在战斗 = 1}); });
  std::vector<std::string> got = answered(kEnter);
  EXPECT_FALSE(moved(got));
  EXPECT_FALSE(has(got, tries(6)));
  EXPECT_EQ(stored_tasks(id(0)).dump(), "{}");
  EXPECT_EQ(position(0), kAtNpc);
  logic([&] { 客户表().置状态(connection(0), 状态记录{}); });

  EXPECT_TRUE(moved(answered(kEnter)));
  EXPECT_EQ(position(0), first);
  // Within the same second neither out nor in again.
  EXPECT_FALSE(moved(answered(kLeave)));
  got = answered(kEnter);
  EXPECT_FALSE(moved(got));
  EXPECT_FALSE(has(got, tries(6)));
  EXPECT_EQ(position(0), first);

  at(2024, 3, 5, 15, 0, 1);
  EXPECT_TRUE(moved(answered(kLeave)));
  EXPECT_EQ(position(0), out);

  // The panel's way back into the first stage in progress keeps the same pace (the
  // player walked back to the NPC, which is no map change).
  logic([&] {
    坐标记录 target;
    客户表().置坐标(connection(0), kAtNpc, target, false);
  });
  const auto back = [&] {
    logic([&] { 组合npc对话框(connection(0), kNpc, "", 6000, "[八仙副本][离开]"); });
    封包写入类 w;
    w.写短整数(0x3038, true);
    w.写整数(kNpc, true);
    w.写文本("八仙副本");
    return answered(quest_test::hex(w.取字节集()));
  };
  EXPECT_FALSE(moved(back()));
  EXPECT_EQ(position(0), kAtNpc);
  at(2024, 3, 5, 15, 0, 2);
  EXPECT_TRUE(moved(back()));
  EXPECT_EQ(position(0), first);
}

// The way back that a first stage's task link offers ("我要进入八仙梦境", sent under NPC 0
// beside the stage's NPC) takes the player back into the stage; a fighter stays where its
// battle runs.
TEST_F(DreamEntry, TheTaskLinksWayBackTakesNoFighter) {
  const 坐标记录 beside_npc{39, 10, 0, 16003};
  const std::string held =
      R"({"八仙梦境":{"名字":"八仙梦境","窗口":"去找#P吕洞宾|桐柏山(38,9)::吕洞宾1@P蓬莱使者|M=我要进入八仙梦境#P打听情况",)"
      R"("对话":15002,"进度":3}})";
  封包写入类 w;
  w.写短整数(0x3038, true);
  w.写整数(0, true);
  w.写文本("我要进入八仙梦境");
  const std::string link = quest_test::hex(w.取字节集());
  for (const bool fighting : {true, false}) {
    SCOPED_TRACE(fighting ? "in a battle" : "out of battle");
    dreamer(beside_npc, counters(2, 0), held);
    if (fighting) logic([&] { 客户表().置状态(connection(0), 状态记录{.在战斗 = 1}); });
    EXPECT_EQ(has_command(answered(link), "FF E1"), !fighting);
    EXPECT_EQ(position(0), fighting ? beside_npc : (坐标记录{24, 46, 3, 15002}));
  }
}

}  // namespace dream_entry_test
