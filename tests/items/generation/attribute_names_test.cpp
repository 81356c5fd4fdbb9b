// The attribute vocabulary both ways: every id to its shown name and every name and key
// back to its id, with the ids that share or lack a shown name.
#include "items/generation/attribute_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One attribute as it is read and as it is shown. Both name and key lead to the id, while the way
// back gives shown. That differs from name for 3 (物理伤害, shown as 伤害) and 10 (法术伤害, shown as 法伤),
// and is empty for ids that have no shown name.
struct Row {
  int id;
  const char* name;
  const char* key;
  const char* shown;  // what players see for the id
};

// The workshop, the market and the operator tools all read items through these 80 rows.
const Row kRows[] = {
    {221, "所有相性", "all_polar", "所有相性"},
    {45, "金相性", "metal", "金相性"},
    {46, "木相性", "wood", "木相性"},
    {47, "水相性", "water", "水相性"},
    {48, "火相性", "fire", "火相性"},
    {49, "土相性", "earth", "土相性"},
    {224, "所有技能", "all_skill", "所有技能"},
    {220, "所有属性", "all_attrib", "所有属性"},
    {5, "体质", "con", "体质"},
    {9, "灵力", "wiz", "灵力"},
    {2, "力量", "str", "力量"},
    {13, "敏捷", "dex", "敏捷"},
    {223, "所有抗异常", "all_resist_except", "所有抗异常"},
    {59, "抗遗忘", "resist_forgotten", "抗遗忘"},
    {56, "抗中毒", "resist_poison", "抗中毒"},
    {57, "抗冰冻", "resist_frozen", "抗冰冻"},
    {58, "抗昏睡", "resist_sleep", "抗昏睡"},
    {60, "抗混乱", "resist_confusion", "抗混乱"},
    {169, "忽视所有抗异常", "ignore_all_resist_except", "忽视所有抗异常"},
    {131, "忽视目标抗遗忘", "ignore_resist_forgotten", "忽视目标抗遗忘"},
    {132, "忽视目标抗中毒", "ignore_resist_poison", "忽视目标抗中毒"},
    {133, "忽视目标抗冰冻", "ignore_resist_frozen", "忽视目标抗冰冻"},
    {134, "忽视目标抗昏睡", "ignore_resist_sleep", "忽视目标抗昏睡"},
    {135, "忽视目标抗混乱", "ignore_resist_confusion", "忽视目标抗混乱"},
    {168, "忽视所有抗性", "ignore_all_resist_polar", "忽视所有抗性"},
    {126, "忽视目标抗金", "ignore_resist_metal", "忽视目标抗金"},
    {127, "忽视目标抗木", "ignore_resist_wood", "忽视目标抗木"},
    {128, "忽视目标抗水", "ignore_resist_water", "忽视目标抗水"},
    {129, "忽视目标抗火", "ignore_resist_fire", "忽视目标抗火"},
    {130, "忽视目标抗土", "ignore_resist_earth", "忽视目标抗土"},
    {222, "所有抗性", "all_resist_polar", "所有抗性"},
    {50, "金抗性", "resist_metal", "金抗性"},
    {51, "木抗性", "resist_wood", "木抗性"},
    {52, "水抗性", "resist_water", "水抗性"},
    {53, "火抗性", "resist_fire", "火抗性"},
    {54, "土抗性", "resist_earth", "土抗性"},
    {7, "气血", "max_life", "气血"},
    {12, "法力", "max_mana", "法力"},
    {808, "伤害", "power", "伤害"},
    {3, "物理伤害", "phy_power", "伤害"},
    {10, "法术伤害", "mag_power", "法伤"},
    {14, "速度", "speed", "速度"},
    {8, "防御", "def", "防御"},
    {225, "法术必杀率", "mstunt_rate", "法术必杀率"},
    {67, "物理连击次数", "double_hit", "物理连击次数"},
    {78, "物理连击率", "double_hit_rate", "物理连击率"},
    {79, "物理必杀率", "stunt_rate", "物理必杀率"},
    {69, "反击次数", "suit_enabled", "反击次数"},
    {4, "准确", "accurate", "准确"},
    {77, "反击率", "counter_attack_rate", "反击率"},
    {80, "反震度", "damage_sel", "反震度"},
    {85, "反震率", "damage_sel_rate", "反震率"},
    {149, "强金法伤害", "enhanced_metal", ""},
    {150, "强木法伤害", "enhanced_wood", ""},
    {151, "强水法伤害", "enhanced_water", ""},
    {152, "强火法伤害", "enhanced_fire", ""},
    {153, "强土法伤害", "enhanced_earth", ""},
    {146, "强力遗忘", "super_forgotten", ""},
    {144, "强力中毒", "super_poison", ""},
    {148, "强力冰冻", "super_frozen", ""},
    {145, "强力昏睡", "super_sleep", ""},
    {147, "强力混乱", "super_confusion", ""},
    {405, "强物理伤害", "enhanced_phy", ""},
    {117, "破防率", "penetrate_rate", ""},
    {136, "强力克金", "super_excluse_metal", ""},
    {137, "强力克木", "super_excluse_wood", ""},
    {138, "强力克水", "super_excluse_water", ""},
    {139, "强力克火", "super_excluse_fire", ""},
    {140, "强力克土", "super_excluse_earth", ""},
    {154, "几率躲避攻击", "mag_dodge", ""},
    {141, "法攻技能消耗降低", "B_skill_low_cost", ""},
    {142, "障碍技能消耗降低", "C_skill_low_cost", ""},
    {143, "辅助技能消耗降低", "D_skill_low_cost", ""},
    {170, "几率解除遗忘状态", "release_forgotten", ""},
    {171, "几率解除中毒状态", "release_poison", ""},
    {172, "几率解除冰冻状态", "release_frozen", ""},
    {173, "几率解除昏睡状态", "release_sleep", ""},
    {174, "几率解除混乱状态", "release_confusion", ""},
    {110, "破防", "penetrate", ""},
    {406, "忽视躲避攻击", "ignore_mag_dodge", ""},
};

// Runs each row through the lookups in both directions. The outcome is compared with the shown
// column rather than with name, because the two directions do not mirror each other for every id.
TEST(AttributeNames, EveryRowBothWays) {
  // Collects the ids so that a row repeated by mistake is noticed: a set drops duplicates, and its
  // size would fall below 80.
  std::set<int> ids;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.id);
    ids.insert(r.id);
    EXPECT_EQ(属性名称取ID(r.name), r.id);
    // The same function takes the key, so callers need not say which of the two spellings they
    // hold.
    EXPECT_EQ(属性名称取ID(r.key), r.id);
    EXPECT_EQ(ID取属性名称(r.id), r.shown);
    // Holds for rows with an empty shown name too, so an empty name must not be taken to mean that
    // the id is unknown.
    EXPECT_TRUE(是属性编号(r.id));
  }
  EXPECT_EQ(ids.size(), 80u);
}

// The lookup compares the whole text exactly and answers 0 when nothing matches. No row uses 0 as
// an id, so the answer cannot be mistaken for an attribute.
TEST(AttributeNames, TextsThatNameNoAttribute) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"法伤", "the name shown for 10 is not taken back"},
      {"All_Polar", "keys compare with their case"},
      {"POWER", "keys compare with their case"},
      {" 伤害", "no trimming"},
      {"伤害 ", "no trimming"},
      {"", "the empty text"},
      {"伤", "no prefix match"},
  };
  // The quotes in the message make a leading or trailing space visible when a case fails.
  for (const auto& c : cases) EXPECT_EQ(属性名称取ID(c.text), 0) << c.why << ": \"" << c.text << '"';
}

TEST(AttributeNames, IdsWithoutAShownName) {
  // Two kinds of id give an empty name: 0, 1, -1, 999 and 11 are no attributes, while 406, 110 and
  // 117 are attributes that players are shown no name for. 是属性编号 is what tells them apart.
  for (const int id : {0, 1, -1, 999, 11, 406, 110, 117}) {
    EXPECT_EQ(ID取属性名称(id), "") << id;
    EXPECT_EQ(是属性编号(id), id == 406 || id == 110 || id == 117) << id;
  }
  // Two ids share "伤害": going through the name turns 3 into 808.
  EXPECT_EQ(属性名称取ID(ID取属性名称(3)), 808);
}

}  // namespace
