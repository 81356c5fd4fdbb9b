// Arena challenges over the real socket (F908 27): the practice fight each opponent byte
// starts, and the refusals that leave the challenges as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "arena/arena_panel.h"
#include "battle/sparring_battle.h"
#include "net/tips.h"
#include "social/teams/team_table.h"

namespace {

using battle_test::Packets;
using battle_test::tip;

constexpr const char* kRepair = "抱歉！挑战玩家功能紧急修复中！请先挑战试炼童子！";

// The challenge request: a byte not read, then the opponent's ASCII digit.
std::string challenge(char opponent) {
  static const char* digits = "0123456789ABCDEF";
  const auto c = static_cast<unsigned char>(opponent);
  return std::string("F9 08 00 1B 00 ") + digits[c >> 4] + digits[c & 15];
}

struct ChallengeCase {
  const char* name;
  char opponent;
  int left;           // 竞技场剩余次数 before
  bool in_team;
  bool fighting;      // already in a battle
  const char* kind;   // the battle started, "" for none
  int left_after;
  const char* first_tip;  // the 1F E5 tip expected among what comes ("" none)
  bool wpe;               // the timed tip "wpe？？？"
};

class ArenaChallenge : public battle_test::SparringBattle, public testing::WithParamInterface<ChallengeCase> {
 protected:
  角色文档 doc(int i) {
    角色文档 d;
    logic([&] { d = 取角色(id(i)); });
    return d;
  }
};

TEST_P(ArenaChallenge, StartsThePracticeFightOrRefusesWithTheChallengesKept) {
  const ChallengeCase& c = GetParam();
  at(2026, 12, 16, 10, 0, 0);
  auto& client = enter(0, R"("等级":60,"竞技场剩余次数":)" + std::to_string(c.left));
  if (c.in_team) {
    enter(1, R"("等级":60)");
    logic([&] {
      std::int32_t index = 0;
      ASSERT_TRUE(队伍表().创建队伍(connection(0), id(0), index));
      ASSERT_TRUE(队伍表().增加队员(index, connection(1), id(1)));
    });
  }
  if (c.fighting) set_state(0, 状态记录{.在战斗 = 1});
  drain();
  ASSERT_TRUE(client.send_packet_hex(challenge(c.opponent)));
  const Packets seen = received(client);
  const std::int32_t index = battle_of(0);
  if (*c.kind != '\0') {
    ASSERT_NE(index, 0);
    const 战斗记录 r = record(index);
    EXPECT_EQ(r.类型, c.kind);
    // The training boy's line-up: itself, four gods and a drawn beast.
    EXPECT_EQ(r.阵营2.size(), 6u);
    EXPECT_EQ(r.阵营2[0].名字, "试炼童子");
  } else {
    EXPECT_EQ(index, 0);
  }
  EXPECT_EQ(doc(0).integer("竞技场剩余次数"), c.left_after);
  const auto has = [&](const std::string& p) { return std::find(seen.begin(), seen.end(), p) != seen.end(); };
  if (*c.first_tip != '\0') {
    EXPECT_TRUE(has(tip(c.first_tip))) << c.first_tip;
    // The repair tip comes after the fight's start packets.
    if (*c.kind != '\0') {
      EXPECT_EQ(seen.back(), tip(c.first_tip));
    }
  }
  const bool timed = std::any_of(seen.begin(), seen.end(), [](const std::string& p) { return p.starts_with("50 01"); });
  EXPECT_EQ(timed, c.wpe);
  if (c.wpe) {
    发送缓冲 expected;
    取组合提示(expected, "wpe？？？");
    EXPECT_EQ(seen, battle_test::payloads(expected));
  }
  if (*c.kind == '\0' && *c.first_tip == '\0' && !c.wpe) {
    EXPECT_TRUE(seen.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arena, ArenaChallenge,
    testing::Values(ChallengeCase{"TrainingBoy", '0', 10, false, false, "竞技场48", 9, "", false},
                    ChallengeCase{"LastChallenge", '0', 1, false, false, "竞技场48", 0, "", false},
                    ChallengeCase{"PlayerFightsTheBoyThenHearsOfTheRepair", '1', 10, false, false, "竞技场49", 9,
                                  kRepair, false},
                    ChallengeCase{"NoneLeft", '0', 0, false, false, "", 0, "", true},
                    ChallengeCase{"InATeam", '0', 10, true, false, "", 10, "竞技场挑战无法组队!", false},
                    ChallengeCase{"AlreadyFighting", '0', 10, false, true, "", 10, "", false},
                    ChallengeCase{"AlreadyFightingAsAPlayer", '1', 10, false, true, "", 10, kRepair, false},
                    ChallengeCase{"AnyOtherByte", '5', 10, false, false, "", 10, "", false}),
    [](const testing::TestParamInfo<ChallengeCase>& info) { return std::string(info.param.name); });

}  // namespace
