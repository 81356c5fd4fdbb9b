// The demon record over the real socket with the sample's "镇魔录配置": searching (B3 5C),
// claiming the find (B3 5D), purifying cores (B3 5E), buying tokens (B3 62) and the two
// windows the Taoist 16400 of 天墉城 opens from his options.
#include "quests/activities/demon_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "net/packet_fields.h"
#include "world/frames.h"
#include "world/option_requests.h"

namespace demon_record_test {

using net_test::be16;
using net_test::be32;
using world_test::text8;

// Only the window test goes through his dialog; the other tests send the B3 requests directly.
constexpr std::int32_t kTaoist = 16400;
// A find is kept per connection as a number: 1 is claimed as the first of these cores, 2 as the
// second, and 0 means there is nothing to claim.
constexpr const char* kGreat = "大妖内丹";
constexpr const char* kKing = "妖王内丹";

// A packet as a test reads it: a tip or a notice by its text, anything else as the hex of
// its payload.
std::string shown(const 字节集& packet) {
  // The first 10 bytes are the frame's header and the command follows them. The hex form at the
  // end drops the same 10 bytes, so expected strings begin with the command.
  封包读取类 r(packet);
  r.跳过(10);
  const std::int32_t command = r.读短整数();
  if (command == 0x1FE5 || command == 0x5001) {
    return (command == 0x1FE5 ? "1FE5 " : "5001 ") + items_test::tip_text(packet);
  }
  if (command == 0x3FFF) {
    const std::int32_t channel = r.读短整数();
    r.跳过(5);
    return "notice " + std::to_string(channel) + " " + r.读文本_短长度();
  }
  return net_test::hex(std::span(packet).subspan(10));
}

// The token count takes two bytes but the search count only one: substr(3) skips the high byte and
// its space, so state(4, 2) is "B3 5F 00 04 02 FF". A search count above 255 would lose its high
// part here.
std::string state(int tokens, int searches) { return "B3 5F " + be16(tokens) + " " + be16(searches).substr(3) + " FF"; }
std::string byte(int v) { return be16(v).substr(3); }
// The 00 after the command selects the submission of one named core; 01 asks for everything at
// once, and other values have no meaning to the server.
std::string submit(const std::string& name) { return "B3 5E 00 " + text8(name); }

class DemonRecord : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so without this
    // check the tables would be loaded on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("镇魔录配置"));
    ASSERT_TRUE(test_support::load_sample_table("称号附加"));
  }
  void TearDown() override {
    test_support::unload_table("镇魔录配置");
    test_support::unload_table("称号附加");
    DialogTest::TearDown();
  }

  // Player n beside the Taoist with the document members and the bag given.
  Player beside(int n, const std::string& members, const std::string& bag = "{}") {
    Player p = player(n, bag);
    character(p.id, members);
    // The position is set on the logic side through the client table, without a walk packet from
    // the client.
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{140, 81, 0, 5000}, target, false);
    });
    // Packets caused by the set-up are read and dropped here, so that a later send returns nothing
    // but the answer to its own request.
    received(p);
    return p;
  }
  // Returns every packet the player received, in order. Tests compare the whole list, so an extra
  // packet fails them as surely as a missing one, and an empty list means the request was met with
  // silence.
  std::vector<std::string> send(const Player& p, const std::string& hex) {
    EXPECT_TRUE(p.client->send_packet_hex(hex));
    std::vector<std::string> out;
    for (const 字节集& packet : received(p)) out.push_back(shown(packet));
    return out;
  }
  static std::int32_t found(const Player& p) {
    // Starts at -1 because 0 is a real state, nothing found; a read that never happened cannot
    // pass for it.
    std::int32_t type = -1;
    logic([&] { type = 客户表().取镇魔类型(p.connection); });
    return type;
  }
  // Puts a find in place without a search, so claims can be tested with no tokens, 积分 or draws.
  static void set_found(const Player& p, std::int32_t type) {
    logic([&] { 客户表().置镇魔类型(p.connection, type); });
  }
  角色文档 document(const Player& p) { return cached(p.id, "角色"); }
  // Units of the name over the bag's slots.
  std::int32_t units(const Player& p, const std::string& name) {
    // An item's "0" object holds its name under "1" and its count under "203". Stacks in different
    // slots are added up, bound or not.
    std::int32_t total = 0;
    const 配置表 held = bag(p);
    for (const auto& item : held.root().as_object()) {
      const auto& base = item.value().as_object().at("0").as_object();
      if (base.at("1").as_string() == name) total += static_cast<std::int32_t>(base.at("203").to_number<double>());
    }
    return total;
  }
};

// The three chances in order (nothing, great demon, demon king) at the sample's tier 2
// (40, 70, 60); a draw of 1 to 10000 holds when it is at most the chance times 100.
TEST_F(DemonRecord, TheOutcomeTestsTheThreeChancesInOrder) {
  // Each draw sits on a boundary: 4000 is 40 times 100 and still holds, 4001 moves on to the
  // second chance. Outcome 0 comes both from the first chance holding and from all three failing;
  // the draws left, 2 against 0, tell the two apart and show that no draw is made after a hit.
  const struct {
    std::vector<std::int32_t> draws;
    std::int32_t outcome;
    std::size_t left;  // draws not used
  } cases[] = {
      {{4000, 1, 1}, 0, 2},
      {{4001, 7000, 1}, 1, 1},
      {{4001, 7001, 6000}, 2, 0},
      {{4001, 7001, 6001}, 0, 0},
  };
  for (const auto& c : cases) {
    core::random::script(c.draws);
    EXPECT_EQ(镇魔结果(40, 70, 60), c.outcome) << c.draws[0] << " " << c.draws[1] << " " << c.draws[2];
    EXPECT_EQ(core::random::script_left(), c.left);
    core::random::reset();
  }
  // A chance of 0 can never hold, since even the lowest draw, 1, is above 0 times 100.
  core::random::script({1, 1, 1});
  EXPECT_EQ(镇魔结果(0, 0, 0), 0);
}

// The amounts lie just past or clearly beyond each limit: 299 积分 is one short of tier 2's 300, and
// 5 tokens pass the test for having any but not the one for tier 3's price, which has its own tip.
// A tier outside 1 to 3 gets no answer at all.
TEST_F(DemonRecord, ASearchIsRefusedBeforeAnythingChanges) {
  const struct {
    const char* what;
    std::string members;
    std::string request;
    std::vector<std::string> reply;
  } cases[] = {
      {"no token", R"("镇魔令":0,"积分":5000)", "B3 5C 01", {"5001 镇魔令数量不足！"}},
      {"a negative count", R"("镇魔令":-2,"积分":5000)", "B3 5C 01", {"5001 镇魔令数量不足！"}},
      {"tier 4", R"("镇魔令":20,"积分":5000)", "B3 5C 04", {}},
      {"tier 0", R"("镇魔令":20,"积分":5000)", "B3 5C 00", {}},
      {"too little 积分", R"("镇魔令":20,"积分":299)", "B3 5C 02", {"5001 积分不足300无法寻魔！"}},
      {"fewer tokens than tier 3 takes", R"("镇魔令":5,"积分":5000)", "B3 5C 03", {"5001 镇魔令不足！"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = beside(n++, c.members + R"(,"镇魔次数":1)");
    // The whole document is compared, so a token, a 积分 or a search counted before the refusal
    // would show.
    const std::string before = document(p).dump();
    EXPECT_EQ(send(p, c.request), c.reply);
    EXPECT_EQ(document(p).dump(), before);
    EXPECT_EQ(found(p), 0);
  }
}

TEST_F(DemonRecord, ASearchSpendsItsTierAndKeepsTheFind) {
  const Player p = beside(0, R"("镇魔令":7,"积分":500,"镇魔次数":1)");
  set_found(p, 2);  // an earlier find not claimed is replaced
  // At tier 2 the draw 4001 misses the first chance (limit 4000) and 7000 just meets the second
  // (limit 7000), which makes the find 1.
  core::random::script({4001, 7000});
  // The result carries the tier and then the outcome. Tier 2 takes 3 tokens (7 to 4) and 300 积分
  // (500 to 200), and the search count goes from 1 to 2.
  EXPECT_EQ(send(p, "B3 5C 02"), (std::vector<std::string>{"B3 5A 01 02 01 01", state(4, 2)}));
  const 角色文档 d = document(p);
  EXPECT_EQ(d.integer("镇魔令"), 4);
  EXPECT_EQ(d.integer("积分"), 200);
  EXPECT_EQ(d.integer("镇魔次数"), 2);
  EXPECT_EQ(found(p), 1);

  // Nothing found is a find too: it clears the one before.
  core::random::script({1});
  // Tier 1 takes 1 token and 100 积分. The lowest draw meets the first chance, so the search is paid
  // for and counted although it finds nothing.
  EXPECT_EQ(send(p, "B3 5C 01"), (std::vector<std::string>{"B3 5A 01 01 00 01", state(3, 3)}));
  EXPECT_EQ(found(p), 0);
  EXPECT_EQ(document(p).integer("积分"), 100);
}

TEST_F(DemonRecord, AClaimGrantsTheCoresOfTheFindOnce) {
  const struct {
    std::int32_t find;
    const char* name;
    std::int32_t most;
  } cases[] = {{1, kGreat, 5}, {2, kKing, 3}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Player p = beside(n++, "");
    EXPECT_EQ(send(p, "B3 5D"), std::vector<std::string>{});  // nothing found yet

    set_found(p, c.find);
    // With the counter fixed, the amount drawn here is the one the claim will draw, so the
    // expected reply can be built beforehand.
    core::random::fix_counter(12345);
    const std::int32_t amount = 取快速随机数(1, c.most);
    ASSERT_GE(amount, 1);
    ASSERT_LE(amount, c.most);
    const std::vector<std::string> got = send(p, "B3 5D");
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "B3 5B " + text8(c.name) + " " + byte(amount) + " 01");
    EXPECT_EQ(units(p, c.name), amount);
    EXPECT_EQ(found(p), 0);
    // The first claim cleared the find, so repeating it is silent and the cores are not granted
    // twice.
    EXPECT_EQ(send(p, "B3 5D"), std::vector<std::string>{});
    EXPECT_EQ(units(p, c.name), amount);
    core::random::reset();
  }
}

// A full bag or a maximum the configuration does not give keeps the find for later.
TEST_F(DemonRecord, AClaimThatCannotBeGrantedKeepsTheFind) {
  std::string full = "{";
  // Fills slots 41 to 165, 125 in all, with one 布衣 each, leaving no slot for a core; the first
  // entry goes without the leading comma.
  for (int n = 41; n <= 165; ++n) full += (n == 41 ? "\"" : ",\"") + std::to_string(n) + "\":" + items_test::stack_json("布衣", 1);
  full += "}";
  const Player crowded = beside(0, "", full);
  set_found(crowded, 2);
  EXPECT_EQ(send(crowded, "B3 5D"), (std::vector<std::string>{"1FE5 背包不足"}));
  EXPECT_EQ(found(crowded), 2);
  EXPECT_EQ(units(crowded, kKing), 0);

  // Covers both ways a maximum can be unusable: it is 0 for the great demon and absent for the
  // demon king. Neither claim gets a tip, unlike the full bag.
  ASSERT_TRUE(test_support::set_table("镇魔录配置", R"({"镇魔录":{"大妖内丹最大数":0}})"));
  const Player p = beside(1, "");
  for (std::int32_t find : {1, 2}) {
    set_found(p, find);
    EXPECT_EQ(send(p, "B3 5D"), std::vector<std::string>{});
    EXPECT_EQ(found(p), find);
  }
  EXPECT_EQ(bag(p).dump(), "{}");
}

TEST_F(DemonRecord, PurificationPaysCappedMoneyAndRaisesTheTitleBonus) {
  // The money starts 10,000,000 below the 2,000,000,000 cap and the reward is larger, so the
  // excess is lost. Ten of the 12 cores are taken, and 星神所相 goes from 3 to 5.
  const Player p = beside(0, R"("游戏币":1990000000,"星神所相":3,"所有称谓":{"云游散人":1})",
                          "{\"41\":" + items_test::stack_json(kKing, 12) + "}");
  const std::vector<std::string> got = send(p, submit(kKing));
  // Must be an ASSERT, as the lines below index up to got[5]. Packets 1 and 2 are covered by this
  // count alone.
  ASSERT_EQ(got.size(), 6u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[0].substr(0, 5), "FF F5");
  EXPECT_EQ(got[3], "FF F7 " + be32(p.id) + " 00 01 00 1B 03 " + be32(2'000'000'000));
  const std::string paid = "成功提交了#Y10#n颗#Y妖王内丹#n进行净化，获得了#B所有相性2点#n的奖励！";
  EXPECT_EQ(got[4], "5001 " + paid);
  EXPECT_EQ(got[5], "notice 6 恭喜玩家#R检" + std::to_string(p.id) + "#n" + paid + "大家快去#Y镇魔道人#n那里寻魔吧");
  EXPECT_EQ(units(p, kKing), 2);
  const 角色文档 d = document(p);
  EXPECT_EQ(d.integer("游戏币"), 2'000'000'000);
  EXPECT_EQ(d.integer("星神所相"), 5);
  EXPECT_EQ(d.integer("附加称号金"), 7);  // 2 from the title, 5 from purification
  EXPECT_EQ(d.integer("附加称号土"), 7);
}

TEST_F(DemonRecord, GreatDemonCoresPaySixMillionEach) {
  // Starting from 5 shows that the pay is added to the money held: 10 times 6,000,000 plus 5 is
  // 60,000,005.
  const Player p = beside(0, R"("游戏币":5)", "{\"41\":" + items_test::stack_json(kGreat, 10) + "}");
  const std::vector<std::string> got = send(p, submit(kGreat));
  ASSERT_EQ(got.size(), 6u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[3], "FF F7 " + be32(p.id) + " 00 01 00 1B 03 " + be32(60'000'005));
  EXPECT_EQ(units(p, kGreat), 0);
  EXPECT_EQ(document(p).integer("游戏币"), 60'000'005);
  EXPECT_EQ(document(p).integer("星神所相"), 2);
}

TEST_F(DemonRecord, ASubmissionThatIsNotPurificationChangesNothing) {
  // Slot 41 is one core short of ten, slot 42 has ten but bound, and slot 43 has ten of an item
  // that cannot be purified.
  const std::string bag = "{\"41\":" + items_test::stack_json(kKing, 9) + ",\"42\":" +
                          items_test::stack_json(kGreat, 10, 1) + ",\"43\":" + items_test::stack_json("回春散", 10) + "}";
  const struct {
    const char* what;
    std::string request;
    std::vector<std::string> reply;
  } cases[] = {
      {"too few units", submit(kKing), {"5001 #Y妖王内丹#n不足#R10#n颗无法净化！"}},
      {"bound units do not count", submit(kGreat), {"5001 #Y大妖内丹#n不足#R10#n颗无法净化！"}},
      {"another item", submit("回春散"), {}},
      {"everything at once", "B3 5E 01", {"5001 暂不支持一键提交！"}},
      {"an unknown option", "B3 5E 02 " + text8(kKing), {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = beside(n++, R"("游戏币":100)", bag);
    EXPECT_EQ(send(p, c.request), c.reply);
    // Comparing the bag's text also catches a changed slot or binding, which a unit count would
    // miss.
    EXPECT_EQ(bag_text(p), bag);
    EXPECT_EQ(document(p).integer("游戏币"), 100);
  }

  // This table gives the reward but none of the other purification settings. The request that drew
  // the shortage tip above is now silent, so an incomplete configuration stops it before the cores
  // are counted.
  ASSERT_TRUE(test_support::set_table("镇魔录配置", R"({"提交内丹":{"妖王内丹净化奖励":2}})"));
  const Player p = beside(n, R"("游戏币":100)", bag);
  EXPECT_EQ(send(p, submit(kKing)), std::vector<std::string>{});
  EXPECT_EQ(bag_text(p), bag);
}

// Two tokens cost exactly the 6,000,000 held, so paying down to 0 is allowed. 716 cost
// 2,148,000,000, above the signed 32-bit limit of 2,147,483,647; a wrapped, negative price would
// pass the money test. A count of 0 is accepted and answered like a purchase, with money and
// tokens unchanged.
TEST_F(DemonRecord, TokensCostThreeMillionEach) {
  const struct {
    const char* what;
    std::int32_t count;
    std::int32_t money;
    std::vector<std::string> reply;  // the player's id stands for "%"
    std::int32_t money_after;
    std::int32_t tokens_after;
  } cases[] = {
      {"two", 2, 6'000'000, {"FF F7 % 00 01 00 1B 03 00 00 00 00", "5001 成功购买了#R2#n块#Y镇魔令#n！", state(3, 4)}, 0, 3},
      {"too dear", 1000, 1000, {"1FE5 游戏币不足！"}, 1000, 1},
      // 716 tokens cost more than 32 bits hold.
      {"past 32 bits", 716, 2'000'000'000, {"1FE5 游戏币不足！"}, 2'000'000'000, 1},
      {"none", 0, 50, {"FF F7 % 00 01 00 1B 03 00 00 00 32", "5001 成功购买了#R0#n块#Y镇魔令#n！", state(1, 4)}, 50, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = beside(n++, R"("镇魔令":1,"镇魔次数":4,"游戏币":)" + std::to_string(c.money));
    std::vector<std::string> reply = c.reply;
    for (std::string& r : reply) {
      // The id is known only once the player exists, so it is put into the expected packet here.
      if (const auto at = r.find('%'); at != std::string::npos) r.replace(at, 1, be32(p.id));
    }
    EXPECT_EQ(send(p, "B3 62 " + be16(c.count)), reply);
    EXPECT_EQ(document(p).integer("游戏币"), c.money_after);
    EXPECT_EQ(document(p).integer("镇魔令"), c.tokens_after);
  }
}

TEST_F(DemonRecord, TheTaoistOpensBothWindows) {
  // The negative count checks that the window is given 0 tokens in place of -3.
  const struct {
    const char* option;
    std::int32_t tokens;
    const char* window;
    std::int32_t shown_tokens;
  } cases[] = {
      {"打开镇魔录", -3, "ZhenMoLuHUDDlg", 0},
      {"兑换妖丹", 7, "ZhenMoluChangeBackDlg", 7},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const Player p = beside(n++, R"("镇魔令":)" + std::to_string(c.tokens) + R"(,"镇魔次数":2)");
    // The dialog has to be open before one of its options is asked for.
    click(p, kTaoist);
    std::vector<std::string> got;
    for (const 字节集& packet : ask(p, kTaoist, c.option)) got.push_back(shown(packet));
    // The dialog closes (10 3B) before the window opens.
    EXPECT_EQ(got, (std::vector<std::string>{"10 3B", state(c.shown_tokens, 2), "23 A9 00 61 " + text8(c.window)}));
    // The corrected count is also stored: -3 becomes 0 in the document, while 7 stays as it was.
    EXPECT_EQ(document(p).integer("镇魔令"), c.shown_tokens);
  }
}

}  // namespace demon_record_test
