// Challenges that options start, over the real socket on the sample world: the star trial
// fights the god of the character's step ("星神战斗"), and "挑战财神" the wealth god's
// herd. Both are shown with their looks, and the first round's bars carry the attributes
// of each fighter's level.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "battle/actions/round_packets.h"
#include "battle/battle_manager.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/packets.h"
#include "battle_frames.h"
#include "core/random.h"
#include "option_requests.h"

namespace challenge_battle_tests {

using namespace std::chrono_literals;
using battle_test::be32;
using world_test::Shown;
using world_test::Worn;

class ChallengeBattle : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("装备配置"));
    logic(world_test::fresh_battles);
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      logic([] { 战斗表() = 战斗类{}; });
      test_support::unload_table("装备配置");
    }
    core::random::reset();
    core::set_map_names(nullptr);
    DialogTest::TearDown();
  }

  // The player defends in the first round; the first bar of each enemy that round shows,
  // checked against the attributes of its level and kind.
  void expect_bars(const Player& p, const std::vector<Shown>& enemies,
                   const std::function<战斗属性记录(const Shown&)>& attributes) {
    ASSERT_TRUE(p.client->send_packet_hex("32 02 " + be32(p.id) + " " + be32(enemies.front().id) +
                                          " 00 00 00 01 00 00 00 00 00 00 00 00"));
    const std::map<std::int32_t, std::string> bars = world_test::first_bars(replies_to(*p.client));
    for (const Shown& m : enemies) {
      SCOPED_TRACE(m.id);
      阵容成员记录 member;
      member.成员ID = m.id;
      member.类别 = k类别怪物;
      const 战斗属性记录 a = attributes(m);
      发送缓冲 expected;
      更新血蓝条(expected, member, a.气血, a.法力, 0);
      ASSERT_TRUE(bars.contains(m.id));
      EXPECT_EQ(bars.at(m.id), battle_test::payloads(expected).at(0));
    }
  }

  bool started_ = false;
};

// Step 3 is 天毒星神 (木, sex 2): portrait 6002, the level-130 suit and weapon of 木, a
// stand of 7001 to 7005; its guards wear nothing.
TEST_F(ChallengeBattle, StarTrialFightsTheGodOfTheStep) {
  Player p = player(0);
  character(p.id, R"("等级":40,"星神战斗":3)");
  std::vector<Worn> worn;
  offer(p, 0, "[【星神】挑战下一位星神]");
  const std::vector<Shown> lineup = world_test::enemy_lineup(ask(p, 0, "【星神】挑战下一位星神"), &worn);
  EXPECT_EQ(lineup, (std::vector<Shown>{{10001, 3, "天毒星神", 6002},
                                        {10002, 2, "星神卫", 6223},
                                        {10003, 4, "星神卫", 6223},
                                        {10004, 1, "星神卫", 6224},
                                        {10005, 5, "星神卫", 6224}}));
  ASSERT_EQ(worn.size(), 5u);
  EXPECT_EQ(worn[0].weapon, 1213);
  EXPECT_EQ(worn[0].suit, 861302);
  EXPECT_GE(worn[0].stand, 7001);
  EXPECT_LE(worn[0].stand, 7005);
  for (std::size_t i = 1; i < worn.size(); ++i) EXPECT_EQ(worn[i], (Worn{0, 0, 0})) << i;
  std::int32_t index = 0;
  logic([&] { index = 战斗表().取索引(p.connection); });
  ASSERT_GT(index, 0);
  expect_bars(p, lineup, [](const Shown&) { return 计算怪物属性(185, "十二星神"); });
}

// Ten: 财神 first, exactly one 伶俐鼠 and one 酷酷龙 (level 3 × 40) behind it, 招财猪 of
// level 1 everywhere else.
TEST_F(ChallengeBattle, WealthGodFieldsItsHerd) {
  Player p = player(0);
  character(p.id, R"("等级":40)");
  offer(p, 0, "[挑战财神]");
  const std::vector<Shown> lineup = world_test::enemy_lineup(ask(p, 0, "挑战财神"));
  ASSERT_EQ(lineup.size(), 10u);
  EXPECT_EQ(lineup[0], (Shown{10001, 3, "财神", 6236}));
  std::map<std::string, int> counts;
  for (const Shown& m : lineup) ++counts[m.name];
  EXPECT_EQ(counts, (std::map<std::string, int>{{"财神", 1}, {"伶俐鼠", 1}, {"酷酷龙", 1}, {"招财猪", 7}}));
  const std::map<std::string, std::int32_t> levels{{"财神", 300}, {"伶俐鼠", 120}, {"酷酷龙", 120}, {"招财猪", 1}};
  expect_bars(p, lineup, [&](const Shown& m) { return 计算怪物属性(levels.at(m.name), ""); });
}

}  // namespace challenge_battle_tests
