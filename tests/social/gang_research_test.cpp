// Spending a gang's 建设度 and 帮派资金 over the real socket, against table 帮派 in
// MariaDB: skill research (20 B0) and the level-up (F908 41).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json_table.h"
#include "net/bytes_text.h"
#include "net/packet_reader.h"
#include "core/thread_pool.h"
#include "social/gang_fixture.h"
#include "support/concurrency.h"

namespace {

using social_test::GangTest;

// Members of one gang led by character 0, in the game: 0 its 帮主, 1 a 帮众, 2 its 副帮主;
// 3 is in the game in no gang.
class GangSpending : public GangTest {
 protected:
  void SetUp() override {
    GangTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gang_ = gang("青云门", "`帮主` = '" + name(0) + "', `帮派阶数` = 4, `建设度` = 1000000, `帮派资金` = 100000000, "
                           "`帮派技能` = '" + std::string(kSkills) + "'");
    const std::string in = "\"帮派ID\":" + std::to_string(gang_);
    character(id(0), in + R"(,"帮派职位":"帮主")");
    character(id(1), in + R"(,"帮派职位":"帮众")");
    character(id(2), in + R"(,"帮派职位":"副帮主")");
    character(id(3));
    for (int n : {0, 1, 2, 3}) online(id(n));
  }

  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  test_support::ProtocolClient& client(int n) { return *clients_[static_cast<std::size_t>(n)]; }
  void set(const std::string& columns) {
    ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET " + columns + " WHERE id = " + std::to_string(gang_))) << sql_->error();
  }
  std::string row() {
    return gang_column(gang_, "建设度") + " " + gang_column(gang_, "帮派资金") + " " + gang_column(gang_, "帮派阶数") +
           " " + gang_column(gang_, "帮派技能");
  }
  // One skill as the row holds it: "等级/研发度".
  std::string skill(int skill_id) {
    const core::JsonTable skills = core::JsonTable::from_text(gang_column(gang_, "帮派技能"));
    const std::string path = "//天技技能." + std::to_string(skill_id);
    return std::to_string(skills.integer(path + ".等级")) + "/" + std::to_string(skills.integer(path + ".研发度"));
  }
  static std::string research(std::int32_t points, int skill_id) {
    return "20 B0 " + be32(points) + " " + be16(skill_id);
  }
  // Everything the client got since its last request, without sending one.
  std::vector<字节集> pending(int n) { return packets_of(client(n), connection_of(id(n)), [] {}); }

  // 31 is researched at 5700 a level point; 260 needs no progress, 81 has no level.
  static constexpr const char* kSkills =
      R"({"天技技能":{"31":{"研发度":0,"等级":2,"名字":"天生神力","研发消耗":5700},)"
      R"("260":{"研发度":0,"等级":9,"名字":"神龙罩","研发消耗":0},)"
      R"("81":{"研发度":0,"名字":"拔苗助长","研发消耗":5700}}})";
  int gang_ = 0;
};

TEST_F(GangSpending, ResearchRefusalsComeInOrderAndLeaveTheRowAlone) {
  struct Case {
    const char* what;
    int sender;
    const char* columns;  // set before the request
    std::int32_t points;
    int skill;
    const char* tip;
  };
  const Case cases[] = {
      {"a 帮众", 1, "", 100, 31, "该操作必须由帮主或者副帮主进行！！"},
      {"someone in no gang", 3, "", 100, 31, "该操作必须由帮主或者副帮主进行！！"},
      {"more points than 建设度", 0, "`建设度` = 99", 100, 31, "#Y帮派建设度不足以研发技能！"},
      {"no points", 0, "", 0, 31, "请先拖动滚动条设置研发进度！"},
      {"negative points", 2, "", -5, 31, "请先拖动滚动条设置研发进度！"},
      {"no points with 建设度 below zero", 0, "`建设度` = -1", 0, 31, "#Y帮派建设度不足以研发技能！"},
      {"a skill the gang lacks", 0, "", 100, 999, "#Y该帮派技能无法研发！"},
      {"a skill needing no progress", 0, "", 100, 260, "#Y该帮派技能无法研发！"},
      {"a skill without a level", 0, "", 100, 81, "#Y该帮派技能无法研发！"},
      // 99 points beyond the first cost 7327.28…
      {"funds below the cost", 0, "`帮派资金` = 7327", 100, 31, "#Y帮派资金不足以研发技能！"},
      {"a gang row that is gone", 0, "`id` = 99", 100, 31, "#Y帮派建设度不足以研发技能！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sql_->exec("TRUNCATE TABLE `帮派`"));
    gang_ = gang("青云门", "`帮主` = '" + name(0) + "', `建设度` = 1000000, `帮派资金` = 100000000, `帮派技能` = '" +
                              std::string(kSkills) + "'");
    if (*c.columns != '\0') set(c.columns);
    const std::string before = row();
    EXPECT_EQ(described(replies(client(c.sender), research(c.points, c.skill))),
              std::vector<std::string>{std::string("1FE5 ") + c.tip});
    EXPECT_EQ(row(), before);
    for (int n : {0, 1, 2, 3}) EXPECT_TRUE(pending(n).empty()) << n;
  }
}

TEST_F(GangSpending, ResearchSpendsBothAndTurnsProgressIntoLevels) {
  struct Case {
    const char* what;
    int sender;
    const char* columns;
    std::int32_t points;
    const char* skill;  // 等级/研发度 of 31 afterwards
    std::int32_t construction, funds;
  };
  const Case cases[] = {
      // T = 5700 × 2 stays for both levels gained; funds − (29999 / 5700 × 421874), cut
      // toward zero after the subtraction.
      {"two levels at once", 0, "", 30000, "4/7200", 970000, 97779684},
      {"one point costs no funds", 2, "", 1, "2/1", 999999, 100000000},
      {"progress carried over makes a level", 0,
       R"(`帮派技能` = '{"天技技能":{"31":{"研发度":11350,"等级":2,"名字":"天生神力","研发消耗":5700}}}')", 100, "3/50",
       999900, 99992672},
      {"funds just enough", 0, "`帮派资金` = 7328", 100, "2/100", 999900, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sql_->exec("TRUNCATE TABLE `帮派`"));
    gang_ = gang("青云门", "`帮主` = '" + name(0) + "', `帮派阶数` = 4, `建设度` = 1000000, `帮派资金` = 100000000, "
                           "`帮派技能` = '" + std::string(kSkills) + "'");
    if (*c.columns != '\0') set(c.columns);
    const std::vector<字节集> got = replies(client(c.sender), research(c.points, 31));
    ASSERT_EQ(net_test::commands_of(got), "F0A1");
    EXPECT_EQ(gang_column(gang_, "建设度"), std::to_string(c.construction));
    EXPECT_EQ(gang_column(gang_, "帮派资金"), std::to_string(c.funds));
    EXPECT_EQ(skill(31), c.skill);
    // The panel shows the new values, and every member in the game gets it.
    const std::string panel = payload(got[0]);
    EXPECT_NE(panel.find(be32(c.construction) + " " + be32(c.funds)), std::string::npos) << panel;
    for (int n : {0, 1, 2}) {
      if (n == c.sender) continue;
      const std::vector<字节集> other = pending(n);
      ASSERT_EQ(net_test::commands_of(other), "F0A1") << n;
      EXPECT_EQ(payload(other[0]), panel) << n;
    }
    EXPECT_TRUE(pending(3).empty());
  }
  // The other skills and the order of the document stay as they were.
  const core::JsonTable skills = core::JsonTable::from_text(gang_column(gang_, "帮派技能"));
  EXPECT_EQ(skills.member_names("//天技技能"), (std::vector<std::string>{"31", "260", "81"}));
  EXPECT_EQ(skills.object("//天技技能.31").member_names(),
            (std::vector<std::string>{"研发度", "等级", "名字", "研发消耗"}));
  EXPECT_EQ(skill(260), "9/0");
}

// A research or a level-up writes its three columns all or none: with the last of them
// refused by the database (a trigger here, as a held row past the lock-wait limit or a
// lost connection would), the gang has paid nothing and the sender hears so.
TEST_F(GangSpending, ASpendingWhoseWriteFailsChangesNothing) {
  const struct {
    const char* what;
    const char* column;  // the one the trigger refuses to change
    const char* columns;  // set before the request
    std::string request;
  } cases[] = {
      {"a research", "帮派技能", "", research(5700, 31)},
      {"a level-up", "帮派阶数", "`帮派阶数` = 1", f908(41)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set("`帮派阶数` = 4, `建设度` = 1000000, `帮派资金` = 100000000");
    if (*c.columns != '\0') set(c.columns);
    sql_->exec("DROP TRIGGER IF EXISTS `花费失败`");
    if (!sql_->exec(std::string("CREATE TRIGGER `花费失败` BEFORE UPDATE ON `帮派` FOR EACH ROW IF NOT (NEW.`") +
                    c.column + "` <=> OLD.`" + c.column + "`) THEN SIGNAL SQLSTATE '45000'; END IF")) {
      GTEST_SKIP() << "no trigger: " << sql_->error();
    }
    const std::string before = row();
    const std::vector<字节集> got = replies(client(0), c.request);
    sql_->exec("DROP TRIGGER `花费失败`");
    EXPECT_EQ(described(got), std::vector<std::string>{"1FE5 #R数据库繁忙!"});
    EXPECT_EQ(row(), before);
    for (int n : {1, 2, 3}) EXPECT_TRUE(pending(n).empty()) << n;
  }
}

// A research or a level-up made from a read of the row that another writer changes before
// the write lands (here a holder of the row adds to both, as a member's daily round does)
// is made again from the row as it now stands: what the other writer added stays.
TEST_F(GangSpending, ASpendingMeetingAChangeMadeMeanwhileSpendsFromTheRowAsItNowStands) {
  ASSERT_TRUE(core::线程池().创建(2, 2));
  struct Stop {
    ~Stop() { core::线程池().停止(); }
  } stop;
  const struct {
    const char* what;
    const char* columns;
    std::string request;
    const char* after;  // 建设度 帮派资金 帮派阶数, then the skill 31
  } cases[] = {
      {"a research", "`帮派阶数` = 4", research(5700, 31), "994320 99598200 4 2/5700"},
      {"a level-up", "`帮派阶数` = 1", f908(41), "900020 100010000 2 2/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set(std::string("`建设度` = 1000000, `帮派资金` = 100000000, `帮派技能` = '") + kSkills + "', " + c.columns);
    test_support::SqlFixture holder(settings_, settings_.game_database);
    ASSERT_TRUE(holder.exec("START TRANSACTION")) << holder.error();
    ASSERT_EQ(holder.query("SELECT id FROM `帮派` WHERE id = " + std::to_string(gang_) + " FOR UPDATE").size(), 1u);
    ASSERT_TRUE(client(0).send_packet_hex(c.request));
    ASSERT_TRUE(test_support::eventually([&] {
      return !sql_->query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + settings_.db_user +
                          "' AND TIME_MS >= 100 AND INFO LIKE 'UPDATE %'")
                  .empty();
    })) << "the write never waited on the row";
    ASSERT_TRUE(holder.exec("UPDATE `帮派` SET `建设度` = `建设度` + 20, `帮派资金` = `帮派资金` + 20000 WHERE id = " +
                            std::to_string(gang_)))
        << holder.error();
    ASSERT_TRUE(holder.exec("COMMIT")) << holder.error();
    ASSERT_TRUE(client(0).settle());
    const std::vector<字节集> got = client(0).arrived();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(net_test::command_code(got.back()), 0xF0A1);
    EXPECT_EQ(gang_column(gang_, "建设度") + " " + gang_column(gang_, "帮派资金") + " " +
                  gang_column(gang_, "帮派阶数") + " " + skill(31),
              c.after);
    for (int n : {1, 2, 3}) pending(n);
  }
}

// A chat packet as "channel speaker-id text".
std::string notice_of(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(12);
  const int channel = r.读短整数();
  const int speaker = r.读整数();
  r.读文本();
  return std::to_string(channel) + " " + std::to_string(speaker) + " " + r.读文本_短长度();
}

TEST_F(GangSpending, LevelUpClimbsTheTableAndTellsEveryone) {
  struct Case {
    const char* what;
    int sender;
    int level;
    std::int32_t construction, funds;
    const char* tip;         // a refusal
    const char* announced;   // or the announcement
  };
  const std::string top = "恭喜帮派#Y青云门#n的帮主#R" + name(0) + "#n已将自己的帮派升级至#R顶级#n，成为本服顶级大帮！！！！";
  const Case cases[] = {
      {"a 帮众", 1, 1, 100000, 10000, "该操作必须由帮主或者副帮主进行！！", nullptr},
      {"the top level", 0, 4, 9000000, 9000000, "你的帮派等级已达最高", nullptr},
      {"one 建设度 short", 0, 1, 99999, 10000, "帮派建设度不足，无法升级帮派", nullptr},
      {"one 资金 short", 0, 1, 100000, 9999, "帮派资金不足，无法升级帮派", nullptr},
      {"level 1 to 2 with exactly enough", 0, 1, 100000, 10000, nullptr, "帮派#Y青云门#n已被管理人员升级至#R中级"},
      {"level 2 to 3 by the deputy", 2, 2, 500001, 1000002, nullptr, "帮派#Y青云门#n已被管理人员升级至#R高级"},
      {"level 3 to 4", 0, 3, 1000000, 3000000, nullptr, top.c_str()},
      // A level the table does not know costs nothing.
      {"level 0 to 1", 0, 0, 5, 5, nullptr, "帮派#Y青云门#n已被管理人员升级至#R初级"},
  };
  const std::int32_t costs[][2] = {{0, 0}, {100000, 10000}, {500000, 1000000}, {1000000, 3000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("`帮派阶数` = " + std::to_string(c.level) + ", `建设度` = " + std::to_string(c.construction) +
        ", `帮派资金` = " + std::to_string(c.funds));
    const std::vector<字节集> got = replies(client(c.sender), f908(41));
    if (c.tip != nullptr) {
      EXPECT_EQ(described(got), std::vector<std::string>{std::string("1FE5 ") + c.tip});
      EXPECT_EQ(gang_column(gang_, "帮派阶数"), std::to_string(c.level));
      EXPECT_EQ(gang_column(gang_, "建设度"), std::to_string(c.construction));
      EXPECT_EQ(gang_column(gang_, "帮派资金"), std::to_string(c.funds));
      for (int n : {0, 1, 2, 3}) EXPECT_TRUE(pending(n).empty()) << n;
      continue;
    }
    EXPECT_EQ(gang_column(gang_, "帮派阶数"), std::to_string(c.level + 1));
    EXPECT_EQ(gang_column(gang_, "建设度"), std::to_string(c.construction - costs[c.level][0]));
    EXPECT_EQ(gang_column(gang_, "帮派资金"), std::to_string(c.funds - costs[c.level][1]));
    // The sender hears the announcement, then gets the panel; everyone else, in a gang or
    // not, the announcement alone.
    ASSERT_EQ(net_test::commands_of(got), "3FFF F0A1");
    EXPECT_EQ(notice_of(got[0]), std::string("5 0 ") + c.announced);
    EXPECT_NE(payload(got[1]).find(be16(c.level + 1) + " 00 01 00"), std::string::npos);
    for (int n : {0, 1, 2, 3}) {
      if (n == c.sender) continue;
      const std::vector<字节集> other = pending(n);
      ASSERT_EQ(net_test::commands_of(other), "3FFF") << n;
      EXPECT_EQ(notice_of(other[0]), std::string("5 0 ") + c.announced) << n;
    }
  }
  // A gang that is gone has nothing to raise: no answer.
  set("`id` = 99");
  EXPECT_TRUE(replies(client(0), f908(41)).empty());
}

}  // namespace
