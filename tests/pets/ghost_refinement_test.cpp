// Ghost-pet refinement (B2 DD, then the growth replacement 80 04) and the conversion of a
// 类型-6 ghost pet into a 鬼卒灵魄 (B3 23) over a real session.
#include "pets/advancement/ghost_refinement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "pet_fixture.h"

namespace {

using Packets = std::vector<std::string>;

// The growth maxima of the ghost pet 鬼灵 the refinement cases use.
constexpr const char* kGhostTable =
    R"({"鬼灵":{"maxHpGrow":1250,"maxMpGrow":1000,"maxSpGrow":1250,"maxAdGrow":900,"maxApGrow":0}})";
// Where a growth differs from its maximum, the pending value is the maximum minus the growth, less
// up to 10: 气血 1250 - 1200 gives 40 to 50, 速度 1250 - 1260 gives -20 to -10. A growth equal to its
// maximum, as 法力 at 1000, gives exactly 0.
constexpr const char* kGhostGrowths = R"("气血成长":1200,"法力成长":1000,"速度成长":1260,"物攻成长":880,"法攻成长":0)";
constexpr const char* kRefineTip = "1FE5 你的#Y鬼灵#n经过洗炼，基础成长已重新生成。";

class GhostRefinement : public pets_test::PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    // A skip or a fatal failure in the base SetUp ends just that function, so it is checked here
    // before the session is used.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kItemTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    client_ = &online(id(0));
  }
  void TearDown() override {
    // Googletest runs TearDown even after a SetUp that returned early; the base part goes last,
    // after this fixture's own cleanup.
    core::random::reset();
    for (const char* table : kItemTables) test_support::unload_table(table);
    PetTest::TearDown();
  }
  // Pet 7 at position 1 of that kind, with what the case adds.
  void pet(int kind, const std::string& members = "") {
    // Replaces the whole pet document, so nothing of an earlier round or case survives. The
    // members come without a leading comma, which is added here.
    cache(id(0), "宠物",
          R"({"7":{"ID":7,"原名":"鬼灵","名字":"小鬼","等级":10,"位置":1,"类型":)" + std::to_string(kind) +
              (members.empty() ? "" : "," + members) + "}}");
  }
  配置表 pet_now() { return cached(id(0), "宠物").object("7"); }

  test_support::ProtocolClient* client_ = nullptr;
  static constexpr const char* kItemTables[] = {"道具配置", "叠加配置"};
};

TEST_F(GhostRefinement, PendingValuesThenTheReplacement) {
  ASSERT_TRUE(test_support::set_table("宠物配置", kGhostTable));
  character(id(0));
  // Every roll is a fresh draw: a few refinements meet more of each range.
  for (int round = 0; round < 4; ++round) {
    // Puts 气血成长 back to 1200, which accepting in the round before has raised.
    pet(6, kGhostGrowths);
    const auto got = replies(*client_, "B2 DD 00 01 00 00 00");
    ASSERT_EQ(pet_packets(got), (Packets{"A01F", kRefineTip, "FFE3 7 mount", "FFE3 7 panel", "B2DE"}));
    EXPECT_EQ(payload(got[0]), "A0 1F 00");
    EXPECT_EQ(payload(got[4]), "B2 DE 00 01 00");
    const 配置表 after = pet_now();
    const struct {
      const char* key;
      int low, high;
    } ranges[] = {
        {"洗气血", 40, 50}, {"洗法力", 0, 0}, {"洗速度", -20, -10}, {"洗物攻", 10, 20}, {"洗法攻", 0, 0},
    };
    for (const auto& r : ranges) {
      // Presence is checked apart from the value: a pending 0, as for 洗法力, must still be stored.
      EXPECT_TRUE(after.has(r.key)) << r.key;
      EXPECT_GE(after.integer(r.key), r.low) << r.key;
      EXPECT_LE(after.integer(r.key), r.high) << r.key;
    }
    EXPECT_EQ(after.integer("气血成长"), 1200);

    // Accepting adds them and drops them.
    const int pending = after.integer("洗气血");
    replies(*client_, "80 04 01 01");
    EXPECT_EQ(pet_now().integer("气血成长"), 1200 + pending);
    EXPECT_FALSE(pet_now().has("洗气血"));
  }
}

TEST_F(GhostRefinement, RefinementRefusals) {
  // Both cases carry full growths, so the kind or the position alone is the ground for refusal,
  // and no packet answers it.
  const struct {
    const char* what;
    int kind;
    const char* request;
  } cases[] = {
      {"an ordinary pet", 3, "B2 DD 00 01 00 00 00"},
      {"no pet at the position", 6, "B2 DD 00 02 00 00 00"},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.kind, kGhostGrowths);
    EXPECT_EQ(pet_packets(replies(*client_, c.request)), Packets{});
    EXPECT_FALSE(pet_now().has("洗气血"));
  }
}

// Whatever its duty, the ghost goes and the character names it no more: fighting as the
// ghost pet, assisting, or set fighting by state 7.
TEST_F(GhostRefinement, AGhostSoldierBecomesItsSoul) {
  const struct {
    const char* what;
    // Starts with a comma because it is appended to the 游戏币 member.
    const char* duty;
  } cases[] = {
      {"a ghost without a duty", ""},
      {"the fighting ghost pet", R"(,"鬼宠参战":7)"},
      {"the assisting pet", R"(,"掠阵":7)"},
      {"the fighting pet", R"(,"参战":7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The ghost is linked with the ordinary pet 9.
    character(id(0), std::string(R"("游戏币":1000000)") + c.duty);
    cache(id(0), "宠物",
          R"({"7":{"ID":7,"原名":"鬼灵","位置":1,"类型":6,"共生ID":"9","共生名":"灵狐","共生物攻":5},)"
          R"("9":{"ID":9,"原名":"灵狐","位置":2,"类型":2,"共生ID":"7","共生名":"鬼灵","共生物攻":7}})");
    // Emptied for each case, so the single 鬼卒灵魄 counted at the end comes from this conversion.
    cache(id(0), "背包", "{}");
    const Packets got = pet_packets(replies(*client_, "B3 23 00 01"));
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(Packets(got.begin(), got.begin() + 3), (Packets{"2FED 7", "FFF7 001B03=0", "FFF5"}));
    // The conversion costs 1,000,000, exactly what the character held, so a balance equal to the
    // price is enough.
    EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 0);
    EXPECT_EQ(duties(), "0 0 0 0");
    EXPECT_FALSE(cached(id(0), "宠物").has("7"));
    // Pet 9 stays, but its link and bonus must go too, or it would name a pet that no longer
    // exists.
    EXPECT_EQ(cached(id(0), "宠物").integer("//9.共生ID"), 0);
    EXPECT_EQ(cached(id(0), "宠物").integer("//9.共生物攻"), 0);
    EXPECT_EQ(bag_units(id(0), "鬼卒灵魄"), 1);
  }
}

TEST_F(GhostRefinement, ConversionsThatChangeNothing) {
  std::string full = "{";
  // Slots 41 to 165 take one sword each, 125 in all, which leaves no free slot for the soul.
  for (int slot = 41; slot <= 165; ++slot) {
    full += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + R"(":{"0":{"1":"青锋剑","31":1,"203":1,"270":0}})";
  }
  full += "}";
  // Kinds 7 and 8 are refused although the training tests treat them as ghost pets too. 999,999 is
  // one coin short; the other cases hold 5,000,000, so coins cannot be their reason.
  const struct {
    const char* what;
    int kind;
    int coins;
    std::string bag;
    const char* request;
    Packets replies;
  } cases[] = {
      {"kind 7", 7, 5000000, "{}", "B3 23 00 01", {}},
      {"kind 8", 8, 5000000, "{}", "B3 23 00 01", {}},
      {"no pet at the position", 6, 5000000, "{}", "B3 23 00 02", {}},
      {"999,999 游戏币", 6, 999999, "{}", "B3 23 00 01", {"1FE5 游戏币不足#R1000000#n，无法转化#R鬼卒"}},
      {"a full bag", 6, 5000000, full, "B3 23 00 01", {"1FE5 背包不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("游戏币":)" + std::to_string(c.coins));
    pet(c.kind);
    cache(id(0), "背包", c.bag);
    const std::string pets_before = cached(id(0), "宠物").dump();
    EXPECT_EQ(pet_packets(replies(*client_, c.request)), c.replies);
    EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), c.coins);
    EXPECT_EQ(cached(id(0), "宠物").dump(), pets_before);
    EXPECT_EQ(bag_units(id(0), "鬼卒灵魄"), 0);
  }
}

}  // namespace
