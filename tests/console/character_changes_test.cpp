// The GM tools' changes of a character out of the game (while it is being loaded, two at
// once), against the test MariaDB and Memcached.
#include "console/character_changes.h"

#include "character/save_cycle.h"
#include "console/gm_fixture.h"
#include "core/thread_pool.h"
#include "support/stalled_database.h"

namespace {

using namespace gm_test;

class CharacterChanges : public GmCommands {
 protected:
  // Character n, stored out of the game with one mail (旧信) in its stored mailbox, and
  // that row held by a transaction of the holder: a write of it waits until the holder
  // commits.
  void stored_and_held(int n, const std::string& name, test_support::SqlFixture& holder) {
    const std::string who = std::to_string(id(n));
    character(n, name);
    ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + who +
                                R"(, '{"5":{"id":5,"title":"旧信","expired_time":2000000000}}'))"))
        << game_sql_->error();
    ASSERT_TRUE(holder.exec("START TRANSACTION")) << holder.error();
    ASSERT_EQ(holder.query("SELECT id FROM `数据` WHERE id = " + who + " FOR UPDATE").size(), 1u);
  }
};

// A change asked for while a load of the character's rows is under way waits for the load
// and lands in the copy it made; it is neither refused nor lost under the loaded copy.
TEST_F(CharacterChanges, AChangeDuringALoadReachesTheLoadedCopy) {
  character(1, "载" + tag_ + "乙");
  std::atomic<bool> loaded = false, done = false;
  console::改动结果 result = console::改动结果::失败;
  bool under_way = false;
  core::run_on_logic([&] {
    ID创建缓存(std::to_string(id(1)), [&](bool ok) {
      EXPECT_TRUE(ok);
      loaded = true;
    });
    under_way = 载入进行中(id(1));
    console::修改角色文档(
        0, id(1), [](角色文档& d) { d.set_int("金元宝", 4321); },
        [&](console::改动结果 r) {
          result = r;
          EXPECT_TRUE(loaded.load()) << "the change ran before the load ended";
          done = true;
        });
  });
  ASSERT_TRUE(under_way) << "the load did not wait for a worker";
  ASSERT_TRUE(test_support::eventually([&] { return done.load(); }));
  EXPECT_EQ(result, console::改动结果::成功);
  EXPECT_EQ(cached(1).integer("金元宝"), 4321);
}

// Two mails for one character out of the game, asked for together: a console mail, an
// award, the send to all. Each reads the stored mailbox, adds its mail and writes the
// mailbox whole. The test holds the row, so that the first write waits on it, and lets it
// go once the second is on its way too (at the row's lock as well, or waiting its turn).
// Two writes at once once each wrote what it read, and the later dropped the earlier's
// mail, both reported delivered.
TEST_F(CharacterChanges, TwoMailsAtOnceToAStoredMailboxBothStay) {
  struct Case {
    const char* what;
    bool to_all[2];  // each mail: the send to all, else a single mail
  };
  const Case cases[] = {
      {"two mails", {false, false}},
      {"the send to all, then a mail", {true, false}},
      {"a mail, then the send to all", {false, true}},
  };
  // The writes run side by side on workers (without a pool they would run inline, one
  // after the other, on the logic executor).
  struct Workers {
    bool ok = core::线程池().创建(2, 2);
    ~Workers() { core::线程池().停止(1); }
  } workers;
  ASSERT_TRUE(workers.ok);
  // The mailbox writes that wait on a lock; the names of the game's tables and columns do
  // not come through the process list's character set.
  const auto waiting_writes = [&] {
    return game_sql_
        ->query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + services_->db_user +
                "' AND ID <> CONNECTION_ID() AND TIME_MS >= 100 AND INFO LIKE 'UPDATE `%` SET `%` = ? WHERE `id` = ?'")
        .size();
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    test_support::SqlFixture holder(*services_, services_->game_database);
    ASSERT_NO_FATAL_FAILURE(stored_and_held(n, "信" + tag_ + std::to_string(n), holder));

    std::atomic<int> delivered = 0;
    core::run_on_logic([&] {
      for (int k = 0; k < 2; ++k) {
        std::string title = k == 0 ? "甲" : "乙";
        if (c.to_all[k]) {
          console::投递多人邮件({id(n)}, title, "正文", "", 1, [&](std::int32_t got, std::vector<std::int32_t> later) {
            EXPECT_EQ(got, 1);
            EXPECT_TRUE(later.empty());
            ++delivered;
          });
        } else {
          console::投递邮件(0, id(n), title, "正文", "", 1, [&](console::改动结果 result) {
            EXPECT_EQ(result, console::改动结果::成功);
            ++delivered;
          });
        }
      }
    });
    ASSERT_TRUE(test_support::eventually([&] { return waiting_writes() >= 1; }));
    ASSERT_TRUE(test_support::eventually(
        [&] {
          bool queued = false;
          core::run_on_logic([&] { queued = 直写等候(id(n)); });
          return queued || waiting_writes() == 2;
        }));
    ASSERT_TRUE(holder.exec("COMMIT")) << holder.error();
    ASSERT_TRUE(test_support::eventually([&] { return delivered == 2; }));
    EXPECT_EQ(titles(stored_mailbox(n)), (std::vector<std::string>{"旧信", "甲", "乙"}));
    bool left = true;
    core::run_on_logic([&] { left = 直写中(id(n)); });
    EXPECT_FALSE(left) << "a direct write still marked: the character's loads would wait for ever";
  }
}

// A mail to a stored mailbox whose write loses its answer: the GM's warning mail (D03C) and
// the send to all. The test holds the row, so that the write waits on it; then either
// the database kills the waiting write, or the row is let go with the relay stalled, so
// that the write lands and its answer stays in the relay, and the relay is cut. The
// database comes back at once or only once a look after the mail has failed. Reported
// failed, the mail that landed would be sent again by the operator; the write is made
// again only over the row it read, so a killed one lands once.
TEST_F(CharacterChanges, AMailWhoseWriteLosesItsAnswerIsReportedDeliveredAndStoredOnce) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  enum class Loss { killed, landed_back_at_once, landed_back_later };
  struct Case {
    const char* what;
    bool to_all;
    Loss loss;
  };
  const Case cases[] = {
      {"warning mail, killed while it waited", false, Loss::killed},
      {"warning mail, landed, back at once", false, Loss::landed_back_at_once},
      {"warning mail, landed, back after a failed look", false, Loss::landed_back_later},
      {"send to all, landed, back at once", true, Loss::landed_back_at_once},
      {"send to all, landed, back after a failed look", true, Loss::landed_back_later},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    test_support::StalledGameDatabase database(*services_, false);
    ASSERT_TRUE(database.ok());
    test_support::SqlFixture holder(*services_, services_->game_database);
    ASSERT_NO_FATAL_FAILURE(stored_and_held(n, "失" + tag_ + std::to_string(n), holder));
    const std::uint64_t looks = 游戏库连接池().runs(core::GameSql::update_mail_store_if);

    std::atomic<int> delivered = -1;
    if (c.to_all) {
      core::run_on_logic([&] {
        console::投递多人邮件({id(n)}, "警告", "言行注意", "", 1,
                             [&](std::int32_t got, std::vector<std::int32_t>) { delivered = got; });
      });
    } else {
      ASSERT_TRUE(gm.client->send_packet(
          Request(0xD03C).text("").text(hex_id(id(n))).text("警告").text("言行注意").byte(7).bytes()));
    }
    // The names of the game's tables do not come through the process list's character set.
    const auto waiting = [&] {
      return game_sql_->query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + services_->db_user +
                              "' AND ID <> CONNECTION_ID() AND TIME_MS >= 100 AND INFO LIKE 'UPDATE %'");
    };
    ASSERT_TRUE(test_support::eventually([&] { return !waiting().empty(); })) << "the write never waited";
    if (c.loss == Loss::killed) {
      ASSERT_TRUE(game_sql_->exec("KILL " + waiting()[0][0])) << game_sql_->error();
      ASSERT_TRUE(holder.exec("COMMIT")) << holder.error();
    } else {
      database.stall();
      ASSERT_TRUE(holder.exec("COMMIT")) << holder.error();
      ASSERT_TRUE(test_support::eventually([&] { return titles(stored_mailbox(n)).size() == 2; }));
      database.cut();
      if (c.loss == Loss::landed_back_later) {
        ASSERT_TRUE(test_support::eventually(
            [&] { return 游戏库连接池().runs(core::GameSql::update_mail_store_if) > looks; }, 20s))
            << "nobody looked after the mail";
      }
      database.resume();
      ASSERT_TRUE(database.restore());
    }

    if (c.to_all) {
      ASSERT_TRUE(test_support::eventually([&] { return delivered >= 0; }));
      EXPECT_EQ(delivered, 1);
    } else {
      std::vector<std::string> tips;
      while (auto packet = gm.client->read_packet()) {
        if (net_test::command_code(*packet) == 0x1FE5) tips.push_back(tip_text(*packet));
        if (!tips.empty()) break;
      }
      EXPECT_EQ(tips, std::vector<std::string>{"警告邮件发送成功！"});
    }
    EXPECT_EQ(titles(stored_mailbox(n)), (std::vector<std::string>{"旧信", "警告"}));
    bool left = true;
    core::run_on_logic([&] { left = 直写中(id(n)); });
    EXPECT_FALSE(left) << "a direct write still marked: the character's loads would wait for ever";
  }
  drain(gm);
}

}  // namespace
