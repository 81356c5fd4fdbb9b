// The GM commands over the real socket: a GM client logged in with an entry from the
// login-token tool (--permission 1000) and players logged in as 权限 0, all in the game,
// against the test MariaDB and Memcached.
#include "console/gm_fixture.h"
#include "support/stalled_database.h"
#include "support/wait_limits.h"

namespace {

using namespace gm_test;

// The receiver reads only the low two bytes of the frame's length: a list stops taking
// entries before its payload would pass 65535 bytes, and its count says how many it took.
TEST(GmList, StopsBeforeThePayloadOutgrowsWhatTheFrameCanTell) {
  for (const bool marker : {true, false}) {
    console::GM名单 list(marker ? 0xFA07 : 0xFA2B, marker);
    const 字节集 entry(100, 0x41);
    std::uint32_t taken = 0;
    while (list.加入(entry)) ++taken;
    const std::size_t header = 2 + (marker ? 1 : 0) + 4;
    EXPECT_EQ(taken, (65535 - header) / 100);
    EXPECT_EQ(list.数量(), taken);
    const 字节集 packet = list.取封包();
    EXPECT_EQ(packet.size(), 10 + header + taken * 100);
    封包读取类 r(packet);
    r.跳过(10 + 2 + (marker ? 1 : 0));
    EXPECT_EQ(static_cast<std::uint32_t>(r.读整数()), taken);
    // A smaller entry that still fits is taken.
    EXPECT_EQ(list.加入(字节集(65535 - header - taken * 100, 0x42)), true);
    EXPECT_FALSE(list.加入(字节集(1, 0x43)));
  }
}

TEST_F(GmCommands, OnlineQueryListsEveryCharacterInTheGameInIdOrder) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  Player& a = in_game(1, "监" + tag_ + "乙");
  Player& b = in_game(2, "监" + tag_ + "丙", false, 2000);
  EXPECT_EQ(fa07_entries(only_reply(gm, Request(0xD07A).bytes())),
            (std::vector<Fa07Entry>{online_entry(gm), online_entry(a), online_entry(b)}));
}

TEST_F(GmCommands, OnlineQueryWithNobodyInTheGameIsTheEmptyList) {
  // Through the dispatch the sender is always in the game himself, so the empty list is
  // asked for by a session that has only logged in.
  Player& p = connect();
  login_ok(*p.client, sid(0), account(0));
  core::run_on_logic([&] {
    封包读取类 nothing;
    console::GM_查询在线(p.connection, nothing);
  });
  auto reply = p.client->read_packet();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(hex(*reply), "4D 5A 00 00 00 00 00 00 00 07 FA 07 01 00 00 00 00");
}

TEST_F(GmCommands, MapQueryListsOnlyTheSendersMapWithTheSenderAmongThem) {
  Player& a = in_game(1, "监" + tag_ + "乙");
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  in_game(2, "监" + tag_ + "丙", false, 2000);
  EXPECT_EQ(fa07_entries(only_reply(gm, Request(0xD07C).bytes())),
            (std::vector<Fa07Entry>{online_entry(gm), online_entry(a)}));
}

TEST_F(GmCommands, NameQueryFindsStoredCharactersByPartOfTheirName) {
  Player& gm = in_game(0, "监" + tag_, true);
  Player& online = in_game(1, "ab" + tag_ + "甲");
  account_row(2, account(2));
  character(2, "ab" + tag_ + "乙");
  account_row(3, account(3));
  character(3, "AB" + tag_ + "丙");
  account_row(4, account(4));
  character(4, "a%" + tag_ + "丁");
  account_row(5, account(5));
  character(5, "a_" + tag_ + "戊");
  account_row(6, account(6));
  character(6, "q'\\" + tag_ + "己");
  auto offline = [&](int n, const std::string& name) {
    return Fa07Entry{"", account(n), name, std::to_string(id(n)), 10, 3, "", "玩家不在线"};
  };

  const struct {
    std::string search;
    std::vector<Fa07Entry> found;
  } cases[] = {
      // Case-sensitive: AB丙 is not found by ab.
      {"ab" + tag_, {online_entry(online), offline(2, "ab" + tag_ + "乙")}},
      {"AB" + tag_, {offline(3, "AB" + tag_ + "丙")}},
      // % and _ match only themselves.
      {"%" + tag_, {offline(4, "a%" + tag_ + "丁")}},
      {"_" + tag_, {offline(5, "a_" + tag_ + "戊")}},
      {"'\\" + tag_, {offline(6, "q'\\" + tag_ + "己")}},
      {tag_ + "庚", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fa07_entries(only_reply(gm, Request(0x1A06).text(c.search).bytes())), c.found) << c.search;
  }
}

// A GM session has one list query at a time: the lists it asks for while its name search
// waits for the database are dropped without a reply; once the search has been answered
// the next one is taken.
TEST_F(GmCommands, AGmSessionHasOneListQueryAtATime) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  {
    test_support::StalledGameDatabase stalled(*services_);
    ASSERT_TRUE(stalled.ok());
    // In one write, as a client that pipelines them: all arrive while the search waits.
    字节集 burst;
    for (const 字节集& asked : {Request(0x1A06).text("监" + tag_).bytes(), Request(0xD07A).bytes(),
                               Request(0xD07C).bytes(), Request(0x1A06).text("监").bytes(),
                               Request(0xD036).text(account(0)).text("").bytes()}) {
      const 字节集 framed = ProtocolClient::frame(asked);
      burst.insert(burst.end(), framed.begin(), framed.end());
    }
    ASSERT_TRUE(gm.client->send_raw(burst));
    stalled.resume();
    const std::vector<字节集> got = drain(gm);
    ASSERT_EQ(net_test::commands_of(got), "FA07");
    EXPECT_EQ(fa07_entries(got[0]), std::vector<Fa07Entry>{online_entry(gm)});
  }
  EXPECT_EQ(fa07_entries(only_reply(gm, Request(0xD07A).bytes())), std::vector<Fa07Entry>{online_entry(gm)});
}

// The lists of everyone online and of the map cost a pass over every session: a session
// gets three at once, then one a second, however many a write carries (of the three, one
// that comes while the one before is still being answered is dropped as well).
TEST_F(GmCommands, ListsOfWhoIsOnlineComeThreeAtOnceThenOneASecond) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  struct FixedClock {
    FixedClock() { core::clock::fix(core::clock::now()); }
    ~FixedClock() { core::clock::release(); }
  } fixed;
  const auto lists = [&](int asked) {
    字节集 burst;
    for (int i = 0; i < asked; ++i) {
      const 字节集 framed = ProtocolClient::frame(Request(i % 2 == 0 ? 0xD07A : 0xD07C).bytes());
      burst.insert(burst.end(), framed.begin(), framed.end());
    }
    EXPECT_TRUE(gm.client->send_raw(burst));
    int n = 0;
    for (const 字节集& p : drain(gm)) n += net_test::command_code(p) == 0xFA07 ? 1 : 0;
    return n;
  };
  const int first = lists(300);
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 3);
  EXPECT_EQ(lists(1), 0);
  core::clock::advance(std::chrono::seconds(1));
  EXPECT_EQ(lists(300), 1);
}

// A query sent once the answer to the one before has arrived is answered, however fast it
// follows: the mark of the one before is let go before its answer leaves.
TEST_F(GmCommands, AQuerySentAfterTheAnswerBeforeIsAlwaysAnswered) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(net_test::command_code(only_reply(gm, Request(0xD036).text(account(0)).text("").bytes())), 0xFA2B) << i;
  }
}

TEST_F(GmCommands, AccountQueryListsTheAccountsCharactersOnlineOrNot) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  Player& online = in_game(1, "监" + tag_ + "乙");
  character(2, "监" + tag_ + "丙", 1000, 1);
  const std::string quoted = "o'n\\e" + tag_;
  account_row(3, quoted);
  character(3, "监" + tag_ + "丁");

  const struct {
    std::string account;
    std::vector<Fa2bEntry> found;
  } cases[] = {
      {account(1), {{account(1), online.name, "127.0.0.1"}, {account(1), "监" + tag_ + "丙", "玩家不在线"}}},
      {quoted, {{quoted, "监" + tag_ + "丁", "玩家不在线"}}},
      // Characters stored without a sid belong to no account.
      {"nobody" + tag_, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fa2b_entries(only_reply(gm, Request(0xD036).text(c.account).text("").bytes())), c.found)
        << c.account;
  }
}

TEST_F(GmCommands, KickSendsTheNoticeDisconnectsAndLogsOutOnce) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  // On a map of their own, so the GM sees nothing of the departure and the watcher
  // sees each announcement of it: one logout, one save, one announcement.
  Player& p = in_game(1, "监" + tag_ + "乙", false, 2000);
  Player& watcher = in_game(2, "监" + tag_ + "丙", false, 2000);
  std::int32_t members = 0;
  std::int64_t free_slots = 0;
  core::run_on_logic([&] {
    members = 客户表().取_成员();
    free_slots = 客户表().取队列数();
  });
  const std::int64_t online = online_count();

  EXPECT_TRUE(send(gm, Request(0x1AEC).text(p.name).bytes()).empty());
  auto notice = p.client->read_packet();
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice_text(*notice), "#R你被GM强制踢下线\r\n#R询问GM你的账号是否存在违规。");
  EXPECT_TRUE(p.client->closed_within());
  EXPECT_TRUE(test_support::eventually([&] { return playing(1) == 0; }));
  EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
  core::run_on_logic([&] {
    EXPECT_EQ(客户表().取_成员(), members - 1);
    EXPECT_EQ(客户表().取队列数(), free_slots + 1);
  });
  EXPECT_EQ(online_count(), online - 1);
  EXPECT_FALSE(文档缓存().exists(std::to_string(id(1)) + "角色"));
  EXPECT_EQ(net_test::commands_of(drain(watcher)), "2FFD");

  // A name nobody plays under kicks nobody.
  EXPECT_TRUE(send(gm, Request(0x1AEC).text("无人" + tag_).bytes()).empty());
  EXPECT_EQ(playing(0), gm.connection);
}

TEST_F(GmCommands, WarningMailReachesTheMailboxWhereverItLives) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  Player& p = in_game(1, "监" + tag_ + "乙");
  // Stored, never in the game: no row of stores yet.
  character(2, "监" + tag_ + "丙");
  // Stored with a mail already in its stored mailbox.
  character(3, "监" + tag_ + "丁");
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + std::to_string(id(3)) +
                              R"(, '{"5":{"id":5,"title":"旧信","expired_time":2000000000}}'))"));
  auto mail = [&](int target, const std::string& title) {
    return Request(0xD03C).text("x").text(hex_id(target)).text(title).text("言行注意").byte(7).bytes();
  };

  // In the game: into the cached mailbox, shown at once.
  EXPECT_EQ(tip_text(only_reply(gm, mail(id(1), "警告一"))), "警告邮件发送成功！");
  std::vector<字节集> shown = drain(p);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(net_test::command_code(shown[0]), 0xA001);
  EXPECT_EQ(titles(配置表::from_text(文档缓存().get_text(std::to_string(id(1)) + "邮件"))),
            std::vector<std::string>{"警告一"});

  // Offline: into the stored mailbox, and no cache entry that would hide it.
  EXPECT_EQ(tip_text(only_reply(gm, mail(id(2), "警告二"))), "警告邮件发送成功！");
  EXPECT_EQ(titles(stored_mailbox(2)), std::vector<std::string>{"警告二"});
  EXPECT_FALSE(文档缓存().exists(std::to_string(id(2)) + "邮件"));
  EXPECT_EQ(tip_text(only_reply(gm, mail(id(3), "警告三"))), "警告邮件发送成功！");
  EXPECT_EQ(titles(stored_mailbox(3)), (std::vector<std::string>{"旧信", "警告三"}));
  配置表 expiry = stored_mailbox(3);
  const std::string added = expiry.member_names().back();
  EXPECT_EQ(expiry.integer64("//" + added + ".expired_time") - expiry.integer64("//" + added + ".create_time"),
            7 * 86400);
  EXPECT_EQ(expiry.text("//" + added + ".sender"), "GM");

  // An id that names no character: nothing is written anywhere.
  EXPECT_EQ(tip_text(only_reply(gm, mail(id(4), "警告四"))), "没有这个角色");
  EXPECT_TRUE(game_sql_->query("SELECT id FROM `数据` WHERE id = " + std::to_string(id(4))).empty());
  EXPECT_FALSE(文档缓存().exists(std::to_string(id(4)) + "邮件"));
}

// A cached mailbox that does not open is no empty one: a mail saved into an empty box
// over it would be the only mail left, there and, once the save job has written it, in
// the row. Neither sender saves it: the GM's mail is refused, the mute's mail is logged as
// not delivered, and the mailbox stays as it was in both places.
TEST_F(GmCommands, MailNeverReplacesACachedMailboxThatDoesNotOpen) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  const std::string cut = R"({"5":{"id":5,"title":"旧信")";
  const struct {
    const char* sender;
    int n;
    std::function<字节集(const std::string& name, int target)> request;
    const char* tip;
  } cases[] = {
      {"D03C", 1,
       [](const std::string&, int target) {
         return Request(0xD03C).text("").text(hex_id(target)).text("警告").text("言行注意").byte(7).bytes();
       },
       "#Y警告邮件发送失败,请稍后再试"},
      {"4AF4", 2,
       [](const std::string& name, int) {
         return Request(0x4AF4).text(name).text("").int32(7200).text("").text("言行注意").bytes();
       },
       "禁言成功!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sender);
    const std::string name = "监" + tag_ + c.sender;
    character(c.n, name);
    ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + std::to_string(id(c.n)) +
                                R"(, '{"5":{"id":5,"title":"旧信","expired_time":2000000000}}'))"));
    const std::string key = std::to_string(id(c.n)) + "邮件";
    ASSERT_TRUE(文档缓存().set(key, cut));
    // The marker's reply comes once the request's held work, its mail among it, has ended.
    std::vector<std::string> tips;
    for (const 字节集& packet : send(gm, c.request(name, id(c.n)))) {
      if (net_test::command_code(packet) == 0x1FE5) tips.push_back(tip_text(packet));
    }
    EXPECT_EQ(tips, std::vector<std::string>{c.tip});
    core::run_on_logic([] { _定时存档_周期事件(); });
    ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
    EXPECT_EQ(titles(stored_mailbox(c.n)), std::vector<std::string>{"旧信"});
    EXPECT_EQ(文档缓存().get_text(key), cut);
  }
}

// Mail to a character out of the game whose mailbox the save cycle still holds: a copy
// left only in the cache, or a text kept by a save whose write failed, the cache having
// lost the keys since. The worker adds the mail there; the logic executor alone keeps the
// save cycle's books (the copy noted for the save job, the text handed to the save that
// waits), and the save then writes the mailbox to the row with every earlier mail.
TEST_F(GmCommands, WarningMailToAMailboxTheSaveCycleHoldsReachesTheRow) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  const std::string old_box = R"({"5":{"id":5,"title":"旧信","expired_time":2000000000}})";
  const auto store_old_box = [&](int n) {
    ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + std::to_string(id(n)) + ", '" +
                                old_box + "')"));
  };
  const auto mail = [&](int n) {
    return Request(0xD03C).text("").text(hex_id(id(n))).text("警告").text("言行注意").byte(7).bytes();
  };
  const auto unsaved = [] {
    std::vector<std::int32_t> ids;
    core::run_on_logic([&] { ids = 未存档角色(); });
    return ids;
  };

  // Only the cache holds the mailbox: the save job writes it and lets the key go.
  character(1, "监" + tag_ + "乙");
  store_old_box(1);
  const std::string cached_key = std::to_string(id(1)) + "邮件";
  ASSERT_TRUE(文档缓存().set(cached_key, old_box));
  EXPECT_EQ(tip_text(only_reply(gm, mail(1))), "警告邮件发送成功！");
  EXPECT_EQ(unsaved(), std::vector<std::int32_t>{id(1)});
  core::run_on_logic([] { _定时存档_周期事件(); });
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(titles(stored_mailbox(1)), (std::vector<std::string>{"旧信", "警告"}));
  EXPECT_FALSE(文档缓存().exists(cached_key));

  // The logout's write fails and the cache loses the keys: the kept texts are the newest.
  store_old_box(2);
  Player& p = in_game(2, "监" + tag_ + "丙");
  core::DbSettings down = test_support::game_db_settings(*services_);
  down.port = test_support::closed_port();
  游戏库连接池().open(down);
  p.client->close();
  ASSERT_TRUE(test_support::eventually([&] { return playing(2) == 0; }));
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  drain(gm);  // it saw the player go
  for (const std::string_view suffix : character::kDocumentSuffixes) {
    文档缓存().remove(std::to_string(id(2)) + std::string(suffix));
  }
  ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(*services_)));
  EXPECT_EQ(unsaved(), std::vector<std::int32_t>{id(2)});
  EXPECT_EQ(tip_text(only_reply(gm, mail(2))), "警告邮件发送成功！");
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(titles(stored_mailbox(2)), (std::vector<std::string>{"旧信", "警告"}));
  EXPECT_TRUE(unsaved().empty());
}

// An entry whose load has read the stored mailbox caches that copy: a mail written to the
// row meanwhile would be reported sent and then lost. It is refused instead.
TEST_F(GmCommands, WarningMailDuringAnEntrysLoadIsNeverReportedSentAndLost) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  character(1, "监" + tag_ + "乙");
  const 字节集 payload = Request(0xD03C).text("").text(hex_id(id(1))).text("迟到").text("言行注意").byte(1).bytes();
  std::atomic<bool> loaded = false;
  core::run_on_logic([&] {
    ID创建缓存(std::to_string(id(1)), [&](bool ok) { loaded = ok; });
    // The worker reads the rows while the logic executor is still here.
    ASSERT_TRUE(test_support::eventually([] { return core::线程池().是否空闲(); }));
    封包读取类 r(payload);
    r.跳过(2);
    console::GM警告邮件(gm.connection, r);
  });
  const std::vector<字节集> replies = drain(gm);
  ASSERT_EQ(replies.size(), 1u) << net_test::commands_of(replies);
  const 字节集& tip = replies[0];
  ASSERT_TRUE(test_support::eventually([&] { return loaded.load(); }));
  const std::vector<std::string> cached_titles =
      titles(配置表::from_text(文档缓存().get_text(std::to_string(id(1)) + "邮件")));
  if (tip_text(tip) == "警告邮件发送成功！") {
    EXPECT_EQ(cached_titles, std::vector<std::string>{"迟到"});
  } else {
    EXPECT_EQ(tip_text(tip), "#Y警告邮件发送失败,请稍后再试");
  }
}

// A mail to a character out of the game is written to its rows on the worker pool; an
// entry whose load starts meanwhile waits for that write, so it never caches the mailbox
// without the mail.
TEST_F(GmCommands, AnEntrysLoadWaitsForAWarningMailBeingWritten) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  character(1, "监" + tag_ + "乙");
  ASSERT_TRUE(core::线程池().创建(2, 2));
  struct Stop {
    ~Stop() { core::线程池().停止(1); }
  } stop;
  const 字节集 payload = Request(0xD03C).text("").text(hex_id(id(1))).text("迟到").text("言行注意").byte(1).bytes();
  std::atomic<bool> loaded = false;
  core::run_on_logic([&] {
    封包读取类 r(payload);
    r.跳过(2);
    console::GM警告邮件(gm.connection, r);
    ID创建缓存(std::to_string(id(1)), [&](bool ok) { loaded = ok; });
  });
  ASSERT_TRUE(test_support::eventually([&] { return loaded.load(); }));
  const std::vector<字节集> replies = drain(gm);
  ASSERT_EQ(replies.size(), 1u) << net_test::commands_of(replies);
  EXPECT_EQ(tip_text(replies[0]), "警告邮件发送成功！");
  EXPECT_EQ(titles(配置表::from_text(文档缓存().get_text(std::to_string(id(1)) + "邮件"))),
            std::vector<std::string>{"迟到"});
}

TEST_F(GmCommands, SetAttributesAddsAllEightOrNone) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  const 角色文档 before = cached(0);
  const std::vector<std::string> fields{"潜能",     "道行",     "附加气血", "附加法力",
                                        "附加物伤", "附加法伤", "附加防御", "附加速度"};
  const struct {
    std::string text;
    std::string tip;  // empty: accepted, the panels come back
    std::vector<int> added;
  } cases[] = {
      {"10|0|0|0|0|0|0|0|0", "", {10, 0, 0, 0, 0, 0, 0, 0}},
      {"1|2|3|4|5|6|7|8|99", "", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"10|-1|0|0|0|0|0|0|0", "#Y调整属性不可以低于自身属性哦", {}},
      {"10|0|0|0|0|0|0|0", "#Y属性须为九个以|分隔的整数", {}},
      {"10|0|0|x|0|0|0|0|0", "#Y属性须为九个以|分隔的整数", {}},
      {"10|0|0| 1|0|0|0|0|0", "#Y属性须为九个以|分隔的整数", {}},
      {"10|0|0|0|0|0|0|0|2147483648", "#Y属性须为九个以|分隔的整数", {}},
      {"0|0|0|0|0|0|0|0|", "#Y属性须为九个以|分隔的整数", {}},
      {"10|2147483647|0|0|0|0|0|0|0", "#Y调整后的属性超出范围", {}},
      {"2000000000|0|0|0|0|0|0|0|0", "#Y调整后的属性超出范围", {}},
  };
  for (const auto& c : cases) {
    const 角色文档 was = cached(0);
    std::vector<字节集> replies = send(gm, Request(0xD0BC).text(c.text).bytes());
    const 角色文档 now = cached(0);
    if (c.tip.empty()) {
      EXPECT_EQ(net_test::commands_of(replies), "FFE7 FFF7") << c.text;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(now.integer64(fields[i]), was.integer64(fields[i]) + c.added[i]) << c.text << " " << fields[i];
      }
    } else {
      ASSERT_EQ(replies.size(), 1u) << c.text;
      EXPECT_EQ(tip_text(replies[0]), c.tip) << c.text;
      EXPECT_EQ(now.dump(), was.dump()) << c.text;
    }
  }
  EXPECT_EQ(cached(0).integer("潜能"), before.integer("潜能") + 11);
}

TEST_F(GmCommands, GrantGoesToTheSendersOwnCharacterAndIsSaved) {
  ASSERT_TRUE(test_support::load_sample_table("道具配置"));
  ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  const std::int32_t coins = cached(0).integer("游戏币");

  std::vector<字节集> replies = send(gm, Request(0xD0C4).text("金币").int32(500).bytes());
  EXPECT_EQ(cached(0).integer("游戏币"), coins + 500);
  EXPECT_FALSE(replies.empty());

  const struct {
    const char* kind;
    std::int32_t amount;
    const char* tip;
  } refused[] = {
      {"金币", 0, "#Y数量须在1到2000000000之间"},
      {"金币", -5, "#Y数量须在1到2000000000之间"},
      {"金元宝", 2000000001, "#Y数量须在1到2000000000之间"},
      {"无此物", 1, "没有道具配置:无此物"},
  };
  for (const auto& c : refused) {
    const 角色文档 was = cached(0);
    replies = send(gm, Request(0xD0C4).text(c.kind).int32(c.amount).bytes());
    ASSERT_EQ(replies.size(), 1u) << c.kind << " " << c.amount;
    EXPECT_EQ(tip_text(replies[0]), c.tip);
    EXPECT_EQ(cached(0).dump(), was.dump());
  }

  // Any other text names an item.
  replies = send(gm, Request(0xD0C4).text("回春散").int32(3).bytes());
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(net_test::command_code(replies.back()), 0x5001);
  配置表 bag = 配置表::from_text(文档缓存().get_text(std::to_string(id(0)) + "背包"));
  int units = 0;
  for (const std::string& slot : bag.member_names()) {
    if (bag.text("//" + slot + ".0.1") == "回春散") units += bag.integer("//" + slot + ".0.203");
  }
  EXPECT_EQ(units, 3);

  gm.client->close();
  EXPECT_TRUE(test_support::eventually([&] { return playing(0) == 0; }));
  EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(stored(0).integer("游戏币"), coins + 500);
}

TEST_F(GmCommands, BattleEndForAPlayerInNoBattleSendsNothing) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  Player& p = in_game(1, "监" + tag_ + "乙");
  EXPECT_TRUE(send(gm, Request(0xD074).text(hex_id(p.id)).bytes()).empty());
  EXPECT_TRUE(drain(p).empty());
}

// The GM takes one fighter out: its map sees its state, the player gets its state and the
// end of its fight in one batch, the GM the tip; the other fighter fights on.
TEST_F(GmCommands, BattleEndTakesOneFighterOut) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true, 2000);
  Player& p = in_game(1, "监" + tag_ + "乙");
  Player& mate = in_game(2, "监" + tag_ + "丙");
  core::run_on_logic([&] {
    战斗表() = 战斗类{};
    战斗表().创建();
    阵容列表 own, enemy;
    for (Player* fighter : {&p, &mate}) {
      阵容成员记录 m;
      m.连接ID = fighter->connection;
      m.成员ID = fighter->id;
      m.类别 = k类别玩家;
      m.存活 = 1;
      own.加入(m);
      客户表().置状态(fighter->connection, 状态记录{.在战斗 = 1});
    }
    阵容成员记录 monster;
    monster.成员ID = 10001;
    monster.类别 = k类别怪物;
    monster.存活 = 1;
    enemy.加入(monster);
    ASSERT_TRUE(战斗表().加入战斗(own, enemy, p.connection, 0, "巡逻", 0));
  });
  // The battle start tells each fighter its auto switch.
  drain(p);
  drain(mate);

  const std::vector<字节集> to_gm = send(gm, Request(0xD074).text(hex_id(p.id)).bytes());
  ASSERT_EQ(net_test::commands_of(to_gm), "1FE5");
  EXPECT_EQ(tip_text(to_gm[0]), "#Y玩家终止战斗成功。延迟5-30秒退出战斗");
  // The state names the character and no state code: it is out of battle.
  const std::string state = "4D 5A 00 00 00 00 00 00 00 07 F0 E7 " + net_test::be32(p.id) + " 00";
  const std::vector<字节集> to_player = drain(p);
  ASSERT_EQ(to_player.size(), 3u) << net_test::commands_of(to_player);
  EXPECT_EQ(hex(to_player[0]), state) << "as one of the map";
  EXPECT_EQ(hex(to_player[1]), state);
  EXPECT_EQ(hex(to_player[2]), "4D 5A 00 00 00 00 00 00 00 04 0D FD 00 02");
  const std::vector<字节集> to_mate = drain(mate);
  ASSERT_EQ(to_mate.size(), 1u) << net_test::commands_of(to_mate);
  EXPECT_EQ(hex(to_mate[0]), state);

  core::run_on_logic([&] {
    EXPECT_EQ(战斗表().取索引(p.connection), 0);
    EXPECT_EQ(客户表().取状态(p.connection).在战斗, 0);
    EXPECT_EQ(战斗表().取索引(mate.connection), 1);
    发送缓冲 round;
    round.追加(十六进制到字节集("4D 5A 00 00 00 00 00 00 00 03 A2 15 00"));
    战斗表().战斗Send(1, 1, round);
  });
  EXPECT_EQ(net_test::commands_of(drain(mate)), "A215");
  EXPECT_TRUE(drain(p).empty());
  // A second request finds it in no battle.
  EXPECT_TRUE(send(gm, Request(0xD074).text(hex_id(p.id)).bytes()).empty());
  core::run_on_logic([] { 战斗表() = 战斗类{}; });
}

// Every GM command from a player with 权限 0 is dropped before its handler: no reply, no
// change, no audit line. From the GM each leaves one audit line with its arguments.
TEST_F(GmCommands, OnlyAGmRunsThemAndEveryUseIsAudited) {
  Player& gm = in_game(0, "监" + tag_ + "甲", true);
  Player& p = in_game(1, "监" + tag_ + "乙");
  // Elsewhere, so the player hears nothing of the target's departure after the kick.
  Player& target = in_game(2, "监" + tag_ + "丙", false, 2000);
  const struct {
    字节集 payload;
    const char* audited;  // the line's text behind the account
  } commands[] = {
      {Request(0xD07A).bytes(), "命令:D07A GM_查询在线 参数:"},
      {Request(0x1A06).text("监").bytes(), "命令:1A06 GM_名字查询 参数: \"监\""},
      {Request(0xD07C).bytes(), "命令:D07C GM_地图查询 参数:"},
      {Request(0xD036).text("a\"b\n").text("").bytes(), "命令:D036 GM_账号查询 参数: \"a\\\"b\\x0A\""},
      {Request(0xD074).text(hex_id(target.id)).bytes(), "命令:D074 GM强制结算战斗 参数: \"" },
      {Request(0xD03C).text("").text(hex_id(target.id)).text("题").text("文").byte(3).bytes(),
       "命令:D03C GM警告邮件 参数: \""},
      {Request(0xD0BC).text("10|0|0|0|0|0|0|0|0").bytes(), "命令:D0BC GM设置属性 参数: \"10|0|0|0|0|0|0|0|0\""},
      {Request(0xD0C4).text("金币").int32(500).bytes(), "命令:D0C4 GM生成道具 参数: \"金币\" \"500\""},
      {Request(0x4AF4).text(target.name).text("").int32(60).text("").text("文").bytes(),
       "命令:4AF4 GM_角色禁言 参数: \""},
      {Request(0xD03A).text("").text(hex_id(target.id)).int32(60).text("").bytes(),
       "命令:D03A GM_封闭角色 参数: \""},
      {Request(0x3AE4).text(target.account).int32(0).text("").bytes(), "命令:3AE4 GM_封闭账号 参数: \""},
      {Request(0xD0C2).text("").int32(5).text("x").bytes(), "命令:D0C2 GM_封闭账号 参数: \"\" \"5\" \"x\""},
      // The kick goes last: it ends the target's session.
      {Request(0x1AEC).text(target.name).bytes(), "命令:1AEC GM强踢下线 参数: \""},
  };

  const std::size_t skip = audit_lines().size();
  const 角色文档 player_before = cached(1);
  const 角色文档 target_before = cached(2);
  const std::string mailbox_before = 文档缓存().get_text(std::to_string(id(2)) + "邮件");
  for (const auto& c : commands) {
    EXPECT_TRUE(send(p, c.payload).empty()) << hex(c.payload);
  }
  EXPECT_EQ(cached(1).dump(), player_before.dump());
  EXPECT_EQ(cached(2).dump(), target_before.dump());
  EXPECT_EQ(account_sql_->query("SELECT ban FROM accounts WHERE sid = '" + std::to_string(sid(2)) + "'").at(0).at(0),
            "0");
  EXPECT_EQ(文档缓存().get_text(std::to_string(id(2)) + "邮件"), mailbox_before);
  EXPECT_TRUE(drain(target).empty());
  EXPECT_EQ(playing(2), target.connection);
  EXPECT_TRUE(audit_lines_of(p.account, skip).empty());

  for (const auto& c : commands) send(gm, c.payload);
  const std::vector<std::string> lines = audit_lines_of(gm.account, skip);
  ASSERT_EQ(lines.size(), std::size(commands));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("账号:\"" + gm.account + "\" " + commands[i].audited), std::string::npos) << lines[i];
  }
  // The mute's and the ban's notices go to everyone; nothing else reaches the player.
  EXPECT_EQ(net_test::commands_of(drain(p)), "3FFF 3FFF");
}

}  // namespace
