// The trade step over real MariaDB and Memcached: what a character gives is taken once
// and either reaches the other side or comes back, whatever the transaction decides and
// wherever a crash left the documents.
#include "economy/trade_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/grant_fixture.h"
#include "character/mail_store.h"
#include "character/save_cycle.h"
#include "core/db_statements.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "economy/market/market_table.h"
#include "item_stacks.h"
#include "net/bytes_text.h"
#include "support/stalled_cache.h"
#include "support/stalled_database.h"
#include "support/system_log.h"
#include "support/wait_limits.h"

namespace {

using economy_test::item_stack;

class TradeStep : public character_test::GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int n = 0; n < 3; ++n) {
      stored_row(id(n));
      character(id(n), R"("游戏币":100000)");
      cache(id(n), "背包", R"({"41":)" + item_stack("喇叭", 3) + "}");
      online(id(n));
    }
  }
  void clear() override {
    GrantTest::clear();
    sql_->exec("DELETE FROM `集市` WHERE gid BETWEEN " + std::to_string(id(0)) + " AND " + std::to_string(id(7)));
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` BETWEEN " + std::to_string(id(0)) + " AND " +
               std::to_string(id(7)));
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }
  static void settled() {
    ASSERT_TRUE(economy::等待交易完成(test_support::kWaitLimit));
    ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
    ASSERT_TRUE(文档缓存().wait_written(test_support::kWaitLimit));
  }
  static std::int64_t money(int character_id) { return cached(character_id, "角色").integer64("游戏币"); }
  static bool has_notes(int character_id) { return cached(character_id, "角色").has("交易"); }
  int records(int character_id) {
    return static_cast<int>(
        sql_->query("SELECT 1 FROM `交易记录` WHERE `角色ID` = " + std::to_string(character_id)).size());
  }
  int offers(int character_id) {
    return static_cast<int>(sql_->query("SELECT 1 FROM `集市` WHERE gid = " + std::to_string(character_id)).size());
  }
  // A listing: a fee and one unit of slot 41 given; the row inserted in the transaction.
  economy::交易请求 listing(int character_id, std::int64_t fee, bool accept,
                              std::shared_ptr<std::vector<std::string>> log = nullptr) {
    economy::交易请求 r;
    r.角色ID = character_id;
    r.给出.货币 = {{"游戏币", fee}};
    r.给出.格数量 = {{41, 1}};
    r.格原物 = {{41, core::JsonTable::from_text(item_stack("喇叭", 3))}};
    r.事务 = [character_id, fee, accept, log](core::DbLease& db) {
      economy::交易结果 out;
      if (log) log->push_back("fee " + std::to_string(fee));
      if (!accept) return out;
      const auto item = core::JsonTable::from_text(item_stack("喇叭", 1));
      if (!economy::摆摊加入物品(db, "其他道具_喇叭", item, character_id, 1, 50000, 0).empty()) {
        out.结果 = economy::交易结果::结局::成交;
      }
      return out;
    };
    return r;
  }
};

TEST_F(TradeStep, CommittedTakesOnceRefusedGivesBack) {
  struct Case {
    bool accept;
    std::int64_t money_after;
    int units_after;
    int offers_after;
  };
  for (const Case c : {Case{true, 95000, 2, 1}, Case{false, 100000, 3, 0}}) {
    SCOPED_TRACE(c.accept ? "committed" : "refused");
    const int who = c.accept ? id(0) : id(1);
    logic([&] { economy::交易(listing(who, 5000, c.accept)); });
    settled();
    EXPECT_EQ(money(who), c.money_after);
    EXPECT_EQ(bag_units(who, "喇叭"), c.units_after);
    EXPECT_EQ(offers(who), c.offers_after);
    EXPECT_FALSE(has_notes(who)) << cached(who, "角色").dump();
    EXPECT_EQ(records(who), 0) << "the record goes once the settle is saved";
    // A committed trade's settle is saved before its record goes. (A give-back needs no
    // save: the saved take still carries its note, which a later resolution gives back.)
    if (!c.accept) continue;
    const auto row = sql_->query("SELECT JSON_VALUE(`角色`, '$.游戏币') FROM `角色` WHERE id = " + std::to_string(who));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], std::to_string(c.money_after));
  }
}

TEST_F(TradeStep, MoreThanTheCharacterHoldsTakesNothing) {
  bool done = false;
  logic([&] {
    auto r = listing(id(0), 200000, true);
    r.完成 = [&](const economy::交易结果& result) { done = result.结果 == economy::交易结果::结局::拒绝; };
    economy::交易(std::move(r));
  });
  settled();
  EXPECT_TRUE(done);
  EXPECT_EQ(money(id(0)), 100000);
  EXPECT_EQ(bag_units(id(0), "喇叭"), 3);
  EXPECT_EQ(offers(id(0)), 0);
}

TEST_F(TradeStep, TwoBuyersOfOneRowOneWins) {
  std::string key;
  {
    core::DbLease db = 游戏库连接池().acquire();
    key = economy::摆摊加入物品(db, "其他道具_喇叭", core::JsonTable::from_text(item_stack("喇叭", 1)), id(2), 1,
                                  30000, 0);
  }
  ASSERT_FALSE(key.empty());
  logic([&] {
    for (int n = 0; n < 2; ++n) {
      economy::交易请求 r;
      r.角色ID = id(n);
      r.给出.货币 = {{"游戏币", 30000}};
      r.事务 = [buyer = id(n), key](core::DbLease& db) {
        economy::交易结果 out;
        if (db.run(core::GameSql::update_market_offer_sold, {0, 30000, key, 1}).affected_rows != 1) return out;
        out.结果 = economy::交易结果::结局::成交;
        economy::交易物 item;
        item.物品.push_back(core::JsonTable::from_text(item_stack("喇叭", 1)));
        out.收到.emplace_back(buyer, item);
        return out;
      };
      economy::交易(std::move(r));
    }
  });
  settled();
  const std::int64_t paid = 200000 - money(id(0)) - money(id(1));
  const int got = bag_units(id(0), "喇叭") + bag_units(id(1), "喇叭") - 6;
  EXPECT_EQ(paid, 30000) << "one buyer paid, the other got the money back";
  EXPECT_EQ(got, 1) << "one unit arrived";
  EXPECT_FALSE(has_notes(id(0)));
  EXPECT_FALSE(has_notes(id(1)));
}

TEST_F(TradeStep, TradesOfOneCharacterRunInOrder) {
  auto log = std::make_shared<std::vector<std::string>>();
  logic([&] {
    economy::交易(listing(id(0), 1000, true, log));
    economy::交易(listing(id(0), 2000, true, log));
  });
  settled();
  EXPECT_EQ(*log, (std::vector<std::string>{"fee 1000", "fee 2000"}));
  EXPECT_EQ(money(id(0)), 97000);
  EXPECT_EQ(bag_units(id(0), "喇叭"), 1);
  EXPECT_EQ(offers(id(0)), 2);
}

// What a crash leaves between two writes, and what the next resolution makes of it; a
// second resolution changes nothing more.
TEST_F(TradeStep, ResolutionEndsEachCrashStateOnce) {
  const std::string stack3 = item_stack("喇叭", 3);
  const std::string stack2 = item_stack("喇叭", 2);
  const std::string unit = item_stack("喇叭", 1);
  const std::string take_places = R"("格":{"41":{"前":)" + stack3 + R"(,"后":)" + stack2 + R"(,"物":)" + unit + "}}";
  const std::string given = R"("给出":{"货币":{"游戏币":5000},"格":{"41":1}})";
  struct Case {
    const char* what;
    std::string note;       // the note under key K1, as JSON
    std::string bag41;      // slot 41 as the crash left it
    std::int64_t money;     // 游戏币 as the crash left it
    int record;             // -1 no row, else the row's 状态
    std::string receipt;    // 收到 of the row
    std::int64_t money_after;
    int units_after;
  };
  const Case cases[] = {
      {"taken, no row", R"({"状态":"取",)" + given + "," + take_places + "}", stack2, 95000, -1, "{}", 100000, 3},
      {"note only, bag not written", R"({"状态":"取",)" + given + "," + take_places + "}", stack3, 95000, -1, "{}",
       100000, 3},
      {"committed, not settled", R"({"状态":"取",)" + given + "," + take_places + "}", stack2, 95000, 1,
       R"({"货币":{"游戏币":7000}})", 102000, 2},
      {"committed, bag not written", R"({"状态":"取",)" + given + "," + take_places + "}", stack3, 95000, 1,
       R"({"货币":{"游戏币":7000}})", 102000, 2},
      {"settle noted, item not placed", R"({"状态":"结","格":{"42":{"前":{},"后":)" + unit + "}}}", stack3, 100000, 1,
       R"({"物品":{"0":)" + unit + "}}", 100000, 4},
      {"only receives", "", stack3, 100000, 1, R"({"物品":{"0":)" + unit + "}}", 100000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int who = id(0);
    character(who, R"("游戏币":)" + std::to_string(c.money) + (c.note.empty() ? "" : R"(,"交易":{"K1":)" + c.note + "}"));
    cache(who, "背包", R"({"41":)" + c.bag41 + "}");
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` = " + std::to_string(who));
    if (c.record >= 0) {
      ASSERT_TRUE(sql_->exec("INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES ('K1', " +
                             std::to_string(who) + ", '" + c.receipt + "', " + std::to_string(c.record) + ")"))
          << sql_->error();
    }
    for (int pass = 0; pass < 2; ++pass) {
      logic([&] { economy::交易恢复(who); });
      settled();
      EXPECT_EQ(money(who), c.money_after) << "pass " << pass;
      EXPECT_EQ(bag_units(who, "喇叭"), c.units_after) << "pass " << pass << " " << cached(who, "背包").dump();
      EXPECT_FALSE(has_notes(who)) << cached(who, "角色").dump();
      EXPECT_EQ(records(who), 0);
    }
  }
}

// A trade gives two goods and only one finds room: that one lands, the other waits in the
// note with the row. The player then sells the item or releases the pet that landed, which
// frees the room, and the next resolution gives the one that waited. What landed is not
// made again: the note once kept the landed plan, which the next resolution saw as not
// yet made (the slot again held what it held before, the pet's place was free) and made
// again.
TEST_F(TradeStep, WhatLandedIsNotMadeAgainWhileTheRestWaitsForRoom) {
  struct Case {
    const char* what;
    const char* store;     // the store that is full but for one place
    std::string full;      // that store, with its one free place
    std::string receipt;   // 收到 of the row: two goods, A then B
    std::function<int()> a, b;  // A and B in the store
  };
  std::string bag = "{";
  for (int slot = 41; slot < 165; ++slot) bag += (slot > 41 ? "," : "") + ("\"" + std::to_string(slot) + "\":") + item_stack("石块", 1);
  const std::string full_bag = bag + "}";
  std::string pets = "{";
  for (int place = 1; place <= 7; ++place) {
    pets += std::string(place > 1 ? "," : "") + "\"" + std::to_string(place) + "\":{\"ID\":" + std::to_string(place) +
            ",\"名字\":\"狐\",\"原名\":\"狐\",\"位置\":" + std::to_string(place) + "}";
  }
  const std::string pet_a = R"({"ID":9001,"原名":"玄武","名字":"玄武","位置":0})";
  const std::string pet_b = R"({"ID":9002,"原名":"白虎","名字":"白虎","位置":0})";
  const int who = id(0);
  const auto pets_named = [who](const char* name) {
    const 配置表 store = cached(who, "宠物");
    int count = 0;
    for (const std::string& member : store.member_names()) count += store.text("//" + member + ".原名") == name;
    return count;
  };
  const Case cases[] = {
      {"items", "背包", full_bag,
       R"({"物品":{"0":)" + item_stack("木剑", 1) + R"(,"1":)" + item_stack("铁剑", 1) + "}}",
       [who] { return bag_units(who, "木剑"); }, [who] { return bag_units(who, "铁剑"); }},
      {"pets", "宠物", pets + "}", R"({"宠物":{"0":)" + pet_a + R"(,"1":)" + pet_b + "}}",
       [&] { return pets_named("玄武"); }, [&] { return pets_named("白虎"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cache(who, "背包", c.store == std::string("背包") ? c.full : "{}");
    cache(who, "宠物", c.store == std::string("宠物") ? c.full : "{}");
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` = " + std::to_string(who));
    ASSERT_TRUE(sql_->exec("INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES ('K1', " +
                           std::to_string(who) + ", '" + c.receipt + "', 1)"))
        << sql_->error();
    logic([&] { economy::交易恢复(who); });
    settled();
    ASSERT_EQ(c.a(), 1) << "A landed";
    ASSERT_EQ(c.b(), 0) << "B waits for room";
    EXPECT_TRUE(has_notes(who));
    EXPECT_EQ(records(who), 1);

    // A is sold or released: its place is free again.
    cache(who, c.store, c.full);
    logic([&] { economy::交易恢复(who); });
    settled();
    EXPECT_EQ(c.a(), 0) << "A was made again";
    EXPECT_EQ(c.b(), 1) << "B did not arrive";
    EXPECT_FALSE(has_notes(who)) << cached(who, "角色").dump();
    EXPECT_EQ(records(who), 0);
  }
}

// A mail a note plans keeps its id only while the mailbox holds nothing else under it: a
// mail that came in since (a send to all, an award) draws its id from the mailbox alone
// and may take the planned one. Taken for the plan, it let the note and its row go, and
// the refund or prize was never put. Its own mail, claimed since it landed, is the plan's.
TEST_F(TradeStep, APlannedMailIdTakenByAnotherMailIsDrawnAgain) {
  const int who = id(0);
  const std::string planned = "1234567";
  const std::string refund =
      R"({"id":1234567,"sender":"GM","title":"竞拍退款","msg":"退款","attachment":"#I积分|积分#r500#I",)"
      R"("create_time":1800000000,"expired_time":1800259200,"status":0})";
  const std::string award =
      R"({"id":1234567,"sender":"GM","title":"系统","msg":"奖励","attachment":"#I金钱|金钱#r1#I",)"
      R"("create_time":1800000000,"expired_time":1800086400,"status":0})";
  std::string claimed = refund;
  claimed.replace(claimed.find(R"("status":0)"), 10, R"("status":2)");
  struct Case {
    const char* what;
    std::string held;  // what the mailbox holds under the planned id
    std::vector<std::string> attachments;
  };
  const Case cases[] = {
      {"another mail drew the id", award, {"#I积分|积分#r500#I", "#I金钱|金钱#r1#I"}},
      {"its own mail, claimed since", claimed, {"#I积分|积分#r500#I"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character(who, R"("交易":{"K1":{"状态":"结","邮":{")" + planned + R"(":)" + refund + "}}}");
    cache(who, "邮件", R"({")" + planned + R"(":)" + c.held + "}");
    sql_->exec("DELETE FROM `交易记录` WHERE `角色ID` = " + std::to_string(who));
    ASSERT_TRUE(sql_->exec("INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES ('K1', " +
                           std::to_string(who) + ", '{}', 1)"))
        << sql_->error();
    logic([&] { economy::交易恢复(who); });
    settled();
    const 配置表 mailbox = cached(who, "邮件");
    std::vector<std::string> attachments;
    for (const std::string& mail : mailbox.member_names()) {
      attachments.push_back(mailbox.text("//" + mail + ".attachment"));
      EXPECT_EQ(std::to_string(mailbox.integer("//" + mail + ".id")), mail);
    }
    std::sort(attachments.begin(), attachments.end());
    EXPECT_EQ(attachments, c.attachments) << mailbox.dump();
    EXPECT_FALSE(has_notes(who)) << cached(who, "角色").dump();
    EXPECT_EQ(records(who), 0);
  }
}

// The same while the settle runs: the plan is in the note and waits for Memcached to take
// it, and meanwhile an award mail draws the planned id (the clock held and the draw
// scripted, as a 10-ms time base and a draw of 1..999 allow). The put then finds the id
// taken by another mail and plans again.
TEST_F(TradeStep, AMailDrawingThePlannedIdWhileTheSettleWaitsLeavesBoth) {
  using namespace std::chrono_literals;
  const int c = id(0);
  test_support::StalledDocumentCache memcached(settings_.cache_port);
  ASSERT_TRUE(memcached.ok());
  at(2027, 3, 1, 12, 0, 0);
  cache(c, "邮件", "{}");
  ASSERT_TRUE(sql_->exec("INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES ('K', " +
                         std::to_string(c) +
                         R"(, '{"邮件":{"0":{"标题":"竞拍退款","内容":"退款","附件":"#I积分|积分#r500#I","天数":3}}}', 1))"))
      << sql_->error();
  bool held = false;
  logic([&] { held = ID创建缓存(std::to_string(c)) && 文档缓存().held(c); });
  ASSERT_TRUE(held);
  ASSERT_TRUE(文档缓存().wait_written(test_support::kWaitLimit));

  memcached.stall();
  logic([&] { economy::交易恢复(c); });
  const auto plan = [&] { return cached(c, "角色").object("交易").object("K").object("邮"); };
  ASSERT_TRUE(test_support::eventually([&] { return !plan().empty(); }));
  const std::string planned = plan().member_names()[0];
  logic([&] {
    core::random::script({core::text_to_int32(planned) - 外部_取时间戳ID()});
    邮件类 mailbox;
    邮件记录 mail;
    ASSERT_TRUE(mailbox.打开(c));
    EXPECT_EQ(std::to_string(mailbox.快速添加邮件("#I金钱|金钱#r1#I", 1, mail, "系统", "奖励")), planned);
    ASSERT_TRUE(mailbox.保存());
  });
  memcached.resume();
  settled();

  const 配置表 mailbox = cached(c, "邮件");
  std::vector<std::string> attachments;
  for (const std::string& mail : mailbox.member_names()) attachments.push_back(mailbox.text("//" + mail + ".attachment"));
  std::sort(attachments.begin(), attachments.end());
  EXPECT_EQ(attachments, (std::vector<std::string>{"#I积分|积分#r500#I", "#I金钱|金钱#r1#I"})) << mailbox.dump();
  EXPECT_FALSE(has_notes(c)) << cached(c, "角色").dump();
  EXPECT_EQ(records(c), 0);
  logic([&] { 文档缓存().release(c); });
}

// Memcached loses documents of the character between the transaction and the settle (a
// restart of it, with the documents not held in memory). The settle writes nothing built
// from what is gone and keeps the record; the entry loads what the take's save stored and
// settles the trade once. A purchase into the stack the bag already holds once re-planned
// for ever with the bag gone.
TEST_F(TradeStep, DocumentsGoneBeforeTheSettleWaitForTheEntry) {
  struct Case {
    const char* what;
    bool buy;  // else a listing
    std::vector<std::string> gone;
    std::int64_t money_after;
    int horns_after;
  };
  const Case cases[] = {
      {"listing, 角色 gone", false, {"角色"}, 95000, 2},
      {"listing, 背包 gone", false, {"背包"}, 95000, 2},
      {"listing, both gone", false, {"角色", "背包"}, 95000, 2},
      {"buying into the stack, 背包 gone", true, {"背包"}, 70000, 4},
      {"buying into the stack, both gone", true, {"角色", "背包"}, 70000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int who = id(0);
    clear();
    stored_row(who);
    character(who, R"("游戏币":100000)");
    cache(who, "背包", R"({"41":)" + item_stack("喇叭", 3) + "}");
    std::string offer;
    if (c.buy) {
      core::DbLease db = 游戏库连接池().acquire();
      offer = economy::摆摊加入物品(db, "其他道具_喇叭", core::JsonTable::from_text(item_stack("喇叭", 1)), id(2), 1,
                                    30000, 0);
      ASSERT_FALSE(offer.empty());
    }
    logic([&] {
      economy::交易请求 r = listing(who, 5000, true);
      if (c.buy) {
        r.给出.货币 = {{"游戏币", 30000}};
        r.给出.格数量.clear();
        r.事务 = [who, offer](core::DbLease& db) {
          economy::交易结果 out;
          if (db.run(core::GameSql::update_market_offer_sold, {0, 30000, offer, 1}).affected_rows != 1) return out;
          economy::交易物 item;
          item.物品.push_back(core::JsonTable::from_text(item_stack("喇叭", 1)));
          out.收到.emplace_back(who, item);
          out.结果 = economy::交易结果::结局::成交;
          return out;
        };
      }
      r.事务 = [who, gone = c.gone, inner = r.事务](core::DbLease& db) {
        economy::交易结果 out = inner(db);
        for (const std::string& suffix : gone) 文档缓存().remove(key(who, suffix));
        return out;
      };
      economy::交易(std::move(r));
    });
    settled();
    for (const std::string& suffix : c.gone) {
      EXPECT_FALSE(文档缓存().exists(key(who, suffix))) << suffix << " written back from what was left";
    }
    EXPECT_EQ(records(who), 1) << "the record waits for the entry";

    // The entry: what is gone comes from the row the take's save wrote, then the resolution.
    const auto row = sql_->query("SELECT r.`角色`, d.`背包json` FROM `角色` r JOIN `数据` d ON d.id = r.id WHERE r.id = " +
                                 std::to_string(who));
    ASSERT_EQ(row.size(), 1u);
    for (const std::string& suffix : c.gone) cache(who, suffix, suffix == "角色" ? row[0][0] : row[0][1]);
    logic([&] { economy::交易恢复(who); });
    settled();
    EXPECT_EQ(money(who), c.money_after);
    EXPECT_EQ(bag_units(who, "喇叭"), c.horns_after) << cached(who, "背包").dump();
    EXPECT_EQ(offers(who), c.buy ? 0 : 1);
    EXPECT_FALSE(has_notes(who)) << cached(who, "角色").dump();
    EXPECT_EQ(records(who), 0);
  }
}

// The database stops answering in the middle of a listing's transaction, as MariaDB
// stopped with SIGSTOP would. The note stays in Memcached and the trader's session
// waits, while another player is answered at once. When the database answers again the
// trade ends made; when it went away instead (its connections closed), what was taken
// comes back. Either way the note and the record go.
TEST_F(TradeStep, AStalledDatabaseKeepsTheNoteWhileOthersAreAnswered) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    bool cut;  // the connections closed instead of the database answering again
    std::int64_t money_after;
    int units_after;
    int offers_after;
  };
  const Case cases[] = {{"answers again", false, 95000, 2, 1}, {"goes away, then comes back", true, 100000, 3, 0}};
  test_support::ProtocolClient& trader = *clients_[0];
  test_support::ProtocolClient& other = *clients_[1];
  const net::ConnectionId connection = connection_of(id(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("游戏币":100000)");
    cache(id(0), "背包", R"({"41":)" + item_stack("喇叭", 3) + "}");
    test_support::StalledGameDatabase database(settings_, false);
    ASSERT_TRUE(database.ok());
    std::atomic<bool> stalled{false};
    logic([&] {
      auto r = listing(id(0), 5000, true);
      r.连接 = connection;
      r.事务 = [&, inner = r.事务](core::DbLease& db) {
        database.stall();
        stalled = true;
        return inner(db);
      };
      economy::交易(std::move(r));
    });
    ASSERT_TRUE(test_support::eventually([&] { return stalled.load(); }));
    const core::JsonTable notes = cached(id(0), "角色").object("交易");
    ASSERT_EQ(notes.member_names().size(), 1u) << cached(id(0), "角色").dump();
    EXPECT_EQ(notes.object(notes.member_names()[0]).text("状态"), "取");

    // The stall lasts until the case ends it: the usual limit serves, and the trade
    // still under way after the reply shows nobody waited for it.
    ASSERT_TRUE(other.send_packet_hex("A0 30"));
    const auto time = other.read_packet();
    ASSERT_TRUE(time.has_value()) << "another player waited on the database";
    EXPECT_EQ(net_test::command_code(*time), 0xA031);
    ASSERT_TRUE(trader.send_packet_hex("A0 30"));
    EXPECT_FALSE(trader.read_packet(300ms).has_value()) << "the trader's session answers after its trade";
    EXPECT_EQ(economy::进行中交易数(), 1);
    EXPECT_TRUE(has_notes(id(0)));

    // Back, the database answers again: the relay lets the new connections through. (A
    // relay left stalled took every write of the give-back with it; only the DELETE of a
    // row that was never there was let go unanswered then, and now waits for an answer.)
    if (c.cut) {
      database.cut();
      ASSERT_TRUE(database.restore());
    }
    database.resume();
    settled();
    const auto reply = trader.read_packet();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(net_test::command_code(*reply), 0xA031);
    EXPECT_EQ(money(id(0)), c.money_after);
    EXPECT_EQ(bag_units(id(0), "喇叭"), c.units_after);
    EXPECT_EQ(offers(id(0)), c.offers_after);
    EXPECT_FALSE(has_notes(id(0))) << cached(id(0), "角色").dump();
    EXPECT_EQ(records(id(0)), 0);
    sql_->exec("DELETE FROM `集市` WHERE gid = " + std::to_string(id(0)));
  }
}


// The database goes away while seven characters' notes wait on it (each given back, its
// row's DELETE refused): each asks again every second until the database is back, and
// meanwhile another player's requests that read the database are answered as soon as
// their reads fail. A wait that slept on a worker kept a lane (and a worker) asleep for
// each note, and every read of the others waited its turn behind their seconds.
TEST_F(TradeStep, NotesWaitingOnAnOutageLeaveTheWorkersToOthers) {
  using namespace std::chrono_literals;
  constexpr int kWaiting = 7;
  constexpr int kAsks = 5;
  for (int n = 3; n < kWaiting; ++n) online(id(n));
  test_support::ProtocolClient& other = online(id(kWaiting));
  for (int n = 0; n < kWaiting; ++n) character(id(n), R"("交易":{"W":{"状态":"退"}})");
  test_support::StalledGameDatabase database(settings_, false);
  ASSERT_TRUE(database.ok());
  database.cut();
  logic([&] {
    for (int n = 0; n < kWaiting; ++n) economy::交易恢复(id(n));
  });
  // Each DELETE refused once: every note waits to ask again.
  for (int n = 0; n < kWaiting; ++n) {
    const std::string refused = "交易记录删除失败:" + std::to_string(id(n)) + " W";
    ASSERT_TRUE(test_support::eventually([&] { return test_support::system_log_count(refused) > 0; }));
  }
  // The session runs the requests one after another, each behind its read on a worker.
  for (int ask = 0; ask < kAsks; ++ask) ASSERT_TRUE(other.send_packet_hex("A2 07"));
  int answered = 0;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (answered < kAsks) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) break;
    const auto reply = other.read_packet(left);
    if (!reply) break;
    if (net_test::command_code(*reply) == 0xA208) ++answered;
  }
  EXPECT_EQ(answered, kAsks) << "another player's reads waited behind the notes' waits";
  EXPECT_EQ(economy::进行中交易数(), kWaiting);

  ASSERT_TRUE(database.restore());
  settled();
  for (int n = 0; n < kWaiting; ++n) EXPECT_FALSE(has_notes(id(n))) << cached(id(n), "角色").dump();
}


// Memcached is what a crash of the process leaves, and its writer sends the keys of one
// step in no fixed order (a write folded into one queued earlier goes first). A settle that
// placed an item in the bag keeps the note naming that place until Memcached has taken
// the bag: here Memcached stops answering just as the bag is written. The shorter note
// was once written in the same step as the bag, and could reach Memcached first; a crash
// then would have lost the item with the note that names it.
TEST_F(TradeStep, TheNoteKeepsItsPlacesUntilMemcachedHasTheBag) {
  using namespace std::chrono_literals;
  const int c = id(0);
  test_support::StalledDocumentCache memcached(settings_.cache_port);
  ASSERT_TRUE(memcached.ok());
  character(c, R"("交易":{"K":{"状态":"结","待给":{"0":)" + item_stack("灵石", 1) + "}}}");
  bool held = false;
  logic([&] { held = ID创建缓存(std::to_string(c)) && 文档缓存().held(c); });
  ASSERT_TRUE(held);
  ASSERT_TRUE(文档缓存().wait_written(test_support::kWaitLimit));
  const auto places = [&] { return cached(c, "角色").object("交易").object("K").object("格"); };

  // The note with its places waits for Memcached; meanwhile the executor is held, and the
  // settle's next step (the one that writes the bag) is queued behind it once Memcached
  // has taken the note and stops answering again.
  memcached.stall();
  logic([&] { economy::交易恢复(c); });
  ASSERT_TRUE(test_support::eventually([&] { return !places().empty(); }));
  logic([&] {
    memcached.resume();
    EXPECT_TRUE(test_support::eventually([&] { return 文档缓存().unwritten().empty(); }));
    memcached.stall();
  });
  logic([] {});
  EXPECT_EQ(bag_units(c, "灵石"), 1);
  EXPECT_FALSE(places().empty()) << "the note gave up its places before Memcached had the bag: "
                                 << cached(c, "角色").object("交易").dump();

  memcached.resume();
  settled();
  EXPECT_FALSE(has_notes(c)) << cached(c, "角色").dump();
  EXPECT_EQ(bag_units(c, "灵石"), 1);
  logic([&] { 文档缓存().release(c); });
}

}  // namespace
