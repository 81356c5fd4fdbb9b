// The PVE entry over real sockets: the start packets a team receives, the fighting marks,
// the formation packets, and the starts it refuses. The enemy builders are the test's own.
#include "battle/pve_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/formations.h"
#include "battle/lineups/enemy_family.h"
#include "battle_fixture.h"
#include "core/random.h"
#include "net/online_fixture.h"
#include "packets.h"
#include "support/sample_data.h"

namespace {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::payloads;
using Packets = std::vector<std::string>;

// Runs each start against a fresh battle table with three enemy builders replaced by spies. A spy
// notes its name and arguments in calls_, so a test can tell a start refused before the enemy was
// built from one refused after. Game tables are touched only inside logic(); the helpers below
// carry the results out.
class PveEntry : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
    logic([] {
      战斗表() = 战斗类{};
      战斗表().创建();
    });
    for (const char* builder : {"生成阵容_七杀星君", "生成阵容_新手战斗", "生成阵容_竞技场"}) {
      logic([&] {
        // The name is captured as its own string because the spy outlives the loop, and the
        // arguments are copied out of the span, which is only a view. The spy also holds this, so
        // it must be unregistered before the fixture dies.
        注册敌方生成(builder, [this, name = std::string(builder)](std::span<const 敌方实参> args, 阵容列表& enemy) {
          calls_.push_back({name, {args.begin(), args.end()}});
          if (name != "生成阵容_竞技场") enemy.加入(battle_test::monster(1));  // the arena spy appends nobody
        });
      });
    }
  }
  void TearDown() override {
    // Empty builders take the place of the spies, which would otherwise still point at this
    // fixture when a later test starts a fight.
    for (const char* builder : {"生成阵容_七杀星君", "生成阵容_新手战斗", "生成阵容_竞技场"}) {
      logic([&] { 注册敌方生成(builder, {}); });
    }
    logic([] { 战斗表() = 战斗类{}; });
    core::random::reset();
    test_support::unload_table("宠物配置");
    OnlineTest::TearDown();
  }

  // What the client has been sent so far (replies_to), less the auto-battle panel field the
  // manager sends as it registers a battle (not this entry's).
  Packets received(test_support::ProtocolClient& client) {
    // One reply may hold several frames, so each is split before filtering. The filter goes by the
    // first two bytes alone: anything starting FF F7 is dropped, whatever it carries.
    Packets seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) {
        if (!payload.starts_with("FF F7")) seen.push_back(payload);
      }
    }
    return seen;
  }
  // The result comes back through a captured reference, so this relies on logic() having run the
  // call by the time it returns.
  net::ConnectionId connection_of(int character) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(character); });
    return c;
  }
  状态记录 state_of(int character) {
    状态记录 s;
    logic([&] { s = 客户表().取状态(客户表().ID取客户(character)); });
    return s;
  }
  void start(int character, const char* kind, std::int32_t value = 0) {
    // connection_of enters logic() again from within logic(), so nested calls have to work.
    logic([&] { 进入战斗PVE(connection_of(character), kind, value); });
  }
  // The first two payload bytes: two hex pairs and the space between them make 5 characters.
  static std::string head(const std::string& payload) { return payload.substr(0, 5); }

  battle_test::RoundTimers timers_;
  std::vector<敌方调用> calls_;
};

TEST_F(PveEntry, SoloStartSendsTheBatchThenMarksThePlayer) {
  // The 参战 value 501 must match the pet's key and ID below, or the own side would lack its second
  // fighter.
  character(id(0), R"("等级":60,"参战":501,"最大气血":900,"气血储备":5)");
  cache(id(0), "宠物", R"({"501":{"ID":501,"名字":"青蛙","忠诚":90,"气血":300,"最大气血":300}})");
  auto& client = online(id(0));
  start(id(0), "七杀星君", 77);
  // The builder gets the player's level, 60, as its sole argument. The value 77 does not reach it;
  // it turns up in the record's 战斗值 further down.
  ASSERT_EQ(calls_, (std::vector<敌方调用>{{"生成阵容_七杀星君", {60}}}));
  const Packets seen = received(client);
  // The packets are checked by position, so one more or one fewer shifts all that follow. The
  // assertion stops the test before an index could run past the end.
  ASSERT_EQ(seen.size(), 8u) << testing::PrintToString(seen);
  EXPECT_EQ(seen[0], "0D FF 01 00 01");
  // The own side: the pet (place 8) before its owner (place 3), with their health.
  EXPECT_EQ(seen[1].substr(0, 8), "FD FB 02");
  EXPECT_NE(seen[1].find("00 00 01 F5 00 03 00 00 00 08"), std::string::npos) << seen[1];
  // 300 is 01 2C in hex and 900 is 03 84. Each fighter carries its number twice, under 00 06 and
  // again under 00 07.
  EXPECT_NE(seen[1].find("00 06 03 00 00 01 2C 00 07 03 00 00 01 2C"), std::string::npos) << "the pet's 300";
  EXPECT_NE(seen[1].find("00 06 03 00 00 03 84 00 07 03 00 00 03 84"), std::string::npos) << "the owner's 900";
  EXPECT_LT(seen[1].find(be32(501)), seen[1].find(be32(id(0))));
  EXPECT_EQ(seen[2].substr(0, 8), "FD F9 01");
  EXPECT_EQ(seen[3], "B0 55 00 01 01");
  EXPECT_EQ(head(seen[4]), "1D EB");
  EXPECT_EQ(seen[5], "FD CB 00 01 00 00 01 F5 01");
  EXPECT_EQ(seen[6], "F0 E7 " + be32(id(0)) + " 01 01") << "its own state, to its map";
  // Zeros here for a lone player; a team in formation gets its element in these bytes instead.
  EXPECT_EQ(seen[7], "D2 29 00 00 00");
  EXPECT_EQ(state_of(id(0)).在战斗, 1);
  std::int32_t index = 0;
  战斗记录 record;
  logic([&] {
    index = 战斗表().取索引(connection_of(id(0)));
    战斗表().取成员(index, record);
  });
  // Index 0 means the connection is in no battle, which the refused starts below rely on.
  ASSERT_NE(index, 0);
  EXPECT_EQ(record.类型, "七杀星君");
  EXPECT_EQ(record.战斗值, 77);
  EXPECT_EQ(record.阵营1.size(), 2u);

  // Fighting already: nothing at all.
  start(id(0), "七杀星君");
  EXPECT_TRUE(sent_nothing(client));
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(PveEntry, NewcomerFightIsForPlayersOutsideTeams) {
  character(id(0));
  auto& client = online(id(0));
  logic([&] {
    状态记录 s = 客户表().取状态(connection_of(id(0)));
    s.在队伍 = 1;
    客户表().置状态(connection_of(id(0)), s);
  });
  start(id(0), "新手战斗");
  const Packets tip = received(client);
  ASSERT_EQ(tip.size(), 1u);
  EXPECT_EQ(tip[0], battle_test::tip("你现处于#R组队中#n，无法进入战斗，请退出队伍后再#R进入战斗#n吧"));
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(state_of(id(0)).在战斗, 0);

  // A blank state clears 在队伍, so the same start now goes through.
  logic([&] { 客户表().置状态(connection_of(id(0)), 状态记录{}); });
  start(id(0), "新手战斗");
  const Packets seen = received(client);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "A0 05 00 11");
  EXPECT_EQ(seen[1], "0D FF 01 00 01");
}

// A team of three wearing cards of one element starts in that element's formation: the
// registered fighters carry the 3 % of their current values as bonus, and each member
// sees the element's two effects over itself.
TEST_F(PveEntry, ATeamInFormationFightsWithItsElementsBonusAndEffects) {
  // Which bonus values the element raises.
  struct Raised {
    // The rows below fill these by position: element 3, {true, false, false, true, false, false},
    // raises 气血 and 防御.
    bool 气血, 法力, 速度, 防御, 物伤, 法伤;
  };
  const struct {
    const char* card;
    std::int32_t element;
    const char* effects;  // the ids of the two effects, as hex
    Raised raised;
  } cases[] = {
      {"超级金蟾卡", 1, "1F 41 1F 42", {false, false, false, false, false, true}},
      {"超级松鼠卡", 2, "1F 49 1F 4A", {true, true, false, false, false, false}},
      {"超级青蛙卡", 3, "1F 45 1F 46", {true, false, false, true, false, false}},
      {"超级金翅鸢卡", 4, "1F 47 1F 48", {false, false, true, false, false, false}},
      {"超级麒麟卡", 5, "1F 43 1F 44", {false, false, false, false, true, false}},
  };
  std::vector<test_support::ProtocolClient*> players;
  for (int n = 0; n < 3; ++n) players.push_back(&online(id(n)));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.card);
    logic([&] {
      // The same connections serve all five cases, so battles and teams are rebuilt each time;
      // players left over from the previous fight would be refused.
      战斗表() = 战斗类{};
      战斗表().创建();
      队伍表() = 队伍类{};
      队伍表().创建();
      std::int32_t team = 0;
      ASSERT_TRUE(队伍表().创建队伍(connection_of(id(0)), id(0), team));
      for (int n = 0; n < 3; ++n) {
        if (n > 0) {
          ASSERT_TRUE(队伍表().增加队员(team, connection_of(id(n)), id(n)));
        }
        // Writing the whole state also resets 在战斗, which the previous case's start had set.
        客户表().置状态(connection_of(id(n)), 状态记录{.在队伍 = 1, .是队长 = n == 0 ? 1 : 0, .是队员 = n == 0 ? 0 : 1});
      }
    });
    for (int n = 0; n < 3; ++n) {
      character(id(n), std::string(R"("等级":40,"气血":3000,"最大气血":3000,"法力":2000,"最大法力":2000,)") +
                           R"("速度":500,"防御":1500,"物伤":2500,"法伤":2200,"变身卡名字":")" + k.card + "\"");
    }
    // Drains what came before, so the searches below see only this start's packets.
    for (test_support::ProtocolClient* p : players) received(*p);
    start(id(0), "七杀星君");

    战斗记录 record;
    logic([&] { 战斗表().取成员(战斗表().取索引(connection_of(id(0))), record); });
    ASSERT_EQ(record.阵营1.size(), 3u);
    for (int n = 0; n < 3; ++n) {
      SCOPED_TRACE(n);
      const 阵容成员记录& f = record.阵营1[static_cast<std::size_t>(n)];
      const 战斗属性记录& now = f.属性;
      const 战斗属性记录& extra = f.附加属性;
      // Each raised value gets 3 % of its current one, truncated; the others nothing.
      auto bonus = [](std::int32_t current, bool raised) { return raised ? static_cast<std::int32_t>(current * 0.03) : 0; };
      // The expected bonus is worked out from the registered fighter's own values, not from the
      // row above: a current value of 1250 gives 37.5, kept as 37.
      EXPECT_EQ(extra.气血, bonus(now.气血, k.raised.气血));
      EXPECT_EQ(extra.法力, bonus(now.法力, k.raised.法力));
      EXPECT_EQ(extra.速度, bonus(now.速度, k.raised.速度));
      EXPECT_EQ(extra.防御, bonus(now.防御, k.raised.防御));
      EXPECT_EQ(extra.物伤, bonus(now.物伤, k.raised.物伤));
      EXPECT_EQ(extra.法伤, bonus(now.法伤, k.raised.法伤));
      // Guards the six checks above: with current values of 33 or less, 3 % truncates to 0 and
      // they would pass without any bonus.
      EXPECT_GT(extra.气血 + extra.法力 + extra.速度 + extra.防御 + extra.物伤 + extra.法伤, 0);
    }
    // "1F 41 1F 42" splits into "1F 41" (characters 0 to 4) and "1F 42" (from 6), skipping the
    // space at 5.
    const std::string effect1 = std::string(k.effects).substr(0, 5), effect2 = std::string(k.effects).substr(6);
    const Packets seen = received(*players[0]);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "2E FC " + be32(id(0)) + " " + effect1 + " 00 00 00 00"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "2E FC " + be32(id(0)) + " " + effect2 + " 00 00 00 00"), seen.end());
    // For element 1 this is "D2 29 01 01 FF". The leading "0" is right only while elements have
    // one digit.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "D2 29 0" + std::to_string(k.element) + " 0" + std::to_string(k.element) + " FF"),
              seen.end());
  }
}

TEST_F(PveEntry, StartsThatRegisterNothing) {
  character(id(0));
  character(id(1));
  auto& client = online(id(0));
  auto& mate = online(id(1));
  // A kind of no row, a builder not there, a builder that brings no enemy.
  logic([] { 注册敌方生成("生成阵容_元魔", {}); });
  // 竞技场49 reaches the arena spy, which notes the call but adds no enemy, hence the single call
  // counted below.
  for (const char* kind : {"冥炎巨兽", "元魔", "竞技场49"}) start(id(0), kind);
  logic([] { 注册敌方阵容(); });
  EXPECT_EQ(calls_.size(), 1u) << "only the arena's spy ran";
  // A member of the team already fighting.
  logic([&] {
    std::int32_t team = 0;
    ASSERT_TRUE(队伍表().创建队伍(connection_of(id(0)), id(0), team));
    ASSERT_TRUE(队伍表().增加队员(team, connection_of(id(1)), id(1)));
    // Only the mate is marked as fighting, yet the leader's start is refused for both.
    状态记录 s;
    s.在战斗 = 1;
    客户表().置状态(connection_of(id(1)), s);
  });
  start(id(0), "七杀星君");
  EXPECT_TRUE(sent_nothing(client));
  EXPECT_TRUE(sent_nothing(mate));
  EXPECT_EQ(calls_.size(), 1u);
  logic([&] { EXPECT_EQ(战斗表().取索引(connection_of(id(0))), 0); });
  EXPECT_EQ(state_of(id(0)).在战斗, 0);
}

TEST_F(PveEntry, WithEveryIndexLiveNothingIsSentAndNobodyMarked) {
  character(id(0));
  auto& client = online(id(0));
  logic([] {
    // Each battle uses its own connection number from 900,000 up, so none repeats another's
    // fighter and every index gets taken.
    for (std::int32_t i = 0; i < 战斗类::k记录数; ++i) {
      const 阵容列表 own = battle_test::side({battle_test::player(static_cast<net::ConnectionId>(900'000 + i), 7)});
      ASSERT_TRUE(战斗表().加入战斗(own, battle_test::side({battle_test::monster(1)}), 900'000 + i, 0, "巡逻", 0));
    }
  });
  start(id(0), "七杀星君");
  // The builder did run: this refusal comes only when the battle is to be registered, so
  // registering has to precede both the packets and the fighting mark.
  EXPECT_EQ(calls_.size(), 1u);
  EXPECT_TRUE(sent_nothing(client));
  EXPECT_EQ(state_of(id(0)).在战斗, 0);
}

}  // namespace
