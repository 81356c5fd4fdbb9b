// The world's spawners on the sample world: what each stores, where, what the map is
// shown and what the server is told. Points come from a fixed counter, looks and levels
// from a scripted random source, shouts through the shout observer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "battle/lineups/lineup_helpers.h"
#include "battle/portrait.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "items/suit.h"
#include "monster_world.h"
#include "server/scheduled_jobs.h"
#include "support/sample_data.h"
#include "world/appearance_packets.h"

namespace {

using namespace battle_test;
using test_support::ProtocolClient;
using Shout = std::pair<std::int32_t, std::string>;

// Any fixed value would do: it makes 取随机坐标 repeatable, so a test can ask for the point itself and
// expect a spawn to land on it.
constexpr std::uint32_t kCounter = 7;

// Each test runs spawners inside logic(), then reads the registry, the packets and the collected
// shouts from the test's own thread. The fixed counter and the replaced main config make places
// and server name predictable.
class Spawners : public MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    // The base set-up can skip or fail, and then nothing here has been replaced. TearDown still
    // runs, which is why it checks old_config_ before putting it back.
    if (IsSkipped() || HasFatalFailure()) return;
    old_config_ = core::主配置();
    // 墨川 is the server name that the expected shouts below contain.
    core::replace_main_config(core::JsonTable::from_text(R"({"gs":{"name":"墨川"}})"));
    server::set_shout_observer([this](std::int32_t channel, std::string_view text) {
      std::lock_guard lock(mutex_);
      shouts_.emplace_back(channel, std::string(text));
    });
    core::random::fix_counter(kCounter);
  }
  void TearDown() override {
    // The observer captures this fixture, so it has to be gone before the fixture is destroyed.
    server::set_shout_observer({});
    if (old_config_) core::replace_main_config(*old_config_);
    MonsterWorld::TearDown();
  }

  // Hands over the shouts and empties the list, so each call returns only what came since the last
  // one. Tests rely on this between cases, and a later check for silence would fail if earlier
  // shouts were not taken first.
  std::vector<Shout> shouts() {
    std::lock_guard lock(mutex_);
    return std::exchange(shouts_, {});
  }
  // Takes ids out of the queue until only that many are free.
  static void leave_free(std::int64_t free) {
    // This can only lower the number of free ids. To go from 2 free to 3, the table has to be laid
    // anew first.
    logic([&] {
      std::int32_t id = 0;
      while (registry().取队列数() > free) registry().索引是否已调用(id);
    });
  }
  // Copies the records out within a logic task, so the test can examine them afterwards without
  // touching the registry.
  static std::vector<怪物记录> all() {
    std::vector<怪物记录> found;
    logic([&] { registry().遍历([&](const 怪物记录& m) { found.push_back(m); }); });
    return found;
  }
  // The point the fixed counter draws for a kind.
  static 坐标记录 point(std::string_view kind) { return 文本到坐标(registry().取随机坐标(kind)); }

  core::TableSnapshot old_config_;
  std::mutex mutex_;
  std::vector<Shout> shouts_;
};

// Runs every hundred-year spawner through a member pointer with level 70 and count 1, then checks
// the record, the shout and the packets. A count of 0 at the end must leave no trace of any of
// them.
TEST_F(Spawners, HundredYearBossOfEachKind) {
  struct Case {
    std::int32_t (怪物类::*spawn)(std::int32_t, std::int32_t);
    const char* name;
    std::int32_t look;
    const char* label;
  };
  // Name and label differ for four kinds: 猪妖, 象精, 狂狮怪 and 刺猬精 carry 百年 in the bracketed label,
  // while the action after BOSS uses the plain name.
  const Case cases[] = {
      {&怪物类::增加羊头怪, "羊头怪", 6215, "羊头怪"},   {&怪物类::增加牛头怪, "牛头怪", 6214, "牛头怪"},
      {&怪物类::增加牛魔王, "牛魔王", 6259, "牛魔王"},   {&怪物类::增加罗刹王, "罗刹王", 6278, "罗刹王"},
      {&怪物类::增加猪妖, "猪妖", 6208, "百年猪妖"},     {&怪物类::增加象精, "象精", 6207, "百年象精"},
      {&怪物类::增加狂狮怪, "狂狮怪", 6209, "百年狂狮怪"}, {&怪物类::增加刺猬精, "刺猬精", 6210, "百年刺猬精"},
      {&怪物类::增加百花羞, "百花羞", 6241, "百花羞"},   {&怪物类::增加白骨精, "白骨精", 6280, "白骨精"},
  };
  // Drawn before any spawn, and valid for all the cases because the counter is fixed. The player
  // is put on this map to receive the broadcast.
  const 坐标记录 at = point("");
  const std::string map_name = 地图缓存().ID取名(at.地图);
  ProtocolClient& there = player(0, {10, 10, 0, at.地图});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty table with all its ids free makes every case's boss number 100000.
    test_support::lay_monsters(std::nullopt);
    std::int32_t stored = 0;
    logic([&] { stored = (registry().*c.spawn)(70, 1); });
    ASSERT_EQ(stored, 1);
    const std::optional<怪物记录> m = monster(100000);
    ASSERT_TRUE(m);
    const std::string expected =
        std::string(R"({"名字":")") + c.name + R"(","x":)" + std::to_string(at.x) + R"(,"y":)" + std::to_string(at.y) +
        R"(,"z":6,"ID":100000,"头像":)" + std::to_string(c.look) +
        R"(,"等级":70,"对话":"就看你们能不能挑战赢得这场胜利！#R战斗结束时死亡的角色会受到惩罚。#n[为民除害（)" +
        c.label + "70级）/BOSS" + c.name + R"(] [隔岸观火/观战][饶了我吧/离开]","地图":)" + std::to_string(at.地图) +
        R"(,"消失":)" + std::to_string(取时间戳()) + R"(,"状态":0})";
    // Comparing the whole dump pins the order of the members as well as their values.
    EXPECT_EQ(m->dump(), expected);
    EXPECT_EQ(shouts(), (std::vector<Shout>{{6, "听闻在#R墨川1线，#Y" + std::string(c.name) +
                                                    "#R（70）#n将在#R三分钟后#n入侵到#R#Z" + map_name +
                                                    "|1线#Z#n魔界各大妖妄图入侵我中州大陆，各位道友快去该地图等候降服！"}}));
    发送缓冲 appear;
    // The expected packet is built from the stored record, so this checks that the map was shown
    // what the registry holds, not the packet layout itself.
    加载怪物外观(appear, *m);
    // The map sees the boss; the shout reaches the player as a chat line like everyone.
    std::vector<std::string> seen;
    // A chat packet is reduced to its command code because its text was already checked through
    // the observer. Sorting makes the order of arrival irrelevant, while the comparison still
    // demands exactly one packet of each sort.
    for (const 字节集& p : drain(there)) seen.push_back(net_test::command_code(p) == 0x3FFF ? "3FFF" : net_test::hex(p));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"3FFF", net_test::hex(appear.取内容())}));
  }

  test_support::lay_monsters(std::nullopt);
  logic([] { EXPECT_EQ(registry().增加羊头怪(90, 0), 0); });
  EXPECT_EQ(all().size(), 0u);
  EXPECT_TRUE(shouts().empty());
  EXPECT_TRUE(sent_nothing(there));
}

// Three are asked for with two ids free: the spawner returns 2 and shouts twice, so shouts follow
// what was stored and not what was requested.
TEST_F(Spawners, EachBossOfACountIsAnnounced) {
  leave_free(2);
  logic([] { EXPECT_EQ(registry().增加牛头怪(80, 3), 2) << "the third finds no id"; });
  EXPECT_EQ(shouts().size(), 2u);
}

// The wave fills one map before it moves to the next, 20 pirates to each. With 25 ids, 20 go to
// kHamlet and the remaining 5 to kVillage, which is too few for a second shout.
TEST_F(Spawners, PirateWaveOf25FreeIds) {
  leave_free(25);
  std::int32_t stored = 0;
  logic([&] { stored = registry().增加海盗(55); });
  EXPECT_EQ(stored, 25);
  std::map<std::int32_t, int> per_map;
  for (const 怪物记录& m : all()) {
    ++per_map[m.integer("地图")];
    EXPECT_EQ(m.text("是否海盗"), "真");
    EXPECT_EQ(m.integer("头像"), 6230);
    EXPECT_EQ(m.text("对话"), "看来今天又有口福了！小的们冲啊，给我抢光杀光奸光。#R战斗结束时死亡的角色会受到惩罚。#n"
                              "[为民除害（海盗等级55级）/斩杀海盗] [隔岸观火/观战][饶了我吧/离开]");
  }
  EXPECT_EQ(per_map, (std::map<std::int32_t, int>{{kHamlet, 20}, {kVillage, 5}}));
  EXPECT_EQ(shouts(), (std::vector<Shout>{{6, "大事不好了！墨川#R1线#n有一波海盗正在前往#R#n#Z无名小镇|无名小镇|1线#Z#n"
                                              "烧杀掠夺居民，正道人士请速往击退海盗有#R大量奖励#n哦！"}}))
      << "after the 20th; the 40th never came";
  logic([] { EXPECT_EQ(registry().取海盗数量(), 25); });
}

// Here each pirate has its own shout with a running number, unlike the wave above with one shout
// for twenty.
TEST_F(Spawners, PiratesEachAnnouncedWithTheirNumber) {
  logic([] {
    EXPECT_EQ(registry().增加海盗1(60, 3), 3);
    EXPECT_EQ(registry().增加上古万年("上古妖王", 90, false, ""), true);
    EXPECT_EQ(registry().取海盗数量(), 3) << "the demon is no pirate";
  });
  std::vector<Shout> got = shouts();
  // Three pirates and the one demon, in the order they were spawned.
  ASSERT_EQ(got.size(), 4u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(got[static_cast<std::size_t>(i - 1)],
              Shout(6, "大事不好了！墨川#R1线#n有#R" + std::to_string(i) +
                           "#n名#R60级#n海盗正在前往#R#n#Z无名小镇|无名小镇|1线#Z#n烧杀掠夺居民，正道人士请速往击退海盗有#R"
                           "大量奖励#n哦！"));
  }
}

// Three chests are requested in both cases. With 2 ids free, two are stored and nothing is said;
// with 3 free, the last one succeeds and the same news goes out on channels 6, 19 and 30.
TEST_F(Spawners, ChestsAnnouncedOnlyWhenTheLastIsStored) {
  struct Case {
    std::int64_t free;
    std::int32_t stored;
    std::size_t shouts;
  };
  const Case cases[] = {{2, 2, 0}, {3, 3, 3}};
  const std::string news = "普天同庆，宝箱贺福，听闻财神巡游#R天墉城#n之际,财神的宝箱不小心洒落人间，大家快来抢宝箱啊！";
  for (const Case& c : cases) {
    // The order matters: laying the table gives the ids back, and only then can the second case
    // leave 3 free after the first left 2.
    test_support::lay_monsters(std::nullopt);
    leave_free(c.free);
    std::int32_t stored = 0;
    logic([&] { stored = registry().增加天降宝箱(3); });
    EXPECT_EQ(stored, c.stored);
    const std::vector<Shout> got = shouts();
    EXPECT_EQ(got.size(), c.shouts);
    if (c.shouts == 3) {
      EXPECT_EQ(got, (std::vector<Shout>{{6, news}, {19, news}, {30, news}}));
    }
    for (const 怪物记录& m : all()) {
      // The exact list also shows that a chest has no 等级 and no 对话.
      EXPECT_EQ(m.member_names(), (std::vector<std::string>{"名字", "x", "y", "怪物类型", "z", "ID", "头像", "地图",
                                                           "消失", "状态"}));
      EXPECT_EQ(m.text("怪物类型"), "宝箱");
      EXPECT_EQ(m.integer("地图"), kCity);
    }
  }
}

// At most ten are stored, or as many as there are ids: 12 free gives 10, 4 free gives 4. They
// appear without a shout.
TEST_F(Spawners, AncientDemonsOfTheArenaTryTen) {
  for (std::int64_t free : {12, 4}) {
    test_support::lay_monsters(std::nullopt);
    leave_free(free);
    logic([&] { EXPECT_EQ(registry().增加元魔(), std::min<std::int64_t>(free, 10)); });
    for (const 怪物记录& m : all()) {
      EXPECT_EQ(m.integer("地图"), kArena);
      EXPECT_EQ(m.integer("等级"), 1);
      EXPECT_EQ(m.integer("头像"), 6049);
      EXPECT_EQ(m.text("对话"), "把我击败将获得世道积分哦！[挑战元魔][离开/离开]");
    }
  }
  EXPECT_TRUE(shouts().empty());
}

// The flag chooses both the look and the kind named in the shout. The name passed in, 妖王甲, appears
// in the dialogue but not in the shout.
TEST_F(Spawners, DemonsOfTheTreasureDig) {
  struct Case {
    bool ten_thousand;
    std::int32_t look;
    const char* which;
  };
  const Case cases[] = {{true, 6258, "万年老妖"}, {false, 6239, "上古妖王"}};
  const std::string map_name = 地图缓存().ID取名(point("").地图);
  for (const Case& c : cases) {
    test_support::lay_monsters(std::nullopt);
    logic([&] { EXPECT_TRUE(registry().增加上古万年("妖王甲", 120, c.ten_thousand, "掘宝人")); });
    const std::optional<怪物记录> m = monster(100000);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->integer("头像"), c.look);
    EXPECT_EQ(m->text("对话"), "新鲜的人肉，看来今天又有口福了！#R战斗结束时死亡的角色会受到惩罚。#n"
                               "[为民除害（妖王等级120级）/【上古万年】妖王甲] [隔岸观火/观战][饶了我吧/离开]");
    EXPECT_EQ(shouts(), (std::vector<Shout>{{6, "大事不好了！#Y掘宝人#n挖掘宝藏时，不小心将#Y神龙真人#n禁锢的#Y" +
                                                    std::string(c.which) + "#R（120）#n放了出来，据说那妖王现正在#R#Z" +
                                                    map_name + "|1线#Z#n为害世人，正道人士请速往降服！"}}));
  }
  // With no id left the spawner returns false and must not announce a demon that does not exist.
  leave_free(0);
  logic([] { EXPECT_FALSE(registry().增加上古万年("妖王乙", 120, true, "")); });
  EXPECT_TRUE(shouts().empty());
}

// Both gods are spawned in one logic task, so they take ids 100000 and 100001 in that order. The
// level of 财神 is 130 without being passed in, while 战神 takes the 88 it is given.
TEST_F(Spawners, WealthAndWarGodsNameTheirFinders) {
  const std::string map_name = 地图缓存().ID取名(point("").地图);
  logic([] {
    EXPECT_TRUE(registry().增加财神("砸蛋人"));
    EXPECT_TRUE(registry().增加战神(88, "砸蛋人"));
  });
  const std::optional<怪物记录> wealth = monster(100000);
  const std::optional<怪物记录> war = monster(100001);
  ASSERT_TRUE(wealth && war);
  EXPECT_EQ(wealth->integer("等级"), 130);
  EXPECT_EQ(wealth->integer("头像"), 6236);
  EXPECT_EQ(wealth->text("对话"), "我是天界掌管财富的神，挑战成功，我给予你丰厚奖励哦。[我要挑战/挑战财神][离开/离开]");
  EXPECT_EQ(war->integer("等级"), 88);
  EXPECT_EQ(war->integer("头像"), 6232);
  EXPECT_EQ(war->text("对话"), "只有最勇敢的人，才可以得到最好的装备！#R战斗结束时死亡的角色会受到惩罚#n。[我要挑战/斩杀战神][离开/离开]");
  // One text serves both shouts because the fixed counter draws the same point for each god.
  const std::string where = "#Z" + map_name + "|" + map_name + "|1线#Z";
  EXPECT_EQ(shouts(), (std::vector<Shout>{
                          {6, "意外！！#Y砸蛋人#n砸蛋时，竟然砸出了#Y财神#n，据说财神现正在#R墨川1线#n的#R " + where +
                                  "#n，大家快去前往挑战财神吧！"},
                          {6, "意外！！#Y砸蛋人#n砸蛋时，竟然砸出了#Y战神#n，据说战神现正在#R墨川1线#n的#R " + where +
                                  "#n，正道人士请速往查看！"},
                      }));
}

// The first argument selects the entry boss3, the second ends up as the action in the dialogue,
// and the third is the count. Both shouts say 2, the whole count, where pirates are numbered 1, 2,
// 3.
TEST_F(Spawners, OperatorBossesShoutTheirConfiguredCount) {
  ASSERT_TRUE(test_support::set_table(
      "DIYboss", R"({"boss3":{"主怪名字":"赤炎魔","怪物级别":"魔王","主怪图标":6300,"等级":120}})"));
  const std::string map_name = 地图缓存().ID取名(point("").地图);
  logic([] { EXPECT_EQ(registry().增加DIY怪物(3, "diy3", 2), 2); });
  const std::string shout = "#Y【魔王】#n怪物降临！墨川#R1线#n有#R2#n名#R120级#n#Y赤炎魔#n正在前往#R#n#Z" + map_name + "|" +
                            map_name + "|1线#Z#n祸害四方，正道人士请速往击退有#R大量奖励#n哦！";
  EXPECT_EQ(shouts(), (std::vector<Shout>{{6, shout}, {6, shout}}));
  // The second of the two is examined, which shows that later ones of a count are filled in like
  // the first.
  const std::optional<怪物记录> m = monster(100001);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text("名字"), "赤炎魔");
  EXPECT_EQ(m->integer("头像"), 6300);
  EXPECT_EQ(m->text("对话"), "只有最勇敢的人，才可以得到最好的装备！#R战斗结束时死亡的角色会受到惩罚#n。[我要挑战/diy3][离开/离开]");
  test_support::unload_table("DIYboss");
}

// Levels 69 and 70 lie on either side of the step where suit and base appear: below it both fields
// are still present but hold 0.
TEST_F(Spawners, StarLordsLookLikePlayers) {
  struct Case {
    std::int32_t level;
    bool suit;
  };
  const Case cases[] = {{69, false}, {70, true}};
  // The two 水 weapons differ in level and the 火 one shares level 70, so a choice that ignored
  // either level or phase could pick a wrong icon. Level 69 rounds down to 60 and gives 1302;
  // level 70 gives 1370.
  ASSERT_TRUE(test_support::set_table("装备配置", R"({"沧澜剑":{"index":"武器","level":60,"phase":"水","icon":1302},)"
                                                R"("追魂剑":{"index":"武器","level":70,"phase":"水","icon":1370},)"
                                                R"("流云扇":{"index":"武器","level":70,"phase":"火","icon":1470}})"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    test_support::lay_monsters(std::nullopt);
    core::random::script({2, 1, 3});  // the second point line, gender 1, school 3
    logic([&] { EXPECT_TRUE(registry().增加天星地星("天枢星官", c.level, "揽仙镇", "天星")); });
    const std::optional<怪物记录> m = monster(100000);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->member_names(), (std::vector<std::string>{"名字", "x", "y", "z", "ID", "头像", "套装", "底座", "等级",
                                                          "天书", "武器", "对话", "地图", "消失", "状态"}));
    EXPECT_EQ(m->integer("x"), 47);
    EXPECT_EQ(m->integer("y"), 58);
    EXPECT_EQ(m->integer("地图"), kTown);
    EXPECT_EQ(m->integer("天书"), 7041);
    EXPECT_EQ(m->integer("头像"), 取头像(3, 1));
    EXPECT_EQ(m->integer("套装"), c.suit ? 取套装外观(外部_取绝对整(c.level), 1, 3) : 0);
    EXPECT_EQ(m->integer("底座"), c.suit ? 取套装底座(3) : 0);
    // The weapon of the school at the level rounded down to ten.
    EXPECT_EQ(m->integer("武器"), c.suit ? 1370 : 1302);
    EXPECT_EQ(m->text("对话"), "我乃天界星官天枢星官（" + std::to_string(c.level) +
                                   "级），巡游至此，你一介凡人，怎可挡我去路？#R高于星官29级以上将无法获得奖励。#n#R战斗结束时"
                                   "死亡的角色会受到惩罚。#n[我是来向你挑战的/【天地】天枢星官][我是来观战的/look_on][我是路过的/"
                                   "离开]");
  }
  test_support::unload_table("装备配置");
  EXPECT_TRUE(shouts().empty()) << "the callers announce star lords";

  // A map without walkable points takes no star: the id goes back.
  test_support::lay_monsters(std::nullopt);
  // 九层妖塔 has no points to stand on, so the spawn fails after the table was freshly laid. The full
  // 10000 free ids afterwards prove that none was lost to the failed attempt.
  logic([] { EXPECT_FALSE(registry().增加天星地星("天枢星官", 80, "九层妖塔", "天星")); });
  EXPECT_EQ(free_ids(), 10000);
}

// A quiz star clears the mark of everyone in the game, in the cache alone.
TEST_F(Spawners, QuizStarClearsTheMarkOfThoseInTheGame) {
  // Three characters cover the cases: the first is in the game with a mark, the second is in the
  // game without one, and the third exists only as a database row with a mark.
  player(0, {10, 10, 0, kTown}, R"("等级":30,"文曲星ID":100123)");
  player(1, {10, 10, 0, kTown}, R"("等级":30)");
  // The upsert makes the row hold this mark even if one with the same id was already there.
  ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(id(2)) + ", 'q" +
                         std::to_string(id(2)) + "', '1', '{\"ID\":" + std::to_string(id(2)) +
                         ",\"名字\":\"离线\",\"文曲星ID\":100123}') ON DUPLICATE KEY UPDATE `角色` = VALUES(`角色`)"));
  const 坐标记录 at = point("");
  core::random::script({100, 2, 4});  // the level, gender 2, school 4
  logic([] { EXPECT_TRUE(registry().增加文曲星()); });

  const std::optional<怪物记录> m = monster(100000);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->integer("等级"), 100);
  EXPECT_EQ(m->integer("套装"), 取套装外观(100, 2, 4));
  EXPECT_EQ(m->integer("底座"), 取套装底座(4));
  EXPECT_EQ(m->integer("头像"), 取头像(4, 2));
  EXPECT_EQ(m->integer("天书"), 7041);
  EXPECT_EQ(m->text("对话"), "我乃天界星官文曲星（100级），巡游至此，你可愿意与我探讨文学世界。#n[我要答题/文曲星答题][我是路过的/离开]");
  std::string place;
  logic([&] { place = 坐标到文本(at); });
  EXPECT_EQ(shouts(), (std::vector<Shout>{{6, "听闻在#R墨川#n，#Y" + place + "#B文曲星#R（100）级#n将在#R30秒后#n下凡云游到#Z" +
                                                  place + "|1线#Z，各位道友快去该地图等候答题吧，奖励很丰富哦！"}}));
  // The mark is set to 0 rather than removed, and the level beside it stays 30, so the rest of the
  // cached character survives the change.
  EXPECT_EQ(cached(id(0), "角色").integer("文曲星ID"), 0);
  EXPECT_EQ(cached(id(0), "角色").integer("等级"), 30);
  EXPECT_FALSE(cached(id(1), "角色").has("文曲星ID")) << "nothing to clear, nothing written";
  // Reads the row of the character who is not in the game: its mark must still be 100123 after the
  // spawn.
  const auto row = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(2)));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(配置表::from_text(row[0][0]).integer("文曲星ID"), 100123) << "a row is never written";
  sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(id(2)));

  // Unscripted, the level stays within 80 to 129.
  for (int i = 0; i < 40; ++i) {
    // Laid anew each time so that the star is always 100000, the id read below.
    test_support::lay_monsters(std::nullopt);
    logic([] { EXPECT_TRUE(registry().增加文曲星()); });
    const std::int32_t level = monster(100000)->integer("等级");
    EXPECT_GE(level, 80);
    EXPECT_LE(level, 129);
  }
}

}  // namespace
