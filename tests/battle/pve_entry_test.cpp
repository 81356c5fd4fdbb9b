// The PVE entry over real sockets: the start packets a team receives, the fighting marks,
// the formation packets, and the starts it refuses. The enemy builders are the test's own.
#include "battle/pve_entry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/formations.h"
#include "battle/lineups/enemy_family.h"
#include "battle_fixture.h"
#include "core/random.h"
#include "net/online_fixture.h"
#include "packets.h"
#include "support/sample_data.h"

namespace {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::payloads;
using Packets = std::vector<std::string>;

class PveEntry : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
    logic([] {
      战斗表() = 战斗类{};
      战斗表().创建();
    });
    for (const char* builder : {"生成阵容_七杀星君", "生成阵容_新手战斗", "生成阵容_竞技场"}) {
      logic([&] {
        注册敌方生成(builder, [this, name = std::string(builder)](std::span<const 敌方实参> args, 阵容列表& enemy) {
          calls_.push_back({name, {args.begin(), args.end()}});
          if (name != "生成阵容_竞技场") enemy.加入(battle_test::monster(1));  // the arena spy appends nobody
        });
      });
    }
  }
  void TearDown() override {
    for (const char* builder : {"生成阵容_七杀星君", "生成阵容_新手战斗", "生成阵容_竞技场"}) {
      logic([&] { 注册敌方生成(builder, {}); });
    }
    logic([] { 战斗表() = 战斗类{}; });
    core::random::reset();
    test_support::unload_table("宠物配置");
    OnlineTest::TearDown();
  }

  // What the client gets within a short while, less the auto-battle panel field the
  // manager sends as it registers a battle (not this entry's).
  static Packets received(test_support::ProtocolClient& client) {
    Packets seen;
    while (auto p = client.read_packet(seen.empty() ? 1000ms : 300ms)) {
      for (const std::string& payload : payloads(*p)) {
        if (!payload.starts_with("FF F7")) seen.push_back(payload);
      }
    }
    return seen;
  }
  net::ConnectionId connection_of(int character) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(character); });
    return c;
  }
  状态记录 state_of(int character) {
    状态记录 s;
    logic([&] { s = 客户表().取状态(客户表().ID取客户(character)); });
    return s;
  }
  void start(int character, const char* kind, std::int32_t value = 0) {
    logic([&] { 进入战斗PVE(connection_of(character), kind, value); });
  }
  static std::string head(const std::string& payload) { return payload.substr(0, 5); }

  battle_test::RoundTimers timers_;
  std::vector<敌方调用> calls_;
};

TEST_F(PveEntry, SoloStartSendsTheBatchThenMarksThePlayer) {
  character(id(0), R"("等级":60,"参战":501,"最大气血":900,"气血储备":5)");
  cache(id(0), "宠物", R"({"501":{"ID":501,"名字":"青蛙","忠诚":90,"气血":300,"最大气血":300}})");
  auto& client = online(id(0));
  start(id(0), "七杀星君", 77);
  ASSERT_EQ(calls_, (std::vector<敌方调用>{{"生成阵容_七杀星君", {60}}}));
  const Packets seen = received(client);
  ASSERT_EQ(seen.size(), 8u) << testing::PrintToString(seen);
  EXPECT_EQ(seen[0], "0D FF 01 00 01");
  // The own side: the pet (place 8) before its owner (place 3), with their health.
  EXPECT_EQ(seen[1].substr(0, 8), "FD FB 02");
  EXPECT_NE(seen[1].find("00 00 01 F5 00 03 00 00 00 08"), std::string::npos) << seen[1];
  EXPECT_NE(seen[1].find("00 06 03 00 00 01 2C 00 07 03 00 00 01 2C"), std::string::npos) << "the pet's 300";
  EXPECT_NE(seen[1].find("00 06 03 00 00 03 84 00 07 03 00 00 03 84"), std::string::npos) << "the owner's 900";
  EXPECT_LT(seen[1].find(be32(501)), seen[1].find(be32(id(0))));
  EXPECT_EQ(seen[2].substr(0, 8), "FD F9 01");
  EXPECT_EQ(seen[3], "B0 55 00 01 01");
  EXPECT_EQ(head(seen[4]), "1D EB");
  EXPECT_EQ(seen[5], "FD CB 00 01 00 00 01 F5 01");
  EXPECT_EQ(seen[6], "F0 E7 " + be32(id(0)) + " 01 01") << "its own state, to its map";
  EXPECT_EQ(seen[7], "D2 29 00 00 00");
  EXPECT_EQ(state_of(id(0)).在战斗, 1);
  std::int32_t index = 0;
  战斗记录 record;
  logic([&] {
    index = 战斗表().取索引(connection_of(id(0)));
    战斗表().取成员(index, record);
  });
  ASSERT_NE(index, 0);
  EXPECT_EQ(record.类型, "七杀星君");
  EXPECT_EQ(record.战斗值, 77);
  EXPECT_EQ(record.阵营1.size(), 2u);

  // Fighting already: nothing at all.
  start(id(0), "七杀星君");
  EXPECT_TRUE(client.no_reply_within(300ms));
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(PveEntry, NewcomerFightIsForPlayersOutsideTeams) {
  character(id(0));
  auto& client = online(id(0));
  logic([&] {
    状态记录 s = 客户表().取状态(connection_of(id(0)));
    s.在队伍 = 1;
    客户表().置状态(connection_of(id(0)), s);
  });
  start(id(0), "新手战斗");
  const Packets tip = received(client);
  ASSERT_EQ(tip.size(), 1u);
  EXPECT_EQ(head(tip[0]), "1F E5");
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(state_of(id(0)).在战斗, 0);

  logic([&] { 客户表().置状态(connection_of(id(0)), 状态记录{}); });
  start(id(0), "新手战斗");
  const Packets seen = received(client);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "A0 05 00 11");
  EXPECT_EQ(seen[1], "0D FF 01 00 01");
}

TEST_F(PveEntry, StartsThatRegisterNothing) {
  character(id(0));
  character(id(1));
  auto& client = online(id(0));
  auto& mate = online(id(1));
  // A kind of no row, a builder not there, a builder that brings no enemy.
  logic([] { 注册敌方生成("生成阵容_元魔", {}); });
  for (const char* kind : {"冥炎巨兽", "元魔", "竞技场49"}) start(id(0), kind);
  logic([] { 注册敌方阵容(); });
  EXPECT_EQ(calls_.size(), 1u) << "only the arena's spy ran";
  // A member of the team already fighting.
  logic([&] {
    std::int32_t team = 0;
    ASSERT_TRUE(队伍表().创建队伍(connection_of(id(0)), id(0), team));
    ASSERT_TRUE(队伍表().增加队员(team, connection_of(id(1)), id(1)));
    状态记录 s;
    s.在战斗 = 1;
    客户表().置状态(connection_of(id(1)), s);
  });
  start(id(0), "七杀星君");
  EXPECT_TRUE(client.no_reply_within(300ms));
  EXPECT_TRUE(mate.no_reply_within(100ms));
  EXPECT_EQ(calls_.size(), 1u);
  logic([&] { EXPECT_EQ(战斗表().取索引(connection_of(id(0))), 0); });
  EXPECT_EQ(state_of(id(0)).在战斗, 0);
}

TEST_F(PveEntry, WithEveryIndexLiveNothingIsSentAndNobodyMarked) {
  character(id(0));
  auto& client = online(id(0));
  logic([] {
    for (std::int32_t i = 0; i < 战斗类::k记录数; ++i) {
      const 阵容列表 own = battle_test::side({battle_test::player(static_cast<net::ConnectionId>(900'000 + i), 7)});
      ASSERT_TRUE(战斗表().加入战斗(own, battle_test::side({battle_test::monster(1)}), 900'000 + i, 0, "巡逻", 0));
    }
  });
  start(id(0), "七杀星君");
  EXPECT_EQ(calls_.size(), 1u);
  EXPECT_TRUE(client.no_reply_within(300ms));
  EXPECT_EQ(state_of(id(0)).在战斗, 0);
}

}  // namespace
