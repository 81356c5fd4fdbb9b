// The configuration window's hidden 按钮84 on the sample world: twenty treasure chests
// in the registry, and one announcement on the channels 6, 19 and 30 after the last.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "battle/monster_world.h"
#include "console/config_window.h"
#include "server/scheduled_jobs.h"

namespace {

using Shout = std::pair<std::int32_t, std::string>;

class ConfigWindowChests : public battle_test::MonsterWorld {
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
    server::set_shout_observer({});
    MonsterWorld::TearDown();
  }
  std::vector<Shout> shouts() {
    std::lock_guard lock(mutex_);
    return shouts_;
  }

  std::mutex mutex_;
  std::vector<Shout> shouts_;
};

TEST_F(ConfigWindowChests, TheHiddenButtonPlacesTwentyChestsAndAnnouncesThemOnce) {
  logic([] { json配置窗口::_按钮84_被单击(); });
  int chests = 0;
  logic([&] {
    registry().遍历([&](const 怪物记录& m) { chests += m.text("怪物类型") == "宝箱" ? 1 : 0; });
  });
  EXPECT_EQ(chests, 20);
  const std::string news = "普天同庆，宝箱贺福，听闻财神巡游#R天墉城#n之际,财神的宝箱不小心洒落人间，大家快来抢宝箱啊！";
  EXPECT_EQ(shouts(), (std::vector<Shout>{{6, news}, {19, news}, {30, news}}));
}

}  // namespace
