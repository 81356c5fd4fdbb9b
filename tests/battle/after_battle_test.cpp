// The after-battle restores for a player in the game: the reserves pay what the battle's
// bars last showed missing, the fighting pet's loyalty wears down and is refilled from its
// reserve, the true panels go out, and the pets from before a replacement come back.
#include "battle/settlement/after_battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "battle/actions/deficit_table.h"
#include "net/panel_update.h"
#include "online_battle.h"
#include "pets/panels/state_packets.h"

namespace after_battle_test {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::Packets;

bool starts(const std::string& packet, const std::string& prefix) { return packet.rfind(prefix, 0) == 0; }

class AfterBattle : public battle_test::OnlineBattle {
 protected:
  void TearDown() override {
    if (sql_) logic([] { 储备消减().清空(); });
    OnlineBattle::TearDown();
  }
  std::int32_t pet(int i) const { return id(i) + 500'000; }
  std::string pet_store(int i, double loyalty) {
    return "{\"" + std::to_string(pet(i)) + "\":{\"ID\":" + std::to_string(pet(i)) + ",\"名字\":\"灵狐\",\"忠诚\":" +
           std::to_string(loyalty) + "}}";
  }
  static std::string field(std::int32_t character, const char* code, std::int32_t value) {
    发送缓冲 b;
    更新角色面板包_整数型(b, character, code, value);
    return battle_test::payloads(b).at(0);
  }
};

TEST_F(AfterBattle, TheReservesPayTheBattlesCost) {
  struct Case {
    std::int32_t reserve, cost, left;
  };
  const Case cases[] = {{1000, 300, 700}, {200, 300, 0}, {500, 0, 500}};
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.reserve);
    auto& a = join(i, "\"最大气血\":1000,\"最大法力\":400,\"气血储备\":" + std::to_string(c.reserve) +
                          ",\"法力储备\":" + std::to_string(c.reserve) + ",\"忠诚储备\":3");
    logic([&] {
      储备消减().记录(id(i), 1000 - c.cost, 400 - c.cost);
      储备消减().记录(id(9), 1, 1);  // another player's entry
      蓝血忠诚消减(connection(i));
    });
    EXPECT_EQ(received(a), (Packets{field(id(i), "007903", c.left), field(id(i), "007A03", c.left),
                                    field(id(i), "00B203", 3)}));
    const 配置表 stored = cached(id(i), "角色");
    EXPECT_EQ(stored.integer("气血储备"), c.left);
    EXPECT_EQ(stored.integer("法力储备"), c.left);
    logic([&] {
      EXPECT_FALSE(储备消减().有(id(i)));
      EXPECT_TRUE(储备消减().有(id(9)));
    });
  }
}

TEST_F(AfterBattle, TheFightingPetsLoyaltyWearsDownAndIsRefilled) {
  struct Case {
    double loyalty;
    std::int32_t reserve;
    double after;
    std::int32_t reserve_after;
  };
  const Case cases[] = {{99.25, 5, 100, 4}, {100, 5, 99.75, 5}, {50, 0, 49.75, 0}};
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.loyalty);
    auto& a = join(i, "\"参战\":" + std::to_string(pet(i)) + ",\"忠诚储备\":" + std::to_string(c.reserve));
    cache(id(i), "宠物", pet_store(i, c.loyalty));
    logic([&] { 蓝血忠诚消减(connection(i)); });
    const Packets seen = received(a);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& p) { return starts(p, "FF E3"); }))
        << "the pet panel";
    EXPECT_EQ(seen.back(), field(id(i), "00B203", c.reserve_after));
    EXPECT_DOUBLE_EQ(cached(id(i), "宠物").number("//" + std::to_string(pet(i)) + ".忠诚"), c.after);
    EXPECT_EQ(cached(id(i), "角色").integer("忠诚储备"), c.reserve_after);
  }
}

TEST_F(AfterBattle, TheTruePanelsGoOut) {
  auto& a = join(0, "\"等级\":10,\"最大气血\":1000");
  logic([&] { 战斗结束返还颠倒属性(connection(0)); });
  const Packets seen = received(a);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(starts(seen[0], "FF F7 " + be32(id(0))));
  EXPECT_TRUE(starts(seen[1], "FF E7"));
}

// The session's restore ids become 参战 and 掠阵 when the character still owns them, and are
// cleared; a battle without a swap leaves both as they were.
TEST_F(AfterBattle, ThePetsBeforeTheSwapComeBack) {
  auto& a = join(0, "\"参战\":7,\"掠阵\":8");
  cache(id(0), "宠物", "{\"" + std::to_string(pet(0)) + "\":{\"ID\":" + std::to_string(pet(0)) + "},\"" +
                          std::to_string(pet(0) + 1) + "\":{\"ID\":" + std::to_string(pet(0) + 1) + "}}");
  logic([&] { 战斗_还原参战宠物(connection(0)); });
  EXPECT_TRUE(sent_nothing(a));
  EXPECT_EQ(cached(id(0), "角色").integer("参战"), 7);
  EXPECT_EQ(cached(id(0), "角色").integer("掠阵"), 8);

  logic([&] {
    客户表().置还原宠物(connection(0), pet(0), pet(0) + 1);
    战斗_还原参战宠物(connection(0));
  });
  发送缓冲 expected;
  设置_宠物参战(expected, pet(0), 1);
  设置_宠物参战(expected, pet(0) + 1, 2);
  EXPECT_EQ(received(a), battle_test::payloads(expected));
  EXPECT_EQ(cached(id(0), "角色").integer("参战"), pet(0));
  EXPECT_EQ(cached(id(0), "角色").integer("掠阵"), pet(0) + 1);
  logic([&] {
    std::int32_t first = -1, second = -1;
    客户表().取还原宠物(connection(0), first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
  });
}

// A pet released or traded while its owner fought is not brought back: the duty it held
// stays as the document has it, and the restore ids are cleared all the same.
TEST_F(AfterBattle, APetGoneDuringTheBattleDoesNotComeBack) {
  const std::int32_t owned = pet(0), gone = pet(0) + 1;
  const struct {
    const char* what;
    std::int32_t fighting, assisting;  // the restore ids
    std::int32_t fighting_after, assisting_after;
    std::vector<std::pair<std::int32_t, std::int32_t>> states;  // the pet-state packets
  } cases[] = {
      {"the fighting pet gone", gone, owned, 7, owned, {{owned, 2}}},
      {"the assisting pet gone", owned, gone, owned, 8, {{owned, 1}}},
      {"both gone", gone, gone + 1, 7, 8, {}},
  };
  auto& a = join(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), "\"参战\":7,\"掠阵\":8");
    cache(id(0), "宠物", "{\"" + std::to_string(owned) + "\":{\"ID\":" + std::to_string(owned) + "}}");
    logic([&] {
      客户表().置还原宠物(connection(0), c.fighting, c.assisting);
      战斗_还原参战宠物(connection(0));
    });
    发送缓冲 expected;
    for (const auto& [pet_id, state] : c.states) 设置_宠物参战(expected, pet_id, state);
    EXPECT_EQ(received(a), battle_test::payloads(expected));
    EXPECT_EQ(cached(id(0), "角色").integer("参战"), c.fighting_after);
    EXPECT_EQ(cached(id(0), "角色").integer("掠阵"), c.assisting_after);
    logic([&] {
      std::int32_t first = -1, second = -1;
      客户表().取还原宠物(connection(0), first, second);
      EXPECT_EQ(first, 0);
      EXPECT_EQ(second, 0);
    });
  }
}

}  // namespace after_battle_test
