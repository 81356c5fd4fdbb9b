// The daily and weekly renewal of a character's counters, with the clock fixed, on
// documents and stores in the test Memcached.
#include "life/daily_reset.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "net/bytes_text.h"
#include "net/online_fixture.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;

// The keys as the rules of the game list them, written out apart from the code.
const char* const kZeroDaily =
    "帮派任务, 今日挑战妖塔, 今日内丹精气点, 修法任务, 超级, 英雄会, 悬赏任务, 挑战掌门, 挑战官府, 刷道积分, "
    "刷道积分1, 刷道积分2, 刷道积分3, 刷道积分4, 刷道积分5, 刷道积分6, 刷道积分7, 刷道积分8, 刷道积分9, "
    "刷道积分10, 离线购买次数, 砸蛋次数, 会员福利, 镇魔次数, 活跃抽奖, 阎罗是否签到, 八仙通关, 师门任务, 证道殿, "
    "副本, 修行任务, 除暴任务, 助人为乐, 通天塔, 帮派挑战, 帮派日常, 使用钥匙, 统计经验, 统计道天, 统计道点, "
    "统计潜能, 统计阵亡, 统计道次, 统计耗双, 统计耗宠双, 统计耗急急, 统计耗鸿蒙, 经验心经用量, 道武心经用量, "
    "九天真君挑战次数, 冥炎, 七杀阵次数, 八仙次数, 上古次数, 万年次数, 天地星次数, 海盗次数, 超级BOSS次数, "
    "魔化BOSS次数, 地星, 天星, diy1, diy2, diy3, diy4, diy5, diy6, diy7, diy8, diy9, diy10, 上古万年, 十绝阵, "
    "地图守护神, 百年BOSS, 在线时长, 年兽次数";
// These go to zero with every daily renewal, like the list above; they are kept apart only as a
// second list of keys.
const char* const kActivity =
    "师门活跃度, 助人为乐活跃度, 除暴活跃度, 帮派任务活跃度, 副本活跃度, 修行活跃度, 十绝阵活跃度, "
    "九天真君活跃度, 超级BOSS活跃度, 竞技场活跃度, 帮派日常挑战活跃度, 刷道活跃度, 武学历练活跃度, 通天塔活跃度, "
    "斗宠大会活跃度, 八仙梦境活跃度, 修法任务活跃度, 镖行万里活跃度, 悬赏任务活跃度, 海盗入侵活跃度, "
    "试道大会活跃度, 大乱斗活跃度, 材料收集活跃度, 宠物探索活跃度, 地狱深渊活跃度, 名人膜拜活跃度, 探案任务活跃度, "
    "强帮之道活跃度, 天罡星活跃度, 地煞星活跃度, 文曲星活跃度, 上古妖王活跃度, 同甘共苦活跃度, 夫妻任务活跃度, "
    "挑战掌门活跃度, 证道殿活跃度, 英雄会活跃度, 地图守护神活跃度, 擂台争霸活跃度, 法宝任务活跃度, 铲除妖王活跃度, "
    "灵宠幻境活跃度, 世界BOSS活跃度";
// Cleared only when the renewal also opens a new week, so a test that expects zeros here needs a
// date that does so.
const char* const kWeekly =
    "【周】八仙梦境, 八仙关卡, 押镖任务, C0000001限购, C0000002限购, C0000003限购, C0000004限购, C0000005限购, "
    "C0000006限购";

// Splits at commas and strips the spaces in front of each key. A blank entry would make substr
// throw, so the lists must not hold an empty item or end in a comma followed by a space.
std::vector<std::string> keys(const char* list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  for (std::string k; std::getline(in, k, ',');) out.push_back(k.substr(k.find_first_not_of(' ')));
  return out;
}

// Every counter the renewal puts back, at a value it never puts back to.
std::string members_at_nine() {
  // Members that are not plain counters get a shape the renewal has to replace: a filled 刷道积分组,
  // other reward marks, and a place "1" in 今日引魂 that a new board must not have.
  std::string members =
      R"("活跃奖励":"1|2|3|4|5","刷道积分组":{"甲":1,"乙":2},"战神挑战":9,"今日引魂":{"1":9},"引魂位置":9,"引魂蟠次数":9)";
  for (const char* list : {kZeroDaily, kActivity, kWeekly}) {
    for (const std::string& k : keys(list)) members += ",\"" + k + "\":9";
  }
  // These keys return to a value other than zero, so they are in none of the lists and are checked
  // one by one.
  for (const char* k : {"竞技场剩余次数", "理财领取", "VIP领取", "今日签到", "每日exp心得数", "每日tao心得数"}) {
    members += std::string(",\"") + k + "\":9";
  }
  // No braces around the result: it is the inside of a document, as character() takes it. It holds
  // no 刷新时间, so a renewal is due.
  return members;
}

class DailyReset : public net_test::OnlineTest {
 protected:
  // Runs the renewal on the cached document, saving, and answers the cached one after.
  角色文档 renew(int character) {
    // The document is read and renewed in one task on the logic executor, as a handler would do
    // it.
    logic([&] {
      角色文档 d = 取角色(character);
      验证时间戳(d, true);
    });
    // Reading the cache again, not returning the task's own copy, makes every test that uses this
    // check the saving too.
    return cached(character, "角色");
  }
};

struct DayCase {
  const char* name;
  std::optional<int> stamp;  // 刷新时间 as stored; none: absent
  int y, m, d, hour;
  bool renewed;
  // Only looked at when renewed is set, because a week is never opened without a daily renewal.
  bool weekly;
};

class DailyResetDays : public DailyReset, public testing::WithParamInterface<DayCase> {};

// Two counters tell the renewals apart: 竞技场剩余次数 goes from 0 to 5 every day, while 押镖任务 keeps its 7
// until a new week clears it.
TEST_P(DailyResetDays, RenewsOncePerDateAndTheWeekOncePerIsoWeek) {
  const DayCase& c = GetParam();
  std::string members = R"("竞技场剩余次数":0,"押镖任务":7)";
  if (c.stamp) members += ",\"刷新时间\":" + std::to_string(*c.stamp);
  character(id(0), members);
  const std::string before = cached(id(0), "角色").dump();
  at(c.y, c.m, c.d, c.hour, 0, 0);

  角色文档 after = renew(id(0));
  // Nothing at all may change on the same date, the stamp included, so the whole document is
  // compared.
  if (!c.renewed) {
    EXPECT_EQ(after.dump(), before);
    return;
  }
  // The stamp is the date as one number: 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305.
  EXPECT_EQ(after.integer("刷新时间"), c.y * 10000 + c.m * 100 + c.d);
  EXPECT_EQ(after.integer("竞技场剩余次数"), 5);
  EXPECT_EQ(after.integer("押镖任务"), c.weekly ? 0 : 7);
}

// With a full date as stamp, the week is new when the ISO weeks differ. A missing stamp, or an
// older one holding just the day of the month, names no week, so only a Monday opens one. Such a
// stamp never equals a full date either: 5 still renews on 5 March.
INSTANTIATE_TEST_SUITE_P(
    Cases, DailyResetDays,
    testing::Values(
        DayCase{"SameDateLeftAlone", 20240305, 2024, 3, 5, 23, false, false},
        DayCase{"FirstMomentOfTheNextDay", 20240304, 2024, 3, 5, 0, true, false},
        DayCase{"NeverRenewedOnATuesday", std::nullopt, 2024, 3, 5, 12, true, false},
        DayCase{"NeverRenewedOnAMonday", std::nullopt, 2024, 3, 4, 12, true, true},
        // The same day of a later month is another date.
        DayCase{"SameDayOfALaterMonth", 20240205, 2024, 3, 5, 12, true, true},
        DayCase{"SameDayOfTheMonthFromAnOlderDocument", 5, 2024, 3, 5, 12, true, false},
        DayCase{"OlderDocumentOnAMonday", 3, 2024, 3, 4, 12, true, true},
        DayCase{"MondayToTuesday", 20240304, 2024, 3, 5, 12, true, false},
        // Friday, then the Wednesday after: nobody was renewed on the Monday between.
        DayCase{"NewWeekFirstSeenMidweek", 20240301, 2024, 3, 6, 12, true, true},
        DayCase{"SundayToMonday", 20241229, 2024, 12, 30, 0, true, true},
        // 2024-12-30 opens ISO week 1 of 2025.
        DayCase{"WeekAcrossTheNewYear", 20241230, 2025, 1, 2, 12, true, false}),
    [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

TEST_F(DailyReset, EveryCounterGetsItsNewValueWhetherPresentOrNot) {
  at(2024, 3, 4, 9, 0, 0);  // a Monday
  // Neither document carries a stamp, so the second round renews again although the clock stands
  // still. The empty one shows that missing counters are created.
  for (const std::string& members : {members_at_nine(), std::string()}) {
    SCOPED_TRACE(members.empty() ? "absent" : "present");
    character(id(0), members);
    角色文档 d = renew(id(0));
    for (const char* list : {kZeroDaily, kActivity, kWeekly}) {
      for (const std::string& k : keys(list)) {
        // Presence is checked on its own, as a zero read from the document would not prove that
        // the key was written.
        EXPECT_TRUE(d.has(k)) << k;
        EXPECT_EQ(d.integer(k), 0) << k;
      }
    }
    EXPECT_EQ(d.integer("战神挑战"), 3);
    EXPECT_EQ(d.integer("竞技场剩余次数"), 5);
    EXPECT_EQ(d.integer("理财领取"), 1);
    EXPECT_EQ(d.integer("VIP领取"), 1);
    EXPECT_EQ(d.integer("今日签到"), 1);
    EXPECT_EQ(d.integer("每日exp心得数"), 4);
    EXPECT_EQ(d.integer("每日tao心得数"), 4);
    EXPECT_EQ(d.text("活跃奖励"), "0|0|0|0|0");
    EXPECT_TRUE(d.is_object("刷道积分组"));
    EXPECT_EQ(d.size("刷道积分组"), 0u);
    EXPECT_EQ(d.integer("刷新时间"), 20240304);
    // A new soul-leading board: places 2 to 79 only.
    EXPECT_TRUE(d.is_object("今日引魂"));
    EXPECT_FALSE(d.has("//今日引魂.1"));
    EXPECT_EQ(d.integer("引魂位置"), 0);
    EXPECT_EQ(d.integer("引魂蟠次数"), 30);
  }
}

// The flag decides about saving, not about renewing: the caller's copy goes from 今日签到 0 to 1,
// while the cached document keeps its old text and stamp.
TEST_F(DailyReset, WithoutTheSaveFlagOnlyTheCallersCopyChanges) {
  at(2024, 3, 5, 9, 0, 0);
  character(id(0), R"("刷新时间":20240304,"今日签到":0)");
  const std::string before = cached(id(0), "角色").dump();
  logic([&] {
    角色文档 d = 取角色(id(0));
    验证时间戳(d, false);
    EXPECT_EQ(d.integer("今日签到"), 1);
  });
  EXPECT_EQ(cached(id(0), "角色").dump(), before);
}

// The pets follow the character's stamp and have none of their own. At 23:59:59 on the stamped
// date they stay as they are; two seconds later the date differs and both counters are cleared.
TEST_F(DailyReset, PetsDailyCountersResetAndThePetStoreIsSaved) {
  character(id(0), R"("刷新时间":20240304)");
  // Pet 12 lacks 道武心经用量 and must still read 0 afterwards. The name and the level are there to show
  // that the rest of each pet survives the save.
  cache(id(0), "宠物",
        R"({"11":{"ID":11,"名字":"甲","经验心经用量":3,"道武心经用量":2},"12":{"ID":12,"经验心经用量":1,"等级":40}})");
  at(2024, 3, 4, 23, 59, 59);
  renew(id(0));
  EXPECT_EQ(cached(id(0), "宠物").integer("//11.经验心经用量"), 3) << "renewed twice on one date";

  at(2024, 3, 5, 0, 0, 1);
  renew(id(0));
  配置表 pets = cached(id(0), "宠物");
  for (const char* pet : {"11", "12"}) {
    EXPECT_EQ(pets.integer(std::string("//") + pet + ".经验心经用量"), 0) << pet;
    EXPECT_EQ(pets.integer(std::string("//") + pet + ".道武心经用量"), 0) << pet;
  }
  EXPECT_EQ(pets.text("//11.名字"), "甲");
  EXPECT_EQ(pets.integer("//12.等级"), 40);
}

TEST_F(DailyReset, TheTowerTaskGoesAndTheClientDropsItsLine) {
  character(id(0), R"("刷新时间":20240304)");
  cache(id(0), "任务", R"({"师门":{"名字":"师门"},"通天塔":{"名字":"通天塔","层":12}})");
  // The client has to be connected before the renewal, or there would be nobody to send the packet
  // to.
  test_support::ProtocolClient& client = online(id(0));
  at(2024, 3, 5, 0, 0, 2);

  renew(id(0));
  配置表 tasks = cached(id(0), "任务");
  // Only 通天塔 is taken out of the task store; the 师门 task beside it stays.
  EXPECT_FALSE(tasks.has("通天塔"));
  EXPECT_TRUE(tasks.has("师门"));
  auto packet = client.read_packet();
  ASSERT_TRUE(packet.has_value());
  // F0 71, 00 01, then "通天塔" in GBK behind its one-byte length.
  EXPECT_EQ(hex(*packet), "4D 5A 00 00 00 00 00 00 00 0B F0 71 00 01 06 CD A8 CC EC CB FE");
}

// The counterpart of the test above: a renewal is due here as well, so the silence comes from the
// missing tower task and not from a skipped renewal.
TEST_F(DailyReset, WithoutATowerTaskTheClientHearsNothing) {
  character(id(0), R"("刷新时间":20240304)");
  cache(id(0), "任务", R"({"师门":{"名字":"师门"}})");
  test_support::ProtocolClient& client = online(id(0));
  at(2024, 3, 5, 0, 0, 2);

  renew(id(0));
  EXPECT_TRUE(cached(id(0), "任务").has("师门"));
  EXPECT_TRUE(sent_nothing(client));
}

}  // namespace
