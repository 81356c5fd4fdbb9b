// The mailbox: opening with and without a character, mail status, expiry, the mails
// built here, new ids that never replace a mail, and the offline path through table 数据.
#include "character/mail_store.h"

#include <chrono>

#include "core/time_helpers.h"
#include "store_fixture.h"

namespace {

using namespace std::chrono_literals;

class MailStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    core::clock::fix(std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + 12h);
  }
};

constexpr const char* kOneNewMail = R"({"5":{"id":5,"title":"t","status":0,"expired_time":2000000000}})";

TEST_F(MailStoreTest, NoCharacterOpensAnEmptyMailbox) {
  core::DbLease lease = 游戏库连接池().acquire();
  struct Case {
    const char* name;
    bool (*open)(邮件类&, core::DbLease&);
  };
  const Case cases[] = {
      {"cache", [](邮件类& m, core::DbLease&) { return m.打开(0); }},
      {"database", [](邮件类& m, core::DbLease& l) { return m.打开_离线(0, l); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    邮件类 mail;
    ASSERT_TRUE(mail.打开_置(id(0), kOneNewMail));
    EXPECT_FALSE(c.open(mail, lease));
    EXPECT_EQ(mail.取邮件状态(5), 2);
  }
}

TEST_F(MailStoreTest, SettingWithoutACharacterKeepsTheMailbox) {
  邮件类 mail;
  ASSERT_TRUE(mail.打开_置(id(0), kOneNewMail));
  EXPECT_FALSE(mail.打开_置(0, "{}"));
  EXPECT_EQ(mail.取邮件状态(5), 0);
}

TEST_F(MailStoreTest, Status) {
  邮件类 mail;
  ASSERT_TRUE(mail.打开_置(id(0), kOneNewMail));
  邮件记录 out;
  out.set_int("marker", 1);
  EXPECT_EQ(mail.取邮件状态(6), 2);
  EXPECT_FALSE(mail.置邮件状态(6, 2, out));
  EXPECT_FALSE(mail.置邮件状态(5, 0, out));
  EXPECT_EQ(out.dump(), R"({"marker":1})");

  ASSERT_TRUE(mail.置邮件状态(5, 2, out));
  EXPECT_EQ(out.dump(), R"({"id":5,"title":"t","status":2,"expired_time":2000000000})");
  EXPECT_EQ(mail.取邮件状态(5), 2);
}

TEST_F(MailStoreTest, DeleteCopiesTheMailOut) {
  邮件类 mail;
  ASSERT_TRUE(mail.打开_置(id(0), kOneNewMail));
  邮件记录 out;
  EXPECT_FALSE(mail.删除邮件("6", out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(mail.删除邮件("5", out));
  EXPECT_EQ(out.text("title"), "t");
  EXPECT_FALSE(mail.删除邮件("5", out));
}

TEST_F(MailStoreTest, MailsLapsingWithinAMinuteAreDropped) {
  int now = 取时间戳();
  邮件类 mail;
  ASSERT_TRUE(mail.打开_置(id(0), R"({"1":{"id":1,"expired_time":)" + std::to_string(now + 59) +
                                       R"(},"2":{"id":2,"expired_time":)" + std::to_string(now + 60) +
                                       R"(},"3":{"id":3},"4":7})"));
  邮件文档 all;
  mail.取所有邮件(all);
  EXPECT_EQ(all.member_names(), (std::vector<std::string>{"2"}));
  // The mailbox itself lost them too, for the caller's save.
  EXPECT_EQ(mail.取邮件状态(1), 2);
  EXPECT_EQ(mail.取邮件状态(2), 0);
}

TEST_F(MailStoreTest, QuickMailFields) {
  core::random::script({17, 18});
  std::int32_t base = 外部_取时间戳ID();
  int now = 取时间戳();
  邮件类 mail;
  邮件记录 record;
  std::int32_t mail_id = mail.快速添加邮件("金币#100", 3, record, "标题", "正文");
  EXPECT_EQ(mail_id, base + 17);
  EXPECT_EQ(record.dump(), R"({"id":)" + std::to_string(mail_id) +
                               R"(,"sender":"GM","title":"标题","msg":"正文","attachment":"金币#100","create_time":)" +
                               std::to_string(now) + R"(,"expired_time":)" + std::to_string(now + 259200) +
                               R"(,"status":0})");
  EXPECT_EQ(mail.取邮件状态(mail_id), 0);

  邮件记录 compensation;
  std::int32_t second = mail.快速添加补偿邮件("", 1, compensation);
  EXPECT_EQ(compensation.text("title"), "全服补偿");
  EXPECT_EQ(compensation.text("msg"), "全服补偿");
  EXPECT_EQ(compensation.integer("expired_time") - compensation.integer("create_time"), 86400);
  EXPECT_EQ(second, base + 18);
}

TEST_F(MailStoreTest, ANewIdNeverReplacesAMail) {
  // The clock stands still, so every draw shares one time base.
  core::random::script({5, 5, 6, 6, 5, 7});
  std::int32_t base = 外部_取时间戳ID();
  邮件类 mail;
  邮件记录 first;
  邮件记录 second;
  EXPECT_EQ(mail.快速添加补偿邮件("甲", 1, first), base + 5);
  EXPECT_EQ(mail.快速添加补偿邮件("乙", 1, second), base + 6);
  邮件记录 loose;
  EXPECT_EQ(mail.添加邮件(loose), base + 7);
  EXPECT_EQ(loose.integer("id"), base + 7);
  邮件文档 all;
  mail.取所有邮件(all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.text("//" + std::to_string(base + 5) + ".attachment"), "甲");
  EXPECT_EQ(all.text("//" + std::to_string(base + 6) + ".attachment"), "乙");
}

// A mailbox that did not open holds only what was added since: saved, it would replace
// every mail the cache or the row holds. Only an opened one is saved.
TEST_F(MailStoreTest, CacheSaveWritesOnlyAMailboxThatOpened) {
  邮件类 mail;
  EXPECT_FALSE(mail.打开(id(0)));
  邮件记录 record;
  mail.快速添加补偿邮件("", 1, record);
  EXPECT_FALSE(mail.保存());
  EXPECT_FALSE(cached(id(0), "邮件"));
  cache(id(0), "邮件", "{\"5\":");
  EXPECT_FALSE(mail.打开(id(0)));
  mail.快速添加补偿邮件("", 1, record);
  EXPECT_FALSE(mail.保存());
  EXPECT_EQ(cached(id(0), "邮件"), "{\"5\":");

  cache(id(0), "邮件", kOneNewMail);
  ASSERT_TRUE(mail.打开(id(0)));
  const std::int32_t mail_id = mail.快速添加补偿邮件("", 1, record);
  EXPECT_TRUE(mail.保存());
  邮件类 again;
  EXPECT_TRUE(again.打开(id(0)));
  EXPECT_EQ(again.取邮件状态(5), 0);
  EXPECT_EQ(again.取邮件状态(mail_id), 0);
}

TEST_F(MailStoreTest, OfflineMailGoesThroughTheRow) {
  store_row(id(0), "邮件json", kOneNewMail);
  cache(id(0), "邮件", "{}");
  core::DbLease lease = 游戏库连接池().acquire();
  邮件类 mail;
  ASSERT_TRUE(mail.打开_离线(id(0), lease));
  EXPECT_EQ(mail.取邮件状态(5), 0);
  邮件记录 record;
  std::int32_t mail_id = mail.快速添加补偿邮件("礼包", 7, record);
  EXPECT_TRUE(mail.保存_mysql(lease));
  EXPECT_EQ(column(id(0), "邮件json"),
            std::string(kOneNewMail).substr(0, std::string(kOneNewMail).size() - 1) + ",\"" +
                std::to_string(mail_id) + "\":" + record.dump() + "}");
  EXPECT_FALSE(cached(id(0), "邮件"));
}

TEST_F(MailStoreTest, AFailedReadNeverSavesOverTheRow) {
  store_row(id(0), "邮件json", kOneNewMail);
  邮件类 mail;
  游戏库连接池().close();
  core::DbLease no_connection = 游戏库连接池().acquire();
  ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(settings_)));
  EXPECT_FALSE(no_connection.valid());
  EXPECT_FALSE(mail.打开_离线(id(0), no_connection));
  EXPECT_TRUE(logged("邮件读取失败:" + std::to_string(id(0))));
  邮件记录 record;
  mail.快速添加补偿邮件("礼包", 7, record);
  core::DbLease lease = 游戏库连接池().acquire();
  EXPECT_FALSE(mail.保存_mysql(lease));
  EXPECT_EQ(column(id(0), "邮件json"), kOneNewMail);

  // A row whose column is empty is an empty mailbox, not a failure: it takes the mail.
  store_row(id(1), "邮件json", nullptr);
  邮件类 fresh;
  EXPECT_FALSE(fresh.打开_离线(id(1), lease));
  fresh.快速添加补偿邮件("礼包", 7, record);
  EXPECT_TRUE(fresh.保存_mysql(lease));
  EXPECT_NE(column(id(1), "邮件json").find("礼包"), std::string::npos);
}


// Mail for a character that has no 数据 row yet (it never entered the game): the update
// changes no row, which is no save; the row is made and holds the mail. With the
// database down the save says so and leaves the cached mailbox where it is.
TEST_F(MailStoreTest, OfflineMailMakesAMissingRowOrFailsAndSaysSo) {
  core::DbLease lease = 游戏库连接池().acquire();
  邮件类 mail;
  EXPECT_FALSE(mail.打开_离线(id(2), lease));  // no row: an empty mailbox
  邮件记录 record;
  const std::int32_t mail_id = mail.快速添加补偿邮件("礼包", 7, record);
  EXPECT_TRUE(mail.保存_mysql(lease));
  EXPECT_EQ(column(id(2), "邮件json"), "{\"" + std::to_string(mail_id) + "\":" + record.dump() + "}");

  cache(id(3), "邮件", kOneNewMail);
  邮件类 unsaved;
  EXPECT_TRUE(unsaved.打开(id(3)));
  unsaved.快速添加补偿邮件("礼包", 7, record);
  core::DbSettings down = test_support::game_db_settings(settings_);
  down.port = test_support::closed_port();
  游戏库连接池().open(down);
  core::DbLease no_database = 游戏库连接池().acquire();
  EXPECT_FALSE(unsaved.保存_mysql(no_database));
  ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(settings_)));
  EXPECT_TRUE(logged("邮件写入失败:" + std::to_string(id(3))));
  EXPECT_EQ(cached(id(3), "邮件"), kOneNewMail);
  EXPECT_EQ(column(id(3), "邮件json"), "<no row>");
}

// A column that holds text but no JSON object is no empty mailbox: saving over it would
// drop every mail in it.
TEST_F(MailStoreTest, AColumnThatIsNoJsonIsNeverSavedOver) {
  const char* cut = R"({"5":{"id":5,"title":"t)";
  store_row(id(0), "邮件json", cut);
  core::DbLease lease = 游戏库连接池().acquire();
  邮件类 mail;
  EXPECT_FALSE(mail.打开_离线(id(0), lease));
  EXPECT_TRUE(logged("邮件读取失败:" + std::to_string(id(0))));
  邮件记录 record;
  mail.快速添加补偿邮件("礼包", 7, record);
  EXPECT_FALSE(mail.保存_mysql(lease));
  EXPECT_EQ(column(id(0), "邮件json"), cut);
}

}  // namespace
