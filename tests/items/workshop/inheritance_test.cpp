// Equipment inheritance (operations 31 and 30) over a real socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// A level-70 weapon at a reform level, with its reform group, the charges field when
// given and a resonance when given.
std::string weapon(const char* name, int uid, int reform, int charges, const char* resonance) {
  std::string base = R"({"0":{"1":")" + std::string(name) + R"(","205":70,"74":1,"202":1,"306":)" + std::to_string(uid) +
                     R"(,"203":1,"270":0,"208":)" + std::to_string(reform);
  // A negative count leaves "80" out, which differs from writing 0: the exchange counts a missing
  // field as two charges, while 0 refuses the inheritance.
  if (charges >= 0) base += R"(,"80":)" + std::to_string(charges);
  base += R"(},"10":{"3":1})";
  // The resonance is the inside of an object, without braces: "3":20 becomes "27":{"3":20}. A null
  // pointer leaves the whole group out.
  if (resonance != nullptr) base += R"(,"27":{)" + std::string(resonance) + "}";
  return base + "}";
}

class Inheritance : public WorkshopTest {
 protected:
  // Rewrites role and bag on each call, so every table case starts fresh, but connects only on the
  // first, after both are stored. The members are JSON text placed after a comma, so they need at
  // least one member and no comma of their own.
  void owner(const std::string& members, const std::string& bag_json) {
    player_with_skills(id(0), R"("等级":80,"名字":"检",)" + members);
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
  }
};

TEST_F(Inheritance, PreviewShowsTheExchangeAndStoresNothing) {
  // The piece in 41 has the higher reform level and the resonance; the one in 42 is named by the
  // argument and has one charge left.
  const std::string start = layout({in(41, weapon("甲剑", 11, 8, -1, R"("3":20)")), in(42, weapon("乙剑", 12, 2, 1, nullptr))});
  const struct {
    const char* what;
    int notice;
    std::vector<std::string> reply;
  } cases[] = {
      {"with the notice box", 0, {"B0B8", "A117"}},
      {"the notice turned off", 1, {"A117"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    owner(R"("积分":1000,"游戏币":600000000,"公告提示":)" + std::to_string(c.notice), start);
    const std::vector<字节集> packets = replies(*client_, op(41, 31, "42"));
    std::vector<std::string> commands;
    // Five characters of spaced hex are the two command bytes, such as "A1 17"; the rest of each
    // packet is left out of this comparison.
    for (const 字节集& p : packets) commands.push_back(payload(p).substr(0, 5));
    std::vector<std::string> expected;
    // The table writes commands without a space, so "B0B8" is turned into "B0 B8" to match the
    // payload text.
    for (const std::string& e : c.reply) expected.push_back(e.substr(0, 2) + " " + e.substr(2, 2));
    EXPECT_EQ(commands, expected);
    // Target slot, the source text as sent, 01, 500,000,000, 500.
    EXPECT_EQ(payload(packets.back()).substr(0, 47), "A1 17 00 29 02 34 32 01 1D CD 65 00 00 00 01 F4");
    EXPECT_EQ(stored(id(0), "背包"), start);
  }
}

TEST_F(Inheritance, ConfirmationExchangesAndSpendsACharge) {
  owner(R"("积分":1000,"游戏币":600000000,"银元宝":7,"公告提示":1)",
        layout({in(41, weapon("甲剑", 11, 8, -1, R"("3":20)")), in(42, weapon("乙剑", 12, 2, 1, nullptr))}));
  // The argument is the source slot, then the mode. Of 600,000,000 coins 100,000,000 remain, and
  // the 7 银元宝 are reported but not spent.
  const std::vector<std::string> reply = ask(*client_, op(41, 30, "42|0"));
  EXPECT_EQ(reply, (std::vector<std::string>{"A117", "FFF5 41 甲剑", "FFF5 42 乙剑", "23A9 54 11", "FFF7 007703=7",
                                             "FFF7 001B03=100000000", "1FE5 成功将#Y乙剑#R(70)#n级#R继承#n到#Y甲剑#R(70)#n级",
                                             "3FFF"}));  // the notice to everyone
  const 配置表 b = bag(id(0));
  // The reform levels trade places, 8 and 2, and the resonance leaves 41 for 42. Both pieces lose
  // a charge: the missing count in 41 becomes 1, the 1 in 42 becomes 0.
  EXPECT_EQ(b.integer("//41.0.208"), 2);
  EXPECT_EQ(b.object("//41.27").dump(), "{}");
  EXPECT_EQ(b.integer("//41.0.80"), 1) << "an absent count is two";
  EXPECT_EQ(b.integer("//42.0.208"), 8);
  EXPECT_EQ(b.integer("//42.0.80"), 0);
  // The target's resonance revalued at reform 8: the fifth and last entry of "3" at 70.
  EXPECT_EQ(b.object("//42.27").dump(), R"({"3":100})");
  // The reform group is worked out anew for level 8; the placeholder {"3":1} that weapon writes is
  // replaced, not carried over.
  EXPECT_EQ(b.object("//42.10").dump(), R"({"3":6968,"10":6968,"220":25})");
  EXPECT_EQ(document(id(0)).integer("积分"), 500);
}

TEST_F(Inheritance, RefusedConfirmationsStoreNothing) {
  // Both pieces have two charges, so in the cases that use this bag the charges are not what stops
  // the exchange.
  const std::string pair = layout({in(41, weapon("甲剑", 11, 8, 2, nullptr)), in(42, weapon("乙剑", 12, 2, 2, nullptr))});
  const std::string no_charge =
      layout({in(41, weapon("甲剑", 11, 8, 2, nullptr)), in(42, weapon("乙剑", 12, 2, 0, nullptr))});
  // Differs from the weapons in "202", 2 against 1, while the level is the same 70, so the
  // position alone sets this case apart.
  const std::string hat = R"({"0":{"1":"青岚冠","205":70,"74":1,"202":2,"306":13,"203":1,"270":0,"208":3}})";
  const struct {
    const char* what;
    std::string money;
    std::string bag;
    // Modes 0 and 1 both get as far as the cost and charge checks; 2 stops after the A117 packet.
    // An argument without a mode is turned down before that packet.
    const char* argument;
    std::vector<std::string> reply;
  } cases[] = {
      {"one field", R"("积分":1000,"游戏币":600000000)", pair, "42", {"1FE5 继承失败，请联系GM处理该#RBUG"}},
      {"mode 2", R"("积分":1000,"游戏币":600000000)", pair, "42|2", {"A117"}},
      {"the same slot", R"("积分":1000,"游戏币":600000000)", pair, "41|0", {"A117"}},
      {"another position", R"("积分":1000,"游戏币":600000000)", layout({in(41, weapon("甲剑", 11, 8, 2, nullptr)), in(42, hat)}),
       "42|0", {"A117"}},
      {"short of 积分", R"("积分":499,"游戏币":600000000)", pair, "42|1",
       {"A117", "1FE5 你的元宝或游戏币不足以消耗当前继承装备消耗的额度"}},
      {"no charge left", R"("积分":1000,"游戏币":600000000)", no_charge, "42|0",
       {"A117", "1FE5 #R乙剑#n装备#R继承次数#n已经上限，无法继承"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    owner(c.money + R"(,"公告提示":1)", c.bag);
    // Read after owner has stored the role and before the request, so any payment taken by a
    // refused exchange would show as a difference.
    const std::string document_before = stored(id(0), "角色");
    EXPECT_EQ(ask(*client_, op(41, 30, c.argument)), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
  }
}

}  // namespace
