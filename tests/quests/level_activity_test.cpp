// The level envoy's goals: the record the 6-second job keeps, the claims and the rules
// letter, on the sample table (goals at levels 40, 60, 90 and 130).
#include "quests/level_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activity_fixture.h"
#include "quests/hunter_activity.h"

namespace {

using activity_test::ActivityTest;
using net_test::commands_of;
using activity_test::dropped;
using activity_test::kEnvoy;
using activity_test::kHunter;
using activity_test::line_of;
using activity_test::mail_of;
using activity_test::menu;
using activity_test::notice_start;
using activity_test::payload;

// The hunter's stages are all handed in: only the envoy's record is about.
constexpr const char* kHunterDone = R"("猎杀者":4,"探寻地府":1,"地府历练完成":1)";

// The level and the number of goals paid come in through extra; when 升级奖励 is left out, the first
// goal is the open one.
std::string members(const std::string& extra) { return std::string(kHunterDone) + "," + extra; }

// The record expected for goal k, from 1 to 4; any other k would read outside the arrays. level
// goes only into the window text: goal(2, 45) asks for 60 and shows 45/60. A level above the
// target is shown as it is, so goal(1, 70) reads 70/40.
配置表 goal(int k, int level) {
  const int levels[] = {40, 60, 90, 130};
  const char* rewards[] = {"#I金钱|金钱#I#I物品|回春散#I", "#I金钱|金钱#I#I物品|超级女娲石#I",
                           "#I金钱|金钱#I#I物品|天星石#I", "#I金钱|金钱#I#I物品|轮回石#I"};
  const std::string l = std::to_string(levels[k - 1]);
  配置表 r;
  r.set_text("名字", "升级奖励" + std::to_string(k));
  r.set_text("介绍", "提升等级至" + l + "级");
  r.set_text("窗口", "提升等级至" + l + "级前往#P等级大使|天墉城(91,51)|M=【天墉城】#P领取奖励\r\n当前等级：#Y" +
                        std::to_string(level) + "/" + l);
  r.set_text("奖励", rewards[k - 1]);
  r.set_int("对话", kEnvoy);
  r.set_text("按钮", "领取升级奖励" + std::to_string(k));
  return r;
}

std::string envoy_says(const std::string& text) { return menu(kEnvoy, "等级大使", 6043, text); }

// The answer to a claim for a goal other than the next unpaid one, whatever the level: goal 2 with
// nothing paid gets it even at level 99.
constexpr const char* kWrongOrder = "未按照顺序完成任务！或者任务数据异常，无法提交[离开]";
// The answer to a claim for the right goal below its level, such as goal 1 at level 39.
constexpr const char* kTooLow = "道友等级未达标，快去提升等级在来找我领取[离开]";

using LevelActivity = ActivityTest;

// One run of the job gives a new character both activities' first records, after the
// underworld trial and in the job's order.
TEST_F(LevelActivity, ANewCharacterHoldsBothFirstRecordsAfterOneRun) {
  // The document holds no count for any of the activities, so each one starts at its first record.
  Player p = enter(0, kEnvoy, R"("等级":7)");
  sweep();
  const 配置表 list = tasks(p);
  EXPECT_EQ(list.member_names(), (std::vector<std::string>{"地府—探寻地府", "怪物猎杀者一", "升级奖励1"}));
  EXPECT_EQ(list.text("//升级奖励1.窗口"), goal(1, 7).text("窗口"));
  // Only the end of the hunter's window is checked; the line sent for it is compared with the
  // stored record below, not with one built by hand.
  EXPECT_TRUE(list.text("//怪物猎杀者一.窗口").ends_with("\r\n当前龟甲：#Y0/3#n"));
  const std::vector<std::string> lines = payloads(p);
  // Stops the test if a line is missing, since lines[1] and lines[2] are read next. lines[0] is
  // not compared.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], line_of(list.object("怪物猎杀者一")));
  EXPECT_EQ(lines[2], line_of(goal(1, 7)));
}

TEST_F(LevelActivity, TheOpenGoalsRecordFollowsTheLevel) {
  Player p = enter(0, kEnvoy, members(R"("等级":12)"));
  sweep();
  EXPECT_EQ(tasks(p).member_names(), std::vector<std::string>{"升级奖励1"});
  EXPECT_EQ(tasks(p).object("升级奖励1").root(), goal(1, 12).root());
  EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(goal(1, 12))});

  // Unchanged: nothing written, nothing sent.
  const std::string before = 文档缓存().get(key(p.id, "任务")).value_or("");
  sweep();
  EXPECT_TRUE(received(p).empty());
  EXPECT_EQ(文档缓存().get(key(p.id, "任务")).value_or(""), before);

  // A change of level alone is enough: the same goal is stored and sent again, now with 13/40.
  set_members(p, members(R"("等级":13)"));
  sweep();
  EXPECT_EQ(tasks(p).text("//升级奖励1.窗口"), goal(1, 13).text("窗口"));
  EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(goal(1, 13))});

  // Dropped by the player, it comes back.
  cache(p.id, "任务", "{}");
  sweep();
  EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(goal(1, 13))});
}

// Every paid count starts from the same list of goal records plus one foreign record, 其他, which
// stays in all cases. Counts 1 to 4 each withdraw their own set of names in a fixed order: 1 drops
// 升级奖励1 and then 70级奖励, while 2 drops 升级奖励1 and 升级奖励2 and leaves 70级奖励 in place. A count of 5
// belongs to no goal, so nothing is withdrawn or offered.
TEST_F(LevelActivity, EachStateOffersItsGoalAndWithdrawsWhatIsBehindIt) {
  // Each entry holds only its name, so the offered goal is present but incomplete. The run has to
  // fill it in where it stands: with nothing paid, 升级奖励1 is still second in the list afterwards.
  const std::string stale = R"({"70级奖励":{"名字":"70级奖励"},"升级奖励1":{"名字":"升级奖励1"},)"
                            R"("升级奖励2":{"名字":"升级奖励2"},"升级奖励3":{"名字":"升级奖励3"},)"
                            R"("升级奖励4":{"名字":"升级奖励4"},"130级奖励":{"名字":"130级奖励"},"其他":{"名字":"其他"}})";
  const struct {
    int paid;
    std::vector<std::string> left;     // the list afterwards
    std::vector<std::string> dropped;  // the short lines, in order
    int offered;                       // the goal whose line follows, 0 for none
  } cases[] = {
      {0, {"70级奖励", "升级奖励1", "升级奖励2", "升级奖励3", "升级奖励4", "130级奖励", "其他"}, {}, 1},
      {1, {"升级奖励2", "升级奖励3", "升级奖励4", "130级奖励", "其他"}, {"升级奖励1", "70级奖励"}, 2},
      {2, {"70级奖励", "升级奖励3", "升级奖励4", "130级奖励", "其他"}, {"升级奖励1", "升级奖励2"}, 3},
      {3, {"70级奖励", "升级奖励4", "130级奖励", "其他"}, {"升级奖励1", "升级奖励2", "升级奖励3"}, 4},
      {4, {"其他"}, {"70级奖励", "130级奖励", "升级奖励1", "升级奖励2", "升级奖励3", "升级奖励4"}, 0},
      {5, {"70级奖励", "升级奖励1", "升级奖励2", "升级奖励3", "升级奖励4", "130级奖励", "其他"}, {}, 0},
  };
  for (const auto& c : cases) {
    // Level 70 is past the targets 40 and 60 but short of 90 and 130, which shows that the goal
    // offered depends on the paid count and not on the level.
    Player p = enter(0, kEnvoy, members(R"("等级":70,"升级奖励":)" + std::to_string(c.paid)), "{}", stale);
    sweep();
    EXPECT_EQ(tasks(p).member_names(), c.left) << c.paid;
    std::vector<std::string> expected;
    // The job sends the drop lines first and the offered goal's line last, so the expected list is
    // built in that order.
    for (const std::string& name : c.dropped) expected.push_back(dropped(name));
    if (c.offered) {
      EXPECT_EQ(tasks(p).object("升级奖励" + std::to_string(c.offered)).root(), goal(c.offered, 70).root());
      expected.push_back(line_of(goal(c.offered, 70)));
    }
    EXPECT_EQ(payloads(p), expected) << c.paid;
    // Done: the next run finds nothing to do.
    sweep();
    EXPECT_TRUE(received(p).empty()) << c.paid;
    logic([] { test_support::fresh_client_table(); });
  }
}

// A claim must name the goal after the last one paid. Several goals answer to a second option:
// 领取70级奖励 pays goal 1 like 领取升级奖励1, 领取100级奖励 pays goal 2 and 领取130级奖励 goal 4. The number in such
// an option need not be the level required: goal 1 is paid at 40 and goal 2 at 60.
TEST_F(LevelActivity, AClaimIsPaidOnlyInOrderAndAtTheLevel) {
  const struct {
    const char* option;
    int paid;
    int level;
    const char* reply;  // nullptr: paid
  } cases[] = {
      {"领取70级奖励", 0, 40, nullptr},
      {"领取升级奖励1", 0, 40, nullptr},
      {"领取升级奖励1", 0, 39, kTooLow},
      {"领取升级奖励2", 0, 99, kWrongOrder},
      {"领取100级奖励", 1, 60, nullptr},
      {"领取升级奖励1", 1, 99, kWrongOrder},
      {"领取升级奖励3", 2, 90, nullptr},
      // The last goal needs 130 whatever the table says.
      {"领取升级奖励4", 3, 129, kTooLow},
      {"领取130级奖励", 3, 130, nullptr},
      {"领取升级奖励4", 4, 150, kWrongOrder},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.option) + " " + std::to_string(c.paid) + " " + std::to_string(c.level);
    Player p = enter(0, kEnvoy, members("\"等级\":" + std::to_string(c.level) + ",\"升级奖励\":" + std::to_string(c.paid)));
    logic([&] { 升级按钮(p.connection, c.option, kEnvoy); });
    const std::vector<字节集> packets = received(p);
    // Both branches below call back() on the list, so an empty one has to stop the test here.
    ASSERT_FALSE(packets.empty()) << label;
    // A refusal is the reply and nothing else: no letter is stored and the paid count stays.
    if (c.reply) {
      EXPECT_EQ(packets.size(), 1u) << label;
      EXPECT_EQ(payload(packets.back()), envoy_says(c.reply)) << label;
      EXPECT_EQ(document(p).integer("升级奖励"), c.paid) << label;
      EXPECT_EQ(mailbox(p).size(), 0u) << label;
    } else {
      // With paid at 1 the goal is 2 and its level levels[1], which is 60; the claim then raises
      // the stored count to the same 2.
      const int k = c.paid + 1;
      const int levels[] = {40, 60, 90, 130};
      const std::string l = std::to_string(levels[k - 1]);
      // The reply is sent after the letter, the notice and the list lines, hence the last packet.
      EXPECT_EQ(payload(packets.back()),
                envoy_says("恭喜道友已完成#B提升等级至" + l + "级#n任务奖励以邮件方式发放到你的邮箱。[离开]"))
          << label;
      EXPECT_EQ(document(p).integer("升级奖励"), k) << label;
      EXPECT_EQ(mailbox(p).size(), 1u) << label;
    }
    logic([] { test_support::fresh_client_table(); });
  }
  // Options the envoy does not know do nothing.
  Player p = enter(0, kEnvoy, members(R"("等级":99)"));
  // 5 is past the last goal and the option after it has no number at all; neither gets even a
  // refusal.
  logic([&] { 升级按钮(p.connection, "领取升级奖励5", kEnvoy); });
  logic([&] { 升级按钮(p.connection, "领取升级奖励", kEnvoy); });
  EXPECT_TRUE(received(p).empty());
}

TEST_F(LevelActivity, AClaimAtTheEnvoyPaysByMailAndOffersTheNextGoal) {
  Player p = enter(0, kEnvoy, members(R"("等级":45)"));
  // With all four goals paid and the hunter's stages done, the sweep sends this player nothing, so
  // the notice is the only packet left to find.
  Player other = enter(1, kEnvoy, members(R"("等级":1,"升级奖励":4)"));
  sweep();
  // Drains the goal 1 line of the sweep, leaving only what the claim sends.
  received(p);
  click(p, kEnvoy);
  const std::vector<字节集> packets = ask(p, kEnvoy, "领取升级奖励1");
  // The checks below go by position: 1 and 2 are the letter, 3 the notice, 4 to 6 the dropped
  // lines, 7 the next goal's line and 8 the reply.
  ASSERT_EQ(commands_of(packets), "103B A001 A001 3FFF F071 F071 F071 F071 2037");

  const activity_test::Mail mail = mail_of(packets[1]);
  EXPECT_EQ(mail.sender, "GM");
  EXPECT_EQ(mail.title, "升级奖励1");
  EXPECT_EQ(mail.msg, "恭喜道友等级提升至40级！奉上奖励");
  EXPECT_EQ(mail.attachment, "#I金币|#r200000#I#I物品|回春散#r5#I");
  EXPECT_EQ(mail.expires - mail.created, 3 * 86400);
  EXPECT_EQ(mail.status, 0);
  // The letter goes out twice, but the mailbox checked further down stores it once.
  EXPECT_EQ(packets[2], packets[1]);

  const std::string notice = "恭喜玩家#B检" + std::to_string(p.id) +
                             "#n等级提升至40级获得了#B升级奖励#n快去提升等级，npc等级大使查看升级活动";
  EXPECT_EQ(payload(packets[3]).rfind(notice_start(notice), 0), 0u);
  // Everyone online hears it.
  const std::vector<字节集> heard = received(other);
  ASSERT_EQ(commands_of(heard), "3FFF");
  EXPECT_EQ(payload(heard[0]), payload(packets[3]));

  EXPECT_EQ(payload(packets[4]), dropped("升级奖励1"));
  // The claim has just dropped 升级奖励1 itself; this second line begins the withdrawal that belongs
  // to a count of 1. The 70级奖励 line after it is sent although the list did not hold that record,
  // whereas a run of the job sends drop lines only for records it finds.
  EXPECT_EQ(payload(packets[5]), dropped("升级奖励1"));
  EXPECT_EQ(payload(packets[6]), dropped("70级奖励"));
  // Level 45 is short of 60, yet goal 2 is listed at once: the level matters only when the goal is
  // claimed.
  EXPECT_EQ(payload(packets[7]), line_of(goal(2, 45)));
  EXPECT_EQ(tasks(p).member_names(), std::vector<std::string>{"升级奖励2"});

  const 配置表 stored = mailbox(p);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.object(stored.member_names()[0]).text("title"), "升级奖励1");
  EXPECT_EQ(document(p).integer("升级奖励"), 1);
}

TEST_F(LevelActivity, AfterTheFourthClaimNoGoalIsOfferedAgain) {
  // Three goals are paid and 130 is the lowest level at which the fourth is.
  Player p = enter(0, kEnvoy, members(R"("等级":130,"升级奖励":3)"));
  sweep();
  EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(goal(4, 130))});
  logic([&] { 升级按钮(p.connection, "领取升级奖励4", kEnvoy); });
  const std::vector<字节集> packets = received(p);
  std::vector<std::string> drops;
  // Packets are tested one by one, which leaves out the letter, notice and reply and keeps the
  // drop lines in the order they were sent.
  for (const 字节集& packet : packets) {
    if (commands_of({packet}) == "F071") drops.push_back(payload(packet));
  }
  // The claim's own line, then every line the activity ever gave.
  EXPECT_EQ(drops, (std::vector<std::string>{dropped("130级奖励"), dropped("70级奖励"), dropped("120级奖励"),
                                             dropped("100级奖励"), dropped("130级奖励"), dropped("升级奖励1"),
                                             dropped("升级奖励2"), dropped("升级奖励3"), dropped("升级奖励4")}));
  EXPECT_EQ(document(p).integer("升级奖励"), 4);
  EXPECT_EQ(tasks(p).size(), 0u);
  const 配置表 stored = mailbox(p);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.object(stored.member_names()[0]).text("title"), "升级奖励4");
  EXPECT_EQ(stored.object(stored.member_names()[0]).text("msg"), "恭喜道友等级提升至130级！奉上奖励");

  // A count of 4 offers nothing and the list is already empty, so the run has nothing to send or
  // withdraw.
  sweep();
  EXPECT_TRUE(received(p).empty());
  EXPECT_EQ(tasks(p).size(), 0u);
}

// Both NPCs follow the same rule and differ only in option, title, body and tip. Each case asks
// three times: the first request stores a letter, the second finds it unclaimed and gives only the
// tip, and the third, made once the letter is marked as claimed, stores another.
TEST_F(LevelActivity, TheRulesLetterWaitsOnceUntilItIsClaimed) {
  const struct {
    std::int32_t npc;
    const char* option;
    const char* title;
    const char* body;
    const char* tip;
  } cases[] = {
      {kEnvoy, "查看升级活动", "升级转生奖励",
       "等级达到40、60、90和130级时，可到天墉城等级大使处依次领取升级奖励，每档奖励只能领取一次，奖励以邮件方式发放。",
       "升级转生奖励已发送到您邮箱，请注意查看"},
      {kHunter, "猎杀者活动说明", "猎杀者玩法",
       "在北海沙滩、百花谷、昆仑云海和方丈岛击败怪物收集龟甲、仙子信物、昆仑霞光和双生鱼，依次交给天墉城的猎杀者，奖励以邮件方式发放。",
       "玩法已发送到您邮箱，请注意查看"},
  };
  for (const auto& c : cases) {
    Player p = enter(0, c.npc, R"("等级":1,"升级奖励":4,"猎杀者":4)");
    click(p, c.npc);
    std::vector<字节集> packets = ask(p, c.npc, c.option);
    // The letter comes twice, at 1 and 2, and the tip follows at 3.
    ASSERT_EQ(commands_of(packets), "103B A001 A001 5001") << c.option;
    const activity_test::Mail mail = mail_of(packets[1]);
    EXPECT_EQ(mail.sender, "GM");
    EXPECT_EQ(mail.title, c.title);
    EXPECT_EQ(mail.msg, c.body);
    EXPECT_EQ(mail.attachment, "#I经验|经验#r1#I");
    EXPECT_EQ(mail.expires - mail.created, 3 * 86400);
    EXPECT_EQ(items_test::tip_text(packets[3]), c.tip);
    ASSERT_EQ(mailbox(p).size(), 1u);

    // Again before the claim: the tip alone.
    click(p, c.npc);
    packets = ask(p, c.npc, c.option);
    EXPECT_EQ(commands_of(packets), "103B 5001") << c.option;
    EXPECT_EQ(mailbox(p).size(), 1u);

    // Claimed, a new letter may come.
    配置表 box = mailbox(p);
    const std::string mail_id = box.member_names()[0];
    // Status 2 marks the letter as claimed. It is written straight into the stored document, so no
    // claim request is needed and the attachment is not paid out here.
    box.set_int("//" + mail_id + ".status", 2);
    cache(p.id, "邮件", box.dump());
    click(p, c.npc);
    EXPECT_EQ(commands_of(ask(p, c.npc, c.option)), "103B A001 A001 5001") << c.option;
    // The claimed letter is still in the box beside the new one, so it is a letter's status and
    // not its presence that holds back the next.
    EXPECT_EQ(mailbox(p).size(), 2u);
    logic([] { test_support::fresh_client_table(); });
  }
}

}  // namespace
