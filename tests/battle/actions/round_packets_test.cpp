// The animation packets of a round's script byte for byte, the item icon of a bag slot
// against the real cache, and what the bars leave in the deficit table.
#include "battle/actions/round_packets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/deficit_table.h"
#include "battle/lineups/member_record.h"
#include "character/service_fixture.h"
#include "core/random.h"

namespace {

using battle_test::be32;
using battle_test::gbk_text;
using battle_test::payloads;
using Packets = std::vector<std::string>;

// Each field gets a different value, so its bytes can be found in the expected packets: 1001 is 03
// E9, 斗 is B6 B7 in GBK, HP 900 is 03 84 and maximum MP 400 is 01 90. Changing a value here means
// changing the hex strings below as well.
阵容成员记录 fighter(std::int32_t kind) {
  阵容成员记录 m;
  m.成员ID = 1001;
  m.名字 = "斗";
  m.类别 = kind;
  m.武器外观 = 0x0A0B;
  m.站位 = 8;
  m.头像 = 0x0123;
  m.套装 = 7;
  m.底座 = 8;
  m.时装 = 9;
  m.属性 = {.气血 = 900, .最大气血 = 1000, .法力 = 300, .最大法力 = 400};
  return m;
}

// What A shows between the kind code and the four 32-bit looks, for a fighter of 类别 kind.
std::string entry_a(std::int32_t kind_code, const char* look_class, const char* player_flag, const char* monster_flag) {
  // The 00 0B before the name is a count: eleven tagged values follow, from 00 01 (the name) to 00
  // 07 (maximum HP 1000). The byte after a tag fixes the value's form: 01 one byte, 03 four bytes,
  // 07 two bytes, 04 a length and then text. A tag added or dropped must change the count too.
  return "FD E3 01 00 00 03 E9 00 00 0A 0B 00 08 " + std::string(kind_code == 2 ? "00 02" : kind_code == 3 ? "00 03" : "00 00") +
         " 00 00 00 0B 00 01 04 02 B6 B7 00 28 07 01 23 00 29 07 " + look_class + " 00 CC 03 00 00 00 00 " + player_flag +
         " " + monster_flag +
         " 01 64 03 00 00 00 03 00 0B 03 00 00 01 2C 00 0C 03 00 00 01 90 00 06 03 00 00 03 84 00 07 03 00 00 03 E8 "
         "01 23 00 00 00 07 00 00 00 08 00 00 00 09";
}
// The other side gets a count of only six tagged values, with no HP or MP among them, and zeros
// where the first view carries 武器外观 0A 0B. A pet's kind code is 00 03 here, against 00 02 in its
// own side's view.
const std::string kEntryB =
    "FD E1 01 00 00 03 E9 00 00 00 00 00 08 00 03 00 00 00 06 00 28 07 01 23 00 01 04 02 B6 B7 00 CC 03 00 00 00 00 00 "
    "29 07 80 00 01 54 01 00 01 55 01 00 18 24 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 64 00 00 00 00";

TEST(RoundPackets, EachBuilderByteForByte) {
  struct Case {
    const char* what;
    std::function<void(发送缓冲&)> build;
    Packets expected;
  };
  // Bars are count-prefixed like the entries. HP alone gives 00 01; HP, MP and rage give 00 03; MP
  // 0 drops out and leaves 00 02, while HP 0 is still written. Rage has one byte, so 300 (0x12C)
  // goes out as 2C. A loss of 120 is FF FF FF 88, which is -120 in two's complement.
  const Case cases[] = {
      {"text over the head", [](发送缓冲& b) { 天书文本动画(b, 1001, "怒气增加"); },
       {"2E FC 00 00 03 E9 00 00 00 00 00 04 08 C5 AD C6 F8 D4 F6 BC D3"}},
      {"HP gain", [](发送缓冲& b) { 取加血动画(b, 1001, 1002, 120); },
       {"3D F1 00 00 03 E9 00 00 03 EA 00 00 00 78 00 00 27 15 00 00 00 00"}},
      {"HP loss: the ids swapped, the amount negated", [](发送缓冲& b) { 取掉血动画(b, 7, 9, 120); },
       {"3D F1 00 00 00 09 00 00 00 07 FF FF FF 88 00 00 00 00 00 10 02"}},
      {"a loss of 0", [](发送缓冲& b) { 取掉血动画(b, 7, 7, 0); },
       {"3D F1 00 00 00 07 00 00 00 07 00 00 00 00 00 00 00 00 00 10 02"}},
      {"a loss written negative shows positive", [](发送缓冲& b) { 取掉血动画(b, 7, 7, -50); },
       {"3D F1 00 00 00 07 00 00 00 07 00 00 00 32 00 00 00 00 00 10 02"}},
      {"the smallest loss wraps to itself", [](发送缓冲& b) { 取掉血动画(b, 7, 7, INT32_MIN); },
       {"3D F1 00 00 00 07 00 00 00 07 80 00 00 00 00 00 00 00 00 10 02"}},
      {"HP bar alone", [](发送缓冲& b) { 更新血蓝条(b, fighter(k类别怪物), 900); },
       {"FD D5 00 00 03 E9 00 01 00 06 03 00 00 03 84"}},
      {"HP, MP and rage; rage above 255 cut to its low byte",
       [](发送缓冲& b) { 更新血蓝条(b, fighter(k类别怪物), 900, 300, 300); },
       {"FD D5 00 00 03 E9 00 03 00 06 03 00 00 03 84 00 0B 03 00 00 01 2C 03 7C 01 2C"}},
      {"MP 0 left out, rage kept", [](发送缓冲& b) { 更新血蓝条(b, fighter(k类别宠物), 0, 0, 80); },
       {"FD D5 00 00 03 E9 00 02 00 06 03 00 00 00 00 03 7C 01 50"}},
      {"stands up", [](发送缓冲& b) { 取复活动画(b, 1001); }, {"1D F3 00 00 03 E9"}},
      {"falls", [](发送缓冲& b) { 取倒地动画(b, 1001); }, {"1D F5 00 00 03 E9 00 00 10 02"}},
      {"leaves", [](发送缓冲& b) { 取消失动画(b, 1001); }, {"1D E5 00 00 03 E9"}},
      {"shout", [](发送缓冲& b) { 战斗喊话(b, 1001, "得令！"); },
       {"FD B3 00 00 03 E9 00 01 00 06 B5 C3 C1 EE A3 A1 05 01"}},
      {"fire-eye mark", [](发送缓冲& b) { 显示火眼(b, 1001); }, {"2E FC 00 00 03 E9 17 B6 00 00 00 00"}},
      {"fire eye over nobody", [](发送缓冲& b) { 火眼测试(b, 阵容列表{}); }, {"2D D1 00 00"}},
      {"fire eye over a side, the fallen too",
       [](发送缓冲& b) {
         // A mark packet goes out per member first, then one closing packet with the member count
         // and HP and maximum HP for both. The fallen member is counted too, with HP 0 beside its
         // maximum of 1000.
         阵容列表 side;
         阵容成员记录 down = fighter(k类别怪物);
         down.成员ID = 10002;
         down.存活 = 0;
         down.属性.气血 = 0;
         side.加入(fighter(k类别怪物));
         side.加入(down);
         火眼测试(b, side);
       },
       {"2E FC 00 00 03 E9 17 B6 00 00 00 00", "2E FC 00 00 27 12 17 B6 00 00 00 00",
        "2D D1 00 02 00 00 03 E9 00 02 00 06 03 00 00 03 84 00 07 03 00 00 03 E8 00 00 27 12 00 02 00 06 03 00 00 00 "
        "00 00 07 03 00 00 03 E8"}},
      {"item text", [](发送缓冲& b) { 道具文本动画(b, 1001, 1002, "金疮药"); },
       {"D1 D5 00 00 03 E9 00 00 03 EA 04 01 06 BD F0 B4 AF D2 A9"}},
      {"玲珑, HP", [](发送缓冲& b) { 取玲珑特效(b, 1001, true); }, {"2D C7 00 00 03 E9 00 00 03 EA 00 00 03 E9"}},
      {"玲珑, MP", [](发送缓冲& b) { 取玲珑特效(b, 1001, false); }, {"2D C7 00 00 03 E9 00 00 03 EB 00 00 03 E9"}},
      {"a pet enters, its own side's view", [](发送缓冲& b) { 快速_掠阵包A(b, fighter(k类别宠物)); },
       {entry_a(2, "80 00", "01 55 01 00", "01 54 01 00")}},
      {"a player enters", [](发送缓冲& b) { 快速_掠阵包A(b, fighter(k类别玩家)); },
       {entry_a(0, "00 01", "01 55 01 02", "01 54 01 00")}},
      {"a guardian enters", [](发送缓冲& b) { 快速_掠阵包A(b, fighter(k类别守护)); },
       {entry_a(3, "00 20", "01 55 01 00", "01 54 01 00")}},
      {"a monster enters", [](发送缓冲& b) { 快速_掠阵包A(b, fighter(k类别怪物)); },
       {entry_a(0, "80 00", "01 55 01 00", "01 54 01 03")}},
      {"the other side's view", [](发送缓冲& b) { 快速_掠阵包B(b, fighter(k类别宠物)); }, {kEntryB}},
  };
  for (const Case& c : cases) {
    // A fresh buffer per case, so the payloads compared come from that one builder.
    发送缓冲 buffer;
    c.build(buffer);
    EXPECT_EQ(payloads(buffer), c.expected) << c.what;
  }
}

// An entering fighter with heavenly books shows one of them, drawn evenly with the fast
// draw; the counter fixes which.
TEST(RoundPackets, EntryWithBooksAddsTheMarkOfOne) {
  阵容成员记录 pet = fighter(k类别宠物);
  pet.天书 = 配置表::from_text(R"({"怒击":{"灵气":3},"云体":{"灵气":1}})");
  struct Case {
    std::uint32_t counter;
    const char* mark;
  };
  const Case cases[] = {{0, "2E FB 00 00 03 E9 1B 7F"}, {1, "2E FB 00 00 03 E9 1F 73"}};  // 7039 怒击, 8051 云体
  for (const Case& c : cases) {
    // Pinned once for both builders: the draw in the second must land on the same book as in the
    // first, since both views have to show the same mark. With two books, counter 0 gives 怒击 and
    // counter 1 gives 云体.
    core::random::fix_counter(c.counter);
    发送缓冲 a, b;
    快速_掠阵包A(a, pet);
    快速_掠阵包B(b, pet);
    EXPECT_EQ(payloads(a), (Packets{entry_a(2, "80 00", "01 55 01 00", "01 54 01 00"), c.mark})) << c.counter;
    EXPECT_EQ(payloads(b), (Packets{kEntryB, c.mark})) << c.counter;
  }
  // The counter is global, so leaving it pinned would make the draws of later tests depend on this
  // one.
  core::random::reset();
}

TEST(RoundPackets, TargetChoiceShowsTheSkillOrNothingAndACaptureStaysNine) {
  struct Case {
    std::int32_t kind, argument;
    std::string shown;  // the kind byte and the detail
    std::int32_t kept;
  };
  // Only kind 3 shows its argument here: 15 becomes 0F, while kind 2 with the same 15 shows 0.
  // Kind 15 is sent as 9 and also written back to the member, so the call changes its input; a
  // second call with 9 leaves it at 9.
  const Case cases[] = {
      {3, 15, "03 00 00 00 0F", 3},
      {2, 15, "02 00 00 00 00", 2},
      {1, 0, "01 00 00 00 00", 1},
      {15, 0, "09 00 00 00 00", 9},
      {9, 0, "09 00 00 00 00", 9},
  };
  for (const Case& c : cases) {
    阵容成员记录 m = fighter(k类别玩家);
    m.目标ID = 10001;
    m.动作类型 = c.kind;
    m.动作参数 = c.argument;
    发送缓冲 buffer;
    选择目标动画(buffer, m);
    EXPECT_EQ(payloads(buffer), Packets{"D1 D3 00 00 03 E9 00 00 27 11 " + c.shown}) << c.kind;
    EXPECT_EQ(m.动作类型, c.kept) << c.kind;
  }
}

// Only a player's bar goes into the deficit table; an HP-only bar keeps the fighter's
// own 法力. The settlement reads it against the document's full values.
TEST(DeficitTable, BarsOfPlayersOnly) {
  // The table is shared by the whole process; entries left by another test would break the size
  // check at the end.
  储备消减().清空();
  // The full values are sums of four members, one of them held as text: HP 1000 + 200 + 50 + 10 =
  // 1260, MP 500 + 40 + 0 + 5 = 545.
  const 角色文档 document = 角色文档::from_text(
      R"({"最大气血":1000,"附加气血":200,"悟道气血":50,"附加气血1":"10","最大法力":500,"附加法力":40,"悟道法力":0,"附加法力1":5})");
  阵容成员记录 player = fighter(k类别玩家);
  发送缓冲 buffer;
  // The table takes the numbers passed to the bar, not the fighter's own 900 and 300: the deficits
  // are 560 HP and 295 MP.
  更新血蓝条(buffer, player, 700, 250);
  EXPECT_EQ(储备消减().取(1001, document).value().血, 1260 - 700);
  EXPECT_EQ(储备消减().取(1001, document).value().蓝, 545 - 250);
  player.属性.法力 = 123;
  // A later bar replaces the earlier one instead of adding to it. HP is now full, so nothing is
  // owed, and MP comes from the member: 545 - 123 = 422.
  更新血蓝条(buffer, player, 1260);
  EXPECT_EQ(储备消减().取(1001, document).value().血, 0);
  // Nothing clamps the result at zero: with a full value of 0 and a last bar of 1260, the answer
  // is -1260.
  EXPECT_EQ(储备消减().取(1001, document).value().蓝, 545 - 123);
  // A character without the values owes less than nothing.
  EXPECT_EQ(储备消减().取(1001, 角色文档{}).value().血, -1260);
  for (const std::int32_t kind : {k类别宠物, k类别守护, k类别怪物}) {
    阵容成员记录 other = fighter(kind);
    // Ids apart from the player's 1001, so its entry cannot answer for them.
    other.成员ID = 2000 + kind;
    更新血蓝条(buffer, other, 10, 10);
    EXPECT_FALSE(储备消减().有(other.成员ID)) << kind;
  }
  EXPECT_EQ(储备消减().size(), 1u);
  储备消减().删除(1001);
  EXPECT_FALSE(储备消减().取(1001, document).has_value());
}

class ItemIcons : public CharacterServiceTest {
 protected:
  ItemIcons() : CharacterServiceTest(1'760'000'000) {}
  // Bags are cached under the id followed by 背包. One left behind would give id(2) a bag, though
  // the test needs it to have none.
  void clear() override {
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(std::to_string(id(i)) + "背包");
  }
};

TEST_F(ItemIcons, IconOfTheItemInTheCachedBag) {
  // The icon is member "40" of entry "0" at the position, so position 41 gives 5123.
  ASSERT_TRUE(文档缓存().set(std::to_string(id(0)) + "背包", R"({"41":{"0":{"1":"金疮药","40":5123}},"42":{}})"));
  ASSERT_TRUE(文档缓存().set(std::to_string(id(1)) + "背包", "{not json"));
  struct Case {
    std::int32_t character, position, icon;
  };
  // The four ways to get icon 0: an empty position, a position that is absent, a bag that does not
  // parse, and no cached bag at all.
  const Case cases[] = {{id(0), 41, 5123}, {id(0), 42, 0}, {id(0), 43, 0}, {id(1), 41, 0}, {id(2), 41, 0}};
  for (const Case& c : cases) EXPECT_EQ(ID取位置物品图标(c.character, c.position), c.icon) << c.character << " " << c.position;

  // An item chosen by a pet comes from its owner's bag.
  阵容成员记录 pet = fighter(k类别宠物);
  // The bag is looked up by 关联ID for a pet, yet the packet still names the pet, 1001, as the one
  // acting. The detail holds the icon, 5123 or 14 03, not the position 41.
  pet.关联ID = id(0);
  pet.目标ID = id(0);
  pet.动作类型 = 4;
  pet.动作参数 = 41;
  阵容成员记录 player = fighter(k类别玩家);
  // A player's bag is found by its own 成员ID, so 关联ID stays unset here.
  player.成员ID = id(0);
  player.目标ID = id(0);
  player.动作类型 = 4;
  player.动作参数 = 41;
  发送缓冲 buffer;
  选择目标动画(buffer, pet);
  选择目标动画(buffer, player);
  EXPECT_EQ(payloads(buffer), (Packets{"D1 D3 00 00 03 E9 " + be32(id(0)) + " 04 00 00 14 03",
                                       "D1 D3 " + be32(id(0)) + " " + be32(id(0)) + " 04 00 00 14 03"}));
}

}  // namespace
