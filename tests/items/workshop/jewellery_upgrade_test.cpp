// The jewellery upgrade (operation 32) over a real socket; the sample's level-80 ranges:
// bracelets "5" and "9" 3-9, necklaces "223" 1-3.
#include "items/workshop/jewellery_upgrade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// A piece of jewellery with that many failures since the last success and those groups.
std::string upgraded_piece(const std::string& name, int position, int failures, const std::string& groups) {
  // The groups are appended after group "1", so they start with a comma or are empty. "459" at 2,
  // "460" at 0 and "3" at 248 are the starting points that a success moves to 3, 100000 and 258.
  return R"({"0":{"1":")" + name + R"(","205":85,"74":1,"202":)" + std::to_string(position) +
         R"(,"306":7001,"203":1,"270":0,"459":2,"460":0,"461":)" + std::to_string(failures) + R"(},"1":{"3":248})" +
         groups + "}";
}

class JewelleryUpgrade : public WorkshopTest {
 protected:
  // Stores the purse and the bag before the first connection and reuses that connection in later
  // calls, so each table case begins with full funds.
  test_support::ProtocolClient& player(long long experience, long long coins, const std::string& bag_json) {
    player_with_skills(id(0), R"("等级":90,"经验":)" + std::to_string(experience) + R"(,"游戏币":)" +
                                  std::to_string(coins));
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
    return *client_;
  }
  // Runs one try on slot 41 with exactly its cost, 24,000,000 experience and 1,000,000 coins.
  // Returns the described packets and, if asked, the last one in hex; when no packet came, that
  // text is left as it was.
  std::vector<std::string> attempt(const std::string& bag_json, std::vector<std::int32_t> draws,
                                   std::string* last_hex = nullptr) {
    auto& client = player(24000000, 1000000, bag_json);
    // The script is set once the player is ready, right before the request that uses it.
    core::random::script(std::move(draws));
    const std::vector<字节集> packets = replies(client, op(41, 32));
    std::vector<std::string> out;
    for (const 字节集& p : packets) out.push_back(describe_workshop(p));
    if (last_hex != nullptr && !packets.empty()) *last_hex = net_test::hex(packets.back());
    return out;
  }
};

TEST_F(JewelleryUpgrade, AFailureCountsAndCostsBoth) {
  std::string b225;
  // After 3 failures the chance is still drawn: 4001 misses, while 4000 hits in the next test.
  EXPECT_EQ(attempt(layout({in(41, upgraded_piece("闭月双环", 6, 3, R"(,"2":{"5":4})"))}), {4001}, &b225),
            (std::vector<std::string>{"FFF7 panel", "FFF5 41 闭月双环", "A0E7 0 equip_upgrade", "B225"}));
  // 07 is the length of what follows: the command B2 25, then 00 00 1B 59, which is the uid 7001,
  // and a last byte of 00 because nothing was raised.
  EXPECT_EQ(b225, "4D 5A 00 00 00 00 00 00 00 07 B2 25 00 00 1B 59 00");
  EXPECT_EQ(bag(id(0)).integer("//41.0.461"), 4);
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(document(id(0)).integer64("经验"), 0);
}

TEST_F(JewelleryUpgrade, ASuccessRaisesOneAttributeWithinItsRange) {
  const struct {
    const char* what;
    std::string piece;
    // After 40 failures the draws are group (2 blue, 1 pink), attribute and new value; below that,
    // the chance comes first. {2, 1, 2, 2, 5} picks blue "5", which is full at 9, then blue "13"
    // and sets it to 5. The last draw is the value itself, not an addition: 4 becomes 7 with {2,
    // 1, 7}.
    std::vector<std::int32_t> draws;
    const char* path;
    int value;
    // "01" means an attribute was raised. With everything full it is "00", and a 12 above the
    // range's 9 counts as full too.
    const char* b225;
  } cases[] = {
      {"40 failures: no chance drawn; blue 5 of a bracelet", upgraded_piece("闭月双环", 6, 40, R"(,"2":{"5":4},"3":{"9":4})"),
       {2, 1, 7}, "//41.2.5", 7, "01"},
      {"the chance hits; pink 9", upgraded_piece("闭月双环", 6, 0, R"(,"2":{"5":4},"3":{"9":4})"), {4000, 1, 1, 8}, "//41.3.9", 8,
       "01"},
      {"an empty blue group: the draw takes pink", upgraded_piece("闭月双环", 6, 40, R"(,"2":{},"3":{"9":4})"), {2, 1, 6},
       "//41.3.9", 6, "01"},
      {"a necklace reads its own table", upgraded_piece("天机锁链", 4, 40, R"(,"2":{"223":1})"), {2, 1, 3}, "//41.2.223", 3, "01"},
      {"the drawn attribute is full, the other is not: draw again", upgraded_piece("闭月双环", 6, 40, R"(,"2":{"5":9,"13":3})"),
       {2, 1, 2, 2, 5}, "//41.2.13", 5, "01"},
      {"every attribute full", upgraded_piece("闭月双环", 6, 40, R"(,"2":{"5":9},"3":{"9":12})"), {2, 1}, "//41.2.5", 9, "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string b225;
    // The name is read from the piece itself, which isn't in a slot yet, hence the path without
    // 41. Unlike a failure, these replies have no A0E7 packet.
    EXPECT_EQ(attempt(layout({in(41, c.piece)}), c.draws, &b225),
              (std::vector<std::string>{"FFF7 panel", "FFF5 41 " + 配置表::from_text(c.piece).text("//0.1"), "B225"}));
    EXPECT_EQ(b225, std::string("4D 5A 00 00 00 00 00 00 00 07 B2 25 00 00 1B 59 ") + c.b225);
    const 配置表 b = bag(id(0));
    EXPECT_EQ(b.integer(c.path), c.value);
    // The counters move and the cost is taken in all cases, even when every attribute is full and
    // no value changes.
    EXPECT_EQ(b.integer("//41.0.459"), 3);
    EXPECT_EQ(b.integer("//41.0.460"), 100000);
    EXPECT_EQ(b.integer("//41.0.461"), 0);
    EXPECT_EQ(b.integer("//41.1.3"), 258);
    EXPECT_EQ(money(), 0);
  }
}

TEST_F(JewelleryUpgrade, RefusalsChangeNothing) {
  const struct {
    const char* what;
    // Each short case is one below the cost of one resource while the other is met exactly, so
    // either alone is enough to refuse.
    long long experience, coins;
    std::string bag;
    int slot;
    std::vector<std::string> reply;
  } cases[] = {
      {"experience short", 23999999, 1000000, layout({in(41, upgraded_piece("闭月双环", 6, 0, R"(,"2":{"5":4})"))}), 41,
       {"1FE5 #Y您的经验或者游戏币不足，请满足需求后在来把"}},
      {"coins short", 24000000, 999999, layout({in(41, upgraded_piece("闭月双环", 6, 0, R"(,"2":{"5":4})"))}), 41,
       {"1FE5 #Y您的经验或者游戏币不足，请满足需求后在来把"}},
      {"no blue or pink attribute", 24000000, 1000000, layout({in(41, upgraded_piece("闭月双环", 6, 0, ""))}), 41, {}},
      {"not jewellery", 24000000, 1000000, layout({in(41, upgraded_piece("赤霄剑", 1, 0, R"(,"2":{"2":4})"))}), 41, {}},
      {"a worn piece", 24000000, 1000000, layout({in(6, upgraded_piece("闭月双环", 6, 0, R"(,"2":{"5":4})"))}), 6, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Calls player directly, since attempt fixes both the funds and slot 41, which these cases
    // need to vary.
    auto& client = player(c.experience, c.coins, c.bag);
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(client, op(c.slot, 32)), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

}  // namespace
