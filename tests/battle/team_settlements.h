// Characters in the game on the sample world, in teams of the test's making, for the
// challenges and settlements that pay or refuse a whole team: the battle manager and the
// team table fresh, the sample's item table loaded, and what each client received.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/lineups/enemy_family.h"
#include "battle_fixture.h"
#include "character/grant_fixture.h"
#include "monster_world.h"
#include "packets.h"
#include "social/teams/team_table.h"
#include "support/sample_data.h"

namespace battle_test {

using Packets = std::vector<std::string>;

class TeamSettlements : public MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    ASSERT_TRUE(test_support::load_sample_table("怪物配置"));
    logic([] {
      战斗表() = 战斗类{};
      战斗表().创建();
      队伍表() = 队伍类{};
      队伍表().创建();
      注册敌方阵容();
    });
  }
  void TearDown() override {
    logic([] {
      战斗表() = 战斗类{};
      队伍表() = 队伍类{};
    });
    test_support::unload_table("道具配置");
    test_support::unload_table("怪物配置");
    MonsterWorld::TearDown();
  }
  void clear() override {
    MonsterWorld::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "背包"));
  }

  // Characters 0 … n-1 on the map, each with its members; 0 leads the others when n > 1.
  std::vector<test_support::ProtocolClient*> team(int n, std::int32_t map, const std::vector<std::string>& members) {
    std::vector<test_support::ProtocolClient*> clients;
    for (int i = 0; i < n; ++i) {
      clients.push_back(&player(i, {20 + i, 30, 0, map}, members[static_cast<std::size_t>(i)]));
      cache(id(i), "背包", "{}");
    }
    if (n > 1) {
      logic([&] {
        std::int32_t index = 0;
        ASSERT_TRUE(队伍表().创建队伍(connection(0), id(0), index));
        for (int i = 0; i < n; ++i) {
          if (i > 0) {
            ASSERT_TRUE(队伍表().增加队员(index, connection(i), id(i)));
          }
          客户表().置状态(connection(i), 状态记录{.在队伍 = 1, .是队长 = i == 0 ? 1 : 0, .是队员 = i == 0 ? 0 : 1});
        }
      });
    }
    for (auto* c : clients) received(*c);
    return clients;
  }
  // Moves character n's session to the map.
  void move(int n, std::int32_t map) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(connection(n), 坐标记录{20 + n, 30, 0, map}, target, false);
    });
  }
  net::ConnectionId connection(int n) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(id(n)); });
    return c;
  }
  std::int32_t battle_index(int n) {
    std::int32_t index = 0;
    logic([&] { index = 战斗表().取索引(connection(n)); });
    return index;
  }

  // Everything the client has been sent so far (replies_to), as payloads.
  Packets received(test_support::ProtocolClient& client) {
    Packets seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : payloads(p)) seen.push_back(payload);
    }
    return seen;
  }

  static bool has(const Packets& seen, const std::string& packet) {
    return std::find(seen.begin(), seen.end(), packet) != seen.end();
  }
  // The place of the first packet that begins so; seen.size() when none does.
  static std::size_t index_of(const Packets& seen, const std::string& head) {
    return static_cast<std::size_t>(
        std::find_if(seen.begin(), seen.end(), [&](const std::string& p) { return p.starts_with(head); }) - seen.begin());
  }

  // How many packets begin so: a reply sent twice shows as two.
  static std::size_t count_of(const Packets& seen, const std::string& head) {
    return static_cast<std::size_t>(
        std::count_if(seen.begin(), seen.end(), [&](const std::string& p) { return p.starts_with(head); }));
  }
  // The head of the character's whole panel (FF F7, its id, 165 fields).
  static std::string full_panel(std::int32_t character_id) { return "FF F7 " + be32(character_id) + " 00 A5"; }

  // Units of the named item in the character's cached bag.
  static int bag_units(int character_id, std::string_view name) {
    int units = 0;
    const 配置表 bag = cached(character_id, "背包");
    for (const std::string& slot : bag.member_names()) {
      if (bag.text("//" + slot + ".0.1") == name) units += bag.integer("//" + slot + ".0.203");
    }
    return units;
  }

  RoundTimers timers_;
};

using character_test::item_stack;

}  // namespace battle_test
