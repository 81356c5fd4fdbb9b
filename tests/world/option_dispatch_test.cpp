// 3038 over the real socket: what each request sends back, the reach and offered-option
// refusals, and the star-trial, bag-clearing and 十绝阵 steps against the cached
// documents. The maps and scripts are the sample's (揽仙镇 1000 with the 驿站车夫 16024 at
// 112,24); one world monster, 100000, stands on 揽仙镇.
#include "world/option_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle_frames.h"
#include "entered_session.h"
#include "frames.h"
#include "option_requests.h"
#include "items/item_fixture.h"
#include "quests/ascension.h"
#include "quests/gang_daily.h"
#include "quests/hunter_activity.h"
#include "quests/level_activity.h"
#include "quests/main_quest.h"
#include "quests/task_line.h"
#include "quests/task_offers.h"
#include "session/client_table.h"
#include "core/text.h"
#include "net/packet_writer.h"
#include "net/tcp_server.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"

namespace {

using namespace std::chrono_literals;
using net_test::commands_of;
using net_test::hex;
using world_test::text16;

constexpr std::int32_t kCarter = 16024;
constexpr const char* kCarterDialog = "车马已备好，客官去哪儿？[【传送】(天墉城)][【主线】驿站送信][离开]";
constexpr const char* kArenaFrame = "4D 5A 37 8A 00 00 00 00 00 0D A4 A4 8F 5E B7 FC FD 5A D1 DC 4C 65 6D";

class OptionDispatch : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    test_support::lay_monsters(R"({"100000":{"地图":1000,"ID":100000,"x":30,"y":33,"z":2,"头像":6101,)"
                               R"("名字":"山魈","怪物类型":"怪物","对话":"山魈在此！[离开]"}})");
  }
  void TearDown() override {
    core::set_map_names(nullptr);
    DialogTest::TearDown();
  }

  // Player 0 standing at x, y of the map, with that bag and the character members given.
  Player stand(std::int32_t map, std::int32_t x, std::int32_t y, const std::string& bag = "{}",
               const std::string& members = "") {
    Player p = player(0, bag);
    character(id(0), members);
    cache(id(0), "任务", "{}");
    move(p, map, x, y);
    return p;
  }
  void move(const Player& p, std::int32_t map, std::int32_t x, std::int32_t y) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{x, y, 0, map}, target, false);
    });
  }
  // The trial's step that asks for the compass: the server stores the task and sends it,
  // its window's link naming the claim.
  void hold_compass_task(const Player& p) {
    logic([&] { 星神试炼任务更新(p.connection, k星神试炼名, 3); });
    const auto packets = received(p);
    ASSERT_EQ(commands_of(packets), "F071");
    const std::string link = core::utf8_to_gbk("|M=【星神】我已寻得罗盘|$0#P");
    ASSERT_NE(hex(packets[0]).find(hex(字节集(link.begin(), link.end()))), std::string::npos);
  }
  // The sessions end without a logout (which would save the character), then the clients go.
  void leave() {
    logic([] { test_support::fresh_client_table(); });
    clients_.clear();
    // The next player's connection is told apart from those still closing.
    EXPECT_TRUE(test_support::eventually([] { return net::tcp_server().connection_count() == 0; }));
  }
};

std::string story_line(std::int32_t npc_step, const char* name, std::int32_t portrait, const char* line,
                       const char* key) {
  return hex(组对话包(npc_step, name, portrait, line, key));
}

TEST_F(OptionDispatch, FixedAnswersAndIdsThatGetNothing) {
  const struct {
    std::int32_t npc;
    const char* text;
    const char* commands;
  } cases[] = {
      {888887, "离开", "103B"},
      {888887, "挑战竞技场", "103B"},
      {0, "离开", "103B 103B"},
      {0, "宠物进阶", "103B 103B 5001"},
      {0, "挑战竞技场", "103B A4A4"},
      {0, "鬼宠召唤", "103B 23A9"},
      {0, "没有这个选项", "103B"},
      {0, "", "103B"},
      // World monsters not on the player's map: not even the close. 100000 stands there but
      // offered nothing yet.
      {99999, "离开", ""},
      {100001, "离开", ""},
      {129999, "离开", ""},
      {100000, "离开", "103B"},
      {0, "【星神】星神试炼", "103B 103B B000"},
      // Past the monster range, an NPC that never spoke to this session.
      {130000, "离开", "103B"},
      {16001, "离开", "103B"},
  };
  Player p = stand(1000, 10, 20);
  offer(p, 0, "[宠物进阶][挑战竞技场][鬼宠召唤][【星神】星神试炼][没有这个选项][离开]");
  for (const auto& c : cases) {
    EXPECT_EQ(commands_of(ask(p, c.npc, c.text)), c.commands) << c.npc << " " << c.text;
  }

  auto arena = ask(p, 0, "挑战竞技场");
  ASSERT_EQ(arena.size(), 2u);
  EXPECT_EQ(hex(arena[1]), kArenaFrame);
  auto ghost = ask(p, 0, "鬼宠召唤");
  ASSERT_EQ(ghost.size(), 2u);
  EXPECT_EQ(hex(std::span(ghost[1]).subspan(10)), "23 A9 00 61 " + world_test::text8("GhostPetCallDlg"));

  // The monster's own dialog offers its options.
  click(p, 100000);
  EXPECT_EQ(commands_of(ask(p, 100000, "离开")), "103B 103B");

  auto trial = ask(p, 0, "【星神】星神试炼");
  ASSERT_EQ(trial.size(), 3u);
  EXPECT_EQ(hex(trial[2]), story_line(0, "社区管家", 6052, "十二星神已在天外等候，过了他们这一关，方知你的#R真本事#n。",
                                      "【星神】星神试炼"));

  // Cut inside the NPC id: no text, an id no route takes.
  ASSERT_TRUE(p.client->send_packet_hex("30 38 00 00 3E"));
  EXPECT_EQ(commands_of(received(p)), "103B");
}

// A virtual NPC (item, story and service dialogs that stand on no map) is exempt from the
// reach test only: its option counts when its last dialog offered it, like any NPC's.
// The close alone is taken unoffered, as the client's own windows send it.
TEST_F(OptionDispatch, AVirtualNpcsOptionCountsOnlyWhenItsDialogOfferedIt) {
  const struct {
    std::int32_t npc;
    const char* text;
    const char* offered;  // the answer once offered; unoffered only the close comes
  } cases[] = {
      {0, "鬼宠召唤", "103B 23A9"},
      {16359, "挑战竞技场", "103B A4A4"},
      {888886, "宠物进阶", "103B 103B 5001"},
      {0, "【星神】星神试炼", "103B 103B B000"},
  };
  Player p = stand(1000, 10, 20);
  for (const auto& c : cases) {
    EXPECT_EQ(commands_of(ask(p, c.npc, c.text)), "103B") << c.npc << " " << c.text << ": never offered";
    offer(p, c.npc, std::string("说明[") + c.text + "][离开]");
    EXPECT_EQ(commands_of(ask(p, c.npc, c.text)), c.offered) << c.npc << " " << c.text;
    offer(p, c.npc, "[离开]");
    EXPECT_EQ(commands_of(ask(p, c.npc, c.text)), "103B") << c.npc << " " << c.text << ": a later dialog";
    EXPECT_EQ(commands_of(ask(p, c.npc, "离开")), "103B 103B") << c.npc;
  }
  // Fights and pays routed under a virtual id, never offered: only the close.
  for (const char* text : {"斩杀海盗", "斩杀战神", "战妖塔9", "妖塔一层", "【星神】挑战下一位星神"}) {
    EXPECT_EQ(commands_of(ask(p, 0, text)), "103B") << text;
    EXPECT_EQ(commands_of(ask(p, 888888, text)), "103B") << text;
  }
}

TEST_F(OptionDispatch, AnOptionCountsOnlyBesideTheNpcThatOfferedIt) {
  const struct {
    const char* label;
    bool offered;
    std::int32_t map, x, y;
    const char* text;
    const char* commands;
  } cases[] = {
      {"offered, beside", true, 1000, 110, 24, "离开", "103B 103B"},
      {"offered, exactly 20 away", true, 1000, 112, 44, "离开", "103B 103B"},
      {"offered, 21 away", true, 1000, 112, 45, "离开", "103B"},
      {"offered, far", true, 1000, 10, 20, "离开", "103B"},
      {"offered, the same place on another map", true, 5000, 112, 24, "离开", "103B"},
      {"never offered", false, 1000, 110, 24, "离开", "103B"},
      {"a text the dialog did not offer", true, 1000, 110, 24, "【传送】(揽仙镇)", "103B"},
  };
  for (const auto& c : cases) {
    Player p = stand(c.map, c.x, c.y);
    if (c.offered) offer(p, kCarter, kCarterDialog);
    EXPECT_EQ(commands_of(ask(p, kCarter, c.text)), c.commands) << c.label;
    logic([&] { EXPECT_EQ(客户表().取坐标(p.connection), (坐标记录{c.x, c.y, 0, c.map})) << c.label; });
    leave();
  }
}

TEST_F(OptionDispatch, ATeleportCountsOnlyFromTheDialogBesideTheNpc) {
  Player p = stand(1000, 110, 24);
  auto where = [&] {
    坐标记录 at;
    logic([&] { at = 客户表().取坐标(p.connection); });
    return at;
  };
  // Typed by the client: nobody moves.
  EXPECT_EQ(commands_of(ask(p, kCarter, "【传送】(天墉城)")), "103B");
  EXPECT_EQ(where(), (坐标记录{110, 24, 0, 1000}));

  // The story option of the clicked dialog opens the NPC's script; its line offers nothing,
  // so the teleport of the dialog before it counts no more.
  click(p, kCarter);
  auto story = ask(p, kCarter, "【主线】驿站送信");
  ASSERT_EQ(commands_of(story), "103B 103B B000");
  EXPECT_EQ(hex(story[2]), story_line(0, "驿站车夫", 6003, "这封信要送到#Y天墉城#n的镖局，少侠顺路捎上吧。",
                                      "【主线】驿站送信"));
  EXPECT_EQ(commands_of(ask(p, kCarter, "【传送】(天墉城)")), "103B");
  EXPECT_EQ(where(), (坐标记录{110, 24, 0, 1000}));

  click(p, kCarter);
  auto moved = ask(p, kCarter, "【传送】(天墉城)");
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(world_test::commands(moved[0]), "103B");
  EXPECT_EQ(where(), (坐标记录{95, 64, 6, 5000}));
}

TEST_F(OptionDispatch, OnlyTheLastDialogOfAnNpcCounts) {
  Player p = stand(1000, 110, 24);
  offer(p, kCarter, kCarterDialog);
  offer(p, kCarter, "今日无车。[离开]");
  EXPECT_EQ(commands_of(ask(p, kCarter, "【传送】(天墉城)")), "103B");
  EXPECT_EQ(commands_of(ask(p, kCarter, "离开")), "103B 103B");
  // Another NPC's dialog leaves this one's options in place.
  offer(p, 16167, "[离开]");
  EXPECT_EQ(commands_of(ask(p, kCarter, "离开")), "103B 103B");
}

// The client's task window sends the option of a walk-to link under NPC 0: a task the
// server sent, while held, offers it; nothing else in the record does, and no other id.
TEST_F(OptionDispatch, ATaskLinkOffersItsOptionUnderNpcZeroWhileTheTaskIsHeld) {
  Player p = stand(1000, 10, 20);
  EXPECT_EQ(commands_of(ask(p, 0, "【星神】我已寻得罗盘")), "103B") << "no task yet";
  hold_compass_task(p);
  const struct {
    std::int32_t npc;
    const char* text;
    const char* commands;
  } cases[] = {
      // Let through: without a compass 太乙真人 says so.
      {0, "【星神】我已寻得罗盘", "103B 2037"},
      {0, "【星神】我已寻得", "103B"},
      {0, "大罗宫(12,18)", "103B"},
      {888886, "【星神】我已寻得罗盘", "103B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(commands_of(ask(p, c.npc, c.text)), c.commands) << c.npc << " " << c.text;
  }
  // The task's option (its button at 太上老君) is no link.
  logic([&] {
    任务类 任务;
    任务.打开(p.id);
    任务记录 记录 = 任务.取任务(k星神试炼名);
    记录.set_text("介绍", "寻得罗盘交给太上老君");
    记录.set_text("窗口", "【星神】我已寻得罗盘");
    任务.置任务(记录);
    ASSERT_TRUE(任务.保存());
  });
  EXPECT_EQ(commands_of(ask(p, 0, "【星神】我已寻得罗盘")), "103B");
  // A task no longer held offers nothing.
  hold_compass_task(p);
  logic([&] {
    任务类 任务;
    任务.打开(p.id);
    删除任务(p.connection, 任务, k星神试炼名);
  });
  EXPECT_EQ(commands_of(received(p)), "F071");
  EXPECT_EQ(commands_of(ask(p, 0, "【星神】我已寻得罗盘")), "103B");
}

// A link's option is the option of the NPC its task names (the one the link leads to):
// the main quest's first step opens the carter's (16024) story, which no dialog offers.
TEST_F(OptionDispatch, ATaskLinkOpensTheStoryOfItsTasksNpc) {
  Player p = stand(1000, 10, 20);
  logic([&] { 增加_主线任务(p.connection, p.id, 1); });
  ASSERT_EQ(commands_of(received(p)), "F071");
  const auto packets = ask(p, 0, "【主线】初来乍到");
  ASSERT_EQ(commands_of(packets), "103B 103B B000");
  EXPECT_EQ(hex(packets[2]), story_line(0, "驿站车夫", 6003, "少侠面生得很，头一回来揽仙镇吧？", "【主线】初来乍到"));
}

// A walk-to link that names the place rather than a step (the level envoy's, the hunter's
// and the rebirth's "【天墉城】", the array lord's "请高人指点", the gang challenge's
// "挑战日常") opens the dialog of its task's NPC as a click on it does, the task's button
// first; the button then answers as it does at the NPC.
TEST_F(OptionDispatch, ATaskLinkThatNamesThePlaceOpensItsTasksNpcWithTheButton) {
  for (const char* table : {"升级转生奖励配置", "猎杀者配置", "转生配置"}) {
    ASSERT_TRUE(test_support::load_sample_table(table)) << table;
  }
  const std::string arrays =
      R"({"十绝阵":{"名字":"十绝阵","介绍":"拜访#B风吼阵主#n进行修行",)"
      R"("窗口":"请求#P风吼阵主|西昆仑(30,8)|M=请高人指点|$0#P指点","min":0,"max":30,"对话":16474,)"
      R"("按钮":"【十绝阵】挑战十绝阵风吼阵主"}})";
  const struct {
    const char* task;
    const char* members;
    std::function<void(const Player&)> give;  // the task, as the quest code gives it
    const char* link;
    const char* answer;  // to the button at the NPC
  } cases[] = {
      // A level-1 character is told to level up; the hunter wants his shells.
      {"升级奖励1", R"("等级":1)", [](const Player& p) { 升级活动_刷新任务(p.connection); }, "【天墉城】",
       "103B 2037"},
      {"怪物猎杀者一", R"("等级":1)", [](const Player& p) { 猎杀者_刷新任务(p.connection); }, "【天墉城】",
       "103B 2037"},
      {"转生之路", R"("等级":130)", [](const Player& p) { 任务_提供转生(p.connection); }, "【天墉城】",
       "103B 5001"},
      // A player alone is told to form a team.
      {"十绝阵", "", [&](const Player& p) { cache(p.id, "任务", arrays); }, "请高人指点", "103B 5001"},
      // The gang's challenge starts its fight.
      {"【日常挑战】", R"("等级":40)", [](const Player& p) { 帮派日常挑战(p.connection, 1); }, "挑战日常",
       "103B FFF7"},
  };
  logic(world_test::fresh_battles);
  Player p = stand(1000, 10, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.task);
    character(p.id, c.members);
    cache(p.id, "任务", "{}");
    cache(p.id, "邮件", "{}");
    logic([&] { c.give(p); });
    received(p);
    const 配置表 record = cached(p.id, "任务").object(c.task);
    const std::int32_t npc = record.integer("对话");
    const std::string button = record.text("按钮");
    const std::vector<std::string> links = 取链接选项(record.text("窗口"));
    ASSERT_NE(std::ranges::find(links, c.link), links.end()) << record.text("窗口");
    const 坐标记录 at = world_test::sample_place(npc);
    move(p, at.地图, at.x + 1, at.y + 1);

    const std::vector<字节集> opened = ask(p, 0, c.link);
    ASSERT_EQ(commands_of(opened), "103B 2037");
    const world_test::ShownDialog dialog = *world_test::shown_dialog(opened[1]);
    EXPECT_EQ(dialog.npc, npc);
    ASSERT_FALSE(dialog.options.empty());
    EXPECT_EQ(dialog.options.front(), button);
    EXPECT_EQ(commands_of(ask(p, npc, button)).substr(0, std::string_view(c.answer).size()), c.answer);
  }
  logic([] { 战斗表() = 战斗类{}; });
  // The level envoy's and the hunter's links are one text, their NPCs a few steps apart:
  // the one the player stands nearest is the one the link walked him to.
  character(p.id, R"("等级":1)");
  cache(p.id, "任务", "{}");
  logic([&] {
    升级活动_刷新任务(p.connection);
    猎杀者_刷新任务(p.connection);
  });
  received(p);
  for (const std::int32_t npc : {19112, 99901}) {
    const 坐标记录 at = world_test::sample_place(npc);
    move(p, at.地图, at.x + 1, at.y + 1);
    const std::vector<字节集> opened = ask(p, 0, "【天墉城】");
    ASSERT_EQ(commands_of(opened), "103B 2037");
    EXPECT_EQ(world_test::shown_dialog(opened[1])->npc, npc);
  }
  // A link leads only from a task held: with none, the close alone.
  cache(p.id, "任务", "{}");
  EXPECT_EQ(commands_of(ask(p, 0, "请高人指点")), "103B");
  for (const char* table : {"升级转生奖励配置", "猎杀者配置", "转生配置"}) test_support::unload_table(table);
}

TEST_F(OptionDispatch, CompassClaimWithoutAnUnboundCompass) {
  const std::string reply = "20 37 00 00 3A 27 00 00 17 B1 00 01 " +
                            text16("你背包里根本没有#R1#n块#Y星神罗盘#n,居然来糊弄我!莫不是你糟蹋坏了星神却不想负责?"
                                   "[看来糊弄不过去啊/离开]") +
                            " " + text16("太乙真人") + " 01";
  for (const std::string& bag : {std::string("{}"), R"({"41":)" + items_test::stack_json("星神罗盘", 1, 1) + "}"}) {
    // Beside 太上老君 (14887) at 大罗宫, where the trial's compass option is offered.
    Player p = stand(28004, 14, 20, bag);
    const std::string before = bag_text(p);
    hold_compass_task(p);
    auto packets = ask(p, 0, "【星神】我已寻得罗盘");
    ASSERT_EQ(commands_of(packets), "103B 2037") << bag;
    EXPECT_EQ(hex(std::span(packets[1]).subspan(10)), reply);
    EXPECT_EQ(bag_text(p), before);
    // The box's one option closes it.
    EXPECT_EQ(commands_of(ask(p, 14887, "离开")), "103B 103B");
    leave();
  }
}

TEST_F(OptionDispatch, CompassClaimTakesOneUnboundCompassThenOpensTheNextStory) {
  const std::string bound = items_test::stack_json("星神罗盘", 1, 1);
  Player p = stand(1000, 10, 20, R"({"41":)" + bound + R"(,"42":)" + items_test::stack_json("星神罗盘", 2, 0) + "}");
  hold_compass_task(p);
  auto packets = ask(p, 0, "【星神】我已寻得罗盘");
  ASSERT_EQ(commands_of(packets), "103B FFF5 103B B000");
  EXPECT_EQ(hex(packets[3]), story_line(0, "太乙真人", 6065, "罗盘收下了，去挑战第一位星神吧。", "提交1"));
  const 配置表 after = bag(p);
  EXPECT_EQ(after.integer("//41.0.203"), 1);
  EXPECT_EQ(after.integer("//42.0.203"), 1);
}

TEST_F(OptionDispatch, ShiJueZhenStopsAtThirtyADay) {
  for (const char* text : {"【十绝】挑战十绝阵", "【十绝阵】挑战十绝阵"}) {
    for (int count : {29, 30, 31}) {
      Player p = stand(1000, 10, 20, "{}", "\"十绝阵\":" + std::to_string(count));
      offer(p, 0, std::string("[") + text + "]");
      auto packets = ask(p, 0, text);
      if (count < 30) {
        // Let through: the routine answers a player without a team.
        EXPECT_EQ(commands_of(packets), std::string(text) == "【十绝】挑战十绝阵" ? "103B 1FE5" : "103B 5001")
            << text << " " << count;
      } else {
        ASSERT_EQ(commands_of(packets), "103B 1FE5") << text << " " << count;
        EXPECT_EQ(items_test::tip_text(packets[1]), "任务次数已满30次！");
      }
      leave();
    }
  }
}

TEST_F(OptionDispatch, BagClearingAsksFirstAndClearsOnceOnYes) {
  const std::string full = R"({"1":)" + items_test::stack_json("青锋剑", 1) + R"(,"41":)" +
                           items_test::stack_json("回春散", 5) + R"(,"165":)" + items_test::stack_json("布衣", 1) +
                           R"(,"201":)" + items_test::stack_json("回春散", 9) + "}";
  Player p = stand(1000, 10, 20, full);
  offer(p, 0, "[清理背包]");
  EXPECT_EQ(commands_of(ask(p, 0, "清理背包")), "103B B0B8");
  ASSERT_TRUE(p.client->send_packet_hex("51 00 01 31"));
  received(p);
  const 配置表 cleared = bag(p);
  EXPECT_EQ(cleared.member_names(), (std::vector<std::string>{"1", "201"}));
  // Answered once: a second yes finds nothing pending.
  cache(p.id, "背包", full);
  ASSERT_TRUE(p.client->send_packet_hex("51 00 01 31"));
  EXPECT_TRUE(received(p).empty());
  EXPECT_EQ(bag(p).member_names().size(), 4u);
}

// A character that entered the game the whole way, so that a cut connection logs out and
// saves as it does in play.
class EnteredOptions : public world_test::EnteredSession {
 protected:
  void SetUp() override {
    EnteredSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    run_dir_.write("data/剧情/888888.json", test_support::sample_file("data/剧情/888888.json"));
  }
  // The server offers the trial's close in a dialog under id 0.
  void offer_trial_close() {
    ASSERT_TRUE(core::run_on_logic([&] { 组合npc对话框(客户表().ID取客户(id_), 0, "", 6000, "[【星神】我已挑战完成]"); }));
    ASSERT_TRUE(client_->read_packet().has_value());
  }
  void set_trial_fights(int fights) {
    ASSERT_TRUE(core::run_on_logic([&] {
      角色文档 d = 取角色(id_);
      d.set_int("星神战斗", fights);
      ASSERT_TRUE(置角色(d));
    }));
  }
};

TEST_F(EnteredOptions, OptionsAreIgnoredUntilTheCharacterEntered) {
  client_ = std::make_unique<test_support::ProtocolClient>(server_.port());
  ASSERT_TRUE(client_->send_packet(world_test::option_request(0, "离开")));
  EXPECT_TRUE(unanswered());
  login_ok(*client_, kSid, "world" + std::to_string(kSid));
  ASSERT_TRUE(client_->send_packet(world_test::option_request(0, "离开")));
  EXPECT_TRUE(unanswered());
  enter();
  ASSERT_TRUE(client_->send_packet(world_test::option_request(0, "离开")));
  int closes = 0;
  for (const 字节集& packet : arrived()) closes += world_test::commands(packet) == "103B";
  EXPECT_EQ(closes, 2);
}

TEST_F(EnteredOptions, TrialCompletionClaimedTooEarlyCutsTheConnection) {
  client_ = std::make_unique<test_support::ProtocolClient>(server_.port());
  login_ok(*client_, kSid, "world" + std::to_string(kSid));
  enter();
  set_trial_fights(13);
  offer_trial_close();
  ASSERT_TRUE(client_->send_packet(world_test::option_request(0, "【星神】我已挑战完成")));
  std::string commands;
  for (const 字节集& packet : arrived()) commands += world_test::commands(packet) + " ";
  EXPECT_EQ(commands, "103B 103B B000 ");
  set_trial_fights(12);
  offer_trial_close();
  ASSERT_TRUE(client_->send_packet(world_test::option_request(0, "【星神】我已挑战完成")));
  EXPECT_TRUE(client_->closed_within());
}

}  // namespace
