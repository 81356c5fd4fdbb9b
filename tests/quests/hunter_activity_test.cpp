// The hunter's stages: the record the 6-second job keeps with the count of the bag's
// first stack, and the hand-ins, on the sample table (3, 4, 4 and 5 units).
#include "quests/hunter_activity.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "activity_fixture.h"
#include "character/document_cache.h"

namespace {

using activity_test::ActivityTest;
using net_test::commands_of;
using activity_test::dropped;
using activity_test::kHunter;
using activity_test::line_of;
using activity_test::mail_of;
using activity_test::menu;
using activity_test::notice_start;
using activity_test::payload;
using items_test::stack_json;

// The level goals are all paid: only the hunter's record is about.
constexpr const char* kLevelsDone = R"("升级奖励":4,"探寻地府":1,"地府历练完成":1,"等级":50)";

// Members without the outer braces, handed to enter() or set_members(). handed_in is the number of
// stages already paid: 0 leaves stage one open, 1 opens stage two, and 4 leaves nothing to offer.
std::string members(int handed_in) { return std::string(kLevelsDone) + ",\"猎杀者\":" + std::to_string(handed_in); }

std::string hunter_says(const std::string& text) { return menu(kHunter, "怪物猎杀者", 6058, text); }

// The record expected while stage one is open. held goes only into the window text, so
// stage_one(2) shows 2/3 there; comparing whole records checks the count and the fixed texts
// together.
配置表 stage_one(int held) {
  配置表 r;
  r.set_text("名字", "怪物猎杀者一");
  r.set_text("介绍", "前往北海沙滩击杀#Y海龟#n集齐#Y3龟甲#n交给怪物猎杀者，可完成#Y怪物猎杀者一#n任务");
  r.set_text("窗口", "递交给#P猎杀者|天墉城(106,58)|M=【天墉城】#P3龟甲\r\n当前龟甲：#Y" + std::to_string(held) + "/3#n");
  r.set_text("奖励", "#I金钱|金钱#I#I物品|回春散#I");
  r.set_int("对话", kHunter);
  r.set_text("按钮", "递交龟甲");
  return r;
}

// Same layout as stage_one with 4 as the target: stage_two(3) shows 3/4.
配置表 stage_two(int held) {
  配置表 r;
  r.set_text("名字", "怪物猎杀者二");
  r.set_text("介绍",
             "前往百花谷1-7击杀#Y粉衣仙子,青衣仙子,红衣仙子,紫衣仙子,蓝衣仙子,白衣仙子#n集齐#Y4仙子信物#n交给怪物猎杀者，"
             "可完成#Y怪物猎杀者二#n任务");
  r.set_text("窗口", "递交给#P猎杀者|天墉城(106,58)|M=【天墉城】#P4封仙子信物\r\n当前信物：#Y" + std::to_string(held) +
                        "/4#n");
  r.set_text("奖励", "#I金钱|金钱#I#I物品|法文手轮#I");
  r.set_int("对话", kHunter);
  r.set_text("按钮", "递交仙子信物");
  return r;
}

using HunterActivity = ActivityTest;

// Each case sets the bag, runs the job once and checks the count in the window. With 2 units in
// slot 41 and 5 in slot 42 the count is 2, not 7. A stack that does not qualify is passed over and
// does not end the search: the stack of 3 with bound 3 is skipped and the 1 behind it counts, and
// of slots 5, 201, 5401, 166 and 165 only the last one does.
TEST_F(HunterActivity, TheGoalLineCountsTheFirstStackMetNotTheSum) {
  const struct {
    const char* label;
    std::string bag;
    int held;
  } cases[] = {
      {"empty bag", "{}", 0},
      {"two stacks", R"({"41":)" + stack_json("龟甲", 2) + R"(,"42":)" + stack_json("龟甲", 5) + "}", 2},
      // Document order, not slot order.
      {"later slot first", R"({"90":)" + stack_json("龟甲", 4) + R"(,"41":)" + stack_json("龟甲", 1) + "}", 4},
      {"bound up to 2 counts", R"({"41":)" + stack_json("龟甲", 3, 2) + "}", 3},
      {"bound 3 does not", R"({"41":)" + stack_json("龟甲", 3, 3) + R"(,"42":)" + stack_json("龟甲", 1) + "}", 1},
      {"worn, warehouse and soul store do not",
       R"({"5":)" + stack_json("龟甲", 7) + R"(,"201":)" + stack_json("龟甲", 8) + R"(,"5401":)" +
           stack_json("龟甲", 9) + R"(,"166":)" + stack_json("龟甲", 6) + R"(,"165":)" + stack_json("龟甲", 2) + "}",
       2},
      {"another stage's item", R"({"41":)" + stack_json("仙子信物", 3) + "}", 0},
  };
  for (const auto& c : cases) {
    Player p = enter(0, kHunter, members(0), c.bag);
    sweep();
    EXPECT_EQ(tasks(p).member_names(), std::vector<std::string>{"怪物猎杀者一"}) << c.label;
    EXPECT_EQ(tasks(p).object("怪物猎杀者一").root(), stage_one(c.held).root()) << c.label;
    EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(stage_one(c.held))}) << c.label;
    // The next case enters as player 0 again, so it needs a client table without this one.
    logic([] { test_support::fresh_client_table(); });
  }
}

TEST_F(HunterActivity, TheLineFollowsTheBagAndTheStage) {
  Player p = enter(0, kHunter, members(0));
  sweep();
  EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(stage_one(0))});
  sweep();
  // The record already matches the bag and the stage, so a second run sends nothing.
  EXPECT_TRUE(received(p).empty());

  // Only the bag changes; the stage count is still 0, so the same record goes out again with 2/3.
  cache(p.id, "背包", R"({"41":)" + stack_json("龟甲", 2) + "}");
  sweep();
  EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(stage_one(2))});

  // A later stage drops the earlier records it finds.
  set_members(p, members(1));
  // The stage one record is still in the list when the count becomes 1, so its drop line goes
  // ahead of the stage two line. The 2 龟甲 in the bag are not stage two's item, hence 0/4.
  sweep();
  EXPECT_EQ(payloads(p), (std::vector<std::string>{dropped("怪物猎杀者一"), line_of(stage_two(0))}));
  EXPECT_EQ(tasks(p).member_names(), std::vector<std::string>{"怪物猎杀者二"});

  // With 4 handed in no stage is open: the last record is withdrawn, nothing replaces it, and the
  // run after that is silent.
  set_members(p, members(4));
  sweep();
  EXPECT_EQ(payloads(p), std::vector<std::string>{dropped("怪物猎杀者二")});
  EXPECT_EQ(tasks(p).size(), 0u);
  sweep();
  EXPECT_TRUE(received(p).empty());
}

// Entering the game holds the documents in memory: the job sees their changes there.
TEST_F(HunterActivity, HeldDocumentsAreFollowedToo) {
  Player p = enter(0, kHunter, members(0), R"({"41":)" + stack_json("龟甲", 1) + "}");
  std::array<character::LoadedDocument, 8> loaded{};
  // Only these four kinds are filled from the cache; the other entries stay value-initialised. The
  // same index picks the suffix and the array position, so the two must agree.
  for (std::size_t kind : {0u, 2u, 4u, 6u}) {
    loaded[kind] = {文档缓存().get(key(p.id, std::string(character::kDocumentSuffixes[kind]))), true};
  }
  文档缓存().hold(p.id, loaded);
  sweep();
  EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(stage_one(1))});
  sweep();
  EXPECT_TRUE(received(p).empty());

  // This write comes after hold(): the run below must count 2, not the 1 that was loaded.
  cache(p.id, "背包", R"({"41":)" + stack_json("龟甲", 2) + "}");
  sweep();
  EXPECT_EQ(payloads(p), std::vector<std::string>{line_of(stage_one(2))});
  set_members(p, members(1));
  sweep();
  EXPECT_EQ(payloads(p), (std::vector<std::string>{dropped("怪物猎杀者一"), line_of(stage_two(0))}));
  // Ends the hold taken above, so that it does not outlast this test.
  文档缓存().release(p.id);
}

TEST_F(HunterActivity, AHandInTakesExactlyTheCountAcrossStacksAndOpensTheNextStage) {
  // Three units over a bound and an unbound stack, and one more stack past them.
  const std::string start = R"({"41":)" + stack_json("龟甲", 1, 1) + R"(,"42":)" + stack_json("回春散", 9) +
                          R"(,"43":)" + stack_json("龟甲", 2) + R"(,"44":)" + stack_json("仙子信物", 3) + "}";
  Player p = enter(0, kHunter, members(0), start);
  // All four stages are behind this player, so the sweep sends no line here and the notice is the
  // only packet expected later.
  Player other = enter(1, kHunter, members(4));
  sweep();
  // Discards the stage one line of the sweep, which would shift the packet positions used below.
  received(p);
  click(p, kHunter);
  const std::vector<字节集> packets = ask(p, kHunter, "递交龟甲");
  // The checks below go by position: 2 and 4 carry the letter, 5 the notice, 6 the dropped line, 7
  // the next stage's line and 8 the reply.
  ASSERT_EQ(commands_of(packets), "103B FFF5 A001 FFF5 A001 3FFF F071 F071 2037");

  // The 3 units are 1 from slot 41 and 2 from slot 43, so both slots are gone; the 回春散 between
  // them and the 仙子信物 behind keep their 9 and 3.
  EXPECT_FALSE(bag(p).has("41"));
  EXPECT_FALSE(bag(p).has("43"));
  EXPECT_EQ(bag(p).integer("//42.0.203"), 9);
  EXPECT_EQ(bag(p).integer("//44.0.203"), 3);
  EXPECT_EQ(document(p).integer("猎杀者"), 1);

  const activity_test::Mail mail = mail_of(packets[2]);
  EXPECT_EQ(mail.sender, "GM");
  EXPECT_EQ(mail.title, "怪物猎杀者");
  EXPECT_EQ(mail.msg, "恭喜道友已完成#B怪物猎杀者一#n任务！奉上奖励");
  EXPECT_EQ(mail.attachment, "#I金币|#r100000#I#I物品|回春散#r3#I");
  EXPECT_EQ(mail.expires - mail.created, 3 * 86400);
  EXPECT_EQ(mailbox(p).size(), 1u);
  // Packets 1 and 2 come a second time unchanged, yet the mailbox holds a single letter.
  EXPECT_EQ(packets[3], packets[1]);
  EXPECT_EQ(packets[4], packets[2]);

  const std::string notice = "恭喜玩家#B检" + std::to_string(p.id) + "#n完成了#B怪物猎杀者一任务#n";
  // rfind with position 0 can match only at the front, so this is a prefix test and the rest of
  // the payload is not compared.
  EXPECT_EQ(payload(packets[5]).rfind(notice_start(notice), 0), 0u);
  EXPECT_EQ(commands_of(received(other)), "3FFF");

  // The next stage counts the bag as it is after the hand-in.
  EXPECT_EQ(payload(packets[6]), dropped("怪物猎杀者一"));
  // Slot 44 already held 3 仙子信物, so stage two opens at 3/4.
  EXPECT_EQ(payload(packets[7]), line_of(stage_two(3)));
  EXPECT_EQ(tasks(p).member_names(), std::vector<std::string>{"怪物猎杀者二"});
  EXPECT_EQ(payload(packets[8]), hunter_says("恭喜道友已完成#B怪物猎杀者一#n奖励以邮件方式发放到你的邮箱。[离开]"));
}

// Two kinds of refusal: too few units at the open stage, and an option whose stage is not the open
// one, where even 9 units do not help. In the first case 1 + 1 units over two stacks are still
// short of 3. With handed_in 3 only 递交双生鱼 is open, with 4 no option is.
TEST_F(HunterActivity, ARefusedHandInChangesNothing) {
  const struct {
    const char* label;
    const char* option;
    int handed_in;
    std::string bag;
    const char* reply;
  } cases[] = {
      {"one short", "递交龟甲", 0, R"({"41":)" + stack_json("龟甲", 1) + R"(,"50":)" + stack_json("龟甲", 1, 2) + "}",
       "任务所需道具#B龟甲#n不足3道友可前往#B北海沙滩#n击杀海龟掉落，掉落数量以队伍人数为准[离开]"},
      {"worn and warehoused units do not count", "递交龟甲", 0,
       R"({"41":)" + stack_json("龟甲", 2) + R"(,"5":)" + stack_json("龟甲", 5) + R"(,"201":)" + stack_json("龟甲", 5) +
           "}",
       "任务所需道具#B龟甲#n不足3道友可前往#B北海沙滩#n击杀海龟掉落，掉落数量以队伍人数为准[离开]"},
      {"stage four short", "递交双生鱼", 3, R"({"41":)" + stack_json("双生鱼", 4) + "}",
       "任务所需道具#B双生鱼#n不足5条，道友可前往#B方丈岛#n击化蛇兽,狐灵,掉落数量以队伍人数为准[离开]"},
      {"a stage not reached", "递交仙子信物", 0, R"({"41":)" + stack_json("仙子信物", 9) + "}",
       "道友已完成#B怪物猎杀者二#n任务，或者未按照顺序完成任务！无法提交[离开]"},
      {"a stage handed in", "递交龟甲", 1, R"({"41":)" + stack_json("龟甲", 9) + "}",
       "道友已完成#B怪物猎杀者一#n任务，或者未按照顺序完成任务！无法提交[离开]"},
      {"all handed in", "递交双生鱼", 4, R"({"41":)" + stack_json("双生鱼", 9) + "}",
       "道友已完成#B怪物猎杀者四#n任务，或者未按照顺序完成任务！无法提交[离开]"},
  };
  for (const auto& c : cases) {
    Player p = enter(0, kHunter, members(c.handed_in), c.bag);
    // The bag is compared as text, so a partial take, such as some of the 4 双生鱼 where 5 are
    // needed, would show.
    const std::string bag_before = bag_text(p);
    logic([&] { 猎杀者按钮(p.connection, c.option, kHunter); });
    EXPECT_EQ(payloads(p), std::vector<std::string>{hunter_says(c.reply)}) << c.label;
    EXPECT_EQ(bag_text(p), bag_before) << c.label;
    EXPECT_EQ(document(p).integer("猎杀者"), c.handed_in) << c.label;
    EXPECT_EQ(mailbox(p).size(), 0u) << c.label;
    logic([] { test_support::fresh_client_table(); });
  }
  Player p = enter(0, kHunter, members(0));
  // This option names no stage, so it is ignored without even a refusal.
  logic([&] { 猎杀者按钮(p.connection, "递交", kHunter); });
  EXPECT_TRUE(received(p).empty());
}

}  // namespace
