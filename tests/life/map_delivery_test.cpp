// Map, tower and level-band deliveries and the redraw of a character, seen from several
// clients on one local server.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/bytes_text.h"
#include "net/packet_fields.h"
#include "net/client_fixture.h"
#include "battle/battle_manager.h"
#include "character/appearance.h"
#include "character/document.h"
#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "server/startup.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tcp_server.h"
#include "support/client_table_reset.h"
#include "support/concurrency.h"
#include "support/local_server.h"
#include "support/protocol_client.h"
#include "support/services.h"
#include "support/wait_limits.h"
#include "world/map_entry.h"

namespace {

using namespace std::chrono_literals;
using net_test::be32;
using net_test::hex;
using test_support::ProtocolClient;

const char* const kPacket = "4D 5A 00 00 00 00 00 00 00 03 A2 15 00";

发送缓冲 sample() {
  发送缓冲 buffer;
  buffer.追加(十六进制到字节集(kPacket));
  return buffer;
}

// The client table belongs to the server's logic executor here: it is reset and read
// there, not on the test thread.
class MapDelivery : public net_test::ClientTableTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    ASSERT_TRUE(core::run_on_logic([] { test_support::fresh_client_table(); }));
  }
  void TearDown() override {
    // The sessions go without a logout: the close events of the clients find no slot.
    core::run_on_logic([] { test_support::fresh_client_table(); });
    if (services_) {
      EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
      for (std::int32_t id : characters_) 文档缓存().remove(std::to_string(id) + "角色");
    }
    ClientTableTest::TearDown();
  }

  // A new client; answers the index of the client and stores its connection id.
  std::size_t connect() {
    clients_.push_back(std::make_unique<ProtocolClient>(server_.port()));
    const std::size_t n = clients_.size();
    EXPECT_TRUE(test_support::eventually([&] { return net::tcp_server().connection_count() == n; }));
    for (net::ConnectionId id : net::tcp_server().connection_ids()) {
      if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) ids_.push_back(id);
    }
    EXPECT_EQ(ids_.size(), n);
    return n - 1;
  }
  // A client that has logged in but not entered the game.
  std::size_t logged_in() {
    const std::size_t n = connect();
    const net::ConnectionId c = ids_[n];
    EXPECT_TRUE(core::run_on_logic([c] {
      账号记录 a;
      a.账号 = "m" + std::to_string(c);
      EXPECT_TRUE(客户表().客户上线(c, a));
    }));
    return n;
  }
  // A client in the game with character(n) at the position; a document given is cached
  // as that character's.
  std::size_t in_game(const 坐标记录& at, const 角色文档& document = {}) {
    const std::size_t n = logged_in();
    const net::ConnectionId c = ids_[n];
    const std::int32_t id = character(static_cast<int>(n));
    if (!document.empty()) {
      角色文档 d = document;
      d.set_int("ID", id);
      if (d.text("名字").empty()) d.set_text("名字", "图" + std::to_string(n));
      EXPECT_TRUE(文档缓存().set(std::to_string(id) + "角色", d.dump()));
      characters_.push_back(id);
    }
    EXPECT_TRUE(core::run_on_logic([&] {
      客户表().置ID(c, id);
      坐标记录 ignored;
      客户表().置坐标(c, at, ignored, false);
    }));
    return n;
  }

  // Every packet client n has been sent so far, as hex, whether it plays or not
  // (ProtocolClient::settle_any_stage; nobody enters here, so an A031 is the marker's).
  std::vector<std::string> received(std::size_t n) {
    EXPECT_TRUE(clients_[n]->settle_any_stage([] { return false; })) << "the marker's answer never came";
    std::vector<std::string> packets;
    for (const 字节集& p : clients_[n]->arrived()) packets.push_back(hex(p));
    return packets;
  }
  bool nothing_for(std::size_t n) { return received(n).empty(); }

  void on_logic(std::function<void()> task) { ASSERT_TRUE(core::run_on_logic(std::move(task))); }

  test_support::LocalServer server_;
  std::vector<std::unique_ptr<ProtocolClient>> clients_;
  std::vector<net::ConnectionId> ids_;
  std::vector<std::int32_t> characters_;
};

TEST_F(MapDelivery, MapSendReachesOnlyTheSessionsOnThatMap) {
  const std::size_t a = in_game({10, 10, 0, 5000});
  const std::size_t b = in_game({900, 700, 2, 5000});
  const std::size_t other = in_game({10, 10, 0, 5001});
  const std::size_t waiting = logged_in();  // map 0
  const std::size_t stranger = connect();   // no session

  on_logic([] { 客户表().地图_send(5000, sample(), 坐标记录{}, false); });
  EXPECT_EQ(received(a), std::vector<std::string>{kPacket});
  EXPECT_EQ(received(b), std::vector<std::string>{kPacket});
  for (std::size_t n : {other, waiting, stranger}) EXPECT_TRUE(nothing_for(n)) << n;

  on_logic([] { 客户表().地图_send(5002, sample(), 坐标记录{}, false); });
  for (std::size_t n : {a, b, other, waiting, stranger}) EXPECT_TRUE(nothing_for(n)) << n;

  // Map 0 is where sessions wait before they enter the game.
  on_logic([] { 群发_地图(0, sample()); });
  EXPECT_EQ(received(waiting), std::vector<std::string>{kPacket});
  for (std::size_t n : {a, b, other, stranger}) EXPECT_TRUE(nothing_for(n)) << n;
}

// The map's traffic follows a session to the map it moves to; what was sent while it
// stood on the old map still reaches it, before the new map's. A fresh table leaves no
// session on any map.
TEST_F(MapDelivery, MapTrafficFollowsTheSessionToItsNewMap) {
  const std::size_t stays = in_game({10, 10, 0, 5000});
  const std::size_t moves = in_game({20, 10, 0, 5000});
  const std::size_t there = in_game({10, 10, 0, 5001});
  auto packet = [](std::uint8_t n) { return 字节集{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, 0, 3, 0xA2, 0x15, n}; };
  auto shown = [&](std::uint8_t n) { return hex(packet(n)); };
  on_logic([&] {
    客户表().地图_send2(5000, packet(1), 坐标记录{}, false);
    坐标记录 ignored;
    客户表().置坐标(ids_[moves], {40, 40, 0, 5001}, ignored, false);
    // A step on the same map moves nobody between maps.
    客户表().置坐标(ids_[stays], {11, 10, 0, 5000}, ignored, false);
    客户表().地图_send2(5000, packet(2), 坐标记录{}, false);
    客户表().地图_send2(5001, packet(3), 坐标记录{}, false);
  });
  EXPECT_EQ(received(stays), (std::vector<std::string>{shown(1), shown(2)}));
  EXPECT_EQ(received(moves), (std::vector<std::string>{shown(1), shown(3)}));
  EXPECT_EQ(received(there), (std::vector<std::string>{shown(3)}));

  on_logic([&] {
    test_support::fresh_client_table();
    客户表().地图_send2(5000, packet(4), 坐标记录{}, false);
    客户表().地图_send2(5001, packet(4), 坐标记录{}, false);
  });
  for (std::size_t n : {stays, moves, there}) EXPECT_TRUE(nothing_for(n)) << n;
}

TEST_F(MapDelivery, NearbyMeansCloserThan80) {
  const std::size_t here = in_game({100, 100, 0, 5000});
  const std::size_t at79 = in_game({179, 100, 0, 5000});
  const std::size_t at80 = in_game({100, 180, 0, 5000});
  const 坐标记录 from{100, 100, 0, 5000};
  const 字节集 bytes = 十六进制到字节集(kPacket);

  on_logic([&] { 客户表().地图_send(5000, sample(), from, true); });
  on_logic([&] { 客户表().地图_send2(5000, bytes, from, true); });
  on_logic([&] { 客户表().地图_send假人(5000, bytes, from, true); });
  const std::vector<std::string> three(3, kPacket);
  EXPECT_EQ(received(here), three);
  EXPECT_EQ(received(at79), three);
  EXPECT_TRUE(nothing_for(at80));

  on_logic([&] { 客户表().地图_send2(5000, bytes, from, false); });
  EXPECT_EQ(received(at80), std::vector<std::string>{kPacket});
}

TEST_F(MapDelivery, WorldMapSendReachesTheLevelTens) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  auto level = [](int l) {
    角色文档 d;
    d.set_int("等级", l);
    return d;
  };
  const 坐标记录 world{50, 50, 0, 38004};
  const std::size_t l40 = in_game(world, level(40));
  const std::size_t l49 = in_game(world, level(49));
  const std::size_t l50 = in_game(world, level(50));
  const std::size_t l39 = in_game(world, level(39));
  const std::size_t elsewhere = in_game({50, 50, 0, 38005}, level(45));

  on_logic([] { 客户表().世道地图_send(38004, sample(), 47); });
  EXPECT_EQ(received(l40), std::vector<std::string>{kPacket});
  EXPECT_EQ(received(l49), std::vector<std::string>{kPacket});
  for (std::size_t n : {l50, l39, elsewhere}) EXPECT_TRUE(nothing_for(n)) << n;

  on_logic([] { 客户表().世道地图_send(38005, sample(), 47); });
  for (std::size_t n : {l40, l49, l50, l39, elsewhere}) EXPECT_TRUE(nothing_for(n)) << n;
}

TEST_F(MapDelivery, TowerSendMatchesTheFloorText) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  auto floor = [](const char* text) {
    角色文档 d;
    d.set_text("当前妖塔", text);
    return d;
  };
  const std::size_t tenth = in_game({1, 1, 0, 6000}, floor("第十层"));
  const std::size_t eleventh = in_game({1, 1, 0, 6000}, floor("第十一层"));
  const std::size_t tenth_elsewhere = in_game({1, 1, 0, 6001}, floor("第十层"));

  on_logic([] { 客户表().妖塔_send(6000, sample(), "第十层"); });
  EXPECT_EQ(received(tenth), std::vector<std::string>{kPacket});
  for (std::size_t n : {eleventh, tenth_elsewhere}) EXPECT_TRUE(nothing_for(n)) << n;
}

// The owner alone gets the button of its following pet, first; everyone on the map, the
// owner included, gets the looks, the state and both pets, at the session's position.
TEST_F(MapDelivery, RedrawGoesToEveryoneOnTheMap) {
  if (!need_services()) GTEST_SKIP() << "Memcached not configured";
  角色文档 d;
  d.set_int("x", 1);
  d.set_int("y", 1);
  d.set_int("跟宠ID", 500);
  d.set_int("跟随宠物ID", 600);
  const std::size_t owner = in_game({120, 85, 3, 5000}, d);
  const std::size_t near = in_game({10, 10, 0, 5000}, 角色文档{});
  const std::size_t other = in_game({120, 85, 3, 5001}, 角色文档{});
  const net::ConnectionId c = ids_[owner];
  on_logic([c] { 客户表().置状态(c, 状态记录{.在队伍 = 1, .是队员 = 1}); });

  on_logic([c] { 角色_更新当前(c); });

  const std::string who = be32(character(static_cast<int>(owner)));
  const std::string state = "4D 5A 00 00 00 00 00 00 00 09 F0 E7 " + who + " 02 02 05";
  const std::string button = "4D 5A 00 00 00 00 00 00 00 06 10 65 00 00 02 58";

  for (std::size_t n : {owner, near}) {
    std::vector<std::string> got = received(n);
    if (n == owner) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.front(), button);
      got.erase(got.begin());
    }
    ASSERT_EQ(got.size(), 4u) << n;
    // The appearance at the session's position, not the document's.
    EXPECT_EQ(got[0].substr(30, 35), "FF F9 " + who + " 00 78 00 55 00 03") << n;
    EXPECT_EQ(got[1], state) << n;
    EXPECT_EQ(got[2].substr(30, 35), "FF F9 00 00 01 F4 00 78 00 55 00 03") << n;
    EXPECT_EQ(got[3].substr(30, 35), "FF F9 00 00 02 58 00 78 00 55 00 03") << n;
  }
  EXPECT_TRUE(nothing_for(other));
}

TEST_F(MapDelivery, SessionWithoutCharacterDrawsNothing) {
  const std::size_t waiting = logged_in();
  const net::ConnectionId c = ids_[waiting];
  on_logic([c] { 角色_更新当前(c); });
  EXPECT_TRUE(nothing_for(waiting));
}

TEST_F(MapDelivery, LogoutMakesTheCharacterVanishFromItsMap) {
  if (!need_services()) GTEST_SKIP() << "MariaDB and Memcached not configured";
  const std::size_t leaving = in_game({10, 10, 0, 5000}, 角色文档{});
  const std::size_t near = in_game({20, 20, 0, 5000}, 角色文档{});
  const std::size_t other = in_game({10, 10, 0, 5001}, 角色文档{});
  const net::ConnectionId c = ids_[leaving];

  on_logic([c] { 客户表().客户下线(c); });

  const std::string vanish = "4D 5A 00 00 00 00 00 00 00 08 2F FD " + be32(character(static_cast<int>(leaving))) + " 00 40";
  EXPECT_EQ(received(near), std::vector<std::string>{vanish});
  EXPECT_TRUE(nothing_for(other));
}

// State changes of one player: who sees the new state packet, and what is left of the
// state afterwards.
TEST_F(MapDelivery, StateChangesReachTheMapAndThePlayer) {
  const std::size_t player = in_game({10, 10, 0, 5000});
  const std::size_t near = in_game({20, 20, 0, 5000});
  const net::ConnectionId c = ids_[player];
  const std::string who = be32(character(static_cast<int>(player)));
  auto state_packet = [&](const char* length, const char* codes) {
    return std::string("4D 5A 00 00 00 00 00 00 00 ") + length + " F0 E7 " + who + " " + codes;
  };
  struct Case {
    const char* label;
    void (客户类::*change)(net::ConnectionId);
    状态记录 before;
    状态记录 after;
    std::string packet;
    std::size_t to_player;  // copies the player receives
    std::size_t to_map;     // copies another session on the map receives
    bool map_switch;        // the player is then switched back onto its position
  };
  const Case cases[] = {
      {"clearing team and battle keeps leader, full team and spectating", &客户类::清除队伍战斗状态,
       {1, 1, 1, 1, 1, 9, 7, 1, 8}, {0, 1, 1, 0, 0, 9, 7, 1, 8}, state_packet("0A", "03 02 04 06"), 2, 1, false},
      {"back from the fight", &客户类::回归战斗sss, {1, 0, 0, 1, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 0},
       state_packet("09", "02 02 05"), 1, 0, true},
  };
  发送缓冲 back;
  取角色过图(back, {10, 10, 0, 5000});
  const std::string map_switch = hex(back.取内容());
  for (const auto& c_ : cases) {
    on_logic([&] { 客户表().置状态(c, c_.before); });
    on_logic([&] { (客户表().*c_.change)(c); });
    std::vector<std::string> to_player(c_.to_player, c_.packet);
    if (c_.map_switch) to_player.push_back(map_switch);
    EXPECT_EQ(received(player), to_player) << c_.label;
    if (c_.to_map == 0) {
      EXPECT_TRUE(nothing_for(near)) << c_.label;
    } else {
      EXPECT_EQ(received(near), std::vector<std::string>(c_.to_map, c_.packet)) << c_.label;
    }
    状态记录 now;
    on_logic([&] { now = 客户表().取状态(c); });
    EXPECT_EQ(now, c_.after) << c_.label;
  }

  // Leaving the team: the look and the state cleared whole to the player, the state to
  // the map and so to the player again (the map's look comes from the leaving itself).
  on_logic([&] { 客户表().置状态(c, 状态记录{1, 0, 0, 0, 1, 0, 0, 0, 0}); });
  on_logic([&] { 客户表().离队更新外观(c, 0); });
  const std::vector<std::string> to_player = received(player);
  ASSERT_EQ(to_player.size(), 3u);
  const std::string& look = to_player[0];
  EXPECT_EQ(look.substr(30, 5), "F0 DD") << "the look update of the player";
  EXPECT_EQ(to_player, (std::vector<std::string>{look, state_packet("07", "00"), state_packet("07", "00")}));
  EXPECT_EQ(received(near), (std::vector<std::string>{state_packet("07", "00")}));
  状态记录 now;
  on_logic([&] { now = 客户表().取状态(c); });
  EXPECT_EQ(now, 状态记录{});
}

// A team member whose client goes to the background (flag "1") in a fight leaves that
// fight alone: its map and itself see its state, it gets the end of the fight and a tip,
// and the battle sends it nothing more while its team mate fights on.
TEST_F(MapDelivery, BackgroundFlagInAFightEndsThePlayersOwnFight) {
  const std::size_t player = in_game({10, 10, 0, 5000});
  const std::size_t mate = in_game({12, 10, 0, 5000});
  const net::ConnectionId c = ids_[player];
  const net::ConnectionId m = ids_[mate];
  on_logic([&] {
    战斗表() = 战斗类{};
    战斗表().创建();
    阵容列表 own, enemy;
    for (const std::size_t n : {player, mate}) {
      阵容成员记录 fighter;
      fighter.连接ID = ids_[n];
      fighter.成员ID = character(static_cast<int>(n));
      fighter.类别 = k类别玩家;
      fighter.存活 = 1;
      own.加入(fighter);
      客户表().置状态(ids_[n], 状态记录{.在队伍 = 1, .在战斗 = 1, .是队员 = 1});
    }
    阵容成员记录 monster;
    monster.成员ID = 10001;
    monster.类别 = k类别怪物;
    monster.存活 = 1;
    enemy.加入(monster);
    ASSERT_TRUE(战斗表().加入战斗(own, enemy, c, 0, "巡逻", 0));
  });
  // The battle start tells each fighter its auto switch.
  received(player);
  received(mate);
  on_logic([&] {
    封包读取类 reader(十六进制到字节集("01 31"));
    客户表().置后台改(c, reader);
  });
  // Still a team member, no longer fighting.
  const std::string state =
      "4D 5A 00 00 00 00 00 00 00 09 F0 E7 " + be32(character(static_cast<int>(player))) + " 02 02 05";
  const std::vector<std::string> to_player = received(player);
  ASSERT_EQ(to_player.size(), 4u);
  EXPECT_EQ(to_player[0], state) << "as one of the map";
  EXPECT_EQ(to_player[1], state);
  EXPECT_EQ(to_player[2], "4D 5A 00 00 00 00 00 00 00 04 0D FD 00 02");
  EXPECT_EQ(to_player[3].substr(30, 5), "1F E5") << "the tip";
  EXPECT_EQ(received(mate), std::vector<std::string>{state});

  on_logic([&] {
    EXPECT_EQ(战斗表().取索引(c), 0);
    EXPECT_EQ(战斗表().取索引(m), 1);
    战斗表().战斗Send(1, 1, sample());
  });
  EXPECT_EQ(received(mate), std::vector<std::string>{kPacket});
  EXPECT_TRUE(nothing_for(player));
  on_logic([] { 战斗表() = 战斗类{}; });
}

TEST_F(MapDelivery, BackgroundFlagIsStoredAndMovesNobodyTheTeamDoesNotConfirm) {
  const std::size_t player = in_game({10, 10, 0, 5000});
  const std::size_t named = in_game({500, 500, 0, 5001});
  const net::ConnectionId c = ids_[player];
  const net::ConnectionId target = ids_[named];

  struct Case {
    const char* payload;  // behind the sub-command: the flag as text, the named character
    std::int32_t flag;
  };
  // "3" with no fight, then "1": a member outside a fight would be put beside the
  // character the packet names.
  for (const Case& k : {Case{"01 33", 3}, Case{"01 31", 1}}) {
    const std::string payload = std::string(k.payload) + " " + be32(character(static_cast<int>(named)));
    std::int32_t stored = 0;
    坐标记录 where;
    on_logic([&] {
      客户表().置状态(c, 状态记录{.在队伍 = 1, .是队员 = 1});
      索引表().置队伍索引(c, 1);
      封包读取类 reader(十六进制到字节集(payload));
      客户表().置后台改(c, reader);
      stored = 客户表().取后台(c);
      where = 客户表().取坐标(target);
    });
    EXPECT_EQ(stored, k.flag);
    EXPECT_EQ(where, (坐标记录{500, 500, 0, 5001})) << "not a confirmed member of the team";
  }
}

}  // namespace
