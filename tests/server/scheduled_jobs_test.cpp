// The scheduled jobs on a pool and a status thread that run on a test clock: the job
// table as registered, the notices every 180 s, the daily clock events and the status
// boxes of the console.
#include "server/scheduled_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "battle/monsters/registry.h"
#include "character/document.h"
#include "core/config.h"
#include "core/clock.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/timer_clock.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "server/startup.h"
#include "world/map_cache.h"
#include "support/client_table_reset.h"
#include "support/local_time.h"
#include "support/monster_registry.h"
#include "support/paths.h"
#include "support/services.h"

namespace {

using namespace std::chrono_literals;
using Shout = std::pair<std::int32_t, std::string>;

// ---- a time of day walked over by successive checks

core::local_datetime at(int hour, int minute, int second, int day = 10) {
  using namespace std::chrono;
  // A calendar time without a time zone. The day defaults to the 10th of May 2024, so cases that
  // differ only in the time of day leave it out, and those that cross midnight or move on a day
  // pass it.
  return local_days{year{2024} / month{5} / day} + hours{hour} + minutes{minute} + seconds{second};
}

// Two successive checks of the clock, and whether the second must report the time as reached.
struct CrossingCase {
  const char* name;
  core::local_datetime last;
  core::local_datetime now;
  bool fires;
};

// The time counts as reached when last < 18:30:00 <= now. A check that reads exactly 18:30:00
// fires, and the next one, which has that second as its last, does not. The length of the gap
// makes no difference: 18:29:59 to 18:45:00 still fires.
const CrossingCase kCrossings18_30[] = {
    {"a check lands on the second", at(18, 29, 59), at(18, 30, 0), true},
    {"the checks skip the second", at(18, 29, 59), at(18, 30, 1), true},
    {"a check is late by minutes", at(18, 29, 59), at(18, 45, 0), true},
    {"still before", at(18, 29, 58), at(18, 29, 59), false},
    {"already past at the previous check", at(18, 30, 0), at(18, 30, 1), false},
    {"two checks in the same second", at(18, 30, 0), at(18, 30, 0), false},
};

TEST(DailyTime, FiresWhenTheCheckWalksOverItsTime) {
  for (const CrossingCase& c : kCrossings18_30) {
    SCOPED_TRACE(c.name);
    // A new object for each case, because it remembers having fired on a day: shared, the first
    // case would silence the two after it, which fall on the same date.
    server::每日时刻类 time(18, 30, 0);
    EXPECT_EQ(time.到达(c.last, c.now), c.fires);
  }
}

TEST(DailyTime, MidnightIsReachedFromTheDayBefore) {
  server::每日时刻类 midnight(0, 0, 0);
  EXPECT_FALSE(midnight.到达(at(23, 59, 58, 9), at(23, 59, 59, 9)));
  // By time of day alone 00:00:01 lies before 23:59:59; the dates have to take part in the
  // comparison for this to fire.
  EXPECT_TRUE(midnight.到达(at(23, 59, 59, 9), at(0, 0, 1, 10)));
}

TEST(DailyTime, NeverTwiceInOneDayButAgainTheNextDay) {
  server::每日时刻类 time(12, 0, 0);
  EXPECT_TRUE(time.到达(at(11, 59, 59), at(12, 0, 0)));
  // The wall clock is set back over noon and walks over it again.
  EXPECT_FALSE(time.到达(at(11, 0, 0), at(12, 0, 5)));
  // The same object as above, so this also shows that the mark left by the 10th does not block the
  // 11th.
  EXPECT_TRUE(time.到达(at(11, 59, 59, 11), at(12, 0, 0, 11)));
}

// ---- the jobs on a test clock

class ScheduledJobs : public testing::Test {
 protected:
  void SetUp() override {
    core::ConsoleModel::instance().reset();
    test_support::fresh_client_table();
    ASSERT_TRUE(core::start_executor(2));
    // The observer holds a pointer to this fixture and may be called from another thread than the
    // test's, hence the lock here and in shouts(), and its removal in TearDown.
    server::set_shout_observer([this](std::int32_t channel, std::string_view text) {
      std::lock_guard lock(mutex_);
      shouts_.emplace_back(channel, std::string(text));
    });
  }
  // The timers stop before the executor, so that no job fires into an executor that is gone. Some
  // tests have already stopped the timers or never started them, so 停止计时 has to bear being called
  // in those states too.
  void TearDown() override {
    server::停止计时(pool_, status_);
    core::stop_executor();
    server::set_shout_observer({});
    core::clock::release();
    core::ConsoleModel::instance().reset();
  }

  void start() { server::初始化计时(pool_, status_); }

  // Returns a copy, so a test can compare it without holding the lock while jobs still shout.
  std::vector<Shout> shouts() {
    std::lock_guard lock(mutex_);
    return shouts_;
  }
  // The shouts but the 神捕 notice, which the 3-second job sends at half past the hour.
  std::vector<Shout> shouts_but_the_notice() {
    std::vector<Shout> kept = shouts();
    std::erase_if(kept, [](const Shout& s) { return s.second.starts_with("本#Y仙界神捕"); });
    return kept;
  }

  // Declared before the pool and the status thread, which are built on it: members are destroyed
  // in reverse order, so the clock outlives both.
  core::ManualTimerClock clock_;
  core::线程池类 pool_{clock_};
  core::周期线程类 status_{clock_};
  std::mutex mutex_;
  std::vector<Shout> shouts_;
};

TEST_F(ScheduledJobs, RegistersTheTenJobsInOrderAndListsThem) {
  start();
  // Id, interval in milliseconds and name. The comparison covers the order as well, so a job that
  // is added, moved or given another interval must be changed here too.
  const std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> expected = {
      {20001, 180000, "系统公告"},
      {20002, 960000, "开始刷星"},
      {20055, 1200000, "刷新文曲星"},
      {10000000, 3000, "_刷新BOSS_周期事件"},
      {10000001, 5000, "_自动组队_周期事件"},
      {10000002, 1000, "_时钟3_周期事件"},
      {10000003, 60000, "_定时存档_周期事件"},
      {10000005, 4000, "_系统状态_周期事件"},
      {10000006, 3600000, "刷新排行榜"},
      {10000007, 6000, "_在线检查_周期事件"},
  };
  std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> listed;
  for (const core::JobRow& row : core::ConsoleModel::instance().jobs()) {
    listed.emplace_back(row.id, row.interval_ms, row.name);
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(pool_.取状态(), core::线程池类::运行中);
  EXPECT_EQ(pool_.取最大线程数(), 500);
  EXPECT_EQ(pool_.取空闲超时(), 3700000);
  EXPECT_EQ(core::ConsoleModel::instance().edit("json配置窗口.编辑框10"), "未开启");

  server::停止计时(pool_, status_);
  EXPECT_TRUE(core::ConsoleModel::instance().jobs().empty());
  EXPECT_EQ(pool_.取状态(), core::线程池类::已停止);
  EXPECT_FALSE(status_.是否运行());
}

struct NoticeCase {
  const char* name;
  const char* line2;  // 编辑框2
  const char* line1;  // 编辑框1
  bool carousel;      // 选择框1
  // The shouts of a single run in their order, 编辑框2 before 编辑框1.
  std::vector<Shout> each_run;
};

const NoticeCase kNotices[] = {
    {"both lines", "第二行", "第一行", false, {{19, "第二行"}, {19, "第一行"}}},
    {"both empty, carousel off", "", "", false, {}},
    {"one line and the carousel while its text is empty", "", "第一行", true, {{19, "第一行"}, {19, ""}}},
};

TEST_F(ScheduledJobs, NoticesGoOutEvery180Seconds) {
  for (const NoticeCase& c : kNotices) {
    SCOPED_TRACE(c.name);
    auto& model = core::ConsoleModel::instance();
    model.set_edit("编辑框2", c.line2);
    model.set_edit("编辑框1", c.line1);
    model.set_check("选择框1", c.carousel);
    {
      std::lock_guard lock(mutex_);
      // The cases share one fixture, and the shouts of the previous one would otherwise be counted
      // again.
      shouts_.clear();
    }
    // Each round starts the same pool again after the stop at the end of the round before, so a
    // restart has to work and has to count its 180 s afresh.
    start();
    // Nothing is sent at the start itself: the first run comes at 180 s exactly and the second at
    // 360 s.
    clock_.advance(179s);
    EXPECT_TRUE(shouts().empty());
    clock_.advance(1s);
    EXPECT_EQ(shouts(), c.each_run);
    clock_.advance(180s);
    std::vector<Shout> twice = c.each_run;
    twice.insert(twice.end(), c.each_run.begin(), c.each_run.end());
    EXPECT_EQ(shouts(), twice);
    server::停止计时(pool_, status_);
  }
}

// The game clock jumps 2 s at every 1 s tick of the timer, so no tick reads 18:30:00.
TEST_F(ScheduledJobs, The1830EventShoutsThreeTimesOnceADay) {
  const std::vector<Shout> event = {
      {7, "全局双倍活动已经开启，活动时间内刷道，道行奖励加成#R百分之30#n,支持#R超级仙风散#n双倍叠加"},
      {19, "全局双倍活动已经开启，活动时间内刷道，道行奖励加成#R百分之30#n,支持#R超级仙风散#n双倍叠加"},
      {30, "全局双倍活动已经开启，活动时间内刷道，道行奖励加成#R百分之30#n,支持#R超级仙风散#n双倍叠加"},
  };
  // The first tick reads 18:29:59 and the second 18:30:01; after twenty ticks the clock stands at
  // 18:30:37, with the event still sent only once.
  core::clock::fix(test_support::local_time(2024, 5, 10, 18, 29, 57));
  start();
  for (int tick = 0; tick < 20; ++tick) {
    // The game clock moves before the timer, because the jobs run by the timer's step read the
    // game clock.
    core::clock::advance(2s);
    clock_.advance(1s);
    if (tick == 0) {
      EXPECT_TRUE(shouts_but_the_notice().empty()) << "18:29:59";
    }
  }
  EXPECT_EQ(shouts_but_the_notice(), event);

  // The next day at the same hour it comes again, once.
  core::clock::fix(test_support::local_time(2024, 5, 11, 18, 29, 59));
  for (int tick = 0; tick < 5; ++tick) {
    core::clock::advance(2s);
    clock_.advance(1s);
  }
  std::vector<Shout> twice = event;
  twice.insert(twice.end(), event.begin(), event.end());
  EXPECT_EQ(shouts_but_the_notice(), twice);
}

TEST_F(ScheduledJobs, AServerStartedAfter1830DoesNotCatchUp) {
  // The server starts on the very second of the event. That second counts as already past, as in
  // the crossing table, and the ticks up to 18:30:05 stay silent.
  core::clock::fix(test_support::local_time(2024, 5, 10, 18, 30, 0));
  start();
  for (int tick = 0; tick < 5; ++tick) {
    core::clock::advance(1s);
    clock_.advance(1s);
  }
  EXPECT_TRUE(shouts_but_the_notice().empty());
}

// At noon fifty chests fall on 天墉城's chest points, announced on three channels.
TEST_F(ScheduledJobs, ChestsFallAtNoon) {
  SKIP_WITHOUT_SERVICES(s);
  ASSERT_TRUE(怪物缓存().open("127.0.0.1", s.monster_cache_port));
  test_support::MonsterRegistryScope scope;
  // The run directory is a setting of the whole process, so it is put back at the end for the
  // tests that follow.
  const std::string old_dir = core::run_directory();
  core::set_run_directory(test_support::source_dir() + "/sample");
  // Comes after the run directory is set, since the maps are to be those of sample/.
  地图缓存().创建();
  test_support::lay_monsters(std::nullopt);
  core::clock::fix(test_support::local_time(2024, 5, 10, 11, 59, 58));
  start();
  // Only the timer moves, so this check still reads 11:59:58. The next one reads 12:00:00 and is
  // the one that drops the chests.
  clock_.advance(1s);
  EXPECT_TRUE(shouts().empty());
  core::clock::advance(2s);
  clock_.advance(1s);
  const std::string news = "普天同庆，宝箱贺福，听闻财神巡游#R天墉城#n之际,财神的宝箱不小心洒落人间，大家快来抢宝箱啊！";
  EXPECT_EQ(shouts(), (std::vector<Shout>{{6, news}, {19, news}, {30, news}}));
  std::size_t chests = 0;
  // The registry is walked on the logic executor, and the call returns after the walk, so the
  // count can be read right below. Each matching monster adds 1, any other 0.
  ASSERT_TRUE(core::run_on_logic([&] {
    怪物注册表().遍历([&](const 配置表& m) { chests += m.integer("地图") == 5000 && m.text("怪物类型") == "宝箱"; });
  }));
  EXPECT_EQ(chests, 50u);
  core::set_run_directory(old_dir);
}

TEST_F(ScheduledJobs, StatusJobsFillTheConsole) {
  // Three logged in, two of them in the game.
  ASSERT_TRUE(core::run_on_logic([] {
    for (net::ConnectionId c : {11u, 12u, 13u}) {
      账号记录 account{.sid = "s", .账号 = "a" + std::to_string(c), .权限 = 0, .代理 = ""};
      客户表().客户上线(c, account);
    }
    // Connection 13 gets no character id: it counts as a client but not as a player in the game.
    客户表().置ID(11, 5001);
    客户表().置ID(12, 5002);
  }));
  auto& model = core::ConsoleModel::instance();
  start();

  // The system status job runs every 4 s, so this is its first run; the service status has not run
  // yet and its boxes are still empty.
  clock_.advance(4s);
  EXPECT_EQ(model.status("状态条1", 0), "握手连接数：0");
  EXPECT_EQ(model.status("状态条1", 1), "客户连接数：3");
  EXPECT_EQ(model.status("状态条2", 4), "效验通讯组件：假/状态:3");

  // The service status comes first 10 s after the start, then every 30 s.
  EXPECT_EQ(model.edit("json配置窗口.编辑框11"), "");
  clock_.advance(6s);
  EXPECT_EQ(model.edit("json配置窗口.编辑框8"), "0");
  EXPECT_EQ(model.edit("json配置窗口.编辑框11"), "2");
  // Free slots of the client table: 2000 less the three connections. Box 11 above counts only the
  // two with a character.
  EXPECT_EQ(model.edit("json配置窗口.编辑框12"), "1997");

  ASSERT_TRUE(core::run_on_logic([] { 客户表().掉线下线(13); }));
  // 39 s after the start the box still shows the old count, though connection 13 has gone. The run
  // at 40 s, 30 s after the first, brings it to 1998.
  clock_.advance(29s);
  EXPECT_EQ(model.edit("json配置窗口.编辑框12"), "1997");
  clock_.advance(1s);
  EXPECT_EQ(model.edit("json配置窗口.编辑框12"), "1998");
}

TEST_F(ScheduledJobs, ServiceStatusCountsTheMonsterRegistry) {
  SKIP_WITHOUT_SERVICES(s);
  ASSERT_TRUE(怪物缓存().open("127.0.0.1", s.monster_cache_port));
  test_support::MonsterRegistryScope scope;
  // The ids leave a gap on purpose: the status must count the three records, not the span from
  // 100000 to 100005. Box 9 shows what remains of 10000, here 9997.
  test_support::lay_monsters(R"({"100000":{"ID":100000},"100001":{"ID":100001},"100005":{"ID":100005}})");
  // Called directly on the logic executor, without starting the timers, so the result does not
  // depend on the clock.
  ASSERT_TRUE(core::run_on_logic([] { 刷新服务状态(); }));
  EXPECT_EQ(core::ConsoleModel::instance().edit("json配置窗口.编辑框8"), "3");
  EXPECT_EQ(core::ConsoleModel::instance().edit("json配置窗口.编辑框9"), "9997");
}

}  // namespace
