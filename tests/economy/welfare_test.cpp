// The newbie packs (F908 40014 page C013, 40013 claim) and the mystery eggs (A207 page
// A208, A209 smash) over the real socket, with their columns in the real 角色 table.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "economy/welfare/first_kills.h"
#include "economy/welfare/mystery_eggs.h"
#include "economy/welfare/newbie_pack.h"
#include "economy/welfare/recharge.h"
#include "life/daily_reset.h"
#include "support/held_update.h"
#include "support/local_time.h"
#include "support/sample_data.h"
#include "support/stalled_database.h"
#include "support/system_log.h"
#include "item_stacks.h"

namespace {

using economy_test::item_stack;

// Fixture for rewards whose state lies in two places: the columns 新手 and 砸蛋 in the database record
// what was claimed, while 砸蛋次数, 累计 and the balances live in the cached character document. A test
// has to prepare and check both, since changing one does not change the other.
class Welfare : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : {"装备配置", "新手礼包", "道具配置", "叠加配置"}) {
      ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    }
    at(2026, 5, 1, 12, 0, 0);
    // The row must exist before the UPDATE, which would otherwise succeed without changing
    // anything.
    stored_row(id(0));
    // The stored school 3 and sex 1 decide which equipment the packs show and give. The claims are
    // added to this same JSON text.
    ASSERT_TRUE(sql_->exec("UPDATE `角色` SET `新手` = '{\"门派\":3,\"性别\":1}' WHERE id = " + std::to_string(id(0))));
    character(id(0), R"("等级":30,"经验":0,"砸蛋次数":0)");
    cache(id(0), "背包", "{}");
    client_ = &online(id(0));
  }
  void TearDown() override {
    // Scripted draws are global, and leftover ones would reach the next test.
    core::random::reset();
    RequestTest::TearDown();
  }
  std::string column(const char* name) {
    const auto rows = sql_->query("SELECT COALESCE(`" + std::string(name) + "`, '') FROM `角色` WHERE id = " +
                                  std::to_string(id(0)));
    return rows.empty() ? "<none>" : rows[0][0];
  }
  // The bag's items by name: units, and the binding of the last one seen.
  std::vector<std::string> bag_names() {
    std::vector<std::string> names;
    const 配置表 bag = cached(id(0), "背包");
    for (const std::string& slot : bag.member_names()) {
      // One entry for each occupied slot, such as "皮帽/2": the name and the value of field 270, not
      // the number of units. Two slots with the same item give two equal entries, and sorting
      // frees the comparison from the slot order.
      names.push_back(bag.text("//" + slot + ".0.1") + "/" + std::to_string(bag.integer("//" + slot + ".0.270")));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string squash(std::string hex) {
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    return hex;
  }
  // The egg page as hex without blanks: the online time, then eight eggs, egg 2 showing
  // the kind and multiplier given (none when the kind is empty).
  static std::string egg_page(int online, const std::string& second_kind = "", int second_times = 0) {
    // Egg n has index n - 1 and falls due at n * 300 seconds, from 300 for the first to 2400 for
    // the eighth. An egg that has paid nothing shows an empty name and multiplier 0, which is the
    // "00 00".
    std::string page = "A208" + be32(online) + "08";
    for (int egg = 1; egg <= 8; ++egg) {
      const std::uint8_t index[] = {static_cast<std::uint8_t>(egg - 1)};
      page += net_test::hex(index) + be16(egg * 300) +
              (egg == 2 && !second_kind.empty() ? text8(second_kind) + net_test::hex(std::vector<std::uint8_t>{
                                                                            static_cast<std::uint8_t>(second_times)})
                                                : "00 00");
    }
    return squash(page);
  }
  void online_for(int seconds) {
    // Counted from the noon set in SetUp and not from the previous call, so online_for(300) after
    // online_for(299) is one second later.
    core::clock::fix(test_support::local_time(2026, 5, 1, 12, 0, 0) + std::chrono::seconds(seconds));
  }

  // The request sent, its column's write held on the character's row and its answer lost
  // as `how` says once `landed` holds: what the client got for it.
  std::vector<字节集> with_lost_answer(const std::string& request, test_support::LostAnswer how,
                                     const std::function<bool()>& landed) {
    test_support::StalledGameDatabase database(settings_, false);
    EXPECT_TRUE(database.ok());
    // The row lock has to be taken before the request is sent. The request's UPDATE then waits
    // behind it, which gives the test a moment in which the write is under way and its answer can
    // be taken away.
    test_support::HeldUpdate held(settings_, "SELECT id FROM `角色` WHERE id = " + std::to_string(id(0)) + " FOR UPDATE");
    EXPECT_TRUE(held.ok()) << held.why();
    EXPECT_TRUE(client_->send_packet_hex(request));
    EXPECT_TRUE(held.lose_answer(database, how, landed)) << held.why();
    // The session is held until the write's answer is in: this comes after it.
    return replies_to(*client_);
  }

  test_support::ProtocolClient* client_ = nullptr;
};


// Calls the name lookup directly. The empty results mark its limits: levels below 0 and from 130
// on, a school or sex without equipment, an unknown kind.
TEST_F(Welfare, StartingEquipmentNames) {
  struct Case {
    int level, sex, school;
    const char* kind;
    const char* name;
  };
  // Levels within a band share a piece, so 19 is accepted like 10. Shoes depend on neither sex nor
  // school, which is why 125 with 0 and 0 still finds a pair, while clothes with sex 0 find none.
  const Case cases[] = {
      {10, 1, 3, "武器", "青锋剑"}, {10, 1, 3, "帽子", "皮帽"},   {19, 2, 1, "衣服", "绛紫裙"},
      {0, 2, 5, "武器", "铜锤"},    {125, 0, 0, "鞋子", "钧天履"}, {130, 1, 1, "鞋子", ""},
      {50, 1, 6, "武器", ""},       {50, 3, 1, "帽子", ""},       {50, 0, 1, "衣服", ""},
      {50, 1, 1, "项链", ""},       {-5, 1, 1, "鞋子", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(economy::取指定备名(c.level, c.sex, c.school, c.kind), c.name)
        << c.level << " " << c.sex << " " << c.school << " " << c.kind;
  }
}

// Every reward row is its name, its value and the marker FF FF FF FF; the equipment
// keys show the piece for the pack's level and the stored school 3 and sex 1.
TEST_F(Welfare, NewbiePageListsTwelvePacksWithTheirNames) {
  using Rows = std::vector<std::pair<std::string, int>>;
  // Entry n - 1 is the pack of level n * 10. The order of the rows counts too, as the page is
  // compared byte for byte.
  const Rows packs[12] = {
      {{"青锋剑", 1}, {"皮帽", 1}, {"虎皮衣", 1}, {"布鞋", 1}, {"代金券", 100}, {"喇叭", 5}},
      {{"金刚手镯", 1}, {"纹龙佩", 1}, {"青珑挂珠", 1}},
      {{"回春散", 1}},
      {{"回春散", 1}},
      {{"回春散", 1}},
      {{"回春散", 2}},
      {{"追魂剑", 1}, {"回春散", 1}},
      {{"回春散", 2}},
      {{"回春散", 3}},
      {{"喇叭", 10}},
      {{"喇叭", 10}},
      {{"代金券", 500}},
  };
  std::string expected = "C0 13 0C";
  for (int n = 1; n <= 12; ++n) {
    const Rows& rows = packs[n - 1];
    // For pack 1 the level is 00 0A and the row count 06. The rows follow without a separator, so
    // this count is what tells a reader where the next pack starts.
    expected += "00" + be16(n * 10) + net_test::hex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(rows.size())});
    for (const auto& [name, value] : rows) expected += text8(name) + be32(value) + "FF FF FF FF";
  }
  const auto packets = replies(*client_, f908(40014));
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(squash(payload(packets[0])), squash(expected));
}

TEST_F(Welfare, AClaimStoresThePackThenGivesItWholeOnce) {
  auto described = replies_described(*client_, f908(40013, {"0"}));
  ASSERT_FALSE(described.empty());
  EXPECT_EQ(described.back(), "C013");
  // The request's index counts from 0 but the stored key from 1, so index 0 becomes "1". It is
  // appended behind the members already there, which must survive because school and sex are
  // needed for later packs.
  EXPECT_EQ(column("新手"), R"({"门派":3,"性别":1,"1":1})");
  // The four pieces of equipment carry binding 2 and 喇叭 has 0. The pack's 代金券 is no bag item and
  // does not show up here.
  EXPECT_EQ(bag_names(), (std::vector<std::string>{"喇叭/0", "布鞋/2", "皮帽/2", "虎皮衣/2", "青锋剑/2"}));
  EXPECT_EQ(bag_units(id(0), "喇叭"), 1) << "a key's value is shown, one unit is given";
  EXPECT_EQ(replies(*client_, f908(40013, {"0"})).size(), 0u) << "claimed: no reply";
  EXPECT_EQ(bag_names().size(), 5u);

  // Two jewellery of one key, one of each other, bound; then both claims of one batch.
  ASSERT_TRUE(client_->send_packet_hex(f908(40013, {"1"})));
  replies(*client_, f908(40013, {"1"}));
  EXPECT_EQ(column("新手"), R"({"门派":3,"性别":1,"1":1,"2":1})");
  EXPECT_EQ(bag_names(), (std::vector<std::string>{"喇叭/0", "布鞋/2", "皮帽/2", "纹龙佩/2", "虎皮衣/2", "金刚手镯/2",
                                                   "金刚手镯/2", "青珑挂珠/2", "青锋剑/2"}));
}

// A claim's write whose answer is lost is found landed from the column and paid once;
// when the database cannot say, it is not paid at all and the operator is told.
TEST_F(Welfare, ANewbieClaimWhoseAnswerIsLostIsPaidOnceWhenItLanded) {
  const std::string claimed = R"({"门派":3,"性别":1,"1":1})";
  for (const auto& k : test_support::kLostAnswers) {
    SCOPED_TRACE(k.what);
    // Puts the column back to the unclaimed state, as the previous round left the claim in it.
    ASSERT_TRUE(
        sql_->exec("UPDATE `角色` SET `新手` = '{\"门派\":3,\"性别\":1}' WHERE id = " + std::to_string(id(0))));
    cache(id(0), "背包", "{}");
    const char* const unknown = "的新手礼包 1 是否记下不明, 未发放";
    // The log keeps the entries of earlier rounds, so the check below compares the growth and not
    // the total.
    const std::size_t logged = test_support::system_log_count(unknown);

    const auto got = described(with_lost_answer(f908(40013, {"0"}), k.how, [&] { return column("新手") == claimed; }));
    // The write has landed in every variant; they differ in whether the server is able to find
    // that out.
    EXPECT_EQ(column("新手"), claimed);
    if (k.told) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.back(), "C013");
      EXPECT_EQ(bag_names(), (std::vector<std::string>{"喇叭/0", "布鞋/2", "皮帽/2", "虎皮衣/2", "青锋剑/2"}));
    } else {
      // Not knowing counts as not payable: a lost reward can be made good by hand from the log
      // entry, while paying on a guess could give the pack twice.
      EXPECT_EQ(got, std::vector<std::string>{});
      EXPECT_EQ(bag_names(), std::vector<std::string>{});
    }
    // One new entry when the result stayed unknown, none when the claim was found and paid.
    EXPECT_EQ(test_support::system_log_count(unknown), logged + (k.told ? 0 : 1));
    EXPECT_EQ(replies(*client_, f908(40013, {"0"})).size(), 0u) << "claimed: no reply";
  }
}

// Pack 7's weapon (追魂剑 for school 3) without its template: it is left out, as its grant
// would leave it, and the rest of the pack is given.
TEST_F(Welfare, APieceWithoutATemplateIsLeftOut) {
  // Works on a copy of the sample table with one weapon taken out, then installs that copy in
  // place of the table SetUp loaded.
  配置表 equipment = 配置表::from_text(test_support::sample_file("data/装备/装备配置.json"));
  ASSERT_TRUE(equipment.remove("追魂剑"));
  ASSERT_TRUE(test_support::set_table("装备配置", equipment.dump()));
  EXPECT_EQ(replies_described(*client_, f908(40013, {"6"})).back(), "C013");
  // The pack is marked as claimed although a piece was left out, so that piece is not handed over
  // later.
  EXPECT_EQ(column("新手"), R"({"门派":3,"性别":1,"7":1})");
  EXPECT_EQ(bag_names(), std::vector<std::string>{"回春散/0"});
}

TEST_F(Welfare, ClaimRefusalsWriteNothing) {
  std::string full = "{";
  // Fills slots 41 to 162, which leaves 163, 164 and 165 free: room for part of pack 1 but not for
  // its five items.
  for (int slot = 41; slot <= 162; ++slot) full += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + item_stack("回春散", 1);
  full += "}";
  struct Case {
    const char* what;
    std::string index;
    std::string bag;
    std::vector<std::string> replies;
  };
  // Indexes outside 0 to 11 are ignored without a reply, whereas a lack of room is told. A pack is
  // given whole or not at all, so three free slots do not lead to three items.
  const Case cases[] = {
      {"index 12", "12", "{}", {}},
      {"index -1", "-1", "{}", {}},
      {"three free slots for five pieces", "0", full, {"1FE5 背包不足!"}},
  };
  for (const Case& c : cases) {
    cache(id(0), "背包", c.bag);
    EXPECT_EQ(replies_described(*client_, f908(40013, {c.index})), c.replies) << c.what;
    EXPECT_EQ(column("新手"), R"({"门派":3,"性别":1})") << c.what;
    // Both sides go through the same parser and dump, so differences in the spelling of the JSON
    // do not count.
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(c.bag).dump()) << c.what;
  }
}

TEST_F(Welfare, EggPageShowsOnlineTimeAndWhatEachEggPaid) {
  online_for(125);
  // The stored keys count from 0, so "1奖励" and "1倍数" belong to egg 2, the one egg_page can fill
  // in.
  ASSERT_TRUE(sql_->exec("UPDATE `角色` SET `砸蛋` = '{\"1奖励\":\"道行\",\"1倍数\":4}' WHERE id = " + std::to_string(id(0))));
  const auto packets = replies(*client_, "A2 07");
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(squash(payload(packets[0])), egg_page(125, "道行", 4));
  EXPECT_EQ(replies(*client_, f908(40011)).size(), 1u);
}

TEST_F(Welfare, OneEggWhenDueOnce) {
  // One second before the first egg falls due at 300.
  online_for(299);
  EXPECT_EQ(replies_described(*client_, "A2 09 01"), std::vector<std::string>{"1FE5 还没到时间呢亲"});
  EXPECT_EQ(replies_described(*client_, "A2 09 09"), std::vector<std::string>{}) << "no egg 9";
  online_for(300);
  // 潜能, multiplier 2, base 9500, extra 10: 19010; the 战神's chance missed.
  core::random::script({3, 2, 9500, 10, 10000});
  const auto packets = replies(*client_, "A2 09 01");
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(payload(packets.back()), "A2 0A 01 00 " + text8("潜能") + " 02");
  EXPECT_EQ(cached(id(0), "角色").integer("砸蛋次数"), 1);
  EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 19010);
  EXPECT_EQ(column("砸蛋"), R"({"0奖励":"潜能","0倍数":2})");
  // A second try on a paid egg gets another tip than one that is too early, because the record is
  // already in the column.
  EXPECT_EQ(replies_described(*client_, "A2 09 01"), std::vector<std::string>{"1FE5 没有可砸开的蛋"});
  // Egg 3 is due at 900 seconds and has no record in the column, so the refusal comes from the
  // count of nine alone.
  character(id(0), R"("等级":30,"砸蛋次数":9)");
  online_for(900);
  EXPECT_EQ(replies_described(*client_, "A2 09 03"), std::vector<std::string>{"1FE5 没有可砸开的蛋"}) << "nine today";
}

TEST_F(Welfare, ASmashWhoseAnswerIsLostIsPaidOnceWhenItLanded) {
  online_for(300);
  const std::string smashed = R"({"0奖励":"潜能","0倍数":2})";
  for (const auto& k : test_support::kLostAnswers) {
    SCOPED_TRACE(k.what);
    // Both stores are reset for each round: the column would refuse the egg, and the old document
    // would already hold the 潜能 and the count.
    ASSERT_TRUE(sql_->exec("UPDATE `角色` SET `砸蛋` = '' WHERE id = " + std::to_string(id(0))));
    character(id(0), R"("等级":30,"砸蛋次数":0)");
    const char* const unknown = " 的蛋 1:潜能19010 是否记下不明, 未支付";
    const std::size_t logged = test_support::system_log_count(unknown);
    // 潜能, multiplier 2, base 9500, extra 10: 19010; the 战神's chance missed.
    core::random::script({3, 2, 9500, 10, 10000});

    const auto got = with_lost_answer("A2 09 01", k.how, [&] { return column("砸蛋") == smashed; });
    EXPECT_EQ(column("砸蛋"), smashed);
    const 配置表 role = cached(id(0), "角色");
    if (k.told) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(payload(got.back()), "A2 0A 01 00 " + text8("潜能") + " 02");
      EXPECT_EQ(role.integer("潜能"), 19010);
      EXPECT_EQ(role.integer("砸蛋次数"), 1);
    } else {
      // With the result unknown neither the reward nor the count reaches the document, so both
      // stay at 0 although the column holds the egg.
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(role.integer("潜能"), 0);
      EXPECT_EQ(role.integer("砸蛋次数"), 0);
    }
    EXPECT_EQ(test_support::system_log_count(unknown), logged + (k.told ? 0 : 1));
    // The column alone blocks a second smash. In the unpaid rounds 砸蛋次数 is still 0, and the egg is
    // refused all the same.
    EXPECT_EQ(replies_described(*client_, "A2 09 01"), std::vector<std::string>{"1FE5 没有可砸开的蛋"});
  }
}

TEST_F(Welfare, EveryDueEggInOneBatchThenNothing) {
  // 720 seconds: the eggs of 300 and 600 are due, the one of 900 is not yet.
  online_for(12 * 60);
  // Egg number 0 asks for every egg that is due, where 1 to 8 name a single one. The draws are not
  // scripted here, so the test counts the A20A effects and leaves the amounts alone.
  const auto two = replies(*client_, "A2 09 00");
  int effects = 0;
  for (const auto& p : two) effects += payload(p).starts_with("A2 0A") ? 1 : 0;
  EXPECT_EQ(effects, 2) << "eggs 1 and 2";
  // 2460 seconds lie past the last egg's 2400. Two of the eight were paid before, so six remain.
  online_for(41 * 60);
  const auto rest = replies(*client_, "A2 09 00");
  effects = 0;
  for (const auto& p : rest) effects += payload(p).starts_with("A2 0A") ? 1 : 0;
  EXPECT_EQ(effects, 6);
  EXPECT_EQ(cached(id(0), "角色").integer("砸蛋次数"), 8);
  // Two members for each egg, its reward and its multiplier, make 16 for eight eggs.
  EXPECT_EQ(配置表::from_text(column("砸蛋")).size(), 16u);
  EXPECT_EQ(replies(*client_, "A2 09 00").size(), 0u) << "nothing due: no reply";

  // The daily reset clears the record and the count: eight empty eggs again.
  logic([&] {
    角色文档 d = 取角色(id(0));
    // A refresh time of 0 lies far in the past, which makes the following check treat the day as
    // over.
    d.set_int("刷新时间", 0);
    验证时间戳(d, true);
  });
  // Polled, as the column may be cleared some time after the logic task has returned.
  EXPECT_TRUE(test_support::eventually([&] { return column("砸蛋").empty(); }));
  EXPECT_EQ(cached(id(0), "角色").integer("砸蛋次数"), 0);
  const auto page = replies(*client_, "A2 07");
  ASSERT_EQ(page.size(), 1u);
  // The online time is still 2460 seconds, so the eggs are due again but show nothing paid.
  EXPECT_EQ(squash(payload(page[0])), egg_page(41 * 60));
}

// A reset that lands between a smash's read and its write: the write finds the column
// changed and nothing is paid. (Without a worker pool the read runs inside the request;
// its reply, the write, runs as the next logic task.)
TEST_F(Welfare, ASmashOvertakenByTheResetPaysNothing) {
  online_for(300);
  // The column must hold something before the smash reads it. If it were empty already, clearing
  // it would change nothing and the write would still find what it had read.
  ASSERT_TRUE(sql_->exec("UPDATE `角色` SET `砸蛋` = '{\"7奖励\":\"经验\",\"7倍数\":1}' WHERE id = " +
                         std::to_string(id(0))));
  const net::ConnectionId connection = connection_of(id(0));
  const std::vector<std::uint8_t> packet{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, 0, 3, 0xA2, 0x09, 0x01};
  logic([&] {
    封包读取类 r(packet);
    // Skips the ten header bytes and the two of the code, leaving the reader at the egg number 01,
    // where the handler expects it.
    r.跳过(12);
    economy::福利_神秘砸蛋(connection, r);
    // Runs in the same logic task as the handler, hence after its read and ahead of its write,
    // which is queued behind this task.
    ASSERT_TRUE(sql_->exec("UPDATE `角色` SET `砸蛋` = '' WHERE id = " + std::to_string(id(0))));
  });
  logic([] {});  // the smash's write has run
  EXPECT_TRUE(sent_nothing(*client_));
  EXPECT_EQ(column("砸蛋"), "");
  EXPECT_EQ(cached(id(0), "角色").integer("砸蛋次数"), 0);
}

TEST_F(Welfare, RechargeWindowCarriesTheLow16BitsOfTheTotal) {
  const std::int32_t now = 取时间戳();
  character(id(0), R"("累计":70000)");
  const auto packets = replies(*client_, "5E 13");
  ASSERT_EQ(packets.size(), 1u);
  // The total goes out in 16 bits: 70000 - 65536 = 4464. The time is compared to the second, so
  // the clock must not move between the reading above and the request.
  EXPECT_EQ(squash(payload(packets[0])),
            squash("5E 14" + be32(now) + be32(now + 900000) + be32(now + 900000) + "01" + be16(4464) + be16(100) +
                   text8("#I装备|自选魂器#I#I装备|自选法宝#I#I武学|随机十二生肖#I")));
}

TEST_F(Welfare, RechargeNoticeUnlessNoticesAreOff) {
  const auto shown = replies(*client_, f908(50010));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(payload(shown[0]).substr(0, 5), "B0 B8");
  EXPECT_NE(squash(payload(shown[0])).find(squash(text8("abcdefg"))), std::string::npos);
  // The flag alone silences the notice: with 公告提示 at 1 the same request gets no packet whatever.
  character(id(0), R"("公告提示":1)");
  EXPECT_EQ(replies(*client_, f908(50010)).size(), 0u);
}

TEST_F(Welfare, FirstRechargeGiftOnceForARechargeOfThirty) {
  test_support::SamplePetTables pets;
  cache(id(0), "宠物", "{}");
  struct Case {
    const char* what;
    const char* total;
    bool given;
  };
  // Below 30: the panel alone, nothing marked; at 30 the gift; then the panel alone.
  const Case cases[] = {{"29", "29", false}, {"30", "30", true}, {"a second time", "30", false}};
  int pets_before = 0;
  for (const Case& c : cases) {
    if (std::string(c.what) != "a second time") {
      character(id(0), std::string(R"("累计":)") + c.total);
    }
    // Read anew in each round, so the comparison below sees just the pets added by this request.
    pets_before = static_cast<int>(cached(id(0), "宠物").member_names().size());
    const auto got = replies_described(*client_, f908(50009));
    ASSERT_FALSE(got.empty()) << c.what;
    EXPECT_EQ(got.front(), "C007") << c.what;
    // The panel comes first either way; packets after it mean that the gift was handed over.
    EXPECT_EQ(got.size() > 1, c.given) << c.what;
    EXPECT_EQ(cached(id(0), "角色").integer("首冲是否领取"), c.given || std::string(c.what) == "a second time" ? 1 : 0)
        << c.what;
    if (c.given) {
      EXPECT_EQ(bag_units(id(0), "宠物强化丹"), 10);
      EXPECT_EQ(bag_units(id(0), "驯兽诀"), 5);
      EXPECT_GT(static_cast<int>(cached(id(0), "宠物").member_names().size()), pets_before);
    }
  }
  // Checked after the second request at 30, where a repeated gift would have made it 20.
  EXPECT_EQ(bag_units(id(0), "超级仙风散"), 10) << "given once";
}

// No room for the gift: the welfare panel alone, without the pet list's tip, and the gift
// waits.
TEST_F(Welfare, FirstRechargeGiftWithoutRoomShowsThePanelAlone) {
  test_support::SamplePetTables pets;
  std::string eight = "{";
  for (int p = 1; p <= 8; ++p) {
    eight += (p == 1 ? "\"" : ",\"") + std::to_string(100 + p) + R"(":{"ID":)" + std::to_string(100 + p) +
             R"(,"位置":)" + std::to_string(p) + "}";
  }
  // Eight pets are as many as can be carried, so the gift's pet has no place although the bag is
  // empty.
  cache(id(0), "宠物", eight + "}");
  character(id(0), R"("累计":30)");
  EXPECT_EQ(replies_described(*client_, f908(50009)), std::vector<std::string>{"C007"});
  // The mark stays at 0, which keeps the gift open for a later request.
  EXPECT_EQ(cached(id(0), "角色").integer("首冲是否领取"), 0);
}

TEST_F(Welfare, OneAccumulatedTierAMailWhenTheTotalIsAboveIt) {
  ASSERT_TRUE(test_support::load_sample_table("累计充值奖励"));
  cache(id(0), "邮件", "{}");
  const net::ConnectionId connection = connection_of(id(0));
  const char* const kNone = "未查询到你有#R累计奖励#n，充值后再来领取吧。[离开]";
  const char* const kSent = "#R累计充值奖励#n，以发放到你的#R邮箱#n，请#R注意查收#n。[离开]";
  struct Case {
    const char* what;
    const char* total;  // "" keeps the document
    int tier_after;
    const char* dialog;
    const char* title;  // the mail sent, "" for none
  };
  // The sample's tiers: 30, 68, 128, ...
  const Case cases[] = {
      {"equal to tier 1", "30", 0, kNone, ""},
      {"above tiers 1 to 3", "200", 1, kSent, "30元累计奖励"},
      {"the next request, the next tier", "", 2, kSent, "68元累计奖励"},
  };
  for (const Case& c : cases) {
    // The third case keeps the document, because the tier reached so far is stored in it.
    if (*c.total != 0) character(id(0), std::string(R"("累计":)") + c.total);
    const auto got = packets_of(*client_, connection, [&] { economy::累计充值邮件(connection); });
    std::string dialog;
    std::string title;
    for (const auto& p : got) {
      const std::string hex = payload(p);
      if (hex.starts_with("20 37")) dialog = hex;
      if (hex.starts_with("A0 01")) title = hex;
    }
    EXPECT_EQ(cached(id(0), "角色").integer("套餐"), c.tier_after) << c.what;
    // The length byte is cut from the expected text with substr(2), so it is found wherever it
    // stands in the dialog.
    EXPECT_NE(squash(dialog).find(squash(text8(c.dialog)).substr(2)), std::string::npos) << c.what;
    if (*c.title == 0) {
      EXPECT_EQ(title, "") << c.what;
    } else {
      // Here the length byte stays in, so a longer title that merely ends in the same words would
      // not match.
      EXPECT_NE(squash(title).find(squash(text8(c.title))), std::string::npos) << c.what;
    }
  }
  EXPECT_EQ(cached(id(0), "邮件").member_names().size(), 2u);
}

TEST_F(Welfare, TheTierOverviewMailWaitsOnce) {
  ASSERT_TRUE(test_support::load_sample_table("累计充值奖励"));
  cache(id(0), "邮件", "{}");
  const net::ConnectionId connection = connection_of(id(0));
  // The second call finds the first mail still in the box and sends the tip without a new one, so
  // repeated clicks do not fill the mailbox.
  for (int click = 0; click < 2; ++click) {
    const auto got = described(packets_of(*client_, connection, [&] { economy::查看累计奖励(connection); }));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "5001 累计充值奖励一览已发送到您邮箱，请注意查看！");
    EXPECT_EQ(got.size(), click == 0 ? 2u : 1u) << "the mail packet the first time only";
  }
  EXPECT_EQ(cached(id(0), "邮件").member_names().size(), 1u);
}

// The mails a call sent, by title, in order; and the dialog text's GBK hex found or not.
TEST_F(Welfare, FirstKillFlagsAtOneBecomeMailsInOrder) {
  ASSERT_TRUE(test_support::load_sample_table("首杀奖励"));
  cache(id(0), "邮件", "{}");
  const net::ConnectionId connection = connection_of(id(0));
  // Two flags at 1 and one at 2: the first two are rewards waiting, and the third must be passed
  // over and kept.
  character(id(0), R"("血炼魔猪首杀":1,"朱天君首杀":1,"黑熊妖皇首杀":2)");
  const auto got = packets_of(*client_, connection, [&] { economy::领取首杀奖励(connection); });
  std::vector<std::string> codes;
  for (const auto& p : got) codes.push_back(payload(p).substr(0, 5));
  // One mail for each reward, then a single dialog for the whole call.
  EXPECT_EQ(codes, (std::vector<std::string>{"A0 01", "A0 01", "20 37"}));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NE(squash(payload(got[0])).find(squash(text8("血炼魔猪首杀"))), std::string::npos);
  EXPECT_NE(squash(payload(got[1])).find(squash(text8("七杀九天首杀"))), std::string::npos);
  EXPECT_NE(squash(payload(got[1])).find(squash(text8("#I物品|血池#r1#I")).substr(2)), std::string::npos)
      << "朱天君 pays the 九天真君 reward";
  EXPECT_NE(squash(payload(got[2])).find(squash(text8("领取首杀奖励成功，#R奖励#n以邮件方式发放到你的邮箱。[离开]")).substr(2)),
            std::string::npos);
  const 配置表 role = cached(id(0), "角色");
  // The flag goes back to 0 once its mail is sent, which is what stops the second call below from
  // paying again.
  EXPECT_EQ(role.integer("血炼魔猪首杀"), 0);
  EXPECT_EQ(role.integer("朱天君首杀"), 0);
  EXPECT_EQ(role.integer("黑熊妖皇首杀"), 2) << "only a 1 is a reward waiting";

  const auto again = packets_of(*client_, connection, [&] { economy::领取首杀奖励(connection); });
  // The flag at 2 does not count as a reward, so this call answers with the dialog alone and the
  // mailbox stays at two.
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(squash(payload(again[0])).find(squash(text8("#R未查询#n到你有首杀信息。[离开]")).substr(2)), std::string::npos);
  EXPECT_EQ(cached(id(0), "邮件").member_names().size(), 2u);
}

TEST_F(Welfare, InformationMailsWaitOnceTheTipEachTime) {
  ASSERT_TRUE(test_support::load_sample_table("首杀奖励"));
  ASSERT_TRUE(test_support::load_sample_table("排行榜系统"));
  cache(id(0), "邮件", "{}");
  const net::ConnectionId connection = connection_of(id(0));
  struct Case {
    void (*call)(net::ConnectionId);
    const char* tip;
  };
  const Case cases[] = {{economy::首杀玩法说明, "5001 首杀奖励一览发送到您邮箱，请注意查看"},
                        {economy::查看排行榜活动, "5001 排行榜活动说明已发送到您邮箱，请注意查看"}};
  // Both functions share one mailbox. A mail already waiting from the first must not keep the
  // second from sending its own, hence two mails after four calls.
  for (const Case& c : cases) {
    for (int click = 0; click < 2; ++click) {
      const auto got = described(packets_of(*client_, connection, [&] { c.call(connection); }));
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.back(), c.tip);
      EXPECT_EQ(got.size(), click == 0 ? 2u : 1u) << c.tip << ": the mail the first time only";
    }
  }
  EXPECT_EQ(cached(id(0), "邮件").member_names().size(), 2u);
}

}  // namespace
