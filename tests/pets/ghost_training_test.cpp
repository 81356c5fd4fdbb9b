// Ghost-pet training over a real session: concentration (B2 D9) with its draws fixed,
// cultivation (B2 D7) step by step, soul transfer (B2 EF), symbiosis (B2 E3) and its
// cancelling (B2 E4), and the requests each of them refuses without taking anything.
#include "pets/advancement/ghost_training.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "pet_fixture.h"

namespace {

using pets_test::bag_item;
using pets_test::bag_with;
using Packets = std::vector<std::string>;

// A scripted draw counts from 1 through the attributes in this order, leaving out those already
// taken: 5 is mana_effect at first, and with that gone 2 is speed_effect.
constexpr const char* kAttributes[] = {"life_effect", "speed_effect", "phy_effect", "mag_effect", "mana_effect"};
constexpr const char* kSums[] = {"凝神气血", "凝神速度", "凝神物攻", "凝神法攻", "凝神法力"};

// The tests write the character, the pets and the bag straight into the cache, send requests as
// hex text through client_ and read the cache back. pets() replaces the whole document, so the
// cases of one test start from the same state.
class GhostTraining : public pets_test::PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    client_ = &online(id(0));
  }
  void TearDown() override {
    // Drops what a test has scripted, so that its draws do not reach the next test.
    core::random::reset();
    PetTest::TearDown();
  }
  // A carried pet as a pet-document member: ID, position, kind and what the case adds.
  static std::string pet(int pet_id, int position, int kind, const std::string& members = "") {
    // pet(7, 1, 6) gives "7":{"ID":7,"原名":"宠7","等级":10,"位置":1,"类型":6}. The 原名 built from the ID is
    // what the symbiosis tests expect as the partner's 共生名.
    return "\"" + std::to_string(pet_id) + R"(":{"ID":)" + std::to_string(pet_id) + R"(,"原名":"宠)" +
           std::to_string(pet_id) + R"(","等级":10,"位置":)" + std::to_string(position) + R"(,"类型":)" +
           std::to_string(kind) + (members.empty() ? "" : "," + members) + "}";
  }
  void pets(const std::vector<std::string>& members) {
    std::string doc = "{";
    for (const std::string& m : members) doc += (doc.size() > 1 ? "," : "") + m;
    cache(id(0), "宠物", doc + "}");
  }
  配置表 pet_now(int pet_id) { return cached(id(0), "宠物").object(std::to_string(pet_id)); }
  Packets sent(const std::string& request) { return pet_packets(replies(*client_, request)); }

  test_support::ProtocolClient* client_ = nullptr;
};

// ---- concentration -------------------------------------------------------------------

constexpr const char* kTwoLayers = R"("凝神":{"1":{"life_effect":2},"2":{"speed_effect":5,"phy_effect":1}},)"
                                   R"("凝神气血":2,"凝神速度":5,"凝神物攻":1)";

TEST_F(GhostTraining, OneBoundHerbRerollsTheLayerWhole) {
  character(id(0));
  pets({pet(7, 1, 6, kTwoLayers)});
  cache(id(0), "背包", bag_with(bag_item("凝神草", 1, 1, 2)));
  // 1500 passes the 15 % test: three attributes; then for each its place among the
  // names left and its level.
  core::random::script({1500, 5, 3, 1, 5, 2, 1});
  const auto got = replies(*client_, "B2 D9 00 01 02 00");
  ASSERT_EQ(pet_packets(got), (Packets{"FFF5", "B2DA", "1FE5 #R凝神成功！", "FFE3 7 concentration", "FFE3 7 mount",
                                       "FFE3 7 panel"}));
  EXPECT_EQ(payload(got[1]), "B2 DA 00 01 01");
  const 配置表 after = pet_now(7);
  // The dump is compared as text, so member order counts. Attributes stand in the order drawn:
  // place 5 is mana at level 3, place 1 is life at 5, then place 2 of speed, phy and mag is phy at
  // 1.
  EXPECT_EQ(after.object("凝神").dump(),
            R"({"1":{"life_effect":2},"2":{"mana_effect":3,"life_effect":5,"phy_effect":1}})");
  // Layer 1 and the new layer 2, nothing of the old one.
  const int sums[] = {7, 0, 1, 0, 3};
  // 凝神气血 is 2 from layer 1 plus 5 from the new layer 2; 凝神速度 falls from 5 to 0 because the old
  // layer 2 held all of it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(after.integer(kSums[i]), sums[i]) << kSums[i];
  // Spending the last unit removes the slot itself, not just its count.
  EXPECT_FALSE(cached(id(0), "背包").has("41"));
}

TEST_F(GhostTraining, TheDrawDecidesHowManyAttributes) {
  // A first draw up to 1500 gives three attributes; otherwise a second draw gives two up to 3000
  // and one above it. Pairs of place and level follow. Rerolling layer 1 puts it behind layer 2 in
  // the text, so a rerolled layer moves to the end.
  const struct {
    const char* what;
    int layer;
    std::vector<std::int32_t> draws;
    const char* layers;  // 凝神 afterwards
  } cases[] = {
      {"15 % at its edge: three, never one twice", 3, {1500, 1, 5, 1, 4, 1, 1},
       R"({"1":{"life_effect":2},"2":{"speed_effect":5,"phy_effect":1},)"
       R"("3":{"life_effect":5,"speed_effect":4,"phy_effect":1}})"},
      {"then 30 %: two", 1, {1501, 3000, 2, 1, 2, 4},
       R"({"2":{"speed_effect":5,"phy_effect":1},"1":{"speed_effect":1,"phy_effect":4}})"},
      {"else one", 5, {1501, 3001, 5, 2},
       R"({"1":{"life_effect":2},"2":{"speed_effect":5,"phy_effect":1},"5":{"mana_effect":2}})"},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets({pet(7, 1, 7, kTwoLayers)});
    cache(id(0), "背包", bag_with(bag_item("凝神草", 2)));
    core::random::script(c.draws);
    sent("B2 D9 00 01 0" + std::to_string(c.layer) + " 00");
    // The layers alone would not show a surplus draw; an empty script shows that all the scripted
    // ones were used.
    EXPECT_EQ(core::random::script_left(), 0u);
    EXPECT_EQ(pet_now(7).object("凝神").dump(), c.layers);
  }
}

// The draws are random here, so the checks are bounds: one to three distinct attributes at levels
// 1 to 5. Thirty herbs meet thirty rounds, and the slot gone at the end shows that all thirty were
// spent.
TEST_F(GhostTraining, RandomLayersKeepTheirShape) {
  character(id(0));
  pets({pet(7, 1, 8)});
  cache(id(0), "背包", bag_with(bag_item("凝神草", 30)));
  for (int round = 0; round < 30; ++round) {
    sent("B2 D9 00 01 04 00");
    const 配置表 layer = pet_now(7).object("//凝神.4");
    const auto names = layer.member_names();
    ASSERT_GE(names.size(), 1u);
    ASSERT_LE(names.size(), 3u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) {
      EXPECT_NE(std::find(std::begin(kAttributes), std::end(kAttributes), name), std::end(kAttributes)) << name;
      EXPECT_GE(layer.integer(name), 1);
      EXPECT_LE(layer.integer(name), 5);
    }
  }
  EXPECT_EQ(cached(id(0), "背包").has("41"), false);
}

TEST_F(GhostTraining, UnboundHerbsGoFirst) {
  character(id(0));
  pets({pet(7, 1, 6)});
  // The bound stack lies in the lower slot, so a search in slot order would take it first.
  // Expected are the 3 bound herbs untouched and the 2 unbound ones reduced to 1.
  cache(id(0), "背包", R"({"41":)" + bag_item("凝神草", 3, 1, 2) + R"(,"42":)" + bag_item("凝神草", 2) + "}");
  sent("B2 D9 00 01 01 00");
  EXPECT_EQ(cached(id(0), "背包").integer("//41.0.203"), 3);
  EXPECT_EQ(cached(id(0), "背包").integer("//42.0.203"), 1);
}

TEST_F(GhostTraining, ConcentrationRefusals) {
  // Layers run from 1 to 5, so 0 and 6 lie just outside. The case without a herb answers with a
  // tip; the others send nothing.
  const struct {
    const char* what;
    std::string bag;
    std::string request;
    int kind;
    Packets replies;
  } cases[] = {
      {"no herb", bag_with(bag_item("回春散", 1)), "B2 D9 00 01 01 00", 6, {"1FE5 背包凝神草不足，无法凝神"}},
      {"layer 0", bag_with(bag_item("凝神草", 1)), "B2 D9 00 01 00 00", 6, {}},
      {"layer 6", bag_with(bag_item("凝神草", 1)), "B2 D9 00 01 06 00", 6, {}},
      {"an ordinary pet", bag_with(bag_item("凝神草", 1)), "B2 D9 00 01 01 00", 5, {}},
      {"no pet at the position", bag_with(bag_item("凝神草", 1)), "B2 D9 00 02 01 00", 6, {}},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets({pet(7, 1, c.kind, kTwoLayers)});
    cache(id(0), "背包", c.bag);
    const std::string before = cached(id(0), "宠物").dump();
    EXPECT_EQ(sent(c.request), c.replies);
    // Both sides pass through the same dump, so differences in formatting cannot fail the
    // comparison.
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(c.bag).dump());
    EXPECT_EQ(cached(id(0), "宠物").dump(), before);
  }
}

// ---- cultivation ---------------------------------------------------------------------

TEST_F(GhostTraining, EachStepOfCultivation) {
  // A rank has five levels, so steps is (rank - 1) * 5 + level: rank 2 at level 3 is step 8. From
  // level 5 the next step opens the following rank at level 1. A step costs 1,000 鬼气 and may leave
  // 0, as in the third case.
  const struct {
    const char* what;
    std::string before;  // 培元介 and 培元级, when set
    int energy;
    int rank, level, steps;
  } cases[] = {
      {"the first step", "", 1500, 1, 1, 1},
      {"within the rank", R"("培元介":2,"培元级":2)", 2000, 2, 3, 8},
      {"the sixth step opens rank 2", R"("培元介":1,"培元级":5)", 1000, 2, 1, 6},
      {"the eleventh opens rank 3", R"("培元介":2,"培元级":5)", 5000, 3, 1, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("鬼气":)" + std::to_string(c.energy));
    pets({pet(7, 1, 6, c.before)});
    const auto got = replies(*client_, "B2 D7 00 01");
    ASSERT_EQ(pet_packets(got), (Packets{"B2D8", "FFF7 03C003=" + std::to_string(c.energy - 1000),
                                         "1FE5 #R培元成功！", "FFE3 7 cultivation", "FFE3 7 mount", "FFE3 7 panel"}));
    // Position, 01 00 01 and "speed" behind its length.
    EXPECT_EQ(payload(got[0]), "B2 D8 00 01 01 00 01 05 73 70 65 65 64");
    EXPECT_EQ(cached(id(0), "角色").integer("鬼气"), c.energy - 1000);
    const 配置表 after = pet_now(7);
    EXPECT_EQ(after.integer("培元介"), c.rank);
    EXPECT_EQ(after.integer("培元级"), c.level);
    const int n = c.steps;
    // The pet starts without a 培元 member, so these totals follow from the step number, not from
    // adding to stored values: step 8 gives speed 80, phy_power 640, max_life 4000, mag_power 400
    // and def 1600.
    EXPECT_EQ(after.object("培元").dump(), R"({"speed":)" + std::to_string(10 * n) + R"(,"phy_power":)" +
                                               std::to_string(80 * n) + R"(,"max_life":)" + std::to_string(500 * n) +
                                               R"(,"mag_power":)" + std::to_string(50 * n) + R"(,"def":)" +
                                               std::to_string(200 * n) + "}");
  }
}

TEST_F(GhostTraining, CultivationRefusals) {
  // 999 is one below the price; the other two cases hold 5000, so the energy is not what stops
  // them.
  const struct {
    const char* what;
    int energy;
    int kind;
    const char* request;
    Packets replies;
  } cases[] = {
      // The client's answer still comes first.
      {"999 鬼气", 999, 6, "B2 D7 00 01", {"B2D8", "1FE5 角色鬼气不足，无法培元宠物"}},
      {"an ordinary pet", 5000, 3, "B2 D7 00 01", {}},
      {"no pet at the position", 5000, 6, "B2 D7 00 03", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("鬼气":)" + std::to_string(c.energy));
    pets({pet(7, 1, c.kind, R"("培元介":1,"培元级":2)")});
    const std::string before = cached(id(0), "宠物").dump();
    EXPECT_EQ(pet_packets(replies(*client_, c.request)), c.replies);
    EXPECT_EQ(cached(id(0), "角色").integer("鬼气"), c.energy);
    EXPECT_EQ(cached(id(0), "宠物").dump(), before);
  }
}

// ---- soul transfer -------------------------------------------------------------------

constexpr const char* kTrained = R"("培元介":2,"培元级":3,"培元":{"speed":80},"凝神":{"1":{"mag_effect":4}},)"
                                 R"("凝神法攻":4,"名字":"甲")";
// Lacks 凝神 and 凝神法攻, while kTrained lacks 凝神气血, so the exchange meets members that one pet has and
// the other does not.
constexpr const char* kFresh = R"("培元介":1,"培元级":1,"培元":{"speed":10},"凝神气血":9,"名字":"乙")";

TEST_F(GhostTraining, SoulTransferExchangesTheTraining) {
  character(id(0));
  pets({pet(7, 1, 7, kTrained), pet(8, 2, 8, kFresh)});
  // The tip comes first, then cultivation for both pets, concentration for both, and last the
  // mount and panel pair of each pet, in the order of the request.
  EXPECT_EQ(sent("B2 EF 00 01 00 02"),
            (Packets{"1FE5 #R移魂成功！", "FFE3 7 cultivation", "FFE3 8 cultivation", "FFE3 7 concentration",
                     "FFE3 8 concentration", "FFE3 7 mount", "FFE3 7 panel", "FFE3 8 mount", "FFE3 8 panel"}));
  const 配置表 a = pet_now(7), b = pet_now(8);
  EXPECT_EQ(a.integer("培元介"), 1);
  EXPECT_EQ(a.integer("培元级"), 1);
  EXPECT_EQ(a.object("培元").dump(), R"({"speed":10})");
  // Pet 8 had no layers to give, so pet 7 must lose the member; copying just the members present
  // would leave its old layers behind.
  EXPECT_FALSE(a.has("凝神"));
  EXPECT_EQ(a.integer("凝神气血"), 9);
  EXPECT_FALSE(a.has("凝神法攻"));
  EXPECT_EQ(b.integer("培元介"), 2);
  EXPECT_EQ(b.integer("培元级"), 3);
  EXPECT_EQ(b.object("凝神").dump(), R"({"1":{"mag_effect":4}})");
  EXPECT_EQ(b.integer("凝神法攻"), 4);
  EXPECT_FALSE(b.has("凝神气血"));
  // What is not training stays with its pet.
  EXPECT_EQ(a.text("名字"), "甲");
  EXPECT_EQ(b.text("名字"), "乙");
}

// With both positions the same, the pet must end with what it had: removing one side's members
// before reading the other's would wipe its training. The updates still go out for each side, so
// pet 7 appears twice.
TEST_F(GhostTraining, SoulTransferOfOnePetWithItselfKeepsIt) {
  character(id(0));
  pets({pet(7, 1, 7, kTrained)});
  EXPECT_EQ(sent("B2 EF 00 01 00 01"),
            (Packets{"1FE5 #R移魂成功！", "FFE3 7 cultivation", "FFE3 7 cultivation", "FFE3 7 concentration",
                     "FFE3 7 concentration", "FFE3 7 mount", "FFE3 7 panel", "FFE3 7 mount", "FFE3 7 panel"}));
  const 配置表 a = pet_now(7);
  EXPECT_EQ(a.integer("培元级"), 3);
  EXPECT_EQ(a.object("凝神").dump(), R"({"1":{"mag_effect":4}})");
  EXPECT_EQ(a.integer("凝神法攻"), 4);
}

TEST_F(GhostTraining, SoulTransferNeedsTwoGhostPets) {
  const struct {
    const char* what;
    int second_kind;
    const char* request;
  } cases[] = {
      {"an ordinary pet", 2, "B2 EF 00 01 00 02"},
      {"an empty position", 8, "B2 EF 00 01 00 05"},
      {"an empty position first", 8, "B2 EF 00 05 00 01"},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets({pet(7, 1, 7, kTrained), pet(8, 2, c.second_kind, kFresh)});
    const std::string before = cached(id(0), "宠物").dump();
    EXPECT_EQ(sent(c.request), Packets{});
    EXPECT_EQ(cached(id(0), "宠物").dump(), before);
  }
}

// ---- symbiosis -----------------------------------------------------------------------

TEST_F(GhostTraining, SymbiosisBonusesAndNames) {
  // The ordinary pet's value fits twice the rank, capped at 6 and 0 when missing, plus the ghost's
  // kind minus 5: kind 8 gives 12 + 3 = 15, kind 6 at rank 2 gives 4 + 1 = 5, kind 7 without a
  // rank gives 2.
  const struct {
    const char* what;
    int ghost_kind;
    std::string ghost_members;
    const char* request;  // the ghost pet 7 stands at position 1, the ordinary 8 at 2
    int ordinary_value;
  } cases[] = {
      {"kind 8, rank 9 counts as 6", 8, R"("培元介":9)", "B2 E3 00 01 00 02", 15},
      {"the ordinary pet named first", 6, R"("培元介":2)", "B2 E3 00 02 00 01", 5},
      {"never cultivated", 7, "", "B2 E3 00 01 00 02", 2},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets({pet(7, 1, c.ghost_kind, c.ghost_members), pet(8, 2, 3, R"("幻化物攻次数":3,"幻化气血次数":1)")});
    // The packets follow the order of the request, while the bonuses depend on which pet is the
    // ghost, so x and y serve the packets alone.
    const bool ghost_first = std::string(c.request) == "B2 E3 00 01 00 02";
    const std::string x = ghost_first ? "7" : "8", y = ghost_first ? "8" : "7";
    EXPECT_EQ(sent(c.request), (Packets{"FFE3 " + x + " mount", "FFE3 " + x + " panel", "FFE3 " + y + " mount",
                                        "FFE3 " + y + " panel", "FFE3 " + x + " symbiosis",
                                        "FFE3 " + y + " symbiosis"}));
    const 配置表 ghost = pet_now(7), ordinary = pet_now(8);
    // The ghost gains five for each 幻化 count of the ordinary pet: 3 for 物攻 gives 15, 1 for 气血
    // gives 5, and a count the pet lacks gives 0.
    const int ghost_values[] = {5, 0, 0, 15, 0};
    const char* keys[] = {"共生气血", "共生法力", "共生速度", "共生物攻", "共生法攻"};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(ghost.integer(keys[i]), ghost_values[i]) << keys[i];
      EXPECT_EQ(ordinary.integer(keys[i]), c.ordinary_value) << keys[i];
    }
    EXPECT_EQ(ghost.text("共生ID"), "8");
    EXPECT_EQ(ghost.text("共生名"), "宠8");
    EXPECT_EQ(ordinary.text("共生ID"), "7");
    EXPECT_EQ(ordinary.text("共生名"), "宠7");
  }
}

TEST_F(GhostTraining, SymbiosisNeedsOneGhostAndOneOrdinaryPet) {
  const struct {
    const char* what;
    int first_kind, second_kind;
    const char* request;
  } cases[] = {
      {"two ordinary pets", 3, 5, "B2 E3 00 01 00 02"},
      {"two ghost pets", 6, 8, "B2 E3 00 01 00 02"},
      {"one ghost pet twice", 6, 3, "B2 E3 00 01 00 01"},
      {"an empty position", 6, 3, "B2 E3 00 01 00 04"},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rank and the 幻化 count would both yield bonuses, so a link made against the rule would
    // show in the document.
    pets({pet(7, 1, c.first_kind, R"("培元介":3)"), pet(8, 2, c.second_kind, R"("幻化物攻次数":3)")});
    const std::string before = cached(id(0), "宠物").dump();
    EXPECT_EQ(sent(c.request), Packets{});
    EXPECT_EQ(cached(id(0), "宠物").dump(), before);
  }
}

// The two ends of one link: this one belongs to pet 7, kLinked97 to pet 9. Their bonuses sit on
// different attributes and just have to be non-zero for the clearing to show.
constexpr const char* kLinked79 = R"("共生ID":"9","共生名":"宠9","共生物攻":15)";
constexpr const char* kLinked97 = R"("共生ID":"7","共生名":"宠7","共生气血":4,"共生法攻":4)";

TEST_F(GhostTraining, NewPartnersLeaveTheirFormerOnes) {
  character(id(0));
  // Ghost 7 was linked to 9, ordinary 8 to ghost 10.
  pets({pet(7, 1, 6, kLinked79), pet(8, 2, 1, R"("共生ID":"10","共生名":"宠10","共生速度":6)"),
        pet(9, 3, 2, kLinked97), pet(10, 4, 7, R"("共生ID":"8","共生名":"宠8","共生法力":5)")});
  // The new pair is updated first, then the former partners with mount, panel and symbiosis
  // together: 9, left by pet 7, before 10, left by pet 8.
  EXPECT_EQ(sent("B2 E3 00 01 00 02"),
            (Packets{"FFE3 7 mount", "FFE3 7 panel", "FFE3 8 mount", "FFE3 8 panel", "FFE3 7 symbiosis",
                     "FFE3 8 symbiosis", "FFE3 9 mount", "FFE3 9 panel", "FFE3 9 symbiosis", "FFE3 10 mount",
                     "FFE3 10 panel", "FFE3 10 symbiosis"}));
  EXPECT_EQ(pet_now(7).text("共生ID"), "8");
  EXPECT_EQ(pet_now(8).text("共生ID"), "7");
  // The old 6 is replaced, not added to: an uncultivated ghost of kind 6 gives 1.
  EXPECT_EQ(pet_now(8).integer("共生速度"), 1);
  for (int former : {9, 10}) {
    SCOPED_TRACE(former);
    const 配置表 p = pet_now(former);
    EXPECT_EQ(p.integer("共生ID"), 0);
    EXPECT_EQ(p.text("共生名"), "");
    for (const char* k : {"共生气血", "共生法力", "共生速度", "共生物攻", "共生法攻"}) EXPECT_EQ(p.integer(k), 0) << k;
  }
}

TEST_F(GhostTraining, CancellingTheSymbiosis) {
  // The partner is taken from the named pet's own 共生ID. In the third case pet 7 has none, so its
  // leftover bonus is cleared while pet 9, which still names 7, keeps its link.
  const struct {
    const char* what;
    std::vector<std::string> pets;
    const char* request;
    Packets replies;
    std::vector<int> cleared;
  } cases[] = {
      {"from the ghost pet", {pet(7, 1, 6, kLinked79), pet(9, 3, 2, kLinked97)}, "B2 E4 00 01",
       {"FFE3 7 mount", "FFE3 7 panel", "FFE3 9 mount", "FFE3 9 panel", "FFE3 7 symbiosis", "FFE3 9 symbiosis"},
       {7, 9}},
      {"from the ordinary pet", {pet(7, 1, 6, kLinked79), pet(9, 3, 2, kLinked97)}, "B2 E4 00 03",
       {"FFE3 9 mount", "FFE3 9 panel", "FFE3 7 mount", "FFE3 7 panel", "FFE3 9 symbiosis", "FFE3 7 symbiosis"},
       {7, 9}},
      {"without a partner", {pet(7, 1, 6, R"("共生物攻":15)"), pet(9, 3, 2, kLinked97)}, "B2 E4 00 01",
       {"FFE3 7 mount", "FFE3 7 panel", "FFE3 7 symbiosis"}, {7}},
      {"an empty position", {pet(7, 1, 6, kLinked79), pet(9, 3, 2, kLinked97)}, "B2 E4 00 02", {}, {}},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets(c.pets);
    EXPECT_EQ(sent(c.request), c.replies);
    for (int pet_id : {7, 9}) {
      const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), pet_id) != c.cleared.end();
      const 配置表 p = pet_now(pet_id);
      // Pet 7 has its bonus in 共生物攻 and pet 9 in 共生气血, so both are tested along with the name.
      // Comparing with cleared also catches a pet that lost a link it should have kept.
      EXPECT_EQ(p.integer("共生物攻") == 0 && p.integer("共生气血") == 0 && p.text("共生名").empty(), cleared)
          << pet_id;
    }
  }
}

}  // namespace
