// The bounty for players in the game on the sample world: taking it in the hour's window,
// fighting only the own monster, claiming in the returning state and the reward-choice
// answer B173, which also starts the tower of heaven's climb.
#include "quests/bounty_quest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/daily_pay.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "quests/tower_tasks.h"

namespace {

using battle_test::kTown;
using battle_test::Packets;
using battle_test::gbk_text;

// Drives the bounty through its states: taken, hunting, returning, choice open, completed. The
// tests set the state they need straight into the character's members and task list, so each stage
// is checked without playing the ones before it. Taking, fighting and claiming are called on the
// logic, while the reward choice goes over the socket. The member 悬赏奖励 links the last two:
// claiming sets it to 1, and a choice pays only while it is set. The tower tests reuse the same
// choice packet with another key.
constexpr const char* kBounty = "悬赏任务";
// While hunting, 对话 holds the id of the own monster, here 100002; the returning state below has
// 15829 there and another button.
constexpr const char* kHunting = R"({"悬赏任务":{"名字":"悬赏任务","对话":100002,"按钮":"【悬赏】铲除叛逆"}})";
constexpr const char* kReturning = R"({"悬赏任务":{"名字":"悬赏任务","对话":15829,"按钮":"【悬赏】领取奖励"}})";
// The packet that opens the reward choice, compared byte for byte; the client answers it with B1
// 73.
constexpr const char* kPanel =
    "B1 72 06 D0 FC C9 CD BD B1 01 00 00 00 3C 0E D0 FC C9 CD C1 EE BD B1 C0 F8 D1 A1 D4 F1";

class Bounty : public battle_test::DailyPay {
 protected:
  void TearDown() override {
    // Tests here fix or script the random source, and a value left over would steer the draws of
    // the next test. It is reset before the base class takes the world down.
    core::random::reset();
    DailyPay::TearDown();
  }
  // A counter whose draw of a random point finds a line.
  static void fix_point() {
    // Tries counters 1, 2, 3 and so on until the draw is not empty. The loop has no upper bound,
    // so the registry must hold at least one usable point.
    for (std::uint32_t counter = 1;; ++counter) {
      core::random::fix_counter(counter);
      if (!怪物注册表().取随机坐标("").empty()) return;
    }
  }
  void take() {
    logic([&] { 添加_悬赏任务(connection(0)); });
  }
  // Sends a real client packet of two texts, the panel's key and the choice. Callers take the
  // received packets before they read the documents.
  void choose(test_support::ProtocolClient& client, const std::string& key, const std::string& choice) {
    ASSERT_TRUE(client.send_packet_hex("B1 73 " + gbk_text(key) + " " + gbk_text(choice)));
  }
  static bool holds(int character, const char* task) { return cached(character, "任务").has(task); }
  // The name of a test player, needed because the monster's name and the window text contain its
  // owner's name.
  static std::string name(int character) { return "检" + std::to_string(character); }
};

TEST_F(Bounty, TakingRefusesInOrderThenPlacesTheOwnMonster) {
  struct Case {
    const char* tasks;
    int done_today;
    int minute;
    const char* refusal;  // nullptr: given
  };
  // The first case breaks all three rules and gets the refusal for a held bounty, so that one is
  // checked first. The limit is two a day: 2 is refused, 1 is not. The window runs from minute 30
  // to 39: 29 and 40 are refused, 30 and 39 accepted.
  const Case cases[] = {
      {kHunting, 2, 29, "#Y你身上已经有悬赏任务了，无法再次领取"},
      {"{}", 2, 35, "#Y你今天的悬赏任务次数已用尽，请明天再来"},
      {"{}", 1, 29, "#Y现在还没到悬赏任务的领取时间"},
      {"{}", 1, 40, "#Y现在还没到悬赏任务的领取时间"},
      {"{}", 1, 30, nullptr},
      {"{}", 0, 39, nullptr},
  };
  auto& client = *team(1, kTown, {R"("等级":10)"})[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minute) + " after " + std::to_string(c.done_today));
    // Lays the monsters afresh so that a case does not start with the one an earlier case placed.
    test_support::lay_monsters(std::nullopt);
    character(id(0), R"("等级":10,"悬赏任务":)" + std::to_string(c.done_today));
    cache(id(0), "任务", c.tasks);
    set_now(12, c.minute, 0);
    // Without a point to stand on the monster could not be placed, and a case meant to succeed
    // would fail by chance.
    fix_point();
    take();
    const Packets got = received(client);
    if (c.refusal != nullptr) {
      EXPECT_EQ(got, Packets{battle_test::tip(c.refusal)});
      // This compares pointers, which works because the case stores kHunting itself; a copy of the
      // same text would not match. A refusal leaves a held bounty as it was and adds none to an
      // empty list.
      EXPECT_EQ(cached(id(0), "任务").text("//悬赏任务.按钮"), c.tasks == kHunting ? "【悬赏】铲除叛逆" : "");
      continue;
    }
    const 配置表 task = cached(id(0), "任务").object(kBounty);
    // The record's 对话 is the id of the monster placed, which is how the fight later knows its
    // target.
    const std::optional<怪物记录> monster = this->monster(task.integer("对话"));
    ASSERT_TRUE(monster);
    EXPECT_EQ(monster->integer("归属ID"), id(0));
    // The monster is named after its owner, then 的, then its kind; the part to the right is what
    // the task texts repeat.
    const std::string kind = 文本_取右边(monster->text("名字"), "的");
    const std::string place = 坐标到文本({monster->integer("x"), monster->integer("y"), 0, monster->integer("地图")});
    // The place reads as a map name followed by the point in brackets, so the text before the
    // bracket is the map.
    const std::string map = place.substr(0, place.find('('));
    EXPECT_EQ(task.text("介绍"), "前往#R" + map + "#n附近捉拿#Y#P" + kind + "|" + place +
                                   "|M=铲除叛逆|$0#P#n等人。领取任务15分钟后未完成将会失败，当前剩余#R15分钟#n。"
                                   "（本任务队员离队、暂离、换线、下线或转移队长时会消失，任务轮次不会清除，每天只可获得10次奖励）");
    EXPECT_EQ(task.text("窗口"), "捉拿叛逆#P" + name(id(0)) + "的" + kind + "|" + place + "|M=【悬赏】铲除叛逆#P及其党羽");
    EXPECT_EQ(task.text("按钮"), "【悬赏】铲除叛逆");
    EXPECT_EQ(task.integer("任务时间"), 取时间戳());
    EXPECT_EQ(index_of(got, "F0 71 00 01 " + gbk_text(kBounty)), 0u) << "the line comes first";
  }
}

TEST_F(Bounty, AFailedPlacementIsSilent) {
  auto& client = *team(1, kTown, {R"("等级":10)"})[0];
  cache(id(0), "任务", "{}");
  // Minute 31 and an empty list pass every check on taking, so what fails is the placement alone.
  set_now(12, 31, 0);
  drain_ids();  // no free monster id
  take();
  EXPECT_TRUE(received(client).empty());
  EXPECT_FALSE(holds(id(0), kBounty));
}

TEST_F(Bounty, OnlyTheTasksMonsterIsFought) {
  auto& client = *team(1, kTown, {R"("等级":10)"})[0];
  cache(id(0), "任务", kHunting);
  // The task names 100002, so its neighbour 100003 belongs to someone else: a tip and no battle.
  logic([&] { 战斗进入_悬赏(connection(0), 100003); });
  EXPECT_EQ(received(client), Packets{battle_test::tip("等老子抢完这个再来抢你!")});
  EXPECT_EQ(battle_index(0), 0);

  cache(id(0), "任务", "{}");
  // Without a bounty even the id 100002 is refused, as there is no record to match it.
  logic([&] { 战斗进入_悬赏(connection(0), 100002); });
  EXPECT_EQ(received(client), Packets{battle_test::tip("等老子抢完这个再来抢你!")});

  cache(id(0), "任务", kHunting);
  logic([&] { 战斗进入_悬赏(connection(0), 100002); });
  EXPECT_NE(battle_index(0), 0);
}

TEST_F(Bounty, ClaimingOpensTheChoiceOnlyAfterTheWin) {
  struct Case {
    const char* what;
    const char* tasks;
    int done_today;
    Packets answer;
    int open;
  };
  // Claiming opens the choice at one bounty done today and refuses at two. A bounty still being
  // hunted, or none at all, gets no answer.
  const Case cases[] = {
      {"returning", kReturning, 1, {kPanel}, 1},
      {"day's limit", kReturning, 2, {battle_test::tip("封包？？？")}, 0},
      {"still hunting", kHunting, 0, {}, 0},
      {"no bounty", "{}", 0, {}, 0},
  };
  auto& client = *team(1, kTown, {R"("等级":10)"})[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the character without 悬赏奖励, so the choice opened by the first case cannot pass for
    // one opened later.
    character(id(0), R"("等级":10,"悬赏任务":)" + std::to_string(c.done_today));
    cache(id(0), "任务", c.tasks);
    logic([&] { 战斗结算_悬赏(connection(0)); });
    EXPECT_EQ(received(client), c.answer);
    EXPECT_EQ(field(id(0), "悬赏奖励"), c.open);
  }
}

// Over the socket: the choice pays once and completes the bounty.
TEST_F(Bounty, ChoosingPaysOnceAndCompletes) {
  // The state after a successful claim: one bounty done today and the choice open.
  auto& client = *team(1, kTown, {R"("等级":10,"悬赏任务":1,"悬赏奖励":1)"})[0];
  cache(id(0), "任务", kReturning);
  choose(client, "悬赏奖", "exp");
  const Packets got = received(client);
  EXPECT_TRUE(has(got, "F0 71 00 01 " + gbk_text(kBounty)));
  EXPECT_FALSE(holds(id(0), kBounty));
  EXPECT_GT(field(id(0), "经验"), 0);
  EXPECT_EQ(field(id(0), "道行"), 0);
  // The count rises from 1 to 2 when the choice is made, not when the bounty is claimed.
  EXPECT_EQ(field(id(0), "悬赏任务"), 2);
  EXPECT_EQ(field(id(0), "悬赏任务活跃度"), 1);
  EXPECT_EQ(field(id(0), "悬赏奖励"), 0);

  // The first choice set 悬赏奖励 back to 0, so the same packet again gets a tip and the count stays
  // at 2.
  choose(client, "悬赏奖", "exp");
  EXPECT_EQ(received(client), Packets{battle_test::tip("封包？？？？")});
  EXPECT_EQ(field(id(0), "悬赏任务"), 2);
}

TEST_F(Bounty, EachChoiceOfTheBountyPanel) {
  struct Case {
    const char* key;
    const char* choice;
    bool completed;
    bool exp, tao;
  };
  // Cancelling keeps both the bounty and the open choice for later, and keys of other panels leave
  // them untouched.
  const Case cases[] = {
      {"悬赏奖", "tao", true, false, true},
      {"悬赏奖", "gold", true, false, false},  // completed unpaid, the choice closed
      {"悬赏奖", "cancel", false, false, false},
      {"副本", "exp", false, false, false},
      {"别的", "exp", false, false, false},
  };
  auto& client = *team(1, kTown, {R"("等级":10)"})[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "/" + c.choice);
    character(id(0), R"("等级":10,"悬赏奖励":1)");
    cache(id(0), "任务", kReturning);
    choose(client, c.key, c.choice);
    // The packets are dropped; taking them lets the choice be handled before the documents are
    // read and empties the queue for the next case.
    received(client);
    EXPECT_EQ(holds(id(0), kBounty), !c.completed);
    EXPECT_EQ(field(id(0), "悬赏任务"), c.completed ? 1 : 0);
    EXPECT_EQ(field(id(0), "悬赏奖励"), c.completed ? 0 : 1);
    EXPECT_EQ(field(id(0), "经验") > 0, c.exp);
    EXPECT_EQ(field(id(0), "道行") > 0, c.tao);
  }
}

// Shares the bounty's helpers because the tower is started by the same B1 73 packet, with the key
// 通天塔.
class SkyTower : public Bounty {};

TEST_F(SkyTower, TheChoiceStartsTheClimbOrIsRefused) {
  struct Case {
    const char* what;
    const char* members;
    const char* tasks;
    bool in_team;
    const char* refusal;
  };
  // Each case breaks one rule and meets the others, so the tip shows which rule refused. Level 59
  // is one short of the 60 required.
  const Case cases[] = {
      {"taken today", R"("等级":60,"通天塔":1)", "{}", false, "封包？？？？"},
      {"in a team", R"("等级":80)", "{}", true, "不可组队领取任务"},
      {"level 59", R"("等级":59)", "{}", false, "进入通天塔需要#R60#n级"},
      {"held", R"("等级":60)", R"({"通天塔":{"名字":"通天塔","min":50}})", false, "#Y你身上已有任务"},
  };
  auto& client = *team(1, kTown, {R"("等级":60)"})[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), c.members);
    cache(id(0), "任务", c.tasks);
    // Set in every case, so the team state of the second does not carry over to those after it.
    logic([&] { 客户表().置状态(connection(0), 状态记录{.在队伍 = c.in_team ? 1 : 0}); });
    core::random::script({3});
    choose(client, "通天塔", "exp");
    EXPECT_EQ(received(client), Packets{battle_test::tip(c.refusal)});
    EXPECT_EQ(position(0).地图, kTown);
    // A held climb keeps its floor 50; in the other cases no record exists and the read gives 0.
    EXPECT_EQ(cached(id(0), "任务").integer("//通天塔.min"), std::string(c.tasks) == "{}" ? 0 : 50);
  }
}

TEST_F(SkyTower, ALevelSixtyClimbStartsFortyEightFloorsUp) {
  auto& client = *team(1, kTown, {R"("等级":60)"})[0];
  cache(id(0), "任务", "{}");
  // The scripted draw picks the lord, here 开阳星君, whose name and id 18796 are expected below.
  core::random::script({3});
  choose(client, "通天塔", "tao");
  const Packets got = received(client);
  const 配置表 task = cached(id(0), "任务").object("通天塔");
  // At level 60 the climb runs from floor 48 to floor 60, twelve floors; the packet below carries
  // them as 00 30 and 00 3C.
  EXPECT_EQ(task.integer("min"), 48);
  EXPECT_EQ(task.integer("max"), 60);
  EXPECT_EQ(task.text("类型"), "tao");
  EXPECT_EQ(task.text("星君"), "开阳星君");
  EXPECT_EQ(task.integer("对话"), 18796);
  EXPECT_EQ(task.text("窗口"), "挑战#P开阳星君|M=烦请星君多多指教@P北斗星使|M=【进塔】进入通天塔#P");
  // The description names the lord drawn, as the goal line does.
  EXPECT_EQ(task.text("介绍"),
            "凡诚心向道者，皆可在通天塔内潜心修炼，领悟天道。当前正在进行的是#R通天塔修炼挑战阶段#n。"
            "挑战目标：在通天塔内完成#R第60层#n的挑战。当前挑战情况：在#R通天塔48层#n挑战#P开阳星君#P。");
  EXPECT_EQ(position(0), (坐标记录{31, 24, 2, 37000}));
  EXPECT_TRUE(has(got, "C0 03 00 30 00 3C 01 00 00 00 C9 " + gbk_text("开阳星君") + " 03 " + gbk_text("tao") + " 00"));
  // The task line has to reach the client before the tower's own packet.
  EXPECT_LT(index_of(got, "F0 71 00 01 " + gbk_text("通天塔")), index_of(got, "C0 03"));
  for (const char* key : {"通天塔", "通天塔活跃度", "通天塔状态类型"}) EXPECT_EQ(field(id(0), key), 1) << key;
  EXPECT_EQ(cached(id(0), "角色").text("通天塔奖励类型"), "tao");
}

}  // namespace
