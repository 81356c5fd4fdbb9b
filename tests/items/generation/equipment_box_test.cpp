// The equipment boxes over the real socket: the box leaves the bag in the same save as
// the piece it gives, one blue attribute at the top of its range, and a level without
// equipment keeps the box.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/random.h"
#include "generation_fixture.h"
#include "items/item_use_fixture.h"

namespace {

using namespace items_test;

// Adds to ItemUse what the boxes read: the five tables of kTables and the white files in the run
// directory. TearDown unloads the tables before the base is torn down, the reverse of the order in
// SetUp.
class EquipmentBoxes : public ItemUse {
 protected:
  void SetUp() override {
    ItemUse::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
    // here before anything is loaded.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    for (const char* kind : generation_test::kWhiteFiles) {
      const std::string relative = std::string("data/装备/白色/") + kind + ".json";
      run_dir_.write(relative, test_support::sample_file(relative));
    }
  }
  void TearDown() override {
    for (const char* table : kTables) test_support::unload_table(table);
    ItemUse::TearDown();
  }
  static constexpr const char* kTables[] = {"装备配置", "武器", "帽子", "衣服", "鞋子"};
};

TEST_F(EquipmentBoxes, TheBoxGoesWithItsPieceInOneBatch) {
  const Player p = player(0);
  character(p.id, R"("等级":45)");
  cache(p.id, "背包", bag_of(slot(41, stack_json("70级装备打造礼包", 2))));
  // The fifth piece of level 70 (锐金枪), the id's draw 3, the weapon's 18th candidate
  // (808, "120,360").
  core::random::script({5, 3, 18});
  const auto packets = use(p, 41, 1);
  // The three draws must be used up exactly: none goes to a count or a value of the blue
  // attribute.
  EXPECT_EQ(core::random::script_left(), 0u);
  ASSERT_EQ(packets.size(), 4u) << commands_of(packets);
  EXPECT_EQ(command_code(packets[0]), 0xFFF5);
  EXPECT_EQ(slot_of(packets[0]), 41);
  EXPECT_EQ(tip_text(packets[1]), "你获得了#R1#n把#R锐金枪");
  EXPECT_EQ(command_code(packets[2]), 0xFFF5);
  EXPECT_EQ(slot_of(packets[2]), 42);
  EXPECT_EQ(payload(packets[3]), "A0 04 00 01 06 C8 F1 BD F0 C7 B9 01 30 00 00");

  const 配置表 after = bag(p);
  // One of the two boxes stays in slot 41, so the piece has to go to 42.
  EXPECT_EQ(after.integer("//41.0.203"), 1);
  EXPECT_EQ(after.text("//42.0.1"), "锐金枪");
  EXPECT_EQ(after.integer("//42.0.205"), 70);
  EXPECT_EQ(after.text("//42.0.209"), "蓝色");
  EXPECT_EQ(after.integer("//42.0.270"), 0);
  EXPECT_EQ(after.integer("//42.0.197"), 0);
  EXPECT_EQ(after.integer("//42.0.84"), after.integer("//42.0.306"));
  EXPECT_EQ(after.object("//42.2").dump(), R"({"808":360})");
  EXPECT_EQ(after.object("//42.1").dump(), R"({"3":420})");
}

TEST_F(EquipmentBoxes, ThePerfectBoxFollowsTheCharactersLevel) {
  // Level 69 expects a piece of 70, so the level is not simply cut to its tens, which would give
  // 60, while 85 does expect 80. At 100 nothing is given.
  const struct {
    int level;
    bool gives;
    int piece_level;
  } cases[] = {{85, true, 80}, {69, true, 70}, {100, false, 0}, {150, true, 130}};
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    character(p.id, R"("等级":)" + std::to_string(c.level));
    cache(p.id, "背包", bag_of(slot(41, stack_json("完美装备盒子", 1))));
    const std::string before = bag_text(p);
    const auto packets = use(p, 41, 1);
    if (!c.gives) {
      // A refusal sends no packet at all, not even a tip.
      EXPECT_EQ(commands_of(packets), "");
      EXPECT_EQ(bag_text(p), before);
      continue;
    }
    ASSERT_EQ(packets.size(), 4u) << commands_of(packets);
    const 配置表 after = bag(p);
    // The only box is gone, yet the piece lies in 42, which fits a slot chosen while 41 was still
    // taken.
    EXPECT_FALSE(after.has("41"));
    EXPECT_EQ(after.integer("//42.0.205"), c.piece_level);
    EXPECT_EQ(after.size("//42.2"), 1u);
  }
}

}  // namespace
