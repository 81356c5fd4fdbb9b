// The monsters that come back on their own: the seven spawn threads on a clock the test
// moves, their intervals and log lines, the star-lord refresh and the 3-second job, and
// the sample's refresh file seen by a player flying to a spawned monster's map.
#include "battle/monsters/spawn_timers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/console_model.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "core/timer_clock.h"
#include "monster_world.h"
#include "server/scheduled_jobs.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/system_log.h"
#include "support/wait_limits.h"

namespace {

using namespace battle_test;
using test_support::ProtocolClient;
using test_support::system_log_count;
using Shout = std::pair<std::int32_t, std::string>;

constexpr const char* kPiratesEvery30 = R"({"海盗刷新设置":{"刷新间隔":30,"等级":60,"刷新数量":2}})";

class SpawnTimers : public MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    server::set_shout_observer([this](std::int32_t channel, std::string_view text) {
      std::lock_guard lock(mutex_);
      shouts_.emplace_back(channel, std::string(text));
    });
  }
  void TearDown() override {
    group_.停止();
    server::set_shout_observer({});
    test_support::unload_table("怪物自动刷新时间");
    MonsterWorld::TearDown();
  }

  void advance(std::chrono::milliseconds d) {
    clock_.advance(d);
    logic([] {});
  }
  std::vector<Shout> shouts() {
    std::lock_guard lock(mutex_);
    return std::exchange(shouts_, {});
  }
  // Starts a job of many logic steps and waits for its last.
  static void finish(void (*job)(std::function<void()>)) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    logic([&] { job([done] { done->set_value(); }); });
    ASSERT_EQ(ended.wait_for(test_support::kWaitLimit), std::future_status::ready);
  }
  static std::vector<怪物记录> all() {
    std::vector<怪物记录> found;
    logic([&] { registry().遍历([&](const 怪物记录& m) { found.push_back(m); }); });
    return found;
  }

  core::ManualTimerClock clock_;
  刷怪计时类 group_{clock_};
  std::mutex mutex_;
  std::vector<Shout> shouts_;
};

TEST_F(SpawnTimers, FirstRunTenSecondsAfterTheStartThenTheIntervalAfterEachRun) {
  ASSERT_TRUE(test_support::set_table("怪物自动刷新时间", kPiratesEvery30));
  const std::size_t runs = system_log_count("刷新60级海盗：");
  刷怪_启动计时(group_);
  EXPECT_TRUE(group_.是否运行(0));
  for (std::size_t i = 1; i < 刷怪计时类::k线程数; ++i) EXPECT_FALSE(group_.是否运行(i)) << "no interval: " << i;

  advance(9999ms);
  EXPECT_EQ(system_log_count("刷新60级海盗："), runs);
  advance(1ms);
  EXPECT_EQ(system_log_count("刷新60级海盗：2只"), runs + 1);
  EXPECT_EQ(shouts().size(), 2u);
  advance(1799999ms);
  EXPECT_EQ(system_log_count("刷新60级海盗："), runs + 1);
  advance(1ms);
  EXPECT_EQ(system_log_count("刷新60级海盗："), runs + 2);
  logic([] { EXPECT_EQ(registry().取海盗数量(), 4); });
}

TEST_F(SpawnTimers, IntervalsBelowAMinuteOrPastATimerAreRefused) {
  struct Case {
    const char* interval;
    bool runs;
  };
  const Case cases[] = {
      {"0", false}, {"-3", false}, {"0.5", false}, {"35792", false}, {"\"\"", false},
      {"1", true},  {"35791", true}, {"\"45\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    ASSERT_TRUE(test_support::set_table("怪物自动刷新时间",
                                        std::string(R"({"海盗刷新设置":{"刷新间隔":)") + c.interval + "}}"));
    const std::size_t refused = system_log_count("怪物刷新间隔无效:海盗刷新设置");
    刷怪_启动计时(group_);
    EXPECT_EQ(group_.是否运行(0), c.runs);
    EXPECT_EQ(system_log_count("怪物刷新间隔无效:海盗刷新设置"), refused + (c.runs ? 0 : 1));
    group_.停止();
  }
}

// A restart stops, waits for and starts every spawn thread with the interval the file
// gives now; the service-status thread beside them keeps its rhythm.
TEST_F(SpawnTimers, RestartTakesTheNewIntervalsAndLeavesTheStatusThreadAlone) {
  core::线程池类 pool{clock_};
  core::周期线程类 status{clock_};
  ASSERT_TRUE(test_support::set_table("怪物自动刷新时间", kPiratesEvery30));
  server::初始化计时(pool, status, group_);
  auto& model = core::ConsoleModel::instance();
  advance(10s);  // 10 s: the first status refresh and the first pirates
  const std::size_t runs = system_log_count("刷新60级海盗：");

  ASSERT_TRUE(test_support::set_table("怪物自动刷新时间", R"({"海盗刷新设置":{"刷新间隔":5,"等级":60,"刷新数量":1}})"));
  advance(5s);
  logic([&] { 刷怪_重启计时(group_); });  // 15 s
  EXPECT_TRUE(status.是否运行());
  advance(10s);
  EXPECT_EQ(system_log_count("刷新60级海盗："), runs + 1) << "10 s after the restart";
  advance(5min);
  EXPECT_EQ(system_log_count("刷新60级海盗："), runs + 2) << "then every 5 minutes";
  // 325 s: the status refresh still keeps the rhythm of its own start (10 s, 40 s, …,
  // 310 s, 340 s), not one of the restart.
  model.set_edit("json配置窗口.编辑框8", "");
  advance(14s);
  EXPECT_EQ(model.edit("json配置窗口.编辑框8"), "");
  advance(1s);
  EXPECT_EQ(model.edit("json配置窗口.编辑框8"), "4");
  server::停止计时(pool, status, group_);
  EXPECT_FALSE(status.是否运行());
  for (std::size_t i = 0; i < 刷怪计时类::k线程数; ++i) EXPECT_FALSE(group_.是否运行(i));
}

TEST_F(SpawnTimers, JobLogLinesCountWhatWasStored) {
  ASSERT_TRUE(test_support::set_table("怪物自动刷新时间", R"({"百年9种boss设置":{"每种boss刷新数量":1},)"
                                                          R"("战神刷新设置":{"等级":100,"刷新数量":2}})"));
  logic([] {
    std::int32_t id = 0;
    while (registry().取队列数() > 5) registry().索引是否已调用(id);
  });
  const std::vector<std::string> lines = {"刷新百年羊头怪:1只", "刷新百年牛头怪:1只", "刷新百年狂狮怪:1只",
                                          "刷新百年刺猬精:1只", "刷新百年猪妖:1只",   "刷新百年象精:0只",
                                          "刷新百年百花羞:0只", "刷新百年罗刹王:0只", "刷新百年白骨精:0只"};
  std::vector<std::size_t> before;
  for (const std::string& line : lines) before.push_back(system_log_count(line));
  const std::size_t demon_kings = system_log_count("牛魔王");
  finish(刷怪_百年BOSS);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(system_log_count(lines[i]), before[i] + 1) << lines[i];
  EXPECT_EQ(system_log_count("牛魔王"), demon_kings) << "no line for 牛魔王";

  const std::size_t war = system_log_count("刷新100级战神：0只");
  logic([] { 刷怪_战神(); });
  EXPECT_EQ(system_log_count("刷新100级战神：0只"), war + 1) << "no id left: none stored";
}

// A wave of spawns is a logic task a monster (each one a map broadcast and a shout to
// everyone): what a player sends meanwhile is answered between them, not behind all.
TEST_F(SpawnTimers, AWaveLetsOtherTasksRunBetweenItsSpawns) {
  ASSERT_TRUE(test_support::set_table("怪物自动刷新时间", R"({"百年9种boss设置":{"每种boss刷新数量":1}})"));
  struct Case {
    const char* job;
    void (*start)(std::function<void()>);
    std::size_t wave;
  };
  const Case cases[] = {{"hundred-year bosses", 刷怪_百年BOSS, 10}, {"star lords", 开始刷星, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    test_support::lay_monsters(std::nullopt);
    std::size_t seen_between = 0;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    logic([&] {
      c.start([done] { done->set_value(); });
      // Posted after the wave began, as a packet arriving then.
      core::post_logic([&] { registry().遍历([&](const 怪物记录&) { ++seen_between; }); });
    });
    ASSERT_EQ(ended.wait_for(test_support::kWaitLimit), std::future_status::ready);
    EXPECT_LT(seen_between, 2u) << "the request waited for the wave";
    EXPECT_EQ(all().size(), c.wave);
    shouts();
  }
}

TEST_F(SpawnTimers, StarRefreshDrawsFromItsFiles) {
  test_support::TempDir run;
  std::filesystem::create_directories(run.path() + "/data");
  std::filesystem::copy(test_support::source_dir() + "/sample/data/地图", run.path() + "/data/地图",
                        std::filesystem::copy_options::recursive);
  run.write("/data/地图/天星.json", R"({"独行星官":{"等级":75,"地图":"揽仙镇,天墉城"}})");
  run.write("/data/地图/地星.json", "{}");
  const std::string sample = core::run_directory();
  core::set_run_directory(run.path());
  const std::size_t empty_file = system_log_count("星官文件无效:/data/地图/地星.json");
  finish(开始刷星);

  const std::vector<怪物记录> lords = all();
  EXPECT_EQ(lords.size(), 12u);
  for (const 怪物记录& m : lords) {
    EXPECT_EQ(m.text("名字"), "独行星官");
    EXPECT_EQ(m.integer("等级"), 75);
    EXPECT_TRUE(m.integer("地图") == kTown || m.integer("地图") == kCity) << m.integer("地图");
  }
  const std::vector<Shout> got = shouts();
  ASSERT_EQ(got.size(), 12u);
  for (const Shout& s : got) {
    EXPECT_EQ(s.first, 6);
    EXPECT_TRUE(s.second.starts_with("听闻在#R#n，#Y独行星官#R（75级）#n将在#R30秒后#n下凡云游到#Z")) << s.second;
  }
  EXPECT_EQ(system_log_count("星官文件无效:/data/地图/地星.json"), empty_file + 1);

  // A lord without maps, and a map without points: nothing spawned, nothing announced.
  run.write("/data/地图/天星.json", R"({"无图星官":{"等级":75,"地图":""},"塔中星官":{"等级":75,"地图":"九层妖塔"}})");
  const std::size_t no_map = system_log_count("星官无地图:无图星官");
  std::int32_t stored = -1;
  // The first of the six draws is the lord without maps; the others fall either way.
  core::random::script({1});
  logic([&] { stored = 开始刷星1(6); });
  EXPECT_EQ(stored, 0);
  EXPECT_TRUE(shouts().empty());
  EXPECT_GT(system_log_count("星官无地图:无图星官"), no_map);
  core::set_run_directory(sample);
}

TEST_F(SpawnTimers, HalfPastNoticeOncePerHour) {
  struct Case {
    std::vector<std::array<int, 3>> checks;
    std::size_t notices;
  };
  const Case cases[] = {
      {{{12, 29, 59}, {12, 30, 0}, {12, 30, 2}, {12, 30, 4}}, 1},
      {{{13, 30, 5}}, 0},
      {{{14, 30, 4}}, 1},
  };
  const Shout notice{7,
                     "本#Y仙界神捕#n奉命追拿仙界逃亡人间的#Y仙界叛逆#n，有识之士均可到#R#Z无名小镇|1线#Z#n找#Y仙界神捕#n报"
                     "名，为追拿#Y仙界叛逆#n出一份力，凡有功之人定会获得#R丰厚奖赏#n！"};
  for (const Case& c : cases) {
    for (const auto& [h, m, s] : c.checks) {
      set_now(h, m, s);
      logic([] { _刷新BOSS_周期事件(); });
    }
    EXPECT_EQ(shouts(), std::vector<Shout>(c.notices, notice)) << c.checks.front()[0];
  }
}

TEST_F(SpawnTimers, TournamentOpensOnSundayEvening) {
  using namespace std::chrono;
  const auto sunday = local_days{2024y / May / 12};
  struct Case {
    core::local_datetime at;
    bool opens;
  };
  const Case cases[] = {
      {sunday + 20h + 49min + 59s, false},
      {sunday + 20h + 50min, true},
      {sunday + 20h + 59min + 59s, true},
      {sunday + 21h, false},
      {sunday - days{1} + 20h + 50min, false},
  };
  auto& model = core::ConsoleModel::instance();
  for (const Case& c : cases) EXPECT_EQ(该开启试道(c.at), c.opens);
  model.set_enabled("按钮2", false);
  EXPECT_FALSE(该开启试道(sunday + 20h + 50min)) << "already started";
  model.set_enabled("按钮2", true);
}

// The sample's refresh file: 10 s after the start every kind stands on the maps, and a
// player flying to a pirate's map is shown the pirates.
TEST_F(SpawnTimers, SampleRefreshFileFillsTheWorld) {
  ASSERT_TRUE(test_support::load_sample_table("怪物自动刷新时间"));
  ProtocolClient& flyer = player(0, {10, 10, 0, kTown});
  刷怪_启动计时(group_);
  advance(10s);
  // The hundred-year bosses and the stars come a logic task each.
  ASSERT_TRUE(test_support::eventually([] { return all().size() == 20u; })) << all().size();

  const 配置表 stored = 配置表::from_text(cached_registry());
  std::map<std::string, int> kinds;
  std::set<std::int64_t> pirates;
  for (const std::string& key : stored.member_names()) {
    const 配置表 m = stored.object(key);
    EXPECT_EQ(m.integer("ID"), std::stoi(key));
    EXPECT_EQ(m.integer("z"), 6);
    EXPECT_EQ(m.integer("状态"), 0);
    EXPECT_EQ(m.integer("消失"), 取时间戳());
    EXPECT_FALSE(m.text("对话").empty());
    ++kinds[m.text("名字")];
    if (m.text("是否海盗") == "真") {
      EXPECT_EQ(m.integer("地图"), kHamlet);
      pirates.insert(m.integer("ID"));
    }
  }
  const std::map<std::string, int> expected = {
      {"海盗", 3},    {"羊头怪", 1}, {"牛头怪", 1}, {"狂狮怪", 1}, {"刺猬精", 1},  {"猪妖", 1},
      {"象精", 1},    {"百花羞", 1}, {"牛魔王", 1}, {"罗刹王", 1}, {"白骨精", 1}, {"战神", 1},
      {"上古妖王", 1}, {"万年老妖", 1}};
  for (const auto& [name, count] : expected) EXPECT_EQ(kinds[name], count) << name;
  int lords = 0;
  for (const char* lord : {"天枢星官", "天璇星官", "地阔星官", "地劫星官"}) lords += kinds[lord];
  EXPECT_EQ(lords, 4) << "2 天星 and 2 地星";

  drain(flyer);
  ASSERT_TRUE(flyer.send_packet_hex("80 00 00 00 59 D8 00 00 00 1E 00 00 00 28 03"));  // to 无名小镇 (23000)
  std::set<std::int64_t> shown;
  for (std::int64_t id : objects(drain(flyer), 0xFFF9)) shown.insert(id);
  for (std::int64_t id : pirates) EXPECT_TRUE(shown.contains(id)) << id;
}

}  // namespace
