/*
 * Runs the configuration loaders against files written into a temporary run directory and checks
 * what they leave behind: log lines, the window caption, data tables, switch values and the word
 * filter. Each test writes its files first and calls the loader afterwards, because the loaders
 * read from the directory chosen in the set-up. The console model is shared by the whole process,
 * so it is reset before each test and the log checks look at that test's lines.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/console_model.h"
#include "core/text.h"
#include "support/paths.h"

namespace {

class ConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    core::ConsoleModel::instance().reset();
    core::set_run_directory(dir.path());
  }
  // Only the end of a line is compared, so text in front of the message does not matter. The size
  // check must come first: the subtraction is unsigned and would wrap for a shorter line, and
  // compare would throw.
  bool logged(const std::string& text) const {
    for (const auto& line : core::ConsoleModel::instance().log_lines("系统日志")) {
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
    }
    return false;
  }
  int count_logged(const std::string& suffix) const {
    int n = 0;
    for (const auto& line : core::ConsoleModel::instance().log_lines("系统日志")) {
      if (line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) ++n;
    }
    return n;
  }
  test_support::TempDir dir;
};

TEST_F(ConfigTest, MissingMainConfigLogsFalseAndReadsAsNotSet) {
  EXPECT_FALSE(core::初始化配置());
  EXPECT_TRUE(logged("欢迎使用墨川1.8"));
  EXPECT_TRUE(logged("初始化配置:假"));
  EXPECT_EQ(core::主配置()->integer("//gs.port"), 0);
  EXPECT_EQ(core::ConsoleModel::instance().caption(), "墨川-日志监控:");
}

TEST_F(ConfigTest, GbkMainConfigLoadsAndSetsTheCaption) {
  dir.write("/配置.json", core::utf8_to_gbk(R"({"aaa":{"name":"测试服"},"gs":{"port":9000}})"));
  EXPECT_TRUE(core::初始化配置());
  EXPECT_TRUE(logged("初始化配置:真"));
  EXPECT_EQ(core::主配置()->integer("//gs.port"), 9000);
  EXPECT_EQ(core::ConsoleModel::instance().caption(), "墨川-日志监控:测试服");
}

TEST_F(ConfigTest, EachFailedTableLogsItsOwnMessageAndTheRestLoad) {
  // Valid JSON of the wrong shape: this table needs a list and gets an object. 功能开关.json below
  // fails earlier, on its syntax.
  dir.write("/data/SpiritInfoCfg.json", R"({"not":"a list"})");
  dir.write("/data/道具/道具配置.json", R"({"1":{"名称":"回血药"}})");
  dir.write("/data/装备/SXSX.json", R"({"80":{"phy_power":5}})");
  dir.write("/墨川配置/功能开关.json", "{broken");
  core::初始化存取();
  EXPECT_TRUE(logged("载入灵阵配置失败!"));
  EXPECT_TRUE(logged("严重配置错误提示：载入代理充值连接配置失败，请排查/墨川配置/充值连接.json"));
  EXPECT_TRUE(logged("载入功能开关配置失败!"));
  EXPECT_TRUE(logged("载入商城配置失败!"));  // the naming rule
  EXPECT_FALSE(logged("载入道具配置失败!"));
  EXPECT_FALSE(logged("载入储备消减失败!"));  // the table without a file never fails
  EXPECT_EQ(count_logged("载入魂器配置失败!"), 1);  // 魂器配置 by the rule; both SXSX copies loaded
  EXPECT_EQ(core::取数据表("道具配置")->text("//1.名称"), "回血药");
  EXPECT_EQ(core::取数据表(10)->integer("//80.phy_power"), 5);
  EXPECT_EQ(core::取数据表(11)->integer("//80.phy_power"), 5);
  EXPECT_TRUE(core::取数据表("功能开关")->empty());
  // 107 tables, 106 with files; every absent file logged once.
  EXPECT_EQ(core::data_table_list().size(), 107u);
}

TEST_F(ConfigTest, ListTableAcceptsAList) {
  dir.write("/data/SpiritInfoCfg.json", R"([{"id":1},{"id":2}])");
  core::初始化存取();
  EXPECT_FALSE(logged("载入灵阵配置失败!"));
  EXPECT_EQ(core::取数据表("SpiritInfoCfg")->integer("//[2].id"), 2);
  EXPECT_EQ(core::取数据表("SpiritInfoCfg")->size(), 2u);
}

TEST_F(ConfigTest, SnapshotsSurviveAReload) {
  dir.write("/data/道具/道具配置.json", R"({"v":1})");
  core::初始化存取();
  // The snapshot keeps the contents it was taken with: it still reads 1 after the reload, while a
  // new lookup reads 2. Code that wants reloaded values must look the table up again.
  core::TableSnapshot held = core::取数据表("道具配置");
  dir.write("/data/道具/道具配置.json", R"({"v":2})");
  core::初始化存取();
  EXPECT_EQ(held->integer("v"), 1);
  EXPECT_EQ(core::取数据表("道具配置")->integer("v"), 2);
}

struct SwitchCase {
  const char* config;
  int world, code, trade, paid;
  bool button1, button2, button3, button4;
};

class SwitchTest : public ConfigTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, SwitchesAndButtons) {
  const auto& c = GetParam();
  dir.write("/配置.json", c.config);
  core::超级按钮状态();
  auto& model = core::ConsoleModel::instance();
  // The 世界 setting is inverted on its way here: 1 in the file gives 禁止世界 0, and both "0" and an
  // absent key give 1.
  EXPECT_EQ(禁止世界.load(), c.world);
  EXPECT_EQ(口令开关.load(), c.code);
  EXPECT_EQ(交易开关.load(), c.trade);
  EXPECT_EQ(付费说话.load(), c.paid);
  // In the cases below buttons 1, 2 and 4 are ticked when their switch is 1, but button 3 is
  // ticked when 交易开关 is 0.
  EXPECT_EQ(model.check("超级按钮1"), c.button1);
  EXPECT_EQ(model.check("超级按钮2"), c.button2);
  EXPECT_EQ(model.check("超级按钮3"), c.button3);
  EXPECT_EQ(model.check("超级按钮4"), c.button4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchTest,
    testing::Values(
        // Everything absent: world chat off, trading off.
        SwitchCase{"{}", 1, 0, 0, 0, true, false, true, false},
        SwitchCase{R"({"gs":{"世界":1,"口令":1,"交易":1,"付费":1}})", 0, 1, 1, 1, false, true, false, true},
        SwitchCase{R"({"gs":{"世界":"0","口令":"2","交易":0,"付费":0}})", 1, 1, 0, 0, true, true, true, false}));

TEST_F(ConfigTest, WordFilterSplitsLinesAndIgnoresEmptyOnes) {
  // The blank line between the two words matters: an empty word is found in every text, so keeping
  // it would make 你好 match below.
  dir.write("/data/敏感.txt", core::utf8_to_gbk("外挂\r\n\r\n代练\r\n"));
  core::初始化敏感();
  EXPECT_TRUE(core::含敏感词("卖外挂了"));
  EXPECT_TRUE(core::含敏感词("代练"));
  EXPECT_FALSE(core::含敏感词("你好"));
  // Seven digits inside other text are enough to match; six digits alone are not.
  EXPECT_TRUE(core::含敏感数字("加我1234567"));
  EXPECT_FALSE(core::含敏感数字("123456"));
}

TEST_F(ConfigTest, MissingWordFileGivesAnEmptyFilter) {
  core::初始化敏感();
  EXPECT_FALSE(core::含敏感词("外挂"));
}

}  // namespace
