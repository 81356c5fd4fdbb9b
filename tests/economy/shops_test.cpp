// The mall (FF DB list, 20DA purchases and coin packs) and the NPC shops (FF DF windows,
// A0 07, D0 01, the school task's offer and the 3044 purchase) over the real socket.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "character/grants.h"
#include "core/config.h"
#include "economy/shops/mall.h"
#include "economy/shops/npc_shops.h"
#include "support/sample_data.h"
#include "wire_text.h"

namespace {

using economy_test::squash;

// Sends purchases through a connected client and checks the replies against the currencies and bag
// of the cached character. The fixture loads the sample tables, lays the shop files in the run
// directory and puts one character online with known balances; tests then replace the character,
// bag, task or tables they need. Most purchases go through send(), which moves the clock on first.
// Balances carry over from one request to the next within a test, so the rows of the case tables
// depend on their order.
constexpr const char* kShopTables[] = {"道具配置", "叠加配置", "装备配置", "商城配置", "药店配置", "杂货配置"};

class Shops : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A skip or fatal failure inside the base SetUp returns from that function alone, so it has to
    // be asked about here before the set-up goes on.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* t : kShopTables) ASSERT_TRUE(test_support::load_sample_table(t)) << t;
    // The coin packs and the shop files are read from the run directory at each purchase.
    for (const char* f : {"商店/金币配置.json", "商店/药店配置.json", "商店/杂货配置.json", "道具/妖石属性.json"}) {
      lay_file(std::string("data/") + f, test_support::sample_file(std::string("data/") + f));
    }
    // The purchase tests count down from these balances unless they set the character again.
    character(id(0), R"("金元宝":10000,"银元宝":100,"游戏币":1000000)");
    cache(id(0), "背包", "{}");
    cache(id(0), "任务", "{}");
    client_ = &online(id(0));
    conn_ = connection_of(id(0));
  }
  // gtest runs this even when SetUp skipped or failed, so the tables may be unloaded without
  // having been loaded.
  void TearDown() override {
    for (const char* t : kShopTables) test_support::unload_table(t);
    RequestTest::TearDown();
  }
  // Writes a file below the run directory, making its folders first. An existing file is replaced,
  // which lets a test put its own shop file over the sample one.
  void lay_file(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(run_dir_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the next request reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Each request a second after the last, past the gate of the purchases.
  std::vector<std::string> send(const std::string& payload) {
    // The counter goes up before use, so the first request is at 12:00:01. It is passed on as the
    // seconds with no carry into minutes, which limits a test to 59 steps.
    at(2026, 5, 1, 12, 0, ++second_);
    return replies_described(*client_, payload);
  }
  static std::string mall(const std::string& key, int count, const std::string& kind = "") {
    封包写入类 w;
    w.写文本_短长度(kind, true, true);
    return "20 DA " + text8(key) + be16(count) + net_test::hex(w.取字节集());
  }
  static std::string shop(int npc, int index, int count) { return "30 44 " + be32(npc) + be16(index) + be16(count); }
  std::int64_t field(const char* name) const { return cached(id(0), "角色").integer64(name); }
  // Counts slots, not units: a stack of 98 is one. The path reads member "1" of group "0" in the
  // slot, the item's name.
  int slots_named(const std::string& name) const {
    int n = 0;
    const 配置表 bag = cached(id(0), "背包");
    for (const std::string& slot : bag.member_names()) n += bag.text("//" + slot + ".0.1") == name ? 1 : 0;
    return n;
  }

  test_support::ProtocolClient* client_ = nullptr;
  net::ConnectionId conn_ = 0;
  int second_ = 0;
};

TEST_F(Shops, MallListByteForByte) {
  ASSERT_TRUE(test_support::set_table("商城配置", "{}"));
  // The list is built from the table by this call, so it has to follow each set_table; otherwise
  // the reply would still show the earlier goods.
  logic([] { economy::商城_初始化(); });
  auto packets = replies(*client_, "D3 6E " + text8("x") + text8(""));
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(net_test::hex(packets[0]), "4D 5A 00 00 00 00 00 00 00 07 FF DB 01 00 00 00 00");

  // K1 gives every field the reply shows a value, K2 has a name alone. The second row therefore
  // pins what an absent field is sent as: zero for the type, the positions and the price.
  ASSERT_TRUE(test_support::set_table(
      "商城配置", R"({"K1":{"名字":"喇叭","元宝类型":2,"位置排序":3,"推荐位置":4,"是否推荐":1,"道具价格":70000,"商城位置":5},)"
                 R"("K2":{"名字":"龟甲"}})"));
  logic([] { economy::商城_初始化(); });
  packets = replies(*client_, "00 D8 " + text8("") + text8(""));
  ASSERT_EQ(packets.size(), 1u);
  const std::string tail = "64 FF FF FF FF";
  EXPECT_EQ(squash(payload(packets[0])),
            squash("FF DB 01 00 00 00 02 " + text8("喇叭") + " " + text8("K1") + " 00 02 00 03 00 04 FF FF 00 01 " + be32(70000) +
                " " + tail + " 05 FF FF 00 00 FF 00 00 00 00 00 00 00 00 " + text8("龟甲") + " " + text8("K2") +
                " 00 00 00 00 00 00 FF FF 00 00 00 00 00 00 " + tail + " 00 FF FF 00 00 FF 00 00 00 00 00 00 00 00"));
  // With the texts the other way round there is no reply: a non-empty first text still got the
  // list above, a non-empty second one does not.
  EXPECT_EQ(replies_described(*client_, "D3 6E " + text8("") + text8("x")), std::vector<std::string>{});
}

TEST_F(Shops, MallPurchases) {
  ASSERT_TRUE(test_support::set_table(
      "商城配置", R"({"G1":{"名字":"喇叭","元宝类型":1,"道具价格":100},"G2":{"名字":"喇叭","元宝类型":2,"道具价格":60},)"
                 R"("G3":{"名字":"喇叭","元宝类型":2,"道具价格":30000000},"G4":{"名字":"龙鳞手镯","元宝类型":1,"道具价格":10}})"));
  struct Case {
    const char* what;
    std::string request;
    std::vector<std::string> tail;  // the last replies
    std::int64_t gold, silver;
  };
  // Each row starts from the balances the row before left. G2 costs 60: silver goes from 100 to
  // 40, then is too short, so gold goes from 10,000 to 9,940. 98 of G1 take 9,800 of the 9,880
  // left. The last row asks for 120 against 80 gold and 40 silver, which together would just do,
  // and is refused: the two are not added up.
  const Case cases[] = {
      {"count 0", mall("G1", 0), {}, 10000, 100},
      {"count 101", mall("G1", 101), {}, 10000, 100},
      {"unknown goods", mall("GX", 1), {}, 10000, 100},
      {"a total past 32 bits", mall("G3", 100), {}, 10000, 100},
      {"silver first", mall("G2", 1), {"FFF7 007703=40"}, 10000, 40},
      {"silver short: gold", mall("G2", 1), {"FFF7 007803=9940"}, 9940, 40},
      {"gold_coin pays gold", mall("G2", 1, "gold_coin"), {"FFF7 007803=9880"}, 9880, 40},
      {"gold only, a hundred", mall("G1", 98), {"FFF7 007803=80"}, 80, 40},
      {"gold short", mall("G1", 1), {"1FE5 你的金元宝不足"}, 80, 40},
      {"neither", mall("G2", 2), {"1FE5 你的元宝不足"}, 80, 40},
  };
  for (const Case& c : cases) {
    const auto got = send(c.request);
    // Has to stop the test here, because with fewer replies than the tail the iterator below would
    // point before the beginning. Replies ahead of the tail are not compared.
    ASSERT_GE(got.size(), c.tail.size()) << c.what;
    EXPECT_EQ(std::vector<std::string>(got.end() - static_cast<std::ptrdiff_t>(c.tail.size()), got.end()), c.tail)
        << c.what;
    if (c.tail.empty()) {
      EXPECT_TRUE(got.empty()) << c.what;
    }
    EXPECT_EQ(field("金元宝"), c.gold) << c.what;
    EXPECT_EQ(field("银元宝"), c.silver) << c.what;
  }
  // The three single purchases of G2 and the 98 of G1; the refused rows added nothing.
  EXPECT_EQ(bag_units(id(0), "喇叭"), 1 + 1 + 1 + 98);

  character(id(0), R"("金元宝":100)");
  const auto bracelets = send(mall("G4", 3));
  EXPECT_EQ(bracelets.back(), "FFF7 007803=70");
  EXPECT_EQ(slots_named("龙鳞手镯"), 3) << "one bracelet a unit";
  // A second request in the second of the last gated one is dropped.
  EXPECT_EQ(replies_described(*client_, mall("G4", 1)), std::vector<std::string>{});
  EXPECT_EQ(field("金元宝"), 70);
}

TEST_F(Shops, MallRoomIsCheckedBeforePayment) {
  std::string bag = "{";
  // Slots 41 to 165 make 125 entries, each holding a sword that is neither of the goods sold
  // below, so no stack can take them in.
  for (int slot = 41; slot <= 165; ++slot) {
    bag += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + R"(":{"0":{"1":"青岚剑","31":1,"74":1,"203":1,"205":1}})";
  }
  cache(id(0), "背包", bag + "}");
  ASSERT_TRUE(test_support::set_table("商城配置", R"({"G1":{"名字":"超级神兽丹","元宝类型":1,"道具价格":10},)"
                                                 R"("G4":{"名字":"龙鳞手镯","元宝类型":1,"道具价格":10}})"));
  EXPECT_EQ(send(mall("G1", 1)), std::vector<std::string>{"1FE5 背包不足"});
  EXPECT_EQ(send(mall("G4", 1)), std::vector<std::string>{"1FE5 背包不足!"});
  // Both refusals must come before any gold is taken.
  EXPECT_EQ(field("金元宝"), 10000);
}

TEST_F(Shops, CoinPacks) {
  character(id(0), R"("金元宝":1000,"游戏币":1000000)");
  // The pack costs 100 gold (1,000 to 900) and adds 1,000,000 coins.
  EXPECT_EQ(send(mall("C0000001", 1)),
            (std::vector<std::string>{"FFF7 001B03=2000000", "FFF7 007803=900",
                                      "5001 你购买了" + 外部_金币到文本(1000000) + "文钱"}));
  // A purchase is counted in a field named after the pack; the unlisted pack below must not leave
  // such a field behind.
  EXPECT_EQ(field("C0000001限购"), 1);
  EXPECT_EQ(send(mall("C0000009", 1)), std::vector<std::string>{}) << "not a listed pack";
  EXPECT_FALSE(cached(id(0), "角色").has("C0000009限购"));
  // 1,999,000,001 plus the pack's 1,000,000 is one past 2,000,000,000, so the pack is refused. The
  // 99 gold further down is one short of the price.
  character(id(0), R"("金元宝":1000,"游戏币":1999000001)");
  EXPECT_EQ(send(mall("C0000001", 1)), std::vector<std::string>{"1FE5 你的游戏币已达上限"});
  character(id(0), R"("金元宝":99,"游戏币":0)");
  EXPECT_EQ(send(mall("C0000001", 1)), std::vector<std::string>{"1FE5 你的元宝不足"});
  EXPECT_EQ(field("金元宝"), 99);
  EXPECT_EQ(field("游戏币"), 0);
}

TEST_F(Shops, ShopWindows) {
  // The grocery at any NPC carries its id; rows run from the last goods down, with the
  // row's own number; the drug store's numbers are its keys in file order.
  auto fdf = [&](bool grocery) {
    auto packets = packets_of(*client_, conn_, [&] {
      if (grocery) {
        economy::商店_打开杂货(conn_, 20000);
      } else {
        economy::商店_打开药店(conn_);
      }
    });
    EXPECT_EQ(packets.size(), 1u);
    // at() throws if no packet came, since the EXPECT above does not stop the lambda.
    封包读取类 r(packets.at(0));
    // Ten bytes of header and the two of the command, as in the empty mall list: 4D 5A up to the
    // length 00 07, then FF DB.
    r.跳过(12);
    // A braced list is evaluated from left to right, so the NPC id is read before the short that
    // follows it. The same reads as function arguments would have no fixed order.
    std::vector<std::string> out{std::to_string(r.读整数()), std::to_string(r.读短整数())};
    r.跳过(6);
    const int n = r.读短整数();
    r.读短整数();
    for (int i = 0; i < n; ++i) {
      r.跳过(2 + 4);
      const std::string name = r.读文本();
      r.跳过(4 + 2 + 1);
      out.push_back(name + "#" + std::to_string(r.读短整数()));
    }
    return out;
  };
  EXPECT_EQ(fdf(true), (std::vector<std::string>{"20000", "1", "雷极弧光#6", "凝香幻彩#5", "风寂云清#4", "金钥匙#3",
                                                 "银钥匙#2", "龟甲#1", "喇叭#0"}));
  const auto drug = fdf(false);
  // Two header values and nine goods. This guards the fixed indexes below, up to 10.
  ASSERT_EQ(drug.size(), 11u);
  EXPECT_EQ(drug[0], "16298");
  EXPECT_EQ(drug[1], "0");
  EXPECT_EQ(drug[2], "超级归元露#0");
  EXPECT_EQ(drug[10], "凝神草#8");

  auto sizes = [&](const std::function<void()>& call) {
    std::vector<std::size_t> out;
    for (const 字节集& p : packets_of(*client_, conn_, call)) out.push_back(p.size());
    return out;
  };
  // Only packet lengths are compared for these three windows, so a changed value of the same width
  // goes unnoticed.
  EXPECT_EQ(sizes([&] { economy::商店_打开野生(conn_); }), std::vector<std::size_t>{1075});
  EXPECT_EQ(sizes([&] { economy::商店_打开变异(conn_); }), std::vector<std::size_t>{147});
  EXPECT_EQ(sizes([&] { economy::商店_打开神兽(conn_); }), std::vector<std::size_t>{75});
  const auto exchange = packets_of(*client_, conn_, [&] { economy::神兽兑换(conn_, "提交变异兑换神兽"); });
  ASSERT_EQ(exchange.size(), 1u);
  // Each byte takes three characters in the hex text, so position 30 is byte 10, the first after
  // the header, and 14 characters are five bytes.
  EXPECT_EQ(net_test::hex(exchange[0]).substr(30, 14), "D0 01 03 00 08");
}

TEST_F(Shops, ShopPurchases) {
  struct Case {
    const char* what;
    std::string request;
    std::vector<std::string> replies;
    std::int64_t money;
  };
  // The index in a request counts from 1 while the goods' keys count from "0": index 4 buys goods
  // "3". The grocery has seven goods, so 9 is past the end and 0 is before the start. Apart from
  // the lack of money, these refusals send nothing.
  const Case cases[] = {
      {"another NPC", shop(20000, 1, 1), {}, 1000000},
      {"count 0", shop(economy::k杂货NPC, 1, 0), {}, 1000000},
      {"count 101", shop(economy::k杂货NPC, 1, 101), {}, 1000000},
      {"no such goods", shop(economy::k杂货NPC, 9, 1), {}, 1000000},
      {"index 0", shop(economy::k杂货NPC, 0, 1), {}, 1000000},
      {"too little money", shop(economy::k杂货NPC, 7, 7), {"1FE5 游戏币不足"}, 1000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(send(c.request), c.replies) << c.what;
    EXPECT_EQ(field("游戏币"), c.money) << c.what;
  }
  // Goods "3" through the item grant, "4" and up as stones of the goods' level.
  EXPECT_EQ(send(shop(economy::k杂货NPC, 4, 2)).front(), "FFF7 001B03=900000");
  EXPECT_EQ(bag_units(id(0), "金钥匙"), 2);
  EXPECT_EQ(send(shop(economy::k杂货NPC, 6, 1)).front(), "FFF7 001B03=840000");
  const 配置表 bag = cached(id(0), "背包");
  bool stone = false;
  for (const std::string& slot : bag.member_names()) {
    // Keeps a match once found, so a later slot with the same name but another level cannot undo
    // it.
    if (bag.text("//" + slot + ".0.1") == "凝香幻彩") stone = bag.integer("//" + slot + ".0.31") == 2 || stone;
  }
  EXPECT_TRUE(stone) << bag.dump();
  EXPECT_EQ(send(shop(economy::k药店NPC, 1, 3)).front(), "FFF7 001B03=839700");
  EXPECT_EQ(bag_units(id(0), "凝神草"), 3);
}

TEST_F(Shops, ShopTotalsAtTheCap) {
  // Replaces the file laid by SetUp and needs no reload, as it is read at each purchase. At 100
  // units, index 2 comes to 3,000,000,000 and is dropped without even the tip about money, while
  // index 1 comes to exactly the balance and empties it.
  lay_file("data/商店/药店配置.json", R"({"0":{"商品名":"凝神草","价格":20000000},"1":{"商品名":"凝神草","价格":30000000}})");
  character(id(0), R"("游戏币":2000000000)");
  EXPECT_EQ(send(shop(economy::k药店NPC, 2, 100)), std::vector<std::string>{}) << "3,000,000,000";
  EXPECT_EQ(send(shop(economy::k药店NPC, 1, 100)).front(), "FFF7 001B03=0") << "exactly 2,000,000,000";
}

TEST_F(Shops, TheSchoolTaskOffersWhatItNeeds) {
  // An item wanted with type 1 makes the drug store send a second packet, the offer, after its
  // window. Type 2 further down wants a pet, and there the wild pet window brings the offer.
  cache(id(0), "任务", R"({"师门任务":{"名字":"师门任务","所需物品":"回春散","所需类型":1,"物品位置":1}})");
  const auto packets = packets_of(*client_, conn_, [&] { economy::商店_打开药店(conn_); });
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(describe(packets[1]), "B0B8");
  封包读取类 r(packets[1]);
  r.跳过(12);
  EXPECT_EQ(r.读文本_短长度(), "是否购买#R师门任务#n所需物品：#Y回春散");
  EXPECT_EQ(r.读整数(), 30);
  r.跳过(1);
  EXPECT_EQ(r.读文本(), "师门所需物品");
  // This request does not go through send(), so the clock is moved by hand.
  at(2026, 5, 1, 12, 0, ++second_);
  // The answer carries just "1" and names no goods, so it relies on the offer opened above. One
  // 回春散 costs 200: 1,000,000 becomes 999,800.
  EXPECT_EQ(replies_described(*client_, "51 00 " + text8("1")).front(), "FFF7 001B03=999800");
  EXPECT_EQ(bag_units(id(0), "回春散"), 1);

  cache(id(0), "任务", R"({"师门任务":{"名字":"师门任务","所需物品":"火鸦","所需类型":2}})");
  const auto wild = packets_of(*client_, conn_, [&] { economy::商店_打开野生(conn_); });
  ASSERT_EQ(wild.size(), 2u);
  封包读取类 w(wild[1]);
  w.跳过(12);
  EXPECT_EQ(w.读文本_短长度(), "是否购买#R师门任务#n所需宠物：#Y火鸦");
}

}  // namespace
