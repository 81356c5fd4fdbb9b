// The answers to confirm boxes (5100) over a real session: routing by the pending
// confirmation alone, one answer per confirmation, and the actions the router holds
// itself (the effect pair of "学习力法", the bag clearing).
#include "character/confirm_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "confirm_fixture.h"

namespace {

using character_test::ConfirmTest;
using character_test::item_stack;

struct Routed {
  std::string key;
  std::int32_t answer;
  确定记录 record;
};
std::vector<Routed>& routed() {
  static std::vector<Routed> calls;
  return calls;
}
void record_call(net::ConnectionId, std::int32_t answer, const 确定记录& record) {
  routed().push_back({record.类型, answer, record});
}

// Every route's action replaced by the recorder for the test's length.
class RecordedRoutes {
 public:
  RecordedRoutes() : saved_(确定路由表()) {
    for (确定路由& route : 确定路由表()) route.动作 = record_call;
    routed().clear();
  }
  ~RecordedRoutes() { 确定路由表() = saved_; }

 private:
  std::array<确定路由, 10> saved_;
};

class ConfirmRouter : public ConfirmTest {};

TEST_F(ConfirmRouter, EachKeyReachesItsOwnRouteWithTheAnswerAndTheRecord) {
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  RecordedRoutes recorded;
  const char* keys[] = {"request_team_leader", "学习力法", "删除角色", "选择元婴", "遁入仙魔",
                        "师门所需宠物",        "师门所需物品", "召唤归队", "清理背包", "修炼心法"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    routed().clear();
    pend(c, 确定记录{7, 8, static_cast<std::int32_t>(c), key});
    EXPECT_TRUE(replies(client, answer("0")).empty());
    ASSERT_EQ(routed().size(), 1u);
    EXPECT_EQ(routed()[0].key, key);
    EXPECT_EQ(routed()[0].answer, 0);  // a "no" still reaches the route, which decides
    EXPECT_EQ(routed()[0].record, (确定记录{7, 8, static_cast<std::int32_t>(c), key}));
  }
}

TEST_F(ConfirmRouter, AnAnswerConsumesThePendingConfirmationWhateverItsKey) {
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  RecordedRoutes recorded;
  const struct {
    const char* what;
    const char* key;     // pending before the answer; nullptr: nothing pending
    const char* answer;
    std::int32_t routed_answer;  // -1: no route runs
  } cases[] = {
      {"nothing pending", nullptr, "1", -1},
      {"a key no route knows", "呵呵", "1", -1},
      {"a label-like key of another case", "删除角色 ", "1", -1},
      {"an answer that is no number", "清理背包", "是", 0},
      {"digits then text", "清理背包", "3x", 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    routed().clear();
    if (k.key != nullptr) pend(c, 确定记录{1, 2, 3, k.key});
    EXPECT_TRUE(replies(client, answer(k.answer)).empty());
    EXPECT_EQ(pending(c), 确定记录{});
    if (k.routed_answer < 0) {
      EXPECT_TRUE(routed().empty());
    } else {
      ASSERT_EQ(routed().size(), 1u);
      EXPECT_EQ(routed()[0].answer, k.routed_answer);
    }
  }
  // Answered once: a second answer finds nothing.
  routed().clear();
  pend(c, 确定记录{0, 0, 0, "召唤归队"});
  replies(client, answer("1"));
  replies(client, answer("1"));
  EXPECT_EQ(routed().size(), 1u);
}

TEST_F(ConfirmRouter, LearningChoiceAnswersOneToThreeWithTheEffectPair) {
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  const std::vector<std::string> kPair = {"4D 5A 00 00 00 00 00 00 00 04 A0 05 00 26",
                                          "4D 5A 00 00 00 00 00 00 00 04 A0 05 00 1E"};
  const struct {
    const char* answer;
    bool effects;
  } cases[] = {{"1", true}, {"2", true}, {"3", true}, {"4", false}, {"0", false}, {"-1", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.answer);
    pend(c, 确定记录{0, 0, static_cast<std::int32_t>(c), "学习力法"});
    std::vector<std::string> got;
    for (const 字节集& p : replies(client, answer(k.answer))) got.push_back(net_test::hex(p));
    EXPECT_EQ(got, k.effects ? kPair : std::vector<std::string>{});
  }
}

TEST_F(ConfirmRouter, ClearingTheBagEmptiesSlots41To165AndSavesIt) {
  const std::string bag = R"({"3":)" + item_stack("青岚袍", 1) + R"(,"41":)" + item_stack("回春散", 5) +
                          R"(,"90":)" + item_stack("天星石", 2) + R"(,"165":)" + item_stack("回春散", 1) +
                          R"(,"201":)" + item_stack("轮回石", 1) + "}";
  character(id(0));
  cache(id(0), "背包", bag);
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));

  // "No" leaves the bag as it is.
  pend(c, 确定记录{0, 0, static_cast<std::int32_t>(c), "清理背包"});
  EXPECT_TRUE(replies(client, answer("0")).empty());
  EXPECT_EQ(cached(id(0), "背包").member_names(), (std::vector<std::string>{"3", "41", "90", "165", "201"}));

  pend(c, 确定记录{0, 0, static_cast<std::int32_t>(c), "清理背包"});
  const std::vector<std::string> got = replies_described(client, answer("1"));
  // Worn equipment and the warehouse stay.
  EXPECT_EQ(cached(id(0), "背包").member_names(), (std::vector<std::string>{"3", "201"}));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "5001 背包已清理!");
  EXPECT_EQ(std::count(got.begin(), got.end(), "FFF5"), 165 - 41 + 1);
}

// The school quest's pet goes to the wild-pet shop as its own request would: the shop
// answers for the quest's pet (here: too little money), and a task naming nothing, or
// no task, buys nothing.
TEST_F(ConfirmRouter, TheSchoolQuestsPetIsAskedOfTheWildPetShop) {
  const struct {
    const char* what;
    const char* tasks;
    const char* answer;
    std::vector<std::string> replies;
  } cases[] = {
      {"yes, a pet named", R"({"师门任务":{"名字":"师门任务","所需物品":"青蛙"}})", "1", {"1FE5 金币不足"}},
      {"no", R"({"师门任务":{"名字":"师门任务","所需物品":"青蛙"}})", "0", {}},
      {"a task naming nothing", R"({"师门任务":{"名字":"师门任务","所需物品":""}})", "1", {}},
      {"no task", "{}", "1", {}},
  };
  character(id(0), R"("游戏币":1199)");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    cache(id(0), "任务", k.tasks);
    pend(c, 确定记录{0, 0, static_cast<std::int32_t>(c), "师门所需宠物"});
    EXPECT_EQ(replies_described(client, answer(k.answer)), k.replies);
  }
}

// A notice box sent after a question takes the question away: the player's "yes" is to
// the notice the client shows on top.
TEST_F(ConfirmRouter, ANoticeAfterAQuestionLeavesTheQuestionUnanswered) {
  const std::string bag = R"({"41":)" + item_stack("回春散", 5) + "}";
  const struct {
    const char* what;
    const char* key;
    std::int32_t countdown;
    const char* notice;  // the request that sends the notice
  } cases[] = {
      {"bag clearing, then the recharge notice", "清理背包", 300, "F9 08 75 3F"},
      {"bag clearing, then the gender notice", "清理背包", 300, "F9 08 4E 39"},
      {"the 元婴 window, then the recharge notice", "选择元婴", 0, "F9 08 75 3F"},
  };
  character(id(0), R"("等级":120)");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    cache(id(0), "背包", bag);
    pend(c, 确定记录{id(0), 0, static_cast<std::int32_t>(c), k.key}, k.countdown);
    EXPECT_NE(net_test::commands_of(replies(client, k.notice)).find("B0B8"), std::string::npos);
    EXPECT_TRUE(replies(client, answer("1")).empty());
    EXPECT_EQ(cached(id(0), "背包").member_names(), std::vector<std::string>{"41"});
    EXPECT_EQ(cached(id(0), "角色").integer("元婴类型"), 0);
  }
}

}  // namespace
