// The seven-kill hand-in (50 26) and the nine-heavens ladder (82 28) over the real socket:
// teams made in the team table, documents and the leader's bag in the test Memcached, the
// tips each member reads and the battle that starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/test_teams.h"
#include "core/config.h"
#include "quests/activities/nine_heavens.h"
#include "world/battle_frames.h"
#include "world/frames.h"
#include "world/option_requests.h"

namespace {

using items_test::stack_json;
using net_test::commands_of;
using world_test::text8;

constexpr const char* kTally = "七杀剑符";

std::string hand_in(const std::string& positions) { return "50 26 " + text8(positions); }
const std::string kNine = "82 28";

class TeamChallenges : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("每日挑战次数"));
    limit_ = core::取数据表("每日挑战次数")->integer("//七杀.次数");
    ASSERT_GT(limit_, 0);
    logic(world_test::fresh_battles);
    for (int n = 0; n < 3; ++n) players_.push_back(player(n));
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      logic([&] {
        battle_test::end_teams(ids({0, 1, 2}));
        战斗表() = 战斗类{};
      });
    }
    DialogTest::TearDown();
  }

  // Player n's document: level 80 and the members given.
  void set(int n, const std::string& members = "") {
    character(id(n), std::string(R"("等级":80)") + (members.empty() ? "" : "," + members));
  }
  void team(const std::vector<int>& members, const std::vector<int>& away = {}) {
    logic([&] { battle_test::make_team(ids(members), ids(away)); });
  }
  std::vector<std::int32_t> ids(const std::vector<int>& members) const {
    std::vector<std::int32_t> out;
    for (int n : members) out.push_back(id(n));
    return out;
  }
  const Player& p(int n) const { return players_[static_cast<std::size_t>(n)]; }
  void send(int n, const std::string& request) { ASSERT_TRUE(p(n).client->send_packet_hex(request)); }
  // The text tips player n read.
  std::vector<std::string> tips(const std::vector<字节集>& packets) const {
    std::vector<std::string> out;
    for (const 字节集& f : packets) {
      if (net_test::command_code(f) != 0x1FE5) continue;
      封包读取类 r(f);
      r.跳过(12);
      out.push_back(r.读文本_短长度());
    }
    return out;
  }
  std::vector<std::string> tips(int n) { return tips(received(p(n))); }
  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  // The kind of the battle player n fights; empty for none.
  std::string fighting(int n) {
    std::string kind;
    logic([&] {
      const std::int32_t index = 战斗表().取索引(p(n).connection);
      战斗记录 record;
      if (index != 0 && 战斗表().取成员(index, record)) kind = record.类型;
    });
    return kind;
  }
  static bool has(const std::vector<字节集>& packets, std::uint16_t command) {
    for (const 字节集& f : packets) {
      if (net_test::command_code(f) == command) return true;
    }
    return false;
  }

  std::vector<Player> players_;
  std::int32_t limit_ = 0;
  bool started_ = false;
};

// Out of a team, from a member, and members at the day's limit named in list order to
// every present member; an away member is neither counted nor told.
TEST_F(TeamChallenges, SevenKillRefusals) {
  const std::string bag = R"({"45":)" + stack_json(kTally, 3) + "}";
  cache(id(0), "背包", bag);
  const std::string at_limit = "\"七杀阵次数\":" + std::to_string(limit_);
  for (int n = 0; n < 3; ++n) set(n);

  send(0, hand_in("45|45|45"));
  EXPECT_EQ(tips(0), std::vector<std::string>{"请先组队"});

  team({0, 1, 2}, {});
  send(1, hand_in("45|45|45"));
  EXPECT_TRUE(received(p(1)).empty()) << "a member";

  set(1, at_limit);
  set(2, "\"七杀阵次数\":" + std::to_string(limit_ + 5));
  send(0, hand_in("45|45|45"));
  const std::string both = "队伍中#Y" + name(1) + "#n，#Y" + name(2) + "#n次数已达上限，无法继续挑战";
  for (int n = 0; n < 3; ++n) EXPECT_EQ(tips(n), std::vector<std::string>{both}) << n;

  set(2, "\"七杀阵次数\":" + std::to_string(limit_ - 1));
  send(0, hand_in("45|45|45"));
  const std::string one = "队伍中#Y" + name(1) + "#n次数已达上限，无法继续挑战";
  for (int n = 0; n < 3; ++n) EXPECT_EQ(tips(n), std::vector<std::string>{one}) << n;
  EXPECT_EQ(bag_text(p(0)), bag) << "nothing taken";

  logic([&] { battle_test::end_teams(ids({0, 1, 2})); });
  team({0, 1, 2}, {1});
  send(0, hand_in("45|45|45"));
  EXPECT_TRUE(tips(1).empty()) << "away, not told";
  EXPECT_EQ(fighting(0), "七杀剑阵") << "the away member at the limit does not count";
}

// Three namings of one slot with three units: 3, 2, 1, then empty, and the team fights.
TEST_F(TeamChallenges, SevenKillTakesOneUnitANamingThenFights) {
  for (int n = 0; n < 2; ++n) set(n);
  cache(id(0), "背包", R"({"45":)" + stack_json(kTally, 3) + R"(,"46":)" + stack_json(kTally, 5) + "}");
  team({0, 1});
  send(0, hand_in("45|45|45|46"));
  const std::vector<字节集> leader = received(p(0));
  ASSERT_GE(leader.size(), 3u);
  EXPECT_EQ(commands_of({leader[0], leader[1], leader[2]}), "FFF5 FFF5 FFF5");
  EXPECT_EQ(net_test::hex(std::span(leader[2]).subspan(10)), "FF F5 00 01 2D 00 00") << "slot 45 emptied last";
  EXPECT_TRUE(has(leader, 0xFDFB));
  EXPECT_TRUE(has(received(p(1)), 0xFDFB));
  EXPECT_EQ(fighting(0), "七杀剑阵");
  EXPECT_EQ(fighting(1), "七杀剑阵");
  const 配置表 b = bag(p(0));
  EXPECT_FALSE(b.has("45"));
  EXPECT_EQ(b.integer("//46.0.203"), 5) << "a fourth position is not read";
}

// A position without a unit for each naming, a slot outside the bag, a short list, a
// stack the bag could not store back lowered (48: its group "0" is short) or a member
// already fighting: nothing leaves the bag and no battle starts.
TEST_F(TeamChallenges, SevenKillChecksEverythingBeforeItTakes) {
  const std::string bag = R"({"45":)" + stack_json(kTally, 3) + R"(,"47":)" + stack_json(kTally, 1) +
                          R"(,"30":)" + stack_json(kTally, 3) + R"(,"48":{"0":{"1":"七杀剑符","203":3}}})";
  for (int n = 0; n < 2; ++n) set(n);
  cache(id(0), "背包", bag);
  team({0, 1});
  for (const char* positions : {"45|46|47", "45|47", "47|47|45", "45|45|30", "45|45|166", "45|45|x", "", "48|48|45"}) {
    SCOPED_TRACE(positions);
    send(0, hand_in(positions));
    EXPECT_TRUE(received(p(0)).empty());
    EXPECT_EQ(bag_text(p(0)), bag);
    EXPECT_EQ(fighting(0), "");
  }
  logic([&] {
    状态记录 s = 客户表().取状态(p(1).connection);
    s.在战斗 = 1;
    客户表().置状态(p(1).connection, s);
  });
  send(0, hand_in("45|45|47"));
  EXPECT_TRUE(received(p(0)).empty());
  EXPECT_EQ(bag_text(p(0)), bag) << "a member fighting elsewhere";
}

// With no battle free the entry refuses the fight after the hand-in: the units go back
// to their slots, and the client is shown each slot as it was.
TEST_F(TeamChallenges, SevenKillGivesTheUnitsBackWhenNoBattleIsFree) {
  for (int n = 0; n < 2; ++n) set(n);
  const std::string bag = R"({"45":)" + stack_json(kTally, 3) + R"(,"46":)" + stack_json(kTally, 1) + "}";
  cache(id(0), "背包", bag);
  team({0, 1});
  // A manager without records has no index to give.
  logic([] { 战斗表() = 战斗类{}; });
  send(0, hand_in("45|45|46"));
  const std::vector<字节集> leader = received(p(0));
  EXPECT_EQ(commands_of(leader), "FFF5 FFF5 FFF5 FFF5 FFF5") << "three taken, two slots given back";
  EXPECT_EQ(bag_text(p(0)), bag);
  EXPECT_EQ(fighting(0), "");
  EXPECT_TRUE(received(p(1)).empty());
}

TEST(NineHeavensLadder, PositionToHeavenlyLord) {
  const struct {
    std::int32_t wins;
    std::string_view lord;
  } cases[] = {{-3, "昊天君"}, {0, "昊天君"}, {1, "阳天君"}, {2, "赤天君"}, {3, "朱天君"}, {4, "成天君"},
               {5, "幽天君"}, {6, "玄天君"},  {7, "变天君"}, {8, "钧天君"}, {9, ""},       {12, ""}};
  for (const auto& c : cases) EXPECT_EQ(九天君名(c.wins), c.lord) << c.wins;
}

// The refusals in their order, each to whom it goes; only the first failing member named.
TEST_F(TeamChallenges, NineHeavensRefusals) {
  for (int n = 0; n < 3; ++n) set(n);
  send(0, kNine);
  EXPECT_EQ(tips(0), std::vector<std::string>{"你还未组队，单人无法挑战九天真君"});

  team({0, 1, 2});
  send(1, kNine);
  EXPECT_EQ(tips(1), std::vector<std::string>{"你不是队长，无法挑战九天真君"});
  EXPECT_TRUE(received(p(0)).empty());

  const struct {
    const char* member1;
    const char* member2;
    int named;
    const char* what;
  } cases[] = {
      {R"("等级":79)", R"("等级":79)", 1, "#n等级不足#R80级#n，无法挑战九天，请重新整理队伍再来吧"},
      {R"("等级":80,"九天真君挑战次数":9)", R"("等级":10)", 1,
       "#n本周以全部通关九天真君，无法再次挑战，请重新整理队伍再来吧"},
      {R"("等级":80,"九天真君挑战次数":2)", R"("等级":90,"九天真君挑战次数":11)", 2,
       "#n本周以全部通关九天真君，无法再次挑战，请重新整理队伍再来吧"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member1);
    character(id(1), c.member1);
    character(id(2), c.member2);
    send(0, kNine);
    const std::string tip = "#R" + name(c.named) + c.what;
    for (int n = 0; n < 3; ++n) EXPECT_EQ(tips(n), std::vector<std::string>{tip}) << n;
    EXPECT_EQ(fighting(0), "");
  }
}

// The 天君 of the last present member's position; level 80 passes.
TEST_F(TeamChallenges, NineHeavensFightsTheLastPresentMembersLord) {
  const struct {
    const char* leader;
    const char* member1;
    const char* member2;
    std::vector<int> away;
    const char* lord;
  } cases[] = {
      {R"("九天真君挑战次数":3)", R"("九天真君挑战次数":1)", nullptr, {}, "阳天君"},
      {R"("九天真君挑战次数":3)", R"("九天真君挑战次数":1)", R"("九天真君挑战次数":9)", {2}, "阳天君"},
      {R"("九天真君挑战次数":3)", R"("等级":10,"九天真君挑战次数":9)", nullptr, {1}, "朱天君"},
      {R"("九天真君挑战次数":8)", R"("九天真君挑战次数":0)", R"("九天真君挑战次数":8)", {}, "钧天君"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lord);
    set(0, c.leader);
    character(id(1), std::string(R"("等级":80,)") + c.member1);
    if (c.member2 != nullptr) set(2, c.member2);
    std::vector<int> members{0, 1};
    if (c.member2 != nullptr) members.push_back(2);
    team(members, c.away);
    send(0, kNine);
    for (int n : members) received(p(n));
    EXPECT_EQ(fighting(0), c.lord);
    logic([&] {
      battle_test::end_teams(ids({0, 1, 2}));
      战斗表() = 战斗类{};
      战斗表().创建();
    });
  }
}

}  // namespace
