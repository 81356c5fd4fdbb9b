// Template equipment for the choice packs, placed on a bag view the test holds: the preset
// groups by level, position and variant, the colour, the reform groups and the ids.
#include "items/generation/template_equipment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "generation_fixture.h"

namespace {

using namespace generation_test;

// The packets of a batch as their command, a tip with its text.
std::vector<std::string> template_packets(const std::vector<字节集>& packets) {
  std::vector<std::string> out;
  for (const 字节集& p : packets) {
    char code[8];
    std::snprintf(code, sizeof code, "%04X", net_test::command_code(p));
    const std::string tip = items_test::tip_text(p);
    // Other packets are shown by their command alone, because tip_text answers them with a marker
    // instead of a text.
    out.push_back(code + (tip == "<not a tip>" ? "" : " " + tip));
  }
  return out;
}

// Adds the resonance table to the fixture's list and puts the placement call behind one helper, so
// a test names just the bag, the item and the three numbers.
class TemplateEquipment : public GenerationTest {
 protected:
  TemplateEquipment() { tables_.push_back("共鸣"); }

  Placed vey(const std::string& bag_json, const std::string& name, int variant, int reform, int school) {
    return on_view(bag_json, [&](背包类& bag, 发送缓冲& batch) { return 获得装备_Vey(bag, batch, name, variant, reform, school); });
  }
};

TEST_F(TemplateEquipment, PresetGroupsByCode) {
  const struct {
    const char* what;
    const char* name;
    int variant, school;
    // The preset groups stand ahead of "0" and "1", since they are added before the base group;
    // the comparison is sensitive to that order.
    std::vector<std::string> groups;
    // In the rows with presets the blue group holds the yellow and the pink attribute plus one
    // more. For 13011 these are 808, 221 and then 47 for school 3 or 45 for school 0.
    const char* blue;
    const char* yellow;
    const char* pink;
    const char* green;
    const char* resonance;
    const char* colour;
  } cases[] = {
      {"13011 for school 3", "九天玄冥剑", 1, 3, {"2", "3", "4", "12", "27", "0", "1"}, R"({"221":5,"47":5,"808":3800})",
       R"({"808":3800})", R"({"221":5})", R"({"151":10,"808":3800})", R"({"9":150})", "绿色"},
      {"13011 for school 0", "九天玄冥剑", 1, 0, {"2", "3", "4", "12", "27", "0", "1"}, R"({"221":5,"45":5,"808":3800})",
       R"({"808":3800})", R"({"221":5})", R"({"149":10,"808":3800})", R"({"9":150})", "绿色"},
      {"shoes of variant 5: 13045", "雷弧闪", 5, 3, {"2", "3", "4", "12", "27", "0", "1"}, R"({"220":26,"2":32,"13":32})",
       R"({"2":32})", R"({"220":26})", R"({"154":30,"808":3800})", R"({"79":50})", "绿色"},
      {"a code without presets", "封神诛仙剑", 1, 3, {"2", "3", "4", "12", "27", "0", "1"}, "{}", "{}", "{}", "{}", "{}",
       "白色"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reform 3 is below the level that adds reform groups, so what is compared comes from the
    // presets alone and no group "10" appears.
    const Placed p = vey("{}", c.name, c.variant, 3, c.school);
    ASSERT_TRUE(p.ok);
    const 配置表 piece = p.bag.object("41");
    EXPECT_EQ(piece.member_names(), c.groups);
    EXPECT_EQ(piece.object("2").dump(), c.blue);
    EXPECT_EQ(piece.object("3").dump(), c.yellow);
    EXPECT_EQ(piece.object("4").dump(), c.pink);
    EXPECT_EQ(piece.object("12").dump(), c.green);
    EXPECT_EQ(piece.object("27").dump(), c.resonance);
    // The colour depends on whether presets were found: a valid code without any leaves five empty
    // groups and a white item.
    EXPECT_EQ(piece.text("//0.209"), c.colour);
  }
}

TEST_F(TemplateEquipment, BaseGroupInOrderAndNoPresetWithoutVariant) {
  const struct {
    const char* what;
    const char* name;
    int variant;
    std::vector<std::string> groups;
    const char* colour;
  } cases[] = {
      {"variant 0", "九天玄冥剑", 0, {"0", "1"}, "蓝色"},
      {"level 9", "木剑", 1, {"0", "1"}, "蓝色"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Placed p = vey("{}", c.name, c.variant, 2, 3);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.bag.object("41").member_names(), c.groups);
    EXPECT_EQ(p.bag.text("//41.0.209"), c.colour);
  }
  const Placed p = vey("{}", "九天玄冥剑", 0, 2, 3);
  const 配置表 base = p.bag.object("//41.0");
  // The field order is part of the expectation, since the item body is written to the client in
  // the document's order.
  EXPECT_EQ(base.member_names(), (std::vector<std::string>{"1", "889", "205", "269", "74", "198", "202", "40", "207",
                                                           "208", "306", "881", "209", "84", "197", "29", "203", "44",
                                                           "270", "268"}));
  EXPECT_EQ(base.integer("205"), 130);
  EXPECT_EQ(base.integer("269"), 1);
  // The reform level 2 passed to vey reads back here.
  EXPECT_EQ(base.integer("208"), 2);
  EXPECT_EQ(base.integer("44"), 3);
  EXPECT_EQ(base.integer("270"), 0);
  EXPECT_EQ(base.integer("268"), 0);
  EXPECT_EQ(base.integer("84"), base.integer("306"));
  EXPECT_EQ(p.bag.object("//41.1").dump(), R"({"3":975})");
  // The timed tip goes out ahead of the slot and the effect, whereas 获得道具 sends its tip last.
  EXPECT_EQ(template_packets(p.packets), (std::vector<std::string>{"5001 你获得了#R1#n把#R九天玄冥剑", "FFF5", "A004"}));
}

TEST_F(TemplateEquipment, ReformLevelFourAndAboveAddsTheReformGroups) {
  // The same sword is built with reform 12 and then with reform 3, on either side of the threshold
  // of 4.
  const Placed reformed = vey("{}", "九天玄冥剑", 1, 12, 3);
  ASSERT_TRUE(reformed.ok);
  // 12 x (130 - 3) x 13, (12 - 3)²; resonance 9 at 130, its ninth entry.
  EXPECT_EQ(reformed.bag.object("//41.10").dump(), R"({"3":19812,"10":19812,"220":81})");
  // The reform overwrites the preset resonance: 135 takes the place of the 150 that the plain
  // sword below keeps.
  EXPECT_EQ(reformed.bag.object("//41.27").dump(), R"({"9":135})");
  const Placed plain = vey("{}", "九天玄冥剑", 1, 3, 3);
  EXPECT_FALSE(plain.bag.has("//41.10"));
  EXPECT_EQ(plain.bag.object("//41.27").dump(), R"({"9":150})");
}

TEST_F(TemplateEquipment, RefusesAFullBagAndAnUnknownName) {
  std::string full = "{";
  // 41 to 165 is the complete range of slots, so the next piece finds none free. Each filler gets
  // its slot number as its id 306.
  for (int slot = 41; slot <= 165; ++slot) {
    full += (slot > 41 ? "," : "") + ("\"" + std::to_string(slot) + "\":" + R"({"0":{"1":"回春散","203":1,"74":2,"306":)" +
                                      std::to_string(slot) + R"(,"270":0}})");
  }
  full += "}";
  const Placed no_room = vey(full, "九天玄冥剑", 1, 12, 3);
  EXPECT_FALSE(no_room.ok);
  // A refusal must leave the batch empty too, or the client would be told of an item the bag does
  // not hold.
  EXPECT_TRUE(no_room.packets.empty());
  EXPECT_EQ(no_room.bag.dump(), 配置表::from_text(full).dump());
  // A name without a template is refused quietly; no tip is queued for it.
  const Placed unknown = vey("{}", "无名剑", 1, 12, 3);
  EXPECT_FALSE(unknown.ok);
  EXPECT_TRUE(unknown.packets.empty());
  EXPECT_EQ(unknown.bag.dump(), "{}");
}

TEST_F(TemplateEquipment, PiecesOnOneViewGetTheirOwnIds) {
  const Placed p = on_view("{}", [&](背包类& bag, 发送缓冲& batch) {
    // The second call works on the view the first has already changed, so it takes slot 42, and
    // its id must differ although both are made within one batch.
    return 获得装备_Vey(bag, batch, "九天玄冥剑", 1, 12, 3) && 获得装备_Vey(bag, batch, "雷弧闪", 5, 12, 3);
  });
  ASSERT_TRUE(p.ok);
  EXPECT_NE(p.bag.integer("//41.0.306"), p.bag.integer("//42.0.306"));
  for (const char* slot : {"41", "42"}) {
    // Within a piece 84 repeats 306, so both must be set from the same id.
    EXPECT_EQ(p.bag.integer(std::string("//") + slot + ".0.84"), p.bag.integer(std::string("//") + slot + ".0.306"));
  }
}

// The code is level x 100 plus a digit for the position x 10 plus the variant. Position 10 counts
// as 4, so 130, 10 and 5 give 13000 + 40 + 5 = 13045. The answer 0 stands for no preset, as with
// level 9 or variant 0.
TEST(PresetCode, LevelPositionAndVariant) {
  EXPECT_EQ(取预设代码(130, 1, 1), 13011);
  EXPECT_EQ(取预设代码(130, 10, 5), 13045);
  EXPECT_EQ(取预设代码(9, 1, 1), 0);
  EXPECT_EQ(取预设代码(130, 1, 0), 0);
}

}  // namespace
