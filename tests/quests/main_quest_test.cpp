// The main quest over the sample's step files (sample/data/任务/), for players in the game
// on a local server: what each report stores and what the client receives, and the
// newbie guide's gear, starter pet and divine-beast chests.
#include "quests/main_quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/random.h"
#include "quest_fixture.h"
#include "support/sample_data.h"

namespace {

using quest_test::dropped;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::text8;
using test_support::ProtocolClient;

// SetUp and TearDown both walk this one list, so a table added here is also unloaded after the
// test.
constexpr const char* kTables[] = {"道具配置", "叠加配置", "宠物配置", "宠物类型", "装备配置"};

// Each test seeds the cache through holding(), drives the quest code on the logic executor with
// report() or guide(), then compares the stored documents and the frames the client received.
class MainQuest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so without this check
    // the tables would be loaded for a test that is not going to run.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    // The clock is set to a known moment because line_of() builds the expected task line at the
    // test's clock.
    at(2024, 3, 5, 15, 0, 0);
  }
  void TearDown() override {
    // Draws a test scripted but did not use up, such as the thousand of the divine-beast test,
    // must not reach the next one.
    core::random::reset();
    for (const char* table : kTables) test_support::unload_table(table);
    QuestTest::TearDown();
  }

  // Player 0 holding the task at that step (a record as the step file has it).
  ProtocolClient& holding(const std::string& name, int step, const std::string& members = R"j("等级":30)j") {
    // The list is keyed by task name and the record carries that same name in 名字, so both are set
    // from one argument.
    配置表 record = step_of(name, step);
    record.set_text("名字", name);
    配置表 list;
    list.set_object(name, record);
    tasks(id(0), list.dump());
    // Bag and pets are emptied on each call, so a loop's next case starts with slot 41 free. A
    // test that wants other contents has to cache them after holding().
    cache(id(0), "背包", "{}");
    cache(id(0), "宠物", "{}");
    return player(0, {60, 50, 0, k天墉城}, members);
  }
  static 配置表 step_of(const std::string& name, int step) {
    std::string text;
    // EXPECT rather than ASSERT, because a function that returns a value cannot hold an ASSERT. A
    // missing file is reported and the code goes on with empty text.
    EXPECT_TRUE(core::read_text_file(core::run_path("/data/任务/" + name + ".json"), text));
    return 配置表::from_text(text).object(std::to_string(step));
  }
  void report(const std::string& name, int step) {
    // The routine is called directly, not through a packet, so a test can pass names and steps
    // that match nothing the player holds.
    const net::ConnectionId c = connection(0);
    logic([&] { 更新_主线任务(c, name, step); });
  }
  void guide(const std::string& text) {
    const net::ConnectionId c = connection(0);
    logic([&] {
      // The text is written and read back to build a reader that stands at the text itself, with
      // no frame header or command in front of it.
      封包写入类 w;
      w.写文本(text);
      封包读取类 r(w.取字节集());
      任务_完成指引(c, r);
    });
  }
  // The frames of these commands among what arrives, as payload hex.
  static std::vector<std::string> only(const std::vector<std::string>& got, const std::string& command) {
    // Matching is by prefix, and order and repeats are kept, so comparing the result with a whole
    // vector also checks how many such frames came.
    std::vector<std::string> out;
    for (const std::string& p : got) {
      if (p.starts_with(command)) out.push_back(p);
    }
    return out;
  }
};

TEST_F(MainQuest, TheLastDreamStepLeadsToTheSectPage) {
  ProtocolClient& client = holding("主线—浮生若梦", 21, R"j("等级":30,"门派":1)j");
  report("主线—浮生若梦", 21);
  const 配置表 list = stored_tasks(id(0));
  // The exact list of names shows both that the finished task is gone and that one follow-up was
  // added.
  ASSERT_EQ(list.member_names(), std::vector<std::string>{"主线—拜入师门"});
  const 配置表 task = list.object("主线—拜入师门");
  EXPECT_EQ(task.text("窗口"), "向#P云霄童子|E=【主线】慕名而来#P拜师");
  EXPECT_EQ(task.integer("对话"), 15832);
  EXPECT_EQ(task.integer("进度"), 0);
  // The order counts: the client is told to drop the old task before it gets the line of the new
  // one.
  EXPECT_EQ(only(received(client), "F0 71"), (std::vector<std::string>{dropped("主线—浮生若梦"), line_of(task)}));
  EXPECT_EQ(cached(id(0), "角色").integer("剧情验证"), 0);
}

TEST_F(MainQuest, SectTextsFollowTheSect) {
  struct Case {
    int sect;
    const char* goal;
    const char* place;
  };
  // Sect 3 has a mountain to name in the texts. Sect 0 stands for a character without a sect, who
  // gets the general goal and an empty place.
  const Case cases[] = {
      {3, "前往#Z凤凰山(46,26)#Z拜师", "凤凰山(46,26)"},
      {0, "前往师门拜师", ""},
  };
  for (const Case& c : cases) {
    holding("主线—浮生若梦", 20, R"j("等级":30,"门派":)j" + std::to_string(c.sect));
    report("主线—浮生若梦", 20);
    const 配置表 task = stored_tasks(id(0)).object("主线—浮生若梦");
    EXPECT_EQ(task.integer("进度"), 21) << c.sect;
    EXPECT_EQ(task.text("窗口"), c.goal) << c.sect;
    EXPECT_EQ(task.text("寻路"), c.place) << c.sect;
    if (c.sect == 3) {
      // The doubled backslash puts a backslash and the letter n into the expected text, not a line
      // break.
      EXPECT_EQ(task.text("介绍"),
                "1-9级主线任务，该等级段任务不可组队同步完成。\\n此行最重要的事可别忘了，前往#R凤凰山#n拜师！");
    } else {
      EXPECT_EQ(task.text("介绍"), step_of("主线—浮生若梦", 21).text("介绍"));
    }
    // The next case enters player 0 again, so the session of this one is cleared first.
    logic([] { test_support::fresh_client_table(); });
  }
}

TEST_F(MainQuest, TheSectChainSkipsStepTwoAndEndsAfterThree) {
  ProtocolClient& client = holding("主线—拜入师门", 1, R"j("等级":30,"门派":2,"潜能":0)j");
  report("主线—拜入师门", 1);
  配置表 task = stored_tasks(id(0)).object("主线—拜入师门");
  EXPECT_EQ(task.integer("进度"), 3);
  EXPECT_EQ(task.text("窗口"), "向#P碧玉童子|E=【主线】我已习得技能#P复命");
  EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 200);
  // Discards the frames of the first report, so that the checks below see only what the second one
  // sent.
  received(client);

  report("主线—拜入师门", 3);
  EXPECT_EQ(stored_tasks(id(0)).size(), 0u);
  const std::vector<std::string> got = received(client);
  EXPECT_EQ(only(got, "F0 71"), std::vector<std::string>{dropped("主线—拜入师门")});
  // Its reward was paid: the 灵池 and its effect.
  EXPECT_EQ(only(got, "A0 05"), std::vector<std::string>{"A0 05 00 15"});
  EXPECT_EQ(cached(id(0), "角色").integer("剧情验证"), 3);
}

TEST_F(MainQuest, AReportThatDoesNotMatchChangesNothing) {
  struct Case {
    const char* name;
    int step;
  };
  // In order: a wrong step of the held task, a task of the main quest that is not held, an empty
  // name, and a task outside the main quest.
  const Case cases[] = {{"主线—浮生若梦", 4}, {"主线—拜入师门", 2}, {"", 2}, {"师门任务", 2}};
  for (const Case& c : cases) {
    ProtocolClient& client = holding("主线—浮生若梦", 2, R"j("等级":30,"潜能":0)j");
    // The raw stored text is compared, so even a rewrite of the list with the same meaning would
    // show up.
    const std::string before = 文档缓存().get(key(id(0), "任务")).value_or("");
    report(c.name, c.step);
    EXPECT_EQ(文档缓存().get(key(id(0), "任务")).value_or(""), before) << c.name << c.step;
    EXPECT_TRUE(received(client).empty()) << c.name << c.step;
    EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 0);
    logic([] { test_support::fresh_client_table(); });
  }
}

// The attack-type window: the client's own dialog opens, the sect chain moves on, and the
// player's answer (5100) comes back to the window's key.
TEST_F(MainQuest, ChoosingTheAttackTypeOpensTheWindowAndReportsTheSectStep) {
  ProtocolClient& client = holding("主线—拜入师门", 1, R"j("等级":30,"门派":2,"潜能":0)j");
  const net::ConnectionId c = connection(0);
  确定记录 pending;
  // The pending record is read in the same logic call that opens the window, before the client can
  // answer it.
  logic([&] {
    任务_学习力法(c);
    pending = 客户表().看确定(c);
  });
  EXPECT_EQ(pending, (确定记录{0, 0, static_cast<std::int32_t>(c), "学习力法"}));
  const std::vector<std::string> got = received(client);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "B0 B8 00 0B 43 68 6F 73 65 41 74 6B 44 6C 67 00 00 00 00 00 00 00 00 00 00 00 02 7B 7D 00");
  // Opening the window has the same result as reporting step 1 in the sect chain test: the task
  // goes from 1 to 3 and 潜能 from 0 to 200.
  EXPECT_EQ(stored_tasks(id(0)).integer("//主线—拜入师门.进度"), 3);
  EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 200);

  ASSERT_TRUE(client.send_packet_hex("51 00 01 31"));
  EXPECT_EQ(received(client), (std::vector<std::string>{"A0 05 00 26", "A0 05 00 1E"}));
}

TEST_F(MainQuest, PlacesLeaveAndJoinTheWalkTargets) {
  holding("主线—浮生若梦", 5);
  report("主线—浮生若梦", 5);
  EXPECT_TRUE(has_target(0, "揽仙镇外(41,32)"));
  // The first report moved the task from 5 to 6, so this one matches. It must take the old place
  // out of the walk targets as well as add the new one.
  report("主线—浮生若梦", 6);
  EXPECT_FALSE(has_target(0, "揽仙镇外(41,32)"));
  EXPECT_TRUE(has_target(0, "官道南(20,12)"));
}

TEST_F(MainQuest, PoolsAndTheStarterPetPanel) {
  ProtocolClient& client = holding("主线—浮生若梦", 3);
  report("主线—浮生若梦", 3);
  std::vector<std::string> got = received(client);
  // The pool reaches the bag, then its effect plays.
  std::size_t bag = got.size(), effect = got.size();
  // Both indexes start at got.size(), meaning not found. The first bag frame is kept, and the two
  // comparisons after the loop then fail if either frame is missing or the effect comes first.
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (bag == got.size() && got[i].starts_with("FF F5")) bag = i;
    if (got[i] == "A0 05 00 14") effect = i;
  }
  EXPECT_LT(bag, effect);
  EXPECT_LT(effect, got.size());

  report("主线—浮生若梦", 4);
  got = received(client);
  EXPECT_EQ(only(got, "23 A9"), std::vector<std::string>{"23 A9 4E 25 " + text8("#I宠物|松鼠(宝宝)$1#I")});
  // This mark is what TheStarterPetComesOnce starts from; taking the pet removes it.
  EXPECT_EQ(cached(id(0), "角色").integer("新手宠物"), 1);
}

// A bag with every slot taken.
std::string full_bag() {
  std::string bag = "{";
  // Slots 41 to 165 make 125 entries. A comma goes before each one but the first, which keeps the
  // text valid JSON.
  for (int slot = 41; slot <= 165; ++slot) {
    bag += (slot > 41 ? ",\"" : "\"") + std::to_string(slot) + R"j(":{"0":{"1":"回春散","203":1,"270":0,"306":1}})j";
  }
  return bag + "}";
}

TEST_F(MainQuest, TheGearGuideGivesEachStagesPieceAndReportsStepTwo) {
  struct Case {
    int stage;
    int sex;
    bool full;
    int stage_after;
    const char* piece;  // given into slot 41, bound; empty: nothing given
    int progress_after;  // the task's step after the request
  };
  // Stages 1 to 3 give a piece and advance, with the headgear and clothes chosen by sex. Stage 4
  // gives nothing yet still moves the task from 2 to 3, while stages 0 and 5 leave the task at 2.
  const Case cases[] = {
      {1, 1, false, 2, "方巾", 3}, {1, 2, false, 2, "簪子", 3}, {2, 2, false, 3, "布裙", 3},
      {3, 1, false, 4, "麻鞋", 3},
      {3, 1, true, 3, "", 3},  // a full bag keeps the stage: the same piece is offered again
      {4, 1, false, 4, "", 3}, {5, 1, false, 5, "", 2}, {0, 1, false, 0, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + (c.full ? " full" : ""));
    ProtocolClient& client = holding("主线—浮生若梦", 2,
                                     R"j("等级":30,"性别":)j" + std::to_string(c.sex) + R"j(,"新手装备进度":)j" +
                                         std::to_string(c.stage));
    // Has to follow holding(), which empties the bag.
    if (c.full) cache(id(0), "背包", full_bag());
    guide("19");
    EXPECT_EQ(stored_tasks(id(0)).integer("//主线—浮生若梦.进度"), c.progress_after);
    EXPECT_EQ(cached(id(0), "角色").integer("新手装备进度"), c.stage_after);
    const std::vector<std::string> got = received(client);
    if (*c.piece) {
      const 配置表 bag = cached(id(0), "背包");
      EXPECT_EQ(bag.text("//41.0.1"), c.piece);
      EXPECT_EQ(bag.integer("//41.0.270"), 2);
      // The grant's batch, then the gear effect and the piece's effect over slot 1.
      std::size_t effect = got.size();
      for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] == "A0 05 00 13") effect = i;
      }
      // Fatal, because the lines below index around effect. If the gear effect never came, effect
      // is still got.size() and the test stops here.
      ASSERT_LT(effect + 1, got.size());
      EXPECT_TRUE(got[effect - 1].starts_with("A0 04")) << got[effect - 1];
      EXPECT_TRUE(got[effect + 1].starts_with("A0 04 00 01 " + text8(c.piece) + " 01 30 00 01")) << got[effect + 1];
    } else {
      EXPECT_EQ(std::count(got.begin(), got.end(), "A0 05 00 13"), 0);
    }
    logic([] { test_support::fresh_client_table(); });
  }
}

TEST_F(MainQuest, TheStarterWeaponIsTheSects) {
  const struct {
    int sect;
    const char* weapon;  // empty: a random piece of level 20, which the sample lacks
  } cases[] = {{3, "长剑"}, {5, "铜锤"}, {0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sect);
    ProtocolClient& client = holding("主线—浮生若梦", 2, R"j("等级":1,"门派":)j" + std::to_string(c.sect));
    in_logic([](net::ConnectionId conn) { 获得新手武器(conn); });
    // The stage becomes 1 even for sect 0, which receives no weapon, so the gear guide can go on
    // from its first piece either way.
    EXPECT_EQ(cached(id(0), "角色").integer("新手装备进度"), 1);
    const 配置表 bag = cached(id(0), "背包");
    const std::vector<std::string> got = received(client);
    if (*c.weapon) {
      EXPECT_EQ(bag.text("//41.0.1"), c.weapon);
      EXPECT_EQ(bag.integer("//41.0.270"), 2);
      EXPECT_EQ(std::count(got.begin(), got.end(), "A0 05 00 13"), 1);
    } else {
      EXPECT_EQ(bag.dump(), "{}");
      EXPECT_TRUE(got.empty());
    }
    logic([] { test_support::fresh_client_table(); });
  }
}

TEST_F(MainQuest, TheStarterPetComesOnce) {
  holding("主线—浮生若梦", 5, R"j("等级":1,"新手宠物":1,"经验":0)j");
  guide("#I宠物|松鼠(宝宝)$1#I");
  const 配置表 pets = cached(id(0), "宠物");
  ASSERT_EQ(pets.size(), 1u);
  EXPECT_EQ(pets.object(pets.member_names()[0]).text("名字"), "松鼠");
  // The mark is removed rather than set to 0, and the second request below therefore finds nothing
  // to claim.
  EXPECT_FALSE(cached(id(0), "角色").has("新手宠物"));

  guide("#I宠物|松鼠(宝宝)$1#I");
  EXPECT_EQ(cached(id(0), "宠物").size(), 1u);
}

TEST_F(MainQuest, ADivineBeastComesOnlyFromItsChest) {
  holding("主线—浮生若梦", 5);
  // With an empty bag the request names a valid beast but has no chest to pay for it.
  guide("#I宠物|麒麟(神兽)$1#I");
  EXPECT_EQ(cached(id(0), "宠物").size(), 0u);

  cache(id(0), "背包", R"j({"41":{"0":{"1":"麒麟宝箱","203":1,"270":0,"306":5,"40":5514,"74":6}}})j");
  // Every draw scripted low: the pet's rolls and the 15 % card alike.
  core::random::script(std::vector<std::int32_t>(1000, 1));
  guide("#I宠物|麒麟(神兽)$1#I");
  const 配置表 pets = cached(id(0), "宠物");
  ASSERT_EQ(pets.size(), 1u);
  EXPECT_EQ(pets.object(pets.member_names()[0]).text("名字"), "麒麟");
  const 配置表 bag = cached(id(0), "背包");
  // The stack held a single chest, so using it clears the whole slot.
  EXPECT_FALSE(bag.has("41"));
  bool card = false;
  // The card may land in any slot, so every slot is searched, and one match is enough.
  for (const std::string& slot : bag.member_names()) card = card || bag.text("//" + slot + ".0.1") == "超级麒麟卡";
  EXPECT_TRUE(card);
}

}  // namespace
