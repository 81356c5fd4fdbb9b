// The walk request F0 C2 over the real socket: what the map sees, what is stored, and
// how steps count toward a random encounter.
#include "world/walking.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/random.h"
#include "frames.h"
#include "movement_fixture.h"

namespace {

using net_test::be32;
using world_test::MovementTest;

class Walking : public MovementTest {
 protected:
  void TearDown() override {
    core::random::reset();
    MovementTest::TearDown();
  }

  // One walk of player 0 to (x, 20) facing 4; answers whether that point was stored.
  bool step_stored(test_support::ProtocolClient& walker, int x) {
    const 坐标记录 before = position(0);
    EXPECT_TRUE(walker.send_packet_hex(walk(id(0), k揽仙镇, {{x - 1, 20}, {x, 20}}, 4)));
    // Every step is shown, the stored ones and the one that triggers the check alike; the
    // latter may first bring the walker a battle.
    std::optional<字节集> shown = walker.read_packet();
    while (shown && net_test::command_code(*shown) != 0x402F) shown = walker.read_packet();
    EXPECT_EQ(shown ? net_test::hex(*shown) : "", step_frame(x, 20, id(0), 4)) << x;
    const 坐标记录 after = position(0);
    if (after == before) return false;
    EXPECT_EQ(after, (坐标记录{x, 20, 4, k揽仙镇}));
    return true;
  }
  // The steps, of those walked from x = 11 on, whose point was not stored.
  std::vector<int> unstored_steps(test_support::ProtocolClient& walker, int steps) {
    std::vector<int> out;
    for (int n = 1; n <= steps; ++n) {
      if (!step_stored(walker, 10 + n)) out.push_back(n);
    }
    return out;
  }
};

TEST_F(Walking, TheLastPointIsShownToTheWholeMapAndStored) {
  test_support::ProtocolClient& walker = player(0, {10, 20, 0, k揽仙镇});
  test_support::ProtocolClient& neighbour = player(1, {40, 40, 0, k揽仙镇});
  test_support::ProtocolClient& elsewhere = player(2, {10, 20, 0, k天墉城});
  // The mover id names the neighbour: the sender walks itself all the same.
  ASSERT_TRUE(walker.send_packet_hex(walk(id(1), k揽仙镇, {{11, 20}, {12, 21}, {300, 258}}, 0x0105)));
  const std::vector<std::string> step{step_frame(300, 258, id(0), 0x05)};
  EXPECT_EQ(drain(walker), step);
  EXPECT_EQ(drain(neighbour), step);
  EXPECT_TRUE(sent_nothing(elsewhere));
  EXPECT_EQ(position(0), (坐标记录{300, 258, 0x0105, k揽仙镇}));
  EXPECT_EQ(position(1), (坐标记录{40, 40, 0, k揽仙镇}));
}

// A client that walks without pause (33,000 steps a second over a fast link) reached
// everybody on its map with every step: a neighbour now sees the walker at most four times
// a second, last where it stopped, while the walker's own client gets each step at once
// and the server stores the last point.
TEST_F(Walking, AFloodOfStepsReachesANeighbourFourTimesASecondEndingWhereTheWalkerStopped) {
  test_support::ProtocolClient& walker = player(0, {10, 20, 0, k揽仙镇});
  test_support::ProtocolClient& neighbour = player(1, {40, 40, 0, k揽仙镇});
  // Within the steps a session may send at once: what passes its allowance is all paced.
  constexpr int kSteps = 150;
  字节集 burst;
  for (int x = 1; x <= kSteps; ++x) {
    const 字节集 packet = test_support::ProtocolClient::frame(十六进制到字节集(walk(id(0), k揽仙镇, {{x, 20}, {x, 21}}, 6)));
    burst.insert(burst.end(), packet.begin(), packet.end());
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(walker.send_raw(burst));
  const std::vector<std::string> own = frames_of(walker, 0x402F);
  until_steps_sent(connection(0));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const std::vector<std::string> seen = frames_of(neighbour, 0x402F);

  const std::string last = step_frame(kSteps, 21, id(0), 6);
  ASSERT_EQ(own.size(), static_cast<std::size_t>(kSteps));
  EXPECT_EQ(own.front(), step_frame(1, 21, id(0), 6));
  EXPECT_EQ(own.back(), last);
  EXPECT_EQ(position(0), (坐标记录{kSteps, 21, 6, k揽仙镇}));
  // The first at once, then one a quarter at most.
  EXPECT_LE(seen.size(), 2 + static_cast<std::size_t>(elapsed / k地图步伐间隔));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), own.front());
  EXPECT_EQ(seen.back(), last);
}

// The quarters of all walkers end by one sweep: walkers whose steps wait at the same time
// are each shown where they stopped, the later one by what the sweep of the sooner leaves.
TEST_F(Walking, WalkersWaitingTogetherAreEachShownWhereTheyStopped) {
  test_support::ProtocolClient& first = player(0, {10, 20, 0, k揽仙镇});
  test_support::ProtocolClient& second = player(1, {10, 30, 0, k揽仙镇});
  test_support::ProtocolClient& neighbour = player(2, {40, 40, 0, k揽仙镇});
  // Steps from..to in one write: the first of a quarter shown at once, the others wait.
  const auto steps = [&](int walker, int y, int from, int to) {
    字节集 burst;
    for (int x = from; x <= to; ++x) {
      const 字节集 packet =
          test_support::ProtocolClient::frame(十六进制到字节集(walk(id(walker), k揽仙镇, {{x, y}, {x, y + 1}}, 6)));
      burst.insert(burst.end(), packet.begin(), packet.end());
    }
    return burst;
  };
  // Each write is answered before the next: the first walker's quarter begins, then the
  // second's; then each one's steps wait for its quarter's end, the first's sooner.
  ASSERT_TRUE(first.send_raw(steps(0, 20, 1, 1)));
  replies_to(first);
  ASSERT_TRUE(second.send_raw(steps(1, 30, 1, 1)));
  replies_to(second);
  ASSERT_TRUE(first.send_raw(steps(0, 20, 2, 3)));
  replies_to(first);
  ASSERT_TRUE(second.send_raw(steps(1, 30, 2, 3)));
  replies_to(second);
  until_steps_sent(connection(0));
  until_steps_sent(connection(1));

  std::vector<std::string> of_first, of_second;
  for (const std::string& f : frames_of(neighbour, 0x402F)) {
    if (f.ends_with(be32(id(0)) + " 06")) of_first.push_back(f);
    if (f.ends_with(be32(id(1)) + " 06")) of_second.push_back(f);
  }
  ASSERT_FALSE(of_first.empty());
  ASSERT_FALSE(of_second.empty());
  EXPECT_EQ(of_first.front(), step_frame(1, 21, id(0), 6));
  EXPECT_EQ(of_first.back(), step_frame(3, 21, id(0), 6));
  EXPECT_EQ(of_second.front(), step_frame(1, 31, id(1), 6));
  EXPECT_EQ(of_second.back(), step_frame(3, 31, id(1), 6));
}

// The walk is stored where map entry reads the others from: a player arriving later is
// shown the walker at the walk's last point.
TEST_F(Walking, ALaterArrivalSeesTheWalkerWhereItWalked) {
  test_support::ProtocolClient& walker = player(0, {10, 20, 0, k揽仙镇});
  test_support::ProtocolClient& arrival = player(1, {10, 20, 0, k天墉城});
  ASSERT_TRUE(walker.send_packet_hex(walk(id(0), k揽仙镇, {{32, 44}, {33, 44}}, 2)));
  ASSERT_TRUE(walker.read_packet().has_value());
  ASSERT_TRUE(arrival.send_packet_hex("10 30 " + world_test::text8("揽仙镇")));
  std::vector<std::string> walker_shown;
  for (const std::string& f : frames_of(arrival, 0xFFF9)) {
    // FF F9: the object id, then int16 x and int16 y.
    if (f.substr(36, 11) == be32(id(0))) walker_shown.push_back(f.substr(48, 11));
  }
  EXPECT_EQ(walker_shown, std::vector<std::string>{"00 21 00 2C"});
}

// A walk that is not whole, or not on the walker's own map, is neither shown, stored nor
// counted: with encounters on, the seventh walk that counts still triggers the check.
TEST_F(Walking, BrokenWalksAreDroppedUncounted) {
  test_support::ProtocolClient& walker = player(0, {10, 20, 0, k揽仙镇});
  test_support::ProtocolClient& neighbour = player(1, {40, 40, 0, k揽仙镇});
  logic([&] { 客户表().置驱魔(connection(0), 0); });
  for (int n = 1; n <= 6; ++n) ASSERT_TRUE(step_stored(walker, 10 + n));
  until_steps_sent(connection(0));
  drain(neighbour);
  const 坐标记录 at = position(0);
  const struct {
    const char* name;
    std::string payload;
  } broken[] = {
      {"another map", walk(id(0), k天墉城, {{50, 50}}, 4)},
      {"no path point", walk(id(0), k揽仙镇, {}, 4)},
      {"a point short of its count", "F0 C2 " + be32(id(0)) + " " + be32(k揽仙镇) + " 00 00 00 00 00 03 " +
                                         "00 32 00 32 00 33 00 33 00 04"},
      {"no facing", "F0 C2 " + be32(id(0)) + " " + be32(k揽仙镇) + " 00 00 00 00 00 01 00 32 00 32"},
      {"cut before the count", "F0 C2 " + be32(id(0)) + " " + be32(k揽仙镇)},
  };
  for (const auto& k : broken) {
    ASSERT_TRUE(walker.send_packet_hex(k.payload)) << k.name;
    EXPECT_TRUE(sent_nothing(walker)) << k.name;
    EXPECT_TRUE(sent_nothing(neighbour)) << k.name;
    EXPECT_EQ(position(0), at) << k.name;
  }
  EXPECT_FALSE(step_stored(walker, 17));
}

TEST_F(Walking, WithoutExorcismEverySeventhStepIsShownButNotStored) {
  test_support::ProtocolClient& walker = player(0, {10, 20, 0, k揽仙镇});
  ASSERT_TRUE(walker.send_packet_hex("F9 08 4E 29"));  // 20009: incense off
  EXPECT_EQ(net_test::commands_of(std::vector<字节集>{*walker.read_packet(), *walker.read_packet()}), "1FE5 23A9");
  EXPECT_EQ(unstored_steps(walker, 15), (std::vector<int>{7, 14}));
}

TEST_F(Walking, AfterEnteringEveryStepIsStored) {
  test_support::ProtocolClient& walker = player(0, {10, 20, 0, k揽仙镇});
  EXPECT_EQ(unstored_steps(walker, 15), std::vector<int>{});
}

// The escort counts despite the incense, against a threshold drawn from 3 to 7 at
// every step.
TEST_F(Walking, AnEscortTriggersFromTheThirdToTheSeventhStep) {
  test_support::ProtocolClient& walker = player(0, {10, 20, 0, k揽仙镇});
  cache(id(0), "任务", R"({"押送镖银":{"名字":"押送镖银"}})");
  core::random::script({3, 3, 3});
  EXPECT_EQ(unstored_steps(walker, 3), std::vector<int>{3});
  core::random::script({7, 7, 7, 7, 7, 7, 7});
  EXPECT_EQ(unstored_steps(walker, 7), std::vector<int>{7});
}

}  // namespace
