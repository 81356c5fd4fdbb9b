// Battles of characters in the game on a local server: each character has its document in
// the test Memcached and a protocol client bound to it, and fights in battles registered
// in a fresh manager. The round and personal timers run on a pool whose clock the test
// moves. OnlineBattle registers its battles itself and plays the rounds with the stand-in
// of round_double.h; sparring_battle.h starts them as players do, with the real rounds.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_manager.h"
#include "battle_fixture.h"
#include "session/client_table.h"
#include "net/online_fixture.h"
#include "net/tips.h"
#include "packets.h"
#include "round_double.h"

namespace battle_test {

using Packets = std::vector<std::string>;

// The end-of-battle packet's payload.
inline constexpr const char* kEnd = "0D FD 00 02";

// The common ground: characters online, a fresh manager, round timers the test moves.
class OnlineFighters : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    logic([] {
      战斗表() = 战斗类{};
      战斗表().创建();
    });
  }
  void TearDown() override {
    if (sql_) logic([] { 战斗表() = 战斗类{}; });
    OnlineTest::TearDown();
  }

  void place(int i, std::int32_t map, std::int32_t x = 10, std::int32_t y = 10) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(connection(i), 坐标记录{x, y, 0, map}, target, false);
    });
  }
  net::ConnectionId connection(int i) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(id(i)); });
    return c;
  }
  状态记录 state(int i) {
    状态记录 s;
    logic([&] { s = 客户表().取状态(connection(i)); });
    return s;
  }
  std::int32_t round_of(std::int32_t index) {
    战斗记录 record;
    logic([&] { 战斗表().取成员(index, record); });
    return record.回合;
  }
  // The connections in the battle's spectator tables of side 1 and side 2.
  std::pair<std::set<net::ConnectionId>, std::set<net::ConnectionId>> watchers(std::int32_t index) {
    战斗记录 record;
    logic([&] { 战斗表().取成员(index, record); });
    return {record.观战1, record.观战2};
  }

  // The payloads the client has been sent so far (replies_to).
  Packets received(test_support::ProtocolClient& client) {
    Packets seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) seen.push_back(payload);
    }
    return seen;
  }
  static Packets payloads_of(const 发送缓冲& buffer) { return payloads(buffer); }

  RoundTimers timers_;
};

// Battles registered by the test itself, each character on a map of its own (so a
// broadcast to one player's map reaches no other test client), rounds played by the
// stand-in.
class OnlineBattle : public OnlineFighters {
 protected:
  // Character i in the game, on map 1000 + i.
  test_support::ProtocolClient& join(int i, const std::string& members = "") {
    character(id(i), members);
    test_support::ProtocolClient& client = online(id(i));
    place(i, 1000 + i);
    return client;
  }
  阵容成员记录 fighter(int i, std::int32_t speed = 100) {
    阵容成员记录 m = player(connection(i), id(i));
    m.属性.速度 = speed;
    return m;
  }

  // A battle of the two sides, each side's first member its leader; its index.
  std::int32_t fight(const 阵容列表& one, const 阵容列表& two, const std::string& kind = "切磋",
                     std::int32_t value = 0) {
    std::int32_t index = 0;
    logic([&] {
      ASSERT_TRUE(战斗表().加入战斗(one, two, one[0].连接ID, two[0].连接ID, kind, value));
      index = 战斗表().取索引(one[0].连接ID);
    });
    return index;
  }

  ScriptedRounds rounds_;
};

}  // namespace battle_test
