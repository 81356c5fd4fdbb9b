// The sect quest over the real socket on the sample world: taking rounds at the master,
// finishing them by donation, collection and story, the day's end, and the holding
// check as the item and pet grants run it. The rounds are drawn from scripted random
// numbers; the "师门" reward is set to 潜能 alone (level² × round), so a payment shows as
// a number.
#include "quests/sect_quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "character/confirm_router.h"
#include "core/random.h"
#include "items/item_grant.h"
#include "net/packet_fields.h"
#include "pets/grant.h"
#include "quest_fixture.h"
#include "support/sample_data.h"
#include "support/sparring.h"
#include "world/dialog_packets.h"
#include "world/story_dialogs.h"

namespace sect_test {

using quest_test::dropped;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::text8;
using quest_test::tip;
using test_support::ProtocolClient;

constexpr const char* kTables[] = {"道具配置", "叠加配置", "宠物配置", "宠物类型", "药店配置", "野生配置"};
constexpr int kMaster = 15831;  // the master of sect 1
constexpr int kCarter = 16024;  // an NPC of the sample's entry rounds, on 揽仙镇
constexpr int kLevel = 30;
constexpr int kPaidPerRound = kLevel * kLevel;

// Scripted draws: the kind list's positions, then the kind's own draws.
constexpr int kEntry = 1;
constexpr int kCollect = 2;
constexpr int kDonate = 4;
constexpr int kItem = 1;
constexpr int kPet = 2;

constexpr const char* kDonateWindow = "23 A9 00 61 0C 44 6F 6E 61 74 65 44 6C 67 44 6C 67";  // 97, "DonateDlgDlg"
constexpr const char* kFrogWindow = "收集#P青蛙(5)级|天墉城(83,46)::董老头@P董老头|M=我要购买野生宠物#P";
constexpr const char* kFrogDone = "收集#P青蛙(5)级|云霄洞(18,12)::文殊天尊@P文殊天尊|M=【师门】物资收集#P#R【完成】";

std::string walk_to_npc(const std::string& npc, const std::string& place, const std::string& option) {
  return "B0 07 " + text8("#P" + npc + "|" + place + "|M=" + option + "|$0#P") + " " + text8(option);
}
std::string auto_path(const std::string& window) { return "B0 07 " + text8(window) + " " + text8("师门任务"); }

std::string item_json(const std::string& name, int amount) {
  return R"({"0":{"1":")" + name + R"(","203":)" + std::to_string(amount) + R"(,"270":0,"306":7,"40":5642,"74":6}})";
}

// A round as the quest writes it, for tests that start from one held.
std::string donation_round(int round, int amount) {
  return R"({"师门任务":{"窗口":"捐助#P乐善施|M=【师门】乐善好施#P","对话":16146,"按钮":"【师门】乐善好施","捐助":)" +
         std::to_string(amount) + R"(,"min":)" + std::to_string(round) + R"(,"max":10,"名字":"师门任务"}})";
}
std::string entry_round(int round) {
  return R"({"师门任务":{"窗口":"替#P驿站车夫|E=【师门】捎带口信#P捎带口信","对话":16024,"按钮":"【师门】捎带口信","min":)" +
         std::to_string(round) + R"(,"max":10,"名字":"师门任务"}})";
}

class SectQuest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    ASSERT_TRUE(test_support::set_table("日常怪物奖励", R"({"师门":{"基础类":{"潜能":1}}})"));
    at(2024, 3, 5, 15, 0, 0);
  }
  void TearDown() override {
    if (fighting_) test_support::end_battles();
    core::random::reset();
    for (const char* table : kTables) test_support::unload_table(table);
    test_support::unload_table("日常怪物奖励");
    QuestTest::TearDown();
  }

  // Player 0 of sect 1 beside the carter, with what the test gives it.
  ProtocolClient& member(const std::string& task_list = "{}", const std::string& extra = R"("门派":1)",
                         const std::string& bag = "{}", const std::string& pets = "{}") {
    tasks(id(0), task_list);
    cache(id(0), "背包", bag);
    cache(id(0), "宠物", pets);
    return player(0, {112, 24, 0, k揽仙镇}, R"("等级":30,)" + extra);
  }
  static void draws(std::vector<std::int32_t> results) { core::random::script(std::move(results)); }

  // The player picks the option at the NPC, which offered it first; what follows the
  // dialog's close.
  std::vector<std::string> choose(ProtocolClient& client, int npc, const std::string& option) {
    std::vector<std::string> got = choose_option(client, 0, npc, option);
    if (got.empty() || got.front() != "10 3B") {
      ADD_FAILURE() << "no close before the answer";
      return got;
    }
    got.erase(got.begin());
    return got;
  }
  std::vector<std::string> take(ProtocolClient& client) { return choose(client, kMaster, "【师门】领取师门任务"); }
  std::vector<std::string> donate(ProtocolClient& client, int amount) {
    EXPECT_TRUE(client.send_packet_hex("80 22 " + net_test::be32(amount)));
    return received(client);
  }

  // Player 0, online through `self`, sparring player 1, who comes online for it (10 12,
  // as a player starts it). What both clients received by then is read away.
  void spar(ProtocolClient& self) {
    ProtocolClient& other = player(1, {113, 24, 0, k揽仙镇});
    fighting_ = true;
    ASSERT_TRUE(test_support::start_sparring(self, connection(0), connection(1), id(1)));
    received(self);
    received(other);
  }

  配置表 round() { return stored_tasks(id(0)).object("师门任务"); }
  int counter(const char* key) { return cached(id(0), "角色").integer(key); }

  bool fighting_ = false;
};

TEST_F(SectQuest, TakingGivesRoundOneThenTheNextRoundUnpaid) {
  ProtocolClient& client = member();
  draws({kEntry, 1});
  const std::vector<std::string> got = take(client);
  EXPECT_EQ(counter("师门任务"), 1);
  EXPECT_EQ(counter("师门活跃度"), 1);
  const 配置表 first = round();
  EXPECT_EQ(first.integer("min"), 1);
  EXPECT_EQ(first.integer("max"), 10);
  EXPECT_EQ(first.text("介绍"), "接受门派师尊交办的一些事情，完成后会获得嘉奖。当前为第#R1#n轮任务，今日还可领取#R9#n次。");
  // The entry record of the table, under the round's common keys.
  EXPECT_EQ(first.integer("对话"), kCarter);
  EXPECT_EQ(first.text("按钮"), "【师门】捎带口信");
  EXPECT_EQ(got, (std::vector<std::string>{line_of(first), auto_path("替#P驿站车夫|E=【师门】捎带口信#P捎带口信")}));

  // Taking again while the round is open: the next number, nothing paid.
  draws({kEntry, 3});
  take(client);
  EXPECT_EQ(counter("师门任务"), 2);
  EXPECT_EQ(round().integer("min"), 2);
  EXPECT_EQ(round().integer("对话"), 17001);
  EXPECT_EQ(counter("潜能"), 0);
}

// Finishing rounds (by the hidden amount) at the counts that matter.
struct FinishCase {
  const char* name;
  int count_before;
  int paid;         // 潜能 after
  int count_after;  // 师门任务 after
  int next_round;   // 0: the record is gone
};

class SectQuestFinish : public SectQuest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(SectQuestFinish, PaysTheRoundAndGivesTheNext) {
  const FinishCase& c = GetParam();
  ProtocolClient& client = member(donation_round(c.count_before == 0 ? 5 : c.count_before, 1500),
                                  R"("门派":1,"师门任务":)" + std::to_string(c.count_before));
  draws({kEntry, 2});
  const std::vector<std::string> got = donate(client, 1500);
  EXPECT_EQ(counter("潜能"), c.paid);
  EXPECT_EQ(counter("师门任务"), c.count_after);
  if (c.next_round == 0) {
    EXPECT_FALSE(stored_tasks(id(0)).has("师门任务"));
    EXPECT_EQ(got, (std::vector<std::string>{tip("你今天已经完成师门任务了"), dropped("师门任务")}));
    return;
  }
  EXPECT_EQ(round().integer("min"), c.next_round);
  EXPECT_EQ(counter("师门活跃度"), c.next_round);
  EXPECT_NE(round().text("介绍").find("今日还可领取#R" + std::to_string(10 - c.next_round) + "#n次"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rounds, SectQuestFinish,
                         ::testing::Values(FinishCase{"First", 1, kPaidPerRound, 2, 2},
                                           FinishCase{"Ninth", 9, 9 * kPaidPerRound, 10, 10},
                                           FinishCase{"Tenth", 10, 0, 10, 0},
                                           FinishCase{"OpenAcrossTheReset", 0, kPaidPerRound, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectQuest, TakingAfterTheTenthRoundOnlyRepeatsTheTip) {
  ProtocolClient& client = member("{}", R"("门派":1,"师门任务":10)");
  EXPECT_EQ(take(client), (std::vector<std::string>{tip("你今天已经完成师门任务了"), dropped("师门任务")}));
  EXPECT_EQ(counter("师门任务"), 10);
  EXPECT_FALSE(stored_tasks(id(0)).has("师门任务"));
}

TEST_F(SectQuest, DonationWindowAndAmounts) {
  ProtocolClient& client = member("{}", R"("门派":1)");
  draws({kDonate, 3});
  take(client);
  const 配置表 given = round();
  EXPECT_EQ(given.integer("捐助"), 1700);
  // Nothing the player sees names the amount.
  EXPECT_EQ(given.text("窗口").find("1700"), std::string::npos);
  EXPECT_EQ(given.text("介绍").find("1700"), std::string::npos);

  EXPECT_EQ(choose(client, 16146, "【师门】乐善好施"), std::vector<std::string>{kDonateWindow});
  EXPECT_EQ(donate(client, 1800), (std::vector<std::string>{tip("少侠豪气冲天，但是给的太多了"), kDonateWindow}));
  EXPECT_EQ(donate(client, 1600), (std::vector<std::string>{tip("少侠的心意我心领了，不过还不够"), kDonateWindow}));
  EXPECT_EQ(counter("师门任务"), 1);
  draws({kEntry, 1});
  donate(client, 1700);
  EXPECT_EQ(counter("师门任务"), 2);
  EXPECT_EQ(counter("潜能"), kPaidPerRound);
}

TEST_F(SectQuest, AnAmountFinishesNothingButADonationRound) {
  ProtocolClient& client = member("{}", R"("门派":1,"师门任务":3)");
  // Without a record the amount is weighed against 0.
  EXPECT_EQ(donate(client, 0), std::vector<std::string>{});
  EXPECT_EQ(donate(client, 5), (std::vector<std::string>{tip("少侠豪气冲天，但是给的太多了"), kDonateWindow}));
  // An entry round has no amount: 0 does not finish it.
  tasks(id(0), entry_round(3));
  EXPECT_EQ(donate(client, 0), std::vector<std::string>{});
  EXPECT_EQ(counter("师门任务"), 3);
  EXPECT_EQ(counter("潜能"), 0);
  EXPECT_EQ(round().integer("min"), 3);
}

TEST_F(SectQuest, AnEntryRoundEndsInItsStory) {
  ProtocolClient& client = member(entry_round(1), R"("门派":1,"师门任务":1)");
  ASSERT_TRUE(client.send_packet_hex("10 36 " + net_test::be32(kCarter) + " 00"));
  const std::vector<std::string> dialog = received(client);
  ASSERT_EQ(dialog.size(), 1u);
  EXPECT_NE(dialog[0].find(text8("[【师门】捎带口信]").substr(3)), std::string::npos);
  封包写入类 w;
  w.写短整数(0x3038, true);
  w.写整数(kCarter, true);
  w.写文本("【师门】捎带口信");
  ASSERT_TRUE(client.send_packet(w.取字节集()));
  received(client);
  draws({kDonate, 1});
  ASSERT_TRUE(client.send_packet_hex("B0 01 00 00 00 07 00 01"));  // skip to the last line
  received(client);
  EXPECT_EQ(counter("师门任务"), 2);
  EXPECT_EQ(counter("潜能"), kPaidPerRound);
  EXPECT_EQ(round().integer("捐助"), 1500);

  // The same story while a donation round is held pays nothing.
  in_logic([](net::ConnectionId c) { 打开剧情对话(c, kCarter, "【师门】捎带口信"); });
  received(client);
  ASSERT_TRUE(client.send_packet_hex("B0 01 00 00 00 07 00 01"));
  received(client);
  EXPECT_EQ(counter("师门任务"), 2);
  EXPECT_EQ(counter("潜能"), kPaidPerRound);
}

// A pet the character fights with, has assisting or rides never counts as held.
class SectQuestBusyPet : public SectQuest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SectQuestBusyPet, IsNotCollected) {
  ProtocolClient& client = member("{}", R"("门派":1,")" + std::string(GetParam()) + R"(":501)", "{}",
                                  R"({"501":{"ID":501,"原名":"青蛙","名字":"青蛙"}})");
  draws({kCollect, kPet, 1});
  const std::vector<std::string> got = take(client);
  const 配置表 given = round();
  EXPECT_EQ(given.text("窗口"), kFrogWindow);
  EXPECT_EQ(given.integer("对话"), 16280);
  EXPECT_EQ(given.text("所需物品"), "青蛙");
  EXPECT_EQ(given.integer("所需类型"), 2);
  EXPECT_EQ(got, (std::vector<std::string>{walk_to_npc("董老头", "天墉城(83,46)", "我要购买野生宠物"), line_of(given)}));
  // The hand-in finds no free frog.
  EXPECT_EQ(choose(client, kMaster, "【师门】物资收集"), std::vector<std::string>{});
  EXPECT_TRUE(cached(id(0), "宠物").has("501"));
}

INSTANTIATE_TEST_SUITE_P(Slots, SectQuestBusyPet, ::testing::Values("参战", "掠阵", "乘骑"));

// The fighting ghost pet counts as held, and goes when handed in: the character names it
// no more.
TEST_F(SectQuest, TheFightingGhostPetIsCollected) {
  ProtocolClient& client = member("{}", R"("门派":1,"鬼宠参战":501)", "{}",
                                  R"({"501":{"ID":501,"原名":"青蛙","名字":"青蛙","类型":6}})");
  draws({kCollect, kPet, 1});
  take(client);
  EXPECT_EQ(round().text("窗口"), kFrogDone);
  draws({kEntry, 1});
  const std::vector<std::string> got = choose(client, kMaster, "【师门】物资收集");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "2F ED " + net_test::be32(501) + " 00 00 00 00");
  EXPECT_FALSE(cached(id(0), "宠物").has("501"));
  EXPECT_EQ(counter("鬼宠参战"), 0);
  EXPECT_EQ(counter("师门任务"), 2);
}

// A handed-in pet leaves its symbiosis partner free: the partner no longer names it nor
// keeps the values it lent.
TEST_F(SectQuest, AHandedInPetLeavesItsPartnerFree) {
  ProtocolClient& client = member("{}", R"("门派":1)", "{}",
                                  R"({"503":{"ID":503,"原名":"青蛙","名字":"青蛙","共生ID":504,"共生名":"小白"},)"
                                  R"("504":{"ID":504,"原名":"白兔","名字":"小白","共生ID":503,"共生名":"青蛙","共生气血":50}})");
  draws({kCollect, kPet, 1});
  take(client);
  ASSERT_EQ(round().text("所需物品"), "青蛙");
  draws({kEntry, 1});
  const std::vector<std::string> got = choose(client, kMaster, "【师门】物资收集");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "2F ED " + net_test::be32(503) + " 00 00 00 00");
  const 配置表 pets = cached(id(0), "宠物");
  EXPECT_FALSE(pets.has("503"));
  EXPECT_EQ(pets.integer("//504.共生ID"), 0);
  EXPECT_EQ(pets.integer("//504.共生气血"), 0);
  EXPECT_EQ(pets.text("//504.共生名"), "");
}

// A collection asks for a kind of pet: a pet created as one (原名) meets it, whatever its
// owner named it, and another kind its owner named so never does.
TEST_F(SectQuest, APetIsCollectedByItsKindNotItsName) {
  ProtocolClient& client = member("{}", R"("门派":1)", "{}",
                                  R"({"501":{"ID":501,"原名":"白兔","名字":"青蛙"},)"
                                  R"("502":{"ID":502,"原名":"青蛙","名字":"阿呱"}})");
  draws({kCollect, kPet, 1});
  take(client);
  EXPECT_EQ(round().text("窗口"), kFrogDone);
  // The frog goes, and the next round asks for a frog again.
  draws({kCollect, kPet, 1});
  const std::vector<std::string> got = choose(client, kMaster, "【师门】物资收集");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "2F ED " + net_test::be32(502) + " 00 00 00 00");
  EXPECT_EQ(counter("师门任务"), 2);
  // The rabbit named 青蛙 neither marks it nor is handed in.
  EXPECT_EQ(round().text("窗口"), kFrogWindow);
  EXPECT_EQ(choose(client, kMaster, "【师门】物资收集"), std::vector<std::string>{});
  EXPECT_TRUE(cached(id(0), "宠物").has("501"));
  EXPECT_EQ(counter("师门任务"), 2);
}

// While its owner fights no pet is handed in: the battle may summon a carried one and
// fights on with its copy. The master answers as to one without a free frog; once the
// fight is over the frog goes.
TEST_F(SectQuest, NoPetIsHandedInDuringAFight) {
  ProtocolClient& client =
      member("{}", R"("门派":1)", "{}", R"({"502":{"ID":502,"原名":"青蛙","名字":"青蛙"}})");
  draws({kCollect, kPet, 1});
  take(client);
  ASSERT_EQ(round().text("窗口"), kFrogDone);
  spar(client);
  EXPECT_EQ(choose(client, kMaster, "【师门】物资收集"), std::vector<std::string>{});
  EXPECT_TRUE(cached(id(0), "宠物").has("502"));
  EXPECT_EQ(counter("师门任务"), 1);

  test_support::end_battles();
  draws({kEntry, 1});
  const std::vector<std::string> got = choose(client, kMaster, "【师门】物资收集");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "2F ED " + net_test::be32(502) + " 00 00 00 00");
  EXPECT_EQ(counter("师门任务"), 2);
}

TEST_F(SectQuest, APetGrantMarksTheRoundAndAnItemGrantTakesTheMarkBack) {
  ProtocolClient& client =
      member("{}", R"("门派":1,"乘骑":501)", "{}", R"({"501":{"ID":501,"原名":"青蛙","名字":"青蛙"}})");
  draws({kCollect, kPet, 1});
  take(client);
  std::int32_t frog = 0;
  in_logic([&](net::ConnectionId c) { frog = 获得宠物(c, "青蛙"); });
  ASSERT_NE(frog, 0);
  const 配置表 marked = round();
  EXPECT_EQ(marked.text("窗口"), kFrogDone);
  EXPECT_EQ(marked.integer("对话"), kMaster);
  EXPECT_EQ(marked.text("按钮"), "【师门】物资收集");
  const std::vector<std::string> granted = received(client);
  EXPECT_NE(std::ranges::find(granted, line_of(marked)), granted.end());

  in_logic([](net::ConnectionId c) { 获得道具(c, "回春散", 1); });
  const 配置表 back = round();
  EXPECT_EQ(back.text("窗口"), kFrogWindow);
  EXPECT_EQ(back.integer("对话"), 16280);
  EXPECT_EQ(back.text("按钮"), "");
  received(client);

  // The hand-in takes the free frog, not the ridden one, and finishes the round.
  draws({kEntry, 1});
  const std::vector<std::string> got = choose(client, kMaster, "【师门】物资收集");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "2F ED " + net_test::be32(frog) + " 00 00 00 00");
  EXPECT_FALSE(cached(id(0), "宠物").has(std::to_string(frog)));
  EXPECT_TRUE(cached(id(0), "宠物").has("501"));
  EXPECT_EQ(counter("师门任务"), 2);
  EXPECT_EQ(counter("潜能"), kPaidPerRound);
}

TEST_F(SectQuest, AnItemAlreadyHeldMarksTheNewRoundAtOnce) {
  ProtocolClient& client = member("{}", R"("门派":1)", R"({"41":)" + item_json("聚灵石", 2) + "}");
  draws({kCollect, kItem, 2});  // goods 7
  const std::vector<std::string> got = take(client);
  const 配置表 marked = round();
  EXPECT_EQ(marked.text("所需物品"), "聚灵石");
  EXPECT_EQ(marked.integer("物品位置"), 7);
  EXPECT_EQ(marked.text("临时窗口"), "收集#P聚灵石|天墉城(139,39)::杜卜思@P杜卜思|M=买卖#P");
  EXPECT_EQ(marked.integer("临时对话"), 16298);
  const std::string done = "收集#P聚灵石|云霄洞(18,12)::文殊天尊@P文殊天尊|M=【师门】物资收集#P#R【完成】";
  EXPECT_EQ(marked.text("窗口"), done);
  EXPECT_EQ(got, (std::vector<std::string>{line_of(marked), auto_path(done)}));

  draws({kEntry, 1});
  const std::vector<std::string> handed = choose(client, kMaster, "【师门】物资收集");
  ASSERT_FALSE(handed.empty());
  EXPECT_TRUE(handed[0].starts_with("FF F5")) << handed[0];
  EXPECT_EQ(cached(id(0), "背包").integer("//41.0.203"), 1);
  EXPECT_EQ(counter("师门任务"), 2);
}

TEST_F(SectQuest, ClearingTheBagTakesTheMarkBack) {
  ProtocolClient& client = member("{}", R"("门派":1)", R"({"41":)" + item_json("聚灵石", 1) + "}");
  draws({kCollect, kItem, 2});
  take(client);
  ASSERT_EQ(round().integer("对话"), kMaster);
  // The check runs on the bag as saved, not on the one before clearing.
  in_logic([](net::ConnectionId c) { 清理背包(c, 1); });
  EXPECT_EQ(round().text("窗口"), round().text("临时窗口"));
  EXPECT_EQ(round().integer("对话"), 16298);
  EXPECT_EQ(round().text("按钮"), "");
}

TEST_F(SectQuest, AnItemInTheWarehouseMarksButIsNotHandedIn) {
  ProtocolClient& client = member("{}", R"("门派":0)", R"({"201":)" + item_json("宠物经验丹", 1) + "}");
  draws({kCollect, kItem, 1});  // goods 6
  take(client);
  // Without a sect the mark leads nowhere.
  EXPECT_EQ(round().text("窗口"), "收集#P宠物经验丹#R【完成】");
  EXPECT_EQ(round().integer("对话"), 0);
  EXPECT_EQ(choose(client, kMaster, "【师门】物资收集"), std::vector<std::string>{});
  EXPECT_TRUE(cached(id(0), "背包").has("201"));
  EXPECT_EQ(counter("师门任务"), 1);
}

// With nothing to collect in the shop tables the round asks for a donation.
struct EmptyShopCase {
  const char* name;
  const char* table;
  const char* json;
  int sort;
};

class SectQuestEmptyShop : public SectQuest, public ::testing::WithParamInterface<EmptyShopCase> {};

TEST_P(SectQuestEmptyShop, GivesADonation) {
  const EmptyShopCase& c = GetParam();
  ASSERT_TRUE(test_support::set_table(c.table, c.json));
  ProtocolClient& client = member();
  draws({kCollect, c.sort, 2});
  take(client);
  EXPECT_EQ(round().integer("捐助"), 1600);
  EXPECT_FALSE(round().has("所需物品"));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SectQuestEmptyShop,
    ::testing::Values(
        // Goods below 6 and unnamed goods are never asked for.
        EmptyShopCase{"DrugStore", "药店配置", R"({"1":{"商品名":"回春散"},"2":{},"3":{},"4":{},"5":{},"6":{"商品名":""},"7":{"价格":5}})", kItem},
        EmptyShopCase{"WildPets", "野生配置", "{}", kPet}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectQuest, TheSectChangeWalk) {
  ProtocolClient& client = member();
  ASSERT_TRUE(client.send_packet_hex("52 92"));
  EXPECT_EQ(received(client),
            std::vector<std::string>{walk_to_npc("活动大使", "天墉城(109,75)", "门派转换#R    【消耗积分588】")});
}

}  // namespace sect_test
