// The settlements of won boss fights for a team in the game: the whole-team settlement
// with its first kill in table 首杀 (who is paid and marked, the row, the notice, two
// teams racing for one row, a claim whose answer is lost, the 天君 without a first kill,
// reporters who get nothing) and the world-boss settlements (hundred-year bosses, ancient
// monsters, stars, pirates and the war god), each paying a small reward document of the
// test's own.
#include "battle/settlement/boss_settlement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "battle/monsters/registry.h"
#include "battle/settlement/world_boss_settlement.h"
#include "character/grant_fixture.h"
#include "core/time_helpers.h"
#include "net/bytes_text.h"
#include "packets.h"
#include "social/teams/team_table.h"
#include "support/concurrency.h"
#include "support/monster_registry.h"
#include "test_teams.h"
#include "support/sample_data.h"
#include "support/services.h"
#include "support/held_update.h"
#include "support/stalled_database.h"
#include "support/system_log.h"

namespace {

// Each reward document pays its own number of 积分, so a member's 积分 says which one he got.
constexpr std::pair<const char*, int> kRewards[] = {
    {"黑熊奖励配置", 1}, {"昊天奖励配置", 2}, {"百牛奖励配置", 3}, {"上古奖励配置", 4},
    {"天星奖励配置", 5}, {"地星奖励配置", 6}, {"海盗奖励配置", 7}, {"战神奖励配置", 8},
    {"七杀奖励配置", 9},
};

class BossSettlement : public character_test::GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_.monster_cache_port));
    scope_.emplace();
    test_support::lay_monsters(std::nullopt);
    for (const auto& [table, points] : kRewards) {
      ASSERT_TRUE(test_support::set_table(
          table, R"({"数值类":{"一":{"几率掉落":100,"积分":)" + std::to_string(points) + "}}}"));
    }
    ASSERT_TRUE(sql_->exec("UPDATE `首杀` SET `队伍成员` = '', `首杀时间` = ''"));
    at(2026, 5, 4, 12, 30, 15);
    for (int n = 0; n < 4; ++n) {
      player(n, 80);
      online(id(n));
    }
  }
  void TearDown() override {
    if (sql_) {
      disband();
      sql_->exec("UPDATE `首杀` SET `队伍成员` = '', `首杀时间` = ''");
    }
    for (const auto& reward : kRewards) test_support::unload_table(reward.first);
    scope_.reset();
    GrantTest::TearDown();
  }

  void player(int n, int level) {
    character(id(n), R"("等级":)" + std::to_string(level) + R"(,"头像":)" + std::to_string(6000 + n));
  }
  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  net::ConnectionId c(int n) const { return connection_of(id(n)); }
  test_support::ProtocolClient& client(int n) { return *clients_[static_cast<std::size_t>(n)]; }

  // A team led by the first of the players, as the team handlers leave one; members in
  // `away` are away.
  void team(const std::vector<int>& members, const std::vector<int>& away = {}) {
    logic([&] { battle_test::make_team(ids(members), ids(away)); });
  }

  // No team left, every player's state as a player in no team has it.
  void disband() {
    logic([&] { battle_test::end_teams(ids({0, 1, 2, 3})); });
  }

  std::vector<std::int32_t> ids(const std::vector<int>& members) const {
    std::vector<std::int32_t> out;
    for (int n : members) out.push_back(id(n));
    return out;
  }
  // Runs the settlement, then the logic task its database step posted back.
  void settle(const std::function<void()>& call) {
    logic(call);
    logic([] {});
  }

  // What player n's client got since its last reading: tips and notices in a few words
  // ("3FFF <channel> <text>" for a notice).
  std::vector<std::string> told(int n) {
    std::vector<std::string> out;
    for (const 字节集& p : packets_of(client(n), c(n), [] {})) {
      封包读取类 r(p);
      r.跳过(10);
      if (r.读短整数() == 0x3FFF) {
        const std::int32_t channel = r.读短整数();
        r.读整数();
        r.读文本();
        out.push_back("3FFF " + std::to_string(channel) + " " + r.读文本_短长度());
      } else if (const std::string d = describe(p); d.starts_with("1FE5")) {
        out.push_back(d);
      }
    }
    return out;
  }
  void forget_all() {
    for (int n = 0; n < 4; ++n) told(n);
  }
  配置表 doc(int n) { return cached(id(n), "角色"); }
  std::vector<std::string> first_kill_row(int row) {
    const auto rows = sql_->query("SELECT `队伍成员`, `首杀时间` FROM `首杀` WHERE `id` = " + std::to_string(row));
    return rows.empty() ? std::vector<std::string>{} : rows[0];
  }
  void lay(const std::string& monsters) { test_support::lay_monsters(monsters); }
  // The super bosses' first-kill board (A0 57) as player 3's achievements panel shows it.
  std::string super_board() {
    EXPECT_TRUE(client(3).send_packet_hex("80 B4"));
    for (const 字节集& p : replies_to(client(3))) {
      if (net_test::command_code(p) == 0xA057) return net_test::hex(std::span(p).subspan(10));
    }
    return std::string();
  }
  bool monster_stands(std::int32_t monster) {
    bool stands = false;
    logic([&] { stands = 怪物注册表().取怪物(monster) != nullptr; });
    return stands;
  }

  std::optional<test_support::MonsterRegistryScope> scope_;
};

std::string entry(int id, const std::string& name, int level, int head) {
  return std::to_string(id) + "|" + name + "|" + std::to_string(level) + "|" + std::to_string(head) + "|,";
}

TEST_F(BossSettlement, TheFirstWinClaimsTheRowMarksThePaidMembersAndIsAnnounced) {
  // Players 0, 1 and 2 fought; 2 fled. Player 3 is in the team but was not in the fight.
  team({0, 1, 2, 3});
  forget_all();
  std::int32_t now = 0;
  logic([&] { now = 取时间戳(); });
  settle([&] { 战斗结算_整体(c(0), "黑熊妖皇", ids({0, 1})); });

  EXPECT_EQ(first_kill_row(6600),
            (std::vector<std::string>{entry(id(1), name(1), 80, 6001) + entry(id(0), name(0), 80, 6000),
                                      std::to_string(now)}));
  for (int n : {0, 1}) {
    EXPECT_EQ(doc(n).integer("黑熊妖皇首杀"), 1) << n;
    EXPECT_EQ(doc(n).integer("积分"), 1) << n;
  }
  for (int n : {2, 3}) {
    EXPECT_FALSE(doc(n).has("黑熊妖皇首杀")) << n;
    EXPECT_EQ(doc(n).integer("积分"), 0) << n;
  }
  const std::string notice = "3FFF 19 恭喜!#Y#Y" + name(1) + "#n、#Y" + name(0) +
                             "#n、2026年5月4日12时30分15秒#n!获得#R黑熊妖皇#Y首杀#n,获得大量精品道具或宠物，大家一起祝贺他们吧";
  EXPECT_EQ(told(3), std::vector<std::string>{notice});
  EXPECT_EQ(told(0), std::vector<std::string>{notice});

  // The next win finds the row taken: the document only.
  for (int n : {0, 1}) player(n, 80);
  at(2026, 5, 5, 9, 0, 0);
  settle([&] { 战斗结算_整体(c(0), "黑熊妖皇", ids({0, 1})); });
  EXPECT_EQ(first_kill_row(6600)[1], std::to_string(now));
  for (int n : {0, 1}) {
    EXPECT_FALSE(doc(n).has("黑熊妖皇首杀")) << n;
    EXPECT_EQ(doc(n).integer("积分"), 1) << n;
  }
  EXPECT_TRUE(told(3).empty());
}

TEST_F(BossSettlement, TwoTeamsWinningTogetherMakeOneClaim) {
  // Straight on the database, from two threads at once: one update changes the row.
  std::atomic<int> claimed{0};
  std::vector<std::thread> racers;
  for (const char* members : {"1|甲|80|1|,", "2|乙|80|1|,"}) {
    racers.emplace_back([&, members] { claimed += 领取首杀(6603, members, 1000) == core::ClaimOutcome::landed ? 1 : 0; });
  }
  for (auto& t : racers) t.join();
  EXPECT_EQ(claimed, 1);
  const std::string holder = first_kill_row(6603)[0];
  EXPECT_TRUE(holder == "1|甲|80|1|," || holder == "2|乙|80|1|,") << holder;
  // A boss without its row has no first kill to win.
  EXPECT_EQ(领取首杀(999999, "3|丙|80|1|,", 1000), core::ClaimOutcome::refused);

  // Two teams settled one after the other before either claim came back: only the first
  // is marked and announced.
  team({0, 1});
  team({2, 3});
  forget_all();
  settle([&] {
    战斗结算_整体(c(0), "黑熊妖皇", ids({0, 1}));
    战斗结算_整体(c(2), "黑熊妖皇", ids({2, 3}));
  });
  for (int n : {0, 1}) EXPECT_EQ(doc(n).integer("黑熊妖皇首杀"), 1) << n;
  for (int n : {2, 3}) {
    EXPECT_FALSE(doc(n).has("黑熊妖皇首杀")) << n;
    EXPECT_EQ(doc(n).integer("积分"), 1) << n;
  }
  EXPECT_EQ(told(3).size(), 1u);
}

// The achievements panel keeps the rows it read: a first kill that lands shows on the next
// request all the same.
TEST_F(BossSettlement, AFirstKillShowsOnTheAchievementsBoards) {
  const std::string bear = battle_test::gbk_text("黑熊妖皇");
  EXPECT_NE(super_board().find(bear + " 00 00 00 00 00"), std::string::npos) << "no kill yet";
  team({0, 1});
  std::int32_t now = 0;
  logic([&] { now = 取时间戳(); });
  settle([&] { 战斗结算_整体(c(0), "黑熊妖皇", ids({0, 1})); });
  EXPECT_NE(super_board().find(bear + " " + battle_test::be32(now) + " 02"), std::string::npos);
}

// The claim of a first kill lands, but its answer is lost on the way (the database's
// connection drops after it ran): the boards read the table again all the same, and show
// the kill once the database answers again.
TEST_F(BossSettlement, AFirstKillWhoseAnswerIsLostShowsOnTheBoardsAllTheSame) {
  const std::string bear = battle_test::gbk_text("黑熊妖皇");
  EXPECT_NE(super_board().find(bear + " 00 00 00 00 00"), std::string::npos) << "no kill yet";
  team({0, 1});
  std::int32_t now = 0;
  logic([&] { now = 取时间戳(); });
  {
    test_support::StalledGameDatabase database(settings_, false);
    ASSERT_TRUE(database.ok());
    // The first-kill row held here: the claim waits on it at the database.
    test_support::SqlFixture holder(settings_, settings_.game_database);
    ASSERT_TRUE(holder.exec("START TRANSACTION")) << holder.error();
    ASSERT_EQ(holder.query("SELECT `id` FROM `首杀` WHERE `id` = 6600 FOR UPDATE").size(), 1u);
    logic([&] { 战斗结算_整体(c(0), "黑熊妖皇", ids({0, 1})); });
    ASSERT_TRUE(test_support::eventually([&] {
      return !sql_->query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + settings_.db_user +
                          "' AND TIME_MS >= 100 AND INFO LIKE 'UPDATE %'")
                  .empty();
    })) << "the claim never waited";
    // Its answer stays in the relay; the row let go, the claim lands; then the relay goes.
    database.stall();
    ASSERT_TRUE(holder.exec("COMMIT")) << holder.error();
    ASSERT_TRUE(test_support::eventually([&] { return first_kill_row(6600).at(0) != ""; }));
    database.cut();
    // The leader's session is held until the claim's answer is in.
    replies_to(client(0));
  }
  EXPECT_NE(super_board().find(bear + " " + battle_test::be32(now) + " 02"), std::string::npos);
}

// The claim's answer lost: found from the row, the members are marked and the kill
// announced once when it landed; when the database cannot say, nobody is marked (a mark
// is a reward to claim) and the operator is told.
TEST_F(BossSettlement, AFirstKillWhoseAnswerIsLostIsPaidOnceWhenItLanded) {
  const char* const unknown = "不明, 未置首杀标记";
  team({0, 1});
  std::int32_t now = 0;
  logic([&] { now = 取时间戳(); });
  for (const auto& k : test_support::kLostAnswers) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(sql_->exec("UPDATE `首杀` SET `队伍成员` = '', `首杀时间` = ''"));
    for (int n : {0, 1}) player(n, 80);
    forget_all();
    const std::size_t logged = test_support::system_log_count(unknown);
    {
      test_support::StalledGameDatabase database(settings_, false);
      ASSERT_TRUE(database.ok());
      test_support::HeldUpdate held(settings_, "SELECT `id` FROM `首杀` WHERE `id` = 6600 FOR UPDATE");
      ASSERT_TRUE(held.ok()) << held.why();
      logic([&] { 战斗结算_整体(c(0), "黑熊妖皇", ids({0, 1})); });
      ASSERT_TRUE(held.lose_answer(database, k.how, [&] { return first_kill_row(6600).at(0) != ""; })) << held.why();
      // The leader's session is held until the claim's answer is in.
      replies_to(client(0));
    }
    EXPECT_EQ(first_kill_row(6600),
              (std::vector<std::string>{entry(id(1), name(1), 80, 6001) + entry(id(0), name(0), 80, 6000),
                                        std::to_string(now)}));
    for (int n : {0, 1}) {
      EXPECT_EQ(doc(n).integer("黑熊妖皇首杀"), k.told ? 1 : 0) << n;
      EXPECT_EQ(doc(n).integer("积分"), 1) << n << ": the reward document, whatever the claim";
    }
    EXPECT_EQ(told(3).size(), k.told ? 1u : 0u) << "the notice";
    EXPECT_EQ(test_support::system_log_count(unknown), logged + (k.told ? 0 : 1));
  }
}

TEST_F(BossSettlement, LadderCountersAndBossesWithoutAFirstKill) {
  team({0, 1});
  settle([&] { 战斗结算_整体(c(0), "昊天君", ids({0, 1})); });
  settle([&] { 战斗结算_整体(c(0), "七杀星君", ids({0, 1})); });
  for (int n : {0, 1}) {
    EXPECT_EQ(doc(n).integer("九天真君挑战次数"), 1) << n;
    EXPECT_EQ(doc(n).integer("七杀阵次数"), 1) << n;
    EXPECT_EQ(doc(n).integer("积分"), 2 + 9) << n;
  }
  // 七杀星君 has a first kill of its own; the 天君 of the ladder's top do not.
  EXPECT_EQ(doc(0).integer("七杀星君首杀"), 1);
  for (int row : {6413, 6600}) EXPECT_EQ(first_kill_row(row), (std::vector<std::string>{"", ""})) << row;

  // A 天君 outside the table raises the counter and pays nothing.
  settle([&] { 战斗结算_整体(c(0), "无名天君", ids({0, 1})); });
  EXPECT_EQ(doc(0).integer("九天真君挑战次数"), 2);
  EXPECT_EQ(doc(0).integer("积分"), 11);
}

TEST_F(BossSettlement, ReportersAndMembersWhoGetNothing) {
  const struct {
    const char* what;
    std::vector<int> team, away;
    int reporter;
    std::vector<std::string> reporter_told;
  } cases[] = {
      {"a lone winner", {}, {}, 0, {}},
      {"a reporter who does not lead", {0, 1}, {}, 1, {}},
      {"an away reporter", {0, 1}, {1}, 1, {"1FE5 暂离挑战没有奖励"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (!k.team.empty()) team(k.team, k.away);
    forget_all();
    settle([&] { 战斗结算_整体(c(k.reporter), "昊天君", ids({0, 1})); });
    EXPECT_EQ(told(k.reporter), k.reporter_told);
    for (int n : {0, 1}) EXPECT_FALSE(doc(n).has("九天真君挑战次数")) << n;
    disband();
  }

  // An away member is not paid when the leader settles.
  team({0, 1, 2}, {2});
  settle([&] { 战斗结算_整体(c(0), "昊天君", ids({0, 1, 2})); });
  EXPECT_EQ(doc(1).integer("积分"), 2);
  EXPECT_EQ(doc(2).integer("积分"), 0);
  EXPECT_FALSE(doc(2).has("九天真君挑战次数"));
}

TEST_F(BossSettlement, HundredYearBossesByName) {
  const struct {
    const char* boss;
    int points;
  } cases[] = {{"黑熊精", 0}, {"夜叉王", 0}, {"牛头怪", 3}, {"牛魔王", 3}};
  team({0, 1});
  int round = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.boss);
    ++round;
    lay(R"({"100001":{"ID":100001,"名字":")" + std::string(k.boss) + R"(","地图":1000}})");
    const int before = doc(0).integer("积分");
    settle([&] { BOSS_结算(c(0), "", 100001, ids({0, 1})); });
    EXPECT_FALSE(monster_stands(100001));
    for (int n : {0, 1}) {
      EXPECT_EQ(doc(n).integer("百年BOSS"), round) << n;
      EXPECT_EQ(doc(n).integer("铲除妖王活跃度"), 1) << n;
    }
    EXPECT_EQ(doc(0).integer("积分") - before, k.points);
  }
}

TEST_F(BossSettlement, AncientMonstersPayMembersWithinFiftyLevelsAndAnnounceEveryone) {
  player(1, 100);
  team({0, 1});
  player(0, 99);
  forget_all();
  lay(R"({"100002":{"ID":100002,"名字":"上古妖王","等级":49,"地图":1000}})");
  settle([&] { 战斗结算_上古万年(c(0), 100002, ids({0, 1})); });
  EXPECT_FALSE(monster_stands(100002));
  EXPECT_EQ(doc(0).integer("上古万年"), 1);
  EXPECT_DOUBLE_EQ(doc(0).number("上古妖王活跃度"), 0.5);
  EXPECT_EQ(doc(0).integer("积分"), 4);
  EXPECT_FALSE(doc(1).has("上古万年"));
  EXPECT_EQ(doc(1).integer("积分"), 0);
  EXPECT_EQ(told(1), (std::vector<std::string>{
                         "1FE5 由于角色等级高于上古万年等级#R50级#n，无法获得奖励",
                         "3FFF 6 #R听闻#n入侵中州大陆的#Y上古妖王#R(49)#n已被#Y" + name(0) + "、" + name(1) +
                             "#n成功封印，中州大陆真是人才辈出啊。",
                     }));
}

TEST_F(BossSettlement, StarsCountAtLeastLevelTenAndPayTheirOwnDocument) {
  const struct {
    const char* star;
    int flag;
    const char* counter;
    const char* activity;
    int points;
  } cases[] = {{"天星", 0, "天星", "天罡星活跃度", 5}, {"地星", 1, "地星", "地煞星活跃度", 6}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.star);
    player(0, 60);
    player(1, 61);
    team({0, 1});
    forget_all();
    lay(R"({"100003":{"ID":100003,"名字":")" + std::string(k.star) + R"(","等级":5,"地图":1000}})");
    settle([&] { 战斗结算_天星地星(c(0), 100003, k.flag, ids({0, 1})); });
    EXPECT_FALSE(monster_stands(100003));
    EXPECT_EQ(doc(0).integer(k.counter), 1);
    EXPECT_DOUBLE_EQ(doc(0).number(k.activity), 0.5);
    EXPECT_EQ(doc(0).integer("积分"), k.points);
    EXPECT_FALSE(doc(1).has(k.counter));
    EXPECT_EQ(told(1), std::vector<std::string>{"1FE5 由于角色等级高于星等级#R50级#n，无法获得奖励"});
    disband();
  }
}

TEST_F(BossSettlement, PiratesAndTheWarGodPayTeamsOnly) {
  lay(R"({"100004":{"ID":100004,"名字":"海盗","地图":1000,"是否海盗":"真"},)"
      R"("100005":{"ID":100005,"名字":"海盗","地图":1000,"是否海盗":"真"}})");
  forget_all();
  settle([&] { 战斗_海盗结算(c(0), 0, ids({0})); });
  settle([&] { 战斗_战神结算(c(0), ids({0})); });
  const std::string lone = "1FE5 你还未组队，无法获得奖励，道具等。。。";
  const std::string two_left = "3FFF 6 刚刚又有#R1#n名海盗被我们的英雄消灭了！真是了不起啊！尚有#R2#n名海盗仍在#R无名小镇#n或#R东海渔村#n作乱，请各位英雄继续加油哦";
  EXPECT_EQ(told(0), (std::vector<std::string>{lone, two_left, lone}));
  EXPECT_EQ(doc(0).integer("积分"), 0);

  team({0, 1});
  logic([] { 怪物注册表().删除怪物(100004); });
  settle([&] { 战斗_海盗结算(c(0), 100004, ids({0, 1})); });
  for (int n : {0, 1}) EXPECT_EQ(doc(n).integer("积分"), 7) << n;
  logic([] { 怪物注册表().删除怪物(100005); });
  forget_all();
  settle([&] { 战斗_海盗结算(c(0), 100005, ids({0, 1})); });
  EXPECT_TRUE(told(2).empty());  // none left: no notice
  settle([&] { 战斗_战神结算(c(0), ids({0, 1})); });
  for (int n : {0, 1}) EXPECT_EQ(doc(n).integer("积分"), 7 + 7 + 8) << n;
}

}  // namespace
