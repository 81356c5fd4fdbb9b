// The boss challenge gates for players in the game on the sample world: the refusals of
// each gate in their order (dialogs to the challenger, or to him and then his team, and
// tips), the daily counts by member, and the fight lock and counters of a challenge whose
// battle does not start. The NPC 19005 of 揽仙镇 is also challenged over the socket, as a
// player picks its option, and so are a pirate and a star whose fight goes on after a
// member of the team fighting it stepped away and left the game, and a pirate whose
// challenger never reports a round.
#include "battle/challenges/boss_gates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle_fixture.h"
#include "battle/monsters/registry.h"
#include "session/client_table.h"
#include "social/teams/team_table.h"
#include "support/concurrency.h"
#include "support/monster_registry.h"
#include "test_teams.h"
#include "world/option_requests.h"

namespace {

using net_test::commands_of;

constexpr std::int32_t kBoss = 100001;
constexpr const char* kLimits =
    R"({"百年":{"次数":2},"超级boss":{"次数":2},"天星":{"次数":2},"地星":{"次数":2},"上古万年":{"次数":2},"战神":{"次数":3}})";

class BossGates : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    set_daily_challenges(kLimits);
    for (int n = 0; n < 3; ++n) players_.push_back(player(n));
  }
  void TearDown() override {
    if (sql_) disband();
    DialogTest::TearDown();
  }

  // Player n's document: level 80 and the members given.
  void set(int n, const std::string& members = "") {
    character(id(n), std::string(R"("等级":80)") + (members.empty() ? "" : "," + members));
  }
  void monster(const std::string& name, int level = 80) {
    test_support::lay_monsters(R"({"100001":{"ID":100001,"地图":1000,"头像":6120,"等级":)" + std::to_string(level) +
                               R"(,"名字":")" + name + R"("}})");
  }
  // Every player on 揽仙镇 at x, y.
  void stand(std::int32_t x, std::int32_t y) {
    logic([&] {
      for (const Player& p : players_) {
        坐标记录 target;
        客户表().置坐标(p.connection, 坐标记录{x, y, 0, 1000}, target, false);
      }
    });
  }
  void team(const std::vector<int>& members, const std::vector<int>& away = {}) {
    logic([&] { battle_test::make_team(ids(members), ids(away)); });
  }

  std::vector<std::int32_t> ids(const std::vector<int>& members) const {
    std::vector<std::int32_t> out;
    for (int n : members) out.push_back(id(n));
    return out;
  }
  void disband() {
    logic([&] { battle_test::end_teams(ids({0, 1, 2})); });
  }

  // Every player as SetUp left them, no team, nothing unread.
  void reset() {
    disband();
    for (int n = 0; n < 3; ++n) set(n);
    for (const Player& p : players_) received(p);
  }

  // Dialogs and tips player n got, in a few words: "2037 <npc> <portrait> <name>: <text>".
  std::vector<std::string> told(int n) { return dialogs(received(players_[static_cast<std::size_t>(n)])); }
  static std::vector<std::string> dialogs(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      封包读取类 r(p);
      r.跳过(10);
      const std::uint16_t command = r.读短整数();
      if (command == 0x2037) {
        const std::int32_t npc = r.读整数();
        const std::int32_t portrait = r.读整数();
        r.读短整数();
        const std::string text = r.读文本_短长度();
        const std::string name = r.读文本_短长度();
        out.push_back("2037 " + std::to_string(npc) + " " + std::to_string(portrait) + " " + name + ": " + text);
      } else if (command == 0x1FE5) {
        out.push_back("1FE5 " + r.读文本_短长度());
      }
    }
    return out;
  }
  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  void challenge(const std::function<void(net::ConnectionId)>& gate, int n = 0) {
    logic([&] { gate(players_[static_cast<std::size_t>(n)].connection); });
  }
  std::int32_t lock() {
    std::int32_t v = -1;
    logic([&] { v = 怪物注册表().检查状态(kBoss); });
    return v;
  }
  配置表 doc(int n) { return cached(id(n), "角色"); }

  std::vector<Player> players_;
};

TEST_F(BossGates, HundredYearBossRefusalsInTheirOrder) {
  monster("牛头怪");
  const std::string boss = "2037 100001 6120 牛头怪: ";
  const struct {
    const char* what;
    std::vector<int> team, away;
    int challenger;
    const char* members[3];
    std::vector<std::string> challenger_told, mate_told;
  } cases[] = {
      {"a member at the limit is named to the whole team", {0, 1}, {}, 0, {"", R"("百年BOSS":2)", ""},
       {boss + "队伍中#R" + name(1) + "#n斩杀#Y百年BOSS#n已达#R上限#n，调整队伍后再来挑战我吧！[好的/离开]",
        boss + "队伍中#R" + name(1) + "#n斩杀#Y百年BOSS#n已达#R上限#n，调整队伍后再来挑战我吧！[好的/离开]"},
       {boss + "队伍中#R" + name(1) + "#n斩杀#Y百年BOSS#n已达#R上限#n，调整队伍后再来挑战我吧！[好的/离开]"}},
      {"alone", {}, {}, 0, {R"("百年BOSS":1)", "", ""},
       {boss + "队伍人数不足1人，无法挑战#R牛头怪#n。[好的/离开]"}, {}},
      {"level 69", {0, 1}, {}, 0, {R"("等级":69)", "", ""}, {boss + "你修为尚浅，待70级再来挑战我吧！[好的/离开]"}, {}},
      {"a member who does not lead", {0, 1}, {}, 1, {"", "", ""},
       {boss + "你已暂离队伍，无法挑战#R牛头怪#n。[好的/离开]"}, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    for (int n = 0; n < 3; ++n) set(n, k.members[n]);
    if (!k.team.empty()) team(k.team, k.away);
    challenge([](net::ConnectionId c) { 战斗挑战_BOSS(c, kBoss); }, k.challenger);
    EXPECT_EQ(told(0), k.challenger == 0 ? k.challenger_told : k.mate_told);
    EXPECT_EQ(told(1), k.challenger == 0 ? k.mate_told : k.challenger_told);
    EXPECT_EQ(lock(), 0);
  }
}

TEST_F(BossGates, AWorldMonsterIsFoughtUnderItsLockAndARefusedStartGivesItBack) {
  reset();
  monster("牛头怪");
  team({0, 1});
  const std::string before0 = doc(0).dump(), before1 = doc(1).dump();
  logic([] { ASSERT_TRUE(怪物注册表().锁定挑战(kBoss)); });
  challenge([](net::ConnectionId c) { 战斗挑战_BOSS(c, kBoss); });
  EXPECT_EQ(told(0), std::vector<std::string>{"1FE5 有队伍正在挑战"});
  EXPECT_EQ(lock(), 1);

  // Free again: every test passes, the battle does not start (no enemy side is built for
  // the kind here), and the lock is free once more.
  logic([] { 怪物注册表().更新状态(kBoss, 0); });
  challenge([](net::ConnectionId c) { 战斗挑战_BOSS(c, kBoss); });
  EXPECT_TRUE(told(0).empty());
  EXPECT_EQ(lock(), 0);
  for (const char* star : {"天魁星", "地煞星"}) {
    monster(star);
    challenge([](net::ConnectionId c) { 战斗挑战_天星地星(c, kBoss); });
    EXPECT_EQ(lock(), 0) << star;
  }
  monster("上古妖王");
  challenge([](net::ConnectionId c) { 战斗挑战_上古万年(c, kBoss); });
  EXPECT_EQ(lock(), 0);
  EXPECT_EQ(doc(0).dump(), before0);
  EXPECT_EQ(doc(1).dump(), before1);
}

TEST_F(BossGates, SuperBossNpcs) {
  const std::string boss = "2037 19005 6600 黑熊妖皇: ";
  const struct {
    const char* what;
    std::vector<int> team;
    int challenger;
    std::int32_t npc;
    const char* members[2];
    std::vector<std::string> challenger_told, mate_told;
  } cases[] = {
      {"alone", {}, 0, 19005, {"", ""}, {boss + "人数不足挑战，无法挑战#R黑熊妖皇#n。[好的/离开]"}, {}},
      {"level 69", {0, 1}, 0, 19005, {R"("等级":69)", ""}, {boss + "你修为尚浅，待70级再来挑战我吧！[好的/离开]"}, {}},
      {"a member out of challenges", {0, 1}, 0, 19005, {"", R"("超级":2)"},
       {boss + "#R" + name(1) + "#n今天挑战次数已用完，明天再来！[好的/离开]",
        boss + "#R" + name(1) + "#n今天挑战次数已用完，明天再来！[好的/离开]"},
       {boss + "#R" + name(1) + "#n今天挑战次数已用完，明天再来！[好的/离开]"}},
      {"a member who does not lead", {0, 1}, 1, 19005, {"", ""},
       {boss + "你已暂离队伍，无法挑战#R黑熊妖皇#n。[好的/离开]"}, {}},
      {"an NPC that names no boss", {0, 1}, 0, 19009, {"", ""}, {}, {}},
      {"every test passed, the battle not started", {0, 1}, 0, 19005, {R"("超级":1)", ""}, {}, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    for (int n = 0; n < 2; ++n) set(n, k.members[n]);
    if (!k.team.empty()) team(k.team);
    const std::int32_t npc = k.npc;
    const std::int32_t before = doc(0).integer("超级");
    challenge([npc](net::ConnectionId c) { 战斗挑战_四大BOSS(c, npc); }, k.challenger);
    EXPECT_EQ(told(0), k.challenger == 0 ? k.challenger_told : k.mate_told);
    EXPECT_EQ(told(1), k.challenger == 0 ? k.mate_told : k.challenger_told);
    // The counter rises only for a battle that started.
    EXPECT_EQ(doc(0).integer("超级"), before);
  }
}

TEST_F(BossGates, StarsCountByTheirNameAndAncientMonstersTestTheCountFirst) {
  const struct {
    const char* what;
    const char* monster;
    std::function<void(net::ConnectionId)> gate;
    const char* members[2];
    std::vector<std::string> told;  // the challenger's; the mate gets the team's dialog once
  } cases[] = {
      {"a 天 star counts 天星", "天魁星", [](net::ConnectionId c) { 战斗挑战_天星地星(c, kBoss); },
       {"", R"("天星":2)"}, {"#R" + name(1) + "#n今日#R天星#n挑战次数上限#n，调整队伍后再次挑战吧。[好的/离开]"}},
      {"any other star counts 地星", "魔星", [](net::ConnectionId c) { 战斗挑战_天星地星(c, kBoss); },
       {"", R"("天星":2,"地星":2)"}, {"#R" + name(1) + "#n今日#R地星#n挑战次数上限#n，调整队伍后再次挑战吧。[好的/离开]"}},
      {"stars want level 40", "天魁星", [](net::ConnectionId c) { 战斗挑战_天星地星(c, kBoss); },
       {R"("等级":39)", ""}, {"你修为尚浅，待40级再来挑战我吧！[好的/离开]"}},
      {"the count before the level", "上古妖王", [](net::ConnectionId c) { 战斗挑战_上古万年(c, kBoss); },
       {"", R"("上古万年":2,"等级":59)"}, {"队伍中#R" + name(1) + "#n挑战次数已经上限，调整队伍后再来挑战我吧！[好的/离开]"}},
      {"every member level 60", "上古妖王", [](net::ConnectionId c) { 战斗挑战_上古万年(c, kBoss); },
       {"", R"("等级":59)"}, {"队伍中#R" + name(1) + "#n修为尚浅，待60级再来挑战我吧！[好的/离开]"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    monster(k.monster);
    for (int n = 0; n < 2; ++n) set(n, k.members[n]);
    team({0, 1});
    challenge(k.gate);
    const std::string head = "2037 100001 6120 " + std::string(k.monster) + ": ";
    std::vector<std::string> expected;
    for (const std::string& t : k.told) expected.push_back(head + t);
    const bool to_team = k.told.front().find(name(1)) != std::string::npos;
    std::vector<std::string> challenger = expected;
    if (to_team) challenger.push_back(expected.front());
    EXPECT_EQ(told(0), challenger);
    EXPECT_EQ(told(1), to_team ? expected : std::vector<std::string>{});
  }
}

TEST_F(BossGates, TheWarGodSpendsNothingUnlessItsBattleStarts) {
  const struct {
    const char* what;
    std::vector<int> team;
    int challenger;
    const char* members[2];
    std::vector<std::string> told;
  } cases[] = {
      {"alone", {}, 0, {R"("战神挑战":3)", ""}, {"1FE5 战神挑战，需要队伍配合，组队后再来把"}},
      {"a member at 0", {0, 1}, 0, {R"("战神挑战":3)", R"("战神挑战":0)"},
       {"1FE5 #R" + name(1) + "#n挑战战神次数已满，他已无法挑战"}},
      {"a member who does not lead", {0, 1}, 1, {R"("战神挑战":3)", R"("战神挑战":3)"}, {}},
      {"every test passed, the battle not started", {0, 1}, 0, {R"("战神挑战":3)", R"("战神挑战":3)"}, {}},
  };
  monster("战神");
  stand(5, 5);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    for (int n = 0; n < 2; ++n) set(n, k.members[n]);
    if (!k.team.empty()) team(k.team);
    const std::string before0 = doc(0).dump(), before1 = doc(1).dump();
    challenge([](net::ConnectionId c) { 战斗_战神战斗(c, kBoss); }, k.challenger);
    EXPECT_EQ(told(k.challenger), k.told);
    EXPECT_EQ(doc(0).dump(), before0);
    EXPECT_EQ(doc(1).dump(), before1);
  }
}

// Over the socket, as a player picks the monster's option: a pirate or the war god is
// fought only when it stands on the player's map within reach and no other team holds
// its lock. Here no battle starts (no enemy side is built for the kinds), so the lock is
// given back each time; a held lock gets the tip.
TEST_F(BossGates, PiratesAndTheWarGodAreFoughtOnlyBesideThePlayerAndUnderTheirLock) {
  const struct {
    const char* what;
    const char* monster;  // the members of 100001 besides its id and map
    const char* option;
    std::int32_t x, y;
    bool held;
    std::vector<std::string> told;
  } cases[] = {
      {"a pirate another team fights", R"("名字":"海盗","是否海盗":"真")", "斩杀海盗", 62, 80, true,
       {"1FE5 有队伍正在挑战"}},
      {"a free pirate", R"("名字":"海盗","是否海盗":"真")", "斩杀海盗", 62, 80, false, {}},
      {"a pirate 21 away", R"("名字":"海盗","是否海盗":"真")", "斩杀海盗", 60, 101, true, {}},
      {"a monster that is no pirate", R"("名字":"牛头怪")", "斩杀海盗", 62, 80, true, {}},
      {"the war god another team fights", R"("名字":"战神")", "斩杀战神", 62, 80, true, {"1FE5 有队伍正在挑战"}},
      {"the war god 21 away", R"("名字":"战神")", "斩杀战神", 81, 80, true, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    set(0, R"("战神挑战":3)");
    set(1, R"("战神挑战":3)");
    team({0, 1});
    test_support::lay_monsters(std::string(R"({"100001":{"ID":100001,"地图":1000,"x":60,"y":80,"头像":6230,)") +
                               R"("对话":"[为民除害/斩杀海盗][我要挑战/斩杀战神][离开]",)" + k.monster + "}}");
    stand(k.x, k.y);
    if (k.held) logic([] { ASSERT_TRUE(怪物注册表().锁定挑战(kBoss)); });
    const Player& p = players_[0];
    received(p);
    click(p, kBoss);
    EXPECT_EQ(dialogs(ask(p, kBoss, k.option)), k.told);
    EXPECT_EQ(lock(), k.held ? 1 : 0);
    EXPECT_EQ(doc(0).integer("战神挑战"), 3);
  }
}

// Over the socket: 揽仙镇's 19005 offers "【超级】挑战黑熊妖皇"; a player alone who picks it
// is refused in the boss's dialog.
TEST_F(BossGates, AlonePickingTheSuperBossOption) {
  const Player& p = players_[0];
  logic([&] {
    坐标记录 target;
    客户表().置坐标(p.connection, 坐标记录{60, 80, 0, 1000}, target, false);
  });
  received(p);
  click(p, 19005);
  const std::vector<字节集> answer = ask(p, 19005, "【超级】挑战黑熊妖皇");
  // The dispatch closes the NPC's dialog first.
  ASSERT_EQ(commands_of(answer), "103B 2037");
  EXPECT_EQ(dialogs(answer),
            std::vector<std::string>{"2037 19005 6600 黑熊妖皇: 人数不足挑战，无法挑战#R黑熊妖皇#n。[好的/离开]"});
  EXPECT_FALSE(doc(0).has("超级"));
}

// A boss's dialog is a click away, and a member out of the day's challenges has the
// refusal shown to the whole team in the boss's dialog: a leader sending clicks and picks
// back to back streamed dialogs to every member. Each gate pays the allowance of what reaches another
// player: five at once, the rest only close the dialog.
TEST_F(BossGates, RepeatedRefusalsReachTheTeamFiveTimes) {
  const struct {
    std::int32_t npc;
    const char* monster;  // laid as 100001 beside the player; nullptr: an NPC of the map
    const char* option;
    const char* member;
    std::string told;
  } cases[] = {
      {19005, nullptr, "【超级】挑战黑熊妖皇", R"("超级":2)",
       "2037 19005 6600 黑熊妖皇: #R" + name(1) + "#n今天挑战次数已用完，明天再来！[好的/离开]"},
      {kBoss, "牛头怪", "挑战百年BOSS", R"("百年BOSS":2)",
       "2037 100001 6120 牛头怪: 队伍中#R" + name(1) + "#n斩杀#Y百年BOSS#n已达#R上限#n，调整队伍后再来挑战我吧！[好的/离开]"},
      {kBoss, "天魁星", "【天地】挑战天魁星", R"("天星":2)",
       "2037 100001 6120 天魁星: #R" + name(1) + "#n今日#R天星#n挑战次数上限#n，调整队伍后再次挑战吧。[好的/离开]"},
      {kBoss, "上古妖王", "【上古万年】挑战上古妖王", R"("上古万年":2)",
       "2037 100001 6120 上古妖王: 队伍中#R" + name(1) + "#n挑战次数已经上限，调整队伍后再来挑战我吧！[好的/离开]"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.option);
    reset();
    set(1, k.member);
    team({0, 1});
    if (k.monster != nullptr) {
      test_support::lay_monsters(std::string(R"({"100001":{"ID":100001,"地图":1000,"x":60,"y":80,"头像":6120,"等级":80,)") +
                                 R"("名字":")" + k.monster + R"(","对话":"[)" + k.option + R"(][离开]"}})");
    }
    stand(62, 80);
    const Player& p = players_[0];
    received(p);
    // The refusal's dialog replaces the boss's: each pick follows a click, as a client's.
    字节集 burst;
    for (int i = 0; i < 20; ++i) {
      for (const 字节集& request : {world_test::click_request(k.npc), world_test::option_request(k.npc, k.option)}) {
        const 字节集 one = test_support::ProtocolClient::frame(request);
        burst.insert(burst.end(), one.begin(), one.end());
      }
    }
    ASSERT_TRUE(p.client->send_raw(burst));
    EXPECT_EQ(std::ranges::count(told(1), k.told), 5);
  }
}

// The gates with battles that start: a fresh battle manager beside the sample world, and
// three more players, so that each case has a team of two and a challenger of its own.
class LockedFights : public BossGates {
 protected:
  void SetUp() override {
    BossGates::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int n = 3; n < 6; ++n) players_.push_back(player(n));
    logic([] {
      战斗表() = 战斗类{};
      战斗表().创建();
    });
    battles_ = true;
  }
  void TearDown() override {
    if (battles_) logic([] { 战斗表() = 战斗类{}; });
    BossGates::TearDown();
  }
  std::int32_t battle_of(net::ConnectionId c) {
    std::int32_t index = 0;
    logic([&] { index = 战斗表().取索引(c); });
    return index;
  }
  bool battles_ = false;
};

// Over the sockets: L leads M against a world monster; in the fight M steps away (10 20)
// and hangs up. L fights on, so the monster stays locked to L's battle: C, who picks the
// monster's option next, is told a team fights it and fights nothing.
TEST_F(LockedFights, AMemberWhoStepsAwayAndLeavesFreesNothing) {
  const struct {
    const char* what;
    const char* monster;  // the members of 100001 besides its id and place
    const char* option;
  } cases[] = {
      {"a pirate", R"("名字":"海盗","是否海盗":"真","头像":6230,"等级":80,"对话":"[为民除害/斩杀海盗][离开]")",
       "斩杀海盗"},
      {"a star", R"("名字":"天魁星","头像":6120,"等级":80,"对话":"[我是来向你挑战的/【天地】天魁星][我是路过的/离开]")",
       "【天地】天魁星"},
  };
  int first = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const Player& l = players_[static_cast<std::size_t>(first)];
    const Player& m = players_[static_cast<std::size_t>(first + 1)];
    const Player& c = players_[static_cast<std::size_t>(first + 2)];
    test_support::lay_monsters(std::string(R"({"100001":{"ID":100001,"地图":1000,"x":60,"y":80,)") + k.monster + "}}");
    for (int n = first; n < first + 3; ++n) set(n);
    logic([&] {
      for (const Player* p : {&l, &m, &c}) {
        坐标记录 target;
        客户表().置坐标(p->connection, 坐标记录{62, 80, 0, 1000}, target, false);
      }
    });
    // A star is challenged by a team's leader: C leads a team of one.
    team({first, first + 1});
    team({first + 2});
    first += 3;
    for (const Player* p : {&l, &m, &c}) received(*p);

    click(l, kBoss);
    ask(l, kBoss, k.option);
    const std::int32_t index = battle_of(l.connection);
    ASSERT_GT(index, 0);
    ASSERT_EQ(battle_of(m.connection), index);
    ASSERT_EQ(lock(), 1);

    ASSERT_TRUE(m.client->send_packet_hex("10 20"));
    received(m);
    m.client->close();
    ASSERT_TRUE(test_support::eventually([&] { return battle_of(m.connection) == 0; }));
    ASSERT_EQ(battle_of(l.connection), index);

    received(c);  // the map saw the fight start, the step away and the departure
    click(c, kBoss);
    EXPECT_EQ(dialogs(ask(c, kBoss, k.option)), std::vector<std::string>{"1FE5 有队伍正在挑战"});
    EXPECT_EQ(battle_of(c.connection), 0);
    EXPECT_EQ(lock(), 1);
    logic([&] { EXPECT_TRUE(战斗表().持有锁定(index, kBoss)); });
  }
}

// Over the sockets: M, of L's team, stands beside a pirate and picks its option while L is
// far off on the map. M following L starts the team's fight under the pirate's lock; M
// away from the team starts nothing, for L or for itself, and the pirate stays free.
TEST_F(LockedFights, AMemberAwayFromItsTeamStartsNoFightForIt) {
  const struct {
    const char* what;
    bool away;
  } cases[] = {{"following", false}, {"away", true}};
  int first = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const Player& l = players_[static_cast<std::size_t>(first)];
    const Player& m = players_[static_cast<std::size_t>(first + 1)];
    test_support::lay_monsters(
        R"({"100001":{"ID":100001,"地图":1000,"x":60,"y":80,"名字":"海盗","是否海盗":"真","头像":6230,"等级":80,)"
        R"("对话":"[为民除害/斩杀海盗][离开]"}})");
    logic([&] {
      坐标记录 target;
      客户表().置坐标(l.connection, 坐标记录{20, 20, 0, 1000}, target, false);
      客户表().置坐标(m.connection, 坐标记录{62, 80, 0, 1000}, target, false);
    });
    for (int n = first; n < first + 2; ++n) set(n);
    if (k.away) {
      team({first, first + 1}, {first + 1});
    } else {
      team({first, first + 1});
    }
    first += 2;
    for (const Player* p : {&l, &m}) received(*p);

    click(m, kBoss);
    ask(m, kBoss, "斩杀海盗");
    const std::int32_t index = battle_of(l.connection);
    if (k.away) {
      EXPECT_EQ(index, 0);
      EXPECT_EQ(battle_of(m.connection), 0);
      EXPECT_EQ(lock(), 0);
    } else {
      ASSERT_GT(index, 0);
      EXPECT_EQ(battle_of(m.connection), index);
      logic([&] { EXPECT_TRUE(战斗表().持有锁定(index, kBoss)); });
    }
  }
}

// Locked fights whose round timers wait on a clock the test moves.
class SilentFights : public LockedFights {
 protected:
  battle_test::RoundTimers timers_;
};

// Over the sockets: a level-1 player challenges a pirate and from then on only reads: it
// never reports a round's playback and never acts. Each round and each playback nobody
// reports lasts the round's time; then the timer acts and reports for it, so the fight
// ends within a few rounds, the challenger out of it, and the pirate is free: C's
// challenge starts C's battle under its lock.
TEST_F(SilentFights, ASilentChallengerFreesItsMonsterWithinAFewRounds) {
  using namespace std::chrono_literals;
  const Player& s = players_[0];
  const Player& c = players_[1];
  test_support::lay_monsters(
      R"({"100001":{"ID":100001,"地图":1000,"x":60,"y":80,"名字":"海盗","是否海盗":"真","头像":6230,"等级":80,)"
      R"("对话":"[为民除害/斩杀海盗][离开]"}})");
  character(id(0), R"("等级":1)");
  set(1);
  stand(62, 80);
  for (const Player* p : {&s, &c}) received(*p);

  click(s, kBoss);
  ask(s, kBoss, "斩杀海盗");
  const std::int32_t index = battle_of(s.connection);
  ASSERT_GT(index, 0);
  ASSERT_EQ(lock(), 1);

  int rounds = 0;
  while (rounds < 4 && battle_of(s.connection) != 0) {
    timers_.advance(24000ms);
    ++rounds;
  }
  EXPECT_EQ(battle_of(s.connection), 0) << "after " << rounds << " rounds' time";
  EXPECT_EQ(lock(), 0);
  logic([&] { EXPECT_EQ(客户表().取状态(s.connection).在战斗, 0); });

  received(c);
  click(c, kBoss);
  EXPECT_TRUE(dialogs(ask(c, kBoss, "斩杀海盗")).empty());
  const std::int32_t next = battle_of(c.connection);
  ASSERT_GT(next, 0);
  logic([&] { EXPECT_TRUE(战斗表().持有锁定(next, kBoss)); });
}

}  // namespace
