// The fighting pet set-up (1042), resistance points (108E) and mounts (111E, B1A2, 5024)
// over a real session, with the pet document and the character document as the handlers
// leave them.
#include "pets/care/fighting_pet.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/battle_manager.h"
#include "character/document_cache.h"
#include "character/store.h"
#include "core/cache_writer.h"
#include "core/text.h"
#include "core/time_helpers.h"
#include "net/bytes_text.h"
#include "net/send.h"
#include "pet_fixture.h"
#include "pets/care/resistance_points.h"
#include "pets/computation.h"
#include "pets/mounts/mounts.h"
#include "pets/pet_removal.h"
#include "support/wait_limits.h"

namespace {

// The character held in memory from what the cache holds now, as the game holds one it
// has entered: a store is then measured against the cache's item limit before anything
// leaves for Memcached. Released, and its writes waited for, at the end of the scope.
class HeldInMemory {
 public:
  HeldInMemory(int who, const std::function<std::string(const std::string&)>& key) : who_(who) {
    std::array<character::LoadedDocument, 8> loaded;
    for (std::size_t k = 0; k < loaded.size(); ++k) {
      loaded[k] = {文档缓存().get(key(std::string(character::kDocumentSuffixes[k]))).value_or("{}"), true};
    }
    held_ = 文档缓存().hold(who, loaded);
  }
  ~HeldInMemory() {
    if (!held_) return;
    文档缓存().release(who_);
    文档缓存().wait_written(test_support::kWaitLimit);
  }
  HeldInMemory(const HeldInMemory&) = delete;
  HeldInMemory& operator=(const HeldInMemory&) = delete;
  bool held() const { return held_; }

 private:
  int who_;
  bool held_ = false;
};

class PetCare : public pets_test::PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
  }
  void TearDown() override {
    for (const char* table : kTables) test_support::unload_table(table);
    PetTest::TearDown();
  }

  static std::string set_state(int pet, int state) { return "10 42 " + be32(pet) + " " + be16(state); }
  static std::string resist(int pet, const char* text) { return "10 8E " + be32(pet) + " " + text8(text); }
  static std::string ride(int pet) { return "11 1E " + be32(pet); }

  static std::pair<int, int> restore_pair(net::ConnectionId c) {
    int first = 0, second = 0;
    logic([&] { 客户表().取还原宠物(c, first, second); });
    return {first, second};
  }

  static constexpr const char* kTables[] = {"道具配置", "叠加配置", "时装配置"};
};

// Carried pets 1 (level 40), 2 (a ghost pet, kind 6), 3 (a mount) and 4 (level 41); 9 in
// the pet store. The character is level 25 and has 4 fighting and 9 assisting.
constexpr const char* kPets =
    R"({"1":{"ID":1,"原名":"青蛙","位置":1,"等级":40},"2":{"ID":2,"原名":"幽影","位置":2,"类型":6},)"
    R"("3":{"ID":3,"原名":"白矖","位置":3,"是否坐骑":1},"4":{"ID":4,"原名":"青蛙","位置":4,"等级":41},)"
    R"("9":{"ID":9,"原名":"青蛙","位置":352}})";

TEST_F(PetCare, FightingPetSetUpByState) {
  const struct {
    const char* what;
    int pet, state;
    const char* keys;  // 参战, 掠阵, 乘骑, 鬼宠参战 afterwards
    std::pair<int, int> restore;
  } cases[] = {
      {"exactly 15 levels above", 1, 1, "1 9 0 0", {1, 2}},
      {"16 levels above", 4, 2, "4 9 0 0", {1, 2}},
      {"a ghost pet fights as the ghost pet", 2, 1, "4 9 0 2", {1, 2}},
      {"state 7 sets any pet fighting", 2, 7, "2 9 0 0", {1, 2}},
      {"assisting", 1, 2, "4 1 0 0", {1, 2}},
      {"riding a pet that is no mount", 1, 3, "4 9 0 0", {1, 2}},
      {"withdrawing the assisting pet", 9, 0, "4 0 0 0", {4, 0}},
      {"withdrawing any other pet clears the fighting one", 1, 0, "0 9 0 0", {0, 9}},
      {"a state the table does not know", 1, 5, "4 9 0 0", {1, 2}},
      {"a pet in the pet store", 9, 1, "4 9 0 0", {1, 2}},
      {"a pet of no one's", 77, 1, "4 9 0 0", {1, 2}},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), R"("等级":25,"参战":4,"掠阵":9)");
    cache(id(0), "宠物", kPets);
    // Pets 1 and 2 stand for "not touched": the pair reads back only pets still owned.
    logic([&] { 客户表().置还原宠物(c, 1, 2); });
    const auto got = replies(client, set_state(k.pet, k.state));
    // The echo, always and alone.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(payload(got[0]), "10 43 " + be32(k.pet) + " " + be16(k.state));
    const 配置表 d = cached(id(0), "角色");
    EXPECT_EQ(std::to_string(d.integer("参战")) + " " + std::to_string(d.integer("掠阵")) + " " +
                  std::to_string(d.integer("乘骑")) + " " + std::to_string(d.integer("鬼宠参战")),
              k.keys);
    EXPECT_EQ(restore_pair(c), k.restore);
  }
}

// A fighter whose pet has fallen set 掠阵 to the fallen pet, which the battle brought back
// at its next fall, for ever: mid-fight nothing is set and nothing echoed.
TEST_F(PetCare, NoFightingPetSetUpInABattle) {
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  logic([&] {
    战斗表() = 战斗类{};
    战斗表().创建();
    const 阵容列表 fighter = battle_test::side({battle_test::player(c, id(0))});
    ASSERT_TRUE(战斗表().加入战斗(fighter, battle_test::side({battle_test::monster(1)}), c, 0, "切磋", 0));
  });
  // What the battle itself sends is not the test's.
  replies_to(client);
  const struct {
    const char* what;
    int pet, state;
  } cases[] = {
      {"the fallen pet as 掠阵", 1, 2},
      {"another fighting pet", 1, 1},
      {"withdrawing", 4, 0},
      {"a mount", 3, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const 角色文档 before = character(id(0), R"("等级":25,"参战":4,"掠阵":9)");
    cache(id(0), "宠物", kPets);
    EXPECT_TRUE(replies(client, set_state(k.pet, k.state)).empty());
    EXPECT_EQ(cached(id(0), "角色").dump(), before.dump());
  }
  // Out of the battle, the same request sets the pet.
  logic([] { 战斗表() = 战斗类{}; });
  character(id(0), R"("等级":25,"参战":4,"掠阵":9)");
  EXPECT_EQ(replies(client, set_state(1, 2)).size(), 1u);
  EXPECT_EQ(cached(id(0), "角色").integer("掠阵"), 1);
}

TEST_F(PetCare, ResistancePointsAllOrNothing) {
  const struct {
    const char* what;
    const char* pet;  // members besides ID and 原名
    const char* text;
    bool accepted;
    int gold_resist, wood_resist, left;
  } cases[] = {
      {"all 49 points on 抗金", R"("等级":50,"剩余抗性":49)", "49;0;0;0;0;0;0;0;0;0", true, 49, 0, 0},
      {"one point more", R"("等级":50,"剩余抗性":49)", "49;0;0;0;0;0;0;0;0;1", false, 0, 0, 49},
      {"a level-1 pet takes ten zeros", R"("等级":1,"剩余抗性":0)", "0;0;0;0;0;0;0;0;0;0", true, 0, 0, 0},
      {"a level-1 pet has no point", R"("等级":1,"剩余抗性":0)", "0;1;0;0;0;0;0;0;0;0", false, 0, 0, 0},
      {"points moved", R"("等级":50,"抗金":10,"剩余抗性":39)", "-5;5;0;0;0;0;0;0;0;0", true, 5, 5, 39},
      {"a resistance below 0", R"("等级":50,"抗金":10,"剩余抗性":39)", "1;0;0;0;0;0;-1;0;0;0", false, 10, 0, 39},
      {"nine numbers", R"("等级":50,"剩余抗性":49)", "1;0;0;0;0;0;0;0;0", false, 0, 0, 49},
      {"eleven numbers", R"("等级":50,"剩余抗性":49)", "1;0;0;0;0;0;0;0;0;0;0", false, 0, 0, 49},
      {"a part that is no number", R"("等级":50,"剩余抗性":49)", "1;0;0;0;0;0;0;x;0;0", false, 0, 0, 49},
      {"an empty part", R"("等级":50,"剩余抗性":49)", "1;0;0;0;0;0;0;;0;0", false, 0, 0, 49},
      // In 32 bits these would add up to 0 and pass.
      {"sums that would wrap", R"("等级":50,"剩余抗性":49)", "2147483647;2147483647;2;0;0;0;0;0;0;0", false, 0, 0, 49},
  };
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = R"({"88":{"ID":88,"原名":"青蛙",)" + std::string(c.pet) + "}}";
    cache(id(0), "宠物", before);
    const auto got = replies(client, resist(88, c.text));
    const 配置表 pet = cached(id(0), "宠物").object("88");
    if (!c.accepted) {
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(cached(id(0), "宠物").dump(), 配置表::from_text(before).dump());
      continue;
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(pet.integer("抗金"), c.gold_resist);
    EXPECT_EQ(pet.integer("抗木"), c.wood_resist);
    EXPECT_EQ(pet.integer("剩余抗性"), c.left);
    EXPECT_EQ(payload(got[0]), "FF F7 " + be32(88) + " 00 0B 00 41 02 " + be16(c.left) + " 00 32 02 " +
                                   be16(c.gold_resist) + " 00 33 02 " + be16(c.wood_resist) +
                                   " 00 34 02 00 00 00 35 02 00 00 00 36 02 00 00 00 38 02 00 00 00 39 02 00 00"
                                   " 00 3A 02 00 00 00 3B 02 00 00 00 3C 02 00 00");
    EXPECT_EQ(payload(got[1]), "10 8F " + be32(88));
  }
}

TEST_F(PetCare, ThePanelOrderOfTheResistances) {
  发送缓冲 batch;
  组抗性加点包(batch, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11);
  EXPECT_EQ(net_test::hex(batch.取内容().subspan(10, 2 + 4 + 2 + 55)),
            "FF F7 00 00 00 05 00 0B 00 41 02 00 0B 00 32 02 00 01 00 33 02 00 02 00 34 02 00 03 00 35 02 00 04"
            " 00 36 02 00 05 00 38 02 00 07 00 39 02 00 08 00 3A 02 00 09 00 3B 02 00 06 00 3C 02 00 0A");
}

// Mount 31 (tier 3, level 50, portrait 6105) and mount 32 (tier 2, level 10) carried; 33
// a pet that is no mount; 34 a mount in the pet store.
constexpr const char* kMounts =
    R"({"31":{"ID":31,"原名":"赤焰驹","位置":1,"是否坐骑":1,"介数":3,"等级":50,"头像":6105,"双飞":1},)"
    R"("32":{"ID":32,"原名":"白矖","位置":2,"是否坐骑":1,"介数":2,"等级":10,"头像":6102},)"
    R"("33":{"ID":33,"原名":"青蛙","位置":3},"34":{"ID":34,"原名":"白矖","位置":351,"是否坐骑":1,"介数":2}})";

TEST_F(PetCare, RidingAMountGivesItsBonuses) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0), R"("等级":60,"乘骑":32,"坐骑":7102,"移速":8,"坐骑附加物伤":280)");
  cache(id(0), "宠物", kMounts);
  const auto got = replies(client, ride(31));
  // The bonus and the panel of the character, its look; then its map (itself included)
  // sees the new look.
  const std::string bonus = "FFE7 " + std::to_string(id(0));
  EXPECT_EQ(pet_packets(got), (std::vector<std::string>{"1043 31 0", "20E9 31", "1043 31 3", "20E9 31", bonus,
                                                         "FFF7 panel", "F0DD", "FFF9", "F0E7"}));
  const 配置表 d = cached(id(0), "角色");
  const std::pair<const char*, int> keys[] = {
      {"坐骑附加物伤", 900}, {"坐骑附加法伤", 870}, {"坐骑附加防御", 756}, {"坐骑附加气血", 366},
      {"坐骑附加法力", 306}, {"坐骑附加速度", 12},  {"坐骑附加力量", 6},   {"坐骑附加灵力", 6},
      {"坐骑附加敏捷", 6},   {"坐骑附加体质", 6},   {"乘骑", 31},         {"坐骑", 7105},
      {"双飞", 1},           {"移速", 0},
  };
  for (const auto& [k, v] : keys) EXPECT_EQ(d.integer(k), v) << k;

  // With the wind pill still working, the speed too; leaving clears every mount key.
  cache(id(0), "宠物",
        R"({"32":{"ID":32,"原名":"白矖","位置":2,"是否坐骑":1,"介数":2,"等级":10,"风灵丸":)" +
            std::to_string(取时间戳() + 3600) + "}}");
  replies(client, ride(32));
  EXPECT_EQ(cached(id(0), "角色").integer("移速"), 8);
  EXPECT_EQ(pet_packets(replies(client, ride(0))),
            (std::vector<std::string>{"1043 0 0", "20E9 0", bonus, "FFF7 panel", "F0DD", "FFF9", "F0E7"}));
  const 配置表 left = cached(id(0), "角色");
  for (const char* k : {"乘骑", "坐骑", "移速", "双飞", "坐骑附加物伤", "坐骑附加气血", "坐骑附加力量"}) {
    EXPECT_EQ(left.integer(k), 0) << k;
  }
}

// State 3 of the fighting set-up rides as 111E does: the bonuses follow 乘骑. When it only
// named the new mount, the old one's bonuses stayed, and converting the old one away
// (allowed: it was no longer 乘骑) kept them for good.
TEST_F(PetCare, TheFightingStateRidesWithTheMountsBonuses) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0), R"("等级":60,"游戏币":1000000)");
  cache(id(0), "宠物", kMounts);
  cache(id(0), "背包", "{}");
  replies(client, ride(31));
  ASSERT_EQ(cached(id(0), "角色").integer("坐骑附加物伤"), 900);

  const auto got = pet_packets(replies(client, set_state(32, 3)));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "1043 32 3");
  const std::pair<const char*, int> keys[] = {
      {"乘骑", 32}, {"坐骑", 7102}, {"双飞", 0}, {"坐骑附加物伤", 280}, {"坐骑附加气血", 244}, {"坐骑附加力量", 4},
  };
  const 配置表 d = cached(id(0), "角色");
  for (const auto& [k, v] : keys) EXPECT_EQ(d.integer(k), v) << k;

  // The mount left behind is converted; what the character gets stays the ridden one's.
  replies(client, "50 24 00 01");
  EXPECT_FALSE(cached(id(0), "宠物").has("31"));
  EXPECT_EQ(cached(id(0), "角色").integer("坐骑附加物伤"), 280);
}

TEST_F(PetCare, OnlyACarriedMountIsRidden) {
  const struct {
    const char* what;
    int pet;
    int riding;
  } cases[] = {
      {"the mount already ridden", 31, 31},
      {"leaving with nothing ridden", 0, 0},
      {"a pet that is no mount", 33, 0},
      {"a mount in the pet store", 34, 0},
      {"a pet of no one's", 99, 0},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const 角色文档 before = character(id(0), R"("乘骑":)" + std::to_string(c.riding));
    cache(id(0), "宠物", kMounts);
    EXPECT_TRUE(replies(client, ride(c.pet)).empty());
    EXPECT_EQ(cached(id(0), "角色").dump(), before.dump());
  }
}

TEST_F(PetCare, TheDoubleRiderSoulComesOut) {
  const struct {
    const char* what;
    int riding;
    std::vector<std::string> replies;
    int character_double;
  } cases[] = {
      {"the ridden mount", 31, {"FFE3 31 mount", "FFE3 31 panel", "F0DD"}, 0},
      {"a mount not ridden", 32, {"FFE3 31 mount", "FFE3 31 panel"}, 1},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("乘骑":)" + std::to_string(c.riding) + R"(,"双飞":1)");
    cache(id(0), "宠物", kMounts);
    cache(id(0), "背包", "{}");
    const auto got = pet_packets(replies(client, "B1 A2 01"));
    ASSERT_GE(got.size(), c.replies.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(c.replies.size())), c.replies);
    EXPECT_EQ(cached(id(0), "宠物").integer("//31.双飞"), 0);
    EXPECT_EQ(cached(id(0), "角色").integer("双飞"), c.character_double);
    EXPECT_EQ(bag_units(id(0), "彩凤之魂"), 1);
  }
  // No soul, nothing; and a full bag keeps the soul in the mount.
  character(id(0));
  cache(id(0), "宠物", kMounts);
  EXPECT_TRUE(replies(client, "B1 A2 02").empty());
  std::string full = "{";
  for (int slot = 41; slot <= 165; ++slot) {
    full += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + R"(":{"0":{"1":"青锋剑","31":1,"203":1,"270":0}})";
  }
  cache(id(0), "背包", full + "}");
  EXPECT_EQ(replies_described(client, "B1 A2 01"), (std::vector<std::string>{"1FE5 背包不足"}));
  EXPECT_EQ(cached(id(0), "宠物").integer("//31.双飞"), 1);
}

// Only the ridden mount is refused, with a tip. A mount set to fight or to assist becomes
// its soul as any other does, and the character names it no more.
TEST_F(PetCare, AMountBecomesItsSoul) {
  const struct {
    const char* what;
    const char* duty;  // besides riding mount 32
    const char* request;
    std::vector<std::string> told;  // the first replies
  } cases[] = {
      {"a mount without a duty", "", "50 24 00 01", {"FFF7 001B03=0", "2FED 31"}},
      {"the fighting mount", R"(,"参战":31)", "50 24 00 01", {"FFF7 001B03=0", "2FED 31"}},
      {"the assisting mount", R"(,"掠阵":31)", "50 24 00 01", {"FFF7 001B03=0", "2FED 31"}},
      {"the ridden mount", "", "50 24 00 02", {"1FE5 乘骑中无法转化"}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), std::string(R"("游戏币":1000000,"乘骑":32)") + c.duty);
    cache(id(0), "宠物", kMounts);
    cache(id(0), "背包", "{}");
    const auto told = pet_packets(replies(client, c.request));
    ASSERT_GE(told.size(), c.told.size());
    EXPECT_EQ(std::vector<std::string>(told.begin(), told.begin() + static_cast<long>(c.told.size())), c.told);
    const bool converted = c.told.size() == 2;
    EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), converted ? 0 : 1000000);
    EXPECT_EQ(duties(), "0 0 32 0");
    EXPECT_EQ(cached(id(0), "宠物").has("31"), !converted);
    EXPECT_TRUE(cached(id(0), "宠物").has("32"));
    EXPECT_EQ(bag_units(id(0), "3阶骑宠灵魄"), converted ? 1 : 0);
  }
}

TEST_F(PetCare, AConversionThatCannotHappenCostsNothing) {
  const struct {
    const char* what;
    const char* mount;
    int money;
  } cases[] = {
      {"a tier without a soul", R"({"ID":41,"位置":1,"是否坐骑":1,"介数":5})", 1000000},
      {"one 游戏币 short", R"({"ID":41,"位置":1,"是否坐骑":1,"介数":2})", 999999},
      {"a mount of kind 2", R"({"ID":41,"位置":1,"是否坐骑":2,"介数":2})", 1000000},
      {"no pet there", R"({"ID":41,"位置":5,"是否坐骑":1,"介数":2})", 1000000},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("游戏币":)" + std::to_string(c.money));
    const std::string pets = std::string(R"({"41":)") + c.mount + "}";
    cache(id(0), "宠物", pets);
    cache(id(0), "背包", "{}");
    EXPECT_TRUE(replies(client, "50 24 00 01").empty());
    EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), c.money);
    EXPECT_EQ(cached(id(0), "宠物").dump(), 配置表::from_text(pets).dump());
  }
}

// A pet store the cache takes no further byte of: the mount cannot leave it, as its
// symbiosis partner, alone again, grows by the values it is recomputed with. Whatever
// would have taken it, the price comes back, nothing is made of it, and the client hears
// nothing: a conversion into a soul, and a merge into another mount (D042 "mount_merge",
// mount 43 absorbing the pet at position 1).
TEST_F(PetCare, AMountThatCannotLeaveCostsNothing) {
  test_support::ProtocolClient& client = online(id(0));
  const auto store = [](std::size_t padding) {
    return R"({"41":{"ID":41,"原名":"赤焰驹","位置":1,"是否坐骑":1,"介数":3,"共生ID":"42","共生名":"乙"},)"
           R"("42":{"ID":42,"原名":"青蛙","位置":2,"共生ID":"41","共生名":"甲","备注":")" +
           std::string(padding, 'a') + R"("},"43":{"ID":43,"原名":"赤焰驹","位置":3,"是否坐骑":1,"介数":4}})";
  };
  // What the removal leaves is a larger store, in the cache's own bytes.
  const auto size = [](const std::string& text) { return core::utf8_to_gbk(text).size(); };
  ASSERT_EQ(配置表::from_text(store(0)).dump(), store(0));
  配置表 after = 配置表::from_text(store(0));
  宠物记录 partner = after.object("42");
  清除共生(partner);
  计算宠物(partner, false);
  after.set_object("42", partner);
  character::remove_member(after, "41");
  ASSERT_GT(size(after.dump()), size(store(0)));
  const std::string pets_key = key(id(0), "宠物");
  const std::string full = store(core::CacheWriter::kItemLimit - size(store(0)));
  const struct {
    const char* what;
    std::string request;
  } cases[] = {
      {"a conversion into a soul", "50 24 00 01"},
      {"a merge into mount 43",
       "D0 42 " + text8("mount_merge") + " " + be32(3) + " " + text8("0") + " " + text8("1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("游戏币":1000000)");
    cache(id(0), "背包", pets_test::bag_with(pets_test::bag_item("聚灵石", 12)));
    cache(id(0), "宠物", store(0));
    const HeldInMemory held(id(0), [&](const std::string& suffix) { return key(id(0), suffix); });
    ASSERT_TRUE(held.held());
    cache(id(0), "宠物", full);

    EXPECT_TRUE(replies(client, c.request).empty());
    EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 1000000);
    EXPECT_EQ(bag_units(id(0), "3阶骑宠灵魄"), 0);
    EXPECT_EQ(bag_units(id(0), "聚灵石"), 12);
    EXPECT_TRUE(文档缓存().get(pets_key) == full) << "the cached pets changed";
  }
}

// A merge of two pets whose second the cache will not let go: the first has left, so the
// merge stands for it, and the second stays as it was, its partner still linked. The
// store is sized so that the merged mount fits and the second pet's leaving does not.
TEST_F(PetCare, AMergeWhoseSecondPetCannotLeaveStandsForTheFirst) {
  test_support::ProtocolClient& client = online(id(0));
  const auto size = [](const 配置表& d) { return core::utf8_to_gbk(d.dump()).size(); };
  // Mount 43 as a merge leaves it, one tier down, so that the merge changes it by little.
  宠物记录 mount = 配置表::from_text(R"({"ID":43,"原名":"赤焰驹","位置":3,"是否坐骑":1,"介数":4})");
  计算宠物(mount, true);
  const auto store = [&](std::size_t padding) {
    配置表 d = 配置表::from_text(
        R"({"44":{"ID":44,"原名":"青蛙","位置":4},)"
        R"("41":{"ID":41,"原名":"赤焰驹","位置":1,"是否坐骑":1,"介数":3,"共生ID":"42","共生名":"乙"},)"
        R"("42":{"ID":42,"原名":"青蛙","位置":2,"共生ID":"41","共生名":"甲","备注":")" +
        std::string(padding, 'a') + R"("}})");
    d.set_object("43", mount);
    return d;
  };
  // What the store would be: without 44; without 41 too, 42 alone again; with 43 merged.
  const auto without_first = [](配置表 d) {
    character::remove_member(d, "44");
    return d;
  };
  const auto without_both = [&](配置表 d) {
    d = without_first(std::move(d));
    宠物记录 partner = d.object("42");
    清除共生(partner);
    计算宠物(partner, false);
    d.set_object("42", partner);
    character::remove_member(d, "41");
    return d;
  };
  const auto merged = [&](配置表 d) {
    d = without_first(std::move(d));
    宠物记录 m = d.object("43");
    m.set_int("介数", 5);
    计算宠物(m, true);
    d.set_object("43", m);
    return d;
  };
  // The limit lies halfway between the merged store and the one the second pet would leave.
  const std::size_t fits = size(merged(store(0)));
  const std::size_t grown = size(without_both(store(0)));
  ASSERT_GT(grown, fits + 2) << "the second pet's leaving must grow the store beyond the merge";
  const std::size_t padding = core::CacheWriter::kItemLimit - (fits + grown) / 2;
  ASSERT_LT(size(without_first(store(padding))), core::CacheWriter::kItemLimit);
  ASSERT_LT(size(merged(store(padding))), core::CacheWriter::kItemLimit);
  ASSERT_GT(size(without_both(store(padding))), core::CacheWriter::kItemLimit);

  character(id(0), R"("游戏币":1000000)");
  cache(id(0), "背包", pets_test::bag_with(pets_test::bag_item("聚灵石", 12)));
  const std::string full = store(padding).dump();
  cache(id(0), "宠物", full);
  const HeldInMemory held(id(0), [&](const std::string& suffix) { return key(id(0), suffix); });
  ASSERT_TRUE(held.held());

  replies(client, "D0 42 " + text8("mount_merge") + " " + be32(3) + " " + text8("0") + " " + text8("4|1"));
  const 配置表 pets = cached(id(0), "宠物");
  EXPECT_FALSE(pets.has("44")) << "the first pet did not leave";
  EXPECT_EQ(pets.object("43").integer("介数"), 5) << "the merge did not stand for the pet that left";
  EXPECT_EQ(pets.object("41").text("共生ID"), "42") << "the pet that stays was changed";
  EXPECT_EQ(pets.object("42").text("共生ID"), "41") << "its partner was changed";
  EXPECT_EQ(bag_units(id(0), "聚灵石"), 2);
}

// A pet that leaves: gone from the document and the list, no key of the character names
// it, and its symbiosis partner is alone again, recomputed.
TEST_F(PetCare, APetThatLeavesIsNamedByNothing) {
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  const std::string growths = R"("等级":10,"气血成长":30,"法力成长":30,"速度成长":30,"物攻成长":30,"法攻成长":30)";
  cache(id(0), "宠物",
        R"({"61":{"ID":61,"位置":1,"类型":7,"共生ID":"62","共生名":"乙",)" + growths +
            R"(},"62":{"ID":62,"位置":2,"类型":7,"共生ID":"61","共生名":"甲","共生气血":4,"共生法力":3,)"
            R"("共生速度":2,"共生物攻":1,"共生法攻":5,)" + growths + "}}");
  character(id(0), R"("参战":61,"鬼宠参战":61,"掠阵":5,"乘骑":61,"坐骑":7105,"移速":8,"双飞":1,"坐骑附加物伤":900)");
  const auto got = packets_of(client, c, [&] {
    宠物仓库类 store;
    store.打开宠物(id(0));
    发送缓冲 batch;
    EXPECT_TRUE(宠物离开(c, id(0), store, 61, batch));
    服务_Send_快速(c, batch);
  });
  // The rider gets off at once, as 111E with 0 does: its bonuses, its look to itself and
  // its map; then the removal.
  EXPECT_EQ(pet_packets(got), (std::vector<std::string>{"1043 0 0", "20E9 0", "FFE7 " + std::to_string(id(0)),
                                                         "FFF7 panel", "F0DD", "FFF9", "F0E7", "2FED 61"}));
  const 配置表 pets = cached(id(0), "宠物");
  EXPECT_FALSE(pets.has("61"));
  const 配置表 partner = pets.object("62");
  EXPECT_EQ(partner.integer("共生ID"), 0);
  EXPECT_EQ(partner.text("共生名"), "");
  for (const char* k : {"共生气血", "共生法力", "共生速度", "共生物攻", "共生法攻"}) EXPECT_EQ(partner.integer(k), 0) << k;
  EXPECT_GT(partner.integer("最大气血"), 0) << "recomputed";
  const 配置表 d = cached(id(0), "角色");
  EXPECT_EQ(d.integer("参战"), 0);
  EXPECT_EQ(d.integer("鬼宠参战"), 0);
  for (const char* k : {"乘骑", "坐骑", "移速", "双飞", "坐骑附加物伤"}) EXPECT_EQ(d.integer(k), 0) << k;
  EXPECT_EQ(d.integer("掠阵"), 5);
}

// While its owner fights, no pet leaves it, whatever its duty: the battle fights with the
// copies it made of its pets and may summon any carried one. Released, destroyed or made
// into a soul, each is refused as its handler refuses a pet it may not take, with nothing
// paid; once the fight is over the same pet goes. Pet 2 assists, the ghost 7 fights.
TEST_F(PetCare, NoPetLeavesItsOwnerDuringAFight) {
  test_support::ProtocolClient& client = online(id(0));
  const std::string pets =
      R"({"1":{"ID":1,"原名":"青蛙","位置":1},"2":{"ID":2,"原名":"青蛙","位置":2},)"
      R"("31":{"ID":31,"原名":"赤焰驹","位置":3,"是否坐骑":1,"介数":3},"7":{"ID":7,"原名":"鬼灵","位置":4,"类型":6}})";
  const auto lay = [&] {
    character(id(0), R"("等级":60,"游戏币":2000000,"掠阵":2,"鬼宠参战":7)");
    cache(id(0), "宠物", pets);
    cache(id(0), "背包", "{}");
  };
  lay();
  spar(client);
  const struct {
    const char* what;
    const char* request;
  } cases[] = {
      {"releasing", "10 86 00 00 00 01"},
      {"releasing the assisting pet", "10 86 00 00 00 02"},
      {"destroying", "80 94 01 00 00 00 01"},
      {"destroying the assisting pet", "80 94 01 00 00 00 02"},
      {"destroying the fighting ghost pet", "80 94 01 00 00 00 07"},
      {"a mount made its soul", "50 24 00 03"},
      {"the fighting ghost soldier made its soul", "B3 23 00 04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lay();
    EXPECT_TRUE(replies(client, c.request).empty());
    EXPECT_EQ(cached(id(0), "宠物").dump(), 配置表::from_text(pets).dump());
    EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 2000000);
    EXPECT_EQ(duties(), "0 2 0 7");
    EXPECT_EQ(cached(id(0), "背包").dump(), "{}");
  }

  test_support::end_battles();
  EXPECT_EQ(pet_packets(replies(client, "10 86 00 00 00 01")), (std::vector<std::string>{"2FED 1", "1FE5 成功丢弃宠物"}));
  EXPECT_FALSE(cached(id(0), "宠物").has("1"));
  EXPECT_EQ(pet_packets(replies(client, "10 86 00 00 00 02")), (std::vector<std::string>{"2FED 2", "1FE5 成功丢弃宠物"}));
  EXPECT_EQ(duties(), "0 0 0 7");
}

TEST_F(PetCare, FashionAppearanceByName) {
  EXPECT_EQ(取时装外观("云裳"), 51001);
  EXPECT_EQ(取时装外观("霓裳"), 51002);
  EXPECT_EQ(取时装外观("无名"), 0);
  EXPECT_EQ(取时装外观("云裳.外观"), 0);
}

}  // namespace
