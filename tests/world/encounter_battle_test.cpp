// Battles a walk or an option starts, over the real socket on the sample world: the patrol
// of 揽仙镇 (青蛙 2, 金翅鸢 4, 松鼠 0, and 草精 3, which the pet table lacks) met at the
// seventh step with the incense off, by a player alone and by a member away from its team,
// and the 元魔 and gang challenges of the option dispatch.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "battle/actions/round_packets.h"
#include "battle/battle_manager.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/monsters/registry.h"
#include "battle/packets.h"
#include "battle_frames.h"
#include "frames.h"
#include "character/appearance.h"
#include "core/random.h"
#include "core/text.h"
#include "movement_fixture.h"
#include "net/hex_bytes.h"
#include "session/index_tables.h"
#include "option_requests.h"
#include "social/teams/team_table.h"
#include "support/concurrency.h"
#include "support/monster_registry.h"

namespace encounter_battle_tests {

using namespace std::chrono_literals;
using battle_test::be32;

using world_test::be;
using world_test::command;
using world_test::enemy_lineup;
using world_test::first_bars;
using world_test::fresh_battles;
using world_test::Shown;

class EncounterBattle : public world_test::MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
    logic(fresh_battles);
  }
  void TearDown() override {
    if (ready_) {
      logic([] { 战斗表() = 战斗类{}; });
      test_support::unload_table("宠物配置");
    }
    core::random::reset();
    MovementTest::TearDown();
  }
  void clear() override {
    MovementTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "守护"));
  }

  // Character n turns the incense off and walks six steps on 揽仙镇; the seventh is left
  // to the test.
  void six_steps(int n, test_support::ProtocolClient& walker) {
    ASSERT_TRUE(walker.send_packet_hex("F9 08 4E 29"));
    replies_to(walker);
    for (int x = 11; x <= 16; ++x) {
      ASSERT_TRUE(walker.send_packet_hex(walk(id(n), k揽仙镇, {{x, 20}}, 4)));
      ASSERT_TRUE(walker.read_packet().has_value());
    }
  }
  std::vector<字节集> seventh_step(int n, test_support::ProtocolClient& walker) {
    EXPECT_TRUE(walker.send_packet_hex(walk(id(n), k揽仙镇, {{17, 20}}, 4)));
    return replies_to(walker);
  }
  // Character `leader` leads a team that character `member` follows.
  void team(int leader, int member) {
    logic([&] {
      std::int32_t number = 0;
      ASSERT_TRUE(队伍表().创建队伍(connection(leader), id(leader), number));
      ASSERT_TRUE(队伍表().增加队员(number, connection(member), id(member)));
      状态记录 lead = 客户表().取状态(connection(leader));
      lead.在队伍 = 1;
      lead.是队长 = 1;
      客户表().置状态(connection(leader), lead);
      状态记录 follow = 客户表().取状态(connection(member));
      follow.在队伍 = 1;
      follow.是队员 = 1;
      客户表().置状态(connection(member), follow);
    });
  }
};

// Three guardians make a side of four: the draw of 4 to 8 gives five monsters, named in
// the order the next draws pick from the map's entry.
TEST_F(EncounterBattle, WalkerMeetsThePatrolAtTheSeventhStep) {
  test_support::ProtocolClient& walker = player(0, {10, 20, 0, k揽仙镇}, R"("等级":30,"最大气血":500)");
  cache(id(0), "守护", R"({"71":{"ID":71,"参战":1,"等级":10,"气血":100,"最大气血":100},)"
                       R"("72":{"ID":72,"参战":1,"等级":10,"气血":100,"最大气血":100},)"
                       R"("73":{"ID":73,"参战":1,"等级":10,"气血":100,"最大气血":100}})");
  six_steps(0, walker);
  core::random::script({5, 1, 2, 3, 4, 3});
  const std::vector<字节集> seen = seventh_step(0, walker);
  EXPECT_EQ(core::random::script_left(), 0u);
  const std::vector<Shown> patrol{{10001, 3, "青蛙", 6101},
                                  {10002, 2, "金翅鸢", 6103},
                                  {10003, 4, "松鼠", 6104},
                                  {10004, 1, "草精", 0},
                                  {10005, 5, "松鼠", 6104}};
  EXPECT_EQ(enemy_lineup(seen), patrol);
  std::int32_t index = 0;
  logic([&] { index = 战斗表().取索引(connection(0)); });
  ASSERT_GT(index, 0);

  // One round: the walker defends; each monster's bar at the round's start shows the
  // attributes of its level, level 0 those of level 1.
  ASSERT_TRUE(walker.send_packet_hex("32 02 " + be32(id(0)) + " " + be32(10001) + " 00 00 00 01 00 00 00 00 00 00 00 00"));
  const std::map<std::int32_t, std::string> bars = first_bars(replies_to(walker));
  const std::map<std::string, std::int32_t> levels{{"青蛙", 2}, {"金翅鸢", 4}, {"松鼠", 1}, {"草精", 3}};
  for (const Shown& m : patrol) {
    SCOPED_TRACE(m.name);
    阵容成员记录 member;
    member.成员ID = m.id;
    member.类别 = k类别怪物;
    const 战斗属性记录 a = 计算怪物属性(levels.at(m.name), "");
    发送缓冲 expected;
    更新血蓝条(expected, member, a.气血, a.法力, 0);
    ASSERT_TRUE(bars.contains(m.id));
    EXPECT_EQ(bars.at(m.id), battle_test::payloads(expected).at(0));
  }
}

// A walker that stepped away from its team (10 20) meets the monsters alone, a member or
// the leader: the start packets reach it and not the other, who is not taken into the
// fight where it stands, and the map is shown the walker fighting.
TEST_F(EncounterBattle, AWalkerAwayFromItsTeamFightsAlone) {
  const struct {
    const char* what;
    int leader, member;
    bool leader_walks;
  } cases[] = {{"a member", 0, 1, false}, {"the leader", 2, 3, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const int w = k.leader_walks ? k.leader : k.member;
    const int o = k.leader_walks ? k.member : k.leader;
    test_support::ProtocolClient& walker = player(w, {10, 20, 0, k揽仙镇}, R"("等级":30)");
    test_support::ProtocolClient& other = player(o, {40, 40, 0, k揽仙镇}, R"("等级":80)");
    team(k.leader, k.member);
    ASSERT_TRUE(walker.send_packet_hex("10 20"));
    ASSERT_TRUE(test_support::eventually([&] {
      std::int32_t away = 0;
      logic([&] {
        std::int32_t number = 0;
        索引表().取队伍索引(connection(w), number);
        away = 队伍表().是否暂离(number, id(w));
      });
      return away != 0;
    }));
    replies_to(other);
    replies_to(walker);
    six_steps(w, walker);
    replies_to(other);
    core::random::script({2, 1, 3});
    const std::vector<字节集> seen = seventh_step(w, walker);
    EXPECT_EQ(enemy_lineup(seen), (std::vector<Shown>{{10001, 3, "青蛙", 6101}, {10002, 2, "松鼠", 6104}}));
    // Its own line-up: the walker alone at place 3.
    bool own = false;
    for (const 字节集& f : seen) {
      if (command(f) != 0xFDFB) continue;
      own = true;
      EXPECT_EQ(f.at(12), 1);
      EXPECT_EQ(be(f, 13, 4), id(w));
    }
    EXPECT_TRUE(own);

    状态记录 state;
    状态记录 other_state;
    std::int32_t walker_index = 0;
    std::int32_t other_index = 0;
    logic([&] {
      state = 客户表().取状态(connection(w));
      other_state = 客户表().取状态(connection(o));
      walker_index = 战斗表().取索引(connection(w));
      other_index = 战斗表().取索引(connection(o));
    });
    EXPECT_EQ(state.在战斗, 1);
    EXPECT_GT(walker_index, 0);
    EXPECT_EQ(other_index, 0);
    EXPECT_EQ(other_state.在战斗, 0);
    发送缓冲 mark;
    logic([&] { 取加载状态(mark, id(w), state); });
    const std::string fighting = net_test::hex(mark.取内容());
    // The mark reaches the map at the walker's pace of looks, which its step away opened.
    until_looks_sent(connection(w));
    std::vector<std::string> other_saw;
    for (const 字节集& f : replies_to(other)) other_saw.push_back(net_test::hex(f));
    EXPECT_NE(std::find(other_saw.begin(), other_saw.end(), fighting), other_saw.end());
    for (const std::string& f : other_saw) EXPECT_FALSE(f.substr(30, 5) == "FD F9") << "the other got no battle";
    bool walker_saw = false;
    for (const 字节集& f : seen) walker_saw = walker_saw || net_test::hex(f) == fighting;
    EXPECT_TRUE(walker_saw);
  }
}

// A member who follows the team from another map (its leader went on without bringing it,
// which is the leader's client's choice) is not taken into the walker's fight: a fight is
// fought on its map. The walker leads the team, or follows a leader who stands elsewhere.
TEST_F(EncounterBattle, AWalkerTakesNoMemberFromAnotherMapIntoItsFight) {
  const struct {
    const char* what;
    int walker, elsewhere;
    bool walker_leads;
  } cases[] = {{"the leader walks", 0, 1, true}, {"a member walks", 2, 3, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    test_support::ProtocolClient& walker = player(k.walker, {10, 20, 0, k揽仙镇}, R"("等级":30)");
    test_support::ProtocolClient& other = player(k.elsewhere, {40, 40, 0, k天墉城}, R"("等级":80)");
    const int leader = k.walker_leads ? k.walker : k.elsewhere;
    const int member = k.walker_leads ? k.elsewhere : k.walker;
    team(leader, member);
    replies_to(other);
    six_steps(k.walker, walker);
    seventh_step(k.walker, walker);

    std::int32_t walker_index = 0;
    std::int32_t other_index = 0;
    状态记录 other_state;
    logic([&] {
      walker_index = 战斗表().取索引(connection(k.walker));
      other_index = 战斗表().取索引(connection(k.elsewhere));
      other_state = 客户表().取状态(connection(k.elsewhere));
    });
    EXPECT_GT(walker_index, 0);
    EXPECT_EQ(other_index, 0);
    EXPECT_EQ(other_state.在战斗, 0);
    for (const 字节集& f : replies_to(other)) {
      EXPECT_NE(net_test::hex(f).substr(30, 5), "FD F9") << "the one elsewhere got no battle";
    }
  }
}

// A fight shows its walker's mark to the map at its start, at a flight and at its end: a
// walker looping through seven steps, the fight they meet and its flight (02 06) and report
// (22 04) showed every neighbour three marks a fight, fifteen fights a second. The marks
// now reach the map at the walker's pace of looks: the first of a second at once, the
// latest when the second is over, the true one (out of the fight) last. The walker sees
// each of its own at once.
TEST_F(EncounterBattle, AWalkerLoopingThroughFightsShowsItsMapItsMarksAtThePaceOfLooks) {
  constexpr int kFights = 10;
  at(2024, 5, 1, 12, 0, 0);
  // Quick and strong enough that it flees before any monster of the town could fell it.
  test_support::ProtocolClient& walker =
      player(0, {10, 20, 0, k揽仙镇}, R"("等级":30,"速度":5000,"气血":100000,"最大气血":100000)");
  test_support::ProtocolClient& neighbour = player(1, {40, 40, 0, k揽仙镇}, R"("等级":80)");
  ASSERT_TRUE(walker.send_packet_hex("F9 08 4E 29"));
  replies_to(walker);
  replies_to(neighbour);
  // Seven steps meet a fight, fled and reported at once; the next seven walk back.
  字节集 loop;
  const auto add = [&](const std::string& payload) {
    const 字节集 packet = test_support::ProtocolClient::frame(十六进制到字节集(payload));
    loop.insert(loop.end(), packet.begin(), packet.end());
  };
  for (int fight = 0; fight < kFights; ++fight) {
    for (int step = 1; step <= 7; ++step) add(walk(id(0), k揽仙镇, {{fight % 2 == 0 ? 10 + step : 17 - step, 20}}, 4));
    add("02 06");
    add("22 04");
  }
  ASSERT_TRUE(walker.send_raw(loop));
  const auto marks_of_walker = [&](const std::vector<字节集>& packets) {
    std::vector<std::string> marks;
    for (const 字节集& p : packets) {
      if (command(p) == 0xF0E7 && be(p, 12, 4) == id(0)) marks.push_back(net_test::hex(p));
    }
    return marks;
  };
  const std::vector<字节集> all_own = replies_to(walker);
  const std::vector<std::string> own = marks_of_walker(all_own);
  std::int32_t index = -1;
  状态记录 state;
  logic([&] {
    index = 战斗表().取索引(connection(0));
    state = 客户表().取状态(connection(0));
  });
  EXPECT_EQ(index, 0);
  EXPECT_EQ(state.在战斗, 0);
  EXPECT_EQ(own.size(), 3u * kFights) << "the walker sees each of its marks";

  until_looks_sent(connection(0));
  const std::vector<std::string> seen = marks_of_walker(replies_to(neighbour));
  EXPECT_LE(seen.size(), 4u);
  发送缓冲 out_of_fight;
  logic([&] { 取加载状态(out_of_fight, id(0), state); });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), net_test::hex(out_of_fight.取内容()));
}

// ---- the option dispatch

class ChallengeOptions : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    logic(fresh_battles);
    started_ = true;
  }
  void TearDown() override {
    if (started_) logic([] { 战斗表() = 战斗类{}; });
    core::random::reset();
    core::set_map_names(nullptr);
    DialogTest::TearDown();
  }
  bool started_ = false;
};

TEST_F(ChallengeOptions, TheGangChallengeStarts) {
  const std::vector<Shown> lineup{{10001, 3, "帮派挑战", 6223},
                                  {10002, 2, "帮派挑战", 6224},
                                  {10003, 4, "帮派挑战", 6224},
                                  {10004, 1, "帮派挑战", 6224},
                                  {10005, 5, "帮派挑战", 6224}};
  Player p = player(0);
  character(id(0), R"("等级":40)");
  logic([&] {
    坐标记录 target;
    客户表().置坐标(p.connection, 坐标记录{10, 20, 0, 1000}, target, false);
    客户表().置状态(p.connection, 状态记录{});
  });
  offer(p, 0, "[#B【日常挑战】帮派日常]");
  EXPECT_EQ(enemy_lineup(ask(p, 0, "#B【日常挑战】帮派日常")), lineup);
  std::int32_t index = 0;
  logic([&] { index = 战斗表().取索引(p.connection); });
  EXPECT_GT(index, 0);
}

// A 元魔 of the field is fought by one team at a time: the first player to pick it fights
// ten of its name and portrait, and the battle holds its lock; a player who picks it while
// that fight goes on is told so and fights nothing.
TEST_F(ChallengeOptions, AYuanMoIsFoughtUnderItsLock) {
  constexpr std::int32_t kYuanMo = 100001;
  test_support::lay_monsters(R"({"100001":{"ID":100001,"名字":"元魔","头像":6049,"等级":1,"地图":1000,"x":40,"y":60,)"
                             R"("z":6,"状态":0,"对话":"把我击败将获得世道积分哦！[挑战元魔][离开/离开]"}})");
  std::vector<Player> players;
  for (int n = 0; n < 2; ++n) {
    players.push_back(player(n));
    character(id(n), R"("等级":40)");
    const net::ConnectionId c = players.back().connection;
    logic([c] {
      坐标记录 target;
      客户表().置坐标(c, 坐标记录{10, 20, 0, 1000}, target, false);
      客户表().置状态(c, 状态记录{});
    });
  }
  std::vector<Shown> ten;
  for (std::int32_t i = 1; i <= 10; ++i) ten.push_back({10000 + i, i, "元魔", 6049});

  click(players[0], kYuanMo);
  EXPECT_EQ(enemy_lineup(ask(players[0], kYuanMo, "挑战元魔")), ten);
  std::int32_t index = 0;
  战斗记录 fought;
  std::int32_t lock = -1;
  logic([&] {
    index = 战斗表().取索引(players[0].connection);
    战斗表().取成员(index, fought);
    lock = 怪物注册表().检查状态(kYuanMo);
  });
  ASSERT_GT(index, 0);
  EXPECT_EQ(fought.锁定怪物, kYuanMo);
  EXPECT_EQ(lock, 1);

  received(players[1]);  // the first team's look, fighting, on the map
  click(players[1], kYuanMo);
  const std::string told = "1F E5 " + world_test::text16("有队伍正在挑战") + " 00 00";
  bool refused = false;
  for (const 字节集& f : ask(players[1], kYuanMo, "挑战元魔")) {
    refused = refused || net_test::hex(std::span(f).subspan(10)) == told;
  }
  EXPECT_TRUE(refused);
  logic([&] { EXPECT_EQ(战斗表().取索引(players[1].connection), 0); });
}

}  // namespace encounter_battle_tests
