// The tournament as players live it, started from the console with short stage boxes and
// played over the players' sockets: the sign-up at the tournament NPC and the team vote,
// the late answer once the invasion has begun, the 元魔 fights (won with fixed draws, or
// fled), a duel fled by one side, and a team alone in its bracket crowned when the duels
// begin, with its row and panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "arena/places.h"
#include "battle/battle_manager.h"
#include "battle/monsters/registry.h"
#include "core/random.h"
#include "core/text.h"
#include "schedule_fixture.h"
#include "support/concurrency.h"
#include "support/monster_registry.h"

namespace arena_test {

using namespace std::chrono_literals;

constexpr std::int32_t kCity = 5000;  // 天墉城
constexpr std::int32_t kNpc = 16380;  // the tournament NPC there, at (96, 60)
constexpr const char* kSignUp = "参加试道大会";
constexpr const char* kLateText = "#R试道大会#n报名时间已过，下次试道开启后再来吧！";
constexpr const char* kWinText = "恭喜你的队伍,本次取得胜利,获得1点试道积分!";
constexpr const char* kLossText = "真遗憾,你的队伍战败了,失去1点对决值,当对决值为0时将被清出试道场!";

class TournamentFlow : public Schedule {
 protected:
  void SetUp() override {
    Schedule::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_.monster_cache_port));
    monsters_.emplace();
    test_support::lay_monsters(std::nullopt);
    ASSERT_TRUE(sql_->exec("DELETE FROM `试道`"));
  }
  void TearDown() override {
    if (sql_) sql_->exec("DELETE FROM `试道`");
    core::random::reset();
    monsters_.reset();
    Schedule::TearDown();
  }

  // The operator starts the tournament: registration a minute later, then five seconds
  // for each stage, ten for the duels.
  void start() {
    boxes({"5", "5", "5"}, {"5", "5", "5", "10"});
    click(std::string(console::k配置窗口), std::string(k开启试道按钮));
  }
  // The clock moves on until the stage runs (stage 0: registration is open).
  void reach(int s) {
    for (int i = 0; i < 120 && !(flag() == 1 && stage() == s); ++i) seconds(1);
    ASSERT_EQ(flag(), 1);
    ASSERT_EQ(stage(), s);
  }

  // The client clicks the NPC or monster (1036), is shown its dialog and picks the option
  // (3038).
  static void pick(test_support::ProtocolClient& c, std::int32_t npc, const std::string& option) {
    ASSERT_TRUE(c.send_packet_hex("10 36 " + be32(npc) + " 00"));
    ASSERT_FALSE(until(c, "20 37").empty()) << "no dialog";
    ASSERT_TRUE(c.send_packet_hex("30 38 " + be32(npc) + " " + battle_test::gbk_text(option)));
  }
  // Reads the client's packets until one starts with the head (10 s at most); what it
  // read, empty when the head never came.
  static Packets until(test_support::ProtocolClient& c, const std::string& head) {
    Packets seen;
    while (auto p = c.read_packet()) {
      for (const std::string& payload : battle_test::payloads(*p)) seen.push_back(payload);
      if (std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.starts_with(head); })) return seen;
    }
    return {};
  }
  static bool has(const Packets& seen, const std::string& payload) {
    return std::find(seen.begin(), seen.end(), payload) != seen.end();
  }
  // Whether a world notice (3F FF) carrying the text was among the packets.
  static bool shouted(const Packets& seen, const std::string& text) {
    const std::string gbk = core::utf8_to_gbk(text);
    const std::string hex = net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
    return std::any_of(seen.begin(), seen.end(),
                       [&](const std::string& p) { return p.starts_with("3F FF") && p.find(hex) != std::string::npos; });
  }
  // The stage packet a client gets now with these scores.
  std::string stage_packet(int demon, int duel, int total) {
    发送缓冲 b;
    logic([&] { 取试道阶段包(b, demon, duel, total); });
    return battle_test::payloads(b).at(0);
  }
  // The 元魔 standing on the field.
  std::vector<std::int32_t> demons() {
    std::vector<std::int32_t> ids;
    logic([&] {
      怪物注册表().遍历地图(k试道场地图, [&](const 怪物记录& m) {
        if (m.text("名字") == "元魔") ids.push_back(m.integer("ID"));
      });
    });
    return ids;
  }
  bool monster_stands(std::int32_t id) {
    bool found = false;
    logic([&] { found = 怪物注册表().取怪物(id) != nullptr; });
    return found;
  }
  角色文档 doc(int i) {
    角色文档 d;
    logic([&] { d = 取角色(id(i)); });
    return d;
  }
  void scores(int i, int demon, int total) {
    logic([&] {
      角色文档 d = 取角色(id(i));
      d.set_int("元魔值", demon);
      d.set_int("世道总积分", total);
      置角色(d);
    });
  }
  // The members of the team present (not away), in team order.
  std::vector<std::int32_t> present(std::int32_t index) {
    std::vector<std::int32_t> ids;
    logic([&] {
      队伍记录 t;
      队伍表().取队伍_索引(index, t);
      for (const 队员记录& m : t.队员) {
        if (m.暂离 == 0) ids.push_back(m.角色ID);
      }
    });
    return ids;
  }

  std::optional<test_support::MonsterRegistryScope> monsters_;
};

// ---- the sign-up and the 元魔 fights

TEST_F(TournamentFlow, ATeamVotesInAndAFledDemonFightSendsWhoIsLeftToTown) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i = 0; i < 5; ++i) {
    c.push_back(&enter(i, std::string(R"("等级":75,"元魔值":3,"对决值":2,"世道总积分":7)") + kFit));
    place(i, kCity, 95, 60);
  }
  const std::int32_t three = formed({0, 1, 2});
  formed({3, 4});
  start();
  ASSERT_NO_FATAL_FAILURE(reach(0));
  drain();

  // A member asks; the vote goes to the team with the leader agreed, and the two others
  // agree over their sockets.
  ASSERT_NO_FATAL_FAILURE(pick(*c[1], kNpc, kSignUp));
  for (int i : {0, 1, 2}) EXPECT_FALSE(until(*c[i], "B0 37").empty()) << i;
  EXPECT_EQ(where(0).地图, kCity);
  const std::string zeroes = stage_packet(0, 0, 0);
  for (int i : {1, 2}) ASSERT_TRUE(c[i]->send_packet_hex("F9 08 75 4E"));
  for (int i : {0, 1, 2}) {
    EXPECT_TRUE(test_support::eventually([&] { return where(i) == 坐标记录{36, 54, 6, k试道场地图}; })) << i;
    EXPECT_TRUE(has(received(*c[i]), zeroes)) << i;
    const 角色文档 d = doc(i);
    EXPECT_EQ(d.integer("元魔值"), 0) << i;
    EXPECT_EQ(d.integer("对决值"), 0) << i;
    EXPECT_EQ(d.integer("世道总积分"), 0) << i;
  }

  // Once the invasion has begun the NPC turns a team away.
  ASSERT_NO_FATAL_FAILURE(reach(1));
  drain();
  ASSERT_NO_FATAL_FAILURE(pick(*c[3], kNpc, kSignUp));
  for (int i : {3, 4}) EXPECT_TRUE(has(received(*c[i]), tip(kLateText))) << i;
  EXPECT_EQ(where(3).地图, kCity);

  // The team meets a 元魔 and every member flees. A member who flees steps away from its
  // team, so only the last one, left leading, is walked: its scores fall to 0 and it is
  // sent to town; the others keep theirs and stay on the field.
  const std::vector<std::int32_t> ids = demons();
  ASSERT_FALSE(ids.empty());
  for (int i : {0, 1, 2}) scores(i, 1, 3);
  drain();
  ASSERT_NO_FATAL_FAILURE(pick(*c[0], ids[0], "挑战元魔"));
  ASSERT_TRUE(test_support::eventually([&] { return battle_of(0) != 0; }));
  const std::int32_t index = battle_of(0);
  EXPECT_EQ(record(index).类型, "元魔");
  for (int i : {1, 2}) EXPECT_EQ(battle_of(i), index) << i;
  drain();
  for (int i : {0, 1, 2}) flee(*c[i]);
  ASSERT_TRUE(round_played(index));
  for (int i : {0, 1, 2}) report(*c[i]);
  ASSERT_TRUE(test_support::eventually([&] { return battle_of(0) == 0 && battle_of(1) == 0 && battle_of(2) == 0; }));
  const std::vector<std::int32_t> left = present(three);
  ASSERT_EQ(left.size(), 1u);
  int walked = 0;
  for (int i : {0, 1, 2}) {
    const 角色文档 d = doc(i);
    if (id(i) == left[0]) {
      walked = i;
      EXPECT_EQ(d.integer("元魔值"), 0);
      EXPECT_EQ(d.integer("世道总积分"), 2);
      EXPECT_TRUE(test_support::eventually([&] { return where(i).地图 == kCity; }));
    } else {
      EXPECT_EQ(d.integer("元魔值"), 1) << i;
      EXPECT_EQ(d.integer("世道总积分"), 3) << i;
      EXPECT_EQ(where(i).地图, k试道场地图) << i;
    }
  }
  EXPECT_TRUE(has(received(*c[walked]), stage_packet(0, 0, 2)));
  // The 元魔 is free for another fight.
  EXPECT_TRUE(monster_stands(ids[0]));
}

// The world-map flight (80 00) onto the field takes only who signed up: a team that did
// not stays where it is, before the tournament and during its registration alike; a
// member of a team the sign-up moved there flies back onto it after a trip to town.
TEST_F(TournamentFlow, OnlyWhoSignedUpFliesOntoTheField) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i = 0; i < 2; ++i) {
    c.push_back(&enter(i, R"("等级":75)"));
    place(i, kCity, 95, 60);
  }
  formed({0});
  formed({1});
  const auto fly = [&](int i, std::int32_t map, std::int32_t x, std::int32_t y) {
    seconds(1);  // past the last map change
    ASSERT_TRUE(c[static_cast<std::size_t>(i)]->send_packet_hex("80 00 " + be32(map) + " " + be32(x) + " " + be32(y) + " 06"));
    received(*c[static_cast<std::size_t>(i)]);
  };
  const 坐标记录 town{95, 60, 0, kCity};
  fly(1, k试道场地图, 40, 50);
  EXPECT_EQ(where(1), town) << "no tournament";

  start();
  ASSERT_NO_FATAL_FAILURE(reach(0));
  ASSERT_NO_FATAL_FAILURE(pick(*c[0], kNpc, kSignUp));
  ASSERT_TRUE(test_support::eventually([&] { return where(0).地图 == k试道场地图; }));
  fly(1, k试道场地图, 40, 50);
  EXPECT_EQ(where(1), town) << "registration, not signed up";

  fly(0, kCity, 95, 60);
  ASSERT_EQ(where(0).地图, kCity);
  fly(0, k试道场地图, 40, 50);
  EXPECT_EQ(where(0), (坐标记录{40, 50, 6, k试道场地图})) << "signed up";
}

// A vote that ends while a member fights moves nobody onto the field: the fighter would
// leave its battle's map. Nobody is signed up; the team may vote again.
TEST_F(TournamentFlow, AVoteEndingInAFightMovesNobody) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i = 0; i < 2; ++i) {
    c.push_back(&enter(i, R"("等级":75)"));
    place(i, kCity, 95, 60);
  }
  formed({0, 1});
  start();
  ASSERT_NO_FATAL_FAILURE(reach(0));
  ASSERT_NO_FATAL_FAILURE(pick(*c[0], kNpc, kSignUp));
  ASSERT_FALSE(until(*c[1], "B0 37").empty());
  logic([&] {
    状态记录 s = 客户表().取状态(connection(1));
    s.在战斗 = 1;
    客户表().置状态(connection(1), s);
  });
  ASSERT_TRUE(c[1]->send_packet_hex("F9 08 75 4E"));
  received(*c[1]);
  for (int i : {0, 1}) {
    EXPECT_EQ(where(i).地图, kCity) << i;
    bool signed_up = true;
    logic([&] { signed_up = 试道已报名(id(i)); });
    EXPECT_FALSE(signed_up) << i;
  }
}

// Nor does a team bring onto the field anyone who did not sign up: joining a team there
// (the leader's yes to a request, a yes to a member's invitation), coming back to it and
// the leader's bringing a member over leave player 1 in town; player 2, who signed up,
// comes back onto the field from town.
TEST_F(TournamentFlow, NoTeamBringsAStrangerOntoTheField) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i = 0; i < 3; ++i) {
    c.push_back(&enter(i, R"("等级":75)"));
    place(i, kCity, 95, 60);
  }
  const std::int32_t signed_up = formed({0, 2});
  start();
  ASSERT_NO_FATAL_FAILURE(reach(0));
  ASSERT_NO_FATAL_FAILURE(pick(*c[0], kNpc, kSignUp));
  ASSERT_FALSE(until(*c[2], "B0 37").empty());  // the vote
  ASSERT_TRUE(c[2]->send_packet_hex("F9 08 75 4E"));  // the member's yes (30030)
  ASSERT_TRUE(test_support::eventually([&] { return where(0).地图 == k试道场地图 && where(2).地图 == k试道场地图; }));
  const 坐标记录 field = where(0);

  const auto text16 = [](const std::string& utf8) {
    封包写入类 w;
    w.写文本_短长度(utf8, true, true);
    return net_test::hex(w.取字节集());
  };
  const auto name = [&](int i) { return text16("检" + std::to_string(id(i))); };
  const auto send = [&](int i, const std::string& payload) {
    seconds(1);  // past the last map change
    ASSERT_TRUE(c[static_cast<std::size_t>(i)]->send_packet_hex(payload));
    received(*c[static_cast<std::size_t>(i)]);
  };
  // Player 1 in the team, following or away, while it stands in town.
  const auto member = [&](bool away) {
    logic([&] {
      ASSERT_TRUE(队伍表().增加队员(signed_up, connection(1), id(1)));
      if (away) 队伍表().暂离队伍(connection(1));
      客户表().置状态(connection(1), 状态记录{.在队伍 = 1, .是队员 = away ? 0 : 1});
    });
  };
  const struct {
    const char* what;
    std::function<void()> move;
  } cases[] = {
      {"the leader's yes to its request",
       [&] {
         send(1, "10 3C " + name(0) + " " + be32(id(0)) + " " + text16("request_join"));
         send(0, "10 24 " + name(1) + " " + text16("request_join"));
       }},
      {"its yes to a member's invitation",
       [&] {
         send(2, "10 3C " + name(1) + " " + be32(id(1)) + " " + text16("invite_join"));
         send(1, "10 24 " + name(2) + " " + text16("invite_join"));
       }},
      {"its coming back",
       [&] {
         member(true);
         send(1, "00 1C");
       }},
      {"the leader bringing it over",
       [&] {
         member(false);
         send(0, "10 98 " + be32(id(1)));
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    logic([&] {
      队伍表().减少队员(signed_up, connection(1));
      客户表().置状态(connection(1), 状态记录{});
    });
    place(1, kCity, 95, 60);
    k.move();
    EXPECT_EQ(where(1), (坐标记录{95, 60, 0, kCity}));
  }

  send(2, "80 00 " + be32(kCity) + " " + be32(95) + " " + be32(60) + " 06");
  ASSERT_EQ(where(2).地图, kCity);
  send(2, "10 20");
  send(2, "00 1C");
  EXPECT_EQ(where(2), field) << "signed up";
}

TEST_F(TournamentFlow, AWonDemonFightPaysEachMemberItsOwnDraws) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i = 0; i < 3; ++i) c.push_back(&fielded(i, 75, kFit));
  formed({0, 1, 2});
  start();
  ASSERT_NO_FATAL_FAILURE(reach(1));
  const std::vector<std::int32_t> ids = demons();
  ASSERT_FALSE(ids.empty());
  drain();
  ASSERT_NO_FATAL_FAILURE(pick(*c[0], ids[0], "挑战元魔"));
  ASSERT_TRUE(test_support::eventually([&] { return battle_of(0) != 0; }));
  const std::int32_t index = battle_of(0);
  // The 元魔 side falls; the leader's client reports the end.
  logic([&] {
    战斗记录 r;
    战斗表().取出成员组(index, r);
    for (阵容成员记录& m : r.阵营2) m.存活 = 0;
    战斗表().取出成员组(index, r);
  });
  drain();
  const struct {
    std::int32_t tao;
    std::int32_t experience;
    std::int32_t potential;
  } draws[] = {{300, 10000, 100000}, {777, 25555, 163333}, {1000, 40000, 200000}};
  std::vector<std::int32_t> script;
  for (const auto& d : draws) script.insert(script.end(), {d.tao, d.experience, d.potential});
  core::random::script(script);
  report(*c[0]);
  ASSERT_TRUE(test_support::eventually([&] { return doc(2).integer("潜能") != 0; }));
  EXPECT_EQ(core::random::script_left(), 0u);
  for (int i : {0, 1, 2}) {
    const 角色文档 d = doc(i);
    EXPECT_EQ(d.integer("道行"), draws[i].tao) << i;
    EXPECT_EQ(d.integer("经验"), draws[i].experience) << i;
    EXPECT_EQ(d.integer("潜能"), draws[i].potential) << i;
    EXPECT_EQ(d.integer("元魔值"), 1) << i;
    EXPECT_EQ(d.integer("世道总积分"), 1) << i;
    EXPECT_EQ(d.integer("等级"), 75) << i << ": the field collects experience without levelling";
    const Packets seen = received(*c[i]);
    EXPECT_TRUE(has(seen, tip("获得元魔积分1分"))) << i;
    EXPECT_TRUE(has(seen, stage_packet(1, 0, 1))) << i;
  }
  EXPECT_FALSE(monster_stands(ids[0]));
}

// ---- the duels

TEST_F(TournamentFlow, ATeamAloneInItsBracketIsCrownedWhenTheDuelsBegin) {
  std::vector<test_support::ProtocolClient*> c;
  for (auto [i, level] : {std::pair{0, 113}, std::pair{1, 113}, std::pair{2, 118}}) c.push_back(&fielded(i, level));
  start();
  ASSERT_NO_FATAL_FAILURE(reach(0));
  formed({0, 1, 2});  // signed up
  ASSERT_NO_FATAL_FAILURE(reach(2));
  drain();
  ASSERT_NO_FATAL_FAILURE(reach(3));
  const std::string name[] = {"检" + std::to_string(id(0)), "检" + std::to_string(id(1)), "检" + std::to_string(id(2))};
  const std::string shout = "恭喜!#Y" + name[0] + "#n,#Y" + name[1] + "#n,#Y" + name[2] +
                            "#n在本次试道大会中艺压群雄!获得本次试道大会#R110级#n的试道王者!";
  const std::string champions = std::to_string(id(0)) + "," + name[0] + ",113,0,0|" + std::to_string(id(1)) + "," +
                                name[1] + ",113,0,0|" + std::to_string(id(2)) + "," + name[2] + ",118,0,0";
  发送缓冲 panel;
  取试道界面(panel, champions);
  for (int i : {0, 1, 2}) {
    // The shout goes out with the crowning, the panel once the row is stored.
    const Packets seen = until(*c[i], "B0 60");
    EXPECT_TRUE(shouted(seen, shout)) << i;
    EXPECT_TRUE(has(seen, battle_test::payloads(panel).at(0))) << i;
    EXPECT_EQ(doc(i).text("//所有称谓.试道王者"), "试道王者") << i;
    EXPECT_EQ(where(i), kExit) << i;
    EXPECT_EQ(team_of(i), 0) << i;
  }
  const auto row = sql_->query("SELECT `王者队ID`, `日期` FROM `试道` WHERE `id` = '110'");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], champions);
  EXPECT_EQ(row[0][1], "16");
  EXPECT_TRUE(keys(110).empty());
}

TEST_F(TournamentFlow, ASideThatFleesLosesAndBothSidesAreTold) {
  std::vector<test_support::ProtocolClient*> c;
  for (int i = 0; i < 3; ++i) c.push_back(&fielded(i, 75, kFit));
  start();
  ASSERT_NO_FATAL_FAILURE(reach(0));
  const std::int32_t fleeing = formed({0});  // both signed up
  const std::int32_t staying = formed({1, 2});
  ASSERT_NO_FATAL_FAILURE(reach(3));
  const std::int32_t index = battle_of(0);
  ASSERT_NE(index, 0);
  EXPECT_EQ(battle_of(1), index);
  EXPECT_EQ(side_of(0), 1);
  drain();
  flee(*c[0]);
  idle(*c[1], id(1), id(0));
  idle(*c[2], id(2), id(0));
  ASSERT_TRUE(round_played(index));
  for (int i : {0, 1, 2}) report(*c[i]);
  ASSERT_TRUE(test_support::eventually([&] { return entry(70, fleeing).waiting == 1 && entry(70, staying).waiting == 1; }));
  EXPECT_EQ(entry(70, fleeing), (Entry{2, 0, 1}));
  // The winner's score becomes its leader's new duel value: 1 after a first win.
  EXPECT_EQ(entry(70, staying), (Entry{1, 0, 1}));
  EXPECT_EQ(doc(0).integer("对决值"), -1);
  const Packets lost = received(*c[0]);
  EXPECT_TRUE(has(lost, tip(kLossText)));
  EXPECT_TRUE(has(lost, stage_packet(0, -1, 0)));
  for (int i : {1, 2}) {
    EXPECT_EQ(doc(i).integer("对决值"), 1) << i;
    const Packets won = received(*c[i]);
    EXPECT_TRUE(has(won, tip(kWinText))) << i;
    EXPECT_TRUE(has(won, stage_packet(0, 1, 0))) << i;
  }
}

}  // namespace arena_test
