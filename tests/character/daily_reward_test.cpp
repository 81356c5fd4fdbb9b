// The daily reward reader over a character in the game, on the sample table and on
// small tables of the test's own: the formulas and the level they use, the grinding
// double path by the hour, the chances of the value and item entries, the random demon
// stone, and the order in which the parts are paid.
#include "character/daily_reward.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "grant_fixture.h"
#include "support/sample_data.h"

namespace {

using test_support::sample_file;

class DailyReward : public character_test::GrantTest {
 protected:
  // The sample tables are loaded into memory, but the stone attributes are written as a file into
  // the run directory. The clock is set to noon, outside the evening hours of the double path, so
  // results do not depend on when the tests run.
  void SetUp() override {
    GrantTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
    ASSERT_TRUE(test_support::load_sample_table("日常怪物奖励"));
    run_dir_.write("data/道具/妖石属性.json", sample_file("data/道具/妖石属性.json"));
    client_ = &online(id(0));
    c_ = connection_of(id(0));
    at(2026, 5, 4, 12, 0, 0);
  }
  void TearDown() override {
    core::random::reset();
    for (const char* table : {"道具配置", "叠加配置", "日常怪物奖励"}) test_support::unload_table(table);
    GrantTest::TearDown();
  }

  // The character with an empty bag.
  void with(const std::string& members) {
    // Starting from an empty bag makes the slots predictable: the first item goes to 41, the next
    // to 42. Calling it again within a test wipes what an earlier read paid.
    character(id(0), members);
    cache(id(0), "背包", "{}");
  }
  // Runs the reader on the given table and returns the client's packets as text, in order.
  std::vector<std::string> read(const 配置表& table, std::string_view source, int multiplier, bool double_flag = false) {
    return described(packets_of(*client_, c_, [&] { 读给日常奖励(c_, table, source, multiplier, double_flag); }));
  }
  // The table pointer is followed unchecked, which relies on SetUp having loaded 日常怪物奖励.
  std::vector<std::string> read_sample(std::string_view source, int multiplier, bool double_flag = false) {
    return read(*core::取数据表("日常怪物奖励"), source, multiplier, double_flag);
  }
  // Keeps only the messages shown to the player, in order. Money is told by 1FE5 and the other
  // rewards by 5001, so both are needed to see the order of payment; updates such as FFF7 are
  // dropped.
  static std::vector<std::string> tips(const std::vector<std::string>& packets) {
    std::vector<std::string> out;
    for (const std::string& p : packets) {
      if (p.starts_with("1FE5") || p.starts_with("5000") || p.starts_with("5001")) out.push_back(p);
    }
    return out;
  }
  配置表 stored(const std::string& suffix = "角色") { return cached(id(0), suffix); }

  test_support::ProtocolClient* client_ = nullptr;
  net::ConnectionId c_ = 0;
};

TEST_F(DailyReward, TheSampleGrindingRowPaysEveryPartFromTheLevelAndMultiplier) {
  with(R"("等级":50)");
  // The two value entries' chances (100 %, 50 % on its edge), the item entry's chance,
  // the stone's level.
  core::random::script({10000, 5000, 10000, 2});
  // No double flag is passed, so the multiplier 2 is the only factor beyond level and table.
  // Experience, 潜能 and money grow with the square of the level, 道行 with the level itself.
  const std::vector<std::string> packets = read_sample("刷道", 2);
  const 角色文档 after = stored();
  EXPECT_EQ(after.integer("统计经验"), 15000);  // 50 × 50 × 3 × 2
  EXPECT_EQ(after.integer("道行"), 200);        // 50 × 2 × 2
  EXPECT_EQ(after.integer("潜能"), 5000);       // 50 × 50 × 1 × 2
  EXPECT_EQ(after.integer("游戏币"), 20000);    // 50 × 50 × 4 × 2
  EXPECT_EQ(after.integer("积分"), 5);
  EXPECT_EQ(after.integer("银元宝"), 10);
  EXPECT_EQ(after.integer("抽奖"), 1);
  EXPECT_EQ(after.integer("金元宝"), 2);
  const 配置表 bag = stored("背包");
  // The script fixes the stone's level but not its kind, so the name is read back from the bag and
  // only has to be one of the keys in the attribute file.
  const std::string stone = bag.text("//41.0.1");
  EXPECT_TRUE(配置表::from_text(sample_file("data/道具/妖石属性.json")).has(stone)) << stone;
  EXPECT_EQ(bag.integer("//41.0.31"), 2);
  EXPECT_EQ(bag.integer("//41.0.203"), 1);
  EXPECT_EQ(bag.integer("//41.0.270"), 0);
  EXPECT_EQ(bag.text("//42.0.1"), "回春散");
  EXPECT_EQ(bag.integer("//42.0.203"), 2);
  // Base values come first, then the value entries, then the items, because the sample row lists
  // its groups that way.
  EXPECT_EQ(tips(packets), (std::vector<std::string>{
                               "5001 你获得了#R15000#n点经验！",
                               "5001 你获得了#R0年#Y200天#n道行",
                               "5001 你获得了#R5000#n点潜能",
                               "1FE5 #R#c6D76B220000#n#n文钱#n。",
                               "5001 你获得了#R5积分",
                               "5001 你获得了#R10银元宝",
                               "5001 你获得了#R1抽奖次数",
                               "5001 你获得了#R2金元宝",
                               "5001 你获得了#R1#n颗#R" + stone,
                               "5001 你获得了#R2#n包#R回春散",
                           }));
}

TEST_F(DailyReward, GroupsFollowTheTablesOrderAndBaseKeysTheirOwn) {
  with(R"("等级":30)");
  // The sample's school row lists its item entry first; its chance is 30 %.
  core::random::script({3000});
  // A draw of 3000 is the last one that meets 30 %. The item is told first because its group
  // stands first in the row, while the base values keep a fixed order among themselves.
  EXPECT_EQ(tips(read_sample("师门", 1)), (std::vector<std::string>{
                                              "5001 你获得了#R1#n包#R回春散",
                                              "5001 你获得了#R1800#n点经验！",
                                              "5001 你获得了#R0年#Y30天#n道行",
                                              "5001 你获得了#R900#n点潜能",
                                              "1FE5 #R#c6D76B21800#n#n文钱#n。",
                                          }));
  // The character and bag are set anew, since the first read has already paid into them. The draw
  // of 3001 misses by one, so the experience tip moves to the front.
  with(R"("等级":30)");
  core::random::script({3001});
  EXPECT_EQ(tips(read_sample("师门", 1)).front(), "5001 你获得了#R1800#n点经验！");
}

TEST_F(DailyReward, LaterPartsUseTheLevelTheCallStartedWith) {
  with(R"("等级":10)");
  // The experience is 10 × 10 × 100 = 10,000, enough to raise the level in the middle of the call.
  // The later parts must still count with level 10, giving 10 道行 and 100 潜能; level 11 would
  // already give 11 and 121.
  const 配置表 table = 配置表::from_text(R"({"升":{"基础类":{"经验":100,"道行":1,"潜能":1}}})");
  read(table, "升", 1);
  const 角色文档 after = stored();
  EXPECT_GT(after.integer("等级"), 10);
  EXPECT_EQ(after.integer("道行"), 10);
  EXPECT_EQ(after.integer("潜能"), 100);
}

TEST_F(DailyReward, GrindingDoublePathByTheHourAndThePointsLeft) {
  // Level 50, factor 2, multiplier 10: 1000 before the factors of the double path.
  const 配置表 table = 配置表::from_text(R"({"刷道":{"基础类":{"道行":2}}})");
  // The two bonuses add up and do not multiply: a spent point and the evening give 1 + 0.3 + 0.3 =
  // 1.6, where 1.3 × 1.3 would give 1690. A point is spent only when more than one is left, but
  // the evening bonus needs no point, just the caller's flag and the player's switch. The evening
  // includes both 18:30:00 and 20:30:00. All results stay far below the level 50 norm of 35,919
  // days, so the grant does not scale them again.
  const struct {
    const char* what;
    bool flag;
    const char* character;
    int hour, minute, second;
    int tao, points_after;
    std::vector<std::string> packets;
  } cases[] = {
      {"a point spent in the evening: × 1.6", true, R"("双倍开关":1,"双倍点":5)", 19, 0, 0, 1600, 4,
       {"FFF7 00BF02=4", "FFF7 001403=1600", "5001 你获得了#R5年#Y100天#n道行"}},
      {"a point spent before it: × 1.3", true, R"("双倍开关":1,"双倍点":5)", 18, 29, 59, 1300, 4,
       {"FFF7 00BF02=4", "FFF7 001403=1300", "5001 你获得了#R4年#Y100天#n道行"}},
      {"the last point is never spent", true, R"("双倍开关":1,"双倍点":1)", 19, 0, 0, 1300, 1,
       {"FFF7 001403=1300", "5001 你获得了#R4年#Y100天#n道行"}},
      {"the evening begins at 18:30:00", true, R"("双倍开关":1)", 18, 30, 0, 1300, 0,
       {"FFF7 001403=1300", "5001 你获得了#R4年#Y100天#n道行"}},
      {"and ends at 20:30:00", true, R"("双倍开关":1)", 20, 30, 0, 1300, 0,
       {"FFF7 001403=1300", "5001 你获得了#R4年#Y100天#n道行"}},
      {"20:30:01 is past it", true, R"("双倍开关":1,"双倍点":1)", 20, 30, 1, 1000, 1,
       {"FFF7 001403=1000", "5001 你获得了#R3年#Y100天#n道行"}},
      {"the player's switch off", true, R"("双倍点":5)", 19, 0, 0, 1000, 5,
       {"FFF7 001403=1000", "5001 你获得了#R3年#Y100天#n道行"}},
      {"without the caller's flag the hour plays no part", false, R"("双倍开关":1,"双倍点":5)", 19, 0, 0, 1000, 5,
       {"FFF7 001403=1000", "5001 你获得了#R3年#Y100天#n道行"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    with(std::string(R"("等级":50)") + (*k.character ? "," : "") + k.character);
    // The clock has to be set before the read, as the reader takes the hour at the time of the
    // call.
    at(2026, 5, 4, k.hour, k.minute, k.second);
    // The spent point is told before the 道行 it raises; where none is spent, no packet for 双倍点 may
    // appear.
    EXPECT_EQ(read(table, "刷道", 10, k.flag), k.packets);
    EXPECT_EQ(stored().integer("道行"), k.tao);
    EXPECT_EQ(stored().integer("双倍点"), k.points_after);
  }
}

TEST_F(DailyReward, AValueEntryPaysAllOfItOrNoneOnItsOneDraw) {
  // The chance in percent times 100 is the highest draw that pays: 50 pays up to 5000, and 0.5 up
  // to 50, so fractions must not be cut off before the multiplication. One draw decides for the
  // whole entry, so 积分 and 抽奖 come together or not at all.
  const struct {
    const char* what;
    const char* chance;
    int draw;
    int points, draws;
  } cases[] = {
      {"50 % on its edge", R"("几率掉落":50,)", 5000, 5, 2},
      {"50 % missed", R"("几率掉落":50,)", 5001, 0, 0},
      {"a fraction of a percent", R"("几率掉落":0.5,)", 50, 5, 2},
      {"no chance never pays", "", 1, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    with(R"("等级":50)");
    const 配置表 table =
        配置表::from_text(std::string(R"({"x":{"数值类":{"一":{)") + k.chance + R"("积分":5,"抽奖":2}}}})");
    core::random::script({k.draw});
    read(table, "x", 1);
    EXPECT_EQ(stored().integer("积分"), k.points);
    EXPECT_EQ(stored().integer("抽奖"), k.draws);
    // The draw is used up even by an entry without 几率掉落, so such an entry still shifts the draws
    // of those after it.
    EXPECT_EQ(core::random::script_left(), 0u);
  }
}

TEST_F(DailyReward, RandomStoneNeedsARangeAndDrawsItsLevelWithinIt) {
  // The range is pasted in as raw JSON, so the quotes belong to the argument: with them it is a
  // string, without them the number 3.
  auto table = [](const std::string& range) {
    return 配置表::from_text(R"({"x":{"道具类":{"石":{"几率掉落":100,"随机妖石":)" + range + "}}}}");
  };
  // The chance is 100, so only the form of the range can stop the stone. A single level, an empty
  // string and a number all give nothing, without a message.
  for (const char* range : {R"("3")", R"("")", "3"}) {
    SCOPED_TRACE(range);
    with(R"("等级":50)");
    EXPECT_TRUE(read(table(range), "x", 1).empty());
    EXPECT_EQ(stored("背包").dump(), "{}");
  }
  // The draws are left unscripted, so only the bounds are checked, both of them included. A stone
  // that was not paid reads as level 0 and fails the lower one.
  for (int n = 0; n < 12; ++n) {
    with(R"("等级":50)");
    read(table(R"("1-3")"), "x", 1);
    const int level = stored("背包").integer("//41.0.31");
    EXPECT_GE(level, 1);
    EXPECT_LE(level, 3);
  }
}

TEST_F(DailyReward, UnknownItemsAreToldAndTheRestIsStillPaid) {
  with(R"("等级":50)");
  // One entry holds three outcomes: a name the item table lacks is reported and passed over, a
  // count of 0 is passed over silently, and 布衣 is still paid, into the first slot.
  const 配置表 table = 配置表::from_text(R"({"x":{"道具类":{"一":{"几率掉落":100,"无名丹":1,"回春散":0,"布衣":1}}}})");
  EXPECT_EQ(tips(read(table, "x", 1)),
            (std::vector<std::string>{"1FE5 没有道具配置:无名丹", "5001 你获得了#R1#n件#R布衣"}));
  EXPECT_EQ(stored("背包").text("//41.0.1"), "布衣");
}

TEST_F(DailyReward, NothingForAnUnknownSourceOrWithoutACharacter) {
  with(R"("等级":50)");
  const std::string before = 文档缓存().get(key(id(0), "角色")).value_or("");
  // The flag and a multiplier of 5 are given so that an unknown source is seen to stop the call
  // before any point or reward is touched.
  EXPECT_TRUE(read_sample("没有这个", 5, true).empty());
  EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), before);

  std::unique_ptr<test_support::ProtocolClient> stranger;
  const net::ConnectionId nobody = anonymous(stranger);
  // The source 刷道 does exist here, so the missing character is the only reason for the silence.
  EXPECT_TRUE(packets_of(*stranger, nobody, [&] {
                读给日常奖励(nobody, *core::取数据表("日常怪物奖励"), "刷道", 2, true);
              }).empty());
}

}  // namespace
