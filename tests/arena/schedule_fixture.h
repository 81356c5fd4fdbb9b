// The tournament run by its schedule through the console's events, on a clock the test
// moves a second at a time: the start and configuration windows open, the start button
// clicked, the stage boxes the test gives, the channel-19 shouts recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
#include "tournament_fixture.h"

namespace arena_test {

// Tests set the stage boxes, click a start button, step time with seconds() and then read the
// stage, flag, boxes and recorded shouts. Console events and tournament state go through logic(),
// while time moves from the test itself. SetUp installs the test's timer pool and fixes the clock
// before the windows are created; TearDown undoes this while the pool is still installed.
class Schedule : public TournamentTest {
 protected:
  void SetUp() override {
    TournamentTest::SetUp();
    // Returning here leaves ready_ false, so TearDown skips undoing what was not set up.
    if (IsSkipped() || HasFatalFailure()) return;
    console::use_timer_pool(&timers_pool_.pool);
    at(2026, 12, 16, 20, 0, 0);
    logic([] {
      console::clear_handlers();
      console::创建启动窗口({});
      console::创建配置窗口();
      试道初始化();
    });
    core::ConsoleModel::instance().set_window_open(console::k配置窗口, true);
    // The observer captures this fixture, so TearDown must remove it before the fixture is
    // destroyed.
    server::set_shout_observer([this](std::int32_t channel, std::string_view text) {
      if (channel == 19) shouts_.emplace_back(text);
    });
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      server::set_shout_observer({});
      logic([] {
        结束试道();
        // The field refresh goes on after the tournament's end, so ending it is not enough:
        // interval 0 stops both timers.
        console::set_timer(core::kMainWindow, k试道时钟, 0);
        console::set_timer(core::kMainWindow, k世道刷新, 0);
        console::clear_handlers();
        试道初始化();
      });
      console::use_timer_pool(nullptr);
      core::ConsoleModel::instance().reset();
    }
    TournamentTest::TearDown();
  }
  void click(const std::string& window, const std::string& control) {
    console::Outcome out;
    logic([&] { out = console::run_event({window, control, "click", {}}); });
    EXPECT_EQ(out.status, 200) << control << " " << out.error;
  }
  // Values pair with names by position, at most four per list; boxes({"5", "130", "5"}, {}) sets
  // three configuration boxes and leaves the rest as they were.
  void boxes(const std::vector<std::string>& config, const std::vector<std::string>& start) {
    auto& m = core::ConsoleModel::instance();
    const std::string_view names[] = {k报名框, k元魔框, k准备框, k对决框};
    logic([&] {
      for (std::size_t i = 0; i < config.size(); ++i) m.set_edit(console::配置窗口控件(names[i]), config[i]);
      for (std::size_t i = 0; i < start.size(); ++i) m.set_edit(names[i], start[i]);
    });
  }
  // Moves the clock a second at a time, as the timers would see it.
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the pool, so a timer firing in this step reads the new time.
      core::clock::fix(core::clock::now() + std::chrono::seconds(1));
      timers_pool_.advance(std::chrono::seconds(1));
    }
  }
  int stage() {
    int s = 0;
    logic([&] { s = 试道阶段().阶段; });
    return s;
  }
  int flag() {
    int f = 0;
    logic([&] { f = 试道日程().报名标志; });
    return f;
  }
  std::string box(std::string_view name) { return core::ConsoleModel::instance().edit(name); }
  bool enabled(const std::string& name) { return core::ConsoleModel::instance().enabled(name); }
  // Looks only among timers of the 活动 category.
  bool armed(std::int32_t id) {
    return timers_pool_.pool.有计时(core::计时键{core::计时类别::活动, id});
  }

  std::vector<std::string> shouts_;
  bool ready_ = false;
};

}  // namespace arena_test
