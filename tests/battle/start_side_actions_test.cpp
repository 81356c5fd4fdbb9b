// What a battle start does besides its packets, over real sockets: the pet-summon
// windows closed for the players whose pets are out, and the shout of 杀戮魔皇 with its
// 杀戮 mark.
#include "battle/start_side_actions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "core/random.h"
#include "net/bytes_text.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/online_fixture.h"
#include "packets.h"
#include "social/teams/team_table.h"

namespace {

using namespace std::chrono_literals;
using battle_test::payloads;
using Packets = std::vector<std::string>;

class StartSideActions : public net_test::OnlineTest {
 protected:
  void TearDown() override {
    core::random::reset();
    OnlineTest::TearDown();
  }

  // The payloads the client has been sent so far (replies_to).
  Packets received(test_support::ProtocolClient& client) {
    Packets seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) seen.push_back(payload);
    }
    return seen;
  }

  // The shout of the lord on the battle channel 17: its speaker, name and line, then its
  // level 150 and no frames at the end.
  static bool is_lord_shout(const std::string& payload, std::int32_t lord) {
    封包写入类 head;
    head.写十六进制("3F FF 00 11");
    head.写整数(lord, true);
    head.写文本("杀戮魔皇");
    head.写文本_短长度("吾等同生，尔等共死！", true, true);
    return payload.starts_with(net_test::hex(head.取字节集())) &&
           payload.ends_with("00 1F 02 00 96 00 28 07 00 00 0B CF 04 00 0B D0 04 00");
  }

  net::ConnectionId connection_of(int character) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(character); });
    return c;
  }
};

TEST_F(StartSideActions, SummonWindowClosesForPlayersWithPetsOut) {
  character(id(0), R"("参战":501,"掠阵":502)");
  character(id(1), R"("参战":0,"掠阵":503)");
  character(id(2));
  auto& both = online(id(0));
  auto& reserve = online(id(1));
  auto& none = online(id(2));
  阵容列表 own;
  for (int i : {0, 1, 2}) own.加入(battle_test::player(connection_of(id(i)), id(i)));
  own.加入(battle_test::member(k类别宠物, 501));
  logic([&] { 宠物是否参战(own); });
  EXPECT_EQ(received(both), Packets{"FD CB 00 02 00 00 01 F5 01 00 00 01 F6 01"});
  EXPECT_EQ(received(reserve), Packets{"FD CB 00 01 00 00 01 F7 01"});
  EXPECT_TRUE(sent_nothing(none));
}

TEST_F(StartSideActions, SideSendReachesItsPlayersOnly) {
  character(id(0));
  character(id(1));
  auto& fighter = online(id(0));
  auto& outside = online(id(1));
  阵容列表 s;
  s.加入(battle_test::player(connection_of(id(0)), id(0)));
  s.加入(battle_test::player(0, id(3)));
  阵容成员记录 pet_with_connection = battle_test::member(k类别宠物, 501);
  pet_with_connection.连接ID = connection_of(id(1));  // only players are sent to
  s.加入(pet_with_connection);
  发送缓冲 round;
  round.追加(十六进制到字节集("4D 5A 00 00 00 00 00 00 00 03 B0 55 01"));
  logic([&] { 群发_阵容(s, round); });
  EXPECT_EQ(received(fighter), Packets{"B0 55 01"});
  EXPECT_TRUE(sent_nothing(outside));
}

// The mark goes to the caller's team members present: here the caller and a mate, not a
// member away nor a fighter of the side outside the team.
TEST_F(StartSideActions, KillingLordMarksOneOtherEnemyForTheTeam) {
  for (int i : {0, 1, 2, 3}) character(id(i));
  auto& caller = online(id(0));
  auto& mate = online(id(1));
  auto& away = online(id(2));
  auto& outsider = online(id(3));
  logic([&] {
    std::int32_t team = 0;
    ASSERT_TRUE(队伍表().创建队伍(connection_of(id(0)), id(0), team));
    ASSERT_TRUE(队伍表().增加队员(team, connection_of(id(1)), id(1)));
    ASSERT_TRUE(队伍表().增加队员(team, connection_of(id(2)), id(2)));
    队伍表().暂离队伍(connection_of(id(2)));
  });
  阵容列表 own;
  for (int i : {0, 1, 3}) own.加入(battle_test::player(connection_of(id(i)), id(i)));
  阵容成员记录 lord = battle_test::monster(2);
  lord.名字 = "杀戮魔皇";
  阵容列表 enemy = battle_test::side({battle_test::monster(1), lord, battle_test::monster(3)});
  core::random::script({2});  // the second of the two others
  logic([&] { 杀戮魔皇对话(connection_of(id(0)), enemy, own); });
  EXPECT_EQ(core::random::script_left(), 0u);
  EXPECT_EQ(enemy[0].状态.杀戮, 0);
  EXPECT_EQ(enemy[1].状态.杀戮, 0);
  EXPECT_EQ(enemy[2].状态.杀戮, 5);
  // The own side hears the shout; the caller's present team sees the mark.
  const std::string mark = "2D ED 00 00 27 13 00 03 00 00 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00 00 00 00";
  for (test_support::ProtocolClient* client : {&caller, &mate}) {
    const Packets got = received(*client);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(is_lord_shout(got[0], lord.成员ID)) << got[0];
    EXPECT_EQ(got[1], mark);
  }
  const Packets outside = received(outsider);
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_TRUE(is_lord_shout(outside[0], lord.成员ID)) << outside[0];
  EXPECT_TRUE(sent_nothing(away));
}

// A caller in no team is a team of one: it sees the mark.
TEST_F(StartSideActions, KillingLordMarksForACallerWithoutTeam) {
  character(id(0));
  auto& caller = online(id(0));
  阵容列表 own;
  own.加入(battle_test::player(connection_of(id(0)), id(0)));
  阵容成员记录 lord = battle_test::monster(1);
  lord.名字 = "杀戮魔皇";
  阵容列表 enemy = battle_test::side({lord, battle_test::monster(2)});
  core::random::script({1});
  logic([&] { 杀戮魔皇对话(connection_of(id(0)), enemy, own); });
  EXPECT_EQ(enemy[1].状态.杀戮, 5);
  const Packets got = received(caller);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], "2D ED 00 00 27 12 00 03 00 00 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00 00 00 00");
}

TEST_F(StartSideActions, KillingLordAloneOrAbsentMarksNobody) {
  character(id(0));
  auto& caller = online(id(0));
  阵容列表 own;
  own.加入(battle_test::player(connection_of(id(0)), id(0)));
  阵容成员记录 lord = battle_test::monster(1);
  lord.名字 = "杀戮魔皇";
  const struct {
    const char* what;
    阵容列表 enemy;
    std::size_t shouts;
  } cases[] = {
      {"alone: it shouts, nobody to mark", battle_test::side({lord}), 1},
      {"absent: nothing", battle_test::side({battle_test::monster(2)}), 0},
  };
  for (auto k : cases) {
    SCOPED_TRACE(k.what);
    core::random::script({1});
    logic([&] { 杀戮魔皇对话(connection_of(id(0)), k.enemy, own); });
    EXPECT_EQ(core::random::script_left(), 1u);  // nothing drawn
    for (const 阵容成员记录& m : k.enemy) EXPECT_EQ(m.状态.杀戮, 0);
    EXPECT_EQ(received(caller).size(), k.shouts);
  }
}

}  // namespace
