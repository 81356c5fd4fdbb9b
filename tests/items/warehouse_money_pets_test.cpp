// Money into and out of the warehouse (20 7E, 20 80) and pets between the carried places
// and the pet store (80 1A), over a real socket with the documents in the test Memcached.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <map>
#include <string>
#include <vector>

#include "warehouse_fixture.h"

namespace {

using namespace items_test;

// Builds the two money requests as hex text and the panel packets expected back. Amounts are
// 64-bit here but travel as four bytes; the ones used, from -1 to 2'000'000'001, all fit a signed
// 32-bit value, so the cap of 2'000'000'000 can be overstepped by one without wrapping.
class WarehouseMoney : public WarehouseTest {
 protected:
  static std::string deposit(std::int64_t amount) { return "20 7E 00 00 00 00 " + be32(amount); }
  static std::string withdraw(std::int64_t amount) { return "20 80 00 00 00 00 " + be32(amount); }
  // A fragment of JSON members without the outer braces, in the form character() takes: carried
  // money first, stored money second.
  static std::string money(std::int64_t carried, std::int64_t stored) {
    return R"("游戏币":)" + std::to_string(carried) + R"(,"仓库币":)" + std::to_string(stored);
  }
  // FF F7 of one panel field: the character id, one field, the code, the int32 value.
  std::string panel(const char* code, std::int64_t value) {
    // The 00 0F before the command is the length of what follows it: 2 bytes of command, 4 of id,
    // 2 of field count, 3 of code and 4 of value make 15. Another code length or a second field
    // would need another number here.
    return "4D 5A 00 00 00 00 00 00 00 0F FF F7 " + be32(id(0)) + " 00 01 " + code + " " + be32(value);
  }
};

// Compares whole packets in hex, so that the header and the order of the two fields are fixed as
// well; the table test below sees them in described form.
TEST_F(WarehouseMoney, BothPanelFieldsByteForByte) {
  test_support::ProtocolClient& client = online(id(0));
  // The store has room for 2'000'000'000 - 500 = 1'999'999'500, so that much moves and 500 stays
  // carried. The carried field (00 1B 03) is answered before the stored one (00 1C 03).
  character(id(0), money(2'000'000'000, 500));
  std::vector<std::string> reply;
  for (const auto& p : replies(client, deposit(2'000'000'000))) reply.push_back(net_test::hex(p));
  EXPECT_EQ(reply, (std::vector<std::string>{panel("00 1B 03", 500), panel("00 1C 03", 2'000'000'000)}));
}

TEST_F(WarehouseMoney, SumsStopAtTheCapAndRefusalsChangeNothing) {
  constexpr const char* kBadDeposit = "1FE5 存入0或者大于满值";
  // Each row gives both balances before and after. The sum of the two is the same on both sides in
  // every row: money moves or stays, and an excess over the cap is left where it was. Withdrawing
  // 5'000 onto 1'999'999'000 moves just 1'000 and leaves 4'000 stored.
  const struct {
    const char* what;
    std::int64_t carried, stored;
    std::string request;
    // An empty list means silence. That is the answer when -100 carried plus 50 withdrawn would
    // still be below zero; the other refusals answer with one tip.
    std::vector<std::string> reply;
    std::int64_t carried_after, stored_after;
  } cases[] = {
      {"a deposit past the cap leaves the excess carried", 2'000'000'000, 500, deposit(2'000'000'000),
       {"FFF7 001B03=500", "FFF7 001C03=2000000000"}, 500, 2'000'000'000},
      {"a withdrawal past the cap leaves the excess stored", 1'999'999'000, 5'000, withdraw(5'000),
       {"FFF7 001B03=2000000000", "FFF7 001C03=4000"}, 2'000'000'000, 4'000},
      {"depositing all that is carried", 700, 0, deposit(700), {"FFF7 001B03=0", "FFF7 001C03=700"}, 0, 700},
      {"withdrawing 0 still answers both fields", 10, 20, withdraw(0), {"FFF7 001B03=10", "FFF7 001C03=20"}, 10, 20},
      {"withdrawing all that is stored", 1, 20, withdraw(20), {"FFF7 001B03=21", "FFF7 001C03=0"}, 21, 0},
      {"a deposit of 0", 100, 0, deposit(0), {kBadDeposit}, 100, 0},
      {"a negative deposit", 100, 0, deposit(-1), {kBadDeposit}, 100, 0},
      {"a deposit above the cap", 100, 0, deposit(2'000'000'001), {kBadDeposit}, 100, 0},
      {"a deposit above what is carried", 100, 0, deposit(101), {kBadDeposit}, 100, 0},
      {"a negative withdrawal", 100, 50, withdraw(-1), {"1FE5 臭傻逼,草拟吗!"}, 100, 50},
      {"a withdrawal above the cap", 100, 50, withdraw(2'000'000'001), {"1FE5 臭傻逼,草拟吗!"}, 100, 50},
      {"a withdrawal above what is stored", 100, 50, withdraw(51), {"1FE5 臭弟弟!!!玩毛啊!"}, 100, 50},
      {"a negative carried balance that stays negative", -100, 50, withdraw(50), {}, -100, 50},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both balances are written anew for each row, so no row depends on what the one before it
    // left.
    character(id(0), money(c.carried, c.stored));
    EXPECT_EQ(replies_described(client, c.request), c.reply);
    // The document is read back as well as the reply, since a refusal that tips correctly could
    // still have moved money.
    EXPECT_EQ(document(id(0)).integer64("游戏币"), c.carried_after);
    EXPECT_EQ(document(id(0)).integer64("仓库币"), c.stored_after);
  }
}

// Sets up pets as a document keyed by pet id, each with its position: small numbers are carried
// places, 351 and up are places in the store. Tests write it with have(), send move() and read the
// result with positions().
class WarehousePets : public WarehouseTest {
 protected:
  // The direction is one byte, so the first byte and the space of its two-byte hex form are cut
  // off: move(1, 3) gives 80 1A 01 00 03. Direction 1 stores a pet and 2 takes it back; the
  // position names the pet by where it lies, not by its id.
  static std::string move(int direction, int position) {
    return "80 1A " + be16(direction).substr(3) + " " + be16(position);
  }
  // Pets by id at their positions.
  static std::string pets(std::initializer_list<std::pair<int, int>> id_at) {
    // The id is written twice, as the member's key and as ID inside the record, and the two must
    // agree, because positions() reads the key while the replies name the pet.
    配置表 doc;
    for (const auto& [pet, position] : id_at) {
      配置表 record;
      record.set_int("ID", pet);
      record.set_text("名字", "宠" + std::to_string(pet));
      record.set_int("位置", position);
      doc.set_object(std::to_string(pet), record);
    }
    return doc.dump();
  }
  // Replaces both documents of the character. The extra members go into the character document,
  // where the fields that hold a pet back, such as 参战, are set.
  void have(const std::string& pet_doc, const std::string& members = "") {
    character(id(0), members);
    cache(id(0), "宠物", pet_doc);
  }
  // Gives position by id, so a comparison does not depend on the order of members in the document.
  // The keys must be numbers, since std::stoi throws on anything else.
  std::map<int, int> positions() {
    std::map<int, int> out;
    const 配置表 doc = cached(id(0), "宠物");
    for (const std::string& pet : doc.member_names()) out[std::stoi(pet)] = doc.integer("//" + pet + ".位置");
    return out;
  }
  // Pets 900 and up in the first places of the pet store, and pet 1 carried at 1.
  static std::string stored_in(int count) {
    // Starts from pet 1 carried, so that there is a pet to send into the store. With a count of 14
    // the places 351 to 364 are taken by pets 900 to 913, which is a full store.
    配置表 doc = 配置表::from_text(pets({{1, 1}}));
    for (int i = 0; i < count; ++i) {
      配置表 record;
      record.set_int("ID", 900 + i);
      record.set_int("位置", 351 + i);
      doc.set_object(std::to_string(900 + i), record);
    }
    return doc.dump();
  }
};

// In the first row 351 and 352 are taken, so the pet from place 3 lands on 353. In the second, the
// pet at 353 is itself stored and moves down to the gap at 352. In the third, carried places 1 and
// 2 are taken and the pet comes back to 3.
TEST_F(WarehousePets, MovesGoToTheLowestFreePlace) {
  const struct {
    const char* what;
    std::string pets;
    std::string request;
    std::vector<std::string> reply;
    std::map<int, int> after;
  } cases[] = {
      {"a carried pet into the store skips the taken places", pets({{1, 3}, {2, 351}, {3, 352}}), move(1, 3),
       {"2FED", "F0ED pet_store 1 353"}, {{1, 353}, {2, 351}, {3, 352}}},
      {"a stored pet named for storing goes to the lowest other free place", pets({{1, 351}, {2, 353}}),
       move(1, 353), {"2FED", "F0ED pet_store 1 352"}, {{1, 351}, {2, 352}}},
      {"a stored pet back to the first free carried place", pets({{1, 1}, {2, 2}, {3, 352}}), move(2, 352),
       // The emptied place, then the carried pet's panel, bonus, books and basic skills.
       {"F0ED pet_store 1 352 -", "FFE3", "FFE3", "FFE7", "2EF7", "7FEB"}, {{1, 1}, {2, 2}, {3, 3}}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    have(c.pets);
    EXPECT_EQ(ask(client, c.request), c.reply);
    // Compares all pets, so a move that also shifted another pet fails here.
    EXPECT_EQ(positions(), c.after);
  }
}

TEST_F(WarehousePets, RefusalsAndIgnoredRequestsChangeNothing) {
  // Pet 9 does lie at 351, so the request finds its pet and is refused for want of a carried
  // place, not for an empty position.
  const std::string eight_carried =
      pets({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 351}});
  const struct {
    const char* what;
    std::string pets;
    // Character fields for the row. Each of the four that block a move is set to 1, with pet 1
    // lying at position 1.
    std::string members;
    std::string request;
    std::vector<std::string> reply;
  } cases[] = {
      {"a full pet store", stored_in(14), "", move(1, 1), {"1FE5 宠物仓库不足"}},
      {"all carried places taken", eight_carried, "", move(2, 351), {"1FE5 宠物携带上限"}},
      {"no pet at the position", pets({{1, 1}}), "", move(1, 2), {}},
      {"no pet at the store place", pets({{1, 1}}), "", move(2, 360), {}},
      {"a fighting pet", pets({{1, 1}}), R"("参战":1)", move(1, 1), {}},
      {"the pet in 掠阵", pets({{1, 1}}), R"("掠阵":1)", move(1, 1), {}},
      {"a ridden pet", pets({{1, 1}}), R"("乘骑":1)", move(1, 1), {}},
      {"a fighting ghost pet", pets({{1, 1}}), R"("鬼宠参战":1)", move(1, 1), {}},
      {"another direction", pets({{1, 1}}), "", move(3, 1), {}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    have(c.pets, c.members);
    // Read after have() and compared as text, so a refusal that wrote the pets back in another
    // form would fail too, not just one that moved a pet.
    const std::string before = stored(id(0), "宠物");
    EXPECT_EQ(ask(client, c.request), c.reply);
    EXPECT_EQ(stored(id(0), "宠物"), before);
  }
}

// Place 355 holds pet 904, already in the store. With a gap such a pet is moved to it, as in the
// table of moves; with all 14 places taken there is none, and the answer is the same tip a carried
// pet gets.
TEST_F(WarehousePets, AFullStoreRefusesEvenAStoredPet) {
  test_support::ProtocolClient& client = online(id(0));
  have(stored_in(14));
  EXPECT_EQ(ask(client, move(1, 355)), (std::vector<std::string>{"1FE5 宠物仓库不足"}));
}

// The store window shows a pet's stones: one group each after group 0, counted in the
// group count.
TEST_F(WarehousePets, AStoredPetShowsItsStones) {
  配置表 doc = 配置表::from_text(pets({{1, 1}}));
  // The stones are keyed by number, 13 written before 12 on purpose: the record below is expected
  // to list them in this order, not sorted.
  doc.set_value("//1.妖石", boost::json::parse(R"({"13":{"名字":"风寂云清","等级":1,"灵气":9,"属性ID":8,"属性值":12},)"
                                                R"("12":{"名字":"雷极弧光","等级":3,"灵气":10,"属性ID":14,"属性值":33}})"));
  test_support::ProtocolClient& client = online(id(0));
  have(doc.dump());
  const std::vector<字节集> replies_got = replies(client, move(1, 1));
  // Stops the test when the count is wrong, because the second packet is indexed next. The first
  // is the short answer, the second the store's record of the pet.
  ASSERT_EQ(replies_got.size(), 2u);
  const std::string record = net_test::hex(replies_got[1]);
  // 位置 351, then five groups: 0, the two stones, 23 and the closing one.
  EXPECT_NE(record.find(" 01 5F 00 05 00 01 00 84 "), std::string::npos) << record;
  // One run of bytes over both stones and the start of the group after them, so that their order
  // and the absence of anything between them are checked together. The levels 1 and 3 and the
  // values 12 (0C) and 33 (21) come from the JSON above.
  const std::string stones =
      " 0D 02 00 04 00 01 04 08 B7 E7 BC C5 D4 C6 C7 E5 00 1F 02 00 01 00 76 03 00 00 00 09 00 08 03 00 00 00 0C"
      " 0C 02 00 04 00 01 04 08 C0 D7 BC AB BB A1 B9 E2 00 1F 02 00 03 00 76 03 00 00 00 0A 00 0E 03 00 00 00 21"
      " 17 02 00 07 ";
  EXPECT_NE(record.find(stones), std::string::npos) << record;
}

}  // namespace
