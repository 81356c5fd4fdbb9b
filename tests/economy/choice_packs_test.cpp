// The choice gift packs over the real socket: the pack is used (202C), its dialog offers
// the choices, the option (3038, NPC 0) takes one pack and gives the choice; the test
// reads the bag and pets the handlers left in Memcached. The level suits of the "<N>级套装
// 礼包" dialog are here too: their option takes the pack the same way.
#include "economy/welfare/choice_packs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carried_pets.h"
#include "option_fixture.h"
#include "support/sample_data.h"
#include "world/frames.h"

namespace {

using items_test::bag_of;
using items_test::commands_of;
using items_test::full_bag;
using items_test::slot;
using items_test::stack_json;
using items_test::tips_of;

// Base names of the white equipment files that SetUp copies from the sample data into the run
// directory, under the same relative path the sample has.
constexpr const char* kWhiteFiles[] = {"武器", "帽子", "衣服", "鞋子", "项链", "玉佩", "手镯"};

// Loads the item, pet and suit tables and offers a player with a chosen bag, sex and school. A
// test usually goes holding, use_pack, choose: the dialog has to come from the pack before an
// option counts, and items() and pets() then read what the handlers left.
class ChoicePacks : public economy_test::OptionTest {
 protected:
  void SetUp() override {
    OptionTest::SetUp();
    // A skip or failure in the base SetUp does not end this function by itself, so no table is
    // loaded on top of a broken setup.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    for (const char* kind : kWhiteFiles) {
      const std::string relative = std::string("data/装备/白色/") + kind + ".json";
      run_dir_.write(relative, test_support::sample_file(relative));
    }
  }
  void TearDown() override {
    for (const char* table : kTables) test_support::unload_table(table);
    OptionTest::TearDown();
  }

  // Player 0 of that sex and school with that bag and no pets.
  Player holding(const std::string& bag, int sex = 1, int school = 3) {
    // The pet document is written empty as well, so pets() shows only what an option gave. A test
    // that needs other pets overwrites it after this call.
    Player p = player(0, bag);
    character(p.id, R"("性别":)" + std::to_string(sex) + R"(,"门派":)" + std::to_string(school));
    cache(p.id, "宠物", "{}");
    return p;
  }
  // Uses the pack in the slot: its dialog comes from NPC 0.
  static void use_pack(const Player& p, int slot) { ASSERT_EQ(commands_of(use(p, slot, 1)), "2037"); }
  // The carried pets' original names, in position order.
  std::vector<std::string> pets(const Player& p) {
    std::vector<std::string> names;
    const 配置表 doc = cached(p.id, "宠物");
    for (const std::string& id : doc.member_names()) names.push_back(doc.text("//" + id + ".原名"));
    return names;
  }
  // Every item name in the bag with its slot, as "slot name".
  std::vector<std::string> items(const Player& p) {
    std::vector<std::string> out;
    const 配置表 doc = bag(p);
    // The names come in the order of the bag document, not sorted by slot: a slot that is emptied
    // and filled again moves to the end.
    for (const std::string& s : doc.member_names()) out.push_back(s + " " + doc.text("//" + s + ".0.1"));
    return out;
  }

  // SetUp and TearDown both walk this list, so a table added here is loaded and unloaded together.
  static constexpr const char* kTables[] = {"宠物类型", "装备配置", "武器", "帽子", "衣服", "鞋子",
                                            "绿装",   "套装",     "共鸣", "手镯", "项链"};
};

// Which pack is spent depends on the option, not on the slot the dialog was opened from. In the
// first case the bound pack in 41 opens the dialog, yet the unbound one in 42 is taken and 41
// stays. A bound pack is spent when there is no unbound one.
TEST_F(ChoicePacks, APetPackGivesThePetOfTheOptionForOnePack) {
  const struct {
    const char* what;
    std::string bag;
    int use_slot;
    const char* option;
    std::vector<std::string> left;
    const char* pet;
  } cases[] = {
      {"the unbound pack before the bound one",
       bag_of(slot(41, stack_json("自选神兽礼包", 1, 1)) + "," + slot(42, stack_json("自选神兽礼包", 1))), 41, "玄武",
       {"41 自选神兽礼包"}, "玄武"},
      {"a bound pack alone", bag_of(slot(41, stack_json("自选神兽礼包", 1, 1))), 41, "朱雀", {}, "朱雀"},
      {"笛舞 spends the 元灵 pack",
       bag_of(slot(41, stack_json("自选顶级宠物礼包", 1)) + "," + slot(42, stack_json("自选元灵礼包", 1))), 42, "笛舞",
       {"41 自选顶级宠物礼包"}, "笛舞"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding(c.bag);
    use_pack(p, c.use_slot);
    const auto packets = choose(p, c.option);
    ASSERT_FALSE(packets.empty());
    // The client hears of the changed pack slot before it hears of the pet.
    EXPECT_EQ(commands_of({packets.front()}), "FFF5") << "the pack's slot first";
    EXPECT_EQ(tips_of(packets).back(), std::string("#n恭喜你获得宠物") + c.pet);
    EXPECT_EQ(items(p), c.left);
    EXPECT_EQ(pets(p), std::vector<std::string>{c.pet});
  }
}

// 笛舞1 spends the top pet pack, while the bare 笛舞 in the test above spends the 元灵 pack. The
// trailing digit is what tells the two packs' options apart.
TEST_F(ChoicePacks, TheTopPetPackAnswersItsNumberedNames) {
  // Chosen from the pack's own dialog; the 元灵 pack beside it stays.
  const Player p = holding(bag_of(slot(41, stack_json("自选元灵礼包", 1)) + "," + slot(42, stack_json("自选顶级宠物礼包", 1))));
  use_pack(p, 42);
  choose(p, "笛舞1");
  EXPECT_EQ(items(p), std::vector<std::string>{"41 自选元灵礼包"});
  EXPECT_EQ(pets(p), std::vector<std::string>{"笛舞1"});
}

// Each pack's dialog offers only choices its own handler takes: the top pet pack's
// numbered names (the bare ones are the 元灵 pack's) and no 跳跳兔 in the zodiac pack (no
// handler takes it). The 仙元 dialog offers the four pets its text names.
TEST_F(ChoicePacks, APackDialogOffersTheChoicesOfItsOwnHandler) {
  // The options are searched with their brackets, so "[笛舞/笛舞]" does not match inside "[笛舞/笛舞1]"
  // and the numbered and bare forms can be told apart.
  const struct {
    const char* pack;
    std::vector<const char*> offered;
    std::vector<const char*> not_offered;
  } cases[] = {
      {"自选顶级宠物礼包", {"[齐天大圣/齐天大圣1]", "[笛舞/笛舞1]", "[混沌/混沌1]"}, {"[笛舞/笛舞]"}},
      {"十二生肖礼包", {"[伶俐鼠]", "[威威虎][花花蛇]", "[招财猪]"}, {"[跳跳兔]"}},
      {"自选仙元礼包",
       {"[净瓶][无名][斗战胜佛][苍穹][让我想想/离开]"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack);
    const Player p = holding(bag_of(slot(41, stack_json(c.pack, 1))));
    const auto packets = use(p, 41, 1);
    ASSERT_EQ(commands_of(packets), "2037");
    const std::string dialog = payload(packets.front());
    // A text's GBK bytes without the length byte of text8.
    auto bytes = [](const char* text) { return world_test::text8(text).substr(3); };
    for (const char* option : c.offered) EXPECT_NE(dialog.find(bytes(option)), std::string::npos) << option;
    for (const char* option : c.not_offered) EXPECT_EQ(dialog.find(bytes(option)), std::string::npos) << option;
  }
}

// The pack must not be spent when no pet comes of it. Only the full pet store is explained with a
// tip; a pet missing from the table and a pet of another pack are refused without one.
TEST_F(ChoicePacks, APetPackStaysWhenThePetCannotBeGiven) {
  const struct {
    const char* what;
    std::string bag;
    std::string pets;
    const char* option;
    std::vector<std::string> tips;
  } cases[] = {
      {"no free place", bag_of(slot(41, stack_json("自选神兽礼包", 1))), economy_test::eight_carried_pets(), "玄武", {"#n宠物携带上限"}},
      {"a pet the table lacks", bag_of(slot(41, stack_json("自选魔化礼包", 1))), "{}", "魔化疆良", {}},
      {"another pack's pet", bag_of(slot(41, stack_json("自选神兽礼包", 1))), "{}", "笛舞", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding(c.bag);
    // Replaces the empty pet document that holding has just written, so the first case really has
    // its eight places taken.
    cache(p.id, "宠物", c.pets);
    // Offered as a dialog would; 笛舞 is the 元灵 pack's, which the 神兽 pack cannot pay.
    expect_refused(p, c.option, c.tips);
  }
}

// The first choice uses up the only pack. The same option sent again must bring no packet and no
// second pet.
TEST_F(ChoicePacks, APetOptionTwiceWithOnePackGivesOnePet) {
  const Player p = holding(bag_of(slot(41, stack_json("自选神兽礼包", 1))));
  use_pack(p, 41);
  choose(p, "玄武");
  EXPECT_EQ(commands_of(choose(p, "玄武")), "");
  EXPECT_EQ(pets(p), std::vector<std::string>{"玄武"});
  EXPECT_EQ(items(p), std::vector<std::string>{});
}

// The pack's name sets the level, 24 or 18, and the ending of the option picks the treasure, which
// has its own polarity: 珠 gives 定海珠 with 4, 混 gives 混元金斗 with 5 and 番 gives 番天印 with 1.
TEST_F(ChoicePacks, ATreasurePackGivesTheTreasureAtItsLevelAndPolarity) {
  const struct {
    const char* pack;
    const char* option;
    const char* treasure;
    const char* unit;
    int level, polarity;
  } cases[] = {
      {"24级自选法宝礼包", "24级自选法宝礼包_珠", "定海珠", "颗", 24, 4},
      {"18级自选法宝礼包", "18级自选法宝礼包_混", "混元金斗", "个", 18, 5},
      {"18级自选法宝礼包", "18级自选法宝礼包_番", "番天印", "件", 18, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // A bound pack in a bag otherwise full: its own slot takes the treasure.
    const Player p = holding(full_bag(stack_json(c.pack, 1, 1)));
    use_pack(p, 41);
    const auto packets = choose(p, c.option);
    // The tip counts the treasure with the unit that belongs to it, 颗, 个 or 件, so the unit is part
    // of each case.
    EXPECT_EQ(tips_of(packets), std::vector<std::string>{std::string("你获得了#R1#n") + c.unit + "#R" + c.treasure});
    const 配置表 treasure = bag(p).object("41");
    EXPECT_EQ(treasure.text("//0.1"), c.treasure);
    EXPECT_EQ(treasure.integer("//0.31"), c.level);
    EXPECT_EQ(treasure.integer("//0.899"), c.polarity);
    // Field 270 reads 0 although the pack that paid for the treasure was bound.
    EXPECT_EQ(treasure.integer("//0.270"), 0);
  }
}

TEST_F(ChoicePacks, ATreasurePackWithoutRoomStays) {
  // Two packs in one slot: taking one frees nothing.
  const Player p = holding(full_bag(stack_json("18级自选法宝礼包", 2)));
  use_pack(p, 41);
  // The whole bag text is compared, so a pack taken and not given back would show as a changed
  // count.
  const std::string before = bag_text(p);
  EXPECT_EQ(tips_of(choose(p, "18级自选法宝礼包_珠")), std::vector<std::string>{"背包不足"});
  EXPECT_EQ(bag_text(p), before);
}

// The option's ending chooses the attributes, while the four pieces stay the same and 岚金火链 comes
// twice. The raw strings need the delimiter j because keys such as "13)" contain a parenthesis
// followed by a quote, which would end a plain raw string.
TEST_F(ChoicePacks, TheJewelleryPackGivesFourPiecesOfTheSet) {
  const struct {
    const char* option;
    const char* group2;
    const char* group3;
  } cases[] = {
      {"130自选首饰礼包_敏", R"j({"221":5,"169)":20,"13)":32})j", R"j({"13)":32,"221)":5,"169)":20})j"},
      {"130自选首饰礼包_力", R"j({"2":32,"13)":32,"221)":5})j", R"j({"221)":5,"2)":32,"13)":32})j"},
      {"130自选首饰礼包_法", R"j({"9":32,"13)":32,"221)":5})j", R"j({"221)":5,"9)":32,"13)":32})j"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const Player p = holding(bag_of(slot(41, stack_json("130自选首饰礼包", 1, 1))));
    use_pack(p, 41);
    const auto packets = choose(p, c.option);
    // One FFF5 for the pack, then 5001, FFF5 and A004 for each of the four pieces.
    EXPECT_EQ(commands_of(packets), "FFF5 5001 FFF5 A004 5001 FFF5 A004 5001 FFF5 A004 5001 FFF5 A004");
    // The pack leaves slot 41 before the pieces are placed, so the first of them lands there.
    EXPECT_EQ(items(p), (std::vector<std::string>{"41 千彩流光", "42 岚金火链", "43 游火灵焰", "44 岚金火链"}));
    for (const char* s : {"41", "42", "43", "44"}) {
      const 配置表 piece = bag(p).object(s);
      // The dumps are compared as text, so the order of the members counts. Groups 2 and 3 hold
      // the same values in a different order, and only the first key of group 2 lacks the closing
      // parenthesis.
      EXPECT_EQ(piece.object("2").dump(), c.group2) << s;
      EXPECT_EQ(piece.object("3").dump(), c.group3) << s;
      EXPECT_EQ(piece.text("//0.209"), "金色") << s;
    }
  }
}

TEST_F(ChoicePacks, TheJewelleryPackIsAllOrNothing) {
  // The pack in 41 and two free slots: three once the pack is out.
  std::string crowded = slot(41, stack_json("130自选首饰礼包", 1));
  // Fills 42 to 165 except 90 and 150. With slot 41 freed by the pack that makes three places, one
  // short of the four pieces, so the pack has to stay.
  for (int n = 42; n <= 165; ++n) {
    if (n != 90 && n != 150) crowded += "," + slot(n, stack_json("布衣", 1));
  }
  const struct {
    const char* what;
    std::string bag;
    const char* tip;
  } cases[] = {
      {"three free slots", bag_of(crowded), "背包没有4个空位!请整理背包再来!"},
      {"no pack", bag_of(slot(41, stack_json("喇叭", 1))), "你哪里有#Y130自选首饰礼包#n!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding(c.bag);
    expect_refused(p, "130自选首饰礼包_力", {c.tip});
  }
}

// Sex decides the clothes and headgear, and sex 0 gets neither, only the weapon and 雷弧闪. The
// pieces fill the slots from 41 on without a gap, so 雷弧闪 is in 44 for sexes 1 and 2 but in 42 for
// sex 0.
TEST_F(ChoicePacks, TheSuitPackGivesTheSchoolsWeaponAndTheSexsPieces) {
  const struct {
    int sex;
    std::vector<std::string> pieces;
  } cases[] = {
      {1, {"41 九天玄冥剑", "42 天玄真神甲", "43 白玉星冠", "44 雷弧闪"}},
      {2, {"41 九天玄冥剑", "42 万霞霓罗裳", "43 九彩玲珠冠", "44 雷弧闪"}},
      {0, {"41 九天玄冥剑", "42 雷弧闪"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sex);
    const Player p = holding(bag_of(slot(41, stack_json("130自选套装礼包", 1))), c.sex, 3);
    use_pack(p, 41);
    choose(p, "130自选套装礼包_法");
    EXPECT_EQ(items(p), c.pieces);
    const 配置表 weapon = bag(p).object("41");
    EXPECT_EQ(weapon.integer("//0.208"), 12);
    EXPECT_EQ(weapon.integer("//0.268"), 1);
    // The spell build's weapon for school 3: its polarity 47 and spell damage 151.
    EXPECT_EQ(weapon.object("2").dump(), R"({"221":5,"47":5,"808":3800})");
    // Group 12 holds 151 where group 2 has 47 and 221; the 808 entry is the same in both.
    EXPECT_EQ(weapon.object("12").dump(), R"({"151":10,"808":3800})");
  }
}

// Each missing condition has its own tip: the pack, the school and the room. In the full bag, the
// slot the pack would free is not enough for the suit.
TEST_F(ChoicePacks, TheSuitPackRefusesWithItsTips) {
  const struct {
    const char* what;
    std::string bag;
    int school;
    const char* tip;
  } cases[] = {
      {"no pack", bag_of(slot(41, stack_json("喇叭", 1))), 3, "你没有礼包!"},
      {"no school", bag_of(slot(41, stack_json("130自选套装礼包", 1))), 0, "纳尼!你居然没有门派!"},
      {"a full bag", full_bag(stack_json("130自选套装礼包", 1)), 3, "背包不足!无法打开!请先整理背包!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding(c.bag, 1, c.school);
    expect_refused(p, "130自选套装礼包_力", {c.tip});
  }
}

// Calls the removal directly, without dialog or option. It takes one pack of exactly the given
// name, the unbound one first, and reports whether it found any; a 70 pack does not pay for a 90
// suit.
TEST_F(ChoicePacks, RemovingALevelSuitPackTakesUnboundFirst) {
  const struct {
    const char* what;
    std::string bag;
    bool removed;
    std::vector<std::string> left;
  } cases[] = {
      {"unbound first",
       bag_of(slot(41, stack_json("90级套装礼包", 1, 1)) + "," + slot(42, stack_json("90级套装礼包", 1))), true,
       {"41 90级套装礼包"}},
      {"then bound", bag_of(slot(41, stack_json("90级套装礼包", 1, 1))), true, {}},
      {"none of that level", bag_of(slot(41, stack_json("70级套装礼包", 1))), false, {"41 70级套装礼包"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding(c.bag);
    bool removed = false;
    logic([&] { removed = economy::删套装礼包(p.connection, "90级套装礼包"); });
    EXPECT_EQ(removed, c.removed);
    // A removal sends the slot change and nothing else; a failed one sends no packet.
    EXPECT_EQ(commands_of(until_marker(p)), c.removed ? "FFF5" : "");
    EXPECT_EQ(items(p), c.left);
  }
}

// Adds nothing to the fixture; the separate name groups the tests of the level suits, which need
// the same tables and helpers.
class LevelSuitOption : public ChoicePacks {};

TEST_F(LevelSuitOption, A90WaterSuitForOnePack) {
  const Player p =
      holding(bag_of(slot(41, stack_json("90级套装礼包", 1)) + "," + slot(42, stack_json("90级套装礼包", 1))), 2, 2);
  use_pack(p, 41);
  const auto packets = choose(p, "90级水系套装");
  // The pack's slot change comes first, then three packets for each of the four pieces, as with
  // the jewellery pack.
  EXPECT_EQ(commands_of(packets), "FFF5 5001 FFF5 A004 5001 FFF5 A004 5001 FFF5 A004 5001 FFF5 A004");
  // The pack's emptied slot 41 takes the first piece.
  EXPECT_EQ(items(p), (std::vector<std::string>{"42 90级套装礼包", "41 拂兰指", "43 天蚕衣", "44 金霞冠", "45 天行履"}));
  // Slot 42 is left out because it still holds the second pack; the pieces had to go around it.
  for (const char* s : {"41", "43", "44", "45"}) {
    SCOPED_TRACE(s);
    const 配置表 piece = bag(p).object(s);
    // The names are compared in order, so this fixes how the piece's document is laid out as well
    // as which groups it has.
    EXPECT_EQ(piece.member_names(), (std::vector<std::string>{"0", "1", "27", "2", "3", "4", "12", "8", "10"}));
    EXPECT_EQ(piece.integer("//0.268"), 3);
    EXPECT_EQ(piece.integer("//0.270"), 2);
    EXPECT_EQ(piece.integer("//0.208"), 12);
    EXPECT_EQ(piece.integer("//0.269"), 1);
    EXPECT_EQ(piece.text("//0.209"), "绿色");
    EXPECT_EQ(piece.object("8").member_names(), std::vector<std::string>{"8"});
    EXPECT_EQ(piece.object("27").member_names(), std::vector<std::string>{"8"});
  }
  // Each piece's effect names its own slot: the last one 45.
  EXPECT_EQ(items_test::hex(std::span(packets.back()).last(2)), "00 2D");
}

// A refusal must leave the pack in place. Only the lack of room brings a tip; a pack of another
// level or a player without a school gets no message.
TEST_F(LevelSuitOption, NothingChangesWithoutAPackOrRoom) {
  std::string crowded = slot(41, stack_json("90级套装礼包", 1));
  // The same layout as for the jewellery pack: 90, 150 and the pack's own slot make three places
  // for four pieces.
  for (int n = 42; n <= 165; ++n) {
    if (n != 90 && n != 150) crowded += "," + slot(n, stack_json("布衣", 1));
  }
  const struct {
    const char* what;
    std::string bag;
    int school;
    std::vector<std::string> tips;
  } cases[] = {
      {"three free slots", bag_of(crowded), 2, {"背包不足!"}},
      {"no pack", bag_of(slot(41, stack_json("70级套装礼包", 1))), 2, {}},
      {"no school", bag_of(slot(41, stack_json("90级套装礼包", 1))), 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding(c.bag, 2, c.school);
    expect_refused(p, "90级水系套装", c.tips);
  }
}

TEST_F(LevelSuitOption, OnePackGivesOneSuitAndTheTextAloneGivesNothing) {
  const Player p = holding(bag_of(slot(41, stack_json("90级套装礼包", 1))), 2, 2);
  // Sent with no dialog behind it.
  EXPECT_EQ(commands_of(choose(p, "90级水系套装")), "");
  // The option text alone spent nothing, so the pack is still there for the proper way through its
  // dialog.
  EXPECT_EQ(items(p), std::vector<std::string>{"41 90级套装礼包"});
  use_pack(p, 41);
  choose(p, "90级水系套装");
  // Both the pack and its dialog have been used by the first choice, so repeating the option
  // brings no packet.
  EXPECT_EQ(commands_of(choose(p, "90级水系套装")), "");
  // With a single pack nothing is left in 42, so here the four pieces lie side by side in 41 to
  // 44.
  EXPECT_EQ(items(p), (std::vector<std::string>{"41 拂兰指", "42 天蚕衣", "43 金霞冠", "44 天行履"}));
}

}  // namespace
