// The won underworld fights for characters in the game: the two trial stages, the evil
// ghost of the soul-leading track and the team's ghost catching (the sample's monster
// table gives 30 鬼气 a ghost). Draws are scripted: the chances, the count, then the
// item number each grant draws.
#include "battle/settlement/underworld.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/random.h"
#include "team_settlements.h"

namespace {

using battle_test::gbk_text;
using battle_test::kUnderworld;
using battle_test::Packets;
using battle_test::tip;

constexpr const char* kStageOne = "地府—探寻地府";
constexpr const char* kStageTwo = "地府—深入地府";

// The gain notice 82 83 of count units of the item.
std::string gain(const std::string& item, int count) {
  char tail[8];
  std::snprintf(tail, sizeof tail, " %02X 02", count);
  return "82 83 " + gbk_text(item) + tail;
}
// The short F0 71 that drops the named line from the task panel.
std::string dropped(const std::string& task) { return "F0 71 00 01 " + gbk_text(task); }

using Underworld = battle_test::TeamSettlements;

// The first stage: its points and flag, its task gone, the second stage given unless the
// character holds it already (then it stays as it was).
TEST_F(Underworld, TheFirstStageGivesTheSecond) {
  const struct {
    const char* what;
    std::string tasks;
    bool given;
  } cases[] = {
      {"second stage not held", std::string(R"({")") + kStageOne + R"(":{"名字":")" + kStageOne + R"("}})", true},
      {"second stage held", std::string(R"({")") + kStageOne + R"(":{"名字":")" + kStageOne + R"("},")" + kStageTwo +
                                R"(":{"名字":")" + kStageTwo + R"(","对话":1}})",
       false},
  };
  auto& client = *team(1, kUnderworld, {R"("等级":60,"地府历练积分":80)"})[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("等级":60,"地府历练积分":80)");
    cache(id(0), "任务", c.tasks);
    logic([&] { 战斗结算_探寻地府(connection(0)); });
    const 配置表 me = cached(id(0), "角色");
    EXPECT_EQ(me.integer("探寻地府"), 1);
    EXPECT_EQ(me.integer("地府历练积分"), 50);
    const 配置表 tasks = cached(id(0), "任务");
    EXPECT_FALSE(tasks.has(kStageOne));
    EXPECT_EQ(tasks.integer(std::string("//") + kStageTwo + ".对话"), c.given ? 18011 : 1);
    if (c.given) {
      EXPECT_EQ(tasks.text(std::string("//") + kStageTwo + ".按钮"), "【地府】深入考验");
    }
    const Packets seen = received(client);
    EXPECT_TRUE(has(seen, dropped(kStageOne)));
    EXPECT_EQ(index_of(seen, "F0 71 00 01 " + gbk_text(kStageTwo)) < seen.size(), c.given);
  }
}

// The second stage closes the trial: 100 points even from more, its task gone, the trial
// state and the tip.
TEST_F(Underworld, TheSecondStageClosesTheTrial) {
  auto& client = *team(1, kUnderworld, {R"("等级":60,"探寻地府":1,"地府历练积分":150)"})[0];
  cache(id(0), "任务", std::string(R"({")") + kStageTwo + R"(":{"名字":")" + kStageTwo + R"("}})");
  logic([&] { 战斗结算_深入地府(connection(0)); });
  const 配置表 me = cached(id(0), "角色");
  EXPECT_EQ(me.integer("地府历练完成"), 1);
  EXPECT_EQ(me.integer("地府历练积分"), 100);
  EXPECT_FALSE(cached(id(0), "任务").has(kStageTwo));
  const Packets seen = received(client);
  EXPECT_TRUE(has(seen, dropped(kStageTwo)));
  EXPECT_TRUE(has(seen, "B2 E5 01 01 01"));
  EXPECT_TRUE(has(seen, tip("恭喜你已经完成地府探寻深入任务")));
}

// The evil ghost pays one of three by its draws; 鬼气 comes with its tip and no 82 83.
TEST_F(Underworld, TheEvilGhostPaysOneOfThree) {
  const struct {
    const char* what;
    std::vector<std::int32_t> draws;
    const char* item;
    int count;
    int energy;
  } cases[] = {
      {"herbs", {1000, 2, 1}, "凝神草", 2, 5},
      {"scrolls", {1001, 2000, 5, 1}, "灵海残卷", 5, 5},
      {"ghost energy", {1001, 2001, 200}, nullptr, 0, 205},
  };
  auto& client = *team(1, kUnderworld, {R"("等级":60)"})[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("等级":60,"鬼气":5)");
    cache(id(0), "背包", "{}");
    core::random::script(c.draws);
    logic([&] { 战斗结算_引魂恶鬼(connection(0)); });
    core::random::reset();
    EXPECT_EQ(cached(id(0), "角色").integer("鬼气"), c.energy);
    const Packets seen = received(client);
    if (c.item) {
      EXPECT_EQ(bag_units(id(0), c.item), c.count);
      EXPECT_TRUE(has(seen, gain(c.item, c.count)));
    } else {
      EXPECT_TRUE(has(seen, tip("你获得#R200#n点鬼气")));
      EXPECT_EQ(index_of(seen, "82 83"), seen.size());
    }
  }
}

// Each member present gains G and its tip, maybe an item, and the report-back task in
// place of the old one; only the leader is shown the walk. A member away is not paid.
TEST_F(Underworld, ACaughtGhostPaysTheTeam) {
  auto clients = team(4, kUnderworld, {R"("鬼气":1)", R"("鬼气":2)", R"("鬼气":3)", R"("鬼气":4)"});
  const std::string old = R"({"地府抓鬼":{"名字":"地府抓鬼","按钮":"抓鬼","对话":18000,"min":3,"max":10,"奖励":"x"}})";
  for (int n = 0; n < 4; ++n) cache(id(n), "任务", old);
  logic([&] { 队伍表().暂离队伍(connection(3)); });
  // The items, rarest first: 0.5 % herbs, else 0.8 % scrolls, else 1 % light; each grant
  // draws its item number.
  core::random::script({50, 1, 51, 80, 1, 51, 81, 100, 1});
  logic([&] { 战斗结算_地府抓鬼(connection(0), std::vector{id(0), id(1), id(2), id(3)}); });
  core::random::reset();

  const char* items[] = {"凝神草", "灵海残卷", "冥海霞光"};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(cached(id(n), "角色").integer("鬼气"), n + 1 + 30);
    EXPECT_EQ(bag_units(id(n), items[n]), 1);
    const 配置表 task = cached(id(n), "任务").object("地府抓鬼");
    EXPECT_EQ(task.integer("对话"), 18005);
    EXPECT_EQ(task.text("窗口"), "将情况报告给#P阎罗王|地府主城(134,38)|M=抓鬼任务|$0#P");
    EXPECT_GT(task.integer("任务时间"), 0);
    for (const char* gone : {"按钮", "min", "max", "奖励"}) EXPECT_FALSE(task.has(gone)) << gone;
    const Packets seen = received(*clients[static_cast<std::size_t>(n)]);
    EXPECT_TRUE(has(seen, tip("你获得#R30#n点鬼气")));
    EXPECT_TRUE(has(seen, gain(items[n], 1)));
    EXPECT_EQ(index_of(seen, "B0 07") < seen.size(), n == 0);
  }
  EXPECT_EQ(cached(id(3), "角色").integer("鬼气"), 4);
  EXPECT_EQ(cached(id(3), "任务").dump(), 配置表::from_text(old).dump());
}

TEST_F(Underworld, GhostCatchingAloneIsRefused) {
  auto& client = *team(1, kUnderworld, {R"("鬼气":1)"})[0];
  core::random::script({1, 1, 1});
  logic([&] { 战斗结算_地府抓鬼(connection(0), std::vector{id(0), id(1), id(2), id(3)}); });
  core::random::reset();
  EXPECT_EQ(received(client), Packets{tip("你还未组队，无法获得奖励")});
  EXPECT_EQ(cached(id(0), "角色").integer("鬼气"), 1);
}

}  // namespace
