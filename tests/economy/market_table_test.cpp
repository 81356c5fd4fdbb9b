// The market table's helpers: the category an item is filed under, a seller's stall total
// and count over real rows, and offer keys.
#include "economy/market/market_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/config.h"
#include "core/db_pool.h"
#include "core/text_helpers.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace {

// Checks the helpers in three ways: a parameterised table files item JSON under category names, a
// loop draws offer keys, and one test reads a seller's totals through a real game database. The
// category cases need two pet tables, which the suite loads once before its first case and unloads
// after its last. The database test works on rows of a seller id derived from the process id and
// deletes them at both ends.
struct CategoryCase {
  const char* what;
  const char* item;  // group "0" members
  const char* category;
  bool low_jewellery;
};

class MarketCategory : public ::testing::TestWithParam<CategoryCase> {
 protected:
  static void SetUpTestSuite() {
    // Both tables list one pet, 云兽. The card naming 玄龟 therefore finds no pet, and its expected
    // category is empty.
    ASSERT_TRUE(test_support::set_table("宠物配置", R"({"云兽":{"phase":4}})"));
    ASSERT_TRUE(test_support::set_table("宠物类型", R"({"云兽":4})"));
  }
  static void TearDownTestSuite() {
    test_support::unload_table("宠物配置");
    test_support::unload_table("宠物类型");
  }
};

TEST_P(MarketCategory, FiledUnder) {
  const CategoryCase& c = GetParam();
  const core::JsonTable item = core::JsonTable::from_text(std::string(R"({"0":{)") + c.item + "}}");
  // Starts as the opposite of the expected flag, so a call that leaves it untouched fails the
  // case.
  bool low = !c.low_jewellery;
  EXPECT_EQ(economy::集市分类(item, low), c.category);
  EXPECT_EQ(low, c.low_jewellery);
}

// Neighbouring values pin the limits: a bracelet with "205" at 79 is low jewellery and one at 80
// is high. The number in a category is not always a copy: the crystal's 130 is filed as 120.
INSTANTIATE_TEST_SUITE_P(
    Items, MarketCategory,
    ::testing::Values(
        CategoryCase{"sword", R"("1":"青岚剑","202":1,"44":3,"205":70,"248":0)", "装备_剑_70", false},
        CategoryCase{"female hat", R"("1":"帽","202":2,"29":2,"205":90)", "装备_女帽_90", false},
        CategoryCase{"hat of no sex", R"("1":"帽","202":2,"29":0,"205":90)", "装备__90", false},
        CategoryCase{"crystal of 130 gear", R"("1":"超级黑水晶","248":1,"31":130,"202":0)", "超级黑水晶_武器_120",
                     false},
        CategoryCase{"low bracelet", R"("1":"镯","202":6,"205":79)", "低级首饰_手镯_79", true},
        CategoryCase{"high bracelet", R"("1":"镯","202":6,"205":80)", "高级首饰_手镯_80", false},
        CategoryCase{"treasure of no element", R"("1":"金刚圈","202":9,"899":0)", "法宝_金刚圈_无相性", false},
        CategoryCase{"card of a known pet", R"("1":"超级云兽卡","202":2003)", "变身卡_神兽变身卡_火相性", false},
        CategoryCase{"card of no pet", R"("1":"超级玄龟卡","202":2003)", "", false},
        CategoryCase{"card of another form", R"("1":"云兽变身卡","202":2003)", "", false},
        CategoryCase{"listed item", R"("1":"喇叭")", "其他道具_喇叭", false},
        CategoryCase{"item in no list", R"("1":"无名石")", "无名石", false}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in a case name, so "low bracelet"
      // becomes "low_bracelet". Each `what` must stay unique and free of other punctuation.
      std::string name;
      for (char ch : std::string(info.param.what)) name += (ch == ' ' ? '_' : ch);
      return name;
    });

TEST(MarketKeys, HexWithoutLeadingZerosAndNeverTheSame) {
  // 1001 is 3*256 + 14*16 + 9, hence 3E9 with no zero in front.
  EXPECT_EQ(长整数到十六进制(1001, 0, false), "3E9");
  std::set<std::string> keys;
  // The set drops duplicates, so a single repeated key would leave 99,999 entries.
  for (int i = 0; i < 100'000; ++i) keys.insert(economy::新集市键());
  EXPECT_EQ(keys.size(), 100'000u);
}

TEST(MarketTotals, SaleAndProceedsCountedPerMarket) {
  SKIP_WITHOUT_SERVICES(s);
  test_support::SqlFixture sql(s, s.game_database);
  ASSERT_TRUE(sql.ok());
  core::DbPool pool(core::DbKind::game);
  ASSERT_TRUE(pool.open(test_support::game_db_settings(s)));
  const std::int32_t seller = 1'830'000'000 + static_cast<std::int32_t>(getpid() % 100000);
  // A run that failed an ASSERT returned before the last DELETE; its leftover rows would add to
  // the totals here.
  sql.exec("DELETE FROM `集市` WHERE gid = " + std::to_string(seller));
  core::DbLease lease = pool.acquire();
  const core::JsonTable item = core::JsonTable::from_text(R"({"0":{"1":"喇叭"}})");
  const std::string on_sale = economy::摆摊加入物品(lease, "其他道具_喇叭", item, seller, 1, 50000, 0);
  const std::string sold = economy::摆摊加入物品(lease, "其他道具_喇叭", item, seller, 1, 30000, 0);
  ASSERT_FALSE(on_sale.empty());
  ASSERT_FALSE(sold.empty());
  ASSERT_TRUE(lease.run(core::GameSql::update_market_offer_sold, {0, 30000, sold, 1}).affected_rows == 1);
  // A treasure row from outside: only the treasure total sees it.
  ASSERT_TRUE(sql.exec("INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `属性`) VALUES ('T" +
                       std::to_string(seller) + "', '宝', " + std::to_string(seller) + ", 2, 700, '{}')"));
  // The total takes the unsold 50,000 and the sold 30,000, while the stall count below takes the
  // unsold offer alone.
  EXPECT_EQ(economy::取当前摊位总价(lease, seller, false), 80000);
  EXPECT_EQ(economy::摆摊取摊位数(lease, seller, 1), 1);
  EXPECT_EQ(economy::取当前摊位总价(lease, seller, true), 700);
  EXPECT_EQ(economy::摆摊取摊位数(lease, seller, 2), 1);
  // A second sale of the sold row changes nothing: its proceeds are not paid twice.
  EXPECT_EQ(lease.run(core::GameSql::update_market_offer_sold, {0, 30000, sold, 1}).affected_rows, 0u);
  sql.exec("DELETE FROM `集市` WHERE gid = " + std::to_string(seller));
}

}  // namespace
