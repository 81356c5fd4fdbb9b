// Jewellery, the level-130 set, the X5 piece and soul weapons: base fields in their
// order, the white attribute by position, the random extra drawn from the fast counter,
// the presets, the set's bracketed keys on the wire, and the grants' refusals.
#include "items/generation/jewellery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/console_model.h"
#include "core/random.h"
#include "generation_fixture.h"
#include "items/generation/soul_weapons.h"

namespace {

using generation_test::GenerationTest;
using items_test::tip_text;

// The 15-bit draw of the fast generator at a fixed hardware counter: every 取快速随机数
// then gives low + r mod (high - low + 1).
std::uint32_t fast_draw(std::uint32_t counter) { return ((counter * 214'013u + 2'531'011u) >> 16) & 0x7FFF; }

// A counter value whose draw satisfies the test.
std::uint32_t counter_where(const std::function<bool(std::uint32_t)>& wanted) {
  // Returns the smallest counter that fits. Counter 0, for instance, draws 2531011 >> 16 = 38. The
  // condition must hold for at least one 15-bit draw, because the loop has no other end.
  for (std::uint32_t c = 0;; ++c) {
    if (wanted(fast_draw(c))) return c;
  }
}

std::string code_of(const 字节集& packet) {
  // Four upper-case hex digits, the form in which the expected lists below name the commands.
  char code[8];
  std::snprintf(code, sizeof code, "%04X", net_test::command_code(packet));
  return code;
}

// Turns each packet into one line, its code and, for a tip, the text after a space. One comparison
// of lists then checks the number, order and wording of the packets.
std::vector<std::string> described(const std::vector<字节集>& packets) {
  std::vector<std::string> out;
  for (const 字节集& p : packets) {
    const std::string tip = tip_text(p);
    // tip_text answers with this marker for other packets, which are then listed by their code
    // alone.
    out.push_back(code_of(p) + (tip == "<not a tip>" ? "" : " " + tip));
  }
  return out;
}

std::string full_bag_but(int free) {
  std::string bag = "{";
  // Fills from 41 upwards, so the free slots are the last ones: with 3 free the stacks end at 162
  // and leave 163 to 165. With 0 free the bag is full.
  for (int slot = 41; slot <= 165 - free; ++slot) {
    bag += (slot > 41 ? ",\"" : "\"") + std::to_string(slot) + "\":" + items_test::stack_json("回春散", 1);
  }
  return bag + "}";
}

// Works on a fixed clock like the equipment tests, but has two sources of chance to control: the
// scripted service gives the id and the draw of 附加, and the fast counter gives the random extra.
// jewel() places on an unsaved view, while the grant tests go through a connection and look at the
// saved bag.
class Jewellery : public GenerationTest {
 protected:
  // gtest builds the fixture before it calls SetUp, so the base already loads and later unloads
  // this list in place of its own.
  Jewellery() { tables_ = {"装备配置", "手镯", "项链", "魂器配置"}; }
  void SetUp() override {
    GenerationTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Keeps the time part of the ids the same until stamp() is read for the comparison.
    core::clock::fix(core::clock::now());
  }

  // One piece by 放置首饰 on character 0's bag view, unsaved.
  Placed jewel(const std::string& bag_json, const std::string& name, 首饰选项 options = {}, int level = 0) {
    // The placing writes a drawn name back into its argument, so it gets a copy, and the result
    // reports what the copy holds afterwards.
    std::string placed_name = name;
    Placed out = on_view(bag_json, [&](背包类& bag, 发送缓冲& batch) {
      return 放置首饰(bag, batch, placed_name, level, 0, options);
    });
    out.name = placed_name;
    return out;
  }
};

TEST_F(Jewellery, BaseFieldsInOrderAndTheWhiteOfThePosition) {
  // The position decides the one white field: 12 for a necklace, 7 for a jade and 3 for a
  // bracelet.
  const struct {
    const char* name;
    int position;
    const char* white;
  } cases[] = {{"翠玉项链", 4, R"({"12":640})"}, {"青玉佩", 5, R"({"7":1320})"}, {"银丝镯", 6, R"({"3":210})"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::random::script({4});
    const Placed p = jewel("{}", c.name);
    ASSERT_TRUE(p.ok);
    const std::string uid = std::to_string(stamp() + 4);
    // Field 40 is read back from the piece itself, so the comparison fixes its place in the order
    // but not its value. 306 and 84 must both hold the id.
    EXPECT_EQ(p.bag.object("//41.0").dump(),
              std::string(R"({"1":")") + c.name + R"(","889":0,"807":0,"276":0,"31":0,"202":)" +
                  std::to_string(c.position) + R"(,"306":)" + uid +
                  R"(,"271":0,"296":0,"881":0,"209":"蓝色","268":0,"205":70,"34":0,"74":1,"269":0,"198":0,"40":)" +
                  std::to_string(p.bag.integer("//41.0.40")) +
                  R"(,"207":500,"208":0,"815":0,"197":0,"29":0,"44":0,"270":0,"84":)" + uid + R"(,"203":1})");
    EXPECT_EQ(p.bag.object("//41.1").dump(), c.white);
    // Level 70 without presets: no extra group at all.
    EXPECT_EQ(p.bag.object("41").member_names(), (std::vector<std::string>{"0", "1"}));
    core::random::reset();
  }
}

TEST_F(Jewellery, ALevelEightyPieceDrawsOneExtraFromTheFastCounter) {
  // One fixed counter serves both draws, the index as r mod the list's length and the value as low
  // + r mod the range's size. For 221, r % 31 == 2 picks the third id and r % 5 >= 3 would give 4
  // or 5, which shows the cap at 3. For the jade, r % 7 == 4 on a range starting at 3 gives 7.
  const struct {
    const char* what;
    const char* name;
    std::function<bool(std::uint32_t)> draw;
    const char* extras;
  } cases[] = {
      // The 31 of the necklace's list: 221 is third, its "1,5" held at 3.
      {"221 held at 3", "天机锁链", [](std::uint32_t r) { return r % 31 == 2 && r % 5 >= 3; }, R"({"221":3})"},
      {"a 0,0 range gives 1", "天机锁链", [](std::uint32_t r) { return r % 31 == 9; }, R"({"52":1})"},
      // The jade reads the necklace's table; the bracelet its own list of 30 and table.
      {"the jade", "七龙珠", [](std::uint32_t r) { return r % 31 == 3 && r % 7 == 4; }, R"({"5":7})"},
      {"the bracelet", "闭月双环", [](std::uint32_t r) { return r % 30 == 8; }, R"({"133":1})"},
      {"the bracelet's 221", "闭月双环", [](std::uint32_t r) { return r % 30 == 0; }, R"({"221":2})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::random::fix_counter(counter_where(c.draw));
    const Placed p = jewel("{}", c.name);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.bag.object("//41.2").dump(), c.extras);
    // The extra goes into group "2" of a new piece. Group "3" is not written.
    EXPECT_FALSE(p.bag.object("41").has("3"));
  }
}

TEST_F(Jewellery, PresetsAndWhenTheyBlockTheRandomExtra) {
  // The counter would draw 52 ("0,0", so 1) whenever the random extra runs.
  core::random::fix_counter(counter_where([](std::uint32_t r) { return r % 31 == 9; }));
  // 相十二 writes the same key 221 as 相五, and the 12 replaces the 5. 满敏 gives 22 alone and 27
  // together with 附加. The draw of 附加 picks its field: 1 gives 2, 2 gives 9 and 3 gives 5. The
  // random extra is written first, so 52 stands before 221 and 5.
  const struct {
    const char* what;
    首饰选项 options;
    std::vector<std::int32_t> main_stat;  // the draw of 附加, after the id's
    const char* extras;
  } cases[] = {
      {"相五 blocks it", {.相五 = true}, {}, R"({"221":5})"},
      {"相五 then 相十二", {.相五 = true, .相十二 = true}, {}, R"({"221":12})"},
      {"相八 does not block it", {.相八 = true}, {}, R"({"52":1,"221":8})"},
      {"满敏 blocks it", {.满敏 = true}, {}, R"({"13":22})"},
      {"满敏 with 附加", {.满敏 = true, .附加 = true}, {2}, R"({"13":27,"9":27})"},
      {"附加 alone", {.附加 = true}, {3}, R"({"52":1,"5":27})"},
      {"相五, 满敏 and 附加", {.相五 = true, .满敏 = true, .附加 = true}, {1}, R"({"221":5,"13":27,"2":27})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The id comes first in each script, and only 附加 adds one draw to it.
    std::vector<std::int32_t> script{1};
    script.insert(script.end(), c.main_stat.begin(), c.main_stat.end());
    core::random::script(script);
    const Placed p = jewel("{}", "天机锁链", c.options);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(core::random::script_left(), 0u);
    EXPECT_EQ(p.bag.object("//41.2").dump(), c.extras);
    // Clears the script but leaves the counter fixed, which the following cases rely on.
    core::random::script({});
  }
}

TEST_F(Jewellery, AnIdGroupTwoHoldsUsesUpOneEntry) {
  // Group "2" holds 5 and 808: the first 5 of the necklace's list goes (808 is not in it),
  // so the 17th of the 30 left is the second 5, which then lands in group "3".
  const std::uint32_t counter = counter_where([](std::uint32_t r) { return r % 30 == 16; });
  core::random::fix_counter(counter);
  物品文档 item = 配置表::from_text(R"({"0":{"1":"天机锁链"},"2":{"5":7,"808":1}})");
  随机首饰属性(item, 4, 80);
  const std::uint32_t r = fast_draw(counter);
  // The group that was there must not change, although it decides which entries of the list are
  // left.
  EXPECT_EQ(item.object("2").dump(), R"({"5":7,"808":1})");
  // The range for 5 starts at 3 and has 7 values, so the same r that picked the entry also gives a
  // value from 3 to 9.
  EXPECT_EQ(item.object("3").dump(), R"({"5":)" + std::to_string(3 + r % 7) + "}");

  // Level 70 has no ranges: nothing is written.
  物品文档 low = 配置表::from_text(R"({"0":{"1":"翠玉项链"}})");
  随机首饰属性(low, 4, 70);
  // Not even an empty group may appear when the level has no ranges.
  EXPECT_EQ(low.dump(), R"({"0":{"1":"翠玉项链"}})");
}

TEST_F(Jewellery, TheSetWritesItsKeysVerbatimAndStopsAtTheFirstPieceWithoutRoom) {
  const Player p = player(0, full_bag_but(3));
  // Kept to show at the end that the set changed the view alone and not the saved bag.
  const std::string before = bag_text(p);
  const Placed set = on_view(full_bag_but(3), [](背包类& bag, 发送缓冲& batch) { return 获得一套130X5首饰(bag, batch); });
  const bool placed = set.ok;
  const 配置表& view = set.bag;
  const std::vector<字节集>& packets = set.packets;
  // The call fails as a whole, yet the pieces already placed stay in the view. A caller has to
  // decide on false whether to save them.
  EXPECT_FALSE(placed);
  // Three packets for each of the three pieces that fit, then two tips for the fourth: the plain
  // one and one that names its number, 4.
  EXPECT_EQ(described(packets),
            (std::vector<std::string>{"5001 你获得了#R1#n块#R千彩流光", "FFF5", "A004", "5001 你获得了#R1#n只#R岚金火链",
                                      "FFF5", "A004", "5001 你获得了#R1#n条#R游火灵焰", "FFF5", "A004",
                                      "1FE5 背包不足", "1FE5 #n背包不足4"}));
  // A set drops duplicates, so its size of 3 below proves that each piece has an id of its own.
  std::set<std::int32_t> ids;
  for (int slot = 163; slot <= 165; ++slot) {
    const 配置表 piece = view.object(std::to_string(slot));
    EXPECT_EQ(piece.text("//0.209"), "金色");
    EXPECT_EQ(piece.integer("//0.84"), piece.integer("//0.306"));
    ids.insert(piece.integer("//0.306"));
    EXPECT_EQ(piece.member_names(), (std::vector<std::string>{"0", "1", "2", "3"}));
    // The closing brackets are part of the keys as stored. Looking up "169" or "13" without them
    // would not find these members.
    EXPECT_EQ(piece.object("2").member_names(), (std::vector<std::string>{"221", "169)", "13)"}));
    EXPECT_EQ(piece.object("3").member_names(), (std::vector<std::string>{"13)", "221)", "169)"}));
  }
  EXPECT_EQ(ids.size(), 3u);
  // On the wire the bracketed keys are their digits: 221, 169, 13, then 13, 221, 169.
  const std::string first = net_test::hex(packets[1]);
  // In hex 221 is DD, 169 is A9 and 13 is 0D. The values are 05, 14 and 20, that is 5, 20 and 32,
  // and each id has the same value in both groups.
  EXPECT_NE(first.find("02 02 00 03 00 DD 03 00 00 00 05 00 A9 03 00 00 00 14 00 0D 03 00 00 00 20 "
                       "03 02 00 03 00 0D 03 00 00 00 20 00 DD 03 00 00 00 05 00 A9 03 00 00 00 14"),
            std::string::npos)
      << first;
  // The view is the caller's to save.
  EXPECT_EQ(bag_text(p), before);
}

TEST_F(Jewellery, TheCallersGroupsGoOnAPieceOfTheGivenSlot) {
  character(id(0));
  cache(id(0), "背包", "{}");
  struct Out {
    bool ok = false;
    std::string name;
    std::int32_t uid = 0;
    配置表 view;
    std::vector<字节集> packets;
  };
  // Opens the bag afresh and never saves it, so each call starts from the empty bag and no slot
  // filled by an earlier call is seen. Name and base are taken by value, so that changes to them
  // stay inside the call.
  auto vey = [&](int slot, std::string name, int level, bool keep, 配置表 base) {
    Out out;
    logic([&] {
      背包类 bag;
      // A fatal failure only leaves the inner lambda. The result then keeps ok as false, and the
      // checks on it fail in turn.
      ASSERT_TRUE(bag.打开背包(id(0)));
      发送缓冲 batch;
      // The 2 ends up in field 270. The two parsed objects become the groups "2" and "3", and the
      // id is handed back through out.uid.
      out.ok = 获得首饰_Vey(bag, slot, 2, batch, name, base, keep, 配置表::from_text(R"({"13":9})"),
                          配置表::from_text(R"({"7":3})"), out.uid, level);
      out.name = name;
      out.view = bag.取背包();
      out.packets = split(batch);
    });
    return out;
  };
  // The nearest slots outside the valid range of 41 to 165, one on each side.
  for (const int slot : {40, 166}) {
    const Out refused = vey(slot, "闭月双环", 0, false, {});
    EXPECT_FALSE(refused.ok) << slot;
    EXPECT_EQ(described(refused.packets), std::vector<std::string>{"1FE5 背包不足"}) << slot;
    EXPECT_EQ(refused.view.dump(), "{}");
  }
  const Out drawn = vey(50, "", 80, false, {});
  ASSERT_TRUE(drawn.ok);
  // The draw is not scripted here, so any of the three level 80 pieces is right.
  EXPECT_TRUE(drawn.name == "天机锁链" || drawn.name == "七龙珠" || drawn.name == "闭月双环") << drawn.name;
  EXPECT_EQ(drawn.view.object("50").member_names(), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(drawn.view.text("//50.0.209"), "金色");
  EXPECT_EQ(drawn.view.integer("//50.0.270"), 2);
  EXPECT_EQ(drawn.view.integer("//50.0.306"), drawn.uid);
  EXPECT_EQ(drawn.view.object("//50.2").dump(), R"({"13":9})");
  EXPECT_EQ(drawn.view.object("//50.3").dump(), R"({"7":3})");
  EXPECT_EQ(described(drawn.packets).size(), 3u);

  // The caller's base group as it stands.
  const Out kept = vey(51, "闭月双环", 0, true,
                       配置表::from_text(R"({"1":"闭月双环","205":80,"202":6,"306":777,"203":1,"209":"粉色"})"));
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.uid, 777);
  EXPECT_EQ(kept.view.object("//51.0").dump(), R"({"1":"闭月双环","205":80,"202":6,"306":777,"203":1,"209":"粉色"})");

  const auto lines = core::ConsoleModel::instance().log_lines("系统日志").size();
  // A level without jewellery and an unknown name give the player the same tip.
  for (const auto& [name, level] : {std::pair{"", 40}, std::pair{"无名镯", 0}}) {
    const Out none = vey(52, name, level, false, {});
    EXPECT_FALSE(none.ok) << name;
    EXPECT_EQ(described(none.packets), std::vector<std::string>{"1FE5 名字为空"}) << name;
  }
  // Two refusals but one new line: only one of the two causes is logged.
  EXPECT_EQ(core::ConsoleModel::instance().log_lines("系统日志").size(), lines + 1);
}

TEST_F(Jewellery, TheGrantTipsAFullBagAndDrawsAtTheLevel) {
  const Player p = player(0, full_bag_but(0));
  bool placed = true;
  // The grant takes a connection, opens the bag itself and sends its own packets, unlike the
  // placing on a view that the caller holds.
  logic([&] { placed = 获得首饰(p.connection, "", 80); });
  EXPECT_FALSE(placed);
  EXPECT_EQ(described(received(p)), std::vector<std::string>{"1FE5 背包不足!"});

  cache(p.id, "背包", "{}");
  // No jewellery exists for level 35, and this refusal is silent: the player gets no tip, in
  // contrast to the full bag above.
  logic([&] { placed = 获得首饰(p.connection, "", 35); });
  EXPECT_FALSE(placed);
  EXPECT_TRUE(received(p).empty());

  std::string name;
  // The last argument receives the drawn name, which lets the test check a piece it did not
  // choose.
  logic([&] { placed = 获得首饰(p.connection, "", 70, 2, {.静默 = true}, &name); });
  EXPECT_TRUE(placed);
  // Read from the stored bag, so this also shows that the grant saved it.
  EXPECT_EQ(bag(p).text("//41.0.1"), name);
  EXPECT_EQ(bag(p).integer("//41.0.270"), 2);
  EXPECT_EQ(described(received(p)), (std::vector<std::string>{"FFF5", "A004"}));
}

TEST_F(Jewellery, FiveXFivePiecesFillFiveSlotsThenTipAFullBag) {
  // Leaves slots 161 to 165 free, exactly one for each of the five calls.
  const Player p = player(0, full_bag_but(5));
  for (int call = 0; call < 5; ++call) {
    bool placed = false;
    logic([&] { placed = 获得X5首饰(p.connection); });
    EXPECT_TRUE(placed) << call;
    // Taken after each call, so that the packets of one piece are not counted with those of the
    // next.
    const auto packets = received(p);
    ASSERT_EQ(packets.size(), 3u) << call;
    EXPECT_EQ(code_of(packets[0]), "5001");
    EXPECT_EQ(code_of(packets[1]), "FFF5");
    EXPECT_EQ(code_of(packets[2]), "A004");
  }
  const 配置表 after = bag(p);
  // Five entries at the end mean that no two pieces share an id, although the fixed clock gives
  // them all the same time part.
  std::set<std::int32_t> ids;
  for (int slot = 161; slot <= 165; ++slot) {
    const 配置表 piece = after.object(std::to_string(slot));
    EXPECT_EQ(piece.integer("//0.205"), 80) << slot;
    EXPECT_EQ(piece.text("//0.209"), "蓝色") << slot;
    EXPECT_EQ(piece.integer("//0.208"), 0) << slot;
    EXPECT_EQ(piece.integer("//0.270"), 0) << slot;
    EXPECT_EQ(piece.object("2").dump(), R"({"221":5})") << slot;
    ids.insert(piece.integer("//0.306"));
  }
  EXPECT_EQ(ids.size(), 5u);
  bool placed = true;
  // The sixth call finds no room and is answered with the tip alone.
  logic([&] { placed = 获得X5首饰(p.connection); });
  EXPECT_FALSE(placed);
  EXPECT_EQ(described(received(p)), std::vector<std::string>{"1FE5 背包不足!"});
}

TEST_F(Jewellery, SoulWeaponsCarryTheirFiveEmptyStages) {
  const Player p = player(0);
  // The only scripted draw is the id's, which the text below expects as stamp() + 6.
  core::random::script({6});
  bool placed = false;
  logic([&] { placed = 获得魂器(p.connection, "魂器·魂灯", 2); });
  ASSERT_TRUE(placed);
  EXPECT_EQ(described(received(p)), (std::vector<std::string>{"5001 你获得了#R1#n盏#R魂器·魂灯", "FFF5", "A004"}));
  const 配置表 piece = bag(p).object("41");
  // A soul weapon has neither a white nor a blue group. Its stages lie in group "99".
  EXPECT_EQ(piece.member_names(), (std::vector<std::string>{"0", "99"}));
  const std::string uid = std::to_string(stamp() + 6);
  // 202 is 8, the position that 取装备位置 gives for 魂器, and 270 is the 2 passed to the grant.
  EXPECT_EQ(piece.object("0").dump(), R"({"1":"魂器·魂灯","889":0,"205":75,"269":0,"74":30,"198":0,"202":8,"40":4202,)"
                                      R"("207":500,"208":0,"306":)" + uid + R"(,"881":0,"209":"金色","84":)" + uid +
                                          R"(,"197":0,"29":0,"203":1,"44":0,"270":2,"965":1,"966":0})");
  // All five stages start out the same, with zeros and empty names, so one text serves for each of
  // them.
  const std::string stage =
      R"({"chaos_value":0,"yang_percent":0,"yang_prop":"","yang_prop_value":0,"ying_prop":"","ying_prop_value":0})";
  EXPECT_EQ(piece.object("99").dump(), R"({"1":)" + stage + R"(,"2":)" + stage + R"(,"3":)" + stage + R"(,"4":)" +
                                           stage + R"(,"5":)" + stage + "}");

  // A name 魂器配置 lacks makes nothing; a full bag is told.
  const auto lines = core::ConsoleModel::instance().log_lines("系统日志").size();
  logic([&] { placed = 获得魂器(p.connection, "魂器·伏虎"); });
  EXPECT_FALSE(placed);
  EXPECT_TRUE(received(p).empty());
  // The unknown name is only logged and the player is told nothing.
  EXPECT_EQ(core::ConsoleModel::instance().log_lines("系统日志").size(), lines + 1);
  // Swaps the stored bag for a full one. The name asked for next differs from the one just
  // refused, and the answer is the tip about the bag.
  cache(p.id, "背包", full_bag_but(0));
  logic([&] { placed = 获得魂器(p.connection, "魂器·锋芒"); });
  EXPECT_FALSE(placed);
  EXPECT_EQ(described(received(p)), std::vector<std::string>{"1FE5 背包不足!"});
}

}  // namespace
