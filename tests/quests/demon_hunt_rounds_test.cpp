// The demon-hunting givers and the fight at the target, for teams in the game on the
// sample world. The target draw is scripted: map 1 of the grinding list is 揽仙镇, whose
// first NPC other than 16024 is 年兽看守 (16401) at (52,42).
#include "quests/demon_hunt_rounds.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/lineups/enemy_builders.h"
#include "battle/team_settlements.h"
#include "battle/test_teams.h"
#include "core/config.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "net/packet_writer.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"
#include "world/map_cache.h"

namespace demon_hunt_rounds_test {

using battle_test::kCity;
using battle_test::kTown;
using battle_test::Packets;
using battle_test::payloads;

constexpr std::int32_t kTarget = 16401;
constexpr std::int32_t kGiver = 16296;

std::string combined(const std::string& text) {
  发送缓冲 b;
  取组合提示(b, text);
  return payloads(b).at(0);
}
std::string walk(const std::string& window, const std::string& task) {
  发送缓冲 b;
  取自动寻路(b, window, task);
  return payloads(b).at(0);
}
std::string dropped(const std::string& name) { return "F0 71 00 01 " + battle_test::gbk_text(name); }

class DemonHuntRounds : public battle_test::TeamSettlements {
 protected:
  void TearDown() override {
    logic([] { 丢弃开战提交(); });
    TeamSettlements::TearDown();
  }
  void clear() override {
    TeamSettlements::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "对话"));
  }

  // Characters 0 … n-1 by the giver on 天墉城 at these levels, 0 leading, task lists empty.
  std::vector<test_support::ProtocolClient*> hunters(const std::vector<int>& levels) {
    std::vector<std::string> members;
    for (int level : levels) members.push_back(R"("等级":)" + std::to_string(level));
    auto clients = team(static_cast<int>(levels.size()), kCity, members);
    for (std::size_t i = 0; i < levels.size(); ++i) cache(id(static_cast<int>(i)), "任务", "{}");
    return clients;
  }
  static 配置表 task(int character, const std::string& kind) { return cached(character, "任务").object(kind); }
  static std::int32_t field(int character, const char* name) { return cached(character, "角色").integer(name); }
  void give(int requester, const std::string& kind, bool second_stage = false) {
    core::random::script({1, 1});
    logic([&] {
      if (second_stage) {
        刷道任务_二阶任务(connection(requester), kind);
      } else {
        刷道任务_领取任务(connection(requester), kind);
      }
    });
    core::random::reset();
  }
  std::string battle_kind(int n) {
    std::string kind;
    logic([&] {
      战斗记录 record;
      if (战斗表().取成员(战斗表().取索引(connection(n)), record)) kind = record.类型;
    });
    return kind;
  }
};

// Every present member gets the same record bound to the drawn NPC; 初始效率 is set for a
// first round; the leader is walked there and everyone is told. A member away is left out
// (his level of 10 is not tested).
TEST_F(DemonHuntRounds, ALeaderGivesEveryPresentMemberTheSameRound) {
  auto clients = hunters({60, 45, 55, 10});
  logic([&] { 队伍表().暂离队伍(connection(3)); });
  for (auto* c : clients) received(*c);
  give(0, "降妖");

  const std::string window = "降妖#P年兽看守|揽仙镇(52,42)|M=【刷道】击杀年兽看守|$0#P";
  配置表 expected = 配置表::from_text(R"({"名字":"降妖"})");
  expected.set_text("介绍",
                    "当前第1轮（队长轮次）任务：前往#R揽仙镇#n降伏#Y#P年兽看守|揽仙镇(52,42)|M=今天我就要为民除害|$0#P#n。"
                    "领取任务15分钟后未完成将会失败，当前剩余#R15分钟#n。本任务队员离队、暂离、换线、下线或转移队长时会消"
                    "失，任务轮次不会清除。");
  expected.set_text("窗口", window);
  expected.set_text("奖励", "#I道行|道行#I#I潜能|潜能#I#I武学|武学#I#I金钱|金钱#I#C90级以下玩家获得#C#I刷道积分|刷道积分#I");
  expected.set_int("min", 1);
  expected.set_int("max", 10);
  expected.set_int("对话", kTarget);
  expected.set_int("任务时间", 取时间戳());
  expected.set_text("任务类型", "刷道");
  expected.set_text("类型", "降妖");
  expected.set_int("介数", 1);
  expected.set_text("按钮", "【刷道】击杀年兽看守");
  const std::string closing = combined("现有妖魔幻化成#Y年兽看守#n在#R揽仙镇#n，速去将其降伏！");
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(task(id(n), "降妖").dump(), expected.dump());
    EXPECT_EQ(field(id(n), "初始效率"), 取时间戳());
    const Packets seen = received(*clients[static_cast<std::size_t>(n)]);
    EXPECT_TRUE(has(seen, closing));
    EXPECT_EQ(has(seen, walk(window, "降妖")), n == 0);
  }
  EXPECT_FALSE(cached(id(3), "任务").has("降妖"));
  EXPECT_EQ(field(id(3), "初始效率"), 0);
  EXPECT_TRUE(received(*clients[3]).empty());
}

// The round is the leader's plus one, for every member whatever his own; after 10, or
// without a record, it is 1 and the run's start time is set.
TEST_F(DemonHuntRounds, TheRoundFollowsTheLeader) {
  const struct {
    const char* leader;
    std::int32_t round;
  } rows[] = {{R"({"降妖":{"名字":"降妖","min":3}})", 4}, {R"({"降妖":{"名字":"降妖","min":10}})", 1}, {"{}", 1}};
  hunters({60, 50});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.leader);
    cache(id(0), "任务", r.leader);
    cache(id(1), "任务", R"({"降妖":{"名字":"降妖","min":7}})");
    for (int n = 0; n < 2; ++n) character(id(n), R"("等级":)" + std::to_string(60 - 10 * n));
    give(0, "降妖");
    for (int n = 0; n < 2; ++n) {
      EXPECT_EQ(task(id(n), "降妖").integer("min"), r.round) << n;
      EXPECT_EQ(field(id(n), "初始效率"), r.round == 1 ? 取时间戳() : 0) << n;
    }
  }
}

// Each refusal gives no one anything, though the listed members' other kinds are already
// dropped; its tip goes to the members listed, or to the requester alone.
TEST_F(DemonHuntRounds, RefusalsTellTheTeamOrTheRequester) {
  const struct {
    const char* name;
    std::vector<int> levels;
    std::string kind;
    int requester;
    int away;  // -1: none
    std::string text;  // "" : no tip at all
    bool to_team;
  } rows[] = {
      {"leader above the band", {80, 60}, "降妖", 0, -1, "#R队长等级低于本次刷道等级，请前往相应等级刷道", true},
      {"member below the band", {120, 104}, "飞仙", 0, -1, "#Y检" + std::to_string(id(1)) + "#R等级低于本次刷道等级，请前往相应等级刷道",
       true},
      {"one gap", {60, 45, 76}, "降妖", 0, -1,
       "队伍中，玩家#Y检" + std::to_string(id(2)) + "#n等级过高或者过低，无法组队领取任务", true},
      {"two gaps", {62, 45, 79}, "降妖", 0, -1,
       "队伍中，玩家#Y检" + std::to_string(id(1)) + "#n,#Y检" + std::to_string(id(2)) + "#n等级过高或者过低，无法组队领取任务",
       true},
      {"requester away", {60, 50, 50}, "降妖", 2, 2, "组队暂离做什么任务！", false},
      {"a member asks", {60, 50}, "降妖", 1, -1, "", false},
  };
  auto clients = hunters({60, 60, 60});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    logic([&] { battle_test::end_teams({id(0), id(1), id(2)}); });
    std::vector<std::int32_t> members;
    for (std::size_t n = 0; n < r.levels.size(); ++n) {
      members.push_back(id(static_cast<int>(n)));
      character(id(static_cast<int>(n)), R"("等级":)" + std::to_string(r.levels[n]));
    }
    for (int n = 0; n < 3; ++n) cache(id(n), "任务", R"({"伏魔":{"名字":"伏魔","min":2}})");
    logic([&] {
      battle_test::make_team(members, r.away >= 0 ? std::vector<std::int32_t>{id(r.away)} : std::vector<std::int32_t>{});
    });
    for (auto* c : clients) received(*c);
    give(r.requester, r.kind);
    for (std::size_t n = 0; n < clients.size(); ++n) {
      SCOPED_TRACE(n);
      const int who = static_cast<int>(n);
      EXPECT_FALSE(cached(id(who), "任务").has(r.kind));
      const Packets seen = received(*clients[n]);
      const bool listed = n < r.levels.size() && who != r.away;
      // The clean-up comes before every check: the listed members' other kind is gone.
      EXPECT_EQ(cached(id(who), "任务").has("伏魔"), !listed);
      const bool told = !r.text.empty() && (r.to_team ? listed : who == r.requester);
      EXPECT_EQ(has(seen, battle_test::tip(r.text)), told);
      if (r.text.empty()) {
        EXPECT_EQ(index_of(seen, "1F E5"), seen.size());
      }
    }
  }
}

// Outside a team only the requester hears of it.
TEST_F(DemonHuntRounds, APlayerInNoTeamIsToldToFormOne) {
  auto& alone = *hunters({60})[0];
  received(alone);
  give(0, "降妖");
  EXPECT_EQ(received(alone), Packets{battle_test::tip("还是先去组队再来接任务把")});
  EXPECT_FALSE(cached(id(0), "任务").has("降妖"));
}

// A kind the giver does not give changes nothing, not even the other kinds held.
TEST_F(DemonHuntRounds, AKindOfTheOtherStageChangesNothing) {
  auto clients = hunters({60, 50});
  cache(id(0), "任务", R"({"伏魔":{"名字":"伏魔","min":2}})");
  for (auto* c : clients) received(*c);
  give(0, "二阶降妖");
  give(0, "降妖", true);
  EXPECT_EQ(cached(id(0), "任务").member_names(), std::vector<std::string>{"伏魔"});
  EXPECT_TRUE(received(*clients[0]).empty());
  EXPECT_TRUE(received(*clients[1]).empty());
}

// Taking a kind drops the member's other hunting tasks: 伏魔 over a 降妖 at round 6 starts
// at 1; a second stage drops the first-stage tasks held and always clears the other two
// second-stage lines.
TEST_F(DemonHuntRounds, TakingAKindDropsTheOthers) {
  auto clients = hunters({90, 85});
  for (int n = 0; n < 2; ++n) cache(id(n), "任务", R"({"降妖":{"名字":"降妖","min":6}})");
  for (auto* c : clients) received(*c);
  give(0, "伏魔");
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(cached(id(n), "任务").has("降妖"));
    EXPECT_EQ(task(id(n), "伏魔").integer("min"), 1);
    EXPECT_TRUE(has(received(*clients[static_cast<std::size_t>(n)]), dropped("降妖")));
  }

  cache(id(0), "任务", R"({"伏魔":{"名字":"伏魔","min":3},"降妖":{"名字":"降妖","min":1},"主线":{"名字":"主线"}})");
  received(*clients[0]);
  give(0, "二阶伏魔", true);
  EXPECT_EQ(cached(id(0), "任务").member_names(), (std::vector<std::string>{"主线", "二阶伏魔"}));
  EXPECT_EQ(task(id(0), "二阶伏魔").integer("介数"), 2);
  const Packets seen = received(*clients[0]);
  for (const char* gone : {"降妖", "伏魔", "二阶降妖", "二阶飞仙"}) EXPECT_TRUE(has(seen, dropped(gone))) << gone;
  EXPECT_FALSE(has(seen, dropped("飞仙")));
  EXPECT_TRUE(has(seen, combined("现有妖魔幻化成#Y年兽看守#n在#R揽仙镇#n附近出没，速去将其降伏！")));
}

// A draw that lands on a map without NPCs gives nothing and says nothing. Every grinding
// map of the sample has NPCs: here the maps are loaded from the sample's two lists alone.
TEST_F(DemonHuntRounds, ADrawWithoutATargetGivesNothing) {
  auto clients = hunters({60, 50});
  for (auto* c : clients) received(*c);
  test_support::TempDir bare;
  for (const char* list : {"data/地图/MapID.json", "data/地图/Map名.json"}) {
    bare.write(list, test_support::sample_file(list));
  }
  const std::string sample_dir = core::run_directory();
  core::set_run_directory(bare.path());
  地图缓存().创建();
  core::set_run_directory(sample_dir);
  core::random::script({3});
  logic([&] { 刷道任务_领取任务(connection(0), "降妖"); });
  地图缓存().创建();
  EXPECT_FALSE(cached(id(0), "任务").has("降妖"));
  const Packets seen = received(*clients[0]);
  for (const char* head : {"F0 71 00 01 04 BD B5 D1 FD", "1F E5", "50 01"}) EXPECT_EQ(index_of(seen, head), seen.size()) << head;
}

// The fight is the first record bound to the NPC that is a hunting task; another family's
// record bound to it before is passed over, and without one there is no fight.
TEST_F(DemonHuntRounds, TheTargetsFightIsTheBoundHuntingTask) {
  const struct {
    const char* tasks;
    std::string battle;
  } rows[] = {
      {R"({"师门":{"名字":"师门","对话":16401,"任务类型":"师门"},"降妖":{"名字":"降妖","对话":16401,"任务类型":"刷道","类型":"降妖"}})",
       "【刷道】降妖"},
      {R"({"师门":{"名字":"师门","对话":16401,"任务类型":"师门"}})", ""},
      {"{}", ""},
  };
  auto& client = *hunters({60})[0];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tasks);
    cache(id(0), "任务", r.tasks);
    received(client);
    logic([&] { 战斗进入_刷道(connection(0), kTarget); });
    EXPECT_EQ(battle_kind(0), r.battle);
    EXPECT_EQ(has(received(client), battle_test::tip("等老子抢完这个再来抢你!")), r.battle.empty());
    logic([&] {
      战斗表().清理战斗(connection(0));
      客户表().置状态(connection(0), 状态记录{});
    });
  }
}

// The street grinding: the leader's record, then his fight, then the member's record.
TEST_F(DemonHuntRounds, StreetGrindingStartsTheFightAtTheLeadersTurn) {
  auto clients = hunters({120, 125});
  for (auto* c : clients) received(*c);
  core::random::script({1, 1});
  logic([&] { 刷道任务_二阶任务1(connection(0), "二阶飞仙"); });
  core::random::reset();
  EXPECT_EQ(battle_kind(0), "【刷道1】二阶飞仙");
  EXPECT_EQ(task(id(1), "二阶飞仙").integer("对话"), kTarget);
  const Packets leader = received(*clients[0]);
  const Packets member = received(*clients[1]);
  const std::string line = "F0 71 00 01 " + battle_test::gbk_text("二阶飞仙");
  EXPECT_LT(index_of(leader, line), index_of(leader, "FD FB"));
  EXPECT_LT(index_of(member, "FD FB"), index_of(member, line));
  EXPECT_LT(index_of(member, line), member.size());
}

字节集 npc_packet(std::uint16_t command, std::int32_t npc, const std::string& text, bool with_text) {
  封包写入类 w;
  w.写短整数(command, true);
  w.写整数(npc, true);
  if (with_text) {
    w.写文本(text);
  } else {
    w.写字节(0);
  }
  return w.取字节集();
}

// Over the socket: alone at the giver the option is refused; a team of two gets its round
// there, and the target's option starts the fight.
TEST_F(DemonHuntRounds, OverTheSocketTheGiverAndTheTarget) {
  auto clients = hunters({60, 50});
  auto& leader = *clients[0];
  logic([&] {
    battle_test::end_teams({id(0), id(1)});
    坐标记录 t;
    客户表().置坐标(connection(0), 坐标记录{22, 130, 0, kCity}, t, false);
  });
  received(leader);
  ASSERT_TRUE(leader.send_packet(npc_packet(0x1036, kGiver, "", false)));
  received(leader);
  ASSERT_TRUE(leader.send_packet(npc_packet(0x3038, kGiver, "【刷道】一阶降妖", true)));
  EXPECT_TRUE(has(received(leader), battle_test::tip("还是先去组队再来接任务把")));

  logic([&] { battle_test::make_team({id(0), id(1)}); });
  for (auto* c : clients) received(*c);
  ASSERT_TRUE(leader.send_packet(npc_packet(0x1036, kGiver, "", false)));
  received(leader);
  core::random::script({1, 1});
  ASSERT_TRUE(leader.send_packet(npc_packet(0x3038, kGiver, "【刷道】一阶降妖", true)));
  received(leader);
  core::random::reset();
  EXPECT_EQ(task(id(1), "降妖").integer("对话"), kTarget);

  logic([&] {
    坐标记录 t;
    客户表().置坐标(connection(0), 坐标记录{40, 50, 0, kTown}, t, false);
  });
  ASSERT_TRUE(leader.send_packet(npc_packet(0x1036, kTarget, "", false)));
  received(leader);
  ASSERT_TRUE(leader.send_packet(npc_packet(0x3038, kTarget, "【刷道】击杀年兽看守", true)));
  received(leader);
  EXPECT_EQ(battle_kind(0), "【刷道】降妖");
}

// The giver's dialog stays offered, and every taking of its option tells each listed
// member, or hands each the round, whoever of the team asks: a member sending it back to
// back streamed tips (and task writes) to the whole team. It pays the allowance of what
// reaches another player: five at once, the rest only close the dialog.
TEST_F(DemonHuntRounds, RepeatedTakingsReachTheTeamFiveTimes) {
  const struct {
    const char* name;
    std::vector<int> levels;
    int requester;
    std::string text;
  } rows[] = {
      {"the leader above the band", {80, 60}, 0, "#R队长等级低于本次刷道等级，请前往相应等级刷道"},
      {"a member, a gap", {60, 45, 76}, 1,
       "队伍中，玩家#Y检" + std::to_string(id(2)) + "#n等级过高或者过低，无法组队领取任务"},
  };
  auto clients = hunters({60, 60, 60});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    logic([&] { battle_test::end_teams({id(0), id(1), id(2)}); });
    std::vector<std::int32_t> members;
    for (std::size_t n = 0; n < r.levels.size(); ++n) {
      members.push_back(id(static_cast<int>(n)));
      character(id(static_cast<int>(n)), R"("等级":)" + std::to_string(r.levels[n]));
    }
    logic([&] {
      battle_test::make_team(members, {});
      坐标记录 t;
      客户表().置坐标(connection(r.requester), 坐标记录{22, 130, 0, kCity}, t, false);
    });
    auto& requester = *clients[static_cast<std::size_t>(r.requester)];
    ASSERT_TRUE(requester.send_packet(npc_packet(0x1036, kGiver, "", false)));
    for (auto* c : clients) received(*c);
    const 字节集 burst = test_support::ProtocolClient::frame_times(npc_packet(0x3038, kGiver, "【刷道】一阶降妖", true), 40);
    ASSERT_TRUE(requester.send_raw(burst));
    const std::string tip = battle_test::tip(r.text);
    for (std::size_t n = 0; n < r.levels.size(); ++n) {
      const Packets seen = received(*clients[n]);
      EXPECT_EQ(std::count(seen.begin(), seen.end(), tip), 5) << n;
    }
  }
}

}  // namespace demon_hunt_rounds_test
