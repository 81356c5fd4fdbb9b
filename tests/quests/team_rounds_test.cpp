// The team round families (ghost, bandit, cultivation) and the ten arrays on the sample
// world: players in the game over the real socket, teams made straight in the team
// table, the monster registry loaded from the test monster cache, the clock fixed.
#include "quests/team_rounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/monster_world.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "quests/task_line.h"
#include "quests/ten_arrays.h"
#include "social/teams/team_table.h"
#include "world/frames.h"
#include "world/option_requests.h"

namespace team_rounds_test {

using battle_test::kCity;
using test_support::ProtocolClient;
using world_test::text16;

constexpr std::int32_t kHills = 2100;  // 五龙山, where 雷神 stands
constexpr std::int32_t kGiver = 15973;  // 柳如尘 on 天墉城, offering all four rounds

std::string tip(const std::string& text) { return "1F E5 " + text16(text) + " 00 00"; }
std::string dropped(const std::string& name) { return "F0 71 00 01 " + world_test::text8(name); }
// The payload of the full task line of a record, at the test's clock.
std::string line_of(const 配置表& record) {
  发送缓冲 buffer;
  快速_任务包(buffer, record);
  return net_test::hex(buffer.取内容().subspan(10));
}
// The GBK bytes of a text without their length, to find inside a packet.
std::string bare(const std::string& text) { return text16(text).substr(6); }

class TeamRounds : public battle_test::MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    logic([] {
      战斗表() = 战斗类{};
      战斗表().创建();
    });
  }
  void TearDown() override {
    logic([] { 战斗表() = 战斗类{}; });
    MonsterWorld::TearDown();
  }
  // A fixed counter for the registry's draws of bandit points, one that finds a line.
  static void bandit_points() {
    for (std::uint32_t counter = 1;; ++counter) {
      core::random::fix_counter(counter);
      if (!怪物注册表().取随机坐标("除暴").empty()) return core::random::fix_counter(counter);
    }
  }
  // Players 0 … n − 1 beside 柳如尘, each with an empty task list and the members given.
  std::vector<ProtocolClient*> players(const std::vector<std::string>& members, std::int32_t map = kCity) {
    std::vector<ProtocolClient*> out;
    for (std::size_t n = 0; n < members.size(); ++n) {
      const int who = static_cast<int>(n);
      cache(id(who), "任务", "{}");
      std::string doc = members[n];
      if (doc.find("\"等级\"") == std::string::npos) doc = R"("等级":30)" + (doc.empty() ? "" : "," + doc);
      out.push_back(&player(who, {100, 61, 0, map}, doc));
    }
    return out;
  }
  // A team led by player 0, the others following; those in `away` temporarily away.
  void team(int size, const std::set<int>& away = {}) {
    logic([&] {
      std::int32_t number = 0;
      for (int n = 0; n < size; ++n) {
        const net::ConnectionId c = 客户表().ID取客户(id(n));
        if (n == 0) {
          ASSERT_TRUE(队伍表().创建队伍(c, id(n), number));
        } else {
          ASSERT_TRUE(队伍表().增加队员(number, c, id(n)));
        }
        if (away.contains(n)) 队伍表().暂离队伍(c);
        状态记录 state = 客户表().取状态(c);
        state.在队伍 = 1;
        (n == 0 ? state.是队长 : state.是队员) = 1;
        客户表().置状态(c, state);
      }
    });
  }
  void as(int n, const std::function<void(net::ConnectionId)>& f) {
    const net::ConnectionId c = connection(n);
    logic([&] { f(c); });
  }
  std::vector<std::string> frames(ProtocolClient& client) {
    std::vector<std::string> out;
    for (const 字节集& p : replies_to(client)) out.push_back(net_test::hex(std::span(p).subspan(10)));
    return out;
  }
  static bool has(const std::vector<std::string>& got, const std::string& frame) {
    return std::ranges::find(got, frame) != got.end();
  }
  static bool starts(const std::vector<std::string>& got, const std::string& start) {
    return std::ranges::any_of(got, [&](const std::string& p) { return p.starts_with(start); });
  }
  配置表 task(int n, const char* name) { return cached(id(n), "任务").object(name); }
  int value(int n, const char* key) { return cached(id(n), "角色").integer(key); }
  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  // Past the registry's two-second pacing of an owner's requests.
  static void later() { core::clock::fix(test_support::local_time(2024, 5, 10, 12, 0, 5)); }
  static std::int32_t owner_of(std::int32_t monster_id) {
    const auto m = monster(monster_id);
    return m ? m->integer("归属") : 0;
  }
};

TEST_F(TeamRounds, GhostGiving) {
  std::vector<ProtocolClient*> c = players({"", "", ""});
  as(0, [](net::ConnectionId n) { 置队伍抓鬼任务(n); });
  EXPECT_EQ(frames(*c[0]), std::vector<std::string>{tip("你还未组队或者你不是队长，无法领取抓鬼任务")});

  team(3, {2});
  as(1, [](net::ConnectionId n) { 置队伍抓鬼任务(n); });
  EXPECT_EQ(frames(*c[1]), std::vector<std::string>{tip("你还未组队或者你不是队长，无法领取抓鬼任务")});

  as(0, [](net::ConnectionId n) { 置队伍抓鬼任务(n); });
  const 配置表 ghost = task(0, "地府抓鬼");
  const std::int32_t monster_id = ghost.integer("对话");
  ASSERT_GT(monster_id, 0);
  EXPECT_EQ(owner_of(monster_id), id(0));
  EXPECT_EQ(ghost.integer("min"), 1);
  EXPECT_EQ(ghost.integer("max"), 1);
  EXPECT_EQ(ghost.text("按钮"), "【抓鬼】为民除害");
  EXPECT_EQ(ghost.integer("任务时间"), 取时间戳());
  EXPECT_EQ(task(1, "地府抓鬼").dump(), ghost.dump());
  EXPECT_FALSE(cached(id(2), "任务").has("地府抓鬼"));  // away
  const std::vector<std::string> leader = frames(*c[0]);
  EXPECT_TRUE(has(leader, line_of(ghost)));
  EXPECT_TRUE(starts(leader, "B0 07"));
  EXPECT_FALSE(starts(frames(*c[1]), "B0 07"));

  // The leader still has his ghost: the registry places none and nothing changes.
  later();
  as(0, [](net::ConnectionId n) { 置队伍抓鬼任务(n); });
  EXPECT_EQ(frames(*c[0]), std::vector<std::string>{tip(
                               "#Y当前怪物众多，等待一会再领取任务吧,#R如果频繁点击领取会被强制下线的哦")});
  EXPECT_EQ(task(0, "地府抓鬼").dump(), ghost.dump());

  // Fights: the away member is turned back, another monster is refused.
  cache(id(2), "任务", R"({"地府抓鬼":{"名字":"地府抓鬼","对话":)" + std::to_string(monster_id) + "}}");
  as(2, [&](net::ConnectionId n) { 战斗进入_抓鬼任务(n, monster_id); });
  EXPECT_EQ(frames(*c[2]), std::vector<std::string>{tip("修复了老铁~!")});
  as(1, [&](net::ConnectionId n) { 战斗进入_抓鬼任务(n, monster_id + 1); });
  EXPECT_EQ(frames(*c[1]), std::vector<std::string>{tip("等老子吃完这个再来吃你!")});
}

TEST_F(TeamRounds, BanditTeam) {
  std::vector<ProtocolClient*> c =
      players({R"("除暴任务":4)", R"("除暴任务":10)", R"("除暴任务":0)"});
  cache(id(1), "任务", R"({"为民除暴":{"名字":"为民除暴","对话":1}})");
  team(3);
  as(1, [](net::ConnectionId n) { 添加_除暴任务(n); });  // a member: nothing
  EXPECT_TRUE(frames(*c[1]).empty());

  bandit_points();
  as(0, [](net::ConnectionId n) { 添加_除暴任务(n); });
  const std::string done = tip("#Y" + name(1) + "今天已经完成除暴任务了!");
  const std::vector<std::string> member = frames(*c[1]);
  EXPECT_TRUE(has(member, done));
  EXPECT_TRUE(has(member, dropped("为民除暴")));
  EXPECT_FALSE(cached(id(1), "任务").has("为民除暴"));
  const 配置表 lead = task(0, "为民除暴");
  const 配置表 other = task(2, "为民除暴");
  EXPECT_EQ(owner_of(lead.integer("对话")), id(0));
  EXPECT_EQ(other.integer("对话"), lead.integer("对话"));
  // Each title names the round the member plays; the giving counts nothing.
  EXPECT_EQ(lead.integer("min"), 5);
  EXPECT_EQ(other.integer("min"), 1);
  EXPECT_EQ(value(2, "除暴任务"), 0);
  EXPECT_EQ(value(0, "除暴任务"), 4);
  for (const 配置表& t : {lead, other}) {
    EXPECT_TRUE(t.text("介绍").starts_with("当前第5轮任务：前往#R")) << t.text("介绍");
    EXPECT_EQ(t.integer("max"), 10);
  }
  EXPECT_TRUE(starts(frames(*c[0]), "B0 07"));

  // Another monster than the task's is refused.
  frames(*c[2]);
  as(2, [&](net::ConnectionId n) { 战斗进入_除暴任务(n, lead.integer("对话") + 7); });
  EXPECT_EQ(frames(*c[2]), std::vector<std::string>{tip("等老子抢完这个再来抢你!")});
}

TEST_F(TeamRounds, BanditLeaderDoneStopsEveryone) {
  std::vector<ProtocolClient*> c = players({R"("除暴任务":10)", R"("除暴任务":3)"});
  team(2);
  as(0, [](net::ConnectionId n) { 添加_除暴任务(n); });
  EXPECT_TRUE(has(frames(*c[1]), tip("#Y" + name(0) + "今天已经完成除暴任务了!")));
  for (int n : {0, 1}) EXPECT_FALSE(cached(id(n), "任务").has("为民除暴"));
  logic([&] { EXPECT_EQ(registry().怪物数(), 0u); });
}

TEST_F(TeamRounds, BanditAlone) {
  std::vector<ProtocolClient*> c = players({R"("除暴任务":3)"});
  bandit_points();
  as(0, [](net::ConnectionId n) { 添加_除暴任务(n); });
  const 配置表 t = task(0, "为民除暴");
  EXPECT_EQ(owner_of(t.integer("对话")), id(0));
  EXPECT_EQ(t.integer("min"), 4);
  EXPECT_TRUE(t.text("介绍").starts_with("当前第4轮任务：")) << t.text("介绍");
  EXPECT_NE(t.text("介绍").find("当前剩余#R15分钟#n"), std::string::npos);
  EXPECT_EQ(value(0, "除暴任务"), 3);
  const std::vector<std::string> got = frames(*c[0]);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].starts_with("F0 71"));
  EXPECT_TRUE(got[1].starts_with("B0 07"));

  cache(id(0), "角色", R"({"ID":)" + std::to_string(id(0)) + R"(,"名字":"x","等级":30,"除暴任务":10})");
  as(0, [](net::ConnectionId n) { 添加_除暴任务(n); });
  EXPECT_EQ(frames(*c[0]), (std::vector<std::string>{tip("#Y你今天已经完成除暴任务了!"), dropped("为民除暴")}));
  EXPECT_FALSE(cached(id(0), "任务").has("为民除暴"));
}

TEST_F(TeamRounds, CultivationRefusalsAreDialogs) {
  std::vector<ProtocolClient*> c = players({"", ""});
  as(0, [](net::ConnectionId n) { 添加_修行任务(n); });
  std::vector<std::string> got = frames(*c[0]);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].starts_with("20 37")) << got[0];
  EXPECT_NE(got[0].find(bare("#R需要1人组队才可进行修行。[离开]")), std::string::npos);
  team(2);
  as(1, [](net::ConnectionId n) { 添加_修行任务(n); });
  got = frames(*c[1]);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find(bare("#R你不是队长，无法领取任务。[离开]")), std::string::npos);
}

TEST_F(TeamRounds, CultivationGiving) {
  std::vector<ProtocolClient*> c = players({"", R"("修行任务":30)", R"("修行任务":5)"});
  cache(id(1), "任务", R"({"修行":{"名字":"修行","对话":15834}})");
  team(3);
  as(0, [](net::ConnectionId n) { 添加_修行任务(n); });
  EXPECT_TRUE(has(frames(*c[2]), tip("#Y " + name(1) + "今天已经完成修行任务了!")));
  EXPECT_FALSE(cached(id(1), "任务").has("修行"));
  const 配置表 lead = task(0, "修行");
  EXPECT_EQ(lead.integer("对话"), 15834);
  EXPECT_EQ(lead.text("窗口"), "请求#P雷神|五龙山(51,18)|M=【修行】仙人指教|$0#P指点");
  // Each title names the round the member plays; the giving counts nothing.
  EXPECT_EQ(lead.integer("min"), 1);
  EXPECT_EQ(value(0, "修行任务"), 0);
  EXPECT_EQ(task(2, "修行").integer("min"), 6);
  EXPECT_FALSE(lead.has("任务时间"));
  EXPECT_TRUE(has(frames(*c[0]), "B0 07 " + world_test::text8(lead.text("窗口")) + " " + world_test::text8("修行")));

  // The chain moves on from the leader's god and wraps after 山神.
  struct Step {
    std::int32_t held;
    std::int32_t next;
  };
  for (const Step s : {Step{15834, 15849}, Step{14804, 14891}, Step{14891, 15834}}) {
    cache(id(0), "任务", R"({"修行":{"名字":"修行","对话":)" + std::to_string(s.held) + "}}");
    as(0, [](net::ConnectionId n) { 添加_修行任务(n); });
    EXPECT_EQ(task(0, "修行").integer("对话"), s.next) << s.held;
    EXPECT_EQ(task(2, "修行").integer("对话"), s.next) << s.held;
  }
}

TEST_F(TeamRounds, CultivationFightNeedsTheLeaderAndTheTasksGodOnHisMap) {
  std::vector<ProtocolClient*> c = players({"", ""}, kHills);
  as(1, [](net::ConnectionId n) { 战斗进入_修行历练(n, 15834); });
  EXPECT_EQ(frames(*c[1]), std::vector<std::string>{tip("#Y您不是队长，无法挑战修行任务")});
  team(2);
  as(1, [](net::ConnectionId n) { 战斗进入_修行历练(n, 15834); });
  EXPECT_EQ(frames(*c[1]), std::vector<std::string>{tip("#Y您不是队长，无法挑战修行任务")});

  // The task names 花神, who does not stand here: the clicked 雷神 starts nothing.
  cache(id(0), "任务", R"({"修行":{"名字":"修行","对话":15849}})");
  as(0, [](net::ConnectionId n) { 战斗进入_修行历练(n, 15834); });
  EXPECT_TRUE(frames(*c[0]).empty());
  // The task's god on the leader's map: the fight starts.
  cache(id(0), "任务", R"({"修行":{"名字":"修行","对话":15834}})");
  as(0, [](net::ConnectionId n) { 战斗进入_修行历练(n, 15834); });
  EXPECT_FALSE(frames(*c[0]).empty());
  logic([&] { EXPECT_NE(客户表().取状态(connection(0)).在战斗, 0); });
}

TEST_F(TeamRounds, TenArraysGivingAndSettling) {
  std::vector<ProtocolClient*> c =
      players({R"("等级":115,"十绝阵":3)", R"("等级":115,"十绝阵":0)", R"("十绝阵":0)"});
  team(3, {2});
  as(1, [](net::ConnectionId n) { 增加_十绝阵任务(n, 1, 0); });  // a member: nothing
  EXPECT_TRUE(frames(*c[1]).empty());
  as(2, [](net::ConnectionId n) { 增加_十绝阵任务(n, 1, 0); });
  EXPECT_EQ(frames(*c[2]), std::vector<std::string>{tip("组队暂离还做什么任务")});

  cache(id(1), "任务", R"({"十绝阵":{"名字":"十绝阵","对话":16156,"min":9,"备注":"留"}})");
  as(0, [](net::ConnectionId n) { 增加_十绝阵任务(n, 1, 0); });
  // Each title names the round the member plays: its rounds won today, plus one.
  for (const auto& [n, round] : {std::pair{0, 4}, std::pair{1, 1}}) {
    const 配置表 t = task(n, "十绝阵");
    EXPECT_EQ(t.integer("对话"), 16474);
    EXPECT_EQ(t.integer("min"), round);
    EXPECT_EQ(t.integer("max"), 30);
    EXPECT_EQ(t.text("按钮"), "【十绝阵】挑战十绝阵风吼阵主");
    EXPECT_EQ(t.text("窗口"), "请求#P风吼阵主|西昆仑(30,8)|M=请高人指点|$0#P指点");
  }
  EXPECT_EQ(task(1, "十绝阵").text("备注"), "留");
  EXPECT_FALSE(cached(id(2), "任务").has("十绝阵"));
  EXPECT_TRUE(starts(frames(*c[0]), "B0 07"));
  EXPECT_FALSE(starts(frames(*c[1]), "B0 07"));

  // A won fight: every present member counts and is paid, then the next lord, each title
  // the round after the won one.
  const std::vector<std::int32_t> fought{id(0), id(1)};
  as(0, [&](net::ConnectionId n) { 增加_十绝阵任务(n, 0, 1, fought); });
  EXPECT_EQ(task(0, "十绝阵").integer("对话"), 16473);
  EXPECT_EQ(task(0, "十绝阵").integer("min"), 5);
  EXPECT_EQ(task(1, "十绝阵").integer("min"), 2);
  EXPECT_EQ(value(0, "十绝阵"), 4);
  EXPECT_EQ(value(1, "十绝阵"), 1);
  EXPECT_EQ(value(2, "十绝阵"), 0);
  for (int n : {0, 1}) {
    EXPECT_EQ(value(n, "十绝阵活跃度"), 1);
    EXPECT_EQ(value(n, "现有内丹精气点"), 10);
  }

  // After the last lord the chain starts again at the first; the rounds go on.
  cache(id(0), "任务", R"({"十绝阵":{"名字":"十绝阵","对话":16157,"min":5}})");
  as(0, [&](net::ConnectionId n) { 增加_十绝阵任务(n, 0, 1, fought); });
  for (const auto& [n, round] : {std::pair{0, 6}, std::pair{1, 3}}) {
    EXPECT_EQ(task(n, "十绝阵").integer("min"), round);
    EXPECT_EQ(task(n, "十绝阵").integer("对话"), 16474);
  }

  // A member's thirtieth round won: it counts and is paid, and everyone's record goes.
  cache(id(0), "角色", R"({"ID":)" + std::to_string(id(0)) + R"(,"名字":")" + name(0) + R"(","等级":115,"十绝阵":29})");
  frames(*c[0]);
  frames(*c[1]);
  as(0, [&](net::ConnectionId n) { 增加_十绝阵任务(n, 0, 1, fought); });
  EXPECT_EQ(value(0, "十绝阵"), 30);
  EXPECT_EQ(value(1, "十绝阵"), 3);
  EXPECT_TRUE(has(frames(*c[1]), tip("队伍中#Y" + name(0) + "#n挑战总次数已经到达上限，无法领取任务")));
  for (int n : {0, 1}) EXPECT_FALSE(cached(id(n), "任务").has("十绝阵")) << n;

  // A member whose thirty are done fights along unpaid, uncounted.
  cache(id(0), "任务", R"({"十绝阵":{"名字":"十绝阵","对话":16474,"min":3}})");
  as(0, [&](net::ConnectionId n) { 增加_十绝阵任务(n, 0, 1, fought); });
  EXPECT_EQ(value(0, "十绝阵"), 30);
  EXPECT_EQ(value(1, "十绝阵"), 4);
}

TEST_F(TeamRounds, TenArraysLimits) {
  std::vector<ProtocolClient*> c =
      players({R"("十绝阵":5)", R"("十绝阵":30)", R"("十绝阵":2)"});
  for (int n : {0, 1, 2}) cache(id(n), "任务", R"({"十绝阵":{"名字":"十绝阵","对话":16474,"min":3}})");
  team(3);
  // A member at 30 does not block the fight; a click on another lord is refused.
  as(2, [](net::ConnectionId n) { 任务进入战斗(n, 16473, "十绝阵"); });
  EXPECT_EQ(frames(*c[2]), std::vector<std::string>{tip("等老子抢完这个再来抢你!")});
  // The giving names him and removes everyone's task.
  as(0, [](net::ConnectionId n) { 增加_十绝阵任务(n, 0, 0); });
  EXPECT_TRUE(has(frames(*c[2]), tip("队伍中#Y" + name(1) + "#n挑战总次数已经到达上限，无法领取任务")));
  for (int n : {0, 1, 2}) EXPECT_FALSE(cached(id(n), "任务").has("十绝阵")) << n;

  // One at 31 blocks the fight for everyone.
  cache(id(1), "角色", R"({"ID":)" + std::to_string(id(1)) + R"(,"名字":")" + name(1) + R"(","等级":30,"十绝阵":31})");
  as(2, [](net::ConnectionId n) { 任务进入战斗(n, 16474, "十绝阵"); });
  EXPECT_TRUE(has(frames(*c[0]), tip("队伍中#Y" + name(1) + "#n想浑水摸鱼")));
}

TEST_F(TeamRounds, Essence) {
  struct Case {
    const char* what;
    const char* members;
    int today, stored;  // afterwards
    bool told;
  };
  const Case cases[] = {
      {"made whole past the line", R"("等级":115,"今日内丹精气点":995,"现有内丹精气点":400)", 1005, 410, true},
      {"below level 115", R"("等级":114,"今日内丹精气点":0,"现有内丹精气点":400)", 0, 400, false},
      {"today's 1000 reached", R"("等级":120,"今日内丹精气点":1000,"现有内丹精气点":400)", 1000, 400, false},
  };
  std::vector<ProtocolClient*> c = players({cases[0].members, cases[1].members, cases[2].members});
  for (int n = 0; n < 3; ++n) {
    const Case& k = cases[n];
    SCOPED_TRACE(k.what);
    as(n, [](net::ConnectionId m) { 获得精气点(m, 10); });
    EXPECT_EQ(value(n, "今日内丹精气点"), k.today);
    EXPECT_EQ(value(n, "现有内丹精气点"), k.stored);
    const std::vector<std::string> got = frames(*c[n]);
    if (!k.told) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    const std::string text = "获得内丹精气点#R10#n，总存储精气点#R410#n每日获得精气上限#R1000点";
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].starts_with("50 00 " + text16(text))) << got[0];
    EXPECT_EQ(got[1], tip(text));
  }
}

TEST_F(TeamRounds, GiverOverTheSocketAlone) {
  std::vector<ProtocolClient*> c = players({""});
  ProtocolClient& client = *c[0];
  auto pick = [&](const std::string& option) {
    EXPECT_TRUE(client.send_packet(world_test::click_request(kGiver)));
    frames(client);
    EXPECT_TRUE(client.send_packet(world_test::option_request(kGiver, option)));
    std::vector<std::string> got = frames(client);
    std::erase(got, "10 3B");
    return got;
  };
  EXPECT_EQ(pick("抓鬼任务"), std::vector<std::string>{tip("你还未组队或者你不是队长，无法领取抓鬼任务")});
  EXPECT_EQ(pick("【十绝】挑战十绝阵"), std::vector<std::string>{tip("#G【提示】#n请先组队，再来领取修行任务")});
  const std::vector<std::string> alone = pick("【修行】修行历练");
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_NE(alone[0].find(bare("#R需要1人组队才可进行修行。[离开]")), std::string::npos);

  bandit_points();
  const std::vector<std::string> bandit = pick("【除暴】除暴安良");
  EXPECT_TRUE(starts(bandit, "F0 71"));
  const std::int32_t monster_id = task(0, "为民除暴").integer("对话");
  EXPECT_EQ(owner_of(monster_id), id(0));
}

// 柳如尘's dialog stays offered, and every taking of a cultivation or ten-arrays round
// hands each member the task again: a leader sending the option back to back streamed
// task lines to the whole team. Each pays the allowance of what reaches another player:
// five at once, the rest only close the dialog.
TEST_F(TeamRounds, RepeatedTakingsReachTheMembersFiveTimes) {
  const struct {
    const char* option;
    const char* task;
  } rows[] = {{"【修行】修行历练", "修行"}, {"【十绝】挑战十绝阵", "十绝阵"}};
  std::vector<ProtocolClient*> c = players({"", ""});
  team(2);
  ProtocolClient& leader = *c[0];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.option);
    ASSERT_TRUE(leader.send_packet(world_test::click_request(kGiver)));
    frames(leader);
    frames(*c[1]);
    const 字节集 burst = ProtocolClient::frame_times(world_test::option_request(kGiver, r.option), 20);
    ASSERT_TRUE(leader.send_raw(burst));
    frames(leader);
    const std::string line = "F0 71 00 01 " + world_test::text8(r.task) + " ";
    EXPECT_EQ(std::ranges::count_if(frames(*c[1]), [&](const std::string& f) { return f.starts_with(line); }), 5);
  }
}

}  // namespace team_rounds_test
