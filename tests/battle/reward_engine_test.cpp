// The reward documents of beaten bosses, paid to a character in the game: the sample
// document's fixed part and its entries behind their chances, the chance of an entry,
// the document's order, the random stone and magic weapon, the pet object, and the
// members the engine does not know.
#include "battle/settlement/reward_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/grant_fixture.h"
#include "core/config.h"
#include "core/random.h"
#include "support/sample_data.h"

namespace {

using test_support::sample_file;

class RewardEngine : public character_test::GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    run_dir_.write("data/道具/妖石属性.json", sample_file("data/道具/妖石属性.json"));
    client_ = &online(id(0));
    c_ = connection_of(id(0));
  }
  void TearDown() override {
    core::random::reset();
    for (const char* table : kTables) test_support::unload_table(table);
    GrantTest::TearDown();
  }

  // Character 0 at level 50 with an empty bag and no pets.
  void fresh() {
    character(id(0), R"("等级":50)");
    cache(id(0), "背包", "{}");
    cache(id(0), "宠物", "{}");
  }
  std::vector<std::string> pay(const 配置表& document) {
    return described(packets_of(*client_, c_, [&] { 读给奖励类型(c_, document); }));
  }
  std::vector<std::string> pay(const std::string& json) { return pay(配置表::from_text(json)); }
  static std::vector<std::string> tips(const std::vector<std::string>& packets) {
    std::vector<std::string> out;
    for (const std::string& p : packets) {
      if (p.starts_with("1FE5") || p.starts_with("5001")) out.push_back(p);
    }
    return out;
  }
  配置表 stored(const std::string& suffix = "角色") { return cached(id(0), suffix); }

  static constexpr const char* kTables[] = {"道具配置", "叠加配置", "宠物配置", "宠物类型", "黑熊奖励配置",
                                            "装备配置", "武器",     "帽子",     "衣服",     "鞋子"};
  test_support::ProtocolClient* client_ = nullptr;
  net::ConnectionId c_ = 0;
};

TEST_F(RewardEngine, TheSampleBossDocumentPaysItsFixedPartAndTheEntriesThatDrop) {
  fresh();
  // Every entry draws its chance: 数值类 "常" (100 %) drops, "稀" (30 %) does not;
  // 首饰类 misses; 道具类 "药" (100 %) drops, its 回春散 and its stone of level 3 each taking
  // a draw for the new item's number; "石" (40 %) misses; equipment, pet, weapon and soul
  // weapon all miss.
  core::random::script({10000, 10000, 10000, 10000, 1, 3, 1, 10000, 10000, 10000, 10000, 10000});
  pay(*core::取数据表("黑熊奖励配置"));
  const 角色文档 after = stored();
  EXPECT_EQ(after.integer("统计经验"), 25000);  // 50 × 50 × 10
  EXPECT_EQ(after.integer("道行"), 500);        // 50 × 10
  EXPECT_EQ(after.integer("潜能"), 2500);       // 50 × 50 × 1
  EXPECT_EQ(after.integer("游戏币"), 5000);     // 50 × 50 × 2
  EXPECT_EQ(after.integer("积分"), 20);
  EXPECT_EQ(after.integer("银元宝"), 50);
  EXPECT_EQ(after.integer("金元宝"), 0);
  EXPECT_EQ(bag_units(id(0), "回春散"), 3);
  EXPECT_EQ(bag_units(id(0), "天星石"), 0);
  const 配置表 bag = stored("背包");
  EXPECT_EQ(bag.size(), 2u);
  EXPECT_TRUE(配置表::from_text(sample_file("data/道具/妖石属性.json")).has(bag.text("//42.0.1")));
  EXPECT_EQ(bag.integer("//42.0.31"), 3);
  EXPECT_EQ(stored("宠物").dump(), "{}");
  EXPECT_EQ(core::random::script_left(), 0u);
}

TEST_F(RewardEngine, AnEntryDropsOnItsOneDraw) {
  const struct {
    const char* what;
    const char* chance;
    int draw;
    int points;
  } cases[] = {
      {"100 always", R"("几率掉落":100,)", 10000, 5},
      {"0 never", R"("几率掉落":0,)", 1, 0},
      {"absent never", "", 1, 0},
      {"negative never", R"("几率掉落":-5,)", 1, 0},
      {"0.01 on a draw of 1", R"("几率掉落":0.01,)", 1, 5},
      {"0.01 not on a draw of 2", R"("几率掉落":0.01,)", 2, 0},
      {"50 on its edge", R"("几率掉落":50,)", 5000, 5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    fresh();
    core::random::script({k.draw});
    pay(std::string(R"({"数值类":{"一":{)") + k.chance + R"("积分":5}}})");
    EXPECT_EQ(stored().integer("积分"), k.points);
    core::random::reset();
  }
}

TEST_F(RewardEngine, CategoriesArePaidInTheDocumentsOrderAndUnknownOnesIgnored) {
  fresh();
  EXPECT_EQ(tips(pay(R"({"道具类":{"药":{"几率掉落":100,"回春散":1}},"奇珍类":{"一":{"几率掉落":100,"积分":7}},)"
                     R"("基础类":{"经验":1}})")),
            (std::vector<std::string>{"5001 你获得了#R1#n包#R回春散", "5001 你获得了#R2500#n点经验！"}));
  EXPECT_EQ(stored().integer("积分"), 0);

  // A document that is no object pays nothing.
  fresh();
  EXPECT_TRUE(pay(配置表::from_text("[1,2]")).empty());
}

TEST_F(RewardEngine, TheRandomStoneNeedsARange) {
  fresh();
  core::random::script({10000, 4});
  pay(R"({"道具类":{"石":{"几率掉落":100,"随机妖石":"3-5"}}})");
  EXPECT_EQ(stored("背包").size(), 1u);
  EXPECT_EQ(stored("背包").integer("//41.0.31"), 4);

  fresh();
  pay(R"({"道具类":{"石":{"几率掉落":100,"随机妖石":"3"}}})");
  EXPECT_EQ(stored("背包").dump(), "{}");
}

TEST_F(RewardEngine, EquipmentEntriesGiveTheirKindsAtTheCharactersLevel) {
  fresh();
  character(id(0), R"("等级":70)");
  core::random::script({10000});
  pay(R"({"装备类":{"装":{"几率掉落":100,"不满属性":0,"未鉴定":1,"满属性":2,"其他":3}}})");
  const 配置表 bag = stored("背包");
  ASSERT_EQ(bag.member_names(), (std::vector<std::string>{"41", "42", "43"}));
  for (const char* slot : {"41", "42", "43"}) {
    const 配置表 piece = bag.object(slot);
    EXPECT_EQ(piece.integer("//0.205"), 70) << slot;
    EXPECT_EQ(piece.integer("//0.197"), std::string(slot) == "41" ? 1 : 0) << slot;
    if (std::string(slot) == "41") continue;
    // Full value: one blue, the top of its range at table level 70.
    const 配置表 blues = piece.object("2");
    ASSERT_EQ(blues.size(), 1u) << slot;
    const std::string id = blues.member_names()[0];
    const char* tables[] = {"", "武器", "帽子", "衣服", "", "", "", "", "", "", "鞋子"};
    const std::string range =
        core::取数据表(tables[piece.integer("//0.202")])->text("//70." + id);
    EXPECT_EQ(std::to_string(blues.integer(id)), range.substr(range.find(',') + 1)) << slot << " " << id;
  }
}

TEST_F(RewardEngine, MagicWeaponsOneAtATime) {
  // Any count of the random weapon gives one, drawn from the four; the named one has the
  // entry's level and polarity.
  fresh();
  core::random::script({10000, 2});
  pay(R"({"法宝类":{"宝":{"几率掉落":100,"随机法宝":5}}})");
  EXPECT_EQ(stored("背包").size(), 1u);
  EXPECT_EQ(bag_units(id(0), "番天印"), 1);
  EXPECT_EQ(stored("背包").integer("//41.0.31"), 1);

  fresh();
  core::random::script({10000});
  pay(R"({"法宝类":{"宝":{"几率掉落":100,"指定法宝":"定海珠","指定等级":3,"指定相性":2}}})");
  EXPECT_EQ(bag_units(id(0), "定海珠"), 1);
  EXPECT_EQ(stored("背包").integer("//41.0.31"), 3);
  EXPECT_EQ(stored("背包").integer("//41.0.899"), 2);
}

TEST_F(RewardEngine, ThePetObjectGivesOnlyThePetsTheTableKnows) {
  fresh();
  core::random::script({10000});
  pay(R"({"宠物类":{"几率掉落":100,"无名兽":1,"松鼠":2}})");
  const 配置表 pets = stored("宠物");
  ASSERT_EQ(pets.size(), 2u);
  for (const std::string& pet : pets.member_names()) EXPECT_EQ(pets.text("//" + pet + ".原名"), "松鼠");

  // Its chance alone is no pet.
  fresh();
  core::random::script({10000});
  pay(R"({"宠物类":{"几率掉落":100}})");
  EXPECT_EQ(stored("宠物").dump(), "{}");
}

}  // namespace
