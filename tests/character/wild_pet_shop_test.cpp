// The wild-pet shop's A006 over a real session: the 天星石 exchange within the
// character's allowance, and the pet purchase, which charges only for a pet given.
#include "character/wild_pet_shop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "confirm_fixture.h"
#include "core/clock.h"

namespace {

using character_test::ConfirmTest;
using character_test::item_stack;

// Requests travel as hex text through a client session, so these tests cover the reading of the
// packet as well as the shop's own rules.
class WildPetShop : public ConfirmTest {
 protected:
  void SetUp() override {
    ConfirmTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // tested here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pet_tables_.all_loaded());
  }

  // The kind is a single byte: be16 gives "00 03" for 3, and substr(3) drops the high byte with
  // its space. Kind 3 is the exchange for stones and kind 1 the purchase of a pet, where the name
  // selects the pet.
  static std::string request(int kind, const char* name, int count) {
    return "A0 06 " + be16(kind).substr(3) + " " + text8(name) + " " + be16(count);
  }

  test_support::SamplePetTables pet_tables_;
};

TEST_F(WildPetShop, ExchangingForStonesWithinTheAllowance) {
  std::string full_bag = "{";
  // Fills slots 41 to 165, 125 in all, with another item, so that a 天星石 finds neither a free slot
  // nor a stack to join.
  for (int slot = 41; slot <= 165; ++slot) {
    full_bag += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + item_stack("青锋剑", 1);
  }
  full_bag += "}";
  // A stone costs 50,000 and uses up one of 通天兑换. Two at once from 100,001 金元宝 and an allowance of
  // 3 leave 1 and 1. The name gold_doin pays in 金元宝, and both other names used here pay in 银元宝. A
  // bad count or a short allowance is refused without a word, while lack of money or space brings
  // a tip.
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
    // Other replies are left out of the comparison, so a case with an empty list means no tip and
    // no panel update, not complete silence.
    for (const std::string& r : replies_described(client, request(3, k.name, k.count))) {
      if (r.starts_with("1FE5") || r.starts_with("FFF7")) got.push_back(r);
    }
    EXPECT_EQ(got, k.replies);
    // Read from the cache after the exchange. In the refused cases these are the starting figures,
    // so a partial charge would show up here.
    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("金元宝"), k.gold);
    EXPECT_EQ(after.integer("银元宝"), k.silver);
    EXPECT_EQ(after.integer("通天兑换"), k.allowance);
    EXPECT_EQ(bag_units(id(0), "天星石"), k.stones);
  }
}

// 青蛙 of the sample tables: element 3, rank 1, kind 0, no mount, carried from level 0.
TEST_F(WildPetShop, APetBoughtArrivesWholeAndIsPaidFor) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0), R"("游戏币":5000)");
  // The pet already carried holds place 1, which is why the new one is expected at 位置 2 and as the
  // second member.
  cache(id(0), "宠物", R"({"9":{"ID":9,"名字":"旧","位置":1}})");
  const auto got = replies(client, request(1, "青蛙", 1));
  // The order counts, as got[1] and got[2] are picked out by index below. The last entry is the
  // money left: 5000 less the price of 1200.
  ASSERT_EQ(described(got),
            (std::vector<std::string>{"FFE3", "FFE3", "A004", "5001 #n恭喜你获得宠物青蛙", "FFF7 001B03=3800"}));
  EXPECT_EQ(payload(got[2]), "A0 04 00 02 " + text8("青蛙") + " " + text8("6101") + " 00 00");
  EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 3800);

  const 配置表 pets = cached(id(0), "宠物");
  ASSERT_EQ(pets.size(), 2u);
  // New pets are added at the end, so index 1 is the bought one. Its key in the document must
  // equal its own ID field.
  const std::string new_id = pets.member_names()[1];
  const 配置表 pet = pets.object(new_id);
  EXPECT_EQ(pet.text("ID"), new_id);
  EXPECT_EQ(new_id.size(), 9u) << "nine digits";
  // The 26 characters are five bytes of hex with their spaces, 15 in all, and the four bytes of
  // the ID, another 11. The rest of the packet is not compared.
  EXPECT_EQ(payload(got[1]).substr(0, 26), "FF E3 00 01 02 " + be32(pet.integer("ID")));
  const std::pair<const char*, std::int64_t> fixed[] = {
      {"等级", 1},       {"忠诚", 100},   {"寿命", 10000}, {"亲密", 0},          {"位置", 2},
      {"主人ID", id(0)}, {"头像", 6101},  {"门派", 3},     {"介数", 1},          {"类型", 0},
      {"是否坐骑", 0},   {"携带等级", 0}, {"最大点化", 0}, {"最大羽化", 300000},
  };
  for (const auto& [key, value] : fixed) EXPECT_EQ(pet.integer64(key), value) << key;
  EXPECT_EQ(pet.text("名字"), "青蛙");
  EXPECT_EQ(pet.text("原名"), "青蛙");
  // Growths may differ from one purchase to the next, so they are held against a range, both ends
  // included, instead of one value.
  const struct {
    const char* key;
    int low, high;
  } growths[] = {
      {"气血成长", 26, 32}, {"法力成长", 18, 24}, {"速度成长", 24, 30}, {"物攻成长", 20, 26}, {"法攻成长", 28, 34}};
  for (const auto& g : growths) {
    EXPECT_GE(pet.integer(g.key), g.low) << g.key;
    EXPECT_LE(pet.integer(g.key), g.high) << g.key;
  }
  EXPECT_EQ(pet.object("基础技能").member_names(), (std::vector<std::string>{"110", "111", "113"}));
  EXPECT_EQ(pet.object("//基础技能.111").dump(), R"({"ID":111,"类型":146,"等级":0,"耗蓝":0,"目标":2,"介数":2})");
  EXPECT_GT(pet.integer("最大气血"), 0);
  // The pet arrives at full strength: both current values equal their computed maximum, which the
  // line above requires to be more than 0 for 气血.
  EXPECT_EQ(pet.integer("气血"), pet.integer("最大气血"));
  EXPECT_EQ(pet.integer("法力"), pet.integer("最大法力"));
}

TEST_F(WildPetShop, APetThatCannotComeCostsNothing) {
  // Eight pets at places 1 to 8 leave no carried place free. The money in that case is exactly the
  // price, so the limit is the sole reason to refuse.
  std::string eight = "{";
  for (int position = 1; position <= 8; ++position) {
    eight += (position == 1 ? "" : ",") + std::string(R"(")") + std::to_string(position) + R"(":{"ID":)" +
             std::to_string(position) + R"(,"位置":)" + std::to_string(position) + "}";
  }
  eight += "}";
  // Gives 无名兽 a price although no pet of that name exists. The purchase then gets past the price
  // look-up and must still take no money.
  ASSERT_TRUE(test_support::set_table("野生配置", R"({"青蛙":{"价格":1200},"无名兽":{"价格":10}})"));
  // With 1199 the buyer is one short of 1200. The name 青蛙.价格 would lead to the number 1200 if it
  // were followed as a path into the table, so it must be looked up literally. Unknown names get
  // no reply at all.
  const struct {
    const char* what;
    const char* name;
    int money;
    std::string pets;
    std::vector<std::string> replies;
  } cases[] = {
      {"one short", "青蛙", 1199, "{}", {"1FE5 金币不足"}},
      {"a pet the shop does not sell", "金翅鸢", 1000000, "{}", {}},
      {"a name that is a path", "青蛙.价格", 1000000, "{}", {}},
      {"a price but no pet of that name", "无名兽", 1000000, "{}", {}},
      {"eight carried pets", "青蛙", 1200, eight, {"1FE5 #n宠物携带上限"}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), R"("游戏币":)" + std::to_string(k.money));
    cache(id(0), "宠物", k.pets);
    EXPECT_EQ(replies_described(client, request(1, k.name, 1)), k.replies);
    EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), k.money);
    EXPECT_EQ(cached(id(0), "宠物").dump(), 配置表::from_text(k.pets).dump());
  }
}

// Stored pets leave the carried places free, and two pets bought in one second are two.
TEST_F(WildPetShop, StoredPetsDoNotBlockAndEveryPetHasItsOwnID) {
  // Stops the clock so that both purchases happen at the same instant. IDs made from the time
  // alone would then be equal, and the second pet would overwrite the first.
  core::clock::fix(core::clock::time_point(std::chrono::seconds(1'700'000'000)));
  std::string carried_and_stored = R"({"1":{"ID":1,"位置":1},"2":{"ID":2,"位置":2},"3":{"ID":3,"位置":3},)"
                                   R"("4":{"ID":4,"位置":4},"5":{"ID":5,"位置":5},"6":{"ID":6,"位置":6})";
  // Adds 14 stored pets at places 351 to 364 to the 6 carried ones. Counting all 20 against the
  // limit of eight would wrongly refuse the purchase.
  for (int place = 351; place <= 364; ++place) {
    carried_and_stored += ",\"" + std::to_string(place) + R"(":{"ID":)" + std::to_string(place) + R"(,"位置":)" +
                          std::to_string(place) + "}";
  }
  carried_and_stored += "}";
  test_support::ProtocolClient& client = online(id(0));
  // Exactly the price of two pets, so the final balance of 0 shows that both were charged.
  character(id(0), R"("游戏币":2400)");
  cache(id(0), "宠物", carried_and_stored);
  replies(client, request(1, "青蛙", 1));
  replies(client, request(1, "青蛙", 1));
  const 配置表 pets = cached(id(0), "宠物");
  // The 20 earlier pets keep indexes 0 to 19, which puts the two new ones at 20 and 21. A shared
  // ID would leave 21 members and stop the test here.
  ASSERT_EQ(pets.size(), 22u);
  const std::string first = pets.member_names()[20];
  const std::string second = pets.member_names()[21];
  EXPECT_NE(first, second);
  // The new pets take the carried places after the six in use, 7 and then 8; the stored ones have
  // no influence on that.
  EXPECT_EQ(pets.integer("//" + first + ".位置"), 7);
  EXPECT_EQ(pets.integer("//" + second + ".位置"), 8);
  EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 0);
  core::clock::release();
}

}  // namespace
