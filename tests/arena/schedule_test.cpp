// The tournament's schedule driven through the console's events, on a clock the test
// moves: the start, the stage timers and their notices, the tournament clock to the end,
// the field refresh, the GM's test packet, and the title purge of registration.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "arena/schedule.h"
#include "arena/stage_packet.h"
#include "arena/tournament.h"
#include "character/document.h"
#include "console/config_editor.h"
#include "console/config_window.h"
#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/time_helpers.h"
#include "server/scheduled_jobs.h"
#include "character/save_cycle.h"
#include "support/concurrency.h"
#include "support/sample_data.h"
#include "support/monster_registry.h"
#include "battle/monsters/registry.h"
#include "schedule_fixture.h"

namespace arena_test {

using namespace std::chrono_literals;

constexpr const char* kAnnounce =
    "#Y试道大会#n即将开始#R报名#n,请各位道友做好准备,报名时间#R10分钟#n,报名结束后队伍#R禁止调整#n,队伍不足#R3人#n的"
    "队伍将被清出试道场!";
constexpr const char* kRegistration =
    "#Y试道大会#n已进入报名阶段,报名时间#R10分钟#n,报名结束后队伍#R禁止调整#n,队伍不足#R3人#n的队伍将被清出试道场!"
    "今晚的#Y试道大会#R谁会夺魁！";
constexpr const char* kInvasion = "#Y试道大会#n已进入#R元魔入侵#n阶段!各位道友请大显神通驱逐元魔！";
constexpr const char* kPreparation = "#Y试道大会#n已进入#R巅峰准备#n阶段，准备时间#R2分钟";
constexpr const char* kDuels = "#Y试道大会#n已进入#R巅峰对决#n阶段,今晚的试道大会谁会夺魁，请各位道友拭目以待!";

TEST_F(Schedule, TheStagesFollowTheBoxesToTheEnd) {
  fielded(0, 75);
  fielded(1, 75);
  boxes({"5", "5", "5"}, {"5", "5", "5", "10"});
  drain();
  click(std::string(console::k配置窗口), std::string(k开启试道按钮));
  EXPECT_FALSE(enabled(console::配置窗口控件(k开启试道按钮)));
  EXPECT_EQ(flag(), 0);

  seconds(29);
  EXPECT_TRUE(shouts_.empty());
  seconds(1);
  EXPECT_EQ(shouts_, std::vector<std::string>{kAnnounce});

  seconds(30);
  EXPECT_FALSE(armed(20003));
  EXPECT_FALSE(armed(20004));
  EXPECT_NE(std::find(shouts_.begin(), shouts_.end(), kRegistration), shouts_.end());
  EXPECT_EQ(stage(), 0);
  EXPECT_EQ(flag(), 1);
  std::int32_t begins = 0;
  logic([&] { begins = 试道阶段().阶段开始时间; });
  EXPECT_EQ(begins, 取时间戳() + 600);
  // Two teams sign up on the field.
  team({0});
  team({1});

  seconds(5);
  EXPECT_EQ(stage(), 1);
  EXPECT_EQ(shouts_.back(), kInvasion);
  seconds(5);
  EXPECT_EQ(stage(), 2);
  EXPECT_EQ(shouts_.back(), kPreparation);
  seconds(5);
  EXPECT_EQ(stage(), 3);
  EXPECT_EQ(shouts_.back(), kDuels);
  EXPECT_NE(battle_of(0), 0);
  EXPECT_TRUE(armed(k试道统计计时ID));

  // The start window's boxes hold 25 seconds; the end comes at the tick after.
  seconds(10);
  EXPECT_EQ(stage(), 3);
  seconds(1);
  EXPECT_EQ(stage(), 0);
  EXPECT_EQ(flag(), 0);
  EXPECT_FALSE(armed(k试道统计计时ID));
  EXPECT_EQ(box(k报名框), "600");
  EXPECT_EQ(box(k元魔框), "1800");
  EXPECT_EQ(box(k准备框), "120");
  EXPECT_EQ(box(k对决框), "3600");
  EXPECT_TRUE(enabled(std::string(k试道按钮)));
  EXPECT_TRUE(enabled(console::配置窗口控件(k开启试道按钮)));

  // The field refresh goes on after the end: stage 0.
  auto& late = fielded(2, 75);
  drain();
  seconds(1);
  const Packets seen = received(late);
  发送缓冲 b;
  取试道阶段包(b, 0, 0, 0);
  EXPECT_NE(std::find(seen.begin(), seen.end(), battle_test::payloads(b).at(0)), seen.end());
}

// The default boxes: the notice at 30 s, registration at 60, the stages at 660, 2460 and
// 2580, the end at the first tick of the clock that finds all four boxes at 0, 6181 s
// after the start.
TEST_F(Schedule, TheDefaultBoxesTimeTheTournament) {
  click(std::string(core::kMainWindow), std::string(k试道按钮));
  struct Step {
    int at;            // seconds after the start
    int stage;         // the stage from then on
    int before_stage;  // the stage a second earlier
    int flag;          // 试道报名标志 from then on
  };
  const Step steps[] = {{60, 0, 0, 1}, {660, 1, 0, 1}, {2460, 2, 1, 1}, {2580, 3, 2, 1}, {6181, 0, 3, 0}};
  int now = 0;
  seconds(29);
  EXPECT_TRUE(shouts_.empty());
  seconds(1);
  now = 30;
  EXPECT_EQ(shouts_, std::vector<std::string>{kAnnounce});
  for (const Step& step : steps) {
    seconds(step.at - 1 - now);
    EXPECT_EQ(stage(), step.before_stage) << step.at - 1;
    if (step.at == 60) {
      EXPECT_EQ(flag(), 0);
    }
    seconds(1);
    now = step.at;
    EXPECT_EQ(stage(), step.stage) << step.at;
    EXPECT_EQ(flag(), step.flag) << step.at;
  }
  EXPECT_EQ(shouts_.back(), kDuels);
  EXPECT_EQ(box(k对决框), "3600");
  EXPECT_TRUE(enabled(std::string(k试道按钮)));
}

// Stage 1 sends four waves of 元魔 onto the field at once and one more every minute; the
// preparation takes them all away.
TEST_F(Schedule, TheInvasionSpawnsFourWavesThenOneAMinute) {
  ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_.monster_cache_port));
  test_support::MonsterRegistryScope kept;
  test_support::lay_monsters(std::nullopt);
  auto on_field = [&] {
    std::size_t n = 0;
    logic([&] { n = 怪物注册表().怪物数(); });
    return n;
  };
  boxes({"5", "130", "5"}, {});
  click(std::string(core::kMainWindow), std::string(k试道按钮));
  seconds(65);
  ASSERT_EQ(stage(), 1);
  // Each wave is ten tries on the field's points.
  EXPECT_EQ(on_field(), 40u);
  seconds(59);
  EXPECT_EQ(on_field(), 40u);
  seconds(1);
  EXPECT_EQ(on_field(), 50u);
  seconds(60);
  EXPECT_EQ(on_field(), 60u);
  seconds(10);
  ASSERT_EQ(stage(), 2);
  EXPECT_EQ(on_field(), 0u);
  seconds(60);
  EXPECT_EQ(on_field(), 0u) << "no wave after the invasion";
}

TEST_F(Schedule, ABoxThatIsNoNumberLetsItsStageFollowAtOnce) {
  boxes({"abc", "5", "5"}, {});
  click(std::string(core::kMainWindow), std::string(k试道按钮));
  EXPECT_FALSE(enabled(std::string(k试道按钮)));
  seconds(60);
  EXPECT_EQ(flag(), 1);
  // The timer's shortest interval, not the box's 600 seconds.
  seconds(1);
  EXPECT_EQ(stage(), 1);
}

TEST_F(Schedule, ASecondStartWhileOneRunsChangesNothing) {
  boxes({"5", "5", "5"}, {});
  click(std::string(core::kMainWindow), std::string(k试道按钮));
  seconds(60);
  ASSERT_EQ(flag(), 1);
  click(std::string(console::k配置窗口), std::string(k开启试道按钮));
  EXPECT_TRUE(enabled(console::配置窗口控件(k开启试道按钮)));
  EXPECT_FALSE(armed(20004));
  seconds(5);
  EXPECT_EQ(stage(), 1);
  EXPECT_EQ(flag(), 1);
}

TEST_F(Schedule, TheGmTestPacketCarriesTheDebugCounter) {
  auto& gm = enter(0, R"("等级":75)");
  logic([] { 试道日程().调试时间 = 250; });
  drain();
  logic([&] { GM调试试道(connection(0)); });
  EXPECT_EQ(received(gm), Packets{"C0 19 00 00 00 01 00 02 00 03 00 00 00 FA 00 00 00 00 00 00 00 00 01 00"});
  click(std::string(core::kMainWindow), std::string(k试道按钮));
  seconds(60);
  seconds(30);
  drain();
  logic([&] { GM调试试道(connection(0)); });
  EXPECT_EQ(received(gm), Packets{"C0 19 00 00 00 01 00 02 00 03 00 00 00 DC 00 00 00 00 00 00 00 00 01 00"});
}

TEST_F(Schedule, RegistrationTakesTheTournamentTitlesFromHoldersOnlineAndOff) {
  // 试道勇者 gave 10 of the offline row's 12: its row keeps the 门派 title's 2.
  ASSERT_TRUE(test_support::set_table("称号附加", R"({"试道勇者":{"所相":10,"所属":4},"门派":{"所相":2}})"));
  enter(0, R"("等级":75,"称谓":"试道王者","所有称谓":{"试道王者":"试道王者","门派":"弟子"})");
  enter(1, R"("等级":75,"称谓":"弟子","所有称谓":{"门派":"弟子"})");
  const int offline = id(2);
  const int untouched = id(3);
  auto store = [&](int who, const std::string& members) {
    ASSERT_TRUE(sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(who)));
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, 角色) VALUES (" + std::to_string(who) + ", 'x" +
                           std::to_string(who) + "', '{\"ID\":" + std::to_string(who) + ",\"名字\":\"x\"," +
                           members + "}')"));
  };
  store(offline, R"("称谓":"试道勇者","所有称谓":{"试道勇者":"试道勇者","门派":"弟子"},"附加称号金":12,"附加敏捷":4)");
  // Holds the title's name in another member only: found by the query, written by nobody.
  store(untouched, R"("称谓":"弟子","所有称谓":{"门派":"弟子"},"说明":"试道王者")");
  auto row = [&](int who) {
    const auto rows = sql_->query("SELECT 角色 FROM `角色` WHERE id = " + std::to_string(who));
    return rows.size() == 1 ? rows[0][0] : std::string();
  };
  const std::string untouched_before = row(untouched);

  logic([] { 试道报名(); });
  角色文档 holder;
  角色文档 other;
  logic([&] {
    holder = 取角色(id(0));
    other = 取角色(id(1));
  });
  EXPECT_EQ(holder.text("称谓"), "");
  EXPECT_EQ(holder.member_names("所有称谓"), std::vector<std::string>{"门派"});
  EXPECT_EQ(other.text("称谓"), "弟子");
  const 角色文档 stored = 角色文档::from_text(row(offline));
  EXPECT_EQ(stored.text("称谓"), "");
  EXPECT_EQ(stored.member_names("所有称谓"), std::vector<std::string>{"门派"});
  EXPECT_EQ(stored.integer("附加称号金"), 2);
  EXPECT_EQ(stored.integer("附加称号土"), 2);
  EXPECT_EQ(stored.integer("附加敏捷"), 0);
  EXPECT_EQ(row(untouched), untouched_before);
  test_support::unload_table("称号附加");
  sql_->exec("DELETE FROM `角色` WHERE id IN (" + std::to_string(offline) + "," + std::to_string(untouched) + ")");
}

// A character out of the game whose documents this process still holds (its logout's save
// has not removed them yet) loses the titles in the copy the save writes, not only in its
// row: the save would put them back.
TEST_F(Schedule, RegistrationTakesTheTitlesFromACharacterStillHeldAfterItLeft) {
  const int left = id(2);
  文档缓存().remove(std::to_string(left) + "角色");
  ASSERT_TRUE(sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(left)));
  ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, 角色) VALUES (" + std::to_string(left) + ", 'x" +
                         std::to_string(left) + "', '{\"ID\":" + std::to_string(left) +
                         ",\"名字\":\"x\",\"称谓\":\"试道强者\",\"所有称谓\":{\"试道强者\":\"试道强者\"}}')"));
  bool held = false;
  logic([&] { held = ID创建缓存(std::to_string(left)) && 文档缓存().held(left); });
  ASSERT_TRUE(held);

  logic([] { 试道报名(); });
  角色文档 cached;
  logic([&] { cached = 取角色(left); });
  EXPECT_EQ(cached.text("称谓"), "");
  EXPECT_FALSE(cached.has("//所有称谓.试道强者"));
  // The next save job writes what is held and lets the character go.
  logic([] { _定时存档_周期事件(); });
  ASSERT_TRUE(test_support::eventually([&] {
    bool released = false;
    logic([&] { released = !文档缓存().held(left); });
    return released;
  }));
  const auto rows = sql_->query("SELECT 角色 FROM `角色` WHERE id = " + std::to_string(left));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].find("试道强者"), std::string::npos);
  sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(left));
  logic([&] { 放开角色(left); });
  for (const char* suffix : {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"}) 文档缓存().remove(key(left, suffix));
  sql_->exec("DELETE FROM `数据` WHERE id = " + std::to_string(left));
}

}  // namespace arena_test
