// The item, flee and recall actions against the real cache, with the bag's owner
// connected: what the round shows, what the bag holds afterwards and what the owner's
// client is sent.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "battle/actions/attack_packets.h"
#include "battle/actions/round_packets.h"
#include "battle/round_resolution.h"
#include "character/appearance.h"
#include "items/item_packet.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"

namespace item_actions_test {

using battle_test::be32;
using battle_test::payloads;
using Packets = std::vector<std::string>;

// Brings the inherited constructors and the three actions into the public part, so the tests can
// call one action directly without playing a whole round.
class Actions : public 战斗动作类 {
 public:
  using 战斗动作类::战斗动作类;
  using 战斗动作类::召回动作;
  using 战斗动作类::逃跑动作;
  using 战斗动作类::道具动作;
};

// 气血 and 法力 start full, so a test that wants to see healing must lower them first. Attributes not
// named here, such as 物伤, are left at their defaults.
阵容成员记录 member(std::int32_t id, std::int32_t kind) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.存活 = 1;
  m.属性 = {.气血 = 1000, .最大气血 = 1000, .法力 = 400, .最大法力 = 400};
  return m;
}

// Round 2 of a player and its pet against one monster.
战斗记录 owner_and_pet(const 阵容成员记录& owner, const 阵容成员记录& pet) {
  // Owner and pet share side 1, which is why the tests look both up there. The caller must have
  // linked them through 关联ID beforehand.
  战斗记录 r;
  r.回合 = 2;
  r.阵营1.加入(owner);
  r.阵营1.加入(pet);
  r.阵营2.加入(member(10001, k类别怪物));
  return r;
}

Packets commands(const Packets& packets) {
  Packets out;
  for (const std::string& p : packets) out.push_back(p.substr(0, 5));
  return out;
}

class ItemActions : public net_test::OnlineTest {
 protected:
  ItemActions() : OnlineTest(3'500'000) {}
  // 45 is 2D in hex, the last byte of the opening frames expected below.
  static constexpr std::int32_t kSlot = 45;

  void clear() override {
    OnlineTest::clear();
    // The bags are dropped along with what the base class clears, so a bag left by one test cannot
    // be found by the next one using the same id.
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "背包"));
  }

  // The extra text is spliced in just before the closing braces, so it must begin with a comma, as
  // in ,"42":3. The item sits under "0", hence paths such as "//0.264" when a slot is read back.
  static std::string item(const std::string& name, const std::string& extra) {
    return R"({"0":{"1":")" + name + R"(","单位":"个","40":3001,"74":1,"205":1,"206":1,"209":"白色")" + extra + "}}";
  }
  // Writes a whole bag document holding this single slot; to fill two slots, a test would have to
  // build the document itself.
  static void bag(std::int32_t owner, std::int32_t slot, const std::string& item_json) {
    cache(owner, "背包", "{\"" + std::to_string(slot) + "\":" + item_json + "}");
  }
  配置表 slot(std::int32_t owner, std::int32_t at) { return cached(owner, "背包").object(std::to_string(at)); }

  static Packets heard(test_support::ProtocolClient& client, int count) {
    Packets out;
    for (int i = 0; i < count; ++i) {
      const auto packet = client.read_packet();
      // Stopping at the first missing packet returns a shorter list, so the caller's comparison
      // fails instead of reading an empty optional.
      if (!packet) break;
      out.push_back(net_test::hex(std::span(*packet).subspan(10)));
    }
    return out;
  }

  // The player (with its client) using the item of kSlot on the target of that id.
  阵容成员记录 user(std::int32_t player, std::int32_t target) {
    阵容成员记录 m = member(player, k类别玩家);
    // The connection is looked up by player id, so online() has to be called for the player before
    // this helper.
    logic([&] { m.连接ID = 客户表().ID取客户(player); });
    // Action type 4 is the use of an item, with 动作参数 naming the bag slot. Both numbers reappear in
    // the opening frame.
    m.动作类型 = 4;
    m.动作参数 = kSlot;
    m.目标ID = target;
    return m;
  }
};

TEST_F(ItemActions, HealingItems) {
  struct Case {
    const char* what;
    const char* name;
    const char* capacity;
    std::int32_t hp, mp;       // the target's before
    bool fallen;
    const char* left;          // capacity afterwards; empty: slot emptied
    std::int32_t hp_after, mp_after;
  };
  // What remains is the capacity less the points missing: 500 - 300 = 200, and for the fallen ally
  // 5000 - 4 × 250 = 4000. When the capacity falls short, the target is still filled up (200 to
  // 1000) and the slot is emptied. A text without the colon also fills the target and leaves
  // nothing.
  const Case cases[] = {
      {"HP 500 on 300 missing", "血玲珑", "气血：500", 700, 400, false, "气血：200", 1000, 400},
      {"HP 500 on 800 missing: full, and used up", "中级血玲珑", "气血：500", 200, 400, false, "", 1000, 400},
      {"a fallen ally stands up", "血玲珑", "气血：5000", 0, 400, true, "气血：4000", 1000, 400},
      {"MP", "法玲珑", "法力：500", 1000, 100, false, "法力：200", 1000, 400},
      {"no colon: used up", "血玲珑", "500", 900, 400, false, "", 1000, 400},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::int32_t player = id(n++);
    character(player);
    bag(player, kSlot, item(c.name, std::string(R"(,"264":")") + c.capacity + "\""));
    test_support::ProtocolClient& client = online(player);
    阵容成员记录 ally = member(20, k类别玩家);
    ally.属性.气血 = c.hp;
    ally.属性.法力 = c.mp;
    if (c.fallen) ally.存活 = 0;
    阵容成员记录 actor = user(player, 20);
    // The record is built and handed over in one expression, with the user and the ally on side 1
    // so that the target id 20 is found there.
    Actions actions([&] {
      战斗记录 r;
      r.回合 = 2;
      r.阵营1.加入(actor);
      r.阵营1.加入(ally);
      r.阵营2.加入(member(10001, k类别怪物));
      return r;
    }());
    发送缓冲 both, one, two;
    logic([&] { actions.道具动作(both, one, two, actor); });
    const 阵容成员记录 after = actions.取成员(20, 1);
    EXPECT_EQ(after.属性.气血, c.hp_after) << c.what;
    EXPECT_EQ(after.属性.法力, c.mp_after) << c.what;
    EXPECT_EQ(after.存活, 1) << c.what;
    const Packets p = payloads(both);
    ASSERT_FALSE(p.empty()) << c.what;
    // Read in order: command, round 2, the user's id, action type 4, target 20 (14 in hex) and
    // slot 45 (2D).
    EXPECT_EQ(p.front(), "4D F7 00 02 " + be32(player) + " 00 04 00 00 00 14 00 00 00 2D") << c.what;
    EXPECT_EQ(p.back(), "1D E7 " + be32(player)) << c.what;
    if (c.fallen) {
      // The packet that raises the fallen ally is the last one before the closing frame and names
      // the target, not the user.
      EXPECT_EQ(p[p.size() - 2], "1D F3 00 00 00 14") << c.what;
    }
    发送缓冲 expected;
    if (*c.left) {
      EXPECT_EQ(slot(player, kSlot).text("//0.264"), c.left) << c.what;
      // The expected packet is built from the slot as it is stored after the use, so the client
      // must have been told the new capacity and not the old one.
      快速_道具包_单(expected, kSlot, slot(player, kSlot));
    } else {
      EXPECT_TRUE(slot(player, kSlot).empty()) << c.what;
      快速_置空背包_单(expected, kSlot);
    }
    EXPECT_EQ(heard(client, 1), payloads(expected)) << c.what;
  }
}

// A pet's item comes out of its owner's bag, and the owner's client hears of it.
TEST_F(ItemActions, APetUsesItsOwnersBag) {
  const std::int32_t owner = id(0);
  character(owner);
  bag(owner, kSlot, item("法玲珑", R"(,"264":"法力：500")"));
  test_support::ProtocolClient& client = online(owner);
  阵容成员记录 master = user(owner, owner);
  master.关联ID = 601;
  // The links run both ways: the pet's 关联ID names the owner whose bag is used, and the owner's
  // names the pet.
  阵容成员记录 pet = member(601, k类别宠物);
  pet.关联ID = owner;
  pet.动作类型 = 4;
  // The slot number refers to the owner's bag; the pet has none in this test.
  pet.动作参数 = kSlot;
  pet.目标ID = owner;
  // With 100 法力 missing, the item's 500 leaves 400.
  master.属性.法力 = 300;
  Actions actions(owner_and_pet(master, pet));
  发送缓冲 both, one, two;
  logic([&] { actions.道具动作(both, one, two, pet); });
  EXPECT_EQ(actions.取成员(owner, 1).属性.法力, 400);
  EXPECT_EQ(slot(owner, kSlot).text("//0.264"), "法力：400");
  发送缓冲 expected;
  快速_道具包_单(expected, kSlot, slot(owner, kSlot));
  EXPECT_EQ(heard(client, 1), payloads(expected));
  ASSERT_FALSE(payloads(both).empty());
  // The frame names the pet as the one acting (259 in hex is 601) and the owner as the target.
  EXPECT_EQ(payloads(both).front(), "4D F7 00 02 00 00 02 59 00 04 " + be32(owner) + " 00 00 00 2D");
}

TEST_F(ItemActions, FireEyesShowTheEnemySide) {
  // "42" holds the remaining uses: the last one empties the slot, while 3 goes down to 2.
  for (const auto& [uses, left] : {std::pair{1, 0}, {3, 2}}) {
    const std::int32_t player = id(uses);
    character(player);
    bag(player, kSlot, item("火眼金睛", R"(,"42":)" + std::to_string(uses)));
    test_support::ProtocolClient& client = online(player);
    阵容成员记录 actor = user(player, player);
    战斗记录 r;
    r.回合 = 2;
    r.阵营1.加入(actor);
    r.阵营2.加入(member(10001, k类别怪物));
    r.阵营2.加入(member(10002, k类别怪物));
    Actions actions(r);
    发送缓冲 both, one, two;
    logic([&] { actions.道具动作(both, one, two, actor); });
    发送缓冲 reveal;
    // The enemy side is shown through the same packet builder, and its packets must lie between
    // the opening and the closing frame.
    火眼测试(reveal, r.阵营2);
    Packets expected{"4D F7 00 02 " + be32(player) + " 00 04 " + be32(player) + " 00 00 00 2D"};
    for (const std::string& packet : payloads(reveal)) expected.push_back(packet);
    expected.push_back("1D E7 " + be32(player));
    EXPECT_EQ(payloads(both), expected) << uses;
    EXPECT_EQ(actions.取成员(player, 1).状态.火眼金睛, 5) << uses;
    if (left == 0) {
      EXPECT_TRUE(slot(player, kSlot).empty());
    } else {
      EXPECT_EQ(slot(player, kSlot).integer("//0.42"), left);
    }
    // The owner hears one packet whether the slot was emptied or only counted down.
    EXPECT_EQ(heard(client, 1).size(), 1u) << uses;
  }
}

TEST_F(ItemActions, NothingIsUsed) {
  struct Case {
    const char* what;
    const char* item;       // empty: the slot is empty
    std::int32_t slot;
    战斗状态记录 status;
    bool attacks;           // an obstacle turns the use into an attack
  };
  const std::string elixir = item("血玲珑", R"(,"264":"气血：500")");
  // The armour carries a text with a colon under "264" just like the elixir, so it is the item's
  // name that must keep it from being used.
  const std::string armour = item("布衣", R"(,"264":"耐久：5")");
  const Case cases[] = {
      {"an empty position", "", kSlot, {}, false},
      {"another item", "armour", kSlot, {}, false},
      {"a worn slot", "elixir", 5, {}, false},
      {"frozen", "elixir", kSlot, {.冰冻 = 1}, false},
      {"forgetful: an attack", "elixir", kSlot, {.遗忘 = 1}, true},
      {"confused: an attack", "elixir", kSlot, {.混乱 = 1}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::int32_t player = id(n++);
    character(player);
    const std::string stored = std::string(c.item) == "elixir" ? elixir : std::string(c.item) == "armour" ? armour : "";
    cache(player, "背包", stored.empty() ? "{}" : "{\"" + std::to_string(c.slot) + "\":" + stored + "}");
    // The whole bag is compared as text before and after, so a change in any slot or field would
    // show.
    const std::string before = cached(player, "背包").dump();
    test_support::ProtocolClient& client = online(player);
    阵容成员记录 actor = user(player, player);
    actor.动作参数 = c.slot;
    // Half of the 1000 气血 is missing, so a use that wrongly went through would heal and show up in
    // the check below.
    actor.属性.气血 = 500;
    actor.属性.物伤 = 100;
    // The user aims at itself: even when the use turns into an attack, its own 气血 must stay at
    // 500.
    actor.目标ID = player;
    actor.状态 = c.status;
    战斗记录 r;
    r.回合 = 2;
    r.阵营1.加入(actor);
    r.阵营2.加入(member(10001, k类别怪物));
    Actions actions(r);
    发送缓冲 both, one, two;
    logic([&] { actions.道具动作(both, one, two, actor); });
    EXPECT_EQ(cached(player, "背包").dump(), before) << c.what;
    EXPECT_TRUE(sent_nothing(client)) << c.what;
    EXPECT_EQ(actions.取成员(player, 1).属性.气血, 500) << c.what;
    if (c.attacks) {
      ASSERT_FALSE(payloads(both).empty()) << c.what;
      // The frame carries action type 2, the physical attack, in place of 4.
      EXPECT_TRUE(payloads(both)[0].starts_with("4D F7 00 02 " + be32(player) + " 00 02")) << c.what;
    } else {
      // A refused use writes nothing, not even an opening and closing frame.
      EXPECT_EQ(both.取长度(), 0) << c.what;
    }
  }
}

// An item aimed at the other side finds nobody: the frames name target 0 and the 玲珑
// keeps its capacity.
TEST_F(ItemActions, AnItemAimedAtTheOtherSideFindsNobody) {
  const std::int32_t player = id(0);
  character(player);
  bag(player, kSlot, item("血玲珑", R"(,"264":"气血：500")"));
  test_support::ProtocolClient& client = online(player);
  阵容成员记录 actor = user(player, 10001);
  战斗记录 r;
  r.回合 = 2;
  r.阵营1.加入(actor);
  阵容成员记录 enemy = member(10001, k类别怪物);
  // Nearly all of its 气血 is missing, so any healing that reached the enemy would be visible.
  enemy.属性.气血 = 10;
  r.阵营2.加入(enemy);
  Actions actions(r);
  发送缓冲 both, one, two;
  logic([&] { actions.道具动作(both, one, two, actor); });
  EXPECT_EQ(actions.取成员(10001, 2).属性.气血, 10);
  EXPECT_EQ(slot(player, kSlot).text("//0.264"), "气血：500");
  EXPECT_EQ(payloads(both).front(), "4D F7 00 02 " + be32(player) + " 00 04 00 00 00 00 00 00 00 2D");
  // The owner's client is still sent one packet although the capacity has not changed.
  EXPECT_EQ(heard(client, 1).size(), 1u);
}

TEST_F(ItemActions, FleeAndRecall) {
  // A player alone leaves with his pet and, from position 3, his guardians.
  for (const std::int32_t place : {3, 2}) {
    const std::int32_t player = id(place);
    character(player);
    online(player);
    阵容成员记录 actor = member(player, k类别玩家);
    logic([&] { actor.连接ID = 客户表().ID取客户(player); });
    actor.站位 = place;
    actor.关联ID = 601;
    阵容成员记录 pet = member(601, k类别宠物);
    pet.关联ID = player;
    阵容成员记录 guardian = member(701, k类别守护);
    guardian.关联ID = player;
    战斗记录 r;
    r.回合 = 2;
    r.阵营1.加入(actor);
    r.阵营1.加入(pet);
    r.阵营1.加入(guardian);
    r.阵营2.加入(member(10001, k类别怪物));
    Actions actions(r);
    logic([&] {
      状态记录 state;
      坐标记录 where;
      // The state is read first and written back with one field changed, because 置状态 takes the
      // whole record.
      客户表().取坐标_ID_状态(actor.连接ID, where, state);
      state.在战斗 = 1;
      客户表().置状态(actor.连接ID, state);
    });
    发送缓冲 both, one, two;
    logic([&] { actions.逃跑动作(both, one, two, actor); });
    // The player is both actor and target of action type 7. The departures follow in the order
    // player, pet (601 is 259 in hex) and, from position 3, guardian (701 is 2BD).
    Packets expected{"4D F7 00 02 " + be32(player) + " 00 07 " + be32(player) + " 00 00 00 00",
                     "1D E5 " + be32(player), "1D E5 00 00 02 59"};
    if (place == 3) expected.push_back("1D E5 00 00 02 BD");
    expected.push_back("1D E7 " + be32(player));
    EXPECT_EQ(payloads(both), expected) << place;
    EXPECT_EQ(actions.取成员(player, 1).离场, 1);
    EXPECT_EQ(actions.取成员(601, 1).离场, 1);
    EXPECT_EQ(actions.取成员(701, 1).离场, place == 3 ? 1 : 0);
    状态记录 state;
    logic([&] {
      坐标记录 where;
      客户表().取坐标_ID_状态(actor.连接ID, where, state);
    });
    // Fleeing also clears the battle mark on the connection, which was set above so that this
    // change can be seen.
    EXPECT_EQ(state.在战斗, 0);
    // From position 3 the whole side has gone and the round's end calls the battle over;
    // elsewhere the guardian still stands.
    std::int32_t over = 0;
    发送缓冲 end;
    战斗记录 after;
    // The end of the round must run on the same object, since it judges the sides as the flight
    // left them.
    logic([&] { actions.回合结束(over, end, after); });
    EXPECT_EQ(over, place == 3 ? 1 : 0) << place;
  }
}

TEST_F(ItemActions, APetFleesAlone) {
  const std::int32_t owner = id(0);
  阵容成员记录 master = member(owner, k类别玩家);
  master.关联ID = 601;
  阵容成员记录 pet = member(601, k类别宠物);
  pet.关联ID = owner;
  Actions actions(owner_and_pet(master, pet));
  发送缓冲 both, one, two;
  logic([&] { actions.逃跑动作(both, one, two, pet); });
  EXPECT_EQ(commands(payloads(both)), (Packets{"4D F7", "1D E5", "1D E7"}));
  EXPECT_EQ(actions.取成员(601, 1).离场, 1);
  EXPECT_EQ(actions.取成员(owner, 1).离场, 0);
  EXPECT_EQ(actions.取成员(owner, 1).存活, 1);
  // The owner stays in the battle but loses the link to the pet, so 关联ID no longer names a fighter
  // who has left.
  EXPECT_EQ(actions.取成员(owner, 1).关联ID, 0);
}

TEST(Recall, OnlyOnesOwnPetStillOnTheField) {
  struct Case {
    const char* what;
    std::int32_t target;
    bool pet_gone;
    战斗状态记录 status;
    bool recalled;
    std::size_t packets;
  };
  // A refusal takes two forms. For a pet that has already left, two packets are still written,
  // though the call returns false; a foreign target or a sleeping owner leaves the buffer empty.
  const Case cases[] = {
      {"the own pet", 601, false, {}, true, 5},
      {"a pet that already left", 601, true, {}, false, 2},
      {"another fighter", 10001, false, {}, false, 0},
      {"asleep", 601, false, {.昏睡 = 1}, false, 0},
  };
  for (const Case& c : cases) {
    阵容成员记录 owner = member(1, k类别玩家);
    owner.关联ID = 601;
    owner.目标ID = c.target;
    owner.状态 = c.status;
    阵容成员记录 pet = member(601, k类别宠物);
    pet.关联ID = 1;
    if (c.pet_gone) {
      // A departed pet stays in the side's list, marked by 离场 1 and 存活 0, and its owner's link
      // still names it in this case.
      pet.离场 = 1;
      pet.存活 = 0;
    }
    战斗记录 r;
    r.回合 = 2;
    r.阵营1.加入(owner);
    r.阵营1.加入(pet);
    r.阵营2.加入(member(10001, k类别怪物));
    Actions actions(r);
    发送缓冲 both, one, two;
    EXPECT_EQ(actions.召回动作(both, one, two, owner), c.recalled) << c.what;
    EXPECT_EQ(payloads(both).size(), c.packets) << c.what;
    if (c.recalled) {
      // The departure is the fourth of the five packets and names the pet, 601.
      EXPECT_EQ(payloads(both)[3], "1D E5 00 00 02 59");
      EXPECT_EQ(actions.取成员(601, 1).离场, 1);
      EXPECT_EQ(actions.取成员(1, 1).关联ID, 0);
    }
  }
}

}  // namespace item_actions_test
