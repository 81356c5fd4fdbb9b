// Treasure digging for a player in the game on the sample world: the dig starting at the
// task's place, the dig's end (F908 20023) paying money and the scripted extras, and the
// chests of 天墉城 opened by the same request.
#include "quests/treasure_digging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/monsters/registry.h"
#include "character/grants.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "net/panel_update.h"
#include "quest_fixture.h"
#include "quests/task_tracking.h"
#include "support/monster_registry.h"

namespace treasure_test {

using quest_test::dropped;
using quest_test::tip;
using test_support::ProtocolClient;
using world_test::text16;
using world_test::text8;

constexpr const char* kPlace = "揽仙镇(40,52)";
constexpr const char* kOtherPlace = "揽仙镇(60,20)";

std::string bare(const std::string& text) { return text16(text).substr(6); }
std::string money_panel(int character, int total) {
  发送缓冲 buffer;
  更新角色面板包_整数型(buffer, character, "001B03", total);
  return net_test::hex(buffer.取内容().subspan(10));
}
// A dig task at the place, started or not.
std::string dig(const std::string& name, const std::string& place, int sun) {
  return "\"" + name + R"(":{"名字":")" + name + R"(","寻路":")" + place + R"(","sun":)" + std::to_string(sun) + "}";
}
// One chest of the registry on the map.
std::string chest(int id, int map) {
  return "\"" + std::to_string(id) + R"(":{"ID":)" + std::to_string(id) + R"(,"地图":)" + std::to_string(map) +
         R"(,"x":50,"y":50,"z":2,"头像":6105,"名字":"宝箱","怪物类型":"宝箱","对话":"[离开]"})";
}

class TreasureDigging : public quest_test::QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_.monster_cache_port));
    monsters_.emplace();
    test_support::lay_monsters(std::nullopt);
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    ASSERT_TRUE(test_support::load_sample_table("魂器配置"));
    at(2024, 5, 10, 12, 0, 0);
  }
  void TearDown() override {
    test_support::unload_table("道具配置");
    test_support::unload_table("魂器配置");
    core::random::reset();
    monsters_.reset();
    for (int n = 0; n < kCount; ++n) 文档缓存().remove(key(id(n), "背包"));
    QuestTest::TearDown();
  }

  // Player n at the place on 揽仙镇 holding the tasks (members of the task list), an empty
  // bag, both places its walk targets.
  ProtocolClient& digger(const std::string& held, const std::string& members = R"("等级":60,"游戏币":1000)",
                         int n = 0, 坐标记录 at = {40, 52, 0, k揽仙镇}) {
    tasks(id(n), "{" + held + "}");
    cache(id(n), "背包", "{}");
    ProtocolClient& client = player(n, at, members);
    logic([&] {
      for (const char* place : {kPlace, kOtherPlace}) 客户表().置寻路(connection(n), 文本到坐标(place));
    });
    received(client);
    return client;
  }
  static void finish(ProtocolClient& client, const std::string& text = "1") {
    ASSERT_TRUE(client.send_packet_hex("F9 08 4E 37 " + text8(text)));
  }
  void arrive(const std::string& place, int n) {
    const net::ConnectionId c = connection(n);
    const int character = id(n);
    logic([&] { 任务_检测寻路(c, character, place); });
  }
  配置表 held_tasks(int n) { return stored_tasks(id(n)); }
  int value(const char* key, int n) { return cached(id(n), "角色").integer(key); }
  int in_bag(const std::string& name, int n) {
    int units = 0;
    const 配置表 bag = cached(id(n), "背包");
    for (const auto& slot : bag.root().as_object()) {
      const 配置表 item{slot.value()};
      if (item.text("//0.1") == name) units += std::max(1, static_cast<int>(item.integer("//0.203")));
    }
    return units;
  }
  static int monsters_named(const std::string& name) {
    int found = 0;
    logic([&] { 怪物注册表().遍历([&](const 配置表& m) { found += m.text("名字") == name; }); });
    return found;
  }

  std::optional<test_support::MonsterRegistryScope> monsters_;
};

// Reaching a dig task's place starts that task's dig once; the bar says so.
TEST_F(TreasureDigging, ReachingThePlaceStartsItsDigOnce) {
  struct Case {
    const char* name;
    std::string held;
    const char* place;
    int super_sun, special_sun;
  };
  const Case cases[] = {
      {"super", dig("超级宝藏", kPlace, 0), kPlace, 1, -1},
      {"special", dig("特级宝藏", kPlace, 0), kPlace, -1, 1},
      // The place reached decides: the other task's dig does not start from here.
      {"both, special's place", dig("超级宝藏", kOtherPlace, 0) + "," + dig("特级宝藏", kPlace, 0), kPlace, 0, 1},
      {"both, super's place", dig("超级宝藏", kPlace, 0) + "," + dig("特级宝藏", kOtherPlace, 0), kPlace, 1, 0},
  };
  for (int n = 0; n < std::ssize(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    ProtocolClient& client = digger(c.held, R"("等级":60)", n);
    arrive(c.place, n);
    const std::int32_t now = 取时间戳();
    EXPECT_EQ(received(client), std::vector<std::string>{"A0 15 " + net_test::be32(now) + " " + net_test::be32(now + 2) +
                                                          " 01 02 " + text8("挖宝中…") + " " + text8("default…")});
    EXPECT_EQ(held_tasks(n).integer("//超级宝藏.sun"), std::max(c.super_sun, 0));
    EXPECT_EQ(held_tasks(n).integer("//特级宝藏.sun"), std::max(c.special_sun, 0));
    // Already digging: no second bar.
    arrive(c.place, n);
    EXPECT_TRUE(received(client).empty());
  }
}

// The end of a started dig: the task and its walk target go, one money entry is paid with
// its tip and panel field; the sum stops at 2,000,000,000. Every extra misses here.
TEST_F(TreasureDigging, TheDigEndPaysMoneyAndDropsTheTask) {
  struct Case {
    const char* name;
    std::string held;
    std::vector<std::int32_t> draws;
    int before;
    const char* paid_task;
    int amount, total;
  };
  const std::vector<std::int32_t> miss4(4, 10000), miss7(7, 10000);
  auto with = [](std::int32_t index, const std::vector<std::int32_t>& rest) {
    std::vector<std::int32_t> d{index};
    d.insert(d.end(), rest.begin(), rest.end());
    return d;
  };
  const Case cases[] = {
      {"super", dig("超级宝藏", kPlace, 1), with(27, miss4), 1000, "超级宝藏", 1000000, 1001000},
      {"special", dig("特级宝藏", kPlace, 1), with(15, miss7), 1000, "特级宝藏", 10000000, 10001000},
      {"capped", dig("超级宝藏", kPlace, 1), with(1, miss4), 1999900000, "超级宝藏", 500000, 2000000000},
      // Both held, only the special one started: it is the one paid.
      {"started one of two", dig("超级宝藏", kOtherPlace, 0) + "," + dig("特级宝藏", kPlace, 1), with(1, miss7), 0,
       "特级宝藏", 5000000, 5000000},
  };
  for (int n = 0; n < std::ssize(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    ProtocolClient& client = digger(c.held, R"("等级":60,"游戏币":)" + std::to_string(c.before), n);
    core::random::script(c.draws);
    finish(client);
    const std::vector<std::string> got = received(client);
    EXPECT_EQ(core::random::script_left(), 0u);
    core::random::reset();
    EXPECT_EQ(got, (std::vector<std::string>{dropped(c.paid_task),
                                             tip("你获得了" + 外部_金币到文本(c.amount) + "文钱"),
                                             money_panel(id(n), c.total)}));
    EXPECT_EQ(value("游戏币", n), c.total);
    EXPECT_FALSE(held_tasks(n).is_object(c.paid_task));
    EXPECT_FALSE(has_target(n, kPlace));
    EXPECT_TRUE(has_target(n, kOtherPlace));
    EXPECT_EQ(held_tasks(n).size(), c.name == std::string("started one of two") ? 1u : 0u);
  }
}

// Requests that end no dig change nothing and send nothing.
TEST_F(TreasureDigging, NothingEndsWithoutAStartedDig) {
  struct Case {
    const char* name;
    std::string held;
    const char* text;
  };
  const Case cases[] = {
      {"text 2", dig("超级宝藏", kPlace, 1), "2"},
      {"empty text", dig("超级宝藏", kPlace, 1), ""},
      {"not started", dig("特级宝藏", kPlace, 0), "1"},
      {"no place", R"("超级宝藏":{"名字":"超级宝藏","sun":1})", "1"},
      {"no task", "", "1"},
  };
  for (int n = 0; n < std::ssize(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    ProtocolClient& client = digger(c.held, R"("等级":60,"游戏币":1000)", n);
    const std::string before = 文档缓存().get(key(id(n), "任务")).value_or("");
    finish(client, c.text);
    EXPECT_TRUE(received(client).empty());
    EXPECT_EQ(文档缓存().get(key(id(n), "任务")).value_or(""), before);
    EXPECT_EQ(value("游戏币", n), 1000);
  }
}

// A character without a name loses the task and gets nothing: no money, no extra drawn.
TEST_F(TreasureDigging, ANamelessCharacterLosesTheTaskUnpaid) {
  ProtocolClient& client = digger(dig("特级宝藏", kPlace, 1));
  cache(id(0), "角色", R"({"ID":)" + std::to_string(id(0)) + R"(,"等级":60,"游戏币":1000})");
  core::random::script({1, 1, 1, 1});
  finish(client);
  EXPECT_EQ(received(client), std::vector<std::string>{dropped("特级宝藏")});
  EXPECT_EQ(core::random::script_left(), 3u);
  EXPECT_EQ(value("游戏币", 0), 1000);
  EXPECT_EQ(held_tasks(0).size(), 0u);
}

// The extras by scripted draws: each drawn on its own, and never both demons.
TEST_F(TreasureDigging, ExtrasFollowTheirDraws) {
  // Player 2 plays the case that is announced.
  const std::string name = "检" + std::to_string(id(2));
  auto notice = [&](const std::string& what) {
    return bare("#23#Y" + name + "#n在完成#R特级宝藏#n时意外获得了" + what + ",运气真的是太好了!!#23");
  };
  struct Case {
    const char* name;
    std::string held;
    std::vector<std::int32_t> draws;  // money index first; item grants draw their id number
    std::vector<std::pair<std::string, int>> items;
    int demons, elders;
    std::vector<std::string> notices;
    int merit;
  };
  const Case cases[] = {
      // 藏宝箱 (and its id), the equipment chance, 上古妖王: the 万年老妖 chance is not drawn.
      {"super, all hit", dig("超级宝藏", kPlace, 1), {1, 1, 7, 1, 1}, {{"藏宝箱", 1}}, 1, 0, {}, 0},
      {"super, the elder", dig("超级宝藏", kPlace, 1), {1, 10000, 10000, 10000, 1}, {}, 0, 1, {}, 0},
      // 上古妖王; 召唤令·上古神兽; the stone 3 (天星石); the treasure 2 (番天印); 阴德 42; the soul
      // weapon 2 (魂器·魂灯) and its id.
      {"special, all hit",
       dig("特级宝藏", kPlace, 1),
       {1, 1, 1, 7, 1, 3, 7, 1, 2, 7, 1, 42, 1, 2, 7},
       {{"召唤令·上古神兽", 1}, {"天星石", 1}, {"番天印", 1}, {"魂器·魂灯", 1}},
       1,
       0,
       {notice("一枚#R召唤令·上古神兽#n"), notice("#R1#n块#Y天星石#n"), notice("#R番天印#n"), notice("#R42#n点阴德"),
        notice("#R魂器·魂灯#n")},
       42},
      // A soul weapon 魂器配置 lacks (魂器·伏虎) is no news.
      {"special, a soul weapon without a template", dig("特级宝藏", kPlace, 1),
       {1, 10000, 10000, 10000, 10000, 10000, 10000, 1, 7}, {}, 0, 0, {}, 0},
      {"special, the elder", dig("特级宝藏", kPlace, 1), {1, 10000, 1, 10000, 10000, 10000, 10000, 10000}, {}, 0, 1, {}, 0},
  };
  for (int n = 0; n < std::ssize(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    test_support::lay_monsters(std::nullopt);
    ProtocolClient& client = digger(c.held, R"("等级":60)", n);
    core::random::script(c.draws);
    finish(client);
    const std::vector<std::string> got = received(client);
    EXPECT_EQ(core::random::script_left(), 0u);
    core::random::reset();
    for (const auto& [item, units] : c.items) EXPECT_EQ(in_bag(item, n), units) << item;
    EXPECT_EQ(monsters_named("上古妖王"), c.demons);
    EXPECT_EQ(monsters_named("万年老妖"), c.elders);
    EXPECT_EQ(std::ranges::count(got, tip("你放出了#Y上古妖王#n快去剿灭吧")), c.demons);
    EXPECT_EQ(std::ranges::count(got, tip("你放出了#Y万年老妖#n快去剿灭吧")), c.elders);
    const std::string any_notice = bare(",运气真的是太好了!!#23");
    EXPECT_EQ(std::ranges::count_if(got, [&](const std::string& p) { return p.find(any_notice) != std::string::npos; }),
              std::ssize(c.notices));
    for (const std::string& n : c.notices) {
      EXPECT_EQ(std::ranges::count_if(got, [&](const std::string& p) { return p.find(n) != std::string::npos; }), 1)
          << n;
    }
    EXPECT_EQ(value("悟道灵气", n), c.merit);
  }
}

// A chest of 天墉城 pays one of five outcomes by the draw, and only once.
TEST_F(TreasureDigging, AChestPaysOneOutcomeOnce) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> draws;
    const char* key;  // the balance that grows, or the item given
    int expected;
  };
  const Case cases[] = {
      {"道行", {1}, "道行", 0},
      {"阴德", {2, 600}, "悟道灵气", 600},
      {"box", {3, 4, 7}, "完美装备盒子", 4},
      {"积分", {4, 9}, "积分", 9},
      {"experience", {5, 1000000}, "经验", 0},
  };
  for (int n = 0; n < std::ssize(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    test_support::lay_monsters("{" + chest(100003, k天墉城) + "}");
    // A started dig waits: the chest comes first.
    ProtocolClient& client = digger(dig("超级宝藏", kPlace, 1), R"("等级":60,"游戏币":1000)", n, {50, 50, 0, k天墉城});
    const net::ConnectionId conn = connection(n);
    logic([&] { 客户表().置开关宝箱(conn, 1, 100003); });
    core::random::script(c.draws);
    finish(client);
    received(client);
    EXPECT_EQ(core::random::script_left(), 0u);
    core::random::reset();
    if (c.expected == 0) {
      EXPECT_GT(value(c.key, n), 0);
    } else if (c.name == std::string("box")) {
      EXPECT_EQ(in_bag(c.key, n), c.expected);
    } else {
      EXPECT_EQ(value(c.key, n), c.expected);
    }
    EXPECT_EQ(monsters_named("宝箱"), 0);
    EXPECT_EQ(held_tasks(n).integer("//超级宝藏.sun"), 1);
    EXPECT_EQ(value("游戏币", n), 1000);
    std::int32_t chest_id = 0;
    std::int32_t flag = 1;
    logic([&] { flag = 客户表().取是否宝箱(conn, chest_id); });
    EXPECT_EQ(flag, 0);
  }
}

// Two players at one chest: the second finds it gone and gets nothing; a chest elsewhere
// pays nobody on 天墉城.
TEST_F(TreasureDigging, AChestGoneOrElsewherePaysNothing) {
  test_support::lay_monsters("{" + chest(100003, k天墉城) + "," + chest(100004, k揽仙镇) + "}");
  ProtocolClient& first = digger("", R"("等级":60)", 0, {50, 50, 0, k天墉城});
  ProtocolClient& second = digger("", R"("等级":60)", 1, {51, 50, 0, k天墉城});
  logic([&] {
    客户表().置开关宝箱(connection(0), 1, 100003);
    客户表().置开关宝箱(connection(1), 1, 100003);
  });
  core::random::script({4, 9});
  finish(first);
  received(first);
  EXPECT_EQ(value("积分", 0), 9);

  core::random::script({4, 9});
  finish(second);
  received(second);
  EXPECT_EQ(core::random::script_left(), 2u);
  EXPECT_EQ(value("积分", 1), 0);

  logic([&] { 客户表().置开关宝箱(connection(1), 1, 100004); });
  finish(second);
  received(second);
  EXPECT_EQ(core::random::script_left(), 2u);
  EXPECT_EQ(monsters_named("宝箱"), 1);
  core::random::reset();
}

}  // namespace treasure_test
