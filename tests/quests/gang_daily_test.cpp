// The gang's daily challenge and errand for a member in the game on the sample world,
// beside table 帮派 in MariaDB: the giving with its walk, the round's pay to the member and
// the gang, the day's limits, and the errand taken at the steward and paid at its NPC
// over the socket. The fast generator is fixed so that every base draws 1000 (NPC index 1,
// 帮派总教头; 道行 1200, 游戏币 1300, 潜能 1500).
#include "quests/gang_daily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "core/random.h"
#include "net/tips.h"
#include "quest_fixture.h"
#include "quests/npc_walk.h"

namespace gang_daily_test {

using quest_test::dropped;
using quest_test::line_of;
using quest_test::QuestTest;
using quest_test::tip;
using test_support::ProtocolClient;

constexpr const char* kChallenge = "【日常挑战】";
constexpr const char* kErrand = "【帮派日常】";
constexpr std::int32_t kHall = 26000;
constexpr std::int32_t kDrill = 20946;  // 帮派总教头, index 1
constexpr std::int32_t kSteward = 20949;

// The counter that makes the fast generator draw r.
std::uint32_t counter_drawing(std::int32_t r) {
  for (std::uint32_t counter = 0;; ++counter) {
    core::random::fix_counter(counter);
    if (取快速随机数(0, 32767) == r) return counter;
  }
}

std::string combined(const std::string& text) {
  发送缓冲 buffer;
  取组合提示(buffer, text);
  return net_test::hex(buffer.取内容().subspan(10));
}

std::string walk_to(const std::string& npc, const std::string& place) {
  发送缓冲 buffer;
  取自动寻npc(buffer, npc, place, "");
  return net_test::hex(buffer.取内容().subspan(10));
}

bool has(const std::vector<std::string>& got, const std::string& packet) {
  return std::ranges::find(got, packet) != got.end();
}
bool has_prefix(const std::vector<std::string>& got, const std::string& start) {
  return std::ranges::any_of(got, [&](const std::string& p) { return p.starts_with(start); });
}

class GangDaily : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sql_->exec("TRUNCATE TABLE `帮派`")) << sql_->error();
    gang_ = gang("青云门", 100, 5000);
    at(2024, 5, 1, 12, 0, 0);
    core::random::fix_counter(counter_drawing(1000));
  }
  void TearDown() override {
    core::random::reset();
    QuestTest::TearDown();
  }
  void clear() override {
    QuestTest::clear();
    if (sql_) sql_->exec("TRUNCATE TABLE `帮派`");
  }

  int gang(const std::string& name, int construction, int funds) {
    EXPECT_TRUE(sql_->exec("INSERT INTO `帮派` SET `name` = '" + name + "', `建设度` = " + std::to_string(construction) +
                           ", `帮派资金` = " + std::to_string(funds)))
        << sql_->error();
    const auto rows = sql_->query("SELECT id FROM `帮派` WHERE `name` = '" + name + "'");
    return rows.empty() ? 0 : std::stoi(rows[0][0]);
  }
  std::string gang_column(const std::string& column) {
    const auto rows = sql_->query("SELECT `" + column + "` FROM `帮派` WHERE id = " + std::to_string(gang_));
    return rows.empty() ? "<no row>" : rows[0][0];
  }
  std::string in_gang(const std::string& more = "") const {
    return R"("等级":50,"帮派ID":)" + std::to_string(gang_) + R"(,"帮派名称":"青云门")" + more;
  }

  // Player n in the gang hall beside 帮派总教头, holding the tasks given.
  ProtocolClient& member(int n, const std::string& members, const std::string& task_list = "{}") {
    tasks(id(n), task_list);
    return player(n, {31, 42, 0, kHall}, members);
  }
  // The player's documents afresh, in the same session.
  void reset(int n, const std::string& members, const std::string& task_list) const {
    character(id(n), members);
    tasks(id(n), task_list);
  }
  void move_to(int n, 坐标记录 at) {
    const net::ConnectionId c = connection(n);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(c, at, target, false);
    });
  }
  // Every frame up to the first that is `last`: the gang's share comes back from a worker.
  static std::vector<std::string> received_until(ProtocolClient& client, const std::string& last) {
    std::vector<std::string> out;
    while (auto p = client.read_packet()) {
      out.push_back(net_test::hex(std::span(*p).subspan(10)));
      if (out.back() == last) return out;
    }
    ADD_FAILURE() << "never came: " << last;
    return out;
  }
  void give(int kind) {
    in_logic([kind](net::ConnectionId c) { 帮派日常挑战(c, kind); });
  }
  void settle(int kind, int multiplier) {
    in_logic([kind, multiplier](net::ConnectionId c) { 帮派日常结算(c, kind, multiplier); });
  }
  配置表 task(const std::string& name) { return stored_tasks(id(0)).object(name); }
  int value(int n, const char* key) { return cached(id(n), "角色").integer(key); }

  int gang_ = 0;
};

std::string held(const std::string& name, int min, int npc) {
  return R"({")" + name + R"(":{"名字":")" + name + R"(","min":)" + std::to_string(min) + R"(,"对话":)" +
         std::to_string(npc) + R"(,"进度":7}})";
}

// The title names the round to play, the day's count plus one, whatever round the held
// record showed (a record kept from another day included).
TEST_F(GangDaily, GivingRewritesTheHeldRecordAndLeadsToTheNpc) {
  struct Case {
    const char* what;
    int kind;
    const char* name;
    std::string task_list;
    const char* done;
    int min, max;
    const char* option;
  };
  const Case cases[] = {
      {"challenge, none held, none done", 1, kChallenge, "{}", R"(,"帮派挑战":0)", 1, 10, "#B【日常挑战】帮派日常"},
      {"challenge, round 4 held, 9 done", 1, kChallenge, held(kChallenge, 4, kSteward), R"(,"帮派挑战":9)", 10, 10,
       "#B【日常挑战】帮派日常"},
      {"errand, none held, 19 done", 2, kErrand, "{}", R"(,"帮派日常":19)", 20, 20, "#B【日常跑腿】帮派日常"},
      {"errand, round 19 held, 2 done", 2, kErrand, held(kErrand, 19, 20951), R"(,"帮派日常":2)", 3, 20,
       "#B【日常跑腿】帮派日常"},
  };
  ProtocolClient& client = member(0, in_gang());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset(0, in_gang(c.done), c.task_list);
    give(c.kind);
    const 配置表 record = task(c.name);
    EXPECT_EQ(record.integer("min"), c.min);
    EXPECT_EQ(record.integer("max"), c.max);
    EXPECT_EQ(record.integer("对话"), kDrill);
    EXPECT_EQ(record.text("按钮"), c.option);
    EXPECT_EQ(record.text("窗口"), "前往#P 帮派总教头|帮派总坛(31,40)|M=挑战日常|$0#P");
    EXPECT_EQ(record.text("介绍"),
              "帮派日常挑战任务：找#P 帮派总教头|帮派总坛(31,40)|M=挑战日常|$0#P。领取任务30分钟后未完成将会失败，当前"
              "剩余#R30分钟#n。本任务队员离队、暂离、换线、下线或转移队长时会消失。");
    EXPECT_EQ(record.text("奖励"), "#I道行|道行#I#I潜能|潜能#I#I武学|武学#I#I金钱|金钱#I");
    EXPECT_FALSE(record.has("任务时间"));
    // Keys the giving does not write stay.
    EXPECT_EQ(record.integer("进度"), c.task_list == "{}" ? 0 : 7);
    EXPECT_EQ(received(client), (std::vector<std::string>{line_of(record), walk_to("帮派总教头", "帮派总坛(31,40)")}));
  }
}

TEST_F(GangDaily, AtTheDaysCountTheGiverTakesTheTaskAway) {
  struct Case {
    int kind;
    const char* name;
    const char* count;
    const char* tip;
  };
  const Case cases[] = {
      {1, kChallenge, R"(,"帮派挑战":10)", "#Y今日帮派挑战已完成，明日再来把"},
      {2, kErrand, R"(,"帮派日常":20)", "#Y今日帮派日常已完成，明日再来把"},
  };
  ProtocolClient& client = member(0, in_gang());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(0, in_gang(c.count), held(c.name, 3, kDrill));
    give(c.kind);
    EXPECT_FALSE(stored_tasks(id(0)).has(c.name));
    EXPECT_EQ(received(client), (std::vector<std::string>{tip(c.tip), dropped(c.name)}));
  }
}

// A round pays the member and the gang; the gang's members in the game see its panel.
TEST_F(GangDaily, ARoundPaysTheMemberAndTheGang) {
  struct Case {
    const char* what;
    int kind;
    int multiplier;
    const char* name;
    const char* count;
    const char* activity;
    int contribution, daohang, potential, coins, construction, funds;
    const char* tip;
  };
  const Case cases[] = {
      {"challenge", 1, 1, kChallenge, "帮派挑战", "帮派任务活跃度", 20, 2400, 300000, 325000, 120, 55000,
       "帮派获得建设度：#R+20#n，帮派获得资金：#R+50000"},
      {"errand", 2, 1, kErrand, "帮派日常", "帮派日常挑战活跃度", 10, 1200, 150000, 195000, 110, 30000,
       "帮派获得建设度：#R+10#n，帮派获得资金：#R+25000"},
      {"multiplier 0 counts as 1", 2, 0, kErrand, "帮派日常", "帮派日常挑战活跃度", 10, 1200, 150000, 195000, 110,
       30000, "帮派获得建设度：#R+10#n，帮派获得资金：#R+25000"},
  };
  ProtocolClient& client = member(0, in_gang());
  ProtocolClient& mate = member(1, in_gang());
  ProtocolClient& stranger = member(2, R"("等级":50)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `建设度` = 100, `帮派资金` = 5000"));
    reset(0, in_gang(std::string(R"(,"帮贡":5,")") + c.count + R"(":3)"), held(c.name, 4, kDrill));
    settle(c.kind, c.multiplier);
    const std::vector<std::string> got = received_until(client, combined(c.tip));
    EXPECT_EQ(value(0, "帮贡"), 5 + c.contribution);
    EXPECT_EQ(value(0, c.count), 4);
    EXPECT_EQ(value(0, c.activity), 1);
    EXPECT_EQ(value(0, "道行"), c.daohang);
    EXPECT_EQ(value(0, "潜能"), c.potential);
    EXPECT_EQ(value(0, "游戏币"), c.coins);
    EXPECT_EQ(gang_column("建设度"), std::to_string(c.construction));
    EXPECT_EQ(gang_column("帮派资金"), std::to_string(c.funds));
    // The panel of the changed gang, then the member's tip, after the grants.
    ASSERT_GE(got.size(), 2u);
    const std::string panel = got[got.size() - 2];
    EXPECT_TRUE(panel.starts_with("F0 A1"));
    EXPECT_NE(panel.find(" 00 01 " + net_test::be32(c.construction) + " " + net_test::be32(c.funds)), std::string::npos);
    EXPECT_EQ(got.back(), combined(c.tip));
    EXPECT_EQ(received_until(mate, panel), std::vector<std::string>{panel});
    EXPECT_TRUE(received(stranger).empty());
    // The task stays as it was: the next one is the giver's.
    EXPECT_EQ(task(c.name).integer("min"), 4);
  }
}

TEST_F(GangDaily, RoundsThatPayNothing) {
  struct Case {
    const char* what;
    int kind;
    std::string members;
    std::string task_list;
    std::vector<std::string> packets;
  };
  const Case cases[] = {
      {"the 11th challenge", 1, in_gang(R"(,"帮派挑战":10)"), held(kChallenge, 10, kDrill),
       {tip("#Y今日帮派挑战已完成，明日再来把")}},
      {"the 21st errand", 2, in_gang(R"(,"帮派日常":20)"), held(kErrand, 20, kDrill),
       {tip("#Y今日帮派日常已完成，明日再来把")}},
      {"no challenge held", 1, in_gang(), held(kErrand, 2, kDrill), {}},
      {"no errand held", 2, in_gang(), held(kChallenge, 2, kDrill), {}},
  };
  ProtocolClient& client = member(0, in_gang());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset(0, c.members, c.task_list);
    settle(c.kind, 1);
    EXPECT_EQ(received(client), c.packets);
    EXPECT_EQ(value(0, "帮贡"), 0);
    EXPECT_EQ(value(0, "游戏币"), 0);
    EXPECT_EQ(gang_column("建设度"), "100");
    EXPECT_EQ(gang_column("帮派资金"), "5000");
  }
}

// Without a gang row to name, the member's share is paid and nothing else is sent.
TEST_F(GangDaily, AMemberWithoutAGangIsPaidAlone) {
  ProtocolClient& client = member(0, R"("等级":50)");
  for (const char* gang_id : {"0", "-3"}) {
    SCOPED_TRACE(gang_id);
    reset(0, std::string(R"("等级":50,"帮派ID":)") + gang_id, held(kChallenge, 1, kDrill));
    settle(1, 1);
    EXPECT_EQ(value(0, "帮贡"), 20);
    EXPECT_EQ(value(0, "帮派挑战"), 1);
    EXPECT_EQ(value(0, "游戏币"), 325000);
    const std::vector<std::string> got = received(client);
    EXPECT_FALSE(has_prefix(got, "F0 A1"));
    EXPECT_FALSE(has(got, combined("帮派获得建设度：#R+20#n，帮派获得资金：#R+50000")));
    EXPECT_EQ(gang_column("建设度"), "100");
  }
}

// The challenge after a won fight: paid first, then the next task, whose title is the
// round after, until the tenth; the day then has no challenge left.
TEST_F(GangDaily, TheTenthChallengeEndsTheDay) {
  ProtocolClient& client = member(0, in_gang(R"(,"帮派挑战":8)"), held(kChallenge, 8, kDrill));
  const std::string share = combined("帮派获得建设度：#R+20#n，帮派获得资金：#R+50000");
  auto won = [&](bool paid) {
    in_logic([](net::ConnectionId c) {
      帮派日常结算(c, 1, 1);
      帮派日常挑战(c, 1);
    });
    return paid ? received_until(client, share) : received(client);
  };
  won(true);
  EXPECT_EQ(value(0, "帮派挑战"), 9);
  EXPECT_EQ(task(kChallenge).integer("min"), 10);
  const std::vector<std::string> tenth = won(true);
  EXPECT_EQ(value(0, "帮派挑战"), 10);
  EXPECT_FALSE(stored_tasks(id(0)).has(kChallenge));
  EXPECT_TRUE(has(tenth, tip("#Y今日帮派挑战已完成，明日再来把")));
  EXPECT_TRUE(has(tenth, dropped(kChallenge)));
  EXPECT_EQ(gang_column("建设度"), "140");
  const int coins = value(0, "游戏币");
  won(false);
  EXPECT_EQ(value(0, "帮派挑战"), 10);
  EXPECT_EQ(value(0, "游戏币"), coins);
}

// Over the socket: the errand taken at the steward, then its option picked. The client's
// own window (NPC 0) pays nothing; the NPC the task names pays the round its title shows,
// then gives the next, until the day's twentieth, whose click pays it and ends the task.
TEST_F(GangDaily, AnErrandTakenAtTheStewardIsPaidAtItsNpcOnly) {
  ProtocolClient& client = member(0, in_gang(R"(,"帮派日常":18)"));
  auto click = [&](std::int32_t npc) {
    EXPECT_TRUE(client.send_packet_hex("10 36 " + net_test::be32(npc) + " 00"));
    return received(client);
  };
  const std::string share = combined("帮派获得建设度：#R+10#n，帮派获得资金：#R+25000");
  auto choose = [&](std::int32_t npc, const std::string& option, bool paid = false) {
    封包写入类 w;
    w.写短整数(0x3038, true);
    w.写整数(npc, true);
    w.写文本(option);
    EXPECT_TRUE(client.send_packet(w.取字节集()));
    return paid ? received_until(client, share) : received(client);
  };
  const std::string errand = "#B【日常跑腿】帮派日常";

  move_to(0, {38, 14, 0, kHall});
  click(kSteward);
  choose(kSteward, "帮派日常任务");
  ASSERT_TRUE(stored_tasks(id(0)).has(kErrand));
  EXPECT_EQ(task(kErrand).integer("对话"), kDrill);

  choose(0, errand);
  EXPECT_EQ(value(0, "帮派日常"), 18);
  EXPECT_EQ(task(kErrand).integer("min"), 19);

  move_to(0, {31, 42, 0, kHall});
  click(kDrill);
  choose(kDrill, errand, true);
  EXPECT_EQ(value(0, "帮派日常"), 19);
  EXPECT_EQ(value(0, "帮贡"), 10);
  EXPECT_EQ(task(kErrand).integer("min"), 20);
  EXPECT_EQ(gang_column("帮派资金"), "30000");

  // The twentieth is paid, and no twenty-first is given.
  click(kDrill);
  const std::vector<std::string> last = choose(kDrill, errand, true);
  EXPECT_TRUE(has(last, tip("#Y今日帮派日常已完成，明日再来把")));
  EXPECT_FALSE(stored_tasks(id(0)).has(kErrand));
  EXPECT_EQ(value(0, "帮派日常"), 20);
  EXPECT_EQ(value(0, "帮贡"), 20);
  EXPECT_EQ(gang_column("帮派资金"), "55000");
}

}  // namespace gang_daily_test
