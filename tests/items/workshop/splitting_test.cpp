// Splitting (operation 2) and regrouping (operation 4) over a real socket: what each mode
// takes and makes, the crystal's fields, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// A level-80 weapon (fee 110000) with a white group and two blue attributes.
const std::string kSword =
    R"({"0":{"1":"赤霄剑","205":80,"74":1,"202":1,"40":1308,"306":4242,"203":1,"270":0,"197":0},)"
    R"("1":{"3":505},"2":{"221":4,"224":2}})";
// The same with one blue attribute only: splitting it leaves groups "0" and "1".
const std::string kThinSword =
    R"({"0":{"1":"赤霄剑","205":80,"74":1,"202":1,"40":1308,"306":4242,"203":1,"270":0,"197":0},)"
    R"("1":{"3":505},"2":{"221":4}})";
// The necklace has a blue attribute, so its refusal cannot come from having nothing to split.
const std::string kNecklace =
    R"({"0":{"1":"碧水项链","205":30,"74":1,"202":4,"40":2510,"306":4243,"203":1,"270":0},"2":{"12":5}})";

class Splitting : public WorkshopTest {};

TEST_F(Splitting, ModeTwoTakesCrystalAndJadeAndAlwaysMakesACrystal) {
  // There is a single jade, so taking it frees slot 43, and the new crystal lands there: the reply
  // names that slot twice, first emptied and then filled.
  auto& client = at_workshop(200000, layout({in(41, kSword), in(42, stack("超级黑水晶", 2)), in(43, stack("混沌玉", 1))}));
  // The 45 percent draw fails, which mode 2 ignores; group "2", its second member (224).
  core::random::script({9000, 1, 2, 7});
  EXPECT_EQ(ask(client, op(41, 2, "2")),
            (std::vector<std::string>{"FFF7 001B03=90000", "FFF5 42 超级黑水晶", "FFF5 43 -", "FFF5 41 赤霄剑",
                                      "FFF5 43 ?", "A0E7 1 equip_split"}));
  // The fee for level 80 is 110000, so 90000 of the 200000 remain.
  EXPECT_EQ(money(), 90000);
  const 配置表 b = bag(id(0));
  // The attribute moves and is not copied: 224 leaves the piece and is the only one in the
  // crystal.
  EXPECT_EQ(b.object("//41.2").dump(), R"({"221":4})");
  EXPECT_EQ(b.integer("//42.0.203"), 1);
  const 配置表 crystal = b.object("43");
  EXPECT_EQ(crystal.text("//0.1"), "超级黑水晶·所有技能");
  EXPECT_EQ(crystal.object("2").dump(), R"({"224":2})");
  // The crystal remembers level and position of the piece in "31" and "248"; regrouping later
  // compares them between its three crystals.
  EXPECT_EQ(crystal.integer("//0.31"), 80);
  EXPECT_EQ(crystal.integer("//0.248"), 1);
  EXPECT_EQ(crystal.integer("//0.74"), 10);
  EXPECT_EQ(crystal.integer("//0.40"), 9040);
  EXPECT_EQ(crystal.text("//0.209"), "金色");
  EXPECT_NE(crystal.integer("//0.306"), 0);
  EXPECT_FALSE(crystal.has("//0.270")) << "modes 0 and 2 leave the bound flag out";
}

TEST_F(Splitting, UnboundModesAndTheLastAttribute) {
  const struct {
    const char* what;
    const char* mode;
    std::string piece;
    std::vector<std::int32_t> draws;
    std::vector<std::string> after;  // the piece's slot, then the crystal's
  } cases[] = {
      {"mode 1 on a won draw", "1", kSword, {4500, 1, 1, 7}, {"FFF5 41 赤霄剑", "FFF5 43 ?"}},
      // The piece keeps only groups "0" and "1": it is gone and the crystal takes its slot.
      {"the last blue attribute", "3", kThinSword, {1, 1, 1, 7}, {"FFF5 41 -", "FFF5 41 ?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client =
        at_workshop(110000, layout({in(41, c.piece), in(42, stack("超级黑水晶", 2)), in(44, stack("混沌玉", 2))}));
    core::random::script(c.draws);
    std::vector<std::string> reply = ask(client, op(41, 2, c.mode));
    // Guards the iterators below, which step back three packets: piece slot, crystal slot and the
    // result.
    ASSERT_GE(reply.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(reply.end() - 3, reply.end() - 1), c.after);
    EXPECT_EQ(reply.back(), "A0E7 1 equip_split");
    EXPECT_EQ(money(), 0);
    const 配置表 b = bag(id(0));
    const std::string crystal_slot = c.after[0] == "FFF5 41 -" ? "41" : "43";
    EXPECT_EQ(b.integer("//" + crystal_slot + ".0.270"), 0);
    // Reading 0 would not prove that the flag was written, so its presence is checked too. That is
    // the difference from modes 0 and 2.
    EXPECT_TRUE(b.has("//" + crystal_slot + ".0.270"));
    EXPECT_EQ(b.text("//" + crystal_slot + ".0.1"), "超级黑水晶·所有相性");
  }
}

TEST_F(Splitting, AFailedDrawSpendsFeeAndCrystalAndKeepsThePiece) {
  const std::string start = layout({in(41, kSword), in(42, stack("超级黑水晶", 1))});
  auto& client = at_workshop(150000, start);
  // Mode 0 depends on the 45 percent draw: 4500 still wins in the test above and 4501 loses.
  // Nothing more is drawn after a loss, so one number is enough.
  core::random::script({4501});
  EXPECT_EQ(ask(client, op(41, 2, "0")),
            (std::vector<std::string>{"FFF7 001B03=40000", "FFF5 42 -", "A0E7 0 equip_split"}));
  EXPECT_EQ(money(), 40000);
  // Only the crystal disappears; the sword is still stored with the very same text.
  EXPECT_EQ(stored(id(0), "背包"), layout({in(41, kSword)}));
}

TEST_F(Splitting, RefusalsChangeNothing) {
  std::vector<std::string> crowded = {in(41, kSword), in(42, stack("超级黑水晶", 2)), in(43, stack("混沌玉", 2))};
  // The bag is filled from 41 to 165. The crystal and jade stacks hold two each and the sword has
  // two blue attributes, so nothing that the split takes would free a slot.
  for (int slot = 44; slot <= 165; ++slot) crowded.push_back(in(slot, stack("回春散", 1)));
  const struct {
    const char* what;
    long long money;
    std::string bag;
    int slot;
    const char* mode;
    std::vector<std::string> reply;
  } cases[] = {
      {"mode 2 without jade", 200000, layout({in(41, kSword), in(42, stack("超级黑水晶", 1))}), 41, "2", {}},
      {"no crystal", 200000, layout({in(41, kSword), in(43, stack("混沌玉", 1))}), 41, "0", {}},
      {"short of money", 109999, layout({in(41, kSword), in(42, stack("超级黑水晶", 1)), in(43, stack("混沌玉", 1))}), 41,
       "2", {"1FE5 游戏币不足"}},
      {"no slot for the crystal", 200000, layout(crowded), 41, "2", {"1FE5 背包不足"}},
      {"mode 4", 200000, layout({in(41, kSword), in(42, stack("超级黑水晶", 1)), in(43, stack("混沌玉", 1))}), 41, "4", {}},
      {"a piece of jewellery", 200000, layout({in(41, kNecklace), in(42, stack("超级黑水晶", 1)), in(43, stack("混沌玉", 1))}),
       41, "2", {}},
      {"a worn piece", 200000, layout({in(1, kSword), in(42, stack("超级黑水晶", 1)), in(43, stack("混沌玉", 1))}), 1, "2", {}},
      {"a piece without blue, pink or yellow attributes", 200000,
       layout({in(41, R"({"0":{"1":"赤霄剑","205":80,"74":1,"202":1,"306":1,"203":1},"1":{"3":5},"2":{}})"),
            in(42, stack("超级黑水晶", 1)), in(43, stack("混沌玉", 1))}),
       41, "2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(c.money, c.bag);
    const std::string document_before = stored(id(0), "角色");
    // These draws would win, so a refusal cannot be mistaken for bad luck.
    core::random::script({1, 1, 1, 7});
    EXPECT_EQ(ask(client, op(c.slot, 2, c.mode)), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
    // A refused request may leave draws unused, and they must not reach the next case.
    core::random::reset();
  }
}

// A crystal split off a piece at that position and level, holding one attribute.
std::string crystal(int position, int level, const char* attribute) {
  // The attribute text goes into group "2" as it is, so a test can also pass two members to build
  // a crystal that regrouping must refuse.
  return R"({"0":{"40":9040,"206":500,"207":500,"248":)" + std::to_string(position) + R"(,"74":10,"203":1,"306":)" +
         std::to_string(700 + level) + R"(,"209":"金色","1":"超级黑水晶·x","31":)" + std::to_string(level) +
         R"(},"2":{)" + attribute + "}}";
}

class Regrouping : public WorkshopTest {};

TEST_F(Regrouping, ThreeCrystalsMakeAPieceOfTheIconWithTheirAttributes) {
  auto& client = at_workshop(
      120000, layout({in(41, crystal(1, 80, R"("221":3)")), in(42, crystal(1, 80, R"("5":17)")),
                   in(43, crystal(1, 80, R"("221":4)")), in(44, stack("回春散", 1))}));
  // For this operation the first number is the icon of the wanted piece, 1308 for 赤霄剑, and not a
  // slot. The crystals are taken in the order of the argument, which is also the order of their
  // packets.
  const std::vector<std::string> reply = ask(client, op(1308, 4, "43|41|42"));
  const 配置表 b = bag(id(0));
  // The new piece gets its own number in "306", so it is read back from the bag before the 23A9
  // packet can be compared.
  const std::string uid = std::to_string(b.integer("//41.0.306"));
  EXPECT_EQ(reply, (std::vector<std::string>{"FFF7 001B03=10000", "FFF5 43 -", "FFF5 41 -", "FFF5 42 -",
                                             "FFF5 41 赤霄剑", "23A9 49 " + uid, "A0E7 1 equip_split",
                                             "1FE5 装备重组成功!"}));
  EXPECT_EQ(money(), 10000);
  // Slot 44 is occupied, so the piece goes into 41, the first place the crystals freed. It is
  // listed last because it was added after the old members were removed.
  EXPECT_EQ(b.member_names(), (std::vector<std::string>{"44", "41"}));
  // The last crystal of an attribute gives its value.
  EXPECT_EQ(b.object("//41.2").dump(), R"({"221":3,"5":17})");
  EXPECT_EQ(b.integer("//41.0.205"), 80);
  EXPECT_EQ(b.integer("//41.0.202"), 1);
}

TEST_F(Regrouping, RefusalsChargeNothing) {
  // Three matching crystals that would be accepted for icon 1308 with enough money, so each row
  // that uses them fails through its argument, its icon or its coins alone.
  const std::string good = layout({in(41, crystal(1, 80, R"("221":3)")), in(42, crystal(1, 80, R"("5":17)")),
                                in(43, crystal(1, 80, R"("221":4)"))});
  const struct {
    const char* what;
    long long money;
    std::string bag;
    int icon;
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"a crystal of another level", 200000,
       layout({in(41, crystal(1, 80, R"("221":3)")), in(42, crystal(1, 70, R"("5":17)")),
            in(43, crystal(1, 80, R"("221":4)"))}),
       1308, "41|42|43", {}},
      {"a crystal of another position", 200000,
       layout({in(41, crystal(1, 80, R"("221":3)")), in(42, crystal(2, 80, R"("5":17)")),
            in(43, crystal(1, 80, R"("221":4)"))}),
       1308, "41|42|43", {}},
      {"a crystal of two attributes", 200000,
       layout({in(41, crystal(1, 80, R"("221":3)")), in(42, crystal(1, 80, R"("5":17,"9":1)")),
            in(43, crystal(1, 80, R"("221":4)"))}),
       1308, "41|42|43", {}},
      {"a slot named twice", 200000, good, 1308, "41|41|42", {}},
      {"two parts", 200000, good, 1308, "41|42", {}},
      {"four parts", 200000, good, 1308, "41|42|43|44", {}},
      {"an empty slot", 200000, good, 1308, "41|42|45", {}},
      {"an icon without a template", 200000, good, 9999, "41|42|43", {}},
      {"short of money", 109999, good, 1308, "41|42|43", {"1FE5 游戏币不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(c.money, c.bag);
    // The stored character shows that no fee was taken, even where the crystals are found unfit
    // only after being looked up.
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, op(c.icon, 4, c.argument)), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

}  // namespace
