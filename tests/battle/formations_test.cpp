// Formations: which element a team's transformation cards give it (cards in the
// characters' documents in the test Memcached, phases from the pet table), the 3 % bonus
// of each element, and the packets that mark a team as fighting.
#include "battle/formations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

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

// Runs through all 36 pairs of 0 to 5, so the direction counts as well: 1 over 2 holds while 2
// over 1 must not. The five pairs close a ring, 1 over 2 over 5 over 3 over 4 over 1; 0 and equal
// elements overcome nothing.
TEST(Formations, OvercomingPairs) {
  const std::vector<std::pair<int, int>> pairs{{1, 2}, {2, 5}, {3, 4}, {4, 1}, {5, 3}};
  for (int a = 0; a <= 5; ++a) {
    for (int b = 0; b <= 5; ++b) {
      const bool expected = std::find(pairs.begin(), pairs.end(), std::pair{a, b}) != pairs.end();
      EXPECT_EQ(阵法相克(a, b), expected) << a << " over " << b;
    }
  }
}

TEST(Formations, EachElementRaisesItsValuesByThreePercent) {
  // The base values are chosen so that 3 % is never whole, and the 附加属性 start at 10 to show that
  // the bonus is added to them, not written over them.
  auto fighter = [](std::int32_t id) {
    阵容成员记录 m = battle_test::player(1, id);
    m.属性.气血 = 999, m.属性.法力 = 501, m.属性.速度 = 333, m.属性.防御 = 701, m.属性.物伤 = 899, m.属性.法伤 = 799;
    m.附加属性.气血 = m.附加属性.法力 = m.附加属性.速度 = m.附加属性.防御 = m.附加属性.物伤 = m.附加属性.法伤 = 10;
    return m;
  };
  struct Case {
    std::int32_t element;
    战斗属性记录 bonus;  // 气血, 法力, 速度, 防御, 物伤, 法伤 as they end
  };
  auto bonus = [](int hp, int mp, int speed, int defence, int phys, int magic) {
    战斗属性记录 b;
    b.气血 = hp, b.法力 = mp, b.速度 = speed, b.防御 = defence, b.物伤 = phys, b.法伤 = magic;
    return b;
  };
  // The fraction is dropped and only 属性 counts: 3 % of 999 is 29.97, so 气血 ends at 10 + 29 = 39,
  // where rounding, or counting the 10 as well, would give 40. Element 0 acts as 5 does, on 物伤; 6
  // raises nothing.
  const Case cases[] = {
      {1, bonus(10, 10, 10, 10, 10, 33)}, {2, bonus(39, 25, 10, 10, 10, 10)}, {3, bonus(39, 10, 10, 31, 10, 10)},
      {4, bonus(10, 10, 19, 10, 10, 10)}, {5, bonus(10, 10, 10, 10, 36, 10)}, {0, bonus(10, 10, 10, 10, 36, 10)},
      {6, bonus(10, 10, 10, 10, 10, 10)},
  };
  // The first field is the connection. Fighter 8 has 0 there and must keep its values, although it
  // stands on the side like fighter 7.
  const std::vector<队员记录> team{{1, 7, 1, 0, 0}, {0, 8, 0, 0, 0}};
  for (const Case& c : cases) {
    // Built anew for each element, since the bonus adds to what 附加属性 already holds and would pile
    // up from case to case.
    阵容列表 side = battle_test::side({fighter(7), fighter(8)});
    阵法加成(team, side, true, c.element, 0);
    EXPECT_EQ(side[0].附加属性, c.bonus) << c.element;
    EXPECT_EQ(side[1].附加属性, fighter(8).附加属性) << "a member without a connection";
  }
  // Either condition alone withholds the bonus: no formation, or a formation that the other side's
  // element overcomes.
  for (const auto& [formation, overcome] : {std::pair{false, 0}, std::pair{true, 1}}) {
    阵容列表 side = battle_test::side({fighter(7)});
    阵法加成(team, side, formation, 1, overcome);
    EXPECT_EQ(side[0].附加属性, fighter(7).附加属性) << formation << overcome;
  }
}

class TeamFormations : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
  }
  // Takes back the counter the tie test fixes and the pet table, which that test replaces with its
  // own, so that neither reaches a later test.
  void TearDown() override {
    core::random::reset();
    test_support::unload_table("宠物配置");
    OnlineTest::TearDown();
  }
  // Members id(first) … with these cards ("" for none), as a team list.
  std::vector<队员记录> team(int first, const std::vector<std::string>& cards) {
    // The connection stays 0, because the element comes from the character documents, found by id.
    // Each call writes those documents again, so a card from an earlier case does not linger; the
    // first entry alone gets a 1 in the third field.
    std::vector<队员记录> t;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const int who = id(first + static_cast<int>(i));
      character(who, cards[i].empty() ? "" : R"("变身卡名字":")" + cards[i] + "\"");
      t.push_back({0, who, i == 0 ? 1 : 0, 0, 0});
    }
    return t;
  }
  // Splits what has arrived into single payloads, in order. A second call returns just what came
  // since the first, which the marking test uses to tell its stages apart.
  Packets received(test_support::ProtocolClient& client) {
    Packets seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) seen.push_back(payload);
    }
    return seen;
  }
};

TEST_F(TeamFormations, CardsGiveTheElement) {
  const std::string 金 = "超级金蟾卡", 木 = "超级松鼠卡", 水 = "超级青蛙卡", 火 = "超级金翅鸢卡", 土 = "超级麒麟卡";
  struct Case {
    std::vector<std::string> side1, side2;
    bool formation;
    std::int32_t element1, element2, overcomes, overcome;
    const char* why;
  };
  // The order matters when a side has no element: if side 1 fails, side 2 stays at -1 even with a
  // 木 card, while a failing side 2 leaves side 1's element in place. In a small team fewer cards
  // suffice: 木 alone gives 2, and 金, 金, 水 gives 1.
  const Case cases[] = {
      {{金, 金, 金, "", ""}, {木}, true, 1, 2, 1, 0, "three 金 and two without cards"},
      {{"", "", "", 金, 金}, {木}, false, -1, -1, 0, 0, "three without a card"},
      {{金, 金, 金, "超级无名卡", "金"}, {木}, true, 1, 2, 1, 0, "an unknown pet or a bare name is no card"},
      {{"超级无名卡", "", "超级无名卡", 金, 金}, {木}, false, -1, -1, 0, 0, "three without a counted card"},
      {{金, 金, 木, 木, 水}, {木}, false, -1, -1, 0, 0, "2, 2, 1: no element reaches three"},
      {{火, 火, 火}, {金, 金, 水}, true, 4, 1, 1, 0, "火 over 金"},
      {{金, 金, 金}, {火}, true, 1, 4, 0, 1, "火 over 金, the other way"},
      {{土, 土, 土, 水}, {水, 水}, true, 5, 3, 1, 0, "土 over 水"},
      {{金, 金, 金}, {"", "超级无名卡"}, false, 1, -1, 0, 0, "side 2 without a counted card"},
  };
  for (const Case& c : cases) {
    const std::vector<队员记录> one = team(0, c.side1);
    // Side 2 starts at id 5, because side 1 holds up to five members and a shared id would
    // overwrite a card.
    const std::vector<队员记录> two = team(5, c.side2);
    // -1 lies outside the elements 1 to 5 and is also what the rows expect of an undecided side,
    // so leaving the value untouched passes.
    std::int32_t e1 = -1, e2 = -1, f1 = 0, f2 = 0;
    bool formation = false;
    logic([&] { formation = 阵法克制(one, two, e1, e2, f1, f2); });
    EXPECT_EQ(formation, c.formation) << c.why;
    EXPECT_EQ(e1, c.element1) << c.why;
    EXPECT_EQ(e2, c.element2) << c.why;
    EXPECT_EQ(f1, c.overcomes) << c.why;
    EXPECT_EQ(f2, c.overcome) << c.why;
  }
}

TEST_F(TeamFormations, PhaseZeroIsEarthAndATieIsDrawnFromAllFive) {
  ASSERT_TRUE(test_support::set_table("宠物配置", R"({"零":{"phase":0},"金":{"phase":1},"木":{"phase":2},"七":{"phase":7}})"));
  // Three cards of phase 0 must come out as element 5; the fourth has phase 7, outside the five
  // elements, and must not disturb that.
  const std::vector<队员记录> zero = team(0, {"超级零卡", "超级零卡", "超级零卡", "超级七卡"});
  // A fixed counter whose draw from 1 to 5 is 3, an element neither tied side holds.
  std::uint32_t counter = 0;
  for (;; ++counter) {
    core::random::fix_counter(counter);
    if (取快速随机数(1, 5) == 3) break;
  }
  // One card each of phases 1, 2 and 7, so no element leads. A draw among the tied ones could give
  // just 1 or 2; the expected 3 shows that it covers all five.
  const std::vector<队员记录> tie = team(5, {"超级金卡", "超级木卡", "超级七卡"});
  std::int32_t e1 = -1, e2 = -1, f1 = 0, f2 = 0;
  bool formation = false;
  logic([&] { formation = 阵法克制(zero, tie, e1, e2, f1, f2); });
  EXPECT_TRUE(formation);
  EXPECT_EQ(e1, 5);
  EXPECT_EQ(e2, 3);
  EXPECT_EQ(f1, 1) << "土 over 水";
}

TEST_F(TeamFormations, MarkingSendsEachMemberWhatCameBeforeAndTheMapEverything) {
  at(2024, 5, 1, 12, 0, 0);
  character(id(0));
  character(id(1));
  auto& first = online(id(0));
  auto& second = online(id(1));
  std::vector<队员记录> members;
  logic([&] {
    // The middle member has no connection and no entry in the side. No packet below carries its
    // id, so it must be passed over without stopping the members after it.
    members = {{客户表().ID取客户(id(0)), id(0), 1, 0, 0}, {0, id(2), 0, 0, 0}, {客户表().ID取客户(id(1)), id(1), 0, 0, 0}};
  });
  阵容列表 side = battle_test::side({battle_test::player(members[0].连接, id(0)), battle_test::player(members[2].连接, id(1))});
  side[0].附加属性.物伤 = 5;
  logic([&] { 置队伍战斗状态(members, side, true, 1, 0); });
  // The packets for one marked member, in sending order. The damage bytes are its 附加属性.物伤 as a
  // big-endian number: 5 for the first member, 0 for the second.
  auto marks = [&](int who, const std::string& damage) {
    return Packets{"F0 E7 " + be32(who) + " 01 01", "2E FC " + be32(who) + " 1F 41 00 00 00 00",
                   "2E FC " + be32(who) + " 1F 42 00 00 00 00",
                   "FD DF " + be32(who) + " 00 04 00 03 03 " + damage +
                       " 00 0A 03 00 00 00 00 00 08 03 00 00 00 00 00 0E 02 00 00"};
  };
  Packets one = marks(id(0), "00 00 00 05");
  Packets both = one;
  for (const std::string& p : marks(id(1), "00 00 00 00")) both.push_back(p);
  // The map gets each member's mark as it is marked, at the pace of the looks of the
  // member who led the team in (the first of its second: at once), and the effects and
  // panels of the whole batch at the end.
  const std::string mark0 = "F0 E7 " + be32(id(0)) + " 01 01";
  const std::string mark1 = "F0 E7 " + be32(id(1)) + " 01 01";
  Packets effects;
  for (const std::string& p : both) {
    if (!p.starts_with("F0 E7")) effects.push_back(p);
  }
  // The first member is handled before the second, so it is sent its own four packets directly,
  // and of the second one just what the map gets. With the map's six effects that makes 12
  // packets.
  Packets first_expected{mark0};
  first_expected.insert(first_expected.end(), one.begin(), one.end());
  first_expected.push_back(mark1);
  first_expected.insert(first_expected.end(), effects.begin(), effects.end());
  // The second member's direct packets follow both map marks and repeat the first member's four
  // before its own: 2 + 8 + 6 = 16 packets.
  Packets second_expected{mark0, mark1};
  second_expected.insert(second_expected.end(), both.begin(), both.end());
  second_expected.insert(second_expected.end(), effects.begin(), effects.end());
  EXPECT_EQ(received(first), first_expected);
  EXPECT_EQ(received(second), second_expected);
  for (int who : {0, 1}) {
    logic([&] { EXPECT_EQ(客户表().取状态(客户表().ID取客户(id(who))).在战斗, 1); });
  }

  // Without a formation only the states, once, to the map: in the same second, when it is
  // over. Meanwhile each member sees its own at once, and the one who led them in every
  // member's.
  logic([&] { 置队伍战斗状态(members, side, false, 1, 0); });
  // Read before the wait, so these are the direct packets alone; the map's copies must show up
  // after it, for both members.
  EXPECT_EQ(received(first), (Packets{mark0, mark1}));
  EXPECT_EQ(received(second), (Packets{mark1}));
  until_looks_sent(members[0].连接);
  EXPECT_EQ(received(first), (Packets{mark0, mark1}));
  EXPECT_EQ(received(second), (Packets{mark0, mark1}));

  struct Case {
    bool formation;
    std::int32_t overcome;
    const char* packet;
  };
  // The last byte tells the cases apart: 00 without a formation, even when overcome is 1; with
  // one, 01 when overcome and FF when not.
  for (const Case& c : {Case{false, 1, "D2 29 01 02 00"}, Case{true, 1, "D2 29 01 02 01"}, Case{true, 0, "D2 29 01 02 FF"}}) {
    logic([&] { 阵法特效(members, 1, 2, c.formation, c.overcome); });
    EXPECT_EQ(received(first), Packets{c.packet});
    EXPECT_EQ(received(second), Packets{c.packet});
  }
}

}  // namespace
