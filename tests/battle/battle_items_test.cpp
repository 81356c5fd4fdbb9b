// Items and flight in a practice battle between two players, over their sockets: the bag
// packet reaches the user before the round's script, the cached bag keeps what is left
// of the item, and a player who flees is seen out of battle by the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/actions/round_packets.h"
#include "items/item_packet.h"
#include "sparring_battle.h"

namespace battle_items_test {

using battle_test::be32;
using Packets = std::vector<std::string>;

constexpr std::int32_t kElixirSlot = 45;
constexpr std::int32_t kCoatSlot = 46;

class BattleItems : public battle_test::SparringBattle {
 protected:
  static std::string item(const std::string& name, const std::string& capacity) {
    return R"({"0":{"1":")" + name + R"(","单位":"个","40":3001,"74":1,"205":1,"206":1,"209":"白色","264":")" +
           capacity + R"("}})";
  }
  // The client's action of the round for its own player.
  static void act(test_support::ProtocolClient& from, std::int32_t actor, std::int32_t target, std::int32_t kind,
                  std::int32_t argument = 0) {
    ASSERT_TRUE(from.send_packet_hex("32 02 " + be32(actor) + " " + be32(target) + " " + be32(kind) + " " +
                                     be32(argument) + " 00 00 00 00"));
  }
  // Both clients report the round's playback over, which opens the next round.
  void played(test_support::ProtocolClient& a, test_support::ProtocolClient& b) {
    for (auto* client : {&a, &b}) ASSERT_TRUE(client->send_packet_hex("22 04"));
    drain();
  }
  static std::ptrdiff_t find(const Packets& seen, const std::string& prefix) {
    const auto at = std::find_if(seen.begin(), seen.end(), [&](const std::string& p) { return p.starts_with(prefix); });
    return at == seen.end() ? -1 : at - seen.begin();
  }
  static std::string frame(std::int32_t round, std::int32_t actor, std::int32_t kind) {
    return "4D F7 00 0" + std::to_string(round) + " " + be32(actor) + " 00 0" + std::to_string(kind);
  }
};

// A player down to 1 point (level 50, its reserve spent) fills up from a 血玲珑 of its
// bag; an item of another name does nothing; then it flees and the other player sees it
// out of battle.
TEST_F(BattleItems, AnElixirFromTheBagThenAnotherItemThenFlight) {
  const std::int32_t user = id(0);
  const std::int32_t other = id(1);
  cache(user, "背包",
        R"({"45":)" + item("血玲珑", "气血储量：50000") + R"(,"46":)" + item("布衣", "耐久：5") + "}");
  auto& a = enter(0, R"("等级":50,"最大气血":1000,"气血储备":0,"最大法力":100,"法力储备":10,"速度":10)");
  auto& b = enter(1, R"("等级":30,"最大气血":5000,"最大法力":100,"速度":10)");
  const std::int32_t index = spar(0, 1);
  ASSERT_NE(index, 0);
  ASSERT_EQ(record(index).阵营1.size(), 1u);
  ASSERT_EQ(record(index).阵营1[0].属性.气血, 1);

  // Round 1: the 血玲珑 on itself while the other defends.
  act(a, user, user, 4, kElixirSlot);
  act(b, other, other, 1);
  ASSERT_TRUE(test_support::eventually([&] { return round_of(index) == 2; }));
  const Packets seen = received(a);
  const Packets seen_by_other = received(b);

  const 配置表 elixir = cached(user, "背包").object(std::to_string(kElixirSlot));
  EXPECT_EQ(elixir.text("//0.264"), "气血储量：49001") << "999 points restored";
  EXPECT_EQ(record(index).阵营1[0].属性.气血, 1000);
  发送缓冲 bag_packet;
  快速_道具包_单(bag_packet, kElixirSlot, elixir);
  const std::ptrdiff_t bag_at = find(seen, "FF F5");
  ASSERT_GE(bag_at, 0) << testing::PrintToString(seen);
  EXPECT_EQ(seen[bag_at], payloads_of(bag_packet).at(0));

  发送缓冲 shown;
  道具文本动画(shown, user, user, "血玲珑");
  取玲珑特效(shown, user, true);
  Packets item_frame{frame(1, user, 4) + " " + be32(user) + " 00 00 00 2D"};
  for (const std::string& p : payloads_of(shown)) item_frame.push_back(p);
  item_frame.push_back("FD D5 " + be32(user) + " 00 01 00 06 03 " + be32(1000));
  item_frame.push_back("1D E7 " + be32(user));
  for (const Packets* script : {&seen, &seen_by_other}) {
    const std::ptrdiff_t at = find(*script, frame(1, user, 4));
    ASSERT_GE(at, 0) << testing::PrintToString(*script);
    ASSERT_GE(script->size(), at + item_frame.size());
    EXPECT_EQ(Packets(script->begin() + at, script->begin() + at + item_frame.size()), item_frame);
  }
  EXPECT_LT(bag_at, find(seen, frame(1, user, 4))) << "the bag packet comes before the script";
  EXPECT_EQ(find(seen_by_other, "FF F5"), -1) << "only the bag's owner hears of it";

  // Round 2: an item of another name changes nothing and plays no frame.
  played(a, b);
  const std::string bag_before = cached(user, "背包").dump();
  act(a, user, user, 4, kCoatSlot);
  act(b, other, other, 1);
  ASSERT_TRUE(test_support::eventually([&] { return round_of(index) == 3; }));
  const Packets second = received(a);
  EXPECT_EQ(cached(user, "背包").dump(), bag_before);
  EXPECT_EQ(find(second, "FF F5"), -1) << testing::PrintToString(second);
  EXPECT_EQ(find(second, frame(2, user, 4)), -1) << testing::PrintToString(second);
  EXPECT_NE(find(second, frame(2, other, 0)), -1) << "the round was played: the defence" << testing::PrintToString(second);

  // Round 3: the flight. The other player, on the same map, sees the state packet with no
  // code, at the fleeing player's pace of map looks (at once, or when its second is over).
  played(a, b);
  ASSERT_TRUE(a.send_packet_hex("02 06"));
  act(b, other, other, 1);
  ASSERT_TRUE(test_support::eventually([&] { return round_of(index) == 4; }));
  received(a);
  net::ConnectionId fled = 0;
  logic([&] { fled = 客户表().ID取客户(user); });
  until_looks_sent(fled);
  const Packets third = received(b);
  const auto last_state = std::find_if(third.rbegin(), third.rend(), [&](const std::string& p) {
    return p.starts_with("F0 E7 " + be32(user));
  });
  ASSERT_NE(last_state, third.rend()) << testing::PrintToString(third);
  EXPECT_EQ(*last_state, "F0 E7 " + be32(user) + " 00");
  const std::ptrdiff_t flight_at = find(third, frame(3, user, 7));
  ASSERT_GE(flight_at, 0) << testing::PrintToString(third);
  ASSERT_GE(third.size(), static_cast<std::size_t>(flight_at) + 3);
  EXPECT_EQ(third[flight_at + 1], "1D E5 " + be32(user));
  EXPECT_EQ(third[flight_at + 2], "1D E7 " + be32(user));
  EXPECT_EQ(state(0).在战斗, 0);

  // Their reports end the battle for both.
  for (auto* client : {&a, &b}) ASSERT_TRUE(client->send_packet_hex("22 04"));
  EXPECT_TRUE(test_support::eventually([&] { return battle_of(0) == 0 && battle_of(1) == 0; }));
}

}  // namespace battle_items_test
