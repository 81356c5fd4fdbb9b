// The side of a member away from its team: its pet, itself and its own guardians, with the
// lone member's numbers (物伤 × 1.5 then × 1.3, 法伤 as it stands), from its documents in
// the test Memcached.
#include "battle/lineups/lone_side.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/random.h"
#include "online_battle.h"
#include "support/sample_data.h"

namespace lone_side_tests {

using namespace std::chrono_literals;

// Each test writes the documents of the character id(0), has the side built from them and checks
// the resulting members. The pet table sits inside the base fixture's lifetime: loaded after its
// set-up, dropped before its tear-down.
class LoneSide : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // A skip in the base's SetUp leaves just that function, so it is asked for again here before
    // the table is loaded.
    if (IsSkipped()) return;
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
  }
  void TearDown() override {
    // The scripted draws outlive a test object, so a test that stops early must not hand its
    // leftovers to the next one.
    core::random::reset();
    test_support::unload_table("宠物配置");
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "守护"));
  }

  struct Built {
    阵容列表 side;
    // Both start at -1, a value no test expects, so an output the builder fails to write shows up.
    std::int32_t highest = -1;
    std::int32_t count = -1;
  };
  Built build(std::int32_t guardians = 1) {
    Built b;
    b.side.加入(battle_test::monster(9));  // what the caller's list held before goes
    // The closure fills b by reference and b is returned right after, so this relies on logic()
    // having run it to the end.
    logic([&] {
      const net::ConnectionId c = 客户表().ID取客户(id(0));
      生成阵容_A_单人(c, guardians, b.side, b.highest, b.count);
    });
    return b;
  }
  // Flattens the packets into one list of payloads, so a test can compare the whole list and
  // notice an extra message as well as a missing one.
  std::vector<std::string> received(test_support::ProtocolClient& client) {
    std::vector<std::string> seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : battle_test::payloads(p)) seen.push_back(payload);
    }
    return seen;
  }
};

struct Place {
  std::int32_t id, kind, place;
  bool operator==(const Place&) const = default;
};

// Five guardians carry 参战 1, but 76 comes after four have joined and is left out; 72 is passed
// over for its 0. The places go out in joining order: 2, 4, 1, 5.
TEST_F(LoneSide, PetThenPlayerThenFourGuardians) {
  character(id(0), R"("等级":60,"参战":501)");
  online(id(0));
  cache(id(0), "宠物", R"({"501":{"ID":501,"名字":"青蛙","忠诚":90}})");
  cache(id(0), "守护", R"({"71":{"ID":71,"参战":1,"等级":10,"防御":5,"气血":300,"最大气血":400,"攻辅":1},)"
                       R"("72":{"ID":72,"参战":0},"73":{"ID":73,"参战":1},"74":{"ID":74,"参战":1},)"
                       R"("75":{"ID":75,"参战":1},"76":{"ID":76,"参战":1}})");
  const Built b = build();
  std::vector<Place> places;
  for (const 阵容成员记录& m : b.side) places.push_back({m.成员ID, m.类别, m.站位});
  EXPECT_EQ(places, (std::vector<Place>{{501, 2, 8}, {id(0), 1, 3}, {71, 3, 2}, {73, 3, 4}, {74, 3, 1}, {75, 3, 5}}));
  EXPECT_EQ(b.highest, 60);
  // The side has six entries but the count is 5: the player and four guardians, without the pet.
  EXPECT_EQ(b.count, 5);
  // The links run both ways: the player points to the pet and the pet to the player. A guardian
  // points to the player too.
  EXPECT_EQ(b.side[1].关联ID, 501);
  EXPECT_EQ(b.side[0].关联ID, id(0));

  const 阵容成员记录& g = b.side[2];
  EXPECT_EQ(g.道行, 287) << "level 10: 1000 / 3.48";
  EXPECT_EQ(g.关联ID, id(0));
  EXPECT_EQ(g.攻辅, 1);
  EXPECT_EQ(g.属性.气血, 300);
  EXPECT_EQ(g.属性.最大气血, 400);
  // Life is taken as stored, while the stored defence of 5 does not come through as it stands.
  EXPECT_EQ(g.属性.防御, 11116);
  EXPECT_EQ(g.属性.法力, 0);
  EXPECT_EQ(g.倒地消失, 0);

  // Without the flag, no guardian; without a pet the player comes first.
  character(id(0), R"("等级":0)");
  // The cache still holds the guardians and the pet. The 0 keeps the guardians out, and the new
  // document no longer names a fighting pet.
  const Built alone = build(0);
  ASSERT_EQ(alone.side.size(), 1u);
  EXPECT_EQ(alone.side[0].成员ID, id(0));
  net::ConnectionId c = 0;
  logic([&] { c = 客户表().ID取客户(id(0)); });
  EXPECT_EQ(alone.side[0].连接ID, c);
  EXPECT_EQ(alone.highest, 1) << "a level below 1 reports 1";
  EXPECT_EQ(alone.count, 1);
}

TEST_F(LoneSide, PlayerTakesTheLoneMembersNumbers) {
  online(id(0));
  struct Case {
    const char* doc;
    std::int32_t hp, mp, physical, spell, combo, rebound;
  };
  // A reserve of 0 leaves life or mana at 1, a positive one gives the full maximum. In the second
  // row 法伤 is 0.5 + 3 = 3.5, cut to 3. In the last, 10 + 5 + 5 = 20 becomes 30 and then 39, 法伤 is
  // 10 + 4 = 14, and 反震度 150 is held at 100.
  const Case cases[] = {
      // Each factor truncated on its own: 100 → 150 → 195; 101 → 151 → 196.
      {R"("等级":50,"最大气血":80,"最大法力":40,"气血储备":0,"法力储备":3,"物伤":100,"法伤":100,"物理连击次":7)", 1, 40,
       195, 100, 7, 0},
      {R"("等级":49,"最大气血":80,"最大法力":40,"物伤":101,"附加法伤":3,"法伤":0.5,"反震度":99)", 80, 40, 196, 3, 0,
       99},
      {R"("等级":80,"最大气血":80,"最大法力":40,"气血储备":5,"法力储备":0,"反震度":60,"反震度1":40)", 80, 1, 0, 0, 0,
       100},
      {R"("附灵":1,"物伤":10,"附灵附加物伤":5,"真灵附加物伤":5,"法伤":10,"真灵附加法伤":4,"反震度":150)", 0, 0, 39, 14,
       0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    // The connection stays the same between rounds; just the document changes, so the builder has
    // to read it anew.
    character(id(0), c.doc);
    const Built b = build(0);
    ASSERT_EQ(b.side.size(), 1u);
    const 阵容成员记录& m = b.side[0];
    EXPECT_EQ(m.属性.气血, c.hp);
    EXPECT_EQ(m.属性.法力, c.mp);
    EXPECT_EQ(m.属性.物伤, c.physical);
    EXPECT_EQ(m.属性.法伤, c.spell);
    EXPECT_EQ(m.几率.物理连击次, c.combo);
    EXPECT_EQ(m.几率.反震度, c.rebound);
    EXPECT_EQ(m.站位, 3);
    EXPECT_EQ(m.类别, k类别玩家);
    EXPECT_EQ(m.存活, 1);
  }

  // The escort's remembered fashion is the team's; alone the character wears its own.
  character(id(0), R"("时装":8,"押镖还原时装":9)");
  // With this task in place, a builder that took the remembered fashion would show 9.
  cache(id(0), "任务", R"({"押送镖银":{"名字":"押送镖银"}})");
  EXPECT_EQ(build(0).side[0].时装, 8);
}

TEST_F(LoneSide, DisloyalPetJoinsOnlyOnTheRoll) {
  character(id(0), R"("参战":501)");
  auto& client = online(id(0));
  const struct {
    const char* what;
    int loyalty;
    std::vector<std::int32_t> draws;
    bool joins;
  } cases[] = {
      {"above 40 without a roll", 41, {}, true},
      {"40 on a roll of 30 percent", 40, {3000}, true},
      {"40 failing the roll", 40, {3001}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(id(0), "宠物", R"({"501":{"ID":501,"名字":"青蛙","忠诚":)" + std::to_string(c.loyalty) + "}}");
    core::random::script(c.draws);
    const Built b = build(0);
    // The scripted roll must have been used up. The bound belongs to success: 3000 joins, 3001
    // does not.
    EXPECT_EQ(core::random::script_left(), 0u);
    ASSERT_EQ(b.side.size(), c.joins ? 2u : 1u);
    // The pet comes first, so the player is at index 1 when it joins. When it stays away the
    // player's link is 0, although the document still names 501.
    EXPECT_EQ(b.side.size() == 2 ? b.side[1].关联ID : b.side[0].关联ID, c.joins ? 501 : 0);
    const std::vector<std::string> tips = received(client);
    EXPECT_EQ(tips, c.joins ? std::vector<std::string>{}
                            : std::vector<std::string>{battle_test::tip("#Y宠物忠诚不足，无法出战")});
  }
  // A fighting pet the store does not hold is passed over without a word.
  cache(id(0), "宠物", R"({"502":{"ID":502,"名字":"青蛙","忠诚":90}})");
  // The store now holds just 502, which is not put in place of the missing 501.
  EXPECT_EQ(build(0).side.size(), 1u);
  EXPECT_TRUE(received(client).empty());
}

}  // namespace lone_side_tests
