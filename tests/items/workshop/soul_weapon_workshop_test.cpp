// Soul-weapon evolution (operation 34), stirring (35) and division (36) over a real
// socket, and the yin-yang values against the sample SXSX maxima (yang keys 600 at level
// 75 and 700 at 80, yin keys twice that).
#include "items/workshop/soul_weapon_workshop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

std::string soul_entry(int chaos, int percent, const char* yang = "", int yang_value = 0, const char* yin = "",
                  int yin_value = 0) {
  // The results are compared as dumped text, so the keys must stay in the order in which the
  // server writes them. With the default arguments the entry has no attribute names and zero
  // values, which is how an undivided one looks.
  return R"({"chaos_value":)" + std::to_string(chaos) + R"(,"yang_percent":)" + std::to_string(percent) +
         R"(,"yang_prop":")" + yang + R"(","yang_prop_value":)" + std::to_string(yang_value) + R"(,"ying_prop":")" +
         yin + R"(","ying_prop_value":)" + std::to_string(yin_value) + "}";
}
const std::string kStageEmpty = soul_entry(0, 0);
// The values 1 and 2 are far from what chaos 90 and share 40 yield, so it shows at once whether an
// entry was revalued or left alone.
const std::string kStageDivided = soul_entry(90, 40, "phy_power", 1, "def", 2);
const std::string kStageStirred = soul_entry(50, 0);

// A soul weapon of that level: entry 1 divided, 2 stirred, 3 to 5 as given (empty).
std::string stage_weapon(int level, const std::string& third = kStageEmpty) {
  // With the third entry as a parameter, a test can work on it while entries 1 and 2 show whether
  // their neighbours are left untouched.
  return R"({"0":{"1":"魂器·锋芒","205":)" + std::to_string(level) +
         R"(,"74":1,"202":8,"40":4201,"306":8601,"203":1,"270":0},"99":{"1":)" + kStageDivided + R"(,"2":)" + kStageStirred +
         R"(,"3":)" + third + R"(,"4":)" + kStageEmpty + R"(,"5":)" + kStageEmpty + "}}";
}

class SoulWeaponTest : public WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    // The base SetUp can skip or fail without ending this one, so the table is loaded only when
    // the fixture is usable.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("SXSX"));
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, so this may be called when the table was never
    // loaded. The table is removed before the base fixture goes.
    test_support::unload_table("SXSX");
    WorkshopTest::TearDown();
  }
  // Sends one request, checks that neither the bag nor the character was changed by it, and
  // returns the reply so that the caller can compare the message.
  std::vector<std::string> ask_unchanged(long long coins, const std::string& start, const std::string& payload) {
    auto& client = at_workshop(coins, start);
    const std::string document_before = stored(id(0), "角色");
    std::vector<std::string> reply = ask(client, payload);
    EXPECT_EQ(stored(id(0), "背包"), start);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
    return reply;
  }
};

TEST_F(SoulWeaponTest, EvolutionRevaluesOnlyDividedEntries) {
  // Evolution costs 5000000 coins for each level gained: five levels from 75 to 80 take 25000000,
  // and the 39 levels of the next test take 195000000.
  auto& client = at_workshop(25000000, layout({in(41, stage_weapon(75))}));
  EXPECT_EQ(ask(client, op(41, 34, "80")),
            (std::vector<std::string>{"FFF7 001B03=0", "FFF5 41 魂器·锋芒", "23A9 50 8601", "FFE7"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//41.0.205"), 80);
  // Chaos 90 at 40 percent is 36 yang and 54 yin. At level 80 that makes 36/70 of 700 = 360 and
  // 54/70 of 1400 = 1080. The chaos and the share themselves do not change.
  EXPECT_EQ(b.object("//41.99.1").dump(), soul_entry(90, 40, "phy_power", 360, "def", 1080));
  EXPECT_EQ(b.object("//41.99.2").dump(), kStageStirred);
  EXPECT_EQ(b.object("//41.99.3").dump(), kStageEmpty);
  EXPECT_EQ(money(), 0);
}

TEST_F(SoulWeaponTest, EvolutionFrom100To139) {
  // The third argument raises the character to 139, because the target may equal the character's
  // level but not exceed it. Slot 8 holds the weapon as a worn piece.
  auto& client = at_workshop(195000001, layout({in(8, stage_weapon(100))}), 139);
  ask(client, op(8, 34, "139"));
  EXPECT_EQ(bag(id(0)).integer("//8.0.205"), 139);
  EXPECT_EQ(money(), 1);
}

TEST_F(SoulWeaponTest, EvolutionRefusalsChangeNothing) {
  // One bag serves all the cases: the same soul weapon worn in slot 8 and carried in slot 41, and
  // an ordinary weapon in slot 42.
  const std::string start = layout({in(8, stage_weapon(75)), in(41, stage_weapon(75)),
                                    in(42, R"({"0":{"1":"赤霄剑","205":80,"74":1,"202":1,"306":3,"203":1}})")});
  const std::string above_the_character = "1FE5 装备进化等级大于角色等级，无法再进化，升级后再来进化把";
  // The ample 900000000 coins keep money from being the cause; only the row with 24999999, one
  // coin short of five levels, tests the fee.
  const struct {
    const char* what;
    long long coins;
    int slot;
    const char* target;
    std::vector<std::string> reply;
  } cases[] = {
      {"74", 900000000, 41, "74", {}},
      {"its own level", 900000000, 41, "75", {}},
      {"140", 900000000, 41, "140", {}},
      {"no number", 900000000, 41, "八十", {}},
      {"not a soul weapon", 900000000, 42, "90", {}},
      {"short of coins", 24999999, 41, "80", {"1FE5 金币不足"}},
      // The character is of level 80; wearing refuses what is above it.
      {"worn, above the character's level", 900000000, 8, "139", {above_the_character}},
      {"in the bag, one above the character's level", 900000000, 41, "81", {above_the_character}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask_unchanged(c.coins, start, op(c.slot, 34, c.target)), c.reply);
  }
}

TEST_F(SoulWeaponTest, StirringResetsOneEntryForAStone) {
  const struct {
    const char* what;
    const char* argument;
  } cases[] = {
      {"3", "3|x"},
      {"a leading zero addresses the same entry", "03|x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Stirring takes no coins, hence the balance of 0, and a bound stone is accepted. Entry 3
    // starts divided, so the reset of its share, names and values can be seen.
    auto& client = at_workshop(0, layout({in(41, stage_weapon(75, kStageDivided)), in(42, stack("天倾石", 1, 2))}));
    core::random::script({37});
    const std::vector<字节集> packets = replies(client, op(41, 35, c.argument));
    std::vector<std::string> reply;
    for (const 字节集& p : packets) reply.push_back(describe_workshop(p));
    EXPECT_EQ(reply, (std::vector<std::string>{"FFF5 41 魂器·锋芒", "D2A9", "FFF5 42 -", "FFE7"}));
    ASSERT_GE(packets.size(), 2u);
    // Slot 41 (hex 29) and entry 3 follow the packet number. For the argument "03" the same plain
    // 3 is expected.
    EXPECT_EQ(net_test::hex(packets[1]), "4D 5A 00 00 00 00 00 00 00 07 D2 A9 00 00 00 29 03");
    const 配置表 b = bag(id(0));
    // Writing under the raw text "03" would add a sixth member, so the names are checked as well
    // as the content of entry 3.
    EXPECT_EQ(b.member_names("//41.99"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(b.object("//41.99.3").dump(), soul_entry(37, 0));
    EXPECT_EQ(b.object("//41.99.1").dump(), kStageDivided);
    EXPECT_FALSE(b.has("42"));
  }
}

TEST_F(SoulWeaponTest, StirringRefusalsChangeNothing) {
  const std::string stone = in(42, stack("天倾石", 1));
  // The entries run from 1 to 5, so 0 and 6 are the nearest indexes outside, and level 74 is one
  // below the lowest accepted. All of these are refused without a message.
  const struct {
    const char* what;
    std::string bag;
    const char* argument;
  } cases[] = {
      {"index 0", layout({in(41, stage_weapon(75)), stone}), "0|x"},
      {"index 6", layout({in(41, stage_weapon(75)), stone}), "6|x"},
      {"one field", layout({in(41, stage_weapon(75)), stone}), "3"},
      {"no stone", layout({in(41, stage_weapon(75))}), "3|x"},
      {"level 74", layout({in(41, stage_weapon(74)), stone}), "3|x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask_unchanged(0, c.bag, op(41, 35, c.argument)), std::vector<std::string>{});
  }
}

TEST_F(SoulWeaponTest, DivisionSplitsTheChaos) {
  const struct {
    const char* what;
    int chaos;
    // The first draw settles the yang share, the next two pick the yang and the yin key. With no
    // chaos to share out, both values are drawn at random, which takes the fourth and fifth
    // number: 333 and 444.
    std::vector<std::int32_t> draws;
    std::string after;
  } cases[] = {
      // floor(95 x 35 / 100) = 33: 33/70 of 600, 62/70 of 1200.
      {"chaos 95, draw 10: 35", 95, {10, 1, 1}, soul_entry(95, 35, "phy_power", 282, "def", 1062)},
      // Yang share 70, yin share 30 of the 22nd and 20th keys.
      {"chaos 100, draw 80: 70", 100, {80, 22, 20}, soul_entry(100, 70, "ignore_resist_confusion", 600, "resist_confusion", 514)},
      {"never stirred: both fall back", 0, {50, 3, 4, 333, 444}, soul_entry(0, 50, "speed", 333, "con", 444)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 200000 is exactly the fee for a division, so nothing is left; DivisionShortOfCoins has one
    // coin less.
    auto& client = at_workshop(200000, layout({in(41, stage_weapon(75, soul_entry(c.chaos, 0)))}));
    core::random::script(c.draws);
    const std::vector<字节集> packets = replies(client, op(41, 36, "3"));
    std::vector<std::string> reply;
    for (const 字节集& p : packets) reply.push_back(describe_workshop(p));
    EXPECT_EQ(reply, (std::vector<std::string>{"FFF7 001B03=0", "FFF5 41 魂器·锋芒", "D2AB", "FFE7"}));
    EXPECT_EQ(bag(id(0)).object("//41.99.3").dump(), c.after);
    EXPECT_EQ(money(), 0);
  }
}

TEST_F(SoulWeaponTest, DivisionPacketCarriesSlotIndexChaosAndShare) {
  auto& client = at_workshop(200000, layout({in(41, stage_weapon(75, soul_entry(95, 0)))}));
  core::random::script({10, 1, 1});
  const std::vector<字节集> packets = replies(client, op(41, 36, "3"));
  // The division packet comes third, after the money and the piece, so the count must be right
  // before index 2 is read.
  ASSERT_EQ(packets.size(), 4u);
  // After slot 41 (hex 29) and entry 3, hex 5F is the chaos 95 and hex 23 the share 35 that the
  // draw of 10 gave.
  EXPECT_EQ(net_test::hex(packets[2]), "4D 5A 00 00 00 00 00 00 00 09 D2 AB 00 00 00 29 03 5F 23");
}

TEST_F(SoulWeaponTest, DivisionShortOfCoins) {
  EXPECT_EQ(ask_unchanged(199999, layout({in(41, stage_weapon(75))}), op(41, 36, "3")),
            std::vector<std::string>{"1FE5 金币不足"});
}

TEST_F(SoulWeaponTest, YangAndYinValues) {
  // In the third case chaos 100 at 1 percent leaves 99 for yin, so 99/70 of 1400 = 1980 lies above
  // the table's 1400. A level or key that the table lacks gives 0, not an error.
  const struct {
    const char* what;
    double chaos, percent, level;
    const char* key;
    bool yang;
    int value;
  } cases[] = {
      {"yang of the worked example", 90, 40, 80, "phy_power", true, 360},
      {"yin of the worked example", 90, 40, 80, "def", false, 1080},
      {"yin above the maximum is not clipped", 100, 1, 80, "def", false, 1980},
      {"a level the table lacks", 90, 40, 81, "phy_power", true, 0},
      {"a key the table lacks", 90, 40, 80, "luck", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.yang ? 计算阳属性(c.chaos, c.percent, c.key, c.level) : 计算阴属性(c.chaos, c.percent, c.key, c.level),
              c.value);
  }
  // Half of one chaos point rounds down to a yang share of 0, so the value is drawn at random
  // between 233, a third of the maximum 700, and 700 itself. It is repeated because one draw could
  // land inside the range by luck.
  for (int i = 0; i < 20; ++i) {
    const int value = 计算阳属性(1, 50, "phy_power", 80);
    EXPECT_GE(value, 233);
    EXPECT_LE(value, 700);
  }
}

TEST_F(SoulWeaponTest, AYinValueBetweenZeroAndOneIsZero) {
  // This replaces the whole sample table for the test; the fixture's TearDown unloads it. The
  // share is 1 here and not 0, so the result is 50/70 cut down to 0 and not a random fallback.
  ASSERT_TRUE(test_support::set_table("SXSX", R"({"80":{"def":50}})"));
  // One point of yin share: 1/70 of 50.
  EXPECT_EQ(计算阴属性(1, 0, "def", 80), 0);
}

}  // namespace
