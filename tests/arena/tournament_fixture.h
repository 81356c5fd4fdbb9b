// Characters in the game on a local server for the tournament: they stand on the arena
// field with the levels the test gives, form teams as players do, and the duel stage's
// ten-second pass runs on a pool whose clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "arena/entry.h"
#include "arena/stage_packet.h"
#include "arena/tournament.h"
#include "battle/sparring_battle.h"
#include "character/document.h"
#include "session/index_tables.h"
#include "social/teams/team_table.h"
#include "core/config.h"
#include "support/concurrency.h"
#include "support/manual_pool.h"
#include "support/paths.h"
#include "world/map_cache.h"

namespace arena_test {

// Where a team leaving the tournament field is put.
inline constexpr 坐标记录 kExit{95, 64, 6, 5000};
// A character's members for a fight it must outlast: health for any round, and faster
// than its opponents (the 元魔 among them).
inline constexpr const char* kFit = R"(,"最大气血":1000000,"气血储备":1000000,"速度":50000)";

using battle_test::be32;
using battle_test::tip;
using Packets = std::vector<std::string>;

class TournamentTest : public battle_test::SparringBattle {
 protected:
  void SetUp() override {
    SparringBattle::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    置试道计时池(&timers_pool_.pool);
    // The sample's maps: the fields by name, 天墉城 and its teleports.
    old_run_dir_ = core::run_directory();
    core::set_run_directory(test_support::source_dir() + "/sample");
    on_sample_ = true;
    logic([] {
      地图缓存().创建();
      试道() = 试道类{};
      试道阶段() = 试道阶段值{};
      清空试道报名();
    });
  }
  void TearDown() override {
    if (sql_) {
      logic([] {
        试道计时池().移除计时(core::计时键{core::计时类别::活动, k试道统计计时ID});
        试道() = 试道类{};
        试道阶段() = 试道阶段值{};
        清空试道报名();
      });
    }
    置试道计时池(nullptr);
    if (on_sample_) core::set_run_directory(old_run_dir_);
    SparringBattle::TearDown();
  }

  // Character i online on the field at that level.
  test_support::ProtocolClient& fielded(int i, int level, const std::string& more = "") {
    test_support::ProtocolClient& c = enter(i, "\"等级\":" + std::to_string(level) + more);
    place(i, k试道场地图);
    return c;
  }
  // A team of the characters, the first leading; its number. A team whose leader stands
  // on the field is signed up whole, in its leader's bracket, as the sign-up records the
  // members it moved there (one may have left the field since).
  std::int32_t team(std::initializer_list<int> members) {
    std::int32_t index = 0;
    logic([&] {
      const int leader = *members.begin();
      ASSERT_TRUE(队伍表().创建队伍(connection(leader), id(leader), index));
      for (int m : members) {
        if (m == leader) continue;
        ASSERT_TRUE(队伍表().增加队员(index, connection(m), id(m)));
      }
      if (客户表().取坐标(connection(leader)).地图 != k试道场地图) return;
      const std::int32_t bracket = 取试道赛区(看角色(id(leader))->integer("等级"));
      for (int m : members) 记下试道报名(id(m), bracket);
    });
    return index;
  }
  void start_duels() {
    logic([] { 试道().开始对决(); });
  }
  // A bracket's three values of a team: score, roster, waiting; -1 for a key not there.
  struct Entry {
    int score = -1;
    int roster = -1;
    int waiting = -1;
    bool operator==(const Entry&) const = default;
  };
  Entry entry(std::int32_t bracket, std::int32_t index) {
    Entry e;
    logic([&] {
      const 试道类::赛区表* t = 试道().取赛区表(bracket);
      ASSERT_NE(t, nullptr);
      e.score = t->对决值表.取(index).value_or(-1);
      e.roster = t->参赛队伍表.取(index).value_or(-1);
      e.waiting = t->待战表.取(index).value_or(-1);
    });
    return e;
  }
  std::vector<std::int32_t> keys(std::int32_t bracket) {
    std::vector<std::int32_t> k;
    logic([&] { k = 试道().取赛区表(bracket)->待战表.键表(); });
    return k;
  }
  std::int32_t flag(std::int32_t index) {
    std::int32_t f = 0;
    logic([&] { f = 队伍表().取队伍试道(index); });
    return f;
  }
  坐标记录 where(int i) {
    坐标记录 p;
    logic([&] { p = 客户表().取坐标(connection(i)); });
    return p;
  }
  // A team of the characters, the first leading, as the team handlers leave it: the
  // members' states say so too (a fleeing member steps away from its team by them).
  std::int32_t formed(std::initializer_list<int> members) {
    const std::int32_t index = team(members);
    logic([&] {
      for (int m : members) {
        状态记录 s = 客户表().取状态(connection(m));
        s.在队伍 = 1;
        (m == *members.begin() ? s.是队长 : s.是队员) = 1;
        客户表().置状态(connection(m), s);
      }
    });
    return index;
  }
  // The client's action of the round: its fighter does nothing (kind 1).
  static void idle(test_support::ProtocolClient& c, std::int32_t actor, std::int32_t target) {
    ASSERT_TRUE(c.send_packet_hex("32 02 " + be32(actor) + " " + be32(target) + " 00 00 00 01 00 00 00 00 00 00 00 00"));
  }
  static void flee(test_support::ProtocolClient& c) { ASSERT_TRUE(c.send_packet_hex("02 06")); }
  // The report that the client has played the round back.
  static void report(test_support::ProtocolClient& c) { ASSERT_TRUE(c.send_packet_hex("22 04")); }
  bool round_played(std::int32_t index) {
    return test_support::eventually([&] { return round_of(index) == 2; });
  }
  net::ConnectionId leader_of(std::int32_t index) {
    net::ConnectionId c = 0;
    logic([&] { c = 队伍表().取队长客户(index); });
    return c;
  }
  std::int32_t team_of(int i) {
    std::int32_t index = 0;
    logic([&] { 索引表().取队伍索引(connection(i), index); });
    return index;
  }

  test_support::ManualPool timers_pool_;
  std::string old_run_dir_;
  bool on_sample_ = false;
};

}  // namespace arena_test
