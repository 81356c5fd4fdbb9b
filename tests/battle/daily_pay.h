// Teams in the game paid from the sample's daily reward table ("日常怪物奖励"), whose rows
// scale their coins by level² and the multiplier a settlement passes: the coins a member
// holds afterwards show the multiplier he was paid with.
#pragma once

#include "team_settlements.h"

namespace battle_test {

class DailyPay : public TeamSettlements {
 protected:
  void SetUp() override {
    TeamSettlements::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("日常怪物奖励"));
  }
  void TearDown() override {
    test_support::unload_table("日常怪物奖励");
    TeamSettlements::TearDown();
  }
  // A number of the character's cached document.
  static std::int32_t field(int character, const char* name) { return cached(character, "角色").integer(name); }
};

}  // namespace battle_test
