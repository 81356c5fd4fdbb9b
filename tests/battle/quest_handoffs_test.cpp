// The quest hand-offs of won battles: each family's table by battle kind, and what the
// hand-offs that are this folder's own do for players in the game on the sample world
// (prestige, the twelve star gods, the end of the magic-weapon task).
#include "battle/settlement/quest_handoffs.h"

#include <string>
#include <vector>

#include "core/random.h"
#include "net/panel_update.h"
#include "team_settlements.h"
#include "world/dialog_packets.h"

namespace {

using battle_test::be32;
using battle_test::kTown;
using battle_test::Packets;
using battle_test::payloads;

enum class 表 { 剧情, 日常, 八仙, 副本, 法宝 };

交接 选择(表 t, std::string_view kind, std::int32_t auto_hunt) {
  switch (t) {
    case 表::剧情: return 选择剧情交接(kind);
    case 表::日常: return 选择日常交接(kind, auto_hunt);
    case 表::八仙: return 选择八仙交接(kind);
    case 表::副本: return 选择副本交接(kind);
    case 表::法宝: return 选择法宝交接(kind);
  }
  return {};
}

// Exact kinds match whole; "contains" kinds are tried in the table's order, and a kind
// holding two names takes the one listed first, wherever it stands in the kind.
TEST(QuestHandoffTables, EachKindPicksItsStep) {
  using enum 交接步骤;
  const struct {
    表 table;
    const char* kind;
    std::int32_t auto_hunt;
    交接 step;
  } rows[] = {
      {表::剧情, "新手战斗", 0, {打开剧情对话, 16025, "【主线】与宠物并肩作战1"}},
      {表::剧情, "寻找玉佩", 0, {地点战胜, 0, "寻找玉佩"}},
      {表::剧情, "主线打劫", 0, {打开剧情对话, 17046, "【主线】打劫1"}},
      {表::剧情, "教训强盗", 0, {地点战胜, 0, "教训强盗"}},
      {表::剧情, "新手战斗1", 0, {}},
      {表::日常, "扫除妖魔B", 0, {更新_助人为乐, 7, ""}},
      {表::日常, "扫除妖魔A", 0, {打开剧情对话, 16297, "【助人】询问帮派使者1"}},
      {表::日常, "助人为乐", 0, {打开剧情对话, 16167, "【助人】帮助冯喜来1"}},
      {表::日常, "比试过招", 0, {打开剧情对话, 16272, "【助人】比试过招1"}},
      {表::日常, "通天塔", 0, {更新_通天塔, 1, ""}},
      {表::日常, "通天塔二", 0, {}},
      {表::日常, "【修行】青龙", 0, {战斗结算_修行任务, 0, ""}},
      {表::日常, "【除暴】【修行】", 0, {战斗结算_修行任务, 0, ""}},
      {表::日常, "山贼【除暴】", 0, {战斗结算_为民除暴, 0, ""}},
      {表::日常, "【悬赏】【刷道】降妖", 0, {更新_悬赏任务, 0, ""}},
      {表::日常, "【刷道】二阶伏魔", 0, {刷道任务_更新刷道, 0, "二阶伏魔"}},
      {表::日常, "【刷道】降妖【刷道】伏魔", 0, {刷道任务_更新刷道, 0, "伏魔"}},
      {表::日常, "【刷道1】二阶飞仙", 1, {刷道任务_更新刷道1, 0, "二阶飞仙"}},
      {表::日常, "【刷道1】二阶飞仙", 0, {}},
      {表::日常, "【刷道1】二阶伏魔", 1, {}},
      {表::八仙, "【八仙】吕洞宾", 0, {八仙, 0, "吕洞宾"}},
      {表::八仙, "【八仙】八仙过海吕洞宾", 0, {八仙, 0, "吕洞宾"}},
      {表::八仙, "【八仙】铁拐李蓝采和", 0, {八仙, 0, "蓝采和"}},
      {表::八仙, "【八仙】八仙过海", 0, {八仙, 0, "八仙过海"}},
      {表::八仙, "【八仙】", 0, {}},
      {表::副本, "【副本】飘渺仙府兰若寺", 0, {副本, 0, "兰若寺"}},
      {表::副本, "【副本】黑风洞", 0, {副本, 0, "黑风洞"}},
      {表::副本, "【副本】烈火涧", 0, {副本, 0, "烈火涧"}},
      {表::副本, "【副本】", 0, {}},
      {表::法宝, "【法宝任务】玄武", 0, {法宝_更新领取任务, 5, ""}},
      {表::法宝, "【法宝任务】白虎", 0, {法宝_更新领取任务, 6, ""}},
      {表::法宝, "【法宝任务】青龙", 0, {法宝_更新领取任务, 7, ""}},
      {表::法宝, "【法宝任务】仙魄朱雀", 0, {法宝_更新领取任务, 8, ""}},
      {表::法宝, "【法宝任务】仙魄", 0, {结算法宝任务, 0, ""}},
      {表::法宝, "【法宝任务】", 0, {法宝_更新领取任务, 2, ""}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(选择(r.table, r.kind, r.auto_hunt), r.step) << r.kind << " 自道 " << r.auto_hunt;
  }
}

std::string combined_tip(const std::string& text) {
  发送缓冲 b;
  取组合提示(b, text);
  return payloads(b).at(0);
}

class QuestHandoffs : public battle_test::TeamSettlements {
 protected:
  void clear() override {
    TeamSettlements::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "对话"));
  }
  static std::int32_t field(int character, const char* name) { return cached(character, "角色").integer(name); }
  // The story line the client is shown when the trial's script "1" opens.
  static std::string trial_line() {
    return payloads(组对话包(0, "太乙真人", 6065, "这位星神已败在你手下，歇口气再去挑战下一位吧。", "1")).at(0);
  }
};

// The sum is held at 2,000,000,000 while the tip names the amount given; a sum of 0 or
// less keeps the prestige held. The tip and the full panel come together, in that order.
TEST_F(QuestHandoffs, PrestigeIsCappedAndShownWithThePanel) {
  const struct {
    std::int32_t held;
    std::int32_t amount;
    std::int32_t stored;
  } rows[] = {
      {1'999'999'998, 5, 2'000'000'000},
      {0, 7, 7},
      {10, -10, 10},
      {10, -30, 10},
      {10, -4, 6},
  };
  auto& client = *team(1, kTown, {R"("等级":30)"})[0];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.held);
    character(id(0), R"("等级":30,"声望":)" + std::to_string(r.held));
    received(client);
    logic([&] { 获得声望(connection(0), r.amount, ""); });
    EXPECT_EQ(field(id(0), "声望"), r.stored);
    const Packets seen = received(client);
    const std::size_t at = index_of(seen, combined_tip("你获得了#R" + std::to_string(r.amount) + "#n点声望"));
    ASSERT_LT(at + 1, seen.size());
    EXPECT_TRUE(seen[at + 1].starts_with("FF F7 " + be32(id(0))));
    EXPECT_NE(seen[at + 1].find("00 26 03 " + be32(r.stored)), std::string::npos);
    EXPECT_EQ(count_of(seen, full_panel(id(0))), 1u) << "the tip and the panel go out once";
  }
}

// Over the socket: the winner of an arena fight reports its end and gains 5 prestige.
TEST_F(QuestHandoffs, AnArenaWinnerGainsPrestige) {
  auto& client = *team(1, kTown, {R"("等级":30,"声望":100)"})[0];
  阵容成员记录 fallen = battle_test::monster(1);
  fallen.存活 = 0;
  logic([&] {
    ASSERT_GT(battle_test::register_battle(battle_test::side({battle_test::player(connection(0), id(0))}),
                                           battle_test::side({fallen}), "竞技场49"),
              0);
  });
  received(client);
  ASSERT_TRUE(client.send_packet_hex("22 04"));
  received(client);
  EXPECT_EQ(field(id(0), "声望"), 105);
}

// The leader's step decides: members on it go one on and see the trial's next line, a
// member one step ahead is thanked with 5 好心值. A member who did not stand on the
// winning side gets nothing.
TEST_F(QuestHandoffs, StarGodsMoveTheLeadersStepAndThankHelpers) {
  auto clients = team(4, kTown, {R"("星神战斗":3)", R"("星神战斗":4,"好心值":2)", R"("星神战斗":3)", R"("星神战斗":3)"});
  const std::vector<std::int32_t> winners{id(0), id(1), id(2)};
  logic([&] { 队伍结算_十二星神(connection(0), winners); });
  EXPECT_EQ(field(id(0), "星神战斗"), 4);
  EXPECT_EQ(field(id(1), "星神战斗"), 4);
  EXPECT_EQ(field(id(1), "好心值"), 7);
  EXPECT_EQ(field(id(2), "星神战斗"), 4);
  EXPECT_EQ(field(id(3), "星神战斗"), 3);

  const Packets leader = received(*clients[0]);
  const Packets helper = received(*clients[1]);
  EXPECT_TRUE(has(leader, trial_line()));
  EXPECT_FALSE(has(leader, combined_tip("由于您帮助其他道友通过高难度任务，获得了#R5#n点好心值的奖励！")));
  EXPECT_TRUE(has(helper, combined_tip("由于您帮助其他道友通过高难度任务，获得了#R5#n点好心值的奖励！")));
  EXPECT_FALSE(has(helper, trial_line()));
  EXPECT_TRUE(has(received(*clients[2]), trial_line()));
  EXPECT_TRUE(received(*clients[3]).empty());
}

TEST_F(QuestHandoffs, AStarGodWonAloneMovesOnesOwnStep) {
  auto& client = *team(1, kTown, {R"("星神战斗":6)"})[0];
  logic([&] { 队伍结算_十二星神(connection(0), std::vector<std::int32_t>{id(0)}); });
  EXPECT_EQ(field(id(0), "星神战斗"), 7);
  EXPECT_TRUE(has(received(client), trial_line()));
}

// The task ends, the day's mark is set and one weapon of the list comes at level 1; the
// draw's sixth entry is the list's second 九龙神火罩. Without the task (a replayed
// settlement) nothing is paid again.
TEST_F(QuestHandoffs, TheMagicWeaponTaskPaysOnceForTheTaskItEnds) {
  auto& client = *team(1, kTown, {R"("等级":30)"})[0];
  cache(id(0), "任务", R"({"【法宝任务】":{"名字":"【法宝任务】","min":4},"主线":{"名字":"主线"}})");
  received(client);
  core::random::script({6});
  logic([&] { 结算法宝任务(connection(0)); });
  EXPECT_EQ(cached(id(0), "任务").member_names(), std::vector<std::string>{"主线"});
  EXPECT_EQ(field(id(0), "法宝任务活跃度"), 1);
  EXPECT_EQ(bag_units(id(0), "九龙神火罩"), 1);
  const 配置表 bag = cached(id(0), "背包");
  ASSERT_EQ(bag.member_names().size(), 1u);
  EXPECT_EQ(bag.integer("//" + bag.member_names()[0] + ".0.31"), 1);

  core::random::script({2});
  logic([&] { 结算法宝任务(connection(0)); });
  EXPECT_EQ(cached(id(0), "背包").member_names().size(), 1u);
  EXPECT_EQ(bag_units(id(0), "番天印"), 0);
}

// The hand-off reads the draw in the order of the list: the first entry is 九龙神火罩 too,
// the eighth 金蛟剪.
TEST_F(QuestHandoffs, TheWeaponListRunsFromTheFirstToTheEighthDraw) {
  team(1, kTown, {R"("等级":30)"});
  for (const auto& [draw, weapon] : {std::pair{1, "九龙神火罩"}, {7, "卸甲金葫"}, {8, "金蛟剪"}}) {
    SCOPED_TRACE(weapon);
    cache(id(0), "任务", R"({"【法宝任务】":{"名字":"【法宝任务】"}})");
    cache(id(0), "背包", "{}");
    core::random::script({draw});
    logic([&] { 法宝战斗处理XXXX(connection(0), "【法宝任务】仙魄"); });
    EXPECT_EQ(bag_units(id(0), weapon), 1);
  }
}

}  // namespace
