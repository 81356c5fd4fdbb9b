// The per-session working fields: walking steps, auto-path targets, the pending
// confirmation, the chat stamp, the chest, the online minutes and the scripted dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/client_fixture.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "support/local_time.h"

namespace {

using net_test::ClientTableTest;

constexpr net::ConnectionId kPlayer = 300;

class ClientSlot : public ClientTableTest {
 protected:
  // A test begins logged in but with no character bound; those whose answers depend on a character
  // id call 置ID themselves.
  void SetUp() override {
    ClientTableTest::SetUp();
    login(kPlayer, "甲");
  }
  static void stand_at(const 坐标记录& p) {
    坐标记录 ignored;
    客户表().置坐标(kPlayer, p, ignored, false);
  }
};

// ---- walking

TEST_F(ClientSlot, WithoutExorcismTheSeventhStepMeetsMonstersOnTheMap) {
  stand_at({10, 10, 0, 5001});
  // The second round shows that an encounter starts the count again: the first answers 5001 on
  // step 7, the next on step 14 and not on step 8.
  for (int round = 0; round < 2; ++round) {
    for (int step = 1; step <= 6; ++step) EXPECT_EQ(客户表().置步伐(kPlayer), 0) << round << "/" << step;
    EXPECT_EQ(客户表().置步伐(kPlayer), 5001) << round;
  }
}

TEST_F(ClientSlot, ExorcismKeepsEncountersAwayAndTheStepCountStill) {
  stand_at({10, 10, 0, 5001});
  for (int step = 1; step <= 3; ++step) EXPECT_EQ(客户表().置步伐(kPlayer), 0);
  客户表().置驱魔(kPlayer, 1);
  // Twenty steps are well past the seven that normally bring an encounter. Had they been counted
  // silently, the encounter would come before the fourth step after the switch-off.
  for (int step = 1; step <= 20; ++step) EXPECT_EQ(客户表().置步伐(kPlayer), 0);
  客户表().置驱魔(kPlayer, 0);
  // Three steps were counted before the switch: four more complete the seven.
  for (int step = 1; step <= 3; ++step) EXPECT_EQ(客户表().置步伐(kPlayer), 0);
  EXPECT_EQ(客户表().置步伐(kPlayer), 5001);
}

// ---- auto-path targets

struct PathCase {
  const char* name;
  std::vector<坐标记录> targets;
  坐标记录 at;
  bool check;
  bool reached;
  坐标记录 target;  // handed back when reached
};

// Reaching means a straight-line distance strictly below three on the same map; facing does not
// count. An offset of (2, 2) is about 2.83 and passes, while (3, 0) is exactly 3 and fails. With
// two targets on one map, (20, 20) comes first and is about 14.1 away, so the exact match behind
// it is not considered.
const PathCase kPaths[] = {
    {"two units from the target", {{10, 10, 0, 5000}}, {12, 10, 4, 5000}, true, true, {10, 10, 0, 5000}},
    {"just inside three", {{10, 10, 0, 5000}}, {12, 12, 0, 5000}, true, true, {10, 10, 0, 5000}},
    {"exactly three units", {{10, 10, 0, 5000}}, {13, 10, 0, 5000}, true, false, {}},
    {"same place on another map", {{10, 10, 0, 5000}}, {10, 10, 0, 5001}, true, false, {}},
    {"without the check flag", {{10, 10, 0, 5000}}, {10, 10, 0, 5000}, false, false, {}},
    {"only the first target of the map counts",
     {{20, 20, 0, 5000}, {10, 10, 0, 5000}}, {10, 10, 0, 5000}, true, false, {}},
    {"targets of other maps are passed over",
     {{10, 10, 0, 6000}, {11, 10, 0, 5000}}, {10, 10, 0, 5000}, true, true, {11, 10, 0, 5000}},
    // A fresh slot record holds one all-zero target; the login must have emptied it.
    {"no targets after login", {}, {0, 0, 0, 0}, true, false, {}},
};

TEST_F(ClientSlot, PathCheckAnswersForTheFirstTargetOnTheMap) {
  net::ConnectionId c = 400;
  for (const PathCase& k : kPaths) {
    SCOPED_TRACE(k.name);
    // A new connection for each row, from 401 on, keeps one row's targets out of the next.
    ++c;
    login(c, "p" + std::to_string(c));
    for (const 坐标记录& t : k.targets) 客户表().置寻路(c, t);
    坐标记录 target{-1, -1, -1, -1};
    EXPECT_EQ(客户表().置坐标(c, k.at, target, k.check), k.reached);
    const 坐标记录 untouched{-1, -1, -1, -1};
    EXPECT_EQ(target, k.reached ? k.target : untouched);
    EXPECT_EQ(客户表().取坐标(c), k.at);
  }
}

TEST_F(ClientSlot, RemovingATargetIgnoresTheFacingAndTakesOneCopy) {
  客户表().置寻路(kPlayer, {10, 10, 2, 5000});
  客户表().置寻路(kPlayer, {10, 10, 2, 5000});
  坐标记录 target;
  // Facing 7 still matches the entries stored with facing 2. One of the two equal entries goes
  // here, so the next check still succeeds; the second removal takes the last one.
  客户表().删寻路(kPlayer, {10, 10, 7, 5000});
  EXPECT_TRUE(客户表().置坐标(kPlayer, {10, 10, 0, 5000}, target, true));
  客户表().删寻路(kPlayer, {10, 10, 7, 5000});
  EXPECT_FALSE(客户表().置坐标(kPlayer, {10, 10, 0, 5000}, target, true));
}

TEST_F(ClientSlot, RemovingATargetNeedsTheSameMapAndPlace) {
  客户表().置寻路(kPlayer, {10, 10, 0, 5000});
  // These two calls miss the stored target by one detail each, the map and then y. If either
  // detail were ignored, the check below would find no target.
  客户表().删寻路(kPlayer, {10, 10, 0, 5001});
  客户表().删寻路(kPlayer, {10, 11, 0, 5000});
  坐标记录 target;
  EXPECT_TRUE(客户表().置坐标(kPlayer, {10, 10, 0, 5000}, target, true));
}

// ---- confirmation

TEST_F(ClientSlot, ConfirmationIsAnsweredOnce) {
  确定记录 asked{1, 2, 3, "召唤归队"};
  // 置确定 exchanges the records: the caller's variable receives what was pending before, here an
  // empty record. That is why the expected value is written out again below.
  客户表().置确定(kPlayer, asked, 30);
  EXPECT_EQ(asked, 确定记录{});
  EXPECT_EQ(客户表().取确定(kPlayer), (确定记录{1, 2, 3, "召唤归队"}));
  EXPECT_EQ(客户表().取确定(kPlayer), 确定记录{});
}

TEST_F(ClientSlot, NewConfirmationHandsBackTheOneItReplaces) {
  确定记录 first{1, 0, 0, "删除角色"};
  确定记录 second{2, 0, 0, "request_team_leader"};
  客户表().置确定(kPlayer, first, 30);
  客户表().置确定(kPlayer, second, 30);
  EXPECT_EQ(second, (确定记录{1, 0, 0, "删除角色"}));
  EXPECT_EQ(客户表().取确定(kPlayer).类型, "request_team_leader");
}

// The answer may come a few seconds after the client's countdown ran out, never later; a
// client window without a countdown (0) is answered within five minutes.
TEST_F(ClientSlot, ConfirmationLastsAsLongAsItsBox) {
  // The limits include three seconds of grace: a 30 s box is still good at 33 and gone at 34, a
  // 300 s box ends after 303. A countdown of 0 counts as 300 and shares that limit.
  const struct {
    std::int32_t countdown;
    int answered_after;  // seconds
    bool found;
  } cases[] = {
      {30, 0, true}, {30, 33, true}, {30, 34, false}, {300, 303, true},
      {300, 304, false}, {0, 303, true}, {0, 304, false}, {-5, 304, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.countdown) + " s box answered after " + std::to_string(k.answered_after) + " s");
    // Fixing the clock again in each round makes the advance count from noon instead of adding to
    // the previous case.
    core::clock::fix(test_support::local_time(2024, 5, 6, 12, 0, 0));
    确定记录 asked{1, 0, 0, "清理背包"};
    客户表().置确定(kPlayer, asked, k.countdown);
    core::clock::advance(std::chrono::seconds(k.answered_after));
    // A look leaves it pending and sees what taking it would give.
    EXPECT_EQ(客户表().看确定(kPlayer).类型, k.found ? "清理背包" : "");
    EXPECT_EQ(客户表().取确定(kPlayer).类型, k.found ? "清理背包" : "");
    EXPECT_EQ(客户表().取确定(kPlayer), 确定记录{});
  }
}

// ---- other rules

TEST_F(ClientSlot, ChestFlagIsAlwaysStoredItsValueOnlyWhenGiven) {
  std::int32_t value = 0;
  客户表().置开关宝箱(kPlayer, 1, 77);
  EXPECT_EQ(客户表().取是否宝箱(kPlayer, value), 1);
  EXPECT_EQ(value, 77);
  // Flag 0 with value 0 changes the flag only, so the reader still gets 77 and has to go by the
  // returned flag.
  客户表().置开关宝箱(kPlayer, 0, 0);
  EXPECT_EQ(客户表().取是否宝箱(kPlayer, value), 0);
  EXPECT_EQ(value, 77);
}

TEST_F(ClientSlot, ChatStampAnswersThePreviousCall) {
  core::clock::fix(test_support::local_time(2024, 5, 6, 12, 0, 0));
  const std::int32_t first = 取时间戳();
  ASSERT_TRUE(客户表().置ID(kPlayer, character(1)));
  std::int32_t id = 0, previous = -1;
  客户表().喊话(kPlayer, id, previous);
  EXPECT_EQ(id, character(1));
  EXPECT_EQ(previous, 0);
  core::clock::advance(std::chrono::seconds(2));
  客户表().喊话(kPlayer, id, previous);
  EXPECT_EQ(previous, first);
}

TEST(OnlineMinutes, FromTheConnectionAge) {
  struct Case {
    std::optional<std::int64_t> ms;
    std::int32_t minutes;
  };
  // Minutes are rounded down: 59999 ms is still 0, 119999 ms is 1 and 120000 ms is 2. A missing
  // age gives the huge number, so it cannot be taken for a session that has just begun.
  const Case cases[] = {{std::nullopt, 999999999}, {0, 0},     {59999, 0},   {60000, 1},
                        {119999, 1},               {120000, 2}, {3600000, 60}};
  for (const Case& c : cases) EXPECT_EQ(在线分钟(c.ms), c.minutes) << c.ms.value_or(-1);
}

// Each setter must land where its getter reads: one distinct value per field.
TEST_F(ClientSlot, EachFieldKeepsItsOwnValue) {
  using Set = std::function<void(std::int32_t)>;
  using Get = std::function<std::int32_t()>;
  const net::ConnectionId c = kPlayer;
  auto& t = 客户表();
  // The text fields hold the number as digits. The leading 0 lets std::stoi read an empty field as
  // 0 instead of throwing, and "0" + "13" is still 13.
  const std::vector<std::pair<Set, Get>> fields = {
      {[&](int v) { t.置自动开关(c, v); }, [&] { int s = 0, id = 0; t.取自动开关(c, s, id); return s; }},
      {[&](int v) { t.置后台(c, v); }, [&] { return t.取后台(c); }},
      {[&](int v) { t.置答对数(c, v); }, [&] { return t.取答对数(c); }},
      {[&](int v) { t.置答题奖励(c, v); }, [&] { return t.取答题奖励(c); }},
      {[&](int v) { t.置答题进度(c, v); }, [&] { return t.取答题进度(c); }},
      {[&](int v) { t.置引魂事件ID(c, v); }, [&] { return t.取引魂事件ID(c); }},
      {[&](int v) { t.置自动挖宝(c, v); }, [&] { return t.取自动挖宝(c); }},
      {[&](int v) { t.置改造状态(c, v); }, [&] { return t.取改造状态(c); }},
      {[&](int v) { t.置魂器引动(c, v); }, [&] { return t.取魂器引动(c); }},
      {[&](int v) { t.置脱机效验(c, v); }, [&] { return t.取脱机效验(c); }},
      {[&](int v) { t.置怪物数量(c, v); }, [&] { return t.取怪物数量(c); }},
      {[&](int v) { t.置镇魔类型(c, v); }, [&] { return t.取镇魔类型(c); }},
      {[&](int v) { t.置答题(c, std::to_string(v)); }, [&] { return std::stoi("0" + t.取答题(c)); }},
      {[&](int v) { t.置挖宝类型(c, std::to_string(v)); }, [&] { return std::stoi("0" + t.取挖宝类型(c)); }},
      {[&](int v) { t.置正道殿ID(c, std::to_string(v)); }, [&] { return std::stoi("0" + t.取正道殿ID(c)); }},
      {[&](int v) { t.置自选魂器(c, std::to_string(v)); }, [&] { return std::stoi("0" + t.取自选魂器(c)); }},
  };
  // All setters run before the first getter. If two shared a field, the later value would
  // overwrite the earlier one and fail there; starting from 1 tells a stored value from an
  // untouched 0.
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].first(static_cast<std::int32_t>(i + 1));
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].second(), static_cast<std::int32_t>(i + 1)) << i;
  状态记录 state{1, 2, 3, 4, 5, 6, 7, 8, 9};
  t.置状态(c, state);
  EXPECT_EQ(t.取状态(c), state);
}

TEST_F(ClientSlot, WithoutASlotGettersAnswerNothingAndLeaveOutArguments) {
  const net::ConnectionId stranger = 999;
  客户表().置后台(stranger, 5);
  EXPECT_EQ(客户表().取后台(stranger), 0);
  EXPECT_EQ(客户表().取答题(stranger), "");
  EXPECT_EQ(客户表().取确定(stranger), 确定记录{});
  std::int32_t a = -1, b = -2;
  客户表().取还原宠物(stranger, a, b);
  客户表().喊话(stranger, a, b);
  客户表().取接入时间(stranger, a, b);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(客户表().取是否宝箱(stranger, a), 0);
  EXPECT_EQ(a, -1);
  坐标记录 p{1, 2, 3, 4};
  状态记录 s{1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(客户表().取坐标_ID_状态(stranger, p, s), 0);
  EXPECT_EQ(p, (坐标记录{1, 2, 3, 4}));
  EXPECT_EQ(客户表().取坐标(stranger), 坐标记录{});
}

// ---- scripted dialog

TEST_F(ClientSlot, DialogIsKeptInTheCacheUnderTheCharacter) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  ASSERT_TRUE(客户表().置ID(kPlayer, character(2)));
  // 取对话 looks the slot up by connection and reports its number; the calls that write, clear or
  // count below take that slot number instead. The fixture's login was the first, so it is 1.
  std::int32_t slot = -1;
  配置表 none = 客户表().取对话(kPlayer, slot);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(none.dump(), "{}");

  配置表 dialog;
  dialog.set_text("npc", "老人");
  dialog.set_int("步", 2);
  客户表().置对话(slot, dialog);
  EXPECT_EQ(文档缓存().get_text(std::to_string(character(2)) + "对话"), R"({"npc":"老人","步":2})");
  EXPECT_EQ(客户表().取对话(kPlayer, slot).dump(), dialog.dump());

  客户表().对话置空(slot);
  EXPECT_EQ(客户表().取对话(kPlayer, slot).dump(), "{}");
  EXPECT_EQ(客户表().对话自增(slot), 0);  // the cleared step is -1
  EXPECT_EQ(客户表().对话自增(slot), 1);
}

TEST_F(ClientSlot, DialogMethodsIgnoreSlotNumbersThatNameNoSlot) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  ASSERT_TRUE(客户表().置ID(kPlayer, character(3)));
  配置表 dialog;
  dialog.set_int("步", 1);
  客户表().置对话(1, dialog);
  // The capacity is 2000, so 2001 is the first number past the end, and 0 and -1 lie before slot
  // 1. If one of them reached slot 1, the dialog read back below would differ.
  for (std::int32_t slot : {0, -1, 2001}) {
    SCOPED_TRACE(slot);
    客户表().对话置空(slot);
    EXPECT_EQ(客户表().对话自增(slot), 0);
    客户表().置对话(slot, 配置表{});
  }
  std::int32_t slot = 0;
  EXPECT_EQ(客户表().取对话(kPlayer, slot).dump(), dialog.dump());
  客户表().对话置空(1);

  // Where other getters leave their out arguments alone, 取对话 writes 0 for an unknown connection;
  // the 5 makes that visible.
  slot = 5;
  EXPECT_EQ(客户表().取对话(12345, slot).dump(), "{}");
  EXPECT_EQ(slot, 0);
}

// ---- look-ups into the character's stores

class ClientSlotStores : public ClientSlot {
 protected:
  // A skip here keeps the test body from running but not TearDown, so id_ is set only afterwards
  // and stays 0 on a skipped run.
  void SetUp() override {
    ClientSlot::SetUp();
    if (!need_services()) GTEST_SKIP() << "test services not configured";
    id_ = character(7);
    ASSERT_TRUE(客户表().置ID(kPlayer, id_));
  }
  // The documents live in the cache, outside the table, and the random script is global, so both
  // could carry over into later tests if left in place.
  void TearDown() override {
    if (id_ != 0) {
      文档缓存().remove(std::to_string(id_) + "任务");
      文档缓存().remove(std::to_string(id_) + "宠物");
    }
    core::random::reset();
    ClientSlot::TearDown();
  }
  std::int32_t id_ = 0;
};

TEST_F(ClientSlotStores, AnEscortMeetsRobbersDespiteExorcism) {
  stand_at({10, 10, 0, 5001});
  客户表().置驱魔(kPlayer, 1);
  // Without an escort task the switch still works. These ten steps are not counted either,
  // otherwise the first step after the task is set would already reach the threshold of 3.
  for (int step = 1; step <= 10; ++step) EXPECT_EQ(客户表().置步伐(kPlayer), 0);
  ASSERT_TRUE(文档缓存().set(std::to_string(id_) + "任务", R"({"押送镖银":{"名字":"押送镖银"}})"));
  // A fresh threshold from 3 to 7 every step: scripted 3, so the third step meets them.
  core::random::script({3, 3, 3});
  EXPECT_EQ(客户表().置步伐(kPlayer), 0);
  EXPECT_EQ(客户表().置步伐(kPlayer), 0);
  EXPECT_EQ(客户表().置步伐(kPlayer), 5001);
}

TEST_F(ClientSlotStores, OnlyPetsStillOwnedAreRestored) {
  ASSERT_TRUE(文档缓存().set(std::to_string(id_) + "宠物", R"({"11":{"名称":"甲"},"13":{"名称":"乙"}})"));
  // 11 is among the stored pets and 12 is not, so only the second answer becomes 0; 13 is owned
  // but does not move into its place.
  客户表().置还原宠物(kPlayer, 11, 12);
  std::int32_t first = -1, second = -1;
  客户表().取还原宠物(kPlayer, first, second);
  EXPECT_EQ(first, 11);
  EXPECT_EQ(second, 0);  // released since the battle began
}

}  // namespace
