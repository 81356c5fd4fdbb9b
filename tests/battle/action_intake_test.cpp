// The intake of the round's actions over real sockets: the replies to each kind, what is
// stored, when a round is complete, the round's script to each side, and the actions
// that are refused. The round actions are a stand-in (round_double.h).
#include "battle/action_intake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/auto_battle.h"
#include "battle/round_timer.h"
#include "battle_fixture.h"
#include "core/executor.h"
#include "core/random.h"
#include "core/text.h"
#include "net/online_fixture.h"
#include "packets.h"
#include "pets/auto_battle.h"
#include "round_double.h"
#include "support/sample_data.h"

namespace {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::payloads;
using Packets = std::vector<std::string>;

std::string be16(std::int32_t v) {
  const std::uint8_t b[] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  return net_test::hex(b);
}

std::string ack(std::int32_t actor, std::int32_t kind, std::int32_t skill) {
  return "90 19 01 " + be32(actor) + " 01 " + be16(kind) + " " + be32(skill) + " 00";
}
std::string done(std::int32_t player) { return "2D C1 " + be32(player) + " 00 00"; }
std::string start(std::int32_t round, std::int32_t actor, std::int32_t kind, std::int32_t target, std::int32_t skill) {
  return "4D F7 " + be16(round) + " " + be32(actor) + " " + be16(kind) + " " + be32(target) + " " + be32(skill);
}
std::string end(std::int32_t actor) { return "1D E7 " + be32(actor); }
// The panel field "013301" (auto battle) set to 1.
std::string auto_on(std::int32_t player) { return "FF F7 " + be32(player) + " 00 01 01 33 01 01"; }

// One played action of a script, read back from its 4D F7.
struct Step {
  std::int32_t actor;
  std::int32_t kind;
  std::int32_t target;
  std::int32_t skill;
};
std::vector<Step> steps(const Packets& script) {
  std::vector<Step> out;
  auto word = [](const std::string& p, std::size_t at, std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = v << 8 | static_cast<std::uint32_t>(std::stoul(p.substr((at + i) * 3, 2), nullptr, 16));
    return static_cast<std::int32_t>(bytes == 2 ? static_cast<std::int16_t>(v) : static_cast<std::int32_t>(v));
  };
  for (const std::string& p : script) {
    if (p.rfind("4D F7", 0) != 0 || word(p, 4, 4) == 0) continue;
    out.push_back({word(p, 4, 4), word(p, 8, 2), word(p, 10, 4), word(p, 14, 4)});
  }
  return out;
}

// What every side's script opens with, round R, with the stand-in's marks.
Packets opening(int side, std::int32_t round) {
  return {side == 1 ? "AA 01" : "AA 02", start(round, 0, 0, 0, 0), end(0), "AA 00", start(0, 0, 0, 0, 0), end(0),
          "AA 03", side == 1 ? "AA 11" : "AA 12"};
}

Packets operator+(Packets a, const Packets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(RoundScriptPackets, FramesNoticeOfADoneFighter) {
  发送缓冲 buffer;
  开始出手(buffer, 0x01020304, 0x0A0B0C0D, 3, 15, 7);
  结束出手(buffer, 0x01020304);
  出手完成请等待(buffer, 3001);
  EXPECT_EQ(payloads(buffer), (Packets{"4D F7 00 07 01 02 03 04 00 03 0A 0B 0C 0D 00 00 00 0F", "1D E7 01 02 03 04",
                                       "2D C1 00 00 0B B9 00 00"}));
}

class ActionIntake : public net_test::OnlineTest {
 protected:
  static constexpr std::int32_t kMonster = 10001;

  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("技能配置"));
    logic([] {
      战斗表() = 战斗类{};
      战斗表().创建();
    });
  }
  void TearDown() override {
    if (sql_) logic([] { 战斗表() = 战斗类{}; });
    test_support::unload_table("技能配置");
    core::random::reset();
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    等待自动方法写完();
    if (!core::run_on_logic(忘记自动方法)) 忘记自动方法();
    for (int i = 0; i < kCount; ++i) {
      文档缓存().remove(自动方法键(id(i)));
      文档缓存().remove(自动方法键(pet(i)));
    }
  }

  // Pet ids of this test's characters.
  std::int32_t pet(int i) const { return id(i) + 500'000; }

  net::ConnectionId connection(int i) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(id(i)); });
    return c;
  }
  // Character i in the game, as a fighter with some speed.
  test_support::ProtocolClient& join(int i, const std::string& members = "") {
    character(id(i), members);
    test_support::ProtocolClient& client = online(id(i));
    clients_by_id_[id(i)] = &client;
    return client;
  }
  // The battle start tells each player its auto switch (the panel field 013301): read
  // here, so that the tests see what the round brings.
  void switch_told(const 阵容列表& side) {
    for (const 阵容成员记录& m : side) {
      const auto client = clients_by_id_.find(m.成员ID);
      if (m.类别 != k类别玩家 || client == clients_by_id_.end()) continue;
      const Packets seen = payloads(client->second->read_packet().value_or(字节集{}));
      ASSERT_EQ(seen.size(), 1u) << m.成员ID;
      EXPECT_EQ(seen[0].rfind("FF F7 " + be32(m.成员ID) + " 00 01 01 33 01", 0), 0u) << seen[0];
    }
  }
  阵容成员记录 fighter(int i, std::int32_t speed = 100) {
    阵容成员记录 m = battle_test::player(connection(i), id(i));
    m.属性.速度 = speed;
    return m;
  }
  阵容成员记录 pet_of(阵容成员记录& owner, int i, std::int32_t speed = 90) {
    阵容成员记录 p = battle_test::member(k类别宠物, pet(i));
    p.关联ID = owner.成员ID;
    p.属性.速度 = speed;
    owner.关联ID = p.成员ID;
    return p;
  }
  static 阵容成员记录 monster(int n = 1) { return battle_test::monster(n); }

  std::int32_t fight(const 阵容列表& own, const 阵容列表& enemy) {
    std::int32_t index = 0;
    logic([&] { index = battle_test::register_battle(own, enemy); });
    switch_told(own);
    return index;
  }
  std::int32_t fight_players(const 阵容列表& one, const 阵容列表& two) {
    std::int32_t index = 0;
    logic([&] {
      ASSERT_TRUE(战斗表().加入战斗(one, two, one[0].连接ID, two[0].连接ID, "切磋", 0));
      index = 战斗表().取索引(one[0].连接ID);
    });
    switch_told(one);
    switch_told(two);
    return index;
  }

  // A copy of the battle's member with that id.
  阵容成员记录 member(std::int32_t index, std::int32_t member_id) {
    阵容成员记录 found;
    logic([&] {
      战斗记录 record;
      ASSERT_TRUE(战斗表().取成员(index, record));
      for (int s : {1, 2}) {
        for (const 阵容成员记录& m : record.阵营(s)) {
          if (m.成员ID == member_id) found = m;
        }
      }
    });
    return found;
  }
  std::int32_t round_of(std::int32_t index) {
    std::int32_t round = 0;
    logic([&] {
      战斗记录 record;
      战斗表().取成员(index, record);
      round = record.回合;
    });
    return round;
  }

  static void act(test_support::ProtocolClient& client, std::int32_t actor, std::int32_t target, std::int32_t kind,
                  std::int32_t skill, const std::string& a = "", const std::string& b = "") {
    ASSERT_TRUE(client.send_packet_hex("32 02 " + be32(actor) + " " + be32(target) + " " + be32(kind) + " " +
                                       be32(skill) + " " + battle_test::gbk_text(a) + " " + battle_test::gbk_text(b) + " 00 00"));
  }

  // The payloads the client has been sent so far (replies_to).
  Packets received(test_support::ProtocolClient& client) {
    Packets seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) seen.push_back(payload);
    }
    return seen;
  }

  battle_test::RoundTimers timers_;
  battle_test::ScriptedRounds rounds_;
  std::map<std::int32_t, test_support::ProtocolClient*> clients_by_id_;
};

// Kinds 1 to 3 are acknowledged and become the automatic action; 16 is a spell; 52 gets
// its fixed reply and nothing else; the others are stored without a reply. The team mate
// has not acted, so no round is resolved.
TEST_F(ActionIntake, EachKindGetsItsReply) {
  auto& a = join(0);
  auto& b = join(1);
  const std::int32_t index = fight(battle_test::side({fighter(0), fighter(1)}), battle_test::side({monster()}));
  ASSERT_GT(index, 0);
  struct Case {
    std::int32_t kind;
    std::int32_t stored;  // 动作类型 afterwards
    bool acknowledged;
  };
  const Case cases[] = {{1, 1, true},  {2, 2, true},  {3, 3, true},   {16, 3, true}, {52, 3, false},
                        {4, 4, false}, {7, 7, false}, {8, 8, false},  {14, 14, false}, {15, 15, false}};
  for (const Case& c : cases) {
    act(a, id(0), kMonster, c.kind, 15);
    Packets expected;
    if (c.kind == 52) {
      expected = {"2D D3 00 01 E5 CD 00 00"};
    } else {
      if (c.acknowledged) expected.push_back(ack(id(0), c.stored, 15));
      expected.push_back(done(id(0)));
    }
    EXPECT_EQ(received(a), expected) << "kind " << c.kind;
    if (c.kind != 52) {
      EXPECT_EQ(received(b), Packets{done(id(0))}) << "kind " << c.kind;
    }
    const 阵容成员记录 stored = member(index, id(0));
    EXPECT_EQ(stored.动作类型, c.stored) << "kind " << c.kind;
    EXPECT_EQ(stored.动作参数, 15) << "kind " << c.kind;
    EXPECT_EQ(stored.目标ID, kMonster) << "kind " << c.kind;
    EXPECT_EQ(stored.待出手, 1) << "kind " << c.kind;
  }
  EXPECT_TRUE(sent_nothing(b));
  EXPECT_EQ(round_of(index), 1);
}

TEST_F(ActionIntake, AnAcknowledgedActionIsKeptAsTheAutomaticOne) {
  auto& a = join(0);
  join(1);
  fight(battle_test::side({fighter(0), fighter(1)}), battle_test::side({monster()}));
  act(a, id(0), kMonster, 4, 7);  // an item: not kept
  received(a);
  等待自动方法写完();
  EXPECT_FALSE(文档缓存().get(自动方法键(id(0))).has_value());
  act(a, id(0), kMonster, 16, 41);
  received(a);
  // Written behind: the cache has it once the writer is done.
  等待自动方法写完();
  EXPECT_EQ(配置表::from_text(文档缓存().get(自动方法键(id(0))).value_or("")).dump(), R"({"方式":3,"技能":41})");
  const auto ttl = test_support::raw_cache_ttl(settings_.cache_port, core::utf8_to_gbk(自动方法键(id(0))));
  ASSERT_TRUE(ttl.has_value());
  EXPECT_LE(*ttl, 8640);
  EXPECT_GT(*ttl, 8600);
}

TEST_F(ActionIntake, ACaptureIsTheSendersOwnCharactersAction) {
  auto& a = join(0);
  auto& b = join(1);
  const std::int32_t index = fight(battle_test::side({fighter(0), fighter(1)}), battle_test::side({monster()}));
  ASSERT_TRUE(a.send_packet_hex("12 08 " + be32(kMonster)));
  EXPECT_EQ(received(a), Packets{done(id(0))});
  EXPECT_EQ(received(b), Packets{done(id(0))});
  const 阵容成员记录 stored = member(index, id(0));
  EXPECT_EQ(stored.动作类型, 15);
  EXPECT_EQ(stored.动作参数, 0);
  EXPECT_EQ(stored.目标ID, kMonster);
}

// A solo player completes the round with its action: the round is resolved and sent at
// once, after the acknowledgement and the notice.
TEST_F(ActionIntake, ASoloPlayersActionResolvesTheRound) {
  auto& a = join(0);
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({monster()}));
  act(a, id(0), kMonster, 2, 0);
  EXPECT_EQ(received(a), (Packets{ack(id(0), 2, 0), done(id(0))} + opening(1, 1) +
                          Packets{start(1, id(0), 2, kMonster, 0), end(id(0)), "AA 21 " + be32(id(0))}));
  EXPECT_EQ(round_of(index), 2);
  EXPECT_EQ(member(index, id(0)).待出手, 0);
}

TEST_F(ActionIntake, APetsActionCompletesItsOwners) {
  auto& a = join(0);
  阵容成员记录 owner = fighter(0);
  const 阵容成员记录 p = pet_of(owner, 0);
  const std::int32_t index = fight(battle_test::side({p, owner}), battle_test::side({monster()}));
  act(a, id(0), kMonster, 3, 15);
  EXPECT_EQ(received(a), Packets{ack(id(0), 3, 15)});
  act(a, pet(0), kMonster, 2, 0);
  EXPECT_EQ(received(a), (Packets{ack(pet(0), 2, 0), done(id(0))} + opening(1, 1) +
                          Packets{start(1, id(0), 3, kMonster, 15), end(id(0)), "AA 21 " + be32(id(0)),
                                  start(1, pet(0), 2, kMonster, 0), end(pet(0)), "AA 21 " + be32(pet(0))}));
  EXPECT_EQ(round_of(index), 2);
}

TEST_F(ActionIntake, ATeamsLastActionResolvesTheRound) {
  auto& a = join(0);
  auto& b = join(1);
  const std::int32_t index = fight(battle_test::side({fighter(0, 100), fighter(1, 200)}), battle_test::side({monster()}));
  act(a, id(0), kMonster, 2, 0);
  EXPECT_EQ(received(a), (Packets{ack(id(0), 2, 0), done(id(0))}));
  EXPECT_EQ(received(b), Packets{done(id(0))});
  EXPECT_EQ(round_of(index), 1);
  act(b, id(1), kMonster, 2, 0);
  const Packets script = opening(1, 1) + Packets{start(1, id(1), 2, kMonster, 0), end(id(1)), "AA 21 " + be32(id(1)),
                                                 start(1, id(0), 2, kMonster, 0), end(id(0)), "AA 21 " + be32(id(0))};
  EXPECT_EQ(received(a), Packets{done(id(1))} + script);
  EXPECT_EQ(received(b), (Packets{ack(id(1), 2, 0), done(id(1))} + script));
  EXPECT_EQ(round_of(index), 2);
}

TEST_F(ActionIntake, AFallenPetIsUnlinkedByItsOwnersAction) {
  auto& a = join(0);
  阵容成员记录 owner = fighter(0);
  阵容成员记录 p = pet_of(owner, 0);
  p.存活 = 0;  // fallen and vanished
  p.离场 = 1;
  const std::int32_t index = fight(battle_test::side({p, owner}), battle_test::side({monster()}));
  act(a, id(0), kMonster, 2, 0);
  const Packets seen = received(a);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[1], done(id(0)));  // done with its own action alone
  EXPECT_EQ(member(index, id(0)).关联ID, 0);
  EXPECT_EQ(member(index, pet(0)).关联ID, 0);
  EXPECT_EQ(round_of(index), 2);
}

// Each side gets its openings, the common part, its reserve packets, then per action the
// part both see and its own; its spectators get the same.
TEST_F(ActionIntake, EachSidesScriptReachesItsSpectators) {
  auto& a = join(0);
  auto& b = join(1);
  auto& watcher1 = join(2);
  auto& watcher2 = join(3);
  const std::int32_t index = fight_players(battle_test::side({fighter(0, 100)}), battle_test::side({fighter(1, 300)}));
  logic([&] {
    战斗记录 record;
    战斗表().取出成员组(index, record);
    record.观战1.insert(connection(2));
    record.观战2.insert(connection(3));
    战斗表().取出成员组(index, record);
  });
  act(a, id(0), id(1), 2, 0);
  EXPECT_EQ(received(a), (Packets{ack(id(0), 2, 0), done(id(0))}));
  EXPECT_EQ(received(watcher1), Packets{done(id(0))});
  act(b, id(1), id(0), 3, 15);
  const Packets both = {start(1, id(1), 3, id(0), 15), end(id(1))};
  const Packets mine = {start(1, id(0), 2, id(1), 0), end(id(0))};
  const Packets side1 = opening(1, 1) + both + mine + Packets{"AA 21 " + be32(id(0))};
  const Packets side2 = opening(2, 1) + both + Packets{"AA 21 " + be32(id(1))} + mine;
  EXPECT_EQ(received(a), side1);
  EXPECT_EQ(received(watcher1), side1);
  EXPECT_EQ(received(b), (Packets{ack(id(1), 3, 15), done(id(1))} + side2));
  EXPECT_EQ(received(watcher2), Packets{done(id(1))} + side2);
}

// Target 0: drawn from the own side for a support skill ("界面" 138 or 522), else from the
// other side. A later action of the same actor replaces the earlier one.
TEST_F(ActionIntake, TargetZeroIsDrawnFromTheSideTheSkillServes) {
  auto& a = join(0);
  auto& b = join(1);
  const std::int32_t index =
      fight(battle_test::side({fighter(0), fighter(1)}), battle_test::side({monster(1), monster(2), monster(3)}));
  struct Case {
    std::int32_t kind;
    std::int32_t skill;
    std::int32_t draw;
    std::int32_t target;
  };
  const Case cases[] = {
      {3, 33, 2, id(1)},   // 界面 138
      {3, 501, 1, id(0)},  // 界面 522
      {3, 15, 3, 10003},
      {2, 0, 2, 10002},
      {3, 999, 1, 10001},  // a skill the table lacks
  };
  for (const Case& c : cases) {
    core::random::script({c.draw});
    act(a, id(0), 0, c.kind, c.skill);
    received(a);
    const 阵容成员记录 stored = member(index, id(0));
    EXPECT_EQ(stored.目标ID, c.target) << c.skill;
    EXPECT_EQ(stored.动作类型, c.kind) << c.skill;
    EXPECT_EQ(stored.动作参数, c.skill) << c.skill;
    EXPECT_EQ(core::random::script_left(), 0u) << c.skill;
  }
  received(b);
}

// Nobody acts for another fighter, a sender in no battle acts for nobody, and a packet
// shorter than its fields is dropped: nothing is sent and nothing stored.
TEST_F(ActionIntake, RefusedActionsSendAndStoreNothing) {
  auto& a = join(0);
  auto& b = join(1);
  auto& elsewhere = join(2);
  auto& outside = join(3);
  阵容成员记录 mate = fighter(1);
  const 阵容成员记录 mates_pet = pet_of(mate, 1);
  const std::int32_t index = fight(battle_test::side({fighter(0), mates_pet, mate}), battle_test::side({monster()}));
  fight(battle_test::side({fighter(2)}), battle_test::side({monster()}));
  struct Case {
    const char* what;
    test_support::ProtocolClient* client;
    std::string payload;
  };
  auto action = [](std::int32_t actor) {
    return "32 02 " + be32(actor) + " " + be32(kMonster) + " 00 00 00 02 00 00 00 00 00 00 00 00";
  };
  const Case cases[] = {
      {"a team mate", &a, action(id(1))},
      {"a team mate's pet", &a, action(pet(1))},
      {"a monster", &a, action(kMonster)},
      {"a player of another battle", &a, action(id(2))},
      {"a sender in no battle", &outside, action(id(3))},
      {"a player of another battle for this one's player", &elsewhere, action(id(0))},
      {"no trailing word", &a, "32 02 " + be32(id(0)) + " " + be32(kMonster) + " 00 00 00 02 00 00 00 00 00 00"},
      {"a text past the end", &a, "32 02 " + be32(id(0)) + " " + be32(kMonster) + " 00 00 00 02 00 00 00 00 05 41"},
      {"a short capture", &a, "12 08 00 00"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.client->send_packet_hex(c.payload)) << c.what;
    EXPECT_TRUE(sent_nothing(a)) << c.what;
    EXPECT_TRUE(sent_nothing(b)) << c.what;
    EXPECT_TRUE(sent_nothing(*c.client)) << c.what;
  }
  for (const std::int32_t who : {id(0), id(1), pet(1)}) {
    EXPECT_EQ(member(index, who).待出手, 0) << who;
    EXPECT_EQ(member(index, who).动作类型, 0) << who;
  }
  等待自动方法写完();
  for (const std::int32_t who : {id(0), id(1), pet(1), id(2), id(3)}) {
    EXPECT_FALSE(文档缓存().get(自动方法键(who)).has_value()) << who;
  }
  EXPECT_EQ(member(index, kMonster).待出手, 0);
}

// The two attributes of 颠倒乾坤 stay with the caster's action in the battle, and only for
// a cast of that skill on a fighter of the caster's side naming attributes the exchange
// reads; no character document is ever written, and the action itself is taken either way.
TEST_F(ActionIntake, ExchangeNamesStayWithAnOwnSideCastOfTheSkill) {
  auto& a = join(0);
  join(1);
  join(2);
  const std::int32_t index = fight(battle_test::side({fighter(0), fighter(1)}), battle_test::side({monster()}));
  fight(battle_test::side({fighter(2)}), battle_test::side({monster()}));
  struct Case {
    const char* what;
    std::int32_t target;
    std::int32_t kind;
    std::int32_t skill;
    const char* a;
    const char* b;
    bool kept;
  };
  const Case cases[] = {
      {"a cast on a team mate", id(1), 3, 471, "附加物伤1", "真灵附加防御", true},
      {"a cast on itself", id(0), 3, 471, "物伤", "法伤", true},
      {"another skill", id(1), 3, 15, "物伤", "法伤", false},
      {"an attack", id(1), 2, 471, "物伤", "法伤", false},
      {"a cast on the enemy", kMonster, 3, 471, "物伤", "法伤", false},
      {"a cast on a player of another battle", id(2), 3, 471, "物伤", "法伤", false},
      {"a key the exchange does not read", id(1), 3, 471, "等级", "法伤", false},
      {"one name only", id(1), 3, 471, "物伤", "", false},
  };
  for (const Case& c : cases) {
    act(a, id(0), c.target, c.kind, c.skill, c.a, c.b);
    const Packets seen = received(a);
    ASSERT_FALSE(seen.empty()) << c.what;
    EXPECT_EQ(seen.front(), ack(id(0), c.kind, c.skill)) << c.what;
    const 阵容成员记录 caster = member(index, id(0));
    EXPECT_EQ(caster.颠倒属性名A, c.kept ? c.a : "") << c.what;
    EXPECT_EQ(caster.颠倒属性名B, c.kept ? c.b : "") << c.what;
    for (int i : {0, 1, 2}) EXPECT_FALSE(cached(id(i), "角色").has("颠倒属性名A")) << c.what << " " << i;
  }
}

// A player the battle no longer holds (its fight ended by its background switch, a
// logout) is not waited for, nor is its pet.
TEST_F(ActionIntake, APlayerTakenOutIsNotWaitedFor) {
  auto& a = join(0);
  join(1);
  阵容成员记录 gone = fighter(1);
  const 阵容成员记录 gones_pet = pet_of(gone, 1);
  const std::int32_t index =
      fight(battle_test::side({fighter(0), gones_pet, gone}), battle_test::side({monster()}));
  logic([&] { ASSERT_TRUE(战斗表().清理战斗(connection(1))); });
  act(a, id(0), kMonster, 2, 0);
  const Packets seen = received(a);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[2], "AA 01");
  EXPECT_EQ(round_of(index), 2);
}

// An action and the round timer's expiry at the same instant resolve one round, whichever
// comes first; the next round opens when the round timer is armed again (a client
// reported its playback).
TEST_F(ActionIntake, OneRoundPerCompletion) {
  auto& a = join(0);
  const std::int32_t index = fight(battle_test::side({fighter(0)}), battle_test::side({monster()}));
  // The action first: the resolution replaces the round's timer (an expiry that came with
  // the action is dropped) by the playback's, and nothing is forced within its time.
  act(a, id(0), kMonster, 2, 0);
  EXPECT_EQ(received(a).size(), 2u + opening(1, 1).size() + 3u);
  timers_.advance(23999ms);
  EXPECT_TRUE(sent_nothing(a));
  EXPECT_EQ(round_of(index), 2);

  // The expiry first (the timer armed again as a report arms it): the player's stored
  // action (the physical attack it sent, skill 0) is played for it, and the action that
  // comes with the expiry is stored for the next round and resolves nothing.
  logic([&] { 加入全体计时(index); });
  timers_.advance(24000ms);
  EXPECT_EQ(received(a), (Packets{auto_on(id(0))} + opening(1, 2) +
                          Packets{start(2, id(0), 2, kMonster, 0), end(id(0)), "AA 21 " + be32(id(0))}));
  act(a, id(0), kMonster, 2, 0);
  EXPECT_EQ(received(a), (Packets{ack(id(0), 2, 0), done(id(0))}));
  EXPECT_EQ(round_of(index), 3);
  EXPECT_EQ(member(index, id(0)).待出手, 1);
  timers_.advance(23999ms);  // the playback's time: nothing forced
  EXPECT_TRUE(sent_nothing(a));

  // Once the round is open again, the next action resolves it.
  logic([&] { 加入全体计时(index); });
  act(a, id(0), kMonster, 1, 0);
  const Packets seen = received(a);
  ASSERT_EQ(seen.size(), 2u + opening(1, 3).size() + 3u);
  EXPECT_EQ(round_of(index), 4);
}

// Nobody acts for 24 s: every player left in the battle has its auto battle switched on
// (slot and panel, not its document), players and pets take their stored automatic
// action (2 and 2 when none is stored) on a random enemy, the server's fighters choose
// by their rules, and one round is resolved. A player taken out is acted for and told
// nothing.
TEST_F(ActionIntake, ARoundNobodyPlaysIsForcedAtTheTimer) {
  auto& a = join(0, R"("自动战斗开关":7)");
  auto& b = join(1);
  auto& gone = join(2);
  阵容成员记录 owner = fighter(0, 100);
  const 阵容成员记录 p = pet_of(owner, 0, 90);
  阵容成员记录 g = battle_test::member(k类别守护, 4001);
  g.门派 = 1, g.等级 = 99, g.攻辅 = 1, g.属性.速度 = 70;
  阵容成员记录 m1 = monster(1), m2 = monster(2);
  m1.门派 = m2.门派 = 1;
  m1.等级 = m2.等级 = 60;
  m1.站位 = 1, m2.站位 = 2;
  m1.属性.速度 = 10, m2.属性.速度 = 20;
  const std::int32_t index =
      fight(battle_test::side({p, owner, fighter(1, 80), fighter(2, 60), g}), battle_test::side({m1, m2}));
  logic([&] { ASSERT_TRUE(战斗表().清理战斗(connection(2))); });
  // b and the pet chose their automatic actions; a and the player taken out did not.
  logic([&] {
    ID置自动方法(id(1), 3, 15);
    ID置自动方法(pet(0), 3, 33);
  });

  timers_.advance(24000ms);
  const Packets seen_a = received(a);
  const Packets seen_b = received(b);
  ASSERT_FALSE(seen_a.empty());
  EXPECT_EQ(seen_a.front(), auto_on(id(0)));
  ASSERT_FALSE(seen_b.empty());
  EXPECT_EQ(seen_b.front(), auto_on(id(1)));
  EXPECT_TRUE(sent_nothing(gone));
  EXPECT_EQ(Packets(seen_a.begin() + 1, seen_a.end()), Packets(seen_b.begin() + 1, seen_b.end()));

  // Every fighter played once, fastest first.
  const std::vector<Step> played = steps(seen_a);
  ASSERT_EQ(played.size(), 7u);
  const std::vector<std::int32_t> order{id(0), pet(0), id(1), 4001, id(2), 10002, 10001};
  const std::set<std::int32_t> monsters{10001, 10002};
  const std::set<std::int32_t> own{pet(0), id(0), id(1), id(2), 4001};
  const std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> stored{
      {id(0), {2, 2}}, {pet(0), {3, 33}}, {id(1), {3, 15}}, {id(2), {2, 2}}};
  for (std::size_t i = 0; i < played.size(); ++i) {
    const Step& s = played[i];
    EXPECT_EQ(s.actor, order[i]) << i;
    if (const auto method = stored.find(s.actor); method != stored.end()) {
      EXPECT_EQ(std::make_pair(s.kind, s.skill), method->second) << s.actor;
      EXPECT_TRUE(monsters.count(s.target)) << s.actor;
    }
  }
  EXPECT_EQ(played[3].kind, 3);  // round 1: the support guardian casts on its own side
  EXPECT_EQ(played[3].skill, 33);
  EXPECT_TRUE(own.count(played[3].target));
  for (std::size_t i : {5u, 6u}) EXPECT_TRUE(own.count(played[i].target) || monsters.count(played[i].target));
  EXPECT_EQ(round_of(index), 2);

  logic([&] {
    std::int32_t on = 0, character = 0;
    客户表().取自动开关(connection(0), on, character);
    EXPECT_EQ(on, 1);
    客户表().取自动开关(connection(1), on, character);
    EXPECT_EQ(on, 1);
    on = 0;
    客户表().取自动开关(connection(2), on, character);
    EXPECT_EQ(on, 0);
  });
  EXPECT_EQ(cached(id(0), "角色").integer("自动战斗开关"), 7);

  // Nobody reports the playback for a round's time: the timer reports it for the players
  // still in the battle, each told its switch and the next round's marker and control,
  // and the round is open; the player taken out is told nothing. At the round's end the
  // timer plays it for them.
  timers_.advance(24000ms);
  for (auto [client, player] : {std::pair{&a, 0}, std::pair{&b, 1}}) {
    const Packets next = received(*client);
    ASSERT_EQ(next.size(), 3u) << player;
    EXPECT_EQ(next[0], auto_on(id(player)));
    EXPECT_EQ(next[1], "B0 55 00 02 01");
    EXPECT_EQ(next[2].substr(0, 47), "1D EB 00 00 00 00 00 00 00 19 01 FA 78 F4 00 02");
  }
  EXPECT_TRUE(sent_nothing(gone));
  EXPECT_EQ(round_of(index), 2);
  logic([&] { EXPECT_FALSE(战斗表().待回放(index)); });
  timers_.advance(24000ms);
  EXPECT_EQ(round_of(index), 3);
}

}  // namespace
