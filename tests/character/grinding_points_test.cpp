// The grinding points' stage rewards over a character in the game: B0A6 sent by the
// client, the panel B0A1 and the bounty token it gets; the draw of the double token is
// scripted.
#include "character/grinding_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "request_fixture.h"
#include "support/sample_data.h"

namespace {

using character_test::item_stack;
using character_test::RequestTest;

class GrindingPoints : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
  }
  void TearDown() override {
    test_support::unload_table("道具配置");
    test_support::unload_table("叠加配置");
    core::random::reset();
    RequestTest::TearDown();
  }

  // The character with its points and claimed stages, and a bag as given.
  void prepare(int points, std::vector<int> claimed, const std::string& bag = "{}") {
    std::string members = R"("刷道积分":)" + std::to_string(points);
    for (int stage : claimed) members += R"(,"刷道积分)" + std::to_string(stage) + R"(":1)";
    character(id(0), members);
    cache(id(0), "背包", bag);
  }
  static std::string claim(int index) { return "B0 A6 00 " + be16(index).substr(3); }
  int tokens(const std::string& name) { return bag_units(id(0), name); }
};

TEST_F(GrindingPoints, AStageIsClaimedOnceFromItsThresholdAndKeepsThePoints) {
  const struct {
    const char* what;
    int points;
    std::vector<int> claimed;
    int index;
    int draw;               // the chance's draw of 1 to 10000: up to 3000 gives the double token
    const char* panel;      // B0A1's payload, or nullptr for a refusal
    const char* token;
    const char* refusal;
  } cases[] = {
      {"299 points for stage 1", 299, {}, 0, 1, nullptr, nullptr,
       "1FE5 当前阶段所需刷道积分#R不足#n，无法对话当前阶段奖励"},
      {"300 points for stage 1", 300, {}, 0, 3001, "B0 A1 00 00 01 2C 00 00 00 01 00 00 00 00", "强盗领赏令", nullptr},
      {"stage 3 while 2 is open", 1200, {1}, 2, 3000, "B0 A1 00 00 04 B0 00 00 00 05 00 00 00 00",
       "强盗领赏令（双倍）", nullptr},
      {"stage 3 again", 1200, {1, 3}, 2, 1, nullptr, nullptr, "1FE5 你已经领取过本次奖励，#R无法再次领取#n本阶段奖励"},
      {"stage 10 by index 9, the others taken", 13800, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 9999,
       "B0 A1 00 00 35 E8 00 00 03 FF 00 00 00 00", "强盗领赏令", nullptr},
      {"stage 10 one point short", 13799, {}, 9, 1, nullptr, nullptr,
       "1FE5 当前阶段所需刷道积分#R不足#n，无法对话当前阶段奖励"},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.points, c.claimed);
    core::random::script({c.draw});
    const auto packets = replies(client, claim(c.index));
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("刷道积分"), c.points);
    const std::string stage_key = "刷道积分" + std::to_string(c.index + 1);
    if (c.panel == nullptr) {
      EXPECT_EQ(described(packets), std::vector<std::string>{c.refusal});
      EXPECT_EQ(tokens("强盗领赏令") + tokens("强盗领赏令（双倍）"), 0);
      continue;
    }
    ASSERT_EQ(net_test::commands_of(packets), "B0A1 FFF5 A004 5001");
    EXPECT_EQ(payload(packets[0]), c.panel);
    EXPECT_EQ(describe(packets[3]), std::string("5001 你获得了#R1#n张#R") + c.token);
    EXPECT_EQ(tokens(c.token), 1);
    EXPECT_EQ(after.integer(stage_key), 1);
  }
}

TEST_F(GrindingPoints, AFullBagLeavesTheStageOpenUntilThereIsRoom) {
  std::string full = "{";
  for (int slot = 41; slot <= 165; ++slot) {
    full += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + item_stack("回春散", 1000);
  }
  full += "}";
  test_support::ProtocolClient& client = online(id(0));
  prepare(300, {}, full);
  EXPECT_EQ(described(replies(client, claim(0))), std::vector<std::string>{"1FE5 背包不足"});
  EXPECT_EQ(cached(id(0), "角色").integer("刷道积分1"), 0);

  配置表 bag = cached(id(0), "背包");
  bag.remove("100");
  cache(id(0), "背包", bag.dump());
  EXPECT_EQ(net_test::commands_of(replies(client, claim(0))), "B0A1 FFF5 A004 5001");
  EXPECT_EQ(cached(id(0), "角色").integer("刷道积分1"), 1);
  EXPECT_EQ(tokens("强盗领赏令") + tokens("强盗领赏令（双倍）"), 1);
}

// Where the tokens stack, a full bag may hold room for one of them alone. The claim asks
// room for both before it draws: otherwise a bag with room for the double token only
// refused every plain draw and the player claimed again until the double one came.
TEST_F(GrindingPoints, ADrawIsNeverRefusedForRoomAndTriedAgain) {
  ASSERT_TRUE(test_support::set_table("叠加配置", R"({"强盗领赏令":1,"强盗领赏令（双倍）":1})"));
  const struct {
    const char* what;
    const char* stacked;  // the one token with a stack of room in the full bag
  } cases[] = {{"room for the double token alone", "强盗领赏令（双倍）"}, {"room for the plain token alone", "强盗领赏令"}};
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::string full = "{";
    for (int slot = 41; slot <= 165; ++slot) {
      full += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" +
              (slot == 41 ? item_stack(k.stacked, 1) : item_stack("回春散", 1000));
    }
    full += "}";
    prepare(300, {}, full);
    // A plain draw, then a double one: neither is reached.
    core::random::script({3001, 1});
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(described(replies(client, claim(0))), std::vector<std::string>{"1FE5 背包不足"});
    }
    EXPECT_EQ(core::random::script_left(), 2u);
    EXPECT_EQ(cached(id(0), "角色").integer("刷道积分1"), 0);
    EXPECT_EQ(tokens("强盗领赏令") + tokens("强盗领赏令（双倍）"), 1);
    core::random::reset();
  }
}

TEST_F(GrindingPoints, AStagePastTheTenthIsDropped) {
  test_support::ProtocolClient& client = online(id(0));
  for (int index : {10, 255}) {
    prepare(20000, {});
    const std::string before = cached(id(0), "角色").dump();
    EXPECT_TRUE(replies(client, claim(index)).empty()) << index;
    EXPECT_EQ(cached(id(0), "角色").dump(), before) << index;
    EXPECT_EQ(tokens("强盗领赏令") + tokens("强盗领赏令（双倍）"), 0) << index;
  }
}

}  // namespace
