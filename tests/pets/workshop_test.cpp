// The pet workshop (D042) over a real session: insight pills, morphing, looks,
// inheriting and mount merging, with the draws fixed where an outcome hangs on them.
// Enchanting and eclosion have tests of their own (enchanting_test.cpp).
#include "pets/care/workshop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/executor.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "fashion/store_memory.h"
#include "pet_fixture.h"
#include "workshop_fixture.h"
#include "support/sample_data.h"
#include "support/wait_limits.h"

namespace {

using pets_test::bag_item;

// Loads the skill table and a small pet table on top of the base session, so that skill names,
// costs and growth shares in the expected replies come from known data.
class PetWorkshop : public pets_test::WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    // A skip or a fatal assertion in the base SetUp ends only that function, so the state is
    // checked again here before any table is loaded.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("技能配置"));
    // Growth maxima that show the share each kind gains, and its truncation.
    ASSERT_TRUE(test_support::set_table("宠物配置", R"({"金翅鸢":{"maxHpGrow":1210,"maxSpGrow":1210}})"));
  }
  // The skill table goes first, then the base resets the random draws and closes the session.
  void TearDown() override {
    test_support::unload_table("技能配置");
    WorkshopTest::TearDown();
  }
};

// A pet stands at position 1, so the refusal comes from the sub-command and not from an empty
// position. The exact one-packet reply also shows that no pet panel is refreshed.
TEST_F(PetWorkshop, SubCommandsOutsideTheListAreNotOpen) {
  character(id(0));
  pets(pet(7, 1, "金翅鸢"));
  for (const char* command : {"pet_polish", "pet_enchant_all", "eclosion", ""}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(sent(workshop(command, 1, "0")), (std::vector<std::string>{"1FE5 暂未开放"}));
  }
  // A position without a pet answers nothing, whatever the sub-command.
  EXPECT_TRUE(sent(workshop("pet_change_color", 2, "0", text16("7"))).empty());
  // The colour text is sent in full, so position 0 is what leaves the request unanswered.
  EXPECT_TRUE(sent(workshop("pet_change_color", 0, "0", text16("7"))).empty());
}

TEST_F(PetWorkshop, InsightLevelsUpOrTeachesTheDrawnSkill) {
  // The clock was fixed in SetUp, so this value can still be compared exactly with the binding
  // time at the end of the test.
  const std::int32_t now = 取时间戳();
  const std::string skill260 = R"("天技技能":{"260":{"ID":260,"类型":522,"等级":2,"耗蓝":12,"目标":1,"介数":1}})";
  character(id(0));

  // Row 8 is 神龙罩 (260), which the pet has: one level more, 耗蓝 × 1.1 truncated.
  pets(pet(7, 1, "金翅鸢", R"("类型":2,)" + skill260));
  cache(id(0), "背包", pets_test::bag_with(bag_item("宠物顿悟丹", 2)));
  // The next draw is fixed to row 8; without it the skill, and with it every reply below, would
  // vary from run to run.
  core::random::script({8});
  auto got = send(workshop("pet_insight", 1, "41"));
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(pet_packet(got[0]), "FFF5");
  // After the command come the pet ID 00000007, the skill ID 0104 (260 in decimal) and the new
  // level 03.
  EXPECT_EQ(payload(got[1]), "D0 B3 00 00 00 07 01 04 03 01");
  EXPECT_EQ(pet_packet(got[2]), "5001 #Y宠物顿悟神龙罩成功，神龙罩技能#R+1 ");
  EXPECT_EQ(pet_packet(got.back()), "FFE3 7 panel");
  配置表 skill = pet_now(7).object("天技技能").object("260");
  EXPECT_EQ(skill.integer("等级"), 3);
  // 12 × 1.1 = 13.2, kept as 13.
  EXPECT_EQ(skill.integer("耗蓝"), 13);
  EXPECT_EQ(skill.integer("类型"), 522);
  EXPECT_EQ(units(), 1);
  // The unbound pill leaves the pet without a restriction, in contrast to the bound one used next.
  EXPECT_EQ(pet_now(7).integer("限制"), 0);

  // Row 1 is 翻转乾坤 (252), new to the pet; a bound pill binds the pet ten days.
  cache(id(0), "背包", pets_test::bag_with(bag_item("宠物顿悟丹", 1, 1, 2)));
  // The pet is kept from the first half with 260 at level 3; only the bag was replaced, so both
  // outcomes are checked on one pet.
  core::random::script({1});
  got = send(workshop("pet_insight", 1, "41"));
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(pet_packet(got[0]), "FFF5");
  EXPECT_EQ(pet_packet(got[1]), "5001 #Y宠物顿悟翻转乾坤成功，您的宠物成功学习翻转乾坤");
  EXPECT_EQ(pet_packet(got[got.size() - 2]), "FFE3 7 panel");
  // 00 FC is skill 252 at level 01. For a newly taught skill this packet closes the reply, while
  // for a raised one it came before the tip.
  EXPECT_EQ(payload(got.back()), "D0 B3 00 00 00 07 00 FC 01 00");
  skill = pet_now(7).object("天技技能").object("252");
  // The whole record is compared as text, so an extra, missing or reordered member fails as well
  // as a wrong value.
  EXPECT_EQ(skill.dump(), R"({"ID":252,"类型":530,"等级":1,"耗蓝":10,"目标":1,"介数":1})");
  EXPECT_EQ(pet_now(7).object("天技技能").object("260").integer("等级"), 3);
  // The last pill of a stack takes its slot out of the bag instead of leaving a count of zero.
  EXPECT_FALSE(cached(id(0), "背包").has("41"));
  // The end of the binding is stored negated: the fixed time plus 10 × 86400 = 864000 seconds,
  // with a minus sign.
  EXPECT_EQ(pet_now(7).integer("限制"), -(now + 10 * 86400));
}

TEST_F(PetWorkshop, InsightWithoutAPillChangesNothing) {
  character(id(0));
  const struct {
    const char* what;
    std::string bag;
    std::string slot;
  } cases[] = {
      {"another item", pets_test::bag_with(bag_item("宠物强化丹", 2)), "41"},
      {"an empty slot", pets_test::bag_with(bag_item("宠物顿悟丹", 2)), "42"},
      {"a slot outside the bag", R"({"5":)" + bag_item("宠物顿悟丹", 2) + "}", "5"},
  };
  // Two of the cases do hold the right pill: one in slot 41 while the request names 42, the other
  // in slot 5, which the request names but which is not accepted as a bag slot.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets(pet(7, 1, "金翅鸢"));
    cache(id(0), "背包", c.bag);
    // Row 8 would teach a skill if the request got through, and the check for 天技技能 below would
    // show it.
    core::random::script({8});
    EXPECT_TRUE(sent(workshop("pet_insight", 1, c.slot)).empty());
    EXPECT_FALSE(pet_now(7).has("天技技能"));
    // The expected text is parsed and dumped again, so both sides have the same formatting and
    // only a changed bag can differ.
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(c.bag).dump());
  }
  core::random::reset();
}

TEST_F(PetWorkshop, ForgettingTakesAPillOnlyForASkillThePetHas) {
  character(id(0));
  const std::string skills = R"("天技技能":{"260":{"ID":260,"等级":2},"252":{"ID":252,"等级":1}})";
  // The pill's slot travels as the argument; the skill ID is the second of the two texts that
  // follow it.
  const auto forget = [&](const std::string& skill) {
    return workshop("pet_forget_insight", 1, "41", text8("x") + " " + text8(skill));
  };

  pets(pet(7, 1, "金翅鸢", skills));
  cache(id(0), "背包", pets_test::bag_with(bag_item("宠物顿悟丹", 2)));
  // The unknown skill is refused with a tip, yet both pet panels are still refreshed. The pill
  // count checked next shows that the refusal costs nothing.
  EXPECT_EQ(sent(forget("254")), (std::vector<std::string>{"1FE5 该技能不存在", "FFE3 7 mount", "FFE3 7 panel"}));
  EXPECT_EQ(units(), 2);

  auto got = send(forget("260"));
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(pet_packet(got[0]), "FFF5");
  EXPECT_EQ(pet_packet(got[1]), "1FE5 你已成功使用一颗宠物顿悟丹遗忘了#R神龙罩#n技能");
  // The packet names skill 260 with level 02, the level it had when it was forgotten. It is found
  // from the end because two panel refreshes follow it.
  EXPECT_EQ(payload(got[got.size() - 3]), "D0 B3 00 00 00 07 01 04 02 01");
  EXPECT_EQ(pet_packet(got.back()), "FFE3 7 panel");
  EXPECT_EQ(pet_now(7).object("天技技能").member_names(), (std::vector<std::string>{"252"}));
  EXPECT_EQ(units(), 1);

  // A skill the pet has, but no pill in the slot: nothing is forgotten.
  cache(id(0), "背包", pets_test::bag_with(bag_item("宠物强化丹", 2)));
  // The pill is looked for in the named slot, so a stack of another item there stops the request
  // without a reply.
  EXPECT_TRUE(sent(forget("252")).empty());
  EXPECT_TRUE(pet_now(7).object("天技技能").has("252"));
}

TEST_F(PetWorkshop, MorphingAbsorbsBearsUntilTheGrowthCompletes) {
  character(id(0));
  // The pet that absorbs is named by the request's own position, here 1. The position of the pet
  // to absorb and the growth selector follow as texts.
  const auto morph = [&](int position, const std::string& selector) {
    return workshop("pet_morph", 1, "", text8(std::to_string(position)) + " " + text8(selector));
  };
  const std::string absorbing = pet(7, 1, "金翅鸢", R"("类型":2,"幻化气血":5)");
  const std::vector<std::string> progress_tips = {
      "5001 恭喜你，你的#Y金翅鸢#n成功吸收了#Y百年黑熊#n的真元，距离成功幻化成长又近了一步！",
      "5001 恭喜你，你的#Y金翅鸢#n成功吸收了#Y百年黑熊#n的真元，距离成功幻化成长又近了一步！",
      "5001 恭喜你，你的#Y金翅鸢#n成功吸收了#Y百年黑熊#n的真元，成功幻化成长#R1#n次",
  };
  // Carries pet 7 from one round to the next: pets() writes the whole document anew, so the
  // progress would be lost if the starting text were used again.
  std::string current = absorbing;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    pets(current + "," + pet(20 + round, 2, "百年黑熊"));
    const auto got = send(morph(2, "1"));
    // The tip comes first, then the removal of the absorbed bear, and the refreshes of pet 7 last.
    // Each round uses a new bear ID, 20 to 22, so an old removal cannot pass for a new one.
    EXPECT_EQ(pet_packets(got), (std::vector<std::string>{progress_tips[static_cast<std::size_t>(round)],
                                                          "2FED " + std::to_string(20 + round), "D09F",
                                                          "FFE3 7 mount", "FFE3 7 panel", "FFE7 7"}));
    EXPECT_EQ(payload(got[2]), "D0 9F");
    EXPECT_FALSE(has_pet(20 + round));
    // The stored pet is turned back into a "7": member, the form pets() expects for the next
    // round.
    const 配置表 now = pet_now(7);
    current = "\"7\":" + now.dump();
    // A pet of kind 2 needs three absorptions. The first two only move the progress to 1 and 2 and
    // leave the growth at its starting 5.
    if (round < 2) {
      EXPECT_EQ(now.integer("幻化气血进度"), round + 1);
      EXPECT_FALSE(now.has("幻化气血次数"));
      EXPECT_EQ(now.integer("幻化气血"), 5);
    } else {
      // The third absorption sets the progress back to 0, counts one morph and adds 72 to the 5
      // already there, giving 77.
      EXPECT_EQ(now.integer("幻化气血进度"), 0);
      EXPECT_EQ(now.integer("幻化气血次数"), 1);
      // 1210 × 0.06 = 72.6, truncated.
      EXPECT_EQ(now.integer("幻化气血"), 77);
    }
  }
}

TEST_F(PetWorkshop, MorphingNeedsMoreAbsorptionsOfTheOtherKinds) {
  character(id(0));
  // Kinds 3 and 9 complete on the fifth absorption, from progress 4. Kind 4 at progress 2 only
  // moves on to 3, where kind 2 would already have completed.
  const struct {
    int kind;
    int progress_before;
    int progress_after, count_after, value_after;
  } cases[] = {
      {3, 3, 4, 0, 0},
      {3, 4, 0, 1, 96},  // 1210 × 0.08 = 96.8
      {9, 4, 0, 1, 96},
      {4, 2, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", progress " << c.progress_before);
    pets(pet(7, 1, "金翅鸢", R"("类型":)" + std::to_string(c.kind) + R"(,"幻化速度进度":)" +
                                 std::to_string(c.progress_before)) +
         "," + pet(8, 2, "血幻豪猪"));
    // Selector 3 raises 幻化速度 and takes a 血幻豪猪, where selector 1 raised 幻化气血 and took a 百年黑熊.
    EXPECT_FALSE(sent(workshop("pet_morph", 1, "", text8("2") + " " + text8("3"))).empty());
    const 配置表 now = pet_now(7);
    EXPECT_EQ(now.integer("幻化速度进度"), c.progress_after);
    EXPECT_EQ(now.integer("幻化速度次数"), c.count_after);
    EXPECT_EQ(now.integer("幻化速度"), c.value_after);
    EXPECT_FALSE(has_pet(8));
  }
}

TEST_F(PetWorkshop, MorphingRefusalsKeepBothPets) {
  const struct {
    const char* what;
    std::string absorbing;
    std::string absorbed;
    int position;
    std::string selector;
    std::string duties = "";  // the character's, naming pet 8 or not
  } cases[] = {
      {"the growth morphed three times", R"("类型":2,"幻化法攻次数":3)", "百年黑熊", 2, "5"},
      {"another kind of pet", R"("类型":2)", "金翅鸢", 2, "1"},
      {"an absorbing kind that cannot morph", R"("类型":1)", "百年黑熊", 2, "1"},
      {"a selector outside 1-5", R"("类型":2)", "百年黑熊", 2, "6"},
      {"the pet itself", R"("类型":2)", "百年黑熊", 1, "1"},
      {"an empty position", R"("类型":2)", "百年黑熊", 3, "1"},
      // The fighting pet and the ridden one stay, as they stay when released.
      {"the fighting pet", R"("类型":2)", "百年黑熊", 2, "1", R"("参战":8)"},
      {"the ridden pet", R"("类型":2)", "百年黑熊", 2, "1", R"("乘骑":8)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The character is kept as written, so the last check can show that a refusal leaves the
    // duties alone too.
    const 角色文档 duties = character(id(0), c.duties);
    pets(pet(7, 1, "金翅鸢", c.absorbing) + "," + pet(8, 2, c.absorbed));
    const std::string before = cached(id(0), "宠物").dump();
    // These refusals are silent: no tip and no panel refresh, so the unchanged documents are what
    // tells a refusal from a success.
    EXPECT_TRUE(sent(workshop("pet_morph", 1, "", text8(std::to_string(c.position)) + " " + text8(c.selector))).empty());
    EXPECT_EQ(cached(id(0), "宠物").dump(), before);
    EXPECT_EQ(cached(id(0), "角色").dump(), duties.dump());
  }
}

// An assisting pet, or the fighting ghost pet, is absorbed as any other is, and the
// character names it no more.
TEST_F(PetWorkshop, MorphingAbsorbsAnAssistingOrGhostFightingPet) {
  const struct {
    const char* what;
    const char* duty;
  } cases[] = {
      {"the assisting pet", R"("掠阵":8)"},
      {"the fighting ghost pet", R"("鬼宠参战":8)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), c.duty);
    pets(pet(7, 1, "金翅鸢", R"("类型":2)") + "," + pet(8, 2, "百年黑熊"));
    const auto got = sent(workshop("pet_morph", 1, "", text8("2") + " " + text8("1")));
    ASSERT_GE(got.size(), 2u);
    // The removal follows the progress tip, as it does for a pet without a duty.
    EXPECT_EQ(got[1], "2FED 8");
    EXPECT_FALSE(has_pet(8));
    EXPECT_EQ(pet_now(7).integer("幻化气血进度"), 1);
    // Every duty the helper reports is 0, so the one that named pet 8 was cleared together with
    // the pet.
    EXPECT_EQ(duties(), "0 0 0 0");
  }
}

// A character sparring (started as a player starts it, 10 12) with one bear fighting and
// the other assisting: the battle fights with its own copies of them, so while it lasts no
// workshop command takes a pet away. Once it is over, the assisting bear can go.
TEST_F(PetWorkshop, NoPetLeavesForTheWorkshopDuringAFight) {
  // Bear 20 has the fighting duty and would be refused even in peace. Bear 21 only assists, so its
  // refusal is the one that shows the effect of the battle.
  const 角色文档 fighting = character(id(0), R"("等级":60,"参战":20,"掠阵":21)");
  pets(pet(7, 1, "金翅鸢", R"("类型":2)") + "," + pet(20, 2, "百年黑熊", R"("等级":50)") + "," +
       pet(21, 3, "百年黑熊") + "," + pet(9, 4, "赤焰驹", R"("是否坐骑":1,"介数":3)"));
  // Twelve stones cover the ten a merge costs, so a lack of stones cannot be what stops the merge
  // below.
  cache(id(0), "背包", pets_test::bag_with(bag_item("聚灵石", 12)));
  spar(*client_);

  const auto morph = [&](int position) { return workshop("pet_morph", 1, "", text8(std::to_string(position)) + " " + text8("1")); };
  const struct {
    const char* what;
    std::string request;
  } cases[] = {
      {"absorbing the fighting bear", morph(2)},
      {"absorbing the assisting bear", morph(3)},
      {"merging the assisting bear into the mount", workshop("mount_merge", 4, "0", text8("3"))},
  };
  const std::string pets_before = cached(id(0), "宠物").dump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(sent(c.request).empty());
    EXPECT_EQ(cached(id(0), "宠物").dump(), pets_before);
    EXPECT_EQ(cached(id(0), "角色").dump(), fighting.dump());
    EXPECT_EQ(units(), 12);
  }

  // Ending the battle is the only change before the same request for bear 21 is sent again, and
  // now it succeeds.
  test_support::end_battles();
  EXPECT_FALSE(sent(morph(3)).empty());
  EXPECT_FALSE(has_pet(21));
  // The assisting duty is cleared with bear 21, while bear 20 keeps the fighting one.
  EXPECT_EQ(duties(), "20 0 0 0");
  EXPECT_TRUE(sent(morph(2)).empty()) << "the fighting bear still has its duty";
  EXPECT_TRUE(has_pet(20));
}

TEST_F(PetWorkshop, LooksOfThePet) {
  character(id(0));
  pets(pet(7, 1, "金翅鸢") + "," + pet(8, 2, "赤焰驹", R"("是否坐骑":1)"));
  // A mount is turned away with a tip before any look is changed; the ordinary pet at position 1
  // gets a different answer below.
  EXPECT_EQ(sent(workshop("pet_fasion", 2, "", text16("12"))), (std::vector<std::string>{"1FE5 坐骑宠物不可穿戴时装"}));
  EXPECT_EQ(sent(workshop("pet_fasion", 1, "", text16("31"))),
            (std::vector<std::string>{"1FE5 该时装已经穿戴，宠物无法继续穿戴"}));
  // A colour change stores the number as sent and answers with the two panel refreshes alone,
  // without a tip.
  EXPECT_EQ(sent(workshop("pet_change_color", 1, "", text16("7"))), (std::vector<std::string>{"FFE3 7 mount", "FFE3 7 panel"}));
  EXPECT_EQ(pet_now(7).integer("变色"), 7);
}

// The look of a stored fashion goes on the pet; the character's stores are read first,
// the request waiting for them.
TEST_F(PetWorkshop, PetFashionLendsTheLookOfAStoredFashion) {
  const std::string row_sql = " FROM `时装` WHERE id = " + std::to_string(id(0));
  // The order matters: pending writes finish first, then the stores in memory are dropped on the
  // logic thread, then the row is deleted. A write still under way could otherwise bring the row
  // back after the delete.
  auto forget = [&] {
    ASSERT_TRUE(fashion::等待外观写完(test_support::kWaitLimit));
    ASSERT_TRUE(core::run_on_logic([] { fashion::重置外观仓库(); }));
    sql_->exec("DELETE" + row_sql);
  };
  // Starting from empty stores makes the request read the row inserted below instead of something
  // kept in memory by an earlier test.
  forget();
  ASSERT_TRUE(test_support::load_sample_table("时装配置"));
  ASSERT_TRUE(sql_->exec("INSERT INTO `时装` (id, data) VALUES (" + std::to_string(id(0)) + R"(, '{"4001":"霓裳"}'))"));
  character(id(0));
  pets(pet(7, 1, "金翅鸢"));
  EXPECT_EQ(sent(workshop("pet_fasion", 1, "", text16("4001"))),
            (std::vector<std::string>{"1FE5 宠物成功穿戴时装", "FFE3 7 mount", "FFE3 7 panel"}));
  // The pet gets 51002 and not the 4001 that was sent: the request names a place in the store, and
  // the pet takes the look of the fashion lying there.
  EXPECT_EQ(pet_now(7).integer("变色"), 51002);
  // A free position lends nothing.
  EXPECT_TRUE(sent(workshop("pet_fasion", 1, "", text16("4002"))).empty());
  EXPECT_EQ(pet_now(7).integer("变色"), 51002);
  // Run again at the end so that neither the row nor the loaded stores reach the next test.
  forget();
  test_support::unload_table("时装配置");
}

TEST_F(PetWorkshop, InheritingExchangesLevelsForPoints) {
  // The two pets differ in both values, so a one-sided copy cannot pass for an exchange.
  const std::string pair = pet(7, 1, "金翅鸢", R"("等级":80,"武学":9000)") + "," + pet(8, 2, "青蛙", R"("等级":5,"武学":10)");
  const auto inherit = [&](const std::string& position) { return workshop("pet_inherit", 1, "", text8(position)); };
  const std::string refusal = "#R您积分不足以本次继承操作，#Y请充值后在来把";

  // One point below the price of 500, the closest amount that must still be refused.
  character(id(0), R"("积分":499)");
  pets(pair);
  const std::string before = cached(id(0), "宠物").dump();
  auto got = sent(inherit("2"));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "1FE5 " + refusal);
  // Only the command of the second packet is compared; its text is left open.
  EXPECT_EQ(got[1].substr(0, 4), "5000");
  EXPECT_EQ(cached(id(0), "宠物").dump(), before);
  EXPECT_EQ(cached(id(0), "角色").integer("积分"), 499);

  // No second pet, or the pet itself: nothing is paid.
  character(id(0), R"("积分":500)");
  EXPECT_TRUE(sent(inherit("3")).empty());
  EXPECT_TRUE(sent(inherit("1")).empty());
  EXPECT_EQ(cached(id(0), "角色").integer("积分"), 500);

  // The points are exactly the price, so the balance must end at 0.
  got = sent(inherit("2"));
  ASSERT_GE(got.size(), 6u);
  // The other pet, 8, is refreshed before pet 7, which the request names.
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 4),
            (std::vector<std::string>{"FFE3 8 mount", "FFE3 8 panel", "FFE3 7 mount", "FFE3 7 panel"}));
  EXPECT_EQ(got[got.size() - 2], "1FE5 #R您消费了500+积分将宠物继承了#Y（等级)(武学）");
  EXPECT_EQ(got.back().substr(0, 4), "5000");
  EXPECT_EQ(cached(id(0), "角色").integer("积分"), 0);
  // Level and 武学 change places: pet 7 goes from 80 and 9000 to 5 and 10, and pet 8 the other way.
  EXPECT_EQ(pet_now(7).integer("等级"), 5);
  EXPECT_EQ(pet_now(7).integer("武学"), 10);
  EXPECT_EQ(pet_now(8).integer("等级"), 80);
  EXPECT_EQ(pet_now(8).integer("武学"), 9000);
}

TEST_F(PetWorkshop, MergingRaisesTheMountsRankForTenStones) {
  character(id(0));
  const std::string mount = pet(7, 1, "赤焰驹", R"("是否坐骑":1,"介数":8)");
  // Ten stones over two slots, a bound stack among them, and an item to merge in 45.
  const std::string bag = R"({"41":)" + bag_item("聚灵石", 6) + R"(,"42":)" + bag_item("聚灵石", 4, 1, 2) +
                          R"(,"45":)" + bag_item("回春散", 1) + "}";
  pets(mount);
  cache(id(0), "背包", bag);
  // The argument lists the bag slot to merge, 45. The stones are not named in the request; they
  // are found in slots 41 and 42.
  auto got = sent(workshop("mount_merge", 1, "45"));
  EXPECT_EQ(got, (std::vector<std::string>{"FFF5", "FFF5", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7",
                                           "1FE5 #Y小赤焰驹#n融合成功，#Y小赤焰驹#n介数#R+1"}));
  EXPECT_EQ(pet_now(7).integer("介数"), 9);
  // All three slots are empty afterwards: both stacks of stones and the merged item are used up.
  EXPECT_EQ(cached(id(0), "背包").member_names().size(), 0u);

  // The mount is now at rank 9 and the bag is full again, so the rank limit is what refuses this
  // second merge, and the stones must still be there.
  cache(id(0), "背包", bag);
  EXPECT_EQ(sent(workshop("mount_merge", 1, "45")), (std::vector<std::string>{"1FE5 坐骑介数已到#R9介#n，无法在继续叠加"}));
  EXPECT_EQ(bag_units(id(0), "聚灵石"), 10);
}

TEST_F(PetWorkshop, MergingRefusalsChangeNothing) {
  character(id(0), R"("参战":9,"乘骑":10)");
  const std::string mount = pet(7, 1, "赤焰驹", R"("是否坐骑":1,"介数":3)");
  // Positions 2, 3 and 5 are taken and 4 is left free for the case that lists an empty position.
  // Pet 9 fights and pet 10 is ridden, as the character above says.
  const std::string others = pet(8, 2, "青蛙") + "," + pet(9, 3, "松鼠") + "," + pet(10, 5, "赤焰驹", R"("是否坐骑":1)");
  const std::string enough = R"({"41":)" + bag_item("聚灵石", 10) + R"(,"45":)" + bag_item("回春散", 1) + "}";
  const std::string short_of_one = R"({"41":)" + bag_item("聚灵石", 9) + R"(,"45":)" + bag_item("回春散", 1) + "}";
  const struct {
    const char* what;
    std::string bag;
    int position;
    std::string argument;
    // With the argument "0" the request merges pets, and this field lists their positions joined
    // by "|". With any other argument here, the argument itself lists bag slots.
    std::string positions;  // the further field of the pet form
    std::vector<std::string> replies;
  } cases[] = {
      {"nine stones", short_of_one, 1, "45", "", {"1FE5 道具聚灵石数量不足#R10个"}},
      {"nine stones, pet form", short_of_one, 1, "0", "2", {"1FE5 道具聚灵石数量不足#R10个"}},
      {"a pet that is no mount", enough, 2, "45", "", {}},
      {"an empty slot listed", enough, 1, "45|46", "", {}},
      {"a slot listed twice", enough, 1, "45|45", "", {}},
      {"a slot outside the bag", enough, 1, "5", "", {}},
      {"the mount itself listed", enough, 1, "0", "1", {}},
      {"the fighting pet listed", enough, 1, "0", "2|3", {}},
      {"the ridden mount listed", enough, 1, "0", "2|5", {}},
      {"a pet listed twice", enough, 1, "0", "2|2", {}},
      {"an empty position listed", enough, 1, "0", "4", {}},
  };
  // Where a list mixes a usable pet with a refused one, as in "2|3", the whole request fails and
  // pet 8 stays too. Pets and bag are written anew for each case, so no case depends on the one
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pets(mount + "," + others);
    cache(id(0), "背包", c.bag);
    const std::string pets_before = cached(id(0), "宠物").dump();
    const std::string bag_before = cached(id(0), "背包").dump();
    // The further text is sent for the pet form only; the slot form ends after its argument.
    EXPECT_EQ(sent(workshop("mount_merge", c.position, c.argument, c.positions.empty() && c.argument != "0" ? "" : text8(c.positions))),
              c.replies);
    EXPECT_EQ(cached(id(0), "宠物").dump(), pets_before);
    EXPECT_EQ(cached(id(0), "背包").dump(), bag_before);
  }
}

// Pet 8 assists and 9 fights as the ghost pet: both go, and their duties with them.
TEST_F(PetWorkshop, MergingPetsDestroysThemTheSharedWay) {
  character(id(0), R"("掠阵":8,"鬼宠参战":9)");
  pets(pet(7, 1, "赤焰驹", R"("是否坐骑":1,"介数":3)") + "," + pet(8, 2, "青蛙") + "," + pet(9, 3, "松鼠"));
  // Two stones more than needed, so the rest can be checked: 12 − 10 = 2.
  cache(id(0), "背包", pets_test::bag_with(bag_item("聚灵石", 12)));
  const auto got = sent(workshop("mount_merge", 1, "0", text8("2|3")));
  // Both pets are removed before the mount is refreshed, and the bag packet for the stones comes
  // after that, just before the closing tip.
  EXPECT_EQ(got, (std::vector<std::string>{"2FED 8", "2FED 9", "D09F", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7", "FFF5",
                                           "1FE5 #Y小赤焰驹#n融合成功，#Y小赤焰驹#n介数#R+1"}));
  EXPECT_FALSE(has_pet(8));
  EXPECT_FALSE(has_pet(9));
  // Two merged pets still raise the rank by one step only, from 3 to 4.
  EXPECT_EQ(pet_now(7).integer("介数"), 4);
  EXPECT_EQ(units(), 2);
  EXPECT_EQ(duties(), "0 0 0 0");
}

}  // namespace
