// Spirits over a real session: the summons of A054 with what each takes and gives, and
// the taming of A050, against the sample's pet tables (the nine spirits are of kind 2;
// 仙阳剑 and 凌岩豹 of 介数 1, 幻鹿 and 赤焰葫芦 of 2).
#include "pets/mounts/spirits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "core/time_helpers.h"
#include "pet_fixture.h"
#include "workshop_fixture.h"

namespace {

using pets_test::bag_item;
using Packets = std::vector<std::string>;

// The replies are written as pet_packets renders them, the opcode and then the tip's text, so the
// refusal cases can compare whole lists with them.
constexpr const char* kNoMoney = "1FE5 金币不足，请购买金币足够后再来吧";
constexpr const char* kNoBait = "1FE5 材料不足，请购买材料足够后再来吧";
constexpr const char* kNoPlace = "1FE5 #n宠物携带上限";

// Each test lays the money, pets and bag straight into the cached documents, sends one request,
// and reads the same documents back. What a summon takes and gives is therefore checked in the
// stored state as well as in the replies.
class Spirits : public pets_test::WorkshopTest {
 protected:
  // The pets of the character whose 原名 is that name, by ID.
  std::vector<int> pets_named(const std::string& name) {
    std::vector<int> out;
    const 配置表 all = cached(id(0), "宠物");
    // The ID of a new pet is not known beforehand, so it is looked up by name; the summon test
    // then expects that same ID in A0 55.
    for (const std::string& key : all.member_names()) {
      if (all.text("//" + key + ".原名") == name) out.push_back(all.integer("//" + key + ".ID"));
    }
    return out;
  }
  // substr(3) drops the high byte of the 16-bit text and the space after it, so mode 3 goes out as
  // the single byte in A0 54 03.
  std::string summon(int mode) { return "A0 54 " + be16(mode).substr(3); }
};

// The purse and the ten baits would cover either paid mode, so an unchanged balance shows that
// these modes charge nothing, not that the character was too poor.
TEST_F(Spirits, ModesOneAndTwoOnlyNameTheWindowSpirit) {
  character(id(0), R"("游戏币":60000000)");
  pets("");
  cache(id(0), "背包", R"({"41":)" + bag_item("精怪诱饵", 10) + "}");
  for (int mode : {1, 2}) {
    const auto got = send(summon(mode));
    ASSERT_EQ(got.size(), 1u) << mode;
    EXPECT_EQ(payload(got[0]), "A0 53 02 " + text8("太极熊"));
  }
  // Any other byte is not a summon at all.
  EXPECT_TRUE(send(summon(5)).empty());
  EXPECT_TRUE(send(summon(0)).empty());
  // Nothing is laid again between the four requests, so these last checks cover modes 1 and 2 and
  // both ignored bytes together.
  EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 60000000);
  EXPECT_EQ(units(), 10);
  EXPECT_EQ(cached(id(0), "宠物").size(), 0u);
}

// Mode 3 costs 5000000 and one bait, mode 4 costs 50000000 and ten. With 50000001 and 12 baits,
// mode 4 leaves 1 coin and 2 baits.
TEST_F(Spirits, ASummonTakesMoneyAndBaitForASpiritOfItsList) {
  const struct {
    const char* what;
    int mode;
    long long money;
    int baits;
    // A position in the mode's list, counted from 1: in mode 3 the draw 4 gives 赤焰葫芦, in mode 4
    // the draw 3 gives 幻鹿.
    int draw;
    const char* spirit;
    int baits_left;
    bool announced;
  } cases[] = {
      {"single, exactly the money", 3, 5000000, 1, 1, "仙阳剑", 0, false},
      {"single, more of both", 3, 7000000, 3, 4, "赤焰葫芦", 2, false},
      // The ten-bait list holds 幻鹿 and 赤焰葫芦 twice: its 3rd and 9th are 幻鹿 and 古鹿.
      {"ten baits, third entry", 4, 50000000, 10, 3, "幻鹿", 0, true},
      {"ten baits, last entry", 4, 50000001, 12, 9, "古鹿", 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("游戏币":)" + std::to_string(c.money));
    // The pets are emptied for each case, so the spirit found afterwards can only come from this
    // summon.
    pets("");
    cache(id(0), "背包", R"({"41":)" + bag_item("精怪诱饵", c.baits) + "}");
    core::random::script({c.draw});
    const auto got = send(summon(c.mode));
    const std::vector<int> made = pets_named(c.spirit);
    // This has to stop the test on failure, because made[0] is read further down.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(cached(id(0), "宠物").size(), 1u);
    EXPECT_EQ(cached(id(0), "角色").integer64("游戏币"), c.money - (c.mode == 3 ? 5000000 : 50000000));
    EXPECT_EQ(bag_units(id(0), "精怪诱饵"), c.baits_left);

    // The new pet's own packets, then the money, the bait's slot and the spirit's ID.
    Packets tail = pet_packets(got);
    // Without three packets, end() - 3 below would point before the start of the vector.
    ASSERT_GE(tail.size(), 3u);
    // How many packets the new pet itself brings is left open; only the closing three are fixed,
    // in their order.
    tail.erase(tail.begin(), tail.end() - 3);
    EXPECT_EQ(tail, (Packets{"FFF7 001B03=" + std::to_string(c.money - (c.mode == 3 ? 5000000 : 50000000)),
                             "FFF5", "A055"}));
    EXPECT_EQ(payload(got.back()), "A0 55 06 " + be32(made[0]));
    std::vector<std::string> shouts;
    for (const std::string& p : pet_packets(got)) {
      // The five characters dropped are "3FFF ", which leaves the text of the announcement.
      if (p.starts_with("3FFF ")) shouts.push_back(p.substr(5));
    }
    if (c.announced) {
      EXPECT_EQ(shouts, (std::vector<std::string>{
                            "6 传闻#R检" + std::to_string(id(0)) + "#n在捕捉精怪时，竟然捕捉到了隐藏在精怪之中的#R" +
                            c.spirit + "#n奖励，运气真是太好了！大家也快带上#R精怪诱饵#n到#Z东海渔村|1线#Z#Y玉真子#n处捕捉精怪吧！"}));
    } else {
      EXPECT_TRUE(shouts.empty());
    }
  }
}

// Each case lacks exactly one thing and has enough of the rest, so the single reply names what was
// missing. Money, bag and pets must all stay as laid, which means nothing may be taken before
// every condition is met.
TEST_F(Spirits, ASummonShortOfAnythingTakesNothing) {
  const struct {
    const char* what;
    int mode;
    long long money;
    int baits;
    bool bound;
    bool full;
    Packets replies;
  } cases[] = {
      {"single, one coin short", 3, 4999999, 1, false, false, {kNoMoney}},
      {"single, no bait", 3, 5000000, 0, false, false, {kNoBait}},
      {"ten baits, nine", 4, 50000000, 9, false, false, {kNoBait}},
      {"ten baits, money for one only", 4, 49999999, 10, false, false, {kNoMoney}},
      {"single, every position taken", 3, 5000000, 1, false, true, {kNoPlace}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("游戏币":)" + std::to_string(c.money));
    cache(id(0), "宠物", c.full ? pets_test::eight_carried() : "{}");
    // No bait means an empty bag, not a stack with a count of 0.
    const std::string bag = c.baits == 0 ? "{}" : R"({"41":)" + bag_item("精怪诱饵", c.baits) + "}";
    cache(id(0), "背包", bag);
    EXPECT_EQ(pet_packets(send(summon(c.mode))), c.replies);
    EXPECT_EQ(cached(id(0), "角色").integer64("游戏币"), c.money);
    // The expected text is parsed and dumped again, so both sides have the same formatting and
    // only the content is compared.
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(bag).dump());
    EXPECT_EQ(cached(id(0), "宠物").size(), c.full ? 8u : 0u);
  }
}

TEST_F(Spirits, BoundBaitCountsToo) {
  character(id(0), R"("游戏币":5000000)");
  pets("");
  // The last argument marks the stack as bound with 2. It is the only bait in the bag, so the
  // summon succeeds only if bound bait is accepted.
  cache(id(0), "背包", R"({"41":)" + bag_item("精怪诱饵", 1, 1, 2) + "}");
  core::random::script({2});
  send(summon(3));
  EXPECT_EQ(pets_named("凌岩豹").size(), 1u);
  EXPECT_EQ(bag_units(id(0), "精怪诱饵"), 0);
}

class Taming : public Spirits {
 protected:
  // The comma depends on the slot and not on the item's place in the list, and the slot advances
  // only for items really written. The JSON stays valid whichever item is skipped.
  static std::string five_items(const std::string& skip = "") {
    std::string bag = "{";
    int slot = 41;
    for (const char* name : {"拘首环", "驱力刺", "控心玉", "困灵砂", "定鞍石"}) {
      if (name == skip) continue;
      bag += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + bag_item(name, 1);
      ++slot;
    }
    // One more 拘首环 after the set: only one of each is taken.
    return bag + ",\"50\":" + bag_item("拘首环", 2) + "}";
  }
  std::vector<字节集> tame(int pet_id) { return send("A0 50 00 " + be32(pet_id) + " 00"); }
};

// Slots 41 to 45 each give up their one item, hence five FFF5. The second stack of 拘首环 in slot 50
// keeps both units.
TEST_F(Taming, FiveItemsMakeASpiritAMount) {
  character(id(0));
  pets(pet(7, 1, "幻鹿", R"("类型":2,"介数":2)"));
  cache(id(0), "背包", five_items());
  const auto got = tame(7);
  EXPECT_EQ(pet_packets(got),
            (Packets{"5001 你对你的#R幻鹿#n使用了#R拘首环#n、#R驱力刺#n、#R控心玉#n、#R困灵砂#n、#R定鞍石#n,它发生了神奇的变"
                     "化！并且增加了#R30#n天风灵丸效果已经有了可以有驾驭的功能了",
                     "FFE3 7 mount", "FFE3 7 panel", "FFE7 7", "FFF5", "FFF5", "FFF5", "FFF5", "FFF5"}));
  const 配置表 now = pet_now(7);
  EXPECT_EQ(now.integer("是否坐骑"), 2);
  // The field holds an end time in seconds: 30 * 86400 = 2592000 from now, the 30 days named in
  // the tip.
  EXPECT_EQ(now.integer("风灵丸"), 取时间戳() + 30 * 86400);
  // A used-up stack leaves the bag altogether, so its slot number must be gone too.
  EXPECT_EQ(cached(id(0), "背包").member_names(), (std::vector<std::string>{"50"}));
  EXPECT_EQ(units(50), 2);
}

// Leaving out the third item as well as the last matters: the items before the gap are present and
// must not be taken before the gap is noticed.
TEST_F(Taming, AnythingShortChangesNothing) {
  const struct {
    const char* what;
    std::string pet;
    int asked;
    std::string bag;
  } cases[] = {
      {"介数 1", pet(7, 1, "仙阳剑", R"("类型":2,"介数":1)"), 7, five_items()},
      {"another kind", pet(7, 1, "幻鹿", R"("类型":3,"介数":3)"), 7, five_items()},
      {"no 原名", R"("7":{"ID":7,"位置":1,"类型":2,"介数":2})", 7, five_items()},
      {"a pet the character lacks", pet(7, 1, "幻鹿", R"("类型":2,"介数":2)"), 8, five_items()},
      {"four items, the last missing", pet(7, 1, "幻鹿", R"("类型":2,"介数":2)"), 7, five_items("定鞍石")},
      {"four items, the third missing", pet(7, 1, "幻鹿", R"("类型":2,"介数":2)"), 7, five_items("控心玉")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0));
    pets(c.pet);
    cache(id(0), "背包", c.bag);
    const std::string before = cached(id(0), "宠物").dump();
    // A refusal is silent, so the unchanged dumps below are what shows that the pet and the items
    // were left alone.
    EXPECT_TRUE(tame(c.asked).empty());
    EXPECT_EQ(cached(id(0), "宠物").dump(), before);
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(c.bag).dump());
  }
}

}  // namespace
