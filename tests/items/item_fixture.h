// Players in the game on a local server with a bag in the test Memcached and the item
// tables of sample/, for the routines that change a bag and tell the client: a test sees
// both the stored bag and the packets the player's client received.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "character/bag_store.h"
#include "core/random.h"
#include "items/item_grant.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"
#include "net/packet_reader.h"
#include "support/sample_data.h"

namespace items_test {

using namespace std::chrono_literals;
using net_test::command_code;
using net_test::commands_of;
using net_test::hex;

// The text of a 1F E5 tip or a 50 01 timed tip.
inline std::string tip_text(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(10);
  const std::uint16_t command = r.读短整数();
  if (command != 0x1FE5 && command != 0x5001) return "<not a tip>";
  return r.读文本_短长度(static_cast<std::int16_t>(r.读短整数()));
}

// The slot byte of a one-slot FF F5 packet.
inline int slot_of(const 字节集& packet) { return packet.size() < 15 ? -1 : packet[14]; }

class ItemTest : public net_test::OnlineTest {
 protected:
  struct Player {
    test_support::ProtocolClient* client = nullptr;
    net::ConnectionId connection = 0;
    int id = 0;
  };

  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
  }
  void TearDown() override {
    test_support::unload_table("道具配置");
    test_support::unload_table("叠加配置");
    core::random::reset();
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "背包"));
  }

  // Character n in the game with that bag document in the cache.
  Player player(int n, const std::string& bag = "{}") {
    character(id(n));
    cache(id(n), "背包", bag);
    Player p;
    p.id = id(n);
    p.client = &online(p.id);
    logic([&] { p.connection = 客户表().ID取客户(p.id); });
    return p;
  }

  static bool grant(const Player& p, std::string_view name, std::int32_t count, std::int32_t bound = 0,
                    std::int32_t level = 1, bool silent = false, std::int32_t value = 0, std::int32_t polarity = 0) {
    bool placed = false;
    logic([&] { placed = 获得道具(p.connection, name, count, bound, level, silent, value, polarity); });
    return placed;
  }

  static bool can_grant(const Player& p, std::string_view name, std::int32_t count) {
    bool placeable = false;
    logic([&] { placeable = 可获得道具(p.connection, name, count); });
    return placeable;
  }

  // What the client has been sent so far (replies_to).
  std::vector<字节集> received(const Player& p) { return replies_to(*p.client); }

  配置表 bag(const Player& p) { return cached(p.id, "背包"); }
  std::string bag_text(const Player& p) { return 文档缓存().get(key(p.id, "背包")).value_or("<absent>"); }
};

// An item in a bag slot: group "0" with name, amount, binding and the kind field 31.
inline std::string stack_json(const std::string& name, int amount, int bound = 0, int kind = 0) {
  return R"({"0":{"1":")" + name + R"(","203":)" + std::to_string(amount) + R"(,"270":)" + std::to_string(bound) +
         R"(,"31":)" + std::to_string(kind) + R"(,"306":1}})";
}

}  // namespace items_test
