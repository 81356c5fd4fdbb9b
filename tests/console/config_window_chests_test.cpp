// The configuration window's hidden 按钮84 on the sample world: twenty treasure chests
// in the registry, and one announcement on the channels 6, 19 and 30 after the last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/monster_world.h"
#include "console/config_window.h"
#include "support/shout_recorder.h"

namespace {

using test_support::Shout;

class ConfigWindowChests : public battle_test::MonsterWorld {};

TEST_F(ConfigWindowChests, TheHiddenButtonPlacesTwentyChestsAndAnnouncesThemOnce) {
  test_support::ShoutRecorder shouts;
  logic([] { json配置窗口::_按钮84_被单击(); });
  int chests = 0;
  logic([&] {
    registry().遍历([&](const 怪物记录& m) { chests += m.text("怪物类型") == "宝箱" ? 1 : 0; });
  });
  EXPECT_EQ(chests, 20);
  const std::string news = "普天同庆，宝箱贺福，听闻财神巡游#R天墉城#n之际,财神的宝箱不小心洒落人间，大家快来抢宝箱啊！";
  EXPECT_EQ(shouts.taken(), (std::vector<Shout>{{6, news}, {19, news}, {30, news}}));
}

}  // namespace
