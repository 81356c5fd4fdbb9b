// The welfare panel (F908 40008 and after the activity lottery's 20029), its seven-day
// page (20021, 20020), the sign-in (40009, 40010, 6006) and membership (50006, 50007)
// over the real socket, with the sample's "/data/全福利.json" in the test's run directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "economy/welfare/welfare_panel.h"
#include "item_stacks.h"
#include "support/sample_data.h"

namespace {

using economy_test::item_stack;

// Fixture for one logged-in character of level 30 with an empty bag and no pets, the clock set to
// noon on 1 May 2026. Tests change the cached documents behind the server's back with cache(),
// character() or set_fields(), send a request through client_, and then compare both the packets
// that come back and the documents left in the cache.
class WelfarePanel : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // checked here before anything it prepares is used.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : {"装备配置", "道具配置", "叠加配置"}) {
      ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    }
    // A test may overwrite this copy: SevenDayPageShowsEachDaysStateAndText later puts an
    // unparsable text here and expects the next request to notice it.
    run_dir_.write("data/全福利.json", test_support::sample_file("data/全福利.json"));
    at(2026, 5, 1, 12, 0, 0);
    character(id(0), R"("等级":30)");
    cache(id(0), "背包", "{}");
    cache(id(0), "宠物", "{}");
    client_ = &online(id(0));
  }

  // Expected packets are glued together from pieces with and without blanks, so both sides are
  // stripped before they are compared.
  static std::string squash(std::string hex) {
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    return hex;
  }
  static std::string frame(const 字节集& packet) { return squash(net_test::hex(packet)); }
  // A text with a big-endian 16-bit length, GBK.
  static std::string text16(const std::string& utf8) {
    封包写入类 w;
    w.写文本_短长度(utf8, true, true);
    return squash(net_test::hex(w.取字节集()));
  }
  // The first five characters of a payload's hex are its two code bytes with the blank between
  // them, so "C0 07 ..." becomes "C007".
  static std::vector<std::string> codes(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets) out.push_back(squash(payload(p).substr(0, 5)));
    return out;
  }
  // The document with these members replaced.
  void set_fields(const std::string& members) {
    // Members that are not named stay as they were, so what one case stores is still there in the
    // next. character() instead starts a new document.
    角色文档 d = cached(id(0), "角色");
    // The caller passes bare members such as "当月签到":3, without the outer braces, which are added
    // here.
    const 角色文档 extra = 角色文档::from_text("{" + members + "}");
    for (const std::string& k : extra.member_names()) d.set_value(k, *extra.find(k));
    cache(id(0), "角色", d.dump());
  }
  配置表 role() { return cached(id(0), "角色"); }
  // One 回春散 in each slot from 41 to 165, 125 entries, which leaves the grants no free slot. The
  // comma goes before each entry but the first, to keep the text valid JSON.
  std::string full_bag() {
    std::string bag = "{";
    for (int slot = 41; slot <= 165; ++slot) {
      bag += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + item_stack("回春散", 1);
    }
    return bag + "}";
  }

  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(WelfarePanel, OpensWithItsFixedFramesAlsoAfterTheActivityLottery) {
  const auto opened = replies(*client_, f908(40008));
  EXPECT_EQ(codes(opened), (std::vector<std::string>{"C007", "A05B", "A048", "8039", "D305"}));
  ASSERT_EQ(opened.size(), 5u);
  // The 00 03 before the code is the count of bytes that follow it: the two of A0 5B and one more.
  EXPECT_EQ(frame(opened[1]), squash("4D 5A 00 00 00 00 00 00 00 03 A0 5B 00"));
  // A048 keeps its nonzero header bytes 5 to 7.
  EXPECT_EQ(frame(opened[2]), squash("4D 5A 00 00 00 07 0E 55 00 14 A0 48 11") +
                                  "6D6F6E74685F6368617267655F67696674");  // "month_charge_gift"

  // No draw left: the lottery's tip, then the panel all the same.
  const auto lottery = replies_described(*client_, f908(20029));
  // One tip and the five panel frames. A refused draw must not stop the panel from opening.
  ASSERT_EQ(lottery.size(), 6u);
  EXPECT_TRUE(lottery[0].starts_with("1FE5 ")) << lottery[0];
  EXPECT_EQ(std::vector<std::string>(lottery.begin() + 1, lottery.begin() + 3), (std::vector<std::string>{"C007", "A05B"}));
}

TEST_F(WelfarePanel, SevenDayPageShowsEachDaysStateAndText) {
  const std::vector<std::string> texts = {"#I物品|血池#r2#I",     "#I金钱#r50000#I",
                                          "#I阴德#r100#I",        "#I物品|灵池#r10#I#I金钱#r50000#I",
                                          "#I宠物|青蛙(一阶)#r1#I", "#I首饰|20级首饰#r1#I",
                                          "#I物品|超级女娲石#r1#I"};
  // Builds the expected A00F page: the sign-in count, the number of days, then for each day its
  // zero-based index, its state and its reward text. substr(9) keeps the last byte of a be32 text,
  // so 3, written "00 00 00 03", gives "03".
  const auto page = [&](int signed_in, const std::vector<int>& states) {
    std::string out = "A00F" + squash(be32(signed_in).substr(9)) + "07";
    for (int day = 0; day < 7; ++day) {
      out += squash(be32(day).substr(9)) + squash(be32(states[static_cast<std::size_t>(day)]).substr(9)) +
             text16(texts[static_cast<std::size_t>(day)]);
    }
    return out;
  };
  struct Case {
    const char* what;
    std::string fields;
    std::string expected;
  };
  // The order matters, as set_fields carries members over: the case without stored states has to
  // run before the others store 七日领取. The value of the last case, "1|1", is the one checked again
  // after the loop.
  const Case cases[] = {
      {"no states stored", R"("当月签到":3)", page(3, {0, 0, 0, 0, 0, 0, 0})},
      {"day 3 claimed", R"("当月签到":3,"七日领取":"0|0|1|0|0|0|0")", page(3, {0, 0, 1, 0, 0, 0, 0})},
      {"two parts count as none", R"("当月签到":3,"七日领取":"1|1")", page(3, {0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    set_fields(c.fields);
    const auto got = replies(*client_, f908(20021));
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(squash(payload(got[0])), c.expected) << c.what;
  }
  // An unparsable file: no page, while the panel itself still opens.
  run_dir_.write("data/全福利.json", "{ not json");
  EXPECT_EQ(replies(*client_, f908(20021)).size(), 0u);
  EXPECT_EQ(replies(*client_, f908(20020, {"0"})).size(), 0u);
  // The incomplete "1|1" was shown as seven zeros but is not written back in that form, neither by
  // the page nor by the claim that failed.
  EXPECT_EQ(role().text("七日领取"), "1|1");
  EXPECT_EQ(replies(*client_, f908(40008)).size(), 5u);
}

// Calls the parser directly, without a request. The kind comes from the words found in the entry
// and not from its position, and an entry that cannot be read still yields one element, with an
// empty name and amount 0, so callers have to cope with such elements.
TEST_F(WelfarePanel, RewardEntriesReadByTheirFirstWord) {
  using 种 = economy::七日奖励::种类;
  struct Case {
    const char* text;
    种 kind;
    const char* name;
    int amount;
    bool x5;
  };
  // A pet's name stops before the bracket, so 青蛙(一阶) gives 青蛙, and its amount stays 0. For
  // jewellery the amount is the level in the name and not the number after #r: "80级X5首饰#r1" gives
  // 80 with X5 set. An unknown kind such as 称谓 comes back as 无.
  const Case cases[] = {
      {"#I物品|灵池#r10#I", 种::物品, "灵池", 10, false},
      {"#I物品|灵池#r2#I", 种::物品, "灵池", 2, false},
      {"#I物品|灵池", 种::物品, "", 0, false},  // no "#" after the name
      {"#I宠物|青蛙(一阶)#r1#I", 种::宠物, "青蛙", 0, false},
      {"#I物品|宠物口粮#r3#I", 种::宠物, "", 0, false},  // 宠物 is tested first
      {"#I首饰|80级X5首饰#r1#I", 种::首饰, "80级X5首饰", 80, true},
      {"#I首饰|60级首饰#r1#I", 种::首饰, "60级首饰", 60, false},
      {"#I金钱#r50000#I", 种::金钱, "", 50000, false},
      {"#I金钱#r50000", 种::金钱, "", 0, false},  // no "#I" after the amount
      {"#I阴德#r100#I", 种::阴德, "", 100, false},
      {"#I称谓|天下第一#r1#I", 种::无, "", 0, false},
  };
  for (const Case& c : cases) {
    const auto got = economy::解析七日奖励(c.text);
    ASSERT_EQ(got.size(), 1u) << c.text;
    EXPECT_EQ(got[0].类, c.kind) << c.text;
    EXPECT_EQ(got[0].名字, c.name) << c.text;
    EXPECT_EQ(got[0].数额, c.amount) << c.text;
    EXPECT_EQ(got[0].X5, c.x5) << c.text;
  }
  // Two entries stand back to back as "#I#I"; the closing mark of the first must not be taken for
  // the opening of the second.
  const auto two = economy::解析七日奖励("#I物品|灵池#r10#I#I金钱#r50000#I");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].数额, 10);
  EXPECT_EQ(two[1].数额, 50000);
}

TEST_F(WelfarePanel, ADayIsClaimedOnceAndPaysItsEntriesInOrder) {
  // Day 4: ten 灵池, then 50000 coins.
  auto got = replies_described(*client_, f908(20020, {"3"}));
  // Guards the back() and the searches below against a claim that was answered with nothing.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got.back(), "A00F");
  const auto item_tip = std::find(got.begin(), got.end(), "5001 你获得了#R10#n个#R灵池");
  // The frame carries the new balance. It equals the 50000 paid because the character starts
  // without coins.
  const auto coins = std::find(got.begin(), got.end(), "FFF7 001B03=50000");
  EXPECT_TRUE(item_tip != got.end() && coins != got.end() && item_tip < coins) << testing::PrintToString(got);
  // The request's index counts from 0, so "3" marks the fourth part. The missing record is first
  // filled up to seven parts.
  EXPECT_EQ(role().text("七日领取"), "0|0|0|1|0|0|0");
  EXPECT_EQ(bag_units(id(0), "灵池"), 10);
  EXPECT_EQ(role().integer("游戏币"), 50000);
  // A repeated claim is refused silently, and the balance checked next shows that nothing was paid
  // a second time.
  EXPECT_EQ(replies(*client_, f908(20020, {"3"})).size(), 0u) << "claimed";
  EXPECT_EQ(role().integer("游戏币"), 50000);

  // The nearest values outside the valid indexes 0 to 6. They get no reply and leave the record as
  // it was.
  for (const char* index : {"7", "-1"}) {
    EXPECT_EQ(replies(*client_, f908(20020, {index})).size(), 0u) << index;
  }
  EXPECT_EQ(role().text("七日领取"), "0|0|0|1|0|0|0");

  // Day 6: one piece of jewellery of level 20.
  EXPECT_EQ(replies_described(*client_, f908(20020, {"5"})).back(), "A00F");
  EXPECT_EQ(cached(id(0), "背包").member_names().size(), 11u) << "ten 灵池 a slot each, one piece";
  EXPECT_EQ(role().text("七日领取"), "0|0|0|1|0|1|0");
}

// Room is checked before the day is marked, so a refused day can be claimed later. The end of the
// test does just that with the pet day once the pet list is emptied.
TEST_F(WelfarePanel, ADayWithoutRoomStaysUnclaimed) {
  test_support::SamplePetTables pets;
  std::string eight = "{";
  // Builds eight pets with ids 101 to 108 at positions 1 to 8; the first entry reads
  // "101":{"ID":101,"位置":1}.
  for (int p = 1; p <= 8; ++p) {
    eight += (p == 1 ? "\"" : ",\"") + std::to_string(100 + p) + R"(":{"ID":)" + std::to_string(100 + p) +
             R"(,"位置":)" + std::to_string(p) + "}";
  }
  eight += "}";
  struct Case {
    const char* what;
    const char* index;
    std::string bag, pets;
    std::string tip;
  };
  const Case cases[] = {
      {"items into a full bag", "0", full_bag(), "{}", "1FE5 背包不足"},
      {"jewellery into a full bag", "5", full_bag(), "{}", "1FE5 背包不足"},
      {"a pet with eight carried", "4", "{}", eight, "1FE5 #n宠物携带上限"},
  };
  for (const Case& c : cases) {
    cache(id(0), "背包", c.bag);
    cache(id(0), "宠物", c.pets);
    // The whole reply is compared: a refusal sends its tip and no A00F page after it.
    EXPECT_EQ(replies_described(*client_, f908(20020, {c.index})), std::vector<std::string>{c.tip}) << c.what;
    EXPECT_EQ(role().text("七日领取"), "") << c.what;
  }
  cache(id(0), "宠物", "{}");
  EXPECT_EQ(replies_described(*client_, f908(20020, {"4"})).back(), "A00F");
  EXPECT_EQ(cached(id(0), "宠物").member_names().size(), 1u);
  EXPECT_EQ(role().text("七日领取"), "0|0|0|0|1|0|0");
}

TEST_F(WelfarePanel, SignInPageListsTheDaysWithAReward) {
  set_fields(R"("当月签到":2,"今日签到":1)");
  const auto got = replies(*client_, f908(40009));
  ASSERT_EQ(got.size(), 1u);
  const std::string page = squash(payload(got[0]));
  // One record of the page: the name with its one-byte length, then the amount in four bytes. Days
  // 1 and 2 both give 500 银元宝, hence the pair at the start of the page.
  const std::string yuanbao = squash(text8("银元宝") + be32(500));
  EXPECT_TRUE(page.starts_with("C0111E020100" + yuanbao + yuanbao + squash(text8("血池") + be32(3)))) << page;
  // Day 30 has no "|": 29 records, the last one day 29's.
  std::size_t records = 0;
  // Counts records by their amount 000001F4. Stepping on by 8 digits skips the match just found.
  // 29 records less the five that pay items leaves 24.
  for (std::size_t at = 0; (at = page.find(squash(be32(500)), at)) != std::string::npos; at += 8) ++records;
  EXPECT_EQ(records, 24u) << "days 1 to 29 less four of 血池 and one of 天星石";
  EXPECT_TRUE(page.ends_with(yuanbao)) << page;
}

// 今日签到 runs against its name: 1 means that today's sign-in is still open, and a paid sign-in sets
// it to 0. The day paid is 当月签到 plus one, so a stored 2 pays day 3.
TEST_F(WelfarePanel, ASignInPaysTheNextDayOnceADay) {
  struct Case {
    const char* what;
    std::string fields;
    std::vector<std::string> replies;
    int days_after, open_after, yuanbao_after;
  };
  // The balance frame is sent on an item day too, with the unchanged 600. Day 30 only refreshes
  // the page and leaves both fields alone. At the cap, 1999999800 + 500 would be 2000000300 and is
  // held at 2000000000, while the tip still names the full 500.
  const Case cases[] = {
      {"day 1", R"("当月签到":0,"今日签到":1,"银元宝":100)",
       {"5001 你获得了#R500#n银元宝", "FFF7 007703=600", "C011"}, 1, 0, 600},
      {"signed in today", R"("当月签到":1,"今日签到":0,"银元宝":600)", {}, 1, 0, 600},
      {"day 3, an item", R"("当月签到":2,"今日签到":1,"银元宝":600)",
       {"5001 你获得了#R3#n个#R血池", "FFF7 007703=600", "C011"}, 3, 0, 600},
      {"day 30 has no reward", R"("当月签到":29,"今日签到":1,"银元宝":600)", {"C011"}, 29, 1, 600},
      {"held at the cap", R"("当月签到":0,"今日签到":1,"银元宝":1999999800)",
       {"5001 你获得了#R500#n银元宝", "FFF7 007703=2000000000", "C011"}, 1, 0, 2000000000},
  };
  for (const Case& c : cases) {
    cache(id(0), "背包", "{}");
    set_fields(c.fields);
    const auto got = replies_described(*client_, f908(40010));
    std::vector<std::string> shown;
    for (const auto& d : got) {
      // A004 and FFF5 frames are left out, so the expected lists hold just the tips, the balance
      // and the page.
      if (!d.starts_with("A004") && !d.starts_with("FFF5")) shown.push_back(d);
    }
    EXPECT_EQ(shown, c.replies) << c.what;
    EXPECT_EQ(role().integer("当月签到"), c.days_after) << c.what;
    EXPECT_EQ(role().integer("今日签到"), c.open_after) << c.what;
    EXPECT_EQ(role().integer("银元宝"), c.yuanbao_after) << c.what;
  }
  // The bag is emptied at the start of each case and the last one pays 银元宝, so the 血池 of day 3 are
  // gone.
  EXPECT_EQ(bag_units(id(0), "血池"), 0) << "the bag of the cap case";

  // An item day into a full bag: the grant's tip, and the sign-in stays open.
  cache(id(0), "背包", full_bag());
  set_fields(R"("当月签到":2,"今日签到":1)");
  EXPECT_EQ(replies_described(*client_, f908(40010)), std::vector<std::string>{"1FE5 背包不足"});
  EXPECT_EQ(role().integer("当月签到"), 2);
  EXPECT_EQ(role().integer("今日签到"), 1);

  // This request gets no answer and does not use up the sign-in, which is still open at this
  // point.
  EXPECT_EQ(replies(*client_, "60 06").size(), 0u);
  EXPECT_EQ(role().integer("今日签到"), 1);
}

TEST_F(WelfarePanel, MembershipPurchase) {
  // The expected expiries are exact sums on this one reading, so the clock must stand still
  // between it and the purchases.
  const std::int32_t now = 取时间戳();
  const std::int32_t day = 86400;
  struct Case {
    const char* what;
    std::string fields;
    const char* tier;
    std::string tip;  // the first reply
    int gold_after, expiry_after, type_after;
    const char* title;  // under 位列仙班, "" for none
  };
  // Time is added to what is left: 10 days running plus 30 bought gives 40. The type keeps the
  // higher tier, 3, while the title follows the tier just bought. A membership that lapsed counts
  // from now, since adding 30 days to an end 100 days ago would still lie in the past. Both
  // refusals leave gold, expiry and type untouched.
  const Case cases[] = {
      {"2999 for 3000", R"("金元宝":2999)", "1", "1FE5 你的元宝不足请进行充值!", 2999, 0, 0, ""},
      {"3000 for 3000", R"("金元宝":3000)", "1", "5001 你花费了#R3000#n元宝购买了#R30#n天位列仙班!", 0, now + 30 * day, 1,
       "位列仙班·灵识初开"},
      {"tier 2 from none", R"("金元宝":10000)", "2", "5001 你花费了#R9000#n元宝购买了#R90#n天位列仙班!", 1000,
       now + 90 * day, 2, "位列仙班·道法自然"},
      {"a lower tier keeps the higher",
       R"("金元宝":3000,"会员类型":3,"会员":)" + std::to_string(now + 10 * day), "1",
       "5001 你花费了#R3000#n元宝购买了#R30#n天位列仙班!", 0, now + 40 * day, 3, "位列仙班·灵识初开"},
      {"past 3600 days", R"("金元宝":40000,"会员":)" + std::to_string(now + 3500 * day), "3",
       "1FE5 你的会员天数到达上限了!无法再叠加", 40000, now + 3500 * day, 0, ""},
      {"lapsed 100 days ago starts from now", R"("金元宝":3000,"会员":)" + std::to_string(now - 100 * day), "1",
       "5001 你花费了#R3000#n元宝购买了#R30#n天位列仙班!", 0, now + 30 * day, 1, "位列仙班·灵识初开"},
  };
  for (const Case& c : cases) {
    // A new document for each case. Otherwise the 30 days of the second case would be added to the
    // 90 of the third.
    character(id(0), c.fields);
    const auto got = replies(*client_, f908(50006, {c.tier}));
    const auto shown = described(got);
    ASSERT_FALSE(shown.empty()) << c.what;
    // The title's own notices (the tips to its owner in the game, FFE7 and the panel) come
    // before the batch.
    const std::string told = std::string("你获得了称号#Y") + c.title;
    const auto title_notice = [&](const std::string& s) {
      return s == "FFE7" || s == "FFF7 panel" || s == "1FE5 " + told || s == "5000 " + told;
    };
    // Skips the title's notices to reach the purchase's own batch; a refused purchase has its tip
    // right at this place.
    const auto first = std::find_if_not(shown.begin(), shown.end(), title_notice);
    ASSERT_NE(first, shown.end()) << c.what;
    EXPECT_EQ(*first, c.tip) << c.what << testing::PrintToString(shown);
    // The notice must have been seen exactly when the case expects a title, so a refusal that
    // granted one fails here as well.
    EXPECT_EQ(std::find(shown.begin(), first, "1FE5 " + told) != first, *c.title != 0) << c.what;
    EXPECT_EQ(role().integer("金元宝"), c.gold_after) << c.what;
    EXPECT_EQ(role().integer("会员"), c.expiry_after) << c.what;
    EXPECT_EQ(role().integer("会员类型"), c.type_after) << c.what;
    EXPECT_EQ(role().text("//所有称谓.位列仙班"), c.title) << c.what;
    if (*c.title != 0) {
      const auto batch = std::vector<std::string>(first, shown.end());
      ASSERT_GE(batch.size(), 5u) << c.what;
      EXPECT_EQ(batch[1], "D009") << c.what;
      EXPECT_EQ(batch[2], "FFF7 007803=" + std::to_string(c.gold_after)) << c.what;
      // shown has one entry for each packet in got, so an index found in the one is valid in the
      // other. The fourth packet of the batch must contain the title; substr(2) cuts the title's
      // length byte, as it may stand inside a longer text.
      const std::string current = squash(payload(got[static_cast<std::size_t>(first - shown.begin()) + 3]));
      EXPECT_NE(current.find(squash(text8(c.title)).substr(2)), std::string::npos) << c.what;
    }
  }
  // Tiers outside 1 to 3 and an empty argument are dropped without a tip and without a charge.
  for (const char* tier : {"4", "0", ""}) {
    character(id(0), R"("金元宝":40000)");
    EXPECT_EQ(replies(*client_, f908(50006, {tier})).size(), 0u) << tier;
    EXPECT_EQ(role().integer("金元宝"), 40000) << tier;
  }
}

TEST_F(WelfarePanel, MembershipAllowanceOnceADayByRunningTier) {
  const std::int32_t running = 取时间戳() + 86400;
  const std::string runs = R"("会员":)" + std::to_string(running);
  struct Case {
    const char* what;
    std::string fields;
    std::vector<std::string> replies;
    int yuanbao_after, taken_after;
  };
  // Passing the cap refuses the whole allowance instead of cutting it: 1999999900 + 120 is over
  // 2000000000, while 1999999880 + 120 meets it exactly and is paid. Without a running membership
  // the amount is 0, yet the replies are sent and 会员福利 is set to 1, which uses up the day.
  const Case cases[] = {
      {"tier 2 would pass the cap", R"("会员类型":2,"银元宝":1999999900,)" + runs,
       {"1FE5 您的银元宝过多,已经无法叠加!"}, 1999999900, 0},
      {"tier 2 up to the cap", R"("会员类型":2,"银元宝":1999999880,)" + runs,
       {"D009", "5001 你领取了#R120#n银元宝!", "FFF7 007703=2000000000"}, 2000000000, 1},
      {"taken today", R"("会员类型":2,"银元宝":5,"会员福利":1,)" + runs, {}, 5, 1},
      {"tier 3", R"("会员类型":3,"银元宝":5,)" + runs, {"D009", "5001 你领取了#R150#n银元宝!", "FFF7 007703=155"}, 155, 1},
      {"never bought", R"("银元宝":5)", {"D009", "5001 你领取了#R0#n银元宝!", "FFF7 007703=5"}, 5, 1},
      {"lapsed tier 3", R"("会员类型":3,"银元宝":5,"会员":100)", {"D009", "5001 你领取了#R0#n银元宝!", "FFF7 007703=5"}, 5, 1},
  };
  for (const Case& c : cases) {
    character(id(0), c.fields);
    EXPECT_EQ(replies_described(*client_, f908(50007)), c.replies) << c.what;
    EXPECT_EQ(role().integer("银元宝"), c.yuanbao_after) << c.what;
    EXPECT_EQ(role().integer("会员福利"), c.taken_after) << c.what;
  }
}

}  // namespace
