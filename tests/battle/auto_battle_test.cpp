// Auto battle over real sockets: the switch packet in and out of battle, the personal
// timer that submits the stored actions of a player and its pet once a round (on the
// test's clock, and once on the real one), the timers of team members whose clients run in
// the background, the method packet, and a logout in battle.
#include "battle/auto_battle.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <chrono>
#include <istream>
#include <optional>
#include <string>

#include <unistd.h>

#include "battle/round_timer.h"
#include "core/executor.h"
#include "core/text.h"
#include "core/thread_pool.h"
#include "online_battle.h"
#include "pets/auto_battle.h"
#include "social/teams/team_table.h"

namespace auto_battle_test {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::Packets;

std::string be16(std::int32_t v) {
  const std::uint8_t b[] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  return net_test::hex(b);
}
std::string panel(std::int32_t player, int on) { return "FF F7 " + be32(player) + " 00 01 01 33 01 0" + std::to_string(on); }
std::string ack(std::int32_t actor, std::int32_t kind, std::int32_t skill) {
  return "90 19 01 " + be32(actor) + " 01 " + be16(kind) + " " + be32(skill) + " 00";
}
std::string done(std::int32_t player) { return "2D C1 " + be32(player) + " 00 00"; }
std::string step(std::int32_t round, std::int32_t actor, std::int32_t kind, std::int32_t target, std::int32_t skill) {
  return "4D F7 " + be16(round) + " " + be32(actor) + " " + be16(kind) + " " + be32(target) + " " + be32(skill);
}
bool contains(const Packets& seen, const std::string& packet) {
  return std::find(seen.begin(), seen.end(), packet) != seen.end();
}

// The battle timers on a pool that runs on the system clock, for as long as the object
// lives.
class RealTimers {
 public:
  RealTimers() {
    EXPECT_TRUE(pool_.启动计时线程());
    EXPECT_TRUE(pool_.创建(1, 2));
    battle::use_timer_pool(&pool_);
  }
  ~RealTimers() {
    battle::use_timer_pool(nullptr);
    pool_.清空计时();
    pool_.停止计时线程();
    pool_.停止(0);
  }
  RealTimers(const RealTimers&) = delete;
  RealTimers& operator=(const RealTimers&) = delete;

 private:
  core::线程池类 pool_;
};

// The seconds Memcached still keeps the entry, as it reports them itself ("mg <key> t");
// -1 when it keeps it for good, nullopt when it has no such entry.
std::optional<std::int64_t> cache_ttl(const std::string& port, const std::string& utf8_key) {
  namespace asio = boost::asio;
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code error;
  asio::connect(socket, asio::ip::tcp::resolver(io).resolve("127.0.0.1", port), error);
  if (error) return std::nullopt;
  asio::write(socket, asio::buffer("mg " + core::utf8_to_gbk(utf8_key) + " t\r\n"), error);
  asio::streambuf reply;
  asio::read_until(socket, reply, "\r\n", error);
  if (error) return std::nullopt;
  std::istream in(&reply);
  std::string status, flag;
  in >> status >> flag;
  if (status != "HD" || flag.size() < 2 || flag[0] != 't') return std::nullopt;
  return std::stoll(flag.substr(1));
}

class PersonalAutoBattle : public battle_test::OnlineBattle {
 protected:
  static constexpr std::int32_t kMonster = 10001;

  void clear() override {
    OnlineBattle::clear();
    等待自动方法写完();
    if (!core::run_on_logic(忘记自动方法)) 忘记自动方法();
    for (int i = 0; i < kCount; ++i) {
      文档缓存().remove(自动方法键(id(i)));
      文档缓存().remove(自动方法键(pet(i)));
    }
  }
  std::int32_t pet(int i) const { return id(i) + 500'000; }

  static void switch_to(test_support::ProtocolClient& client, const std::string& value) {
    ASSERT_TRUE(client.send_packet_hex("F9 08 00 25 " + battle_test::gbk_text(value)));
  }
  std::int32_t slot_switch(int i) {
    std::int32_t on = 0, character = 0;
    logic([&] { 客户表().取自动开关(connection(i), on, character); });
    return on;
  }
  // Player i with its fighting pet against one monster.
  std::int32_t fight_with_pet(int i) {
    阵容成员记录 owner = fighter(i, 100);
    阵容成员记录 p = battle_test::member(k类别宠物, pet(i));
    p.关联ID = owner.成员ID;
    p.属性.速度 = 90;
    owner.关联ID = p.成员ID;
    阵容成员记录 m = battle_test::monster(1);
    m.站位 = 1;
    return fight(battle_test::side({owner, p}), battle_test::side({m}), "巡逻");
  }
};

TEST_F(PersonalAutoBattle, SwitchingOnOutsideABattleArmsNothing) {
  auto& a = join(0);
  switch_to(a, "1");
  EXPECT_EQ(received(a), Packets{panel(id(0), 1)});
  EXPECT_EQ(cached(id(0), "角色").integer("自动战斗开关"), 1);
  EXPECT_EQ(slot_switch(0), 1);
  timers_.advance(800ms);
  EXPECT_TRUE(sent_nothing(a));
}

// In battle the switch arms the personal timer: 800 ms later the player's stored action,
// then its pet's, reach the intake as if the client had sent them, and the round they
// complete is played. The intake takes the timer away: it fires once a round.
TEST_F(PersonalAutoBattle, ThePersonalTimerSubmitsThePlayersThenThePetsAction) {
  auto& a = join(0, "\"参战\":" + std::to_string(pet(0)));
  logic([&] {
    ID置自动方法(id(0), 3, 15);
    ID置自动方法(pet(0), 3, 33);
  });
  const std::int32_t index = fight_with_pet(0);
  EXPECT_EQ(received(a), Packets{panel(id(0), 0)});  // every battle start tells the switch

  switch_to(a, "1");
  EXPECT_EQ(received(a), (Packets{panel(id(0), 1), panel(id(0), 1)}));
  timers_.advance(799ms);
  EXPECT_TRUE(sent_nothing(a));
  timers_.advance(1ms);
  const Packets seen = received(a);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], ack(id(0), 3, 15));
  EXPECT_EQ(seen[1], ack(pet(0), 3, 33));
  EXPECT_EQ(seen[2], done(id(0)));
  EXPECT_TRUE(contains(seen, step(1, id(0), 3, kMonster, 15)));
  EXPECT_TRUE(contains(seen, step(1, pet(0), 3, kMonster, 33)));

  timers_.advance(800ms);
  EXPECT_TRUE(sent_nothing(a));

  // The next round arms it again.
  logic([&] {
    加入全体计时(index);
    加入个人计时(connection(0));
  });
  EXPECT_EQ(received(a), Packets{panel(id(0), 1)});
  timers_.advance(800ms);
  const Packets next = received(a);
  ASSERT_GE(next.size(), 2u);
  EXPECT_EQ(next[0], ack(id(0), 3, 15));
  EXPECT_EQ(next[1], ack(pet(0), 3, 33));
}

// The first characters of a new server have ids from 1 up: their switch arms the timer
// like anybody's.
TEST_F(PersonalAutoBattle, ACharacterOfASmallIdGetsItsTimerToo) {
  const std::int32_t small = 1 + static_cast<std::int32_t>(getpid() % 9000);
  for (const char* suffix : {"角色", "自动"}) 文档缓存().remove(key(small, suffix));
  logic([] { 忘记自动方法(); });
  character(small);
  auto& a = online(small);
  net::ConnectionId connection = 0;
  logic([&] {
    connection = 客户表().ID取客户(small);
    坐标记录 target;
    客户表().置坐标(connection, 坐标记录{10, 10, 0, 1900}, target, false);
    ID置自动方法(small, 3, 15);
  });
  阵容成员记录 owner = battle_test::player(connection, small);
  owner.属性.速度 = 100;
  fight(battle_test::side({owner}), battle_test::side({battle_test::monster(1)}), "巡逻");
  EXPECT_EQ(received(a), Packets{panel(small, 0)});

  switch_to(a, "1");
  EXPECT_EQ(received(a), (Packets{panel(small, 1), panel(small, 1)}));
  timers_.advance(800ms);
  const Packets seen = received(a);
  EXPECT_TRUE(contains(seen, ack(small, 3, 15))) << testing::PrintToString(seen);
  for (const char* suffix : {"角色", "自动"}) 文档缓存().remove(key(small, suffix));
}

// The same on the system clock, end to end: nothing comes before the 800 ms are up, then
// the player's and its pet's stored actions are played for them.
TEST_F(PersonalAutoBattle, ThePersonalTimerActsForThePlayerInRealTime) {
  auto& a = join(0, "\"参战\":" + std::to_string(pet(0)));
  logic([&] {
    ID置自动方法(id(0), 3, 15);
    ID置自动方法(pet(0), 3, 33);
  });
  RealTimers real;
  fight_with_pet(0);
  EXPECT_EQ(received(a), Packets{panel(id(0), 0)});

  const auto armed = std::chrono::steady_clock::now();
  switch_to(a, "1");
  Packets seen;
  while (!contains(seen, done(id(0)))) {
    const auto p = a.read_packet();
    if (!p) break;
    for (const std::string& payload : battle_test::payloads(*p)) seen.push_back(payload);
  }
  const auto waited = std::chrono::steady_clock::now() - armed;
  for (const std::string& payload : received(a)) seen.push_back(payload);
  ASSERT_GE(seen.size(), 5u) << testing::PrintToString(seen);
  EXPECT_EQ(seen[0], panel(id(0), 1));
  EXPECT_EQ(seen[1], panel(id(0), 1));
  EXPECT_EQ(seen[2], ack(id(0), 3, 15));
  EXPECT_EQ(seen[3], ack(pet(0), 3, 33));
  EXPECT_EQ(seen[4], done(id(0)));
  EXPECT_GE(waited, 800ms);
  EXPECT_TRUE(contains(seen, step(1, id(0), 3, kMonster, 15)));
  EXPECT_TRUE(contains(seen, step(1, pet(0), 3, kMonster, 33)));
}

// A team plays on for its members whose clients run in the background (mode 3): each
// battle start arms their timers whatever their switch, once two or more members are
// present.
TEST_F(PersonalAutoBattle, TeamMembersInTheBackgroundGetTimersOfTheirOwn) {
  struct Case {
    const char* name;
    std::int32_t background;
    bool away;
    bool acts;
  };
  const Case cases[] = {
      {"a member in the background", 3, false, true},
      {"a member at its client", 0, false, false},
      {"a member in the background, but away", 3, true, false},
  };
  int leader = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int member = leader + 1;
    join(leader);
    auto& b = join(member);
    std::int32_t number = 0;
    logic([&] {
      ID置自动方法(id(member), 3, 15);
      ASSERT_TRUE(队伍表().创建队伍(connection(leader), id(leader), number));
      ASSERT_TRUE(队伍表().增加队员(number, connection(member), id(member)));
      客户表().置状态(connection(leader), 状态记录{.在队伍 = 1, .是队长 = 1});
      客户表().置状态(connection(member), 状态记录{.在队伍 = 1, .是队员 = 1});
      if (c.away) 队伍表().暂离队伍(connection(member));
      客户表().置后台(connection(member), c.background);
    });
    fight(battle_test::side({fighter(leader), fighter(member)}), battle_test::side({battle_test::monster(1)}), "巡逻");
    received(b);
    timers_.advance(800ms);
    if (c.acts) {
      const Packets seen = received(b);
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen[0], ack(id(member), 3, 15));
    } else {
      EXPECT_TRUE(sent_nothing(b));
    }
    logic([&] { 队伍表().解散队伍(number); });
    leader += 2;
  }
}

// Switching off in battle takes the timer away; so does the player leaving the battle
// before it fires (the timer then finds nothing to submit).
TEST_F(PersonalAutoBattle, NoSubmissionOnceOffOrOutOfTheBattle) {
  struct Case {
    const char* name;
    bool leave;  // else switched off
  };
  for (const Case& c : {Case{"switched off", false}, Case{"left the battle", true}}) {
    SCOPED_TRACE(c.name);
    const int i = c.leave ? 1 : 0;
    auto& a = join(i);
    const std::int32_t index = fight(battle_test::side({fighter(i)}), battle_test::side({battle_test::monster(1)}), "巡逻");
    switch_to(a, "1");
    received(a);
    if (c.leave) {
      logic([&] { 战斗表().清理战斗(connection(i)); });
    } else {
      switch_to(a, "0");
      EXPECT_EQ(received(a), Packets{panel(id(i), 0)});
      EXPECT_EQ(cached(id(i), "角色").integer("自动战斗开关"), 0);
    }
    timers_.advance(800ms);
    EXPECT_TRUE(sent_nothing(a));
    战斗记录 record;
    logic([&] { 战斗表().取成员(index, record); });
    // A battle its last player has left keeps no fighters to act for.
    if (c.leave) {
      EXPECT_TRUE(record.阵营1.empty());
    } else {
      ASSERT_FALSE(record.阵营1.empty());
      EXPECT_EQ(record.阵营1[0].待出手, 0);
    }
  }
}

// 80D8 stores the method of the sender's character or of a pet in its store, method 0 as
// a physical attack, and answers with the stored methods; any other id is dropped.
TEST_F(PersonalAutoBattle, TheMethodPacketStoresOnlyTheSendersFighters) {
  auto& a = join(0);
  join(1);
  cache(id(0), "宠物", "{\"" + std::to_string(pet(0)) + "\":{\"ID\":" + std::to_string(pet(0)) + ",\"名字\":\"灵狐\"}}");
  struct Case {
    const char* name;
    std::int32_t actor;
    std::string tail;  // after the actor: the unused byte, method, skill
    bool stored;
    std::int32_t method, skill;
  };
  const Case cases[] = {
      {"own character, method 0", id(0), "00 00 00 00 00 00 63", true, 2, 2},
      {"own pet", pet(0), "00 00 03 00 00 00 21", true, 3, 33},
      {"another player's character", id(1), "00 00 03 00 00 00 0F", false, 0, 0},
      {"a pet of nobody's store", pet(1), "00 00 03 00 00 00 0F", false, 0, 0},
      {"short", id(0), "00 00 03 00 00 00", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    文档缓存().remove(自动方法键(c.actor));
    logic([] { 忘记自动方法(); });
    ASSERT_TRUE(a.send_packet_hex("80 D8 " + be32(c.actor) + " " + c.tail));
    if (!c.stored) {
      EXPECT_TRUE(sent_nothing(a));
      等待自动方法写完();
      EXPECT_FALSE(文档缓存().get(自动方法键(c.actor)).has_value());
      continue;
    }
    const Packets seen = received(a);
    发送缓冲 reply;
    宠物_取自动战斗(reply, c.actor, 0);
    EXPECT_EQ(seen, battle_test::payloads(reply));
    等待自动方法写完();
    const 配置表 method = 配置表::from_text(文档缓存().get(自动方法键(c.actor)).value_or(""));
    EXPECT_EQ(method.integer("方式"), c.method);
    EXPECT_EQ(method.integer("技能"), c.skill);
    // Kept for 8640 s (a second may have passed since).
    const std::optional<std::int64_t> ttl = cache_ttl(settings_.cache_port, 自动方法键(c.actor));
    ASSERT_TRUE(ttl.has_value());
    EXPECT_LE(*ttl, 8640);
    EXPECT_GE(*ttl, 8630);
  }
}

// A player who logs out in a battle of two: its automatic action reaches the intake before
// the battle lets it go, then its flight takes that action's place; its timer goes with
// it, and its mate plays on.
TEST_F(PersonalAutoBattle, ALogoutInBattleActsForTheLeaverAndTheBattleGoesOn) {
  auto& a = join(0);
  auto& b = join(1);
  logic([&] { ID置自动方法(id(0), 3, 15); });
  const std::int32_t index =
      fight(battle_test::side({fighter(0, 200), fighter(1, 100)}), battle_test::side({battle_test::monster(1)}), "巡逻");
  switch_to(a, "1");
  logic([&] {
    for (int i : {0, 1}) 客户表().置状态(connection(i), 状态记录{.在战斗 = 1});
  });
  received(a);
  received(b);

  const net::ConnectionId leaver = connection(0);
  logic([&] { 客户表().客户下线(leaver); });
  EXPECT_EQ(received(b), (Packets{done(id(0)), done(id(0))}));
  logic([&] { EXPECT_EQ(战斗表().取索引(leaver), 0); });
  timers_.advance(800ms);
  EXPECT_TRUE(sent_nothing(b));

  ASSERT_TRUE(b.send_packet_hex("32 02 " + be32(id(1)) + " 00 00 27 11 00 00 00 02 00 00 00 00 00 00 00 00"));
  const Packets seen = received(b);
  EXPECT_TRUE(contains(seen, step(1, id(0), 7, id(0), 0)));
  EXPECT_TRUE(contains(seen, step(1, id(1), 2, kMonster, 0)));
  EXPECT_EQ(round_of(index), 2);
}

}  // namespace auto_battle_test
