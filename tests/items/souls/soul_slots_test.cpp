// The day's soul-leading board, with the random draws scripted.
#include "items/souls/soul_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"

namespace {

class SoulBoard : public ::testing::Test {
 protected:
  void TearDown() override { core::random::reset(); }
};

TEST_F(SoulBoard, EachPlaceTwoToSeventyNineIsDrawnWithThirtyPercent) {
  // Per place the chance draw (1 to 10000, a hit up to 3000), and after a hit the value.
  // Every third place hits at the edge 3000; the others miss at 3001.
  std::vector<std::int32_t> draws;
  std::vector<std::pair<std::string, int>> want;
  for (int place = 2; place <= 79; ++place) {
    if (place % 3 == 0) {
      const int value = place % 16 + 1;
      draws.insert(draws.end(), {3000, value});
      want.emplace_back(std::to_string(place), value);
    } else {
      draws.push_back(3001);
    }
  }
  core::random::script(draws);

  角色文档 d = 角色文档::from_text(
      R"({"今日引魂":{"1":3,"5":9,"80":4},"引魂位置":12,"引魂蟠次数":2,"引魂跃度":77,"名字":"甲"})");
  重置今日引魂(d);
  EXPECT_EQ(core::random::script_left(), 0u);

  const std::vector<std::string> places = d.member_names("今日引魂");
  ASSERT_EQ(places.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(places[i], want[i].first);
    EXPECT_EQ(d.integer("//今日引魂." + want[i].first), want[i].second) << want[i].first;
  }
  EXPECT_EQ(d.integer("引魂位置"), 0);
  EXPECT_EQ(d.integer("引魂蟠次数"), 30);
  EXPECT_EQ(d.integer("引魂跃度"), 77);
  EXPECT_EQ(d.text("名字"), "甲");
}

TEST_F(SoulBoard, UnscriptedBoardsKeepToTheirPlacesAndValues) {
  for (int board = 0; board < 20; ++board) {
    角色文档 d;
    重置今日引魂(d);
    ASSERT_TRUE(d.is_object("今日引魂"));
    for (const std::string& place : d.member_names("今日引魂")) {
      const int n = std::stoi(place);
      EXPECT_TRUE(n >= 2 && n <= 79) << place;
      const int value = d.integer("//今日引魂." + place);
      EXPECT_TRUE(value >= 1 && value <= 16) << place << "=" << value;
    }
  }
}

}  // namespace
