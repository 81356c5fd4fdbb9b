// Battles for the manager's tests: sides built in code, a fresh manager, and the round
// timers on a pool of the test's own whose clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "battle/battle_manager.h"
#include "battle/lineups/member_record.h"
#include "battle/round_timer.h"
#include "core/executor.h"
#include "support/manual_pool.h"

namespace battle_test {

inline 阵容成员记录 player(net::ConnectionId connection, std::int32_t id) {
  阵容成员记录 m;
  m.连接ID = connection;
  m.成员ID = id;
  m.名字 = "玩家" + std::to_string(id);
  m.类别 = k类别玩家;
  m.存活 = 1;
  return m;
}

inline 阵容成员记录 member(std::int32_t kind, std::int32_t id) {
  阵容成员记录 m;
  m.成员ID = id;
  m.名字 = "成员" + std::to_string(id);
  m.类别 = kind;
  m.存活 = 1;
  return m;
}

inline 阵容成员记录 monster(std::int32_t i) { return member(k类别怪物, 10000 + i); }

inline 阵容列表 side(std::initializer_list<阵容成员记录> members) {
  阵容列表 s;
  for (const 阵容成员记录& m : members) s.加入(m);
  return s;
}

// The battle's index, found as the starters find it: through a member's connection.
inline std::int32_t register_battle(const 阵容列表& own, const 阵容列表& enemy, std::string_view kind = "巡逻",
                                    std::int32_t value = 0) {
  if (!战斗表().加入战斗(own, enemy, own.empty() ? 0 : own[0].连接ID, 0, kind, value)) return 0;
  for (const 阵容成员记录& m : own) {
    if (m.类别 == k类别玩家 && m.连接ID != 0) return 战斗表().取索引(m.连接ID);
  }
  return -1;  // registered, but the sides map no connection
}

// The round timers on a pool of the test's own, for as long as the object lives.
class RoundTimers {
 public:
  RoundTimers() { battle::use_timer_pool(&manual_.pool); }
  ~RoundTimers() {
    battle::use_timer_pool(nullptr);
    battle::set_round_expiry({});
  }
  RoundTimers(const RoundTimers&) = delete;
  RoundTimers& operator=(const RoundTimers&) = delete;

  // Moves the clock; returns once every expiry that came due has run on the executor.
  void advance(std::chrono::milliseconds d) { manual_.advance(d); }

 private:
  test_support::ManualPool manual_;
};

// A fresh manager, created as the start-up job creates it; its round timers go to a pool
// of the test's own (never advanced unless a test does).
class BattleTest : public testing::Test {
 protected:
  void SetUp() override {
    战斗表() = 战斗类{};
    战斗表().创建();
  }
  void TearDown() override { 战斗表() = 战斗类{}; }

  RoundTimers timers_;
};

}  // namespace battle_test
