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
#include <vector>

#include "battle/battle_manager.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/random.h"
#include "items/item_use_fixture.h"
#include "life/online_check.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "quest_fixture.h"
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
        fight(c, 1, meet_monsters(c, 1));
        ASSERT_EQ(units(1, stage.item), held) << "no drop";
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
    if (way.draw == 1) {
      // 冯喜来's errand ends in a fight; the story its win opens sends the player to
      // 无名剑客, whose bout's story sends him back.
      read_story(c, fight(c, n, read_story(c, choose(c, n, 16167, "【助人】帮助冯喜来"))));
      ASSERT_EQ(task(n, way.name).integer("对话"), 16272);
      read_story(c, fight(c, n, read_story(c, choose(c, n, 16272, "【助人】比试过招"))));
      ASSERT_EQ(task(n, way.name).integer("对话"), 16167);
      read_story(c, choose(c, n, 16167, "【助人】回复冯喜来"));
    } else {
      // 茅山道士's demons, then the story the win opens sends the player to 帮派使者,
      // who sends him back to free 茅山道士 in a second fight.
      read_story(c, fight(c, n, read_story(c, choose(c, n, 16273, "【助人】扫除妖魔"))));
      ASSERT_EQ(task(n, way.name).integer("对话"), 16297);
      read_story(c, choose(c, n, 16297, "【助人】询问帮派使者"));
      ASSERT_EQ(task(n, way.name).integer("对话"), 16273);
      fight(c, n, read_story(c, choose(c, n, 16273, "【助人】解救茅山道士")));
    }
    ASSERT_EQ(task(n, "助人为乐").integer("对话"), 16286);
    EXPECT_FALSE(stored_tasks(id(n)).has(way.name));
    // The reward menus of 白帮忙: the plain one for the first way, the bought one for the
    // second.
    const bool bought = way.draw == 2;
    choose(c, n, 16286, bought ? "捐助穷人领取额外奖励" : "我想领取原有奖励");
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
    // A team of one: the request to join one's own team founds it.
    send_hex(c, "10 3C " + world_test::text16("检" + std::to_string(id(r.n))) + " " + be32(id(r.n)) + " " +
                    world_test::text16("request_join"));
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
}

}  // namespace sample_lines_test
