// Using items over the real socket: a client in the game sends 202C and reads what it
// caused, the test reads the documents the handler left in Memcached.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "item_fixture.h"
#include "support/paths.h"

namespace items_test {

class ItemUse : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("自定义增益道具"));
    ASSERT_TRUE(test_support::load_sample_table("自定义宠物礼包"));
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
    // The points grant writes its log under the run directory.
    old_run_dir_ = core::run_directory();
    core::set_run_directory(run_dir_.path());
  }
  void TearDown() override {
    if (!old_run_dir_.empty()) core::set_run_directory(old_run_dir_);
    test_support::unload_table("自定义增益道具");
    test_support::unload_table("自定义宠物礼包");
    test_support::unload_table("宠物配置");
    ItemTest::TearDown();
  }
  void clear() override {
    ItemTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "技能"));
  }

  static std::string request(int slot, int amount) {
    char payload[64];
    std::snprintf(payload, sizeof payload, "20 2C %02X %02X %02X", slot, amount >> 8 & 0xFF, amount & 0xFF);
    return payload;
  }

  // Sends the request, then B102 (always answered B103): every packet before that answer
  // is the request's, and a silent end yields none without waiting for quiet.
  static std::vector<字节集> use(const Player& p, int slot, int amount) {
    EXPECT_TRUE(p.client->send_packet_hex(request(slot, amount)));
    return until_marker(p);
  }
  static std::vector<字节集> until_marker(const Player& p) {
    EXPECT_TRUE(p.client->send_packet_hex("B1 02"));
    std::vector<字节集> packets;
    while (auto packet = p.client->read_packet()) {
      if (command_code(*packet) == 0xB103) return packets;
      packets.push_back(*packet);
    }
    ADD_FAILURE() << "the marker reply never came";
    return packets;
  }

  static std::string payload(const 字节集& packet) { return hex(std::span(packet).subspan(10)); }

  test_support::TempDir run_dir_;
  std::string old_run_dir_;
};

inline std::string slot(int n, const std::string& item) { return "\"" + std::to_string(n) + "\":" + item; }
inline std::string bag_of(const std::string& members) { return "{" + members + "}"; }

// A bag (slots 41 to 165) with the item in 41 and every other slot taken.
inline std::string full_bag(const std::string& item) {
  std::string members = slot(41, item);
  for (int n = 42; n <= 165; ++n) members += "," + slot(n, stack_json("布衣", 1));
  return bag_of(members);
}

// The tips among the packets, in order.
inline std::vector<std::string> tips_of(const std::vector<字节集>& packets) {
  std::vector<std::string> tips;
  for (const auto& packet : packets) {
    if (std::string t = tip_text(packet); t != "<not a tip>") tips.push_back(std::move(t));
  }
  return tips;
}

}  // namespace items_test
