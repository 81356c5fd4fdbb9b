// The chat link cards: the bodies built from the speaker's own documents, and the card a
// viewer gets back (F908 20001) while it lasts.
#include "social/chat/link_cards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "chat_fixture.h"
#include "core/clock.h"
#include "core/text.h"
#include "net/bytes_text.h"
#include "social/chat/card_bodies.h"
#include "support/paths.h"
#include "support/services.h"
#include "world/map_cache.h"

namespace {

using namespace std::chrono_literals;
using social_test::ChatTest;

// Tests take one of two routes. body() runs a builder directly and compares its bytes as hex,
// while card() goes through 社交_聊天属性 and yields the key that a viewer's F908 20001 then sends back,
// so storage and framing are covered too.
class LinkCards : public ChatTest {
 protected:
  // Tests here also put 技能 and 背包 documents into the cache. They are removed for each id after the
  // base's own clearing, so that no later lookup finds a leftover.
  void clear() override {
    ChatTest::clear();
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : {"技能", "背包"}) 文档缓存().remove(key(id(i), suffix));
    }
  }
  // An empty body becomes "", which is how the tests below recognise that a builder found nothing.
  static std::string hex_of(const 卡片体& body) { return net_test::hex(body); }
  // The body a builder gives, run on the logic executor.
  static std::string body(const std::function<卡片体()>& build) {
    // The lambda fills out by reference, so this relies on logic() returning only once the call
    // has run; card() depends on the same.
    卡片体 out;
    logic([&] { out = build(); });
    return hex_of(out);
  }
  // Text in the form with a two-byte length in front, made by the production writer; text8 stands
  // for the one-byte form.
  static std::string text16(std::string_view utf8) {
    封包写入类 w;
    w.写文本_短长度(utf8, true, true);
    return net_test::hex(w.取字节集());
  }
  // The key of a card the character makes now.
  static std::string card(int speaker, std::string_view link) {
    std::string key;
    logic([&] { key = 社交_聊天属性(speaker, link); });
    return key;
  }
};

TEST_F(LinkCards, TheCharacterCardSumsItsLayers) {
  // The map's name comes from the sample maps.
  const std::string old_run_dir = core::run_directory();
  // The run directory is switched only while the maps load and put back before the first
  // expectation, so a failing check cannot leave it changed. Map 5000 then gives the name 天墉城 in
  // the card.
  core::set_run_directory(test_support::source_dir() + "/sample");
  地图缓存().创建();
  core::set_run_directory(old_run_dir);
  // 附灵 is 2 here, which lets the 附灵附加 and 真灵附加 members count. The parts of a sum have different
  // sizes, so a layer left out shows in the total.
  character(id(0),
            R"("等级":120,"门派":3,"道行":5000,"附灵":2,"元婴状态":0,"元婴等级":60,"元婴类型":2,"内丹层数":3,)"
            R"("内丹介数":4,"物伤":100.9,"附加物伤":10,"附加物伤1":1,"悟道物伤":2,"坐骑附加物伤":3,)"
            R"("附灵附加物伤":20,"真灵附加物伤":30,"法伤":200,"防御":300,"附灵附加防御":5,"速度":70,)"
            R"("真灵附加速度":7,"法力":400,"修道术加成":40,"坐骑附加法力":4,"附加法力1":1,"气血":1000,)"
            R"("悟道气血":100,"神体术加成":10,"坐骑附加气血":1,"附加气血1":2,"时装":9,"map":5000,)"
            R"("头像":6001,"武器":1234,"套装":77,"zdy时装":"云")");
  // The leading 00 1E is the number of entries, 30, and must change when an entry is added or
  // removed. Each entry is a two-byte id, a type byte and a value: type 01 takes one byte, 02 and
  // 07 two, 03 four, and 04 a text with its length. The text of zdy时装 and the zeros after it stand
  // outside that count.
  const std::string expected =
      "00 1E "
      "01 31 04 " + text8(整数到十六进制文本(id(0))) + " "
      "00 01 04 " + text8("检" + std::to_string(id(0))) + " "
      "00 1F 02 00 78 "        // 等级 120
      "00 2C 02 00 03 "        // 门派
      "00 14 03 00 00 13 88 "  // 道行 5000
      "00 AF 03 00 00 05 04 "  // 1284
      "03 ED 03 00 00 00 02 "  // 附灵
      "03 EE 03 00 00 00 32 "
      "01 CE 03 00 00 00 01 01 CF 03 00 00 00 01 01 D0 03 00 00 00 01 01 D1 03 00 00 00 01 00 D9 03 00 00 00 01 "
      "01 56 02 00 3C "        // no 元婴 shown: its level 60
      "01 55 01 02 01 B7 01 03 01 B8 01 04 "
      "00 03 03 00 00 00 A6 "  // 100.9 + 10 + 1 + 2 + 3 + 20 + 30 = 166.9 -> 166
      "00 0A 03 00 00 00 C8 "  // 200
      "00 08 03 00 00 01 31 "  // 300 + 5
      "00 0E 02 00 4D "        // 70 + 7
      "00 0C 03 00 00 01 BD "  // 400 + 40 + 4 + 1
      "00 07 03 00 00 04 59 "  // 1000 + 100 + 10 + 1 + 2
      "00 14 03 00 00 13 88 "
      "00 74 07 00 09 "
      "00 AF 03 00 00 00 01 "
      "0B D3 04 " + text8("天墉城") + " "
      "00 28 07 17 71 "
      "01 22 03 00 00 04 D2 "
      "01 23 03 00 00 00 4D "
      "00 " + text8("云") + " 00 00 00 00";
  EXPECT_EQ(body([&] { return 组合_查看角色(id(0)); }), expected);
}

TEST_F(LinkCards, TheCharacterCardFollowsTheSoulAndAttachmentStates) {
  struct Case {
    const char* what;
    const char* members;
    const char* field;  // one field of the card, as hex
  };
  // 附灵 is absent here and reads as 0, so 物伤 stays 100 (00 00 00 64) where all layers together
  // would give 150.
  const Case cases[] = {
      {"附灵 0 leaves out the attachment layers", R"("物伤":100,"附灵附加物伤":20,"真灵附加物伤":30)", "00 03 03 00 00 00 64"},
      {"元婴 shown: the character's level", R"("元婴状态":1,"等级":120,"元婴等级":60)", "01 56 02 00 78"},
      {"without zdy时装: an empty text", "", "00 00 00 00 00 00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.members);
    EXPECT_NE(body([&] { return 组合_查看角色(id(0)); }).find(k.field), std::string::npos);
  }
  // Without a character document the builder returns an empty body, not a card full of zeros.
  EXPECT_EQ(body([&] { return 组合_查看角色(id(5)); }), "") << "a character out of the cache";
}

TEST_F(LinkCards, TheTodayCardShowsTheDayAndTheSoul) {
  online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  // The numbers follow the order of the card's fields, so two swapped counters would show. 8 is
  // left out because the eighth field is the time online, which no counter supplies. The trailing
  // comma lets each case append its 元婴 members.
  const std::string counters =
      R"("统计经验":1,"统计道天":2,"统计道点":3,"统计月天":4,"统计月点":5,"统计潜能":6,"统计阵亡":7,"统计道次":9,)"
      R"("统计耗双":14,"双倍点":15,"统计耗宠双":16,"宠物双倍":17,"统计耗急急":18,"急急如律令":19,"统计耗鸿蒙":20,)"
      R"("紫气鸿蒙":21,"帮派名称":"青云","头像":6001,"等级":88,"元婴等级":30,)";
  const std::string head =
      "00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07 "
      "00 00 00 00 "  // connected under a minute
      "00 00 00 09 ";
  const std::string tail = " " + text8("检" + std::to_string(id(0))) + " " + text8("青云") +
                           " 00 00 00 0E 00 00 00 0F 00 00 00 10 00 00 00 11 00 00 00 12 00 00 00 13 00 00 00 14 00 00 00 15";
  const struct {
    const char* what;
    std::string soul;
    // Without 元婴 this is 头像 6001 (17 71) and 等级 88 (58). With one, the level is 元婴等级 30 (1E) and
    // the icon depends on the type: 7008 (1B 60) for type 3, 7009 (1B 61) for type 1.
    const char* icon_level;
  } cases[] = {
      {"no 元婴: the icon and level", R"("元婴状态":0)", "00 00 17 71 00 58"},
      {"元婴 type 3", R"("元婴状态":1,"元婴类型":3)", "00 00 1B 60 00 1E"},
      {"元婴 of another type", R"("元婴状态":1,"元婴类型":1)", "00 00 1B 61 00 1E"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), counters + k.soul);
    EXPECT_EQ(body([&] { return 组合_今日统计(c); }), head + k.icon_level + tail);
  }
}

// Field 8 is the time online in seconds, counted in whole minutes since the connection.
TEST_F(LinkCards, TheTodayCardCountsWholeMinutesOnline) {
  online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  character(id(0));
  const struct {
    std::chrono::seconds online;
    const char* field;
  } cases[] = {{59s, "00 00 00 00"}, {60s, "00 00 00 3C"}, {90s, "00 00 00 3C"}, {125s, "00 00 00 78"}};
  std::chrono::seconds passed{0};
  for (const auto& k : cases) {
    // Advances add up, so each case moves the clock only by what is still lacking: 59, then 1, 30
    // and 35 seconds. The cases must therefore stay in rising order.
    core::clock::advance(k.online - passed);
    passed = k.online;
    const std::string card = body([&] { return 组合_今日统计(c); });
    // A four-byte field takes 12 characters of hex with its spaces, so the eighth starts at 7 * 12
    // = 84 and is 11 long without the last space. The size check keeps substr within the text.
    ASSERT_GE(card.size(), 8 * 12u);
    EXPECT_EQ(card.substr(7 * 12, 11), k.field) << k.online.count();
  }
}

TEST_F(LinkCards, TheTaskCardShowsItsRangeOnlyWhenBothEndsAreSet) {
  // The card carries the current time in seconds, so the expected value is read from the same
  // clock.
  const std::string stamp = be32(std::chrono::duration_cast<std::chrono::seconds>(core::clock::now().time_since_epoch()).count());
  cache(id(0), "任务",
        R"({"除妖":{"名字":"除妖","介绍":"去","窗口":"窗","奖励":"钱","min":"3","max":"10","进度":2},)"
        R"("采药":{"名字":"采药","min":"3","max":""}})");
  EXPECT_EQ(body([&] { return 组合_查看任务(id(0), "除妖"); }),
            "D0 9B " + text8("除妖") + " " + text16("去") + " " + text16("窗") + " 00 01 " + stamp + " 00 01 " +
                text16("钱") + " " + text8("除妖 (3/10)") + " " + text16("2") + " " + text16("钱"));
  // The name must be followed directly by 00 01 30, the progress as the text "0", which leaves no
  // place for a range. It also shows that a task without 进度 counts as 0.
  EXPECT_NE(body([&] { return 组合_查看任务(id(0), "采药"); }).find(text8("采药") + " 00 01 30"), std::string::npos)
      << "the bare name when max is empty";
  EXPECT_EQ(body([&] { return 组合_查看任务(id(0), "打猎"); }), "") << "a task it does not have";
  EXPECT_EQ(body([&] { return 组合_查看任务(id(1), "除妖"); }), "") << "no task document in the cache";
}

TEST_F(LinkCards, SkillAttachmentAndTitleCards) {
  cache(id(0), "技能", R"({"35":{"ID":35,"等级":80}})");
  // Each member has its own value, which fixes the order of the six bytes. 300 does not fit in one
  // byte: 300 - 256 = 44, or 2C.
  character(id(0), R"("附灵结构":{"阶数":300,"附灵等级":2,"青龙":3,"白虎":4,"朱雀":5,"玄武":6})");
  character(id(1));
  const struct {
    const char* what;
    std::function<卡片体()> build;
    std::string body;
  } cases[] = {
      {"a skill", [&] { return 组合_查看技能(id(0), 35); }, "00 02 00 23 00 00 00 50"},
      {"a skill it lacks: level 0", [&] { return 组合_查看技能(id(0), 36); }, "00 02 00 24 00 00 00 00"},
      {"the 附灵阵 in low bytes (300 -> 44)", [&] { return 组合_查看附灵(id(0)); }, "2C 02 03 04 05 06"},
      {"no 附灵结构: six zeros", [&] { return 组合_查看附灵(id(1)); }, "00 00 00 00 00 00"},
      {"a title twice", [] { return 组合_查看称号("天下"); }, text8("天下") + " " + text8("天下")},
      {"the empty title", [] { return 组合_查看称号(""); }, "00 00"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(body(k.build), k.body);
  }
}

// The linked pet and item are placed with id(1), while the speaker id(0) has empty documents. A
// lookup that strayed beyond the speaker would return their data.
TEST_F(LinkCards, CardsLookOnlyInTheSpeakersOwnStores) {
  online(id(0));
  cache(id(0), "宠物", "{}");
  cache(id(1), "宠物", R"({"2000001":{"ID":2000001,"名字":"小青","原名":"青蛙"}})");
  cache(id(0), "背包", "{}");
  cache(id(1), "背包", R"({"41":{"0":{"1":"喇叭","306":"777"}}})");
  test_support::ProtocolClient& viewer = online(id(2));
  const struct {
    const char* link;
    std::string body;
  } cases[] = {
      {"宠物=2000001", ""},
      {"道具=777", "00 00"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.link);
    const std::string key = card(id(0), k.link);
    // A link that finds nothing still makes a card: the viewer gets the key and the kind, followed
    // by no body for a pet and by 00 00 for an item.
    const auto answer = replies(viewer, f908(20001, {key}));
    ASSERT_EQ(answer.size(), 1u);
    const std::string kind = std::string(k.link).substr(0, std::string(k.link).find('='));
    EXPECT_EQ(payload(answer[0]), "A0 02 " + text8(key) + " " + text8(kind) + (k.body.empty() ? "" : " " + k.body));
  }
}

TEST_F(LinkCards, AStoredCardIsServedUnchangedForTenMinutes) {
  test_support::ProtocolClient& viewer = online(id(1));
  character(id(0), R"("附灵结构":{"阶数":1})");
  const std::string key = card(id(0), "附灵阵=x");
  const std::string card_payload = "A0 02 " + text8(key) + " " + text8("附灵阵") + " 01 00 00 00 00 00";
  // The length counts the payload's bytes. Hex takes three characters a byte except the last,
  // which lacks its space, so "A0 02" gives (5 + 1) / 3 = 2.
  const std::string framed = "4D 5A 00 00 00 00 " + be32(static_cast<int>(card_payload.size() + 1) / 3) + " " + card_payload;
  // In the cache under a namespace of its own, for ten minutes.
  const std::string raw_key = core::utf8_to_gbk("聊天卡" + key);
  // The entry may reach the cache a little after the key is returned, so it is polled for. The
  // bounds below leave room around 600 seconds for time already spent and for rounding.
  ASSERT_TRUE(test_support::eventually([&] { return test_support::raw_cache_get(settings_.cache_port, raw_key).has_value(); }));
  const auto ttl = test_support::raw_cache_ttl(settings_.cache_port, raw_key);
  ASSERT_TRUE(ttl.has_value());
  EXPECT_GE(*ttl, 590);
  EXPECT_LE(*ttl, 601);

  auto answer = replies(viewer, f908(20001, {key}));
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(net_test::hex(answer[0]), framed);

  // 599 seconds and then one more make exactly 600, when the card is already gone: the end is not
  // part of its ten minutes.
  core::clock::advance(599s);
  answer = replies(viewer, f908(20001, {key}));
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(net_test::hex(answer[0]), framed) << "still there a second before the end";
  core::clock::advance(1s);
  EXPECT_EQ(replies_described(viewer, f908(20001, {key})), std::vector<std::string>{"1FE5 属性已过期!"});
}

TEST_F(LinkCards, OnlyCardsAreServed) {
  test_support::ProtocolClient& viewer = online(id(1));
  character(id(0));
  // These entries exist in the cache under the very keys asked for below, so the refusal comes
  // from the card namespace and not from a missing entry.
  ASSERT_TRUE(文档缓存().set("s" + std::to_string(id(0)) + "账号", R"({"account":"a"})"));
  ASSERT_TRUE(test_support::raw_cache_set(settings_.cache_port, "9876543210123", "4D5A"));
  // A character document, an account document, a raw entry with a long number as key, a short
  // number and the empty key all get the same tip as an expired card.
  for (const std::string& key : {std::to_string(id(0)) + "角色", "s" + std::to_string(id(0)) + "账号",
                                 std::string("9876543210123"), std::string("17"), std::string()}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(replies_described(viewer, f908(20001, {key})), std::vector<std::string>{"1FE5 属性已过期!"});
  }
  // Removed by hand, since the account document is not among those this fixture's clear() adds.
  文档缓存().remove("s" + std::to_string(id(0)) + "账号");
}

}  // namespace
