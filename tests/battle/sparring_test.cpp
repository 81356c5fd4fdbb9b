// Sparring over real sockets: the requests refused and in which order, the batch each
// side receives, the sides built from two teams, the formations of the two teams, and a
// start with no battle index left.
#include "battle/sparring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "battle/formations.h"
#include "sparring_battle.h"
#include "social/teams/team_table.h"

namespace sparring_test {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::tip;
using Packets = std::vector<std::string>;

constexpr const char* kBusy = "对方正在战斗中或者对方在世道地图!";

class Sparring : public battle_test::SparringBattle {
 protected:
  // Makes a team of the characters, the first leading.
  void team(std::initializer_list<int> members) {
    logic([&] {
      std::int32_t index = 0;
      const int leader = *members.begin();
      ASSERT_TRUE(队伍表().创建队伍(connection(leader), id(leader), index));
      for (int m : members) {
        if (m == leader) continue;
        ASSERT_TRUE(队伍表().增加队员(index, connection(m), id(m)));
      }
    });
  }
  void fighting(int i) {
    状态记录 s = state(i);
    s.在战斗 = 1;
    set_state(i, s);
  }
  // The character's own entry packet and the state packets seen, less the manager's
  // auto-battle panel field.
  static Packets without_panel(const Packets& seen) {
    Packets out;
    for (const std::string& p : seen) {
      if (!p.starts_with("FF F7")) out.push_back(p);
    }
    return out;
  }
  static bool has(const std::string& payload, const std::string& part) {
    return payload.find(part) != std::string::npos;
  }
  // Character 0 challenges character 1: each fights alone on its side, and their team
  // mates, characters 3 and 2, stay out of the fight.
  void one_against_one(test_support::ProtocolClient& requester) {
    request(requester, id(1));
    ASSERT_TRUE(test_support::eventually([&] { return battle_of(1) != 0; }));
    const 战斗记录 r = record(battle_of(0));
    ASSERT_EQ(r.阵营1.size(), 1u);
    ASSERT_EQ(r.阵营2.size(), 1u);
    EXPECT_EQ(r.阵营1[0].成员ID, id(0));
    EXPECT_EQ(r.阵营2[0].成员ID, id(1));
    for (int i : {3, 2}) {
      EXPECT_EQ(battle_of(i), 0) << i;
      EXPECT_EQ(state(i).在战斗, 0) << i;
    }
  }
};

// ---- refusals

// What stands in the way; a case may hold several, to show which refusal comes first.
enum Condition : unsigned {
  kOffline = 1 << 0,           // the request names a character not in the game
  kOwnId = 1 << 1,             // the request names the requester
  kTargetFighting = 1 << 2,
  kTargetOnArena = 1 << 3,
  kTargetWatching = 1 << 4,    // the target watches a battle
  kRequesterFighting = 1 << 5,
  kRequesterOnArena = 1 << 6,
  kOtherMap = 1 << 7,          // the target stands on another map
  kSameTeam = 1 << 8,
  kTargetRefuses = 1 << 9,     // the target's "切磋" is 1
  kLeaderRefuses = 1 << 10,    // the target follows a leader (character 2) whose "切磋" is 1
  kTargetMateFighting = 1 << 11,     // the target's team mate (character 2) fights
  kRequesterMateFighting = 1 << 12,  // the requester's team mate (character 3) fights
};

struct Refusal {
  const char* name;
  unsigned conditions;
  const char* tip;  // nullptr: no reply at all
};

class Refusals : public Sparring, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, NothingStartsAndTheRequesterHearsOnlyItsRefusal) {
  const unsigned c = GetParam().conditions;
  auto& requester = enter(0);
  auto& target = enter(1, (c & kTargetRefuses) ? R"("切磋":1)" : "");
  if (c & (kLeaderRefuses | kTargetMateFighting)) {
    enter(2, (c & kLeaderRefuses) ? R"("切磋":1)" : "");
    team({2, 1});
  }
  if (c & kRequesterMateFighting) {
    enter(3);
    team({0, 3});
    fighting(3);
  }
  if (c & kSameTeam) team({0, 1});
  if (c & kTargetFighting) fighting(1);
  if (c & kRequesterFighting) fighting(0);
  if (c & kTargetMateFighting) fighting(2);
  if (c & kTargetWatching) {
    状态记录 s = state(1);
    s.观战索引 = 7;
    s.观战中 = 1;
    set_state(1, s);
  }
  if (c & kTargetOnArena) place(1, k试道场地图);
  if (c & kRequesterOnArena) place(0, k试道场地图);
  if (c & kOtherMap) place(1, battle_test::kSparringMap + 1);
  drain();

  request(requester, (c & kOffline) ? id(6) : (c & kOwnId) ? id(0) : id(1));
  if (GetParam().tip == nullptr) {
    EXPECT_TRUE(sent_nothing(requester));
  } else {
    EXPECT_EQ(received(requester), Packets{tip(GetParam().tip)});
  }
  EXPECT_TRUE(sent_nothing(target));
  EXPECT_EQ(battle_of(0), 0);
  EXPECT_EQ(battle_of(1), 0);
  EXPECT_EQ(state(0).在战斗, (c & kRequesterFighting) ? 1 : 0);
  EXPECT_EQ(state(1).在战斗, (c & kTargetFighting) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sparring, Refusals,
    testing::Values(Refusal{"Offline", kOffline, "对方正忙"},
                    Refusal{"OwnId", kOwnId, nullptr},
                    Refusal{"TargetFighting", kTargetFighting | kOtherMap, kBusy},
                    Refusal{"TargetOnArena", kTargetOnArena, kBusy},
                    Refusal{"TargetWatching", kTargetWatching, kBusy},
                    // The target's refusal comes before the requester's silence.
                    Refusal{"BothFighting", kTargetFighting | kRequesterFighting, kBusy},
                    Refusal{"RequesterFighting", kRequesterFighting | kOtherMap, nullptr},
                    Refusal{"RequesterOnArena", kRequesterOnArena, nullptr},
                    Refusal{"OtherMap", kOtherMap | kSameTeam | kTargetRefuses, "对方不在附近!"},
                    Refusal{"SameTeam", kSameTeam | kTargetRefuses, "离队后再干他吧!"},
                    Refusal{"TargetRefuses", kTargetRefuses, "对方没有开启切磋!"},
                    Refusal{"LeaderRefuses", kLeaderRefuses, "对方没有开启切磋!"},
                    Refusal{"TargetMateFighting", kTargetMateFighting | kTargetRefuses, kBusy},
                    Refusal{"RequesterMateFighting", kRequesterMateFighting | kTargetRefuses, nullptr}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(Sparring, AShortRequestIsIgnored) {
  auto& requester = enter(0);
  enter(1);
  ASSERT_TRUE(requester.send_packet_hex("10 12 " + be32(id(1)).substr(0, 8)));
  EXPECT_TRUE(sent_nothing(requester));
  EXPECT_EQ(battle_of(1), 0);
}

// ---- battles started

// Two players alone, far apart on one map: each gets its own side as FD FB with health
// and mana, the other side as FD F9, round 1; then the pet window, both state packets
// (they share the map) and the formation packet.
TEST_F(Sparring, TwoPlayersEachSeeTheirOwnSideFirst) {
  auto& requester = enter(0, R"("等级":60,"参战":501,"最大气血":900,"气血储备":5,"最大法力":400,"法力储备":5)");
  cache(id(0), "宠物", R"({"501":{"ID":501,"名字":"青蛙","忠诚":90,"气血":300,"最大气血":300}})");
  auto& target = enter(1, R"("等级":40,"最大气血":700,"最大法力":200)");
  place(0, battle_test::kSparringMap, 5, 5);
  place(1, battle_test::kSparringMap, 900, 700);
  received(requester);
  received(target);

  request(requester, id(1));
  const Packets one = without_panel(received(requester));
  const Packets two = without_panel(received(target));

  ASSERT_EQ(one.size(), 9u) << testing::PrintToString(one);
  EXPECT_EQ(one[0], "0D FF 01 00 01");
  EXPECT_TRUE(one[1].starts_with("FD FB 02")) << one[1];
  EXPECT_TRUE(has(one[1], "00 0B 03 00 00 01 90 00 0C 03 00 00 01 90")) << "the requester's mana";
  EXPECT_TRUE(has(one[1], "00 06 03 00 00 03 84 00 07 03 00 00 03 84")) << "the requester's health";
  EXPECT_TRUE(one[2].starts_with("FD F9 01 " + be32(id(1)))) << one[2];
  EXPECT_FALSE(has(one[2], "00 06 03")) << "no health of the other side";
  EXPECT_EQ(one[3], "B0 55 00 01 01");
  EXPECT_TRUE(one[4].starts_with("1D EB")) << one[4];
  EXPECT_EQ(one[5], "FD CB 00 01 00 00 01 F5 01") << "the pet's summon window closes";
  EXPECT_EQ(one[6], "F0 E7 " + be32(id(0)) + " 01 01");
  EXPECT_EQ(one[7], "F0 E7 " + be32(id(1)) + " 01 01") << "the map hears the target too";
  EXPECT_EQ(one[8], "D2 29 00 00 00");

  ASSERT_EQ(two.size(), 8u) << testing::PrintToString(two);
  EXPECT_EQ(two[0], "0D FF 01 00 01");
  EXPECT_TRUE(two[1].starts_with("FD FB 01 " + be32(id(1)))) << two[1];
  EXPECT_TRUE(has(two[1], "00 06 03 00 00 02 BC 00 07 03 00 00 02 BC")) << "the target's health";
  EXPECT_TRUE(two[2].starts_with("FD F9 02")) << two[2];
  EXPECT_FALSE(has(two[2], "00 06 03")) << "no health of the other side";
  EXPECT_EQ(two[3], "B0 55 00 01 01");
  EXPECT_TRUE(two[4].starts_with("1D EB")) << two[4];
  EXPECT_EQ(two[5], "F0 E7 " + be32(id(0)) + " 01 01");
  EXPECT_EQ(two[6], "F0 E7 " + be32(id(1)) + " 01 01");
  EXPECT_EQ(two[7], "D2 29 00 00 00");

  const std::int32_t index = battle_of(0);
  ASSERT_NE(index, 0);
  EXPECT_EQ(battle_of(1), index);
  EXPECT_EQ(side_of(0), 1);
  EXPECT_EQ(side_of(1), 2);
  const 战斗记录 r = record(index);
  EXPECT_EQ(r.类型, "切磋");
  EXPECT_EQ(r.战斗值, 0);
  EXPECT_EQ(r.回合, 1);
  EXPECT_EQ(r.队长1, connection(0));
  EXPECT_EQ(r.队长2, connection(1));
  EXPECT_EQ(r.阵营1.size(), 2u);
  EXPECT_EQ(r.阵营2.size(), 1u);
  EXPECT_EQ(state(0).在战斗, 1);
  EXPECT_EQ(state(1).在战斗, 1);

  // Fighting now, the target is busy for anyone else.
  auto& third = enter(2);
  request(third, id(1));
  EXPECT_EQ(received(third), Packets{tip(kBusy)});
}

// Challenging a team member brings its whole team present, leader first; a member away
// stays out, and so do the leader's fighting guardians. Each member sees its own side.
TEST_F(Sparring, TeamsFightWithTheirMembersPresent) {
  auto& requester = enter(0);
  auto& mate = enter(3);
  auto& leader = enter(2);
  auto& target = enter(1);
  auto& away = enter(4);
  cache(id(2), "守护", R"({"71":{"ID":71,"参战":1,"名字":"护法","等级":50}})");
  team({0, 3});
  team({2, 1, 4});
  logic([&] { 队伍表().暂离队伍(connection(4)); });
  drain();

  request(requester, id(1));
  ASSERT_TRUE(test_support::eventually([&] { return battle_of(1) != 0; }));
  const std::int32_t index = battle_of(0);
  const 战斗记录 r = record(index);
  auto ids = [](const 阵容列表& side) {
    std::vector<std::int32_t> out;
    for (const 阵容成员记录& m : side) out.push_back(m.成员ID);
    return out;
  };
  EXPECT_EQ(ids(r.阵营1), (std::vector<std::int32_t>{id(0), id(3)}));
  EXPECT_EQ(ids(r.阵营2), (std::vector<std::int32_t>{id(2), id(1)}));
  EXPECT_EQ(r.队长1, connection(0));
  EXPECT_EQ(r.队长2, connection(2));
  for (int i : {0, 3, 2, 1}) EXPECT_EQ(state(i).在战斗, 1) << i;
  EXPECT_EQ(state(4).在战斗, 0);
  EXPECT_EQ(battle_of(4), 0);

  struct Seen {
    test_support::ProtocolClient* client;
    int own_first;  // the first fighter of the side it sees as its own
  };
  for (const Seen& s : {Seen{&requester, 0}, Seen{&mate, 0}, Seen{&leader, 2}, Seen{&target, 2}}) {
    const Packets seen = without_panel(received(*s.client));
    ASSERT_GE(seen.size(), 3u) << testing::PrintToString(seen);
    EXPECT_EQ(seen[0], "0D FF 01 00 01");
    EXPECT_TRUE(seen[1].starts_with("FD FB 02 " + be32(id(s.own_first)))) << seen[1];
    EXPECT_TRUE(seen[2].starts_with("FD F9 02")) << seen[2];
    EXPECT_EQ(seen.back(), "D2 29 00 00 00");
  }
  for (const std::string& p : received(away)) EXPECT_FALSE(p.starts_with("0D FF")) << "the away member stays out";
}

// A player away from its team (暂离) fights alone, on either side: its team is not drawn
// into a fight without it, and a target answers for itself, whatever its leader says.
TEST_F(Sparring, APlayerAwayFromItsTeamFightsAlone) {
  auto& requester = enter(0);
  enter(3);
  enter(2, R"("切磋":1)");
  enter(1);
  team({3, 0});
  team({2, 1});
  logic([&] {
    队伍表().暂离队伍(connection(0));
    队伍表().暂离队伍(connection(1));
  });
  drain();
  one_against_one(requester);
}

// A fight is fought on its map: a member who follows its team from another map (its
// leader went on without it) is not drawn in, on either side, a leader included.
TEST_F(Sparring, NoMemberIsDrawnInFromAnotherMap) {
  auto& requester = enter(0);
  enter(3);
  enter(2);
  enter(1);
  team({0, 3});
  team({2, 1});
  place(3, battle_test::kSparringMap + 1);
  place(2, battle_test::kSparringMap + 1);
  drain();
  one_against_one(requester);
}

// The two teams' formations meet: the requester's three 金 cards overcome the target's 木
// card. Each side hears its own element first; the side overcome keeps its formation's
// bonus in the registered battle, the one overcoming has none.
TEST_F(Sparring, TheTwoTeamsFormationsAreCompared) {
  const std::string gold = R"("变身卡名字":"超级金蟾卡","最大气血":1000,"最大法力":600)";
  auto& requester = enter(0, gold);
  enter(3, gold);
  enter(4, gold);
  auto& target = enter(1, R"("变身卡名字":"超级松鼠卡","最大气血":1000,"最大法力":600)");
  team({0, 3, 4});
  drain();

  request(requester, id(1));
  const Packets one = received(requester);
  const Packets two = received(target);
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  EXPECT_EQ(one.back(), "D2 29 01 02 01");
  EXPECT_EQ(two.back(), "D2 29 02 01 FF");
  const 战斗记录 r = record(battle_of(1));
  ASSERT_EQ(r.阵营1.size(), 3u);
  ASSERT_EQ(r.阵营2.size(), 1u);
  EXPECT_EQ(r.阵营1[0].附加属性, 战斗属性记录{});
  EXPECT_EQ(r.阵营2[0].附加属性.法力, 18);
  EXPECT_EQ(r.阵营2[0].附加属性.气血, 30);
}

// Both sides are players: the round waits for both clients and is then played by the
// battle actions, each side getting the script with both attacks.
TEST_F(Sparring, TheRoundResolvesOnceBothPlayersHaveActed) {
  const std::string fit = R"("等级":30,"最大气血":5000,"最大法力":100,"物伤":50,"速度":10)";
  auto& a = enter(0, fit);
  auto& b = enter(1, fit);
  const std::int32_t index = spar(0, 1);
  ASSERT_NE(index, 0);
  attack(a, id(0), id(1));
  received(a);
  EXPECT_EQ(round_of(index), 1) << "side 2 has not acted";
  attack(b, id(1), id(0));
  ASSERT_TRUE(test_support::eventually([&] { return round_of(index) == 2; }));
  for (auto* client : {&a, &b}) {
    const Packets seen = received(*client);
    auto played = [&](std::int32_t actor) {
      return std::any_of(seen.begin(), seen.end(), [&](const std::string& p) {
        return p.starts_with("4D F7 00 01 " + be32(actor) + " 00 02");
      });
    };
    EXPECT_TRUE(played(id(0))) << testing::PrintToString(seen);
    EXPECT_TRUE(played(id(1))) << testing::PrintToString(seen);
  }
}

TEST_F(Sparring, WithEveryIndexLiveNothingIsSentAndNobodyMarked) {
  auto& requester = enter(0);
  auto& target = enter(1);
  logic([] {
    for (std::int32_t i = 0; i < 战斗类::k记录数; ++i) {
      const 阵容列表 own = battle_test::side({battle_test::player(static_cast<net::ConnectionId>(900'000 + i), 7)});
      ASSERT_TRUE(战斗表().加入战斗(own, battle_test::side({battle_test::monster(1)}), 900'000 + i, 0, "巡逻", 0));
    }
  });
  request(requester, id(1));
  EXPECT_TRUE(sent_nothing(requester));
  EXPECT_TRUE(sent_nothing(target));
  EXPECT_EQ(state(0).在战斗, 0);
  EXPECT_EQ(state(1).在战斗, 0);
}

}  // namespace sparring_test
