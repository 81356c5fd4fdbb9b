// Treasure maps and bonus books (5006), the dig chain of finished digs, a map used from the
// bag (202C) and the treasure chest opened with a key, for a player in the game on the
// sample world (its place files under data/地图/挖宝无障碍/).
#include "quests/treasure_maps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "character/growth.h"
#include "core/random.h"
#include "quest_fixture.h"
#include "quests/activities/treasure_chest.h"

namespace treasure_maps_test {

using quest_test::tip;
using test_support::ProtocolClient;
using world_test::text8;

// One bag slot's item: a stack of the named item.
std::string item(const std::string& name, int count, int bound = 0) {
  // Member 203 is the stack count, which in_bag adds up, and 270 is the binding, where 0 means
  // unbound.
  return R"({"0":{"1":")" + name + R"(","31":1,"74":6,"203":)" + std::to_string(count) + R"(,"205":1,"206":2,"270":)" +
         std::to_string(bound) + "}}";
}
// Every bag slot filled but the ones given.
std::string full_bag(const std::vector<std::pair<int, std::string>>& own) {
  // Covers the 125 slots from 41 to 165. An entry of own outside that range is ignored, and if a
  // slot is given twice the later one wins.
  std::string json = "{";
  for (int slot = 41; slot <= 165; ++slot) {
    std::string at = item("回春散", 1000);
    for (const auto& [s, it] : own) {
      if (s == slot) at = it;
    }
    // Slot 41 opens the list, so it is the one entry without a comma in front.
    json += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + at;
  }
  return json + "}";
}

class TreasureMaps : public quest_test::QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : {"道具配置", "叠加配置", "装备配置", "变身卡属性"}) {
      ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    }
    at(2024, 5, 10, 12, 0, 0);
    // The digging places have to be loaded before a map is used, since a dig's target is drawn
    // from them.
    logic([] { 载入挖宝地点(); });
  }
  void TearDown() override {
    // Some tests leave scripted draws unused, and these must not reach the next test.
    core::random::reset();
    for (int n = 0; n < kCount; ++n) 文档缓存().remove(key(id(n), "背包"));
    QuestTest::TearDown();
  }
  // Tasks and bag are stored before the player is placed, and the packets of the setup are
  // dropped, so send() returns replies to the request alone.
  ProtocolClient& holder(const std::string& bag, const std::string& members = R"("等级":60)") {
    tasks(id(0), "{}");
    cache(id(0), "背包", bag);
    ProtocolClient& client = player(0, {40, 52, 0, k揽仙镇}, members);
    received(client);
    return client;
  }
  static std::string request(int slot, const std::string& kind) {
    // The slot travels as a single byte, which is enough for the bag's highest slot, 165.
    const std::uint8_t s[] = {static_cast<std::uint8_t>(slot)};
    return "50 06 " + net_test::hex(s) + " 00 01 " + text8(kind);
  }
  std::vector<std::string> send(ProtocolClient& client, const std::string& payload) {
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(client.send_packet_hex(payload));
    return received(client);
  }
  int in_bag(const std::string& name) {
    int units = 0;
    const 配置表 bag = cached(id(0), "背包");
    for (const std::string& slot : bag.member_names()) {
      if (bag.text("//" + slot + ".0.1") == name) units += bag.integer("//" + slot + ".0.203");
    }
    return units;
  }
  int auto_dig() {
    int on = 0;
    in_logic([&](net::ConnectionId c) { on = 客户表().取自动挖宝(c); });
    return on;
  }
};

TEST_F(TreasureMaps, BonusBookStartsItsTaskOncePerKindWithinTheDay) {
  // Two books, bound in slot 41 and unbound in 42. The request names slot 45, which is empty, and
  // a book is still found: the one in slot 42 is spent and the daily count goes from 3 to 2.
  ProtocolClient& client =
      holder(R"({"41":)" + item("无量心经", 1, 2) + R"(,"42":)" + item("无量心经", 1) + "}", R"("等级":61,"每日exp心得数":3)");
  const auto got = send(client, request(45, "经验心得"));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "A0 05 00 28");
  EXPECT_EQ(cached(id(0), "背包").text("//41.0.1"), "无量心经") << "the unbound book goes first";
  EXPECT_FALSE(cached(id(0), "背包").has("42"));
  EXPECT_EQ(cached(id(0), "角色").integer("每日exp心得数"), 2);
  // The task's goal is a quarter of the full experience of level 61, in whole numbers, and it
  // appears in the description, the window and the total.
  const std::int64_t total = 取满经验(61) / 4;
  const 配置表 task = stored_tasks(id(0)).object("经验心得");
  EXPECT_EQ(task.dump(), R"({"名字":"经验心得","介绍":"今日还可使用：#Y经验心得#R/#G2次\r\n#n当前经验：#Y0#R/#Y)" +
                             std::to_string(total) + R"(","当前经验":0,"窗口":"当前经验：#Y0#R/#Y)" + std::to_string(total) +
                             R"(","奖励":"#I经验|经验#I","总和经验":)" + std::to_string(total) + "}");

  struct Case {
    const char* what;
    std::string members;  // "" keeps the document
    std::string payload;
    std::vector<std::string> replies;
    int books_after;
  };
  // The cases run in order on the same player, who has one bound book left and still holds the
  // 经验心得 task. None of them may spend that book. Unlike 经验心得 above, 道武心得 sent with an empty slot
  // does not look for a book elsewhere.
  const Case cases[] = {
      {"the task is held", "", request(41, "经验心得"), {tip("您身上已经存在#R经验心得#n，无法重复使用")}, 1},
      {"none left today", R"("等级":61,"每日tao心得数":0)", request(41, "道武心得"),
       {tip("今日#R道武心得#n使用次数已用完")}, 1},
      {"道武心得 with an empty slot: the switch only", R"("等级":61)", request(50, "道武心得"), {}, 1},
  };
  for (const Case& c : cases) {
    if (!c.members.empty()) character(id(0), c.members);
    EXPECT_EQ(send(client, c.payload), c.replies) << c.what;
    EXPECT_EQ(in_bag("无量心经"), c.books_after) << c.what;
  }
  EXPECT_FALSE(stored_tasks(id(0)).has("道武心得"));
  // A count never made reads 4: the 道行 task says 3.
  character(id(0), R"("等级":61)");
  send(client, request(41, "道武心得"));
  EXPECT_EQ(stored_tasks(id(0)).text("//道武心得.介绍"), "今日还可使用：#Y道武心得#R/#G3次\r\n#n当前道行：#Y0#R/#Y18250天");
  // The bound book is used too once no unbound one is left.
  EXPECT_EQ(in_bag("无量心经"), 0);
  // Without this the request would be refused because the task is held, and the missing book would
  // never be tested.
  tasks(id(0), "{}");
  EXPECT_EQ(send(client, request(41, "经验心得")), std::vector<std::string>{}) << "no book: nothing";
}

TEST_F(TreasureMaps, AutoDigsEveryMapOneAfterTheOther) {
  // Two maps give two digs: the request below spends the first, and finishing that dig spends the
  // second.
  ProtocolClient& client = holder(R"({"41":)" + item("超级藏宝图", 2) + R"(,"42":)" + item("回春散", 1) + "}");
  // The second file (揽仙镇.txt), its first place.
  core::random::script({2, 1});
  const auto got = send(client, request(41, "auto"));
  EXPECT_EQ(in_bag("超级藏宝图"), 1);
  const std::string place = "揽仙镇(32,41)";
  const std::string window = "前往#Z揽仙镇|" + place + "#Z寻宝";
  // The dump is compared as text, so the order of the task's members counts as well as their
  // values.
  EXPECT_EQ(stored_tasks(id(0)).object("超级宝藏").dump(),
            R"({"名字":"超级宝藏","介绍":"按照藏宝图的指引寻找宝藏\r\n)" + place + R"(","窗口":")" + window +
                R"(","奖励":"#I金钱|金钱#I#I首饰|20级首饰#I#I物品|道具奖励=F#I","寻路":")" + place + R"("})");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "B0 07 " + text8(window) + " " + text8("超级宝藏"));
  EXPECT_EQ(auto_dig(), 1);

  // Each finished dig spends the next map, until none is left. The dig's own draws first:
  // its money, then no chest, equipment or demon; then the next place.
  for (int left : {0, 0}) {
    core::random::script({1, 10000, 10000, 10000, 10000, 1, 1});
    // Marks the dig as started by putting "sun":1 right after the task's opening brace, in place
    // of walking there. The end request does nothing for a dig that has not started.
    tasks(id(0), "{\"超级宝藏\":" + stored_tasks(id(0)).object("超级宝藏").dump().insert(1, "\"sun\":1,") + "}");
    ASSERT_TRUE(client.send_packet_hex("F9 08 4E 37 " + text8("1")));
    received(client);
    EXPECT_EQ(in_bag("超级藏宝图"), left);
  }
  EXPECT_FALSE(stored_tasks(id(0)).has("超级宝藏")) << "the last dig ended with no map to follow";

  // Another kind: the switch goes off and one dig starts; a slot that holds no map starts none.
  cache(id(0), "背包", R"({"41":)" + item("超级藏宝图", 2) + R"(,"42":)" + item("回春散", 1) + "}");
  send(client, request(41, ""));
  EXPECT_EQ(auto_dig(), 0);
  EXPECT_EQ(in_bag("超级藏宝图"), 1);
  EXPECT_TRUE(stored_tasks(id(0)).has("超级宝藏"));
  // Clears the dig just started, so that a task appearing after the next request could only come
  // from slot 42.
  tasks(id(0), "{}");
  // Slot 41 still holds a map, yet none is spent: the item in the named slot decides, and the bag
  // is not searched for another.
  EXPECT_EQ(send(client, request(42, "auto")), std::vector<std::string>{});
  EXPECT_EQ(in_bag("回春散"), 1);
  EXPECT_EQ(stored_tasks(id(0)).dump(), "{}");
}

TEST_F(TreasureMaps, AMapUsedFromTheBagGivesItsDig) {
  ProtocolClient& client = holder(R"({"41":)" + item("特级藏宝图", 1) + "}");
  // Hex 29 is slot 41. No draws are scripted, so the place is random and the check below accepts
  // either map.
  send(client, "20 2C 29 00 01");
  EXPECT_EQ(in_bag("特级藏宝图"), 0);
  const 配置表 task = stored_tasks(id(0)).object("特级宝藏");
  EXPECT_TRUE(task.text("寻路").starts_with("天墉城(") || task.text("寻路").starts_with("揽仙镇(")) << task.dump();
}

TEST_F(TreasureMaps, ChestRewardsDrawFromTheirKeysTable) {
  // The ranges are inclusive. The two yin bounds apply to outcome 8 alone, so the zeros of 银钥匙 are
  // never compared.
  struct Case {
    const char* key;
    std::set<int> outcomes;
    int stone_low, stone_high, tao_high;
    int yin_low, yin_high;
  };
  const Case cases[] = {
      {"银钥匙", {1, 2, 3, 4, 5, 6}, 1, 5, 300, 0, 0},
      {"金钥匙", {1, 2, 3, 4, 5, 6, 7, 8}, 3, 8, 500, 50, 100},
      {"水晶钥匙", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 12, 1000, 100, 200},
  };
  const std::set<std::string> cards = {"超级青蛙卡", "超级白矖卡", "超级金翅鸢卡"};
  for (const Case& c : cases) {
    std::set<int> seen;
    logic([&] {
      // Repeated draws let the rarer outcomes turn up. The set check afterwards fails both when an
      // expected outcome is missing and when one appears that the key should not give.
      for (int i = 0; i < 1500; ++i) {
        const 宝箱奖励 r = 抽宝箱奖励(c.key, 47);
        seen.insert(r.结果);
        if (r.结果 == 1) {
          EXPECT_EQ(r.等级, c.key == std::string("银钥匙") ? 20 : c.key == std::string("金钥匙") ? 35 : 50);
        }
        if (r.结果 == 2) {
          EXPECT_GE(r.等级, c.stone_low) << c.key;
          EXPECT_LE(r.等级, c.stone_high) << c.key;
        }
        if (r.结果 == 3 || r.结果 == 4) {
          // These two outcomes carry the level passed in, 47, whichever key is used.
          EXPECT_EQ(r.等级, 47);
        }
        if (r.结果 == 5) {
          EXPECT_GE(r.数额, 100) << c.key;
          EXPECT_LE(r.数额, c.tao_high) << c.key;
        }
        if (r.结果 == 6) {
          EXPECT_TRUE(cards.count(r.名字)) << r.名字;
        }
        if (r.结果 == 8) {
          EXPECT_GE(r.数额, c.yin_low) << c.key;
          EXPECT_LE(r.数额, c.yin_high) << c.key;
        }
      }
    });
    EXPECT_EQ(seen, c.outcomes) << c.key;
  }
  // An unknown key yields outcome 0, which is no reward.
  logic([] { EXPECT_EQ(抽宝箱奖励("铜钥匙", 10).结果, 0); });
}

TEST_F(TreasureMaps, AChestOpensOnlyWithItsRewardPaid) {
  // Two of each in a full bag: one chest and one key leaving free no slot.
  const std::string chest = item("藏宝箱", 2);
  const std::string key = item("银钥匙", 2);
  struct Case {
    const char* what;
    std::string bag;
    std::vector<std::int32_t> script;
    bool opened;
  };
  // The first scripted draw is the outcome. Outcome 1, jewellery, needs a free slot: taking one
  // from each stack of 2 frees none, so nothing may be spent. Outcome 5 pays 道行 and needs no slot,
  // so both stacks drop to 1. With single items, chest and key free their own slots.
  const Case cases[] = {
      {"jewellery with a full bag", full_bag({{41, chest}, {42, key}}), {1}, false},
      {"道行 with a full bag", full_bag({{41, chest}, {42, key}}), {5, 200}, true},
      {"jewellery with room", R"({"41":)" + item("藏宝箱", 1) + R"(,"42":)" + item("银钥匙", 1) + "}", {1}, true},
  };
  ProtocolClient& client = holder("{}");
  for (const Case& c : cases) {
    cache(id(0), "背包", c.bag);
    character(id(0), R"("等级":60,"使用钥匙":0)");
    // Chests and keys are equal in number in each case, so this one count serves both checks.
    const int chests = in_bag("藏宝箱");
    core::random::script(c.script);
    // Hex 2A is slot 42, so the request uses the key, and the chest is found in the bag.
    const auto got = send(client, "20 2C 2A 00 01");
    EXPECT_EQ(in_bag("藏宝箱"), chests - (c.opened ? 1 : 0)) << c.what;
    EXPECT_EQ(in_bag("银钥匙"), chests - (c.opened ? 1 : 0)) << c.what;
    EXPECT_EQ(cached(id(0), "角色").integer("使用钥匙"), c.opened ? 1 : 0) << c.what;
    if (!c.opened) {
      // The tip must be the whole reply: a refused opening sends no bag update, since chest, key
      // and the 使用钥匙 count stay as they were.
      EXPECT_EQ(got, std::vector<std::string>{tip("背包不足")}) << c.what;
    }
  }
  EXPECT_EQ(cached(id(0), "背包").size(), 1u) << "the jewellery in place of chest and key";
}

}  // namespace treasure_maps_test
