// Ascension over a real session: the window the NPC option opens, the 灵魄 handed in
// through it (B0FB) with the growths before and after, and the submissions that take
// nothing.
#include "pets/advancement/ascension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pet_fixture.h"
#include "support/sample_data.h"
#include "workshop_fixture.h"

namespace {

using pets_test::bag_item;
using Packets = std::vector<std::string>;

// The reply to a pet below level 115. The window also gives it when no pet is set to fight, while
// a submission without a fighting pet gets no reply at all.
constexpr const char* kTooLow = "1FE5 宠物等级低于115无法飞升!";

// 气血 1000 + 50 + 30 + 20 = 1100 before, 1300 − 1000 = 300 more after; the attacks add
// their strengthening.
constexpr const char* kAscensionGrowths =
    R"("气血成长":1000,"点化气血":50,"羽化气血":30,"幻化气血":20,"法力成长":800,"速度成长":1000,"点化速度":10,)"
    R"("物攻成长":1000,"强化物攻":88,"法攻成长":900,"羽化法攻":5,"强化法攻":12)";

class PetAscension : public pets_test::WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before the table is set.
    if (IsSkipped() || HasFatalFailure()) return;
    // Ascension adds the distance from the base growth to these values: 1300 − 1000 = 300 health,
    // 900 − 800 = 100 mana, 1100 − 1000 = 100 speed, 1200 − 1000 = 200 and 1000 − 900 = 100 for
    // the attacks. The other growth layers do not shrink the gain.
    ASSERT_TRUE(test_support::set_table(
        "宠物配置",
        R"({"灵鹤":{"FlyMaxHpGrow":1300,"FlyMaxMpGrow":900,"FlyMaxSpGrow":1100,"FlyMaxAdGrow":1200,"FlyMaxApGrow":1000}})"));
  }

  // The text in more follows the last growth directly, so it has to begin with a comma.
  static std::string crane(int level, const std::string& more = "") {
    return pet(7, 1, "灵鹤", R"("等级":)" + std::to_string(level) + "," + kAscensionGrowths + more);
  }
  // Slots 41 to 44 hold a 灵魄 each, 45 another item, 5 (outside the bag) a 灵魄.
  static std::string souls() {
    // One unit per slot, so a slot that is handed in disappears from the bag. Slot 5 holds the
    // same item, which leaves its place as the sole reason to refuse it.
    const std::string soul = bag_item("2阶骑宠灵魄", 1);
    return R"({"5":)" + soul + R"(,"41":)" + soul + R"(,"42":)" + soul + R"(,"43":)" + soul + R"(,"44":)" + soul +
           R"(,"45":)" + bag_item("点化丹", 1) + "}";
  }
  // Calls the handler directly on the session's connection and reduces what the client received to
  // short texts.
  Packets window() {
    const net::ConnectionId c = connection_of(id(0));
    return pet_packets(packets_of(*client_, c, [c] { 宠物_宠物飞升(c); }));
  }
  std::vector<字节集> hand_in(const std::string& slots) { return send("B0 FB " + text16(slots)); }
};

TEST_F(PetAscension, TheWindowOpensFromLevel115) {
  const std::string opened = "5001 #R飞升不需要提交药品,只需要2阶骑宠灵魄即可!";
  const struct {
    const char* what;
    std::string members;
    std::string pets;
    Packets replies;
  } cases[] = {
      {"level 114", R"("参战":7)", crane(114), {kTooLow}},
      {"no fighting pet", "", crane(120), {kTooLow}},
      {"level 115", R"("参战":7)", crane(115), {opened, "B0FC"}},
      {"an ascended pet", R"("参战":7)", crane(120, R"(,"飞升":1)"), {opened, "B0FC"}},
  };
  // ASSERT stops at the first mismatch, because the byte check after the loop relies on the pet
  // the last case stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), c.members);
    pets(c.pets);
    ASSERT_EQ(window(), c.replies);
  }
  // Still the ascended level 120 pet. The window names pet 7 and lists five 16-bit fields, codes
  // 0068 to 006C, the same codes B0 FD uses for the growths.
  const net::ConnectionId c = connection_of(id(0));
  const auto got = packets_of(*client_, c, [c] { 宠物_宠物飞升(c); });
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(payload(got[1]),
            "B0 FC 00 00 00 07 00 05 00 68 02 00 36 00 69 02 00 14 00 6A 02 00 40 00 6B 02 00 1A 00 6C 02 00 43");
}

TEST_F(PetAscension, HandingInThreeSoulsAscendsOnce) {
  character(id(0), R"("参战":7)");
  pets(crane(115));
  cache(id(0), "背包", souls());
  const auto got = hand_in("41,42,43");
  EXPECT_EQ(pet_packets(got), (Packets{"FFF5", "FFF5", "FFF5", "B0FD", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7"}));
  // The growth packet is the fourth, after one FFF5 for each of the three slots, so the size is
  // checked before indexing.
  ASSERT_GE(got.size(), 4u);
  // Before: 1100, 800, 1010, 1088, 917; after: 1400, 900, 1110, 1288, 1017.
  EXPECT_EQ(payload(got[3]),
            "B0 FD 00 00 00 07 "
            "00 05 00 68 02 04 4C 00 69 02 03 20 00 6A 02 03 F2 00 6B 02 04 40 00 6C 02 03 95 "
            "00 05 00 68 02 05 78 00 69 02 03 84 00 6A 02 04 56 00 6B 02 05 08 00 6C 02 03 F9");
  配置表 now = pet_now(7);
  EXPECT_EQ(now.integer("飞升"), 1);
  EXPECT_EQ(now.integer("飞升气血"), 300);
  EXPECT_EQ(now.integer("飞升法力"), 100);
  EXPECT_EQ(now.integer("飞升速度"), 100);
  EXPECT_EQ(now.integer("飞升物攻"), 200);
  EXPECT_EQ(now.integer("飞升法攻"), 100);
  配置表 bag = cached(id(0), "背包");
  // Only the three named slots are gone; the fourth soul stays.
  EXPECT_EQ(bag.member_names(), (std::vector<std::string>{"5", "44", "45"}));

  // A second submission takes nothing and leaves the pet as it is.
  const 配置表 after = pet_now(7);
  EXPECT_TRUE(hand_in("44,5,45").empty());
  EXPECT_TRUE(hand_in("44,44,44").empty());
  // The two lists above would be refused for any pet. With the bag refilled, the list is valid and
  // only the finished ascension can refuse it.
  cache(id(0), "背包", souls());
  EXPECT_TRUE(hand_in("41,42,43").empty());
  EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(souls()).dump());
  EXPECT_EQ(pet_now(7).dump(), after.dump());
}

// Three is the minimum, not the price: a fourth soul is consumed too, yet the pet ascends once.
TEST_F(PetAscension, FourSoulsAreAllTaken) {
  character(id(0), R"("参战":7)");
  pets(crane(130));
  cache(id(0), "背包", souls());
  EXPECT_EQ(pet_packets(hand_in("44,43,42,41")),
            (Packets{"FFF5", "FFF5", "FFF5", "FFF5", "B0FD", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7"}));
  EXPECT_EQ(cached(id(0), "背包").member_names(), (std::vector<std::string>{"5", "45"}));
  EXPECT_EQ(pet_now(7).integer("飞升"), 1);
}

TEST_F(PetAscension, SubmissionsThatTakeNothing) {
  const struct {
    const char* what;
    std::string members;
    std::string pets;
    std::string slots;
    Packets replies;
  } cases[] = {
      {"two slots", R"("参战":7)", crane(115), "41,42", {}},
      {"a slot listed twice", R"("参战":7)", crane(115), "41,41,42", {}},
      {"a slot of another item", R"("参战":7)", crane(115), "41,42,45", {}},
      {"an empty slot", R"("参战":7)", crane(115), "41,42,46", {}},
      {"a slot outside the bag", R"("参战":7)", crane(115), "41,42,5", {}},
      {"level 114", R"("参战":7)", crane(114), "41,42,43", {kTooLow}},
      {"no fighting pet", "", crane(120), "41,42,43", {}},
      {"an ascended pet", R"("参战":7)", crane(120, R"(,"飞升":1)"), "41,42,43", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), c.members);
    pets(c.pets);
    cache(id(0), "背包", souls());
    EXPECT_EQ(pet_packets(hand_in(c.slots)), c.replies);
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(souls()).dump());
    // The last case starts with 飞升 already 1, so the missing health layer is what shows that
    // nothing was applied.
    EXPECT_FALSE(pet_now(7).has("飞升气血"));
  }
}

}  // namespace
