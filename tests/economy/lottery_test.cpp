// The recharge lottery (B148 page, B149 draw) and the anniversary pool ("查询献花份额",
// "周年献花一"/"十") over the real socket, with scripted draws and the pool file in the
// test's run directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "economy/welfare/anniversary_draw.h"
#include "economy/welfare/prize_pool.h"
#include "economy/welfare/recharge_lottery.h"
#include "item_stacks.h"
#include "support/concurrency.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"

namespace {

using economy_test::item_stack;

// This is a whole packet, not a payload: the ten bytes before A1 18 are the header that the
// readers below skip, so it must be compared with the full packet bytes.
constexpr const char* kA118 = "4D 5A 00 00 5D 58 19 04 00 02 A1 18";
// One prize a tier, so a draw's prize follows from its tier alone.
constexpr const char* kOnePerTier =
    R"({"0":{"稀有满属性装备":"t0"},"1":{"20级首饰":"t1"},"2":{"宠物强化丹":"t2"},"3":{"喇叭":"t3"},"4":{"回春散":"t4"}})";

// Puts one level-30 character online with empty bag, pets and mail, a fixed clock and all lottery
// chances at 0. With those chances an ordinary draw lands on tier 4 and a premium one on tier 3,
// so a test without a script still knows its prize tier.
class Lottery : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : {"装备配置", "道具配置", "叠加配置", "抽奖配置"}) {
      ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    }
    ASSERT_TRUE(pets_.all_loaded());
    // Must come before the first chances() call, which replaces the configuration; TearDown puts
    // this snapshot back.
    old_config_ = core::主配置();
    chances(0, 0, 0, 0);
    at(2026, 5, 1, 12, 0, 0);
    character(id(0), R"("等级":30,"抽奖":0,"积分":0)");
    // Starting from empty documents lets the tests count everything in them as the result of the
    // draws.
    cache(id(0), "背包", "{}");
    cache(id(0), "宠物", "{}");
    cache(id(0), "邮件", "{}");
    client_ = &online(id(0));
  }
  void TearDown() override {
    // Rolls a failed test left unused in its script would otherwise be dealt to the next test.
    core::random::reset();
    // The snapshot is still null when SetUp returned early, and then there is nothing to restore.
    if (old_config_) core::replace_main_config(*old_config_);
    test_support::unload_table("奖池");
    RequestTest::TearDown();
  }

  static void chances(double top, double first, double second, double small) {
    // Changes a copy and swaps it in whole, so the other settings keep their values and the
    // snapshot in old_config_ is not altered.
    core::JsonTable config = *core::主配置();
    config.set_number("//抽奖几率.特等级", top);
    config.set_number("//抽奖几率.一等奖", first);
    config.set_number("//抽奖几率.二等奖", second);
    config.set_number("//抽奖几率.小额奖", small);
    core::replace_main_config(config);
  }
  void draws_left(int n) {
    // Reads the cached document, changes one member and writes it back, so the level and the
    // points survive.
    角色文档 d = cached(id(0), "角色");
    d.set_int("抽奖", n);
    cache(id(0), "角色", d.dump());
  }
  static std::string pets_json(int carried) {
    // Pets get IDs from 501 and places from 1: two pets are 501 at place 1 and 502 at place 2.
    // Zero gives an empty object and eight take every place.
    std::string json = "{";
    for (int p = 1; p <= carried; ++p) {
      json += (p == 1 ? "\"" : ",\"") + std::to_string(500 + p) + R"(":{"ID":)" + std::to_string(500 + p) +
              R"(,"原名":"青蛙","位置":)" + std::to_string(p) + "}";
    }
    return json + "}";
  }
  static std::string full_bag(int free_slots) {
    // The bag's slots here are 41 to 165, 125 in all. full_bag(9) fills 41 to 156, full_bag(0) all
    // of them, and full_bag(125) gives an empty object.
    std::string json = "{";
    for (int slot = 41; slot <= 165 - free_slots; ++slot) {
      json += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + item_stack("回春散", 1000);
    }
    return json + "}";
  }
  // The attachments of the cached mails, in any order.
  std::vector<std::string> attachments() {
    std::vector<std::string> out;
    const 配置表 mails = cached(id(0), "邮件");
    for (const std::string& key : mails.member_names()) out.push_back(mails.text("//" + key + ".attachment"));
    // Sorted by bytes, so the expected lists in the tests must be written in that order too.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Channel and text of each system shout among the packets.
  static std::vector<std::string> shouts(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets) {
      封包读取类 r(p);
      // Skips just the 10-byte header, since the command itself is read next and tells shouts from
      // other packets.
      r.跳过(10);
      if (r.读短整数() != 0x3FFF) continue;
      const std::int32_t channel = r.读短整数();
      r.读整数();
      r.读文本();
      out.push_back(std::to_string(channel) + " " + r.读文本_短长度());
    }
    return out;
  }
  // An entry can say more than the command code, as in "FFF7 036403=7" or a 1FE5 tip followed by
  // its text.
  static std::vector<std::string> commands(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets) out.push_back(describe(p));
    return out;
  }

  test_support::SamplePetTables pets_;
  core::TableSnapshot old_config_;
  // Points at the client that online() returned a reference to; this class does not own it.
  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(Lottery, PrizeListCountsEveryPrizeInTableOrder) {
  // The tiers hold 2, 3, 4, 5 and 6 prizes, 20 together, so a count or ordinal that slipped at a
  // tier boundary would show.
  ASSERT_TRUE(test_support::set_table(
      "抽奖配置", R"({"0":{"a":"A","b":"B"},"1":{"c":"","d":"","e":""},"2":{"f":"","g":"","h":"","i":""},)"
                  R"("3":{"j":"","k":"","l":"","m":"","n":""},"4":{"o":"","p":"","q":"","r":"","s":"","t":""}})"));
  std::int32_t now = 0;
  // The time is taken in the same logic call that builds the list, because the list carries the
  // time of its building.
  logic([&] {
    economy::抽奖_初始化();
    now = 取时间戳();
  });
  // Copies the packet, so the comparison at the end does not depend on what the server holds by
  // then.
  const 字节集 list = *economy::奖品名单包();
  封包读取类 r(list);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0xB145);
  // The two times in this packet are little-endian, so they are put together by hand: 80 96 98 00
  // is 10,000,000. The bytes are widened to unsigned first, which keeps the shift by 24 from
  // overflowing a signed integer.
  const auto le32 = [&] {
    const std::uint32_t b0 = r.读字节(), b1 = r.读字节(), b2 = r.读字节(), b3 = r.读字节();
    return static_cast<std::int32_t>(b0 | b1 << 8 | b2 << 16 | b3 << 24);
  };
  EXPECT_EQ(le32(), now);
  EXPECT_EQ(le32(), now + 10'000'000);
  ASSERT_EQ(r.读字节(), 20);
  std::string entries;
  for (int i = 0; i < 20; ++i) {
    const int ordinal = r.读字节();
    const std::string name = r.读文本();
    const std::string text = r.读文本();
    entries += std::to_string(ordinal) + name + text + std::to_string(r.读字节()) + " ";
  }
  // Each entry reads ordinal, name, display text, tier: "1aA0" is prize 1, a, shown as A, in tier
  // 0. The ordinal starts at 1 and runs on across the tiers.
  EXPECT_EQ(entries, "1aA0 1bB0 2c1 2d1 2e1 3f2 3g2 3h2 3i2 4j3 4k3 4l3 4m3 4n3 5o4 5p4 5q4 5r4 5s4 5t4 ");

  // The page: the draws left, then the list as it was built, whatever the table is now.
  draws_left(7);
  // Loads a different table without building the list again; the page must still carry the old
  // list.
  ASSERT_TRUE(test_support::load_sample_table("抽奖配置"));
  const auto page = replies(*client_, "B1 48");
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(describe(page[0]), "FFF7 036403=7");
  EXPECT_EQ(page[1], list);
}

TEST_F(Lottery, TablesThatCannotServeADrawRefuseItBeforeCharging) {
  // Four tiers of one prize and a last tier of 252 make 256, one more than the list's one-byte
  // count can hold.
  std::string many = R"({"0":{"x":""},"1":{"y":""},"2":{"z":""},"3":{"w":""},"4":{)";
  for (int i = 0; i < 252; ++i) many += (i ? ",\"p" : "\"p") + std::to_string(i) + "\":\"\"";
  many += "}}";
  struct Case {
    const char* what;
    std::string table;
  };
  const Case cases[] = {
      {"tier 4 missing", R"({"0":{"a":""},"1":{"a":""},"2":{"a":""},"3":{"a":""}})"},
      {"tier 2 empty", R"({"0":{"a":""},"1":{"a":""},"2":{},"3":{"a":""},"4":{"a":""}})"},
      {"256 prizes", many},
      {"a display text of 256 bytes",
       R"({"0":{"a":")" + std::string(256, 'x') + R"("},"1":{"a":""},"2":{"a":""},"3":{"a":""},"4":{"a":""}})"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(test_support::set_table("抽奖配置", c.table)) << c.what;
    EXPECT_NE(economy::奖品表问题(配置表::from_text(c.table)), "") << c.what;
    logic([] { economy::抽奖_初始化(); });
    const 字节集 list = *economy::奖品名单包();
    // 21 bytes are the header (10), the command (2), two times (8) and the prize count, which is
    // therefore byte 20.
    ASSERT_EQ(list.size(), 21u) << c.what << ": a list without entries";
    EXPECT_EQ(list[20], 0) << c.what;
    // Ten draws are more than the one that mode 1 costs, so the refusal can come from the table
    // alone.
    draws_left(10);
    EXPECT_EQ(replies_described(*client_, "B1 49 01"), (std::vector<std::string>{"1FE5 #Y奖励配置异常，请联系GM处理！", "A118"}))
        << c.what;
    EXPECT_EQ(cached(id(0), "角色").integer("抽奖"), 10) << c.what;
  }
  // Cuts the last prize, p251, and closes the two open objects again, which leaves 255, the
  // largest count accepted.
  ASSERT_TRUE(test_support::set_table("抽奖配置", many.substr(0, many.rfind(",\"p251")) + "}}"));
  EXPECT_EQ(economy::奖品表问题(*core::取数据表("抽奖配置")), "") << "255 prizes";
}

TEST_F(Lottery, ModesChargeThenAnswerInOneReplyThenGrant) {
  ASSERT_TRUE(test_support::set_table("抽奖配置", kOnePerTier));
  struct Case {
    const char* what;
    int left;
    const char* request;
    std::vector<std::string> reply;  // up to A118
    int left_after;
    int herbs_after;  // tier 4's prize: every ordinary draw with all chances 0
  };
  const std::vector<std::string> ten = {"B146", "B146", "B146", "B146", "B146",
                                        "B146", "B146", "B146", "B146", "B146"};
  // Builds the reply of a draw that is played: the head, the animations, then the closing A118.
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& middle) {
    head.insert(head.end(), middle.begin(), middle.end());
    head.push_back("A118");
    return head;
  };
  // The cases share one bag and their order matters, because the herbs add up: mode 1 gives 1,
  // mode 3 ten more for 11, and the premium mode 2 gives a horn, so the herbs stay at 11. Mode 3
  // without draws gets a tip alone, mode 4 a tip and A118, mode 7 nothing.
  const Case cases[] = {
      {"mode 3 with none left", 0, "B1 49 03", {"1FE5 抽奖次数不足"}, 0, 0},
      {"mode 4 with 99 left", 99, "B1 49 04", {"1FE5 抽奖次数不足", "A118"}, 99, 0},
      {"mode 7", 50, "B1 49 07", {}, 50, 0},
      {"mode 1", 1, "B1 49 01", with({"FFF7 036403=0"}, {"B146"}), 0, 1},
      {"mode 3", 12, "B1 49 03", with({"FFF7 036403=2"}, ten), 2, 11},
      {"mode 2", 10, "B1 49 02", with({"FFF7 036403=0"}, {"B146"}), 0, 11},
  };
  for (const Case& c : cases) {
    draws_left(c.left);
    const auto got = replies(*client_, c.request);
    std::vector<std::string> head = commands(got);
    const auto end = std::find(head.begin(), head.end(), "A118");
    // Packets after A118 come from the granting and are left out of the comparison. A reply
    // without A118 is compared whole.
    if (end != head.end()) head.erase(end + 1, head.end());
    EXPECT_EQ(head, c.reply) << c.what;
    EXPECT_EQ(cached(id(0), "角色").integer("抽奖"), c.left_after) << c.what;
    EXPECT_EQ(bag_units(id(0), "回春散"), c.herbs_after) << c.what;
    // Expected replies longer than two entries are those of draws that were played. The list
    // matched from the front, so the same index finds A118 among the raw packets.
    if (!got.empty() && c.reply.size() > 2) {
      // The fixed end, and the animation of an ordinary draw with every chance at 0.
      EXPECT_EQ(net_test::hex(got[c.reply.size() - 1]), kA118) << c.what;
      // The premium draw is left out because its animation shows tier 3, not t4 and 04.
      if (std::string(c.request) != "B1 49 02") {
        EXPECT_EQ(payload(got[1]), "B1 46 " + text8("t4") + " 04") << c.what;
      }
    }
  }
  EXPECT_EQ(bag_units(id(0), "喇叭"), 1) << "the premium draw with every chance at 0 gives tier 3";
}

TEST_F(Lottery, TiersTestThreeChancesInOrderThenTheSmallOne) {
  // With every chance at 50, a scripted 1 hits and a scripted 10000 misses.
  chances(50, 50, 50, 50);
  struct Case {
    bool premium;
    std::vector<std::int32_t> script;
    std::int32_t tier;
  };
  // The first three chances are all rolled even after a hit, and the best tier hit wins: premium
  // 1, 1, 1 gives tier 0. An ordinary draw uses up the first two rolls but ignores their hits, so
  // the same rolls give tier 2. A fourth roll, for the small prize, is made just when an ordinary
  // draw misses the third: 1, 1, 10000, 1 gives tier 3.
  const Case cases[] = {
      {true, {1, 10000, 10000}, 0},          {true, {10000, 1, 10000}, 1},     {true, {1, 1, 1}, 0},
      {true, {10000, 10000, 1}, 2},          {true, {10000, 10000, 10000}, 3}, {false, {1, 1, 1}, 2},
      {false, {1, 1, 10000, 1}, 3},          {false, {1, 1, 10000, 10000}, 4},
  };
  for (const Case& c : cases) {
    core::random::script(c.script);
    std::int32_t tier = -1;
    logic([&] { tier = economy::抽奖_取介数(c.premium); });
    EXPECT_EQ(tier, c.tier) << c.premium << " " << c.script.size();
    EXPECT_EQ(core::random::script_left(), 0u) << "every test is made, and no other";
  }
  // Here the rolls are not scripted: a chance of 100 must hit whatever is rolled, so twenty rounds
  // have to agree.
  chances(0, 0, 100, 0);
  for (int i = 0; i < 20; ++i) {
    logic([&] {
      EXPECT_EQ(economy::抽奖_取介数(false), 2);
      EXPECT_LE(economy::抽奖_取介数(true), 2);
    });
  }
}

TEST_F(Lottery, PrizesByKindAndRoomForEveryDraw) {
  // Premium draws with every chance 0 land on tier 3; the prize there changes per case.
  struct Case {
    const char* what;
    const char* prize;
    std::string pets;
    int free_slots;
    std::vector<std::string> mails;
    std::vector<std::string> shouts;
    const char* bag_level;  // the level of the item placed, "" for none
  };
  const std::string notice = "6 特大喜讯！惊闻#Y检" + std::to_string(id(0)) +
                             "#n在本期充值好礼活动中通过#R大额抽奖#n幸运的抽中#Y特等好礼#n获得了#R玄武#n，真是羡煞旁人！"
                             "人品好到没人性阿！";
  // The eight-pet case still shouts its prize but delivers it by mail. The equipment takes level
  // 30 from the character set up in SetUp. A name that is no item, pet or special prize is charged
  // for and gives nothing.
  const Case cases[] = {
      {"a pet", "玄武", "{}", 125, {}, {notice}, ""},
      {"a pet with every place taken", "玄武", pets_json(8), 125, {"#I宠物|玄武(神兽)#r1#I"}, {notice}, ""},
      {"a level-20 jewellery", "20级首饰", "{}", 125, {}, {}, "20"},
      {"full-attribute equipment of the character's level", "稀有满属性装备", "{}", 125, {}, {}, "30"},
      {"no name of any kind", "不存在", "{}", 125, {}, {}, ""},
  };
  for (const Case& c : cases) {
    // The prize under test stands alone in tier 3, where a premium draw with all chances at 0
    // lands.
    ASSERT_TRUE(test_support::set_table("抽奖配置", std::string(R"({"0":{"a":""},"1":{"a":""},"2":{"a":""},"3":{")") +
                                                      c.prize + R"(":"x"},"4":{"a":""}})"));
    cache(id(0), "宠物", c.pets);
    cache(id(0), "背包", "{}");
    cache(id(0), "邮件", "{}");
    draws_left(10);
    const auto got = replies(*client_, "B1 49 02");
    EXPECT_EQ(cached(id(0), "角色").integer("抽奖"), 0) << c.what;
    EXPECT_EQ(attachments(), c.mails) << c.what;
    EXPECT_EQ(shouts(got), c.shouts) << c.what;
    const 配置表 bag = cached(id(0), "背包");
    EXPECT_EQ(bag.size(), *c.bag_level ? 1u : 0u) << c.what;
    if (*c.bag_level) {
      // Slot 41 is the first bag slot, so the one item placed in an empty bag is found there;
      // member 205 holds its level.
      EXPECT_EQ(bag.text("//41.0.205"), c.bag_level) << c.what;
    }
  }

  // Ten draws need ten free slots: with nine the tip and A118, nothing charged.
  ASSERT_TRUE(test_support::set_table("抽奖配置", kOnePerTier));
  // The prize here is the herb that already fills the bag, and nine free slots are still refused:
  // the check counts free slots, not room in the stacks.
  cache(id(0), "背包", full_bag(9));
  draws_left(10);
  EXPECT_EQ(replies_described(*client_, "B1 49 03"), (std::vector<std::string>{"1FE5 背包不足!", "A118"}));
  EXPECT_EQ(cached(id(0), "角色").integer("抽奖"), 10);
  cache(id(0), "背包", full_bag(10));
  EXPECT_EQ(replies_described(*client_, "B1 49 03").back(), "A004");
  EXPECT_EQ(cached(id(0), "角色").integer("抽奖"), 0);
}

// The anniversary pool: settings from the loaded copy, quotas from the file.
class Anniversary : public Lottery {
 protected:
  void SetUp() override {
    Lottery::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The default pool: no treasure, box or pack can be hit until a test calls set_pool again with
    // other chances.
    set_pool(R"("18级法宝":0,"24级法宝":0,"盲盒几率":0,"礼包几率":0)", R"("24级金印":5,"18级火珠":5)", 1);
  }
  // The pool file and its loaded copy alike: the chances given, the quotas given for
  // the treasures, each pet's quota the same.
  void set_pool(const std::string& chances, const std::string& treasures, int pet_quota) {
    std::string pets;
    const char* names[] = {"疆良", "东山神灵", "玄武", "朱雀", "九尾狐"};
    for (int n = 1; n <= 5; ++n) {
      pets += std::string(n > 1 ? "," : "") + "\"自定义宠物奖励" + std::to_string(n) + "宠物\":\"" + names[n - 1] +
              "\",\"自定义宠物奖励" + std::to_string(n) + "剩余\":" + std::to_string(pet_quota);
    }
    // Minimum and maximum are equal, so the experience is always 100 and the 阴德 always 10. One
    // draw costs 100 points and ten cost 900.
    pool_ = R"({"奖池经验":{"最小经验":100,"最大经验":100},"奖池阴德":{"最小阴德":10,"最大阴德":10},"奖池几率":{)" + chances +
            R"(},"奖池消耗":{"一次消耗积分":100,"十次消耗积分":900},"道具组奖励":{"道具奖励":"回春散"},)"
            R"("奖池礼包":{"礼包奖励":"宠物强化丹"},"奖池盲盒":{"盲盒奖励":"道具盲盒"},"奖池奖励":{)" +
            treasures + R"(},"宠物组奖励":{)" + pets + "}}";
    write_pool(pool_);
    ASSERT_TRUE(test_support::set_table("奖池", pool_));
  }
  // Changes the file and leaves the loaded copy alone, which is how the tests play an operator's
  // edit.
  void write_pool(const std::string& json) { run_dir_.write("墨川配置/奖池.json", json); }
  配置表 pool_file() { return 配置表::from_text(run_dir_.read("墨川配置/奖池.json")); }
  void points(int n) {
    角色文档 d = cached(id(0), "角色");
    d.set_int("积分", n);
    cache(id(0), "角色", d.dump());
  }
  // Calls the draw directly for the connection and collects the packets it sends to the client,
  // with no dialog in between.
  std::vector<字节集> draw(int times) {
    const net::ConnectionId c = connection_of(id(0));
    return packets_of(*client_, c, [&] { economy::周年献花(c, times); });
  }
  // The per-draw script of a draw that pays 阴德 and experience and misses the blind box
  // and the gift pack; what follows belongs to the pet and treasure steps.
  static void base(std::vector<std::int32_t>& s) { s.insert(s.end(), {1, 10, 100, 10000, 10000}); }
  static std::string notice(int who, const std::string& prize) {
    return "#23#Y检" + std::to_string(who) + "#R在全服抽奖#n时意外获得了#R" + prize + "#n,运气真的是太好了!!#23";
  }

  // The pool as set_pool last built it. Later edits through write_pool are not recorded here, so
  // tests can start again from it.
  std::string pool_;
};

TEST_F(Anniversary, StatusBoxShowsFileQuotasAndLoadedPetNames) {
  // Just one treasure has a quota; the box must list the others with 0.
  set_pool(R"("18级法宝":0)", R"("24级土斗":3)", 0);
  // An operator's edit of the file: pet 2's quota shows at once, its new name does not.
  配置表 edited = 配置表::from_text(pool_);
  // The file alone is changed. Pet 2 therefore appears as 东山神灵 with 4: the name from the loaded
  // copy, the quota from the file.
  edited.set_int("//宠物组奖励.自定义宠物奖励2剩余", 4);
  edited.set_text("//宠物组奖励.自定义宠物奖励2宠物", "青蛙");
  write_pool(edited.dump());
  const net::ConnectionId c = connection_of(id(0));
  const auto got = packets_of(*client_, c, [&] { economy::周年献花轮播(c); });
  ASSERT_EQ(got.size(), 1u);
  const std::string text =
      "\r\n       #Y当前奖池剩余奖品信息公示#n：   \r\n\r\n 蓝色数字代表奖品剩余数量\r\n【24级土斗/#B3#n】\r\n【24级金印/#B0"
      "#n】【24级火珠/#B0#n】\r\n【24级火镜/#B0#n】\r\n【18级土斗/#B0#n】【18级金印/#B0#n】\r\n【18级火珠/#B0#n】【18级"
      "火镜/#B0#n】\r\n【疆良#B0#n】【东山神灵#B4#n】\r\n【玄武#B0#n】【朱雀#B0#n】【九尾狐#B0#n】\r\n\r\n未抽中奖池奖励，"
      "可以随机获得道具奖励以及阴德奖励，经验奖励\r\n\r\n奖池奖品数量每天更新，如奖池某个奖品数量为0则无法抽中\r\n";
  封包写入类 w;
  w.写十六进制("B0 B8");
  w.写文本_短长度(text, true, true);
  w.写整数(60, true);
  w.写字节(0);
  w.写文本("周年献花");
  w.写十六进制("00 00 03 00 00 00 00");
  EXPECT_EQ(payload(got[0]), net_test::hex(w.取字节集()));

  // Without the file every quota shows 0.
  std::filesystem::remove(run_dir_.path() + "/墨川配置/奖池.json");
  const auto zeros = packets_of(*client_, c, [&] { economy::周年献花轮播(c); });
  ASSERT_EQ(zeros.size(), 1u);
  封包读取类 r(zeros[0]);
  // Skips the header and the command to reach the text. The loaded copy still says 3 for this
  // treasure, so a 0 proves that the quota was looked for in the file.
  r.跳过(12);
  EXPECT_NE(r.读文本_短长度().find("【24级土斗/#B0#n】"), std::string::npos);
}

TEST_F(Anniversary, RefusalsInOrderChargeNothing) {
  struct Case {
    const char* what;
    bool file;
    const char* list;  // the blind-box list
    int pets;
    int points;
    int times;
    const char* tip;
  };
  // The first and third cases also break later rules, so their tip shows which check comes first:
  // settings, then pet places, then points. The list "|" is a separator with no name beside it.
  // 899 is one point below the price of ten draws.
  const Case cases[] = {
      {"no pool file, eight pets, no points", false, "道具盲盒", 8, 0, 1, "#Y奖励配置异常，请联系GM处理！"},
      {"an empty blind-box list", true, "|", 0, 1000, 1, "#Y奖励配置异常，请联系GM处理！"},
      {"eight pets and no points", true, "道具盲盒", 8, 0, 1, "#R宠物携带上限，无法抽奖，清理宠物后再来抽奖"},
      {"899 points for ten draws", true, "道具盲盒", 7, 899, 10,
       "角色积分不足#R900#n，无法抽奖，等等积分足够后再来吧"},
  };
  for (const Case& c : cases) {
    // Starts from pool_ for each case, so the blind-box list of one case does not carry over into
    // the next.
    配置表 settings = 配置表::from_text(pool_);
    settings.set_text("//奖池盲盒.盲盒奖励", c.list);
    ASSERT_TRUE(test_support::set_table("奖池", settings.dump()));
    if (c.file) {
      write_pool(pool_);
    } else {
      std::filesystem::remove(run_dir_.path() + "/墨川配置/奖池.json");
    }
    cache(id(0), "宠物", pets_json(c.pets));
    points(c.points);
    EXPECT_EQ(commands(draw(c.times)), std::vector<std::string>{std::string("1FE5 ") + c.tip}) << c.what;
    EXPECT_EQ(cached(id(0), "角色").integer("积分"), c.points) << c.what;
  }
}

TEST_F(Anniversary, TenDrawsWithBoxesAndPacksAndNoQuotaWriteNothing) {
  // Chances of 100 make a box and a pack certain in each of the ten draws, while the treasures
  // stay at 0. No quota is spent, so the pool file has no reason to be written.
  set_pool(R"("18级法宝":0,"24级法宝":0,"盲盒几率":100,"礼包几率":100)", R"("18级火珠":5)", 1);
  points(900);
  std::uint64_t writes = 0;
  logic([&] { writes = economy::奖池写入序号(); });
  draw(10);
  EXPECT_EQ(cached(id(0), "角色").integer("积分"), 0) << "exactly the price";
  EXPECT_EQ(bag_units(id(0), "道具盲盒"), 10);
  EXPECT_EQ(bag_units(id(0), "宠物强化丹"), 10);
  const int herbs = bag_units(id(0), "回春散");
  // Each draw adds 10 to the sum, as one herb or as 10 阴德; four herbs and 60 阴德 make 100. The
  // rolls are not scripted, so the split may vary but the sum may not.
  EXPECT_EQ(herbs * 10 + cached(id(0), "角色").integer("悟道灵气"), 100) << "ten base rewards, 阴德 10 or an item";
  logic([&] { EXPECT_EQ(economy::奖池写入序号(), writes); });
}

TEST_F(Anniversary, TreasuresSpendTheirQuotaAndAnExhaustedOneEndsTheDraw) {
  set_pool(R"("18级法宝":100,"24级法宝":100,"盲盒几率":0,"礼包几率":0)", R"("18级火珠":5,"24级金印":1)", 1);
  points(900);
  // Draws 1 and 2: 18级火珠 (roll 4), then 24级金印 (roll 3: the only one, so the second
  // draw's is exhausted). Draws 3 to 10: 18级土斗 (roll 1), none left: the draw ends.
  std::vector<std::int32_t> s;
  base(s);
  // After the base rolls: 10000 misses the pet, 1 hits the level-18 chance, 4 picks the 火珠 and 500
  // is used in giving it; then 1, 3 and 500 do the same for the level-24 金印. The second draw stops
  // after its 3, because nothing is given and no further roll is made.
  s.insert(s.end(), {10000, 1, 4, 500, 1, 3, 500});
  base(s);
  s.insert(s.end(), {10000, 1, 4, 500, 1, 3});
  for (int d = 3; d <= 10; ++d) {
    base(s);
    s.insert(s.end(), {10000, 1, 1});
  }
  core::random::script(s);
  const auto got = draw(10);
  EXPECT_EQ(core::random::script_left(), 0u) << "no step after an exhausted quota";
  const std::string pearl = notice(id(0), "18级火珠");
  const std::string seal = notice(id(0), "24级金印");
  // Each prize is told on channels 6, 19, 30 and 7 in that order, so three prizes make twelve
  // shouts.
  EXPECT_EQ(shouts(got), (std::vector<std::string>{"6 " + pearl, "19 " + pearl, "30 " + pearl, "7 " + pearl, "6 " + seal,
                                                   "19 " + seal, "30 " + seal, "7 " + seal, "6 " + pearl, "19 " + pearl,
                                                   "30 " + pearl, "7 " + pearl}));
  std::vector<std::string> treasures;
  const 配置表 bag = cached(id(0), "背包");
  for (const std::string& slot : bag.member_names()) {
    // Member 206 with 8192 picks the treasures out of the bag. They arrive under other names:
    // 18级火珠 as 定海珠 and 24级金印 as 番天印.
    if (bag.integer("//" + slot + ".0.206") != 8192) continue;
    treasures.push_back(bag.text("//" + slot + ".0.1") + "/" + bag.text("//" + slot + ".0.31") + "/" +
                        bag.text("//" + slot + ".0.899"));
  }
  EXPECT_EQ(treasures, (std::vector<std::string>{"定海珠/18/4", "番天印/24/1", "定海珠/18/4"}));
  // The quotas reach the file some time after the reply, so it is polled: two 火珠 take 5 to 3 and
  // one 金印 takes 1 to 0.
  EXPECT_TRUE(test_support::eventually([&] {
    const 配置表 file = pool_file();
    return file.integer("//奖池奖励.18级火珠") == 3 && file.integer("//奖池奖励.24级金印") == 0;
  })) << run_dir_.read("墨川配置/奖池.json");
  EXPECT_EQ(pool_file().text("//宠物组奖励.自定义宠物奖励1宠物"), "疆良") << "the rest of the file stays";

  // An operator's refill counts at the next request.
  配置表 refilled = pool_file();
  refilled.set_int("//奖池奖励.24级金印", 10);
  write_pool(refilled.dump());
  points(100);
  s.clear();
  base(s);
  s.insert(s.end(), {10000, 1, 4, 500, 1, 3, 500});
  core::random::script(s);
  const auto again = draw(1);
  // Two prizes at four shouts each. The refilled 金印 goes from 10 to 9 and the 火珠 from 3 to 2.
  EXPECT_EQ(shouts(again).size(), 8u);
  EXPECT_TRUE(test_support::eventually([&] {
    const 配置表 file = pool_file();
    return file.integer("//奖池奖励.18级火珠") == 2 && file.integer("//奖池奖励.24级金印") == 9;
  })) << run_dir_.read("墨川配置/奖池.json");
}

TEST_F(Anniversary, APrizeWithoutRoomIsMailedAndStillSpendsItsQuota) {
  set_pool(R"("18级法宝":0,"24级法宝":50,"盲盒几率":0,"礼包几率":0,"宠物几率":100)", R"("24级土斗":1)", 1);
  points(900);
  // Seven pets leave one place and the bag has no free slot, so the first pet fits and everything
  // after it has to be mailed.
  cache(id(0), "宠物", pets_json(7));
  cache(id(0), "背包", full_bag(0));
  // Draw 1: pet 1 takes the last place. Draw 2: pet 2 finds none and is mailed, then the
  // 24级土斗 finds a full bag and is mailed too. Draws 3 to 10: pet 1 again, none left.
  std::vector<std::int32_t> s;
  base(s);
  // 1 hits the pet chance and the next 1 picks pet 1. The two 10000 miss the treasures; the
  // level-18 chance is 0 and still uses up its roll.
  s.insert(s.end(), {1, 1, 10000, 10000});
  base(s);
  // Compared with a prize that fits, a mailed one takes one more roll: pet 2 is followed by a 500,
  // and the treasure by 500 and 600.
  s.insert(s.end(), {1, 2, 500, 10000, 1, 1, 500, 600});
  for (int d = 3; d <= 10; ++d) {
    base(s);
    // Pet 1's quota of 1 went in the first draw, so these draws end before the treasure rolls.
    s.insert(s.end(), {1, 1});
  }
  core::random::script(s);
  const auto got = draw(10);
  EXPECT_EQ(core::random::script_left(), 0u);
  EXPECT_EQ(attachments(), (std::vector<std::string>{"#I宠物|东山神灵(神兽)#r1#I", "#I物品|混元金斗·24级#r1#I"}));
  EXPECT_EQ(shouts(got).size(), 12u) << "three prizes given, each told four times";
  // Seven pets and the one that found a place; the mailed pet is not among them.
  EXPECT_EQ(cached(id(0), "宠物").member_names().size(), 8u);
  EXPECT_TRUE(test_support::eventually([&] {
    const 配置表 file = pool_file();
    return file.integer("//宠物组奖励.自定义宠物奖励1剩余") == 0 && file.integer("//宠物组奖励.自定义宠物奖励2剩余") == 0 &&
           file.integer("//奖池奖励.24级土斗") == 0;
  })) << run_dir_.read("墨川配置/奖池.json");
}

// 16001: an NPC with no menu of its own, so its options take the common routes.
TEST_F(Anniversary, DialogOptionsReachTheBoxAndTheDraw) {
  // Exactly the price of one draw, so a balance of 0 at the end shows that the option was carried
  // out once.
  points(100);
  const net::ConnectionId c = connection_of(id(0));
  EXPECT_EQ(commands(packets_of(*client_, c, [&] { 组合npc对话框(c, 16001, "", 6000, "[查询献花份额][周年献花一][离开]"); })),
            std::vector<std::string>{"2037"});
  封包写入类 box;
  // A dialog choice is the command 3038, the NPC's number and the text of the option as the dialog
  // offered it.
  box.写短整数(0x3038, true);
  box.写整数(16001, true);
  box.写文本("查询献花份额");
  EXPECT_EQ(commands(replies(*client_, net_test::hex(box.取字节集()))).back(), "B0B8");
  封包写入类 one;
  one.写短整数(0x3038, true);
  one.写整数(16001, true);
  one.写文本("周年献花一");
  // The reply is not looked at; the points charged are the evidence that the draw was reached.
  replies(*client_, net_test::hex(one.取字节集()));
  EXPECT_EQ(cached(id(0), "角色").integer("积分"), 0);
}

}  // namespace
