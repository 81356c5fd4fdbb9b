// The session table: taking and giving back slots, the GM and character tables, and the
// logout against the real document cache.
#include "session/client_table.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "net/client_fixture.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "support/system_log.h"
#include "core/time_helpers.h"
#include "support/local_time.h"

namespace {

using net_test::ClientTableTest;

// The cache counter of sessions, as the operators' tools read it.
std::int64_t online_count() {
  // A missing key reads as 0. The counter lives in the cache and may already include other
  // sessions, so tests compare it with a value taken beforehand.
  return std::stoll(文档缓存().get("在线").value_or("0"));
}

// ---- slots

TEST_F(ClientTableTest, FreshTableHasEverySlotFreeAndEachLoginTakesOne) {
  EXPECT_EQ(客户表().取队列数(), 2000);
  EXPECT_EQ(客户表().取_成员(), 0);
  login(501, "甲");
  EXPECT_EQ(slot_of(501), 1);
  login(502, "乙");
  EXPECT_EQ(slot_of(502), 2);
  EXPECT_EQ(客户表().取队列数(), 1998);
  EXPECT_EQ(客户表().取_成员(), 2);
  客户表().客户下线(501);
  EXPECT_EQ(客户表().取队列数(), 1999);
  EXPECT_EQ(客户表().取_成员(), 1);
}

TEST_F(ClientTableTest, GivenBackSlotIsReusedAfterThoseFreedBeforeIt) {
  // With three slots, the first two logins take 1 and 2, then slot 1 goes behind the remaining 3,
  // so the next logins get 3 and 1. The free slots form a queue, not a stack.
  reset(3);
  login(1, "a");
  login(2, "b");
  客户表().客户下线(1);  // free: 3, then 1
  login(3, "c");
  login(4, "d");
  EXPECT_EQ(slot_of(3), 3);
  EXPECT_EQ(slot_of(4), 1);
}

TEST_F(ClientTableTest, FullTableRefusesTheNextLoginAndChangesNothing) {
  for (net::ConnectionId c = 1; c <= 2000; ++c) login(c, "u" + std::to_string(c));
  EXPECT_EQ(客户表().取队列数(), 0);
  // This entry for connection 7 and the authority of 1000 below make side effects visible: a login
  // that touched the account or GM table before finding no slot would fail the checks.
  索引表().置账号在线("满", 7);  // online elsewhere already

  账号记录 refused = account("满", 1000);
  EXPECT_FALSE(客户表().客户上线(2001, refused));
  // A successful login empties the caller's record, so a refused one has to hand it back whole.
  EXPECT_EQ(refused, account("满", 1000));
  EXPECT_EQ(客户表().取_成员(), 2000);
  EXPECT_EQ(slot_of(2001), 0);
  EXPECT_EQ(客户表().是否GM(2001), 0);
  EXPECT_EQ(account_online("满"), 7u);
}

TEST_F(ClientTableTest, ConnectionHoldingASlotCannotTakeASecond) {
  login(9, "甲");
  账号记录 again = account("乙");
  EXPECT_FALSE(客户表().客户上线(9, again));
  EXPECT_EQ(again.账号, "乙");
  EXPECT_EQ(客户表().取_成员(), 1);
  EXPECT_EQ(取账号文本(9), "甲");
  EXPECT_EQ(account_online("乙"), 0u);
  // The one slot comes back at logout and no second one is left behind.
  客户表().客户下线(9);
  EXPECT_EQ(客户表().取队列数(), 2000);
}

TEST_F(ClientTableTest, ConnectionZeroNamesNoSession) {
  账号记录 a = account("零");
  // Look-ups answer 0 when they find no connection, so a session numbered 0 could not be told from
  // none.
  EXPECT_FALSE(客户表().客户上线(0, a));
  EXPECT_EQ(客户表().取_成员(), 0);
}

TEST_F(ClientTableTest, LoginMovesTheAccountIntoTheSlot) {
  账号记录 a = account("甲", 7);
  ASSERT_TRUE(客户表().客户上线(30, a));
  // The record is moved, not copied: a caller that still needs the account afterwards has to read
  // it back from the slot, as the lines below do.
  EXPECT_EQ(a, 账号记录{});
  账号记录 stored;
  EXPECT_EQ(客户表().取账号(30, stored), 0);
  EXPECT_EQ(stored, account("甲", 7));
  std::string sid;
  客户表().取SID(30, sid);
  EXPECT_EQ(sid, "s甲");
  EXPECT_EQ(客户表().取权限(30), 7);
  EXPECT_EQ(客户表().取代理(30), "a甲");
  EXPECT_EQ(account_online("甲"), 30u);
}

// ---- GM and character tables

TEST_F(ClientTableTest, GameMasterIsInTheGmTableFromLoginToLogout) {
  // The two authorities sit on either side of the GM limit: 1000 is enough, 999 is not.
  login(40, "管理", 1000);
  login(41, "玩家", 999);
  EXPECT_EQ(客户表().是否GM(40), 1);
  EXPECT_EQ(客户表().是否GM(41), 0);
  EXPECT_EQ(客户表().取GM表(), 客户类::GM表类{40});
  客户表().客户下线(40);
  EXPECT_EQ(客户表().是否GM(40), 0);
  EXPECT_TRUE(客户表().取GM表().empty());
}

TEST_F(ClientTableTest, CharacterIsFoundFromEnterGameToLogout) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  const std::int32_t id = character(0);
  login(50, "甲");
  // Login alone binds no character, so the look-up answers 0 in both directions until 置ID is
  // called.
  EXPECT_EQ(客户表().ID取客户(id), 0u);
  EXPECT_EQ(客户表().取ID(50), 0);
  EXPECT_TRUE(客户表().置ID(50, id));
  EXPECT_EQ(客户表().ID取客户(id), 50u);
  EXPECT_EQ(客户表().取ID(50), id);
  EXPECT_EQ(客户表().取ID表(), (客户类::ID表类{{id, 50}}));
  客户表().客户下线(50);
  EXPECT_EQ(客户表().ID取客户(id), 0u);
  EXPECT_TRUE(客户表().取ID表().empty());
  EXPECT_FALSE(客户表().置ID(50, id));
}

TEST_F(ClientTableTest, EnterGameStampsTheTimeAndKeepsEncountersAway) {
  // A fixed clock makes the stamp taken by 置ID equal to the one read below, however long the test
  // runs.
  core::clock::fix(test_support::local_time(2024, 5, 6, 7, 8, 9));
  login(51, "甲");
  ASSERT_TRUE(客户表().置ID(51, character(1)));
  std::int32_t id = 0, time = 0;
  客户表().取接入时间(51, id, time);
  EXPECT_EQ(id, character(1));
  EXPECT_EQ(time, 取时间戳());
  坐标记录 ignored;
  客户表().置坐标(51, 坐标记录{1, 1, 0, 5000}, ignored, false);
  // Ten steps would run past the encounter on the seventh, so the zeros show that binding a
  // character is enough to hold encounters off.
  for (int step = 0; step < 10; ++step) EXPECT_EQ(客户表().置步伐(51), 0);
}

TEST_F(ClientTableTest, RebindingASessionDropsItsEarlierCharacter) {
  login(52, "甲");
  ASSERT_TRUE(客户表().置ID(52, character(2)));
  ASSERT_TRUE(客户表().置ID(52, character(3)));
  EXPECT_EQ(客户表().ID取客户(character(2)), 0u);
  EXPECT_EQ(客户表().ID取客户(character(3)), 52u);
}

// ---- session questions of the command dispatch

TEST_F(ClientTableTest, SessionStagesFollowLoginEnterGameAndLogout) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  struct Stage {
    const char* name;
    bool logged_in, in_game, gm;
    const char* account;
  };
  auto expect = [](net::ConnectionId c, const Stage& s) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(已登录(c), s.logged_in);
    EXPECT_EQ(在游戏中(c), s.in_game);
    EXPECT_EQ(是GM(c), s.gm);
    EXPECT_EQ(取账号文本(c), s.account);
  };
  expect(60, {"before login", false, false, false, ""});
  login(60, "管理", 1000);
  expect(60, {"logged in", true, false, true, "管理"});
  ASSERT_TRUE(客户表().置ID(60, character(4)));
  expect(60, {"in game", true, true, true, "管理"});
  客户表().客户下线(60);
  expect(60, {"logged out", false, false, false, ""});
  expect(0, {"connection 0", false, false, false, ""});
}

// ---- heartbeat pace

TEST_F(ClientTableTest, HeartbeatPaceTripsOnTheSixthEarlyBeatInARow) {
  login(70, "甲");
  // The argument 1 reports an early beat, 0 a timely one. Five early beats in a row are tolerated,
  // the sixth and the one after it answer 1, and a single 0 starts the count again, so five more
  // pass before the next trip.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(客户表().心跳(70, 1), 0) << i;
  EXPECT_EQ(客户表().心跳(70, 1), 1);
  EXPECT_EQ(客户表().心跳(70, 1), 1);
  EXPECT_EQ(客户表().心跳(70, 0), 0);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(客户表().心跳(70, 1), 0) << i;
  EXPECT_EQ(客户表().心跳(70, 1), 1);
  EXPECT_EQ(客户表().心跳(71, 1), 0);  // no slot
}

// ---- logout

TEST_F(ClientTableTest, LogoutFreesTheSlotLowersTheCounterAndClearsEveryEntry) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  reset(1);  // so that the next login lands in the same slot
  const std::int32_t id = character(5);
  const std::int64_t before = online_count();
  login(80, "管理", 1000);
  EXPECT_EQ(online_count(), before + 1);
  ASSERT_TRUE(客户表().置ID(80, id));
  坐标记录 ignored;
  // This position is what the next session in slot 1 would inherit if the record were not reset.
  客户表().置坐标(80, 坐标记录{10, 20, 3, 5000}, ignored, false);

  客户表().客户下线(80);
  EXPECT_EQ(online_count(), before);
  EXPECT_EQ(客户表().取队列数(), 1);
  EXPECT_FALSE(已登录(80));
  EXPECT_EQ(客户表().ID取客户(id), 0u);
  EXPECT_EQ(客户表().是否GM(80), 0);
  EXPECT_EQ(account_online("管理"), 0u);

  // The next session in that slot starts from a fresh record.
  login(81, "乙");
  EXPECT_EQ(slot_of(81), 1);
  EXPECT_EQ(客户表().取坐标(81), 坐标记录{});
  EXPECT_EQ(客户表().取状态(81), 状态记录{});
  EXPECT_EQ(客户表().取ID(81), 0);
}

TEST_F(ClientTableTest, LogoutBeforeEnteringTheGameLeavesNothingBehind) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  const std::int64_t before = online_count();
  // No character is bound here: logout has to cope with that and still undo the counter, the GM
  // entry and the account entry.
  login(82, "管理", 1000);
  客户表().客户下线(82);
  EXPECT_EQ(online_count(), before);
  EXPECT_EQ(客户表().取_成员(), 0);
  EXPECT_EQ(slot_of(82), 0);
  EXPECT_EQ(客户表().是否GM(82), 0);
  EXPECT_EQ(account_online("管理"), 0u);
}

TEST_F(ClientTableTest, LogoutOfAnOlderSessionLeavesTheNewerSessionsEntries) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  const std::int32_t id = character(6);
  login(90, "甲");
  ASSERT_TRUE(客户表().置ID(90, id));
  // This login overwrites the account entry with 91, and 置ID then does the same for the character.
  // The logout of 90 may therefore remove an entry only while it still names 90, or the live
  // session on 91 could no longer be found.
  login(91, "甲");  // the same account again, on a new connection
  ASSERT_TRUE(客户表().置ID(91, id));
  EXPECT_EQ(account_online("甲"), 91u);

  客户表().客户下线(90);
  EXPECT_EQ(account_online("甲"), 91u);
  EXPECT_EQ(客户表().ID取客户(id), 91u);

  客户表().客户下线(91);
  EXPECT_EQ(account_online("甲"), 0u);
  EXPECT_EQ(客户表().ID取客户(id), 0u);
}

TEST_F(ClientTableTest, LogoutOfAConnectionThatNeverLoggedInDoesNothing) {
  login(95, "甲");
  // Neither 96 nor 0 holds a slot; the login on 95 is there to show that no other session is hit
  // by mistake.
  客户表().客户下线(96);
  客户表().客户下线(0);
  EXPECT_EQ(客户表().取_成员(), 1);
  EXPECT_TRUE(已登录(95));
}

TEST_F(ClientTableTest, LogoutAddsTheSessionToTheCharactersOnlineTime) {
  if (!need_services()) GTEST_SKIP() << "MariaDB and Memcached not configured";
  const std::int32_t id = character(7);
  const std::string key = std::to_string(id) + "角色";
  test_support::SqlFixture sql(*services_, services_->game_database);
  ASSERT_TRUE(sql.ok()) << sql.error();
  const std::string where = " WHERE id = " + std::to_string(id);
  sql.exec("DELETE FROM `角色`" + where);
  ASSERT_TRUE(sql.exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(id) + ", 'ot', '1')"))
      << sql.error();

  // The fixed clock makes the sum exact: 50 stored plus the 100 since the login stamp below gives
  // 150. Logout also moves the stamp to now, so the same stretch is not added again.
  core::clock::fix(test_support::local_time(2024, 5, 6, 12, 0, 0));
  const std::int32_t now = 取时间戳();
  角色文档 doc;
  doc.set_int("ID", id);
  doc.set_text("名字", "时");
  doc.set_int("在线时长", 50);
  doc.set_int("统计登录时间", now - 100);
  // Row and cache start with the same document, because the read at the end may be served from
  // either.
  ASSERT_TRUE(Mysql_置角色(doc));
  ASSERT_TRUE(文档缓存().set(key, doc.dump()));

  login(97, "甲");
  ASSERT_TRUE(客户表().置ID(97, id));
  客户表().客户下线(97);

  // Read back where it ends up: the cache while the character is cached, its row once
  // the logout's save has written it.
  角色文档 after = 取角色(id);
  EXPECT_EQ(after.integer("在线时长"), 150);
  EXPECT_EQ(after.integer("统计登录时间"), now);

  文档缓存().remove(key);
  sql.exec("DELETE FROM `角色`" + where);
}

TEST_F(ClientTableTest, DropLogoutLeavesTheOnlineTimeAlone) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  const std::int32_t id = character(8);
  const std::string key = std::to_string(id) + "角色";
  角色文档 doc;
  doc.set_int("ID", id);
  doc.set_text("名字", "掉");
  doc.set_int("在线时长", 50);
  // The stamp 1 lies far in the past: had 掉线下线 added the time since then, the 50 would have grown
  // enormously.
  doc.set_int("统计登录时间", 1);
  ASSERT_TRUE(文档缓存().set(key, doc.dump()));
  const std::int64_t before = online_count();
  login(98, "甲");
  ASSERT_TRUE(客户表().置ID(98, id));

  客户表().掉线下线(98);
  EXPECT_EQ(online_count(), before);
  EXPECT_EQ(客户表().取_成员(), 0);
  EXPECT_EQ(取角色(id).integer("在线时长"), 50);
  文档缓存().remove(key);
}

// The close event and a kick reach the logout of one connection one after the other on
// the logic executor; the slot must come back once.
TEST_F(ClientTableTest, KickRacingTheCloseEventFreesTheSlotOnce) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  reset(2);
  ASSERT_TRUE(core::start_executor(2));
  // Stops the executor on every way out of the test, including the early return of a failing
  // ASSERT.
  struct Stop {
    ~Stop() { core::stop_executor(); }
  } stop;
  std::int64_t before = 0;
  // The table belongs to the logic executor, so once that runs the test reaches the table only
  // through tasks handed to it. run_on_logic also waits, which makes the captured locals ready to
  // read afterwards.
  ASSERT_TRUE(core::run_on_logic([&] {
    before = online_count();
    login(100, "甲");
    login(101, "乙");
  }));
  ASSERT_TRUE(core::post_logic([] { 客户表().客户下线(100); }));  // the kick
  ASSERT_TRUE(core::post_logic([] { 客户表().客户下线(100); }));  // the close event it causes
  std::int64_t free_slots = 0, count = 0;
  bool third = false, fourth = true;
  ASSERT_TRUE(core::run_on_logic([&] {
    free_slots = 客户表().取队列数();
    // Read before the two new logins, hence before + 1 below: two sessions came in and one left.
    count = online_count();
    // Had the slot been pushed twice, both of these would find one.
    账号记录 a = account("丙"), b = account("丁");
    third = 客户表().客户上线(102, a);
    fourth = 客户表().客户上线(103, b);
  }));
  EXPECT_EQ(free_slots, 1);
  EXPECT_EQ(count, before + 1);
  EXPECT_TRUE(third);
  EXPECT_FALSE(fourth);
}

// ---- the owner

// The table is the logic executor's: a worker's task that reads it races every handler.
// In the builds the tests run in, the touch ends the process at once, naming the table;
// in the others it is logged.
TEST(ClientTableOwner, AWorkerThatTouchesTheTableIsCaught) {
  const auto touch_from_a_worker = [] {
    ASSERT_TRUE(core::start_executor(1));
    ASSERT_TRUE(core::线程池().创建(1, 1));
    // Waiting on this promise keeps the pool from being stopped before the worker has touched the
    // table.
    std::promise<void> touched;
    core::post_worker([&] {
      客户表().取_成员();
      touched.set_value();
    });
    touched.get_future().wait();
    core::线程池().停止();
    core::stop_executor();
  };
  if (core::logic_breach_ends_process()) {
    // The threadsafe style runs the test again in a fresh process, so the threads started by the
    // lambda belong to the child that is expected to die and not to a forked copy of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(touch_from_a_worker(), "逻辑状态越界:客户表");
  } else {
    touch_from_a_worker();
    EXPECT_GT(test_support::system_log_count("逻辑状态越界:客户表"), 0u);
  }
}

}  // namespace
