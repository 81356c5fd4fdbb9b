// Players in the game on the sample world (its map cache and "出没信息"), over the real
// socket: for walking, encounters and teleports.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/position.h"
#include "net/bytes_text.h"
#include "net/packet_fields.h"
#include "sample_world.h"
#include "support/sample_data.h"

namespace world_test {

class MovementTest : public SampleMapsTest {
 protected:
  static constexpr std::int32_t k揽仙镇 = 1000;  // listed in "出没信息"
  static constexpr std::int32_t k天墉城 = 5000;  // not listed

  void SetUp() override {
    SampleMapsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("出没信息"));
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      test_support::unload_table("出没信息");
      core::set_map_names(nullptr);
    }
    SampleMapsTest::TearDown();
  }

  // F0 C2 payload hex: mover, map, 4 skipped bytes, the path, the facing.
  static std::string walk(std::int32_t mover, std::int32_t map, const std::vector<std::pair<int, int>>& path,
                          int facing) {
    using net_test::be16;
    std::string hex = "F0 C2 " + net_test::be32(mover) + " " + net_test::be32(map) + " 00 00 00 00 " +
                      be16(static_cast<std::int32_t>(path.size()));
    for (const auto& [x, y] : path) hex += " " + be16(x) + " " + be16(y);
    return hex + " " + be16(facing);
  }
  // Every packet the client has been sent so far (replies_to), as hex.
  std::vector<std::string> drain(test_support::ProtocolClient& client) {
    std::vector<std::string> out;
    for (const 字节集& p : replies_to(client)) out.push_back(net_test::hex(p));
    return out;
  }
  // The frames of the command among those, as hex.
  std::vector<std::string> frames_of(test_support::ProtocolClient& client, std::uint16_t command) {
    std::vector<std::string> out;
    for (const 字节集& p : replies_to(client)) {
      if (net_test::command_code(p) == command) out.push_back(net_test::hex(p));
    }
    return out;
  }
  // The 40 2F frame of a step.
  static std::string step_frame(int x, int y, std::int32_t mover, int facing) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "%02X", facing & 0xFF);
    return "4D 5A 00 00 00 00 00 00 00 0B 40 2F " + net_test::be16(x) + " " + net_test::be16(y) + " " +
           net_test::be32(mover) + " " + tail;
  }

  bool ready_ = false;
};

}  // namespace world_test
