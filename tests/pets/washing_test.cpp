// Growth washing (204E "refine", "reset", "refresh"; A01A; 8004) and strengthening (204E
// "mag", "phy"; A01E) over a real session, with the random numbers fixed where an
// outcome hangs on them.
#include "pets/care/growth_washing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/time_helpers.h"
#include "pet_fixture.h"
#include "pets/care/strengthening.h"

namespace {

// A bag with the item in slot 41.
std::string item(const std::string& name, int count, int bound = 0) {
  // The binding goes through as the last argument; the cases about bound items pass 2, the others
  // leave it at 0.
  return pets_test::bag_with(pets_test::bag_item(name, count, 1, bound));
}

// The growth maxima of 灵龟, and the strengthening limits of 灵龟 (12) and 石龟 (5).
constexpr const char* kGrowthPetTable =
    R"({"灵龟":{"maxHpGrow":1200,"maxMpGrow":1200,"maxSpGrow":1200,"maxAdGrow":1200,"maxApGrow":1200},)"
    R"("石龟":{"maxHpGrow":1200}})";
// A pet called 无名 is deliberately absent here, since one strengthening case needs a name the table
// lacks.
constexpr const char* kLimits = R"({"灵龟":12,"石龟":5})";

// The fixture loads its own growth and limit tables, keeps one client online and sets the clock.
// Tests lay pet 7 and the item in slot 41, send a request and compare both the packets and the
// cached pet.
class PetGrowth : public pets_test::PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    // The rest needs a working session, so it is left out when the base set-up skipped or failed.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("宠物配置", kGrowthPetTable));
    ASSERT_TRUE(test_support::set_table("强化配置", kLimits));
    client_ = &online(id(0));
    // The clock is set because several tests compare binding times to the exact second.
    at(2026, 3, 1, 12, 0, 0);
  }
  void TearDown() override {
    // Scripted draws that a test did not use must not reach the next one.
    core::random::reset();
    test_support::unload_table("强化配置");
    PetTest::TearDown();
  }

  // The byte 29 is hexadecimal for 41, the slot that item() fills, so the request uses the item
  // the test has just laid.
  static std::string feed(const std::string& operation) { return "20 4E 01 29 " + text8(operation); }
  // The replies are reduced to short labels here; tests that check exact bytes call replies()
  // themselves and keep the packets.
  std::vector<std::string> sent(const std::string& request) { return pet_packets(replies(*client_, request)); }
  // Pet 7 at position 1, named 灵龟 unless the members say otherwise.
  void pet(const std::string& members, const char* name = "灵龟") {
    // The whole pet document is replaced, so no pending wash or strengthening progress survives
    // from an earlier case.
    cache(id(0), "宠物", std::string(R"({"7":{"ID":7,"原名":")") + name + R"(","名字":"阿龟","位置":1,)" + members + "}}");
  }
  配置表 pet_now() { return cached(id(0), "宠物").object("7"); }
  int units() { return cached(id(0), "背包").integer("//41.0.203"); }

  test_support::ProtocolClient* client_ = nullptr;
};

constexpr const char* kWashTip = "1FE5 你的#Y灵龟#n经过洗炼，基础成长已重新生成。";
// Against the maximum of 1200 these leave gaps of 50, 0, -5, 10 and 1200: a normal one, none, a
// growth already over the maximum, a small one and a growth of zero.
constexpr const char* kGrowths = R"("气血成长":1150,"法力成长":1200,"速度成长":1205,"物攻成长":1190,"法攻成长":0)";

// A pending value lies between the gap less 10 and the gap itself. 气血成长 1150 has a gap of 50, so
// 洗气血 falls in 40 to 50; 速度成长 1205 has a gap of -5, so 洗速度 falls in -15 to -5 and would lower the
// growth. A growth exactly at its maximum gets 0.
TEST_F(PetGrowth, AWashRollsPendingValuesWithinTheGap) {
  character(id(0));
  for (const char* operation : {"refine", "reset"}) {
    SCOPED_TRACE(operation);
    const bool reset = std::string(operation) == "reset";
    // Every roll is a fresh draw: a few washes meet more of each range.
    for (int round = 0; round < 4; ++round) {
      // The pet is laid anew each round because "reset" turns kind 3 into kind 2.
      pet(std::string(R"("类型":3,)") + kGrowths);
      cache(id(0), "背包", item("超级归元露", 2));
      const auto got = replies(*client_, feed(operation));
      ASSERT_EQ(pet_packets(got), (std::vector<std::string>{"FFF5", "A01F", kWashTip, "FFE3 7 mount", "FFE3 7 panel"}));
      EXPECT_EQ(payload(got[1]), reset ? "A0 1F 00" : "A0 1F 01");
      const 配置表 after = pet_now();
      EXPECT_GE(after.integer("洗气血"), 40);
      EXPECT_LE(after.integer("洗气血"), 50);
      EXPECT_EQ(after.integer("洗法力"), 0);
      // integer() also gives 0 for a member that does not exist, so has() is needed to show that
      // the zero was really stored.
      EXPECT_TRUE(after.has("洗法力"));
      EXPECT_GE(after.integer("洗速度"), -15);
      EXPECT_LE(after.integer("洗速度"), -5);
      EXPECT_GE(after.integer("洗物攻"), 0);
      EXPECT_LE(after.integer("洗物攻"), 10);
      EXPECT_GE(after.integer("洗法攻"), 1190);
      EXPECT_LE(after.integer("洗法攻"), 1200);
      // The growths wait for the replacement.
      EXPECT_EQ(after.integer("气血成长"), 1150);
      EXPECT_EQ(after.integer("类型"), reset ? 2 : 3);
      EXPECT_EQ(units(), 1);
    }
  }
}

// 限制 holds the end of a binding as a negative timestamp, and 0 means none. A bound item adds 10
// days, counted from now or from the end already set, but never beyond 60 days ahead: 55 + 10
// would be 65 and becomes 60.
TEST_F(PetGrowth, WashingItemsAndBinding) {
  const std::int32_t now = 取时间戳();
  constexpr std::int32_t day = 86400;
  const struct {
    const char* what;
    std::string bag;
    const char* operation;
    std::int32_t limit_before, limit_after;
    std::vector<std::string> replies;
    int units_after;
  } cases[] = {
      {"a bound one binds the pet", item("超级归元露", 2, 2), "refine", 0, -(now + 10 * day),
       {"FFF5", "A01F", kWashTip, "FFE3 7 mount", "FFE3 7 panel"}, 1},
      {"capped 60 days ahead", item("超级归元露", 2, 2), "refine", -(now + 55 * day), -(now + 60 * day),
       {"FFF5", "A01F", kWashTip, "FFE3 7 mount", "FFE3 7 panel"}, 1},
      {"another item washes nothing", item("回春散", 2), "refine", 0, 0, {}, 2},
      {"the innate wash uses the dew and fails", item("超级归元露", 2), "refresh", 0, 0,
       {"FFF5", "A01F", "1FE5 洗练失败!未能洗练出天生技能"}, 1},
      {"the innate wash without the dew fails alike", item("回春散", 2), "refresh", 0, 0,
       {"A01F", "1FE5 洗练失败!未能洗练出天生技能"}, 2},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(std::string(R"("类型":3,"限制":)") + std::to_string(c.limit_before) + "," + kGrowths);
    cache(id(0), "背包", c.bag);
    EXPECT_EQ(sent(feed(c.operation)), c.replies);
    EXPECT_EQ(pet_now().integer("限制"), c.limit_after);
    EXPECT_EQ(units(), c.units_after);
    // The innate wash must not leave pending growths behind, as a later acceptance would add them.
    if (std::string(c.operation) == "refresh") {
      EXPECT_FALSE(pet_now().has("洗气血"));
    }
  }
}

// The four bytes after A0 1A come back unchanged in A0 1B, followed by 00. A word other than
// "preview" gets no reply.
TEST_F(PetGrowth, ThePreviewAnswersOnlyItsWord) {
  character(id(0));
  const auto got = replies(*client_, "A0 1A 00 00 01 02 " + text8("preview"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(payload(got[0]), "A0 1B 00 00 01 02 00");
  EXPECT_TRUE(replies(*client_, "A0 1A 00 00 01 02 " + text8("show")).empty());
}

// Accepting adds each pending value, sign included, and removes it: 1150 + 45 = 1195, 1205 - 7 =
// 1198, 0 + 9 = 9. With nothing pending the same packets are sent and the growths stay. Declining
// sends nothing and keeps the pending values.
TEST_F(PetGrowth, AcceptingTheWashAddsItToTheGrowths) {
  // The text opens with a comma because it is appended to kGrowths.
  const std::string pending = R"(,"洗气血":45,"洗法力":0,"洗速度":-7,"洗物攻":3,"洗法攻":9)";
  const std::vector<std::string> accepted = {kWashTip, "A01F", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7"};
  const struct {
    const char* what;
    std::string members;
    int decision;
    std::vector<std::string> replies;
    int hp_growth;
    bool pending_left;
  } cases[] = {
      {"accepted", std::string(kGrowths) + pending, 1, accepted, 1195, false},
      {"accepted without a wash", kGrowths, 1, accepted, 1150, false},
      {"declined", std::string(kGrowths) + pending, 2, {}, 1150, true},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.members);
    const auto got = replies(*client_, "80 04 01 " + std::string(c.decision == 1 ? "01" : "02"));
    EXPECT_EQ(pet_packets(got), c.replies);
    // A decline has no packets, so the second one is read only after an acceptance.
    if (!got.empty()) {
      EXPECT_EQ(payload(got[1]), "A0 1F 00");
    }
    const 配置表 after = pet_now();
    EXPECT_EQ(after.integer("气血成长"), c.hp_growth);
    EXPECT_EQ(after.has("洗气血"), c.pending_left);
    // Longer members mean that pending values were appended. Without them 速度成长 stays 1205, and the
    // sums below would not apply.
    if (c.decision == 1 && c.members.size() > std::string(kGrowths).size()) {
      EXPECT_EQ(after.integer("速度成长"), 1198);
      EXPECT_EQ(after.integer("法攻成长"), 9);
      for (const char* k : {"洗法力", "洗速度", "洗物攻", "洗法攻"}) EXPECT_FALSE(after.has(k)) << k;
    }
  }
}

// This is the whole frame, header included, unlike the payloads compared elsewhere; the 00 08
// before A0 1B counts the eight bytes from A0 to the end.
constexpr const char* kA01B = "4D 5A 00 00 00 00 00 00 00 08 A0 1B 00 00 00 00 00 00";

// Progress grows with each attempt and succeeds at 10000: 6450 is too little, a second 6450 passes
// it. Success raises the count, clears the progress and adds 8 % of the growth, rounded up: 1500
// gives 120, so 7 becomes 127; 90 gives 7.2, so 8; 45 gives 3.6, so 4. Short of that, a draw up to
// 100 out of 10000 still succeeds.
TEST_F(PetGrowth, StrengtheningWithThePill) {
  const struct {
    const char* what;
    const char* kind;
    std::string members;
    // The list is empty where the progress alone decides, since no chance is drawn then.
    std::vector<std::int32_t> draws;  // the 1 % chance, when it is asked
    int count_after, progress_after, bonus_after;
    const char* tip;
  } cases[] = {
      {"a first attempt", "phy", R"("强化物攻次数":0,"强化物攻进度":0,"物攻成长":1500)", {5000}, 0, 6450, 0,
       "5001 您的#Y灵龟#n当前强化完成度#R64.44#n%"},
      {"the second succeeds", "phy", R"("强化物攻次数":0,"强化物攻进度":6450,"物攻成长":1500,"强化物攻":7)", {}, 1, 0, 127,
       "5001 恭喜,您的#Y灵龟#n强化成功!"},
      {"a sure success at count 11", "phy", R"("强化物攻次数":11,"强化物攻进度":9995,"物攻成长":90)", {}, 12, 0, 8,
       "5001 恭喜,您的#Y灵龟#n强化成功!"},
      {"the 1 % chance", "mag", R"("强化法攻次数":3,"强化法攻进度":0,"法攻成长":45)", {100}, 4, 0, 4,
       "5001 恭喜,您的#Y灵龟#n强化成功!"},
      {"just past the chance", "mag", R"("强化法攻次数":3,"强化法攻进度":0,"法攻成长":45)", {101}, 3, 214, 0,
       "5001 您的#Y灵龟#n当前强化完成度#R2.14#n%"},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(R"("类型":2,)" + c.members);
    cache(id(0), "背包", item("宠物强化丹", 2));
    core::random::script(c.draws);
    const auto got = replies(*client_, feed(c.kind));
    // A draw left over would mean that the 1 % chance was never asked for.
    EXPECT_EQ(core::random::script_left(), 0u);
    const bool phy = std::string(c.kind) == "phy";
    // The workshop effect follows a success's tip and comes before a failure's.
    const bool success = c.count_after > 0 && std::string(c.tip).find("恭喜") != std::string::npos;
    std::vector<std::string> expected = {"FFF5", c.tip, "A0E7", "A01B", "FFE3 7 mount", "FFE3 7 panel"};
    if (!success) std::swap(expected[1], expected[2]);
    // Through the pill, only the physical attack ends with FFE7.
    if (phy) expected.push_back("FFE7 7");
    EXPECT_EQ(pet_packets(got), expected);
    ASSERT_GE(got.size(), 4u);
    // The effect's place depends on the outcome, as the swap above shows, and so does its first
    // byte: 01 for a success, 00 for a failure.
    EXPECT_EQ(payload(got[success ? 2 : 1]), std::string(success ? "A0 E7 01" : "A0 E7 00") +
                                                 " 0D 65 71 75 69 70 5F 75 70 67 72 61 64 65");
    // The swap touches only the second and third packets, so A01B is the fourth either way.
    EXPECT_EQ(net_test::hex(got[3]), kA01B);
    const 配置表 after = pet_now();
    const std::string which = phy ? "物攻" : "法攻";
    EXPECT_EQ(after.integer("强化" + which + "次数"), c.count_after);
    EXPECT_EQ(after.integer("强化" + which + "进度"), c.progress_after);
    EXPECT_EQ(after.integer("强化" + which), c.bonus_after);
    EXPECT_EQ(units(), 1);
  }
}

// The limit comes from the table by the pet's name, so 石龟 is refused at 5 where 灵龟 may go on to
// 12. A name the table lacks allows no attempt at all.
TEST_F(PetGrowth, StrengtheningThatCannotHappenUsesNothing) {
  const struct {
    const char* what;
    const char* name;
    std::string members;
    std::string bag;
  } cases[] = {
      {"twelve already", "灵龟", R"("类型":2,"强化物攻次数":12)", item("宠物强化丹", 2)},
      {"the table's five", "石龟", R"("类型":2,"强化物攻次数":5)", item("宠物强化丹", 2)},
      {"a pet the table does not name", "无名", R"("类型":2)", item("宠物强化丹", 2)},
      {"kind 3", "灵龟", R"("类型":3)", item("宠物强化丹", 2)},
      {"another item", "灵龟", R"("类型":2)", item("回春散", 2)},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.members, c.name);
    // Taken after the pet is laid and before the request, so any member the attempt might add
    // would show as a difference.
    const std::string before = cached(id(0), "宠物").dump();
    cache(id(0), "背包", c.bag);
    EXPECT_TRUE(sent(feed("phy")).empty());
    EXPECT_EQ(units(), 2);
    EXPECT_EQ(cached(id(0), "宠物").dump(), before);
  }
  // Below the table's five it goes on; a bound pill binds the pet.
  pet(R"("类型":2,"强化物攻次数":4,"限制":0)", "石龟");
  cache(id(0), "背包", item("宠物强化丹", 2, 2));
  // 9999 misses the 1 % chance, so the attempt ends in progress. At count 4 that is only 133,
  // against 6450 at count 0.
  core::random::script({9999});
  EXPECT_FALSE(sent(feed("phy")).empty());
  EXPECT_EQ(pet_now().integer("强化物攻进度"), 133);
  EXPECT_EQ(pet_now().integer("限制"), -(取时间戳() + 10 * 86400));
}

// An attempt costs 216 ingots: 300 leaves 84, and 215 is one short. Without a payment text silver
// is used if it suffices, otherwise gold; the two are not added together, as 215 of each is
// refused. With a payment text only gold counts, even when there is enough silver.
TEST_F(PetGrowth, StrengtheningForIngots) {
  const std::int32_t now = 取时间戳();
  const struct {
    const char* what;
    const char* kind;
    const char* payment;
    int silver, gold;
    std::vector<std::string> head;  // what comes before the attempt's packets
    int silver_after, gold_after;
    bool bound;
  } cases[] = {
      {"silver short, gold pays", "phy", "", 100, 300, {"FFF7 007803=84"}, 100, 84, false},
      {"silver pays first", "phy", "", 300, 300, {"FFF7 007703=84"}, 84, 300, false},
      {"a payment text pays gold only", "phy", "1", 300, 300, {"FFF7 007803=84"}, 300, 84, false},
      {"neither suffices", "phy", "", 215, 215, {"1FE5 元宝不足"}, 215, 215, false},
      {"a payment text and too little gold", "phy", "1", 300, 215, {"1FE5 元宝不足"}, 300, 215, false},
      {"the magic attack without a payment text binds", "mag", "", 300, 0, {"FFF7 007703=84"}, 84, 0, true},
      {"the magic attack paid in gold named binds not", "mag", "1", 0, 300, {"FFF7 007803=84"}, 0, 84, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), "\"银元宝\":" + std::to_string(c.silver) + ",\"金元宝\":" + std::to_string(c.gold));
    // No strengthening members are laid, so each case starts from count 0 and progress 0 and shows
    // the same 64.44.
    pet(R"("类型":2,"限制":0)");
    core::random::script({5000});
    const auto got = sent("A0 1E 00 00 00 07 00 00 " + text8(c.kind) + " " + text8(c.payment));
    // The slice below needs at least as many packets as the head holds.
    ASSERT_GE(got.size(), c.head.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(c.head.size())), c.head);
    const bool charged = c.head[0].starts_with("FFF7");
    if (charged) {
      // No item is used, so FFF5 is absent. FFE7 is expected for the magic attack too, unlike with
      // the pill.
      EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()),
                (std::vector<std::string>{"A0E7", "5001 您的#Y灵龟#n当前强化完成度#R64.44#n%", "A01B", "FFE3 7 mount",
                                          "FFE3 7 panel", "FFE7 7"}));
    } else {
      EXPECT_EQ(got.size(), 1u);
    }
    const 配置表 d = cached(id(0), "角色");
    EXPECT_EQ(d.integer("银元宝"), c.silver_after);
    EXPECT_EQ(d.integer("金元宝"), c.gold_after);
    // In these cases the binding comes with the magic attack paid in silver; the physical attack
    // leaves 限制 at 0 whichever ingots pay.
    EXPECT_EQ(pet_now().integer("限制"), c.bound ? -(now + 10 * 86400) : 0);
    // A refused payment never uses its draw, so the script is cleared before the next case.
    core::random::reset();
  }
}

// Both purses hold far more than the price, so a refusal here cannot be for lack of ingots. The
// conditions of the attempt must be checked before anything is charged.
TEST_F(PetGrowth, IngotsAreNotTakenForAnAttemptThatCannotHappen) {
  const struct {
    const char* what;
    const char* members;
    const char* kind;
    int pet_id;
  } cases[] = {
      {"kind 3", R"("类型":3)", "phy", 7},
      {"an unknown kind", R"("类型":2)", "all", 7},
      {"a full count", R"("类型":2,"强化法攻次数":12)", "mag", 7},
      {"a pet of no one's", R"("类型":2)", "phy", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("银元宝":1000,"金元宝":1000)");
    pet(c.members);
    char id_hex[16];
    // Only the lowest byte of the ID varies, which is enough for pets 7 and 8; pet 7 is the one
    // laid, so 8 belongs to no one here.
    std::snprintf(id_hex, sizeof id_hex, "00 00 00 %02X", c.pet_id);
    EXPECT_TRUE(sent("A0 1E " + std::string(id_hex) + " 00 00 " + text8(c.kind) + " " + text8("")).empty());
    EXPECT_EQ(cached(id(0), "角色").integer("银元宝"), 1000);
    EXPECT_EQ(cached(id(0), "角色").integer("金元宝"), 1000);
  }
}

}  // namespace
