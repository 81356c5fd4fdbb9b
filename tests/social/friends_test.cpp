// Friends over the real socket: the list a character gets, the notices its friends get
// when it comes and goes, requests with their answers, and removal, with the stored
// lists in MariaDB.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "character/request_fixture.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/md5.h"
#include "core/thread_pool.h"
#include "core/text_helpers.h"
#include "net/bytes_text.h"
#include "social/friends/friend_list.h"
#include "social/friends/friend_requests.h"
#include "support/outages.h"
#include "support/services.h"
#include "support/stalled_database.h"

namespace {

class Friends : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    old_config_ = core::主配置();
    core::replace_main_config(core::JsonTable::from_text(R"({"gs":{"name":"S"}})"));
    for (int i = 0; i < 4; ++i) {
      character(id(i), R"("等级":)" + std::to_string(60 + i) + R"(,"头像":)" + std::to_string(i + 1) +
                           R"(,"门派":3,"帮派名字":"帮)" + std::to_string(i) + "\"");
      stored_row(id(i));
    }
  }
  void TearDown() override {
    if (old_config_) core::replace_main_config(*old_config_);
    RequestTest::TearDown();
  }
  void clear() override {
    RequestTest::clear();
    for (int i = 0; i < kCount; ++i) {
      文档缓存().remove(key(id(i), "hy"));
      logic([&] { 忘记好友申请(id(i)); });
    }
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }

  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  // The entry of character n in the list of owner o, as an acceptance makes it.
  std::string entry(int n, int o, int online = 1) const {
    return "\"" + std::to_string(id(n)) + R"(":{"HY_id":)" + std::to_string(id(n)) + R"(,"HY_mc":")" + name(n) +
           R"(","HY_mp":"凤凰山斗阙宫","HY_bp":"帮)" + std::to_string(n) + R"(","HY_wg":)" + std::to_string(n + 1) +
           R"(,"HY_dg":)" + std::to_string(60 + n) + R"(,"ssid":)" + std::to_string(id(o)) +
           R"(,"fzid":305,"HY_yhd":0,"HY_zx":)" + std::to_string(online) + "}";
  }
  // The list of owner o holding the entries given, cached and stored.
  void friends_of(int o, const std::vector<int>& members, bool cached_too = true) {
    std::string list;
    for (int n : members) list += (list.empty() ? "" : ",") + entry(n, o, 0);
    if (cached_too) cache(id(o), "hy", "{" + list + "}");
    ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id, `好友json`) VALUES (" + std::to_string(id(o)) + ", '{" + list +
                           "}') ON DUPLICATE KEY UPDATE `好友json` = VALUES(`好友json`)"))
        << sql_->error();
  }
  配置表 stored(int o) {
    std::string text;
    logic([&] {
      text = 游戏库连接池().run(core::GameSql::select_friend_store, {id(o)}).text(0, std::size_t{0});
    });
    return 配置表::from_text(text);
  }
  // Every packet the client got since the last look.
  std::vector<字节集> received(test_support::ProtocolClient& client, int n) {
    return packets_of(client, connection_of(id(n)), [] {});
  }

  static std::string prepare(const std::string& mode, const std::string& who) {
    return "20 66 " + text8(mode) + " " + text8(who);
  }
  static std::string ask(int target_id) { return "A0 26 " + text8("x") + " " + text8(std::to_string(target_id)); }
  std::string answer(int requester, int yes) const {
    return "90 04 " + text8("rec") + " " + text8(name(requester)) + " " + text8(整数到十六进制文本(id(requester))) + " " +
           (yes ? "01" : "00");
  }
  static std::string remove(const std::string& who) { return "20 68 00 00 " + text8(who); }

  core::TableSnapshot old_config_;
};

TEST_F(Friends, TheListHoldsTheOwnersEntriesOnlineOnlyForFriendsInTheGame) {
  online(id(1));
  // Both stored as online; 2 is not in the game. The entry of 3 belongs to another list.
  cache(id(0), "hy", "{" + entry(1, 0) + "," + entry(2, 0) + "," + entry(3, 1) + "}");
  发送缓冲 buffer;
  logic([&] { 初始化好友(buffer, id(0)); });
  // The group, then the two entries of the owner in list order (their bytes are the
  // entry's own test).
  封包写入类 expected;
  expected.写十六进制("B0 89 00 00 00 01 01 31");
  expected.写文本("我的好友");
  const std::string groups = net_test::hex(expected.取字节集());
  expected.清空();
  expected.写十六进制("F0 67 00 01 01 31 00 02");
  for (const auto& [n, shown_online] : {std::pair{1, 1}, std::pair{2, 0}}) {
    好友记录 r;
    json映射好友_存储(配置表::from_text("{" + entry(n, 0) + "}").object(std::to_string(id(n))), r);
    r.在线 = shown_online;
    封装好友(expected, r);
  }
  const std::string all = net_test::hex(buffer.取内容());
  const std::size_t second = all.find("4D 5A", 3);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(all.substr(30, second - 31), groups);
  EXPECT_EQ(all.substr(second + 30), net_test::hex(expected.取字节集()));

  // No friends: the group and an empty list. No cached list: nothing.
  for (const char* list : std::initializer_list<const char*>{"{}", nullptr}) {
    if (list) {
      cache(id(0), "hy", list);
    } else {
      文档缓存().remove(key(id(0), "hy"));
    }
    发送缓冲 empty;
    logic([&] { 初始化好友(empty, id(0)); });
    if (list) {
      const std::string all = net_test::hex(empty.取内容());
      EXPECT_EQ(all.substr(all.size() - 23), "F0 67 00 01 01 31 00 00");
    } else {
      EXPECT_EQ(empty.取长度(), 0);
    }
  }
}

TEST_F(Friends, FriendsInTheGameHearOfArrivalAndLeaving) {
  auto& one = online(id(1));
  auto& three = online(id(3));
  online(id(0));
  friends_of(0, {1, 2, 3});
  friends_of(1, {0});
  friends_of(2, {0}, false);  // out of the game: its list is only stored
  friends_of(3, {});          // dropped 0 already
  const std::string before = stored(2).dump();

  struct Case {
    int flag;
    const char* state;
    const char* tip;
  };
  for (const Case& c : {Case{1, "01", "#n已上线!"}, Case{0, "02", "#n已下线!"}}) {
    SCOPED_TRACE(c.flag);
    logic([&] { 上下线更新所有好友(id(0), c.flag); });
    const std::vector<字节集> got = received(one, 1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(payload(got[0]), "20 6D " + text8(name(0)) + " 01 53 00 " + c.state + " 01");
    EXPECT_EQ(describe(got[1]), "1FE5 你的好友#R" + name(0) + c.tip);
    EXPECT_EQ(cached(id(1), "hy").integer("//" + std::to_string(id(0)) + ".HY_zx"), c.flag);
    EXPECT_TRUE(received(three, 3).empty());
    EXPECT_EQ(cached(id(3), "hy").dump(), "{}");
    EXPECT_EQ(stored(2).dump(), before);
  }
}

TEST_F(Friends, PreparingARequestChecksTheName) {
  auto& me = online(id(0));
  friends_of(0, {2});
  封包写入类 a028;
  a028.写短整数(0xA028, true);
  a028.写文本(name(1));
  a028.写文本(std::to_string(id(1)));
  a028.写整数(123456, true);
  a028.写字节(0);
  struct Case {
    const char* what;
    std::string request;
    std::vector<std::string> packets;
  };
  const Case cases[] = {
      {"mode 1", prepare("1", name(1)), {"A028"}},
      {"another mode", prepare("0", name(1)), {}},
      {"no such character", prepare("1", "无此人" + std::to_string(id(5))), {}},
      {"a friend already", prepare("0", name(2)), {"1FE5 对方已经是你的好友了!"}},
      {"oneself", prepare("1", name(0)), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<字节集> got = replies(me, c.request);
    EXPECT_EQ(described(got), c.packets);
    if (c.packets == std::vector<std::string>{"A028"}) {
      EXPECT_EQ(payload(got[0]), net_test::hex(a028.取字节集()));
    }
  }
}

TEST_F(Friends, AnAcceptedRequestMakesBothFriendsInTheCacheAndTheRows) {
  auto& zero = online(id(0));
  auto& one = online(id(1));
  friends_of(0, {});
  friends_of(1, {});
  // An answer nobody asked for changes nothing.
  EXPECT_TRUE(replies(one, answer(0, 1)).empty());
  EXPECT_EQ(cached(id(1), "hy").dump(), "{}");

  // Offline, or oneself: no request.
  EXPECT_EQ(replies_described(zero, ask(id(2))), std::vector<std::string>{"1FE5 对方不在线,无法添加好友!"});
  EXPECT_TRUE(replies(zero, ask(id(0))).empty());

  EXPECT_TRUE(replies(zero, ask(id(1))).empty());
  const std::vector<字节集> request = received(one, 1);
  ASSERT_EQ(described(request), std::vector<std::string>{"A001"});
  封包读取类 r(request[0]);
  r.跳过(12);
  EXPECT_EQ(r.读短整数(), 1);
  EXPECT_EQ(r.读文本(), core::md5_hex(std::to_string(id(1))));
  EXPECT_EQ(r.读短整数(), 1);
  EXPECT_EQ(r.读文本(), name(0));
  EXPECT_EQ(r.读文本(), 整数到十六进制文本(id(0)));
  EXPECT_EQ(r.读文本_短长度(), "");
  EXPECT_EQ(r.读文本_短长度(), "60;1;帮0;3");
  const std::int32_t created = r.读整数();
  EXPECT_EQ(r.读整数(), created + 100000);
  EXPECT_EQ(r.读短整数(), 1);

  const std::vector<字节集> accepted = replies(one, answer(0, 1));
  EXPECT_EQ(described(accepted), (std::vector<std::string>{"A001", "F069", "1FE5 你成功添加#R" + name(0) + "#n为好友！"}));
  EXPECT_EQ(described(received(zero, 0)), (std::vector<std::string>{"F069", "1FE5 #R" + name(1) + "#n已经成为了你好友！"}));
  EXPECT_EQ(stored(1).object(std::to_string(id(0))).dump(), 配置表::from_text("{" + entry(0, 1) + "}").object(std::to_string(id(0))).dump());
  EXPECT_EQ(stored(0).object(std::to_string(id(1))).dump(), 配置表::from_text("{" + entry(1, 0) + "}").object(std::to_string(id(1))).dump());
  EXPECT_EQ(cached(id(0), "hy").dump(), stored(0).dump());

  // Answered once: the same answer again does nothing.
  EXPECT_TRUE(replies(one, answer(0, 1)).empty());
}

TEST_F(Friends, ARefusalTellsBothAndARequestEndsWhenEitherSideLeaves) {
  auto& zero = online(id(0));
  auto& one = online(id(1));
  friends_of(0, {});
  friends_of(1, {});
  replies(zero, ask(id(1)));
  received(one, 1);
  EXPECT_EQ(replies_described(one, answer(0, 0)),
            (std::vector<std::string>{"A001", "1FE5 你拒绝了#R" + name(0) + "#n的好友申请"}));
  EXPECT_EQ(described(received(zero, 0)), std::vector<std::string>{"1FE5 #Y" + name(1) + "#n拒绝了你的好友请求"});
  EXPECT_EQ(cached(id(1), "hy").dump(), "{}");

  // The requester left (and came back): the old request is gone.
  replies(zero, ask(id(1)));
  received(one, 1);
  logic([&] { 上下线更新所有好友(id(0), 0); });
  EXPECT_TRUE(replies(one, answer(0, 1)).empty());
  EXPECT_EQ(cached(id(1), "hy").dump(), "{}");
}

// A request repeated at will put a card on the target's screen each time: the target now
// gets one until it answers or either side leaves the game, then the next one goes.
TEST_F(Friends, ARepeatedRequestSendsTheTargetOneCardUntilItIsAnswered) {
  auto& zero = online(id(0));
  auto& one = online(id(1));
  friends_of(0, {});
  friends_of(1, {});
  字节集 burst;
  for (int i = 0; i < 100; ++i) {
    const 字节集 packet = test_support::ProtocolClient::frame(十六进制到字节集(ask(id(1))));
    burst.insert(burst.end(), packet.begin(), packet.end());
  }
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      {"refused", [&] { replies(one, answer(0, 0)); }},
      {"the requester left", [&] { logic([&] { 上下线更新所有好友(id(0), 0); }); }},
  };
  for (const auto& [what, end] : ends) {
    SCOPED_TRACE(what);
    core::clock::advance(std::chrono::seconds(3));  // the sender's whole allowance again
    ASSERT_TRUE(zero.send_raw(burst));
    ASSERT_TRUE(zero.settle());
    EXPECT_EQ(described(received(one, 1)), std::vector<std::string>{"A001"});
    end();
    received(zero, 0);
  }
  core::clock::advance(std::chrono::seconds(3));
  ASSERT_TRUE(zero.send_raw(burst));
  ASSERT_TRUE(zero.settle());
  EXPECT_EQ(described(received(one, 1)), std::vector<std::string>{"A001"});
}

TEST_F(Friends, RemovalReachesBothListsAlsoTheStoredListOfAFriendOutOfTheGame) {
  auto& zero = online(id(0));
  auto& one = online(id(1));
  friends_of(0, {1, 2});
  friends_of(1, {0});
  friends_of(2, {0, 3}, false);
  const auto removal = [&](int n, int owner) {
    封包写入类 w;
    w.写短整数(0x306B, true);
    w.写短整数(1, true);
    w.写短整数(305, true);
    w.写文本(name(n));
    w.写文本(整数到十六进制文本(id(n)));
    (void)owner;
    return net_test::hex(w.取字节集());
  };

  std::vector<字节集> got = replies(zero, remove(name(1)));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(payload(got[0]), removal(1, 0));
  EXPECT_EQ(describe(got[1]), "1FE5 你已经与#R" + name(1) + "#n解除了好友关系!");
  got = received(one, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(payload(got[0]), removal(0, 1));
  EXPECT_EQ(describe(got[1]), "1FE5 #R" + name(0) + "#n与你已经解除了好友关系!");
  EXPECT_EQ(cached(id(0), "hy").member_names(), std::vector<std::string>{std::to_string(id(2))});
  EXPECT_EQ(cached(id(1), "hy").dump(), "{}");

  replies(zero, remove(name(2)));
  EXPECT_EQ(stored(2).member_names(), std::vector<std::string>{std::to_string(id(3))});
  EXPECT_FALSE(文档缓存().get(key(id(2), "hy")));

  // No friend by that name: an empty entry, and nothing else changes.
  got = replies(zero, remove(name(3)));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(payload(got[0]), "30 6B 00 01 00 00 00 08 30 30 30 30 30 30 30 30");
  EXPECT_EQ(describe(got[1]), "1FE5 你已经与#R#n解除了好友关系!");
  EXPECT_EQ(stored(2).member_names(), std::vector<std::string>{std::to_string(id(3))});
}

// The database stops answering (its connections stay open, nothing comes back) while
// players send friend requests and answers and a GM kicks by name and mails a character
// out of the game. Each waits for the database on the worker pool, its own session held;
// a player elsewhere is answered at once, and every reply comes once the database is back.
TEST_F(Friends, NothingWaitsOnAStalledDatabase) {
  using namespace std::chrono_literals;
  auto& zero = online(id(0));
  auto& one = online(id(1));
  auto& gm = online(id(2), "", 1000);
  auto& elsewhere = online(id(3));
  friends_of(0, {});
  friends_of(1, {});
  stored_row(id(4));
  friends_of(4, {0}, false);  // out of the game, its list only stored
  replies(zero, ask(id(1)));
  received(one, 1);

  test_support::StalledGameDatabase database(settings_);
  ASSERT_TRUE(database.ok());

  const std::string mail = "D0 3C " + text8("") + " " + text8(整数到十六进制文本(id(5))) + " " + text8("迟到") + " " +
                           text8("言行注意") + " 01";
  ASSERT_TRUE(zero.send_packet_hex(prepare("1", name(1))));
  ASSERT_TRUE(zero.send_packet_hex(remove(name(4))));
  ASSERT_TRUE(one.send_packet_hex(answer(0, 1)));
  ASSERT_TRUE(gm.send_packet_hex("1A EC " + text8("无此人" + std::to_string(id(6)))));
  ASSERT_TRUE(gm.send_packet_hex(mail));

  // Once the requests wait on workers the stall lasts until the test ends it: the usual
  // limit serves, and the requests still waiting after the reply elsewhere show that
  // nobody waited for them.
  const auto waiting = [] { return core::线程池().取忙碌线程数() > 0; };
  ASSERT_TRUE(test_support::eventually(waiting)) << "no request waits on a worker";
  ASSERT_TRUE(elsewhere.send_packet_hex("A0 30"));
  const auto time = elsewhere.read_packet();
  ASSERT_TRUE(time.has_value()) << "another player waited on the database";
  EXPECT_EQ(net_test::command_code(*time), 0xA031);
  EXPECT_TRUE(waiting()) << "the requests stopped waiting on the database";
  ASSERT_TRUE(zero.send_packet_hex("A0 30"));
  EXPECT_FALSE(zero.read_packet(300ms).has_value()) << "a held session answers after its requests";

  database.resume();
  // The command codes a client got up to the marker's reply, without the ones listed.
  const auto codes = [&](test_support::ProtocolClient& c, std::vector<int> without) {
    EXPECT_TRUE(c.send_packet_hex("B1 02"));
    std::vector<int> got;
    while (auto p = c.read_packet()) {
      if (net_test::hex(*p) == kMarkerReply) return got;
      const int code = net_test::command_code(*p);
      if (std::find(without.begin(), without.end(), code) == without.end()) got.push_back(code);
    }
    ADD_FAILURE() << "the marker reply never came";
    return got;
  };
  // Zero also hears of the acceptance, at its own time (F069 and a tip). Its request to
  // add one and one's acceptance wait on different workers: when the acceptance is back
  // first, zero's request finds one a friend already and is answered with a tip in place
  // of A028 (tips are left out here: the acceptance's comes at its own time). Either way
  // every request of zero's is answered, in its order.
  const std::vector<int> of_zero = codes(zero, {0xF069, 0x1FE5});
  if (of_zero.size() == 2) {
    EXPECT_EQ(of_zero, (std::vector<int>{0x306B, 0xA031})) << "one was a friend already: a tip for the request";
  } else {
    EXPECT_EQ(of_zero, (std::vector<int>{0xA028, 0x306B, 0xA031}));
  }
  EXPECT_EQ(codes(one, {}), (std::vector<int>{0xA001, 0xF069, 0x1FE5}));
  EXPECT_EQ(codes(gm, {}), std::vector<int>{0x1FE5});
  EXPECT_EQ(stored(1).object(std::to_string(id(0))).integer("HY_id"), id(0));
  EXPECT_EQ(stored(0).object(std::to_string(id(1))).integer("HY_id"), id(1));
  EXPECT_FALSE(stored(4).has(std::to_string(id(0))));
}

}  // namespace
