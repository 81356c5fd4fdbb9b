// Resonance (operation 24) and evolution (operation 14) over a real socket.
#include "items/workshop/resonance_evolution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// A level-70 hat at that reform level (fee 100000).
std::string reformed_hat(int reform, int level = 70) {
  // The hat already carries a resonance, {"3":20}, so the tests can tell a replaced entry from one
  // that was kept.
  return R"({"0":{"1":"青岚冠","205":)" + std::to_string(level) + R"(,"74":1,"202":2,"29":1,"40":2310,"306":5151,"203":1,)" +
         R"("270":0,"208":)" + std::to_string(reform) + R"(},"1":{"7":910,"8":230,"12":380},"27":{"3":20}})";
}

class Resonance : public WorkshopTest {};

TEST_F(Resonance, ThreeStonesAlwaysTakeAndTheReformLevelPicksTheEntry) {
  auto& client = at_workshop(100000, layout({in(41, reformed_hat(12)), in(42, stack("装备共鸣石", 3))}));
  // The fifth candidate (12), whose list at level 70 has five entries: reform 12 takes the last.
  core::random::script({5});
  // The raw packets are kept because the second one is also compared byte by byte further down.
  // Three stones need no chance draw, so the single scripted number goes straight to the choice of
  // the candidate.
  const std::vector<字节集> packets = replies(client, op(41, 24, "3|0"));
  std::vector<std::string> reply;
  for (const 字节集& p : packets) reply.push_back(describe_workshop(p));
  EXPECT_EQ(reply, (std::vector<std::string>{"FFF7 001B03=0", "5001 恭喜你，炼化成功，属性已重新生成。", "FFF5 41 青岚冠",
                                             "FFF5 42 -", "A0E7 1 equip_resonance", "FFE7"}));
  ASSERT_GE(packets.size(), 2u);
  // The length 2A is 42, the bytes that follow it. Within them 22 is 34, the length of the message
  // text, and four more bytes come after the text.
  EXPECT_EQ(net_test::hex(packets[1]),
            "4D 5A 00 00 00 00 00 00 00 2A 50 01 00 22 B9 A7 CF B2 C4 E3 A3 AC C1 B6 BB AF B3 C9 B9 A6 A3 AC CA F4 D0 D4 D2 "
            "D1 D6 D8 D0 C2 C9 FA B3 C9 A1 A3 5D 5F AB 29");
  // The old entry "3" is gone: the group is replaced and not extended.
  EXPECT_EQ(bag(id(0)).object("//41.27").dump(), R"({"12":250})");
}

// Two stones win up to 6000 and lose at 6001; one stone already loses at 3001. Only a won draw is
// followed by a second one for the candidate, where 1 picks "3" and reform level 5 gives it 40.
TEST_F(Resonance, FewerStonesDrawTheirChance) {
  const struct {
    const char* what;
    int stones;
    std::vector<std::int32_t> draws;
    const char* resonance;
  } cases[] = {
      {"two at 6000", 2, {6000, 1}, R"({"3":40})"},
      {"two at 6001", 2, {6001}, R"({"3":20})"},
      {"one at 3001", 1, {3001}, R"({"3":20})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(100000, layout({in(41, reformed_hat(5)), in(42, stack("装备共鸣石", 2))}));
    core::random::script(c.draws);
    const std::string argument = std::to_string(c.stones) + "|1";
    ask(client, op(41, 24, argument.c_str()));
    EXPECT_EQ(bag(id(0)).object("//41.27").dump(), c.resonance);
    EXPECT_EQ(money(), 0);
    // Stones and fee are gone after a lost draw too. When both stones are used, the expected count
    // is 2 - 2 = 0, which is also what an emptied slot reads as.
    EXPECT_EQ(bag(id(0)).integer("//42.0.203"), 2 - c.stones);
  }
}

TEST_F(Resonance, RefusalsChangeNothing) {
  const struct {
    const char* what;
    long long money;
    std::string piece;
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"reform level 3", 200000, reformed_hat(3), "3|0", {}},
      {"no stone asked", 200000, reformed_hat(5), "0|0", {}},
      {"level 69", 200000, reformed_hat(5, 69), "3|0", {}},
      {"one field", 200000, reformed_hat(5), "3", {}},
      {"stones short", 200000, reformed_hat(5), "4|0", {}},
      {"short of the fee", 99999, reformed_hat(5), "3|0", {"1FE5 金钱不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string start = layout({in(41, c.piece), in(42, stack("装备共鸣石", 3))});
    auto& client = at_workshop(c.money, start);
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, op(41, 24, c.argument)), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), start);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

// A green-refined hat of that base level and evolution count.
std::string green_hat(int level, int count, int element = 1) {
  // The evolved level is the base level in "205" plus the count in "881", so (70, 9) stands at 79.
  // An element of 0 means that the hat is not green-refined. The whites of 1 are fillers that any
  // recalculation replaces visibly.
  return R"({"0":{"1":"青岚冠","205":)" + std::to_string(level) + R"(,"881":)" + std::to_string(count) +
         R"(,"268":)" + std::to_string(element) +
         R"(,"74":1,"202":2,"29":1,"44":0,"40":2310,"306":6161,"203":1,"270":0},"1":{"7":1,"8":1,"12":1}})";
}

class Evolution : public WorkshopTest {
 protected:
  // The owner's level matters because it limits evolution. As in the reform tests, the connection
  // is opened once and later calls only replace the stored data.
  void owner(int level, long long money_amount, const std::string& bag_json) {
    player_with_skills(id(0), R"("等级":)" + std::to_string(level) + R"(,"游戏币":)" + std::to_string(money_amount));
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
  }
};

TEST_F(Evolution, TheTenthStepTakesTheNextTemplateAndItsWhites) {
  // The step starts at evolved level 79 and costs 79 x 10000 = 790000, which leaves 10000 of the
  // 800000.
  owner(90, 800000, layout({in(41, green_hat(70, 9)), in(42, stack("天星石", 1))}));
  EXPECT_EQ(ask(*client_, op(41, 14, "0")),
            (std::vector<std::string>{"FFF7 001B03=10000", "FFF5 41 紫金冠", "A0E7 1 suit_refin", "23A9 20027 6161",
                                      "FFF5 42 -", "FFE7"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//41.0.881"), 10);
  // The base level stays 70; only the count moves. Name, icon and whites are those of level 80,
  // the level reached.
  EXPECT_EQ(b.integer("//41.0.205"), 70);
  EXPECT_EQ(b.integer("//41.0.40"), 2318);
  EXPECT_EQ(b.object("//41.1").dump(), R"({"7":1060,"8":268,"12":445})");
}

TEST_F(Evolution, CostAndWhitesByEvolvedLevel) {
  // The fee follows the level before the step: 74, 89 and 90 give 740000, 890000 and 900000. The
  // name changes only when the step lands on a new template, as from 89 to 90; at 75 and 91 the
  // hat keeps the one it had.
  const struct {
    const char* what;
    int level, count;
    long long fee;
    int stones;
    const char* name;
    const char* whites;
  } cases[] = {
      // 70 to 80 of the hat table: (1060-910)/10*5 = 75, (268-230)/10*5 = 19, (445-380)/10*5 = 32.5.
      {"to 75: half the way to the next row", 70, 4, 740000, 1, "青岚冠", R"({"7":985,"8":249,"12":412})"},
      {"from 89: one stone, the level-90 template", 80, 9, 890000, 1, "玄金冠", R"({"7":1215,"8":305,"12":512})"},
      {"from 90: two stones", 80, 10, 900000, 2, "青岚冠", R"({"7":1230,"8":308,"12":518})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The five coins on top prove that the exact fee was taken, and three stones leave at least
    // one in the slot in every case.
    owner(120, c.fee + 5, layout({in(41, green_hat(c.level, c.count)), in(42, stack("天星石", 3))}));
    const std::vector<std::string> reply = ask(*client_, op(41, 14, "0"));
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.back(), "FFE7");
    EXPECT_EQ(money(), 5);
    const 配置表 b = bag(id(0));
    EXPECT_EQ(b.integer("//42.0.203"), 3 - c.stones);
    EXPECT_EQ(b.text("//41.0.1"), c.name);
    EXPECT_EQ(b.object("//41.1").dump(), c.whites);
  }
}

TEST_F(Evolution, RefusalsChangeNothing) {
  // The limits are met exactly: an owner of 79 with a piece at 79, 719999 coins for a fee of 72 x
  // 10000, and one stone at level 90, where two are needed. A piece at 135 cannot evolve further
  // whatever the owner has.
  const struct {
    const char* what;
    int owner_level;
    long long money;
    std::string piece;
    int stones;
    std::vector<std::string> reply;
  } cases[] = {
      {"the evolved level reaches the owner's", 79, 10000000, green_hat(70, 9), 3,
       {"1FE5 装备进化等级大于角色等级，无法再进化，升级后再来进化把"}},
      {"not green-refined", 150, 10000000, green_hat(70, 2, 0), 3, {}},
      {"at 135", 150, 10000000, green_hat(125, 10), 9, {}},
      {"short of the fee", 150, 719999, green_hat(70, 2), 3, {"1FE5 金币不足"}},
      {"short of stones", 150, 10000000, green_hat(80, 10), 1, {"1FE5 天星石不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string start = layout({in(41, c.piece), in(42, stack("天星石", c.stones))});
    owner(c.owner_level, c.money, start);
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(*client_, op(41, 14, "0")), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), start);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

TEST(EvolutionStones, ByEvolvedLevel) {
  // The pairs sit at the edges of the steps: 89 still costs one stone and 90 two, 99 two and 100
  // three, 119 four and 120 five. 134 is the last level that can still evolve.
  const std::pair<int, int> cases[] = {{70, 1}, {89, 1}, {90, 2}, {99, 2}, {100, 3}, {119, 4}, {120, 5}, {134, 5}};
  for (const auto& [level, stones] : cases) EXPECT_EQ(取消耗天星石数量(level), stones) << level;
}

}  // namespace
