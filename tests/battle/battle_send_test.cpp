// The battle send over real sockets: one side's players and spectators get the bytes, a
// team player who fled gets the end-of-battle packet instead, and a player no longer
// mapped to the battle gets nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle/battle_end.h"
#include "battle_fixture.h"
#include "net/bytes_text.h"
#include "net/hex_bytes.h"
#include "online_battle.h"

namespace {

using namespace battle_test;
using namespace std::chrono_literals;
using net_test::hex;

constexpr const char* kRound = "4D 5A 00 00 00 00 00 00 00 03 A2 15 00";
constexpr const char* kEnd = "4D 5A 00 00 00 00 00 00 00 04 0D FD 00 02";

class BattleSend : public battle_test::OnlineBattle {
 protected:
  // What the client has been sent so far (replies_to), as hex packets.
  std::vector<std::string> received(test_support::ProtocolClient& client) {
    std::vector<std::string> packets;
    for (const 字节集& p : replies_to(client)) packets.push_back(hex(p));
    return packets;
  }
};

TEST(EndOfBattlePacket, IsFourteenBytes) {
  发送缓冲 buffer;
  结束战斗(buffer);
  EXPECT_EQ(hex(buffer.取内容()), kEnd);
}

TEST_F(BattleSend, FledTeamPlayersGetTheEndTheOthersTheBytes) {
  enum Role { kFledA, kFledB, kStays, kFledAlone, kWatcher, kCleaned, kElsewhere, kRoles };
  std::vector<test_support::ProtocolClient*> clients;
  for (int r = 0; r < kRoles; ++r) {
    character(id(r));
    clients.push_back(&online(id(r)));
  }
  std::vector<net::ConnectionId> c(kRoles);
  logic([&] {
    for (int r = 0; r < kRoles; ++r) c[r] = 客户表().ID取客户(id(r));
    for (int r : {kFledA, kFledB, kStays}) 客户表().置状态(c[r], 状态记录{.在队伍 = 1});
    阵容列表 own;
    for (int r : {kFledA, kFledB, kStays, kFledAlone, kCleaned, kElsewhere}) own.加入(player(c[r], id(r)));
    ASSERT_EQ(register_battle(own, side({monster(1)})), 1);
    ASSERT_EQ(register_battle(side({player(c[kElsewhere], id(kElsewhere))}), side({monster(1)})), 2);
  });
  // The battle start tells each fighter its auto switch.
  for (auto* client : clients) received(*client);
  logic([&] {
    ASSERT_TRUE(战斗表().清理战斗(c[kCleaned]));
    战斗记录 lease;
    战斗表().取出成员组(1, lease);
    for (阵容成员记录& m : lease.阵营1) {
      if (m.连接ID == c[kFledA] || m.连接ID == c[kFledB] || m.连接ID == c[kFledAlone]) m.离场 = 1;
    }
    lease.观战1.insert(c[kWatcher]);
    战斗表().取出成员组(1, lease);

    发送缓冲 round;
    round.追加(十六进制到字节集(kRound));
    战斗表().战斗Send(1, 1, round);
    战斗表().战斗Send(1, 2, round);  // monsters only: nobody
    战斗表().战斗Send(1, 3, round);
  });

  EXPECT_EQ(received(*clients[kFledA]), std::vector<std::string>{kEnd});
  EXPECT_EQ(received(*clients[kFledB]), std::vector<std::string>{kEnd});
  // Without a team a fled player still sees the rounds.
  EXPECT_EQ(received(*clients[kFledAlone]), std::vector<std::string>{kRound});
  EXPECT_EQ(received(*clients[kStays]), std::vector<std::string>{kRound});
  EXPECT_EQ(received(*clients[kWatcher]), std::vector<std::string>{kRound});
  EXPECT_TRUE(sent_nothing(*clients[kCleaned]));
  EXPECT_TRUE(sent_nothing(*clients[kElsewhere]));
}

// 放回战斗 sends each side its own bytes: side 1's players and watchers, side 2's.
TEST_F(BattleSend, PuttingTheRoundBackSendsEachSideItsBytes) {
  std::vector<test_support::ProtocolClient*> clients;
  for (int r = 0; r < 4; ++r) {
    character(id(r));
    clients.push_back(&online(id(r)));
  }
  std::vector<net::ConnectionId> c;
  logic([&] {
    for (int r = 0; r < 4; ++r) c.push_back(客户表().ID取客户(id(r)));
    ASSERT_TRUE(战斗表().加入战斗(side({player(c[0], id(0))}), side({player(c[1], id(1))}), c[0], c[1], "切磋", 0));
  });
  // The battle start tells each fighter its auto switch.
  for (auto* client : clients) received(*client);
  logic([&] {
    战斗记录 round;
    战斗表().取出战斗(1, round);
    round.观战1.insert(c[2]);
    round.观战2.insert(c[3]);
    发送缓冲 one, two;
    one.追加(十六进制到字节集(kRound));
    two.追加(十六进制到字节集(kEnd));
    战斗表().放回战斗(1, round, one, two);
  });
  EXPECT_EQ(received(*clients[0]), std::vector<std::string>{kRound});
  EXPECT_EQ(received(*clients[2]), std::vector<std::string>{kRound});
  EXPECT_EQ(received(*clients[1]), std::vector<std::string>{kEnd});
  EXPECT_EQ(received(*clients[3]), std::vector<std::string>{kEnd});
}

}  // namespace
