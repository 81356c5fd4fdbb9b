// The round timer on a clock the test moves: 24 s after its last arming the expiry runs for
// the battle, on the logic executor; a battle whose players have all gone loses its timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "battle_fixture.h"

namespace {

using namespace battle_test;
using namespace std::chrono_literals;

class RoundTimer : public BattleTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core::start_executor(2));
    BattleTest::SetUp();
    battle::set_round_expiry([this](std::int32_t index) {
      EXPECT_TRUE(core::on_logic_executor());
      expired_.push_back(index);
    });
  }
  void TearDown() override {
    battle::set_round_expiry({});
    BattleTest::TearDown();
    core::stop_executor();
  }

  static void logic(const std::function<void()>& task) { ASSERT_TRUE(core::run_on_logic(task)); }
  std::vector<std::int32_t> expired() {
    std::vector<std::int32_t> out;
    logic([&] { out.swap(expired_); });
    return out;
  }

  std::vector<std::int32_t> expired_;  // on the logic executor
};

TEST_F(RoundTimer, NobodyActingExpiresAfter24Seconds) {
  std::int32_t index = 0;
  logic([&] { index = register_battle(side({player(11, 3001)}), side({monster(1)})); });
  ASSERT_EQ(index, 1);
  timers_.advance(23999ms);
  EXPECT_TRUE(expired().empty());
  timers_.advance(1ms);
  EXPECT_EQ(expired(), std::vector<std::int32_t>{1});
  // Nothing removed it: the next round's 24 s run at once.
  timers_.advance(24000ms);
  EXPECT_EQ(expired(), std::vector<std::int32_t>{1});
}

TEST_F(RoundTimer, EachArmingStartsThe24SecondsAgain) {
  logic([&] { register_battle(side({player(11, 3001)}), side({monster(1)})); });
  timers_.advance(10000ms);
  logic([] { 加入全体计时(1); });  // armed again, as when a round opens
  timers_.advance(13999ms);
  logic([] { 加入全体计时(1); });  // and once more, later
  timers_.advance(23999ms);
  EXPECT_TRUE(expired().empty());
  timers_.advance(1ms);
  EXPECT_EQ(expired(), std::vector<std::int32_t>{1});
}

// Removed: by the round's resolution, or when the last player of the battle is cleaned or
// fights elsewhere now. A battle that maps nobody keeps its timer; a bad index arms none.
TEST_F(RoundTimer, RemovedTimersStayQuiet) {
  logic([&] {
    ASSERT_EQ(register_battle(side({player(11, 3001), player(12, 3002)}), side({monster(1)})), 1);
    ASSERT_EQ(register_battle(side({player(21, 3003)}), side({monster(1)})), 2);
    ASSERT_EQ(register_battle(side({member(k类别守护, 4001)}), side({monster(1)})), -1);  // 3
    ASSERT_EQ(register_battle(side({player(41, 3004)}), side({monster(1)})), 4);
    ASSERT_EQ(register_battle(side({player(51, 3005)}), side({monster(1)})), 5);
  });
  logic([] {
    EXPECT_TRUE(战斗表().清理战斗(11));  // battle 1 still has 12
    EXPECT_TRUE(战斗表().清理战斗(41));  // battle 4 has nobody now
    删除全体计时(5);                     // battle 5's round is being resolved
    // Battle 2's only player is drawn into battle 6.
    EXPECT_EQ(register_battle(side({player(21, 3003)}), side({monster(2)})), 6);
    加入全体计时(0);
    加入全体计时(10001);
  });
  timers_.advance(24000ms);
  std::vector<std::int32_t> fired = expired();
  std::sort(fired.begin(), fired.end());
  EXPECT_EQ(fired, (std::vector<std::int32_t>{1, 3, 6}));

  logic([] { EXPECT_TRUE(战斗表().清理战斗(12)); });
  timers_.advance(24000ms);
  fired = expired();
  std::sort(fired.begin(), fired.end());
  EXPECT_EQ(fired, (std::vector<std::int32_t>{3, 6}));
}

}  // namespace
