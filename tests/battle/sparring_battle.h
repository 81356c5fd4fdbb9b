// Practice battles between characters in the game on a local server, started the way a
// player starts one: its client sends the sparring request (1012) over its socket. The
// characters stand on one map; the rounds are the real ones, resolved as the clients'
// actions come in; the round and personal timers wait on a pool whose clock the test
// moves (they never run unless it does).
//
// For the tests of what players do in a battle end to end: start one with spar(), then
// send the clients' actions (32 02 ...) and read what each side receives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "online_battle.h"
#include "support/concurrency.h"
#include "support/sample_data.h"

namespace battle_test {

// The map the fixture's characters stand on unless a test moves them.
inline constexpr std::int32_t kSparringMap = 1501;

// The payload of the sparring request naming the character: its id, the two bytes the
// client fills and an empty text.
inline std::string sparring_request(std::int32_t target) { return "10 12 " + be32(target) + " 00 00 00"; }

class SparringBattle : public OnlineFighters {
 protected:
  void SetUp() override {
    OnlineFighters::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The formations read the pets' elements from it.
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
  }
  void TearDown() override {
    test_support::unload_table("宠物配置");
    OnlineFighters::TearDown();
  }
  void clear() override {
    OnlineFighters::clear();
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : {"背包", "守护", "技能"}) 文档缓存().remove(key(id(i), suffix));
    }
  }

  // Character i in the game on the sparring map, its document holding what the test adds
  // (a level, health, a fighting pet ...). Answers its client.
  test_support::ProtocolClient& enter(int i, const std::string& members = "") {
    character(id(i), members);
    test_support::ProtocolClient& client = online(id(i));
    clients_of_[i] = &client;
    place(i, kSparringMap);
    return client;
  }
  void set_state(int i, const 状态记录& s) {
    logic([&] { 客户表().置状态(connection(i), s); });
  }
  // The battle character i is mapped to, 0 when none; and the side it fights on.
  std::int32_t battle_of(int i) {
    std::int32_t index = 0;
    logic([&] { index = 战斗表().取索引(connection(i)); });
    return index;
  }
  std::int32_t side_of(int i) {
    std::int32_t side = 0;
    logic([&] { side = 战斗表().取阵营(connection(i)); });
    return side;
  }
  战斗记录 record(std::int32_t index) {
    战斗记录 r;
    logic([&] { 战斗表().取成员(index, r); });
    return r;
  }

  // The client of `from` asks to spar with the character of that id.
  static void request(test_support::ProtocolClient& from, std::int32_t target) {
    ASSERT_TRUE(from.send_packet_hex(sparring_request(target)));
  }
  // The client's action of the round: its fighter `actor` attacks `target` physically.
  static void attack(test_support::ProtocolClient& from, std::int32_t actor, std::int32_t target) {
    ASSERT_TRUE(from.send_packet_hex("32 02 " + be32(actor) + " " + be32(target) +
                                     " 00 00 00 02 00 00 00 00 00 00 00 00"));
  }
  // What every entered client has received so far, thrown away.
  void drain() {
    for (auto& [i, client] : clients_of_) received(*client);
  }

  // Character `requester` challenges character `target`, both entered: waits until the
  // target is mapped to the battle and the start has reached every client, and answers
  // the battle's index (0 when no battle came). The requester's team fights on side 1.
  std::int32_t spar(int requester, int target) {
    request(*clients_of_.at(requester), id(target));
    if (!test_support::eventually([&] { return battle_of(target) != 0; })) return 0;
    drain();
    return battle_of(requester);
  }

  std::map<int, test_support::ProtocolClient*> clients_of_;
};

}  // namespace battle_test
