// The wild-pet shop's A006 over a real session: the 天星石 exchange within the
// character's allowance, and the pet purchase, which charges nothing while the pet
// cannot be given.
#include "character/wild_pet_shop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "confirm_fixture.h"

namespace {

using character_test::ConfirmTest;
using character_test::item_stack;

class WildPetShop : public ConfirmTest {
 protected:
  static std::string request(int kind, const char* name, int count) {
    return "A0 06 " + be16(kind).substr(3) + " " + text8(name) + " " + be16(count);
  }
};

TEST_F(WildPetShop, ExchangingForStonesWithinTheAllowance) {
  std::string full_bag = "{";
  for (int slot = 41; slot <= 165; ++slot) {
    full_bag += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + item_stack("青锋剑", 1);
  }
  full_bag += "}";
  const struct {
    const char* what;
    const char* name;
    int count;
    const char* members;  // 金元宝, 银元宝, 通天兑换
    std::string bag;
    std::vector<std::string> replies;  // the tips and panel updates, in a few words
    int gold, silver, allowance, stones;
  } cases[] = {
      {"one for the last 50,000 金元宝", "gold_doin", 1, R"("金元宝":50000,"通天兑换":1)", "{}",
       {"FFF7 007803=0"}, 0, 0, 0, 1},
      {"two at once cost twice", "gold_doin", 2, R"("金元宝":100001,"通天兑换":3)", "{}",
       {"FFF7 007803=1"}, 1, 0, 1, 2},
      {"银元宝 for any other name", "silver", 1, R"("银元宝":60000,"通天兑换":1)", "{}",
       {"FFF7 007703=10000"}, 0, 10000, 0, 1},
      {"more than the allowance", "gold_doin", 2, R"("金元宝":500000,"通天兑换":1)", "{}", {}, 500000, 0, 1, 0},
      {"a count of 0", "gold_doin", 0, R"("金元宝":500000,"通天兑换":1)", "{}", {}, 500000, 0, 1, 0},
      {"a negative count", "gold_doin", -1, R"("金元宝":500000,"通天兑换":1)", "{}", {}, 500000, 0, 1, 0},
      {"no allowance left", "gold_doin", 1, R"("金元宝":500000,"通天兑换":-4)", "{}", {}, 500000, 0, -4, 0},
      {"too little 金元宝", "gold_doin", 1, R"("金元宝":49999,"通天兑换":1)", "{}",
       {"1FE5 #R金元宝不足无法购买此道具"}, 49999, 0, 1, 0},
      {"too little 银元宝", "x", 1, R"("银元宝":49999,"通天兑换":1)", "{}",
       {"1FE5 #R银元宝不足无法购买此道具"}, 0, 49999, 1, 0},
      {"a full bag takes nothing", "gold_doin", 1, R"("金元宝":50000,"通天兑换":1)", full_bag,
       {"1FE5 背包不足"}, 50000, 0, 1, 0},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.members);
    cache(id(0), "背包", k.bag);
    std::vector<std::string> got;
    for (const std::string& r : replies_described(client, request(3, k.name, k.count))) {
      if (r.starts_with("1FE5") || r.starts_with("FFF7")) got.push_back(r);
    }
    EXPECT_EQ(got, k.replies);
    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("金元宝"), k.gold);
    EXPECT_EQ(after.integer("银元宝"), k.silver);
    EXPECT_EQ(after.integer("通天兑换"), k.allowance);
    EXPECT_EQ(bag_units(id(0), "天星石"), k.stones);
  }
}

TEST_F(WildPetShop, APetPurchaseChargesNothingYet) {
  const struct {
    const char* what;
    const char* name;
    int money;
    std::vector<std::string> replies;
  } cases[] = {
      {"the price exactly", "青蛙", 1200, {}},
      {"one short", "青蛙", 1199, {"1FE5 金币不足"}},
      {"a pet the shop does not sell", "金翅鸢", 1000000, {}},
      {"a name that is a path", "青蛙.价格", 1000000, {}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), R"("游戏币":)" + std::to_string(k.money));
    EXPECT_EQ(replies_described(client, request(1, k.name, 1)), k.replies);
    EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), k.money);
  }
}

}  // namespace
