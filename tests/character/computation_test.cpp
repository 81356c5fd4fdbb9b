/*
 * Checks the arithmetic that turns a character document into combat values, free points and pools,
 * and the handling of titles that feeds into it. A test builds a document from JSON, lets the
 * calculation change it in place and reads the results back by key. The title calculation writes
 * its bonuses and then runs the character calculation on the same document. Tables and attack
 * coefficients are shared state outside the document, so they have to be set before the call that
 * uses them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/computation.h"
#include "console/damage_settings.h"
#include "game_data.h"

namespace {

using character_test::GameData;
using character_test::set_table;

角色文档 doc(std::string_view json) { return core::JsonTable::from_text(json); }

// The order of the members is the order of the numbers in the brace lists of the cases, so moving
// one changes what these numbers mean.
struct Derived {
  int 最大气血, 最大法力, 物伤, 法伤, 速度, 防御;
};

Derived derived(const 角色文档& d) {
  return {d.integer("最大气血"), d.integer("最大法力"), d.integer("物伤"),
          d.integer("法伤"),     d.integer("速度"),     d.integer("防御")};
}

// The label goes into each message, since all cases of a table fail on the same lines.
void expect_derived(const 角色文档& d, Derived want, const std::string& label) {
  const Derived got = derived(d);
  EXPECT_EQ(got.最大气血, want.最大气血) << label;
  EXPECT_EQ(got.最大法力, want.最大法力) << label;
  EXPECT_EQ(got.物伤, want.物伤) << label;
  EXPECT_EQ(got.法伤, want.法伤) << label;
  EXPECT_EQ(got.速度, want.速度) << label;
  EXPECT_EQ(got.防御, want.防御) << label;
}

using ComputeCharacter = GameData;

TEST_F(ComputeCharacter, CombatValuesFromLevelAndBonuses) {
  // Must stand before the loop: the rebirth case takes its 5 % from this table.
  set_table("转生配置", R"({"转生配置":{"每次转生附加攻击百分比":5}})");
  struct Case {
    const char* label;
    const char* document;
    Derived want;
  };
  // The first case is the baseline for most of the others. From {104, 82, 60, 45, 50, 20} the
  // mount's own values give 104 + 7 = 111 and 82 + 8 = 90. The 40 % factor gives 60 * 1.4 = 84 and
  // 45 * 1.4 = 63, and with mount damage 84 + 10 = 94. Results are cut to whole numbers, so 60.476
  // appears as 60.
  const Case cases[] = {
      {"level 1, nothing else", R"({"等级":1})", {104, 82, 60, 45, 50, 20}},
      {"no level at all", R"({})", {74, 63, 40, 40, 48, 0}},
      {"level 50 with points in every formula",
       R"({"等级":50,"体质":30,"敏捷":10,"力量":15,"灵力":20,"金":4,"木":5,"水":3,"火":2,"土":1})",
       {4238, 2589, 1401, 448, 172, 1232}},
      // 体质' 10: ((1-1)/3.536+5)*10 more 气血, 50 + 11*0.257 more 防御; free points untouched.
      {"mount 体质 10", R"({"等级":1,"坐骑附加体质":10})", {154, 82, 60, 45, 50, 72}},
      // 土' 2 triples the coefficient term of 物伤: 60.476 -> 61.43.
      {"title 土 2", R"({"等级":1,"附加称号土":2})", {104, 82, 61, 45, 50, 20}},
      {"元婴仙点 10 adds 40 % of 防御", R"({"等级":1,"元婴仙点":10})", {104, 82, 60, 45, 50, 28}},
      {"元婴魔点 10 adds 40 % of both attacks", R"({"等级":1,"元婴魔点":10})", {104, 82, 84, 63, 50, 20}},
      {"two rebirths at 5 % double both attacks", R"({"等级":1,"转生":2})", {104, 82, 120, 90, 50, 20}},
      // The factor scales the base 60, not the mount's 10.
      {"mount damage is not scaled", R"({"等级":1,"元婴魔点":10,"坐骑附加物伤":10})", {104, 82, 94, 63, 50, 20}},
      {"mount combat values add as they are",
       R"({"等级":1,"坐骑附加气血":7,"坐骑附加法力":8,"坐骑附加速度":9,"坐骑附加防御":3,"坐骑附加法伤":4})",
       {111, 90, 60, 49, 59, 23}},
  };
  for (const auto& c : cases) {
    角色文档 d = doc(c.document);
    EXPECT_TRUE(计算角色(d, true));
    expect_derived(d, c.want, c.label);
  }
}

// The limit covers the free points as well as the combat values, so a character of level 150 has
// no more points to spend than one of 139. Only the stored level stays at 150.
TEST_F(ComputeCharacter, LevelAbove139ComputesAs139AndKeepsTheLevel) {
  角色文档 at139 = doc(R"({"等级":139,"体质":100,"木":10})");
  角色文档 at150 = doc(R"({"等级":150,"体质":100,"木":10})");
  计算角色(at139, true);
  计算角色(at150, true);
  EXPECT_EQ(at150.integer("等级"), 150);
  for (const char* key : {"最大气血", "最大法力", "物伤", "法伤", "速度", "防御", "剩余属性", "剩余相性"}) {
    EXPECT_EQ(at150.integer(key), at139.integer(key)) << key;
  }
  expect_derived(at150, {24372, 12469, 2886, 758, 329, 3341}, "level 150");
}

TEST_F(ComputeCharacter, FreePoints) {
  struct Case {
    const char* label;
    const char* document;
    int 剩余属性, 剩余相性;
  };
  // A level above the first brings 4 attribute points, so level 60 has 59 * 4 = 236. Affinity
  // grows by half a point a level up to 61 and is cut only at the end, after the spent points are
  // taken off: level 10 with 3 spent leaves 4.5 - 3 = 1.5, stored as 1.
  const Case cases[] = {
      {"level 1", R"({"等级":1})", 0, 0},
      {"level 0: the reset leaves a negative total", R"({})", -4, 0},
      {"level 60: 29.5 affinity points", R"({"等级":60})", 236, 29},
      {"level 61: 30", R"({"等级":61})", 240, 30},
      {"level 62: one a level above 61", R"({"等级":62})", 244, 31},
      {"level 2 with one point: trunc(-0.5) is no over-allocation", R"({"等级":2,"金":1})", 4, 0},
      {"内丹 layer 2 stage 3: 35 and 7", R"({"等级":1,"内丹层数":2,"内丹介数":3})", 35, 7},
      {"内丹 stage 0 gives nothing", R"({"等级":1,"内丹层数":5,"内丹介数":0})", 0, 0},
      {"allocated points count", R"({"等级":10,"体质":10,"敏捷":5,"力量":1,"灵力":2,"木":3})", 18, 1},
      {"mount and title points do not", R"({"等级":10,"坐骑附加体质":50,"附加称号金":9})", 36, 4},
  };
  for (const auto& c : cases) {
    角色文档 d = doc(c.document);
    计算角色(d, true);
    EXPECT_EQ(d.integer("剩余属性"), c.剩余属性) << c.label;
    EXPECT_EQ(d.integer("剩余相性"), c.剩余相性) << c.label;
  }
}

TEST_F(ComputeCharacter, OverAllocatedPointsAreHandedBack) {
  // Level 10 has 36 attribute and 4.5 affinity points.
  角色文档 attributes = doc(R"({"等级":10,"体质":20,"敏捷":10,"力量":5,"灵力":2,"金":1})");
  计算角色(attributes, true);
  EXPECT_EQ(attributes.integer("剩余属性"), 36);
  for (const char* key : {"体质", "敏捷", "力量", "灵力"}) {
    // An integer read would give 0 for a missing key too, so this makes sure that the zero is
    // written and the key is kept.
    EXPECT_TRUE(attributes.has(key)) << key;
    EXPECT_EQ(attributes.integer(key), 0) << key;
  }
  EXPECT_EQ(attributes.integer("金"), 1);
  EXPECT_EQ(attributes.integer("剩余相性"), 3);

  // The reverse case: 6 affinity points against 4.5 are all handed back, while 体质 6 is within its
  // 36 and leaves 30.
  角色文档 affinity = doc(R"({"等级":10,"金":3,"水":3,"体质":6})");
  计算角色(affinity, true);
  EXPECT_EQ(affinity.integer("剩余相性"), 4);
  for (const char* key : {"金", "木", "水", "火", "土"}) EXPECT_EQ(affinity.integer(key), 0) << key;
  EXPECT_EQ(affinity.integer("体质"), 6);
  EXPECT_EQ(affinity.integer("剩余属性"), 30);
  // The zeroed points are what the formulas use: 水 3 would have raised 防御.
  角色文档 fresh = doc(R"({"等级":10,"体质":6})");
  计算角色(fresh, true);
  EXPECT_EQ(affinity.integer("防御"), fresh.integer("防御"));
}

TEST_F(ComputeCharacter, RefillUsesTheEquipmentBonus) {
  struct Case {
    const char* label;
    const char* document;
    bool refill;
    int 气血, 法力;
  };
  // The pools are filled to the maximum plus the equipment bonus: 104 + 50 = 154 and 82 + 10 = 92.
  // In the last case 气血 is missing and counts as empty, so it fills even without a refill, while
  // 法力 keeps its 6: the pools are judged one by one.
  const Case cases[] = {
      {"refill raises to max + bonus", R"({"等级":1,"气血":5,"法力":6,"附加气血":50,"附加法力":10})", true, 154, 92},
      {"without refill the pools stay", R"({"等级":1,"气血":5,"法力":6,"附加气血":50})", false, 5, 6},
      {"without refill an empty pool fills", R"({"等级":1,"法力":6,"附加气血":50})", false, 154, 6},
  };
  for (const auto& c : cases) {
    角色文档 d = doc(c.document);
    计算角色(d, c.refill);
    EXPECT_EQ(d.integer("气血"), c.气血) << c.label;
    EXPECT_EQ(d.integer("法力"), c.法力) << c.label;
  }
}

TEST_F(ComputeCharacter, WritesItsKeysInOrder) {
  角色文档 d = doc(R"({"ID":7,"等级":1})");
  计算角色(d, true);
  // Keys that were there keep their places and new ones are appended as they are written, so
  // changing the order of the writes changes the stored document.
  EXPECT_EQ(d.member_names(), (std::vector<std::string>{"ID", "等级", "剩余相性", "剩余属性", "最大气血", "最大法力",
                                                        "物伤", "法伤", "速度", "防御", "气血", "法力"}));
}

TEST_F(ComputeCharacter, CoefficientsAreReadAtEveryCall) {
  // Level 10, 土 4: the 物伤 coefficient term is c * 10 * 5.
  角色文档 d = doc(R"({"等级":10,"土":4})");
  计算角色(d, true);
  EXPECT_EQ(d.integer("物伤"), 263);  // 200 + 23.80 + 40
  // The same document is calculated again with a zero coefficient. Only the 23.80 drops out,
  // leaving 200 + 40 = 240, so the second run does not build on the result of the first.
  set_coefficients(0, 0.1666);
  计算角色(d, true);
  EXPECT_EQ(d.integer("物伤"), 240);
}

TEST(AttackCoefficients, TextAsTheOperatorTypesIt) {
  struct Case {
    const char* text;
    float want;
  };
  // Text that does not start with a number counts as 0, and leading blanks are skipped.
  const Case cases[] = {{"0.476075", 0.476075f}, {"", 0}, {"abc", 0}, {" 0.5", 0.5f}, {"2", 2}};
  for (const auto& c : cases) EXPECT_EQ(console::coefficient_from_text(c.text), c.want) << c.text;
}

TEST(AttackCoefficients, LoadedFromTheDamageTable) {
  // One coefficient is given as text and the other as a number, because the loader has to accept
  // both.
  set_table("全局伤害控制", R"({"全局伤害控制":{"人物物攻系数":"0.476075","人物法攻系数":0.1666}})");
  console::load_character_attack_coefficients();
  auto& model = core::ConsoleModel::instance();
  // The value passes through a float on its way into the model, so the expected one is narrowed in
  // the same way; the plain double 0.476075 would not be equal.
  EXPECT_EQ(model.setting("人物物攻系数"), static_cast<double>(0.476075f));
  EXPECT_EQ(model.setting("人物法攻系数"), static_cast<double>(0.1666f));
  set_table("全局伤害控制", "{}");
  console::load_character_attack_coefficients();
  // The default of -1 tells a stored 0 from a missing setting: loading an empty table overwrites
  // the old coefficient.
  EXPECT_EQ(model.setting("人物物攻系数", -1), 0);
}

using TitleBonus = GameData;

TEST_F(TitleBonus, SumsOwnedTitlesAndTheStarGodTrial) {
  // 丁 is owned by nobody in the cases, and its 100 would stand out if the whole table were added
  // up. The dot in 乙.丙 checks that a title is looked up as one key and not split into a path.
  set_table("称号附加", R"({"甲":{"所相":3,"所属":1},"乙.丙":{"所相":4,"所属":2},"丁":{"所相":100}})");
  struct Case {
    const char* label;
    const char* document;
    int 所相, 所属;
  };
  // Titles are found by their key, not by the text stored with it: 3 + 4 from the titles and 5
  // from the trial make 12, and 1 + 2 + 1 make 4.
  const Case cases[] = {
      {"two titles and the trial", R"({"等级":1,"所有称谓":{"甲":"甲","乙.丙":"乙"},"星神所相":5,"星神所属":1})", 12, 4},
      {"a title the table does not hold", R"({"等级":1,"所有称谓":{"戊":"戊"},"星神所相":2})", 2, 0},
      {"no titles", R"({"等级":1,"星神所属":3})", 0, 3},
      {"titles that are not an object", R"({"等级":1,"所有称谓":"甲"})", 0, 0},
  };
  for (const auto& c : cases) {
    角色文档 d = doc(c.document);
    角色称号属性计算(d);
    // One 所相 value is given to all five elements alike, and one 所属 value to the four attributes
    // below.
    for (const char* key : {"附加称号金", "附加称号木", "附加称号水", "附加称号火", "附加称号土"}) {
      EXPECT_EQ(d.integer(key), c.所相) << c.label << " " << key;
    }
    for (const char* key : {"附加敏捷", "附加体质", "附加灵力", "附加力量"}) {
      EXPECT_EQ(d.integer(key), c.所属) << c.label << " " << key;
    }
  }
}

TEST_F(TitleBonus, RecomputesWithTheNewElements) {
  set_table("称号附加", R"({"甲":{"所相":2}})");
  角色文档 d = doc(R"({"等级":1,"所有称谓":{"甲":"甲"}})");
  角色称号属性计算(d);
  // The 61 can only appear if the combat values are calculated after the title bonus is written;
  // without the bonus it would be 60.
  EXPECT_EQ(d.integer("物伤"), 61);  // 土' 2, as in the combat-value table
  EXPECT_EQ(d.integer("气血"), d.integer("最大气血"));
}

TEST(DeleteTitle, RemovesTheTitleAndWhatIsWorn) {
  struct Case {
    const char* label;
    const char* title;
    std::vector<std::string> left;
    const char* worn;
  };
  // What is worn is matched against the key of the title, 帮派, and not against its text 帮主. It is
  // cleared only when that very title is removed, and a title that is not owned changes nothing.
  const Case cases[] = {
      {"the worn title", "帮派", {"位列仙班"}, ""},
      {"another title", "位列仙班", {"帮派"}, "帮派"},
      {"a title not owned", "试道勇者", {"帮派", "位列仙班"}, "帮派"},
  };
  for (const auto& c : cases) {
    角色文档 d = doc(R"({"所有称谓":{"帮派":"帮主","位列仙班":"会员"},"称谓":"帮派"})");
    删除称谓(d, c.title);
    EXPECT_EQ(d.member_names("//所有称谓"), c.left) << c.label;
    EXPECT_EQ(d.text("称谓"), c.worn) << c.label;
  }
}

}  // namespace
