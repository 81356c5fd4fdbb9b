// Jewellery composing (operation 6), upgrading (operation 13) and decomposing (operation
// 27) over a real socket.
#include "items/workshop/jewellery_crafting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// A piece of jewellery of the sample templates, with its extras.
std::string craft_jewel(const std::string& name, int level, int position, int uid, const std::string& extras = "") {
  // The uid goes into both "306" and "84". The extras follow group "1" directly, so they must
  // start with a comma, as in ,"2":{"221":3}, or be empty.
  return R"({"0":{"1":")" + name + R"(","205":)" + std::to_string(level) + R"(,"74":1,"202":)" +
         std::to_string(position) + R"(,"40":3300,"306":)" + std::to_string(uid) + R"(,"84":)" + std::to_string(uid) +
         R"(,"203":1,"270":0},"1":{"3":1})" + extras + "}";
}

// Every bag slot taken: the given members, then stacks of 回春散 up to 165.
std::string craft_full_bag(std::vector<std::string> members, int first_filler) {
  // The first filler must be the slot right after the last given member: a lower one would name a
  // slot twice, a higher one would leave a gap and the bag would not be full.
  for (int slot = first_filler; slot <= 165; ++slot) members.push_back(in(slot, stack("回春散", 1)));
  return layout(members);
}

class JewelleryTest : public WorkshopTest {
 protected:
  // Stores role and bag, then connects if this is the first call. Later calls replace the stored
  // data under the same connection, which lets a table run many cases in one test.
  test_support::ProtocolClient& player(long long coins, long long essence, const std::string& bag_json) {
    player_with_skills(id(0), R"("等级":90,"游戏币":)" + std::to_string(coins) + R"(,"首饰精华":)" +
                                  std::to_string(essence));
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
    return *client_;
  }
  // Read from the stored role, not from a reply, so it shows what was really saved.
  long long essence() { return document(id(0)).integer64("首饰精华"); }
  // The request must leave bag and document as they were.
  std::vector<std::string> ask_unchanged(long long coins, const std::string& start, const std::string& payload) {
    auto& client = player(coins, 0, start);
    // Must come after player, which rewrites the role, and before ask; otherwise a change made by
    // the request could not be seen.
    const std::string document_before = stored(id(0), "角色");
    std::vector<std::string> reply = ask(client, payload);
    EXPECT_EQ(stored(id(0), "背包"), start);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
    return reply;
  }
};

TEST_F(JewelleryTest, DecomposingTwoPiecesGivesTheirEssence) {
  // Two pieces of level 90 cost 1,200,000 coins and give 120 essence: 1,300,000 leaves 100,000,
  // and 5 becomes 125. The stack in 43 isn't named and must stay.
  auto& client = player(1300000, 5, layout({in(41, craft_jewel("三清手镯", 90, 6, 7001)), in(42, craft_jewel("秘魔灵珠", 90, 4, 7002)),
                                            in(43, stack("回春散", 2))}));
  // Raw packets are kept because the last one is also compared byte for byte, which the described
  // text can't show.
  const std::vector<字节集> packets = replies(client, op(0, 27, "41|42"));
  std::vector<std::string> reply;
  for (const 字节集& p : packets) reply.push_back(describe_workshop(p));
  EXPECT_EQ(reply, (std::vector<std::string>{
                       "FFF5 41 -", "FFF5 42 -", "FFF7 001B03=100000", "FFF7 01C203=125", "23A9 20034 7002",
                       "5001 你花费了#cBA55DC1200000#n文钱#n，成功分解了首饰，获得了#R120#n点首饰精华。",
                       "FFF5 43 回春散", "FFF7 panel", "B1D3"}));
  // Stops the test here when nothing came back, since back() on an empty vector is undefined.
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(net_test::hex(packets.back()), "4D 5A 00 00 00 00 00 00 00 03 B1 D3 01");
  EXPECT_EQ(money(), 100000);
  EXPECT_EQ(essence(), 125);
  EXPECT_EQ(bag(id(0)).member_names(), (std::vector<std::string>{"43"}));
}

TEST_F(JewelleryTest, DecomposingRefusesTheWholeListForOneBadEntry) {
  // Slot 41 is a valid piece and stands first in nearly every list, so a handler that worked entry
  // by entry would take it before meeting the bad one.
  const std::string two = layout({in(41, craft_jewel("三清手镯", 90, 6, 7001)), in(42, craft_jewel("秘魔灵珠", 90, 4, 7002)),
                                  in(43, craft_jewel("凤舞环", 50, 6, 7003)), in(44, stack("回春散", 2)),
                                  in(45, R"({"0":{"1":"赤霄剑","205":90,"74":1,"202":1,"306":7005,"203":1}})")});
  const struct {
    const char* what;
    // 1199999 is one coin short of the price for two pieces of level 90; the other cases can pay,
    // so their refusal comes from the list.
    long long coins;
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"a slot named twice", 9000000, "41|41", {}},
      {"a level the table lacks", 9000000, "41|43", {}},
      {"not jewellery", 9000000, "41|44", {}},
      {"equipment of a listed level", 9000000, "45", {}},
      {"an empty slot", 9000000, "41|46", {}},
      {"a worn slot", 9000000, "41|1", {}},
      {"not a number", 9000000, "41|x", {}},
      {"short of coins", 1199999, "41|42", {"1FE5 游戏币不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask_unchanged(c.coins, two, op(0, 27, c.argument)), c.reply);
  }
}

TEST_F(JewelleryTest, ComposingALevel80PieceTakesOnePieceAndTwoStones) {
  // One 法文手轮, two bound stones and exactly 480,000 coins: nothing may be left over. Emptying 41
  // also makes it the slot the new piece lands in.
  auto& client = player(480000, 0, layout({in(41, stack("法文手轮", 1)), in(42, stack("超级女娲石", 2, 2))}));
  // The argument is the target's name, the bind choice and whether to make as many as possible.
  // With the choice at 1 the result has "270" at 2.
  EXPECT_EQ(ask(client, op(0, 6, "闭月双环_1_0")),
            (std::vector<std::string>{"FFF5 41 -", "FFF5 42 -", "FFF7 001B03=0", "A0E7 1 pink_refine", "23A9 10000 123",
                                      "1FE5 合成成功!", "5001 你获得了#R1#n只#R闭月双环", "FFF5 41 闭月双环", "A004"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.member_names(), (std::vector<std::string>{"41"}));
  EXPECT_EQ(b.text("//41.0.1"), "闭月双环");
  EXPECT_EQ(b.integer("//41.0.270"), 2);
  EXPECT_EQ(money(), 0);
}

TEST_F(JewelleryTest, ComposingAllMakesWhatMaterialsAndCoinsAllow) {
  const struct {
    const char* what;
    long long coins;
    int made;
    // A piece costs 25,000 coins and three bracelets. Seven bracelets allow two, so 60,000 leaves
    // 10,000; 49,999 pays for only one and leaves 24,999.
    long long coins_after;
  } cases[] = {
      {"the materials limit", 60000, 2, 10000},
      {"the coins limit", 49999, 1, 24999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> pieces;
    // Seven separate pieces in slots 41 to 47, each with its own uid, as equipment and not as one
    // stack.
    for (int i = 0; i < 7; ++i) pieces.push_back(in(41 + i, craft_jewel("七星手链", 30, 6, 7100 + i)));
    auto& client = player(c.coins, 0, layout(pieces));
    ask(client, op(0, 6, "凤舞环_0_1"));
    EXPECT_EQ(money(), c.coins_after);
    int made = 0, left = 0;
    const 配置表 b = bag(id(0));
    for (const std::string& slot : b.member_names()) {
      const std::string name = b.text("//" + slot + ".0.1");
      // The comparison adds 1 or 0, so both counters are filled in one pass whatever slots the new
      // pieces took.
      made += name == "凤舞环";
      left += name == "七星手链";
      if (name == "凤舞环") {
        EXPECT_EQ(b.integer("//" + slot + ".0.270"), 0);
      }
    }
    EXPECT_EQ(made, c.made);
    // Three bracelets go for each piece made: 7 - 3 * 2 leaves 1, and 7 - 3 * 1 leaves 4.
    EXPECT_EQ(left, 7 - 3 * c.made);
  }
}

TEST_F(JewelleryTest, ComposingRefusalsChangeNothing) {
  // Five of each cover more than the one piece and two stones needed, so in the full-bag case no
  // slot is freed by taking the materials.
  const std::string stones = layout({in(41, stack("法文手轮", 5)), in(42, stack("超级女娲石", 5))});
  const struct {
    const char* what;
    // 479999 is one coin below the price at level 80. That case asks for as many as possible, and
    // not even one can be paid for.
    long long coins;
    std::string bag;
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"a target of level 90", 9000000, stones, "三清手镯_0_0", {}},
      {"a target of level 30", 9000000, layout({in(41, craft_jewel("金刚手镯", 20, 6, 1)), in(42, craft_jewel("金刚手镯", 20, 6, 2)),
                                                 in(43, craft_jewel("金刚手镯", 20, 6, 3))}),
       "七星手链_0_0", {}},
      {"two fields", 9000000, stones, "闭月双环_0", {}},
      {"one stone", 9000000, layout({in(41, stack("法文手轮", 5)), in(42, stack("超级女娲石", 1))}), "闭月双环_0_0", {}},
      {"short of coins", 479999, stones, "闭月双环_0_1", {"1FE5 金币不足"}},
      {"a full bag", 9000000, craft_full_bag({in(41, stack("法文手轮", 5)), in(42, stack("超级女娲石", 5))}, 43), "闭月双环_0_0",
       {"1FE5 背包不足!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask_unchanged(c.coins, c.bag, op(0, 6, c.argument)), c.reply);
  }
}

// The bind choice decides what may be taken as well as what comes out: off, bound units
// stay where they are and the new piece is unbound; on, any unit serves and the new piece
// is bound. The bag after, as "<name>/<270>" in slot order.
TEST_F(JewelleryTest, WithTheBindChoiceOffOnlyUnboundUnitsAreTaken) {
  // Level-30 bracelets, the material of 凤舞环 (level 50, 25000 coins), bound first.
  auto bracelets = [](int bound, int unbound) {
    std::vector<std::string> members;
    for (int i = 0; i < bound + unbound; ++i) {
      std::string piece = craft_jewel("七星手链", 30, 6, 7100 + i);
      // The bound pieces get the lowest slots, so code that simply took the first three bracelets
      // would use them and fail the mixed case. The replaced text is seven characters, the same
      // length as the new one.
      if (i < bound) piece.replace(piece.find(R"("270":0)"), 7, R"("270":2)");
      members.push_back(in(41 + i, piece));
    }
    return layout(members);
  };
  const struct {
    const char* what;
    // Each case can pay for exactly one piece, 25,000 at level 50 or 480,000 at level 80, so where
    // nothing is made the coins aren't the reason.
    long long coins;
    std::string bag;
    const char* argument;
    // In the mixed case 41 and 42 keep their bound bracelets, the unbound ones from 43 to 45 are
    // used up, and the new piece follows in slot order.
    std::vector<std::string> after;
  } cases[] = {
      {"off: three bound pieces make nothing", 25000, bracelets(3, 0), "凤舞环_0_0",
       {"七星手链/2", "七星手链/2", "七星手链/2"}},
      {"off: the unbound pieces are taken, the bound stay", 25000, bracelets(2, 3), "凤舞环_0_1",
       {"七星手链/2", "七星手链/2", "凤舞环/0"}},
      {"off at level 80: bound stones are not taken", 480000,
       layout({in(41, stack("法文手轮", 1)), in(42, stack("超级女娲石", 2, 2))}), "闭月双环_0_0",
       {"法文手轮/0", "超级女娲石/2"}},
      {"on: bound pieces are taken and the new piece is bound", 25000, bracelets(3, 0), "凤舞环_1_0", {"凤舞环/2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = player(c.coins, 0, c.bag);
    ask(client, op(0, 6, c.argument));
    const 配置表 b = bag(id(0));
    std::vector<int> slots;
    for (const std::string& slot : b.member_names()) slots.push_back(std::stoi(slot));
    // Sorted as numbers, so the expected list doesn't depend on the order in which the bag names
    // its members; as text, "100" would come before "41".
    std::sort(slots.begin(), slots.end());
    std::vector<std::string> after;
    for (int slot : slots) {
      const std::string at = "//" + std::to_string(slot) + ".0.";
      after.push_back(b.text(at + "1") + "/" + std::to_string(b.integer(at + "270")));
    }
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(JewelleryTest, UpgradingKeepsThePieceAndAddsAnExtra) {
  // 600,000 of the 600,005 coins are spent. Groups "2" and "3" start with one attribute each, so
  // that both can be checked for survival.
  auto& client = player(600005, 0, layout({in(41, craft_jewel("三清手镯", 90, 6, 7001, R"(,"2":{"221":3},"3":{"5":4})")),
                                           in(42, stack("超级女娲石", 2))}));
  // The second field must be the piece's present name, not the name it will get.
  EXPECT_EQ(ask(client, op(41, 13, "x_三清手镯")),
            (std::vector<std::string>{"FFF7 001B03=5", "23A9 10000 123", "1FE5 合成成功!", "FFF5 41 天星奇光", "FFF5 42 -"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//41.0.205"), 100);
  EXPECT_EQ(b.integer("//41.0.40"), 3304);
  EXPECT_EQ(b.integer("//41.0.306"), 7001);
  EXPECT_EQ(b.object("//41.1").dump(), R"({"3":326})");
  EXPECT_EQ(b.integer("//41.2.221"), 3);
  EXPECT_EQ(b.integer("//41.3.5"), 4);
  // One attribute is added to the two kept, but the draw isn't scripted and may fall in either
  // group, so only the total of three is fixed.
  EXPECT_EQ(b.size("//41.2") + b.size("//41.3"), 3u);
  EXPECT_FALSE(b.has("42"));
}

TEST_F(JewelleryTest, UpgradingFrom120IsFreeAndTakesTheChainMaterial) {
  // Two of the three 法文手轮 are used and the 7 coins stay. This agrees with LookUps, where the price
  // for 130 is 0 while that for 120 is 1,200,000.
  auto& client = player(7, 0, layout({in(41, craft_jewel("九天霜华", 120, 6, 7001)), in(42, stack("法文手轮", 3))}));
  ask(client, op(41, 13, "x_九天霜华"));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.text("//41.0.1"), "岚金火链");
  EXPECT_EQ(b.integer("//41.0.205"), 130);
  EXPECT_EQ(b.integer("//42.0.203"), 1);
  EXPECT_EQ(money(), 7);
}

TEST_F(JewelleryTest, UpgradingRefusalsChangeNothing) {
  // Two stones are enough for the piece in 41, so the cases on this bag fail for their name, their
  // form, the end of the chain or the coins.
  const std::string start =
      layout({in(41, craft_jewel("三清手镯", 90, 6, 7001)), in(42, stack("超级女娲石", 2)), in(43, craft_jewel("岚金火链", 130, 6, 7003))});
  const struct {
    const char* what;
    long long coins;
    int slot;
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"another name", 9000000, 41, "x_天星奇光", {}},
      {"one field", 9000000, 41, "三清手镯", {}},
      {"the end of the chain", 9000000, 43, "x_岚金火链", {}},
      {"short of coins", 599999, 41, "x_三清手镯", {"1FE5 游戏币不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask_unchanged(c.coins, start, op(c.slot, 13, c.argument)), c.reply);
  }
  // Needs a bag of its own: one stone instead of two, with coins to spare. Missing material gets
  // no reply, while missing coins get a notice.
  EXPECT_EQ(ask_unchanged(9000000, layout({in(41, craft_jewel("三清手镯", 90, 6, 7001)), in(42, stack("超级女娲石", 1))}),
                          op(41, 13, "x_三清手镯")),
            std::vector<std::string>{});
}

// Calls the look-ups directly, without fixture or socket. An empty text means there is no further
// step in that direction.
TEST(JewelleryChains, LookUps) {
  EXPECT_EQ(取低一级首饰材料("闭月双环"), "法文手轮");
  EXPECT_EQ(取低一级首饰材料("金刚手镯"), "");
  EXPECT_EQ(取高一级首饰名称("五蕴悯光"), "千彩流光");
  EXPECT_EQ(取高一级首饰名称("游火灵焰"), "");
  EXPECT_EQ(取合成价格(120), 1200000);
  EXPECT_EQ(取合成价格(130), 0);
}

}  // namespace
