// Transformation cards as items: the name-to-icon table, the card item the grant writes
// into the cached bag, the card store packets byte for byte, and what the player's client
// receives, over the real socket.
#include "items/transformation_cards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "item_fixture.h"
#include "items/item_packet.h"
#include "net/packet_writer.h"

namespace {

using namespace items_test;

// "card_store" behind its length byte.
constexpr const char* kCardStore = "0A 63 61 72 64 5F 73 74 6F 72 65";

// Drops the ten header bytes. The packet must be at least that long, since subspan does not check
// the offset.
std::string payload(const 字节集& packet) { return hex(std::span(packet).subspan(10)); }

// The icons follow the names with gaps, such as 8159 to 8161 and 8177 to 8302, so an icon cannot
// be computed from a card's place in the list and each pair is checked by itself.
TEST(CardNames, EveryCardGivesItsIcon) {
  const struct {
    const char* name;
    int icon;
  } cards[] = {
      {"超级青蛙卡", 8101}, {"超级松鼠卡", 8102}, {"超级蛇卡", 8103}, {"超级兔子卡", 8104},
      {"超级猴子卡", 8105}, {"超级山猫卡", 8106}, {"超级野狗卡", 8107}, {"超级狐狸卡", 8108},
      {"超级桃精卡", 8109}, {"超级柳鬼卡", 8110}, {"超级白猿卡", 8111}, {"超级鹰卡", 8112},
      {"超级海龟卡", 8113}, {"超级蝙蝠卡", 8114}, {"超级蟒卡", 8115}, {"超级狼卡", 8116},
      {"超级老虎卡", 8117}, {"超级僵尸卡", 8118}, {"超级萤火虫卡", 8119}, {"超级火光鼠卡", 8120},
      {"超级紫燕卡", 8121}, {"超级乌龙卡", 8122}, {"超级花妖卡", 8123}, {"超级炎龙卡", 8124},
      {"超级鱼人卡", 8125}, {"超级冰龙卡", 8126}, {"超级地裂兽卡", 8127}, {"超级青龙卡", 8128},
      {"超级金头陀卡", 8129}, {"超级巨蜥卡", 8130}, {"超级石魔卡", 8131}, {"超级黄龙卡", 8132},
      {"超级火鸦卡", 8133}, {"超级屈魂卡", 8134}, {"超级怨鬼卡", 8135}, {"超级粉衣仙子卡", 8136},
      {"超级电精卡", 8137}, {"超级青衣仙子卡", 8138}, {"超级雨兽卡", 8139}, {"超级黄衣仙子卡", 8140},
      {"超级风怪卡", 8141}, {"超级红衣仙子卡", 8142}, {"超级虹妖卡", 8143}, {"超级紫衣仙子卡", 8144},
      {"超级雪女卡", 8145}, {"超级蓝衣仙子卡", 8146}, {"超级云兽卡", 8147}, {"超级白衣仙子卡", 8148},
      {"超级雷怪卡", 8149}, {"超级石牛妖卡", 8150}, {"超级不灭战将卡", 8151}, {"超级蓝毛巨兽卡", 8152},
      {"超级螳螂怪卡", 8153}, {"超级三头巨犬卡", 8154}, {"超级凶蛮巨人卡", 8155}, {"超级炼魔卡", 8156},
      {"超级寒冰怪卡", 8157}, {"超级虾兵卡", 8158}, {"超级蟹将卡", 8159}, {"超级金翅鸢卡", 8161},
      {"超级冰晶龙鳞兽卡", 8169}, {"超级雪狐卡", 8170}, {"超级剑魂卡", 8171}, {"超级蚌姬卡", 8172},
      {"超级水魔神卡", 8173}, {"超级金甲蝎卡", 8174}, {"超级斗魔蜥卡", 8175}, {"超级化蛇兽卡", 8176},
      {"超级狐灵卡", 8177}, {"超级疆良卡", 8302}, {"超级东山神灵卡", 8303}, {"超级玄武卡", 8304},
      {"超级朱雀卡", 8305}, {"超级伶俐鼠卡", 8306}, {"超级笨笨牛卡", 8307}, {"超级威威虎卡", 8308},
      {"超级跳跳兔卡", 8309}, {"超级酷酷龙卡", 8310}, {"超级花花蛇卡", 8311}, {"超级溜溜马卡", 8312},
      {"超级咩咩羊卡", 8313}, {"超级帅帅猴卡", 8314}, {"超级蛋蛋鸡卡", 8315}, {"超级乖乖狗卡", 8316},
      {"超级招财猪卡", 8317}, {"超级羊头怪卡", 8318}, {"超级牛头怪卡", 8319}, {"超级黑熊精卡", 8320},
      {"超级狂狮怪卡", 8321}, {"超级刺猬精卡", 8322}, {"超级猪妖卡", 8323}, {"超级象精卡", 8324},
      {"超级百花羞卡", 8325}, {"超级牛魔王卡", 8326}, {"超级蝶仙卡", 8351}, {"超级狰兽卡", 8352},
      {"超级夜叉王卡", 8445}, {"超级罗刹王卡", 8446}, {"超级白骨精卡", 8447}, {"超级九尾狐卡", 8448},
      {"超级白矖卡", 8449}, {"超级幽雪卡", 8450}, {"超级馥汀卡", 8451}, {"超级陌玉卡", 8452},
      {"超级九华卡", 8453},  };
  // Guards the table itself: a row lost in an edit would otherwise just go untested.
  ASSERT_EQ(std::size(cards), 105u);
  for (const auto& c : cards) EXPECT_EQ(变身卡名字取ID(c.name), c.icon) << c.name;
}

// The whole name must match: a space at either end, a missing frame word or a doubled last
// character is enough to give 0.
TEST(CardNames, AnythingElseGivesZero) {
  for (const char* name : {"超级卡", "", "青蛙", "超级青蛙", "青蛙卡", "超级青蛙卡 ", " 超级青蛙卡", "超级金翅鸢卡卡"}) {
    EXPECT_EQ(变身卡名字取ID(name), 0) << name;
  }
}

// The frame is cut by byte count, not by content: four GBK bytes in front and two at the end.
// "abcdXYef" therefore gives "XY", and a name of six bytes or fewer leaves nothing.
TEST(CardNames, PetIsTheNameWithoutItsFrame) {
  const struct {
    const char* card;
    const char* pet;
  } cases[] = {
      {"超级青蛙卡", "青蛙"},
      {"超级冰晶龙鳞兽卡", "冰晶龙鳞兽"},
      // GBK bytes: "超级" four, "卡" two, whatever the name holds.
      {"超级ab卡", "ab"},
      {"abcdXYef", "XY"},
      {"超级卡", ""},
      {"超级", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(变身卡宠物名(c.card), c.pet) << c.card;
}

TEST(CardStorePacket, OneEntryAndOneEmptiedSlot) {
  发送缓冲 one;
  // The entry passes through unchanged behind the head. The frame length 0x17 is 23: command 2,
  // name 11, zeros 4, count 2, entry 4.
  快速_变身卡_单(one, std::vector<std::uint8_t>{0x01, 0x07, 0xD2, 0xAA});
  EXPECT_EQ(hex(one.取内容()), "4D 5A 00 00 00 00 00 00 00 17 F0 ED " + std::string(kCardStore) +
                                   " 00 00 00 00 00 01 01 07 D2 AA");
  发送缓冲 empty;
  // An emptied slot is an entry that stops after its slot number: 01, then 2010 as 07 DA, with no
  // item body.
  快速_置空卡包_单(empty, 2010);
  EXPECT_EQ(hex(empty.取内容()), "4D 5A 00 00 00 00 00 00 00 16 F0 ED " + std::string(kCardStore) +
                                     " 00 00 00 00 00 01 01 07 DA");
}

std::string card_json(const std::string& name) {
  return R"({"0":{"1":")" + name + R"(","74":12,"202":2002,"40":8101,"306":5,"84":5,"203":1,"270":0}})";
}

// The bag with a card in each of the slots.
std::string bag_with_cards(int from, int to, const std::string& more = "") {
  // Both ends are included, so 2002 to 2499 makes 498 cards. The extra text must be finished JSON
  // members without a leading comma; a text longer than the opening brace means a comma is due.
  std::string text = "{";
  for (int slot = from; slot <= to; ++slot) {
    if (text.size() > 1) text += ",";
    text += "\"" + std::to_string(slot) + "\":" + card_json("超级蛇卡");
  }
  if (!more.empty()) text += (text.size() > 1 ? "," : "") + more;
  return text + "}";
}

class CardGrant : public ItemTest {
 protected:
  static bool grant(const Player& p, std::string_view name) {
    // Starts at false, and the lambda fills it by reference, so the value is only good once the
    // logic call has run the lambda to its end.
    bool stored = false;
    logic([&] { stored = 获得变身卡(p.connection, name); });
    return stored;
  }
};

TEST_F(CardGrant, WritesTheCardAndSendsTipEntryStoreAndBag) {
  // The stack in slot 41 gives the closing bag list something to show, which proves that the card
  // itself stays out of that list.
  const Player p = player(0, R"({"41":)" + stack_json("回春散", 3) + "}");
  ASSERT_TRUE(grant(p, "超级白矖卡"));

  const 配置表 card = bag(p).object("2002");
  EXPECT_EQ(card.member_names(""), std::vector<std::string>{"0"});
  EXPECT_EQ(card.member_names("//0"), (std::vector<std::string>{"1", "74", "202", "40", "306", "84", "203", "270"}));
  EXPECT_EQ(card.text("//0.1"), "超级白矖卡");
  EXPECT_EQ(card.integer("//0.74"), 12);
  EXPECT_EQ(card.integer("//0.202"), 2002);
  EXPECT_EQ(card.integer("//0.40"), 8449);
  EXPECT_NE(card.integer("//0.306"), 0);
  // The values of 306 and 84 are not known beforehand, so the test asks only that they are equal
  // and not 0.
  EXPECT_EQ(card.integer("//0.84"), card.integer("//0.306"));
  EXPECT_EQ(card.integer("//0.203"), 1);
  EXPECT_EQ(card.integer("//0.270"), 0);

  const auto packets = received(p);
  ASSERT_EQ(commands_of(packets), "5001 A004 F0ED F0ED FFF5");
  EXPECT_EQ(tip_text(packets[0]), "你获得了#R1#n 张#R超级白矖卡");
  // A0 04 00 01, the name, the effect code "0", slot 0.
  const std::string name_gbk = core::utf8_to_gbk("超级白矖卡");
  EXPECT_EQ(payload(packets[1]), "A0 04 00 01 0A " +
                                     hex(std::span(reinterpret_cast<const std::uint8_t*>(name_gbk.data()),
                                                   name_gbk.size())) +
                                     " 01 30 00 00");
  // Built from the card as it was cached, so the expected bytes contain whatever value the grant
  // chose for 306 and 84.
  封包写入类 entry;
  快速_道具包(entry, 2002, card, true);
  const std::string entry_hex = hex(entry.取字节集());
  EXPECT_EQ(payload(packets[2]), "F0 ED " + std::string(kCardStore) + " 00 00 00 00 00 01 " + entry_hex);
  // The whole store holds just the new card; the bag list just the 回春散.
  EXPECT_EQ(payload(packets[3]), "F0 ED " + std::string(kCardStore) + " 00 00 00 00 00 01 " + entry_hex);
  EXPECT_EQ(hex(std::span(packets[4]).subspan(10, 5)), "FF F5 00 01 29");
}

TEST_F(CardGrant, ANameOutsideTheTableStillGivesACardWithIconZero) {
  const Player p = player(0);
  // An unknown name is not refused: the lookup's 0 is stored as the icon and the grant still
  // succeeds.
  ASSERT_TRUE(grant(p, "超级无名卡"));
  EXPECT_EQ(bag(p).text("//2002.0.1"), "超级无名卡");
  EXPECT_EQ(bag(p).integer("//2002.0.40"), 0);
}

TEST_F(CardGrant, The499thCardLandsOn2500AndTheNextFindsTheBagFull) {
  // Fills 2002 to 2499 and leaves 2001 free. The card still lands on 2500, so grants start at 2002
  // and have 499 slots.
  const Player p = player(0, bag_with_cards(2002, 2499));
  ASSERT_TRUE(grant(p, "超级狼卡"));
  EXPECT_EQ(bag(p).text("//2500.0.1"), "超级狼卡");
  EXPECT_EQ(bag(p).integer("//2500.0.202"), 2500);
  const auto filled = received(p);
  ASSERT_EQ(commands_of(filled), "5001 A004 F0ED F0ED FFF5");
  // The store lists all 499.
  EXPECT_EQ(hex(std::span(filled[3]).subspan(27, 2)), "01 F3");

  // 2501 is free, but no grant goes there.
  const std::string full = bag_text(p);
  // Slot 2001 is still free here too, yet the grant fails. The refusal has its own command, 1FE5,
  // where a successful grant sends its tip as 5001.
  EXPECT_FALSE(grant(p, "超级狼卡"));
  const auto refused = received(p);
  ASSERT_EQ(commands_of(refused), "1FE5");
  EXPECT_EQ(tip_text(refused[0]), "背包不足!");
  EXPECT_EQ(bag_text(p), full);
}

TEST_F(CardGrant, ABagThatCannotBeOpenedTakesNothingAndHearsNothing) {
  // The text is no JSON, so opening the bag fails. Unlike a full bag this gives no tip, and the
  // broken text must not be overwritten by an empty bag.
  const Player p = player(0, "oops");
  EXPECT_FALSE(grant(p, "超级狼卡"));
  EXPECT_TRUE(sent_nothing(*p.client));
  EXPECT_EQ(bag_text(p), "oops");
}

// A bag the cache takes no further byte of: the grant answers false, the player hears
// nothing, and the cache keeps the bag it had. The cache's item limit is found by
// probing, so the test holds whatever limit the scripts start Memcached with.
TEST_F(CardGrant, ACardTheCacheRefusesIsNoGrant) {
  const Player p = player(0);
  const std::string bag_key = key(p.id, "背包");
  // A valid bag of exactly n bytes: one warehouse item padded with a long field.
  const auto bag_of_size = [](std::size_t n) {
    // The padding length is a subtraction of unsigned sizes, so n must not be smaller than head
    // and tail together. The item sits in 201, which leaves the card slots free: the grant can
    // then fail only when storing.
    const std::string head = R"({"201":{"0":{"1":"X","203":1,"99":")", tail = R"("}}})";
    return head + std::string(n - head.size() - tail.size(), 'a') + tail;
  };
  std::size_t stored = 1024, refused = std::size_t{1} << 20;
  // Doubles from 1 MiB until a size is refused. From here on the cache has taken the lower bound,
  // apart from the initial 1024, and refused the upper one.
  while (文档缓存().set(bag_key, bag_of_size(refused))) {
    stored = refused;
    refused *= 2;
    ASSERT_LE(refused, std::size_t{1} << 28) << "the cache takes anything";
  }
  // A shortcut for a limit just below the refused size: if 4 KiB less is taken, seven halvings
  // bring the gap from 4096 to 32. The first condition keeps the lower bound from moving down.
  if (refused - 4096 > stored && 文档缓存().set(bag_key, bag_of_size(refused - 4096))) stored = refused - 4096;
  // A card takes some 90 bytes more than this.
  while (refused - stored > 32) {
    // Each probe replaces one bound and keeps the rule that the lower size fits and the upper does
    // not. At a gap of 32 or less, the bytes of one more card must cross the limit.
    const std::size_t mid = stored + (refused - stored) / 2;
    (文档缓存().set(bag_key, bag_of_size(mid)) ? stored : refused) = mid;
  }
  // The last probe may have been a refused one, so the largest accepted bag is written again
  // before the grant.
  ASSERT_TRUE(文档缓存().set(bag_key, bag_of_size(stored)));
  const std::string before = bag_text(p);

  EXPECT_FALSE(grant(p, "超级狼卡"));
  EXPECT_TRUE(sent_nothing(*p.client));
  // Compared as a bool because EXPECT_EQ would print both bags, which can be a megabyte or more,
  // on failure.
  EXPECT_TRUE(bag_text(p) == before) << "the cached bag changed";
}

// The card store alone: the card bag's keys above 2000 up to 2500 whose item has a name.
TEST_F(CardGrant, TheStoreListsNamedItemsOfTheCardRangeOnly) {
  // The expected slots stand in the order of the bag document, not by number: 2500 comes before
  // 2001. Slot 2001 is listed although a grant never fills it.
  const struct {
    const char* what;
    std::string bag;
    std::vector<int> listed;
  } cases[] = {
      {"2001 and 2500 are in, 2000 and 2501 out, a nameless card is left out",
       R"({"2000":)" + card_json("超级蛇卡") + R"(,"2500":)" + card_json("超级蛇卡") + R"(,"2501":)" +
           card_json("超级蛇卡") + R"(,"2100":{"0":{"74":12,"203":1}},"2001":)" + card_json("超级蛇卡") +
           R"(,"5401":)" + card_json("超级蛇卡") + "}",
       {2500, 2001}},
      {"an empty card bag", R"({"41":)" + stack_json("回春散", 3) + "}", {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = player(n++, c.bag);
    logic([&] { 初始化变身卡包(p.connection); });
    const auto packets = received(p);
    ASSERT_EQ(commands_of(packets), "F0ED");
    封包写入类 entries;
    for (int slot : c.listed) 快速_道具包(entries, slot, bag(p).object(std::to_string(slot)), true);
    // An empty store is sent with count 1 and no entry. The high byte is fixed at 0, so a case may
    // list at most 255 cards.
    const std::string count = c.listed.empty() ? "00 01" : hex(std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(c.listed.size())});
    std::string expected = "F0 ED " + std::string(kCardStore) + " 00 00 00 00 " + count;
    if (!c.listed.empty()) expected += " " + hex(entries.取字节集());
    EXPECT_EQ(payload(packets[0]), expected);
  }
}

}  // namespace
