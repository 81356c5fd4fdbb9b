// The player's settings over a character in the game: the system panel's switches
// (2094), the coin display, the experience lock, hiding the mount and the recharge link.
#include "character/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config.h"
#include "net/packet_writer.h"
#include "request_fixture.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"

namespace {

using character_test::RequestTest;

class Settings : public RequestTest {};

// Each case sends 2094 with a switch name and a value and expects one F0 95 echo. Three names
// write a member of the character under another, Chinese key; refuse_party is echoed too but
// leaves the document as it was.
TEST_F(Settings, ThePanelSwitchesAreEchoedAndOnlyTheThreeStored) {
  const struct {
    const char* name;
    int value;
    const char* key;  // nullptr: not stored
  } cases[] = {
      {"refuse_fight", 1, "切磋"},
      {"award_supply_pet", 2, "共通"},
      {"refuse_shock", 0, "公告提示"},
      {"refuse_party", 5, nullptr},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 7 is a value no case sends, so a stored switch shows as changed even when the new value is
    // 0.
    character(id(0), R"("切磋":7,"共通":7,"公告提示":7)");
    const std::string before = cached(id(0), "角色").dump();
    封包写入类 w;
    w.写短整数(0x2094, true);
    w.写文本(c.name);
    w.写短整数(c.value, true);
    const auto packets = replies(client, net_test::hex(w.取字节集()));
    封包写入类 echo;
    echo.写短整数(0xF095, true);
    echo.写短整数(1, true);
    echo.写文本(c.name);
    echo.写短整数(c.value, true);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(payload(packets[0]), net_test::hex(echo.取字节集()));
    if (c.key) {
      EXPECT_EQ(cached(id(0), "角色").integer(c.key), c.value);
    } else {
      EXPECT_EQ(cached(id(0), "角色").dump(), before);
    }
  }
  // The echo at entering the game carries the stored value; other names send nothing.
  character(id(0), R"("切磋":1,"共通":2)");
  const net::ConnectionId c = connection_of(id(0));
  // 系统设置 is called here without a request, once per name: four calls give three packets, since
  // refuse_party has no stored member to show.
  const auto packets = packets_of(client, c, [&] {
    for (const char* name : {"refuse_fight", "award_supply_pet", "refuse_shock", "refuse_party"}) 系统设置(c, name);
  });
  ASSERT_EQ(packets.size(), 3u);
  // F0 95, the word 1, the length byte 0C for the 12 characters of refuse_fight, the name, then
  // the value as a word: 切磋 is 1.
  EXPECT_EQ(payload(packets[0]), "F0 95 00 01 0C 72 65 66 75 73 65 5F 66 69 67 68 74 00 01");
  EXPECT_EQ(payload(packets[1]), "F0 95 00 01 10 61 77 61 72 64 5F 73 75 70 70 6C 79 5F 70 65 74 00 02");
  // 公告提示 is absent from this document, and an absent switch goes out as 0.
  EXPECT_EQ(payload(packets[2]), "F0 95 00 01 0C 72 65 66 75 73 65 5F 73 68 6F 63 6B 00 00");
}

// The number arrives as text and only its low byte is answered: 263 is 256 + 7, so it gives 07
// just as 7 does.
TEST_F(Settings, TheCoinDisplayEchoesTheLowByteAndStoresNothing) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  const std::string before = cached(id(0), "角色").dump();
  for (const auto& [text, byte] : {std::pair{"7", "07"}, std::pair{"263", "07"}, std::pair{"0", "00"}}) {
    const auto packets = replies(client, f908(30023, {text}));
    ASSERT_EQ(packets.size(), 1u) << text;
    EXPECT_EQ(payload(packets[0]), "FF F7 " + be32(id(0)) + " 00 01 01 36 01 " + byte) << text;
  }
  EXPECT_EQ(cached(id(0), "角色").dump(), before);
}

// Locking and unlocking cost the same 5000000 coins. Exactly that sum is enough and leaves 0; with
// 4999999 the request is refused and coins and lock stay. The order of packets differs: a lock
// sends its 013701 field before the tip, an unlock after it.
TEST_F(Settings, TheExperienceLockCostsFiveMillionEitherWay) {
  const struct {
    const char* what;
    const char* target;
    const char* lock;  // the stored member, or "" for none
    int coins;
    std::vector<std::string> shown;
    int coins_after;
    // The value 2 means neither locked nor unlocked to the handler: that request gets no answer,
    // and both the 2 and the coins stay.
    const char* lock_after;
  } cases[] = {
      {"lock", "0", "", 5000000,
       {"FFF7 001B03=0", "FFF7 013701=1", "5001 你花费了#cBA55DC5000000#n文钱,锁定了经验!", "FFF7 panel"}, 0, "1"},
      {"lock one coin short", "0", R"("经验锁":0)", 4999999, {"1FE5 游戏币不足500万"}, 4999999, "0"},
      {"unlock", "0", R"("经验锁":1)", 5000000,
       {"FFF7 001B03=0", "5001 你花费了#cBA55DC5000000#n文钱,解锁了经验!", "FFF7 013701=0", "FFF7 panel"}, 0, "0"},
      {"unlock one coin short", "0", R"("经验锁":1)", 4999999, {"1FE5 游戏币不足500万无法解锁!"}, 4999999, "1"},
      {"a pet", "12", R"("经验锁":1)", 5000000, {"1FE5 宠物无需锁定经验!"}, 5000000, "1"},
      {"an unknown lock value", "0", R"("经验锁":2)", 5000000, {}, 5000000, "2"},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string members = R"("游戏币":)" + std::to_string(c.coins);
    // An empty lock adds no member, so the first case shows that a character without 经验锁 counts as
    // unlocked.
    if (*c.lock) members += std::string(",") + c.lock;
    character(id(0), members);
    封包写入类 w;
    w.写短整数(0xF908, true);
    w.写短整数(30024, true);
    w.写文本_短长度(c.target, true, true);
    EXPECT_EQ(described(replies(client, net_test::hex(w.取字节集()))), c.shown);
    const 角色文档 d = cached(id(0), "角色");
    EXPECT_EQ(d.integer("游戏币"), c.coins_after);
    EXPECT_EQ(d.text("经验锁"), c.lock_after);
  }
}

// D0 A4 names a pet and a flag. For pet 77, which is in the pet store, flags 1 and 0 write 坐骑隐藏 to
// both the pet and the character; flag 2, or pet 78 which the store does not hold, changes neither
// and gets no answer.
TEST_F(Settings, HidingTheMountMarksPetAndCharacterAndRedrawsForTheMap) {
  test_support::ProtocolClient& owner = online(id(0));
  test_support::ProtocolClient& neighbour = online(id(1));
  character(id(1));
  logic([&] {
    坐标记录 out;
    // Both characters stand on the same spot of map 1000, so the owner's redraw has a neighbour to
    // reach.
    for (int n : {0, 1}) 客户表().置坐标(客户表().ID取客户(id(n)), 坐标记录{.x = 10, .y = 10, .z = 0, .地图 = 1000}, out, false);
  });
  const struct {
    const char* what;
    int pet;
    int flag;
    bool done;
  } cases[] = {{"hide", 77, 1, true}, {"show", 77, 0, true}, {"flag 2", 77, 2, false}, {"another's pet", 78, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case the first redraw of its second: the map gets it at once.
    logic([] { 客户表().地图外观() = 地图外观类{}; });
    // 9 is a flag no case sends, so a write of 0 and a refused request can both be told from the
    // seed.
    character(id(0), R"("坐骑隐藏":9)");
    cache(id(0), "宠物", R"({"77":{"ID":77,"原名":"踏云驹","名字":"踏云驹","坐骑隐藏":9}})");
    const auto packets = replies(owner, "D0 A4 " + be32(c.pet) + " 0" + std::to_string(c.flag));
    if (!c.done) {
      EXPECT_TRUE(packets.empty());
      EXPECT_EQ(cached(id(0), "角色").integer("坐骑隐藏"), 9);
      EXPECT_EQ(cached(id(0), "宠物").integer("//77.坐骑隐藏"), 9);
      continue;
    }
    // The first three packets have a fixed order; more may follow them.
    ASSERT_GE(packets.size(), 3u);
    // The mount's own field, addressed to the mount.
    EXPECT_EQ(payload(packets[0]), "FF F7 00 00 00 4D 00 01 03 76 01 0" + std::to_string(c.flag));
    EXPECT_EQ(net_test::command_code(packets[1]), 0xF0DD);
    EXPECT_EQ(net_test::command_code(packets[2]), 0xFFF9);
    EXPECT_EQ(cached(id(0), "角色").integer("坐骑隐藏"), c.flag);
    EXPECT_EQ(cached(id(0), "宠物").integer("//77.坐骑隐藏"), c.flag);
    // The neighbour on the map sees the character redrawn.
    bool redrawn = false;
    for (const 字节集& p : replies_to(neighbour)) redrawn = redrawn || net_test::command_code(p) == 0xFFF9;
    EXPECT_TRUE(redrawn);
  }
}

// The agent given at login must match by its exact name: a1, A21 and A01 are neither A1 nor A2 and
// fall back to the default, as do A3 and an empty agent.
TEST_F(Settings, TheRechargeLinkIsTheAgentsElseTheServersDefault) {
  ASSERT_TRUE(test_support::load_sample_table("充值连接"));
  core::replace_main_config(core::JsonTable::from_text(test_support::sample_file("配置.json")));
  const struct {
    const char* agent;
    const char* link;
  } cases[] = {{"A1", "http://127.0.0.1/pay/a1"}, {"A2", "http://127.0.0.1/pay/a2"}, {"A3", "http://127.0.0.1/pay"},
               {"a1", "http://127.0.0.1/pay"},    {"A21", "http://127.0.0.1/pay"},    {"A01", "http://127.0.0.1/pay"},
               {"", "http://127.0.0.1/pay"}};
  // The agent is set when the client comes online, so each case takes a new id. Seven cases fit in
  // the fixture's kCount of 8, the range its cleanup covers.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.agent);
    character(id(n));
    test_support::ProtocolClient& client = online(id(n), c.agent);
    const auto packets = replies(client, "F9 08 75 3F");
    ASSERT_EQ(packets.size(), 2u);
    封包写入类 link;
    link.写文本(c.link);
    EXPECT_EQ(payload(packets[0]), "80 55 00 04 B9 D8 B1 D5 04 C8 B7 C8 CF " + net_test::hex(link.取字节集()));
    // Then where to claim the recharge, a 30-second box that leaves nothing pending.
    发送缓冲 notice;
    取确定提示(notice, "充值完成后在#R天墉城#Y石听泉#n处领取!", "", 30);
    EXPECT_EQ(net_test::hex(packets[1]), net_test::hex(notice.取内容()));
    logic([&] { EXPECT_TRUE(客户表().取确定(connection_of(id(n))).类型.empty()); });
    ++n;
  }
  test_support::unload_table("充值连接");
  // The main configuration is shared by the process, so the sample one is replaced by an empty
  // table before other tests run.
  core::replace_main_config(core::JsonTable());

  // No session, no link.
  std::unique_ptr<test_support::ProtocolClient> stranger;
  const net::ConnectionId c = anonymous(stranger);
  EXPECT_TRUE(packets_of(*stranger, c, [&] {
                封包读取类 r;
                确定充值链接(c, r);
              }).empty());
}

// 75 59 is request 30041 under F9 08; it gets no reply and leaves the character's document alone.
TEST_F(Settings, BackToTheBattleDoesNothing) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  const std::string before = cached(id(0), "角色").dump();
  EXPECT_TRUE(replies(client, "F9 08 75 59").empty());
  EXPECT_EQ(cached(id(0), "角色").dump(), before);
}

}  // namespace
