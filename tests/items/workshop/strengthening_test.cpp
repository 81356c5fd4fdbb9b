// Strengthening (operations 9, 10, 11) and recasting (operation 28) over a real socket.
#include "items/workshop/strengthening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// A level-80 weapon evolved that many levels, with its blue group and completions.
std::string strengthened_weapon(int evolved, const std::string& groups) {
  // The groups text is spliced in right after group "1", so it must be empty or start with a
  // comma. The evolved count goes into "881" and counts on top of the level 80 in "205": 2 makes
  // an effective level of 82, 5 makes 85.
  return R"({"0":{"1":"赤霄剑","205":80,"881":)" + std::to_string(evolved) +
         R"(,"74":1,"202":1,"40":1308,"306":8801,"203":1,"270":0},"1":{"3":300})" + groups + "}";
}
// A crystal split off a piece of that level, carrying one attribute.
std::string strength_crystal(int level, const std::string& attribute = R"({"2":9})") {
  // The attribute text becomes the whole of group "2", so it must be a complete object. By default
  // the crystal carries attribute 2, which the pieces in these tests also hold.
  return R"({"0":{"1":"超级黑水晶·力量","74":10,"31":)" + std::to_string(level) +
         R"(,"203":1,"270":0,"306":9901,"248":1},"2":)" + attribute + "}";
}

class Strengthening : public WorkshopTest {};

// The purse holds exactly the price: RefusalsChangeNothing shows that one coin less, 111999, is
// turned away. A failed try still costs the coins and one 超级圣水晶, but not the crystal.
TEST_F(Strengthening, AFailureAddsCompletionAndKeepsTheCrystal) {
  // Effective level 82: no cap band, so the weapon table's maximum at 80 (21) counts.
  auto& client = at_workshop(112000, layout({in(41, strengthened_weapon(2, R"(,"2":{"2":10,"5":7})")), in(42, strength_crystal(80)),
                                             in(43, stack("超级圣水晶", 2))}));
  // The first field of the argument is the crystal's slot, 42. Replies are compared as a whole
  // list, so an extra, missing or reordered packet fails the test.
  EXPECT_EQ(ask(client, op(41, 9, "42|0|0")),
            (std::vector<std::string>{
                "FFF7 001B03=0", "FFF5 43 超级圣水晶",
                "5001 真遗憾，强化失败，属性增加#R0.33%#n的强化完成度！当前强化完成度为#R0.33%#n。",
                "A0E7 0 equip_upgrade", "FFF5 41 赤霄剑", "23A9 50 8801", "FFE7"}));
  const 配置表 b = bag(id(0));
  // Completion is kept in hundredths of a percent, so 33 is the 0.33% of the tip. The piece had no
  // group "13" before; the first failure creates it, under the id of the crystal's attribute.
  EXPECT_EQ(b.object("//41.13").dump(), R"({"2":33})");
  EXPECT_EQ(b.integer("//41.2.2"), 10);
  EXPECT_TRUE(b.has("42"));
  EXPECT_EQ(b.integer("//43.0.203"), 1);
}

// A failure adds 33, so 9967 is the lowest stored completion that reaches 10000 with this try. The
// gain is a seventh of the maximum: 21 / 7 = 3 turns 10 into 13, while 20 + 3 = 23 is held at 21.
TEST_F(Strengthening, FullCompletionSucceedsBySeventhsUpToTheMaximum) {
  const struct {
    const char* what;
    int evolved;
    // Operation 9 works on group "2" with completion in "13", operation 10 on group "3" with
    // completion in "14".
    int variant;
    const char* groups;
    const char* value_path;
    int value;
    // Success removes the completion of the strengthened attribute alone: the 40 stored for
    // attribute 5 must survive, and a group left with no entries stays as {}.
    const char* completion_group;
  } cases[] = {
      {"82 takes 21 from the table at 80: 10 + 3", 2, 9, R"(,"2":{"2":10},"13":{"2":9967,"5":40})", "//41.2.2", 13,
       R"({"5":40})"},
      {"the cap at 85 is 21: 20 stops there", 5, 9, R"(,"2":{"2":20},"13":{"2":9967})", "//41.2.2", 21, "{}"},
      {"pink group and its completion", 2, 10, R"(,"3":{"2":10},"14":{"2":9999})", "//41.3.2", 13, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes a new purse and bag, but the client is the one connected in the first case.
    auto& client = at_workshop(200000, layout({in(41, strengthened_weapon(c.evolved, c.groups)), in(42, strength_crystal(80)),
                                               in(43, stack("超级圣水晶", 1))}));
    const std::vector<std::string> reply = ask(client, op(41, c.variant, "42|0|0"));
    // The checks below index into the reply, so a wrong count has to end the test here.
    ASSERT_EQ(reply.size(), 8u);
    EXPECT_EQ(reply[2], "FFF5 42 -");
    EXPECT_EQ(reply[3], "5001 恭喜强化成功！数值已经重新生成");
    EXPECT_EQ(reply[4], "A0E7 1 suit_refin");
    // Success carries code 51 where the failure above carries 50, both with the piece's "306" as
    // text.
    EXPECT_EQ(reply[6], "23A9 51 8801");
    const 配置表 b = bag(id(0));
    EXPECT_EQ(b.integer(c.value_path), c.value);
    EXPECT_EQ(b.object(std::string("//41.") + (c.variant == 9 ? "13" : "14")).dump(), c.completion_group);
    EXPECT_FALSE(b.has("42"));
    // The stack held a single 超级圣水晶, and using the last one removes the slot instead of leaving an
    // amount of 0.
    EXPECT_FALSE(b.has("43"));
  }
}

// Each row spoils one condition of a request that would otherwise go through. The 900000 coins
// keep the price from being the reason, except in the last row.
TEST_F(Strengthening, RefusalsChangeNothing) {
  const std::string piece = strengthened_weapon(2, R"(,"2":{"2":10})");
  const std::string stone = in(43, stack("超级圣水晶", 1));
  const struct {
    const char* what;
    long long coins;
    std::string bag;
    int slot;
    const char* argument;
    // An empty list means the request is dropped without any answer; only the lack of coins is
    // told to the player.
    std::vector<std::string> reply;
  } cases[] = {
      {"no 超级圣水晶", 900000, layout({in(41, piece), in(42, strength_crystal(80))}), 41, "42|0|0", {}},
      {"an attribute the group lacks", 900000, layout({in(41, piece), in(42, strength_crystal(80, R"({"9":4})")), stone}), 41,
       "42|0|0", {}},
      {"a crystal of a higher level", 900000, layout({in(41, piece), in(42, strength_crystal(90)), stone}), 41, "42|0|0", {}},
      {"not a crystal", 900000, layout({in(41, piece), in(42, stack("回春散", 1)), stone}), 41, "42|0|0", {}},
      {"the crystal is the piece", 900000, layout({in(41, piece), stone}), 41, "41|0|0", {}},
      {"no maximum for jewellery", 900000,
       layout({in(41, R"({"0":{"1":"闭月双环","205":80,"74":1,"202":6,"306":8802,"203":1},"2":{"2":5}})"),
               in(42, strength_crystal(80)), stone}),
       41, "42|0|0", {}},
      {"two fields", 900000, layout({in(41, piece), in(42, strength_crystal(80)), stone}), 41, "42|0", {}},
      {"short of coins", 111999, layout({in(41, piece), in(42, strength_crystal(80)), stone}), 41, "42|0|0", {"1FE5 金币不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(c.coins, c.bag);
    // Taken after at_workshop, which itself rewrites the character's document.
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, op(c.slot, 9, c.argument)), c.reply);
    // The stored text is compared, not parsed values, so even a rewrite with the members in
    // another order would show.
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

TEST(StrengtheningCaps, BandsAndTheirGaps) {
  const struct {
    int level, id;
    // No value means that no band covers the level for this attribute, which is different from a
    // cap of 0. Level 82 with attribute 2 is such a gap, and the failure test above then falls
    // back on the weapon table.
    std::optional<int> cap;
  } cases[] = {
      {72, 2, 18}, {79, 13, 19}, {82, 2, std::nullopt}, {79, 808, 1700}, {134, 808, 4000},
      {75, 14, 100}, {132, 8, 1400}, {135, 220, 27}, {134, 220, std::nullopt}, {100, 7, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(属性强化升级(c.level, c.id), c.cap) << c.level << " " << c.id;
}

// A level-90 bracelet holding those extras in group "2".
std::string recast_bracelet(const std::string& extras) {
  // Here the extras are the complete group "2" object, braces included, unlike the comma-led text
  // that strengthened_weapon takes.
  return R"({"0":{"1":"三清手镯","205":90,"74":1,"202":6,"40":3303,"306":7301,"203":1,"270":0},"1":{"3":287},"2":)" +
         extras + "}";
}

class Recasting : public WorkshopTest {
 protected:
  // Stands in for at_workshop, which has no way to set 首饰精华. Character and bag are written anew at
  // each call, while the connection of the first call is reused.
  test_support::ProtocolClient& player(long long essence, const std::string& bag_json) {
    player_with_skills(id(0), R"("等级":90,"游戏币":5,"首饰精华":)" + std::to_string(essence));
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
    return *client_;
  }
};

// A recast costs 60 首饰精华 and two 超级女娲石: 61 leaves 1, and the stack of two is used up.
TEST_F(Recasting, TheNamedAttributeMakesRoomForADrawnOne) {
  const struct {
    const char* what;
    const char* argument;
    // The first draw picks the candidate, counted from 1, and the second its value. {1, 7} takes
    // the first candidate, id 2, at 7; {5, 9} takes the fifth, 221, whose 9 is cut to 5.
    std::vector<std::int32_t> draws;
    const char* group_after;
  } cases[] = {
      // Every candidate is free once 力量 is gone: the fifth is 221, held at 5.
      {"221 never above 5", "prop/力量", {5, 9}, R"({"221":5})"},
      // 2 is back among the candidates; 221 is not.
      {"the removed id may return", "prop/力量", {1, 7}, R"({"2":7})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = player(61, layout({in(41, recast_bracelet(R"({"2":5})")), in(42, stack("超级女娲石", 2))}));
    // The draws must be scripted before the request goes out, since the handler consumes them
    // while answering.
    core::random::script(c.draws);
    // The raw packets are kept, which ask would drop, because the last one is also checked byte
    // for byte.
    const std::vector<字节集> packets = replies(client, op(41, 28, c.argument));
    std::vector<std::string> reply;
    for (const 字节集& p : packets) reply.push_back(describe_workshop(p));
    EXPECT_EQ(reply, (std::vector<std::string>{"FFF5 42 -", "FFF7 panel", "FFF5 41 三清手镯", "B1D2"}));
    ASSERT_FALSE(packets.empty());
    // The packet ends in the slot of the recast piece: 00 29 is 41.
    EXPECT_EQ(net_test::hex(packets.back()), "4D 5A 00 00 00 00 00 00 00 04 B1 D2 00 29");
    EXPECT_EQ(bag(id(0)).object("//41.2").dump(), c.group_after);
    EXPECT_EQ(document(id(0)).integer64("首饰精华"), 1);
  }
}

// With 60 essence and two stones the price is met exactly, so 59 essence or one stone is enough to
// be refused, and both get the same notice.
TEST_F(Recasting, RefusalsChangeNothing) {
  const std::string two_stones = layout({in(41, recast_bracelet(R"({"2":5})")), in(42, stack("超级女娲石", 2))});
  const struct {
    const char* what;
    long long essence;
    std::string bag;
    // The bracelet lies in slot 41 in every row. Slots 30 and 160 are empty here, so their notices
    // cannot depend on an item found there.
    int slot;
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"a worn slot", 60, two_stones, 30, "prop/力量", {"1FE5 请脱下首饰再转化属性，避免造成角色卡死"}},
      {"the second bag range", 60, two_stones, 160, "prop/力量", {"1FE5 请把首饰脱下，再转化属性"}},
      {"essence short", 59, two_stones, 41, "prop/力量", {"1FE5 #Y背包超级女娲石不足或首饰精华不足"}},
      {"one stone", 60, layout({in(41, recast_bracelet(R"({"2":5})")), in(42, stack("超级女娲石", 1))}), 41, "prop/力量",
       {"1FE5 #Y背包超级女娲石不足或首饰精华不足"}},
      {"another tag", 60, two_stones, 41, "prop3/力量", {}},
      {"the pink group lacks it", 60, two_stones, 41, "prop2/力量", {}},
      {"a name the group lacks", 60, two_stones, 41, "prop/体质", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = player(c.essence, c.bag);
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, op(c.slot, 28, c.argument)), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

}  // namespace
