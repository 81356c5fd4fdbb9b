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
#include "world/figure_table.h"

namespace guardian_gods_tests {

using namespace std::chrono_literals;
using Packets = std::vector<std::string>;

constexpr const char* kTooStrong = "道友法力高深已经不能在此守护了";
constexpr const char* kElsewhere = "阁下法力高深，请去指定地图守护";
constexpr const char* kTitle = "天墉守护";
constexpr std::int32_t kCity = 5000;  // 天墉城, where the test's guardian gods stand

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
    sql_->exec("DELETE FROM `守护神` WHERE id BETWEEN 800001 AND 800085 OR id = 900000");
    人物表().刷新();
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
  // A guardian god standing on 天墉城 with its holder; its dialog offers the challenge.
  void seat(int npc, const std::string& holder) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `守护神` (id, 地图, 坐标, 称谓, 角色, 宠物, 对话) VALUES (" +
                           std::to_string(npc) + ", " + std::to_string(kCity) + ", '130,80,2', '" + kTitle + "', '" +
                           holder + "', '', '守护此地。[挑战守护神][离开]')"))
        << sql_->error();
  }
  // Character n stands on the map.
  void stand(int n, std::int32_t map) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(connection_of(id(n)), 坐标记录{130, 82, 2, map}, target, false);
    });
  }
  // The battle player 0 fights once it has started; the empty record when none does.
  战斗记录 leaders_fight() {
    std::int32_t index = 0;
    EXPECT_TRUE(test_support::eventually([&] {
      logic([&] { index = 战斗表().取索引(connection_of(id(0))); });
      return index != 0;
    }));
    战斗记录 record;
    logic([&] { 战斗表().取成员(index, record); });
    return record;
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
  // Each god stands where the team does, with nobody to fight in its seat.
  for (const auto& c : cases) {
    if (row(c.npc, "id") == "<none>") seat(c.npc, "");
  }
  ASSERT_TRUE(人物表().刷新());
  for (int n = 0; n < 5; ++n) stand(n, kCity);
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
  ASSERT_TRUE(人物表().刷新());
  for (int n = 0; n < 5; ++n) stand(n, kCity);
  team(5);
  logic([&] { 挑战守护神(connection_of(id(0)), 800003); });
  const 战斗记录 record = leaders_fight();
  EXPECT_EQ(record.类型, "挑战守护神");
  EXPECT_EQ(record.战斗值, 800003);
  ASSERT_EQ(record.阵营2.size(), 2u);
  EXPECT_EQ(record.阵营2[0].名字, "玉面判官");
  EXPECT_EQ(record.阵营2[1].名字, "石敢当");
}

// A guardian god is fought where it stands, by five standing there. Its dialog, offered
// beside it, stays offered: a team that has gone elsewhere since, or whose fifth member
// stands elsewhere, fights nothing (the fight would take only those on the map, and its
// winners would take the god's seats), and the challenged id is not kept.
TEST_F(GuardianGods, AGodIsFoughtWhereItStandsByFive) {
  constexpr int kGod = 800003;
  seat(800002, R"({"名字":"石敢当","等级":50})");
  seat(kGod, R"({"名字":"玉面判官","等级":50})");
  ASSERT_TRUE(人物表().刷新());
  team(5);
  const struct {
    const char* what;
    std::int32_t team_map, fifth_map;
    Packets tips;
    int npcid;
  } rows[] = {
      {"the team gone to 揽仙镇", 1000, 1000, {}, 0},
      {"the fifth member in 揽仙镇", kCity, 1000, {battle_test::tip("组满5个人再来挑战")}, 0},
      {"all five beside it", kCity, kCity, {}, kGod},
  };
  auto& leader = *clients_of_[0];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    for (int n = 0; n < 5; ++n) stand(n, kCity);
    ASSERT_TRUE(leader.send_packet_hex("10 36 " + battle_test::be32(kGod) + " 00"));
    const Packets shown = received(leader);
    ASSERT_TRUE(std::ranges::any_of(shown, [](const std::string& p) { return p.starts_with("20 37"); }));
    for (int n = 0; n < 4; ++n) stand(n, r.team_map);
    stand(4, r.fifth_map);
    ASSERT_TRUE(leader.send_packet_hex("30 38 " + battle_test::be32(kGod) + " " + battle_test::gbk_text("挑战守护神")));
    Packets seen = received(leader);
    std::erase_if(seen, [](const std::string& p) { return !p.starts_with("1F E5"); });  // the tips
    EXPECT_EQ(seen, r.tips);
    EXPECT_EQ(cached(id(0), "角色").integer("npcid"), r.npcid);
  }
  // The last row fights (its line-up is read on a worker first).
  const 战斗记录 record = leaders_fight();
  EXPECT_EQ(record.类型, "挑战守护神");
  EXPECT_EQ(record.战斗值, kGod);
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
