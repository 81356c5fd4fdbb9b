#include "social/teams/pending_requests.h"

#include <gtest/gtest.h>

#include <string>

#include "core/clock.h"
#include "core/time_helpers.h"
#include "net/client_fixture.h"
#include "session/client_table.h"
#include "support/local_time.h"

namespace {

// The record of pending team requests over a client table on the test thread: sessions
// 1 … 4 play characters 10 … 40.
class PendingRequests : public net_test::ClientTableTest {
 protected:
  void SetUp() override {
    ClientTableTest::SetUp();
    core::clock::fix(test_support::local_time(2024, 5, 6, 12, 0, 0));
    for (net::ConnectionId c = 1; c <= 4; ++c) play(c);
  }
  static void play(net::ConnectionId c) {
    login(c, "p" + std::to_string(c));
    ASSERT_TRUE(客户表().置ID(c, static_cast<std::int32_t>(c) * 10));
  }
  // A request from session `from` (named "n<from>") to session `to`.
  static 组队申请 request(std::string_view kind, net::ConnectionId from, net::ConnectionId to) {
    return 组队申请{std::string(kind), static_cast<std::int32_t>(from) * 10, from, "n" + std::to_string(from),
                    static_cast<std::int32_t>(to) * 10, to, 取时间戳()};
  }
  static bool found(net::ConnectionId to, std::string_view kind, net::ConnectionId from) {
    return 组队申请表().查找(to, kind, "n" + std::to_string(from)).has_value();
  }
};

TEST_F(PendingRequests, ARequestIsFoundByItsReceiverKindAndRequesterUntilAnswered) {
  组队申请表().记下(request(k申请入队, 1, 2));
  EXPECT_TRUE(found(2, k申请入队, 1));
  EXPECT_FALSE(found(2, k邀请入队, 1));  // another kind
  EXPECT_FALSE(found(1, k申请入队, 2));  // the other way round
  EXPECT_FALSE(found(3, k申请入队, 1));  // another receiver
  组队申请表().删除(*组队申请表().查找(2, k申请入队, "n1"));
  EXPECT_FALSE(found(2, k申请入队, 1));
}

// Ten minutes, and only while the receiver plays the session it was sent to: a character
// back on another connection is another session. A requester that left still leaves the
// request to be answered, which tells the receiver so.
TEST_F(PendingRequests, ARequestLapsesAfterTenMinutesOrWhenEitherSideLeaves) {
  const struct {
    const char* what;
    int seconds_later;
    net::ConnectionId gone;  // 0: nobody leaves
    bool back;               // its character plays again, on connection 5
    bool found;
    bool requester_online;
  } cases[] = {
      {"just before ten minutes", 599, 0, false, true, true},
      {"after ten minutes", 600, 0, false, false, true},
      {"the requester left", 0, 1, false, true, false},
      {"the receiver left", 0, 2, false, false, true},
      {"the receiver came back", 0, 2, true, false, true},
      {"the requester came back", 0, 1, true, true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset(2000);
    for (net::ConnectionId c = 1; c <= 4; ++c) play(c);
    core::clock::fix(test_support::local_time(2024, 5, 6, 12, 0, 0));
    组队申请表().记下(request(k邀请入队, 1, 2));
    core::clock::advance(std::chrono::seconds(k.seconds_later));
    if (k.gone != 0) 客户表().客户下线(k.gone);
    if (k.back) {
      login(5, "p5");
      ASSERT_TRUE(客户表().置ID(5, static_cast<std::int32_t>(k.gone) * 10));
    }
    EXPECT_EQ(found(2, k邀请入队, 1), k.found);
    EXPECT_EQ(组队申请表类::申请者在线(request(k邀请入队, 1, 2)), k.requester_online);
  }
}

TEST_F(PendingRequests, AReceiverKeepsItsLatestRequestsAndOneOfEachSender) {
  // The same request again replaces the first.
  组队申请表().记下(request(k申请入队, 1, 2));
  组队申请表().记下(request(k申请入队, 1, 2));
  组队申请表().删除(request(k申请入队, 1, 2));
  EXPECT_FALSE(found(2, k申请入队, 1));

  // Past the cap the oldest goes.
  组队申请表().记下(request(k申请入队, 1, 2));
  for (std::size_t i = 0; i < 组队申请表类::k每人最多; ++i) {
    组队申请 other = request(k申请入队, 3, 2);
    other.申请者名字 = "other" + std::to_string(i);
    other.申请者ID = 1000 + static_cast<std::int32_t>(i);
    组队申请表().记下(other);
  }
  EXPECT_FALSE(found(2, k申请入队, 1));
}

}  // namespace
