// The daily activity panel (F908 32) and its rewards (F908 33), the activity lottery
// (F908 20029) and the underworld-training window (D3 04) over the real socket, the
// counters written into the character's document, the prizes into the sample's tables.
#include "quests/activities/activity_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/text.h"
#include "items/item_use_fixture.h"
#include "net/hex_bytes.h"
#include "net/packet_fields.h"
#include "world/frames.h"

namespace daily_activity_test {

using items_test::bag_of;
using items_test::full_bag;
using items_test::slot;
using items_test::stack_json;
using world_test::text8;

const std::string kQuery = "F9 08 00 20";
std::string claim(const std::string& mark) { return "F9 08 00 21 " + text8(mark); }
const std::string kDraw = "F9 08 4E 3D";
const std::string kNoDraw = "#Y你的活跃抽奖次数不足，无法进行抽奖，请完成日常任务，活跃达到100后获得一次抽奖";

// The panel as read back: each entry's name, count and points, and the five states.
struct Panel {
  struct Entry {
    std::string name;
    int count = 0;
    int points = 0;
  };
  std::vector<Entry> entries;
  std::string states;
};
std::optional<Panel> panel_of(const std::vector<字节集>& packets) {
  for (const 字节集& p : packets) {
    if (net_test::command_code(p) != 0x9013) continue;
    封包读取类 r(p);
    r.跳过(12);
    Panel panel;
    const int n = r.读短整数();
    for (int i = 0; i < n; ++i) {
      Panel::Entry e;
      e.name = r.读文本();
      e.count = r.读短整数();
      e.points = r.读短整数();
      EXPECT_EQ(r.读字节(), 0);
      panel.entries.push_back(e);
    }
    const int tiers = r.读短整数();
    for (int i = 0; i < tiers; ++i) {
      EXPECT_EQ(r.读短整数(), 20 * (i + 1));
      panel.states += (i == 0 ? "" : "|") + std::to_string(r.读字节());
    }
    EXPECT_EQ(r.取剩余长度(), 0) << "nothing after the tiers";
    return panel;
  }
  return std::nullopt;
}

class DailyActivity : public items_test::ItemUse {
 protected:
  void SetUp() override {
    ItemUse::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("商城配置"));
  }
  void TearDown() override {
    test_support::unload_table("商城配置");
    ItemUse::TearDown();
  }
  // Player 0 with the members, bag and pets; a later call starts the same player afresh.
  Player with(const std::string& members, const std::string& bag = "{}", const std::string& pets = "{}") {
    if (!player_) player_ = player(0);
    cache(player_->id, "背包", bag);
    cache(player_->id, "宠物", pets);
    character(player_->id, members);
    received(*player_);
    return *player_;
  }
  std::vector<字节集> send(const std::string& hex) {
    EXPECT_TRUE(player_->client->send_packet_hex(hex));
    return received(*player_);
  }
  配置表 doc() { return cached(player_->id, "角色"); }
  int held(const std::string& name) {
    int n = 0;
    const 配置表 b = bag(*player_);
    for (const std::string& s : b.member_names()) {
      if (b.text("//" + s + ".0.1") == name) n += b.integer("//" + s + ".0.203");
    }
    return n;
  }

  std::optional<Player> player_;
};

TEST_F(DailyActivity, ANewCharactersPanelIsAllZero) {
  with("");
  const std::optional<Panel> p = panel_of(send(kQuery));
  ASSERT_TRUE(p);
  ASSERT_EQ(p->entries.size(), 44u);
  for (const Panel::Entry& e : p->entries) {
    EXPECT_EQ(e.count, 0) << e.name;
    EXPECT_EQ(e.points, 0) << e.name;
  }
  EXPECT_EQ(p->entries[0].name, "【地府】引魂入殿");
  EXPECT_EQ(p->entries[43].name, "【周】世界BOSS");
  EXPECT_EQ(p->states, "0|0|0|0|0");
  EXPECT_EQ(doc().text("活跃奖励"), "0|0|0|0|0");
}

// Counts capped, points shown and the total behind the tiers: row 1 counts nothing, row
// 41 a hundredth of what it shows, 镖行万里 a third of 1000 a run.
TEST_F(DailyActivity, CountsPointsAndTiers) {
  const struct {
    const char* members;
    const char* entry;
    int count, points;
    const char* states;
  } cases[] = {
      {R"("镖行万里活跃度":1)", "镖行万里", 1, 333, "0|0|0|0|0"},
      {R"("镖行万里活跃度":3)", "镖行万里", 3, 1000, "0|0|0|0|0"},
      {R"("师门活跃度":15)", "师门任务", 10, 2000, "2|0|0|0|0"},
      {R"("引魂跃度":1,"师门活跃度":9)", "【地府】引魂入殿", 1, 1000, "0|0|0|0|0"},
      {R"("法宝任务活跃度":1,"师门活跃度":9,"修行活跃度":3,"十绝阵活跃度":1)", "法宝任务", 1, 1000, "2|0|0|0|0"},
      {R"("法宝任务活跃度":1,"师门活跃度":8,"修行活跃度":1,"镖行万里活跃度":1)", "法宝任务", 1, 1000,
       "0|0|0|0|0"},
      {R"("通天塔活跃度":1,"活跃奖励":"1|0|2")", "通天塔", 1, 2000, "2|0|0|0|0"},
      {R"("通天塔活跃度":1,"活跃奖励":"1|0|0|0|0|0")", "通天塔", 1, 2000, "1|0|0|0|0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    with(c.members);
    const std::optional<Panel> p = panel_of(send(kQuery));
    ASSERT_TRUE(p);
    const auto e = std::ranges::find(p->entries, std::string(c.entry), &Panel::Entry::name);
    ASSERT_NE(e, p->entries.end());
    EXPECT_EQ(e->count, c.count);
    EXPECT_EQ(e->points, c.points);
    EXPECT_EQ(p->states, c.states);
    EXPECT_EQ(doc().text("活跃奖励"), c.states);
    EXPECT_EQ(doc().integer("活跃抽奖"), 0);
  }
}

// Every counter at its cap: 28710, every tier reached, and the day's lottery draw earned
// once (a used draw stays used).
TEST_F(DailyActivity, EveryCapReachesEveryTierAndEarnsTheDraw) {
  const std::string caps =
      R"("引魂跃度":1,"师门活跃度":10,"助人为乐活跃度":1,"除暴活跃度":10,"帮派任务活跃度":10,"副本活跃度":1,)"
      R"("修行活跃度":30,"十绝阵活跃度":30,"九天真君活跃度":9,"超级BOSS活跃度":2,"竞技场活跃度":5,)"
      R"("帮派日常挑战活跃度":1,"刷道活跃度":50,"武学历练活跃度":30,"通天塔活跃度":1,"斗宠大会活跃度":5,)"
      R"("【周】八仙梦境":9,"修法任务活跃度":1,"镖行万里活跃度":3,"悬赏任务活跃度":1,"海盗入侵活跃度":5,)"
      R"("试道大会活跃度":1,"大乱斗活跃度":1,"材料收集活跃度":1,"宠物探索活跃度":2,"地狱深渊活跃度":1,)"
      R"("名人膜拜活跃度":3,"探案任务活跃度":1,"强帮之道活跃度":10,"天罡星活跃度":5,"地煞星活跃度":5,)"
      R"("文曲星活跃度":3,"上古妖王活跃度":5,"同甘共苦活跃度":1,"夫妻任务活跃度":1,"挑战掌门活跃度":1,)"
      R"("证道殿活跃度":1,"英雄会活跃度":1,"地图守护神活跃度":1,"擂台争霸活跃度":10,"法宝任务活跃度":1,)"
      R"("铲除妖王活跃度":1,"灵宠幻境活跃度":5,"世界BOSS活跃度":3)";
  角色文档 d = 角色文档::from_text("{" + caps + "}");
  EXPECT_EQ(活跃总值(d), 28710);
  with(caps);
  const std::optional<Panel> p = panel_of(send(kQuery));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->states, "2|2|2|2|2");
  EXPECT_EQ(doc().integer("活跃抽奖"), 1);
  with(caps + R"(,"活跃抽奖":2)");
  send(kQuery);
  EXPECT_EQ(doc().integer("活跃抽奖"), 2);
}

TEST_F(DailyActivity, AClaimTakesAReachedTierOnce) {
  with(R"("师门活跃度":10,"活跃奖励":"2|0|0|0|0")");
  std::optional<Panel> p = panel_of(send(claim("20")));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->states, "1|0|0|0|0");
  EXPECT_EQ(held("血池"), 1);
  EXPECT_EQ(doc().text("活跃奖励"), "1|0|0|0|0");

  const std::vector<字节集> again = send(claim("20"));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(panel_of(again)->states, "1|0|0|0|0");
  EXPECT_EQ(held("血池"), 1);

  // A tier not reached, or a text naming none: the panel only.
  EXPECT_EQ(send(claim("40")).size(), 1u);
  EXPECT_EQ(send(claim("x")).size(), 1u);

  // Fewer than five states stored: nothing at all.
  with(R"("师门活跃度":10,"活跃奖励":"2|0")");
  EXPECT_TRUE(send(claim("20")).empty());
  EXPECT_EQ(doc().text("活跃奖励"), "2|0");
  EXPECT_EQ(held("血池"), 0);
}

// The tier is claimed only with its item in the bag: a full bag, or an empty mall for the
// drawn tiers, leaves it to claim later.
TEST_F(DailyActivity, AClaimTheBagCannotTakeStaysOpen) {
  with(R"("活跃奖励":"2|2|2|2|2")", full_bag(stack_json("布衣", 1)));
  for (const char* mark : {"20", "80"}) {
    SCOPED_TRACE(mark);
    const std::vector<字节集> got = send(claim(mark));
    EXPECT_EQ(panel_of(got)->states, "2|2|2|2|2");
    const std::vector<std::string> tips = items_test::tips_of(got);
    EXPECT_NE(std::ranges::find(tips, std::string("背包不足")), tips.end());
  }

  // Tier 4 draws its good from the mall; with no goods the tier waits.
  with(R"("活跃奖励":"2|2|2|2|2")");
  core::random::script({2});
  EXPECT_EQ(panel_of(send(claim("80")))->states, "2|2|2|1|2");
  EXPECT_EQ(held("天星石"), 1);
  test_support::unload_table("商城配置");
  EXPECT_EQ(panel_of(send(claim("100")))->states, "2|2|2|1|2");
}

// The draw's lists with a fixed random: the first number picks the rare list (at most
// 100), else the second the better one (at most 2000), then the prize within the list.
TEST_F(DailyActivity, TheLotteryDrawsFromItsLists) {
  const struct {
    std::vector<std::int32_t> draws;
    const char* prize;
    const char* item;  // what arrives in the bag, if an item
  } cases[] = {
      {{100, 2}, "召唤令·上古神兽", "召唤令·上古神兽"},
      {{101, 2000, 1}, "超级女娲石", "超级女娲石"},
      {{101, 2000, 3}, "元神碎片·饮露", "元神碎片·饮露"},
      {{101, 2001, 2}, "超级归元露", "超级归元露"},
      {{101, 2001, 3}, "紫气鸿蒙", "紫气鸿蒙"},
      {{101, 2001, 1, 500}, "道行", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prize);
    with(R"("活跃抽奖":1,"等级":60)");
    core::random::script(c.draws);
    const std::vector<字节集> got = send(kDraw);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(net_test::hex(std::span(got[0]).subspan(10)), "A0 45 " + text8(c.prize));
    const std::vector<std::string> tips = items_test::tips_of(got);
    ASSERT_GE(tips.size(), 2u);
    EXPECT_EQ(tips[0], "#Y----------#R奖品生成中Φ请耐心等候#Y----------");
    EXPECT_EQ(tips[1], std::string("恭喜你抽中奖品：#Y") + c.prize);
    EXPECT_EQ(doc().integer("活跃抽奖"), 2);
    if (c.item != nullptr) {
      EXPECT_EQ(held(c.item), 1);
    }
  }
}

TEST_F(DailyActivity, AZodiacPrizeIsTheFightingPetAndAnnounced) {
  with(R"("活跃抽奖":1,"等级":60)");
  core::random::script({1, 1, 13});
  const std::vector<字节集> got = send(kDraw);
  const 配置表 pets = cached(player_->id, "宠物");
  ASSERT_EQ(pets.size(), 1u);
  EXPECT_EQ(pets.text("//" + pets.member_names()[0] + ".名字"), "幽雪");
  const std::string gbk = core::utf8_to_gbk("恭喜玩家：#Y检" + std::to_string(player_->id) +
                                            "#n活跃抽奖抽中：#Y十二生肖#n荣获变异：#R幽雪");
  const std::string notice =
      net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
  int channels = 0;
  for (const 字节集& p : got) {
    const std::string h = net_test::hex(p);
    if (net_test::command_code(p) == 0x3FFF && h.find(notice) != std::string::npos) ++channels;
  }
  EXPECT_EQ(channels, 2);
}

// No draw, or no room for its prize: the tip, the welfare panel that follows every
// request, and the draw kept for later.
TEST_F(DailyActivity, TheLotteryRefusesWithoutADrawOrRoom) {
  std::string full_pets = "{";
  for (int n = 1; n <= 8; ++n) {
    full_pets += (n == 1 ? "\"" : ",\"") + std::to_string(n) + R"(":{"ID":)" + std::to_string(n) +
                 R"(,"名字":"伶俐鼠","位置":)" + std::to_string(n) + "}";
  }
  full_pets += "}";
  const struct {
    const char* members;
    std::string bag;
    std::string pets;
    const char* said;
    int state;
  } cases[] = {
      {"", "{}", "{}", kNoDraw.c_str(), 0},
      {R"("活跃抽奖":2)", "{}", "{}", kNoDraw.c_str(), 2},
      {R"("活跃抽奖":1)", full_bag(stack_json("布衣", 1)), "{}", "背包不足", 1},
      {R"("活跃抽奖":1)", "{}", full_pets, "#n宠物携带上限", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    with(c.members, c.bag, c.pets);
    const std::vector<字节集> got = send(kDraw);
    EXPECT_EQ(items_test::tips_of(got), (std::vector<std::string>{c.said}));
    std::vector<std::uint16_t> commands;
    for (const 字节集& p : got) commands.push_back(net_test::command_code(p));
    EXPECT_EQ(commands, (std::vector<std::uint16_t>{0x1FE5, 0xC007, 0xA05B, 0xA048, 0x8039, 0xD305}));
    EXPECT_EQ(doc().integer("活跃抽奖"), c.state);
  }
}

// D3 05: the period, the points, the two tasks and the five tiers; only 50 and 100 reach
// tiers.
TEST_F(DailyActivity, TheUnderworldWindowShowsTasksAndTiers) {
  const struct {
    const char* members;
    int points;
    const char* done;    // per task
    const char* reached;  // per tier
  } cases[] = {
      {R"("地府历练积分":50,"探寻地府":1)", 50, "10", "11000"},
      {R"("地府历练积分":100,"探寻地府":1,"地府历练完成":1)", 100, "11", "11111"},
      {"", 0, "00", "00000"},
      {R"("地府历练积分":70,"探寻地府":2)", 70, "00", "00000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    with(c.members);
    const std::vector<字节集> got = send("D3 04");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), 10u + 179u);
    封包读取类 r(got[0]);
    r.跳过(10);
    EXPECT_EQ(r.读十六进制_空格(10), "D3 05 60 64 9C BB 60 8A D8 3B");
    EXPECT_EQ(r.读字节(), c.points);
    EXPECT_EQ(r.读短整数(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(r.读字节(), i + 1);
      EXPECT_EQ(r.读文本(), i == 0 ? "地府-完成探寻地府任务" : "地府-完成深入地府任务");
      EXPECT_EQ(r.读字节(), c.done[i] - '0');
      EXPECT_EQ(r.读字节(), 1);
      EXPECT_EQ(r.读字节(), 50);
    }
    EXPECT_EQ(r.读短整数(), 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(r.读字节(), i + 1);
      r.读文本();
      EXPECT_EQ(r.读字节(), c.reached[i] - '0') << "tier " << i + 1;
    }
    EXPECT_EQ(r.取剩余长度(), 0);
  }
}

}  // namespace daily_activity_test
