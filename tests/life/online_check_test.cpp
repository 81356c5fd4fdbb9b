// The 6-second per-client job, with the clock fixed, over characters in the game on a
// local server: what it stores and what each player's client receives.
#include "life/online_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/executor.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "core/timer_clock.h"
#include "net/packet_reader.h"
#include "net/mail_on_wire.h"
#include "net/online_fixture.h"

namespace {

using namespace std::chrono_literals;

using net_test::MailOnWire;
using net_test::read_mail;

// Compared whole, once with the mail stored in the cache and once with the mail in the packet.
const char* const kNotice = "#R你的账号已解除禁言，请爱惜您的游戏账号，请勿挑战GM的耐性";

class OnlineCheck : public net_test::OnlineTest {
 protected:
  // Goes through logic() instead of calling the job directly; the tests read the cache and the
  // clients' packets right after it returns.
  void run_job() {
    logic([] { _在线检查_周期事件(); });
  }
  // A muted character, renewed today, with one mail in its mailbox.
  void muted(int who, std::int32_t until, int flag = 1) {
    // 刷新时间 equals the fixed day, so the daily renewal leaves this document alone and a change seen
    // by a test comes from the mute.
    character(who, R"("刷新时间":)" + std::to_string(today()) + R"(,"禁言":)" + std::to_string(flag) +
                                   R"(,"禁言时间":)" + std::to_string(until));
    // The old mail expires in 2033, far beyond the fixed clock, so a mailbox growing from 1 to 2
    // means a mail was added and none dropped.
    cache(who, "邮件", R"({"7":{"id":7,"title":"旧信","expired_time":2000000000}})");
  }
  // The date as yyyymmdd. It must stay the day that SetUp fixes the clock to, or the characters of
  // muted() would be due for renewal.
  static int today() { return 20240305; }
  void SetUp() override {
    OnlineTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    at(2024, 3, 5, 15, 0, 0);
    // Taken after the clock is fixed, so it is the very second the job sees and the mail's times
    // can be compared exactly.
    now_ = 取时间戳();
  }
  std::int32_t now_ = 0;
};

struct MuteCase {
  const char* name;
  int flag;
  int until_from_now;  // seconds; the sentinel kZero stores 0
  bool lifted;
};
// An offset of 0 already means "ends now", so a stored end of 0 needs a value of its own that no
// case uses as an offset.
constexpr int kZero = -999999;

class OnlineCheckMutes : public OnlineCheck, public testing::WithParamInterface<MuteCase> {};

// The cases bracket the boundary: an end equal to now_ is lifted, now_ + 1 is not. A stored 0
// counts as long past. With the flag at 0 a past end time does nothing, so no mail goes to a
// player who was not muted.
TEST_P(OnlineCheckMutes, AMuteEndsOnTheFirstRunAtOrAfterItsTime) {
  const MuteCase& c = GetParam();
  std::int32_t until = c.until_from_now == kZero ? 0 : now_ + c.until_from_now;
  muted(id(0), until, c.flag);
  test_support::ProtocolClient& client = online(id(0));
  run_job();

  角色文档 d = cached(id(0), "角色");
  配置表 mailbox = cached(id(0), "邮件");
  // A mute that stays must leave no trace: both fields as stored, the old mail alone in the
  // mailbox, no packet.
  if (!c.lifted) {
    EXPECT_EQ(d.integer("禁言"), c.flag);
    EXPECT_EQ(d.integer("禁言时间"), until);
    EXPECT_EQ(mailbox.size(), 1u);
    EXPECT_TRUE(sent_nothing(client));
    return;
  }
  EXPECT_EQ(d.integer("禁言"), 0);
  EXPECT_EQ(d.integer("禁言时间"), 0);
  EXPECT_EQ(mailbox.size(), 2u);
  auto packet = client.read_packet();
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(read_mail(*packet).title, "解禁公告");
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineCheckMutes,
                         testing::Values(MuteCase{"EndsNow", 1, 0, true}, MuteCase{"EndedEarlier", 1, -60, true},
                                         MuteCase{"NoEndStored", 1, kZero, true},
                                         MuteCase{"EndsInASecond", 1, 1, false},
                                         MuteCase{"NotMuted", 0, -60, false}),
                         [](const testing::TestParamInfo<MuteCase>& info) { return std::string(info.param.name); });

TEST_F(OnlineCheck, TheUnmuteMailLastsOneDayAndItsPacketHoldsOnlyIt) {
  muted(id(0), now_ - 1);
  test_support::ProtocolClient& client = online(id(0));
  run_job();

  配置表 mailbox = cached(id(0), "邮件");
  ASSERT_EQ(mailbox.size(), 2u);
  // The old mail is still found under its key 7; the new one was added beside it.
  EXPECT_EQ(mailbox.text("//7.title"), "旧信");
  // The new mail's id is not known beforehand. It is read as the last member, which relies on new
  // mails being appended after the existing ones.
  const std::string new_id = mailbox.member_names().back();
  配置表 mail = mailbox.object(new_id);
  EXPECT_EQ(mail.text("sender"), "GM");
  EXPECT_EQ(mail.text("title"), "解禁公告");
  EXPECT_EQ(mail.text("msg"), kNotice);
  EXPECT_EQ(mail.text("attachment"), "");
  EXPECT_EQ(mail.integer("create_time"), now_);
  EXPECT_EQ(mail.integer("expired_time"), now_ + 86400);
  EXPECT_EQ(mail.integer("status"), 0);

  auto packet = client.read_packet();
  ASSERT_TRUE(packet.has_value());
  MailOnWire m = read_mail(*packet);
  EXPECT_EQ(m.command, 0xA001);
  EXPECT_EQ(m.count, 1);
  // The client gets the same id the mail is stored under, so both sides name one mail alike.
  EXPECT_EQ(m.id, new_id);
  EXPECT_EQ(m.sender, "GM");
  EXPECT_EQ(m.title, "解禁公告");
  EXPECT_EQ(m.msg, kNotice);
  EXPECT_EQ(m.attachment, "");
  EXPECT_EQ(m.created, now_);
  EXPECT_EQ(m.expires, now_ + 86400);
  EXPECT_EQ(m.status, 0);
  // A second packet here would mean that the old mail was sent along as well.
  EXPECT_TRUE(sent_nothing(client));

  // Lifted once: the next run finds nothing to do.
  run_job();
  EXPECT_EQ(cached(id(0), "邮件").size(), 2u);
  EXPECT_TRUE(sent_nothing(client));
}

TEST_F(OnlineCheck, TwoMutesEndingInOneRunEachBringTheirOwnMail) {
  muted(id(0), now_);
  muted(id(1), now_ - 5);
  test_support::ProtocolClient& first = online(id(0));
  test_support::ProtocolClient& second = online(id(1));
  run_job();

  // Pointers, because std::pair would otherwise deduce a ProtocolClient by value and try to copy
  // the client.
  for (auto [who, client] : {std::pair{id(0), &first}, std::pair{id(1), &second}}) {
    const std::string own = cached(who, "邮件").member_names().back();
    auto packet = client->read_packet();
    ASSERT_TRUE(packet.has_value()) << who;
    // Comparing with the id in the player's own mailbox would show the two mails being swapped
    // between the clients.
    EXPECT_EQ(read_mail(*packet).id, own) << who;
    EXPECT_TRUE(sent_nothing(*client)) << who;
  }
}

TEST_F(OnlineCheck, AMailboxMissingFromTheCacheIsNotWrittenOver) {
  muted(id(0), now_);
  // muted() has just written the mailbox, so it is taken out again before the run. The mute must
  // still be lifted, but no mailbox holding just the new mail may appear.
  文档缓存().remove(key(id(0), "邮件"));
  test_support::ProtocolClient& client = online(id(0));
  run_job();

  EXPECT_EQ(cached(id(0), "角色").integer("禁言"), 0);
  EXPECT_FALSE(文档缓存().exists(key(id(0), "邮件")));
  EXPECT_TRUE(sent_nothing(client));
}

TEST_F(OnlineCheck, TheUnmuteKeepsTheRenewalOfTheSameRun) {
  // Last renewed the day before, and muted until second 1 of 1970: renewal and unmute both fall
  // due in one run and change the same document. If either saved a copy read before the other's
  // change, that change would be lost.
  character(id(0), R"("刷新时间":20240304,"今日签到":0,"禁言":1,"禁言时间":1)");
  cache(id(0), "邮件", "{}");
  online(id(0));
  run_job();

  角色文档 d = cached(id(0), "角色");
  EXPECT_EQ(d.integer("禁言"), 0);
  EXPECT_EQ(d.integer("刷新时间"), today());
  EXPECT_EQ(d.integer("今日签到"), 1);
}

TEST_F(OnlineCheck, ACharacterOnlineAcrossMidnightIsRenewedWithinSixSeconds) {
  character(id(0), R"("刷新时间":20240305,"竞技场剩余次数":0)");
  online(id(0));
  at(2024, 3, 5, 23, 59, 58);

  // Declared before the pool that uses it, so it is destroyed after the pool.
  core::ManualTimerClock timer_clock;
  core::线程池类 timers(timer_clock);
  ASSERT_TRUE(timers.启动计时线程());
  // Expiries reach the logic executor only while the pool runs.
  ASSERT_TRUE(timers.创建(1, 1));
  ASSERT_TRUE(注册在线检查任务(timers));
  // The first expiry falls while the wall clock still shows 5 March, so the job runs and renews
  // nothing.
  timer_clock.advance(6000ms);
  EXPECT_EQ(cached(id(0), "角色").integer("竞技场剩余次数"), 0);

  // The two clocks are moved separately: this one changes the date, the timer clock decides when
  // the job runs. The second expiry is due at 12000 ms, so at 11999 ms the new day has begun but
  // the character is not renewed yet.
  core::clock::advance(6s);  // 00:00:04
  timer_clock.advance(5999ms);
  EXPECT_EQ(cached(id(0), "角色").integer("竞技场剩余次数"), 0);
  timer_clock.advance(1ms);
  EXPECT_EQ(cached(id(0), "角色").integer("竞技场剩余次数"), 5);
  EXPECT_EQ(cached(id(0), "角色").integer("刷新时间"), 20240306);
  timers.停止计时线程();
  timers.停止();
}

TEST_F(OnlineCheck, ACharacterWhoseDocumentIsGoneGetsNothingWritten) {
  // The empty document reads as not muted, and its renewal has no id to be saved under.
  muted(id(0), now_);
  test_support::ProtocolClient& client = online(id(0));
  // Removed only once the player is online, so the sweep still comes to this character and finds
  // no document.
  文档缓存().remove(key(id(0), "角色"));
  run_job();
  EXPECT_FALSE(文档缓存().exists(key(id(0), "角色")));
  EXPECT_TRUE(sent_nothing(client));
}

TEST_F(OnlineCheck, EveryPlayerIsCheckedOnItsOwnDocumentWhereverItIsKept) {
  // Eight players in one run: renewed today or not, muted or not, and one whose document
  // is only in its row (read and saved there).
  const int stored = id(6);
  const std::string row = "id = " + std::to_string(stored);
  // Clears a row that an interrupted earlier run may have left under this id.
  ASSERT_TRUE(sql_->exec("DELETE FROM `角色` WHERE " + row));
  角色文档 kept = character(stored, R"("刷新时间":20240304,"竞技场剩余次数":0)");
  文档缓存().remove(key(stored, "角色"));
  ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, 角色) VALUES (" + std::to_string(stored) +
                         ", '" + kept.text("名字") + "', '1', '" + kept.dump() + "')"))
      << sql_->error();
  for (int n = 0; n < kCount; ++n) {
    if (n == 6) continue;
    // Even players were last renewed yesterday, odd ones today; player 5 is muted but already
    // renewed. Mailboxes start empty, so the single mail expected later is the unmute mail.
    const int day = n % 2 == 0 ? 20240304 : today();
    const std::string mute = n == 5 ? R"(,"禁言":1,"禁言时间":1)" : "";
    character(id(n), R"("刷新时间":)" + std::to_string(day) + R"(,"竞技场剩余次数":0)" + mute);
    cache(id(n), "邮件", "{}");
  }
  for (int n = 0; n < kCount; ++n) online(id(n));
  run_job();

  for (int n = 0; n < kCount; ++n) {
    SCOPED_TRACE(n);
    if (n == 6) continue;
    角色文档 d = cached(id(n), "角色");
    EXPECT_EQ(d.integer("刷新时间"), today());
    // A renewal puts 5 here. The odd players keep their 0, which shows that they were not renewed
    // a second time.
    EXPECT_EQ(d.integer("竞技场剩余次数"), n % 2 == 0 ? 5 : 0);
    EXPECT_EQ(d.integer("禁言"), 0);
    EXPECT_EQ(cached(id(n), "邮件").size(), n == 5 ? 1u : 0u);
  }
  // The document was renewed in its row without being brought into the cache.
  EXPECT_FALSE(文档缓存().exists(key(stored, "角色")));
  auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE " + row);
  ASSERT_EQ(rows.size(), 1u);
  角色文档 saved = 角色文档::from_text(rows[0][0]);
  EXPECT_EQ(saved.integer("刷新时间"), today());
  EXPECT_EQ(saved.integer("竞技场剩余次数"), 5);
  EXPECT_TRUE(sql_->exec("DELETE FROM `角色` WHERE " + row));
}

// With many players online the sweep goes a chunk per logic task: a packet that arrives
// meanwhile is handled before the sweep ends, not behind every player. Each player is
// still renewed, once, by the same run.
TEST_F(OnlineCheck, ALongSweepLetsOtherTasksRunBetweenItsChunks) {
  // Must be more than one chunk holds; otherwise the first task would finish the sweep and the
  // count taken in between would be kPlayers.
  constexpr int kPlayers = 600;
  // Ids of no other test; sessions without a socket (what is sent to them goes nowhere).
  const int first = -first_;
  const net::ConnectionId first_connection = 3'000'000'000u;
  for (int i = 0; i < kPlayers; ++i) character(first - i, R"("刷新时间":20240304,"竞技场剩余次数":0)");
  logic([&] {
    for (int i = 0; i < kPlayers; ++i) {
      账号记录 account{.sid = "s", .账号 = "片" + std::to_string(i), .权限 = 0, .代理 = ""};
      ASSERT_TRUE(客户表().客户上线(first_connection + static_cast<net::ConnectionId>(i), account));
      ASSERT_TRUE(客户表().置ID(first_connection + static_cast<net::ConnectionId>(i), first - i));
    }
  });
  // Reads the documents in one call and counts those dated today; one missing from the cache is
  // read as empty text.
  auto renewed = [&] {
    std::vector<std::string> keys;
    for (int i = 0; i < kPlayers; ++i) keys.push_back(key(first - i, "角色"));
    int n = 0;
    for (const auto& text : 文档缓存().get_many(keys)) n += 配置表::from_text(text.value_or("")).integer("刷新时间") == today();
    return n;
  };

  // Stays -1 if the counting task never runs, which the check for more than 0 then catches.
  int renewed_meanwhile = -1;
  logic([&] {
    _在线检查_周期事件();
    // Queued behind the sweep's next chunk, as a packet arriving now would be.
    core::post_logic([&] { renewed_meanwhile = renewed(); });
  });
  // The sweep goes on in later tasks after the first call has returned, so its end has to be
  // waited for.
  ASSERT_TRUE(test_support::eventually([&] { return renewed() == kPlayers; }));
  logic([] {});
  // Above 0, the sweep had begun when the other task ran; below kPlayers, it had not ended.
  EXPECT_GT(renewed_meanwhile, 0);
  EXPECT_LT(renewed_meanwhile, kPlayers);

  for (int i = 0; i < kPlayers; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cached(first - i, "角色").integer("竞技场剩余次数"), 5);
    // These ids lie outside the range counted up from first_, so the test removes its documents
    // itself.
    for (const char* suffix : kSuffixes) 文档缓存().remove(key(first - i, suffix));
  }
}

// The pool exists but 启动计时线程 was not called: registration reports false, where the midnight test,
// which starts the thread first, gets true.
TEST(OnlineCheckTimer, RegistrationNeedsTheTimerThread) {
  core::ManualTimerClock timer_clock;
  core::线程池类 timers(timer_clock);
  EXPECT_FALSE(注册在线检查任务(timers));
}

}  // namespace
