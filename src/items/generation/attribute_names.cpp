/*
 * Answers three questions about attribute ids from one constexpr table: the text shown for an id,
 * the id behind a name or key, and whether an id exists. The two lookups by id share 按编号, while
 * the reverse lookup walks the table itself. It compares with 名称 and 键, not with the display text,
 * so the trip from id to text and back can end elsewhere: 3 shows "伤害", which reads back as 808.
 * Nothing changes at run time, so calls need no order or lock.
 */
#include "items/generation/attribute_names.h"

#include <array>

namespace {

// A row keeps the name it is found by apart from the text it shows. For 5, 同名 is true and players
// see "体质"; for 10 it is false and they see "法伤"; for 117 it is false and 显示 is left out, so they
// see nothing.
struct 属性行 {
  std::int32_t 编号;
  std::string_view 名称;
  std::string_view 键;
  // What the players see: the name itself when 同名, else this text (empty: no name).
  bool 同名;
  std::string_view 显示 = {};
};

// In the order the name look-up tests them; every name and key is distinct, so the order
// only matters to a reader comparing the table with the item documents.
constexpr std::array<属性行, 80> k属性表{{
    {221, "所有相性", "all_polar", true},
    {45, "金相性", "metal", true},
    {46, "木相性", "wood", true},
    {47, "水相性", "water", true},
    {48, "火相性", "fire", true},
    {49, "土相性", "earth", true},
    {224, "所有技能", "all_skill", true},
    {220, "所有属性", "all_attrib", true},
    {5, "体质", "con", true},
    {9, "灵力", "wiz", true},
    {2, "力量", "str", true},
    {13, "敏捷", "dex", true},
    {223, "所有抗异常", "all_resist_except", true},
    {59, "抗遗忘", "resist_forgotten", true},
    {56, "抗中毒", "resist_poison", true},
    {57, "抗冰冻", "resist_frozen", true},
    {58, "抗昏睡", "resist_sleep", true},
    {60, "抗混乱", "resist_confusion", true},
    {169, "忽视所有抗异常", "ignore_all_resist_except", true},
    {131, "忽视目标抗遗忘", "ignore_resist_forgotten", true},
    {132, "忽视目标抗中毒", "ignore_resist_poison", true},
    {133, "忽视目标抗冰冻", "ignore_resist_frozen", true},
    {134, "忽视目标抗昏睡", "ignore_resist_sleep", true},
    {135, "忽视目标抗混乱", "ignore_resist_confusion", true},
    {168, "忽视所有抗性", "ignore_all_resist_polar", true},
    {126, "忽视目标抗金", "ignore_resist_metal", true},
    {127, "忽视目标抗木", "ignore_resist_wood", true},
    {128, "忽视目标抗水", "ignore_resist_water", true},
    {129, "忽视目标抗火", "ignore_resist_fire", true},
    {130, "忽视目标抗土", "ignore_resist_earth", true},
    {222, "所有抗性", "all_resist_polar", true},
    {50, "金抗性", "resist_metal", true},
    {51, "木抗性", "resist_wood", true},
    {52, "水抗性", "resist_water", true},
    {53, "火抗性", "resist_fire", true},
    {54, "土抗性", "resist_earth", true},
    {7, "气血", "max_life", true},
    {12, "法力", "max_mana", true},
    {808, "伤害", "power", true},
    {3, "物理伤害", "phy_power", false, "伤害"},
    {10, "法术伤害", "mag_power", false, "法伤"},
    {14, "速度", "speed", true},
    {8, "防御", "def", true},
    {225, "法术必杀率", "mstunt_rate", true},
    {67, "物理连击次数", "double_hit", true},
    {78, "物理连击率", "double_hit_rate", true},
    {79, "物理必杀率", "stunt_rate", true},
    {69, "反击次数", "suit_enabled", true},
    {4, "准确", "accurate", true},
    {77, "反击率", "counter_attack_rate", true},
    {80, "反震度", "damage_sel", true},
    {85, "反震率", "damage_sel_rate", true},
    {149, "强金法伤害", "enhanced_metal", false},
    {150, "强木法伤害", "enhanced_wood", false},
    {151, "强水法伤害", "enhanced_water", false},
    {152, "强火法伤害", "enhanced_fire", false},
    {153, "强土法伤害", "enhanced_earth", false},
    {146, "强力遗忘", "super_forgotten", false},
    {144, "强力中毒", "super_poison", false},
    {148, "强力冰冻", "super_frozen", false},
    {145, "强力昏睡", "super_sleep", false},
    {147, "强力混乱", "super_confusion", false},
    {405, "强物理伤害", "enhanced_phy", false},
    {117, "破防率", "penetrate_rate", false},
    {136, "强力克金", "super_excluse_metal", false},
    {137, "强力克木", "super_excluse_wood", false},
    {138, "强力克水", "super_excluse_water", false},
    {139, "强力克火", "super_excluse_fire", false},
    {140, "强力克土", "super_excluse_earth", false},
    {154, "几率躲避攻击", "mag_dodge", false},
    {141, "法攻技能消耗降低", "B_skill_low_cost", false},
    {142, "障碍技能消耗降低", "C_skill_low_cost", false},
    {143, "辅助技能消耗降低", "D_skill_low_cost", false},
    {170, "几率解除遗忘状态", "release_forgotten", false},
    {171, "几率解除中毒状态", "release_poison", false},
    {172, "几率解除冰冻状态", "release_frozen", false},
    {173, "几率解除昏睡状态", "release_sleep", false},
    {174, "几率解除混乱状态", "release_confusion", false},
    {110, "破防", "penetrate", false},
    {406, "忽视躲避攻击", "ignore_mag_dodge", false},
}};

// Keep the array size of k属性表 equal to its row count: spare elements would be zero-filled, and 0
// would then be found here as an id. The pointer refers to the static table, so it needs no owner.
const 属性行* 按编号(std::int32_t 编号) {
  for (const 属性行& 行 : k属性表) {
    if (行.编号 == 编号) return &行;
  }
  return nullptr;
}

}  // namespace

std::string_view ID取属性名称(std::int32_t 编号) {
  const 属性行* 行 = 按编号(编号);
  if (行 == nullptr) return {};
  // Both views point at string literals, so the caller may keep the result.
  return 行->同名 ? 行->名称 : 行->显示;
}

std::int32_t 属性名称取ID(std::string_view 名称) {
  for (const 属性行& 行 : k属性表) {
    // A row matches by either spelling: "con" and "体质" both give 5.
    if (行.名称 == 名称 || 行.键 == 名称) return 行.编号;
  }
  return 0;
}

// 随机蓝属性 uses this to drop chosen pairs whose id is unknown, the default id 0 among them.
bool 是属性编号(std::int32_t 编号) { return 按编号(编号) != nullptr; }
