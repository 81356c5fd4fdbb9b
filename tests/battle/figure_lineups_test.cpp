// The fights against stored characters, their rows in the test MariaDB: the dummy player
// of a duel (假人 row kDummy …) and the guardian statues (守护神 rows around kStatues and
// kGaps), read as a worker reads them and built on the logic executor; then both started
// through the PVE entry, which reads the rows before it builds.
#include "battle/lineups/figure_lineups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/lineups/enemy_family.h"
#include "battle/lineups/lineup_helpers.h"
#include "battle/pve_entry.h"
#include "battle_fixture.h"
#include "core/random.h"
#include "items/suit.h"
#include "net/online_fixture.h"
#include "support/concurrency.h"
#include "support/sample_data.h"

namespace figure_lineups_tests {

constexpr int kDummy = 1'980'001;    // rows kDummy … kDummy + 2
constexpr int kStatues = 3'100'010;  // rows kStatues − 2 … kStatues + 2
constexpr int kGaps = 3'100'030;     // rows around it, some missing or broken

// A stored character or pet with every attribute key; 附加 values apart from the base.
std::string figure(const std::string& name, const std::string& extra) {
  return R"({"名字":")" + name +
         R"(","头像":6001,"时装":21001,"门派":1,"等级":60,"气血":1000,"最大气血":1200,"附加气血":100,)"
         R"("法力":300,"最大法力":400,"附加法力":50,"速度":200,"附加速度":20,"防御":500,"附加防御":40,)"
         R"("物伤":600,"附加物伤":30,"法伤":550,"附加法伤":25)" +
         extra + "}";
}
const std::string kRole = figure("试剑客", R"(,"性别":1,"道行":5000,"武器":1102,"套装":860601,"底座":7005,)"
                                          R"("法宝":"番天印","物理必杀率":7,"物理连击率":8,"物理连击次":2,"出法宝":15)");
std::string pet(int type, int intimacy) {
  return figure("灵狐", R"(,"武学":3000,"天书":{"云体":{"灵气":100}},"亲密":)" + std::to_string(intimacy) +
                            R"(,"类型":)" + std::to_string(type));
}

class FigureLineups : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("装备配置"));
    logic([] {
      注册敌方阵容();
      战斗表() = 战斗类{};
      战斗表().创建();
    });
  }
  void TearDown() override {
    if (sql_) {
      logic([] { 战斗表() = 战斗类{}; });
      test_support::unload_table("装备配置");
    }
    core::random::reset();
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    sql_->exec("DELETE FROM `假人` WHERE id BETWEEN " + std::to_string(kDummy) + " AND " + std::to_string(kDummy + 2));
    sql_->exec("DELETE FROM `守护神` WHERE id BETWEEN " + std::to_string(kStatues - 2) + " AND " +
               std::to_string(kGaps + 2));
  }

  // A NULL column is written as SQL NULL.
  static std::string quoted(const char* text) { return text == nullptr ? "NULL" : "'" + std::string(text) + "'"; }
  void dummy(int id, const char* role, const char* pet_json) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(id) + ", '假人" +
                           std::to_string(id) + "', " + quoted(role) + ", " + quoted(pet_json) + ")"))
        << sql_->error();
  }
  void statue(int id, const char* role, const char* pet_json) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `守护神` (id, 角色, 宠物) VALUES (" + std::to_string(id) + ", " + quoted(role) +
                           ", " + quoted(pet_json) + ")"))
        << sql_->error();
  }

  static 阵容列表 duel(int row, const 阵容列表& own) {
    const 库存人物 read = 读假人行(row);
    阵容列表 side;
    logic([&] { 生成阵容_假人PK比试(side, row, read, own); });
    return side;
  }
  static 阵容列表 statues(int first) {
    const std::array<库存人物, 5> read = 读守护神行(first);
    阵容列表 side;
    logic([&] { 生成阵容_守护神(side, first, read); });
    return side;
  }

  net::ConnectionId connection_of(int character) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(character); });
    return c;
  }
  // The enemy side of the battle the character is in, once the rows are read.
  阵容列表 started_enemies(int character) {
    std::int32_t index = 0;
    EXPECT_TRUE(test_support::eventually([&] {
      logic([&] { index = 战斗表().取索引(connection_of(character)); });
      return index != 0;
    }));
    战斗记录 record;
    logic([&] { 战斗表().取成员(index, record); });
    return record.阵营2;
  }
};

// Twice the stored 气血 and 2 × 附加气血 on the maximum: 2000 of 1400. The dummy and its
// pet draw ids of B + 1 … that the own side holds (B + 3) and that each other holds are
// drawn again.
TEST_F(FigureLineups, DummyPlayerAndItsPet) {
  const std::string role = kRole;
  const std::string pet_json = pet(3, 650000);
  dummy(kDummy, role.c_str(), pet_json.c_str());
  core::random::script({3, 4, 4, 6});
  const 阵容列表 side = duel(kDummy, battle_test::side({battle_test::member(k类别玩家, kDummy + 3)}));
  EXPECT_EQ(core::random::script_left(), 0u);
  ASSERT_EQ(side.size(), 2u);

  const 阵容成员记录& d = side[0];
  EXPECT_EQ(d.成员ID, kDummy + 4);
  EXPECT_EQ(d.站位, 3);
  EXPECT_EQ(d.名字, "试剑客");
  EXPECT_EQ(d.头像, 6001);
  EXPECT_EQ(d.时装, 21001);
  EXPECT_EQ(d.等级, 60);
  EXPECT_EQ(d.门派, 1);
  EXPECT_EQ(d.道行, 5000);
  // The looks follow level, sex and school, not the stored ones.
  EXPECT_EQ(d.武器外观, 1102);
  EXPECT_EQ(d.套装, 860601);
  EXPECT_EQ(d.底座, 7001);
  EXPECT_EQ(d.类别, k类别怪物);
  EXPECT_EQ(d.存活, 1);
  EXPECT_EQ(d.离场, 0);
  EXPECT_EQ(d.倒地消失, 0);
  EXPECT_EQ(d.法宝, "番天印");
  EXPECT_EQ(d.几率, (战斗几率记录{.物理必杀率 = 7, .物理连击率 = 8, .物理连击次 = 2, .出法宝 = 15.0f}));
  EXPECT_EQ(d.属性, (战斗属性记录{.气血 = 2000, .最大气血 = 1400, .法力 = 300, .最大法力 = 450, .速度 = 220,
                                 .防御 = 580, .物伤 = 720, .法伤 = 650}));

  const 阵容成员记录& p = side[1];
  EXPECT_EQ(p.成员ID, kDummy + 6);
  EXPECT_EQ(p.站位, 8);
  EXPECT_EQ(p.名字, "灵狐");
  EXPECT_EQ(p.道行, 3000) << "a pet carries its 武学";
  EXPECT_EQ(p.倒地消失, 1);
  EXPECT_EQ(p.武器外观, 0);
  EXPECT_EQ(p.天书.dump(), R"({"云体":{"灵气":100}})");
  EXPECT_EQ(p.几率, (战斗几率记录{.物理必杀率 = 20, .物理连击率 = 20, .物理连击次 = 3, .复活几率 = 20, .复活次数 = 1}));
  EXPECT_EQ(p.属性, d.属性) << "the pet's values are taken as its owner's";
}

// A missing row adds nobody; a character column of no JSON object leaves the pet alone.
TEST_F(FigureLineups, DummyRowsMissingOrBroken) {
  const std::string pet_json = pet(3, 50);
  dummy(kDummy + 1, "not json", pet_json.c_str());
  dummy(kDummy + 2, "[1,2]", "{broken");
  EXPECT_TRUE(duel(kDummy, {}).empty());
  const 阵容列表 alone = duel(kDummy + 1, {});
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].名字, "灵狐");
  EXPECT_EQ(alone[0].站位, 8);
  EXPECT_GT(alone[0].成员ID, kDummy + 1);
  EXPECT_LE(alone[0].成员ID, kDummy + 1 + 1'111'111);
  EXPECT_TRUE(duel(kDummy + 2, {}).empty());
}

// Five statues in the order A, A − 1, A − 2, A + 1, A + 2, each followed by its pet. A
// statue strikes for 1 whatever it stores; its pet keeps its values plus the 附加 ones.
TEST_F(FigureLineups, FiveStatuesWithTheirPets) {
  const std::string role = kRole;
  const std::string pet_json = pet(3, 150000);
  for (int offset : {-2, -1, 0, 1, 2}) statue(kStatues + offset, role.c_str(), pet_json.c_str());
  const 阵容列表 side = statues(kStatues);
  ASSERT_EQ(side.size(), 10u);
  const int ids[] = {kStatues, kStatues - 1, kStatues - 2, kStatues + 1, kStatues + 2};
  const std::int32_t places[] = {3, 2, 4, 1, 5};
  const std::int32_t pet_places[] = {8, 7, 9, 6, 10};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const 阵容成员记录& s = side[2 * i];
    EXPECT_EQ(s.成员ID, ids[i]);
    EXPECT_EQ(s.站位, places[i]);
    EXPECT_EQ(s.名字, "试剑客");
    EXPECT_EQ(s.道行, 5000);
    // The statue shows the looks it was stored with.
    EXPECT_EQ(s.武器外观, 1102);
    EXPECT_EQ(s.套装, 860601);
    EXPECT_EQ(s.底座, 7005);
    EXPECT_EQ(s.类别, k类别怪物);
    EXPECT_EQ(s.倒地消失, 0);
    EXPECT_EQ(s.法宝, "番天印");
    EXPECT_EQ(s.几率, (战斗几率记录{.物理必杀率 = 7, .物理连击率 = 8, .物理连击次 = 2, .出法宝 = 15.0f}));
    EXPECT_EQ(s.属性, (战斗属性记录{.气血 = 1000, .最大气血 = 1300, .法力 = 300, .最大法力 = 450, .速度 = 220,
                                   .防御 = 580, .物伤 = 1, .法伤 = 1}));
    const 阵容成员记录& p = side[2 * i + 1];
    EXPECT_EQ(p.成员ID, ids[i] + 10000);
    EXPECT_EQ(p.站位, pet_places[i]);
    EXPECT_EQ(p.名字, "灵狐");
    EXPECT_EQ(p.道行, 3000);
    EXPECT_EQ(p.倒地消失, 1);
    EXPECT_EQ(p.几率, (战斗几率记录{.物理必杀率 = 10, .物理连击率 = 10, .物理连击次 = 2, .复活几率 = 10, .复活次数 = 1}));
    EXPECT_EQ(p.属性, (战斗属性记录{.气血 = 1000, .最大气血 = 1300, .法力 = 300, .最大法力 = 450, .速度 = 220,
                                   .防御 = 540, .物伤 = 630, .法伤 = 575}));
  }
}

// Statue A + 2 has no row, A + 1 no JSON in its character column (its pet still joins),
// A − 2 no pet. A pet below type 3 keeps the rates of the pet before it.
TEST_F(FigureLineups, StatuesMissingBrokenOrAlone) {
  const std::string role = kRole;
  const std::string strong = pet(3, 150000);
  const std::string plain = pet(1, 9000000);
  statue(kGaps, role.c_str(), strong.c_str());
  statue(kGaps - 1, role.c_str(), plain.c_str());
  statue(kGaps - 2, role.c_str(), nullptr);
  statue(kGaps + 1, "not json", plain.c_str());
  const 阵容列表 side = statues(kGaps);
  std::vector<std::pair<std::int32_t, std::int32_t>> seen;
  for (const 阵容成员记录& m : side) seen.emplace_back(m.成员ID, m.站位);
  EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                      {kGaps, 3}, {kGaps + 10000, 8}, {kGaps - 1, 2}, {kGaps - 1 + 10000, 7}, {kGaps - 2, 4},
                      {kGaps + 1 + 10000, 6}}));
  ASSERT_EQ(side.size(), 6u);
  const 战斗几率记录 first_rates{.物理必杀率 = 10, .物理连击率 = 10, .物理连击次 = 2, .复活几率 = 10, .复活次数 = 1};
  EXPECT_EQ(side[1].几率, first_rates);
  EXPECT_EQ(side[3].几率, first_rates);
  EXPECT_EQ(side[5].几率, first_rates);
  // Nothing of any row: an empty side.
  EXPECT_TRUE(statues(kGaps + 10).empty());
}

// Through the PVE entry: the rows are read on a worker, and the fight starts once they
// are back.
TEST_F(FigureLineups, EntryReadsTheRowsThenStartsTheFight) {
  const std::string role = kRole;
  const std::string pet_json = pet(3, 150000);
  statue(kStatues, role.c_str(), pet_json.c_str());
  statue(kStatues + 1, role.c_str(), nullptr);
  dummy(kDummy, role.c_str(), pet_json.c_str());
  character(id(0), R"("等级":30)");
  character(id(1), R"("等级":30)");
  online(id(0));
  online(id(1));

  logic([&] { 进入战斗PVE(connection_of(id(0)), "挑战守护神", kStatues); });
  const 阵容列表 guardians = started_enemies(id(0));
  ASSERT_EQ(guardians.size(), 3u);
  EXPECT_EQ(guardians[0].成员ID, kStatues);
  EXPECT_EQ(guardians[1].成员ID, kStatues + 10000);
  EXPECT_EQ(guardians[2].成员ID, kStatues + 1);

  logic([&] { 进入战斗PVE(connection_of(id(1)), "假人PK比试", 0, kDummy); });
  const 阵容列表 duelled = started_enemies(id(1));
  ASSERT_EQ(duelled.size(), 2u);
  EXPECT_EQ(duelled[0].名字, "试剑客");
  EXPECT_EQ(duelled[0].属性.气血, 2000);
  EXPECT_NE(duelled[0].成员ID, duelled[1].成员ID);
  for (const 阵容成员记录& m : duelled) {
    EXPECT_GT(m.成员ID, kDummy);
    EXPECT_LE(m.成员ID, kDummy + 1'111'111);
  }
}

}  // namespace figure_lineups_tests
