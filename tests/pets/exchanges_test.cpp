// Pet exchanges over a real session: tokens for a pet priced in the variant shop file of
// the run directory (D004), the zodiac window (50AC) and the twelve zodiac pets for a
// divine beast (50AE). The pets made come from the sample's pet table.
#include "pets/advancement/exchanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pet_fixture.h"
#include "workshop_fixture.h"

namespace {

using pets_test::bag_item;
using Packets = std::vector<std::string>;

constexpr const char* kPrices =
    R"({"1":{"溜溜马":{"价格":100},"帅帅猴":{"价格":99},"跳跳兔":{"价格":101},"不存在的马":{"价格":100}},)"
    R"("2":{"麒麟":{"价格":100}},"3":{"勾陈":{"价格":100}}})";

constexpr const char* kZodiac[] = {"伶俐鼠", "笨笨牛", "威威虎", "跳跳兔", "酷酷龙", "花花蛇",
                                   "溜溜马", "咩咩羊", "帅帅猴", "蛋蛋鸡", "乖乖狗", "招财猪"};

class Exchanges : public pets_test::WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    run_dir_.write("data/商店/变异配置.json", kPrices);
  }
  static std::string text16(const std::string& utf8) {
    封包写入类 w;
    w.写文本_短长度(utf8, true, true);
    return net_test::hex(w.取字节集());
  }
  std::vector<字节集> exchange(int kind, const std::string& name) {
    return send("D0 04 " + be16(kind).substr(3) + " " + text16(name));
  }
  // The channel and text of each chat packet among the replies.
  Packets shouts(const std::vector<字节集>& got) const {
    Packets out;
    for (const std::string& p : pet_packets(got)) {
      if (p.starts_with("3FFF ")) out.push_back(p.substr(5));
    }
    return out;
  }
  int pets_named(const std::string& name) {
    int n = 0;
    const 配置表 all = cached(id(0), "宠物");
    for (const std::string& key : all.member_names()) n += all.text("//" + key + ".原名") == name;
    return n;
  }
  // Zodiac pet n (0-11) as pet 101 + n: the first seven carried at 1 to 7, the other five
  // in the pet store from 351.
  static std::string zodiac(int n) {
    const int position = n < 7 ? n + 1 : 351 + (n - 7);
    return "\"" + std::to_string(101 + n) + R"(":{"ID":)" + std::to_string(101 + n) + R"(,"原名":")" + kZodiac[n] +
           R"(","名字":"宝宝)" + std::to_string(n) + R"(","位置":)" + std::to_string(position) + "}";
  }
  static std::string all_zodiac(int skip = -1) {
    std::string out;
    for (int n = 0; n < 12; ++n) {
      if (n == skip) continue;
      out += (out.empty() ? "" : ",") + zodiac(n);
    }
    return out;
  }
};

TEST_F(Exchanges, HundredTokensBuyAPetOfThatPrice) {
  const struct {
    const char* what;
    int kind;
    const char* pet;
    const char* token;
    std::string bag;
    int left;
  } cases[] = {
      {"kind 1, 150 tokens", 1, "溜溜马", "召唤令·十二生肖", R"({"41":)" + bag_item("召唤令·十二生肖", 150) + "}", 50},
      {"kind 2, bound tokens in two stacks", 2, "麒麟", "召唤令·上古神兽",
       R"({"41":)" + bag_item("召唤令·上古神兽", 60, 1, 2) + R"(,"42":)" + bag_item("召唤令·上古神兽", 40) + "}", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0));
    pets("");
    cache(id(0), "背包", c.bag);
    const auto got = exchange(c.kind, c.pet);
    EXPECT_EQ(pets_named(c.pet), 1);
    EXPECT_EQ(bag_units(id(0), c.token), c.left);
    const std::string bought = std::string("使用了#R100#n块#Y") + c.token + "#n兑换了一只#R" + c.pet;
    const Packets seen = pet_packets(got);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "5001 你" + bought), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "FFF5"), seen.end());
    EXPECT_EQ(shouts(got), (Packets{"7 #R检" + std::to_string(id(0)) + "#n" + bought}));
  }
}

TEST_F(Exchanges, RequestsThatTakeNoToken) {
  const std::string tokens = R"({"41":)" + bag_item("召唤令·十二生肖", 150) + R"(,"42":)" +
                             bag_item("召唤令·上古神兽", 99) + "}";
  const struct {
    const char* what;
    int kind;
    const char* pet;
    bool full;
    Packets replies;
  } cases[] = {
      {"price 99", 1, "帅帅猴", false, {}},
      {"price 101", 1, "跳跳兔", false, {}},
      {"not listed", 1, "麒麟", false, {}},
      {"listed under another kind", 2, "溜溜马", false, {}},
      {"kind 3", 3, "勾陈", false, {}},
      {"kind 0", 0, "溜溜马", false, {}},
      {"a path for a name", 1, "溜溜马.价格", false, {}},
      {"99 tokens", 2, "麒麟", false, {"1FE5 #Y召唤令·上古神兽#n不足!"}},
      {"every position taken", 1, "溜溜马", true, {"1FE5 #n宠物携带上限"}},
      // Priced, but no pet of that name can be made.
      {"a name the pet table lacks", 1, "不存在的马", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0));
    cache(id(0), "宠物", c.full ? pets_test::eight_carried() : "{}");
    cache(id(0), "背包", tokens);
    EXPECT_EQ(pet_packets(exchange(c.kind, c.pet)), c.replies);
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(tokens).dump());
    EXPECT_EQ(cached(id(0), "宠物").size(), c.full ? 8u : 0u);
  }

  // 99 of the zodiac tokens fall short too.
  cache(id(0), "背包", R"({"41":)" + bag_item("召唤令·十二生肖", 99) + "}");
  EXPECT_EQ(pet_packets(exchange(1, "溜溜马")), (Packets{"1FE5 #Y召唤令·十二生肖#n不足!"}));
  EXPECT_EQ(bag_units(id(0), "召唤令·十二生肖"), 99);
}

TEST_F(Exchanges, TheZodiacWindowEchoesItsText) {
  character(id(0));
  const auto got = send("50 AC " + text16("abc"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(payload(got[0]), "50 AD 03 61 62 63");
}

TEST_F(Exchanges, TheTwelveZodiacPetsBecomeADivineBeast) {
  // The twelve go by 原名 under names of their owner's. A second 伶俐鼠 later in the
  // document stays; so does a pet named 笨笨牛 that was created as another. The eighth
  // carried position is taken, so the beast takes a position a zodiac pet left. The
  // fighting 威威虎 goes, the first of its kind, and a second one in the pet store stays.
  character(id(0), R"("参战":103)");
  pets(all_zodiac() + R"(,"120":{"ID":120,"原名":"伶俐鼠","名字":"伶俐鼠","位置":8},)" +
       R"("121":{"ID":121,"原名":"青蛙","名字":"笨笨牛","位置":360},)" +
       R"("122":{"ID":122,"原名":"威威虎","名字":"大虎","位置":359})");
  const auto got = send("50 AE " + text16("麒麟"));
  Packets removed;
  for (const std::string& p : pet_packets(got)) {
    if (p.starts_with("2FED") || p == "F0ED") removed.push_back(p);
  }
  Packets expected;
  for (int n = 0; n < 12; ++n) {
    expected.push_back("2FED " + std::to_string(101 + n));
    if (n >= 7) expected.push_back("F0ED");
  }
  EXPECT_EQ(removed, expected);
  // The first store slot emptied is 351's: 00, then the position.
  for (const auto& p : got) {
    if (payload(p).starts_with("F0 ED")) {
      EXPECT_TRUE(payload(p).ends_with("00 01 00 01 5F")) << payload(p);
      break;
    }
  }
  const 配置表 left = cached(id(0), "宠物");
  for (int n = 0; n < 12; ++n) EXPECT_FALSE(left.has(std::to_string(101 + n))) << kZodiac[n];
  EXPECT_TRUE(left.has("120"));
  EXPECT_TRUE(left.has("121"));
  EXPECT_TRUE(left.has("122"));
  EXPECT_EQ(pets_named("麒麟"), 1);
  EXPECT_EQ(duties(), "0 0 0 0");
}

// The first zodiac pet of its kind goes whatever its duty, though another of its kind
// waits in the pet store, and the character names it no more: off the ridden one, its
// owner loses the mount's look and speed too.
TEST_F(Exchanges, AZodiacPetGoesWhateverItsDuty) {
  const struct {
    const char* what;
    const char* duty;
    int pet;
  } cases[] = {
      {"the assisting 伶俐鼠", R"("掠阵":101)", 101},
      {"the ridden 溜溜马", R"("乘骑":107,"坐骑":7107,"移速":8,"双飞":1)", 107},
      {"the 招财猪 fighting as the ghost pet", R"("鬼宠参战":112)", 112},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), c.duty);
    pets(all_zodiac() + R"(,"130":{"ID":130,"原名":")" + kZodiac[c.pet - 101] + R"(","位置":364})");
    const Packets got = pet_packets(send("50 AE " + text16("麒麟")));
    EXPECT_EQ(std::ranges::count(got, "2FED " + std::to_string(c.pet)), 1);
    const 配置表 left = cached(id(0), "宠物");
    EXPECT_FALSE(left.has(std::to_string(c.pet)));
    EXPECT_TRUE(left.has("130"));
    EXPECT_EQ(pets_named("麒麟"), 1);
    EXPECT_EQ(duties(), "0 0 0 0");
    const 配置表 d = cached(id(0), "角色");
    for (const char* k : {"坐骑", "移速", "双飞"}) EXPECT_EQ(d.integer(k), 0) << k;
  }
}

TEST_F(Exchanges, ZodiacExchangesThatRemoveNothing) {
  const struct {
    const char* what;
    std::string pets;
    const char* wanted;
    Packets replies;
  } cases[] = {
      {"eleven of the twelve", all_zodiac(4), "麒麟", {"1FE5 宠物兑换失败"}},
      // A cheap pet renamed 伶俐鼠 stands in for none of the twelve.
      {"one a renamed frog", all_zodiac(0) + R"(,"101":{"ID":101,"原名":"青蛙","名字":"伶俐鼠","位置":8})", "麒麟",
       {"1FE5 宠物兑换失败"}},
      {"twelve renamed frogs", [] {
         std::string frogs;
         for (int n = 0; n < 12; ++n) {
           frogs += (n == 0 ? "" : ",") + ("\"" + std::to_string(101 + n) + R"(":{"ID":)" + std::to_string(101 + n) +
                                           R"(,"原名":"青蛙","名字":")" + kZodiac[n] + R"(","位置":)" +
                                           std::to_string(n < 7 ? n + 1 : 344 + n) + "}");
         }
         return frogs;
       }(),
       "麒麟", {"1FE5 宠物兑换失败"}},
      {"a beast the pet table lacks", all_zodiac(), "没有这只", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0));
    pets(c.pets);
    const std::string before = cached(id(0), "宠物").dump();
    EXPECT_EQ(pet_packets(send("50 AE " + text16(c.wanted))), c.replies);
    EXPECT_EQ(cached(id(0), "宠物").dump(), before);
  }

  // All twelve in the store and all eight positions taken by others: no place for the
  // beast.
  std::string stored;
  for (int n = 0; n < 12; ++n) {
    stored += "\"" + std::to_string(101 + n) + R"(":{"ID":)" + std::to_string(101 + n) + R"(,"原名":")" + kZodiac[n] +
              R"(","位置":)" + std::to_string(351 + n) + "},";
  }
  std::string eight = pets_test::eight_carried();
  cache(id(0), "宠物", "{" + stored + eight.substr(1));
  const std::string before = cached(id(0), "宠物").dump();
  EXPECT_EQ(pet_packets(send("50 AE " + text16("麒麟"))), (Packets{"1FE5 #n宠物携带上限"}));
  EXPECT_EQ(cached(id(0), "宠物").dump(), before);
}

// While its owner fights none of the twelve goes, not even from the pet store: the
// battle may summon a carried one and fights on with its copy. The exchange fails as it
// fails without all twelve; once the fight is over they go.
TEST_F(Exchanges, NoZodiacExchangeDuringAFight) {
  character(id(0), R"("等级":60)");
  pets(all_zodiac());
  spar(*client_);
  const std::string before = cached(id(0), "宠物").dump();
  EXPECT_EQ(pet_packets(send("50 AE " + text16("麒麟"))), (Packets{"1FE5 宠物兑换失败"}));
  EXPECT_EQ(cached(id(0), "宠物").dump(), before);

  test_support::end_battles();
  send("50 AE " + text16("麒麟"));
  EXPECT_EQ(pets_named("麒麟"), 1);
  EXPECT_EQ(pets_named("伶俐鼠"), 0);
}

}  // namespace
