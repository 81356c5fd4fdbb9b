// Mail over the real socket: A0 00 claims an attachment or deletes a mail of the
// player's cached mailbox, and every reward kind of the attachment text is granted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/time_helpers.h"
#include "net/packet_writer.h"
#include "social/mail/mail_actions.h"
#include "support/sample_data.h"

namespace {

constexpr int kMail = 1234567;
constexpr const char* kPetStoreFull = "1FE5 #R宠物携带上限，无法领取邮件宠物，清理宠物后再次领取";

class Mail : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
    ASSERT_TRUE(test_support::load_sample_table("宠物类型"));
    for (const char* table : kJewelleryTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    at(2026, 5, 4, 12, 0, 0);
    now_ = 取时间戳();
    character(id(0), R"("等级":50)");
    cache(id(0), "背包", "{}");
    cache(id(0), "宠物", "{}");
    client_ = &online(id(0));
  }
  void TearDown() override {
    for (const char* table : {"道具配置", "叠加配置", "宠物配置", "宠物类型"}) test_support::unload_table(table);
    for (const char* table : kJewelleryTables) test_support::unload_table(table);
    for (const char* box : {"编辑框22", "编辑框30", "编辑框31"}) core::ConsoleModel::instance().set_edit(box, "");
    RequestTest::TearDown();
  }
  void clear() override {
    RequestTest::clear();
    文档缓存().remove(key(id(0), "宠物"));
  }

  // One mail of the mailbox, as a member "<id>":{...}.
  std::string mail(int mail_id, const std::string& attachment, int status = 0, int expires_in = 86400) const {
    配置表 m;
    m.set_int("id", mail_id);
    m.set_text("sender", "GM");
    m.set_text("title", "奖励");
    m.set_text("msg", "请收下");
    m.set_text("attachment", attachment);
    m.set_int("create_time", now_ - 100);
    m.set_int("expired_time", now_ + expires_in);
    m.set_int("status", status);
    return "\"" + std::to_string(mail_id) + "\":" + m.dump();
  }
  void mailbox(const std::string& members) { cache(id(0), "邮件", "{" + members + "}"); }
  配置表 stored_mail(int mail_id = kMail) { return cached(id(0), "邮件").object(std::to_string(mail_id)); }
  std::int64_t balance(const char* key) { return cached(id(0), "角色").integer64(key); }

  // A0 00: three bytes skipped, the mail id as text8, the action.
  static std::string request(const std::string& mail_id, int action) {
    return "A0 00 00 00 00 " + text8(mail_id) + " " + be16(action);
  }
  std::vector<字节集> claim(const std::string& mail_id = std::to_string(kMail)) {
    return replies(*client_, request(mail_id, 1));
  }
  std::vector<字节集> remove(const std::string& mail_id = std::to_string(kMail)) {
    return replies(*client_, request(mail_id, 2));
  }
  // The record of the last A0 01 among the packets, as payload hex; empty when none came.
  static std::string last_record(const std::vector<字节集>& packets) {
    std::string record;
    for (const 字节集& p : packets) {
      if (net_test::command_code(p) == 0xA001) record = payload(p);
    }
    return record;
  }
  // A0 01 with one record of the mail as mail() writes it, with the status given.
  std::string record_of(int mail_id, const std::string& attachment, int status) const {
    封包写入类 w;
    w.写短整数(0xA001, true);
    w.写短整数(1, true);
    w.写文本(std::to_string(mail_id));
    w.写短整数(0, true);
    w.写文本("GM");
    w.写文本("奖励");
    w.写文本_短长度("请收下", true, true);
    w.写文本_短长度(attachment, true, true);
    w.写整数(now_ - 100, true);
    w.写整数(now_ + 86400, true);
    w.写短整数(status, true);
    return net_test::hex(w.取字节集());
  }
  // Carried pets in places 1 to n.
  void pets_carried(int count) {
    std::string pets;
    for (int n = 1; n <= count; ++n) {
      pets += std::string(n > 1 ? "," : "") + "\"" + std::to_string(2000000 + n) + R"(":{"ID":)" +
              std::to_string(2000000 + n) + R"(,"位置":)" + std::to_string(n) + "}";
    }
    cache(id(0), "宠物", "{" + pets + "}");
  }
  // Slots 41 to 165 taken.
  void bag_full() {
    std::string slots;
    for (int n = 41; n <= 165; ++n) {
      slots += std::string(n > 41 ? "," : "") + "\"" + std::to_string(n) + "\":" + character_test::item_stack("布衣", 1);
    }
    cache(id(0), "背包", "{" + slots + "}");
  }

  // Slots 41 to 165 taken but for the last few.
  void bag_with_free_slots(int free) {
    std::string slots;
    for (int n = 41; n <= 165 - free; ++n) {
      slots += std::string(n > 41 ? "," : "") + "\"" + std::to_string(n) + "\":" + character_test::item_stack("布衣", 1);
    }
    cache(id(0), "背包", "{" + slots + "}");
  }

  static constexpr const char* kJewelleryTables[] = {"装备配置", "手镯", "项链"};
  test_support::ProtocolClient* client_ = nullptr;
  std::int32_t now_ = 0;
};

TEST_F(Mail, AClaimGrantsTheEntriesInOrderThenShowsTheMailClaimed) {
  struct Case {
    const char* what;
    const char* attachment;
    std::vector<std::string> packets;  // before the mail's own A0 01
    std::int64_t coins, points;
  };
  const Case cases[] = {
      {"two entries", "#I金币|#r500#I#I积分|#r20#I", {"FFF7 001B03=500", "5001 你获得了#R20积分", "FFF7 panel"}, 500, 20},
      {"the second entry shares the first one's closing mark", "#I金币|#r500#I积分|#r20#I", {"FFF7 001B03=500"}, 500, 0},
      {"text outside the marks, entries without a count or a kind",
       "领取:#I金币|#r500#I和#I积分|20#I#I积分#r20#I#I|#r20#I#I#I#I积分|#r-3#I",
       {"FFF7 001B03=500"},
       500,
       0},
      {"a kind no grant knows, without a count: shown, not sent", "#I金币|#r500#I#I金钱|金钱#I",
       {"FFF7 001B03=500"}, 500, 0},
      {"an empty attachment", "", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("等级":50)");
    mailbox(mail(kMail, c.attachment));
    const std::vector<字节集> packets = claim();
    std::vector<std::string> expected = c.packets;
    expected.push_back("A001");
    EXPECT_EQ(described(packets), expected);
    EXPECT_EQ(last_record(packets), record_of(kMail, c.attachment, 2));
    EXPECT_EQ(stored_mail().integer("status"), 2);
    EXPECT_EQ(balance("游戏币"), c.coins);
    EXPECT_EQ(balance("积分"), c.points);
    // Claimed once: a second claim finds status 2.
    EXPECT_TRUE(claim().empty());
    EXPECT_EQ(balance("游戏币"), c.coins);
  }
}

TEST_F(Mail, ItemsComeWithTheirLevelAndTheMagicWeaponsPolarity) {
  mailbox(mail(kMail, "#I物品|番天印·3级#r1#I#I物品|定海珠#r2#I#I物品|回春散#r3#I"));
  claim();
  const 配置表 bag = cached(id(0), "背包");
  // Only a magic weapon keeps a level and a polarity.
  struct Unit {
    int slot;
    const char* name;
    int level, polarity, count;
  };
  const Unit units[] = {
      {41, "番天印", 3, 1, 1},
      {42, "定海珠", 1, 3, 1},
      {43, "定海珠", 1, 3, 1},
      {44, "回春散", 0, 0, 3},
  };
  for (const Unit& u : units) {
    SCOPED_TRACE(u.slot);
    const std::string base = "//" + std::to_string(u.slot) + ".0.";
    EXPECT_EQ(bag.text(base + "1"), u.name);
    EXPECT_EQ(bag.integer(base + "31"), u.level);
    EXPECT_EQ(bag.integer(base + "899"), u.polarity);
    EXPECT_EQ(std::max(1, bag.integer(base + "203")), u.count);
  }
  EXPECT_EQ(bag.size(), 4u);
  EXPECT_EQ(stored_mail().integer("status"), 2);
}

TEST_F(Mail, ATreasureComesAtItsLevelWithThePolarityItsEntryNames) {
  struct Case {
    const char* attachment;
    const char* name;
    int level, polarity;
  };
  const Case cases[] = {
      {"#I法宝|金蛟剪·木相性·5级#r1#I", "金蛟剪", 5, 2},
      // The named polarity over the one an item entry of the name gets (水, 3).
      {"#I法宝|定海珠·火相性·2级#r1#I", "定海珠", 2, 4},
      // None named: as an item entry of the name.
      {"#I法宝|阴阳镜·3级#r1#I", "阴阳镜", 3, 4},
      {"#I法宝|金蛟剪·水相性#r1#I", "金蛟剪", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attachment);
    cache(id(0), "背包", "{}");
    mailbox(mail(kMail, c.attachment));
    EXPECT_EQ(described(claim()).back(), "A001");
    const 配置表 bag = cached(id(0), "背包");
    EXPECT_EQ(bag.size(), 1u);
    EXPECT_EQ(bag.text("//41.0.1"), c.name);
    EXPECT_EQ(bag.integer("//41.0.31"), c.level);
    EXPECT_EQ(bag.integer("//41.0.899"), c.polarity);
    EXPECT_EQ(stored_mail().integer("status"), 2);
  }
}

TEST_F(Mail, ADotInAnItemsNameIsNoLevel) {
  ASSERT_TRUE(test_support::set_table("道具配置", R"({"烟花·繁花":{"单位":"个","40":9,"74":1,"205":0,"206":8192,"209":"蓝色"}})"));
  mailbox(mail(kMail, "#I物品|烟花·繁花#r1#I#I物品|烟花·繁花·2级#r1#I"));
  claim();
  const 配置表 bag = cached(id(0), "背包");
  EXPECT_EQ(bag.text("//41.0.1"), "烟花·繁花");
  EXPECT_EQ(bag.text("//42.0.1"), "烟花·繁花");
  EXPECT_EQ(bag.integer("//42.0.31"), 2);
}

TEST_F(Mail, APetEntryGivesOnePetOfTheNameBeforeTheParenthesis) {
  // One pet whatever the count: the one free place is enough.
  pets_carried(7);
  mailbox(mail(kMail, "#I宠物|青蛙(一阶)#r2#I"));
  claim();
  EXPECT_EQ(stored_mail().integer("status"), 2);
  const 配置表 pets = cached(id(0), "宠物");
  ASSERT_EQ(pets.size(), 8u);
  const 配置表 pet = pets.object(pets.member_names().back());
  EXPECT_EQ(pet.text("名字"), "青蛙");
  EXPECT_EQ(pet.integer("位置"), 8);
}

TEST_F(Mail, ATitleIsAddedAndWornWhateverItsCount) {
  struct Case {
    const char* what;
    const char* attachment;
    const char* title;
  };
  const Case cases[] = {
      {"with a count", "#I称谓|天下第一#r1#I", "天下第一"},
      {"without a count", "#I称谓|独步青云#I", ""},
      {"count 0", "#I称谓|独步青云#r0#I", "独步青云"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("等级":50,"称谓":"初出茅庐","所有称谓":{"初出茅庐":"初出茅庐"})");
    mailbox(mail(kMail, c.attachment));
    const std::vector<std::string> packets = described(claim());
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.text("称谓"), c.title);
    const boost::json::object& titles = after.root().at("所有称谓").as_object();
    ASSERT_TRUE(titles.contains(c.title));
    EXPECT_EQ(配置表::value_text(titles.at(c.title)), c.title);
    EXPECT_TRUE(titles.contains("初出茅庐"));
    // The title list and the bonus panel, then the mail.
    ASSERT_GE(packets.size(), 3u);
    EXPECT_EQ(packets.back(), "A001");
    EXPECT_EQ(std::count(packets.begin(), packets.end(), "F301"), 1);
    EXPECT_EQ(stored_mail().integer("status"), 2);
  }
}

TEST_F(Mail, ARechargeIsPaidAtTheRatiosTheOperatorsBoxesShow) {
  core::ConsoleModel& console = core::ConsoleModel::instance();
  console.set_edit("编辑框22", "10");
  console.set_edit("编辑框31", "2");
  console.set_edit("编辑框30", "3");
  mailbox(mail(kMail, "#I充值|#r5#I"));
  claim();
  EXPECT_EQ(balance("积分"), 50);
  EXPECT_EQ(balance("金元宝"), 10);
  EXPECT_EQ(balance("抽奖"), 15);

  // A product past 32 bits is held at the balances' cap, not wrapped.
  console.set_edit("编辑框31", "1500000000");
  mailbox(mail(kMail + 1, "#I充值|#r3#I"));
  claim(std::to_string(kMail + 1));
  EXPECT_EQ(balance("金元宝"), 2000000000);
}

TEST_F(Mail, TheAmountKindsReachTheirBalances) {
  mailbox(mail(kMail, "#I银元宝|#r7#I#I金元宝|#r8#I#I潜能|#r9#I#I阴德|#r11#I#I经验|#r5#I#I道行|#r100#I"));
  claim();
  EXPECT_EQ(balance("银元宝"), 7);
  EXPECT_EQ(balance("金元宝"), 8);
  EXPECT_EQ(balance("潜能"), 9);
  EXPECT_EQ(balance("悟道灵气"), 11);
  EXPECT_EQ(balance("统计经验"), 5);
  EXPECT_EQ(balance("道行"), 100);
}

TEST_F(Mail, ARefusedClaimGrantsNothingAndLeavesTheMailNew) {
  struct Case {
    const char* what;
    enum { nothing, pets_full, one_pet_place, bag_full, one_slot, three_slots } full;
    std::string attachment;
    int expires_in;
    std::vector<std::string> packets;
  };
  const Case cases[] = {
      {"a full pet store", Case::pets_full, "#I金币|#r500#I", 86400, {kPetStoreFull}},
      {"a full pet store, no pet or anything in the mail", Case::pets_full, "", 86400,
       {kPetStoreFull}},
      {"a full bag before the item entry", Case::bag_full, "#I金币|#r500#I#I物品|回春散#r1#I", 86400,
       {"1FE5 背包不足"}},
      {"more units than the bag takes", Case::nothing, "#I金币|#r500#I#I物品|布衣#r126#I", 86400, {"1FE5 背包不足"}},
      {"two pets and one free place", Case::one_pet_place, "#I金币|#r500#I#I宠物|青蛙(一阶)#r1#I#I宠物|白矖()#r1#I",
       86400, {kPetStoreFull}},
      {"a jewellery pair and one free slot", Case::one_slot, "#I金币|#r500#I#I首饰|80级相五手镯一对#r1#I", 86400,
       {"1FE5 背包不足"}},
      {"the 130 set and three free slots", Case::three_slots, "#I金币|#r500#I#I首饰|一套130X5首饰#r1#I", 86400,
       {"1FE5 背包不足"}},
      {"an item no table knows", Case::nothing, "#I金币|#r500#I#I物品|无名之物#r1#I", 86400,
       {"1FE5 没有道具配置:无名之物"}},
      {"a treasure no table knows", Case::nothing, "#I金币|#r500#I#I法宝|无名宝·金相性·3级#r1#I", 86400,
       {"1FE5 没有道具配置:无名宝"}},
      {"a pet no table knows", Case::nothing, "#I金币|#r500#I#I宠物|无名兽(神兽)#r1#I", 86400,
       {"1FE5 没有宠物配置:无名兽"}},
      {"jewellery no table knows", Case::nothing, "#I金币|#r500#I#I首饰|无名项链#r1#I", 86400,
       {"1FE5 没有装备配置:无名项链"}},
      {"jewellery without a name", Case::nothing, "#I金币|#r500#I#I首饰|#r1#I", 86400, {"1FE5 没有装备配置:"}},
      {"a counted entry of a kind no grant knows", Case::nothing, "#I金币|#r500#I#I仙丹|#r9#I", 86400,
       {"1FE5 未知奖励:仙丹"}},
      {"a mail lapsing within the minute", Case::nothing, "#I金币|#r500#I", 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cache(id(0), "背包", "{}");
    cache(id(0), "宠物", "{}");
    if (c.full == Case::pets_full) pets_carried(8);
    if (c.full == Case::one_pet_place) pets_carried(7);
    if (c.full == Case::bag_full) bag_full();
    if (c.full == Case::one_slot) bag_with_free_slots(1);
    if (c.full == Case::three_slots) bag_with_free_slots(3);
    mailbox(mail(kMail, c.attachment, 0, c.expires_in));
    EXPECT_EQ(described(claim()), c.packets);
    EXPECT_EQ(balance("游戏币"), 0);
    if (c.expires_in > 60) {
      EXPECT_EQ(stored_mail().integer("status"), 0);
    }
  }
  // The lapsed mail was not saved away by a claim that found nothing.
  EXPECT_EQ(stored_mail().integer("expired_time"), now_ + 30);
}

// The reward tables mail their rewards as they stand: each must be claimed whole, or the
// mail would stay unclaimable (or, once, be claimed for nothing).
TEST_F(Mail, EveryRewardTheSampleTablesMailIsClaimedWhole) {
  struct Table {
    const char* name;
    const char* group;  // the rewards are the members of this group; empty: each row's "奖励"
  };
  const Table tables[] = {{"首杀奖励", "首杀奖励"}, {"累计充值奖励", ""}, {"猎杀者配置", ""}, {"升级转生奖励配置", ""}};
  for (const Table& t : tables) {
    ASSERT_TRUE(test_support::load_sample_table(t.name)) << t.name;
    const core::TableSnapshot table = core::取数据表(t.name);
    ASSERT_TRUE(table) << t.name;
    std::vector<std::string> rewards;
    for (const std::string& row : table->member_names(t.group)) {
      const std::string path = *t.group ? std::string("//") + t.group + "." + row : "//" + row + ".奖励";
      if (table->has(path)) rewards.push_back(table->text(path));
    }
    test_support::unload_table(t.name);
    EXPECT_FALSE(rewards.empty()) << t.name;
    for (const std::string& reward : rewards) {
      SCOPED_TRACE(std::string(t.name) + " " + reward);
      cache(id(0), "背包", "{}");
      mailbox(mail(kMail, reward));
      const std::vector<std::string> got = described(claim());
      EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& p) { return p.starts_with("1FE5"); }), 0);
      EXPECT_EQ(stored_mail().integer("status"), 2);
      EXPECT_FALSE(cached(id(0), "背包").member_names().empty()) << "every table pays an item";
    }
  }
}

TEST_F(Mail, JewelleryEntriesGiveTheirPiecesAndPresets) {
  struct Case {
    const char* attachment;
    std::vector<std::string> names;
    const char* extras;  // group "2" of every piece; empty: no group "2"
  };
  const Case cases[] = {
      {"#I首饰|翠玉项链#r1#I", {"翠玉项链"}, ""},
      {"#I首饰|80级相五手镯一对#r3#I", {"闭月双环", "闭月双环"}, R"({"221":5})"},
      {"#I首饰|一套130X5首饰#r1#I", {"千彩流光", "岚金火链", "游火灵焰", "岚金火链"}, R"j({"221":5,"169)":20,"13)":32})j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attachment);
    cache(id(0), "背包", "{}");
    mailbox(mail(kMail, c.attachment));
    claim();
    EXPECT_EQ(stored_mail().integer("status"), 2);
    const 配置表 bag = cached(id(0), "背包");
    ASSERT_EQ(bag.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const 配置表 piece = bag.object(std::to_string(41 + i));
      EXPECT_EQ(piece.text("//0.1"), c.names[i]) << i;
      if (*c.extras) {
        EXPECT_EQ(piece.object("2").dump(), c.extras) << i;
      } else {
        EXPECT_EQ(piece.member_names(), (std::vector<std::string>{"0", "1"})) << i;
      }
    }
  }
}

TEST_F(Mail, AClaimOfNoMailOrOfAClaimedOneSendsNothing) {
  mailbox(mail(kMail, "#I金币|#r500#I", 2));
  for (const std::string& mail_id : {std::to_string(kMail), std::to_string(kMail + 1), std::string("0") + std::to_string(kMail),
                               std::string("abc"), std::string()}) {
    SCOPED_TRACE(mail_id);
    EXPECT_TRUE(claim(mail_id).empty());
  }
  EXPECT_EQ(balance("游戏币"), 0);
  // No mailbox in the cache at all: nothing is saved in its place.
  文档缓存().remove(key(id(0), "邮件"));
  EXPECT_TRUE(claim().empty());
  EXPECT_FALSE(文档缓存().get(key(id(0), "邮件")));
}

TEST_F(Mail, ADeletionSendsTheMailBackWithStatus3) {
  mailbox(mail(kMail, "#I金币|#r500#I") + "," + mail(kMail + 1, "") + "," + mail(kMail + 2, "", 0, 30));
  const std::vector<字节集> packets = remove();
  EXPECT_EQ(described(packets), std::vector<std::string>{"A001"});
  // Unclaimed, and deleted all the same.
  EXPECT_EQ(last_record(packets), record_of(kMail, "#I金币|#r500#I", 3));
  EXPECT_EQ(cached(id(0), "邮件").member_names(), std::vector<std::string>{std::to_string(kMail + 1)});
  EXPECT_EQ(balance("游戏币"), 0);

  // An id the mailbox does not hold: an empty record, and the mailbox saved as it is.
  const std::string kEmptyRecord = "A0 01 00 01 "
                                   "00 00 00 "     // id, kind 0
                                   "00 00 "        // sender, title
                                   "00 00 00 00 "  // msg, attachment
                                   "00 00 00 00 00 00 00 00 "
                                   "00 03";
  EXPECT_EQ(last_record(remove(std::to_string(kMail))), kEmptyRecord);
  EXPECT_EQ(cached(id(0), "邮件").member_names(), std::vector<std::string>{std::to_string(kMail + 1)});

  // No mailbox in the cache: the client hears of it, and nothing is written.
  文档缓存().remove(key(id(0), "邮件"));
  EXPECT_EQ(last_record(remove(std::to_string(kMail + 1))), kEmptyRecord);
  EXPECT_FALSE(文档缓存().get(key(id(0), "邮件")));

  // Any other action does nothing.
  mailbox(mail(kMail, "#I金币|#r500#I"));
  EXPECT_TRUE(replies(*client_, request(std::to_string(kMail), 3)).empty());
  EXPECT_EQ(stored_mail().integer("status"), 0);
}

TEST_F(Mail, AConnectionWithoutACharacterIsTold) {
  std::unique_ptr<test_support::ProtocolClient> stranger;
  const net::ConnectionId c = anonymous(stranger);
  const 字节集 bytes = 十六进制到字节集(request(std::to_string(kMail), 1));
  const auto packets = packets_of(*stranger, c, [&] {
    封包读取类 r(std::span<const std::uint8_t>(bytes).subspan(2));
    领取邮件(c, r);
  });
  EXPECT_EQ(described(packets), std::vector<std::string>{"1FE5 角色异常，无法加载邮件"});
}

}  // namespace
