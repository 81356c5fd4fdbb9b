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
#include "console/config_editor.h"
#include "console/config_window.h"
#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/time_helpers.h"
#include "server/scheduled_jobs.h"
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
  team({0});
  team({1});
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
  enter(0, R"("等级":75,"称谓":"试道王者","所有称谓":{"试道王者":"试道王者","门派":"弟子"})");
  enter(1, R"("等级":75,"称谓":"弟子","所有称谓":{"门派":"弟子"})");
  const int offline = id(2);
  ASSERT_TRUE(sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(offline)));
  ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, 角色) VALUES (" + std::to_string(offline) + ", 'x" +
                         std::to_string(offline) + "', '{\"ID\":" + std::to_string(offline) +
                         ",\"名字\":\"x\",\"称谓\":\"试道勇者\",\"所有称谓\":{\"试道勇者\":\"试道勇者\"}}')"));
  logic([] { 试道报名(); });
  角色文档 holder;
  角色文档 other;
  logic([&] {
    holder = 取角色(id(0));
    other = 取角色(id(1));
  });
  EXPECT_EQ(holder.text("称谓"), "");
  EXPECT_FALSE(holder.has("//所有称谓.试道王者"));
  EXPECT_EQ(holder.text("//所有称谓.门派"), "弟子");
  EXPECT_EQ(other.text("称谓"), "弟子");
  const auto rows = sql_->query("SELECT 角色 FROM `角色` WHERE id = " + std::to_string(offline));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].find("试道勇者"), std::string::npos);
  sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(offline));
}

}  // namespace arena_test
