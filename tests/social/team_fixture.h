// Players in the game for the team requests and their answers: characters on one map
// with their clients, teams made straight in the team table, fake players' rows, and the
// requests as clients send them (10 3C), with gangs beside them (table 帮派).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "session/client_table.h"
#include "session/index_tables.h"
#include "social/gang_fixture.h"
#include "social/teams/pending_requests.h"
#include "social/teams/team_table.h"
#include "world/mercenary_rows.h"

namespace social_test {

inline constexpr std::int32_t kTown = 5000;

class TeamTest : public GangTest {
 protected:
  static constexpr 坐标记录 kHome{20, 30, 4, kTown};
  inline static const std::string kLooks = R"("等级":80,"性别":1,"门派":2,"头像":6001)";

  void SetUp() override {
    GangTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fake_ = 1'800'000 + static_cast<int>(getpid() % 50000) * 2;
  }
  void clear() override {
    GangTest::clear();
    for (int n : {fake_, fake_ + 1}) {
      if (n == 0) continue;
      sql_->exec("DELETE FROM `假人` WHERE id = " + std::to_string(n));
      假人表().刷新();
      文档缓存().remove(std::to_string(n) + "角色");
    }
  }

  // Character n in the game at (x, y) on the map, its document holding the members given.
  test_support::ProtocolClient& player(int n, const std::string& members = "", 坐标记录 at = kHome) {
    character(id(n), kLooks + (members.empty() ? "" : "," + members));
    test_support::ProtocolClient& client = online(id(n));
    place(n, at);
    return client;
  }
  // Players 0 … count - 1 as player() left them: no team, no state, at home, nothing unread,
  // no look waiting for its second and none sent in the last (the cases of a table run
  // within one second of the fixed clock).
  void reset_players(int count) {
    logic([&] {
      客户表().地图外观() = 地图外观类{};
      for (std::int32_t number = 1; number <= 2000; ++number) 队伍表().解散队伍(number);
      for (int n = 0; n < count; ++n) 客户表().置状态(客户表().ID取客户(id(n)), 状态记录{});
    });
    for (int n = 0; n < count; ++n) {
      character(id(n), kLooks);
      place(n, kHome);
      received(n);
    }
  }
  void place(int n, 坐标记录 at) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(客户表().ID取客户(id(n)), at, target, false);
    });
  }
  test_support::ProtocolClient& client(int n) { return *clients_[static_cast<std::size_t>(n)]; }
  std::string name(int n) const { return "检" + std::to_string(id(n)); }

  // A team led by the first of the characters, the others following, as the handlers
  // leave one; members listed in `away` are away.
  std::int32_t team(const std::vector<int>& members, const std::vector<int>& away = {}) {
    std::int32_t number = 0;
    logic([&] {
      for (std::size_t i = 0; i < members.size(); ++i) {
        const int character_id = id(members[i]);
        const net::ConnectionId c = 客户表().ID取客户(character_id);
        if (i == 0) {
          ASSERT_TRUE(队伍表().创建队伍(c, character_id, number));
        } else {
          ASSERT_TRUE(队伍表().增加队员(number, c, character_id));
        }
        状态记录 state = 客户表().取状态(c);
        state.在队伍 = 1;
        (i == 0 ? state.是队长 : state.是队员) = 1;
        客户表().置状态(c, state);
      }
      for (int n : away) 队伍表().暂离队伍(客户表().ID取客户(id(n)));
    });
    return number;
  }
  void set_state(int n, const std::function<void(状态记录&)>& change) {
    logic([&] {
      const net::ConnectionId c = 客户表().ID取客户(id(n));
      状态记录 state = 客户表().取状态(c);
      change(state);
      客户表().置状态(c, state);
    });
  }

  static std::string text16(const std::string& utf8) {
    封包写入类 w;
    w.写文本_短长度(utf8, true, true);
    return net_test::hex(w.取字节集());
  }
  static std::string request(const std::string& name, std::int64_t target, const std::string& kind) {
    return "10 3C " + text16(name) + " " + be32(target) + " " + text16(kind);
  }
  // The request as character n's client sends it: what it got back, in a few words.
  std::vector<std::string> ask(int n, const std::string& name, std::int64_t target, const std::string& kind) {
    return described(send(n, request(name, target, kind)));
  }
  // What character n's client got back for the payload (and nothing it got before).
  std::vector<字节集> send(int n, const std::string& payload_hex) {
    received(n);
    return replies(client(n), payload_hex);
  }
  // What character n's client got since its last reading.
  std::vector<字节集> received(int n) { return packets_of(client(n), connection_of(id(n)), [] {}); }

  static std::string hex_id(std::int64_t value) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(value));
    return digits;
  }
  // The state packet F0 E7: the character and its codes.
  static std::string state_packet(int character_id, const std::string& codes) {
    return "F0 E7 " + be32(character_id) + " " + codes;
  }
  std::int32_t free_numbers() {
    std::int32_t free = 0;
    logic([&] { free = 队伍表().取_数量(); });
    return free;
  }
  std::int32_t team_of(int character_id) {
    std::int32_t number = 0;
    logic([&] { number = 队伍表().角色取队伍(character_id); });
    return number;
  }
  std::vector<std::int32_t> members_of(std::int32_t number) {
    队伍记录 record;
    logic([&] { 队伍表().取队伍_索引(number, record); });
    std::vector<std::int32_t> ids;
    for (const 队员记录& m : record.队员) ids.push_back(m.角色ID);
    return ids;
  }
  状态记录 state_of(int n) {
    状态记录 state;
    logic([&] { state = 客户表().取状态(客户表().ID取客户(id(n))); });
    return state;
  }
  bool pending(int receiver, const std::string& kind, int requester) {
    bool found = false;
    logic([&] { found = 组队申请表().查找(客户表().ID取客户(id(receiver)), kind, name(requester)).has_value(); });
    return found;
  }
  // The payload of the first packet of that command, "" when none came.
  static std::string first(const std::vector<字节集>& packets, std::uint16_t command) {
    for (const 字节集& p : packets) {
      if (net_test::command_code(p) == command) return payload(p);
    }
    return "";
  }
  static std::string frame_of_first(const std::vector<字节集>& packets, std::uint16_t command) {
    for (const 字节集& p : packets) {
      if (net_test::command_code(p) == command) return net_test::hex(p);
    }
    return "";
  }
  void fake_row(int fake, const std::string& members = "") {
    ASSERT_TRUE(sql_->exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(fake) + ", '假人" +
                           std::to_string(fake) + "', '{\"ID\":" + std::to_string(fake) + ",\"名字\":\"假" +
                           std::to_string(fake) + "\",\"等级\":30" + (members.empty() ? "" : "," + members) +
                           "}', '{}')"))
        << sql_->error();
    ASSERT_TRUE(假人表().刷新());
  }

  int fake_ = 0;
};


}  // namespace social_test
