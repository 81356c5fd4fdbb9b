// Reform (operation 3) and its preview (80 06) over a real socket, with the configured
// chance absent (0), so progress alone decides.
#include "items/workshop/reform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/clock.h"
#include "workshop_fixture.h"

namespace {

using namespace workshop_test;
using namespace std::chrono_literals;

// Every piece starts with progress "198" at 0 and "306" at 8181; the reform level goes into "208".
// HighLevelsAreAnnouncedAndTwelveIsTheLast searches for the text "198":0, so that spelling has to
// stay.
std::string piece(const char* name, int position, int level, int reform, int bound = 0) {
  return R"({"0":{"1":")" + std::string(name) + R"(","205":)" + std::to_string(level) + R"(,"74":1,"202":)" +
         std::to_string(position) + R"(,"306":8181,"203":1,"270":)" + std::to_string(bound) + R"(,"208":)" +
         std::to_string(reform) + R"(,"198":0}})";
}

class Reform : public WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    // With the clock fixed, time moves only through attempt(), and the limit between two attempts
    // does not depend on how fast the test runs.
    core::clock::fix(core::clock::now());
  }
  // One attempt, a second after the last one.
  std::vector<std::string> attempt(int slot, const char* argument) {
    core::clock::advance(2s);
    return ask(*client_, op(slot, 3, argument));
  }
  // The money argument is raw JSON members placed after the level and the name, so a case can name
  // just the currencies it needs. The connection is opened on the first call and reused; later
  // calls only replace the stored character and bag.
  void owner(const std::string& money, const std::string& bag_json) {
    player_with_skills(id(0), R"("等级":80,"名字":"检",)" + money);
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
  }
};

// Mode "0" pays 10000 gold ingots on top of the 110000 fee and needs no luck: reform 4 becomes 5
// in one attempt. The bound flag stays 0 in this mode.
TEST_F(Reform, IngotsAlwaysTakeAtLowLevels) {
  owner(R"("游戏币":110000,"金元宝":20000)", layout({in(41, piece("赤霄剑", 1, 80, 4))}));
  EXPECT_EQ(attempt(41, "0"),
            (std::vector<std::string>{"1FE5 你消耗了#R10000金元宝#n改造装备", "FFF7 001B03=0", "FFF7 007803=10000",
                                      "23A9 48 41_0", "5001 恭喜你！你的#Y赤霄剑#n改造成功!", "23A9 48 41_-2",
                                      "A0E7 1 equip_upgrade#41", "FFF5 41 赤霄剑", "FFE7", "8007",
                                      "A0E7 1 equip_upgrade#41"}));
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//41.0.208"), 5);
  EXPECT_EQ(b.object("//41.10").dump(), R"({"3":5005,"10":5005,"220":4})");
  EXPECT_EQ(b.integer("//41.0.270"), 0);
}

// Mode "1" takes silver ingots first and binds the piece for it. With 9999 silver, one short of
// the price, the whole 10000 is taken in gold instead and the piece stays unbound.
TEST_F(Reform, BoundIngotModePaysSilverOrFallsBackToGold) {
  const struct {
    const char* what;
    const char* money;
    const char* paid;
    int bound;
  } cases[] = {
      {"silver pays and binds", R"("游戏币":110000,"银元宝":10000,"金元宝":10000)", "FFF7 007703=0", 2},
      {"gold pays and leaves the flag", R"("游戏币":110000,"银元宝":9999,"金元宝":10000)", "FFF7 007803=0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    owner(c.money, layout({in(41, piece("赤霄剑", 1, 80, 0))}));
    const std::vector<std::string> reply = attempt(41, "1");
    // The first two packets are the notice and the fee, so index 2 is the ingot balance; the
    // assertion keeps a short reply from being read past its end.
    ASSERT_GE(reply.size(), 3u);
    EXPECT_EQ(reply[2], c.paid);
    EXPECT_EQ(bag(id(0)).integer("//41.0.270"), c.bound);
    EXPECT_EQ(bag(id(0)).integer("//41.0.208"), 1);
  }
}

TEST_F(Reform, StonesBuildProgressUntilTheFourthTakes) {
  // Unbound stones only with the bind choice off: the bound stack stays.
  owner(R"("游戏币":1000000)", layout({in(1, piece("踏风靴", 10, 70, 0)), in(42, stack("超级晶石", 4, 2)),
                                       in(43, stack("超级晶石", 4))}));
  // In "1_0" the first number is the count of stones and the second the bind choice. Shoes take
  // 超级晶石 here, while the weapon cases use 超级灵石.
  const std::vector<std::string> first = attempt(1, "1_0");
  EXPECT_EQ(first, (std::vector<std::string>{"FFF7 001B03=900000",
                                             "1FE5 真遗憾！改造失败了,改造完成度增加了#R33.3333%#W点完成度,目前改造程度#R33.333333%",
                                             "A0E7 0 equip_upgrade#1", "FFF5 1 踏风靴", "FFF5 43 超级晶石", "FFE7",
                                             "8007"}));
  EXPECT_EQ(bag(id(0)).integer("//1.0.198"), 33333333);
  attempt(1, "1_0");
  attempt(1, "1_0");
  // Three failures add 33333333 each and stop one unit short of 100000000, the full hundred
  // percent. The fourth stone passes it, and the surplus is dropped: "198" goes back to 0.
  EXPECT_EQ(bag(id(0)).integer("//1.0.198"), 99999999);
  const std::vector<std::string> fourth = attempt(1, "1_0");
  EXPECT_EQ(std::count(fourth.begin(), fourth.end(), std::string("A0E7 1 equip_upgrade#1")), 1);
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//1.0.208"), 1);
  EXPECT_EQ(b.integer("//1.0.198"), 0);
  // Shoes of level 70 at reform 1: 66 x 3 and 66 x 1.6 = 105.6, truncated.
  EXPECT_EQ(b.object("//1.10").dump(), R"({"7":198,"8":105})");
  EXPECT_EQ(b.integer("//42.0.203"), 4);
  EXPECT_FALSE(b.has("43"));
  // A failed attempt costs the full fee as well, so four attempts take 400000 and all four unbound
  // stones.
  EXPECT_EQ(money(), 1000000 - 4 * 100000);
}

TEST_F(Reform, ASecondAttemptWithinASecondAndRefusals) {
  owner(R"("游戏币":1000000,"金元宝":20000)", layout({in(41, piece("赤霄剑", 1, 80, 0))}));
  attempt(41, "0");
  const std::string bag_before = stored(id(0), "背包");
  // Calling ask() directly leaves the clock where it was, so this attempt falls in the same
  // instant as the one before. It gets only the failure packet and costs nothing, although fee and
  // ingots would suffice.
  EXPECT_EQ(ask(*client_, op(41, 3, "0")), std::vector<std::string>{"A0E7 0 equip_upgrade#41"});
  EXPECT_EQ(stored(id(0), "背包"), bag_before);

  // Amounts sit one below the limit where a limit is tested: 9999 ingots, 109999 coins. The 20000
  // silver ingots in the third case show that mode "0" does not fall back to silver.
  const struct {
    const char* what;
    const char* money;
    std::string bag;
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"level 59", R"("游戏币":1000000,"金元宝":20000)", layout({in(41, piece("赤霄剑", 1, 59, 0))}), "0", {}},
      {"reform 12", R"("游戏币":1000000,"金元宝":20000)", layout({in(41, piece("赤霄剑", 1, 80, 12))}), "0", {}},
      {"no ingots", R"("游戏币":1000000,"银元宝":20000,"金元宝":9999)", layout({in(41, piece("赤霄剑", 1, 80, 0))}), "0",
       {"1FE5 元宝不足"}},
      {"short of the fee", R"("游戏币":109999,"金元宝":20000)", layout({in(41, piece("赤霄剑", 1, 80, 0))}), "0",
       {"1FE5 金币不足"}},
      {"stones short", R"("游戏币":1000000)", layout({in(41, piece("赤霄剑", 1, 80, 0)), in(42, stack("超级灵石", 1))}),
       "2_1", {}},
      {"bound stones with the choice off", R"("游戏币":1000000)",
       layout({in(41, piece("赤霄剑", 1, 80, 0)), in(42, stack("超级灵石", 1, 2))}), "1_0", {}},
      {"another form", R"("游戏币":1000000,"金元宝":20000)", layout({in(41, piece("赤霄剑", 1, 80, 0))}), "2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    owner(c.money, c.bag);
    const std::string document_before = stored(id(0), "角色");
    // attempt() moves the clock on first, so none of these refusals can come from the time limit.
    EXPECT_EQ(attempt(41, c.argument), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

TEST_F(Reform, PreviewShowsTheNextLevelAndChangesNothing) {
  const std::string start = layout({in(41, piece("赤霄剑", 1, 80, 4))});
  owner(R"("游戏币":0)", start);
  // Hex 29 is slot 41 and the next byte is the previewed operation: 03 and 0F are answered, 04 is
  // not. The owner has no coins, so a preview needs no fee.
  const std::vector<字节集> reform = replies(*client_, "80 06 00 29 03 " + text8("x"));
  ASSERT_EQ(reform.size(), 1u);
  // Eleven characters cover four bytes in hex with the spaces between them; the rest of the
  // preview is not compared.
  EXPECT_EQ(payload(reform[0]).substr(0, 11), "80 07 29 03");
  const std::vector<字节集> evolution = replies(*client_, "80 06 00 29 0F " + text8("x"));
  ASSERT_EQ(evolution.size(), 1u);
  EXPECT_EQ(payload(evolution[0]).substr(0, 11), "80 07 29 0F");
  EXPECT_TRUE(replies(*client_, "80 06 00 29 04 " + text8("x")).empty());
  EXPECT_EQ(stored(id(0), "背包"), start);
}

TEST_F(Reform, HighLevelsAreAnnouncedAndTwelveIsTheLast) {
  // Progress one short of certain: one stone completes it at any level.
  std::string at_eleven = piece("赤霄剑", 1, 80, 11);
  // The 7 characters replaced are exactly "198":0, so the closing braces after it stay in place.
  at_eleven.replace(at_eleven.find(R"("198":0)"), 7, R"("198":99999999)");
  // Two stones are given so that one remains for the second attempt, which is then refused for the
  // reform level and not for a lack of stones.
  owner(R"("游戏币":1000000)", layout({in(41, at_eleven), in(42, stack("超级灵石", 2))}));
  const std::vector<std::string> reply = attempt(41, "1_1");
  EXPECT_EQ(std::count(reply.begin(), reply.end(), std::string("3FFF")), 1) << "the notice to everyone";
  EXPECT_EQ(reply.back(), "A0E7 1 equip_upgrade#41");
  EXPECT_EQ(bag(id(0)).integer("//41.0.208"), 12);
  // The bind choice of 1 binds the piece even though the stones used were unbound.
  EXPECT_EQ(bag(id(0)).integer("//41.0.270"), 2);
  const std::string bag_before = stored(id(0), "背包");
  EXPECT_EQ(attempt(41, "1_1"), std::vector<std::string>{});
  EXPECT_EQ(stored(id(0), "背包"), bag_before);
}

TEST(ReformProgress, PerStoneByLevel) {
  // Progress is the per-stone value times the stones and is not capped at 100000000: six stones at
  // level 4 give 6 x 33333333 = 199999998. Levels 0 and 4 share one value; at level 5 a stone
  // gives only 283700.
  const struct {
    int level, stones, progress;
  } cases[] = {{0, 1, 33333333}, {4, 6, 199999998}, {5, 1, 283700}, {7, 2, 238398}, {10, 1, 24400}, {12, 1, 11100}};
  for (const auto& c : cases) EXPECT_EQ(取改造进度(c.level, c.stones), c.progress) << c.level;
}

}  // namespace
