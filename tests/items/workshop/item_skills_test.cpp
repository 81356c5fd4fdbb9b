// Soul-weapon skill upgrade (operation 33) and treasure skill refining (20) and upgrade
// (21) over a real socket.
#include "items/workshop/item_skills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// Drives three skill operations from request to stored bag: two soul weapons spent to raise a
// third, two treasures spent to redraw a skill, three spent to raise one. The builders write
// single items as JSON, and player stores role and bag before it connects, keeping that connection
// for later calls in the same test. Successes check the order of the replies, the consumed slots
// and the changed fields. Refusals go through expect_unchanged, which must take its copy of the
// role after player has written it and before the request is sent.
std::string skill_soul(int skill, int uid) {
  // "966" starts at 5 so that the upgrade has something to clear; after a rise it must read 0.
  return R"({"0":{"1":"噬魂刃","202":8,"205":0,"206":1,"74":1,"965":)" + std::to_string(skill) +
         R"(,"966":5,"306":)" + std::to_string(uid) + R"(,"203":1,"270":0}})";
}
// Level 0 still writes "902", as 0. The upgrade test spends such treasures as materials, and the
// refusal test uses one as a main piece without a skill.
std::string skill_treasure(const std::string& name, int skill_level, int uid) {
  return R"({"0":{"1":")" + name + R"(","202":9,"205":0,"206":8192,"74":1,"902":)" + std::to_string(skill_level) +
         R"(,"306":)" + std::to_string(uid) + R"(,"203":1,"270":0}})";
}

class ItemSkills : public WorkshopTest {
 protected:
  // Each call overwrites role and bag, so cases of a table don't affect one another; the socket is
  // opened on the first call only.
  test_support::ProtocolClient& player(long long ingots, const std::string& bag_json) {
    player_with_skills(id(0), R"("等级":90,"金元宝":)" + std::to_string(ingots));
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
    return *client_;
  }
  void expect_unchanged(long long ingots, const std::string& start, const std::string& payload,
                        const std::vector<std::string>& expected) {
    auto& client = player(ingots, start);
    // The bag can be compared with the text passed in, but the role text is put together by the
    // fixture, so it has to be read back first.
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, payload), expected);
    EXPECT_EQ(stored(id(0), "背包"), start);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
};

TEST_F(ItemSkills, ASoulWeaponRisesForTwoOfItsLevel) {
  auto& client = player(0, layout({in(41, skill_soul(3, 1)), in(42, skill_soul(3, 2)), in(43, skill_soul(3, 3))}));
  // The two materials are cleared before the main piece is sent again, so the client sees free
  // slots first. No 金元宝 are needed: the player has none.
  EXPECT_EQ(ask(client, op(41, 33, "42|43")),
            (std::vector<std::string>{"FFF5 42 -", "FFF5 43 -", "A0E7 1 suit_refin", "1FE5 升级成功，魂器升级到#R4",
                                      "FFF5 41 噬魂刃"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.member_names(), (std::vector<std::string>{"41"}));
  EXPECT_EQ(b.integer("//41.0.965"), 4);
  EXPECT_EQ(b.integer("//41.0.966"), 0);
}

TEST_F(ItemSkills, SoulWeaponRefusals) {
  // Slot 44 is the only soul weapon of level 4, 45 holds a treasure and 46 is empty, so one bag
  // serves all cases.
  const std::string three = layout({in(41, skill_soul(3, 1)), in(42, skill_soul(3, 2)), in(43, skill_soul(3, 3)),
                                    in(44, skill_soul(4, 4)), in(45, skill_treasure("番天印", 3, 5))});
  const struct {
    const char* what;
    int slot;
    const char* argument;
    // A level mismatch and a main slot past 165, the last of the bag, are answered with a notice;
    // malformed lists and wrong materials get no reply.
    std::vector<std::string> reply;
  } cases[] = {
      {"levels 3 and 4", 41, "42|44", {"1FE5 只能使用同等级魂器来进行技能升级"}},
      {"main slot 166", 166, "42|43", {"1FE5 请将装备放在包裹内打造!直接打造功能后续开放"}},
      {"one field", 41, "42", {}},
      {"a material named twice", 41, "42|42", {}},
      {"the main item as a material", 41, "41|42", {}},
      {"a treasure as material", 41, "42|45", {}},
      {"an empty material slot", 41, "42|46", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_unchanged(0, three, op(c.slot, 33, c.argument), c.reply);
  }
}

TEST_F(ItemSkills, RefiningATreasureGivesANewSkillAtLevelOne) {
  // Exactly the price in 金元宝, so the balance must end at 0; one less is refused in the next test.
  auto& client = player(466, layout({in(41, skill_treasure("番天印", 3, 1)), in(42, skill_treasure("混元金斗", 0, 2)),
                                     in(43, skill_treasure("定海珠", 0, 3))}));
  EXPECT_EQ(ask(client, op(41, 20, "42|43|1")),
            (std::vector<std::string>{"FFF5 42 -", "FFF5 43 -", "A0E7 1 suit_refin", "FFF5 41 番天印"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.member_names(), (std::vector<std::string>{"41"}));
  // The level falls from 3 to 1: a redrawn skill doesn't keep the old level.
  EXPECT_EQ(b.integer("//41.0.902"), 1);
  const std::vector<std::string> skills{"diandao_qiankun", "jingangquan", "wuji_bifan", "chaofeng", "qinmi_wujian"};
  // The draw isn't scripted here, so any skill of the list passes, and a failure prints the one
  // that was stored.
  EXPECT_NE(std::find(skills.begin(), skills.end(), b.text("//41.0.901")), skills.end()) << b.text("//41.0.901");
  EXPECT_EQ(document(id(0)).integer64("金元宝"), 0);
}

TEST_F(ItemSkills, TreasureRefiningRefusals) {
  const std::string bag_json = layout({in(41, skill_treasure("番天印", 3, 1)), in(42, skill_treasure("混元金斗", 0, 2)),
                                       in(43, skill_treasure("定海珠", 0, 3)), in(44, skill_soul(3, 4))});
  const struct {
    const char* what;
    // 9999 is well above the price of 466, which leaves money out of every case but the one with
    // 465.
    long long ingots;
    int slot;
    // Two material slots, then the currency: 1 pays in 金元宝, 0 is answered with a notice and 2 with
    // silence.
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"silver ingots", 9999, 41, "42|43|0", {"1FE5 无法使用银元宝哦，请切换到金元宝模式"}},
      {"another mode", 9999, 41, "42|43|2", {}},
      {"465 金元宝", 465, 41, "42|43|1", {"1FE5 您金元宝不足"}},
      {"an empty material slot", 9999, 41, "42|45|1", {"1FE5 #Y副法宝不存在，请从新勾选副法宝"}},
      {"main slot 40", 9999, 40, "42|43|1", {"1FE5 请先脱下装备在进行操作"}},
      {"two fields", 9999, 41, "42|43", {}},
      {"a material named twice", 9999, 41, "42|42|1", {}},
      {"a soul weapon as material", 9999, 41, "42|44|1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_unchanged(c.ingots, bag_json, op(c.slot, 20, c.argument), c.reply);
  }
}

TEST_F(ItemSkills, UpgradingATreasureSpendsThreeTreasures) {
  // The materials have level 0, so they need no skill of their own; only the main piece must have
  // one.
  auto& client = player(0, layout({in(41, skill_treasure("番天印", 2, 1)), in(42, skill_treasure("混元金斗", 0, 2)),
                                   in(43, skill_treasure("定海珠", 0, 3)), in(44, skill_treasure("阴阳镜", 0, 4))}));
  EXPECT_EQ(ask(client, op(41, 21, "42|43|44")),
            (std::vector<std::string>{"FFF5 42 -", "FFF5 43 -", "FFF5 44 -", "A0E7 1 suit_refin", "FFF5 41 番天印"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.member_names(), (std::vector<std::string>{"41"}));
  // One step up, from 2 to 3, with all three materials gone.
  EXPECT_EQ(b.integer("//41.0.902"), 3);
}

TEST_F(ItemSkills, TreasureUpgradeRefusals) {
  const std::string bag_json = layout({in(41, skill_treasure("番天印", 2, 1)), in(42, skill_treasure("混元金斗", 0, 2)),
                                       in(43, skill_treasure("定海珠", 0, 3)), in(44, skill_treasure("阴阳镜", 0, 4)),
                                       in(45, skill_treasure("金蛟剪", 0, 5)), in(1, skill_soul(3, 6))});
  const struct {
    const char* what;
    // Slot 40 is empty in this bag, yet the reply asks to take the equipment off, so the slot
    // number decides and not what lies there.
    int slot;
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"main slot 40", 40, "42|43|44", {"1FE5 请先脱下装备在进行操作"}},
      {"no skill on the main", 45, "42|43|44", {}},
      {"a slot twice", 41, "42|43|43", {}},
      {"an empty slot", 41, "42|43|46", {}},
      {"a worn slot", 41, "42|43|1", {}},
      {"the main as material", 41, "41|43|44", {}},
      {"two fields", 41, "42|43", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_unchanged(0, bag_json, op(c.slot, 21, c.argument), c.reply);
  }
}

}  // namespace
