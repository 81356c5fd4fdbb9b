// The exchanges of the welfare NPCs and page over the real socket: the points exchange
// (D0C8 page D0C7, D0C6 exchange) with its stock written back to the file, the item and
// pet exchange tables, the fragment exchange and the gold-value query.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "carried_pets.h"
#include "option_fixture.h"
#include "net/packet_writer.h"
#include "support/sample_data.h"

namespace {

using namespace std::chrono_literals;
using items_test::bag_of;
using items_test::commands_of;
using items_test::slot;
using items_test::stack_json;
using items_test::tips_of;

// Big-endian numbers and a text8 field as payload hex.
std::string wire32(std::int32_t value) {
  封包写入类 w;
  // The true flag selects big-endian order: 1,000,000 becomes 00 0F 42 40.
  w.写整数(value, true);
  return items_test::hex(w.取字节集());
}
std::string wire16(std::int32_t value) {
  封包写入类 w;
  // Just the low 16 bits reach the wire, so 70,000 gives 11 70, which is 4,464. Expected pages
  // rely on the same cut for prices and points.
  w.写短整数(value, true);
  return items_test::hex(w.取字节集());
}
std::string wire_text8(std::string_view utf8) {
  封包写入类 w;
  w.写文本(utf8);
  return items_test::hex(w.取字节集());
}

// The system notices (3FFF, sender 0) among the packets: "<channel> <text>".
std::vector<std::string> notices(const std::vector<字节集>& packets) {
  std::vector<std::string> out;
  for (const 字节集& p : packets) {
    if (items_test::command_code(p) != 0x3FFF) continue;
    封包读取类 r(p);
    // Twelve bytes are the 10-byte packet header and the 2-byte command already tested above. The
    // integer and the text after the channel are read merely to reach the message; the sender is
    // not checked.
    r.跳过(12);
    const std::int32_t channel = r.读短整数();
    r.读整数();
    r.读文本();
    out.push_back(std::to_string(channel) + " " + r.读文本_短长度());
  }
  return out;
}

class Exchanges : public economy_test::OptionTest {
 protected:
  void SetUp() override {
    OptionTest::SetUp();
    // A skip or fatal failure in the base SetUp returns here like a normal call, so without this
    // test the tables would be loaded on a half-built fixture.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    at(2026, 5, 1, 12, 0, 0);
  }
  // GoogleTest runs this even when SetUp was skipped or failed, so it can meet tables that were
  // not loaded. Unloading keeps a table changed by set_table from reaching the next test.
  void TearDown() override {
    for (const char* table : kTables) test_support::unload_table(table);
    OptionTest::TearDown();
  }

  // Sets up player 0 with a bag, extra character members and pets. The members are a JSON fragment
  // without braces, such as "积分":29, while bag and pets are whole objects.
  Player holding(const std::string& bag, const std::string& members = "", const std::string& pets = "{}") {
    Player p = player(0, bag);
    character(p.id, members);
    cache(p.id, "宠物", pets);
    return p;
  }
  // A request past the one-second gate of the one before; what it caused.
  static std::vector<字节集> send(const Player& p, const std::string& hex) {
    // The fixture's clock is moved instead of sleeping; two seconds are clear of the gate.
    // Requests that must fall inside the gate have to call send_packet_hex directly.
    core::clock::advance(2s);
    EXPECT_TRUE(p.client->send_packet_hex(hex));
    return until_marker(p);
  }
  static std::string exchange(int row, int quantity) {
    // The row travels as one byte and the quantity as two, so exchange(0, 3) is D0 C6 00 00 03. A
    // row above 255 would wrap, 256 becoming row 0.
    const std::uint8_t index[] = {static_cast<std::uint8_t>(row)};
    return "D0 C6 " + items_test::hex(index) + " " + wire16(quantity);
  }
  std::int64_t member(const Player& p, const char* name) { return cached(p.id, "角色").integer64(name); }
  std::string points_file() {
    // Reads the file in the run directory, not the loaded table. A file that cannot be opened
    // gives an empty string rather than an error.
    std::ifstream in(run_dir_.path() + "/data/福利/积分配置.json", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Every item in the bag as "slot name×units".
  std::vector<std::string> items(const Player& p) {
    // The list follows the member order of the bag document, not the slot numbers, so expected
    // lists must name the slots in that order.
    std::vector<std::string> out;
    const 配置表 doc = bag(p);
    for (const std::string& s : doc.member_names()) {
      out.push_back(s + " " + doc.text("//" + s + ".0.1") + "×" + std::to_string(doc.integer("//" + s + ".0.203")));
    }
    return out;
  }

  // SetUp loads from this list and TearDown unloads from it, so a table added here gets both.
  static constexpr const char* kTables[] = {"积分配置", "自定义道具兑换道具", "自定义道具合成宠物", "道具招募三国",
                                            "宠物类型"};
};

// D0C7's head for the fixed clock: now, now + 1,000,000 twice, the points' low 16 bits, 0.
std::string points_page_head(std::int64_t points) {
  // The time is taken when this is called, and send moves the clock by two seconds. The expected
  // head therefore has to be built after the send it is compared with; one built earlier would be
  // two seconds behind.
  const std::int32_t now = 取时间戳();
  return "D0 C7 " + wire32(now) + " " + wire32(now + 1'000'000) + " " +
         wire32(now + 1'000'000) + " " + wire16(static_cast<std::int32_t>(points)) + " 00 00";
}

TEST_F(Exchanges, ThePageListsEveryRowWithItsStock) {
  ASSERT_TRUE(test_support::set_table("积分配置", R"({"0":{"奖励":"#I物品|喇叭#r1#I","积分":70000,"剩余":3},)"
                                                  R"("1":{"奖励":"#I经验|经验#r1#I","积分":5}})"));
  const Player p = holding("{}", R"("积分":70000)");
  const auto page = send(p, "D0 C8");
  ASSERT_EQ(page.size(), 1u);
  // 70,000 shows as its low 16 bits, 4,464; a missing stock as 0.
  EXPECT_EQ(payload(page[0]), points_page_head(70000) + " 02 00 " + wire_text8("#I物品|喇叭#r1#I") +
                                   " 11 70 00 03 01 " + wire_text8("#I经验|经验#r1#I") + " 00 05 00 00");
  ASSERT_TRUE(test_support::set_table("积分配置", "{}"));
  const auto empty = send(p, "D0 C8");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(payload(empty[0]), points_page_head(70000) + " 00");
  // The 19 payload bytes are the command (2), three times (12), the points (2), two zero bytes and
  // the row count (1); the 10 before them are the header.
  EXPECT_EQ(empty[0].size(), 10u + 19u);
}

TEST_F(Exchanges, RefusalsChangeNothing) {
  // The rows are priced against a balance of 29 so that the cases separate the checks. Three of
  // row 0 cost 30, one point too many, with just enough stock. Five of row 0 are both out of stock
  // and too dear, and the stock tip shows that stock is tested before points.
  ASSERT_TRUE(test_support::set_table(
      "积分配置", R"({"0":{"奖励":"#I物品|回春散#r1#I","积分":10,"剩余":3},"1":{"奖励":"#I宠物|玄武(神兽)#r1#I","积分":10,"剩余":9},)"
                  R"("2":{"奖励":"#I物品|喇叭#r1#I","积分":2000000000,"剩余":9},"3":{"奖励":"#I物品|回春散#r1#I","积分":1,"剩余":0}})"));
  // A null pets entry stands for eight carried pets, the full load. In the 32-bit case 2 ×
  // 2,000,000,000 is 4,000,000,000, which would wrap to -294,967,296.
  const struct {
    const char* what;
    int row, quantity;
    const char* pets;
    std::vector<std::string> tips;
  } cases[] = {
      {"quantity 0", 0, 0, "{}", {"一次最多兑换100个"}},
      {"quantity 101", 0, 101, "{}", {"一次最多兑换100个"}},
      {"no stock", 3, 1, "{}", {"奖品已被兑换完了,下次早点来"}},
      {"a row past the last", 4, 1, "{}", {"奖品已被兑换完了,下次早点来"}},
      {"less stock than asked", 0, 5, "{}", {"奖品不足"}},
      {"too few points", 0, 3, "{}", {"积分不足"}},
      // 2,000,000,000 × 2 in 32 bits is negative and would be paid by any balance.
      {"a price past 32 bits", 2, 2, "{}", {"积分不足"}},
      {"no pet place", 1, 1, nullptr, {"#R宠物携带上限，无法兑换宠物，清理宠物后再次兑换"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding("{}", R"("积分":29)", c.pets ? c.pets : economy_test::eight_carried_pets());
    const std::string bag_before = bag_text(p);
    const auto packets = send(p, exchange(c.row, c.quantity));
    EXPECT_EQ(tips_of(packets), c.tips);
    // The packet count equals the tip count, so a refusal sends no refreshed page and no balance
    // update along with its tip.
    EXPECT_EQ(packets.size(), c.tips.size()) << commands_of(packets);
    EXPECT_EQ(member(p, "积分"), 29);
    EXPECT_EQ(bag_text(p), bag_before);
  }
}

TEST_F(Exchanges, APrizeThatCannotBeGivenTakesNothing) {
  ASSERT_TRUE(test_support::set_table(
      "积分配置", R"({"0":{"奖励":"#I仙丹|回春散#r1#I","积分":1,"剩余":9},"1":{"奖励":"#I物品|无名之物#r1#I","积分":1,"剩余":9},)"
                  R"("2":{"奖励":"#I宠物|无名兽(神兽)#r1#I","积分":1,"剩余":9},"3":{"奖励":"回春散","积分":1,"剩余":9}})"));
  const Player p = holding("{}", R"("积分":100)");
  for (int row = 0; row <= 3; ++row) {
    SCOPED_TRACE(row);
    // These refusals are silent: not even a tip is sent.
    EXPECT_EQ(commands_of(send(p, exchange(row, 1))), "");
    EXPECT_EQ(member(p, "积分"), 100);
  }
}

TEST_F(Exchanges, AnItemExchangeChargesGivesLowersTheStockAndSaysSo) {
  // The stock goes to the file on the worker pool.
  ASSERT_TRUE(core::线程池().创建(2, 2));
  // The destructor stops the pool on every way out of the test, including the early return of a
  // failed ASSERT.
  struct PoolStop {
    ~PoolStop() { core::线程池().停止(0); }
  } pool_stop;
  // The run directory needs its own copy of the table, because the new stock is written into that
  // file and the test reads it back from there.
  run_dir_.write("data/福利/积分配置.json", test_support::sample_file("data/福利/积分配置.json"));
  const Player p = holding("{}", R"("积分":1000)");
  const auto packets = send(p, exchange(0, 3));
  EXPECT_EQ(member(p, "积分"), 1000 - 3 * 20);
  // The units follow the quantity asked for, 3, and not the 5 in the prize's text.
  EXPECT_EQ(items(p), std::vector<std::string>{"41 回春散×3"});
  ASSERT_FALSE(packets.empty());
  // The page comes last, its stock 50 − 3.
  EXPECT_TRUE(payload(packets.back()).starts_with(points_page_head(940))) << payload(packets.back());
  // 00 14 is the price 20 and 00 2F the stock 47.
  EXPECT_NE(payload(packets.back()).find(wire_text8("#I物品|回春散#r5#I") + " 00 14 00 2F"), std::string::npos);
  // The file gets the stock too, the rest of it as it was.
  EXPECT_TRUE(test_support::eventually([&] {
    const 配置表 file = 配置表::from_text(points_file());
    return file.integer("//0.剩余") == 47 && file.integer("//1.剩余") == 5 && file.text("//1.奖励") == "#I宠物|玄武(神兽)#r1#I";
  }));
  // What is left is what can be had: 47, then nothing.
  EXPECT_EQ(tips_of(send(p, exchange(0, 48))), std::vector<std::string>{"奖品不足"});
  // 47 × 20 is 940, exactly the points left. The next request then lacks both points and stock,
  // and again the stock tip wins.
  send(p, exchange(0, 47));
  EXPECT_EQ(tips_of(send(p, exchange(0, 1))), std::vector<std::string>{"奖品已被兑换完了,下次早点来"});
  EXPECT_TRUE(test_support::eventually([&] { return 配置表::from_text(points_file()).integer("//0.剩余") == 0; }));
}

TEST_F(Exchanges, PetsAndPotentialByTheUnit) {
  const Player p = holding("{}", R"("积分":5000,"潜能":10)");
  send(p, exchange(1, 2));
  EXPECT_EQ(member(p, "积分"), 5000 - 2 * 500);
  EXPECT_EQ(cached(p.id, "宠物").size(), 2u);
  // The 10 held before does not show in the result: the expected balance is exactly 2,000,000,000.
  send(p, exchange(3, 2));
  EXPECT_EQ(member(p, "潜能"), 2'000'000'000);
}

TEST_F(Exchanges, ASecondRequestWithinTheSecondGetsNoReply) {
  const Player p = holding("{}", R"("积分":1000)");
  send(p, exchange(0, 1));
  // Sent without moving the clock, so it falls in the same second as the exchange before. One
  // charge of 20 leaves 980.
  EXPECT_TRUE(p.client->send_packet_hex(exchange(0, 1)));
  EXPECT_EQ(commands_of(until_marker(p)), "");
  EXPECT_EQ(member(p, "积分"), 980);
}

TEST_F(Exchanges, ItemExchangeTakesTheCostLowestSlotFirstWhateverTheBinding) {
  // The cost is 10: slot 41 gives its 6 bound units and is emptied, slot 57 gives 4 of its 8. The
  // horns then land in the freed slot 41, which the document lists after 57.
  const Player p = holding(bag_of(slot(41, stack_json("回春散", 6, 1)) + "," + slot(57, stack_json("回春散", 8))));
  const auto packets = pick(p, "道具互换1");
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(commands_of({packets.front()}), "FFF5");
  EXPECT_EQ(items(p), (std::vector<std::string>{"57 回春散×4", "41 喇叭×2"}));
  EXPECT_EQ(notices(packets), std::vector<std::string>{"7 #R检" + std::to_string(p.id) + "#n使用了#R10个回春散#n兑换了#R2个喇叭"});
}

TEST_F(Exchanges, ExchangesThatCannotPayOrGiveChangeNothing) {
  // The first bag is one unit short of the cost of 10. The other two hold 20, so the herbs suffice
  // and the refusal comes from the pets or the missing row, the latter without a tip.
  const struct {
    const char* what;
    std::string bag;
    std::string pets;
    const char* option;
    std::vector<std::string> tips;
  } cases[] = {
      {"one unit short", bag_of(slot(41, stack_json("回春散", 9))), "{}", "道具互换1", {"#Y回春散#n不足!10"}},
      {"no free pet place", bag_of(slot(41, stack_json("回春散", 20))), economy_test::eight_carried_pets(), "道具合宠1", {"#n宠物携带上限"}},
      {"a row the table lacks", bag_of(slot(41, stack_json("回春散", 20))), "{}", "道具互换3", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding(c.bag, "", c.pets);
    expect_refused(p, c.option, c.tips);
  }
}

TEST_F(Exchanges, PetExchangesGiveTheConfiguredPetAndShoutTheirWording) {
  const std::string name = "#R检" + std::to_string(id(0)) + "#n使用了#R";
  // Each bag holds exactly the cost, so it must end empty. A targets value of 0 means that the
  // skills' target count is not checked for that case.
  const struct {
    const char* option;
    const char* cost;
    int units;
    const char* pet;
    int targets;
    std::string shout;
  } cases[] = {
      {"道具合宠1", "回春散", 20, "玄武", 10, name + "20个回春散#n合成了一只#R玄武"},
      {"道具招募三国2", "回春散", 50, "朱雀", 0, name + "50个回春散#n招募到了一只#Y顶级神兽#R朱雀"},
      {"道具合宠5", "积分碎片", 100, "朱雀", 0, name + "100个积分碎片#n合成了#R1个朱雀"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const Player p = holding(bag_of(slot(41, stack_json(c.cost, c.units))));
    const auto packets = pick(p, c.option);
    EXPECT_EQ(items(p), std::vector<std::string>{});
    const 配置表 pets = cached(p.id, "宠物");
    ASSERT_EQ(pets.size(), 1u);
    const 配置表 pet = pets.object(pets.member_names()[0]);
    EXPECT_EQ(pet.text("原名"), c.pet);
    if (c.targets != 0) {
      for (const std::string& skill : pet.object("基础技能").member_names()) {
        EXPECT_EQ(pet.integer("//基础技能." + skill + ".目标"), c.targets) << skill;
      }
    }
    EXPECT_EQ(notices(packets), std::vector<std::string>{"7 " + c.shout});
  }
}

TEST_F(Exchanges, FragmentsTurnIntoPointsByTheHundredOfTheFirstStack) {
  // A hundred fragments make 10 points and the amount is rounded down to hundreds: 250 spends 200
  // for 20. The first counted stack in document order sets the amount, but slots are charged
  // lowest first: slot 60's 1000 is met first, then slot 42 pays 500 and slot 60 the other 500. A
  // first stack of 60 refuses although both stacks make 120.
  const struct {
    const char* what;
    std::string bag;
    std::vector<std::string> left;
    std::int64_t points;
    std::vector<std::string> tips;
  } cases[] = {
      {"one stack of 250", bag_of(slot(41, stack_json("积分碎片", 250))), {"41 积分碎片×50"}, 20,
       {"你获得了#R20积分", "您消耗了#R200积分碎片#n，兑换了#R20积分"}},
      {"1000 met first, then 500",
       bag_of(slot(60, stack_json("积分碎片", 1000)) + "," + slot(42, stack_json("积分碎片", 500))),
       {"60 积分碎片×500"}, 100, {"你获得了#R100积分", "您消耗了#R1000积分碎片#n，兑换了#R100积分"}},
      {"a bound stack of 60 before an unbound 60",
       bag_of(slot(41, stack_json("积分碎片", 60, 1)) + "," + slot(42, stack_json("积分碎片", 60))),
       {"41 积分碎片×60", "42 积分碎片×60"}, 0, {"积分碎片不足100个兑换数量要求，无法兑换积分"}},
      {"a bound stack of 300 alone", bag_of(slot(41, stack_json("积分碎片", 300, 1))), {}, 30,
       {"你获得了#R30积分", "您消耗了#R300积分碎片#n，兑换了#R30积分"}},
      {"binding 3 is not counted", bag_of(slot(41, stack_json("积分碎片", 500, 3)) + "," + slot(42, stack_json("积分碎片", 100))),
       {"41 积分碎片×500"}, 10, {"你获得了#R10积分", "您消耗了#R100积分碎片#n，兑换了#R10积分"}},
      {"the warehouse is not the bag", bag_of(slot(201, stack_json("积分碎片", 500))), {"201 积分碎片×500"}, 0,
       {"积分碎片不足100个兑换数量要求，无法兑换积分"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = holding(c.bag);
    const auto packets = pick(p, "兑换积分碎片");
    EXPECT_EQ(items(p), c.left);
    EXPECT_EQ(member(p, "积分"), c.points);
    EXPECT_EQ(tips_of(packets), c.tips);
  }
}

TEST_F(Exchanges, TheGoldValueQueryShowsTheValue) {
  const Player p = holding("{}", R"("打金值":120)");
  const auto packets = pick(p, "打金查询");
  ASSERT_EQ(commands_of(packets), "B0B8 5001");
  // The expected box is built field by field in wire order and compared as a whole payload, so a
  // change to the wording, the title or the trailing bytes fails the test.
  封包写入类 box;
  box.写十六进制("B0 B8");
  box.写文本_短长度("#R检" + std::to_string(p.id) +
                        "，#Y你好，欢迎查询打金值#n\r\n您的打金值为：#R120#n！\r\n#R打金值满50点可兑换充值，\r\n满300点可找管理员兑换RMB！",
                    true, true);
  box.写整数(30, true);
  box.写十六进制("00");
  box.写文本("打金提示");
  box.写十六进制("00 00 03 00 00 00 00");
  EXPECT_EQ(payload(packets[0]), items_test::hex(box.取字节集()));
  EXPECT_EQ(tips_of(packets), std::vector<std::string>{"您目前打金值剩余#Y120#n"});
}

}  // namespace
