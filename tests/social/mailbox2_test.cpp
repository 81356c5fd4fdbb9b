// The second mailbox class: the compensation mail titled by the operator's window, and
// no mail added after an open that found no mailbox to write over.
#include "social/mail/mailbox2.h"

#include <chrono>
#include <functional>
#include <string>

#include "character/store_fixture.h"
#include "core/time_helpers.h"

namespace {

using namespace std::chrono_literals;

class Mailbox2 : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    core::clock::fix(std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + 12h);
  }
};

constexpr const char* kOneMail = R"({"5":{"id":5,"title":"t","status":0,"expired_time":2000000000}})";

TEST_F(Mailbox2, ACompensationMailTakesTheOperatorsTitleAndTextAndReachesTheRow) {
  core::ConsoleModel::instance().set_edit("邮件系统.编辑框_邮件标题", "维护补偿");
  core::ConsoleModel::instance().set_edit("邮件系统.编辑框_邮件内容", "感谢耐心等待");
  store_row(id(0), "邮件json", kOneMail);
  // A key left behind by an earlier visit must not hide the row from the next entry.
  cache(id(0), "邮件", "{}");
  core::DbLease lease = 游戏库连接池().acquire();
  邮件类2 mailbox;
  ASSERT_TRUE(mailbox.打开_离线(id(0), lease));
  邮件记录 record;
  const std::int32_t mail_id = mailbox.快速添加补偿邮件("#I金币|#r100#I", 3, record);
  ASSERT_NE(mail_id, 0);
  const int now = 取时间戳();
  EXPECT_EQ(record.dump(), R"({"id":)" + std::to_string(mail_id) +
                               R"(,"sender":"GM","title":"维护补偿","msg":"感谢耐心等待","attachment":"#I金币|#r100#I",)"
                               R"("create_time":)" +
                               std::to_string(now) + R"(,"expired_time":)" + std::to_string(now + 3 * 86400) +
                               R"(,"status":0})");
  ASSERT_TRUE(mailbox.保存_mysql(lease));
  const 配置表 row = 配置表::from_text(column(id(0), "邮件json"));
  EXPECT_EQ(row.member_names(), (std::vector<std::string>{"5", std::to_string(mail_id)}));
  EXPECT_EQ(row.object(std::to_string(mail_id)).dump(), record.dump());
  EXPECT_FALSE(cached(id(0), "邮件"));
}

TEST_F(Mailbox2, NoMailIsAddedAfterAnOpenThatFoundNoMailboxToWriteOver) {
  core::DbLease lease = 游戏库连接池().acquire();
  struct Case {
    const char* what;
    std::function<bool(邮件类2&)> open;
    bool adds;
  };
  const Case cases[] = {
      {"a cached mailbox", [&](邮件类2& m) { cache(id(0), "邮件", kOneMail); return m.打开(id(0)); },
       true},
      {"no cached mailbox", [&](邮件类2& m) { return m.打开(id(0)); }, false},
      {"a cached text that is no JSON",
       [&](邮件类2& m) { cache(id(0), "邮件", "{\"5\":"); return m.打开(id(0)); }, false},
      {"a stored mailbox",
       [&](邮件类2& m) { store_row(id(0), "邮件json", kOneMail); return m.打开_离线(id(0), lease); },
       true},
      {"a row without mail",
       [&](邮件类2& m) { store_row(id(0), "邮件json", nullptr); return m.打开_离线(id(0), lease); },
       true},
      {"no row yet", [&](邮件类2& m) { return m.打开_离线(id(0), lease); }, true},
      {"a stored text that is no JSON",
       [&](邮件类2& m) { store_row(id(0), "邮件json", "{\"5\":"); return m.打开_离线(id(0), lease); },
       false},
      {"no character", [](邮件类2& m) { return m.打开(0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    邮件类2 mailbox;
    c.open(mailbox);
    邮件记录 record;
    record.set_int("left over", 1);
    const std::int32_t compensation = mailbox.快速添加补偿邮件("#I金币|#r100#I", 1, record);
    const std::int32_t plain = mailbox.快速添加邮件("#I金币|#r100#I", 1, record, "标题", "正文");
    邮件文档 all;
    mailbox.取所有邮件(all);
    if (c.adds) {
      EXPECT_NE(compensation, 0);
      EXPECT_NE(plain, 0);
      EXPECT_EQ(mailbox.取邮件状态(compensation), 0);
      EXPECT_EQ(mailbox.取邮件状态(plain), 0);
    } else {
      EXPECT_EQ(compensation, 0);
      EXPECT_EQ(plain, 0);
      EXPECT_TRUE(record.empty());
      EXPECT_TRUE(all.empty());
    }
  }
}

}  // namespace
