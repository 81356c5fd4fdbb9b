// Equipment generation with the random service scripted: the base fields in their order,
// white attributes from the live white tables, the blue draws (count, index among the ids
// left, value), the table level, the full-value piece, names drawn by level, and the
// refusals that leave the bag view as it was.
#include "items/generation/equipment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/console_model.h"
#include "core/random.h"
#include "generation_fixture.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"

namespace {

using generation_test::GenerationTest;
using items_test::tip_text;

// Runs each test on a fixed clock, so that the ids can be foretold: a piece's id is stamp() plus
// the scripted draw. Most tests script the draws, place one piece through place() and compare
// whole groups of the unsaved view as text, which checks the order of the fields as well as their
// values.
class Equipment : public GenerationTest {
 protected:
  void SetUp() override {
    GenerationTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // With a running clock the time part could change between place() and the later call of
    // stamp(), and the expected id would be off.
    core::clock::fix(core::clock::now());
  }
  static 配置表 group(const 配置表& bag, int slot, const char* g) {
    return bag.object("//" + std::to_string(slot) + "." + g);
  }
};

TEST_F(Equipment, BaseFieldsInOrderWhitesAtTheLevelAndBluesInDrawOrder) {
  // The id's draw 7; three blues: index 1 (221, "1,4", value 4), index 5 among those left
  // (46, which level 80 lacks: nothing, but the draw counts), index 1 again (224, now
  // first, value 2).
  core::random::script({7, 3, 1, 4, 5, 1, 2});
  const Placed p = place("{}", "赤霄剑", 0, {.绑定 = 2});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(core::random::script_left(), 0u);
  // The id's draw is added to the time part. The same number is expected in 306 and in 84.
  const std::int32_t uid = stamp() + 7;
  EXPECT_EQ(group(p.bag, 41, "0").dump(),
            R"({"1":"赤霄剑","889":0,"205":80,"269":0,"74":1,"198":0,"202":1,"40":1308,"207":500,"208":0,"306":)" +
                std::to_string(uid) + R"(,"881":0,"209":"蓝色","84":)" + std::to_string(uid) +
                R"(,"197":0,"29":0,"203":1,"44":3,"270":2,"268":0})");
  EXPECT_EQ(group(p.bag, 41, "1").dump(), R"({"3":505})");
  // Three blues were counted but only two are written, because the draw of 46 used up its turn
  // without a value.
  EXPECT_EQ(group(p.bag, 41, "2").dump(), R"({"221":4,"224":2})");
  EXPECT_EQ(p.bag.member_names(), std::vector<std::string>{"41"});
  EXPECT_EQ(p.bag.object("41").member_names(), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(Equipment, TheBatchHoldsTipSlotAndEffect) {
  const struct {
    const char* what;
    装备选项 options;
    std::vector<std::string> commands;
  } cases[] = {
      {"with the tip", {}, {"5001", "FFF5", "A004"}},
      {"silent", {.静默 = true}, {"FFF5", "A004"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Slot 41 is taken by a stack, so the piece must land in 42.
    const Placed p = place(R"({"41":)" + items_test::stack_json("回春散", 1) + "}", "踏风靴", 0, c.options);
    ASSERT_TRUE(p.ok);
    std::vector<std::string> commands;
    for (const 字节集& f : p.packets) {
      char code[8];
      std::snprintf(code, sizeof code, "%04X", net_test::command_code(f));
      commands.push_back(code);
    }
    EXPECT_EQ(commands, c.commands);
    if (!c.options.静默) {
      EXPECT_EQ(tip_text(p.packets[0]), "你获得了#R1#n双#R踏风靴");
    }
    // The slot packet is second from the end with or without the tip, so its index is counted from
    // the back.
    EXPECT_EQ(items_test::slot_of(p.packets[commands.size() - 2]), 42);
    // A0 04: 00 01, the name, the code "0", slot 0.
    EXPECT_EQ(net_test::hex(std::span(p.packets.back()).subspan(10)),
              "A0 04 00 01 06 CC A4 B7 E7 D1 A5 01 30 00 00");
    EXPECT_EQ(group(p.bag, 42, "1").dump(), R"({"8":150,"14":64})");
  }
}

TEST_F(Equipment, BlueCountTableLevelAndFullValue) {
  // Small tables replace the samples for this test alone, with levels chosen on both sides of each
  // rule. TearDown unloads both names again.
  ASSERT_TRUE(test_support::set_table("装备配置", R"({
    "九级剑": {"level": 9, "icon": 1, "phase": "水", "index": "武器"},
    "十级剑": {"level": 10, "icon": 2, "phase": "水", "index": "武器"},
    "甲剑": {"level": 135, "icon": 3, "phase": "水", "index": "武器"},
    "乙剑": {"level": 137, "icon": 4, "phase": "水", "index": "武器"},
    "项圈": {"level": 80, "icon": 5, "index": "项链"},
    "魂": {"level": 80, "icon": 6, "index": "魂器"}
  })"));
  ASSERT_TRUE(test_support::set_table("武器", R"({
    "10": {"221": "1,2", "224": "3", "169": "5,6"},
    "130": {"221": "8,9"},
    "135": {"221": "10,12"}
  })"));
  // In the level 10 case the count is 2. Index 2 is 224, whose range "3" has one part, so it takes
  // no value draw. Index 1 is then 221, and the last draw gives it 1 out of "1,2". The full pieces
  // draw only an index and take the upper end: 12 from row 135, and 9 for level 137, which falls
  // back to row 130.
  const struct {
    const char* what;
    const char* name;
    bool full;
    std::vector<std::int32_t> draws;  // after the id's
    const char* blues;
  } cases[] = {
      {"level 9: an empty blue group, no draw", "九级剑", false, {}, "{}"},
      {"level 10: a one-part range writes nothing", "十级剑", false, {2, 2, 1, 1}, R"({"221":1})"},
      {"135 reads its own row", "甲剑", true, {1}, R"({"221":12})"},
      {"137 reads 130", "乙剑", true, {1}, R"({"221":9})"},
      {"137 not full draws the value", "乙剑", false, {1, 1, 8}, R"({"221":8})"},
      {"jewellery gets none", "项圈", false, {}, "{}"},
      {"a soul weapon gets none", "魂", true, {}, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The id is drawn before the blues, so every script starts with a value for it.
    std::vector<std::int32_t> script{1};
    script.insert(script.end(), c.draws.begin(), c.draws.end());
    core::random::script(script);
    const Placed p = place("{}", c.name, 0, {.满属性 = c.full});
    ASSERT_TRUE(p.ok);
    // This catches a draw too few, for example when a case stops taking the value draw it should
    // take.
    EXPECT_EQ(core::random::script_left(), 0u);
    EXPECT_EQ(group(p.bag, 41, "2").dump(), c.blues);
    // The group has to exist even when it is empty, as it does for level 9 and for the jewellery.
    EXPECT_TRUE(p.bag.object("41").has("2"));
    // Drops the script, so that a failed case cannot pass its leftovers on to the next one.
    core::random::reset();
  }
}

TEST_F(Equipment, FullValueGivesOneAttributeAtItsMaximum) {
  // Index 18 of the weapon's list is 808, "140,420" at level 80; no count, no value draw.
  core::random::script({1, 18});
  const Placed p = place("{}", "赤霄剑", 0, {.满属性 = true});
  ASSERT_TRUE(p.ok);
  // Two draws are enough for the whole piece, the id and the index, since the value is the upper
  // end of the range.
  EXPECT_EQ(core::random::script_left(), 0u);
  EXPECT_EQ(group(p.bag, 41, "2").dump(), R"({"808":420})");
}

TEST_F(Equipment, BlueIdsNeverRepeat) {
  // Index 1 three times over the clothes' 21 ids takes the first three, one after another.
  for (int round = 0; round < 20; ++round) {
    // After the id and the count of 3 come three pairs of index and value. Only the ids are
    // compared below, so the 9s merely feed the value draws.
    core::random::script({1, 3, 1, 9, 1, 9, 1, 9});
    const Placed p = place("{}", "紫金袍", 0);
    EXPECT_EQ(group(p.bag, 41, "2").member_names(), (std::vector<std::string>{"7", "12", "8"}));
    core::random::reset();
  }
  // Unscripted: three distinct candidates of the hat whenever three are drawn.
  for (int round = 0; round < 50; ++round) {
    const Placed p = place("{}", "紫金冠", 0);
    const std::vector<std::string> ids = group(p.bag, 41, "2").member_names();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  }
}

TEST_F(Equipment, EmptyNamesAreDrawnByLevelAndNeverJewellery) {
  // Level 20 has two pieces that may be drawn and three of jewellery between them, so an index
  // that counted jewellery would pick a wrong name.
  ASSERT_TRUE(test_support::set_table("装备配置", R"({
    "二十帽": {"level": 20, "icon": 1, "sex": 1, "index": "帽子"},
    "二十链": {"level": 20, "icon": 2, "index": "项链"},
    "二十镯": {"level": 20, "icon": 3, "index": "手镯"},
    "二十佩": {"level": 20, "icon": 4, "index": "玉佩"},
    "二十鞋": {"level": 20, "icon": 5, "index": "鞋子"},
    "三十剑": {"level": 30, "icon": 6, "index": "武器"}
  })"));
  // Levels below 20 (5, 0 and -3) are treated as 20, and others are cut to their tens: 27 gives 20
  // and 39 gives 30. Draw 2 is the shoes, although they are fifth in the table.
  const struct {
    int level;
    int draw;
    const char* name;
  } cases[] = {
      {5, 1, "二十帽"}, {5, 2, "二十鞋"}, {0, 2, "二十鞋"}, {-3, 1, "二十帽"}, {27, 2, "二十鞋"}, {39, 1, "三十剑"},
  };
  for (const auto& c : cases) {
    // The name is drawn before the id, so the single scripted value goes to the name.
    core::random::script({c.draw});
    const Placed p = place("{}", "", c.level, {.静默 = true});
    EXPECT_TRUE(p.ok) << c.level;
    // The name is passed by reference, and the drawn one is handed back to the caller as well as
    // written to the piece.
    EXPECT_EQ(p.name, c.name) << c.level;
    EXPECT_EQ(p.bag.text("//41.0.1"), c.name) << c.level;
    core::random::reset();
  }
  for (int round = 0; round < 30; ++round) {
    const std::string name = 取随机装备名(20);
    EXPECT_TRUE(name == "二十帽" || name == "二十鞋") << name;
  }
  // A level without any piece gives an empty name, which the placing turns into a refusal.
  EXPECT_EQ(取随机装备名(40), "");
}

TEST_F(Equipment, RefusalsLeaveTheViewAndBatchAlone) {
  std::string full = "{";
  // Fills all 125 slots from 41 to 165, so that no free one is left.
  for (int slot = 41; slot <= 165; ++slot) full += (slot > 41 ? "," : "") + std::string("\"") + std::to_string(slot) + "\":" + items_test::stack_json("回春散", 1);
  full += "}";
  // Only the unknown name writes a log line. The full bag and the level without pieces are refused
  // without one.
  const struct {
    const char* what;
    std::string bag;
    const char* name;
    int level;
    const char* log;  // a line of the system log, or nothing
  } cases[] = {
      {"a full bag", full, "赤霄剑", 0, ""},
      {"no equipment of the drawn level", "{}", "", 40, ""},
      {"a name the table lacks", "{}", "无名剑", 0, "没有装备配置:无名剑"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The console model is shared by the whole process, so the test compares the growth of the log
    // and not its length.
    const auto lines_before = core::ConsoleModel::instance().log_lines("系统日志").size();
    const Placed p = place(c.bag, c.name, c.level);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.packets.empty());
    // The given text is parsed and dumped again, so that both sides have the same formatting.
    EXPECT_EQ(p.bag.dump(), 配置表::from_text(c.bag).dump());
    const auto lines = core::ConsoleModel::instance().log_lines("系统日志");
    if (*c.log) {
      ASSERT_EQ(lines.size(), lines_before + 1);
      EXPECT_NE(lines.back().find(c.log), std::string::npos) << lines.back();
    } else {
      EXPECT_EQ(lines.size(), lines_before);
    }
  }
}

TEST_F(Equipment, AnIdTheBagHoldsIsDrawnAgain) {
  const std::int32_t taken = stamp() + 5;
  const std::string bag =
      R"({"41":{"0":{"1":"旧剑","203":1,"270":0,"306":)" + std::to_string(taken) + R"(,"74":1,"202":1}}})";
  // The last 1 is the index of the blue attribute. A full-value piece draws nothing more, so the
  // two rejected ids are the only extra draws.
  core::random::script({5, 5, 9, 1});  // 5 is taken twice over, 9 is free
  const Placed p = place(bag, "赤霄剑", 0, {.满属性 = true});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.bag.integer("//42.0.306"), stamp() + 9);
  EXPECT_EQ(p.bag.integer("//42.0.84"), stamp() + 9);
}

TEST_F(Equipment, WhitesFollowTheFileAsItStandsNow) {
  // The position picks which fields are written and the level picks the row. A level without a
  // row, such as 75, still writes the position's fields as 0, while positions 8 and 0 write none.
  const struct {
    int position, level;
    const char* whites;
  } cases[] = {
      {1, 80, R"({"3":505})"},
      {2, 70, R"({"7":910,"8":230,"12":380})"},
      {3, 90, R"({"7":1570,"8":468,"12":628})"},
      {10, 80, R"({"8":176,"14":74})"},
      {4, 80, R"({"12":752})"},
      {5, 70, R"({"7":1320})"},
      {6, 90, R"({"3":287})"},
      {2, 75, R"({"7":0,"8":0,"12":0})"},  // the level itself, not its tens
      {8, 80, "{}"},
      {0, 80, "{}"},
  };
  for (const auto& c : cases) {
    配置表 g;
    置入白属性(g, c.position, c.level);
    EXPECT_EQ(g.dump(), c.whites) << c.position << " " << c.level;
  }
  // An edit counts at the next piece: a row without 速度, then no file at all.
  run_dir_.write("data/装备/白色/鞋子.json", R"({"80":{"防御":99}})");
  配置表 edited;
  置入白属性(edited, 10, 80);
  // 防御 goes to field 8 and 速度 to field 14. The missing one is written as 0, not left out.
  EXPECT_EQ(edited.dump(), R"({"8":99,"14":0})");
  std::remove((run_dir_.path() + "/data/装备/白色/鞋子.json").c_str());
  配置表 missing;
  置入白属性(missing, 10, 80);
  // A missing file gives the same zeros as a missing row, and the call still completes.
  EXPECT_EQ(missing.dump(), R"({"8":0,"14":0})");
}

TEST_F(Equipment, ChosenBluesTakeVocabularyIdsOnly) {
  配置表 g;
  // The chosen value is taken as it is: 900 lies above the 420 at which the table's range for 808
  // ends at level 80. The ids 0 and 999 are dropped.
  随机蓝属性(g, 1, 80, false, 1, {{{808, 900}, {0, 5}, {999, 7}}});
  EXPECT_EQ(g.dump(), R"({"808":900})");
  配置表 chosen;
  // Position 4 is a necklace, which gets no blues by drawing but accepts chosen ones, even a
  // negative value.
  随机蓝属性(chosen, 4, 80, false, 1, {{{221, 3}, {110, 20}, {13, -4}}});
  EXPECT_EQ(chosen.dump(), R"({"221":3,"110":20,"13":-4})");
  配置表 other;
  // With the flag true and the next argument 2, the same 808 that was accepted above is not
  // written.
  随机蓝属性(other, 1, 80, true, 2, {{{808, 900}}});
  EXPECT_EQ(other.dump(), "{}");
}

TEST_F(Equipment, WhitePiecesForTheWorkshop) {
  const 物品文档 known = 生成白装备("紫金冠");
  // These pieces have no group "2" at all, unlike placed ones, where it is present even if empty.
  EXPECT_EQ(known.member_names(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(known.text("//0.1"), "紫金冠");
  EXPECT_EQ(known.integer("//0.205"), 80);
  EXPECT_EQ(known.integer("//0.29"), 1);
  // 84 stays 0 here although 306 holds an id, while on a placed piece the two are equal.
  for (const char* zero : {"84", "197", "270"}) EXPECT_EQ(known.integer(std::string("//0.") + zero), 0) << zero;
  EXPECT_NE(known.integer("//0.306"), 0);
  EXPECT_EQ(known.object("1").dump(), R"({"7":1060,"8":268,"12":445})");

  // An unknown name is not refused as it is when placing: the piece keeps the name, its table
  // fields are 0 and its white group is empty.
  const 物品文档 unknown = 生成白装备("无名冠");
  EXPECT_EQ(unknown.text("//0.1"), "无名冠");
  for (const char* zero : {"205", "202", "40", "29", "44"}) EXPECT_EQ(unknown.integer(std::string("//0.") + zero), 0) << zero;
  EXPECT_EQ(unknown.object("1").dump(), "{}");
}

TEST_F(Equipment, IconsNameTheirFirstPiece) {
  ASSERT_TRUE(test_support::set_table("装备配置", R"({
    "甲": {"level": 20, "icon": 700, "index": "帽子"},
    "乙": {"level": 30, "icon": 700, "index": "武器"},
    "丙": {"level": 30, "icon": 701, "index": "项链"}
  })"));
  // 甲 and 乙 share icon 700, and the one that comes first in the table wins. Jewellery counts here,
  // as 701 shows.
  EXPECT_EQ(图标取装备名(700), "甲");
  EXPECT_EQ(图标取装备名(701), "丙");
  EXPECT_EQ(图标取装备名(702), "");
  EXPECT_EQ(取装备位置("鞋子"), 10);
  EXPECT_EQ(取装备位置("魂器"), 8);
  // The kind must match as a whole word. A part of it gives 0, a position for which no whites are
  // written.
  EXPECT_EQ(取装备位置("鞋"), 0);
}

}  // namespace
