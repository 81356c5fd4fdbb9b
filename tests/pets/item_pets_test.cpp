// Ghost pets summoned for seven 灵海残卷 (B2 D3) over a real session, with the tier and
// name draws fixed: the pieces taken, the pet made from the sample tables, the replies,
// and the summons that take nothing.
#include "pets/advancement/item_pets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "pet_fixture.h"
#include "support/sample_data.h"

namespace {

using pets_test::bag_item;
using Packets = std::vector<std::string>;

// The draws of a tier: 1 of 10000 passes the 1 % test, 1000 the 10 %, 5000 neither; then
// the name's place in its tier.
std::vector<std::int32_t> tier(int t, int name) {
  if (t == 1) return {1, name};
  if (t == 2) return {5000, 1000, name};
  return {5000, 5000, name};
}

class GhostSummon : public pets_test::PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    client_ = &online(id(0));
  }
  void TearDown() override {
    core::random::reset();
    PetTest::TearDown();
  }
  std::vector<字节集> summon(std::vector<std::int32_t> draws) {
    core::random::script(std::move(draws));
    return replies(*client_, "B2 D3");
  }
  static std::string pieces(int slot, int count, int bound = 0) {
    return "\"" + std::to_string(slot) + "\":" + bag_item("灵海残卷", count, 1, bound);
  }
  配置表 only_pet() {
    const 配置表 pets = cached(id(0), "宠物");
    EXPECT_EQ(pets.size(), 1u);
    return pets.size() == 1 ? 配置表(pets.object(pets.member_names()[0])) : 配置表{};
  }

  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(GhostSummon, SevenPiecesSummonTheDrawnGhost) {
  character(id(0));
  cache(id(0), "宠物", "{}");
  cache(id(0), "背包", "{" + pieces(41, 7) + "}");
  const auto got = summon(tier(1, 1));
  const Packets seen = pet_packets(got);
  ASSERT_GE(seen.size(), 8u);
  const 配置表 pet = only_pet();
  const std::string id_text = std::to_string(pet.integer("ID"));
  EXPECT_EQ(Packets(seen.begin(), seen.begin() + 8),
            (Packets{"FFF5", "FFE3 " + id_text + " mount", "FFE3 " + id_text + " panel", "A004",
                     "5001 #n恭喜你获得宠物阎摩", "B2D2", "B2D4", "23A9"}));
  EXPECT_EQ(payload(got[5]), "B2 D2 " + be32(pet.integer("ID")));
  EXPECT_EQ(payload(got[6]), "B2 D4 01");
  // "阎摩:1333" in GBK behind its length, in window C3 51.
  EXPECT_EQ(payload(got[7]), "23 A9 C3 51 09 D1 D6 C4 A6 3A 31 33 33 33");
  // Then every carried pet again.
  EXPECT_GT(seen.size(), 8u);
  EXPECT_EQ(pet.text("原名"), "阎摩");
  EXPECT_EQ(pet.integer("类型"), 6);
  EXPECT_EQ(cached(id(0), "角色").integer("参战"), 0);
  EXPECT_FALSE(cached(id(0), "背包").has("41"));
}

TEST_F(GhostSummon, TiersAndThePiecesTaken) {
  const struct {
    const char* what;
    std::vector<std::int32_t> draws;
    std::string bag;
    const char* name;
    int kind;
    std::vector<std::pair<int, int>> left;  // slot, pieces
  } cases[] = {
      {"tier 1, last name", tier(1, 4), "{" + pieces(41, 9) + "}", "冥炎之灵", 6, {{41, 2}}},
      // Three unbound do not suffice: seven of any binding, lowest slot first.
      {"tier 2, bound ones too", tier(2, 2), "{" + pieces(41, 3) + "," + pieces(42, 10, 2) + "}", "牛头狱卒", 8,
       {{41, 0}, {42, 6}}},
      // Enough unbound ones: the bound stack before them stays.
      {"tier 3, unbound first", tier(3, 4), "{" + pieces(41, 10, 2) + "," + pieces(42, 7) + "}", "狱獒", 8,
       {{41, 10}, {42, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0));
    cache(id(0), "宠物", "{}");
    cache(id(0), "背包", c.bag);
    summon(c.draws);
    const 配置表 pet = only_pet();
    EXPECT_EQ(pet.text("原名"), c.name);
    EXPECT_EQ(pet.integer("类型"), c.kind);
    for (const auto& [slot, count] : c.left) {
      EXPECT_EQ(cached(id(0), "背包").integer("//" + std::to_string(slot) + ".0.203"), count) << slot;
    }
  }
}

TEST_F(GhostSummon, SummonsThatTakeNothing) {
  const std::string eight = pets_test::eight_carried();
  const struct {
    const char* what;
    std::string bag;
    std::string pets;
    const char* table;  // the pet table, when not the sample's
    Packets replies;
  } cases[] = {
      {"six pieces", "{" + pieces(41, 4) + "," + pieces(42, 2, 2) + "}", "{}", nullptr,
       {"1FE5 背包灵海残卷不足，无法召唤鬼宠！！！！", "B2D4"}},
      {"eight carried", "{" + pieces(41, 7) + "}", eight, nullptr, {"1FE5 #n宠物携带上限", "B2D4"}},
      {"a name the pet table lacks", "{" + pieces(41, 7) + "}", "{}", R"({"青蛙":{"icon":1}})", {"B2D4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.table) {
      ASSERT_TRUE(test_support::set_table("宠物配置", c.table));
    }
    character(id(0));
    cache(id(0), "宠物", c.pets);
    cache(id(0), "背包", c.bag);
    EXPECT_EQ(pet_packets(summon(tier(3, 1))), c.replies);
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(c.bag).dump());
    EXPECT_EQ(cached(id(0), "宠物").dump(), 配置表::from_text(c.pets).dump());
  }
}

}  // namespace
