// The reserve pet taking a fallen pet's place, against the real cache: the owner's
// document, its client slot, and the fighter record the reserve becomes; and every
// refusal, which changes nothing.
#include "battle/actions/reserve_pets.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/round_upkeep.h"
#include "character/pet_store.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"

namespace {

class ReservePets : public net_test::OnlineTest {
 protected:
  // Character ids have at most seven digits: a longer owner is refused.
  ReservePets() : OnlineTest(3'000'000) {}

  static constexpr std::int32_t kFallen = 601, kReserve = 602;

  static constexpr std::int32_t kLongOwner = 12'345'678;

  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "宠物"));
    for (const char* suffix : {"角色", "宠物"}) 文档缓存().remove(key(kLongOwner, suffix));
  }

  static std::string reserve_pet(std::int32_t id, const char* original = "灵狐") {
    return "\"" + std::to_string(id) + R"(":{"ID":)" + std::to_string(id) + R"(,"名字":"小狐","原名":")" + original +
           R"(","头像":6001,"时装":5,"等级":30,"武学":700,"门派":3,"最大气血":1000,"附加气血":50.9,)"
           R"("最大法力":300,"附加法力":20,"速度":60,"附加速度":5,"防御":70,"附加防御":"7","物伤":80,)"
           R"("附加物伤":8,"法伤":90,"附加法伤":9,"天书":{"云体":{"灵气":3}},"亲密":150000,"类型":3})";
  }
  static void pets(std::int32_t owner, const std::string& members) { cache(owner, "宠物", "{" + members + "}"); }

  // The fallen pet as the side holds it.
  阵容成员记录 fallen(std::int32_t owner) const {
    阵容成员记录 m;
    m.成员ID = kFallen;
    m.名字 = "旧宠";
    m.类别 = k类别宠物;
    m.关联ID = owner;
    m.站位 = 8;
    m.武器外观 = 11;
    m.套装 = 12;
    m.存活 = 0;
    m.离场 = 1;
    m.倒地消失 = 1;
    m.附加属性.防御 = 77;
    m.状态.中毒 = 2;
    m.几率.躲避率 = 4;
    m.几率.物理必杀率 = 99;
    m.忠诚 = 88;
    m.动作类型 = 2;
    m.目标ID = 10001;
    return m;
  }
};

TEST_F(ReservePets, TheReserveTakesTheFallenPetsPlace) {
  character(id(0), R"("参战":601,"掠阵":602)");
  pets(id(0), R"("601":{"ID":601,"名字":"旧宠","原名":"灵狐"},)" + reserve_pet(kReserve));
  test_support::ProtocolClient& client = online(id(0));
  阵容成员记录 record = fallen(id(0));
  bool swapped = false;
  logic([&] { swapped = 取掠阵信息(record); });
  ASSERT_TRUE(swapped);

  const 角色文档 document = cached(id(0), "角色");
  EXPECT_EQ(document.integer("掠阵"), 0);
  EXPECT_EQ(document.integer("参战"), kReserve);
  std::int32_t first = 0, second = 0;
  logic([&] { 客户表().取还原宠物(客户表().ID取客户(id(0)), first, second); });
  EXPECT_EQ(first, kFallen);
  EXPECT_EQ(second, kReserve);

  // The reserve's own values: full 气血 and 法力, each value with its 附加 part.
  EXPECT_EQ(record.成员ID, kReserve);
  EXPECT_EQ(record.名字, "小狐");
  EXPECT_EQ(record.头像, 6001);
  EXPECT_EQ(record.时装, 5);
  EXPECT_EQ(record.类别, k类别宠物);
  EXPECT_EQ(record.等级, 30);
  EXPECT_EQ(record.道行, 700);
  EXPECT_EQ(record.门派, 3);
  EXPECT_EQ(record.属性.最大气血, 1050);
  EXPECT_EQ(record.属性.气血, 1050);
  EXPECT_EQ(record.属性.最大法力, 320);
  EXPECT_EQ(record.属性.法力, 320);
  EXPECT_EQ(record.属性.速度, 65);
  EXPECT_EQ(record.属性.防御, 77);
  EXPECT_EQ(record.属性.物伤, 88);
  EXPECT_EQ(record.属性.法伤, 99);
  EXPECT_EQ(record.存活, 1);
  EXPECT_EQ(record.离场, 0);
  EXPECT_EQ(record.倒地消失, 1);
  EXPECT_EQ(record.天书.integer("//云体.灵气"), 3);
  // Intimacy 150000 of a type-3 pet: 10, 10, 2 and 10, 1.
  EXPECT_EQ(record.几率.物理必杀率, 10);
  EXPECT_EQ(record.几率.物理连击率, 10);
  EXPECT_EQ(record.几率.物理连击次, 2);
  EXPECT_EQ(record.几率.复活几率, 10);
  EXPECT_EQ(record.几率.复活次数, 1);
  // The fallen pet's place, link, looks, bonuses, statuses and the rest.
  EXPECT_EQ(record.站位, 8);
  EXPECT_EQ(record.关联ID, id(0));
  EXPECT_EQ(record.武器外观, 11);
  EXPECT_EQ(record.套装, 12);
  EXPECT_EQ(record.附加属性.防御, 77);
  EXPECT_EQ(record.状态.中毒, 2);
  EXPECT_EQ(record.几率.躲避率, 4);
  EXPECT_EQ(record.忠诚, 88);
  EXPECT_EQ(record.动作类型, 2);
  EXPECT_EQ(record.目标ID, 10001);
  // The owner's client hears that the fallen pet no longer fights, then that the reserve
  // does.
  std::vector<std::string> heard;
  for (int i = 0; i < 2; ++i) {
    const auto packet = client.read_packet();
    ASSERT_TRUE(packet.has_value()) << i;
    heard.push_back(net_test::hex(std::span(*packet).subspan(10)));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"10 43 00 00 02 59 00 00", "10 43 00 00 02 5A 00 01"}));
}

// An owner who is not online still gets the swap in its document.
TEST_F(ReservePets, AnOfflineOwnerStillSwaps) {
  character(id(1), R"("参战":601,"掠阵":602)");
  pets(id(1), reserve_pet(kReserve));
  阵容成员记录 record = fallen(id(1));
  bool swapped = false;
  logic([&] { swapped = 取掠阵信息(record); });
  EXPECT_TRUE(swapped);
  EXPECT_EQ(cached(id(1), "角色").integer("参战"), kReserve);
  EXPECT_EQ(record.成员ID, kReserve);
}

TEST_F(ReservePets, EachRefusalChangesNothing) {
  struct Case {
    const char* what;
    std::string document;  // members of the owner's document
    std::string pets;      // members of its pet store; empty: not cached
    std::int32_t owner;    // 0: the test's character
  };
  const Case cases[] = {
      {"no reserve", R"("参战":601,"掠阵":0)", reserve_pet(kReserve), 0},
      {"the reserve is the fallen pet itself", R"("参战":601,"掠阵":601)",
       R"("601":{"ID":601,"名字":"旧宠","原名":"灵狐"})", 0},
      {"the reserve is not among the pets", R"("参战":601,"掠阵":602)", reserve_pet(603), 0},
      {"the reserve has no 原名", R"("参战":601,"掠阵":602)", reserve_pet(kReserve, ""), 0},
      {"the pets are not cached", R"("参战":601,"掠阵":602)", "", 0},
      {"an owner of more than seven digits", R"("参战":601,"掠阵":602)", reserve_pet(kReserve), kLongOwner},
  };
  for (const Case& c : cases) {
    clear();
    const std::int32_t owner = c.owner != 0 ? c.owner : id(2);
    角色文档 document = 角色文档::from_text("{" + c.document + "}");
    document.set_int("ID", owner);
    cache(owner, "角色", document.dump());
    if (!c.pets.empty()) pets(owner, c.pets);
    阵容成员记录 record = fallen(owner);
    bool swapped = true;
    logic([&] { swapped = 取掠阵信息(record); });
    EXPECT_FALSE(swapped) << c.what;
    EXPECT_EQ(cached(owner, "角色").dump(), document.dump()) << c.what;
    EXPECT_EQ(record.成员ID, kFallen) << c.what;
    EXPECT_EQ(record.名字, "旧宠") << c.what;
    EXPECT_EQ(record.存活, 0) << c.what;
  }
  clear();
}

namespace reserve_round_test {

using battle_test::payloads;

// At round start a pet felled by poison, with no revive, vanishes and its owner's reserve
// comes in: its entry for each side in the side's post buffer, its statuses blank.
TEST_F(ReservePets, RoundStartBringsTheReserveInForAPetFelledByPoison) {
  character(id(3), R"("参战":601,"掠阵":602)");
  pets(id(3), reserve_pet(kReserve));
  阵容成员记录 pet = fallen(id(3));
  pet.存活 = 1;
  pet.离场 = 0;
  pet.属性.气血 = 70;
  pet.属性.中毒量 = 100;  // side 1 keeps 70 % of it: exactly what is left
  pet.状态.中毒 = 2;
  阵容成员记录 monster;
  monster.成员ID = 10001;
  monster.类别 = k类别怪物;
  monster.存活 = 1;
  // Its owner, who has already acted, links to it.
  阵容成员记录 owner;
  owner.成员ID = id(3);
  owner.类别 = k类别玩家;
  owner.关联ID = kFallen;
  pet.待出手 = 1;
  战斗记录 record;
  record.回合 = 1;
  record.阵营1.加入(pet);
  record.阵营1.加入(owner);
  record.阵营2.加入(monster);
  战斗动作类 actions;
  发送缓冲 main, pre1, pre2, post1, post2;
  logic([&] { actions.回合初始(record, main, pre1, pre2, post1, post2); });

  const 阵容成员记录& reserve = actions.记录().阵营1[0];
  EXPECT_EQ(reserve.成员ID, kReserve);
  // The reserve stands in the fallen pet's place in the side map and its owner's link,
  // and does not take the fallen pet's turn.
  EXPECT_EQ(actions.取阵营(kReserve), 1);
  EXPECT_EQ(actions.取阵营(kFallen), 0);
  EXPECT_EQ(actions.记录().阵营1[1].关联ID, kReserve);
  EXPECT_EQ(reserve.待出手, 0);
  EXPECT_EQ(reserve.存活, 1);
  EXPECT_EQ(reserve.离场, 0);
  EXPECT_EQ(reserve.站位, 8);
  EXPECT_EQ(reserve.状态, 战斗状态记录{});
  发送缓冲 a, b;
  快速_掠阵包A(a, reserve);
  快速_掠阵包B(b, reserve);
  EXPECT_EQ(payloads(post1), payloads(a));
  EXPECT_EQ(payloads(post2), payloads(b));
  EXPECT_EQ(cached(id(3), "角色").integer("参战"), kReserve);
}

// The end of 颠倒乾坤 rebuilds a player from its document: at level 50 and above an empty
// 气血储备 leaves it 1 气血, and its client is sent its panel.
TEST_F(ReservePets, TurnaboutEndingRebuildsAPlayerFromItsDocument) {
  character(id(4), R"("等级":60,"门派":1,"气血储备":0,"法力储备":5000,"最大气血":3000,"最大法力":900)");
  test_support::ProtocolClient& client = online(id(4));
  阵容成员记录 player;
  player.成员ID = id(4);
  player.类别 = k类别玩家;
  player.存活 = 1;
  logic([&] { player.连接ID = 客户表().ID取客户(id(4)); });
  player.属性 = {.气血 = 5, .最大气血 = 7, .法力 = 5, .最大法力 = 7};
  player.状态.颠倒乾坤 = 1;
  发送缓冲 frame;
  logic([&] { 回合结束检测状态(frame, player, 2); });
  EXPECT_EQ(player.状态.颠倒乾坤, 0);
  EXPECT_EQ(player.属性.气血, 1);
  EXPECT_GT(player.属性.最大气血, 7);
  EXPECT_GT(player.属性.最大法力, 7);
  EXPECT_EQ(player.属性.法力, player.属性.最大法力);
  bool panel = false;
  while (!panel) {
    const auto packet = client.read_packet();
    if (!packet) break;
    panel = packet->size() >= 12 && (*packet)[10] == 0xFF && (*packet)[11] == 0xF7;
  }
  EXPECT_TRUE(panel);
  // Once.
  EXPECT_TRUE(sent_nothing(client));
}

}  // namespace reserve_round_test

}  // namespace
