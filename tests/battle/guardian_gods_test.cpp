// The guardian-god challenge and its settlement, with a team of online players and the
// statue rows in the test MariaDB: who may challenge which NPC, and which statue each
// winner takes with its title.
#include "battle/settlement/guardian_gods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/lineups/enemy_family.h"
#include "battle_fixture.h"
#include "character/title_packet.h"
#include "net/online_fixture.h"
#include "packets.h"
#include "social/teams/team_table.h"
#include "support/concurrency.h"

namespace guardian_gods_tests {

using namespace std::chrono_literals;
using Packets = std::vector<std::string>;

constexpr const char* kTooStrong = "道友法力高深已经不能在此守护了";
constexpr const char* kElsewhere = "阁下法力高深，请去指定地图守护";
constexpr const char* kTitle = "天墉守护";

class GuardianGods : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    logic([] {
      注册敌方阵容();
      战斗表() = 战斗类{};
      战斗表().创建();
    });
    for (int n = 0; n < 5; ++n) {
      character(id(n), R"("等级":50)");
      clients_of_.push_back(&online(id(n)));
    }
  }
  void TearDown() override {
    if (sql_) {
      logic([] {
        战斗表() = 战斗类{};
        队伍表() = 队伍类{};
        队伍表().创建();
      });
    }
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    sql_->exec("DELETE FROM `守护神` WHERE id BETWEEN 800001 AND 800085");
  }

  net::ConnectionId connection_of(int character) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(character); });
    return c;
  }
  // Players 0 … count − 1 in one team, player 0 leading.
  void team(int count) {
    logic([&] {
      队伍表() = 队伍类{};
      队伍表().创建();
      std::int32_t number = 0;
      ASSERT_TRUE(队伍表().创建队伍(connection_of(id(0)), id(0), number));
      for (int n = 1; n < count; ++n) ASSERT_TRUE(队伍表().增加队员(number, connection_of(id(n)), id(n)));
    });
  }
  void seat(int npc, const std::string& holder) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `守护神` (id, 地图, 坐标, 称谓, 角色, 宠物) VALUES (" + std::to_string(npc) +
                           ", 5000, '130,80,2', '" + kTitle + "', '" + holder + "', '')"))
        << sql_->error();
  }
  // What the client has been sent so far (replies_to).
  Packets received(test_support::ProtocolClient& client) {
    Packets seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : battle_test::payloads(p)) seen.push_back(payload);
    }
    return seen;
  }
  std::string row(int npc, const char* column) {
    const auto r = sql_->query("SELECT `" + std::string(column) + "` FROM `守护神` WHERE id = " + std::to_string(npc));
    return r.empty() ? std::string("<none>") : r.front().front();
  }

  std::vector<test_support::ProtocolClient*> clients_of_;
};

// Only a team of five may challenge, and only with the challenger's level inside the
// NPC's band; the challenged id is kept even when the NPC is none of the bands.
TEST_F(GuardianGods, WhoMayChallengeWhichStatue) {
  const struct {
    int members, level, npc;
    const char* tip;  // nullptr: no tip, the challenge goes on
    int npcid;        // what the challenger's "npcid" holds afterwards
  } cases[] = {
      {4, 50, 800001, "组满5个人再来挑战", 0},
      {5, 50, 800001, nullptr, 800001},
      {5, 50, 800010, nullptr, 800010},  // band 48 to 62
      {5, 50, 800011, kTooStrong, 800011},
      {5, 44, 800005, kTooStrong, 800005},
      {5, 56, 800005, nullptr, 800005},
      {5, 57, 800005, kTooStrong, 800005},
      {5, 106, 800061, kTooStrong, 800061},
      {5, 106, 800062, kElsewhere, 800062},
      {5, 137, 800085, nullptr, 800085},
      {5, 50, 900000, nullptr, 900000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.npc) + " at " + std::to_string(c.level));
    team(c.members);
    character(id(0), R"("等级":)" + std::to_string(c.level));
    received(*clients_of_[0]);
    logic([&] { 挑战守护神(connection_of(id(0)), c.npc); });
    const Packets seen = received(*clients_of_[0]);
    EXPECT_EQ(seen, c.tip == nullptr ? Packets{} : Packets{battle_test::tip(c.tip)});
    EXPECT_EQ(cached(id(0), "角色").integer("npcid"), c.npcid);
  }
}

// The challenge that passes starts the fight against the statues around the NPC.
TEST_F(GuardianGods, APassingChallengeFightsTheStatues) {
  seat(800002, R"({"名字":"石敢当","等级":50})");
  seat(800003, R"({"名字":"玉面判官","等级":50})");
  team(5);
  logic([&] { 挑战守护神(connection_of(id(0)), 800003); });
  std::int32_t index = 0;
  ASSERT_TRUE(test_support::eventually([&] {
    logic([&] { index = 战斗表().取索引(connection_of(id(0))); });
    return index != 0;
  }));
  战斗记录 record;
  logic([&] { 战斗表().取成员(index, record); });
  EXPECT_EQ(record.类型, "挑战守护神");
  EXPECT_EQ(record.战斗值, 800003);
  ASSERT_EQ(record.阵营2.size(), 2u);
  EXPECT_EQ(record.阵营2[0].名字, "玉面判官");
  EXPECT_EQ(record.阵营2[1].名字, "石敢当");
}

// A won fight against 800003: members 1 to 5 take 800003, 800002, 800001, 800004 and
// 800005, with their character, their fighting pet (or none) and the statue's title.
TEST_F(GuardianGods, WinnersTakeTheStatuesAroundTheChallengedOne) {
  for (int npc = 800001; npc <= 800005; ++npc) seat(npc, R"({"名字":"石敢当"})");
  team(5);
  character(id(0), R"("等级":50,"npcid":800003,"参战":77)");
  cache(id(0), "宠物", R"({"77":{"ID":77,"名字":"灵狐","等级":48}})");
  for (test_support::ProtocolClient* c : clients_of_) received(*c);

  const std::vector<std::int32_t> fought{id(0), id(1), id(2), id(3), id(4)};
  logic([&] { 战斗结算_挑战守护神(connection_of(id(0)), 0, 0, fought); });
  EXPECT_TRUE(sent_nothing(*clients_of_[0])) << "a lost fight settles nothing";

  logic([&] { 战斗结算_挑战守护神(connection_of(id(0)), 0, 1, fought); });
  const int seats[] = {800003, 800002, 800001, 800004, 800005};
  ASSERT_TRUE(test_support::eventually([&] { return row(800005, "角色").find("检") != std::string::npos; }));
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    const 配置表 holder = 配置表::from_text(row(seats[n], "角色"));
    EXPECT_EQ(holder.text("名字"), "检" + std::to_string(id(n)));
    EXPECT_EQ(holder.text("称谓"), kTitle);
    EXPECT_EQ(row(seats[n], "宠物"), n == 0 ? R"({"ID":77,"名字":"灵狐","等级":48})" : "");
    const 配置表 member = cached(id(n), "角色");
    EXPECT_EQ(member.text("称谓"), kTitle);
    EXPECT_EQ(member.text("//所有称谓." + std::string(kTitle)), kTitle);
    发送缓冲 field;
    更新角色面板包_文本型(field, id(n), "002404", kTitle);
    const Packets seen = received(*clients_of_[static_cast<std::size_t>(n)]);
    EXPECT_NE(std::find(seen.begin(), seen.end(), battle_test::payloads(field).at(0)), seen.end());
  }
}

// Over the socket: the statues go to the players the battle names as its fighters, in
// team order. The fifth member follows the team but did not fight (as one who joined
// while it fought would): it takes no statue, and the fifth statue keeps its holder.
TEST_F(GuardianGods, OnlyTheFightersTakeStatues) {
  for (int npc = 800001; npc <= 800005; ++npc) seat(npc, R"({"名字":"石敢当"})");
  team(5);
  character(id(0), R"("等级":50,"npcid":800003)");
  阵容列表 own;
  for (int n = 0; n < 4; ++n) own.加入(battle_test::player(connection_of(id(n)), id(n)));
  阵容成员记录 fallen = battle_test::monster(1);
  fallen.存活 = 0;
  logic([&] { ASSERT_GT(battle_test::register_battle(own, battle_test::side({fallen}), "挑战守护神", 800003), 0); });
  received(*clients_of_[0]);
  ASSERT_TRUE(clients_of_[0]->send_packet_hex("22 04"));
  const int seats[] = {800003, 800002, 800001, 800004};
  ASSERT_TRUE(test_support::eventually([&] { return row(800004, "角色").find("检") != std::string::npos; }));
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(配置表::from_text(row(seats[n], "角色")).text("名字"), "检" + std::to_string(id(n))) << n;
  }
  EXPECT_EQ(配置表::from_text(row(800005, "角色")).text("名字"), "石敢当");
  EXPECT_EQ(cached(id(4), "角色").text("称谓"), "");
}

}  // namespace guardian_gods_tests
