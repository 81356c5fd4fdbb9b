// The quest lines a character of the sample world meets beyond their first step, played
// to their last over the real socket as a client plays them: the tasks the per-client job
// offers (run when the test calls it, as the pool's timer would), NPC clicks and the
// options of the dialogs the server sends, the story lines read one by one, flights,
// exits and walks, random encounters, and every fight played round by round to its end.
// The characters' documents hold a level, coins and large equipment bonuses, so that
// they win each fight in a few rounds; every task they hold comes from the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/monsters/registry.h"
#include "battle/round_timer.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "economy/shops/mall.h"
#include "items/item_use_fixture.h"
#include "life/online_check.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "quest_fixture.h"
#include "support/manual_pool.h"
#include "support/monster_registry.h"
#include "world/battle_frames.h"
#include "world/option_requests.h"

namespace sample_lines_test {

using namespace std::chrono_literals;
using net_test::be32;
using net_test::command_code;
using quest_test::QuestTest;
using test_support::ProtocolClient;

using Frames = std::vector<字节集>;

// Large enough for every fight of the lines: the monsters fall in one blow each and
// cannot hurt the player; the reserves let a player of 50 and above enter at full health.
std::string fighter(int level, const std::string& more = "") {
  return R"("等级":)" + std::to_string(level) +
         R"(,"附加物伤":50000000,"附加气血":50000000,"附加防御":5000000,"附加速度":100000,)"
         R"("气血储备":100000000,"法力储备":100000000)" +
         (more.empty() ? "" : "," + more);
}

// The maps the path-training givers draw their targets from, in the order of the draw.
constexpr std::int32_t kGrindingMaps[] = {1000,  5000,  3000,  27002, 20000, 22001, 21001, 23000, 7000, 25000,
                                          19000, 8000,  10000, 14000, 13000, 15000, 16000, 12000, 11000};

bool has(const Frames& frames, std::uint16_t command) {
  return std::ranges::any_of(frames, [&](const 字节集& f) { return command_code(f) == command; });
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::ranges::find(list, text) != list.end();
}

// The NPC whose dialog among the frames offers the option; 0 when none does.
std::int32_t offering(const Frames& frames, const std::string& option) {
  for (const 字节集& f : frames) {
    if (const auto d = world_test::shown_dialog(f); d && contains(d->options, option)) return d->npc;
  }
  return 0;
}

class SampleLines : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Every game-data table of the sample, as the server loads them at start-up.
    core::初始化存取();
    logic(world_test::fresh_battles);
    at(2024, 3, 5, 15, 0, 0);
    started_ = true;
  }
  void TearDown() override {
    if (started_) logic([] { 战斗表() = 战斗类{}; });
    core::random::reset();
    QuestTest::TearDown();
  }
  void clear() override {
    QuestTest::clear();
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : {"背包", "技能", "守护"}) 文档缓存().remove(key(id(i), suffix));
    }
  }

  static std::int32_t map_id(const std::string& name) {
    const std::int32_t map = 地图缓存().名取ID(name);
    EXPECT_NE(map, 0) << "no map " << name;
    return map;
  }
  static 坐标记录 npc_place(std::int32_t npc) {
    坐标记录 at;
    for (const auto& [name, entry] : 地图缓存().取快照()->地图表) {
      if (地图缓存().取NPC坐标(entry->ID, npc, at)) return at;
    }
    ADD_FAILURE() << npc << " stands on no map";
    return at;
  }
  static std::string npc_name(std::int32_t npc) {
    const 坐标记录 at = npc_place(npc);
    std::int32_t figure = 0;
    std::string name, text;
    地图缓存().取NPC对话(at.地图, npc, figure, name, text);
    return name;
  }
  状态记录 state(int n) {
    状态记录 s;
    const net::ConnectionId c = connection(n);
    logic([&] { s = 客户表().取状态(c); });
    return s;
  }
  // Character n in the game at the place, its stores as a new character's entry leaves
  // them in the cache: empty.
  ProtocolClient& newcomer(int n, 坐标记录 at, const std::string& members) {
    for (const char* store : {"任务", "背包", "邮件", "宠物"}) cache(id(n), store, "{}");
    return player(n, at, members);
  }
  配置表 task(int n, const std::string& name) { return stored_tasks(id(n)).object(name); }
  int value(int n, const char* key) { return cached(id(n), "角色").integer(key); }

  // The per-client job's run, as the pool's timer starts it every six seconds.
  Frames sweep(ProtocolClient& client) {
    logic([] { _在线检查_周期事件(); });
    return replies_to(client);
  }

  Frames send(ProtocolClient& client, const 字节集& packet) {
    EXPECT_TRUE(client.send_packet(packet));
    return replies_to(client);
  }
  Frames send_hex(ProtocolClient& client, const std::string& hex) {
    EXPECT_TRUE(client.send_packet_hex(hex));
    return replies_to(client);
  }

  // A flight of the world map (8000) to the point; a second of the clock passes first, as
  // the server lets a client change maps once a second.
  Frames fly(ProtocolClient& client, std::int32_t map, std::int32_t x, std::int32_t y) {
    core::clock::advance(2s);
    return send_hex(client, "80 00 " + be32(map) + " " + be32(x) + " " + be32(y) + " 02");
  }
  // Through the exit of the current map that leads to the named map (1030).
  Frames take_exit(ProtocolClient& client, const std::string& destination) {
    core::clock::advance(2s);
    封包写入类 w;
    w.写短整数(0x1030, true);
    w.写文本(destination);
    return send(client, w.取字节集());
  }
  Frames walk_to(ProtocolClient& client, int n, std::int32_t map, std::int32_t x, std::int32_t y) {
    return send_hex(client, walk(id(n), map, {{x, y}}, 4));
  }
  // Beside the NPC on its map: a flight there, or a walk on the same map.
  void go_to(ProtocolClient& client, int n, std::int32_t npc) {
    const 坐标记录 at = npc_place(npc);
    if (position(n).地图 == at.地图) {
      walk_to(client, n, at.地图, at.x + 1, at.y + 1);
    } else {
      fly(client, at.地图, at.x + 1, at.y + 1);
    }
    ASSERT_EQ(position(n).地图, at.地图) << npc;
  }

  // The click on the NPC (1036): the options of the dialog it shows.
  // The click on the NPC (1036): the options of the dialogs it shows (白帮忙 follows his
  // own with the day's menu).
  std::vector<std::string> click(ProtocolClient& client, std::int32_t npc) {
    std::vector<std::string> options;
    for (const 字节集& f : send(client, world_test::click_request(npc))) {
      if (command_code(f) != 0x2037) continue;
      封包读取类 r(f);
      r.跳过(10 + 2 + 4 + 4 + 2);
      for (std::string& o : 取对话选项(r.读文本_短长度(static_cast<std::int16_t>(r.读短整数())))) {
        options.push_back(std::move(o));
      }
    }
    return options;
  }
  // The player goes to the NPC, clicks it, sees the option and picks it (3038).
  Frames choose(ProtocolClient& client, int n, std::int32_t npc, const std::string& option) {
    go_to(client, n, npc);
    const std::vector<std::string> options = click(client, npc);
    EXPECT_TRUE(contains(options, option)) << npc << " does not offer " << option;
    return send(client, world_test::option_request(npc, option));
  }
  // The story the last answer opened, read line by line (B001, next) until a line's
  // action answers with more than the line itself.
  Frames read_story(ProtocolClient& client, const Frames& opened) {
    EXPECT_TRUE(has(opened, 0xB000)) << "no story opened";
    for (int line = 1; line < 12; ++line) {
      const Frames got = send_hex(client, "B0 01 00 00 00 00 00 02");
      if (!std::ranges::all_of(got, [](const 字节集& f) { return command_code(f) == 0xB000; })) return got;
    }
    ADD_FAILURE() << "the story ended without an action";
    return {};
  }
  // The fight that just started, played round by round: character n strikes (3202), the
  // round plays back (2204), until the battle is over and settled. What the settlement sent.
  Frames fight(ProtocolClient& client, int n, const Frames& started) {
    EXPECT_FALSE(started.empty());
    EXPECT_NE(battle_index(n), 0) << "no fight started";
    // A fight's rounds take a while in play: the session's allowances of its requests
    // fill up meanwhile (dozens of fights in one second of the clock would spend them).
    core::clock::advance(2s);
    for (int round = 0; round < 30; ++round) {
      send_hex(client, "32 02 " + be32(id(n)) + " 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00");
      const Frames back = send_hex(client, "22 04");
      if (has(back, 0x0DFD)) {
        EXPECT_EQ(battle_index(n), 0);
        return back;
      }
    }
    ADD_FAILURE() << "the fight did not end";
    return {};
  }
  std::int32_t battle_index(int n) {
    std::int32_t index = 0;
    const net::ConnectionId c = connection(n);
    logic([&] { index = 战斗表().取索引(c); });
    return index;
  }
  // Walks on the map with the incense off until an encounter starts (at the seventh
  // counted step); the frames of the step that met it.
  Frames meet_monsters(ProtocolClient& client, int n) {
    const 坐标记录 from = position(n);
    for (int step = 1; step <= 7; ++step) {
      const Frames got = walk_to(client, n, from.地图, from.x + step, from.y);
      if (battle_index(n) != 0) return got;
    }
    ADD_FAILURE() << "no encounter in seven steps";
    return {};
  }
  // The bag's units of the item, over every stack.
  int units(int n, const std::string& item) {
    int total = 0;
    const 配置表 bag = cached(id(n), "背包");
    for (const std::string& slot : bag.member_names()) {
      const 配置表 thing = bag.object(slot);
      if (thing.text("//0.1") == item) total += std::max(thing.integer("//0.203"), 1);
    }
    return total;
  }

  struct Way {
    int draw;
    const char* name;
  };
  struct Round {
    int n;
    int level;
    std::int32_t giver;
    const char* option;
    const char* kind;
  };

  // 地府—探寻地府 and 地府—深入地府: offered by the job, fought at 鬼门关 and 地府主城.
  void underworld() {
    ProtocolClient& c = newcomer(0, {95, 64, 0, k天墉城}, fighter(40));
    sweep(c);
    ASSERT_EQ(task(0, "地府—探寻地府").integer("对话"), 26001);
    const 坐标记录 bull = npc_place(26001);
    EXPECT_EQ(bull.地图, map_id("鬼门关"));
    EXPECT_EQ(std::pair(bull.x, bull.y), std::pair(51, 21));
    const Frames started = read_story(c, choose(c, 0, 26001, "【地府】说明目的"));
    fight(c, 0, started);
    EXPECT_FALSE(stored_tasks(id(0)).has("地府—探寻地府"));
    EXPECT_EQ(value(0, "探寻地府"), 1);
    ASSERT_EQ(task(0, "地府—深入地府").integer("对话"), 18011);

    // Deeper in, through the exit of 鬼门关.
    take_exit(c, "地府主城");
    ASSERT_EQ(position(0).地图, map_id("地府主城"));
    EXPECT_EQ(npc_place(18011).地图, map_id("地府主城"));
    const Frames deeper = read_story(c, choose(c, 0, 18011, "【地府】深入考验"));
    const Frames settled = fight(c, 0, deeper);
    EXPECT_TRUE(contains(items_test::tips_of(settled), "恭喜你已经完成地府探寻深入任务"));
    EXPECT_TRUE(has(settled, 0xB2E5));
    EXPECT_EQ(value(0, "地府历练完成"), 1);
    EXPECT_FALSE(stored_tasks(id(0)).has("地府—深入地府"));
    // The trial is over: the job offers neither task again.
    sweep(c);
    EXPECT_FALSE(stored_tasks(id(0)).has("地府—探寻地府"));
    EXPECT_FALSE(stored_tasks(id(0)).has("地府—深入地府"));
  }

  // 怪物猎杀者一 to 四: each stage's monsters drop what the hunter takes, and each hand-in
  // opens the next stage. The incense is off on the hunting grounds and back on for the
  // walks in town, as a player hunts.
  void hunter() {
    struct Stage {
      const char* task;
      const char* item;
      const char* map;
      const char* option;
    };
    const Stage stages[] = {
        {"怪物猎杀者一", "龟甲", "北海沙滩", "递交龟甲"},
        {"怪物猎杀者二", "仙子信物", "百花谷七", "递交仙子信物"},
        {"怪物猎杀者三", "昆仑霞光", "昆仑云海", "递交昆仑霞光"},
        {"怪物猎杀者四", "双生鱼", "方丈岛", "递交双生鱼"},
    };
    ProtocolClient& c = newcomer(1, {95, 64, 0, k天墉城}, fighter(30));
    sweep(c);
    for (int done = 0; done < 4; ++done) {
      const Stage& stage = stages[done];
      SCOPED_TRACE(stage.task);
      const std::string needed =
          std::to_string(core::取数据表("猎杀者配置")->integer("//任务" + std::to_string(done + 1) + ".要求数量"));
      ASSERT_EQ(task(1, stage.task).integer("对话"), 99901);
      fly(c, map_id(stage.map), 20, 20);
      ASSERT_EQ(position(1).地图, map_id(stage.map));
      send_hex(c, "F9 08 4E 29");
      for (int held = 1; held <= std::stoi(needed); ++held) {
        const Frames won = fight(c, 1, meet_monsters(c, 1));
        ASSERT_EQ(units(1, stage.item), held) << "no drop";
        // The goal line counts the drop at once, not at the job's next run.
        const std::string count = "#Y" + std::to_string(held) + "/" + needed + "#n";
        EXPECT_NE(task(1, stage.task).text("窗口").find(count), std::string::npos)
            << task(1, stage.task).text("窗口") << " after " << held;
        EXPECT_TRUE(has(won, 0xF071)) << "no line sent after " << held;
      }
      send_hex(c, "F9 08 4E 28");
      sweep(c);
      EXPECT_NE(task(1, stage.task).text("窗口").find("#Y" + needed + "/" + needed + "#n"), std::string::npos);
      EXPECT_TRUE(has(choose(c, 1, 99901, stage.option), 0xA001));  // the reward's mail
      EXPECT_EQ(value(1, "猎杀者"), done + 1);
      EXPECT_EQ(units(1, stage.item), 0);
      EXPECT_FALSE(stored_tasks(id(1)).has(stage.task));
    }
    // All four handed in: no stage is offered again.
    sweep(c);
    for (const Stage& stage : stages) EXPECT_FALSE(stored_tasks(id(1)).has(stage.task));
  }

  // 飞升—引路人: given at the level cap by a won fight's experience, then 天机老人,
  // 逍遥仙, 南华真人's 元婴 fight, the two fights at the walk targets, and back to
  // 南华真人's choice of the 元婴.
  void ascension() {
    ProtocolClient& c = newcomer(2, {20, 20, 0, map_id("北海沙滩")}, fighter(115, R"("经验":0)"));
    send_hex(c, "F9 08 4E 29");  // the incense off, for the fight whose experience gives the task
    fight(c, 2, meet_monsters(c, 2));
    send_hex(c, "F9 08 4E 28");
    ASSERT_EQ(task(2, "飞升—引路人").integer("对话"), 16164);

    read_story(c, choose(c, 2, 16164, "了解飞升"));
    ASSERT_EQ(task(2, "飞升—引路人").integer("对话"), 16284);
    const 坐标记录 immortal = npc_place(16284);
    EXPECT_EQ(std::tuple(immortal.地图, immortal.x, immortal.y), std::tuple(k天墉城, 44, 136));
    read_story(c, choose(c, 2, 16284, "了解飞升"));
    ASSERT_EQ(task(2, "飞升—引路人").integer("对话"), 15830);

    fight(c, 2, read_story(c, choose(c, 2, 15830, "了解飞升")));
    ASSERT_EQ(task(2, "飞升—引路人").text("寻路"), "昆仑云海(33,12)");
    fly(c, map_id("昆仑云海"), 20, 20);
    fight(c, 2, walk_to(c, 2, map_id("昆仑云海"), 33, 12));
    ASSERT_EQ(task(2, "飞升—引路人").text("寻路"), "雪域冰原(43,23)");
    fly(c, map_id("雪域冰原"), 30, 30);
    fight(c, 2, walk_to(c, 2, map_id("雪域冰原"), 43, 23));
    ASSERT_EQ(task(2, "飞升—引路人").integer("对话"), 15830);
    EXPECT_NE(task(2, "飞升—引路人").text("窗口").find("选择元婴"), std::string::npos);
    // The line goes on in the 元婴's dialog of the client.
    EXPECT_TRUE(has(choose(c, 2, 15830, "选择元婴"), 0xB0B8));
  }

  // 助人为乐, both ways, from 白帮忙's offer to his reward.
  void helping(const Way& way) {
    const int n = 2 + way.draw;
    ProtocolClient& c = newcomer(n, {80, 50, 0, k天墉城}, fighter(50, R"("游戏币":5000000)"));
    core::random::script({way.draw});
    choose(c, n, 16286, "【领取】助人为乐");
    EXPECT_EQ(core::random::script_left(), 0u);
    ASSERT_TRUE(stored_tasks(id(n)).has(way.name));
    // The people the task's text says need help stand in the town it names.
    const std::int32_t town = map_id(文本_取中间(task(n, way.name).text("介绍"), "#R", "#n"));
    auto in_town = [&](const char* record) {
      EXPECT_EQ(npc_place(task(n, record).integer("对话")).地图, town) << task(n, record).integer("对话");
    };
    in_town(way.name);
    if (way.draw == 1) {
      // 冯喜来's errand ends in a fight; the story its win opens sends the player to
      // 无名剑客, whose bout's story sends him back.
      read_story(c, fight(c, n, read_story(c, choose(c, n, 16167, "【助人】帮助冯喜来"))));
      ASSERT_EQ(task(n, way.name).integer("对话"), 16272);
      in_town(way.name);
      read_story(c, fight(c, n, read_story(c, choose(c, n, 16272, "【助人】比试过招"))));
      ASSERT_EQ(task(n, way.name).integer("对话"), 16167);
      read_story(c, choose(c, n, 16167, "【助人】回复冯喜来"));
    } else {
      // 茅山道士's demons, then the story the win opens sends the player to 帮派使者,
      // who sends him back to free 茅山道士 in a second fight.
      read_story(c, fight(c, n, read_story(c, choose(c, n, 16273, "【助人】扫除妖魔"))));
      ASSERT_EQ(task(n, way.name).integer("对话"), 16297);
      in_town(way.name);
      read_story(c, choose(c, n, 16297, "【助人】询问帮派使者"));
      ASSERT_EQ(task(n, way.name).integer("对话"), 16273);
      fight(c, n, read_story(c, choose(c, n, 16273, "【助人】解救茅山道士")));
    }
    ASSERT_EQ(task(n, "助人为乐").integer("对话"), 16286);
    EXPECT_FALSE(stored_tasks(id(n)).has(way.name));
    // The report's link leads back to 16286 by the name he stands under and his place, in
    // the same town, and there opens his dialog, which offers the reward menus of 白帮忙:
    // the plain one for the first way, the bought one for the second.
    const std::string report = task(n, "助人为乐").text("窗口");
    EXPECT_EQ(文本_取中间(report, "#P", "|"), npc_name(16286)) << report;
    const 坐标记录 helper = npc_place(16286);
    const 坐标记录 named_place = 文本到坐标(文本_取中间(report, "|", "|"));
    ASSERT_EQ(std::tuple(named_place.地图, named_place.x, named_place.y), std::tuple(helper.地图, helper.x, helper.y))
        << report << " names not his place";
    in_town("助人为乐");
    const std::vector<std::string> links = 取链接选项(report);
    ASSERT_EQ(links.size(), 1u) << report;
    go_to(c, n, 16286);
    const bool bought = way.draw == 2;
    const std::string menu = bought ? "捐助穷人领取额外奖励" : "我想领取原有奖励";
    ASSERT_EQ(offering(send(c, world_test::option_request(0, links.front())), menu), 16286)
        << "the link's dialog does not offer " << menu;
    send(c, world_test::option_request(16286, menu));
    core::random::script({3});
    send(c, world_test::option_request(16286, bought ? "助人额外潜能" : "助人经验"));
    EXPECT_FALSE(stored_tasks(id(n)).has("助人为乐"));
    EXPECT_EQ(value(n, "助人为乐"), 1);
    EXPECT_EQ(value(n, "游戏币"), bought ? 5000000 - 50 * 20000 : 5000000);
  }

  // The NPCs a grinding draw can pick on the map: every NPC of its file but 16024.
  static int draw_choices(std::int32_t map) {
    int count = 0;
    for (const auto& [name, entry] : 地图缓存().取快照()->地图表) {
      if (entry->ID != map) continue;
      for (const std::string& npc : entry->NPC.member_names()) count += npc != "16024" ? 1 : 0;
    }
    return count;
  }

  // One round given at the giver with the draw scripted (the map's place in the draw, then
  // the NPC's), then fought at its target to the report that sends the team back.
  void play_round(ProtocolClient& c, const Round& r, std::int32_t map_draw, std::int32_t npc_draw) {
    core::random::script({map_draw, npc_draw});
    const Frames got = choose(c, r.n, r.giver, r.option);
    EXPECT_EQ(core::random::script_left(), 0u);
    // The leader is walked to the target of a round given.
    ASSERT_TRUE(has(got, 0xB007)) << "nothing given";
    const 配置表 given = task(r.n, r.kind);
    const std::int32_t target = given.integer("对话");
    SCOPED_TRACE(target);
    EXPECT_EQ(npc_place(target).地图, kGrindingMaps[map_draw - 1]);
    const std::string kill = "【刷道】击杀" + npc_name(target);
    ASSERT_EQ(given.text("按钮"), kill);
    const Frames won = fight(c, r.n, choose(c, r.n, target, kill));
    ASSERT_FALSE(won.empty()) << npc_name(target) << " does not fight the round";
    const 配置表 report = task(r.n, r.kind);
    EXPECT_EQ(report.integer("对话"), r.giver);
    EXPECT_EQ(report.text("按钮"), "");
    EXPECT_TRUE(report.text("介绍").starts_with("任务完成：回去找#P "));
  }

  // 刷道: the givers draw a target on one of the nineteen grinding maps; every map of the
  // draw has one (an empty map gave nothing at all, not even a tip), and every NPC the
  // draw can pick fights the round (a target whose own menu drops the round's button, as
  // the level envoy's on 天墉城 did, left the round unplayable). 降妖 is given and fought
  // at every target of every map; 飞仙 at one.
  void path_training(const Round& r) {
    const 坐标记录 home = npc_place(r.giver);
    ProtocolClient& c = newcomer(r.n, {home.x + 2, home.y + 2, 0, home.地图}, fighter(r.level));
    found_team(c, r.n);
    ASSERT_NE(state(r.n).在队伍, 0);
    int rounds = 0;
    for (std::int32_t map_draw = 1; map_draw <= std::ssize(kGrindingMaps); ++map_draw) {
      SCOPED_TRACE(kGrindingMaps[map_draw - 1]);
      // 降妖 at every NPC of the map; 飞仙 at the first NPC of the third map only.
      const int choices = r.kind == std::string_view("降妖") ? draw_choices(kGrindingMaps[map_draw - 1])
                          : map_draw == 3                    ? 1
                                                             : 0;
      for (std::int32_t npc_draw = 1; npc_draw <= choices; ++npc_draw) {
        // A round that cannot be fought leaves no battle behind: the next draw goes on.
        play_round(c, r, map_draw, npc_draw);
        ++rounds;
      }
    }
    EXPECT_EQ(value(r.n, "刷道积分"), 2 * rounds);
  }

  // A team of one: the request to join one's own team founds it.
  void found_team(ProtocolClient& client, int n) {
    send_hex(client, "10 3C " + world_test::text16("检" + std::to_string(id(n))) + " " + be32(id(n)) + " " +
                         world_test::text16("request_join"));
  }
  // The goal texts of the walk packets (B007) among the frames.
  static std::vector<std::string> walks(const Frames& frames) {
    std::vector<std::string> texts;
    for (const 字节集& f : frames) {
      if (command_code(f) != 0xB007) continue;
      封包读取类 r(f);
      r.跳过(12);
      texts.push_back(r.读文本());
    }
    return texts;
  }
  // The NPCs of the sample that stand under the name.
  static int named(const std::string& name) {
    int count = 0;
    for (const auto& [map, entry] : 地图缓存().取快照()->地图表) {
      for (const std::string& npc : entry->NPC.member_names()) count += entry->NPC.text("//" + npc + ".名称") == name;
    }
    return count;
  }

  // 修行: a team's leader takes the rounds at 柳如尘 and is walked to each of the five gods
  // in turn; the task's link and the walk name the god's place, the god who stands there
  // is the only NPC of his name, and the link's option there starts his fight, whose win
  // counts the round and gives the next god. Each title names the round it is. The fifth
  // god leads back to the first.
  void training(int n) {
    constexpr std::int32_t kGiver = 15973;  // 柳如尘
    const 坐标记录 home = npc_place(kGiver);
    ProtocolClient& c = newcomer(n, {home.x + 1, home.y + 1, 0, home.地图}, fighter(60));
    found_team(c, n);
    Frames given = choose(c, n, kGiver, "【修行】修行历练");
    for (int god = 1; god <= 6; ++god) {
      SCOPED_TRACE("god " + std::to_string(god));
      const 配置表 round = task(n, "修行");
      EXPECT_EQ(round.integer("min"), god);
      EXPECT_EQ(value(n, "修行任务"), god - 1);
      const std::string window = round.text("窗口");
      const 坐标记录 place = 文本到坐标(文本_取中间(window, "|", "|"));
      ASSERT_NE(place.地图, 0) << window << " names no place";
      const 坐标记录 at = npc_place(round.integer("对话"));
      EXPECT_EQ(std::tuple(place.地图, place.x, place.y), std::tuple(at.地图, at.x, at.y));
      const std::vector<std::string> walked = walks(given);
      ASSERT_EQ(walked.size(), 1u) << "no walk to the god";
      EXPECT_EQ(文本_取中间(walked.front(), "|", "|"), 文本_取中间(window, "|", "|"));
      const std::string name = 文本_取中间(window, "#P", "|");
      EXPECT_EQ(name, npc_name(round.integer("对话")));
      EXPECT_EQ(named(name), 1) << name;
      if (god == 6) {
        EXPECT_EQ(round.integer("对话"), 15834) << "the round after the fifth god is not the first's";
        break;
      }
      given = cultivate(c, n);
      EXPECT_EQ(value(n, "修行任务"), god);
    }
  }

  // One round of 修行 played as the client plays its line: a flight to the place the
  // task's link names, then the link's option, which starts the god's fight. What the
  // win's settlement sent.
  Frames cultivate(ProtocolClient& c, int n) {
    const std::string window = task(n, "修行").text("窗口");
    const 坐标记录 place = 文本到坐标(文本_取中间(window, "|", "|"));
    const std::vector<std::string> links = 取链接选项(window);
    EXPECT_NE(place.地图, 0) << window << " names no place";
    EXPECT_EQ(links.size(), 1u) << window;
    if (place.地图 == 0 || links.size() != 1) return {};
    fly(c, place.地图, place.x + 1, place.y + 1);
    return fight(c, n, send(c, world_test::option_request(0, links.front())));
  }

  // One round of 十绝阵 played as the client plays its line: a flight to the place the
  // task's link names, then the link's option, which opens the lord's dialog, and the
  // fight it offers. What the win's settlement sent.
  Frames challenge_lord(ProtocolClient& c, int n) {
    const 配置表 record = task(n, "十绝阵");
    const std::string window = record.text("窗口");
    const 坐标记录 place = 文本到坐标(文本_取中间(window, "|", "|"));
    EXPECT_NE(place.地图, 0) << window;
    if (place.地图 == 0) return {};
    fly(c, place.地图, place.x + 1, place.y + 1);
    const std::string fight_option = record.text("按钮");
    const std::int32_t lord = offering(send(c, world_test::option_request(0, 取链接选项(window).front())), fight_option);
    EXPECT_EQ(lord, record.integer("对话")) << "the link's dialog does not offer " << fight_option;
    if (lord == 0) return {};
    return fight(c, n, send(c, world_test::option_request(lord, fight_option)));
  }

  // A family whose day ends at thirty rounds, as a team's leader plays it.
  struct LastRounds {
    const char* task;
    const char* count;  // the day's count in the character's document
    const char* option;  // at 柳如尘
    const char* told_before;  // the tip to the team, before and after the leader's name
    const char* told_after;
    Frames (SampleLines::*play)(ProtocolClient&, int);
  };

  // The day's last two rounds for a leader who has won 28, taken at 柳如尘: the titles read
  // 29 and 30, both wins count and are paid (the round's 2 points of 积分), and the
  // thirtieth ends the task with the team told.
  void last_rounds(int n, const LastRounds& r) {
    constexpr std::int32_t kGiver = 15973;  // 柳如尘
    const 坐标记录 home = npc_place(kGiver);
    ProtocolClient& c = newcomer(n, {home.x + 1, home.y + 1, 0, home.地图},
                                 fighter(60, "\"" + std::string(r.count) + "\":28"));
    found_team(c, n);
    choose(c, n, kGiver, r.option);
    Frames won;
    for (int round = 29; round <= 30; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      ASSERT_TRUE(stored_tasks(id(n)).has(r.task)) << "no round to play";
      EXPECT_EQ(task(n, r.task).integer("min"), round);
      const int points = value(n, "积分");
      won = (this->*r.play)(c, n);
      ASSERT_FALSE(won.empty());
      EXPECT_EQ(value(n, r.count), round);
      EXPECT_EQ(value(n, "积分") - points, 2) << "the round was not paid";
    }
    EXPECT_FALSE(stored_tasks(id(n)).has(r.task)) << "the line stays at " << task(n, r.task).integer("min");
    const std::string told = r.told_before + ("检" + std::to_string(id(n))) + r.told_after;
    EXPECT_TRUE(contains(items_test::tips_of(won), told)) << told;
  }
  void last_rounds_of_each_family() {
    const LastRounds families[] = {
        {"修行", "修行任务", "【修行】修行历练", "#Y ", "今天已经完成修行任务了!", &SampleLines::cultivate},
        {"十绝阵", "十绝阵", "【十绝】挑战十绝阵", "队伍中#Y", "#n挑战总次数已经到达上限，无法领取任务",
         &SampleLines::challenge_lord},
    };
    for (int n = 0; n < std::ssize(families); ++n) {
      SCOPED_TRACE(families[n].task);
      last_rounds(n, families[n]);
    }
  }

  // 地府抓鬼: a team's leader takes a ghost at 柳如尘, goes to the place its task names and
  // fights it through the link; the won fight turns the task into the report to 阎罗王,
  // whose links lead to him, and his dialog gives the next ghost.
  void ghosts(int n) {
    constexpr std::int32_t kGiver = 15973;  // 柳如尘
    const 坐标记录 home = npc_place(kGiver);
    ProtocolClient& c = newcomer(n, {home.x + 1, home.y + 1, 0, home.地图}, fighter(60));
    found_team(c, n);
    choose(c, n, kGiver, "抓鬼任务");
    const 配置表 hunt = task(n, "地府抓鬼");
    const std::string window = hunt.text("窗口");
    const 坐标记录 place = 文本到坐标(文本_取中间(window, "|", "|"));
    ASSERT_NE(place.地图, 0) << window;
    fly(c, place.地图, place.x + 1, place.y + 1);
    fight(c, n, send(c, world_test::option_request(0, 取链接选项(window).front())));

    const 配置表 report = task(n, "地府抓鬼");
    ASSERT_NE(report.integer("对话"), hunt.integer("对话")) << "the won fight gave no report";
    const std::int32_t king = report.integer("对话");
    const 坐标记录 at = npc_place(king);
    // Both links name his place and his name.
    for (const char* field : {"介绍", "窗口"}) {
      const std::string text = report.text(field);
      const 坐标记录 named_place = 文本到坐标(文本_取中间(text, "|", "|"));
      EXPECT_EQ(std::tuple(named_place.地图, named_place.x, named_place.y), std::tuple(at.地图, at.x, at.y)) << text;
      EXPECT_NE(text.find(npc_name(king) + "|"), std::string::npos) << text;
    }
    fly(c, at.地图, at.x + 1, at.y + 1);
    // The report's link opens his dialog, which offers the next ghost.
    ASSERT_EQ(offering(send(c, world_test::option_request(0, "禀报情况")), "抓鬼任务"), king);
    core::clock::advance(3s);
    send(c, world_test::option_request(king, "抓鬼任务"));
    const 配置表 next = task(n, "地府抓鬼");
    EXPECT_NE(next.integer("对话"), king);
    EXPECT_TRUE(next.text("窗口").starts_with("度化#P")) << next.text("窗口");
  }

  // The mall's list (FF DB) as the client reads it: each goods' name and key.
  std::vector<std::pair<std::string, std::string>> mall(ProtocolClient& client) {
    std::vector<std::pair<std::string, std::string>> goods;
    for (const 字节集& f : send_hex(client, "D3 6E 00 00")) {
      if (command_code(f) != 0xFFDB) continue;
      封包读取类 r(f);
      r.跳过(13);
      for (std::int32_t i = r.读整数(); i > 0; --i) {
        std::string name = r.读文本();
        std::string key = r.读文本();
        r.跳过(2 + 2 + 2 + 2 + 2 + 4 + 5 + 1 + 5 + 4 + 4);
        goods.emplace_back(std::move(name), std::move(key));
      }
    }
    return goods;
  }
  // The bag's items of that name, by their unique ids (306).
  std::vector<std::int32_t> items_named(int n, const std::string& name) {
    std::vector<std::int32_t> ids;
    const 配置表 bag = cached(id(n), "背包");
    for (const std::string& slot : bag.member_names()) {
      if (bag.text("//" + slot + ".0.1") == name) ids.push_back(bag.integer("//" + slot + ".0.306"));
    }
    return ids;
  }

  // 法宝任务 by a newcomer, from 龙王's offer to the final fight. At each step the player
  // goes to the place the task's link names and sends the link's option, as a click on it
  // does; what answers is taken as a player takes it: a dialog that offers the step, a
  // story (and the fight it starts), the list of jewellery to hand in, the progress bar
  // before the last fight. The two jewels of level 70 it asks for are made at the
  // workshop from bracelets of the mall, bought with the silver ingots and coins a
  // newcomer earns in play.
  void magic_treasure(int n, test_support::ManualPool& timers) {
    constexpr std::int32_t kKing = 16415;  // 龙王
    const 坐标记录 home = npc_place(kKing);
    ProtocolClient& c =
        newcomer(n, {home.x + 1, home.y + 1, 0, home.地图}, fighter(70, R"("游戏币":200000,"银元宝":5000,"金元宝":0)"));
    {
      SCOPED_TRACE("the jewellery");
      std::string bracelet;
      for (const auto& [name, key] : mall(c)) {
        if (name == "龙鳞手镯") bracelet = key;
      }
      ASSERT_FALSE(bracelet.empty()) << "the mall sells no 龙鳞手镯";
      send_hex(c, "20 DA " + world_test::text8(bracelet) + " 00 06 " + world_test::text16("silver"));
      ASSERT_EQ(items_named(n, "龙鳞手镯").size(), 6u) << "the mall sold no bracelets for silver";
      // Composed at the workshop (operation 6), as often as the bracelets allow.
      send_hex(c, "80 08 00 00 06 " + world_test::text8("法文手轮_0_1"));
      ASSERT_EQ(items_named(n, "法文手轮").size(), 2u);
    }
    choose(c, n, kKing, "【法宝任务】领取任务");
    for (int step = 1; step <= 8; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const 配置表 record = task(n, "【法宝任务】");
      const std::string window = record.text("窗口");
      const 坐标记录 place = 文本到坐标(文本_取中间(window, "|", "|"));
      ASSERT_NE(place.地图, 0) << window;
      if (position(n).地图 == place.地图) {
        walk_to(c, n, place.地图, place.x + 1, place.y + 1);
      } else {
        fly(c, place.地图, place.x + 1, place.y + 1);
      }
      const std::vector<std::string> links = 取链接选项(window);
      ASSERT_EQ(links.size(), 1u) << window;
      Frames got = send(c, world_test::option_request(0, links.front()));
      // A link that names the place opens the NPC's dialog, which offers the step.
      if (const std::int32_t npc = offering(got, record.text("按钮")); npc != 0) {
        got = send(c, world_test::option_request(npc, record.text("按钮")));
      }
      if (has(got, 0xB000)) {
        got = read_story(c, got);
        if (battle_index(n) != 0) fight(c, n, got);
      } else if (has(got, 0xA025)) {
        const std::vector<std::int32_t> made = items_named(n, "法文手轮");
        for (const std::int32_t jewel : made) send_hex(c, "F9 08 4E 38 " + world_test::text8(std::to_string(jewel)));
      } else if (has(got, 0xA015)) {
        timers.advance(3s);
        fight(c, n, replies_to(c));
      } else {
        ADD_FAILURE() << "the link leads nowhere: " << net_test::commands_of(got);
        return;
      }
      if (step < 8) {
        ASSERT_NE(task(n, "【法宝任务】").text("按钮"), record.text("按钮")) << "the step did not move on";
      }
    }
    EXPECT_FALSE(stored_tasks(id(n)).has("【法宝任务】"));
    EXPECT_EQ(value(n, "法宝任务活跃度"), 1);
  }

  // Where a task's first walk-to link leads: the NPC it names (after "::" when it gives
  // one, else the name it shows or a bare name field) and the place, when it names one.
  struct LinkTarget {
    std::string name;
    std::string place;
  };
  static LinkTarget link_target(const std::string& text) {
    const std::string body = 文本_取中间(text, "#P", "#P");
    const std::vector<std::string_view> fields = core::split(body, '|');
    LinkTarget target;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string_view field = fields[i].substr(0, fields[i].find("@P"));
      if (i == 0) {
        target.name = std::string(field);
        continue;
      }
      if (field.starts_with("M=") || field.starts_with("E=") || field.empty()) continue;
      if (const std::size_t colons = field.find("::"); colons != std::string_view::npos) {
        target.name = std::string(field.substr(colons + 2));
        field = field.substr(0, colons);
      }
      if (field.find('(') != std::string_view::npos) {
        target.place = std::string(field);
      } else {
        target.name = std::string(field);
      }
    }
    return target;
  }

  // The name of the dream stage the character holds, empty when it holds none.
  std::string dream_stage(int n) {
    for (const std::string& name : stored_tasks(id(n)).member_names()) {
      if (name.starts_with("八仙梦境")) return name;
    }
    return {};
  }

  // The player leaves the dream (60 00) in the middle of a stage and comes back by the
  // envoy's panel, then by the entry the panel's window sends, then by the task line's
  // link from within the dream ("我要进入八仙梦境" under NPC 0): each takes him back to the
  // map where the step is played, the stage's progress kept. The frames of the link's.
  Frames dream_again(ProtocolClient& c, int n, const std::string& name) {
    constexpr std::int32_t kEnvoy = 16310;  // 蓬莱使者
    const 配置表 before = task(n, name);
    const std::int32_t inside = position(n).地图;
    core::clock::advance(2s);
    send_hex(c, "60 00");
    EXPECT_EQ(position(n).地图, 17000) << "the dream was not left";
    go_to(c, n, kEnvoy);
    core::clock::advance(2s);
    EXPECT_TRUE(contains(click(c, kEnvoy), "八仙副本"));
    const Frames panel = send(c, world_test::option_request(kEnvoy, "八仙副本"));
    EXPECT_FALSE(has(panel, 0x8023)) << "the panel offers a stage to a player in the middle of one";
    EXPECT_EQ(position(n).地图, inside) << "the panel did not take the player back";
    core::clock::advance(2s);
    send_hex(c, "F9 08 2A FA");
    EXPECT_EQ(position(n).地图, inside);
    core::clock::advance(2s);
    const Frames linked = send(c, world_test::option_request(0, "我要进入八仙梦境"));
    EXPECT_TRUE(has(linked, 0xFFE1)) << "the link moves nobody: " << net_test::commands_of(linked);
    EXPECT_FALSE(has(linked, 0x8023));
    EXPECT_EQ(position(n).地图, inside);
    const 配置表 after = task(n, name);
    EXPECT_EQ(after.integer("进度"), before.integer("进度")) << "the stage's progress was thrown away";
    EXPECT_EQ(after.integer("对话"), before.integer("对话"));
    return linked;
  }

  // 八仙梦境: a newcomer plays the nine stages of a week, each entered from the panel of
  // 蓬莱使者 (the ninth by the entry the panel's window sends, which takes a ninth stage
  // where the panel offers eight), then step by step as the stage's task shows: the NPC
  // its link names stands on the map the dream put the player on, at the place the link
  // names or, for a link that names none, the place of the walk (B0 07) that came with the
  // step; his dialog offers the step, and his story, or the fight it starts, moves the
  // stage on, to the dream's exit on 蓬莱岛. At its second step each stage is left and
  // entered again, its progress kept. Only the ninth stage of the week is unpaid, with the
  // tip "封包？？？".
  void dream(int n) {
    constexpr std::int32_t kEnvoy = 16310;  // 蓬莱使者
    constexpr std::int32_t kExit = 17000;   // 蓬莱岛
    ProtocolClient& c = newcomer(n, {95, 64, 0, k天墉城}, fighter(90));
    for (int stage = 0; stage < 9; ++stage) {
      SCOPED_TRACE("stage " + std::to_string(stage));
      EXPECT_EQ(has(choose(c, n, kEnvoy, "八仙副本"), 0x8023), stage < 8);
      core::clock::advance(2s);
      Frames given = send_hex(c, "F9 08 2A FA");
      const std::string name = dream_stage(n);
      ASSERT_FALSE(name.empty()) << "no stage given";
      for (int step = 1; stored_tasks(id(n)).has(name); ++step) {
        SCOPED_TRACE(name + " step " + std::to_string(step));
        ASSERT_LE(step, 9) << "the stage does not end";
        if (step == 2) given = dream_again(c, n, name);
        const 配置表 record = task(n, name);
        const std::int32_t npc = record.integer("对话");
        const LinkTarget target = link_target(record.text("窗口"));
        const std::int32_t map = position(n).地图;
        ASSERT_EQ(地图缓存().名取NPC(map, target.name), npc)
            << "no " << target.name << " on " << 地图缓存().ID取名(map) << ": " << record.text("窗口");
        const 坐标记录 at = npc_place(npc);
        std::string place = target.place;
        if (place.empty()) {
          const std::vector<std::string> walked = walks(given);
          ASSERT_EQ(walked.size(), 1u) << "no walk to " << target.name << ": " << record.text("窗口");
          EXPECT_EQ(文本_取中间(walked.front(), "#P", "|"), target.name);
          EXPECT_NE(walked.front().find("|M=" + record.text("按钮") + "|"), std::string::npos) << walked.front();
          place = 文本_取中间(walked.front(), "|", "|");
        }
        const 坐标记录 named = 文本到坐标(place);
        EXPECT_EQ(std::tuple(named.地图, named.x, named.y), std::tuple(at.地图, at.x, at.y)) << place;
        walk_to(c, n, at.地图, at.x + 1, at.y + 1);
        const std::vector<std::string> options = click(c, npc);
        ASSERT_TRUE(contains(options, record.text("按钮"))) << npc << " does not offer " << record.text("按钮");
        given = read_story(c, send(c, world_test::option_request(npc, record.text("按钮"))));
        if (battle_index(n) != 0) given = fight(c, n, given);
        if (stored_tasks(id(n)).has(name)) {
          ASSERT_EQ(task(n, name).integer("进度"), record.integer("进度") + 1) << "the step did not move on";
        }
      }
      EXPECT_EQ(position(n).地图, kExit);
      EXPECT_EQ(value(n, "【周】八仙梦境"), stage + 1);
      EXPECT_EQ(value(n, "八仙关卡"), stage + 1);
      EXPECT_EQ(contains(items_test::tips_of(given), "封包？？？"), stage == 8);
    }
  }

  // 师门任务 of a school whose mountain is not the patrol's: every entry round of the
  // table in turn, each done as its goal line says, with nothing but what the record
  // shows: the place of a "#Z" link walked onto, or the option of its walk-to link taken
  // beside the round's NPC. Each story's end pays the round and gives the next.
  void sect_rounds() {
    constexpr int n = 7;
    constexpr std::int32_t kMaster = 14937;  // 龙吉公主, master of school 3
    const 坐标记录 home = npc_place(kMaster);
    ProtocolClient& c = newcomer(n, {home.x + 2, home.y + 2, 0, home.地图}, fighter(30, R"("门派":3)"));
    // The draws of a round: an entry (the kind list's first place) and its row.
    core::random::script({1, 1});
    choose(c, n, kMaster, "【师门】领取师门任务");
    for (int row = 1; row <= 6; ++row) {
      SCOPED_TRACE("entry round " + std::to_string(row));
      const 配置表 round = task(n, "师门任务");
      ASSERT_EQ(round.integer("min"), row);
      // The paid round's drop missed, then the next entry row.
      core::random::script({10000, 1, row % 6 + 1});
      const std::string window = round.text("窗口");
      if (const std::string place = 文本_取中间(window, "#Z", "#Z"); !place.empty()) {
        const 坐标记录 at = 文本到坐标(place);
        ASSERT_NE(at.地图, 0) << window;
        fly(c, at.地图, at.x + 5, at.y + 5);
        read_story(c, walk_to(c, n, at.地图, at.x, at.y));
      } else {
        const std::vector<std::string> links = 取链接选项(window);
        ASSERT_EQ(links.size(), 1u) << window;
        go_to(c, n, round.integer("对话"));
        read_story(c, send(c, world_test::option_request(0, links.front())));
      }
      EXPECT_EQ(value(n, "师门任务"), row + 1);
    }
  }

  // The speaker of the first story line (B0 00) among the frames.
  static std::string story_speaker(const Frames& frames) {
    for (const 字节集& f : frames) {
      if (command_code(f) != 0xB000) continue;
      封包读取类 r(f);
      r.跳过(12 + 4);
      return r.读文本();
    }
    return {};
  }

  // 师门任务's patrol round, given to a character of each school (the draw: the kind
  // list's first entry, then the table's fifth row): its goal line sends the player to a
  // point of the school's own mountain, where the school's own page tells the patrol's
  // story, whose end pays the round.
  void patrols() {
    const struct {
      int school;
      std::int32_t master;
      const char* mountain;
      const char* page;
    } schools[] = {{1, 15831, "五龙山", "云霄童子"}, {2, 15852, "终南山", "碧玉童子"}, {3, 14937, "凤凰山", "水灵童子"},
                   {4, 14801, "乾元山", "赤霞童子"}, {5, 14929, "骷髅山", "彩云童子"}};
    for (const auto& s : schools) {
      SCOPED_TRACE(s.mountain);
      const int n = s.school - 1;
      const 坐标记录 home = npc_place(s.master);
      ProtocolClient& c = newcomer(n, {home.x + 2, home.y + 2, 0, home.地图},
                                   fighter(30, R"("门派":)" + std::to_string(s.school)));
      core::random::script({1, 5});
      choose(c, n, s.master, "【师门】领取师门任务");
      const std::string place = 文本_取中间(task(n, "师门任务").text("窗口"), "#Z", "#Z");
      const 坐标记录 at = 文本到坐标(place);
      ASSERT_EQ(at.地图, map_id(s.mountain)) << place;
      EXPECT_EQ(task(n, "师门任务").text("寻路"), place);
      fly(c, at.地图, at.x + 5, at.y + 5);
      const Frames told = walk_to(c, n, at.地图, at.x, at.y);
      EXPECT_EQ(story_speaker(told), s.page);
      core::random::script({10000, 1, 1});
      read_story(c, told);
      EXPECT_EQ(value(n, "师门任务"), 2);
    }
  }

  // A member of the character's document set as the client's play would have left it.
  void set_value(int n, const char* key, std::int64_t v) {
    配置表 d = cached(id(n), "角色");
    d.set_int(key, v);
    cache(id(n), "角色", d.dump());
  }

  // 升级奖励: each goal's record names the level it asks for; a character of exactly that
  // level follows the record's link to the envoy, whose dialog offers the claim, and is
  // paid by mail, four goals over.
  void level_goals(int n) {
    ProtocolClient& c = newcomer(n, {95, 64, 0, k天墉城}, fighter(1));
    for (int goal = 1; goal <= 4; ++goal) {
      const std::string name = "升级奖励" + std::to_string(goal);
      SCOPED_TRACE(name);
      sweep(c);
      const 配置表 record = task(n, name);
      const std::string level = 文本_取中间(record.text("介绍"), "提升等级至", "级");
      ASSERT_FALSE(level.empty()) << record.text("介绍");
      set_value(n, "等级", std::stoi(level));
      const std::vector<std::string> links = 取链接选项(record.text("窗口"));
      ASSERT_EQ(links.size(), 1u) << record.text("窗口");
      go_to(c, n, record.integer("对话"));
      const std::string claim = record.text("按钮");
      ASSERT_NE(offering(send(c, world_test::option_request(0, links.front())), claim), 0)
          << "the link's dialog does not offer " << claim;
      EXPECT_TRUE(has(send(c, world_test::option_request(record.integer("对话"), claim)), 0xA001));
      EXPECT_EQ(value(n, "升级奖励"), goal);
    }
  }

  // 九层妖塔: the tip that refuses a tower fight names the day's number of fights, and
  // the guard refuses at that number: one fight short of it he fights, at it he refuses.
  // The climbers stand on his floor.
  void tower_cap(int below, int at) {
    constexpr std::int32_t kGuard = 800086;  // the first floor's
    const 坐标记录 guard = world_test::sample_place(kGuard);
    for (const int n : {below, at}) {
      const int today = n == below ? 999 : 1000;
      SCOPED_TRACE(today);
      ProtocolClient& c = newcomer(n, {guard.x + 1, guard.y + 1, 0, guard.地图},
                                   fighter(50, R"("当前妖塔":"一","今日挑战妖塔":)" + std::to_string(today)));
      const std::string refusal = "#R检" + std::to_string(id(n)) + "#n今日挑战已经满#R1000次，无法再次挑战";
      EXPECT_TRUE(contains(click(c, kGuard), "战妖塔1"));
      const Frames got = send(c, world_test::option_request(kGuard, "战妖塔1"));
      EXPECT_EQ(contains(items_test::tips_of(got), refusal), n == at);
      EXPECT_EQ(battle_index(n) != 0, n == below);
    }
  }

  // 【扫荡】助人为乐 at 白帮忙: the day's errand is swept, and he offers the reward as after
  // the errand itself; the plain experience is paid.
  void helping_swept(int n) {
    constexpr std::int32_t kHelper = 16286;
    const 坐标记录 at = npc_place(kHelper);
    ProtocolClient& c = newcomer(n, {at.x + 1, at.y + 1, 0, at.地图}, fighter(50));
    ASSERT_EQ(offering(choose(c, n, kHelper, "【扫荡】助人为乐"), "我想领取原有奖励"), kHelper)
        << "the sweep leads to no reward";
    send(c, world_test::option_request(kHelper, "我想领取原有奖励"));
    send(c, world_test::option_request(kHelper, "助人经验"));
    EXPECT_EQ(value(n, "助人为乐"), 1);
    EXPECT_GT(value(n, "经验"), 0);
    EXPECT_FALSE(stored_tasks(id(n)).has("助人为乐"));
    // Swept again the same day: his menu still offers it, and the refusal says why.
    EXPECT_TRUE(contains(items_test::tips_of(choose(c, n, kHelper, "【扫荡】助人为乐")), "你今天已经完成助人为乐任务了！"));
    EXPECT_FALSE(stored_tasks(id(n)).has("助人为乐"));
  }

  // 【扫荡】助人为乐 while an errand of the day is held (冯喜来's, drawn): refused with the
  // tip, and the errand stays.
  void helping_swept_while_held(int n) {
    constexpr std::int32_t kHelper = 16286;
    const 坐标记录 at = npc_place(kHelper);
    ProtocolClient& c = newcomer(n, {at.x + 1, at.y + 1, 0, at.地图}, fighter(50));
    core::random::script({1});
    choose(c, n, kHelper, "【领取】助人为乐");
    ASSERT_TRUE(stored_tasks(id(n)).has("助人为乐—打抱不平"));
    EXPECT_TRUE(contains(items_test::tips_of(choose(c, n, kHelper, "【扫荡】助人为乐")), "你身上已领取任务了！"));
    EXPECT_FALSE(stored_tasks(id(n)).has("助人为乐"));
    EXPECT_TRUE(stored_tasks(id(n)).has("助人为乐—打抱不平"));
  }

  // 转生之路, offered at the level it opens at, puts its option on 天机老人 once.
  void rebirth_option(int n) {
    constexpr std::int32_t kOldMan = 16164;  // 天机老人
    const 坐标记录 at = npc_place(kOldMan);
    ProtocolClient& c = newcomer(n, {at.x + 1, at.y + 1, 0, at.地图}, fighter(130));
    sweep(c);
    ASSERT_EQ(task(n, "转生之路").text("按钮"), "轮回转生");
    EXPECT_EQ(std::ranges::count(click(c, kOldMan), std::string("轮回转生")), 1);
  }

  bool started_ = false;
};

TEST_F(SampleLines, EachLinePlaysFromItsFirstStepToItsLast) {
  // Each line on a character of its own, one after the other on the one server.
  {
    SCOPED_TRACE("地府—探寻地府");
    underworld();
  }
  {
    SCOPED_TRACE("怪物猎杀者");
    hunter();
  }
  {
    SCOPED_TRACE("飞升—引路人");
    ascension();
  }
  for (const Way& way : {Way{1, "助人为乐—打抱不平"}, Way{2, "助人为乐—扫除妖魔"}}) {
    SCOPED_TRACE(way.name);
    helping(way);
  }
  for (const Round& r : {Round{5, 60, 16296, "【刷道】一阶降妖", "降妖"}, Round{6, 120, 15828, "【刷道】一阶飞仙", "飞仙"}}) {
    SCOPED_TRACE(r.kind);
    path_training(r);
  }
  {
    SCOPED_TRACE("师门任务");
    sect_rounds();
  }
}

}  // namespace sample_lines_test

namespace sample_lines_test {

TEST_F(SampleLines, WhatTheTextsOfTheLinesNameIsWhatTheServerDoes) {
  {
    SCOPED_TRACE("升级奖励");
    level_goals(0);
  }
  {
    SCOPED_TRACE("九层妖塔");
    tower_cap(1, 2);
  }
  {
    SCOPED_TRACE("转生之路");
    rebirth_option(3);
  }
  {
    SCOPED_TRACE("【扫荡】助人为乐");
    helping_swept(4);
  }
  {
    SCOPED_TRACE("【扫荡】助人为乐 with an errand held");
    helping_swept_while_held(5);
  }
}

}  // namespace sample_lines_test

namespace sample_lines_test {

TEST_F(SampleLines, TheTeamRoundsWalkToTheirTargetsAndBack) {
  ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_.monster_cache_port));
  test_support::MonsterRegistryScope registry;
  test_support::lay_monsters(std::nullopt);
  {
    SCOPED_TRACE("修行");
    training(0);
  }
  {
    SCOPED_TRACE("地府抓鬼");
    ghosts(1);
  }
}

}  // namespace sample_lines_test

namespace sample_lines_test {

// The rounds a day allows, counted as the titles show them: the day's last round of
// each family is shown as the thirtieth, paid, and ends the line.
TEST_F(SampleLines, TheDaysLastRoundsAreShownAsTheyCountArePaidAndEndTheLine) {
  last_rounds_of_each_family();
}

}  // namespace sample_lines_test

namespace sample_lines_test {

TEST_F(SampleLines, TheMagicTreasurePlaysByItsLinksWithJewelleryANewcomerCanGet) {
  test_support::ManualPool timers;
  battle::use_timer_pool(&timers.pool);
  logic([] { economy::商城_初始化(); });
  magic_treasure(0, timers);
  battle::use_timer_pool(nullptr);
}

}  // namespace sample_lines_test

namespace sample_lines_test {

// The items the lines ask a player for and give nowhere for sure: the jewellery of the
// magic treasure (made from the mall's bracelets), the star trial's compass after a lost
// fight, the rebirth's stones. Each is sold for the silver ingots a newcomer earns.
TEST_F(SampleLines, EachItemALineAsksForIsSoldForWhatANewcomerEarns) {
  logic([] { economy::商城_初始化(); });
  ProtocolClient& c = newcomer(0, {95, 64, 0, k天墉城}, fighter(30, R"("银元宝":5000,"金元宝":0)"));
  const auto goods = mall(c);
  for (const char* item : {"龙鳞手镯", "星神罗盘", "轮回石"}) {
    SCOPED_TRACE(item);
    const auto sold = std::ranges::find(goods, std::string(item), &std::pair<std::string, std::string>::first);
    ASSERT_NE(sold, goods.end()) << "not in the mall";
    send_hex(c, "20 DA " + world_test::text8(sold->second) + " 00 01 " + world_test::text16("silver"));
    // A second apart: the mall takes one purchase a second.
    core::clock::advance(2s);
    EXPECT_EQ(items_named(0, item).size(), 1u);
  }
  EXPECT_EQ(value(0, "金元宝"), 0);
}

}  // namespace sample_lines_test

namespace sample_lines_test {

TEST_F(SampleLines, TheDreamPlaysEveryStageFromTheEnvoyToItsExit) { dream(0); }

}  // namespace sample_lines_test

namespace sample_lines_test {

TEST_F(SampleLines, EachSchoolPatrolsItsOwnMountain) { patrols(); }

}  // namespace sample_lines_test
